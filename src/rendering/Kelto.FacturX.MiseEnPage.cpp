// The invoice page layout: the heading (logo, seller, title, client), the
// lines table over continuation pages, the totals, payment and notes blocks,
// the footer and the free decorations, drawn on the board.
#include "Kelto.FacturX.MiseEnPage.h"

#include <algorithm>

#include "Hote.Format.h"
#include "Kelto.FacturX.Formats.h"
#include "Kelto.FacturX.Planche.h"
#include "Orv.Report.PDF.h"

namespace {

// Slack added to the page-limit tests, so that a block whose computed bottom equals the limit is
// not sent to another page by floating-point rounding.
constexpr double Tolerance = 1e-9;
// Fixed, not scaled by U. Preparer raises the footer by this step for each extra legal line and
// Pieds prints the lines at the same step, so both must keep using this constant.
constexpr double PasPied = 3.6;  // one line of the footer

// One layout: the board and the working state its steps share.
class TkMiseEnPage {
public:
    TkMiseEnPage(const TkFacture& AFacture, const TkHabillageFacture& AHabillage);
    std::unique_ptr<TkDocumentRendu> Produire();

private:
    TkStyle StyleFacture(double ATaille, bool AGras, int AEncre) const;
    void Preparer();
    // Draws the logo first, then the seller, then the title and the client box. Each step hands
    // its bottom to the next, and Y ends under the lowest of them, after any carried-over title
    // lines, the client box and the subject.
    void EnTete();
    double Vendeur(double ALogoBas, double ALogoGauche, double ALogoDroite);
    // How wide the seller's lines may run from AX on their side without
    // reaching the title, the client box or a logo beside them.
    double LargeurVendeur(double AX, TkCote ACote, double ABas, double ALogoGauche, double ALogoDroite) const;
    // Left and right ends of the title block.
    std::pair<double, double> EtendueTitre() const;
    // Runs between Vendeur and Titre: it needs the extents of the seller's block as drawn, and it
    // changes the positions that the title, client box and table read afterwards.
    void PousserSousLeVendeur(double AVendeurBas);
    // A text as it stands when it fits AWidth, else wrapped to it.
    QStringList Ajuster(const QString& ATexte, const TkStyle& AStyle, double ALargeur) const;
    QStringList LignesTitre() const;
    double Titre();
    // The client box at AHaut; with ADessiner false only its height below AHaut.
    double Client(double AHaut, bool ADessiner = true);
    void Tableau();
    void Rangee(int AIndice, bool ADerniere);
    // The cells of line AIndice at AY: these designation lines, and the other
    // columns when AAutres.
    void Cellules(int AIndice, double AY, const QStringList& ADesignation, bool AAutres);
    void RegleSousRangee();
    void TexteColonne(const TkColonnePres& AColonne, double Y, const QString& ATexte, const TkStyle& AStyle);
    void EnTeteTableau();
    void TraitsVerticaux();
    void PageSuivante(bool AAvecEnTete);
    // Must mirror PageSuivante(true): HautSuite, 9 * U more when the name line is shown, and 9 * U
    // for the table header. With U = 1, HautSuite = 15 and the name shown it gives 33. Callers
    // subtract 9 * U, here 24, to get the Y that PageSuivante(false) leaves.
    double HautSuiteUtile() const;
    // The notes and the heights of the totals and payment blocks, known
    // before the table so that its last row can go with them.
    void MesurerBlocsDuBas();
    // Where the totals and payment blocks start on the page the table ends on.
    double HautBlocsDuBas() const { return FPres.Pied - 2 - FHauteurNotes - (FHauteurNotes > 0 ? 5 : 3) - FHauteurBlocs; }
    void BlocsDuBas();
    // One column of the bottom blocks going down over pages.
    struct TkColonneBas {
        // Zero-based page index. The two columns each hold their own page and height, so one may
        // run on to a later page while the other still ends on the first.
        int Page = 0;
        double Y = 0;
    };
    // Makes room for AHauteur in the column: past the bottom of its page it
    // goes on at the top of the next page, a continuation page when none.
    void Descendre(TkColonneBas& AColonne, double AHauteur);
    void LigneTotal(TkColonneBas& AColonne, const QString& ALibelle, const QString& AValeur, bool AFort);
    void Notes(double AHaut);
    void Pieds();
    void DessinerDecors();

    struct TkNote {
        // Trimmed and upper-cased from the note's subject; printed beside the first line of the
        // note when PiedCodes is set.
        QString Code;
        QStringList Lignes;
    };

