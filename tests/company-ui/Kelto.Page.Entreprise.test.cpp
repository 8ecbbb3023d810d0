/*
 * These tests drive the company settings page through its own widgets and fields, and compare what
 * it shows with what the database holds. Most follow one path: the fixture prepares or omits a
 * sample company, Montrer shows the page, the test types or changes state, then the banner,
 * message line, flags or help key are read back. Order matters, because data written before
 * Montrer is what the page loads, while later writes need another activation or refill. The last
 * test also runs the invoice check on the same base, so that the page's warnings and a refusal to
 * issue are seen to agree.
 */
#include <QCursor>
#include <QDir>
#include <QFile>

#include "DonneesExemple.h"
#include "Hote.Format.h"
#include "Kelto.Emission.h"
#include "Kelto.Registre.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"
#include "PageEntrepriseSondee.h"

namespace {

using PageEntreprise = TestPageEntreprise;

// Where the message line's ink begins on the picture of the page: the first
// column, from the left, whose pixels differ from the background in the band
// of the Save button's row.
int DebutMessage(TkPageSondee& APage) {
    const QImage image = APage.grab().toImage();
    // The band covers rows 84 to 117, since the loop stops before bas. If nothing stands out there
    // the function returns -1, which fails the lower bound of the callers' ranges.
    const int haut = 84, bas = 84 + 34;
    for (int x = 0; x < image.width(); ++x) {
        // The button lies in the same band, so its pixels would be taken for the message. With a
        // right edge at 139, the search begins at column 140; a hidden button skips nothing.
        if (!APage.FEnregistrer->isHidden() && x <= APage.FEnregistrer->geometry().right()) continue;
        for (int y = haut; y < bas; ++y)
            if (!CouleursProches(image.pixelColor(x, y), CouleurFond, 40)) return x;
    }
    return -1;
}

}  // namespace

// One page object goes through three states without being rebuilt: no company, a company that has
// just appeared, then a second activation on the same base. The last two must behave differently,
// as the first has to load the form and the second must not overwrite typing.
TEST_F(PageEntreprise, PremiereUtilisationSansEntreprise) {
    TkPageSondee& p = Montrer();
    EXPECT_FALSE(p.FAvis->isHidden());
    EXPECT_EQ(p.FAvis->Genre(), TkGenreAvis::avInfo);
    EXPECT_EQ(p.FAvis->Titre(), QStringLiteral("Décrivez votre entreprise"));
    const QStringList lignes = p.FAvis->Lignes();
    // Fatal on purpose, because lignes[2] is read just below.
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(lignes[2].contains(DossierEntreprises())) << qPrintable(lignes[2]);
    EXPECT_EQ(p.FPays->Texte(), QStringLiteral("FR"));
    EXPECT_EQ(p.FDelai->Texte(), QStringLiteral("30"));
    EXPECT_TRUE(p.FMentions.isEmpty());
    EXPECT_FALSE(p.FSansMentions->isHidden());
    EXPECT_TRUE(p.FSansMentions->Texte().startsWith(QStringLiteral("Les mentions de vos factures"))) << qPrintable(p.FSansMentions->Texte());
    // Nothing can reach a platform or a logo before the company exists.
    EXPECT_FALSE(p.FChoisirLogo->isEnabled());
    EXPECT_TRUE(p.FInfoPlateforme->Texte().startsWith(QStringLiteral("La plateforme se règle après"))) << qPrintable(p.FInfoPlateforme->Texte());
    EXPECT_TRUE(p.FEnregistrer->isVisible());
    // The preset country and payment delay seen above must not count as edits by the user.
    EXPECT_FALSE(p.AChangements());
    // The backup line names the synchronised folder, nothing of another system.
    EXPECT_TRUE(p.FInfoCopies->Texte().endsWith(QStringLiteral("Un dossier synchronisé en ligne convient."))) << qPrintable(p.FInfoCopies->Texte());

    // Shown again once a company exists: the page loads it.
    Exemple();
    p.Activer();
    EXPECT_EQ(p.FRaison->Texte(), QStringLiteral("Atelier Dupré"));
    EXPECT_EQ(p.FMentions.size(), 5);
    EXPECT_TRUE(p.FSansMentions->isHidden());
    EXPECT_TRUE(p.FAvis->isHidden());
    EXPECT_TRUE(p.FChoisirLogo->isEnabled());
    // Shown again on the same base: what is typed stays.
    Taper(p.FVille, QStringLiteral(" 3e"));
    p.Activer();
    EXPECT_EQ(p.FVille->Texte(), QStringLiteral("Lyon 3e"));
}

