/*
 * Speaks to an AFNOR flow service and directory over HTTP: it uploads invoices, pages through flow
 * searches, and turns acknowledgements and lifecycle messages into platform events. Requests pass
 * through Demander, or straight through EnvoyerRequete when the body or the accepted type is not
 * JSON, and a search answer without its "results" array is raised as an EPlateformeFe. Moments
 * travel as microseconds since 1970 UTC: TexteMoment writes them into the search filters and
 * LireMoment reads them back from the answers. Evenements hands the caller's cursor forward only
 * once the last page is read, so a failure half-way leaves it where it was. The tracking id
 * written by Envoyer and the one searched by ChercherEnvois are cut to the same 64 characters and
 * must stay alike.
 */
#include "Orv.FE.Afnor.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <optional>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Json.h"
#include "Hote.TexteExterieur.h"
#include "Kelto.Base.h"
#include "Orv.FE.LectureXml.h"

namespace {

const QString TypeJson = QStringLiteral("application/json");

// Accepts the ASCII digits alone; QChar::isDigit would also take the digits of other scripts.
bool Chiffre(QChar A) { return A >= QLatin1Char('0') && A <= QLatin1Char('9'); }

// ANombre digits from AIndice, as a number; false when one is not a digit.
bool Nombre(const QString& ATexte, qsizetype AIndice, int ANombre, int& AValeur) {
    AValeur = 0;
    for (qsizetype i = AIndice; i < AIndice + ANombre; ++i) {
        // The bound is tested at each step, so a text that ends early gives false instead of a
        // read past its end. AValeur may then hold the digits read so far and must not be used.
        if (i >= ATexte.size() || !Chiffre(ATexte.at(i))) return false;
        AValeur = AValeur * 10 + ATexte.at(i).digitValue();
    }
    return true;
}

// An index at or past the end gives false, so LireMoment can ask for an optional suffix without
// testing the length first.
bool Est(const QString& ATexte, qsizetype AIndice, char ACaractere) {
    return AIndice < ATexte.size() && ATexte.at(AIndice) == QLatin1Char(ACaractere);
}

// The moment of an update text, nothing when it does not read.
std::optional<qint64> LireMoment(const QString& T) {
    // The first 19 characters have fixed places; the fraction and the offset are then read from
    // index 19 on. For example "2024-03-01T10:00:00.5+01:00" is day 19783 after the epoch, 36000 s
    // into it, less 3600 s of offset: 1709283600 s, hence 1709283600500000.
    int an = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0;
    if (T.size() < 19 || !Nombre(T, 0, 4, an) || !Est(T, 4, '-') || !Nombre(T, 5, 2, mois) || !Est(T, 7, '-') ||
        !Nombre(T, 8, 2, jour) || !(Est(T, 10, 'T') || Est(T, 10, 't') || Est(T, 10, ' ')) || !Nombre(T, 11, 2, heure) ||
        !Est(T, 13, ':') || !Nombre(T, 14, 2, minute) || !Est(T, 16, ':') || !Nombre(T, 17, 2, seconde))
        return std::nullopt;
    // Nombre only proves that digits are there; the calendar and the clock are checked here, so 30
    // February or a second of 60 does not read.
    if (an < 1970 || !QDate::isValid(an, mois, jour) || !QTime::isValid(heure, minute, seconde)) return std::nullopt;
    qsizetype i = 19;
    qint64 micro = 0;
    if (Est(T, i, '.')) {
        const qsizetype debut = ++i;
        int gardes = 0;
        for (; i < T.size() && Chiffre(T.at(i)); ++i)
            if (gardes < 6) {
                // Digits after the sixth are passed over without being kept, yet the index still
                // moves, so that it ends on the offset or on the end of the text.
                micro = micro * 10 + T.at(i).digitValue();
                ++gardes;
            }
        // A full stop with no digit behind it is refused.
        if (i == debut) return std::nullopt;
        // Scales a short fraction to microseconds: ".5" is read as 5 with one digit kept, then
        // multiplied by ten five times to give 500000.
        for (; gardes < 6; ++gardes) micro *= 10;
    }
    // Stays 0 for "Z" and for a text without any suffix, which is therefore taken as UTC.
    qint64 decalage = 0;
    if (Est(T, i, '+') || Est(T, i, '-')) {
        int heures = 0, minutes = 0;
        if (!Nombre(T, i + 1, 2, heures) || !Est(T, i + 3, ':') || !Nombre(T, i + 4, 2, minutes)) return std::nullopt;
        decalage = (Est(T, i, '-') ? -1 : 1) * (qint64(heures) * 3600 + minutes * 60);
        // Steps over the sign, two digits, the colon and two digits.
        i += 6;
    } else if (Est(T, i, 'Z')) {
        ++i;
    }
    // Whatever is left after the suffix makes the whole text unreadable, rather than being
    // ignored.
    if (i != T.size()) return std::nullopt;
    // A difference of Julian days involves no time zone, so the result does not depend on the
    // machine's settings.
    const qint64 jours = QDate(an, mois, jour).toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    // The offset is taken away because a local time ahead of UTC is an earlier moment: 10:00 at
    // +01:00 is 09:00 UTC.
    const qint64 secondes = jours * 86400 + heure * 3600 + minute * 60 + seconde - decalage;
    return secondes * 1000000 + micro;
}

// A moment as a local date-time.
TkDate DateLocale(qint64 AMoment) {
    qint64 ms = AMoment / 1000;
    // Division truncates towards zero, so a moment before the epoch is brought down to the
    // millisecond below: -1500 gives -1 and a remainder of -500, hence -2. Such moments exist, as
    // midnight of 1970-01-01 at "+01:00" is negative.
    if (AMoment % 1000 < 0) --ms;
    return TkDate::DeQDateTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime());
}

