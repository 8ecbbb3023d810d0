#pragma once
// What the XML writer tests share: a complete invoice model that uses every
// field, its French form, and the byte-exact comparison with references.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "JugesOfficiels.h"
#include "OutilsTests.h"
#include "Orv.FE.Modele.h"

namespace exemple {

inline TkMontant M(double AEuros) { return TkMontant::DeDouble(AEuros); }

inline TkFeRemiseCharge RemiseCharge(bool ACharge, double AMontant, double ABase, double APourcentage,
                                     const char* AMotif, const char* ACode, const char* ACategorie = "", double ATaux = 0) {
    TkFeRemiseCharge r;
    r.EstCharge = ACharge;
    r.Montant = M(AMontant);
    r.Base = M(ABase);
    r.Pourcentage = APourcentage;
    r.Motif = QString::fromUtf8(AMotif);
    r.CodeMotif = QString::fromUtf8(ACode);
    r.Categorie = QString::fromUtf8(ACategorie);
    r.TauxTva = ATaux;
    return r;
}

// A complete invoice: four lines (a service, goods with a gross price, a
// discount and a line allowance, goods priced per 100 kg, an exempt line),
// a document allowance and charge, three VAT rows, every party field, texts
// that need escaping and totals that VerifierFacture accepts.
inline TkFacture FactureComplete() {
    TkFacture f;
    f.Vider();
    f.CadreFacturation = QStringLiteral("M1");
    f.Numero = QStringLiteral("FA-2024-0042");
    f.DateEmission = TkDate::Encoder(2024, 3, 15);
    f.DateEcheance = TkDate::Encoder(2024, 4, 14);
    f.CodeDateTva = QStringLiteral("3");
    f.ReferenceAcheteur = QStringLiteral("SERV-ACHATS-7");
    f.ReferenceContrat = QStringLiteral("CT-2023-11");
    f.ReferenceCommande = QStringLiteral("BC 5561");
    f.ReferenceExpedition = QStringLiteral("BL-889");
    // One only: the CII D16B schema allows a single referenced invoice.
    f.AjouterFactureAnterieure(QStringLiteral("FA-2024-0040"), TkDate::Encoder(2024, 2, 28));
    f.PeriodeDebut = TkDate::Encoder(2024, 2, 1);
    f.PeriodeFin = TkDate::Encoder(2024, 2, 29);
    f.AjouterNote(QStringLiteral("Merci de votre confiance & à bientôt"), QStringLiteral("AAI"));
    f.AjouterNote(QStringLiteral("Pénalités de retard : 3 fois le taux d'intérêt légal."), QStringLiteral("PMD"));
    f.AjouterNote(QStringLiteral("Livraison en deux fois"));

    TkFePartie& v = f.Vendeur;
    v.Nom = QStringLiteral("Atelier Morvan & Fils");
    v.NomCommercial = QStringLiteral("Morvan Menuiserie");
    v.Identifiant = {QStringLiteral("73282932000074"), QStringLiteral("0009")};
    v.IdentifiantLegal = {QStringLiteral("732829320"), QStringLiteral("0002")};
    v.NumeroTva = QStringLiteral("FR 44 732829320");
    v.InfosJuridiques = QStringLiteral("SARL au capital de 10 000 €, RCS Brest 732 829 320");
    v.AdresseElectronique = {QStringLiteral("732829320"), QStringLiteral("0225")};
    v.Adresse.Ligne1 = QStringLiteral("12 rue de l'Église");
    v.Adresse.Ligne2 = QStringLiteral("Bâtiment B");
    v.Adresse.Ligne3 = QStringLiteral("Zone artisanale, porte 3");
    v.Adresse.CodePostal = QStringLiteral("29200");
    v.Adresse.Ville = QStringLiteral("Brest");
    v.Adresse.Subdivision = QStringLiteral("Finistère");
    v.Adresse.Pays = QStringLiteral("FR");
    v.Contact = {QStringLiteral("Anne Morvan"), QStringLiteral("+33 2 98 00 00 00"), QStringLiteral("anne@morvan.example")};

    TkFePartie& a = f.Acheteur;
    a.Nom = QStringLiteral("Client <Ouest> SAS");
    a.NomCommercial = QStringLiteral("Ouest Bois");
    a.Identifiant = {QStringLiteral("CLI-0007"), QString()};
    a.IdentifiantLegal = {QStringLiteral("542107651"), QString()};
    a.NumeroTva = QStringLiteral("FR 61 542107651");
    a.InfosJuridiques = QStringLiteral("jamais écrit");
    a.AdresseElectronique = {QStringLiteral("542107651_FACTURES"), QStringLiteral("0225")};
    a.Adresse.Ligne1 = QStringLiteral("4 quai \"Est\"");
    a.Adresse.CodePostal = QStringLiteral("56100");
    a.Adresse.Ville = QStringLiteral("Lorient");
    a.Adresse.Pays = QStringLiteral("FR");
    a.Contact = {QStringLiteral("Service comptable"), QString(), QStringLiteral("compta@ouest.example")};

    f.LivraisonNom = QStringLiteral("Chantier Kerbonne");
    f.LivraisonAdresse.Ligne1 = QStringLiteral("Rue de Kerbonne");
    f.LivraisonAdresse.CodePostal = QStringLiteral("29200");
    f.LivraisonAdresse.Ville = QStringLiteral("Brest");
    f.LivraisonAdresse.Pays = QStringLiteral("FR");
    f.DateLivraison = TkDate::Encoder(2024, 2, 20);

    f.MoyenPaiement = QStringLiteral("58");
    f.ReferencePaiement = QStringLiteral("FA-2024-0042");
    f.Iban = QStringLiteral("FR76 3000 6000 0112 3456 7890 189");
    f.Bic = QStringLiteral("AGRI FRPP XXX");
    f.ConditionsPaiement = QStringLiteral("30 jours date de facture, sans escompte");

    TkFeLigne l1;
    l1.Numero = QStringLiteral("1");
    l1.Note = QStringLiteral("Pose comprise");
    l1.Designation = QStringLiteral("Pose d'un escalier");
    l1.Description = QStringLiteral("Escalier quart tournant, chêne massif");
    l1.ReferenceVendeur = QStringLiteral("POSE-ESC");
    l1.Quantite = 2;
    l1.Unite = QStringLiteral("HUR");
    l1.PrixNet = 450;
    l1.MontantNet = M(900);
    l1.Categorie = QStringLiteral("S");
    l1.TauxTva = 20;
    l1.EstService = true;

    TkFeLigne l2;
    l2.Numero = QStringLiteral("2");
    l2.Designation = QStringLiteral("Plinthe chêne 2,40 m");
    l2.ReferenceVendeur = QStringLiteral("PL-240");
    l2.Quantite = 10;
    l2.Unite = QStringLiteral("C62");
    l2.PrixBrut = 12.5;
    l2.RemisePrix = 2.5;
    l2.PrixNet = 10;
    l2.RemisesCharges << RemiseCharge(false, 5, 100, 5, "Remise fidélité", "95");
    l2.MontantNet = M(95);
    l2.Categorie = QStringLiteral("S");
    l2.TauxTva = 20;

    TkFeLigne l3;
    l3.Numero = QStringLiteral("3");
    l3.Designation = QStringLiteral("Granulés de bois");
    l3.Quantite = 250;
    l3.Unite = QStringLiteral("KGM");
    l3.PrixBrut = 3.2;
    l3.PrixNet = 3.2;
    l3.QuantiteBase = 100;
    l3.MontantNet = M(8);
    l3.Categorie = QStringLiteral("S");
    l3.TauxTva = 5.5;

    TkFeLigne l4;
    l4.Numero = QStringLiteral("4");
    l4.Designation = QStringLiteral("Formation à la sécurité");
    l4.Quantite = 0.5;
    l4.Unite = QStringLiteral("DAY");
    l4.PrixNet = 100;
    l4.MontantNet = M(50);
    l4.Categorie = QStringLiteral("E");
    l4.TauxTva = 0;
    l4.EstService = true;
    f.Lignes << l1 << l2 << l3 << l4;

    f.RemisesCharges << RemiseCharge(false, 10, 0, 0, "Geste commercial", "95", "S", 20)
                     << RemiseCharge(true, 15, 0, 0, "Transport", "FC", "S", 20);

    TkFeTva s20{QStringLiteral("S"), 20, M(1000), M(200), QString(), QString()};
    TkFeTva s55{QStringLiteral("S"), 5.5, M(8), M(0.44), QString(), QString()};
    TkFeTva e{QStringLiteral("E"), 0, M(50), M(0), QStringLiteral("Exonération, article 261-4-4° du CGI"), QStringLiteral("VATEX-EU-132")};
    f.Tva << s20 << s55 << e;

    f.DejaPaye = M(100);
    f.Arrondi = M(-0.04);
    f.CalculerTotaux();
    return f;
}

// The complete invoice as a French seller issues it: notes on recovery
// costs (PMT), late payment (PMD) and discount (AAB), the buyer known by its
// SIRET and SIREN, both e-invoicing addresses under scheme 0225.
inline TkFacture FactureFrancaise() {
    TkFacture f = FactureComplete();
    f.Notes.clear();
    f.AjouterNote(QStringLiteral("Indemnité forfaitaire pour frais de recouvrement : 40 €."), QStringLiteral("PMT"));
    f.AjouterNote(QStringLiteral("Pénalités de retard : 3 fois le taux d'intérêt légal."), QStringLiteral("PMD"));
    f.AjouterNote(QStringLiteral("Pas d'escompte pour paiement anticipé."), QStringLiteral("AAB"));
    f.Acheteur.Identifiant = {QStringLiteral("54210765100016"), QStringLiteral("0009")};
    f.Acheteur.IdentifiantLegal = {QStringLiteral("542107651"), QStringLiteral("0002")};
    return f;
}

// The findings of VerifierFacture outside the French rules' group: the
// complete invoice is complete for EN 16931, not for the French rules (it
// lacks their notes).
inline QStringList ConstatsEn16931(const TkFacture& AFacture) {
    QStringList r;
    for (const QString& c : VerifierFacture(AFacture))
        if (!EstRegleFrancaise(c)) r << c;
    return r;
}

// Byte-exact comparison with a committed reference file. With
// LEDRA_REECRIRE_REFERENCES set, the reference is rewritten instead (then
// read the difference before committing it).
inline void ComparerReference(const QByteArray& AOctets, const QString& ANomRelatif) {
    const QString chemin = Fixture(ANomRelatif);
    if (qEnvironmentVariableIsSet("LEDRA_REECRIRE_REFERENCES")) {
        QDir().mkpath(QFileInfo(chemin).path());
        EcrireOctets(chemin, AOctets);
    }
    ASSERT_TRUE(QFile::exists(chemin)) << chemin.toStdString();
    EXPECT_EQ(AOctets.toStdString(), LireOctets(chemin).toStdString()) << ANomRelatif.toStdString();
}

// The whole first element named ABalise (start tag to end tag) after AApres.
inline QString Bloc(const QString& ATexte, const QString& ABalise, qsizetype AApres = 0) {
    const qsizetype debut = ATexte.indexOf(QLatin1Char('<') + ABalise + QLatin1Char('>'), AApres);
    const qsizetype debutAttributs = ATexte.indexOf(QLatin1Char('<') + ABalise + QLatin1Char(' '), AApres);
    qsizetype d = debut < 0 ? debutAttributs : (debutAttributs < 0 ? debut : std::min(debut, debutAttributs));
    if (d < 0) return QString();
    const QString fin = QStringLiteral("</") + ABalise + QLatin1Char('>');
    const qsizetype f = ATexte.indexOf(fin, d);
    return f < 0 ? QString() : ATexte.mid(d, f + fin.size() - d);
}

}  // namespace exemple
