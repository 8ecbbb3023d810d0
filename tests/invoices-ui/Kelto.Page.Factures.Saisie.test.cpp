// The editor's actions on the invoice: the confirmation of the total, the issue in each format and its failures, the
// validation, the date that chooses the series, and deleting or leaving a draft.
#include "SaisieFacturesTests.h"

// ListerFormats fills two lists, the labels and the codes. Only the labels go back, since the
// tests compare them with the options the box shows; the codes are dropped.
QStringList Formats() {
    QStringList textes, codes;
    TkPageFactures::ListerFormats(textes, codes);
    return textes;
}

// Each row gets a draft of its own with a total of 1250,00, so no row depends on the state of the
// one before, except through the numbers already taken in the series. The steps are the same for
// all: type a change, click, check the question, then check the base, the log and the page against
// the outcome the row expects.
TEST_F(SaisieFactures, LeTotalSeConfirmeAuCentimePresAvantToutEnvoi) {
    const struct {
        const char* Tape;
        bool Annule;
        bool Emise;
        // Null where no second box is expected, which covers both the issued rows and the
        // cancelled one. The checks on the warning and the trace are reached only by rows that
        // fill both.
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
    // Counts the issues that went through, not the rows. After the first two it stays at 2, so the
    // four remaining rows are all offered F2026-0003: a number shown in a question that comes to
    // nothing is not used up.
    int emises = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.Tape) + (c.Annule ? " annulé" : ""));
        const qint64 id = Enregistre();
        Page->OuvrirFacture(id);
        // All the typed amounts in the table are judged against this total. If the sample draft
        // changed, 1250.004 and 1250.006 would no longer fall on either side of the rounding, so
        // the test stops here.
        ASSERT_EQ(Page->Facture().TotalTtc, TkMontant::DeEntier(1250));
        // A change typed just before: the draft is stored with it before the question.
        Taper("FObjet", QStringLiteral("Parquet et plinthes"));
        // Both marks are taken after the typing and before the click. What storing the draft and
        // asking the question write therefore falls after them, and a refused row must still find
        // the journal where it was.
        const QString logAvant = Log();
        const qint64 journalAvant = Journal();
        // The answer picks option 1, CII, with the amount typed and the button chosen by the row.
        // The cancelled row types the right amount on purpose: only the refusal can stop it.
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
        // The recorded question keeps the choice as the box proposed it, the first format, and not
        // the answer's option 1.
        EXPECT_EQ(q.Choix, 0);
        EXPECT_EQ(q.Libelles, QStringList({QStringLiteral("Montant TTC")}));
        // The number is announced before it is taken: the first row reads F2026-0001, the second
        // F2026-0002.
        const QString numero = Format(QStringLiteral("F2026-%.4d"), {emises + 1});
        EXPECT_TRUE(q.Message.startsWith(QStringLiteral("Elle prend le numéro ") + numero + QStringLiteral(" et entre au registre.")))
            << q.Message.toStdString();
        EXPECT_TRUE(q.Message.endsWith(QStringLiteral("\n\nLe format du fichier :")));

        // Read from the base and not from the page. The new subject must be there in the refused
        // and cancelled rows too, because the draft is stored before the answer is known.
        const TkFactureSaisie stockee = LireFacture(Base(), id);
        EXPECT_EQ(stockee.Objet, QStringLiteral("Parquet et plinthes"));
        if (c.Emise) {
            ++emises;
            EXPECT_TRUE(stockee.EstValidee());
            EXPECT_EQ(stockee.Numero, numero);
            EXPECT_EQ(Flux(id), 1);
            // The journal holds the confirmed amount in cents, so 1250,00 is looked for as 125000.
            // Exactly one such entry is expected for this invoice.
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
        // From here on, only the rows that issue nothing: no number, no file, no journal entry.
        EXPECT_FALSE(stockee.EstValidee());
        EXPECT_TRUE(stockee.Numero.isEmpty());
        EXPECT_EQ(Flux(id), 0);
        EXPECT_EQ(Journal(), journalAvant);
        // A confirmation that failed must not stay marked on the invoice the page still holds.
        EXPECT_FALSE(Page->Facture().TtcConfirmeDit);
        // Cancelling is not an error: one box, nothing added to the log and no message on the
        // page. A wrong or unread amount goes on to the checks below, with a second box, a trace
        // and an error message.
        if (c.Annule) {
            EXPECT_EQ(Vues.size(), 1);
            EXPECT_EQ(Log(), logAvant);
            EXPECT_TRUE(Page->Message().isEmpty());
            continue;
        }
        ASSERT_EQ(Vues.size(), 2);
        EXPECT_EQ(Vues[1].Sorte, TkSorteQuestion::sqAvertir);
        EXPECT_EQ(Vues[1].Titre, QString::fromUtf8(c.Avertissement));
        // Only what the log gained since the mark is searched, so that a trace left by an earlier
        // row cannot satisfy this one.
        EXPECT_TRUE(Log().mid(logAvant.size()).contains(QString::fromUtf8(c.Trace).arg(id)));
        EXPECT_EQ(Page->Message(), QStringLiteral("Le montant TTC n'a pas été confirmé : rien n'est parti."));
        EXPECT_TRUE(Page->MessageErreur());
    }
}

