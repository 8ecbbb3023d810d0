#include "Orv.Incidents.h"

#include <cxxabi.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <typeinfo>

#include "Hote.Exception.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.Controles.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Polices.h"
#include "Kelto.RapportSupport.h"
#include "Kelto.Theme.h"
#include "Orv.APropos.h"
#include "Orv.Langue.h"

#ifndef LEDRA_ADRESSE_INCIDENTS
#define LEDRA_ADRESSE_INCIDENTS "https://support.invalid/support/incident/"
#endif
#ifndef LEDRA_ADRESSE_CODE
#define LEDRA_ADRESSE_CODE "https://support.invalid/support/code/"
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

TkSurContexteIncident SurContexteIncident() {
    std::lock_guard v(Etat().Verrou);
    return Etat().SurContexte;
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

namespace {

// ATexte shortened so that its JSON form loses at least AOctets bytes, with
// " […]" at its end; empty when nothing of it would be left.
QString Raccourcir(const QString& ATexte, qsizetype AOctets) {
    const auto taille = [](QChar AC) -> qsizetype {
        const char16_t u = AC.unicode();
        if (u == '"' || u == '\\' || u == 8 || u == 9 || u == 10 || u == 12 || u == 13) return 2;
        return u < 32 || u > 127 ? 6 : 1;
    };
    qsizetype total = 0;
    for (const QChar c : ATexte) total += taille(c);
    // " […]" takes 9 bytes, the ellipsis being escaped in 6.
    const qsizetype budget = total - AOctets - 9;
    if (budget <= 0) return QString();
    qsizetype garde = 0, pris = 0;
    while (garde < ATexte.size() && pris + taille(ATexte.at(garde)) <= budget) pris += taille(ATexte.at(garde++));
    // Never half of a surrogate pair.
    if (garde > 0 && ATexte.at(garde - 1).isHighSurrogate()) --garde;
    return ATexte.left(garde) + QStringLiteral(" […]");
}

// Keeps the folder within FichiersEnAttenteMax files and OctetsEnAttenteMax
// bytes of "*.json", dropping the oldest (first by name) with a log line.
void BornerDossierAttente(const QString& ADossier) {
    QMutexLocker verrou(&VerrouIncidents());
    const QFileInfoList fichiers =
        QDir(ADossier).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Name);
    qint64 octets = 0;
    for (const QFileInfo& f : fichiers) octets += f.size();
    for (qsizetype i = 0, reste = fichiers.size(); i < fichiers.size() && (reste > FichiersEnAttenteMax || octets > OctetsEnAttenteMax);
         ++i, --reste) {
        octets -= fichiers[i].size();
        QFile::remove(fichiers[i].filePath());
        Journaliser(QStringLiteral("File d'attente du support pleine : ") + fichiers[i].fileName() +
                    QStringLiteral(", la plus ancienne, est supprimée"));
    }
}

// Moves a queued file to the folder "refuses" (removes it when it cannot be
// moved), so that the files after it go.
void MettreDeCote(const QString& AChemin, const QString& ARaison) {
    const QString refuses = DossierAttenteIncidents() + NomRefuses;
    const QString cible = refuses + QLatin1Char('/') + QFileInfo(AChemin).fileName();
    QFile::remove(cible);
    if (!PreparerDossier(refuses) || !QFile::rename(AChemin, cible)) QFile::remove(AChemin);
    Journaliser(QStringLiteral("Rapport en attente mis de côté (") + ARaison + QStringLiteral(") : ") + QFileInfo(AChemin).fileName());
    BornerDossierAttente(refuses);
}

}  // namespace

