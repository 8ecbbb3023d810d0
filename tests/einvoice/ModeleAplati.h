/*
 * Flattens an invoice into text so that a test can compare two models as plain strings. Aplatir
 * walks the model and hands each field, with its path, to a TkAplati, which appends one line to
 * Lignes; the T overloads turn the value into text and the nested structures reuse the same call
 * with a longer path. Texte then joins the lines into one string. CommeRelu works on the other
 * side of the comparison: it reduces a source model to what can come back from a written file, so
 * it is applied to the model that was written and not to the one read back.
 */
#pragma once
// An EN 16931 model as "path = value" lines, every field in a fixed order, so
// that two models compare with a readable difference; and what the writers
// leave out or normalise, for the models read back from their files.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <string>

#include "Orv.FE.Modele.h"

namespace exemple {

// The model as "path = value" lines, every field in a fixed order, so that two
// models compare with a readable difference. Zero, false and no date are empty.

inline QString T(const QString& A) { return A; }
// The shortest form that still reads back as the same double, so two rates or prices that differ
// in their last bit give different lines, while 5.5 stays "5.5" and not a long tail of digits.
inline QString T(double A) { return A == 0 ? QString() : QString::number(A, 'g', QLocale::FloatingPointShortest); }
inline QString T(TkMontant A) { return A.EstNul() ? QString() : A.VersTexte(4); }
inline QString T(TkDate A) { return A.EnTexteIso(); }
// A string literal passed to T would land here, since a pointer converts to bool before it
// converts to QString, and would print "oui". Values handed to the flattener must therefore be
// QString, not char pointers.
inline QString T(bool A) { return A ? QStringLiteral("oui") : QString(); }

// Collects the lines, in the order of the calls. The T overloads stand above it on purpose: the
// template finds an overload for bool or double only among those already declared, so a new field
// type needs its T before this class.
class TkAplati {
public:
    QStringList Lignes;
    template <typename V>
    void operator()(const QString& AChemin, const V& AValeur) {
        // The line is added even when the value is empty, as in "Bic = ". Both models thus keep
        // the same lines for the same fields, and a lost value shows as a changed line, not as a
        // shift of all that follow.
        Lignes << AChemin + QStringLiteral(" = ") + T(AValeur);
    }
    void Identifiant(const QString& C, const TkFeIdentifiant& I) {
        (*this)(C + QStringLiteral(".Valeur"), I.Valeur);
        (*this)(C + QStringLiteral(".Schema"), I.Schema);
    }
    void Adresse(const QString& C, const TkFeAdresse& A) {
        (*this)(C + QStringLiteral(".Ligne1"), A.Ligne1);
        (*this)(C + QStringLiteral(".Ligne2"), A.Ligne2);
        (*this)(C + QStringLiteral(".Ligne3"), A.Ligne3);
        (*this)(C + QStringLiteral(".CodePostal"), A.CodePostal);
        (*this)(C + QStringLiteral(".Ville"), A.Ville);
        (*this)(C + QStringLiteral(".Subdivision"), A.Subdivision);
        (*this)(C + QStringLiteral(".Pays"), A.Pays);
    }
    void Partie(const QString& C, const TkFePartie& P) {
        (*this)(C + QStringLiteral(".Nom"), P.Nom);
        (*this)(C + QStringLiteral(".NomCommercial"), P.NomCommercial);
        // Paths grow by one level per call: for the seller of the complete invoice this ends as
        // "Vendeur.Identifiant.Valeur = 73282932000074" and "Vendeur.Identifiant.Schema = 0009".
        Identifiant(C + QStringLiteral(".Identifiant"), P.Identifiant);
        Identifiant(C + QStringLiteral(".IdentifiantLegal"), P.IdentifiantLegal);
        (*this)(C + QStringLiteral(".NumeroTva"), P.NumeroTva);
        (*this)(C + QStringLiteral(".InfosJuridiques"), P.InfosJuridiques);
        Identifiant(C + QStringLiteral(".AdresseElectronique"), P.AdresseElectronique);
        Adresse(C + QStringLiteral(".Adresse"), P.Adresse);
        (*this)(C + QStringLiteral(".Contact.Nom"), P.Contact.Nom);
        (*this)(C + QStringLiteral(".Contact.Telephone"), P.Contact.Telephone);
        (*this)(C + QStringLiteral(".Contact.Courriel"), P.Contact.Courriel);
    }
    void RemiseCharge(const QString& C, const TkFeRemiseCharge& R) {
        (*this)(C + QStringLiteral(".EstCharge"), R.EstCharge);
        (*this)(C + QStringLiteral(".Montant"), R.Montant);
        (*this)(C + QStringLiteral(".Base"), R.Base);
        (*this)(C + QStringLiteral(".Pourcentage"), R.Pourcentage);
        (*this)(C + QStringLiteral(".Motif"), R.Motif);
        (*this)(C + QStringLiteral(".CodeMotif"), R.CodeMotif);
        (*this)(C + QStringLiteral(".Categorie"), R.Categorie);
        (*this)(C + QStringLiteral(".TauxTva"), R.TauxTva);
    }
};

// The index counts from zero: I("Lignes", 0) gives "Lignes[0]", which is the line numbered "1" in
// the example invoice.
inline QString I(const char* ANom, qsizetype AIndice) { return QStringLiteral("%1[%2]").arg(QLatin1String(ANom)).arg(AIndice); }

// A field of the model that is not listed here is not compared, and its loss would go unnoticed; a
// new field of TkFacture needs its line here. Lists have no line for their size, but each element
// adds its own lines even when it is blank, so a missing or extra element still makes a
// difference.
inline QStringList Aplatir(const TkFacture& F) {
    TkAplati a;
    a(QStringLiteral("Profil"), F.Profil);
    a(QStringLiteral("CadreFacturation"), F.CadreFacturation);
    a(QStringLiteral("Numero"), F.Numero);
    a(QStringLiteral("DateEmission"), F.DateEmission);
    a(QStringLiteral("TypeCode"), F.TypeCode);
    a(QStringLiteral("Devise"), F.Devise);
    a(QStringLiteral("DateEcheance"), F.DateEcheance);
    a(QStringLiteral("CodeDateTva"), F.CodeDateTva);
    a(QStringLiteral("ReferenceAcheteur"), F.ReferenceAcheteur);
    a(QStringLiteral("ReferenceContrat"), F.ReferenceContrat);
    a(QStringLiteral("ReferenceCommande"), F.ReferenceCommande);
    a(QStringLiteral("ReferenceExpedition"), F.ReferenceExpedition);
    for (qsizetype i = 0; i < F.FacturesAnterieures.size(); ++i) {
        a(I("FacturesAnterieures", i) + QStringLiteral(".Numero"), F.FacturesAnterieures[i].Numero);
        a(I("FacturesAnterieures", i) + QStringLiteral(".Date"), F.FacturesAnterieures[i].Date);
    }
    a(QStringLiteral("PeriodeDebut"), F.PeriodeDebut);
    a(QStringLiteral("PeriodeFin"), F.PeriodeFin);
    for (qsizetype i = 0; i < F.Notes.size(); ++i) {
        a(I("Notes", i) + QStringLiteral(".Texte"), F.Notes[i].Texte);
        a(I("Notes", i) + QStringLiteral(".Sujet"), F.Notes[i].Sujet);
    }
    a.Partie(QStringLiteral("Vendeur"), F.Vendeur);
    a.Partie(QStringLiteral("Acheteur"), F.Acheteur);
    a(QStringLiteral("LivraisonNom"), F.LivraisonNom);
    a.Adresse(QStringLiteral("LivraisonAdresse"), F.LivraisonAdresse);
    a(QStringLiteral("DateLivraison"), F.DateLivraison);
    a(QStringLiteral("MoyenPaiement"), F.MoyenPaiement);
    a(QStringLiteral("ReferencePaiement"), F.ReferencePaiement);
    a(QStringLiteral("Iban"), F.Iban);
    a(QStringLiteral("Bic"), F.Bic);
    a(QStringLiteral("ConditionsPaiement"), F.ConditionsPaiement);
    for (qsizetype i = 0; i < F.Lignes.size(); ++i) {
        const TkFeLigne& l = F.Lignes[i];
        // Prefix for the fields of this line. An allowance inside it nests once more, as in
        // "Lignes[1].RemisesCharges[0].Montant".
        const QString c = I("Lignes", i);
        a(c + QStringLiteral(".Numero"), l.Numero);
        a(c + QStringLiteral(".Note"), l.Note);
        a(c + QStringLiteral(".Designation"), l.Designation);
        a(c + QStringLiteral(".Description"), l.Description);
        a(c + QStringLiteral(".ReferenceVendeur"), l.ReferenceVendeur);
        a(c + QStringLiteral(".Quantite"), l.Quantite);
        a(c + QStringLiteral(".Unite"), l.Unite);
        a(c + QStringLiteral(".PrixBrut"), l.PrixBrut);
        a(c + QStringLiteral(".RemisePrix"), l.RemisePrix);
        a(c + QStringLiteral(".PrixNet"), l.PrixNet);
        a(c + QStringLiteral(".QuantiteBase"), l.QuantiteBase);
        for (qsizetype j = 0; j < l.RemisesCharges.size(); ++j)
            a.RemiseCharge(c + QStringLiteral(".") + I("RemisesCharges", j), l.RemisesCharges[j]);
        a(c + QStringLiteral(".MontantNet"), l.MontantNet);
        a(c + QStringLiteral(".Categorie"), l.Categorie);
        a(c + QStringLiteral(".TauxTva"), l.TauxTva);
        a(c + QStringLiteral(".EstService"), l.EstService);
    }
    for (qsizetype i = 0; i < F.RemisesCharges.size(); ++i) a.RemiseCharge(I("RemisesCharges", i), F.RemisesCharges[i]);
    for (qsizetype i = 0; i < F.Tva.size(); ++i) {
        const QString c = I("Tva", i);
        a(c + QStringLiteral(".Categorie"), F.Tva[i].Categorie);
        a(c + QStringLiteral(".Taux"), F.Tva[i].Taux);
        a(c + QStringLiteral(".Base"), F.Tva[i].Base);
        a(c + QStringLiteral(".Montant"), F.Tva[i].Montant);
        a(c + QStringLiteral(".MotifExoneration"), F.Tva[i].MotifExoneration);
        a(c + QStringLiteral(".CodeExoneration"), F.Tva[i].CodeExoneration);
    }
    a(QStringLiteral("TotalLignes"), F.TotalLignes);
    a(QStringLiteral("TotalRemises"), F.TotalRemises);
    a(QStringLiteral("TotalCharges"), F.TotalCharges);
    a(QStringLiteral("TotalHt"), F.TotalHt);
    a(QStringLiteral("TotalTva"), F.TotalTva);
    a(QStringLiteral("TotalTtc"), F.TotalTtc);
    a(QStringLiteral("DejaPaye"), F.DejaPaye);
    a(QStringLiteral("Arrondi"), F.Arrondi);
    a(QStringLiteral("NetAPayer"), F.NetAPayer);
    for (qsizetype i = 0; i < F.Manques.size(); ++i) a(I("Manques", i), F.Manques[i]);
    return a.Lignes;
}

inline std::string Texte(const QStringList& ALignes) { return ALignes.join(QLatin1Char('\n')).toStdString(); }

// What the writers leave out or normalise, applied to the model written.
inline TkFacture CommeRelu(TkFacture F) {
    // F is a copy, so the caller's model keeps its values. EstService has no place in the written
    // document and reads back as false.
    for (TkFeLigne& l : F.Lignes) l.EstService = false;
    // Only the buyer's legal information is dropped; the seller's is kept and must survive the
    // round trip.
    F.Acheteur.InfosJuridiques.clear();
    // The pointers reach into the copy, so the four fields change in place. Only the plain space
    // is removed: "FR 44 732829320" becomes "FR44732829320".
    for (QString* t : {&F.Iban, &F.Bic, &F.Vendeur.NumeroTva, &F.Acheteur.NumeroTva}) t->remove(QLatin1Char(' '));
    return F;
}

}  // namespace exemple
