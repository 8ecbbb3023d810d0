#include "Kelto.Plateforme.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <algorithm>
#include <mutex>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Clients.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Emission.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.Core.Secret.h"
#include "Orv.FE.Afnor.h"
#include "Orv.FE.Lecture.h"
#include "Orv.FE.SuperPdp.h"
#include "Orv.Langue.h"

namespace {

const QString Identifiants = QStringLiteral("IDENTIFIANTS");
const QString Autorisation = QStringLiteral("AUTORISATION");

// Rotations of the refresh token, one at a time in the whole process: the
// second worker then reads the token the first one stored.
std::mutex VerrouCoffre;

QString RacineSuperPdp() { return ConfigurationPlateforme().RacineSuperPdp; }
QString AdresseRevocation() { return RacineSuperPdp() + QStringLiteral("/oauth2/revoke"); }

QString AccordPlusSurCePoste() {
    return Traduire(QStringLiteral("L'accord avec SUPER PDP n'est plus sur ce poste : reliez de nouveau la plateforme "
                                   "(page Entreprise, onglet Plateforme agréée)."));
}

// Letters A to Z lowered, every other character kept.
QString MinusculesAscii(const QString& ATexte) {
    QString r = ATexte;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return r;
}

// The protected form of a secret that is to be stored; a protection that
// fails must not leave the row saying a secret is kept when none is.
QString ProtegerOuRefuser(const QString& ASecret) {
    const QString protege = ProtegerSecret(ASecret);
    if (protege.isEmpty())
        throw EkBase(Traduire(QStringLiteral("Le secret ne peut pas être protégé sur ce poste (clé du poste illisible) : "
                                             "rien n'est enregistré.")));
    return protege;
}

// A sentence put inside another one loses its own full stop.
QString SansPoint(const QString& ATexte) {
    QString t = ATexte.trimmed();
    while (t.endsWith(QLatin1Char('.')) && !t.endsWith(QStringLiteral("…"))) t.chop(1);
    return t;
}

// The row exists in every base made here; a base that lost it gets it back
// with its defaults, so that a save can succeed at all.
void AssurerLigne(TkBase& ABase) {
    ABase.Executer(QStringLiteral("INSERT OR IGNORE INTO PLATEFORME (ID, MODIFIE_LE) VALUES (1, ?)"), {HorodatageMaintenant()});
}

}  // namespace

// ---------------------------------------------------------------- the record

bool TkReglagesPlateforme::EstApi() const { return Code == SuperPdp || Code == Afnor; }
bool TkReglagesPlateforme::EstAccord() const { return Code == SuperPdp && ModeAcces == Autorisation; }
bool TkReglagesPlateforme::EstAfnor() const { return Code == Afnor; }
bool TkReglagesPlateforme::EstBacASable() const { return EstApi() && Environnement == BacASable; }
bool TkReglagesPlateforme::SaitControler() const { return Code == SuperPdp; }
bool TkReglagesPlateforme::SaitEncaisser() const { return Code == SuperPdp; }
bool TkReglagesPlateforme::SaitDeclarer() const { return Code == SuperPdp; }

QString TkReglagesPlateforme::NomPlateforme() const {
    if (Code == SuperPdp) return QStringLiteral("SUPER PDP");
    if (Code == Afnor) return Nom.trimmed().isEmpty() ? Traduire(QStringLiteral("la plateforme")) : Nom.trimmed();
    return QString();
}

QString TkReglagesPlateforme::EnClair() const {
    if (!EstApi()) return Traduire(QStringLiteral("dépôt à la main"));
    if (EstAfnor())
        return FormatTraduit(EstBacASable() ? QStringLiteral("%s par l'API AFNOR, bac à sable")
                                            : QStringLiteral("%s par l'API AFNOR, production"),
                             {NomPlateforme()});
    if (EstAccord())
        return Traduire(EstBacASable() ? QStringLiteral("SUPER PDP, accord en un clic, bac à sable")
                                       : QStringLiteral("SUPER PDP, accord en un clic, production"));
    return Traduire(EstBacASable() ? QStringLiteral("SUPER PDP, bac à sable") : QStringLiteral("SUPER PDP, production"));
}

// ---------------------------------------------------------------- settings

TkReglagesPlateforme LireReglagesPlateforme(TkBase& ABase) {
    TkReglagesPlateforme r;
    r.Code = Manuel;
    r.Environnement = BacASable;
    r.CheminBase = ABase.Chemin();
    TkRequete q = ABase.Requete(QStringLiteral(
        "SELECT CODE, ENVIRONNEMENT, MODE_ACCES, CLIENT_ID, SECRET_PROTEGE, NOM, URL_FLUX, URL_ANNUAIRE, URL_JETON, ENTREPRISE, "
        "DERNIER_EVENEMENT, RELEVE_LE, VERSION_LIGNE, JETON_PROTEGE FROM PLATEFORME WHERE ID = 1"));
    if (!q.Suivante()) return r;
    r.Code = q.Texte(QStringLiteral("CODE"));
    r.Environnement = q.Texte(QStringLiteral("ENVIRONNEMENT"));
    r.ModeAcces = q.Texte(QStringLiteral("MODE_ACCES"));
    r.ClientId = q.Texte(QStringLiteral("CLIENT_ID"));
    const QString secretProtege = q.Texte(QStringLiteral("SECRET_PROTEGE"));
    r.Secret = DeprotegerSecret(secretProtege);
    r.ASecret = !secretProtege.trimmed().isEmpty() && !r.Secret.isEmpty();
    r.Nom = q.Texte(QStringLiteral("NOM"));
    r.UrlFlux = q.Texte(QStringLiteral("URL_FLUX"));
    r.UrlAnnuaire = q.Texte(QStringLiteral("URL_ANNUAIRE"));
    r.UrlJeton = q.Texte(QStringLiteral("URL_JETON"));
    r.Entreprise = q.Texte(QStringLiteral("ENTREPRISE"));
    r.DernierEvenement = q.Entier(QStringLiteral("DERNIER_EVENEMENT"));
    r.ReleveLe = q.Texte(QStringLiteral("RELEVE_LE"));
    r.VersionLigne = static_cast<int>(q.Entier(QStringLiteral("VERSION_LIGNE")));
    r.AJeton = !DeprotegerSecret(q.Texte(QStringLiteral("JETON_PROTEGE"))).isEmpty();
    return r;
}

