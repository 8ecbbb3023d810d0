/*
 * Drives the e-reporting page for one period of the open company: what is to declare, what the
 * platform has received, and the ways to settle it (a send, a note by hand, a corrected payment
 * date). FPeriode governs the lists. Activer and the two navigation handlers set it, then call
 * Rafraichir for the part read from the company base and LireChezPlateforme for the part read in
 * the background. That order matters, because the second uses the FReglages the first has just
 * read. Disposer lays everything out from the same settings and must run again when a visibility
 * or a row count changes. Dialogs and background answers can outlast the open company, so handlers
 * fetch the base again after a question, and callbacks test FJeton before touching the page.
 */
#include "Kelto.Page.EReporting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

namespace {

const QColor Orange(0xF9, 0x73, 0x16);

// Both texts are built before the condition is looked at, so this suits plain texts only, not
// calls with an effect.
QString ChoixSi(bool ACondition, const QString& ASi, const QString& ASinon) { return ACondition ? ASi : ASinon; }

// The company open now is still the one captured when an exchange started
// (the same file opened again is another base).
bool MemeEntrepriseOuverte(quint64 AGeneration) { return BaseOuverte() && GenerationEntreprise() == AGeneration; }

// The type codes treated as credit notes, compared as exact text. Callers negate TotalTtc for
// them: a 381 of 120 shows as -120 in the sales list and lowers the total announced before a send
// by the same amount.
bool EstAvoir(const QString& ATypeCode) {
    return ATypeCode == QLatin1String("381") || ATypeCode == QLatin1String("503");
}

QString TexteTaux(double ATaux) { return FormaterNombre(ATaux, 0) + QStringLiteral(" %"); }

QString TexteRythme(TkRythmeER ARythme) {
    switch (ARythme) {
    case TkRythmeER::reDecade:
        return Traduire(QStringLiteral("par décade (réel mensuel)"));
    case TkRythmeER::reMois:
        return Traduire(QStringLiteral("chaque mois"));
    case TkRythmeER::reBimestre:
        return Traduire(QStringLiteral("par bimestre (franchise en base)"));
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler that
    // checks switches can point out a rhythm added to the type but not named here.
    return QString();
}

// One line for the message line: the batch's errors are joined by line breaks.
QString SurUneLigne(const QString& ATexte) {
    // The two-character break goes first: "a\r\nb" becomes "a b", whereas replacing '\n' first
    // would leave the carriage return in the text. The final trim drops the space a trailing break
    // turns into.
    QString t = ATexte;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

// The notice's title while items wait: each kind by its own deadline (the
// payments' may come after the sales'), in red only when one has passed.
std::pair<TkGenreAvis, QString> TitreAFaire(const TkAFaireER& AAFaire, const TkPeriodeER& APeriode) {
    const int n = AAFaire.Nombre();
    // Strictly later than the limit: with a deadline on the 10th, the 10th is still in time and
    // the 11th is the first late day.
    const auto passee = [](TkDate ALimite) { return Aujourdhui().Jours() > ALimite.Jours(); };
    // The long title is needed only when both kinds wait and their deadlines differ. In every
    // other case one date is enough for all the items.
    const bool deuxLimites = AAFaire.Ventes > 0 && AAFaire.Paiements > 0 && APeriode.LimiteVentes.Jours() != APeriode.LimitePaiements.Jours();
    if (!deuxLimites) {
        // When both kinds wait here their limits are equal, so the sales' one stands for both. The
        // payments' limit is taken only when no sale waits, otherwise a sales deadline that
        // concerns nothing would be announced.
        const TkDate limite = AAFaire.Ventes > 0 ? APeriode.LimiteVentes : APeriode.LimitePaiements;
        if (passee(limite))
            return {TkGenreAvis::avErreur, FormatPluriel(QStringLiteral("%d élément à déclarer : la date limite (%s) est passée"),
                                                         QStringLiteral("%d éléments à déclarer : la date limite (%s) est passée"), n,
                                                         {n, FormaterDate(limite)})};
        return {TkGenreAvis::avAttention, FormatPluriel(QStringLiteral("%d élément à déclarer avant le %s"),
                                                        QStringLiteral("%d éléments à déclarer avant le %s"), n, {n, FormaterDate(limite)})};
    }
    // Writes one half of the title with its own verdict, so an overdue kind and one still in time
    // can stand side by side.
    const auto partie = [&](const QString& ANombre, TkDate ALimite) {
        return passee(ALimite) ? FormatTraduit(QStringLiteral("%s, date limite (%s) passée"), {ANombre, FormaterDate(ALimite)})
                               : FormatTraduit(QStringLiteral("%s avant le %s"), {ANombre, FormaterDate(ALimite)});
    };
    // One passed deadline is enough to turn the notice red. With 3 sales due on the 10th and 1
    // payment due on the 20th, on the 12th the title counts 4 items, says the sales' limit is
    // passed and still gives the 20th for the payment.
    const bool enRetard = passee(APeriode.LimiteVentes) || passee(APeriode.LimitePaiements);
    // TexteNombreEnvois gets a zero for the other kind so that it names one kind only, since each
    // half carries its own date.
    return {enRetard ? TkGenreAvis::avErreur : TkGenreAvis::avAttention,
            FormatPluriel(QStringLiteral("%d élément à déclarer : %s ; %s"), QStringLiteral("%d éléments à déclarer : %s ; %s"), n,
                          {n, partie(TexteNombreEnvois(AAFaire.Ventes, 0), APeriode.LimiteVentes),
                           partie(TexteNombreEnvois(0, AAFaire.Paiements), APeriode.LimitePaiements)})};
}

// What a send says when items left without being noted: how many were noted,
// that the next « Envoyer » of the company that sent them asks about the
// others first, and what did not leave. AMotif says why they were not noted;
// empty: another company was opened meanwhile.
QString PartisNonNotes(const TkEnvoiER& AEnvoi, int ANotes, const QString& ANom, const QString& AMotif) {
    // The caller comes here only when more items left than were noted, so nonNotes is at least 1
    // and the sentence about them is always written.
    const int partis = AEnvoi.Partis(), nonNotes = partis - ANotes;
    QStringList parties;
    if (ANotes > 0) parties << FormatPluriel(QStringLiteral("%d est noté déclaré"), QStringLiteral("%d sont notés déclarés"), ANotes, {ANotes});
    // With another company open, the sentence has to send the user back to the one that sent the
    // items, since it is there that « Envoyer » will ask about them. Otherwise the reason follows
    // at the end of the text.
    if (AMotif.isEmpty())
        parties << FormatPluriel(QStringLiteral("%d n'a pas pu être noté, une autre entreprise étant ouverte : de retour dans celle qui "
                                                "l'a envoyé, « Envoyer à %s » vous demandera d'abord s'il l'a reçu"),
                                 QStringLiteral("%d n'ont pas pu être notés, une autre entreprise étant ouverte : de retour dans celle "
                                                "qui les a envoyés, « Envoyer à %s » vous demandera d'abord s'il les a reçus"),
                                 nonNotes, {nonNotes, ANom});
    else
        parties << FormatPluriel(QStringLiteral("%d n'a pas pu être noté : « Envoyer à %s » vous demandera d'abord s'il l'a reçu"),
                                 QStringLiteral("%d n'ont pas pu être notés : « Envoyer à %s » vous demandera d'abord s'il les a reçus"),
                                 nonNotes, {nonNotes, ANom});
    QString texte = FormatTraduit(QStringLiteral("%d sur %d partis à %s : %s."),
                                  {partis, AEnvoi.Nombre(), ANom, parties.join(QStringLiteral(" ; "))});
    if (!AMotif.isEmpty()) texte += QLatin1Char(' ') + AMotif;
    // An uncertain item may have arrived, so it must not be announced as still to declare. With 10
    // items, 6 that left and 1 uncertain, 10 - 6 - 1 = 3 are said to remain.
    int reste = AEnvoi.Nombre() - partis;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes) reste -= v.Incertaine ? 1 : 0;
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements) reste -= p.Incertain ? 1 : 0;
    if (reste > 0)
        texte += QLatin1Char(' ') + FormatPluriel(QStringLiteral("%d n'est pas parti et reste à déclarer."),
                                                  QStringLiteral("%d ne sont pas partis et restent à déclarer."), reste, {reste});
    return texte;
}

// What the platform read brings back to the main thread.
struct TkLectureER {
    // Both previews are carried back as raw XML. They are parsed in the end callback of
    // LireChezPlateforme, where a text that does not parse becomes the page's reading error.
    QString XmlVentes;
    QString XmlPaiements;
    QList<TkDeclaration> Declarations;
};

}  // namespace

