// The clients page on a real company base of the session: the list and the
// form by kind of client, the route, saving and deleting with their questions,
// the e-invoicing addresses, the company directory and the national directory
// read through a local fake of SUPER PDP.
#include "Kelto.Page.Clients.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "EntrepriseExemple.h"
#include "FauxAnnuaire.h"
#include "FauxSuperPdp.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Entreprise.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "OutilsTests.h"
#include "PeinturesTests.h"
#include "PlateformeLocale.h"

// GoogleTest finds this overload through the namespace of QString, the global one, so it has to
// stay outside the anonymous namespace below; failed comparisons then print the quoted text.
void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

const QString& SirenClient = SirenClientExemple;  // 542107651
// Shared by the tests that program the fake platform, so a normal answer and a simulated failure
// land on the same endpoint.
const char* const EntreesAnnuaire = "/v1.beta/french_directory/entries";

// Changes only the name and the town of the sample client: clients built here share one SIREN
// unless a test sets another, which matters for searches by SIREN.
TkClient Client(const QString& ANom, const QString& AVille = QStringLiteral("Lorient")) {
    TkClient c = ClientExemple();
    c.Nom = ANom;
    c.Ville = AVille;
    return c;
}

// Gives each test its own data folder, a real company base and two local fakes, one per directory.
// Questions never open a dialogue: they are recorded in Questions and answered from Reponses,
// which a test fills before the action that asks.
class PageClients : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous folder is kept for TearDown. The new one must be in place before
        // CreerEntreprise runs below, or the base would be created elsewhere.
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        PoserCertificatDeConfiance(Annuaire.Serveur.CertificatPem());
        // Sends both kinds of outgoing call to the local fakes: the first address is the
        // platform's, the last one the company directory's.
        ConfigurerPlateformeLocale({Super.Racine(), QStringLiteral("client-essai"), QStringLiteral("client-production"), Annuaire.Racine()});
        CompleterEntrepriseExemple(CreerEntreprise());
        // Replaces the dialogue for the whole test. The question is recorded before an answer is
        // looked for, so an unexpected one is still in Questions; it fails the test and is
        // answered no, which lets the calling code go on.
        PoserRepondeur([this](TkQuestion& Q) {
            Questions << Q;
            if (Reponses.isEmpty()) {
                ADD_FAILURE() << "question inattendue : " << Q.Titre.toStdString();
                return false;
            }
            return Reponses.takeFirst();
        });
    }
    void TearDown() override {
        // Background work ends first, while the fakes, the page and the base still exist. The
        // result is not checked, so a wait that runs out does not fail the test here.
        TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
        // The page goes before the events are processed and the company closed, so an answer
        // delivered late meets a destroyed page and not one whose base has gone.
        Page.reset();
        QCoreApplication::processEvents();
        // The answerer captures this fixture, so it must be removed before the fixture is
        // destroyed.
        PoserRepondeur({});
        FermerEntreprise();
        OublierPlateformeLocale();
        DossierImpose = FAncien;
    }

    // Looks up the open base at each call, so it follows a change of company during a test. A
    // company must be open, since the pointer is dereferenced unchecked.
    TkBase& Base() { return *BaseOuverte(); }
    qint64 Ajouter(TkClient AClient) { return EnregistrerClient(Base(), AClient); }

    // The page as the main window shows it.
    TkPageClients& Ouvrir() {
        // A second call in the same test replaces the page; the earlier one is destroyed once the
        // new one is built.
        Page = std::make_unique<TkPageClients>();
        // A fixed size keeps the layout the same for simulated clicks and for the tests that read
        // pixels from a grab.
        Page->resize(1200, 860);
        Page->show();
        (void)QTest::qWaitForWindowActive(Page.get());
        Page->AppliquerLangue();
        // This call loads the clients from the base. A client added afterwards by a test shows
        // only after another Activer.
        Page->Activer();
        return *Page;
    }
    // Finds a descendant of the page by object name and type. ASSERT_ macros need a function
    // returning void, so a missing widget is reported with EXPECT_TRUE and its name.
    template <class T = QWidget>
    T* W(const char* ANom) {
        T* w = Page->findChild<T*>(QLatin1String(ANom));
        EXPECT_TRUE(w) << ANom;
        return w;
    }
    TkChamp* Champ(const char* ANom) { return W<TkChamp>(ANom); }
    // Works through key events on the inner input, so the page reacts as it does to a user. With
    // an empty text the keys only clear the field.
    void Taper(const char* ANom, const QString& ATexte) {
        Champ(ANom)->Saisie()->selectAll();
        QTest::keyClick(Champ(ANom)->Saisie(), Qt::Key_Delete);
        QTest::keyClicks(Champ(ANom)->Saisie(), ATexte);
    }
    void Cliquer(const char* ANom) {
        auto* b = W<TkBouton>(ANom);
        // A disabled button ignores the click without a word, so this check makes the real cause
        // visible instead of a later, unrelated failure.
        EXPECT_TRUE(b->isEnabled()) << ANom;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Chooses a row of a drop-down with the arrows, as the user does.
    void Choisir(const char* ANom, int AIndex) {
        // At most one of the two loops does anything, depending on which side the target is. The
        // index must exist in the drop-down: one that is never reached would keep the loop
        // running.
        auto* c = W<TkChoix>(ANom);
        while (c->Index() > AIndex) QTest::keyClick(c, Qt::Key_Up);
        while (c->Index() < AIndex) QTest::keyClick(c, Qt::Key_Down);
    }
    // isHidden() tells whether the widget itself was hidden, not whether it can be seen: a field
    // inside a hidden parent still counts as not hidden.
    bool Cache(const char* ANom) { return W(ANom)->isHidden(); }
    // Reads the base, not the list on screen, so it proves what was stored. Each address becomes
    // one text, for example "542107651 * active": the star marks the default, and the state is
    // left out when the address was never checked.
    QStringList Adresses(qint64 AIdClient) {
        QStringList r;
        for (const TkAdresseFe& a : LireAdressesFe(Base(), AIdClient))
            r << a.Adresse + (a.ParDefaut ? QStringLiteral(" *") : QString()) +
                     (a.Active.has_value() ? (*a.Active ? QStringLiteral(" active") : QStringLiteral(" inactive")) : QString());
        return r;
    }
    // Writes the settings into the company open at that moment; another company created later does
    // not have them. The page may already be open when this is called.
    void RegerSuperPdp() {
        TkReglagesPlateforme r = LireReglagesPlateforme(Base());
        r.Code = QStringLiteral("SUPERPDP");
        r.ModeAcces = QStringLiteral("IDENTIFIANTS");
        r.ClientId = QStringLiteral("client-essai");
        // The secret comes from the fake itself, so the two sides agree without repeating a value.
        r.Secret = QString::fromStdString(Super.Jetons.Secret);
        EnregistrerReglagesPlateforme(Base(), r);
    }
    // Runs the event loop until the read is over; the tests look at the final message and the
    // stored addresses only after this.
    void AttendreAnnuaire() { EXPECT_TRUE(TraiterJusquA([this] { return !Page->AnnuaireFeEnCours(); })); }

    TkFauxSuperPdp Super;
    TkFauxAnnuaire Annuaire;
    std::unique_ptr<TkPageClients> Page;
    // One entry per expected question, taken from the front; true stands for the confirming
    // button. Entries left over are not reported.
    QList<bool> Reponses;
    // Grows through the whole test and is not emptied between steps, which is why later checks use
    // last().
    QList<TkQuestion> Questions;
    QString FAncien;
};

}  // namespace

