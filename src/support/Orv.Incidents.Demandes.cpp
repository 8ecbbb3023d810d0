// Support requests: questions and ideas from a verified e-mail address. The
// unwanted-word list and the search of a text for its entries, the e-mail
// code service (asking for a code, verifying it), the proofs of verified
// addresses kept for the day, the day's request counters, and the send of a
// request under the day's allowance.
#include "Orv.Incidents.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "Hote.Exception.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

#include "Orv.Incidents.Interne.h"

#ifndef LEDRA_ADRESSE_CODE
// A build may define its own address. PosterCode falls back on this one when the configuration
// leaves AdresseCode empty.
#define LEDRA_ADRESSE_CODE "https://support.invalid/support/code/"
#endif

// ---- Support requests -----------------------------------------------------------

namespace {

// Mots holds the folded forms that the search compares, Texte the trimmed entry as written, which
// callers get back. AjouterMotIndesirable admits no entry without words, and
// ChercherMotIndesirable relies on that when it reads the first one.
struct TkEntreeMots {
    QStringList Mots;
    QString Texte;
};

// Chargee says that a load was tried, not that it found entries, so a missing or unreadable list
// isn't looked for again at the next search.
struct TkListeMots {
    QList<TkEntreeMots> Entrees;
    bool Chargee = false;
};

// Only used from the main thread.
TkListeMots& ListeMots() {
    static TkListeMots liste;
    return liste;
}

const QString NomMotsIndesirables = QStringLiteral("Orv.MotsIndesirables.json");
const QString NomPreuves = QStringLiteral("preuves.txt");
const QString NomDemandes = QStringLiteral("demandes.txt");
constexpr qint64 TaillePreuvesMax = 1024 * 1024;
constexpr qint64 TailleDemandesMax = 4096;

void AjouterMotIndesirable(const QString& ATexte) {
    TkListeMots& liste = ListeMots();
    if (liste.Entrees.size() >= EntreesMotsIndesirablesMax) return;
    const QList<TkJetonTexte> jetons = DecouperEnMots(ATexte);
    TkEntreeMots entree;
    qsizetype lettres = 0;
    for (const TkJetonTexte& j : jetons) {
        entree.Mots.append(j.Forme);
        lettres += j.Forme.size();
    }
    // The length counted is that of the folded forms, where doubled letters are already one: "ll"
    // folds to "l", counts 1 and is dropped, while "a b" counts 2 and stays. A lone letter would
    // match far too much ordinary text.
    if (jetons.isEmpty() || lettres <= 1) return;
    entree.Texte = ATexte.trimmed();
    liste.Entrees.append(entree);
}

// Walks nested JSON and takes only its strings: object keys are passed over, and so are numbers,
// booleans and nulls. The order of this walk becomes the order in which the search tries the
// entries.
void ParcourirMots(const TkJson& AValeur) {
    if (AValeur.is_string()) {
        AjouterMotIndesirable(QString::fromStdString(AValeur.get<std::string>()));
    } else if (AValeur.is_object() || AValeur.is_array()) {
        for (const TkJson& v : AValeur) ParcourirMots(v);
    }
}

QString CleCourriel(const QString& ACourriel) { return QLocale().toLower(ACourriel.trimmed()); }

// When formatting the translated text yields nothing, the untranslated one is used instead, with
// its own plural rule: 0 and 1 take ASingulier, 2 and above APluriel.
QString FormatPluriel(const QString& ASingulier, const QString& APluriel, int N) {
    const QString traduit = TraduirePluriel(ASingulier, APluriel, N);
    if (const std::optional<QString> t = EssayerFormat(traduit, {N})) return *t;
    return Format(std::abs(N) > 1 ? APluriel : ASingulier, {N});
}

// The lines of a small file of the queue folder; none when it is missing,
// too big or unreadable.
QStringList LignesDuFichier(const QString& AChemin, qint64 AMax) {
    if (!QFileInfo::exists(AChemin)) return {};
    const std::optional<QByteArray> octets = LireFichierBorne(AChemin, AMax);
    if (!octets) return {};
    // Text ending in a line break gives one more, empty, line: "a\r\nb\r\n" becomes "a", "b" and
    // "". EcrirePreuve filters blank lines out for that reason.
    QStringList lignes = DecoderTexte(*octets).split(QLatin1Char('\n'));
    for (QString& l : lignes)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lignes;
}

// Replaces the whole file with ALignes, so a caller must pass the lines it wants kept. The callers
// hold VerrouIncidents from their read up to this write; otherwise two updates could overwrite
// each other.
bool EcrireLignes(const QString& ANom, const QStringList& ALignes) {
    const QString dossier = DossierAttenteIncidents();
    if (!PreparerDossier(dossier)) return false;
    QString texte;
    for (const QString& l : ALignes) texte += l + QStringLiteral("\r\n");
    return EcrireFichierPrive(dossier + ANom, texte.toUtf8());
}

bool AvecControle(const QString& ATexte) {
    for (const QChar c : ATexte)
        if (c.unicode() < 32) return true;
    return false;
}

// Serves both NoterPreuve and OublierPreuve: it drops the lines of this address, keeps those of
// the others and, with AAjouter, puts the new line at the end, so an address has one line at most.
// When the new values can't be stored, the old line is dropped all the same. Exceptions stop here,
// and callers aren't told that a write failed.
void EcrirePreuve(const QString& ACourriel, const QString& APreuve, const QString& AJusquAu, bool AAjouter) {
    try {
        const QString cle = CleCourriel(ACourriel);
        QMutexLocker verrou(&VerrouIncidents());
        QStringList gardees;
        for (const QString& l : LignesDuFichier(DossierAttenteIncidents() + NomPreuves, TaillePreuvesMax))
            if (!l.trimmed().isEmpty() && !l.startsWith(cle + QLatin1Char('\t'))) gardees.append(l);
        // A proof or a day holding a tab or a line end would break the file's lines.
        if (AAjouter && !cle.isEmpty() && !APreuve.isEmpty() && !AvecControle(APreuve) && !AvecControle(AJusquAu) &&
            !AvecControle(cle))
            gardees.append(cle + QLatin1Char('\t') + APreuve + QLatin1Char('\t') + AJusquAu);
        EcrireLignes(NomPreuves, gardees);
    } catch (...) {
    }
}

// Called with VerrouIncidents held. A file that is missing, too big or from another day gives
// fresh counters, which is how the count restarts each day without any cleanup.
TkDemandesDuJour DemandesDuJour() {
    const QString chemin = DossierAttenteIncidents() + NomDemandes;
    if (!QFileInfo::exists(chemin)) return {};
    const std::optional<QByteArray> octets = LireFichierBorne(chemin, TailleDemandesMax);
    if (!octets) return {};
    return LireDemandesDuJour(*octets, DateDuJour()).value_or(TkDemandesDuJour());
}

// Turns every outcome into a result that can be shown. Without a response, r goes back with its
// Statut untouched, which TexteRefusCode tells apart from a refusal; an exception ends up as text
// in Detail.
TkReponseCode PosterCode(const QByteArray& AJson) {
    TkReponseCode r;
    try {
        const TkConfigIncidents config = ConfigIncidents();
        const QString adresse = config.AdresseCode.isEmpty() ? QStringLiteral(LEDRA_ADRESSE_CODE) : config.AdresseCode;
        const std::optional<TkReponseHttp> reponse = PosterAuSupport(adresse, AJson, r.Detail);
        if (!reponse) return r;
        return LireReponseCode(reponse->Statut, QString::fromUtf8(reponse->Corps));
    } catch (...) {
        r.Detail = RaisonDe(std::current_exception());
    }
    return r;
}

}  // namespace

