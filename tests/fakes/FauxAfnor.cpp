/*
 * Answers the flow and directory requests of an e-invoicing platform from memory, so that a client
 * can be run against it. The constructor registers the routes and loads a starting set of flows
 * and documents. An accepted upload is appended to FDeposes and FSuivis, which the search by
 * trackingId reads back, while the plain search pages through FFlux. Handlers check the request's
 * shape first and answer 400 with a reason when it does not fit. FVerrou guards what the handlers
 * share with the test's own calls.
 */
#include "FauxAfnor.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>

#include "Hote.Json.h"

namespace {

// AMessage is pasted into the JSON unescaped, so it must hold no quote, backslash or control
// character; the callers pass fixed texts.
TkReponseFausse Refus(const std::string& AMessage) { return {400, "{\"message\":\"" + AMessage + "\"}"}; }

// The first four values are put between quotes unescaped. ASuite lands just before the closing
// brace, so it must be empty or begin with a comma, as in ,"trackingId":"F-1".
std::string Flux(const std::string& AId, const std::string& AType, const std::string& ASens, const std::string& AMaj,
                 const std::string& ASuite = std::string()) {
    return R"({"flowId":")" + AId + R"(","flowType":")" + AType + R"(","flowDirection":")" + ASens + R"(","updatedAt":")" + AMaj +
           "\"" + ASuite + "}";
}

}  // namespace

// The spaces around the values are part of the test data: a reader that does not trim sees " 205 "
// and not "205".
std::string TkFauxAfnor::CycleUnDocument() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossDomainAcknowledgementAndResponse xmlns:rsm="urn:cdar:rsm" xmlns:ram="urn:cdar:ram">
  <rsm:ExchangedDocument><ram:ID>CDV-1</ram:ID></rsm:ExchangedDocument>
  <rsm:AcknowledgementDocument>
    <ram:ReferenceReferencedDocument>
      <ram:IssuerAssignedID> F-2026-001 </ram:IssuerAssignedID>
      <ram:ProcessConditionCode> 205 </ram:ProcessConditionCode>
      <ram:ProcessCondition> Approuvée </ram:ProcessCondition>
    </ram:ReferenceReferencedDocument>
  </rsm:AcknowledgementDocument>
</rsm:CrossDomainAcknowledgementAndResponse>)";
}

// The first document has three status blocks: one with a reason and a code, one with both elements
// empty, one with a code alone. The third has a code and a reason but no ProcessCondition, so a
// reader has to cope with each of these being absent.
std::string TkFauxAfnor::CycleTroisDocuments() {
    return R"(<CrossDomainAcknowledgementAndResponse xmlns="urn:cdar:rsm">
  <AcknowledgementDocument>
    <ReferenceReferencedDocument>
      <IssuerAssignedID>F-2026-010</IssuerAssignedID>
      <ProcessConditionCode>210</ProcessConditionCode>
      <ProcessCondition>Refusée</ProcessCondition>
      <SpecifiedDocumentStatus><Reason> Montant faux </Reason><ReasonCode>TX_TVA_ERR</ReasonCode></SpecifiedDocumentStatus>
      <SpecifiedDocumentStatus><Reason/><ReasonCode/></SpecifiedDocumentStatus>
      <SpecifiedDocumentStatus><ReasonCode>DOUBLON</ReasonCode></SpecifiedDocumentStatus>
    </ReferenceReferencedDocument>
    <ReferenceReferencedDocument>
      <IssuerAssignedID>F-2026-011</IssuerAssignedID>
      <ProcessCondition>Sans code</ProcessCondition>
    </ReferenceReferencedDocument>
    <ReferenceReferencedDocument>
      <IssuerAssignedID>F-2026-012</IssuerAssignedID>
      <ProcessConditionCode>212</ProcessConditionCode>
      <SpecifiedDocumentStatus><Reason>Payée</Reason></SpecifiedDocumentStatus>
    </ReferenceReferencedDocument>
  </AcknowledgementDocument>
</CrossDomainAcknowledgementAndResponse>)";
}

