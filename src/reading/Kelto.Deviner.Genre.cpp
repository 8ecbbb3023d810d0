// The kind of a document by its whole wording: the name its title gives it
// (an invoice, a credit note, a deposit, a quote under any of its names, or
// another piece), the formulas that close a quote (an agreement asked for, a
// validity, works proposed), and the invoice a credit note cites.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Orv.Langue.h"

#include <QRegularExpression>
#include <algorithm>

#include "Kelto.Deviner.Interne.h"

namespace {
enum class TGenre { gAucun, gFacture, gAvoir, gAcompte, gDevis, gAutre };

// The first words a title names its document with, in comparison form, for each kind.
constexpr QStringView NomsDAcompte[] = {u"facture d acompte", u"facture d acomptes", u"acompte", u"appel d acompte"};
constexpr QStringView NomsDAvoir[] = {u"avoir", u"facture d avoir", u"note d avoir", u"note de credit", u"credit note"};
constexpr QStringView NomsDeFacture[] = {u"facture", u"note d honoraires", u"proforma", u"invoice"};
constexpr QStringView NomsDeDevis[] = {u"devis",     u"offre",   u"proposition", u"estimation", u"estimatif", u"chiffrage",
                                       u"quotation", u"quote",   u"estimate",    u"proposal",   u"soumission"};
constexpr QStringView NomsDAutrePiece[] = {u"releve",          u"situation",     u"bon de livraison", u"bon de commande",
                                           u"bon d intervention", u"bon de travaux", u"contrat",         u"recapitulatif",
                                           u"bordereau",       u"decompte",      u"memoire",          u"recu",
                                           u"avis d echeance", u"appel de fonds", u"echeancier",       u"attestation"};
// The words of a sum paid or deducted.
constexpr QStringView MotsDeSommeVersee[] = {u" verse ", u" versee ", u" verses ", u" recu ", u" recue ", u" regle ", u" reglee ",
                                             u" deja ",  u" paye ",  u" payee ", u" percu ", u" percue ", u" deduit ", u" a deduire "};
// The words a quote offers itself with, one of which a validity names.
constexpr QStringView MotsDOffre[] = {u"offre", u"proposition", u"devis", u"estimation", u"chiffrage", u"cotation"};

// The length of the entry of ANoms that opens AForme as whole words, 0 when none.
qsizetype LongueurDuNom(const QString& AForme, TkMots ANoms) {
    qsizetype r = 0;
    for (const QStringView nom : ANoms)
        if (AForme.startsWith(nom) && (AForme.size() == nom.size() || AForme[nom.size()] == u' ')) r = std::max(r, nom.size());
    return r;
}

// The kind a text names when it opens on one of the kinds' names, and the length of that name in its comparison form.
TGenre GenreNomme(const QString& AForme, qsizetype& ALongueur) {
    const std::pair<TkMots, TGenre> genres[] = {{NomsDAcompte, TGenre::gAcompte}, {NomsDAvoir, TGenre::gAvoir},
                                                {NomsDeFacture, TGenre::gFacture}, {NomsDeDevis, TGenre::gDevis},
                                                {NomsDAutrePiece, TGenre::gAutre}};
    // The longest name wins: "Facture d'acompte" is a deposit's before it is an invoice's.
    TGenre genre = TGenre::gAucun;
    ALongueur = 0;
    for (const auto& [noms, g] : genres)
        if (const qsizetype l = LongueurDuNom(AForme, noms); l > ALongueur) {
            ALongueur = l;
            genre = g;
        }
    return genre;
}

// A cell that titles the document: a short text that opens on a kind's name, never the label of a value (its name
// followed by a colon) nor a sum (an amount in its text or beside it on its row, as a deposit deducted is).
TGenre GenreDuTitre(const TkFeuille& AFeuille, const TkCellule& ACellule) {
    if (ACellule.EstNombre || ACellule.EstDate || ACellule.Texte.size() > 120 || ACellule.Texte.contains(u'\n')) return TGenre::gAucun;
    const QString texte = Rogner(ACellule.Texte);
    const QString forme = NormaliserPourComparer(texte);
    qsizetype longueur = 0;
    TGenre genre = GenreNomme(forme, longueur);
    if (genre == TGenre::gAucun || forme.count(u' ') > 14) return TGenre::gAucun;
    // An invoice's name that a credit note's follows titles a credit note ("Facture rectificative - avoir").
    if (genre == TGenre::gFacture && NommeUnAvoirApresLaFacture(forme)) genre = TGenre::gAvoir;
    // The name followed by a colon is a label: the colon stands after as many words as the name has.
    const qsizetype mots = forme.left(longueur).count(u' ') + 1;
    static const QRegularExpression mot(QStringLiteral("[\\p{L}\\p{N}]+"), QRegularExpression::UseUnicodePropertiesOption);
    qsizetype fin = 0, vus = 0;
    for (auto it = mot.globalMatch(texte); it.hasNext() && vus < mots; ++vus) fin = it.next().capturedEnd();
    if (Rogner(texte.mid(fin)).startsWith(u':')) return TGenre::gAucun;
    // Another piece is a title only alone: a reference of it carries its number.
    if (genre == TGenre::gAutre && ContientUnChiffre(texte)) return TGenre::gAucun;
    // A deposit paid, received or deducted is a sum, never a title.
    if (genre == TGenre::gAcompte && ContientUnDe(Entoure(forme), MotsDeSommeVersee)) return TGenre::gAucun;
    double montant = 0;
    if (MontantEnFinDeTexte(texte, montant)) return TGenre::gAucun;
    // An amount beside it on its row; a whole number too beside a deposit or another piece (a title's number is written
    // in its own text).
    for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ACellule.Ligne))
        if (c.Colonne > ACellule.Colonne && c.EstNombre && !c.EstDate &&
            (c.Texte.contains(u',') || c.Texte.contains(u'.') || genre == TGenre::gAcompte || genre == TGenre::gAutre))
            return TGenre::gAucun;
    return genre;
}