// Absent and of another type both give nullptr, which leaves the callers one test to make.
const TkJson* Tableau(const TkJson& AObjet, const char* ANom) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    return m && m->is_array() ? m : nullptr;
}

// Ignores case, so the statuses, directions and flow types of a platform that writes "OK" or "out"
// still match.
bool Egal(const QString& ATexte, const char* AValeur) {
    return ATexte.compare(QLatin1String(AValeur), Qt::CaseInsensitive) == 0;
}

// A trimmed address without any trailing "/".
QString Adresse(const QString& AUrl) {
    // The paths joined to these addresses start with "/", so a slash kept here would be doubled.
    QString r = AUrl.trimmed();
    while (r.endsWith(QLatin1Char('/'))) r.chop(1);
    return r;
}

bool AdresseHttps(const QString& AUrl) {
    // The prefix alone is 8 characters; a size above 9 asks for at least two more behind it.
    return AUrl.size() > 9 && AUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The event of an acknowledgement, nothing for a status other than Ok or Error.
std::optional<TkEvenementPlateforme> Accuse(const TkJson& AFlux, const QString& AIdFlux, TkDate ADate) {
    const TkJson* accuse = JsonMembre(AFlux, "acknowledgement");
    if (!accuse || !accuse->is_object()) return std::nullopt;
    const QString statut = JsonTexte(*accuse, "status");
    const bool accepte = Egal(statut, "Ok");
    // A status still undecided gives no event, so neither acceptance nor refusal is announced
    // before the platform has stated it.
    if (!accepte && !Egal(statut, "Error")) return std::nullopt;
    QString raisons;
    if (const TkJson* details = Tableau(*accuse, "details"))
        for (const TkJson& d : *details) {
            // A detail that is not an object becomes an empty text and is skipped like one without
            // a reason; the others are joined by a single blank.
            const QString raison = d.is_object() ? TexteExterieur(JsonTexte(d, "reasonMessage"), 500) : QString();
            if (raison.isEmpty()) continue;
            if (!raisons.isEmpty()) raisons += QLatin1Char(' ');
            raisons += raison;
        }
    TkEvenementPlateforme e;
    // The status is part of the id: reading the flow again in the same state gives the same id,
    // while a flow that goes from Ok to Error gives a second event.
    e.Id = QStringLiteral("AFNOR:") + AIdFlux + QLatin1Char(':') + statut;
    // Matched by its own flow alone: under the invoice number, the refusal of
    // a second upload of the same invoice would land on the first one.
    e.IdFacture = AIdFlux;
    e.Code = QStringLiteral("afnor:") + statut;
    // The reasons are shown for a refusal only; the trim removes the blank left at the end when
    // none was given.
    e.Texte = accepte ? QStringLiteral("Accusé de réception : flux accepté")
                      : (QStringLiteral("Accusé de réception : flux refusé. ") + raisons).trimmed();
    e.Date = ADate;
    return e;
}

}  // namespace