TkFauxAfnor::TkFauxAfnor() {
    // A path is guarded when it starts with one of these prefixes. The token path starts with
    // "/afnor-token/" and matches neither, so a client can ask for its first token without holding
    // one.
    Jetons.ProtegerApi("/afnor-flow/");
    Jetons.ProtegerApi("/afnor-directory/");
    Serveur.Router("POST", "/afnor-flow/v1/flows/search", [this](const TkRequeteRecue& R) { return Rechercher(R); });
    Serveur.Router("POST", "/afnor-flow/v1/flows", [this](const TkRequeteRecue& R) { return Deposer(R); });
    Serveur.Router("GET", "/afnor-directory/v1/healthcheck", [](const TkRequeteRecue&) { return TkReponseFausse(200, R"({"status":"UP"})"); });
    Serveur.Router("POST", "/afnor-directory/v1/directory-line/search", [](const TkRequeteRecue& R) {
        // Each step gives null when the one before it failed, so the single test on valeur covers
        // unreadable JSON as well as a missing filters, siren or value. It also makes the later
        // use of *siren valid.
        const std::optional<TkJson> j = EssayerLireJson(QByteArray::fromStdString(R.Corps));
        const TkJson* filtres = j ? JsonMembre(*j, "filters") : nullptr;
        const TkJson* siren = filtres ? JsonMembre(*filtres, "siren") : nullptr;
        const TkJson* valeur = siren ? JsonMembre(*siren, "value") : nullptr;
        if (!valeur || !valeur->is_string() || JsonTexte(*siren, "op") != QLatin1String("strict"))
            return Refus("filtre siren attendu");
        const QString numero = JsonValeurTexte(*valeur);
        // Chaine supplies the quotes, which is why the text around it has none. A search for
        // 123456789 gives "123456789_ACHATS", "123456789" and "123456789_SIEGE".
        const auto adresse = [&](const char* ASuffixe) {
            return TkEcrivainJson::Chaine(numero + QString::fromLatin1(ASuffixe)).toStdString();
        };
        // The lines differ in ways a client has to sort out: "enabled" in three casings, a
        // disabled line, a blank identifier, a missing one, an entry that is a string instead of
        // an object, and a legalUnit that is a string.
        return TkReponseFausse(
            200, R"({"results":[{"addressingIdentifier":)" + adresse("_ACHATS") +
                     R"(,"directoryLineStatus":"enabled","legalUnit":{"businessName":"Client SA"}},)"
                     R"({"addressingIdentifier":)" + adresse("") + R"(,"directoryLineStatus":"Disabled"},)"
                     R"({"addressingIdentifier":"  ","directoryLineStatus":"Enabled"},{"directoryLineStatus":"Enabled"},"x",)"
                     R"({"addressingIdentifier":)" + adresse("_SIEGE") + R"(,"directoryLineStatus":"ENABLED","legalUnit":"?"}]})");
    });

    // Acknowledgements, lifecycle messages and flows that say nothing, in
    // pages of three; every kind of document a lifecycle flow can have.
    const std::string ok = R"(,"trackingId":"F-2026-001","acknowledgement":{"status":"Ok"})";
    // The details mix a message with spaces around it, a code without a message, an empty message,
    // an entry that is not an object and a plain message.
    const std::string ko =
        R"(,"trackingId":"F-2026-002","acknowledgement":{"status":"ERROR","details":[{"reasonMessage":" TVA fausse "},{"reasonCode":"X"},)"
        R"({"reasonMessage":""},"?",{"reasonMessage":"Doublon"}]})";
    // Nine flows in pages of three fill three pages exactly. The dates vary in form: 11:30+02:00
    // is the same instant as 09:30Z, others have fractions of a second or a space in place of the
    // T, and "hier" is no date at all. Types and directions vary in case, and the last flow has an
    // empty flowId.
    PoserFlux({Flux("FL-OK", "CustomerInvoice", "Out", "2026-03-02T09:30:00Z", ok),
               Flux("FL-KO", "customerinvoice", "OUT", "2026-03-02T11:30:00+02:00", ko),
               Flux("FL-ATT", "CustomerInvoice", "Out", "2026-03-02T09:00:00Z", R"(,"acknowledgement":{"status":"Pending"})"),
               Flux("LC-1", "CustomerInvoiceLC", "In", "2026-03-03T08:00:00.5Z"),
               Flux("LC-3", "customerinvoicelc", "in", "2026-03-03 09:00:00"),
               Flux("LC-404", "CustomerInvoiceLC", "In", "2026-03-03T10:00:00Z"),
               Flux("LC-TEXTE", "CustomerInvoiceLC", "In", "hier"),
               Flux("IN-1", "CustomerInvoice", "In", "2026-03-03T11:00:00Z"),
               Flux("", "CustomerInvoiceLC", "In", "2026-03-04T12:00:00.123456789Z")},
              3);
    // The search lists LC-404 although its document answers 404, and LC-TEXTE answers 200 with
    // text that is not XML, so both kinds of failure appear among documents that can be read.
    PoserDocument("LC-1", {200, CycleUnDocument(), "application/xml"});
    PoserDocument("LC-3", {200, CycleTroisDocuments(), "application/xml"});
    PoserDocument("LC-404", {404, R"({"message":"flux inconnu"})"});
    PoserDocument("LC-TEXTE", {200, "Ceci n'est pas du XML", "text/plain"});
}