// Codes are matched with their exact case: "chorus" in small letters is treated like an empty
// code, with a dash as label and no explanation.
TEST(Circuits, LibellesEtExplications) {
    const struct {
        const char* Code;
        const char* Libelle;
        const char* Debut;
    } cas[] = {
        {"FACTURE_ELECTRONIQUE", "Facture électronique", "Facture électronique : Orv Ledra écrit le fichier"},
        {"EREPORTING_PARTICULIER", "E-reporting, particulier", "E-reporting des ventes aux particuliers"},
        {"EREPORTING_INTERNATIONAL", "E-reporting, international", "E-reporting international : un client établi hors"},
        {"CHORUS", "Chorus Pro, pas encore", "Chorus Pro : une administration"},
        {"chorus", "—", ""},
        {"", "—", ""},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(LibelleCircuit(QString::fromUtf8(c.Code)), QString::fromUtf8(c.Libelle)) << c.Code;
        const QString explication = ExplicationCircuit(QString::fromUtf8(c.Code));
        // An empty Debut means that no explanation at all is expected. Otherwise only the
        // beginning is compared, so the rest of the sentence may change freely.
        if (*c.Debut) EXPECT_TRUE(explication.startsWith(QString::fromUtf8(c.Debut))) << c.Code;
        else EXPECT_TRUE(explication.isEmpty()) << c.Code;
    }
}

// An empty base shows a new French company; once clients exist, the first by
// name, whatever the letter case, is shown; the search filters at each
// keystroke on name, SIREN and town and keeps the client shown selected.
TEST_F(PageClients, ListeEtRecherche) {
    TkPageClients& p = Ouvrir();
    // Id 0 marks a client that is not in the base yet.
    EXPECT_EQ(p.Client().Id, 0);
    EXPECT_EQ(W<TkChoix>("FGenre")->Code(), QStringLiteral("ENTREPRISE"));
    EXPECT_EQ(Champ("FPays")->Texte(), QStringLiteral("FR"));
    EXPECT_EQ(W<TkListe>("FListe")->Nombre(), 0);

    // Names and insertion order are chosen to catch a plain sort: by character code the capital M
    // of "Menuiserie" would come before "abeille", and by insertion "zèbre" would be first.
    Ajouter(Client(QStringLiteral("zèbre et fils"), QStringLiteral("Vannes")));
    const qint64 abeille = Ajouter(Client(QStringLiteral("abeille"), QStringLiteral("Brest")));
    TkClient autre = Client(QStringLiteral("Menuiserie Ouest"), QStringLiteral("Lorient"));
    // A SIREN of its own, so that the search on "7328" can match this client alone.
    autre.Siren = QStringLiteral("732829320");
    Ajouter(autre);
    // There is no unsaved change, so the page leaves its empty form and shows the first client.
    p.Activer();
    EXPECT_EQ(p.Client().Id, abeille);
    EXPECT_EQ(Champ("FNom")->Texte(), QStringLiteral("abeille"));
    EXPECT_EQ(W<TkListe>("FListe")->IdCourant(), abeille);

    // "b" matches "abeille" and "zèbre"; "bres" matches only the town Brest, since "zèbre" is
    // followed by a space; "7328" matches a SIREN; the empty text brings the three clients back.
    const struct {
        const char* Texte;
        int Nombre;
    } recherches[] = {{"b", 2}, {"bres", 1}, {"7328", 1}, {"xyz", 0}, {"", 3}};
    for (const auto& r : recherches) {
        Taper("FRecherche", QString::fromUtf8(r.Texte));
        EXPECT_EQ(W<TkListe>("FListe")->Nombre(), r.Nombre) << r.Texte;
    }
    // All three clients contain an "e". The selection is still on the client shown although "xyz"
    // had emptied the list just before, and searching does not count as a change to the form.
    Taper("FRecherche", QStringLiteral("e"));
    EXPECT_EQ(W<TkListe>("FListe")->IdCourant(), abeille);
    EXPECT_FALSE(p.AChangements());
}

