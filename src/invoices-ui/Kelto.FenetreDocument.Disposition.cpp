// The document window's layout and its painted header: the document on the
// left, the column of cards on the right (or the whole width for an e-invoice
// file), the buttons below; the title, the file's name and kind, the message
// line.
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

#include "Kelto.FenetreDocument.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
constexpr char16_t GlypheDocument = 0xE8A5;
}  // namespace

void TkFenetreDocument::Disposer() {
    // resizeEvent also leads here, and everything below needs the controls, so nothing is placed
    // while the create button does not exist.
    if (!FCreer) return;
    // At a scale of 1, the cards and the document start at 116, just under the message line that
    // paintEvent draws from 82 to 112. yB is the top of the row of buttons.
    const int m = Px(24), W = width() - 2 * m, T = Px(116), hB = Px(38), yB = height() - m - hB;

    // The bottom row is placed from right to left: the cancel button starts from the create
    // button's x, and the template box is cut to the room left before the cancel button.
    const int lCreer = std::max(FCreer->LargeurIdeale(), Px(150));
    FCreer->setGeometry(width() - m - lCreer, yB, lCreer, hB);
    const int lAnnuler = std::max(FAnnuler->LargeurIdeale(), Px(110));
    FAnnuler->setGeometry(FCreer->x() - Px(10) - lAnnuler, yB, lAnnuler, hB);
    FRetenir->setGeometry(m, yB + Px(5), std::min(FRetenir->LargeurIdeale(), FAnnuler->x() - m - Px(16)), Px(28));

    // The document takes 55 % of the inner width. At a scale of 1, a width of 1000 gives it 550,
    // then a gap of 16 leaves 434 for the cards.
    const int wv = ArrondiPres(W * 0.55);
    // isHidden tells whether the list was hidden on purpose. isVisible would also be false as long
    // as the window itself is not shown, and the first layout would be wrong.
    if (!FFeuilles->isHidden()) {
        FFeuilles->setGeometry(m + Px(70), T, std::min(Px(320), wv - Px(70)), Px(32));
        FVue->setGeometry(m, T + Px(42), wv, yB - Px(16) - T - Px(42));
    } else {
        FVue->setGeometry(m, T, wv, yB - Px(16) - T);
    }

    // Starting 8 higher and being 8 taller than the plain view, the cards still end at the same
    // height as the document, 16 above the buttons.
    if (FFe)
        FDefil->setGeometry(m, T - Px(8), W, yB - Px(8) - T);
    else
        FDefil->setGeometry(m + wv + Px(16), T - Px(8), W - wv - Px(16), yB - Px(8) - T);
    // The usable width is asked for after the geometry is set, since it follows from it. An
    // e-invoice file's cards stop at 1040 so that their rows do not stretch over a wide window.
    int wu = FDefil->LargeurUtile();
    if (FFe) wu = std::min(wu, Px(1040));

    TkMiseEnPage mp;
    mp.Commencer(FDefil->Surface(), 0, wu, Px(8), FEchelle);
    // One row for a field: its value, then its designation button, at least 110 wide here as in
    // the client's row, so that short captions give buttons of the same width.
    const auto champ = [&](TkChampDoc AChamp) {
        TkBouton* b = BoutonDesigner(AChamp);
        mp.Rangee({Valeur(AChamp), b}, {NomDuChamp(AChamp), QString()},
                  {1, -std::max(b->LargeurIdeale(), Px(110))}, 32);
    };
    // This branch places only the notice, the summary and the list of invoices. The controls of a
    // single document are hidden, or they would stay where an earlier layout put them.
    if (FCsv) {
        for (int i = 0; i < kNbChampsDoc; ++i) {
            FValeurs[i]->hide();
            FDesigner[i]->hide();
        }
        for (QWidget* c : {static_cast<QWidget*>(FInfoClient), static_cast<QWidget*>(FCreerClient),
                           static_cast<QWidget*>(FAnnuaire), static_cast<QWidget*>(FListeLignes),
                           static_cast<QWidget*>(FRole), static_cast<QWidget*>(FDesignerColonne),
                           static_cast<QWidget*>(FRevenir), static_cast<QWidget*>(FInfoTotaux)})
            c->hide();
        mp.Bloc(FAvis, FAvis->HauteurPour(wu));
        mp.Carte(Traduire(QStringLiteral("Les factures du fichier")));
        mp.Bloc(FInfoLignes, FInfoLignes->HauteurPour(mp.Interieur()));
        // The height follows the number of invoices within limits: one invoice still gets 3 rows,
        // and forty get 14.
        mp.Bloc(FListeCsv, FListeCsv->HauteurPour(std::clamp(FListeCsv->Nombre(), 3, 14)));
    } else {
        FListeCsv->hide();
        mp.Bloc(FAvis, FAvis->HauteurPour(wu));
        mp.Carte(Traduire(QStringLiteral("La facture")));
        for (TkChampDoc c : {TkChampDoc::cdNumero, TkChampDoc::cdDate, TkChampDoc::cdEcheance, TkChampDoc::cdObjet})
            champ(c);
        mp.FinCarte();

        mp.Carte(Traduire(QStringLiteral("Le client")));
        TkBouton* bClient = BoutonDesigner(TkChampDoc::cdClient);
        // HauteurPour answers in pixels while the row's height is given before scaling, like the
        // 32 of the other rows, hence the division. At a scale of 1.5, 90 pixels become 60; a
        // short text keeps the minimum of 32.
        const float besoin = Valeur(TkChampDoc::cdClient)->HauteurPour(wu - Px(170)) / FEchelle;
        mp.Rangee({Valeur(TkChampDoc::cdClient), bClient}, {Traduire(QStringLiteral("Texte lu")), QString()},
                  {1, -std::max(bClient->LargeurIdeale(), Px(110))}, std::max(32, static_cast<int>(besoin + 0.5f)));
        if (!FAnnuaire->isHidden()) mp.Rangee({FAnnuaire}, {}, {-FAnnuaire->LargeurIdeale()}, 38);
        mp.Bloc(FInfoClient, FInfoClient->HauteurPour(mp.Interieur()));
        if (!FCreerClient->isHidden()) mp.Bloc(FCreerClient, Px(28));
        mp.FinCarte();

        mp.Carte(Traduire(QStringLiteral("Les lignes")));
        mp.Bloc(FInfoLignes, FInfoLignes->HauteurPour(mp.Interieur()));
        mp.Bloc(FListeLignes, FListeLignes->HauteurPour(std::clamp(FListeLignes->Nombre(), 3, 10)));
        mp.Rangee({FRole, FDesignerColonne}, {Traduire(QStringLiteral("Une colonne mal lue")), QString()},
                  {1, -FDesignerColonne->LargeurIdeale()}, 32);
        // The way back to the first reading is offered only once a designation has changed
        // something.
        FRevenir->setVisible(FModifiee);
        if (FModifiee) mp.Rangee({FRevenir}, {}, {-FRevenir->LargeurIdeale()}, 38);
        mp.FinCarte();

        mp.Carte(Traduire(QStringLiteral("Les totaux")));
        mp.Bloc(FInfoTotaux, FInfoTotaux->HauteurPour(mp.Interieur()));
        for (TkChampDoc c : {TkChampDoc::cdTotalHt, TkChampDoc::cdTotalTva, TkChampDoc::cdTotalTtc, TkChampDoc::cdDejaPaye})
            champ(c);
    }
    // Closes the last card of either branch, before its bottom is used as the scrolling height.
    mp.FinCarte();
    FDefil->Regler(mp.Y + Px(8));
    FDefil->Surface()->update();
    // The window paints the label of the sheet list at the list's own position, so a new layout
    // needs a new painting.
    update();
}

