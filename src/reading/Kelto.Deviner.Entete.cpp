// The header fields of an invoice, from the rows above its lines table: the
// kind and number by the title or a number label, the invoice and due dates
// (by a label, beside or under the number, in a letter's "le ..."), the
// subject, the words and marks of numbers, and the text or value beside a
// label. The client is read in Kelto.Deviner.Client.cpp.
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
// The cell's own date, or the one written in its text.
bool DateDeLaCase(const TkCellule& ACellule, TkDate& ADate) {
    if (ACellule.EstDate) {
        ADate = ACellule.Date;
        return !ADate.EstVide();
    }
    return EstDateLue(ACellule.Texte, ADate);
}

// A date that a narrow cell wraps over two rows ("samedi 23 septembre" over "2023", "… le vendredi 20" over "décembre
// 2024"): the cell's own text, without a date, and the short text under it in its column make one that begins in the
// cell.
bool DateSurDeuxRangees(const TkFeuille& AFeuille, const TkCellule& ACellule, TkDate& ADate) {
    const QString texte = Rogner(ACellule.Texte);
    if (ACellule.EstDate || texte.isEmpty() || texte.contains(u'\n') || EstDateLue(texte, ADate) || qint64(ACellule.Ligne) >= AFeuille.NbLignes)
        return false;
    const QString suite = Rogner(AFeuille.Texte(ACellule.Ligne + 1, ACellule.Colonne));
    if (suite.isEmpty() || suite.size() > 20 || suite.contains(u'\n')) return false;
    const int p = ReconnaitreDate(texte + u' ' + suite, ADate);
    return p > 0 && p <= texte.size();
}

// A date of a labelled cell: in its own text, else in its neighbour, else in its neighbour wrapped over two rows.
bool DateDuLibelle(const TkFeuille& AFeuille, const TkCellule& ACellule, TkDate& ADate, TkSource& ASource) {
    if (EstDateLue(ACellule.Texte, ADate)) {
        ASource = SourceEn(ACellule.Ligne, ACellule.Colonne);
        return true;
    }
    TkSource s;
    ValeurVoisine(AFeuille, ACellule, true, s);
    if (!s.Trouvee()) {
        ValeurVoisine(AFeuille, ACellule, false, s);
        if (!s.Trouvee() || !DateSurDeuxRangees(AFeuille, AFeuille.Cellule(s.Ligne, s.Colonne), ADate)) return false;
        ASource = s;
        return true;
    }
    if (!DateDeLaCase(AFeuille.Cellule(s.Ligne, s.Colonne), ADate)) return false;
    ASource = s;
    return true;
}

// The words before the date of a text, in comparison form (the whole text when it holds no date): what a date
// label says of its date, not of the others of the cell.
QString LibelleAvantLaDate(const QString& ATexte) {
    TkDate d;
    const int p = ReconnaitreDate(ATexte, d);
    return NormaliserPourComparer(p > 0 ? ATexte.left(p - 1) : ATexte);
}

// A date the payment is due at: a due-date phrase, or the date the sum becomes payable ("Date d'exigibilité").
bool EstDateDuPaiement(const QString& AForme) {
    const QString e = Entoure(AForme);
    return EstPhraseDEcheance(AForme) || e.contains(u" exigibilite ");
}

// A quote's title that carries more words than its kind: "Devis de fournitures", "Devis travaux", or the quote named
// with its number after the place and date of a letter ("Lille, le 5 juin 2025 – Devis n° D2025-282").
bool EstDevisAuTitreEtendu(const QString& AForme) {
    if (AForme.size() > 80) return false;
    if (CommencePar(AForme, DebutsDeTitreDeDevisEtendu) && AForme.count(u' ') <= 5 && !ContientUnChiffre(AForme)) return true;
    const QString e = Entoure(AForme);
    for (const QStringView mot : {u" devis n ", u" devis no ", u" devis numero ", u" devis num "})
        if (const qsizetype p = e.indexOf(mot); p >= 0) {
            // Only a letter's place and date before it: no other word names what the quote is to this document.
            TkDate d;
            return e.left(p).contains(u" le ") || EstDateLue(e.left(p), d);
        }
    return false;
}

// The entry of the table the raw text begins with, the longest; the whole table when none (the label is then looked for
// anywhere in the text).
TkMots LibelleDeTete(const QString& ATexte, TkMots ALibelles) {
    const QString bas = EnMinusculesSimples(Rogner(ATexte));
    const QStringView* meilleur = nullptr;
    for (const QStringView& l : ALibelles)
        if (bas.startsWith(l) && (meilleur == nullptr || l.size() > meilleur->size())) meilleur = &l;
    return meilleur ? TkMots(meilleur, 1) : ALibelles;
}

// A title word of ATexte at APosition standing as a word of its own ("Avoir", not "savoir" nor "Facturé").
bool MotEntier(const QString& ATexte, qsizetype APosition, qsizetype ALongueur) {
    return (APosition == 0 || !ATexte[APosition - 1].isLetter()) &&
           (APosition + ALongueur >= ATexte.size() || !ATexte[APosition + ALongueur].isLetter());
}

// A number label whose words before its value name another piece than the invoice: an order, an account, a meter.
bool NommeUnAutreNumero(const QString& AForme) {
    QString libelle = AForme;
    for (qsizetype i = 0; i < libelle.size(); ++i)
        if (EstChiffre(libelle[i])) {
            libelle.truncate(i);
            break;
        }
    const QString e = Entoure(libelle);
    return std::any_of(std::begin(MotsDeNumeroDAutrePiece), std::end(MotsDeNumeroDAutrePiece),
                       [&](QStringView AMot) { return e.contains(u' ' + AMot.toString() + u' '); });
}

// A value that is an identifier or a way to reach someone, never an invoice's number: a VAT number, an IBAN, a SIRET
// or a SIREN written in its groups, a telephone number, a postcode and its town.
bool EstIdentifiantOuCoordonnee(const QString& AValeur) {
    static const QRegularExpression forme(
        QStringLiteral("^(?:FR\\s?[0-9A-Z]{2}\\s?[0-9]{3}\\s?[0-9]{3}\\s?[0-9]{3}\\b"  // a VAT number
                       "|[A-Z]{2}[0-9]{2}(?:\\s?[0-9A-Z]{4}){3,}"                           // an IBAN
                       "|[0-9]{3}\\s[0-9]{3}\\s[0-9]{3}(?:\\s[0-9]{5})?\\b"                  // a SIREN or SIRET in groups
                       "|(?:\\+33\\s?|0)[1-9](?:[\\s.][0-9]{2}){4}\\b"                       // a telephone
                       "|[0-9]{2}[A-Z]{2}[0-9A-Z]{14}\\b"                                   // a customs declaration
                       "|[0-9]{5}\\s+\\p{Lu})"),                                           // a postcode and its town
        QRegularExpression::UseUnicodePropertiesOption);
    return forme.match(Rogner(AValeur)).hasMatch();
}

// A number's own form, a word standing alone: a digit and a letter or an inner separator ("AV24/0246", "25-849185",
// "M202502.153"), four characters at least; no date, no amount, no identifier of another kind.
bool AFormeDeNumero(const QString& AMot) {
    if (AMot.size() < 4 || AMot.size() > 30 || !ContientUnChiffre(AMot)) return false;
    bool lettre = false, separateur = false;
    for (qsizetype i = 0; i < AMot.size(); ++i) {
        const QChar c = AMot[i];
        if (c.isLetter()) {
            lettre = true;
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u'_') {
            if (i == 0 || i + 1 == AMot.size()) return false;
            separateur = true;
        } else if (!EstChiffre(c)) {
            return false;
        }
    }
    TkDate d;
    return (lettre || separateur) && !EstDateLue(AMot, d) && !EstIdentifiantOuCoordonnee(AMot);
}

