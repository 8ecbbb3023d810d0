/*
 * Lets the user browse, edit, save and delete the clients of the open company, with the electronic
 * invoicing addresses attached to them. A picked row is read from the base into FClient, copied to
 * the fields by Montrer, and read back by LireFormulaire when Enregistrer runs. FModifie marks
 * unsaved typing; FRemplissage marks filling done by the page, which the change handler ignores.
 * What is visible is settled before Disposer, because the layout depends on it. The national
 * directory is read off the main thread, guarded by FJeton and the generation of the base.
 */
#include "Kelto.Page.Clients.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "Kelto.Dialogue.h"
#include "Kelto.Entreprise.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Import.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.FE.Modele.h"
#include "Orv.Langue.h"

namespace {
const QColor Orange(0xF9, 0x73, 0x16);

// These codes are what TkClient::Genre holds and also the codes of the FGenre selector, so they
// stay untranslated; the words the user sees are added beside them in DefinirColonnes.
const QString Entreprise = QStringLiteral("ENTREPRISE");
const QString Particulier = QStringLiteral("PARTICULIER");
const QString Etranger = QStringLiteral("ETRANGER");
const QString Public = QStringLiteral("PUBLIC");

// The starting point of a new client: a French company until the user says otherwise. Id is not
// set here; across the page an Id of 0 means a client not yet stored, which is what closes the
// address card and the delete button.
TkClient ClientVide() {
    TkClient c;
    c.Genre = Entreprise;
    c.Pays = QStringLiteral("FR");
    return c;
}

// The open company known by its generation: a freed base and the next one
// may share an address, and the same file opened again is another base.
quint64 BaseVue() { return GenerationEntreprise(); }

// Turns the stored address type into the word of the list's type column. A type outside the three
// known ones is shown as "Autre" rather than left blank.
QString NomDuType(const QString& AType) {
    if (AType == QLatin1String("SIREN")) return Traduire(QStringLiteral("SIREN"));
    if (AType == QLatin1String("SIRET")) return Traduire(QStringLiteral("Établissement"));
    if (AType == QLatin1String("SUFFIXE")) return Traduire(QStringLiteral("Service"));
    return Traduire(QStringLiteral("Autre"));
}

}  // namespace

// The short form of the route, for the list's third column. A code it does not know gives a dash,
// so the cell is never empty; ExplicationCircuit below returns an empty text in the same case.
QString LibelleCircuit(const QString& ACircuit) {
    if (ACircuit == QLatin1String("FACTURE_ELECTRONIQUE")) return Traduire(QStringLiteral("Facture électronique"));
    if (ACircuit == QLatin1String("EREPORTING_PARTICULIER")) return Traduire(QStringLiteral("E-reporting, particulier"));
    if (ACircuit == QLatin1String("EREPORTING_INTERNATIONAL")) return Traduire(QStringLiteral("E-reporting, international"));
    if (ACircuit == QLatin1String("CHORUS")) return Traduire(QStringLiteral("Chorus Pro, pas encore"));
    return QStringLiteral("—");
}

// The long form of the route, shown in FVoie under the form. A new route code needs a branch both
// here and in LibelleCircuit, or the client shows a dash in the list and no explanation.
QString ExplicationCircuit(const QString& ACircuit) {
    if (ACircuit == QLatin1String("FACTURE_ELECTRONIQUE"))
        return Traduire(QStringLiteral("Facture électronique : Orv Ledra écrit le fichier de la facture, qui passe par votre "
                                       "plateforme agréée jusqu'à celle de votre client. Ce fichier est la facture : rien "
                                       "d'autre ne lui est envoyé."));
    if (ACircuit == QLatin1String("EREPORTING_PARTICULIER"))
        return Traduire(QStringLiteral("E-reporting des ventes aux particuliers : pas de fichier ; la vente entre au registre, "
                                       "et ses montants se déclarent par l'e-reporting (page E-reporting)."));
    if (ACircuit == QLatin1String("EREPORTING_INTERNATIONAL"))
        return Traduire(QStringLiteral("E-reporting international : un client établi hors de France ne reçoit pas de facture "
                                       "électronique ; la vente entre au registre et se déclare par l'e-reporting (page "
                                       "E-reporting)."));
    if (ACircuit == QLatin1String("CHORUS"))
        return Traduire(QStringLiteral("Chorus Pro : une administration se facture par Chorus Pro, que Orv Ledra ne sait pas "
                                       "encore joindre."));
    return QString();
}

// ---------------------------------------------------------------- construction

TkPageClients::TkPageClients(QWidget* AOwner) : TkPage(AOwner) {
    setObjectName(QStringLiteral("TkPageClients"));
    // Shared with the directory read started in SurAnnuaireFe: its completion holds its own copy
    // of the pointer, so it can still ask whether the page lives after the page has been
    // destroyed.
    FJeton = NouveauJeton();

    FRecherche = new TkChamp(this);
    FRecherche->setObjectName(QStringLiteral("FRecherche"));
    FRecherche->OnChange = [this](QWidget*) { SurRecherche(); };
    FNouveau = AjouterBouton(this, "FNouveau", 0xE710, false, [this] { Nouveau(); });
    FListe = new TkListe(this);
    FListe->setObjectName(QStringLiteral("FListe"));
    FListe->OnChoix = [this](QWidget*) { SurChoixListe(); };
    FEnregistrer = AjouterBouton(this, "FEnregistrer", 0xE74E, true, [this] { Enregistrer(); });
    FSupprimer = AjouterBouton(this, "FSupprimer", 0xE74D, false, [this] { Supprimer(); });
    FSansBase = new TkAvis(this);
    FSansBase->setObjectName(QStringLiteral("FSansBase"));
    FDecrire = AjouterBouton(this, "FDecrire", 0xE825, true, [this] { DecrireEntreprise(); });
    FDefil = new TkDefilement(this);
    FDefil->setObjectName(QStringLiteral("FDefil"));

    // What follows is a child of the scrolled surface and moves with the form; the list, the
    // search field and the save and delete buttons were given the page itself as parent and stay
    // in place.
    QWidget* surface = FDefil->Surface();
    FAvis = new TkAvis(surface);
    FAvis->setObjectName(QStringLiteral("FAvis"));
    FAvis->hide();
    FGenre = AjouterChoix(surface, "FGenre", [this](QWidget*) { SurGenre(); });
    FNom = AjouterChamp("FNom", 120);
    FSiren = AjouterChamp("FSiren", 20);
    FAnnuaire = AjouterBouton(surface, "FAnnuaire", 0xE721, false, [this] { RemplirParAnnuaire(); });
    FSiret = AjouterChamp("FSiret", 20);
    FTva = AjouterChamp("FTva", 20);
    FAutreId = AjouterChamp("FAutreId", 40);
    FCourriel = AjouterChamp("FCourriel", 120);
    FAdresse1 = AjouterChamp("FAdresse1", 120);
    FAdresse2 = AjouterChamp("FAdresse2", 120);
    FCp = AjouterChamp("FCp", 10);
    FVille = AjouterChamp("FVille", 80);
    FPays = AjouterChamp("FPays", 2);
    FVoie = new TkValeur(surface);
    FVoie->setObjectName(QStringLiteral("FVoie"));
    FVoie->SetRetour(true);
    FVoie->SetTaille(12.5f);
    FAdresses = new TkListe(surface);
    FAdresses->setObjectName(QStringLiteral("FAdresses"));
    FAdresses->SetEncadree(false);
    FTypeAdresse = AjouterChoix(surface, "FTypeAdresse", [this](QWidget*) { SurTypeAdresse(); });
    // The address being added is no change of the client.
    FValeurAdresse = AjouterChamp(surface, "FValeurAdresse", 60, nullptr);
    FLibelleAdresse = AjouterChamp(surface, "FLibelleAdresse", 60, nullptr);
    FAjouterAdresse = AjouterBouton(surface, "FAjouterAdresse", 0xE710, false, [this] { AjouterAdresse(); });
    FParDefaut = AjouterBouton(surface, "FParDefaut", 0xE735, false, [this] { DefinirParDefaut(); });
    FSupprimerAdresse = AjouterBouton(surface, "FSupprimerAdresse", 0xE74D, false, [this] { SupprimerAdresse(); });
    FRecuperer = AjouterBouton(surface, "FRecuperer", 0xE896, false, [this] { SurAnnuaireFe(false); });
    FVerifier = AjouterBouton(surface, "FVerifier", 0xE73E, false, [this] { SurAnnuaireFe(true); });
    FInfoAdresses = new TkValeur(surface);
    FInfoAdresses->setObjectName(QStringLiteral("FInfoAdresses"));
    FInfoAdresses->SetRetour(true);
    FInfoAdresses->SetTaille(12);

    // FClient is set before the texts and columns. DefinirColonnes then finds both selectors
    // without a code and gives them their defaults, ENTREPRISE and SIREN, so the form matches this
    // empty client.
    FClient = ClientVide();
    PoserTextes();
    DefinirColonnes();
}

