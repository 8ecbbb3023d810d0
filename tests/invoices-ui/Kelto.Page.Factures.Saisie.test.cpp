// The invoices page's actions on the invoice in the editor, on a real company
// base of the session: the confirmation of the total, the issue in each
// format judged by the official judges, the failures inside and after an
// issue, the issue of a new file after a rejection, the validation of a sale
// declared through e-reporting, the date that chooses the series, and the
// drafts: deleting, leaving, the client from the directory, the lines; and
// the French numbers and dates whatever the system locale.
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

void PrintTo(const QString& ATexte, std::ostream* AFlux) { *AFlux << '"' << ATexte.toStdString() << '"'; }

namespace {

const QString Depot = QStringLiteral(". « Enregistrer le fichier… », puis déposez-le sur le portail de votre plateforme.");

TkDate Juin(int AJour) { return TkDate::Encoder(2026, 6, AJour); }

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

QStringList Formats() {
    QStringList textes, codes;
    TkPageFactures::ListerFormats(textes, codes);
    return textes;
}

// ---------------------------------------------------------------- total

TEST_F(SaisieFactures, LeTotalSeConfirmeAuCentimePresAvantToutEnvoi) {
    const struct {
        const char* Tape;
        bool Annule;
        bool Emise;
        const char* Avertissement;
        const char* Trace;  // %1: the invoice's id
    } cas[] = {
        {"1 250,00", false, true, nullptr, nullptr},
        {"1250.004", false, true, nullptr, nullptr},
        // Rounded half away from zero, it is one cent more.
        {"1250.006", false, false, "Les deux montants ne sont pas les mêmes",
         "Facture %1 : montant tapé 1250,01, total TTC 1250,00, rien n'est validé"},
        {"mille deux cent cinquante", false, false, "Rien n'est parti", "Facture %1 : montant TTC non lu, rien n'est validé"},
        {"1e300", false, false, "Rien n'est parti", "Facture %1 : montant TTC non lu, rien n'est validé"},
        {"1 250,00", true, false, nullptr, nullptr},
    };
    Ouvrir();
    int emises = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.Tape) + (c.Annule ? " annulé" : ""));
        const qint64 id = Enregistre();
        Page->OuvrirFacture(id);
        ASSERT_EQ(Page->Facture().TotalTtc, TkMontant::DeEntier(1250));
        // A change typed just before: the draft is stored with it before the question.
        Taper("FObjet", QStringLiteral("Parquet et plinthes"));
        const QString logAvant = Log();
        const qint64 journalAvant = Journal();
        Repondre(QString::fromUtf8(c.Tape), 1, !c.Annule);
        Cliquer("FEmettre");

        ASSERT_FALSE(Vues.isEmpty());
        const TkQuestion& q = Vues.first();
        EXPECT_EQ(q.Sorte, TkSorteQuestion::sqChoisirOptionEtSaisir);
        EXPECT_EQ(q.Titre, QStringLiteral("Émettre la facture ?"));
        EXPECT_EQ(q.Oui, QStringLiteral("Émettre"));
        EXPECT_EQ(q.Non, QStringLiteral("Annuler"));
        EXPECT_TRUE(q.Danger);
        EXPECT_EQ(q.Options, Formats());
        EXPECT_EQ(q.Choix, 0);
        EXPECT_EQ(q.Libelles, QStringList({QStringLiteral("Montant TTC")}));
        const QString numero = Format(QStringLiteral("F2026-%.4d"), {emises + 1});
        EXPECT_TRUE(q.Message.startsWith(QStringLiteral("Elle prend le numéro ") + numero + QStringLiteral(" et entre au registre.")))
            << q.Message.toStdString();
        EXPECT_TRUE(q.Message.endsWith(QStringLiteral("\n\nLe format du fichier :")));

        const TkFactureSaisie stockee = LireFacture(Base(), id);
        EXPECT_EQ(stockee.Objet, QStringLiteral("Parquet et plinthes"));
        if (c.Emise) {
            ++emises;
            EXPECT_TRUE(stockee.EstValidee());
            EXPECT_EQ(stockee.Numero, numero);
            EXPECT_EQ(Flux(id), 1);
            EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'MONTANT_CONFIRME' AND ID_OBJET = ? "
                                            "AND CONTENU LIKE '%125000%'"),
                             {id}),
                      1);
            EXPECT_EQ(Page->Message(), QStringLiteral("Émise : ") + numero + QStringLiteral(", fichier ") + numero +
                                           QStringLiteral(".xml") + Depot);
            EXPECT_FALSE(Page->MessageErreur());
            EXPECT_TRUE(Page->Facture().EstValidee());
            EXPECT_FALSE(Page->AChangements());
            continue;
        }
        EXPECT_FALSE(stockee.EstValidee());
        EXPECT_TRUE(stockee.Numero.isEmpty());
        EXPECT_EQ(Flux(id), 0);
        EXPECT_EQ(Journal(), journalAvant);
        EXPECT_FALSE(Page->Facture().TtcConfirmeDit);
        if (c.Annule) {
            EXPECT_EQ(Vues.size(), 1);
            EXPECT_EQ(Log(), logAvant);
            EXPECT_TRUE(Page->Message().isEmpty());
            continue;
        }
        ASSERT_EQ(Vues.size(), 2);
        EXPECT_EQ(Vues[1].Sorte, TkSorteQuestion::sqAvertir);
        EXPECT_EQ(Vues[1].Titre, QString::fromUtf8(c.Avertissement));
        EXPECT_TRUE(Log().mid(logAvant.size()).contains(QString::fromUtf8(c.Trace).arg(id)));
        EXPECT_EQ(Page->Message(), QStringLiteral("Le montant TTC n'a pas été confirmé : rien n'est parti."));
        EXPECT_TRUE(Page->MessageErreur());
    }
}

// ---------------------------------------------------------------- issue

// A new invoice typed in the editor, held back while something blocks it,
// then issued as Factur-X through the real dialog driven by the keyboard.
TEST_F(SaisieFactures, UneFacturXEmiseAuDepotManuel) {
    Ouvrir();
    Cliquer("FNouvelle");
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
    Taper(Page->Lignes().front()->Designation, QStringLiteral("Pose de parquet"));
    Taper(Page->Lignes().front()->Prix, QStringLiteral("1041,67"));
    Repondre(QStringLiteral("1 250,00"));
    // No client yet: nothing is asked, nothing is stored.
    Cliquer("FEmettre");
    EXPECT_TRUE(Vues.isEmpty());
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);
    EXPECT_EQ(Page->Message(), QStringLiteral("La facture ne peut pas partir : voyez ce qui la bloque, en haut du formulaire."));
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_EQ(W<TkAvis>("FAvis")->Genre(), TkGenreAvis::avErreur);
    EXPECT_TRUE(W<TkAvis>("FAvis")->isVisible());

    Choisir(W<TkChoix>("FClient"), 0);
    PoserRepondeur({});
    // The total's box is answered with the keyboard once it shows; any other
    // box is a failure, closed so that the test cannot hang.
    int vues = 0;
    QTimer guet;
    guet.setInterval(10);
    QObject::connect(&guet, &QTimer::timeout, [&vues] {
        auto* d = dynamic_cast<TkDialogue*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        if (++vues > 1) {
            ADD_FAILURE() << "une autre boîte";
            d->reject();
            return;
        }
        (void)QTest::qWaitForWindowActive(d);
        EXPECT_EQ(d->Options().size(), 3);
        EXPECT_EQ(d->Choix(), 0);
        EXPECT_TRUE(d->Danger());
        QTest::keyClicks(d->Champs().first()->Saisie(), QStringLiteral("1 250,00"));
        QTest::keyClick(d->Champs().first()->Saisie(), Qt::Key_Return);
    });
    guet.start();
    Cliquer("FEmettre");
    guet.stop();
    EXPECT_EQ(vues, 1);

    const qint64 id = Page->Facture().Id;
    ASSERT_NE(id, 0);
    EXPECT_TRUE(LireFacture(Base(), id).EstValidee());
    const QList<TkFluxEmis> flux = ListerFlux(Base(), id);
    ASSERT_EQ(flux.size(), 1);
    EXPECT_EQ(flux[0].Format, QStringLiteral("FACTURX"));
    EXPECT_EQ(flux[0].NomFichier, QStringLiteral("F2026-0001.pdf"));
    const QByteArray octets = Base().Valeur(QStringLiteral("SELECT FICHIER FROM FLUX WHERE ID = ?"), {flux[0].Id}).Octets();
    EXPECT_TRUE(octets.startsWith("%PDF"));
    EXPECT_EQ(flux[0].Empreinte.toLower(), QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex()));
    TkFacture relue;
    EXPECT_EQ(LireFactureFe(ExtraireXmlDuPdf(octets), relue), 1);
    EXPECT_EQ(relue.Numero, QStringLiteral("F2026-0001"));
    EXPECT_EQ(relue.TotalTtc, TkMontant::DeEntier(1250));
    const QString fichier = NouveauDossier(QStringLiteral("pdf")) + QStringLiteral("/F2026-0001.pdf");
    EcrireOctets(fichier, octets);
    EXPECT_EQ(ErreursPdfA(fichier), QString());

    // The backup copy in the company's own folder of the backup folder.
    EXPECT_TRUE(Log().contains(QStringLiteral("Copie de sûreté (émission) : ")));
    const QString dossier = DossierCopies() + QLatin1Char('/') + QFileInfo(Base().Dossier()).fileName();
    EXPECT_FALSE(QDir(dossier).entryList(QDir::Files).isEmpty()) << dossier.toStdString();
    EXPECT_EQ(Page->Message(), QStringLiteral("Émise : F2026-0001, fichier F2026-0001.pdf") + Depot);
    EXPECT_FALSE(Page->MessageErreur());
    EXPECT_FALSE(Page->AChangements());
    EXPECT_TRUE(Page->Facture().EstValidee());
}

