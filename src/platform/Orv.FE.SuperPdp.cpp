/*
 * Talks to the SUPER PDP web service: sends and checks invoices, looks up the ones already held,
 * relays payment statuses, and declares sales, payments and the VAT regime. A method validates its
 * input, builds a path under FBase and a JSON or file body, passes them to EnvoyerRequete of the
 * base class (directly, or through DemanderObjet and Identifiants) and reads the JSON answer;
 * Controler alone posts through its own HTTP client. Evenements and Declarations page with a
 * cursor lent by the caller, moved only once the whole page has been read, so a fetch that raises
 * can be repeated from the same place. Entreprise fills the company label and the environment,
 * which EstBacASable then reuses.
 */
#include "Orv.FE.SuperPdp.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.TexteExterieur.h"

namespace {

const QString NomService = QStringLiteral("SUPER PDP");
const QString TypeJson = QStringLiteral("application/json");

// A JSON whole number within 64 bits, nothing otherwise.
std::optional<qint64> Entier(const TkJson& AObjet, const char* ANom) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    // The JSON library answers yes to is_number_integer for unsigned numbers too, so the unsigned
    // case is set apart here: this branch takes the negative numbers of a parsed text, the next
    // one the numbers from 0 up.
    if (m && m->is_number_integer() && !m->is_number_unsigned()) return m->get<qint64>();
    // An unsigned value is compared with the 64-bit signed maximum before the cast:
    // 9223372036854775807 passes, 9223372036854775808 gives nothing instead of wrapping to a
    // negative identifier.
    if (m && m->is_number_unsigned() && m->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return static_cast<qint64>(m->get<std::uint64_t>());
    // Fractions, texts and missing members all end here; a number written 12.0 is a floating-point
    // value for the parser and gives nothing either.
    return std::nullopt;
}

// A whole number sent as a number or as a text of digits alone.
std::optional<qint64> EntierOuChiffres(const TkJson& AObjet, const char* ANom) {
    // The number form is tried first; the text form is read only when the member is no whole
    // number within range.
    if (const std::optional<qint64> v = Entier(AObjet, ANom)) return v;
    const TkJson* m = JsonMembre(AObjet, ANom);
    if (!m || !m->is_string()) return std::nullopt;
    const std::string& t = m->get_ref<const std::string&>();
    // Eighteen digits at most: the largest such text, 999999999999999999, is below the 64-bit
    // limit of about 9.22 × 10^18, so std::stoll cannot overflow and throw. A sign, a blank or a
    // decimal point makes the text unreadable.
    if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(t);
}

// The invoice a refusal for an external_id already used names, if any.
std::optional<qint64> IdDejaPris(const QByteArray& ACorps) {
    const std::optional<TkJson> j = EssayerLireJson(ACorps);
    if (!j || !j->is_object()) return std::nullopt;
    // The names are tried from the most explicit to the vaguest, and the first positive number
    // wins: {"id": 7, "invoice_id": 42} gives 42. A zero or negative value is passed over and the
    // search goes on, lastly to the id inside a "data" object.
    for (const char* nom : {"invoice_id", "existing_id", "id"})
        if (const std::optional<qint64> v = EntierOuChiffres(*j, nom); v && *v > 0) return v;
    if (const TkJson* d = JsonMembre(*j, "data"); d && d->is_object())
        if (const std::optional<qint64> v = EntierOuChiffres(*d, "id"); v && *v > 0) return v;
    return std::nullopt;
}

// The identifier as text for display or storage; a missing or unreadable one gives "0", not an
// empty text, so a caller cannot detect it with isEmpty().
QString TexteId(const TkJson& AObjet) {
    const std::optional<qint64> v = Entier(AObjet, "id");
    return QString::number(v.value_or(0));
}

// An ISO 8601 date or date-time in local time; nothing when the text is not one.
std::optional<TkDate> DateIso(const QString& ATexte) {
    static const QRegularExpression Forme(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}(:\d{2}(\.\d{1,9})?)?(Z|[+-]\d{2}(:?\d{2})?)?)?$)"));
    // The length is tested before the pattern so that a huge text from the peer never reaches the
    // regular expression. The pattern fixes only the shape: "2025-02-30" passes it and is turned
    // down below, when no real date can be made of it.
    if (ATexte.size() > 64 || !Forme.match(ATexte).hasMatch()) return std::nullopt;
    QDateTime m = QDateTime::fromString(ATexte, Qt::ISODateWithMs);
    if (!m.isValid()) {
        // Ten characters is the length of a date alone, "2025-03-20", which then stands for the
        // start of that day. A longer text that did not parse has a wrong time or offset and is
        // not rescued by its date part.
        if (ATexte.size() != 10) return std::nullopt;
        const QDate d = QDate::fromString(ATexte, Qt::ISODate);
        if (!d.isValid()) return std::nullopt;
        m = d.startOfDay();
    }
    if (m.date().year() < 1 || m.date().year() > 9999) return std::nullopt;
    // The moment is brought to the workstation's zone before it becomes a TkDate:
    // "2025-03-20T23:30:00Z" is 00:30 on the 21st in Paris, so the day kept can differ from the
    // day written.
    return TkDate::DeQDateTime(m.toLocalTime());
}

// A decimal number with a full stop, 0 when it does not read.
double Decimal(const TkJson& AObjet, const char* ANom) {
    bool ok = false;
    const double v = JsonTexte(AObjet, ANom).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// An amount with a full stop, nothing when the member is missing or does not read.
std::optional<TkMontant> MontantJson(const TkJson& AObjet, const char* ANom) {
    // Missing gives nothing rather than 0, so that a caller comparing totals can tell an amount
    // the platform did not state from a stated zero.
    if (!JsonMembre(AObjet, ANom)) return std::nullopt;
    bool ok = false;
    const double v = JsonTexte(AObjet, ANom).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? TkMontant::EssayerDeDouble(v) : std::nullopt;
}

// The member when it is an array, nullptr when it is missing or of another type. The pointer looks
// into AObjet, so the parsed document must outlive its use; the readers below keep theirs in a
// local variable until they return.
const TkJson* Tableau(const TkJson& AObjet, const char* ANom) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    return m && m->is_array() ? m : nullptr;
}

