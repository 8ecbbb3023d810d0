#pragma once
// The invoices page on a real company base of the session, as the main window
// shows it: drafts, validated and issued invoices of the examples, and the
// page's objects and grabbed pictures to read.
#include "Kelto.Page.Factures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>

#include "DonneesExemple.h"
#include "EntrepriseExemple.h"
#include "FauxAnnuaire.h"
#include "FauxSuperPdp.h"
#include "Hote.Http.h"
#include "Hote.Horloge.h"
#include "Kelto.EReporting.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Import.h"
#include "Kelto.Outils.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"
#include "PageFacturesTests.h"
#include "PeinturesTests.h"
#include "PlateformeLocale.h"
#include "SaisieTests.h"

inline const QColor Orange(0xF9, 0x73, 0x16);
inline const QString Renumerotation = QStringLiteral(
    "Un numéro ne se réemploie pas : gardez la trace de ce qui l'explique, votre comptable vous la demandera.");

// Some pixel of the region has that colour, give or take antialiasing.
inline bool Contient(const QImage& AImage, const QRect& ARegion, const QColor& ACouleur) {
    for (int y = ARegion.top(); y <= ARegion.bottom(); ++y)
        for (int x = ARegion.left(); x <= ARegion.right(); ++x)
            if (CouleursProches(AImage.pixelColor(x, y), ACouleur, 12)) return true;
    return false;
}

class PageFactures : public TkEssaiPageFactures {
protected:
    void TearDown() override {
        TkEssaiPageFactures::TearDown();
        MontrerPage = nullptr;
    }

    qint64 Serie() { return SerieDeLAnnee(Base(), 2026); }

    // 100 € excluding VAT at 20 %.
    TkFactureSaisie Brouillon(TkDate ADate, qint64 AIdClient = 0, const QString& ATypeCode = QStringLiteral("380")) {
        TkFactureSaisie f = BrouillonDe(AIdClient ? AIdClient : IdClient, Serie(), ADate, QStringLiteral("Travaux de juin"),
                                        {LigneService(QStringLiteral("Pose d'étagères"), 2, 50, QStringLiteral("h"))});
        f.TypeCode = ATypeCode;
        return f;
    }
    qint64 Enregistre(TkDate ADate) {
        TkFactureSaisie f = Brouillon(ADate);
        return EnregistrerFacture(Base(), f);
    }
    // Validated under the typed number, or the series' next one.
    qint64 Valide(TkDate ADate, const QString& ANumero = QString(), qint64 AIdClient = 0) {
        TkFactureSaisie f = Brouillon(ADate, AIdClient);
        f.Numero = ANumero;
        ValiderFacture(Base(), f);
        return f.Id;
    }
    qint64 Emis(TkDate ADate, qint64* AIdFacture = nullptr) {
        TkFactureSaisie f = Brouillon(ADate);
        const qint64 flux = Emettre(Base(), f, QStringLiteral("CII"));
        if (AIdFacture) *AIdFacture = f.Id;
        return flux;
    }
    void RegerPlateforme(const QString& ACode) { ReglerPlateforme(Base(), ACode); }

    // The page as the main window shows it.
    TkPageFactures& Ouvrir(const QSize& ATaille = QSize(1200, 800)) {
        Page = OuvrirPageFactures(ATaille);
        return *Page;
    }
    template <class T = QWidget>
    T* W(const char* ANom) { return Enfant<T>(*Page, ANom); }
    TkAvis* Alerte() { return W<TkAvis>("FAlerte"); }
    // Typing into a field as the user does, over what it held.
    void Taper(TkChamp* AChamp, const QString& ATexte) { ::Taper(AChamp, ATexte); }
    void Taper(const char* ANom, const QString& ATexte) { Taper(W<TkChamp>(ANom), ATexte); }
    void Choisir(TkChoix* AChoix, int AIndex) { ::Choisir(AChoix, AIndex); }
    QStringList Visibles() {
        QStringList r;
        for (const char* nom : {"FEnregistrer", "FSupprimer", "FControler", "FControlerPdp", "FEmettre", "FValider", "FEnvoyer",
                                "FEncaisser", "FNoterEncaissement", "FReleverSaisie", "FExporter", "FReemettre"})
            if (!W(nom)->isHidden()) r << QLatin1String(nom);
        return r;
    }
    // A validated invoice of the client with one line of that price at 20 %.
    qint64 ValideDe(const QString& ATypeCode, double APrix, qint64 AIdClient = 0, const QList<TkReference>& ARefs = {}) {
        TkFactureSaisie f = Brouillon(Juin(1), AIdClient, ATypeCode);
        f.Lignes[0].Quantite = 1;
        f.Lignes[0].PrixNet = APrix;
        f.References = ARefs;
        ValiderFacture(Base(), f);
        return f.Id;
    }
    TkReference Ref(qint64 AId) {
        const TkFactureSaisie f = LireFacture(Base(), AId);
        return {f.Numero, f.DateFacture, f.Id};
    }
    TkListe* Registre() { return W<TkListe>("FRegistre"); }
    QImage Image() {
        QCoreApplication::processEvents();
        return Page->grab().toImage();
    }
};
