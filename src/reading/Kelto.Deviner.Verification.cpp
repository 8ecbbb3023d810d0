// The checks of a reading: the amounts of a recognised page whose thousands
// are not sure, the totals and VAT that contradict one another or the lines,
// the client block that is the seller's own, the VAT breakdown against the
// lines of each rate, and the remarks of what was not found.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "Kelto.Deviner.Interne.h"

namespace {
constexpr quint16 Bit(TkChampDoc AChamp) { return quint16(1u << unsigned(AChamp)); }

void Ecarter(TkLecture& ALecture, TkChampDoc AChamp, const QString& ARemarque) {
    // A value the user designated stays: the designation is worth more than the check.
    if ((ALecture.ChampsDesignes & Bit(AChamp)) != 0) return;
    switch (AChamp) {
        case TkChampDoc::cdTotalHt:
            ALecture.TotalHt = 0;
            ALecture.SourceTotalHt = {};
            break;
        case TkChampDoc::cdTotalTva:
            if (!ALecture.Tva.isEmpty()) ALecture.TvaDuDocument = ALecture.Tva;
            ALecture.Tva.clear();
            ALecture.TotalTva = 0;
            break;
        case TkChampDoc::cdTotalTtc:
            ALecture.TotalTtc = 0;
            ALecture.SourceTotalTtc = {};
            break;
        default:
            return;
    }
    ALecture.ChampsEcartes |= Bit(AChamp);
    ALecture.Doutes.append(ARemarque);
}

// The amount written at the end of a recognised text has digit groups but no
// cents: recognition may have lost or moved its decimal separator ("1 281,27"
// read "126 127"), so where its thousands begin is not sure.
bool GroupesIncertains(const QString& ATexte) {
    static const QRegularExpression montant(
        QStringLiteral("([0-9][0-9 .,\\x{00A0}\\x{202F}]*[0-9])\\s*(€|eur|euros?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = montant.match(ATexte);
    if (!m.hasMatch()) return false;
    const QString nombre = m.captured(1);
    static const QRegularExpression separateur(QStringLiteral("[ .,\\x{00A0}\\x{202F}]"));
    static const QRegularExpression centimes(QStringLiteral("[.,][0-9]{2}$"));
    return nombre.contains(separateur) && !centimes.match(nombre).hasMatch();
}

}  // namespace

QString CiteEnUneLigne(QString ATexte) {
    ATexte.replace(u'\n', QStringLiteral(" · "));
    return ATexte.size() > 60 ? ATexte.left(58).trimmed() + u'…' : ATexte;
}

void EcarterLesGroupesIncertains(const TkDocumentLu& ADocument, const TkFeuille& AFeuille, TkLecture& ALecture) {
    const auto incertain = [&](const TkSource& ASource) {
        if (!ASource.Trouvee()) return false;
        const TkCellule c = AFeuille.Cellule(ASource.Ligne, ASource.Colonne);
        const bool reconnue = c.Page >= 0 && c.Page < ADocument.Pages.size() && ADocument.Pages[c.Page].ParOcr;
        return reconnue && GroupesIncertains(c.Texte);
    };
    const auto remarque = [&](const TkSource& ASource, const char* AChamp) {
        return FormatTraduit(QStringLiteral("Le %s reconnu « %s » n'a pas de centimes : ses milliers ne sont pas sûrs, il est "
                                            "laissé vide."),
                             {Traduire(QString::fromUtf8(AChamp)), Rogner(AFeuille.Cellule(ASource.Ligne, ASource.Colonne).Texte)});
    };
    if (incertain(ALecture.SourceTotalHt)) Ecarter(ALecture, TkChampDoc::cdTotalHt, remarque(ALecture.SourceTotalHt, "total HT"));
    if (incertain(ALecture.SourceTotalTtc)) Ecarter(ALecture, TkChampDoc::cdTotalTtc, remarque(ALecture.SourceTotalTtc, "total TTC"));
    for (const TkTvaLue& t : std::as_const(ALecture.Tva))
        if (incertain(t.Source)) {
            Ecarter(ALecture, TkChampDoc::cdTotalTva, remarque(t.Source, "montant de TVA"));
            break;
        }
}

namespace {
// The VAT the lines call for when every line carries its rate; false otherwise.
bool TvaDesLignes(const TkLecture& ALecture, double& ATva) {
    ATva = 0;
    if (ALecture.Lignes.isEmpty()) return false;
    for (const TkLigneLue& ligne : ALecture.Lignes) {
        if (ligne.TauxTva < 0) return false;
        ATva += ligne.Montant * ligne.TauxTva / 100;
    }
    return true;
}

// Sets aside the totals and VAT that the others contradict.
void EcarterLesMontantsIncertains(TkLecture& ALecture) {
    // Each line's VAT may be rounded on its own: half a cent per line, and a cent besides.
    const double tolerance = 0.015 + 0.005 * double(ALecture.Lignes.size());
    if (ALecture.TotalHtTrouve() && !ALecture.Lignes.isEmpty()) {
        double somme = 0;
        for (const TkLigneLue& ligne : ALecture.Lignes) somme += ligne.Montant;
        // A cent's half, less what the sum of binary fractions may lose. The total stays the document's: the lines'
        // own sum is the draft's, and the gap is said against it (RemarqueDuTotalHtContredit).
        ALecture.TotalHtContredit = std::fabs(somme - ALecture.TotalHt) >= 0.005 - 1e-9;
        ALecture.TotalHtDuDocument = ALecture.TotalHtContredit ? ALecture.TotalHt : 0;
        // The lines, the VAT and the total with VAT agree without it: they confirm one another, and the total
        // without VAT alone is left in doubt (TotauxNonConfirmes).
        if (ALecture.TotalHtContredit && ALecture.TotalTtcTrouve() && !ALecture.Tva.isEmpty() &&
            std::fabs(somme + SommeTva(ALecture.Tva) - ALecture.TotalTtc) <= 0.015)
            return;
    }
    if (!ALecture.TotalHtTrouve()) return;
    const double ht = ALecture.TotalHt;
    // No rate makes a VAT as large as its base: the figure read as the VAT is another (a total, a subtotal).
    if (!ALecture.Tva.isEmpty() && ht > 0 && SommeTva(ALecture.Tva) >= ht - 0.005)
        Ecarter(ALecture, TkChampDoc::cdTotalTva,
                FormatTraduit(QStringLiteral("Le montant lu comme TVA (%s) atteint le total HT lu (%s) : aucune TVA n'atteint sa base, "
                                             "il est laissé vide."),
                              {FormaterMontantFr(SommeTva(ALecture.Tva)), FormaterMontantFr(ht)}));

    // The VAT the invoice calls for: from its lines' rates (unless the lines miss its total), else from the one rate
    // of its one VAT row.
    double attendue = 0;
    bool tvaConnue = !ALecture.TotalHtContredit && TvaDesLignes(ALecture, attendue);
    if (!tvaConnue && ALecture.Tva.size() == 1 && ALecture.Tva.front().Taux >= 0) {
        attendue = ht * ALecture.Tva.front().Taux / 100;
        tvaConnue = true;
    }
    const double tva = SommeTva(ALecture.Tva);
    const bool tvaLue = !ALecture.Tva.isEmpty();
    const bool tvaJuste = tvaLue && tvaConnue && std::fabs(tva - attendue) <= tolerance;
    const auto horsDesTaux = [&] {
        Ecarter(ALecture, TkChampDoc::cdTotalTva,
                FormatTraduit(QStringLiteral("Le montant lu comme TVA (%s) ne répond pas aux taux de la facture, qui font %s : il est "
                                             "laissé vide."),
                              {FormaterMontantFr(tva), FormaterMontantFr(attendue)}));
    };

    if (ALecture.TotalTtcTrouve()) {
        const double ttc = ALecture.TotalTtc;
        if (!tvaLue) {
            // Without VAT rows the total with VAT is the total without it, or more.
            const bool juste = ALecture.FranchiseTva ? std::fabs(ttc - ht) <= 0.005 : ttc >= ht - 0.005;
            if (!juste)
                Ecarter(ALecture, TkChampDoc::cdTotalTtc,
                        FormatTraduit(QStringLiteral("Le total TTC lu (%s) ne répond pas au total HT (%s) : il est laissé vide."),
                                      {FormaterMontantFr(ttc), FormaterMontantFr(ht)}));
            return;
        }
        if (std::fabs(ht + tva - ttc) <= 0.015) return;
        if (tvaJuste) {
            Ecarter(ALecture, TkChampDoc::cdTotalTtc,
                    FormatTraduit(QStringLiteral("Le total TTC lu (%s) n'est pas le total HT plus la TVA (%s) : il est laissé vide."),
                                  {FormaterMontantFr(ttc), FormaterMontantFr(ht + tva)}));
        } else if (tvaConnue && std::fabs(ttc - ht - attendue) <= tolerance) {
            horsDesTaux();
        } else {
            const QString remarque = FormatTraduit(
                QStringLiteral("Les montants lus comme total HT (%s), TVA (%s) et total TTC (%s) ne s'accordent pas : la TVA et le total TTC "
                               "sont laissés vides."),
                {FormaterMontantFr(ht), FormaterMontantFr(tva), FormaterMontantFr(ttc)});
            Ecarter(ALecture, TkChampDoc::cdTotalTva, remarque);
            if ((ALecture.ChampsDesignes & Bit(TkChampDoc::cdTotalTva)) == 0) ALecture.Doutes.removeLast();
            Ecarter(ALecture, TkChampDoc::cdTotalTtc, remarque);
        }
        return;
    }
    if (tvaLue && tvaConnue && !tvaJuste)
        horsDesTaux();
}
}  // namespace

namespace {
// A company's name without its legal form ("SARL Atelier Dupré" and "Atelier Dupré SARL" give "atelier dupre"), in
// comparison form: a document prints its seller's name with or without it.
QString NomSansFormeJuridique(const QString& ANom) {
    static constexpr QStringView formes[] = {u"eurl", u"sarl", u"sas", u"sasu", u"sa", u"snc", u"sci", u"scp", u"selarl", u"selas",
                                             u"eirl", u"ei", u"scop", u"sarlu", u"ste", u"societe", u"ets", u"etablissements"};
    QStringList mots = NormaliserPourComparer(ANom).split(u' ', Qt::SkipEmptyParts);
    mots.removeIf([](const QString& m) { return std::find(std::begin(formes), std::end(formes), QStringView(m)) != std::end(formes); });
    return mots.join(u' ');
}
}  // namespace

bool EcarterClientVendeur(TkLecture& ALecture, const QString& ASirenEntreprise, const QStringList& ANomsEntreprise,
                          const QStringList& AAdresseEntreprise) {
    if (ALecture.Client.isEmpty()) return false;
    QString chiffres;
    for (const QChar c : ALecture.Client)
        if (EstChiffre(c)) chiffres += c;
        else if (c != u' ' && c != u'.' && c != QChar(0x00A0) && c != QChar(0x202F)) chiffres += u'|';
    QString siren;
    for (const QChar c : ASirenEntreprise)
        if (EstChiffre(c)) siren += c;
    bool vendeur = siren.size() == 9 && (ALecture.SirenClient == siren || chiffres.contains(siren));
    const QString bloc = u' ' + NormaliserPourComparer(ALecture.Client) + u' ';
    for (const QString& nom : ANomsEntreprise) {
        // Short names (‘SNC’, ‘A2B’) would be found in too many blocks; so would one word left of a name without its form.
        const QString sansForme = NomSansFormeJuridique(nom);
        for (const QString& forme : {NormaliserPourComparer(nom), sansForme.contains(u' ') ? sansForme : QString()})
            if (forme.size() > 3 && bloc.contains(u' ' + forme + u' ')) vendeur = true;
    }
    // The company's own street and postcode: its address block, whatever name a scan reads above it.
    const QStringList adresse = AAdresseEntreprise.size() == 2 ? AAdresseEntreprise : QStringList();
    if (!adresse.isEmpty()) {
        const QString rue = NormaliserPourComparer(adresse[0]), codePostal = NormaliserPourComparer(adresse[1]);
        if (rue.size() > 5 && codePostal.size() == 5 && bloc.contains(u' ' + rue + u' ') && bloc.contains(u' ' + codePostal + u' '))
            vendeur = true;
    }
    if (!vendeur) return false;
    ALecture.Client.clear();
    ALecture.SourceClient = {};
    ALecture.SirenClient.clear();
    ALecture.TvaClient.clear();
    ALecture.ChampsEcartes |= Bit(TkChampDoc::cdClient);
    ALecture.Doutes.append(Traduire(QStringLiteral(
        "Le bloc lu comme client porte le nom ou les identifiants de votre entreprise : le client est laissé vide.")));
    return true;
}

namespace {
// The lines of each rate of a VAT breakdown against the base it states, when every line carries its rate.
QStringList BasesContredites(const TkLecture& ALecture) {
    QStringList r;
    if (ALecture.Lignes.isEmpty() ||
        std::any_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), [](const TkLigneLue& l) { return l.TauxTva < 0; }))
        return r;
    for (const TkTvaLue& t : ALecture.Tva) {
        if (t.Taux < 0 || t.Base < 0) continue;
        double somme = 0;
        int n = 0;
        for (const TkLigneLue& l : ALecture.Lignes)
            if (std::fabs(l.TauxTva - t.Taux) < 0.001) {
                somme += l.Montant;
                ++n;
            }
        if (std::fabs(somme - t.Base) < 0.005 + 0.005 * n) continue;
        r.append(FormatTraduit(QStringLiteral("Les lignes à %s %% font %s HT, le tableau de TVA dit %s pour ce taux : vérifiez les "
                                              "lignes et leurs taux."),
                               {FormaterFlottant(t.Taux, QStringLiteral("0.##")), FormaterMontantFr(somme), FormaterMontantFr(t.Base)}));
    }
    return r;
}

// A line named by its designation, cut at 40 characters.
QString CiteLaLigne(const TkLigneLue& ALigne) {
    return QStringLiteral("« ") + (ALigne.Designation.size() > 40 ? ALigne.Designation.left(38).trimmed() + u'…' : ALigne.Designation) +
           QStringLiteral(" »");
}

// The first three lines named, then an ellipsis.
QString ListeDesLignes(const QStringList& ACites) {
    return ACites.size() > 3 ? ACites.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(", …") : ACites.join(QStringLiteral(", "));
}

// The remark that names the lines AMarque flags, in its singular or its plural (each taking the number of lines, then
// their list); empty when no line is flagged.
QString RemarqueDesLignes(const TkLecture& ALecture, bool TkLigneLue::*AMarque, const QString& ASingulier,
                          const QString& APluriel) {
    QStringList cites;
    for (const TkLigneLue& l : ALecture.Lignes)
        if (l.*AMarque) cites.append(CiteLaLigne(l));
    const int n = static_cast<int>(cites.size());
    return n == 0 ? QString() : FormatPluriel(ASingulier, APluriel, n, {n, ListeDesLignes(cites)});
}

// The lines whose quantity cell was not read, and those whose unit or designation is in doubt.
QStringList QuantitesNonLues(const TkLecture& ALecture) {
    QStringList r;
    for (const QString& remarque :
         {RemarqueDesLignes(ALecture, &TkLigneLue::QuantiteNonLue,
                            QStringLiteral("La quantité de %d ligne n'a pas été lue (%s) : 1 est posé, vérifiez-la."),
                            QStringLiteral("Les quantités de %d lignes n'ont pas été lues (%s) : 1 est posé, vérifiez-les.")),
          RemarqueDesLignes(ALecture, &TkLigneLue::UniteDouteuse,
                            QStringLiteral("L'unité de %d ligne n'est pas une unité connue (%s) : vérifiez-la."),
                            QStringLiteral("Les unités de %d lignes ne sont pas des unités connues (%s) : vérifiez-les.")),
          RemarqueDesLignes(ALecture, &TkLigneLue::MotsDouteux,
                            QStringLiteral("La reconnaissance de caractères n'est pas sûre de la désignation de %d ligne (%s) : "
                                           "vérifiez-la."),
                            QStringLiteral("La reconnaissance de caractères n'est pas sûre des désignations de %d lignes (%s) : "
                                           "vérifiez-les.")),
          RemarqueDesLignes(ALecture, &TkLigneLue::PrixNonLu,
                            QStringLiteral("La colonne du prix unitaire ne porte aucun nombre lisible : le prix de %d ligne (%s) "
                                           "est son montant divisé par une quantité que rien ne confirme, vérifiez-la."),
                            QStringLiteral("La colonne du prix unitaire ne porte aucun nombre lisible : les prix de %d lignes (%s) "
                                           "sont leur montant divisé par une quantité que rien ne confirme, vérifiez-les.")),
          RemarqueDesLignes(ALecture, &TkLigneLue::CasesJointes,
                            QStringLiteral("Une case de %d ligne (%s) s'étend sous plusieurs en-têtes et ses mots ne donnent pas "
                                           "une quantité × un prix qui fassent le montant : vérifiez-la."),
                            QStringLiteral("Une case de %d lignes (%s) s'étend sous plusieurs en-têtes et ses mots ne donnent pas "
                                           "une quantité × un prix qui fassent le montant : vérifiez-les.")),
          RemarqueDesLignes(ALecture, &TkLigneLue::TtcNonReparti,
                            QStringLiteral("Le prix de %d ligne (%s) est lu TTC, et le retirer de la TVA ne fait pas au centime la "
                                           "base HT de son taux que dit le document : vérifiez-la."),
                            QStringLiteral("Les prix de %d lignes (%s) sont lus TTC, et les retirer de la TVA ne fait pas au "
                                           "centime la base HT de leur taux que dit le document : vérifiez-les.")),
          RemarqueDesLignes(ALecture, &TkLigneLue::QuantiteDeduite,
                            QStringLiteral("La quantité de %d ligne n'a pas été lue (%s) : elle est le montant divisé par le "
                                           "prix unitaire, vérifiez-la."),
                            QStringLiteral("Les quantités de %d lignes n'ont pas été lues (%s) : elles sont le montant divisé "
                                           "par le prix unitaire, vérifiez-les."))})
        if (!remarque.isEmpty()) r.append(remarque);
    return r;
}
}  // namespace