// ---------------------------------------------------------------- cell texts

QString TexteTvaER(const QString& ACategorie, double ATaux) {
    // The rate is shown for category S only, in either case of the letter. E must match exactly,
    // and any other category appears as its bare code.
    if (ACategorie.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) return TexteTaux(ATaux);
    if (ACategorie == QLatin1String("E")) return Traduire(QStringLiteral("exonérée"));
    return ACategorie;
}

// The route is ignored while the item is undeclared. Once it is declared, every route other than
// MAIN reads as the platform's, whereas the counter in Rafraichir asks for the exact word
// PLATEFORME.
QString TexteVoieER(bool ADeclaree, const QString& AVoie) {
    if (!ADeclaree) return Traduire(QStringLiteral("à déclarer"));
    if (AVoie == QLatin1String("MAIN")) return Traduire(QStringLiteral("à la main"));
    return Traduire(QStringLiteral("par la plateforme"));
}

// The known nature codes are tested first, because an invoice line carries a number too and would
// otherwise read as a payment. What is left is taken as a payment: named by its invoice when it
// has a number, as grouped payments when it has none.
QString TexteNatureApercuER(const TkLigneApercuER& ALigne) {
    const QString& n = ALigne.Nature;
    if (n == QLatin1String("TLB1")) return Traduire(QStringLiteral("Livraisons de biens à des particuliers"));
    if (n == QLatin1String("TPS1")) return Traduire(QStringLiteral("Prestations de services à des particuliers"));
    if (n == QLatin1String("TNT1")) return Traduire(QStringLiteral("Opérations hors de France"));
    if (n == QLatin1String("TMA1")) return Traduire(QStringLiteral("Régime de la marge"));
    if (n == QLatin1String("FACTURE")) return FormatTraduit(QStringLiteral("Facture %s, à l'étranger"), {ALigne.Numero});
    if (!ALigne.Numero.isEmpty()) return FormatTraduit(QStringLiteral("Encaissement de la facture %s"), {ALigne.Numero});
    return Traduire(QStringLiteral("Encaissements de prestations"));
}

// A verdict comes before the mere acknowledgement, and any state not recognised falls back to
// "transmise", which claims the least.
QString TexteEtatDeclaration(const TkDeclaration& ADeclaration) {
    if (ADeclaration.EstAcceptee()) return Traduire(QStringLiteral("acceptée par l'administration"));
    if (ADeclaration.EstRefusee()) return Traduire(QStringLiteral("refusée par l'administration"));
    if (ADeclaration.Etat == QLatin1String("ppf:ereporting-ack")) return Traduire(QStringLiteral("reçue par l'administration"));
    return Traduire(QStringLiteral("transmise"));
}

// Leaves out the kind that is zero: (3, 0) gives "3 ventes", (0, 1) gives "1 encaissement", (3, 1)
// gives both joined. With (0, 0) the first test wins and the text counts zero sales.
QString TexteNombreEnvois(int AVentes, int APaiements) {
    const QString ventes = FormatPluriel(QStringLiteral("%d vente"), QStringLiteral("%d ventes"), AVentes, {AVentes});
    const QString paiements =
        FormatPluriel(QStringLiteral("%d encaissement"), QStringLiteral("%d encaissements"), APaiements, {APaiements});
    if (APaiements == 0) return ventes;
    if (AVentes == 0) return paiements;
    return FormatTraduit(QStringLiteral("%s et %s"), {ventes, paiements});
}

// Lists only the items that left, each with the identifier the platform gave it. Every entry
// starts with a space and ends with a semicolon, as in " vente F12=abc;", so the result can be
// appended to a sentence as it is, and is empty when nothing left.
QString TexteElementsPartis(const TkEnvoiER& AEnvoi) {
    QString r;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (v.Partie) r += Format(QStringLiteral(" vente %s=%s;"), {v.Numero, v.IdPlateforme});
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (p.Parti) r += Format(QStringLiteral(" %s=%s;"), {p.Nom, p.IdPlateforme});
    return r;
}

// ---------------------------------------------------------------- construction

TkPageEReporting::TkPageEReporting(QWidget* AOwner) : TkPage(AOwner), FJeton(NouveauJeton()) {
    FSansBase = new TkAvis(this);
    FPrecedente = AjouterBouton(this, "FPrecedente", 0xE76B, false, [this] { SurPrecedente(); });
    FSuivante = AjouterBouton(this, "FSuivante", 0xE76C, false, [this] { SurSuivante(); });
    FDeclarer = AjouterBouton(this, "FDeclarer", 0xE73E, true, [this] { SurDeclarer(); });
    FEnvoyer = AjouterBouton(this, "FEnvoyer", 0xE724, true, [this] { SurEnvoyer(); });
    // Stays hidden until Disposer finds, in the settings of an open company, a platform that can
    // declare.
    FEnvoyer->hide();
    // Must exist before the notice, the correction button and the five lists, which are children
    // of its surface and scroll with it. The buttons made above belong to the page itself and stay
    // in place.
    FDefil = new TkDefilement(this);
    FAvis = new TkAvis(FDefil->Surface());
    FAvis->SetCarte(QStringLiteral("rythmes"));
    FCorrigerDate = AjouterBouton(FDefil->Surface(), "FCorrigerDate", 0xE787, false, [this] { SurCorrigerDate(); });
    FCorrigerDate->hide();
    FAgregat = AjouterListe();
    FVentes = AjouterListe();
    FPaiements = AjouterListe();
    FApercu = AjouterListe();
    FTransmises = AjouterListe();
    // Comes last because it writes to the buttons and lists created above. The period is still
    // empty at this point, so it sets titles and columns without reading the base.
    AppliquerLangue();
}

// Background work may end after the page is gone. Its callbacks hold the token and return once it
// is out, before they read any member.
TkPageEReporting::~TkPageEReporting() { FJeton->Eteindre(); }