QString JsonIncidentEnAttente(const TkIncident& AIncident) {
    TkIncident r = AIncident;
    for (;;) {
        const QString json = JsonIncidentBorne(r);
        // Plain ASCII: its length is its size.
        const qsizetype exces = json.size() - TailleJsonIncidentMax;
        if (exces <= 0) return json;
        QList<QString*> textes{&r.Texte, &r.Message, &r.Phrase, &r.Courriel, &r.Classe, &r.Fenetre, &r.Controle,
                               &r.NomPoste, &r.Contexte.Sql, &r.Contexte.Ecran, &r.Contexte.Action,
                               &r.Contexte.Dossier, &r.Contexte.Utilisateur, &r.Contexte.Serveur};
        for (QStringList* liste : {&r.Fil, &r.Pile, &r.Poste})
            for (QString& ligne : *liste) textes.append(&ligne);
        QString* plusLong = nullptr;
        for (QString* t : textes)
            if (!plusLong || t->size() > plusLong->size()) plusLong = t;
        // Every text empty: the fixed members alone are far below the bound.
        if (!plusLong || plusLong->isEmpty()) return json;
        *plusLong = Raccourcir(*plusLong, exces);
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
        if (!EcrireFichierPrive(chemin, JsonIncidentEnAttente(AIncident).toUtf8())) return QString();
        BornerDossierAttente(dossier);
        return QFileInfo::exists(chemin) ? chemin : QString();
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

namespace {

// Posts AJson to the support service. Reports and requests carry e-mail
// addresses and workstation details: they travel over TLS, plain http only
// to this machine; another address is refused with ADetail and nothing sent.
std::optional<TkReponseHttp> PosterAuSupport(const QString& AAdresse, const QByteArray& AJson, QString& ADetail) {
    const QString schema = AAdresse.section(QLatin1Char(':'), 0, 0).toLower();
    if (schema != QStringLiteral("https") && !(schema == QStringLiteral("http") && EstAdresseLocale(AAdresse))) {
        ADetail = QStringLiteral("adresse refusée (https exigé) : ") + AAdresse;
        return std::nullopt;
    }
    TkClientHttp client;
    client.DelaiConnexion = 5000;
    client.DelaiReponse = 10000;
    client.DelaiTotal = 10000;
    client.TailleMax = TailleReponseMax;
    client.AgentUtilisateur = AgentUtilisateur().toUtf8();
    return client.Post(AAdresse, AJson, {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")}});
}

}  // namespace

TkResultatEnvoi PosterIncident(const QString& AJson) {
    TkResultatEnvoi r;
    try {
        const TkConfigIncidents config = ConfigIncidents();
        const QString adresse = config.Adresse.isEmpty() ? QStringLiteral(LEDRA_ADRESSE_INCIDENTS) : config.Adresse;
        const std::optional<TkReponseHttp> reponse = PosterAuSupport(adresse, AJson.toUtf8(), r.Detail);
        if (!reponse) return r;
        return LireReponseSupport(reponse->Statut, QString::fromUtf8(reponse->Corps));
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
            bool tropGros = false;
            QString erreur;
            const std::optional<QByteArray> octets = LireFichierBorne(chemin, TailleFichierAttenteMax, &tropGros, &erreur);
            if (!octets) {
                // Gone meanwhile (dropped by the folder's bound): nothing to set aside.
                if (!QFileInfo::exists(chemin)) continue;
                MettreDeCote(chemin, tropGros ? Format(QStringLiteral("plus de %d octets"), {TailleFichierAttenteMax}) : erreur);
                continue;
            }
            QString json = QString::fromUtf8(*octets);
            if (json.startsWith(QChar(0xFEFF))) json.remove(0, 1);
            const TkResultatEnvoi r = PosterIncident(json);
            if (r.Issue == TkIssueEnvoi::ieEnvoye) {
                NoterEnvoiDuJour();
                QFile::remove(chemin);
            } else if (r.Issue == TkIssueEnvoi::ieRefuse) {
                MettreDeCote(chemin, QStringLiteral("refusé par le support, ") + r.Detail);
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

// ---- Incident windows --------------------------------------------------------

namespace {

struct TkEtatFenetres {
    TkCouleursAPropos Couleurs = CouleursAProposParDefaut();
    TkFenetreSignaler* Signaler = nullptr;
    TkFenetreErreur* Erreur = nullptr;
    QString DerniereCle;
    int Repetitions = 0;
    bool Occupe = false;
};

// Windows, the handler and the palette live on the main thread.
TkEtatFenetres& Fenetres() {
    static TkEtatFenetres etat;
    return etat;
}

std::atomic<bool> Interception = false;

QFont PoliceIncident(const TkCouleursAPropos& AC, int APixels, bool AGras) {
    QFont police(FamilleReelle(AC.PoliceUI));
    police.setPixelSize(std::max(1, APixels));
    police.setBold(AGras);
    return police;
}

QString ClasseDe(const std::exception& AException) {
    if (const auto* e = dynamic_cast<const Exception*>(&AException)) return e->NomClasse();
    return NomDeClasse(typeid(AException));
}

QString MessageDe(const std::exception& AException) {
    if (const auto* e = dynamic_cast<const Exception*>(&AException)) return e->Message().isEmpty() ? e->NomClasse() : e->Message();
    return QString::fromUtf8(AException.what());
}

bool EstEchap(QEvent* AEvenement) {
    return AEvenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvenement)->key() == Qt::Key_Escape;
}

// A capsule on R: half circles of R's height at both ends.
QPainterPath Capsule(const QRectF& R) {
    QPainterPath p;
    const double rayon = std::min(R.width(), R.height()) / 2;
    p.addRoundedRect(R, rayon, rayon);
    return p;
}

}  // namespace

void DefinirCouleursIncidents(const TkCouleursAPropos& ACouleurs) {
    TkCouleursAPropos c = ACouleurs;
    if (c.PoliceUI.isEmpty()) c.PoliceUI = QStringLiteral("Segoe UI");
    Fenetres().Couleurs = c;
}

TkCouleursAPropos CouleursIncidents() { return Fenetres().Couleurs; }

bool EstSombreIncident(const QColor& ACouleur) {
    const QColor c = ACouleur.toRgb();
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() < 128;
}

TkFenetreSignaler* FenetreSignalerOuverte() { return Fenetres().Signaler; }
TkFenetreErreur* FenetreErreurOuverte() { return Fenetres().Erreur; }

// ---- Exception handler ---------------------------------------------------------

void TraiterIncident(const std::exception& AException) {
    if (dynamic_cast<const EkAbandon*>(&AException)) return;
    const QString classe = ClasseDe(AException);
    AjouterAuFil(QStringLiteral("erreur ") + classe);
    TkEtatFenetres& etat = Fenetres();
    if (etat.Occupe) return;
    const QString cle = classe + QLatin1Char(' ') + MessageDe(AException);
    if (cle != etat.DerniereCle) {
        etat.DerniereCle = cle;
        etat.Repetitions = 1;
    } else if (++etat.Repetitions > 2) {
        return;
    }
    etat.Occupe = true;
    struct TkLibere {
        ~TkLibere() { Fenetres().Occupe = false; }
    } libere;
    QWidget* proprietaire = QApplication::activeWindow();
    if (!proprietaire) proprietaire = FenetrePrincipale();
    try {
        const TkIncident rapport = IncidentDeException(AException);
        TkFenetreErreur fenetre(proprietaire, rapport);
        if (EnvoiAutomatiqueIncidents()) EnvoyerEnFond(rapport, &fenetre);
        fenetre.exec();
    } catch (...) {
        QMessageBox::critical(proprietaire, QStringLiteral("Orv"), MessageDe(AException));
    }
}

void ActionGardee(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const std::exception& e) {
        TraiterIncident(e);
    } catch (...) {
        TraiterIncident(std::runtime_error("exception inconnue"));
    }
}

TkApplicationIncidents::TkApplicationIncidents(int& argc, char** argv) : QApplication(argc, argv) {}

bool TkApplicationIncidents::notify(QObject* ARecepteur, QEvent* AEvenement) {
    if (!Interception) return QApplication::notify(ARecepteur, AEvenement);
    try {
        return QApplication::notify(ARecepteur, AEvenement);
    } catch (const std::exception& e) {
        TraiterIncident(e);
    } catch (...) {
        TraiterIncident(std::runtime_error("exception inconnue"));
    }
    return false;
}

// ---- Painted controls ------------------------------------------------------------

TkBoutonIncident::TkBoutonIncident(TkFenetreIncident* AFenetre, const QString& ATexte, bool APrincipal)
    : QWidget(AFenetre), FFenetre(AFenetre), FTexte(ATexte), FPrincipal(APrincipal) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TkBoutonIncident::SetTexte(const QString& ATexte) {
    FTexte = ATexte;
    update();
}

void TkBoutonIncident::SetPrincipal(bool APrincipal) {
    FPrincipal = APrincipal;
    update();
}

void TkBoutonIncident::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    const bool actif = isEnabled();
    QPainter g(this);
    g.fillRect(rect(), c.Fond);
    g.setRenderHint(QPainter::Antialiasing);
    QColor fond = c.Carte;
    if (FPrincipal && actif)
        fond = c.Accent;
    else if (FEnfonce)
        fond = c.Bordure;
    else if (FSurvol && actif)
        fond = c.Survol;
    const QPainterPath forme = Capsule(QRectF(0.5, 0.5, width() - 1, height() - 1));
    g.fillPath(forme, fond);
    if (FPrincipal && actif && (FSurvol || FEnfonce))
        g.setPen(QPen(c.Texte, 1.5));
    else
        g.setPen(QPen(c.Bordure, 1));
    g.drawPath(forme);
    g.setFont(PoliceIncident(c, FFenetre->Px(12), true));
    g.setPen(!actif ? c.Texte3 : FPrincipal ? QColor(Qt::white) : c.Texte);
    g.drawText(rect(), Qt::AlignCenter, FTexte);
}

void TkBoutonIncident::enterEvent(QEnterEvent*) {
    FSurvol = true;
    update();
}

void TkBoutonIncident::leaveEvent(QEvent*) {
    FSurvol = false;
    FEnfonce = false;
    update();
}

void TkBoutonIncident::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() == Qt::LeftButton) {
        FEnfonce = true;
        update();
    }
}

void TkBoutonIncident::mouseReleaseEvent(QMouseEvent* AEvenement) {
    const bool clic = FEnfonce && AEvenement->button() == Qt::LeftButton && rect().contains(AEvenement->position().toPoint());
    FEnfonce = false;
    update();
    if (clic && OnClick) OnClick();
}

void TkBoutonIncident::changeEvent(QEvent* AEvenement) {
    if (AEvenement->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(AEvenement);
}

TkCaseIncident::TkCaseIncident(TkFenetreIncident* AFenetre, const QString& ATexte)
    : QWidget(AFenetre), FFenetre(AFenetre), FTexte(ATexte) {
    setCursor(Qt::PointingHandCursor);
}

void TkCaseIncident::SetCochee(bool ACochee) {
    FCochee = ACochee;
    update();
}

void TkCaseIncident::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    QPainter g(this);
    g.fillRect(rect(), c.Fond);
    g.setRenderHint(QPainter::Antialiasing);
    const double s = FFenetre->Px(16);
    const double y0 = (height() - s) / 2;
    const QRectF boite(0.5, y0, s, s);
    g.fillRect(boite, FCochee ? c.Accent : c.Carte);
    g.setPen(QPen(c.Bordure, 1));
    g.drawRect(boite);
    if (FCochee) {
        g.setPen(QPen(Qt::white, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF coche[] = {{0.22 * s, y0 + 0.52 * s}, {0.42 * s, y0 + 0.72 * s}, {0.80 * s, y0 + 0.30 * s}};
        g.drawPolyline(coche, 3);
    }
    g.setFont(PoliceIncident(c, FFenetre->Px(12), false));
    g.setPen(c.Texte2);
    const int x = static_cast<int>(std::lround(s)) + FFenetre->Px(10);
    g.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, FTexte);
}

void TkCaseIncident::mouseReleaseEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() != Qt::LeftButton || !rect().contains(AEvenement->position().toPoint())) return;
    FCochee = !FCochee;
    update();
    if (OnClick) OnClick();
}

// ---- Scroll bar -------------------------------------------------------------------

TkBarreRapport::TkBarreRapport(TkFenetreIncident* AFenetre) : QWidget(AFenetre), FFenetre(AFenetre) {
    setAttribute(Qt::WA_Hover);
}

void TkBarreRapport::Brancher(QPlainTextEdit* AMemo) {
    FMemo = AMemo;
    FMemoObjet = AMemo;
    if (!AMemo) return;
    FHauteurLigne = std::max(1, QFontMetrics(AMemo->font()).height());
    AMemo->installEventFilter(this);
    connect(AMemo->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(AMemo->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { update(); });
    connect(AMemo, &QPlainTextEdit::textChanged, this, [this] { update(); });
}

int TkBarreRapport::NombreLignes() const { return FMemo ? FMemo->document()->lineCount() : 0; }

int TkBarreRapport::PremiereLigne() const { return FMemo ? FMemo->verticalScrollBar()->value() : 0; }

int TkBarreRapport::LignesVisibles() const { return FMemo ? std::max(1, FMemo->height() / FHauteurLigne) : 1; }

QRect TkBarreRapport::CurseurPour(int ATotal, int AVisibles, int APremiere, int ALargeur, int AHauteur, int AMin) {
    if (AVisibles >= ATotal) return QRect();
    const int h = std::max(AMin, MulDiv(AHauteur, AVisibles, ATotal));
    const int haut = MulDiv(AHauteur - h, std::min(APremiere, ATotal - AVisibles), ATotal - AVisibles);
    return QRect(0, haut, ALargeur, h);
}

int TkBarreRapport::LigneGlissee(int ADepart, int ADeltaY, int ATotal, int AVisibles, int AHauteurLibre) {
    if (AHauteurLibre <= 0) return ADepart;
    return ADepart + MulDiv(ADeltaY, ATotal - AVisibles, AHauteurLibre);
}

QRect TkBarreRapport::Curseur() const {
    return CurseurPour(NombreLignes(), LignesVisibles(), PremiereLigne(), width(), height(), FFenetre->Px(24));
}

void TkBarreRapport::AllerALigne(int ALigne) {
    if (!FMemo) return;
    const int ligne = std::clamp(ALigne, 0, std::max(NombreLignes() - LignesVisibles(), 0));
    FMemo->verticalScrollBar()->setValue(ligne);
    update();
}

void TkBarreRapport::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    QPainter g(this);
    g.fillRect(rect(), c.Carte);
    const QRect curseur = Curseur();
    if (curseur.isEmpty()) return;
    g.setRenderHint(QPainter::Antialiasing);
    const bool vif = FSurvol || FTraine;
    const double w = FFenetre->Px(vif ? 6 : 4);
    const double x = (width() - w) / 2;
    g.fillPath(Capsule(QRectF(x, 0, w, height())), c.Survol);
    g.fillPath(Capsule(QRectF(x, curseur.top(), w, curseur.height())), vif ? c.Texte3 : c.Bordure);
}

void TkBarreRapport::enterEvent(QEnterEvent*) {
    FSurvol = true;
    update();
}

void TkBarreRapport::leaveEvent(QEvent*) {
    FSurvol = false;
    update();
}

void TkBarreRapport::mousePressEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() != Qt::LeftButton) return;
    const QRect curseur = Curseur();
    if (curseur.isEmpty()) return;
    const int y = AEvenement->position().toPoint().y();
    if (y >= curseur.top() && y < curseur.top() + curseur.height()) {
        FTraine = true;
        FDepartY = y;
        FDepartLigne = PremiereLigne();
        update();
    } else if (y < curseur.top()) {
        AllerALigne(PremiereLigne() - LignesVisibles());
    } else {
        AllerALigne(PremiereLigne() + LignesVisibles());
    }
}

