#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <iostream>
#include <cmath>
#include <functional>
#include <ostream>

#include "../einvoice/FactureExemple.h"
#include "Kelto.Catalogue.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.FacturX.h"
#include "OutilsTests.h"
#include "Orv.Report.PDF.h"
#include "Orv.Report.Polices.h"

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

using exemple::M;

const QString Nbsp(QChar(0x00A0));

// ------------------------------------------------------------ fixtures

// A one-bit BMP of the given size in pixels.
QByteArray Bmp(int ALargeur, int AHauteur) {
    const int rang = ((ALargeur + 31) / 32) * 4;
    const int debut = 14 + 40 + 8;
    QByteArray o(debut + rang * AHauteur, '\0');
    const auto u16 = [&o](int APos, quint16 AValeur) { qToLittleEndian(AValeur, o.data() + APos); };
    const auto u32 = [&o](int APos, quint32 AValeur) { qToLittleEndian(AValeur, o.data() + APos); };
    o[0] = 'B';
    o[1] = 'M';
    u32(2, quint32(o.size()));
    u32(10, debut);
    u32(14, 40);
    u32(18, quint32(ALargeur));
    u32(22, quint32(AHauteur));
    u16(26, 1);
    u16(28, 1);
    u32(58, 0x00FFFFFF);  // second palette entry white
    return o;
}

TkFeLigne Ligne(const QString& ADesignation, double AQuantite, double APrix, double ATaux = 20, const QString& ACategorie = QStringLiteral("S")) {
    TkFeLigne l;
    l.Designation = ADesignation;
    l.Quantite = AQuantite;
    l.PrixNet = APrix;
    l.MontantNet = ArrondirAuCentime(AQuantite * APrix);
    l.Categorie = ACategorie;
    l.TauxTva = ATaux;
    return l;
}

// An invoice of ALignes standard-rated lines with its VAT row and totals.
TkFacture Facture(int ALignes) {
    TkFacture f;
    f.Vider();
    f.Numero = QStringLiteral("FA-2025-0107");
    f.DateEmission = TkDate::Encoder(2025, 6, 3);
    f.DateEcheance = TkDate::Encoder(2025, 7, 3);
    TkFePartie& v = f.Vendeur;
    v.Nom = QStringLiteral("Atelier Morvan");
    v.NomCommercial = QStringLiteral("Morvan Menuiserie");
    v.IdentifiantLegal = {QStringLiteral("732829320"), QStringLiteral("0002")};
    v.NumeroTva = QStringLiteral("FR44732829320");
    v.InfosJuridiques = QStringLiteral("SARL au capital de 10 000 €");
    v.Adresse.Ligne1 = QStringLiteral("12 rue de l'Église");
    v.Adresse.CodePostal = QStringLiteral("29200");
    v.Adresse.Ville = QStringLiteral("Brest");
    v.Adresse.Pays = QStringLiteral("FR");
    v.Contact.Telephone = QStringLiteral("02 98 00 00 00");
    v.Contact.Courriel = QStringLiteral("atelier@morvan.example");
    TkFePartie& a = f.Acheteur;
    a.Nom = QStringLiteral("Ouest Bois SAS");
    a.IdentifiantLegal = {QStringLiteral("542107651"), QString()};
    a.NumeroTva = QStringLiteral("FR61542107651");
    a.Adresse.Ligne1 = QStringLiteral("4 quai Est");
    a.Adresse.CodePostal = QStringLiteral("56100");
    a.Adresse.Ville = QStringLiteral("Lorient");
    a.Adresse.Pays = QStringLiteral("fr");
    f.Iban = QStringLiteral("FR7630006000011234567890189");
    f.Bic = QStringLiteral("AGRIFRPP");
    f.ConditionsPaiement = QStringLiteral("Paiement à 30 jours par virement.");
    for (int i = 0; i < ALignes; ++i)
        f.Lignes.append(Ligne(QStringLiteral("Planche de chêne n° %1").arg(i + 1), 2 + i % 3, 12.5 + i));
    TkFeTva t;
    t.Categorie = QStringLiteral("S");
    t.Taux = 20;
    for (const TkFeLigne& l : f.Lignes) t.Base += l.MontantNet;
    t.Montant = ArrondirAuCentime(t.Base.VersDouble() * 0.2);
    f.Tva.append(t);
    f.AjouterNote(QStringLiteral("Pénalités de retard : trois fois le taux d'intérêt légal."), QStringLiteral("PMD"));
    f.AjouterNote(QStringLiteral("Indemnité forfaitaire pour frais de recouvrement : 40 €."), QStringLiteral("PMT"));
    f.CalculerTotaux();
    return f;
}

TkHabillageFacture Habillage(const TkPresentation& APresentation = TkPresentation::DOrigine()) {
    TkHabillageFacture h;
    h.Presentation = APresentation;
    h.Createur = QStringLiteral("Orv Ledra");
    return h;
}

struct TkExemple {
    QString Nom;
    TkFacture Facture;
    TkHabillageFacture Habillage;
};

QString LongTexte(int AMots) {
    QStringList m;
    for (int i = 0; i < AMots; ++i) m << QStringLiteral("mot%1").arg(i);
    return m.join(QLatin1Char(' '));
}

QList<TkExemple> Exemples(const TkPresentation& APres = TkPresentation::DOrigine()) {
    QList<TkExemple> r;
    r.append({QStringLiteral("une-ligne"), Facture(1), Habillage(APres)});
    r.append({QStringLiteral("34-lignes"), Facture(34), Habillage(APres)});
    r.last().Habillage.Objet = QStringLiteral("Agencement de la boutique");
    r.last().Habillage.Unites = {QStringLiteral("m"), QStringLiteral(" kg ")};
    r.append({QStringLiteral("120-lignes"), Facture(120), Habillage(APres)});
    TkFacture avoir = Facture(3);
    avoir.TypeCode = QStringLiteral("381");
    avoir.AjouterFactureAnterieure(QStringLiteral("FA-2025-0099"), TkDate::Encoder(2025, 5, 20));
    r.append({QStringLiteral("avoir"), avoir, Habillage(APres)});
    TkFacture acompte = Facture(5);
    acompte.DejaPaye = M(100);
    acompte.CalculerTotaux();
    r.append({QStringLiteral("acompte-deduit"), acompte, Habillage(APres)});
    TkFacture exoneree = Facture(2);
    exoneree.Lignes.append(Ligne(QStringLiteral("Formation (exonérée)"), 1, 300, 0, QStringLiteral("E")));
    TkFeTva e;
    e.Categorie = QStringLiteral("E");
    e.Base = M(300);
    e.MotifExoneration = QStringLiteral("Exonération de TVA, article 261-4-4° du code général des impôts");
    exoneree.Tva.append(e);
    exoneree.CalculerTotaux();
    r.append({QStringLiteral("exoneree"), exoneree, Habillage(APres)});
    TkFacture longue = Facture(4);
    longue.Lignes[1].Designation = LongTexte(60);
    longue.Notes.clear();
    longue.AjouterNote(LongTexte(90), QStringLiteral("AAI"));
    longue.AjouterNote(LongTexte(40));
    r.append({QStringLiteral("longs-textes"), longue, Habillage(APres)});
    r.append({QStringLiteral("logo"), Facture(3), Habillage(APres)});
    r.last().Habillage.Logo = Bmp(400, 100);
    return r;
}

std::unique_ptr<TkDocumentRendu> Mettre(const TkFacture& AFacture, const TkHabillageFacture& AHabillage) {
    std::unique_ptr<TkDocumentRendu> d = MettreEnPageFacture(AFacture, AHabillage);
    EXPECT_NE(d, nullptr);
    return d;
}

std::unique_ptr<TkDocumentRendu> Mettre(const TkFacture& AFacture, const std::function<void(TkPresentation&)>& AReglage = {}) {
    TkHabillageFacture h = Habillage();
    if (AReglage) AReglage(h.Presentation);
    return Mettre(AFacture, h);
}

// ------------------------------------------------------------ looking into a document

struct TkTrouve {
    int Page = -1;  // 0-based
    int Indice = -1;
    const TkPrimitive* P = nullptr;
};

