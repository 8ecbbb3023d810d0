#pragma once
// The support windows' painted base, shared by the about and incident
// windows: their palette, their scale from 96 DPI and UI font, labels of
// plain text on the window's background, the capsule button, Esc that
// belongs to the window before any of its controls, the dark title bar of a
// dark palette, and the opening centred on the owner.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

struct TkCouleursAPropos {
    QColor Fond;     // window background
    QColor Carte;    // button face
    QColor Survol;   // button face under the mouse
    QColor Bordure;  // button outline, pressed face, separator lines
    QColor Texte;    // main text
    QColor Texte2;   // secondary text
    QColor Texte3;   // section titles, notices
    QColor Accent;   // links
    QColor Logo;     // the wordmark's letters after the first
    QString PoliceUI;
};

// The dark palette the support windows start with.
TkCouleursAPropos CouleursAProposParDefaut();

// True when 0.299 R + 0.587 G + 0.114 B is below 128.
bool EstSombreAPropos(const QColor& ACouleur);

// The palette's UI font at APixels pixels (at least 1).
QFont PolicePeinte(const TkCouleursAPropos& ACouleurs, int APixels, bool AGras);
// A capsule on R: half circles of R's height at both ends.
QPainterPath Capsule(const QRectF& R);

class TkBoutonPeint;

// The base window: fixed size, built in code, painted in its palette.
class TkFenetrePeinte : public QDialog {
    Q_OBJECT

public:
    // An empty font name in ACouleurs becomes "Segoe UI", a scale below 1
    // 96 DPI. AHauteurBouton is the height of the window's buttons at 96 DPI.
    TkFenetrePeinte(QWidget* AProprietaire, const TkCouleursAPropos& ACouleurs, int APpi, int AHauteurBouton);

    const TkCouleursAPropos& Couleurs() const { return FCouleurs; }
    int Ppi() const { return FPpi; }
    // A length at 96 DPI scaled to the window's DPI.
    int Px(int N) const;
    // A button placed at 96 DPI; the main one is filled with the accent colour.
    TkBoutonPeint* AjouterBouton(const QString& ATexte, int AX, int AY, int ALargeur, std::function<void()> ASurClic,
                                 bool APrincipal = false);

protected:
    // A label of plain text on the window's background, placed in pixels,
    // its lines wrapped when ARetour.
    QLabel* AjouterTexte(const QString& ATexte, const QRect& AGeometrie, const QFont& APolice, const QColor& ACouleur,
                         bool ARetour, Qt::Alignment AAlignement = Qt::AlignLeft);
    static void Colorer(QLabel* AEtiquette, const QColor& ACouleur);
    // What Esc does: closes the window.
    virtual void Echap() { close(); }
    void keyPressEvent(QKeyEvent* AEvenement) override;
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
    void showEvent(QShowEvent* AEvenement) override;

    TkCouleursAPropos FCouleurs;
    int FPpi = 96;

private:
    int FHauteurBouton;
};

// A capsule push button painted in its window's palette and scale.
class TkBoutonPeint : public QWidget {
    Q_OBJECT

public:
    TkBoutonPeint(TkFenetrePeinte* AFenetre, const QString& ATexte, bool APrincipal = false);
    const QString& Texte() const { return FTexte; }
    void SetTexte(const QString& ATexte);
    bool Principal() const { return FPrincipal; }
    void SetPrincipal(bool APrincipal);
    bool Survol() const { return FSurvol; }
    bool Enfonce() const { return FEnfonce; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* AEvenement) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;
    void changeEvent(QEvent* AEvenement) override;

private:
    TkFenetrePeinte* FFenetre;
    QString FTexte;
    bool FPrincipal;
    bool FSurvol = false;
    bool FEnfonce = false;
};