// The source has millisecond precision, so the last three digits are zero. An invalid date gives
// 0, the epoch, which as a cursor means everything.
qint64 MicrosecondesUnix(TkDate AMomentLocal) {
    const QDateTime local = AMomentLocal.VersQDateTime();
    return local.isValid() ? local.toMSecsSinceEpoch() * 1000 : 0;
}

// The epoch itself and an unreadable text both give 0 here; Evenements calls LireMoment directly
// because it must tell them apart.
qint64 MomentMiseAJour(const QString& ATexte) { return LireMoment(ATexte).value_or(0); }

QString TexteMoment(qint64 AMoment) {
    // Raised to 0 before the remainder is taken below, which would otherwise print a negative
    // fraction.
    const qint64 moment = AMoment < 0 ? 0 : AMoment;
    const QDateTime m = QDateTime::fromMSecsSinceEpoch(moment / 1000, Qt::UTC);
    const QDate d = m.date();
    const QTime t = m.time();
    // The fraction comes from the moment itself, as the QDateTime holds milliseconds only.
    // 1709283600500000 gives "2024-03-01T09:00:00.500000Z", which LireMoment reads back to the
    // same value.
    return Format(QStringLiteral("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.6dZ"),
                  {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), moment % 1000000});
}

// The name and the addresses are normalised in the initialisers, so the checks in the body see the
// values that will be used. A missing setting raises here and no half-configured client can exist;
// a blank name is replaced first because the messages start with it.
TkApiAfnor::TkApiAfnor(const QString& ANom, const QString& AUrlFlux, const QString& AUrlAnnuaire, const QString& AUrlJeton,
                       const QString& AClientId, const QString& ASecret, bool ABacASable)
    : TkPlateformeHttp(AUrlJeton, AClientId, ASecret),
      FNom(ANom.trimmed().isEmpty() ? QStringLiteral("La plateforme") : ANom.trimmed()),
      FUrlFlux(Adresse(AUrlFlux)),
      FUrlAnnuaire(Adresse(AUrlAnnuaire)),
      FBacASable(ABacASable) {
    if (FClientId.isEmpty() || FSecret.isEmpty())
        throw EPlateformeFe(QStringLiteral("%s : l'identifiant et le secret de l'application manquent (réglages de la plateforme)."), {FNom});
    if (!AdresseHttps(FUrlFlux) || !AdresseHttps(FUrlAnnuaire) || !AdresseHttps(FUrlJeton))
        throw EPlateformeFe(
            QStringLiteral("%s : les trois adresses de l'API AFNOR (flux, annuaire, jeton) sont demandées, chacune en https://."), {FNom});
}

QString TkApiAfnor::Nom() const { return FNom; }

bool TkApiAfnor::EstBacASable() { return FBacASable; }

// A null body means GET and any other body means POST, even one that is empty but not null; pass
// QByteArray() for a GET.
QByteArray TkApiAfnor::Demander(const QString& AUrl, const QByteArray& ACorps, const QString& AOperation) {
    return EnvoyerRequete(ACorps.isNull() ? QStringLiteral("GET") : QStringLiteral("POST"), AUrl, ACorps,
                          ACorps.isNull() ? QString() : TypeJson, AOperation, TypeJson);
}