// Each kind shows its own fields, and a save stores only them, whatever the
// hidden fields still hold.
TEST_F(PageClients, ChampsParGenre) {
    // Index is the position in the FGenre drop-down. The four booleans say which groups of fields
    // show, and the last three texts are what the base must hold after the save, an empty one
    // meaning that the typed value was dropped.
    const struct {
        int Index;
        const char* Genre;
        bool Siren, Tva, AutreId, Adresses;
        const char* Pays;
        const char* SirenGarde;
        const char* TvaGardee;
        const char* AutreGarde;
    } cas[] = {
        {1, "PARTICULIER", false, false, false, false, "FR", "", "", ""},
        {2, "ETRANGER", false, true, true, false, "BE", "", "BE0123456789", "0123.456.789"},
        {3, "PUBLIC", true, false, false, true, "FR", "542107651", "", ""},
        {0, "ENTREPRISE", true, true, false, true, "FR", "542107651", "FR12542107651", ""},
    };
    TkPageClients& p = Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Genre);
        // Starts from a fresh form. The previous client has just been saved, so no question is
        // expected; one would fail the test, as no answer is queued.
        Cliquer("FNouveau");
        Choisir("FGenre", c.Index);
        EXPECT_EQ(Cache("FSiren"), !c.Siren);
        EXPECT_EQ(Cache("FSiret"), !c.Siren);
        EXPECT_EQ(Cache("FAnnuaire"), !c.Siren);
        EXPECT_EQ(Cache("FTva"), !c.Tva);
        EXPECT_EQ(Cache("FAutreId"), !c.AutreId);
        EXPECT_EQ(Cache("FAdresses"), !c.Adresses);
        EXPECT_EQ(Cache("FRecuperer"), !c.Adresses);
        // Every field typed, the hidden ones too.
        Champ("FNom")->SetTexte(QStringLiteral("Client ") + QString::fromUtf8(c.Genre));
        Champ("FSiren")->SetTexte(QStringLiteral("542 107 651"));
        Champ("FSiret")->SetTexte(QStringLiteral("54210765100011"));
        // The foreign client gets a number with a small-letter prefix, a space and dots, stored as
        // BE0123456789. The other kinds get the French number derived from the SIREN, which only a
        // company keeps.
        Champ("FTva")->SetTexte(c.Index == 2 ? QStringLiteral("be 0123.456.789") : TvaIntraDe(SirenClient));
        // Only the outer spaces go when this one is stored; unlike in the VAT number, the dots
        // stay.
        Champ("FAutreId")->SetTexte(QStringLiteral(" 0123.456.789 "));
        Champ("FAdresse1")->SetTexte(QStringLiteral("4 quai Est"));
        Champ("FCp")->SetTexte(QStringLiteral("56100"));
        Champ("FVille")->SetTexte(QStringLiteral("Lorient"));
        // Typed in small letters and expected in capitals: "be" is stored as "BE".
        Taper("FPays", QString::fromUtf8(c.Pays).toLower());
        EXPECT_TRUE(p.AChangements());
        Cliquer("FEnregistrer");
        // Stops here if the save was refused, because the client read back below would not be the
        // one just typed. The problems are printed to show why.
        ASSERT_TRUE(p.Problemes().isEmpty()) << p.Problemes().join(QLatin1Char('\n')).toStdString();
        const TkClient lu = LireClient(Base(), p.Client().Id);
        EXPECT_EQ(lu.Genre, QString::fromUtf8(c.Genre));
        EXPECT_EQ(lu.Pays, QString::fromUtf8(c.Pays));
        EXPECT_EQ(lu.Siren, QString::fromUtf8(c.SirenGarde));
        // The SIRET follows the same rule as the SIREN: kept for the kinds that show it, emptied
        // for the others.
        EXPECT_EQ(lu.Siret, c.Siren ? QStringLiteral("54210765100011") : QString());
        EXPECT_EQ(lu.TvaIntra, c.Index == 0 ? TvaIntraDe(SirenClient) : QString::fromUtf8(c.TvaGardee));
        EXPECT_EQ(lu.AutreId, QString::fromUtf8(c.AutreGarde));
        EXPECT_EQ(p.Message(), QStringLiteral("Enregistré."));
        EXPECT_FALSE(p.AChangements());
    }
}

// The route follows the kind and the country as they are typed; an
// administration's is in orange, and its list label in the tertiary colour.
TEST_F(PageClients, VoieDuClient) {
    const qint64 id = Ajouter(Client(QStringLiteral("Menuiserie Ouest")));
    TkPageClients& p = Ouvrir();
    auto* voie = W<TkValeur>("FVoie");
    EXPECT_EQ(voie->Texte(), ExplicationCircuit(QStringLiteral("FACTURE_ELECTRONIQUE")));
    // Nothing is saved between these steps: the route comes from what is typed. A company in "be"
    // becomes international, and an empty country counts as France again.
    Taper("FPays", QStringLiteral("be"));
    EXPECT_EQ(voie->Texte(), ExplicationCircuit(QStringLiteral("EREPORTING_INTERNATIONAL")));
    Taper("FPays", QString());
    EXPECT_EQ(voie->Texte(), ExplicationCircuit(QStringLiteral("FACTURE_ELECTRONIQUE")));
    Choisir("FGenre", 1);
    EXPECT_EQ(voie->Texte(), ExplicationCircuit(QStringLiteral("EREPORTING_PARTICULIER")));

    Choisir("FGenre", 3);
    // The country was emptied above, so it is typed again before the save.
    Taper("FPays", QStringLiteral("FR"));
    Cliquer("FEnregistrer");
    ASSERT_EQ(p.Client().Genre, QStringLiteral("PUBLIC"));
    EXPECT_EQ(voie->Texte(), ExplicationCircuit(QStringLiteral("CHORUS")));
    // The colour is read from the painted widget, with a tolerance, so the test covers what the
    // user sees and not a stored property.
    const QImage image = voie->grab().toImage();
    EXPECT_TRUE(CouleursProches(Encre(image, image.rect(), !ThemeClair()), QColor(0xF9, 0x73, 0x16), 40));
    // The base holds a single client, so row 0 is the one just saved; its route label, in column
    // 2, has to follow the new kind without another Activer.
    const TkRangee rangee = W<TkListe>("FListe")->Rangee(0);
    ASSERT_EQ(rangee.Id, id);
    EXPECT_EQ(rangee.Cellules.value(2), QStringLiteral("Chorus Pro, pas encore"));
    EXPECT_EQ(rangee.Couleurs.value(2), CouleurTexte3);
    // An invalid colour means that the name cell has none of its own. value() also gives an
    // invalid colour when the list has no such entry.
    EXPECT_FALSE(rangee.Couleurs.value(0).isValid());
}