    TkPlanche FPlanche;
    TkFacture FFacture;
    // A working copy that the layout changes: Preparer raises Pied, and PousserSousLeVendeur moves
    // the title, client box, table and some rules. Read positions from here at the moment of
    // drawing, not from values saved earlier.
    TkPresentation FPres;
    QString FObjet;
    QStringList FUnites;
    QByteArray FLogo;
    // Scale of line steps and paddings relative to a body text of 9.5. A text size of 19 gives U =
    // 2, so a table line of 4.5 * U takes 9.
    double U = 1;
    int FCouleurTexte = 0, FCouleurDiscret = 0, FCouleurFilet = 0;
    int FCouleurBandeau = 0, FCouleurTexteBandeau = 0, FCouleurTitre = 0;
    TkStyle FTitre, FTexte, FGras, FPetit, FDiscret, FSignature, FEnTeteColonne, FCodeNote, FTotalFort;
    QList<TkColonnePres> FColonnes;
    // The default serves when no visible column is a designation: Rangee still wraps the text to
    // this width to find the row height.
    double FLargeurDesignation = 96;
    QStringList FIdentite;  // the footer's legal lines
    QStringList FTitreSuite;  // the title's lines that go on the next page
    // The extents start inverted so that the first drawn line sets both of them. Right greater
    // than left therefore means that something of the seller was drawn.
    double FVendeurHaut = 0, FVendeurGauche = 1e9, FVendeurDroite = -1e9;  // the seller's block as drawn
    // Filled by MesurerBlocsDuBas with lines already wrapped, and printed as they are by
    // BlocsDuBas, so measured and drawn heights come from the same lines.
    QList<TkNote> FNotes;
    double FHauteurNotes = 0, FHauteurBlocs = 0;
    // Top of the next thing to draw on the current page, for the heading and the table.
    // PageSuivante resets it; the bottom blocks keep their own heights in TkColonneBas.
    double Y = 0;
    // Top of the table header on the current page. A page whose Y still equals this plus 9 * U
    // holds no row yet, which is how TraitsVerticaux and Rangee tell.
    double FHautTableau = 0;
};

TkMiseEnPage::TkMiseEnPage(const TkFacture& AFacture, const TkHabillageFacture& AHabillage)
    : FFacture(AFacture), FPres(AHabillage.Presentation), FObjet(AHabillage.Objet), FUnites(AHabillage.Unites),
      FLogo(AHabillage.Logo) {}

TkStyle TkMiseEnPage::StyleFacture(double ATaille, bool AGras, int AEncre) const {
    TkStyle s = TkPlanche::Style(ATaille, AGras, AEncre);
    const QString police = FPres.Police.trimmed();
    if (!police.isEmpty()) s.Police = police;
    return s;
}

// The order matters. Preparer sets the scale, styles and footer height that the rest reads; the
// bottom blocks are measured before the table so that its last row can follow them; the footer and
// decorations come last because they need the final page count.
std::unique_ptr<TkDocumentRendu> TkMiseEnPage::Produire() {
    Preparer();
    MesurerBlocsDuBas();
    EnTete();
    Tableau();
    BlocsDuBas();
    Pieds();
    DessinerDecors();
    return FPlanche.Prendre();
}

void TkMiseEnPage::Preparer() {
    // An unusable presentation, without a right edge or without columns, is replaced whole before
    // anything is read from it. The scale, colours and columns below all depend on this choice.
    if (FPres.Droite <= 0 || FPres.Colonnes.isEmpty()) FPres = TkPresentation::DOrigine();
    U = FPres.TailleTexte / 9.5;

    FCouleurTexte = CouleurOu(FPres.CouleurTexte, 0x1B232E);
    FCouleurDiscret = CouleurOu(FPres.CouleurDiscret, 0x5F6B7A);
    FCouleurFilet = CouleurOu(FPres.CouleurFilet, 0xC9D1DA);
    // A negative main colour counts as none: the band, its text and the title then fall back on
    // neutral shades. Otherwise they derive from it, the band as a much lighter tint.
    const int principale = FPres.CouleurPrincipale;
    if (principale < 0) {
        FCouleurBandeau = CouleurOu(FPres.CouleurBandeau, 0xF1F3F6);
        FCouleurTexteBandeau = CouleurOu(FPres.CouleurTexteBandeau, FCouleurDiscret);
        FCouleurTitre = CouleurOu(FPres.CouleurTitre, FCouleurTexte);
    } else {
        FCouleurBandeau = CouleurOu(FPres.CouleurBandeau, EclaircirCouleur(principale, 0.86));
        FCouleurTexteBandeau = CouleurOu(FPres.CouleurTexteBandeau, principale);
        FCouleurTitre = CouleurOu(FPres.CouleurTitre, principale);
    }
    // Without a band the column labels stand on the page itself, where a light colour meant for a
    // dark band would hardly show, so it gives way to the main or discreet colour.
    if (!FPres.Bandeau && EstCouleurClaire(FCouleurTexteBandeau))
        FCouleurTexteBandeau = CouleurOu(principale, FCouleurDiscret);

    // Hidden columns are dropped but the others keep their own X and width: nothing is spread to
    // fill the gap.
    for (const TkColonnePres& c : FPres.Colonnes)
        if (c.Visible) FColonnes.append(c);
    for (const TkColonnePres& c : FColonnes)
        if (c.Quoi.compare(QLatin1String("designation"), Qt::CaseInsensitive) == 0) {
            // The 4 is the margin of 2 on each side that TexteColonne also leaves. A column of 100
            // wraps at 96, so wrapped lines fit their cell and need no shrinking. The first
            // designation column found sets the width.
            FLargeurDesignation = std::max(c.Largeur - 4, 10.0);
            break;
        }

    // Both backgrounds are set before NouvellePage so that they are in place when the first page
    // opens.
    if (!FPres.FondPremiere.isEmpty()) FPlanche.FondPremiere = FPlanche.Doc().AjouterImage(FPres.FondPremiere);
    if (!FPres.FondSuite.isEmpty()) FPlanche.FondSuite = FPlanche.Doc().AjouterImage(FPres.FondSuite);
    FPlanche.NouvellePage();

    const double t = FPres.TailleTexte;
    // The styles copy the colours settled above, so changing a colour after this point has no
    // effect on them.
    FTitre = StyleFacture(FPres.TitreTaille, true, FCouleurTitre);
    FTexte = StyleFacture(t, false, FCouleurTexte);
    FGras = StyleFacture(t, true, FCouleurTexte);
    FPetit = StyleFacture(t - 1.5, false, FCouleurDiscret);
    FDiscret = StyleFacture(t - 1, false, FCouleurDiscret);
    FSignature = StyleFacture(5, false, EclaircirCouleur(FCouleurDiscret, 0.6));
    FEnTeteColonne = StyleFacture(t - 1, true, FCouleurTexteBandeau);
    // Note codes are printed on the page rather than on the band, so a light band text colour is
    // replaced here too, whether or not the table has a band.
    FCodeNote = StyleFacture(t - 2.5, true,
                             EstCouleurClaire(FCouleurTexteBandeau) ? CouleurOu(principale, FCouleurDiscret) : FCouleurTexteBandeau);
    FTotalFort = EstCouleurSombre(FCouleurBandeau) ? StyleFacture(t, true, FCouleurTexteBandeau) : FGras;

    // The legal line is wrapped, never cut: its name, legal form, capital,
    // RCS and SIREN are mandatory; the footer grows upward by its extra lines.
    // Its pieces (the name, the legal mention, the SIREN) each stay whole on
    // a line of their own when they fit one, so that the mention of form,
    // capital and registration reads, and is found, in one piece.
    if (FPres.PiedIdentite) {
        const TkFePartie& v = FFacture.Vendeur;
        QStringList pieces;
        if (!v.Nom.trimmed().isEmpty()) pieces << v.Nom.trimmed();
        if (!v.InfosJuridiques.trimmed().isEmpty()) pieces << v.InfosJuridiques.trimmed();
        // The SIREN stays whole on one line.
        if (!v.IdentifiantLegal.EstVide())
            pieces << QStringLiteral("SIREN\u00A0") + GrouperSiren(v.IdentifiantLegal.Valeur).replace(QLatin1Char(' '), QChar(0x00A0));
        // The 30 kept free on the right leaves room for the page number, which Pieds prints level
        // with the first legal line.
        const double largeur = std::max(FPres.Droite - FPres.Gauche - 30, 20.0);
        const QString separateur = QStringLiteral(" \u00B7 ");
        FIdentite.clear();
        QString ligne;
        // Greedy packing: ligne is the line still open. With a width of 160, a name of 40, a
        // mention of 130, a SIREN of 25 and separators of 3, name and mention need 173, so the
        // name closes its line; mention and SIREN need 158 and share the second one.
        for (const QString& piece : pieces) {
            const QString avec = ligne.isEmpty() ? piece : ligne + separateur + piece;
            if (FPlanche.Largeur(avec, FPetit) <= largeur) {
                ligne = avec;
                continue;
            }
            if (!ligne.isEmpty()) FIdentite << ligne;
            // The last fragment is taken off and stays open so that the next piece can join it.
            // This must happen before the remaining fragments are appended, or that fragment would
            // be printed twice.
            QStringList coupee = FPlanche.Couper(piece, FPetit, largeur);
            ligne = coupee.isEmpty() ? QString() : coupee.takeLast();
            FIdentite << coupee;
        }
        // With no piece at all an empty line is still added, so the size is at least 1 and the
        // subtraction below cannot lower the footer.
        if (!ligne.isEmpty() || FIdentite.isEmpty()) FIdentite << ligne;
        // Three legal lines raise the footer by 7.2. This has to be done before the heading and
        // table are laid out, since their page limits are computed from FPres.Pied.
        FPres.Pied -= PasPied * double(FIdentite.size() - 1);
    }
}

// ------------------------------------------------------------ heading

void TkMiseEnPage::EnTete() {
    double logoBas = -1;  // below the drawn logo; -1 without one
    double logoGauche = 0, logoDroite = 0;
    int largeurLogo = 0, hauteurLogo = 0;
    if (FPres.LogoVisible && !FLogo.isEmpty() && DimensionsImage(FLogo, largeurLogo, hauteurLogo)) {
        const double pw = largeurLogo, ph = hauteurLogo;
        // The largest size that fits the logo box with its proportions kept. An image of 400 by
        // 200 in a box of 60 by 20 gets h = min(20, 30) = 20 and w = 40; the 20 left over in width
        // is then placed according to LogoCote.
        const double h = std::min(FPres.LogoHauteur, FPres.LogoLargeur * ph / pw);
        const double w = h * pw / ph;
        double x = FPres.LogoX;
        if (FPres.LogoCote == TkCotePres::cpDroite) x = FPres.LogoX + FPres.LogoLargeur - w;
        else if (FPres.LogoCote == TkCotePres::cpCentre) x = FPres.LogoX + (FPres.LogoLargeur - w) / 2;
        const QString cle = FPlanche.Doc().AjouterImage(FLogo);
        // When the key is empty nothing is drawn and logoBas stays at -1, so a seller block that
        // follows the logo starts at FPres.Haut instead.
        if (!cle.isEmpty()) {
            FPlanche.Image(x, FPres.LogoY, w, h, cle);
            logoBas = FPres.LogoY + h;
            logoGauche = x;
            logoDroite = x + w;
        }
    }
    // The seller comes first because its wrapped height is known only once drawn. The title and
    // client box are drawn after PousserSousLeVendeur has moved them out of its way.
    const double vendeurBas = Vendeur(logoBas, logoGauche, logoDroite);
    PousserSousLeVendeur(vendeurBas);
    const double titreBas = Titre();
    // Under the title the client box keeps a gap of 4 but does not rise above its own ClientY.
    // When the title is hidden ClientY is used alone.
    const double hautClient = FPres.ClientSousLeTitre && FPres.TitreVisible ? std::max(titreBas + 4, FPres.ClientY) : FPres.ClientY;
    // A client box that would pass the footer goes on the continuation page.
    const bool clientSuite = hautClient + Client(hautClient, false) > FPres.Pied - 4 + Tolerance;
    // A box put off to the continuation page counts for no height here; only its intended top
    // takes part in the maximum below.
    const double clientBas = clientSuite ? hautClient : Client(hautClient);
    Y = std::max({vendeurBas, clientBas, titreBas}) + 7;
    // A heading line that would pass the footer goes on a continuation page
    // (a fresh page takes it whatever its height).
    const auto placer = [&](double AHauteur) {
        // The second test asks whether Y is below the start of a fresh page. Without it, a block
        // taller than a page would open a new one although the current one is still empty.
        if (Y + AHauteur > FPres.Pied - 4 + Tolerance && Y > HautSuiteUtile() - 9 * U + Tolerance) PageSuivante(false);
    };
    if (!FTitreSuite.isEmpty() || clientSuite) {
        // What was put off did not fit above the footer, so a page is opened at once, without a
        // table header. The references come first, then the client box.
        PageSuivante(false);
        for (const QString& ligne : FTitreSuite) {
            placer(4.4 * U);
            FPlanche.Texte(FPres.TitreX, Y, ligne, FDiscret, CoteDe(FPres.TitreCote));
            Y += 4.4 * U;
        }
        if (clientSuite) {
            if (!FTitreSuite.isEmpty()) Y += 4;
            // Client is called twice: first for its height, so that the page can be turned, then
            // at the resulting Y, which may have changed.
            placer(Client(Y, false));
            Y = Client(Y);
        }
        Y += 7;
    }

    const QString objet = FObjet.trimmed();
    if (!objet.isEmpty()) {
        // A subject longer than the page goes on over continuation pages.
        const double pas = FPlanche.Ligne(FTexte);
        // Makes room before the label is drawn. The same call for the first line of text then
        // changes nothing, as Y has not moved, and label and text stay side by side on one page.
        placer(pas);
        FPlanche.Texte(FPres.Gauche, Y, QStringLiteral("Objet :"), FGras);
        // The text is indented by 14 * U to clear the label, and its continuation lines keep that
        // indent, also on later pages.
        for (const QString& ligne : FPlanche.Couper(objet, FTexte, FPres.Droite - FPres.Gauche - 14 * U)) {
            placer(pas);
            FPlanche.Texte(FPres.Gauche + 14 * U, Y, ligne, FTexte);
            Y += pas;
        }
        Y += 4;
    }
    // A fixed table position holds only on the first page and can only move the table down: a
    // heading that runs past it wins. A TableauY of -1 lets the table follow the heading.
    if (FPres.TableauY != -1 && FPlanche.Doc().NbPages() == 1) Y = std::max(Y, FPres.TableauY);
}

// The order is relied on elsewhere: the number is at index 0 and has its own style, the one or two
// dates follow, and the references come last so that Titre can cut the list there.
QStringList TkMiseEnPage::LignesTitre() const {
    QStringList r{QStringLiteral("N° ") + FFacture.Numero, QStringLiteral("Date : ") + TexteDate(FFacture.DateEmission)};
    if (!FFacture.DateEcheance.EstVide()) r << QStringLiteral("Échéance : ") + TexteDate(FFacture.DateEcheance);
    for (const TkFeFactureAnterieure& a : FFacture.FacturesAnterieures) {
        QString s = MotDuGenre(FFacture.TypeCode) + QStringLiteral(" sur la facture ") + a.Numero;
        if (!a.Date.EstVide()) s += QStringLiteral(" du ") + TexteDate(a.Date);
        r << s;
    }
    return r;
}

QStringList TkMiseEnPage::Ajuster(const QString& ATexte, const TkStyle& AStyle, double ALargeur) const {
    if (FPlanche.Largeur(ATexte, AStyle) <= ALargeur) return {ATexte};
    return FPlanche.Couper(ATexte, AStyle, ALargeur);
}

// Measures the lines without drawing them, for the seller's width and the push below it. TitreX is
// the right end, middle or left end depending on the side: right-aligned at 195 with a widest line
// of 70, the result is 125 to 195. The number must be measured in the style Titre uses.
std::pair<double, double> TkMiseEnPage::EtendueTitre() const {
    double w = FPlanche.Largeur(TitreDuGenre(FFacture.TypeCode), FTitre);
    const TkStyle numero = StyleFacture(FPres.TailleTexte + 1.5, true, FCouleurTexte);
    const QStringList lignes = LignesTitre();
    for (qsizetype k = 0; k < lignes.size(); ++k) w = std::max(w, FPlanche.Largeur(lignes[k], k == 0 ? numero : FTexte));
    const TkCote cote = CoteDe(FPres.TitreCote);
    const double g = cote == TkCote::coDroite ? FPres.TitreX - w : cote == TkCote::coCentre ? FPres.TitreX - w / 2 : FPres.TitreX;
    return {g, g + w};
}

double TkMiseEnPage::LargeurVendeur(double AX, TkCote ACote, double ABas, double ALogoGauche, double ALogoDroite) const {
    // What starts beside the seller's block, above its unwrapped bottom
    // ABas, narrows it; what starts lower is pushed down instead.
    QList<std::pair<double, double>> voisins;
    if (FPres.TitreVisible && FPres.TitreY < ABas) voisins.append(EtendueTitre());
    if (FPres.ClientY < ABas) voisins.append({FPres.ClientX, FPres.ClientX + FPres.ClientLargeur});
    // The logo is a neighbour only when the seller has a position of its own; with -1 the block
    // starts below the logo. Without a drawn logo both ends are 0 and the test fails.
    if (FPres.VendeurY != -1 && ALogoDroite > ALogoGauche && FPres.LogoY < ABas) voisins.append({ALogoGauche, ALogoDroite});
    constexpr double Marge = 4;
    double gauche = FPres.Gauche, droite = FPres.Droite;
    // A neighbour starting right of AX limits the right side, one ending left of it limits the
    // left. With AX = 15, a right edge of 195 and a client box at 110, droite becomes 106 and a
    // left-aligned seller gets 91. A neighbour spanning AX narrows nothing here.
    for (const auto& [g, d] : voisins) {
        if (g > AX + Marge) droite = std::min(droite, g - Marge);
        if (d < AX - Marge) gauche = std::max(gauche, d + Marge);
    }
    double w = 0;
    switch (ACote) {
    case TkCote::coGauche: w = droite - AX; break;
    case TkCote::coDroite: w = AX - gauche; break;
    // Centred text spreads equally both ways, so the tighter side decides: AX = 60 between 15 and
    // 106 gives 2 * min(45, 46) = 90.
    case TkCote::coCentre: w = 2 * std::min(AX - gauche, droite - AX); break;
    }
    // However close the neighbours are, the block keeps a width of 30 to wrap in.
    return std::max(w, 30.0);
}

// Collects the texts with their styles and steps, estimates the bottom as if each took one line,
// derives the width from it, then draws the wrapped lines. Returns the Y under the last line, or
// the starting Y when the seller is hidden.
double TkMiseEnPage::Vendeur(double ALogoBas, double ALogoGauche, double ALogoDroite) {
    double y = FPres.VendeurY;
    // -1 means that the block follows the logo by 4, or starts at the top of the page when no logo
    // was drawn.
    if (FPres.VendeurY == -1) y = ALogoBas >= 0 ? ALogoBas + 4 : FPres.Haut;
    FVendeurHaut = y;
    if (!FPres.VendeurVisible) return y;
    const TkFePartie& v = FFacture.Vendeur;
    const double x = FPres.VendeurX;
    const TkCote cote = CoteDe(FPres.VendeurCote);

    struct TkTexteVendeur {
        QString Texte;
        TkStyle Style;
        double Pas;
    };
    // The step under the name follows the name's own size, not U: a size of 13 gives 6.2.
    QList<TkTexteVendeur> textes{{v.Nom, StyleFacture(FPres.VendeurTailleNom, true, FCouleurTexte), FPres.VendeurTailleNom * 6.2 / 13}};
    const QString commercial = v.NomCommercial.trimmed();
    // A trade name that differs from the name only by case or outer spaces is not repeated.
    if (!commercial.isEmpty() && commercial.compare(v.Nom.trimmed(), Qt::CaseInsensitive) != 0) textes.append({commercial, FTexte, 4.4 * U});
    for (const QString& ligne : LignesAdresse(v.Adresse)) textes.append({ligne, FTexte, 4.4 * U});
    const QString separateur = QStringLiteral("  \u00B7  ");
    QStringList contact;
    if (!v.Contact.Telephone.trimmed().isEmpty()) contact << QStringLiteral("Tél. ") + v.Contact.Telephone.trimmed();
    if (!v.Contact.Courriel.trimmed().isEmpty()) contact << v.Contact.Courriel.trimmed();
    if (!contact.isEmpty()) textes.append({contact.join(separateur), FDiscret, 4.2 * U});
    QStringList identite;
    if (!v.IdentifiantLegal.EstVide()) identite << QStringLiteral("SIREN ") + GrouperSiren(v.IdentifiantLegal.Valeur);
    if (!v.NumeroTva.trimmed().isEmpty()) identite << QStringLiteral("TVA ") + v.NumeroTva.trimmed();
    if (!identite.isEmpty()) textes.append({identite.join(separateur), FDiscret, 4.2 * U});

    double bas = y;
    // This bottom ignores wrapping, because the width that decides the wrapping depends on it.
    for (const TkTexteVendeur& t : textes) bas += t.Pas;
    const double largeur = LargeurVendeur(x, cote, bas, ALogoGauche, ALogoDroite);
    // Each text on as many lines as it needs within the block's width.
    for (const TkTexteVendeur& t : textes)
        for (const QString& ligne : Ajuster(t.Texte, t.Style, largeur)) {
            FPlanche.Texte(x, y, ligne, t.Style, cote);
            // The primitive just added gives the real left edge and width whatever the alignment.
            // It must be read right after the call to Texte, before anything else is drawn.
            const TkPrimitive& p = FPlanche.Page()->Primitives.last();
            FVendeurGauche = std::min(FVendeurGauche, p.X);
            FVendeurDroite = std::max(FVendeurDroite, p.X + p.Largeur);
            y += t.Pas;
        }
    return y;
}

void TkMiseEnPage::PousserSousLeVendeur(double AVendeurBas) {
    if (!FPres.VendeurVisible || !(FVendeurDroite > FVendeurGauche)) return;
    // What was placed under the seller's block and now meets it goes down,
    // with everything else placed under it, by the same distance.
    double d = 0;
    // Keeps the largest shift needed among the blocks that start below the seller's top and
    // overlap it sideways. With a seller bottom of 62, a client box at 50 and a gap of 3, d is 15;
    // a block already far enough gives a negative value, which changes nothing.
    const auto pousser = [&](double AHaut, double AGauche, double ADroite, double AEcart) {
        if (AHaut > FVendeurHaut + Tolerance && AGauche < FVendeurDroite && ADroite > FVendeurGauche) d = std::max(d, AVendeurBas + AEcart - AHaut);
    };
    if (FPres.TitreVisible) {
        const auto [g, dr] = EtendueTitre();
        pousser(FPres.TitreY, g, dr, 3);
    }
    pousser(FPres.ClientY, FPres.ClientX, FPres.ClientX + FPres.ClientLargeur, 3);
    // Picks horizontal rules of the first page only. Slanted or vertical lines and decorations
    // repeated on other pages stay where the presentation puts them.
    const auto regleSousLeVendeur = [&](const TkDecor& ADecor) {
        return ADecor.Sorte == TkSorteDecor::deTrait && ADecor.Pages == TkPagesPres::ppPremiere && ADecor.Y == ADecor.Y2 &&
               ADecor.Y > FVendeurHaut + Tolerance && (FPres.TableauY == -1 || ADecor.Y < FPres.TableauY);
    };
    for (const TkDecor& decor : FPres.Decors)
        if (regleSousLeVendeur(decor)) pousser(decor.Y, std::min(decor.X, decor.X2), std::max(decor.X, decor.X2), 1.5);
    if (!(d > 0)) return;
    // One common distance keeps the spacing between the moved items, so the title or client box
    // goes down even when it was not the one that met the seller.
    if (FPres.TitreY > FVendeurHaut + Tolerance) FPres.TitreY += d;
    if (FPres.ClientY > FVendeurHaut + Tolerance) FPres.ClientY += d;
    if (FPres.TableauY != -1) FPres.TableauY += d;
    for (TkDecor& decor : FPres.Decors)
        if (regleSousLeVendeur(decor)) {
            decor.Y += d;
            decor.Y2 += d;
        }
}

double TkMiseEnPage::Titre() {
    // Returning the top of the page keeps a hidden title from pushing down what follows in EnTete.
    if (!FPres.TitreVisible) return FPres.Haut;
    double y = FPres.TitreY;
    const double x = FPres.TitreX;
    const TkCote cote = CoteDe(FPres.TitreCote);
    FPlanche.Texte(x, y, TitreDuGenre(FFacture.TypeCode), FTitre, cote);
    // The step follows the title's own size: 20 gives 10.5.
    y += FPres.TitreTaille * 10.5 / 20;
    const QStringList lignes = LignesTitre();
    // Count of leading lines, the number and the dates, that stay on this page whatever their
    // height. Only the references after them can be put off, through FTitreSuite, which EnTete
    // prints on the continuation page.
    const qsizetype dates = FFacture.DateEcheance.EstVide() ? 2 : 3;
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        if (k == 0) {
            FPlanche.Texte(x, y, lignes[k], StyleFacture(FPres.TailleTexte + 1.5, true, FCouleurTexte), cote);
            y += 6 * U;
        } else if (k < dates) {
            FPlanche.Texte(x, y, lignes[k], FTexte, cote);
            y += 4.6 * U;
        } else if (y + 4.4 * U > FPres.Pied - 4 + Tolerance) {
            // References that would pass the footer go on the next page.
            FTitreSuite = lignes.mid(k);
            break;
        } else {
            FPlanche.Texte(x, y, lignes[k], FDiscret, cote);
            y += 4.4 * U;
        }
    }
    return y;
}

