// The layout of every page and window at the smallest size the main window
// and the document window allow, and again on a 144-DPI screen: no two
// visible sibling controls overlap, no control leaves its parent, no button or
// caption has its text cut (a button without text is an icon with a tip).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <map>
#include <memory>
#include <string>

#include "DonneesExemple.h"
#include "EntrepriseExemple.h"
#include "FauxJetons.h"
#include "FauxServeur.h"
#include "Hote.Systeme.h"
#include "Kelto.Controles.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FenetreAccord.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Formulaire.h"
#include "Kelto.Import.h"
#include "Kelto.Outils.h"
#include "Kelto.LectureFE.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.Page.EReporting.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Principale.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Kelto.VueFeuille.h"
#include "Orv.APropos.h"
#include "Orv.FE.Autorisation.h"
#include "OutilsTests.h"
#include "PlateformeLocale.h"
#include "SaisieTests.h"

namespace {

// The control as the report names it: the object names from the window down,
// its class where it has no name.
QString Nom(const QWidget* W) {
    QStringList chemin;
    for (const QWidget* w = W; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QString n = w->objectName();
        if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
        if (n == QLatin1String("QWidget")) n = QString::fromLatin1(typeid(*w).name());
        chemin.prepend(n);
    }
    return chemin.join(QLatin1Char('/'));
}

QString Rect(const QRect& R) {
    return QStringLiteral("%1,%2 %3×%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
}

template <class T>
bool Est(const QWidget* W) {
    return dynamic_cast<const T*>(W) != nullptr;
}

// The texts cut while the window paints, with the control painting them.
class TkTextesCoupes : public QObject {
public:
    TkTextesCoupes() {
        qApp->installEventFilter(this);
        SurTexteCoupe = [this](const QString& ATexte, const QString& ACoupe, double ALargeur) {
            if (!FEnCours) return;
            Coupes << qMakePair(QPointer<QWidget>(FEnCours), QStringLiteral("« %1 » (%2 px)").arg(ATexte).arg(ALargeur));
            Vues << qMakePair(FEnCours, qMakePair(ATexte, ACoupe));
        };
    }
    ~TkTextesCoupes() override {
        SurTexteCoupe = nullptr;
        qApp->removeEventFilter(this);
    }
    QList<QPair<QPointer<QWidget>, QString>> Coupes;
    // The same: the text and what of it shows.
    QList<QPair<const QWidget*, QPair<QString, QString>>> Vues;

protected:
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
        if (AEvenement->type() == QEvent::Paint && AObjet->isWidgetType()) FEnCours = static_cast<QWidget*>(AObjet);
        return false;
    }

private:
    QWidget* FEnCours = nullptr;
};

// Lists and sheets shorten their cells by design; an empty list shows its
// message whole.
bool CoupeAdmise(const QWidget* W) {
    if (const auto* l = dynamic_cast<const TkListe*>(W)) return l->Nombre() > 0;
    return Est<TkVueFeuille>(W) || Est<TkMenu>(W);
}

void Examiner(const QWidget* P, QStringList& ADefauts) {
    QList<const QWidget*> visibles;
    for (const QObject* o : P->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
        visibles << w;
    }
    // A scroll host's surface is as tall as its content.
    const bool defile = Est<TkDefilement>(P);
    for (const QWidget* w : visibles) {
        const QRect g = w->geometry();
        const bool dehors = defile ? g.left() < 0 || g.right() > P->width() - 1 : !P->rect().contains(g);
        if (dehors)
            ADefauts << QStringLiteral("%1 sort de son parent (%2,%3 %4×%5 dans %6×%7)")
                            .arg(Nom(w))
                            .arg(g.x())
                            .arg(g.y())
                            .arg(g.width())
                            .arg(g.height())
                            .arg(P->width())
                            .arg(P->height());
        if (const auto* b = dynamic_cast<const TkBouton*>(w)) {
            if (b->Texte().isEmpty() ? b->toolTip().isEmpty() : b->LargeurIdeale() > b->width())
                ADefauts << QStringLiteral("%1 : « %2 » coupé (%3 px pour %4)")
                                .arg(Nom(w), b->Texte())
                                .arg(b->width())
                                .arg(b->LargeurIdeale());
        } else if (const auto* champ = dynamic_cast<const TkChamp*>(w)) {
            // A figure (a short field) shows its whole value.
            const QLineEdit* e = champ->Saisie();
            const int texte = e->fontMetrics().horizontalAdvance(champ->Texte()) + 6;
            if (champ->LongueurMax() > 0 && champ->LongueurMax() <= 20 && texte > e->width())
                ADefauts << QStringLiteral("%1 : « %2 » ne tient pas (%3 px pour %4)")
                                .arg(Nom(w), champ->Texte())
                                .arg(e->width())
                                .arg(texte);
        } else if (const auto* c = dynamic_cast<const TkCase*>(w)) {
            if (c->LargeurIdeale() > c->width())
                ADefauts << QStringLiteral("%1 : « %2 » coupé (%3 px pour %4)")
                                .arg(Nom(w), c->Texte())
                                .arg(c->width())
                                .arg(c->LargeurIdeale());
        }
    }
    for (int i = 0; i < visibles.size(); ++i)
        for (int j = i + 1; j < visibles.size(); ++j)
            if (visibles[i]->geometry().intersects(visibles[j]->geometry()))
                ADefauts << QStringLiteral("%1 et %2 se chevauchent (%3 et %4)")
                                .arg(Nom(visibles[i]), Nom(visibles[j]), Rect(visibles[i]->geometry()),
                                     Rect(visibles[j]->geometry()));
    for (const QWidget* w : visibles) Examiner(w, ADefauts);
}

// The faults of a window as it stands, each named; AEtat says which state of
// which page or window.
QStringList Defauts(QWidget& AFenetre, const QString& AEtat) {
    QStringList defauts;
    {
        TkTextesCoupes coupes;
        (void)AFenetre.grab();
        for (const auto& [w, texte] : coupes.Coupes)
            if (w && !CoupeAdmise(w)) defauts << QStringLiteral("%1 : %2 coupé").arg(Nom(w), texte);
    }
    Examiner(&AFenetre, defauts);
    defauts.removeDuplicates();
    for (QString& d : defauts) d.prepend(AEtat + QStringLiteral(" : "));
    return defauts;
}

void Traiter() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class Disposition : public ::testing::Test {
protected:
    void SetUp() override {
        FAncien = DossierImpose;
        DossierImpose = NouveauDossier();
        ChoisirTheme(0);
    }
    void TearDown() override {
        PoserRepondeur(nullptr);
        FermerEntreprise();
        DossierImpose = FAncien;
    }
    // The main window at its smallest, on the page of that name.
    static std::unique_ptr<TkFormPrincipale> Fenetre() {
        auto f = std::make_unique<TkFormPrincipale>();
        f->resize(f->minimumSize());
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        Traiter();
        return f;
    }
    static TkPage* Page(TkFormPrincipale& F, const char* ANom) {
        const QList<TkPage*> pages = F.Navigation()->Pages();
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i]->objectName() == QLatin1String(ANom)) {
                F.ChoisirPage(i);
                Traiter();
                return pages[i];
            }
        ADD_FAILURE() << ANom;
        return nullptr;
    }
    QString FAncien;
    QStringList FDefauts;
};