void EnregistrerReglagesPlateforme(TkBase& ABase, TkReglagesPlateforme& AReglages) {
    const QString code = AReglages.Code;
    if (code != Manuel && code != SuperPdp && code != Afnor)
        throw EkBase(FormatTraduit(QStringLiteral("Plateforme inconnue : %s."), {code}));
    const bool afnor = code == Afnor;
    if (afnor && (AReglages.UrlFlux.trimmed().isEmpty() || AReglages.UrlAnnuaire.trimmed().isEmpty() ||
                  AReglages.UrlJeton.trimmed().isEmpty()))
        throw EkBase(Traduire(QStringLiteral("L'API AFNOR d'une plateforme demande ses trois adresses : flux, annuaire, jeton.")));
    const QString secret = AReglages.Secret.trimmed();
    const TkValeurSql secretProtege = secret.isEmpty() ? TkValeurSql() : TkValeurSql(ProtegerOuRefuser(secret));

    TkTransaction t(ABase);
    AssurerLigne(ABase);
    QString codeStocke;
    QString fluxStocke;
    qint64 curseur = 0;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT CODE, URL_FLUX, DERNIER_EVENEMENT FROM PLATEFORME WHERE ID = 1"));
        if (q.Suivante()) {
            codeStocke = q.Texte(QStringLiteral("CODE"));
            fluxStocke = q.Texte(QStringLiteral("URL_FLUX"));
            curseur = q.Entier(QStringLiteral("DERNIER_EVENEMENT"));
        }
    }
    // The cursor stored now, not the record's: a fetch made since the
    // settings were opened is not undone.
    const bool change = codeStocke != code ||
                        (afnor && MinusculesAscii(fluxStocke.trimmed()) != MinusculesAscii(AReglages.UrlFlux.trimmed()));
    if (change) curseur = afnor ? MicrosecondesUnix(TkDate::DeQDateTime(MaintenantLocal().addSecs(-3600))) : 0;

    const auto afnorOuNul = [&](const QString& ATexte) { return afnor ? TexteOuNul(ATexte) : TkValeurSql(); };
    const qint64 lignes = ABase.Executer(
        QStringLiteral("UPDATE PLATEFORME SET CODE = ?, ENVIRONNEMENT = ?, MODE_ACCES = ?, CLIENT_ID = ?, "
                       "SECRET_PROTEGE = COALESCE(?, SECRET_PROTEGE), JETON_PROTEGE = CASE WHEN ? = 1 THEN JETON_PROTEGE ELSE NULL END, "
                       "NOM = ?, URL_FLUX = ?, URL_ANNUAIRE = ?, URL_JETON = ?, DERNIER_EVENEMENT = ?, MODIFIE_LE = ?, "
                       "VERSION_LIGNE = VERSION_LIGNE + 1 WHERE ID = 1 AND VERSION_LIGNE = ?"),
        {code, AReglages.Environnement == Production ? Production : BacASable,
         AReglages.ModeAcces.isEmpty() ? Identifiants : AReglages.ModeAcces, TexteOuNul(AReglages.ClientId), secretProtege,
         AReglages.EstAccord() ? 1 : 0, afnorOuNul(AReglages.Nom), afnorOuNul(AReglages.UrlFlux), afnorOuNul(AReglages.UrlAnnuaire),
         afnorOuNul(AReglages.UrlJeton), curseur, HorodatageMaintenant(), AReglages.VersionLigne});
    if (lignes == 0)
        throw EkVersion(Traduire(QStringLiteral("Les réglages de la plateforme ont été modifiés ailleurs depuis leur ouverture : rouvrez-les.")));
    t.Valider();

    // The record now says what the row holds, and so does the log line.
    AReglages.Environnement = AReglages.Environnement == Production ? Production : BacASable;
    if (AReglages.ModeAcces.isEmpty()) AReglages.ModeAcces = Identifiants;
    ++AReglages.VersionLigne;
    AReglages.DernierEvenement = curseur;
    if (!secret.isEmpty()) AReglages.ASecret = true;
    if (!AReglages.EstAccord()) AReglages.AJeton = false;
    Journaliser(Format(QStringLiteral("Plateforme réglée : %s"), {AReglages.EnClair()}));
}

void NoterEntreprisePlateforme(TkBase& ABase, const QString& AEntreprise) {
    ABase.Executer(QStringLiteral("UPDATE PLATEFORME SET ENTREPRISE = ? WHERE ID = 1"), {TexteOuNul(DebutTexte(AEntreprise, 200))});
}

QList<TkPlateformeAfnorConnue> PlateformesAfnorConnues() {
    const QString racine = RacineSuperPdp();
    return {{QStringLiteral("SUPER PDP"), racine + QStringLiteral("/afnor-flow"), racine + QStringLiteral("/afnor-directory"),
             racine + QStringLiteral("/oauth2/token")}};
}

// ---------------------------------------------------------------- consent

QString ClientIdAccord(const QString& AEnvironnement) {
    const TkConfigurationPlateforme c = ConfigurationPlateforme();
    return AEnvironnement == Production ? c.ClientIdAccordProduction : c.ClientIdAccordBacASable;
}

TkDemandeAccord PreparerDemandeAccord(TkBase& ABase, const QString& AEnvironnement) {
    const QString racine = RacineSuperPdp();
    const TkEntreprise entreprise = LireEntreprise(ABase);
    TkDemandeAccord d;
    d.ClientId = ClientIdAccord(AEnvironnement);
    d.UrlAutorisation = racine + QStringLiteral("/oauth2/authorize");
    d.UrlJeton = racine + QStringLiteral("/oauth2/token");
    d.Courriel = entreprise.Courriel.trimmed();
    const QString siren = ChiffresDe(entreprise.Siren);
    if (AEnvironnement == Production && siren.size() == 9) {
        d.NumeroEntreprise = siren;
        d.SchemaNumero = QStringLiteral("fr_siren");
    }
    d.EmissionSeule = true;
    d.NomLogiciel = QStringLiteral("Orv Ledra");
    return d;
}

QString EnregistrerAccord(TkBase& ABase, const QString& AEnvironnement, const TkJetonsAccord& AJetons) {
    const bool production = AEnvironnement == Production;
    const QString clientId = ClientIdAccord(AEnvironnement);
    QString entreprise;
    QString jeton;
    {
        auto coffre = std::make_unique<TkCoffreMemoire>(AJetons.Renouvellement);
        const TkCoffreMemoire& memoire = *coffre;
        TkSuperPdp client(clientId, std::move(coffre), RacineSuperPdp());
        client.Journal = [](const QString& ALigne) { Journaliser(QStringLiteral("SUPER PDP : ") + ALigne); };
        client.PoserAcces(AJetons.Acces, AJetons.DureeAcces);
        entreprise = client.Entreprise();
        const bool bac = client.EstBacASable();
        if (bac && production)
            throw EPlateformeFe(Traduire(QStringLiteral("Cette entreprise est celle du bac à sable de SUPER PDP, et les réglages disent "
                                                        "Production : choisissez Bac à sable, ou reliez votre entreprise de production.")));
        if (!bac && !production)
            throw EPlateformeFe(Traduire(QStringLiteral("Cette entreprise est une entreprise de production, et les réglages disent "
                                                        "Bac à sable : choisissez Production, ou reliez une entreprise du bac à sable.")));
        // The platform may have rotated the token while the label was asked.
        jeton = memoire.Jeton();
    }
    const QString jetonProtege = ProtegerOuRefuser(jeton);

    TkTransaction t(ABase);
    AssurerLigne(ABase);
    const bool dejaSuperPdp =
        ABase.Valeur(QStringLiteral("SELECT CODE FROM PLATEFORME WHERE ID = 1")).Texte() == SuperPdp;
    const qint64 curseur =
        dejaSuperPdp ? ABase.Valeur(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME WHERE ID = 1")).Entier() : 0;
    ABase.Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = ?, ENVIRONNEMENT = ?, MODE_ACCES = ?, CLIENT_ID = ?, SECRET_PROTEGE = NULL, "
                                  "JETON_PROTEGE = ?, NOM = NULL, URL_FLUX = NULL, URL_ANNUAIRE = NULL, URL_JETON = NULL, ENTREPRISE = ?, "
                                  "DERNIER_EVENEMENT = ?, MODIFIE_LE = ?, VERSION_LIGNE = VERSION_LIGNE + 1 WHERE ID = 1"),
                   {SuperPdp, production ? Production : BacASable, Autorisation, clientId, jetonProtege, TexteOuNul(entreprise),
                    curseur, HorodatageMaintenant()});
    t.Valider();
    Journaliser(Format(QStringLiteral("Plateforme reliée par l'accord en un clic : SUPER PDP, %s"), {AEnvironnement}));
    return entreprise;
}

void RetirerAccord(TkBase& ABase) {
    const TkRevocationAccord r = RetirerAccordSansRevoquer(ABase);
    if (!r.Jeton.isEmpty()) RevoquerJeton(r.Url, r.ClientId, r.Jeton);
}