TkPageClients::~TkPageClients() {
    // A national-directory read still running finds the page gone.
    FJeton->Eteindre();
}

QWidget* TkPageClients::SurfaceFormulaire() { return FDefil->Surface(); }
// Changes of the form's fields end in SurChangement, the one place that raises FModifie on typing.
// The two address entry fields are created with a null handler and so do not pass here.
void TkPageClients::SurChangementFormulaire(QWidget* AControle) { SurChangement(AControle); }

QString TkPageClients::Titre() { return Traduire(QStringLiteral("Clients")); }
QString TkPageClients::Explication() { return Traduire(QStringLiteral("Vos clients, et la voie que prennent leurs factures.")); }
QChar TkPageClients::Glyphe() { return QChar(0xE716); }

// Kept apart from the constructor so that AppliquerLangue can run it again. The texts of
// FEnregistrer and FSupprimer are provisional: with a company open, Disposer sets them again, or
// blanks them when the status line needs the room.
void TkPageClients::PoserTextes() {
    FRecherche->SetIndice(Traduire(QStringLiteral("Nom, SIREN ou ville…")));
    FNouveau->SetTexte(Traduire(QStringLiteral("Nouveau client")));
    FEnregistrer->SetTexte(Traduire(QStringLiteral("Enregistrer")));
    FSupprimer->SetTexte(Traduire(QStringLiteral("Supprimer")));
    FDecrire->SetTexte(Traduire(QStringLiteral("Décrire l'entreprise")));
    FAnnuaire->SetTexte(Traduire(QStringLiteral("Remplir par l'annuaire")));
    FAnnuaire->setToolTip(Traduire(QStringLiteral(
        "Par le SIREN, le SIRET ou le nom (et le code postal), dans l'annuaire des entreprises de l'État")));
    FAjouterAdresse->SetTexte(Traduire(QStringLiteral("Ajouter")));
    FParDefaut->SetTexte(Traduire(QStringLiteral("Par défaut")));
    FRecuperer->SetTexte(Traduire(QStringLiteral("Récupérer dans l'annuaire")));
    FRecuperer->setToolTip(Traduire(QStringLiteral(
        "Les adresses du client dans l'annuaire national de la facturation électronique, par votre plateforme")));
    FVerifier->SetTexte(Traduire(QStringLiteral("Vérifier")));
    FVerifier->setToolTip(Traduire(QStringLiteral("L'état de ses adresses dans l'annuaire : active, ou plus active")));
    FSupprimerAdresse->SetTexte(Traduire(QStringLiteral("Supprimer l'adresse")));
    FSiren->SetIndice(Traduire(QStringLiteral("9 chiffres")));
    FSiret->SetIndice(Traduire(QStringLiteral("14 chiffres")));
    FAutreId->SetIndice(Traduire(QStringLiteral("Numéro d'entreprise de son pays")));
    FLibelleAdresse->SetIndice(Traduire(QStringLiteral("Siège, comptabilité…")));
    FPays->SetIndice(QStringLiteral("FR"));
}

// Rebuilds both selectors and the columns of both lists in the current language. It runs at
// construction and at each change of language, so it must leave the user's choices as they were.
void TkPageClients::DefinirColonnes() {
    // Read before Vider, which drops the entries, and put back after they are added again. An
    // empty code means the first call, when the default is taken instead. FTypeAdresse below
    // follows the same order.
    const QString genre = FGenre->Code();
    FGenre->Vider();
    FGenre->Ajouter(Entreprise, Traduire(QStringLiteral("Entreprise française")));
    FGenre->Ajouter(Particulier, Traduire(QStringLiteral("Particulier")));
    FGenre->Ajouter(Etranger, Traduire(QStringLiteral("Entreprise étrangère")));
    FGenre->Ajouter(Public, Traduire(QStringLiteral("Administration")));
    FGenre->SetCode(genre.isEmpty() ? Entreprise : genre);

    const QString type = FTypeAdresse->Code();
    FTypeAdresse->Vider();
    FTypeAdresse->Ajouter(QStringLiteral("SIREN"), Traduire(QStringLiteral("Son SIREN")));
    FTypeAdresse->Ajouter(QStringLiteral("SIRET"), Traduire(QStringLiteral("Un établissement (SIRET)")));
    FTypeAdresse->Ajouter(QStringLiteral("SUFFIXE"), Traduire(QStringLiteral("Un service (suffixe)")));
    FTypeAdresse->SetCode(type.isEmpty() ? QStringLiteral("SIREN") : type);

    FListe->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Nom")), 0, 0, 0),
                             NouvelleColonne(Traduire(QStringLiteral("Ville")), 120, 0, 2),
                             NouvelleColonne(Traduire(QStringLiteral("Voie")), 160, 0, 1)});
    FListe->SetTexteVide(Traduire(QStringLiteral("Aucun client pour l'instant : « Nouveau client » pour commencer.")));
    FAdresses->DefinirColonnes({NouvelleColonne(Traduire(QStringLiteral("Adresse")), 0, 0, 0),
                                NouvelleColonne(Traduire(QStringLiteral("Type")), 100, 0, 3),
                                NouvelleColonne(Traduire(QStringLiteral("Libellé")), 130, 0, 2),
                                NouvelleColonne(Traduire(QStringLiteral("État")), 130, 0, 1),
                                NouvelleColonne(Traduire(QStringLiteral("Par défaut")), 86, 1, 0)});
    FAdresses->SetTexteVide(Traduire(QStringLiteral("Aucune adresse : ajoutez-en une ci-dessous.")));
}