QString ReplierCaractere(QChar ACaractere) {
    // The two strings are paired by index and must keep the same length: a character added to one
    // needs its counterpart at the same place in the other. The lookup follows lower-casing, so
    // lower-case forms are enough. As "4" and "@" both give "a", "b4l" and "b@l" fold to "bal".
    static const QString source = QStringLiteral("àâäáãåçèéêëìíîïñòóôöõøùúûüýÿ0134@");
    static const QString cible = QStringLiteral("aaaaaaceeeeiiiinoooooouuuuyyoieaa");
    const QString bas = QLocale().toLower(QString(ACaractere));
    if (bas == QStringLiteral("æ")) return QStringLiteral("ae");
    if (bas == QStringLiteral("œ")) return QStringLiteral("oe");
    if (bas == QStringLiteral("ß")) return QStringLiteral("ss");
    if (bas.size() == 1) {
        const qsizetype i = source.indexOf(bas.at(0));
        if (i >= 0) return QString(cible.at(i));
    }
    return bas;
}

// Debut and Longueur refer to ATexte and not to the folded text, which may be longer, so that a
// caller can select the word in the original. "Œuf !" gives one token with Debut 1, Longueur 3 and
// Forme "oeuf".
QList<TkJetonTexte> DecouperEnMots(const QString& ATexte) {
    QList<TkJetonTexte> jetons;
    int debut = 0;  // 1-based; 0 while no word is open
    QString replie;
    const auto fermer = [&](int AFin) {
        if (debut == 0) return;
        QString forme;
        // A run of the same letter shrinks to one, so "baalll" compares equal to "bal"; digits
        // that are still digits after folding keep their repeats, and "22" stays "22". List
        // entries and searched texts both pass through here, so an entry with a double letter
        // still matches.
        for (const QChar c : replie)
            if (!(c.isLetter() && !forme.isEmpty() && forme.back() == c)) forme.append(c);
        jetons.append({debut, AFin - debut + 1, forme});
        debut = 0;
        replie.clear();
    };
    const int n = static_cast<int>(ATexte.size());
    for (int i = 1; i <= n; ++i) {
        const QString f = ReplierCaractere(ATexte.at(i - 1));
        // The test is made on the folded character, so "@" counts as a letter and "x@y" is a
        // single word, "xay".
        if (f.isEmpty() || !(f.at(0).isLetter() || f.at(0).isDigit())) {
            fermer(i - 1);
            continue;
        }
        if (debut == 0) debut = i;
        replie += f;
    }
    // Closes a word that runs up to the end of the text; when none is open, this does nothing.
    fermer(n);
    return jetons;
}