// The number a title's line gives after a few words of its own, without a mark ("Avoir sur livraisons AV24/0246"): the
// first word of a number's form after the title word, in a short line; empty when there is none.
QString NumeroDeLaLigneDuTitre(const QString& ATitre) {
    constexpr int kMotsDUnTitre = 8;
    const QStringList mots = Rogner(ATitre.section(u'\n', 0, 0)).split(u' ', Qt::SkipEmptyParts);
    if (mots.size() < 2 || mots.size() > kMotsDUnTitre) return QString();
    for (qsizetype i = 1; i < mots.size(); ++i) {
        QString mot = mots[i];
        while (!mot.isEmpty() && (mot.back() == u',' || mot.back() == u';' || mot.back() == u'.')) mot.chop(1);
        if (AFormeDeNumero(mot)) return NommeUnAutreNumero(NormaliserPourComparer(mots.mid(0, i).join(u' '))) ? QString() : mot;
    }
    return QString();
}

// A label that gives the document its own number: it names the piece ("Numéro de facture", "N° de pièce") or says the
// number was given to it ("Pièce numérotée", "Numéro attribué"). Such a number wins over any other reference.
bool NommeLeNumeroPropre(const QString& AForme) {
    static constexpr QStringView kMots[] = {u"facture", u"avoir", u"piece", u"document", u"acompte", u"proforma",
                                           u"numerote", u"numerotee", u"numerotes", u"numerotees", u"attribue", u"attribuee"};
    const QString e = Entoure(AForme);
    return !NommeUnAutreNumero(AForme) && !CiteUneAutrePiece(AForme) &&
           std::any_of(std::begin(kMots), std::end(kMots), [&](QStringView AMot) { return e.contains(u' ' + AMot.toString() + u' '); });
}

// The texts of one run of a text layer that a wide gap sets apart (three spaces or more), on a single row; empty when
// it holds one.
QStringList PiecesEcartees(const QString& ATexte) {
    static const QRegularExpression ecart(QStringLiteral("\\s{3,}"), QRegularExpression::UseUnicodePropertiesOption);
    if (ATexte.contains(u'\n') || ATexte.size() > 400) return {};
    QStringList pieces = Rogner(ATexte).split(ecart, Qt::SkipEmptyParts);
    if (pieces.size() < 2) return {};
    return pieces;
}

// A box's heading that names the piece and its number's mark, and nothing else ("Facture N°", "Acompte N°", "Avoir
// n°"), over or beside its value.
bool EstTitreEtSaMarque(const QString& AForme) {
    static constexpr QStringView kTitres[] = {u"facture", u"avoir", u"acompte", u"facture d acompte", u"facture d avoir",
                                              u"note d avoir", u"note d honoraires", u"proforma", u"facture proforma"};
    static constexpr QStringView kMarques[] = {u" n", u" no", u" numero", u" num"};
    for (const QStringView marque : kMarques)
        if (AForme.endsWith(marque)) {
            const QStringView titre = QStringView(AForme).chopped(marque.size());
            return std::find(std::begin(kTitres), std::end(kTitres), titre) != std::end(kTitres);
        }
    return false;
}