// Replaces the whole list. Cursors are plain page numbers, so one handed out earlier now points
// into the new list.
void TkFauxAfnor::PoserFlux(std::vector<std::string> AObjetsJson, int ATaille) {
    std::lock_guard v(FVerrou);
    FFlux = std::move(AObjetsJson);
    FTaille = ATaille;
}

// The route keeps its own copy of AReponse, so the caller may change or drop its object
// afterwards. A request whose docType is not "Original" gets a 400 instead.
void TkFauxAfnor::PoserDocument(const std::string& AIdFlux, const TkReponseFausse& AReponse) {
    Serveur.Router("GET", "/afnor-flow/v1/flows/" + AIdFlux, [AReponse](const TkRequeteRecue& R) {
        return R.Parametres()["docType"] == "Original" ? AReponse : Refus("docType attendu");
    });
}

// Both kinds of search require where.updatedAfter as a string and a limit, but neither value
// selects anything here: the page size comes from FTaille.
TkReponseFausse TkFauxAfnor::Rechercher(const TkRequeteRecue& ARequete) {
    const std::optional<TkJson> j = EssayerLireJson(QByteArray::fromStdString(ARequete.Corps));
    const TkJson* ou = j ? JsonMembre(*j, "where") : nullptr;
    const TkJson* apres = ou ? JsonMembre(*ou, "updatedAfter") : nullptr;
    if (!apres || !apres->is_string() || !JsonMembre(*j, "limit")) return Refus("where.updatedAfter attendu");
    std::size_t page = 0;
    if (const TkJson* curseur = JsonMembre(*j, "cursor")) {
        const std::string c = curseur->is_string() ? curseur->get<std::string>() : std::string();
        // Accepts "page-" followed by one to six digits, which keeps stoul from throwing. Pages
        // count from 0, so "page-2" is the third one. A cursor that is not a string became an
        // empty text above and is refused here.
        if (c.rfind("page-", 0) != 0 || c.size() < 6 || c.size() > 11 || c.find_first_not_of("0123456789", 5) != std::string::npos)
            return Refus("curseur inconnu");
        page = std::stoul(c.substr(5));
    }
    std::lock_guard v(FVerrou);
    // Searched by trackingId: the flows uploaded under it, with the sha256
    // their upload declared.
    if (const TkJson* suivi = JsonMembre(*ou, "trackingId")) {
        std::string r = R"({"results":[)";
        bool premier = true;
        // FVus caps how many uploads are visible. Its default is the largest size_t, so min gives
        // them all; if the delay began with two files kept, the third stays hidden until the delay
        // is lifted.
        for (std::size_t i = 0; i < std::min(FSuivis.size(), FVus); ++i) {
            // A trackingId that is not a string matches nothing and gives an empty result, not a
            // refusal.
            if (!suivi->is_string() || FSuivis[i] != suivi->get<std::string>()) continue;
            // Computed again from the kept content; it equals the declared value because Deposer
            // refuses an upload where the two differ.
            const std::string empreinte =
                QCryptographicHash::hash(QByteArray::fromStdString(FDeposes[i].Contenu), QCryptographicHash::Sha256).toHex().toStdString();
            r += (premier ? "" : ",") + Flux("flux-" + std::to_string(i + 1), "CustomerInvoice", "Out", "2025-03-20T09:00:00Z",
                                             ",\"trackingId\":" + TkEcrivainJson::Chaine(QString::fromStdString(FSuivis[i])).toStdString() +
                                                 ",\"name\":" + TkEcrivainJson::Chaine(QString::fromStdString(FDeposes[i].NomFichier)).toStdString() +
                                                 (FEmpreintes ? ",\"sha256\":\"" + empreinte + "\"" : std::string()));
            premier = false;
        }
        return {200, r + "]}"};
    }
    // At least 1, because a size of 0 would give empty pages that each announce a next one,
    // without end.
    const std::size_t taille = static_cast<std::size_t>(std::max(1, FTaille));
    std::string r = R"({"results":[)";
    // With nine flows and a size of 3, page 2 covers indexes 6 to 8, and since 9 < 9 is false no
    // nextCursor follows. A page past the end gives an empty list.
    for (std::size_t i = page * taille; i < std::min(FFlux.size(), (page + 1) * taille); ++i)
        r += (i > page * taille ? "," : "") + FFlux[i];
    r += "]";
    if ((page + 1) * taille < FFlux.size()) r += R"(,"nextCursor":"page-)" + std::to_string(page + 1) + "\"";
    return {200, r + "}"};
}