void TkBarreRapport::mouseMoveEvent(QMouseEvent* AEvenement) {
    if (!FTraine) return;
    const int libre = height() - Curseur().height();
    if (libre <= 0) return;
    AllerALigne(LigneGlissee(FDepartLigne, AEvenement->position().toPoint().y() - FDepartY, NombreLignes(), LignesVisibles(), libre));
}

void TkBarreRapport::mouseReleaseEvent(QMouseEvent*) {
    FTraine = false;
    update();
}

bool TkBarreRapport::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (AObjet == FMemoObjet && (AEvenement->type() == QEvent::Resize || AEvenement->type() == QEvent::Show)) update();
    return QWidget::eventFilter(AObjet, AEvenement);
}

// ---- Base window ------------------------------------------------------------------

TkFenetreIncident::TkFenetreIncident(QWidget* AProprietaire, const TkIncident& AIncident)
    : QDialog(AProprietaire), FIncident(AIncident), FCouleurs(CouleursIncidents()) {
    FPpi = AProprietaire ? PpiDe(AProprietaire) : PointsParPouceEcran();
    if (FPpi < 1) FPpi = 96;
    const QString produit = ConfigIncidents().Produit;
    setWindowTitle(produit.isEmpty() ? QStringLiteral("Orv") : produit);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette p = palette();
    p.setColor(QPalette::Window, FCouleurs.Fond);
    setPalette(p);
    setAutoFillBackground(true);
    setFont(PoliceIncident(FCouleurs, Px(12), false));
}

int TkFenetreIncident::Px(int AValeur) const { return MulDiv(AValeur, FPpi, 96); }

void TkFenetreIncident::FixerTaille(int ALargeur, int AHauteur) { setFixedSize(Px(ALargeur), Px(AHauteur)); }

void TkFenetreIncident::Colorer(QLabel* AEtiquette, const QColor& ACouleur) {
    QPalette p = AEtiquette->palette();
    p.setColor(QPalette::WindowText, ACouleur);
    AEtiquette->setPalette(p);
}

QLabel* TkFenetreIncident::AjouterEtiquette(const QString& ATexte, int AX, int AY, int ALargeur, int ATaille,
                                            const QColor& ACouleur, bool AGras, int ALignes) {
    auto* etiquette = new QLabel(ATexte, this);
    etiquette->setWordWrap(ALignes > 1);
    etiquette->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    etiquette->setAttribute(Qt::WA_TranslucentBackground);
    etiquette->setTextFormat(Qt::PlainText);
    etiquette->setFont(PoliceIncident(FCouleurs, Px(MulDiv(ATaille, 96, 72)), AGras));
    Colorer(etiquette, ACouleur);
    etiquette->setGeometry(Px(AX), Px(AY), Px(ALargeur), Px(static_cast<int>(std::lround(ATaille * 1.7 * ALignes + 4))));
    return etiquette;
}