// Writes the array of amounts per VAT rate shared by the domestic and international payment
// declarations. The caller must have just written the key it belongs to, as this adds a bare
// value. The rate is a percentage, 20 for 20 %, and the currency is fixed to euros.
void Parts(TkEcrivainJson& AEcrivain, const QList<TkPartEncaissee>& AParts) {
    AEcrivain.DebutTableau();
    for (const TkPartEncaissee& p : AParts)
        AEcrivain.DebutObjet()
            .Membre(QStringLiteral("tax_percent"), p.Taux)
            .Membre(QStringLiteral("amount"), p.Montant)
            .Membre(QStringLiteral("currency_code"), "EUR")
            .FinObjet();
    AEcrivain.FinTableau();
}

// Writes one party, seller or buyer, as the value of the key the caller has just written. ARole
// serves only the error messages. It raises when the country or any means of identification is
// missing; the caller's half-written JSON is then dropped before a request leaves.
void Partie(TkEcrivainJson& AEcrivain, const TkFePartie& APartie, const QString& ARole) {
    const QString pays = APartie.Adresse.Pays.trimmed();
    if (pays.isEmpty()) throw EPlateformeFe(QStringLiteral("Une vente internationale porte le pays du %s."), {ARole});
    QString id = APartie.IdentifiantLegal.Valeur.trimmed();
    QString schema = APartie.IdentifiantLegal.Schema.trimmed();
    const QString tva = APartie.NumeroTva.trimmed();
    // Identifier and scheme are replaced together, so the scheme of one identifier is not paired
    // with the value of another. The legal identifier comes first, then the general one, then the
    // VAT number.
    if (id.isEmpty()) {
        id = APartie.Identifiant.Valeur.trimmed();
        schema = APartie.Identifiant.Schema.trimmed();
    }
    // A party known only by its VAT number is identified by it: with "DE123456789" and nothing
    // else, company_id is "DE123456789" under scheme 0223, and the same number is sent again below
    // as tax_registration_id.
    if (id.isEmpty() && !tva.isEmpty()) {
        id = tva;
        schema = QStringLiteral("0223");
    }
    if (id.isEmpty())
        throw EPlateformeFe(QStringLiteral("Une vente internationale porte l'identifiant ou le numéro de TVA du %s."), {ARole});
    // Only a French party gets a default scheme. For another country an unknown scheme stays empty
    // and its member is left out, rather than labelling a foreign identifier as a French one.
    if (schema.isEmpty() && pays == QLatin1String("FR")) schema = QStringLiteral("0002");
    AEcrivain.DebutObjet().Membre(QStringLiteral("country"), pays).Membre(QStringLiteral("company_id"), id);
    if (!schema.isEmpty()) AEcrivain.Membre(QStringLiteral("company_id_scheme_id"), schema);
    if (!tva.isEmpty())
        AEcrivain.Membre(QStringLiteral("tax_registration_id"), tva).Membre(QStringLiteral("tax_registration_id_qualifying_id"), "VAT");
    AEcrivain.FinObjet();
}

}  // namespace

// Client by identifier and secret. ABase is joined directly to paths that begin with a slash, so
// it must not end with one. The test reads the base class's fields and not the parameters because
// those are already trimmed: a secret of blanks alone counts as missing.
TkSuperPdp::TkSuperPdp(const QString& AClientId, const QString& ASecret, const QString& ABase)
    : TkPlateformeHttp(ABase + QStringLiteral("/oauth2/token"), AClientId, ASecret), FBase(ABase) {
    if (FClientId.isEmpty() || FSecret.isEmpty())
        throw EPlateformeFe(QStringLiteral("SUPER PDP : l'identifiant et le secret de l'application manquent (réglages de la plateforme)."));
}

// Client by consent, without a secret. The vault is handed to the base class before the body runs,
// so when the missing identifier raises here the base, already built, still releases it.
TkSuperPdp::TkSuperPdp(const QString& AClientId, std::unique_ptr<TkCoffreJeton> ACoffre, const QString& ABase)
    : TkPlateformeHttp(ABase + QStringLiteral("/oauth2/token"), AClientId, std::move(ACoffre)), FBase(ABase) {
    if (FClientId.isEmpty())
        throw EPlateformeFe(QStringLiteral("SUPER PDP : l'accord en un clic n'a pas d'application pour cet environnement."));
}

QString TkSuperPdp::Nom() const { return NomService; }

// Sends a request whose answer must be a JSON object. AOperation names the action in the errors of
// the transport and of a refusal; AManque is the whole message when the answer arrived but is not
// an object. An empty ACorps, as in a GET, goes without a content type.
TkJson TkSuperPdp::DemanderObjet(const QString& AMethode, const QString& AChemin, const QByteArray& ACorps,
                                 const QString& AOperation, const QString& AManque) {
    const QByteArray r = EnvoyerRequete(AMethode, FBase + AChemin, ACorps, ACorps.isEmpty() ? QString() : TypeJson, AOperation, TypeJson);
    std::optional<TkJson> j = EssayerLireJson(r);
    if (!j || !j->is_object()) throw EPlateformeFe(AManque);
    return std::move(*j);
}

// The label shown for the company, asked for once and then kept. The same answer sets FEnv, on
// which EstBacASable relies. The label always ends with the environment, so it cannot be empty
// after a successful call, even when the platform gives no name or number.
QString TkSuperPdp::Entreprise() {
    if (!FEntreprise.isEmpty()) return FEntreprise;
    const TkJson j = DemanderObjet(QStringLiteral("GET"), QStringLiteral("/v1.beta/companies/me"), QByteArray(),
                                   QStringLiteral("l'entreprise"), QStringLiteral("SUPER PDP a répondu sans entreprise."));
    FEnv = JsonTexte(j, "env").trimmed();
    const QString nom = TexteExterieur(JsonTexte(j, "formal_name") + QLatin1Char(' ') + JsonTexte(j, "number"), 200);
    const bool bac = FEnv.compare(QLatin1String("sandbox"), Qt::CaseInsensitive) == 0;
    // Three cases: no environment is said to be unknown, "sandbox" in any letter case is the test
    // one, and any other word is labelled production.
    FEntreprise = nom + (FEnv.isEmpty() ? QStringLiteral(" (environnement non indiqué)")
                         : bac        ? QStringLiteral(" (bac à sable)")
                                      : QStringLiteral(" (production)"));
    return FEntreprise;
}

