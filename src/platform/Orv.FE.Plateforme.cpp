/*
 * Turns data from an invoicing platform into clean text and amounts, and gives HTTP clients their
 * common token, request and error handling. A request goes through EnvoyerRequete, which asks
 * Jeton for an access token; that token is reused until its deadline, then obtained again with the
 * client secret or through the refresh token held in a vault. Failures become EPlateformeFe, with
 * the peer's words passed through the masking of known secrets before they reach a message or the
 * journal. The platform addresses and imposed delays are shared by the whole process under one
 * mutex, whereas tokens and the list of secrets belong to each client object.
 */
#include "Orv.FE.Plateforme.h"

#include <QDateTime>
#include <QMutex>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "Hote.ArretDuFil.h"
#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Hote.Json.h"
#include "Hote.TexteExterieur.h"
#include "Orv.Langue.h"

// ---- records ----

int TkEvenementPlateforme::CodeReforme() const {
    // Zero stands for "no known reform code": "fr:205" gives 205, while "fr:214", "fr:abc" and a
    // code without the prefix all give 0.
    if (!Code.startsWith(QLatin1String("fr:"))) return 0;
    bool ok = false;
    const int n = Code.mid(3).toInt(&ok);
    if (!ok) return 0;
    return (n >= 200 && n <= 213) || n == 220 || n == 501 ? n : 0;
}

// With no parts the result is a default TkMontant, the same starting value as in the other totals.
TkMontant TkEncaissement::Total() const {
    TkMontant t;
    for (const TkPartEncaissee& p : Parts) t += p.Montant;
    return t;
}

QString TkEncaissement::EnClair() const {
    QStringList parts;
    for (const TkPartEncaissee& p : Parts)
        parts << FormaterMontant(p.Montant, QStringLiteral("#,##0.00")) + QStringLiteral(" à ") +
                     FormaterFlottant(p.Taux, QStringLiteral("0.##")) + QStringLiteral(" %");
    return parts.join(QStringLiteral(" ; "));
}

TkMontant TkVenteDeclaree::TotalHt() const {
    TkMontant t;
    for (const TkFeTva& l : Tva) t += l.Base;
    return t;
}

TkMontant TkVenteDeclaree::TotalTva() const {
    TkMontant t;
    for (const TkFeTva& l : Tva) t += l.Montant;
    return t;
}

bool TkDeclaration::EstAcceptee() const { return Etat == QLatin1String("ppf:ereporting-response-ok"); }

bool TkDeclaration::EstRefusee() const {
    return Etat == QLatin1String("ppf:ereporting-ack-error") || Etat == QLatin1String("ppf:ereporting-rejected");
}

