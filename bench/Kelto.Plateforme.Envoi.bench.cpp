// An upload of an issued file to SUPER PDP (its local fake, on loopback),
// whole: the checks in the base before it leaves, its mark, the request, and
// the answer noted, as the invoices page does it. The company's journal
// holds what years of use leave before the uploads measured: 0, 10,000 and
// 100,000 entries (invoices, files, the marks and answers of past uploads).
// An upload's cost must not grow with that history: the ratios of the larger
// journals over the empty one stay near 1. The main thread's time (CPU) is
// the base's share; the real time adds the request and the thread's start.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>

#include "EntrepriseExemple.h"
#include "FauxSuperPdp.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.Clients.h"
#include "Kelto.Emission.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.h"
#include "Kelto.Registre.h"
#include "Kelto.Session.h"
#include "PlateformeLocale.h"
#include "RapportTemps.h"

namespace {

constexpr int Envois = 20;  // uploads measured at each size

struct TkBanc {
    std::unique_ptr<QTemporaryDir> Dossier;
    std::unique_ptr<TkFauxSuperPdp> Faux;
    qint64 Client = 0;
    qint64 Ajoutees = 0;  // entries of past use written so far
};

TkBanc& Banc() {
    static TkBanc banc;
    if (banc.Faux) return banc;
    banc.Dossier = std::make_unique<QTemporaryDir>(qEnvironmentVariable("LEDRA_BENCH_DOSSIER", QDir::tempPath()) +
                                                   QStringLiteral("/ledra-envoi-XXXXXX"));
    DossierImpose = banc.Dossier->path();
    banc.Faux = std::make_unique<TkFauxSuperPdp>();
    banc.Faux->TenirFactures();
    ConfigurerPlateformeLocale({banc.Faux->Racine(), QString(), QString(), banc.Faux->Racine()});
    TkBase& base = CreerEntreprise();
    CompleterEntrepriseExemple(base);
    TkClient c = ClientExemple();
    banc.Client = EnregistrerClient(base, c);
    AjouterAdresseFe(base, banc.Client, QStringLiteral("SIREN"), SirenClientExemple, QString(), true, QStringLiteral("SAISIE"));
    TkReglagesPlateforme r = LireReglagesPlateforme(base);
    r.Code = QStringLiteral("SUPERPDP");
    r.Environnement = QStringLiteral("BAC_A_SABLE");
    r.ModeAcces = QStringLiteral("IDENTIFIANTS");
    r.ClientId = QString::fromStdString(banc.Faux->Jetons.ClientId);
    r.Secret = QString::fromStdString(banc.Faux->Jetons.Secret);
    EnregistrerReglagesPlateforme(base, r);
    return banc;
}

// Brings the journal to AEntrees entries of past use, on objects of their
// own: per invoice of the past, its validation, its file, and the mark and
// the answer of its upload.
void Vieillir(TkBase& ABase, qint64 AEntrees) {
    static const QString genres[] = {QStringLiteral("FACTURE"), QStringLiteral("FLUX"), QStringLiteral("ENVOI_EN_COURS"),
                                     QStringLiteral("ENVOI")};
    TkBanc& b = Banc();
    if (b.Ajoutees >= AEntrees) return;
    TkTransaction t(ABase);
    for (; b.Ajoutees < AEntrees; ++b.Ajoutees) {
        const int k = static_cast<int>(b.Ajoutees % 4);
        ABase.Inscrire(genres[k], k == 0 ? QStringLiteral("FACTURES") : QStringLiteral("FLUX"), 1000000 + b.Ajoutees / 4,
                       QStringLiteral("SUPERPDP\n2025-01-01T00:00:00.000Z"));
    }
    t.Valider();
}

void Envoi(benchmark::State& AEtat) {
    TkBanc& b = Banc();
    TkBase& base = *BaseOuverte();
    Vieillir(base, AEtat.range(0));
    QList<qint64> flux;
    for (int i = 0; i <= Envois; ++i) {
        TkLigne l;
        l.Designation = QStringLiteral("Pose");
        l.Quantite = 1;
        l.PrixNet = 100 + i;
        l.TauxTva = 20;
        l.Nature = QStringLiteral("SERVICE");
        TkFactureSaisie f = NouvelleFacture(QStringLiteral("380"));
        f.DateFacture = Aujourdhui();
        f.IdClient = b.Client;
        f.IdSerie = SerieDeLAnnee(base, Aujourdhui().VersQDate().year());
        f.Lignes = {l};
        flux << Emettre(base, f, QStringLiteral("CII"));
    }
    QString erreur;
    const auto envoyer = [&](qint64 AFlux) {
        bool fini = false;
        EnvoyerEtNoter(base, AFlux, [&](const QString&, const QString& AErreur) {
            erreur = AErreur;
            fini = true;
        });
        const QDeadlineTimer limite(60000);
        while (!fini && !limite.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    };
    // One upload first, unmeasured: the access token and the connection are the program's, not the upload's.
    envoyer(flux.takeFirst());
    qsizetype i = 0;
    for (auto _ : AEtat) {
        envoyer(flux.value(i++));
        if (!erreur.isEmpty()) {
            AEtat.SkipWithError(erreur.toStdString().c_str());
            break;
        }
    }
    AEtat.counters["journal"] = static_cast<double>(base.DerniereEntree().Id);
}

BENCHMARK(Envoi)->Arg(0)->Arg(10000)->Arg(100000)->Iterations(Envois)->Unit(benchmark::kMillisecond)->UseRealTime();

class TkRapport : public TkRapportTemps {
    void Resumer() override {
        const QString vide = QStringLiteral("Envoi/0/iterations:%1/real_time").arg(Envois);
        std::printf("\nAn upload, whole   empty journal %.2f ms   10,000 entries %.2f ms   100,000 entries %.2f ms\n", Temps(vide),
                    Temps(QStringLiteral("Envoi/10000/iterations:%1/real_time").arg(Envois)),
                    Temps(QStringLiteral("Envoi/100000/iterations:%1/real_time").arg(Envois)));
        Ratio("10,000 entries / empty journal", QStringLiteral("Envoi/10000/iterations:%1/real_time").arg(Envois), vide);
        Ratio("100,000 entries / empty journal", QStringLiteral("Envoi/100000/iterations:%1/real_time").arg(Envois), vide);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    InitialiserHttp();
    TkRapport rapport;
    const int code = ExecuterBancs(argc, argv, rapport);
    FermerEntreprise();
    OublierPlateformeLocale();
    return code;
}