// The value after the verb that numbers the piece ("Acompte numéroté AC/2024/00254", "Numéro de pièce attribué :
// FOR-2025-161"); empty when the text has none.
QString NumeroApresSonVerbe(const QString& ATexte) {
    static const QRegularExpression verbe(QStringLiteral("(?:^|\\s)(?:num[ée]rot[ée]e?s?|attribu[ée]e?s?)(?:\\s+sous)?(?:\\s+le)?(?=[\\s:])"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = verbe.match(ATexte);
    if (!m.hasMatch()) return QString();
    // "Montant attribué : 500" numbers nothing: the value has a number's form.
    const QString v = SansMarquesDeNumero(ATexte.mid(m.capturedEnd()));
    return AFormeDeNumero(ExtraireTexteNumero(v)) ? v : QString();
}

// The number alone in a box at the top right of the page with the date under it ("FI 25-849185" over "20.08.2025"): no
// label, its form and its place say what it is. The rightmost text of one of the first rows, a number's form (after a
// short prefix of capitals), a date right under it.
void NumeroDuCadre(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    constexpr int kRangeesDuCadre = 12;
    static const QRegularExpression prefixe(QStringLiteral("^(?:[A-Z]{1,4} )?(\\S+)$"));
    int rangees = 0;
    for (const int r : AFeuille.LignesPlacees()) {
        if (r >= AFin || ++rangees > kRangeesDuCadre) break;
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        if (cellules.isEmpty()) continue;
        const TkCellule& c = cellules.last();
        const QString t = Rogner(c.Texte);
        const QRegularExpressionMatch m = prefixe.match(t);
        if (c.EstNombre || c.EstDate || c.Colonne <= 1 || !m.hasMatch() || !AFormeDeNumero(m.captured(1))) continue;
        const QList<int> dessous = LignesPlaceesApres(AFeuille, r);
        if (dessous.isEmpty() || dessous.front() > r + 2) continue;
        const QList<TkCellule> rangee = AFeuille.CellulesDeLaLigne(dessous.front());
        if (rangee.isEmpty() || rangee.last().Colonne < c.Colonne - 1) continue;
        const TkCellule& date = rangee.last();
        TkDate d;
        const bool seule = date.EstDate || (ReconnaitreDate(date.Texte, d) > 0 && !ContientUneLettre(LibelleAvantLaDate(date.Texte)));
        if (!seule) continue;
        ALecture.Numero = t;
        ALecture.SourceNumero = SourceEn(r, c.Colonne);
        return;
    }
}

// The number of a title that names the document in words of its own ("Avis de cotisation n° 2025-T2-480"): a row of
// one text above the lines, a few words without a figure begun by a capital, the mark of a number and the number;
// never a person's or another piece's number ("Adhérent n° 4352", "Commande n° 88"), nor an identifier or a date.
void NumeroDuTitreEnMots(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    static const QRegularExpression titre(QStringLiteral("^(\\p{Lu}[^\\d:]{2,40}?)\\s+(?:n°|nº|no\\.?|numéro)\\s*:?\\s*(\\S+)$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    constexpr int kMotsDuTitre = 4;
    for (const int r : AFeuille.LignesPlacees()) {
        if (r >= AFin) break;
        // The title opens its row; a date, or its label and the date, may stand right of it (« Relevé n° R-12 … Blois, le
        // 4 septembre 2024 », « … Date : 02/12/2024 »).
        const QList<TkCellule> cellules = AFeuille.CellulesDeLaLigne(r);
        const auto dateOuSonLibelle = [](const QString& ATexte) {
            return EstDateReconnue(ATexte) || CommenceParUnDe(NormaliserPourComparer(ATexte), LibellesDeDate);
        };
        if (cellules.isEmpty() || cellules.front().EstNombre || cellules.front().EstDate ||
            !std::all_of(cellules.cbegin() + 1, cellules.cend(), [&](const TkCellule& c) { return c.EstDate || dateOuSonLibelle(c.Texte); }))
            continue;
        const QStringList pieces = PiecesEcartees(cellules.front().Texte);
        if (!pieces.isEmpty() && !std::all_of(pieces.cbegin() + 1, pieces.cend(), dateOuSonLibelle)) continue;
        const QString t = pieces.isEmpty() ? Rogner(cellules.front().Texte) : pieces.front();
        const QRegularExpressionMatch m = titre.match(t);
        if (!m.hasMatch() || !m.captured(1).at(0).isUpper()) continue;
        const QString mots = m.captured(1);
        const QString numero = ExtraireTexteNumero(m.captured(2));
        TkDate d;
        if (mots.split(u' ', Qt::SkipEmptyParts).size() > kMotsDuTitre || NommeUnAutreNumero(NormaliserPourComparer(mots)) ||
            !ContientUnChiffre(numero) || EstDateLue(numero, d) || EstIdentifiantOuCoordonnee(numero))
            continue;
        ALecture.Numero = numero;
        ALecture.SourceNumero = SourceEn(r, cellules.front().Colonne);
        return;
    }
}

// The whole text of a label whose words go on in the rows below it in its column (a narrow cell wraps "Réf. de la /
// présente facture", "Document daté / du"): each row that continues it holds a short text without a digit that
// begins in lower case (or follows a word cut at its hyphen). A label ended by its colon goes on in no row. ADerniere
// is its last row; the cell's own text when it goes on in no row.
QString LibelleEntier(const TkFeuille& AFeuille, const TkCellule& ACellule, int& ADerniere) {
    ADerniere = ACellule.Ligne;
    QString texte = Rogner(ACellule.Texte);
    const auto court = [](const QString& ATexte) {
        return !ATexte.isEmpty() && ATexte.size() <= 40 && !ATexte.contains(u'\n') && !ContientUnChiffre(ATexte);
    };
    if (ACellule.EstNombre || ACellule.EstDate || !court(texte)) return texte;
    for (int i = 1; i <= 4 && qint64(ACellule.Ligne) + i <= AFeuille.NbLignes; ++i) {
        if (texte.endsWith(u':')) break;
        const TkCellule suite = AFeuille.Cellule(ACellule.Ligne + i, ACellule.Colonne);
        const QString t = Rogner(suite.Texte);
        if (suite.EstNombre || suite.EstDate || !court(t) || (!t[0].isLower() && !texte.endsWith(u'-'))) break;
        texte += u' ' + t;
        ADerniere = ACellule.Ligne + i;
    }
    return texte;
}

// A date label of any words ("Délivrée le", "Document daté du", "Établie le"): it ends on "le" or "du", or names a
// date, and names no other event than the issue.
bool EstLibelleDeDate(const QString& AForme) {
    if (AForme.isEmpty() || AForme.count(u' ') > 5 || ContientUnChiffre(AForme)) return false;
    const QString e = Entoure(AForme);
    return e.endsWith(u" le ") || e.endsWith(u" du ") || e.contains(u" date ") || e.contains(u" datee ");
}

// The rows of a header that no lines table bounds where its values are looked for by their place.
constexpr int kRangeesDEnTete = 60;

// A row of labels written as one text over a row of values ("N°      Date      Échéance" over three cells of a laid-out
// page): each value with its label, by their order. None unless the values under the text's span are as many as its
// labels.
struct TLibelleSurValeur {
    QString Forme;
    TkCellule Valeur;
};
QList<TLibelleSurValeur> LibellesSurValeurs(const TkFeuille& AFeuille, const TkCellule& ALibelles) {
    if (ALibelles.EstNombre || ALibelles.EstDate || ALibelles.Zone.Vide() || ALibelles.Texte.size() > 200 ||
        ContientUnChiffre(ALibelles.Texte))
        return {};
    // Labels set apart by a wide gap, or glued by the page's producer ("Date d'émissionDate d'échéance").
    static const QRegularExpression ecart(QStringLiteral("\\s{3,}|\\t+|(?<=\\p{Ll})(?=\\p{Lu})"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QStringList pieces = Rogner(ALibelles.Texte).split(ecart, Qt::SkipEmptyParts);
    if (pieces.size() < 2 || pieces.size() > 8) return {};
    // A value may start a little before its label and end well past the last one: a label's width beyond the text.
    const float marge = (ALibelles.Zone.Droite - ALibelles.Zone.Gauche) / float(pieces.size());
    const QList<TkCellule> voisins = AFeuille.CellulesDeLaLigne(ALibelles.Ligne);
    for (int i = 1; i <= 2 && qint64(ALibelles.Ligne) + i <= AFeuille.NbLignes; ++i) {
        QList<TkCellule> valeurs;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ALibelles.Ligne + i)) {
            if (c.Vide() || c.Zone.Vide() || c.Zone.Gauche >= ALibelles.Zone.Droite + marge || c.Zone.Droite <= ALibelles.Zone.Gauche - 20)
                continue;
            // A value under another label of the row is that label's.
            const bool autre = std::any_of(voisins.cbegin(), voisins.cend(), [&](const TkCellule& v) {
                return v.Colonne != ALibelles.Colonne && !v.Zone.Vide() && c.Zone.Gauche < v.Zone.Droite && c.Zone.Droite > v.Zone.Gauche;
            });
            if (!autre) valeurs.append(c);
        }
        if (valeurs.isEmpty()) continue;
        if (valeurs.size() != pieces.size()) return {};
        QList<TLibelleSurValeur> r;
        for (qsizetype k = 0; k < pieces.size(); ++k) r.append({NormaliserPourComparer(pieces[k]), valeurs[k]});
        return r;
    }
    return {};
}

// Gives each value of a row of labels over values to its field: the number, the issue date and the due date. The row
// decides for its values: a field read from one of them under another label is read again.
void LireLesRangeesDeLibelles(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    int rangees = 0;
    for (const int r : AFeuille.LignesPlacees()) {
        if (r >= AFin || ++rangees > kRangeesDEnTete) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            const QList<TLibelleSurValeur> paires = LibellesSurValeurs(AFeuille, c);
            if (paires.isEmpty()) continue;
            const auto dessous = [&](const TkSource& ASource) {
                return std::any_of(paires.cbegin(), paires.cend(), [&](const TLibelleSurValeur& p) {
                    return p.Valeur.Ligne == ASource.Ligne && p.Valeur.Colonne == ASource.Colonne;
                });
            };
            const bool numero = dessous(ALecture.SourceNumero), date = dessous(ALecture.SourceDate),
                       echeance = dessous(ALecture.SourceEcheance);
            if (numero) {
                ALecture.Numero.clear();
                ALecture.SourceNumero = {};
            }
            if (date) {
                ALecture.DateFacture = TkDate();
                ALecture.SourceDate = {};
            }
            if (echeance) {
                ALecture.DateEcheance = TkDate();
                ALecture.SourceEcheance = {};
            }
            for (const TLibelleSurValeur& p : paires) {
                const TkSource ici = SourceEn(p.Valeur.Ligne, p.Valeur.Colonne);
                TkDate d;
                const bool estDate = p.Valeur.EstDate ? !(d = p.Valeur.Date).EstVide() : EstDateLue(p.Valeur.Texte, d);
                if (estDate && EstLibelleEcheance(p.Forme)) {
                    if (ALecture.DateEcheance.EstVide()) {
                        ALecture.DateEcheance = d;
                        ALecture.SourceEcheance = ici;
                    }
                } else if (estDate && (CommenceParUnDe(p.Forme, LibellesDeDate) || EstLibelleDeDate(p.Forme)) &&
                           !ParleDUneAutreDate(p.Forme) && !EstDateDuPaiement(p.Forme)) {
                    if (ALecture.DateFacture.EstVide()) {
                        ALecture.DateFacture = d;
                        ALecture.SourceDate = ici;
                    }
                } else if (!estDate && (CommenceParUnDe(p.Forme, LibellesDeNumero) || EstTitreEtSaMarque(p.Forme)) &&
                           !NommeUnAutreNumero(p.Forme)) {
                    const QString n = ExtraireTexteNumero(p.Valeur.EstNombre ? TexteDeNumero(p.Valeur) : p.Valeur.Texte);
                    if (ContientUnChiffre(n) && !EstIdentifiantOuCoordonnee(p.Valeur.Texte) && ALecture.Numero.isEmpty()) {
                        ALecture.Numero = n;
                        ALecture.SourceNumero = ici;
                    }
                }
            }
        }
    }
}

// The document's title written as the subject of a letter ("Objet : Facture d'honoraires n° H-12"): the raw text after
// the subject's label when it begins with a title of an invoice or a credit note; empty otherwise. A quote named there is
// the one the invoice follows, not the document's title.
QString TitreApresLObjet(const QString& ATexte) {
    const qsizetype deuxPoints = ATexte.indexOf(u':');
    if (deuxPoints <= 0 || NormaliserPourComparer(ATexte.left(deuxPoints)) != u"objet") return QString();
    const QString apres = Rogner(ATexte.mid(deuxPoints + 1));
    const QString forme = NormaliserPourComparer(apres.section(u'\n', 0, 0));
    return CommenceParUnDe(forme, TitresDeDocument) && !forme.startsWith(u"devis") ? apres : QString();
}

// A heading of a table of header values: a short text without a digit in a row of three such headings or more, over
// a row of as many values or more, one under it ("Numéro | Date d'émission | Devis | Projet" over "F-12 | 24/10/2023 |
// D-7 | Site"). A quote named there is the one the invoice follows, never the document's title.
bool EstTeteDUnTableauDEnTete(const TkFeuille& AFeuille, const TkCellule& ACellule) {
    const auto tete = [](const TkCellule& c) {
        return !c.EstNombre && !c.EstDate && !c.Texte.contains(u'\n') && Rogner(c.Texte).size() <= 30 && ContientUneLettre(c.Texte) &&
               !ContientUnChiffre(c.Texte);
    };
    if (!tete(ACellule)) return false;
    const QList<TkCellule> rangee = AFeuille.CellulesDeLaLigne(ACellule.Ligne);
    if (rangee.size() < 3 || !std::all_of(rangee.cbegin(), rangee.cend(), tete)) return false;
    const QList<int> dessous = LignesPlaceesApres(AFeuille, ACellule.Ligne);
    if (dessous.isEmpty() || dessous.front() != ACellule.Ligne + 1) return false;
    const QList<TkCellule> valeurs = AFeuille.CellulesDeLaLigne(dessous.front());
    return valeurs.size() >= rangee.size() &&
           std::any_of(valeurs.cbegin(), valeurs.cend(), [&](const TkCellule& v) { return v.Colonne == ACellule.Colonne; });
}

// A quote the invoice follows, cited with its number and its acceptance ("Devis n° D24-42 signé le 22/12/2023", "Devis
// n° 118 accepté le 3 mars"): the quote's number, never the document's title nor its number.
bool CiteUnDevisAccepte(const QString& AForme) {
    // The quote's number may read as several words ("DV2025-275" compares as "dv2025 275").
    static const QRegularExpression accepte(
        QStringLiteral("^devis (?:n|no|numero|num) (?:\\S+ ){1,3}(?:signe|accepte|valide|approuve)(?: |$)"));
    return accepte.match(AForme).hasMatch();
}

// An invoice's title in words of its own, alone in its cell ("Facture de fourniture et pose", "Facture mensuelle"): a
// short text without figure or colon that begins with the word.
bool EstFactureEnMots(const QString& AForme, const TkCellule& ACellule) {
    constexpr int kMotsDUnTitre = 6;
    return AForme.startsWith(u"facture ") && AForme.count(u' ') < kMotsDUnTitre && !ContientUnChiffre(AForme) &&
           !ACellule.Texte.contains(u':') && !ACellule.Texte.contains(u'\n') && !CiteUneAutrePiece(AForme) &&
           !AForme.startsWith(u"facture a ") && !AForme.startsWith(u"facture au ") && !AForme.startsWith(u"facture n");
}

// The flags of one header scan.
struct TkEtatEnTete {
    // The number read is one the page gives as the document's own (its title, a label naming the piece): no other
    // reference replaces it.
    bool NumeroPropre = false;
    bool TitreFacture = false;
    bool TitreDevis = false;
    bool NumeroDeDevis = false;
    TkSource PositionDevis;
};

// The kind a title gives its document, whatever its case and apostrophes (the comparison form): a credit note, a
// deposit invoice, else an invoice.
QString TypeDuTitre(const QString& T) {
    if (T.startsWith(u"avoir") || T.contains(u"facture d avoir") || T.startsWith(u"note d avoir") || T.startsWith(u"note de credit") ||
        T.startsWith(u"credit note") || NommeUnAvoirApresLaFacture(T))
        return QStringLiteral("381");
    if (T.contains(u"acompte")) return QStringLiteral("386");
    return QStringLiteral("380");
}

// A title names the kind once: a credit note's or a deposit invoice's title is not undone by a plain "Facture n°" read
// after it.
void PrendreLeType(const QString& AType, TkLecture& ALecture) {
    if (ALecture.TypeCode.isEmpty() || (ALecture.TypeCode == u"380" && AType != u"380")) ALecture.TypeCode = AType;
}

void LireTitre(const TkFeuille& AFeuille, const TkCellule& C, const QString& T, TkEtatEnTete& AEtat,
               TkLecture& ALecture) {
    const TkSource p = SourceEn(C.Ligne, C.Colonne);
    if (T.startsWith(u"devis")) {
        AEtat.NumeroDeDevis = true;
        AEtat.PositionDevis = p;
    } else {
        PrendreLeType(TypeDuTitre(T), ALecture);
    }

    // The invoice a credit note or a corrective invoice refers to is not its own number.
    const QString titre = SansPiecesCitees(C.Texte);
    const QStringList numeros = NumerosDuTitre(titre, true);
    QString v = numeros.isEmpty() ? NumeroApresLibelle(titre, LibellesAvantNumeroDeTitre) : numeros.first();
    if (!ContientUnChiffre(ExtraireTexteNumero(v)))
        if (const QString n = NumeroDeLaLigneDuTitre(titre); !n.isEmpty()) v = n;
    TkSource s = p;
    // A number already read under a label of another kind gives way only to the title's own text.
    if (!ALecture.Numero.isEmpty() && !ContientUnChiffre(ExtraireTexteNumero(v))) return;
    if (ExtraireTexteNumero(v).isEmpty()) {
        v = TexteVoisin(AFeuille, C, s);
        const TkCellule voisine = AFeuille.Cellule(s.Ligne, s.Colonne);
        if (voisine.EstNombre) v = TexteDeNumero(voisine);
        else if (const QString apres = TexteApresMarqueNumero(v); !apres.isEmpty()) v = apres;
    }
    const QString numero = ExtraireTexteNumero(v);
    if (numero.isEmpty() || !ContientUnChiffre(numero) || AFeuille.Cellule(s.Ligne, s.Colonne).EstDate) return;
    ALecture.Numero = numero;
    ALecture.SourceNumero = s;
    AEtat.NumeroPropre = true;
    // The date of the number's own row of the title ("Avoir n° A-1 établi à Lyon le 3 mai 2024"), else of the title.
    QString rangee = titre;
    for (const QString& r : titre.split(u'\n'))
        if (r.contains(numero)) {
            rangee = r;
            break;
        }
    TkDate d;
    // A title's row wrapped by a narrow cell: its date goes on in the row under it.
    if (!EstDateLue(rangee, d) && rangee == titre && DateSurDeuxRangees(AFeuille, C, d))
        rangee = Rogner(C.Texte) + u' ' + Rogner(AFeuille.Texte(C.Ligne + 1, C.Colonne));
    if (ALecture.DateFacture.EstVide() && EstDateLue(rangee, d) && !ParleDUneAutreDate(LibelleAvantLaDate(rangee)) &&
        !EstDateDuPaiement(LibelleAvantLaDate(rangee))) {
        ALecture.DateFacture = d;
        ALecture.SourceDate = p;
    }
}

void LireLibelleDeNumero(const TkFeuille& AFeuille, const TkCellule& C, const QString& T, TkEtatEnTete& AEtat,
                         TkLecture& ALecture) {
    // The number of an order, an account, a contract, a meter or an identifier is not the invoice's.
    if (NommeUnAutreNumero(T)) return;
    TkSource s = SourceEn(C.Ligne, C.Colonne);
    QString v = NumeroApresSonVerbe(C.Texte);
    if (!ContientUnChiffre(ExtraireTexteNumero(v))) v = NumeroApresLibelle(C.Texte, LibelleDeTete(C.Texte, LibellesAvantNumero));
    if (v.isEmpty() && T.startsWith(u"n ")) {
        const QString t = Rogner(C.Texte);
        if (const qsizetype espace = t.indexOf(u' '); espace >= 0) v = Rogner(t.mid(espace + 1));
    }
    // Words of the label before a colon ("Numéro de pièce : P-12"): the number follows the colon.
    if (const qsizetype deuxPoints = C.Texte.lastIndexOf(u':');
        !ContientUnChiffre(ExtraireTexteNumero(v)) && deuxPoints > 0 && !ContientUnChiffre(C.Texte.left(deuxPoints)))
        v = SansMarquesDeNumero(C.Texte.mid(deuxPoints + 1));
    // The label goes on after its mark ("Nº facture", "Réf. de la présente facture"): the number is beside it.
    if (!ContientUnChiffre(ExtraireTexteNumero(v))) v.clear();
    if (v.isEmpty()) {
        v = ValeurVoisine(AFeuille, C, false, s);
        if (s.Trouvee()) {
            const TkCellule voisine = AFeuille.Cellule(s.Ligne, s.Colonne);
            if (voisine.EstNombre) v = TexteDeNumero(voisine);
        }
    }
    const QString numero = ExtraireTexteNumero(v);
    if (!s.Trouvee() || numero.isEmpty() || !ContientUnChiffre(numero) || EstIdentifiantOuCoordonnee(v)) return;
    ALecture.Numero = numero;
    ALecture.SourceNumero = s;
    AEtat.NumeroPropre = NommeLeNumeroPropre(T);
    if (AEtat.TitreFacture) AEtat.NumeroDeDevis = false;
}

// A value that still holds the end of its label ("Objet de la facture : Repas", read after "Objet"): the small words
// before a colon, with no digit, are the label's; the value is what follows the colon.
QString SansFinDeLibelle(const QString& AValeur) {
    const QString v = Rogner(AValeur);
    const qsizetype deuxPoints = v.indexOf(u':');
    if (v.isEmpty() || !v[0].isLower() || deuxPoints <= 0) return v;
    const QString avant = v.left(deuxPoints);
    if (ContientUnChiffre(avant) || avant.size() > 40 || avant.split(u' ', Qt::SkipEmptyParts).size() > 5) return v;
    const QString apres = Rogner(v.mid(deuxPoints + 1));
    return apres.isEmpty() ? v : apres;
}

// A label followed by its text, in its own cell or in a neighbour.
bool LireTexteDuLibelle(const TkFeuille& AFeuille, const TkCellule& C, TkMots ALibelles, QString& ATexte,
                        TkSource& ASource) {
    TkSource s = SourceEn(C.Ligne, C.Colonne);
    QString v = NumeroApresLibelle(C.Texte, ALibelles);
    if (v.isEmpty()) v = TexteVoisin(AFeuille, C, s);
    if (v.isEmpty()) return false;
    ATexte = SansFinDeLibelle(v);
    ASource = s;
    return true;
}

void DateACoteDuNumero(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const TkSource n = ALecture.SourceNumero;
    const int fin = static_cast<int>(std::min<qint64>(AFeuille.NbColonnes, qint64(n.Colonne) + 4));
    // The label of a cell of its own before the date ("Commande web du" | "12/05/2025") names it too.
    bool autreDate = false;
    for (int c = n.Colonne; c <= fin; ++c) {
        const TkCellule cellule = AFeuille.Cellule(n.Ligne, c);
        if (cellule.Vide()) continue;
        TkDate d;
        if (!DateDeLaCase(cellule, d)) {
            const QString forme = NormaliserPourComparer(cellule.Texte);
            autreDate = c > n.Colonne && (ParleDUneAutreDate(forme) || EstDateDuPaiement(forme));
            continue;
        }
        if (autreDate || EstDateDuPaiement(NormaliserPourComparer(cellule.Texte)) || ParleDUneAutreDate(LibelleAvantLaDate(cellule.Texte)))
            continue;
        ALecture.DateFacture = d;
        ALecture.SourceDate = SourceEn(n.Ligne, c);
        return;
    }
}

void DateSousLeNumero(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const TkSource n = ALecture.SourceNumero;
    const int derniere = static_cast<int>(std::min<qint64>(AFeuille.NbLignes, qint64(n.Ligne) + 2));
    const int gauche = std::max(1, n.Colonne - 1);
    const int droite = static_cast<int>(std::min<qint64>(AFeuille.NbColonnes, qint64(n.Colonne) + 1));
    for (int r = n.Ligne + 1; r <= derniere; ++r)
        for (int c = gauche; c <= droite; ++c) {
            const TkCellule cellule = AFeuille.Cellule(r, c);
            const QString forme = NormaliserPourComparer(cellule.Texte);
            TkDate d;
            if (cellule.Vide() || !CommencePar(forme, DebutsDeDateSousNumero) || !EstDateLue(cellule.Texte, d) ||
                EstDateDuPaiement(forme) || ParleDUneAutreDate(LibelleAvantLaDate(cellule.Texte)))
                continue;
            ALecture.DateFacture = d;
            ALecture.SourceDate = SourceEn(r, c);
            return;
        }
}

void DateDeLettre(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    for (const int r : AFeuille.LignesPlacees()) {
        if (r > AFin) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            const QString forme = NormaliserPourComparer(c.Texte);
            const QString entouree = Entoure(forme);
            TkDate d;
            if (!entouree.contains(u" le ") || entouree.size() > 60 || EstDateDuPaiement(forme) ||
                ContientUnDe(entouree, MotsHorsDateDeLettre))
                continue;
            QString texte = c.Texte;
            // A letter's date wrapped onto the row under it after its day ("Lyon, le mardi 5" over "novembre 2024"); a
            // date whole under a heading ("Le" over "07/04/25") is a line's.
            if (!EstDateLue(texte, d)) {
                const QString dessous = r < AFeuille.NbLignes ? Rogner(AFeuille.Texte(r + 1, c.Colonne)) : QString();
                TkDate seule;
                if (!ContientUnChiffre(texte) || dessous.isEmpty() || dessous.size() > 20 || EstDateLue(dessous, seule)) continue;
                texte = Rogner(texte) + u' ' + dessous;
                if (!EstDateLue(texte, d)) continue;
            }
            if (ParleDUneAutreDate(LibelleAvantLaDate(texte))) continue;
            ALecture.DateFacture = d;
            ALecture.SourceDate = SourceEn(r, c.Colonne);
            return;
        }
    }
}

// The words a date stands under or after when its own text holds none: the nearest cell on its left in its row, else
// the one above it, when that text holds no digit.
QString LibelleAutourDeLaDate(const TkFeuille& AFeuille, const TkCellule& ACellule) {
    int gauche = 0;
    for (const int c : AFeuille.ColonnesPlacees(ACellule.Ligne))
        if (c < ACellule.Colonne && c >= ACellule.Colonne - kColonnesVoisines) gauche = c;
    if (gauche > 0) {
        const QString t = AFeuille.Texte(ACellule.Ligne, gauche);
        if (!ContientUnChiffre(t)) return NormaliserPourComparer(t);
    }
    if (ACellule.Ligne > 1) {
        const QString t = AFeuille.Texte(ACellule.Ligne - 1, ACellule.Colonne);
        if (!ContientUnChiffre(t)) return NormaliserPourComparer(t);
    }
    return QString();
}

// The one date of the header that no word gives to another event (a delivery, an order, a period, a payment): the
// issue's. Nothing but its place says so: the check of the header flags it when no label names it. Sixty rows at most.
void DateSeuleDeLEnTete(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    TkDate seule;
    TkSource source;
    int dates = 0, rangees = 0;
    for (const int r : AFeuille.LignesPlacees()) {
        if (r >= AFin || ++rangees > kRangeesDEnTete) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre && !c.EstDate) continue;
            TkDate d;
            QString libelle;
            if (c.EstDate) {
                d = c.Date;
            } else {
                const int p = ReconnaitreDate(c.Texte, d);
                if (p <= 0 || c.Texte.size() > 80) continue;
                libelle = NormaliserPourComparer(c.Texte.left(p - 1));
                // A sentence that ends on a date ("Nous vous remercions …, fait à Lyon le 3 mars 2024") is no label.
                if (libelle.count(u' ') > 5) continue;
            }
            if (d.EstVide()) continue;
            if (libelle.isEmpty()) libelle = LibelleAutourDeLaDate(AFeuille, c);
            if (EstDateDuPaiement(libelle) || ParleDUneAutreDate(libelle) || ContientUnDe(libelle, MotsHorsDateDeFacture) ||
                d == ALecture.DateEcheance || (dates > 0 && d == seule))
                continue;
            seule = d;
            source = SourceEn(r, c.Colonne);
            if (++dates > 1) return;
        }
    }
    if (dates != 1) return;
    ALecture.DateFacture = seule;
    ALecture.SourceDate = source;
}