QString TkApiAfnor::Entreprise() {
    // The sentence is kept only after both probes below have passed, so a failed call is tried
    // again in full and a successful one costs no further request.
    if (!FEntreprise.isEmpty()) return FEntreprise;
    // Asking for flows updated after the present moment, one at most, tests the address and the
    // credentials without bringing back the account's history.
    const QByteArray recherche = Format(QStringLiteral(R"({"where":{"updatedAfter":"%s"},"limit":1})"),
                                        {TexteMoment(MicrosecondesUnix(Maintenant()))}).toUtf8();
    const std::optional<TkJson> flux =
        EssayerLireJson(Demander(FUrlFlux + QStringLiteral("/v1/flows/search"), recherche, QStringLiteral("la recherche des flux")));
    // An empty list is a good answer here; it is the missing array that shows the address to be
    // something else.
    if (!flux || !flux->is_object() || !Tableau(*flux, "results"))
        throw EPlateformeFe(QStringLiteral("%s : l'adresse des flux ne répond pas comme une API AFNOR (aucune liste de flux) : vérifiez-la."),
                            {FNom});
    // The body is ignored: reaching the next line without an exception is the whole test of the
    // directory.
    Demander(FUrlAnnuaire + QStringLiteral("/v1/healthcheck"), QByteArray(), QStringLiteral("l'annuaire"));
    // The sandbox or production wording follows the setting given to the constructor, not
    // something the platform said.
    FEntreprise = Format(FBacASable ? QStringLiteral("%s, par l'API AFNOR : identifiants acceptés (bac à sable)")
                                    : QStringLiteral("%s, par l'API AFNOR : identifiants acceptés (production)"),
                         {FNom});
    return FEntreprise;
}

// No request is made: the call raises whatever it is given, so a caller must be ready for the
// exception.
TkRapportPlateforme TkApiAfnor::Controler(const QByteArray&, const QString&) {
    throw EPlateformeFe(QStringLiteral("%s : l'API AFNOR ne contrôle pas un fichier sans l'envoyer. "
                                       "Le contrôle d'Orv Gestion, lui, est fait avant chaque envoi."),
                        {FNom});
}

QString TkApiAfnor::Encaisser(const QString&, const TkEncaissement&) {
    // "%0:s" takes the first argument again, which is why one name fills two places.
    throw EPlateformeFe(QStringLiteral("%s : par l'API AFNOR, Orv Gestion ne déclare pas encore une facture encaissée. "
                                       "Déclarez-la sur le portail de %0:s : le statut Encaissée reviendra à la relève."),
                        {FNom});
}