// A new invoice typed in the editor, held back while something blocks it,
// then issued as Factur-X through the real dialog driven by the keyboard.
TEST_F(SaisieFactures, UneFacturXEmiseAuDepotManuel) {
    Ouvrir();
    Cliquer("FNouvelle");
    ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
    Taper(Page->Lignes().front()->Designation, QStringLiteral("Pose de parquet"));
    // 1041,67 with tax at 20 % gives 208,33 of tax, hence the 1250,00 typed in the box and read
    // back from the file further down.
    Taper(Page->Lignes().front()->Prix, QStringLiteral("1041,67"));
    // An answer is ready although no box is expected. Should one open by mistake, it shows up in
    // the recorded questions.
    Repondre(QStringLiteral("1 250,00"));
    // No client yet: nothing is asked, nothing is stored.
    Cliquer("FEmettre");
    EXPECT_TRUE(Vues.isEmpty());
    // Unlike a draft that is only waiting for its total, an invoice that is blocked is not even
    // stored by the click.
    EXPECT_EQ(Entier(QStringLiteral("SELECT COUNT(*) FROM FACTURES")), 0);
    EXPECT_EQ(Page->Message(), QStringLiteral("La facture ne peut pas partir : voyez ce qui la bloque, en haut du formulaire."));
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_EQ(W<TkAvis>("FAvis")->Genre(), TkGenreAvis::avErreur);
    EXPECT_TRUE(W<TkAvis>("FAvis")->isVisible());

    Choisir(W<TkChoix>("FClient"), 0);
    // Takes the scripted answers away, so that the next question opens the real dialog, which the
    // timer below looks for.
    PoserRepondeur({});
    // The total's box is answered with the keyboard once it shows; any other
    // box is a failure, closed so that the test cannot hang.
    int vues = 0;
    // The click on the button does not return while the modal box is open. The timer keeps firing
    // inside the box's own event loop, which is what lets the test answer it.
    QTimer guet;
    guet.setInterval(10);
    QObject::connect(&guet, &QTimer::timeout, [&vues] {
        // With no modal window, or one of another type, the cast gives null and the tick does
        // nothing, so the timer can start before the box exists.
        auto* d = dynamic_cast<TkDialogue*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        if (++vues > 1) {
            ADD_FAILURE() << "une autre boîte";
            d->reject();
            return;
        }
        (void)QTest::qWaitForWindowActive(d);
        // The format is left as proposed, index 0, which is why the stored file must be FACTURX
        // below.
        EXPECT_EQ(d->Options().size(), 3);
        EXPECT_EQ(d->Choix(), 0);
        EXPECT_TRUE(d->Danger());
        QTest::keyClicks(d->Champs().first()->Saisie(), QStringLiteral("1 250,00"));
        QTest::keyClick(d->Champs().first()->Saisie(), Qt::Key_Return);
    });
    guet.start();
    Cliquer("FEmettre");
    // Stopped as soon as the click returns: a later tick must not answer or count a box that
    // belongs to another step.
    guet.stop();
    EXPECT_EQ(vues, 1);

    // The invoice was new, so its id is known only from the page once the issue has stored it.
    // Zero would mean that nothing was stored, and the reads below would make no sense.
    const qint64 id = Page->Facture().Id;
    ASSERT_NE(id, 0);
    EXPECT_TRUE(LireFacture(Base(), id).EstValidee());
    const QList<TkFluxEmis> flux = ListerFlux(Base(), id);
    ASSERT_EQ(flux.size(), 1);
    EXPECT_EQ(flux[0].Format, QStringLiteral("FACTURX"));
    EXPECT_EQ(flux[0].NomFichier, QStringLiteral("F2026-0001.pdf"));
    // The bytes are taken from the base, and the fingerprint is worked out again from them:
    // SHA-256 in hexadecimal. The stored one is lowered first because toHex writes lower-case
    // letters.
    const QByteArray octets = Base().Valeur(QStringLiteral("SELECT FICHIER FROM FLUX WHERE ID = ?"), {flux[0].Id}).Octets();
    EXPECT_TRUE(octets.startsWith("%PDF"));
    EXPECT_EQ(flux[0].Empreinte.toLower(), QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex()));
    // The XML inside the PDF is extracted and read back as an invoice, so the number and the total
    // are checked in the data carried by the file and not only in the base.
    TkFacture relue;
    EXPECT_EQ(LireFactureFe(ExtraireXmlDuPdf(octets), relue), 1);
    EXPECT_EQ(relue.Numero, QStringLiteral("F2026-0001"));
    EXPECT_EQ(relue.TotalTtc, TkMontant::DeEntier(1250));
    // The PDF/A check works on a path, so the stored bytes are written to a new folder first. An
    // empty answer means no error.
    const QString fichier = NouveauDossier(QStringLiteral("pdf")) + QStringLiteral("/F2026-0001.pdf");
    EcrireOctets(fichier, octets);
    EXPECT_EQ(ErreursPdfA(fichier), QString());

    // The backup copy in the company's own folder of the backup folder.
    EXPECT_TRUE(Log().contains(QStringLiteral("Copie de sûreté (émission) : ")));
    // The copies go to a subfolder named after the company's own folder: for a base in a folder X,
    // they are looked for in X under the backup folder.
    const QString dossier = DossierCopies() + QLatin1Char('/') + QFileInfo(Base().Dossier()).fileName();
    EXPECT_FALSE(QDir(dossier).entryList(QDir::Files).isEmpty()) << dossier.toStdString();
    EXPECT_EQ(Page->Message(), QStringLiteral("Émise : F2026-0001, fichier F2026-0001.pdf") + Depot);
    EXPECT_FALSE(Page->MessageErreur());
    EXPECT_FALSE(Page->AChangements());
    EXPECT_TRUE(Page->Facture().EstValidee());
}

