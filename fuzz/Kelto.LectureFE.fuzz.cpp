// Any bytes as a file offered to the import of the company's own e-invoices,
// read against a company base: EstFichierFe answers, and LireFichierFe gives a
// reading or one of its own errors (EkLectureFE, or EkMontant for amounts the
// money type cannot hold), each with a sentence; nothing is written.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Kelto.Base.h"
#include "Kelto.Entreprise.h"
#include "Kelto.LectureFE.h"
#include "Kelto.Outils.h"

namespace {
QTemporaryDir* Dossier = nullptr;
TkBase* Base = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Dossier = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/ledra-fuzz-fe-XXXXXX"));
    DossierImpose = Dossier->path() + QStringLiteral("/donnees");
    QDir().mkpath(DossierImpose);
    Base = TkBase::Ouvrir(Dossier->filePath(QStringLiteral("entreprise.sqlite")), true).release();
    TkEntreprise e = LireEntreprise(*Base);
    e.RaisonSociale = QStringLiteral("Atelier Morvan & Fils");
    e.Siren = QStringLiteral("732829320");
    EnregistrerEntreprise(*Base, e);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    const QString chemin = Dossier->filePath(QStringLiteral("facture.xml"));
    {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(AOctets), static_cast<qint64>(ATaille));
    }
    (void)EstFichierFe(chemin);
    try {
        const TkLectureFE l = LireFichierFe(*Base, chemin);
        for (const QString& t : l.Refus + l.Remarques)
            if (t.isEmpty()) std::abort();
        if (l.Syntaxe.isEmpty() || l.Saisie.Etat != QLatin1String("BROUILLON")) std::abort();
    } catch (const EkLectureFE& e) {
        if (e.Message().isEmpty()) std::abort();
    } catch (const EkMontant& e) {
        if (e.Message().isEmpty()) std::abort();
    }
    if (Base->Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS")).Entier() != 0) std::abort();
    return 0;
}
