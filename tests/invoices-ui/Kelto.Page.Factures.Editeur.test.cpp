// The invoice editor: opening an invoice and reading its form, the client from the directory, and what it shows as the draft changes.
#include "PageFacturesEcranTests.h"

namespace {
// A second client, with no invoice of its own.
TkClient ClientLeGoff() {
    // The copy keeps the sample's other details but gets an identity of its own. The SIRET is
    // cleared because a SIRET starts with its company's SIREN, so the sample's would contradict
    // the new one. The VAT number is worked out again from the new SIREN for the same reason.
    TkClient c = ClientExemple();
    c.Nom = QStringLiteral("Boulangerie Le Goff");
    c.Siren = QStringLiteral("552100554");
    c.Siret.clear();
    c.TvaIntra = TvaIntraDe(c.Siren);
    return c;
}
}  // namespace

// Goes through the three buttons that start a document, then changes the company's VAT regime
// under the open page, then asks for an unknown id. The page is opened once only, so the later
// steps also show that each new draft reads the company's settings afresh.
TEST_F(PageFactures, UneNouvelleFactureSOuvreSelonSonTypeEtLaFranchise) {
    Serie();
    Ouvrir();
    // The type codes are those of the invoice standard: 380 for an invoice, 381 for a credit note,
    // 386 for a deposit invoice. The title is compared as UTF-8 because of the accents a title may
    // hold.
    const struct {
        const char* Bouton;
        const char* Type;
        const char* Titre;
    } cas[] = {{"FNouvelle", "380", "Brouillon de facture"},
               {"FNouvelAvoir", "381", "Brouillon d'avoir"},
               {"FNouvelAcompte", "386", "Brouillon de facture d'acompte"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Bouton);
        // The previous turn left the page in entry mode, so each turn goes back to the register
        // before its click; otherwise the mode checked below could be the one left by the turn
        // before.
        Page->MontrerRegistre();
        QTest::mouseClick(W(c.Bouton), Qt::LeftButton);
        ASSERT_EQ(Page->Mode(), TkModeFactures::mfSaisie);
        EXPECT_EQ(Page->Facture().TypeCode, QLatin1String(c.Type));
        EXPECT_EQ(W<TkValeur>("FEnTete")->Texte(), QString::fromUtf8(c.Titre));
        EXPECT_EQ(Page->Facture().IdSerie, Serie());
        // The series, the first line and its defaults are filled in by the page, not by the user,
        // so they must not count as changes.
        EXPECT_FALSE(Page->AChangements());
        ASSERT_EQ(Page->Lignes().size(), 1u);
        const TkLigneSaisie& l = *Page->Lignes().front();
        EXPECT_EQ(l.Quantite->Texte(), QStringLiteral("1"));
        // A price not yet given shows as an empty field, not as 0, while the quantity starts at 1.
        EXPECT_EQ(l.Prix->Texte(), QString());
        EXPECT_EQ(l.Tva->Code(), QStringLiteral("20"));
        EXPECT_FALSE(l.Tva->LectureSeule());
    }

    // Under the VAT franchise the one line's rate reads 0 %, locked.
    TkEntreprise e = LireEntreprise(Base());
    e.RegimeTva = QStringLiteral("FRANCHISE");
    // The regime must be stored before the new draft is opened: the draft takes its sale category
    // from the company as it stands in the database at that moment.
    EnregistrerEntreprise(Base(), e);
    Page->MontrerRegistre();
    QTest::mouseClick(W("FNouvelle"), Qt::LeftButton);
    EXPECT_EQ(Page->Facture().CategorieVente, QStringLiteral("FRANCHISE"));
    EXPECT_EQ(W<TkChoix>("FCategorie")->Code(), QStringLiteral("FRANCHISE"));
    const TkLigneSaisie& l = *Page->Lignes().front();
    // The locked rate shows through a forced text laid over the choice. Lines whose rate can be
    // chosen have no forced text, as the test of the stored lines checks.
    EXPECT_EQ(l.Tva->TexteForce(), QStringLiteral("0 %"));
    EXPECT_TRUE(l.Tva->LectureSeule());

    // An id that is not in the register leaves the register as it was.
    Page->MontrerRegistre();
    Page->OuvrirFacture(987654);
    EXPECT_EQ(Page->Mode(), TkModeFactures::mfRegistre);
    EXPECT_TRUE(Page->MessageErreur());
    EXPECT_FALSE(Page->Message().isEmpty());
}

