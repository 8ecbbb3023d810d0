#pragma once
// The company base: one SQLite file checked, brought up to the latest schema
// and used through positional parameters inside nestable transactions; the
// fingerprint-chained operations journal; and the stored forms of moments,
// dates, money and fingerprints that every table writer uses.
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "Hote.Dates.h"
#include "Hote.Exception.h"
#include "Hote.Monnaie.h"  // EnCentimes, DeCentimes: money is stored as whole cents
#include "Hote.Sqlite.h"
#include "Kelto.Documents.h"  // FormatDocument and the file helpers of the store and the copies

ORV_EXCEPTION(EkBase, Exception);
// A change refused by a freezing trigger; the message is the trigger's sentence.
ORV_EXCEPTION(EkFige, EkBase);

// ---------------------------------------------------------------- stored forms

// The UTC moment of now, "yyyy-mm-ddThh:nn:ss.zzzZ": every CREE_LE,
// MODIFIE_LE, QUAND, RANGE_LE and VALIDEE_LE.
QString HorodatageMaintenant();
// "yyyy-mm-dd" of the date part; empty for no date (such a column is NULL).
QString DateEnTexte(TkDate ADate);
// SHA-256 as 64 lower-case hexadecimal characters.
QString EmpreinteOctets(const QByteArray& AOctets);
QString EmpreinteTexte(const QString& ATexte);  // of the UTF-8 bytes
// Of a file's content, read while other programs may still use it; EkBase
// when it cannot be read.
QString EmpreinteFichier(const QString& AChemin);
// The fingerprint of a journal entry: EmpreinteTexte of its seven fields
// joined by a line feed.
QString EmpreinteEntree(const QString& APrecedente, qint64 AId, const QString& AQuand, const QString& AGenre,
                        const QString& AObjet, qint64 AIdObjet, const QString& AContenu);
// A text as one line of a journal entry: line breaks and control characters
// become spaces, so that no text can shift the lines an entry is read by.
QString LigneDeJournal(const QString& ATexte);
// The content of a journal entry: each text made a line (LigneDeJournal),
// joined by line feeds.
QString ContenuDeJournal(const QStringList& ALignes);
// The line layout of the entry "FACTURE" written at validation.
enum TkLigneFacture { lfNumero, lfType, lfDate, lfClient, lfCircuit, lfCategorie, lfHt, lfTva, lfTtc, lfDejaPaye, lfDocument, lfNombre };
// The counter value of the invoice number ANumero in the series of prefix
// APrefixe (1 to 18 ASCII digits after the exact prefix), or -1.
qint64 ValeurDansSerie(const QString& APrefixe, const QString& ANumero);

// ---------------------------------------------------------------- the base

// "OrvK" read big-endian.
inline constexpr qint32 IdentifiantApplication = 0x4F72764B;
// How long a statement waits for the lock of another connection to the same
// file (the refresh-token vault writes from a worker thread).
inline constexpr int DelaiOccupeMs = 5000;

struct TkEntreeJournal {
    qint64 Id = 0;  // 0 when the journal is empty
    QString Empreinte;
    QString Quand;  // empty when the journal is empty
};

// The result of the integrity check (TkBase::Verifier).
struct TkVerification {
    int Entrees = 0;    // journal entries read
    int Fichiers = 0;   // issued files read
    int Documents = 0;  // stored documents of invoices read (validated or drafts)
    int Factures = 0;   // validated invoices compared with the journal
    QStringList Ecarts; // one sentence per discrepancy, in the order found
    bool Bonne() const { return Ecarts.isEmpty(); }
};

// How a consistent image of an open base is written to a new file: the
// engine's VACUUM INTO (compacted, rebuilt row by row) or its online backup
// (the pages copied as they are).
enum class TkMethodeCopie { mcVacuumInto, mcEnLigne };
// The one backup copies use, chosen by measuring both on a large base.
inline constexpr TkMethodeCopie MethodeCopieDeSurete = TkMethodeCopie::mcEnLigne;
// How many backup copies the workstation keeps.
inline constexpr int CopiesGardees = 10;