TkBoutonIncident* TkFenetreIncident::AjouterBouton(const QString& ATexte, int AX, int AY, int ALargeur,
                                                   std::function<void()> ASurClic, bool APrincipal) {
    auto* bouton = new TkBoutonIncident(this, ATexte, APrincipal);
    bouton->OnClick = std::move(ASurClic);
    bouton->setGeometry(Px(AX), Px(AY), Px(ALargeur), Px(32));
    return bouton;
}

QLineEdit* TkFenetreIncident::AjouterChamp(int AX, int AY, int ALargeur) {
    auto* champ = new QLineEdit(this);
    champ->setFrame(false);
    QPalette p = champ->palette();
    p.setColor(QPalette::Base, FCouleurs.Carte);
    p.setColor(QPalette::Text, FCouleurs.Texte);
    champ->setPalette(p);
    champ->setFont(PoliceIncident(FCouleurs, Px(13), false));
    champ->setTextMargins(0, 0, 0, 0);
    champ->setGeometry(Px(AX + 10), Px(AY + 7), Px(ALargeur - 20), Px(18));
    champ->installEventFilter(this);
    FCadres.append(QRect(QPoint(Px(AX), Px(AY)), QPoint(Px(AX + ALargeur), Px(AY + 32))));
    return champ;
}

QPlainTextEdit* TkFenetreIncident::AjouterZoneTexte(int AX, int AY, int ALargeur, int AHauteur, bool ALectureSeule,
                                                    int ATaillePolice, TkBarreRapport** ABarre) {
    const QRect carte(QPoint(Px(AX), Px(AY)), QPoint(Px(AX + ALargeur), Px(AY + AHauteur)));
    FCadres.append(carte);
    auto* memo = new QPlainTextEdit(this);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setReadOnly(ALectureSeule);
    memo->document()->setDocumentMargin(0);
    QPalette p = memo->palette();
    p.setColor(QPalette::Base, FCouleurs.Carte);
    p.setColor(QPalette::Text, ALectureSeule ? FCouleurs.Texte2 : FCouleurs.Texte);
    memo->setPalette(p);
    memo->setFont(PoliceIncident(FCouleurs, Px(ATaillePolice), false));
    memo->setGeometry(carte.left() + Px(10), carte.top() + Px(8), carte.width() - Px(32), carte.height() - Px(16));
    memo->installEventFilter(this);
    auto* barre = new TkBarreRapport(this);
    barre->setGeometry(carte.left() + carte.width() - Px(18), carte.top() + Px(8), Px(12), carte.height() - Px(16));
    barre->Brancher(memo);
    if (ABarre) *ABarre = barre;
    return memo;
}

void TkFenetreIncident::reject() {
    if (PeutFermer()) QDialog::reject();
}

void TkFenetreIncident::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setPen(QPen(FCouleurs.Bordure, 1));
    g.setBrush(FCouleurs.Carte);
    for (const QRect& cadre : FCadres) g.drawRoundedRect(cadre, Px(5), Px(5));
}