QList<TkTrouve> Toutes(const TkDocumentRendu& ADoc, const std::function<bool(const TkPrimitive&)>& ACritere) {
    QList<TkTrouve> r;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        const QList<TkPrimitive>& ps = ADoc.Pages[size_t(k)]->Primitives;
        for (int i = 0; i < ps.size(); ++i)
            if (ACritere(ps[i])) r.append({k, i, &ps[i]});
    }
    return r;
}

QList<TkTrouve> Textes(const TkDocumentRendu& ADoc, const QString& ATexte) {
    return Toutes(ADoc, [&](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spTexte && p.Texte == ATexte; });
}

// The one text primitive with this text; fails the test otherwise.
TkTrouve Texte(const TkDocumentRendu& ADoc, const QString& ATexte) {
    const QList<TkTrouve> t = Textes(ADoc, ATexte);
    EXPECT_EQ(t.size(), 1) << ATexte.toStdString();
    return t.isEmpty() ? TkTrouve{} : t.first();
}

double YDe(const TkDocumentRendu& ADoc, const QString& ATexte) {
    const TkTrouve t = Texte(ADoc, ATexte);
    return t.P ? t.P->Y : NAN;
}

QString Nombre(double A) {
    QString s = QString::number(A, 'f', 2);
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

// A listing of every primitive, one a line, for the references.
QByteArray Listing(const TkDocumentRendu& ADoc) {
    QString r;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        r += QStringLiteral("page %1\n").arg(k + 1);
        for (const TkPrimitive& p : ADoc.Pages[size_t(k)]->Primitives) {
            const TkStyle& s = p.Style;
            switch (p.Sorte) {
            case TkSortePrimitive::spTexte:
                r += QStringLiteral("texte %1 %2 %3 %4 %5 %6%7%8 #%9 «%10»\n")
                         .arg(Nombre(p.X), Nombre(p.Y), Nombre(p.Largeur), Nombre(p.Hauteur), s.Police, Nombre(s.Taille),
                              s.Gras ? QStringLiteral(" gras") : QString(), s.Italique ? QStringLiteral(" italique") : QString(),
                              CouleurEnTexte(s.Encre).mid(1), p.Texte);
                break;
            case TkSortePrimitive::spTrait:
                r += QStringLiteral("trait %1 %2 %3 %4 %5 %6\n")
                         .arg(Nombre(p.X), Nombre(p.Y), Nombre(p.X2), Nombre(p.Y2), Nombre(p.Epaisseur), CouleurEnTexte(s.Encre));
                break;
            case TkSortePrimitive::spRectangle:
                r += QStringLiteral("rectangle %1 %2 %3 %4 arrondi %5 fond %6 encre %7 %8\n")
                         .arg(Nombre(p.X), Nombre(p.Y), Nombre(p.Largeur), Nombre(p.Hauteur), Nombre(p.Arrondi), CouleurEnTexte(s.Fond),
                              CouleurEnTexte(s.Encre), Nombre(p.Epaisseur));
                break;
            case TkSortePrimitive::spImage:
                r += QStringLiteral("image %1 %2 %3 %4 %5\n").arg(Nombre(p.X), Nombre(p.Y), Nombre(p.Largeur), Nombre(p.Hauteur), p.Cle);
                break;
            }
        }
    }
    return r.toUtf8();
}

// ------------------------------------------------------------ drawing board

TkStyle Dix() { return TkPlanche::Style(10, false, 0); }

TEST(Planche, CouperGivesTheLinesThatFit) {
    TkPlanche b;
    const TkStyle s = Dix();
    const QString emoji = QStringLiteral("\U0001F600");
    struct TkCas {
        const char* Nom;
        QString Texte;
        double Largeur;
        QStringList Attendu;
    };
    const QList<TkCas> cas = {
        {"two words that do not fit together", QStringLiteral("aaaa bbbb"), b.Largeur(QStringLiteral("aaaa b"), s),
         {QStringLiteral("aaaa"), QStringLiteral("bbbb")}},
        {"two words that fit exactly", QStringLiteral("aaaa bbbb"), b.Largeur(QStringLiteral("aaaa bbbb"), s), {QStringLiteral("aaaa bbbb")}},
        {"a long word cut into maximal prefixes", QStringLiteral("mmmmmmmmmm"), b.Largeur(QStringLiteral("mmm"), s),
         {QStringLiteral("mmm"), QStringLiteral("mmm"), QStringLiteral("mmm"), QStringLiteral("m")}},
        {"a cut word's rest takes the next word", QStringLiteral("iiiiiii ii w"), b.Largeur(QStringLiteral("ii ii"), s),
         {QStringLiteral("iiiii"), QStringLiteral("ii ii"), QStringLiteral("w")}},
        {"a character wider than the width stays alone", QStringLiteral("WW"), 0.5, {QStringLiteral("W"), QStringLiteral("W")}},
        {"empty paragraph kept", QStringLiteral("a\n\nb"), 100, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"CR LF and lone CR", QStringLiteral("a\r\nb\rc"), 100, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"runs of spaces become one", QStringLiteral("  a   b  "), 100, {QStringLiteral("a b")}},
        {"tabs belong to words", QStringLiteral("a\tb c"), 100, {QStringLiteral("a\tb c")}},
        {"nothing at all", QString(), 100, {QString()}},
        {"spaces and breaks only", QStringLiteral("  \n \r\n "), 100, {QString(), QString(), QString()}},
        // Each pair measures as two spaces: a width of three spaces falls inside the second pair.
        {"emoji never cut inside a pair", emoji.repeated(4), b.Largeur(QStringLiteral("   "), s), {emoji, emoji, emoji, emoji}},
        {"emoji pair wider than the width stays whole", emoji + emoji, 0.1, {emoji, emoji}},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        EXPECT_EQ(b.Couper(c.Texte, s, c.Largeur), c.Attendu);
    }
}

TEST(Planche, CouperMatchesMeasuringEveryLineOnItsOwn) {
    // The cuts come from prefix widths; each line must still fit when
    // measured alone, and the next character must not.
    TkPlanche b;
    const TkStyle s = TkPlanche::Style(9.5, true, 0);
    const QString mot = QStringLiteral("AzértyWÀçlmnopQRS1234567890").repeated(40);
    const double largeur = 31.7;
    const QStringList lignes = b.Couper(mot, s, largeur);
    ASSERT_GT(lignes.size(), 20);
    EXPECT_EQ(lignes.join(QString()), mot);
    qsizetype pos = 0;
    for (qsizetype i = 0; i + 1 < lignes.size(); ++i) {
        EXPECT_LE(b.Largeur(lignes[i], s), largeur);
        pos += lignes[i].size();
        if (pos < mot.size()) { EXPECT_GT(b.Largeur(lignes[i] + mot[pos], s), largeur) << i; }
    }
}

TEST(Planche, ParagrapheDrawsEachLineAndReturnsTheYBelow) {
    TkPlanche b;
    b.NouvellePage();
    const TkStyle s = Dix();
    const double pas = b.Ligne(s);
    EXPECT_DOUBLE_EQ(b.Paragraphe(20, 50, 100, QStringLiteral("a\n\nb"), s), 50 + 3 * pas);
    ASSERT_EQ(b.Page()->Primitives.size(), 2);
    EXPECT_DOUBLE_EQ(b.Page()->Primitives[1].Y, 50 + 2 * pas);
    EXPECT_DOUBLE_EQ(b.Paragraphe(20, 50, 100, QStringLiteral(" \r\n \n"), s), 50);
    EXPECT_EQ(b.Page()->Primitives.size(), 2);
}

TEST(Planche, TextePlacesByItsSide) {
    TkPlanche b;
    b.NouvellePage();
    const TkStyle s = Dix();
    const QString texte = QStringLiteral("Total à payer");
    const double w = b.Largeur(texte, s);
    b.Texte(190, 10, QString(), s, TkCote::coDroite);
    EXPECT_TRUE(b.Page()->Primitives.isEmpty());
    const std::pair<TkCote, double> cas[] = {{TkCote::coGauche, 190}, {TkCote::coDroite, 190 - w}, {TkCote::coCentre, 190 - w / 2}};
    for (const auto& [cote, x] : cas) {
        b.Texte(190, 10, texte, s, cote);
        const TkPrimitive& p = b.Page()->Primitives.last();
        EXPECT_DOUBLE_EQ(p.X, x);
        EXPECT_DOUBLE_EQ(p.Largeur, w);
        EXPECT_DOUBLE_EQ(p.Hauteur, b.Ligne(s));
    }
    // A text 20 mm wide ending at 190 starts at 170.
    TkStyle vingt = s;
    vingt.Taille = 20 * s.Taille / w;
    b.Texte(190, 10, texte, vingt, TkCote::coDroite);
    EXPECT_NEAR(b.Page()->Primitives.last().X, 170, 1e-9);
}