// The rows hold translated words (route, address type, state), so changing the columns is not
// enough: both lists are filled again, after the texts and columns are in place. Refilling
// replaces the rows, hence the ChoisirId that follows.
void TkPageClients::AppliquerLangue() {
    PoserTextes();
    DefinirColonnes();
    RemplirListe();
    FListe->ChoisirId(FClient.Id);
    AfficherCircuit();
    AfficherAdresses();
    MettreAJourAvis();
    TkPage::AppliquerLangue();
}

void TkPageClients::AppliquerTheme() {
    // The colours of some cells are the theme's.
    RemplirListe();
    FListe->ChoisirId(FClient.Id);
    AfficherCircuit();
    AfficherAdresses();
    AppliquerThemeArbre(this);
}

// ---------------------------------------------------------------- showing

void TkPageClients::Activer() {
    TkPage::Activer();
    // Another company is open since the last visit. FClient.Id belongs to the former base and
    // could name a different client in this one, so the client, its unsaved changes and its
    // problems are all dropped. With Id 0 and FModifie false, Charger then opens the first client
    // of the new list.
    if (BaseVue() != FBaseVue) {
        FBaseVue = BaseVue();
        FClient = ClientVide();
        FModifie = false;
        FProblemes.clear();
    }
    Charger();
    // The keyboard goes to the list only when it can be used: MettreAJourAvis hides it while no
    // company is open.
    if (!FListe->isHidden() && FListe->isEnabled() && isVisible()) FListe->setFocus();
}

// Decides what the form shows when the page comes up. Nothing open and nothing typed: the first
// client of the list. A stored client without unsaved changes: read again, as it may have changed
// elsewhere. Otherwise (unsaved typing, no company, or an empty list) the current FClient stays
// and only the display around it is refreshed.
void TkPageClients::Charger() {
    TkBase* base = BaseOuverte();
    RemplirListe();
    if (base && FClient.Id == 0 && !FModifie && !FClients.isEmpty()) {
        Montrer(FClients.first());
    } else if (base && FClient.Id != 0 && !FModifie) {
        TkClient c;
        try {
            c = LireClient(*base, FClient.Id);
        } catch (const Exception&) {
            // Deleted elsewhere: an empty client instead, silently.
            c = TkClient();
            c.Genre = Entreprise;
        }
        Montrer(c);
    } else {
        // Unsaved typing stays in the fields: copying the stored client back
        // would drop it without a word.
        if (!FModifie) {
            FRemplissage = true;
            RemplirFormulaire();
            FRemplissage = false;
        }
        AfficherCircuit();
        AfficherAdresses();
        MettreAJourAvis();
        Disposer();
    }
    FListe->ChoisirId(FClient.Id);
    update();
}

