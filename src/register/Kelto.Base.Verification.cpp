// The base's integrity check: the journal's chain, the invoices, their lines,
// the issued files, the numbering series and the stored documents, each against
// what was frozen, and the check of a base file from a consistent image of it.
#include "Kelto.Base.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Kelto.Outils.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Schema.h"
#include "Orv.Langue.h"

#include "Kelto.Base.Interne.h"

namespace {
// Stored cents summed without overflow: a hostile value saturates and then
// differs from whatever it is compared with.
qint64 Plus(qint64 A, qint64 B) {
    // On overflow the builtin still writes a wrapped value into r, which is why r is returned only
    // when it reports none.
    qint64 r = 0;
    if (!__builtin_add_overflow(A, B, &r)) return r;
    // Two values overflow only when they share a sign, which makes B's sign enough to pick the
    // bound: the maximum plus 1 stays at the maximum, the minimum plus -1 at the minimum.
    return B > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// The stored amounts of a validated invoice that do not read back
// (MontantDeColonne), named; a NULL stands for nothing where ANulAdmis.
struct TkMontantStocke {
    QString Nom;
    TkValeurSql Valeur;
    // True unless the caller says otherwise: VerifierFactures passes false for the TTC total and
    // the amount already paid, where a NULL is then reported as unreadable.
    bool NulAdmis = true;
};
// Gives one description per unreadable amount, in the order received; an empty list means that
// each amount reads back or is a NULL that is admitted.
QStringList MontantsIllisibles(const QList<TkMontantStocke>& AMontants) {
    QStringList r;
    for (const TkMontantStocke& m : AMontants)
        if (!(m.NulAdmis && m.Valeur.EstNul()) && !MontantDeColonne(m.Valeur)) r << MontantIllisible(m.Nom, m.Valeur);
    return r;
}
}  // namespace

// The row loops call this once per row to let a caller stop a long check. The exception leaves
// Verifier altogether, so an interrupted check returns no partial result. A null FAbandon means
// that nobody can interrupt.
void TkBase::Poursuivre() const {
    if (FAbandon && FAbandon->load()) throw EkBase(Traduire(QStringLiteral("La vérification de la base a été interrompue.")));
}

// Replays the chain as Inscrire builds it: consecutive IDs, each entry quoting the fingerprint of
// the one before, and a fingerprint over the entry's own fields. Discrepancies are collected in AV
// and the reading goes on, so one run names them all.
void TkBase::VerifierJournal(TkVerification& AV) {
    // Inscrire numbers from DerniereEntree, which gives 0 for an empty journal: the first entry is
    // therefore 1.
    qint64 idAttendu = 1;
    // The first entry has no predecessor and quotes this value, the one DerniereEntree returns for
    // an empty journal.
    QString precedente = ZerosEmpreinte;
    // Holds the latest moment met, not the previous row's: it stays put when an entry goes back.
    // Entries at 10:00, 09:00 and 09:30 thus give two discrepancies, both against 10:00. Equal
    // moments pass.
    QString quandPrecedent;
    auto journal = Requete(QStringLiteral("SELECT ID, QUAND, GENRE, OBJET, ID_OBJET, CONTENU, PRECEDENTE, EMPREINTE FROM JOURNAL ORDER BY ID"));
    while (journal.Suivante()) {
        Poursuivre();
        ++AV.Entrees;
        const qint64 id = journal.Colonne(0).Entier();
        // A gap is reported once, by its first number, and counting resumes from the entry found:
        // after 4, an entry 8 reports 5 as missing and 9 is expected next.
        if (id != idAttendu) AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d manque."), {idAttendu});
        idAttendu = id + 1;
        // Moments are compared as text, as Inscrire does when it keeps the later of the clock and
        // the last entry; this needs a stored form whose text order is the order of time.
        const QString quand = journal.Colonne(1).Texte();
        const QString sienne = journal.Colonne(6).Texte();
        if (sienne != precedente) AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d ne suit pas la précédente."), {id});
        const QString empreinte = journal.Colonne(7).Texte();
        // Computed from the predecessor this entry quotes, not from the one just read: a broken
        // link and a changed content are then told apart, each with its own message.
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
        // The stored fingerprint is carried forward, not the recomputed one. If only the content
        // of entry 5 was changed, entry 5 alone is reported, because entry 6 still quotes what 5
        // has stored.
        precedente = empreinte;
    }
}

// Matches validated invoices and their journal entries both ways: each invoice looks up its entry
// and is compared field by field, then the entries that no invoice claimed are reported.
void TkBase::VerifierFactures(TkVerification& AV) {
    // The entries first, by invoice: the register is then read once.
    // The content is split only when its invoice is compared: a register
    // of 100,000 invoices keeps one text per entry in memory, not eleven.
    struct TkEntree {
        qint64 Id = 0;
        QString Contenu;
        // Set as soon as a validated invoice claims the entry, before its form is examined, so
        // that a malformed entry is not reported a second time as an orphan.
        bool Vue = false;
    };
    QHash<qint64, TkEntree> entrees;
    {
        auto q = Requete(QStringLiteral("SELECT ID, ID_OBJET, CONTENU FROM JOURNAL WHERE GENRE = 'FACTURE' AND OBJET = 'FACTURES' ORDER BY ID"));
        while (q.Suivante()) {
            Poursuivre();
            const qint64 facture = q.Colonne(1).Entier();
            const qint64 id = q.Colonne(0).Entier();
            // Rows come by rising ID, so the entry kept is the earliest validation of the invoice;
            // a later one is reported and takes no part in the comparison.
            if (entrees.contains(facture)) {
                AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d valide une seconde fois la facture d'identifiant %d (déjà à "
                                                          "l'entrée %d)."),
                                           {id, facture, entrees[facture].Id});
                continue;
            }
            entrees.insert(facture, {id, q.Colonne(2).Texte(), false});
        }
    }
    // The LEFT JOIN keeps an invoice that has no source document; an inner join would drop it from
    // the check and then report its journal entry as an orphan.
    auto q = Requete(QStringLiteral("SELECT F.ID, F.NUMERO, F.TYPE_CODE, F.DATE_FACTURE, F.TOTAL_HT, F.TOTAL_TVA, F.TOTAL_TTC, D.EMPREINTE, "
                                    "F.ID_CLIENT, F.CIRCUIT, F.CATEGORIE_VENTE, F.DEJA_PAYE, F.NET_A_PAYER "
                                    "FROM FACTURES F LEFT JOIN DOCUMENTS D ON D.ID = F.ID_DOCUMENT WHERE F.ETAT = 'VALIDEE' ORDER BY F.ID"));
    while (q.Suivante()) {
        Poursuivre();
        ++AV.Factures;
        const qint64 id = q.Colonne(0).Entier();
        const QString numero = q.Colonne(1).Texte();
        // An amount no reader of the register can take back is reported as a
        // change would be, whatever its journal entry says.
        const QStringList illisibles = MontantsIllisibles({{Traduire(QStringLiteral("total HT")), q.Colonne(4)},
                                                           {Traduire(QStringLiteral("total de TVA")), q.Colonne(5)},
                                                           {Traduire(QStringLiteral("total TTC")), q.Colonne(6), false},
                                                           {Traduire(QStringLiteral("déjà payé")), q.Colonne(11), false},
                                                           {Traduire(QStringLiteral("net à payer")), q.Colonne(12)}});
        if (!illisibles.isEmpty())
            AV.Ecarts << FormatTraduit(QStringLiteral("La facture %s porte au registre un montant qu'Orv Ledra ne lit pas : %s."),
                                       {numero, illisibles.join(QStringLiteral(", "))});
        // Reported apart from the comparison below, which goes on: a date that cannot be read may
        // still be the same text as in the journal.
        if (!DateDeColonne(q.Colonne(3)))
            AV.Ecarts << FormatTraduit(QStringLiteral("La facture %s porte au registre une date qu'Orv Ledra ne lit pas : %s."),
                                       {numero, ValeurIllisible(Traduire(QStringLiteral("date de la facture")), q.Colonne(3))});
        const auto e = entrees.find(id);
        if (e == entrees.end()) {
            AV.Ecarts << FormatTraduit(QStringLiteral("La facture %s est validée sans entrée au journal."), {numero});
            continue;
        }
        e->Vue = true;
        // Empty fields are kept by the split, so a blank value still counts as a line and the
        // positions do not shift.
        const QStringList l = e->Contenu.split(QLatin1Char('\n'));
        // Must come before the lf indexes are used: on a shorter entry they would read past the
        // end of the list.
        if (l.size() != lfNombre) {
            AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d de la facture %s n'a pas la forme d'une validation."), {e->Id, numero});
            continue;
        }
        // The fields that differ are gathered first, to give one discrepancy per invoice rather
        // than one per field.
        QStringList differences;
        const auto comparer = [&](const QString& AChamp, const QString& ARegistre, const QString& AJournal) {
            if (ARegistre != AJournal)
                differences << FormatTraduit(QStringLiteral("%s « %s » au registre, « %s » au journal"), {AChamp, ARegistre, AJournal});
        };
        // Free text goes through LigneDeJournal before it is compared, since the journal holds one
        // line per field: a tab in a number is a space there, and the raw value would differ for
        // no reason.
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
        // The exact comparison is reached only when the two differ by more than case; "b2b"
        // against "B2B" adds nothing.
        if (categorie.compare(l[lfCategorie], Qt::CaseInsensitive) != 0)
            comparer(Traduire(QStringLiteral("catégorie de vente")), categorie, l[lfCategorie]);
        comparer(Traduire(QStringLiteral("déjà payé")), QString::number(q.Colonne(11).Entier()), l[lfDejaPaye]);
        if (!differences.isEmpty())
            AV.Ecarts << FormatTraduit(QStringLiteral("La facture %s ne concorde pas avec l'entrée %d du journal : %s."),
                                       {numero, e->Id, differences.join(QStringLiteral(" ; "))});
    }
    // These point into the hash, which must not be changed until the report below is done: an
    // insertion could move its entries.
    QList<const TkEntree*> orphelines;
    for (const TkEntree& e : std::as_const(entrees))
        if (!e.Vue) orphelines << &e;
    // A QHash has no stable order; sorting by entry makes two checks of the same base give the
    // same report.
    std::sort(orphelines.begin(), orphelines.end(), [](const TkEntree* A, const TkEntree* B) { return A->Id < B->Id; });
    // The number is taken with section, which gives an empty text when the line is not there: an
    // orphan whose content is malformed is still reported.
    for (const TkEntree* e : orphelines)
        AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d valide la facture %s, qui n'est pas validée au registre."),
                                   {e->Id, e->Contenu.section(QLatin1Char('\n'), lfNumero, lfNumero)});
}

