#pragma once
// The invoices page with documents to read, on a real company base of the
// session: the document window and the choosers answered in-process, the file
// manager recorded, the ticks called directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "DonneesExemple.h"
#include "EnregistreursTests.h"
#include "EntrepriseExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Hote.Systeme.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Emission.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"
#include "PageFacturesTests.h"
#include "PlateformeLocale.h"
#include "SaisieTests.h"
#include "ZipTests.h"

// One invoice on one sheet, for a client without SIREN (read, not created).
inline QByteArray FeuilleFacture() {
    return "<sheetData>" + Rangee(1, Cellule("A1", "Atelier Dupré")) + Rangee(4, Cellule("E4", "Client :")) +
           Rangee(5, Cellule("E5", "SARL Dupont")) + Rangee(6, Cellule("E6", "4 avenue Foch")) +
           Rangee(7, Cellule("E7", "75008 Paris")) + Rangee(9, Cellule("A9", "FACTURE N° F-2026-031")) +
           Rangee(10, Cellule("A10", "Date :") + Cellule("B10", "10/06/2026")) +
           Rangee(12, Cellule("A12", "Désignation") + Cellule("B12", "Qté") + Cellule("C12", "PU HT") +
                          Cellule("D12", "Montant HT")) +
           Rangee(13, Cellule("A13", "Dépose de l'ancien carrelage") + Cellule("B13", 10) + Cellule("C13", 12) +
                          Cellule("D13", 120)) +
           Rangee(16, Cellule("C16", "Total HT") + Cellule("D16", 120)) +
           Rangee(17, Cellule("C17", "TVA 20 %") + Cellule("D17", 24)) +
           Rangee(18, Cellule("C18", "Total TTC") + Cellule("D18", 144)) + "</sheetData>";
}

inline const char* const CsvDeuxFactures =
    "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
    "F-1;01/06/2026;Menuiserie Ouest;Pose;1;100,00;100,00\n"
    "F-2;02/06/2026;Menuiserie Ouest;Réparation;1;80,00;80,00\n";

// What the document window does once it shows modally.
enum class TkGeste { Creer, Fermer };

class PageDocuments : public TkEssaiPageFactures {
protected:
    void SetUp() override {
        ChoisirTheme(0);
        // Run as root (CI), the program would hand nothing to the desktop.
        PoserProcessusRoot(false);
        TkEssaiPageFactures::SetUp();
        Fichiers = NouveauDossier(QStringLiteral("fichiers"));
    }
    void TearDown() override {
        TkEssaiPageFactures::TearDown();
        PoserProcessusRoot(std::nullopt);
    }

    TkPageFactures& Ouvrir() {
        Page = OuvrirPageFactures();
        return *Page;
    }
    template <class T = QWidget>
    T* W(const char* ANom) { return Enfant<T>(*Page, ANom); }
    void Cliquer(const char* ANom) {
        auto* b = W<TkBouton>(ANom);
        ASSERT_TRUE(b->isVisible()) << ANom;
        ::Cliquer(b, QPoint(8, 8));
    }
    void Taper(const char* ANom, const QString& ATexte) { ::Taper(W<TkChamp>(ANom), ATexte); }
    void Choisir(const char* ANom, int AIndex) { ::Choisir(W<TkChoix>(ANom), AIndex); }
    QString Fichier(const QString& ANom, const QByteArray& AOctets) {
        const QString chemin = Fichiers + u'/' + ANom;
        EcrireOctets(chemin, AOctets);
        return chemin;
    }
    QString Classeur(const QString& ANom) {
        const QString chemin = Fichiers + u'/' + ANom;
        EcrireClasseur(chemin, {FeuilleFacture()});
        return chemin;
    }

    // The moments a draft read from a document is looked at: as created, reopened from the register, and after a
    // restart (the page and the company closed and opened again).
    enum TkMoment { Cree, Rouvert, Redemarre };
    // AVerifier looks at the draft AId at each of AMoments, AAuRegistre (when given) at the register before it reopens.
    void AChaqueMoment(qint64 AId, const std::function<void()>& AVerifier, std::initializer_list<TkMoment> AMoments = {Cree, Rouvert, Redemarre},
                       const std::function<void()>& AAuRegistre = {}) {
        for (const TkMoment moment : AMoments) {
            SCOPED_TRACE(moment == Cree ? "créé" : moment == Rouvert ? "rouvert" : "redémarré");
            if (moment != Cree) {
                if (moment == Redemarre) {
                    Page.reset();
                    FermerEntreprise();
                    OuvrirEntreprise();
                    ASSERT_TRUE(BaseOuverte());
                    Ouvrir();
                }
                Page->MontrerRegistre();
                if (AAuRegistre) AAuRegistre();
                Page->OuvrirFacture(AId);
            }
            ASSERT_EQ(Page->Facture().Id, AId);
            AVerifier();
        }
    }
    // The workbook of that name and sheet read through the document window into a draft, the window's "Créer le
    // brouillon" clicked; the draft's id, 0 (a failure said) when none was made.
    qint64 LireEnBrouillon(const char* ANom, const QByteArray& AFeuille) {
        const QString chemin = Fichiers + u'/' + QString::fromUtf8(ANom) + QStringLiteral(".xlsx");
        EcrireClasseur(chemin, {AFeuille});
        Page->MontrerRegistre();
        EXPECT_TRUE(AvecFenetre(TkGeste::Creer, [&] { Page->LireDocument(chemin); }));
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfSaisie) << S(Page->Message());
        return Page->Mode() == TkModeFactures::mfSaisie ? Page->Facture().Id : 0;
    }

    // Runs AAction while AGeste answers the document window whenever it shows; tells whether it showed.
    static bool AvecFenetre(TkGeste AGeste, const std::function<void()>& AAction) {
        return AvecFenetreModale<TkFenetreDocument>(
            [AGeste](TkFenetreDocument& f) {
                if (AGeste == TkGeste::Creer && f.BoutonCreer()->isEnabled())
                    QTest::mouseClick(f.BoutonCreer(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            },
            AAction);
    }

    // An invoice of the client issued in CII under that number (the series' next when empty), filed by hand.
    qint64 Emise(const QString& ANumero = QString(), qint64* AIdFacture = nullptr) {
        TkFactureSaisie f = BrouillonDe(IdClient, SerieDeLAnnee(Base(), 2026), TkDate::Encoder(2026, 6, 1), QString(),
                                        {LigneService(QStringLiteral("Pose d'étagères"), 2, 50)});
        f.Numero = ANumero;
        const qint64 flux = Emettre(Base(), f, QStringLiteral("CII"));
        if (AIdFacture) *AIdFacture = f.Id;
        return flux;
    }

    QString Journal() {
        return QString::fromUtf8(LireOctets(DossierJournal() + u'/' + Instant.date().toString(QStringLiteral("yyyy-MM-dd")) +
                                            QStringLiteral(".log")));
    }

    QString Fichiers;
};