// Reads the clients that match the search text into FClients and shows them, each row carrying its
// client's id. Without a company, or when the read fails, the list ends up empty. FClients is
// therefore the filtered list, and its first element, which Charger and Supprimer open, is the
// first match. The callers select the open client again afterwards.
void TkPageClients::RemplirListe() {
    FClients.clear();
    if (TkBase* base = BaseOuverte()) {
        try {
            FClients = ListerClients(*base, FRecherche->Texte());
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    QList<TkRangee> rangees;
    for (const TkClient& c : FClients) {
        const QString circuit = CircuitDuClient(c);
        TkRangee r = NouvelleRangee(c.Id, {c.Nom, c.Ville, LibelleCircuit(circuit)});
        // Couleurs runs parallel to the cells, name, town and route: only the route gets a colour
        // of its own. A column added to the list must be added here too.
        if (circuit == QLatin1String("CHORUS")) r.Couleurs = {QColor(), QColor(), CouleurTexte3};
        rangees << r;
    }
    FListe->Remplir(rangees);
}

// Makes AClient the open client and resets everything tied to the previous one: problems, unsaved
// mark, message and scroll position. Since the message is emptied here, a caller with something to
// say must call Signaler after Montrer, as Nouveau, Enregistrer and Supprimer do. The message is
// cleared before AfficherAdresses because that call may report a read error of its own.
void TkPageClients::Montrer(const TkClient& AClient) {
    FClient = AClient;
    FProblemes.clear();
    // Filled by the page: the fields' change handlers stay quiet.
    FRemplissage = true;
    RemplirFormulaire();
    FRemplissage = false;
    FModifie = false;
    Signaler(QString(), false);
    AfficherCircuit();
    AfficherAdresses();
    MettreAJourAvis();
    FListe->ChoisirId(FClient.Id);
    Disposer();
    FDefil->SetPosition(0);
    update();
}

// Copies FClient to the fields and nothing else. Callers hold FRemplissage up around it; otherwise
// SurChangement would take the filling for typing and mark the client as modified.
void TkPageClients::RemplirFormulaire() {
    FGenre->SetCode(FClient.Genre);
    // A genre the selector does not offer leaves it on another code, so the form falls back to
    // ENTREPRISE. FClient.Genre keeps the stored value until LireFormulaire copies the selector
    // back.
    if (FGenre->Code() != FClient.Genre) FGenre->SetCode(Entreprise);
    FNom->SetTexte(FClient.Nom);
    FSiren->SetTexte(FClient.Siren);
    FSiret->SetTexte(FClient.Siret);
    FTva->SetTexte(FClient.TvaIntra);
    FAutreId->SetTexte(FClient.AutreId);
    FCourriel->SetTexte(FClient.Courriel);
    FAdresse1->SetTexte(FClient.Adresse1);
    FAdresse2->SetTexte(FClient.Adresse2);
    FCp->SetTexte(FClient.CodePostal);
    FVille->SetTexte(FClient.Ville);
    FPays->SetTexte(FClient.Pays);
}

// Copies the fields back into FClient, leaving Id alone so that a save still aims at the same
// client. Fields that do not apply to the chosen genre are emptied, since they are hidden and the
// user could not see what was being kept. A client moved from ENTREPRISE to PARTICULIER thus loses
// its SIREN, SIRET and VAT number; moved to PUBLIC, it loses only the VAT number.
void TkPageClients::LireFormulaire() {
    const QString genre = FGenre->Code();
    const bool identifie = genre == Entreprise || genre == Public;
    FClient.Genre = genre;
    FClient.Nom = FNom->Texte().trimmed();
    FClient.Siren = identifie ? ChiffresDe(FSiren->Texte()) : QString();
    FClient.Siret = identifie ? ChiffresDe(FSiret->Texte()) : QString();
    FClient.TvaIntra = genre == Entreprise || genre == Etranger ? EpurerCode(FTva->Texte()) : QString();
    FClient.AutreId = genre == Etranger ? FAutreId->Texte().trimmed() : QString();
    FClient.Courriel = FCourriel->Texte().trimmed();
    FClient.Adresse1 = FAdresse1->Texte().trimmed();
    FClient.Adresse2 = FAdresse2->Texte().trimmed();
    FClient.CodePostal = FCp->Texte().trimmed();
    FClient.Ville = FVille->Texte().trimmed();
    FClient.Pays = FPays->Texte().trimmed().toUpper();
}

// Judged on the selector, not on FClient.Genre, so that the address card appears or goes as soon
// as the genre is changed, before any save.
bool TkPageClients::Identifiable() const {
    const QString genre = FGenre->Code();
    return genre == Entreprise || genre == Public;
}

// Addresses are stored under the client's id, so a client not yet saved cannot have any, whatever
// its genre. AfficherAdresses uses this to lock the controls and Identifiable to hide them.
bool TkPageClients::AdressesPossibles() const { return Identifiable() && BaseOuverte() && FClient.Id != 0; }

// Shows the identifiers that suit the genre on screen, then the route of the invoices. It changes
// which fields are visible but does not place them: SurGenre and Montrer call Disposer afterwards.
void TkPageClients::AfficherCircuit() {
    const QString genre = FGenre->Code();
    const bool identifie = genre == Entreprise || genre == Public;
    FSiren->setVisible(identifie);
    FSiret->setVisible(identifie);
    FAnnuaire->setVisible(identifie);
    FTva->setVisible(genre == Entreprise || genre == Etranger);
    FAutreId->setVisible(genre == Etranger);
    // The route is worked out on a copy that takes the genre and country from the screen, so the
    // explanation follows the user's choices while FClient keeps its values until the save. A
    // country typed as " be " counts as "BE".
    TkClient c = FClient;
    c.Genre = genre;
    c.Pays = FPays->Texte().trimmed().toUpper();
    const QString circuit = CircuitDuClient(c);
    FVoie->SetTexte(ExplicationCircuit(circuit));
    FVoie->SetCouleur(circuit == QLatin1String("CHORUS") ? Orange : QColor());
}

// Reads the open client's addresses again and sets the whole address card from them: rows,
// visibility, locks and advice. Anything that adds, removes or updates an address calls it rather
// than touching the list. It does not lay out, although the number of rows decides the list's
// height, so callers go on to Disposer or Signaler.
void TkPageClients::AfficherAdresses() {
    const bool identifie = Identifiable();
    const bool possibles = AdressesPossibles();
    QList<TkRangee> rangees;
    if (possibles) {
        try {
            for (const TkAdresseFe& a : LireAdressesFe(*BaseOuverte(), FClient.Id)) {
                QString etat = Traduire(QStringLiteral("jamais vérifiée"));
                QColor couleur = CouleurTexte3;
                // Active has three states: no value means the address was never checked against
                // the directory, which must not be shown as inactive.
                if (a.Active.has_value()) {
                    etat = *a.Active ? Traduire(QStringLiteral("active")) : Traduire(QStringLiteral("inactive"));
                    couleur = *a.Active ? CouleurSucces : CouleurErreur;
                }
                TkRangee r = NouvelleRangee(
                    a.Id, {a.Adresse, NomDuType(a.TypeAdresse), a.Libelle, etat, a.ParDefaut ? QStringLiteral("✓") : QString()});
                r.Couleurs = {QColor(), QColor(), QColor(), couleur, QColor()};
                rangees << r;
            }
        } catch (const Exception& e) {
            // The rows read before the failure are dropped too, so that part of a list is not
            // taken for the whole.
            rangees.clear();
            Signaler(e.Message(), true);
        }
    }
    FAdresses->Remplir(rangees);
    const int n = FAdresses->Nombre();

    for (QWidget* w : std::initializer_list<QWidget*>{FAdresses, FTypeAdresse, FLibelleAdresse, FAjouterAdresse, FParDefaut,
                                                      FSupprimerAdresse, FRecuperer, FVerifier, FInfoAdresses})
        w->setVisible(identifie);
    // An address of type SIREN is the client's own number and asks for no value, so its field is
    // hidden. This must come after the visibility loop, which leaves FValeurAdresse out for that
    // reason.
    FValeurAdresse->setVisible(identifie && FTypeAdresse->Code() != QLatin1String("SIREN"));
    FTypeAdresse->SetLectureSeule(!possibles);
    FValeurAdresse->SetLectureSeule(!possibles);
    FLibelleAdresse->SetLectureSeule(!possibles);
    FAjouterAdresse->setEnabled(possibles);
    // With a single address there is nothing to choose between, so changing the default needs at
    // least two; deleting needs one.
    FParDefaut->setEnabled(possibles && n > 1);
    FSupprimerAdresse->setEnabled(possibles && n > 0);
    // Both directory buttons stay off while a read is running. SurAnnuaireFe raises the flag
    // before calling this method, and its completion lowers it before calling it again.
    FRecuperer->setEnabled(possibles && !FAnnuaireFeEnCours);
    FVerifier->setEnabled(possibles && n > 0 && !FAnnuaireFeEnCours);
    if (possibles && n > 0)
        FInfoAdresses->SetTexte(Traduire(QStringLiteral("L'adresse où la plateforme de votre client reçoit ses factures ; "
                                                        "celle par défaut part sur chaque facture. Une adresse inventée fait "
                                                        "refuser la facture.")));
    else if (possibles)
        FInfoAdresses->SetTexte(Traduire(QStringLiteral("Sans adresse, une facture ne part pas. La plus courante est son "
                                                        "SIREN : « Ajouter » la pose. Une adresse inventée fait refuser la "
                                                        "facture.")));
    else
        FInfoAdresses->SetTexte(Traduire(QStringLiteral("Enregistrez d'abord le client : ses adresses s'ajoutent ensuite.")));
    FValeurAdresse->SetIndice(FTypeAdresse->Code() == QLatin1String("SIRET") ? Traduire(QStringLiteral("14 chiffres"))
                                                                           : Traduire(QStringLiteral("COMPTA, ACHATS…")));
}

// Chooses between the form and the notice that stands in for it without a company, and shows the
// problems that stopped a save. It must run before Disposer, which measures FAvis and skips it
// when hidden.
void TkPageClients::MettreAJourAvis() {
    const bool base = BaseOuverte() != nullptr;
    const QString refus = RefusBase();
    FSansBase->setVisible(!base);
    if (!refus.isEmpty())
        FSansBase->Definir(TkGenreAvis::avErreur, Traduire(QStringLiteral("La base de l'entreprise ne s'ouvre pas")), {refus});
    else
        FSansBase->Definir(TkGenreAvis::avInfo, Traduire(QStringLiteral("Décrivez d'abord votre entreprise")),
                           {Traduire(QStringLiteral("Les clients se rangent dans la base de l'entreprise : elle se crée en "
                                                    "décrivant l'entreprise."))});
    // Offered only when no company has been described. When the base exists but refuses to open,
    // the reason is shown alone, since describing the company would not answer it.
    FDecrire->setVisible(!base && refus.isEmpty());
    FAvis->setVisible(!FProblemes.isEmpty());
    if (!FProblemes.isEmpty())
        FAvis->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("Ce qui empêche d'enregistrer ce client")), FProblemes);
    for (QWidget* w : std::initializer_list<QWidget*>{FRecherche, FNouveau, FListe, FEnregistrer, FSupprimer, FDefil})
        w->setVisible(base);
    FSupprimer->setEnabled(FClient.Id != 0);
}

// Replaces the status line; an empty text clears it. Because it lays the page out again, controls
// whose visibility has just changed are placed by it too.
void TkPageClients::Signaler(const QString& AMessage, bool AErreur) {
    FMessage = AMessage;
    FMessageErreur = AErreur;
    // The buttons beside it make room for it, or take it back.
    Disposer();
    update();
}

