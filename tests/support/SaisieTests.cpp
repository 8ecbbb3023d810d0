#include "SaisieTests.h"

#include <QTest>

#include "EntrepriseExemple.h"
#include "Kelto.Choix.h"
#include "Kelto.Clients.h"
#include "Kelto.Controles.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"

void Cliquer(TkBouton* ABouton, const QPoint& APoint) {
    QTest::mouseClick(ABouton, Qt::LeftButton, Qt::NoModifier, APoint);
}

void Taper(TkChamp* AChamp, const QString& ATexte, TkFrappe AFrappe) {
    AChamp->Saisie()->selectAll();
    QTest::keyClick(AChamp->Saisie(), Qt::Key_Delete);
    if (AFrappe == TkFrappe::Sequence) {
        if (!ATexte.isEmpty()) QTest::keyClicks(AChamp->Saisie(), ATexte);
        return;
    }
    for (const QChar c : ATexte)
        if (c.unicode() < 0x80)
            QTest::keyClick(AChamp->Saisie(), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, AChamp->Saisie(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Choisir(TkChoix* AChoix, int AIndex) {
    AChoix->setFocus();
    while (AChoix->Index() > AIndex) QTest::keyClick(AChoix, Qt::Key_Up);
    while (AChoix->Index() < AIndex) QTest::keyClick(AChoix, Qt::Key_Down);
}

std::unique_ptr<TkPageFactures> OuvrirPageFactures(const QSize& ATaille, TkActivation AActivation) {
    auto page = std::make_unique<TkPageFactures>();
    page->resize(ATaille);
    page->show();
    (void)QTest::qWaitForWindowExposed(page.get());
    if (AActivation == TkActivation::Active) {
        page->activateWindow();
        (void)QTest::qWaitForWindowActive(page.get());
    }
    page->AppliquerLangue();
    page->Activer();
    return page;
}

qint64 CreerEntrepriseExemple() {
    TkBase& base = CreerEntreprise();
    CompleterEntrepriseExemple(base);
    TkClient c = ClientExemple();
    const qint64 id = EnregistrerClient(base, c);
    AjouterAdresseFe(base, id, QStringLiteral("SIREN"), SirenClientExemple, QString(), true, QStringLiteral("SAISIE"));
    return id;
}

TkReglagesPlateforme ReglagesParIdentifiants(TkBase& ABase, const QString& ACode, const QString& AClientId,
                                             const QString& ASecret, const QString& AEnvironnement) {
    TkReglagesPlateforme r = LireReglagesPlateforme(ABase);
    r.Code = ACode;
    if (!AEnvironnement.isEmpty()) r.Environnement = AEnvironnement;
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = AClientId;
    r.Secret = ASecret;
    return r;
}

void ReglerPlateforme(TkBase& ABase, const QString& ACode, const QString& AClientId, const QString& ASecret,
                      const QString& AEnvironnement) {
    TkReglagesPlateforme r = ReglagesParIdentifiants(ABase, ACode, AClientId, ASecret, AEnvironnement);
    EnregistrerReglagesPlateforme(ABase, r);
}
