/*
 * Keeps the PLATEFORME row that says how a base reaches its e-invoicing platform, and turns it
 * into a client object to call. The row is read into a settings record, saved back under a row
 * version, or rewritten by the one-click consent; CreerPlateforme then picks the client from that
 * record. The consent's refresh token stays in the row, where TkCoffreBase rotates it under a
 * process-wide lock. Directory answers take another path: read through the client, filtered, then
 * merged into a customer's addresses in one transaction.
 */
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

// These words are stored in MODE_ACCES. The token update in TkCoffreBase spells 'AUTORISATION'
// inside its SQL, so a constant changed alone would leave that update matching no row.
const QString Identifiants = QStringLiteral("IDENTIFIANTS");
const QString Autorisation = QStringLiteral("AUTORISATION");

// Rotations of the refresh token, one at a time in the whole process: the
// second worker then reads the token the first one stored.
std::mutex VerrouCoffre;

// Read from the configuration at each call, so the authorize, token and revoke addresses all
// follow the same root.
QString RacineSuperPdp() { return ConfigurationPlateforme().RacineSuperPdp; }
QString AdresseRevocation() { return RacineSuperPdp() + QStringLiteral("/oauth2/revoke"); }

QString AccordPlusSurCePoste() {
    return Traduire(QStringLiteral("L'accord avec SUPER PDP n'est plus sur ce poste : reliez de nouveau la plateforme "
                                   "(page Entreprise, onglet Plateforme agréée)."));
}

// Letters A to Z lowered, every other character kept.
QString MinusculesAscii(const QString& ATexte) {
    QString r = ATexte;
    // Adding 32 takes 'A' (65) to 'a' (97). An accented capital is outside the range and stays, so
    // the result does not depend on the locale.
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return r;
}

// The protected form of a secret that is to be stored; a protection that
// fails must not leave the row saying a secret is kept when none is.
QString ProtegerOuRefuser(const QString& ASecret) {
    // An empty result is how a failed protection shows. Both savers call this before they open
    // their transaction, so the throw leaves the row untouched.
    const QString protege = ProtegerSecret(ASecret);
    if (protege.isEmpty())
        throw EkBase(Traduire(QStringLiteral("Le secret ne peut pas être protégé sur ce poste (clé du poste illisible) : "
                                             "rien n'est enregistré.")));
    return protege;
}


// The row exists in every base made here; a base that lost it gets it back
// with its defaults, so that a save can succeed at all.
void AssurerLigne(TkBase& ABase) {
    // OR IGNORE makes this do nothing when row 1 is there, so both savers can run it first without
    // a test.
    ABase.Executer(QStringLiteral("INSERT OR IGNORE INTO PLATEFORME (ID, MODIFIE_LE) VALUES (1, ?)"), {HorodatageMaintenant()});
}

}  // namespace

// ---------------------------------------------------------------- the record

bool TkReglagesPlateforme::EstApi() const { return Code == SuperPdp || Code == Afnor; }
// The access mode counts with SUPER PDP alone: AUTORISATION left in the record beside another code
// is not a consent.
bool TkReglagesPlateforme::EstAccord() const { return Code == SuperPdp && ModeAcces == Autorisation; }
bool TkReglagesPlateforme::EstAfnor() const { return Code == Afnor; }
// False for manual deposit even when the environment says sandbox, which is what a base without a
// settings row reads as.
bool TkReglagesPlateforme::EstBacASable() const { return EstApi() && Environnement == BacASable; }
// These three abilities follow the code, not the addresses: the AFNOR mode answers no even when it
// is pointed at SUPER PDP's own AFNOR addresses.
bool TkReglagesPlateforme::SaitControler() const { return Code == SuperPdp; }
bool TkReglagesPlateforme::SaitEncaisser() const { return Code == SuperPdp; }
bool TkReglagesPlateforme::SaitDeclarer() const { return Code == SuperPdp; }

// Empty for manual deposit. An AFNOR platform without a name gets a generic wording, so that
// messages built with it still read as sentences.
QString TkReglagesPlateforme::NomPlateforme() const {
    if (Code == SuperPdp) return QStringLiteral("SUPER PDP");
    if (Code == Afnor) return Nom.trimmed().isEmpty() ? Traduire(QStringLiteral("la plateforme")) : Nom.trimmed();
    return QString();
}

