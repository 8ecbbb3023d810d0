/*
 * Builds XML by appending to a single string, while a stack of open tag names gives both the
 * indentation and the name of each end tag. Element values are trimmed, filtered and escaped on
 * the way in, but tag names and attribute strings go in unchanged, so attribute values have to
 * pass through AttributXml first. The blank tests reuse the same trimming and filtering, so a
 * caller can decide before opening a block. The remaining functions turn numbers and dates into
 * text or adjust an invoice line before it is written.
 */
#include "Orv.FE.Xml.h"

#include <QStringView>
#include <algorithm>
#include <cmath>

#include "Hote.FormatNombres.h"

namespace {

const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// XML 1.0 cannot hold these at all, escaped or not.
bool Interdit(char16_t c) {
    return (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF;
}

bool AEchapper(char16_t c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\''; }

// Whether the text holds nothing that SansInterdits would drop; any surrogate
// sends the text to the careful path, which keeps the well-formed pairs.
bool SansCaractereInterdit(QStringView ATexte) {
    for (const QChar q : ATexte) {
        const char16_t c = q.unicode();
        // Below U+0020 only TAB, LF and CR pass; above it, surrogates, U+FFFE and U+FFFF fail.
        if (c < 0x20 ? Interdit(c) : (c >= 0xD800 && (c <= 0xDFFF || c >= 0xFFFE))) return false;
    }
    return true;
}

// The characters XML can hold, lone surrogates and forbidden ones dropped.
QString SansInterdits(QStringView ATexte) {
    QString r;
    r.reserve(ATexte.size());
    const qsizetype n = ATexte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = ATexte[i].unicode();
        // A high surrogate is kept only with the low one right after it. Alone it is dropped and
        // the next character is judged on its own: D83D then 'A' leaves 'A'.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(ATexte[i + 1].unicode())) {
                r += ATexte[i];
                r += ATexte[i + 1];
                ++i;
            }
            continue;
        }
        if (QChar::isLowSurrogate(c) || Interdit(c)) continue;
        r += ATexte[i];
    }
    return r;
}

// Each source character is replaced once in a single pass, so the ampersands of the entities
// written here are not escaped again.
void AjouterEchappe(QString& ASortie, QStringView ATexte) {
    for (const QChar q : ATexte) {
        switch (q.unicode()) {
        case u'&': ASortie += QLatin1String("&amp;"); break;
        case u'<': ASortie += QLatin1String("&lt;"); break;
        case u'>': ASortie += QLatin1String("&gt;"); break;
        case u'"': ASortie += QLatin1String("&quot;"); break;
        case u'\'': ASortie += QLatin1String("&apos;"); break;
        default: ASortie += q;
        }
    }
}

// Trimming drops everything at or below U+0020, not the no-break space.
QStringView Rogner(QStringView ATexte) {
    // The second loop stops at debut, so a text made only of spaces gives an empty view, not a
    // negative length.
    qsizetype debut = 0, fin = ATexte.size();
    while (debut < fin && ATexte[debut].unicode() <= 0x20) ++debut;
    while (fin > debut && ATexte[fin - 1].unicode() <= 0x20) --fin;
    return ATexte.sliced(debut, fin - debut);
}

}  // namespace

TkEcrivainXml::TkEcrivainXml() {
    FTexte.reserve(4096);
    FTexte += Declaration;
}

void TkEcrivainXml::Indenter(int AProfondeur) {
    static const QString Espaces(64, QLatin1Char(' '));
    qsizetype reste = 2 * static_cast<qsizetype>(AProfondeur);
    // Depths beyond 32 need several pieces: depth 40 asks for 80 spaces, added as 64 then 16.
    while (reste > 0) {
        const qsizetype morceau = std::min(reste, Espaces.size());
        FTexte.append(QStringView(Espaces).first(morceau));
        reste -= morceau;
    }
}

void TkEcrivainXml::Ouvrir(const QString& ABalise, const QString& AAttributs) {
    // Indented before the push, so the root sits at depth 0 and its children at depth 1.
    Indenter(Profondeur());
    FTexte += QLatin1Char('<');
    FTexte += ABalise;
    FTexte += AAttributs;
    FTexte += QLatin1String(">\n");
    FPile.append(ABalise);
}

void TkEcrivainXml::Fermer() {
    if (FPile.isEmpty()) return;
    // Popped before indenting, so that the depth is again the one its start tag was written at.
    const QString balise = FPile.takeLast();
    Indenter(Profondeur());
    FTexte += QLatin1String("</");
    FTexte += balise;
    FTexte += QLatin1String(">\n");
}

