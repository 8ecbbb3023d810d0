/*
 * Translates French interface texts through a dictionary keyed by the French text itself, with one
 * JSON file per language. Loading a language parses its file under size, depth and entry limits,
 * then replaces the number settings, the dictionary and Qt's translator; a missing or unreadable
 * file brings French back, which is simply an empty dictionary. Look-ups copy a shared pointer
 * under a short lock and search without it, so they can run while another language loads. A second
 * table with its own lock remembers what each file gave, so that listing languages does not parse
 * unchanged files again.
 */
#include "Orv.Langue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTranslator>
#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>

#include "Hote.FormatNombres.h"
#include "Hote.Systeme.h"
#include "Kelto.Outils.h"

namespace {

using TkDictionnaire = QHash<QString, QString>;

// Verrou guards the other fields, which are read and replaced only while it is held. The initial
// state is French: with an empty dictionary each look-up falls back to its own key.
struct TkEtatLangue {
    std::mutex Verrou;
    // Swapped whole, so a worker thread keeps a consistent dictionary while
    // another language loads.
    std::shared_ptr<const TkDictionnaire> Dictionnaire = std::make_shared<TkDictionnaire>();
    QString Code = QStringLiteral("fr");
    QString Nom = QStringLiteral("Français");
    // Empty means that no folder was imposed and TkLangue::Dossier looks for one near the
    // executable.
    QString Dossier;
};

TkEtatLangue& Etat() {
    static TkEtatLangue e;
    return e;
}

// The returned copy keeps its dictionary alive after the lock is released, even if Installer
// replaces it in the meantime.
std::shared_ptr<const TkDictionnaire> DictionnaireCourant() {
    std::lock_guard v(Etat().Verrou);
    return Etat().Dictionnaire;
}

// The three fields change under one lock, so no reader sees half of the change. An old dictionary
// is freed when the last thread still searching it lets go.
void Installer(std::shared_ptr<const TkDictionnaire> ADico, const QString& ACode, const QString& ANom) {
    std::lock_guard v(Etat().Verrou);
    Etat().Dictionnaire = std::move(ADico);
    Etat().Code = ACode;
    Etat().Nom = ANom;
}

// A code is a file name, never a path.
bool CodeSur(const QString& ACode) {
    // "en" passes, "../en" and "a/b" do not. The test must come before the code reaches
    // TkLangue::Fichier, which checks nothing.
    return !ACode.isEmpty() && !ACode.contains(QLatin1Char('/')) && !ACode.contains(QLatin1String("..")) &&
           !ACode.contains(QChar(0));
}

// What was last learnt of a language file, by its path: the menus open often
// and read every file's name, so a file is read again only once it changed,
// and a failing one is logged once per version.
struct TkFichierConnu {
    // No real file has size -1, so a default entry never passes for a known file.
    qint64 Taille = -1;
    QDateTime Modifie;
    bool Lisible = false;
    QString Nom;
};

// Kept apart from Etat's lock, so translating never waits for this table.
struct TkConnus {
    std::mutex Verrou;
    QHash<QString, TkFichierConnu> Fichiers;
};

TkConnus& Connus() {
    static TkConnus c;
    return c;
}

// Reads the file at AChemin; notes the outcome, and logs a failure the first
// time this version of the file fails.
std::optional<TkFichierLangue> LireFichier(const QString& AChemin) {
    // Size and date are taken before the content is read. If the file is changed during the
    // reading, the older stamp is noted and the next look reads it again.
    const QFileInfo info(AChemin);
    TkFichierConnu connu;
    connu.Taille = info.size();
    connu.Modifie = info.lastModified();
    QString erreur;
    std::optional<TkFichierLangue> lu;
    if (const std::optional<QByteArray> octets = LireFichierBorne(AChemin, TailleMaxFichierLangue, nullptr, &erreur)) {
        lu = TkLangue::Lire(*octets, &erreur);
    } else if (erreur.isEmpty()) {
        // No bytes and no error text is taken to mean that the file is over the size limit.
        erreur = Format(QStringLiteral("il dépasse %d octets"), {TailleMaxFichierLangue});
    }
    connu.Lisible = lu.has_value();
    if (lu) connu.Nom = lu->Nom;
    bool dejaNote = false;
    {
        // The earlier outcome is checked and replaced under the same lock, so two threads failing
        // on the same version log it once. A new size or date makes the failure worth logging
        // again.
        std::lock_guard v(Connus().Verrou);
        const auto it = Connus().Fichiers.constFind(AChemin);
        dejaNote = it != Connus().Fichiers.constEnd() && !it->Lisible && it->Taille == connu.Taille &&
                   it->Modifie == connu.Modifie;
        Connus().Fichiers.insert(AChemin, connu);
    }
    if (!lu && !dejaNote)
        Journaliser(QStringLiteral("Fichier de langue ignoré, le français reste : ") + AChemin + QStringLiteral(" (") + erreur +
                    QLatin1Char(')'));
    return lu;
}

// The outcome for the menus: read again only when the file changed.
TkFichierConnu FichierConnu(const QString& AChemin) {
    const QFileInfo info(AChemin);
    {
        // This block must release the lock before LireFichier, which takes the same non-recursive
        // mutex and would otherwise deadlock.
        std::lock_guard v(Connus().Verrou);
        const auto it = Connus().Fichiers.constFind(AChemin);
        if (it != Connus().Fichiers.constEnd() && it->Taille == info.size() && it->Modifie == info.lastModified()) return *it;
    }
    LireFichier(AChemin);
    std::lock_guard v(Connus().Verrou);
    return Connus().Fichiers.value(AChemin);
}

// The numbers of a language file: its "_separateurDecimal" and
// "_separateurMilliers" (one character each, no digit, not the same), else the
// usual ones of its language.
TkReglagesFormat ReglagesDuFichier(const TkFichierLangue& AFichier, const QString& ACode) {
    const TkReglagesFormat usuels = ReglagesDeLaLangue(ACode);
    // Gives nothing for a separator that is absent, not exactly one character, a digit or a sign,
    // so the usual one stays. A plain space becomes a no-break space, which keeps a number from
    // being split at a line end.
    const auto signe = [](const std::optional<QString>& AValeur) -> std::optional<QChar> {
        if (!AValeur) return std::nullopt;
        const QString& t = *AValeur;
        if (t.size() != 1 || t[0].isDigit() || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) return std::nullopt;
        return t[0] == QLatin1Char(' ') ? QChar(0xA0) : t[0];
    };
    TkReglagesFormat r = usuels;
    if (const auto decimal = signe(AFichier.SeparateurDecimal)) r.SeparateurDecimal = *decimal;
    if (const auto milliers = signe(AFichier.SeparateurMilliers)) r.SeparateurMilliers = *milliers;
    // A file may set one separator and collide with the usual other one: with "." and "," as
    // usual, a file giving only "," as decimal would have "," twice. Both then return to the usual
    // pair, not just one.
    return r.SeparateurDecimal == r.SeparateurMilliers ? usuels : r;
}

// Qt's own dialogs and buttons (file and colour choosers, standard buttons)
// speak the interface language when Qt ships its translation.
void TraduireQt(const QString& ACode) {
    QCoreApplication* application = QCoreApplication::instance();
    // Translators are installed only from the application's own thread; from another thread, or
    // without an application, Qt's texts stay as they are.
    if (!application || QThread::currentThread() != application->thread()) return;
    // The translator belongs to the application and dies with it; QPointer then turns null, so a
    // later application gets a new one instead of a dangling pointer.
    static QPointer<QTranslator> traducteur;
    if (!traducteur) traducteur = new QTranslator(application);
    // Removed before loading, so that when Qt has no file for the new language its built-in texts
    // show, not those of the previous language.
    QCoreApplication::removeTranslator(traducteur);
    if (traducteur->load(QLocale(ACode), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducteur);
}

// Null means that nobody is recording; otherwise Traduire calls it with each text, on the thread
// that asks.
std::atomic<TkReleveTraductions> Releve{nullptr};

}  // namespace

void PoserReleveTraductions(TkReleveTraductions AReleve) { Releve.store(AReleve); }

QString Traduire(const QString& ATexte) {
    if (const TkReleveTraductions r = Releve.load(std::memory_order_relaxed)) r(ATexte);
    const auto dico = DictionnaireCourant();
    // The iterator points into the dictionary, so dico must outlive it. A text without an entry
    // comes back unchanged, in French.
    const auto it = dico->constFind(ATexte);
    return it == dico->constEnd() ? ATexte : it.value();
}

QString TraduirePluriel(const QString& ASingulier, const QString& APluriel, int N) {
    // The French rule decides for every language: -1, 0 and 1 take the singular, 2 and -2 the
    // plural. The two forms are separate dictionary keys.
    return (N > 1 || N < -1) ? Traduire(APluriel) : Traduire(ASingulier);
}

QString FormatTraduit(const QString& AFrancais, TkArguments AArgs) {
    // A translated pattern that cannot be formatted with these arguments gives way to the French
    // one, so a faulty language file costs a translation, not the message.
    if (auto r = EssayerFormat(Traduire(AFrancais), AArgs)) return *r;
    return Format(AFrancais, AArgs);
}

QString FormatPluriel(const QString& ASingulier, const QString& APluriel, int N, TkArguments AArgs) {
    if (auto r = EssayerFormat(TraduirePluriel(ASingulier, APluriel, N), AArgs)) return *r;
    return Format((N > 1 || N < -1) ? APluriel : ASingulier, AArgs);
}

QString LangueUtilisateur() {
    const QString nom = QLocale::system().name();  // "fr_FR", "en_US", "C"
    // "en_US" gives "en"; "C" gives one letter and so falls back to French.
    const QString code = nom.section(QLatin1Char('_'), 0, 0).toLower();
    if (code.size() < 2 || code.size() > 3 || code == QLatin1String("c")) return QStringLiteral("fr");
    return code;
}

QString TkLangue::Code() { std::lock_guard v(Etat().Verrou); return Etat().Code; }
QString TkLangue::Nom() { std::lock_guard v(Etat().Verrou); return Etat().Nom; }

QString TkLangue::Dossier() {
    {
        // The lock covers only the imposed folder; the disk is searched after its release.
        std::lock_guard v(Etat().Verrou);
        if (!Etat().Dossier.isEmpty()) return Etat().Dossier;
    }
    const QString exe = DossierExecutable();
    const QString voisin = exe + QStringLiteral("lang/");
    // Installed as <prefix>/bin/orv-ledra, the files lie in <prefix>/share.
    if (!QFileInfo(voisin).isDir() && exe.endsWith(QLatin1String("/bin/"))) {
        // Dropping the four characters "bin/" turns "/usr/bin/" into "/usr/", giving
        // "/usr/share/orv-ledra/lang/".
        const QString partage = exe.chopped(4) + QStringLiteral("share/orv-ledra/lang/");
        if (QFileInfo(partage).isDir()) return partage;
    }
    return voisin;
}

void TkLangue::PoserDossier(const QString& ADossier) {
    std::lock_guard v(Etat().Verrou);
    // The final slash is a rule Fichier relies on, since it appends the file name directly. An
    // empty folder stays empty and restores the search.
    Etat().Dossier = ADossier.isEmpty() || ADossier.endsWith(QLatin1Char('/')) ? ADossier : ADossier + QLatin1Char('/');
}

QString TkLangue::Fichier(const QString& ACode) { return Dossier() + ACode.toLower() + QStringLiteral(".json"); }

namespace {
// Reads a language file event by event: no recursion and no ordered object
// (whose look-up per key would make a file of many keys quadratic), with the
// depth and entry count checked as they come.
class TkLecteurLangue : public nlohmann::json_sax<nlohmann::json> {
public:
    // Filled as the events arrive, so it is complete only when the parse has succeeded; Lire drops
    // it otherwise.
    TkFichierLangue Lu;
    QString Erreur;

