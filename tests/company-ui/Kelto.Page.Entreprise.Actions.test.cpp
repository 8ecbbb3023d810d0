// The company page's actions: the save with its checks and the first save
// that creates the company, the directory fill, the logo, the invoice
// presentation card, the sample invoice and the backup folder.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "FauxAnnuaire.h"
#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Hote.Systeme.h"
#include "Kelto.Catalogue.h"
#include "Kelto.FacturX.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.Liste.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Presentation.h"
#include "Kelto.Theme.h"
#include "PageEntrepriseSondee.h"
#include "PlateformeLocale.h"

namespace {

// Fixture that stands in for the question windows. Each question the page asks is noted in
// Questions and answered with the first value left in Reponses, so a test queues its answers
// before the click that raises the question. A test that queues nothing thereby states that no
// question may come.
class ActionsEntreprise : public TestPageEntreprise {
protected:
    void SetUp() override {
        TestPageEntreprise::SetUp();
        PoserRepondeur([this](TkQuestion& AQuestion) {
            Questions << AQuestion;
            if (Reponses.isEmpty()) {
                // ADD_FAILURE and not an ASSERT macro, since ASSERT leaves with a plain return and
                // this handler has to return a bool. The unplanned question is answered with false
                // and the test runs on.
                ADD_FAILURE() << "question inattendue : " << AQuestion.Titre.toStdString();
                return false;
            }
            return Reponses.takeFirst();
        });
    }
    void TearDown() override {
        // An answer left over means that a question the test planned for was never asked.
        EXPECT_TRUE(Reponses.isEmpty());
        TestPageEntreprise::TearDown();
    }
    // The example company open and shown on the page.
    TkPageSondee& PageExemple() {
        // Exemple() comes before Montrer(), so that the page opens on a company that is already
        // there. A test that needs the page without a company calls Montrer() alone.
        Exemple();
        return Montrer();
    }
    // What the user types over the whole text of a field.
    static void Remplacer(TkChamp* AChamp, const QString& ATexte) {
        // The old text goes with a real key press, as a user would do it. With an empty ATexte
        // that deletion is the whole edit and the field ends up blank.
        AChamp->Saisie()->setFocus();
        AChamp->Saisie()->selectAll();
        QTest::keyClick(AChamp->Saisie(), Qt::Key_Delete);
        // Pasted, as accented letters are not keys of the test's keyboard.
        if (!ATexte.isEmpty()) AChamp->Saisie()->insert(ATexte);
    }
    static void Cliquer(TkBouton* ABouton) {
        // An ASSERT in a helper leaves the helper only. With a hidden or disabled button the
        // failure is recorded, no click is made, and the calling test goes on to its next line.
        ASSERT_TRUE(ABouton->isVisible());
        ASSERT_TRUE(ABouton->isEnabled());
        QTest::mouseClick(ABouton, Qt::LeftButton);
    }
    // Needs an open company, as the pointer is not checked here. The test of the first save
    // therefore asserts that BaseOuverte() is not null before it calls this.
    static TkBase& Base() { return *BaseOuverte(); }