QString TkApiAfnor::Envoyer(const QByteArray& AOctets, const QString& ASyntaxe, const QString& AReference) {
    // FACTURX in any case goes out as a PDF; every other syntax goes as XML under its name in
    // capitals, so "cii" with reference F12 gives "CII" and "F12.xml".
    const bool pdf = Egal(ASyntaxe, "FACTURX");
    const QString syntaxe = pdf ? QStringLiteral("Factur-X") : ASyntaxe.toUpper();
    const QByteArray type = pdf ? QByteArrayLiteral("application/pdf") : QByteArrayLiteral("application/xml");
    const QString fichier = AReference + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".xml"));
    // ChercherEnvois later finds the flow by this trackingId and tells files apart by this sha256,
    // so the cut at 64 and the digest of the exact bytes must match what it expects.
    TkEcrivainJson info;
    info.DebutObjet()
        .Membre(QStringLiteral("name"), DebutTexte(fichier, 255))
        .Membre(QStringLiteral("flowSyntax"), syntaxe)
        .Membre(QStringLiteral("trackingId"), DebutTexte(AReference, 64))
        .Membre(QStringLiteral("sha256"), EmpreinteOctets(AOctets))
        .FinObjet();
    TkCorpsMultipart corps;
    corps.AjouterChamp(QStringLiteral("flowInfo"), info.Octets(), TypeJson.toUtf8());
    corps.AjouterFichier(QStringLiteral("file"), fichier, type, AOctets);
    // Built once: the attempt after a refused token sends these very bytes.
    QByteArray r;
    try {
        r = EnvoyerRequete(QStringLiteral("POST"), FUrlFlux + QStringLiteral("/v1/flows"), corps.Octets(),
                           QString::fromLatin1(corps.TypeContenu()), QStringLiteral("la facture"), TypeJson);
    } catch (EPlateformeFe& e) {
        // A flow already stored under this tracking id: this file sent before
        // without its answer, or an earlier issue's file.
        if (e.CodeHttp == 409) {
            const std::optional<TkJson> j = EssayerLireJson(e.Corps);
            // The error body is only a hint: if it is not an object with a text "flowId", the 409
            // goes up without a flow id.
            const TkJson* id = j && j->is_object() ? JsonMembre(*j, "flowId") : nullptr;
            const QString flux = id && id->is_string() ? JsonValeurTexte(*id).trimmed() : QString();
            // The same limit of 200 characters as in ChercherEnvois, so both ways of finding a
            // stored flow accept the same ids.
            if (!flux.isEmpty() && flux.size() <= 200) {
                Journaliser(Format(QStringLiteral("flux %s : le suivi est déjà tenu par le flux %s"),
                                   {TexteDuPair(AReference), TexteDuPair(flux)}));
                e.IdTenu = flux;
            }
        }
        // Rethrows the very object caught by reference, so the IdTenu set above reaches the
        // caller.
        throw;
    }
    const std::optional<TkJson> j = EssayerLireJson(r);
    const TkJson* id = j && j->is_object() ? JsonMembre(*j, "flowId") : nullptr;
    const QString flux = id && id->is_string() ? JsonValeurTexte(*id) : QString();
    // The request itself succeeded, so the platform may well hold the invoice. Incertain tells the
    // caller so, because a plain failure would invite a second upload.
    if (flux.trimmed().isEmpty()) {
        EPlateformeFe e(QStringLiteral("%s a reçu la facture sans en rendre l'identifiant."), {FNom});
        e.Incertain = true;
        throw e;
    }
    return flux;
}

QList<TkEnvoiTenu> TkApiAfnor::ChercherEnvois(const QString& AReference) {
    // Cut exactly as Envoyer cuts it; with the full text a longer reference would never equal the
    // stored tracking id.
    const QString suivi = DebutTexte(AReference, 64);
    static const QRegularExpression Sha256(QStringLiteral("^[0-9a-fA-F]{64}$"));
    QList<TkEnvoiTenu> r;
    QString curseur;
    // At most 20 pages of 100, or 2000 flows. Past that the search returns what it has, whereas
    // Evenements raises an error because it has a cursor to protect.
    for (int page = 1; page <= 20; ++page) {
        // Starting from the epoch removes any limit of date. The object is left open so that the
        // page cursor can be added before the closing brace; Chaine supplies the quotes round the
        // reference.
        QByteArray corps = R"({"where":{"updatedAfter":")" + TexteMoment(0).toUtf8() + R"(","trackingId":)" +
                           TkEcrivainJson::Chaine(suivi) + R"(},"limit":100)";
        if (!curseur.isEmpty()) corps += ",\"cursor\":" + TkEcrivainJson::Chaine(curseur);
        corps += '}';
        const std::optional<TkJson> j =
            EssayerLireJson(Demander(FUrlFlux + QStringLiteral("/v1/flows/search"), corps, QStringLiteral("la recherche du flux")));
        const TkJson* flux = j && j->is_object() ? Tableau(*j, "results") : nullptr;
        if (!flux) throw EPlateformeFe(QStringLiteral("%s a répondu sans flux."), {FNom});
        // The filter is checked here too: a platform that ignored it must not
        // lend this invoice another flow. The flow's sha256, the one its
        // upload declared, tells the files of one number apart.
        for (const TkJson& o : *flux) {
            if (!o.is_object() || JsonTexte(o, "trackingId") != suivi || !Egal(JsonTexte(o, "flowDirection"), "Out") ||
                !Egal(JsonTexte(o, "flowType"), "CustomerInvoice"))
                continue;
            const QString id = JsonTexte(o, "flowId").trimmed();
            if (id.isEmpty() || id.size() > 200) continue;
            const QString empreinte = JsonTexte(o, "sha256").trimmed();
            TkEnvoiTenu t;
            t.Id = id;
            // A value that is not 64 hexadecimal digits is dropped, so that it is not compared as
            // a digest; the others are put in lower case to make comparison simple.
            t.Empreinte = Sha256.match(empreinte).hasMatch() ? empreinte.toLower() : QString();
            t.Moment = TexteExterieur(JsonTexte(o, "updatedAt"), 40);
            t.Nom = TexteExterieur(JsonTexte(o, "name"));
            r.append(t);
        }
        const QString suivant = JsonTexte(*j, "nextCursor");
        if (suivant.isEmpty() || suivant == curseur) break;
        curseur = suivant;
    }
    return r;
}