// Makes the lists without a frame, since Disposer puts each one inside a card, and outside the
// keyboard's focus order, as they are only read.
TkListe* TkPageEReporting::AjouterListe() {
    auto* l = new TkListe(FDefil->Surface());
    l->SetEncadree(false);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

QString TkPageEReporting::Titre() { return Traduire(QStringLiteral("E-reporting")); }

QString TkPageEReporting::Explication() {
    return Traduire(QStringLiteral("Vos ventes aux particuliers et à l'étranger, et les encaissements de vos prestations, au "
                                   "rythme de votre régime de TVA."));
}

void TkPageEReporting::AppliquerLangue() {
    FPrecedente->SetTexte(Traduire(QStringLiteral("Période précédente")));
    FSuivante->SetTexte(Traduire(QStringLiteral("Période suivante")));
    FDeclarer->SetTexte(Traduire(QStringLiteral("Noter la période déclarée…")));
    FDeclarer->setToolTip(Traduire(QStringLiteral("Quand vous avez déclaré la période sur le portail de votre plateforme")));
    // Only the tip is set here: the label holds the platform's name, which Rafraichir reads from
    // the company's settings.
    FEnvoyer->setToolTip(Traduire(QStringLiteral("Les ventes et les encaissements de la période partent à votre plateforme, "
                                                 "qui les transmet à l'administration")));
    FCorrigerDate->SetTexte(Traduire(QStringLiteral("Corriger la date du paiement…")));
    FCorrigerDate->setToolTip(Traduire(QStringLiteral("Le paiement est noté à sa vraie date et annulé à l'ancienne par un encaissement "
                                                      "opposé : rien n'est effacé")));
    // Titles are translated when the columns are defined, so a change of language has to define
    // them again. In each table one column has the width 0 and shares out the room the fixed ones
    // leave, and a last argument of 1 marks the one that may hide.
    const auto col = [](const char16_t* ATitre, int ALargeur, int AAlignement, int AMasquage) {
        return NouvelleColonne(Traduire(QString::fromUtf16(ATitre)), ALargeur, AAlignement, AMasquage);
    };
    // The fixed columns are as wide as their titles and usual cells and, on
    // the narrowest page the main window allows (819 px on a small screen),
    // still leave the shared one its least width: no title shortens, no
    // column runs past the list's edge; a column that may hide goes first.
    FAgregat->DefinirColonnes({col(u"Jour", 74, 0, 0), col(u"Nature", 0, 0, 0), col(u"TVA", 76, 2, 0), col(u"Base HT", 98, 2, 0),
                               col(u"Montant de TVA", 110, 2, 0), col(u"Ventes", 64, 2, 1)});
    FAgregat->SetTexteVide(Traduire(QStringLiteral("Aucune vente à un particulier dans la période.")));
    // What is left to declare never leaves a narrow table: the route goes first, the client's name shortens.
    FVentes->DefinirColonnes({col(u"Date", 88, 0, 0), col(u"Numéro", 104, 0, 0), col(u"Client", 0, 0, 0), col(u"Voie", 110, 0, 1),
                              col(u"TTC", 100, 2, 0), col(u"Déclarée", 124, 0, 0)});
    FVentes->SetTexteVide(Traduire(QStringLiteral("Aucune vente à déclarer dans la période.")));
    FPaiements->DefinirColonnes({col(u"Date", 74, 0, 0), col(u"Facture", 0, 0, 0), col(u"TVA", 60, 2, 0),
                                 col(u"Encaissé TTC", 96, 2, 0), col(u"Déclaré", 108, 0, 0)});
    FPaiements->SetTexteVide(Traduire(QStringLiteral("Aucun encaissement de prestation à déclarer dans la période.")));
    FApercu->DefinirColonnes({col(u"Jour", 74, 0, 0), col(u"Ce que la plateforme a reçu", 0, 0, 0), col(u"TVA", 60, 2, 0),
                              col(u"Base HT ou encaissé", 134, 2, 0), col(u"Montant de TVA", 110, 2, 1)});
    FTransmises->DefinirColonnes(
        {col(u"Période", 0, 0, 0), col(u"Déclaration", 100, 0, 0), col(u"État", 174, 0, 1), col(u"Le", 80, 0, 0)});
    // Cell texts are translated when the rows are built, so rows already shown must be filled
    // again. RemplirPlateforme works from the lines already read and asks nothing of the platform.
    if (BaseOuverte() && !FPeriode.Debut.EstVide()) {
        Rafraichir();
        RemplirPlateforme();
    }
    TkPage::AppliquerLangue();
}

// ---------------------------------------------------------------- activation and refresh

void TkPageEReporting::Activer() {
    // Without a base there is nothing to read. Disposer then hides the controls and shows the
    // notice that says why.
    TkBase* base = BaseOuverte();
    if (!base) {
        Disposer();
        return;
    }
    // Clears the message of an earlier visit. Rafraichir does not do it, which lets the handlers
    // set a message and then refresh without losing it.
    FMessage.clear();
    FMessageErreur = false;
    try {
        const TkEntreprise e = LireEntreprise(*base);
        // The period is chosen again on the first visit or when the VAT regime has changed, since
        // the regime sets the rhythm that cuts the periods. Otherwise the period the user had
        // moved to is kept from one visit to the next.
        if (FPeriode.Debut.EstVide() || e.RegimeTva != FRegime) {
            FRegime = e.RegimeTva;
            FPeriode = PeriodeDeDate(FRegime, Aujourdhui());
        }
    } catch (const Exception& e) {
        // A company that cannot be read is told on the page, as a failed refresh is.
        FMessage = e.Message();
        FMessageErreur = true;
        ActiverBoutons();
        Disposer();
        update();
        return;
    }
    Rafraichir();
    LireChezPlateforme();
}

// Rebuilds from the base everything the page knows about FPeriode: settings, three lists, the
// notice and the count that enables the buttons. A failure at any step becomes the message, and
// the visibility, button and layout calls after the catch run either way.
void TkPageEReporting::Rafraichir() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    // These count rows, not items: a payment with two rates adds two. They serve only to tell
    // "none" from "some" when the notice is chosen, so the difference does no harm.
    int declarees = 0, parPlateforme = 0;
    try {
        // Read again at each refresh, so a platform changed in the settings takes effect here.
        // Disposer, RemplirPlateforme and LireChezPlateforme then use this same copy.
        FReglages = LireReglagesPlateforme(*base);
        const QString nom = FReglages.NomPlateforme();
        FEnvoyer->SetTexte(FormatTraduit(QStringLiteral("Envoyer à %s"), {nom}));

        QList<TkRangee> rangees;
        // An aggregate is a sum with no record of its own, so its rows are simply numbered from 1.
        // The two lists below use the identifiers of the invoice and of the payment instead.
        qint64 id = 0;
        // A value that does not read is said in its own cell, in red.
        const QString dateIllisible = Traduire(QStringLiteral("date illisible"));
        const QString montantIllisible = Traduire(QStringLiteral("montant illisible"));
        // Grows the colour list only when it is too short and writes just the cells asked for, so
        // colours already set survive. It must therefore run after etat, which replaces the whole
        // list: an undeclared sale with an unreadable amount ends with cell 4 red and cell 5
        // orange.
        const auto rouges = [](TkRangee& ARangee, std::initializer_list<int> AColonnes) {
            if (ARangee.Couleurs.size() < ARangee.Cellules.size()) ARangee.Couleurs.resize(ARangee.Cellules.size());
            for (const int c : AColonnes) ARangee.Couleurs[c] = CouleurErreur;
        };
        for (const TkAgregatER& a : LireAgregatsER(*base, FPeriode)) {
            TkRangee r = NouvelleRangee(
                ++id, {a.DateIllisible ? dateIllisible : FormaterDate(a.Jour),
                       a.Nature == QLatin1String("BIEN") ? Traduire(QStringLiteral("Livraisons de biens"))
                                                         : Traduire(QStringLiteral("Prestations de services")),
                       TexteTvaER(a.Categorie, a.Taux), a.MontantIllisible ? montantIllisible : FormaterMontant(a.BaseHt),
                       a.MontantIllisible ? montantIllisible : FormaterMontant(a.Tva), QString::number(a.NbVentes)});
            if (a.DateIllisible) rouges(r, {0});
            if (a.MontantIllisible) rouges(r, {3, 4});
            rangees << r;
        }
        FAgregat->Remplir(rangees);

        // A row whose last cell is orange while the item waits to be declared.
        const auto etat = [&](TkRangee& ARangee, bool ADeclare, const QString& AVoie) {
            // A declared row keeps its default colours and is only counted. The platform's share
            // is counted apart because the notice then explains that the platform passes the items
            // on by itself.
            if (ADeclare) {
                ++declarees;
                if (AVoie == QLatin1String("PLATEFORME")) ++parPlateforme;
                return;
            }
            ARangee.Couleurs = QList<QColor>(ARangee.Cellules.size(), QColor());
            ARangee.Couleurs.last() = Orange;
        };

        // Kept as a member because SurEnvoyer adds up its announced total from the sales shown
        // here, and not from a new reading.
        FVentesLues = LireVentesER(*base, FPeriode);
        // Zero until the payments have been read as well: if that reading fails, ActiverBoutons,
        // called after the catch, finds nothing to declare and turns off both the send and the
        // note by hand.
        FAFaire = 0;
        rangees.clear();
        for (const TkVenteER& v : FVentesLues) {
            const TkMontant ttc = EstAvoir(v.TypeCode) ? -v.TotalTtc : v.TotalTtc;
            TkRangee r = NouvelleRangee(
                v.IdFacture, {v.DateIllisible ? dateIllisible : FormaterDate(v.DateFacture), v.Numero, v.NomClient,
                              v.Circuit == QLatin1String("EREPORTING_PARTICULIER") ? Traduire(QStringLiteral("Particulier"))
                                                                                   : Traduire(QStringLiteral("International")),
                              v.MontantIllisible ? montantIllisible : FormaterMontant(ttc), TexteVoieER(v.Declaree, v.Voie)});
            etat(r, v.Declaree, v.Voie);
            if (v.DateIllisible) rouges(r, {0});
            if (v.MontantIllisible) rouges(r, {4});
            rangees << r;
        }
        FVentes->Remplir(rangees);

        // One entry per rate of a payment, kept for the total in SurEnvoyer just as the sales are.
        FPaiementsLus = LirePaiementsER(*base, FPeriode);
        rangees.clear();
        for (const TkPaiementER& p : FPaiementsLus) {
            TkRangee r = NouvelleRangee(p.IdEncaissement, {p.DateIllisible ? dateIllisible : FormaterDate(p.DatePaiement), p.Numero,
                                                            TexteTaux(p.Taux), p.MontantIllisible ? montantIllisible : FormaterMontant(p.Montant),
                                                            TexteVoieER(p.Declare, p.Voie)});
            etat(r, p.Declare, p.Voie);
            if (p.DateIllisible) rouges(r, {0});
            if (p.MontantIllisible) rouges(r, {3});
            rangees << r;
        }
        FPaiements->Remplir(rangees);
        // A payment is one item, whatever its rates: its rows are its parts.
        const TkAFaireER aFaire = AFaireER(FVentesLues, FPaiementsLus);
        FAFaire = aFaire.Nombre();

        QStringList lignes;
        // Counts what earlier periods still owe. It does not touch FAFaire, which stays the count
        // of this period, but it raises the notice to a warning even when this period is empty or
        // fully declared.
        const int enRetard = CompterEnRetardER(*base, FPeriode);
        // No period lists a day it cannot place: each is named here, on every period.
        const QStringList illisibles = DatesIllisiblesER(*base);
        // Also taken from the whole base, not from one period: no period can hold these payments,
        // so the button that corrects them must be reachable from each.
        FHorsPeriode = PaiementsHorsPeriodeER(*base);
        if (enRetard >= 1)
            lignes << FormatPluriel(
                QStringLiteral("%d élément d'une période précédente reste à déclarer : « Période précédente » pour y aller."),
                QStringLiteral("%d éléments des périodes précédentes restent à déclarer : « Période précédente » pour y aller."),
                enRetard, {enRetard});
        lignes << illisibles;
        // A send cut off (the closing, a lost answer) is said until it is settled.
        QString cause;
        if (const QStringList incertains = IncertainsER(*base, FPeriode, &cause); !incertains.isEmpty())
            lignes << FormatPluriel(QStringLiteral("Peut-être déjà reçu par %s (%s) : %s. Le prochain envoi vous demande d'abord s'il "
                                                   "y est, pour ne rien déclarer deux fois."),
                                    QStringLiteral("Peut-être déjà reçus par %s (%s) : %s. Le prochain envoi vous demande d'abord "
                                                   "s'ils y sont, pour ne rien déclarer deux fois."),
                                    int(incertains.size()), {nom, cause, incertains.join(QStringLiteral(", "))});
        // Without a regime ActiverBoutons keeps the send off, and the first text tells the user
        // what to fill in. Without a platform that can declare, the period is only shown and noted
        // by hand, so the second text just names the rhythm assumed.
        if (FRegime.isEmpty())
            lignes << ChoixSi(FReglages.SaitDeclarer(),
                              Traduire(QStringLiteral("Le régime de TVA de l'entreprise n'est pas dit : notez-le dans la page "
                                                      "Entreprise avant d'envoyer. Il donne le rythme des déclarations.")),
                              Traduire(QStringLiteral("Le régime de TVA de l'entreprise n'est pas dit (page Entreprise) : le "
                                                      "réel mensuel, par décade, est supposé.")));

        // Three cases: nothing waiting and nothing declared, something waiting, everything
        // declared. The first needs both counts at zero, otherwise a period whose items are all
        // declared would be told that nothing was due.
        if (FAFaire == 0 && declarees == 0) {
            lignes << Traduire(QStringLiteral("Sans vente à un particulier ou à l'étranger, ni encaissement de prestation, "
                                              "aucune transmission n'est due."));
            FAvis->Definir(enRetard >= 1 ? TkGenreAvis::avAttention : TkGenreAvis::avInfo,
                           Traduire(QStringLiteral("Rien à transmettre pour cette période")), lignes);
        } else if (FAFaire > 0) {
            // The advice follows what the platform can do: it takes e-reporting, or it is reached
            // by an API that does not take it, or the user works on its portal. The last two both
            // end with the note by hand.
            if (FReglages.SaitDeclarer())
                lignes << FormatPluriel(QStringLiteral("« Envoyer à %s » : il transmet lui-même à l'administration ce "
                                                       "qu'il reçoit, au rythme de votre régime de TVA."),
                                        QStringLiteral("« Envoyer à %s » : il les regroupe et les transmet lui-même à "
                                                       "l'administration, au rythme de votre régime de TVA."),
                                        FAFaire, {nom});
            else if (FReglages.EstApi())
                lignes << FormatTraduit(QStringLiteral("%s ne reçoit pas l'e-reporting par l'API réglée : déclarez ces "
                                                       "montants sur son portail, puis notez la période déclarée."),
                                        {nom});
            else
                lignes << Traduire(QStringLiteral("Déclarez ces montants sur le portail de votre plateforme, puis notez la "
                                                  "période déclarée."));
            if (FReglages.SaitDeclarer() && FReglages.EstBacASable())
                lignes << Traduire(QStringLiteral("Bac à sable : rien ne part à l'administration."));
            const auto [genre, titre] = TitreAFaire(aFaire, FPeriode);
            FAvis->Definir(genre, titre, lignes);
        } else {
            if (parPlateforme >= 1)
                lignes << FormatTraduit(QStringLiteral("%s transmet lui-même à l'administration ce qu'il a reçu, au rythme de "
                                                       "votre régime : où il en est se lit en bas de la page."),
                                        {nom});
            FAvis->Definir(enRetard >= 1 ? TkGenreAvis::avAttention : TkGenreAvis::avSucces,
                           Traduire(QStringLiteral("La période est déclarée")), lignes);
        }
    } catch (const Exception& e) {
        FMessage = e.Message();
        FMessageErreur = true;
        // Payments that may come from an earlier reading must not be offered for correction after
        // a failed one, and the empty list hides the button below.
        FHorsPeriode.clear();
    }
    // Must come before Disposer, which keeps a row for this button only when it is not hidden.
    FCorrigerDate->setVisible(!FHorsPeriode.isEmpty());
    ActiverBoutons();
    Disposer();
    update();
}

