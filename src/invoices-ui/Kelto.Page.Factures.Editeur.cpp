// The invoices page's editor opened: on a new invoice of a type, on an
// invoice of the register, and on the invoice as it stands, every card
// filled.
#include "Hote.Exception.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Import.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

void TkPageFactures::NouvelleSaisie(const QString& ATypeCode) {
    TkBase* base = BaseOuverte();
    if (!base) return;
    TkFactureSaisie f = NouvelleFacture(ATypeCode);
    try {
        f.IdSerie = SerieDeLAnnee(*base, f.DateFacture.VersQDate().year());
        if (LireEntreprise(*base).EnFranchise()) f.CategorieVente = QStringLiteral("FRANCHISE");
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    TkLigne l;
    l.Quantite = 1;
    l.TauxTva = 20;
    l.Nature = QStringLiteral("SERVICE");
    f.Lignes = {l};
    FFacture = f;
    FFlux.clear();
    FSerieChoisie = false;
    FMessage.clear();
    FMessageErreur = false;
    OuvrirEditeur();
    FModifie = false;
    if (FClient->isVisible() && FClient->isEnabled()) FClient->setFocus();
}

void TkPageFactures::OuvrirFacture(qint64 AId) {
    TkBase* base = BaseOuverte();
    if (!base) return;
    // An amount that does not read opens the invoice all the same, saying so:
    // a draft can then be corrected or deleted.
    QString illisible;
    try {
        FFacture = LireFacture(*base, AId, &illisible);
        FFlux = ListerFlux(*base, AId);
        FSerieChoisie = true;
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    FMessage.clear();
    FMessageErreur = false;
    OuvrirEditeur();
    if (!illisible.isEmpty()) Signaler(illisible, true);
}

// The notice of a draft read from a document: what its reading left in doubt,
// its lines' disagreement with the totals its document states until the user
// accepts the lines' totals or mends the lines, then the remarks of the
// reading. Hidden when it has nothing to say; left alone once the control or
// another verdict took its place.
void TkPageFactures::MontrerAvisLecture() {
    if (!FAvisLecture || FMode != TkModeFactures::mfSaisie) return;
    QStringList lignes = FDoutesAvisLecture;
    if (FCalculImpossible.isEmpty() && FFacture.EcartOuvert()) lignes << FFacture.PhraseEcart();
    lignes << FRemarquesAvisLecture;
    if (lignes.isEmpty()) {
        FAvis->hide();
        return;
    }
    if (FAvis->isHidden() || FAvis->Lignes() != lignes) {
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("Lue dans le document : à vérifier")), lignes);
        FAvis->SetCarte(QStringLiteral("fourniture-pose"));
        FAvis->show();
    }
}

void TkPageFactures::OuvrirEditeur() {
    RelireReglages();
    FMode = TkModeFactures::mfSaisie;
    FAvis->hide();
    FControleMontre = false;
    FVerdictAncien = false;
    // What the reading left in doubt comes first, at creation and each time the draft is reopened until it is
    // settled; reopened, the draft says again the notice of its reading.
    QStringList doutes;
    if (!FFacture.EstValidee()) {
        if (DateNonLue(FFacture))
            doutes << PhraseDeLaDateADonner(FFacture);
        if (const QString phrase = PhraseDesDoutes(FFacture); !phrase.isEmpty()) doutes << phrase;
    }
    // The remarks of the reading stay until the user settles them, also on a draft that has no value in doubt.
    const bool remarquesOuvertes = !FFacture.EstValidee() && !FFacture.Doutes.Acceptes && !FFacture.Doutes.Remarques.isEmpty();
    FDoutesAvisLecture = doutes;
    FRemarquesAvisLecture = !FRemarquesDocument.isEmpty() ? FRemarquesDocument
                            : remarquesOuvertes           ? FFacture.Doutes.Remarques
                                                          : QStringList();
    // The disagreement with the document's totals is the draft's own: said while it lasts, once.
    if (const QString ecart = FFacture.PhraseEcart(); !ecart.isEmpty()) FRemarquesAvisLecture.removeAll(ecart);
    FRemarquesDocument.clear();
    FAvisLecture = true;
    MontrerAvisLecture();
    FNomDocument.clear();
    TkBase* base = BaseOuverte();
    if (base && FFacture.IdDocument > 0) {
        try {
            FNomDocument = base->Valeur(QStringLiteral("SELECT NOM_ORIGINAL FROM DOCUMENTS WHERE ID = ?"), {FFacture.IdDocument}).Texte();
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    FReferencesLues = FFacture.Origine == QLatin1String("DOCUMENT") && !FFacture.EstValidee() ? FFacture.References
                                                                                                : QList<TkReference>();
    FClient->SetCode(QString());
    RemplirClients();
    RemplirSeries();
    FRemplissage = true;
    RemplirChamps();
    RemplirLignes();
    RemplirReferences();
    FRemplissage = false;
    FModifie = false;
    AppliquerCategorie();
    RecalculerTotaux();
    AfficherSource();
    RemplirEditeur();
    AfficherFichiers();
    MettreAJourActions();
    FDefil->SetPosition(0);
    Disposer();
    update();
}
