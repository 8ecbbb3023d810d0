// The invoices page's toolbars, the editor's and the register's: which
// buttons show and are enabled for the invoice in the editor, their texts at
// five levels of compaction, and the level that fits the page's width.
#include <QFontMetrics>
#include <algorithm>

#include "Hote.Exception.h"
#include "Kelto.EReporting.h"
#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

int TkPageFactures::TextesBoutons(int ANiveau, int ANus) {
    const QString n = FReglages.NomPlateforme();
    // A button folds in steps: its words shortened from the level given, the
    // full words then its hint; then, at level 3, its words without their
    // glyph; only when even these do not fit, at level 4, the first ANus
    // buttons shown of this list keep their glyph alone, their words as the
    // hint, one after the other so that none goes bare while room remains.
    // The issue button keeps its word.
    QList<TkBouton*> nus;
    for (TkBouton* b : {FSupprimer, FControlerPdp, FControler, FEnregistrer, FRetour, FReleverSaisie, FExporter, FReemettre,
                        FNouvelAcompte, FNouvelAvoir, FReleverRegistre, FLireDocument, FNouvelle})
        if (nus.size() < ANus && !b->isHidden()) nus << b;
    const auto poser = [ANiveau, &nus](TkBouton* B, int ADes, const QString& ATexte, const QString& ACourt, const QString& AIndice) {
        const int niveau = ANiveau >= 4 && nus.contains(B) ? 4 : std::min(ANiveau, 3);
        B->SetSansGlyphe(niveau == 3);
        if (niveau >= 4) {
            B->SetTexte(QString());
            B->setToolTip(ATexte);
        } else if (niveau >= ADes && ACourt != ATexte) {
            B->SetTexte(ACourt);
            B->setToolTip(AIndice.isEmpty() ? ATexte : AIndice);
        } else {
            B->SetTexte(ATexte);
            B->setToolTip(AIndice);
        }
    };
    const QString registre = Traduire(QStringLiteral("Registre"));
    const QString controler = Traduire(QStringLiteral("Contrôler"));
    const QString relever = Traduire(QStringLiteral("Relever les statuts"));
    const QString indiceReleve = Traduire(QStringLiteral("Ce que la plateforme dit de vos factures depuis la dernière relève"));
    poser(FRetour, 1, registre, registre, QString());
    poser(FEnregistrer, 1, Traduire(QStringLiteral("Enregistrer le brouillon")), Traduire(QStringLiteral("Enregistrer")), QString());
    poser(FSupprimer, 1, Traduire(QStringLiteral("Supprimer le brouillon")), Traduire(QStringLiteral("Supprimer")), QString());
    poser(FControler, 1, controler, controler,
          Traduire(QStringLiteral("Ce qui empêche la facture de partir, et ce qui est à regarder")));
    poser(FControlerPdp, 2, FormatTraduit(QStringLiteral("Contrôler chez %s"), {n}), FormatTraduit(QStringLiteral("Chez %s"), {n}),
          FormatTraduit(QStringLiteral("%s contrôle le fichier de la facture, sans l'envoyer"), {n}));
    poser(FReleverSaisie, 2, relever, Traduire(QStringLiteral("Relever")), indiceReleve);
    if (FExporter->Principal()) {
        const QString exporter = Traduire(QStringLiteral("Enregistrer le fichier…"));
        FExporter->SetSansGlyphe(false);
        FExporter->SetTexte(exporter);
        FExporter->setToolTip(
            Traduire(QStringLiteral("Le fichier de la facture, à déposer vous-même sur le portail de votre plateforme")));
    } else {
        poser(FExporter, 2, Traduire(QStringLiteral("Enregistrer le fichier…")), Traduire(QStringLiteral("Fichier…")),
              Traduire(QStringLiteral("Le fichier de la facture, à déposer vous-même sur le portail de votre plateforme")));
    }
    // The register's row: its secondary buttons fold first, the reading and
    // the new invoice last.
    poser(FNouvelAvoir, 1, Traduire(QStringLiteral("Nouvel avoir")), Traduire(QStringLiteral("Avoir")), QString());
    poser(FNouvelAcompte, 1, Traduire(QStringLiteral("Nouvelle facture d'acompte")), Traduire(QStringLiteral("Acompte")), QString());
    poser(FReleverRegistre, 1, FReleveEnCours ? Traduire(QStringLiteral("Relève en cours…")) : relever,
          FReleveEnCours ? Traduire(QStringLiteral("Relève…")) : Traduire(QStringLiteral("Relever")), indiceReleve);
    poser(FLireDocument, 2, Traduire(QStringLiteral("Lire un document…")), Traduire(QStringLiteral("Document…")),
          Traduire(QStringLiteral("Une facture faite sous Excel, un export CSV, ou une facture électronique (Factur-X, CII, "
                                  "UBL) : Orv Ledra la lit, vous vérifiez, elle devient un brouillon.")));
    poser(FNouvelle, 2, Traduire(QStringLiteral("Nouvelle facture")), Traduire(QStringLiteral("Facture")), QString());

    // The primary button folds with the others, to its short word.
    const QString emettre = Traduire(QStringLiteral("Émettre…"));
    poser(FEmettre, 2, FReglages.EstApi() ? Traduire(QStringLiteral("Émettre et envoyer…")) : emettre, emettre, QString());
    TkFluxEmis dernier;
    const bool aFlux = DernierFlux(dernier);
    if (aFlux && FEnvoiEnCours && dernier.Id == FFluxEnEnvoi) {
        FEnvoyer->SetTexte(Traduire(QStringLiteral("Envoi en cours…")));
    } else if (aFlux && EnvoiAttendu(dernier.Id)) {
        FEnvoyer->SetTexte(Traduire(QStringLiteral("Envoi en attente…")));
    } else if (FEnvoiIncertain) {
        // Not a plain send: the platform may hold the file already.
        FEnvoyer->SetTexte(FormatTraduit(QStringLiteral("Vérifier l'envoi à %s"), {n}));
        FEnvoyer->setToolTip(FormatTraduit(QStringLiteral("Demande d'abord à %s si elle détient la facture ; son fichier ne part "
                                                          "que si elle ne l'a pas."),
                                           {n}));
    } else {
        FEnvoyer->SetTexte(FormatTraduit(QStringLiteral("Envoyer à %s"), {n}));
        FEnvoyer->setToolTip(QString());
    }
    if (FReleveEnCours && !nus.contains(FReleverSaisie))
        FReleverSaisie->SetTexte(ANiveau < 2 ? Traduire(QStringLiteral("Relève en cours…")) : Traduire(QStringLiteral("Relève…")));
    return static_cast<int>(nus.size());
}