// The result depends on ADessiner: the height of the box when measuring, the Y of its bottom when
// drawing. The height does not depend on AHaut, so a box may be measured at one place and drawn at
// another.
double TkMiseEnPage::Client(double AHaut, bool ADessiner) {
    const double haut = AHaut;
    const TkFePartie& a = FFacture.Acheteur;
    QStringList lignes{a.Nom};
    lignes << LignesAdresse(a.Adresse);
    if (!a.IdentifiantLegal.EstVide()) lignes << QStringLiteral("SIREN ") + GrouperSiren(a.IdentifiantLegal.Valeur);
    if (!a.NumeroTva.trimmed().isEmpty()) lignes << QStringLiteral("TVA ") + a.NumeroTva.trimmed();

    const QString libelle = FPres.ClientLibelle.trimmed();
    // The frame needs an inner margin of 4 on both sides; without a frame the text starts at
    // ClientX itself.
    const double retrait = FPres.ClientCadre ? 4 : 0;
    const double x = FPres.ClientX + retrait;
    const double largeur = std::max(FPres.ClientLargeur - 2 * retrait, 10.0);
    // Every line wrapped inside the box: a long name or address is never cut.
    QList<std::pair<QString, const TkStyle*>> coupees;
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        const QString& ligne = lignes[k];
        // The list keeps pointers to the styles held by this object, which outlive it; a style
        // built locally could not be stored this way.
        const TkStyle* style = k == 0 ? &FGras
                               : ligne.startsWith(QLatin1String("SIREN ")) || ligne.startsWith(QLatin1String("TVA ")) ? &FDiscret
                                                                                                                       : &FTexte;
        for (const QString& morceau : Ajuster(ligne, *style, largeur)) coupees.append({morceau, style});
    }
    const double premiere = haut + (libelle.isEmpty() ? 2.2 : 6.4) * U;
    // With U = 1, a label and three wrapped lines the box is 6.4 + 13.5 + 2.6 = 22.5 high. It
    // counts wrapped lines, so a long address makes the box taller.
    const double hauteur = (premiere - haut) + 4.5 * U * double(coupees.size()) + 2.6 * U;
    if (!ADessiner) return hauteur;
    if (FPres.ClientCadre) FPlanche.Cadre(FPres.ClientX, haut, FPres.ClientLargeur, hauteur, FCouleurFilet, 1.5);
    if (!libelle.isEmpty()) FPlanche.Texte(x, haut + 2.2 * U, libelle, FPetit);
    for (qsizetype k = 0; k < coupees.size(); ++k) FPlanche.Texte(x, premiere + 4.5 * U * double(k), coupees[k].first, *coupees[k].second);
    return haut + hauteur;
}