// Raises when the platform named no environment instead of answering false, since false would be
// taken as production by a caller checking its setting.
bool TkSuperPdp::EstBacASable() {
    if (FEnv.isEmpty()) Entreprise();
    if (FEnv.isEmpty())
        throw EPlateformeFe(QStringLiteral("SUPER PDP n'a pas indiqué son environnement (bac à sable ou production) : "
                                           "le réglage ne peut pas être vérifié. Réessayez plus tard."));
    return FEnv.compare(QLatin1String("sandbox"), Qt::CaseInsensitive) == 0;
}

// Has a file checked without sending it as an invoice. A bad file is not an error here: the
// verdict and its reasons come back in the report, while an exception means that no report could
// be had.
TkRapportPlateforme TkSuperPdp::Controler(const QByteArray& AOctets, const QString& ANomFichier) {
    TkCorpsMultipart corps;
    const bool pdf = ANomFichier.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    // The type of the part is taken from the file name's extension, not from the bytes: "F12.PDF"
    // goes as a PDF, any other name as XML.
    corps.AjouterFichier(QStringLiteral("file_name"), ANomFichier, pdf ? "application/pdf" : "application/xml", AOctets);
    const TkEntetesHttp entetes{{"Authorization", "Bearer " + Jeton().toUtf8()},
                                {"Accept", "application/json"},
                                {"Content-Type", corps.TypeContenu()}};
    TkReponseHttp r;
    // The form is posted by a client made for this call, so the translation of a network failure
    // into EPlateformeFe is done here. Jeton() runs before this block, and its own errors pass
    // through unchanged.
    try {
        r = NouveauClientHttp().Post(FBase + QStringLiteral("/v1.beta/validation_reports"), corps.Octets(), entetes);
    } catch (const EkHttp& e) {
        throw ErreurInjoignable(e);
    }
    if (r.Statut != 200) throw ErreurRefus(r.Statut, QStringLiteral("le contrôle"), QString::fromUtf8(r.Corps));
    const std::optional<TkJson> j = EssayerLireJson(r.Corps);
    const TkJson* data = j ? Tableau(*j, "data") : nullptr;
    if (!data || data->empty() || !data->front().is_object())
        throw EPlateformeFe(QStringLiteral("SUPER PDP a répondu sans rapport de contrôle."));
    // One file is sent, so only the first report of the list is read.
    const TkJson& rapport = data->front();
    TkRapportPlateforme resultat;
    // The verdict is the platform's own flag, not deduced from the list of failures: the two are
    // filled separately, and a report may be invalid with no message at all.
    resultat.Valide = JsonBooleen(rapport, "is_valid");
    const QString erreur = TexteNettoye(JsonTexte(rapport, "error"), {}).trimmed();
    if (!erreur.isEmpty()) resultat.Echecs << erreur;
    // The failures sit one level down, in subreports that each have their own list. They are
    // flattened in the order received, after the general error; a subreport without a list is
    // passed over.
    if (const TkJson* sous = Tableau(rapport, "subreports"))
        for (const TkJson& s : *sous) {
            const TkJson* echecs = s.is_object() ? Tableau(s, "failures") : nullptr;
            if (!echecs) continue;
            for (const TkJson& e : *echecs)
                if (e.is_object() && JsonMembre(e, "message"))
                    resultat.Echecs << TexteNettoye(JsonTexte(e, "message"), {}).trimmed();
        }
    return resultat;
}

// Sends the file and returns the platform's identifier for it. ASyntaxe decides only the content
// type: FACTURX in any letter case is a PDF, the rest XML. The failures mean different things to
// the caller: IdTenu set says the reference is already held, Incertain says the invoice may have
// arrived.
QString TkSuperPdp::Envoyer(const QByteArray& AOctets, const QString& ASyntaxe, const QString& AReference) {
    const bool pdf = ASyntaxe.compare(QLatin1String("FACTURX"), Qt::CaseInsensitive) == 0;
    // The reference is cut to 36 characters. ChercherEnvois and LireEnvoisTenus make the same cut,
    // and the three must change together: with another length, a search would no longer find what
    // was sent under a longer reference.
    const QString reference = DebutTexte(AReference, 36);
    QByteArray r;
    try {
        r = EnvoyerRequete(QStringLiteral("POST"),
                           FBase + QStringLiteral("/v1.beta/invoices?external_id=") + QString::fromLatin1(EncoderPourcent(reference)),
                           AOctets, pdf ? QStringLiteral("application/pdf") : QStringLiteral("application/xml"),
                           QStringLiteral("la facture"), TypeJson);
    } catch (EPlateformeFe& e) {
        // The platform already holds an invoice under this reference: this
        // file sent before without its answer, or an earlier issue's file.
        if (e.CodeHttp == 409)
            if (const std::optional<qint64> id = IdDejaPris(e.Corps)) {
                Journaliser(Format(QStringLiteral("facture %s : la référence est déjà tenue par l'identifiant %d"),
                                   {TexteDuPair(reference), *id}));
                e.IdTenu = QString::number(*id);
            }
        // The exception was caught by reference, so this bare throw carries on the same object,
        // with the IdTenu just set.
        throw;
    }
    const std::optional<TkJson> j = EssayerLireJson(r);
    const std::optional<qint64> id = j && j->is_object() ? Entier(*j, "id") : std::nullopt;
    if (!id) {
        EPlateformeFe e(QStringLiteral("SUPER PDP a reçu la facture sans en rendre l'identifiant."));
        // The request succeeded, so the invoice may well be recorded although its identifier is
        // unknown. The mark keeps the caller from taking this for a send that failed and sending
        // again blindly.
        e.Incertain = true;
        throw e;
    }
    return QString::number(*id);
}