void TkFenetreIncident::keyPressEvent(QKeyEvent* AEvenement) {
    if (AEvenement->key() == Qt::Key_Escape) {
        AEvenement->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(AEvenement);
}

void TkFenetreIncident::closeEvent(QCloseEvent* AEvenement) {
    if (!PeutFermer()) {
        AEvenement->ignore();
        return;
    }
    QDialog::closeEvent(AEvenement);
}

// Esc belongs to the window before any of its fields sees it.
bool TkFenetreIncident::eventFilter(QObject* AObjet, QEvent* AEvenement) {
    if (EstEchap(AEvenement)) {
        reject();
        return true;
    }
    return QDialog::eventFilter(AObjet, AEvenement);
}

void TkFenetreIncident::showEvent(QShowEvent* AEvenement) {
    QDialog::showEvent(AEvenement);
    DemanderBarreSombre(this, EstSombreIncident(FCouleurs.Fond));
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

// ---- Report window --------------------------------------------------------------------

TkFenetreSignaler::TkFenetreSignaler(QWidget* AProprietaire, const TkIncident& AIncident)
    : TkFenetreIncident(AProprietaire, AIncident) {
    Fenetres().Signaler = this;
    const TkCouleursAPropos& c = FCouleurs;
    const bool avecCase = FIncident.Genre == TkGenreIncident::giException;
    AjouterEtiquette(Traduire(QStringLiteral("Signaler au support")), 24, 18, 592, 14, c.Texte, true, 1);
    AjouterEtiquette(Traduire(QStringLiteral("Voici tout ce qui sera envoyé au support d'Orv Verizuzezozo. Rien ne part sans votre "
                                             "clic, et rien d'autre : ni vos documents, ni vos mots de passe.")),
                     24, 52, 592, 10, c.Texte2, false, 2);
    FRapport = AjouterZoneTexte(24, 98, 592, 220, true, 12, &FBarre);
    FRapport->setPlainText(TexteIncident(FIncident));
    AjouterEtiquette(Traduire(QStringLiteral("Votre e-mail, pour recevoir une réponse (facultatif)")), 24, 330, 592, 9, c.Texte3,
                     false, 1);
    FCourriel = AjouterChamp(24, 350, 592);
    FCourriel->setText(FIncident.Courriel);
    AjouterEtiquette(Traduire(QStringLiteral("Ce que vous faisiez (facultatif)")), 24, 392, 592, 9, c.Texte3, false, 1);
    FPhrase = AjouterChamp(24, 412, 592);
    FPhrase->setText(FIncident.Phrase);
    if (avecCase) {
        FCase = new TkCaseIncident(this, Traduire(QStringLiteral("Ne plus me demander jusqu'à la fermeture du logiciel")));
        FCase->setGeometry(Px(24), Px(456), Px(592), Px(24));
    }
    FEtat = AjouterEtiquette(QString(), 24, avecCase ? 488 : 456, 592, 9, c.Texte2, false, 2);
    const int yBoutons = avecCase ? 524 : 492;
    FEnvoyer = AjouterBouton(Traduire(QStringLiteral("Envoyer")), 324, yBoutons, 150, [this] { SurEnvoyer(); }, true);
    FFermer = AjouterBouton(Traduire(QStringLiteral("Annuler")), 486, yBoutons, 130, [this] { close(); }, false);
    FixerTaille(640, yBoutons + 50);
}

TkFenetreSignaler::~TkFenetreSignaler() {
    if (Fenetres().Signaler == this) Fenetres().Signaler = nullptr;
}

void TkFenetreSignaler::SurEnvoyer() {
    if (FEnvoi) return;
    FIncident.Courriel = FCourriel->text().trimmed();
    FIncident.Phrase = FPhrase->text().trimmed();
    if (FCase && FCase->Cochee()) DefinirEnvoiAutomatiqueIncidents(true);
    FEnvoi = true;
    FEnvoyer->hide();
    FFermer->setEnabled(false);
    Colorer(FEtat, FCouleurs.Texte2);
    FEtat->setText(Traduire(QStringLiteral("Envoi au support…")));
    auto resultat = std::make_shared<TkResultatEnvoi>();
    const QPointer<TkFenetreSignaler> fenetre(this);
    HorsDuFil(
        [copie = FIncident, resultat]() mutable {
            try {
                *resultat = EnvoyerIncident(copie);
            } catch (const std::exception& e) {
                *resultat = TkResultatEnvoi();
                resultat->Detail = MessageDe(e);
            } catch (...) {
                *resultat = TkResultatEnvoi();
            }
        },
        [fenetre, resultat](const QString&) {
            if (fenetre && fenetre.data() == FenetreSignalerOuverte()) fenetre->MontrerResultat(*resultat);
        });
}

void TkFenetreSignaler::MontrerResultat(const TkResultatEnvoi& AResultat) {
    FEnvoi = false;
    FIncident.Numero = AResultat.Numero;
    Colorer(FEtat, AResultat.Issue == TkIssueEnvoi::ieEnvoye ? FCouleurs.Accent : FCouleurs.Texte2);
    FEtat->setText(TexteResultatEnvoi(AResultat));
    FFermer->SetTexte(Traduire(QStringLiteral("Fermer")));
    FFermer->SetPrincipal(true);
    FFermer->setEnabled(true);
}

std::unique_ptr<TkFenetreSignaler> CreerFenetreSignaler(QWidget* AProprietaire, const TkIncident& AIncident) {
    return std::make_unique<TkFenetreSignaler>(AProprietaire, AIncident);
}

void SignalerIncident(QWidget* AProprietaire, const TkIncident& AIncident) {
    const std::unique_ptr<TkFenetreSignaler> fenetre = CreerFenetreSignaler(AProprietaire, AIncident);
    fenetre->exec();
}

// ---- Error window ----------------------------------------------------------------------

TkFenetreErreur::TkFenetreErreur(QWidget* AProprietaire, const TkIncident& AIncident)
    : TkFenetreIncident(AProprietaire, AIncident) {
    Fenetres().Erreur = this;
    const TkCouleursAPropos& c = FCouleurs;
    const bool automatique = EnvoiAutomatiqueIncidents();
    AjouterEtiquette(Traduire(QStringLiteral("Une erreur imprévue s'est produite")), 24, 18, 492, 14, c.Texte, true, 1);
    AjouterEtiquette(FIncident.Message, 24, 52, 492, 10, c.Texte2, false, 4);
    AjouterEtiquette(FormatTraduit(QStringLiteral("%s peut continuer, mais ce qui était en cours n'a pas abouti. Signaler l'erreur "
                                                  "aide à la corriger : le support la reçoit avec ce qu'il faut pour la comprendre."),
                                   {ConfigIncidents().Produit}),
                     24, 128, 492, 9, c.Texte3, false, 3);
    FEtat = AjouterEtiquette(automatique ? Traduire(QStringLiteral("Envoi au support…")) : QString(), 24, 180, 492, 9, c.Texte2,
                             false, 2);
    if (!automatique)
        AjouterBouton(Traduire(QStringLiteral("Signaler au support")), 184, 214, 190,
                      [this] {
                          SignalerIncident(this, FIncident);
                          close();
                      },
                      true);
    AjouterBouton(Traduire(QStringLiteral("Fermer")), 386, 214, 130, [this] { close(); }, automatique);
    FixerTaille(540, 264);
}

TkFenetreErreur::~TkFenetreErreur() {
    if (Fenetres().Erreur == this) Fenetres().Erreur = nullptr;
}

void TkFenetreErreur::MontrerResultat(const TkResultatEnvoi& AResultat) { FEtat->setText(TexteResultatEnvoi(AResultat)); }

QList<TkBoutonIncident*> TkFenetreErreur::Boutons() const { return findChildren<TkBoutonIncident*>(); }

void EnvoyerEnFond(const TkIncident& AIncident, TkFenetreErreur* AFenetre) {
    auto resultat = std::make_shared<TkResultatEnvoi>();
    const QPointer<TkFenetreErreur> fenetre(AFenetre);
    HorsDuFil(
        [copie = AIncident, resultat]() mutable {
            try {
                *resultat = EnvoyerIncident(copie);
            } catch (...) {
                *resultat = TkResultatEnvoi();
            }
        },
        [fenetre, resultat](const QString&) {
            if (fenetre && fenetre.data() == FenetreErreurOuverte()) fenetre->MontrerResultat(*resultat);
        });
}

// ---- Support requests -----------------------------------------------------------

namespace {

struct TkEntreeMots {
    QStringList Mots;
    QString Texte;
};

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
    if (jetons.isEmpty() || lettres <= 1) return;
    entree.Texte = ATexte.trimmed();
    liste.Entrees.append(entree);
}

void ParcourirMots(const TkJson& AValeur) {
    if (AValeur.is_string()) {
        AjouterMotIndesirable(QString::fromStdString(AValeur.get<std::string>()));
    } else if (AValeur.is_object() || AValeur.is_array()) {
        for (const TkJson& v : AValeur) ParcourirMots(v);
    }
}

QString CleCourriel(const QString& ACourriel) { return QLocale().toLower(ACourriel.trimmed()); }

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
    QStringList lignes = DecoderTexte(*octets).split(QLatin1Char('\n'));
    for (QString& l : lignes)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lignes;
}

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

TkDemandesDuJour DemandesDuJour() {
    const QString chemin = DossierAttenteIncidents() + NomDemandes;
    if (!QFileInfo::exists(chemin)) return {};
    const std::optional<QByteArray> octets = LireFichierBorne(chemin, TailleDemandesMax);
    if (!octets) return {};
    return LireDemandesDuJour(*octets, DateDuJour()).value_or(TkDemandesDuJour());
}

TkReponseCode PosterCode(const QByteArray& AJson) {
    TkReponseCode r;
    try {
        const TkConfigIncidents config = ConfigIncidents();
        const QString adresse = config.AdresseCode.isEmpty() ? QStringLiteral(LEDRA_ADRESSE_CODE) : config.AdresseCode;
        const std::optional<TkReponseHttp> reponse = PosterAuSupport(adresse, AJson, r.Detail);
        if (!reponse) return r;
        return LireReponseCode(reponse->Statut, QString::fromUtf8(reponse->Corps));
    } catch (const Exception& e) {
        r.Detail = e.Message().isEmpty() ? e.NomClasse() : e.Message();
    } catch (const std::exception& e) {
        r.Detail = QString::fromUtf8(e.what());
    } catch (...) {
        r.Detail = QStringLiteral("erreur inconnue");
    }
    return r;
}

}  // namespace

QString ReplierCaractere(QChar ACaractere) {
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

QList<TkJetonTexte> DecouperEnMots(const QString& ATexte) {
    QList<TkJetonTexte> jetons;
    int debut = 0;  // 1-based; 0 while no word is open
    QString replie;
    const auto fermer = [&](int AFin) {
        if (debut == 0) return;
        QString forme;
        for (const QChar c : replie)
            if (!(c.isLetter() && !forme.isEmpty() && forme.back() == c)) forme.append(c);
        jetons.append({debut, AFin - debut + 1, forme});
        debut = 0;
        replie.clear();
    };
    const int n = static_cast<int>(ATexte.size());
    for (int i = 1; i <= n; ++i) {
        const QString f = ReplierCaractere(ATexte.at(i - 1));
        if (f.isEmpty() || !(f.at(0).isLetter() || f.at(0).isDigit())) {
            fermer(i - 1);
            continue;
        }
        if (debut == 0) debut = i;
        replie += f;
    }
    fermer(n);
    return jetons;
}

void LireListeMots(const QString& ATexte) {
    TkListeMots& liste = ListeMots();
    liste.Chargee = true;
    liste.Entrees.clear();
    try {
        const std::optional<TkJson> j = EssayerLireJson(ATexte.toUtf8(), TailleMotsIndesirablesMax);
        if (!j) return;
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
            if (std::isfinite(v)) r.EssaisRestants = static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
        }
    }
    r.Ok = AStatut == 200;
    if (!r.Ok) r.Detail = QStringLiteral("HTTP %1").arg(AStatut);
    return r;
}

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
        if (champs.size() == 3 && champs[0] == ACle && champs[2] >= AJour) return champs[1];
    }
    return QString();
}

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
        d.RestantIp = ok ? r : -1;
    }
    return d;
}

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
        TkDemandesDuJour d = DemandesDuJour();
        // A request kept on the workstation leaves later: it counts today too.
        if (AResultat.Issue == TkIssueEnvoi::ieEnvoye || AResultat.Issue == TkIssueEnvoi::ieEnAttente)
            d.Faites = d.Faites >= std::numeric_limits<int>::max() - 1 ? d.Faites : d.Faites + 1;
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

