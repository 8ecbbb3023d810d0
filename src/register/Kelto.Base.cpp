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

namespace {

const QString ZerosEmpreinte(64, QLatin1Char('0'));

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
    const QString moment = MaintenantLocal().toString(QStringLiteral("yyyy-MM-dd-HH'h'mm-ss"));
    const QString base = FDossier + QLatin1Char('/') + Format(QStringLiteral("avant-schema-%d-%s"), {AVersion, moment});
    QString copie = base + QStringLiteral(".sqlite");
    // VACUUM INTO refuses an existing file: a second attempt within the same
    // second gets a suffix.
    for (int n = 2; QFileInfo::exists(copie); ++n) copie = base + QStringLiteral("-%1.sqlite").arg(n);
    Executer(QStringLiteral("VACUUM INTO ?"), {copie});
    SynchroniserFichier(copie);  // on disk before the upgrade touches the base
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

void TkBase::Poursuivre() const {
    if (FAbandon && FAbandon->load()) throw EkBase(Traduire(QStringLiteral("La vérification de la base a été interrompue.")));
}

void TkBase::VerifierJournal(TkVerification& AV) {
    qint64 idAttendu = 1;
    QString precedente = ZerosEmpreinte;
    QString quandPrecedent;
    auto journal = Requete(QStringLiteral("SELECT ID, QUAND, GENRE, OBJET, ID_OBJET, CONTENU, PRECEDENTE, EMPREINTE FROM JOURNAL ORDER BY ID"));
    while (journal.Suivante()) {
        Poursuivre();
        ++AV.Entrees;
        const qint64 id = journal.Colonne(0).Entier();
        if (id != idAttendu) AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d manque."), {idAttendu});
        idAttendu = id + 1;
        const QString quand = journal.Colonne(1).Texte();
        const QString sienne = journal.Colonne(6).Texte();
        if (sienne != precedente) AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d ne suit pas la précédente."), {id});
        const QString empreinte = journal.Colonne(7).Texte();
        const QString recalculee = EmpreinteEntree(sienne, id, quand, journal.Colonne(2).Texte(), journal.Colonne(3).Texte(),
                                                   journal.Colonne(4).Entier(), journal.Colonne(5).Texte());
        if (recalculee != empreinte) AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d a été modifiée."), {id});
        // Moments are written never to go back (Inscrire): one that does was
        // written by something else.
        if (quand < quandPrecedent)
            AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d est datée du %s, avant l'entrée qu'elle suit (%s)."),
                                       {id, quand, quandPrecedent});
        else
            quandPrecedent = quand;
        precedente = empreinte;
    }
}