// Stores a draft with a full line, an untouched line and a described line at zero, and checks the
// fields each one opens with. The expected table follows the order of the stored lines.
TEST_F(PageFactures, LesLignesStockeesSeMontrentCommeElles) {
    TkFactureSaisie f = Brouillon(Juin(1));
    // Both added lines leave their quantity and price at the type's defaults, yet they show
    // differently: the one with no description opens like a new line, with quantity 1 and 20 %,
    // while the described one keeps its quantity 0 and its rate 0.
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
    // Showing 1 and 20 % on the untouched line differs from what was stored, but it is only how
    // the line is shown: the draft must still count as unchanged.
    EXPECT_FALSE(Page->AChangements());
}

// Puts two mistakes in the form and mends them one at a time. Each reading gives a single message,
// yet it still carries over to the draft the fields it could read, which the checks between the
// readings rely on.
TEST_F(PageFactures, LaLectureDuFormulaireNeDitQueLePremierProbleme) {
    TkFactureSaisie f = Brouillon(Juin(1));
    f.Lignes << f.Lignes[0] << f.Lignes[0];
    // An exempt sale carries a reason and a code. The code must come through the readings
    // unchanged, and both must go once the category changes at the end.
    f.CategorieVente = QStringLiteral("EXONEREE");
    f.MotifExoneration = QStringLiteral("Article 261 du CGI");
    f.CodeExoneration = QStringLiteral("VATEX-FR-J");
    const qint64 id = EnregistrerFacture(Base(), f);
    Ouvrir();
    Page->OuvrirFacture(id);
    ASSERT_EQ(Page->Lignes().size(), 3u);
    EXPECT_TRUE(W("FMotif")->isVisible());

    // The quantity is spoiled before the date, yet the date is the problem reported: the message
    // follows the order of the form, not the order of typing.
    Taper(Page->Lignes()[2]->Quantite, QStringLiteral("abc"));
    Taper("FDate", QStringLiteral("32/13/2026"));
    EXPECT_TRUE(Page->AChangements());
    QString erreur;
    EXPECT_FALSE(Page->LireFormulaire(erreur));
    EXPECT_EQ(erreur, QStringLiteral("La date ne se lit pas : écrivez-la jj/mm/aaaa."));
    // A failed reading does not keep the old values: the unreadable quantity becomes 0 and the
    // unreadable date becomes empty, so the draft never holds a figure the form no longer shows.
    // The line's amount shows a dash instead of a sum.
    EXPECT_EQ(Page->Facture().Lignes[2].Quantite, 0);
    EXPECT_TRUE(Page->Facture().DateFacture.EstVide());
    EXPECT_EQ(Page->Lignes()[2]->Montant->Texte(), QStringLiteral("—"));

    // The date mended, the quantity speaks; empty fields are no error.
    Taper("FDate", QStringLiteral("2/6/2026"));
    EXPECT_FALSE(Page->LireFormulaire(erreur));
    EXPECT_EQ(erreur, QStringLiteral("Ligne 3 : la quantité n'est pas un nombre."));
    EXPECT_EQ(Page->Facture().DateFacture, Juin(2));
    Taper(Page->Lignes()[2]->Quantite, QString());
    Taper(Page->Lignes()[1]->Prix, QString());
    EXPECT_TRUE(Page->LireFormulaire(erreur)) << erreur.toStdString();
    // An emptied price is read as 0 and does not keep the 50,00 it held before.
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

// Follows the two kinds of cited document through the editor: the deposits a final invoice
// deducts, offered as boxes, and the invoice a credit note corrects, offered as a choice. What is
// offered depends on the type, on whether the invoice is validated, and on what other invoices
// already cite.
TEST_F(PageFactures, LesFacturesCiteesSuiventLeTypeEtLaValidation) {
    // The amounts given are before VAT. At 20 %, 100 makes a deposit of 120,00, which gives the
    // first name its number, and 50 makes one of 60,00. The third deposit is cited by the final
    // invoice below, so it is no longer on offer to the draft.
    const qint64 a120 = ValideDe(QStringLiteral("386"), 100);
    const qint64 a60 = ValideDe(QStringLiteral("386"), 50);
    const qint64 aDeduit = ValideDe(QStringLiteral("386"), 30);
    const qint64 finale = ValideDe(QStringLiteral("380"), 500, 0, {Ref(aDeduit)});
    const qint64 brouillon = Enregistre(Juin(5));
    Ouvrir();

    // A draft final invoice offers the deposits nobody deducted yet.
    Page->OuvrirFacture(brouillon);
    // The boxes are looked up again on each call because the set depends on the invoice open.
    // Pointers kept from one invoice must not be used after another is opened.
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
        // Ticking a box must leave the other boxes in place, since the loop goes on with the
        // pointers gathered before the first click.
        QTest::mouseClick(c, Qt::LeftButton);
    }
    EXPECT_TRUE(textes.join(QLatin1Char('|')).contains(QStringLiteral("120,00"))) << textes.join(QLatin1Char('|')).toStdString();
    QString erreur;
    EXPECT_TRUE(Page->LireFormulaire(erreur));
    // Both boxes ticked: 120,00 + 60,00 = 180,00 already paid, and one reference for each deposit.
    // The order of the boxes is not fixed, so the ids are checked as a pair.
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
    TkClient autre = ClientLeGoff();
    const qint64 idAutre = EnregistrerClient(Base(), autre);
    TkFactureSaisie avoir = Brouillon(Juin(6), idAutre, QStringLiteral("381"));
    // The id 0 marks a reference that is known by its number and date only and is linked to no
    // invoice of the register.
    avoir.References = {{QStringLiteral("ANCIEN-12"), Juin(1), 0}};
    const qint64 idAvoir = EnregistrerFacture(Base(), avoir);
    Page->OuvrirFacture(idAvoir);
    // This client has no validated invoice to offer, so the one entry is the reference itself,
    // with wording that says where it comes from. Without that entry, reading the form would lose
    // the reference.
    EXPECT_EQ(W<TkChoix>("FCorrigee")->Nombre(), 1);
    EXPECT_EQ(W<TkChoix>("FCorrigee")->Texte(), QStringLiteral("ANCIEN-12 du 01/06/2026 · lue dans le document, hors de vos factures validées"));
    EXPECT_TRUE(Page->LireFormulaire(erreur));
    ASSERT_EQ(Page->Facture().References.size(), 1);
    EXPECT_EQ(Page->Facture().References[0].Numero, QStringLiteral("ANCIEN-12"));
}

