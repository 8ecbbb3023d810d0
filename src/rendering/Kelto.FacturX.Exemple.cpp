// The made-up invoice of the presentation previews and its sample Factur-X
// file, with the company's identity and logo.
#include "Kelto.FacturX.h"

#include <algorithm>

#include "Hote.Horloge.h"
#include "Hote.Monnaie.h"
#include "Kelto.Base.h"
#include "Kelto.Entreprise.h"
#include "Orv.FE.CII.h"

namespace {

// The made-up places of the sample invoice.
const QString VilleExemple = QStringLiteral("Saint-Aubin-des-Landiers");
// Shared by the seller and the buyer of the sample, through AdresseExemple.
const QString CodePostalExemple = QStringLiteral("35890");

// Kept as UTF-8 bytes and decoded when used. FactureExemple cycles through them with "% 6", so
// that number must follow any change in the count of entries.
const char* const DesignationsExemple[] = {
    "Dépose et évacuation de l'existant",
    "Fourniture et pose de plaques de plâtre BA13 sur ossature métallique",
    "Main-d'œuvre : préparation des supports, ponçage, une sous-couche et deux couches de peinture acrylique mate sur murs et plafonds",
    "Fourniture de peinture velours, teinte au choix du client",
    "Déplacement",
    "Nettoyage du chantier",
};

TkFeAdresse AdresseExemple(const QString& ALigne1) {
    TkFeAdresse a;
    a.Ligne1 = ALigne1;
    a.CodePostal = CodePostalExemple;
    a.Ville = VilleExemple;
    a.Pays = QStringLiteral("FR");
    return a;
}

}  // namespace

// Builds the whole invoice in memory without touching the base; ProduireExemplePdf then puts the
// real company over the made-up seller. The lines come first, then the VAT entry summed from them,
// then the totals.
TkFacture FactureExemple(const QString& ANom, const QString& ASiren, int ANbLignes) {
    TkFacture f;
    f.Vider();
    f.Profil = QStringLiteral("urn:cen.eu:en16931:2017");
    f.Numero = QStringLiteral("EXEMPLE");
    f.TypeCode = QStringLiteral("380");
    f.Devise = QStringLiteral("EUR");
    f.DateEmission = Aujourdhui();
    // Agrees with the "Paiement à 30 jours" printed in the payment terms below; change both
    // together.
    f.DateEcheance = f.DateEmission + 30;

    TkFePartie& v = f.Vendeur;
    v.Nom = ANom.trimmed().isEmpty() ? QStringLiteral("Votre entreprise") : ANom.trimmed();
    // The billing frame and both e-invoicing addresses make the sample a
    // complete French e-invoice, which a platform's checker accepts as it is.
    f.CadreFacturation = QStringLiteral("M1");
    // Only the length is tested, so the caller must pass bare digits, as ProduireExemplePdf does
    // through ChiffresDe. With another length both identifiers stay unset.
    if (ASiren.size() == 9) {
        v.IdentifiantLegal = {ASiren, QStringLiteral("0002")};
        v.AdresseElectronique = {ASiren, QStringLiteral("0225")};
    }
    v.InfosJuridiques = QStringLiteral("SAS au capital de 10 000 € - RCS ") + VilleExemple;
    v.Adresse = AdresseExemple(QStringLiteral("12 rue de l'Exemple"));
    f.Acheteur.Nom = QStringLiteral("Client de l'exemple");
    f.Acheteur.Adresse = AdresseExemple(QStringLiteral("3 place de la Démonstration"));
    f.Acheteur.AdresseElectronique = {QStringLiteral("client@exemple.invalid"), QStringLiteral("EM")};

    TkFeTva tva;
    tva.Categorie = QStringLiteral("S");
    tva.Taux = 20;
    // Zero or a negative count still gives an invoice with one line.
    const int n = std::max(ANbLignes, 1);
    for (int i = 1; i <= n; ++i) {
        TkFeLigne l;
        l.Numero = QString::number(i);
        l.Designation = QString::fromUtf8(DesignationsExemple[(i - 1) % 6]);
        // Quantities run 2, 3, 4, 1 and start again.
        l.Quantite = i % 4 + 1;
        l.Unite = QStringLiteral("C62");
        l.PrixBrut = (7 * i) % 11 * 7 + 38.5;
        l.PrixNet = l.PrixBrut;
        l.MontantNet = ArrondirAuCentime(l.Quantite * l.PrixNet);
        l.Categorie = QStringLiteral("S");
        l.TauxTva = 20;
        tva.Base += l.MontantNet;
        f.Lignes.append(l);
    }
    // One VAT entry suffices as every line has the same rate. The tax is computed on the sum of
    // the rounded lines: two lines give 175.00 + 178.50 = 353.50, hence 70.70. The factor 0.2 must
    // match the rate of 20 set above.
    tva.Montant = ArrondirAuCentime(tva.Base.VersDouble() * 0.2);
    f.Tva.append(tva);

    f.MoyenPaiement = QStringLiteral("30");
    f.Iban = QStringLiteral("FR7630006000011234567890189");
    f.ConditionsPaiement = QStringLiteral("Paiement à 30 jours, par virement.");
    f.AjouterNote(QStringLiteral("En cas de retard de paiement, une indemnité forfaitaire de 40 euros est due pour frais de recouvrement."),
                  QStringLiteral("PMT"));
    f.AjouterNote(QStringLiteral("Pas d'escompte pour paiement anticipé."), QStringLiteral("AAB"));
    f.AjouterNote(QStringLiteral("Pénalités de retard : trois fois le taux d'intérêt légal."), QStringLiteral("PMD"));
    // Comes last, once the lines and the VAT entry are in place.
    f.CalculerTotaux();
    return f;
}