QString PrixTiresDuMontant(const TkLecture& ALecture) {
    return RemarqueDesLignes(
        ALecture, &TkLigneLue::PrixDuMontant,
        QStringLiteral("%d ligne n'a pas pour montant sa quantité × son prix unitaire lus (%s) : son prix retenu est le "
                       "montant divisé par la quantité (une remise, ou un chiffre mal lu ?), vérifiez-la."),
        QStringLiteral("%d lignes n'ont pas pour montant leur quantité × leur prix unitaire lus (%s) : leur prix "
                       "retenu est le montant divisé par la quantité (une remise, ou un chiffre mal lu ?), "
                       "vérifiez-les."));
}

namespace {
// The lines that numbers under no role may correct, and the columns that hold them; empty when there is none.
QString NombresSansRole(const TkLecture& ALecture) {
    QStringList cites;
    for (const TkLigneLue& l : ALecture.Lignes)
        if (l.NombresSansRole) cites.append(CiteLaLigne(l));
    const int n = static_cast<int>(cites.size());
    if (n == 0 || ALecture.ColonnesSansRole.isEmpty()) return QString();
    QStringList colonnes;
    for (const int c : ALecture.ColonnesSansRole) colonnes.append(ColonneEnLettres(c));
    return FormatPluriel(QStringLiteral("La colonne %s du tableau porte des nombres qu'aucun en-tête connu ne nomme, et %d ligne n'a "
                                        "pas pour montant sa quantité × son prix lus dans leurs cases (%s) : désignez le rôle de "
                                        "cette colonne (quantité, prix unitaire…), ou vérifiez la ligne."),
                         QStringLiteral("La colonne %s du tableau porte des nombres qu'aucun en-tête connu ne nomme, et %d lignes "
                                        "n'ont pas pour montant leur quantité × leur prix lus dans leurs cases (%s) : désignez le "
                                        "rôle de cette colonne (quantité, prix unitaire…), ou vérifiez les lignes."),
                         n, {colonnes.join(QStringLiteral(", ")), n, ListeDesLignes(cites)});
}

// The lines whose designation may hold words of a frame beside the table or be cut; empty when there is none.
QString DesignationsDouteuses(const TkLecture& ALecture) {
    return RemarqueDesLignes(
        ALecture, &TkLigneLue::DesignationDouteuse,
        QStringLiteral("La désignation de %d ligne (%s) finit sur un mot coupé ou réunit des mots éloignés sur sa "
                       "rangée (un cadre voisin du tableau ?) : vérifiez-la."),
        QStringLiteral("Les désignations de %d lignes (%s) finissent sur un mot coupé ou réunissent des mots "
                       "éloignés sur leur rangée (un cadre voisin du tableau ?) : vérifiez-les."));
}

// Each line whose designation ends on a row that may be the heading of the lines under it, and each line under which a
// row taken for such a heading may be the end of its designation, named by their own texts.
QStringList SuitesOuTitres(const TkLecture& ALecture) {
    QStringList r;
    for (const TkLigneLue& l : ALecture.Lignes) {
        if (l.SuiteOuTitre.isEmpty()) continue;
        TkLigneLue avant = l;
        if (avant.Designation.endsWith(l.SuiteOuTitre) && avant.Designation.size() > l.SuiteOuTitre.size())
            avant.Designation = avant.Designation.chopped(l.SuiteOuTitre.size()).trimmed();
        r.append(FormatTraduit(QStringLiteral("La ligne %s prend la rangée « %s » pour la suite de sa désignation : vérifiez que ce "
                                              "n'est pas le titre des lignes suivantes."),
                               {CiteLaLigne(avant), l.SuiteOuTitre}));
    }
    for (const TkLigneLue& l : ALecture.Lignes)
        if (!l.TitreOuSuite.isEmpty())
            r.append(FormatTraduit(QStringLiteral("La rangée « %s » sous la ligne %s est prise pour le titre des lignes suivantes : "
                                                  "vérifiez que ce n'est pas la suite de sa désignation."),
                                   {l.TitreOuSuite, CiteLaLigne(l)}));
    return r;
}

// The lines whose rate read is none of the rates in use; empty when there is none.
QString TauxDouteux(const TkLecture& ALecture) {
    return RemarqueDesLignes(
        ALecture, &TkLigneLue::TauxDouteux,
        QStringLiteral("Le taux de TVA lu de %d ligne (%s) n'est pas un taux en usage (une virgule ou un chiffre mal "
                       "lu ?) : vérifiez-le."),
        QStringLiteral("Les taux de TVA lus de %d lignes (%s) ne sont pas des taux en usage (une virgule ou un "
                       "chiffre mal lu ?) : vérifiez-les."));
}
}  // namespace