// The title and the lines that disagree on the kind: every line a deposit asked for ("Acompte de 40 % sur devis
// n° D-7") under a title that names no deposit invoice. The kind stays the title's, with its remark.
void DouterDuTypeContreLesLignes(TkLecture& ALecture) {
    if (ALecture.EstDevis || ALecture.Lignes.isEmpty() || ALecture.TypeCode == u"386") return;
    if (!std::all_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(),
                     [](const TkLigneLue& l) { return EstLigneDAcompte(NormaliserPourComparer(l.Designation)); }))
        return;
    const QString premiere = ALecture.Lignes.first().Designation;
    ALecture.Doutes.append(FormatTraduit(
        QStringLiteral("Les lignes du document demandent un acompte (« %s ») mais son titre ne dit pas « Facture d'acompte » : il "
                       "est lu comme %s, vérifiez son type."),
        {premiere.size() > 40 ? premiere.left(38).trimmed() + u'…' : premiere,
         ALecture.TypeCode == u"381" ? Traduire(QStringLiteral("un avoir")) : Traduire(QStringLiteral("une facture"))}));
}

void EcheanceSousLesLignes(const TkFeuille& AFeuille, TkLecture& ALecture) {
    int debut = ALecture.Colonnes.LigneEnTete + 1;
    for (const TkLigneLue& l : ALecture.Lignes) debut = std::max(debut, l.Ligne + 1);
    for (const int r : LignesPlaceesDes(AFeuille, debut))
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre && !c.EstDate) continue;
            const QString forme = NormaliserPourComparer(c.Texte);
            if (forme.size() > 60 || !EstLibelleEcheance(forme)) continue;
            TkDate d;
            TkSource s;
            if (EstDateLue(c.Texte, d)) {
                s = SourceEn(r, c.Colonne);
            } else if (forme.size() <= 30) {
                ValeurVoisine(AFeuille, c, true, s);
                if (s.Trouvee()) DateDeLaCase(AFeuille.Cellule(s.Ligne, s.Colonne), d);
            }
            if (!s.Trouvee() || d.EstVide() || (!ALecture.DateFacture.EstVide() && d < ALecture.DateFacture))
                continue;
            ALecture.DateEcheance = d;
            ALecture.SourceEcheance = s;
            return;
        }
}
}  // namespace