// The manual case is answered first because it has no environment to tell; the AFNOR and consent
// cases must come before the last line, which takes what remains as SUPER PDP with credentials.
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
    // Defaults for a base without the row: manual deposit, sandbox. The path is set before the
    // early return because the consent's vault later opens the base again by that path.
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
    // True when a secret is both stored and readable here. A stored text that gives back nothing
    // counts as no secret, and CreerPlateforme then asks for it to be typed again.
    r.ASecret = !secretProtege.trimmed().isEmpty() && !r.Secret.isEmpty();
    r.Nom = q.Texte(QStringLiteral("NOM"));
    r.UrlFlux = q.Texte(QStringLiteral("URL_FLUX"));
    r.UrlAnnuaire = q.Texte(QStringLiteral("URL_ANNUAIRE"));
    r.UrlJeton = q.Texte(QStringLiteral("URL_JETON"));
    r.Entreprise = q.Texte(QStringLiteral("ENTREPRISE"));
    r.DernierEvenement = q.Entier(QStringLiteral("DERNIER_EVENEMENT"));
    r.ReleveLe = q.Texte(QStringLiteral("RELEVE_LE"));
    r.VersionLigne = static_cast<int>(q.Entier(QStringLiteral("VERSION_LIGNE")));
    // The record says whether a readable token exists but does not carry it: each rotation
    // replaces the token, so a copy held here could be spent by the time it is used. TkCoffreBase
    // reads it at the moment of use.
    r.AJeton = !DeprotegerSecret(q.Texte(QStringLiteral("JETON_PROTEGE"))).isEmpty();
    return r;
}

