// The invoices page's layout: the notice shown without a company base, the
// register under its toolbar, the editor's toolbar above its scrolled cards
// (the invoice, its lines and totals, the source document, e-reporting, the
// issued file); and the page's message line, which lays the register out
// again.
#include <QFontMetrics>
#include <algorithm>

#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- layout

void TkPageFactures::Disposer() {
    // The constructor sets FConstruite last: a layout asked for earlier would use controls that
    // are not created yet.
    if (!FConstruite) return;
    const int W = width(), Ht = height(), T = HautContenu();
    const int M = Px(24), H = Px(34);
    const bool B = BaseOuverte() != nullptr;
    const bool S = B && FMode == TkModeFactures::mfSaisie;

    FSansBase->setVisible(!B);
    FDecrire->setVisible(!B && RefusBase().isEmpty());
    const bool registre = B && !S;
    for (QWidget* c : {static_cast<QWidget*>(FNouvelle), static_cast<QWidget*>(FLireDocument),
                       static_cast<QWidget*>(FNouvelAvoir), static_cast<QWidget*>(FNouvelAcompte),
                       static_cast<QWidget*>(FRegistre)})
        c->setVisible(registre);
    // For the register, FAlerte and FAccepterBase keep the visibility they had before this call;
    // only the other views force them hidden.
    if (!registre) {
        FAlerte->hide();
        FAccepterBase->hide();
        FAvisRegistre->hide();
    }
    FRetour->setVisible(S);
    FDefil->setVisible(S);
    // The editor's buttons are only hidden here. In the editor their visibility is already
    // decided, and PlacerBouton skips the hidden ones.
    if (!S)
        for (TkBouton* b : {FEnregistrer, FSupprimer, FControler, FControlerPdp, FEmettre, FValider, FExporter, FReemettre,
                            FEnvoyer, FEncaisser, FNoterEncaissement, FReleverSaisie})
            b->hide();
    FReleverRegistre->setVisible(registre && FReglages.EstApi());
    FReleverRegistre->setEnabled(!FReleveEnCours);

    // The lambda holds X by reference, so each placed button moves it; X must be set again before
    // filling from the other side.
    int X = 0;
    const auto placer = [&](TkBouton* ABouton, bool ADroite) { PlacerBouton(ABouton, X, T, ADroite); };

    if (!B) {
        const QString refus = RefusBase();
        if (!refus.isEmpty())
            FSansBase->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("La base de l'entreprise ne s'ouvre pas")), {refus});
        else
            FSansBase->Definir(TkGenreAvis::avInfo, Traduire(QStringLiteral("Décrivez d'abord votre entreprise")),
                               {Traduire(QStringLiteral("Les factures se rangent dans la base de l'entreprise : elle se crée "
                                                        "en décrivant l'entreprise."))});
        // The height depends on both the text and the width, so Definir comes before HauteurPour.
        const int w = std::min(W - 2 * M, Px(760));
        const int h = FSansBase->HauteurPour(w);
        FSansBase->setGeometry(M, T, w, h);
        FDecrire->setGeometry(M, T + h + Px(14), FDecrire->LargeurIdeale(), H);
    } else if (!S) {
        CompacterBoutons(W);
        X = M;
        for (TkBouton* b : {FLireDocument, FNouvelle, FNouvelAvoir, FNouvelAcompte}) placer(b, false);
        X = W - M;
        placer(FReleverRegistre, true);
        int Y = T + H + Px(14);
        const int w = W - 2 * M;
        // Only errors take a notice above the list; other messages are painted beside the toolbar
        // and need no room here.
        const bool erreur = FMessageErreur && !FMessage.isEmpty();
        FAvisRegistre->setVisible(erreur);
        if (erreur) {
            FAvisRegistre->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("Ce qui n'a pas pu se faire")), {FMessage});
            const int h = FAvisRegistre->HauteurPour(w);
            FAvisRegistre->setGeometry(M, Y, w, h);
            Y += h + Px(12);
        }
        if (!FAlerte->isHidden()) {
            const int h = FAlerte->HauteurPour(w);
            FAlerte->setGeometry(M, Y, w, h);
            Y += h + Px(12);
        }
        if (!FAccepterBase->isHidden()) {
            FAccepterBase->setGeometry(M, Y, FAccepterBase->LargeurIdeale(), H);
            Y += H + Px(12);
        }
        // The list takes what is left under the notices, but never less than 80 scaled units, even
        // if it then runs past the bottom of a short window.
        FRegistre->setGeometry(M, Y, w, std::max(Px(80), Ht - Y - M));
    } else {
        DisposerEditeur(W, Ht, T);
    }
}