// Secrets are masked before control characters become spaces, because a mask must still match the
// text exactly as the peer sent it.
QString TexteNettoye(const QString& ATexte, const QStringList& AMasques) {
    QString r = ATexte;
    for (const QString& m : AMasques) {
        // Short masks would blank out pieces of ordinary words. The test also drops the empty
        // secret or token that TexteDuPair may pass, since an empty search string matches at every
        // position.
        if (m.size() < 4) continue;
        r.replace(m, QStringLiteral("[masqué]"));
        // A form echoed back carries it percent-encoded.
        const QString encode = QString::fromLatin1(EncoderPourcent(m));
        // Hexadecimal digits may come back in either case: a secret "ab/c" can be echoed as
        // "ab%2Fc" or "ab%2fc". When encoding changes nothing, the first replacement has already
        // done the work.
        if (encode != m) r.replace(encode, QStringLiteral("[masqué]"), Qt::CaseInsensitive);
    }
    // Each control character or line separator becomes one space, so a text from the peer stays on
    // a single line in a message or the journal.
    for (QChar& c : r)
        if (c.unicode() < 32 || c.unicode() == 127 || c == QChar(0x2028) || c == QChar(0x2029) ||
            (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            c = QLatin1Char(' ');
    // The marks of direction go; the blanks stay as they were.
    r.removeIf([](QChar c) { return MarqueDeSens(c.unicode()); });
    return r;
}

// Text that can't be read as a date is returned as TexteExterieur gave it, so the user still sees
// what the platform sent.
QString MomentLisible(const QString& AMoment) {
    const QString texte = TexteExterieur(AMoment, 40);
    // Digits first: the engine's reading of a date takes more than ISO 8601.
    if (texte.size() >= 10 && texte.size() <= 40 && texte.at(0).isDigit()) {
        // Ten characters mean a date without a time. It is read as a QDate so that no time zone
        // conversion can move it to another day: "2026-03-05" gives 05/03/2026 everywhere.
        if (texte.size() == 10) {
            const QDate d = QDate::fromString(texte, Qt::ISODate);
            if (d.isValid()) return FormatTraduit(QStringLiteral("le %s"), {d.toString(QStringLiteral("dd/MM/yyyy"))});
        } else {
            const QDateTime m = QDateTime::fromString(texte, Qt::ISODateWithMs);
            if (m.isValid()) {
                // The day may change here: "2026-03-05T23:30:00Z" on a machine one hour ahead of
                // UTC shows 06/03/2026 and 00:30.
                const QDateTime local = m.toLocalTime();
                return FormatTraduit(QStringLiteral("le %s à %s"), {local.toString(QStringLiteral("dd/MM/yyyy")),
                                                                    local.toString(QStringLiteral("HH:mm"))});
            }
        }
    }
    return texte;
}

// AMax counts code points, not UTF-16 units, so the cut can't separate the halves of a surrogate
// pair. For a letter followed by a pair, AMax = 2 keeps three units. Zero or a negative AMax gives
// an empty text.
QString DebutTexte(const QString& ATexte, int AMax) {
    qsizetype i = 0;
    for (int n = 0; n < AMax && i < ATexte.size(); ++n)
        i += (ATexte.at(i).isHighSurrogate() && i + 1 < ATexte.size() && ATexte.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return ATexte.left(i);
}

// Shares a payment among the VAT rates in proportion to the amounts including tax. With weights of
// 120.00 at 20 % and 55.00 at 10 %, a payment of 100.00 gives 100 × 120 / 175 = 68.57 for the
// first rate and the remaining 31.43 for the second. Without VAT lines the list is empty.
QList<TkPartEncaissee> RepartirEncaissement(TkMontant AMontant, const QList<TkFeTva>& ATva) {
    struct TkGroupe {
        double Taux;
        TkMontant Poids;
    };
    QList<TkGroupe> groupes;
    TkMontant total;
    for (const TkFeTva& l : ATva) {
        const TkMontant poids = l.Base + l.Montant;
        total += poids;
        // Rates are doubles, so they are matched within a small tolerance; lines at the same rate
        // then form one group, kept in order of first appearance.
        auto g = std::find_if(groupes.begin(), groupes.end(),
                              [&](const TkGroupe& G) { return std::fabs(G.Taux - l.Taux) < 0.0001; });
        if (g == groupes.end()) groupes.append({l.Taux, poids});
        else g->Poids += poids;
    }
    QList<TkPartEncaissee> parts;
    TkMontant faits;
    for (qsizetype i = 0; i < groupes.size(); ++i) {
        TkMontant part;
        // The last group takes what is left instead of its own rounded share, so the parts add up
        // to AMontant exactly. When the total weight is zero, the division is skipped and this
        // group receives the whole payment.
        if (i == groupes.size() - 1) part = AMontant - faits;
        else if (!total.EstNul())
            part = ArrondirAuCentime(AMontant.VersDouble() * groupes[i].Poids.VersDouble() / total.VersDouble());
        faits += part;
        parts.append({groupes[i].Taux, part});
    }
    return parts;
}

// ---- the abstract client ----

bool TkPlateformeFe::SaitDeclarer() const { return false; }

// Default for platforms that don't declare: each declaration method below ends in this exception,
// which is why those with a result have no return statement. SaitDeclarer lets a caller find out
// beforehand.
void TkPlateformeFe::RefuserDeclaration() const {
    throw EPlateformeFe(QStringLiteral("%s : %s ne passe pas par cette API."), {Nom(), "l'e-reporting"});
}

void TkPlateformeFe::DeclarerRegimeTva(const QString&, bool) { RefuserDeclaration(); }
QStringList TkPlateformeFe::DeclarerVentes(const QList<TkVenteDeclaree>&) { RefuserDeclaration(); }
QStringList TkPlateformeFe::DeclarerEncaissements(const QList<TkEncaissement>&) { RefuserDeclaration(); }
QString TkPlateformeFe::DeclarerVenteInternationale(const TkFacture&) { RefuserDeclaration(); }
QStringList TkPlateformeFe::DeclarerEncaissementsInternationaux(const QList<TkEncaissementInternational>&) {
    RefuserDeclaration();
}
QString TkPlateformeFe::ApercuDeclaration(TkDate, const QString&) { RefuserDeclaration(); }
QList<TkDeclaration> TkPlateformeFe::Declarations(qint64&, bool&) { RefuserDeclaration(); }

// ---- vaults ----

void TkCoffreMemoire::Renouveler(const std::function<QString(const QString&)>& ARenouveler) {
    // The assignment happens only once the callback has returned. If the renewal throws, the
    // previous token stays in place.
    FJeton = ARenouveler(FJeton);
}

// ---- configuration ----

namespace {
// Guards the configuration and both imposed delays. It isn't recursive, so a function that locks
// it must not be called while it is held.
QMutex VerrouConfiguration;
// A local static is built on first use, so a call made during the initialisation of another source
// file still finds it constructed.
TkConfigurationPlateforme& Configuration() {
    static TkConfigurationPlateforme c;
    return c;
}
// Milliseconds; zero or less means that nothing is imposed and NouveauClientHttp keeps its own
// values.
int DelaiConnexionImpose = 0;
int DelaiReponseImpose = 0;

// Accepts https with a host. Plain http passes only when the caller allows local addresses and the
// address is local; an empty root fails for want of a host.
bool RacineAdmise(const QString& ARacine, bool AAdmettreLocal) {
    const QUrl url(ARacine, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return AAdmettreLocal && url.scheme() == QLatin1String("http") && EstAdresseLocale(ARacine);
}
}  // namespace

void PoserConfigurationPlateforme(const TkConfigurationPlateforme& AConfiguration, bool AAdmettreLocal) {
    // Both roots are checked before anything is stored, so a refused address leaves the previous
    // configuration whole.
    for (const QString& racine : {AConfiguration.RacineSuperPdp, AConfiguration.RacineAnnuaire})
        if (!RacineAdmise(racine, AAdmettreLocal))
            throw EPlateformeFe(QStringLiteral("L'adresse de plateforme « %s » n'est pas une adresse https."), {racine});
    QMutexLocker v(&VerrouConfiguration);
    Configuration() = AConfiguration;
}

TkConfigurationPlateforme ConfigurationPlateforme() {
    // The copy is made under the lock, so the caller gets both roots from the same configuration
    // even if another thread replaces it.
    QMutexLocker v(&VerrouConfiguration);
    return Configuration();
}

// Applies to HTTP clients created afterwards, since the delays are read when NouveauClientHttp
// builds one.
void PoserDelaisPlateforme(int AConnexionMs, int AReponseMs) {
    QMutexLocker v(&VerrouConfiguration);
    DelaiConnexionImpose = AConnexionMs;
    DelaiReponseImpose = AReponseMs;
}

// ---- HTTP base ----

namespace {
// Seconds, used for the lifetime when the token answer doesn't give "expires_in".
constexpr qint64 DureeParDefaut = 1800;

QByteArray Utf8(const QString& A) { return A.toUtf8(); }
}  // namespace

// Leaves FCoffre null, which makes JetonBrut take the client credentials path.
TkPlateformeHttp::TkPlateformeHttp(const QString& AUrlJeton, const QString& AClientId, const QString& ASecret)
    : FUrlJeton(AUrlJeton.trimmed()), FClientId(AClientId.trimmed()), FSecret(ASecret.trimmed()) {}

// Takes ownership of the vault and leaves FSecret empty: access is then renewed with the vault's
// refresh token.
TkPlateformeHttp::TkPlateformeHttp(const QString& AUrlJeton, const QString& AClientId,
                                   std::unique_ptr<TkCoffreJeton> ACoffre)
    : FUrlJeton(AUrlJeton.trimmed()), FClientId(AClientId.trimmed()), FCoffre(std::move(ACoffre)) {}

TkClientHttp TkPlateformeHttp::NouveauClientHttp() {
    TkClientHttp c;
    c.DelaiConnexion = 10000;
    c.DelaiReponse = 60000;
    c.DelaiTotal = 120000;
    QMutexLocker v(&VerrouConfiguration);
    if (DelaiConnexionImpose > 0) c.DelaiConnexion = DelaiConnexionImpose;
    // The total limit follows the imposed response delay, so that a short delay isn't hidden by
    // the default two minutes: 500 ms gives a total of 1500 ms.
    if (DelaiReponseImpose > 0) {
        c.DelaiReponse = DelaiReponseImpose;
        c.DelaiTotal = DelaiReponseImpose * 3;
    }
    return c;
}

// FJeton must already hold the new token, because it is also added here to the texts to mask.
void TkPlateformeHttp::PoserExpiration(qint64 ADuree) {
    // Reuse rule on the monotonic clock: until now + max(D - 60, 30) seconds.
    const qint64 duree = std::clamp<qint64>(ADuree, 0, 1000000000);
    // A lifetime of 1800 s allows 1740 s of reuse; 60 s, or a negative value brought to 0, allows
    // 30 s. The floor avoids asking for a token at every request.
    FJetonJusqua = CompteurMs() + static_cast<quint64>(std::max<qint64>(duree - 60, 30)) * 1000;
    // Earlier tokens stay in the list, so one that is echoed late, after its replacement, is still
    // masked.
    if (!FJeton.isEmpty() && !FSecrets.contains(FJeton)) FSecrets << FJeton;
}

void TkPlateformeHttp::PoserAcces(const QString& AAcces, int ADuree) {
    // The token is set before its deadline, as PoserExpiration reads FJeton.
    FJeton = AAcces;
    PoserExpiration(ADuree);
}

void TkPlateformeHttp::Journaliser(const QString& ALigne) const {
    if (!Journal) return;
    // The journal is called while errors are being built; an exception from it would replace the
    // real failure, so it is swallowed.
    try {
        Journal(ALigne);
    } catch (...) {
    }
}

QString TkPlateformeHttp::TexteDuPair(const QString& ATexte) const {
    // Works on a copy: the current secret and token are added for this call only, which covers a
    // token not yet recorded by PoserExpiration.
    QStringList masques = FSecrets;
    masques << FSecret << FJeton;
    return TexteNettoye(ATexte, masques);
}

// The first non-blank field in the order of the list wins, and the error code follows it:
// "message" = "Refus" with "errorCode" = "E12" gives "Refus (E12)". A body without usable JSON
// fields is cut to 300 characters. The result isn't masked here; callers pass it through
// TexteDuPair.
QString TkPlateformeHttp::TexteErreurReponse(const QString& ACorps) {
    QString r;
    const std::optional<TkJson> j = EssayerLireJson(ACorps.toUtf8());
    if (j && j->is_object()) {
        for (const char* nom : {"message", "detail", "details", "errorMessage", "error_description", "error"}) {
            const QString t = JsonTexte(*j, nom);
            if (!t.trimmed().isEmpty()) {
                r = t;
                break;
            }
        }
        const QString code = JsonTexte(*j, "errorCode");
        if (!code.trimmed().isEmpty()) r = r.trimmed().isEmpty() ? code : r + QStringLiteral(" (") + code + QLatin1Char(')');
    }
    if (r.trimmed().isEmpty()) r = ACorps.trimmed().left(300);
    return r;
}

// Returns the exception rather than throwing it, so that EnvoyerRequete can set Incertain first.
EPlateformeFe TkPlateformeHttp::ErreurInjoignable(const EkHttp& AErreur) {
    const QString message = TexteDuPair(AErreur.Message());
    // A read given up ended its own request: the platform did answer.
    if (!ArretDuFilDemande()) Journaliser(QStringLiteral("injoignable : ") + message);
    return EPlateformeFe(QStringLiteral("%s ne répond pas : %s"), {Nom(), message});
}

// The message carries the cleaned text, while Corps keeps the body as received, for a caller that
// needs to read its fields.
EPlateformeFe TkPlateformeHttp::ErreurRefus(int AStatut, const QString& AOperation, const QString& ACorps,
                                           const QByteArray& AAttendre) {
    const QString texte = TexteDuPair(TexteErreurReponse(ACorps)).trimmed();
    Journaliser(Format(QStringLiteral("refus de %s (HTTP %d) : %s"), {AOperation, AStatut, texte}));
    QString message;
    if (AStatut == 429) {
        bool ok = false;
        // Retry-After may also hold an HTTP date, or be absent. The conversion then fails and the
        // message speaks of a few minutes; "120" gives 120 seconds, and a wait beyond one day is
        // not quoted.
        const qint64 secondes = AAttendre.trimmed().toLongLong(&ok);
        message = ok && secondes >= 0 && secondes <= 86400
                      ? Format(QStringLiteral("%s demande d'attendre avant %s (HTTP 429) : réessayez dans %d seconde(s)."),
                               {Nom(), AOperation, secondes})
                      : Format(QStringLiteral("%s demande d'attendre avant %s (HTTP 429) : réessayez dans quelques minutes."),
                               {Nom(), AOperation});
    } else if (AStatut >= 300 && AStatut <= 399) {
        message = Format(QStringLiteral("%s renvoie %s vers une autre adresse (HTTP %d), qui n'est pas suivie : vérifiez l'adresse "
                                        "de la plateforme."),
                         {Nom(), AOperation, AStatut});
    } else if (texte.isEmpty()) {
        message = Format(QStringLiteral("%s refuse %s (HTTP %d)."), {Nom(), AOperation, AStatut});
    } else {
        message = Format(QStringLiteral("%s refuse %s (HTTP %d) : %s"), {Nom(), AOperation, AStatut, texte});
    }
    EPlateformeFe e = EPlateformeFe::CreerHttp(AStatut, message);
    e.Corps = ACorps.toUtf8();
    return e;
}

// Checks the token on every use, whether JetonBrut reused it, fetched it or renewed it through the
// vault.
QString TkPlateformeHttp::Jeton() {
    const QString jeton = JetonBrut();
    // The token goes into a header line: a control character in it would end
    // that line and start another header of the platform's choosing.
    for (const QChar c : jeton)
        if (c.unicode() < 32 || c.unicode() == 127) {
            // Without this, the refused token would be handed out again until its deadline; once
            // cleared, the next call asks for another.
            FJeton.clear();
            Journaliser(QStringLiteral("jeton d'accès refusé : il porte un caractère de contrôle"));
            throw EPlateformeFe(QStringLiteral("%s a donné un jeton d'accès qui porte un caractère de contrôle : il est refusé."), {Nom()});
        }
    return jeton;
}

// Tries three sources in order: the token in memory while its deadline holds, the vault if there
// is one, then the client secret.
QString TkPlateformeHttp::JetonBrut() {
    if (!FJeton.isEmpty() && CompteurMs() < FJetonJusqua) return FJeton;
    if (FCoffre) {
        int duree = 0;
        // If the renewal throws, neither FJeton nor its deadline changes, and the next call tries
        // again.
        FJeton = JetonParAccord(duree);
        PoserExpiration(duree);
        return FJeton;
    }
    const QByteArray corps = CorpsFormulaire({{QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
                                              {QStringLiteral("client_id"), FClientId},
                                              {QStringLiteral("client_secret"), FSecret}});
    TkReponseHttp r;
    try {
        r = NouveauClientHttp().Post(FUrlJeton, corps, {{"Content-Type", "application/x-www-form-urlencoded"}});
    } catch (const EkHttp& e) {
        throw ErreurInjoignable(e);
    }
    const QString texte = QString::fromUtf8(r.Corps);
    // These two statuses point to the credentials, so the message tells the user what to check;
    // other failures keep the general message at the end.
    if (r.Statut == 400 || r.Statut == 401)
        throw EPlateformeFe::CreerHttp(
            r.Statut, Format(QStringLiteral("%s refuse ces identifiants : vérifiez l'identifiant et le secret de l'application (%s)."),
                             {Nom(), TexteDuPair(TexteErreurReponse(texte))}));
    if (r.Statut == 200) {
        const std::optional<TkJson> j = EssayerLireJson(r.Corps);
        const TkJson* acces = j ? JsonMembre(*j, "access_token") : nullptr;
        // The type is tested before get_ref, which throws when the value isn't a string.
        if (!acces || !acces->is_string() || acces->get_ref<const std::string&>().empty())
            throw EPlateformeFe(QStringLiteral("%s a répondu sans jeton."), {Nom()});
        FJeton = JsonValeurTexte(*acces);
        PoserExpiration(JsonEntier(*j, "expires_in", DureeParDefaut));
        return FJeton;
    }
    throw EPlateformeFe::CreerHttp(r.Statut, Format(QStringLiteral("%s n'a pas donné de jeton (HTTP %d) : %s"),
                                                    {Nom(), r.Statut, TexteDuPair(TexteErreurReponse(texte))}));
}

// The vault callback can return only the new refresh token, so the access token and its lifetime
// come out through the captured variables.
QString TkPlateformeHttp::JetonParAccord(int& ADuree) {
    qint64 duree = DureeParDefaut;
    QString acces;
    FCoffre->Renouveler([&](const QString& ARafraichissement) -> QString {
        // No refresh token means that the folder isn't linked; the error is raised without
        // contacting the platform.
        if (ARafraichissement.trimmed().isEmpty())
            throw EPlateformeFe(QStringLiteral("Le dossier n'est pas relié à %s : reliez-le dans « Plateforme… »."), {Nom()});
        // Recorded before the request, so that an error text repeating the token is already
        // masked.
        FSecrets << ARafraichissement;
        const QByteArray corps = CorpsFormulaire({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                  {QStringLiteral("refresh_token"), ARafraichissement},
                                                  {QStringLiteral("client_id"), FClientId}});
        TkReponseHttp r;
        try {
            r = NouveauClientHttp().Post(FUrlJeton, corps, {{"Content-Type", "application/x-www-form-urlencoded"}});
        } catch (const EkHttp& e) {
            Journaliser(QStringLiteral("renouvellement de l'accès : injoignable - ") + TexteDuPair(e.Message()));
            throw ErreurInjoignable(e);
        }
        Journaliser(Format(QStringLiteral("renouvellement de l'accès : HTTP %d"), {r.Statut}));
        const QString texte = QString::fromUtf8(r.Corps);
        // Only these statuses are reported as a lost consent that needs linking again. An
        // unreachable platform or another status gives an ordinary error, after which the same
        // consent may still serve.
        if (r.Statut == 400 || r.Statut == 401) {
            const QString erreur = TexteDuPair(TexteErreurReponse(texte));
            Journaliser(QStringLiteral("accord refusé : ") + erreur);
            throw EPlateformeFe::CreerHttp(
                r.Statut,
                Format(QStringLiteral("L'accord donné à %0:s n'est plus valable : il a été retiré, ou n'a pas servi depuis un an. "
                                      "Reliez de nouveau le dossier dans « Plateforme… » (%1:s)."),
                       {Nom(), erreur}));
        }
        if (r.Statut == 200) {
            const std::optional<TkJson> j = EssayerLireJson(r.Corps);
            const TkJson* a = j ? JsonMembre(*j, "access_token") : nullptr;
            const TkJson* n = j ? JsonMembre(*j, "refresh_token") : nullptr;
            // Both tokens are required: the returned value takes the place of the stored refresh
            // token, and an empty one would read as an unlinked folder next time.
            if (!a || !n || !a->is_string() || !n->is_string() || a->get_ref<const std::string&>().empty() ||
                n->get_ref<const std::string&>().empty())
                throw EPlateformeFe(QStringLiteral("%s a renouvelé l'accès sans rendre les jetons."), {Nom()});
            acces = JsonValeurTexte(*a);
            duree = JsonEntier(*j, "expires_in", DureeParDefaut);
            const QString nouveau = JsonValeurTexte(*n);
            FSecrets << nouveau;
            return nouveau;
        }
        throw EPlateformeFe::CreerHttp(r.Statut, Format(QStringLiteral("%s n'a pas renouvelé l'accès (HTTP %d) : %s"),
                                                        {Nom(), r.Statut, TexteDuPair(TexteErreurReponse(texte))}));
    });
    // The upper bound keeps the conversion within a 32-bit int, whatever lifetime the platform
    // announces.
    ADuree = static_cast<int>(std::clamp<qint64>(duree, 0, 1000000000));
    return acces;
}

// Returns the raw body of a 2xx answer and throws for everything else. A method other than GET or
// PATCH is sent as POST.
QByteArray TkPlateformeHttp::EnvoyerRequete(const QString& AMethode, const QString& AUrl, const QByteArray& ACorps,
                                            const QString& ATypeContenu, const QString& AOperation,
                                            const QString& AAccepte) {
    // At most two passes: a first 401 may only mean that the token expired early or was withdrawn,
    // so it is dropped and the request sent again with a new one. A second 401 goes to
    // ErreurRefus.
    for (int tentative = 1;; ++tentative) {
        const TkClientHttp client = NouveauClientHttp();
        TkEntetesHttp entetes{{"Authorization", "Bearer " + Utf8(Jeton())}};
        if (!AAccepte.isEmpty()) entetes.append({"Accept", Utf8(AAccepte)});
        if (!ATypeContenu.isEmpty()) entetes.append({"Content-Type", Utf8(ATypeContenu)});
        TkReponseHttp r;
        try {
            if (AMethode == QLatin1String("GET")) r = client.Get(AUrl, entetes);
            else if (AMethode == QLatin1String("PATCH")) r = client.Patch(AUrl, ACorps, entetes);
            else r = client.Post(AUrl, ACorps, entetes);
        } catch (const EkHttp& e) {
            EPlateformeFe erreur = ErreurInjoignable(e);
            // Incertain tells the caller that the platform may have acted although no answer came,
            // so sending again could duplicate the operation. A GET changes nothing and is left
            // out.
            erreur.Incertain = e.Parti && AMethode != QLatin1String("GET");
            throw erreur;
        }
        if (r.Statut == 401 && tentative == 1) {
            FJeton.clear();
            continue;
        }
        if (r.Statut >= 200 && r.Statut <= 299) return r.Corps;
        EPlateformeFe erreur = ErreurRefus(r.Statut, AOperation, QString::fromUtf8(r.Corps), r.Entete("Retry-After"));
        // A server error can come after the work was done: a POST answered 503 is uncertain, while
        // a POST answered 422 is a definite refusal.
        erreur.Incertain = r.Statut >= 500 && AMethode != QLatin1String("GET");
        throw erreur;
    }
}

QString TkPlateformeHttp::EnvoyerRequeteJson(const QString& AMethode, const QString& AUrl, const QByteArray& ACorps,
                                             const QString& ATypeContenu, const QString& AOperation) {
    // Bytes that aren't valid UTF-8 would be altered by this decoding, so a binary document has to
    // go through EnvoyerRequete.
    return QString::fromUtf8(EnvoyerRequete(AMethode, AUrl, ACorps, ATypeContenu, AOperation, QStringLiteral("application/json")));
}