TEST(Planche, GoingBackInsertsAboveTheBackground) {
    for (const bool avecFond : {true, false}) {
        SCOPED_TRACE(avecFond);
        TkPlanche b;
        if (avecFond) b.FondPremiere = b.Doc().AjouterImage(Bmp(2, 2));
        b.NouvellePage();
        b.Trait(0, 0, 1, 1, 0, 0.2);
        b.NouvellePage();
        b.Aller(0);
        b.Texte(1, 1, QStringLiteral("un"), Dix());
        b.Texte(1, 1, QStringLiteral("deux"), Dix());
        const QList<TkPrimitive>& ps = b.Doc().Pages[0]->Primitives;
        const int d = avecFond ? 1 : 0;
        ASSERT_EQ(ps.size(), 3 + d);
        EXPECT_EQ(ps[d].Texte, QStringLiteral("un"));
        EXPECT_EQ(ps[d + 1].Texte, QStringLiteral("deux"));
        EXPECT_EQ(ps[d + 2].Sorte, TkSortePrimitive::spTrait);
        if (avecFond) { EXPECT_EQ(ps[0].Sorte, TkSortePrimitive::spImage); }
        b.Revenir();
        b.Texte(1, 1, QStringLiteral("fin"), Dix());
        EXPECT_EQ(b.Doc().Pages[1]->Primitives.last().Texte, QStringLiteral("fin"));
        EXPECT_THROW(b.Aller(2), EkReport);
        EXPECT_THROW(b.Aller(-1), EkReport);
    }
}

TEST(Planche, FondSuiteComesFirstOnEveryFollowingPage) {
    TkPlanche b;
    b.FondSuite = b.Doc().AjouterImage(Bmp(3, 3));
    for (int i = 0; i < 3; ++i) {
        b.NouvellePage();
        b.Trait(0, 0, 1, 1, 0, 0.2);
    }
    EXPECT_EQ(b.Doc().Pages[0]->Primitives.first().Sorte, TkSortePrimitive::spTrait);
    for (int k : {1, 2}) {
        const TkPrimitive& p = b.Doc().Pages[size_t(k)]->Primitives.first();
        EXPECT_EQ(p.Sorte, TkSortePrimitive::spImage);
        EXPECT_EQ(p.Cle, b.FondSuite);
        EXPECT_EQ(std::make_tuple(p.X, p.Y, p.Largeur, p.Hauteur), std::make_tuple(0.0, 0.0, 210.0, 297.0));
        EXPECT_EQ(b.Doc().Pages[size_t(k)]->Numero, k + 1);
    }
}

// ------------------------------------------------------------ formats

TEST(Formats, FrenchFormsWhateverTheWorkstation) {
    const TkReglagesFormat avant = ReglagesFormat();
    TkReglagesFormat anglais;
    anglais.SeparateurDecimal = QLatin1Char('.');
    anglais.SeparateurMilliers = QLatin1Char(',');
    PoserReglagesFormat(anglais);
    const std::pair<QString, QString> cas[] = {
        {FormatNombre(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1") + Nbsp + QStringLiteral("234,50")},
        {FormatNombre(1234567.0005, QStringLiteral("#,##0.###")), QStringLiteral("1") + Nbsp + QStringLiteral("234") + Nbsp + QStringLiteral("567,001")},
        {FormatNombre(2, QStringLiteral("#,##0.###")), QStringLiteral("2")},
        {FormatNombre(12.5, QStringLiteral("#,##0.00##")), QStringLiteral("12,50")},
        {FormatNombre(0.12345, QStringLiteral("#,##0.00##")), QStringLiteral("0,1235")},
        {TextePourcentage(20), QStringLiteral("20") + Nbsp + QStringLiteral("%")},
        {TextePourcentage(5.5), QStringLiteral("5,5") + Nbsp + QStringLiteral("%")},
        {TextePourcentage(2.125), QStringLiteral("2,13") + Nbsp + QStringLiteral("%")},
        {TexteMontant(M(-1234.5)), QStringLiteral("-1") + Nbsp + QStringLiteral("234,50")},
        {TexteMontantEuro(TkMontant::DeBrut(123450)), QStringLiteral("12,35") + Nbsp + QStringLiteral("€")},
        {TexteMontantEuro(TkMontant::DeBrut(-123450)), QStringLiteral("-12,35") + Nbsp + QStringLiteral("€")},
        {TexteMontantEuro(TkMontant()), QStringLiteral("0,00") + Nbsp + QStringLiteral("€")},
        {TexteDate(TkDate::Encoder(2025, 1, 7)), QStringLiteral("07/01/2025")},
        {TexteDate(TkDate()), QString()},
        {GrouperParQuatre(QStringLiteral("FR7630006000011234567890189")), QStringLiteral("FR76 3000 6000 0112 3456 7890 189")},
        {GrouperParQuatre(QStringLiteral("ABCDEFGH")), QStringLiteral("ABCD EFGH")},
        {GrouperSiren(QStringLiteral("732829320")), QStringLiteral("732 829 320")},
        {GrouperSiren(QStringLiteral("73282932")), QStringLiteral("73282932")},
        {TitreDuGenre(QStringLiteral("381")), QStringLiteral("AVOIR")},
        {TitreDuGenre(QStringLiteral("386")), QStringLiteral("FACTURE D'ACOMPTE")},
        {TitreDuGenre(QStringLiteral("503")), QStringLiteral("AVOIR D'ACOMPTE")},
        {TitreDuGenre(QStringLiteral("380")), QStringLiteral("FACTURE")},
        {MotDuGenre(QStringLiteral("503")), QStringLiteral("Avoir")},
        {MotDuGenre(QStringLiteral("386")), QStringLiteral("Facture")},
    };
    PoserReglagesFormat(avant);
    for (const auto& [obtenu, attendu] : cas) EXPECT_EQ(obtenu, attendu);
}

TEST(Formats, AddressLinesAndSides) {
    TkFeAdresse a;
    a.Ligne1 = QStringLiteral(" 4 quai Est ");
    a.Ligne3 = QStringLiteral("  ");
    a.CodePostal = QStringLiteral("56100");
    a.Subdivision = QStringLiteral("Morbihan");
    for (const char* pays : {"FR", "fr", ""}) {
        a.Pays = QString::fromLatin1(pays);
        EXPECT_EQ(LignesAdresse(a), QStringList({QStringLiteral("4 quai Est"), QStringLiteral("56100")}));
    }
    a.Pays = QStringLiteral("de");
    a.Ville = QStringLiteral("Köln");
    EXPECT_EQ(LignesAdresse(a), QStringList({QStringLiteral("4 quai Est"), QStringLiteral("56100 Köln"), QStringLiteral("de")}));
    EXPECT_EQ(CouleurOu(-1, 7), 7);
    EXPECT_EQ(CouleurOu(0, 7), 0);
    EXPECT_EQ(CoteDe(TkCotePres::cpDroite), TkCote::coDroite);
    EXPECT_EQ(CoteDe(TkCotePres::cpCentre), TkCote::coCentre);
    EXPECT_EQ(CoteDe(TkCotePres::cpGauche), TkCote::coGauche);
}

TEST(Formats, TokensAreReplacedAndUnknownOnesKept) {
    TkFacture f = Facture(1);
    const QString t = RemplacerJetons(QStringLiteral("{type} {numero} du {date}, {client} pour {vendeur} ({siren}, {tva}) : {total_ttc} "
                                                     "{objet} {page}/{pages} {inconnu} {echeance}"),
                                      f, QStringLiteral("  Boutique "), 2, 3);
    EXPECT_EQ(t, QStringLiteral("FACTURE FA-2025-0107 du 03/06/2025, Ouest Bois SAS pour Atelier Morvan (732 829 320, FR44732829320) : ") +
                     TexteMontantEuro(f.TotalTtc) + QStringLiteral(" Boutique 2/3 {inconnu} 03/07/2025"));
    // Every token a presentation's check lets through is replaced.
    for (const QString& jeton : JetonsPresentation()) {
        const QString texte = QLatin1Char('{') + jeton + QLatin1Char('}');
        EXPECT_NE(RemplacerJetons(texte, f, QStringLiteral("Boutique"), 2, 3), texte) << qPrintable(jeton);
    }
}

// ------------------------------------------------------------ heading

TEST(EnTete, NoColumnOrNoRightEdgeLaysOutAsTheDefault) {
    const TkFacture f = Facture(3);
    const QByteArray attendu = Listing(*Mettre(f));
    EXPECT_EQ(Listing(*Mettre(f, [](TkPresentation& p) {
                  p.Colonnes.clear();
                  p.Bandeau = false;
              })),
              attendu);
    EXPECT_EQ(Listing(*Mettre(f, [](TkPresentation& p) {
                  p.Droite = 0;
                  p.TitreX = 20;
              })),
              attendu);
}

TEST(EnTete, ElevenPointsStretchEveryVerticalStepOnly) {
    const TkFacture f = Facture(1);
    const auto d95 = Mettre(f);
    const auto d11 = Mettre(f, [](TkPresentation& p) { p.TailleTexte = 11; });
    const double k = 11 / 9.5;
    // Steps between lines of the blocks, and the client's first line below the box top.
    const std::pair<QString, QString> pas[] = {
        {QStringLiteral("Morvan Menuiserie"), QStringLiteral("12 rue de l'Église")},
        {QStringLiteral("N° FA-2025-0107"), QStringLiteral("Date : 03/06/2025")},
        {QStringLiteral("Ouest Bois SAS"), QStringLiteral("4 quai Est")},
        {QStringLiteral("Total HT"), QStringLiteral("TVA 20") + Nbsp + QStringLiteral("% sur 25,00")},
    };
    for (const auto& [a, b] : pas) {
        SCOPED_TRACE(b.toStdString());
        EXPECT_NEAR(YDe(*d11, b) - YDe(*d11, a), (YDe(*d95, b) - YDe(*d95, a)) * k, 1e-9);
    }
    for (const QString& t : {QStringLiteral("Ouest Bois SAS"), QStringLiteral("Total HT"), QStringLiteral("Désignation"), QStringLiteral("Règlement")})
        EXPECT_DOUBLE_EQ(Texte(*d11, t).P->X, Texte(*d95, t).P->X) << t.toStdString();
    const auto cadre = [](const TkDocumentRendu& d) {
        return Toutes(d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spRectangle && p.Style.Fond < 0; }).first().P;
    };
    EXPECT_NEAR(YDe(*d11, QStringLiteral("Ouest Bois SAS")) - cadre(*d11)->Y, 6.4 * k, 1e-9);
    EXPECT_NEAR(YDe(*d95, QStringLiteral("Ouest Bois SAS")) - cadre(*d95)->Y, 6.4, 1e-9);
}

TEST(EnTete, LogoFitsItsBoxAndPushesTheSeller) {
    struct TkCas {
        int Pw, Ph;
        TkCotePres Cote;
        double X, L, H;
    };
    const TkCas cas[] = {
        {400, 100, TkCotePres::cpGauche, 15, 56, 14},
        {100, 400, TkCotePres::cpGauche, 15, 6.5, 26},
        {100, 400, TkCotePres::cpDroite, 15 + 56 - 6.5, 6.5, 26},
        {100, 400, TkCotePres::cpCentre, 15 + (56 - 6.5) / 2, 6.5, 26},
    };
    for (const TkCas& c : cas) {
        TkHabillageFacture h = Habillage();
        h.Logo = Bmp(c.Pw, c.Ph);
        h.Presentation.LogoCote = c.Cote;
        const auto d = Mettre(Facture(1), h);
        const QList<TkTrouve> images = Toutes(*d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spImage; });
        ASSERT_EQ(images.size(), 1);
        const TkPrimitive& p = *images.first().P;
        EXPECT_NEAR(p.X, c.X, 1e-9);
        EXPECT_NEAR(p.Y, 14, 1e-9);
        EXPECT_NEAR(p.Largeur, c.L, 1e-9);
        EXPECT_NEAR(p.Hauteur, c.H, 1e-9);
        EXPECT_EQ(d->Image(p.Cle), h.Logo);
        if (c.Ph == 100) { EXPECT_NEAR(YDe(*d, QStringLiteral("Atelier Morvan")), 32, 1e-9); }
    }
    // Without a logo, or with one that does not decode, the seller starts at Haut.
    TkHabillageFacture h = Habillage();
    h.Logo = QByteArray("BM pas une image");
    const auto d = Mettre(Facture(1), h);
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("Atelier Morvan")), 14);
    EXPECT_EQ(d->NbImages(), 0);
}