// Saving: groups of digits are stored as digits, a wrong length is refused
// in the notice (once), and a client not yet saved has its address card shut.
TEST_F(PageClients, EnregistrementEtAvis) {
    TkPageClients& p = Ouvrir();
    EXPECT_FALSE(Cache("FAdresses"));
    EXPECT_TRUE(W<TkChoix>("FTypeAdresse")->LectureSeule());
    EXPECT_FALSE(W<TkBouton>("FAjouterAdresse")->isEnabled());
    EXPECT_EQ(W<TkValeur>("FInfoAdresses")->Texte(), QStringLiteral("Enregistrez d'abord le client : ses adresses s'ajoutent ensuite."));

    Taper("FNom", QStringLiteral("Menuiserie Ouest"));
    // Without the space this is eight digits, one short of a SIREN, so the save is refused and the
    // client keeps id 0.
    Taper("FSiren", QStringLiteral("5421 0765"));
    Taper("FAdresse1", QStringLiteral("4 quai Est"));
    Taper("FCp", QStringLiteral("56100"));
    Taper("FVille", QStringLiteral("Lorient"));
    Cliquer("FEnregistrer");
    EXPECT_EQ(p.Client().Id, 0);
    EXPECT_TRUE(p.MessageErreur());
    EXPECT_EQ(p.Message(), QStringLiteral("Le client n'est pas enregistré : voyez ce qui l'en empêche."));
    // Comparing the whole list also proves that the problem is reported once and that nothing else
    // is wrong.
    EXPECT_EQ(p.Problemes(), QStringList{QStringLiteral("Le SIREN du client a 9 chiffres.")});
    // The message line, right of "Supprimer", in red.
    const QRect supprimer = W("FSupprimer")->geometry();
    const QImage page = p.grab().toImage();
    // The strip starts 16 pixels right of the button. It comes from the button's geometry, which
    // is relative to its parent, and is read in a grab of the page, so the two must share the same
    // origin.
    const QRect ligne(supprimer.right() + 16, supprimer.top(), 300, supprimer.height());
    EXPECT_TRUE(CouleursProches(Encre(page, ligne, !ThemeClair()), CouleurErreur, 60));
    EXPECT_FALSE(Cache("FAvis"));
    EXPECT_EQ(W<TkAvis>("FAvis")->Titre(), QStringLiteral("Ce qui empêche d'enregistrer ce client"));
    EXPECT_TRUE(p.AChangements());

    // Only the SIREN is corrected: the other fields must have survived the refused save for this
    // one to succeed.
    Taper("FSiren", QStringLiteral("542 107 651"));
    Cliquer("FEnregistrer");
    ASSERT_NE(p.Client().Id, 0);
    EXPECT_EQ(LireClient(Base(), p.Client().Id).Siren, SirenClient);
    // A successful save hides the notice of the earlier refusal.
    EXPECT_TRUE(Cache("FAvis"));
    EXPECT_EQ(W<TkValeur>("FInfoAdresses")->Texte(),
              QStringLiteral("Sans adresse, une facture ne part pas. La plus courante est son SIREN : « Ajouter » la pose. Une "
                             "adresse inventée fait refuser la facture."));

    // A private person with only a name.
    Cliquer("FNouveau");
    Choisir("FGenre", 1);
    Taper("FNom", QStringLiteral("Jeanne Martin"));
    Cliquer("FEnregistrer");
    EXPECT_NE(p.Client().Id, 0);
    EXPECT_EQ(p.Message(), QStringLiteral("Enregistré."));
}