// Recomputes each validated invoice from the bottom up: quantity by price against the line's
// amount, the lines of a rate against that rate's VAT base, the VAT rows against the totals, then
// HT plus VAT against TTC. The three queries must keep the same state filter and the same order by
// invoice, or the side-by-side reading would lose rows.
void TkBase::VerifierLignes(TkVerification& AV) {
    // Three streams ordered by invoice, read side by side: one invoice's
    // lines and VAT rows are in memory at a time.
    auto factures = Requete(QStringLiteral("SELECT ID, NUMERO, TOTAL_HT, TOTAL_TVA, TOTAL_TTC FROM FACTURES WHERE ETAT = 'VALIDEE' ORDER BY ID"));
    auto lignes = Requete(QStringLiteral("SELECT L.ID_FACTURE, L.RANG, L.QUANTITE, L.PRIX_NET, L.MONTANT_HT, L.TAUX_TVA, L.CATEGORIE_TVA "
                                         "FROM FACTURES_LIGNES L JOIN FACTURES F ON F.ID = L.ID_FACTURE WHERE F.ETAT = 'VALIDEE' "
                                         "ORDER BY L.ID_FACTURE, L.RANG"));
    auto tva = Requete(QStringLiteral("SELECT T.ID_FACTURE, T.CATEGORIE_TVA, T.TAUX_TVA, T.BASE_HT, T.MONTANT_TVA FROM FACTURES_TVA T "
                                      "JOIN FACTURES F ON F.ID = T.ID_FACTURE WHERE F.ETAT = 'VALIDEE' ORDER BY T.ID_FACTURE, T.ID"));
    // Each flag says whether its stream stands on a row not yet used. Both streams are read one
    // row ahead, and that row waits for the invoice it belongs to.
    bool ligne = lignes.Suivante();
    bool rangee = tva.Suivante();
    // One group per category and rate of the current invoice: Lignes is fed by the invoice lines,
    // Base by the VAT rows, and the two must end equal.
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
        // The first match wins, and VAT rows are grouped before lines: with a VAT row at 20, a
        // line at 20.000005 joins it, while one at 5.5 or of another category does not.
        for (TkTaux& t : ATaux)
            if (t.Categorie == ACategorie && qAbs(t.Taux - ATauxTva) <= 0.00001) return t;
        // A rate met for the first time starts at zero. Lines whose rate has no VAT row therefore
        // face a base of 0, and are reported unless their sum is 0 too.
        ATaux.append({ACategorie, ATauxTva, 0, 0, 0});
        // The reference holds only until the next append to the list; callers use it at once and
        // do not keep it.
        return ATaux.last();
    };
    // Fifteen significant digits hide the noise of binary fractions and add no trailing zeros: 20
    // prints as "20", 5.5 as "5.5".
    const auto taux = [](double ATaux) { return QString::number(ATaux, 'g', 15); };
    while (factures.Suivante()) {
        Poursuivre();
        const qint64 id = factures.Colonne(0).Entier();
        QStringList differences;
        QList<TkTaux> parTaux;
        qint64 baseTva = 0;
        qint64 montantTva = 0;
        // "<=" rather than "==" lets the stream step over a row of a lower invoice, which would
        // otherwise block it for the rest of the run. With invoices 3 and 7 and rows 3, 3, 7,
        // invoice 3 takes two rows and the third waits for 7.
        while (rangee && tva.Colonne(0).Entier() <= id) {
            if (tva.Colonne(0).Entier() == id) {
                TkTaux& t = groupe(parTaux, tva.Colonne(1).Texte(), tva.Colonne(2).Reel());
                t.Base = Plus(t.Base, tva.Colonne(3).Entier());
                t.Tva = Plus(t.Tva, tva.Colonne(4).Entier());
                baseTva = Plus(baseTva, tva.Colonne(3).Entier());
                montantTva = Plus(montantTva, tva.Colonne(4).Entier());
            }
            rangee = tva.Suivante();
        }
        while (ligne && lignes.Colonne(0).Entier() <= id) {
            if (lignes.Colonne(0).Entier() == id) {
                const qint64 montant = lignes.Colonne(4).Entier();
                // Stays empty when the product is too large to be counted in cents: the exception
                // becomes a discrepancy of this line and does not end the check.
                std::optional<qint64> calcule;
                try {
                    // The price is in currency units and the stored amount in cents: 2 at 12.5
                    // gives 25.00, compared as 2500.
                    calcule = EnCentimes(ArrondirAuCentime(lignes.Colonne(2).Reel() * lignes.Colonne(3).Reel()));
                } catch (const EkMontant&) {
                }
                if (!calcule)
                    differences << FormatTraduit(QStringLiteral("la ligne %d a une quantité et un prix dont le produit passe le plus grand "
                                                                "montant que compte Orv Ledra"),
                                                 {lignes.Colonne(1).Entier()});
                else if (montant != *calcule)
                    differences << FormatTraduit(QStringLiteral("la ligne %d porte %d centimes HT, sa quantité et son prix en donnent %d"),
                                                 {lignes.Colonne(1).Entier(), montant, *calcule});
                TkTaux& t = groupe(parTaux, lignes.Colonne(6).Texte(), lignes.Colonne(5).Reel());
                // The stored amount is summed, not the recomputed one, so an error in a quantity
                // is reported on its line and does not spread to its rate.
                t.Lignes = Plus(t.Lignes, montant);
            }
            ligne = lignes.Suivante();
        }
        // Works both ways: lines of 1000 and 500 cents need a base of 1500, and a VAT row without
        // lines is reported unless its base is 0.
        for (const TkTaux& t : parTaux)
            if (t.Lignes != t.Base)
                differences << FormatTraduit(QStringLiteral("les lignes à %s %% (%s) font %d centimes HT, la TVA de ce taux porte sur %d"),
                                             {taux(t.Taux), t.Categorie, t.Lignes, t.Base});
        const qint64 ht = factures.Colonne(2).Entier();
        const qint64 montant = factures.Colonne(3).Entier();
        const qint64 ttc = factures.Colonne(4).Entier();
        // These sums run over all rates together. An invoice without VAT rows leaves both at 0 and
        // passes only if its HT and VAT totals are 0.
        if (baseTva != ht || montantTva != montant)
            differences << FormatTraduit(QStringLiteral("la TVA porte sur %d centimes HT pour %d de TVA, les totaux disent %d et %d"),
                                         {baseTva, montantTva, ht, montant});
        if (Plus(ht, montant) != ttc)
            differences << FormatTraduit(QStringLiteral("le total TTC %d n'est pas le total HT %d plus la TVA %d"), {ttc, ht, montant});
        if (!differences.isEmpty())
            AV.Ecarts << FormatTraduit(QStringLiteral("La facture %s ne concorde pas avec ses lignes : %s."),
                                       {factures.Colonne(1).Texte(), differences.join(QStringLiteral(" ; "))});
    }
}

