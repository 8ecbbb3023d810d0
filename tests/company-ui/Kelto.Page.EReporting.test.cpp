/*
 * Drives the e-reporting page as a user would, through its buttons and slots, over a real company
 * base in a temporary folder, a clock fixed on chosen days and a fake SUPER PDP server. The PageER
 * fixture builds the company, a sale and its credit note; a test then adds items or damages stored
 * values, opens a page and reads its lists, notice, message and buttons. EnvoiPageER adds the
 * answering of questions and slow sendings. The day has to be set before a page is made, since it
 * decides the period shown first. Platform reads and sendings end later, in the event loop, so
 * their results are checked only after a wait. What was noted is counted in the EREPORTING table,
 * what left is counted on the fake server.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <ostream>

#include "EntrepriseExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Kelto.Clients.h"
#include "Kelto.Dialogue.h"
#include "Kelto.EReporting.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.EReporting.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Registre.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"
#include "PlateformeLocale.h"

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay outside the
// anonymous namespace, beside QString. Without it a failed comparison would not print the text in
// a readable form.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

TkDate J(int AAnnee, int AMois, int AJour) { return TkDate::Encoder(AAnnee, AMois, AJour); }

// One line of quantity 1, so the net price is also the line's base before tax. With the default 20
// %, 100 makes an invoice of 120,00 € and 16.67 makes one of 20,00 € (16,67 + 3,33 of tax).
TkLigne Ligne(double APrix, const char* ANature = "SERVICE", double ATaux = 20) {
    TkLigne l;
    l.Designation = QStringLiteral("Prestation");
    l.Quantite = 1;
    l.PrixNet = APrix;
    l.TauxTva = ATaux;
    l.Nature = QString::fromLatin1(ANature);
    return l;
}

// Reads a column from top to bottom. A row with fewer cells gives an empty text through value(),
// so a missing cell fails the comparison instead of reading out of range.
QStringList Colonne(const TkListe* AListe, int AColonne) {
    QStringList r;
    for (int i = 0; i < AListe->Nombre(); ++i) r << AListe->Rangee(i).Cellules.value(AColonne);
    return r;
}

// The ink of one cell of a list, read from its painted picture.
QColor EncreCellule(TkListe* AListe, int ARangee, int AColonne) {
    const QImage image = AListe->grab().toImage();
    const QList<int> largeurs = AListe->LargeursColonnes();
    int x = 0;
    for (int i = 0; i < AColonne; ++i) x += largeurs[i];
    const int y = AListe->HauteurEntete() + ARangee * AListe->HauteurRangee();
    // Widths and heights are in logical pixels while the grabbed picture is in device pixels,
    // hence the scaling. At a ratio of 2, a cell starting at x = 100 is read from pixel 200 on.
    const qreal r = image.devicePixelRatio();
    return Encre(image, QRect(QPoint(int(x * r), int(y * r)), QSize(int(largeurs[AColonne] * r), int(AListe->HauteurRangee() * r))),
                 !ThemeClair());
}

QString JournalDuJour() { return LireJournaux(DossierJournal()); }

// The session's company, the example one, with a private person and, in the
// decade of 11 to 20 March 2026, a sale of 120,00 € and its credit note of
// 20,00 €; "today" is 18 March 2026.
class PageER : public ::testing::Test {
protected:
    // The order matters: the day is set first, the base folder is replaced before a company is
    // created in it, and the buyer is saved before Valider, which puts Particulier on each
    // invoice. The sale comes before the credit note, which cites it by its id.
    void SetUp() override {
        Heure(QDate(2026, 3, 18));
        // Kept so that TearDown can put it back; otherwise the tests run afterwards would inherit
        // this test's folder.
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        // Points the platform's addresses at the fake server, so that whatever the page reads or
        // sends arrives at Faux, where the tests script the answers and count the requests.
        ConfigurerPlateformeLocale({Faux.Racine(), QString(), QString(), Faux.Racine()});
        TkBase& base = CreerEntreprise();
        CompleterEntrepriseExemple(base);
        TkClient p;
        p.Genre = QStringLiteral("PARTICULIER");
        p.Nom = QStringLiteral("Jeanne Martin");
        p.Adresse1 = QStringLiteral("8 rue Haute");
        p.CodePostal = QStringLiteral("35000");
        p.Ville = QStringLiteral("Rennes");
        Particulier = EnregistrerClient(base, p);
        Vente = Valider("380", J(2026, 3, 12), {Ligne(100)});
        // 16,67 € before tax and 3,33 € of tax credit exactly 20,00 € of the sale's 120,00 €,
        // which leaves 100,00 € for the pair.
        Avoir = Valider("381", J(2026, 3, 13), {Ligne(16.67)}, Vente);
    }
    // The responder goes first, as it may capture variables of a test body that has already
    // returned. Sendings and background work are then left to finish while the base is still open
    // and the fake server still answers; closing earlier would pull both from under them. Folder,
    // platform and clock are put back last.
    void TearDown() override {
        PoserRepondeur({});
        TraiterJusquA([] { return RemisesEnCours() == 0 && TravauxHorsDuFil() == 0; });
        FermerEntreprise();
        OublierPlateformeLocale();
        DossierImpose = FAncien;
        PoserHorloge({});
    }

    // Fixes the clock at 10:00 of the given day. The lambda holds its own copy of the time, since
    // it is called long after this method has returned.
    static void Heure(QDate AJour) {
        const QDateTime t(AJour, QTime(10, 0));
        PoserHorloge([t] { return t; });
    }
    // Asks for the open base on each call and keeps no reference, because some tests close the
    // company, open another and come back. A company must be open when it is called.
    TkBase& Base() { return *BaseOuverte(); }
    // Writes an invoice of type 380 or a credit note of type 381, saves it, then validates it, and
    // returns its id. The buyer is whoever Particulier names at that moment, so a test that
    // reassigns the member changes the buyer of the invoices that follow. The series is the one of
    // 2026 whatever the date given.
    qint64 Valider(const char* AType, TkDate ADate, const QList<TkLigne>& ALignes, qint64 ACitee = 0) {
        TkFactureSaisie f = NouvelleFacture(QString::fromLatin1(AType));
        f.IdClient = Particulier;
        f.IdSerie = SerieDeLAnnee(Base(), 2026);
        f.DateFacture = ADate;
        f.Lignes = ALignes;
        if (ACitee != 0) {
            // The cited invoice is read back for its number and date, so it has to be validated
            // beforehand. An ACitee of 0 means that nothing is cited.
            const TkFactureSaisie citee = LireFacture(Base(), ACitee);
            f.References.append({citee.Numero, citee.DateFacture, ACitee});
        }
        EnregistrerFacture(Base(), f);
        ValiderFacture(Base(), f);
        return f.Id;
    }
    // Switches the company from filing by hand to SUPER PDP, with the very credentials the fake
    // server holds. It changes only the base: a page already open takes the new settings at its
    // next Rafraichir or Activer.
    void RegerSuperPdp(bool ABacASable = true) {
        TkReglagesPlateforme r = LireReglagesPlateforme(Base());
        r.Code = QStringLiteral("SUPERPDP");
        r.Environnement = ABacASable ? QStringLiteral("BAC_A_SABLE") : QStringLiteral("PRODUCTION");
        r.ModeAcces = QStringLiteral("IDENTIFIANTS");
        r.ClientId = QString::fromStdString(Faux.Jetons.ClientId);
        r.Secret = QString::fromStdString(Faux.Jetons.Secret);
        EnregistrerReglagesPlateforme(Base(), r);
    }
    // A page as the main window shows it, activated.
    std::unique_ptr<TkPageEReporting> Page() {
        // The size is fixed so that the pictures have room for every column, and the page is shown
        // before it is activated. With SUPER PDP set, the activation also starts a read that is
        // still running when this returns: the platform's lists are checked after LectureFinie.
        auto page = std::make_unique<TkPageEReporting>();
        page->resize(1100, 900);
        page->show();
        page->Activer();
        return page;
    }
    // Runs the event loop until the page's current read has ended. The result is to be asserted:
    // after a false the lists are not filled yet.
    static bool LectureFinie(const TkPageEReporting& APage) {
        return TraiterJusquA([&] { return !APage.LectureEnCours(); });
    }
    // Counts the rows noted for one channel, PLATEFORME for a sending or MAIN for a note by hand.
    // These are rows, not items: a payment split over two tax rates counts twice here and once in
    // AFaire.
    qint64 Notes(const char* AVoie) {
        return Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING WHERE VOIE = ?"), {QString::fromLatin1(AVoie)}).Entier();
    }
    // Counts what the server really received, whereas Notes counts what the base recorded. The two
    // differ when an answer could not be written down.
    int Requetes(const char* AChemin) { return Faux.Serveur.Nombre("POST", AChemin); }

    // Built with the fixture object, hence before SetUp asks for its address. GoogleTest makes a
    // new fixture for each test, so scripted answers and counters start afresh.
    TkFauxSuperPdp Faux;
    // Ids in the base, set by SetUp: the buyer used by Valider, the sale of 120,00 € and the
    // credit note that cites it.
    qint64 Particulier = 0, Vente = 0, Avoir = 0;

private:
    QString FAncien;
};

// ---------------------------------------------------------------- lists and notice

TEST_F(PageER, ListsOfThePeriod) {
    // Half of the sale is paid within the same decade. This makes a third item beside the two
    // invoices, hence the 3 expected from AFaire further down.
    NoterEncaissement(Base(), Vente, TkMontant::DeDouble(60), J(2026, 3, 15), QString());
    auto page = Page();
    // The example company declares by decades, so 18 March opens the page on the 11th to the 20th.
    // The code is the first and the last day, joined by a slash.
    EXPECT_EQ(page->Periode().Code(), QStringLiteral("2026-03-11/2026-03-20"));

    // The credit note counts negatively, in the aggregates and in the sales.
    EXPECT_EQ(Colonne(page->Agregat(), 0), (QStringList{QStringLiteral("12/03/2026"), QStringLiteral("13/03/2026")}));
    // 20 % of 16,67 is 3,334, rounded to 3,33; both amounts carry the sign of the credit note. The
    // two days stay on separate rows and are not netted.
    EXPECT_EQ(page->Agregat()->Rangee(1).Cellules,
              (QStringList{QStringLiteral("13/03/2026"), QStringLiteral("Prestations de services"), QStringLiteral("20 %"),
                           QStringLiteral("-16,67 €"), QStringLiteral("-3,33 €"), QStringLiteral("1")}));
    EXPECT_EQ(Colonne(page->Ventes(), 3), (QStringList{QStringLiteral("Particulier"), QStringLiteral("Particulier")}));
    EXPECT_EQ(Colonne(page->Ventes(), 4), (QStringList{QStringLiteral("120,00 €"), QStringLiteral("-20,00 €")}));
    EXPECT_EQ(Colonne(page->Ventes(), 5), (QStringList{QStringLiteral("à déclarer"), QStringLiteral("à déclarer")}));
    EXPECT_EQ(Colonne(page->Paiements(), 3), QStringList{QStringLiteral("60,00 €")});
    EXPECT_EQ(page->AFaire(), 3);
    // What waits to be declared shows in orange.
    EXPECT_TRUE(CouleursProches(EncreCellule(page->Ventes(), 0, 5), QColor(0xF9, 0x73, 0x16), 40));
    // Another cell of the same row is the control: without it a row painted orange from end to end
    // would pass as well.
    EXPECT_FALSE(CouleursProches(EncreCellule(page->Ventes(), 0, 1), QColor(0xF9, 0x73, 0x16), 40));

    // With manual filing: no send button, no platform cards, the note is the primary action.
    EXPECT_TRUE(page->Envoyer()->isHidden());
    EXPECT_TRUE(page->Apercu()->isHidden());
    EXPECT_TRUE(page->Transmises()->isHidden());
    EXPECT_TRUE(page->Declarer()->Principal());
    EXPECT_TRUE(page->Declarer()->isEnabled());
    EXPECT_TRUE(page->SansBase()->isHidden());
}

// Follows one page through three situations: the current decade, the one before it, then a
// platform that fails. The waits come after each change of period, because each change starts a
// new read.
TEST_F(PageER, PlatformPreviewAndDeclarations) {
    RegerSuperPdp();
    // The preview is asked for by kind, and only the sales have something to show. The line of
    // 83,33 € is the sale less its credit note (100 − 16,67) on a single day, where the local
    // aggregate has two rows, so the preview cannot be mistaken for the local figures.
    Faux.Serveur.Router("GET", "/v1.beta/ereportings/preview", [](const TkRequeteRecue& R) {
        const std::string xml = R.Parametres().at("kind") == "transaction"
                                    ? "<Report><TransactionsReport><Transactions><Date>20260312</Date><CategoryCode>TPS1</CategoryCode>"
                                      "<TaxSubtotal><TaxPercent>20</TaxPercent><TaxableAmount>83.33</TaxableAmount><TaxTotal>16.67</TaxTotal>"
                                      "</TaxSubtotal></Transactions></TransactionsReport></Report>"
                                    : "<Report/>";
        return TkReponseFausse(200, xml, "application/xml");
    });
    // Three declarations try out the overlap with the period. The one from 1 to 20 March touches
    // two decades, the one from 11 to 20 March only the current one, and the one of February
    // neither. The current decade must therefore list two rows and the one before it a single row.
    Faux.Serveur.Router("GET", "/v1.beta/ereportings", [](const TkRequeteRecue&) {
        return TkReponseFausse(
            200,
            R"({"data":[{"id":1,"kind":"transaction","start_period":"2026-03-01","end_period":"2026-03-20","events":[{"status_code":"ppf:ereporting-response-ok","created_at":"2026-03-16T08:00:00Z"}]},)"
            R"({"id":2,"kind":"payment","start_period":"2026-03-11","end_period":"2026-03-20","events":[{"status_code":"ppf:ereporting-rejected","created_at":"2026-03-17T08:00:00Z"}]},)"
            R"({"id":3,"kind":"transaction","start_period":"2026-02-01","end_period":"2026-02-28","events":[]}],"has_more":false})");
    });
    auto page = Page();
    EXPECT_FALSE(page->Envoyer()->isHidden());
    // With a platform set, sending takes over as the main action and the note by hand steps back,
    // the reverse of manual filing.
    EXPECT_FALSE(page->Declarer()->Principal());
    // An assertion, not an expectation: the next line takes row 0, which does not exist as long as
    // the read has not filled the list.
    ASSERT_TRUE(LectureFinie(*page));
    EXPECT_EQ(page->Apercu()->Rangee(0).Cellules,
              (QStringList{QStringLiteral("12/03/2026"), QStringLiteral("Prestations de services à des particuliers"), QStringLiteral("20 %"),
                           QStringLiteral("83,33 €"), QStringLiteral("16,67 €")}));
    EXPECT_EQ(Colonne(page->Transmises(), 1), (QStringList{QStringLiteral("Ventes"), QStringLiteral("Encaissements")}));
    EXPECT_EQ(Colonne(page->Transmises(), 2),
              (QStringList{QStringLiteral("acceptée par l'administration"), QStringLiteral("refusée par l'administration")}));
    // Lets the filled lists lay themselves out and repaint before their pictures are taken for the
    // colours.
    QApplication::processEvents();
    EXPECT_TRUE(CouleursProches(EncreCellule(page->Transmises(), 0, 2), CouleurSucces, 40));
    EXPECT_TRUE(CouleursProches(EncreCellule(page->Transmises(), 1, 2), CouleurErreur, 40));

    // The declaration over two decades shows in the earlier one as well.
    page->SurPrecedente();
    ASSERT_TRUE(LectureFinie(*page));
    EXPECT_EQ(Colonne(page->Transmises(), 0), QStringList{QStringLiteral("du 01/03/2026 au 20/03/2026")});
    // The fake server returns its line of 12 March whatever day is asked for. The preview stays
    // empty all the same, because the page keeps only the lines dated within the period shown,
    // here 1 to 10 March.
    EXPECT_EQ(page->Apercu()->Nombre(), 0);
    EXPECT_EQ(page->Apercu()->TexteVide(), QStringLiteral("Rien chez SUPER PDP pour cette période qui attende d'être transmis."));

    // A platform that fails: its error in the preview, nothing in the declarations.
    Faux.Panne("GET", "/v1.beta/ereportings", TkPanne::Erreur500);
    page->SurSuivante();
    ASSERT_TRUE(LectureFinie(*page));
    EXPECT_TRUE(page->Apercu()->TexteVide().startsWith(QStringLiteral("SUPER PDP ne répond pas : "))) << page->Apercu()->TexteVide().toStdString();
    EXPECT_EQ(page->Transmises()->Nombre(), 0);
    // The failure is told once, in the preview. The list of declarations has no text of its own,
    // which would otherwise claim that nothing had been transmitted.
    EXPECT_EQ(page->Transmises()->TexteVide(), QString());
}

// Looks at the same two sales from several days. The opening period depends on the day, so each
// case also says how many steps back lead to the period it is about.
TEST_F(PageER, NoticeFollowsTheDeadline) {
    const QString aDeclarer = QStringLiteral("2 éléments à déclarer avant le 30/03/2026");
    const QString passee = QStringLiteral("2 éléments à déclarer : la date limite (30/03/2026) est passée");
    const QString rien = QStringLiteral("Rien à transmettre pour cette période");
    // The deadline day still counts as in time: on 30 March the notice is a warning, on the 31st
    // an error. Seen from the next decade, which is empty, the sales are recalled by a line on
    // earlier periods. Seen from 1 to 10 March they lie in a later period, so nothing is recalled
    // and the notice is plain information.
    const struct {
        QDate Jour;
        int Retours;  // periods moved back after activation
        TkGenreAvis Genre;
        QString Titre;
        bool EnRetard;  // the line of earlier items
    } cas[] = {
        {QDate(2026, 3, 18), 0, TkGenreAvis::avAttention, aDeclarer, false},
        {QDate(2026, 3, 30), 1, TkGenreAvis::avAttention, aDeclarer, false},
        {QDate(2026, 3, 31), 1, TkGenreAvis::avErreur, passee, false},
        {QDate(2026, 3, 30), 0, TkGenreAvis::avAttention, rien, true},
        {QDate(2026, 3, 18), 1, TkGenreAvis::avInfo, rien, false},
    };
    for (const auto& c : cas) {
        // Set before the page is made, since the activation chooses the period from it: on 30
        // March the page opens on the decade that begins on the 21st, and one step back reaches
        // the sales.
        Heure(c.Jour);
        auto page = Page();
        for (int i = 0; i < c.Retours; ++i) page->SurPrecedente();
        const std::string quoi = c.Jour.toString(Qt::ISODate).toStdString() + " -" + std::to_string(c.Retours);
        EXPECT_EQ(page->Avis()->Genre(), c.Genre) << quoi;
        EXPECT_EQ(page->Avis()->Titre(), c.Titre) << quoi;
        // Compares the presence of the line with the expected flag, so a reminder shown where none
        // is due fails too.
        EXPECT_EQ(page->Avis()->Lignes().first().startsWith(QStringLiteral("2 éléments des périodes précédentes restent à déclarer")),
                  c.EnRetard)
            << quoi;
    }

    // Everything declared by hand.
    Heure(QDate(2026, 3, 18));
    // Declares through the base and not through the page, so what the new page shows comes from
    // the stored notes alone. With nothing left to note, its button is disabled.
    DeclarerALaMain(Base(), PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 18)));
    auto page = Page();
    EXPECT_EQ(page->Avis()->Genre(), TkGenreAvis::avSucces);
    EXPECT_EQ(page->Avis()->Titre(), QStringLiteral("La période est déclarée"));
    EXPECT_FALSE(page->Declarer()->isEnabled());
}

// Sales and payments of one decade are due by deadlines of their own (the
// 30th and 10 April): each kind is said by its own, and the notice is red
// only once an item's own deadline has passed.
TEST_F(PageER, EachItemIsDueByItsOwnDeadline) {
    const QString ventes = QStringLiteral("2 ventes, date limite (30/03/2026) passée");
    // The cases of state 0 have to come first, as the base cannot go back once the sales are
    // declared. The steps follow the decades: from 11 April, three of them pass 1 to 10 April and
    // 21 to 31 March before reaching 11 to 20 March. In state 1, 31 March is only a warning,
    // because the payment left is due by 10 April.
    const struct {
        int Etat;  // 0: the two sales and a payment; 1: the payment alone left
        QDate Jour;
        int Retours;  // periods moved back after activation
        TkGenreAvis Genre;
        QString Titre;
    } cas[] = {
        {0, QDate(2026, 3, 18), 0, TkGenreAvis::avAttention,
         QStringLiteral("3 éléments à déclarer : 2 ventes avant le 30/03/2026 ; 1 encaissement avant le 10/04/2026")},
        {0, QDate(2026, 3, 31), 1, TkGenreAvis::avErreur,
         QStringLiteral("3 éléments à déclarer : %1 ; 1 encaissement avant le 10/04/2026").arg(ventes)},
        {0, QDate(2026, 4, 11), 3, TkGenreAvis::avErreur,
         QStringLiteral("3 éléments à déclarer : %1 ; 1 encaissement, date limite (10/04/2026) passée").arg(ventes)},
        {1, QDate(2026, 3, 31), 1, TkGenreAvis::avAttention, QStringLiteral("1 élément à déclarer avant le 10/04/2026")},
        {1, QDate(2026, 4, 10), 2, TkGenreAvis::avAttention, QStringLiteral("1 élément à déclarer avant le 10/04/2026")},
        {1, QDate(2026, 4, 11), 3, TkGenreAvis::avErreur,
         QStringLiteral("1 élément à déclarer : la date limite (10/04/2026) est passée")},
    };
    // Computed once and compared with each page's period in the loop, so a wrong number of steps
    // back stops the test instead of checking the notice of another decade.
    const TkPeriodeER periode = PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 18));
    NoterEncaissement(Base(), Vente, TkMontant::DeDouble(60), J(2026, 3, 15), QString());
    int etat = 0;
    for (const auto& c : cas) {
        // Runs once, at the first case of state 1. The sales and the payment of 60,00 € are
        // declared, then a payment of 40,00 € is noted, which is the single item left.
        if (c.Etat != etat) {
            // Everything declared, then a second payment of the decade.
            Heure(QDate(2026, 3, 18));
            DeclarerALaMain(Base(), periode);
            NoterEncaissement(Base(), Vente, TkMontant::DeDouble(40), J(2026, 3, 16), QString());
            etat = c.Etat;
        }
        Heure(c.Jour);
        auto page = Page();
        for (int i = 0; i < c.Retours; ++i) page->SurPrecedente();
        SCOPED_TRACE(c.Jour.toString(Qt::ISODate).toStdString() + " -" + std::to_string(c.Retours));
        ASSERT_EQ(page->Periode().Code(), periode.Code());
        EXPECT_EQ(page->Avis()->Titre(), c.Titre);
        EXPECT_EQ(page->Avis()->Genre(), c.Genre);
    }
}

TEST_F(PageER, NoticeLinesOfTheRegimeAndTheSandbox) {
    // The sandbox changes only what the notice says: the sending stays open, and its button names
    // the platform.
    RegerSuperPdp(true);
    auto page = Page();
    EXPECT_TRUE(page->Avis()->Lignes().contains(QStringLiteral("Bac à sable : rien ne part à l'administration.")));
    EXPECT_TRUE(page->Envoyer()->isEnabled());
    EXPECT_EQ(page->Envoyer()->Texte(), QStringLiteral("Envoyer à SUPER PDP"));

    // Without a VAT regime the sending waits, even with items due.
    Base().Executer(QStringLiteral("UPDATE ENTREPRISE SET REGIME_TVA = NULL"));
    page->Activer();
    EXPECT_TRUE(page->Avis()->Lignes().contains(
        QStringLiteral("Le régime de TVA de l'entreprise n'est pas dit : notez-le dans la page Entreprise avant d'envoyer. Il "
                       "donne le rythme des déclarations.")));
    // The two items are still counted, so it is the missing regime, not an empty period, that
    // disables the sending. The note by hand remains possible.
    EXPECT_EQ(page->AFaire(), 2);
    EXPECT_FALSE(page->Envoyer()->isEnabled());
    EXPECT_TRUE(page->Declarer()->isEnabled());
}

// From the narrowest page the main window allows (819 px on a 1024 × 600
// screen at 125 %, 220 of them for the menu) to a wide one, every list shows
// its titles whole and keeps its columns inside its edge; a long client's
// name is shortened with its « … » in sight.
TEST_F(PageER, TitlesWholeAndColumnsWithinTheirListAtEverySize) {
    RegerSuperPdp();
    // Amounts of five and four figures before the decimal comma, 12345,67 and its 20 % of 2469,13,
    // put pressure on the column widths. The day lies in the period shown, without which the page
    // would drop the line and leave the list empty.
    Faux.Serveur.Router("GET", "/v1.beta/ereportings/preview", [](const TkRequeteRecue& R) {
        return TkReponseFausse(200,
                               R.Parametres().at("kind") == "transaction"
                                   ? "<Report><TransactionsReport><Transactions><Date>20260312</Date><CategoryCode>TPS1</CategoryCode>"
                                     "<TaxSubtotal><TaxPercent>20</TaxPercent><TaxableAmount>12345.67</TaxableAmount><TaxTotal>2469.13"
                                     "</TaxTotal></TaxSubtotal></Transactions></TransactionsReport></Report>"
                                   : "<Report/>",
                               "application/xml");
    });
    // A single declaration is enough: the loop below needs at least one row in each of the five
    // lists.
    Faux.Serveur.Router("GET", "/v1.beta/ereportings", [](const TkRequeteRecue&) {
        return TkReponseFausse(200, R"({"data":[{"id":1,"kind":"payment","start_period":"2026-03-11","end_period":"2026-03-20",)"
                                    R"("events":[{"status_code":"ppf:ereporting-response-ok","created_at":"2026-03-16T08:00:00Z"}]}],"has_more":false})");
    });
    TkClient c;
    c.Genre = QStringLiteral("PARTICULIER");
    c.Nom = QStringLiteral("Association des amis de la bibliothèque municipale de Saint-Martin-des-Champs-Nord");
    c.Adresse1 = QStringLiteral("8 rue Haute");
    c.CodePostal = QStringLiteral("35000");
    c.Ville = QStringLiteral("Rennes");
    // Replaces the fixture's buyer, so the sale made next bears the long name. The two invoices
    // made by SetUp keep theirs.
    Particulier = EnregistrerClient(Base(), c);
    Valider("380", J(2026, 3, 14), {Ligne(10)});
    NoterEncaissement(Base(), Vente, TkMontant::DeDouble(60), J(2026, 3, 15), QString());

    // The titles looked for among the shortened texts. They are matched by their full text, so a
    // title changed on the page has to be changed here too, or its shortening would go unnoticed.
    QStringList titres;
    for (const char* t : {"Jour", "Nature", "TVA", "Base HT", "Montant de TVA", "Ventes", "Date", "Numéro", "Client", "Voie", "TTC",
                          "Déclarée", "Facture", "Encaissé TTC", "Déclaré", "Ce que la plateforme a reçu", "Base HT ou encaissé",
                          "Période", "Déclaration", "État", "Le"})
        titres << QString::fromUtf8(t);
    // 599 is the narrowest page, 819 − 220. The other widths lead up to a wide page, as columns
    // are shared out differently at each.
    for (const int largeur : {599, 633, 680, 1060}) {
        SCOPED_TRACE(largeur);
        // Built by hand because Page() would impose its own width of 1100.
        auto page = std::make_unique<TkPageEReporting>();
        page->resize(largeur, 900);
        page->show();
        page->Activer();
        ASSERT_TRUE(LectureFinie(*page));
        QApplication::processEvents();
        QList<std::pair<QString, QString>> coupes;
        // The hook is called during painting with the full text and its shortened form. It is set
        // once the page has settled, and the grab of each list below forces the painting that
        // feeds it.
        SurTexteCoupe = [&](const QString& ATexte, const QString& ACoupe, double) { coupes.append({ATexte, ACoupe}); };
        for (TkListe* l : {page->Agregat(), page->Ventes(), page->Paiements(), page->Apercu(), page->Transmises()}) {
            ASSERT_GT(l->Nombre(), 0);
            int somme = 0;
            for (const int w : l->LargeursColonnes()) somme += w;
            // The sum of the columns plus 12 has to stay 28 px under the width of the list: a list
            // 540 px wide leaves 500 px for its columns.
            EXPECT_LE(12 + somme, l->width() - 28) << l->Rangee(0).Cellules.join(QLatin1Char('|')).toStdString();
            (void)l->grab();
        }
        // Taken away before the list it fills goes out of scope at the end of this turn; a later
        // painting would otherwise write into a destroyed variable.
        SurTexteCoupe = nullptr;
        // Stays false when the name was never shortened. The test thus requires a name too long
        // for its column at every width, the widest included, and an ellipsis at its end.
        bool nom = false;
        for (const auto& [texte, coupe] : coupes) {
            EXPECT_FALSE(titres.contains(texte)) << texte.toStdString() << " -> " << coupe.toStdString();
            if (texte == c.Nom) nom = coupe.endsWith(QStringLiteral("…"));
        }
        EXPECT_TRUE(nom);
    }
}

// ---------------------------------------------------------------- navigation

TEST_F(PageER, NextPeriodOnlyOnceThePeriodHasEnded) {
    auto page = Page();
    EXPECT_FALSE(page->Suivante()->isEnabled());
    // Qt gives no click to a disabled widget, so the click checks the button alone. The direct
    // call that follows checks that the slot itself also refuses to go past a period that has not
    // ended.
    QTest::mouseClick(page->Suivante(), Qt::LeftButton);
    page->SurSuivante();
    EXPECT_EQ(page->Periode().Code(), QStringLiteral("2026-03-11/2026-03-20"));

    QTest::mouseClick(page->Precedente(), Qt::LeftButton);
    EXPECT_EQ(page->Periode().Code(), QStringLiteral("2026-03-01/2026-03-10"));
    EXPECT_TRUE(page->Suivante()->isEnabled());
    QTest::mouseClick(page->Suivante(), Qt::LeftButton);
    EXPECT_EQ(page->Periode().Code(), QStringLiteral("2026-03-11/2026-03-20"));
}

TEST_F(PageER, ActivationKeepsThePeriodUntilTheRegimeChanges) {
    // One step back, then a new activation: as long as the regime is the same, coming back to the
    // page must not lose the period the user had reached.
    auto page = Page();
    page->SurPrecedente();
    page->Activer();
    EXPECT_EQ(page->Periode().Code(), QStringLiteral("2026-03-01/2026-03-10"));
    TkEntreprise e = LireEntreprise(Base());
    // This regime declares every two months, so the decade reached is no longer one of its
    // periods. March and April together hold both that decade and today.
    e.RegimeTva = QStringLiteral("FRANCHISE");
    EnregistrerEntreprise(Base(), e);
    page->Activer();
    EXPECT_EQ(page->Periode().Code(), QStringLiteral("2026-03-01/2026-04-30"));
    EXPECT_EQ(page->Periode().Rythme, TkRythmeER::reBimestre);
}

TEST_F(PageER, OnlyTheLatestReadShows) {
    RegerSuperPdp();
    // The reads of every period but the last one answer late, with two lines
    // dated in the last period; the last one answers at once with one.
    Faux.Serveur.Router("GET", "/v1.beta/ereportings/preview", [](const TkRequeteRecue& R) {
        const auto ligne = [](const char* AJour) {
            return std::string("<Transactions><Date>") + AJour +
                   "</Date><CategoryCode>TPS1</CategoryCode><TaxSubtotal><TaxPercent>20</TaxPercent><TaxableAmount>10</TaxableAmount>"
                   "</TaxSubtotal></Transactions>";
        };
        // The payments answer at once with an empty report, so only the sales part of a read is
        // late.
        if (R.Parametres().at("kind") != "transaction") return TkReponseFausse(200, "<Report/>", "application/xml");
        // A read is recognised by the first day of its period. Three steps back from 11 to 20
        // March go through 1 to 10 March and 21 to 28 February before reaching 11 February.
        const bool derniere = R.Parametres().at("date") == "2026-02-11";
        // The late answers carry days of the last period on purpose. The filter by day would let
        // them through, so only the page's own count of its reads can turn them away.
        TkReponseFausse r(200, "<Report><TransactionsReport>" + ligne("20260212") + (derniere ? "" : ligne("20260213")) +
                                   "</TransactionsReport></Report>",
                          "application/xml");
        if (!derniere) r.DelaiMs = 1500;
        return r;
    });
    auto page = Page();
    page->SurPrecedente();
    page->SurPrecedente();
    page->SurPrecedente();
    // The activation and the three steps each start a read, without waiting for the one before.
    EXPECT_EQ(page->Demande(), 4);
    EXPECT_EQ(page->Periode().Code(), QStringLiteral("2026-02-11/2026-02-20"));
    ASSERT_TRUE(LectureFinie(*page));
    EXPECT_EQ(page->Apercu()->Nombre(), 1);
    // The last read is over, but the older ones are still on their way. They are awaited and their
    // results handed to the page before the list is counted again: a stale answer let in would
    // show two lines instead of one.
    ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    QApplication::processEvents();
    EXPECT_EQ(page->Apercu()->Nombre(), 1);
    EXPECT_FALSE(page->LectureEnCours());
}

// ---------------------------------------------------------------- declared by hand

TEST_F(PageER, PeriodNotedDeclaredByHand) {
    auto page = Page();
    QStringList questions;
    // The question is recorded before the answer is given: the first call sees a size of 1 and
    // declines, the second sees 2 and accepts.
    PoserRepondeur([&](TkQuestion& q) {
        questions << q.Message;
        return questions.size() > 1;  // declines first, accepts then
    });
    QTest::mouseClick(page->Declarer(), Qt::LeftButton);
    // Declining leaves both items to declare, and the same button can be used again.
    EXPECT_EQ(page->AFaire(), 2);
    QTest::mouseClick(page->Declarer(), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Vous avez déclaré la période du 11 au 20 mars 2026 sur le portail")));
    EXPECT_EQ(page->Message(), QStringLiteral("2 éléments notés déclarés."));
    EXPECT_FALSE(page->MessageErreur());
    EXPECT_EQ(Colonne(page->Ventes(), 5), (QStringList{QStringLiteral("à la main"), QStringLiteral("à la main")}));
    EXPECT_TRUE(JournalDuJour().contains(QStringLiteral("E-reporting : période 2026-03-11/2026-03-20 notée déclarée à la main (2)")));
    EXPECT_TRUE(LireFil().join(QLatin1Char('\n')).contains(QStringLiteral("e-reporting : période notée déclarée")));
}

TEST_F(PageER, ACompanyThatCannotBeReadIsToldOnThePage) {
    // Changes the base file by its path, underneath the open company. The page meets the empty
    // table only when it is activated.
    Falsifier(Base().Chemin(), QStringLiteral("DELETE FROM ENTREPRISE"));
    // Not made with Page(), so that the activation itself can be checked for exceptions. The
    // picture taken below works on a page that has not been shown.
    auto page = std::make_unique<TkPageEReporting>();
    page->resize(1100, 900);
    EXPECT_NO_THROW(page->Activer());
    EXPECT_TRUE(page->MessageErreur());
    EXPECT_FALSE(page->Message().isEmpty());
    // The message line under the period title is painted in red.
    const QImage image = page->grab().toImage();
    const qreal r = image.devicePixelRatio();
    // The rectangle is given in logical pixels and scaled like the picture: at a ratio of 2 it
    // starts at 48, 308. The tolerance is wider than for the cells.
    EXPECT_TRUE(CouleursProches(Encre(image, QRect(int(24 * r), int(154 * r), int(600 * r), int(22 * r)), !ThemeClair()), CouleurErreur, 60));
}

TEST_F(PageER, WithoutACompanyOnlyItsNoticeShows) {
    // Closed before the page is made, so the activation finds no base. TearDown closes again
    // without harm to this order.
    FermerEntreprise();
    auto page = Page();
    EXPECT_FALSE(page->SansBase()->isHidden());
    EXPECT_EQ(page->SansBase()->Titre(), QStringLiteral("Décrivez d'abord votre entreprise"));
    // The list type is spelled out because the pointers are of different widget classes, from
    // which the loop could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{page->Precedente(), page->Suivante(), page->Declarer(), page->Envoyer(), page->Defil()})
        EXPECT_TRUE(w->isHidden());
    // The actions do nothing without a base.
    page->SurEnvoyer();
    page->SurDeclarer();
    EXPECT_EQ(page->Message(), QString());
}

// ---------------------------------------------------------------- sending

class EnvoiPageER : public PageER {
protected:
    // Confirms every question and keeps it.
    void Confirmer() {
        // Answers yes to whatever is asked and keeps a copy of each question. The list is not
        // emptied here: a test that counts again from zero clears it itself.
        PoserRepondeur([this](TkQuestion& q) {
            Questions << q;
            return true;
        });
    }
    // A page sending the period's two sales to SUPER PDP, each answer 800 ms
    // late: the send is still under way when this returns.
    std::unique_ptr<TkPageEReporting> PageEnvoiLent() {
        RegerSuperPdp();
        // The delay holds each sale on the server long enough for a test to act in between, by
        // destroying the page or opening another company.
        TkReponseFausse lente(201, R"({"data":[{"id":100}]})");
        lente.DelaiMs = 800;
        // The scripted answers are used up in order, one per request, so there is one for the sale
        // and one for the credit note.
        for (int i = 0; i < 2; ++i) Faux.Serveur.Repondre("POST", "/v1.beta/b2c_transactions", lente);
        auto page = Page();
        Confirmer();
        // The responder has to be in place before the click, since the question is asked during
        // the click and the sending starts only on a yes.
        QTest::mouseClick(page->Envoyer(), Qt::LeftButton);
        return page;
    }
    QList<TkQuestion> Questions;
};

TEST_F(EnvoiPageER, SalesLeaveAndAreNoted) {
    RegerSuperPdp(true);
    auto page = Page();
    Confirmer();
    QTest::mouseClick(page->Envoyer(), Qt::LeftButton);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Envoyer à SUPER PDP ?"));
    EXPECT_TRUE(Questions[0].Message.startsWith(QStringLiteral("2 ventes de la période du 11 au 20 mars 2026 partent à SUPER PDP.")));
    // The total is net of the credit note: 120,00 − 20,00. Both invoices are nonetheless counted
    // as sales in the sentence above it.
    EXPECT_TRUE(Questions[0].Message.contains(QStringLiteral("\n\nLes ventes : 100,00 € TTC.\n\n")));
    EXPECT_TRUE(Questions[0].Message.endsWith(QStringLiteral("\n\nBac à sable : rien ne part à l'administration.")));
    // The click has returned but the event loop has not run since, so the sending is still open.
    // Meanwhile the button and the change of period are blocked.
    EXPECT_TRUE(page->EnvoiEnCours());
    EXPECT_FALSE(page->Envoyer()->isEnabled());
    EXPECT_FALSE(page->Precedente()->isEnabled());
    // A second click during the send starts nothing.
    page->SurEnvoyer();
    EXPECT_EQ(Questions.size(), 1);

    ASSERT_TRUE(TraiterJusquA([&] { return !page->EnvoiEnCours(); }));
    EXPECT_EQ(Requetes("/v1.beta/b2c_transactions"), 2);
    EXPECT_EQ(page->Message(), QStringLiteral("2 éléments envoyés à SUPER PDP."));
    EXPECT_FALSE(page->MessageErreur());
    EXPECT_EQ(Colonne(page->Ventes(), 5), (QStringList{QStringLiteral("par la plateforme"), QStringLiteral("par la plateforme")}));
    // The line ending is part of the text looked for, so a complete sending must have nothing
    // after the platform's name.
    EXPECT_TRUE(JournalDuJour().contains(QStringLiteral("E-reporting : période 2026-03-11/2026-03-20, 2 sur 2 envoyés à SUPER PDP\r\n")));
    EXPECT_TRUE(LireFil().join(QLatin1Char('\n')).contains(QStringLiteral("e-reporting : envoi à la plateforme")));

    // In production nothing is said about the sandbox.
    Valider("380", J(2026, 3, 19), {Ligne(10)});
    RegerSuperPdp(false);
    page->Rafraichir();
    PoserRepondeur([this](TkQuestion& q) {
        Questions << q;
        // Declines: the question alone is under test here, and nothing may leave with the
        // production setting.
        return false;
    });
    QTest::mouseClick(page->Envoyer(), Qt::LeftButton);
    ASSERT_EQ(Questions.size(), 2);
    EXPECT_FALSE(Questions[1].Message.contains(QStringLiteral("Bac à sable")));
    EXPECT_FALSE(page->EnvoiEnCours());
}

// A sale whose stored total no longer reads is named on its row, the rest of
// the page shows as usual, and the period is not sent without it.
TEST_F(EnvoiPageER, ASaleWhoseStoredTotalCannotBeReadIsNamedAndNotSent) {
    RegerSuperPdp(true);
    // Read before the damage, while the whole row still reads.
    const QString numero = LireFacture(Base(), Vente).Numero;
    // Only the total including tax is replaced, by a number of centimes beyond what the page can
    // show. The lines of the invoice are untouched, which is why the aggregate still has its two
    // rows.
    Falsifier(Base().Chemin(), QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = 100000000000000000 WHERE ID = %1").arg(Vente));
    auto page = Page();
    ASSERT_TRUE(LectureFinie(*page));
    EXPECT_FALSE(page->MessageErreur()) << page->Message().toStdString();
    EXPECT_EQ(Colonne(page->Ventes(), 4), (QStringList{QStringLiteral("montant illisible"), QStringLiteral("-20,00 €")}));
    EXPECT_EQ(page->Agregat()->Nombre(), 2);
    Confirmer();
    QTest::mouseClick(page->Envoyer(), Qt::LeftButton);
    // The refusal comes before the question, so the user is not asked to confirm a period that
    // could not leave.
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(page->MessageErreur());
    EXPECT_EQ(page->Message(), QStringLiteral("La vente %1 porte au registre une valeur qu'Orv Ledra ne lit pas (total TTC "
                                              "100000000000000000 centimes) : la période ne se déclare pas sans elle ; la vérification "
                                              "de la base la signale.")
                                   .arg(numero));
    EXPECT_EQ(Requetes("/v1.beta/b2c_transactions"), 0);
}

TEST_F(EnvoiPageER, ASendingStoppedMidwayKeepsTheRestToDeclare) {
    RegerSuperPdp();
    // Three more sales make five with those of SetUp. Three are accepted, the fourth gets the
    // error, and the sending stops there without trying the fifth.
    for (int jour : {14, 15, 16}) Valider("380", J(2026, 3, jour), {Ligne(10)});
    for (int i = 0; i < 3; ++i) Faux.Serveur.Repondre("POST", "/v1.beta/b2c_transactions", {201, R"({"data":[{"id":)" + std::to_string(500 + i) + "}]}"});
    Faux.Serveur.Repondre("POST", "/v1.beta/b2c_transactions", {500, R"({"message":"Panne interne","errorCode":"internal_error"})"});
    auto page = Page();
    EXPECT_EQ(page->AFaire(), 5);
    Confirmer();
    QTest::mouseClick(page->Envoyer(), Qt::LeftButton);
    ASSERT_TRUE(TraiterJusquA([&] { return !page->EnvoiEnCours(); }));
    EXPECT_TRUE(page->Message().startsWith(QStringLiteral("3 sur 5 envoyés à SUPER PDP ; le reste n'est pas parti : ")))
        << page->Message().toStdString();
    EXPECT_TRUE(page->Message().contains(QStringLiteral("Panne interne")));
    EXPECT_TRUE(page->MessageErreur());
    // 5 − 3: the refused sale and the one not tried both stay to declare, while the three accepted
    // are noted one by one as their answers come.
    EXPECT_EQ(page->AFaire(), 2);
    EXPECT_EQ(Notes("PLATEFORME"), 3);
}

TEST_F(EnvoiPageER, WhatLeftIsNotedWhenThePageIsGoneOrTheProgramCloses) {
    auto page = PageEnvoiLent();
    ASSERT_TRUE(page->EnvoiEnCours());
    // Destroys the page in the middle of the sending. The sending does not belong to it and goes
    // on to note both answers and write its line in the log.
    page.reset();
    // The program's closing waits for the sending before the base closes.
    EXPECT_TRUE(AttendreRemises(20000));
    EXPECT_EQ(Notes("PLATEFORME"), 2);
    EXPECT_TRUE(JournalDuJour().contains(QStringLiteral("E-reporting : période 2026-03-11/2026-03-20, 2 sur 2 envoyés à SUPER PDP")));
}

TEST_F(EnvoiPageER, APeriodStillLeavingIsRefusedAndThePageStaysFree) {
    auto premiere = PageEnvoiLent();
    ASSERT_TRUE(premiere->EnvoiEnCours());
    // The page goes while its send runs; a new one asks for the same period.
    premiere.reset();
    auto page = Page();
    // Called on the slot directly: the new page knows nothing of a sending in its own state, so
    // the refusal has to come from the sendings under way, which outlive the first page.
    page->SurEnvoyer();
    EXPECT_FALSE(page->EnvoiEnCours());
    EXPECT_TRUE(page->MessageErreur());
    EXPECT_TRUE(page->Message().contains(QStringLiteral("est déjà en cours d'envoi : attendez sa fin."))) << page->Message().toStdString();
    EXPECT_TRUE(page->Envoyer()->isEnabled());
    EXPECT_TRUE(AttendreRemises(20000));
    // Two requests for two sales: the refused attempt sent neither of them a second time.
    EXPECT_EQ(Requetes("/v1.beta/b2c_transactions"), 2);
}

TEST_F(EnvoiPageER, AnotherCompanyOpenedDuringTheSending) {
    // Kept because Base() will designate the other company from the switch on, and this base is
    // opened again by its path at the end.
    const QString premiere = Base().Chemin();
    auto page = PageEnvoiLent();
    ASSERT_TRUE(page->EnvoiEnCours());
    // The switch comes right after the click, before a first sale has left; the counts of zero
    // below rest on that.
    TkBase& autre = CreerEntreprise();
    ASSERT_TRUE(TraiterJusquA([&] { return !page->EnvoiEnCours(); }));
    // Its answers could not be written in the sending's base: nothing leaves.
    EXPECT_TRUE(page->Message().contains(QStringLiteral("Une autre entreprise est ouverte : l'envoi s'arrête avant ")))
        << page->Message().toStdString();
    EXPECT_TRUE(page->MessageErreur());
    EXPECT_EQ(Requetes("/v1.beta/b2c_transactions"), 0);
    EXPECT_EQ(autre.Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")).Entier(), 0);
    FermerEntreprise();
    // The first base is checked as well: since nothing left, it must hold no note that would hide
    // a sale still to declare.
    EXPECT_EQ(TkBase::Ouvrir(premiere, false)->Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")).Entier(), 0);
}

// A sale and a payment of it at two rates (two rows, one payment) are two
// items on the list, in the send and in the note by hand, and for the
// periods after them.
TEST_F(EnvoiPageER, APaymentIsOneItemFromTheListToTheSendAndTheNote) {
    RegerSuperPdp();
    // Clears the two sales of the fixture, so that the counts below are about the new items alone.
    // They still make two rows in the count at the end.
    DeclarerALaMain(Base(), PeriodeDeDate(QStringLiteral("REEL_MENSUEL"), J(2026, 3, 18)));
    // A sale of 175,00 € (120,00 at 20 % and 55,00 at 10 %), paid in full the next day. The
    // payment covers both rates and is stored as two rows.
    const auto venteEtPaiement = [&](int AJour) {
        const qint64 v = Valider("380", J(2026, 3, AJour), {Ligne(100, "SERVICE", 20), Ligne(50, "SERVICE", 10)});
        NoterEncaissement(Base(), v, ResteAEncaisserFacture(Base(), v), J(2026, 3, AJour + 1), QString());
    };
    venteEtPaiement(14);
    // The first day of the next decade: the items now belong to an earlier period and have to be
    // counted in its reminder, as two and not three.
    Heure(QDate(2026, 3, 21));
    auto page = Page();
    EXPECT_EQ(page->Avis()->Lignes().first(),
              QStringLiteral("2 éléments des périodes précédentes restent à déclarer : « Période précédente » pour y aller."));

    page->SurPrecedente();
    // The list shows one row per rate, whereas the count of items takes the payment once, beside
    // its sale.
    EXPECT_EQ(page->Paiements()->Nombre(), 2);
    EXPECT_EQ(page->AFaire(), 2);
    EXPECT_EQ(page->Avis()->Titre(),
              QStringLiteral("2 éléments à déclarer : 1 vente avant le 30/03/2026 ; 1 encaissement avant le 10/04/2026"));
    Confirmer();
    QTest::mouseClick(page->Envoyer(), Qt::LeftButton);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].Message.startsWith(
        QStringLiteral("1 vente et 1 encaissement de la période du 11 au 20 mars 2026 partent à SUPER PDP.")))
        << Questions[0].Message.toStdString();
    ASSERT_TRUE(TraiterJusquA([&] { return !page->EnvoiEnCours(); }));
    EXPECT_EQ(page->Message(), QStringLiteral("2 éléments envoyés à SUPER PDP."));
    // One request for the payment, although it is stored in two rows.
    EXPECT_EQ(Requetes("/v1.beta/b2c_payments"), 1);

    venteEtPaiement(16);
    page->Rafraichir();
    EXPECT_EQ(page->AFaire(), 2);
    page->SurDeclarer();
    EXPECT_EQ(page->Message(), QStringLiteral("2 éléments notés déclarés."));
    EXPECT_EQ(Notes("MAIN"), 5);  // the two sales of the fixture, then this one and a row per part of its payment
}

// Another company opened while the second of three sales is on its way: the
// first is noted, the second could not be, the third does not leave; back in
// the company that sent them, the page names the second and « Envoyer » asks
// about it first.
TEST_F(EnvoiPageER, AnotherCompanyOpenedWhileASaleIsOnItsWay) {
    RegerSuperPdp();
    Valider("380", J(2026, 3, 14), {Ligne(10)});
    TkReponseFausse lente(201, R"({"data":[{"id":100}]})");
    lente.DelaiMs = 800;
    for (int i = 0; i < 3; ++i) Faux.Serveur.Repondre("POST", "/v1.beta/b2c_transactions", lente);
    auto page = Page();
    Confirmer();
    QTest::mouseClick(page->Envoyer(), Qt::LeftButton);
    // Waits for one precise moment: the first answer is noted and the second request has arrived
    // but is held for 800 ms. Switching earlier or later would test another case.
    ASSERT_TRUE(TraiterJusquA([&] { return Notes("PLATEFORME") == 1 && Requetes("/v1.beta/b2c_transactions") == 2; }));
    CreerEntreprise();
    ASSERT_TRUE(TraiterJusquA([&] { return !page->EnvoiEnCours(); }));
    EXPECT_EQ(page->Message(), QStringLiteral("2 sur 3 partis à SUPER PDP : 1 est noté déclaré ; 1 n'a pas pu être noté, une autre "
                                              "entreprise étant ouverte : de retour dans celle qui l'a envoyé, « Envoyer à SUPER PDP » "
                                              "vous demandera d'abord s'il l'a reçu. 1 n'est pas parti et reste à déclarer."));
    EXPECT_TRUE(page->MessageErreur());
    EXPECT_EQ(Requetes("/v1.beta/b2c_transactions"), 2);

    // Back to the first company, which is chosen by its number in the settings before it is
    // opened. The page is the same object and takes the reopened base at its activation.
    FermerEntreprise();
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QStringLiteral("1"));
    OuvrirEntreprise();
    ASSERT_TRUE(BaseOuverte());
    page->Activer();
    // The sale in doubt and the one that never left; the first is noted and no longer counted.
    EXPECT_EQ(page->AFaire(), 2);
    // Sales leave in the order of their days, 12, 13 and 14 March, so the second on its way was
    // the credit note.
    const QString numero = LireFacture(Base(), Avoir).Numero;
    EXPECT_FALSE(page->Avis()->Lignes().filter(QStringLiteral("la vente %1").arg(numero)).isEmpty())
        << page->Avis()->Lignes().join(QLatin1Char('\n')).toStdString();
    Questions.clear();
    PoserRepondeur([this](TkQuestion& q) {
        Questions << q;
        return false;
    });
    page->SurEnvoyer();
    ASSERT_FALSE(Questions.isEmpty());
    // The doubt is settled before the usual confirmation, because sending again what was already
    // received would declare it twice.
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Déjà reçu par SUPER PDP ?"));
}

// A sale or a payment whose stored day no period holds (edited or put back
// by hand) is named on every period, and neither the send nor the note by
// hand goes on while it is there.
TEST_F(EnvoiPageER, ADayThatNoPeriodHoldsIsNamedAndStopsSendAndNote) {
    RegerSuperPdp();
    // The sale whose day is damaged and repaired in turn. The names used below are read now, while
    // every day still reads.
    const qint64 abimee = Valider("380", J(2026, 3, 14), {Ligne(30)});
    NoterEncaissement(Base(), Vente, TkMontant::DeDouble(60), J(2026, 3, 15), QString());
    // The latest row is the whole payment, since the sale it pays has a single rate.
    const qint64 paiement = Base().Valeur(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS")).Entier();
    const QString numero = LireFacture(Base(), abimee).Numero;
    const QString vente = LireFacture(Base(), Vente).Numero;
    // In the statement %1 is the stored day and %2 the row. The values cover text that is no date,
    // a day missing from the calendar, a stray letter, a day before 2000 and no day at all.
    struct TkCas {
        const char* Sql;
        const char* Valeur;
        QString Nomme;  // what the sentence names
    };
    const TkCas cas[] = {
        {"UPDATE FACTURES SET DATE_FACTURE = '%1' WHERE ID = %2", "zzzz", QStringLiteral("La vente %1 ").arg(numero)},
        {"UPDATE FACTURES SET DATE_FACTURE = '%1' WHERE ID = %2", "2026-02-30", QStringLiteral("La vente %1 ").arg(numero)},
        {"UPDATE FACTURES SET DATE_FACTURE = '%1' WHERE ID = %2", "2026-03-1x", QStringLiteral("La vente %1 ").arg(numero)},
        // A payment is named by its amount and day, never by its row.
        {"UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = '%1' WHERE ID = %2", "zzzz", QStringLiteral("Le paiement de 60,00 € de %1 ").arg(vente)},
        {"UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = '%1' WHERE ID = %2", "2026-02-30", QStringLiteral("Le paiement de 60,00 € de %1 ").arg(vente)},
        // A day that reads, but before any period, and no day at all.
        {"UPDATE FACTURES SET DATE_FACTURE = '%1' WHERE ID = %2", "1999-12-31", QStringLiteral("La vente %1 ").arg(numero)},
        {"UPDATE FACTURES SET DATE_FACTURE = '%1' WHERE ID = %2", "", QStringLiteral("La vente %1 ").arg(numero)},
        {"UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = '%1' WHERE ID = %2", "1999-12-31",
         QStringLiteral("Le paiement de 60,00 € du 31/12/1999 de %1 ").arg(vente)},
        {"UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = '%1' WHERE ID = %2", "", QStringLiteral("Le paiement de 60,00 € de %1 ").arg(vente)},
    };
    const QString chemin = Base().Chemin();
    for (const TkCas& c : cas) {
        SCOPED_TRACE(std::string(c.Sql) + " " + c.Valeur);
        // The table named in the statement decides which row is damaged, and further down which
        // day is put back.
        const bool surLaVente = QString::fromLatin1(c.Sql).contains(QStringLiteral("FACTURES"));
        Falsifier(chemin, QString::fromLatin1(c.Sql).arg(QString::fromLatin1(c.Valeur)).arg(surLaVente ? abimee : paiement));
        auto page = Page();
        // Named on the period's notice, and on the one before as well.
        const QString valeur = *c.Valeur ? QStringLiteral("« %1 »").arg(QString::fromLatin1(c.Valeur)) : QStringLiteral(" vide)");
        const auto nomme = [&](const QString& ATexte) { return ATexte.contains(c.Nomme) && ATexte.contains(valeur); };
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(nomme(page->Avis()->Lignes().join(QLatin1Char('\n')))) << page->Avis()->Lignes().join(QLatin1Char('\n')).toStdString();
            if (i == 0) page->SurPrecedente();
        }
        // Back to the decade that holds the other items, so the refusals below are due to the
        // damaged day and not to an empty period.
        page->SurSuivante();
        Questions.clear();
        Confirmer();
        page->SurEnvoyer();
        EXPECT_TRUE(page->MessageErreur());
        EXPECT_TRUE(nomme(page->Message())) << page->Message().toStdString();
        page->SurDeclarer();
        EXPECT_TRUE(page->MessageErreur());
        EXPECT_TRUE(nomme(page->Message())) << page->Message().toStdString();
        // Neither action got as far as a question, and the two counts below confirm that nothing
        // was noted or sent.
        EXPECT_TRUE(Questions.isEmpty());
        EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")).Entier(), 0);
        EXPECT_EQ(Requetes("/v1.beta/b2c_transactions"), 0);
        // Put back, the period goes as usual.
        Falsifier(chemin, QString::fromLatin1(c.Sql).arg(surLaVente ? QStringLiteral("2026-03-14") : QStringLiteral("2026-03-15"))
                              .arg(surLaVente ? abimee : paiement));
    }
    auto page = Page();
    Confirmer();
    page->SurDeclarer();
    EXPECT_FALSE(page->MessageErreur()) << page->Message().toStdString();
    // The fixture's two invoices, the repaired sale and the payment, whose single rate makes one
    // row.
    EXPECT_EQ(Notes("MAIN"), 4);
}

// A payment whose stored day no period holds (a day before 2000 that an
// earlier version let through, or a damaged one) is corrected from the page:
// noted again at the day the user gives and cancelled at the old one by
// opposite parts; the period then declares it once, at its new day.
TEST_F(EnvoiPageER, APaymentsDayNoPeriodHoldsIsCorrectedFromThePage) {
    // Two rates: the payment is stored in two parts, named and corrected as one.
    const qint64 deuxTaux = Valider("380", J(2026, 3, 14), {Ligne(50, "SERVICE", 20), Ligne(50, "SERVICE", 10)});
    const QString numero = LireFacture(Base(), deuxTaux).Numero;
    const QString chemin = Base().Chemin();
    const auto compter = [&](const QString& ASql, qint64 AId) { return Base().Valeur(ASql, {AId}).Entier(); };
    QString reponse;  // the day typed; empty: Escape
    QList<TkQuestion> questions;
    // Plays the user for the whole test: confirmations are accepted, and a box asking for a day
    // gets the current value of reponse. An empty one stands for Escape, told to the caller by
    // Aucune together with the false.
    PoserRepondeur([&](TkQuestion& q) {
        questions << q;
        if (q.Sorte == TkSorteQuestion::sqConfirmer) return true;
        if (reponse.isEmpty()) {
            q.Aucune = true;
            return false;
        }
        q.Valeurs = {reponse};
        return true;
    });
    const struct {
        const char* Jour;
        const char* Nouveau;
        const char* Iso;
        const char* Nom;  // a day that reads is part of the payment's name
    } cas[] = {{"1999-12-31", "16/03/2026", "2026-03-16", "Le paiement de 30,00 € du 31/12/1999 de %1 "},
               {"zzzz", "17/03/2026", "2026-03-17", "Le paiement de 30,00 € de %1 "}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Jour);
        NoterEncaissement(Base(), deuxTaux, TkMontant::DeDouble(30), J(2026, 3, 15), QString());
        // The payment was stored as two rows, so the one before the latest is its first part.
        // Later statements use "from this id on" to reach the whole payment and whatever its
        // correction adds.
        const qint64 paiement = Base().Valeur(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS")).Entier() - 1;
        Falsifier(chemin, QStringLiteral("UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = '%1' WHERE ID >= %2").arg(QString::fromLatin1(c.Jour)).arg(paiement));
        // Measured before the correction and compared after it. The old 30,00 €, their opposite
        // and the new 30,00 € add up to the same amount paid, so what remains due must not move.
        const TkMontant reste = ResteAEncaisserFacture(Base(), deuxTaux);
        const qint64 lignes = compter(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS WHERE ID_FACTURE = ?"), deuxTaux);
        auto page = Page();
        const QString nomme = QString::fromUtf8(c.Nom).arg(numero);
        const QStringList phrases = page->Avis()->Lignes().filter(nomme);
        // One sentence for the two parts: they are gathered into a single payment.
        ASSERT_EQ(phrases.size(), 1);
        EXPECT_TRUE(phrases.first().contains(QStringLiteral("« %1 »").arg(QString::fromLatin1(c.Jour))));
        EXPECT_TRUE(phrases.first().contains(QStringLiteral("« Corriger la date du paiement… »")));
        EXPECT_FALSE(phrases.first().contains(QStringLiteral("copie de sûreté")));
        ASSERT_FALSE(page->CorrigerDate()->isHidden());
        EXPECT_EQ(page->CorrigerDate()->Texte(), QStringLiteral("Corriger la date du paiement…"));

        // Escape, then a day before 2000: nothing changes.
        questions.clear();
        // Escape says nothing and a day out of range is refused with a message. In both cases the
        // number of stored rows must stay the same.
        for (const char* r : {"", "31/12/1999"}) {
            reponse = QString::fromLatin1(r);
            QTest::mouseClick(page->CorrigerDate(), Qt::LeftButton);
            EXPECT_EQ(compter(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS WHERE ID_FACTURE = ?"), deuxTaux), lignes);
        }
        // One box per click: the refused day is told on the page and does not open the box again.
        ASSERT_EQ(questions.size(), 2);
        EXPECT_EQ(questions[0].Sorte, TkSorteQuestion::sqSaisirTextes);
        EXPECT_TRUE(questions[0].Message.startsWith(nomme)) << questions[0].Message.toStdString();
        EXPECT_EQ(page->Message(), QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa."));
        EXPECT_TRUE(page->MessageErreur());

        reponse = QString::fromLatin1(c.Nouveau);
        QTest::mouseClick(page->CorrigerDate(), Qt::LeftButton);
        EXPECT_FALSE(page->MessageErreur()) << page->Message().toStdString();
        EXPECT_EQ(page->Message(), nomme + QStringLiteral("est noté le %1 ; à son ancienne date, un encaissement opposé l'annule.")
                                               .arg(QString::fromLatin1(c.Nouveau)));
        EXPECT_TRUE(page->CorrigerDate()->isHidden());
        EXPECT_TRUE(page->Avis()->Lignes().filter(QStringLiteral("Le paiement ")).isEmpty()) << page->Avis()->Lignes().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ResteAEncaisserFacture(Base(), deuxTaux), reste);

        // The period goes, the payment with it at its new day, once.
        page->SurDeclarer();
        EXPECT_FALSE(page->MessageErreur()) << page->Message().toStdString();
        // Looks at the declared rows among this payment and its correction. Two parts at the new
        // day, 3000 centimes in all, are expected; a declared part of the old payment or of its
        // opposite would change the count, the days or the sum.
        TkRequete q = Base().Requete(QStringLiteral("SELECT COUNT(*), MIN(N.DATE_PAIEMENT), MAX(N.DATE_PAIEMENT), SUM(N.MONTANT) FROM EREPORTING E "
                                                    "JOIN ENCAISSEMENTS N ON N.ID = E.ID_ENCAISSEMENT WHERE N.ID >= ?"),
                                     {paiement});
        ASSERT_TRUE(q.Suivante());
        EXPECT_EQ(q.Colonne(0).Entier(), 2);
        EXPECT_EQ(q.Colonne(1).Texte(), QString::fromLatin1(c.Iso));
        EXPECT_EQ(q.Colonne(2).Texte(), QString::fromLatin1(c.Iso));
        EXPECT_EQ(q.Colonne(3).Entier(), 3000);
        EXPECT_EQ(page->AFaire(), 0);
        EXPECT_TRUE(Base().Verifier().Bonne());
    }

    // Two payments named, in the order of their sales: the box asks which
    // one; the other stays named.
    NoterEncaissement(Base(), Vente, TkMontant::DeDouble(5), J(2026, 3, 15), QString());
    const qint64 autre = Base().Valeur(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS")).Entier();
    NoterEncaissement(Base(), deuxTaux, TkMontant::DeDouble(5), J(2026, 3, 15), QString());
    // Damages three rows: the single part of the first payment and the two parts of the second.
    Falsifier(chemin, QStringLiteral("UPDATE ENCAISSEMENTS SET DATE_PAIEMENT = 'zzzz' WHERE ID >= %1").arg(autre));
    auto page = Page();
    questions.clear();
    PoserRepondeur([&](TkQuestion& q) {
        questions << q;
        // Options are counted from 0, so this takes the second one, the payment of the sale at two
        // rates.
        q.Choix = 1;
        q.Valeurs = {QStringLiteral("11/03/2026")};
        return true;
    });
    QTest::mouseClick(page->CorrigerDate(), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].Sorte, TkSorteQuestion::sqChoisirOptionEtSaisir);
    ASSERT_EQ(questions[0].Options.size(), 2);
    EXPECT_TRUE(questions[0].Options[1].startsWith(QStringLiteral("Le paiement de 5,00 € de %1 (").arg(numero)));
    // Both parts moved to the chosen day; correcting one alone would leave the payment split
    // between two days.
    EXPECT_EQ(compter(QStringLiteral("SELECT COUNT(*) FROM ENCAISSEMENTS WHERE ID_FACTURE = ? AND DATE_PAIEMENT = '2026-03-11'"), deuxTaux), 2);
    const QString vente = LireFacture(Base(), Vente).Numero;
    // The sentences about payments and those about the sale not chosen have to be the same list:
    // nothing is said any more of the corrected payment.
    EXPECT_EQ(page->Avis()->Lignes().filter(QStringLiteral("Le paiement ")),
              page->Avis()->Lignes().filter(QStringLiteral("Le paiement de 5,00 € de %1 ").arg(vente)));
    EXPECT_EQ(page->Avis()->Lignes().filter(QStringLiteral("Le paiement ")).size(), 1);
    EXPECT_FALSE(page->CorrigerDate()->isHidden());
}

// ---------------------------------------------------------------- cell texts

TEST(TextesER, CellTexts) {
    // The category is read without regard to case, and the rate drops useless decimals: 5,5 % but
    // 20 %. A category without wording of its own, like Z here, comes out as its code.
    EXPECT_EQ(TexteTvaER(QStringLiteral("s"), 5.5), QStringLiteral("5,5 %"));
    EXPECT_EQ(TexteTvaER(QStringLiteral("S"), 20), QStringLiteral("20 %"));
    EXPECT_EQ(TexteTvaER(QStringLiteral("E"), 0), QStringLiteral("exonérée"));
    EXPECT_EQ(TexteTvaER(QStringLiteral("Z"), 0), QStringLiteral("Z"));
    // Singular and plural are chosen for each kind separately, and a kind with a count of 0 is
    // left out along with its « et ».
    const std::pair<std::pair<int, int>, const char*> envois[] = {
        {{1, 0}, "1 vente"}, {{3, 0}, "3 ventes"}, {{0, 1}, "1 encaissement"}, {{2, 2}, "2 ventes et 2 encaissements"}};
    for (const auto& [n, texte] : envois) EXPECT_EQ(TexteNombreEnvois(n.first, n.second), QString::fromUtf8(texte));
    TkLigneApercuER l;
    // The same nature reads differently with or without an invoice number: a payment then names
    // its invoice or is described in general.
    const std::pair<std::pair<const char*, const char*>, const char*> natures[] = {
        {{"TNT1", ""}, "Opérations hors de France"},
        {{"FACTURE", "F-3"}, "Facture F-3, à l'étranger"},
        {{"PAIEMENT", "F-3"}, "Encaissement de la facture F-3"},
        {{"PAIEMENT", ""}, "Encaissements de prestations"}};
    for (const auto& [n, texte] : natures) {
        l.Nature = QString::fromLatin1(n.first);
        l.Numero = QString::fromLatin1(n.second);
        EXPECT_EQ(TexteNatureApercuER(l), QString::fromUtf8(texte));
    }
    TkEnvoiER e;
    e.Ventes = {TkVenteAEnvoyer{1, QStringLiteral("F-1"), false, {}, {}, true, false, QStringLiteral("100 101")},
                TkVenteAEnvoyer{2, QStringLiteral("F-2"), false, {}, {}, false, false, QString()}};
    TkPaiementAEnvoyer p;
    p.IdEncaissement = 7;
    p.Nom = QStringLiteral("le paiement de 120,00 € du 12/03/2026 de F-1");
    p.Parti = true;
    p.IdPlateforme = QStringLiteral("200");
    e.Paiements = {p};
    // F-2 is not marked as gone and is left out. A sale may bring back several identifiers, kept
    // as they are, and each element begins with a space and ends with a semicolon.
    EXPECT_EQ(TexteElementsPartis(e), QStringLiteral(" vente F-1=100 101; le paiement de 120,00 € du 12/03/2026 de F-1=200;"));
}

}  // namespace