void TkBase::VerifierFactures(TkVerification& AV) {
    // The entries first, by invoice: the register is then read once.
    // The content is split only when its invoice is compared: a register
    // of 100,000 invoices keeps one text per entry in memory, not eleven.
    struct TkEntree {
        qint64 Id = 0;
        QString Contenu;
        bool Vue = false;
    };
    QHash<qint64, TkEntree> entrees;
    {
        auto q = Requete(QStringLiteral("SELECT ID, ID_OBJET, CONTENU FROM JOURNAL WHERE GENRE = 'FACTURE' AND OBJET = 'FACTURES' ORDER BY ID"));
        while (q.Suivante()) {
            Poursuivre();
            const qint64 facture = q.Colonne(1).Entier();
            const qint64 id = q.Colonne(0).Entier();
            if (entrees.contains(facture)) {
                AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d valide une seconde fois la facture d'identifiant %d (déjà à "
                                                          "l'entrée %d)."),
                                           {id, facture, entrees[facture].Id});
                continue;
            }
            entrees.insert(facture, {id, q.Colonne(2).Texte(), false});
        }
    }
    auto q = Requete(QStringLiteral("SELECT F.ID, F.NUMERO, F.TYPE_CODE, F.DATE_FACTURE, F.TOTAL_HT, F.TOTAL_TVA, F.TOTAL_TTC, D.EMPREINTE, "
                                    "F.ID_CLIENT, F.CIRCUIT, F.CATEGORIE_VENTE, F.DEJA_PAYE "
                                    "FROM FACTURES F LEFT JOIN DOCUMENTS D ON D.ID = F.ID_DOCUMENT WHERE F.ETAT = 'VALIDEE' ORDER BY F.ID"));
    while (q.Suivante()) {
        Poursuivre();
        ++AV.Factures;
        const qint64 id = q.Colonne(0).Entier();
        const QString numero = q.Colonne(1).Texte();
        const auto e = entrees.find(id);
        if (e == entrees.end()) {
            AV.Ecarts << FormatTraduit(QStringLiteral("La facture %s est validée sans entrée au journal."), {numero});
            continue;
        }
        e->Vue = true;
        const QStringList l = e->Contenu.split(QLatin1Char('\n'));
        if (l.size() != lfNombre) {
            AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d de la facture %s n'a pas la forme d'une validation."), {e->Id, numero});
            continue;
        }
        QStringList differences;
        const auto comparer = [&](const QString& AChamp, const QString& ARegistre, const QString& AJournal) {
            if (ARegistre != AJournal)
                differences << FormatTraduit(QStringLiteral("%s « %s » au registre, « %s » au journal"), {AChamp, ARegistre, AJournal});
        };
        comparer(Traduire(QStringLiteral("numéro")), LigneDeJournal(numero), l[lfNumero]);
        comparer(Traduire(QStringLiteral("date")), q.Colonne(3).Texte(), l[lfDate]);
        comparer(Traduire(QStringLiteral("type")), q.Colonne(2).Texte(), l[lfType]);
        comparer(Traduire(QStringLiteral("total HT")), q.Colonne(4).Texte(), l[lfHt]);
        comparer(Traduire(QStringLiteral("total de TVA")), q.Colonne(5).Texte(), l[lfTva]);
        comparer(Traduire(QStringLiteral("total TTC")), q.Colonne(6).Texte(), l[lfTtc]);
        comparer(Traduire(QStringLiteral("empreinte du document source")), q.Colonne(7).Texte(), l[lfDocument]);
        comparer(Traduire(QStringLiteral("client")), QString::number(q.Colonne(8).Entier()), l[lfClient]);
        comparer(Traduire(QStringLiteral("circuit")), LigneDeJournal(q.Colonne(9).Texte()), l[lfCircuit]);
        // Sale categories are codes: their case is not what an entry proves.
        const QString categorie = LigneDeJournal(q.Colonne(10).Texte());
        if (categorie.compare(l[lfCategorie], Qt::CaseInsensitive) != 0)
            comparer(Traduire(QStringLiteral("catégorie de vente")), categorie, l[lfCategorie]);
        comparer(Traduire(QStringLiteral("déjà payé")), QString::number(q.Colonne(11).Entier()), l[lfDejaPaye]);
        if (!differences.isEmpty())
            AV.Ecarts << FormatTraduit(QStringLiteral("La facture %s ne concorde pas avec l'entrée %d du journal : %s."),
                                       {numero, e->Id, differences.join(QStringLiteral(" ; "))});
    }
    QList<const TkEntree*> orphelines;
    for (const TkEntree& e : std::as_const(entrees))
        if (!e.Vue) orphelines << &e;
    std::sort(orphelines.begin(), orphelines.end(), [](const TkEntree* A, const TkEntree* B) { return A->Id < B->Id; });
    for (const TkEntree* e : orphelines)
        AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d valide la facture %s, qui n'est pas validée au registre."),
                                   {e->Id, e->Contenu.section(QLatin1Char('\n'), lfNumero, lfNumero)});
}