// The one place where the buttons are turned on or off, called after each change of FAFaire,
// FEnvoiEnCours or the period. The send also needs the VAT regime, the note by hand does not. «
// Période suivante » needs a period that is over: on its last day it is still off.
void TkPageEReporting::ActiverBoutons() {
    FEnvoyer->setEnabled(FAFaire > 0 && !FEnvoiEnCours && !FRegime.isEmpty());
    FDeclarer->setEnabled(FAFaire > 0 && !FEnvoiEnCours);
    FSuivante->setEnabled(!FPeriode.Fin.EstVide() && Aujourdhui().Jours() > FPeriode.Fin.Jours());
    FPrecedente->setEnabled(!FEnvoiEnCours);
    FCorrigerDate->setEnabled(!FEnvoiEnCours);
}

// Turns the lines and declarations kept from the last platform reading into rows, without any
// exchange, so it can run again for a new state or language.
void TkPageEReporting::RemplirPlateforme() {
    const QString nom = FReglages.NomPlateforme();
    QList<TkRangee> rangees;
    qint64 id = 0;
    for (const TkLigneApercuER& l : FLignesApercu) {
        // Both ends belong to the period. The preview is asked from a start date only, so lines
        // later than the period's end are dropped here.
        if (l.Jour.Jours() < FPeriode.Debut.Jours() || l.Jour.Jours() > FPeriode.Fin.Jours()) continue;
        // A payment line leaves its VAT cell empty, where an amount would pass for a figure
        // reported with it.
        rangees << NouvelleRangee(++id, {FormaterDate(l.Jour), TexteNatureApercuER(l), TexteTaux(l.Taux), FormaterMontant(l.Base),
                                         l.Nature == QLatin1String("PAIEMENT") ? QString() : FormaterMontant(l.Tva)});
    }
    FApercu->Remplir(rangees);
    // While a reading runs or after it failed, an empty list does not mean that the platform holds
    // nothing, so those two cases are tested before the text that says so.
    if (FLectureEnCours)
        FApercu->SetTexteVide(FormatTraduit(QStringLiteral("Lecture chez %s…"), {nom}));
    else if (!FLectureErreur.isEmpty())
        FApercu->SetTexteVide(FormatTraduit(QStringLiteral("%s ne répond pas : %s"), {nom, SurUneLigne(FLectureErreur)}));
    else
        FApercu->SetTexteVide(FormatTraduit(QStringLiteral("Rien chez %s pour cette période qui attende d'être transmis."), {nom}));

    rangees.clear();
    id = 0;
    for (const TkDeclaration& d : FDeclarations) {
        // A declaration is kept as soon as it shares a day with the period. For a period from the
        // 1st to the 10th, one from the 10th to the 20th is shown and one from the 11th is not.
        if (d.Debut.Jours() > FPeriode.Fin.Jours() || d.Fin.Jours() < FPeriode.Debut.Jours()) continue;
        TkRangee r = NouvelleRangee(++id, {FormatTraduit(QStringLiteral("du %s au %s"), {FormaterDate(d.Debut), FormaterDate(d.Fin)}),
                                           d.Nature == QLatin1String("payment") ? Traduire(QStringLiteral("Encaissements"))
                                                                                : Traduire(QStringLiteral("Ventes")),
                                           TexteEtatDeclaration(d), FormaterDate(d.EtatLe)});
        if (d.EstRefusee() || d.EstAcceptee()) {
            // The colour list must be as long as the cells before cell 2, the state, is written. A
            // declaration with no verdict yet keeps the default colours.
            r.Couleurs = QList<QColor>(r.Cellules.size(), QColor());
            r.Couleurs[2] = d.EstRefusee() ? CouleurErreur : CouleurSucces;
        }
        rangees << r;
    }
    FTransmises->Remplir(rangees);
    if (FLectureEnCours)
        FTransmises->SetTexteVide(FormatTraduit(QStringLiteral("Lecture chez %s…"), {nom}));
    else if (!FLectureErreur.isEmpty())
        FTransmises->SetTexteVide(QString());
    else
        FTransmises->SetTexteVide(
            FormatTraduit(QStringLiteral("%s n'a encore rien transmis à l'administration pour cette période."), {nom}));
    FApercu->update();
    FTransmises->update();
}