// Checks each stored file twice, its bytes against the fingerprint of its row, then the row
// against its journal entry, and ends with the entries whose file row is gone. The entries are
// keyed by file ID.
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
        // Done before the entry is looked up, so that it covers rows that have no journal entry as
        // well.
        if (EmpreinteOctets(flux.Colonne(2).Octets()) != empreinte)
            AV.Ecarts << FormatTraduit(QStringLiteral("Le fichier émis de la facture %s a été modifié."), {numero});
        const auto e = entrees.find(id);
        if (e == entrees.end()) {
            // Only rows marked EMIS owe the journal an entry; a row with another SENS and no entry
            // is accepted as it is.
            if (flux.Colonne(7).Texte() == QLatin1String("EMIS"))
                AV.Ecarts << FormatTraduit(QStringLiteral("Le fichier émis %d de la facture %s n'a pas d'entrée au journal."), {id, numero});
            continue;
        }
        e->Vue = true;
        // The entry's lines: number, syntax, file name, size, fingerprint.
        const QStringList l = e->Contenu.split(QLatin1Char('\n'));
        // Guards the fixed indexes 0 to 4 used below.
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
        // Completes the test on the bytes: a file replaced together with the fingerprint of its
        // row passes that one, and differs here from what the journal recorded.
        comparer(Traduire(QStringLiteral("empreinte")), empreinte, l[4]);
        if (!differences.isEmpty())
            AV.Ecarts << FormatTraduit(QStringLiteral("Le fichier émis %d de la facture %s ne concorde pas avec l'entrée %d du journal : %s."),
                                       {id, numero, e->Id, differences.join(QStringLiteral(" ; "))});
    }
    QList<std::pair<qint64, qint64>> orphelines;  // entry, file
    for (auto e = entrees.cbegin(); e != entrees.cend(); ++e)
        if (!e->Vue) orphelines.append({e->Id, e.key()});
    // Pairs sort by their first member, which puts the report in journal order.
    std::sort(orphelines.begin(), orphelines.end());
    for (const auto& [entree, fichier] : orphelines)
        AV.Ecarts << FormatTraduit(QStringLiteral("Journal : l'entrée %d enregistre le fichier émis %d de la facture %s, qui n'est plus dans la base."),
                                   {entree, fichier, entrees[fichier].Contenu.section(QLatin1Char('\n'), 0, 0)});
}