void TkBase::VerifierLignes(TkVerification& AV) {
    // Three streams ordered by invoice, read side by side: one invoice's
    // lines and VAT rows are in memory at a time.
    auto factures = Requete(QStringLiteral("SELECT ID, NUMERO, TOTAL_HT, TOTAL_TVA, TOTAL_TTC FROM FACTURES WHERE ETAT = 'VALIDEE' ORDER BY ID"));
    auto lignes = Requete(QStringLiteral("SELECT L.ID_FACTURE, L.RANG, L.QUANTITE, L.PRIX_NET, L.MONTANT_HT, L.TAUX_TVA, L.CATEGORIE_TVA "
                                         "FROM FACTURES_LIGNES L JOIN FACTURES F ON F.ID = L.ID_FACTURE WHERE F.ETAT = 'VALIDEE' "
                                         "ORDER BY L.ID_FACTURE, L.RANG"));
    auto tva = Requete(QStringLiteral("SELECT T.ID_FACTURE, T.CATEGORIE_TVA, T.TAUX_TVA, T.BASE_HT, T.MONTANT_TVA FROM FACTURES_TVA T "
                                      "JOIN FACTURES F ON F.ID = T.ID_FACTURE WHERE F.ETAT = 'VALIDEE' ORDER BY T.ID_FACTURE, T.ID"));
    bool ligne = lignes.Suivante();
    bool rangee = tva.Suivante();
    struct TkTaux {
        QString Categorie;
        double Taux = 0;
        qint64 Lignes = 0;  // cents
        qint64 Base = 0;
        qint64 Tva = 0;
    };
    // A line belongs to the first rate of its category within this
    // tolerance, as when its invoice was computed.
    const auto groupe = [](QList<TkTaux>& ATaux, const QString& ACategorie, double ATauxTva) -> TkTaux& {
        for (TkTaux& t : ATaux)
            if (t.Categorie == ACategorie && qAbs(t.Taux - ATauxTva) <= 0.00001) return t;
        ATaux.append({ACategorie, ATauxTva, 0, 0, 0});
        return ATaux.last();
    };
    const auto taux = [](double ATaux) { return QString::number(ATaux, 'g', 15); };
    while (factures.Suivante()) {
        Poursuivre();
        const qint64 id = factures.Colonne(0).Entier();
        QStringList differences;
        QList<TkTaux> parTaux;
        qint64 baseTva = 0;
        qint64 montantTva = 0;
        while (rangee && tva.Colonne(0).Entier() <= id) {
            if (tva.Colonne(0).Entier() == id) {
                TkTaux& t = groupe(parTaux, tva.Colonne(1).Texte(), tva.Colonne(2).Reel());
                t.Base += tva.Colonne(3).Entier();
                t.Tva += tva.Colonne(4).Entier();
                baseTva += tva.Colonne(3).Entier();
                montantTva += tva.Colonne(4).Entier();
            }
            rangee = tva.Suivante();
        }
        while (ligne && lignes.Colonne(0).Entier() <= id) {
            if (lignes.Colonne(0).Entier() == id) {
                const qint64 montant = lignes.Colonne(4).Entier();
                const qint64 calcule = EnCentimes(ArrondirAuCentime(lignes.Colonne(2).Reel() * lignes.Colonne(3).Reel()));
                if (montant != calcule)
                    differences << FormatTraduit(QStringLiteral("la ligne %d porte %d centimes HT, sa quantité et son prix en donnent %d"),
                                                 {lignes.Colonne(1).Entier(), montant, calcule});
                groupe(parTaux, lignes.Colonne(6).Texte(), lignes.Colonne(5).Reel()).Lignes += montant;
            }
            ligne = lignes.Suivante();
        }
        for (const TkTaux& t : parTaux)
            if (t.Lignes != t.Base)
                differences << FormatTraduit(QStringLiteral("les lignes à %s %% (%s) font %d centimes HT, la TVA de ce taux porte sur %d"),
                                             {taux(t.Taux), t.Categorie, t.Lignes, t.Base});
        const qint64 ht = factures.Colonne(2).Entier();
        const qint64 montant = factures.Colonne(3).Entier();
        const qint64 ttc = factures.Colonne(4).Entier();
        if (baseTva != ht || montantTva != montant)
            differences << FormatTraduit(QStringLiteral("la TVA porte sur %d centimes HT pour %d de TVA, les totaux disent %d et %d"),
                                         {baseTva, montantTva, ht, montant});
        if (ht + montant != ttc)
            differences << FormatTraduit(QStringLiteral("le total TTC %d n'est pas le total HT %d plus la TVA %d"), {ttc, ht, montant});
        if (!differences.isEmpty())
            AV.Ecarts << FormatTraduit(QStringLiteral("La facture %s ne concorde pas avec ses lignes : %s."),
                                       {factures.Colonne(1).Texte(), differences.join(QStringLiteral(" ; "))});
    }
}