void LireListeMots(const QString& ATexte) {
    TkListeMots& liste = ListeMots();
    // Set even when the text turns out to be unreadable, so that ChargerMotsIndesirables doesn't
    // later replace a list given here.
    liste.Chargee = true;
    liste.Entrees.clear();
    try {
        const std::optional<TkJson> j = EssayerLireJson(ATexte.toUtf8(), TailleMotsIndesirablesMax);
        if (!j) return;
        // With a "mots" member, only that member is walked. Any other JSON is walked whole, so a
        // bare array of strings works too.
        if (const TkJson* mots = j->is_object() ? JsonMembre(*j, "mots") : nullptr)
            ParcourirMots(*mots);
        else
            ParcourirMots(*j);
    } catch (...) {
        liste.Entrees.clear();
    }
}

void ChargerMotsIndesirables() {
    if (ListeMots().Chargee) return;
    ListeMots().Chargee = true;
    std::optional<QByteArray> octets;
    const QString ressource = QStringLiteral(":/") + NomMotsIndesirables;
    const QString fichier = QCoreApplication::applicationDirPath() + QLatin1Char('/') + NomMotsIndesirables;
    // The compiled-in resource wins, and the file beside the program is tried only when there is
    // no such resource, not when reading the resource fails.
    if (QFileInfo::exists(ressource))
        octets = LireFichierBorne(ressource, TailleMotsIndesirablesMax);
    else if (QFileInfo::exists(fichier))
        octets = LireFichierBorne(fichier, TailleMotsIndesirablesMax);
    if (octets) LireListeMots(DecoderTexte(*octets));
}

QStringList MotsIndesirables() {
    QStringList textes;
    for (const TkEntreeMots& e : ListeMots().Entrees) textes.append(e.Texte);
    return textes;
}