QString RetirerMotsDeNumero(const QString& ATexte) {
    static constexpr QStringView kMarques[] = {u"n°", u"nº", u"n °"};
    static constexpr QStringView kMots[] = {u"numéro", u"numero", u"num", u"no", u"n"};
    QString t = Rogner(ATexte);
    for (bool change = true; change;) {
        const QString avant = t;
        for (const QStringView marque : kMarques)
            if (CommenceParSansCasse(t, marque)) t = SansPremiersCaracteres(t, marque.size());
        for (const QStringView mot : kMots) {
            if (!CommenceParSansCasse(t, mot) || t.size() <= mot.size()) continue;
            const QChar suivant = t[mot.size()];
            if (suivant == u' ' || suivant == u'.' || suivant == u':') t = SansPremiersCaracteres(t, mot.size() + 1);
        }
        while (!t.isEmpty() && (t[0] == u'#' || t[0] == u'.' || t[0] == u':')) t = SansPremiersCaracteres(t, 1);
        change = t != avant;
    }
    return t;
}

QString ExtraireTexteNumero(const QString& ATexte) {
    QString t = Entoure(RetirerMotsDeNumero(ATexte));
    for (const QStringView mot : MotsDeDateFinDeNumero) {
        const qsizetype p = EnMinusculesSimples(t).indexOf(mot);
        if (p >= 0) t.truncate(p);
    }
    t = Rogner(t);
    // A dash set between spaces joins the parts of a number (« F - 2024 - 12 ») but ends it before words or a date
    // (« VL24/5291 - facture émise le … », « M2404-493 - 09/04/24 »).
    for (qsizetype p = t.indexOf(u" - "); p >= 0; p = t.indexOf(u" - ", p + 1)) {
        const QString suite = Rogner(t.mid(p + 3)).section(u' ', 0, 0);
        TkDate date;
        if (suite.isEmpty() || !ContientUnChiffre(suite) || ReconnaitreDate(suite, date) > 0) {
            t.truncate(p);
            break;
        }
    }
    static constexpr QStringView kSeparateurs[][2] = {{u" -", u"-"}, {u"- ", u"-"}, {u" /", u"/"}, {u"/ ", u"/"}};
    for (bool change = true; change;) {
        change = false;
        for (const auto& s : kSeparateurs)
            if (t.contains(s[0])) {
                t.replace(s[0].toString(), s[1].toString());
                change = true;
            }
    }
    // The number ends at its first space or line break ("FLE2508/31" then "Date : …" in the cell's next row).
    const auto espace = std::find_if(t.cbegin(), t.cend(), [](QChar c) { return c.isSpace(); });
    t.truncate(espace - t.cbegin());
    // The full stop or comma of the sentence the number ends; the dash before the next label ("F-12 - Date : …").
    while (!t.isEmpty() && (t.back() == u'.' || t.back() == u',' || t.back() == u';' || t.back() == u'-')) t.chop(1);
    return t;
}