// A draft keeps the deposit and the cited invoice its document gave: the
// editor changes them only when the user does.
TEST_F(PageFactures, LeBrouillonGardeLAcompteEtLaFactureCiteeLus) {
    const qint64 a120 = ValideDe(QStringLiteral("386"), 100);
    const qint64 a60 = ValideDe(QStringLiteral("386"), 50);
    Ouvrir();
    // Gives the numbers of the ticked deposits: the text of a box starts with the invoice number,
    // so what comes before the first space is enough.
    auto coches = [this] {
        QStringList r;
        for (TkCase* c : W<TkDefilement>("FDefil")->Surface()->findChildren<TkCase*>(QStringLiteral("Acompte")))
            if (c->Coche()) r << c->Texte().section(QLatin1Char(' '), 0, 0);
        return r;
    };
    const TkReference horsRegistre{QStringLiteral("AC-2025-7"), Juin(1), 0};
    // Each case sets the amount deducted beside the invoices cited, and the two need not agree. In
    // the last one, 110 is the register's 60 plus 50 from an invoice the register does not know;
    // only the first has a box to tick.
    const struct {
        const char* Cas;
        int Deduit;
        QList<TkReference> Citees;
        QStringList Coches;
    } cas[] = {
        {"a deposit invoice outside the register", 50, {horsRegistre}, {}},
        {"no deposit invoice named", 40, {}, {}},
        {"a deposit invoice of the register", 60, {Ref(a60)}, {Ref(a60).Numero}},
        {"the register's one and another", 110, {Ref(a60), horsRegistre}, {Ref(a60).Numero}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        TkFactureSaisie f = Brouillon(Juin(5));
        f.Origine = QStringLiteral("DOCUMENT");
        f.DejaPaye = TkMontant::DeEntier(c.Deduit);
        f.References = c.Citees;
        Page->OuvrirFacture(EnregistrerFacture(Base(), f));
        EXPECT_EQ(coches(), c.Coches);
        QString erreur;
        ASSERT_TRUE(Page->LireFormulaire(erreur)) << erreur.toStdString();
        // The amount read back is the document's own, not the sum of the ticked boxes. A sum would
        // give 0 instead of 50 in the first case, and 60 instead of 110 in the last.
        EXPECT_EQ(Page->Facture().DejaPaye, TkMontant::DeEntier(c.Deduit));
        EXPECT_EQ(Page->Facture().References.size(), c.Citees.size());
        for (const TkReference& r : c.Citees)
            EXPECT_TRUE(std::any_of(Page->Facture().References.cbegin(), Page->Facture().References.cend(), [&r](const TkReference& l) {
                return l.Numero == r.Numero && l.DateFacture.Jours() == r.DateFacture.Jours() && l.IdCitee == r.IdCitee;
            }));
        // Checked after the form has been read, so that a reading which rewrote the deposit or the
        // references would show up as a change.
        EXPECT_FALSE(Page->AChangements());
    }

    // The user's ticks add to what the document deducted, and take off only their own.
    TkCase* cent20 = nullptr;
    for (TkCase* c : W<TkDefilement>("FDefil")->Surface()->findChildren<TkCase*>(QStringLiteral("Acompte")))
        if (c->Texte().startsWith(Ref(a120).Numero)) cent20 = c;
    ASSERT_NE(cent20, nullptr);
    QTest::mouseClick(cent20, Qt::LeftButton);
    QString erreur;
    ASSERT_TRUE(Page->LireFormulaire(erreur));
    // 110 from the document plus the 120 just ticked makes 230, with a third reference. Unticking
    // brings back exactly 110 and two references, so the 50 from outside the register is not lost
    // on the way.
    EXPECT_EQ(Page->Facture().DejaPaye, TkMontant::DeEntier(230));
    EXPECT_EQ(Page->Facture().References.size(), 3);
    QTest::mouseClick(cent20, Qt::LeftButton);
    ASSERT_TRUE(Page->LireFormulaire(erreur));
    EXPECT_EQ(Page->Facture().DejaPaye, TkMontant::DeEntier(110));
    EXPECT_EQ(Page->Facture().References.size(), 2);
}

// A credit note read without its client keeps the invoice it cites when the
// user chooses the client, linked to it when that client has it; what the
// user chose among the previous client's invoices goes with that client.
TEST_F(PageFactures, ChoisirLeClientGardeLaFactureCiteeLue) {
    // A validated invoice of the usual client. The cases below cite its number with the right
    // date, no date or a wrong one, to see when the editor recognises it.
    const qint64 corrigee = ValideDe(QStringLiteral("380"), 100);
    TkClient autre = ClientLeGoff();
    const qint64 idAutre = EnregistrerClient(Base(), autre);
    const TkReference lue = Ref(corrigee);
    // The last field is the id expected once the client is chosen, or 0 when the reference must
    // stay unlinked. A link needs the number among that client's invoices and a date that agrees;
    // a missing date does not prevent it, a different one does.
    const struct {
        const char* Cas;
        TkReference Citee;
        qint64 Client;
        qint64 Liee;
    } cas[] = {
        {"the client holds it", {lue.Numero, lue.DateFacture, 0}, IdClient, corrigee},
        {"no date read", {lue.Numero, TkDate(), 0}, IdClient, corrigee},
        {"another date", {lue.Numero, Juin(20), 0}, IdClient, 0},
        {"another client's", {lue.Numero, lue.DateFacture, 0}, idAutre, 0},
        {"outside the register", {QStringLiteral("F2305439"), Juin(1), 0}, IdClient, 0},
    };
    Ouvrir();
    auto* client = W<TkChoix>("FClient");
    auto* citee = W<TkChoix>("FCorrigee");
    // Setting the code serves only to find the client's position in the list. The choice is then
    // emptied, so that picking that position is a real change even if the client was already
    // shown. A failed assertion leaves this lambda only, not the test.
    const auto choisirClient = [&](qint64 AId) {
        client->SetCode(QString::number(AId));
        const int i = client->Index();
        client->SetIndex(-1);
        Choisir(client, i);
        ASSERT_EQ(client->Code(), QString::number(AId));
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Cas);
        TkFactureSaisie avoir = Brouillon(Juin(6), 0, QStringLiteral("381"));
        // The draft must have no client when it opens, so that the link can come only from the
        // choice made next.
        avoir.IdClient = 0;
        avoir.Origine = QStringLiteral("DOCUMENT");
        avoir.References = {c.Citee};
        Page->OuvrirFacture(EnregistrerFacture(Base(), avoir));
        choisirClient(c.Client);
        QString erreur;
        ASSERT_TRUE(Page->LireFormulaire(erreur)) << erreur.toStdString();
        ASSERT_EQ(Page->Facture().References.size(), 1);
        const TkReference& r = Page->Facture().References[0];
        EXPECT_EQ(r.Numero, c.Citee.Numero);
        // Linked, it carries the date of the register's invoice.
        EXPECT_EQ(r.DateFacture.Jours(), (c.Liee ? lue : c.Citee).DateFacture.Jours());
        EXPECT_EQ(r.IdCitee, c.Liee);
        // Unlinked, it shows as it was read.
        EXPECT_EQ(citee->Code(), c.Liee ? QString::number(c.Liee) : QStringLiteral("LUE"));
        EXPECT_TRUE(citee->Texte().startsWith(c.Citee.Numero)) << citee->Texte().toStdString();
    }

    // Chosen by the user among the client's invoices over the one read, it goes when the client changes.
    ASSERT_EQ(Page->Facture().References[0].Numero, QStringLiteral("F2305439"));
    Choisir(citee, 0);
    ASSERT_EQ(citee->Code(), QString::number(corrigee));
    choisirClient(idAutre);
    QString erreur;
    ASSERT_TRUE(Page->LireFormulaire(erreur));
    EXPECT_TRUE(Page->Facture().References.isEmpty());
}

