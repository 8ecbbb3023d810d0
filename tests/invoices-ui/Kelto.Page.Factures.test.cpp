// The invoices page on a real company base of the session: the register's
// rows and warnings, the choices and activation, and the layout of its three
// presentations, read from the page's objects and from grabbed pictures.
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

// GoogleTest prints the two sides of a failed comparison through this overload, which it finds by
// argument-dependent lookup. QString lives in the global namespace, so the function has to stand
// there too: inside the unnamed namespace below, the lookup would no longer reach it.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

// Written out by value, while the other expected colours come from the theme's constants. The
// register's « À envoyer » cells and the warning about a due date are compared with it exactly, so
// a new shade in the page has to be copied here.
const QColor Orange(0xF9, 0x73, 0x16);
// Second line of the notice about missing numbers. The tests compare the notice's lines as whole
// lists, so the wording has to match the page's to the letter.
const QString Renumerotation = QStringLiteral(
    "Un numéro ne se réemploie pas : gardez la trace de ce qui l'explique, votre comptable vous la demandera.");

// Some pixel of the region has that colour, give or take antialiasing.
bool Contient(const QImage& AImage, const QRect& ARegion, const QColor& ACouleur) {
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops: a region at y 122 that is 22 high is read from row 122 to row 143. An empty
    // region has its bottom above its top, so it is never entered and the answer is false.
    for (int y = ARegion.top(); y <= ARegion.bottom(); ++y)
        for (int x = ARegion.left(); x <= ARegion.right(); ++x)
            if (CouleursProches(AImage.pixelColor(x, y), ACouleur, 12)) return true;
    return false;
}

// The day is all a test chooses; the year is the one Serie() asks for. Invoices validated one
// after the other take days that never go back, which the series requires of them.
TkDate Juin(int AJour) { return TkDate::Encoder(2026, 6, AJour); }

// The helpers below write to the base through the register's own functions, then the page is
// opened on the result. A page already open does not follow by itself what a test writes
// afterwards: the test calls MontrerRegistre, OuvrirFacture or Activer to have it read again.
class PageFactures : public TkEssaiPageFactures {
protected:
    void TearDown() override {
        TkEssaiPageFactures::TearDown();
        // MontrerPage is a global callback that outlives the test. One test sets it to a lambda
        // holding a local variable by reference, so leaving it in place would let a later click
        // write into a variable that is gone.
        MontrerPage = nullptr;
    }

    // Asking for the series also makes it exist: the page has no next number for 2026 until this
    // has been called once, as the test on the next number shows.
    qint64 Serie() { return SerieDeLAnnee(Base(), 2026); }

    // 100 € excluding VAT at 20 %.
    TkFactureSaisie Brouillon(TkDate ADate, qint64 AIdClient = 0, const QString& ATypeCode = QStringLiteral("380")) {
        // Two hours at 50 € make the 100 €, and 120 € with VAT, the total that many expected texts
        // rest on. An AIdClient of 0 means the example client, not the absence of one: a test that
        // wants a draft without a client has to set IdClient to 0 on the result.
        TkFactureSaisie f = BrouillonDe(AIdClient ? AIdClient : IdClient, Serie(), ADate, QStringLiteral("Travaux de juin"),
                                        {LigneService(QStringLiteral("Pose d'étagères"), 2, 50, QStringLiteral("h"))});
        f.TypeCode = ATypeCode;
        return f;
    }
    // Saves a draft and returns its id. No number is given at this stage, which is why the
    // register shows « Brouillon » in the number column.
    qint64 Enregistre(TkDate ADate) {
        TkFactureSaisie f = Brouillon(ADate);
        return EnregistrerFacture(Base(), f);
    }
    // Validated under the typed number, or the series' next one.
    qint64 Valide(TkDate ADate, const QString& ANumero = QString(), qint64 AIdClient = 0) {
        // The draft is validated straight away, without being saved first; the id is read from the
        // structure afterwards, since ValiderFacture fills it in. A typed number may skip some of
        // the series, which is how the tests make gaps.
        TkFactureSaisie f = Brouillon(ADate, AIdClient);
        f.Numero = ANumero;
        ValiderFacture(Base(), f);
        return f.Id;
    }
    // Two ids are in play: the one returned is that of the issued file, which statuses and
    // sendings are noted against, and the invoice's own id, which the page opens, comes out
    // through AIdFacture. The platform set at the time of the call decides whether the file waits
    // to be sent or to be filed by hand.
    qint64 Emis(TkDate ADate, qint64* AIdFacture = nullptr) {
        TkFactureSaisie f = Brouillon(ADate);
        const qint64 flux = Emettre(Base(), f, QStringLiteral("CII"));
        if (AIdFacture) *AIdFacture = f.Id;
        return flux;
    }
    // Changes the company's setting, not the files already issued, which keep the route they were
    // issued for. An open page shows the change once it is activated again.
    void RegerPlateforme(const QString& ACode) { ReglerPlateforme(Base(), ACode); }

    // The page as the main window shows it.
    TkPageFactures& Ouvrir(const QSize& ATaille = QSize(1200, 800)) {
        // Page designates another page after each call. Tests that call this in a loop therefore
        // fetch their widgets again after it, and keep no pointer obtained from W for the page
        // before.
        Page = OuvrirPageFactures(ATaille);
        return *Page;
    }
    // Looks a widget up by its object name. The default type is enough for visibility, position
    // and size; the real type has to be given to reach what a button, field or choice adds to
    // QWidget.
    template <class T = QWidget>
    T* W(const char* ANom) { return Enfant<T>(*Page, ANom); }
    TkAvis* Alerte() { return W<TkAvis>("FAlerte"); }
    // Typing into a field as the user does, over what it held.
    void Taper(TkChamp* AChamp, const QString& ATexte) { ::Taper(AChamp, ATexte); }
    void Taper(const char* ANom, const QString& ATexte) { Taper(W<TkChamp>(ANom), ATexte); }
    // The leading :: is needed: the member hides the shared helper of the same name, and without
    // it the call would come back to this very method without end.
    void Choisir(TkChoix* AChoix, int AIndex) { ::Choisir(AChoix, AIndex); }
    // Names the toolbar buttons not hidden, in the order of the list here rather than by position
    // on the screen, so the expected lists have to follow the same order. FRetour is not looked
    // at.
    QStringList Visibles() {
        QStringList r;
        // isHidden() reads the state set on the button itself, whereas isVisible() would also be
        // false for a shown button whose parent is not on the screen.
        for (const char* nom : {"FEnregistrer", "FSupprimer", "FControler", "FControlerPdp", "FEmettre", "FValider", "FEnvoyer",
                                "FEncaisser", "FNoterEncaissement", "FReleverSaisie", "FExporter", "FReemettre"})
            if (!W(nom)->isHidden()) r << QLatin1String(nom);
        return r;
    }
    // A validated invoice of the client with one line of that price at 20 %.
    qint64 ValideDe(const QString& ATypeCode, double APrix, qint64 AIdClient = 0, const QList<TkReference>& ARefs = {}) {
        // The date is always 1 June, so several calls in a row respect the order of the series.
        // With the line at 20 %, prices of 100, 50 and 30 give totals of 120, 60 and 36 €, the
        // figures the deposit test works with.
        TkFactureSaisie f = Brouillon(Juin(1), AIdClient, ATypeCode);
        f.Lignes[0].Quantite = 1;
        f.Lignes[0].PrixNet = APrix;
        f.References = ARefs;
        ValiderFacture(Base(), f);
        return f.Id;
    }
    // Number and date are read back from the base because the series gave the number at
    // validation. The id ties the citation to the stored invoice; a citation of something not in
    // the register carries 0 there instead.
    TkReference Ref(qint64 AId) {
        const TkFactureSaisie f = LireFacture(Base(), AId);
        return {f.Numero, f.DateFacture, f.Id};
    }
    TkListe* Registre() { return W<TkListe>("FRegistre"); }
    // Pending events run first, so that a layout or a change of text asked for just before is in
    // the picture. Tests read the picture with the page's own coordinates, which supposes one
    // pixel for each unit of the layout.
    QImage Image() {
        QCoreApplication::processEvents();
        return Page->grab().toImage();
    }
};

// ---------------------------------------------------------------- register

