/*
 * Keeps the one open company base of the workstation and decides which one it is, from the
 * settings file or, failing that, the lowest company number. An opening first closes the previous
 * base, compares the new one's journal with the head kept in the settings, notes a base new to
 * this workstation, then starts an integrity check in the background. Closing and backup store the
 * journal's head again, which the next opening compares. Generation ties these steps together: a
 * background result is applied only while the number read at its launch is still current.
 */
#include "Kelto.Session.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <atomic>
#include <exception>
#include <memory>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Hote.Ini.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

// The file is loaded again at each call, so a value just written by EcrireReglage is seen at once.
// A failure ends in ADefaut and the caller gets no sign of it.
QString LireReglage(const QString& ASection, const QString& ACle, const QString& ADefaut) {
    try {
        TkFichierIni ini;
        ini.Charger(FichierReglages());
        return ini.Lire(ASection, ACle, ADefaut);
    } catch (...) {
        return ADefaut;
    }
}

// The whole file is loaded, changed by one key and saved, so the other keys go back with it.
// Several calls in a row are separate saves: a failure between two of them leaves the first one
// written.
void EcrireReglage(const QString& ASection, const QString& ACle, const QString& AValeur) {
    try {
        const QString chemin = FichierReglages();
        TkFichierIni ini;
        ini.Charger(chemin);
        ini.Ecrire(ASection, ACle, AValeur);
        ini.Enregistrer(chemin);
    } catch (const Exception& e) {
        Journaliser(FormatTraduit(QStringLiteral("Réglage [%s] %s non écrit : %s"), {ASection, ACle, e.Message()}));
    } catch (const std::exception& e) {
        Journaliser(FormatTraduit(QStringLiteral("Réglage [%s] %s non écrit : %s"), {ASection, ACle, e.what()}));
    }
}

// ---------------------------------------------------------------- current company

std::function<void(quint8)> MontrerPage;