// Two drafts with the same content are issued, one in each format, and so take two numbers in a
// row. The files are gathered during the loop and judged together at the end, against the schemas
// and then against the business rules.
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
        // The total is typed without decimals here: 1250 is accepted as 1250,00.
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

// Three things are taken away before the page opens: the company's IBAN, the mention on late
// penalties and the client's electronic address. Checking and issuing must both report them and
// leave the draft alone; once they are put back, the same draft goes out.
TEST_F(SaisieFactures, LesReglesFrancaisesRetiennentLaFactureJusquAuxMentionsEtAdresses) {
    TkEntreprise e = LireEntreprise(Base());
    const QString iban = e.Iban;
    e.Iban.clear();
    EnregistrerEntreprise(Base(), e);
    TkMention penalites;
    for (const TkMention& m : LireMentions(Base()))
        if (m.CodeNote == QLatin1String("PMD")) penalites = m;
    // Had no mention carried this code, the object would still be the empty one built above, and
    // the rest would switch off nothing that exists.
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
    // The count is read from the notice and used again in the expected message. At least three
    // points are required, one for each thing taken away, and the sample may raise others.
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

    // The invoice is not opened again after this. The next check has to see the company, the
    // mention and the client's address as they now stand in the base, not as they were when the
    // draft was opened.
    e.Iban = iban;
    EnregistrerEntreprise(Base(), e);
    penalites.Active = true;
    EnregistrerMention(Base(), penalites);
    AjouterAdresseFe(Base(), client, QStringLiteral("SIREN"), QStringLiteral("552100554"), QString(), true, QStringLiteral("SAISIE"));
    Cliquer("FControler");
    EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée : rien ne bloque."));
    EXPECT_FALSE(Page->MessageErreur());
    EXPECT_NE(W<TkAvis>("FAvis")->Genre(), TkGenreAvis::avErreur);
    // The answer prepared before the blocked attempt serves here, as that attempt asked nothing.
    // This makes it the first and only question recorded.
    Cliquer("FEmettre");
    EXPECT_EQ(Vues.size(), 1);
    EXPECT_EQ(Flux(id), 1);
    EXPECT_TRUE(LireFacture(Base(), id).EstValidee());
}

