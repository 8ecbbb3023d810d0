#pragma once
// Driving a page as the user does (its named children, clicks, keys), the
// invoices page shown as the main window shows it, and the company of the
// examples with its client and platform, for the GUI tests and the gallery.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "Kelto.Base.h"
#include "Kelto.Plateforme.h"

class TkBouton;
class TkChamp;
class TkChoix;
class TkPageFactures;

// The child of AParent of that object name; a failure of the test when
// there is none.
template <class T = QWidget>
T* Enfant(const QWidget& AParent, const char* ANom) {
    T* w = AParent.findChild<T*>(QLatin1String(ANom));
    EXPECT_TRUE(w) << ANom;
    return w;
}

// Runs AAction while a probe, every 5 ms, answers the first visible modal
// window of kind T with AGeste, then closes it (reject) when the gesture left
// it open, so that a test never hangs; tells whether the window showed.
template <class T>
bool AvecFenetreModale(const std::function<void(T&)>& AGeste, const std::function<void()>& AAction) {
    bool montree = false;
    QTimer sonde;
    sonde.setInterval(5);
    QObject::connect(&sonde, &QTimer::timeout, [&] {
        auto* f = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) return;
        sonde.stop();
        montree = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        AGeste(*f);
        if (f->isVisible()) f->reject();
    });
    sonde.start();
    AAction();
    return montree;
}

// A click of the left button at APoint of the button (its middle when null).
void Cliquer(TkBouton* ABouton, const QPoint& APoint = QPoint());

// How the text reaches the field: as one sequence of key clicks, or one key
// event a letter, those beyond ASCII as the text of their key.
enum class TkFrappe { Sequence, LettreALettre };
// Typing into a field as the user does, over what it held.
void Taper(TkChamp* AChamp, const QString& ATexte, TkFrappe AFrappe = TkFrappe::Sequence);
// Chooses an entry of a drop-down with the arrows, as the user does.
void Choisir(TkChoix* AChoix, int AIndex);

// Whether the page's window must become the active one once shown (leaving a
// field needs the focus to move inside an active window).
enum class TkActivation { Exposee, Active };
// The invoices page as the main window shows it, of that size.
std::unique_ptr<TkPageFactures> OuvrirPageFactures(const QSize& ATaille = QSize(1200, 800),
                                                   TkActivation AActivation = TkActivation::Exposee);

// The company of the examples, created in the data folder and left open, with
// its client reachable at its e-invoicing address (its SIREN); the client's id.
qint64 CreerEntrepriseExemple();

// The platform settings of the base for that platform, reached by its API
// with those identifiers (the environment kept when AEnvironnement is empty);
// not saved.
TkReglagesPlateforme ReglagesParIdentifiants(TkBase& ABase, const QString& ACode,
                                             const QString& AClientId = QStringLiteral("client-essai"),
                                             const QString& ASecret = QStringLiteral("secret-essai"),
                                             const QString& AEnvironnement = QString());
// The same, saved.
void ReglerPlateforme(TkBase& ABase, const QString& ACode, const QString& AClientId = QStringLiteral("client-essai"),
                      const QString& ASecret = QStringLiteral("secret-essai"), const QString& AEnvironnement = QString());