TEST(EnTete, TitleSellerAndClientLines) {
    TkFacture f = Facture(1);
    f.TypeCode = QStringLiteral("381");
    f.AjouterFactureAnterieure(QStringLiteral("FA-1"), TkDate::Encoder(2025, 2, 1));
    f.AjouterFactureAnterieure(QStringLiteral("FA-2"));
    f.Vendeur.NomCommercial = QStringLiteral(" ATELIER morvan ");
    f.Vendeur.Contact.Telephone = QStringLiteral("  ");
    f.Acheteur.Adresse.Pays = QStringLiteral("de");
    const auto d = Mettre(f);
    Texte(*d, QStringLiteral("AVOIR"));
    Texte(*d, QStringLiteral("Avoir sur la facture FA-1 du 01/02/2025"));
    Texte(*d, QStringLiteral("Avoir sur la facture FA-2"));
    EXPECT_EQ(Toutes(*d, [](const TkPrimitive& p) { return p.Texte.trimmed().compare(QStringLiteral("atelier morvan"), Qt::CaseInsensitive) == 0; }).size(), 1);
    Texte(*d, QStringLiteral("atelier@morvan.example"));
    Texte(*d, QStringLiteral("de"));
    Texte(*d, QStringLiteral("SIREN 732 829 320  \u00B7  TVA FR44732829320"));
    EXPECT_EQ(Texte(*d, QStringLiteral("TVA FR61542107651")).P->Style.Encre, 0x5F6B7A);
    EXPECT_TRUE(Textes(*d, QStringLiteral("fr")).isEmpty());
    // The title block sits on the right edge.
    const TkPrimitive* titre = Texte(*d, QStringLiteral("AVOIR")).P;
    EXPECT_NEAR(titre->X + titre->Largeur, 195, 1e-9);
}

TEST(EnTete, ClientBoxLabelAndTableTop) {
    for (const bool libelle : {true, false}) {
        SCOPED_TRACE(libelle);
        TkFacture f = Facture(1);
        f.Vendeur.Adresse = TkFeAdresse();
        const auto d = Mettre(f, [&](TkPresentation& p) {
            if (!libelle) p.ClientLibelle = QStringLiteral("  ");
        });
        const TkPrimitive* cadre =
            Toutes(*d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spRectangle && p.Style.Fond < 0; }).first().P;
        EXPECT_NEAR(YDe(*d, QStringLiteral("Ouest Bois SAS")) - cadre->Y, libelle ? 6.4 : 2.2, 1e-9);
        EXPECT_DOUBLE_EQ(Texte(*d, QStringLiteral("Ouest Bois SAS")).P->X, 116);
        // The lowest block here is the client box: the table band starts 7 mm below it.
        const TkPrimitive* bande = Toutes(*d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spRectangle && p.Style.Fond >= 0; }).first().P;
        EXPECT_NEAR(bande->Y, cadre->Y + cadre->Hauteur + 7, 1e-9);
    }
    const auto d = Mettre(Facture(1), [](TkPresentation& p) { p.TableauY = 150; });
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("Désignation")), 150 + 1.7);
    TkHabillageFacture h = Habillage();
    h.Objet = QStringLiteral("  Agencement  ");
    const auto o = Mettre(Facture(1), h);
    EXPECT_DOUBLE_EQ(Texte(*o, QStringLiteral("Agencement")).P->X, 15 + 14);
    EXPECT_NEAR(YDe(*o, QStringLiteral("Désignation")) - 1.7, YDe(*o, QStringLiteral("Objet :")) + TkPlanche().Ligne(TkPlanche::Style(9.5, false, 0)) + 4,
                1e-9);
}

