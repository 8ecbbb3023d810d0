#pragma once
// The gallery's scenes: each gallery file lists its own in a function of its
// own, in the order they are painted; the gallery (Galerie.cpp) calls these
// functions, in the order of its contact sheets, and paints what they list.
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

// A scene: its name (its picture is <name>.png) and how it is painted.
struct TkScene {
    const char* Nom;
    std::function<QImage()> Peindre;
};

// A data folder of its own for the scene being painted, new and empty at each
// call: its path is the same at every run and in any order of the scenes, so
// that a path a picture shows never changes.
QString DossierDeScene();

// Waits for the update check that the main window starts as it opens, and
// keeps its answer from the window: the answer (none, on the gallery's feed
// address) would clear the header's announcement at whatever moment it
// lands. A scene calls it once the window is built, before it announces a
// version of its own.
void FinirVerificationMiseAJour();

// The drop-down choice and the list (Galerie.Choix.cpp).
QList<TkScene> ScenesChoix();
// The directory window and the clients page (Galerie.Clients.cpp).
QList<TkScene> ScenesClients();
// The document window (Galerie.Document.cpp).
QList<TkScene> ScenesDocument();
// The about and system-information windows (Galerie.APropos.cpp).
QList<TkScene> ScenesAPropos();
// The company page and the consent window (Galerie.Entreprise.cpp).
QList<TkScene> ScenesEntreprise();
// The invoices page, and the main window on it (Galerie.Factures.cpp).
QList<TkScene> ScenesFactures();
// The main window's frame (Galerie.Cadre.cpp).
QList<TkScene> ScenesCadre();
// The e-reporting page (Galerie.EReporting.cpp).
QList<TkScene> ScenesEReporting();
// The incident windows (Galerie.Incidents.cpp).
QList<TkScene> ScenesIncidents();
// The update window (Galerie.MiseAJour.cpp).
QList<TkScene> ScenesMiseAJour();
// The invoices page's exchanges with the platform (Galerie.Factures.Echanges.cpp).
QList<TkScene> ScenesFacturesEchanges();
// The main window's menus (Galerie.Menus.cpp).
QList<TkScene> ScenesMenus();
#ifdef LEDRA_AIDE_WEB
// The help window (Galerie.Aide.cpp), painted by a child run with "--aide".
QList<TkScene> ScenesAide();
int PeindreAide(int ATheme, const QString& AFichier);
#endif