int TkPageFactures::LargeurBoutons() const {
    int r = 0;
    // The register's buttons and the editor's are never visible together.
    for (TkBouton* b : {FRetour, FEnregistrer, FSupprimer, FEmettre, FValider, FControler, FControlerPdp, FExporter,
                        FReemettre, FEnvoyer, FEncaisser, FReleverSaisie, FLireDocument, FNouvelle, FNouvelAvoir,
                        FNouvelAcompte, FReleverRegistre})
        if (!b->isHidden()) r += b->LargeurIdeale() + Px(10);
    return r;
}

void TkPageFactures::CompacterBoutons(int W) {
    // In the register the next number keeps its room beside the buttons, on
    // two lines when it is alone there; the editor's two groups of buttons
    // keep the gap that follows each of them.
    int texte = 0;
    const bool registre = FMode != TkModeFactures::mfSaisie;
    if (registre && BaseOuverte() && !FProchain.isEmpty()) {
        QString libelle, numero;
        const bool releve = FReglages.EstApi() && !FDerniereReleve.isEmpty();
        TexteProchain(libelle, numero);
        const QFontMetrics m(PoliceEnPixels(PoliceTexte, (releve ? 12 : 12.5f) * Echelle(), 0));
        texte = releve || numero.isEmpty() ? m.horizontalAdvance(libelle + numero)
                                          : std::max(m.horizontalAdvance(libelle.trimmed()), m.horizontalAdvance(numero));
    }
    const int place = W - 2 * Px(24) - (registre ? std::max(Px(16), Px(12) + texte) : 0);
    for (int niveau = 0; niveau <= 3; ++niveau) {
        TextesBoutons(niveau);
        if (LargeurBoutons() <= place) return;
    }
    for (int nus = 1; TextesBoutons(4, nus) == nus; ++nus)
        if (LargeurBoutons() <= place) return;
}

