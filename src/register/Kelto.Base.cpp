#include "Kelto.Base.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Kelto.Outils.h"
#include "Kelto.Schema.h"
#include "Orv.Langue.h"

#include "Kelto.Base.Interne.h"

namespace {

QString Version() { return QStringLiteral(LEDRA_VERSION); }

// The sentence of a freezing trigger out of the engine's message: the text
// after "E_FIGE : ", its first letter upper-cased, ending with a full stop.
QString MessageFige(const QString& AMessage) {
    static const QString marque = QStringLiteral("E_FIGE : ");
    const qsizetype p = AMessage.indexOf(marque);
    if (p < 0) return AMessage;
    QString s = AMessage.mid(p + marque.size());
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    if (!s.endsWith(QLatin1Char('.'))) s += QLatin1Char('.');
    return s;
}

}  // namespace

// The engine's common refusals in French, its own text after: they reach
// the user as they are. They stay EkSqlite with the engine's code.
[[noreturn]] void Relancer(const EkSqlite& AErreur) {
    if (AErreur.Message().contains(QLatin1String("E_FIGE"))) throw EkFige(MessageFige(AErreur.Message()));
    QString phrase;
    switch (AErreur.CodePrimaire()) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            phrase = QStringLiteral("La base est occupée par un autre programme : réessayez dans un instant (%s).");
            break;
        case SQLITE_FULL: phrase = QStringLiteral("Il n'y a plus de place sur le disque pour la base (%s)."); break;
        case SQLITE_CONSTRAINT:
            if (AErreur.Code() == SQLITE_CONSTRAINT_FOREIGNKEY)
                phrase = QStringLiteral("La base refuse ce changement : il cite une donnée absente, ou une autre en dépend (%s).");
            else if (AErreur.Code() == SQLITE_CONSTRAINT_CHECK)
                phrase = QStringLiteral("La base refuse une valeur hors de ses règles (%s).");
            break;
        default: break;
    }
    if (phrase.isEmpty()) throw AErreur;
    throw EkSqlite(FormatTraduit(phrase, {AErreur.Message()}), AErreur.Code());
}

namespace {

QString NomNiveau(int AProfondeur) { return QStringLiteral("NIVEAU_%1").arg(AProfondeur); }

}  // namespace

// ---------------------------------------------------------------- stored forms

QString HorodatageMaintenant() { return HorodatageUtc(MaintenantLocal()); }

QString DateEnTexte(TkDate ADate) { return ADate.EnTexteIso(); }

QString EmpreinteOctets(const QByteArray& AOctets) {
    return QString::fromLatin1(QCryptographicHash::hash(AOctets, QCryptographicHash::Sha256).toHex());
}

QString EmpreinteTexte(const QString& ATexte) { return EmpreinteOctets(ATexte.toUtf8()); }

QString EmpreinteFichier(const QString& AChemin) {
    QFile f(AChemin);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être lu : %s"), {AChemin, f.errorString()}));
    return QString::fromLatin1(h.result().toHex());
}

QString EmpreinteEntree(const QString& APrecedente, qint64 AId, const QString& AQuand, const QString& AGenre,
                        const QString& AObjet, qint64 AIdObjet, const QString& AContenu) {
    const QChar lf(10);
    return EmpreinteTexte(APrecedente + lf + QString::number(AId) + lf + AQuand + lf + AGenre + lf + AObjet + lf +
                          QString::number(AIdObjet) + lf + AContenu);
}

namespace {

bool CaractereDeControle(QChar AC) {
    switch (AC.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return true;
        default: return false;
    }
}

}  // namespace

QString LigneDeJournal(const QString& ATexte) {
    QString ligne = ATexte;
    for (QChar& c : ligne)
        if (CaractereDeControle(c)) c = QLatin1Char(' ');
    return ligne;
}

QString ContenuDeJournal(const QStringList& ALignes) {
    QStringList lignes;
    lignes.reserve(ALignes.size());
    for (const QString& l : ALignes) lignes << LigneDeJournal(l);
    return lignes.join(QLatin1Char('\n'));
}