TEST_F(PageEntreprise, BaseRefuseeToutEnLectureSeule) {
    QDir().mkpath(DossierEntreprises() + QStringLiteral("/1"));
    // The literal is exactly 30 bytes, so the terminating zero is left out; repeated 200 times it
    // gives a 6000-byte file that has no SQLite header.
    EcrireOctets(CheminEntreprise(1), QByteArray("ceci n'est pas une base SQLite", 30).repeated(200));
    OuvrirEntreprise();
    // Both preconditions are fatal: if the base had opened, or no reason had been recorded, the
    // read-only checks below would prove nothing.
    ASSERT_EQ(BaseOuverte(), nullptr);
    ASSERT_FALSE(RefusBase().isEmpty());

    TkPageSondee& p = Montrer();
    EXPECT_EQ(p.FAvis->Genre(), TkGenreAvis::avErreur);
    EXPECT_EQ(p.FAvis->Titre(), QStringLiteral("La base de l'entreprise ne s'ouvre pas"));
    ASSERT_FALSE(p.FAvis->Lignes().isEmpty());
    EXPECT_EQ(p.FAvis->Lignes().first(), RefusBase());
    EXPECT_TRUE(p.FEnregistrer->isHidden());
    // The counts keep the loop from passing vacuously: if the controls moved to another parent, no
    // LectureSeule check would run, yet nothing would fail. Only direct children of each tab's
    // surface are visited. Fields and lists are expected to be read-only, whereas buttons and
    // check boxes are expected to be disabled.
    int champs = 0, choix = 0, actifs = 0;
    for (TkDefilement* d : p.FDefils)
        for (QObject* o : d->Surface()->children()) {
            if (auto* c = dynamic_cast<TkChamp*>(o)) {
                ++champs;
                EXPECT_TRUE(c->LectureSeule());
            } else if (auto* c = dynamic_cast<TkChoix*>(o)) {
                ++choix;
                EXPECT_TRUE(c->LectureSeule());
            } else if (dynamic_cast<TkBouton*>(o) || dynamic_cast<TkCase*>(o)) {
                if (static_cast<QWidget*>(o)->isEnabled()) ++actifs;
            }
        }
    EXPECT_GE(champs, 27);
    EXPECT_EQ(choix, 5);
    EXPECT_EQ(actifs, 0);

    // The message line starts at the margin when the Save button is hidden,
    // 16 pixels right of it otherwise.
    p.Signaler(QStringLiteral("Message d'essai"), true);
    const int debut = DebutMessage(p);
    // The range leaves 4 pixels because a glyph's first inked column can fall slightly after the
    // point where the text starts.
    EXPECT_GE(debut, 24);
    EXPECT_LE(debut, 28);
}

TEST_F(PageEntreprise, LigneDeMessageADroiteDuBouton) {
    Exemple();
    TkPageSondee& p = Montrer();
    p.Signaler(QStringLiteral("Message d'essai"), false);
    const int debut = DebutMessage(p);
    // QRect::right() is the last column inside the button, so 1 is added to reach the first column
    // outside it, then the gap of 16. With right() at 139 the text is due at 156, and ink is
    // accepted from 156 to 160.
    const int attendu = p.FEnregistrer->geometry().right() + 1 + 16;
    EXPECT_GE(debut, attendu);
    EXPECT_LE(debut, attendu + 4);
}