// ---------------------------------------------------------------- layout and painting

void TkPageEReporting::Disposer() {
    const int m = Px(24), t = HautContenu(), h = Px(34), w = width(), hauteur = height();
    const bool avecBase = BaseOuverte() != nullptr;
    const bool declare = avecBase && FReglages.SaitDeclarer();
    FSansBase->setVisible(!avecBase);
    FPrecedente->setVisible(avecBase);
    FSuivante->setVisible(avecBase);
    FDeclarer->setVisible(avecBase);
    FDefil->setVisible(avecBase);
    FEnvoyer->setVisible(declare);
    // Only one of the two actions stands out: sending when the platform can declare, noting by
    // hand otherwise.
    FDeclarer->SetPrincipal(!declare);

    if (!avecBase) {
        // A base that was refused is told with its reason, in red. Without a refusal no company
        // has been described yet, and the notice says how to begin.
        if (!RefusBase().isEmpty())
            FSansBase->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("La base de l'entreprise ne s'ouvre pas")),
                               {RefusBase()});
        else
            FSansBase->Definir(TkGenreAvis::avInfo, Traduire(QStringLiteral("Décrivez d'abord votre entreprise")),
                               {Traduire(QStringLiteral("Les ventes se déclarent depuis la base de l'entreprise : elle se crée "
                                                        "en décrivant l'entreprise."))});
        const int largeur = std::min(w - 2 * m, Px(760));
        FSansBase->setGeometry(m, t, largeur, FSansBase->HauteurPour(largeur));
        update();
        return;
    }

    // Narrow, the period buttons keep only their arrow, then the declaration
    // its tick, the text going to the tip.
    const auto poser = [](TkBouton* B, bool ACompact, const QString& ATexte, const QString& AIndice) {
        B->SetTexte(ACompact ? QString() : ATexte);
        B->setToolTip(ACompact ? ATexte : AIndice);
    };
    // Tries three levels: all texts, then arrows only for the periods, then the tick only for the
    // declaration. The texts are set before measuring because the ideal widths depend on them. The
    // last level is kept even when it is still too wide.
    for (int niveau = 0; niveau < 3; ++niveau) {
        poser(FPrecedente, niveau > 0, Traduire(QStringLiteral("Période précédente")), QString());
        poser(FSuivante, niveau > 0, Traduire(QStringLiteral("Période suivante")), QString());
        poser(FDeclarer, niveau > 1, Traduire(QStringLiteral("Noter la période déclarée…")),
              Traduire(QStringLiteral("Quand vous avez déclaré la période sur le portail de votre plateforme")));
        int total = FPrecedente->LargeurIdeale() + Px(10) + FSuivante->LargeurIdeale() + Px(16) + FDeclarer->LargeurIdeale();
        if (declare) total += Px(10) + FEnvoyer->LargeurIdeale();
        if (total <= w - 2 * m) break;
    }
    FPrecedente->setGeometry(m, t, FPrecedente->LargeurIdeale(), h);
    // QRect::right() is the last column inside the rectangle (left + width - 1), hence the 1 added
    // before the gap.
    FSuivante->setGeometry(FPrecedente->geometry().right() + 1 + Px(10), t, FSuivante->LargeurIdeale(), h);
    // The remaining buttons are laid from the right edge inwards, so the declaration takes the
    // edge itself when there is no send button.
    int droite = w - m;
    if (declare) {
        const int l = FEnvoyer->LargeurIdeale();
        FEnvoyer->setGeometry(droite - l, t, l, h);
        droite -= l + Px(10);
    }
    const int l = FDeclarer->LargeurIdeale();
    FDeclarer->setGeometry(droite - l, t, l, h);

    // Leaves room for the texts DessinerContenu paints under the 34 px buttons. One row ends at 70
    // + 22 = 92, within 34 + 64 = 98. Two rows end at 71 + 40 + 2 = 113 at most, within 34 + 82 =
    // 116. Both methods must rely on the same test, or the second row would fall under the lists.
    const int sousPeriode = LigneSurDeuxRangs() ? Px(82) : Px(64);
    // The minimum sizes keep the scrolled area from getting a null or negative size in a very
    // small window.
    FDefil->setGeometry(m, t + h + sousPeriode, std::max(Px(200), w - m - Px(4)), std::max(Px(80), hauteur - t - h - sousPeriode));

    TkMiseEnPage mp;
    const int largeur = std::min(FDefil->LargeurUtile(), Px(1100));
    mp.Commencer(FDefil->Surface(), 0, largeur, 0, Echelle());
    mp.Bloc(FAvis, FAvis->HauteurPour(largeur));
    // isHidden() gives the state set on the button itself. isVisible() would also be false while
    // the page is not on screen, and the button would then get no room.
    if (!FCorrigerDate->isHidden()) {
        FCorrigerDate->setGeometry(mp.X0(), mp.Y, std::min(FCorrigerDate->LargeurIdeale(), largeur), Px(34));
        mp.Y += Px(34) + Px(14);
    }
    // The height follows the number of rows, within bounds: an empty list still gets two rows,
    // enough for its empty text, and with AMax at 12 a list of 40 rows gets the height of 12.
    const auto carte = [&](const QString& ATitre, TkListe* AListe, int AMax) {
        mp.Carte(ATitre);
        mp.Bloc(AListe, AListe->HauteurPour(std::clamp(AListe->Nombre(), 2, AMax)));
        mp.FinCarte();
    };
    carte(Traduire(QStringLiteral("Les ventes aux particuliers, par jour")), FAgregat, 12);
    carte(Traduire(QStringLiteral("Les ventes de la période")), FVentes, 12);
    carte(Traduire(QStringLiteral("Les encaissements de prestations")), FPaiements, 10);
    // Without a platform that can declare nothing is read there, so the two lists are hidden and
    // their cards are not built.
    FApercu->setVisible(declare);
    FTransmises->setVisible(declare);
    if (declare) {
        const QString nom = FReglages.NomPlateforme();
        carte(FormatTraduit(QStringLiteral("Chez %s : reçu, pas encore transmis"), {nom}), FApercu, 12);
        carte(FormatTraduit(QStringLiteral("Chez %s : transmis à l'administration"), {nom}), FTransmises, 8);
    }
    // Tells the scrolled area its full height, which is known only once the last card is placed.
    FDefil->Regler(mp.Y + Px(8));
    FDefil->Surface()->update();
    update();
}