namespace {
// The totals that no second signal confirms: the total without VAT by the lines' sum (a sum that differs has set
// it aside already) or by HT + VAT = TTC; the VAT by the invoice's rates or by the same sum; the total with VAT
// by that sum, by the lines' rates, or by the franchise; the deposit deducted by a total it does not pass.
quint16 TotauxNonConfirmes(const TkLecture& ALecture, const QList<TkTvaLue>& ATvaLue) {
    quint16 r = 0;
    const bool ht = ALecture.TotalHtTrouve(), ttc = ALecture.TotalTtcTrouve(), tvaLue = !ALecture.Tva.isEmpty();
    const double tva = SommeTva(ALecture.Tva);
    const double tolerance = 0.015 + 0.005 * double(ALecture.Lignes.size());
    // The base: the total without VAT read, else the lines' sum (that total set aside or not stated).
    double sommeLignes = 0;
    for (const TkLigneLue& l : ALecture.Lignes) sommeLignes += l.Montant;
    const bool baseConnue = ht || !ALecture.Lignes.isEmpty();
    const double base = ht ? ALecture.TotalHt : sommeLignes;
    // The VAT the invoice calls for: its lines' rates, else the one rate of the one VAT row read (set aside or not).
    double attendue = 0;
    bool tvaConnue = TvaDesLignes(ALecture, attendue);
    if (!tvaConnue && baseConnue && ATvaLue.size() == 1 && ATvaLue.front().Taux >= 0) {
        attendue = base * ATvaLue.front().Taux / 100;
        tvaConnue = true;
    }
    // The total with VAT read may be the amount left to pay once a deposit is deducted.
    const double deja = ALecture.SourceDejaPaye.Trouvee() ? ALecture.DejaPaye : 0;
    const auto estLeTtc = [&](double AAttendu, double ATolerance) {
        return std::fabs(AAttendu - ALecture.TotalTtc) <= ATolerance || (deja != 0 && std::fabs(AAttendu - deja - ALecture.TotalTtc) <= ATolerance);
    };
    const bool somme = baseConnue && ttc && tvaLue && estLeTtc(base + tva, 0.015);
    // Without lines, or against lines that make another sum, only HT + VAT = TTC confirms the total without VAT.
    if (ht && !somme && (ALecture.Lignes.isEmpty() || ALecture.TotalHtContredit)) r |= Bit(TkChampDoc::cdTotalHt);
    // A total without VAT that the lines miss: the VAT and the total with VAT that the lines make confirm themselves,
    // and leave it in doubt.
    const bool parLesLignes =
        ALecture.TotalHtContredit && !ALecture.Lignes.isEmpty() && ttc && tvaLue && !somme && estLeTtc(sommeLignes + tva, 0.015);
    if (parLesLignes) r |= Bit(TkChampDoc::cdTotalHt);
    if (tvaLue && !somme && !parLesLignes && !(tvaConnue && std::fabs(tva - attendue) <= tolerance)) r |= Bit(TkChampDoc::cdTotalTva);
    if (ttc && !somme && !parLesLignes) {
        bool confirme = false;
        if (!tvaLue && ALecture.FranchiseTva) confirme = baseConnue && estLeTtc(base, 0.005);
        else if (!tvaLue && tvaConnue) confirme = estLeTtc(base + attendue, tolerance);
        if (!confirme) r |= Bit(TkChampDoc::cdTotalTtc);
    }
    if (ALecture.SourceDejaPaye.Trouvee()) {
        const double plafond = std::max(ttc ? ALecture.TotalTtc + deja : 0.0, baseConnue ? base + tva : 0.0);
        if (ALecture.DejaPaye > plafond + 0.005) r |= Bit(TkChampDoc::cdDejaPaye);
    }
    return r;
}

// The amount of a line is its quantity × its price read, to the cent (a price of cents on many units may round
// by half a cent per unit).
bool LigneConfirmeeParSonCalcul(const TkLigneLue& ALigne) {
    // A quantity of 1 posed, or a price that is the amount divided by the quantity, makes the product right by
    // construction: only three values read each from its own cell confirm one another.
    if (!ALigne.MontantLu || !ALigne.PrixLu || !ALigne.QuantiteLue || ALigne.PrixDuMontant || ALigne.QuantiteNonLue ||
        ALigne.QuantiteDeduite)
        return false;
    const double ecart = std::fabs(ALigne.Quantite * ALigne.PrixUnitaire - ALigne.Montant);
    return ecart < std::max(0.005, 0.005 * std::fabs(ALigne.Quantite)) + 1e-9;
}

// The lines' sum makes the total without VAT the document states, or its total with VAT less the VAT read.
bool LignesConfirmeesParLaSomme(const TkLecture& ALecture) {
    double somme = 0;
    for (const TkLigneLue& l : ALecture.Lignes) somme += l.Montant;
    const bool htDit = ALecture.TotalHtTrouve() || ALecture.TotalHtContredit;
    const double ht = ALecture.TotalHtTrouve() ? ALecture.TotalHt : ALecture.TotalHtDuDocument;
    if (htDit && std::fabs(somme - ht) < 0.005) return true;
    // The total with VAT less the VAT read confirms the lines too, to a cent's rounding.
    return ALecture.TotalTtcTrouve() && !ALecture.Tva.isEmpty() &&
           std::fabs(somme - (ALecture.TotalTtc - SommeTva(ALecture.Tva))) <= 0.015;
}

// A line whose designation is only a number ("370", "9384") and whose amount nothing confirms is a figure of
// another table or of a frame read as a line: it is set aside, and said among the rows that made no line.
void EcarterLesNombresSeuls(TkLecture& ALecture) {
    const auto nombreSeul = [](const TkLigneLue& l) {
        return !l.Designation.trimmed().isEmpty() && !ContientUneLettre(l.Designation) && !LigneConfirmeeParSonCalcul(l);
    };
    if (std::none_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), nombreSeul) || LignesConfirmeesParLaSomme(ALecture)) return;
    ALecture.Lignes.removeIf([&](const TkLigneLue& l) {
        if (!nombreSeul(l)) return false;
        ++ALecture.LignesEcartees;
        ALecture.TextesEcartes.append(l.Designation);
        if (ALecture.RangeesSansLigne.size() < 6)
            ALecture.RangeesSansLigne.append(FormatTraduit(
                QStringLiteral("rangée %d (« %s ») : sa désignation n'est qu'un nombre, et rien ne confirme son montant"),
                {l.Ligne, l.Designation}));
        return true;
    });
}

