#pragma once
// The view of an imported document beside its reading: either the pictures
// of its pages with the cells read from them outlined over them, or the grid
// of the current sheet as a spreadsheet shows it (column letters, row
// numbers). The reading's cells are marked in colours, the rows read as
// invoice lines and the header of the lines table are tinted, and in
// designation mode the cell under the mouse is highlighted. A click on a
// cell is reported through OnCellule in every mode: the window decides what
// it means. The control paints its own thin scroll bar.
//
// Pixel constants are at 96 DPI and multiplied by the control's scale.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "Kelto.Controles.h"
#include "Kelto.Document.h"

// Page pictures are held at most this wide: enough to read a page.
inline constexpr int kLargeurMaxPage = 1400;
// The picture of a page decoded straight to at most kLargeurMaxPage pixels
// wide, never enlarged, within Qt's allocation limit; a null picture, with
// the decoder's reason in AErreur, when the bytes do not decode.
QImage ImageDePage(const QByteArray& AOctets, QString& AErreur);

// The cell clicked: its row and column, from 1.
using TkSurCellule = std::function<void(QWidget* ASender, int ALigne, int AColonne)>;

class TkVueFeuille : public QWidget {
public:
    explicit TkVueFeuille(QWidget* AOwner = nullptr);
    ~TkVueFeuille() override;

    // Shows the sheet (none allowed; not owned: it must outlive the view or be
    // replaced). Resets the grid's position and every mark; the first rows
    // shown are those just above the first row that holds something.
    void Montrer(const TkFeuille* AFeuille);
    // Replaces the page pictures, each decoded once and held at most 1400
    // pixels wide. A page without picture, or whose picture does not decode,
    // leaves no picture at all: the sheet then shows as a grid.
    void DonnerPages(const QList<TkPageDoc>& APages);
    void ViderMarques();
    // Rows and columns of 0 or less are ignored; repaints in every case.
    void Marquer(int ALigne, int AColonne, const QColor& ACouleur);
    void MarquerRangee(int ALigne);
    void MarquerEnTete(int ALigne1, int ALigne2);
    bool Designer() const { return FDesigner; }
    void SetDesigner(bool AValeur);

    TkSurCellule OnCellule;

    // The 64-bit key of a cell: the row shifted left by 20 bits, or the column.
    static qint64 CleCellule(int ALigne, int AColonne);
    // The text a cell shows: its own, or a number without a written form
    // formatted with the workstation's settings.
    static QString TexteDeCellule(const TkCellule& ACellule);

    // State and geometry, as the painting and the hit test use them.
    const TkFeuille* Feuille() const { return FFeuille; }
    bool EnPages() const { return FFeuille && !FPages.isEmpty(); }
    int Premiere() const { return FPremiere; }
    int DecalageX() const { return FDecalageX; }
    int DefilY() const { return FDefilY; }
    // Width of each column by its number; element 0 carries nothing.
    const QList<int>& Largeurs() const { return FLargeurs; }
    const QList<QImage>& Pages() const { return FPages; }
    int RangeesVisibles() const;
    int HauteurContenu() const;
    // The outline of a cell over its page; (-1000, -1000, 0, 0) when its page
    // is not held or its zone is empty.
    QRectF RectDeCellule(const TkCellule& ACellule) const;
    bool CelluleEn(int AX, int AY, int& ALigne, int& AColonne) const;
    int SurvolL() const { return FSurvolL; }
    int SurvolC() const { return FSurvolC; }
    QColor Marque(int ALigne, int AColonne) const { return FMarques.value(CleCellule(ALigne, AColonne)); }
    const TkAscenseur& Ascenseur() const { return *FAscenseur; }

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void resizeEvent(QResizeEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    void wheelEvent(QWheelEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;

private:
    double S() const;
    int R(double V) const;
    void CalculerLargeurs();
    void Borner();
    void PreparerAscenseur();
    double FacteurPages() const;
    int HauteurPage(int AIndex, double AFacteur) const;
    int HautDePage(int AIndex, double AFacteur) const;
    int LargeurTotale() const;
    void DessinerPages(QPainter& G);
    void DessinerGrille(QPainter& G);

    const TkFeuille* FFeuille = nullptr;
    std::unique_ptr<TkAscenseur> FAscenseur;
    int FPremiere = 1;
    int FDecalageX = 0;
    QList<int> FLargeurs;
    QHash<qint64, QColor> FMarques;
    QSet<int> FRangeesLues;
    int FEnTete1 = 0;
    int FEnTete2 = 0;
    int FSurvolL = 0;
    int FSurvolC = 0;
    bool FDesigner = false;
    QList<QImage> FPages;
    QList<QSizeF> FTaillesPages;
    int FDefilY = 0;
};