TEST_F(PageEntreprise, CodeInconnuEtDrapeauxDeChangement) {
    TkBase& base = Exemple();
    // The platform settings are stored before the page is shown, so it loads them and the edits
    // further down start from existing values.
    TkReglagesPlateforme r = LireReglagesPlateforme(base);
    r.Code = QStringLiteral("SUPERPDP");
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = QStringLiteral("app");
    r.Secret = QStringLiteral("secret");
    EnregistrerReglagesPlateforme(base, r);

    TkPageSondee& p = Montrer();
    // Codes these lists do not know (the base's own rules refuse them, a
    // record from elsewhere may hold them).
    p.FEnt.RegimeTva = QStringLiteral("REEL_ANNUEL");
    p.FEnt.Categorie = QStringLiteral("XXL");
    // Refilling straight from FEnt takes the unknown codes to the lists without passing through
    // the base. The refill sets widgets by code, and the checks below require that this raises
    // neither a change flag nor a message.
    p.RemplirFormulaireParLeCode();
    for (TkChoix* c : {p.FRegime, p.FCategorie}) {
        EXPECT_EQ(c->Index(), -1);
        EXPECT_EQ(c->Texte(), QString());
        EXPECT_EQ(c->Indice(), QStringLiteral("Choisir…"));
    }
    EXPECT_FALSE(p.AChangements());
    EXPECT_EQ(p.FMessage, QString());

    // A company field: only the company's flag, and the message once.
    Taper(p.FVille, QStringLiteral("-Est"));
    EXPECT_TRUE(p.FModifie);
    EXPECT_FALSE(p.FPlateformeModifiee);
    EXPECT_EQ(p.FMessage, QStringLiteral("Des changements à enregistrer."));
    // A different text is put in place as a marker: if the second edit announced changes again, it
    // would replace "autre" and the next check would fail.
    p.Signaler(QStringLiteral("autre"), false);
    Taper(p.FAdresse1, QStringLiteral(" bis"));
    EXPECT_EQ(p.FMessage, QStringLiteral("autre"));

    // A platform field: only the platform's flag, whose first change speaks again.
    p.FSections->SetIndex(3);
    // The field must be reachable on the tab just selected, otherwise typing into it would not
    // reproduce what a user can do.
    ASSERT_TRUE(p.FIdentifiant->isVisibleTo(&p));
    Taper(p.FIdentifiant, QStringLiteral("2"));
    EXPECT_TRUE(p.FPlateformeModifiee);
    EXPECT_EQ(p.FMessage, QStringLiteral("Des changements à enregistrer."));
    p.Signaler(QStringLiteral("autre"), false);
    Taper(p.FSecret, QStringLiteral("x"));
    EXPECT_EQ(p.FMessage, QStringLiteral("autre"));
    EXPECT_TRUE(p.AChangements());
}

TEST_F(PageEntreprise, LangueChangeeGardeCodesEtSaisies) {
    const QString dossier = NouveauDossier(QStringLiteral("lang"));
    // Keys are the French source texts and values their translations. The file covers only the
    // strings examined below.
    EcrireOctets(dossier + QStringLiteral("/zz.json"), QStringLiteral(R"({
  "_langue": "Essai",
  "Identité": "Identity",
  "Enregistrer": "Save",
  "Réel normal, déclaration mensuelle": "Standard, monthly return",
  "Choisir…": "Choose…",
  "Autoliquidation": "Reverse charge",
  "Le SIREN manque.": "SIREN missing."
})").toUtf8());
    TkBase& base = Exemple();
    (void)base;
    TkPageSondee& p = Montrer();
    // The list is set by code and later checked both by code and by label: changing language must
    // replace the label while the code stays the same.
    p.FRegime->SetCode(QStringLiteral("REEL_MENSUEL"));
    Taper(p.FVille, QStringLiteral(" 3e"));
    p.FSiren->SetTexte(QString());  // a point that the check would now name
    // Folder first, then language, since the file is looked for in that folder. French and the
    // default folder are put back before the checks, because this setting is not tied to the page
    // and would reach later tests. The checks still find the English texts, so the page keeps what
    // AppliquerLangue gave it.
    TkLangue::PoserDossier(dossier);
    TkLangue::Charger(QStringLiteral("zz"));
    p.AppliquerLangue();
    TkLangue::Charger(QStringLiteral("fr"));
    TkLangue::PoserDossier(QString());

    EXPECT_EQ(p.FSections->Libelle(0), QStringLiteral("Identity"));
    EXPECT_EQ(p.FEnregistrer->Texte(), QStringLiteral("Save"));
    EXPECT_EQ(p.FRegime->Code(), QStringLiteral("REEL_MENSUEL"));
    EXPECT_EQ(p.FRegime->Texte(), QStringLiteral("Standard, monthly return"));
    EXPECT_EQ(p.FCategorie->Indice(), QStringLiteral("Choose…"));
    EXPECT_EQ(p.FVille->Texte(), QStringLiteral("Lyon 3e"));
    bool autoliquidation = false;
    for (const TkLigneMention& l : p.FMentions) autoliquidation = autoliquidation || l.Active->Texte() == QStringLiteral("Reverse charge");
    EXPECT_TRUE(autoliquidation);
    // Unsaved changes: the points are those of the company as loaded.
    EXPECT_TRUE(p.FProblemes.isEmpty()) << qPrintable(p.FProblemes.join(QLatin1Char('\n')));
}