// Asks for the invoices under a reference, on the address Envoyer posts to. It does the request
// alone; the answer is read by LireEnvoisTenus, which gets the uncut reference and cuts it itself.
QList<TkEnvoiTenu> TkSuperPdp::ChercherEnvois(const QString& AReference) {
    const QString reference = DebutTexte(AReference, 36);
    const QByteArray r = EnvoyerRequete(QStringLiteral("GET"),
                                        FBase + QStringLiteral("/v1.beta/invoices?external_id=") +
                                            QString::fromLatin1(EncoderPourcent(reference)),
                                        QByteArray(), QString(), QStringLiteral("la recherche de la facture"), TypeJson);
    return LireEnvoisTenus(r, AReference);
}

// Reads a list of held invoices without any network access. An answer without a list raises,
// whereas an empty list is a valid result: nothing is held under this reference.
QList<TkEnvoiTenu> TkSuperPdp::LireEnvoisTenus(const QByteArray& AReponse, const QString& AReference) const {
    const QString reference = DebutTexte(AReference, 36);
    const std::optional<TkJson> j = EssayerLireJson(AReponse);
    const TkJson* data = j && j->is_object() ? Tableau(*j, "data") : nullptr;
    if (!data) throw EPlateformeFe(QStringLiteral("SUPER PDP a répondu sans liste de factures."));
    // The filter is checked here too: a platform that ignored it must not
    // lend this flow another invoice's identifier. The service gives no
    // fingerprint of the files it holds: what it lists of each (its date,
    // totals and buyer) is what tells them apart.
    QList<TkEnvoiTenu> r;
    for (const TkJson& o : *data) {
        if (!o.is_object() || JsonTexte(o, "external_id") != reference) continue;
        const std::optional<qint64> id = Entier(o, "id");
        // An entry without a usable identifier is left out, since the caller could do nothing with
        // it. The other members are optional: a missing date stays empty and missing totals stay
        // without value, not 0.
        if (!id || *id <= 0) continue;
        TkEnvoiTenu t;
        t.Id = QString::number(*id);
        t.Date = DateIso(JsonTexte(o, "issue_date")).value_or(TkDate());
        if (const TkJson* total = JsonMembre(o, "total"); total && total->is_object()) {
            t.TotalHt = MontantJson(*total, "tax_exclusive_amount");
            t.TotalTva = MontantJson(*total, "tax_amount");
        }
        if (const TkJson* acheteur = JsonMembre(o, "buyer"); acheteur && acheteur->is_object())
            t.Acheteur = DebutTexte(JsonTexte(*acheteur, "company_id").trimmed(), 100);
        t.Moment = TexteExterieur(JsonTexte(o, "created_at"), 40);
        t.Nom = TexteExterieur(JsonTexte(o, "file_name"));
        r.append(t);
    }
    return r;
}

// Fetches the events that follow ARepere, 200 at most. When AEncore comes back true the caller
// calls again with the cursor it got back. AEncore is cleared before the request, so an exception
// does not leave an earlier true behind.
QList<TkEvenementPlateforme> TkSuperPdp::Evenements(qint64& ARepere, bool& AEncore) {
    AEncore = false;
    const QByteArray r = EnvoyerRequete(QStringLiteral("GET"),
                                        Format(QStringLiteral("%s/v1.beta/invoice_events?starting_after_id=%d&limit=200"), {FBase, ARepere}),
                                        QByteArray(), QString(), QStringLiteral("la relève des événements"), TypeJson);
    return LireEvenements(r, ARepere, AEncore);
}

