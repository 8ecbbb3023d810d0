#include "Orv.Incidents.h"

#include <cxxabi.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "Hote.Exception.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Orv.APropos.h"
#include "Orv.Langue.h"

#ifndef LEDRA_ADRESSE_INCIDENTS
#define LEDRA_ADRESSE_INCIDENTS "https://support.invalid/support/incident/"
#endif

namespace {
constexpr int TailleFil = 20;

struct TkFil {
    std::array<QString, TailleFil> Lignes;
    int Suivante = 0;
    int Nombre = 0;
};

TkFil& Fil() {
    static TkFil fil;
    return fil;
}
}  // namespace

QRecursiveMutex& VerrouIncidents() {
    static QRecursiveMutex verrou;
    return verrou;
}

void AjouterAuFil(const QString& ATexte) {
    const QString ligne = MaintenantLocal().time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + ATexte;
    QMutexLocker verrou(&VerrouIncidents());
    TkFil& fil = Fil();
    fil.Lignes[fil.Suivante] = ligne;
    fil.Suivante = (fil.Suivante + 1) % TailleFil;
    if (fil.Nombre < TailleFil) ++fil.Nombre;
}

QStringList LireFil() {
    QMutexLocker verrou(&VerrouIncidents());
    const TkFil& fil = Fil();
    QStringList lignes;
    lignes.reserve(fil.Nombre);
    for (int i = 0; i < fil.Nombre; ++i) lignes.append(fil.Lignes[(fil.Suivante - fil.Nombre + i + TailleFil) % TailleFil]);
    return lignes;
}

// ---- Incident reports --------------------------------------------------------