// Adds to the page fixture two local servers, one for the platform and one for the company
// directory, and points the program at them. They are members, so they exist before SetUp asks for
// their addresses and outlast TearDown. A test sets the directory's answer first, then drives the
// search window through the client list.
class PageFacturesAnnuaire : public PageFactures {
protected:
    void SetUp() override {
        // The base fixture is prepared first; the directory's certificate is then accepted and the
        // local addresses are set, all before a test opens the page.
        PageFactures::SetUp();
        PoserCertificatDeConfiance(Annuaire.Serveur.CertificatPem());
        ConfigurerPlateformeLocale(
            {Super.Racine(), QStringLiteral("client-essai"), QStringLiteral("client-production"), Annuaire.Racine()});
    }
    void TearDown() override {
        // The page's fixture is taken down while the local addresses still hold. They are set
        // outside the fixture object, so they must be withdrawn here or they would carry over to
        // the next test.
        PageFactures::TearDown();
        OublierPlateformeLocale();
    }
    // Picks the directory entry of the client list, the window answered by
    // a search on ANom and the first row shown (closed ones included when
    // AFermes).
    void ChoisirDansLAnnuaire(const QString& ANom, bool AFermes) {
        // Records that the window was met. It also keeps the timer's handler from starting a
        // second time, since the waits inside it run the event loop.
        bool vue = false;
        // The window is answered once it shows, whenever that is.
        QTimer guet;
        guet.setInterval(10);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            // The cast gives null when no modal window is up or when it is of another kind; the
            // timer then simply tries again 10 ms later.
            auto* f = dynamic_cast<TkFenetreAnnuaire*>(QApplication::activeModalWidget());
            if (!f || vue) return;
            vue = true;
            guet.stop();
            auto* nom = f->findChild<TkChamp*>(QStringLiteral("FNom"));
            QTest::keyClicks(nom->Saisie(), ANom);
            QTest::keyClick(nom->Saisie(), Qt::Key_Return);
            // The rows are there only once the search has ended. Pressing Down and Return earlier
            // would act on an empty or outdated list.
            EXPECT_TRUE(TraiterJusquA([f] { return !f->EnCours(); }));
            if (AFermes) {
                QTest::mouseClick(f->findChild<TkCase*>(QStringLiteral("FFermes")), Qt::LeftButton);
                EXPECT_TRUE(TraiterJusquA([f] { return !f->EnCours(); }));
            }
            auto* liste = f->findChild<TkListe*>(QStringLiteral("FListe"));
            QTest::keyClick(liste, Qt::Key_Down);
            QTest::keyClick(liste, Qt::Key_Return);
            // A window still open is closed, so that a failure never hangs.
            if (QApplication::activeModalWidget() == f) f->close();
        });
        guet.start();
        auto* c = W<TkChoix>("FClient");
        c->setFocus();
        // Stops on the last but one entry, so that the next Down lands on the last, the
        // directory's. With three entries and the first one current, the loop presses once and the
        // Down after it reaches index 2. The limit of 4 presses keeps a list that does not move
        // from looping forever.
        for (int i = 0; i < 4 && c->Index() < c->Nombre() - 2; ++i) QTest::keyClick(c, Qt::Key_Down);
        // This key press opens the window, and the timer is stopped right after it, so the window
        // has to be answered while the press is still being handled.
        QTest::keyClick(c, Qt::Key_Down);
        guet.stop();
        EXPECT_TRUE(vue);
    }
    // The company with its head office at ASiret, open; a closed company
    // keeps it open and has the closed establishment ASiret instead.
    static TkReponseFausse Reponse(const char* ASiren, const char* ASiret, const char* ANom, bool AOuvert) {
        // An open company has ASiret as its head office. For a closed establishment the head
        // office gets another number, the SIREN followed by 00005, so that only ASiret is closed.
        const std::string siege = AOuvert ? ASiret : std::string(ASiren) + "00005";
        std::string corps = std::string(R"({"results":[{"siren":")") + ASiren + R"(","nom_raison_sociale":")" + ANom +
                            R"(","nature_juridique":"5499","etat_administratif":"A","siege":{"siret":")" + siege +
                            R"(","est_siege":true,"numero_voie":"4","libelle_voie":"QUAI EST","code_postal":"56100",)" +
                            R"("libelle_commune":"LORIENT","etat_administratif":"A"})";
        // The company and its head office stay active, with state A; the closed establishment
        // comes in a separate list with state F. That is why the window shows it only once closed
        // ones are included.
        if (!AOuvert)
            corps += std::string(R"(,"matching_etablissements":[{"siret":")") + ASiret +
                     R"(","est_siege":false,"numero_voie":"9","libelle_voie":"RUE DU PORT","code_postal":"29200",)" +
                     R"("libelle_commune":"BREST","etat_administratif":"F"}])";
        // The text built so far ends inside the company's object, so this closes the company, the
        // list of results and the whole answer.
        return {200, corps + "}]}"};
    }

    TkFauxSuperPdp Super;
    TkFauxAnnuaire Annuaire;
};