// ------------------------------------------------------------ lines table

void TkMiseEnPage::TexteColonne(const TkColonnePres& AColonne, double AY, const QString& ATexte, const TkStyle& AStyle) {
    // A text wider than its cell (a large amount, a long unit or label)
    // shrinks to fit it rather than run into the next column.
    TkStyle style = AStyle;
    const double place = std::max(AColonne.Largeur - 4, 1.0);
    const double largeur = FPlanche.Largeur(ATexte, style);
    // A text of width 25 in a place of 20 goes from size 9.5 to 7.6. The place is at least 1, so a
    // very narrow column cannot give a zero or negative size.
    if (largeur > place) style.Taille *= place / largeur;
    // Designation and unit are left-aligned as words; the other columns are right-aligned so that
    // the ends of their figures line up. Column labels pass through here too and follow their
    // column.
    if (AColonne.Quoi.compare(QLatin1String("designation"), Qt::CaseInsensitive) == 0 ||
        AColonne.Quoi.compare(QLatin1String("unite"), Qt::CaseInsensitive) == 0)
        FPlanche.Texte(AColonne.X + 2, AY, ATexte, style, TkCote::coGauche);
    else
        FPlanche.Texte(AColonne.X + AColonne.Largeur - 2, AY, ATexte, style, TkCote::coDroite);
}

