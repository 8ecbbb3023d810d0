// The invoices page's actions around documents and issued files: reading a
// document into drafts (from its button or from the command line), saving a
// copy of the issued file for a deposit by hand, noting a status by hand, and
// the timer of the automatic status fetch.
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "Hote.Exception.h"
#include "Hote.Systeme.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Import.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Choisisseurs.h"
#include "Kelto.Dialogue.h"
#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Session.h"
#include "Orv.Incidents.h"
#include "Orv.Langue.h"

namespace {
// Two sections share one key name, CleDossier, so the folder documents are read from and the
// folder issued files are saved to are remembered apart.
const QString SectionDocuments = QStringLiteral("Documents");
const QString SectionFichiers = QStringLiteral("Fichiers");
const QString CleDossier = QStringLiteral("Dossier");

// The delay before a document named at start-up is read. The timer only arms the reading; it
// happens once the event loop runs.
constexpr int AttenteDocumentMs = 400;
// The first automatic fetch comes 5 seconds after DemarrerReleve, the following ones every 600000
// ms, that is ten minutes.
constexpr int PremiereReleveMs = 5000;
constexpr int ReleveMs = 600000;

// The kinds of document the window reads.
const char* const Extensions[] = {"xlsx", "xlsm", "xls", "csv",  "txt", "docx", "docm", "doc", "rtf",
                                  "odt",  "pdf",  "png", "jpg",  "jpeg", "tif", "tiff", "bmp", "xml"};

// The open dialog's filters. Names match case-sensitively here, and a
// document often comes as "FACTURE.PDF": each pattern is offered in both cases.
QString FiltreDocuments() {
    // The 18 extensions give 36 patterns, "*.pdf" and "*.PDF" for one of them. A name in mixed
    // case such as "Facture.Pdf" is reached through the second filter, which shows all files.
    QStringList motifs;
    for (const char* e : Extensions) motifs << QStringLiteral("*.") + QLatin1String(e);
    for (const char* e : Extensions) motifs << QStringLiteral("*.") + QString::fromLatin1(e).toUpper();
    return Traduire(QStringLiteral("Excel, CSV, Word, PDF, photos et factures électroniques")) + QStringLiteral(" (") +
           motifs.join(QLatin1Char(' ')) + QStringLiteral(");;") + Traduire(QStringLiteral("Tous les fichiers")) +
           QStringLiteral(" (*)");
}

// The remembered folder when it still exists, else the user's documents.
QString DossierDeDepart(const QString& ASection) {
    // isDir() is false for a folder since deleted and for a path that is now a plain file, so both
    // fall back to the documents folder.
    const QString dossier = LireReglage(ASection, CleDossier);
    if (!dossier.isEmpty() && QFileInfo(dossier).isDir()) return dossier;
    return DossierDocumentsUtilisateur();
}

// suffix() gives what follows the last dot: "Facture.03.PDF" becomes ".pdf". A name without an
// extension gives an empty string rather than a lone dot.
QString ExtensionMinuscule(const QString& AFichier) {
    const QString suffixe = QFileInfo(AFichier).suffix().toLower();
    return suffixe.isEmpty() ? QString() : QLatin1Char('.') + suffixe;
}
}  // namespace

// ---------------------------------------------------------------- documents

void TkPageFactures::SurLireDocument() {
    // The drafts go into the company base, so without one the dialog is not even opened.
    if (!BaseOuverte()) return;
    const QString fichier = ChoisirFichierAOuvrir(this, Traduire(QStringLiteral("Le document de la facture")),
                                                  DossierDeDepart(SectionDocuments), FiltreDocuments());
    if (fichier.isEmpty()) return;
    // Remembered before the reading: a document that fails to read still brings the next dialog
    // back to its folder.
    EcrireReglage(SectionDocuments, CleDossier, QDir::toNativeSeparators(QFileInfo(fichier).absolutePath()));
    LireDocument(fichier);
}