TkRevocationAccord RetirerAccordSansRevoquer(TkBase& ABase) {
    TkRevocationAccord r;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT CODE, MODE_ACCES, CLIENT_ID, JETON_PROTEGE FROM PLATEFORME WHERE ID = 1"));
        if (q.Suivante() && q.Texte(QStringLiteral("CODE")) == SuperPdp && q.Texte(QStringLiteral("MODE_ACCES")) == Autorisation) {
            r.ClientId = q.Texte(QStringLiteral("CLIENT_ID"));
            r.Jeton = DeprotegerSecret(q.Texte(QStringLiteral("JETON_PROTEGE")));
        }
    }
    if (!r.Jeton.isEmpty()) r.Url = AdresseRevocation();
    ABase.Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = ?, MODE_ACCES = ?, CLIENT_ID = NULL, SECRET_PROTEGE = NULL, JETON_PROTEGE = NULL, "
                                  "ENTREPRISE = NULL, DERNIER_EVENEMENT = 0, MODIFIE_LE = ?, VERSION_LIGNE = VERSION_LIGNE + 1 WHERE ID = 1"),
                   {Manuel, Identifiants, HorodatageMaintenant()});
    Journaliser(QStringLiteral("Accord avec SUPER PDP retiré : dépôt à la main"));
    return r;
}

// ---------------------------------------------------------------- the vault

void TkCoffreBase::Renouveler(const std::function<QString(const QString&)>& ARenouveler) {
    std::lock_guard verrou(VerrouCoffre);
    const std::unique_ptr<TkConnexion> co = TkBase::Connecter(FChemin);
    co->PoserDelaiOccupe(DelaiOccupeCoffreMs);
    QString protege;
    QString clientId;
    {
        // Finished before the grant: no read stays open on the file while
        // the network call runs, nor when the write asks for its lock.
        TkRequete q = co->Preparer(QStringLiteral("SELECT JETON_PROTEGE, CLIENT_ID FROM PLATEFORME WHERE ID = 1"));
        if (q.Suivante()) {
            protege = q.Texte(QStringLiteral("JETON_PROTEGE"));
            clientId = q.Texte(QStringLiteral("CLIENT_ID"));
        }
    }
    const QString actuel = DeprotegerSecret(protege);
    if (actuel.isEmpty()) throw EPlateformeFe(AccordPlusSurCePoste());

    const QString nouveau = ARenouveler(actuel);
    if (nouveau == actuel) return;

    // The grant took time and nothing else takes this lock: the row is only
    // written when it still holds the consent and the token read above, so a
    // withdrawal, a save in another mode or a new consent made meanwhile wins.
    const QString nouveauProtege = ProtegerSecret(nouveau);
    qint64 lignes = 0;
    QString echec = nouveauProtege.isEmpty() ? QStringLiteral("clé du poste illisible") : QString();
    if (echec.isEmpty()) {
        try {
            TkRequete u = co->Preparer(QStringLiteral("UPDATE PLATEFORME SET JETON_PROTEGE = ? WHERE ID = 1 AND JETON_PROTEGE = ? "
                                                      "AND CODE = 'SUPERPDP' AND MODE_ACCES = 'AUTORISATION'"));
            u.LierTout({nouveauProtege, protege});
            lignes = u.Executer();
        } catch (const EkSqlite& e) {
            echec = e.Message();
        }
    }
    if (!echec.isEmpty()) {
        // The old token is spent at the platform: the consent is lost.
        Journaliser(Format(QStringLiteral("Accord avec SUPER PDP : le jeton renouvelé n'a pas pu être enregistré (%s)"), {echec}));
        throw EPlateformeFe(Traduire(QStringLiteral("Le jeton renouvelé de l'accord avec SUPER PDP n'a pas pu être enregistré sur ce poste : "
                                                    "reliez de nouveau la plateforme (page Entreprise, onglet Plateforme agréée).")));
    }
    if (lignes == 0) {
        RevoquerJeton(AdresseRevocation(), clientId, nouveau);
        throw EPlateformeFe(AccordPlusSurCePoste());
    }
}

// ---------------------------------------------------------------- clients

namespace {

// The clients' own lines for support go to the daily log.
template <typename T>
std::unique_ptr<TkPlateformeFe> AvecJournal(std::unique_ptr<T> AClient) {
    const QString nom = AClient->Nom();
    AClient->Journal = [nom](const QString& ALigne) { Journaliser(nom + QStringLiteral(" : ") + ALigne); };
    return AClient;
}

}  // namespace

std::unique_ptr<TkPlateformeFe> CreerPlateforme(const TkReglagesPlateforme& AReglages) {
    if (AReglages.EstAccord()) {
        if (!AReglages.AJeton || AReglages.CheminBase.trimmed().isEmpty())
            throw EPlateformeFe(Traduire(QStringLiteral("L'accord avec SUPER PDP n'est pas sur ce poste : reliez de nouveau la plateforme "
                                                        "(page Entreprise, onglet Plateforme agréée).")));
        return AvecJournal(std::make_unique<TkSuperPdp>(AReglages.ClientId.trimmed(),
                                                        std::make_unique<TkCoffreBase>(AReglages.CheminBase), RacineSuperPdp()));
    }
    if (AReglages.EstApi() && (AReglages.ClientId.trimmed().isEmpty() || AReglages.Secret.trimmed().isEmpty()))
        throw EPlateformeFe(Traduire(QStringLiteral("Il manque l'identifiant ou le secret de votre application chez la plateforme "
                                                    "(un secret protégé sur un autre poste se ressaisit ici).")));
    if (AReglages.Code == SuperPdp)
        return AvecJournal(std::make_unique<TkSuperPdp>(AReglages.ClientId.trimmed(), AReglages.Secret.trimmed(), RacineSuperPdp()));
    if (AReglages.Code == Afnor)
        return AvecJournal(std::make_unique<TkApiAfnor>(AReglages.NomPlateforme(), AReglages.UrlFlux.trimmed(),
                                                        AReglages.UrlAnnuaire.trimmed(), AReglages.UrlJeton.trimmed(),
                                                        AReglages.ClientId, AReglages.Secret, AReglages.EstBacASable()));
    return nullptr;
}

QString TesterPlateforme(const TkReglagesPlateforme& AReglages) {
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client) return Traduire(QStringLiteral("Dépôt à la main : rien à tester."));
    const QString entreprise = client->Entreprise();
    const bool bac = client->EstBacASable();
    if (bac && !AReglages.EstBacASable())
        throw EPlateformeFe(Traduire(QStringLiteral("Ces identifiants sont ceux d'une application du bac à sable, et les réglages disent "
                                                    "Production : choisissez Bac à sable, ou les identifiants de votre application de production.")));
    if (!bac && AReglages.EstBacASable())
        throw EPlateformeFe(Traduire(QStringLiteral("Ces identifiants sont ceux d'une application de production, et les réglages disent "
                                                    "Bac à sable : choisissez Production, ou les identifiants de votre application du bac à sable.")));
    return entreprise;
}

// ---------------------------------------------------------------- exchanges

namespace {

EkBase FluxIntrouvable(qint64 AIdFlux) {
    return EkBase(FormatTraduit(QStringLiteral("Le fichier émis %d est introuvable."), {AIdFlux}));
}

// The stored moment of an event; an event without a date is stored at the
// day count 0 of the register's dates.
QString HorodatageEvenement(TkDate ADate) {
    static const QDateTime Origine(QDate(1899, 12, 30), QTime(0, 0));
    return HorodatageUtc(ADate.EstVide() ? Origine : ADate.VersQDateTime());
}

bool ReformeNoteeUneFois(int ACode) {
    return ACode == 200 || ACode == 201 || ACode == 202 || ACode == 203 || ACode == 213 || ACode == 501;
}

const QString MotifMontant = QStringLiteral("#,##0.00");

}  // namespace