TEST_F(SaisieFactures, LaMemeFactureEnCiiEtEnUblPasseLesJugesOfficiels) {
    const struct {
        int Choix;
        const char* Format;
        const char* Fichier;
    } cas[] = {{1, "CII", "F2026-0001.xml"}, {2, "UBL", "F2026-0002-ubl.xml"}};
    Ouvrir();
    DocumentsXml documents;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Format);
        const qint64 id = Enregistre();
        Page->OuvrirFacture(id);
        Repondre(QStringLiteral("1250"), c.Choix);
        Cliquer("FEmettre");
        const QList<TkFluxEmis> flux = ListerFlux(Base(), id);
        ASSERT_EQ(flux.size(), 1);
        EXPECT_EQ(flux[0].Format, QLatin1String(c.Format));
        EXPECT_EQ(flux[0].NomFichier, QLatin1String(c.Fichier));
        documents << qMakePair(QLatin1String(c.Format),
                               Base().Valeur(QStringLiteral("SELECT FICHIER FROM FLUX WHERE ID = ?"), {flux[0].Id}).Octets());
    }
    EXPECT_EQ(ErreursXsd(documents), QString());
    EXPECT_EQ(FatalesParDocument(AssertionsEchouees(documents, Regles::Toutes)), "");
}

TEST_F(SaisieFactures, LesReglesFrancaisesRetiennentLaFactureJusquAuxMentionsEtAdresses) {
    TkEntreprise e = LireEntreprise(Base());
    const QString iban = e.Iban;
    e.Iban.clear();
    EnregistrerEntreprise(Base(), e);
    TkMention penalites;
    for (const TkMention& m : LireMentions(Base()))
        if (m.CodeNote == QLatin1String("PMD")) penalites = m;
    ASSERT_NE(penalites.Id, 0);
    penalites.Active = false;
    EnregistrerMention(Base(), penalites);
    TkClient sansAdresse = ClientExemple();
    sansAdresse.Nom = QStringLiteral("Charpentes du Scorff");
    sansAdresse.Siren = QStringLiteral("552100554");
    const qint64 client = EnregistrerClient(Base(), sansAdresse);
    const qint64 id = Enregistre(Juin(15), client);

    Ouvrir();
    Page->OuvrirFacture(id);
    Cliquer("FControler");
    const int points = static_cast<int>(W<TkAvis>("FAvis")->Lignes().size());
    EXPECT_GE(points, 3);
    EXPECT_EQ(Page->Message(), Format(QStringLiteral("Contrôlée : %d points bloquent."), {points}));
    EXPECT_TRUE(Page->MessageErreur());
    Repondre(QStringLiteral("1250"), 1);
    Cliquer("FEmettre");
    EXPECT_TRUE(Vues.isEmpty());
    EXPECT_EQ(Flux(id), 0);
    EXPECT_FALSE(LireFacture(Base(), id).EstValidee());
    const QStringList bloquants = W<TkAvis>("FAvis")->Lignes();
    const QString tout = bloquants.join(QLatin1Char('\n'));
    EXPECT_TRUE(tout.contains(QStringLiteral("IBAN"))) << tout.toStdString();
    EXPECT_TRUE(tout.contains(QStringLiteral("pénalités de retard"))) << tout.toStdString();
    EXPECT_TRUE(tout.contains(QStringLiteral("adresse de facturation électronique du client"))) << tout.toStdString();

    e.Iban = iban;
    EnregistrerEntreprise(Base(), e);
    penalites.Active = true;
    EnregistrerMention(Base(), penalites);
    AjouterAdresseFe(Base(), client, QStringLiteral("SIREN"), QStringLiteral("552100554"), QString(), true, QStringLiteral("SAISIE"));
    Cliquer("FControler");
    EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée : rien ne bloque."));
    EXPECT_FALSE(Page->MessageErreur());
    EXPECT_NE(W<TkAvis>("FAvis")->Genre(), TkGenreAvis::avErreur);
    Cliquer("FEmettre");
    EXPECT_EQ(Vues.size(), 1);
    EXPECT_EQ(Flux(id), 1);
    EXPECT_TRUE(LireFacture(Base(), id).EstValidee());
}

TEST_F(SaisieFactures, UnEchecDansLEmissionNeLaisseRienUnEchecDeCopieNeDefaitRien) {
    const qint64 id = Enregistre();
    const qint64 serie = LireFacture(Base(), id).IdSerie;
    Ouvrir();
    Page->OuvrirFacture(id);
    Taper("FObjet", QStringLiteral("Parquet et plinthes"));
    PoserProducteurFacturX([](TkBase&, const TkFactureSaisie&, const TkFacture&, const QByteArray&) -> QByteArray {
        throw EkBase(QStringLiteral("Le PDF ne s'écrit pas."));
    });
    const qint64 journal = Journal();
    Repondre(QStringLiteral("1250"), 0);
    Cliquer("FEmettre");
    EXPECT_EQ(Flux(id), 0);
    EXPECT_EQ(Journal(), journal);
    EXPECT_EQ(LireSerie(Base(), serie).Dernier, 0);
    const TkFactureSaisie stockee = LireFacture(Base(), id);
    EXPECT_FALSE(stockee.EstValidee());
    // The draft was stored before the question, and the editor shows it as stored.
    EXPECT_EQ(stockee.Objet, QStringLiteral("Parquet et plinthes"));
    EXPECT_EQ(Page->Facture().Id, id);
    EXPECT_FALSE(Page->Facture().EstValidee());
    EXPECT_EQ(Page->Facture().VersionLigne, stockee.VersionLigne);
    EXPECT_EQ(Page->Message(), QStringLiteral("La facture n'est pas émise : Le PDF ne s'écrit pas."));
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(Log().contains(Format(QStringLiteral("Facture %d non émise : Le PDF ne s'écrit pas."), {id})));

    // The backup folder cannot be made under a file.
    const QString fichier = NouveauDossier(QStringLiteral("copies")) + QStringLiteral("/fichier");
    EcrireOctets(fichier, "x");
    ChoisirDossierCopies(fichier + QStringLiteral("/copies"));
    Repondre(QStringLiteral("1250"), 1);
    Cliquer("FEmettre");
    EXPECT_EQ(Flux(id), 1);
    EXPECT_TRUE(LireFacture(Base(), id).EstValidee());
    const QString emise = QStringLiteral("Émise : F2026-0001, fichier F2026-0001.xml") + Depot;
    EXPECT_TRUE(Page->Message().startsWith(emise + QStringLiteral(" La copie de sûreté n'a pas pu se faire dans ")))
        << Page->Message().toStdString();
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(Page->Facture().EstValidee());
}

TEST_F(SaisieFactures, UnFichierRejeteRepartSansRedemanderLeTotal) {
    TkFactureSaisie f = Brouillon(Juin(15));
    const qint64 premier = Emettre(Base(), f, QStringLiteral("CII"));
    NoterStatut(Base(), premier, 213, QStringLiteral("Destinataire inconnu"), TkMontant(), false);
    const QString rejet =
        QStringLiteral("La plateforme a rejeté le fichier de la facture F2026-0001 : un nouveau fichier part sous le même numéro.");
    const struct {
        const char* Plateforme;
        bool Oui;
        QString Titre, Bouton, Debut;
        qint64 Flux;
    } cas[] = {
        {"SUPERPDP", false, QStringLiteral("Émettre et envoyer la facture ?"), QStringLiteral("Émettre et envoyer"),
         rejet + QStringLiteral(" Son fichier part ensuite chez SUPER PDP, qui le remet à la plateforme de votre client.\n\n"),
         1},
        {"MANUEL", true, QStringLiteral("Émettre la facture ?"), QStringLiteral("Émettre"), rejet + QStringLiteral("\n\n"), 2},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Plateforme);
        Regler(QLatin1String(c.Plateforme));
        Page->OuvrirFacture(f.Id);
        EXPECT_TRUE(W<TkBouton>("FEmettre")->isHidden());
        Repondre(QString(), 2, c.Oui);
        Cliquer("FReemettre");
        ASSERT_EQ(Vues.size(), 1);
        EXPECT_EQ(Vues[0].Sorte, TkSorteQuestion::sqChoisirOption);
        EXPECT_EQ(Vues[0].Titre, c.Titre);
        EXPECT_EQ(Vues[0].Oui, c.Bouton);
        EXPECT_EQ(Vues[0].Options, Formats());
        EXPECT_TRUE(Vues[0].Message.startsWith(c.Debut)) << Vues[0].Message.toStdString();
        EXPECT_FALSE(Vues[0].Message.contains(QStringLiteral("montant TTC")));
        EXPECT_EQ(Flux(f.Id), c.Flux);
    }
    const QList<TkFluxEmis> flux = ListerFlux(Base(), f.Id);
    ASSERT_EQ(flux.size(), 2);
    EXPECT_EQ(flux[1].Format, QStringLiteral("UBL"));
    EXPECT_EQ(flux[1].NumeroFacture, QStringLiteral("F2026-0001"));
    EXPECT_EQ(Page->Message(), QStringLiteral("Émise : F2026-0001, fichier F2026-0001-ubl.xml") + Depot);
}