TEST_F(PageEntreprise, OngletAuJournalDesActions) {
    TkPageSondee& p = Montrer();
    (void)p.grab();  // the strip's zones are those of its last painting
    // Fatal because zone 2 is indexed next. The click goes through the painted strip, not
    // SetIndex, since the journal entry for a user's action is what is being tested.
    ASSERT_EQ(p.FSections->Zones().size(), 5);
    QTest::mouseClick(p.FSections, Qt::LeftButton, {}, p.FSections->Zones()[2].center());
    EXPECT_EQ(p.FSections->Index(), 2);
    ASSERT_FALSE(LireFil().isEmpty());
    // Tabs are logged by their index from 0, so the third tab is written as 2.
    EXPECT_TRUE(LireFil().last().endsWith(QStringLiteral("entreprise : onglet 2"))) << qPrintable(LireFil().last());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.FDefils[i]->isVisible(), i == 2);
}

TEST_F(PageEntreprise, ClesDeLaCarteDAide) {
    Exemple();
    TkPageSondee& p = Montrer();
    QCursor::setPos(Hote->mapToGlobal(QPoint(Hote->width() - 1, Hote->height() - 1)));
    // A mention is found by the Objet of its origin record, not by the label displayed. An unknown
    // name gives nullptr, which the fatal check in the loop reports instead of crashing.
    const auto mention = [&p](const char* AObjet) -> QWidget* {
        for (const TkLigneMention& l : p.FMentions)
            if (l.Origine.Objet == QString::fromUtf8(AObjet)) return l.Texte->Saisie();
        return nullptr;
    };
    // One situation and the help key it must give. The controls are functions so that they are
    // looked up when the case runs, after its tab and regime are set. An empty Regime leaves the
    // current one alone, so a regime set by one row remains for the rows after it.
    struct TkCas {
        int Onglet;
        std::function<QWidget*()> Focus;  // nullptr: nothing focused
        std::function<QWidget*()> Souris;  // the control under the pointer
        const char* Regime;
        const char* Cle;
    };
    // The first five rows have neither focus nor pointer on a control and give each tab's default
    // key. The others show a control taking precedence, as on tab 4, where the default is
    // "delais-paiement" but the backup field gives "conservation". The regime list alone gives
    // three keys, according to its code.
    const QList<TkCas> cas = {
        {0, {}, {}, "", "mentions"},
        {1, {}, {}, "", "mentions"},
        {2, {}, {}, "", "entreprise-tva"},
        {3, {}, {}, "", "plateforme-agreee"},
        {4, {}, {}, "", "delais-paiement"},
        {2, [&] { return p.FAdresseFe->Saisie(); }, {}, "", "adresse-reception"},
        {2, [&] { return p.FRegime; }, {}, "FRANCHISE", "franchise"},
        {2, [&] { return p.FRegime; }, {}, "SIMPLIFIE", "fin-simplifie"},
        {2, [&] { return p.FRegime; }, {}, "REEL_MENSUEL", "rythmes"},
        {2, [&] { return p.FCategorie; }, {}, "", "calendrier"},
        {2, {}, [&] { return p.FDebits; }, "", "exigibilite"},
        {2, {}, [&] { return p.FInfoFe; }, "", "adresse-reception"},
        {4, [&] { return p.FCopies->Saisie(); }, {}, "", "conservation"},
        {4, {}, [&] { return p.FChoisirCopies; }, "", "conservation"},
        {0, {}, [&] { return p.FChoisirLogo; }, "", "formats-facture"},
        {0, [&] { return p.FModele; }, {}, "", "mentions"},
        {4, [&] { return mention("Autoliquidation"); }, {}, "", "autoliquidation"},
        {4, [&] { return mention("Franchise en base de TVA"); }, {}, "", "franchise"},
        {4, [&] { return mention("Pratique de l'escompte"); }, {}, "", "delais-paiement"},
        {4, [&] { return p.FIban->Saisie(); }, {}, "", "delais-paiement"},
        {0, [&] { return p.FRaison->Saisie(); }, {}, "", "mentions"},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Cle);
        // The tab comes first: a widget on a hidden tab cannot take the focus, and its position on
        // screen would be meaningless for the pointer.
        p.FSections->SetIndex(c.Onglet);
        p.Disposer();
        if (*c.Regime) p.FRegime->SetCode(QString::fromUtf8(c.Regime));
        // Focus and pointer both outlive a case, so they are reset here; otherwise the control
        // used by the previous row could decide this row's key. The pointer is parked in the
        // host's bottom right corner.
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        QCursor::setPos(Hote->mapToGlobal(QPoint(Hote->width() - 1, Hote->height() - 1)));
        if (c.Focus) {
            QWidget* w = c.Focus();
            ASSERT_NE(w, nullptr);
            w->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), w);
        }
        if (c.Souris) {
            QWidget* w = c.Souris();
            ASSERT_TRUE(w->isVisible());
            QCursor::setPos(w->mapToGlobal(w->rect().center()));
        }
        EXPECT_EQ(p.CarteAide(), QString::fromUtf8(c.Cle));
    }
}

