#pragma once
// The ground of the guessing's tests: small sheets written cell by cell, a
// PDF page's words laid out, the guessing of a sheet step by step, and the
// forms in which a test reads back what was guessed.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "FeuillesExemple.h"
#include "Kelto.Deviner.h"
#include "Kelto.Modeles.h"
#include "Kelto.Disposition.h"
#include "Kelto.Import.h"

using namespace feuilles;

inline std::string S(const QString& ATexte) { return ATexte.toStdString(); }

// One row of texts from column 1, empty texts leaving the cell out.
inline void Rangee(TkFeuille& AFeuille, int ALigne, const QStringList& ATextes) {
    for (int i = 0; i < ATextes.size(); ++i)
        if (!ATextes[i].isEmpty()) Texte(AFeuille, ALigne, i + 1, ATextes[i]);
}

// One row of numbers from column AColonne.
inline void Nombres(TkFeuille& AFeuille, int ALigne, int AColonne, const QList<double>& AValeurs) {
    for (int i = 0; i < AValeurs.size(); ++i) Nombre(AFeuille, ALigne, AColonne + i, AValeurs[i]);
}

inline void ExpectLignes(const QList<TkLigneLue>& AObtenues, const QList<TkLigneLue>& AAttendues) {
    ASSERT_EQ(AObtenues.size(), AAttendues.size());
    for (qsizetype i = 0; i < AObtenues.size(); ++i) {
        const TkLigneLue& o = AObtenues[i];
        const TkLigneLue& a = AAttendues[i];
        SCOPED_TRACE(S(a.Designation));
        EXPECT_EQ(o.Ligne, a.Ligne);
        EXPECT_EQ(S(o.Designation), S(a.Designation));
        EXPECT_DOUBLE_EQ(o.Quantite, a.Quantite);
        EXPECT_EQ(S(o.Unite), S(a.Unite));
        EXPECT_DOUBLE_EQ(o.PrixUnitaire, a.PrixUnitaire);
        EXPECT_DOUBLE_EQ(o.Montant, a.Montant);
        EXPECT_DOUBLE_EQ(o.TauxTva, a.TauxTva);
        EXPECT_EQ(o.MontantLu, a.MontantLu);
        EXPECT_EQ(o.PrixDuMontant, a.PrixDuMontant);
    }
}

inline TkLecture Lire(const TkFeuille& AFeuille) {
    TkLecture l;
    LireLignesDuTableau(AFeuille, ChercherEnTete(AFeuille), l);
    return l;
}

inline void ExpectFactureTravaux(const TkFeuille& AFeuille) {
    const TkLecture l = Lire(AFeuille);
    EXPECT_EQ(l.Colonnes, ColonnesFactureTravaux());
    ExpectLignes(l.Lignes, LignesFactureTravaux());
    EXPECT_EQ(l.LignesEcartees, EcartesFactureTravaux().size());
    EXPECT_EQ(l.TextesEcartes, EcartesFactureTravaux());
}

// One cell of a small sheet: a text, or a number shown as AAffiche (its
// French writing when empty), or a date.
struct TkCase {
    int Ligne = 0;
    int Colonne = 0;
    QString Texte;
    bool EstNombre = false;
    double Nombre = 0;
    QString Date;  // "yyyy-mm-dd" for a date cell
};

inline TkCase T(int ALigne, int AColonne, const QString& ATexte) { return {ALigne, AColonne, ATexte, false, 0, {}}; }
inline TkCase N(int ALigne, int AColonne, double AValeur, const QString& AAffiche = {}) {
    return {ALigne, AColonne, AAffiche, true, AValeur, {}};
}
inline TkCase D(int ALigne, int AColonne, const QString& AIso) { return {ALigne, AColonne, {}, false, 0, AIso}; }