// Paints only the period and the line under it; the rest of the page is made of widgets. The
// offsets from AHaut must match the room Disposer leaves between the buttons and the scrolled
// area.
void TkPageEReporting::DessinerContenu(QPainter& G, float AHaut) {
    if (!BaseOuverte()) return;
    const float s = Echelle();
    const float m = 24 * s, largeur = width() - 2 * m;
    if (!FPeriode.Debut.EstVide())
        DessinerTexte(G, FormatTraduit(QStringLiteral("Période : %s"), {FPeriode.Libelle()}), PoliceTexte, 15 * s, 1,
                  CouleurTextePage, QRectF(m, AHaut + 44 * s, largeur, 24 * s), 0, 1);
    const QRectF ligne(m, AHaut + 70 * s, largeur, 22 * s);
    const QString texte = LigneSousLaPeriode();
    // Red for an error and the secondary colour for a plain message. The usual text colour is for
    // the deadlines, shown when there is no message.
    const QColor couleur = FMessage.isEmpty() ? CouleurTextePage : FMessageErreur ? CouleurErreur : CouleurTexte2;
    const float deux = HauteurTexte(texte, 12 * s, 0, largeur);
    if (LigneSurDeuxRangs())
        DessinerTexteAvecRetour(G, texte, 12 * s, 0, couleur, QRectF(m, AHaut + 71 * s, largeur, deux + 2));
    else
        DessinerTexte(G, texte, PoliceTexte, 12.5f * s, 0, couleur, ligne, 0, 1);
}

// A message takes the place of the deadlines, so these come back only when FMessage is cleared, by
// a new period or a new visit. The painting and the test for two rows both go through here and so
// measure the same text.
QString TkPageEReporting::LigneSousLaPeriode() const {
    if (!FMessage.isEmpty()) return SurUneLigne(FMessage);
    if (FPeriode.Debut.EstVide()) return QString();
    return FormatTraduit(QStringLiteral("Déclaration %s : les ventes avant le %s, les encaissements avant le %s."),
                         {TexteRythme(FPeriode.Rythme), FormaterDate(FPeriode.LimiteVentes), FormaterDate(FPeriode.LimitePaiements)});
}

bool TkPageEReporting::LigneSurDeuxRangs() const {
    // Too long for its line, the text under the period takes two of a smaller
    // size, and the lists below make room for the second.
    const float s = Echelle(), largeur = width() - 48 * s;
    const QString texte = LigneSousLaPeriode();
    // The text must be too long for one line at 12.5 px and also fit in 40 px of height once
    // wrapped at 12 px. A text longer than that stays on the single line, because the room made
    // for it would not be enough. The 48 px taken off the width are the two margins of 24.
    return QFontMetricsF(PoliceEnPixels(PoliceTexte, 12.5f * s, 0)).horizontalAdvance(texte) > largeur &&
           HauteurTexte(texte, 12 * s, 0, largeur) <= 40 * s;
}

// ---------------------------------------------------------------- platform read

void TkPageEReporting::LireChezPlateforme() {
    TkBase* base = BaseOuverte();
    // Once the closing is decided nothing more is asked of the platform.
    if (!base || !FReglages.SaitDeclarer() || FermetureDecidee() || DepartsSuspendus()) return;
    // The worker gets copies of the settings and of the start date, so it never reads the page's
    // members while the main thread changes them.
    const TkReglagesPlateforme reglages = FReglages;
    // Numbers the requests so that only the latest answer counts. If the user changes period while
    // request 4 runs, request 5 starts, and when 4 ends it finds FDemande at 5 and is dropped.
    const int demande = ++FDemande;
    const TkDate debut = FPeriode.Debut;
    const quint64 generation = GenerationEntreprise();
    // The old results are cleared and the lists redrawn before the exchange starts, so what was
    // read for another period does not stand as this one's during the wait.
    FLectureEnCours = true;
    FLectureErreur.clear();
    FLignesApercu.clear();
    FDeclarations.clear();
    RemplirPlateforme();
    Disposer();
    auto lecture = std::make_shared<TkLectureER>();
    std::shared_ptr<IkJeton> jeton = FJeton;
    // The first function runs off the main thread and writes only to the shared TkLectureER. The
    // second receives the error text, empty on success, and is the one that touches the page.
    LectureHorsDuFil(
        [lecture, reglages, debut] {
            lecture->XmlVentes = LireApercuER(reglages, debut, QStringLiteral("transaction"));
            lecture->XmlPaiements = LireApercuER(reglages, debut, QStringLiteral("payment"));
            // Asked without a date: RemplirPlateforme keeps those that overlap the period.
            lecture->Declarations = ReleverDeclarations(reglages);
        },
        [this, jeton, demande, generation, lecture](const QString& AErreur) {
            // The token is tested first, since reading FDemande already needs a living page.
            if (!jeton->Vivant() || demande != FDemande) return;
            FLectureEnCours = false;
            FLectureErreur = AErreur;
            // What another company's platform holds is not this page's to show.
            if (AErreur.isEmpty() && MemeEntrepriseOuverte(generation)) {
                try {
                    // Both previews are parsed before the declarations are assigned. If either one
                    // throws, the declarations stay as empty as they were made above, and the
                    // lists show the error instead of half an answer.
                    FLignesApercu = LireLignesApercuER(lecture->XmlVentes) + LireLignesApercuER(lecture->XmlPaiements);
                    FDeclarations = lecture->Declarations;
                } catch (const Exception& e) {
                    FLignesApercu.clear();
                    FLectureErreur = e.Message();
                }
            }
            RemplirPlateforme();
            Disposer();
        });
}

// ---------------------------------------------------------------- navigation

void TkPageEReporting::SurPrecedente() {
    // The period is empty until Activer has read a company, and there is then nothing to step back
    // from. No lower bound is set on how far back one may go.
    if (FPeriode.Debut.EstVide()) return;
    FPeriode = PeriodePrecedente(FRegime, FPeriode);
    FMessage.clear();
    FMessageErreur = false;
    Rafraichir();
    LireChezPlateforme();
}

void TkPageEReporting::SurSuivante() {
    // The same limit as in ActiverBoutons, tested again because the button's state dates from the
    // last refresh: a period that ends today has no next one yet.
    if (FPeriode.Fin.EstVide() || Aujourdhui().Jours() <= FPeriode.Fin.Jours()) return;
    FPeriode = PeriodeSuivante(FRegime, FPeriode);
    FMessage.clear();
    FMessageErreur = false;
    Rafraichir();
    LireChezPlateforme();
}

// ---------------------------------------------------------------- declared by hand