// Looks for each entry as a run of consecutive whole words, so punctuation and spacing between
// them don't matter. The first match in the list's order wins, even if another entry occurs
// earlier in the text. APosition is 1-based, and 0 means nothing was found. In "un gros mot", the
// entry "gros mot" covers tokens starting at 4 and 9, hence position 4 and length 9 + 3 - 4 = 8.
QString ChercherMotIndesirable(const QString& ATexte, int& APosition, int& ALongueur) {
    APosition = 0;
    ALongueur = 0;
    ChargerMotsIndesirables();
    const QList<TkJetonTexte> jetons = DecouperEnMots(ATexte);
    // A long list is walked in its order, but only the entries whose first
    // word the text holds are looked for along the text.
    QSet<QString> formes;
    for (const TkJetonTexte& j : jetons) formes.insert(j.Forme);
    for (const TkEntreeMots& entree : ListeMots().Entrees) {
        if (!formes.contains(entree.Mots.first())) continue;
        const qsizetype n = entree.Mots.size();
        // An entry with more words than the text never enters this loop.
        for (qsizetype j = 0; j + n <= jetons.size(); ++j) {
            bool egal = true;
            for (qsizetype k = 0; k < n && egal; ++k) egal = jetons[j + k].Forme == entree.Mots[k];
            if (!egal) continue;
            const TkJetonTexte& dernier = jetons[j + n - 1];
            APosition = jetons[j].Debut;
            ALongueur = dernier.Debut + dernier.Longueur - APosition;
            return entree.Texte;
        }
    }
    return QString();
}

TkReponseCode LireReponseCode(int AStatut, const QString& ACorps) {
    TkReponseCode r;
    r.Statut = AStatut;
    const std::optional<TkJson> objet = LireObjetJson(ACorps);
    r.Raison = ValeurJson(objet, "raison");
    r.Preuve = ValeurJson(objet, "preuve");
    r.JusquAu = ValeurJson(objet, "jusqu_au");
    if (objet) {
        if (const TkJson* essais = JsonMembre(*objet, "essais_restants"); essais && essais->is_number()) {
            const double v = essais->get<double>();
            // Converting a double outside the range of int is undefined, hence the clamp before
            // the cast: 2.9 becomes 2 and 1e12 becomes 2147483647. A number that isn't finite
            // leaves the field at its default.
            if (std::isfinite(v)) r.EssaisRestants = static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
        }
    }
    // Success is status 200 exactly; another 2xx status is reported as a refusal.
    r.Ok = AStatut == 200;
    if (!r.Ok) r.Detail = QStringLiteral("HTTP %1").arg(AStatut);
    return r;
}

// Returns only once the exchange is over, which is why the window runs it through HorsDuFil. The
// address is sent trimmed but with its letter case kept, unlike the key used for the proofs.
TkReponseCode DemanderCodeCourriel(const QString& ACourriel) {
    TkEcrivainJson e(TkEchappementJson::ejCourts);
    e.DebutObjet()
        .Cle(QStringLiteral("format")).Entier(1)
        .Membre(QStringLiteral("demande"), "envoyer")
        .Membre(QStringLiteral("produit"), ConfigIncidents().Produit)
        .Membre(QStringLiteral("langue"), TkLangue::Code())
        .Membre(QStringLiteral("courriel"), ACourriel.trimmed())
        .FinObjet();
    return PosterCode(e.Octets());
}

TkReponseCode VerifierCodeCourriel(const QString& ACourriel, const QString& ACode) {
    TkEcrivainJson e(TkEchappementJson::ejCourts);
    e.DebutObjet()
        .Cle(QStringLiteral("format")).Entier(1)
        .Membre(QStringLiteral("demande"), "verifier")
        .Membre(QStringLiteral("courriel"), ACourriel.trimmed())
        .Membre(QStringLiteral("code"), ACode.trimmed())
        .FinObjet();
    return PosterCode(e.Octets());
}