// Every page in its main states on a company with clients, drafts, issued
// invoices and a platform noted by hand.
TEST_F(Disposition, DISABLED_PagesRemplies) {
    const TkDonneesExemple d = SemerEntrepriseExemple();
    TkReglagesPlateforme r = LireReglagesPlateforme(*BaseOuverte());
    r.Code = QStringLiteral("MANUEL");
    EnregistrerReglagesPlateforme(*BaseOuverte(), r);
    auto f = Fenetre();
    for (int i = 0; i < f->Navigation()->Pages().size(); ++i) {
        f->ChoisirPage(i);
        Traiter();
        FDefauts << Defauts(*f, f->PageCourante()->objectName());
    }
    auto* factures = static_cast<TkPageFactures*>(Page(*f, "FFactures"));
    for (const auto& [id, etat] : {std::pair{d.Brouillon, "brouillon"}, std::pair{d.Validee, "validée"}, std::pair{d.Emise, "émise"}}) {
        factures->OuvrirFacture(id);
        Traiter();
        FDefauts << Defauts(*f, QStringLiteral("FFactures, facture %1").arg(QLatin1String(etat)));
    }
    factures->MontrerRegistre();
    auto* clients = static_cast<TkPageClients*>(Page(*f, "FClients"));
    clients->Nouveau();
    Traiter();
    FDefauts << Defauts(*f, QStringLiteral("FClients, nouveau client"));
    TkPage* entreprise = Page(*f, "FEntreprise");
    TkSections* onglets = nullptr;
    for (QWidget* w : entreprise->findChildren<QWidget*>())
        if (auto* o = dynamic_cast<TkSections*>(w)) onglets = o;
    if (onglets)
        for (int i = 1; i < onglets->Nombre(); ++i) {
            onglets->SetIndex(i);
            Traiter();
            FDefauts << Defauts(*f, QStringLiteral("FEntreprise, onglet %1").arg(i));
        }
    EXPECT_TRUE(FDefauts.isEmpty()) << qPrintable(FDefauts.join(QLatin1Char('\n')));
}