TEST_F(PageFacturesAnnuaire, LeClientDeLAnnuaireEstRetrouveOuCree) {
    const qint64 corrigee = Valide(Juin(1));
    // Created and error are separate: the second row does create the client but still warns,
    // because its establishment is closed. In the third row the SIREN passes its check (the Luhn
    // sum is 40) but the SIRET does not (45, not a multiple of 10), so nothing is created.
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
        // Counted again for each case, since the second one adds a client that stays in the
        // database for the third.
        const qsizetype clients = ListerClients(Base(), QString()).size();
        Annuaire.Repondre(Reponse(c.Siren, c.Siret, c.Nom, c.Ouvert));
        ChoisirDansLAnnuaire(QString::fromUtf8(c.Nom), !c.Ouvert);
        EXPECT_EQ(Page->Message(), c.Message);
        EXPECT_EQ(Page->MessageErreur(), c.Erreur);
        EXPECT_EQ(ListerClients(Base(), QString()).size(), clients + (c.Cree ? 1 : 0));
        // The draft gets the client when it was created, even with a warning, or when it was found
        // without error. Only the third row, neither created nor found, leaves the draft alone.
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
            // The directory's answer holds no VAT number, so the one stored must have been worked
            // out from the SIREN.
            EXPECT_EQ(LireClient(Base(), client).TvaIntra, TvaIntraDe(QLatin1String(c.Siren)));
            // A client created a moment ago has no validated invoice, so there is nothing for the
            // credit note to correct.
            EXPECT_EQ(W<TkChoix>("FCorrigee")->Nombre(), 0);
        } else {
            EXPECT_EQ(client, IdClient);
        }
    }
}