// Which toolbar buttons the invoice in the editor offers, by its state, its
// route, its last issued file and what the platform can do.
void TkPageFactures::MettreAJourActions() {
    const bool V = FFacture.EstValidee();
    const QString C = CircuitChoisi();
    const bool E = C == QLatin1String("EREPORTING_PARTICULIER") || C == QLatin1String("EREPORTING_INTERNATIONAL");
    TkFluxEmis L;
    const bool F = DernierFlux(L);
    const bool R = F && !L.IdPlateforme.isEmpty();
    const bool P = F && L.Plateforme != Manuel;
    const bool J = F && L.Statut == 213;

    FResteVente = TkMontant();
    const QString stocke = FFacture.Circuit;
    if (V && !FFacture.EstAvoir() &&
        (stocke == QLatin1String("EREPORTING_PARTICULIER") || stocke == QLatin1String("EREPORTING_INTERNATIONAL"))) {
        if (TkBase* base = BaseOuverte()) {
            try {
                FResteVente = ResteAEncaisserFacture(*base, FFacture.Id);
            } catch (const Exception&) {
                FResteVente = TkMontant();
            }
        }
    }

    FEnregistrer->setHidden(V);
    FSupprimer->setHidden(V);
    FSupprimer->setEnabled(FFacture.Id != 0);
    FControler->setHidden(V || E);
    FControlerPdp->setHidden(FControler->isHidden() || !FReglages.SaitControler());
    FControlerPdp->setEnabled(!FControleEnCours);
    FEmettre->setHidden(FControler->isHidden());
    FValider->setHidden(V || !E);
    FEnvoyer->setHidden(!(V && P && !R && FReglages.EstApi()) || FEnvoiRefuse);
    FEnvoyer->setEnabled(!(F && ((FEnvoiEnCours && L.Id == FFluxEnEnvoi) || EnvoiAttendu(L.Id))));
    // A payment left without an answer keeps the button, whatever is left
    // to collect: its question is the way to settle it.
    bool incertain = false;
    if (V && R && !FFacture.EstAvoir())
        if (TkBase* base = BaseOuverte()) {
            try {
                incertain = !EncaissementIncertain(*base, L.Id).isEmpty();
            } catch (const Exception&) {
                incertain = false;
            }
        }
    FEncaisser->setHidden(!(V && R && !FFacture.EstAvoir() && ((FReglages.SaitEncaisser() && FReste > TkMontant()) || incertain)));
    FEncaisser->setEnabled(!FEncaissementEnCours);
    FNoterEncaissement->setHidden(!(FResteVente > TkMontant()));
    FReleverSaisie->setHidden(!(V && R && FReglages.EstApi()));
    FReleverSaisie->setEnabled(!FReleveEnCours);
    FExporter->setHidden(!(V && F));
    FReemettre->setHidden(!(V && J));
    for (TkBouton* b : {FEnregistrer, FControler, FEmettre, FValider, FNoterEncaissement, FExporter, FReemettre})
        b->setEnabled(true);
    FExporter->SetPrincipal(FEnvoyer->isHidden() && FEncaisser->isHidden() && FNoterEncaissement->isHidden());
}
