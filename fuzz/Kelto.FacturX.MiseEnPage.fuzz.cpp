// A small invoice laid out with any presentation a document gives: whatever
// the sizes, positions and decorations, the layout ends without fault.
#include <cstddef>
#include <cstdint>

#include "Kelto.FacturX.h"
#include "Kelto.Presentation.h"

namespace {

TkFacture PetiteFacture() {
    TkFacture f;
    f.Vider();
    f.Numero = QStringLiteral("FA-1");
    f.DateEmission = TkDate::Encoder(2025, 3, 1);
    f.DateEcheance = TkDate::Encoder(2025, 4, 1);
    f.AjouterFactureAnterieure(QStringLiteral("FA-0"), TkDate::Encoder(2025, 1, 2));
    f.Vendeur.Nom = QStringLiteral("Atelier");
    f.Vendeur.IdentifiantLegal.Valeur = QStringLiteral("732829320");
    f.Vendeur.Adresse.Ligne1 = QStringLiteral("1 rue Haute");
    f.Acheteur.Nom = QStringLiteral("Client");
    f.Iban = QStringLiteral("FR7630006000011234567890189");
    f.ConditionsPaiement = QStringLiteral("À 30 jours.");
    for (int i = 0; i < 3; ++i) {
        TkFeLigne l;
        l.Designation = QStringLiteral("Article numéro %1 dont la désignation est un peu longue").arg(i);
        l.Quantite = 1 + i;
        l.PrixNet = 10.5;
        l.MontantNet = TkMontant::DeEntier(10 * (1 + i));
        l.Categorie = i == 2 ? QStringLiteral("E") : QStringLiteral("S");
        l.TauxTva = i == 2 ? 0 : 20;
        f.Lignes.append(l);
    }
    TkFeTva t;
    t.Categorie = QStringLiteral("E");
    t.MotifExoneration = QStringLiteral("Exonération");
    f.Tva.append(t);
    f.AjouterNote(QStringLiteral("Une note\nsur deux lignes"), QStringLiteral("AAI"));
    f.CalculerTotaux();
    return f;
}

const TkFacture* Facture = nullptr;

}  // namespace

// The invoice is made, and laid out once with the default presentation, before
// the inputs: the first layout indexes the machine's fonts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Facture = new TkFacture(PetiteFacture());
    MettreEnPageFacture(*Facture, TkHabillageFacture());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    TkHabillageFacture h;
    try {
        h.Presentation = LirePresentation(texte, QString());
    } catch (const EkPresentation&) {
        return 0;
    }
    const TkFacture& facture = *Facture;
    h.Objet = QStringLiteral("Objet");
    MettreEnPageFacture(facture, h);
    return 0;
}