// Draws the header at Y and moves Y down by 9 * U: 7 * U for the band, or down to the rule that
// replaces it, and 2 * U of space before the first row. HautSuiteUtile and the tests for an empty
// table page count on this 9 * U.
void TkMiseEnPage::EnTeteTableau() {
    FHautTableau = Y;
    if (FPres.Bandeau) FPlanche.Fond(FPres.Gauche, Y, FPres.Droite - FPres.Gauche, 7 * U, FCouleurBandeau, 1);
    else FPlanche.Trait(FPres.Gauche, Y + 7 * U, FPres.Droite, Y + 7 * U, FCouleurTexteBandeau, 0.3);
    for (const TkColonnePres& c : FColonnes) TexteColonne(c, Y + 1.7 * U, c.Libelle, FEnTeteColonne);
    Y += 9 * U;
}

void TkMiseEnPage::TraitsVerticaux() {
    // Must be called before leaving a page, as it joins the header top to the current Y. Nothing
    // is drawn outside grid mode or while the page holds no row.
    if (FPres.Traits != TkTraitsTableau::ttGrille || !(Y > FHautTableau + 9 * U)) return;
    // The same level as the rule under the last row, so that the vertical lines end on it.
    const double bas = Y - 1.3 * U;
    FPlanche.Trait(FPres.Gauche, FHautTableau, FPres.Gauche, bas, FCouleurFilet, 0.2);
    FPlanche.Trait(FPres.Droite, FHautTableau, FPres.Droite, bas, FCouleurFilet, 0.2);
    // A column starting at the left edge gets no line of its own, since the border is already
    // there.
    for (const TkColonnePres& c : FColonnes)
        if (c.X > FPres.Gauche + 0.5) FPlanche.Trait(c.X, FHautTableau, c.X, bas, FCouleurFilet, 0.2);
}

// Sets Y to the start of the new page's content and, on request, repeats the table header. Any
// height added here must also be added to HautSuiteUtile, or the tests of what a fresh page can
// hold go wrong.
void TkMiseEnPage::PageSuivante(bool AAvecEnTete) {
    FPlanche.NouvellePage();
    Y = FPres.HautSuite;
    if (FPres.SuiteNom) {
        FPlanche.Texte(FPres.Gauche, Y, FFacture.Vendeur.Nom, FGras);
        FPlanche.Texte(FPres.Droite, Y, Format(QStringLiteral("%s n° %s (suite)"), {MotDuGenre(FFacture.TypeCode), FFacture.Numero}),
                       FDiscret, TkCote::coDroite);
        Y += 9 * U;
    }
    if (AAvecEnTete) EnTeteTableau();
}

// Where the rows of a fresh continuation page begin.
double TkMiseEnPage::HautSuiteUtile() const { return FPres.HautSuite + (FPres.SuiteNom ? 9 * U : 0) + 9 * U; }

