#include "Orv.Langue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QTranslator>
#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>

#include "Hote.FormatNombres.h"
#include "Hote.Systeme.h"

namespace {

using TkDictionnaire = QHash<QString, QString>;

struct TkEtatLangue {
    std::mutex Verrou;
    // Swapped whole, so a worker thread keeps a consistent dictionary while
    // another language loads.
    std::shared_ptr<const TkDictionnaire> Dictionnaire = std::make_shared<TkDictionnaire>();
    QString Code = QStringLiteral("fr");
    QString Nom = QStringLiteral("Français");
    QString Dossier;
};

TkEtatLangue& Etat() {
    static TkEtatLangue e;
    return e;
}

std::shared_ptr<const TkDictionnaire> DictionnaireCourant() {
    std::lock_guard v(Etat().Verrou);
    return Etat().Dictionnaire;
}

void Installer(std::shared_ptr<const TkDictionnaire> ADico, const QString& ACode, const QString& ANom) {
    std::lock_guard v(Etat().Verrou);
    Etat().Dictionnaire = std::move(ADico);
    Etat().Code = ACode;
    Etat().Nom = ANom;
}

constexpr qint64 TailleMaxFichierLangue = 16 * 1024 * 1024;

// Reads a language file as a JSON object; nothing when unreadable or not an object.
std::optional<nlohmann::ordered_json> LireObjet(const QString& AChemin) {
    QFile f(AChemin);
    if (!f.open(QIODevice::ReadOnly) || f.size() > TailleMaxFichierLangue) return std::nullopt;
    const QByteArray octets = f.readAll();
    auto json = nlohmann::ordered_json::parse(octets.constBegin(), octets.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

// A code is a file name, never a path.
bool CodeSur(const QString& ACode) {
    return !ACode.isEmpty() && !ACode.contains(QLatin1Char('/')) && !ACode.contains(QLatin1String("..")) &&
           !ACode.contains(QChar(0));
}

QString TexteDe(const nlohmann::ordered_json& AValeur) {
    if (AValeur.is_string()) return QString::fromStdString(AValeur.get<std::string>());
    if (AValeur.is_null()) return QString();
    return QString::fromStdString(AValeur.dump());
}

// The numbers of a language file: its "_separateurDecimal" and
// "_separateurMilliers" (one character each, no digit, not the same), else the
// usual ones of its language.
TkReglagesFormat ReglagesDuFichier(const nlohmann::ordered_json& AJson, const QString& ACode) {
    const TkReglagesFormat usuels = ReglagesDeLaLangue(ACode);
    const auto signe = [&AJson](const char* ACle) -> std::optional<QChar> {
        const auto it = AJson.find(ACle);
        if (it == AJson.end() || !it->is_string()) return std::nullopt;
        const QString t = QString::fromStdString(it->get<std::string>());
        if (t.size() != 1 || t[0].isDigit() || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) return std::nullopt;
        return t[0] == QLatin1Char(' ') ? QChar(0xA0) : t[0];
    };
    TkReglagesFormat r = usuels;
    if (const auto decimal = signe("_separateurDecimal")) r.SeparateurDecimal = *decimal;
    if (const auto milliers = signe("_separateurMilliers")) r.SeparateurMilliers = *milliers;
    return r.SeparateurDecimal == r.SeparateurMilliers ? usuels : r;
}

// Qt's own dialogs and buttons (file and colour choosers, standard buttons)
// speak the interface language when Qt ships its translation.
void TraduireQt(const QString& ACode) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) return;
    static QPointer<QTranslator> traducteur;
    if (!traducteur) traducteur = new QTranslator(application);
    QCoreApplication::removeTranslator(traducteur);
    if (traducteur->load(QLocale(ACode), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducteur);
}

std::atomic<TkReleveTraductions> Releve{nullptr};

}  // namespace

void PoserReleveTraductions(TkReleveTraductions AReleve) { Releve.store(AReleve); }

QString Traduire(const QString& ATexte) {
    if (const TkReleveTraductions r = Releve.load(std::memory_order_relaxed)) r(ATexte);
    const auto dico = DictionnaireCourant();
    const auto it = dico->constFind(ATexte);
    return it == dico->constEnd() ? ATexte : it.value();
}

QString TraduirePluriel(const QString& ASingulier, const QString& APluriel, int N) {
    return (N > 1 || N < -1) ? Traduire(APluriel) : Traduire(ASingulier);
}

QString FormatTraduit(const QString& AFrancais, TkArguments AArgs) {
    if (auto r = EssayerFormat(Traduire(AFrancais), AArgs)) return *r;
    return Format(AFrancais, AArgs);
}

QString FormatPluriel(const QString& ASingulier, const QString& APluriel, int N, TkArguments AArgs) {
    if (auto r = EssayerFormat(TraduirePluriel(ASingulier, APluriel, N), AArgs)) return *r;
    return Format((N > 1 || N < -1) ? APluriel : ASingulier, AArgs);
}

QString LangueUtilisateur() {
    const QString nom = QLocale::system().name();  // "fr_FR", "en_US", "C"
    const QString code = nom.section(QLatin1Char('_'), 0, 0).toLower();
    if (code.size() < 2 || code.size() > 3 || code == QLatin1String("c")) return QStringLiteral("fr");
    return code;
}

QString TkLangue::Code() { std::lock_guard v(Etat().Verrou); return Etat().Code; }
QString TkLangue::Nom() { std::lock_guard v(Etat().Verrou); return Etat().Nom; }

QString TkLangue::Dossier() {
    {
        std::lock_guard v(Etat().Verrou);
        if (!Etat().Dossier.isEmpty()) return Etat().Dossier;
    }
    const QString exe = DossierExecutable();
    const QString voisin = exe + QStringLiteral("lang/");
    // Installed as <prefix>/bin/orv-ledra, the files lie in <prefix>/share.
    if (!QFileInfo(voisin).isDir() && exe.endsWith(QLatin1String("/bin/"))) {
        const QString partage = exe.chopped(4) + QStringLiteral("share/orv-ledra/lang/");
        if (QFileInfo(partage).isDir()) return partage;
    }
    return voisin;
}

void TkLangue::PoserDossier(const QString& ADossier) {
    std::lock_guard v(Etat().Verrou);
    Etat().Dossier = ADossier.isEmpty() || ADossier.endsWith(QLatin1Char('/')) ? ADossier : ADossier + QLatin1Char('/');
}

QString TkLangue::Fichier(const QString& ACode) { return Dossier() + ACode.toLower() + QStringLiteral(".json"); }

void TkLangue::Charger(const QString& ACode) {
    QString code = ACode.trimmed().toLower();
    if (code.isEmpty()) code = LangueUtilisateur();
    const auto francais = [] {
        Installer(std::make_shared<TkDictionnaire>(), QStringLiteral("fr"), QStringLiteral("Français"));
        PoserReglagesFormat(ReglagesFrancais());
        TraduireQt(QStringLiteral("fr"));
    };
    if (code == QLatin1String("fr") || !CodeSur(code) || !QFile::exists(Fichier(code))) {
        francais();
        return;
    }
    const auto json = LireObjet(Fichier(code));
    if (!json) { francais(); return; }
    auto dico = std::make_shared<TkDictionnaire>();
    QString nom;
    bool nomDonne = false;
    for (const auto& [cle, valeur] : json->items()) {
        const QString c = QString::fromStdString(cle);
        if (c == QLatin1String("_langue") && !valeur.is_null()) { nom = TexteDe(valeur); nomDonne = true; }
        if (c.startsWith(QLatin1Char('_'))) continue;
        dico->insert(c, TexteDe(valeur));
    }
    Installer(std::move(dico), code, nomDonne ? nom : code);
    PoserReglagesFormat(ReglagesDuFichier(*json, code));
    TraduireQt(code);
}

QStringList TkLangue::Disponibles() {
    QStringList codes{QStringLiteral("fr")};
    const QDir dossier(Dossier());
    for (const QString& nom : dossier.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Unsorted)) {
        const QString code = nom.left(nom.size() - 5).toLower();
        if (code == QLatin1String("fr") || code == QLatin1String("reference") || codes.contains(code)) continue;
        codes << code;
    }
    return codes;
}

QString TkLangue::NomDe(const QString& ACode) {
    if (ACode.compare(QLatin1String("fr"), Qt::CaseInsensitive) == 0) return QStringLiteral("Français");
    if (!CodeSur(ACode)) return ACode;
    const auto json = LireObjet(Fichier(ACode));
    if (!json || !json->contains("_langue") || (*json)["_langue"].is_null()) return ACode;
    return TexteDe((*json)["_langue"]);
}