// ------------------------------------------------------------ table, totals and footer

TEST(Tableau, OneLineInvoiceOnOnePage) {
    const auto d = Mettre(Facture(1));
    ASSERT_EQ(d->NbPages(), 1);
    const double yRangee = YDe(*d, QStringLiteral("Planche de chêne n° 1"));
    const double yEnTete = YDe(*d, QStringLiteral("Désignation"));
    EXPECT_NEAR(yRangee, yEnTete - 1.7 + 9, 1e-9);
    EXPECT_EQ(Textes(*d, QStringLiteral("Page 1 / 1")).size(), 1);
    // The totals and the payment block stand at the bottom of the page, both from the same top.
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("Total HT")), YDe(*d, QStringLiteral("Règlement")));
    EXPECT_GT(YDe(*d, QStringLiteral("Total HT")), 200);
    EXPECT_EQ(Textes(*d, QStringLiteral("By Orv Ledra")).size(), 1);
}

TEST(Tableau, ThreeLineDesignationAndItsCells) {
    TkFacture f = Facture(1);
    f.Lignes[0].Designation = QStringLiteral("Première ligne\nDeuxième ligne\nTroisième ligne");
    f.Lignes[0].Quantite = 1234.5;
    const auto d = Mettre(f);
    const double y = YDe(*d, QStringLiteral("Première ligne"));
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("Troisième ligne")), y + 9);
    const TkPrimitive* qte = Texte(*d, QStringLiteral("1") + Nbsp + QStringLiteral("234,5")).P;
    EXPECT_DOUBLE_EQ(qte->Y, y);
    EXPECT_NEAR(qte->X + qte->Largeur, 115 + 9 - 2, 1e-9);
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("20") + Nbsp + QStringLiteral("%")), y);
    // The rule under the row: row height 4.5 x 3 + 2.6, less 1.3.
    const QList<TkTrouve> regles = Toutes(*d, [&](const TkPrimitive& p) {
        return p.Sorte == TkSortePrimitive::spTrait && p.Y > y && p.Y < y + 20 && p.Y == p.Y2;
    });
    ASSERT_FALSE(regles.isEmpty());
    EXPECT_NEAR(regles.first().P->Y, y + 4.5 * 3 + 2.6 - 1.3, 1e-9);
}

TEST(Tableau, RowsGoOnContinuationPagesWithTheirHeader) {
    const auto d = Mettre(Facture(34));
    ASSERT_EQ(d->NbPages(), 2);
    Texte(*d, QStringLiteral("Facture n° FA-2025-0107 (suite)"));
    EXPECT_EQ(Textes(*d, QStringLiteral("Désignation")).size(), 2);
    const TkTrouve suite = Texte(*d, QStringLiteral("Facture n° FA-2025-0107 (suite)"));
    EXPECT_EQ(suite.Page, 1);
    EXPECT_DOUBLE_EQ(suite.P->Y, 14);
    EXPECT_NEAR(suite.P->X + suite.P->Largeur, 195, 1e-9);
    EXPECT_DOUBLE_EQ(Textes(*d, QStringLiteral("Désignation")).last().P->Y, 14 + 9 + 1.7);
    // No row crosses Pied - 4.
    for (const TkTrouve& t : Toutes(*d, [](const TkPrimitive& p) { return p.Texte.startsWith(QStringLiteral("Planche")); }))
        EXPECT_LE(t.P->Y + 4.5 + 2.6, 277 + 1e-9) << t.P->Texte.toStdString();
    // An avoir's reminder line.
    TkFacture a = Facture(34);
    a.TypeCode = QStringLiteral("381");
    Texte(*Mettre(a), QStringLiteral("Avoir n° FA-2025-0107 (suite)"));
}

TEST(Tableau, TotalsThatDoNotFitTakeTheLastRowWithThem) {
    // Find the number of lines that fills the first page without room for the totals.
    for (int n = 20; n < 34; ++n) {
        const auto d = Mettre(Facture(n));
        if (d->NbPages() == 1) continue;
        ASSERT_EQ(d->NbPages(), 2);
        // Never the totals alone: the last row goes with them, under the header again.
        EXPECT_EQ(Textes(*d, QStringLiteral("Désignation")).size(), 2);
        EXPECT_EQ(Texte(*d, QStringLiteral("Total HT")).Page, 1);
        EXPECT_EQ(Texte(*d, QStringLiteral("Planche de chêne n° %1").arg(n)).Page, 1);
        EXPECT_EQ(Texte(*d, QStringLiteral("Planche de chêne n° %1").arg(n - 1)).Page, 0);
        EXPECT_EQ(Texte(*d, QStringLiteral("Page 1 / 2")).Page, 0);
        EXPECT_EQ(Texte(*d, QStringLiteral("Page 2 / 2")).Page, 1);
        return;
    }
    FAIL() << "no invoice length pushed the totals alone onto a second page";
}

TEST(Tableau, ExemptLinePrepaidAmountAndNotes) {
    TkFacture f = Facture(1);
    f.Lignes.append(Ligne(QStringLiteral("Formation"), 1, 300, 0, QStringLiteral("E")));
    TkFeTva e;
    e.Categorie = QStringLiteral("E");
    e.Base = M(300);
    e.MotifExoneration = QStringLiteral("Exonération, article 261 du CGI");
    f.Tva.append(e);
    f.DejaPaye = M(50);
    f.Notes.clear();
    f.AjouterNote(QStringLiteral("agencement"), QStringLiteral("AAA"));
    f.AjouterNote(QStringLiteral("Une note de service"), QStringLiteral("aab"));
    f.CalculerTotaux();
    TkHabillageFacture h = Habillage();
    h.Objet = QStringLiteral("Agencement");
    const auto d = Mettre(f, h);
    Texte(*d, QStringLiteral("\u2014"));
    Texte(*d, QStringLiteral("Sans TVA, sur 300,00"));
    Texte(*d, QStringLiteral("Exonération, article 261 du CGI"));
    const QStringList ordre = {QStringLiteral("Total HT"), QStringLiteral("Total TTC"), QStringLiteral("Déjà payé"), QStringLiteral("Net à payer")};
    for (qsizetype i = 1; i < ordre.size(); ++i) EXPECT_GT(YDe(*d, ordre[i]), YDe(*d, ordre[i - 1]));
    // The two highlighted lines stand on the band colour and so do their values.
    for (const QString& t : {QStringLiteral("Total TTC"), QStringLiteral("Net à payer")}) {
        const double y = YDe(*d, t);
        EXPECT_EQ(Toutes(*d, [&](const TkPrimitive& p) {
                      return p.Sorte == TkSortePrimitive::spRectangle && p.Style.Fond == 0xF1F3F6 && std::abs(p.Y - (y - 0.4 - 1.2)) < 1e-9;
                  }).size(),
                  1);
        EXPECT_TRUE(Texte(*d, t).P->Style.Gras);
    }
    EXPECT_FALSE(Texte(*d, QStringLiteral("Déjà payé")).P->Style.Gras);
    // The note equal to the subject is left out; the other carries its code.
    EXPECT_TRUE(Textes(*d, QStringLiteral("agencement")).isEmpty());
    const TkPrimitive* code = Texte(*d, QStringLiteral("AAB")).P;
    const TkPrimitive* note = Texte(*d, QStringLiteral("Une note de service")).P;
    EXPECT_DOUBLE_EQ(code->X, 15);
    EXPECT_DOUBLE_EQ(note->X, 15 + 9);
    EXPECT_DOUBLE_EQ(code->Y, note->Y + 0.25);
    EXPECT_NEAR(note->Y + note->Hauteur, 281 - 2 - 0.9, 1e-9);
}

TEST(Tableau, GridRules) {
    const auto compter = [](const TkDocumentRendu& d) {
        return Toutes(d, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spTrait && p.X == p.X2 && p.Y != p.Y2; }).size();
    };
    EXPECT_EQ(compter(*Mettre(Facture(3))), 0);
    const auto d = Mettre(Facture(34), [](TkPresentation& p) { p.Traits = TkTraitsTableau::ttGrille; });
    // Left and right edges and the five columns right of the left edge, on both pages.
    EXPECT_EQ(compter(*d), 2 * 7);
    const auto sans = Mettre(Facture(3), [](TkPresentation& p) { p.Traits = TkTraitsTableau::ttAucun; });
    EXPECT_TRUE(Toutes(*sans, [](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spTrait && p.Y < 200 && p.Y > 60; }).isEmpty());
}