// The 7.1 * U in the test is a row of one line, 4.5 for the text and 2.6 for the padding. The
// vertical lines of the last page are drawn at the end; Rangee draws those of the earlier pages
// when it turns them.
void TkMiseEnPage::Tableau() {
    // A header with no room for a row under it goes with the rows.
    if (Y + 9 * U + 7.1 * U > FPres.Pied - 4 && Y > HautSuiteUtile() - 9 * U + Tolerance) PageSuivante(false);
    EnTeteTableau();
    for (int i = 0; i < FFacture.Lignes.size(); ++i) Rangee(i, i == FFacture.Lignes.size() - 1);
    TraitsVerticaux();
}

void TkMiseEnPage::Cellules(int AIndice, double AY, const QStringList& ADesignation, bool AAutres) {
    const TkFeLigne& l = FFacture.Lignes[AIndice];
    for (const TkColonnePres& c : FColonnes) {
        const QString quoi = c.Quoi.toLower();
        if (quoi == QLatin1String("designation")) {
            // This step must stay equal to pas in Rangee, which reserves the height.
            for (qsizetype k = 0; k < ADesignation.size(); ++k) TexteColonne(c, AY + 4.5 * U * double(k), ADesignation[k], FTexte);
            continue;
        }
        // On the later parts of a split row only the designation goes on, so quantities and
        // amounts are printed once.
        if (!AAutres) continue;
        // Stays empty for a column name not known below. Units are matched to lines by index, and
        // a line beyond the list gets none. The VAT cell shows a dash for a category other than S
        // with no positive rate, whereas S at zero still shows its percentage.
        QString texte;
        if (quoi == QLatin1String("quantite")) texte = FormatNombre(l.Quantite, QStringLiteral("#,##0.###"));
        else if (quoi == QLatin1String("unite")) texte = AIndice < FUnites.size() ? FUnites[AIndice].trimmed() : QString();
        else if (quoi == QLatin1String("prix")) texte = FormatNombre(l.PrixNet, QStringLiteral("#,##0.00##"));
        else if (quoi == QLatin1String("tva"))
            texte = l.Categorie.compare(QLatin1String("S"), Qt::CaseInsensitive) != 0 && !(l.TauxTva > 0) ? QStringLiteral("\u2014")
                                                                                                           : TextePourcentage(l.TauxTva);
        else if (quoi == QLatin1String("montant")) texte = TexteMontant(l.MontantNet);
        TexteColonne(c, AY, texte, FTexte);
    }
}

void TkMiseEnPage::RegleSousRangee() {
    // The rule sits in the middle of the 2.6 * U of padding that ends a row, hence 1.3 * U above
    // the next one.
    if (FPres.Traits != TkTraitsTableau::ttAucun) FPlanche.Trait(FPres.Gauche, Y - 1.3 * U, FPres.Droite, Y - 1.3 * U, FCouleurFilet, 0.2);
}

// Wraps the designation, derives the height from it and picks one of two ways: a row that a fresh
// page can hold is drawn whole, here or on the next page; a taller one is cut into parts. Y ends
// below the row.
void TkMiseEnPage::Rangee(int AIndice, bool ADerniere) {
    const QStringList lignes = FPlanche.Couper(FFacture.Lignes[AIndice].Designation, FTexte, FLargeurDesignation);
    // An empty designation still takes the height of one line, for the other cells.
    const qsizetype n = std::max<qsizetype>(lignes.size(), 1);
    const double pas = 4.5 * U;
    const double limite = FPres.Pied - 4;
    const double h = pas * double(n) + 2.6 * U;
    if (h <= limite - HautSuiteUtile()) {
        // A row that a fresh page holds is never split. The last row goes
        // with the totals rather than leave them alone on a page, when a
        // fresh page holds both and this page keeps other rows.
        const double blocs = HautBlocsDuBas();
        // The margin of 3 is the one BlocsDuBas tests. If the blocks start at 220 and Y is 200, a
        // row of 16.1 ends at 219.1 with its margin and stays; one of 20.6 would reach 223.6 and
        // moves, provided that the other conditions hold.
        const bool avecLesTotaux = ADerniere && Y + h + 3 > blocs && HautSuiteUtile() + h + 3 <= blocs &&
                                   Y > FHautTableau + 9 * U + Tolerance;
        if (Y + h > limite || avecLesTotaux) {
            // The vertical lines come before the page change: afterwards Y and FHautTableau belong
            // to the new page.
            TraitsVerticaux();
            PageSuivante(true);
        }
        Cellules(AIndice, Y, lignes, true);
        Y += h;
        RegleSousRangee();
        return;
    }
    // Taller than any page: it starts here and its designation goes on over
    // continuation pages, every page holding at least one of its lines.
    if (Y + pas + 2.6 * U > limite) {
        TraitsVerticaux();
        PageSuivante(true);
    }
    qsizetype fait = 0;
    while (true) {
        // Starting from one line guarantees progress, so the loop ends even if a page has hardly
        // any room. With 60 lines and room for 40, the first part takes 40 and the next page the
        // other 20.
        qsizetype m = 1;
        while (fait + m < n && Y + pas * double(m + 1) + 2.6 * U <= limite) ++m;
        Cellules(AIndice, Y, lignes.mid(fait, m), fait == 0);
        Y += pas * double(m) + 2.6 * U;
        RegleSousRangee();
        fait += m;
        if (fait >= n) break;
        TraitsVerticaux();
        PageSuivante(true);
    }
}

// ------------------------------------------------------------ totals, payment, notes

void TkMiseEnPage::Descendre(TkColonneBas& AColonne, double AHauteur) {
    const double haut = HautSuiteUtile() - 9 * U;
    // Stays when the height fits, or when the column is already at the top of a page, where moving
    // on would gain nothing. The page is selected again even then, because the other column may
    // have left the board on another one.
    if (AColonne.Y + AHauteur <= FPres.Pied - 2 + Tolerance || AColonne.Y <= haut + Tolerance) {
        FPlanche.Continuer(AColonne.Page);
        return;
    }
    ++AColonne.Page;
    // The second column reuses the pages that the first one opened; a page is added only past the
    // last.
    if (AColonne.Page >= FPlanche.Doc().NbPages()) PageSuivante(false);
    FPlanche.Continuer(AColonne.Page);
    AColonne.Y = haut;
}

void TkMiseEnPage::LigneTotal(TkColonneBas& AColonne, const QString& ALibelle, const QString& AValeur, bool AFort) {
    const double x = FPres.TotauxX, w = FPres.TotauxLargeur, r = x + w - 2;
    // MesurerBlocsDuBas adds up the same 7.6 and 5.4; change them together or the blocks no longer
    // end where planned.
    const double hauteur = AFort ? 7.6 * U : 5.4 * U;
    Descendre(AColonne, hauteur);
    TkStyle libelle = AFort ? FTotalFort : FTexte;
    TkStyle valeur = libelle;
    // A label and its amount never overprint: both shrink to share the line.
    const double place = w - 4 - 3;
    const double wl = FPlanche.Largeur(ALibelle, libelle), wv = FPlanche.Largeur(AValeur, valeur);
    if (wl + wv > place && wl + wv > 0) {
        const double f = std::max(place, 1.0) / (wl + wv);
        libelle.Taille *= f;
        valeur.Taille *= f;
    }
    const double y = AColonne.Y + (AFort ? 0.4 * U : 0);
    if (AFort) FPlanche.Fond(x, AColonne.Y - 1.2 * U, w, 7 * U, FCouleurBandeau, 1);
    FPlanche.Texte(x + 2, y, ALibelle, libelle);
    FPlanche.Texte(r, y, AValeur, valeur, TkCote::coDroite);
    AColonne.Y += hauteur;
}

