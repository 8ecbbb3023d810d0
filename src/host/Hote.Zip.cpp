/*
 * Reads named members of a ZIP archive through libzip, either whole into a byte array or piece by
 * piece through a stream. Both paths look the member up by name, then fix a ceiling: the smaller
 * of the member limit and what remains of the archive's total. They add the bytes they inflate to
 * one count held by the archive object, so a stream needs its archive to outlive it. Failures in
 * libzip and exceeded limits are raised as EZip with a short text.
 */
#include "Hote.Zip.h"

#include <QFile>
#include <atomic>
#include <zip.h>

namespace {
std::atomic<qint64> LimiteMembre{0};
std::atomic<qint64> LimitePaquet{0};

qint64 MaxMembre() {
    // Loaded once, so the value tested is the value returned; zero or less selects the built-in
    // limit.
    const qint64 l = LimiteMembre.load();
    return l > 0 ? l : TkArchiveZip::OctetsMaxMembre;
}
qint64 MaxPaquet() {
    const qint64 l = LimitePaquet.load();
    return l > 0 ? l : TkArchiveZip::OctetsMaxPaquet;
}

QString ArchiveAbimee() { return QStringLiteral("archive abîmée"); }
QString ErreurDeLecture() { return QStringLiteral("erreur de lecture"); }
QString MembreTropGros() { return QStringLiteral("membre trop volumineux"); }

// libzip's error codes as our own short texts.
QString TexteErreur(int ACode) {
    switch (ACode) {
    case ZIP_ER_NOZIP: return QStringLiteral("ce n'est pas une archive ZIP");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_MEMORY:
    case ZIP_ER_NOENT: return ErreurDeLecture();
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("archive chiffrée");
    default: return ArchiveAbimee();
    }
}
}  // namespace

struct TkArchiveZip::TkInterne {
    zip_t* Archive = nullptr;
    qint64 Lus = 0;
};

// A stream already open keeps the ceiling it computed when it was opened.
void TkArchiveZip::PoserLimites(qint64 AMembre, qint64 APaquet) {
    LimiteMembre = AMembre;
    LimitePaquet = APaquet;
}

TkArchiveZip::TkArchiveZip(const QString& AFichier) : F(std::make_unique<TkInterne>()) {
    int erreur = 0;
    F->Archive = zip_open(QFile::encodeName(AFichier).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erreur);
    if (!F->Archive) throw EZip(TexteErreur(erreur));
    const zip_int64_t membres = zip_get_num_entries(F->Archive, 0);
    if (membres < 0 || membres > MembresMax) {
        // The destructor does not run when a constructor throws, so the archive is closed here.
        zip_discard(F->Archive);
        F->Archive = nullptr;
        throw EZip(QStringLiteral("archive aux membres trop nombreux"));
    }
}

TkArchiveZip::~TkArchiveZip() {
    if (F->Archive) zip_discard(F->Archive);
}

bool TkArchiveZip::Contient(const QString& ANom) const {
    return zip_name_locate(F->Archive, ANom.toUtf8().constData(), 0) >= 0;
}

bool TkArchiveZip::Lire(const QString& ANom, QByteArray& AOctets) {
    AOctets.clear();
    const zip_int64_t index = zip_name_locate(F->Archive, ANom.toUtf8().constData(), 0);
    if (index < 0) return false;
    zip_file_t* membre = zip_fopen_index(F->Archive, zip_uint64_t(index), 0);
    if (!membre) throw EZip(TexteErreur(zip_error_code_zip(zip_get_error(F->Archive))));
    // Closes the member on every way out, including the throws in the loop below.
    struct TkFermeture {
        zip_file_t* M;
        ~TkFermeture() { zip_fclose(M); }
    } fermeture{membre};

    // With 250 MiB already read under the default limits, 6 MiB remain, less than the 100 MiB a
    // member may take.
    const qint64 max = std::min(MaxMembre(), MaxPaquet() - F->Lus);
    QByteArray sortie;
    qint64 produits = 0;
    char bloc[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(membre, bloc, sizeof bloc);
        if (n < 0) throw EZip(TexteErreur(zip_error_code_zip(zip_file_get_error(membre))));
        if (n == 0) break;
        // Checked before the resize: the new size is capped at max, and must still hold produits +
        // n bytes for the copy.
        if (produits + n > max) throw EZip(MembreTropGros());
        // The buffer grows with what was really inflated, by doubling.
        if (produits + n > sortie.size())
            sortie.resize(qsizetype(std::min<qint64>(max, std::max<qint64>(produits + n, 2 * std::max<qint64>(sortie.size(), 65536)))));
        memcpy(sortie.data() + produits, bloc, size_t(n));
        produits += n;
    }
    sortie.truncate(qsizetype(produits));
    // Counted only once the member is complete; after a throw, AOctets stays empty and the total
    // is unchanged.
    F->Lus += produits;
    AOctets = std::move(sortie);
    return true;
}

TkFluxMembreZip::TkFluxMembreZip(TkArchiveZip& AArchive, const QString& ANom) : FArchive(AArchive) {
    const zip_int64_t index = zip_name_locate(AArchive.F->Archive, ANom.toUtf8().constData(), 0);
    // FMembre stays null, so Existe() is false and Lire returns 0.
    if (index < 0) return;
    FMembre = zip_fopen_index(AArchive.F->Archive, zip_uint64_t(index), 0);
    if (!FMembre) throw EZip(TexteErreur(zip_error_code_zip(zip_get_error(AArchive.F->Archive))));
    FMax = std::min(MaxMembre(), MaxPaquet() - AArchive.F->Lus);
}

TkFluxMembreZip::~TkFluxMembreZip() {
    if (FMembre) zip_fclose(FMembre);
}

qint64 TkFluxMembreZip::Lire(char* ADestination, qint64 ATaille) {
    if (!FMembre || ATaille <= 0) return 0;
    const zip_int64_t n = zip_fread(FMembre, ADestination, zip_uint64_t(ATaille));
    if (n < 0) throw EZip(TexteErreur(zip_error_code_zip(zip_file_get_error(FMembre))));
    if (FProduits + n > FMax) throw EZip(MembreTropGros());
    FProduits += n;
    // Counted piece by piece, so a stream abandoned midway still uses up the archive's total.
    FArchive.F->Lus += n;
    return n;
}