TEST_F(SaisieFactures, AvecUnePlateformeParSonApiLEnvoiSuitLEmission) {
    TkFauxSuperPdp super;
    PoserCertificatDeConfiance(super.Serveur.CertificatPem());
    ConfigurerPlateformeLocale({super.Racine(), QStringLiteral("client-essai"), QStringLiteral("client-production"), super.Racine()});
    Regler(QStringLiteral("SUPERPDP"));
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    Repondre(QStringLiteral("1250"), 1);
    Cliquer("FEmettre");
    ASSERT_EQ(Vues.size(), 1);
    EXPECT_EQ(Vues[0].Titre, QStringLiteral("Émettre et envoyer la facture ?"));
    EXPECT_EQ(Vues[0].Oui, QStringLiteral("Émettre et envoyer"));
    EXPECT_TRUE(Vues[0].Message.contains(
        QStringLiteral(" Son fichier part ensuite chez SUPER PDP, qui le remet à la plateforme de votre client.\n\n")));
    const QList<TkFluxEmis> flux = ListerFlux(Base(), id);
    ASSERT_EQ(flux.size(), 1);
    EXPECT_EQ(flux[0].Plateforme, QStringLiteral("SUPERPDP"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Copie de sûreté (émission) : ")));
    // The sending says what it does after the issue's own words.
    EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("Émise : F2026-0001."))) << Page->Message().toStdString();
    TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
    Page.reset();
    OublierPlateformeLocale();
}

TEST_F(SaisieFactures, UnBrouillonChangeAilleursNEstPasEcrase) {
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    Taper("FObjet", QStringLiteral("Parquet et plinthes"));
    Cliquer("FEnregistrer");
    EXPECT_EQ(Page->Message(), QStringLiteral("Brouillon enregistré."));
    EXPECT_FALSE(Page->AChangements());
    EXPECT_EQ(LireFacture(Base(), id).Objet, QStringLiteral("Parquet et plinthes"));

    // Stored from another window meanwhile.
    TkFactureSaisie ailleurs = LireFacture(Base(), id);
    ailleurs.Objet = QStringLiteral("Parquet de la chambre");
    EnregistrerFacture(Base(), ailleurs);
    Taper("FObjet", QStringLiteral("Parquet du salon"));
    Cliquer("FEnregistrer");
    EXPECT_TRUE(Page->Message().startsWith(QStringLiteral("Le brouillon n'est pas enregistré : "))) << Page->Message().toStdString();
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(Page->AChangements());
    EXPECT_EQ(LireFacture(Base(), id).Objet, QStringLiteral("Parquet de la chambre"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Brouillon non enregistré : ")));
}

// ---------------------------------------------------------------- validation

TEST_F(SaisieFactures, LaVenteAUnParticulierSeValideSurLeMontantConfirme) {
    const qint64 id = Enregistre(Juin(15), Particulier());
    Ouvrir();
    Page->OuvrirFacture(id);
    ASSERT_TRUE(W<TkBouton>("FEmettre")->isHidden());

    const qint64 journal = Journal();
    Repondre(QStringLiteral("1 200,00"));
    Cliquer("FValider");
    EXPECT_EQ(Journal(), journal);
    ASSERT_EQ(Vues.size(), 2);
    EXPECT_EQ(Vues[0].Titre, QStringLiteral("Valider la vente ?"));
    EXPECT_EQ(Vues[0].Oui, QStringLiteral("Valider"));
    EXPECT_TRUE(Vues[0].Options.isEmpty());
    EXPECT_TRUE(Vues[0].Message.contains(QStringLiteral("elle se déclare par l'e-reporting (page E-reporting).\n\nPour confirmer")));
    EXPECT_FALSE(LireFacture(Base(), id).EstValidee());
    EXPECT_TRUE(Log().contains(Format(QStringLiteral("Facture %d : montant tapé 1200,00, total TTC 1250,00, rien n'est validé"), {id})));

    Repondre(QStringLiteral("1250,00"));
    Cliquer("FValider");
    const TkFactureSaisie f = LireFacture(Base(), id);
    EXPECT_TRUE(f.EstValidee());
    EXPECT_EQ(f.Numero, QStringLiteral("F2026-0001"));
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'MONTANT_CONFIRME' AND ID_OBJET = ? AND ID > ? "
                                    "AND CONTENU LIKE '%F2026-0001%125000%'"),
                     {id, journal}),
              1);
    EXPECT_EQ(Flux(id), 0);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Facture F2026-0001 validée")));
    EXPECT_TRUE(log.contains(QStringLiteral("Copie de sûreté (validation) : ")));
    EXPECT_EQ(Page->Message(), QStringLiteral("Validée : F2026-0001, au registre."));
    EXPECT_FALSE(Page->MessageErreur());
    EXPECT_TRUE(W<TkValeur>("FInfoEReporting")->isVisible());

    Cliquer("FRetour");
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    auto* registre = W<TkListe>("FRegistre");
    EXPECT_EQ(registre->IdCourant(), id);
    ASSERT_EQ(registre->Nombre(), 1);
    EXPECT_EQ(registre->Rangee(0).Cellules.value(7), QStringLiteral("E-reporting à venir"));
}

// ---------------------------------------------------------------- date and series

TEST_F(SaisieFactures, LaDateChoisitLaSerieDeSonAnneeSaufChoixALaMain) {
    const struct {
        const char* Date;
        bool ALaMain;
        const char* Prefixe;
    } cas[] = {
        {"10/12/2025", false, "F2025-"},  // created on the way
        {"10/12/2023", false, "F2026-"},
        {"10/12/2025", true, "F2026-"},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.Date) + (c.ALaMain ? " à la main" : ""));
        Page->MontrerRegistre();
        Cliquer("FNouvelle");
        auto* serie = W<TkChoix>("FSerie");
        if (c.ALaMain) {
            const int index = serie->Index();
            Choisir(serie, index == 0 ? 1 : 0);
            Choisir(serie, index);
        }
        auto* date = W<TkChamp>("FDate");
        date->Saisie()->setFocus();
        Taper(date, QString::fromLatin1(c.Date));
        W<TkChamp>("FObjet")->Saisie()->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(LireSerie(Base(), Page->Facture().IdSerie).Prefixe, QLatin1String(c.Prefixe));
        EXPECT_EQ(serie->Code(), QString::number(Page->Facture().IdSerie));
    }
}

TEST_F(SaisieFactures, UneDateAvantLaDerniereValideeBloqueLaNumerotation) {
    TkFactureSaisie validee = Brouillon(Juin(10));
    ValiderFacture(Base(), validee);
    const qint64 particulier = Particulier();
    const struct {
        const char* Bouton;
        bool Particulier;
        QString Titre, Message;
    } cas[] = {
        {"FEmettre", false, QStringLiteral("Ce qui empêche la facture de partir"),
         QStringLiteral("La facture ne peut pas partir : voyez ce qui la bloque, en haut du formulaire.")},
        {"FValider", true, QStringLiteral("Ce qui empêche de la valider"),
         QStringLiteral("La vente ne peut pas être validée : voyez ce qui l'en empêche, en haut du formulaire.")},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Bouton);
        const qint64 id = Enregistre(Juin(5), c.Particulier ? particulier : 0);
        Page->OuvrirFacture(id);
        const qint64 journal = Journal();
        Repondre(QStringLiteral("1250"), 1);
        Cliquer(c.Bouton);
        EXPECT_TRUE(Vues.isEmpty());
        EXPECT_FALSE(LireFacture(Base(), id).EstValidee());
        EXPECT_EQ(Flux(id), 0);
        EXPECT_EQ(Journal(), journal);
        EXPECT_EQ(Page->Message(), c.Message);
        EXPECT_TRUE(Page->MessageErreur());
        auto* avis = W<TkAvis>("FAvis");
        EXPECT_TRUE(avis->isVisible());
        EXPECT_EQ(avis->Titre(), c.Titre);
        bool trouve = false;
        for (const QString& l : avis->Lignes())
            if (l.endsWith(QStringLiteral("la numérotation doit suivre l'ordre des dates."))) trouve = true;
        EXPECT_TRUE(trouve) << avis->Lignes().join(QLatin1Char('\n')).toStdString();
    }
}