// Checks two hints of the form: the due date, which follows the typing, and the e-reporting of a
// sale without an electronic file, which depends on what is stored when the invoice is opened.
TEST_F(PageFactures, LesIndicationsDEcheanceEtDeReporting) {
    TkEntreprise e = LireEntreprise(Base());
    e.DelaiPaiement = 30;
    EnregistrerEntreprise(Base(), e);
    Ouvrir();
    Page->NouvelleSaisie(QStringLiteral("380"));
    auto* info = W<TkValeur>("FInfoEcheance");
    Taper("FDate", QStringLiteral("15/03/2026"));
    EXPECT_TRUE(info->isVisible());
    // 15 March plus 30 days: 16 days reach 31 March and 14 more give 14 April.
    EXPECT_EQ(info->Texte(), QStringLiteral("Sans échéance écrite ici, ce sera le 14/04/2026, d'après le délai de paiement de la "
                                            "page Entreprise (30 j)."));
    Taper("FEcheance", QStringLiteral("01/03/2026"));
    EXPECT_EQ(info->Texte(), QStringLiteral("L'échéance est avant la date de la facture : vérifiez-la."));
    EXPECT_EQ(info->Couleur(), Orange);
    // A written due date that is not before the invoice date needs no hint, so the line disappears
    // instead of becoming empty.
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
    // The period depends on the VAT regime as well as on the date, so the expected label and
    // deadline are computed, not written out.
    const TkPeriodeER p = PeriodeDeDate(e.RegimeTva, Juin(1));
    Page->OuvrirFacture(f.Id);
    auto* er = W<TkValeur>("FInfoEReporting");
    EXPECT_TRUE(er->isVisible());
    EXPECT_EQ(er->Texte(), QStringLiteral("Cette vente n'a pas de fichier électronique : elle se déclare par l'e-reporting de la "
                                          "période %1, avant le %2 (page E-reporting). Reste à encaisser : 120,00 €.")
                               .arg(p.Libelle(), FormaterDate(p.LimiteVentes)));
    // The declaration is written straight into its table. The invoice must then be opened again,
    // because the hint is made from what is stored at opening.
    Base().Executer(QStringLiteral("INSERT INTO EREPORTING (GENRE, ID_FACTURE, VOIE, PERIODE, DECLARE_LE) "
                                   "VALUES ('VENTE', ?, 'MAIN', ?, '2026-06-15')"),
                    {f.Id, p.Code()});
    Page->OuvrirFacture(f.Id);
    EXPECT_TRUE(er->Texte().startsWith(
        QStringLiteral("Cette vente n'a pas de fichier électronique : elle est déclarée par l'e-reporting de la période %1.")
            .arg(p.Libelle())))
        << er->Texte().toStdString();
}

