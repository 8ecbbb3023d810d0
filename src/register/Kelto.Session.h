#pragma once
// What the whole workstation shares at run time: its settings file read and
// written one value at a time, the one open company base and how the current
// company is chosen, opened and created, the page-switch hook of the main
// window, the backup policy, and (through Kelto.HorsDuFil.h) the background
// runner. Everything here runs on the main thread, except HorsDuFil's work.
#include <QList>
#include <QString>
#include <functional>

#include "Kelto.Base.h"
#include "Kelto.HorsDuFil.h"

// ---------------------------------------------------------------- settings

QString LireReglage(const QString& ASection, const QString& ACle, const QString& ADefaut = QString());
// An empty value removes the key. Never raises: a failure is logged.
void EcrireReglage(const QString& ASection, const QString& ACle, const QString& AValeur);

// ---------------------------------------------------------------- current company

// The open company base; nullptr when no company exists or its base was
// refused. Owned here: callers never keep it beyond the current action.
TkBase* BaseOuverte();
// Why the last opening was refused; empty when none.
QString RefusBase();
// The generation of the open company: it moves at every opening, creation and
// closing, so that a page or a background exchange tells "still the company I
// showed" by this number, never by the base's address (a freed base and a new
// one may share an address). Any thread may read it.
quint64 GenerationEntreprise();
// Installed by the main window: shows a main page (0 invoices, 1 clients,
// 2 company). Empty until then.
extern std::function<void(quint8)> MontrerPage;

// The numbers of the companies, ascending: the sub-folders of
// DossierEntreprises named by a positive number written plainly ("7", never
// "07") that hold "entreprise.sqlite".
QList<int> NumerosEntreprises();
QString CheminEntreprise(int ANumero);
// Opens the current company ("Poste"/"Entreprise", else the lowest number)
// into BaseOuverte. Never raises: a refusal leaves BaseOuverte empty, its
// message in RefusBase and in the log.
void OuvrirEntreprise();
// Creates the next company, opens it, makes it current and returns it.
// Raises EkBase; BaseOuverte is then empty.
TkBase& CreerEntreprise();
void FermerEntreprise();

// ---------------------------------------------------------------- integrity check of the open base

// Where the background integrity check of the open base stands.
enum class TkEtatVerification { evAucune, evEnCours, evFaite, evEchec };
// After each opening of the current company (OuvrirEntreprise) the integrity check
// (TkBase::VerifierFichier) runs in the background; its result is kept here
// for the register page and the support report, and each discrepancy is
// logged once. While the last check of a base reports discrepancies, its
// backup pruning keeps the last copy made before the first bad check.
void LancerVerification();
TkEtatVerification EtatVerification();
// The discrepancies of the last check of the open base, or the sentence of
// its failure; empty while it runs, when none has run, or when it is clean.
QStringList EcartsDeVerification();
// Called on the main thread when a check of the open base has ended.
extern std::function<void()> OnVerification;

// ---------------------------------------------------------------- the base last seen

// Keeps, for the base file of ABase, the id and fingerprint of its last
// journal entry in the settings; nothing while ABase is an older base not
// yet accepted. Done at each closing, after each validation and each backup
// copy. Never raises.
void RetenirTeteDuJournal(TkBase& ABase);
// At the opening: the sentence "La base est plus ancienne que la dernière
// vue sur ce poste : …" when the journal of ABase is shorter than the one
// kept for its file, or holds another entry at the id kept; else empty.
QString ControlerAnciennete(TkBase& ABase);
// The user takes the open base as it is: its journal's head becomes the one
// kept, and validations are allowed again. Every issued file the base does
// not record as delivered to a platform may have left after the copy: its
// send is noted uncertain ("ENVOI_INCERTAIN"), in one transaction, so that
// its next send asks the platform what it holds first.
void AccepterBaseAncienne();

// ---------------------------------------------------------------- a base put back

// A base that may be older than what a platform has seen: an older copy put
// back (accepted or not yet), or a base this workstation never opened (a
// restore onto another computer). Every request that changes a platform's
// state and that the base does not record as answered may then have reached
// it already, exactly as after a lost answer.
struct TkReprise {
    bool Posee = false;
    bool Copie = false;  // an older copy put back; else a base new to this workstation
    // The journal's entry after which a mark on an item (a check, an
    // answer, the user's word) settles it.
    qint64 Depuis = 0;
    // The highest ids the base held then: items of a higher id are new.
    qint64 MaxFlux = 0;
    qint64 MaxFacture = 0;
    qint64 MaxEncaissement = 0;
    // Whether the row AId of the table AObjet (FLUX, FACTURES, ENCAISSEMENTS)
    // was in the base then.
    bool Couvre(const QString& AObjet, qint64 AId) const;
};
// The word that the journal's marks of a send carry for that cause.
inline const QString MotifCopie = QStringLiteral("BASE_ANCIENNE");
inline const QString MotifPosteNouveau = QStringLiteral("POSTE_NOUVEAU");
// The last one of the base: an older base not accepted yet covers
// everything; else its last entry "BASE_REPRISE"; not Posee without one.
TkReprise RepriseDeLaBase(TkBase& ABase);
// « la base a été reprise d'une copie », or « la base est ouverte pour la
// première fois sur ce poste ».
QString CauseReprise(bool ACopie);
// The base was never opened on this workstation (nothing kept of it, or
// another base was kept at its path) and may hold sends: it has a platform
// and a journal.
bool InconnueDuPoste(TkBase& ABase);
// The base is taken as it is (ACopie: an older copy accepted; else a base
// new to this workstation): each issued file not recorded delivered is
// noted uncertain ("ENVOI_INCERTAIN"), and one entry "BASE_REPRISE" names
// the items the base held, in one transaction; its head is then kept.
void NoterReprise(TkBase& ABase, bool ACopie);

// ---------------------------------------------------------------- backup policy

// "Copies" in the data folder when it was given on the command line, else
// "Orv Ledra/Copies" in the user's documents folder.
QString DossierCopiesParDefaut();
// The chosen backup folder, or the default one.
QString DossierCopies();
// Stores the backup folder, trimmed, without a trailing separator; the
// default folder (whatever its letter case) is stored as none.
void ChoisirDossierCopies(const QString& ADossier);
// Takes a copy of the open base (reason: "validation", "émission",
// "fermeture"...) into the company's own folder in DossierCopies, named by
// its number, keeping CopiesGardees copies there. True on
// success or when no base is open; else false with the translated sentence
// in AErreur, the failure kept in "Copies"/"Echec" and logged. Never raises.
bool FaireCopieDeSurete(const QString& AMotif, QString& AErreur);
// The moment of the last successful copy, "05/03/2024 14:07"; empty when none.
QString DerniereCopie();
// The sentence of the last failed copy; empty after a success.
QString EchecDeCopie();
// "yyyy-mm-dd hh:nn" (the first 16 characters of AValeur) shown in the user's
// short date format, a space and "hh:nn"; empty when they do not read.
QString FormaterMomentCopie(const QString& AValeur);