namespace {

// Sole owner of the base. BaseOuverte and CreerEntreprise hand out its bare address, which dies at
// the next FermerEntreprise, and both an opening and a creation begin with that call.
std::unique_ptr<TkBase> Ouverte;
// Set only when an opening fails, and emptied at the start of the next opening or after a
// creation. No open base with an empty Refus therefore means that none was found or that it was
// closed, not that it was refused.
QString Refus;
// The open company's generation: it moves at every opening, creation and
// closing, so that the completion of a background work knows whether the
// base it was launched for is still the open one.
// Read by the workers of sends, between two items.
std::atomic<quint64> Generation{0};
// Touched on the main thread only, like EcartsVerif: the check's worker writes to its own result
// object, and the completion copies from there.
TkEtatVerification EtatVerif = TkEtatVerification::evAucune;
// Set when the base whose check runs is closed: the check stops.
std::shared_ptr<std::atomic<bool>> AbandonVerif;
QStringList EcartsVerif;

// The exception is thrown again to recover its type, so AErreur must not be null. The :: is
// needed: inside this namespace the plain name would find only this overload, which takes an
// exception_ptr.
QString MessageDe(const std::exception_ptr& AErreur) {
    try {
        std::rethrow_exception(AErreur);
    } catch (const std::exception& e) {
        return ::MessageDe(e);
    } catch (...) {
        return Traduire(QStringLiteral("Erreur inattendue."));
    }
}

// The text is always 16 characters long, as in "2024-03-05 14:07". FormaterMomentCopie and
// EchecDeCopie cut stored values at that length, so the format cannot change here alone.
QString MomentReglage() { return MaintenantLocal().toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// A lone "/" is left as it is, since removing it would turn the root into an empty path: "/a/b//"
// gives "/a/b" and "///" gives "/".
QString SansSeparateurFinal(QString AChemin) {
    while (AChemin.size() > 1 && AChemin.endsWith(QLatin1Char('/'))) AChemin.chop(1);
    return AChemin;
}

}  // namespace

TkBase* BaseOuverte() { return Ouverte.get(); }

QString RefusBase() { return Refus; }

quint64 GenerationEntreprise() { return Generation.load(); }

QList<int> NumerosEntreprises() {
    QList<int> numeros;
    const QDir dossier(DossierEntreprises());
    if (!dossier.exists()) return numeros;
    for (const QString& nom : dossier.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool nombre = false;
        const int n = nom.toInt(&nombre);
        // Only the plain writing: CheminEntreprise(n) must name this folder.
        if (!nombre || n <= 0 || QString::number(n) != nom) continue;
        // A numbered folder without its base file is not counted as a company, so OuvrirEntreprise
        // never falls back to it.
        if (QFileInfo(CheminEntreprise(n)).isFile()) numeros << n;
    }
    // The folder listing is ordered by name, which puts "10" before "2". OuvrirEntreprise takes
    // the first number as the lowest, so the order must be numeric.
    std::sort(numeros.begin(), numeros.end());
    return numeros;
}

QString CheminEntreprise(int ANumero) {
    return DossierEntreprises() + QLatin1Char('/') + QString::number(ANumero) + QStringLiteral("/entreprise.sqlite");
}

void FermerEntreprise() {
    // Must come before the reset, as the head is read from the open base. For an older base not
    // yet accepted nothing is kept, so the next opening compares with the same head and warns
    // again.
    if (Ouverte) RetenirTeteDuJournal(*Ouverte);
    ++Generation;
    // The worker shares ownership of this flag, so dropping our pointer just after leaves it a
    // valid one to read until it stops.
    if (AbandonVerif) AbandonVerif->store(true);
    AbandonVerif.reset();
    EtatVerif = TkEtatVerification::evAucune;
    EcartsVerif.clear();
    Ouverte.reset();
}

void OuvrirEntreprise() {
    FermerEntreprise();
    Refus.clear();
    bool lu = false;
    const QString reglage = LireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise")).trimmed();
    int numero = reglage.toInt(&lu);
    // The setting may be absent, unreadable or name a company whose file is gone. With "5" stored
    // and only companies 2 and 9 present, company 2 is opened and "2" is stored once the opening
    // has succeeded.
    if (!lu || numero <= 0 || !QFileInfo(CheminEntreprise(numero)).isFile()) {
        const QList<int> numeros = NumerosEntreprises();
        if (numeros.isEmpty()) {
            Journaliser(QStringLiteral("Aucune entreprise décrite sur ce poste"));
            return;
        }
        numero = numeros.first();
    }
    const QString chemin = CheminEntreprise(numero);
    try {
        auto base = TkBase::Ouvrir(chemin, false);
        const int version = base->VersionSchema();
        // The comparison has to run before any RetenirTeteDuJournal on this base, which would
        // overwrite the very head it is compared with. An empty sentence means that the base is
        // not taken for an older one.
        base->PoserBaseAncienne(ControlerAnciennete(*base), base->DerniereEntree().Id);
        if (!base->BaseAncienne().isEmpty()) Journaliser(Format(QStringLiteral("Base %s : %s"), {chemin, base->BaseAncienne()}));
        else
            try {
                // Reached only when the base was not found older: an older one waits for the
                // user's word in AccepterBaseAncienne. On a base never seen here, NoterReprise
                // also keeps its head, so the next opening no longer finds it unknown.
                if (InconnueDuPoste(*base)) NoterReprise(*base, false);
            } catch (...) {
                // Failing to write the note does not refuse the base: the inner try keeps the
                // error from the outer catch, and the opening goes on.
                Journaliser(Format(QStringLiteral("Base %s : sa reprise sur ce poste n'a pas pu être notée : %s"),
                                   {chemin, MessageDe(std::current_exception())}));
            }
        // The base stays local until its checks are over, so an error in them leaves BaseOuverte
        // empty. Generation moves next, before LancerVerification reads it for its completion.
        Ouverte = std::move(base);
        ++Generation;
        // Texts are compared, not numbers: a stored "07" opens company 7 and is rewritten as "7".
        if (reglage != QString::number(numero))
            EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QString::number(numero));
        Journaliser(Format(QStringLiteral("Entreprise %d ouverte : %s, schéma %d"), {numero, chemin, version}));
        LancerVerification();
    } catch (...) {
        Ouverte.reset();
        Refus = MessageDe(std::current_exception());
        Journaliser(Format(QStringLiteral("Entreprise %d refusée : %s"), {numero, Refus}));
    }
}