// Keeps the file name and arms a single-shot timer that ends in SurAttenteDocument. A second call
// replaces both, so the last file asked for is the one read.
void TkPageFactures::LireDocumentAuDemarrage(const QString& AFichier) {
    FDocumentAttendu = AFichier;
    // Destroying the earlier timer also drops its connection and its pending timeout.
    delete FAttenteDocument;
    FAttenteDocument = new QTimer(this);
    FAttenteDocument->setObjectName(QStringLiteral("FAttenteDocument"));
    FAttenteDocument->setSingleShot(true);
    FAttenteDocument->setInterval(AttenteDocumentMs);
    // The page is the timer's parent and the connection's context, so a page destroyed before the
    // delay is not called back.
    QObject::connect(FAttenteDocument, &QTimer::timeout, this, [this] { Garder([this] { SurAttenteDocument(); }); });
    FAttenteDocument->start();
}

void TkPageFactures::SurAttenteDocument() {
    if (FAttenteDocument) FAttenteDocument->stop();
    // Taken and cleared before the reading starts: a second call finds an empty name and stops,
    // and one request reads its document once.
    const QString fichier = FDocumentAttendu;
    FDocumentAttendu.clear();
    if (fichier.isEmpty()) return;
    // Without a company the name is not kept for later; the message sends the user to the button
    // instead.
    if (BaseOuverte())
        LireDocument(fichier);
    else
        Signaler(Traduire(QStringLiteral("Décrivez d'abord votre entreprise : le document se lira ensuite, par « Lire un "
                                         "document… ».")),
                 true);
}

// Shared by the button and the start-up timer. A reading ends in one of three ways: a failure, one
// draft that is opened, or a message over the refreshed register.
void TkPageFactures::LireDocument(const QString& AFichier) {
    TkBase* base = BaseOuverte();
    if (!base) return;
    const QString extension = ExtensionMinuscule(AFichier);
    // The trail receives the extension alone, not the file's name or folder.
    AjouterAuFil(QStringLiteral("lecture d'un document ") + extension);
    TkBrouillonsLus lus;
    QString erreur;
    // False with an empty erreur ends without a word; false with a text shows that text as an
    // error.
    if (!LireEtMontrerDocument(*base, AFichier, lus, erreur)) {
        if (!erreur.isEmpty()) Signaler(erreur, true);
        return;
    }
    const int n = static_cast<int>(lus.Ids.size());
    Journaliser(Format(QStringLiteral("Document lu (%s) : %d brouillon(s)"), {extension, n}));
    // A single draft is opened at once. Its remarks and the client read are handed over before
    // OuvrirFacture.
    if (n == 1) {
        SetRemarquesDocument(lus.Remarques);
        // The last argument ties the client read to its draft; it is 0 when the document gave no
        // client name.
        SetClientLu(lus.ClientLu, lus.ClientLuCp, lus.ClientLu.isEmpty() ? 0 : lus.Ids[0]);
        OuvrirFacture(lus.Ids[0]);
        return;
    }
    // The window may have been closed on another company meanwhile: the
    // register is the one of the base open now.
    if (FMode != TkModeFactures::mfRegistre)
        MontrerRegistre();
    else
        RemplirRegistre();
    Signaler(FormatPluriel(QStringLiteral("%d brouillon créé : ouvrez-le pour le vérifier."),
                           QStringLiteral("%d brouillons créés : ouvrez chacun pour le vérifier."), n, {n}),
             false);
}

// ---------------------------------------------------------------- issued file

