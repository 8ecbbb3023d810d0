// An upload of an issued file to SUPER PDP (its local fake, on loopback),
// whole: the checks in the base before it leaves, its mark, the request, and
// the answer noted, as the invoices page does it. Three companies share the
// workstation, whose journals hold what years of use leave before the uploads
// measured: 0, 10,000 and 100,000 entries (invoices, files, the marks and
// answers of past uploads). An upload's cost must not grow with that history:
// the three run in turns, each turn opening its company anew, and the ratios
// of the larger journals over the empty one are judged near 1. The main
// thread's time (CPU) is the base's share; the real time adds the request and
// the thread's start.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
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

constexpr int Envois = 20;  // uploads measured in each run
constexpr qint64 Tailles[] = {0, 10000, 100000};  // entries of past use in each company's journal

struct TkEntrepriseBanc {
    int Numero = 0;
    qint64 Client = 0;
};

struct TkBanc {
    std::unique_ptr<QTemporaryDir> Dossier;
    std::unique_ptr<TkFauxSuperPdp> Faux;
    QList<TkEntrepriseBanc> Entreprises;  // one per size, in the order of Tailles
};

// Brings the journal to AEntrees entries of past use, on objects of their
// own: per invoice of the past, its validation, its file, and the mark and
// the answer of its upload.
void Vieillir(TkBase& ABase, qint64 AEntrees) {
    static const QString genres[] = {QStringLiteral("FACTURE"), QStringLiteral("FLUX"), QStringLiteral("ENVOI_EN_COURS"),
                                     QStringLiteral("ENVOI")};
    TkTransaction t(ABase);
    for (qint64 i = 0; i < AEntrees; ++i) {
        const int k = static_cast<int>(i % 4);
        ABase.Inscrire(genres[k], k == 0 ? QStringLiteral("FACTURES") : QStringLiteral("FLUX"), 1000000 + i / 4,
                       QStringLiteral("SUPERPDP\n2025-01-01T00:00:00.000Z"));
    }
    t.Valider();
}

TkBanc& Banc() {
    static TkBanc banc;
    if (banc.Faux) return banc;
    banc.Dossier = std::make_unique<QTemporaryDir>(qEnvironmentVariable("LEDRA_BENCH_DOSSIER", QDir::tempPath()) +
                                                   QStringLiteral("/ledra-envoi-XXXXXX"));
    DossierImpose = banc.Dossier->path();
    banc.Faux = std::make_unique<TkFauxSuperPdp>();
    banc.Faux->TenirFactures();
    ConfigurerPlateformeLocale({banc.Faux->Racine(), QString(), QString(), banc.Faux->Racine()});
    for (const qint64 taille : Tailles) {
        TkBase& base = CreerEntreprise();
        TkEntrepriseBanc e;
        e.Numero = QFileInfo(base.Chemin()).dir().dirName().toInt();
        CompleterEntrepriseExemple(base);
        TkClient c = ClientExemple();
        e.Client = EnregistrerClient(base, c);
        AjouterAdresseFe(base, e.Client, QStringLiteral("SIREN"), SirenClientExemple, QString(), true, QStringLiteral("SAISIE"));
        TkReglagesPlateforme r = LireReglagesPlateforme(base);
        r.Code = QStringLiteral("SUPERPDP");
        r.Environnement = QStringLiteral("BAC_A_SABLE");
        r.ModeAcces = QStringLiteral("IDENTIFIANTS");
        r.ClientId = QString::fromStdString(banc.Faux->Jetons.ClientId);
        r.Secret = QString::fromStdString(banc.Faux->Jetons.Secret);
        EnregistrerReglagesPlateforme(base, r);
        Vieillir(base, taille);
        banc.Entreprises << e;
    }
    FermerEntreprise();
    return banc;
}

// Makes the company of the size AIndice current and opens it, as the program
// does at its start; the integrity check that an opening starts is let finish
// first: it is the start's, not the upload's.
TkBase& Ouvrir(qsizetype AIndice) {
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(Banc().Entreprises[AIndice].Numero));
    OuvrirEntreprise();
    while (EtatVerification() == TkEtatVerification::evEnCours) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return *BaseOuverte();
}

void Envoi(benchmark::State& AEtat, qsizetype AIndice) {
    const TkEntrepriseBanc& e = Banc().Entreprises[AIndice];
    TkBase& base = Ouvrir(AIndice);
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
        f.IdClient = e.Client;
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

QString NomEnvoi(qsizetype AIndice) { return QStringLiteral("Envoi/%1").arg(Tailles[AIndice]); }
QString RunEnvoi(qsizetype AIndice) { return NomEnvoi(AIndice) + QStringLiteral("/iterations:%1/real_time").arg(Envois); }

class TkRapport : public TkRapportTemps {
    void Resumer() override {
        std::printf("\nAn upload, whole (median of the turns)   empty journal %.2f ms   10,000 entries %.2f ms   100,000 entries %.2f ms\n",
                    TempsMedian(RunEnvoi(0)), TempsMedian(RunEnvoi(1)), TempsMedian(RunEnvoi(2)));
        RatioObjectif("10,000 entries / empty journal", RunEnvoi(1), RunEnvoi(0), 1.2);
        RatioObjectif("100,000 entries / empty journal", RunEnvoi(2), RunEnvoi(0), 1.2);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    InitialiserHttp();
    std::vector<std::pair<std::string, std::function<void(benchmark::State&)>>> bancs;
    for (qsizetype i = 0; i < qsizetype(std::size(Tailles)); ++i)
        bancs.push_back({NomEnvoi(i).toStdString(), [i](benchmark::State& AEtat) { Envoi(AEtat, i); }});
    EnAlternance(ToursObjectif(), bancs,
                 [](benchmark::internal::Benchmark* B) { B->Iterations(Envois)->Unit(benchmark::kMillisecond)->UseRealTime(); });
    TkRapport rapport;
    const int code = ExecuterBancs(argc, argv, rapport);
    FermerEntreprise();
    OublierPlateformeLocale();
    return code;
}