void PreparerEnvoi(TkBase& ABase, qint64 AIdFlux, QByteArray& AOctets, QString& AFormat, QString& ANumero) {
    QString plateforme;
    QString idPlateforme;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT NUMERO_FACTURE, FORMAT, PLATEFORME, ID_PLATEFORME FROM FLUX WHERE ID = ?"), {AIdFlux});
        if (!q.Suivante()) throw FluxIntrouvable(AIdFlux);
        ANumero = q.Texte(QStringLiteral("NUMERO_FACTURE"));
        AFormat = q.Texte(QStringLiteral("FORMAT"));
        plateforme = q.Texte(QStringLiteral("PLATEFORME"));
        idPlateforme = q.Texte(QStringLiteral("ID_PLATEFORME"));
    }
    if (!idPlateforme.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("La facture %s est déjà remise à la plateforme : elle ne se renvoie pas."), {ANumero}));
    if (plateforme == Manuel)
        throw EkBase(FormatTraduit(QStringLiteral("La facture %s a été émise pour le dépôt à la main : déposez son fichier sur le portail "
                                                  "de la plateforme."),
                                   {ANumero}));
    QString nom;
    AOctets = LireFichierEmis(ABase, AIdFlux, nom);
}

QString EnvoyerFichier(const TkReglagesPlateforme& AReglages, const QByteArray& AOctets, const QString& ASyntaxe,
                       const QString& AReference, bool ADemanderAvant, const QStringList& AAutres) {
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client)
        throw EkBase(Traduire(QStringLiteral("L'entreprise est réglée pour le dépôt à la main : aucune plateforme à qui envoyer.")));
    const QString empreinte = EmpreinteOctets(AOctets);
    // A file another flow holds, or one the platform fingerprints otherwise,
    // is not this one, whatever its reference.
    const auto autre = [&](const TkEnvoiTenu& ATenu) {
        return AAutres.contains(ATenu.Id) || (!ATenu.Empreinte.isEmpty() && ATenu.Empreinte != empreinte);
    };
    if (ADemanderAvant) {
        // The one whose fingerprint matches, else the first the platform lists.
        QString tenu;
        QList<TkEnvoiTenu> tenus;
        try {
            tenus = client->ChercherEnvois(AReference);
        } catch (EPlateformeFe& e) {
            // A search changes nothing at the platform: whatever its failure,
            // no file left, and the send stays as uncertain as it was.
            e.Incertain = false;
            throw;
        }
        for (const TkEnvoiTenu& t : std::as_const(tenus)) {
            if (autre(t)) continue;
            if (tenu.isEmpty() || !t.Empreinte.isEmpty()) tenu = t.Id;
            if (!t.Empreinte.isEmpty()) break;
        }
        if (!tenu.isEmpty()) {
            Journaliser(Format(QStringLiteral("Facture %s déjà reçue par la plateforme sous l'identifiant %s : pas de second envoi"),
                               {AReference, tenu}));
            return tenu;
        }
    }
    const auto refuser = [&](const QString& AIdTenu, int ACodeHttp) {
        Journaliser(Format(QStringLiteral("Facture %s refusée par la plateforme : elle tient déjà un autre fichier sous ce numéro, "
                                          "identifiant %s"),
                           {AReference, AIdTenu}));
        const QString nom = client->Nom();
        EPlateformeFe refus(FormatTraduit(QStringLiteral("%s détient déjà un autre fichier sous le numéro %s (son identifiant %s) et "
                                                         "refuse d'en recevoir un second : ce fichier ne lui est pas remis. Pour "
                                                         "corriger la facture, suivez la procédure de %s pour une facture corrigée, ou "
                                                         "émettez un avoir qui l'annule, puis une nouvelle facture."),
                                          {nom, AReference, AIdTenu, nom}));
        refus.CodeHttp = ACodeHttp;
        refus.IdTenu = AIdTenu;
        return refus;
    };
    QString id;
    try {
        id = client->Envoyer(AOctets, ASyntaxe, AReference);
    } catch (const EPlateformeFe& e) {
        if (e.IdTenu.isEmpty()) throw;
        bool refuse = AAutres.contains(e.IdTenu);
        if (!refuse) {
            // Not another flow's: this file sent before without its answer,
            // unless the platform's fingerprint of it says otherwise.
            try {
                for (const TkEnvoiTenu& t : client->ChercherEnvois(AReference))
                    if (t.Id == e.IdTenu) refuse = autre(t);
            } catch (const EPlateformeFe& r) {
                Journaliser(Format(QStringLiteral("Facture %s : l'identifiant %s n'a pas pu être vérifié (%s)"),
                                   {AReference, e.IdTenu, r.Message()}));
            }
        }
        if (!refuse) {
            Journaliser(Format(QStringLiteral("Facture %s déjà reçue par la plateforme sous l'identifiant %s"), {AReference, e.IdTenu}));
            return e.IdTenu;
        }
        throw refuser(e.IdTenu, e.CodeHttp);
    }
    // A platform that answers a known reference with the invoice it holds
    // has not taken this file either.
    if (AAutres.contains(id)) throw refuser(id, 0);
    return id;
}

QStringList IdentifiantsDesAutresFlux(TkBase& ABase, qint64 AIdFlux) {
    QStringList r;
    TkRequete q = ABase.Requete(QStringLiteral("SELECT F.ID_PLATEFORME FROM FLUX F, FLUX C WHERE C.ID = ? AND F.ID <> C.ID "
                                               "AND F.SENS = 'EMIS' AND F.ID_PLATEFORME IS NOT NULL "
                                               "AND (F.ID_FACTURE = C.ID_FACTURE OR F.NUMERO_FACTURE = C.NUMERO_FACTURE)"),
                                {AIdFlux});
    while (q.Suivante()) r << q.Texte(QStringLiteral("ID_PLATEFORME"));
    return r;
}

namespace {

// Sends kept in the settings until their base records them: one key per base
// file (a digest of its absolute path), the value "flow:platform" items
// separated by ";".
const QString SectionEnSuspens = QStringLiteral("EnvoisIncertains");

QString CleEnSuspens(const QString& ACheminBase) {
    const QByteArray chemin = QFileInfo(ACheminBase).absoluteFilePath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(chemin, QCryptographicHash::Sha256).toHex().left(32));
}

QList<std::pair<qint64, QString>> LireEnSuspens(const QString& ACheminBase) {
    QList<std::pair<qint64, QString>> r;
    if (ACheminBase.isEmpty()) return r;
    for (const QString& item : LireReglage(SectionEnSuspens, CleEnSuspens(ACheminBase)).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 flux = item.section(QLatin1Char(':'), 0, 0).toLongLong(&ok);
        if (ok && flux > 0) r.append({flux, item.section(QLatin1Char(':'), 1)});
    }
    return r;
}

void EcrireEnSuspens(const QString& ACheminBase, const QList<std::pair<qint64, QString>>& AItems) {
    QStringList items;
    for (const auto& [flux, plateforme] : AItems) items << QString::number(flux) + QLatin1Char(':') + plateforme;
    EcrireReglage(SectionEnSuspens, CleEnSuspens(ACheminBase), items.join(QLatin1Char(';')));
}

// The latest of the flow's uncertain and refused sends: its kind and content.
std::pair<QString, QString> DernierEnvoiNote(TkBase& ABase, qint64 AIdFlux) {
    TkRequete q = ABase.Requete(QStringLiteral("SELECT GENRE, CONTENU FROM JOURNAL WHERE OBJET = 'FLUX' AND ID_OBJET = ? "
                                               "AND GENRE IN ('ENVOI_INCERTAIN', 'ENVOI_REFUSE') ORDER BY ID DESC LIMIT 1"),
                                {AIdFlux});
    if (!q.Suivante()) return {};
    return {q.Texte(QStringLiteral("GENRE")), q.Texte(QStringLiteral("CONTENU"))};
}

bool SansIdentifiant(TkBase& ABase, qint64 AIdFlux) {
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID = ? AND ID_PLATEFORME IS NULL"), {AIdFlux}).Entier() > 0;
}

}  // namespace