// Reads one page of events. An entry has one of three fates: logged and dropped when its
// identifier is unusable, returned with Illisible filled when another member cannot be trusted,
// returned whole otherwise. ARepere and AEncore are output only at the end.
QList<TkEvenementPlateforme> TkSuperPdp::LireEvenements(const QByteArray& AReponse, qint64& ARepere, bool& AEncore) const {
    AEncore = false;
    const std::optional<TkJson> j = EssayerLireJson(AReponse);
    const TkJson* data = j && j->is_object() ? Tableau(*j, "data") : nullptr;
    if (!data) throw EPlateformeFe(QStringLiteral("SUPER PDP a répondu sans événements."));
    const bool encore = JsonBooleen(*j, "has_after");
    // A status dated after tomorrow cannot come from the platform's clock.
    const TkDate limite = Maintenant() + 1;
    QList<TkEvenementPlateforme> resultat;
    // The cursor is the largest identifier seen and does not depend on the order of the page: from
    // 100, events 103 then 101 leave it at 103. It starts at ARepere, so an empty page leaves it
    // in place and it cannot move back.
    qint64 plusGrand = ARepere;
    for (const TkJson& o : *data) {
        if (!o.is_object()) continue;
        const std::optional<qint64> id = EntierOuChiffres(o, "id");
        if (!id || *id <= 0 || *id > IdEvenementMax) {
            // Taken as the cursor, such an id would stop every later fetch.
            const TkJson* brut = JsonMembre(o, "id");
            Journaliser(Format(QStringLiteral("événement refusé : identifiant « %s » hors des identifiants possibles"),
                               {TexteDuPair(brut ? QString::fromStdString(brut->dump()).left(40) : QString())}));
            continue;
        }
        TkEvenementPlateforme e;
        e.Id = QString::number(*id);
        e.Repere = *id;
        // The cursor advances before the other members are read, so an event refused below is
        // passed once and not fetched again at each call.
        plusGrand = std::max(plusGrand, *id);
        // Returns the event as unreadable. A fresh record is built rather than e reused, so that
        // the invoice, code or date already read does not go out with it and get stored as a
        // status. Each use is followed by continue, which skips the normal append.
        const auto refuser = [&](const QString& ARaison) {
            TkEvenementPlateforme r;
            r.Id = e.Id;
            r.Repere = e.Repere;
            r.Illisible = ARaison;
            resultat << r;
        };
        // An event without invoice_id is kept with an empty IdFacture; one whose invoice_id is
        // there but unreadable is refused, because its status could not be tied to the right
        // invoice.
        if (JsonMembre(o, "invoice_id")) {
            const std::optional<qint64> facture = EntierOuChiffres(o, "invoice_id");
            if (!facture) {
                refuser(QStringLiteral("invoice_id illisible"));
                continue;
            }
            e.IdFacture = QString::number(*facture);
        }
        e.Code = TexteExterieur(JsonTexte(o, "status_code"));
        e.Texte = TexteExterieur(JsonTexte(o, "status_text"), 500);
        if (const TkJson* d = JsonMembre(o, "data"); d && d->is_object()) {
            const QString raison = TexteExterieur(JsonTexte(*d, "reason"), 500);
            // The reason is joined to the status text, which becomes for example "Refusée :
            // montant erroné"; without a reason the text stays as it is.
            if (!raison.isEmpty()) e.Texte += QStringLiteral(" : ") + raison;
        }
        const QString le = JsonTexte(o, "created_at");
        // No date at all is accepted and leaves e.Date empty. A date that is given but impossible,
        // or too far ahead, refuses the event.
        if (!le.isEmpty()) {
            const std::optional<TkDate> d = DateIso(le);
            if (!d || *d > limite) {
                refuser(Format(QStringLiteral("date impossible « %s »"), {TexteDuPair(le.left(64))}));
                continue;
            }
            e.Date = *d;
        }
        // Gathers the amounts paid, which can be spread over several details and several VAT
        // rates, into one payment. Parts of 1234.50 at 20 % and 61.00 at 5.5 % give an e.Montant
        // of 1295.50 and an e.Detail that lists both.
        TkEncaissement paye;
        bool horsLimites = false;
        if (const TkJson* details = Tableau(o, "details"))
            for (const TkJson& d : *details) {
                if (!d.is_object()) continue;
                // The amounts are looked for under "reported_data", the name Encaisser writes,
                // then under "amounts". Of these only the type MEN counts, the one Encaisser
                // sends; other types would distort the sum.
                const TkJson* montants = Tableau(d, "reported_data");
                if (!montants) montants = Tableau(d, "amounts");
                if (!montants) continue;
                for (const TkJson& m : *montants) {
                    if (!m.is_object() || JsonTexte(m, "type_code").compare(QLatin1String("MEN"), Qt::CaseInsensitive) != 0) continue;
                    const char* nom = JsonMembre(m, "amount") ? "amount" : "net_amount";
                    bool ok = false;
                    const double v = JsonTexte(m, nom).trimmed().toDouble(&ok);
                    const std::optional<TkMontant> montant = ok && std::isfinite(v) ? TkMontant::EssayerDeDouble(v) : TkMontant();
                    if (!montant) horsLimites = true;
                    TkPartEncaissee p;
                    p.Montant = montant.value_or(TkMontant());
                    p.Taux = Decimal(m, "value_percent");
                    paye.Parts << p;
                }
            }
        // Parts that each fit can still add up to too much, so the sum is tested as well: Total()
        // may raise EkMontant, or give a result beyond the absolute limit. Both lead to the same
        // refusal.
        if (!horsLimites) {
            try {
                e.Montant = paye.Total();
                horsLimites = std::fabs(e.Montant.VersDouble()) > TkMontant::LimiteAbsolue;
            } catch (const EkMontant&) {
                horsLimites = true;
            }
        }
        // Read as nothing, such an amount would close the invoice as paid.
        if (horsLimites) {
            refuser(QStringLiteral("montant hors limites"));
            continue;
        }
        e.Detail = paye.EnClair();
        resultat << e;
    }
    AEncore = encore;
    ARepere = plusGrand;
    return resultat;
}

// Reports an invoice as paid by posting an event with status fr:212, and returns the identifier of
// that event. An answer without identifier gives an empty text and no exception: the platform
// accepted the request, only the number is missing.
QString TkSuperPdp::Encaisser(const QString& AIdFacture, const TkEncaissement& AEncaissement) {
    bool ok = false;
    // The service takes invoice_id as a JSON number, so the text must convert entirely; "12a"
    // raises before anything is sent.
    const qint64 id = AIdFacture.trimmed().toLongLong(&ok);
    if (!ok) throw EPlateformeFe(QStringLiteral("SUPER PDP : l'identifiant de facture « %s » n'est pas un nombre."), {AIdFacture});
    TkEcrivainJson w;
    w.DebutObjet().Membre(QStringLiteral("invoice_id"), id).Membre(QStringLiteral("status_code"), "fr:212");
    // Without parts the whole "details" member is left out instead of being sent as an empty list.
    // With parts, each one repeats the date of the payment, as the format has no common place for
    // it here.
    if (!AEncaissement.Parts.isEmpty()) {
        w.Cle(QStringLiteral("details")).DebutTableau().DebutObjet().Cle(QStringLiteral("reported_data")).DebutTableau();
        for (const TkPartEncaissee& p : AEncaissement.Parts)
            w.DebutObjet()
                .Membre(QStringLiteral("amount"), p.Montant)
                .Membre(QStringLiteral("currency_code"), "EUR")
                .Membre(QStringLiteral("type_code"), "MEN")
                .Membre(QStringLiteral("value_percent"), p.Taux)
                .Membre(QStringLiteral("date"), AEncaissement.Date)
                .FinObjet();
        w.FinTableau().FinObjet().FinTableau();
    }
    w.FinObjet();
    const QByteArray r = EnvoyerRequete(QStringLiteral("POST"), FBase + QStringLiteral("/v1.beta/invoice_events"), w.Octets(), TypeJson,
                                        QStringLiteral("le statut Encaissée"), TypeJson);
    const std::optional<TkJson> j = EssayerLireJson(r);
    const std::optional<qint64> v = j && j->is_object() ? Entier(*j, "id") : std::nullopt;
    return v ? QString::number(*v) : QString();
}

