// The register of the invoices page: its rows, its columns and its warnings.
#include "PageFacturesEcranTests.h"

// Each invoice is put in one state through the base alone, then the page is opened once and its
// rows are compared cell by cell with a table written in the register's order. The order is part
// of the test: newest date first, and of two drafts of the same day, the one recorded last first.
TEST_F(PageFactures, LesRangeesDuRegistreDisentLEtatDeChaqueFichier) {
    TkClient p = ParticulierExemple();
    const qint64 particulier = EnregistrerClient(Base(), p);

    // Validated in date order, as a series requires; the first sale's
    // period is declared.
    const qint64 declaree = Valide(TkDate::Encoder(2026, 5, 15), QString(), particulier);
    // The 1 is expected while the sale of 15 May is the only one validated. The sale of 30 May
    // comes after this call, so it must stay at "E-reporting à venir"; validated earlier, it could
    // change both results.
    ASSERT_EQ(DeclarerALaMain(Base(), PeriodeDeDate(QString(), TkDate::Encoder(2026, 5, 15))), 1);
    const qint64 vente = Valide(TkDate::Encoder(2026, 5, 30), QString(), particulier);
    // Emis gives two ids: it returns the flux, on which statuses are noted below, and writes the
    // invoice's own id through the pointer, which is the one the register's rows carry.
    qint64 partielle = 0, payee = 0, refusee = 0, rejetee = 0, nonEnvoyee = 0, remise = 0, deposee = 0, aDeposer = 0;
    RegerPlateforme(QStringLiteral("SUPERPDP"));
    const qint64 fluxPartiel = Emis(Juin(1), &partielle);
    const qint64 fluxPaye = Emis(Juin(2), &payee);
    const qint64 fluxRefuse = Emis(Juin(3), &refusee);
    const qint64 fluxRejete = Emis(Juin(4), &rejetee);
    Emis(Juin(5), &nonEnvoyee);
    const qint64 fluxRemis = Emis(Juin(6), &remise);
    // The setting in force at emission decides the wording of an invoice with nothing noted since:
    // 5 June, emitted before this line, reads "À envoyer", and 8 June, emitted after it, reads "À
    // déposer".
    RegerPlateforme(QStringLiteral("MANUEL"));
    const qint64 fluxDepose = Emis(Juin(7), &deposee);
    Emis(Juin(8), &aDeposer);
    // Validated but never emitted, so no setting is kept with it: it is validated under MANUEL,
    // yet must read "À envoyer", following the setting put back before the page opens.
    const qint64 jamaisEmise = Valide(Juin(9));
    const qint64 brouillon1 = Enregistre(Juin(10));
    const qint64 brouillon2 = Enregistre(Juin(10));

    // Both collections carry the same code 212; the amount makes the difference. 50 out of 120
    // gives "Encaissée en partie", 120 out of 120 gives "Encaissée".
    NoterStatut(Base(), fluxPartiel, 212, QString(), TkMontant::DeEntier(50), true);
    NoterStatut(Base(), fluxPaye, 212, QString(), TkMontant::DeEntier(120), true);
    NoterStatut(Base(), fluxRefuse, 210, QStringLiteral("Prix"), TkMontant(), false);
    NoterStatut(Base(), fluxRejete, 213, QStringLiteral("Format"), TkMontant(), false);
    // A sending noted with no status after it is a state of its own: the row must read "Remise",
    // without a colour.
    NoterEnvoi(Base(), fluxRemis, QStringLiteral("pdp-42"));
    NoterStatut(Base(), fluxDepose, 200, QString(), TkMontant(), false);
    // The page reads the settings the company has at that moment.
    RegerPlateforme(QStringLiteral("SUPERPDP"));

    // The numbers are read back from the base, so the table below does not depend on how many
    // invoices were validated before each one.
    auto numero = [this](qint64 AId) { return LireFacture(Base(), AId).Numero; };
    const QString ttc = FormaterMontant(TkMontant::DeEntier(120));
    const QString fe = QStringLiteral("Facture électronique");
    // One entry per row, at the same index as in the register. An empty Statut belongs to a draft,
    // and a default QColor means that the status cell has no colour of its own.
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
    // This has to stop the test when the counts differ: the loop runs over the register's rows and
    // would read past the end of the table if there were more of them.
    ASSERT_EQ(Registre()->Nombre(), static_cast<int>(std::size(attendu)));
    for (int i = 0; i < Registre()->Nombre(); ++i) {
        const auto& a = attendu[i];
        // Drafts have no status, so their trace falls back on the number column, which reads
        // "Brouillon".
        SCOPED_TRACE((a.Statut.isEmpty() ? a.Numero : a.Statut).toStdString());
        const TkRangee r = Registre()->Rangee(i);
        EXPECT_EQ(r.Id, a.Id);
        EXPECT_EQ(r.Cellules, QStringList({a.Numero, QStringLiteral("Facture"), a.Date, a.Client, ttc, a.Etat, a.Voie, a.Statut}));
        ASSERT_EQ(r.Couleurs.size(), 8);
        // Colour is kept for the status, column 7; the seven cells before it must hold an invalid
        // colour, even on a refused or rejected invoice.
        for (int c = 0; c < 7; ++c) EXPECT_FALSE(r.Couleurs[c].isValid());
        EXPECT_EQ(r.Couleurs[7], a.Couleur);
        EXPECT_EQ(r.Discrete, a.Etat == QLatin1String("Brouillon"));
    }

    // The status cell carries its colour on the screen too.
    const QImage image = Image();
    const QRect liste = Registre()->geometry();
    const QList<int> largeurs = Registre()->LargeursColonnes();
    ASSERT_EQ(largeurs.size(), 8);
    ASSERT_GT(largeurs[7], 0);
    // The left edge of the status column is the list's left edge plus the widths of columns 0 to
    // 6. The widths are asked of the list, so the place stays right if the columns are laid out
    // otherwise.
    int x = liste.left();
    for (int c = 0; c < 7; ++c) x += largeurs[c];
    // Three rows with three different colours: 2 is "À envoyer" in orange, 7 is "Rejetée" in the
    // error colour, 9 is "Encaissée" in the success colour. Adding a row to the table above shifts
    // these ranks.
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
    // Filled in the order of the cases, so that ids[k] is the draft of cas[k].
    QList<qint64> ids;
    for (const auto& c : cas) {
        TkFactureSaisie f = Brouillon(Juin(10), 0, QString::fromLatin1(c.Type));
        if (!c.Client) f.IdClient = 0;
        // The doubt is put in the draft before it is recorded, so what the page shows has been
        // through the base and back.
        if (c.EnDoute) GarderClientLu(f.Doutes, lu, QStringLiteral("59000"));
        ids << EnregistrerFacture(Base(), f);
    }
    // The same five drafts are shown on each side of the 1 024 px limit; only the page's width
    // changes between the two passes.
    for (const int largeur : {1200, 720}) {
        SCOPED_TRACE(largeur);
        Ouvrir(QSize(largeur, 800));
        // Column 1 holds the kind of document. Its width falls to 0 on the narrow page, which is
        // why the kind has to move into the client cell there.
        ASSERT_EQ(Registre()->LargeursColonnes().value(1) > 0, largeur > 1024);
        for (size_t k = 0; k < std::size(cas); ++k) {
            const auto& c = cas[k];
            SCOPED_TRACE(c.Nom);
            // All the drafts bear the same date, so the row is looked for by id instead of being
            // worked out from the order. An id not found leaves i equal to the count, which the
            // next check stops before the row is read.
            int i = 0;
            while (i < Registre()->Nombre() && Registre()->Rangee(i).Id != ids[k]) ++i;
            ASSERT_LT(i, Registre()->Nombre());
            const TkRangee r = Registre()->Rangee(i);
            // The text is the one shown at this width, not the cell's stored value: the credit
            // note with a client reads "Menuiserie Ouest" at 1200 and "Avoir · Menuiserie Ouest"
            // at 720.
            EXPECT_EQ(Registre()->TexteMontre(i, 3).toStdString(), (largeur > 1024 ? c.Large : c.Etroit).toStdString());
            // The colour and the tip go with the doubt alone: a draft that simply has no client
            // gets neither.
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
    // A point halfway across column 3, the client's, and halfway down the row, below the header.
    // The widths of the three columns before it are added up, so a change of layout moves the
    // point too.
    const QPoint cellule(12 + largeurs[0] + largeurs[1] + largeurs[2] + largeurs[3] / 2,
                         Registre()->HauteurEntete() + rang * Registre()->HauteurRangee() + Registre()->HauteurRangee() / 2);
    QWidget autre;
    autre.show();
    autre.activateWindow();
    // Activation comes from the window system and is not immediate. Without this wait the hover
    // could take place while the page is still the active window, and the test would no longer
    // cover its case.
    ASSERT_TRUE(TraiterJusquA([&] { return QApplication::activeWindow() == &autre; }, 5000));
    // The tip is shared by the whole application: one left over from before would satisfy the wait
    // below without any hover.
    QToolTip::hideText();
    // Two moves, 4 pixels apart within the same cell, so that the pointer really travels over the
    // list before it rests.
    QTest::mouseMove(Registre(), cellule - QPoint(4, 0));
    QTest::mouseMove(Registre(), cellule);
    ASSERT_TRUE(TraiterJusquA([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("« Atelier Lefebvre »"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("à confirmer"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

// Each case starts from a new company, since the numbers validated for one would fill or open gaps
// in the next. The gap comes first when both warnings apply: it gives the title, and the failed
// copy only adds its line.
TEST_F(PageFactures, LesAvertissementsDuRegistre) {
    // The stored failure starts with its date and time in year-first form; the warning must show
    // them as 14/06/2026 18:05 and keep the reason word for word.
    const QString stocke = QStringLiteral("2026-06-14 18:05 Le dossier /copies est en lecture seule.");
    const QString echec = QStringLiteral("La copie de sûreté du 14/06/2026 18:05 a échoué : Le dossier /copies est en lecture seule.");
    // A series is counted from 1, so 3 alone lacks 0001 and 0002, and 1, 2, 5 lacks 0003 and 0004.
    // With 21 alone twenty are missing: the first twelve are listed, then "…".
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
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        FermerEntreprise();
        CompleterEntrepriseExemple(CreerEntreprise());
        TkClient client = ClientExemple();
        // The client belongs to the base just created, so the fixture's id is renewed with it.
        IdClient = EnregistrerClient(Base(), client);
        EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), c.Echec ? stocke : QString());
        // The number is imposed to make the gaps, padded to four digits: 3 becomes F2026-0003.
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
            // Only the empty base comes here: with no line to show, the warning stays hidden and
            // the list gives its own invitation.
            EXPECT_EQ(Registre()->Nombre(), 0);
            EXPECT_EQ(Registre()->TexteVide(), QStringLiteral("Aucune facture pour l'instant : « Nouvelle facture » pour commencer."));
        }
    }
    // The last case leaves a failure stored; it is emptied before the test ends.
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), QString());
}

// A series for 2025 alone must give no next number. The base is then changed under the open page,
// so MontrerRegistre is called before each new reading of Prochain.
TEST_F(PageFactures, LeProchainNumeroNeSeMontreQuAvecLaSerieDeLAnnee) {
    SerieDeLAnnee(Base(), 2025);
    Ouvrir();
    EXPECT_EQ(Page->Prochain(), QString());
    Serie();
    Page->MontrerRegistre();
    EXPECT_EQ(Page->Prochain(), QStringLiteral("F2026-0001"));
    Valide(Juin(1));
    Page->MontrerRegistre();
    EXPECT_EQ(Page->Prochain(), QStringLiteral("F2026-0002"));
}

TEST_F(PageFactures, UnDeclencheurDeGelDisparuSeMontreEnTeteDeLAvertissement) {
    const QString chemin = Base().Chemin();
    const QString ecart = QStringLiteral("Le déclencheur FACTURES_FIGE_U, qui fige le registre, manque.");
    // Both passes work on the same base. The second adds number 2 without a number 1, which opens
    // a gap: the trigger's line must stay first, while the title becomes that of the gap.
    for (bool trou : {false, true}) {
        SCOPED_TRACE(trou ? "avec un trou" : "seul");
        if (trou) Valide(Juin(1), QStringLiteral("F2026-0002"));
        FermerEntreprise();
        // The trigger is dropped while the company is closed, so that the opening finds it gone.
        // IF EXISTS lets the second pass run whether or not the trigger is there again.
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
    // The path is taken while the base is open, as it is needed once the company is closed.
    const QString chemin = Base().Chemin();
    FermerEntreprise();
    Falsifier(chemin, QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = TOTAL_TTC + 100 WHERE ID = %1").arg(id));
    OuvrirEntreprise();
    ASSERT_TRUE(BaseOuverte());
    Ouvrir();
    // The check runs in the background, so its findings are read only after it has ended; the
    // limit of 120 000 ms only bounds the wait.
    ASSERT_TRUE(TraiterJusquA([] { return EtatVerification() == TkEtatVerification::evFaite; }, 120000));
    const QStringList ecarts = EcartsDeVerification();
    ASSERT_FALSE(ecarts.isEmpty());
    // The end of the check and its display are two steps: the loop must run again for the page to
    // show the result. The next line judges the outcome, so the returned value is not used.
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
    FermerEntreprise();
    // The copy holds the first invoice only. The second is validated in the original afterwards,
    // so putting the copy back makes the base older than what was already done. The file is copied
    // and replaced only while the company is closed.
    ASSERT_TRUE(QFile::copy(chemin, copie));
    OuvrirEntreprise();
    Valide(Juin(2));
    FermerEntreprise();
    // QFile::rename does not overwrite an existing file, so the newer base has to go first.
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
    // The same validation is tried before and after the click: refused while the older base is not
    // accepted, it must pass once the button has cleared BaseAncienne.
    EXPECT_THROW(Valide(Juin(3)), Exception);
    QTest::mouseClick(accepter, Qt::LeftButton);
    EXPECT_FALSE(accepter->isVisible());
    EXPECT_TRUE(BaseOuverte()->BaseAncienne().isEmpty());
    Valide(Juin(3));
}

TEST_F(PageFactures, UneListeQuiEchoueSeMontreUneFoisEnAvisRouge) {
    Enregistre(Juin(1));
    // With its table renamed, the list cannot be read. One draft was recorded just before, so the
    // empty register checked below comes from the failure and not from an empty base.
    AltererBrut(Base().Chemin(), QStringLiteral("ALTER TABLE FACTURES RENAME TO FACTURES_AILLEURS"));
    Ouvrir();
    auto* avis = W<TkAvis>("FAvisRegistre");
    ASSERT_TRUE(avis->isVisible());
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avErreur);
    EXPECT_EQ(avis->Titre(), QStringLiteral("Ce qui n'a pas pu se faire"));
    // One line, and the same text as the page's message: the failure must not be repeated in the
    // notice.
    ASSERT_EQ(avis->Lignes().size(), 1);
    EXPECT_EQ(avis->Lignes().first(), Page->Message());
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_GT(Registre()->y(), avis->geometry().bottom());
    EXPECT_EQ(Registre()->Nombre(), 0);
    EXPECT_TRUE(Contient(Image(), avis->geometry(), CouleurErreur));
}

// A final invoice whose page prints the net to pay, its deposit deducted, under the total its lines make: that net is
// no total of the lines. The register and the draft show the lines' total with VAT, and a gap only where a total the
// document states misses the lines'.
TEST_F(PageFactures, UnNetAPayerSousLeTotalNEstPasUnEcart) {
    // 100 HT and 120 TTC from the lines, a deposit of 30 it cites: 90 to pay, printed as the document's total.
    const TkReference acompte = Ref(ValideDe(QStringLiteral("386"), 25));
    // Both drafts state 90 as their total with VAT, which is 120 less the deposit of 30; only the
    // total before VAT varies. 100 agrees with the lines, 80 misses them by 20.
    const auto lu = [&](int AHtDuDocument) {
        TkFactureSaisie f = Brouillon(Juin(10));
        f.References = {acompte};
        f.DejaPaye = TkMontant::DeEntier(30);
        f.ATotauxLus = true;
        f.TotalHtLu = TkMontant::DeEntier(AHtDuDocument);
        f.TotalTtcLu = TkMontant::DeEntier(90);
        return EnregistrerFacture(Base(), f);
    };
    const qint64 juste = lu(100), ecart = lu(80);
    const QString phrase = QStringLiteral("Les lignes lues font 100,00 HT, le document dit 80,00 HT (écart de 20,00) : vérifiez les lignes.");
    Ouvrir();
    const struct {
        qint64 Id;
        const char* Statut;
        QString Indice;
    } cas[] = {{juste, "", QString()}, {ecart, "lignes : 100,00 € HT, écart de 20,00 €", phrase}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Statut);
        TkRangee r;
        for (int i = 0; i < Registre()->Nombre(); ++i)
            if (Registre()->Rangee(i).Id == c.Id) r = Registre()->Rangee(i);
        // A row not found leaves r as it was created, and this check stops the test before its
        // cells are compared.
        ASSERT_EQ(r.Id, c.Id);
        // Both rows show the lines' 120, never the 90 read from the document.
        EXPECT_EQ(S(r.Cellules.value(4)), "120,00 €");
        EXPECT_EQ(S(r.Cellules.value(7)), c.Statut);
        // The gap is told in two places: in short in the status column, 7, and as a full sentence
        // in the tip of the amount, column 4.
        EXPECT_EQ(r.Indices.value(4), c.Indice);
    }
    Page->OuvrirFacture(ecart);
    QStringList totaux;
    // Each total becomes one string, with its gap after a slash when it has one, so a single
    // comparison covers the labels, the amounts, the gaps and their order.
    for (const TkLigneTotal& l : Page->LignesTotaux())
        totaux << l.Libelle + QStringLiteral(" ") + FormaterMontant(l.Montant) + (l.Ecart.isEmpty() ? QString() : QStringLiteral(" / ") + l.Ecart);
    // Only the total before VAT keeps the document's figure, 80, with its gap. The rest follows
    // the lines: 20 % of 100 is 20, the total is 120, and 120 less 30 leaves 90, the net the
    // document prints, so no gap is shown there.
    EXPECT_EQ(totaux, (QStringList{QStringLiteral("Total HT 80,00 € / lignes : 100,00 € · écart de 20,00 €"), QStringLiteral("TVA 20 % 20,00 €"),
                                   QStringLiteral("Total TTC 120,00 €"), QStringLiteral("Acomptes déduits -30,00 €"),
                                   QStringLiteral("Net à payer 90,00 €")}));
}