bool EnvoiIncertain(TkBase& ABase, qint64 AIdFlux) {
    if (!SansIdentifiant(ABase, AIdFlux)) return false;
    // A refusal since says what the platform holds: not this file.
    const QString dernier = DernierEnvoiNote(ABase, AIdFlux).first;
    if (dernier == QLatin1String("ENVOI_INCERTAIN")) return true;
    if (!dernier.isEmpty()) return false;
    for (const auto& item : LireEnSuspens(ABase.Chemin()))
        if (item.first == AIdFlux) return true;
    return false;
}

void GarderEnvoiIncertain(const QString& ACheminBase, qint64 AIdFlux, const QString& APlateforme) {
    if (ACheminBase.isEmpty()) return;
    try {
        QList<std::pair<qint64, QString>> items = LireEnSuspens(ACheminBase);
        for (const auto& item : items)
            if (item.first == AIdFlux) return;
        items.append({AIdFlux, APlateforme});
        EcrireEnSuspens(ACheminBase, items);
        Journaliser(Format(QStringLiteral("Fichier émis %d : envoi incertain à %s gardé sur ce poste jusqu'à ce que la base de %s le "
                                          "note"),
                           {AIdFlux, APlateforme, ACheminBase}));
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envoi incertain non gardé : ") + QString::fromUtf8(e.what()));
    }
}

void NoterEnvoisEnSuspens(TkBase& ABase) {
    const QList<std::pair<qint64, QString>> items = LireEnSuspens(ABase.Chemin());
    if (items.isEmpty()) return;
    QList<std::pair<qint64, QString>> restent;
    for (const auto& [flux, plateforme] : items) {
        try {
            // A flow noted since, or gone, needs nothing more.
            const bool attend = ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID = ? AND ID_PLATEFORME IS NULL"), {flux})
                                    .Entier() > 0;
            if (attend) NoterEnvoiIncertain(ABase, flux, plateforme);
        } catch (const std::exception&) {
            restent.append({flux, plateforme});
        }
    }
    if (restent.size() != items.size()) EcrireEnSuspens(ABase.Chemin(), restent);
}

bool EnvoiIncertainGarde(const QString& ACheminBase, qint64 AIdFlux) {
    try {
        for (const auto& item : LireEnSuspens(ACheminBase))
            if (item.first == AIdFlux) return true;
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envois incertains illisibles : ") + QString::fromUtf8(e.what()));
    }
    return false;
}

namespace {
const QString SectionAbandonnes = QStringLiteral("EnvoisAbandonnes");
// The settings stay small whatever happens: the oldest drops are forgotten first.
constexpr qsizetype AbandonnesMax = 200;

// Each drop with its cause: the flow's id, then ":F" when the program's
// closing dropped it.
QList<std::pair<qint64, bool>> LireAbandonnes(const QString& ACheminBase) {
    QList<std::pair<qint64, bool>> r;
    if (ACheminBase.isEmpty()) return r;
    try {
        for (const QString& item : LireReglage(SectionAbandonnes, CleEnSuspens(ACheminBase)).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = item.trimmed();
            const bool fermeture = t.endsWith(QLatin1String(":F"));
            bool ok = false;
            const qint64 flux = (fermeture ? t.chopped(2) : t).toLongLong(&ok);
            if (!ok || flux <= 0) continue;
            if (std::none_of(r.begin(), r.end(), [flux](const auto& AItem) { return AItem.first == flux; })) r.append({flux, fermeture});
        }
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envois abandonnés illisibles : ") + QString::fromUtf8(e.what()));
    }
    return r;
}

void EcrireAbandonnes(const QString& ACheminBase, const QList<std::pair<qint64, bool>>& AFlux) {
    QStringList items;
    for (const auto& [flux, fermeture] : AFlux) items << QString::number(flux) + (fermeture ? QStringLiteral(":F") : QString());
    EcrireReglage(SectionAbandonnes, CleEnSuspens(ACheminBase), items.join(QLatin1Char(';')));
}
}  // namespace

QList<qint64> EnvoisAbandonnes(const QString& ACheminBase) {
    QList<qint64> r;
    for (const auto& item : LireAbandonnes(ACheminBase)) r.append(item.first);
    return r;
}

QList<qint64> EnvoisAbandonnesALaFermeture(const QString& ACheminBase) {
    QList<qint64> r;
    for (const auto& item : LireAbandonnes(ACheminBase))
        if (item.second) r.append(item.first);
    return r;
}

void GarderEnvoiAbandonne(const QString& ACheminBase, qint64 AIdFlux, bool AALaFermeture) {
    if (ACheminBase.isEmpty()) return;
    try {
        QList<std::pair<qint64, bool>> flux = LireAbandonnes(ACheminBase);
        flux.removeIf([AIdFlux](const auto& AItem) { return AItem.first == AIdFlux; });
        flux.append({AIdFlux, AALaFermeture});
        if (flux.size() > AbandonnesMax) flux = flux.mid(flux.size() - AbandonnesMax);
        EcrireAbandonnes(ACheminBase, flux);
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envoi abandonné non gardé : ") + QString::fromUtf8(e.what()));
    }
}

void OublierEnvoiAbandonne(const QString& ACheminBase, qint64 AIdFlux) {
    if (ACheminBase.isEmpty()) return;
    try {
        QList<std::pair<qint64, bool>> flux = LireAbandonnes(ACheminBase);
        if (flux.removeIf([AIdFlux](const auto& AItem) { return AItem.first == AIdFlux; }) > 0) EcrireAbandonnes(ACheminBase, flux);
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envoi abandonné non oublié : ") + QString::fromUtf8(e.what()));
    }
}

void NoterEnvoiIncertain(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme) {
    TkTransaction t(ABase);
    ABase.Inscrire(QStringLiteral("ENVOI_INCERTAIN"), QStringLiteral("FLUX"), AIdFlux,
                   ContenuDeJournal({APlateforme, HorodatageMaintenant()}));
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d : envoi incertain à %s, la plateforme a peut-être reçu le fichier"),
                       {AIdFlux, APlateforme}));
}

void NoterEnvoiRefuse(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const QString& AIdTenu) {
    TkTransaction t(ABase);
    ABase.Inscrire(QStringLiteral("ENVOI_REFUSE"), QStringLiteral("FLUX"), AIdFlux,
                   ContenuDeJournal({APlateforme, AIdTenu, HorodatageMaintenant()}));
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d : refusé par %s, qui tient un autre fichier sous son numéro (identifiant %s)"),
                       {AIdFlux, APlateforme, AIdTenu}));
}

QString EnvoiRefuse(TkBase& ABase, qint64 AIdFlux) {
    if (!SansIdentifiant(ABase, AIdFlux)) return QString();
    const auto [genre, contenu] = DernierEnvoiNote(ABase, AIdFlux);
    if (genre != QLatin1String("ENVOI_REFUSE")) return QString();
    return contenu.section(QLatin1Char('\n'), 1, 1);
}

void NoterEnvoi(TkBase& ABase, qint64 AIdFlux, const QString& AIdPlateforme) {
    TkTransaction t(ABase);
    const qint64 changees = ABase.Executer(QStringLiteral("UPDATE FLUX SET ID_PLATEFORME = ? WHERE ID = ? AND ID_PLATEFORME IS NULL"),
                                           {AIdPlateforme, AIdFlux});
    if (changees == 0) return;
    ABase.Inscrire(QStringLiteral("ENVOI"), QStringLiteral("FLUX"), AIdFlux, LigneDeJournal(AIdPlateforme));
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d remis à la plateforme : %s"), {AIdFlux, AIdPlateforme}));
}