void TkPageEReporting::SurDeclarer() {
    AjouterAuFil(QStringLiteral("e-reporting : période notée déclarée"));
    TkBase* base = BaseOuverte();
    if (!base) return;
    // What does not read is named, never noted declared unseen.
    QStringList illisibles;
    // Reads the base again instead of using the lists shown, as the note cannot be undone. The
    // unreadable dates are sought in the whole base, so a single one outside the period is enough
    // to hold the note back.
    try {
        illisibles = DatesIllisiblesER(*base);
        for (const TkVenteER& v : LireVentesER(*base, FPeriode)) {
            if (v.Declaree) continue;
            // A VAT row the sending refuses is named as it names it.
            const QString illisible = v.Illisible.isEmpty() ? TvaIllisibleER(*base, v) : VenteIllisible(v);
            if (!illisible.isEmpty()) illisibles << illisible;
        }
        for (const TkPaiementER& p : LirePaiementsER(*base, FPeriode))
            if (!p.Declare && !p.Illisible.isEmpty()) illisibles << PaiementIllisible(p);
    } catch (const Exception& e) {
        // A failed reading takes the place of the list and so follows the same refusal: nothing is
        // noted when the check could not be completed.
        illisibles = QStringList{e.Message()};
    }
    if (!illisibles.isEmpty()) {
        FMessage = illisibles.join(QLatin1Char(' '));
        FMessageErreur = true;
        update();
        return;
    }
    if (!Confirmer(Traduire(QStringLiteral("Noter la période déclarée")),
                   FormatTraduit(QStringLiteral("Vous avez déclaré la période %s sur le portail de votre plateforme ? Ses ventes "
                                                "et ses encaissements seront notés déclarés à la main, ce qui ne se défait pas."),
                                 {FPeriode.Libelle()}),
                   Traduire(QStringLiteral("Oui, c'est déclaré")), Traduire(QStringLiteral("Annuler")), false))
        return;
    // The answer may have come after the company changed.
    base = BaseOuverte();
    if (!base) return;
    try {
        // The count comes from what was actually noted, not from FAFaire, which dates from the
        // last refresh.
        const int n = DeclarerALaMain(*base, FPeriode);
        FMessage = FormatPluriel(QStringLiteral("%d élément noté déclaré."), QStringLiteral("%d éléments notés déclarés."), n, {n});
        FMessageErreur = false;
        Journaliser(Format(QStringLiteral("E-reporting : période %s notée déclarée à la main (%d)"), {FPeriode.Code(), n}));
    } catch (const Exception& e) {
        FMessage = e.Message();
        FMessageErreur = true;
    }
    // Runs after success and failure alike, and leaves FMessage in place unless it fails itself.
    Rafraichir();
}

// ---------------------------------------------------------------- a payment's day

void TkPageEReporting::SurCorrigerDate() {
    AjouterAuFil(QStringLiteral("e-reporting : date d'un paiement corrigée"));
    TkBase* base = BaseOuverte();
    if (!base || FHorsPeriode.isEmpty() || FEnvoiEnCours) return;
    // A copy, because FHorsPeriode may be refilled while the question is open, and noms and choix
    // both point into this list by position.
    const QList<TkPaiementHorsPeriodeER> paiements = FHorsPeriode;
    const quint64 generation = GenerationEntreprise();
    const QString titre = Traduire(QStringLiteral("Corriger la date du paiement"));
    const QString suite = Traduire(QStringLiteral("Il est noté à cette date et annulé à l'ancienne par un encaissement opposé : rien "
                                                  "n'est effacé, et ce qui reste à encaisser sur la vente ne change pas."));
    const QString libelle = Traduire(QStringLiteral("Date du paiement"));
    // Stays 0 when there is a single payment, so the code after the question finds it in the same
    // way as one picked from several.
    int choix = 0;
    QString texte;
    // Each payment named by its amount and its sale, never by its row.
    QStringList noms;
    try {
        for (const TkPaiementHorsPeriodeER& p : paiements) {
            QString nom = NomPaiementER(*base, p.IdEncaissement);
            // The name opens the sentence of the question and that of the final message, hence the
            // capital. The test protects nom[0], which an empty string does not have.
            if (!nom.isEmpty()) nom[0] = nom[0].toUpper();
            noms << nom;
        }
    } catch (const Exception& e) {
        FMessage = e.Message();
        FMessageErreur = true;
        update();
        return;
    }
    // A single payment needs only its date. With several, the user picks one as well, each shown
    // with the date it carries, since names alone may look the same.
    if (paiements.size() == 1) {
        const TkPaiementHorsPeriodeER& p = paiements.first();
        QStringList valeurs{QString()};
        if (!SaisirTextes(titre,
                          FormatTraduit(QStringLiteral("%s porte une date qu'aucune période ne range (%s). Quel jour a-t-il été "
                                                       "reçu ?"),
                                        {noms.first(), p.Date}) +
                              QLatin1Char(' ') + suite,
                          {libelle}, valeurs, Traduire(QStringLiteral("Corriger")), Traduire(QStringLiteral("Annuler"))))
            return;
        texte = valeurs.value(0);
    } else {
        QStringList options;
        for (qsizetype i = 0; i < paiements.size(); ++i)
            options << Format(QStringLiteral("%s (%s)"), {noms[i], paiements[i].Date});
        if (!ChoisirOptionEtSaisir(titre,
                                   Traduire(QStringLiteral("Ces paiements portent une date qu'aucune période ne range. Lequel "
                                                           "corriger, et quel jour a-t-il été reçu ?")) +
                                       QLatin1Char(' ') + suite,
                                   options, choix, libelle, texte, Traduire(QStringLiteral("Corriger")),
                                   Traduire(QStringLiteral("Annuler")), false))
            return;
    }
    const auto refuser = [this](const QString& AMessage) {
        FMessage = AMessage;
        FMessageErreur = true;
        update();
    };
    // The index is checked before it is used on noms and paiements, as the dialog may come back
    // without a valid choice.
    if (choix < 0 || choix >= paiements.size()) return refuser(Traduire(QStringLiteral("Choisissez le paiement à corriger.")));
    TkDate jour;
    // The date is read before anything touches the base, so a date refused here leaves the payment
    // as it was.
    if (!LireDateSaisie(texte.trimmed(), jour))
        return refuser(Traduire(QStringLiteral("La date du paiement se situe entre 2000 et 2100 : écrivez-la jj/mm/aaaa.")));
    // The payments named are those of the company open when the question
    // was asked.
    if (!MemeEntrepriseOuverte(generation)) return;
    base = BaseOuverte();
    const TkPaiementHorsPeriodeER& p = paiements[choix];
    try {
        // Written as an opposite entry and a new one, not as an overwrite. The refresh at the end
        // reads the base again, so a payment put right leaves the list behind the button.
        CorrigerDateEncaissement(*base, p.IdEncaissement, jour);
        FMessage = FormatTraduit(QStringLiteral("%s est noté le %s ; à son ancienne date, un encaissement opposé l'annule."),
                                 {noms[choix], FormaterDate(jour)});
        FMessageErreur = false;
        Journaliser(Format(QStringLiteral("E-reporting : %s, date corrigée en %s"), {noms[choix], DateEnTexte(jour)}));
    } catch (const Exception& e) {
        FMessage = e.Message();
        FMessageErreur = true;
    }
    Rafraichir();
}

// ---------------------------------------------------------------- sending