// A formula that only a quote holds, from a comparison form: the client's agreement asked for, the time the offer holds,
// the works proposed to the client.
bool EstFormuleDeDevis(const QString& AForme) {
    const QString e = Entoure(AForme);
    for (const QStringView accord : {u" bon pour accord ", u" bon pour commande ", u" bon pour travaux ", u" bon pour execution "})
        if (e.contains(accord)) return true;
    if ((e.contains(u" valable ") || e.contains(u" valables ") || e.contains(u" validite ")) &&
        std::any_of(std::begin(MotsDOffre), std::end(MotsDOffre), [&](QStringView m) { return e.contains(u' ' + m.toString() + u' '); }))
        return true;
    static const QRegularExpression propose(QStringLiteral(" vous (?:proposons|proposer|soumettons|soumettre) "));
    return propose.match(e).hasMatch();
}

// The first title of the rows above AFin (the lines table's header, else the first total), in reading order; and the
// first quote's formula of the sheet. Bounded: sixty rows of titles, five thousand cells of formulas.
struct TNoms {
    TGenre Genre = TGenre::gAucun;
    QString Titre;
    QString Formule;
};
TNoms NomsDuDocument(const TkFeuille& AFeuille, int AFin) {
    TNoms r;
    int rangees = 0, cellules = 0;
    for (const int ligne : AFeuille.LignesPlacees()) {
        const bool enTete = (AFin <= 0 || ligne < AFin) && ++rangees <= 60;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (c.EstNombre || c.EstDate) continue;
            if (enTete && r.Genre == TGenre::gAucun)
                if (const TGenre g = GenreDuTitre(AFeuille, c); g != TGenre::gAucun) {
                    r.Genre = g;
                    r.Titre = CiteEnUneLigne(Rogner(c.Texte));
                }
            if (r.Formule.isEmpty() && c.Texte.size() <= 600 && EstFormuleDeDevis(NormaliserPourComparer(c.Texte))) r.Formule = CiteEnUneLigne(Rogner(c.Texte));
            if (++cellules > 5000) return r;
        }
        if (!enTete && !r.Formule.isEmpty()) return r;
    }
    return r;
}

// Where the header ends for the titles: the lines table's header, else the first total read.
int FinDesTitres(const TkLecture& ALecture, int APremiere) {
    int fin = APremiere;
    for (const TkSource* s : {&ALecture.SourceTotalHt, &ALecture.SourceTotalTtc})
        if (s->Trouvee() && (fin <= 0 || s->Ligne < fin)) fin = s->Ligne;
    return fin;
}

// The position of the word "facture" (or "factures") of a lower-cased text from APosition on, standing as a word of its
// own and not naming the credit note itself ("facture d'avoir"); -1 when none.
qsizetype MotFacture(const QString& ABas, qsizetype APosition) {
    for (qsizetype p = ABas.indexOf(u"facture", APosition); p >= 0; p = ABas.indexOf(u"facture", p + 1)) {
        qsizetype fin = p + 7;
        if (fin < ABas.size() && ABas[fin] == u's') ++fin;
        if ((p > 0 && ABas[p - 1].isLetter()) || (fin < ABas.size() && ABas[fin].isLetter())) continue;
        const QString apres = NormaliserPourComparer(ABas.mid(fin, 12));
        if (apres.startsWith(u"d avoir") || apres.startsWith(u"rectificative")) continue;
        return fin;
    }
    return -1;
}

