#pragma once
// The help window over the embedded web engine: the help pages in a window of
// their own, the navigation policy applied to every address they ask for,
// the theme handed to them after each load, and the question channel through
// which they reach the practical-case answers. Built only with the engine.
#include <QObject>
#include <QString>
#include <QWebEnginePage>
#include <QWidget>

class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

// The one object of the question channel, "aide" to the pages' script.
class TkCanalAide : public QObject {
    Q_OBJECT
public:
    explicit TkCanalAide(QWebEnginePage* APage);
    // A question of the page: answered through reponse, only for the help's
    // own pages; an unanswerable one is logged and left without answer.
    Q_INVOKABLE void poser(const QString& ATexte);
signals:
    void reponse(const QString& AReponse);

private:
    QWebEnginePage* FPage;
};

// The page: every navigation goes through the help's policy, web and mail
// addresses open outside, a new window is never created.
class TkPageAide : public QWebEnginePage {
    Q_OBJECT
public:
    TkPageAide(QWebEngineProfile* AProfil, QObject* AParent);

signals:
    // An address of the window's own frames that the policy refused.
    void adresseRefusee(const QUrl& AAdresse, bool APrincipale);

protected:
    bool acceptNavigationRequest(const QUrl& AAdresse, NavigationType AType, bool APrincipale) override;
    QWebEnginePage* createWindow(WebWindowType AType) override;

private:
    void SurNouvelleFenetre(const QUrl& AAdresse);
};

class TkFenetreAide : public QWidget {
public:
    TkFenetreAide();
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
    QWebEnginePage* Page() const;
    QWebEngineView* Vue() const { return FVue; }

protected:
    void showEvent(QShowEvent* AEvenement) override;

private:
    void SurChargement(bool AReussi);
    void Echouer(const QString& ARaison);

    QWebEngineProfile* FProfil = nullptr;
    TkPageAide* FPage = nullptr;
    QWebEngineView* FVue = nullptr;
    QWebChannel* FCanal = nullptr;
    QString FCarte;
    bool FPrete = false, FEchouee = false, FBarre = false;
};

// The help window, created at the first call; nullptr after ReinitialiserAide.
TkFenetreAide* FenetreDeLAide(bool ACreer = false);
// Frees the help window (tests; the end of the application does it too).
void DetruireFenetreAide();
