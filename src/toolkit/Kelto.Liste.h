#pragma once
// The painted list: a header of columns and rows of cells, a current row, a
// painted scroll bar, wheel, keyboard and mouse. Rows are known by an Id the
// caller chooses, which keeps the current row across a refill.
#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

#include "Kelto.Controles.h"

class QTimer;
#include "Kelto.Formulaire.h"

class TkListe : public QWidget {
public:
    explicit TkListe(QWidget* AOwner = nullptr);
    ~TkListe() override;

    // The height that shows N rows exactly (N below 1 counts as 1).
    int HauteurPour(int N) const;
    void DefinirColonnes(const QList<TkColonne>& AColonnes);
    // Replaces the rows; the current row stays on the last row bearing its Id
    // (never an Id of 0) and is scrolled into view. Fires nothing.
    void Remplir(const QList<TkRangee>& ARangees);
    int Nombre() const { return static_cast<int>(FRangees.size()); }
    int Courante() const { return FCourante; }
    qint64 IdCourant() const { return FCourante >= 0 ? FRangees[FCourante].Id : 0; }
    // A copy of row I; std::out_of_range outside 0 .. Nombre - 1.
    TkRangee Rangee(int I) const;
    // Makes current the last row bearing AId (an Id of 0 included), or none,
    // and scrolls it into view. Fires nothing.
    void ChoisirId(qint64 AId);

    // Plain fields read when painting.
    QString TexteVide() const { return FTexteVide; }
    void SetTexteVide(const QString& AValeur) { FTexteVide = AValeur; }
    bool Encadree() const { return FEncadree; }
    void SetEncadree(bool AValeur) { FEncadree = AValeur; }
    // No colour: the theme's.
    QColor Fond() const { return FFond; }
    void SetFond(const QColor& AValeur) { FFond = AValeur; }

    // Geometry of the present size: the header's and a row's height, the
    // number of rows shown (at least 1), the first row shown, the width of
    // each column (0 for a hidden one).
    int HauteurEntete() const;
    int HauteurRangee() const;
    int Visibles() const;
    int Premiere() const { return FPremiere; }
    QList<int> LargeursColonnes() const;
    // The text cell AColonne of row ARangee shows at the present size: empty
    // for a hidden column, led by what the row says of a hidden column that
    // folds into it.
    QString TexteMontre(int ARangee, int AColonne) const;
    // The row shown at the ordinate, -1 for none.
    int RangeeEn(int AY) const;
    // The column shown at the abscissa at the present size, -1 for none.
    int ColonneEn(int AX) const;

    // The current row changed by the user (mouse or keys), once repainted.
    TkNotification OnChoix;
    // The user opened the current row: double click or Enter.
    TkNotification OnOuvrir;

protected:
    bool event(QEvent* AEvenement) override;
    void paintEvent(QPaintEvent* AEvenement) override;
    void resizeEvent(QResizeEvent* AEvenement) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void mouseMoveEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    void leaveEvent(QEvent* AEvenement) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvenement) override;
    void wheelEvent(QWheelEvent* AEvenement) override;
    void keyPressEvent(QKeyEvent* AEvenement) override;
    void focusInEvent(QFocusEvent* AEvenement) override;
    void focusOutEvent(QFocusEvent* AEvenement) override;

private:
    int Px(int N) const;
    QString TexteMontre(const TkRangee& ARangee, qsizetype AColonne, const QList<int>& ALargeurs) const;
    void BornerPremiere();
    void MontrerCourante();
    void RendreCourante(int AIndex);
    void PreparerAscenseur();
    void MesurerContenus();
    // The tip of the cell at that point; empty when its row gives none.
    QString IndiceEn(const QPoint& APoint) const;
    void MontrerIndice();

    QList<TkColonne> FColonnes;
    QList<TkRangee> FRangees;
    // Per column of a fixed width, the width (unscaled) its title and cells
    // take: what it keeps when the shared columns lack room.
    QList<int> FContenus;
    // Per column, the width (unscaled) its title takes.
    QList<int> FTitres;
    int FPremiere = 0;
    int FCourante = -1;
    int FDernierY = 0;
    std::unique_ptr<TkAscenseur> FAscenseur;
    QString FTexteVide;
    bool FEncadree = true;
    QColor FFond;
    // The pointer at rest over a cell shows its tip after the usual delay,
    // whether or not the list's window is the active one.
    QTimer* FAttenteIndice = nullptr;
    QPoint FPointeur;
};