// The last validated invoice of the series carries a date that does not read
// (the base edited by hand): the next invoice of the series is refused by a
// sentence that names that date and the way out, not one with an empty date.
TEST_F(SaisieFactures, UneDateIllisibleDeLaDerniereValideeEstNommee) {
    TkFactureSaisie validee = Brouillon(Juin(10));
    ValiderFacture(Base(), validee);
    const qint64 id = Enregistre(Juin(15));
    const QString chemin = Base().Chemin();
    const struct {
        const char* Stockee;
        const char* Dite;
    } cas[] = {{"'2026-02-30'", "« 2026-02-30 »"}, {"'zzzz'", "« zzzz »"}, {"20260610", "« 20260610 »"}, {"''", "vide"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Stockee);
        Page.reset();
        FermerEntreprise();
        ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
        Falsifier(chemin, QStringLiteral("UPDATE FACTURES SET DATE_FACTURE = %1 WHERE ID = %2").arg(QLatin1String(c.Stockee)).arg(validee.Id));
        OuvrirEntreprise();
        ASSERT_TRUE(BaseOuverte());
        Ouvrir().OuvrirFacture(id);
        Repondre(QStringLiteral("1250"), 1);
        Cliquer("FEmettre");
        EXPECT_FALSE(LireFacture(Base(), id).EstValidee());
        EXPECT_EQ(Flux(id), 0);
        const QString phrase =
            QStringLiteral("La dernière facture de la série F2026-, %1, porte au registre une date qu'Orv Ledra ne lit pas (date de la "
                           "facture %2) : l'ordre des dates de la série ne se vérifie pas sans elle, et aucune facture ne prend le "
                           "numéro suivant. La vérification de la base la signale au registre ; reprenez une copie de sûreté d'avant "
                           "ce changement.")
                .arg(validee.Numero, QString::fromUtf8(c.Dite));
        EXPECT_TRUE(W<TkAvis>("FAvis")->Lignes().contains(phrase)) << W<TkAvis>("FAvis")->Lignes().join(QLatin1Char('\n')).toStdString();
    }
}

// ---------------------------------------------------------------- drafts

TEST_F(SaisieFactures, UnBrouillonSupprimeNeLaissePasDeTrou) {
    TkFactureSaisie premiere = Brouillon(Juin(1));
    ValiderFacture(Base(), premiere);
    const qint64 id = Enregistre(Juin(2));
    Ouvrir();
    Page->OuvrirFacture(id);
    // Refused, then accepted.
    for (bool oui : {false, true}) {
        Repondre(QString(), 0, oui);
        Cliquer("FSupprimer");
        ASSERT_EQ(Vues.size(), 1);
        EXPECT_EQ(Vues[0].Sorte, TkSorteQuestion::sqConfirmer);
        EXPECT_EQ(Vues[0].Titre, QStringLiteral("Supprimer ce brouillon ?"));
        EXPECT_EQ(Vues[0].Oui, QStringLiteral("Supprimer"));
        EXPECT_TRUE(Vues[0].Danger);
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE ID = ?"), {id}), oui ? 0 : 1);
        EXPECT_EQ(Page->Mode(), oui ? TkModeFactures::mfRegistre : TkModeFactures::mfSaisie);
    }
    EXPECT_EQ(Page->Message(), QStringLiteral("Brouillon supprimé."));
    EXPECT_TRUE(Log().contains(Format(QStringLiteral("Brouillon %d supprimé"), {id})));
    TkFactureSaisie suivante = Brouillon(Juin(3));
    ValiderFacture(Base(), suivante);
    EXPECT_EQ(suivante.Numero, QStringLiteral("F2026-0002"));
    EXPECT_TRUE(NumerosManquants(Base(), suivante.IdSerie).EstVide());
}

// Rows whose stored total the money type refuses, written behind the
// program's back: a draft stored with a line of 90 000 000 000 000 € at 20 %
// before totals were bounded, a draft and a validated invoice whose total
// alone is spoilt. The register lists every invoice and says so on those
// rows; each opens saying what is wrong; the first draft is corrected, the
// second deleted; the integrity check names the validated one.
TEST_F(SaisieFactures, UnMontantIllisibleNeCacheAucuneFactureDuRegistre) {
    TkFactureSaisie f = Brouillon(Juin(1));
    ValiderFacture(Base(), f);
    const qint64 validee = f.Id;
    const qint64 ordinaire = Enregistre(Juin(2));
    const qint64 grand = Enregistre(Juin(3));
    const qint64 abime = Enregistre(Juin(4));
    const QString chemin = Base().Chemin();
    FermerEntreprise();
    AltererBrut(chemin, QStringLiteral("UPDATE FACTURES_LIGNES SET QUANTITE = 1, PRIX_NET = 90000000000000, MONTANT_HT = 9000000000000000 "
                                       "WHERE ID_FACTURE = %1; UPDATE FACTURES SET TOTAL_HT = 9000000000000000, TOTAL_TVA = "
                                       "1800000000000000, TOTAL_TTC = 10800000000000000, NET_A_PAYER = 10800000000000000 WHERE ID = %1")
                            .arg(grand));
    AltererBrut(chemin, QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = 9223372036854775807 WHERE ID = %1").arg(abime));
    Falsifier(chemin, QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = -10000000000000001 WHERE ID = %1").arg(validee));
    OuvrirEntreprise();
    ASSERT_TRUE(BaseOuverte());

    Ouvrir();
    auto* registre = W<TkListe>("FRegistre");
    const auto total = [&](qint64 AId) {
        for (int i = 0; i < registre->Nombre(); ++i) {
            const TkRangee r = registre->Rangee(i);
            if (r.Id != AId) continue;
            EXPECT_EQ(r.Couleurs.value(4), r.Cellules.value(4) == QLatin1String("montant illisible") ? CouleurErreur : QColor());
            return r.Cellules.value(4);
        }
        return QStringLiteral("absente");
    };
    const QString ordinaireTtc = FormaterMontant(TkMontant::DeDouble(1250));
    EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
    ASSERT_EQ(registre->Nombre(), 4);
    for (const auto& [id, attendu] : {std::pair(validee, QStringLiteral("montant illisible")), std::pair(ordinaire, ordinaireTtc),
                                      std::pair(grand, QStringLiteral("montant illisible")),
                                      std::pair(abime, QStringLiteral("montant illisible"))})
        EXPECT_EQ(total(id), attendu) << id;

    const QString depasse =
        Format(QStringLiteral("Total TTC de la facture : %s dépasse %s, le plus grand montant que compte Orv Ledra. Réduisez ses "
                              "lignes, ou partagez-les entre plusieurs factures."),
               {FormaterMontant(TkMontant::DeEntier(108000000000000)), FormaterMontant(TkMontant::Plafond())});
    const struct {
        qint64 Id;
        QString Message;
        QString Calcul;  // why the totals cannot be computed
    } ouvertes[] = {
        {validee, QStringLiteral("Cette facture validée porte dans la base un montant illisible (total TTC -10000000000000001 centimes) : "
                                 "la base a été modifiée hors d'Orv Ledra."), QString()},
        {grand, QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC 10800000000000000 centimes ; net à "
                               "payer 10800000000000000 centimes) : corrigez-le et enregistrez-le, ou supprimez-le. ") + depasse, depasse},
        {abime, QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC 9223372036854775807 centimes) : corrigez-le "
                               "et enregistrez-le, ou supprimez-le."), QString()},
    };
    for (const auto& o : ouvertes) {
        SCOPED_TRACE(o.Id);
        Page->OuvrirFacture(o.Id);
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_TRUE(Page->MessageErreur());
        EXPECT_EQ(Page->Message(), o.Message);
        EXPECT_EQ(Page->CalculImpossible(), o.Calcul);
    }

    // Corrected, the draft is stored with totals that read back.
    Page->OuvrirFacture(grand);
    Taper(Page->Lignes().front()->Prix, QStringLiteral("900"));
    EXPECT_TRUE(Page->CalculImpossible().isEmpty());
    Cliquer("FEnregistrer");
    EXPECT_EQ(Page->Message(), QStringLiteral("Brouillon enregistré."));
    EXPECT_EQ(LireFacture(Base(), grand).TotalTtc, TkMontant::DeEntier(1080));

    Page->OuvrirFacture(abime);
    Repondre(QString(), 0, true);
    Cliquer("FSupprimer");
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE ID = ?"), {abime}), 0);
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    ASSERT_EQ(registre->Nombre(), 3);
    EXPECT_EQ(total(grand), FormaterMontant(TkMontant::DeEntier(1080)));
    EXPECT_EQ(total(validee), QStringLiteral("montant illisible"));

    const QStringList ecarts = Base().Verifier().Ecarts;
    EXPECT_TRUE(ecarts.contains(QStringLiteral("La facture %1 porte au registre un montant qu'Orv Ledra ne lit pas : total TTC "
                                               "-10000000000000001 centimes.")
                                    .arg(f.Numero)))
        << ecarts.join(u'\n').toStdString();
}