void EnvoyerEtNoter(TkBase& ABase, qint64 AIdFlux, TkFinEnvoi AFin) {
    QByteArray octets;
    QString format;
    QString numero;
    PreparerEnvoi(ABase, AIdFlux, octets, format, numero);
    if (FermetureDecidee())
        throw EkBase(FormatTraduit(QStringLiteral("Orv Ledra se ferme : l'envoi de la facture %s ne part pas."), {numero}));
    const TkReglagesPlateforme reglages = LireReglagesPlateforme(ABase);
    NoterEnvoisEnSuspens(ABase);
    const bool demanderAvant = EnvoiIncertain(ABase, AIdFlux);
    const QStringList autres = IdentifiantsDesAutresFlux(ABase, AIdFlux);
    // Written by the work, read by the completion once the work is over.
    auto idPlateforme = std::make_shared<QString>();
    auto perdu = std::make_shared<bool>(false);
    auto tenu = std::make_shared<QString>();
    RemettreHorsDuFil(
        ABase.Chemin(), Format(QStringLiteral("envoi du fichier émis %d (facture %s)"), {AIdFlux, numero}),
        [reglages, octets, format, numero, idPlateforme, perdu, tenu, demanderAvant, autres, AIdFlux] {
            try {
                *idPlateforme = EnvoyerFichier(reglages, octets, format, numero, demanderAvant, autres);
            } catch (const EPlateformeFe& e) {
                if (!e.IdTenu.isEmpty()) *tenu = e.IdTenu;
                // A file held under the number without saying which: this one
                // (its answer lost) as well as another. Sending again would
                // not help; the platform is asked first next time.
                if (e.CodeHttp == 409 && e.IdTenu.isEmpty()) {
                    *perdu = true;
                    throw EPlateformeFe(FormatTraduit(QStringLiteral("%s refuse la facture %s : elle détient déjà un fichier sous ce "
                                                                     "numéro, sans dire lequel (HTTP 409). Ce peut être celui-ci, "
                                                                     "reçu sans que sa réponse arrive, ou un autre : l'envoi est noté "
                                                                     "à vérifier, et « Vérifier l'envoi à %s » lui demandera ce "
                                                                     "qu'elle détient."),
                                                      {reglages.NomPlateforme(), numero, reglages.NomPlateforme()}));
                }
                // A check that did not come through leaves the send as uncertain as it was.
                if (!e.Incertain && demanderAvant && e.IdTenu.isEmpty())
                    throw EPlateformeFe(FormatTraduit(QStringLiteral("La vérification de l'envoi de la facture %s à %s n'a pas abouti "
                                                                     "(%s) : l'envoi reste à vérifier ; « Vérifier l'envoi à %s » la "
                                                                     "reprendra."),
                                                      {numero, reglages.NomPlateforme(), SansPoint(e.Message()), reglages.NomPlateforme()}));
                if (!e.Incertain) throw;
                *perdu = true;
                throw EPlateformeFe(FormatTraduit(QStringLiteral("La réponse de %s à l'envoi de la facture %s s'est perdue : la plateforme a "
                                                                 "peut-être reçu le fichier. L'envoi est noté incertain ; le prochain envoi "
                                                                 "lui demandera d'abord si elle le détient (%s)"),
                                                  {reglages.NomPlateforme(), numero, e.Message()}));
            }
            // Known at once, even when the completion never comes (the program ends).
            Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) reçu par la plateforme sous l'identifiant %s"),
                               {AIdFlux, numero, *idPlateforme}));
        },
        [AIdFlux, numero, idPlateforme, perdu, tenu, plateforme = reglages.Code, chemin = ABase.Chemin(),
         fin = std::move(AFin)](TkBase* ABaseOuverte, const QString& AErreur) {
            QString erreur = AErreur;
            if (!tenu->isEmpty()) {
                // Refused for another file under its number: not delivered,
                // and no longer uncertain.
                if (ABaseOuverte) {
                    try {
                        NoterEnvoiRefuse(*ABaseOuverte, AIdFlux, plateforme, *tenu);
                    } catch (const Exception& e) {
                        Journaliser(Format(QStringLiteral("Fichier émis %d : refus non noté : %s"), {AIdFlux, e.Message()}));
                    }
                }
            } else if (*perdu) {
                if (ABaseOuverte) {
                    try {
                        NoterEnvoiIncertain(*ABaseOuverte, AIdFlux, plateforme);
                    } catch (const Exception& e) {
                        erreur += QLatin1Char(' ') + MessageDe(e);
                        GarderEnvoiIncertain(chemin, AIdFlux, plateforme);
                    }
                } else {
                    Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) : envoi incertain à %s, non noté (entreprise fermée)"),
                                       {AIdFlux, numero, plateforme}));
                    GarderEnvoiIncertain(chemin, AIdFlux, plateforme);
                }
            } else if (erreur.isEmpty() && ABaseOuverte) {
                try {
                    NoterEnvoi(*ABaseOuverte, AIdFlux, *idPlateforme);
                } catch (const Exception& e) {
                    erreur = MessageDe(e);
                }
            } else if (erreur.isEmpty()) {
                erreur = FormatTraduit(QStringLiteral("La facture %s a été remise à la plateforme (identifiant %s), mais son "
                                                      "entreprise n'est plus ouverte : son envoi n'a pas pu être noté."),
                                       {numero, *idPlateforme});
            }
            if (!erreur.isEmpty() && !idPlateforme->isEmpty()) {
                Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) remis à la plateforme sous l'identifiant %s, "
                                                  "non noté : %s"),
                                   {AIdFlux, numero, *idPlateforme, erreur}));
                // As after a lost answer: the next send asks the platform and
                // adopts its identifier rather than giving it the file twice.
                bool note = false;
                if (ABaseOuverte) {
                    try {
                        NoterEnvoiIncertain(*ABaseOuverte, AIdFlux, plateforme);
                        note = true;
                    } catch (const Exception&) {
                        note = false;
                    }
                }
                if (!note) GarderEnvoiIncertain(chemin, AIdFlux, plateforme);
            }
            if (fin) fin(*idPlateforme, erreur);
        },
        // Cut off by the end of the program: the platform may keep the file,
        // so the next send asks it first, as after a lost answer.
        [AIdFlux, numero, plateforme = reglages.Code, chemin = ABase.Chemin()](TkBase* ABaseOuverte) {
            Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) : envoi coupé par la fin du programme, noté incertain"),
                               {AIdFlux, numero}));
            if (ABaseOuverte) {
                try {
                    NoterEnvoiIncertain(*ABaseOuverte, AIdFlux, plateforme);
                    return;
                } catch (const Exception& e) {
                    Journaliser(Format(QStringLiteral("Fichier émis %d : envoi incertain non noté dans la base : %s"), {AIdFlux, e.Message()}));
                }
            }
            GarderEnvoiIncertain(chemin, AIdFlux, plateforme);
        });
}

QList<TkEvenementPlateforme> ReleverEvenements(const TkReglagesPlateforme& AReglages, qint64& ARepere) {
    QList<TkEvenementPlateforme> resultat;
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client) return resultat;
    for (int page = 1;; ++page) {
        const qint64 avant = ARepere;
        bool encore = false;
        const QList<TkEvenementPlateforme> lot = client->Evenements(ARepere, encore);
        resultat << lot;
        // A page that leaves the cursor where it was would come back for ever.
        if (!encore || lot.isEmpty() || ARepere == avant) break;
        if (page >= PagesEvenementsMax) {
            Journaliser(Format(QStringLiteral("Relève des événements arrêtée après %d pages, reprise au repère %d à la prochaine relève"),
                               {PagesEvenementsMax, ARepere}));
            break;
        }
    }
    return resultat;
}

