/*
 * Stores the cells of a sheet compactly and reads numbers, dates and cell references out of their
 * text. Poser packs a cell into its row, where sorted column numbers run parallel to the packed
 * cells; texts go to a pool shared by the sheet, and page, zone and doubt go to a side list
 * reached by index. Lookups go through Trouver, a binary search, and Deplier unpacks what it
 * finds. Number and date recognition first rejects texts without a digit, and months in words are
 * matched on the comparison form of NormaliserPourComparer. The size checks at the end of reading
 * throw EkLecture when a limit is passed.
 */
#include "Kelto.Document.h"

#include <QChar>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "Hote.FormatNombres.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

namespace {

// Control characters count as blank, but a no-break space does not: only EstEspaceDeGroupe knows
// that one.
bool EstBlanc(QChar ACar) { return ACar.unicode() <= 0x20; }
bool EstChiffreAscii(QChar ACar) { return ACar.unicode() >= '0' && ACar.unicode() <= '9'; }

// Every number and every date holds an ASCII digit (none of the steps makes
// one): a text without any is passed over at once, as most cells are.
bool AUnChiffre(const QString& ATexte) { return std::any_of(ATexte.cbegin(), ATexte.cend(), EstChiffreAscii); }

// A positive decimal integer of ASCII digits only; false when empty, anything
// else or too large for AMax.
bool LireEntier(QStringView ATexte, int AMax, int& AValeur) {
    if (ATexte.isEmpty()) return false;
    qint64 v = 0;
    for (QChar c : ATexte) {
        if (!EstChiffreAscii(c)) return false;
        v = v * 10 + (c.unicode() - '0');
        // Testing at every digit keeps v within AMax before the next multiplication, so a run of
        // digits of any length cannot overflow. AValeur is written only on success.
        if (v > AMax) return false;
    }
    AValeur = static_cast<int>(v);
    return true;
}

// A date of the calendar (years 1 to 9999), or none.
TkDate DateDuCalendrier(int AAnnee, int AMois, int AJour) {
    // The empty date is the refusal: callers test EstVide, so 31/02 simply yields no date.
    if (AAnnee < 1 || AAnnee > 9999 || !QDate::isValid(AAnnee, AMois, AJour)) return TkDate();
    return TkDate::Encoder(AAnnee, AMois, AJour);
}

// Only lower-case letters are listed, so the character must be lowered before it comes here. One
// character gives exactly one: "œ" becomes "o", not "oe", and "cœur" compares as "cour".
char16_t Replier(char16_t ACar) {
    switch (ACar) {
    case u'à': case u'â': case u'ä': case u'á': case u'ã': case u'å': case u'æ': return u'a';
    case u'ç': return u'c';
    case u'é': case u'è': case u'ê': case u'ë': return u'e';
    case u'í': case u'ì': case u'î': case u'ï': return u'i';
    case u'ñ': return u'n';
    case u'ó': case u'ò': case u'ô': case u'ö': case u'õ': case u'œ': return u'o';
    case u'ú': case u'ù': case u'û': case u'ü': return u'u';
    case u'ý': case u'ÿ': return u'y';
    default: return ACar;
    }
}

// Of the number categories only decimal digits are kept: the "²" of "m²" is treated as a
// separator, and the text compares as "m".
bool EstAlphanumerique(char32_t ACar) {
    switch (QChar::category(ACar)) {
    case QChar::Letter_Lowercase:
    case QChar::Letter_Uppercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

void AjouterCodePoint(QString& ATexte, char32_t ACar) {
    if (QChar::requiresSurrogates(ACar)) {
        ATexte += QChar(QChar::highSurrogate(ACar));
        ATexte += QChar(QChar::lowSurrogate(ACar));
    } else {
        ATexte += QChar(static_cast<char16_t>(ACar));
    }
}

// Unicode's simple one-to-one lower case. Qt leaves alone the one letter
// whose full lower case is two characters (U+0130, capital I with dot above).
char32_t MinusculeSimple(char32_t ACar) { return ACar == 0x0130 ? U'i' : QChar::toLower(ACar); }

// The names are written in the comparison form (lower case, no accents), so only words that went
// through NormaliserPourComparer can match. Within each table the position gives the month, which
// is why every table has twelve entries even where a short name equals the long one.
constexpr std::u16string_view kMois[4][12] = {
    {u"janvier", u"fevrier", u"mars", u"avril", u"mai", u"juin", u"juillet", u"aout", u"septembre", u"octobre", u"novembre", u"decembre"},
    {u"janv", u"fevr", u"mars", u"avr", u"mai", u"juin", u"juil", u"aout", u"sept", u"oct", u"nov", u"dec"},
    {u"jan", u"fev", u"mar", u"apr", u"may", u"jun", u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"},
    {u"january", u"february", u"march", u"april", u"may", u"june", u"july", u"august", u"september", u"october", u"november", u"december"},
};

// The ordinary, no-break, narrow no-break and thin spaces, all of which can stand between groups
// of thousands.
bool EstEspaceDeGroupe(QChar ACar) {
    const char16_t c = ACar.unicode();
    return c == u' ' || c == 0x00A0 || c == 0x202F || c == 0x2009;
}

// The characters a number's text may hold (group spaces, signs, separators,
// brackets), those its reading removes (currency, percent, spaces at its ends)
// and every control character (kept for the later steps to refuse).
bool PeutEtreDansUnNombre(QChar ACar) {
    // ReconnaitreNombre refuses a text at once if one character is not accepted here, so a symbol
    // it learns to read must be added here too. The letters are those of "EUR" and "eur"; a mix
    // such as "Eur" passes this filter and is refused later.
    const char16_t c = ACar.unicode();
    if (c <= 0x20 || EstChiffreAscii(ACar) || EstEspaceDeGroupe(ACar) || c == u'€') return true;
    switch (c) {
    case u'+': case u'-': case u',': case u'.': case u'(': case u')': case u'\'': case u'%':
    case u'E': case u'U': case u'R': case u'e': case u'u': case u'r':
        return true;
    default:
        return false;
    }
}

// A run of 1 to 4 ASCII digits starting at APos (the whole run); its length, 0 when none.
int RunDeChiffres(const QString& ATexte, qsizetype APos, int& AValeur) {
    // The whole run is measured before its length is judged: five digits give 0 rather than their
    // first four, so a long reference number does not supply part of a date. A position at the end
    // of the text also gives 0.
    qsizetype fin = APos;
    while (fin < ATexte.size() && EstChiffreAscii(ATexte[fin])) ++fin;
    const qsizetype n = fin - APos;
    if (n < 1 || n > 4) return 0;
    LireEntier(QStringView(ATexte).mid(APos, n), 9999, AValeur);
    return static_cast<int>(n);
}

// Tries each run of digits as the start of a date and keeps the first that exists in the calendar.
// The result is a position counted from 1, 0 meaning none: "Facture 12/03/24" gives 12 March 2024
// and 9. ADate is left alone when nothing is found.
int DateNumerique(const QString& ATexte, TkDate& ADate) {
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        // A date may start only at the first digit of a run; otherwise "112/03/2024", refused for
        // its day 112, would be read again from its second digit as 12/03/2024.
        if (!EstChiffreAscii(ATexte[i]) || (i > 0 && EstChiffreAscii(ATexte[i - 1]))) continue;
        int a = 0, b = 0, c = 0;
        const int na = RunDeChiffres(ATexte, i, a);
        if (na == 0) continue;
        qsizetype p = i + na;
        if (p >= ATexte.size()) continue;
        const QChar sep = ATexte[p];
        if (sep != u'/' && sep != u'-' && sep != u'.') continue;
        const int nb = RunDeChiffres(ATexte, ++p, b);
        if (nb == 0) continue;
        p += nb;
        // Both separators must be the same character: "12/03-2024" is no date.
        if (p >= ATexte.size() || ATexte[p] != sep) continue;
        const int nc = RunDeChiffres(ATexte, ++p, c);
        if (nc == 0) continue;
        // A year of three figures, or of four before 1000 ("15/08/0202"), is a figure misread, as in words.
        if ((na == 4 && a < 1000) || (na != 4 && (nc == 3 || (nc == 4 && c < 1000)))) continue;
        TkDate d;
        // Four digits in front mean year, month, day; anything else is read as day, month, year,
        // never month first. A year of one or two digits falls in the 2000s, so "01/02/99" is 1
        // February 2099.
        if (na == 4) d = DateDuCalendrier(a, b, c);
        else d = DateDuCalendrier(nc <= 2 ? c + 2000 : c, b, a);
        // An impossible date does not end the search. In "45/12/03/2024" the first run gives a day
        // 45, then the run at position 4 gives 12 March 2024.
        if (!d.EstVide()) {
            ADate = d;
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

// Slides a window of three words over the comparison form, where punctuation has already become
// spaces, so "March 3, 2024" is seen as "march 3 2024". The year must be at least 1000: unlike the
// numeric form, a two-digit year is not completed.
int DateEnMots(const QString& ATexte, TkDate& ADate) {
    const QStringList mots = NormaliserPourComparer(ATexte).split(u' ', Qt::SkipEmptyParts);
    if (mots.size() < 3) return 0;
    for (qsizetype j = 0; j + 2 < mots.size(); ++j) {
        int jour = 0, annee = 0;
        TkDate d;
        qsizetype motDuJour = -1;
        // The first of the month is written "1er".
        const auto lireJour = [&](const QString& AMot) { return AMot == u"1er" ? (jour = 1, true) : LireEntier(AMot, 99999, jour); };
        if (const int mois = NumeroDuMois(mots[j + 1]);
            mois > 0 && lireJour(mots[j]) && LireEntier(mots[j + 2], 99999, annee) && annee >= 1000) {
            d = DateDuCalendrier(annee, mois, jour);
            motDuJour = j;
        }
        // The order month, day, year is tried only when day, month, year gave no date for the same
        // three words.
        if (d.EstVide()) {
            if (const int mois = NumeroDuMois(mots[j]);
                mois > 0 && LireEntier(mots[j + 1], 99999, jour) && LireEntier(mots[j + 2], 99999, annee) && annee >= 1000) {
                d = DateDuCalendrier(annee, mois, jour);
                motDuJour = j + 1;
            }
        }
        if (!d.EstVide()) {
            ADate = d;
            // The position refers to the caller's text, so the day is searched in a lowered copy
            // that keeps every place, not in the comparison form. It is the first place where the
            // day's characters occur. The words were also stripped of accents, so one may be
            // absent from that copy ("1ér" is read as "1er"); the position is then 1.
            const qsizetype p = EnMinusculesSimples(ATexte).indexOf(mots[motDuJour]);
            return p < 0 ? 1 : static_cast<int>(p + 1);
        }
    }
    return 0;
}
}  // namespace

// The text with every code point lowered by the simple mapping: never the
// locale, and every position keeps its place.
QString EnMinusculesSimples(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size());
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        const QChar c = ATexte[i];
        if (c.isHighSurrogate() && i + 1 < ATexte.size() && ATexte[i + 1].isLowSurrogate()) {
            // A pair is lowered as one code point and written back as a pair, which keeps later
            // positions in place; a lone surrogate takes the other branch.
            AjouterCodePoint(r, MinusculeSimple(QChar::surrogateToUcs4(c, ATexte[i + 1])));
            ++i;
        } else {
            r += QChar(static_cast<char16_t>(MinusculeSimple(c.unicode())));
        }
    }
    return r;
}

// A cell holding a number or a date is not empty even when its text is.
bool TkCellule::Vide() const {
    if (EstNombre || EstDate) return false;
    return std::all_of(Texte.cbegin(), Texte.cend(), EstBlanc);
}

namespace {
// Layout of TkCase::Extra: the low 29 bits hold an index into FExtras counted from 1, with 0 for
// no entry, and the three high bits hold the flags below. Poser and Deplier must agree on it.
constexpr quint32 kMasqueExtra = (1u << 29) - 1;
constexpr quint32 kEstNombre = 1u << 29, kEstDate = 1u << 30, kFormule = 1u << 31;
constexpr size_t kCaracteresParBloc = 1 << 16;

size_t HacherTexte(QStringView ATexte) { return qHash(ATexte); }
}  // namespace

// Indexes count from 1 and 0 stands for the empty text, which is never stored. The view points
// into a block whose characters do not move when others are added, so it lasts as long as the pool
// keeps that block.
QStringView TkFeuille::TkReserveTextes::Vue(quint32 AIndex) const {
    if (AIndex == 0 || AIndex > FEntrees.size()) return {};
    const TkEntree& e = FEntrees[AIndex - 1];
    return QStringView(FBlocs[e.Bloc].get() + e.Debut, qsizetype(e.Longueur));
}

QString TkFeuille::TkReserveTextes::Texte(quint32 AIndex) const { return Vue(AIndex).toString(); }

// The table holds indexes of entries, 0 marking a free slot, and a collision moves on to the next
// slot. Its size starts at 1024 and doubles, so it stays a power of two, which the masking of the
// hash depends on.
void TkFeuille::TkReserveTextes::Agrandir() {
    std::vector<quint32> ancienne(FTable.empty() ? 1024 : FTable.size() * 2, 0);
    // After the swap FTable is the new, empty table and the old indexes are in the local one; the
    // mask must be computed after it.
    ancienne.swap(FTable);
    const size_t masque = FTable.size() - 1;
    for (const quint32 i : ancienne) {
        if (i == 0) continue;
        size_t j = HacherTexte(Vue(i)) & masque;
        while (FTable[j] != 0) j = (j + 1) & masque;
        FTable[j] = i;
    }
}

// Gives equal texts the same index, storing their characters once.
quint32 TkFeuille::TkReserveTextes::Ajouter(QStringView ATexte) {
    if (ATexte.isEmpty()) return 0;
    // Growing comes before the search because it moves every slot. It also keeps the table at most
    // half full, so the probing below always meets a free slot: with 1024 slots, a search made
    // when 512 texts are stored doubles the table first.
    if ((FEntrees.size() + 1) * 2 > FTable.size()) Agrandir();
    const size_t masque = FTable.size() - 1;
    size_t j = HacherTexte(ATexte) & masque;
    for (; FTable[j] != 0; j = (j + 1) & masque)
        if (Vue(FTable[j]) == ATexte) return FTable[j];
    const size_t n = size_t(ATexte.size());
    // A text is never split between blocks: when it does not fit, the rest of the last block is
    // left unused. One longer than the usual block gets a block of exactly its own length.
    if (FBlocs.empty() || FLibres < n) {
        FTailleDernier = std::max(kCaracteresParBloc, n);
        FBlocs.push_back(std::make_unique_for_overwrite<char16_t[]>(FTailleDernier));
        FLibres = FTailleDernier;
    }
    const size_t bloc = FBlocs.size() - 1;
    // FLibres and FTailleDernier describe the last block only; their difference is where its used
    // part ends.
    const size_t debut = FTailleDernier - FLibres;
    std::copy(ATexte.utf16(), ATexte.utf16() + n, FBlocs[bloc].get() + debut);
    FLibres -= n;
    FEntrees.push_back({quint32(bloc), quint32(debut), quint32(n)});
    // Taken after the entry was added, the size is the new entry's index counted from 1. The slot
    // j found by the search is still the right one, as nothing has touched the table since.
    FTable[j] = quint32(FEntrees.size());
    return FTable[j];
}

void TkFeuille::Poser(const TkCellule& ACellule) {
    // A cell outside the sheet's limits is dropped without a word; the row has no upper limit
    // here.
    if (ACellule.Ligne < 1 || ACellule.Colonne < 1 || ACellule.Colonne > kColonnesMax) return;
    TkCase c;
    c.Nombre = ACellule.Nombre;
    c.Date = ACellule.Date.Valeur;
    c.Texte = FTextes.Ajouter(ACellule.Texte);
    // Only cells with a page, a zone or a doubt pay for an entry in the side list; the others keep
    // index 0, which Deplier reads back as the defaults.
    if (ACellule.Page != 0 || !ACellule.Zone.Vide() || ACellule.Douteuse) {
        FExtras.push_back({ACellule.Page, ACellule.Zone, ACellule.Douteuse});
        c.Extra = quint32(FExtras.size()) & kMasqueExtra;
    }
    if (ACellule.EstNombre) c.Extra |= kEstNombre;
    if (ACellule.EstDate) c.Extra |= kEstDate;
    if (ACellule.Formule) c.Extra |= kFormule;
    TkRangee& rangee = FRangees[ACellule.Ligne];
    QList<int>& colonnes = rangee.Colonnes;
    // Readers place a row from left to right: appending is the usual case.
    const qsizetype position = colonnes.isEmpty() || colonnes.last() < ACellule.Colonne
                                   ? colonnes.size()
                                   : std::lower_bound(colonnes.cbegin(), colonnes.cend(), ACellule.Colonne) - colonnes.cbegin();
    // A second cell at the same place replaces the first and is not counted again. Otherwise
    // column and case are inserted at the same position, since the two lists must stay parallel.
    if (position < colonnes.size() && colonnes[position] == ACellule.Colonne) {
        rangee.Cases[size_t(position)] = c;
    } else {
        colonnes.insert(position, ACellule.Colonne);
        rangee.Cases.insert(rangee.Cases.begin() + position, c);
        ++FNbCellules;
    }
    NbLignes = std::max(NbLignes, ACellule.Ligne);
    NbColonnes = std::max(NbColonnes, ACellule.Colonne);
}

// The pointer leads into the row's own storage, so it must not be kept across a call to Poser.
const TkFeuille::TkCase* TkFeuille::Trouver(int ALigne, int AColonne) const {
    const auto it = FRangees.constFind(ALigne);
    if (it == FRangees.cend()) return nullptr;
    const QList<int>& colonnes = it->Colonnes;
    const auto p = std::lower_bound(colonnes.cbegin(), colonnes.cend(), AColonne);
    if (p == colonnes.cend() || *p != AColonne) return nullptr;
    return &it->Cases[size_t(p - colonnes.cbegin())];
}

TkCellule TkFeuille::Deplier(int ALigne, int AColonne, const TkCase& ACase) const {
    TkCellule c;
    c.Ligne = ALigne;
    c.Colonne = AColonne;
    c.Texte = FTextes.Texte(ACase.Texte);
    c.Nombre = ACase.Nombre;
    c.Date = TkDate(ACase.Date);
    c.EstNombre = (ACase.Extra & kEstNombre) != 0;
    c.EstDate = (ACase.Extra & kEstDate) != 0;
    c.Formule = (ACase.Extra & kFormule) != 0;
    if (const quint32 extra = ACase.Extra & kMasqueExtra; extra != 0) {
        c.Page = FExtras[extra - 1].Page;
        c.Zone = FExtras[extra - 1].Zone;
        c.Douteuse = FExtras[extra - 1].Douteuse;
    }
    return c;
}

// The set answers membership tests and the list keeps the order in which columns were hidden; both
// must change together, and hiding twice has no effect. Rows work alike.
void TkFeuille::CacherColonne(int AColonne) {
    if (FEnsembleColonnesCachees.contains(AColonne)) return;
    FEnsembleColonnesCachees.insert(AColonne);
    FColonnesCachees.append(AColonne);
}

void TkFeuille::CacherLigne(int ALigne) {
    if (FEnsembleLignesCachees.contains(ALigne)) return;
    FEnsembleLignesCachees.insert(ALigne);
    FLignesCachees.append(ALigne);
}

// A place where nothing was put gives a blank cell that still carries its row and column, so
// callers need no separate test for absence.
TkCellule TkFeuille::Cellule(int ALigne, int AColonne) const {
    if (const TkCase* c = Trouver(ALigne, AColonne)) return Deplier(ALigne, AColonne, *c);
    TkCellule absente;
    absente.Ligne = ALigne;
    absente.Colonne = AColonne;
    return absente;
}

QString TkFeuille::Texte(int ALigne, int AColonne) const {
    const TkCase* c = Trouver(ALigne, AColonne);
    return c ? FTextes.Texte(c->Texte) : QString();
}

// Hiding wins over everything else, and ZoneL1 at 0 means no zone. With a zone, its columns bound
// every row, but rows above it stay visible while rows below it do not, unless they are within
// TitresL2. For rows 10 to 50 and TitresL2 at 0, row 3 is visible and row 51 is not.
bool TkFeuille::Visible(int ALigne, int AColonne) const {
    if (FEnsembleColonnesCachees.contains(AColonne)) return false;
    if (FEnsembleLignesCachees.contains(ALigne)) return false;
    if (ZoneL1 == 0) return true;
    if (AColonne < ZoneC1 || AColonne > ZoneC2) return false;
    if (ALigne >= ZoneL1 && ALigne <= ZoneL2) return true;
    if (ALigne <= TitresL2) return true;
    return ALigne < ZoneL1;
}

bool TkFeuille::ColonneCachee(int AColonne) const { return FEnsembleColonnesCachees.contains(AColonne); }

// Gives what a reader of the sheet would see, in column order: hidden places and blank cells are
// left out, so positions in the list are not column numbers.
QList<TkCellule> TkFeuille::CellulesDeLaLigne(int ALigne) const {
    QList<TkCellule> r;
    if (FEnsembleLignesCachees.contains(ALigne)) return r;
    const auto it = FRangees.constFind(ALigne);
    if (it == FRangees.cend()) return r;
    r.reserve(it->Colonnes.size());
    for (qsizetype i = 0; i < it->Colonnes.size(); ++i) {
        if (!Visible(ALigne, it->Colonnes[i])) continue;
        TkCellule c = Deplier(ALigne, it->Colonnes[i], it->Cases[size_t(i)]);
        if (!c.Vide()) r.append(std::move(c));
    }
    return r;
}

// Unlike CellulesDeLaLigne, this includes hidden columns and blank cells that were placed. The
// static list gives the returned reference something to point to when the row does not exist.
const QList<int>& TkFeuille::ColonnesPlacees(int ALigne) const {
    static const QList<int> aucune;
    const auto it = FRangees.constFind(ALigne);
    return it == FRangees.cend() ? aucune : it->Colonnes;
}

QList<int> TkFeuille::LignesPlacees() const {
    QList<int> r = FRangees.keys();
    std::sort(r.begin(), r.end());
    return r;
}

// Each sheet is allocated on its own, so the reference returned stays good when further sheets are
// added.
TkFeuille& TkDocumentLu::AjouterFeuille(const QString& ANom) {
    Feuilles.push_back(std::make_unique<TkFeuille>());
    Feuilles.back()->Nom = ANom;
    return *Feuilles.back();
}

qint64 TkDocumentLu::NbCellules() const {
    qint64 n = 0;
    for (const auto& f : Feuilles) n += f->NbCellules();
    return n;
}

// An empty result means the size is accepted, the limit itself included. The message shows the
// file's name without its folder.
QString RefusTailleDocument(const QString& AFichier, qint64 AOctets, bool ATraduire) {
    if (AOctets <= kOctetsMaxDocument) return QString();
    const QString modele = QStringLiteral("Le fichier %s est trop gros pour être lu (%s au plus).");
    const TkArguments args{QFileInfo(AFichier).fileName(), FormaterTaille(kOctetsMaxDocument)};
    return ATraduire ? FormatTraduit(modele, args) : Format(modele, args);
}

QString RefusCellulesDocument(const QString& AFichier, bool ATraduire) {
    const QString modele = QStringLiteral("Le document %s a trop de cellules pour être lu (%s au plus).");
    const TkArguments args{QFileInfo(AFichier).fileName(), FormaterFlottant(double(kCellulesMaxDocument), QStringLiteral("#,##0"))};
    return ATraduire ? FormatTraduit(modele, args) : Format(modele, args);
}

void VerifierTailleDocument(const QString& AFichier) {
    const QFileInfo info(AFichier);
    // A path that is not an existing file passes without an error here.
    if (!info.isFile()) return;
    const QString refus = RefusTailleDocument(AFichier, info.size());
    if (!refus.isEmpty()) throw EkLecture(refus);
}

void VerifierCellulesDocument(const QString& AFichier, qint64 ACellules) {
    if (ACellules > kCellulesMaxDocument) throw EkLecture(RefusCellulesDocument(AFichier));
}

QString ColonneEnLettres(int AColonne) {
    QString r;
    // Letters count from 1 with no zero, hence the n - 1 at both steps. For 28, 27 % 26 = 1 gives
    // "B", then 27 / 26 = 1 gives "A": "AB". A column of 0 or less gives an empty text.
    for (int n = AColonne; n > 0; n = (n - 1) / 26) r.prepend(QChar(u'A' + (n - 1) % 26));
    return r;
}

QString RefA1(int ALigne, int AColonne) { return ColonneEnLettres(AColonne) + QString::number(ALigne); }

// Reads "$ab$12" as "AB12": column 1 * 26 + 2 = 28, row 12. The whole text must be the reference,
// and both results are 0 when it is not.
bool LireRefA1(const QString& ATexte, int& ALigne, int& AColonne) {
    ALigne = 0;
    AColonne = 0;
    QString texte;
    texte.reserve(ATexte.size());
    for (const QChar c : ATexte)
        if (c != u'$') texte += (c.unicode() >= 'a' && c.unicode() <= 'z') ? QChar(c.unicode() - 32) : c;
    qsizetype i = 0;
    int colonne = 0;
    for (; i < texte.size() && texte[i] >= u'A' && texte[i] <= u'Z'; ++i) {
        colonne = colonne * 26 + (texte[i].unicode() - 64);
        // Checked at each letter, so a long word is refused before the column can overflow.
        if (colonne > kColonnesMax) return false;
    }
    int ligne = 0;
    // LireEntier refuses an empty rest, so "AB" alone fails, as do "12" (no column) and "A0".
    if (colonne == 0 || !LireEntier(QStringView(texte).mid(i), 2147483647, ligne) || ligne == 0) return false;
    ALigne = ligne;
    AColonne = colonne;
    return true;
}

QString Rogner(const QString& ATexte) {
    qsizetype debut = 0, fin = ATexte.size();
    while (debut < fin && EstBlanc(ATexte[debut])) ++debut;
    while (fin > debut && EstBlanc(ATexte[fin - 1])) --fin;
    return ATexte.mid(debut, fin - debut);
}

namespace {
// The comparison form given to ASortie character by character (with whether
// a space comes before it) until ASortie returns false, without building the
// lowered text: no simple lower case crosses between the basic plane and the
// others, so lowering code point by code point keeps every pair the lowered
// text would have. ASCII, the usual case, is lowered and sorted here.
template <typename TSortie>
void ParcourirPourComparer(QStringView ATexte, TSortie&& ASortie) {
    // A separator is not sent out; it is only remembered and reported with the next character.
    // Runs of separators thus give one space, and none appears at either end of the text.
    bool separe = false, vide = true;
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        char32_t c = ATexte[i].unicode();
        bool alphanumerique = false;
        if (c < 0x80) {
            if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
            alphanumerique = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
        } else {
            if (ATexte[i].isHighSurrogate() && i + 1 < ATexte.size() && ATexte[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(ATexte[i], ATexte[i + 1]);
                ++i;
            }
            c = MinusculeSimple(c);
            alphanumerique = EstAlphanumerique(c);
            // Folding comes after lowering, since Replier knows lower-case letters only.
            if (alphanumerique && c <= 0xFFFF) c = Replier(static_cast<char16_t>(c));
        }
        // The percent sign is kept and always stands as a word of its own: "TVA20%net" gives
        // "tva20 % net".
        if (c == U'%') {
            if (!ASortie(U'%', !vide)) return;
            vide = false;
            separe = true;
        } else if (alphanumerique) {
            if (!ASortie(c, separe && !vide)) return;
            vide = false;
            separe = false;
        } else {
            separe = true;
        }
    }
}
}  // namespace

// For example "Réf. N° 12" becomes "ref n 12".
QString NormaliserPourComparer(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size());
    ParcourirPourComparer(ATexte, [&r](char32_t ACar, bool AEspace) {
        if (AEspace) r += u' ';
        AjouterCodePoint(r, ACar);
        return true;
    });
    return r;
}

// Counts as NormaliserPourComparer would write, two units for a character beyond the basic plane,
// but stops once AMax is passed. A result above AMax therefore only says "longer", not how long.
qsizetype LongueurPourComparer(QStringView ATexte, qsizetype AMax) {
    qsizetype n = 0;
    ParcourirPourComparer(ATexte, [&n, AMax](char32_t ACar, bool AEspace) {
        n += (AEspace ? 1 : 0) + (ACar > 0xFFFF ? 2 : 1);
        return n <= AMax;
    });
    return n;
}

bool ReconnaitreNombre(const QString& ATexte, double& ANombre) {
    ANombre = 0;
    if (!AUnChiffre(ATexte)) return false;
    // A character that no step below removes and no number holds: no number,
    // found before any copy is made (most texts with a digit are words).
    if (!std::all_of(ATexte.cbegin(), ATexte.cend(), PeutEtreDansUnNombre)) return false;
    QString texte = Rogner(ATexte);
    // The percent sign is dropped without dividing: "20 %" reads as 20.
    texte.remove(QStringLiteral("€")).remove(QStringLiteral("EUR")).remove(QStringLiteral("eur")).remove(u'%');

    // This copy serves only to check the spacing. Spaces are about to be removed from the text,
    // and without the check two neighbouring numbers such as "12 34" would merge into one.
    QString copie = texte;
    for (QChar& c : copie)
        if (EstEspaceDeGroupe(c)) c = u' ';
    const QStringList pieces = copie.split(u' ', Qt::SkipEmptyParts);
    // A sign set apart by a space is a piece of its own, so in "- 1 234" the first group is the
    // second piece.
    const bool signeSeul = !pieces.isEmpty() && (pieces[0] == QStringLiteral("-") || pieces[0] == QStringLiteral("+"));
    const qsizetype premierePiece = signeSeul ? 1 : 0;
    for (qsizetype k = premierePiece + 1; k < pieces.size(); ++k) {
        const QString& p = pieces[k];
        // Every group after the first needs exactly three leading digits, optionally followed by
        // something else such as decimals.
        if (p.size() < 3 || !EstChiffreAscii(p[0]) || !EstChiffreAscii(p[1]) || !EstChiffreAscii(p[2])) return false;
        if (p.size() > 3 && EstChiffreAscii(p[3])) return false;
        // Only the last group may carry decimals: "40,15 80,20" or "20,00 119,56" are two amounts.
        if (k + 1 < pieces.size() && p.size() > 3) return false;
        const QString& avant = pieces[k - 1];
        int chiffres = 0;
        for (const QChar c : avant) {
            if (EstChiffreAscii(c)) ++chiffres;
            else if (c != u'-' && c != u'+' && c != u'(') return false;
        }
        // The first group may have at most three digits: "1 234" is a number, "1234 567" is not.
        if (k - 1 == premierePiece && chiffres > 3) return false;
    }

    QString s;
    s.reserve(texte.size() + 1);
    for (const QChar c : texte)
        if (!EstEspaceDeGroupe(c) && c != u'\'') s += c;
    if (s.isEmpty()) return false;
    // Brackets around an amount mean a negative one, as in accounting: "(12,50)" becomes "-12,50".
    // "(-5)" gives two signs and is refused further down.
    if (s.size() >= 2 && s.front() == u'(' && s.back() == u')') s = u'-' + s.mid(1, s.size() - 2);
    for (const QChar c : s)
        if (!EstChiffreAscii(c) && c != u'+' && c != u'-' && c != u',' && c != u'.') return false;

    // When both separators occur, the last one marks the decimals and the other groups thousands.
    // In "1.234,56" the comma comes last, so "1.234" is checked as groups "1" and "234", and the
    // value is 1234.56.
    const qsizetype virgule = s.lastIndexOf(u','), point = s.lastIndexOf(u'.');
    // A separator that groups thousands groups them by three: "15.01.2025" is no number.
    const auto groupesDeTrois = [&s](QChar ASeparateur, qsizetype AFin) {
        const QStringList groupes = s.left(AFin).split(ASeparateur);
        for (qsizetype k = 0; k < groupes.size(); ++k) {
            QString g = groupes[k];
            if (k == 0) {
                while (!g.isEmpty() && (g[0] == u'-' || g[0] == u'+')) g.remove(0, 1);
                if (g.isEmpty() || g.size() > 3) return false;
            } else if (g.size() != 3) {
                return false;
            }
        }
        return true;
    };
    if (virgule >= 0 && point >= 0) {
        const QChar milliers = virgule > point ? u'.' : u',';
        if (!groupesDeTrois(milliers, std::max(virgule, point))) return false;
    } else if (virgule >= 0 && s.count(u',') > 1) {
        if (!groupesDeTrois(u',', s.size())) return false;
    } else if (point >= 0 && s.count(u'.') > 1) {
        if (!groupesDeTrois(u'.', s.size())) return false;
    }
    if (virgule >= 0 && point >= 0) {
        if (virgule > point) s.remove(u'.').replace(u',', u'.');
        else s.remove(u',');
    } else if (virgule >= 0) {
        // A single separator is always the decimal one: "1,234" and "1.234" both read as 1.234.
        // Only a repeated one groups thousands, so "1,234,567" is 1234567.
        if (s.count(u',') == 1) s.replace(u',', u'.');
        else s.remove(u',');
    } else if (point >= 0 && s.count(u'.') > 1) {
        s.remove(u'.');
    }

    // Invariant conversion: an optional sign, digits, at most one decimal point.
    QByteArray octets = s.toLatin1();
    // The sign is skipped and applied by hand because from_chars does not accept a plus.
    qsizetype debut = 0;
    if (!octets.isEmpty() && (octets[0] == '+' || octets[0] == '-')) debut = 1;
    int chiffres = 0, points = 0;
    for (qsizetype i = debut; i < octets.size(); ++i) {
        if (octets[i] == '.') ++points;
        else if (octets[i] >= '0' && octets[i] <= '9') ++chiffres;
        else return false;
    }
    if (chiffres == 0 || points > 1) return false;
    double v = 0;
    const char* premier = octets.constData() + debut;
    const char* dernier = octets.constData() + octets.size();
    const auto [fin, erreur] = std::from_chars(premier, dernier, v, std::chars_format::fixed);
    // The conversion must consume everything to the end; a value too large for a double is
    // refused, not turned into infinity.
    if (erreur != std::errc() || fin != dernier || !std::isfinite(v)) return false;
    ANombre = debut == 1 && octets[0] == '-' ? -v : v;
    if (ANombre == 0) ANombre = 0;  // no negative zero
    return true;
}

int NumeroDuMois(const QString& AMot) {
    for (int m = 0; m < 12; ++m)
        for (const auto& table : kMois)
            if (AMot == QStringView(table[m].data(), qsizetype(table[m].size()))) return m + 1;
    // The short names in kMois hold "fev" but not the English "feb".
    if (AMot == QStringLiteral("feb")) return 2;
    return 0;
}

int ReconnaitreDate(const QString& ATexte, TkDate& ADate) {
    ADate = TkDate();
    if (!AUnChiffre(ATexte)) return 0;
    // The numeric form is tried first over the whole text, so it wins over a date in words that
    // stands earlier.
    if (const int p = DateNumerique(ATexte, ADate); p > 0) return p;
    return DateEnMots(ATexte, ADate);
}

bool ReconnaitreDateCourte(const QString& ATexte, TkDate& ADate) {
    // The length limit keeps sentences that merely mention a date from passing as date cells.
    // ADate may be filled even when the answer is false for length, so the result must be tested.
    return ReconnaitreDate(ATexte, ADate) > 0 && LongueurPourComparer(ATexte, 20) <= 20;
}

QString FormaterMontantFr(double AValeur) {
    // Both separators are set here so that the output does not follow the user's settings; a value
    // that is not finite is shown as zero.
    TkReglagesFormat fixes;
    fixes.SeparateurDecimal = u',';
    fixes.SeparateurMilliers = u' ';
    return FormaterFlottant(std::isfinite(AValeur) ? AValeur : 0.0, QStringLiteral("#,##0.00"), fixes);
}

double ArrondirAuPair(double AValeur, int ADecimales) {
    // Halves go to the even neighbour: 0.125 at two decimals is scaled to 12.5, rounded to 12 and
    // gives 0.12. The rounding sees the scaled binary value, so 1.005, which scales to just under
    // 100.5, gives 1.
    const int decimales = std::clamp(ADecimales, 0, 15);
    const double facteur = std::pow(10.0, decimales);
    const double echelle = AValeur * facteur;
    // Beyond 2^52 a double has no fraction left to round.
    if (!std::isfinite(echelle) || std::fabs(echelle) >= 4503599627370496.0) return AValeur;
    // The default rounding mode sends exact halves to the even neighbour.
    const double r = std::nearbyint(echelle) / facteur;
    // Turns a negative zero, as from -0.4 at no decimals, into a plain one.
    return r == 0 ? 0.0 : r;
}
