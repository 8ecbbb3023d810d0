/*
 * Runs the base against a real SQLite file and a real document folder: naming and storing
 * documents, the integrity check, backup copies and their pruning. Apart from the tests on names
 * and paths, each opens a base in a folder made for it, acts through TkBase, then compares rows,
 * files on disk or exact French messages. Those on integrity and backups start from
 * TkBaseComplete, a coherent base which they damage or copy. Time comes from a shared clock that
 * HorlogeFixe replaces for the length of a scope; year folders, backup names and log names follow
 * from it. Stored files are named after their content, so expected paths can be worked out from
 * the bytes and that clock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>
#include <vector>

#include "Hote.Horloge.h"
#include "Kelto.Base.h"
#include "Kelto.Documents.h"
#include "Kelto.Outils.h"
#include "OutilsTests.h"

namespace {

// Replaces the program's clock while it lives; the destructor sets an empty function, so the next
// test does not inherit this moment. Two at once do not nest: the first one destroyed clears the
// clock for both.
struct HorlogeFixe {
    explicit HorlogeFixe(QDateTime AMoment) { Poser(AMoment); }
    ~HorlogeFixe() { PoserHorloge({}); }
    void Poser(QDateTime AMoment) {
        // Captured by value because the function stays installed after Poser returns.
        PoserHorloge([AMoment] { return AMoment; });
    }
};

// Local time. Backup names go down to the second, so the tests order copies by changing ASeconde
// alone.
QDateTime Le5Mars(int ASeconde) { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, ASeconde)); }

// Every file under a folder, relative and sorted.
QStringList Arborescence(const QString& ADossier) {
    QStringList fichiers;
    // Hidden files are listed too, so a stray one makes a comparison fail. Folders, even empty
    // ones, do not appear.
    QDirIterator it(ADossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) fichiers << QDir(ADossier).relativeFilePath(it.next());
    // The iterator promises no order. Sorting goes by character code: '-' comes before '.', so
    // "x-2.sqlite" precedes "x.sqlite".
    fichiers.sort();
    return fichiers;
}

// Name and content are chosen separately, so a test can offer the same bytes under two names.
QString Source(const QString& ANom, const QByteArray& AOctets) {
    const QString chemin = NouveauDossier(QStringLiteral("source")) + QLatin1Char('/') + ANom;
    EcrireOctets(chemin, AOctets);
    return chemin;
}

// A base with nine journal entries, one validated invoice "F-1" with its
// issued file, its source document "facture.pdf" and its entry "FACTURE", a
// draft, and a document used by no invoice whose file has gone (it is not
// checked).
struct TkBaseComplete {
    QString Dossier;
    std::unique_ptr<TkBase> Base;
    QString Document;  // full path of facture.pdf in the store

    // Documents are stored first because the invoice row needs the id of one, and each journal
    // entry is written after the row it describes. A literal changed here has to be followed into
    // the journal contents and into the counts and messages the tests expect.
    TkBaseComplete() {
        Dossier = NouveauDossier(QStringLiteral("complete"));
        Base = TkBase::Ouvrir(Dossier + QStringLiteral("/entreprise.sqlite"), true);
        const qint64 document = Base->RangerDocument(Source(QStringLiteral("facture.pdf"), "%PDF-1.7 facture F-1"));
        const qint64 brouillon = Base->RangerDocument(Source(QStringLiteral("brouillon.pdf"), "%PDF-1.7 brouillon"));
        // The row stays and points at nothing. An intact base still passes because no invoice
        // refers to it; one damage case links it to the draft and expects it to be reported.
        QFile::remove(Base->CheminDocument(brouillon));
        Document = Base->CheminDocument(document);
        TkTransaction t(*Base);
        // Seven filler entries with ids 2 to 8, since opening the new base wrote entry 1. FACTURE
        // then gets 9 and FLUX 10, which is why the check counts ten entries and why the damage
        // cases can name ids 5, 6 and 7.
        for (int i = 2; i <= 8; ++i) Base->Inscrire(QStringLiteral("ESSAI"), QStringLiteral("FACTURES"), i, QStringLiteral("entrée %1").arg(i));
        const QString quand = HorodatageMaintenant();
        // Totals are in hundredths: one unit at 100 gives 10000, VAT at 20 % gives 2000, together
        // 12000. The row starts as a draft and turns VALIDEE once its line and its VAT row exist.
        Base->Executer(QStringLiteral("INSERT INTO FACTURES (ETAT, NUMERO, DATE_FACTURE, CIRCUIT, TOTAL_HT, TOTAL_TVA, TOTAL_TTC, VALIDEE_LE, "
                                      "ID_DOCUMENT, CREE_LE, MODIFIE_LE) "
                                      "VALUES ('BROUILLON', 'F-1', '2024-03-05', 'FACTURE_ELECTRONIQUE', 10000, 2000, 12000, ?, ?, ?, ?)"),
                       {quand, document, quand, quand});
        Base->Executer(QStringLiteral("INSERT INTO FACTURES_LIGNES (ID_FACTURE, RANG, DESIGNATION, QUANTITE, PRIX_NET, MONTANT_HT, TAUX_TVA) "
                                      "VALUES (1, 1, 'Conseil', 1, 100, 10000, 20)"));
        Base->Executer(QStringLiteral("INSERT INTO FACTURES_TVA (ID_FACTURE, CATEGORIE_TVA, TAUX_TVA, NATURE, BASE_HT, MONTANT_TVA) "
                                      "VALUES (1, 'S', 20, 'BIEN', 10000, 2000)"));
        Base->Executer(QStringLiteral("UPDATE FACTURES SET ETAT = 'VALIDEE' WHERE ID = 1"));
        // Repeats the number, date, circuit and totals of the invoice row, then the hash of the
        // very bytes stored as facture.pdf. Row, file and entry have to agree for the base to
        // count as intact.
        Base->Inscrire(QStringLiteral("FACTURE"), QStringLiteral("FACTURES"), 1,
                       ContenuDeJournal({"F-1", "380", "2024-03-05", "0", "FACTURE_ELECTRONIQUE", "NORMALE", "10000", "2000", "12000", "0",
                                         EmpreinteOctets("%PDF-1.7 facture F-1")}));
        // Invoice 2, a draft left with the table's defaults.
        Base->Executer(QStringLiteral("INSERT INTO FACTURES (CREE_LE, MODIFIE_LE) VALUES (?, ?)"), {quand, quand});
        const QByteArray emis("<Invoice>F-1</Invoice>");
        Base->Executer(QStringLiteral("INSERT INTO FLUX (ID_FACTURE, NUMERO_FACTURE, TYPE_CODE, FORMAT, NOM_FICHIER, FICHIER, TAILLE, "
                                      "EMPREINTE, PLATEFORME, CREE_LE) VALUES (1, 'F-1', '380', 'UBL', 'F-1.xml', ?, ?, ?, 'MANUEL', ?)"),
                       {emis, emis.size(), EmpreinteOctets(emis), quand});
        // The id is read right after the FLUX insertion, before the journal gets a row of its own.
        // Size and hash are those of the bytes held in FICHIER.
        Base->Inscrire(QStringLiteral("FLUX"), QStringLiteral("FLUX"), Base->DernierId(),
                       ContenuDeJournal({"F-1", "UBL", "F-1.xml", QString::number(emis.size()), EmpreinteOctets(emis)}));
        // The transaction must be closed before a test gets the base: CopieDeSurete refuses to run
        // inside one.
        t.Valider();
    }
};

}  // namespace

TEST(Documents, KindsByExtension) {
    // The text after the last dot of the file name decides, whatever its case: "a.pdf.exe" and
    // "a.tar.gz" are AUTRE. A final dot gives no extension, and a dot in a folder name does not
    // count, as in "/dossier.pdf/lettre".
    const std::vector<std::pair<QString, QString>> cas = {
        {"a.xlsx", "XLSX"}, {"a.XLSM", "XLSX"}, {"a.xls", "XLS"},     {"a.csv", "CSV"},    {"a.txt", "CSV"},     {"a.docx", "DOCX"},
        {"a.dotm", "DOCX"}, {"a.doc", "DOC"},   {"a.DOT", "DOC"},     {"a.pdf", "PDF"},    {"a.JPG", "IMAGE"},   {"a.jpeg", "IMAGE"},
        {"a.tiff", "IMAGE"}, {"a.heic", "IMAGE"}, {"a.webp", "IMAGE"}, {"a.xml", "XML"},   {"a.tar.gz", "AUTRE"}, {"Lisez-moi", "AUTRE"},
        {"facture.", "AUTRE"}, {"/dossier.pdf/lettre", "AUTRE"}, {"a.pdf.exe", "AUTRE"},
    };
    for (const auto& [nom, format] : cas) EXPECT_EQ(FormatDocument(nom), format) << nom.toStdString();
    // The extension comes back with its dot and in lower case, ready to follow the hash in a
    // stored name.
    EXPECT_EQ(ExtensionDocument(QStringLiteral("/x/Photo.JPG")), QStringLiteral(".jpg"));
    EXPECT_EQ(ExtensionDocument(QStringLiteral("/x.y/Lisez-moi")), QString());
}

TEST(Documents, OnlyPathsInsideTheStoreAreAccepted) {
    // An accepted path comes back with forward slashes, a refused one as an empty string.
    // Backslashes count as separators before the parts are judged, so "Documents\2024\..\..\..\x"
    // is refused like its slash form. Also refused are "." and empty parts, the bare folder,
    // absolute and drive paths, another case of "Documents", and a line break.
    const std::vector<std::pair<QString, QString>> cas = {
        {"Documents/2024/ab.pdf", "Documents/2024/ab.pdf"},
        {"Documents\\2024\\ab.pdf", "Documents/2024/ab.pdf"},
        {"Documents/2024/ab", "Documents/2024/ab"},
        {"", ""},
        {"Documents", ""},
        {"/etc/hostname", ""},
        {"/Documents/2024/ab.pdf", ""},
        {"C:\\Documents\\ab.pdf", ""},
        {"Documents/../../etc/hostname", ""},
        {"Documents\\2024\\..\\..\\..\\x", ""},
        {"Documents/./ab.pdf", ""},
        {"Documents//ab.pdf", ""},
        {"Documents/2024/", ""},
        {"documents/2024/ab.pdf", ""},
        {"Autre/2024/ab.pdf", ""},
        {QStringLiteral("Documents/2024/a\nb.pdf"), ""},
    };
    for (const auto& [chemin, attendu] : cas) EXPECT_EQ(DocumentRelatifSur(chemin), attendu) << chemin.toStdString();
}

TEST(Documents, StoringKeepsOneFilePerContent) {
    HorlogeFixe horloge(Le5Mars(9));
    const QString dossier = NouveauDossier(QStringLiteral("ranger"));
    auto base = TkBase::Ouvrir(dossier + QStringLiteral("/entreprise.sqlite"), true);
    const QByteArray photo("photo d'un ticket");
    const QString empreinte = EmpreinteOctets(photo);

    const qint64 id = base->RangerDocument(Source(QStringLiteral("Ticket.JPG"), photo));
    // Content identifies a document, so the same bytes return the first id even under another name
    // and extension. The name, format and extension of the first storing are kept, as the row read
    // below shows.
    EXPECT_EQ(base->RangerDocument(Source(QStringLiteral("Ticket.JPG"), photo)), id);
    EXPECT_EQ(base->RangerDocument(Source(QStringLiteral("autre-nom.pdf"), photo)), id);
    const qint64 sansExtension = base->RangerDocument(Source(QStringLiteral("Lisez-moi"), "texte"));
    EXPECT_NE(sansExtension, id);

    // The list is sorted by hash, so the order written here holds for these two contents. Changing
    // either text may require swapping the two names.
    EXPECT_EQ(Arborescence(dossier + QStringLiteral("/Documents")),
              (QStringList{"2024/" + empreinte + ".jpg", "2024/" + EmpreinteOctets("texte")}));
    auto q = base->Requete(QStringLiteral("SELECT * FROM DOCUMENTS WHERE ID = ?"), {id});
    ASSERT_TRUE(q.Suivante());
    EXPECT_EQ(q.Texte("NOM_ORIGINAL"), QStringLiteral("Ticket.JPG"));
    EXPECT_EQ(q.Texte("FORMAT"), QStringLiteral("IMAGE"));
    EXPECT_EQ(q.Entier("TAILLE"), photo.size());
    EXPECT_EQ(q.Texte("EMPREINTE"), empreinte);
    // The path in the row is relative to the base's folder, which lets base and store move
    // together; CheminDocument puts the folder back in front.
    EXPECT_EQ(q.Texte("CHEMIN"), "Documents/2024/" + empreinte + ".jpg");
    // Equality is possible because the clock stands still between the storing and this line.
    EXPECT_EQ(q.Texte("RANGE_LE"), HorodatageMaintenant());
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT FORMAT FROM DOCUMENTS WHERE ID = ?"), {sansExtension}).Texte(), QStringLiteral("AUTRE"));
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTS")).Entier(), 2);

    EXPECT_EQ(base->CheminDocument(id), dossier + "/Documents/2024/" + empreinte + ".jpg");
    EXPECT_EQ(LireOctets(base->CheminDocument(id)), photo);
    // An unknown id gives an empty path, not an exception.
    EXPECT_EQ(base->CheminDocument(999), QString());
}

TEST(Documents, StoringRepairsWhatIsInTheWayAndRefusesAMissingSource) {
    HorlogeFixe horloge(Le5Mars(9));
    const QString dossier = NouveauDossier(QStringLiteral("ranger"));
    auto base = TkBase::Ouvrir(dossier + QStringLiteral("/entreprise.sqlite"), true);
    const QByteArray contenu("%PDF-1.7 devis");
    // Year folder from the clock, then hash and extension: the test has to foresee this path to
    // put something in the way before the storing.
    const QString cible = dossier + "/Documents/2024/" + EmpreinteOctets(contenu) + ".pdf";
    // A leftover ".part" and a damaged file under the document's name.
    EcrireOctets(cible + ".part", "reste d'une coupure");
    // Under this name the store expects the right content already. Finding a file there must not
    // be enough for RangerDocument to skip the write.
    EcrireOctets(cible, "abîmé");
    const qint64 id = base->RangerDocument(Source(QStringLiteral("devis.pdf"), contenu));
    EXPECT_EQ(LireOctets(cible), contenu);
    EXPECT_FALSE(QFile::exists(cible + ".part"));
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT TAILLE FROM DOCUMENTS WHERE ID = ?"), {id}).Entier(), contenu.size());

    const QString absent = dossier + QStringLiteral("/absent.pdf");
    try {
        base->RangerDocument(absent);
        FAIL() << "stored";
    } catch (const EkBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le document %1 est introuvable.").arg(absent));
    }
    EXPECT_THROW(base->RangerDocument(dossier), EkBase);  // a folder is no document
    // The two refusals added no row; the one counted is devis.pdf.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTS")).Entier(), 1);

    // The row stays while its file has gone: storing the same content
    // writes the file again.
    QFile::remove(cible);
    // The same id shows that the existing row is used again, not doubled.
    EXPECT_EQ(base->RangerDocument(Source(QStringLiteral("devis.pdf"), contenu)), id);
    EXPECT_EQ(LireOctets(cible), contenu);
}

TEST(Documents, AFullDiskIsNamedAndLeavesNoPartialFile) {
    HorlogeFixe horloge(Le5Mars(9));
    const QString dossier = NouveauDossier(QStringLiteral("plein"));
    auto base = TkBase::Ouvrir(dossier + QStringLiteral("/entreprise.sqlite"), true);
    const QByteArray contenu("%PDF-1.7 sur un disque plein");
    const QString partie = dossier + "/Documents/2024/" + EmpreinteOctets(contenu) + ".pdf.part";
    // Every write to this device fails as on a full disk.
    QDir().mkpath(QFileInfo(partie).absolutePath());
    // The link stands where the store writes its partial file, and opening it leads to the device.
    // This works as long as RangerDocument opens the ".part" path as it finds it; removing it
    // first would produce an ordinary file and no error. The device exists on Linux.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), partie));
    try {
        base->RangerDocument(Source(QStringLiteral("devis.pdf"), contenu));
        FAIL() << "stored";
    } catch (const EkBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le fichier %1 ne peut pas être écrit : plus de place sur le disque").arg(partie));
    }
    // isSymLink looks at the link itself, so this tells that the clean-up removed it; the next
    // line tells that its target was left alone.
    EXPECT_FALSE(QFileInfo(partie).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
    // A document whose file could not be written must not leave a row pointing to it.
    EXPECT_EQ(base->Valeur(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTS")).Entier(), 0);
}

TEST(Documents, IntegrityCheckOfAnIntactBase) {
    TkBaseComplete b;
    const TkVerification v = b.Base->Verifier();
    EXPECT_TRUE(v.Bonne()) << v.Ecarts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(v.Entrees, 10);
    // One issued file, from FLUX, and one document, the validated invoice's. The document used by
    // no invoice is not counted.
    EXPECT_EQ(v.Fichiers, 1);
    EXPECT_EQ(v.Documents, 1);
}

TEST(Documents, IntegrityCheckFindsDamageDoneOutsideTheProgram) {
    // Ecarts is a function rather than a list because some messages quote paths or moments known
    // once the case's own base exists.
    struct TkCas {
        const char* Nom;
        std::function<void(TkBaseComplete&)> Dommage;
        std::function<QStringList(const TkBaseComplete&)> Ecarts;
    };
    // Falsifier goes by the file's path, not through TkBase, so the change leaves no journal
    // entry. Capturing the bare pointer holds because the SQL texts are literals.
    const auto sql = [](const char* ASql) { return [ASql](TkBaseComplete& B) { Falsifier(B.Base->Chemin(), QString::fromUtf8(ASql)); }; };
    const auto ecarts = [](QStringList AEcarts) { return [AEcarts](const TkBaseComplete&) { return AEcarts; }; };
    // An edited entry is reported alone, so its followers are compared with its stored hash, not
    // with a recomputed one; a deleted entry also breaks the link of the next. The changed
    // document keeps its length, F-2 for F-1, so its size could not give it away. Backslashes in a
    // path are no damage, hence the empty list at the end.
    const std::vector<TkCas> cas = {
        {"edited first entry", sql("UPDATE JOURNAL SET CONTENU = 'Orv Ledra 9.9.9' WHERE ID = 1"),
         ecarts({"Journal : l'entrée 1 a été modifiée."})},
        {"edited moment", sql("UPDATE JOURNAL SET QUAND = '2020-01-01T00:00:00.000Z' WHERE ID = 7"),
         [](const TkBaseComplete& B) {
             // Entry 6 was dated by the running clock, so the moment quoted in the message is read
             // back from the base.
             const QString avant = B.Base->Valeur(QStringLiteral("SELECT QUAND FROM JOURNAL WHERE ID = 6")).Texte();
             return QStringList{"Journal : l'entrée 7 a été modifiée.",
                                "Journal : l'entrée 7 est datée du 2020-01-01T00:00:00.000Z, avant l'entrée qu'elle suit (" + avant + ")."};
         }},
        {"deleted entry 5 of 9", sql("DELETE FROM JOURNAL WHERE ID = 5"),
         ecarts({"Journal : l'entrée 5 manque.", "Journal : l'entrée 6 ne suit pas la précédente."})},
        {"altered issued file", sql("UPDATE FLUX SET FICHIER = X'3C496E766F6963653E462D323C2F496E766F6963653E'"),
         ecarts({"Le fichier émis de la facture F-1 a été modifié."})},
        {"missing document", [](TkBaseComplete& B) { QFile::remove(B.Document); },
         [](const TkBaseComplete& B) { return QStringList{"Le document facture.pdf a disparu (" + B.Document + ")."}; }},
        {"changed document", [](TkBaseComplete& B) { EcrireOctets(B.Document, "%PDF-1.7 facture F-2"); },
         [](const TkBaseComplete& B) { return QStringList{"Le document facture.pdf a été modifié (" + B.Document + ")."}; }},
        {"path leaving the store", sql("UPDATE DOCUMENTS SET CHEMIN = 'Documents/../../../etc/hostname' WHERE ID = 1"),
         ecarts({"Le document facture.pdf a un chemin refusé (Documents/../../../etc/hostname)."})},
        {"document of a draft gone", sql("UPDATE FACTURES SET ID_DOCUMENT = 2 WHERE ID = 2"),
         [](const TkBaseComplete& B) {
             // The year folder also comes from the running clock; it is taken from facture.pdf,
             // stored by the same constructor.
             return QStringList{"Le document brouillon.pdf a disparu (" + B.Dossier + "/Documents/" +
                                QFileInfo(B.Document).dir().dirName() + "/" + EmpreinteOctets("%PDF-1.7 brouillon") + ".pdf)."};
         }},
        {"path written by Windows", sql("UPDATE DOCUMENTS SET CHEMIN = replace(CHEMIN, '/', '\\')"), ecarts({})},
    };
    for (const TkCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        // A new base for each case, so that damages do not add up.
        TkBaseComplete b;
        c.Dommage(b);
        EXPECT_EQ(b.Base->Verifier().Ecarts, c.Ecarts(b));
    }
}

TEST(Documents, ReadingADocumentNeverLeavesTheStore) {
    TkBaseComplete b;
    Falsifier(b.Base->Chemin(), QStringLiteral("UPDATE DOCUMENTS SET CHEMIN = '/etc/hostname' WHERE ID = 1; "
                                             "UPDATE DOCUMENTS SET CHEMIN = replace(CHEMIN, '/', '\\') WHERE ID = 2"));
    EXPECT_EQ(b.Base->CheminDocument(1), QString());
    // The fixture removed this document's file, and a path still comes back: CheminDocument judges
    // the path, not the presence of the file.
    const QString windows = b.Base->CheminDocument(2);
    EXPECT_TRUE(windows.startsWith(b.Dossier + QStringLiteral("/Documents/"))) << windows.toStdString();
    EXPECT_FALSE(windows.contains(QLatin1Char('\\')));
}

TEST(Documents, BackupNamesAgeByMomentThenSuffix) {
    EXPECT_EQ(NomCopieDeSurete(Le5Mars(9)), QStringLiteral("entreprise-2024-03-05-14h07-09.sqlite"));
    // The suffix starts at 2, for the second copy made within one second.
    EXPECT_EQ(NomCopieDeSurete(Le5Mars(9), 2), QStringLiteral("entreprise-2024-03-05-14h07-09-2.sqlite"));
    const QString dossier = NouveauDossier(QStringLiteral("noms"));
    // Created out of order on purpose. The personal name, suffix 0, the ".part" file and the
    // base's own name must all be passed over.
    for (const char* nom : {"entreprise-2024-03-05-14h07-10.sqlite", "entreprise-2024-03-05-14h07-09-10.sqlite", "entreprise-2024-03-05-14h07-09-2.sqlite",
                            "entreprise-2024-03-05-14h07-09.sqlite", "entreprise-2024-03-05-14h07-09-9.sqlite", "entreprise-perso.sqlite",
                            "entreprise-2024-03-05-14h07-09-0.sqlite", "entreprise-2024-03-05-14h07-09.sqlite.part", "entreprise.sqlite"})
        EcrireOctets(dossier + QLatin1Char('/') + QLatin1String(nom), "x");
    // A folder with a perfectly valid copy name must not be listed either.
    QDir().mkpath(dossier + QStringLiteral("/entreprise-2024-03-05-14h07-11.sqlite"));
    QStringList noms;
    for (const QString& c : CopiesDeSurete(dossier)) noms << QFileInfo(c).fileName();
    // Oldest first, with suffixes compared as numbers: -9 precedes -10, where sorting as text
    // would put -10 before -2.
    EXPECT_EQ(noms, (QStringList{"entreprise-2024-03-05-14h07-09.sqlite", "entreprise-2024-03-05-14h07-09-2.sqlite",
                                 "entreprise-2024-03-05-14h07-09-9.sqlite", "entreprise-2024-03-05-14h07-09-10.sqlite",
                                 "entreprise-2024-03-05-14h07-10.sqlite"}));
}

TEST(Documents, BackupCopiesAreWholeBasesNamedByTheirMoment) {
    TkBaseComplete b;
    const QString copies = NouveauDossier(QStringLiteral("copies")) + QStringLiteral("/sous/dossier");
    HorlogeFixe horloge(Le5Mars(9));
    // The second argument is how many copies to keep. Neither "sous" nor "dossier" exists yet, so
    // the copy has to create both.
    const QString premiere = b.Base->CopieDeSurete(copies, 10);
    const QString seconde = b.Base->CopieDeSurete(copies, 10);
    EXPECT_EQ(premiere, copies + QStringLiteral("/entreprise-2024-03-05-14h07-09.sqlite"));
    EXPECT_EQ(seconde, copies + QStringLiteral("/entreprise-2024-03-05-14h07-09-2.sqlite"));
    // A copy is a complete base that opens and checks as the original.
    {
        // A base looks for its store beside itself, and the mirror lies beside the copies, so a
        // copy can be opened where it is. The block closes it before the folder is listed.
        auto copie = TkBase::Ouvrir(seconde, false);
        const TkVerification v = copie->Verifier();
        EXPECT_EQ(v.Entrees, 10);
        EXPECT_EQ(v.Fichiers, 1);
        EXPECT_EQ(v.Documents, 1);
    }
    // Both copies share one mirror of the documents, and nothing temporary is left. "-2.sqlite"
    // comes first because '-' sorts before '.'.
    EXPECT_EQ(Arborescence(copies), (QStringList{"Documents/" + QDir(b.Dossier + "/Documents").relativeFilePath(b.Document),
                                                 "entreprise-2024-03-05-14h07-09-2.sqlite", "entreprise-2024-03-05-14h07-09.sqlite"}));
    // The log file takes its name from the replaced clock's date.
    const QString log = QString::fromUtf8(LireOctets(DossierJournal() + QStringLiteral("/2024-03-05.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Copie de sûreté de %1 : %2").arg(b.Base->Chemin(), seconde)));

    // Never inside a transaction: the image would not be the committed base.
    b.Base->Debuter();
    EXPECT_THROW(b.Base->CopieDeSurete(copies, 10), EkBase);
    b.Base->Annuler();
    // The refused copy left no file behind.
    EXPECT_EQ(QDir(copies).entryList(QDir::Files).size(), 2);

    // A plain file stands where a parent folder is needed, so creation fails whatever rights the
    // test runs with.
    const QString fichier = NouveauDossier(QStringLiteral("fichier")) + QStringLiteral("/occupe");
    EcrireOctets(fichier, "x");
    try {
        b.Base->CopieDeSurete(fichier + QStringLiteral("/copies"), 10);
        FAIL() << "copied";
    } catch (const EkBase& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le dossier %1/copies ne peut pas être créé.").arg(fichier));
    }
}

TEST(Documents, PruningKeepsTheNewestCopies) {
    TkBaseComplete b;
    const QString copies = NouveauDossier(QStringLiteral("copies"));
    EcrireOctets(copies + QStringLiteral("/entreprise-perso.sqlite"), "pas une copie du programme");
    HorlogeFixe horloge(Le5Mars(8));
    b.Base->CopieDeSurete(copies, 10);
    b.Base->CopieDeSurete(copies, 10);
    // Eleven more in the next second: "-10" is newer than "-9", the plain
    // name the oldest of its second.
    horloge.Poser(Le5Mars(9));
    // With ten kept, the ninth copy of this second pushes out the plain one of second 8, the tenth
    // its "-2", and the eleventh the plain one of second 9. That leaves "-2" to "-11"; the
    // personal file is neither counted nor removed.
    for (int i = 0; i < 11; ++i) b.Base->CopieDeSurete(copies, 10);
    QStringList attendus;
    for (int n = 2; n <= 11; ++n) attendus << QStringLiteral("entreprise-2024-03-05-14h07-09-%1.sqlite").arg(n);
    attendus << "entreprise-perso.sqlite";
    // Both lists are sorted as text so that the comparison is about which files remain, not their
    // order.
    attendus.sort();
    QStringList presents = QDir(copies).entryList(QDir::Files);
    presents.sort();
    EXPECT_EQ(presents, attendus);

    // Keeping none or one keeps the copy just made, even when the clock went back.
    horloge.Poser(Le5Mars(7));
    // The new copy is dated second 7, older than the ten present. Pruning by age alone would
    // delete it and keep later ones.
    const QString derniere = b.Base->CopieDeSurete(copies, 0);
    EXPECT_EQ(QDir(copies).entryList({QStringLiteral("entreprise-2*")}, QDir::Files), QStringList{QFileInfo(derniere).fileName()});
}

TEST(Documents, TheMirrorCopiesOnlyNewOrResizedDocuments) {
    TkBaseComplete b;
    const QString copies = NouveauDossier(QStringLiteral("copies"));
    EcrireOctets(b.Document + QStringLiteral(".part"), "inachevé");
    HorlogeFixe horloge(Le5Mars(9));
    b.Base->CopieDeSurete(copies, 10);
    const QString miroir = copies + QStringLiteral("/Documents/") + QDir(b.Dossier + QStringLiteral("/Documents")).relativeFilePath(b.Document);
    EXPECT_EQ(LireOctets(miroir), LireOctets(b.Document));
    EXPECT_FALSE(QFile::exists(miroir + QStringLiteral(".part")));

    const QByteArray original = LireOctets(b.Document);
    QByteArray memeTaille = original;
    // Qt shares the bytes until this write, which detaches memeTaille and leaves original
    // untouched.
    memeTaille[0] = 'X';
    EcrireOctets(b.Document, memeTaille);
    b.Base->CopieDeSurete(copies, 10);
    // The mirror compares sizes, not contents: a document changed without changing length is not
    // copied again, and the earlier bytes stay.
    EXPECT_EQ(LireOctets(miroir), original);

    // One byte more is enough for the document to be copied again.
    EcrireOctets(b.Document, original + "!");
    b.Base->CopieDeSurete(copies, 10);
    EXPECT_EQ(LireOctets(miroir), original + "!");
    // Files are never taken from the mirror.
    QFile::remove(b.Document);
    b.Base->CopieDeSurete(copies, 10);
    EXPECT_TRUE(QFile::exists(miroir));
}