// The pages of a company just created: nothing in the lists yet.
TEST_F(Disposition, DISABLED_PagesVides) {
    CreerEntreprise();
    auto f = Fenetre();
    for (int i = 0; i < f->Navigation()->Pages().size(); ++i) {
        f->ChoisirPage(i);
        Traiter();
        FDefauts << Defauts(*f, f->PageCourante()->objectName() + QStringLiteral(" (vide)"));
    }
    EXPECT_TRUE(FDefauts.isEmpty()) << qPrintable(FDefauts.join(QLatin1Char('\n')));
}

// The document window at its smallest on a delimited text, and the boxes.
TEST_F(Disposition, DISABLED_Fenetres) {
    CompleterEntrepriseExemple(CreerEntreprise());
    // The main window opens the company again.
    auto principale = Fenetre();
    TkBase& base = *BaseOuverte();
    {
        const QString csv = NouveauDossier(QStringLiteral("csv")) + QStringLiteral("/ventes.csv");
        EcrireOctets(csv,
                     "N° facture;Date;Client;Désignation;Quantité;Prix unitaire;Montant\n"
                     "F-1;01/03/2024;Monsieur Pascal Durand-Lefèvre;Pose;1;100,00;100,00\n"
                     "F-2;02/03/2024;SARL Menuiserie de l'Ouest;Réparation;1;80,00;80,00\n");
        const std::unique_ptr<TkDocumentLu> doc = LireDocument(csv);
        const auto fenetre = TkFenetreDocument::Creer(base, csv, doc.get(), TkLectureFE());
        fenetre->resize(fenetre->minimumSize());
        fenetre->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
        Traiter();
        FDefauts << Defauts(*fenetre, QStringLiteral("TkFenetreDocument (CSV)"));
    }
    const struct {
        const char* Nom;
        QString Titre, Message;
        QStringList Options, Champs;
    } boites[] = {
        {"émettre", QStringLiteral("Émettre la facture ?"),
         QStringLiteral("La facture F-2026-0001 de 1 066,55 € TTC part vers la plateforme. Elle ne pourra plus être modifiée."),
         {QStringLiteral("Factur-X (PDF avec XML)"), QStringLiteral("CII (XML seul)"), QStringLiteral("UBL (XML seul)")},
         {}},
        {"statut", QStringLiteral("Noter un statut"), QStringLiteral("Le statut que la plateforme ne donne pas."),
         {QStringLiteral("Encaissée"), QStringLiteral("Refusée")},
         {QStringLiteral("Motif ou montant encaissé")}},
        {"champs", QStringLiteral("Nouvelle série de numéros"), QString(), {}, {QStringLiteral("Préfixe"), QStringLiteral("Premier numéro")}},
    };
    for (const auto& b : boites) {
        auto boite = TkDialogue::Creer(b.Titre, b.Message, QStringLiteral("Émettre"), QStringLiteral("Annuler"), false,
                                       b.Options, 0);
        if (!b.Champs.isEmpty()) boite->AjouterChamps(b.Champs, {});
        boite->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(boite.get()));
        FDefauts << Defauts(*boite, QStringLiteral("TkDialogue (%1)").arg(QLatin1String(b.Nom)));
    }
    {
        TkFauxServeur serveur;
        TkFauxJetons jetons{serveur};
        ConfigurerPlateformeLocale({serveur.Racine(), QString(), QString(), serveur.Racine()});
        PoserPortsAccord({0});
        PoserLanceur([](const QString&, const QStringList&) { return true; });
        TkDemandeAccord demande;
        demande.ClientId = QString::fromStdString(jetons.ClientId);
        demande.UrlAutorisation = serveur.Url("/oauth2/authorize");
        demande.UrlJeton = jetons.UrlJeton();
        {
            TkAttenteAccord attente(demande);
            attente.Demarrer();
            TkFenetreAccord accord(attente);
            accord.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&accord));
            FDefauts << Defauts(accord, QStringLiteral("TkFenetreAccord"));
        }
        PoserLanceur({});
        PoserPortsAccord({});
        OublierPlateformeLocale();
    }
    {
        auto annuaire = TkFenetreAnnuaire::Creer(QString(), QString(), QString());
        annuaire->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(annuaire.get()));
        FDefauts << Defauts(*annuaire, QStringLiteral("TkFenetreAnnuaire"));
    }
    {
        TkFenetreAPropos apropos(principale.get(), principale->DonneesAPropos(), principale->CouleursAPropos(), {}, {});
        apropos.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&apropos));
        FDefauts << Defauts(apropos, QStringLiteral("TkFenetreAPropos"));
        const auto informations = apropos.CreerInformations();
        informations->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(informations.get()));
        FDefauts << Defauts(*informations, QStringLiteral("TkFenetreInformations"));
    }
    EXPECT_TRUE(FDefauts.isEmpty()) << qPrintable(FDefauts.join(QLatin1Char('\n')));
}