QList<TkEvenementPlateforme> TkApiAfnor::Evenements(qint64& ARepere, bool& AEncore) {
    AEncore = false;
    QList<TkEvenementPlateforme> resultat;
    // Starts from the caller's cursor and only grows, so an answer holding older flows cannot move
    // it back.
    qint64 plusGrand = ARepere;
    const qint64 limite = MicrosecondesUnix(Maintenant() + 1);
    // Fixed for the whole call: the filter must not change while the page cursor walks through its
    // results.
    const QString apres = TexteMoment(ARepere);
    QString curseur;
    // Cursors met in this call, by their digest: a platform that comes back
    // to one of them would otherwise page for ever.
    QSet<QByteArray> vus;
    for (int page = 1;; ++page) {
        QByteArray corps = Format(QStringLiteral(R"({"where":{"updatedAfter":"%s"},"limit":100)"), {apres}).toUtf8();
        if (!curseur.isEmpty()) corps += ",\"cursor\":" + TkEcrivainJson::Chaine(curseur);
        corps += '}';
        const std::optional<TkJson> j =
            EssayerLireJson(Demander(FUrlFlux + QStringLiteral("/v1/flows/search"), corps, QStringLiteral("la relève des flux")));
        const TkJson* flux = j && j->is_object() ? Tableau(*j, "results") : nullptr;
        if (!flux) throw EPlateformeFe(QStringLiteral("%s a répondu sans flux."), {FNom});
        for (const TkJson& o : *flux) {
            if (!o.is_object()) continue;
            const QString id = JsonTexte(o, "flowId");
            const QString type = JsonTexte(o, "flowType");
            const QString sens = JsonTexte(o, "flowDirection");
            const std::optional<qint64> maj = LireMoment(JsonTexte(o, "updatedAt"));
            // Taken as the cursor, a moment after tomorrow would hide every
            // later update until that day.
            if (maj && *maj > limite) {
                Journaliser(Format(QStringLiteral("flux %s refusé : mis à jour le « %s », date impossible"),
                                   {TexteDuPair(id.left(100)), TexteDuPair(JsonTexte(o, "updatedAt").left(64))}));
                continue;
            }
            // Done before the flow is sorted by kind, so flows that give no event also move the
            // cursor and are not fetched again each time.
            if (maj && *maj > plusGrand) plusGrand = *maj;
            if (id.isEmpty()) continue;
            // A flow whose date does not read is still reported, dated now, but leaves the cursor
            // alone and carries a Repere of 0.
            const TkDate date = maj ? DateLocale(*maj) : Maintenant();
            QList<TkEvenementPlateforme> lus;
            if (Egal(sens, "Out") && Egal(type, "CustomerInvoice")) {
                if (const std::optional<TkEvenementPlateforme> e = Accuse(o, id, date)) lus << *e;
            } else if (Egal(sens, "In") && Egal(type, "CustomerInvoiceLC")) {
                // Costs one more request per message. An error it raises leaves this method before
                // ARepere is set, so the next call starts from the same point.
                lus = LireCycleDeVie(id, date);
            }
            for (TkEvenementPlateforme& e : lus) e.Repere = maj.value_or(0);
            resultat << lus;
        }
        const QString suivant = JsonTexte(*j, "nextCursor");
        if (suivant.isEmpty() || suivant == curseur) break;
        // Stores the cursor just used, then tests the next one. With pages leading to A, B and A
        // again, A is stored while its own page is handled and stops the loop when B points back
        // to it. A digest takes 32 bytes however long the cursor is.
        vus.insert(QCryptographicHash::hash(curseur.toUtf8(), QCryptographicHash::Sha256));
        if (vus.contains(QCryptographicHash::hash(suivant.toUtf8(), QCryptographicHash::Sha256))) break;
        // This cursor is the latest update seen: moving it past pages not yet
        // read would lose their flows, so the stop is an error.
        if (page >= PagesMax)
            throw EPlateformeFe(QStringLiteral("%s : la relève des flux ne finit pas (plus de %d pages) ; réessayez plus tard."),
                                {FNom, PagesMax});
        curseur = suivant;
    }
    // Reached only when paging has ended; the events of a call that failed are read again later
    // under the same ids.
    ARepere = plusGrand;
    return resultat;
}