QList<TkEntreeAnnuaire> TkSuperPdp::Annuaire(const QString& ASiren) {
    const TkJson j = DemanderObjet(QStringLiteral("GET"),
                                   QStringLiteral("/v1.beta/french_directory/entries?number=") + QString::fromLatin1(EncoderPourcent(ASiren.trimmed())),
                                   QByteArray(), QStringLiteral("la lecture de l'annuaire"), QStringLiteral("SUPER PDP a répondu sans annuaire."));
    const TkJson* data = Tableau(j, "data");
    if (!data) throw EPlateformeFe(QStringLiteral("SUPER PDP a répondu sans annuaire."));
    QList<TkEntreeAnnuaire> resultat;
    for (const TkJson& o : *data) {
        if (!o.is_object() || !JsonMembre(o, "identifier")) continue;
        const QString id = JsonTexte(o, "identifier");
        TkEntreeAnnuaire e;
        // The identifier is split at its first colon: "0225:123456789" gives schema "0225" and
        // address "123456789", and a later colon stays in the address. Without a colon the whole
        // text is the address and the schema is taken to be 0225.
        const qsizetype deux = id.indexOf(QLatin1Char(':'));
        e.Schema = deux >= 0 ? id.left(deux) : QStringLiteral("0225");
        e.Adresse = deux >= 0 ? id.mid(deux + 1) : id;
        e.Active = JsonBooleen(o, "is_active");
        if (const TkJson* c = JsonMembre(o, "company")) e.Nom = TexteExterieur(JsonTexte(*c, "formal_name"), 200);
        resultat << e;
    }
    return resultat;
}

// Sets the company's VAT regime. The word must match one of the four exactly, letter case
// included, and is tested before the request. The body of the answer is not read: success is the
// absence of an exception.
void TkSuperPdp::DeclarerRegimeTva(const QString& ARegime, bool ADebits) {
    static const QStringList Regimes{QStringLiteral("monthly"), QStringLiteral("quarterly"), QStringLiteral("simplified"),
                                     QStringLiteral("vat_exemption")};
    if (!Regimes.contains(ARegime)) throw EPlateformeFe(QStringLiteral("Régime de TVA inconnu de SUPER PDP : %s."), {ARegime});
    TkEcrivainJson w;
    w.DebutObjet().Membre(QStringLiteral("vat_regime"), ARegime).Membre(QStringLiteral("has_vat_on_debits"), ADebits).FinObjet();
    EnvoyerRequete(QStringLiteral("PATCH"), FBase + QStringLiteral("/v1.beta/companies"), w.Octets(), TypeJson,
                   QStringLiteral("le régime de TVA"), TypeJson);
}

// Posts a declaration and returns the identifiers the platform recorded, in the order of its
// answer. An entry without a readable identifier gives an empty text instead of being skipped, so
// later ones keep their position: 11, none, 13 gives "11", "", "13".
QStringList TkSuperPdp::Identifiants(const QString& AChemin, const QByteArray& ACorps, const QString& AOperation) {
    const QString manque = QStringLiteral("SUPER PDP a répondu sans rendre ce qu'il a enregistré.");
    const TkJson j = DemanderObjet(QStringLiteral("POST"), AChemin, ACorps, AOperation, manque);
    const TkJson* data = Tableau(j, "data");
    if (!data) throw EPlateformeFe(manque);
    QStringList resultat;
    for (const TkJson& o : *data) {
        const std::optional<qint64> id = o.is_object() ? Entier(o, "id") : std::nullopt;
        resultat << (id ? QString::number(*id) : QString());
    }
    return resultat;
}

QStringList TkSuperPdp::DeclarerVentes(const QList<TkVenteDeclaree>& AVentes) {
    // Nothing to declare means no request, and an empty result.
    if (AVentes.isEmpty()) return {};
    static const QStringList Categories{QStringLiteral("TLB1"), QStringLiteral("TPS1"), QStringLiteral("TNT1"), QStringLiteral("TMA1")};
    TkEcrivainJson w;
    w.DebutObjet().Cle(QStringLiteral("data")).DebutTableau();
    // Sales are checked while the JSON is being written and the request leaves only after the
    // loop, so one bad sale raises and none of the batch is declared.
    for (const TkVenteDeclaree& v : AVentes) {
        if (!Categories.contains(v.Categorie))
            throw EPlateformeFe(QStringLiteral("Catégorie de vente inconnue : %s (TLB1, TPS1, TNT1 ou TMA1)."), {v.Categorie});
        if (v.Tva.isEmpty()) throw EPlateformeFe(QStringLiteral("Une vente déclarée porte au moins un taux de TVA, même à 0 %."));
        w.DebutObjet()
            .Membre(QStringLiteral("date"), v.Date)
            .Membre(QStringLiteral("currency"), v.Devise.isEmpty() ? QStringLiteral("EUR") : v.Devise)
            .Membre(QStringLiteral("category_code"), v.Categorie)
            .Membre(QStringLiteral("tax_exclusive_amount"), v.TotalHt())
            .Membre(QStringLiteral("tax_total"), v.TotalTva())
            .Cle(QStringLiteral("tax_subtotals"))
            .DebutTableau();
        for (const TkFeTva& t : v.Tva)
            w.DebutObjet()
                .Membre(QStringLiteral("tax_percent"), t.Taux)
                .Membre(QStringLiteral("taxable_amount"), t.Base)
                .Membre(QStringLiteral("tax_total"), t.Montant)
                .FinObjet();
        w.FinTableau().Membre(QStringLiteral("role_code"), "SE");
        // The tax due code is optional and is left out when empty; the currency, by contrast, is
        // always written, with EUR standing for an empty one.
        if (!v.CodeExigibilite.isEmpty()) w.Membre(QStringLiteral("tax_due_date_type_code"), v.CodeExigibilite);
        w.FinObjet();
    }
    w.FinTableau().FinObjet();
    return Identifiants(QStringLiteral("/v1.beta/b2c_transactions"), w.Octets(), QStringLiteral("les ventes déclarées"));
}