// A list of the page by its object name.
TkListe* Liste(TkPage& APage, const char* ANom) {
    for (QWidget* w : APage.findChildren<QWidget*>())
        if (auto* l = dynamic_cast<TkListe*>(w); l && w->objectName() == QLatin1String(ANom)) return l;
    ADD_FAILURE() << ANom;
    return nullptr;
}

// The smallest window lies within the screen's available area, and at
// 1024 and 900 px wide and at the smallest size the lists keep, whole, the
// columns that say where each item stands: the register's state and file
// status (drafts read from a document with one and with twelve values in
// doubt at the top), what the e-reporting tables have left to declare.
TEST_F(Disposition, DISABLED_ColonnesDEtat) {
    const TkDonneesExemple d = SemerEntrepriseExemple();
    {
        const TkDate fin = TkDate::Encoder(QDate::currentDate().year() + 1, 12, 31);
        TkFactureSaisie un = BrouillonDe(d.ClientEntreprise, d.IdSerie, fin, QString(), {LigneService(QStringLiteral("Pose"), 1, 100)});
        un.Origine = QStringLiteral("DOCUMENT");
        un.Numero = QStringLiteral("F-77");
        un.Doutes.Champs = {{QStringLiteral("numero"), un.Numero}};
        EnregistrerFacture(*BaseOuverte(), un);
        QList<TkLigne> lignes;
        TkDoutesLus doutes;
        for (int i = 1; i <= 12; ++i) {
            lignes << LigneService(QStringLiteral("Fourniture %1").arg(i), 1, 10 + i);
            doutes.Lignes << TkLigneDouteuse{lignes.last().Designation, 1, QString(), 10.0 + i, 20,
                                             QStringLiteral("son montant n'est pas confirmé")};
        }
        TkFactureSaisie douze = BrouillonDe(d.ClientEntreprise, d.IdSerie, fin, QString(), lignes);
        douze.Origine = QStringLiteral("DOCUMENT");
        douze.Doutes = doutes;
        EnregistrerFacture(*BaseOuverte(), douze);
    }
    auto f = Fenetre();
    // Shown, with its frame: the smallest size it allows now.
    f->resize(f->minimumSize());
    Traiter();
    const QSize minimum = f->minimumSize();
    const QRect zone = f->screen()->availableGeometry();
    EXPECT_LE(minimum.width(), zone.width());
    EXPECT_LE(minimum.height(), zone.height());
    EXPECT_TRUE(zone.contains(f->frameGeometry())) << qPrintable(Rect(f->frameGeometry()) + QStringLiteral(" dans ") + Rect(zone));
    auto* factures = static_cast<TkPageFactures*>(Page(*f, "FFactures"));
    auto* ereporting = static_cast<TkPageEReporting*>(Page(*f, "FEReporting"));
    const struct {
        TkPage* P;
        TkListe* L;
        QList<int> Colonnes;  // those that carry a state
    } listes[] = {{factures, Liste(*factures, "FRegistre"), {0, 5, 7}},
                  {ereporting, ereporting->Ventes(), {5}},
                  {ereporting, ereporting->Paiements(), {4}}};
    for (const int largeur : {f->Px(1024), f->Px(900), minimum.width()}) {
        SCOPED_TRACE(largeur);
        f->resize(std::max(largeur, minimum.width()), minimum.height());
        Traiter();
        for (const auto& l : listes) {
            ASSERT_TRUE(l.L);
            f->ChoisirPage(static_cast<int>(f->Navigation()->Pages().indexOf(l.P)));
            Traiter();
            TkTextesCoupes coupes;
            (void)l.L->grab();
            QSet<QString> etats;
            for (int i = 0; i < l.L->Nombre(); ++i)
                for (const int c : l.Colonnes) etats << l.L->Rangee(i).Cellules.value(c);
            if (l.P == factures)
                for (const char* e : {"1 valeur lue à vérifier", "12 valeurs lues à vérifier"}) EXPECT_TRUE(etats.contains(QString::fromUtf8(e))) << e;
            const QList<int> largeurs = l.L->LargeursColonnes();
            for (const int c : l.Colonnes) EXPECT_GT(largeurs.value(c), 0) << l.L->objectName().toStdString() << " colonne " << c;
            for (const auto& [w, texte] : coupes.Coupes)
                for (const QString& e : etats)
                    if (!e.isEmpty() && texte.startsWith(QStringLiteral("« %1 »").arg(e)))
                        ADD_FAILURE() << qPrintable(Nom(w)) << " : " << qPrintable(texte) << " coupé";
        }
    }
}