void TkBase::VerifierFlux(TkVerification& AV) {
    struct TkEntree {
        qint64 Id = 0;
        QString Contenu;
        bool Vue = false;
    };
    QHash<qint64, TkEntree> entrees;
    {
        auto q = Requete(QStringLiteral("SELECT ID, ID_OBJET, CONTENU FROM JOURNAL WHERE GENRE = 'FLUX' AND OBJET = 'FLUX' ORDER BY ID"));
        while (q.Suivante()) entrees.insert(q.Colonne(1).Entier(), {q.Colonne(0).Entier(), q.Colonne(2).Texte(), false});
    }
    auto flux = Requete(QStringLiteral("SELECT ID, NUMERO_FACTURE, FICHIER, EMPREINTE, FORMAT, NOM_FICHIER, TAILLE, SENS FROM FLUX ORDER BY ID"));
    while (flux.Suivante()) {
        Poursuivre();
        ++AV.Fichiers;
        const qint64 id = flux.Colonne(0).Entier();
        const QString numero = flux.Colonne(1).Texte();
        const QString empreinte = flux.Colonne(3).Texte();
        if (EmpreinteOctets(flux.Colonne(2).Octets()) != empreinte)
            AV.Ecarts << FormatTraduit(QStringLiteral("Le fichier émis de la facture %s a été modifié."), {numero});
        const auto e = entrees.find(id);
        if (e == entrees.end()) {
            if (flux.Colonne(7).Texte() == QLatin1String("EMIS"))
                AV.Ecarts << FormatTraduit(QStringLiteral("Le fichier émis %d de la facture %s n'a pas d'entrée au journal."), {id, numero});
            continue;
        }
        e->Vue = true;
        // The entry's lines: number, syntax, file name, size, fingerprint.
        const QStringList l = e->Contenu.split(QLatin1Char('\n'));
        if (l.size() != 5) {
            AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d du fichier émis de la facture %s n'a pas la forme d'une émission."),
                                       {e->Id, numero});
            continue;
        }
        QStringList differences;
        const auto comparer = [&](const QString& AChamp, const QString& ARegistre, const QString& AJournal) {
            if (ARegistre != AJournal)
                differences << FormatTraduit(QStringLiteral("%s « %s » au registre, « %s » au journal"), {AChamp, ARegistre, AJournal});
        };
        comparer(Traduire(QStringLiteral("numéro")), LigneDeJournal(numero), l[0]);
        comparer(Traduire(QStringLiteral("syntaxe")), flux.Colonne(4).Texte(), l[1]);
        comparer(Traduire(QStringLiteral("nom")), LigneDeJournal(flux.Colonne(5).Texte()), l[2]);
        comparer(Traduire(QStringLiteral("taille")), QString::number(flux.Colonne(6).Entier()), l[3]);
        comparer(Traduire(QStringLiteral("empreinte")), empreinte, l[4]);
        if (!differences.isEmpty())
            AV.Ecarts << FormatTraduit(QStringLiteral("Le fichier émis %d de la facture %s ne concorde pas avec l'entrée %d du journal : %s."),
                                       {id, numero, e->Id, differences.join(QStringLiteral(" ; "))});
    }
    QList<std::pair<qint64, qint64>> orphelines;  // entry, file
    for (auto e = entrees.cbegin(); e != entrees.cend(); ++e)
        if (!e->Vue) orphelines.append({e->Id, e.key()});
    std::sort(orphelines.begin(), orphelines.end());
    for (const auto& [entree, fichier] : orphelines)
        AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d enregistre le fichier émis %d de la facture %s, qui n'est plus dans la base."),
                                   {entree, fichier, entrees[fichier].Contenu.section(QLatin1Char('\n'), 0, 0)});
}