qint64 ValeurDansSerie(const QString& APrefixe, const QString& ANumero) {
    if (!ANumero.startsWith(APrefixe, Qt::CaseSensitive)) return -1;
    const QStringView reste = QStringView(ANumero).mid(APrefixe.size());
    if (reste.isEmpty() || reste.size() > 18) return -1;
    qint64 n = 0;
    for (const QChar c : reste) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// ---------------------------------------------------------------- opening

namespace {

// A base under creation is built beside its final name and takes that name
// only once complete: a creation cut short leaves no file that an opening
// would pick and refuse.
QString CheminEnCreation(const QString& AChemin) { return AChemin + QStringLiteral(".creation"); }

void SupprimerAvecJournal(const QString& AChemin) {
    QFile::remove(AChemin);
    if (QFileInfo(AChemin + QStringLiteral("-journal")).isFile()) QFile::remove(AChemin + QStringLiteral("-journal"));
}

// The creator of a base holds this lock on its file under creation as long
// as it lives, so that a leftover is told apart from a creation in progress.
class TkVerrouCreation {
public:
    explicit TkVerrouCreation(const QString& AChemin, bool AAttendre) {
        FFd = ::open(QFile::encodeName(AChemin).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd >= 0 && ::flock(FFd, LOCK_EX | (AAttendre ? 0 : LOCK_NB)) != 0) Liberer();
    }
    ~TkVerrouCreation() { Liberer(); }
    TkVerrouCreation(const TkVerrouCreation&) = delete;
    TkVerrouCreation& operator=(const TkVerrouCreation&) = delete;
    bool Tenu() const { return FFd >= 0; }
    // Closed before the base is opened again under its final name: closing
    // a descriptor of a file drops the engine's own locks on it.
    void Liberer() {
        if (FFd >= 0) ::close(FFd);
        FFd = -1;
    }

private:
    int FFd = -1;
};

}  // namespace

void SupprimerCreationInachevee(const QString& AChemin) {
    const QString enCreation = CheminEnCreation(AChemin);
    if (!QFileInfo(enCreation).isFile()) return;
    TkVerrouCreation verrou(enCreation, false);
    if (!verrou.Tenu()) return;  // its creator is still at work
    SupprimerAvecJournal(enCreation);
    Journaliser(Format(QStringLiteral("Base %s : création inachevée supprimée"), {AChemin}));
}

TkBase::TkBase(const QString& AChemin, bool ACreer) {
    FChemin = AChemin.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(AChemin).absoluteFilePath());
    FDossier = QFileInfo(FChemin).absolutePath();
    if (FChemin.isEmpty() || !QFileInfo::exists(FChemin)) {
        if (!ACreer || FChemin.isEmpty()) throw EkBase(FormatTraduit(QStringLiteral("La base %s est introuvable."), {FChemin}));
        if (!QDir().mkpath(FDossier))
            throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {FDossier}));
        Creer();
    }
    try {
        FCo = std::make_unique<TkConnexion>(FChemin, false);
        Configurer(*FCo, false);
        Controler(false);
    } catch (const EkBase&) {
        FCo.reset();
        throw;
    } catch (const Exception& e) {
        FCo.reset();
        throw EkBase(FormatTraduit(QStringLiteral("La base %s ne s'ouvre pas : %s"), {FChemin, e.Message()}));
    }
    ComparerSchema(FEcartsDeSchema, false);
    for (const QString& ecart : FEcartsDeSchema) Journaliser(Format(QStringLiteral("Base %s : %s"), {FChemin, ecart}));
}

void TkBase::Creer() {
    const QString enCreation = CheminEnCreation(FChemin);
    SupprimerAvecJournal(enCreation);
    TkVerrouCreation verrou(enCreation, true);
    try {
        FCo = std::make_unique<TkConnexion>(enCreation, true);
        Configurer(*FCo, true);
        Controler(true);
        FCo.reset();
        RenommerDurable(enCreation, FChemin);
        verrou.Liberer();
    } catch (const EkBase&) {
        FCo.reset();
        SupprimerAvecJournal(enCreation);
        throw;
    } catch (const Exception& e) {
        FCo.reset();
        SupprimerAvecJournal(enCreation);
        throw EkBase(FormatTraduit(QStringLiteral("La base %s ne s'ouvre pas : %s"), {FChemin, e.Message()}));
    }
}