qint64 FluxDeLEvenement(TkBase& ABase, const TkEvenementPlateforme& AEvenement) {
    if (!AEvenement.IdFacture.isEmpty()) {
        const TkValeurSql v =
            ABase.Valeur(QStringLiteral("SELECT ID FROM FLUX WHERE SENS = 'EMIS' AND ID_PLATEFORME = ?"), {AEvenement.IdFacture});
        if (!v.EstNul()) return v.Entier();
    }
    if (AEvenement.NumeroFacture.isEmpty()) return 0;
    // Named by its number alone: a corrected invoice keeps its number, so the
    // event is about the file that was the current one at its date, never a
    // file issued after it. Without a date, it is read as dated after all.
    const bool date = !AEvenement.Date.EstVide();
    const QString moment = HorodatageEvenement(AEvenement.Date);
    QList<qint64> candidats;  // newest first
    qint64 premier = 0;       // the oldest sent flow of the number
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT ID, CREE_LE FROM FLUX WHERE SENS = 'EMIS' AND NUMERO_FACTURE = ? AND "
                                                   "ID_PLATEFORME IS NOT NULL ORDER BY CREE_LE DESC, ID DESC"),
                                    {AEvenement.NumeroFacture});
        while (q.Suivante()) {
            premier = q.Entier(QStringLiteral("ID"));
            if (!date || q.Texte(QStringLiteral("CREE_LE")) <= moment) candidats << premier;
        }
    }
    if (premier == 0) return 0;
    if (candidats.isEmpty()) {
        // Dated before every file of the number: the platform's clock and this
        // workstation's may differ, and only the oldest file can be meant.
        Journaliser(Format(QStringLiteral("Événement %s (facture %s) daté %s, avant le premier fichier émis sous ce numéro : noté sur "
                                          "le fichier émis %d"),
                           {AEvenement.Id, AEvenement.NumeroFacture, moment, premier}));
        return premier;
    }
    const qint64 courant = candidats.first();
    const int code = AEvenement.CodeReforme();
    if (candidats.size() < 2 || (code != 210 && code != 213)) return courant;
    // Both files existed at its date, and the number does not say which one
    // is rejected or refused. A delivered file is not turned into a rejected
    // one on that guess when the older file already holds such a status, or
    // when the newer one has gone further at the platform.
    const qint64 ancien = candidats.at(1);
    const bool ancienRejete = ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE IN (210, 213)"),
                                           {ancien})
                                  .Entier() > 0;
    const bool courantAvance =
        ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID = ? AND (DEPOSE_LE IS NOT NULL OR "
                                    "(STATUT IS NOT NULL AND STATUT NOT IN (210, 213)))"),
                     {courant})
            .Entier() > 0;
    if (!ancienRejete && !courantAvance) return courant;
    Journaliser(Format(QStringLiteral("Événement %s (facture %s, statut %d, daté %s) : il peut parler du fichier émis %d comme du "
                                      "fichier émis %d ; noté sur le fichier émis %d, le plus récent garde son état"),
                       {AEvenement.Id, AEvenement.NumeroFacture, code, date ? moment : QStringLiteral("sans date"), ancien, courant,
                        ancien}));
    return ancien;
}

bool EvenementDejaNote(TkBase& ABase, qint64 AIdFlux, const TkEvenementPlateforme& AEvenement) {
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {AEvenement.Id}).Entier() > 0) return true;
    const int code = AEvenement.CodeReforme();
    return ReformeNoteeUneFois(code) &&
           ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE = ? AND SOURCE = 'PLATEFORME'"),
                        {AIdFlux, code})
                   .Entier() > 0;
}

namespace {

// Fetches that may still bring back an event that was not matched or read.
constexpr int EssaisEvenement = 3;

// Logs an event that stores no status. True when the cursor is to stop
// before it, so that the next fetch brings it again: three fetches in all,
// counted in the journal, after which it is skipped for good.
bool GarderEnAttente(TkBase& ABase, const TkEvenementPlateforme& AEvenement, const QString& ARaison) {
    if (AEvenement.Repere <= 0 || AEvenement.Id.isEmpty()) {
        Journaliser(Format(QStringLiteral("Événement %s sans statut : %s"), {AEvenement.Id, ARaison}));
        return false;
    }
    const QString contenu = LigneDeJournal(AEvenement.Id);
    const qint64 essais = ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'EVENEMENT_EN_ATTENTE' AND "
                                                      "OBJET = 'PLATEFORME' AND CONTENU = ?"),
                                       {contenu})
                              .Entier();
    if (essais >= EssaisEvenement) {
        Journaliser(Format(QStringLiteral("Événement %s ignoré pour de bon après %d relèves : %s"), {AEvenement.Id, EssaisEvenement, ARaison}));
        return false;
    }
    ABase.Inscrire(QStringLiteral("EVENEMENT_EN_ATTENTE"), QStringLiteral("PLATEFORME"), 1, contenu);
    Journaliser(Format(QStringLiteral("Événement %s sans statut (relève %d sur %d) : %s"),
                       {AEvenement.Id, static_cast<int>(essais + 1), EssaisEvenement, ARaison}));
    return true;
}

}  // namespace

int EnregistrerEvenements(TkBase& ABase, const QList<TkEvenementPlateforme>& AEvenements, qint64 ARepere, int AVersionLigne) {
    TkTransaction t(ABase);
    const TkValeurSql version = ABase.Valeur(QStringLiteral("SELECT VERSION_LIGNE FROM PLATEFORME WHERE ID = 1"));
    if (version.EstNul() || version.Entier() != AVersionLigne) {
        // The fetch ran under settings saved since: its cursor may be of
        // another platform. The next fetch brings the same events again.
        Journaliser(Format(QStringLiteral("Relève des événements ignorée : les réglages de la plateforme ont changé depuis son lancement "
                                          "(%d événement(s), repère %d)"),
                           {static_cast<int>(AEvenements.size()), ARepere}));
        return 0;
    }
    int nombre = 0;
    qint64 repere = ARepere;
    QList<qint64> touches;
    for (const TkEvenementPlateforme& e : AEvenements) {
        const qint64 flux = e.Illisible.isEmpty() ? FluxDeLEvenement(ABase, e) : 0;
        if (flux == 0) {
            const QString raison = e.Illisible.isEmpty() ? Traduire(QStringLiteral("aucun fichier émis de cette entreprise ne lui correspond"))
                                                         : e.Illisible;
            if (GarderEnAttente(ABase, e, raison)) repere = std::min(repere, e.Repere - 1);
            continue;
        }
        if (EvenementDejaNote(ABase, flux, e)) continue;
        const int code = e.CodeReforme();
        const QString codePlateforme = e.Code.trimmed();
        // A status holds a code: an event without any would refuse the whole
        // fetch, this one and every later one, since the cursor never moves.
        if (code == 0 && codePlateforme.isEmpty()) continue;
        const QString date = HorodatageEvenement(e.Date);
        const bool avecMontant = code == 212 && e.Montant != TkMontant();
        const qint64 centimes = avecMontant ? EnCentimes(e.Montant) : 0;
        ABase.Executer(QStringLiteral("INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, MOTIF, MONTANT, SOURCE, CODE_PLATEFORME, "
                                      "TEXTE_PLATEFORME, ID_EVENEMENT, CREE_LE) VALUES (?, ?, ?, ?, ?, 'PLATEFORME', ?, ?, ?, ?)"),
                       {flux, IdOuNul(code), date, TexteOuNul(e.Detail), avecMontant ? TkValeurSql(centimes) : TkValeurSql(),
                        TexteOuNul(codePlateforme), TexteOuNul(DebutTexte(e.Texte, 500)), e.Id, HorodatageMaintenant()});
        const qint64 id = ABase.DernierId();
        ABase.Inscrire(QStringLiteral("STATUT"), QStringLiteral("STATUTS"), id,
                       ContenuDeJournal({QString::number(flux), QString::number(code), date, codePlateforme, e.Id,
                                         avecMontant ? QString::number(centimes) : QString()}));
        ++nombre;
        if (!touches.contains(flux)) touches << flux;
    }
    // The platform's state is that of the newest status, as the status is:
    // an older one arriving later does not replace it.
    for (const qint64 flux : std::as_const(touches))
        ABase.Executer(QStringLiteral("UPDATE FLUX SET ETAT_PLATEFORME = (SELECT CODE_PLATEFORME FROM STATUTS WHERE ID_FLUX = FLUX.ID AND "
                                      "CODE_PLATEFORME IS NOT NULL ORDER BY DATE_STATUT DESC, ID DESC LIMIT 1) WHERE ID = ?"),
                       {flux});
    ABase.Executer(QStringLiteral("UPDATE PLATEFORME SET DERNIER_EVENEMENT = ?, RELEVE_LE = ? WHERE ID = 1 AND DERNIER_EVENEMENT <= ? "
                                  "AND VERSION_LIGNE = ?"),
                   {repere, HorodatageMaintenant(), repere, AVersionLigne});
    t.Valider();
    return nombre;
}