// Flags the lines that neither their own product nor the lines' sum against the total without VAT the document
// states confirms; the remark that names them, empty when there is none.
QString ConfirmerLesLignes(TkLecture& ALecture) {
    const bool parLaSomme = LignesConfirmeesParLaSomme(ALecture);
    QStringList cites;
    for (TkLigneLue& l : ALecture.Lignes) {
        l.NonConfirmee = !parLaSomme && !LigneConfirmeeParSonCalcul(l);
        // A line already named by the remark on its quantity or its price is not named twice.
        if (l.NonConfirmee && !l.PrixDuMontant && !l.QuantiteNonLue && !l.QuantiteDeduite && !l.NombresSansRole && !l.PrixNonLu &&
            !l.CasesJointes && !l.TtcNonReparti)
            cites.append(CiteLaLigne(l));
    }
    const int n = static_cast<int>(cites.size());
    if (n == 0) return QString();
    return FormatPluriel(QStringLiteral("Rien ne confirme %d ligne (%s) : son montant n'est pas sa quantité × son prix lus, et les "
                                        "lignes ne font pas le total HT du document. Vérifiez-la."),
                         QStringLiteral("Rien ne confirme %d lignes (%s) : leur montant n'est pas leur quantité × leur prix lus, "
                                        "et les lignes ne font pas le total HT du document. Vérifiez-les."),
                         n, {n, ListeDesLignes(cites)});
}