// ---- Request window ---------------------------------------------------------------

namespace {

struct TkEtatDemandes {
    TkFenetreDemande* Ouverte = nullptr;
    QString DernierCourriel;
};

// Main thread only.
TkEtatDemandes& Demandes() {
    static TkEtatDemandes etat;
    return etat;
}

constexpr TkGenreIncident GenresDesCartes[3] = {TkGenreIncident::giQuestion, TkGenreIncident::giEvolution,
                                                TkGenreIncident::giManuel};

// What questions and ideas carry of the workstation: its description, the
// user's folders and account name masked. The support report with its log
// lines goes only with a problem report, which the user reads before sending.
QString DescriptionDuPoste() { return MasquerChemins(LireInformationsSysteme().join(QStringLiteral("\r\n"))); }

}  // namespace

TkFenetreDemande* FenetreDemandeOuverte() { return Demandes().Ouverte; }
QString DernierCourrielDemande() { return Demandes().DernierCourriel; }

TkChoixDemande::TkChoixDemande(TkFenetreIncident* AFenetre, const QString& ATitre, const QString& ADetail)
    : QWidget(AFenetre), FFenetre(AFenetre), FTitre(ATitre), FDetail(ADetail) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TkChoixDemande::SetChoisi(bool AChoisi) {
    FChoisi = AChoisi;
    update();
}

void TkChoixDemande::paintEvent(QPaintEvent*) {
    const TkCouleursAPropos& c = FFenetre->Couleurs();
    const bool actif = isEnabled();
    QPainter g(this);
    g.fillRect(rect(), c.Fond);
    g.setRenderHint(QPainter::Antialiasing);
    const double t = FChoisi ? 2 : 1;
    const double rayon = FFenetre->Px(10);
    const QRectF r(t / 2, t / 2, width() - t, height() - t);
    QPainterPath forme;
    forme.addRoundedRect(r, rayon, rayon);
    g.fillPath(forme, FSurvol && !FChoisi && actif ? c.Survol : actif ? c.Carte : c.Fond);
    g.setPen(QPen(FChoisi ? c.Accent : c.Bordure, t));
    g.drawPath(forme);
    g.setFont(PoliceIncident(c, FFenetre->Px(13), true));
    g.setPen(!actif ? c.Texte3 : FChoisi ? c.Accent : c.Texte);
    const QFontMetrics mt(g.font());
    g.drawText(QPoint(FFenetre->Px(14), FFenetre->Px(10) + mt.ascent()), FTitre);
    g.setFont(PoliceIncident(c, FFenetre->Px(11), false));
    g.setPen(actif ? c.Texte2 : c.Texte3);
    g.drawText(QRect(QPoint(FFenetre->Px(14), FFenetre->Px(30)), QPoint(width() - FFenetre->Px(10), height() - FFenetre->Px(6))),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FDetail);
}

void TkChoixDemande::enterEvent(QEnterEvent*) {
    FSurvol = true;
    update();
}

void TkChoixDemande::leaveEvent(QEvent*) {
    FSurvol = false;
    update();
}

void TkChoixDemande::mouseReleaseEvent(QMouseEvent* AEvenement) {
    if (AEvenement->button() == Qt::LeftButton && rect().contains(AEvenement->position().toPoint()) && OnClick) OnClick();
}

void TkChoixDemande::changeEvent(QEvent* AEvenement) {
    if (AEvenement->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(AEvenement);
}

TkFenetreDemande::TkFenetreDemande(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe, TkGenreIncident AGenre)
    : TkFenetreIncident(AProprietaire, NouvelIncident(TkGenreIncident::giQuestion)), FSurAnnexe(std::move(ASurAnnexe)) {
    Demandes().Ouverte = this;
    Construire();
    ChoisirGenre(AGenre);
    MettreAJourLimite();
}

TkFenetreDemande::~TkFenetreDemande() {
    if (Demandes().Ouverte == this) Demandes().Ouverte = nullptr;
}

std::unique_ptr<TkFenetreDemande> TkFenetreDemande::CreerDemande(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe,
                                                                TkGenreIncident AGenre) {
    return std::make_unique<TkFenetreDemande>(AProprietaire, std::move(ASurAnnexe), AGenre);
}

void TkFenetreDemande::Construire() {
    const TkCouleursAPropos& c = FCouleurs;
    constexpr int W = 592;
    AjouterEtiquette(Traduire(QStringLiteral("Que pouvons-nous faire pour vous ?")), 24, 18, W, 14, c.Texte, true, 1);
    AjouterEtiquette(Traduire(QStringLiteral("Posez une question sur le logiciel, proposez une idée ou signalez un problème : le "
                                             "support d'Orv Verizuzezozo vous répond par e-mail.")),
                     24, 52, W, 10, c.Texte2, false, 2);
    FLimite = AjouterEtiquette(QString(), 24, 98, W, 9, c.Texte2, false, 2);
    const QString cartes[3][2] = {
        {Traduire(QStringLiteral("Une question")), Traduire(QStringLiteral("Comment faire, où trouver, à quoi sert…"))},
        {Traduire(QStringLiteral("Une idée")), Traduire(QStringLiteral("Une amélioration, un autre fonctionnement"))},
        {Traduire(QStringLiteral("Un problème")), Traduire(QStringLiteral("Quelque chose ne marche pas comme prévu"))}};
    constexpr int largeurCarte = (W - 24) / 3;
    for (int i = 0; i < 3; ++i) {
        FChoix[i] = new TkChoixDemande(this, cartes[i][0], cartes[i][1]);
        FChoix[i]->setGeometry(Px(24 + i * (largeurCarte + 12)), Px(136), Px(largeurCarte), Px(66));
        FChoix[i]->OnClick = [this, i] { SurChoix(i); };
    }
    FTitreTexte = AjouterEtiquette(QString(), 24, 216, W, 9, c.Texte3, false, 1);
    FTexte = AjouterZoneTexte(24, 236, W, 150, false);
    connect(FTexte, &QPlainTextEdit::textChanged, this, [this] {
        if (FTexte->document()->characterCount() - 1 <= TexteDemandeMax) return;
        const QSignalBlocker bloque(FTexte);
        FTexte->setPlainText(FTexte->toPlainText().left(TexteDemandeMax));
        FTexte->moveCursor(QTextCursor::End);
    });
    AjouterEtiquette(Traduire(QStringLiteral("Votre e-mail, pour recevoir la réponse")), 24, 398, W - 182, 9, c.Texte3, false, 1);
    FCodeLibelle = AjouterEtiquette(Traduire(QStringLiteral("Code reçu par e-mail")), W - 146, 398, 170, 9, c.Texte3, false, 1);
    FCourriel = AjouterChamp(24, 418, W - 182);
    FCourriel->setText(Demandes().DernierCourriel);
    FCode = AjouterChamp(W - 146, 418, 170);
    FCode->setMaxLength(6);
    FCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), FCode));
    FCadreCode = FCadres.takeLast();
    FCode->hide();
    FCodeLibelle->hide();
    AjouterEtiquette(Traduire(QStringLiteral("Votre adresse e-mail ne sert qu'à vous répondre : seule Orv Verizuzezozo la voit. Votre "
                                             "message, sans votre adresse ni les informations de votre poste, peut être lu par l'IA "
                                             "qui prépare la réponse.")),
                     24, 458, W, 9, c.Texte3, false, 2);
    FInfo = AjouterEtiquette(QString(), 24, 498, W, 9, c.Texte3, false, 2);
    FEtat = AjouterEtiquette(QString(), 24, 536, W, 9, c.Texte2, false, 2);
    FVoir = AjouterBouton(Traduire(QStringLiteral("Voir ce qui part")), 24, 572, 170, [this] { SurVoir(); }, false);
    FEnvoyer = AjouterBouton(Traduire(QStringLiteral("Envoyer")), 324, 572, 150, [this] { SurEnvoyer(); }, true);
    FFermer = AjouterBouton(Traduire(QStringLiteral("Annuler")), 486, 572, 130, [this] { close(); }, false);
    FixerTaille(640, 622);
    FTexte->setFocus();
}