// Leaving a client with changes asks first: "Ne pas enregistrer" or closing
// the question moves on; "Enregistrer" with a refused save stays on the
// modified client, the list selection back on it.
TEST_F(PageClients, QuestionAvantDeQuitterUnClient) {
    // The list is sorted by name, so A is shown first and one press of the down arrow leads to B.
    const qint64 a = Ajouter(Client(QStringLiteral("Atelier A")));
    const qint64 b = Ajouter(Client(QStringLiteral("Boutique B")));
    TkPageClients& p = Ouvrir();
    ASSERT_EQ(p.Client().Id, a);
    auto* liste = W<TkListe>("FListe");

    Taper("FVille", QStringLiteral("Quimper"));
    // The answer is queued before the key press because the question is asked and answered while
    // the key is being handled.
    Reponses = {false};
    QTest::keyClick(liste, Qt::Key_Down);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Enregistrer ce client ?"));
    EXPECT_EQ(Questions[0].Message, QStringLiteral("La fiche de « Atelier A » a des changements qui ne sont pas enregistrés."));
    EXPECT_EQ(Questions[0].Oui, QStringLiteral("Enregistrer"));
    EXPECT_EQ(Questions[0].Non, QStringLiteral("Ne pas enregistrer"));
    EXPECT_FALSE(Questions[0].Danger);
    EXPECT_EQ(p.Client().Id, b);
    // The town still in the base shows that the typed "Quimper" was dropped, not saved silently.
    EXPECT_EQ(LireClient(Base(), a).Ville, QStringLiteral("Lorient"));

    // Without a name the save is bound to be refused. The question then says "nouveau client" in
    // place of the name, although this client already exists.
    Taper("FNom", QString());
    Reponses = {true};
    QTest::keyClick(liste, Qt::Key_Up);
    EXPECT_EQ(Questions.last().Message, QStringLiteral("La fiche de « nouveau client » a des changements qui ne sont pas enregistrés."));
    EXPECT_EQ(p.Client().Id, b);
    // The arrow key asked for the row above; after the refused save the list must point to the
    // client still in the form.
    EXPECT_EQ(liste->IdCourant(), b);
    EXPECT_TRUE(p.AChangements());
    EXPECT_EQ(p.Problemes(), QStringList{QStringLiteral("Le nom du client manque.")});

    // Away and back to the page: the typed values stay, still to be saved.
    Taper("FNom", QStringLiteral("Boutique Bleue"));
    // With changes pending, Activer does not reload the client. It asks nothing either: the queue
    // of answers is empty, so a question would fail the test.
    p.Activer();
    EXPECT_EQ(Champ("FNom")->Texte(), QStringLiteral("Boutique Bleue"));
    EXPECT_TRUE(p.AChangements());
    EXPECT_EQ(LireClient(Base(), b).Nom, QStringLiteral("Boutique B"));
}

// Deleting asks in the danger style; a client with a validated invoice stays;
// the last one gone leaves an empty French company and the empty list.
TEST_F(PageClients, Suppression) {
    Ajouter(Client(QStringLiteral("Atelier A")));
    TkPageClients& p = Ouvrir();
    Reponses = {false};
    Cliquer("FSupprimer");
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].Danger);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Supprimer ce client ?"));
    EXPECT_EQ(W<TkListe>("FListe")->Nombre(), 1);
    Reponses = {true};
    Cliquer("FSupprimer");
    EXPECT_EQ(p.Message(), QStringLiteral("« Atelier A » est supprimé."));
    EXPECT_EQ(W<TkListe>("FListe")->Nombre(), 0);
    // With no client left to show, the page returns to the unsaved form, whose id is 0 and which
    // cannot be deleted.
    EXPECT_EQ(p.Client().Id, 0);
    EXPECT_EQ(W<TkChoix>("FGenre")->Code(), QStringLiteral("ENTREPRISE"));
    EXPECT_EQ(Champ("FPays")->Texte(), QStringLiteral("FR"));
    EXPECT_TRUE(Champ("FNom")->Texte().isEmpty());
    EXPECT_FALSE(W<TkBouton>("FSupprimer")->isEnabled());
    EXPECT_FALSE(p.AChangements());

    const qint64 id = Ajouter(Client(QStringLiteral("Boutique B")));
    // The validated invoice is written directly into the table and tied to the client by its id,
    // so the test needs no issuing.
    Base().Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, DATE_FACTURE, ID_CLIENT, CIRCUIT, TOTAL_TTC, VALIDEE_LE, "
                                   "CREE_LE, MODIFIE_LE) VALUES ('VALIDEE', 'F-1', '2024-05-02', ?, 'FACTURE_ELECTRONIQUE', "
                                   "1200, 'x', 'x', 'x')"),
                    {id});
    p.Activer();
    ASSERT_EQ(p.Client().Id, id);
    // With a yes ready, the client can stay only because of its invoice, not because the deletion
    // was declined.
    Reponses = {true};
    Cliquer("FSupprimer");
    EXPECT_EQ(p.Message(), QStringLiteral("Ce client a des factures validées : il reste dans le registre."));
    EXPECT_TRUE(p.MessageErreur());
    EXPECT_EQ(p.Client().Id, id);
    EXPECT_EQ(W<TkListe>("FListe")->Nombre(), 1);
}

