/*
 * Builds invoices in memory, lays them out through MettreEnPageFacture and searches the primitives
 * on the resulting pages. Facture derives its VAT row and totals from generated lines, and
 * Exemples varies it to reach credit notes, deposits, exemptions, long texts and a logo. On the
 * reading side, Toutes walks the pages with a filter, Textes, Texte and YDe narrow that to an
 * exact text, and Listing turns a whole document into comparable text. What the searches return
 * points into the document, which must therefore outlive it.
 */
#pragma once
// What the invoice page tests share: sample invoices and presentations, the rendered document of an invoice and
// a look into what it draws.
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

// GoogleTest finds this by argument-dependent lookup, so it has to be in QString's own namespace;
// failures then show the text itself.
inline void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

using exemple::M;

inline const QString Nbsp(QChar(0x00A0));

// ------------------------------------------------------------ fixtures

// A one-bit BMP of the given size in pixels.
inline QByteArray Bmp(int ALargeur, int AHauteur) {
    // BMP rows are padded to a multiple of 4 bytes: 400 pixels take 50 bytes, hence a row of 52.
    const int rang = ((ALargeur + 31) / 32) * 4;
    // File header, info header and two palette entries of 4 bytes: pixels start at byte 62.
    const int debut = 14 + 40 + 8;
    // Zero is already right for the fields not written below, such as "no compression" and a black
    // first palette entry. The pixels all stay at index 0, so the image is plain black.
    QByteArray o(debut + rang * AHauteur, '\0');
    // BMP fields are little-endian whatever the machine, so they go through qToLittleEndian
    // instead of a plain copy.
    const auto u16 = [&o](int APos, quint16 AValeur) { qToLittleEndian(AValeur, o.data() + APos); };
    const auto u32 = [&o](int APos, quint32 AValeur) { qToLittleEndian(AValeur, o.data() + APos); };
    o[0] = 'B';
    o[1] = 'M';
    u32(2, quint32(o.size()));
    u32(10, debut);
    u32(14, 40);
    u32(18, quint32(ALargeur));
    u32(22, quint32(AHauteur));
    // One plane, then one bit per pixel, which is what the row size and the two-entry palette
    // assume.
    u16(26, 1);
    u16(28, 1);
    u32(58, 0x00FFFFFF);  // second palette entry white
    return o;
}

inline TkFeLigne Ligne(const QString& ADesignation, double AQuantite, double APrix, double ATaux = 20, const QString& ACategorie = QStringLiteral("S")) {
    TkFeLigne l;
    l.Designation = ADesignation;
    l.Quantite = AQuantite;
    l.PrixNet = APrix;
    // Rounded line by line, because the VAT base in Facture is the sum of these rounded amounts.
    l.MontantNet = ArrondirAuCentime(AQuantite * APrix);
    l.Categorie = ACategorie;
    l.TauxTva = ATaux;
    return l;
}

// An invoice of ALignes standard-rated lines with its VAT row and totals.
inline TkFacture Facture(int ALignes) {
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
    // The buyer's identifier has no scheme and its country is in lower case, unlike the seller's,
    // so a page has both forms to handle.
    a.IdentifiantLegal = {QStringLiteral("542107651"), QString()};
    a.NumeroTva = QStringLiteral("FR61542107651");
    a.Adresse.Ligne1 = QStringLiteral("4 quai Est");
    a.Adresse.CodePostal = QStringLiteral("56100");
    a.Adresse.Ville = QStringLiteral("Lorient");
    a.Adresse.Pays = QStringLiteral("fr");
    f.Iban = QStringLiteral("FR7630006000011234567890189");
    f.Bic = QStringLiteral("AGRIFRPP");
    f.ConditionsPaiement = QStringLiteral("Paiement à 30 jours par virement.");
    // Quantities cycle through 2, 3, 4 while prices rise from 12.50 by 1. Three lines give 25.00,
    // 40.50 and 58.00, a base of 123.50.
    for (int i = 0; i < ALignes; ++i)
        f.Lignes.append(Ligne(QStringLiteral("Planche de chêne n° %1").arg(i + 1), 2 + i % 3, 12.5 + i));
    TkFeTva t;
    t.Categorie = QStringLiteral("S");
    t.Taux = 20;
    for (const TkFeLigne& l : f.Lignes) t.Base += l.MontantNet;
    // VAT is taken once on the summed base, not line by line: 123.50 gives 24.70.
    t.Montant = ArrondirAuCentime(t.Base.VersDouble() * 0.2);
    f.Tva.append(t);
    f.AjouterNote(QStringLiteral("Pénalités de retard : trois fois le taux d'intérêt légal."), QStringLiteral("PMD"));
    f.AjouterNote(QStringLiteral("Indemnité forfaitaire pour frais de recouvrement : 40 €."), QStringLiteral("PMT"));
    // Has to come after the lines and the VAT row. A caller that later changes an amount must call
    // it again, as Exemples does for the deposit and the exempt line.
    f.CalculerTotaux();
    return f;
}

