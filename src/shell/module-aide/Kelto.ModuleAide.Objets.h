#pragma once
// The Qt objects of the help window's module: the question channel, the page
// and the request policy (inside the module only).
#include <QObject>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>

#include "Kelto.ModuleAide.h"

namespace module_aide {

// The one object of the question channel, "aide" to the pages' script.
class TkCanalAide : public QObject {
    Q_OBJECT
public:
    TkCanalAide(QWebEnginePage* APage, std::function<QString(const QUrl&, const QString&)> ARepondre);
    // A question of the page, answered through reponse when the program has an answer.
    Q_INVOKABLE void poser(const QString& ATexte);
signals:
    void reponse(const QString& AReponse);

private:
    QWebEnginePage* FPage;
    std::function<QString(const QUrl&, const QString&)> FRepondre;
};

// The page: every navigation goes through the program's policy, a new window
// is never created.
class TkPageAide : public QWebEnginePage {
    Q_OBJECT
public:
    TkPageAide(QWebEngineProfile* AProfil, const TkRappels& ARappels, QObject* AParent);

protected:
    bool acceptNavigationRequest(const QUrl& AAdresse, NavigationType AType, bool APrincipale) override;
    QWebEnginePage* createWindow(WebWindowType AType) override;

private:
    std::function<bool(const QUrl&, bool, bool)> FNaviguer;
};

// Every request of the pages (documents, pictures, styles, scripts, and the
// reads of scripts): a file of the help folder loads, nothing else does.
class TkIntercepteur : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    TkIntercepteur(const QString& ADossier, std::function<void(const QString&)> AJournaliser, QObject* AParent);
    void interceptRequest(QWebEngineUrlRequestInfo& AInfo) override;
    bool Permise(const QUrl& AAdresse) const;

private:
    QString FDossier;  // canonical, with a trailing separator; empty: no file
    std::function<void(const QString&)> FJournaliser;
};

}  // namespace module_aide