// The invoice a text cites after its word "facture": the first of the next words that holds a digit and is no date
// ("la facture F2305439", "de la facture n° 2025/04/379", "Facture d'origine : F-12 du 3 mars 2025"), with the date
// that follows it; false when none.
bool FactureApresLeMot(const QString& ATexte, qsizetype APosition, QString& ANumero, TkDate& ADate) {
    static const QRegularExpression espaces(QStringLiteral("\\s+"));
    static const QRegularExpression lettre(QStringLiteral("[A-Za-z]"));
    const QStringList mots = ATexte.mid(APosition).split(espaces, Qt::SkipEmptyParts);
    qsizetype consommes = 0;
    for (qsizetype i = 0; i < mots.size() && i < 5; ++i) {
        QString m = mots[i];
        while (!m.isEmpty() && QStringView(u"(),;:.«»\"").contains(m.back())) m.chop(1);
        while (!m.isEmpty() && QStringView(u"(«\"").contains(m.front())) m.remove(0, 1);
        ++consommes;
        TkDate d;
        if (!ContientUnChiffre(m) || (EstDateLue(m, d) && m.size() <= 10 && !m.contains(lettre))) continue;
        // A mark glued before the number ("n°F-12").
        m = SansMarquesDeNumero(m);
        if (!ContientUnChiffre(m) || m.size() < 3) continue;
        ANumero = m;
        const QString reste = Rogner(mots.mid(consommes).join(u' '));
        const QString bas = reste.toLower();
        if (bas.startsWith(u"du ") || bas.startsWith(u"en date du ") || bas.startsWith(u"émise le ") || bas.startsWith(u"le "))
            if (ReconnaitreDate(reste, ADate) <= 0) ADate = TkDate();
        return true;
    }
    return false;
}
}  // namespace

bool NumeroDUneFacture(const TkFeuille& AFeuille, const TkLecture& ALecture) {
    if (ALecture.Numero.isEmpty() || !ALecture.SourceNumero.Trouvee()) return false;
    const TkCellule c = AFeuille.Cellule(ALecture.SourceNumero.Ligne, ALecture.SourceNumero.Colonne);
    const QString bas = c.Texte.toLower();
    if (c.EstNombre || c.Texte.size() > 600 || bas.size() != c.Texte.size()) return false;
    for (qsizetype p = MotFacture(bas, 0); p >= 0; p = MotFacture(bas, p)) {
        QString numero;
        TkDate date;
        if (FactureApresLeMot(c.Texte, p, numero, date) && numero.compare(ALecture.Numero, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

void LireLaFactureCitee(const TkFeuille& AFeuille, TkLecture& ALecture) {
    if (ALecture.TypeCode != u"381" || !ALecture.FactureCitee.isEmpty()) return;
    int cellules = 0;
    for (const int ligne : AFeuille.LignesPlacees())
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (++cellules > 5000) return;
            if (c.EstNombre || c.EstDate || c.Texte.size() > 600) continue;
            const QString bas = c.Texte.toLower();
            if (bas.size() != c.Texte.size()) continue;
            for (qsizetype p = MotFacture(bas, 0); p >= 0; p = MotFacture(bas, p)) {
                QString numero;
                TkDate date;
                if (!FactureApresLeMot(c.Texte, p, numero, date) || numero.compare(ALecture.Numero, Qt::CaseInsensitive) == 0)
                    continue;
                ALecture.FactureCitee = numero;
                ALecture.DateFactureCitee = date;
                return;
            }
        }
}

void LireLeGenre(const TkFeuille& AFeuille, int APremiere, bool ATitreFacture, bool ATitreDevis, TkLecture& ALecture) {
    const TNoms noms = NomsDuDocument(AFeuille, FinDesTitres(ALecture, APremiere));
    const bool nommeFacture = noms.Genre == TGenre::gFacture || noms.Genre == TGenre::gAvoir || noms.Genre == TGenre::gAcompte;
    // A title of an invoice wherever it stands makes an invoice; else the first title names the kind, and a quote's
    // formula makes a quote of a document that no title names.
    const bool devisNomme = noms.Genre == TGenre::gDevis || (noms.Genre == TGenre::gAucun && !noms.Formule.isEmpty());
    ALecture.EstDevis = !ATitreFacture && (ATitreDevis || (devisNomme && !nommeFacture));
    if (ALecture.EstDevis) {
        if (!ATitreDevis) ALecture.NomDuDocument = noms.Genre == TGenre::gDevis ? noms.Titre : noms.Formule;
        return;
    }
    if (ALecture.TypeCode.isEmpty() && nommeFacture) {
        ALecture.TypeCode = noms.Genre == TGenre::gAvoir ? QStringLiteral("381")
                            : noms.Genre == TGenre::gAcompte ? QStringLiteral("386")
                                                             : QStringLiteral("380");
        ALecture.NomDuDocument = noms.Titre;
    }
    LireLaFactureCitee(AFeuille, ALecture);
    if (!ALecture.TypeCode.isEmpty()) return;
    // A document that never names itself an invoice, a credit note or a deposit invoice is not read as one silently; one
    // that names itself another piece is told by that name.
    if (noms.Genre == TGenre::gAutre)
        ALecture.Doutes.append(FormatTraduit(QStringLiteral("Le document se nomme « %s », ni facture, ni avoir, ni facture d'acompte : "
                                                            "il est lu comme une facture, vérifiez son type."),
                                             {noms.Titre}));
    else
        ALecture.Doutes.append(Traduire(QStringLiteral("Le document ne se nomme nulle part facture, avoir ni facture d'acompte : il est "
                                                       "lu comme une facture, vérifiez son type.")));
}