void TkEcrivainXml::Element(const QString& ABalise, const QString& AValeur, const QString& AAttributs) {
    // Owns the filtered text that valeur may point into, so it has to live until the value is
    // appended.
    QString propre;
    QStringView valeur = Rogner(AValeur);
    if (!SansCaractereInterdit(valeur)) {
        // Forbidden characters go before trimming, so that what they hid at
        // either end is trimmed too.
        propre = SansInterdits(valeur);
        valeur = Rogner(propre);
    }
    if (valeur.isEmpty()) return;
    Indenter(Profondeur());
    FTexte += QLatin1Char('<');
    FTexte += ABalise;
    FTexte += AAttributs;
    FTexte += QLatin1Char('>');
    AjouterEchappe(FTexte, valeur);
    FTexte += QLatin1String("</");
    FTexte += ABalise;
    FTexte += QLatin1String(">\n");
}

QString EchapperXml(const QString& ATexte) {
    // Text that needs no change is returned as it is, without building a second string.
    if (SansCaractereInterdit(ATexte) && std::none_of(ATexte.begin(), ATexte.end(), [](QChar q) { return AEchapper(q.unicode()); }))
        return ATexte;
    QString r;
    r.reserve(ATexte.size() + 16);
    AjouterEchappe(r, SansInterdits(ATexte));
    return r;
}

bool VideXml(const QString& AValeur) {
    // QString::trimmed also removes no-break spaces, which Rogner keeps; a value holding only
    // those counts as blank here although Element would write it.
    if (AValeur.trimmed().isEmpty()) return true;
    const QStringView valeur = Rogner(AValeur);
    if (valeur.isEmpty()) return true;
    return !SansCaractereInterdit(valeur) && Rogner(SansInterdits(valeur)).isEmpty();
}

QString AttributXml(const QString& ANom, const QString& AValeur) {
    return QLatin1Char(' ') + ANom + QLatin1String("=\"") + EchapperXml(AValeur) + QLatin1Char('"');
}

QString MontantXml(TkMontant AMontant) { return AMontant.VersTexte(2); }

QString QuantiteXml(double AValeur) { return DecimalesUtiles(AValeur, 4); }

QString PrixXml(double AValeur) { return DecimalesUtiles(AValeur, 6); }

// A net price of 90 with a discount of 10 and no gross price gives 100. A gross price other than
// zero is returned untouched, even if it disagrees with the other two.
double PrixBrutEcrit(const TkFeLigne& ALigne) {
    if (ALigne.PrixBrut == 0 && ALigne.RemisePrix != 0) return ALigne.PrixNet + ALigne.RemisePrix;
    return ALigne.PrixBrut;
}

TkFeLigne LigneEcrite(const TkFeLigne& ALigne) {
    const double facteur = FacteurQuantiteBase(ALigne.QuantiteBase);
    if (facteur == 1) return ALigne;
    TkFeLigne l = ALigne;
    l.QuantiteBase *= facteur;
    l.PrixNet *= facteur;
    l.PrixBrut *= facteur;
    l.RemisePrix *= facteur;
    return l;
}

QString PourcentageXml(double AValeur) { return DecimalesUtiles(AValeur, 2); }

// The range test is written as a negated conjunction so that NaN, which fails both comparisons,
// also gives an empty text. The upper bound is the day after the last one, which leaves room for a
// time of day on 9999-12-31.
QString DateXml(TkDate ADate, bool ATirets) {
    // Days from 1899-12-30 to 0001-01-01 and to 9999-12-31.
    if (ADate.EstVide() || !(ADate.Valeur > -693594.0 && ADate.Valeur < 2958466.0)) return QString();
    return ADate.VersQDate().toString(ATirets ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyyMMdd"));
}

bool VideXml(const TkFeIdentifiant& AId) { return VideXml(AId.Valeur); }

// One field with text, even the country alone, makes the address count as present.
bool VideXml(const TkFeAdresse& A) {
    return VideXml(A.Ligne1) && VideXml(A.Ligne2) && VideXml(A.Ligne3) && VideXml(A.CodePostal) && VideXml(A.Ville) &&
           VideXml(A.Pays);
}

bool VideXml(const TkFeContact& C) { return VideXml(C.Nom) && VideXml(C.Telephone) && VideXml(C.Courriel); }

QString SansEspaces(const QString& ATexte) {
    QString r = ATexte;
    r.remove(QLatin1Char(' '));
    return r;
}
