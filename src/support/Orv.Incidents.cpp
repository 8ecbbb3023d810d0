// The action journal (the trail of the user's last actions), the unit's lock,
// the set-up and context callback, and the incident reports themselves: their
// making from an exception or by hand, their readable text and their JSON
// document bounded in size.
#include "Orv.Incidents.h"

#include <cxxabi.h>
#include <unistd.h>

#include <QApplication>
#include <QMutexLocker>
#include <QRandomGenerator>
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
#include "Kelto.Outils.h"
#include "Orv.APropos.h"
#include "Orv.Langue.h"

#include "Orv.Incidents.Interne.h"

namespace {
// The number of lines the trail keeps. It is both the size of the array and the modulus of its
// indices, so changing it here is enough.
constexpr int TailleFil = 20;

// A ring of the last lines: Suivante is the slot the next line goes to, and Nombre grows to
// TailleFil, then stays there. Both functions that touch it hold VerrouIncidents.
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

// Built on its first call, so it is ready for whichever caller comes first. The set-up has a mutex
// of its own in TkEtatIncidents.
QRecursiveMutex& VerrouIncidents() {
    static QRecursiveMutex verrou;
    return verrou;
}

// The line is stamped and put together before the lock is taken, so the lock covers only the
// change to the ring.
void AjouterAuFil(const QString& ATexte) {
    const QString ligne = MaintenantLocal().time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + ATexte;
    QMutexLocker verrou(&VerrouIncidents());
    TkFil& fil = Fil();
    fil.Lignes[fil.Suivante] = ligne;
    // After slot 19 the next one is 0, which by then holds the oldest line, so a full ring
    // overwrites in order of age.
    fil.Suivante = (fil.Suivante + 1) % TailleFil;
    if (fil.Nombre < TailleFil) ++fil.Nombre;
}

QStringList LireFil() {
    QMutexLocker verrou(&VerrouIncidents());
    const TkFil& fil = Fil();
    QStringList lignes;
    lignes.reserve(fil.Nombre);
    // The oldest line lies Nombre slots before Suivante. With 20 lines and Suivante at 5, reading
    // starts at (5 - 20 + 0 + 20) % 20 = 5; with 3 lines and Suivante at 3, at 0. Adding TailleFil
    // keeps the left side from going negative, where % would give a negative index.
    for (int i = 0; i < fil.Nombre; ++i) lignes.append(fil.Lignes[(fil.Suivante - fil.Nombre + i + TailleFil) % TailleFil]);
    return lignes;
}

// ---- Incident reports --------------------------------------------------------

namespace {

// The set-up and the context callback under one plain mutex, which is not re-entrant: code that
// holds it must not call the accessors below, nor the callback.
struct TkEtatIncidents {
    std::mutex Verrou;
    TkConfigIncidents Config;
    TkSurContexteIncident SurContexte;
};

TkEtatIncidents& Etat() {
    static TkEtatIncidents etat;
    return etat;
}

// Kept outside TkEtatIncidents: a lone flag needs no mutex when it is atomic.
std::atomic<bool> EnvoiAutomatique = false;

// Four upper-case digits padded with zeros, so 10 gives "000A". A value above 0xFFFF would come
// out longer, as the width is only a minimum.
QString Hex4(quint32 AValeur) { return QStringLiteral("%1").arg(AValeur, 4, 16, QLatin1Char('0')).toUpper(); }

// The build's time stamp as eight hexadecimal digits, 255 giving "000000FF". A stamp that is zero,
// negative or wider than 32 bits gives an empty text, and TexteIncident then leaves the line out.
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
    // The scale is relative to 96 points per inch: 144 gives 150 %.
    lignes.append(FormatTraduit(QStringLiteral("Écran : %d %% (%d points par pouce)"),
                                {static_cast<int>(std::lround(ppi * 100.0 / 96.0)), ppi}));
    lignes.append(FormatTraduit(QStringLiteral("Langue de l'interface : %s (%s)"), {TkLangue::Nom(), TkLangue::Code()}));
    lignes.append(FormatTraduit(QStringLiteral("Administrateur : %s"),
                                {ProcessusEleve() ? Traduire(QStringLiteral("oui")) : Traduire(QStringLiteral("non"))}));
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long taille = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it cannot give; the memory line is then left out. The product
    // is made in double so that it cannot overflow a long, and 1073741824 is 2 to the power 30:
    // 4194304 pages of 4096 bytes give 16.
    if (pages > 0 && taille > 0) {
        const double go = static_cast<double>(pages) * static_cast<double>(taille) / 1073741824.0;
        lignes.append(FormatTraduit(QStringLiteral("Mémoire : %d Go"), {static_cast<int>(std::lround(go))}));
    }
    return lignes;
}

QString NomDeClasse(const std::type_info& AType) {
    int etat = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. When it fails,
    // the raw name of the type is used instead.
    std::unique_ptr<char, void (*)(void*)> nom(abi::__cxa_demangle(AType.name(), nullptr, nullptr, &etat), std::free);
    return QString::fromUtf8(etat == 0 && nom ? nom.get() : AType.name());
}

QString DateHeureLisible(const QDateTime& AQuand) { return AQuand.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// Local time with its offset, so that the instant stays unambiguous. An offset of 7200 s ends in
// "+02:00", one of -12600 s in "-03:30", and zero in "Z".
QString QuandIso(const QDateTime& AQuand) {
    QString t = AQuand.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    const int decalage = AQuand.offsetFromUtc();
    if (decalage == 0) return t + QLatin1Char('Z');
    // The sign is written apart, so the division works on the absolute value; otherwise both the
    // hours and the minutes would carry a minus.
    const int minutes = std::abs(decalage) / 60;
    t += decalage < 0 ? QLatin1Char('-') : QLatin1Char('+');
    t += QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return t;
}

// These words go into the JSON document and are therefore not translated. The last return serves a
// value outside the enumeration.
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

}  // namespace

// The host's Exception gives its own class name. For the others, typeid on a reference to a
// polymorphic type names the object's real class, not std::exception.
QString ClasseDe(const std::exception& AException) {
    if (const auto* e = dynamic_cast<const Exception*>(&AException)) return e->NomClasse();
    return NomDeClasse(typeid(AException));
}

// Rethrowing is the way to look inside an exception_ptr. AErreur must hold an exception, as
// rethrow_exception requires a pointer that is not null.
QString RaisonDe(const std::exception_ptr& AErreur) {
    try {
        std::rethrow_exception(AErreur);
    } catch (const std::exception& e) {
        return MessageDe(e);
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

void DefinirConfigIncidents(const TkConfigIncidents& AConfig) {
    std::lock_guard v(Etat().Verrou);
    Etat().Config = AConfig;
}

// Returns a copy made under the lock, so the caller can read it at leisure while another thread
// stores a new set-up.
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

// The common start of every report: identity, set-up, active window, trail, workstation and
// context. The callers add what is particular to their kind.
TkIncident NouvelIncident(TkGenreIncident AGenre) {
    TkIncident r;
    r.Genre = AGenre;
    r.Quand = MaintenantLocal();
    QRandomGenerator* hasard = QRandomGenerator::global();
    // bounded excludes its limit, so each draw is at most 65535 and fits four digits: draws of 10
    // and 48879 end the Id in "000ABEEF". They tell apart reports made within the same second.
    r.Id = r.Quand.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') + Hex4(hasard->bounded(65536u)) +
           Hex4(hasard->bounded(65536u));
    // One copy serves all the fields below, so product, version and build come from the same
    // set-up even if it changes meanwhile.
    const TkConfigIncidents config = ConfigIncidents();
    r.Produit = config.Produit;
    r.Version = config.Version;
    r.Construction = config.Construction.isEmpty() ? ConstructionParDefaut() : config.Construction;
    r.Langue = TkLangue::Code();
    // Windows are only looked at from the thread that owns them.
    if (qApp && QThread::currentThread() == qApp->thread()) {
        if (QWidget* fenetre = QApplication::activeWindow()) r.Fenetre = QString::fromLatin1(fenetre->metaObject()->className());
        // The trimming removes the space left at the end when the control has no object name.
        if (QWidget* controle = QApplication::focusWidget())
            r.Controle = (QString::fromLatin1(controle->metaObject()->className()) + QLatin1Char(' ') + controle->objectName()).trimmed();
    }
    r.Fil = LireFil();
    if (config.AvecNomDuPoste) r.NomPoste = QSysInfo::machineHostName();
    r.Poste = LignesDuPoste();
    TkSurContexteIncident surContexte;
    {
        // The callback is copied under the lock but called after its release. It is the
        // application's code and may call ConfigIncidents, which would block for good on a mutex
        // this thread already held.
        std::lock_guard v(Etat().Verrou);
        surContexte = Etat().SurContexte;
    }
    if (surContexte) {
        try {
            r.Contexte = surContexte();
        } catch (...) {
            // A failure of the callback must not cost the report: it goes on with an empty
            // context.
            r.Contexte = TkContexteIncident();
        }
    }
    return r;
}

// Only the host's Exception carries a call stack. For another exception Pile stays empty, and
// TexteIncident drops that section.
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
    // The order of this table is the order of the lines. It holds pointers to the report's own
    // strings, so nothing is copied, and fields that are empty get no line.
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
    // Unlike the fields above, this heading is written even without a name, because the
    // workstation's lines follow it.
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

// The attached text is a parameter, not read from the context, so that JsonIncidentBorne can try
// shorter ones without copying the report.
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
    // This object stays open while tableau adds the lines to it; the FinObjet after that call
    // closes it.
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
    // For the other kinds these two members are absent, not empty.
    if (AvecTexteEtPreuve(AIncident.Genre))
        e.Membre(QStringLiteral("texte"), AIncident.Texte).Membre(QStringLiteral("preuve"), AIncident.Preuve);
    e.Membre(QStringLiteral("annexe"), AAnnexe).FinObjet();
    return QString::fromLatin1(e.Octets());
}

// Builds the document, measures it and shortens the attached text until it fits. Each pass
// rebuilds the whole document, since the size of the escaped text is known only once written.
QString JsonIncidentBorne(const TkIncident& AIncident) {
    QString annexe = AIncident.Contexte.Annexe;
    for (;;) {
        const QString json = JsonIncident(AIncident, annexe);
        // The document is plain ASCII: its length is its size in UTF-8.
        const qsizetype taille = json.toUtf8().size();
        // With no attached text left there is nothing more to cut here, so the document is
        // returned even above the limit; this also ends the loop.
        if (taille <= TailleJsonIncidentMax || annexe.isEmpty()) return json;
        const qsizetype coupe = (taille - TailleJsonIncidentMax) / 6 + 64;
        if (coupe < annexe.size()) {
            qsizetype garde = annexe.size() - coupe;
            // Never half of a surrogate pair.
            if (garde > 0 && annexe.at(garde - 1).isHighSurrogate()) --garde;
            annexe = annexe.left(garde) + QStringLiteral(" […]");
        } else {
            // The cut would take the whole text, so it is dropped without a mark, and the next
            // pass returns.
            annexe.clear();
        }
    }
}