// What row I of the list shows, cell by cell at the present size.
QString Montre(const TkListe& AListe, int I) {
    QStringList r;
    for (int c = 0; c < AListe.LargeursColonnes().size(); ++c) r << AListe.TexteMontre(I, c);
    return r.join(QLatin1Char('|'));
}

// The words of the buttons of the page's toolbar that show, by name.
QMap<QString, QString> MotsDesBoutons(TkPage& APage) {
    QMap<QString, QString> r;
    for (const char* nom : {"FLireDocument", "FNouvelle", "FNouvelAvoir", "FNouvelAcompte", "FReleverRegistre", "FRetour",
                            "FEnregistrer", "FSupprimer", "FControler", "FControlerPdp", "FEmettre", "FValider", "FExporter",
                            "FReemettre", "FEnvoyer", "FEncaisser", "FNoterEncaissement", "FReleverSaisie"}) {
        const auto* b = Enfant<TkBouton>(APage, nom);
        if (b && b->isVisible()) r.insert(QLatin1String(nom), b->Texte());
    }
    return r;
}

// The buttons of the toolbar that show their glyph alone while others keep
// their full words (those of the window's opening size) and their glyph;
// empty when none.
std::string NusAupresDEntiers(TkPage& APage, const QMap<QString, QString>& AEntiers) {
    QStringList nus, entiers;
    const QMap<QString, QString> mots = MotsDesBoutons(APage);
    for (auto it = mots.begin(); it != mots.end(); ++it) {
        const auto* b = Enfant<TkBouton>(APage, qPrintable(it.key()));
        if (it.value().isEmpty())
            nus << it.key();
        else if (it.value() == AEntiers.value(it.key()) && b->Glyphe() != 0 && !b->SansGlyphe())
            entiers << it.key();
    }
    if (nus.isEmpty() || entiers.isEmpty()) return {};
    return (nus.join(QStringLiteral(", ")) + QStringLiteral(" sans mots, ") + entiers.join(QStringLiteral(", ")) +
            QStringLiteral(" entiers"))
        .toStdString();
}

// What a list's cell shows as painted: its text, or the part that the width
// leaves, as the window last painted it.
QString CelluleVue(const TkListe& AListe, int I, int AColonne, const TkTextesCoupes& ACoupes) {
    const QString texte = AListe.TexteMontre(I, AColonne);
    for (const auto& c : ACoupes.Vues)
        if (c.first == &AListe && c.second.first == texte) return c.second.second;
    return texte;
}

