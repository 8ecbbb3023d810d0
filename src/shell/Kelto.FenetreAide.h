#pragma once
// The help window over the embedded web engine: the help pages in a window of
// their own, the navigation policy applied to every address they ask for,
// the theme handed to them after each load, and the question channel through
// which they reach the practical-case answers. The engine itself lives in
// the module libledra-aide.so, loaded when the help first opens (beside the
// program, in <prefix>/lib/orv-ledra, else in the build tree that made a
// program run from it): a program that never opens the help never loads the
// engine. Built only with the engine.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace module_aide {
struct TkTable;
}

class TkFenetreAide : public QWidget {
public:
    explicit TkFenetreAide(const module_aide::TkTable& AModule);
    ~TkFenetreAide() override;

    // Shows the window on a topic (empty: the top of the index).
    void Ouvrir(const QString& ASujet);
    // The panel colour, and the theme script in the page once one loaded.
    void AppliquerTheme();
    // The title, and the topic reloaded in the current language when shown.
    void Traduire();

    const QString& Carte() const { return FCarte; }
    // A page loaded at least once.
    bool Prete() const { return FPrete; }
    // The page's address, and whether it is loading.
    QUrl Adresse() const;
    bool EnChargement() const;
    // Runs a script in the page; ARetour (may be empty) gets its value.
    void Executer(const QString& AScript, std::function<void(const QVariant&)> ARetour = {});
    // The view of the pages.
    QWidget* Vue() const { return FVue; }

protected:
    void showEvent(QShowEvent* AEvenement) override;
    // Esc closes the window, wherever the focus lies in it (the pages' view
    // takes the keys first).
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

private:
    void SurChargement(bool AReussi);
    void Echouer(const QString& ARaison);

    const module_aide::TkTable& FModule;
    QWidget* FVue = nullptr;
    QString FCarte;
    bool FPrete = false, FEchouee = false, FBarre = false;
};

// The help window, created at the first call with ACreer; nullptr after
// ReinitialiserAide, and when the engine's module does not load (the reason
// is logged and the help goes to the default browser).
TkFenetreAide* FenetreDeLAide(bool ACreer = false);
// Frees the help window (tests; the end of the application does it too).
void DetruireFenetreAide();