// ---- points to review: what the invoices' check would refuse on every invoice

namespace {

// A defect to introduce into a sound company, with the text that must appear for it. A null Point
// marks the case without defect, where the page must have nothing to say.
struct TkLacune {
    const char* Nom;
    std::function<void(TkBase&)> Creuser;
    const char* Point;  // part of the point named
};

// The whole record is read, altered and written back, so the fields the callback leaves alone keep
// their values.
void ChangerEntreprise(TkBase& ABase, const std::function<void(TkEntreprise&)>& AChangement) {
    TkEntreprise e = LireEntreprise(ABase);
    AChangement(e);
    EnregistrerEntreprise(ABase, e);
}

// Applies the change to each mention bearing the code, and does nothing if none has it. When the
// callback empties the text, only the TEXTE column is written, so a callback must not combine that
// with another change.
void ChangerMention(TkBase& ABase, const char* ACodeNote, const std::function<void(TkMention&)>& AChangement) {
    for (TkMention m : LireMentions(ABase))
        if (m.CodeNote == QLatin1String(ACodeNote)) {
            AChangement(m);
            // The base refuses an empty text: the emptied text is written as another program would.
            if (m.Texte.isEmpty())
                ABase.Executer(QStringLiteral("UPDATE MENTIONS SET TEXTE = '' WHERE ID = ?"), {m.Id});
            else
                EnregistrerMention(ABase, m);
        }
}

// Builds a draft for the sample client. The client has to be saved first, since both its
// electronic address and the draft refer to the id obtained. The case without defect shows that
// this invoice can go out, so a refusal in the other cases comes from the defect introduced.
TkFactureSaisie FactureDe(TkBase& ABase) {
    TkClient c = ClientExemple();
    const qint64 id = EnregistrerClient(ABase, c);
    AjouterAdresseFe(ABase, id, QStringLiteral("SIREN"), SirenClientExemple, QString(), true, QStringLiteral("SAISIE"));
    return BrouillonDe(id, SerieDeLAnnee(ABase, 2025), TkDate::Encoder(2025, 3, 14), QStringLiteral("Travaux de mars"),
                       {LigneService(QStringLiteral("Pose d'étagères"), 3, 45, QStringLiteral("h"))});
}

}  // namespace