// ---------------------------------------------------------------- layout and painting

void TkPageClients::Disposer() {
    // FInfoAdresses is the last control the constructor creates, so while it is null others may be
    // missing and there is nothing to lay out yet. A control added after it and used below would
    // have to be the one tested here.
    if (!FInfoAdresses) return;
    const int m = Px(24), top = HautContenu(), h = Px(34);
    const int W = width(), H = height();
    if (BaseOuverte()) {
        // The list takes 34 % of the width between the margins, but at least 260. At scale 1 a
        // page 1200 wide gives 0.34 × 1152, about 392, and the form starts at 24 + 392 + 16 = 432;
        // a page 700 wide would give about 222, so the list keeps 260.
        const int wl = std::max(Px(260), ArrondiPres(0.34 * (W - 2 * m)));
        const int x2 = m + wl + Px(16);
        const int wn = FNouveau->LargeurIdeale();
        FRecherche->setGeometry(m, top, std::max(Px(80), wl - wn - Px(10)), h);
        FNouveau->setGeometry(m + wl - wn, top, wn, h);
        FListe->setGeometry(m, top + h + Px(12), wl, std::max(Px(80), H - top - h - Px(12) - m));
        // The status line beside the form's buttons: when it would not stand
        // there on two lines, the buttons keep only their icon.
        const auto poser = [](TkBouton* B, bool ACompact, const QString& ATexte) {
            B->SetTexte(ACompact ? QString() : ATexte);
            B->setToolTip(ACompact ? ATexte : QString());
        };
        // Tries the buttons with their text first, then as icons. The first pass is kept when
        // there is no message, or when the message fits beside them within a height of 36; if even
        // the icons leave too little room, the loop ends on them. The room computed here must
        // match the zone DessinerContenu paints in: 14 after the delete button, 24 before the
        // page's edge.
        for (bool compact : {false, true}) {
            poser(FEnregistrer, compact, Traduire(QStringLiteral("Enregistrer")));
            poser(FSupprimer, compact, Traduire(QStringLiteral("Supprimer")));
            if (FMessage.isEmpty() || FSupprimer->isHidden()) break;
            const int place = W - m - (x2 + FEnregistrer->LargeurIdeale() + Px(10) + FSupprimer->LargeurIdeale() + Px(14));
            if (HauteurTexte(FMessage, 12 * Echelle(), 1, static_cast<float>(place)) <= Px(36)) break;
        }
        FEnregistrer->setGeometry(x2, top, FEnregistrer->LargeurIdeale(), h);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: a button at 432
        // that is 130 wide has right() = 561, and its neighbour starts at 562 + 10 = 572.
        FSupprimer->setGeometry(FEnregistrer->geometry().right() + 1 + Px(10), top, FSupprimer->LargeurIdeale(), h);
        FDefil->setGeometry(x2, top + h + Px(12), std::max(W - x2 - Px(4), Px(200)),
                            std::max(Px(80), H - top - h - Px(12)));

        TkMiseEnPage mp;
        mp.Commencer(FDefil->Surface(), 0, FDefil->LargeurUtile(), 0, Echelle());
        // isHidden() tells whether the control itself was hidden. isVisible() would also be false
        // while the page is not on screen, and a layout done at that moment would leave the notice
        // out.
        if (!FAvis->isHidden()) mp.Bloc(FAvis, FAvis->HauteurPour(mp.Interieur()));
        mp.Carte(Traduire(QStringLiteral("Le client")));
        mp.RangeeVisible({FGenre, FNom}, {Traduire(QStringLiteral("Genre")), Traduire(QStringLiteral("Nom ou raison sociale"))}, {2, 3});
        // A negative part is a fixed width in pixels, a positive one a share of the row: the
        // directory button keeps its ideal width and the two number fields share the rest equally.
        mp.RangeeVisible({FSiren, FAnnuaire, FSiret},
                         {Traduire(QStringLiteral("SIREN")), QString(), Traduire(QStringLiteral("SIRET (facultatif)"))},
                         {2, -FAnnuaire->LargeurIdeale(), 2});
        // These two share a row because a foreign company has both; a French company has only the
        // VAT number, and the other two genres have neither.
        mp.RangeeVisible({FTva, FAutreId},
                         {Traduire(QStringLiteral("Numéro de TVA intracommunautaire")), Traduire(QStringLiteral("Identifiant"))}, {1, 1});
        mp.RangeeVisible({FCourriel}, {Traduire(QStringLiteral("Courriel (facultatif)"))}, {1});
        mp.FinCarte();
        mp.Carte(Traduire(QStringLiteral("Adresse")));
        mp.RangeeVisible({FAdresse1}, {Traduire(QStringLiteral("Adresse"))}, {1});
        mp.RangeeVisible({FAdresse2}, {Traduire(QStringLiteral("Complément d'adresse"))}, {1});
        mp.RangeeVisible({FCp, FVille, FPays},
                         {Traduire(QStringLiteral("Code postal")), Traduire(QStringLiteral("Ville")), Traduire(QStringLiteral("Pays"))},
                         {1, 2, 1});
        mp.FinCarte();
        mp.Carte(Traduire(QStringLiteral("La voie de ses factures")));
        mp.Bloc(FVoie, FVoie->HauteurPour(mp.Interieur()));
        mp.FinCarte();
        if (!FAdresses->isHidden()) {
            mp.Carte(Traduire(QStringLiteral("Adresses de facturation électronique")));
            // The list is given the height of 2 to 4 rows: no address still takes 2, three take 3,
            // nine take 4, so a long list does not push the entry fields far down.
            mp.Bloc(FAdresses, FAdresses->HauteurPour(std::clamp(FAdresses->Nombre(), 2, 4)));
            mp.RangeeVisible({FTypeAdresse, FValeurAdresse, FLibelleAdresse, FAjouterAdresse},
                             {Traduire(QStringLiteral("Type")), Traduire(QStringLiteral("Établissement ou service")),
                              Traduire(QStringLiteral("Libellé (facultatif)")), QString()},
                             {2, 2, 2, -FAjouterAdresse->LargeurIdeale()});
            // The address buttons at their own widths, on as many rows as the card needs.
            QList<QWidget*> rang;
            QList<int> parts;
            int largeur = 0;
            for (TkBouton* b : {FRecuperer, FVerifier, FParDefaut, FSupprimerAdresse}) {
                if (b->isHidden()) continue;
                const int l = b->LargeurIdeale();
                // Closes the row when the next button would pass the card's width. With 600
                // available and buttons of 220, 110, 130 and 180, the first three take 220 + 12 +
                // 110 + 12 + 130 = 484; the fourth would reach 676 and starts a new row. A button
                // wider than the card still gets a row, as an empty row is not closed.
                if (!rang.isEmpty() && largeur + Px(12) + l > mp.Interieur()) {
                    mp.RangeeVisible(rang, {}, parts);
                    rang.clear();
                    parts.clear();
                    largeur = 0;
                }
                largeur += (rang.isEmpty() ? 0 : Px(12)) + l;
                rang << b;
                parts << -l;
            }
            // The loop places a row only when the next button overflows it, so the last row is
            // still waiting here.
            if (!rang.isEmpty()) mp.RangeeVisible(rang, {}, parts);
            mp.Bloc(FInfoAdresses, FInfoAdresses->HauteurPour(mp.Interieur()));
            mp.FinCarte();
        }
        // The height of the content is known only once the last card is closed, so the scroll area
        // is told last.
        FDefil->Regler(mp.Y + Px(8));
        FDefil->Surface()->update();
    } else {
        const int w = std::min(W - 2 * m, Px(760));
        FSansBase->setGeometry(m, top, w, FSansBase->HauteurPour(w));
        FDecrire->setGeometry(m, FSansBase->geometry().bottom() + 1 + Px(14), FDecrire->LargeurIdeale(), h);
    }
}

