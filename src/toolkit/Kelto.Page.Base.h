#pragma once
// The base of every page of the main window's content area: a common header
// (an optional icon glyph, the title and a one-line explanation) painted above
// the page's own content, the slots through which the main window tells the
// page about language, theme and showing, and the placeholder page of a module
// still to come.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPainter;
class TkBouton;
class TkChamp;
class TkChoix;

class TkPage : public QWidget {
public:
    explicit TkPage(QWidget* AOwner = nullptr);

    // 7 to 13: the slots the main window calls.
    virtual void Disposer();
    virtual void AppliquerLangue();
    virtual void AppliquerTheme();
    virtual void Activer();
    virtual QString CarteAide();
    virtual QString NomMenu();
    virtual bool DansLeMenu();

    QChar GlypheMenu() { return Glyphe(); }

protected:
    // 1 to 6: what the page supplies to the painting.
    virtual QString Titre() = 0;
    virtual QString Explication();
    virtual QChar Glyphe();  // QChar() for none
    virtual void DessinerContenu(QPainter& G, float AHaut);
    virtual int Decalage();
    virtual void DessinerAuDessus(QPainter& G);

    float Echelle() const;
    int Px(float V) const;
    int HautContenu() const { return Px(84); }
    // A button of the page on AParent, named for the tests, its tip shown even
    // while the window is inactive, AClic run on each click.
    static TkBouton* AjouterBouton(QWidget* AParent, const char* ANom, char16_t AGlyphe, bool APrincipal,
                                   std::function<void()> AClic);
    // A field and a choice list of a page's form on AParent, drawn on a card,
    // named for the tests when ANom is given, ASurChangement run on each
    // change the user makes; a positive ALongueurMax caps the field's length.
    static TkChamp* AjouterChamp(QWidget* AParent, const char* ANom, int ALongueurMax,
                                 std::function<void(QWidget* AControle)> ASurChangement);
    static TkChoix* AjouterChoix(QWidget* AParent, const char* ANom,
                                 std::function<void(QWidget* AControle)> ASurChangement);
    // The same on the page's form, SurfaceFormulaire, each change running
    // SurChangementFormulaire.
    TkChamp* AjouterChamp(const char* ANom, int ALongueurMax);
    TkChoix* AjouterChoix(const char* ANom);
    // The surface of the page's form (the page itself unless the page says),
    // and what a change of one of its fields or choices runs (nothing unless
    // the page says).
    virtual QWidget* SurfaceFormulaire();
    virtual void SurChangementFormulaire(QWidget* AControle);

    void paintEvent(QPaintEvent* AEvenement) override;
    void resizeEvent(QResizeEvent* AEvenement) override;
};

// A page for a module that is not available yet: its header and a card
// listing what the screen will do. Texts are kept in French and translated
// when painted.
class TkPageAVenir : public TkPage {
public:
    TkPageAVenir(QWidget* AOwner, const QString& ATitre, const QString& AExplication, QChar AGlyphe,
                 const QStringList& APrevu);

protected:
    QString Titre() override;
    QString Explication() override;
    QChar Glyphe() override { return FGlyphe; }
    void DessinerContenu(QPainter& G, float AHaut) override;

private:
    QString FTitre;
    QString FExplication;
    QChar FGlyphe;
    QStringList FPrevu;
};