TEST(Pied, SignatureHeight) {
    const std::pair<double, double> cas[] = {{281, 291}, {284, 292.6}, {290, 293.5}};
    for (const auto& [pied, y] : cas) {
        const auto d = Mettre(Facture(1), [pied = pied](TkPresentation& p) { p.Pied = pied; });
        const TkPrimitive* s = Texte(*d, QStringLiteral("By Orv Ledra")).P;
        EXPECT_NEAR(s->Y, y, 1e-9);
        EXPECT_NEAR(s->X + s->Largeur / 2, 105, 1e-9);
        EXPECT_DOUBLE_EQ(s->Style.Taille, 5);
    }
    EXPECT_TRUE(Textes(*Mettre(Facture(1), [](TkPresentation& p) { p.SansSignature = true; }), QStringLiteral("By Orv Ledra")).isEmpty());
}

// A long legal line (long name, long legal form, a capital of seven digits
// and its RCS) wraps with its legal mention whole on one line, and the footer
// grows upward so that each of its lines stands between the rule and the
// page's foot, in every preset.
TEST(Pied, LongLegalLineKeepsItsMentionWholeInEveryPreset) {
    TkFacture f = Facture(34);
    f.Vendeur.Nom = QStringLiteral("Menuiserie, charpente et agencement intérieur des Landiers et du Coglais réunis");
    const QString mention =
        QStringLiteral("Société par actions simplifiée unipersonnelle au capital de 1 250 000,00 € - RCS Lyon B 732 829 320");
    f.Vendeur.InfosJuridiques = mention;
    for (const TkModeleFacture& m : ModelesFacture()) {
        SCOPED_TRACE(m.Code.toStdString());
        TkHabillageFacture h = Habillage(PresentationDuModele(m.Code, -1));
        const auto d = Mettre(f, h);
        for (int k = 0; k < d->NbPages(); ++k) {
            SCOPED_TRACE(k + 1);
            const QList<TkPrimitive>& ps = d->Pages[size_t(k)]->Primitives;
            double regle = -1;  // the footer rule: the lowest thin rule across the text width
            for (const TkPrimitive& p : ps)
                if (p.Sorte == TkSortePrimitive::spTrait && p.Y == p.Y2 && p.Epaisseur == 0.2 && p.X2 - p.X > 150) regle = std::max(regle, p.Y);
            ASSERT_GT(regle, 200);
            bool entiere = false;
            for (const TkPrimitive& p : ps) {
                if (p.Sorte != TkSortePrimitive::spTexte || p.Y < regle) continue;
                EXPECT_LE(p.Y + p.Hauteur, 297) << p.Texte.toStdString();
                entiere = entiere || QString(p.Texte).replace(QChar(0x00A0), QLatin1Char(' ')).contains(mention);
            }
            EXPECT_TRUE(entiere);
        }
    }
}

TEST(Decors, TokensPagesAndImages) {
    TkDecor numero;
    numero.Texte = QStringLiteral("{page}/{pages} {rien}");
    numero.Pages = TkPagesPres::ppDerniere;
    numero.X = 100;
    numero.Y = 5;
    numero.Taille = 8;
    TkDecor premiere = numero;
    premiere.Pages = TkPagesPres::ppPremiere;
    premiere.Texte = QStringLiteral("une\r\ndeux");
    TkDecor image;
    image.Sorte = TkSorteDecor::deImage;
    image.Pages = TkPagesPres::ppSuivantes;
    image.Image = Bmp(200, 100);
    image.X = 10;
    image.Y = 10;
    image.Largeur = 40;
    TkDecor petite = image;
    petite.Hauteur = 10;
    TkDecor cadre;
    cadre.Sorte = TkSorteDecor::deRectangle;
    cadre.Fond = 0x112233;
    cadre.Couleur = 0x445566;
    cadre.Largeur = 5;
    cadre.Hauteur = 5;
    TkFacture f = Facture(70);
    const auto d = Mettre(f, [&](TkPresentation& p) {
        p.Decors = {premiere, image, petite, cadre, numero};
        p.FondSuite = Bmp(4, 4);
    });
    ASSERT_EQ(d->NbPages(), 3);
    const TkTrouve t = Texte(*d, QStringLiteral("3/3 {rien}"));
    EXPECT_EQ(t.Page, 2);
    EXPECT_EQ(Texte(*d, QStringLiteral("deux")).Page, 0);
    EXPECT_DOUBLE_EQ(YDe(*d, QStringLiteral("deux")) - YDe(*d, QStringLiteral("une")), TkPlanche().Ligne(TkPlanche::Style(8, false, 0)));
    for (int k : {1, 2}) {
        const QList<TkPrimitive>& ps = d->Pages[size_t(k)]->Primitives;
        // Background, then the decorations in their order, then the page's content.
        ASSERT_GE(ps.size(), 5);
        EXPECT_EQ(std::make_tuple(ps[0].Sorte, ps[0].Largeur), std::make_tuple(TkSortePrimitive::spImage, 210.0));
        EXPECT_EQ(std::make_tuple(ps[1].Largeur, ps[1].Hauteur), std::make_tuple(40.0, 20.0));
        EXPECT_EQ(std::make_tuple(ps[2].Largeur, ps[2].Hauteur), std::make_tuple(20.0, 10.0));
        EXPECT_EQ(std::make_tuple(ps[3].Style.Fond, ps[4].Style.Fond, ps[4].Style.Encre), std::make_tuple(0x112233, -1, 0x445566));
    }
    EXPECT_EQ(d->Pages[0]->Primitives[0].Texte, QStringLiteral("une"));
    EXPECT_EQ(d->NbImages(), 2);
}

// ------------------------------------------------------------ what cannot fit one page

TEST(Debordement, LongDesignationAndNotesGoOnOverPages) {
    TkFacture f = Facture(2);
    QStringList designation, notes;
    for (int i = 0; i < 120; ++i) designation << QStringLiteral("désignation %1").arg(i);
    for (int i = 0; i < 80; ++i) notes << QStringLiteral("note %1").arg(i);
    f.Lignes[1].Designation = designation.join(QLatin1Char('\n'));
    f.Notes.clear();
    f.AjouterNote(notes.join(QLatin1Char('\n')), QStringLiteral("AAI"));
    for (const double pied : {281.0, 250.0}) {
        SCOPED_TRACE(pied);
        const auto d = Mettre(f, [&](TkPresentation& p) { p.Pied = pied; });
        for (const QStringList& lignes : {designation, notes})
            for (const QString& l : lignes) {
                const QList<TkTrouve> t = Textes(*d, l);
                ASSERT_EQ(t.size(), 1) << l.toStdString();
                EXPECT_LE(t.first().P->Y + t.first().P->Hauteur, pied + 1e-9) << l.toStdString();
            }
        // The row's other cells stand on its first part only.
        EXPECT_EQ(Textes(*d, TexteMontant(f.Lignes[1].MontantNet)).size(), 1);
        EXPECT_EQ(YDe(*d, TexteMontant(f.Lignes[1].MontantNet)), YDe(*d, QStringLiteral("désignation 0")));
        EXPECT_EQ(Texte(*d, QStringLiteral("désignation 0")).Page, 0);
        EXPECT_EQ(Texte(*d, QStringLiteral("AAI")).Page, Texte(*d, QStringLiteral("note 0")).Page);
        // Every continuation page of the row repeats the header.
        const int pagesRangee = Texte(*d, QStringLiteral("désignation 119")).Page + 1;
        EXPECT_EQ(Textes(*d, QStringLiteral("Désignation")).size(), pagesRangee);
    }
}

TEST(Debordement, PresentationsLeavingNoRoomStillEnd) {
    const QList<std::function<void(TkPresentation&)>> reglages = {
        [](TkPresentation& p) { p.TailleTexte = 0; },
        [](TkPresentation& p) { p.TailleTexte = 40; },
        [](TkPresentation& p) { p.Pied = p.HautSuite; },
        [](TkPresentation& p) { p.Pied = 0; p.HautSuite = 200; },
    };
    for (const auto& r : reglages) {
        TkFacture f = Facture(30);
        f.Lignes[3].Designation = LongTexte(200);
        f.AjouterNote(LongTexte(300));
        const auto d = Mettre(f, r);
        EXPECT_GE(d->NbPages(), 1);
        EXPECT_LE(d->NbPages(), 2000);
    }
}