// A known reason decides the text first. Failing that, a non-zero Statut means the site did
// answer, and 0 that no answer came.
QString TexteRefusCode(const TkReponseCode& AReponse) {
    const QString& raison = AReponse.Raison;
    if (raison == QStringLiteral("code_faux")) {
        if (AReponse.EssaisRestants <= 0) return Traduire(QStringLiteral("Code incorrect."));
        return FormatPluriel(QStringLiteral("Code incorrect : encore %d essai."), QStringLiteral("Code incorrect : encore %d essais."),
                             AReponse.EssaisRestants);
    }
    if (raison == QStringLiteral("code_epuise"))
        return Traduire(QStringLiteral("Trop d'essais : ce code ne vaut plus. Effacez-le et cliquez sur Envoyer pour en recevoir un nouveau."));
    if (raison == QStringLiteral("code_expire"))
        return Traduire(QStringLiteral("Ce code a expiré : effacez-le et cliquez sur Envoyer pour en recevoir un nouveau."));
    if (raison == QStringLiteral("codes_adresse"))
        return Traduire(QStringLiteral("Trop de codes envoyés aujourd'hui à cette adresse : réessayez demain."));
    if (raison == QStringLiteral("codes_ip"))
        return Traduire(QStringLiteral("Trop de codes demandés aujourd'hui depuis cette connexion internet : réessayez demain."));
    if (AReponse.Statut != 0) return FormatTraduit(QStringLiteral("Le site a refusé la demande (%s)."), {AReponse.Detail});
    return Traduire(QStringLiteral("Pas de réponse du site : vérifiez la connexion internet, puis réessayez."));
}

QString PreuveDansTexte(const QByteArray& AOctets, const QString& ACle, const QString& AJour) {
    if (ACle.isEmpty()) return QString();
    for (QString ligne : DecoderTexte(AOctets).split(QLatin1Char('\n'))) {
        if (ligne.endsWith(QLatin1Char('\r'))) ligne.chop(1);
        const QStringList champs = ligne.split(QLatin1Char('\t'));
        // Exactly three fields are required, so a damaged line is skipped. The days are compared
        // as text, which orders them properly only if both are written year first with padded
        // numbers. A proof whose last day is AJour still counts.
        if (champs.size() == 3 && champs[0] == ACle && champs[2] >= AJour) return champs[1];
    }
    return QString();
}

// An empty result covers no proof, an expired one and a failed read alike; for the window it means
// that a code has to be asked for.
QString PreuveValide(const QString& ACourriel) {
    try {
        const QString cle = CleCourriel(ACourriel);
        if (cle.isEmpty()) return QString();
        QMutexLocker verrou(&VerrouIncidents());
        const QString chemin = DossierAttenteIncidents() + NomPreuves;
        if (!QFileInfo::exists(chemin)) return QString();
        const std::optional<QByteArray> octets = LireFichierBorne(chemin, TaillePreuvesMax);
        return octets ? PreuveDansTexte(*octets, cle, DateDuJour()) : QString();
    } catch (...) {
        return QString();
    }
}

void NoterPreuve(const QString& ACourriel, const QString& APreuve, const QString& AJusquAu) {
    EcrirePreuve(ACourriel, APreuve, AJusquAu, true);
}

void OublierPreuve(const QString& ACourriel) { EcrirePreuve(ACourriel, QString(), QString(), false); }

// Lines without "=" and unknown names are skipped, and if a name is repeated its last value wins.
// No value is returned unless the "jour" line equals AJour, so yesterday's counts are never taken
// for today's.
std::optional<TkDemandesDuJour> LireDemandesDuJour(const QByteArray& AOctets, const QString& AJour) {
    QString jour;
    QString faites;
    QString restant;
    bool restantPresent = false;
    for (QString ligne : DecoderTexte(AOctets).split(QLatin1Char('\n'))) {
        if (ligne.endsWith(QLatin1Char('\r'))) ligne.chop(1);
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (egal < 0) continue;
        const QString nom = ligne.left(egal);
        const QString valeur = ligne.mid(egal + 1);
        if (nom == QStringLiteral("jour")) {
            jour = valeur;
        } else if (nom == QStringLiteral("faites")) {
            faites = valeur;
        } else if (nom == QStringLiteral("restant_ip")) {
            restant = valeur;
            restantPresent = true;
        }
    }
    if (jour != AJour) return std::nullopt;
    TkDemandesDuJour d;
    bool ok = false;
    const int n = faites.toInt(&ok);
    d.Faites = ok ? n : 0;
    if (restantPresent) {
        const int r = restant.toInt(&ok);
        // -1 stands for an unknown remainder, and RestantAujourdhui then applies the workstation's
        // own limit alone.
        d.RestantIp = ok ? r : -1;
    }
    return d;
}