void TkPageClients::DessinerContenu(QPainter& G, float AHaut) {
    // Nothing to paint without a message, nor when the delete button is hidden, as it is without a
    // company: the text is placed from that button's right edge.
    if (FMessage.isEmpty() || FSupprimer->isHidden()) return;
    const float s = Echelle();
    const float x = static_cast<float>(FSupprimer->geometry().right() + 1) + 14 * s;
    const QRectF zone(x, AHaut, width() - 24 * s - x, 34 * s);
    const QColor couleur = FMessageErreur ? CouleurErreur : CouleurTexte3;
    // Too long for the line beside the buttons: two lines of a smaller size.
    const float h = HauteurTexte(FMessage, 12 * s, 1, static_cast<float>(zone.width()));
    // One line at size 12.5 when the text is narrow enough; otherwise wrapped at size 12, provided
    // it stands within 36 at scale 1, the same limit as in Disposer. Wrapped text is centred on
    // the buttons' height: a block of 30 in a zone of 34 starts 2 lower. Text too tall even for
    // that goes back to the single line, held in the zone.
    if (QFontMetricsF(PoliceEnPixels(PoliceTexte, 12.5f * s, 1)).horizontalAdvance(FMessage) > zone.width() &&
        h <= zone.height() + 2 * s)
        DessinerTexteAvecRetour(G, FMessage, 12 * s, 1, couleur,
                                QRectF(zone.left(), zone.top() + (zone.height() - h) / 2, zone.width(), h + 4));
    else
        DessinerTexte(G, FMessage, PoliceTexte, 12.5f * s, 1, couleur, zone, 0, 1);
}

// ---------------------------------------------------------------- changes

void TkPageClients::SurChangement(QWidget* ASender) {
    // Without this, showing a client would mark it as modified and the next click in the list
    // would ask to save it.
    if (FRemplissage) return;
    // The country takes part in the choice of the route, so the explanation follows it as it is
    // typed.
    if (ASender == FPays) AfficherCircuit();
    // Only the first change speaks. Later keystrokes neither lay the page out again nor wipe a
    // more useful message, such as the one left by RemplirDepuisEtablissement.
    if (!FModifie) {
        FModifie = true;
        Signaler(Traduire(QStringLiteral("Des changements à enregistrer.")), false);
    }
}

// The genre decides which identifiers, which route and whether the address card apply, so all
// three are brought up to date before the layout is redone.
void TkPageClients::SurGenre() {
    SurChangement(FGenre);
    AfficherCircuit();
    AfficherAdresses();
    Disposer();
}

// Shows or hides the value field and changes its hint. SurChangement is not called: the address
// being prepared is not part of the client, and choosing its type must not ask for a save.
void TkPageClients::SurTypeAdresse() {
    AfficherAdresses();
    Disposer();
}

// The search narrows the list and leaves the form alone: the open client stays open, with its
// unsaved typing, even when it is no longer among the rows.
void TkPageClients::SurRecherche() {
    RemplirListe();
    FListe->ChoisirId(FClient.Id);
}

// Asked before the open client is left. True means the caller may go on: nothing was pending, the
// save succeeded, or the user gave the changes up. False means the save was refused and the form
// must stay. Giving up only clears FModifie, the typed text still being in the fields, so the
// caller is expected to show another client next.
bool TkPageClients::DemanderEnregistrement() {
    if (!FModifie) return true;
    QString nom = FNom->Texte().trimmed();
    if (nom.isEmpty()) nom = Traduire(QStringLiteral("nouveau client"));
    if (Confirmer(Traduire(QStringLiteral("Enregistrer ce client ?")),
                  FormatTraduit(QStringLiteral("La fiche de « %s » a des changements qui ne sont pas enregistrés."), {nom}),
                  Traduire(QStringLiteral("Enregistrer")), Traduire(QStringLiteral("Ne pas enregistrer")), false))
        return Enregistrer();
    FModifie = false;
    return true;
}