void TkFenetreDemande::ChoisirGenre(TkGenreIncident AGenre) {
    if (AGenre != TkGenreIncident::giManuel && AGenre != TkGenreIncident::giQuestion && AGenre != TkGenreIncident::giEvolution)
        AGenre = TkGenreIncident::giQuestion;
    FGenre = AGenre;
    for (int i = 0; i < 3; ++i) FChoix[i]->SetChoisi(GenresDesCartes[i] == AGenre);
    const QString information = Traduire(QStringLiteral("Avec votre message partent le nom et la version du logiciel, l'écran ouvert et "
                                                        "la description de votre poste ; aucune donnée de votre dossier, aucune image de "
                                                        "l'écran."));
    const bool manuel = AGenre == TkGenreIncident::giManuel;
    switch (AGenre) {
        case TkGenreIncident::giEvolution:
            FTitreTexte->setText(Traduire(QStringLiteral("Votre idée : ce que vous aimeriez, et à quoi cela vous servirait")));
            break;
        case TkGenreIncident::giManuel:
            FTitreTexte->setText(Traduire(QStringLiteral("Ce qui ne va pas : ce que vous faisiez, ce que vous attendiez")));
            break;
        default: FTitreTexte->setText(Traduire(QStringLiteral("Votre question"))); break;
    }
    FInfo->setText(manuel ? Traduire(QStringLiteral("L'étape suivante vous montre le rapport complet, tel qu'il partira, avant tout envoi."))
                          : information);
    FEnvoyer->SetTexte(manuel ? Traduire(QStringLiteral("Continuer")) : Traduire(QStringLiteral("Envoyer")));
    FVoir->setVisible(!manuel && !FEnvoi && !FFini);
    if (manuel) CacherCode();
    FEtat->clear();
}

void TkFenetreDemande::SurChoix(int AIndex) {
    if (FEnvoi || FFini || !FChoix[AIndex]->isEnabled()) return;
    ChoisirGenre(GenresDesCartes[AIndex]);
}

void TkFenetreDemande::MettreAJourLimite() {
    const int restant = RestantAujourdhui();
    FLimite->setText(TexteRestant(restant));
    Colorer(FLimite, restant > 0 ? FCouleurs.Texte2 : FCouleurs.Accent);
    for (int i = 0; i < 2; ++i) FChoix[i]->setEnabled(restant > 0);
    if (restant <= 0 && FGenre != TkGenreIncident::giManuel && !FFini) ChoisirGenre(TkGenreIncident::giManuel);
}

void TkFenetreDemande::MontrerCode() {
    if (FCode->isHidden()) {
        FCadres.append(FCadreCode);
        FCode->show();
        FCodeLibelle->show();
        update();
    }
    FCode->setFocus();
}

void TkFenetreDemande::CacherCode() {
    if (FCode->isHidden()) return;
    FCode->hide();
    FCodeLibelle->hide();
    FCadres.removeAll(FCadreCode);
    update();
}

void TkFenetreDemande::MontrerEtat(const QString& ATexte, bool AAlerte) {
    Colorer(FEtat, AAlerte ? FCouleurs.Accent : FCouleurs.Texte2);
    FEtat->setText(ATexte);
}

void TkFenetreDemande::DefinirEnvoi(bool AEnCours) {
    FEnvoi = AEnCours;
    FEnvoyer->setVisible(!AEnCours);
    FVoir->setVisible(!AEnCours && FGenre != TkGenreIncident::giManuel);
    FFermer->setEnabled(!AEnCours);
}

TkIncident TkFenetreDemande::PreparerDemande() const {
    TkIncident r = FIncident;
    r.Genre = FGenre;
    r.Courriel = FCourriel->text().trimmed();
    const QString message = FTexte->toPlainText();
    if (FGenre == TkGenreIncident::giManuel) {
        QString phrase = message;
        phrase.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        phrase.replace(QLatin1Char('\n'), QLatin1Char(' '));
        r.Phrase = phrase.trimmed().left(PhraseDemandeMax);
    } else {
        r.Texte = message.trimmed().left(TexteDemandeMax);
        r.Preuve = PreuveValide(r.Courriel);
        r.Contexte.Annexe = DescriptionDuPoste();
    }
    return r;
}

void TkFenetreDemande::SurVoir() {
    TkFenetreIncident apercu(this, PreparerDemande());
    FDetail = &apercu;
    apercu.AjouterEtiquette(Traduire(QStringLiteral("Ce qui part avec votre message")), 24, 18, 592, 14, FCouleurs.Texte, true, 1);
    QPlainTextEdit* zone = apercu.AjouterZoneTexte(24, 56, 592, 300, true);
    zone->setPlainText(TexteIncident(apercu.Incident()));
    apercu.AjouterBouton(Traduire(QStringLiteral("Fermer")), 486, 372, 130, [&apercu] { apercu.close(); }, true);
    apercu.FixerTaille(640, 422);
    apercu.exec();
    FDetail = nullptr;
}