// One value written behind the program's back into a real base, a case at a
// time: a date that names no day, a total as text ("12abc" is not 0,12 €), a
// total left NULL, a payment's amount as text, a VAT row beyond the money's
// bound. The register, the e-reporting page and the editor show every other
// row as usual and say on the damaged one which value does not read; a draft
// so damaged opens saying so, is mended by storing it, and is deleted; the
// send is refused with the sentence that names the sale or the payment; the
// integrity check names a validated invoice's date or total; nothing leaves
// a handler.
TEST_F(SaisieFactures, UneValeurIllisibleNeVideAucuneListe) {
    QStringList echappees;
    AttraperEchappees(echappees);
    const qint64 particulier = Particulier();
    TkFactureSaisie v = Brouillon(Juin(12), particulier);
    ValiderFacture(Base(), v);
    TkFactureSaisie w = Brouillon(Juin(13), particulier);
    ValiderFacture(Base(), w);
    NoterEncaissement(Base(), v.Id, TkMontant::DeEntier(500), Juin(14), QString());
    const qint64 paiement = Entier(QStringLiteral("SELECT MAX(ID) FROM ENCAISSEMENTS"));
    const QString chemin = Base().Chemin();
    const QString ttc = FormaterMontant(TkMontant::DeEntier(1250));
    const QString ventes = FormatTraduit(QStringLiteral("Les ventes : %s TTC."), {FormaterMontant(TkMontant::DeEntier(2500))});
    const QString lireVente = QStringLiteral("La vente %1 porte au registre une valeur qu'Orv Ledra ne lit pas (%2) : la période ne se "
                                             "déclare pas sans elle ; la vérification de la base la signale.");
    const QString lirePaiement =
        QStringLiteral("Le paiement du 14/06/2026 de %1 porte au registre une valeur qu'Orv Ledra ne lit pas (%2) : la période ne se "
                       "déclare pas sans lui.");
    // A day that no period holds stops every period, naming its sale.
    const QString jourVente = QStringLiteral("La vente %1 porte au registre une date qu'Orv Ledra ne range dans aucune période (%2) : "
                                             "aucune période ne se déclare tant qu'elle n'est pas réparée. La vérification de la base "
                                             "la signale ; une copie de sûreté garde la valeur d'avant.")
                                  .arg(v.Numero, QStringLiteral("date de la facture « 2026-02-30 »"));
    const struct {
        const char* Nom;
        QString Abimer;   // :V the validated sale, :B the draft, :P the payment
        QString Reparer;
        bool Vente;       // the validated sale is damaged
        bool Brouillon;   // the draft is damaged
        int Colonne;      // of the register: 2 the date, 4 the total; -1 untouched
        QString Cellule;
        QString Ouverture;  // what the draft says when it opens
        QString Validee;    // what the validated sale says when it opens
        QString Envoi;      // the send's refusal
        QString Verification;
        int Ventes, Jours, Paiements;  // rows of the e-reporting lists
        QString Avis;        // a line of the page's notice
    } cas[] = {
        {"une date",
         QStringLiteral("UPDATE FACTURES SET DATE_FACTURE = '2026-02-30' WHERE ID IN (:V, :B)"),
         QStringLiteral("UPDATE FACTURES SET DATE_FACTURE = '2026-06-12' WHERE ID = :V"), true, true, 2, QStringLiteral("date illisible"),
         QStringLiteral("Ce brouillon porte dans la base une date illisible (date de la facture « 2026-02-30 ») : corrigez-la et "
                        "enregistrez-le, ou supprimez-le."),
         QStringLiteral("Cette facture validée porte dans la base une date illisible (date de la facture « 2026-02-30 ») : la base a été "
                        "modifiée hors d'Orv Ledra."),
         jourVente,
         QStringLiteral("La facture %1 porte au registre une date qu'Orv Ledra ne lit pas : date de la facture « 2026-02-30 ».").arg(v.Numero),
         // Dated no day, the sale belongs to no period: the notice names it.
         1, 1, 1, jourVente},
        {"un total en texte", QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = '12abc' WHERE ID IN (:V, :B)"),
         QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = 125000 WHERE ID = :V"), true, true, 4, QStringLiteral("montant illisible"),
         QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC « 12abc ») : corrigez-le et enregistrez-le, ou "
                        "supprimez-le."),
         QStringLiteral("Cette facture validée porte dans la base un montant illisible (total TTC « 12abc ») : la base a été modifiée "
                        "hors d'Orv Ledra."),
         lireVente.arg(v.Numero, QStringLiteral("total TTC « 12abc »")),
         QStringLiteral("La facture %1 porte au registre un montant qu'Orv Ledra ne lit pas : total TTC « 12abc ».").arg(v.Numero), 2, 2,
         1, QString()},
        {"un total vide", QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = '' WHERE ID IN (:V, :B)"),
         QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = 125000 WHERE ID = :V"), true, true, 4, QStringLiteral("montant illisible"),
         QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC vide) : corrigez-le et enregistrez-le, ou "
                        "supprimez-le."),
         QStringLiteral("Cette facture validée porte dans la base un montant illisible (total TTC vide) : la base a été modifiée hors "
                        "d'Orv Ledra."),
         lireVente.arg(v.Numero, QStringLiteral("total TTC vide")),
         QStringLiteral("La facture %1 porte au registre un montant qu'Orv Ledra ne lit pas : total TTC vide.").arg(v.Numero), 2, 2, 1,
         QString()},
        // The schema admits no validated invoice without its total: only a draft lacks it.
        {"un total nul", QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = NULL WHERE ID = :B"), QString(), false, true, 4,
         QStringLiteral("montant illisible"),
         QStringLiteral("Ce brouillon porte dans la base un montant illisible (total TTC vide) : corrigez-le et enregistrez-le, ou "
                        "supprimez-le."),
         QString(), QString(), QString(), 2, 2, 1, QString()},
        {"un paiement", QStringLiteral("UPDATE ENCAISSEMENTS SET MONTANT = '5O000' WHERE ID = :P"),
         QStringLiteral("UPDATE ENCAISSEMENTS SET MONTANT = 50000 WHERE ID = :P"), false, false, -1, QString(), QString(), QString(),
         lirePaiement.arg(v.Numero, QStringLiteral("montant « 5O000 »")), QString(), 2, 2, 1, QString()},
        {"une ligne de TVA", QStringLiteral("UPDATE FACTURES_TVA SET BASE_HT = 20000000000000000 WHERE ID_FACTURE = :V"),
         QStringLiteral("UPDATE FACTURES_TVA SET BASE_HT = 104167 WHERE ID_FACTURE = :V"), false, false, -1, QString(), QString(), QString(),
         lireVente.arg(v.Numero, QStringLiteral("base de TVA à 20 % 20000000000000000 centimes")), QString(), 2, 2, 1, QString()},
    };
    // The base is written behind the program's back once nothing of it holds the file.
    const auto Fermer = [this] {
        Page.reset();
        FermerEntreprise();
        ASSERT_TRUE(TraiterJusquA([] { return TravauxHorsDuFil() == 0; }));
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 brouillon = Enregistre(Juin(15));
        const auto sql = [&](QString ASql) {
            return ASql.replace(QStringLiteral(":V"), QString::number(v.Id))
                .replace(QStringLiteral(":B"), QString::number(brouillon))
                .replace(QStringLiteral(":P"), QString::number(paiement));
        };
        Fermer();
        Falsifier(chemin, sql(c.Abimer));
        OuvrirEntreprise();
        ASSERT_TRUE(BaseOuverte());

        // The register: every invoice, the damaged value said in its cell, in red.
        Ouvrir();
        EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
        auto* registre = W<TkListe>("FRegistre");
        ASSERT_EQ(registre->Nombre(), 3);
        for (int i = 0; i < registre->Nombre(); ++i) {
            const TkRangee r = registre->Rangee(i);
            const bool abimee = c.Colonne >= 0 && ((c.Vente && r.Id == v.Id) || (c.Brouillon && r.Id == brouillon));
            for (const int k : {2, 4}) {
                const bool dite = abimee && k == c.Colonne;
                EXPECT_EQ(r.Cellules.value(k) == c.Cellule, dite) << r.Id << " " << k << " " << r.Cellules.value(k).toStdString();
                EXPECT_EQ(r.Couleurs.value(k), dite ? CouleurErreur : QColor()) << r.Id << " " << k;
            }
            if (r.Id == w.Id) EXPECT_EQ(r.Cellules.value(4), ttc);
        }

        // The editor: the validated sale and the draft open saying what does not read.
        Page->OuvrirFacture(v.Id);
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_EQ(Page->Message(), c.Validee);
        Page->OuvrirFacture(brouillon);
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_EQ(Page->Message(), c.Brouillon ? c.Ouverture : QString());
        if (c.Brouillon) {
            // Stored again, it reads back whole.
            Cliquer("FEnregistrer");
            EXPECT_EQ(Page->Message(), QStringLiteral("Brouillon enregistré."));
            QString illisible;
            LireFacture(Base(), brouillon, &illisible);
            EXPECT_TRUE(illisible.isEmpty()) << illisible.toStdString();
        }
        Repondre(QString(), 0, true);
        Cliquer("FSupprimer");
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE ID = ?"), {brouillon}), 0);
        EXPECT_EQ(registre->Nombre(), 2);

        // The e-reporting page: every other row, the damaged value in its cell.
        {
        TkPageEReporting er;
        er.resize(1100, 900);
        er.show();
        er.Activer();
        EXPECT_FALSE(er.MessageErreur()) << er.Message().toStdString();
        EXPECT_EQ(er.Ventes()->Nombre(), c.Ventes);
        EXPECT_EQ(er.Agregat()->Nombre(), c.Jours);
        EXPECT_EQ(er.Paiements()->Nombre(), c.Paiements);
        const auto cellules = [](const TkListe* AListe, int AColonne) {
            QStringList r;
            for (int i = 0; i < AListe->Nombre(); ++i) r << AListe->Rangee(i).Cellules.value(AColonne);
            return r;
        };
        const QString illisible = QStringLiteral("montant illisible");
        const bool total = c.Vente && c.Colonne == 4;
        EXPECT_EQ(cellules(er.Ventes(), 4).contains(illisible), total);
        EXPECT_EQ(cellules(er.Ventes(), 4).count(ttc), total ? 1 : c.Ventes);
        EXPECT_EQ(cellules(er.Paiements(), 3).contains(illisible), QString::fromUtf8(c.Nom) == QStringLiteral("un paiement"));
        EXPECT_EQ(cellules(er.Agregat(), 3).contains(illisible), QString::fromUtf8(c.Nom) == QStringLiteral("une ligne de TVA"));
        if (!c.Avis.isEmpty()) EXPECT_TRUE(er.Avis()->Lignes().contains(c.Avis)) << er.Avis()->Lignes().join(u'\n').toStdString();
        // The send stops before its question, naming what does not read;
        // with nothing of the period damaged, its question counts every sale.
        Repondre(QString(), 0, false);
        er.SurEnvoyer();
        if (c.Envoi.isEmpty()) {
            ASSERT_EQ(Vues.size(), 1);
            EXPECT_TRUE(Vues.first().Message.contains(ventes)) << Vues.first().Message.toStdString();
        } else {
            EXPECT_TRUE(Vues.isEmpty());
            EXPECT_TRUE(er.MessageErreur());
            EXPECT_EQ(er.Message(), c.Envoi);
            // Nor is the period noted declared by hand: the same sentence, before any question.
            er.SurDeclarer();
            EXPECT_TRUE(Vues.isEmpty());
            EXPECT_TRUE(er.MessageErreur());
            EXPECT_EQ(er.Message(), c.Envoi);
            EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM EREPORTING")), 0);
        }
        }

        if (!c.Verification.isEmpty()) {
            const QStringList ecarts = Base().Verifier().Ecarts;
            EXPECT_TRUE(ecarts.contains(c.Verification)) << ecarts.join(u'\n').toStdString();
        }
        if (c.Reparer.isEmpty()) continue;
        Fermer();
        Falsifier(chemin, sql(c.Reparer));
        OuvrirEntreprise();
        ASSERT_TRUE(BaseOuverte());
    }

    EXPECT_TRUE(echappees.isEmpty()) << echappees.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SaisieFactures, QuitterUnBrouillonModifieDemandeSIlFautLEnregistrer) {
    const struct {
        bool Modifie;
        bool Oui;
        const char* Objet;  // stored after leaving
    } cas[] = {{false, true, "Parquet du séjour"}, {true, false, "Parquet du séjour"}, {true, true, "Parquet et plinthes"}};
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.Modifie ? "modifié" : "intact") + (c.Oui ? ", enregistrer" : ", ne pas enregistrer"));
        const qint64 id = Enregistre();
        Page->OuvrirFacture(id);
        if (c.Modifie) Taper("FObjet", QStringLiteral("Parquet et plinthes"));
        Repondre(QString(), 0, c.Oui);
        Cliquer("FRetour");
        EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
        ASSERT_EQ(Vues.size(), c.Modifie ? 1 : 0);
        if (c.Modifie) {
            EXPECT_EQ(Vues[0].Titre, QStringLiteral("Enregistrer le brouillon ?"));
            EXPECT_EQ(Vues[0].Non, QStringLiteral("Ne pas enregistrer"));
            EXPECT_FALSE(Vues[0].Danger);
        }
        EXPECT_EQ(LireFacture(Base(), id).Objet, QString::fromUtf8(c.Objet));
        EXPECT_EQ(W<TkListe>("FRegistre")->IdCourant(), id);
    }
}