// At the size the window opens, a total that does not read shows its words
// whole. At 1024 and 900 px wide and at the smallest size, with a platform
// that controls and sends, whatever column the register hides, each row
// shows its kind (a credit note and a deposit invoice are told from an
// invoice) and the first word of its client, and the toolbars keep their
// words, the register's and the editor's.
TEST_F(Disposition, DISABLED_LesRangeesEtLesBoutonsGardentLeurSens) {
    const TkDonneesExemple d = SemerEntrepriseExemple();
    TkFauxServeur serveur;
    TkFauxJetons jetons{serveur};
    ConfigurerPlateformeLocale({serveur.Racine(), QString(), QString(), serveur.Racine()});
    qint64 avoir = 0, acompte = 0, illisible = 0;
    {
        TkBase& base = *BaseOuverte();
        ReglerPlateforme(base, QStringLiteral("SUPERPDP"), QString::fromStdString(jetons.ClientId));
        const TkFactureSaisie emise = LireFacture(base, d.Emise);
        TkFactureSaisie a = BrouillonDe(d.ClientEntreprise, d.IdSerie, emise.DateFacture, QString(),
                                        {LigneService(QStringLiteral("Étagère reprise"), 1, 80)});
        a.TypeCode = QStringLiteral("381");
        a.References = {TkReference{emise.Numero, emise.DateFacture, emise.Id}};
        ValiderFacture(base, a);
        avoir = a.Id;
        TkFactureSaisie c = BrouillonDe(d.ClientEntreprise, d.IdSerie, emise.DateFacture, QString(),
                                        {LigneService(QStringLiteral("Acompte sur commande"), 1, 300)});
        c.TypeCode = QStringLiteral("386");
        ValiderFacture(base, c);
        acompte = c.Id;
        TkFactureSaisie b = BrouillonDe(d.ClientEntreprise, d.IdSerie, emise.DateFacture, QString(),
                                        {LigneService(QStringLiteral("Pose"), 1, 100)});
        illisible = EnregistrerFacture(base, b);
    }
    const QString chemin = BaseOuverte()->Chemin();
    FermerEntreprise();
    AltererBrut(chemin, QStringLiteral("UPDATE FACTURES SET TOTAL_TTC = 9223372036854775807 WHERE ID = %1").arg(illisible));
    OuvrirEntreprise();
    ASSERT_TRUE(BaseOuverte());

    auto f = std::make_unique<TkFormPrincipale>();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    Traiter();
    auto* factures = static_cast<TkPageFactures*>(Page(*f, "FFactures"));
    TkListe* registre = Liste(*factures, "FRegistre");
    ASSERT_TRUE(registre);
    const auto rangee = [&](qint64 AId) {
        for (int i = 0; i < registre->Nombre(); ++i)
            if (registre->Rangee(i).Id == AId) return i;
        ADD_FAILURE() << AId;
        return 0;
    };
    // The toolbars' full words, at the size the window opens.
    QMap<qint64, QMap<QString, QString>> entiers;
    for (const qint64 id : {d.Brouillon, d.Emise}) {
        factures->OuvrirFacture(id);
        Traiter();
        entiers.insert(id, MotsDesBoutons(*factures));
    }
    factures->MontrerRegistre();
    Traiter();
    entiers.insert(0, MotsDesBoutons(*factures));
    {
        SCOPED_TRACE("taille d'ouverture");
        ASSERT_EQ(registre->Rangee(rangee(illisible)).Cellules.value(4), QStringLiteral("montant illisible"));
        TkTextesCoupes coupes;
        (void)registre->grab();
        for (const auto& [w, texte] : coupes.Coupes)
            EXPECT_FALSE(texte.startsWith(QStringLiteral("« montant illisible »"))) << qPrintable(texte);
    }

    const QSize minimum = f->minimumSize();
    for (const int largeur : {f->Px(1024), f->Px(900), minimum.width()}) {
        SCOPED_TRACE(largeur);
        f->resize(std::max(largeur, minimum.width()), minimum.height());
        factures->MontrerRegistre();
        Traiter();
        TkTextesCoupes coupes;
        (void)registre->grab();
        const QString facture = Montre(*registre, rangee(d.Emise));
        for (const auto& [id, type] : {std::pair{avoir, QStringLiteral("Avoir")}, std::pair{acompte, QStringLiteral("Acompte")}}) {
            const QString montre = Montre(*registre, rangee(id));
            EXPECT_TRUE(montre.contains(type)) << qPrintable(montre);
            EXPECT_FALSE(facture.contains(type)) << qPrintable(facture);
        }
        // As painted: the kind where the type column hides, and the client's first word.
        const QList<int> largeurs = registre->LargeursColonnes();
        ASSERT_GT(registre->Nombre(), 3);
        for (int i = 0; i < registre->Nombre(); ++i) {
            const TkRangee r = registre->Rangee(i);
            const QString client = CelluleVue(*registre, i, 3, coupes);
            const QString genre = largeurs.value(1) > 0 ? CelluleVue(*registre, i, 1, coupes) : client;
            EXPECT_TRUE(r.Repli.isEmpty() || genre.startsWith(r.Repli)) << qPrintable(genre) << " pour " << qPrintable(r.Repli);
            const QString mot = r.Cellules.value(3).section(QLatin1Char(' '), 0, 0);
            EXPECT_TRUE(client.contains(mot)) << qPrintable(client) << " pour " << qPrintable(r.Cellules.value(3));
        }
        EXPECT_EQ(NusAupresDEntiers(*factures, entiers.value(0)), "") << "registre";
        for (const qint64 id : {d.Brouillon, d.Emise}) {
            factures->OuvrirFacture(id);
            Traiter();
            EXPECT_EQ(NusAupresDEntiers(*factures, entiers.value(id)), "") << "facture " << id;
        }
    }
    factures->MontrerRegistre();
    f.reset();
    OublierPlateformeLocale();
}