TEST_F(PageFactures, LesRangeesDuRegistreDisentLEtatDeChaqueFichier) {
    // One invoice is built for each state the register can be asked to show here, then the whole
    // table is compared row by row. The private person matters because such a sale has no
    // electronic file and goes by e-reporting.
    TkClient p = ParticulierExemple();
    const qint64 particulier = EnregistrerClient(Base(), p);

    // Validated in date order, as a series requires; the first sale's
    // period is declared.
    const qint64 declaree = Valide(TkDate::Encoder(2026, 5, 15), QString(), particulier);
    // The declaration comes before the sale of 30 May is validated, so that sale stays undeclared:
    // one row reads « Déclarée » and the other « E-reporting à venir ». Validating both first
    // could have covered them together.
    ASSERT_EQ(DeclarerALaMain(Base(), PeriodeDeDate(QString(), TkDate::Encoder(2026, 5, 15))), 1);
    const qint64 vente = Valide(TkDate::Encoder(2026, 5, 30), QString(), particulier);
    qint64 partielle = 0, payee = 0, refusee = 0, rejetee = 0, nonEnvoyee = 0, remise = 0, deposee = 0, aDeposer = 0;
    // The platform is changed between the issues on purpose. Files issued under SUPERPDP and never
    // sent read « À envoyer », those issued under MANUEL read « À déposer », although the page is
    // opened later with a single setting for both kinds.
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    const qint64 fluxPartiel = Emis(Juin(1), &partielle);
    const qint64 fluxPaye = Emis(Juin(2), &payee);
    const qint64 fluxRefuse = Emis(Juin(3), &refusee);
    const qint64 fluxRejete = Emis(Juin(4), &rejetee);
    Emis(Juin(5), &nonEnvoyee);
    const qint64 fluxRemis = Emis(Juin(6), &remise);
    RegerPlateforme(QStringLiteral("MANUEL"));
    const qint64 fluxDepose = Emis(Juin(7), &deposee);
    Emis(Juin(8), &aDeposer);
    // Validated without any file. Its row still says « À envoyer », because the page opens with
    // SUPERPDP set and an invoice to a company has a file to send.
    const qint64 jamaisEmise = Valide(Juin(9));
    // Two drafts of the same day settle the order of equal dates: the one saved last is expected
    // first.
    const qint64 brouillon1 = Enregistre(Juin(10));
    const qint64 brouillon2 = Enregistre(Juin(10));

    // Status 212 is a payment and carries its amount. Against a total of 120 €, 50 € give «
    // Encaissée en partie » and 120 € give « Encaissée ».
    NoterStatut(Base(), fluxPartiel, 212, QString(), TkMontant::DeEntier(50), true);
    NoterStatut(Base(), fluxPaye, 212, QString(), TkMontant::DeEntier(120), true);
    NoterStatut(Base(), fluxRefuse, 210, QStringLiteral("Prix"), TkMontant(), false);
    NoterStatut(Base(), fluxRejete, 213, QStringLiteral("Format"), TkMontant(), false);
    // The identifier given by the platform is enough for « Remise »: no status is noted for this
    // file.
    NoterEnvoi(Base(), fluxRemis, QStringLiteral("pdp-42"));
    NoterStatut(Base(), fluxDepose, 200, QString(), TkMontant(), false);
    // The page reads the settings the company has at that moment.
    RegerPlateforme(QStringLiteral("SUPERPDP"));

    // The numbers are read from the base rather than written in the table, since the series chose
    // them at validation.
    auto numero = [this](qint64 AId) { return LireFacture(Base(), AId).Numero; };
    const QString ttc = FormaterMontant(TkMontant::DeEntier(120));
    const QString fe = QStringLiteral("Facture électronique");
    // The rows stand in the order the register shows them, the latest date first, so the row index
    // below is also the index here. An invalid colour, QColor(), means that the status takes the
    // list's ordinary ink.
    const struct {
        qint64 Id;
        QString Numero, Date, Client, Etat, Voie, Statut;
        QColor Couleur;
    } attendu[] = {
        {brouillon2, QStringLiteral("Brouillon"), QStringLiteral("10/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Brouillon"), QStringLiteral("—"), QString(), QColor()},
        {brouillon1, QStringLiteral("Brouillon"), QStringLiteral("10/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Brouillon"), QStringLiteral("—"), QString(), QColor()},
        {jamaisEmise, numero(jamaisEmise), QStringLiteral("09/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("À envoyer"), Orange},
        {aDeposer, numero(aDeposer), QStringLiteral("08/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("À déposer"), CouleurAccent},
        {deposee, numero(deposee), QStringLiteral("07/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("Déposée"), QColor()},
        {remise, numero(remise), QStringLiteral("06/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("Remise"), QColor()},
        {nonEnvoyee, numero(nonEnvoyee), QStringLiteral("05/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("À envoyer"), Orange},
        {rejetee, numero(rejetee), QStringLiteral("04/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("Rejetée"), CouleurErreur},
        {refusee, numero(refusee), QStringLiteral("03/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("Refusée"), CouleurErreur},
        {payee, numero(payee), QStringLiteral("02/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("Encaissée"), CouleurSucces},
        {partielle, numero(partielle), QStringLiteral("01/06/2026"), QStringLiteral("Menuiserie Ouest"), QStringLiteral("Validée"), fe, QStringLiteral("Encaissée en partie"), CouleurSucces},
        {vente, numero(vente), QStringLiteral("30/05/2026"), QStringLiteral("Jeanne Martin"), QStringLiteral("Validée"), QStringLiteral("E-reporting, particulier"), QStringLiteral("E-reporting à venir"), QColor()},
        {declaree, numero(declaree), QStringLiteral("15/05/2026"), QStringLiteral("Jeanne Martin"), QStringLiteral("Validée"), QStringLiteral("E-reporting, particulier"), QStringLiteral("Déclarée"), QColor()},
    };

    Ouvrir();
    // An assertion and not an expectation: the loop below indexes the table by row, and a longer
    // register would read past its end.
    ASSERT_EQ(Registre()->Nombre(), static_cast<int>(std::size(attendu)));
    for (int i = 0; i < Registre()->Nombre(); ++i) {
        const auto& a = attendu[i];
        // A failure is labelled with the status, or with « Brouillon » for the drafts, which have
        // none.
        SCOPED_TRACE((a.Statut.isEmpty() ? a.Numero : a.Statut).toStdString());
        const TkRangee r = Registre()->Rangee(i);
        EXPECT_EQ(r.Id, a.Id);
        EXPECT_EQ(r.Cellules, QStringList({a.Numero, QStringLiteral("Facture"), a.Date, a.Client, ttc, a.Etat, a.Voie, a.Statut}));
        ASSERT_EQ(r.Couleurs.size(), 8);
        // Colour belongs to the status column alone: the seven cells before it must leave theirs
        // unset.
        for (int c = 0; c < 7; ++c) EXPECT_FALSE(r.Couleurs[c].isValid());
        EXPECT_EQ(r.Couleurs[7], a.Couleur);
        EXPECT_EQ(r.Discrete, a.Etat == QLatin1String("Brouillon"));
    }

    // The status cell carries its colour on the screen too.
    const QImage image = Image();
    // The status cell is found from the list's own measures: its left edge is the list's plus the
    // first seven column widths, its top is the header plus as many row heights as there are rows
    // above. This holds while the list is not scrolled.
    const QRect liste = Registre()->geometry();
    const QList<int> largeurs = Registre()->LargeursColonnes();
    ASSERT_EQ(largeurs.size(), 8);
    // A column folded away has a width of 0, and the rectangle read below would then be empty.
    ASSERT_GT(largeurs[7], 0);
    int x = liste.left();
    for (int c = 0; c < 7; ++c) x += largeurs[c];
    // Rows 2, 7 and 9 are « À envoyer », « Rejetée » and « Encaissée », so orange, red and green
    // are each seen once. The tolerance of 60 is there because thin antialiased letters seldom
    // reach their full colour.
    for (int rang : {2, 7, 9}) {
        const int y = liste.top() + Registre()->HauteurEntete() + rang * Registre()->HauteurRangee();
        const QColor encre = Encre(image, QRect(x, y, largeurs[7], Registre()->HauteurRangee()), !ThemeClair());
        EXPECT_TRUE(CouleursProches(encre, attendu[rang].Couleur, 60)) << rang << " " << encre.name().toStdString();
    }
}

// The client column holds clients only. Narrowed (the page of a window below
// 1 024 px), the register says a credit note's or a deposit's kind ahead of
// its client, never in place of a client a draft does not have; a client the
// reading left in doubt (none chosen yet) shows the name read, marked and
// explained, at any width.
TEST_F(PageFactures, LaColonneDuClientNeMontreQueDesClients) {
    const QString lu = QStringLiteral("Atelier Lefebvre");
    // Large is the text expected at 1200 pixels and Etroit at 720. Empty strings in both say that
    // a draft with no client and no doubt shows nothing, whatever its type.
    const struct {
        const char* Nom;
        const char* Type;
        bool Client;  // the example client; else none
        bool EnDoute;  // the name read kept in doubt
        QString Large, Etroit;
    } cas[] = {
        {"avoir sans client", "381", false, false, QString(), QString()},
        {"acompte sans client", "386", false, false, QString(), QString()},
        {"facture, client en doute", "380", false, true, lu + QStringLiteral(" ?"), lu + QStringLiteral(" ?")},
        {"avoir, client en doute", "381", false, true, lu + QStringLiteral(" ?"), QStringLiteral("Avoir · ") + lu + QStringLiteral(" ?")},
        {"avoir du client", "381", true, false, QStringLiteral("Menuiserie Ouest"), QStringLiteral("Avoir · Menuiserie Ouest")},
    };
    QList<qint64> ids;
    for (const auto& c : cas) {
        TkFactureSaisie f = Brouillon(Juin(10), 0, QString::fromLatin1(c.Type));
        // Brouillon takes 0 for the example client, so the client can only be removed after the
        // draft is built.
        if (!c.Client) f.IdClient = 0;
        // The name read goes into the draft's doubts and no client is linked to it, hence the « ?
        // » behind the name and the attention colour.
        if (c.EnDoute) GarderClientLu(f.Doutes, lu, QStringLiteral("59000"));
        ids << EnregistrerFacture(Base(), f);
    }
    for (const int largeur : {1200, 720}) {
        SCOPED_TRACE(largeur);
        Ouvrir(QSize(largeur, 800));
        // Column 1 holds the type of document. It has a width at 1200 and none at 720, and that
        // loss is what moves « Avoir · » into the client's cell; the check makes sure that both
        // layouts are really met.
        ASSERT_EQ(Registre()->LargeursColonnes().value(1) > 0, largeur > 1024);
        for (size_t k = 0; k < std::size(cas); ++k) {
            const auto& c = cas[k];
            SCOPED_TRACE(c.Nom);
            // The row is looked up by its id, because the five drafts share one date and their
            // place is not what is being tested. If the id is missing the loop stops at the count,
            // which the assertion after it refuses.
            int i = 0;
            while (i < Registre()->Nombre() && Registre()->Rangee(i).Id != ids[k]) ++i;
            ASSERT_LT(i, Registre()->Nombre());
            const TkRangee r = Registre()->Rangee(i);
            // TexteMontre gives the text as shown at the current width, which can differ from the
            // cell's stored content once the kind is put ahead of the client.
            EXPECT_EQ(Registre()->TexteMontre(i, 3).toStdString(), (largeur > 1024 ? c.Large : c.Etroit).toStdString());
            EXPECT_EQ(r.Couleurs.value(3), c.EnDoute ? QColor(CouleurAttention) : QColor());
            EXPECT_EQ(r.Indices.value(3).contains(QStringLiteral("« ") + lu + QStringLiteral(" »")), c.EnDoute) << r.Indices.value(3).toStdString();
        }
    }
}

// The pointer resting on a client in doubt shows its tip, as the display
// delivers a real hover: the name read and why it is in doubt; also while
// another window is the active one, as the page's buttons show theirs.
TEST_F(PageFactures, LeClientEnDouteMontreSonIndiceAuSurvol) {
    TkFactureSaisie f = Brouillon(Juin(10), 0, QStringLiteral("380"));
    f.IdClient = 0;
    GarderClientLu(f.Doutes, QStringLiteral("Atelier Lefebvre"), QStringLiteral("59000"));
    const qint64 id = EnregistrerFacture(Base(), f);
    Ouvrir();
    int rang = 0;
    while (rang < Registre()->Nombre() && Registre()->Rangee(rang).Id != id) ++rang;
    ASSERT_LT(rang, Registre()->Nombre());
    const QList<int> largeurs = Registre()->LargeursColonnes();
    // Centre of the client cell in the list's own coordinates: an inset of 12, the three columns
    // before it and half of its own width across, then the header, the rows above and half a row
    // down.
    const QPoint cellule(12 + largeurs[0] + largeurs[1] + largeurs[2] + largeurs[3] / 2,
                         Registre()->HauteurEntete() + rang * Registre()->HauteurRangee() + Registre()->HauteurRangee() / 2);
    // Another window is brought to the front and waited for, so that the page is surely not the
    // active one when the pointer arrives. Without the wait the hover could be tested on a page
    // that is still active.
    QWidget autre;
    autre.show();
    autre.activateWindow();
    ASSERT_TRUE(TraiterJusquA([&] { return QApplication::activeWindow() == &autre; }, 5000));
    // The tip is global to the application: one left from an earlier hover would satisfy the wait
    // below without this list showing anything.
    QToolTip::hideText();
    // The pointer first lands four pixels to the left, so that the second call is a true movement
    // within the cell and not a position already held.
    QTest::mouseMove(Registre(), cellule - QPoint(4, 0));
    QTest::mouseMove(Registre(), cellule);
    // Qt shows a tip after a delay, so its arrival is waited for rather than read at once.
    ASSERT_TRUE(TraiterJusquA([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("« Atelier Lefebvre »"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("à confirmer"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

// Each case starts from a new company, writes what should cause warnings, opens the page and
// compares the notice as a whole. The cases also settle what happens with two causes at once: the
// missing numbers give the title, and the failed copy adds its sentence below without its closing
// advice.
TEST_F(PageFactures, LesAvertissementsDuRegistre) {
    // The failure is stored as a date and time followed by the reason. The page turns « 2026-06-14
    // 18:05 » into « 14/06/2026 18:05 » and puts the reason after the colon, as the next string
    // expects.
    const QString stocke = QStringLiteral("2026-06-14 18:05 Le dossier /copies est en lecture seule.");
    const QString echec = QStringLiteral("La copie de sûreté du 14/06/2026 18:05 a échoué : Le dossier /copies est en lecture seule.");
    const struct {
        const char* Nom;
        QList<int> Valides;  // numbers of the year's series, in order
        bool Echec;
        QString Titre;
        QStringList Lignes;
    } cas[] = {
        {"base vide", {}, false, QString(), {}},
        {"1, 2 et 5", {1, 2, 5}, false, QStringLiteral("Des numéros manquent dans la numérotation"),
         {QStringLiteral("Série F2026- : il manque F2026-0003, F2026-0004."), Renumerotation}},
        {"3 seul", {3}, false, QStringLiteral("Des numéros manquent dans la numérotation"),
         {QStringLiteral("Série F2026- : il manque F2026-0001, F2026-0002."), Renumerotation}},
        {"20 manquants", {21}, false, QStringLiteral("Des numéros manquent dans la numérotation"),
         {QStringLiteral("Série F2026- : il manque F2026-0001, F2026-0002, F2026-0003, F2026-0004, F2026-0005, F2026-0006, "
                         "F2026-0007, F2026-0008, F2026-0009, F2026-0010, F2026-0011, F2026-0012, ….") ,
          Renumerotation}},
        {"copie échouée", {}, true, QStringLiteral("La copie de sûreté a échoué"),
         {echec, QStringLiteral("Vos factures sont au registre. Choisissez un dossier accessible dans la page Entreprise.")}},
        {"trou et copie échouée", {2}, true, QStringLiteral("Des numéros manquent dans la numérotation"),
         {QStringLiteral("Série F2026- : il manque F2026-0001."), Renumerotation, echec}},
    };
    // Gaps are counted from 1 up to the highest number: 3 alone misses 0001 and 0002, while 1, 2
    // and 5 miss 0003 and 0004. With 21 alone, twenty are missing, and the line names the first
    // twelve, then ends with « … ».
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The company is closed and another created, so that numbers validated for one case cannot
        // fill or widen the gaps of the next.
        FermerEntreprise();
        CompleterEntrepriseExemple(CreerEntreprise());
        TkClient client = ClientExemple();
        // The client belongs to the new base, so IdClient has to be taken again: Valide uses it
        // for each invoice of the case.
        IdClient = EnregistrerClient(Base(), client);
        // Written in each case, empty when no failure is wanted, so that the reason left by the
        // case before does not stay.
        EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), c.Echec ? stocke : QString());
        // The number is typed and padded to four digits, 5 giving F2026-0005. Sharing one date
        // lets any list of rising numbers be validated.
        for (int n : c.Valides) Valide(Juin(1), Format(QStringLiteral("F2026-%.4d"), {n}));
        Ouvrir();
        EXPECT_EQ(Alerte()->isVisible(), !c.Lignes.isEmpty());
        if (!c.Lignes.isEmpty()) {
            EXPECT_EQ(Alerte()->Titre(), c.Titre);
            EXPECT_EQ(Alerte()->Lignes(), c.Lignes);
            EXPECT_EQ(Alerte()->Genre(), TkGenreAvis::avAttention);
            // Between the toolbar and the list.
            EXPECT_GT(Alerte()->y(), W("FNouvelle")->geometry().bottom());
            EXPECT_GT(Registre()->y(), Alerte()->geometry().bottom());
        } else {
            EXPECT_EQ(Registre()->Nombre(), 0);
            EXPECT_EQ(Registre()->TexteVide(), QStringLiteral("Aucune facture pour l'instant : « Nouvelle facture » pour commencer."));
        }
    }
    // Emptied at the end so that the tests that follow do not open on a warning about a copy they
    // never made.
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), QString());
}

TEST_F(PageFactures, LeProchainNumeroNeSeMontreQuAvecLaSerieDeLAnnee) {
    // A series for another year exists, yet no next number is shown: the page neither borrows that
    // series nor creates the one that is missing just to display it.
    SerieDeLAnnee(Base(), 2025);
    Ouvrir();
    EXPECT_EQ(Page->Prochain(), QString());
    Serie();
    // Showing the register again is what reads the next number again; neither the new series nor
    // the validation below reaches the open page by itself.
    Page->MontrerRegistre();
    EXPECT_EQ(Page->Prochain(), QStringLiteral("F2026-0001"));
    Valide(Juin(1));
    Page->MontrerRegistre();
    EXPECT_EQ(Page->Prochain(), QStringLiteral("F2026-0002"));
}

TEST_F(PageFactures, UnDeclencheurDeGelDisparuSeMontreEnTeteDeLAvertissement) {
    // The path is taken while the base is open, since the file is altered once the company is
    // closed.
    const QString chemin = Base().Chemin();
    const QString ecart = QStringLiteral("Le déclencheur FACTURES_FIGE_U, qui fige le registre, manque.");
    // The second pass adds a gap, F2026-0002 without 0001, to the missing trigger. It fixes the
    // order: the trigger's line comes first, the two lines about numbers follow, and the title
    // becomes that of the gap.
    for (bool trou : {false, true}) {
        SCOPED_TRACE(trou ? "avec un trou" : "seul");
        if (trou) Valide(Juin(1), QStringLiteral("F2026-0002"));
        FermerEntreprise();
        // Dropped in the closed file, so that reopening the company is what finds it missing. IF
        // EXISTS lets the statement pass in the second round too, whatever the state of the
        // trigger by then.
        AltererBrut(chemin, QStringLiteral("DROP TRIGGER IF EXISTS FACTURES_FIGE_U"));
        OuvrirEntreprise();
        ASSERT_TRUE(BaseOuverte());
        Ouvrir();
        ASSERT_TRUE(Alerte()->isVisible());
        ASSERT_FALSE(Alerte()->Lignes().isEmpty());
        EXPECT_EQ(Alerte()->Lignes().first(), ecart);
        if (trou) {
            EXPECT_EQ(Alerte()->Titre(), QStringLiteral("Des numéros manquent dans la numérotation"));
            EXPECT_EQ(Alerte()->Lignes().mid(1),
                      QStringList({QStringLiteral("Série F2026- : il manque F2026-0001."), Renumerotation}));
        } else {
            EXPECT_EQ(Alerte()->Lignes(), QStringList{ecart});
        }
    }
}

// A validated invoice changed behind the program's back shows in the warning
// once the background check of the base ends.
TEST_F(PageFactures, LaVerificationEnFondSeMontreDansLAvertissement) {
    const qint64 id = Valide(Juin(1));
    const QString chemin = Base().Chemin();
    FermerEntreprise();
    // The total changes and nothing else, with the company closed. The invoice still reads as a
    // normal row, and it is the check run after opening that has to notice the difference.
    Falsifier(chemin, QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = TOTAL_TTC + 100 WHERE ID = %1").arg(id));
    OuvrirEntreprise();
    ASSERT_TRUE(BaseOuverte());
    Ouvrir();
    // The check runs in the background, so events are processed until it reports its end, for two
    // minutes at the most.
    ASSERT_TRUE(TraiterJusquA([] { return EtatVerification() == TkEtatVerification::evFaite; }, 120000));
    const QStringList ecarts = EcartsDeVerification();
    // Without this, an empty list would make the loop at the end compare nothing and the test
    // succeed for no reason.
    ASSERT_FALSE(ecarts.isEmpty());
    // The end of the check and the page's answer to it are two moments, hence a second wait. Its
    // result is left aside because the assertion after it gives the verdict.
    TraiterJusquA([&] { return Alerte()->isVisible(); });
    ASSERT_TRUE(Alerte()->isVisible());
    for (const QString& e : ecarts) EXPECT_TRUE(Alerte()->Lignes().contains(e)) << e.toStdString();
}

// A base put back from an older copy is named, and validation goes on once
// the user says to continue with it.
TEST_F(PageFactures, UneBasePlusAncienneSeMontreEtSAccepte) {
    Valide(Juin(1));
    const QString chemin = Base().Chemin();
    const QString copie = chemin + QStringLiteral(".ancienne");
    // The copy is made with the company closed, when it holds one invoice. The base then goes on
    // to a second one before the copy takes its place, so the file that comes back is older than
    // the last state the program saw.
    FermerEntreprise();
    ASSERT_TRUE(QFile::copy(chemin, copie));
    OuvrirEntreprise();
    Valide(Juin(2));
    FermerEntreprise();
    // QFile::rename does not replace an existing file, so the current base has to be removed
    // first.
    ASSERT_TRUE(QFile::remove(chemin));
    ASSERT_TRUE(QFile::rename(copie, chemin));
    OuvrirEntreprise();
    ASSERT_TRUE(BaseOuverte());
    ASSERT_FALSE(BaseOuverte()->BaseAncienne().isEmpty());
    Ouvrir();
    ASSERT_TRUE(Alerte()->isVisible());
    EXPECT_TRUE(Alerte()->Lignes().contains(BaseOuverte()->BaseAncienne()));
    TkBouton* accepter = W<TkBouton>("FAccepterBase");
    ASSERT_TRUE(accepter->isVisible());
    // Until the older base is accepted, a validation is refused by an exception. The same call
    // after the click has to go through: there an exception would fail the test.
    EXPECT_THROW(Valide(Juin(3)), Exception);
    QTest::mouseClick(accepter, Qt::LeftButton);
    EXPECT_FALSE(accepter->isVisible());
    EXPECT_TRUE(BaseOuverte()->BaseAncienne().isEmpty());
    Valide(Juin(3));
}

TEST_F(PageFactures, UneListeQuiEchoueSeMontreUneFoisEnAvisRouge) {
    Enregistre(Juin(1));
    // Renaming the table makes the reading of the list fail while the base itself stays open,
    // which is not the same case as a base that cannot be opened.
    AltererBrut(Base().Chemin(), QStringLiteral("ALTER TABLE FACTURES RENAME TO FACTURES_AILLEURS"));
    Ouvrir();
    auto* avis = W<TkAvis>("FAvisRegistre");
    ASSERT_TRUE(avis->isVisible());
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avErreur);
    EXPECT_EQ(avis->Titre(), QStringLiteral("Ce qui n'a pas pu se faire"));
    // One line, equal to the page's message: the failure is told once even if more than one
    // reading stumbles on the missing table.
    ASSERT_EQ(avis->Lignes().size(), 1);
    EXPECT_EQ(avis->Lignes().first(), Page->Message());
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_GT(Registre()->y(), avis->geometry().bottom());
    EXPECT_EQ(Registre()->Nombre(), 0);
    EXPECT_TRUE(Contient(Image(), avis->geometry(), CouleurErreur));
}

// ---------------------------------------------------------------- choices and activation

TEST_F(PageFactures, LeTauxDeTvaStockeTrouveSonEntree) {
    Ouvrir();
    TkChoix choix;
    // The same choice is filled again for each case, so the count falling from 6 back to 5 shows
    // that the list is rebuilt and not added to. A rate outside the five usual ones, such as 8.5,
    // gets an entry of its own; 20.00001 finds that of 20; a negative rate selects nothing.
    const struct {
        double Taux;
        int Nombre;
        QString Code;
        QString Texte;
    } cas[] = {{8.5, 6, QStringLiteral("8.5"), QStringLiteral("8,5 %")},
               {5.5, 5, QStringLiteral("5.5"), QStringLiteral("5,5 %")},
               {20.00001, 5, QStringLiteral("20"), QStringLiteral("20 %")},
               {0, 5, QStringLiteral("0"), QStringLiteral("0 %")},
               {-3, 5, QString(), QString()}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Taux);
        Page->RemplirTauxTva(&choix, c.Taux);
        EXPECT_EQ(choix.Nombre(), c.Nombre);
        EXPECT_EQ(choix.Code(), c.Code);
        EXPECT_EQ(choix.Texte(), c.Texte);
    }
    // The code keeps a decimal point whatever the display, where the same kind of rate reads « 5,5
    // % » with a comma.
    EXPECT_EQ(CodeDuTaux(2.1), QStringLiteral("2.1"));
}

TEST_F(PageFactures, LeChangementDeLangueGardeLesChoix) {
    Ouvrir();
    // The line is held by reference across the change of language: its choices are refilled in
    // place, and the code chosen in them has to be found again.
    TkLigneSaisie& ligne = Page->AjouterLigne();
    ligne.Nature->SetCode(QStringLiteral("BIEN"));
    W<TkChoix>("FCategorie")->SetCode(QStringLiteral("EXPORT"));
    W<TkChoix>("FStatut")->SetCode(QStringLiteral("212"));
    // The counts are checked as well as the codes, because a list refilled without being emptied
    // would still find its code but hold its entries twice.
    EXPECT_EQ(W<TkChoix>("FStatut")->Nombre(), 4);
    Page->AppliquerLangue();
    EXPECT_EQ(W<TkChoix>("FCategorie")->Code(), QStringLiteral("EXPORT"));
    EXPECT_EQ(W<TkChoix>("FCategorie")->Nombre(), 6);
    EXPECT_EQ(W<TkChoix>("FStatut")->Code(), QStringLiteral("212"));
    EXPECT_EQ(ligne.Nature->Code(), QStringLiteral("BIEN"));
    EXPECT_EQ(ligne.Nature->Nombre(), 2);
}

TEST_F(PageFactures, LaFactureDeLaLigneDeCommandeSOuvreALaPremiereActivationSeulement) {
    const qint64 id = Enregistre(Juin(1));
    const struct {
        QString Valeur;
        bool Ouverte;
    } cas[] = {{QString::number(id), true}, {QStringLiteral("0"), false}, {QStringLiteral("-3"), false}, {QStringLiteral("x"), false}};
    // The argument has to be set before the page opens, since the first activation is what reads
    // it. Zero, a negative number and a word open nothing and leave the register shown.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Valeur.toStdString());
        PoserArguments({QStringLiteral("--facture=") + c.Valeur});
        Ouvrir();
        EXPECT_EQ(Page->Mode() == TkModeFactures::mfSaisie, c.Ouverte);
        if (c.Ouverte) {
            EXPECT_EQ(Page->Facture().Id, id);
        }
        // Back on the register, a second activation must not open the invoice again, otherwise the
        // user would be sent to it at each return to the page.
        Page->MontrerRegistre();
        Page->Activer();
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    }
}

TEST_F(PageFactures, AChangementsNeVautQueDansLEditeur) {
    const qint64 id = Enregistre(Juin(1));
    Ouvrir();
    // The mark alone is not enough: the register has no draft to lose, so AChangements stays false
    // there even with the mark set.
    Page->SetModifie(true);
    EXPECT_FALSE(Page->AChangements());
    Page->OuvrirFacture(id);
    Page->SetModifie(true);
    EXPECT_TRUE(Page->AChangements());
    EXPECT_EQ(Page->CarteAide(), QStringLiteral("client-facture"));

    // Another company opened meanwhile: its draft is dropped without a question.
    CompleterEntrepriseExemple(CreerEntreprise());
    // The draft on the screen belongs to the company that was open before. Activation notices the
    // change and returns to the register, which also clears the mark of unsaved changes.
    Page->Activer();
    EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    EXPECT_FALSE(Page->AChangements());
    EXPECT_EQ(Page->CarteAide(), QString());
    EXPECT_TRUE(Registre()->isVisible());
}

TEST_F(PageFactures, LeBoutonDEmissionDitSiLaFacturePartPourLaPlateforme) {
    const qint64 id = Enregistre(Juin(1));
    Ouvrir();
    Page->OuvrirFacture(id);
    EXPECT_EQ(W<TkBouton>("FEmettre")->Texte(), QStringLiteral("Émettre…"));
    // The setting changes while the editor is open, and the button's words follow at the next
    // activation without the invoice being opened again.
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    Page->Activer();
    EXPECT_EQ(W<TkBouton>("FEmettre")->Texte(), QStringLiteral("Émettre et envoyer…"));
}

TEST_F(PageFactures, DesReglagesIllisiblesLaissentLeDepotManuel) {
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    // The table disappears after SUPERPDP was set, so MANUEL below cannot come from what was
    // stored: it is the value the page falls back on when reading fails. The fetch button goes
    // with it, and the cause is left in the log.
    AltererBrut(Base().Chemin(), QStringLiteral("DROP TABLE PLATEFORME"));
    Ouvrir();
    EXPECT_EQ(Page->Reglages().Code, QStringLiteral("MANUEL"));
    EXPECT_FALSE(W("FReleverRegistre")->isVisible());
    // The day's log is named after the date of Instant, the same date the test uses to find it
    // again.
    const QString log = QString::fromUtf8(
        LireOctets(DossierJournal() + QLatin1Char('/') + Instant.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Réglages de la plateforme illisibles : "))) << log.toStdString();
}

// ---------------------------------------------------------------- presentations

TEST_F(PageFactures, SansBaseLaPageMeneALEntreprise) {
    const qint64 id = Enregistre(Juin(1));
    // An invoice is open in the editor before the company is closed, so the test also covers
    // leaving the editor when its base goes away.
    PoserArguments({QStringLiteral("--facture=") + QString::number(id)});
    Ouvrir();
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
    FermerEntreprise();
    Page->Activer();
    auto* avis = W<TkAvis>("FSansBase");
    EXPECT_TRUE(avis->isVisible());
    EXPECT_EQ(avis->Titre(), QStringLiteral("Décrivez d'abord votre entreprise"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avInfo);
    for (const char* nom : {"FRegistre", "FDefil", "FNouvelle", "FRetour", "FAlerte", "FEmettre"}) EXPECT_FALSE(W(nom)->isVisible()) << nom;
    auto* decrire = W<TkBouton>("FDecrire");
    ASSERT_TRUE(decrire->isVisible());
    EXPECT_EQ(avis->geometry().topLeft(), QPoint(24, 84));
    EXPECT_EQ(avis->width(), 760);
    // QRect::bottom() is the last row inside the notice, so 1 is added to reach its edge before
    // the gap of 14.
    EXPECT_EQ(decrire->y(), avis->geometry().bottom() + 1 + 14);
    int page = -1;
    // The lambda keeps a reference to the local variable, so the click has to happen within this
    // test; TearDown then removes the callback.
    MontrerPage = [&page](quint8 AIndex) { page = AIndex; };
    QTest::mouseClick(decrire, Qt::LeftButton);
    EXPECT_EQ(page, 2);
}

TEST_F(PageFactures, UneBaseRefuseeSeNommeSansBoutonDeDescription) {
    const QString chemin = Base().Chemin();
    FermerEntreprise();
    // The file exists but 4096 letters are no database, so the company is refused rather than
    // absent. The page then gives the reason as an error and hides the button for describing a
    // company, which would be the wrong way out.
    EcrireOctets(chemin, QByteArray(4096, 'x'));
    OuvrirEntreprise();
    ASSERT_FALSE(BaseOuverte());
    ASSERT_FALSE(RefusBase().isEmpty());
    Ouvrir();
    auto* avis = W<TkAvis>("FSansBase");
    EXPECT_TRUE(avis->isVisible());
    EXPECT_EQ(avis->Titre(), QStringLiteral("La base de l'entreprise ne s'ouvre pas"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avErreur);
    EXPECT_EQ(avis->Lignes(), QStringList{RefusBase()});
    EXPECT_FALSE(W("FDecrire")->isVisible());
}

// The list and the editor's scrolling area take the height that is left, but never less than 80.
// In the editor 84 + 34 + 30 = 148 pixels stand above the area: at 200 high 52 would be left,
// raised to 80; at 700 the area gets 552.
TEST_F(PageFactures, LaListeEtLeDefilementGardentQuatreVingtsPixels) {
    const qint64 id = Enregistre(Juin(1));
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), QStringLiteral("2026-06-14 18:05 Disque plein."));
    Ouvrir(QSize(900, 260));
    ASSERT_TRUE(Alerte()->isVisible());
    EXPECT_EQ(Registre()->height(), 80);
    // A margin of 24 on each side: 852 pixels of the 900 remain.
    EXPECT_EQ(Registre()->width(), 900 - 48);
    Page->OuvrirFacture(id);
    Page->resize(900, 200);
    QCoreApplication::processEvents();
    auto* defil = W<TkDefilement>("FDefil");
    EXPECT_TRUE(defil->isVisible());
    EXPECT_EQ(defil->height(), 80);
    EXPECT_EQ(defil->geometry().topLeft(), QPoint(24, 84 + 34 + 30));
    Page->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(defil->height(), 700 - 84 - 34 - 30);
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), QString());
}

TEST_F(PageFactures, LEnTeteDuRegistreMontreLeProchainNumeroEtLaReleve) {
    Serie();
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    Ouvrir();
    auto* relever = W<TkBouton>("FReleverRegistre");
    ASSERT_TRUE(relever->isVisible());
    EXPECT_EQ(relever->geometry().right() + 1, Page->width() - 24);
    // The header's text lives between the last button on the left and the fetch button, 16 pixels
    // after the one and 14 before the other.
    const int xa = W("FNouvelAcompte")->geometry().right() + 1 + 16, xb = relever->x() - 14;
    // Two lines of 17 pixels, from y 84: the next number above, the last fetch below. They are
    // read apart because the colour of a failure must touch the second and not the first.
    const QRect haut(xa, 84, xb - xa, 17), bas(xa, 84 + 17, xb - xa, 17);
    // A pixel near the corner of the area, before the text's first letters, serves as the
    // background that ink is compared with.
    const QColor fond = Image().pixelColor(xa + 2, 84 + 2);
    auto encre = [&](const QImage& AImage, const QRect& R) { return Encre(AImage, R, !ThemeClair()); };

    // With no fetch yet, the next number alone.
    QImage image = Image();
    EXPECT_FALSE(CouleursProches(encre(image, QRect(xa, 84, xb - xa, 34)), fond, 30));
    for (bool echouee : {false, true}) {
        SCOPED_TRACE(echouee);
        // Failure is told by a flag and not by the words, which stay the same in both rounds, so
        // the colour of the second line is the one difference the test sees.
        Page->SetDerniereReleve(QStringLiteral("Dernière relève à 10:30"), echouee);
        image = Image();
        EXPECT_TRUE(CouleursProches(encre(image, haut), CouleurTexte3, 60));
        const QColor ligne2 = encre(image, bas);
        EXPECT_EQ(CouleursProches(ligne2, CouleurErreur, 60), echouee) << ligne2.name().toStdString();
        EXPECT_FALSE(CouleursProches(ligne2, fond, 30));
    }

    // A plain message takes the header; an error goes to the notice.
    Page->Signaler(QStringLiteral("Facture supprimée."), false);
    EXPECT_FALSE(W("FAvisRegistre")->isVisible());
    Page->Signaler(QStringLiteral("La base est occupée."), true);
    EXPECT_TRUE(W("FAvisRegistre")->isVisible());
}

// The toolbar has five levels, from full words at 0 to glyphs at 4. The test measures the width
// each level needs, then resizes the page around those widths to see which level it picks.
TEST_F(PageFactures, LaBarreDeLEditeurSeCompacteParNiveaux) {
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    qint64 facture = 0;
    Emis(Juin(1), &facture);
    Ouvrir(QSize(2000, 700));
    Page->OuvrirFacture(facture);
    // Every button of the toolbar, as a validated invoice may show them.
    const char* const tous[] = {"FRetour",  "FEnregistrer", "FSupprimer",  "FEmettre", "FValider",   "FControler",
                                "FControlerPdp", "FExporter", "FReemettre", "FEnvoyer", "FEncaisser", "FReleverSaisie"};
    // Shown by force: no invoice has these twelve buttons together, and the folding is to be
    // measured on the widest toolbar.
    for (const char* nom : tous) W(nom)->show();

    QList<int> largeurs;
    for (int n = 0; n <= 4; ++n) {
        // At the last level, every secondary button as a glyph alone.
        Page->TextesBoutons(n, n == 4 ? static_cast<int>(std::size(tous)) : 0);
        // Each level has to be strictly narrower than the one before; otherwise the widths tried
        // below would not tell two levels apart.
        largeurs << Page->LargeurBoutons();
        if (n > 0) ASSERT_LT(largeurs[n], largeurs[n - 1]) << n;
    }
    // The level the toolbar shows, by the words of three of its buttons.
    auto niveauA = [&](int ALargeur) {
        // Resizing may hide or show buttons no more than the layout asks, so Disposer is called
        // explicitly once the events have run, and the words are read after it.
        Page->resize(ALargeur, 700);
        QCoreApplication::processEvents();
        Page->Disposer();
        const auto* retour = W<TkBouton>("FRetour");
        // The tests go from the most folded level to the least, and the order counts: at level 4
        // the back button has lost its words, at level 3 it has words without a glyph, and the
        // last two are told apart by longer words on other buttons.
        if (retour->Texte().isEmpty()) return 4;
        if (retour->SansGlyphe()) return 3;
        if (W<TkBouton>("FControlerPdp")->Texte() != QStringLiteral("Contrôler chez SUPER PDP")) return 2;
        return W<TkBouton>("FEnregistrer")->Texte() == QStringLiteral("Enregistrer le brouillon") ? 0 : 1;
    };
    // The 48 added are the two margins of 24. At exactly that width the level still fits; one
    // pixel less and the next one is taken. Level 3 is left out of the loop because beyond it the
    // buttons fold one at a time.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(niveauA(largeurs[n] + 48), n);
        EXPECT_EQ(niveauA(largeurs[n] + 47), n + 1);
    }
    // The last width at which the secondary buttons all keep words. One pixel below, the delete
    // button is the first to give up its own, and its words pass to the tip.
    EXPECT_EQ(niveauA(largeurs[3] + 48), 3);
    // A pixel short, one button gives its words, the others keep theirs and the primary one its short word.
    niveauA(largeurs[3] + 47);
    EXPECT_EQ(W<TkBouton>("FSupprimer")->Texte(), QString());
    EXPECT_EQ(W<TkBouton>("FSupprimer")->toolTip(), QStringLiteral("Supprimer le brouillon"));
    for (const char* nom : {"FRetour", "FEnregistrer", "FControler", "FControlerPdp", "FReleverSaisie"})
        EXPECT_FALSE(W<TkBouton>(nom)->Texte().isEmpty()) << nom;
    EXPECT_EQ(W<TkBouton>("FEmettre")->Texte(), QStringLiteral("Émettre…"));
    EXPECT_EQ(W<TkBouton>("FEmettre")->toolTip(), QStringLiteral("Émettre et envoyer…"));
    // Shortened, a button keeps words; its full words or its hint go to the tip.
    niveauA(largeurs[2] + 48);
    EXPECT_EQ(W<TkBouton>("FEnregistrer")->Texte(), QStringLiteral("Enregistrer"));
    EXPECT_EQ(W<TkBouton>("FEnregistrer")->toolTip(), QStringLiteral("Enregistrer le brouillon"));
    EXPECT_EQ(W<TkBouton>("FReleverSaisie")->Texte(), QStringLiteral("Relever"));
    EXPECT_EQ(W<TkBouton>("FExporter")->Texte(), QStringLiteral("Fichier…"));
    EXPECT_EQ(W<TkBouton>("FRetour")->Texte(), QStringLiteral("Registre"));
    // Past the last level the glyphs show alone, with their words as the tip.
    niveauA(largeurs[4]);
    EXPECT_EQ(W<TkBouton>("FRetour")->toolTip(), QStringLiteral("Registre"));
    EXPECT_EQ(W<TkBouton>("FReleverSaisie")->toolTip(), QStringLiteral("Relever les statuts"));
    // Beside the send button, the file button is a secondary one and folds too.
    EXPECT_FALSE(W<TkBouton>("FExporter")->Principal());
    EXPECT_EQ(W<TkBouton>("FExporter")->toolTip(), QStringLiteral("Enregistrer le fichier…"));
    for (const char* nom : {"FEmettre", "FValider", "FEnvoyer", "FEncaisser"}) EXPECT_FALSE(W<TkBouton>(nom)->Texte().isEmpty()) << nom;
    // The issue button stands rightmost, the back button leftmost.
    EXPECT_EQ(W("FEmettre")->geometry().right() + 1, Page->width() - 24);
    EXPECT_EQ(W("FRetour")->x(), 24);
}

TEST_F(PageFactures, LesCartesDeLEditeurSuiventLaFacture) {
    const qint64 saisie = Enregistre(Juin(1));
    // Besides the plain draft, the test needs a credit note, a deposit, a draft read from a
    // document and an issued invoice, because each changes the cards or the fields the editor
    // shows.
    TkFactureSaisie avoir = Brouillon(Juin(2), 0, QStringLiteral("381"));
    const qint64 idAvoir = EnregistrerFacture(Base(), avoir);
    TkFactureSaisie acompte = Brouillon(Juin(2), 0, QStringLiteral("386"));
    const qint64 idAcompte = EnregistrerFacture(Base(), acompte);
    TkFactureSaisie lue = Brouillon(Juin(3));
    lue.Origine = QStringLiteral("DOCUMENT");
    // The document said other totals than the lines give.
    lue.ATotauxLus = true;
    // The lines give 100 € and 120 € with VAT while the document is said to read 90 and 108. That
    // difference is what brings up FEcartAccepte for this draft and for no other in the table.
    lue.TotalHtLu = TkMontant::DeEntier(90);
    lue.TotalTtcLu = TkMontant::DeEntier(108);
    const qint64 idLue = EnregistrerFacture(Base(), lue);
    qint64 emise = 0;
    Emis(Juin(4), &emise);
    Ouvrir();
    // The titles are read again from the scrolling surface at each call, since opening another
    // invoice changes the cards.
    auto titres = [this] {
        QStringList r;
        for (const TkCarteForm& c : W<TkDefilement>("FDefil")->Surface()->Cartes()) r << c.Titre;
        return r;
    };
    const struct {
        qint64 Id;
        QStringList Cartes;
        bool Corrigee;
    } cas[] = {
        {saisie, {QStringLiteral("La facture"), QStringLiteral("Les lignes")}, false},
        // The first card names the document as what it is.
        {idAvoir, {QStringLiteral("L'avoir"), QStringLiteral("Les lignes")}, true},
        {idAcompte, {QStringLiteral("La facture d'acompte"), QStringLiteral("Les lignes")}, false},
        {idLue, {QStringLiteral("La facture"), QStringLiteral("Les lignes"), QStringLiteral("Le document d'origine")}, false},
        {emise, {QStringLiteral("La facture"), QStringLiteral("Les lignes"), QStringLiteral("Le fichier émis")}, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Id);
        Page->OuvrirFacture(c.Id);
        ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_EQ(titres(), c.Cartes);
        EXPECT_EQ(W("FCorrigee")->isVisible(), c.Corrigee);
        EXPECT_EQ(W("FEcartAccepte")->isVisible(), c.Id == idLue);
        // The totals block beside the add button: half the card at most.
        const QRect ajouter = W("FAjouterLigne")->geometry();
        const QRect totaux = Page->RectTotaux();
        // The totals start level with the add button and to its right, so the two share a band of
        // the card without overlapping.
        EXPECT_EQ(totaux.top(), ajouter.top());
        EXPECT_LE(totaux.width(), 340);
        EXPECT_GT(totaux.left(), ajouter.right());
        Page->MontrerRegistre();
    }

    // The editor's message line, under the toolbar: green, or red for an error.
    Page->OuvrirFacture(saisie);
    // Message line of the editor: 38 pixels below the top of the toolbar at 84, so from y 122, and
    // 22 high between the two margins.
    const QRect ligne(24, 84 + 38, Page->width() - 48, 22);
    for (bool erreur : {false, true}) {
        SCOPED_TRACE(erreur);
        Page->Signaler(QStringLiteral("Brouillon enregistré."), erreur);
        EXPECT_TRUE(Contient(Image(), ligne, erreur ? CouleurErreur : CouleurSucces));
        // Red is looked for in both rounds: the success round must show green and also no red at
        // all in the line.
        EXPECT_EQ(Contient(Image(), ligne, CouleurErreur), erreur);
    }
    // The count is taken after the invoice is open, so the click is judged against the lines this
    // invoice brought.
    const size_t avant = Page->Lignes().size();
    QTest::mouseClick(W("FAjouterLigne"), Qt::LeftButton);
    ASSERT_EQ(Page->Lignes().size(), avant + 1);
    EXPECT_GT(Page->Lignes().back()->Designation->y(), Page->Lignes().front()->Designation->y());
    EXPECT_TRUE(Page->Lignes().back()->Designation->isVisible());
    EXPECT_TRUE(Page->AChangements());
}

// ---------------------------------------------------------------- editor: opening and reading

TEST_F(PageFactures, UneNouvelleFactureSOuvreSelonSonTypeEtLaFranchise) {
    Serie();
    Ouvrir();
    // Type codes 380, 381 and 386 are an invoice, a credit note and a deposit invoice. Each button
    // opens the same editor, which differs by the type and the title and takes the year's series
    // in each case.
    const struct {
        const char* Bouton;
        const char* Type;
        const char* Titre;
    } cas[] = {{"FNouvelle", "380", "Brouillon de facture"},
               {"FNouvelAvoir", "381", "Brouillon d'avoir"},
               {"FNouvelAcompte", "386", "Brouillon de facture d'acompte"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Bouton);
        Page->MontrerRegistre();
        QTest::mouseClick(W(c.Bouton), Qt::LeftButton);
        ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_EQ(Page->Facture().TypeCode, QLatin1String(c.Type));
        EXPECT_EQ(W<TkValeur>("FEnTete")->Texte(), QString::fromUtf8(c.Titre));
        EXPECT_EQ(Page->Facture().IdSerie, Serie());
        EXPECT_FALSE(Page->AChangements());
        // A new document starts with one line, ready to fill: quantity 1, VAT at 20 % and an empty
        // price, not a zero. Putting these in does not count as a change by the user.
        ASSERT_EQ(Page->Lignes().size(), 1u);
        const TkLigneSaisie& l = *Page->Lignes().front();
        EXPECT_EQ(l.Quantite->Texte(), QStringLiteral("1"));
        EXPECT_EQ(l.Prix->Texte(), QString());
        EXPECT_EQ(l.Tva->Code(), QStringLiteral("20"));
        EXPECT_FALSE(l.Tva->LectureSeule());
    }

    // Under the VAT franchise the one line's rate reads 0 %, locked.
    TkEntreprise e = LireEntreprise(Base());
    e.RegimeTva = QStringLiteral("FRANCHISE");
    EnregistrerEntreprise(Base(), e);
    Page->MontrerRegistre();
    QTest::mouseClick(W("FNouvelle"), Qt::LeftButton);
    EXPECT_EQ(Page->Facture().CategorieVente, QStringLiteral("FRANCHISE"));
    EXPECT_EQ(W<TkChoix>("FCategorie")->Code(), QStringLiteral("FRANCHISE"));
    const TkLigneSaisie& l = *Page->Lignes().front();
    EXPECT_EQ(l.Tva->TexteForce(), QStringLiteral("0 %"));
    EXPECT_TRUE(l.Tva->LectureSeule());

    // An id that is not in the register leaves the register as it was.
    Page->MontrerRegistre();
    Page->OuvrirFacture(987654);
    EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_FALSE(Page->Message().isEmpty());
}

TEST_F(PageFactures, LesLignesStockeesSeMontrentCommeElles) {
    TkFactureSaisie f = Brouillon(Juin(1));
    // Two lines that look alike in storage but not on the screen. With nothing filled in but its
    // nature, the first is shown as a fresh line, quantity 1 at 20 %. The second has a
    // description, so its quantity and rate of 0 are taken as meant and shown.
    TkLigne vide;
    vide.Nature = QStringLiteral("SERVICE");
    TkLigne zero;
    zero.Designation = QStringLiteral("Déplacement offert");
    zero.TauxTva = 0;
    zero.Nature = QStringLiteral("BIEN");
    f.Lignes << vide << zero;
    const qint64 id = EnregistrerFacture(Base(), f);
    Ouvrir();
    Page->OuvrirFacture(id);
    ASSERT_EQ(Page->Lignes().size(), 3u);
    const struct {
        const char* Quantite;
        const char* Prix;
        const char* Taux;
        const char* Nature;
    } attendus[] = {{"2", "50,00", "20", "SERVICE"}, {"1", "", "20", "SERVICE"}, {"0", "", "0", "BIEN"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TkLigneSaisie& l = *Page->Lignes()[static_cast<size_t>(i)];
        EXPECT_EQ(l.Quantite->Texte(), QString::fromUtf8(attendus[i].Quantite));
        EXPECT_EQ(l.Prix->Texte(), QString::fromUtf8(attendus[i].Prix));
        EXPECT_EQ(l.Tva->Code(), QLatin1String(attendus[i].Taux));
        EXPECT_EQ(l.Nature->Code(), QLatin1String(attendus[i].Nature));
        EXPECT_TRUE(l.Tva->TexteForce().isEmpty());
    }
    // Filling the fields from the base must not pass for typing, or leaving an invoice merely
    // looked at would count as leaving changes.
    EXPECT_FALSE(Page->AChangements());
}

TEST_F(PageFactures, LaLectureDuFormulaireNeDitQueLePremierProbleme) {
    TkFactureSaisie f = Brouillon(Juin(1));
    // Three equal lines, so that an error can be placed on the third and its number checked in the
    // message.
    f.Lignes << f.Lignes[0] << f.Lignes[0];
    f.CategorieVente = QStringLiteral("EXONEREE");
    f.MotifExoneration = QStringLiteral("Article 261 du CGI");
    f.CodeExoneration = QStringLiteral("VATEX-FR-J");
    const qint64 id = EnregistrerFacture(Base(), f);
    Ouvrir();
    Page->OuvrirFacture(id);
    ASSERT_EQ(Page->Lignes().size(), 3u);
    EXPECT_TRUE(W("FMotif")->isVisible());

    // Two faults at once, the line typed before the date. The date is the one reported, so the
    // order is that of the form and not that of typing.
    Taper(Page->Lignes()[2]->Quantite, QStringLiteral("abc"));
    Taper("FDate", QStringLiteral("32/13/2026"));
    EXPECT_TRUE(Page->AChangements());
    QString erreur;
    EXPECT_FALSE(Page->LireFormulaire(erreur));
    EXPECT_EQ(erreur, QStringLiteral("La date ne se lit pas : écrivez-la jj/mm/aaaa."));
    // A failed reading still fills the invoice: what cannot be read becomes 0 or an empty date
    // rather than keeping the former value, and the line's amount shows a dash.
    EXPECT_EQ(Page->Facture().Lignes[2].Quantite, 0);
    EXPECT_TRUE(Page->Facture().DateFacture.EstVide());
    EXPECT_EQ(Page->Lignes()[2]->Montant->Texte(), QStringLiteral("—"));

    // The date mended, the quantity speaks; empty fields are no error.
    Taper("FDate", QStringLiteral("2/6/2026"));
    EXPECT_FALSE(Page->LireFormulaire(erreur));
    EXPECT_EQ(erreur, QStringLiteral("Ligne 3 : la quantité n'est pas un nombre."));
    EXPECT_EQ(Page->Facture().DateFacture, Juin(2));
    // An empty quantity or price is accepted and counts as 0, unlike letters, which are refused.
    Taper(Page->Lignes()[2]->Quantite, QString());
    Taper(Page->Lignes()[1]->Prix, QString());
    EXPECT_TRUE(Page->LireFormulaire(erreur)) << erreur.toStdString();
    EXPECT_EQ(Page->Facture().Lignes[1].PrixNet, 0);
    EXPECT_EQ(Page->Facture().CodeExoneration, QStringLiteral("VATEX-FR-J"));

    // Leaving the exemption drops its reason and code.
    Choisir(W<TkChoix>("FCategorie"), 0);
    EXPECT_FALSE(W("FMotif")->isVisible());
    EXPECT_TRUE(Page->LireFormulaire(erreur));
    EXPECT_EQ(Page->Facture().CategorieVente, QStringLiteral("NORMALE"));
    EXPECT_TRUE(Page->Facture().MotifExoneration.isEmpty());
    EXPECT_TRUE(Page->Facture().CodeExoneration.isEmpty());
}

TEST_F(PageFactures, LesFacturesCiteesSuiventLeTypeEtLaValidation) {
    // Deposits of 120, 60 and 36 € with VAT. The last is cited by a validated final invoice, so it
    // is already deducted and must not be offered to the draft opened next.
    const qint64 a120 = ValideDe(QStringLiteral("386"), 100);
    const qint64 a60 = ValideDe(QStringLiteral("386"), 50);
    const qint64 aDeduit = ValideDe(QStringLiteral("386"), 30);
    const qint64 finale = ValideDe(QStringLiteral("380"), 500, 0, {Ref(aDeduit)});
    const qint64 brouillon = Enregistre(Juin(5));
    Ouvrir();

    // A draft final invoice offers the deposits nobody deducted yet.
    Page->OuvrirFacture(brouillon);
    // The boxes carry one shared name and depend on the invoice shown, so they are searched again
    // after each opening instead of being kept.
    auto cases = [this] {
        QList<TkCase*> r;
        for (TkCase* c : W<TkDefilement>("FDefil")->Surface()->findChildren<TkCase*>(QStringLiteral("Acompte"))) r << c;
        return r;
    };
    QList<TkCase*> offerts = cases();
    ASSERT_EQ(offerts.size(), 2);
    QStringList textes;
    for (TkCase* c : offerts) {
        EXPECT_TRUE(c->isEnabled());
        EXPECT_FALSE(c->Coche());
        textes << c->Texte();
        // Ticking both boxes gives 120 + 60 = 180 € already paid and one reference for each
        // deposit. The 36 € deposit has no part in it.
        QTest::mouseClick(c, Qt::LeftButton);
    }
    EXPECT_TRUE(textes.join(QLatin1Char('|')).contains(QStringLiteral("120,00"))) << textes.join(QLatin1Char('|')).toStdString();
    QString erreur;
    EXPECT_TRUE(Page->LireFormulaire(erreur));
    EXPECT_EQ(Page->Facture().DejaPaye, TkMontant::DeEntier(180));
    EXPECT_EQ(Page->Facture().References.size(), 2);
    for (const TkReference& r : Page->Facture().References) EXPECT_TRUE(r.IdCitee == a120 || r.IdCitee == a60);
    // Two more totals lines: the deposits deducted and the net to pay.
    EXPECT_EQ(Page->NombreLignesTotaux(), 5);
    EXPECT_EQ(Page->NbTotaux(), 5);

    // A validated final invoice shows its own deposits only, locked.
    Page->OuvrirFacture(finale);
    offerts = cases();
    ASSERT_EQ(offerts.size(), 1);
    EXPECT_TRUE(offerts[0]->Coche());
    EXPECT_FALSE(offerts[0]->isEnabled());

    // A credit note of a client without validated invoice keeps its reference.
    TkClient autre = ClientExemple();
    // The SIREN changes, so what derives from it has to follow: a SIRET begins with the SIREN,
    // hence the old one is cleared, and the VAT number is computed again.
    autre.Nom = QStringLiteral("Boulangerie Le Goff");
    autre.Siren = QStringLiteral("552100554");
    autre.Siret.clear();
    autre.TvaIntra = TvaIntraDe(autre.Siren);
    const qint64 idAutre = EnregistrerClient(Base(), autre);
    TkFactureSaisie avoir = Brouillon(Juin(6), idAutre, QStringLiteral("381"));
    // The cited invoice has the id 0: it is not in this register. The choice then has no entry to
    // stand for it, and reading the form must keep the stored reference instead of taking the
    // empty choice as an erasure.
    avoir.References = {{QStringLiteral("ANCIEN-12"), Juin(1), 0}};
    const qint64 idAvoir = EnregistrerFacture(Base(), avoir);
    Page->OuvrirFacture(idAvoir);
    EXPECT_EQ(W<TkChoix>("FCorrigee")->Nombre(), 0);
    EXPECT_TRUE(Page->LireFormulaire(erreur));
    ASSERT_EQ(Page->Facture().References.size(), 1);
    EXPECT_EQ(Page->Facture().References[0].Numero, QStringLiteral("ANCIEN-12"));
}

// ---------------------------------------------------------------- editor: the directory client

class PageFacturesAnnuaire : public PageFactures {
protected:
    // Platform and directory are both answered by local servers, so the page's requests stay on
    // the machine. The certificate has to be accepted before the first request, which would
    // otherwise fail as it connects.
    void SetUp() override {
        PageFactures::SetUp();
        PoserCertificatDeConfiance(Annuaire.Serveur.CertificatPem());
        ConfigurerPlateformeLocale(
            {Super.Racine(), QStringLiteral("client-essai"), QStringLiteral("client-production"), Annuaire.Racine()});
    }
    void TearDown() override {
        // The page is dismantled by the base fixture first, and the local addresses are forgotten
        // afterwards.
        PageFactures::TearDown();
        OublierPlateformeLocale();
    }
    // Picks the directory entry of the client list, the window answered by
    // a search on ANom and the first row shown (closed ones included when
    // AFermes).
    void ChoisirDansLAnnuaire(const QString& ANom, bool AFermes) {
        // The directory window is modal: the key press that opens it does not return until it
        // closes. A timer, which goes on firing in the window's own event loop, therefore has to
        // answer it, and this flag tells the end of the method that it did.
        bool vue = false;
        // The window is answered once it shows, whenever that is.
        QTimer guet;
        guet.setInterval(10);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            auto* f = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
            if (!f || vue) return;
            // The flag is raised and the timer stopped before any typing, because the waits below
            // process events and a new tick would start answering the same window again.
            vue = true;
            guet.stop();
            auto* nom = f->findChild<TkChamp*>(QStringLiteral("FNom"));
            QTest::keyClicks(nom->Saisie(), ANom);
            QTest::keyClick(nom->Saisie(), Qt::Key_Return);
            // The search runs in the background; choosing a row before it ends would act on an
            // empty list.
            EXPECT_TRUE(TraiterJusquA([f] { return !f->EnCours(); }));
            // Ticking the box for closed establishments asks the directory again, hence a second
            // wait before the list is used.
            if (AFermes) {
                QTest::mouseClick(f->findChild<TkCase*>(QStringLiteral("FFermes")), Qt::LeftButton);
                EXPECT_TRUE(TraiterJusquA([f] { return !f->EnCours(); }));
            }
            auto* liste = f->findChild<TkListe*>(QStringLiteral("FListe"));
            // Down selects the first row and Return takes it, as at the keyboard.
            QTest::keyClick(liste, Qt::Key_Down);
            QTest::keyClick(liste, Qt::Key_Return);
            // A window still open is closed, so that a failure never hangs.
            if (QApplication::activeModalWidget() == f) f->close();
        });
        guet.start();
        auto* c = W<TkChoix>("FClient");
        c->setFocus();
        // The directory is the last entry of the list. The loop stops on the entry just before it,
        // and the next press alone opens the window: with two clients and the directory, index 1
        // is reached first, then 2. Four presses are the limit, so the list has to stay short.
        for (int i = 0; i < 4 && c->Index() < c->Nombre() - 2; ++i) QTest::keyClick(c, Qt::Key_Down);
        QTest::keyClick(c, Qt::Key_Down);
        // When no window appears the timer is still running; it is stopped here, before the locals
        // its function refers to go away.
        guet.stop();
        EXPECT_TRUE(vue);
    }
    // The company with its head office at ASiret, open; a closed company
    // keeps it open and has the closed establishment ASiret instead.
    static TkReponseFausse Reponse(const char* ASiren, const char* ASiret, const char* ANom, bool AOuvert) {
        // For a closed company the head office takes the SIREN followed by 00005, which keeps it
        // distinct from the closed establishment: 552100554 has its office at 55210055400005 and
        // the closed one at 55210055400013.
        const std::string siege = AOuvert ? ASiret : std::string(ASiren) + "00005";
        // The answer is put together as text and the names go in unescaped, so a name with a
        // quotation mark would break it.
        std::string corps = std::string(R"({"results":[{"siren":")") + ASiren + R"(","nom_raison_sociale":")" + ANom +
                            R"(","nature_juridique":"5499","etat_administratif":"A","siege":{"siret":")" + siege +
                            R"(","est_siege":true,"numero_voie":"4","libelle_voie":"QUAI EST","code_postal":"56100",)" +
                            R"("libelle_commune":"LORIENT","etat_administratif":"A"})";
        if (!AOuvert)
            corps += std::string(R"(,"matching_etablissements":[{"siret":")") + ASiret +
                     R"(","est_siege":false,"numero_voie":"9","libelle_voie":"RUE DU PORT","code_postal":"29200",)" +
                     R"("libelle_commune":"BREST","etat_administratif":"F"}])";
        return {200, corps + "}]}"};
    }

    // As members, both servers exist before SetUp asks for their addresses, and they last until
    // the page has been taken down.
    TkFauxSuperPdp Super;
    TkFauxAnnuaire Annuaire;
};

TEST_F(PageFacturesAnnuaire, LeClientDeLAnnuaireEstRetrouveOuCree) {
    const qint64 corrigee = Valide(Juin(1));
    // Cree and Erreur are separate because they do not exclude each other: the second company is
    // created and still reported in red, its establishment being closed. The third is refused for
    // its SIRET: the check sum of 38012986600001 is 45, which is not a multiple of ten.
    const struct {
        const char* Siren;
        const char* Siret;
        const char* Nom;
        bool Ouvert;
        bool Cree;
        bool Erreur;
        QString Message;
    } cas[] = {
        {"542107651", "54210765100011", "MENUISERIE OUEST", true, false, false,
         QStringLiteral("MENUISERIE OUEST est déjà dans vos clients : la facture est à son nom.")},
        {"552100554", "55210055400013", "BOULANGERIE LE GOFF", false, true, true,
         QStringLiteral("BOULANGERIE LE GOFF est créé dans vos clients, mais cet établissement est fermé dans l'annuaire : "
                        "vérifiez sa fiche dans la page Clients.")},
        {"380129866", "38012986600001", "SCIERIE DU BLAVET", true, false, true,
         QStringLiteral("SCIERIE DU BLAVET ne se crée pas d'ici : Le SIRET du client est invalide : sa clé de contrôle ne tombe "
                        "pas juste. Complétez sa fiche dans la page Clients.")},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // A credit note citing the invoice it corrects.
        TkFactureSaisie avoir = Brouillon(Juin(2), 0, QStringLiteral("381"));
        avoir.References = {Ref(corrigee)};
        const qint64 id = EnregistrerFacture(Base(), avoir);
        Page->OuvrirFacture(id);
        ASSERT_EQ(W<TkChoix>("FCorrigee")->Code(), QString::number(corrigee));
        // Counted again at each turn, because the second case leaves one more client in the base
        // than the first.
        const qsizetype clients = ListerClients(Base(), QString()).size();
        // The answer has to be ready before the window opens, since the search starts from inside
        // the call below.
        Annuaire.Repondre(Reponse(c.Siren, c.Siret, c.Nom, c.Ouvert));
        ChoisirDansLAnnuaire(QString::fromUtf8(c.Nom), !c.Ouvert);
        EXPECT_EQ(Page->Message(), c.Message);
        EXPECT_EQ(Page->MessageErreur(), c.Erreur);
        EXPECT_EQ(ListerClients(Base(), QString()).size(), clients + (c.Cree ? 1 : 0));
        // A client is chosen when it was found or created: true, true, then false. In the last
        // case the draft keeps its client, and so its reference to the corrected invoice.
        const bool choisi = c.Cree || !c.Erreur;
        if (!choisi) {
            EXPECT_EQ(Page->Facture().References.size(), 1);
            continue;
        }
        const qint64 client = Page->Facture().IdClient;
        EXPECT_EQ(LireClient(Base(), client).Siren, QLatin1String(c.Siren));
        EXPECT_EQ(W<TkChoix>("FClient")->Code(), QString::number(client));
        EXPECT_TRUE(Page->AChangements());
        // The corrected invoice must be chosen again.
        EXPECT_TRUE(Page->Facture().References.isEmpty());
        if (c.Cree) {
            EXPECT_EQ(LireClient(Base(), client).TvaIntra, TvaIntraDe(QLatin1String(c.Siren)));
            // A client created a moment ago has no validated invoice, so there is nothing a credit
            // note to it could correct.
            EXPECT_EQ(W<TkChoix>("FCorrigee")->Nombre(), 0);
        } else {
            EXPECT_EQ(client, IdClient);
        }
    }
}

// ---------------------------------------------------------------- editor: toolbar

TEST_F(PageFactures, LaBarreDeLEditeurSuitLEtatLaVoieEtLaPlateforme) {
    TkClient particulier;
    particulier.Genre = QStringLiteral("PARTICULIER");
    particulier.Nom = QStringLiteral("Jeanne Martin");
    particulier.Adresse1 = QStringLiteral("2 allée des Pins");
    particulier.CodePostal = QStringLiteral("56100");
    particulier.Ville = QStringLiteral("Lorient");
    particulier.Pays = QStringLiteral("FR");
    const qint64 idParticulier = EnregistrerClient(Base(), particulier);

    // The four buttons of a draft that will be issued. A draft for a private person has no file to
    // issue, so it gets the validation button in place of the control and the issue.
    const QStringList brouillon = {"FEnregistrer", "FSupprimer", "FControler", "FEmettre"};
    const struct {
        const char* Nom;
        const char* Plateforme;  // the settings when the editor opens
        std::function<qint64()> Facture;  // 0: a new invoice
        QStringList Visibles;
        bool SupprimerActif;
        bool ExporterPrincipal;
    } cas[] = {
        {"brouillon enregistré", "MANUEL", [this] { return Enregistre(Juin(1)); }, brouillon, true, true},
        {"nouvelle facture", "MANUEL", [] { return qint64(0); }, brouillon, false, true},
        {"brouillon pour un particulier", "MANUEL",
         [this, idParticulier] {
             TkFactureSaisie f = Brouillon(Juin(1), idParticulier);
             return EnregistrerFacture(Base(), f);
         },
         {"FEnregistrer", "FSupprimer", "FValider"}, true, true},
        {"fichier à déposer", "MANUEL", [this] { qint64 id = 0; Emis(Juin(1), &id); return id; }, {"FExporter"},
         true, true},
        {"fichier rejeté par la plateforme", "MANUEL",
         [this] {
             qint64 id = 0;
             const qint64 flux = Emis(Juin(1), &id);
             NoterStatut(Base(), flux, 213, QStringLiteral("Doublon"), TkMontant(), false);
             return id;
         },
         {"FExporter", "FReemettre"}, true, true},
        {"fichier à envoyer", "SUPERPDP",
         [this] {
             RegerPlateforme(QStringLiteral("SUPERPDP"));
             qint64 id = 0;
             Emis(Juin(1), &id);
             return id;
         },
         {"FEnvoyer", "FExporter"}, true, false},
        {"fichier remis", "SUPERPDP",
         [this] {
             RegerPlateforme(QStringLiteral("SUPERPDP"));
             qint64 id = 0;
             NoterEnvoi(Base(), Emis(Juin(1), &id), QStringLiteral("pdp-77"));
             return id;
         },
         {"FEncaisser", "FReleverSaisie", "FExporter"}, true, false},
        {"vente validée à un particulier", "MANUEL",
         [this, idParticulier] {
             TkFactureSaisie f = Brouillon(Juin(1), idParticulier);
             ValiderFacture(Base(), f);
             return f.Id;
         },
         {"FNoterEncaissement"}, true, false},
    };
    Ouvrir(QSize(1600, 800));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The invoice is built when its turn comes and not with the table, because some cases
        // first change the platform and the file takes its route from it.
        const qint64 id = c.Facture();
        Page->MontrerRegistre();
        if (id)
            Page->OuvrirFacture(id);
        else
            Page->NouvelleSaisie(QStringLiteral("380"));
        ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        // A copy, since one button may be added to it. Position 3 puts the platform's control
        // between FControler and FEmettre, where Visibles() names it.
        QStringList attendus = c.Visibles;
        // The control at the platform comes with the platforms that offer it.
        if (attendus.contains(QStringLiteral("FControler")) && Page->Reglages().SaitControler())
            attendus.insert(3, QStringLiteral("FControlerPdp"));
        EXPECT_EQ(Visibles(), attendus);
        EXPECT_EQ(W("FSupprimer")->isEnabled(), c.SupprimerActif);
        // The file button is the main one while nothing else is left to do with the file, as for
        // filing by hand. Beside the send or payment button it becomes secondary.
        if (attendus.contains(QStringLiteral("FExporter"))) {
            EXPECT_EQ(W<TkBouton>("FExporter")->Principal(), c.ExporterPrincipal);
        }
        // Manual filing is put back after each case, so that a case that does not set a platform
        // is not played under the one before.
        TkReglagesPlateforme r = LireReglagesPlateforme(Base());
        r.Code = QStringLiteral("MANUEL");
        EnregistrerReglagesPlateforme(Base(), r);
    }
}

// ---------------------------------------------------------------- editor: displays

TEST_F(PageFactures, LesFichiersEmisSeNumerotentQuandIlsSontPlusieurs) {
    TkFactureSaisie f = Brouillon(Juin(1));
    // Issued again twice after a rejection.
    QList<qint64> flux;
    // The same invoice is issued three times. A rejection is noted after the first two, which is
    // what allows the next issue, and the third is left without one.
    for (int i = 0; i < 3; ++i) {
        flux << Emettre(Base(), f, QStringLiteral("CII"));
        if (i < 2) NoterStatut(Base(), flux.last(), 213, QStringLiteral("Doublon"), TkMontant(), false);
    }
    // Inserted directly because the point is a row that came from the platform with no code of
    // ours, CODE being null, whereas NoterStatut leaves rows shown as « noté par vous ».
    Base().Executer(QStringLiteral("INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, SOURCE, CODE_PLATEFORME, TEXTE_PLATEFORME, "
                                   "CREE_LE) VALUES (?, NULL, '2026-06-15T10:00:00', 'PLATEFORME', 'X-7', "
                                   "'En attente chez le destinataire', '2026-06-15T10:00:00')"),
                   {flux[2]});
    qint64 seul = 0;
    const qint64 fluxSeul = Emis(Juin(2), &seul);
    NoterStatut(Base(), fluxSeul, 212, QString(), TkMontant::DeEntier(50), true);
    Ouvrir();

    Page->OuvrirFacture(f.Id);
    // The files are described one after the other in a single text, separated by an empty line.
    // The numbering is part of that text and appears again in the detail of each status.
    const QString texte = W<TkValeur>("FInfoFichier")->Texte();
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Envoi 1 : "))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("\r\n\r\nEnvoi 2 : ")));
    EXPECT_TRUE(texte.contains(QStringLiteral("\r\n\r\nEnvoi 3 : ")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Empreinte SHA-256 : ")));
    auto* statuts = W<TkListe>("FStatuts");
    ASSERT_EQ(statuts->Nombre(), 3);
    for (int i = 0; i < 2; ++i) {
        const TkRangee r = statuts->Rangee(i);
        EXPECT_EQ(r.Cellules[2], QStringLiteral("envoi %1 · Doublon").arg(i + 1));
        EXPECT_EQ(r.Cellules[3], QStringLiteral("noté par vous"));
        EXPECT_EQ(r.Couleurs[1], CouleurErreur);
    }
    // A status the platform names only by its own code keeps its words, greyed.
    const TkRangee plateforme = statuts->Rangee(2);
    EXPECT_EQ(plateforme.Cellules[1], QStringLiteral("En attente chez le destinataire"));
    EXPECT_EQ(plateforme.Cellules[3], QStringLiteral("relevé"));
    EXPECT_EQ(plateforme.Couleurs[1], CouleurTexte3);
    EXPECT_TRUE(W("FStatut")->isVisible());
    EXPECT_TRUE(W("FNoter")->isVisible());

    // One file: no numbering; a payment is green, and what is left is said.
    Page->OuvrirFacture(seul);
    const QString un = W<TkValeur>("FInfoFichier")->Texte();
    EXPECT_FALSE(un.contains(QStringLiteral("Envoi"))) << un.toStdString();
    // 120 € less the payment of 50 € leaves 70 €. With a single file there is no « Envoi » in
    // front of its description.
    EXPECT_TRUE(un.endsWith(QStringLiteral("Encaissée en partie : reste 70,00 €."))) << un.toStdString();
    ASSERT_EQ(statuts->Nombre(), 1);
    EXPECT_EQ(statuts->Rangee(0).Cellules[2], QStringLiteral("50,00 €"));
    EXPECT_EQ(statuts->Rangee(0).Couleurs[1], CouleurSucces);
}

TEST_F(PageFactures, LaPlateformeSExpliqueSelonLeDernierFichier) {
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    qint64 id = 0;
    // Issued while a platform is set, the file belongs to that platform's route for good. The text
    // shown next depends both on that route and on what the settings say when the page is read.
    const qint64 flux = Emis(Juin(1), &id);
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* info = W<TkValeur>("FInfoPlateforme");
    EXPECT_TRUE(info->Texte().startsWith(QStringLiteral("Pas encore remise à "))) << info->Texte().toStdString();
    EXPECT_FALSE(W("FStatut")->isVisible());
    EXPECT_FALSE(W("FNoter")->isVisible());

    // The settings back to manual filing: the file waits for a platform no longer set.
    TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    r.Code = QStringLiteral("MANUEL");
    EnregistrerReglagesPlateforme(Base(), r);
    Page->Activer();
    EXPECT_EQ(info->Texte(), QStringLiteral("Émise pour une plateforme par son API, qui n'est plus réglée : réglez-la dans la "
                                            "page Entreprise pour la remettre."));

    // Once the file has an identifier at the platform, the text speaks of that identifier even
    // though the setting is back to manual filing.
    NoterEnvoi(Base(), flux, QStringLiteral("pdp-77"));
    Page->OuvrirFacture(id);
    EXPECT_TRUE(info->Texte().startsWith(QStringLiteral("Remise à la plateforme : son identifiant chez elle est pdp-77.")));

    // A manually filed invoice takes its statuses by hand.
    qint64 manuelle = 0;
    // The first file was issued under SUPERPDP; this one is issued after the setting returned to
    // MANUEL, and so its statuses are the user's to note.
    Emis(Juin(2), &manuelle);
    Page->OuvrirFacture(manuelle);
    EXPECT_TRUE(info->Texte().startsWith(QStringLiteral("Émise pour le dépôt à la main")));
    EXPECT_TRUE(W("FStatut")->isVisible());
    EXPECT_TRUE(W("FNoter")->isVisible());
    EXPECT_FALSE(W("FStatutMotif")->isVisible());
    // The field beside the status depends on the status chosen: a reason for the second entry, an
    // amount for the fourth, and the reason is hidden again when the amount appears.
    Choisir(W<TkChoix>("FStatut"), 1);
    EXPECT_TRUE(W("FStatutMotif")->isVisible());
    EXPECT_EQ(W<TkChamp>("FStatutMotif")->Indice(), QStringLiteral("Le motif que donne la plateforme"));
    Choisir(W<TkChoix>("FStatut"), 3);
    EXPECT_FALSE(W("FStatutMotif")->isVisible());
    EXPECT_TRUE(W("FStatutMontant")->isVisible());
}

TEST_F(PageFactures, LesIndicationsDEcheanceEtDeReporting) {
    TkEntreprise e = LireEntreprise(Base());
    // With 30 days, an invoice of 15 March falls due on 14 April: 16 days lead to the end of March
    // and 14 more follow.
    e.DelaiPaiement = 30;
    EnregistrerEntreprise(Base(), e);
    Ouvrir();
    Page->NouvelleSaisie(QStringLiteral("380"));
    auto* info = W<TkValeur>("FInfoEcheance");
    Taper("FDate", QStringLiteral("15/03/2026"));
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->Texte(), QStringLiteral("Sans échéance écrite ici, ce sera le 14/04/2026, d'après le délai de paiement de la "
                                            "page Entreprise (30 j)."));
    // A due date before the invoice's date is reported, not refused. Once a sensible one is typed,
    // the hint has nothing to add and disappears.
    Taper("FEcheance", QStringLiteral("01/03/2026"));
    EXPECT_EQ(info->Texte(), QStringLiteral("L'échéance est avant la date de la facture : vérifiez-la."));
    EXPECT_EQ(info->Couleur(), Orange);
    Taper("FEcheance", QStringLiteral("30/04/2026"));
    EXPECT_FALSE(info->isVisible());

    // A sale to a private person goes to the e-reporting of its period.
    TkClient particulier;
    particulier.Genre = QStringLiteral("PARTICULIER");
    particulier.Nom = QStringLiteral("Jeanne Martin");
    particulier.Ville = QStringLiteral("Lorient");
    const qint64 idParticulier = EnregistrerClient(Base(), particulier);
    TkFactureSaisie f = Brouillon(Juin(1), idParticulier);
    ValiderFacture(Base(), f);
    // The period is computed by the same function the register uses, from the company's VAT
    // regime, so the expected text follows the regime instead of carrying a fixed period.
    const TkPeriodeER p = PeriodeDeDate(e.RegimeTva, Juin(1));
    Page->OuvrirFacture(f.Id);
    auto* er = W<TkValeur>("FInfoEReporting");
    EXPECT_TRUE(er->isVisible());
    EXPECT_EQ(er->Texte(), QStringLiteral("Cette vente n'a pas de fichier électronique : elle se déclare par l'e-reporting de la "
                                          "période %1, avant le %2 (page E-reporting). Reste à encaisser : 120,00 €.")
                               .arg(p.Libelle(), FormaterDate(p.LimiteVentes)));
    // The declaration is written straight into the table for this invoice and period. The page has
    // to be opened on the invoice again to turn « se déclare » into « est déclarée ».
    Base().Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, VOIE, PERIODE, DECLARE_LE) "
                                   "VALUES ('VENTE', ?, 'MAIN', ?, '2026-06-15')"),
                    {f.Id, p.Code()});
    Page->OuvrirFacture(f.Id);
    EXPECT_TRUE(er->Texte().startsWith(
        QStringLiteral("Cette vente n'a pas de fichier électronique : elle est déclarée par l'e-reporting de la période %1.")
            .arg(p.Libelle())))
        << er->Texte().toStdString();
}

TEST_F(PageFactures, LesTotauxSeRecalculentEtSePeignent) {
    TkFactureSaisie f = Brouillon(Juin(1));
    f.Lignes[0].Quantite = 1;
    f.Lignes[0].PrixNet = 100;
    // The second line copies the first and changes price and rate, so the invoice has two VAT
    // rates. The totals then take four lines: the amount without VAT, one for each rate, and the
    // amount with VAT.
    TkLigne l = f.Lignes[0];
    l.PrixNet = 50;
    l.TauxTva = 5.5;
    f.Lignes << l;
    const qint64 deuxTaux = EnregistrerFacture(Base(), f);
    const qint64 unTaux = Enregistre(Juin(2));
    Ouvrir();

    Page->OuvrirFacture(unTaux);
    EXPECT_EQ(Page->NombreLignesTotaux(), 3);
    Page->OuvrirFacture(deuxTaux);
    EXPECT_EQ(Page->NombreLignesTotaux(), 4);
    EXPECT_EQ(Page->Lignes()[1]->Tva->Texte(), QStringLiteral("5,5 %"));
    const QRect avant = Page->RectTotaux();
    // Each line takes 24 pixels and the separator 6 in all: 102 for four lines, 126 once there are
    // five.
    EXPECT_EQ(avant.height(), 24 * 4 + 6);
    EXPECT_EQ(avant.width(), 340);
    EXPECT_EQ(avant.top(), W("FAjouterLigne")->y());

    // Each of the four lines is painted, the separator under the VAT, nothing below.
    QCoreApplication::processEvents();
    auto* surface = W<TkDefilement>("FDefil")->Surface();
    // The scrolling surface is pictured, not the page, because RectTotaux speaks in the surface's
    // coordinates and the block may lie outside the part on the screen.
    const QImage image = surface->grab().toImage();
    const QColor fond = image.pixelColor(avant.left() + 2, avant.bottom() + 10);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The last line stands 4 pixels lower than the others to leave room for the separator, and
        // reading the left half is enough to find its words.
        const int y = avant.top() + 24 * i + (i == 3 ? 4 : 0);
        EXPECT_FALSE(CouleursProches(Encre(image, QRect(avant.left(), y + 4, avant.width() / 2, 16), !ThemeClair()), fond, 30));
    }
    EXPECT_TRUE(CouleursProches(Encre(image, QRect(avant.left(), avant.bottom() + 2, avant.width(), 10), !ThemeClair()), fond, 30));

    // A quantity typed keeps the block; a new rate adds a line.
    Taper(Page->Lignes()[0]->Quantite, QStringLiteral("3"));
    // Three at 100 € give 300 €. The number of rates has not moved, so the block keeps its exact
    // place and size.
    EXPECT_EQ(Page->Lignes()[0]->Montant->Texte(), QStringLiteral("300,00 €"));
    EXPECT_EQ(Page->RectTotaux(), avant);
    QTest::mouseClick(W("FAjouterLigne"), Qt::LeftButton);
    Taper(Page->Lignes()[2]->Designation, QStringLiteral("Fournitures"));
    Taper(Page->Lignes()[2]->Prix, QStringLiteral("10"));
    // The added line starts at 20 %, a rate already present, so the block stays at four lines;
    // choosing another rate on the same line is what brings the fifth.
    EXPECT_EQ(Page->NbTotaux(), 4);
    Choisir(Page->Lignes()[2]->Tva, 1);
    EXPECT_EQ(Page->NbTotaux(), 5);
    EXPECT_EQ(Page->RectTotaux().height(), 24 * 5 + 6);

    // A validated invoice shows its stored amounts whatever is typed.
    const qint64 validee = Valide(Juin(3));
    Page->OuvrirFacture(validee);
    EXPECT_EQ(Page->Lignes()[0]->Montant->Texte(), QStringLiteral("100,00 €"));
    EXPECT_TRUE(Page->Lignes()[0]->Quantite->LectureSeule());
    EXPECT_FALSE(W("FAjouterLigne")->isVisible());
}

// Coming back to the editor from the clients page: a client created there is
// in the draft's choice, and the control shown is run again on what changed.
TEST_F(PageFactures, RevenirALEditeurRelitLesClientsEtRefaitLeControle) {
    const qint64 id = Enregistre(Juin(1));
    // The address needed for electronic invoicing is removed first, so that the control has
    // exactly one point to report, and the clients page has something to repair.
    Base().Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ?"), {IdClient});
    Ouvrir();
    Page->OuvrirFacture(id);
    ::Cliquer(W<TkBouton>("FControler"));
    auto* avis = W<TkAvis>("FAvis");
    ASSERT_EQ(avis->Titre(), QStringLiteral("Ce qui empêche la facture de partir"));
    EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée : 1 point bloque."));
    auto* choix = W<TkChoix>("FClient");
    // The count is kept before the other page creates a client, to be compared after the return to
    // the editor.
    const int entrees = choix->Nombre();

    // The clients page, as the user goes there: a private person, and the
    // missing address of the invoice's client.
    auto clients = std::make_unique<TkPageClients>();
    clients->resize(1200, 860);
    clients->show();
    clients->AppliquerLangue();
    clients->Activer();
    ::Cliquer(Enfant<TkBouton>(*clients, "FNouveau"));
    auto* genre = Enfant<TkChoix>(*clients, "FGenre");
    genre->setFocus();
    while (genre->Index() < 1) QTest::keyClick(genre, Qt::Key_Down);
    ::Taper(Enfant<TkChamp>(*clients, "FNom"), QStringLiteral("Jeanne Martin"));
    ::Cliquer(Enfant<TkBouton>(*clients, "FEnregistrer"));
    const qint64 particulier = clients->Client().Id;
    ASSERT_NE(particulier, 0) << clients->Message().toStdString();
    auto* liste = Enfant<TkListe>(*clients, "FListe");
    liste->setFocus();
    // First enough Up presses to reach the top from any row, then as many Down presses to pass
    // over the whole list. The search ends as soon as the wanted client is loaded, and the
    // assertion after it catches the case where it never is.
    for (int i = 0; i < 2 * liste->Nombre() && clients->Client().Id != IdClient; ++i)
        QTest::keyClick(liste, i < liste->Nombre() ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(clients->Client().Id, IdClient);
    ::Cliquer(Enfant<TkBouton>(*clients, "FAjouterAdresse"));
    ASSERT_EQ(AdresseFeParDefaut(Base(), IdClient), SirenClientExemple) << clients->Message().toStdString();
    // The clients page is gone before the editor is activated, as when the user leaves it. What
    // the editor shows next has therefore been read from the base.
    clients.reset();

    Page->Activer();
    // One client more in the list, the invoice's own still chosen, and no change marked: refilling
    // the choice must not pass for the user choosing.
    EXPECT_EQ(choix->Nombre(), entrees + 1);
    EXPECT_EQ(choix->Code(), QString::number(IdClient));
    EXPECT_FALSE(Page->AChangements());
    EXPECT_EQ(avis->Titre(), QStringLiteral("Rien ne bloque : la facture peut partir"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avSucces);
    // The message line under the buttons says the same verdict.
    EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée : rien ne bloque."));
    EXPECT_FALSE(Page->MessageErreur());
    choix->SetCode(QString::number(particulier));
    EXPECT_EQ(choix->Code(), QString::number(particulier));
}

// The editor's notice follows the draft without a new click: the control
// shown is made again once another client is chosen, and a validation's
// refusal goes once the draft no longer gives it cause.
TEST_F(PageFactures, LAvisSuitLeBrouillonQuandLeClientOuLaFactureCiteeChange) {
    // The same company data under another name and SIREN, with no address for electronic invoicing
    // added. The control therefore has a point to report that goes away with the client.
    TkClient sans = ClientExemple();
    sans.Nom = QStringLiteral("Scierie du Nord");
    sans.Siren = QStringLiteral("552100554");
    const qint64 sansAdresse = EnregistrerClient(Base(), sans);
    TkFactureSaisie f = Brouillon(Juin(1), sansAdresse);
    const qint64 id = EnregistrerFacture(Base(), f);
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* avis = W<TkAvis>("FAvis");
    auto* client = W<TkChoix>("FClient");
    ::Cliquer(W<TkBouton>("FControler"));
    const QString manque = QStringLiteral("L'adresse de facturation électronique du client manque");
    ASSERT_TRUE(avis->Lignes().join(u'|').contains(manque)) << avis->Lignes().join(u'|').toStdString();
    ASSERT_EQ(client->Code(), QString::number(sansAdresse));
    // The second entry is the one selected, which makes the choice of entry 0 below a real change;
    // choosing the entry already shown would prove nothing.
    ASSERT_EQ(client->Index(), 1);
    Choisir(client, 0);
    ASSERT_EQ(client->Code(), QString::number(IdClient));
    EXPECT_TRUE(avis->isVisible());
    EXPECT_FALSE(avis->Lignes().join(u'|').contains(manque)) << avis->Lignes().join(u'|').toStdString();
    EXPECT_EQ(avis->Titre(), QStringLiteral("Rien ne bloque : la facture peut partir"));
    EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée : rien ne bloque."));

    // A credit note to a private person, validated without the invoice it corrects.
    TkClient p = ParticulierExemple();
    const qint64 particulier = EnregistrerClient(Base(), p);
    const qint64 corrigee = Valide(Juin(2), QString(), particulier);
    // The credit note cites nothing at first. The client has one validated invoice, so the choice
    // offers one entry without selecting it, and the refusal lasts until that entry is chosen.
    TkFactureSaisie a = Brouillon(Juin(3), particulier, QStringLiteral("381"));
    const qint64 avoir = EnregistrerFacture(Base(), a);
    Page->OuvrirFacture(avoir);
    ::Cliquer(W<TkBouton>("FValider"));
    ASSERT_TRUE(avis->isVisible());
    ASSERT_EQ(avis->Titre(), QStringLiteral("Ce qui empêche de la valider"));
    ASSERT_TRUE(avis->Lignes().contains(QStringLiteral("Un avoir cite la facture qu'il corrige."))) << avis->Lignes().join(u'|').toStdString();
    auto* citee = W<TkChoix>("FCorrigee");
    ASSERT_EQ(citee->Nombre(), 1);
    ASSERT_EQ(Page->Message(), QStringLiteral("La vente ne peut pas être validée : voyez ce qui l'en empêche, en haut du formulaire."));
    Choisir(citee, 0);
    ASSERT_EQ(citee->Code(), QString::number(corrigee));
    EXPECT_FALSE(avis->isVisible());
    // The message sent the user to the notice at the top of the form, so it has to go with the
    // notice.
    EXPECT_EQ(Page->Message(), QString());
}

// The issued files' status rows take the colours of the theme chosen.
TEST_F(PageFactures, LesStatutsDesFichiersSuiventLeTheme) {
    // The theme is global to the program; it is kept here and put back at the end so that the
    // colours the other tests expect stay valid.
    const quint8 avant = ThemeCourant;
    qint64 id = 0;
    const qint64 flux = Emis(Juin(1), &id);
    NoterStatut(Base(), flux, 213, QStringLiteral("Doublon"), TkMontant(), false);
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* statuts = W<TkListe>("FStatuts");
    ASSERT_EQ(statuts->Nombre(), 1);
    // Gathers the different reds of the themes. If they were all alike, rows keeping the old
    // colour would pass, so the test first requires at least two.
    QList<QRgb> rouges;
    for (const TkTheme& t : Themes)
        if (!rouges.contains(t.Erreur.rgba())) rouges << t.Erreur.rgba();
    ASSERT_GT(rouges.size(), 1) << "the themes must differ for the rows to show it";
    for (quint8 theme = 0; theme < Themes.size(); ++theme) {
        SCOPED_TRACE(int(theme));
        ChoisirTheme(theme);
        Page->AppliquerTheme();
        // CouleurErreur follows the theme in force, so the row is compared with the red of the
        // moment, not with that of the theme under which it was filled.
        EXPECT_EQ(statuts->Rangee(0).Couleurs.value(1), CouleurErreur);
    }
    ChoisirTheme(avant);
    Page->AppliquerTheme();
}

// « Contrôler » on a credit note that does not cite the invoice it corrects,
// or cites it without its date, says that point once: the register's check
// names it, the file's check does not say it again.
TEST_F(PageFactures, LAvoirSansSaFactureSeDitUneFois) {
    const struct {
        const char* Nom;
        QList<TkReference> Citee;
        QString Point;
    } cas[] = {
        {"sans facture citée", {}, QStringLiteral("Un avoir cite la facture qu'il corrige.")},
        {"citée sans sa date", {TkReference{QStringLiteral("F2305439"), TkDate(), 0}},
         QStringLiteral("Un avoir cite la facture qu'il corrige avec sa date : la date de la facture citée manque.")},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        // The draft is complete apart from its citation, which is absent in one case and without a
        // date in the other.
        TkFactureSaisie avoir = Brouillon(Juin(2), IdClient, QStringLiteral("381"));
        avoir.References = c.Citee;
        Page->OuvrirFacture(EnregistrerFacture(Base(), avoir));
        ::Cliquer(W<TkBouton>("FControler"));
        const QStringList points = W<TkAvis>("FAvis")->Lignes();
        EXPECT_EQ(points.count(c.Point), 1) << points.join(u'|').toStdString();
        // The second count looks for the common beginning of the sentence in the joined lines,
        // whatever the capitals. It catches the same point said again in other words, which the
        // exact comparison above would miss.
        EXPECT_EQ(points.join(u'|').count(QStringLiteral("un avoir cite la facture"), Qt::CaseInsensitive), 1)
            << points.join(u'|').toStdString();
    }
}

TEST_F(PageFactures, LeResultatDuControleSAfficheEnTete) {
    const qint64 id = Enregistre(Juin(1));
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* avis = W<TkAvis>("FAvis");
    EXPECT_FALSE(avis->isVisible());
    // A copy of the open invoice, given to the control directly: what is tested here is how a
    // result is displayed, not the button that asks for it.
    TkFactureSaisie f = Page->Facture();
    Page->AfficherControle(PreparerEmission(Base(), f));
    EXPECT_TRUE(avis->isVisible());
    EXPECT_EQ(avis->Titre(), QStringLiteral("Rien ne bloque : la facture peut partir"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avSucces);

    // No IBAN for a transfer and no e-invoicing address for the client.
    TkEntreprise e = LireEntreprise(Base());
    // Two causes are made at once in the base, on the company's side and on the client's, and the
    // same draft is prepared again, so that the notice has more than one point to list.
    e.Iban.clear();
    EnregistrerEntreprise(Base(), e);
    Base().Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ?"), {IdClient});
    const TkPreparation p = PreparerEmission(Base(), f);
    ASSERT_FALSE(p.PeutPartir());
    Page->AfficherControle(p);
    EXPECT_EQ(avis->Titre(), QStringLiteral("Ce qui empêche la facture de partir"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avErreur);
    QStringList tout = avis->Lignes();
    // The points can come from more than one check, so each line has to be present once in the
    // notice.
    for (const QString& l : tout) EXPECT_EQ(tout.count(l), 1) << l.toStdString();
    // Laid out under the title, above the invoice's card.
    EXPECT_GT(avis->y(), W<TkValeur>("FEnTete")->geometry().bottom());
    EXPECT_LT(avis->geometry().bottom(), W("FClient")->y());
}

}  // namespace