// Repeats, without drawing, the conditions and steps of BlocsDuBas: a line added or changed there
// must be counted here. It also fills FNotes, so it must run once and after Preparer, whose styles
// it measures with.
void TkMiseEnPage::MesurerBlocsDuBas() {
    // Width kept for the note codes. BlocsDuBas indents the notes by the same amount, so the lines
    // wrapped here reach exactly to the right edge.
    const double c = FPres.PiedCodes ? 9 * U : 0;
    const double largeurNotes = FPres.Droite - FPres.Gauche - c;
    const QString objet = FObjet.trimmed();
    double n = 0;
    const double lignePetite = FPlanche.Ligne(FPetit);
    for (const TkFeNote& note : FFacture.Notes) {
        const QString texte = note.Texte.trimmed();
        // A note that only repeats the subject is left out, since EnTete already prints it.
        if (texte.isEmpty() || texte.compare(objet, Qt::CaseInsensitive) == 0) continue;
        FNotes.append({note.Sujet.trimmed().toUpper(), FPlanche.Couper(texte, FPetit, largeurNotes)});
        n += double(FNotes.last().Lignes.size()) * lignePetite + 0.9;
    }
    // The 1.6 is the space between the rule above the notes and their first line; without notes
    // the height stays 0 and HautBlocsDuBas keeps a smaller gap.
    if (n > 0) n += 1.6;
    FHauteurNotes = n;

    const double lignes = double(FFacture.Tva.size());
    // With U = 1 and two VAT lines: 5.4 * 3 + 1 + 7.6 = 24.8. An amount already paid adds one
    // plain and one strong line, 13 more, for 37.8.
    double totaux = 5.4 * U * (lignes + 1) + 1 + 7.6 * U;
    if (!FFacture.DejaPaye.EstNul()) totaux += 5.4 * U + 7.6 * U;
    const double lr = FPres.ReglementLargeur;
    const QString conditions = FFacture.ConditionsPaiement.trimmed();
    const QString iban = FFacture.Iban.trimmed(), bic = FFacture.Bic.trimmed();
    double reglement = 0;
    if (!FPres.ReglementTitre.trimmed().isEmpty()) reglement += 5.2 * U;
    if (!FFacture.DateEcheance.EstVide()) reglement += 4.6 * U;
    if (!conditions.isEmpty()) reglement += double(FPlanche.Couper(conditions, FTexte, lr).size()) * FPlanche.Ligne(FTexte) + 0.4;
    // The BIC is counted only along with an IBAN, as BlocsDuBas prints it only then.
    if (!iban.isEmpty()) reglement += bic.isEmpty() ? 4.6 * U : 4.6 * U * 2;
    for (const TkFeTva& t : FFacture.Tva)
        if (!t.MotifExoneration.trimmed().isEmpty())
            reglement += double(FPlanche.Couper(t.MotifExoneration.trimmed(), FDiscret, lr).size()) * FPlanche.Ligne(FDiscret) + 0.4;
    // The two blocks stand side by side, so the taller one sets the height.
    FHauteurBlocs = std::max(totaux, reglement);
}

void TkMiseEnPage::BlocsDuBas() {
    const double c = FPres.PiedCodes ? 9 * U : 0;
    const double lignePetite = FPlanche.Ligne(FPetit);
    const double lr = FPres.ReglementLargeur;
    const QString titre = FPres.ReglementTitre.trimmed();
    const QString conditions = FFacture.ConditionsPaiement.trimmed();
    const QString iban = FFacture.Iban.trimmed(), bic = FFacture.Bic.trimmed();

    // The blocks are placed from the bottom up, above the notes and footer; after a short table
    // the space between stays empty.
    double o = HautBlocsDuBas();
    if (Y + 3 > o) {
        // On a page of their own at its bottom when one holds them; taller
        // than a page, they start here and go on over continuation pages.
        const double hautFrais = HautSuiteUtile() - 9 * U;
        // A new page is taken when a fresh one can hold the blocks, or when less than 13 * U would
        // be left here. Otherwise they begin right under the table and Descendre carries them over
        // the pages.
        if (hautFrais + 3 <= o || Y + 3 + 13 * U > FPres.Pied - 2) {
            PageSuivante(false);
            // On the new page the blocks keep their place at the bottom; if they are too tall for
            // that, o lies above the page's start and Y + 3 is used instead.
            o = std::max(Y + 3, o);
        } else {
            o = Y + 3;
        }
    }
    const int premiere = FPlanche.Doc().NbPages() - 1;

    // Both columns start from the same page and height. The totals are drawn first, and the
    // payment column then returns to that page.
    TkColonneBas ct{premiere, o};
    LigneTotal(ct, QStringLiteral("Total HT"), TexteMontantEuro(FFacture.TotalHt), false);
    for (const TkFeTva& t : FFacture.Tva) {
        // A line counts as taxed if its category is S, even at a zero rate, or if its rate is
        // positive; the others show their base without a percentage.
        const QString libelle = t.Categorie.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 || t.Taux > 0
                                    ? Format(QStringLiteral("TVA %s sur %s"), {TextePourcentage(t.Taux), TexteMontant(t.Base)})
                                    : Format(QStringLiteral("Sans TVA, sur %s"), {TexteMontant(t.Base)});
        LigneTotal(ct, libelle, TexteMontantEuro(t.Montant), false);
    }
    // A small space before the strong line, counted as the 1 in MesurerBlocsDuBas.
    ct.Y += 1;
    LigneTotal(ct, QStringLiteral("Total TTC"), TexteMontantEuro(FFacture.TotalTtc), true);
    if (!FFacture.DejaPaye.EstNul()) {
        LigneTotal(ct, QStringLiteral("Déjà payé"), TexteMontantEuro(FFacture.DejaPaye), false);
        LigneTotal(ct, QStringLiteral("Net à payer"), TexteMontantEuro(FFacture.NetAPayer), true);
    }

    TkColonneBas cr{premiere, o};
    const double x = FPres.ReglementX;
    const auto ligne = [&](const QString& ATexte, const TkStyle& AStyle, double APas) {
        Descendre(cr, APas);
        FPlanche.Texte(x, cr.Y, ATexte, AStyle);
        cr.Y += APas;
    };
    // Line by line, so that a long text goes on over pages and the IBAN after it stays on a page.
    const auto paragraphe = [&](const QString& ATexte, const TkStyle& AStyle) {
        const double pas = FPlanche.Ligne(AStyle);
        for (const QString& l : FPlanche.Couper(ATexte, AStyle, lr)) ligne(l, AStyle, pas);
        cr.Y += 0.4;
    };
    if (!titre.isEmpty()) ligne(titre, FGras, 5.2 * U);
    if (!FFacture.DateEcheance.EstVide()) ligne(QStringLiteral("À régler avant le ") + TexteDate(FFacture.DateEcheance), FTexte, 4.6 * U);
    if (!conditions.isEmpty()) paragraphe(conditions, FTexte);
    if (!iban.isEmpty()) {
        ligne(QStringLiteral("IBAN : ") + GrouperParQuatre(iban), FTexte, 4.6 * U);
        if (!bic.isEmpty()) ligne(QStringLiteral("BIC : ") + bic, FTexte, 4.6 * U);
    }
    for (const TkFeTva& t : FFacture.Tva) {
        const QString motif = t.MotifExoneration.trimmed();
        if (!motif.isEmpty()) paragraphe(motif, FDiscret);
    }
    // The columns may have ended on different pages, while the notes below belong on the last one.
    FPlanche.Revenir();

    if (FNotes.isEmpty()) return;
    // The notes follow the lower of the two blocks on the last page.
    const int derniere = FPlanche.Doc().NbPages() - 1;
    double bas = 0;
    // A column that ended on an earlier page leaves the last page free and must not push the notes
    // down.
    for (const TkColonneBas& col : {ct, cr})
        if (col.Page == derniere) bas = std::max(bas, col.Y);
    // The notes sit at the bottom of the page, or 3 below the blocks when these come lower; in
    // that case the loop below may run on to further pages.
    const double haut = std::max(FPres.Pied - 2 - FHauteurNotes, bas + 3);
    FPlanche.Trait(FPres.Gauche, haut, FPres.Droite, haut, FCouleurFilet, 0.2);
    double curseur = haut + 1.6;
    // Lines that would pass the bottom go on over continuation pages, every
    // such page holding at least one line.
    bool pageNeuve = false;
    for (const TkNote& note : FNotes) {
        for (qsizetype j = 0; j < note.Lignes.size(); ++j) {
            // pageNeuve holds back a second page change until a line has been placed, so a page
            // too short for one line still receives one and the loop moves on.
            if (!pageNeuve && curseur + lignePetite > FPres.Pied - 2 + Tolerance) {
                PageSuivante(false);
                curseur = Y;
                pageNeuve = true;
            }
            // The code stands beside the first line only, also when the note goes on over a page.
            // The text keeps its indent even if the code is empty.
            if (j == 0 && FPres.PiedCodes && !note.Code.isEmpty()) FPlanche.Texte(FPres.Gauche, curseur + 0.25, note.Code, FCodeNote);
            FPlanche.Texte(FPres.Gauche + c, curseur, note.Lignes[j], FPetit);
            curseur += lignePetite;
            pageNeuve = false;
        }
        curseur += 0.9;
    }
}