// Addresses typed by the user: the SIREN first, which becomes the default
// the issuing gives the buyer; a SIRET of another company refused before the
// base is touched; adding to a modified client saves it first; default and
// deletion.
TEST_F(PageClients, AdressesSaisies) {
    const qint64 id = Ajouter(Client(QStringLiteral("Menuiserie Ouest")));
    TkPageClients& p = Ouvrir();
    auto* liste = W<TkListe>("FAdresses");
    EXPECT_EQ(liste->Nombre(), 0);
    // The drop-down is still on its first type, the SIREN, so there is no value to type: the
    // address comes from the client itself.
    Cliquer("FAjouterAdresse");
    EXPECT_EQ(p.Message(), QStringLiteral("Adresse 542107651 ajoutée."));
    EXPECT_EQ(AdresseFeParDefaut(Base(), id), SirenClient);
    ASSERT_EQ(liste->Nombre(), 1);
    // The cells are the address, its type, its label, its state in the directory and the default
    // mark. An address typed by hand has no state yet.
    EXPECT_EQ(liste->Rangee(0).Cellules, QStringList({"542107651", "SIREN", "", "jamais vérifiée", "✓"}));
    EXPECT_EQ(liste->Rangee(0).Couleurs.value(3), CouleurTexte3);
    // The only address is already the default, so there is nothing to change.
    EXPECT_FALSE(W<TkBouton>("FParDefaut")->isEnabled());

    Choisir("FTypeAdresse", 1);
    EXPECT_FALSE(Cache("FValeurAdresse"));
    EXPECT_EQ(Champ("FValeurAdresse")->Indice(), QStringLiteral("14 chiffres"));
    // The first value has 13 digits. The second has 14 once the spaces are removed, but it begins
    // with 732829320 while the client's SIREN is 542107651.
    const struct {
        const char* Valeur;
        const char* Message;
    } refus[] = {{"5421076510001", "Un établissement se désigne par son SIRET : 14 chiffres."},
                 {"732 829 320 00074", "Ce SIRET n'est pas un établissement de ce client."}};
    for (const auto& r : refus) {
        Taper("FValeurAdresse", QString::fromUtf8(r.Valeur));
        Cliquer("FAjouterAdresse");
        EXPECT_EQ(p.Message(), QString::fromUtf8(r.Message));
        EXPECT_TRUE(p.MessageErreur());
    }
    // Read from the base after both refusals: neither left an address behind.
    EXPECT_EQ(Adresses(id), QStringList{"542107651 *"});

    // A change not saved goes to the base with the address.
    Taper("FVille", QStringLiteral("Quimper"));
    Choisir("FTypeAdresse", 2);
    Taper("FValeurAdresse", QStringLiteral("COMPTA"));
    Taper("FLibelleAdresse", QStringLiteral("Service compta"));
    Cliquer("FAjouterAdresse");
    EXPECT_EQ(LireClient(Base(), id).Ville, QStringLiteral("Quimper"));
    EXPECT_FALSE(p.AChangements());
    // The typed code is joined to the SIREN with an underscore: "COMPTA" gives 542107651_COMPTA. A
    // second address does not take the default from the first.
    EXPECT_EQ(Adresses(id), QStringList({"542107651 *", "542107651_COMPTA"}));
    EXPECT_TRUE(Champ("FValeurAdresse")->Texte().isEmpty());

    ASSERT_TRUE(W<TkBouton>("FParDefaut")->isEnabled());
    liste->ChoisirId(liste->Rangee(1).Id);
    Cliquer("FParDefaut");
    EXPECT_EQ(p.Message(), QStringLiteral("Adresse par défaut changée."));
    EXPECT_EQ(AdresseFeParDefaut(Base(), id), QStringLiteral("542107651_COMPTA"));

    liste->ChoisirId(liste->Rangee(0).Id);  // the default comes first
    // Two answers for two clicks: the no keeps both addresses, the yes deletes the selected one.
    Reponses = {false, true};
    Cliquer("FSupprimerAdresse");
    EXPECT_EQ(Adresses(id).size(), 2);
    Cliquer("FSupprimerAdresse");
    EXPECT_TRUE(Questions.last().Danger);
    EXPECT_EQ(Questions.last().Message, QStringLiteral("L'adresse 542107651_COMPTA ne servira plus aux prochaines factures de ce "
                                                       "client. Celles déjà émises la gardent."));
    EXPECT_EQ(p.Message(), QStringLiteral("Adresse 542107651_COMPTA supprimée."));
    // The deleted address was the default, so the one that remains has taken the role over.
    EXPECT_EQ(Adresses(id), QStringList{"542107651 *"});
}