void TkPageClients::SurChoixListe() {
    // Taken before the question about unsaved changes: a save fills the list again and selects the
    // client just saved, so IdCourant() would then no longer be the row the user clicked.
    const qint64 id = FListe->IdCourant();
    // Choosing the client already open does nothing, which keeps its unsaved typing from being
    // overwritten by a fresh read.
    if (BaseOuverte() && id != 0 && id != FClient.Id && DemanderEnregistrement()) {
        try {
            Montrer(LireClient(*BaseOuverte(), id));
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
        RemplirListe();
    }
    // Brings the selection back in line with the form in every case: on the new client after a
    // successful read, on the former one when the save was refused or the read failed.
    FListe->ChoisirId(FClient.Id);
}

// ---------------------------------------------------------------- actions

void TkPageClients::Nouveau() {
    // When the current client cannot be saved, nothing is cleared: the form stays on it with the
    // reasons shown.
    if (!DemanderEnregistrement()) return;
    Montrer(ClientVide());
    RemplirListe();
    FListe->ChoisirId(0);
    if (isVisible() && FNom->isVisible()) FNom->Saisie()->setFocus();
    Signaler(Traduire(QStringLiteral("Nouveau client : donnez son genre et son nom, puis enregistrez.")), false);
}

// Checks and stores the form; true only when the client is in the base. Other actions use it as a
// gate: DemanderEnregistrement before leaving a client, AjouterAdresse and SurAnnuaireFe before
// working on the stored one. On failure FModifie is left as it was, so unsaved typing is still
// known as such.
bool TkPageClients::Enregistrer() {
    TkBase* base = BaseOuverte();
    if (!base) return false;
    LireFormulaire();
    FProblemes = VerifierClient(FClient, PlateformeEnBacASable(*base));
    // The checks of the clients module may say it already.
    const QString siren = Traduire(QStringLiteral("Le SIREN du client a 9 chiffres."));
    const QString siret = Traduire(QStringLiteral("Le SIRET du client a 14 chiffres."));
    // An empty number is not refused here; a number of 8 digits is. The comparison is made on the
    // translated sentence, so it avoids a repeat only as long as both places use exactly the same
    // wording.
    if (!FClient.Siren.isEmpty() && FClient.Siren.size() != 9 && !FProblemes.contains(siren)) FProblemes << siren;
    if (!FClient.Siret.isEmpty() && FClient.Siret.size() != 14 && !FProblemes.contains(siret)) FProblemes << siret;
    if (!FProblemes.isEmpty()) {
        Signaler(Traduire(QStringLiteral("Le client n'est pas enregistré : voyez ce qui l'en empêche.")), true);
        MettreAJourAvis();
        // Signaler has already laid the page out, but before the notice was shown; this second
        // pass gives the notice its place. The form then goes back to the top, where the notice
        // stands.
        Disposer();
        FDefil->SetPosition(0);
        return false;
    }
    try {
        // For a new client, the log line, the rereading and the selection below count on
        // FClient.Id holding its id after this call.
        EnregistrerClient(*base, FClient);
    } catch (const Exception& e) {
        Signaler(FormatTraduit(QStringLiteral("Le client n'a pas pu être enregistré : %s"), {e.Message()}), true);
        return false;
    }
    Journaliser(Format(QStringLiteral("Client %d enregistré"), {FClient.Id}));
    FModifie = false;
    FProblemes.clear();
    // The form then shows what the base really holds. If the rereading fails, the save has still
    // succeeded, so the copy in memory is shown and no error is raised.
    TkClient relu = FClient;
    try {
        relu = LireClient(*base, FClient.Id);
    } catch (const Exception&) {
    }
    Montrer(relu);
    RemplirListe();
    FListe->ChoisirId(FClient.Id);
    Signaler(Traduire(QStringLiteral("Enregistré.")), false);
    return true;
}

// Deletes the open client once confirmed, then opens the first of the list, or an empty form if
// none is left. A failed deletion arrives as an exception: its message is shown and the client
// stays open.
void TkPageClients::Supprimer() {
    TkBase* base = BaseOuverte();
    if (!base || FClient.Id == 0) return;
    // The name and, further down, the id are copied because FClient is replaced before the last
    // message is written.
    const QString nom = FClient.Nom;
    if (!Confirmer(Traduire(QStringLiteral("Supprimer ce client ?")),
                   FormatTraduit(QStringLiteral("« %s » quitte la liste, avec ses adresses et ses brouillons de factures. Un "
                                                "client qui a des factures validées reste : il est dans le registre."),
                                 {nom}),
                   Traduire(QStringLiteral("Supprimer")), Traduire(QStringLiteral("Annuler")), true))
        return;
    const qint64 id = FClient.Id;
    try {
        SupprimerClient(*base, id);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    Journaliser(Format(QStringLiteral("Client %d supprimé"), {id}));
    FModifie = false;
    FClient = ClientVide();
    RemplirListe();
    Montrer(FClients.isEmpty() ? ClientVide() : FClients.first());
    Signaler(FormatTraduit(QStringLiteral("« %s » est supprimé."), {nom}), false);
}

void TkPageClients::DecrireEntreprise() {
    // MontrerPage may not be set, in which case the button has no effect.
    if (MontrerPage) MontrerPage(2);
}

void TkPageClients::RemplirParAnnuaire() {
    // The SIREN goes to the directory window unless it does not have 9 digits while the SIRET has
    // 14. With an empty SIREN and a SIRET of "123 456 789 00012", the SIRET is passed. When
    // neither is complete, the SIREN goes as typed. If the user closes the window without
    // choosing, the form is not touched.
    QString numero = FSiren->Texte().trimmed();
    if (ChiffresDe(FSiren->Texte()).size() != 9 && ChiffresDe(FSiret->Texte()).size() == 14) numero = FSiret->Texte().trimmed();
    TkEtablissementAnnuaire etab;
    if (!ChoisirEtablissement(FNom->Texte(), FCp->Texte(), numero, etab)) return;
    RemplirDepuisEtablissement(etab);
}

// Copies the chosen establishment into the fields without saving, so the user can check it first.
// Name, SIREN, SIRET, VAT number and genre are replaced; address, postcode, town and country only
// when the directory gives something usable.
void TkPageClients::RemplirDepuisEtablissement(const TkEtablissementAnnuaire& AEtab) {
    // The fields are filled by the page; the form is marked modified once, below.
    FRemplissage = true;
    FNom->SetTexte(AEtab.RaisonSociale);
    FSiren->SetTexte(AEtab.Siren);
    FSiret->SetTexte(AEtab.Siret);
    // The directory's VAT number is preferred; without one, it is derived from the SIREN.
    FTva->SetTexte(!AEtab.Tva.isEmpty() ? EpurerCode(AEtab.Tva) : TvaIntraDe(AEtab.Siren));
    // Both address lines are replaced together, or else the old complement would stay under the
    // new street. With no address from the directory, both keep what was typed.
    if (!AEtab.Adresse.trimmed().isEmpty()) {
        FAdresse1->SetTexte(AEtab.Adresse);
        FAdresse2->SetTexte(QString());
    }
    if (!AEtab.CodePostal.trimmed().isEmpty()) FCp->SetTexte(AEtab.CodePostal);
    if (!AEtab.Ville.trimmed().isEmpty()) FVille->SetTexte(AEtab.Ville);
    // Only a two-character code is taken: "fr" becomes "FR", while "France" is ignored. In that
    // case the country already typed stays, and FR is put in only when the field is blank.
    if (AEtab.Pays.size() == 2) FPays->SetTexte(AEtab.Pays.toUpper());
    else if (FPays->Texte().trimmed().isEmpty()) FPays->SetTexte(QStringLiteral("FR"));
    FGenre->SetCode(GenreDeNature(AEtab.NatureJuridique) == QLatin1String("ADMINISTRATION") ? Public : Entreprise);
    FRemplissage = false;
    AfficherCircuit();
    AfficherAdresses();
    Disposer();
    // Set directly and not through SurChangement, whose general message would take the place of
    // the more precise one below. From then on, typing finds the flag already up and leaves that
    // message on screen.
    FModifie = true;
    if (AEtab.Actif)
        Signaler(FormatTraduit(QStringLiteral("Rempli par l'annuaire : %s. Vérifiez, puis enregistrez."), {AEtab.Resume()}), false);
    else
        Signaler(FormatTraduit(QStringLiteral("Rempli par l'annuaire, mais cet établissement y est fermé : %s. Vérifiez, puis "
                                              "enregistrez."),
                               {AEtab.Resume()}),
                 true);
}

// Adds the address described by the entry fields to the stored client. Refusals leave those fields
// as typed, so that the user can correct them.
void TkPageClients::AjouterAdresse() {
    TkBase* base = BaseOuverte();
    if (!base || FClient.Id == 0) return;
    // The address is built on the client's SIREN and stored under its id, so pending changes must
    // reach the base first. The save shows the client again but does not clear the address fields.
    if (FModifie && !Enregistrer()) return;
    const QString siren = ChiffresDe(FClient.Siren);
    const QString type = FTypeAdresse->Code();
    if (type == QLatin1String("SUFFIXE") && FValeurAdresse->Texte().trimmed().isEmpty()) {
        Signaler(Traduire(QStringLiteral("Donnez le suffixe du service : COMPTA, ACHATS…")), true);
        return;
    }
    if (type == QLatin1String("SIRET")) {
        const QString chiffres = ChiffresDe(FValeurAdresse->Texte());
        if (chiffres.size() != 14) {
            Signaler(Traduire(QStringLiteral("Un établissement se désigne par son SIRET : 14 chiffres.")), true);
            return;
        }
        // A SIRET starts with the SIREN of its company: for 123456789, the establishment
        // 12345678900012 is accepted and 98765432100012 refused.
        if (!chiffres.startsWith(siren)) {
            Signaler(Traduire(QStringLiteral("Ce SIRET n'est pas un établissement de ce client.")), true);
            return;
        }
    }
    const QString adresse = ComposerAdresseFe(type, siren, FValeurAdresse->Texte());
    try {
        AjouterAdresseFe(*base, FClient.Id, type, adresse, FLibelleAdresse->Texte().trimmed(), false, QStringLiteral("SAISIE"));
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    // Emptied only once the address is stored. The list is then read again, which also opens the
    // buttons that depend on the number of addresses.
    FValeurAdresse->SetTexte(QString());
    FLibelleAdresse->SetTexte(QString());
    AfficherAdresses();
    Disposer();
    Signaler(FormatTraduit(QStringLiteral("Adresse %s ajoutée."), {adresse}), false);
}

// Makes the selected address the default one. The tick is not moved by hand: the addresses are
// read again, so the list shows what the base now holds.
void TkPageClients::DefinirParDefaut() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    if (FAdresses->Courante() < 0) {
        Signaler(Traduire(QStringLiteral("Choisissez d'abord une adresse dans la liste.")), true);
        return;
    }
    try {
        DefinirAdresseFeParDefaut(*base, FAdresses->IdCourant());
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    AfficherAdresses();
    Signaler(Traduire(QStringLiteral("Adresse par défaut changée.")), false);
}

void TkPageClients::SupprimerAdresse() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    if (FAdresses->Courante() < 0) {
        Signaler(Traduire(QStringLiteral("Choisissez d'abord une adresse dans la liste.")), true);
        return;
    }
    // Kept before the deletion, because the final message needs it after the list has been
    // rebuilt. It relies on the address being the first cell of the rows made by AfficherAdresses.
    const QString adresse = FAdresses->Rangee(FAdresses->Courante()).Cellules.value(0);
    if (!Confirmer(Traduire(QStringLiteral("Supprimer cette adresse ?")),
                   FormatTraduit(QStringLiteral("L'adresse %s ne servira plus aux prochaines factures de ce client. Celles "
                                                "déjà émises la gardent."),
                                 {adresse}),
                   Traduire(QStringLiteral("Supprimer")), Traduire(QStringLiteral("Annuler")), true))
        return;
    try {
        SupprimerAdresseFe(*base, FAdresses->IdCourant());
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    AfficherAdresses();
    Disposer();
    Signaler(FormatTraduit(QStringLiteral("Adresse %s supprimée."), {adresse}), false);
}

// Serves both directory buttons. The read and the storing are the same; AVerifier only chooses the
// closing message, addresses found active or addresses added. One read runs at a time, and pending
// changes are saved first because the search uses the SIREN held in FClient.
void TkPageClients::SurAnnuaireFe(bool AVerifier) {
    TkBase* base = BaseOuverte();
    if (!base || FClient.Id == 0 || FAnnuaireFeEnCours) return;
    if (FModifie && !Enregistrer()) return;
    TkReglagesPlateforme r;
    try {
        r = LireReglagesPlateforme(*base);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    if (!r.EstApi()) {
        Signaler(Traduire(QStringLiteral("L'annuaire de la facturation électronique se lit par votre plateforme : réglez-la "
                                         "d'abord (page Entreprise).")),
                 true);
        return;
    }
    const QString siren = ChiffresDe(FClient.Siren);
    if (siren.isEmpty()) {
        Signaler(Traduire(QStringLiteral("Le client n'a pas de SIREN : l'annuaire ne le connaîtrait pas.")), true);
        return;
    }
    // The user may open another client while the read runs, so the result is stored under the id
    // noted here and not under FClient.Id.
    const qint64 idClient = FClient.Id;
    // Raised before AfficherAdresses, which turns both directory buttons off on seeing it.
    FAnnuaireFeEnCours = true;
    Signaler(FormatTraduit(QStringLiteral("Lecture de l'annuaire par %s…"), {r.NomPlateforme()}), false);
    AfficherAdresses();
    // The reading lambda fills this list and the closing lambda uses it. Shared ownership keeps it
    // alive for both, even if the page is destroyed in between.
    auto entrees = std::make_shared<QList<TkEntreeAnnuaire>>();
    const quint64 baseLancee = BaseVue();
    std::shared_ptr<IkJeton> j = FJeton;
    // The work off the main thread gets copies of the settings and the SIREN and touches neither
    // the page nor the base. Storing the result and updating the controls are left to the second
    // lambda.
    LectureHorsDuFil([entrees, r, siren] { *entrees = LireAnnuaireFe(r, siren); },
              [this, j, entrees, idClient, baseLancee, AVerifier](const QString& AErreur) {
                  // Must stay the first test: once the page is destroyed, "this" is no longer
                  // valid and no member may be read. The token can be, since the lambda owns a
                  // share of it.
                  if (!j->Vivant()) return;
                  FAnnuaireFeEnCours = false;
                  if (!AErreur.isEmpty()) {
                      Signaler(FormatTraduit(QStringLiteral("L'annuaire n'a pas pu se lire : %s"), {AErreur}), true);
                  } else if (BaseOuverte() && BaseVue() == baseLancee) {
                      try {
                          const int n = EnregistrerAnnuaireFe(*BaseOuverte(), idClient, *entrees);
                          const int total = static_cast<int>(entrees->size());
                          Journaliser(Format(QStringLiteral("Annuaire de la facturation électronique, client %d : %d adresses, "
                                                            "%d ajoutées"),
                                             {idClient, total, n}));
                          // Counted over the entries just received, whereas n is the number of
                          // addresses added: 3 entries of which 1 is active and none is new give
                          // "1 sur 3" when verifying, and 0 added otherwise.
                          int actives = 0;
                          for (const TkEntreeAnnuaire& e : *entrees)
                              if (e.Active) ++actives;
                          if (total == 0)
                              Signaler(Traduire(QStringLiteral("L'annuaire ne connaît aucune adresse pour ce SIREN : le client "
                                                               "n'a peut-être pas encore choisi sa plateforme.")),
                                       true);
                          else if (AVerifier)
                              Signaler(FormatPluriel(QStringLiteral("Vérifiées : %d adresse active sur %d dans l'annuaire."),
                                                     QStringLiteral("Vérifiées : %d adresses actives sur %d dans l'annuaire."),
                                                     actives, {actives, total}),
                                       actives == 0);
                          else
                              Signaler(FormatPluriel(QStringLiteral("%d adresse ajoutée depuis l'annuaire."),
                                                     QStringLiteral("%d adresses ajoutées depuis l'annuaire."), n, {n}),
                                       false);
                      } catch (const Exception& e) {
                          Signaler(e.Message(), true);
                      }
                  } else {
                      // Another company is open: its client is not this one, nothing to say.
                      Signaler(QString(), false);
                  }
                  // Done on success and on failure alike, since the buttons must come back in both
                  // cases. It shows the addresses of the client now open, which may not be the one
                  // that was searched.
                  AfficherAdresses();
                  // Signaler laid the page out before the new rows were in the list, whose height
                  // depends on their number, so the searched client needs another pass. For
                  // another client, the read added no rows.
                  if (FClient.Id == idClient) Disposer();
              });
}