QList<TkEvenementPlateforme> TkApiAfnor::LireCycleDeVie(const QString& AIdFlux, TkDate ADate) {
    // Prepared first because both failures below return it. Its id is the one a message with a
    // single document would have.
    TkEvenementPlateforme illisible;
    illisible.Id = QStringLiteral("AFNOR:") + AIdFlux;
    QByteArray document;
    try {
        // The flow id comes from the platform and goes into the path, hence the encoding; the
        // document is not JSON, hence the open accepted type.
        document = EnvoyerRequete(QStringLiteral("GET"),
                                  FUrlFlux + QStringLiteral("/v1/flows/") + QString::fromLatin1(EncoderPourcent(AIdFlux)) +
                                      QStringLiteral("?docType=Original"),
                                  QByteArray(), QString(), QStringLiteral("le message de cycle de vie"), QStringLiteral("*/*"));
    } catch (const EPlateformeFe& e) {
        // Only a missing document becomes an event. Other errors may pass, so they go up and the
        // message is asked for again.
        if (e.CodeHttp != 404) throw;
        illisible.Illisible = QStringLiteral("message de cycle de vie introuvable (HTTP 404)");
        return {illisible};
    }
    QString erreur;
    QList<TkEvenementPlateforme> r = LireDocumentCycleDeVie(document, AIdFlux, ADate, erreur);
    // An error replaces the whole result by the one unreadable event, its text cut to 300
    // characters.
    if (!erreur.isEmpty()) {
        illisible.Illisible = TexteDuPair(erreur.left(300));
        return {illisible};
    }
    return r;
}

QList<TkEvenementPlateforme> TkApiAfnor::EvenementsCycleDeVie(const QByteArray& ADocument, const QString& AIdFlux, TkDate ADate) {
    // The reason is dropped, so the caller cannot tell an unreadable message from one without any
    // status.
    QString erreur;
    return LireDocumentCycleDeVie(ADocument, AIdFlux, ADate, erreur);
}