// Nothing is caught here: an error reaches the caller, and the company open before is already
// closed by then. No integrity check is started for the new base, whose state stays evAucune.
TkBase& CreerEntreprise() {
    FermerEntreprise();
    const QString chemin = NouvelleBaseEntreprise(DossierEntreprises());
    Ouverte = TkBase::Ouvrir(chemin, false);
    ++Generation;
    Refus.clear();
    // A folder number used again by a new base: what was kept of the old
    // one no longer applies.
    RetenirTeteDuJournal(*Ouverte);
    // The name of the new file's folder is the company number, the form in which OuvrirEntreprise
    // reads this setting.
    EcrireReglage(QStringLiteral("Poste"), QStringLiteral("Entreprise"), QFileInfo(chemin).dir().dirName());
    Journaliser(QStringLiteral("Entreprise créée : ") + chemin);
    return *Ouverte;
}

namespace {

// What the workstation keeps about one base file, in a section of the
// settings named after the file's path.
QString SectionDeBase(const QString& AChemin) {
    // The path is made absolute and cleaned first, so that two spellings of one file lead to the
    // same section. A base moved elsewhere gets another section and counts as never seen.
    return QStringLiteral("Base-") + EmpreinteTexte(QDir::cleanPath(QFileInfo(AChemin).absoluteFilePath())).left(16);
}

}  // namespace

// ---------------------------------------------------------------- the base last seen

void RetenirTeteDuJournal(TkBase& ABase) {
    // Only what is committed: a transaction still open may yet be undone.
    if (!ABase.BaseAncienne().isEmpty() || ABase.EnTransaction()) return;
    try {
        const TkEntreeJournal tete = ABase.DerniereEntree();
        const QString section = SectionDeBase(ABase.Chemin());
        EcrireReglage(section, QStringLiteral("Chemin"), ABase.Chemin());
        // Written as the id, a space and the fingerprint. ControlerAnciennete splits at the space
        // and ignores the value unless it finds exactly two parts.
        EcrireReglage(section, QStringLiteral("Tete"), QString::number(tete.Id) + QLatin1Char(' ') + tete.Empreinte);
        // The first entry tells this base from another one put at its path.
        if (tete.Id > 0)
            EcrireReglage(section, QStringLiteral("Premiere"),
                          ABase.Valeur(QStringLiteral("SELECT EMPREINTE FROM JOURNAL WHERE ID = 1")).Texte());
    } catch (...) {
        Journaliser(Format(QStringLiteral("Base %s : la dernière entrée du journal n'a pas pu être retenue : %s"),
                           {ABase.Chemin(), MessageDe(std::current_exception())}));
    }
}

namespace {

// Another base put at the path of the one this workstation kept: its
// journal does not begin with the entry kept.
bool AutreBase(TkBase& ABase) {
    const QString premiere = LireReglage(SectionDeBase(ABase.Chemin()), QStringLiteral("Premiere"));
    // With no first entry kept there is nothing to contradict, so the base counts as the same one
    // and the comparison of heads goes on.
    if (premiere.isEmpty()) return false;
    const TkValeurSql vue = ABase.Valeur(QStringLiteral("SELECT EMPREINTE FROM JOURNAL WHERE ID = 1"));
    // An empty journal also means another base, since the one kept had at least its first entry.
    return vue.EstNul() || vue.Texte() != premiere;
}

}  // namespace