class TkBase {
public:
    // Opens the base AChemin; when it does not exist and ACreer is true,
    // creates it (with its folders) as a new company base. An older base is
    // upgraded after a copy "avant-schema-…" beside it. Raises EkBase.
    TkBase(const QString& AChemin, bool ACreer);
    static std::unique_ptr<TkBase> Ouvrir(const QString& AChemin, bool ACreer) {
        return std::make_unique<TkBase>(AChemin, ACreer);
    }
    ~TkBase();
    TkBase(const TkBase&) = delete;
    TkBase& operator=(const TkBase&) = delete;

    // A second connection to an existing base file, set up like the base's
    // own (the refresh-token vault); no check, no upgrade.
    static std::unique_ptr<TkConnexion> Connecter(const QString& AChemin);

    const QString& Chemin() const { return FChemin; }   // absolute path of the file
    const QString& Dossier() const { return FDossier; } // its folder, no trailing separator
    TkConnexion& Connexion() { return *FCo; }

    int VersionSchema();
    // The freezing triggers found missing or changed at the opening, and the
    // objects found beyond the schema, one sentence each; empty for a sound
    // base. Nothing is repaired: the
    // difference is evidence, shown to the user and logged.
    const QStringList& EcartsDeSchema() const { return FEcartsDeSchema; }
    // Set at the opening of the current company when the base is older
    // than the one this workstation last saw (a copy put back in its
    // place): the sentence that says so, which refuses every validation
    // until the user accepts the base as it is. Empty otherwise.
    const QString& BaseAncienne() const { return FBaseAncienne; }
    // ATete: the id of the journal's last entry when the base was found
    // older; the marks written after it are this workstation's own.
    void PoserBaseAncienne(const QString& APhrase, qint64 ATete = 0) {
        FBaseAncienne = APhrase;
        FTeteAncienne = ATete;
    }
    qint64 TeteAncienne() const { return FTeteAncienne; }

    // One statement whose "?" markers are bound in order to AValeurs; returns
    // the rows changed. A freezing trigger raises EkFige; every other engine
    // error reaches the caller as EkSqlite.
    qint64 Executer(const QString& ASql, const TkValeursSql& AValeurs = {});
    // The first column of the first row, or NULL without a row.
    TkValeurSql Valeur(const QString& ASql, const TkValeursSql& AValeurs = {});
    // A prepared and bound query to read rows by column name:
    //   auto q = Base.Requete("SELECT ID, NOM FROM CLIENTS WHERE GENRE = ?", {genre});
    //   while (q.Suivante()) { q.Entier("ID"); q.Texte("NOM"); }
    TkRequete Requete(const QString& ASql, const TkValeursSql& AValeurs = {});
    qint64 DernierId() const { return FCo->DernierId(); }
    bool EnTransaction() const { return FCo->EnTransaction(); }

    // Transactions nest: the outermost Debuter begins an IMMEDIATE
    // transaction, an inner one a savepoint. Valider commits or releases the
    // innermost level; Annuler rolls it back (nothing when none is open) and
    // never raises. Pattern: Debuter, the work, Valider; on failure Annuler.
    void Debuter();
    void Valider();
    void Annuler() noexcept;

    // Appends one journal entry inside the caller's transaction; returns its id.
    qint64 Inscrire(const QString& AGenre, const QString& AObjet, qint64 AIdObjet, const QString& AContenu);
    TkEntreeJournal DerniereEntree();