// Two failures on either side of the moment when the invoice becomes final. If making the file
// fails, number, file and journal entry must all be missing; if only the backup copy fails, the
// invoice stays issued and the page says so as an error.
TEST_F(SaisieFactures, UnEchecDansLEmissionNeLaisseRienUnEchecDeCopieNeDefaitRien) {
    const qint64 id = Enregistre();
    const qint64 serie = LireFacture(Base(), id).IdSerie;
    Ouvrir();
    Page->OuvrirFacture(id);
    Taper("FObjet", QStringLiteral("Parquet et plinthes"));
    // Stands in for the maker of the Factur-X PDF and throws in the middle of the issue. The
    // answer below picks option 0, Factur-X, so that this code is reached.
    PoserProducteurFacturX([](TkBase&, const TkFactureSaisie&, const TkFacture&, const QByteArray&) -> QByteArray {
        throw EkBase(QStringLiteral("Le PDF ne s'écrit pas."));
    });
    const qint64 journal = Journal();
    Repondre(QStringLiteral("1250"), 0);
    Cliquer("FEmettre");
    EXPECT_EQ(Flux(id), 0);
    EXPECT_EQ(Journal(), journal);
    // The number is given back with the rest: the series is still at 0, and the second attempt
    // below does take F2026-0001.
    EXPECT_EQ(LireSerie(Base(), serie).Dernier, 0);
    const TkFactureSaisie stockee = LireFacture(Base(), id);
    EXPECT_FALSE(stockee.EstValidee());
    // The draft was stored before the question, and the editor shows it as stored.
    EXPECT_EQ(stockee.Objet, QStringLiteral("Parquet et plinthes"));
    EXPECT_EQ(Page->Facture().Id, id);
    EXPECT_FALSE(Page->Facture().EstValidee());
    // The page and the base must agree on the row's version after the failure, because the same
    // draft is issued again below without being reopened.
    EXPECT_EQ(Page->Facture().VersionLigne, stockee.VersionLigne);
    EXPECT_EQ(Page->Message(), QStringLiteral("La facture n'est pas émise : Le PDF ne s'écrit pas."));
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(Log().contains(Format(QStringLiteral("Facture %d non émise : Le PDF ne s'écrit pas."), {id})));

    // The backup folder cannot be made under a file.
    const QString fichier = NouveauDossier(QStringLiteral("copies")) + QStringLiteral("/fichier");
    EcrireOctets(fichier, "x");
    ChoisirDossierCopies(fichier + QStringLiteral("/copies"));
    // Option 1, CII, does not go through the PDF maker, which still throws. The only thing left to
    // fail is the copy.
    Repondre(QStringLiteral("1250"), 1);
    Cliquer("FEmettre");
    EXPECT_EQ(Flux(id), 1);
    EXPECT_TRUE(LireFacture(Base(), id).EstValidee());
    const QString emise = QStringLiteral("Émise : F2026-0001, fichier F2026-0001.xml") + Depot;
    EXPECT_TRUE(Page->Message().startsWith(emise + QStringLiteral(" La copie de sûreté n'a pas pu se faire dans ")))
        << Page->Message().toStdString();
    // The message opens with the words of a success and is still marked as an error, so that the
    // missing copy is noticed.
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_TRUE(Page->Facture().EstValidee());
}