// The remark of a header value that nothing confirms, naming the field.
QString RemarqueNonConfirme(const TkLecture& ALecture, TkChampDoc AChamp) {
    const auto date = [](TkDate ADate) { return ADate.EstVide() ? QString() : ADate.VersQDate().toString(QStringLiteral("dd/MM/yyyy")); };
    switch (AChamp) {
        case TkChampDoc::cdNumero:
            return FormatTraduit(QStringLiteral("Le numéro lu (« %s ») n'est pas, tout entier, ce qu'annonce un libellé de numéro ou le "
                                                "titre de la facture : vérifiez-le."),
                                 {CiteEnUneLigne(ALecture.Numero)});
        case TkChampDoc::cdDate:
            return FormatTraduit(QStringLiteral("La date de facture lue (%s) n'est confirmée ni par son libellé ni par l'ordre des dates : "
                                                "vérifiez-la."),
                                 {date(ALecture.DateFacture)});
        case TkChampDoc::cdEcheance:
            return FormatTraduit(QStringLiteral("L'échéance lue (%s) n'est confirmée ni par son libellé ni par l'ordre des dates : "
                                                "vérifiez-la."),
                                 {date(ALecture.DateEcheance)});
        case TkChampDoc::cdClient:
            // Said by what the block lacks; a whole block is in doubt by its name cut, its place or its words.
            if (NomDeClientCoupe(PremiereLigneDuBloc(ALecture.Client)))
                return FormatTraduit(QStringLiteral("Le nom du client lu (« %s ») finit sur un mot ou un signe qui ne finit pas un nom : il "
                                                    "semble coupé, vérifiez-le."),
                                     {CiteEnUneLigne(PremiereLigneDuBloc(ALecture.Client))});
            switch (FormeDuClient(ALecture.Client)) {
                case TkFormeDuClient::fcSansVille:
                    return FormatTraduit(QStringLiteral("Le client lu (« %s ») n'a ni code postal ni ville et n'est pas parmi vos "
                                                        "clients : complétez son adresse avant de le créer."),
                                         {CiteEnUneLigne(ALecture.Client)});
                case TkFormeDuClient::fcComplet:
                    return FormatTraduit(QStringLiteral("Rien sur la page ne confirme que le bloc lu comme client (« %s ») est celui "
                                                        "du client, et il n'est pas parmi vos clients : vérifiez-le."),
                                         {CiteEnUneLigne(ALecture.Client)});
                default:
                    return FormatTraduit(QStringLiteral("Le client lu (« %s ») n'a pas la forme d'un client (un nom suivi de son "
                                                        "adresse) et n'est pas parmi vos clients : vérifiez-le."),
                                         {CiteEnUneLigne(ALecture.Client)});
            }
        case TkChampDoc::cdObjet: return QString();
        case TkChampDoc::cdTotalHt:
            return FormatTraduit(QStringLiteral("Le total HT lu (%s) n'est confirmé ni par les lignes ni par la TVA et le total TTC : "
                                                "vérifiez-le."),
                                 {FormaterMontantFr(ALecture.TotalHt)});
        case TkChampDoc::cdTotalTva:
            return FormatTraduit(QStringLiteral("Le montant lu comme TVA (%s) n'est confirmé ni par les taux de la facture ni par les totaux HT "
                                                "et TTC : vérifiez-le."),
                                 {FormaterMontantFr(SommeTva(ALecture.Tva))});
        case TkChampDoc::cdTotalTtc:
            return FormatTraduit(QStringLiteral("Le total TTC lu (%s) n'est pas confirmé par le total HT plus la TVA : vérifiez-le."),
                                 {FormaterMontantFr(ALecture.TotalTtc)});
        case TkChampDoc::cdDejaPaye:
            return FormatTraduit(QStringLiteral("L'acompte déduit lu (%s) n'est pas confirmé par le total TTC : vérifiez-le."),
                                 {FormaterMontantFr(ALecture.DejaPaye)});
    }
    return QString();
}