inline void Remplir(TkFeuille& AFeuille, const QList<TkCase>& ACases) {
    for (const TkCase& c : ACases) {
        if (!c.Date.isEmpty()) {
            const QDate d = QDate::fromString(c.Date, Qt::ISODate);
            Date(AFeuille, c.Ligne, c.Colonne, d.year(), d.month(), d.day());
        } else if (c.EstNombre) {
            Nombre(AFeuille, c.Ligne, c.Colonne, c.Nombre);
            if (!c.Texte.isEmpty()) {
                TkCellule cellule = AFeuille.Cellule(c.Ligne, c.Colonne);
                cellule.Texte = c.Texte;
                AFeuille.Poser(cellule);
            }
        } else {
            Texte(AFeuille, c.Ligne, c.Colonne, c.Texte);
        }
    }
}

inline std::string Tvas(const QList<TkTvaLue>& ATva) {
    std::string r;
    for (const TkTvaLue& t : ATva)
        r += QStringLiteral("%1:%2@%3 ").arg(t.Taux).arg(t.Montant).arg(t.Source.Ref()).toStdString();
    return r;
}

struct TkEnTeteAttendu {
    QString Nom;
    QList<TkCase> Cases;
    int PremiereLigneEnTete = 0;
    QString TypeCode;
    bool EstDevis = false;
    QString Numero;  // "numéro@ref"
    QString Date;    // "yyyy-mm-dd@ref"
    QString Echeance;
    QString Client;  // "lignes séparées par |@ref"
    QString Objet;
};

inline TkLecture LireEnTete(const TkFeuille& AFeuille, int APremiere) {
    TkLecture l;
    l.Colonnes.PremiereLigneEnTete = l.Colonnes.LigneEnTete = APremiere;
    LireEnTeteDeFacture(AFeuille, l);
    return l;
}

inline std::string Lu(const QString& AValeur, const TkSource& ASource) {
    if (AValeur.isEmpty() && !ASource.Trouvee()) return {};
    return S(QString(AValeur).replace(u'\n', u'|') + u'@' + ASource.Ref());
}
inline std::string Lu(const TkDate& ADate, const TkSource& ASource) {
    if (ADate.EstVide() && !ASource.Trouvee()) return {};
    return S(ADate.EnTexteIso() + u'@' + ASource.Ref());
}

// The guessing of one sheet, step by step, as the sheet's reading does it.
inline TkLecture Deviner(const TkFeuille& AFeuille) {
    TkLecture l = Lire(AFeuille);
    l.FranchiseTva = DetecterFranchise(AFeuille);
    LireTotaux(AFeuille, l);
    LireEnTeteDeFacture(AFeuille, l);
    LireIdentifiantsClient(l);
    l.Signature = SignatureDeLaLecture(AFeuille, l);
    return l;
}

inline std::string Montant(double AMontant, const TkSource& ASource) {
    return S(QStringLiteral("%1@%2").arg(AMontant, 0, 'f', 2).arg(ASource.Ref()));
}

inline const QString kAucuneFeuille =
    QStringLiteral("Aucune feuille ne porte un tableau de lignes (désignation, quantité, prix, montant).");
// The remark of a document that never names its kind.
inline const QString kSansNom = QStringLiteral(
    "Le document ne se nomme nulle part facture, avoir ni facture d'acompte : il est lu comme une facture, vérifiez son type.");
inline const QString kSansEnTete = QStringLiteral(
    "L'en-tête des lignes n'a pas été trouvé : désignez la colonne de la désignation et celle du montant.");

inline TkFeuille& Feuille(TkDocumentLu& ADocument, const QString& ANom, const QList<TkCase>& ACases) {
    TkFeuille& f = ADocument.AjouterFeuille(ANom);
    Remplir(f, ACases);
    return f;
}

// A small lines table with a totals label, no header fields.
inline const QList<TkCase> kTableau = {T(1, 1, QStringLiteral("Désignation")), T(1, 2, QStringLiteral("Qté")),
                                T(1, 3, QStringLiteral("PU")),          T(1, 4, QStringLiteral("Montant")),
                                T(2, 1, QStringLiteral("Pose")),        N(2, 2, 2),
                                N(2, 3, 50),                            N(2, 4, 100),
                                T(3, 1, QStringLiteral("Dépose")),      N(3, 2, 1),
                                N(3, 3, 20.5),                          N(3, 4, 20.5),
                                T(5, 3, QStringLiteral("Total HT")),    N(5, 4, 120.5)};

