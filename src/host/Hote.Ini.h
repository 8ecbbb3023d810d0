#pragma once
// A small UTF-8 ini file: sections and keys matched without regard to case,
// file order kept, the whole file replaced atomically on save. Lines it does
// not understand (comments, lines without a key, bytes that are not UTF-8)
// are written back byte for byte.
#include <QList>
#include <QString>

#include "Hote.Exception.h"

ORV_EXCEPTION(EkIni, Exception);

class TkFichierIni {
public:
    static constexpr qint64 TailleMax = 4 * 1024 * 1024;

    // Reads the file; a missing file is an empty one. Raises EkIni when the
    // file cannot be read or is beyond TailleMax.
    void Charger(const QString& AChemin);
    // The same from the bytes of a file (UTF-8, byte-order mark allowed).
    void ChargerOctets(const QByteArray& AOctets);
    QString Lire(const QString& ASection, const QString& ACle, const QString& ADefaut = QString()) const;
    // An empty value removes the key; line breaks of the value become spaces.
    void Ecrire(const QString& ASection, const QString& ACle, const QString& AValeur);
    // Writes a temporary file then renames it over the file. Raises EkIni.
    void Enregistrer(const QString& AChemin) const;
    // The bytes Enregistrer writes (UTF-8, no byte-order mark).
    QByteArray Octets() const;

private:
    // Brut: a line kept as read; Cle and Valeur are then empty.
    struct TkEntree { QString Cle, Valeur; QByteArray Brut; };
    // A section that is not Nommee is never matched: the lines before the
    // first section, or one whose header (Brut) is not UTF-8.
    struct TkSection { QString Nom; QList<TkEntree> Entrees; QByteArray Brut; bool Nommee = true; };
    TkSection* Section(const QString& ANom);
    static TkEntree* Entree(TkSection& ASection, const QString& ACle);
    QList<TkSection> FSections;
};