QStringList NumerosDuTitre(const QString& ATexte, bool AAvecDevis) {
    QStringList r, vus;
    for (const QString& rangee : ATexte.split(u'\n')) {
        const QString bas = EnMinusculesSimples(rangee);
        if (bas.size() != rangee.size()) continue;
        // The row's first title word, the longest at its place ("Facture d'avoir" rather than "Facture"): the value
        // right after it, when it holds a digit ("Facture proforma 88" gives none).
        qsizetype debut = -1, longueur = 0;
        for (const QStringView mot : LibellesAvantNumeroDeTitre) {
            if (!AAvecDevis && mot == u"devis") continue;
            for (qsizetype p = bas.indexOf(mot); p >= 0; p = bas.indexOf(mot, p + 1))
                if (MotEntier(bas, p, mot.size())) {
                    if (debut < 0 || p < debut || (p == debut && mot.size() > longueur)) debut = p, longueur = mot.size();
                    break;
                }
        }
        if (debut < 0) continue;
        const QString v = SansMarquesDeNumero(rangee.mid(debut + longueur));
        const QString n = ExtraireTexteNumero(v);
        TkDate d;
        if (!ContientUnChiffre(n) || EstDateLue(n, d) || vus.contains(n)) continue;
        vus.append(n);
        r.append(v);
    }
    return r;
}