TkBase::TkBase(std::unique_ptr<TkConnexion> ACo, const QString& ACheminVu) : FCo(std::move(ACo)) {
    FChemin = QDir::cleanPath(QFileInfo(ACheminVu).absoluteFilePath());
    FDossier = QFileInfo(FChemin).absolutePath();
}

TkBase::~TkBase() = default;

void TkBase::Configurer(TkConnexion& ACo, bool ACreation) {
    ACo.PoserDelaiOccupe(DelaiOccupeMs);
    if (ACreation) ACo.Executer(QStringLiteral("PRAGMA encoding = 'UTF-8'"));
    ACo.Executer(QStringLiteral("PRAGMA locking_mode = NORMAL"));
    ACo.Executer(QStringLiteral("PRAGMA synchronous = FULL"));
    ACo.Executer(QStringLiteral("PRAGMA foreign_keys = ON"));
    // The journal mode is set once the file is known to be ours (Controler):
    // changing it would rewrite the header of a foreign file in WAL mode.
}

std::unique_ptr<TkConnexion> TkBase::Connecter(const QString& AChemin) {
    auto co = std::make_unique<TkConnexion>(AChemin, false);
    Configurer(*co, false);
    co->Executer(QStringLiteral("PRAGMA journal_mode = DELETE"));
    return co;
}

TkValeurSql TkBase::Pragma(const QString& ANom) { return Valeur(QStringLiteral("PRAGMA ") + ANom); }