// Nothing is stored until every check has passed, so a refused upload leaves no trace and uses up
// no planned loss.
TkReponseFausse TkFauxAfnor::Deposer(const TkRequeteRecue& ARequete) {
    const auto& p = ARequete.Parties;
    if (p.size() != 2 || p[0].Nom != "flowInfo" || p[1].Nom != "file") return Refus("parties flowInfo puis file attendues");
    if (p[0].TypeContenu != "application/json") return Refus("flowInfo en application/json attendu");
    const std::optional<TkJson> info = EssayerLireJson(QByteArray::fromStdString(p[0].Contenu));
    if (!info || !info->is_object()) return Refus("flowInfo illisible");
    // toHex writes lowercase digits and the comparison is exact, so a digest declared in uppercase
    // is refused.
    const QByteArray empreinte = QCryptographicHash::hash(QByteArray::fromStdString(p[1].Contenu), QCryptographicHash::Sha256).toHex();
    if (JsonTexte(*info, "sha256") != QString::fromLatin1(empreinte)) return Refus("sha256 faux");
    const QString nom = JsonTexte(*info, "name");
    // The file name may go on after the declared name: "F-1" fits "F-1.xml". The empty name is
    // tested apart because every string starts with it.
    if (nom.isEmpty() || !QString::fromStdString(p[1].NomFichier).startsWith(nom)) return Refus("nom de fichier différent");
    if (JsonTexte(*info, "flowSyntax").isEmpty() || JsonTexte(*info, "trackingId").isEmpty()) return Refus("flowSyntax et trackingId attendus");
    const std::string suivi = JsonTexte(*info, "trackingId").toStdString();
    // Held from the duplicate check to the end, so two simultaneous uploads with the same
    // trackingId cannot both pass when duplicates are refused.
    std::lock_guard v(FVerrou);
    if (FRefuserDoublons)
        for (std::size_t i = 0; i < FSuivis.size(); ++i)
            if (FSuivis[i] == suivi)
                return {409, FNommerTenant ? R"({"message":"trackingId already used","flowId":"flux-)" + std::to_string(i + 1) + "\"}"
                                           : std::string(R"({"message":"trackingId already used"})")};
    // The two vectors must grow together: index i describes the same upload in both, and its flow
    // is named flux-(i+1) here and in the search.
    FDeposes.push_back(p[1]);
    FSuivis.push_back(suivi);
    TkReponseFausse r(202, R"({"flowId":"flux-)" + std::to_string(FDeposes.size()) + R"(","status":"Received"})");
    // The file is already kept at this point; only the answer changes. A client that then retries
    // meets a platform that holds its flow.
    if (!FPertes.empty()) {
        r = ReponsePerdue(r, FPertes.front());
        FPertes.erase(FPertes.begin());
    }
    return r;
}

std::vector<TkRequeteRecue> TkFauxAfnor::Appels() const {
    std::vector<TkRequeteRecue> r;
    // rfind with position 0 tests only the start of the path.
    for (const TkRequeteRecue& q : Serveur.Requetes())
        if (q.Chemin.rfind("/afnor-token/", 0) != 0) r.push_back(q);
    return r;
}

std::vector<TkPartieRecue> TkFauxAfnor::Deposes() const {
    std::lock_guard v(FVerrou);
    return FDeposes;
}

void TkFauxAfnor::PerdreReponse(TkPerte APerte) {
    std::lock_guard v(FVerrou);
    // Losses queue up: two calls affect the next two accepted uploads, in order.
    FPertes.push_back(APerte);
}