// The stricter of two limits applies: if DemandesParJourMax were 5, with 2 requests made and 1
// left for the connection, the result would be min(3, 1) = 1. An exception gives the full
// allowance rather than blocking the user.
int RestantAujourdhui() {
    try {
        QMutexLocker verrou(&VerrouIncidents());
        const TkDemandesDuJour d = DemandesDuJour();
        int restant = std::max(DemandesParJourMax - d.Faites, 0);
        if (d.RestantIp >= 0) restant = std::min(restant, d.RestantIp);
        return restant;
    } catch (...) {
        return DemandesParJourMax;
    }
}

void NoterDemande(const TkResultatEnvoi& AResultat) {
    try {
        QMutexLocker verrou(&VerrouIncidents());
        // Read and rewritten under a single lock, so that two sends ending together are both
        // counted.
        TkDemandesDuJour d = DemandesDuJour();
        // A request kept on the workstation leaves later: it counts today too.
        if (AResultat.Issue == TkIssueEnvoi::ieEnvoye || AResultat.Issue == TkIssueEnvoi::ieEnAttente)
            d.Faites = d.Faites >= std::numeric_limits<int>::max() - 1 ? d.Faites : d.Faites + 1;
        // A remainder given by the service wins. Without one, the reason "limite_ip" implies 0,
        // and any other outcome leaves the earlier value in place.
        if (AResultat.RestantIpConnu)
            d.RestantIp = AResultat.RestantIp;
        else if (AResultat.Raison == QStringLiteral("limite_ip"))
            d.RestantIp = 0;
        QStringList lignes{QStringLiteral("jour=") + DateDuJour(), QStringLiteral("faites=") + QString::number(d.Faites)};
        if (d.RestantIp >= 0) lignes.append(QStringLiteral("restant_ip=") + QString::number(d.RestantIp));
        EcrireLignes(NomDemandes, lignes);
    } catch (...) {
    }
}

QString TexteRestant(int ARestant) {
    if (ARestant <= 0) return Traduire(QStringLiteral("Limite du jour atteinte pour les questions et les idées : revenez demain."));
    return FormatPluriel(QStringLiteral("Il vous reste %d question ou idée aujourd'hui."),
                         QStringLiteral("Il vous reste %d questions ou idées aujourd'hui."), ARestant);
}

// Checks the allowance before anything is sent, posts, then counts the outcome. RestantAujourdhui
// and NoterDemande each take the lock for themselves, so this method doesn't hold it while
// posting. ADemande receives its number only when the request was sent; one that has to wait goes
// to the queue instead.
TkResultatEnvoi EnvoyerDemande(TkIncident& ADemande) {
    TkResultatEnvoi r;
    if (RestantAujourdhui() <= 0) {
        r.Issue = TkIssueEnvoi::ieLimite;
        r.Raison = QStringLiteral("limite_poste");
        return r;
    }
    r = PosterIncident(JsonIncidentBorne(ADemande));
    NoterDemande(r);
    switch (r.Issue) {
        case TkIssueEnvoi::ieEnvoye:
            ADemande.Numero = r.Numero;
            AjouterAuFil(QStringLiteral("demande ") + r.Numero + QStringLiteral(" envoyée"));
            break;
        case TkIssueEnvoi::ieEnAttente: MettreIncidentEnAttente(ADemande); break;
        case TkIssueEnvoi::ieRefuse:
        case TkIssueEnvoi::ieLimite: break;
    }
    return r;
}

bool CourrielValide(const QString& ATexte) {
    const QString t = ATexte.trimmed();
    if (t.size() > 200) return false;
    const qsizetype arobase = t.indexOf(QLatin1Char('@'));
    if (arobase < 1 || t.indexOf(QLatin1Char('@'), arobase + 1) >= 0) return false;
    for (const QChar c : t)
        if (c.isSpace()) return false;
    return t.indexOf(QLatin1Char('.'), arobase + 2) >= 0 && !t.endsWith(QLatin1Char('.'));
}
