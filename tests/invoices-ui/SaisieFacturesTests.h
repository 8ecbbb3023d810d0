#pragma once
// The invoices page's editor on a real company base of the session, with a
// draft of the examples to act on: store, control, issue, validate, leave.
#include "Kelto.Page.Factures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "DonneesExemple.h"
#include "EntrepriseExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.FormatNombres.h"
#include "Hote.Http.h"
#include "Hote.Horloge.h"
#include "JugesOfficiels.h"
#include "JugesPdf.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FacturX.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.EReporting.h"
#include "Kelto.Liste.h"
#include "Kelto.Page.EReporting.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.FE.FacturX.h"
#include "Orv.FE.Lecture.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "PageFacturesTests.h"
#include "PlateformeLocale.h"
#include "SaisieTests.h"

inline const QString Depot = QStringLiteral(". « Enregistrer le fichier… », puis déposez-le sur le portail de votre plateforme.");

class SaisieFactures : public TkEssaiPageFactures {
protected:
    void SetUp() override {
        // As the program's start-up does.
        PoserProducteurFacturX(ProduireFacturX);
        TkEssaiPageFactures::SetUp();
    }
    void TearDown() override {
        PoserRepondeur({});
        PoserGardeActions({});
        TkEssaiPageFactures::TearDown();
        PoserProducteurFacturX({});
    }
    // The guard posed here keeps what would leave a handler, for the test to fail on.
    static void AttraperEchappees(QStringList& AEchappees) {
        PoserGardeActions([&AEchappees](const std::function<void()>& AAction) {
            try {
                AAction();
            } catch (const std::exception& e) {
                AEchappees << QString::fromUtf8(e.what());
            }
        });
    }
    qint64 Entier(const QString& ASql, const TkValeursSql& AValeurs = {}) { return Base().Valeur(ASql, AValeurs).Entier(); }
    qint64 Flux(qint64 AId) { return Entier(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID_FACTURE = ?"), {AId}); }
    qint64 Journal() { return Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL")); }
    QString Log() {
        QFile f(DossierJournal() + QLatin1Char('/') + Instant.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // 1 041,67 € excluding VAT at 20 %: 1 250,00 € with its VAT.
    TkFactureSaisie Brouillon(TkDate ADate, qint64 AIdClient = 0) {
        return BrouillonDe(AIdClient ? AIdClient : IdClient, SerieDeLAnnee(Base(), ADate.VersQDate().year()), ADate,
                           QStringLiteral("Parquet du séjour"),
                           {LigneService(QStringLiteral("Pose de parquet"), 1, 1041.67, QStringLiteral("forfait"))});
    }
    qint64 Enregistre(TkDate ADate = Juin(15), qint64 AIdClient = 0) {
        TkFactureSaisie f = Brouillon(ADate, AIdClient);
        return EnregistrerFacture(Base(), f);
    }
    // A private person among the clients, in France by its country code.
    qint64 Particulier() {
        TkClient p = ParticulierExemple();
        p.Pays = QStringLiteral("FR");
        return EnregistrerClient(Base(), p);
    }
    void Regler(const QString& ACode) { ReglerPlateforme(Base(), ACode); }

    // Leaving a field needs the focus to move inside an active window.
    TkPageFactures& Ouvrir() {
        Page = OuvrirPageFactures(QSize(1200, 800), TkActivation::Active);
        return *Page;
    }
    template <class T = QWidget>
    T* W(const char* ANom) { return Enfant<T>(*Page, ANom); }
    void Cliquer(const char* ANom) {
        auto* b = W<TkBouton>(ANom);
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << ANom;
        ::Cliquer(b);
    }
    void Taper(TkChamp* AChamp, const QString& ATexte) { ::Taper(AChamp, ATexte); }
    void Taper(const char* ANom, const QString& ATexte) { Taper(W<TkChamp>(ANom), ATexte); }
    void Choisir(TkChoix* AChoix, int AIndex) { ::Choisir(AChoix, AIndex); }

    // Every question is kept as asked; the total gets AMontant, a choice
    // AChoix, a confirmation AOui, a warning is read.
    void Repondre(const QString& AMontant, int AChoix = 0, bool AOui = true) {
        Vues.clear();
        PoserRepondeur([this, AMontant, AChoix, AOui](TkQuestion& q) {
            Vues << q;
            switch (q.Sorte) {
                case TkSorteQuestion::sqChoisirOptionEtSaisir:
                    q.Valeurs = {AMontant};
                    q.Choix = AChoix;
                    return AOui;
                case TkSorteQuestion::sqChoisirOption:
                    q.Choix = AChoix;
                    return AOui;
                case TkSorteQuestion::sqConfirmer:
                    return AOui;
                default:
                    return true;
            }
        });
    }

    // Storing, controlling and issuing each refuse with AAttendu, asking no
    // total and writing nothing to the journal.
    void LesTroisBoutonsRefusent(const QString& AAttendu) {
        Repondre(QStringLiteral("1"));
        const qint64 journal = Journal();
        for (const char* bouton : {"FEnregistrer", "FControler", "FEmettre"}) {
            SCOPED_TRACE(bouton);
            Page->Signaler(QString(), false);
            Cliquer(bouton);
            EXPECT_TRUE(Page->MessageErreur());
            EXPECT_EQ(Page->Message(), AAttendu);
        }
        EXPECT_TRUE(Vues.isEmpty()) << "no total was asked";
        EXPECT_EQ(Journal(), journal);
    }

    QList<TkQuestion> Vues;
};