TEST_F(PageEntreprise, PointsARevoirAvantDEmettre) {
    const QList<TkLacune> lacunes = {
        {"complete", [](TkBase&) {}, nullptr},
        {"sans IBAN", [](TkBase& b) { ChangerEntreprise(b, [](TkEntreprise& e) { e.Iban.clear(); }); }, "L'IBAN manque"},
        {"franchise sans numéro de TVA",
         [](TkBase& b) {
             // Both changes are needed together: the expected point concerns a company under the
             // franchise regime whose VAT number is missing.
             ChangerEntreprise(b, [](TkEntreprise& e) {
                 e.RegimeTva = QStringLiteral("FRANCHISE");
                 e.TvaIntra.clear();
             });
         },
         "en franchise aussi"},
        {"blanc dans l'adresse de réception",
         [](TkBase& b) { ChangerEntreprise(b, [](TkEntreprise& e) { e.AdresseFe = SirenEntrepriseExemple + QStringLiteral(" 01"); }); },
         "« - _ . » seulement"},
        {"mention PMT décochée", [](TkBase& b) { ChangerMention(b, "PMT", [](TkMention& m) { m.Active = false; }); },
         "« Indemnité forfaitaire de recouvrement » manque"},
        {"mention PMT en double",
         [](TkBase& b) {
             // This is a new record beside the sample's own PMT mention, not a change to it, which
             // brings the count for that code to 2.
             TkMention m;
             m.Objet = QStringLiteral("Indemnité de recouvrement, bis");
             m.Texte = QStringLiteral("Indemnité forfaitaire de 40 euros.");
             m.CodeNote = QStringLiteral("PMT");
             m.Quand = QStringLiteral("TOUJOURS");
             EnregistrerMention(b, m);
         },
         "figure 2 fois"},
        {"texte AAB vidé", [](TkBase& b) { ChangerMention(b, "AAB", [](TkMention& m) { m.Texte.clear(); }); },
         "« Pratique de l'escompte » manque"},
    };
    for (const TkLacune& l : lacunes) {
        SCOPED_TRACE(l.Nom);
        // Each case starts from a fresh data folder, so defects do not add up. The page is
        // destroyed before the company is closed, and the folder is changed only while no company
        // is open; Exemple then creates the new base there.
        LaPage.reset();
        FermerEntreprise();
        DossierImpose = NouveauDossier(QStringLiteral("donnees"));
        TkBase& base = Exemple();
        const TkFactureSaisie facture = FactureDe(base);
        // The defect must be in the base before the page is shown, because the page works out its
        // points from what it loads.
        l.Creuser(base);
        TkPageSondee& p = Montrer();
        // The same base is judged a second time by the code that prepares an invoice. If the two
        // sets of rules drifted apart, the page could stay silent about a company whose invoices
        // are refused, or warn about one that can issue.
        const TkPreparation preparation = PreparerEmission(base, facture);
        if (!l.Point) {
            EXPECT_TRUE(p.FProblemes.isEmpty()) << qPrintable(p.FProblemes.join(QLatin1Char('\n')));
            EXPECT_TRUE(p.FAvis->isHidden());
            EXPECT_TRUE(preparation.PeutPartir()) << qPrintable(preparation.Bloquants.join(QLatin1Char('\n')));
            // Once saved, the page says so.
            p.FEnregistree = true;
            p.MettreAJourAvis();
            EXPECT_EQ(p.FAvis->Genre(), TkGenreAvis::avSucces);
            EXPECT_EQ(p.FAvis->Titre(), QStringLiteral("L'entreprise est complète"));
            continue;
        }
        EXPECT_FALSE(p.FAvis->isHidden());
        EXPECT_EQ(p.FAvis->Genre(), TkGenreAvis::avAttention);
        EXPECT_EQ(p.FAvis->Titre(), QStringLiteral("À revoir avant d'émettre une facture"));
        // The lines are joined so that the expected fragment may be in whichever line of the
        // banner, whatever other points are listed.
        const QString lignes = p.FAvis->Lignes().join(QLatin1Char('\n'));
        EXPECT_TRUE(lignes.contains(QString::fromUtf8(l.Point))) << qPrintable(lignes);
        EXPECT_FALSE(preparation.PeutPartir());
    }
}