// ------------------------------------------------------------ invariants and references

void VerifierInvariants(const TkDocumentRendu& ADoc, const TkPresentation& APres) {
    const double e = 1e-9;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        SCOPED_TRACE(k + 1);
        for (const TkPrimitive& p : ADoc.Pages[size_t(k)]->Primitives) {
            const bool trait = p.Sorte == TkSortePrimitive::spTrait;
            const double x1 = trait ? std::min(p.X, p.X2) : p.X, x2 = trait ? std::max(p.X, p.X2) : p.X + p.Largeur;
            const double y1 = trait ? std::min(p.Y, p.Y2) : p.Y, y2 = trait ? std::max(p.Y, p.Y2) : p.Y + p.Hauteur;
            EXPECT_TRUE(x1 >= -e && x2 <= 210 + e && y1 >= -e && y2 <= 297 + e) << p.Texte.toStdString() << " "
                                                                                 << x1 << " " << y1 << " " << x2 << " " << y2;
            // What starts above the footer ends above it (backgrounds and decorations aside).
            const bool fond = p.Sorte == TkSortePrimitive::spImage && p.Largeur == 210 && p.Hauteur == 297;
            if (!fond && y1 < APres.Pied - e) { EXPECT_LE(y2, APres.Pied + e) << p.Texte.toStdString() << " " << y1; }
        }
        if (APres.PiedPages) { EXPECT_EQ(Textes(ADoc, QStringLiteral("Page %1 / %2").arg(k + 1).arg(ADoc.NbPages())).size(), 1); }
    }
}

TEST(Debordement, LongHeadingGoesOnOverPages) {
    // A credit note on eighty invoices and a subject of many lines, with the
    // title beside the seller or under it.
    TkFacture f = Facture(3);
    f.TypeCode = QStringLiteral("381");
    for (int i = 1; i <= 80; ++i) f.AjouterFactureAnterieure(QStringLiteral("FA-%1").arg(i), TkDate::Encoder(2025, 1, 1 + i % 28));
    TkHabillageFacture h = Habillage();
    h.Objet = LongTexte(1200);
    for (const QString& code : {QStringLiteral("CLASSIQUE"), QStringLiteral("ARTISAN")}) {
        SCOPED_TRACE(code.toStdString());
        h.Presentation = PresentationDuModele(code, -1);
        h.Presentation.Decors.clear();
        const auto d = Mettre(f, h);
        VerifierInvariants(*d, h.Presentation);
        for (int i = 1; i <= 80; ++i) Texte(*d, QStringLiteral("Avoir sur la facture FA-%1 du %2/01/2025").arg(i).arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(Textes(*d, QStringLiteral("mot1199")).size() + Toutes(*d, [](const TkPrimitive& p) { return p.Texte.endsWith(QStringLiteral(" mot1199")); }).size(), 1u);
        Texte(*d, QStringLiteral("Total TTC"));
    }
}

TEST(Exemples, EverySampleWithEveryPresentationKeepsToThePage) {
    QList<std::pair<QString, TkPresentation>> presentations{{QStringLiteral("DOrigine"), TkPresentation::DOrigine()}};
    for (const TkModeleFacture& m : ModelesFacture()) {
        TkPresentation p = PresentationDuModele(m.Code, -1);
        p.Decors.clear();  // drawn where the presentation says, footer included
        presentations.append({m.Code, p});
    }
    int documents = 0;
    for (const auto& [nom, pres] : presentations)
        for (const TkExemple& x : Exemples(pres)) {
            if (nom != QLatin1String("DOrigine") && x.Nom != QLatin1String("34-lignes") && x.Nom != QLatin1String("avoir")) continue;
            SCOPED_TRACE((nom + QLatin1Char('/') + x.Nom).toStdString());
            const auto d = Mettre(x.Facture, x.Habillage);
            VerifierInvariants(*d, x.Habillage.Presentation);
            ++documents;
        }
    EXPECT_EQ(documents, 8 + 13 * 2);
}

// Every page painted by Qt straight from its primitives, 4 pixels a millimetre.
void Peindre(const TkDocumentRendu& ADoc, const QString& ADossier, const QString& ANom) {
    constexpr double e = 4;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        QImage page(int(210 * e), int(297 * e), QImage::Format_RGB32);
        page.setDotsPerMeterX(int(e * 1000));
        page.setDotsPerMeterY(int(e * 1000));
        page.fill(Qt::white);
        QPainter peintre(&page);
        peintre.setRenderHint(QPainter::Antialiasing);
        const auto couleur = [](int ACouleur) { return QColor(QRgb(0xFF000000u | quint32(ACouleur))); };
        for (const TkPrimitive& p : ADoc.Pages[size_t(k)]->Primitives) {
            const QRectF cadre(p.X * e, p.Y * e, p.Largeur * e, p.Hauteur * e);
            switch (p.Sorte) {
            case TkSortePrimitive::spTexte: {
                // The family the widths were measured with: the installed font, else the Helvetica metrics' clone.
                const TkPoliceTrueType* installee = TrouverPoliceTrueType(p.Style);
                QFont police(installee != nullptr ? installee->Famille() : QStringLiteral("Liberation Sans"));
                police.setPointSizeF(std::max(p.Style.Taille, 0.5));
                police.setBold(p.Style.Gras);
                police.setItalic(p.Style.Italique);
                peintre.setFont(police);
                peintre.setPen(couleur(std::max(p.Style.Encre, 0)));
                peintre.drawText(cadre, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, p.Texte);
                break;
            }
            case TkSortePrimitive::spTrait:
                peintre.setPen(QPen(couleur(std::max(p.Style.Encre, 0)), std::max(p.Epaisseur, 0.05) * e));
                peintre.drawLine(QPointF(p.X * e, p.Y * e), QPointF(p.X2 * e, p.Y2 * e));
                break;
            case TkSortePrimitive::spRectangle:
                peintre.setBrush(p.Style.Fond >= 0 ? QBrush(couleur(p.Style.Fond)) : QBrush(Qt::NoBrush));
                peintre.setPen(p.Style.Encre >= 0 ? QPen(couleur(p.Style.Encre), p.Epaisseur * e) : QPen(Qt::NoPen));
                peintre.drawRoundedRect(cadre, p.Arrondi * e, p.Arrondi * e);
                break;
            case TkSortePrimitive::spImage:
                peintre.drawImage(cadre, QImage::fromData(ADoc.Image(p.Cle)));
                break;
            }
        }
        peintre.end();
        ASSERT_TRUE(page.save(QStringLiteral("%1/%2-p%3.png").arg(ADossier, ANom).arg(k + 1)));
    }
}

TEST(Exemples, PicturesToLookAt) {
    const QString dossier = QStringLiteral(LEDRA_CONSTRUCTION "/rendu");
    QDir(dossier).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dossier));
    for (const TkExemple& x : Exemples()) Peindre(*Mettre(x.Facture, x.Habillage), dossier, QStringLiteral("DOrigine-") + x.Nom);
    for (const TkModeleFacture& m : ModelesFacture())
        for (const TkExemple& x : Exemples(PresentationDuModele(m.Code, -1)))
            if (x.Nom == QLatin1String("34-lignes") || x.Nom == QLatin1String("avoir"))
                Peindre(*Mettre(x.Facture, x.Habillage), dossier, m.Code + QLatin1Char('-') + x.Nom);
    std::cout << "Pages de factures dessinées dans " << dossier.toStdString() << std::endl;
}

TEST(Exemples, ReferenceListings) {
    const QList<TkExemple> exemples = Exemples();
    for (const TkExemple& x : exemples) {
        if (x.Nom != QLatin1String("une-ligne") && x.Nom != QLatin1String("avoir") && x.Nom != QLatin1String("longs-textes") &&
            x.Nom != QLatin1String("exoneree"))
            continue;
        SCOPED_TRACE(x.Nom.toStdString());
        exemple::ComparerReference(Listing(*Mettre(x.Facture, x.Habillage)), QStringLiteral("mise-en-page/%1.txt").arg(x.Nom));
    }
}