QString TexteDeNumero(const TkCellule& ACellule) {
    const QString t = Rogner(ACellule.Texte);
    if (!ACellule.EstNombre) return t;
    const bool queDesChiffres = !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), EstChiffre);
    const double v = ACellule.Nombre;
    if (!queDesChiffres && std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return t;
}

QString TexteApresMarqueNumero(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    QString r;
    if (CommenceParSansCasse(t, u"n°") || CommenceParSansCasse(t, u"nº")) r = t.mid(2);
    else if (t.startsWith(u'#')) r = t.mid(1);
    else if (CommenceParSansCasse(t, u"numéro") || CommenceParSansCasse(t, u"numero")) r = t.mid(6);
    else if (CommenceParSansCasse(t, u"no ") || CommenceParSansCasse(t, u"n ")) r = t.mid(t.indexOf(u' ') + 1);
    else return QString();
    r = Rogner(r);
    while (!r.isEmpty() && (r[0] == u':' || r[0] == u'—' || r[0] == u'–' || r[0] == u'-'))
        r = SansPremiersCaracteres(r, 1);
    return r;
}

bool EstLibelleEcheance(const QString& AForme) {
    return EstDateDuPaiement(AForme) && !AForme.contains(u"validite");
}

QString ValeurVoisine(const TkFeuille& AFeuille, const TkCellule& ACellule, bool ADate, TkSource& ASource) {
    ASource = TkSource();
    const auto acceptable = [&](const TkCellule& AVoisine) {
        if (AVoisine.Vide() || !AFeuille.Visible(AVoisine.Ligne, AVoisine.Colonne)) return false;
        if (ADate) return AVoisine.EstDate || EstDateReconnue(AVoisine.Texte);
        return !AVoisine.EstDate && ContientUnChiffre(AVoisine.Texte) && !EstDateReconnue(AVoisine.Texte);
    };
    const auto prendre = [&](const TkCellule& AVoisine) {
        ASource = SourceEn(AVoisine.Ligne, AVoisine.Colonne);
        return Rogner(AVoisine.Texte);
    };

    const int r = ACellule.Ligne;
    const qint64 droite = std::min<qint64>(AFeuille.NbColonnes, qint64(ACellule.Colonne) + kColonnesVoisines);
    for (const int c : AFeuille.ColonnesPlacees(r)) {
        if (c <= ACellule.Colonne) continue;
        if (c > droite) break;
        const TkCellule voisine = AFeuille.Cellule(r, c);
        if (voisine.Vide() || !AFeuille.Visible(r, c)) continue;
        if (acceptable(voisine)) return prendre(voisine);
        break;
    }
    for (int i = 1; i <= 2 && qint64(r) + i <= AFeuille.NbLignes; ++i) {
        const TkCellule dessous = AFeuille.Cellule(r + i, ACellule.Colonne);
        if (dessous.Vide()) continue;
        if (acceptable(dessous)) return prendre(dessous);
        break;
    }
    return QString();
}