inline std::string Remarques(const TkLecture& ALecture) { return S(ALecture.Remarques.join(u'|')); }

// A delimited-text file as its reader leaves it: one sheet, numbers and dates recognised.
inline QList<TkLecture> Csv(const QList<TkCase>& ACases) {
    TkDocumentLu d;
    d.Format = QStringLiteral("CSV");
    Feuille(d, QStringLiteral("ventes"), ACases);
    return DevinerCsv(d);
}

inline std::string Resume(const QList<TkLecture>& ALectures) {
    QStringList r;
    for (const TkLecture& l : ALectures) {
        QStringList lignes;
        for (const TkLigneLue& ligne : l.Lignes) lignes.append(QString::number(ligne.Ligne));
        r.append(QStringLiteral("%1@%2 %3 %4@%5 [%6] {%7}")
                     .arg(l.Numero, l.SourceNumero.Ref(),
                          l.DateFacture.EstVide() ? QString() : l.DateFacture.VersQDate().toString(Qt::ISODate),
                          l.Client, l.SourceClient.Ref(), lignes.join(u','), l.Remarques.join(u'|')));
    }
    return S(r.join(u'\n'));
}

inline QList<TkCase> LigneCsv(int ALigne, const QString& ANumero, const QString& ADate, const QString& AClient,
                       const QString& ADesignation, double AMontant) {
    QList<TkCase> r;
    if (!ANumero.isEmpty()) r.append(T(ALigne, 1, ANumero));
    if (!ADate.isEmpty()) r.append(D(ALigne, 2, ADate));
    if (!AClient.isEmpty()) r.append(T(ALigne, 3, AClient));
    r.append({T(ALigne, 4, ADesignation), N(ALigne, 5, AMontant)});
    return r;
}

// One row of cells from column 1: a text, a number (shown as French), or nothing for an empty cell.
struct TkValeurCase {
    QString Texte;
    double Nombre = 0;
    bool EstNombre = false;
    TkValeurCase(const char* ATexte) : Texte(QString::fromUtf8(ATexte)) {}
    TkValeurCase(double ANombre) : Nombre(ANombre), EstNombre(true) {}
};
inline QList<TkCase> R(int ALigne, const QList<TkValeurCase>& AValeurs) {
    QList<TkCase> r;
    for (int i = 0; i < AValeurs.size(); ++i) {
        const TkValeurCase& v = AValeurs[i];
        if (v.EstNombre) r.append(N(ALigne, i + 1, v.Nombre, QString::number(v.Nombre, 'f', 2).replace(u'.', u',')));
        else if (!v.Texte.isEmpty()) r.append(T(ALigne, i + 1, v.Texte));
    }
    return r;
}

// The invoice around the part that varies: title and number, a client block on the right, a lines table of
// two lines at 20 % and 10 % under AEnTete (row 6), and the totals.
inline QList<TkCase> Facture(const QList<TkValeurCase>& AEnTete, const QList<TkValeurCase>& ALigne1,
                      const QList<TkValeurCase>& ALigne2, const QList<TkCase>& APied) {
    QList<TkCase> c = {T(1, 1, QStringLiteral("FACTURE N° F-2025-014")), T(2, 1, QStringLiteral("Date : 03/03/2025")),
                       T(2, 5, QStringLiteral("SARL Dupont")), T(3, 5, QStringLiteral("4 avenue Foch")),
                       T(4, 5, QStringLiteral("75008 Paris"))};
    return c + R(6, AEnTete) + R(7, ALigne1) + R(8, ALigne2) + APied;
}

inline const QList<TkCase> kTotaux = {T(10, 4, QStringLiteral("Total HT")), N(10, 5, 625), T(11, 4, QStringLiteral("TVA 20 %")),
                               N(11, 5, 108), T(12, 4, QStringLiteral("TVA 10 %")), N(12, 5, 8.5),
                               T(13, 4, QStringLiteral("Total TTC")), N(13, 5, 741.5)};