// The first file is issued directly on the base, then given a status that makes the page treat it
// as rejected. The invoice keeps its number and only a new file is made, so the total, confirmed
// once already, is not asked for again.
TEST_F(SaisieFactures, UnFichierRejeteRepartSansRedemanderLeTotal) {
    TkFactureSaisie f = Brouillon(Juin(15));
    const qint64 premier = Emettre(Base(), f, QStringLiteral("CII"));
    NoterStatut(Base(), premier, 213, QStringLiteral("Destinataire inconnu"), TkMontant(), false);
    const QString rejet =
        QStringLiteral("La plateforme a rejeté le fichier de la facture F2026-0001 : un nouveau fichier part sous le même numéro.");
    // The order of the rows matters. The first refuses, so the count of files stays at 1 and the
    // rejection still stands for the second, which accepts and brings it to 2. Nothing is sent to
    // the platform, since its row stops at the question.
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
        // No text is given because the box has no field for the amount. Option 2 is UBL, which the
        // last checks find on the second file.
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

// A local server plays the platform. Its certificate and addresses are set up before the page
// opens, so that the sending that follows the issue goes to it.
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
    // The sending runs off the main thread and talks to the server declared in this test. It has
    // to end before the page, the local settings and the server go away, in that order.
    TraiterJusquA([] { return TravauxHorsDuFil() == 0; });
    Page.reset();
    OublierPlateformeLocale();
}

// A first save goes through and keeps the page in step with the base. The draft is then changed
// behind its back, and the second save must be refused without losing either text: the base keeps
// the other window's and the editor its own.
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
    // Still marked as changed, so the refused text remains in the editor and is not taken for a
    // stored one.
    EXPECT_TRUE(Page->AChangements());
    EXPECT_EQ(LireFacture(Base(), id).Objet, QStringLiteral("Parquet de la chambre"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Brouillon non enregistré : ")));
}

// A sale to a private customer is validated and not issued: another button, no choice of format,
// and no file even after it succeeds. The total is confirmed in the same way, first with a wrong
// amount and then with the right one.
TEST_F(SaisieFactures, LaVenteAUnParticulierSeValideSurLeMontantConfirme) {
    const qint64 id = Enregistre(Juin(15), Particulier());
    Ouvrir();
    Page->OuvrirFacture(id);
    ASSERT_TRUE(W<TkBouton>("FEmettre")->isHidden());

    const qint64 journal = Journal();
    Repondre(QStringLiteral("1 200,00"));
    Cliquer("FValider");
    EXPECT_EQ(Journal(), journal);
    // The question, then the warning about the amounts: 1200,00 typed against 1250,00.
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
    // The mark taken before the first attempt serves as a lower bound on the id, so only entries
    // written since then count. The pattern wants the number first and then the amount in cents.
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

// The rows share one base and depend on their order. The first creates the 2025 series, so in the
// third that series exists and is passed over only because the user chose. No series is made for
// 2023, and the invoice stays in F2026-.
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
        // Picking the entry already shown would change nothing, so another one is picked first and
        // then the original again: from 0 to 1 and back to 0, for instance. The series ends up the
        // same, but now chosen by hand. The list needs at least two entries for this.
        if (c.ALaMain) {
            const int index = serie->Index();
            Choisir(serie, index == 0 ? 1 : 0);
            Choisir(serie, index);
        }
        auto* date = W<TkChamp>("FDate");
        // The date is typed with the focus in its field, then the focus moves on to the subject,
        // as when a user leaves the field. The events are processed before the series is read.
        date->Saisie()->setFocus();
        Taper(date, QString::fromLatin1(c.Date));
        W<TkChamp>("FObjet")->Saisie()->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(LireSerie(Base(), Page->Facture().IdSerie).Prefixe, QLatin1String(c.Prefixe));
        // The list on screen and the invoice must name the same series, or the user would see one
        // and number in another.
        EXPECT_EQ(serie->Code(), QString::number(Page->Facture().IdSerie));
    }
}