TkFacture FactureDuFlux(TkBase& ABase, qint64 AIdFlux) {
    QString nom;
    const QByteArray octets = LireFichierEmis(ABase, AIdFlux, nom);
    TkFacture facture;
    LireFactureFe(octets, facture);
    return facture;
}

TkMontant ResteAEncaisserFlux(TkBase& ABase, qint64 AIdFlux) {
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE = ? AND MONTANT IS NULL"), {AIdFlux, 212})
            .Entier() > 0)
        return TkMontant();
    const TkMontant encaisse =
        DeCentimes(ABase.Valeur(QStringLiteral("SELECT COALESCE(SUM(MONTANT), 0) FROM STATUTS WHERE ID_FLUX = ? AND CODE = ?"), {AIdFlux, 212})
                       .Entier());
    const TkMontant reste = FactureDuFlux(ABase, AIdFlux).NetAPayer - encaisse;
    return reste < TkMontant() ? TkMontant() : reste;
}

TkEncaissement PreparerEncaissement(TkBase& ABase, qint64 AIdFlux, TkMontant AMontant, TkDate ADate, QString& AIdPlateforme) {
    QString numero;
    QString typeCode;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT NUMERO_FACTURE, TYPE_CODE, ID_PLATEFORME FROM FLUX WHERE ID = ?"), {AIdFlux});
        if (!q.Suivante()) throw FluxIntrouvable(AIdFlux);
        numero = q.Texte(QStringLiteral("NUMERO_FACTURE"));
        typeCode = q.Texte(QStringLiteral("TYPE_CODE"));
        AIdPlateforme = q.Texte(QStringLiteral("ID_PLATEFORME"));
    }
    if (AIdPlateforme.isEmpty())
        throw EkBase(Traduire(QStringLiteral("Cette facture n'a pas été remise à la plateforme : notez son encaissement à la main.")));
    if (typeCode == QLatin1String("381") || typeCode == QLatin1String("503"))
        throw EkBase(Traduire(QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")));
    if (AMontant <= TkMontant()) throw EkBase(Traduire(QStringLiteral("Le montant encaissé est demandé.")));
    if (ADate.Jours() > Aujourdhui().Jours())
        throw EkBase(Traduire(QStringLiteral("La date du paiement ne peut pas être dans le futur.")));
    const TkMontant reste = ResteAEncaisserFlux(ABase, AIdFlux);
    if (reste < AMontant)
        throw EkBase(FormatTraduit(QStringLiteral("%s dépasse ce qui reste à encaisser sur la facture %s : %s."),
                                   {FormaterMontant(AMontant, MotifMontant), numero, FormaterMontant(reste, MotifMontant)}));
    TkEncaissement r;
    r.Date = ADate;
    r.Parts = RepartirEncaissement(AMontant, FactureDuFlux(ABase, AIdFlux).Tva);
    if (r.Parts.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("La facture %s ne porte aucun taux de TVA : l'encaissement ne se répartit pas."), {numero}));
    return r;
}

QList<TkEntreeAnnuaire> LireAnnuaireFe(const TkReglagesPlateforme& AReglages, const QString& ASiren) {
    if (!AReglages.EstApi())
        throw EkBase(Traduire(QStringLiteral("L'annuaire de la facturation électronique se lit par votre plateforme : réglez-la d'abord "
                                             "(page Entreprise).")));
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    return client->Annuaire(ChiffresDe(ASiren));
}

QString TypeAdresseAnnuaire(const QString& AAdresse, const QString& ASiren) {
    const QString siren = ChiffresDe(ASiren);
    if (siren.isEmpty()) return QStringLiteral("AUTRE");
    if (AAdresse == siren) return QStringLiteral("SIREN");
    const QString prefixe = siren + QLatin1Char('_');
    if (!AAdresse.startsWith(prefixe)) return QStringLiteral("AUTRE");
    const QString reste = AAdresse.mid(prefixe.size());
    if (reste.size() == 14 && ChiffresDe(reste) == reste) return QStringLiteral("SIRET");
    return QStringLiteral("SUFFIXE");
}

int EnregistrerAnnuaireFe(TkBase& ABase, qint64 AIdClient, const QList<TkEntreeAnnuaire>& AEntrees) {
    const TkClient client = LireClient(ABase, AIdClient);
    const QString siren = ChiffresDe(client.Siren);
    bool aDefaut = !AdresseFeParDefaut(ABase, AIdClient).isEmpty();
    if (AEntrees.isEmpty()) return 0;
    int ajoutees = 0;
    // An entry the address rule refuses is never stored, so never becomes
    // the client's default: the platform would refuse invoices sent to it.
    QList<TkEntreeAnnuaire> entrees;
    for (const TkEntreeAnnuaire& e : AEntrees) {
        if (const QString probleme = ProblemeAdresseFe(e.Adresse); !probleme.isEmpty()) {
            QString vue = DebutTexte(e.Adresse, 100);
            for (QChar& c : vue)
                if (c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char('?');
            Journaliser(Format(QStringLiteral("Annuaire : adresse « %s » du client %d ignorée : %s"), {vue, AIdClient, probleme}));
            continue;
        }
        entrees << e;
    }
    if (entrees.isEmpty()) return 0;
    TkTransaction t(ABase);
    for (const TkEntreeAnnuaire& e : std::as_const(entrees)) {
        const TkValeurSql id =
            ABase.Valeur(QStringLiteral("SELECT ID FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ? AND ADRESSE = ?"), {AIdClient, e.Adresse});
        const QString maintenant = HorodatageMaintenant();
        if (id.EstNul()) {
            const bool parDefaut = !aDefaut && e.Active;
            ABase.Executer(QStringLiteral("INSERT INTO CLIENTS_ADRESSES_FE (ID_CLIENT, TYPE_ADRESSE, ADRESSE, SCHEMA, PAR_DEFAUT, ACTIVE, "
                                          "SOURCE, VERIFIEE_LE, CREE_LE, MODIFIE_LE) VALUES (?, ?, ?, ?, ?, ?, 'ANNUAIRE', ?, ?, ?)"),
                           {AIdClient, TypeAdresseAnnuaire(e.Adresse, siren), e.Adresse,
                            e.Schema.isEmpty() ? QStringLiteral("0225") : e.Schema, parDefaut ? 1 : 0, e.Active ? 1 : 0, maintenant,
                            maintenant, maintenant});
            if (parDefaut) aDefaut = true;
            ++ajoutees;
        } else {
            ABase.Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET ACTIVE = ?, VERIFIEE_LE = ?, MODIFIE_LE = ? WHERE ID = ?"),
                           {e.Active ? 1 : 0, maintenant, maintenant, id.Entier()});
        }
    }
    for (const TkAdresseFe& a : LireAdressesFe(ABase, AIdClient)) {
        bool listee = false;
        for (const TkEntreeAnnuaire& e : std::as_const(entrees))
            if (MinusculesAscii(a.Adresse) == MinusculesAscii(e.Adresse)) {
                listee = true;
                break;
            }
        if (listee) continue;
        const QString maintenant = HorodatageMaintenant();
        ABase.Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET ACTIVE = 0, VERIFIEE_LE = ?, MODIFIE_LE = ? WHERE ID = ?"),
                       {maintenant, maintenant, a.Id});
    }
    t.Valider();
    return ajoutees;
}