// Logo, Objet and Unites keep their defaults; a test that needs them sets them on the result.
inline TkHabillageFacture Habillage(const TkPresentation& APresentation = TkPresentation::DOrigine()) {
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

// Numbered words make a lost, repeated or misplaced word visible once a text is broken over lines
// or pages. LongTexte(3) is "mot0 mot1 mot2".
inline QString LongTexte(int AMots) {
    QStringList m;
    for (int i = 0; i < AMots; ++i) m << QStringLiteral("mot%1").arg(i);
    return m.join(QLatin1Char(' '));
}

inline QList<TkExemple> Exemples(const TkPresentation& APres = TkPresentation::DOrigine()) {
    QList<TkExemple> r;
    r.append({QStringLiteral("une-ligne"), Facture(1), Habillage(APres)});
    r.append({QStringLiteral("34-lignes"), Facture(34), Habillage(APres)});
    // r.last() is the example just appended, so its extra settings must come before the next
    // append.
    r.last().Habillage.Objet = QStringLiteral("Agencement de la boutique");
    // Two units for 34 lines, the second with spaces around it: the layout gets a list shorter
    // than the lines and a text that is not trimmed.
    r.last().Habillage.Unites = {QStringLiteral("m"), QStringLiteral(" kg ")};
    r.append({QStringLiteral("120-lignes"), Facture(120), Habillage(APres)});
    TkFacture avoir = Facture(3);
    // 381 is the standard type code of a credit note. The amounts stay positive, and the earlier
    // invoice is named by number and date.
    avoir.TypeCode = QStringLiteral("381");
    avoir.AjouterFactureAnterieure(QStringLiteral("FA-2025-0099"), TkDate::Encoder(2025, 5, 20));
    r.append({QStringLiteral("avoir"), avoir, Habillage(APres)});
    TkFacture acompte = Facture(5);
    acompte.DejaPaye = M(100);
    // Facture had worked out its totals with nothing paid. Here 204.00 net plus 40.80 VAT make
    // 244.80, of which 100 is already paid.
    acompte.CalculerTotaux();
    r.append({QStringLiteral("acompte-deduit"), acompte, Habillage(APres)});
    TkFacture exoneree = Facture(2);
    exoneree.Lignes.append(Ligne(QStringLiteral("Formation (exonérée)"), 1, 300, 0, QStringLiteral("E")));
    TkFeTva e;
    e.Categorie = QStringLiteral("E");
    // VAT rows are written by hand, so this base has to match the exempt line added above, 1 ×
    // 300. The 20 % row still covers just the first two lines.
    e.Base = M(300);
    e.MotifExoneration = QStringLiteral("Exonération de TVA, article 261-4-4° du code général des impôts");
    exoneree.Tva.append(e);
    exoneree.CalculerTotaux();
    r.append({QStringLiteral("exoneree"), exoneree, Habillage(APres)});
    TkFacture longue = Facture(4);
    // Only wording changes in this example, so the totals need no new calculation.
    longue.Lignes[1].Designation = LongTexte(60);
    longue.Notes.clear();
    longue.AjouterNote(LongTexte(90), QStringLiteral("AAI"));
    longue.AjouterNote(LongTexte(40));
    r.append({QStringLiteral("longs-textes"), longue, Habillage(APres)});
    r.append({QStringLiteral("logo"), Facture(3), Habillage(APres)});
    r.last().Habillage.Logo = Bmp(400, 100);
    return r;
}

inline std::unique_ptr<TkDocumentRendu> Mettre(const TkFacture& AFacture, const TkHabillageFacture& AHabillage) {
    std::unique_ptr<TkDocumentRendu> d = MettreEnPageFacture(AFacture, AHabillage);
    // A function that returns a value cannot use ASSERT_NE, so after this failure the null pointer
    // still reaches the caller.
    EXPECT_NE(d, nullptr);
    return d;
}

// Chosen when only an invoice is passed, since the other overload has no default. The setting
// function edits a fresh default presentation before the layout; an empty one is skipped, because
// calling it would throw.
inline std::unique_ptr<TkDocumentRendu> Mettre(const TkFacture& AFacture, const std::function<void(TkPresentation&)>& AReglage = {}) {
    TkHabillageFacture h = Habillage();
    if (AReglage) AReglage(h.Presentation);
    return Mettre(AFacture, h);
}

// ------------------------------------------------------------ looking into a document

struct TkTrouve {
    int Page = -1;  // 0-based
    int Indice = -1;
    // Not owned: it points into the page's list and is valid while the document lives and that
    // list is unchanged. Null means nothing was found.
    const TkPrimitive* P = nullptr;
};

// Results come in page order, then in the order of the page's list. The list is taken by const
// reference, so the pointers lead to the document's own primitives.
inline QList<TkTrouve> Toutes(const TkDocumentRendu& ADoc, const std::function<bool(const TkPrimitive&)>& ACritere) {
    QList<TkTrouve> r;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        const QList<TkPrimitive>& ps = ADoc.Pages[size_t(k)]->Primitives;
        for (int i = 0; i < ps.size(); ++i)
            if (ACritere(ps[i])) r.append({k, i, &ps[i]});
    }
    return r;
}

