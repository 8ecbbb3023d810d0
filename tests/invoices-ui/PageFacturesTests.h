#pragma once
// The ground of the invoices page's tests: the clock at a fixed instant, a
// data folder of the test's own, no arguments on the command line, and the
// company of the examples with its client, open; at the end, once the work
// off the window's thread is done, the page the test opened closes before the
// company, and the clock and data folder are given back. Beside it, what the
// tests of the folder's windows all use: texts printed as texts, and the days
// of the month the clock stands in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <memory>

#include "Hote.Horloge.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "OutilsTests.h"
#include "SaisieTests.h"

inline void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

inline std::string S(const QString& ATexte) { return ATexte.toStdString(); }

inline TkDate Juin(int AJour) { return TkDate::Encoder(2026, 6, AJour); }

class TkEssaiPageFactures : public ::testing::Test {
public:
    static inline const QDateTime Instant{QDate(2026, 6, 15), QTime(10, 30)};

protected:
    void SetUp() override {
        PoserHorloge([] { return Instant; });
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        PoserArguments({});
        IdClient = CreerEntrepriseExemple();
    }
    void TearDown() override {
        TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
        Page.reset();
        QCoreApplication::processEvents();
        PoserArguments({});
        FermerEntreprise();
        PoserHorloge({});
        DossierImpose = FAncien;
    }

    TkBase& Base() { return *BaseOuverte(); }

    std::unique_ptr<TkPageFactures> Page;
    qint64 IdClient = 0;

private:
    QString FAncien;
};