void TkFenetreDocument::resizeEvent(QResizeEvent* AEvenement) {
    QDialog::resizeEvent(AEvenement);
    Disposer();
}

// The tests go from the particular to the general: an image also has FPdf set, so it is tested
// before the plain PDF. A workbook read with a model gives, for example, "ventes.xlsx · feuille «
// Mars » · modèle « Atelier »", and delimited text shows its file name without a kind.
QString TkFenetreDocument::SousTitre() const {
    QString t = QFileInfo(FFichier).fileName();
    const QString point = QStringLiteral(" · ");
    if (FFe)
        t += point + FormatTraduit(QStringLiteral("facture électronique %s"), {FLu.Syntaxe});
    else if (FWord)
        t += point + Traduire(QStringLiteral("document Word"));
    else if (FPdf && FDoc->Format == QLatin1String("IMAGE"))
        t += point + Traduire(QStringLiteral("image, lue par la reconnaissance de caractères"));
    else if (FPdf)
        t += point + Traduire(QStringLiteral("document PDF"));
    else if (!FCsv && FeuilleCourante())
        t += point + FormatTraduit(QStringLiteral("feuille « %s »"), {FeuilleCourante()->Nom});
    if (FIdModele > 0) t += point + FormatTraduit(QStringLiteral("modèle « %s »"), {FNomModele});
    return t;
}

void TkFenetreDocument::paintEvent(QPaintEvent*) {
    // Positions are design units multiplied by the scale, and must agree with the margins and
    // heights used in Disposer.
    QPainter g(this);
    g.fillRect(rect(), CouleurFond);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    const float e = FEchelle;
    const float w = static_cast<float>(width());
    DessinerGlyphe(g, GlypheDocument, 24 * e, CouleurAccent, QRectF(24 * e, 24 * e, 34 * e, 30 * e), 0, 1);
    DessinerTexte(g, Traduire(QStringLiteral("Lire un document")), PoliceTexte, 17 * e, 1, CouleurTexte,
                  QRectF(64 * e, 24 * e, w - 88 * e, 30 * e), 0, 1);
    DessinerTexte(g, SousTitre(), PoliceTexte, 12.5f * e, 0, CouleurTexte2, QRectF(64 * e, 54 * e, w - 88 * e, 22 * e), 0,
                  1);
    if (!FMessage.isEmpty())
        DessinerTexteAvecRetour(g, FMessage, 13 * e, 0, FMessageErreur ? CouleurErreur : CouleurTexte2,
                                QRectF(24 * e, 82 * e, w - 48 * e, 30 * e));
    // The label ends at 88, before the list that Disposer places at 94 (the margin of 24 plus 70).
    if (!FFeuilles->isHidden())
        DessinerTexte(g, Traduire(QStringLiteral("Feuille")), PoliceTexte, 12 * e, 1, CouleurTexte3,
                      QRectF(24 * e, FFeuilles->y(), 64 * e, FFeuilles->height()), 0, 1);
}