// The national directory through SUPER PDP: what each button stores and says.
TEST_F(PageClients, AnnuaireNational) {
    const qint64 id = Ajouter(Client(QStringLiteral("Menuiserie Ouest")));
    TkPageClients& p = Ouvrir();

    // Set after the page was opened: the page must take the settings as they are when a button is
    // clicked.
    RegerSuperPdp();

    // Blank and spaced identifiers are never stored, nor made the default.
    Super.Serveur.Repondre("GET", EntreesAnnuaire,
                           {200, R"({"data":[{"identifier":"","is_active":true},{"identifier":"0225:542107651 X","is_active":true},)"
                                 R"({"identifier":"0225:542107651","is_active":true},{"identifier":"0225:542107651_COMPTA","is_active":false}]})"});
    // Of the four entries two are kept: the empty identifier and the one containing a space are
    // dropped, and the prefix "0225:" is removed from the others.
    Cliquer("FRecuperer");
    // The read goes on in the background after the click. Meanwhile the button is disabled, so it
    // cannot start a second read.
    EXPECT_TRUE(p.AnnuaireFeEnCours());
    EXPECT_EQ(p.Message(), QStringLiteral("Lecture de l'annuaire par SUPER PDP…"));
    EXPECT_FALSE(W<TkBouton>("FRecuperer")->isEnabled());
    AttendreAnnuaire();
    EXPECT_EQ(p.Message(), QStringLiteral("2 adresses ajoutées depuis l'annuaire."));
    // The client had no address, so the first one kept becomes the default. Inactive addresses are
    // stored too, with their state.
    EXPECT_EQ(Adresses(id), QStringList({"542107651 * active", "542107651_COMPTA inactive"}));
    ASSERT_EQ(W<TkListe>("FAdresses")->Nombre(), 2);
    EXPECT_EQ(W<TkListe>("FAdresses")->Rangee(0).Cellules.value(3), QStringLiteral("active"));
    EXPECT_EQ(W<TkListe>("FAdresses")->Rangee(0).Couleurs.value(3), CouleurSucces);
    EXPECT_EQ(W<TkListe>("FAdresses")->Rangee(1).Couleurs.value(3), CouleurErreur);

    // The cases build on each other. The total counts the entries of the answer, not the stored
    // addresses: the second case says 1 of 1 while the base holds two. No active address at all is
    // shown as an error, and the last, empty answer must leave the states set by the earlier
    // cases.
    const struct {
        const char* Corps;
        const char* Message;
        bool Erreur;
    } verifications[] = {
        {R"({"data":[{"identifier":"0225:542107651","is_active":true},{"identifier":"0225:542107651_COMPTA","is_active":true}]})",
         "Vérifiées : 2 adresses actives sur 2 dans l'annuaire.", false},
        {R"({"data":[{"identifier":"0225:542107651","is_active":true}]})", "Vérifiées : 1 adresse active sur 1 dans l'annuaire.", false},
        {R"({"data":[{"identifier":"0225:542107651","is_active":false}]})", "Vérifiées : 0 adresse active sur 1 dans l'annuaire.", true},
        {R"({"data":[]})", "L'annuaire ne connaît aucune adresse pour ce SIREN : le client n'a peut-être pas encore choisi sa plateforme.", true},
    };
    for (const auto& v : verifications) {
        SCOPED_TRACE(v.Message);
        Super.Serveur.Repondre("GET", EntreesAnnuaire, {200, v.Corps});
        Cliquer("FVerifier");
        AttendreAnnuaire();
        EXPECT_EQ(p.Message(), QString::fromUtf8(v.Message));
        EXPECT_EQ(p.MessageErreur(), v.Erreur);
    }
    // An address the directory no longer lists is inactive; an empty answer changes nothing.
    EXPECT_EQ(Adresses(id), QStringList({"542107651 * inactive", "542107651_COMPTA inactive"}));

    // A platform failure comes back as its error text.
    Super.Panne("GET", EntreesAnnuaire, TkPanne::Erreur500);
    Cliquer("FRecuperer");
    AttendreAnnuaire();
    EXPECT_TRUE(p.Message().startsWith(QStringLiteral("L'annuaire n'a pas pu se lire : "))) << p.Message().toStdString();

    // A client whose SIREN went (changed elsewhere) has its own sentence.
    Base().Executer(QStringLiteral("UPDATE CLIENTS SET SIREN = NULL WHERE ID = ?"), {id});
    // The SIREN was removed behind the page's back, so the client has to be read again before the
    // click.
    p.Activer();
    Cliquer("FVerifier");
    EXPECT_EQ(p.Message(), QStringLiteral("Le client n'a pas de SIREN : l'annuaire ne le connaîtrait pas."));

    // With manual filing both buttons send the user to the company page.
    TkReglagesPlateforme r = LireReglagesPlateforme(Base());
    // The client still has no SIREN at this point, yet the message below is about the platform:
    // that setting is checked first.
    r.Code = QStringLiteral("MANUEL");
    EnregistrerReglagesPlateforme(Base(), r);
    for (const char* bouton : {"FRecuperer", "FVerifier"}) {
        p.Activer();
        Cliquer(bouton);
        // Checked without waiting, since the refusal comes before any read is started.
        EXPECT_EQ(p.Message(), QStringLiteral("L'annuaire de la facturation électronique se lit par votre plateforme : réglez-la "
                                              "d'abord (page Entreprise)."))
            << bouton;
    }
    EXPECT_FALSE(p.AnnuaireFeEnCours());
}

// A read whose page is gone, or whose company was replaced by another one,
// stores nothing when it ends.
TEST_F(PageClients, AnnuaireNationalQuiArriveTrop) {
    const qint64 id = Ajouter(Client(QStringLiteral("Menuiserie Ouest")));
    RegerSuperPdp();
    TkReponseFausse lente(200, R"({"data":[{"identifier":"0225:542107651","is_active":true}]})");
    // Long enough for the page to be destroyed, or the company replaced, while the answer is still
    // on its way.
    lente.DelaiMs = 400;

    Ouvrir();
    Super.Serveur.Repondre("GET", EntreesAnnuaire, lente);
    Cliquer("FRecuperer");
    // Destroys the page with its read under way; whatever ends the read must not rely on the page
    // still being there.
    Page.reset();
    EXPECT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    // The end of the background work may leave an event in the queue. It is delivered here, so
    // that a late write would happen before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Adresses(id).isEmpty());

    TkPageClients& p = Ouvrir();
    Super.Serveur.Repondre("GET", EntreesAnnuaire, lente);
    Cliquer("FRecuperer");
    // From here Base() means the new company, which must not receive addresses read for a client
    // of the other one.
    CompleterEntrepriseExemple(CreerEntreprise());  // the user opens another company meanwhile
    AttendreAnnuaire();
    // The abandoned read stays silent: the user is not told of a failure.
    EXPECT_FALSE(p.MessageErreur());
    EXPECT_TRUE(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS_ADRESSES_FE")).Entier() == 0);
    // The first company is opened again to check its base as well. The setting that chooses it has
    // to be written before OuvrirEntreprise reads it.
    FermerEntreprise();
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QStringLiteral("1"));
    OuvrirEntreprise();
    // Adresses goes through Base(), which dereferences the open base, so the test stops here if
    // none was opened.
    ASSERT_TRUE(BaseOuverte());
    EXPECT_TRUE(Adresses(id).isEmpty());
}