// Reads each validated number against each series: its counter value must lie between 1 and the
// series' DERNIER, and two invoices may not share one.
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
    // Without a series there is no counter to hold the numbers to.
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
            // A negative value means another prefix, or a remainder that is empty, too long or not
            // all digits: the number is not of this series. With series "F-" and "F-1", "F-100"
            // reads as 100 in the first and 0 in the second, where it is skipped; "F-0" counts in
            // neither and is reported below.
            if (n < 0 || (n == 0 && compte)) continue;
            if (n == 0 || n > s.Dernier) {
                AV.Ecarts << FormatTraduit(QStringLiteral("Le numéro %s est hors du compteur de la série %s (1 à %d)."),
                                           {numero, s.Prefixe, s.Dernier});
                continue;
            }
            // Looked up by value, not by text: "F-7" and "F-007" both read as 7 and are reported
            // as the same number taken twice.
            const auto pris = s.Pris.constFind(n);
            if (pris != s.Pris.cend())
                AV.Ecarts << FormatTraduit(QStringLiteral("Le numéro %d de la série %s est pris deux fois (%s et %s)."),
                                           {n, s.Prefixe, *pris, numero});
            else
                s.Pris.insert(n, numero);
        }
    }
}

// Covers the documents that at least one invoice cites, whatever the invoice's state; DISTINCT
// keeps a document shared by several invoices from being counted and hashed more than once.
void TkBase::VerifierDocuments(TkVerification& AV) {
    auto documents = Requete(QStringLiteral("SELECT DISTINCT D.ID, D.NOM_ORIGINAL, D.CHEMIN, D.EMPREINTE FROM DOCUMENTS D "
                                            "JOIN FACTURES F ON F.ID_DOCUMENT = D.ID ORDER BY D.ID"));
    while (documents.Suivante()) {
        Poursuivre();
        ++AV.Documents;
        const QString nom = documents.Texte(QStringLiteral("NOM_ORIGINAL"));
        const QString chemin = documents.Texte(QStringLiteral("CHEMIN"));
        // An empty result means that the stored path is refused. It must be tested before the join
        // below, which would otherwise give the base's own folder.
        const QString relatif = DocumentRelatifSur(chemin);
        if (relatif.isEmpty()) {
            AV.Ecarts << FormatTraduit(QStringLiteral("Le document %s a un chemin refusé (%s)."), {nom, chemin});
            continue;
        }
        const QString complet = FDossier + QLatin1Char('/') + relatif;
        // Tested ahead of the fingerprint so that a missing file is reported as gone, not as
        // modified.
        if (!QFileInfo(complet).isFile()) {
            AV.Ecarts << FormatTraduit(QStringLiteral("Le document %s a disparu (%s)."), {nom, complet});
            continue;
        }
        QString empreinte;
        // The exception is held here so that one unreadable file does not end the check; the
        // fingerprint stays empty and the comparison below reports the document.
        try {
            empreinte = EmpreinteFichier(complet);
        } catch (const EkBase&) {
            // An unreadable document cannot be the one stored.
        }
        if (empreinte != documents.Texte(QStringLiteral("EMPREINTE")))
            AV.Ecarts << FormatTraduit(QStringLiteral("Le document %s a été modifié (%s)."), {nom, complet});
    }
}