// The box itself: Escape and the close box choose nothing and leave the
// editor with what was typed; only its button drops the changes.
TEST_F(SaisieFactures, EchapOuLaCroixGardentLeBrouillonEnCours) {
    const struct {
        const char* Nom;
        std::function<void(TkDialogue&)> Geste;
        bool Quitte;
    } cas[] = {{"Échap", [](TkDialogue& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
               {"croix", [](TkDialogue& d) { d.close(); }, false},
               {"Ne pas enregistrer", [](TkDialogue& d) { ::Cliquer(d.Non()); }, true}};
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const qint64 id = Enregistre();
        Page->OuvrirFacture(id);
        Taper("FObjet", QStringLiteral("Parquet et plinthes"));
        EXPECT_TRUE(AvecFenetreModale<TkDialogue>(
            [&](TkDialogue& d) {
                EXPECT_EQ(d.Non()->Texte(), QStringLiteral("Ne pas enregistrer"));
                c.Geste(d);
            },
            [&] { Cliquer("FRetour"); }));
        EXPECT_EQ(Page->Mode(), c.Quitte ? TkModeFactures::mfRegistre : TkModeFactures::mfSaisie);
        EXPECT_EQ(LireFacture(Base(), id).Objet, QStringLiteral("Parquet du séjour"));
        if (!c.Quitte) {
            EXPECT_TRUE(Page->AChangements());
            EXPECT_EQ(W<TkChamp>("FObjet")->Texte(), QStringLiteral("Parquet et plinthes"));
            // Stored afterwards, what was typed is there.
            Cliquer("FEnregistrer");
            EXPECT_EQ(LireFacture(Base(), id).Objet, QStringLiteral("Parquet et plinthes"));
            Cliquer("FRetour");
            EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
        }
    }
}

// Each field reads up to the money's bound, their product may not: the line
// and the totals say so, and nothing is stored, controlled or issued; no
// error leaves a handler (the guard posed here fails the test on one).
TEST_F(SaisieFactures, UneLigneHorsLimitesLeDitSansQuAucuneErreurNEchappe) {
    QStringList echappees;
    AttraperEchappees(echappees);
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    Cliquer("FAjouterLigne");
    TkLigneSaisie& l = *Page->Lignes().back();
    Taper(l.Designation, QStringLiteral("Travaux"));
    Taper(l.Quantite, QStringLiteral("10000000"));
    Taper(l.Prix, QStringLiteral("100000000"));
    EXPECT_EQ(l.Montant->Texte(), QStringLiteral("hors limites"));
    EXPECT_EQ(Page->Lignes().front()->Montant->Texte(), FormaterMontant(TkMontant::DeDouble(1041.67)));
    EXPECT_TRUE(Page->CalculImpossible().startsWith(QStringLiteral("Ligne 2 : "))) << Page->CalculImpossible().toStdString();
    EXPECT_EQ(Page->Facture().TotalTtc, TkMontant());

    LesTroisBoutonsRefusent(Page->CalculImpossible());
    EXPECT_EQ(LireFacture(Base(), id).Lignes.size(), 1);
    EXPECT_EQ(Flux(id), 0);

    // Corrected, the line counts again and the draft is stored.
    Taper(l.Quantite, QStringLiteral("2"));
    EXPECT_TRUE(Page->CalculImpossible().isEmpty());
    EXPECT_EQ(l.Montant->Texte(), FormaterMontant(TkMontant::DeEntier(200000000)));
    Cliquer("FEnregistrer");
    EXPECT_EQ(Page->Message(), QStringLiteral("Brouillon enregistré."));
    EXPECT_EQ(LireFacture(Base(), id).Lignes.size(), 2);
    EXPECT_TRUE(echappees.isEmpty()) << echappees.join(QLatin1Char('\n')).toStdString();
    PoserGardeActions({});
}

// Every line within the money's bound, a total beyond it: the page names the
// total on storing, controlling and issuing, the register on computing,
// storing, controlling and validating; nothing is stored and no error leaves
// a handler.
TEST_F(SaisieFactures, UnTotalHorsLimitesEstRefusePartoutAvecSaPhrase) {
    QStringList echappees;
    AttraperEchappees(echappees);
    TkFactureSaisie citee = Brouillon(Juin(1));
    ValiderFacture(Base(), citee);
    const struct {
        const char* Nom;
        const char* Type;
        QList<std::pair<double, double>> Lignes;  // quantity, price
        QList<double> Taux;
        const char* Total;
        qint64 Euros;
    } cas[] = {
        {"une ligne", "380", {{1, 90e12}}, {20}, "Total TTC", 108000000000000},
        {"deux lignes", "380", {{1, 60e12}, {1, 60e12}}, {20, 20}, "Total HT", 120000000000000},
        {"deux taux", "380", {{1, 50e12}, {1, 40e12}}, {20, 10}, "Total TTC", 104000000000000},
        // A discount at another rate brings the totals back within the bound, not the base of 20 %.
        {"une remise", "380", {{1, 80e12}, {1, 80e12}, {1, -70e12}}, {20, 20, 10}, "Base de TVA à 20 %", 160000000000000},
        // Its total without VAT is the bound itself, which passes.
        {"un avoir", "381", {{2, 50e12}}, {20}, "Total TTC", 120000000000000},
    };
    Ouvrir();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        const QString attendu =
            Format(QStringLiteral("%s de la facture : %s dépasse %s, le plus grand montant que compte Orv Ledra. Réduisez ses "
                                  "lignes, ou partagez-les entre plusieurs factures."),
                   {QString::fromUtf8(c.Total), FormaterMontant(TkMontant::DeEntier(c.Euros)), FormaterMontant(TkMontant::Plafond())});
        // A draft of ordinary lines at those rates, whose quantities and prices are then typed.
        TkFactureSaisie f = Brouillon(Juin(15));
        f.TypeCode = QString::fromLatin1(c.Type);
        if (f.EstAvoir()) f.References = {{citee.Numero, citee.DateFacture, citee.Id}};
        f.Lignes.clear();
        for (const double taux : c.Taux) {
            TkLigne l = LigneService(QStringLiteral("Pose de parquet"), 1, 100);
            l.TauxTva = taux;
            f.Lignes << l;
        }
        const qint64 id = EnregistrerFacture(Base(), f);
        Page->OuvrirFacture(id);
        ASSERT_EQ(Page->Lignes().size(), static_cast<size_t>(c.Lignes.size()));
        for (qsizetype i = 0; i < c.Lignes.size(); ++i) {
            Taper(Page->Lignes()[size_t(i)]->Quantite, QString::number(c.Lignes[i].first));
            Taper(Page->Lignes()[size_t(i)]->Prix, QString::number(qint64(c.Lignes[i].second)));
            f.Lignes[i].Quantite = c.Lignes[i].first;
            f.Lignes[i].PrixNet = c.Lignes[i].second;
        }
        EXPECT_EQ(Page->CalculImpossible(), attendu);
        for (const auto& l : Page->Lignes()) EXPECT_NE(l->Montant->Texte(), QStringLiteral("hors limites"));

        const qint64 journal = Journal();
        LesTroisBoutonsRefusent(attendu);

        // The register itself, as issuing and the document import call it.
        TkFactureSaisie g = f;
        try {
            g.Recalculer();
            ADD_FAILURE() << "computed";
        } catch (const EkMontant& e) {
            EXPECT_EQ(e.Message(), attendu);
        }
        EXPECT_TRUE(VerifierAvantValidation(Base(), g).contains(attendu)) << VerifierAvantValidation(Base(), g).join(u'|').toStdString();
        const std::function<void()> ecritures[] = {[&] { EnregistrerFacture(Base(), g); }, [&] { ValiderFacture(Base(), g); }};
        for (const auto& ecrire : ecritures) {
            g = f;
            try {
                ecrire();
                ADD_FAILURE() << "written";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), attendu);
            }
        }
        EXPECT_EQ(Journal(), journal);
        EXPECT_EQ(Flux(id), 0);
        EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES_LIGNES WHERE ID_FACTURE = ? AND PRIX_NET <> 100"), {id}), 0);
    }
    EXPECT_TRUE(echappees.isEmpty()) << echappees.join(QLatin1Char('\n')).toStdString();
    PoserGardeActions({});
}