// One path as a user takes it: a new client filled from the company
// directory with a closed establishment, saved with the VAT number computed
// from its SIREN, a SIRET address of another company refused and its own
// accepted, the national directory read, and the client deleted.
TEST_F(PageClients, ParcoursComplet) {
    // The head office in Lorient is open and the establishment in Brest is closed, so the
    // directory window hides the second until its box is ticked.
    Annuaire.Repondre({200, R"({"results":[{"siren":"542107651","nom_raison_sociale":"MENUISERIE OUEST","nature_juridique":"5499",)"
                            R"("etat_administratif":"A","siege":{"siret":"54210765100011","est_siege":true,"numero_voie":"4",)"
                            R"("libelle_voie":"QUAI EST","code_postal":"56100","libelle_commune":"LORIENT","etat_administratif":"A"},)"
                            R"("matching_etablissements":[{"siret":"54210765100029","est_siege":false,"numero_voie":"9",)"
                            R"("libelle_voie":"RUE DU PORT","code_postal":"29200","libelle_commune":"BREST","etat_administratif":"F"}]}]})"});
    RegerSuperPdp();
    TkPageClients& p = Ouvrir();
    Cliquer("FNouveau");
    EXPECT_EQ(p.Message(), QStringLiteral("Nouveau client : donnez son genre et son nom, puis enregistrez."));

    // Queued before the click because that click runs the window's modal loop and returns only
    // once the window is closed; this step runs inside the loop.
    QTimer::singleShot(0, [] {
        auto* f = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        auto* nom = f->findChild<TkChamp*>(QStringLiteral("FNom"));
        QTest::keyClicks(nom->Saisie(), QStringLiteral("Menuiserie Ouest"));
        QTest::keyClick(nom->Saisie(), Qt::Key_Return);
        // The search is asynchronous, and the list has its rows only when it is over.
        EXPECT_TRUE(TraiterJusquA([f] { return !f->EnCours(); }));
        QTest::mouseClick(f->findChild<TkCase*>(QStringLiteral("FFermes")), Qt::LeftButton);
        auto* liste = f->findChild<TkListe*>(QStringLiteral("FListe"));
        // The head office is the first row, so one press reaches the closed establishment; Enter
        // then takes it and closes the window.
        QTest::keyClick(liste, Qt::Key_Down);
        QTest::keyClick(liste, Qt::Key_Return);
    });
    Cliquer("FAnnuaire");
    EXPECT_EQ(Champ("FNom")->Texte(), QStringLiteral("MENUISERIE OUEST"));
    // The ending 00029 belongs to Brest, which shows that the chosen row was used and not the head
    // office.
    EXPECT_EQ(Champ("FSiret")->Texte(), QStringLiteral("54210765100029"));
    EXPECT_EQ(Champ("FVille")->Texte(), QStringLiteral("BREST"));
    // The warning uses the error style, but the fields stay filled and the client can still be
    // saved.
    EXPECT_TRUE(p.MessageErreur());
    EXPECT_EQ(p.Message(), QStringLiteral("Rempli par l'annuaire, mais cet établissement y est fermé : MENUISERIE OUEST, 29200 BREST. "
                                          "Vérifiez, puis enregistrez."));
    EXPECT_TRUE(p.AChangements());
    // Filling the form stores nothing: no address is attached to id 0 and the list of clients is
    // still empty.
    EXPECT_TRUE(LireAdressesFe(Base(), 0).isEmpty());
    EXPECT_EQ(W<TkListe>("FListe")->Nombre(), 0);

    Cliquer("FEnregistrer");
    const qint64 id = p.Client().Id;
    ASSERT_NE(id, 0);
    const TkClient lu = LireClient(Base(), id);
    EXPECT_EQ(lu.Siren, SirenClient);
    // The directory's answer holds no VAT number; the one stored was worked out from the SIREN.
    EXPECT_EQ(lu.TvaIntra, TvaIntraDe(SirenClient));

    Choisir("FTypeAdresse", 1);
    Taper("FValeurAdresse", QStringLiteral("73282932000074"));
    Cliquer("FAjouterAdresse");
    EXPECT_EQ(p.Message(), QStringLiteral("Ce SIRET n'est pas un établissement de ce client."));
    // This is the SIRET of the head office while the client was filled with the one in Brest: what
    // must match is the SIREN, the first nine digits. Being the first address stored, it becomes
    // the default.
    Taper("FValeurAdresse", QStringLiteral("542 107 651 00011"));
    Cliquer("FAjouterAdresse");
    EXPECT_EQ(Adresses(id), QStringList{"542107651_54210765100011 *"});

    // No answer was programmed for this read, so the fake gives its own entries: two new
    // addresses, three with the one typed above.
    Cliquer("FRecuperer");
    AttendreAnnuaire();
    EXPECT_EQ(p.Message(), QStringLiteral("2 adresses ajoutées depuis l'annuaire."));
    EXPECT_EQ(W<TkListe>("FAdresses")->Nombre(), 3);

    Reponses = {true};
    Cliquer("FSupprimer");
    EXPECT_EQ(p.Message(), QStringLiteral("« MENUISERIE OUEST » est supprimé."));
    // The three addresses do not prevent the deletion, unlike a validated invoice.
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS")).Entier(), 0);
}

// Without a company base, only the notice and the button that leads to the
// company page show.
TEST_F(PageClients, SansBase) {
    // Closed before the page is built, so the page never has a base in this test.
    FermerEntreprise();
    TkPageClients& p = Ouvrir();
    EXPECT_FALSE(Cache("FSansBase"));
    EXPECT_EQ(W<TkAvis>("FSansBase")->Titre(), QStringLiteral("Décrivez d'abord votre entreprise"));
    EXPECT_FALSE(Cache("FDecrire"));
    for (const char* n : {"FRecherche", "FNouveau", "FListe", "FEnregistrer", "FSupprimer", "FDefil"}) EXPECT_TRUE(Cache(n)) << n;
    int montree = -1;
    // MontrerPage is shared by the whole program. The function set here refers to a local
    // variable, so it is removed right after the click, before that variable disappears.
    MontrerPage = [&montree](quint8 APage) { montree = APage; };
    Cliquer("FDecrire");
    MontrerPage = nullptr;
    EXPECT_EQ(montree, 2);
    // Called directly, since the button is hidden: without a base the save gives up and returns
    // false.
    EXPECT_FALSE(p.Enregistrer());
    CreerEntreprise();  // TearDown closes it
}