void LireEnTeteDeFacture(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const int premiere = ALecture.Colonnes.PremiereLigneEnTete;
    const int fin = premiere > 0 ? premiere + 1 : AFeuille.NbLignes;
    TkEtatEnTete etat;

    // A cell of labels and their values on rows of their own ("Numéro : F-12\nDate : 7 août 2025\nÉchéance : …"): the
    // date of the row whose label ALibelle (its comparison form, its text) accepts.
    const auto dateDeSaRangee = [](const TkCellule& ACellule, const auto& ALibelle, TkDate& ADate) {
        if (!ACellule.Texte.contains(u'\n') || ACellule.Texte.size() > 600) return false;
        for (const QString& rangee : ACellule.Texte.split(u'\n')) {
            TkDate d;
            if (ALibelle(NormaliserPourComparer(rangee), rangee) && EstDateLue(rangee, d)) {
                ADate = d;
                return true;
            }
        }
        return false;
    };

    const auto lire = [&](const TkCellule& C) {
            const int r = C.Ligne;
            // The ordinal sign of "Nº" is the degree sign of "N°": the mark of a number.
            const QString T = NormaliserPourComparer(QString(C.Texte).replace(QChar(0x00BA), QChar(0x00B0)));
            const bool titreFacture = EstFactureEnTitre(T);
            if (titreFacture || ((premiere == 0 || r < premiere) && EstFactureEnMots(T, C))) etat.TitreFacture = true;
            // Under an invoice's title and its number, a quote named is the one the invoice follows.
            const bool devisCite = T.startsWith(u"devis") && (EstTeteDUnTableauDEnTete(AFeuille, C) || CiteUnDevisAccepte(T) ||
                                                              (etat.TitreFacture && !ALecture.Numero.isEmpty()));
            if (!devisCite && (EstDevisEnTitre(T) || ((premiere == 0 || r < premiere) && EstDevisAuTitreEtendu(T)))) etat.TitreDevis = true;
            // The kind by the title, wherever the number is read.
            if (titreFacture && (premiere == 0 || r < premiere)) PrendreLeType(TypeDuTitre(T), ALecture);

            if (etat.NumeroDeDevis && titreFacture) {
                ALecture.Numero.clear();
                ALecture.SourceNumero = TkSource();
                if (ALecture.SourceDate == etat.PositionDevis) {
                    ALecture.DateFacture = TkDate();
                    ALecture.SourceDate = TkSource();
                }
                etat.NumeroDeDevis = false;
            }

            if ((ALecture.Numero.isEmpty() || !etat.NumeroPropre) && !devisCite &&
                (CommenceParUnDe(T, TitresDeDocument) || T.contains(u"facture n") || T.contains(u"n facture") ||
                 T.contains(u"avoir n ")))
                LireTitre(AFeuille, C, T, etat, ALecture);

            // A number the page gives as the document's own replaces one read under a plainer label.
            const bool propre = !etat.NumeroPropre && NommeLeNumeroPropre(T);
            if ((ALecture.Numero.isEmpty() || (etat.NumeroDeDevis && etat.TitreFacture) || propre) &&
                (CommenceParUnDe(T, LibellesDeNumero) || CommenceParUnDe(T, LibellesDeNumeroDePiece) ||
                 // A box's heading « Facture N° » over its value, beside the box's other headings.
                 EstTitreEtSaMarque(T) || !NumeroApresSonVerbe(C.Texte).isEmpty()) &&
                (premiere == 0 || r < premiere))
                LireLibelleDeNumero(AFeuille, C, T, etat, ALecture);

            // A "Date" heading of the lines table names its lines' dates, not the invoice's.
            if (ALecture.DateFacture.EstVide() &&
                (CommenceParUnDe(T, LibellesDeDate) || EstLibelleDeDate(LibelleAvantLaDate(C.Texte))) && !EstDateDuPaiement(T) &&
                !ContientUnDe(T, MotsHorsDateDeFacture) && !ParleDUneAutreDate(LibelleAvantLaDate(C.Texte)) &&
                (premiere == 0 || r < premiere)) {
                TkDate d;
                TkSource s;
                if (DateDuLibelle(AFeuille, C, d, s)) {
                    ALecture.DateFacture = d;
                    ALecture.SourceDate = s;
                }
            }
            if (ALecture.DateFacture.EstVide() && (premiere == 0 || r < premiere) &&
                dateDeSaRangee(C, [](const QString& AForme, const QString& ARangee) {
                    return CommenceParUnDe(AForme, LibellesDeDate) && !EstDateDuPaiement(AForme) &&
                           !ContientUnDe(AForme, MotsHorsDateDeFacture) && !ParleDUneAutreDate(LibelleAvantLaDate(ARangee));
                }, ALecture.DateFacture))
                ALecture.SourceDate = SourceEn(r, C.Colonne);

            if (ALecture.DateEcheance.EstVide() && EstLibelleEcheance(T)) {
                TkDate d;
                TkSource s;
                if (dateDeSaRangee(C, [](const QString& AForme, const QString&) { return EstLibelleEcheance(AForme); }, d)) {
                    ALecture.DateEcheance = d;
                    ALecture.SourceEcheance = SourceEn(r, C.Colonne);
                } else if (DateDuLibelle(AFeuille, C, d, s)) {
                    ALecture.DateEcheance = d;
                    ALecture.SourceEcheance = s;
                }
            }

            if (ALecture.Client.isEmpty() && CommenceParUnDe(T, LibellesDeClient))
                LireClientDuLibelle(AFeuille, C, ALecture);

            if (ALecture.Objet.isEmpty() && CommenceParUnDe(T, LibellesDObjet))
                LireTexteDuLibelle(AFeuille, C, LibellesAvantObjet, ALecture.Objet, ALecture.SourceObjet);
    };
    int rangees = 0;
    for (const int r : AFeuille.LignesPlacees()) {
        if (r > fin) break;
        ++rangees;
        for (const TkCellule& C : AFeuille.CellulesDeLaLigne(r)) {
            if (C.EstNombre && !C.EstDate) continue;
            lire(C);
            // Texts a wide gap sets apart in one run of a text layer (« Relevé n° R-12     Date : 02/12/2024 »): each is
            // read as its own cell too.
            if (const QStringList pieces = PiecesEcartees(C.Texte); pieces.size() > 1)
                for (const QString& piece : pieces) {
                    TkCellule c = C;
                    c.Texte = piece;
                    lire(c);
                }
            if (const QString titre = TitreApresLObjet(C.Texte); !titre.isEmpty()) {
                TkCellule c = C;
                c.Texte = titre;
                lire(c);
            }
            // A label wrapped over the rows below it is read whole too, its value beside its last row or its first; in
            // the header's first rows only, where no lines table bounds it.
            if (premiere == 0 && rangees > kRangeesDEnTete) continue;
            int derniere = r;
            const QString entier = LibelleEntier(AFeuille, C, derniere);
            if (derniere == r || (premiere > 0 && derniere >= premiere)) continue;
            TkCellule entiere = C;
            entiere.Texte = entier;
            entiere.Ligne = derniere;
            lire(entiere);
            entiere.Ligne = r;
            lire(entiere);
        }
    }

    LireLesRangeesDeLibelles(AFeuille, premiere > 0 ? premiere : fin + 1, ALecture);
    if (ALecture.Numero.isEmpty()) NumeroDuCadre(AFeuille, premiere > 0 ? premiere : fin + 1, ALecture);
    if (ALecture.Numero.isEmpty()) NumeroDuTitreEnMots(AFeuille, premiere > 0 ? premiere : fin + 1, ALecture);
    if (ALecture.DateFacture.EstVide() && ALecture.SourceNumero.Trouvee()) DateACoteDuNumero(AFeuille, ALecture);
    if (ALecture.DateFacture.EstVide() && ALecture.SourceNumero.Trouvee()) DateSousLeNumero(AFeuille, ALecture);
    if (ALecture.DateFacture.EstVide()) DateDeLettre(AFeuille, fin, ALecture);
    if (ALecture.DateFacture.EstVide() && premiere > 0) DateSeuleDeLEnTete(AFeuille, premiere, ALecture);
    if (ALecture.DateEcheance.EstVide() && fin < AFeuille.NbLignes) EcheanceSousLesLignes(AFeuille, ALecture);
    ClientParSonAdresse(AFeuille, fin, ALecture);
    {
        const QList<TBloc> blocs = BlocsDAdresse(AFeuille, fin);
        const TBloc* enTete = EnTeteDeLettre(AFeuille, blocs);
        NettoyerClient(ALecture, enTete ? NormaliserPourComparer(enTete->Texte.section(u'\n', 0, 0)) : QString());
    }
    LireLeGenre(AFeuille, premiere, etat.TitreFacture, etat.TitreDevis, ALecture);
    DouterDuTypeContreLesLignes(ALecture);
    if (etat.TitreFacture && etat.NumeroDeDevis) {
        ALecture.Numero.clear();
        ALecture.SourceNumero = TkSource();
    }
}

bool AutreNumeroDeTitre(const TkFeuille& AFeuille, int AFin, const TkLecture& ALecture) {
    int rangees = 0;
    for (const int r : AFeuille.LignesPlacees()) {
        if (r >= AFin || ++rangees > kRangeesDEnTete) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre || c.EstDate || c.Texte.size() > 400) continue;
            const QString forme = NormaliserPourComparer(c.Texte);
            if (!CommenceParUnDe(forme, TitresDeDocument) && !forme.contains(u"facture n")) continue;
            for (const QString& v : NumerosDuTitre(SansPiecesCitees(c.Texte), ALecture.EstDevis))
                if (ExtraireTexteNumero(v).compare(ALecture.Numero, Qt::CaseInsensitive) != 0) return true;
        }
    }
    return false;
}

QString LibelleDeRangeeSurValeur(const TkFeuille& AFeuille, const TkSource& ASource) {
    for (int i = 1; i <= 2 && ASource.Ligne - i >= 1; ++i)
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ASource.Ligne - i))
            for (const TLibelleSurValeur& p : LibellesSurValeurs(AFeuille, c))
                if (p.Valeur.Ligne == ASource.Ligne && p.Valeur.Colonne == ASource.Colonne) return p.Forme;
    return QString();
}