bool ChampLu(const TkLecture& ALecture, TkChampDoc AChamp) {
    switch (AChamp) {
        case TkChampDoc::cdNumero: return !ALecture.Numero.isEmpty();
        case TkChampDoc::cdDate: return !ALecture.DateFacture.EstVide();
        case TkChampDoc::cdEcheance: return !ALecture.DateEcheance.EstVide();
        case TkChampDoc::cdClient: return !ALecture.Client.isEmpty();
        default: return true;
    }
}
}  // namespace

namespace {
// A rate alone, or opening a text of figures only ("20%", "5,5 %", "20% | 206,43 41,29"): its value, else -1.
double TauxEnTete(const QString& ATexte) {
    static const QRegularExpression taux(QStringLiteral("^\\s*(?:tva\\s*)?(\\d{1,2}(?:[.,]\\d{1,2})?)\\s*%"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = taux.match(ATexte);
    if (!m.hasMatch() || ContientUneLettre(ATexte.mid(m.capturedEnd()))) return -1;
    return m.captured(1).replace(u',', u'.').toDouble();
}

// A row of a VAT breakdown: its heading ("Taux de TVA", "Base HT", "Montant TVA"), a rate standing for the designation
// ("20%", "20% | 206,43 41,29"), or a rate with its base and the VAT the base makes at that rate, to the cent, either
// under a rate's name ("Taux normal") or alone on its row (the words above it then read as its designation).
bool EstRangeeDeTva(const TkFeuille& AFeuille, const TkLigneLue& ALigne) {
    static constexpr QStringView debuts[] = {u"taux", u"base", u"tva", u"montant tva", u"total tva"};
    const QString forme = NormaliserPourComparer(ALigne.Designation);
    const QString e = Entoure(forme);
    if (EstLibelleTotalOuTva(forme) ||
        (CommencePar(forme, debuts) && (e.contains(u" tva ") || e.contains(u" base ") || e.contains(u" vat "))) ||
        TauxEnTete(ALigne.Designation) >= 0)
        return true;
    double taux = -1;
    bool mots = false;
    QList<double> nombres;
    for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ALigne.Ligne)) {
        if (c.EstNombre && !c.Texte.contains(u'%')) nombres.append(c.Nombre);
        else if (const double t = TauxEnTete(c.Texte); t >= 0 && taux < 0) taux = t;
        else if (ContientUneLettre(c.Texte)) mots = true;
    }
    // A line's own figures row may hold a rate beside its price and amount: only a row of a rate and two figures,
    // without a word, or a rate's name, is taken for the breakdown's.
    if (taux <= 0 || (forme.startsWith(u"taux ") ? false : mots || nombres.size() != 2)) return false;
    for (const double base : nombres)
        for (const double tva : nombres)
            if (base != tva && std::fabs(base * taux / 100 - tva) <= 0.011) return true;
    return false;
}
}  // namespace