// Places one button and moves AX past it, with a gap of 10. At scale 1, a button 120 wide placed
// from the left at 24 leaves AX at 154; from the right at 1000, it sits at 880 and leaves AX at
// 870.
void TkPageFactures::PlacerBouton(TkBouton* ABouton, int& AX, int AY, bool ADroite) {
    // isHidden() tells only whether the button itself was hidden, so the layout also works while
    // the page is not on screen; isVisible() would then be false for every button.
    if (ABouton->isHidden()) return;
    const int l = ABouton->LargeurIdeale();
    if (ADroite) {
        AX -= l;
        ABouton->setGeometry(AX, AY, l, Px(34));
        AX -= Px(10);
    } else {
        ABouton->setGeometry(AX, AY, l, Px(34));
        AX += l + Px(10);
    }
}

// Lays out the toolbar, then stacks the cards from top to bottom, with mp.Y as the running height.
// It reads the visibility of many controls as already set, and leaves FNbTotaux and FRectTotaux
// for the totals' painting.
void TkPageFactures::DisposerEditeur(int W, int Ht, int T) {
    const int M = Px(24), H = Px(34);
    CompacterBoutons(W);

    int X = M;
    const auto placer = [&](TkBouton* ABouton, bool ADroite) { PlacerBouton(ABouton, X, T, ADroite); };
    for (TkBouton* b : {FRetour, FEnregistrer, FSupprimer}) placer(b, false);
    X = W - M;
    // Buttons on the right are placed from the edge inwards, so the first one placed is the
    // rightmost. As a principal button, the export joins the main actions; otherwise it goes
    // further left, after the controls. Either way it is placed once.
    const bool exporterPrincipal = FExporter->Principal();
    for (TkBouton* b : {FEmettre, FValider, FEnvoyer, FEncaisser, FNoterEncaissement}) placer(b, true);
    if (exporterPrincipal) placer(FExporter, true);
    for (TkBouton* b : {FControlerPdp, FControler, FReleverSaisie}) placer(b, true);
    if (!exporterPrincipal) placer(FExporter, true);
    placer(FReemettre, true);

    // The gap of 30 under the toolbar holds the editor's message line, which DessinerContenu
    // paints there.
    FDefil->setGeometry(M, T + H + Px(30), std::max(Px(200), W - M - Px(4)), std::max(Px(80), Ht - T - H - Px(30)));
    const int L = std::min(FDefil->LargeurUtile(), Px(1100));
    TkMiseEnPage mp;
    mp.Commencer(FDefil->Surface(), 0, L, 0, Echelle());
    mp.Bloc(FEnTete, Px(30));
    if (!FAvis->isHidden()) mp.Bloc(FAvis, FAvis->HauteurPour(L));

    mp.Carte(NomDuDocument(FFacture.TypeCode));
    mp.RangeeVisible({FClient, FDate, FEcheance, FSerie},
                     {Traduire(QStringLiteral("Client")), Traduire(QStringLiteral("Date")), Traduire(QStringLiteral("Échéance")),
                      Traduire(QStringLiteral("Série"))},
                     {5, 2, 2, 2});
    if (!FInfoEcheance->isHidden()) mp.Bloc(FInfoEcheance, FInfoEcheance->HauteurPour(mp.Interieur()));
    mp.Bloc(FVoie, FVoie->HauteurPour(mp.Interieur()));
    mp.RangeeVisible({FObjet, FCategorie}, {Traduire(QStringLiteral("Objet (facultatif)")), Traduire(QStringLiteral("Catégorie de vente"))},
                     {3, 2});
    mp.RangeeVisible({FMotif, FCodeVatex},
                     {Traduire(QStringLiteral("Motif de l'exonération")), Traduire(QStringLiteral("Code VATEX (facultatif)"))}, {3, 1});
    // The visibility is settled before the row is laid out, since the invoice's type can change
    // while the editor is open.
    FCorrigee->setVisible(FFacture.EstAvoir());
    mp.RangeeVisible({FCorrigee}, {Traduire(QStringLiteral("La facture que cet avoir corrige"))}, {1});
    for (qsizetype i = 0; i < FAcomptes.size(); ++i)
        mp.RangeeVisible({FAcomptes[i]}, {i == 0 ? Traduire(QStringLiteral("Les acomptes que cette facture déduit")) : QString()},
                         {1}, 28);
    mp.Bloc(FNumero, FNumero->HauteurPour(mp.Interieur()));
    mp.FinCarte();

    mp.Carte(Traduire(QStringLiteral("Les lignes")));
    // In the lists of parts, a negative number is a fixed width in pixels and a positive one a
    // share of what remains.
    const int retirer = -Px(32);
    const QStringList titres = {Traduire(QStringLiteral("Désignation")), Traduire(QStringLiteral("Quantité")),
                                Traduire(QStringLiteral("Unité")),       Traduire(QStringLiteral("Prix unitaire HT")),
                                Traduire(QStringLiteral("TVA")),         Traduire(QStringLiteral("Nature")),
                                Traduire(QStringLiteral("Montant HT")),  QString()};
    // The figures of a line keep room for their caption and for what they
    // show; the designation gives way first, and below its own minimum the
    // line takes two rows, the designation alone above the figures.
    const QList<int> poids = {40, 9, 8, 13, 10, 13, 14};
    QList<int> minimum(7, 0);
    {
        const QFontMetrics legende(PoliceEnPixels(PoliceTexte, 11 * Echelle(), 1));
        const QFontMetrics texte(PoliceEnPixels(PoliceTexte, ArrondiPres(13 * Echelle()), 0));
        const QFontMetrics gras(PoliceEnPixels(PoliceTexte, 13 * Echelle(), 1));
        const QStringList exemples = {QString(), QStringLiteral("000,5"), QStringLiteral("kg"), QStringLiteral("0 000,00"),
                                      QStringLiteral("5,5 %"), QString(), QString()};
        // Each column is measured over all the lines, so that they share the same widths and stay
        // aligned. The sample texts keep room in columns that are still empty; column 0, the
        // designation, keeps a minimum of 0 here.
        for (int c = 1; c < 7; ++c) {
            int contenu = texte.horizontalAdvance(exemples[c]);
            for (const auto& l : FLignes) {
                const QWidget* w = l->Controles()[c];
                if (const auto* champ = dynamic_cast<const TkChamp*>(w))
                    contenu = std::max(contenu, texte.horizontalAdvance(champ->Texte()));
                else if (const auto* choix = dynamic_cast<const TkChoix*>(w))
                    contenu = std::max(contenu, texte.horizontalAdvance(choix->Texte()));
                else if (const auto* valeur = dynamic_cast<const TkValeur*>(w))
                    contenu = std::max(contenu, gras.horizontalAdvance(valeur->Texte()));
            }
            // The field's inner margins, the drop-down's chevron.
            const int marges = c == 4 || c == 5 ? Px(44) : c == 6 ? Px(4) : Px(30);
            minimum[c] = std::max(legende.horizontalAdvance(titres[c]) + Px(4), contenu + marges);
        }
    }
    const int ecart = Px(12), designationMin = Px(150);
    // What the seven texts and figures can share: the remove button's 32 and the seven gaps
    // between eight controls are taken off.
    const int libre = mp.Interieur() - Px(32) - 7 * ecart;
    QList<int> parts = {1, 0, 0, 0, 0, 0, 0, retirer};
    int chiffres = 0;
    for (int c = 1; c < 7; ++c) {
        // 107 is the sum of the weights and must follow any change to them. With libre at 884, the
        // quantity's weight of 9 gives 74; if its minimum is 80, it gets 80 and the designation
        // loses the difference.
        parts[c] = -std::max(minimum[c], MulDiv(libre, poids[c], 107));
        chiffres -= parts[c];
    }
    // The designation would get libre less the figures: with 600 and 470 it has 130, under its 150
    // at scale 1, so every line takes two rows.
    const bool deuxRangs = libre - chiffres < designationMin;
    for (size_t i = 0; i < FLignes.size(); ++i) {
        const TkLigneSaisie& l = *FLignes[i];
        const QList<QWidget*> controles = l.Controles();
        const QStringList etiquettes = i == 0 ? titres : QStringList();
        if (!deuxRangs) {
            mp.RangeeVisible(controles, etiquettes, parts);
            continue;
        }
        // The captions exist for the first line only; value(0) gives an empty string for the
        // others, where an index would be out of range.
        mp.RangeeVisible({controles[0], controles[7]}, {etiquettes.value(0), QString()}, {1, retirer});
        // The figures share the whole width, none below its minimum.
        const int place = mp.Interieur() - 5 * ecart;
        QList<int> rang;
        int somme = 0;
        for (int c = 1; c < 7; ++c) somme += minimum[c];
        // The first five figures grow in proportion to their minimum, and the amount takes the
        // rest. With place at 640 and minimums adding up to 400, a minimum of 60 becomes 96. The
        // max with 1 keeps the divisor from being zero.
        for (int c = 1; c < 7; ++c) rang << (c < 6 ? -std::max(minimum[c], MulDiv(place, minimum[c], std::max(somme, 1))) : 1);
        mp.RangeeVisible(controles.mid(1, 6), etiquettes.mid(1, 6), rang);
    }
    const int Y0 = mp.Y, X0 = mp.X0(), I = mp.Interieur();
    FAjouterLigne->setGeometry(X0, Y0, FAjouterLigne->LargeurIdeale(), H);
    FNbTotaux = NombreLignesTotaux();
    // At most half the card, so that the button for adding a line keeps the left side.
    const int wt = std::min(Px(340), I / 2);
    // NombreLignesTotaux must count every row that DessinerTotaux draws, the discrepancy rows
    // included, or the last ones would fall outside the reserved block. Four rows reserve 102 at
    // scale 1.
    FRectTotaux = QRect(X0 + I - wt, Y0, wt, Px(24 * FNbTotaux + 6));
    // The button and the totals are placed by hand, so mp.Y is moved past the taller of the two
    // before the card is closed.
    mp.Y = std::max(FRectTotaux.bottom() + 1, Y0 + H) + Px(14);
    mp.FinCarte();

    if (FFacture.Origine == QLatin1String("DOCUMENT")) {
        FInfoDocument->show();
        mp.Carte(Traduire(QStringLiteral("Le document d'origine")));
        mp.Bloc(FInfoDocument, FInfoDocument->HauteurPour(mp.Interieur()));
        if (!FEcartAccepte->isHidden()) mp.Bloc(FEcartAccepte, Px(28));
        if (!FDoutesAcceptes->isHidden()) mp.Bloc(FDoutesAcceptes, Px(28));
        mp.FinCarte();
    } else {
        // These controls live on the scrolled surface: left visible, they would stay at their
        // former place over the other cards.
        FInfoDocument->hide();
        FEcartAccepte->hide();
        FDoutesAcceptes->hide();
    }
    if (!FInfoEReporting->isHidden()) {
        mp.Carte(Traduire(QStringLiteral("E-reporting")));
        mp.Bloc(FInfoEReporting, FInfoEReporting->HauteurPour(mp.Interieur()));
        mp.FinCarte();
    }
    if (!FFlux.isEmpty()) {
        mp.Carte(Traduire(QStringLiteral("Le fichier émis")));
        mp.Bloc(FInfoFichier, FInfoFichier->HauteurPour(mp.Interieur()));
        if (!FInfoPlateforme->isHidden()) mp.Bloc(FInfoPlateforme, FInfoPlateforme->HauteurPour(mp.Interieur()));
        // The list's height follows its content between two and six rows: an empty one still shows
        // as a list, and twelve statuses take no more room than six.
        mp.Bloc(FStatuts, FStatuts->HauteurPour(std::clamp(FStatuts->Nombre(), 2, 6)), Traduire(QStringLiteral("Ses statuts")));
        mp.RangeeVisible({FStatut, FStatutMotif, FStatutMontant, FNoter}, {Traduire(QStringLiteral("Noter un statut"))},
                         {2, 3, 3, -FNoter->LargeurIdeale()});
        mp.RangeeVisible({FTrancher}, {QString()}, {-FTrancher->LargeurIdeale()});
        mp.FinCarte();
    } else {
        for (QWidget* c : {static_cast<QWidget*>(FInfoFichier), static_cast<QWidget*>(FInfoPlateforme),
                           static_cast<QWidget*>(FStatuts), static_cast<QWidget*>(FStatut),
                           static_cast<QWidget*>(FStatutMotif), static_cast<QWidget*>(FStatutMontant),
                           static_cast<QWidget*>(FNoter), static_cast<QWidget*>(FTrancher)})
            c->hide();
    }

    for (TkCase* c : FAcomptes) c->update();
    // The scrolled height is known only once all the cards are stacked.
    FDefil->Regler(mp.Y + Px(8));
    // The totals are painted on the surface rather than held by a control, so it must be repainted
    // when FRectTotaux moves.
    FDefil->Surface()->update();
}

// ---------------------------------------------------------------- message line

void TkPageFactures::Signaler(const QString& AMessage, bool AErreur) {
    // Every message passing here clears FVerdictSignale, so a caller that needs it set must do so
    // after this call.
    FMessage = AMessage;
    FMessageErreur = AErreur;
    FVerdictSignale = false;
    // In the register an error notice pushes the list down, so the page is laid out again; the
    // editor keeps a fixed gap for its message, and repainting is enough.
    if (FMode == TkModeFactures::mfRegistre) Disposer();
    update();
}