// An invoice of 10 June is validated, then drafts of 5 June are tried through both buttons. Each
// must be stopped before the question, with its own title and message, since a later number would
// carry an earlier date.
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
        // An answer that would let the invoice through is ready, so only the block on the date can
        // explain that nothing is validated.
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
    // Kept now because the base is closed when the path is needed.
    const QString chemin = Base().Chemin();
    // The left side is an SQL literal put into the update as it is, quotes included: a day that
    // does not exist, plain letters, a number without quotes and an empty text. The last is named
    // by a word, as empty quotation marks would tell the reader nothing.
    const struct {
        const char* Stockee;
        const char* Dite;
    } cas[] = {{"'2026-02-30'", "« 2026-02-30 »"}, {"'zzzz'", "« zzzz »"}, {"20260610", "« 20260610 »"}, {"''", "vide"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Stockee);
        // The file is changed from outside, so the page goes first, then the company is closed and
        // the background work awaited. The base is opened again afterwards, and the page reads the
        // altered date. The refused draft stays a draft, so the same one serves every row.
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

// A draft has no number until it is validated, so deleting it takes none away: after F2026-0001
// and a deleted draft, the next invoice is F2026-0002 and the series has no gap.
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

// Both answers lead back to the register; they differ only in which subject is stored. The intact
// draft has a yes ready as well, and must leave without any question.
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
        // The register opens on the invoice just left, whether it was saved or not.
        EXPECT_EQ(W<TkListe>("FRegistre")->IdCourant(), id);
    }
}

// The box itself: Escape and the close box choose nothing and leave the
// editor with what was typed; only its button drops the changes.
TEST_F(SaisieFactures, EchapOuLaCroixGardentLeBrouillonEnCours) {
    const struct {
        const char* Nom;
        // What is done to the open box. In the last row, the leading :: calls the free function
        // that takes a button, because inside the test the plain name finds the fixture's own,
        // which takes a name.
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
        // The second function opens the box by leaving the editor, and the first acts on it while
        // it is open. A false result means that no such box was handled.
        EXPECT_TRUE(AvecFenetreModale<TkDialogue>(
            [&](TkDialogue& d) {
                EXPECT_EQ(d.Non()->Texte(), QStringLiteral("Ne pas enregistrer"));
                c.Geste(d);
            },
            [&] { Cliquer("FRetour"); }));
        EXPECT_EQ(Page->Mode(), c.Quitte ? TkModeFactures::mfRegistre : TkModeFactures::mfSaisie);
        // None of the three gestures stores anything. They differ in where the user ends up and in
        // whether the typed text is kept.
        EXPECT_EQ(LireFacture(Base(), id).Objet, QStringLiteral("Parquet du séjour"));
        if (!c.Quitte) {
            EXPECT_TRUE(Page->AChangements());
            EXPECT_EQ(W<TkChamp>("FObjet")->Texte(), QStringLiteral("Parquet et plinthes"));
            // Stored afterwards, what was typed is there.
            Cliquer("FEnregistrer");
            EXPECT_EQ(LireFacture(Base(), id).Objet, QStringLiteral("Parquet et plinthes"));
            // The draft has just been saved, so leaving asks nothing this time. No one would be
            // there to answer a box.
            Cliquer("FRetour");
            EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
        }
    }
}

// The client list ends with an entry that opens the directory. Going through it and closing the
// directory without creating anyone must leave the same client chosen, both during and after, and
// must not mark the draft as changed.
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
    // The key press below does not return while the directory is open, so the timer reads the list
    // from inside that wait, once, and then closes the window. The value read at that moment shows
    // whether the directory's entry was ever taken as a client.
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
    // Also covers the case where the directory never opened and the timer is still running; the
    // check on the next line then fails.
    guet.stop();
    EXPECT_TRUE(vue);
    EXPECT_EQ(pendant, QString::number(IdClient));
    EXPECT_EQ(client->Code(), QString::number(IdClient));
    EXPECT_EQ(Page->Facture().IdClient, IdClient);
    EXPECT_FALSE(Page->AChangements());
}
