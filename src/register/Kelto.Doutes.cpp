/*
 * Turns the doubts of a draft into compact JSON and back, and works out which of them still hold.
 * Nothing ticks a doubt off: the queries compare the value recorded at reading with the invoice's
 * present one, so editing a value ends its doubt and typing the old value back revives it.
 * ValeurDuChamp supplies the header side of that comparison and DouteDeLaLigne the line side.
 * DoutesRestants builds the phrases from both, and NombreDeDoutes and PhraseDesDoutes build on its
 * list.
 */
#include "Kelto.Doutes.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <optional>

#include "Hote.FormatNombres.h"
#include "Hote.Json.h"
#include "Kelto.Base.h"
#include "Kelto.Registre.h"
#include "Orv.Langue.h"

namespace {
// Numbers are kept with every digit the double holds: a line stays in doubt only while it is exactly as read.
QString Nombre(double AValeur) { return QString::number(AValeur, 'g', 17); }

double NombreDe(const TkJson& AObjet, const char* ANom) {
    bool ok = false;
    const double d = JsonTexte(AObjet, ANom).toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// The tolerance is absolute up to 1 and relative to A above it: 1e-9 for a rate of 0.2, about
// 0.00004 for a price of 42319.37.
bool Meme(double A, double B) { return std::fabs(A - B) <= 1e-9 * std::max(1.0, std::fabs(A)); }

// The stored date as the user reads it.
QString DateLisible(const QString& AValeur) {
    const QDate d = QDate::fromString(AValeur, QStringLiteral("yyyy-MM-dd"));
    // Text that is not a valid date is shown as stored rather than as a blank.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : AValeur;
}

QString Cite(const QString& ATexte) {
    // A text of exactly 40 characters stays whole. A longer one keeps its first 38 and gains the
    // ellipsis, so it shows 39 at most.
    const QString t = ATexte.size() > 40 ? ATexte.left(38).trimmed() + u'…' : ATexte;
    return QStringLiteral("« ") + t + QStringLiteral(" »");
}
}  // namespace

QString TexteDesDoutes(const TkDoutesLus& ADoutes) {
    // EstVide does not look at Acceptes, so an acceptance with no doubt or remark beside it is not
    // stored.
    if (ADoutes.EstVide()) return QString();
    TkEcrivainJson e;
    e.DebutObjet().Cle(QStringLiteral("champs")).DebutTableau();
    for (const TkChampDouteux& c : ADoutes.Champs)
        e.DebutObjet().Membre(QStringLiteral("cle"), c.Cle).Membre(QStringLiteral("valeur"), c.Valeur).FinObjet();
    e.FinTableau().Cle(QStringLiteral("lignes")).DebutTableau();
    for (const TkLigneDouteuse& l : ADoutes.Lignes)
        e.DebutObjet()
            .Membre(QStringLiteral("designation"), l.Designation)
            .Membre(QStringLiteral("quantite"), Nombre(l.Quantite))
            .Membre(QStringLiteral("unite"), l.Unite)
            .Membre(QStringLiteral("prix"), Nombre(l.PrixNet))
            .Membre(QStringLiteral("tva"), Nombre(l.TauxTva))
            .Membre(QStringLiteral("motif"), l.Motif)
            .FinObjet();
    e.FinTableau().Cle(QStringLiteral("remarques")).DebutTableau();
    for (const QString& r : ADoutes.Remarques) e.Texte(r);
    e.FinTableau().Membre(QStringLiteral("acceptes"), ADoutes.Acceptes).FinObjet();
    // Latin-1 takes each byte as one character, so this relies on the writer escaping whatever
    // lies outside ASCII.
    return QString::fromLatin1(e.Octets());
}

TkDoutesLus DoutesDuTexte(const QString& ATexte) {
    TkDoutesLus d;
    if (ATexte.trimmed().isEmpty()) return d;
    const std::optional<TkJson> json = EssayerLireJson(ATexte.toUtf8(), 4 * 1024 * 1024, 8);
    // JSON whose root is not an object is treated like unreadable text: no doubts and not
    // accepted.
    if (!json || !json->is_object()) return d;
    // In the three lists an entry of the wrong type is skipped on its own, so the entries around
    // it are kept.
    if (const TkJson* champs = JsonMembre(*json, "champs"); champs && champs->is_array())
        for (const TkJson& c : *champs)
            if (c.is_object()) d.Champs.append({JsonTexte(c, "cle"), JsonTexte(c, "valeur")});
    if (const TkJson* lignes = JsonMembre(*json, "lignes"); lignes && lignes->is_array())
        for (const TkJson& l : *lignes)
            if (l.is_object())
                d.Lignes.append({JsonTexte(l, "designation"), NombreDe(l, "quantite"), JsonTexte(l, "unite"), NombreDe(l, "prix"),
                                 NombreDe(l, "tva"), JsonTexte(l, "motif")});
    if (const TkJson* remarques = JsonMembre(*json, "remarques"); remarques && remarques->is_array())
        for (const TkJson& r : *remarques)
            if (r.is_string()) d.Remarques.append(JsonValeurTexte(r));
    d.Acceptes = JsonBooleen(*json, "acceptes");
    return d;
}

// The result is compared as a string with the recorded TkChampDouteux::Valeur. Changing a format
// here would make doubts already stored stop matching, as if the user had edited the values. An
// unknown key and an absent value both give an empty string.
QString ValeurDuChamp(const TkFactureSaisie& AFacture, const QString& ACle) {
    if (ACle == u"numero") return AFacture.Numero.trimmed();
    if (ACle == u"date") return AFacture.DateFacture.EstVide() ? QString() : DateEnTexte(AFacture.DateFacture);
    if (ACle == u"echeance") return AFacture.DateEcheance.EstVide() ? QString() : DateEnTexte(AFacture.DateEcheance);
    if (ACle == u"client") return AFacture.IdClient == 0 ? QString() : QString::number(AFacture.IdClient);
    if (ACle == u"franchise") return AFacture.CategorieVente.trimmed().toUpper() == u"FRANCHISE" ? QStringLiteral("FRANCHISE") : QString();
    // Cents avoid decimal formatting in the comparison: a deposit of 1250.50 becomes "125050".
    if (ACle == u"acompte") return AFacture.DejaPaye == TkMontant() ? QString() : QString::number(EnCentimes(AFacture.DejaPaye));
    return QString();
}

// Acceptance clears a doubt about a value that was read, but not one about a value the document
// lacked: with an empty recorded value the field stays in doubt until it is filled.
bool ChampEnDoute(const TkFactureSaisie& AFacture, const QString& ACle) {
    for (const TkChampDouteux& c : AFacture.Doutes.Champs)
        if (c.Cle == ACle && ValeurDuChamp(AFacture, ACle) == c.Valeur) return c.Valeur.isEmpty() || !AFacture.Doutes.Acceptes;
    return false;
}

namespace {
// Finds the recorded doubt by content, since a line has no link to it; the net amount and the
// reason take no part. The pointer aims into AFacture.Doutes.Lignes and holds only while that list
// is left unchanged.
const TkLigneDouteuse* DouteDeLaLigne(const TkFactureSaisie& AFacture, const TkLigne& ALigne) {
    for (const TkLigneDouteuse& d : AFacture.Doutes.Lignes)
        if (d.Designation == ALigne.Designation.trimmed() && Meme(d.Quantite, ALigne.Quantite) && d.Unite == ALigne.Unite &&
            Meme(d.PrixNet, ALigne.PrixNet) && Meme(d.TauxTva, ALigne.TauxTva))
            return &d;
    return nullptr;
}
}  // namespace

// Two identical lines of the draft are both in doubt, even when a single doubt was recorded.
bool LigneEnDoute(const TkFactureSaisie& AFacture, const TkLigne& ALigne) {
    return !AFacture.Doutes.Acceptes && DouteDeLaLigne(AFacture, ALigne) != nullptr;
}

// Acceptes is not consulted: accepting the doubts does not supply a date.
bool DateNonLue(const TkFactureSaisie& AFacture) {
    for (const TkChampDouteux& c : AFacture.Doutes.Champs)
        if (c.Cle == u"date" && c.Valeur.isEmpty()) return AFacture.DateFacture.EstVide();
    return false;
}

QStringList DoutesRestants(const TkFactureSaisie& AFacture) {
    QStringList r;
    if (AFacture.Doutes.Acceptes) return r;
    for (const TkChampDouteux& c : AFacture.Doutes.Champs) {
        // Empty recorded values are left out here; NombreDeDoutes adds the missing date itself.
        if (c.Valeur.isEmpty() || ValeurDuChamp(AFacture, c.Cle) != c.Valeur) continue;
        if (c.Cle == u"numero") r << FormatTraduit(QStringLiteral("le numéro %s"), {c.Valeur});
        else if (c.Cle == u"date") r << FormatTraduit(QStringLiteral("la date %s"), {DateLisible(c.Valeur)});
        else if (c.Cle == u"echeance") r << FormatTraduit(QStringLiteral("l'échéance %s"), {DateLisible(c.Valeur)});
        else if (c.Cle == u"client") r << Traduire(QStringLiteral("le client"));
        else if (c.Cle == u"franchise")
            r << Traduire(QStringLiteral("la vente en franchise en base de TVA (le document dit « TVA non applicable »)"));
        else if (c.Cle == u"acompte")
            r << FormatTraduit(QStringLiteral("l'acompte déduit de %s"), {FormaterMontant(AFacture.DejaPaye, QStringLiteral("#,##0.00"))});
    }
    // Each line once, in the draft's order.
    QList<const TkLigneDouteuse*> vues;
    for (const TkLigne& l : AFacture.Lignes) {
        const TkLigneDouteuse* d = DouteDeLaLigne(AFacture, l);
        // Comparing addresses is enough, because identical draft lines get the same first matching
        // doubt. Two equal lines therefore give one phrase.
        if (!d || vues.contains(d)) continue;
        vues << d;
        // The amount shown is the line's present MontantHt, while the reason comes from the
        // recorded doubt.
        r << FormatTraduit(QStringLiteral("la ligne %s (%s : %s)"),
                           {Cite(l.Designation.trimmed()), FormaterMontant(l.MontantHt, QStringLiteral("#,##0.00")), d->Motif});
    }
    return r;
}

// The missing date cannot be counted twice, since DoutesRestants skips empty values. After
// acceptance the count can still be 1 while PhraseDesDoutes returns nothing.
int NombreDeDoutes(const TkFactureSaisie& AFacture) {
    return static_cast<int>(DoutesRestants(AFacture).size()) + (DateNonLue(AFacture) ? 1 : 0);
}

QString PhraseDesDoutes(const TkFactureSaisie& AFacture) {
    const QStringList restants = DoutesRestants(AFacture);
    if (restants.isEmpty()) return QString();
    return FormatTraduit(QStringLiteral("Rien ne confirme ces valeurs lues dans le document : %s. Vérifiez-les, corrigez-les, ou "
                                        "acceptez-les (carte « Le document d'origine »)."),
                         {restants.join(QStringLiteral(" ; "))});
}
