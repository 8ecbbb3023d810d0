#pragma once
// The one XML reader of the program: bytes in, a tree of elements out, walked
// by local name. Strict about what an invoice may hold: no DTD, no declaration,
// no external or custom entity, only the five predefined entities and numeric
// character references. Every element carries a read mark so that a reader can
// list afterwards what it did not consume (NonLus).
//
// Hostile input is bounded: nesting depth, element and attribute counts and
// the size of the document all fail with EXmlLecture, never with a crash.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

#include "Hote.Exception.h"

// Messages are not translated: "XML illisible, ligne %d : %s".
ORV_EXCEPTION(EXmlLecture, Exception);

struct TkAttributXml {
    QString Cle;     // local name: any prefix and its colon removed
    QString Valeur;  // references replaced
};

// A qualified name as met in the document, split at its first colon.
struct TkNomXml {
    QString Qualifie;
    QString Prefixe;  // before the first colon, empty when none
    QString Local;    // after the first colon, or the whole name
};

class TkReserveNoeuds;

// One element. Only the root is owned by its reader; it holds the storage of
// every node, name and list below it, freed with it in one sweep (no
// recursion, few allocations: a spreadsheet part has millions of elements).
class TkNoeudXml {
public:
    TkNoeudXml();
    TkNoeudXml(const TkNoeudXml&) = delete;
    TkNoeudXml& operator=(const TkNoeudXml&) = delete;
    ~TkNoeudXml();

    // The local name: the part after the first colon of the qualified name, or all of it.
    const QString& Nom() const;
    const QString& Prefixe() const;
    // The URI bound to Prefixe (or the default namespace) where the element stands; empty when none.
    const QString& EspaceNoms() const;
    // The element's own character data (text runs and CDATA, in order), not trimmed.
    const QString& Texte() const { return FTexte; }
    const TkNoeudXml* Parent() const { return FParent; }
    bool Lu() const { return FLu; }

    // The child elements in document order; marks nothing read.
    std::span<const TkNoeudXml* const> Enfants() const { return {FEnfants, size_t(FNombreEnfants)}; }
    // Attributes in document order; namespace declarations are not among them.
    std::span<const TkAttributXml> Attributs() const { return {FAttributs, size_t(FNombreAttributs)}; }

    // First child of that local name (case-sensitive), marked read; nullptr when none.
    const TkNoeudXml* Enfant(const QString& ANom) const;
    // Every child of that local name, in document order, each marked read.
    QList<const TkNoeudXml*> EnfantsNommes(const QString& ANom) const;
    // Enfant of each name in turn; this node for an empty list; nullptr as soon as a step fails.
    const TkNoeudXml* Chemin(const QStringList& ANoms) const;
    // Texte of Chemin, trimmed of characters at or below U+0020; empty when the path is missing.
    QString Valeur(const QStringList& ANoms) const;
    // First attribute with that local name; empty when none. Marks nothing.
    QString Attribut(const QString& ANom) const;
    // The elements of this tree no reader marked, depth first in document order:
    // "Racine/Parent/Nom", followed by " = " and the first 60 characters of the
    // trimmed text when there is any. An unread element is not descended into.
    QStringList NonLus() const;

    void MarquerLu() const { FLu = true; }

private:
    friend class TkAnalyseur;
    void AjouterNonLus(const QString& AChemin, QStringList& AResultat) const;

    const TkNomXml* FNom = nullptr;
    const QString* FEspaceNoms = nullptr;
    const TkNoeudXml* FParent = nullptr;
    const TkNoeudXml* const* FEnfants = nullptr;
    const TkAttributXml* FAttributs = nullptr;
    QString FTexte;
    int FNombreEnfants = 0;
    int FNombreAttributs = 0;
    mutable bool FLu = false;
    std::unique_ptr<TkReserveNoeuds> FReserve;  // the root's only
};

// The parser of one text (UTF-16). Serves once: Analyser reads the prolog and
// the root element; whatever follows the root's end tag is not looked at.
class TkAnalyseur {
public:
    static constexpr int ProfondeurMax = 512;
    // Elements and attributes together: what the tree's memory grows with.
    static constexpr qint64 NoeudsMax = 10'000'000;
    static constexpr int AttributsParElementMax = 4096;

    explicit TkAnalyseur(const QString& ATexte);
    ~TkAnalyseur();
    TkAnalyseur(const TkAnalyseur&) = delete;
    TkAnalyseur& operator=(const TkAnalyseur&) = delete;

    std::unique_ptr<TkNoeudXml> Analyser();

private:
    struct TkInterne;
    struct TkCadre;
    [[noreturn]] void Erreur(const QString& AMessage) const;
    [[noreturn]] void ErreurA(qsizetype APosition, const QString& AMessage) const;
    bool Commence(QStringView AMotif) const;
    void SauterBlancs();
    void SauterJusquA(QStringView AFin);
    void Attendre(QStringView ATexte);
    QStringView LireNom();
    void DecoderEntites(qsizetype ADebut, qsizetype AFin, QString& ACible);
    QString Valeur(qsizetype ADebut, qsizetype AFin);
    void LireBalise(TkNoeudXml* ANoeud, bool& AVide, QStringView& ANomQualifie);
    void AjouterTexte(TkCadre& ACadre, qsizetype ADebut, qsizetype AFin, bool ABrut);
    void FermerTexte(TkCadre& ACadre);
    std::unique_ptr<TkNoeudXml> LireRacine();

    QString S;
    const char16_t* FTexte = nullptr;
    qsizetype FLongueur = 0;
    qsizetype P = 0;  // current position, 0-based
    qint64 FNoeuds = 0;
    // Namespace scopes, flattened: bindings (prefix, URI) of the open elements,
    // innermost last; each open element remembers where its own bindings start.
    std::vector<std::pair<QString, const QString*>> FPortees;
    std::unique_ptr<TkInterne> FInterne;
    std::unique_ptr<TkReserveNoeuds> FReserve;
};

// Largest document accepted, in bytes.
constexpr qsizetype TailleXmlMax = qsizetype(128) * 1024 * 1024;

// Decodes the bytes (UTF-8 with or without byte-order mark, or the encoding
// named by the XML declaration) and parses them. The caller owns the tree.
std::unique_ptr<TkNoeudXml> LireXml(const QByteArray& AOctets);