// Ten advance invoices of about 10^14 € each, every one within the money's
// bound, ticked on a final invoice: their sum is held to the bound as it is
// made and named with the advance that takes it beyond; the message line says
// it at once, the totals show nothing that could be read as an amount, the
// three buttons refuse with the same sentence and nothing leaves a handler.
// Unticked down to one, the invoice computes again with that advance deducted.
TEST_F(SaisieFactures, DixAcomptesAuPlafondSontRetenusAvecLeurPhrase) {
    QStringList echappees;
    AttraperEchappees(echappees);
    QStringList numeros;
    for (int i = 0; i < 10; ++i) {
        TkFactureSaisie a = Brouillon(Juin(1 + i));
        a.TypeCode = QStringLiteral("386");
        a.Lignes = {LigneService(QStringLiteral("Acompte sur travaux"), 1, 83333333333333)};
        ValiderFacture(Base(), a);
        numeros << a.Numero;
    }
    const TkMontant unAcompte = TkMontant::DeBrut(999999999999996000);  // 99 999 999 999 999,60 €
    const qint64 finale = Enregistre(Juin(15));
    Ouvrir();
    Page->OuvrirFacture(finale);
    QList<TkCase*> cases = W<TkDefilement>("FDefil")->Surface()->findChildren<TkCase*>(QStringLiteral("Acompte"));
    ASSERT_EQ(cases.size(), 10);
    // Ticked oldest first; the offers, and the sum, go newest first: the
    // second newest of those ticked is the one that passes the bound.
    std::sort(cases.begin(), cases.end(), [](TkCase* A, TkCase* B) { return A->Texte() < B->Texte(); });
    const auto refus = [&](const QString& ANumero) {
        return Format(QStringLiteral("Déjà payé de la facture : avec l'acompte %s, les acomptes déduits font %s, qui dépasse %s, le plus "
                                     "grand montant que compte Orv Ledra. Ne déduisez que les acomptes que cette facture solde."),
                      {ANumero, FormaterMontant(unAcompte + unAcompte), FormaterMontant(TkMontant::Plafond())});
    };
    QString attendu;
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        QTest::mouseClick(cases[i], Qt::LeftButton);
        ASSERT_TRUE(cases[i]->Coche());
        if (i == 0) {
            EXPECT_TRUE(Page->CalculImpossible().isEmpty()) << Page->CalculImpossible().toStdString();
            EXPECT_EQ(Page->Facture().DejaPaye, unAcompte);
            continue;
        }
        attendu = refus(numeros[i - 1]);
        EXPECT_EQ(Page->CalculImpossible(), attendu);
        EXPECT_TRUE(Page->MessageErreur());
        EXPECT_EQ(Page->Message(), attendu);
        // No amount of the ticks before stays on show.
        EXPECT_EQ(Page->Facture().DejaPaye, TkMontant());
        EXPECT_EQ(Page->Facture().TotalTtc, TkMontant());
    }
    LesTroisBoutonsRefusent(attendu);
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES_REFERENCES WHERE ID_FACTURE = ?"), {finale}), 0);

    for (int i = cases.size() - 1; i >= 1; --i) QTest::mouseClick(cases[i], Qt::LeftButton);
    EXPECT_TRUE(Page->CalculImpossible().isEmpty()) << Page->CalculImpossible().toStdString();
    EXPECT_FALSE(Page->MessageErreur()) << Page->Message().toStdString();
    EXPECT_EQ(Page->Facture().DejaPaye, unAcompte);
    EXPECT_EQ(Page->Facture().NetAPayer, TkMontant::DeEntier(1250) - unAcompte);
    EXPECT_TRUE(echappees.isEmpty()) << echappees.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SaisieFactures, LeClientResteChoisiTantQueLAnnuaireNEnCreePas) {
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* client = W<TkChoix>("FClient");
    ASSERT_EQ(client->Code(), QString::number(IdClient));
    QString pendant;
    bool vue = false;
    QTimer guet;
    guet.setInterval(10);
    QObject::connect(&guet, &QTimer::timeout, [&] {
        auto* f = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
        if (!f || vue) return;
        vue = true;
        guet.stop();
        pendant = client->Code();
        f->close();
    });
    guet.start();
    // The entry after the only client: the directory's.
    client->setFocus();
    QTest::keyClick(client, Qt::Key_Down);
    guet.stop();
    EXPECT_TRUE(vue);
    EXPECT_EQ(pendant, QString::number(IdClient));
    EXPECT_EQ(client->Code(), QString::number(IdClient));
    EXPECT_EQ(Page->Facture().IdClient, IdClient);
    EXPECT_FALSE(Page->AChangements());
}