void TkBase::VerifierSeries(TkVerification& AV) {
    struct TkSerieLue {
        QString Prefixe;
        qint64 Dernier = 0;
        QHash<qint64, QString> Pris;  // counter value -> the number that took it
    };
    QList<TkSerieLue> series;
    {
        auto q = Requete(QStringLiteral("SELECT PREFIXE, DERNIER FROM SERIES ORDER BY PREFIXE"));
        while (q.Suivante()) series.append({q.Colonne(0).Texte(), q.Colonne(1).Entier(), {}});
    }
    if (series.isEmpty()) return;
    auto q = Requete(QStringLiteral("SELECT NUMERO FROM FACTURES WHERE ETAT = 'VALIDEE' ORDER BY ID"));
    while (q.Suivante()) {
        Poursuivre();
        const QString numero = q.Colonne(0).Texte();
        // Read as 0 in a series whose prefix ends in a digit ("F-100" in
        // "F-1"), a number of another series is no count of that one.
        const bool compte = std::any_of(series.cbegin(), series.cend(),
                                         [&](const TkSerieLue& S) { return ValeurDansSerie(S.Prefixe, numero) > 0; });
        for (TkSerieLue& s : series) {
            const qint64 n = ValeurDansSerie(s.Prefixe, numero);
            if (n < 0 || (n == 0 && compte)) continue;
            if (n == 0 || n > s.Dernier) {
                AV.Ecarts << FormatTraduit(QStringLiteral("Le numéro %s est hors du compteur de la série %s (1 à %d)."),
                                           {numero, s.Prefixe, s.Dernier});
                continue;
            }
            const auto pris = s.Pris.constFind(n);
            if (pris != s.Pris.cend())
                AV.Ecarts << FormatTraduit(QStringLiteral("Le numéro %d de la série %s est pris deux fois (%s et %s)."),
                                           {n, s.Prefixe, *pris, numero});
            else
                s.Pris.insert(n, numero);
        }
    }
}

void TkBase::VerifierDocuments(TkVerification& AV) {
    auto documents = Requete(QStringLiteral("SELECT DISTINCT D.ID, D.NOM_ORIGINAL, D.CHEMIN, D.EMPREINTE FROM DOCUMENTS D "
                                            "JOIN FACTURES F ON F.ID_DOCUMENT = D.ID ORDER BY D.ID"));
    while (documents.Suivante()) {
        Poursuivre();
        ++AV.Documents;
        const QString nom = documents.Texte(QStringLiteral("NOM_ORIGINAL"));
        const QString chemin = documents.Texte(QStringLiteral("CHEMIN"));
        const QString relatif = DocumentRelatifSur(chemin);
        if (relatif.isEmpty()) {
            AV.Ecarts << FormatTraduit(QStringLiteral("Le document %s a un chemin refusé (%s)."), {nom, chemin});
            continue;
        }
        const QString complet = FDossier + QLatin1Char('/') + relatif;
        if (!QFileInfo(complet).isFile()) {
            AV.Ecarts << FormatTraduit(QStringLiteral("Le document %s a disparu (%s)."), {nom, complet});
            continue;
        }
        QString empreinte;
        try {
            empreinte = EmpreinteFichier(complet);
        } catch (const EkBase&) {
            // An unreadable document cannot be the one stored.
        }
        if (empreinte != documents.Texte(QStringLiteral("EMPREINTE")))
            AV.Ecarts << FormatTraduit(QStringLiteral("Le document %s a été modifié (%s)."), {nom, complet});
    }
}