void TkPageFactures::SurExporter() {
    TkBase* base = BaseOuverte();
    TkFluxEmis flux;
    // Both an open base and an issued file are needed; DernierFlux fills flux when it succeeds.
    if (!base || !DernierFlux(flux)) return;
    const QString choisi = ChoisirDossier(this, Traduire(QStringLiteral("Où enregistrer le fichier à déposer")),
                                          DossierDeDepart(SectionFichiers));
    if (choisi.isEmpty()) return;
    // Without its trailing separator (the root stays itself).
    const QString dossier = QDir::cleanPath(choisi);
    QString chemin;
    try {
        // The copy returns the path it wrote, and the log, the message and the file explorer all
        // use that one.
        chemin = CopierFichierEmis(*base, flux.Id, dossier);
    } catch (const Exception& e) {
        Signaler(FormatTraduit(QStringLiteral("Le fichier n'est pas enregistré : %s"), {e.Message()}), true);
        return;
    }
    // Remembered after the copy succeeded, so a folder that could not be written to is not offered
    // next time.
    EcrireReglage(SectionFichiers, CleDossier, QDir::toNativeSeparators(dossier));
    Journaliser(QStringLiteral("Fichier émis enregistré : ") + chemin);
    Signaler(FormatTraduit(QStringLiteral("Enregistré : %s. Déposez-le sur le portail de votre plateforme, puis notez « "
                                          "Déposée »."),
                           {chemin}),
             false);
    MontrerDansExplorateur(chemin);
}

// ---------------------------------------------------------------- manual status

void TkPageFactures::SurStatutChoisi() {
    AfficherChampsStatut();
    // The net to pay is proposed only into a blank field: an amount already typed survives a
    // change of status and back.
    if (FStatut->Code() == QLatin1String("212") && FStatutMontant->Texte().trimmed().isEmpty())
        FStatutMontant->SetTexte(FormaterNombre(FFacture.NetAPayer.VersDouble(), 2));
    Disposer();
}