// Declares payments received, in one request, under the same rule as DeclarerVentes: a payment
// without a VAT part stops the whole batch before it is sent.
QStringList TkSuperPdp::DeclarerEncaissements(const QList<TkEncaissement>& AEncaissements) {
    if (AEncaissements.isEmpty()) return {};
    TkEcrivainJson w;
    w.DebutObjet().Cle(QStringLiteral("data")).DebutTableau();
    for (const TkEncaissement& e : AEncaissements) {
        if (e.Parts.isEmpty()) throw EPlateformeFe(QStringLiteral("Un encaissement déclaré porte au moins un taux de TVA."));
        w.DebutObjet().Membre(QStringLiteral("date"), e.Date).Cle(QStringLiteral("subtotals"));
        Parts(w, e.Parts);
        w.FinObjet();
    }
    w.FinTableau().FinObjet();
    return Identifiants(QStringLiteral("/v1.beta/b2c_payments"), w.Octets(), QStringLiteral("les encaissements déclarés"));
}

// Declares a single international sale from its invoice and returns its identifier. The service
// takes a list, so the invoice is wrapped in a "data" array of one. The number, the billing frame
// and at least one VAT line are required here; Partie checks the two parties as it writes them.
QString TkSuperPdp::DeclarerVenteInternationale(const TkFacture& AFacture) {
    const TkFacture& f = AFacture;
    if (f.Numero.trimmed().isEmpty()) throw EPlateformeFe(QStringLiteral("Une vente internationale porte le numéro de sa facture."));
    if (f.CadreFacturation.trimmed().isEmpty())
        throw EPlateformeFe(QStringLiteral("La facture %s ne dit pas son cadre de facturation (B1, S1, M1...)."), {f.Numero.trimmed()});
    if (f.Tva.isEmpty()) throw EPlateformeFe(QStringLiteral("La facture %s ne porte aucun taux de TVA."), {f.Numero.trimmed()});
    const QString devise = f.Devise.isEmpty() ? QStringLiteral("EUR") : f.Devise;
    TkEcrivainJson w;
    w.DebutObjet().Cle(QStringLiteral("data")).DebutTableau().DebutObjet();
    w.Membre(QStringLiteral("direction"), "out")
        .Membre(QStringLiteral("number"), f.Numero.trimmed())
        .Membre(QStringLiteral("issue_date"), f.DateEmission)
        .Membre(QStringLiteral("type_code"), f.TypeCode)
        .Membre(QStringLiteral("currency_code"), devise);
    if (!f.DateEcheance.EstVide()) w.Membre(QStringLiteral("due_date"), f.DateEcheance);
    // An absent value is left out rather than sent empty.
    if (!f.CodeDateTva.trimmed().isEmpty()) w.Membre(QStringLiteral("tax_due_date_type_code"), f.CodeDateTva);
    w.Cle(QStringLiteral("business_process"))
        .DebutObjet()
        .Membre(QStringLiteral("id"), f.CadreFacturation)
        .Membre(QStringLiteral("type_id"), "urn.cpro.gouv.fr:1p0:ereporting")
        .FinObjet();
    // Partie writes the object that is the value of this key, so nothing may be written between
    // the two calls.
    w.Cle(QStringLiteral("seller"));
    Partie(w, f.Vendeur, QStringLiteral("vendeur"));
    w.Cle(QStringLiteral("buyer"));
    Partie(w, f.Acheteur, QStringLiteral("client"));
    // The notes array is written even when empty, unlike the period and the earlier invoices
    // below, which are left out when there are none.
    w.Cle(QStringLiteral("notes")).DebutTableau();
    for (const TkFeNote& n : f.Notes) {
        w.DebutObjet();
        if (!n.Sujet.trimmed().isEmpty()) w.Membre(QStringLiteral("subject"), n.Sujet);
        w.Membre(QStringLiteral("content"), n.Texte).FinObjet();
    }
    w.FinTableau();
    // A period may have one end only: the object is written as soon as either date is known, and
    // holds just the dates that are.
    if (!f.PeriodeDebut.EstVide() || !f.PeriodeFin.EstVide()) {
        w.Cle(QStringLiteral("invoice_period")).DebutObjet();
        if (!f.PeriodeDebut.EstVide()) w.Membre(QStringLiteral("start"), f.PeriodeDebut);
        if (!f.PeriodeFin.EstVide()) w.Membre(QStringLiteral("end"), f.PeriodeFin);
        w.FinObjet();
    }
    if (!f.FacturesAnterieures.isEmpty()) {
        w.Cle(QStringLiteral("references")).DebutTableau();
        for (const TkFeFactureAnterieure& a : f.FacturesAnterieures) {
            w.DebutObjet().Membre(QStringLiteral("ref_id"), a.Numero);
            if (!a.Date.EstVide()) w.Membre(QStringLiteral("issue_date"), a.Date);
            w.FinObjet();
        }
        w.FinTableau();
    }
    w.Cle(QStringLiteral("tax_subtotals")).DebutTableau();
    for (const TkFeTva& t : f.Tva) {
        w.DebutObjet()
            .Membre(QStringLiteral("taxable_amount"), t.Base)
            .Membre(QStringLiteral("tax_amount"), t.Montant)
            .Cle(QStringLiteral("tax_category"))
            .DebutObjet()
            .Membre(QStringLiteral("code"), t.Categorie)
            .Membre(QStringLiteral("percent"), t.Taux);
        if (!t.MotifExoneration.isEmpty()) w.Membre(QStringLiteral("exemption_reason"), t.MotifExoneration);
        if (!t.CodeExoneration.isEmpty()) w.Membre(QStringLiteral("exemption_reason_code"), t.CodeExoneration);
        // Two objects close here: the tax category, then the VAT line around it. The exemption
        // members above therefore belong to the category.
        w.FinObjet().FinObjet();
    }
    w.FinTableau();
    // The totals are those the invoice carries, not a sum made here from its VAT lines.
    w.Cle(QStringLiteral("total"))
        .DebutObjet()
        .Membre(QStringLiteral("tax_exclusive_amount"), f.TotalHt)
        .Membre(QStringLiteral("tax_amount"), f.TotalTva)
        .Membre(QStringLiteral("currency_code"), devise)
        .FinObjet();
    w.FinObjet().FinTableau().FinObjet();
    const QStringList ids = Identifiants(QStringLiteral("/v1.beta/b2bint_invoices"), w.Octets(), QStringLiteral("la vente internationale"));
    if (ids.isEmpty() || ids.first().isEmpty())
        throw EPlateformeFe(QStringLiteral("SUPER PDP a reçu la vente internationale sans en rendre l'identifiant."));
    return ids.first();
}