TkVerification TkBase::Verifier() {
    TkVerification v;
    VerifierJournal(v);
    VerifierFlux(v);
    VerifierDocuments(v);
    VerifierFactures(v);
    VerifierLignes(v);
    VerifierSeries(v);
    ComparerSchema(v.Ecarts, true);
    return v;
}

namespace {
void CopierEnLigne(sqlite3* ASource, const QString& ACible);
}  // namespace

TkVerification TkBase::VerifierFichier(const QString& AChemin, const std::atomic<bool>* AAbandon) {
    const QString chemin = QDir::cleanPath(QFileInfo(AChemin).absoluteFilePath());
    if (!QFileInfo(chemin).isFile()) throw EkBase(FormatTraduit(QStringLiteral("La base %s est introuvable."), {chemin}));
    // The image is taken in one read, so the check never sees half of a
    // change, and the program's writes never wait for the whole check.
    QTemporaryDir dossier(QDir::tempPath() + QStringLiteral("/orv-ledra-verification-XXXXXX"));
    if (!dossier.isValid())
        throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {dossier.path()}));
    const QString image = dossier.filePath(QStringLiteral("image.sqlite"));
    {
        const std::unique_ptr<TkConnexion> source = Connecter(chemin);
        CopierEnLigne(source->Poignee(), image);
    }
    auto co = std::make_unique<TkConnexion>(image, false);
    Configurer(*co, false);
    TkBase base(std::move(co), chemin);
    base.FAbandon = AAbandon;
    return base.Verifier();
}

// ---------------------------------------------------------------- backup copies

namespace {

[[noreturn]] void EchecMoteur(sqlite3* ABase, int ACode) {
    const int code = ABase && sqlite3_extended_errcode(ABase) != SQLITE_OK ? sqlite3_extended_errcode(ABase) : ACode;
    const QString message = ABase && sqlite3_errcode(ABase) != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(ABase))
                                                                        : QString::fromUtf8(sqlite3_errstr(ACode));
    throw EkSqlite(message, code);
}

// The engine's online backup in one step: the source is read under one read
// transaction, so the image is consistent; the target is flushed by the caller.
void CopierEnLigne(sqlite3* ASource, const QString& ACible) {
    TkConnexion cible(ACible, true);
    cible.PoserDelaiOccupe(DelaiOccupeMs);
    cible.Executer(QStringLiteral("PRAGMA journal_mode = OFF"));
    cible.Executer(QStringLiteral("PRAGMA synchronous = OFF"));
    sqlite3_backup* copie = sqlite3_backup_init(cible.Poignee(), "main", ASource, "main");
    if (!copie) EchecMoteur(cible.Poignee(), SQLITE_ERROR);
    const int pas = sqlite3_backup_step(copie, -1);
    const int fin = sqlite3_backup_finish(copie);
    if (pas != SQLITE_DONE) EchecMoteur(nullptr, pas);
    if (fin != SQLITE_OK) EchecMoteur(cible.Poignee(), fin);
}

}  // namespace

void TkBase::CopierVers(const QString& ACible, TkMethodeCopie AMethode) {
    if (FCo->EnTransaction())
        throw EkBase(Traduire(QStringLiteral("Une copie de la base ne se fait pas pendant une transaction en cours.")));
    try {
        // Each copy waits for another program's write as long as any
        // statement does, whatever an earlier wait used up.
        FCo->PoserDelaiOccupe(DelaiOccupeMs);
        try {
            if (AMethode == TkMethodeCopie::mcVacuumInto)
                Preparer(QStringLiteral("VACUUM INTO ?"), {ACible}).Executer();
            else
                CopierEnLigne(FCo->Poignee(), ACible);
        } catch (const EkSqlite& e) {
            if (e.CodePrimaire() == SQLITE_FULL)
                throw EkSqlite(FormatTraduit(QStringLiteral("Il n'y a plus de place sur le disque pour la copie %s (%s)."), {ACible, e.Message()}),
                               e.Code());
            Relancer(e);
        }
        SynchroniserFichier(ACible);
    } catch (...) {
        QFile::remove(ACible);
        throw;
    }
}