namespace {

struct TkEtatIncidents {
    std::mutex Verrou;
    TkConfigIncidents Config;
    TkSurContexteIncident SurContexte;
};

TkEtatIncidents& Etat() {
    static TkEtatIncidents etat;
    return etat;
}

std::atomic<bool> EnvoiAutomatique = false;
std::atomic<bool> ArretRenvoi = false;

constexpr qsizetype TailleReponseMax = 1024 * 1024;
constexpr qint64 TailleFichierAttenteMax = 4 * 1024 * 1024;
constexpr int ProtocoleIncidents = 1;
const QString NomEnvois = QStringLiteral("envois.txt");
const QString NomRefuses = QStringLiteral("refuses");

QString Hex4(quint32 AValeur) { return QStringLiteral("%1").arg(AValeur, 4, 16, QLatin1Char('0')).toUpper(); }

QString ConstructionParDefaut() {
    const qint64 h = HorodatageConstruction();
    if (h <= 0 || h > 0xFFFFFFFFLL) return QString();
    return QStringLiteral("%1").arg(static_cast<qulonglong>(h), 8, 16, QLatin1Char('0')).toUpper();
}

// The workstation as reports describe it.
QStringList LignesDuPoste() {
    QStringList lignes;
    lignes.append(FormatTraduit(QStringLiteral("Système : %s"), {DescriptionSysteme()}));
    const int ppi = PointsParPouceEcran();
    lignes.append(FormatTraduit(QStringLiteral("Écran : %d %% (%d points par pouce)"),
                                {static_cast<int>(std::lround(ppi * 100.0 / 96.0)), ppi}));
    lignes.append(FormatTraduit(QStringLiteral("Langue de l'interface : %s (%s)"), {TkLangue::Nom(), TkLangue::Code()}));
    lignes.append(FormatTraduit(QStringLiteral("Administrateur : %s"),
                                {ProcessusEleve() ? Traduire(QStringLiteral("oui")) : Traduire(QStringLiteral("non"))}));
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long taille = sysconf(_SC_PAGESIZE);
    if (pages > 0 && taille > 0) {
        const double go = static_cast<double>(pages) * static_cast<double>(taille) / 1073741824.0;
        lignes.append(FormatTraduit(QStringLiteral("Mémoire : %d Go"), {static_cast<int>(std::lround(go))}));
    }
    return lignes;
}

QString NomDeClasse(const std::type_info& AType) {
    int etat = 0;
    std::unique_ptr<char, void (*)(void*)> nom(abi::__cxa_demangle(AType.name(), nullptr, nullptr, &etat), std::free);
    return QString::fromUtf8(etat == 0 && nom ? nom.get() : AType.name());
}

QString DateHeureLisible(const QDateTime& AQuand) { return AQuand.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

QString QuandIso(const QDateTime& AQuand) {
    QString t = AQuand.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    const int decalage = AQuand.offsetFromUtc();
    if (decalage == 0) return t + QLatin1Char('Z');
    const int minutes = std::abs(decalage) / 60;
    t += decalage < 0 ? QLatin1Char('-') : QLatin1Char('+');
    t += QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return t;
}

const char* NomDuGenre(TkGenreIncident AGenre) {
    switch (AGenre) {
        case TkGenreIncident::giException: return "exception";
        case TkGenreIncident::giManuel: return "manuel";
        case TkGenreIncident::giQuestion: return "question";
        case TkGenreIncident::giEvolution: return "evolution";
    }
    return "manuel";
}

bool AvecTexteEtPreuve(TkGenreIncident AGenre) {
    return AGenre == TkGenreIncident::giQuestion || AGenre == TkGenreIncident::giEvolution;
}

// Bytes of a small file as text: a UTF-8 byte-order mark dropped, Latin-1
// when the bytes are not UTF-8.
QString DecoderTexte(const QByteArray& AOctets) {
    QByteArray octets = AOctets;
    if (octets.startsWith("\xEF\xBB\xBF")) octets.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = utf8(octets);
    return utf8.hasError() ? QString::fromLatin1(octets) : texte;
}

// The queue folder made and kept private to the user.
bool PreparerDossier(const QString& ADossier) {
    if (!QDir().mkpath(ADossier)) return false;
    QFile::setPermissions(ADossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool EcrireFichierPrive(const QString& AChemin, const QByteArray& AOctets) {
    QSaveFile f(AChemin);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(AOctets) != AOctets.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QString DateDuJour() { return MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")); }

QString AgentUtilisateur() {
    const TkConfigIncidents c = ConfigIncidents();
    return QStringLiteral("Orv-Incidents/%1 (%2 %3)").arg(ProtocoleIncidents).arg(c.Produit, c.Version);
}

}  // namespace

void DefinirConfigIncidents(const TkConfigIncidents& AConfig) {
    std::lock_guard v(Etat().Verrou);
    Etat().Config = AConfig;
}

TkConfigIncidents ConfigIncidents() {
    std::lock_guard v(Etat().Verrou);
    return Etat().Config;
}

void DefinirSurContexteIncident(TkSurContexteIncident ASurContexte) {
    std::lock_guard v(Etat().Verrou);
    Etat().SurContexte = std::move(ASurContexte);
}

bool EnvoiAutomatiqueIncidents() { return EnvoiAutomatique; }
void DefinirEnvoiAutomatiqueIncidents(bool AValeur) { EnvoiAutomatique = AValeur; }

TkIncident NouvelIncident(TkGenreIncident AGenre) {
    TkIncident r;
    r.Genre = AGenre;
    r.Quand = MaintenantLocal();
    QRandomGenerator* hasard = QRandomGenerator::global();
    r.Id = r.Quand.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') + Hex4(hasard->bounded(65536u)) +
           Hex4(hasard->bounded(65536u));
    const TkConfigIncidents config = ConfigIncidents();
    r.Produit = config.Produit;
    r.Version = config.Version;
    r.Construction = config.Construction.isEmpty() ? ConstructionParDefaut() : config.Construction;
    r.Langue = TkLangue::Code();
    // Windows are only looked at from the thread that owns them.
    if (qApp && QThread::currentThread() == qApp->thread()) {
        if (QWidget* fenetre = QApplication::activeWindow()) r.Fenetre = QString::fromLatin1(fenetre->metaObject()->className());
        if (QWidget* controle = QApplication::focusWidget())
            r.Controle = (QString::fromLatin1(controle->metaObject()->className()) + QLatin1Char(' ') + controle->objectName()).trimmed();
    }
    r.Fil = LireFil();
    if (config.AvecNomDuPoste) r.NomPoste = QSysInfo::machineHostName();
    r.Poste = LignesDuPoste();
    TkSurContexteIncident surContexte;
    {
        std::lock_guard v(Etat().Verrou);
        surContexte = Etat().SurContexte;
    }
    if (surContexte) {
        try {
            r.Contexte = surContexte();
        } catch (...) {
            r.Contexte = TkContexteIncident();
        }
    }
    return r;
}

TkIncident IncidentDeException(const std::exception& AException) {
    TkIncident r = NouvelIncident(TkGenreIncident::giException);
    if (const auto* e = dynamic_cast<const Exception*>(&AException)) {
        r.Classe = e->NomClasse();
        r.Message = e->Message();
        r.Pile = e->Pile();
    } else {
        r.Classe = NomDeClasse(typeid(AException));
        r.Message = QString::fromUtf8(AException.what());
    }
    return r;
}

TkIncident IncidentManuel() { return NouvelIncident(TkGenreIncident::giManuel); }

QString TexteIncident(const TkIncident& AIncident) {
    const QString fin = QStringLiteral("\r\n");
    QString t = AIncident.Produit + QLatin1Char(' ') + AIncident.Version + fin;
    QString titre;
    switch (AIncident.Genre) {
        case TkGenreIncident::giException: titre = QStringLiteral("Incident du %s"); break;
        case TkGenreIncident::giQuestion: titre = QStringLiteral("Question au support du %s"); break;
        case TkGenreIncident::giEvolution: titre = QStringLiteral("Idée pour le logiciel du %s"); break;
        case TkGenreIncident::giManuel: titre = QStringLiteral("Rapport pour le support du %s"); break;
    }
    t += FormatTraduit(titre, {DateHeureLisible(AIncident.Quand)}) + fin + fin;
    if (!AIncident.Texte.isEmpty()) t += AIncident.Texte + fin + fin;
    const TkContexteIncident& c = AIncident.Contexte;
    const std::pair<const char16_t*, const QString*> champs[] = {
        {u"Votre e-mail", &AIncident.Courriel}, {u"Erreur", &AIncident.Classe},
        {u"Message", &AIncident.Message},       {u"Écran", &c.Ecran},
        {u"Dernière action", &c.Action},        {u"Fenêtre", &AIncident.Fenetre},
        {u"Contrôle", &AIncident.Controle},     {u"Requête", &c.Sql},
        {u"Dossier", &c.Dossier},               {u"Utilisateur", &c.Utilisateur},
        {u"Serveur", &c.Serveur},               {u"Construction", &AIncident.Construction},
        {u"Référence", &AIncident.Id}};
    for (const auto& [libelle, valeur] : champs)
        if (!valeur->isEmpty()) t += Traduire(QString::fromUtf16(libelle)) + QStringLiteral(" : ") + *valeur + fin;
    t += Traduire(QStringLiteral("Poste")) +
         (AIncident.NomPoste.isEmpty() ? QStringLiteral(" :") : QStringLiteral(" : ") + AIncident.NomPoste) + fin;
    for (const QString& ligne : AIncident.Poste) t += QStringLiteral("  ") + ligne + fin;
    const auto section = [&](const QString& ATitre, const QStringList& ALignes) {
        if (ALignes.isEmpty()) return;
        t += fin + Traduire(ATitre) + QStringLiteral(" :") + fin;
        for (const QString& ligne : ALignes) t += QStringLiteral("  ") + ligne + fin;
    };
    section(QStringLiteral("Les derniers instants"), AIncident.Fil);
    section(QStringLiteral("La pile d'appels (des adresses, que le support traduit)"), AIncident.Pile);
    if (!c.Annexe.isEmpty()) t += fin + Traduire(QStringLiteral("Joint par le logiciel")) + QStringLiteral(" :") + fin + c.Annexe + fin;
    return t;
}

QString JsonIncident(const TkIncident& AIncident, const QString& AAnnexe) {
    const TkContexteIncident& c = AIncident.Contexte;
    TkEcrivainJson e(TkEchappementJson::ejCourts);
    const auto tableau = [&e](const QString& ACle, const QStringList& ALignes) {
        e.Cle(ACle).DebutTableau();
        for (const QString& ligne : ALignes) e.Texte(ligne);
        e.FinTableau();
    };
    e.DebutObjet()
        .Cle(QStringLiteral("format")).Entier(1)
        .Membre(QStringLiteral("id"), AIncident.Id)
        .Membre(QStringLiteral("produit"), AIncident.Produit)
        .Membre(QStringLiteral("version"), AIncident.Version)
        .Membre(QStringLiteral("construction"), AIncident.Construction)
        .Membre(QStringLiteral("genre"), NomDuGenre(AIncident.Genre))
        .Membre(QStringLiteral("quand"), QuandIso(AIncident.Quand))
        .Membre(QStringLiteral("langue"), AIncident.Langue);
    e.Cle(QStringLiteral("poste")).DebutObjet().Membre(QStringLiteral("nom"), AIncident.NomPoste);
    tableau(QStringLiteral("lignes"), AIncident.Poste);
    e.FinObjet()
        .Membre(QStringLiteral("dossier"), c.Dossier)
        .Membre(QStringLiteral("utilisateur"), c.Utilisateur)
        .Membre(QStringLiteral("serveur"), c.Serveur);
    e.Cle(QStringLiteral("ou")).DebutObjet()
        .Membre(QStringLiteral("ecran"), c.Ecran)
        .Membre(QStringLiteral("action"), c.Action)
        .Membre(QStringLiteral("fenetre"), AIncident.Fenetre)
        .Membre(QStringLiteral("controle"), AIncident.Controle)
        .FinObjet();
    e.Cle(QStringLiteral("quoi")).DebutObjet()
        .Membre(QStringLiteral("classe"), AIncident.Classe)
        .Membre(QStringLiteral("message"), AIncident.Message)
        .Membre(QStringLiteral("sql"), c.Sql)
        .FinObjet();
    tableau(QStringLiteral("pile"), AIncident.Pile);
    tableau(QStringLiteral("fil"), AIncident.Fil);
    e.Membre(QStringLiteral("courriel"), AIncident.Courriel).Membre(QStringLiteral("phrase"), AIncident.Phrase);
    if (AvecTexteEtPreuve(AIncident.Genre))
        e.Membre(QStringLiteral("texte"), AIncident.Texte).Membre(QStringLiteral("preuve"), AIncident.Preuve);
    e.Membre(QStringLiteral("annexe"), AAnnexe).FinObjet();
    return QString::fromLatin1(e.Octets());
}

QString JsonIncidentBorne(const TkIncident& AIncident) {
    QString annexe = AIncident.Contexte.Annexe;
    for (;;) {
        const QString json = JsonIncident(AIncident, annexe);
        // The document is plain ASCII: its length is its size in UTF-8.
        const qsizetype taille = json.toUtf8().size();
        if (taille <= TailleJsonIncidentMax || annexe.isEmpty()) return json;
        const qsizetype coupe = (taille - TailleJsonIncidentMax) / 6 + 64;
        if (coupe < annexe.size()) {
            qsizetype garde = annexe.size() - coupe;
            // Never half of a surrogate pair.
            if (garde > 0 && annexe.at(garde - 1).isHighSurrogate()) --garde;
            annexe = annexe.left(garde) + QStringLiteral(" […]");
        } else {
            annexe.clear();
        }
    }
}

QString DossierAttenteIncidents() {
    const QString impose = ConfigIncidents().DossierAttente;
    if (!impose.isEmpty()) return impose.endsWith(QLatin1Char('/')) ? impose : impose + QLatin1Char('/');
    return DossierDonnees() + QStringLiteral("/incidents/");
}

int CompteEnvoisDuJour(const QByteArray& AOctets, const QString& ADate) {
    const QStringList parties = DecoderTexte(AOctets).trimmed().split(QLatin1Char(' '));
    if (parties.size() != 2 || parties[0] != ADate) return 0;
    bool ok = false;
    const int n = parties[1].toInt(&ok);
    return ok ? n : 0;
}

int EnvoisDuJour() {
    try {
        QMutexLocker verrou(&VerrouIncidents());
        const QString chemin = DossierAttenteIncidents() + NomEnvois;
        if (!QFileInfo::exists(chemin)) return 0;
        const std::optional<QByteArray> octets = LireFichierBorne(chemin, 4096);
        return octets ? CompteEnvoisDuJour(*octets, DateDuJour()) : 0;
    } catch (...) {
        return 0;
    }
}

void NoterEnvoiDuJour() {
    try {
        QMutexLocker verrou(&VerrouIncidents());
        const int n = EnvoisDuJour();
        const QString dossier = DossierAttenteIncidents();
        if (!PreparerDossier(dossier)) return;
        EcrireFichierPrive(dossier + NomEnvois, (DateDuJour() + QLatin1Char(' ') + QString::number(n + 1)).toUtf8());
    } catch (...) {
    }
}

QString MettreIncidentEnAttente(const TkIncident& AIncident) {
    try {
        const QString dossier = DossierAttenteIncidents();
        // The name comes from the report; a foreign one never leaves the folder.
        if (AIncident.Id.isEmpty() || AIncident.Id.contains(QLatin1Char('/')) || AIncident.Id.startsWith(QLatin1Char('.')))
            return QString();
        if (!PreparerDossier(dossier)) return QString();
        const QString chemin = dossier + AIncident.Id + QStringLiteral(".json");
        return EcrireFichierPrive(chemin, JsonIncidentBorne(AIncident).toUtf8()) ? chemin : QString();
    } catch (...) {
        return QString();
    }
}

QStringList IncidentsEnAttente() {
    const QString dossier = DossierAttenteIncidents();
    QStringList chemins;
    const QStringList noms = QDir(dossier).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& nom : noms) chemins.append(dossier + nom);
    chemins.sort();
    return chemins;
}

std::optional<TkJson> LireObjetJson(const QString& ATexte) {
    std::optional<TkJson> j = EssayerLireJson(ATexte.toUtf8(), TailleReponseMax);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

QString ValeurJson(const std::optional<TkJson>& AObjet, const char* ACle) {
    if (!AObjet) return QString();
    return JsonTexte(*AObjet, ACle);
}

TkResultatEnvoi LireReponseSupport(int AStatut, const QString& ACorps) {
    TkResultatEnvoi r;
    r.Statut = AStatut;
    const std::optional<TkJson> objet = LireObjetJson(ACorps);
    r.Numero = ValeurJson(objet, "numero");
    r.Raison = ValeurJson(objet, "raison");
    r.Mot = ValeurJson(objet, "mot");
    if (objet) {
        if (const TkJson* restant = JsonMembre(*objet, "restant_ip"); restant && restant->is_number()) {
            const double v = restant->get<double>();
            if (std::isfinite(v)) {
                r.RestantIpConnu = true;
                r.RestantIp = static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
            }
        }
    }
    const QString detailHttp =
        QStringLiteral("HTTP %1").arg(AStatut) + (r.Raison.isEmpty() ? QString() : QStringLiteral(", ") + r.Raison);
    if (AStatut == 200 || AStatut == 201) {
        if (!r.Numero.isEmpty()) {
            r.Issue = TkIssueEnvoi::ieEnvoye;
        } else {
            r.Issue = TkIssueEnvoi::ieEnAttente;
            r.Detail = QStringLiteral("réponse sans numéro");
        }
    } else if (AStatut == 400 || AStatut == 413 || AStatut == 415 || AStatut == 422 ||
               (AStatut == 403 && r.Raison == QStringLiteral("adresse_non_verifiee"))) {
        r.Issue = TkIssueEnvoi::ieRefuse;
        r.Detail = detailHttp;
    } else {
        r.Issue = TkIssueEnvoi::ieEnAttente;
        r.Detail = detailHttp;
    }
    return r;
}

TkResultatEnvoi PosterIncident(const QString& AJson) {
    TkResultatEnvoi r;
    try {
        const TkConfigIncidents config = ConfigIncidents();
        const QString adresse = config.Adresse.isEmpty() ? QStringLiteral(LEDRA_ADRESSE_INCIDENTS) : config.Adresse;
        // Reports carry e-mail addresses and workstation details: they travel
        // over TLS, plain http only to this machine.
        const QString schema = adresse.section(QLatin1Char(':'), 0, 0).toLower();
        if (schema != QStringLiteral("https") && !(schema == QStringLiteral("http") && EstAdresseLocale(adresse))) {
            r.Detail = QStringLiteral("adresse refusée (https exigé) : ") + adresse;
            return r;
        }
        TkClientHttp client;
        client.DelaiConnexion = 5000;
        client.DelaiReponse = 10000;
        client.DelaiTotal = 10000;
        client.TailleMax = TailleReponseMax;
        client.AgentUtilisateur = AgentUtilisateur().toUtf8();
        const TkReponseHttp reponse =
            client.Post(adresse, AJson.toUtf8(), {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")}});
        return LireReponseSupport(reponse.Statut, QString::fromUtf8(reponse.Corps));
    } catch (const Exception& e) {
        r.Detail = e.Message().isEmpty() ? e.NomClasse() : e.Message();
    } catch (const std::exception& e) {
        r.Detail = QString::fromUtf8(e.what());
    } catch (...) {
        r.Detail = QStringLiteral("erreur inconnue");
    }
    return r;
}

TkResultatEnvoi EnvoyerIncident(TkIncident& AIncident) {
    TkResultatEnvoi r;
    if (EnvoisDuJour() < EnvoisParJourMax) {
        r = PosterIncident(JsonIncidentBorne(AIncident));
        switch (r.Issue) {
            case TkIssueEnvoi::ieEnvoye:
                AIncident.Numero = r.Numero;
                NoterEnvoiDuJour();
                AjouterAuFil(QStringLiteral("incident ") + r.Numero + QStringLiteral(" signalé"));
                break;
            case TkIssueEnvoi::ieEnAttente: MettreIncidentEnAttente(AIncident); break;
            case TkIssueEnvoi::ieRefuse:
            case TkIssueEnvoi::ieLimite: break;
        }
    } else {
        r.Issue = TkIssueEnvoi::ieLimite;
        r.Detail = Format(QStringLiteral("%d envois aujourd'hui"), {EnvoisParJourMax});
        MettreIncidentEnAttente(AIncident);
    }
    return r;
}

void RenvoyerEnAttente(const std::function<bool()>& AArreter) {
    try {
        for (const QString& chemin : IncidentsEnAttente()) {
            if ((AArreter && AArreter()) || EnvoisDuJour() >= EnvoisParJourMax) return;
            const std::optional<QByteArray> octets = LireFichierBorne(chemin, TailleFichierAttenteMax);
            if (!octets) return;
            QString json = QString::fromUtf8(*octets);
            if (json.startsWith(QChar(0xFEFF))) json.remove(0, 1);
            const TkResultatEnvoi r = PosterIncident(json);
            if (r.Issue == TkIssueEnvoi::ieEnvoye) {
                NoterEnvoiDuJour();
                QFile::remove(chemin);
            } else if (r.Issue == TkIssueEnvoi::ieRefuse) {
                const QString refuses = DossierAttenteIncidents() + NomRefuses;
                if (!PreparerDossier(refuses)) return;
                const QString cible = refuses + QLatin1Char('/') + QFileInfo(chemin).fileName();
                QFile::remove(cible);
                if (!QFile::rename(chemin, cible)) return;
            } else {
                return;
            }
        }
    } catch (...) {
    }
}

void ArreterRenvoiIncidents() { ArretRenvoi = true; }

void RenvoyerEnAttenteEnFond() {
    if (IncidentsEnAttente().isEmpty() || ArretRenvoi || !QCoreApplication::instance()) return;
    HorsDuFil([] { RenvoyerEnAttente([] { return ArretRenvoi.load(); }); }, {});
    // Added after the runner's own end routine, so it runs first: the resend
    // stops at its next file while the runner waits for it.
    static std::once_flag inscrit;
    std::call_once(inscrit, [] { qAddPostRoutine(ArreterRenvoiIncidents); });
}

QString TexteResultatEnvoi(const TkResultatEnvoi& AResultat) {
    const QString& raison = AResultat.Raison;
    if (raison == QStringLiteral("limite_ip"))
        return Traduire(QStringLiteral("La limite du jour est atteinte pour votre connexion internet. Votre message est gardé et partira demain."));
    if (raison == QStringLiteral("limite_site"))
        return Traduire(QStringLiteral("Le support reçoit beaucoup de messages aujourd'hui : le vôtre est gardé et partira demain."));
    if (raison == QStringLiteral("limite_poste"))
        return Traduire(QStringLiteral("Limite du jour atteinte pour les questions et les idées : revenez demain."));
    if (raison == QStringLiteral("mot_indesirable"))
        return Traduire(QStringLiteral("Mot indésirable détecté : merci de reformuler votre message."));
    if (raison == QStringLiteral("adresse_non_verifiee"))
        return Traduire(QStringLiteral("Votre adresse doit être vérifiée de nouveau : cliquez sur Envoyer pour recevoir un code."));
    switch (AResultat.Issue) {
        case TkIssueEnvoi::ieEnvoye:
            return FormatTraduit(QStringLiteral("Incident %s signalé au support. Merci."), {AResultat.Numero});
        case TkIssueEnvoi::ieRefuse:
            return FormatTraduit(QStringLiteral("Le site a refusé ce rapport (%s)."), {AResultat.Detail});
        case TkIssueEnvoi::ieLimite:
            return Traduire(QStringLiteral("Dix rapports sont déjà partis aujourd'hui : celui-ci est gardé sur ce poste et partira au prochain lancement."));
        case TkIssueEnvoi::ieEnAttente: break;
    }
    return Traduire(QStringLiteral("Pas de réponse du site : le rapport est gardé sur ce poste et partira au prochain lancement."));
}