// The header fields above a table whose client is the part that varies.
inline QList<TkCase> AvecClient(const QList<TkCase>& AClient) {
    return AClient + QList<TkCase>{T(9, 1, QStringLiteral("Désignation")), T(9, 2, QStringLiteral("Qté")),
                                   T(9, 3, QStringLiteral("PU HT")), T(9, 4, QStringLiteral("Montant HT")),
                                   T(10, 1, QStringLiteral("Pose")), N(10, 2, 2), N(10, 3, 150), N(10, 4, 300),
                                   T(12, 3, QStringLiteral("Total HT")), N(12, 4, 300)};
}

// A page's text layer as runs of one line each: (x, y, text), height 10, 5 units a character.
inline TkMotPose Pose(double AX, double AY, const char* ATexte) {
    TkMotPose m;
    m.X = AX;
    m.Y = AY;
    m.Texte = QString::fromUtf8(ATexte);
    m.Hauteur = 10;
    m.Largeur = 5 * m.Texte.size();
    m.CoucheTexte = true;
    return m;
}
// A number run whose right edge is at AFin.
inline TkMotPose PoseADroite(double AFin, double AY, const char* ATexte) {
    TkMotPose m = Pose(0, AY, ATexte);
    m.X = AFin - m.Largeur;
    return m;
}
// A word as recognition gives it (boxes as tight as their glyphs), of height AHauteur.
inline TkMotPose Reconnu(TkMotPose AMot, double AHauteur = 10) {
    AMot.CoucheTexte = false;
    AMot.Hauteur = AHauteur;
    return AMot;
}
// A one-page PDF document laid out from AMots.
inline std::shared_ptr<TkDocumentLu> Pdf(const QList<TkMotPose>& AMots) {
    auto d = std::make_shared<TkDocumentLu>();
    d->Format = QStringLiteral("PDF");
    kDisposer(d->AjouterFeuille(QStringLiteral("Page 1")), AMots, 0.4);
    return d;
}
// A title and the header of a lines table, as a PDF's text layer.
inline QList<TkMotPose> EnTetePdf() {
    return {Pose(40, 20, "FACTURE N° F-7"), Pose(40, 100, "Désignation"), Pose(300, 100, "Qté"), Pose(360, 100, "PU HT"),
            Pose(440, 100, "Montant HT")};
}

inline std::string LignesLues(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes)
        r.append(QStringLiteral("%1 %2x%3=%4 %5%").arg(l.Designation).arg(l.Quantite).arg(l.PrixUnitaire).arg(l.Montant).arg(l.TauxTva));
    return S(r.join(u'|'));
}
inline std::string ClientLu(const TkLecture& ALecture) { return S(QString(ALecture.Client).replace(u'\n', u'|')); }
inline std::string TotauxLus(const TkLecture& ALecture) {
    const auto m = [](bool ATrouve, double AMontant) { return ATrouve ? QString::number(AMontant) : QStringLiteral("-"); };
    return S(QStringLiteral("%1 %2 %3").arg(m(ALecture.TotalHtTrouve(), ALecture.TotalHt), m(ALecture.TotalTvaTrouve(), ALecture.TotalTva),
                                           m(ALecture.TotalTtcTrouve(), ALecture.TotalTtc)));
}

// A table of prices with VAT: title, header AEnTete on row 4, the lines from row 5, then APied.
inline QList<TkCase> FactureTtc(const QList<TkValeurCase>& AEnTete, const QList<QList<TkValeurCase>>& ALignes, const QList<TkCase>& APied) {
    QList<TkCase> c = {T(1, 1, QStringLiteral("FACTURE N° T-12")), T(2, 1, QStringLiteral("Date : 03/03/2025"))};
    c += R(4, AEnTete);
    for (int i = 0; i < ALignes.size(); ++i) c += R(5 + i, ALignes[i]);
    return c + APied;
}