    bool null() override { return Valeur(); }
    bool boolean(bool) override { return Valeur(); }
    bool number_integer(number_integer_t) override { return Valeur(); }
    bool number_unsigned(number_unsigned_t) override { return Valeur(); }
    bool number_float(number_float_t, const string_t&) override { return Valeur(); }
    bool binary(binary_t&) override { return Valeur(); }
    bool string(string_t& AValeur) override {
        if (!Valeur()) return false;
        // Only strings directly in the top object count. In {"a":"b","c":["d"]}, "b" arrives at
        // depth 1 and is kept under "a", while "d" arrives at depth 2 and is passed over.
        if (FProfondeur == 1) Retenir(QString::fromStdString(AValeur));
        return true;
    }
    bool start_object(std::size_t) override { return Ouvrir(true); }
    bool start_array(std::size_t) override { return Ouvrir(false); }
    bool end_object() override { return Fermer(); }
    bool end_array() override { return Fermer(); }
    bool key(string_t& ACle) override {
        if (FProfondeur == 1) {
            // Counts each top-level key, including repeated ones and those starting with "_";
            // exactly the maximum is still accepted. Returning false stops the parser at once.
            if (++FEntrees > EntreesMaxFichierLangue)
                return Refuser(Format(QStringLiteral("plus de %d entrées"), {EntreesMaxFichierLangue}));
            FCle = QString::fromStdString(ACle);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (Erreur.isEmpty()) Erreur = QStringLiteral("la syntaxe n'est pas celle de JSON");
        return false;
    }

private:
    bool Refuser(const QString& ARaison) {
        // The first reason is kept, as it is the one that stopped the reading.
        if (Erreur.isEmpty()) Erreur = ARaison;
        return false;
    }
    // A value alone at the top is not an object.
    bool Valeur() { return FProfondeur > 0 || Refuser(QStringLiteral("ce n'est pas un objet JSON")); }
    bool Ouvrir(bool AObjet) {
        if (FProfondeur == 0 && !AObjet) return Refuser(QStringLiteral("ce n'est pas un objet JSON"));
        if (++FProfondeur > ProfondeurMaxFichierLangue)
            return Refuser(Format(QStringLiteral("plus de %d niveaux d'imbrication"), {ProfondeurMaxFichierLangue}));
        return true;
    }
    bool Fermer() {
        --FProfondeur;
        return true;
    }
    void Retenir(const QString& ATexte) {
        if (FCle == QLatin1String("_langue")) Lu.Nom = ATexte.trimmed();
        if (FCle == QLatin1String("_separateurDecimal")) Lu.SeparateurDecimal = ATexte;
        if (FCle == QLatin1String("_separateurMilliers")) Lu.SeparateurMilliers = ATexte;
        // A blank translation is one not made yet: the French text shows.
        if (FCle.isEmpty() || FCle.startsWith(QLatin1Char('_')) || ATexte.trimmed().isEmpty()) return;
        // When a key is repeated, the last text that is not blank wins.
        Lu.Traductions.insert(FCle, ATexte);
    }

    int FProfondeur = 0;
    int FEntrees = 0;
    QString FCle;
};
}  // namespace

std::optional<TkFichierLangue> TkLangue::Lire(const QByteArray& AOctets, QString* AErreur) {
    TkLecteurLangue lecteur;
    bool ok = false;
    // Checked here as well because Lire can be given bytes that did not pass through LireFichier's
    // limit.
    if (AOctets.size() > TailleMaxFichierLangue) {
        lecteur.Erreur = Format(QStringLiteral("il dépasse %d octets"), {TailleMaxFichierLangue});
    } else {
        ok = nlohmann::json::sax_parse(AOctets.constBegin(), AOctets.constEnd(), &lecteur);
    }
    if (!ok) {
        if (AErreur) *AErreur = lecteur.Erreur.isEmpty() ? QStringLiteral("la syntaxe n'est pas celle de JSON") : lecteur.Erreur;
        return std::nullopt;
    }
    return std::move(lecteur.Lu);
}

void TkLangue::Charger(const QString& ACode) {
    QString code = ACode.trimmed().toLower();
    // A blank code asks for the system's language, which then needs a file like any other.
    if (code.isEmpty()) code = LangueUtilisateur();
    const auto francais = [] {
        Installer(std::make_shared<TkDictionnaire>(), QStringLiteral("fr"), QStringLiteral("Français"));
        PoserReglagesFormat(ReglagesFrancais());
        TraduireQt(QStringLiteral("fr"));
    };
    // The order matters: CodeSur must accept the code before a path is built from it.
    if (code == QLatin1String("fr") || !CodeSur(code) || !QFile::exists(Fichier(code))) {
        francais();
        return;
    }
    // Reads the file even when it is already known, because the table keeps only its name and
    // outcome, not its translations.
    std::optional<TkFichierLangue> lu = LireFichier(Fichier(code));
    if (!lu) {
        francais();
        return;
    }
    const QString nom = lu->Nom.isEmpty() ? code : lu->Nom;
    PoserReglagesFormat(ReglagesDuFichier(*lu, code));
    Installer(std::make_shared<TkDictionnaire>(std::move(lu->Traductions)), code, nom);
    TraduireQt(code);
}

QStringList TkLangue::Disponibles() {
    QStringList codes{QStringLiteral("fr")};
    QSet<QString> vus;
    const QDir dossier(Dossier());
    for (const QString& nom : dossier.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString code = nom.left(nom.size() - 5).toLower();
        // French is already in the list and needs no file. The codes.contains test keeps "EN.json"
        // and "en.json" from listing "en" twice.
        if (code == QLatin1String("fr") || code == QLatin1String("reference") || codes.contains(code) || !CodeSur(code)) continue;
        // Noted even if the file proves unreadable, so its failure stays known and is not logged
        // at each opening of a menu.
        vus.insert(Fichier(code));
        if (FichierConnu(Fichier(code)).Lisible) codes << code;
    }
    // What is known of files gone from the folder is forgotten.
    std::lock_guard v(Connus().Verrou);
    // Taken only after the loop, since FichierConnu locks the same mutex. erase returns the next
    // entry, so the iterator stays valid.
    for (auto it = Connus().Fichiers.begin(); it != Connus().Fichiers.end();)
        it = vus.contains(it.key()) ? std::next(it) : Connus().Fichiers.erase(it);
    return codes;
}

QString TkLangue::NomDe(const QString& ACode) {
    if (ACode.compare(QLatin1String("fr"), Qt::CaseInsensitive) == 0) return QStringLiteral("Français");
    if (!CodeSur(ACode) || !QFile::exists(Fichier(ACode))) return ACode;
    const TkFichierConnu connu = FichierConnu(Fichier(ACode));
    // A file that is unreadable or gives no "_langue" is shown by its code.
    return connu.Nom.isEmpty() ? ACode : connu.Nom;
}