void TkBase::Controler(bool ACree) {
    const qint64 application = Pragma(QStringLiteral("application_id")).Entier();
    const qint64 version = Pragma(QStringLiteral("user_version")).Entier();
    const qint64 tables = Valeur(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).Entier();
    if (!ACree && (application != IdentifiantApplication || tables == 0 || version < 0))
        throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s n'est pas une base d'Orv Ledra."), {FChemin}));
    if (version > DerniereVersionSchema)
        throw EkBase(FormatTraduit(
            QStringLiteral("La base %s vient d'une version plus récente d'Orv Ledra : mettez le logiciel à jour pour l'ouvrir."),
            {FChemin}));
    FCo->Executer(QStringLiteral("PRAGMA journal_mode = DELETE"));
    const QString etat = Pragma(QStringLiteral("quick_check")).Texte();
    if (etat.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
        throw EkBase(FormatTraduit(QStringLiteral("La base %s est abîmée (%s) : reprenez la dernière copie de sûreté."),
                                   {FChemin, etat}));
    if (version < DerniereVersionSchema) Migrer(static_cast<int>(version));
}

void TkBase::CopierAvantMigration(int AVersion) {
    // A base that cannot be written is refused before its copy: each attempt
    // would leave one more copy beside it, and the engine's refusal after.
    if (sqlite3_db_readonly(FCo->Poignee(), "main") != 0 || ::access(QFile::encodeName(FChemin).constData(), W_OK) != 0 ||
        ::access(QFile::encodeName(FDossier).constData(), W_OK) != 0)
        throw EkBase(FormatTraduit(QStringLiteral("La base %s ne peut pas être mise à jour pour cette version d'Orv Ledra : son "
                                                  "fichier ou son dossier est en lecture seule. Rendez-les modifiables, puis "
                                                  "rouvrez-la."),
                                   {FChemin}));
    // What a copy cut short left: its image under the ".part" name, and the
    // engine's journal of it.
    for (const QFileInfo& reste :
         QDir(FDossier).entryInfoList({QStringLiteral("avant-schema-*.sqlite.part*")}, QDir::Files | QDir::Hidden))
        QFile::remove(reste.absoluteFilePath());
    const QString moment = MaintenantLocal().toString(QStringLiteral("yyyy-MM-dd-HH'h'mm-ss"));
    const QString base = FDossier + QLatin1Char('/') + Format(QStringLiteral("avant-schema-%d-%s"), {AVersion, moment});
    QString copie = base + QStringLiteral(".sqlite");
    // A second attempt within the same second gets a suffix.
    for (int n = 2; QFileInfo::exists(copie); ++n) copie = base + QStringLiteral("-%1.sqlite").arg(n);
    // The copy takes its name only once whole and on disk, before the
    // upgrade touches the base: a copy cut short never passes for one.
    const QString partie = copie + QStringLiteral(".part");
    CopierVers(partie, TkMethodeCopie::mcVacuumInto);
    try {
        RenommerDurable(partie, copie);
    } catch (...) {
        QFile::remove(partie);
        throw;
    }
    Journaliser(Format(QStringLiteral("Base %s : copie avant la version %d du schéma, %s"), {FChemin, AVersion, copie}));
}

void TkBase::Migrer(int ADepuis) {
    if (ADepuis > 0) CopierAvantMigration(ADepuis + 1);
    for (int n = ADepuis + 1; n <= DerniereVersionSchema; ++n) {
        Debuter();
        try {
            for (const QString& instruction : ScriptDuSchema(n)) Executer(instruction);
            if (n == 1) {
                // Inside the first version's transaction: a creation that
                // fails leaves no file that claims to be a company base.
                FCo->Executer(QStringLiteral("PRAGMA application_id = %1").arg(IdentifiantApplication));
            }
            Executer(QStringLiteral("INSERT INTO BASE_VERSIONS (VERSION, APPLIQUEE_LE, PAR) VALUES (?, ?, ?)"),
                     {n, HorodatageMaintenant(), Version()});
            if (n == 1) {
                Executer(QStringLiteral("INSERT INTO ENTREPRISE (ID, MODIFIE_LE) VALUES (1, ?)"), {HorodatageMaintenant()});
                Executer(QStringLiteral("INSERT INTO PLATEFORME (ID, MODIFIE_LE) VALUES (1, ?)"), {HorodatageMaintenant()});
                Inscrire(QStringLiteral("CREATION"), QStringLiteral("BASE"), 0, Format(QStringLiteral("Orv Ledra %s"), {Version()}));
            } else if (ADepuis > 0) {
                Inscrire(QStringLiteral("SCHEMA"), QStringLiteral("BASE"), n,
                         Format(QStringLiteral("version %d du schéma, par Orv Ledra %s"), {n, Version()}));
            }
            FCo->Executer(QStringLiteral("PRAGMA user_version = %1").arg(n));
            Valider();
        } catch (...) {
            Annuler();
            throw;
        }
        Journaliser(Format(QStringLiteral("Base %s : version %d du schéma appliquée"), {FChemin, n}));
    }
}

int TkBase::VersionSchema() { return static_cast<int>(Pragma(QStringLiteral("user_version")).Entier()); }

// ---------------------------------------------------------------- statements

TkRequete TkBase::Preparer(const QString& ASql, const TkValeursSql& AValeurs) {
    TkRequete q(*FCo, ASql);
    // The statement's own count: a "?" inside a string literal is no parameter.
    if (q.NombreParametres() != AValeurs.size())
        throw EkBase(Format(QStringLiteral("%d valeurs pour %d paramètres"), {AValeurs.size(), q.NombreParametres()}));
    q.LierTout(AValeurs);
    return q;
}

qint64 TkBase::Executer(const QString& ASql, const TkValeursSql& AValeurs) {
    TkRequete q = Preparer(ASql, AValeurs);
    try {
        return q.Executer();
    } catch (const EkSqlite& e) {
        Relancer(e);
    }
}

TkValeurSql TkBase::Valeur(const QString& ASql, const TkValeursSql& AValeurs) {
    TkRequete q = Preparer(ASql, AValeurs);
    try {
        return q.Suivante() ? q.Colonne(0) : TkValeurSql();
    } catch (const EkSqlite& e) {
        Relancer(e);
    }
}

TkRequete TkBase::Requete(const QString& ASql, const TkValeursSql& AValeurs) { return Preparer(ASql, AValeurs); }

// ---------------------------------------------------------------- transactions

// The engine may end a transaction by itself (disk full, I/O error, or a
// ROLLBACK run directly): the levels counted here follow the connection.
void TkBase::Resynchroniser() {
    if (!FCo->EnTransaction()) FProfondeur = 0;
}

void TkBase::Debuter() {
    Resynchroniser();
    if (FProfondeur == 0) {
        // IMMEDIATE takes the write lock now, so that waiting for the other
        // connection happens here under the busy time-out, never as a
        // deadlock on the way from reading to writing.
        try {
            FCo->Executer(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const EkSqlite& e) {
            Relancer(e);
        }
        FProfondeur = 1;
    } else {
        FCo->Executer(QStringLiteral("SAVEPOINT ") + NomNiveau(FProfondeur + 1));
        ++FProfondeur;
    }
}

void TkBase::Valider() {
    Resynchroniser();
    if (FProfondeur == 0) throw EkBase(Traduire(QStringLiteral("Aucune transaction n'est ouverte.")));
    if (FProfondeur == 1) {
        try {
            FCo->Executer(QStringLiteral("COMMIT"));
        } catch (const EkSqlite& e) {
            Relancer(e);
        }
        FProfondeur = 0;
    } else {
        FCo->Executer(QStringLiteral("RELEASE ") + NomNiveau(FProfondeur));
        --FProfondeur;
    }
}

void TkBase::Annuler() noexcept {
    try {
        Resynchroniser();
        if (FProfondeur == 0) return;
        if (FProfondeur == 1) {
            FCo->Executer(QStringLiteral("ROLLBACK"));
            FProfondeur = 0;
        } else {
            const QString niveau = NomNiveau(FProfondeur);
            FCo->Executer(QStringLiteral("ROLLBACK TO ") + niveau);
            FCo->Executer(QStringLiteral("RELEASE ") + niveau);
            --FProfondeur;
        }
    } catch (const std::exception& e) {
        // Called while another failure climbs: nothing may escape. The whole
        // transaction goes, so no level is left half undone.
        Journaliser(Format(QStringLiteral("Base %s : annulation en échec : %s"), {FChemin, QString::fromUtf8(e.what())}));
        try {
            if (FCo->EnTransaction()) FCo->Executer(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        Resynchroniser();
    }
}

// ---------------------------------------------------------------- journal

TkEntreeJournal TkBase::DerniereEntree() {
    TkRequete q = Requete(QStringLiteral("SELECT ID, EMPREINTE, QUAND FROM JOURNAL ORDER BY ID DESC LIMIT 1"));
    if (!q.Suivante()) return {0, ZerosEmpreinte, QString()};
    return {q.Entier(QStringLiteral("ID")), q.Texte(QStringLiteral("EMPREINTE")), q.Texte(QStringLiteral("QUAND"))};
}

qint64 TkBase::Inscrire(const QString& AGenre, const QString& AObjet, qint64 AIdObjet, const QString& AContenu) {
    const TkEntreeJournal derniere = DerniereEntree();
    const qint64 id = derniere.Id + 1;
    // A clock set back (by hand or by the network) never dates an entry
    // before the one it follows: the check reads a moment going back as
    // tampering.
    const QString quand = std::max(HorodatageMaintenant(), derniere.Quand);
    const QString genre = LigneDeJournal(AGenre);
    const QString objet = LigneDeJournal(AObjet);
    const QString empreinte = EmpreinteEntree(derniere.Empreinte, id, quand, genre, objet, AIdObjet, AContenu);
    Executer(QStringLiteral("INSERT INTO JOURNAL (ID, QUAND, GENRE, OBJET, ID_OBJET, CONTENU, PRECEDENTE, EMPREINTE) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, quand, genre, objet, AIdObjet, AContenu, derniere.Empreinte, empreinte});
    return id;
}

// ---------------------------------------------------------------- document store

namespace {

// Writes the document ASource, of fingerprint AEmpreinte, under the store's
// path AComplet through a ".part" file; a file already there with that
// content is kept.
void EcrireDocument(const QString& ASource, const QString& AComplet, const QString& AEmpreinte) {
    if (QFileInfo(AComplet).isFile() && EmpreinteFichier(AComplet) == AEmpreinte) return;
    const QString dossier = QFileInfo(AComplet).absolutePath();
    if (!QDir().mkpath(dossier)) throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {dossier}));
    const QString partie = AComplet + QStringLiteral(".part");
    CopierFichierDurable(ASource, partie);
    if (EmpreinteFichier(partie) != AEmpreinte) {
        QFile::remove(partie);
        throw EkBase(FormatTraduit(QStringLiteral("La copie du document %s ne correspond pas à l'original."), {ASource}));
    }
    RenommerDurable(partie, AComplet);
}

}  // namespace

qint64 TkBase::RangerDocument(const QString& ASource) {
    if (!QFileInfo(ASource).isFile())
        throw EkBase(FormatTraduit(QStringLiteral("Le document %s est introuvable."), {ASource}));
    const QString empreinte = EmpreinteFichier(ASource);
    const TkValeurSql existant = Valeur(QStringLiteral("SELECT ID FROM DOCUMENTS WHERE EMPREINTE = ?"), {empreinte});
    if (!existant.EstNul()) {
        // A row whose file has gone gets its file again.
        const QString chemin = CheminDocument(existant.Entier());
        if (!chemin.isEmpty() && !QFileInfo(chemin).isFile()) EcrireDocument(ASource, chemin, empreinte);
        return existant.Entier();
    }

    const QString relatif = QStringLiteral("Documents/%1/").arg(MaintenantLocal().date().year(), 4, 10, QLatin1Char('0')) +
                            empreinte + ExtensionDocument(ASource);
    const QString complet = FDossier + QLatin1Char('/') + relatif;
    // A file already under that name is the document, unless its content is
    // not the one its name promises: then it is written again.
    EcrireDocument(ASource, complet, empreinte);
    Executer(QStringLiteral("INSERT INTO DOCUMENTS (NOM_ORIGINAL, FORMAT, TAILLE, EMPREINTE, CHEMIN, RANGE_LE) VALUES (?, ?, ?, ?, ?, ?)"),
             {QFileInfo(ASource).fileName(), FormatDocument(ASource), QFileInfo(complet).size(), empreinte, relatif,
              HorodatageMaintenant()});
    return DernierId();
}

QString TkBase::CheminDocument(qint64 AId) {
    const TkValeurSql chemin = Valeur(QStringLiteral("SELECT CHEMIN FROM DOCUMENTS WHERE ID = ?"), {AId});
    if (chemin.EstNul()) return QString();
    const QString relatif = DocumentRelatifSur(chemin.Texte());
    if (relatif.isEmpty()) {
        Journaliser(Format(QStringLiteral("Base %s : le document %d a un chemin refusé : %s"), {FChemin, AId, chemin.Texte()}));
        return QString();
    }
    return FDossier + QLatin1Char('/') + relatif;
}

// ---------------------------------------------------------------- integrity check

namespace {

struct TkObjetSchema {
    QString Genre;  // "table", "index", "trigger", "view"
    QString Sql;    // its text, spaces normalised
    bool Figeant = false;  // a trigger that freezes part of the register
};

// Reads the schema's own objects of a connection, by name.
QHash<QString, TkObjetSchema> ObjetsDuSchema(TkConnexion& ACo) {
    QHash<QString, TkObjetSchema> objets;
    TkRequete q = ACo.Preparer(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_'"));
    while (q.Suivante()) {
        TkObjetSchema o;
        o.Genre = q.Texte(QStringLiteral("type"));
        o.Sql = q.Texte(QStringLiteral("sql")).simplified();
        o.Figeant = o.Genre == QLatin1String("trigger") && o.Sql.contains(QLatin1String("E_FIGE"));
        objets.insert(q.Texte(QStringLiteral("name")), o);
    }
    return objets;
}

// What the scripts build, run once into a base in memory: the text the
// engine keeps of a table altered by a later version is the one it keeps
// in every base brought up by the same scripts.
const QHash<QString, TkObjetSchema>& SchemaAttendu() {
    static const QHash<QString, TkObjetSchema> attendu = [] {
        TkConnexion co(QStringLiteral(":memory:"), true);
        for (int n = 1; n <= DerniereVersionSchema; ++n)
            for (const QString& instruction : ScriptDuSchema(n)) co.Executer(instruction);
        return ObjetsDuSchema(co);
    }();
    return attendu;
}

QString EcartObjet(const QString& AGenre, const QString& ANom, bool AFigeant, bool AManque) {
    if (AGenre == QLatin1String("table"))
        return FormatTraduit(AManque ? QStringLiteral("La table %s manque.") : QStringLiteral("La table %s a été changée."), {ANom});
    if (AGenre == QLatin1String("index"))
        return FormatTraduit(AManque ? QStringLiteral("L'index %s manque.") : QStringLiteral("L'index %s a été changé."), {ANom});
    if (AFigeant)
        return FormatTraduit(AManque ? QStringLiteral("Le déclencheur %s, qui fige le registre, manque.")
                                     : QStringLiteral("Le déclencheur %s, qui fige le registre, a été changé."),
                             {ANom});
    return FormatTraduit(AManque ? QStringLiteral("Le déclencheur %s manque.") : QStringLiteral("Le déclencheur %s a été changé."), {ANom});
}


}  // namespace

void TkBase::ComparerSchema(QStringList& AEcarts, bool ATout) {
    const QHash<QString, TkObjetSchema>& attendu = SchemaAttendu();
    const QHash<QString, TkObjetSchema> present = ObjetsDuSchema(*FCo);
    QStringList noms = attendu.keys();
    noms.sort();
    for (const QString& nom : noms) {
        const TkObjetSchema& a = attendu[nom];
        if (!ATout && !a.Figeant) continue;
        const auto p = present.constFind(nom);
        if (p == present.cend())
            AEcarts << EcartObjet(a.Genre, nom, a.Figeant, true);
        else if (p->Genre != a.Genre || p->Sql != a.Sql)
            AEcarts << EcartObjet(a.Genre, nom, a.Figeant, false);
    }
    // An object added to the base is reported at the opening too: a
    // trigger of one's own can change the register behind the program.
    QStringList autres = present.keys();
    autres.sort();
    for (const QString& nom : autres)
        if (!attendu.contains(nom))
            AEcarts << FormatTraduit(QStringLiteral("L'objet %s (%s) ne fait pas partie du schéma."), {nom, present[nom].Genre});
}

// ---------------------------------------------------------------- company folders

QString NouvelleBaseEntreprise(const QString& ADossierEntreprises) {
    if (!QDir().mkpath(ADossierEntreprises))
        throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {ADossierEntreprises}));
    const QString racine = QDir::cleanPath(QFileInfo(ADossierEntreprises).absoluteFilePath());
    for (const QString& nom : QDir(racine).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        SupprimerCreationInachevee(racine + QLatin1Char('/') + nom + QStringLiteral("/entreprise.sqlite"));
    // Creating the folder is what claims its number: any existing entry of
    // that name, even an empty folder, is skipped.
    QString dossier;
    for (int i = 1;; ++i) {
        dossier = racine + QLatin1Char('/') + QString::number(i);
        if (QFileInfo::exists(dossier) || QFileInfo(dossier).isSymLink()) continue;
        if (QDir().mkdir(dossier)) break;
        if (!QFileInfo::exists(dossier))
            throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {dossier}));
    }
    const QString chemin = dossier + QStringLiteral("/entreprise.sqlite");
    TkBase::Ouvrir(chemin, true);
    return chemin;
}