// ------------------------------------------------------------ logo check

QByteArray Picture(int ALargeur, int AHauteur, const char* AFormat) {
    QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
    image.fill(QColor(0x1B, 0x6E, 0xC2));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&tampon, AFormat));
    return octets;
}

QByteArray Hex(const char* AHexa) { return QByteArray::fromHex(AHexa); }

TEST(Logo, EachRefusalWithItsMessageAndTheSizeOfWhatReads) {
    // A JPEG is kept as it is: bytes after its end make a file of any size.
    const QByteArray jpeg = Picture(64, 32, "JPEG");
    const auto pese = [&](qsizetype ATaille) { return jpeg + QByteArray(ATaille - jpeg.size(), '\0'); };
    // A JPEG's size is read from its frame header: a few bytes stand for a large picture.
    const auto cadre = [](const char* AHauteur, const char* ALargeur) {
        return Hex("FFD8" "FFC00011" "08") + Hex(AHauteur) + Hex(ALargeur) + Hex("03" "012200" "021101" "031101" "FFD9");
    };
    const struct {
        const char* Nom;
        QByteArray Octets;
        bool Accepte;
        const char* Message;
        int Largeur, Hauteur;
    } cas[] = {
        {"vide", {}, false, "Ce fichier est vide.", 0, 0},
        {"512 000 octets", pese(512000), true, "", 64, 32},
        {"512 001 octets", pese(512001), false,
         "Cette image pèse 500 Ko : au-delà de 500 Ko, chaque facture serait trop lourde. Réduisez-la.", 0, 0},
        {"pas une image", "GIF89a ce n'est pas une image que ce logiciel lit", false,
         "Cette image ne se lit pas : il faut un PNG, un JPG ou un BMP.", 0, 0},
        {"JPEG CMJN", Hex("FFD8" "FFC0001408000A000A04" "0111000211000311000411" "FFD9"), false,
         "Cette image ne peut pas entrer dans une facture Factur-X : PDF/A : l'image d'un champ est en CMJN ; "
         "un PDF/A de profil RVB ne la porte pas (l'enregistrer en RVB)", 10, 10},
        {"PNG RVB 300 x 150", Picture(300, 150, "PNG"), true, "", 300, 150},
        {"BMP 400 x 100", Bmp(400, 100), true, "", 400, 100},
        {"25 millions de pixels", cadre("1388", "1388"), true, "", 5000, 5000},
        {"un rang de plus", cadre("1389", "1388"), false,
         "Cette image compte 5000 × 5001 pixels : au-delà de 25 millions de pixels, chaque facture serait longue à produire. Réduisez-la.", 0,
         0},
    };
    for (const auto& c : cas) {
        QString message = QStringLiteral("reste d'avant");
        int largeur = -1, hauteur = -1;
        EXPECT_EQ(VerifierLogo(c.Octets, message, largeur, hauteur), c.Accepte) << c.Nom;
        EXPECT_EQ(message, QString::fromUtf8(c.Message)) << c.Nom;
        EXPECT_EQ(largeur, c.Largeur) << c.Nom;
        EXPECT_EQ(hauteur, c.Hauteur) << c.Nom;
    }
}

TEST(Logo, APictureIsDecodedOncePerDocumentWhateverThePagesThatDrawIt) {
    TkFacture f = Facture(300);
    TkHabillageFacture h = Habillage();
    h.Logo = Picture(900, 900, "PNG");
    TkDecor decor;
    decor.Sorte = TkSorteDecor::deImage;
    decor.X = 180;
    decor.Y = 4;
    decor.Largeur = 8;
    decor.Image = h.Logo;
    h.Presentation.Decors << decor;
    ASSERT_GE(MettreEnPageFacture(f, h)->NbPages(), 10);
    const qint64 avant = NombreDecodagesImages();
    ProduirePdfFacture(f, QByteArray("<x/>"), h);
    EXPECT_EQ(NombreDecodagesImages() - avant, 1);
}

// ------------------------------------------------------------ sample invoice

const char* const Designations[] = {
    "Dépose et évacuation de l'existant",
    "Fourniture et pose de plaques de plâtre BA13 sur ossature métallique",
    "Main-d'œuvre : préparation des supports, ponçage, une sous-couche et deux couches de peinture acrylique mate sur murs et plafonds",
    "Fourniture de peinture velours, teinte au choix du client",
    "Déplacement",
    "Nettoyage du chantier",
};

TEST(Exemple, ThirtyFourLinesCycleThroughDesignationsQuantitiesAndPrices) {
    PoserHorloge([] { return QDateTime(QDate(2025, 2, 10), QTime(9, 15)); });
    const TkFacture f = FactureExemple(QStringLiteral("  Atelier Dupré "), QStringLiteral("732829320"), 34);
    PoserHorloge({});
    EXPECT_EQ(f.Numero, QStringLiteral("EXEMPLE"));
    EXPECT_EQ(f.DateEmission.VersQDate(), QDate(2025, 2, 10));
    EXPECT_EQ(f.DateEcheance.VersQDate(), QDate(2025, 3, 12));
    EXPECT_EQ(f.Vendeur.Nom, QStringLiteral("Atelier Dupré"));
    EXPECT_EQ(f.Vendeur.IdentifiantLegal.Valeur, QStringLiteral("732829320"));
    EXPECT_EQ(f.Vendeur.IdentifiantLegal.Schema, QStringLiteral("0002"));
    EXPECT_EQ(f.Vendeur.AdresseElectronique.Valeur, QStringLiteral("732829320"));
    EXPECT_EQ(f.Vendeur.AdresseElectronique.Schema, QStringLiteral("0225"));
    EXPECT_FALSE(f.Acheteur.AdresseElectronique.EstVide());
    EXPECT_EQ(f.CadreFacturation, QStringLiteral("M1"));
    ASSERT_EQ(f.Lignes.size(), 34);
    const double quantites[] = {2, 3, 4, 1, 2, 3, 4, 1};
    const double prix[] = {87.5, 59.5, 108.5, 80.5, 52.5, 101.5, 73.5, 45.5, 94.5, 66.5, 38.5, 87.5};
    TkMontant somme;
    for (int i = 0; i < 34; ++i) {
        const TkFeLigne& l = f.Lignes[i];
        EXPECT_EQ(l.Numero, QString::number(i + 1));
        EXPECT_EQ(l.Designation, QString::fromUtf8(Designations[i % 6])) << i;
        if (i < 8) { EXPECT_EQ(l.Quantite, quantites[i]) << i; }
        if (i < 12) { EXPECT_EQ(l.PrixNet, prix[i]) << i; }
        EXPECT_EQ(l.PrixBrut, l.PrixNet);
        EXPECT_EQ(l.MontantNet, ArrondirAuCentime(l.Quantite * l.PrixNet)) << i;
        somme += l.MontantNet;
    }
    ASSERT_EQ(f.Tva.size(), 1);
    EXPECT_EQ(f.Tva[0].Base, somme);
    EXPECT_EQ(f.Tva[0].Taux, 20);
    EXPECT_EQ(f.Tva[0].Montant, ArrondirAuCentime(somme.VersDouble() / 5));
    EXPECT_EQ(f.TotalTtc, somme + f.Tva[0].Montant);
    EXPECT_EQ(f.Notes.size(), 3);
    // Complete for the checks, once the seller has a VAT number.
    TkFacture complete = f;
    complete.Vendeur.NumeroTva = QStringLiteral("FR44732829320");
    EXPECT_EQ(SansAvertissements(exemple::ConstatsEn16931(complete)), QStringList());
    EXPECT_GT(Mettre(f, Habillage())->NbPages(), 1);
}

TEST(Exemple, SellerNameAndNumberAndAtLeastOneLine) {
    const TkFacture sansNom = FactureExemple(QStringLiteral("  "), QStringLiteral("73282932"), 0);
    EXPECT_EQ(sansNom.Vendeur.Nom, QStringLiteral("Votre entreprise"));
    EXPECT_TRUE(sansNom.Vendeur.IdentifiantLegal.EstVide());
    EXPECT_TRUE(sansNom.Vendeur.AdresseElectronique.EstVide());
    EXPECT_EQ(sansNom.Lignes.size(), 1);
    EXPECT_EQ(FactureExemple(QString(), QString(), -3).Lignes.size(), 1);
}

}  // namespace
