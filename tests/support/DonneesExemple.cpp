/*
 * Builds sample invoices in memory and stores them with their clients in a database, taking them
 * through saving, validation and issuing. The small builders fill line and draft structures
 * without touching the database, and the seeding functions pass these on and keep the ids that
 * come back. Order matters: the company is completed first, then the clients and the series exist
 * before a draft refers to them.
 */
#include "DonneesExemple.h"

#include "EntrepriseExemple.h"
#include "Hote.Horloge.h"
#include "Kelto.Clients.h"
#include "Kelto.Emission.h"
#include "Kelto.Session.h"

namespace {
TkLigne Ligne(const QString& ADesignation, double AQuantite, const QString& AUnite, double APrix, double ATaux,
              const QString& ANature) {
    TkLigne l;
    l.Designation = ADesignation;
    l.Quantite = AQuantite;
    l.Unite = AUnite;
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = ANature;
    return l;
}
}  // namespace

TkLigne LigneService(const QString& ADesignation, double AQuantite, double APrix, const QString& AUnite) {
    return Ligne(ADesignation, AQuantite, AUnite, APrix, 20, QStringLiteral("SERVICE"));
}

// Starts from NouvelleFacture so that fields not set here keep its defaults. The ids are taken as
// given, so the client and the series must already be in the database where the draft will be
// saved.
TkFactureSaisie BrouillonDe(qint64 AIdClient, qint64 AIdSerie, TkDate ADate, const QString& AObjet, const QList<TkLigne>& ALignes) {
    TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
    f.DateFacture = ADate;
    f.IdClient = AIdClient;
    f.IdSerie = AIdSerie;
    f.Objet = AObjet;
    f.Lignes = ALignes;
    return f;
}

// Two VAT rates give two tax bases: 3 x 45 + 2 x 12.5 = 160 at 20 %, and 25 x 0.84 = 21 at 5.5 %,
// so 181 before tax.
QList<TkLigne> LignesExemple() {
    return {Ligne(QStringLiteral("Pose d'étagères"), 3, QStringLiteral("h"), 45, 20, QStringLiteral("SERVICE")),
            Ligne(QStringLiteral("Granulés"), 25, QStringLiteral("kg"), 0.84, 5.5, QStringLiteral("BIEN")),
            Ligne(QStringLiteral("Vis inox"), 2, QStringLiteral("boîte"), 12.5, 20, QStringLiteral("BIEN"))};
}

void SemerClients(TkBase& ABase, TkDonneesExemple& ADonnees) {
    TkClient entreprise = ClientExemple();
    // The id must be stored before the next call, which attaches the electronic address to it.
    ADonnees.ClientEntreprise = EnregistrerClient(ABase, entreprise);
    AjouterAdresseFe(ABase, ADonnees.ClientEntreprise, QStringLiteral("SIREN"), SirenClientExemple, QString(), true,
                     QStringLiteral("SAISIE"));

    TkClient particulier;
    particulier.Genre = QStringLiteral("PARTICULIER");
    particulier.Nom = QStringLiteral("Claire Martin");
    particulier.Adresse1 = QStringLiteral("12 rue Mercière");
    particulier.CodePostal = QStringLiteral("69002");
    particulier.Ville = QStringLiteral("Lyon");
    ADonnees.ClientParticulier = EnregistrerClient(ABase, particulier);

    TkClient etranger;
    etranger.Genre = QStringLiteral("ETRANGER");
    etranger.Nom = QStringLiteral("Holzbau Keller GmbH");
    etranger.Pays = QStringLiteral("DE");
    etranger.TvaIntra = QStringLiteral("DE123456789");
    etranger.Adresse1 = QStringLiteral("Hauptstraße 5");
    etranger.CodePostal = QStringLiteral("79098");
    etranger.Ville = QStringLiteral("Freiburg");
    ADonnees.ClientEtranger = EnregistrerClient(ABase, etranger);
}

TkFactureSaisie BrouillonExemple(qint64 AIdClient, qint64 AIdSerie, TkDate ADate) {
    return BrouillonDe(AIdClient, AIdSerie, ADate, QStringLiteral("Travaux de l'atelier"), LignesExemple());
}

TkDonneesExemple SemerDonnees(TkBase& ABase) {
    TkDonneesExemple d;
    CompleterEntrepriseExemple(ABase);
    SemerClients(ABase, d);
    // Read once, so that the series year and the invoice dates agree even when the seeding runs
    // across midnight on 31 December.
    const TkDate jour = Aujourdhui();
    d.IdSerie = SerieDeLAnnee(ABase, jour.VersQDate().year());

    TkFactureSaisie emise = BrouillonExemple(d.ClientEntreprise, d.IdSerie, jour);
    d.FluxEmis = Emettre(ABase, emise, QStringLiteral("CII"));
    // The id is read from the draft after the call, because Emettre fills it in on the way.
    d.Emise = emise.Id;
    NoterStatut(ABase, d.FluxEmis, 200, QString(), TkMontant(), false);
    // Noted after 200, so that 205 is the status the invoice list shows.
    NoterStatut(ABase, d.FluxEmis, 205, QString(), TkMontant(), false);

    TkFactureSaisie refusee = BrouillonExemple(d.ClientEntreprise, d.IdSerie, jour);
    // A different subject tells this invoice from the issued one, which has the same client, date
    // and lines.
    refusee.Objet = QStringLiteral("Étagères du magasin");
    d.FluxRefuse = Emettre(ABase, refusee, QStringLiteral("UBL"));
    d.Refusee = refusee.Id;
    NoterStatut(ABase, d.FluxRefuse, 210, QStringLiteral("Adresse de facturation inconnue"), TkMontant(), false);

    TkFactureSaisie validee = BrouillonExemple(d.ClientParticulier, d.IdSerie, jour);
    validee.Objet = QStringLiteral("Meuble sur mesure");
    // Stops at validation: without a call to Emettre the invoice has no flow, and its IdFlux stays
    // 0 in the list.
    ValiderFacture(ABase, validee);
    d.Validee = validee.Id;

    TkFactureSaisie brouillon = BrouillonExemple(d.ClientEntreprise, d.IdSerie, jour);
    brouillon.Objet = QStringLiteral("Devis accepté, à facturer");
    d.Brouillon = EnregistrerFacture(ABase, brouillon);
    return d;
}

TkDonneesExemple SemerEntrepriseExemple() { return SemerDonnees(CreerEntreprise()); }