void TkFenetreDemande::SurEnvoyer() {
    if (FEnvoi || FFini) return;
    const QString message = FTexte->toPlainText();
    if (message.trimmed().isEmpty()) {
        MontrerEtat(Traduire(QStringLiteral("Écrivez votre message avant de l'envoyer.")), true);
        return;
    }
    int position = 0;
    int longueur = 0;
    if (!ChercherMotIndesirable(message, position, longueur).isEmpty()) {
        MontrerMotIndesirable(QString());
        return;
    }
    TkIncident demande = PreparerDemande();
    if (FGenre == TkGenreIncident::giManuel) {
        if (!demande.Courriel.isEmpty() && CourrielValide(demande.Courriel)) Demandes().DernierCourriel = demande.Courriel;
        if (FSurAnnexe) {
            try {
                demande.Contexte.Annexe = FSurAnnexe();
            } catch (...) {
                demande.Contexte.Annexe.clear();
            }
        }
        FIncident = demande;
        FVersSignaler = true;
        close();
        return;
    }
    if (!CourrielValide(demande.Courriel)) {
        MontrerEtat(Traduire(QStringLiteral("Indiquez votre e-mail : c'est par lui que la réponse vous arrive.")), true);
        return;
    }
    if (RestantAujourdhui() <= 0) {
        MettreAJourLimite();
        MontrerEtat(Traduire(QStringLiteral("Limite du jour atteinte pour les questions et les idées : revenez demain.")), true);
        return;
    }
    Demandes().DernierCourriel = demande.Courriel;
    const QString code = FCode->text().trimmed();
    int etape = 0;
    if (!demande.Preuve.isEmpty()) {
        etape = 2;
    } else if (!FCode->isHidden() && !code.isEmpty()) {
        if (code.size() != 6) {
            MontrerEtat(Traduire(QStringLiteral("Le code reçu par e-mail a 6 chiffres.")), true);
            return;
        }
        etape = 1;
    }
    DefinirEnvoi(true);
    switch (etape) {
        case 0: MontrerEtat(FormatTraduit(QStringLiteral("Envoi d'un code de vérification à %s…"), {demande.Courriel}), false); break;
        case 1: MontrerEtat(Traduire(QStringLiteral("Vérification du code…")), false); break;
        default: MontrerEtat(Traduire(QStringLiteral("Envoi au support…")), false); break;
    }
    struct TkIssues {
        TkReponseCode Code;
        TkResultatEnvoi Resultat;
    };
    auto issues = std::make_shared<TkIssues>();
    const QPointer<TkFenetreDemande> fenetre(this);
    HorsDuFil(
        [demande, code, etape, issues]() mutable {
            try {
                if (etape == 0) {
                    issues->Code = DemanderCodeCourriel(demande.Courriel);
                    return;
                }
                if (etape == 1) {
                    issues->Code = VerifierCodeCourriel(demande.Courriel, code);
                    if (issues->Code.Ok && !issues->Code.Preuve.isEmpty()) {
                        NoterPreuve(demande.Courriel, issues->Code.Preuve, issues->Code.JusquAu);
                        demande.Preuve = issues->Code.Preuve;
                    } else if (issues->Code.Ok) {
                        // Accepted without a proof: nothing can leave, and the
                        // user is told so rather than shown a send that never was.
                        issues->Code.Ok = false;
                        issues->Code.Detail = QStringLiteral("réponse sans preuve");
                    }
                    if (demande.Preuve.isEmpty()) return;
                }
                issues->Resultat = EnvoyerDemande(demande);
            } catch (const std::exception& e) {
                issues->Resultat = TkResultatEnvoi();
                issues->Resultat.Detail = MessageDe(e);
            } catch (...) {
                issues->Resultat = TkResultatEnvoi();
            }
        },
        [fenetre, etape, issues](const QString&) {
            if (fenetre && fenetre.data() == FenetreDemandeOuverte()) fenetre->TerminerEnvoi(etape, issues->Code, issues->Resultat);
        });
}

void TkFenetreDemande::TerminerEnvoi(int AEtape, const TkReponseCode& AReponse, const TkResultatEnvoi& AResultat) {
    DefinirEnvoi(false);
    if (AEtape == 0) {
        if (AReponse.Ok) {
            MontrerCode();
            MontrerEtat(FormatTraduit(QStringLiteral("Un code à 6 chiffres vient d'être envoyé à %s, valable 15 minutes : entrez-le à "
                                                     "droite de votre e-mail, puis cliquez sur Envoyer."),
                                      {FCourriel->text().trimmed()}),
                        true);
        } else {
            MontrerEtat(TexteRefusCode(AReponse), true);
        }
        return;
    }
    if (AEtape == 1 && !AReponse.Ok) {
        if (AReponse.Raison == QStringLiteral("code_epuise") || AReponse.Raison == QStringLiteral("code_expire")) FCode->clear();
        MontrerEtat(TexteRefusCode(AReponse), true);
        return;
    }
    MettreAJourLimite();
    if (AResultat.Issue == TkIssueEnvoi::ieEnvoye) {
        FFini = true;
        FIncident.Numero = AResultat.Numero;
        MontrerEtat(FormatTraduit(QStringLiteral("Votre message est parti (n° %s). La réponse vous arrivera par e-mail."),
                                  {AResultat.Numero}),
                    true);
    } else if (AResultat.Raison == QStringLiteral("adresse_non_verifiee")) {
        OublierPreuve(FCourriel->text());
        FCode->clear();
        MontrerCode();
        MontrerEtat(TexteResultatEnvoi(AResultat), true);
    } else if (AResultat.Raison == QStringLiteral("mot_indesirable")) {
        MontrerMotIndesirable(AResultat.Mot);
    } else {
        MontrerEtat(TexteResultatEnvoi(AResultat), true);
        if (AResultat.Issue == TkIssueEnvoi::ieEnAttente) FFini = true;
    }
    if (FFini) {
        FEnvoyer->hide();
        FVoir->hide();
        FFermer->SetTexte(Traduire(QStringLiteral("Fermer")));
        FFermer->SetPrincipal(true);
    }
}

void TkFenetreDemande::MontrerMotIndesirable(const QString& AMot) {
    const QString message = FTexte->toPlainText();
    int position = 0;
    int longueur = 0;
    ChercherMotIndesirable(message, position, longueur);
    if (position == 0 && !AMot.isEmpty()) {
        const qsizetype i = QLocale().toLower(message).indexOf(QLocale().toLower(AMot));
        if (i >= 0) {
            position = static_cast<int>(i) + 1;
            longueur = static_cast<int>(AMot.size());
        }
    }
    if (position > 0) {
        QTextCursor curseur = FTexte->textCursor();
        curseur.setPosition(position - 1);
        curseur.setPosition(std::min<int>(position - 1 + longueur, FTexte->document()->characterCount() - 1), QTextCursor::KeepAnchor);
        FTexte->setTextCursor(curseur);
        FTexte->setFocus();
    }
    MontrerEtat(Traduire(QStringLiteral("Mot indésirable détecté : merci de reformuler votre message.")), true);
}

void DemanderAuSupport(QWidget* AProprietaire, TkSurAnnexeIncident ASurAnnexe) {
    if (FenetreDemandeOuverte()) return;
    AjouterAuFil(QStringLiteral("demande au support"));
    std::unique_ptr<TkFenetreDemande> fenetre =
        TkFenetreDemande::CreerDemande(AProprietaire, std::move(ASurAnnexe), TkGenreIncident::giQuestion);
    fenetre->exec();
    const bool versSignaler = fenetre->VersSignaler();
    const TkIncident rapport = fenetre->Incident();
    fenetre.reset();
    if (versSignaler) SignalerIncident(AProprietaire, rapport);
}

// ---- Wiring ---------------------------------------------------------------------

namespace {
void TerminerSurErreur() {
    QString quoi = QStringLiteral("exception inconnue");
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            quoi = ClasseDe(x) + QStringLiteral(" : ") + MessageDe(x);
        } catch (...) {
        }
    } else {
        quoi = QStringLiteral("arrêt sans exception");
    }
    Journaliser(QStringLiteral("Arrêt du programme sur une erreur non traitée : ") + quoi);
    std::abort();
}
}  // namespace

void InstallerIncidents(const TkConfigIncidents& AConfig, const TkCouleursAPropos& ACouleurs,
                        TkSurContexteIncident ASurContexte, bool AIntercepter) {
    DefinirConfigIncidents(AConfig);
    DefinirCouleursIncidents(ACouleurs);
    DefinirSurContexteIncident(std::move(ASurContexte));
    // Every exception of the program keeps its stack from the moment it is
    // made (Exception's constructor): there is no hook to install.
    if (AIntercepter) {
        Interception = true;
        std::set_terminate(TerminerSurErreur);
    }
    AjouterAuFil(QStringLiteral("démarrage ") + AConfig.Produit + QLatin1Char(' ') + AConfig.Version);
    RenvoyerEnAttenteEnFond();
}