// Checks and the protection of the secret come first, then one guarded UPDATE, and the caller's
// record is changed after the commit: when any step throws, the record still holds what the caller
// put in it, with its old version.
void EnregistrerReglagesPlateforme(TkBase& ABase, TkReglagesPlateforme& AReglages) {
    const QString code = AReglages.Code;
    if (code != Manuel && code != SuperPdp && code != Afnor)
        throw EkBase(FormatTraduit(QStringLiteral("Plateforme inconnue : %s."), {code}));
    const bool afnor = code == Afnor;
    if (afnor && (AReglages.UrlFlux.trimmed().isEmpty() || AReglages.UrlAnnuaire.trimmed().isEmpty() ||
                  AReglages.UrlJeton.trimmed().isEmpty()))
        throw EkBase(Traduire(QStringLiteral("L'API AFNOR d'une plateforme demande ses trois adresses : flux, annuaire, jeton.")));
    const QString secret = AReglages.Secret.trimmed();
    // A blank secret becomes NULL, and the COALESCE below then keeps the stored one: an empty
    // field means "unchanged", not "erase". The consent paths are what clear SECRET_PROTEGE.
    const TkValeurSql secretProtege = secret.isEmpty() ? TkValeurSql() : TkValeurSql(ProtegerOuRefuser(secret));

    TkTransaction t(ABase);
    AssurerLigne(ABase);
    QString codeStocke;
    QString fluxStocke;
    qint64 curseur = 0;
    {
        // The block closes this read before the UPDATE runs. When the row gives nothing, the
        // stored code stays empty and the platform counts as changed.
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
    // A cursor has no meaning on another platform, so it restarts when the code changes, or the
    // AFNOR flow address beyond letter case. AFNOR counts in time: a switch made at 15:00 starts
    // from 14:00, in microseconds. The others restart at 0. With nothing changed, the stored
    // cursor is written back as it was read.
    if (change) curseur = afnor ? MicrosecondesUnix(TkDate::DeQDateTime(MaintenantLocal().addSecs(-3600))) : 0;

    // Outside the AFNOR mode the name and the three addresses are stored as NULL, so leaving that
    // mode forgets them and coming back needs them again.
    const auto afnorOuNul = [&](const QString& ATexte) { return afnor ? TexteOuNul(ATexte) : TkValeurSql(); };
    // Values are bound by position: the sixth feeds the CASE, where 1 keeps the stored token and 0
    // erases it. Keeping it in SQL, rather than writing back a value read earlier, means a save
    // cannot put a spent token in place of a rotated one.
    const qint64 lignes = ABase.Executer(
        QStringLiteral("UPDATE PLATEFORME SET CODE = ?, ENVIRONNEMENT = ?, MODE_ACCES = ?, CLIENT_ID = ?, "
                       "SECRET_PROTEGE = COALESCE(?, SECRET_PROTEGE), JETON_PROTEGE = CASE WHEN ? = 1 THEN JETON_PROTEGE ELSE NULL END, "
                       "NOM = ?, URL_FLUX = ?, URL_ANNUAIRE = ?, URL_JETON = ?, DERNIER_EVENEMENT = ?, MODIFIE_LE = ?, "
                       "VERSION_LIGNE = VERSION_LIGNE + 1 WHERE ID = 1 AND VERSION_LIGNE = ?"),
        {code, AReglages.Environnement == Production ? Production : BacASable,
         AReglages.ModeAcces.isEmpty() ? Identifiants : AReglages.ModeAcces, TexteOuNul(AReglages.ClientId), secretProtege,
         AReglages.EstAccord() ? 1 : 0, afnorOuNul(AReglages.Nom), afnorOuNul(AReglages.UrlFlux), afnorOuNul(AReglages.UrlAnnuaire),
         afnorOuNul(AReglages.UrlJeton), curseur, HorodatageMaintenant(), AReglages.VersionLigne});
    // The version in the WHERE finds concurrent edits. Two windows open the row at version 5; the
    // first save makes it 6, the second still asks for 5, changes no row and ends here instead of
    // overwriting the first.
    if (lignes == 0)
        throw EkVersion(Traduire(QStringLiteral("Les réglages de la plateforme ont été modifiés ailleurs depuis leur ouverture : rouvrez-les.")));
    t.Valider();

    // The record now says what the row holds, and so does the log line.
    AReglages.Environnement = AReglages.Environnement == Production ? Production : BacASable;
    // Same default as the one bound in the UPDATE; the two must stay alike.
    if (AReglages.ModeAcces.isEmpty()) AReglages.ModeAcces = Identifiants;
    // Follows the increment made in SQL, so the same record can be saved again without being
    // reopened.
    ++AReglages.VersionLigne;
    AReglages.DernierEvenement = curseur;
    // Raised for a newly typed secret. With a blank one the stored secret was kept, and the flag
    // read earlier stands.
    if (!secret.isEmpty()) AReglages.ASecret = true;
    // Mirrors the CASE of the UPDATE, which has just erased the token in this mode.
    if (!AReglages.EstAccord()) AReglages.AJeton = false;
    Journaliser(Format(QStringLiteral("Plateforme réglée : %s"), {AReglages.EnClair()}));
}

// VERSION_LIGNE is left alone, so noting the company's label does not make an open settings window
// refuse its save. The label is cut to 200 characters, and an empty one becomes NULL.
void NoterEntreprisePlateforme(TkBase& ABase, const QString& AEntreprise) {
    ABase.Executer(QStringLiteral("UPDATE PLATEFORME SET ENTREPRISE = ? WHERE ID = 1"), {TexteOuNul(DebutTexte(AEntreprise, 200))});
}

QList<TkPlateformeAfnorConnue> PlateformesAfnorConnues() {
    const QString racine = RacineSuperPdp();
    // Filled by position: name, flow, directory, token. Reordering the fields of the struct would
    // silently swap the addresses.
    return {{QStringLiteral("SUPER PDP"), racine + QStringLiteral("/afnor-flow"), racine + QStringLiteral("/afnor-directory"),
             racine + QStringLiteral("/oauth2/token")}};
}

// ---------------------------------------------------------------- consent

QString ClientIdAccord(const QString& AEnvironnement) {
    // Whatever is not exactly Production, an empty text included, gets the sandbox client.
    const TkConfigurationPlateforme c = ConfigurationPlateforme();
    return AEnvironnement == Production ? c.ClientIdAccordProduction : c.ClientIdAccordBacASable;
}

// Builds the consent request from the configuration and the company's record and writes nothing:
// the base changes when EnregistrerAccord receives the tokens.
TkDemandeAccord PreparerDemandeAccord(TkBase& ABase, const QString& AEnvironnement) {
    const QString racine = RacineSuperPdp();
    const TkEntreprise entreprise = LireEntreprise(ABase);
    TkDemandeAccord d;
    d.ClientId = ClientIdAccord(AEnvironnement);
    d.UrlAutorisation = racine + QStringLiteral("/oauth2/authorize");
    d.UrlJeton = racine + QStringLiteral("/oauth2/token");
    d.Courriel = entreprise.Courriel.trimmed();
    const QString siren = ChiffresDe(entreprise.Siren);
    // The company number is passed in production and with exactly nine digits: "123 456 789" gives
    // 123456789 and is sent, while a shorter one is left out of the request rather than sent
    // wrong.
    if (AEnvironnement == Production && siren.size() == 9) {
        d.NumeroEntreprise = siren;
        d.SchemaNumero = QStringLiteral("fr_siren");
    }
    d.EmissionSeule = true;
    d.NomLogiciel = QStringLiteral("Orv Ledra");
    return d;
}

// Asks the platform first and writes last, so a failed call or a wrong environment leaves the
// previous settings in place. There is no version check here: a new consent replaces what the row
// holds, and because it raises VERSION_LIGNE, a settings window opened before it can no longer be
// saved over it.
QString EnregistrerAccord(TkBase& ABase, const QString& AEnvironnement, const TkJetonsAccord& AJetons) {
    const bool production = AEnvironnement == Production;
    const QString clientId = ClientIdAccord(AEnvironnement);
    QString entreprise;
    QString jeton;
    {
        // The base has no token yet, so the client works on a vault in memory. The reference is
        // taken before the vault is moved into the client, which then owns it: it is valid until
        // the end of this block, and the token must be copied out before that.
        auto coffre = std::make_unique<TkCoffreMemoire>(AJetons.Renouvellement);
        const TkCoffreMemoire& memoire = *coffre;
        TkSuperPdp client(clientId, std::move(coffre), RacineSuperPdp());
        client.Journal = [](const QString& ALigne) { Journaliser(QStringLiteral("SUPER PDP : ") + ALigne); };
        client.PoserAcces(AJetons.Acces, AJetons.DureeAcces);
        entreprise = client.Entreprise();
        // What the platform says of the company is compared with the chosen environment in both
        // directions, before anything is stored, so a sandbox company is not recorded as
        // production nor the reverse.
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
    // Protected after the network calls and before the transaction: no write lock is held while
    // the platform answers, and a failed protection stores nothing.
    const QString jetonProtege = ProtegerOuRefuser(jeton);

    TkTransaction t(ABase);
    AssurerLigne(ABase);
    // Linking again a base already on SUPER PDP keeps its cursor, so events already fetched are
    // not read again. Coming from another code it restarts at 0, since an AFNOR cursor is a time
    // and would mean nothing here.
    const bool dejaSuperPdp =
        ABase.Valeur(QStringLiteral("SELECT CODE FROM PLATEFORME WHERE ID = 1")).Texte() == SuperPdp;
    const qint64 curseur =
        dejaSuperPdp ? ABase.Valeur(QStringLiteral("SELECT DERNIER_EVENEMENT FROM PLATEFORME WHERE ID = 1")).Entier() : 0;
    // Clears the secret and the AFNOR columns in the same statement that stores the token, so the
    // row describes a single way of access.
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
    // The row is cleared before the platform is called: whatever becomes of the revocation, this
    // base no longer uses the consent.
    const TkRevocationAccord r = RetirerAccordSansRevoquer(ABase);
    if (!r.Jeton.isEmpty()) RevoquerJeton(r.Url, r.ClientId, r.Jeton);
}

// For a caller that makes the network call itself, later. The token must be read before the
// UPDATE, which erases it; what is returned is then the one copy left to revoke with.
TkRevocationAccord RetirerAccordSansRevoquer(TkBase& ABase) {
    TkRevocationAccord r;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT CODE, MODE_ACCES, CLIENT_ID, JETON_PROTEGE FROM PLATEFORME WHERE ID = 1"));
        if (q.Suivante() && q.Texte(QStringLiteral("CODE")) == SuperPdp && q.Texte(QStringLiteral("MODE_ACCES")) == Autorisation) {
            r.ClientId = q.Texte(QStringLiteral("CLIENT_ID"));
            r.Jeton = DeprotegerSecret(q.Texte(QStringLiteral("JETON_PROTEGE")));
        }
    }
    // The address is set with a token and stays empty without one, so an empty token means there
    // is nothing to revoke.
    if (!r.Jeton.isEmpty()) r.Url = AdresseRevocation();
    // Not conditional on the mode read above: a base set otherwise also goes back to manual
    // deposit, with an empty token returned. The raised version makes a settings window opened
    // earlier refuse its save.
    ABase.Executer(QStringLiteral("UPDATE PLATEFORME SET CODE = ?, MODE_ACCES = ?, CLIENT_ID = NULL, SECRET_PROTEGE = NULL, JETON_PROTEGE = NULL, "
                                  "ENTREPRISE = NULL, DERNIER_EVENEMENT = 0, MODIFIE_LE = ?, VERSION_LIGNE = VERSION_LIGNE + 1 WHERE ID = 1"),
                   {Manuel, Identifiants, HorodatageMaintenant()});
    Journaliser(QStringLiteral("Accord avec SUPER PDP retiré : dépôt à la main"));
    return r;
}

// ---------------------------------------------------------------- the vault

void TkCoffreBase::Renouveler(const std::function<QString(const QString&)>& ARenouveler) {
    // Held from the read of the token to the write of its successor, network call included. The
    // mutex is not recursive, so ARenouveler must not come back into this method on the same
    // thread.
    std::lock_guard verrou(VerrouCoffre);
    // A connection of its own makes the new token's write independent of any transaction the
    // caller may roll back. In return, a caller must not hold a write transaction on the base
    // while using the client: the UPDATE below would wait for that lock and could fail once the
    // busy delay is over.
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
    // The platform gave back the same token: nothing was spent and there is nothing to store.
    if (nouveau == actuel) return;

    // The grant took time and nothing else takes this lock: the row is only
    // written when it still holds the consent and the token read above, so a
    // withdrawal, a save in another mode or a new consent made meanwhile wins.
    const QString nouveauProtege = ProtegerSecret(nouveau);
    qint64 lignes = 0;
    // Both ways of failing to store the token, protection and database, leave their reason here
    // and end in the same message below.
    QString echec = nouveauProtege.isEmpty() ? QStringLiteral("clé du poste illisible") : QString();
    if (echec.isEmpty()) {
        try {
            // The comparison is made on the protected text as it was read, not on the clear token.
            // VERSION_LIGNE is not raised, so a rotation in the background does not make an open
            // settings window stale.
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
    // No error, yet no row matched: the consent was changed during the grant. For example, a
    // withdrawal set JETON_PROTEGE to NULL meanwhile; the token just obtained then belongs to no
    // stored consent, so it is revoked rather than left alive at the platform.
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
    // The name is copied into the callback, which lives inside the client and outlasts this
    // function and its parameter.
    const QString nom = AClient->Nom();
    AClient->Journal = [nom](const QString& ALigne) { Journaliser(nom + QStringLiteral(" : ") + ALigne); };
    return AClient;
}

}  // namespace

// Null means manual deposit, and callers must test for it; settings that are incomplete throw
// instead. The consent is handled first because it has no secret, and the check on credentials
// below would refuse it.
std::unique_ptr<TkPlateformeFe> CreerPlateforme(const TkReglagesPlateforme& AReglages) {
    if (AReglages.EstAccord()) {
        if (!AReglages.AJeton || AReglages.CheminBase.trimmed().isEmpty())
            throw EPlateformeFe(Traduire(QStringLiteral("L'accord avec SUPER PDP n'est pas sur ce poste : reliez de nouveau la plateforme "
                                                        "(page Entreprise, onglet Plateforme agréée).")));
        // The vault gets the path of the base and not a token, so each renewal starts from what
        // the row holds at that time.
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
    // Reached for manual deposit, and likewise for a code that is neither of the two above.
    return nullptr;
}

// Tries the settings as given in the record, saved or not, and writes nothing. It returns the
// company the platform names, or throws when the environment the platform reports is not the one
// chosen.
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

// ---------------------------------------------------------------- directory

QList<TkEntreeAnnuaire> LireAnnuaireFe(const TkReglagesPlateforme& AReglages, const QString& ASiren) {
    if (!AReglages.EstApi())
        throw EkBase(Traduire(QStringLiteral("L'annuaire de la facturation électronique se lit par votre plateforme : réglez-la d'abord "
                                             "(page Entreprise).")));
    // Not null here: the check above leaves the two API codes, and for those CreerPlateforme
    // returns a client or throws.
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    return client->Annuaire(ChiffresDe(ASiren));
}

// With SIREN 123456789: "123456789" gives SIREN, "123456789_12345678900012" gives SIRET because
// fourteen digits follow the underscore, "123456789_ACHATS" gives SUFFIXE, and "987654321" gives
// AUTRE.
QString TypeAdresseAnnuaire(const QString& AAdresse, const QString& ASiren) {
    const QString siren = ChiffresDe(ASiren);
    // Without this test an empty address would equal an empty SIREN, and any address starting with
    // an underscore would pass for a suffix.
    if (siren.isEmpty()) return QStringLiteral("AUTRE");
    if (AAdresse == siren) return QStringLiteral("SIREN");
    const QString prefixe = siren + QLatin1Char('_');
    if (!AAdresse.startsWith(prefixe)) return QStringLiteral("AUTRE");
    const QString reste = AAdresse.mid(prefixe.size());
    if (reste.size() == 14 && ChiffresDe(reste) == reste) return QStringLiteral("SIRET");
    return QStringLiteral("SUFFIXE");
}

// Merges a directory listing into the client's stored addresses: new ones are inserted, known ones
// refreshed, and those no longer listed turned inactive. The result counts the insertions alone,
// so 0 can also mean that existing rows were updated.
int EnregistrerAnnuaireFe(TkBase& ABase, qint64 AIdClient, const QList<TkEntreeAnnuaire>& AEntrees) {
    const TkClient client = LireClient(ABase, AIdClient);
    const QString siren = ChiffresDe(client.Siren);
    bool aDefaut = !AdresseFeParDefaut(ABase, AIdClient).isEmpty();
    // An empty listing changes nothing. Going on would reach the last loop with nothing to match
    // and turn all the client's addresses inactive.
    if (AEntrees.isEmpty()) return 0;
    int ajoutees = 0;
    // An entry the address rule refuses is never stored, so never becomes
    // the client's default: the platform would refuse invoices sent to it.
    QList<TkEntreeAnnuaire> entrees;
    for (const TkEntreeAnnuaire& e : AEntrees) {
        if (const QString probleme = ProblemeAdresseFe(e.Adresse); !probleme.isEmpty()) {
            // The address comes from outside: it is cut to 100 characters and its control
            // characters become '?', so a line break in it cannot start a false line in the log.
            QString vue = DebutTexte(e.Adresse, 100);
            for (QChar& c : vue)
                if (c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char('?');
            Journaliser(Format(QStringLiteral("Annuaire : adresse « %s » du client %d ignorée : %s"), {vue, AIdClient, probleme}));
            continue;
        }
        entrees << e;
    }
    // The same guard as for an empty listing, needed again now that refused entries are gone.
    if (entrees.isEmpty()) return 0;
    TkTransaction t(ABase);
    for (const TkEntreeAnnuaire& e : std::as_const(entrees)) {
        const TkValeurSql id =
            ABase.Valeur(QStringLiteral("SELECT ID FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ? AND ADRESSE = ?"), {AIdClient, e.Adresse});
        const QString maintenant = HorodatageMaintenant();
        if (id.EstNul()) {
            // The first new active entry becomes the default when the client has none. With A
            // inactive, B and C active, all new: A is stored without it, B takes it and sets
            // aDefaut, C does not, and the function returns 3.
            const bool parDefaut = !aDefaut && e.Active;
            ABase.Executer(QStringLiteral("INSERT INTO CLIENTS_ADRESSES_FE (ID_CLIENT, TYPE_ADRESSE, ADRESSE, SCHEMA, PAR_DEFAUT, ACTIVE, "
                                          "SOURCE, VERIFIEE_LE, CREE_LE, MODIFIE_LE) VALUES (?, ?, ?, ?, ?, ?, 'ANNUAIRE', ?, ?, ?)"),
                           {AIdClient, TypeAdresseAnnuaire(e.Adresse, siren), e.Adresse,
                            e.Schema.isEmpty() ? QStringLiteral("0225") : e.Schema, parDefaut ? 1 : 0, e.Active ? 1 : 0, maintenant,
                            maintenant, maintenant});
            if (parDefaut) aDefaut = true;
            ++ajoutees;
        } else {
            // Type, source and default are left as they are, so a default chosen earlier survives
            // a refresh.
            ABase.Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET ACTIVE = ?, VERIFIEE_LE = ?, MODIFIE_LE = ? WHERE ID = ?"),
                           {e.Active ? 1 : 0, maintenant, maintenant, id.Entier()});
        }
    }
    // Runs after the insertions, so new rows are read too and find themselves in the listing. An
    // address absent from it is kept but made inactive, whatever its source; one the address rule
    // refused above counts as absent.
    for (const TkAdresseFe& a : LireAdressesFe(ABase, AIdClient)) {
        bool listee = false;
        // Compared without regard to ASCII case: a stored "ABC" stays active when the directory
        // writes "abc".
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