// ------------------------------------------------------------ footer and decorations

void TkMiseEnPage::Pieds() {
    // Read once the content is complete, so that the total in the page numbers is right on the
    // first page too.
    const int pages = FPlanche.Doc().NbPages();
    for (int k = 0; k < pages; ++k) {
        FPlanche.Continuer(k);
        if (FPres.PiedIdentite || FPres.PiedNature || FPres.PiedPages)
            FPlanche.Trait(FPres.Gauche, FPres.Pied, FPres.Droite, FPres.Pied, FCouleurFilet, 0.2);
        // The legal lines and the page number both start here, left and right. The sentence on the
        // electronic invoice takes the line after the legal ones, or this first line when there
        // are none.
        double y = FPres.Pied + 1.8;
        for (const QString& ligne : FIdentite) {
            FPlanche.Texte(FPres.Gauche, y, ligne, FPetit);
            y += PasPied;
        }
        if (FPres.PiedNature)
            FPlanche.Texte(FPres.Gauche, y, QStringLiteral("Facture électronique Factur-X : ce PDF porte ses données (factur-x.xml)."), FPetit);
        if (FPres.PiedPages)
            FPlanche.Texte(FPres.Droite, FPres.Pied + 1.8, Format(QStringLiteral("Page %d / %d"), {k + 1, pages}), FPetit, TkCote::coDroite);
        // The height follows the footer but is held between 291 and 293.5: a footer at 280 gives
        // 291, at 284 gives 292.6 and at 287 gives 293.5. A footer raised by long legal lines
        // therefore does not pull this line up with it.
        if (!FPres.SansSignature)
            FPlanche.Texte((FPres.Gauche + FPres.Droite) / 2, std::max(291.0, std::min(FPres.Pied + 8.6, 293.5)), QStringLiteral("By Orv Ledra"),
                           FSignature, TkCote::coCentre);
    }
    FPlanche.Revenir();
}

// Goes over the finished pages and draws the decorations in list order, so a later one covers an
// earlier one where they meet. Their positions include the shifts made by PousserSousLeVendeur.
void TkMiseEnPage::DessinerDecors() {
    if (FPres.Decors.isEmpty()) return;
    const int pages = FPlanche.Doc().NbPages();
    for (int k = 0; k < pages; ++k) {
        FPlanche.Aller(k);
        for (const TkDecor& d : FPres.Decors) {
            // On a document of one page, decorations for the first and for the last page both
            // apply, and those for following pages do not.
            const bool applique = d.Pages == TkPagesPres::ppToutes || (d.Pages == TkPagesPres::ppPremiere && k == 0) ||
                                  (d.Pages == TkPagesPres::ppSuivantes && k > 0) || (d.Pages == TkPagesPres::ppDerniere && k == pages - 1);
            if (!applique) continue;
            switch (d.Sorte) {
            case TkSorteDecor::deTexte: {
                TkStyle style = StyleFacture(d.Taille, d.Gras, CouleurOu(d.Couleur, FCouleurTexte));
                style.Italique = d.Italique;
                // Done again for each page because the page number is among the values passed in.
                const QString texte = RemplacerJetons(d.Texte, FFacture, FObjet, k + 1, pages);
                QStringList lignes;
                // A positive width wraps the text; without one it is split only at its own line
                // breaks, with Windows line ends brought to plain ones first so that no stray
                // character remains.
                if (d.Largeur > 0) lignes = FPlanche.Couper(texte, style, d.Largeur);
                else lignes = QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
                const double pas = FPlanche.Ligne(style);
                for (qsizetype j = 0; j < lignes.size(); ++j) FPlanche.Texte(d.X, d.Y + double(j) * pas, lignes[j], style, CoteDe(d.Cote));
                break;
            }
            case TkSorteDecor::deTrait:
                FPlanche.Trait(d.X, d.Y, d.X2, d.Y2, CouleurOu(d.Couleur, FCouleurTexte), d.Epaisseur);
                break;
            case TkSorteDecor::deRectangle:
                // A negative colour means no fill, or no frame on the next line. The fill goes
                // first, otherwise it would cover the inner half of the frame.
                if (d.Fond >= 0) FPlanche.Fond(d.X, d.Y, d.Largeur, d.Hauteur, d.Fond, d.Arrondi);
                if (d.Couleur >= 0) FPlanche.Cadre(d.X, d.Y, d.Largeur, d.Hauteur, d.Couleur, d.Arrondi);
                break;
            case TkSorteDecor::deImage: {
                int pixelsL = 0, pixelsH = 0;
                // Data whose size cannot be read is skipped; this leaves the switch only, and the
                // next decorations are still drawn.
                if (!DimensionsImage(d.Image, pixelsL, pixelsH)) break;
                const double pw = pixelsL, ph = pixelsH;
                // The width leads and the height follows the proportions, unless a positive
                // Hauteur caps it. An image of 200 by 100 with Largeur = 40 is 20 high; with
                // Hauteur = 10 it becomes 20 by 10.
                double w = d.Largeur, h = d.Largeur * ph / pw;
                if (d.Hauteur > 0 && h > d.Hauteur) {
                    h = d.Hauteur;
                    w = d.Hauteur * pw / ph;
                }
                const QString cle = FPlanche.Doc().AjouterImage(d.Image);
                if (!cle.isEmpty()) FPlanche.Image(d.X, d.Y, w, h, cle);
                break;
            }
            }
        }
    }
    FPlanche.Revenir();
}

}  // namespace

std::unique_ptr<TkDocumentRendu> MettreEnPageFacture(const TkFacture& AFacture, const TkHabillageFacture& AHabillage) {
    // The layout object owns the board and so the document until it is handed over:
    // an exception on the way frees both and passes unchanged.
    TkMiseEnPage mise(AFacture, AHabillage);
    return mise.Produire();
}