QString ControlerAnciennete(TkBase& ABase) {
    // Heads of two unrelated journals say nothing about age. The base passes here, and
    // InconnueDuPoste, which repeats this test, then treats it as new to the workstation.
    if (AutreBase(ABase)) return QString();
    const QStringList tete = LireReglage(SectionDeBase(ABase.Chemin()), QStringLiteral("Tete")).split(QLatin1Char(' '));
    bool lu = false;
    const qint64 id = tete.value(0).toLongLong(&lu);
    // A head kept from an empty journal has id 0 and proves nothing, so it never makes a base look
    // older.
    if (tete.size() != 2 || !lu || id <= 0) return QString();
    // Only the entry at the kept id matters. With 42 kept, a journal ending at 40 has no such
    // entry and gets the first sentence; one of 45 entries with another fingerprint at 42 gets the
    // second; one of 45 with the same fingerprint has simply grown and passes.
    const TkValeurSql empreinte = ABase.Valeur(QStringLiteral("SELECT EMPREINTE FROM JOURNAL WHERE ID = ?"), {id});
    if (empreinte.EstNul())
        return FormatTraduit(QStringLiteral("La base est plus ancienne que la dernière vue sur ce poste : son journal s'arrête à l'entrée %d, "
                                            "ce poste en a vu %d. Aucune facture ne se valide tant que vous ne l'acceptez pas telle qu'elle "
                                            "est : ses numéros suivants ont peut-être déjà été donnés."),
                             {ABase.DerniereEntree().Id, id});
    if (empreinte.Texte() != tete.value(1))
        return FormatTraduit(QStringLiteral("La base est plus ancienne que la dernière vue sur ce poste : son entrée %d du journal n'est pas "
                                            "celle que ce poste a vue. Aucune facture ne se valide tant que vous ne l'acceptez pas telle "
                                            "qu'elle est : ses numéros suivants ont peut-être déjà été donnés."),
                             {id});
    return QString();
}

bool InconnueDuPoste(TkBase& ABase) {
    // The base counts as known only if a head is kept and the first entry still matches. A head
    // left by another base at the same path is not enough.
    if (!LireReglage(SectionDeBase(ABase.Chemin()), QStringLiteral("Tete")).isEmpty() && !AutreBase(ABase)) return false;
    // Nothing of it can be at a platform: a base without a platform, or
    // with nothing in its journal yet.
    const TkValeurSql code = ABase.Valeur(QStringLiteral("SELECT CODE FROM PLATEFORME WHERE ID = 1"));
    return !code.EstNul() && code.Texte() != QLatin1String("MANUEL") && ABase.DerniereEntree().Id > 0;
}