    // Stores the file ASource once, under "Documents/<year>/<fingerprint><ext>"
    // beside the base, and returns the id of its DOCUMENTS row; the same
    // content stored again, under any name, gives the same id. Raises EkBase.
    qint64 RangerDocument(const QString& ASource);
    // The full path of a stored document; empty when the id is unknown or
    // when the row's path does not stay inside the document store.
    QString CheminDocument(qint64 AId);
    // Recomputes every fingerprint the base relies on (the journal's chain
    // and the order of its moments, the issued files, the documents of the
    // invoices) and compares the register with its journal: each validated
    // invoice with every field of its entry "FACTURE", its lines and VAT rows
    // with the totals the entry holds, each issued file with its entry
    // "FLUX" (both ways), the numbers of each series with its counter, the
    // schema's tables, indexes and triggers with the scripts. Lines rewritten
    // to the same amounts still pass: the entry holds the totals only.
    // Raises only on database errors.
    TkVerification Verifier();
    // The same check of the base file AChemin, run on a consistent image of
    // it taken through a connection of its own: it may run on a worker
    // thread while the program keeps using the base. Raises EkBase, EkSqlite.
    // Once AAbandon holds, the check stops with EkBase.
    static TkVerification VerifierFichier(const QString& AChemin, const std::atomic<bool>* AAbandon = nullptr);
    // Writes a backup copy "entreprise-<moment>.sqlite" in ADossier, mirrors
    // the document store beside it, keeps the max(AGarder, 1) newest copies
    // there and returns the copy's path. Refused inside a transaction. Raises.
    // The copy AGarderAussi, when it is one of them, stays whatever AGarder:
    // the last copy before the base was found tampered with.
    QString CopieDeSurete(const QString& ADossier, int AGarder, const QString& AGarderAussi = QString());
    // A consistent image of the base in the new file ACible (none may exist
    // there), taken through the open connection and flushed to the disk.
    void CopierVers(const QString& ACible, TkMethodeCopie AMethode = MethodeCopieDeSurete);

private:
    // A base read as it is (the integrity check of an image): no check, no
    // upgrade; ACheminVu is the file whose folder holds the documents.
    TkBase(std::unique_ptr<TkConnexion> ACo, const QString& ACheminVu);
    static void Configurer(TkConnexion& ACo, bool ACreation);
    TkValeurSql Pragma(const QString& ANom);
    void Creer();
    void Controler(bool ACree);
    void Migrer(int ADepuis);
    void CopierAvantMigration(int AVersion);
    void Resynchroniser();
    TkRequete Preparer(const QString& ASql, const TkValeursSql& AValeurs);
    void MiroirDocuments(const QString& ADossier);
    void ComparerSchema(QStringList& AEcarts, bool ATout);
    void Poursuivre() const;  // EkBase once the check is abandoned
    void VerifierJournal(TkVerification& AV);
    void VerifierFactures(TkVerification& AV);
    void VerifierLignes(TkVerification& AV);
    void VerifierFlux(TkVerification& AV);
    void VerifierSeries(TkVerification& AV);
    void VerifierDocuments(TkVerification& AV);

    std::unique_ptr<TkConnexion> FCo;
    QStringList FEcartsDeSchema;
    QString FBaseAncienne;
    qint64 FTeteAncienne = 0;
    QString FChemin;
    QString FDossier;
    int FProfondeur = 0;  // open transaction levels
    const std::atomic<bool>* FAbandon = nullptr;
};

// Removes what a creation of the base AChemin cut short left beside it (the
// file under creation), unless its creator is still at work.
void SupprimerCreationInachevee(const QString& AChemin);

// Prepares the base of a new company: in the first numbered sub-folder of
// ADossierEntreprises that does not exist yet (a folder left empty is never
// reused), a complete base is created and closed; returns its path. Raises.
QString NouvelleBaseEntreprise(const QString& ADossierEntreprises);

// Begins a level on construction and rolls it back on destruction unless
// Valider was called: { TkTransaction t(Base); ...; t.Valider(); }
class TkTransaction {
public:
    explicit TkTransaction(TkBase& ABase) : FBase(ABase) { FBase.Debuter(); }
    ~TkTransaction() {
        if (!FFinie) FBase.Annuler();
    }
    void Valider() {
        FBase.Valider();
        FFinie = true;
    }
    TkTransaction(const TkTransaction&) = delete;
    TkTransaction& operator=(const TkTransaction&) = delete;

private:
    TkBase& FBase;
    bool FFinie = false;
};
