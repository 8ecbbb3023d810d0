/*
 * Draws an imported sheet as page pictures with cell outlines or as a spreadsheet grid, and turns
 * mouse input into scrolling, highlighting and cell clicks. EnPages picks the mode for painting,
 * hit testing and scrolling alike, so the picture list decides which scroll position counts:
 * FDefilY in pixels for pages, FPremiere and FDecalageX for the grid. Code that changes the sheet,
 * the pictures, the size or a position then calls Borner, which brings the active position back
 * into range. The scroll bar is reloaded by PreparerAscenseur before it is pressed, dragged or
 * drawn. Painting and hit testing share the same geometry helpers and must keep doing so, or
 * clicks would land beside the drawn cells.
 */
#include "Kelto.VueFeuille.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "Hote.FormatNombres.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"

QImage ImageDePage(const QByteArray& AOctets, QString& AErreur) {
    AErreur.clear();
    QBuffer tampon;
    tampon.setData(AOctets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    // The size is asked for before decoding, so that a large picture can be reduced by the reader
    // itself instead of being held at full size first.
    const QSize taille = lecteur.size();
    if (taille.isValid() && taille.width() > kLargeurMaxPage) {
        const double k = static_cast<double>(kLargeurMaxPage) / taille.width();
        // A picture of 2800 by 3960 gives k = 0.5 and is read at 1400 by 1980. The floor of 1
        // keeps a very wide, flat picture from ending with a height of 0.
        lecteur.setScaledSize(
            QSize(std::max(1, ArrondiPres(taille.width() * k)), std::max(1, ArrondiPres(taille.height() * k))));
    }
    QImage image = lecteur.read();
    if (image.isNull()) {
        AErreur = lecteur.errorString();
        return image;
    }
    // A picture whose size is known only once decoded is scaled afterwards.
    if (image.width() > kLargeurMaxPage) {
        const double k = static_cast<double>(kLargeurMaxPage) / image.width();
        image = image.scaled(std::max(1, ArrondiPres(image.width() * k)), std::max(1, ArrondiPres(image.height() * k)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

TkVueFeuille::TkVueFeuille(QWidget* AOwner) : QWidget(AOwner), FAscenseur(std::make_unique<TkAscenseur>(this)) {
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // rectangle at every paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held, and neither the hovered
    // cell nor the bar's hover state would follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

TkVueFeuille::~TkVueFeuille() = default;

qint64 TkVueFeuille::CleCellule(int ALigne, int AColonne) {
    // The row is widened before the shift so that large rows do not overflow an int. Keys stay
    // distinct only for columns from 0 to 1048575: row 3, column 5 gives 3 * 1048576 + 5 =
    // 3145733.
    return (static_cast<qint64>(ALigne) << 20) | static_cast<qint64>(AColonne);
}

QString TkVueFeuille::TexteDeCellule(const TkCellule& ACellule) {
    if (!ACellule.EstNombre) return ACellule.Texte;
    const QString& t = ACellule.Texte;
    // A number whose text holds a space, a no-break space, a percent sign or a euro sign keeps
    // that text as written; another number is formatted from its value, even when it has a text.
    if (!t.isEmpty() && (t.contains(u' ') || t.contains(u'%') || t.contains(u'€') || t.contains(QChar(0x00A0))))
        return t;
    const double n = ACellule.Nombre;
    // The finite test comes first because an infinity equals its own truncation and would pass for
    // a whole number. 1200 takes the pattern without decimals, 1200.5 the one with at least two.
    const bool entier = std::isfinite(n) && n == std::trunc(n);
    return FormaterFlottant(n, entier ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00##"));
}

double TkVueFeuille::S() const { return EchelleDe(this); }

int TkVueFeuille::R(double V) const { return ArrondiPres(V * S()); }

// Counts complete rows only, between the column letters and a small bottom margin. At scale 1, a
// height of 300 gives (300 - 26 - 4) / 24 = 11 rows. The minimum of 1 keeps the scrolling
// arithmetic valid in a tiny window.
int TkVueFeuille::RangeesVisibles() const { return std::max(1, (height() - R(26) - R(4)) / R(24)); }

int TkVueFeuille::LargeurTotale() const {
    int total = 0;
    for (int c = 1; c < FLargeurs.size(); ++c) total += FLargeurs[c];
    return total;
}

// ---- Showing ------------------------------------------------------------------

void TkVueFeuille::Montrer(const TkFeuille* AFeuille) {
    // The sheet is set before the rest because CalculerLargeurs and Borner read it. The page
    // pictures are left as they are: only DonnerPages replaces them.
    FFeuille = AFeuille;
    FPremiere = 1;
    FDecalageX = 0;
    FMarques.clear();
    FRangeesLues.clear();
    FEnTete1 = FEnTete2 = 0;
    FLargeurs.clear();
    if (FFeuille) {
        CalculerLargeurs();
        for (int n : FFeuille->LignesPlacees())
            if (!FFeuille->CellulesDeLaLigne(n).isEmpty()) {
                // One row above the first filled one is kept as context: first content in row 6
                // starts the view at 5, and content in row 1 stays at 1. Borner may still move
                // this back when the sheet is short.
                FPremiere = std::max(1, n - 1);
                break;
            }
    }
    Borner();
    update();
}

void TkVueFeuille::CalculerLargeurs() {
    // One element more than the columns is allocated, so that a column number indexes the list
    // directly.
    const int nb = std::max(0, FFeuille->NbColonnes);
    FLargeurs = QList<int>(nb + 1, 0);
    // Only placed cells have a text: an absent one shows nothing.
    QList<QList<int>> longueurs(nb + 1);
    for (int n : FFeuille->LignesPlacees()) {
        if (n > FFeuille->NbLignes) continue;
        for (int c : FFeuille->ColonnesPlacees(n)) {
            if (c < 1 || c > nb) continue;
            const int l = static_cast<int>(TexteDeCellule(FFeuille->Cellule(n, c)).size());
            // Empty texts are left out; counted, they would pull the chosen length down.
            if (l > 0) longueurs[c].append(l);
        }
    }
    const double s = S();
    for (int c = 1; c <= nb; ++c) {
        if (FFeuille->ColonneCachee(c)) {
            // A hidden column keeps a narrow strip, which counts in every horizontal sum although
            // no letter or text is painted in it.
            FLargeurs[c] = R(12);
            continue;
        }
        QList<int>& ls = longueurs[c];
        int l = 0;
        if (!ls.isEmpty()) {
            std::sort(ls.begin(), ls.end());
            // Takes the length at 80% of the sorted list, so that a few very long texts do not
            // widen the column. With ten lengths the index is floor(9 * 0.8) = 7, and the two
            // longest are passed over.
            l = ls[static_cast<qsizetype>(std::floor((ls.size() - 1) * 0.8))];
            // A short column keeps room for its longest short text.
            int plusLongCourt = 0;
            for (int x : ls)
                if (x <= 14) plusLongCourt = std::max(plusLongCourt, x);
            // Lengths 2, 2, 2, 2, 12 give 2 by the 80% rule, but 12 is within the limit of 14 and
            // wins.
            l = std::max(l, plusLongCourt);
        }
        // At scale 1, 12 characters give 12 * 6.6 + 14 = 93.2, about 93 pixels. An empty column
        // gets the minimum of 46, and texts from 36 characters on reach the maximum of 250.
        FLargeurs[c] = std::clamp(ArrondiPres((l * 6.6 + 14) * s), R(46), R(250));
    }
}

void TkVueFeuille::DonnerPages(const QList<TkPageDoc>& APages) {
    // Both lists are filled and emptied together: the same index must give a picture and its page
    // size, and an empty FPages is what switches the view to the grid.
    FPages.clear();
    FTaillesPages.clear();
    for (qsizetype i = 0; i < APages.size(); ++i) {
        const TkPageDoc& page = APages[i];
        if (page.Image.isEmpty()) {
            FPages.clear();
            FTaillesPages.clear();
            break;
        }
        QString erreur;
        QImage image = ImageDePage(page.Image, erreur);
        if (image.isNull()) {
            Journaliser(QStringLiteral("Vue du document : l'image de la page %1 ne se décode pas (%2) ; le document "
                                       "s'affiche en grille.")
                            .arg(i + 1)
                            .arg(erreur));
            FPages.clear();
            FTaillesPages.clear();
            break;
        }
        FPages.append(std::move(image));
        // The page size is kept apart from the picture's pixels because cell zones are placed in
        // the page's units, whatever reduction the picture went through. The floor of 1 rules out
        // empty pages.
        FTaillesPages.append(QSizeF(std::max(1.0, page.Largeur), std::max(1.0, page.Hauteur)));
    }
    FDefilY = 0;
    Borner();
    update();
}

// Clears colours, read rows and header range together, but leaves the scroll position and the
// hovered cell alone.
void TkVueFeuille::ViderMarques() {
    FMarques.clear();
    FRangeesLues.clear();
    FEnTete1 = FEnTete2 = 0;
    update();
}

// Marking a cell again replaces its colour, since each key holds one value.
void TkVueFeuille::Marquer(int ALigne, int AColonne, const QColor& ACouleur) {
    if (ALigne > 0 && AColonne > 0) FMarques.insert(CleCellule(ALigne, AColonne), ACouleur);
    update();
}

// Requests no repaint, and neither does MarquerEnTete: the tint appears with the next one, such as
// the one Marquer asks for.
void TkVueFeuille::MarquerRangee(int ALigne) { FRangeesLues.insert(ALigne); }

// Both bounds are included in the header range, and a first row of 0 means there is no header.
void TkVueFeuille::MarquerEnTete(int ALigne1, int ALigne2) {
    FEnTete1 = ALigne1;
    FEnTete2 = ALigne2;
}

void TkVueFeuille::SetDesigner(bool AValeur) {
    FDesigner = AValeur;
    setCursor(AValeur ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The hovered cell is tracked even when designation is off, so this repaint can show its
    // highlight without waiting for a mouse move.
    update();
}

// ---- Geometry -------------------------------------------------------------------

double TkVueFeuille::FacteurPages() const {
    // One factor serves all pages, set by the widest, so they keep their relative sizes. At scale
    // 1, a view 634 wide and a widest page of 600 give (634 - 34) / 600 = 1. Starting at 1 avoids
    // a division by zero, and the result never falls below 0.1.
    double large = 1;
    for (const QSizeF& t : FTaillesPages) large = std::max(large, t.width());
    const double s = S();
    return std::max(0.1, (width() - 20 * s - 14 * s) / large);
}

int TkVueFeuille::HauteurPage(int AIndex, double AFacteur) const {
    return ArrondiPres(FTaillesPages[AIndex].height() * AFacteur);
}

int TkVueFeuille::HautDePage(int AIndex, double AFacteur) const {
    // Positions are in content pixels, before FDefilY is subtracted. An index equal to the page
    // count is allowed and gives the point after the last gap: two pages 800 high at scale 1 give
    // 10 + 812 + 812 = 1634.
    int haut = R(10);
    for (int i = 0; i < AIndex && i < FTaillesPages.size(); ++i) haut += HauteurPage(i, AFacteur) + R(12);
    return haut;
}

int TkVueFeuille::HauteurContenu() const {
    // Taking 2 from the 12 pixel gap after the last page leaves a bottom margin of 10, like the
    // one at the top.
    return HautDePage(static_cast<int>(FTaillesPages.size()), FacteurPages()) - R(2);
}

QRectF TkVueFeuille::RectDeCellule(const TkCellule& ACellule) const {
    // This rectangle lies outside the view and has no size, so the hit test and the painting both
    // skip the cell without a separate check.
    if (ACellule.Page < 0 || ACellule.Page >= FPages.size() || ACellule.Zone.Vide()) return QRectF(-1000, -1000, 0, 0);
    const double s = S(), f = FacteurPages();
    const TkZone& z = ACellule.Zone;
    // The outline stands 2 scaled pixels outside the zone on each side. With both factors at 1, a
    // zone from 100 to 200 starts at 10 + 100 - 2 = 108 and is 104 wide.
    return QRectF(10 * s + z.Gauche * f - 2 * s, HautDePage(ACellule.Page, f) - FDefilY + z.Haut * f - 2 * s,
                  (z.Droite - z.Gauche) * f + 4 * s, (z.Bas - z.Haut) * f + 4 * s);
}

bool TkVueFeuille::CelluleEn(int AX, int AY, int& ALigne, int& AColonne) const {
    // Both outputs are zeroed first because mouseMoveEvent ignores the result and reads 0, 0 as no
    // cell.
    ALigne = AColonne = 0;
    if (!FFeuille) return false;
    if (EnPages()) {
        double aire = 0;
        bool trouve = false;
        for (int n : FFeuille->LignesPlacees()) {
            // Stopping here, as DessinerPages also does, relies on the placed rows coming in
            // ascending order.
            if (n > FFeuille->NbLignes) break;
            for (const TkCellule& c : FFeuille->CellulesDeLaLigne(n)) {
                const QRectF r = RectDeCellule(c);
                if (r.width() <= 0 && r.height() <= 0) continue;
                if (AX < r.left() - 2 || AX > r.right() + 2 || AY < r.top() - 2 || AY > r.bottom() + 2) continue;
                // The smallest outline under the mouse wins, so a cell lying inside a larger one
                // can still be reached.
                const double a = r.width() * r.height();
                // Among equal areas the first row, then the leftmost cell, stays.
                if (!trouve || a < aire) {
                    trouve = true;
                    aire = a;
                    ALigne = c.Ligne;
                    AColonne = c.Colonne;
                }
            }
        }
        return trouve;
    }
    const int g = R(44), b = R(26), h = R(24);
    if (AX < g || AY < b) return false;
    // At scale 1 with row 5 first, a click at y = 80 gives (80 - 26) / 24 = 2, hence row 7. Merged
    // areas are not consulted: a covered cell is reported under its own row and column.
    const int ligne = (AY - b) / h + FPremiere;
    if (ligne > FFeuille->NbLignes) return false;
    int x = g - FDecalageX;
    for (int c = 1; c < FLargeurs.size(); ++c) {
        if (AX >= x && AX < x + FLargeurs[c]) {
            ALigne = ligne;
            AColonne = c;
            return true;
        }
        x += FLargeurs[c];
        if (x > AX) break;
    }
    return false;
}

void TkVueFeuille::Borner() {
    if (!FFeuille) return;
    if (EnPages()) {
        FDefilY = std::clamp(FDefilY, 0, std::max(0, HauteurContenu() - height()));
    } else {
        // The last complete screen is the furthest position: 100 rows with 11 visible stop at 100
        // - 11 + 1 = 90. A sheet shorter than the view stays at row 1.
        FPremiere = std::clamp(FPremiere, 1, std::max(1, FFeuille->NbLignes - RangeesVisibles() + 1));
        FDecalageX = std::clamp(FDecalageX, 0, std::max(0, LargeurTotale() - (width() - R(44) - R(20))));
    }
}

void TkVueFeuille::PreparerAscenseur() {
    if (EnPages()) {
        // Positions count tens of pixels, so that the bar's range stays small.
        FAscenseur->SetHautPiste(0);
        FAscenseur->Regler(HauteurContenu() / 10, height() / 10, FDefilY / 10);
    } else {
        FAscenseur->SetHautPiste(R(26));
        // The bar counts from 0 while rows count from 1, hence the shift here and its reverse in
        // the mouse handlers.
        FAscenseur->Regler(FFeuille ? FFeuille->NbLignes : 0, RangeesVisibles(), FPremiere - 1);
    }
}

// ---- Mouse and wheel --------------------------------------------------------------

void TkVueFeuille::resizeEvent(QResizeEvent* AEvenement) {
    QWidget::resizeEvent(AEvenement);
    // A larger view shows more rows or wider pages, so a position valid before can now lie beyond
    // the end.
    Borner();
}

void TkVueFeuille::mousePressEvent(QMouseEvent* AEvenement) {
    QWidget::mousePressEvent(AEvenement);
    if (!FFeuille || AEvenement->button() != Qt::LeftButton) return;
    const QPoint p = AEvenement->position().toPoint();
    PreparerAscenseur();
    int position = 0;
    // The bar is tried before the cells, so a press it accepts scrolls and is never reported as a
    // click.
    if (FAscenseur->Appuyer(p.x(), p.y(), position)) {
        if (EnPages())
            FDefilY = position * 10;
        else
            FPremiere = position + 1;
        Borner();
        update();
        return;
    }
    int ligne = 0, colonne = 0;
    // An empty std::function throws when called, hence the test on OnCellule.
    if (CelluleEn(p.x(), p.y(), ligne, colonne) && OnCellule) OnCellule(this, ligne, colonne);
}

void TkVueFeuille::mouseMoveEvent(QMouseEvent* AEvenement) {
    QWidget::mouseMoveEvent(AEvenement);
    if (!FFeuille) return;
    const QPoint p = AEvenement->position().toPoint();
    PreparerAscenseur();
    if (FAscenseur->Saisi()) {
        int position = 0;
        FAscenseur->Glisser(p.y(), position);
        if (EnPages()) {
            FDefilY = position * 10;
        } else {
            // Many small mouse moves fall on the same row, and leaving early spares a repaint for
            // each.
            if (position + 1 == FPremiere) return;
            FPremiere = position + 1;
        }
        Borner();
        update();
        return;
    }
    if (FAscenseur->Survoler(p.x(), p.y())) update();
    int ligne = 0, colonne = 0;
    CelluleEn(p.x(), p.y(), ligne, colonne);
    // Only a change of cell matters here, and it needs a repaint only in designation mode, where
    // the highlight is drawn.
    if (ligne != FSurvolL || colonne != FSurvolC) {
        FSurvolL = ligne;
        FSurvolC = colonne;
        if (FDesigner) update();
    }
}

void TkVueFeuille::mouseReleaseEvent(QMouseEvent* AEvenement) {
    QWidget::mouseReleaseEvent(AEvenement);
    if (FAscenseur->Saisi()) {
        FAscenseur->Relacher();
        update();
    }
}

void TkVueFeuille::leaveEvent(QEvent* AEvenement) {
    QWidget::leaveEvent(AEvenement);
    FSurvolL = FSurvolC = 0;
    if (FDesigner) update();
}

void TkVueFeuille::wheelEvent(QWheelEvent* AEvenement) {
    if (!FFeuille) {
        // Ignoring the event lets Qt offer it to the parent widget.
        AEvenement->ignore();
        return;
    }
    const double s = S();
    // Qt reports 120 units for one ordinary wheel notch, so dy is 1 per notch. A notch upwards
    // moves the grid from row 10 to row 7, or the pages by 90 scaled pixels.
    const double dy = AEvenement->angleDelta().y() / 120.0;
    const double dx = AEvenement->angleDelta().x() / 120.0;
    if (dy != 0) {
        if (EnPages())
            FDefilY -= ArrondiPres(dy * 90 * s);
        else if (AEvenement->modifiers() & Qt::ShiftModifier)
            FDecalageX -= ArrondiPres(dy * 80 * s);
        else
            FPremiere -= ArrondiPres(dy * 3);
    }
    // The sideways wheel, as Qt counts it: a positive turn goes left.
    if (dx != 0) FDecalageX -= ArrondiPres(dx * 80 * s);
    // The subtractions above may leave the range, even below zero, and are corrected only here.
    Borner();
    update();
    AEvenement->accept();
}

// ---- Painting ---------------------------------------------------------------------

void TkVueFeuille::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QPainter g(this);
    g.fillRect(rect(), CouleurFond);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    DessinerArrondi(g, QRectF(0.5, 0.5, width() - 1, height() - 1), static_cast<float>(8 * S()), CouleurFond,
                    CouleurBordure);
    if (!FFeuille) return;
    if (EnPages())
        DessinerPages(g);
    else
        DessinerGrille(g);
}

void TkVueFeuille::DessinerPages(QPainter& G) {
    const double s = S(), f = FacteurPages();
    G.setRenderHint(QPainter::SmoothPixmapTransform);
    G.save();
    // The clip spares the one pixel frame drawn by paintEvent. It is lifted before the scroll bar
    // is painted.
    G.setClipRect(QRect(1, 1, width() - 2, height() - 2));
    for (int i = 0; i < FPages.size(); ++i) {
        const int t = HautDePage(i, f) - FDefilY;
        const int h = HauteurPage(i, f);
        if (t <= height() && t + h >= 0)
            G.drawImage(QRectF(10 * s, t, FTaillesPages[i].width() * f, h), FPages[i]);
    }
    for (int n : FFeuille->LignesPlacees()) {
        if (n > FFeuille->NbLignes) break;
        QColor rangee;
        // The header tint takes precedence when a row is both in the header range and read as a
        // line.
        if (FEnTete1 > 0 && FEnTete1 <= n && n <= FEnTete2)
            rangee = CouleurAccent;
        else if (FRangeesLues.contains(n))
            rangee = CouleurSucces;
        for (const TkCellule& c : FFeuille->CellulesDeLaLigne(n)) {
            const QRectF r = RectDeCellule(c);
            if (r.top() > height() || r.top() + r.height() < 0) continue;
            const auto marque = FMarques.constFind(CleCellule(c.Ligne, c.Colonne));
            if (marque != FMarques.cend()) {
                QColor fond = *marque;
                // A low opacity keeps the print of the page readable under the colour. A marked
                // cell shows its own colour instead of the row's tint, not both.
                fond.setAlpha(80);
                G.fillRect(r, fond);
                G.setPen(QPen(*marque, 1.5 * s));
                G.setBrush(Qt::NoBrush);
                G.drawRect(r);
            } else if (rangee.isValid()) {
                QColor fond = rangee;
                fond.setAlpha(40);
                G.fillRect(r, fond);
            }
            if (FDesigner && c.Ligne == FSurvolL && c.Colonne == FSurvolC) {
                QColor fond = CouleurAccent;
                fond.setAlpha(60);
                G.fillRect(r, fond);
                G.setPen(QPen(CouleurAccent, 1));
                G.setBrush(Qt::NoBrush);
                G.drawRect(r);
            }
        }
    }
    G.restore();
    PreparerAscenseur();
    FAscenseur->Dessiner(G);
}

void TkVueFeuille::DessinerGrille(QPainter& G) {
    const double s = S();
    const int gouttiere = R(44), bande = R(26), h = R(24);
    const int nbColonnes = static_cast<int>(FLargeurs.size()) - 1;
    // One row more than the complete ones is painted, so that the partly visible row at the bottom
    // is not left blank.
    const int derniere = std::min(FFeuille->NbLignes, FPremiere + RangeesVisibles());

    // Merged areas over the rows shown: the anchor takes the width of the
    // area's columns, the other cells are covered.
    QHash<qint64, int> ancres;
    QSet<qint64> couvertes;
    for (const TkPlage& p : FFeuille->Fusions) {
        if (p.Bas < FPremiere || p.Haut > derniere) continue;
        double large = 0;
        for (int c = p.Gauche; c <= std::min(p.Droite, nbColonnes); ++c)
            if (c >= 1) large += FLargeurs[c];
        // An area over columns 46, 60 and 80 wide gives its anchor 186 pixels. Only the width is
        // extended: the text stays within the height of the anchor's row.
        ancres.insert(CleCellule(p.Haut, p.Gauche), ArrondiPres(large));
        // Only the rows shown are listed, so a merge running down thousands of rows costs no more
        // than the screen.
        for (int n = std::max(p.Haut, FPremiere); n <= std::min(p.Bas, derniere); ++n)
            for (int c = p.Gauche; c <= std::min(p.Droite, nbColonnes); ++c)
                if (n != p.Haut || c != p.Gauche) couvertes.insert(CleCellule(n, c));
    }

    G.save();
    // Cells scrolled to the left start under the row numbers, and this clip keeps them out of that
    // gutter and of the letters band.
    G.setClipRect(QRect(gouttiere, bande, width() - gouttiere - 2, height() - bande - 2));
    QColor trait = CouleurBordure;
    trait.setAlpha(110);
    const QPen stylo(trait, 0);
    const QColor survol = MelangerCouleurs(CouleurFond, CouleurAccent, 0.22);
    for (int n = FPremiere; n <= derniere; ++n) {
        const int y = bande + (n - FPremiere) * h;
        if (FEnTete1 >= 1 && FEnTete1 <= n && n <= FEnTete2)
            G.fillRect(QRect(gouttiere, y, width() - gouttiere, h), MelangerCouleurs(CouleurFond, CouleurAccent, 0.16));
        else if (FRangeesLues.contains(n))
            G.fillRect(QRect(gouttiere, y, width() - gouttiere, h), MelangerCouleurs(CouleurFond, CouleurSucces, 0.1));
        int x = gouttiere - FDecalageX;
        for (int c = 1; c <= nbColonnes; ++c) {
            if (x > width()) break;
            const int w = FLargeurs[c];
            const int x0 = x;
            x += w;
            // The test comes after x has advanced, so a column hidden on the left still shifts
            // those that follow.
            if (x0 + w < gouttiere) continue;
            G.setPen(stylo);
            G.drawLine(QPointF(x0 + w - 0.5, y), QPointF(x0 + w - 0.5, y + h));
            const qint64 cle = CleCellule(n, c);
            const auto marque = FMarques.constFind(cle);
            const bool marquee = marque != FMarques.cend();
            if (marquee)
                DessinerArrondi(G, QRectF(x0 + 1.5 * s, y + 1.5 * s, w - 3 * s, h - 3 * s), static_cast<float>(3 * s),
                                MelangerCouleurs(CouleurFond, *marque, 0.3), *marque);
            if (FDesigner && n == FSurvolL && c == FSurvolC)
                DessinerArrondi(G, QRectF(x0 + s, y + s, w - 2 * s, h - 2 * s), static_cast<float>(3 * s), survol,
                                CouleurAccent);
            // Marks and the hover highlight are painted before this test, so they show even on
            // covered cells and hidden columns, which get no text.
            if (couvertes.contains(cle) || FFeuille->ColonneCachee(c)) continue;
            const TkCellule cellule = FFeuille->Cellule(n, c);
            if (cellule.Vide()) continue;
            double large = w;
            const auto ancre = ancres.constFind(cle);
            if (ancre != ancres.cend()) {
                large = *ancre;
            } else if (!cellule.EstNombre) {
                // A text runs over the empty, unmarked cells to its right.
                for (int suite = c + 1; suite <= nbColonnes && x0 + large <= width(); ++suite) {
                    const qint64 cleSuite = CleCellule(n, suite);
                    if (!FFeuille->Cellule(n, suite).Vide() || FMarques.contains(cleSuite) || couvertes.contains(cleSuite) ||
                        ancres.contains(cleSuite))
                        break;
                    // A text in a column 60 wide, followed by an empty one of 46 and then a filled
                    // one, gets 106 pixels. Numbers never run over, as a cell's neighbour could
                    // then be misread.
                    large += FLargeurs[suite];
                }
            }
            const QColor couleur = FFeuille->Visible(n, c) ? CouleurTexte : MelangerCouleurs(CouleurFond, CouleurTexte3, 0.55);
            DessinerTexte(G, TexteDeCellule(cellule), PoliceTexte, static_cast<float>(11.5 * s), marquee ? 1 : 0, couleur,
                          QRectF(x0 + 5 * s, y, large - 10 * s, h), cellule.EstNombre ? 2 : 0, 1);
        }
        G.setPen(stylo);
        G.drawLine(QPointF(gouttiere, y + h - 0.5), QPointF(width(), y + h - 0.5));
    }
    G.restore();

    const QColor bandeau = MelangerCouleurs(CouleurFond, CouleurBordure, 0.55);
    G.fillRect(QRect(1, 1, width() - 2, bande - 1), bandeau);
    G.fillRect(QRect(1, 1, gouttiere - 1, height() - 2), bandeau);

    G.save();
    G.setClipRect(QRect(gouttiere, 0, width() - gouttiere, bande));
    int x = gouttiere - FDecalageX;
    for (int c = 1; c <= nbColonnes; ++c) {
        if (x > width()) break;
        const int w = FLargeurs[c];
        // A hidden column gets no letter, but its strip still counts in x so that the letters stay
        // above their columns.
        if (x + w >= gouttiere && !FFeuille->ColonneCachee(c))
            DessinerTexte(G, ColonneEnLettres(c), PoliceTexte, static_cast<float>(10.5 * s), 1, CouleurTexte3,
                          QRectF(x, 0, w, bande), 1, 1);
        x += w;
    }
    G.restore();

    for (int n = FPremiere; n <= derniere; ++n) {
        const int y = bande + (n - FPremiere) * h;
        // Numbers are written only beside rows that fit completely, unlike the cells, whose last
        // row may be cut.
        if (y + h > height()) break;
        DessinerTexte(G, QString::number(n), PoliceTexte, static_cast<float>(10.5 * s), 0, CouleurTexte3,
                      QRectF(0, y, gouttiere - 8 * s, h), 2, 1);
    }

    PreparerAscenseur();
    // Drawn last and outside any clip, so that the bar lies over the cells and bands.
    FAscenseur->Dessiner(G);
}