void NoterReprise(TkBase& ABase, bool ACopie) {
    // Marks written since the older base was opened (a check, an answer)
    // are this workstation's: they still settle their item.
    const qint64 depuis = ACopie && ABase.TeteAncienne() > 0 ? ABase.TeteAncienne() : ABase.DerniereEntree().Id;
    const QString cause = ACopie ? MotifCopie : MotifPosteNouveau;
    // Each issued file the base does not record as delivered may have left
    // after the copy was taken: its send is uncertain, so that the next one
    // asks the platform first what it holds under the number.
    QList<std::pair<qint64, QString>> peutEtrePartis;
    {
        // Takes issued files that have no platform id, are not "MANUEL" and have no journal entry
        // of an ENVOI kind after depuis. For a base new to this workstation depuis is the last
        // entry, so no file is spared by an earlier mark. The block ends the request before the
        // transaction begins.
        TkRequete q = ABase.Requete(QStringLiteral("SELECT F.ID, F.PLATEFORME FROM FLUX F WHERE F.SENS = 'EMIS' AND F.ID_PLATEFORME IS NULL "
                                                   "AND F.PLATEFORME <> 'MANUEL' AND NOT EXISTS (SELECT 1 FROM JOURNAL J WHERE J.OBJET = "
                                                   "'FLUX' AND J.ID_OBJET = F.ID AND J.ID > ? AND J.GENRE LIKE 'ENVOI%') ORDER BY F.ID"),
                                    {depuis});
        while (q.Suivante()) peutEtrePartis.append({q.Entier(QStringLiteral("ID")), q.Texte(QStringLiteral("PLATEFORME"))});
    }
    // The table name is joined into the SQL text, so pass only literals. An empty table gives 0,
    // and Couvre then finds no positive id in it.
    const auto plusGrand = [&ABase](const QString& ATable) {
        return ABase.Valeur(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM ") + ATable).Entier();
    };
    const QString moment = HorodatageMaintenant();
    TkTransaction t(ABase);
    for (const auto& [flux, plateforme] : peutEtrePartis)
        ABase.Inscrire(QStringLiteral("ENVOI_INCERTAIN"), QStringLiteral("FLUX"), flux, ContenuDeJournal({plateforme, moment, cause}));
    // The other sends (a period's items, a payment) are named by no mark of
    // their own: this entry says which items the base held then.
    ABase.Inscrire(QStringLiteral("BASE_REPRISE"), QStringLiteral("BASE"), 0,
                   ContenuDeJournal({cause, moment, QString::number(depuis), QString::number(plusGrand(QStringLiteral("FLUX"))),
                                     QString::number(plusGrand(QStringLiteral("FACTURES"))),
                                     QString::number(plusGrand(QStringLiteral("ENCAISSEMENTS")))}));
    // The order of what follows matters: RetenirTeteDuJournal does nothing while a transaction is
    // open or the base is still marked older. The commit and the clearing of the mark must both
    // precede it, and the head kept then includes the entries just written.
    t.Valider();
    Journaliser(Format(ACopie ? QStringLiteral("Base %s acceptée telle qu'elle est, à l'entrée %d du journal ; %d fichier(s) émis non "
                                               "remis à vérifier avant tout envoi, et ce qui n'est pas noté déclaré demandé avant de "
                                               "partir")
                              : QStringLiteral("Base %s jamais vue sur ce poste, ouverte à l'entrée %d du journal ; %d fichier(s) émis "
                                               "non remis à vérifier avant tout envoi, et ce qui n'est pas noté déclaré demandé avant "
                                               "de partir"),
                       {ABase.Chemin(), depuis, static_cast<int>(peutEtrePartis.size())}));
    ABase.PoserBaseAncienne(QString());
    RetenirTeteDuJournal(ABase);
}

TkReprise RepriseDeLaBase(TkBase& ABase) {
    TkReprise r;
    if (!ABase.BaseAncienne().isEmpty()) {
        // Not accepted yet: everything it holds may have left after the copy.
        r.Posee = true;
        r.Copie = true;
        r.Depuis = ABase.TeteAncienne();
        // With the highest possible value, Couvre answers true for every id of the three tables
        // until the user accepts the base.
        r.MaxFlux = r.MaxFacture = r.MaxEncaissement = std::numeric_limits<qint64>::max();
        return r;
    }
    const TkValeurSql contenu = ABase.Valeur(
        QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'BASE_REPRISE' AND OBJET = 'BASE' AND ID_OBJET = 0 ORDER BY ID DESC LIMIT 1"));
    if (contenu.EstNul()) return r;
    // Fields are read by their place in the entry NoterReprise writes: 0 cause, 1 moment, 2
    // depuis, then the highest ids of FLUX, FACTURES and ENCAISSEMENTS. A missing field reads as
    // 0. Adding one anywhere but at the end would shift the older entries.
    const QStringList l = contenu.Texte().split(QLatin1Char('\n'));
    r.Posee = true;
    r.Copie = l.value(0) != MotifPosteNouveau;
    r.Depuis = l.value(2).toLongLong();
    r.MaxFlux = l.value(3).toLongLong();
    r.MaxFacture = l.value(4).toLongLong();
    r.MaxEncaissement = l.value(5).toLongLong();
    return r;
}

// The limit is included: with MaxFlux at 120, file 120 was in the base and file 121 is new. An
// unknown table name gives false.
bool TkReprise::Couvre(const QString& AObjet, qint64 AId) const {
    if (!Posee) return false;
    if (AObjet == QLatin1String("FLUX")) return AId <= MaxFlux;
    if (AObjet == QLatin1String("FACTURES")) return AId <= MaxFacture;
    return AObjet == QLatin1String("ENCAISSEMENTS") && AId <= MaxEncaissement;
}

QString CauseReprise(bool ACopie) {
    return ACopie ? Traduire(QStringLiteral("la base a été reprise d'une copie"))
                  : Traduire(QStringLiteral("la base est ouverte pour la première fois sur ce poste"));
}

void AccepterBaseAncienne() {
    // Does nothing unless the open base is marked older, so a second call writes no second entry.
    // Errors of NoterReprise reach the caller.
    if (!Ouverte || Ouverte->BaseAncienne().isEmpty()) return;
    NoterReprise(*Ouverte, true);
}

// ---------------------------------------------------------------- integrity check of the open base

std::function<void()> OnVerification;

namespace {

// The backup folder of the open company: each company has a folder of its
// own, named by its number, so that one company's pruning never takes
// another's copies.
QString DossierCopiesOuverte() { return DossierCopies() + QLatin1Char('/') + QFileInfo(Ouverte->Dossier()).fileName(); }

// Runs from the check's completion, which has made sure that a base is open; Ouverte is used here
// without a test.
void FinVerification(const QString& AChemin, const TkVerification& AResultat, const QString& ADerniereCopie) {
    const QString section = SectionDeBase(AChemin);
    EcrireReglage(section, QStringLiteral("Chemin"), AChemin);
    Journaliser(Format(QStringLiteral("Vérification de %s : %d entrées du journal, %d fichiers émis, %d documents, %d factures, %d écarts"),
                       {AChemin, AResultat.Entrees, AResultat.Fichiers, AResultat.Documents, AResultat.Factures, AResultat.Ecarts.size()}));
    // The schema's differences were logged at the opening.
    QStringList vus = Ouverte->EcartsDeSchema();
    // Starting from the schema's differences, vus also gathers each one logged here. If the schema
    // gave A and the check returns A, B, B, only B is logged, and once.
    for (const QString& ecart : AResultat.Ecarts) {
        if (vus.contains(ecart)) continue;
        vus << ecart;
        Journaliser(Format(QStringLiteral("Base %s : %s"), {AChemin, ecart}));
    }
    // A good result removes both keys, so the next backup no longer has a copy to spare from
    // pruning.
    if (AResultat.Bonne()) {
        EcrireReglage(section, QStringLiteral("Ecarts"), QString());
        EcrireReglage(section, QStringLiteral("Temoin"), QString());
        return;
    }
    // The first bad check names the evidence; later ones keep it.
    const bool dejaMauvaise = !LireReglage(section, QStringLiteral("Ecarts")).isEmpty();
    EcrireReglage(section, QStringLiteral("Ecarts"), QString::number(AResultat.Ecarts.size()));
    if (!dejaMauvaise) EcrireReglage(section, QStringLiteral("Temoin"), ADerniereCopie);
}

}  // namespace

void LancerVerification() {
    if (!Ouverte) return;
    const quint64 ouverture = Generation.load();
    const QString chemin = Ouverte->Chemin();
    const QString copies = DossierCopiesOuverte();
    EtatVerif = TkEtatVerification::evEnCours;
    EcartsVerif.clear();
    struct TkTravailVerification {
        TkVerification Resultat;
        QString DerniereCopie;  // the newest backup copy when the check began
    };
    // Shared by the two functions below, which outlive this call: the worker fills it and the
    // completion reads it afterwards.
    const auto travail = std::make_shared<TkTravailVerification>();
    if (AbandonVerif) AbandonVerif->store(true);
    AbandonVerif = std::make_shared<std::atomic<bool>>(false);
    HorsDuFil(
        [travail, chemin, copies, abandon = AbandonVerif] {
            // Listed before the check starts, so that a copy taken while it runs cannot be named
            // as the one made before the discrepancies were found.
            const QStringList existantes = CopiesDeSurete(copies);
            if (!existantes.isEmpty()) travail->DerniereCopie = existantes.last();
            travail->Resultat = TkBase::VerifierFichier(chemin, abandon.get());
        },
        [travail, chemin, ouverture](const QString& AErreur) {
            // The company was closed or changed during the check: its result would be shown for,
            // and logged against, the wrong base. It is dropped and OnVerification is not called.
            if (ouverture != Generation || !Ouverte) return;
            if (!AErreur.isEmpty()) {
                EtatVerif = TkEtatVerification::evEchec;
                EcartsVerif = {FormatTraduit(QStringLiteral("La vérification de la base n'a pas pu se faire : %s"), {AErreur})};
            } else {
                EtatVerif = TkEtatVerification::evFaite;
                EcartsVerif = travail->Resultat.Ecarts;
                FinVerification(chemin, travail->Resultat, travail->DerniereCopie);
            }
            if (OnVerification) OnVerification();
        });
}

TkEtatVerification EtatVerification() { return EtatVerif; }

QStringList EcartsDeVerification() { return EcartsVerif; }

// ---------------------------------------------------------------- backup policy

QString DossierCopiesParDefaut() {
    if (!DossierImpose.isEmpty()) return DossierDonnees() + QStringLiteral("/Copies");
    return SansSeparateurFinal(DossierDocumentsUtilisateur()) + QStringLiteral("/Orv Ledra/Copies");
}

QString DossierCopies() {
    const QString choisi = LireReglage(QStringLiteral("Copies"), QStringLiteral("Dossier")).trimmed();
    return choisi.isEmpty() ? DossierCopiesParDefaut() : choisi;
}

void ChoisirDossierCopies(const QString& ADossier) {
    QString dossier = SansSeparateurFinal(ADossier.trimmed());
    // Storing nothing for the default keeps the setting following it: if the default folder
    // changes later, DossierCopies changes with it.
    if (dossier.compare(SansSeparateurFinal(DossierCopiesParDefaut()), Qt::CaseInsensitive) == 0) dossier.clear();
    EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Dossier"), dossier);
}

bool FaireCopieDeSurete(const QString& AMotif, QString& AErreur) {
    AErreur.clear();
    if (!Ouverte) return true;
    QString dossier;
    try {
        dossier = DossierCopiesOuverte();
        const QString section = SectionDeBase(Ouverte->Chemin());
        // The copy to spare counts only while discrepancies are on record. It is empty too when no
        // copy existed at the first bad check.
        const QString temoin =
            LireReglage(section, QStringLiteral("Ecarts")).isEmpty() ? QString() : LireReglage(section, QStringLiteral("Temoin"));
        const QString copie = Ouverte->CopieDeSurete(dossier, CopiesGardees, temoin);
        // Written only once the copy has been made, so a failure leaves the moment of the last
        // good copy in place.
        EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Derniere"), MomentReglage());
        EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), QString());
        Journaliser(Format(QStringLiteral("Copie de sûreté (%s) : %s"), {AMotif, copie}));
        RetenirTeteDuJournal(*Ouverte);
        return true;
    } catch (...) {
        // The folder is declared outside the try so that the sentence can name it; it is empty if
        // the error came before it was known.
        const QString message = MessageDe(std::current_exception());
        AErreur = FormatTraduit(QStringLiteral("La copie de sûreté n'a pas pu se faire dans %s : %s"), {dossier, message});
        // The moment comes first, at its fixed 16 characters, then a space and the message.
        // EchecDeCopie separates them by position.
        EcrireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"), MomentReglage() + QLatin1Char(' ') + message);
        Journaliser(Format(QStringLiteral("Copie de sûreté (%s) en échec : %s"), {AMotif, message}));
        return false;
    }
}