// Each sweep runs in a child: on a 1440 × 900 screen at 96 DPI and at 150 %
// with Qt's scaling, and on a 144-DPI screen without Qt's own scaling, where
// the program scales every length itself.
struct TkEcran {
    const char* Nom;
    QStringList Environnement;
    // The sweeps run there, and how many they are.
    const char* Filtre = "Disposition.DISABLED_*";
    int Nombre = 5;
};

const TkEcran Ecrans[] = {
    {"a96", {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-1440x900.json"))}},
    // A 1440 × 900 screen at 150 %: 960 × 600 for the program.
    {"a150", {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-1440x900-150.json"))}},
    {"a144",
     {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-144.json")),
      QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0")}},
    // A 1024 × 600 screen at 125 %: 819 × 480 for the program, below the
    // window's own smallest size.
    {"a125",
     {QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + Fixture(QStringLiteral("toolkit/ecran-1024x600-125.json"))},
     "Disposition.DISABLED_ColonnesDEtat:Disposition.DISABLED_LesRangeesEtLesBoutonsGardentLeurSens",
     2},
};

class DispositionEcrans : public ::testing::TestWithParam<TkEcran> {
protected:
    // The children of the screens whose tests run, started together by the
    // first of them: each sweep paints every page and window, seconds of work
    // that a busy machine stretches to minutes, and side by side the run lasts
    // about as long as its longest sweep.
    QProcess& Enfant(const char* ANom) {
        if (Enfants.empty()) {
            const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
            for (const TkEcran& e : Ecrans)
                for (int i = 0; i < suite->total_test_count(); ++i)
                    if (suite->GetTestInfo(i)->should_run() &&
                        QLatin1String(suite->GetTestInfo(i)->name()).endsWith(QLatin1Char('/') + QLatin1String(e.Nom)))
                        Enfants[e.Nom] = LancerTests(QLatin1String(e.Filtre), e.Environnement, false);
        }
        std::unique_ptr<QProcess>& p = Enfants[ANom];
        if (!p) p = LancerTests(QLatin1String(GetParam().Filtre), GetParam().Environnement, false);
        return *p;
    }
    static void TearDownTestSuite() { Enfants.clear(); }
    static inline std::map<std::string, std::unique_ptr<QProcess>> Enfants;
};

TEST_P(DispositionEcrans, AucunDefaut) {
    QString sortie;
    const int code = FinDesTests(Enfant(GetParam().Nom), &sortie);
    EXPECT_EQ(code, 0) << qPrintable(sortie);
    EXPECT_TRUE(sortie.contains(QStringLiteral("[  PASSED  ] %1 tests").arg(GetParam().Nombre))) << qPrintable(sortie);
}

INSTANTIATE_TEST_SUITE_P(Ecrans, DispositionEcrans, ::testing::ValuesIn(Ecrans),
                         [](const ::testing::TestParamInfo<TkEcran>& AInfo) { return std::string(AInfo.param.Nom); });

}  // namespace