// Follows the totals block from its number of lines to its pixels, then through typing. The block
// has one line per VAT rate besides the fixed ones, so only a change in the set of rates changes
// its height.
TEST_F(PageFactures, LesTotauxSeRecalculentEtSePeignent) {
    TkFactureSaisie f = Brouillon(Juin(1));
    f.Lignes[0].Quantite = 1;
    f.Lignes[0].PrixNet = 100;
    TkLigne l = f.Lignes[0];
    l.PrixNet = 50;
    // A second rate beside the 20 % of the first line: the totals need a VAT line for each, so
    // four lines where the single-rate invoice has three.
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
    // Each line takes 24 pixels and the block 6 more: 24 × 4 + 6 = 102.
    EXPECT_EQ(avant.height(), 24 * 4 + 6);
    EXPECT_EQ(avant.width(), 340);
    EXPECT_EQ(avant.top(), W("FAjouterLigne")->y());

    // Each of the four lines is painted, the separator under the VAT, nothing below.
    QCoreApplication::processEvents();
    auto* surface = W<TkDefilement>("FDefil")->Surface();
    const QImage image = surface->grab().toImage();
    // The background is sampled below the block, near its left edge, where nothing is drawn; every
    // comparison that follows is made against this colour.
    const QColor fond = image.pixelColor(avant.left() + 2, avant.bottom() + 10);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The separator pushes the last line down by 4 pixels: it starts at 72 + 4 = 76, the
        // others at 0, 24 and 48. Only the left half is examined, so a missing label is not hidden
        // by its amount.
        const int y = avant.top() + 24 * i + (i == 3 ? 4 : 0);
        EXPECT_FALSE(CouleursProches(Encre(image, QRect(avant.left(), y + 4, avant.width() / 2, 16), !ThemeClair()), fond, 30));
    }
    EXPECT_TRUE(CouleursProches(Encre(image, QRect(avant.left(), avant.bottom() + 2, avant.width(), 10), !ThemeClair()), fond, 30));

    // A quantity typed keeps the block; a new rate adds a line.
    Taper(Page->Lignes()[0]->Quantite, QStringLiteral("3"));
    EXPECT_EQ(Page->Lignes()[0]->Montant->Texte(), QStringLiteral("300,00 €"));
    // 3 × 100 changes the amounts but not the rates, so the rectangle must be the very same and
    // nothing under it moves.
    EXPECT_EQ(Page->RectTotaux(), avant);
    QTest::mouseClick(W("FAjouterLigne"), Qt::LeftButton);
    Taper(Page->Lignes()[2]->Designation, QStringLiteral("Fournitures"));
    Taper(Page->Lignes()[2]->Prix, QStringLiteral("10"));
    // The new line starts at 20 %, a rate the invoice already has, so it adds no line until its
    // rate is changed.
    EXPECT_EQ(Page->NbTotaux(), 4);
    // Entry 1 of the rate list must be neither 20 % nor 5,5 %, or the count would stay at 4.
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
    // With no e-invoicing address for the client, the first control has exactly one point to
    // report; adding the address later on the other page is what clears it.
    Base().Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ?"), {IdClient});
    Ouvrir();
    Page->OuvrirFacture(id);
    ::Cliquer(W<TkBouton>("FControler"));
    auto* avis = W<TkAvis>("FAvis");
    ASSERT_EQ(avis->Titre(), QStringLiteral("Ce qui empêche la facture de partir"));
    EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée : 1 point bloque."));
    auto* choix = W<TkChoix>("FClient");
    // Kept to show that coming back adds the new client to this same list.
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
    // The current row is not known, so the search goes up the whole list and then down it,
    // stopping at the client sought. With two rows, that is at most two Up and two Down.
    for (int i = 0; i < 2 * liste->Nombre() && clients->Client().Id != IdClient; ++i)
        QTest::keyClick(liste, i < liste->Nombre() ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(clients->Client().Id, IdClient);
    ::Cliquer(Enfant<TkBouton>(*clients, "FAjouterAdresse"));
    ASSERT_EQ(AdresseFeParDefaut(Base(), IdClient), SirenClientExemple) << clients->Message().toStdString();
    clients.reset();

    // Nothing in the editor has been touched since the control was shown: activating the page must
    // by itself read the clients again and run the control again.
    Page->Activer();
    EXPECT_EQ(choix->Nombre(), entrees + 1);
    EXPECT_EQ(choix->Code(), QString::number(IdClient));
    // Reading the list again must keep the draft's client and must not pass for a change made by
    // the user.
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
    // The client lacking an address stands at index 1, so choosing entry 0 below is a real change
    // and brings in the client that has one.
    ASSERT_EQ(client->Index(), 1);
    Choisir(client, 0);
    ASSERT_EQ(client->Code(), QString::number(IdClient));
    // A control's notice stays in place and takes the new verdict, unlike the refusal to validate
    // further down, which is hidden.
    EXPECT_TRUE(avis->isVisible());
    EXPECT_FALSE(avis->Lignes().join(u'|').contains(manque)) << avis->Lignes().join(u'|').toStdString();
    EXPECT_EQ(avis->Titre(), QStringLiteral("Rien ne bloque : la facture peut partir"));
    EXPECT_EQ(Page->Message(), QStringLiteral("Contrôlée : rien ne bloque."));

    // A credit note to a private person, validated without the invoice it corrects.
    TkClient p = ParticulierExemple();
    const qint64 particulier = EnregistrerClient(Base(), p);
    // Gives the private person one validated invoice, so that the credit note has something to
    // cite once its refusal has been shown.
    const qint64 corrigee = Valide(Juin(2), QString(), particulier);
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
    // The refusal had a single cause, now gone. The notice and the message are removed without
    // announcing success, since no new validation was asked for.
    EXPECT_FALSE(avis->isVisible());
    EXPECT_EQ(Page->Message(), QString());
}