// Whatever the company has not filled in keeps its sample value for the address, the IBAN and the
// electronic address, so the preview stays complete even with a new base.
QByteArray ProduireExemplePdf(TkBase& ABase, const TkPresentation& APresentation, int ANbLignes) {
    const TkEntreprise e = LireEntreprise(ABase);
    TkFacture f = FactureExemple(e.RaisonSociale, ChiffresDe(e.Siren), ANbLignes);
    TkFePartie& v = f.Vendeur;
    v.NomCommercial = e.NomCommercial;
    v.NumeroTva = EpurerCode(e.TvaIntra);
    v.InfosJuridiques = e.InfosJuridiques();
    if (!e.AdresseFe.trimmed().isEmpty())
        v.AdresseElectronique = {e.AdresseFe.trimmed(), e.SchemaFe.trimmed().isEmpty() ? QStringLiteral("0225") : e.SchemaFe.trimmed()};
    // A street or a town is enough to replace the address as a whole, so that real and made-up
    // parts never mix.
    if (!e.Adresse1.trimmed().isEmpty() || !e.Ville.trimmed().isEmpty()) {
        v.Adresse = TkFeAdresse();
        v.Adresse.Ligne1 = e.Adresse1;
        v.Adresse.Ligne2 = e.Adresse2;
        v.Adresse.CodePostal = e.CodePostal;
        v.Adresse.Ville = e.Ville;
        v.Adresse.Pays = e.Pays.trimmed().isEmpty() ? QStringLiteral("FR") : e.Pays;
    }
    v.Contact.Telephone = e.Telephone;
    v.Contact.Courriel = e.Courriel;
    if (IbanValide(e.Iban)) f.Iban = EpurerCode(e.Iban);

    TkHabillageFacture h;
    h.Objet = QStringLiteral("Exemple, sans valeur : rénovation du séjour");
    h.Createur = CreateurFacturX();
    h.Logo = LireLogo(ABase);
    h.Presentation = APresentation;
    // The XML is written from the same invoice as the pages, after the last change to it, so the
    // two agree.
    return ProduirePdfFacture(f, EcrireCii(f), h);
}