// Compares the whole text, so a paragraph laid out as several primitives is not found by its full
// wording.
inline QList<TkTrouve> Textes(const TkDocumentRendu& ADoc, const QString& ATexte) {
    return Toutes(ADoc, [&](const TkPrimitive& p) { return p.Sorte == TkSortePrimitive::spTexte && p.Texte == ATexte; });
}

// The one text primitive with this text; fails the test otherwise.
inline TkTrouve Texte(const TkDocumentRendu& ADoc, const QString& ATexte) {
    const QList<TkTrouve> t = Textes(ADoc, ATexte);
    EXPECT_EQ(t.size(), 1) << ATexte.toStdString();
    // With several matches the test has already failed, and the first is returned; with none, the
    // result has a null P.
    return t.isEmpty() ? TkTrouve{} : t.first();
}

inline double YDe(const TkDocumentRendu& ADoc, const QString& ATexte) {
    const TkTrouve t = Texte(ADoc, ATexte);
    // NaN makes any equality or ordering check on a missing text fail, where 0 could pass for a
    // real position.
    return t.P ? t.P->Y : NAN;
}

inline QString Nombre(double A) {
    // QString::number uses a dot whatever the language. A value such as -0.001 would print as
    // "-0.00", so the sign is removed to keep tiny rounding differences out of the references.
    QString s = QString::number(A, 'f', 2);
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

// A listing of every primitive, one a line, for the references.
inline QByteArray Listing(const TkDocumentRendu& ADoc) {
    QString r;
    for (int k = 0; k < ADoc.NbPages(); ++k) {
        r += QStringLiteral("page %1\n").arg(k + 1);
        for (const TkPrimitive& p : ADoc.Pages[size_t(k)]->Primitives) {
            const TkStyle& s = p.Style;
            switch (p.Sorte) {
            case TkSortePrimitive::spTexte:
                // The values go in through a single arg() call, so a "%1" inside an invoice text
                // is printed as it is and not taken for a placeholder. mid(1) drops the colour's
                // own "#", which the pattern already has.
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
                // An image is listed by its box and its Cle; its pixels do not appear in the
                // listing.
                r += QStringLiteral("image %1 %2 %3 %4 %5\n").arg(Nombre(p.X), Nombre(p.Y), Nombre(p.Largeur), Nombre(p.Hauteur), p.Cle);
                break;
            }
        }
    }
    return r.toUtf8();
}