// Each step adds its counts and discrepancies to the same result, in the order of the calls. A
// discrepancy never stops the run; an exception does.
TkVerification TkBase::Verifier() {
    TkVerification v;
    VerifierJournal(v);
    VerifierFlux(v);
    VerifierDocuments(v);
    VerifierFactures(v);
    VerifierLignes(v);
    VerifierSeries(v);
    // With true, each object of the schema is compared; the opening passes false, which limits the
    // comparison of expected objects to the freezing triggers.
    ComparerSchema(v.Ecarts, true);
    return v;
}

// Copies the base to a temporary image, then runs Verifier on the image through a connection of
// its own. AAbandon may be null; otherwise it must outlive the call. It is first read inside
// Verifier, so raising it does not cut the copy short.
TkVerification TkBase::VerifierFichier(const QString& AChemin, const std::atomic<bool>* AAbandon) {
    const QString chemin = QDir::cleanPath(QFileInfo(AChemin).absoluteFilePath());
    if (!QFileInfo(chemin).isFile()) throw EkBase(FormatTraduit(QStringLiteral("La base %s est introuvable."), {chemin}));
    // The image is taken in one read, so the check never sees half of a
    // change, and the program's writes never wait for the whole check.
    QTemporaryDir dossier(QDir::tempPath() + QStringLiteral("/orv-ledra-verification-XXXXXX"));
    if (!dossier.isValid())
        throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {dossier.path()}));
    // The folder is declared before the connection and the base, and is therefore destroyed after
    // them: the image is closed by the time it is deleted.
    const QString image = dossier.filePath(QStringLiteral("image.sqlite"));
    {
        // This block closes the connection to the real base before the check starts; only the copy
        // needs it.
        const std::unique_ptr<TkConnexion> source = Connecter(chemin);
        CopierEnLigne(source->Poignee(), image);
    }
    auto co = std::make_unique<TkConnexion>(image, false);
    Configurer(*co, false);
    // Takes the real path, not the image's: documents are looked for beside it, and from the
    // temporary folder each would seem to have disappeared. This constructor does not call
    // Controler, so the image is checked at the schema version it has, without being upgraded.
    TkBase base(std::move(co), chemin);
    base.FAbandon = AAbandon;
    return base.Verifier();
}
