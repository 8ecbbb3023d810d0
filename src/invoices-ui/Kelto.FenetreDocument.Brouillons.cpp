// The document window's drafts: the question asked when the lines do not
// make the total the document states, and the drafts, their clients, the
// source document and the template recorded in one transaction.
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Base.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FenetreDocument.Interne.h"
#include "Kelto.FenetreDocument.h"
#include "Kelto.Import.h"
#include "Kelto.Modeles.h"
#include "Kelto.Registre.h"
#include "Orv.Langue.h"

namespace {
// The series of the draft's year; a draft without date takes this year's, as a new invoice does.
qint64 SerieDuBrouillon(TkBase& ABase, const TkFactureSaisie& ABrouillon) {
    const TkDate date = ABrouillon.DateFacture.EstVide() ? Aujourdhui() : ABrouillon.DateFacture;
    return SerieDeLAnnee(ABase, date.VersQDate().year());
}

// Clears the number of the draft when the register already holds it, and
// gives a draft without number the series it will take one from. True when
// the number was cleared.
bool RegerNumero(TkBase& ABase, TkFactureSaisie& ABrouillon) {
    const QString numero = ABrouillon.Numero.trimmed();
    bool efface = false;
    if (!numero.isEmpty() &&
        ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE NUMERO = ?"), {numero}).Entier() > 0) {
        ABrouillon.Numero.clear();
        efface = true;
    }
    if (ABrouillon.Numero.trimmed().isEmpty()) {
        ABrouillon.Numero.clear();
        ABrouillon.IdSerie = SerieDuBrouillon(ABase, ABrouillon);
    }
    return efface;
}

// The totals the document states, kept on the draft its lines do not make:
// the draft says so until its lines make them or the user accepts the lines'.
void GarderTotauxDuDocument(const TkLecture& ALecture, TkFactureSaisie& ABrouillon) {
    // The total without VAT also when the check of the reading set it aside.
    const bool htDit = ALecture.TotalHtTrouve() || ALecture.TotalHtContredit;
    const bool ttcDit = ALecture.TotalTtcTrouve();
    if (!htDit && !ttcDit) return;
    ABrouillon.ATotauxLus = true;
    ABrouillon.SansHtLu = !htDit;
    ABrouillon.SansTtcLu = !ttcDit;
    ABrouillon.TotalHtLu = htDit ? ArrondirAuCentime(ALecture.TotalHtTrouve() ? ALecture.TotalHt : ALecture.TotalHtDuDocument) : TkMontant();
    ABrouillon.TotalTtcLu = ttcDit ? ArrondirAuCentime(ALecture.TotalTtc) : TkMontant();
    ABrouillon.ATvaLue = ALecture.TotalTvaTrouve();
    ABrouillon.TotalTvaLu = ABrouillon.ATvaLue ? ArrondirAuCentime(ALecture.TotalTva) : TkMontant();
    ABrouillon.EcartAccepte = false;
}

// A field's name inside a sentence: its first letter in lower case, unless the word is an acronym ("TVA", "Total TTC"
// gives "total TTC").
QString NomEnCoursDePhrase(const QString& ANom) {
    if (ANom.isEmpty() || (ANom.size() > 1 && ANom[1].isUpper())) return ANom;
    return ANom.left(1).toLower() + ANom.mid(1);
}

QString NumeroDejaAuRegistre(const QString& ANumero) {
    return FormatTraduit(QStringLiteral("Le numéro %s est déjà au registre : ce brouillon prendra un numéro de la série. "
                                        "Ce document a-t-il déjà été lu ?"),
                         {ANumero});
}
}  // namespace

// ---- The drafts ----