// Declares payments received on international invoices. Number and issue date tell which invoice
// was paid, and the payment date is kept apart from the latter. One entry without number or VAT
// part stops the batch before the request.
QStringList TkSuperPdp::DeclarerEncaissementsInternationaux(const QList<TkEncaissementInternational>& AEncaissements) {
    if (AEncaissements.isEmpty()) return {};
    TkEcrivainJson w;
    w.DebutObjet().Cle(QStringLiteral("data")).DebutTableau();
    for (const TkEncaissementInternational& e : AEncaissements) {
        if (e.NumeroFacture.trimmed().isEmpty() || e.Encaissement.Parts.isEmpty())
            throw EPlateformeFe(
                QStringLiteral("Un encaissement international porte le numéro de sa facture et au moins un taux de TVA."));
        w.DebutObjet()
            .Membre(QStringLiteral("invoice_number"), e.NumeroFacture.trimmed())
            .Membre(QStringLiteral("issue_date"), e.DateFacture)
            .Membre(QStringLiteral("payment_date"), e.Encaissement.Date)
            .Cle(QStringLiteral("subtotals"));
        Parts(w, e.Encaissement.Parts);
        w.Membre(QStringLiteral("role_code"), "SE").FinObjet();
    }
    w.FinTableau().FinObjet();
    return Identifiants(QStringLiteral("/v1.beta/b2bint_payments"), w.Octets(), QStringLiteral("les encaissements internationaux"));
}

// Returns the declaration as the platform would draw it up, as raw XML text that is not parsed
// here. ANature is put into the address unencoded, which its restriction to two plain words
// allows.
QString TkSuperPdp::ApercuDeclaration(TkDate ADate, const QString& ANature) {
    if (ANature != QLatin1String("transaction") && ANature != QLatin1String("payment"))
        throw EPlateformeFe(QStringLiteral("Nature de déclaration inconnue : %s (transaction ou payment)."), {ANature});
    return QString::fromUtf8(EnvoyerRequete(
        QStringLiteral("GET"),
        Format(QStringLiteral("%s/v1.beta/ereportings/preview?date=%s&kind=%s&role_code=SE"), {FBase, ADate.EnTexteIso(), ANature}),
        QByteArray(), QString(), QStringLiteral("l'aperçu de la déclaration"), QStringLiteral("application/xml")));
}

// Fetches the declarations after AApres, 100 at most and in ascending order, so that moving the
// cursor to the largest identifier of a page skips none. LireDeclarations then reads the page.
QList<TkDeclaration> TkSuperPdp::Declarations(qint64& AApres, bool& AEncore) {
    AEncore = false;
    const QByteArray r = EnvoyerRequete(
        QStringLiteral("GET"),
        Format(QStringLiteral("%s/v1.beta/ereportings?role_code=SE&order=asc&starting_after_id=%d&limit=100"), {FBase, AApres}),
        QByteArray(), QString(), QStringLiteral("la liste des déclarations"), TypeJson);
    return LireDeclarations(r, AApres, AEncore);
}

// Reads one page of declarations. As in LireEvenements, the cursor and AEncore are set after the
// loop, so an answer that raises leaves the caller's cursor where it was. Unreadable period dates
// come back empty and do not drop the declaration.
QList<TkDeclaration> TkSuperPdp::LireDeclarations(const QByteArray& AReponse, qint64& AApres, bool& AEncore) const {
    AEncore = false;
    const std::optional<TkJson> j = EssayerLireJson(AReponse);
    const TkJson* data = j && j->is_object() ? Tableau(*j, "data") : nullptr;
    if (!data) throw EPlateformeFe(QStringLiteral("SUPER PDP a répondu sans déclarations."));
    QList<TkDeclaration> resultat;
    qint64 plusGrand = AApres;
    for (const TkJson& o : *data) {
        if (!o.is_object()) continue;
        TkDeclaration d;
        d.Id = TexteId(o);
        d.Nature = TexteExterieur(JsonTexte(o, "kind"));
        d.Role = TexteExterieur(JsonTexte(o, "role_code"));
        d.Debut = DateIso(JsonTexte(o, "start_period")).value_or(TkDate());
        d.Fin = DateIso(JsonTexte(o, "end_period")).value_or(TkDate());
        // The state is that of the latest event, whatever their order in the list. The flag makes
        // the first event count without comparing it with a date not yet set. On equal dates the
        // later in the list wins: 4 March, 2 March, 4 March keeps the third. Without events the
        // state stays empty.
        bool tenu = false;
        if (const TkJson* evenements = Tableau(o, "events"))
            for (const TkJson& e : *evenements) {
                if (!e.is_object()) continue;
                const TkDate le = DateIso(JsonTexte(e, "created_at")).value_or(TkDate());
                if (tenu && le < d.EtatLe) continue;
                tenu = true;
                d.Etat = TexteExterieur(JsonTexte(e, "status_code"));
                d.EtatLe = le;
            }
        // An unreadable identifier counts as 0 here, so it does not move the cursor; the
        // declaration is still returned, with the Id "0" from TexteId.
        plusGrand = std::max(plusGrand, Entier(o, "id").value_or(0));
        resultat << d;
    }
    AEncore = JsonBooleen(*j, "has_more");
    AApres = plusGrand;
    return resultat;
}