TEST_F(SaisieFactures, LesLignesSAjoutentEtSeRetirentHorsDeLeurClic) {
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    // A new line takes the rate and the nature of the last one.
    Choisir(Page->Lignes().back()->Tva, 2);
    Choisir(Page->Lignes().back()->Nature, 1);
    Cliquer("FAjouterLigne");
    ASSERT_EQ(Page->Lignes().size(), 2u);
    EXPECT_EQ(Page->Lignes().back()->Tva->Code(), QStringLiteral("5.5"));
    EXPECT_EQ(Page->Lignes().back()->Nature->Code(), QStringLiteral("BIEN"));
    EXPECT_EQ(Page->Lignes().back()->Quantite->Texte(), QStringLiteral("1"));
    EXPECT_TRUE(Page->AChangements());

    // Two clicks before the loop runs remove one row, after the click.
    TkLigneSaisie* premiere = Page->Lignes().front().get();
    QTest::mouseClick(premiere->Retirer, Qt::LeftButton);
    QTest::mouseClick(premiere->Retirer, Qt::LeftButton);
    EXPECT_EQ(Page->Lignes().size(), 2u);
    QCoreApplication::processEvents();
    ASSERT_EQ(Page->Lignes().size(), 1u);
    EXPECT_EQ(Page->Lignes().front()->Nature->Code(), QStringLiteral("BIEN"));
    EXPECT_EQ(Page->Facture().Lignes.size(), 1);

    // The page closed before the removal runs: nothing happens.
    QTest::mouseClick(Page->Lignes().front()->Retirer, Qt::LeftButton);
    Page.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(LireFacture(Base(), id).Lignes.size(), 1);
}

// A line put at 0 % in a normal sale asks for the reason of its exemption,
// kept when the draft is reopened; the reason is the invoice's only while it
// is asked for, and a change of sale category empties it.
TEST_F(SaisieFactures, UneLigneA0PourcentDemandeSonMotif) {
    const QString debours = QStringLiteral("Débours refacturés à l'euro près, hors champ de TVA (art. 267 II-2° du CGI)");
    const qint64 id = Enregistre();
    Ouvrir();
    Page->OuvrirFacture(id);
    auto* motif = W<TkChamp>("FMotif");
    EXPECT_FALSE(motif->isVisible());
    Cliquer("FAjouterLigne");
    ::Taper(Page->Lignes().back()->Designation, QStringLiteral("Débours péage"), TkFrappe::LettreALettre);
    Taper(Page->Lignes().back()->Prix, QStringLiteral("24"));
    Choisir(Page->Lignes().back()->Tva, 4);
    ASSERT_EQ(Page->Lignes().back()->Tva->Code(), CodeDuTaux(0));
    ASSERT_TRUE(motif->isVisible());
    EXPECT_TRUE(W<TkChamp>("FCodeVatex")->isVisible());
    ::Taper(motif, debours, TkFrappe::LettreALettre);
    Taper("FCodeVatex", QStringLiteral("VATEX-EU-79-C"));
    Cliquer("FEnregistrer");
    const TkFactureSaisie rangee = LireFacture(Base(), id);
    EXPECT_EQ(rangee.MotifExoneration, debours);
    EXPECT_EQ(rangee.CodeExoneration, QStringLiteral("VATEX-EU-79-C"));
    EXPECT_EQ(rangee.Lignes[1].Categorie, QStringLiteral("E"));
    EXPECT_EQ(VerifierAvantValidation(Base(), rangee), QStringList());

    Page->MontrerRegistre();
    Page->OuvrirFacture(id);
    ASSERT_EQ(Page->Lignes().size(), 2u);
    EXPECT_EQ(Page->Lignes().back()->Tva->Code(), CodeDuTaux(0));
    EXPECT_TRUE(motif->isVisible());
    EXPECT_EQ(motif->Texte(), debours);

    // Back at 20 %, the reason is hidden and no longer the invoice's; at 0 % again, it is.
    Choisir(Page->Lignes().back()->Tva, 0);
    EXPECT_FALSE(motif->isVisible());
    EXPECT_TRUE(Page->Facture().MotifExoneration.isEmpty());
    EXPECT_EQ(Page->Facture().Lignes[1].Categorie, QStringLiteral("S"));
    Choisir(Page->Lignes().back()->Tva, 4);
    EXPECT_EQ(Page->Facture().MotifExoneration, debours);

    // Another sale category, then the normal one again: the reason typed is gone, the line is refused until it is given.
    Choisir(W<TkChoix>("FCategorie"), 5);
    ASSERT_EQ(W<TkChoix>("FCategorie")->Code(), QStringLiteral("EXONEREE"));
    EXPECT_TRUE(motif->isVisible());
    EXPECT_TRUE(motif->Texte().isEmpty());
    Taper(motif, QStringLiteral("Article 261 du CGI"));
    Choisir(W<TkChoix>("FCategorie"), 0);
    EXPECT_TRUE(motif->isVisible());
    EXPECT_TRUE(motif->Texte().isEmpty());
    EXPECT_EQ(Page->Facture().Lignes[1].Categorie, QStringLiteral("S"));
    EXPECT_TRUE(VerifierAvantValidation(Base(), Page->Facture()).join(u'|').contains(QStringLiteral("La ligne 2 est à 0 % de TVA")));
}

// ---------------------------------------------------------------- numbers and dates

// Run in a child under each system locale: what the window writes, in a
// line's fields, the register and a message, against the French forms.
TEST_F(SaisieFactures, DISABLED_LaFenetreEcritLesNombresEnFrancais) {
    // The system locale really is the one asked for.
    ASSERT_EQ(QLocale::system().decimalPoint(), qEnvironmentVariable("LEDRA_POINT_DU_SYSTEME"));
    // As the program starts: the interface in the system's language when
    // nothing is chosen, which sets the numbers whatever was set before.
    PoserReglagesFormat(ReglagesDeLaLangue(QStringLiteral("en")));
    TkLangue::Charger(QString());
    ASSERT_EQ(TkLangue::Code(), QStringLiteral("fr"));
    TkLigne parquet = LigneService(QStringLiteral("Pose de parquet"), 2.5, 426.62, QStringLiteral("m²"));
    parquet.TauxTva = 5.5;
    TkFactureSaisie f = BrouillonDe(IdClient, SerieDeLAnnee(Base(), 2026), Juin(15), QStringLiteral("Parquet"), {parquet});
    const qint64 id = EnregistrerFacture(Base(), f);
    Ouvrir();
    const TkRangee registre = W<TkListe>("FRegistre")->Rangee(0);
    Page->OuvrirFacture(id);
    ASSERT_EQ(Page->Lignes().size(), 1u);
    const TkLigneSaisie& ligne = *Page->Lignes().front();
    const QString champs[] = {ligne.Quantite->Texte(), ligne.Prix->Texte(), ligne.Tva->Texte(), ligne.Montant->Texte(),
                              W<TkChamp>("FDate")->Texte()};
    Repondre(QStringLiteral("1 066,50"), 0);
    Cliquer("FEmettre");
    ASSERT_EQ(Vues.size(), 2);

    const QString insecable(QChar(0xA0));
    const struct {
        const char* Ou;
        QString Ecrit, Attendu;
    } cas[] = {
        {"quantité", champs[0], QStringLiteral("2,5")},
        {"prix", champs[1], QStringLiteral("426,62")},
        {"taux", champs[2], QStringLiteral("5,5 %")},
        {"montant de la ligne", champs[3], QStringLiteral("1") + insecable + QStringLiteral("066,55 €")},
        {"date", champs[4], QStringLiteral("15/06/2026")},
        {"registre, date", registre.Cellules.value(2), QStringLiteral("15/06/2026")},
        {"registre, TTC", registre.Cellules.value(4), QStringLiteral("1") + insecable + QStringLiteral("125,21 €")},
        {"message", Vues[1].Message.section(QLatin1Char('.'), 0, 1),
         QStringLiteral("Vous avez tapé 1") + insecable + QStringLiteral("066,50 € ; la facture fait 1") + insecable +
             QStringLiteral("125,21 € TTC. Rien n'est validé, rien n'est parti")},
        {"dernière copie", FormaterMomentCopie(QStringLiteral("2026-12-14 21:05")), QStringLiteral("14/12/2026 21:05")},
    };
    for (const auto& c : cas) EXPECT_EQ(c.Ecrit, c.Attendu) << c.Ou;
}

TEST(FormatsDeLaFenetre, FrancaisQuelleQueSoitLaLocaleDuSysteme) {
    const struct {
        const char* Locale;
        const char* Point;
    } locales[] = {{"C.UTF-8", "."}, {"en_US.UTF-8", "."}, {"fr_FR.UTF-8", ","}};
    for (const auto& l : locales) {
        QString sortie;
        const QString locale = QString::fromLatin1(l.Locale);
        const int code = RelancerTests(QStringLiteral("SaisieFactures.DISABLED_LaFenetreEcritLesNombresEnFrancais"),
                                       {QStringLiteral("LC_ALL=") + locale, QStringLiteral("LANG=") + locale,
                                        QStringLiteral("LEDRA_POINT_DU_SYSTEME=") + QLatin1String(l.Point)},
                                       false, &sortie);
        EXPECT_EQ(code, 0) << l.Locale << "\n" << sortie.toStdString();
        EXPECT_TRUE(sortie.contains(QStringLiteral("[  PASSED  ] 1 test"))) << l.Locale;
    }
}

}  // namespace