QString FormaterMomentCopie(const QString& AValeur) {
    // Date and time are read apart: a moment inside the spring-forward gap
    // is still the moment that was written.
    if (AValeur.size() < 16 || AValeur[10] != QLatin1Char(' ')) return QString();
    // Only the first 16 characters are read, so a stored failure such as "2024-03-05 14:07 disk
    // full" can be passed whole. The size test above also protects the reading of character 10.
    const QDate date = QDate::fromString(AValeur.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime heure = QTime::fromString(AValeur.mid(11, 5), QStringLiteral("HH:mm"));
    if (!date.isValid() || !heure.isValid()) return QString();
    return date.toString(ReglagesFormat().DateCourte) + QLatin1Char(' ') + heure.toString(QStringLiteral("HH:mm"));
}

QString DerniereCopie() { return FormaterMomentCopie(LireReglage(QStringLiteral("Copies"), QStringLiteral("Derniere"))); }

QString EchecDeCopie() {
    const QString echec = LireReglage(QStringLiteral("Copies"), QStringLiteral("Echec"));
    if (echec.isEmpty()) return QString();
    // The same value serves twice: its beginning gives the moment, and what follows character 16,
    // without the space, gives the message.
    return FormatTraduit(QStringLiteral("La copie de sûreté du %s a échoué : %s"), {FormaterMomentCopie(echec), echec.mid(16).trimmed()});
}