// « Contrôler » on a credit note that does not cite the invoice it corrects,
// or cites it without its date, says that point once: the register's check
// names it, the file's check does not say it again.
TEST_F(PageFactures, LAvoirSansSaFactureSeDitUneFois) {
    // Each case gives the references of the credit note and the exact point expected. Both
    // sentences begin with the same words, which the second count below relies on.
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
        TkFactureSaisie avoir = Brouillon(Juin(2), IdClient, QStringLiteral("381"));
        avoir.References = c.Citee;
        Page->OuvrirFacture(EnregistrerFacture(Base(), avoir));
        ::Cliquer(W<TkBouton>("FControler"));
        const QStringList points = W<TkAvis>("FAvis")->Lignes();
        EXPECT_EQ(points.count(c.Point), 1) << points.join(u'|').toStdString();
        // The exact count would miss the same complaint in other words, so the shared phrase is
        // also counted over all the points together, whatever its capitals.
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
    // A copy of the draft, prepared twice: the draft stays the same while the database changes in
    // between, so the second verdict differs only because of what was removed there.
    TkFactureSaisie f = Page->Facture();
    // The result is handed to the page directly, without the button, so this checks the display
    // alone.
    Page->AfficherControle(PreparerEmission(Base(), f));
    EXPECT_TRUE(avis->isVisible());
    EXPECT_EQ(avis->Titre(), QStringLiteral("Rien ne bloque : la facture peut partir"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avSucces);

    // No IBAN for a transfer and no e-invoicing address for the client.
    TkEntreprise e = LireEntreprise(Base());
    e.Iban.clear();
    EnregistrerEntreprise(Base(), e);
    Base().Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ?"), {IdClient});
    const TkPreparation p = PreparerEmission(Base(), f);
    ASSERT_FALSE(p.PeutPartir());
    Page->AfficherControle(p);
    EXPECT_EQ(avis->Titre(), QStringLiteral("Ce qui empêche la facture de partir"));
    EXPECT_EQ(avis->Genre(), TkGenreAvis::avErreur);
    QStringList tout = avis->Lignes();
    // Two separate causes are present; whatever checks report them, no sentence may appear twice
    // in the notice.
    for (const QString& l : tout) EXPECT_EQ(tout.count(l), 1) << l.toStdString();
    // Laid out under the title, above the invoice's card.
    EXPECT_GT(avis->y(), W<TkValeur>("FEnTete")->geometry().bottom());
    EXPECT_LT(avis->geometry().bottom(), W("FClient")->y());
}