void TkFenetreDocument::CreerBrouillons() {
    if (FFe) {
        CreerBrouillonFe();
        return;
    }
    if (FDesigne != -1) ArreterDesignation();
    if (!FCsv && FLecture.EstDevis) return;
    const QString ecart = EcartAvecLeDocument(), douteux = ValeursNonConfirmees(), manquant = ValeursNonTrouvees();
    const QString vendeur = FCsv ? QString() : FVendeurAutre;
    QStringList question;
    for (const QString& q : {vendeur, ecart, douteux, manquant})
        if (!q.isEmpty()) question << q;
    const QString titre = !vendeur.isEmpty()   ? Traduire(QStringLiteral("Le vendeur n'est pas votre entreprise"))
                          : !ecart.isEmpty()   ? Traduire(QStringLiteral("Les lignes ne font pas le total du document"))
                          : !douteux.isEmpty() ? Traduire(QStringLiteral("Des valeurs lues ne sont pas confirmées"))
                                               : Traduire(QStringLiteral("Des valeurs n'ont pas été trouvées"));
    if (!question.isEmpty() &&
        !Confirmer(titre,
                   question.join(QStringLiteral("\n\n")), Traduire(QStringLiteral("Créer quand même")),
                   Traduire(QStringLiteral("Revenir à la lecture")), false)) {
        Signaler(Traduire(QStringLiteral("Rien n'a été créé : vérifiez les lignes, ou désignez la bonne colonne.")), false);
        return;
    }
    const QList<TkLecture> lectures = FCsv ? FLectures : QList<TkLecture>{FLecture};
    FResultat = TkBrouillonsLus();
    TkBrouillonsLus r;
    try {
        TkSablier sablier;
        TkTransaction transaction(FB);
        const qint64 idDocument = FB.RangerDocument(FFichier);
        int nonCrees = 0;
        for (const TkLecture& lecture : lectures) {
            if (lecture.Lignes.isEmpty()) continue;
            qint64 idClient = 0;
            if (FCsv) {
                idClient = ChercherClientConnu(FB, lecture);
                if (idClient == 0 && !lecture.Client.trimmed().isEmpty()) {
                    TkClient c = ProposerClient(lecture);
                    // A client is created from a name nothing doubts.
                    if (!c.Nom.trimmed().isEmpty() && !lecture.EstDouteux(TkChampDoc::cdClient) &&
                        VerifierClient(c, PlateformeEnBacASable(FB)).isEmpty())
                        idClient = EnregistrerClient(FB, c);
                    else
                        ++nonCrees;
                }
            } else {
                idClient = FClientConnu;
                const QString nom = FClientPropose.Nom.trimmed();
                if (idClient == 0 && !FCreerClient->isHidden() && FCreerClient->Coche() && !nom.isEmpty()) {
                    TkClient c = FClientPropose;
                    idClient = EnregistrerClient(FB, c);
                } else if (idClient == 0 && !nom.isEmpty()) {
                    ++nonCrees;
                    if (r.ClientLu.isEmpty()) {
                        r.ClientLu = nom;
                        r.ClientLuCp = FClientPropose.CodePostal.trimmed();
                    }
                }
            }
            TkFactureSaisie brouillon;
            try {
                brouillon = PreparerBrouillonLu(lecture, {idDocument, idClient}, FEnFranchise);
            } catch (const EkMontant& e) {
                // Among the invoices of a file, the one whose amounts pass the bound is named.
                if (!FCsv) throw;
                throw EkMontant(FormatTraduit(QStringLiteral("Facture %s du fichier : %s"), {lecture.Numero, e.Message()}));
            }
            // The reading knows the invoice it cites by its number only: the register tells which one it is.
            LierFacturesCitees(FB, brouillon);
            if (!ecart.isEmpty()) GarderTotauxDuDocument(lecture, brouillon);
            // The notice of the reading, another seller first, stays with the draft until the user settles it.
            brouillon.Doutes.Remarques.clear();
            if (!vendeur.isEmpty()) brouillon.Doutes.Remarques << vendeur;
            if (FDoc && !FCsv) brouillon.Doutes.Remarques << FDoc->Remarques;
            brouillon.Doutes.Remarques << lecture.Remarques << RemarquesDuBrouillonLu(lecture, FEnFranchise);
            // The draft says its gap with the document's totals itself: the reading's sentence of it is not said again.
            if (!ecart.isEmpty()) brouillon.Doutes.Remarques.removeAll(RemarqueDuTotalHtContredit(lecture));
            brouillon.Doutes.Remarques.removeAll(brouillon.PhraseEcart());
            OterLesRemarquesDesChamps(brouillon);
            // A client read but not created is shown by its name in the draft's client field, framed until the user
            // chooses one: the field says it, and the notice does not say it again.
            if (!FCsv && idClient == 0 && !FClientPropose.Nom.trimmed().isEmpty()) {
                GarderClientLu(brouillon.Doutes, FClientPropose.Nom.trimmed(), FClientPropose.CodePostal.trimmed());
                brouillon.Doutes.Remarques.removeAll(RemarqueDuChampNonConfirme(lecture, TkChampDoc::cdClient));
            }
            const QString numero = brouillon.Numero.trimmed();
            const bool efface = RegerNumero(FB, brouillon);
            r.Ids << EnregistrerFacture(FB, brouillon);
            if (r.Ids.size() == 1) {
                r.Remarques = brouillon.Doutes.Remarques;
                if (const QString phrase = brouillon.PhraseEcart(); !phrase.isEmpty()) r.Remarques.prepend(phrase);
                if (efface && !lecture.EstDevis) r.Remarques.prepend(NumeroDejaAuRegistre(numero));
            }
        }
        if (nonCrees > 0) {
            // The one client of a document is named under the draft's client field.
            if (FCsv || r.ClientLu.isEmpty())
                r.Remarques.prepend(FormatPluriel(
                    QStringLiteral("Le client n'a pas été créé : sa fiche serait incomplète. Dans la liste Client de la facture, "
                                   "« Nouveau client, trouvé dans l'annuaire… » le crée."),
                    QStringLiteral("%d clients n'ont pas été créés : leur fiche serait incomplète. Dans la liste Client de "
                                   "chaque facture, « Nouveau client, trouvé dans l'annuaire… » les crée."),
                    nonCrees, {nonCrees}));
        }
        const TkFeuille* feuille = FeuilleCourante();
        // A reading is learned only when all it gives is sure: it would misread the next ones.
        if (!FCsv && feuille && RaisonDeNePasRetenir().isEmpty() && !FRetenir->isHidden() && FRetenir->Coche() &&
            !FLecture.Signature.isEmpty())
            EnregistrerModeleLecture(FB, GenreDuDocument(*FDoc), QFileInfo(FFichier).completeBaseName(), *feuille, FLecture);
        transaction.Valider();
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    FResultat = r;
    if (!FResultat.Ids.isEmpty()) accept();
}

QString TkFenetreDocument::PhraseEcart() const {
    if (FFe || FCsv || FLecture.EstDevis || FLecture.Lignes.isEmpty()) return QString();
    try {
        TkFactureSaisie brouillon = PreparerBrouillonLu(FLecture, TkAttachesBrouillon(), FEnFranchise);
        GarderTotauxDuDocument(FLecture, brouillon);
        return brouillon.PhraseEcart();
    } catch (const Exception&) {
        return QString();  // the creation says why
    }
}

QString TkFenetreDocument::EcartAvecLeDocument() const {
    if (FFe || FCsv || FLecture.EstDevis || FLecture.Lignes.isEmpty()) return QString();
    TkFactureSaisie brouillon;
    try {
        brouillon = PreparerBrouillonLu(FLecture, TkAttachesBrouillon(), FEnFranchise);
    } catch (const Exception&) {
        return QString();  // the creation says why
    }
    const QString suite = Traduire(QStringLiteral("Le brouillon serait fait de ces lignes : il faudra les compléter. Désignez plutôt "
                                                  "la bonne colonne, ou créez-le pour le corriger ensuite."));
    // The totals the document states, said as the window and the draft say them.
    if (const QString phrase = PhraseEcart(); !phrase.isEmpty()) return phrase + u' ' + suite;
    // Each line's VAT may be rounded on its own: half a cent per line, and a cent besides.
    const auto tolerance = [](qsizetype ALignes) { return 0.01 + 0.005 * double(ALignes); };
    // Each VAT row the reading keeps (those its check set aside are kept by no draft either): its base and its VAT.
    if (brouillon.CategorieVente != QLatin1String("FRANCHISE")) {
        for (const TkTvaLue& t : FLecture.Tva) {
            if (t.Taux < 0) continue;
            TkMontant base, montant;
            qsizetype lignes = 0;
            for (const TkTvaFacture& v : brouillon.Tva)
                if (std::fabs(v.Taux - t.Taux) < 0.001) {
                    base += v.Base;
                    montant += v.Montant;
                }
            for (const TkLigne& l : brouillon.Lignes)
                if (std::fabs(l.TauxTva - t.Taux) < 0.001) ++lignes;
            const QString taux = FormaterFlottant(t.Taux, QStringLiteral("0.##"));
            if (t.Base >= 0 && std::fabs(base.VersDouble() - t.Base) > tolerance(0))
                return FormatTraduit(QStringLiteral("Les lignes à %s %% font %s HT, le document dit %s pour ce taux."),
                                     {taux, FormaterMontantFr(base.VersDouble()), FormaterMontantFr(t.Base)}) +
                       u' ' + suite;
            if (std::fabs(montant.VersDouble() - t.Montant) > tolerance(lignes))
                return FormatTraduit(QStringLiteral("Les lignes donnent %s de TVA à %s %%, le document dit %s."),
                                     {FormaterMontantFr(montant.VersDouble()), taux, FormaterMontantFr(t.Montant)}) +
                       u' ' + suite;
        }
    }
    return QString();
}

QString TkFenetreDocument::ValeursNonConfirmees() const {
    if (FFe || FCsv || FLecture.EstDevis || FLecture.Lignes.isEmpty()) return QString();
    QStringList noms;
    for (int i = 0; i < kNbChampsDoc; ++i)
        if (FLecture.EstDouteux(static_cast<TkChampDoc>(i))) noms << NomEnCoursDePhrase(NomDuChamp(static_cast<TkChampDoc>(i)));
    // A sale without VAT the document claims for a company that is not under the franchise.
    if (FLecture.FranchiseTva && !FEnFranchise) noms << Traduire(QStringLiteral("vente en franchise de TVA"));
    // The lines the draft keeps in doubt, a rate supposed among them.
    const bool tauxSuppose = TauxSuppose(FLecture, FEnFranchise);
    int lignes = 0;
    for (const TkLigneLue& l : FLecture.Lignes)
        if (!MotifDeLaLigne(l, tauxSuppose).isEmpty()) ++lignes;
    if (lignes > 0)
        noms << FormatPluriel(QStringLiteral("%d ligne"), QStringLiteral("%d lignes"), lignes, {lignes});
    if (noms.isEmpty()) return QString();
    return FormatTraduit(QStringLiteral("Rien ne confirme ces valeurs lues : %s. Elles sont en couleur d'alerte ; vérifiez-les, ou "
                                        "désignez leur case, avant de créer le brouillon."),
                         {noms.join(QStringLiteral(", "))});
}

QString TkFenetreDocument::ValeursNonTrouvees() const { return ValeursNonTrouvees(nullptr); }

QString TkFenetreDocument::ValeursNonTrouvees(QStringList* ANoms) const {
    if (FFe || FCsv || FLecture.EstDevis || FLecture.Lignes.isEmpty()) return QString();
    // Each missing value with what it means for this draft, and nothing of those found.
    QStringList noms, suites;
    if (FLecture.DateFacture.EstVide()) {
        noms << Traduire(QStringLiteral("la date"));
        suites << Traduire(QStringLiteral("le brouillon n'aura pas de date tant que vous ne la donnez pas"));
    }
    if (FLecture.Numero.trimmed().isEmpty()) {
        noms << Traduire(QStringLiteral("le numéro"));
        suites << Traduire(QStringLiteral("sans numéro, le brouillon prend un numéro de la série"));
    }
    if (!FLecture.TotalHtTrouve() && !FLecture.TotalHtContredit && !FLecture.TotalTtcTrouve()) {
        noms << Traduire(QStringLiteral("les totaux"));
        suites << Traduire(QStringLiteral("sans total, rien ne vérifie les lignes lues"));
    }
    if (noms.isEmpty()) return QString();
    if (ANoms) *ANoms = noms;
    QString suite = suites.join(QStringLiteral(" ; "));
    suite[0] = suite[0].toUpper();
    return FormatTraduit(QStringLiteral("Le document ne donne pas, ou rien n'a été trouvé pour : %s. %s. Désignez leur case si le "
                                        "document les porte."),
                         {noms.join(QStringLiteral(", ")), suite});
}

QString TkFenetreDocument::RaisonDeNePasRetenir() const {
    if (FFe || FCsv || FLecture.EstDevis) return QString();
    // Nothing is learned from a reading that gave no line.
    if (FLecture.Lignes.isEmpty()) return Traduire(QStringLiteral("Modèle non retenu : aucune ligne n'a été lue"));
    if (!EcartAvecLeDocument().isEmpty())
        return Traduire(QStringLiteral("Modèle non retenu : les lignes lues ne font pas le total du document"));
    QStringList manquants;
    if (!ValeursNonTrouvees(&manquants).isEmpty()) {
        QString liste = manquants.takeLast();
        if (!manquants.isEmpty()) liste = FormatTraduit(QStringLiteral("%s et %s"), {manquants.join(QStringLiteral(", ")), liste});
        return FormatTraduit(QStringLiteral("Modèle non retenu : rien n'a été trouvé pour %s (désignez la case dans le document)"),
                             {liste});
    }
    if (FLecture.FranchiseTva && !FEnFranchise)
        return Traduire(QStringLiteral("Modèle non retenu : le document dit « TVA non applicable », et l'entreprise n'est pas en "
                                       "franchise"));
    // A rate supposed is read from no cell: a model learns nothing of it, and it does not stop the learning.
    bool douteux = FLecture.LignesDouteuses();
    for (int i = 0; i < kNbChampsDoc; ++i) douteux = douteux || FLecture.EstDouteux(static_cast<TkChampDoc>(i));
    for (const TkLigneLue& l : FLecture.Lignes) douteux = douteux || !MotifDeLaLigne(l, false).isEmpty();
    if (douteux)
        return Traduire(QStringLiteral("Modèle non retenu : des valeurs lues ne sont pas confirmées (désignez leur case)"));
    return QString();
}

void TkFenetreDocument::CreerBrouillonFe() {
    if (!FLu.PeutDevenirBrouillon()) return;
    FResultat = TkBrouillonsLus();
    TkBrouillonsLus r;
    try {
        TkSablier sablier;
        TkTransaction transaction(FB);
        const qint64 idDocument = FB.RangerDocument(FFichier);
        qint64 idClient = FClientConnu;
        QString refusAdresse;
        const QString nom = FClientPropose.Nom.trimmed();
        if (idClient == 0 && !FCreerClient->isHidden() && FCreerClient->Coche() && !nom.isEmpty()) {
            TkLectureFE copie = FLu;
            copie.Client = FClientPropose;
            copie.Client.Id = 0;
            idClient = CreerClientLu(FB, copie, refusAdresse);
        }
        TkFactureSaisie brouillon = FLu.Saisie;
        brouillon.IdDocument = idDocument;
        brouillon.IdClient = idClient;
        LierFacturesCitees(FB, brouillon);
        const QString numero = brouillon.Numero.trimmed();
        const bool efface = RegerNumero(FB, brouillon);
        r.Ids << EnregistrerFacture(FB, brouillon);
        r.Remarques = FLu.Remarques;
        if (efface) r.Remarques.prepend(NumeroDejaAuRegistre(numero));
        if (idClient == 0 && !nom.isEmpty())
            r.Remarques.prepend(Traduire(QStringLiteral("Le client n'a pas été créé : sa fiche serait incomplète. Choisissez-le "
                                                        "dans la facture, ou créez-le dans Clients (l'annuaire y trouve une "
                                                        "entreprise).")));
        if (!refusAdresse.isEmpty()) r.Remarques.prepend(refusAdresse);
        transaction.Valider();
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
        return;
    }
    FResultat = r;
    accept();
}