void TkBase::MiroirDocuments(const QString& ADossier) {
    const QString source = FDossier + QStringLiteral("/Documents");
    if (!QFileInfo(source).isDir()) return;
    const QDir racine(FDossier);
    // The list is taken first: a backup folder chosen inside the store must
    // not make the walk find its own copies.
    QStringList relatifs;
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        if (!chemin.endsWith(QLatin1String(".part"))) relatifs << racine.relativeFilePath(chemin);
    }
    for (const QString& relatif : relatifs) {
        const QFileInfo origine(FDossier + QLatin1Char('/') + relatif);
        const QFileInfo cible(ADossier + QLatin1Char('/') + relatif);
        if (cible.isFile() && cible.size() == origine.size()) continue;
        if (!QDir().mkpath(cible.absolutePath()))
            throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {cible.absolutePath()}));
        const QString partie = cible.absoluteFilePath() + QStringLiteral(".part");
        CopierFichierDurable(origine.absoluteFilePath(), partie);
        RenommerDurable(partie, cible.absoluteFilePath());
    }
}

QString TkBase::CopieDeSurete(const QString& ADossier, int AGarder, const QString& AGarderAussi) {
    if (FCo->EnTransaction())
        throw EkBase(Traduire(QStringLiteral("Une copie de la base ne se fait pas pendant une transaction en cours.")));
    const QString dossier = QDir::cleanPath(QFileInfo(ADossier).absoluteFilePath());
    if (!QDir().mkpath(dossier)) throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {ADossier}));

    // What a copy cut short left: its image under the ".part" name.
    for (const QFileInfo& reste : QDir(dossier).entryInfoList({QStringLiteral("entreprise-*.sqlite.part")}, QDir::Files | QDir::Hidden))
        if (!QFile::remove(reste.absoluteFilePath()))
            throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être supprimé."), {reste.absoluteFilePath()}));

    const QDateTime moment = MaintenantLocal();
    QString copie = dossier + QLatin1Char('/') + NomCopieDeSurete(moment);
    for (int n = 2; QFileInfo::exists(copie); ++n) copie = dossier + QLatin1Char('/') + NomCopieDeSurete(moment, n);
    const QString partie = copie + QStringLiteral(".part");
    CopierVers(partie);
    try {
        // The copy takes its name only once its documents are beside it.
        MiroirDocuments(dossier);
        RenommerDurable(partie, copie);
    } catch (...) {
        QFile::remove(partie);
        throw;
    }

    // The copy just made always stays, even when the clock went back (the
    // end of summer time) and its name sorts before older ones.
    QStringList anciennes = CopiesDeSurete(dossier);
    anciennes.removeAll(copie);
    const QString temoin = AGarderAussi.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(AGarderAussi).absoluteFilePath());
    const qsizetype aSupprimer = anciennes.size() - (std::max(AGarder, 1) - 1);
    for (qsizetype i = 0; i < aSupprimer; ++i) {
        if (anciennes[i] == temoin) {
            Journaliser(Format(QStringLiteral("Copie de sûreté %s gardée : c'est la dernière d'avant les écarts que la vérification de la base "
                                              "relève"),
                               {temoin}));
            continue;
        }
        if (!QFile::remove(anciennes[i]))
            throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être supprimé."), {anciennes[i]}));
    }

    Journaliser(Format(QStringLiteral("Copie de sûreté de %s : %s"), {FChemin, copie}));
    return copie;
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