// Checks what the chosen status requires, stores it, then rereads the files. A refusal at any step
// leaves the typed fields as they are.
void TkPageFactures::SurNoter() {
    TkBase* base = BaseOuverte();
    TkFluxEmis flux;
    if (!base || !DernierFlux(flux)) return;
    bool ok = false;
    int code = FStatut->Code().toInt(&ok);
    // A choice whose code is not a number is noted as 200.
    if (!ok) code = 200;
    // 210 and 213 require a reason and 212 an amount; for other codes both are passed empty, with
    // avecMontant false.
    const bool avecMotif = code == 213 || code == 210;
    const bool avecMontant = code == 212;
    const QString motif = avecMotif ? FStatutMotif->Texte().trimmed() : QString();
    if (avecMotif && motif.isEmpty()) {
        Signaler(FormatTraduit(QStringLiteral("« %s » demande son motif."), {LibelleStatut(code)}), true);
        return;
    }
    TkMontant montant;
    if (avecMontant) {
        double valeur = 0;
        bool lu = LireMontantSaisi(FStatutMontant->Texte(), valeur) && valeur > 0;
        if (lu) {
            try {
                // The rounding can throw; that is turned into the same refusal as an unreadable
                // amount. A typed 0.004 passes the test above but rounds to 0.00 and is refused
                // below, while 0.01 is accepted.
                montant = ArrondirAuCentime(valeur);
            } catch (const Exception&) {
                lu = false;
            }
        }
        // A positive amount below half a cent rounds to nothing.
        if (!lu || montant <= TkMontant()) {
            Signaler(Traduire(QStringLiteral("« Encaissée » demande le montant encaissé.")), true);
            return;
        }
    }
    try {
        NoterStatut(*base, flux.Id, code, motif, montant, avecMontant);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    Journaliser(Format(QStringLiteral("Statut %d noté pour la facture %s"), {code, FFacture.Numero}));
    // Cleared only after the status is stored, so that the next one starts from empty fields.
    FStatutMotif->SetTexte(QString());
    FStatutMontant->SetTexte(QString());
    RelireFichiers(*base);
    if (code == 210)
        Signaler(Traduire(QStringLiteral("Refusée par le client : elle reste au registre. Corrigez-la par un avoir, puis "
                                         "refaites-la sous un nouveau numéro.")),
                 true);
    else if (code == 213)
        Signaler(Traduire(QStringLiteral("Rejetée par la plateforme : corrigez ce qui l'a fait rejeter, puis « Émettre à "
                                         "nouveau… ».")),
                 true);
    else
        Signaler(FormatTraduit(QStringLiteral("Statut noté : %s."), {LibelleStatut(code)}), false);
}

// Settles one status per call, the first of FAVerifier.
void TkPageFactures::SurTrancher() {
    TkBase* base = BaseOuverte();
    if (!base || FAVerifier.isEmpty()) return;
    // A copy, so it stays valid if the list is rebuilt while the question is open.
    const TkStatutAVerifier a = FAVerifier.first();
    const QString nom = FReglages.NomPlateforme();
    // Without a file before it: this file's, or none of the base's.
    const bool seul = a.IdAncien == 0;
    // In both questions rpOui means the file shown (this one, or the corrected one) and rpNon the
    // alternative (none, or the previous one). rpAucune leaves the status to be decided later.
    const TkReponse r =
        seul ? ConfirmerOuRester(Traduire(QStringLiteral("Ce statut est-il celui de ce fichier ?")),
                                 PhraseStatutAVerifier(a, nom) + QStringLiteral("\n\n") +
                                     Traduire(QStringLiteral("Noté sur ce fichier, il en devient le statut ; écarté, le fichier garde "
                                                             "son état.")),
                                 Traduire(QStringLiteral("Ce fichier")), Traduire(QStringLiteral("Aucun de ses fichiers")), false)
             : ConfirmerOuRester(
                   Traduire(QStringLiteral("À quel fichier ce statut se rapporte-t-il ?")),
                   PhraseStatutAVerifier(a, nom) + QStringLiteral("\n\n") +
                       Traduire(QStringLiteral("Noté sur le fichier corrigé, il en devient le statut ; noté sur le précédent, le "
                                               "fichier corrigé garde son état.")),
                   Traduire(QStringLiteral("Le fichier corrigé")), Traduire(QStringLiteral("Le fichier précédent")), false);
    if (r == TkReponse::rpAucune) return;
    // The company may have changed while the question was open.
    base = BaseOuverte();
    if (!base) return;
    try {
        TrancherStatut(*base, a, r == TkReponse::rpOui);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    RelireFichiers(*base);
    if (seul) {
        Signaler(r == TkReponse::rpOui
                     ? FormatTraduit(QStringLiteral("Statut « %s » noté sur le fichier de la facture %s."), {LibelleStatut(a.Code), a.Numero})
                     : FormatTraduit(QStringLiteral("Statut « %s » écarté : le fichier de la facture %s garde son état."),
                                     {LibelleStatut(a.Code), a.Numero}),
                 false);
        return;
    }
    Signaler(r == TkReponse::rpOui
                 ? FormatTraduit(QStringLiteral("Statut « %s » noté sur le fichier corrigé de la facture %s."), {LibelleStatut(a.Code), a.Numero})
                 : FormatTraduit(QStringLiteral("Statut « %s » noté sur le fichier précédent de la facture %s : le fichier corrigé garde "
                                                "son état."),
                                 {LibelleStatut(a.Code), a.Numero}),
             r == TkReponse::rpOui);
}

// ---------------------------------------------------------------- status fetch

void TkPageFactures::DemarrerReleve() {
    // This parameter stops the timer only; SurRelever still fetches on request.
    if (ParametrePresent(QStringLiteral("sansreleve"))) return;
    // The timer is created once. A later call goes back to the short first delay and restarts it.
    if (!FMinuteur) {
        FMinuteur = new QTimer(this);
        FMinuteur->setObjectName(QStringLiteral("FMinuteur"));
        QObject::connect(FMinuteur, &QTimer::timeout, this, [this] { Garder([this] { SurMinuteur(); }); });
    }
    FMinuteur->setInterval(PremiereReleveMs);
    FMinuteur->start();
}

void TkPageFactures::SurMinuteur() {
    // The first tick moves the timer to its long period: ticks come at about 5 s, then 605 s, then
    // 1205 s.
    if (FMinuteur) FMinuteur->setInterval(ReleveMs);
    Relever(false);
}

// True makes the fetch speak even when it finds nothing new or cannot be made; the timer's fetch
// stays quiet then.
void TkPageFactures::SurRelever() { Relever(true); }