    QList<TkQuestion> Questions;
    QList<bool> Reponses;
};

// Encodes a plain image in memory, so that the test holds the very bytes it writes to disk and can
// compare them one by one with the logo read back from the database.
QByteArray Png(int ALargeur, int AHauteur) {
    QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
    image.fill(QColor(0x1F, 0x6F, 0xC4));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

// A presentation file as a designer sends it.
QString Presentation(const QString& ANom, const QString& ASiren, const QString& ASuite = QString()) {
    // The JSON object is left open here and closed by the return. ASuite takes the place of the
    // default colours and is pasted as it is, so it must start with a comma.
    QString t = QStringLiteral(R"({"format": "orv-ledra-presentation", "version": 1, "nom": "%1", "demande": "D-7")").arg(ANom);
    // Null and empty differ here: QString() leaves the "siren" key out altogether, while an empty
    // text that is not null would write the key with an empty value.
    if (!ASiren.isNull()) t += QStringLiteral(R"(, "siren": "%1")").arg(ASiren);
    t += ASuite.isEmpty() ? QStringLiteral(R"(, "couleurs": {"principale": "#24425F"})") : ASuite;
    return t + QLatin1Char('}');
}

}  // namespace

// ---------------------------------------------------------------- save

TEST_F(ActionsEntreprise, VerificationsAvantEnregistrement) {
    // One row is one edit followed by a save. Champ is a function because the field is fetched
    // after Charger(), from the page as it then stands; mentionDe goes through the FMentions list.
    // Onglet is the tab that a refusal must bring forward.
    struct TkCas {
        const char* Nom;
        std::function<TkChamp*(TkPageSondee&)> Champ;
        QString Texte;
        QString Message;  // empty: the save goes through
        int Onglet;
    };
    const QString siren = QStringLiteral("Le SIREN a 9 chiffres.");
    const QString delai = QStringLiteral("Le délai de paiement est un nombre de jours, de 0 à 365.");
    const QString pays = QStringLiteral("Le pays s'écrit en deux lettres : FR, BE, DE…");
    const auto sirenDe = [](TkPageSondee& P) { return P.FSiren; };
    const auto siretDe = [](TkPageSondee& P) { return P.FSiret; };
    const auto delaiDe = [](TkPageSondee& P) { return P.FDelai; };
    const auto paysDe = [](TkPageSondee& P) { return P.FPays; };
    const auto mentionDe = [](TkPageSondee& P) { return P.FMentions[2].Texte; };
    // The order of the rows counts, because an accepted row really changes the database and the
    // next Charger() reads it back. The empty SIREN, the empty SIRET and the country "be" are thus
    // still stored when the final checks run.
    const TkCas cas[] = {
        {"SIREN en groupes", sirenDe, QStringLiteral("732 829 320"), {}, 0},
        {"SIREN de 8 chiffres", sirenDe, QStringLiteral("73282932"), siren, 0},
        {"SIREN vide", sirenDe, QString(), {}, 0},
        {"SIRET de 13 chiffres", siretDe, QStringLiteral("7328293200000"), QStringLiteral("Le SIRET a 14 chiffres."), 0},
        {"SIRET vide", siretDe, QString(), {}, 0},
        {"délai vide", delaiDe, QString(), delai, 4},
        {"délai de 366 jours", delaiDe, QStringLiteral("366"), delai, 4},
        {"délai négatif", delaiDe, QStringLiteral("-1"), delai, 4},
        {"pays en minuscules", paysDe, QStringLiteral("be"), {}, 1},
        {"pays d'espaces", paysDe, QStringLiteral("  "), pays, 1},
        {"pays d'une lettre", paysDe, QStringLiteral("F"), pays, 1},
        {"mention sans texte", mentionDe, QStringLiteral("   "), QStringLiteral("Une mention a besoin d'un texte."), 4},
    };
    TkPageSondee& p = PageExemple();
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        // Reloading drops the edit that the previous row had refused. Without it the "-1" of the
        // payment delay would still be on the page when the country "be" is saved, and that row
        // would fail for the wrong reason.
        p.Charger();
        // Starts on a tab other than the expected one: 3 when 0 is expected, 0 when 1 or 4 is. The
        // tab seen after a refusal then proves that the page moved to the faulty field.
        p.FSections->SetIndex(c.Onglet == 0 ? 3 : 0);
        TkChamp* champ = c.Champ(p);
        Remplacer(champ, c.Texte);
        // Read just before the click: the same VersionLigne afterwards shows that a refused save
        // did not write the company's row.
        const TkEntreprise avant = LireEntreprise(Base());
        Cliquer(p.FEnregistrer);
        if (c.Message.isEmpty()) {
            EXPECT_FALSE(p.FMessageErreur) << qPrintable(p.FMessage);
            EXPECT_TRUE(p.FMessage.startsWith(QStringLiteral("Enregistrée"))) << qPrintable(p.FMessage);
            EXPECT_FALSE(p.AChangements());
        } else {
            EXPECT_TRUE(p.FMessageErreur);
            EXPECT_EQ(p.FMessage, c.Message);
            EXPECT_EQ(p.FSections->Index(), c.Onglet);
            EXPECT_EQ(QApplication::focusWidget(), champ->Saisie());
            EXPECT_EQ(LireEntreprise(Base()).VersionLigne, avant.VersionLigne);
            EXPECT_TRUE(p.AChangements());
        }
    }
    // The typed "be" is stored in capitals, and the two refused countries that came after it have
    // not replaced it.
    const TkEntreprise e = LireEntreprise(Base());
    EXPECT_EQ(e.Pays, QStringLiteral("BE"));
    EXPECT_EQ(e.Siren, QString());
    EXPECT_EQ(e.Siret, QString());
}

TEST_F(ActionsEntreprise, PremierEnregistrementCreeLEntreprise) {
    TkPageSondee& p = Montrer();
    // Without a name nothing is created.
    Cliquer(p.FEnregistrer);
    EXPECT_EQ(p.FMessage, QStringLiteral("Donnez au moins la raison sociale pour créer l'entreprise."));
    EXPECT_EQ(QApplication::focusWidget(), p.FRaison->Saisie());
    EXPECT_TRUE(NumerosEntreprises().isEmpty());

    Remplacer(p.FRaison, QStringLiteral("Atelier Neuf"));
    // A platform chosen before the company exists is not kept.
    // (the choice is read-only without a company: set as a page reloaded over an edit would hold it)
    p.FPlateforme->SetCode(QStringLiteral("SUPERPDP"));
    // The flag is raised by hand with the code, so that the save finds a platform change pending.
    // After the creation both the database and the page must still say MANUEL.
    p.FPlateformeModifiee = true;
    Cliquer(p.FEnregistrer);

    EXPECT_EQ(NumerosEntreprises(), QList<int>{1});
    EXPECT_TRUE(QFileInfo::exists(DossierEntreprises() + QStringLiteral("/1/entreprise.sqlite")));
    // Lists the files ending in .creation in the company's folder. None may remain once the
    // database is in place.
    EXPECT_EQ(QDir(DossierEntreprises() + QStringLiteral("/1")).entryList({QStringLiteral("*.creation")}, QDir::Files), QStringList());
    ASSERT_NE(BaseOuverte(), nullptr);
    // The number of the new company is also kept in the settings, as text.
    EXPECT_EQ(LireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise")), QStringLiteral("1"));
    EXPECT_EQ(LireEntreprise(Base()).RaisonSociale, QStringLiteral("Atelier Neuf"));
    // The page must show the mentions that the new database holds. Two empty lists would also have
    // equal sizes, which is why the next line asks for at least one mention.
    EXPECT_EQ(p.FMentions.size(), LireMentions(Base()).size());
    EXPECT_FALSE(p.FMentions.isEmpty());
    EXPECT_EQ(LireReglagesPlateforme(Base()).Code, QStringLiteral("MANUEL"));
    EXPECT_EQ(p.FPlateforme->Code(), QStringLiteral("MANUEL"));
    EXPECT_FALSE(p.AChangements());

    // The count is worked out from what was stored instead of being written as a number, so it
    // follows the rules of PointsARevoir. It must exceed 1, as the message expected below is in
    // the plural.
    const int n = TkPageSondee::PointsARevoir(LireEntreprise(Base()), LireMentions(Base()), PlateformeEnBacASable(Base())).size();
    ASSERT_GT(n, 1);
    EXPECT_EQ(p.FProblemes.size(), n);
    EXPECT_FALSE(p.FMessageErreur);
    EXPECT_EQ(p.FMessage, QStringLiteral("Enregistrée ; %1 points à revoir.").arg(n));
    EXPECT_EQ(p.FAvis->Titre(), QStringLiteral("À revoir avant d'émettre une facture"));
    EXPECT_TRUE(p.FChoisirLogo->isEnabled());
}

TEST_F(ActionsEntreprise, EnregistrementsSuccessifsEtMentionEnEchec) {
    TkPageSondee& p = PageExemple();
    // Two saves with no reload in between. The second passes only if the page holds the row
    // version left by the first; a stale version is refused, as the end of this test shows.
    Remplacer(p.FVille, QStringLiteral("Lyon 3e"));
    Cliquer(p.FEnregistrer);
    EXPECT_FALSE(p.FMessageErreur) << qPrintable(p.FMessage);
    Remplacer(p.FVille, QStringLiteral("Lyon 7e"));
    Cliquer(p.FEnregistrer);
    EXPECT_FALSE(p.FMessageErreur) << qPrintable(p.FMessage);
    EXPECT_EQ(LireEntreprise(Base()).Ville, QStringLiteral("Lyon 7e"));

    // A mention that cannot be written: nothing of the save stays.
    Base().Executer(QStringLiteral("CREATE TABLE ECRITES (ID INTEGER)"));
    // This trigger notes the ID of each mention that is updated. Comparing texts would not reveal
    // a mention rewritten with the same content; this log does.
    Base().Executer(QStringLiteral("CREATE TRIGGER ECRITE AFTER UPDATE ON MENTIONS BEGIN INSERT INTO ECRITES VALUES (NEW.ID); END"));
    // RAISE(ABORT) undoes the failing statement alone and leaves an open transaction open. That
    // the company's row is also unchanged afterwards must therefore come from the save itself, not
    // from the trigger.
    Base().Executer(QStringLiteral("CREATE TRIGGER VERROU BEFORE UPDATE ON MENTIONS BEGIN SELECT RAISE(ABORT, 'mention verrouillée'); END"));
    const QList<TkMention> avant = LireMentions(Base());
    const TkEntreprise entrepriseAvant = LireEntreprise(Base());
    Remplacer(p.FRaison, QStringLiteral("Atelier Dupré et fils"));
    Remplacer(p.FMentions[1].Texte, QStringLiteral("Pénalités : trois fois le taux légal."));
    Cliquer(p.FEnregistrer);
    EXPECT_TRUE(p.FMessageErreur);
    EXPECT_TRUE(p.FMessage.startsWith(QStringLiteral("L'entreprise n'a pas pu être enregistrée : "))) << qPrintable(p.FMessage);
    EXPECT_TRUE(p.FMessage.contains(QStringLiteral("mention verrouillée"))) << qPrintable(p.FMessage);
    const TkEntreprise entrepriseApres = LireEntreprise(Base());
    EXPECT_EQ(entrepriseApres.RaisonSociale, entrepriseAvant.RaisonSociale);
    EXPECT_EQ(entrepriseApres.VersionLigne, entrepriseAvant.VersionLigne);
    EXPECT_EQ(LireMentions(Base())[1].Texte, avant[1].Texte);
    EXPECT_TRUE(p.AChangements());
    // Origine still holds the stored text, not the typed one. That difference is what lets the
    // next save see this mention as changed and write it.
    EXPECT_EQ(p.FMentions[1].Origine.Texte, avant[1].Texte);

    // Once writable again the same save goes through, the unchanged mentions untouched.
    Base().Executer(QStringLiteral("DROP TRIGGER VERROU"));
    // The page has not been reloaded or retyped, so this click sends the very edits that failed.
    // The ECRITE trigger is still in place and logs what gets written.
    Cliquer(p.FEnregistrer);
    EXPECT_FALSE(p.FMessageErreur) << qPrintable(p.FMessage);
    EXPECT_EQ(LireEntreprise(Base()).RaisonSociale, QStringLiteral("Atelier Dupré et fils"));
    const QList<TkMention> apres = LireMentions(Base());
    ASSERT_EQ(apres.size(), avant.size());
    EXPECT_EQ(apres[1].Id, avant[1].Id);
    EXPECT_EQ(apres[1].Texte, QStringLiteral("Pénalités : trois fois le taux légal."));
    // GROUP_CONCAT joins the logged IDs with commas. For a mention of ID 2, "2" means one write,
    // "2,2" the same mention written twice and "1,2" another one touched as well. The failed save
    // must have left no entry either.
    EXPECT_EQ(Base().Valeur(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM ECRITES")).Texte(), QString::number(avant[1].Id));
    EXPECT_FALSE(p.AChangements());

    // Changed elsewhere since the load: that sentence alone.
    TkEntreprise ailleurs = LireEntreprise(Base());
    // Both copies carry the same row version. Saving the first moves the stored version on, so
    // saving the second throws EkVersion. Its message is taken from there, and the page must show
    // it word for word, without the "n'a pas pu être enregistrée" lead-in.
    TkEntreprise perime = ailleurs;
    ailleurs.Telephone = QStringLiteral("04 72 00 00 00");
    EnregistrerEntreprise(Base(), ailleurs);
    QString attendu;
    try {
        EnregistrerEntreprise(Base(), perime);
    } catch (const EkVersion& e) {
        attendu = e.Message();
    }
    ASSERT_FALSE(attendu.isEmpty());
    Remplacer(p.FVille, QStringLiteral("Lyon"));
    Cliquer(p.FEnregistrer);
    EXPECT_TRUE(p.FMessageErreur);
    EXPECT_EQ(p.FMessage, attendu);
    EXPECT_EQ(LireEntreprise(Base()).Ville, QStringLiteral("Lyon 7e"));
}

TEST_F(ActionsEntreprise, CompleteApresLIbanEtLaTva) {
    TkBase& base = Exemple();
    // The IBAN and the VAT number are emptied in the database before the page opens, so that it
    // loads with problems to report. Filling in those two fields must then be enough to clear the
    // list.
    TkEntreprise e = LireEntreprise(base);
    e.Iban.clear();
    e.TvaIntra.clear();
    EnregistrerEntreprise(base, e);
    TkPageSondee& p = Montrer();
    ASSERT_FALSE(p.FProblemes.isEmpty());
    Remplacer(p.FIban, QStringLiteral("FR76 3000 6000 0112 3456 7890 189"));
    Remplacer(p.FTva, QStringLiteral("FR44732829320"));
    Cliquer(p.FEnregistrer);
    EXPECT_EQ(p.FMessage, QStringLiteral("Enregistrée.")) << qPrintable(p.FProblemes.join('\n'));
    // The notice does not vanish with the last problem: it stays in view and turns into the
    // success one.
    EXPECT_FALSE(p.FAvis->isHidden());
    EXPECT_EQ(p.FAvis->Genre(), TkGenreAvis::avSucces);
    EXPECT_EQ(p.FAvis->Titre(), QStringLiteral("L'entreprise est complète"));
}

// ---------------------------------------------------------------- directory

TEST_F(ActionsEntreprise, RempliParLAnnuaire) {
    TkFauxAnnuaire annuaire;
    // The fake directory answers from this process with a certificate of its own, so that
    // certificate has to be trusted and the addresses pointed at the fake server before the page
    // searches. OublierPlateformeLocale() at the end takes the local settings away again.
    PoserCertificatDeConfiance(annuaire.Serveur.CertificatPem());
    ConfigurerPlateformeLocale({annuaire.Racine(), QStringLiteral("client-essai"), QStringLiteral("client-production"), annuaire.Racine()});
    struct TkCas {
        const char* Etat;
        bool Fermes;
        QString Message;
        bool Erreur;
    };
    // "A" is an open establishment and "F" a closed one. The closed one still fills the fields,
    // but its message is shown as an error so that the user notices.
    const TkCas cas[] = {
        {"A", false, QStringLiteral("Rempli par l'annuaire : ATELIER DUPRE, 69007 LYON. Vérifiez, puis enregistrez."), false},
        {"F", true,
         QStringLiteral("Rempli par l'annuaire, mais cet établissement y est fermé : ATELIER DUPRE, 69007 LYON. Vérifiez, puis "
                        "enregistrez."),
         true},
    };
    TkPageSondee& p = PageExemple();
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Etat);
        p.Charger();
        Remplacer(p.FCourriel, QStringLiteral("contact@atelier.fr"));
        const int version = LireEntreprise(Base()).VersionLigne;
        // A single arg() replaces both %1, as QString fills in each occurrence of the same marker.
        // The company and its head office therefore always have the same state.
        annuaire.Repondre({200, QStringLiteral(R"({"results":[{"siren":"732829320","nom_raison_sociale":"ATELIER DUPRE",)"
                                               R"("nature_juridique":"5710","etat_administratif":"%1","siege":{"siret":)"
                                               R"("73282932000017","est_siege":true,"numero_voie":"9","libelle_voie":"RUE DU PORT",)"
                                               R"("code_postal":"69007","libelle_commune":"LYON","etat_administratif":"%1"}}]})")
                                    .arg(QLatin1String(c.Etat))
                                    .toStdString()});
        const bool fermes = c.Fermes;
        const size_t recherches = annuaire.Recherches().size();
        // Planned before the click, because the click opens a modal window and returns only when
        // that window closes. The timer fires inside the window's own event loop and plays the
        // user there. The count of searches is captured by value, as it was before the window
        // opened.
        QTimer::singleShot(0, [fermes, recherches, &annuaire] {
            auto* f = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
            ASSERT_TRUE(f);
            EXPECT_EQ(f->findChild<TkChamp*>(QStringLiteral("FNom"))->Texte(), QStringLiteral("Atelier Dupré"));
            // The SIREN is searched as the window shows.
            EXPECT_TRUE(TraiterJusquA([&] { return annuaire.Recherches().size() > recherches && !f->EnCours(); }));
            auto* liste = f->findChild<TkListe*>(QStringLiteral("FListe"));
            if (fermes) QTest::mouseClick(f->findChild<TkCase*>(QStringLiteral("FFermes")), Qt::LeftButton);
            // Waits again after the box for closed establishments, since the list may only be read
            // once no search is running and the single result is there.
            EXPECT_TRUE(TraiterJusquA([&] { return !f->EnCours() && liste->Nombre() == 1; }));
            liste->setFocus();
            // Down goes to the only row and Return chooses it. That closes the window and lets the
            // click on FAnnuaire return to the test.
            QTest::keyClick(liste, Qt::Key_Down);
            QTest::keyClick(liste, Qt::Key_Return);
            // A window still open a while later is closed so that no test hangs.
            QTimer::singleShot(60000, [fenetre = QPointer<TkFenetreAnnuaire>(f)] {
                // The timer can outlive the window, or even the test. QPointer turns null when the
                // window is destroyed, so a late firing does nothing.
                if (fenetre && fenetre->isVisible()) {
                    ADD_FAILURE() << "la fenêtre de l'annuaire est restée ouverte";
                    fenetre->reject();
                }
            });
        });
        Cliquer(p.FAnnuaire);
        EXPECT_EQ(p.FMessage, c.Message);
        EXPECT_EQ(p.FMessageErreur, c.Erreur);
        EXPECT_EQ(p.FRaison->Texte(), QStringLiteral("ATELIER DUPRE"));
        EXPECT_EQ(p.FSiret->Texte(), QStringLiteral("73282932000017"));
        EXPECT_EQ(p.FVille->Texte(), QStringLiteral("LYON"));
        // What the directory does not know stays as typed.
        EXPECT_EQ(p.FCourriel->Texte(), QStringLiteral("contact@atelier.fr"));
        EXPECT_TRUE(p.AChangements());
        // The directory fills the fields only. The stored row keeps its version and its old name
        // until the user saves.
        EXPECT_EQ(LireEntreprise(Base()).VersionLigne, version);
        EXPECT_EQ(LireEntreprise(Base()).RaisonSociale, QStringLiteral("Atelier Dupré"));
    }
    OublierPlateformeLocale();
}

// ---------------------------------------------------------------- logo

TEST_F(ActionsEntreprise, LogoChoisiRefuseEtRetire) {
    TkPageSondee& p = PageExemple();
    const QString dossier = NouveauDossier(QStringLiteral("images"));
    const QString png = dossier + QStringLiteral("/logo.png");
    const QByteArray octets = Png(120, 40);
    EcrireOctets(png, octets);
    const QString lourd = dossier + QStringLiteral("/lourd.png");
    // 600,000 bytes is over 500 Ko whether that is counted as 500,000 or as 512,000. The content
    // is not an image at all, so the message about weight also shows that the size is looked at
    // before the picture is.
    EcrireOctets(lourd, QByteArray(600 * 1000, 'x'));
    EXPECT_FALSE(p.FRetirerLogo->isVisible());

    // Chemins is what the replaced file dialog will answer, and Demandes notes what it was asked.
    // A path serves for one click: a later click with no new path is a cancelled dialog.
    p.Chemins = {png};
    Cliquer(p.FChoisirLogo);
    ASSERT_EQ(p.Demandes.size(), 1);
    EXPECT_EQ(p.Demandes[0], QStringLiteral("fichier Le logo de votre entreprise | Images (PNG, JPG, BMP) (*.png *.jpg *.jpeg *.bmp)"));
    EXPECT_EQ(LireLogo(Base()), octets);
    EXPECT_EQ(p.FInfoLogo->Texte(),
              QStringLiteral("Votre logo est enregistré (120 × 40 points, %1) : il paraît en tête de vos factures Factur-X.")
                  .arg(FormaterTaille(octets.size())));
    EXPECT_TRUE(p.FRetirerLogo->isVisible());
    // The logo is written as soon as it is chosen, outside the save, so it leaves the page with
    // nothing to save.
    EXPECT_FALSE(p.AChangements());

    // Too heavy: refused in red, the stored logo kept and still removable.
    p.Chemins = {lourd};
    Cliquer(p.FChoisirLogo);
    EXPECT_EQ(p.FInfoLogo->Texte(),
              QStringLiteral("Cette image pèse %1 : au-delà de 500 Ko, chaque facture serait trop lourde. Réduisez-la.")
                  .arg(FormaterTaille(600 * 1000)));
    EXPECT_EQ(p.FInfoLogo->Couleur(), CouleurErreur);
    EXPECT_EQ(LireLogo(Base()), octets);
    EXPECT_TRUE(p.FRetirerLogo->isVisible());

    // A cancelled choice changes nothing.
    Cliquer(p.FChoisirLogo);
    // The red of the previous refusal is still there, which shows that the cancelled dialog did
    // not even refresh the line.
    EXPECT_EQ(p.FInfoLogo->Couleur(), CouleurErreur);

    Cliquer(p.FRetirerLogo);
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(LireLogo(Base()).isEmpty());
    EXPECT_FALSE(p.FRetirerLogo->isVisible());
    EXPECT_TRUE(p.FInfoLogo->Texte().startsWith(QStringLiteral("Pas de logo"))) << qPrintable(p.FInfoLogo->Texte());
    EXPECT_NE(p.FInfoLogo->Couleur(), CouleurErreur);
}

// ---------------------------------------------------------------- presentation

TEST_F(ActionsEntreprise, CarteSurUneErreurDeLaBase) {
    TkBase& base = Exemple();
    // Any preset other than CLASSIQUE will do: the fallback checked below could not be told apart
    // from the stored choice if both were the same.
    const QString autre = ModelesFacture().at(1).Code;
    EnregistrerModeleFacture(base, autre);
    EnregistrerCouleurFacture(base, 0x24425F);
    TkPageSondee& p = Montrer();
    EXPECT_EQ(p.FModele->Code(), autre);
    EXPECT_TRUE(p.FCouleurOrigine->isVisible());

    // With the table renamed, reading the company fails while the connection stays open. Charger()
    // must survive that, fall back to the default preset, hide the buttons that undo something,
    // and give the reason in red.
    base.Executer(QStringLiteral("ALTER TABLE ENTREPRISE RENAME TO ENTREPRISE_CACHEE"));
    p.Charger();
    EXPECT_EQ(p.FModele->Code(), QStringLiteral("CLASSIQUE"));
    EXPECT_FALSE(p.FCouleurOrigine->isVisible());
    EXPECT_FALSE(p.FRetirerPres->isVisible());
    EXPECT_TRUE(p.FChoisirCouleur->isVisible());
    EXPECT_FALSE(p.FInfoPres->Texte().isEmpty());
    EXPECT_EQ(p.FInfoPres->Couleur(), CouleurErreur);
    base.Executer(QStringLiteral("ALTER TABLE ENTREPRISE_CACHEE RENAME TO ENTREPRISE"));
}

TEST_F(ActionsEntreprise, ModeleEtCouleur) {
    TkPageSondee& p = PageExemple();
    EXPECT_FALSE(p.FCouleurOrigine->isVisible());
    const QString autre = ModelesFacture().at(2).Code;
    Choisir(p.FModele, autre);
    EXPECT_EQ(LireModeleFacture(Base()), autre);
    EXPECT_FALSE(p.AChangements());

    // White is too light; nothing is stored.
    p.Couleurs = {QColor(Qt::white)};
    Cliquer(p.FChoisirCouleur);
    EXPECT_EQ(p.Demandes.value(0), QStringLiteral("couleur La couleur de vos factures | #1f6fc4"));
    // -1 stands for no colour of one's own. 0 could not play that part, as it is black.
    EXPECT_EQ(LireCouleurFacture(Base()), -1);
    EXPECT_TRUE(p.FInfoPres->Texte().startsWith(QStringLiteral("Cette couleur est trop claire"))) << qPrintable(p.FInfoPres->Texte());
    EXPECT_EQ(p.FInfoPres->Couleur(), CouleurErreur);
    EXPECT_FALSE(p.FCouleurOrigine->isVisible());

    p.Couleurs = {QColor(0x24, 0x42, 0x5F)};
    Cliquer(p.FChoisirCouleur);
    // The colour is kept as one number, 0xRRGGBB: red 24, green 42 and blue 5F give 0x24425F,
    // which the next dialog receives as "#24425f".
    EXPECT_EQ(LireCouleurFacture(Base()), 0x24425F);
    EXPECT_NE(p.FInfoPres->Couleur(), CouleurErreur);
    EXPECT_TRUE(p.FCouleurOrigine->isVisible());
    // The next choice starts on the stored colour; cancelled, it changes nothing.
    Cliquer(p.FChoisirCouleur);
    EXPECT_EQ(p.Demandes.value(2), QStringLiteral("couleur La couleur de vos factures | #24425f"));
    EXPECT_EQ(LireCouleurFacture(Base()), 0x24425F);

    Cliquer(p.FCouleurOrigine);
    EXPECT_EQ(LireCouleurFacture(Base()), -1);
    EXPECT_FALSE(p.FCouleurOrigine->isVisible());
    EXPECT_TRUE(Questions.isEmpty());
}

// Back from the colour's dialog or the sample's viewer, the window is active
// again: the presentation card stays in view, the tab does not jump back to
// the field that had the focus before.
TEST_F(ActionsEntreprise, LaCarteDeLaPresentationResteEnVue) {
    // As in the main window: the form scrolls to the control that takes the focus.
    SuivreControleActif();
    TkPageSondee& p = PageExemple();
    // The window is kept low on purpose, so that the presentation card lies below the visible part
    // and the form has to scroll to reach it.
    p.setGeometry(0, 0, 1100, 460);
    // The replaced launcher reports success without starting a viewer, and the root state is fixed
    // so that the outcome does not depend on the account running the tests. Both are put back at
    // the end.
    PoserProcessusRoot(false);
    PoserLanceur([](const QString&, const QStringList&) { return true; });
    TkBouton* const boutons[] = {p.FChoisirCouleur, p.FVoirExemple};
    for (TkBouton* b : boutons) {
        SCOPED_TRACE(b->Texte().toStdString());
        // Focus is left in a field at the top while the card is scrolled into view. This is the
        // state in which giving the focus back to that field would make the form jump up.
        p.FRaison->Saisie()->setFocus();
        TkDefilement* defil = p.FDefils[0];
        defil->Montrer(b);
        const int position = defil->Position();
        ASSERT_GT(position, 0) << "the card lies below the first fields";
        p.Couleurs = {QColor(0x24, 0x42, 0x5F)};
        Cliquer(b);
        // The dialog or the viewer had the focus; the window gets it back.
        QWidget ailleurs;
        // The colour dialog and the viewer are replaced, so nothing here takes the activation away
        // by itself. A small window takes it and the page gets it back; processEvents() then
        // delivers the focus changes that could scroll the form.
        ailleurs.show();
        QApplication::setActiveWindow(&ailleurs);
        QApplication::setActiveWindow(p.window());
        QCoreApplication::processEvents();
        EXPECT_EQ(defil->Position(), position);
        EXPECT_NE(QApplication::focusWidget(), p.FRaison->Saisie());
    }
    PoserLanceur({});
    PoserProcessusRoot(std::nullopt);
}

TEST_F(ActionsEntreprise, ImportDUnePresentation) {
    TkPageSondee& p = PageExemple();
    const QString dossier = NouveauDossier(QStringLiteral("recues"));
    const auto fichier = [&](const QString& ANom, const QString& ATexte) {
        const QString chemin = dossier + QLatin1Char('/') + ANom;
        EcrireOctets(chemin, ATexte.toUtf8());
        return chemin;
    };
    struct TkCas {
        const char* Nom;
        QString Texte;
        QString Debut;  // of the refusal
    };
    const QString autreEntreprise = QStringLiteral("Cette présentation a été faite pour une autre entreprise : son SIREN n'est pas le vôtre. "
                                                   "Elle ne s'importe pas ici.");
    // The rows are refused for different reasons, and each leaves the database without a
    // presentation. The blanks of "trop gros" take one byte each in UTF-8, so the file is exactly
    // one byte over the limit. The row with the image must stay last, since its message is
    // examined after the loop.
    const TkCas refus[] = {
        {"pas une présentation", QStringLiteral("{\"format\": "), QStringLiteral("Ce fichier n'est pas une présentation que ce logiciel sait lire : ")},
        {"trop gros", QString(TaillePresentationMax + 1, u' '), QStringLiteral("Ce fichier pèse plus de ")},
        {"sans SIREN", Presentation(QStringLiteral("Maison"), QString()), autreEntreprise},
        {"autre SIREN", Presentation(QStringLiteral("Maison"), QStringLiteral("542 107 651")), autreEntreprise},
        {"erreur bloquante", Presentation(QStringLiteral("Maison"), QStringLiteral("732829320"), QStringLiteral(R"(, "couleurs": {"principale": "#FAFAFA"})")),
         QStringLiteral("Cette présentation est refusée : ")},
        {"image citée", Presentation(QStringLiteral("Maison"), QStringLiteral("732829320"),
                                     QStringLiteral(R"(, "decors": [{"quoi": "image", "x": 10, "y": 10, "largeur": 20, "hauteur": 20, "image": "fichier:tampon.png"}])")),
         QStringLiteral("Ce fichier n'est pas une présentation que ce logiciel sait lire : ")},
    };
    for (const TkCas& c : refus) {
        SCOPED_TRACE(c.Nom);
        p.Chemins = {fichier(QStringLiteral("refus.kpres"), c.Texte)};
        Cliquer(p.FImporterPres);
        EXPECT_TRUE(p.FInfoPres->Texte().startsWith(c.Debut)) << qPrintable(p.FInfoPres->Texte());
        EXPECT_EQ(p.FInfoPres->Couleur(), CouleurErreur);
        EXPECT_TRUE(LirePresentationEntreprise(Base()).isEmpty());
    }
    EXPECT_TRUE(p.FInfoPres->Texte().contains(QStringLiteral("tampon.png"))) << qPrintable(p.FInfoPres->Texte());
    EXPECT_TRUE(p.Demandes.first().startsWith(QStringLiteral("fichier La présentation reçue d'Orv Verizuzezozo | "))) << qPrintable(p.Demandes.first());
    EXPECT_TRUE(Questions.isEmpty());

    // Blanks in its SIREN match the stored digits; a second import replaces the first.
    for (const QString& nom : {QStringLiteral("Maison Dupré"), QStringLiteral("Maison Dupré 2")}) {
        // The company's SIREN is stored as 732829320, so the blanks must be ignored in the
        // comparison. The file's text is nevertheless kept unchanged, blanks included, as the
        // check on the stored text requires.
        const QString texte = Presentation(nom, QStringLiteral("732 829 320"));
        p.Chemins = {fichier(QStringLiteral("maison.kpres"), texte)};
        // One answer for each import, used up by the question titled "Présentation importée". The
        // second import must ask it again, or TearDown would find an answer left over.
        Reponses = {true};
        Cliquer(p.FImporterPres);
        EXPECT_EQ(LirePresentationEntreprise(Base()), texte);
        EXPECT_EQ(p.FInfoPres->Texte(), QStringLiteral("Vos factures Factur-X suivent votre présentation personnalisée « %1 ».").arg(nom));
        ASSERT_FALSE(Questions.isEmpty());
        EXPECT_EQ(Questions.last().Titre, QStringLiteral("Présentation importée"));
    }
    EXPECT_FALSE(p.FChoisirCouleur->isVisible());
    EXPECT_FALSE(p.FCouleurOrigine->isVisible());
    EXPECT_TRUE(p.FRetirerPres->isVisible());
    // The preset is still chosen, for later.
    const QString autre = ModelesFacture().at(1).Code;
    // A custom presentation does not block the preset: the choice is stored at once but the
    // information line still names the custom one. It takes effect when that presentation is
    // removed, as the last check of this test shows.
    Choisir(p.FModele, autre);
    EXPECT_EQ(LireModeleFacture(Base()), autre);
    EXPECT_TRUE(p.FInfoPres->Texte().contains(QStringLiteral("Maison Dupré 2")));

    // Back to the preset after the question; "Annuler" keeps it.
    Reponses = {false};
    Cliquer(p.FRetirerPres);
    EXPECT_FALSE(LirePresentationEntreprise(Base()).isEmpty());
    Reponses = {true};
    Cliquer(p.FRetirerPres);
    EXPECT_EQ(Questions.last().Titre, QStringLiteral("Revenir à la présentation d'origine ?"));
    EXPECT_FALSE(Questions.last().Danger);
    EXPECT_TRUE(LirePresentationEntreprise(Base()).isEmpty());
    EXPECT_TRUE(p.FChoisirCouleur->isVisible());
    EXPECT_FALSE(p.FRetirerPres->isVisible());
    EXPECT_EQ(p.FModele->Code(), autre);
}

TEST_F(ActionsEntreprise, ExempleDeFacture) {
    TkPageSondee& p = PageExemple();
    QStringList ouverts;
    PoserProcessusRoot(false);
    PoserLanceur([&](const QString&, const QStringList& AArguments) {
        ouverts << AArguments.value(0);
        return true;
    });
    // The clock stands still, so both clicks give the same file name, made from 14:05:09. One file
    // in the folder, opened twice, is the expected result.
    PoserHorloge([] { return QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)); });
    // A custom presentation is the one the sample follows.
    EnregistrerPresentationEntreprise(Base(), Presentation(QStringLiteral("Maison Dupré"), SirenEntrepriseExemple,
                                                           QStringLiteral(R"(, "couleurs": {"principale": "#8A1C7C"})")));

    Cliquer(p.FVoirExemple);
    Cliquer(p.FVoirExemple);
    // The clock, the launcher and the root state are put back before the checks, so that an ASSERT
    // that ends the test early cannot leave them in place for the next one.
    PoserHorloge({});
    PoserLanceur({});
    PoserProcessusRoot(std::nullopt);

    const QString dossier = DossierDonnees() + QStringLiteral("/Exemples");
    const QString chemin = dossier + QStringLiteral("/Exemple de facture 14h05m09s.pdf");
    EXPECT_EQ(p.FInfoPres->Couleur() == CouleurErreur, false) << qPrintable(p.FInfoPres->Texte());
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{QFileInfo(chemin).fileName()});
    // The samples' folder must be the owner's alone, which is mode 0700: testFlags asks for all
    // three owner rights, and the mask below must come out empty for the group and for others.
    const QFileDevice::Permissions droits = QFileInfo(dossier).permissions();
    EXPECT_TRUE(droits.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(droits & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    // The outer parentheses are needed: without them the preprocessor would take the comma between
    // the two paths as one separating macro arguments.
    EXPECT_EQ(ouverts, (QStringList{chemin, chemin}));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));

    // Its first page as a picture beside the gallery's, for a human look; its
    // title is in the custom presentation's purple.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The pdftoppm tool is required here: without it the test fails, it is not skipped.
    ASSERT_FALSE(pdftoppm.isEmpty());
    const QString sortie = QCoreApplication::applicationDirPath() + QStringLiteral("/../galerie");
    QDir().mkpath(sortie);
    // Only page 1 is drawn, at 60 dots per inch. With -singlefile the output name gets no page
    // number, just the .png ending that is read back below.
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                           QStringLiteral("-singlefile"), chemin, sortie + QStringLiteral("/exemple-de-facture")}),
              0);
    const QImage page(sortie + QStringLiteral("/exemple-de-facture.png"));
    ASSERT_FALSE(page.isNull());
    // Counts the purple pixels in the top eighth of the page, where the title is; an A4 page at
    // this resolution is about 702 rows high, so 87 rows are looked at. The tolerance of 30 allows
    // for the softened edges of the letters.
    int violets = 0;
    for (int y = 0; y < page.height() / 8; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (CouleursProches(page.pixelColor(x, y), QColor(0x8A, 0x1C, 0x7C), 30)) ++violets;
    EXPECT_GT(violets, 20);
}

// The samples' folder is the user's own: a link put in its place is not followed.
TEST_F(ActionsEntreprise, ExempleRefuseUnLienAuLieuDuDossier) {
    TkPageSondee& p = PageExemple();
    const QString ailleurs = NouveauDossier(QStringLiteral("partage"));
    // The link stands where the samples' folder should be before the page has made one. Anything
    // written through it would land in the folder it points to, so that folder being empty is the
    // real proof.
    ASSERT_TRUE(QFile::link(ailleurs, DossierDonnees() + QStringLiteral("/Exemples")));
    Cliquer(p.FVoirExemple);
    EXPECT_TRUE(p.FInfoPres->Texte().startsWith(QStringLiteral("L'exemple n'a pas pu se faire : "))) << qPrintable(p.FInfoPres->Texte());
    EXPECT_EQ(p.FInfoPres->Couleur(), CouleurErreur);
    EXPECT_TRUE(QDir(ailleurs).isEmpty());
}

// ---------------------------------------------------------------- backup folder

TEST_F(ActionsEntreprise, DossierDeCopieEnregistreAvecLEntreprise) {
    TkPageSondee& p = PageExemple();
    const QString avant = DossierCopies();
    // The button for the backup folder is on tab 4. It must be in view and laid out before the
    // click, as Cliquer() refuses a hidden button.
    p.FSections->SetIndex(4);
    p.Disposer();
    // Deep enough to pass the length of another system's paths.
    const QString choisi = NouveauDossier(QStringLiteral("copies")) + QStringLiteral("/%1/%1").arg(QString(150, u'c'));
    // Both %1 are filled in, giving two nested names of 150 letters. The path exceeds 300
    // characters while each name stays under the usual limit of 255.
    ASSERT_TRUE(QDir().mkpath(choisi));
    // The added slash checks that the path is tidied: the field must show it without the slash.
    p.Chemins = {choisi + QStringLiteral("/")};
    Cliquer(p.FChoisirCopies);
    EXPECT_TRUE(p.Demandes.first().startsWith(QStringLiteral("dossier Le dossier de la copie de sûreté | "))) << qPrintable(p.Demandes.first());
    EXPECT_EQ(p.FCopies->Texte(), QDir::cleanPath(choisi));
    EXPECT_TRUE(p.AChangements());
    EXPECT_EQ(p.FMessage, QStringLiteral("Des changements à enregistrer."));
    EXPECT_EQ(DossierCopies(), avant);
    // The next choice starts from it.
    Cliquer(p.FChoisirCopies);
    // No new path was given, so this dialog is cancelled. The field keeps the folder chosen
    // before, and that is the one the save below stores.
    EXPECT_EQ(p.Demandes.last(), QStringLiteral("dossier Le dossier de la copie de sûreté | %1").arg(QDir::cleanPath(choisi)));

    Cliquer(p.FEnregistrer);
    EXPECT_FALSE(p.FMessageErreur) << qPrintable(p.FMessage);
    EXPECT_EQ(DossierCopies(), QDir::cleanPath(choisi));
}