void TkPageEReporting::SurEnvoyer() {
    // Sends the period in stages: settle the items whose earlier send had no answer, announce the
    // amounts, then hand the batch over to the background. Until EnvoyerEtNoterER is called
    // nothing leaves, and each question can still stop it.
    AjouterAuFil(QStringLiteral("e-reporting : envoi à la plateforme"));
    TkBase* base = BaseOuverte();
    if (!base || FEnvoiEnCours) return;
    const auto refuser = [this](const QString& AMessage) {
        FMessage = AMessage;
        FMessageErreur = true;
        update();
    };
    // The program closes: nothing more leaves, and the page says so.
    if (FermetureDecidee()) return refuser(ERNonPartiALaFermeture(FPeriode));
    TkReglagesPlateforme reglages;
    QString nom;
    TkEnvoiER envoi;
    try {
        // Read again for this send. The same local copy serves the questions, the note of
        // uncertain items and the send itself, so the platform named is the one used.
        reglages = LireReglagesPlateforme(*base);
        nom = reglages.NomPlateforme();
        envoi = PreparerEnvoiER(*base, FPeriode);
    } catch (const Exception& e) {
        return refuser(e.Message());
    }
    // Items whose earlier send may have arrived: the platform's lists do not
    // name a sale or a payment, so the user, who can see its portal, says
    // whether they are there before anything is declared again.
    if (!envoi.Incertains.isEmpty()) {
        const int n = int(envoi.Incertains.size());
        const TkReponse r = ConfirmerOuRester(
            FormatPluriel(QStringLiteral("Déjà reçu par %s ?"), QStringLiteral("Déjà reçus par %s ?"), n, {nom}),
            FormatPluriel(QStringLiteral("Peut-être déjà reçu par %s (%s) : %s. Regardez sur son portail. « Il y est » le note "
                                         "déclaré ; « Il n'y est pas » l'envoie avec le reste de la période."),
                          QStringLiteral("Peut-être déjà reçus par %s (%s) : %s. Regardez sur son portail. « Ils y sont » les "
                                         "note déclarés ; « Ils n'y sont pas » les envoie avec le reste de la période."),
                          n, {nom, envoi.CauseIncertains, envoi.Incertains.join(QStringLiteral(", "))}),
            TraduirePluriel(QStringLiteral("Il y est"), QStringLiteral("Ils y sont"), n),
            TraduirePluriel(QStringLiteral("Il n'y est pas"), QStringLiteral("Ils n'y sont pas"), n), false);
        // The question was closed without an answer: the items stay uncertain, nothing is sent,
        // and the next attempt asks again.
        if (r == TkReponse::rpAucune) return;
        base = BaseOuverte();
        if (!base || FEnvoiEnCours) return;
        try {
            // On yes, the items are noted first and the batch is prepared again, so they are no
            // longer in it. On no, the extra argument makes the batch take them in with the rest
            // of the period.
            if (r == TkReponse::rpOui) {
                const int n = NoterIncertainsRecusER(*base, reglages, FPeriode);
                Journaliser(Format(QStringLiteral("E-reporting : période %s, %d élément(s) sans réponse notés reçus par %s"),
                                   {FPeriode.Code(), n, nom}));
                envoi = PreparerEnvoiER(*base, FPeriode);
            } else {
                envoi = PreparerEnvoiER(*base, FPeriode, true);
            }
        } catch (const Exception& e) {
            refuser(e.Message());
            // The note may have been written before the failure, so the lists are read again to
            // show what the base now holds.
            Rafraichir();
            return;
        }
        // Happens when the uncertain items were all that waited and have just been noted. The user
        // gets a message, whereas the plain return further down covers a period with nothing to
        // send from the start.
        if (envoi.Nombre() == 0) {
            FMessage = Traduire(QStringLiteral("Ce qui était parti sans réponse est noté déclaré : rien d'autre n'est à envoyer."));
            FMessageErreur = false;
            Rafraichir();
            return;
        }
    }
    if (envoi.Nombre() == 0) return;

    // The amounts announced are those of the lists the user sees.
    TkMontant ventes, paiements;
    try {
        // Finds each sale of the batch among the rows shown, by invoice, and stops at the first
        // match so that it counts once.
        for (const TkVenteAEnvoyer& v : envoi.Ventes)
            for (const TkVenteER& lue : FVentesLues)
                if (!lue.Declaree && lue.IdFacture == v.IdFacture) {
                    ventes += EstAvoir(lue.TypeCode) ? -lue.TotalTtc : lue.TotalTtc;
                    break;
                }
        // The rows are on the outside here because one payment may cover several of them, one per
        // rate. With rows of 60 and 40 belonging to the same payment both are added, for 100, and
        // the break keeps a row from counting twice.
        for (const TkPaiementER& lu : FPaiementsLus) {
            if (lu.Declare) continue;
            for (const TkPaiementAEnvoyer& p : envoi.Paiements)
                if (p.IdsParts.contains(lu.IdEncaissement)) {
                    paiements += lu.Montant;
                    break;
                }
        }
    } catch (const EkMontant& e) {
        FMessage = e.Message();
        FMessageErreur = true;
        update();
        return;
    }
    QString montants;
    if (!envoi.Ventes.isEmpty()) montants = FormatTraduit(QStringLiteral("Les ventes : %s TTC."), {FormaterMontant(ventes)});
    if (!envoi.Paiements.isEmpty())
        montants += QLatin1Char(' ') + FormatTraduit(QStringLiteral("Les encaissements : %s."), {FormaterMontant(paiements)});
    // When only payments leave, the text starts with the space meant to separate it from the
    // sales.
    montants = montants.trimmed();

    QString texte = FormatPluriel(QStringLiteral("%s de la période %s part à %s. Il transmet lui-même à l'administration ce qu'il "
                                                 "reçoit, au rythme de votre régime de TVA."),
                                  QStringLiteral("%s de la période %s partent à %s. Il les regroupe et les transmet lui-même à "
                                                 "l'administration, au rythme de votre régime de TVA."),
                                  envoi.Nombre(),
                                  {TexteNombreEnvois(int(envoi.Ventes.size()), int(envoi.Paiements.size())),
                                   FPeriode.Libelle(), nom}) +
                    QStringLiteral("\n\n") + montants + QStringLiteral("\n\n") +
                    Traduire(QStringLiteral("Un envoi ne se défait pas : une erreur se corrige par un avoir, envoyé à son tour."));
    if (reglages.EstBacASable())
        texte += QStringLiteral("\n\n") + Traduire(QStringLiteral("Bac à sable : rien ne part à l'administration."));
    if (!Confirmer(FormatTraduit(QStringLiteral("Envoyer à %s ?"), {nom}), texte, Traduire(QStringLiteral("Envoyer")),
                   Traduire(QStringLiteral("Annuler")), false))
        return;
    // The company may have changed while the question was open, and the
    // program may be closing.
    base = BaseOuverte();
    if (!base || FEnvoiEnCours) return;
    // Tested a second time because the closing may have been decided while the question was on
    // screen.
    if (FermetureDecidee()) return refuser(ERNonPartiALaFermeture(FPeriode));

    std::shared_ptr<IkJeton> jeton = FJeton;
    // The send counts as running only once it has started: a refusal here
    // (the period already being sent) leaves the page as it was.
    try {
        // The callback captures the base's path as a value and not the base pointer, because
        // another company may be open by the time the send ends.
        EnvoyerEtNoterER(*base, reglages, envoi, [this, jeton, nom, chemin = base->Chemin()](const TkEnvoiER& AEnvoi, int ANotes) {
            const QString err = AEnvoi.Erreur;
            // The result is logged before the token is tested: what was sent must leave a trace
            // even if the page is gone, and this line uses captured values only.
            Journaliser(Format(QStringLiteral("E-reporting : période %s, %d sur %d envoyés à %s%s"),
                               {AEnvoi.Periode.Code(), ANotes, AEnvoi.Nombre(), nom,
                                err.isEmpty() ? QString() : QStringLiteral(" ; arrêt : ") + SurUneLigne(err)}));
            if (!jeton->Vivant()) return;
            // Reset before Rafraichir, which ends by setting the buttons and would otherwise leave
            // them off.
            FEnvoiEnCours = false;
            // Comes before the plain error because it is the case where declaring twice is
            // possible: some items reached the platform without being noted. An error that came
            // with it is added as the reason, unless another company is open.
            if (AEnvoi.Partis() > ANotes) {
                // Each item left with its departure marked in the base of the
                // sending: the next send there asks about those not noted.
                const bool ailleurs = !BaseOuverte() || BaseOuverte()->Chemin() != chemin;
                FMessage = PartisNonNotes(AEnvoi, ANotes, nom, ailleurs ? QString() : SurUneLigne(err));
                FMessageErreur = true;
            } else if (!err.isEmpty()) {
                // With 5 items, 3 of them noted and then an error, the message says 3 out of 5 and
                // gives the cause. With none noted, it says that nothing left.
                FMessage = ANotes < 1 ? FormatTraduit(QStringLiteral("Rien n'est parti à %s : %s"), {nom, SurUneLigne(err)})
                                      : FormatTraduit(QStringLiteral("%d sur %d envoyés à %s ; le reste n'est pas parti : %s"),
                                                      {ANotes, AEnvoi.Nombre(), nom, SurUneLigne(err)});
                FMessageErreur = true;
            } else {
                FMessage = FormatPluriel(QStringLiteral("%d élément envoyé à %s."), QStringLiteral("%d éléments envoyés à %s."), ANotes,
                                         {ANotes, nom});
                FMessageErreur = false;
            }
            Rafraichir();
            LireChezPlateforme();
        });
    } catch (const Exception& e) {
        FMessage = e.Message();
        FMessageErreur = true;
        update();
        return;
    }
    // Set after the call, so the end callback, which resets it, must not run inside
    // EnvoyerEtNoterER. If it did, this line would leave the page in the sending state for good.
    FEnvoiEnCours = true;
    FMessage = FormatTraduit(QStringLiteral("Envoi à %s…"), {nom});
    FMessageErreur = false;
    // Turns off the send, the note by hand, the date correction and « Période précédente » until
    // the callback refreshes the page.
    ActiverBoutons();
    update();
}
