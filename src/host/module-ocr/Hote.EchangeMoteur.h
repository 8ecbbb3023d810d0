#pragma once
// What the OCR module and its engine's process say to each other through the
// process's input and output (see Hote.ModuleOcr.h). Each side reads the
// other's bytes as it would outside bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "Hote.ModuleOcr.h"
#include "Hote.Ocr.h"

namespace module_ocr {

// A request: kMarqueDemande, then kChampsDemande numbers (the picture's width
// and height, its resolution, the engine's largest side, its longest wait,
// and the tests' wait and crash), then the grey pixels row after row. An
// answer: kMarqueReponse, the size of what follows, then the issue and the
// page read. Before a page's second reading, an answer of the same form under
// kMarquePremiere gives what the first read, which stands if the second does
// not end in time. Both processes are of one build: numbers go in the machine's order.
constexpr char kMarqueDemande[4] = {'L', 'O', 'D', '1'};
constexpr char kMarqueReponse[4] = {'L', 'O', 'R', '1'};
constexpr char kMarquePremiere[4] = {'L', 'O', 'P', '1'};
constexpr int kChampsDemande = 7;
// The process's first byte: whether its engine started.
constexpr char kMoteurPret = 'O', kMoteurAbsent = 'E';
// What either side takes from the other at most.
constexpr qint64 kPixelsMaxDemande = qint64(1) << 28;
constexpr quint32 kOctetsMaxReponse = quint32(64) << 20;

class TkEcriture {
public:
    template <typename T>
    void Valeur(T AValeur) {
        Octets.append(reinterpret_cast<const char*>(&AValeur), qsizetype(sizeof AValeur));
    }
    void Texte(const QString& ATexte) {
        const QByteArray utf8 = ATexte.toUtf8();
        Valeur<quint32>(quint32(utf8.size()));
        Octets.append(utf8);
    }
    QByteArray Octets;
};

// What the other process wrote: every size is checked against what is left,
// and the first that does not fit makes the whole unreadable.
class TkLecture {
public:
    TkLecture(const char* AOctets, size_t ATaille) : FOctets(AOctets), FReste(ATaille) {}
    template <typename T>
    T Valeur() {
        T valeur{};
        if (!FOk || FReste < sizeof valeur) {
            FOk = false;
            return valeur;
        }
        std::memcpy(&valeur, FOctets, sizeof valeur);
        FOctets += sizeof valeur;
        FReste -= sizeof valeur;
        return valeur;
    }
    // Text in UTF-8 (a byte order mark kept as a character); bytes that are no UTF-8, a character cut short among
    // them, make the whole unreadable.
    QString Texte() {
        const quint32 taille = Valeur<quint32>();
        if (!FOk || taille > FReste) {
            FOk = false;
            return QString();
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        const QString texte = utf8(QByteArrayView(FOctets, qsizetype(taille)));
        if (utf8.hasError()) FOk = false;
        FOctets += taille;
        FReste -= taille;
        return texte;
    }
    // A count of items of at least AOctetsMin bytes each: no more than what is left holds.
    quint32 Nombre(size_t AOctetsMin) {
        const quint32 nombre = Valeur<quint32>();
        if (FOk && nombre > FReste / AOctetsMin) FOk = false;
        return FOk ? nombre : 0;
    }
    bool Ok() const { return FOk; }
    bool Fini() const { return FOk && FReste == 0; }

private:
    const char* FOctets;
    size_t FReste;
    bool FOk = true;
};

inline void EcrirePage(TkEcriture& AEcriture, TkIssue AIssue, const TkPageLue& APage) {
    AEcriture.Valeur<qint32>(qint32(AIssue));
    AEcriture.Valeur<double>(APage.Echelle);
    AEcriture.Valeur<quint8>(APage.AvecAngle ? 1 : 0);
    AEcriture.Valeur<double>(APage.Angle);
    AEcriture.Valeur<quint32>(quint32(APage.Lignes.size()));
    for (const TkLigneOcr& ligne : APage.Lignes) {
        AEcriture.Texte(ligne.Texte);
        AEcriture.Valeur<quint32>(quint32(ligne.Mots.size()));
        for (const TkMotLu& mot : ligne.Mots) {
            AEcriture.Texte(mot.Texte);
            for (const float v : {mot.Rect.X, mot.Rect.Y, mot.Rect.Largeur, mot.Rect.Hauteur, mot.Confiance})
                AEcriture.Valeur<float>(v);
        }
    }
}

// False when the bytes are no page: a size past what was sent, a number that is none, bytes left over.
inline bool LirePage(TkLecture& ALecture, TkIssue& AIssue, TkPageLue& APage) {
    const qint32 issue = ALecture.Valeur<qint32>();
    const double echelle = ALecture.Valeur<double>();
    const quint8 avecAngle = ALecture.Valeur<quint8>();
    const double angle = ALecture.Valeur<double>();
    if (!ALecture.Ok() || issue < qint32(TkIssue::iOk) || issue > qint32(TkIssue::iArret) || !(echelle > 0) ||
        !std::isfinite(echelle) || avecAngle > 1 || !std::isfinite(angle))
        return false;
    std::vector<TkLigneOcr> lignes(ALecture.Nombre(2 * sizeof(quint32)));
    for (TkLigneOcr& ligne : lignes) {
        ligne.Texte = ALecture.Texte();
        ligne.Mots.resize(ALecture.Nombre(sizeof(quint32) + 5 * sizeof(float)));
        for (TkMotLu& mot : ligne.Mots) {
            mot.Texte = ALecture.Texte();
            float v[5];
            for (float& f : v) f = ALecture.Valeur<float>();
            if (!std::all_of(std::begin(v), std::end(v), [](float AV) { return std::isfinite(AV); })) return false;
            mot.Rect = {v[0], v[1], v[2], v[3]};
            mot.Confiance = v[4];
        }
        if (!ALecture.Ok()) return false;
    }
    if (!ALecture.Fini()) return false;
    AIssue = TkIssue(issue);
    APage.Echelle = echelle;
    APage.AvecAngle = avecAngle != 0;
    APage.Angle = angle;
    APage.Lignes = std::move(lignes);
    return true;
}

}  // namespace module_ocr