QList<TkEvenementPlateforme> TkApiAfnor::LireDocumentCycleDeVie(const QByteArray& ADocument, const QString& AIdFlux, TkDate ADate,
                                                                QString& AErreur) {
    // Owns the whole tree; the node pointers below point into it and last only as long as this
    // call.
    std::unique_ptr<TkNoeudXml> racine;
    try {
        racine = LireXml(ADocument);
    } catch (const EXmlLecture& e) {
        AErreur = QStringLiteral("message de cycle de vie illisible : ") + e.Message();
        return {};
    }
    const TkNoeudXml* accuse = racine->Enfant(QStringLiteral("AcknowledgementDocument"));
    if (!accuse) {
        AErreur = QStringLiteral("message de cycle de vie sans AcknowledgementDocument");
        return {};
    }
    // From here on nothing sets AErreur: an empty list with an empty error is a readable message
    // that carries no status.
    const QList<const TkNoeudXml*> documents = accuse->EnfantsNommes(QStringLiteral("ReferenceReferencedDocument"));
    QList<TkEvenementPlateforme> resultat;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const TkNoeudXml& d = *documents[i];
        const QString code = d.Valeur({QStringLiteral("ProcessConditionCode")});
        if (code.isEmpty()) continue;
        TkEvenementPlateforme e;
        e.Id = QStringLiteral("AFNOR:") + AIdFlux;
        // The number is the place among all the documents, skipped ones included: if the first of
        // two has no code, the only event is "#2". Ids thus stay the same at each reading.
        if (documents.size() >= 2) e.Id += QLatin1Char('#') + QString::number(i + 1);
        // The message travels in a flow of its own, so the invoice is found by its number, unlike
        // in Accuse, which knows the flow of the upload.
        e.NumeroFacture = d.Valeur({QStringLiteral("IssuerAssignedID")});
        e.Code = QStringLiteral("fr:") + code;
        e.Texte = d.Valeur({QStringLiteral("ProcessCondition")});
        for (const TkNoeudXml* s : d.EnfantsNommes(QStringLiteral("SpecifiedDocumentStatus"))) {
            // The trim covers a status that has only a reason, only a code, or neither.
            const QString raison =
                (s->Valeur({QStringLiteral("Reason")}) + QLatin1Char(' ') + s->Valeur({QStringLiteral("ReasonCode")})).trimmed();
            if (!raison.isEmpty()) e.Texte += QStringLiteral(" - ") + raison;
        }
        // Applied after the reasons are added, so that it covers them as well as the condition.
        e.Texte = TexteExterieur(e.Texte, 500);
        e.Date = ADate;
        resultat << e;
    }
    return resultat;
}

QList<TkEntreeAnnuaire> TkApiAfnor::Annuaire(const QString& ASiren) {
    // The value is written by Chaine, which quotes it, so a SIREN typed with odd characters cannot
    // break the request.
    const QByteArray corps = R"({"filters":{"siren":{"op":"strict","value":)" + TkEcrivainJson::Chaine(ASiren.trimmed()) +
                             R"(}},"include":["siren"],"limit":100})";
    const std::optional<TkJson> j =
        EssayerLireJson(Demander(FUrlAnnuaire + QStringLiteral("/v1/directory-line/search"), corps, QStringLiteral("la lecture de l'annuaire")));
    const TkJson* lignes = j && j->is_object() ? Tableau(*j, "results") : nullptr;
    if (!lignes) throw EPlateformeFe(QStringLiteral("%s a répondu sans annuaire."), {FNom});
    QList<TkEntreeAnnuaire> resultat;
    for (const TkJson& o : *lignes) {
        // An element that is not an object counts as one without an address, and both are skipped.
        const QString adresse = o.is_object() ? JsonTexte(o, "addressingIdentifier") : QString();
        if (adresse.trimmed().isEmpty()) continue;
        TkEntreeAnnuaire e;
        e.Adresse = adresse;
        e.Schema = QStringLiteral("0225");
        // Any status other than Enabled, a missing one included, gives an inactive entry that is
        // still returned; the caller has to look at Active.
        e.Active = Egal(JsonTexte(o, "directoryLineStatus"), "Enabled");
        if (const TkJson* unite = JsonMembre(o, "legalUnit")) e.Nom = TexteExterieur(JsonTexte(*unite, "businessName"), 200);
        resultat << e;
    }
    return resultat;
}