void EcarterLesRangeesDeTva(const TkFeuille& AFeuille, TkLecture& ALecture) {
    ALecture.Lignes.removeIf([&](const TkLigneLue& l) { return EstRangeeDeTva(AFeuille, l); });
}

void VerifierLecture(TkLecture& ALecture) {
    EcarterLesNombresSeuls(ALecture);
    EcarterLesMontantsIncertains(ALecture);
    const QList<TkTvaLue> tvaLue = ALecture.Tva.isEmpty() ? ALecture.TvaDuDocument : ALecture.Tva;
    quint16 douteux = TotauxNonConfirmes(ALecture, tvaLue);
    for (const TkChampDoc c : {TkChampDoc::cdNumero, TkChampDoc::cdDate, TkChampDoc::cdEcheance, TkChampDoc::cdClient})
        if ((ALecture.SansConfirmation & Bit(c)) != 0 && ChampLu(ALecture, c)) douteux |= Bit(c);
    ALecture.ChampsDouteux = douteux & quint16(~ALecture.ChampsDesignes);
    douteux = ALecture.ChampsDouteux;
    ALecture.Remarques = ALecture.Doutes;
    if (const QString ecart = RemarqueDuTotalHtContredit(ALecture); !ecart.isEmpty()) ALecture.Remarques.append(ecart);
    ALecture.Remarques += BasesContredites(ALecture) + QuantitesNonLues(ALecture);
    if (const QString prix = PrixTiresDuMontant(ALecture); !prix.isEmpty()) ALecture.Remarques.append(prix);
    if (const QString sansRole = NombresSansRole(ALecture); !sansRole.isEmpty()) ALecture.Remarques.append(sansRole);
    if (const QString designations = DesignationsDouteuses(ALecture); !designations.isEmpty()) ALecture.Remarques.append(designations);
    ALecture.Remarques += SuitesOuTitres(ALecture);
    if (const QString taux = TauxDouteux(ALecture); !taux.isEmpty()) ALecture.Remarques.append(taux);
    if (const QString lignes = ConfirmerLesLignes(ALecture); !lignes.isEmpty()) ALecture.Remarques.append(lignes);
    for (int i = 0; i < kNbChampsDoc; ++i)
        if ((douteux & (1u << unsigned(i))) != 0) ALecture.Remarques.append(RemarqueNonConfirme(ALecture, static_cast<TkChampDoc>(i)));
    const auto ecarte = [&ALecture](TkChampDoc AChamp) { return (ALecture.ChampsEcartes & Bit(AChamp)) != 0; };
    if (ALecture.Colonnes.LigneEnTete == 0)
        ALecture.Noter(Traduire(QStringLiteral(
            "L'en-tête des lignes n'a pas été trouvé : désignez la colonne de la désignation et celle du montant.")));
    else if (ALecture.Lignes.isEmpty() && ALecture.RangeesSansLigne.isEmpty())
        ALecture.Noter(Traduire(QStringLiteral("Aucune ligne n'a été lue sous l'en-tête.")));
    else if (ALecture.Lignes.isEmpty())
        // The rows seen under it, each with why it made no line: the column to designate shows.
        ALecture.Noter(FormatTraduit(QStringLiteral("Aucune ligne n'a été lue sous l'en-tête de la rangée %d : %s."),
                                     {ALecture.Colonnes.LigneEnTete, ALecture.RangeesSansLigne.join(QStringLiteral(" ; "))}));
    if (ALecture.Numero.isEmpty())
        ALecture.Noter(Traduire(QStringLiteral("Le numéro de la facture n'a pas été trouvé.")));
    if (ALecture.DateFacture.EstVide())
        ALecture.Noter(Traduire(QStringLiteral("La date de la facture n'a pas été trouvée.")));
    if (ALecture.Client.isEmpty() && !ecarte(TkChampDoc::cdClient))
        ALecture.Noter(Traduire(QStringLiteral("Le client n'a pas été trouvé.")));
    if (!ALecture.TotalHtTrouve() && !ecarte(TkChampDoc::cdTotalHt))
        ALecture.Noter(Traduire(QStringLiteral("Le total HT n'a pas été trouvé.")));
    if (!ALecture.TotalTtcTrouve() && !ecarte(TkChampDoc::cdTotalTtc))
        ALecture.Noter(Traduire(QStringLiteral("Le total TTC n'a pas été trouvé.")));
    if (ALecture.EstDevis && ALecture.NomDuDocument.isEmpty())
        ALecture.Noter(Traduire(QStringLiteral(
            "Ce document est un devis : un devis ne devient pas une facture. Lisez la facture qui en a été tirée.")));
    else if (ALecture.EstDevis)
        // A quote under another name is told by the words that make it one.
        ALecture.Noter(FormatTraduit(QStringLiteral("Ce document se présente comme un devis (« %s ») : un devis ne devient pas une "
                                                    "facture. Lisez la facture qui en a été tirée."),
                                     {ALecture.NomDuDocument}));
}

QString RemarqueDuChampNonConfirme(const TkLecture& ALecture, TkChampDoc AChamp) { return RemarqueNonConfirme(ALecture, AChamp); }

QString RemarqueDuTotalHtContredit(const TkLecture& ALecture) {
    if (!ALecture.TotalHtContredit || !ALecture.TotalHtTrouve()) return QString();
    double somme = 0;
    for (const TkLigneLue& l : ALecture.Lignes) somme += l.Montant;
    return FormatTraduit(QStringLiteral("Les lignes lues font %s HT, le document dit %s HT (écart de %s) : vérifiez les lignes."),
                         {FormaterMontantFr(somme), FormaterMontantFr(ALecture.TotalHt), FormaterMontantFr(std::fabs(ALecture.TotalHt - somme))});
}
