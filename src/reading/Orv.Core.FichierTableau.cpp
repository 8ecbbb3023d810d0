/*
 * Turns the bytes of a delimited text file into rows of fields. The file is measured, read and
 * measured again, its bytes are decoded by byte-order mark or by shape, the separator is taken
 * from the first line that holds a candidate, and one pass over the characters builds the grid.
 * The steps share no state and hand their results on by value, so text that comes from elsewhere
 * can enter directly at the parser. Refusals are raised as EFichierTableau instead of returning a
 * partial grid.
 */
#include "Orv.Core.FichierTableau.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Document.h"
#include "Kelto.PagesDeCode.h"
#include "Orv.Langue.h"

namespace {
// Looks at the shape of the sequences, not at the code points they give. "é" as C3 A9 passes; the
// single byte E9 of code page 1252 followed by a space fails, since E9 announces two continuation
// bytes and 0x20 is not one.
bool EstUtf8Structurel(const QByteArray& AOctets) {
    const auto* p = reinterpret_cast<const unsigned char*>(AOctets.constData());
    const qsizetype n = AOctets.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char o = p[i];
        int suite;
        if (o < 0x80) suite = 0;
        else if ((o & 0xE0) == 0xC0) suite = 1;
        else if ((o & 0xF0) == 0xE0) suite = 2;
        else if ((o & 0xF8) == 0xF0) suite = 3;
        else return false;
        // A sequence cut by the end of the data is refused here, which also keeps the loop below
        // inside the buffer.
        if (n - i - 1 < suite) return false;
        for (int k = 1; k <= suite; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += 1 + suite;
    }
    return true;
}

// Expects the byte-order mark already removed. The bytes 41 00 give 0x0041 in little-endian order,
// as do 00 41 when AGrosBout is set.
QString DecoderUtf16(const QByteArray& AOctets, bool AGrosBout) {
    const qsizetype n = AOctets.size() / 2;  // a last odd byte is no character
    QString r(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(r.data());
    const auto* p = reinterpret_cast<const unsigned char*>(AOctets.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned a = p[2 * i], b = p[2 * i + 1];
        d[i] = static_cast<char16_t>(AGrosBout ? (a << 8 | b) : (b << 8 | a));
    }
    return r;
}

// Empty fields between filled ones are kept; their number is bounded apart,
// far above what a real export holds.
constexpr qint64 kChampsGardesMax = 4 * kCellulesMaxDocument;

[[noreturn]] void TropDeCellules(const QString& ANom) {
    if (!ANom.isEmpty()) throw EFichierTableau(RefusCellulesDocument(ANom));
    throw EFichierTableau(FormatTraduit(QStringLiteral("Le texte a trop de cellules pour être lu (%s au plus)."),
                                        {FormaterFlottant(double(kCellulesMaxDocument), QStringLiteral("#,##0"))}));
}
}  // namespace

QString TkTableauFichier::Cellule(int ALigne, int AColonne) const {
    if (ALigne < 0 || ALigne >= Lignes.size() || AColonne < 0) return QString();
    const QStringList& ligne = Lignes[ALigne];
    return AColonne < ligne.size() ? ligne[AColonne] : QString();
}

int TkTableauFichier::NbChamps(int ALigne) const {
    return ALigne < 0 || ALigne >= Lignes.size() ? 0 : static_cast<int>(Lignes[ALigne].size());
}

// The order matters: code page 1252 gives a character for every byte and so can refuse nothing,
// which makes it the last resort. Plain ASCII passes the UTF-8 test and reads the same either way.
QString DecoderTexteFichier(const QByteArray& AOctets) {
    if (AOctets.size() > 2 && AOctets.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(AOctets.mid(3));
    if (AOctets.size() > 1 && AOctets.startsWith("\xFF\xFE")) return DecoderUtf16(AOctets.mid(2), false);
    if (AOctets.size() > 1 && AOctets.startsWith("\xFE\xFF")) return DecoderUtf16(AOctets.mid(2), true);
    if (EstUtf8Structurel(AOctets)) return QString::fromUtf8(AOctets);
    return DecoderCp1252(AOctets);
}

QString LireTexteFichier(const QString& AFichier) {
    const QFileInfo info(AFichier);
    if (!info.exists()) throw EFichierTableau(Format(QStringLiteral("Le fichier %s n'existe pas."), {AFichier}));
    const QString illisible = Format(QStringLiteral("Le fichier %s ne peut pas être lu."), {AFichier});
    if (!info.isFile()) throw EFichierTableau(illisible);
    if (const QString refus = RefusTailleDocument(AFichier, info.size(), false); !refus.isEmpty()) throw EFichierTableau(refus);
    QFile fichier(AFichier);
    if (!fichier.open(QIODevice::ReadOnly)) throw EFichierTableau(illisible);
    // The file may have grown since it was measured: never read past the limit.
    const QByteArray octets = fichier.read(kOctetsMaxDocument + 1);
    // A failed read can still return some bytes, which would otherwise pass for a shorter file.
    if (fichier.error() != QFileDevice::NoError) throw EFichierTableau(illisible);
    // The one byte asked for beyond the limit makes a file that has grown too large show here
    // instead of being silently cut.
    if (const QString refus = RefusTailleDocument(AFichier, octets.size(), false); !refus.isEmpty()) throw EFichierTableau(refus);
    return DecoderTexteFichier(octets);
}

QChar DevinerSeparateur(const QString& ATexte) {
    const qsizetype n = ATexte.size();
    for (qsizetype debut = 0; debut <= n;) {
        qsizetype fin = ATexte.indexOf(u'\n', debut);
        if (fin < 0) fin = n;
        const QStringView ligne = QStringView(ATexte).mid(debut, fin - debut);
        // Lines without a candidate, such as a title above the table, are skipped. The first line
        // with one decides, even if its candidates all lie inside quotes: the counts are then zero
        // and ";" is returned.
        if (ligne.contains(u';') || ligne.contains(u'\t') || ligne.contains(u',')) {
            int pointsVirgules = 0, tabulations = 0, virgules = 0;
            bool guillemets = false;
            for (const QChar c : ligne) {
                // A doubled quote flips the state twice and so leaves it unchanged.
                if (c == u'"') guillemets = !guillemets;
                else if (guillemets) continue;
                else if (c == u';') ++pointsVirgules;
                else if (c == u'\t') ++tabulations;
                else if (c == u',') ++virgules;
            }
            // Both comparisons are strict, so two tabs against two commas give ";".
            if (tabulations > pointsVirgules && tabulations > virgules) return u'\t';
            if (virgules > pointsVirgules && virgules > tabulations) return u',';
            return u';';
        }
        debut = fin + 1;
    }
    return u';';
}

TkTableauFichier AnalyserTexte(const QString& ATexte, QChar ASeparateur, const QString& ANom) {
    TkTableauFichier t;
    t.Separateur = ASeparateur.isNull() ? DevinerSeparateur(ATexte) : ASeparateur;
    const QChar sep = t.Separateur;
    // Only filled fields count as cells; the empty ones after the last filled
    // field of a row are not kept.
    qint64 remplis = 0, gardes = 0;
    int champsDeLaLigne = 0, vides = 0;
    QString champ;
    QStringList ligne;
    bool guillemets = false, commencee = false;
    // An empty field is only counted; it is written once a filled field follows on the same row.
    // "a;;b;;" keeps a, an empty field and b, while champsDeLaLigne reaches 5.
    const auto finirChamp = [&] {
        ++champsDeLaLigne;
        if (champ.isEmpty()) {
            ++vides;
            return;
        }
        if (++remplis > kCellulesMaxDocument) TropDeCellules(ANom);
        // Counts the pending empty fields with the filled one before they are appended, so a long
        // run of separators is refused before it takes memory.
        gardes += vides + 1;
        if (gardes > kChampsGardesMax) TropDeCellules(ANom);
        for (; vides > 0; --vides) ligne.append(QString());
        ligne.append(champ);
        champ.clear();
    };
    const auto finirLigne = [&] {
        // The last field has no separator after it and is closed here. A blank line therefore
        // counts one field and still adds a row, with nothing kept in it.
        finirChamp();
        t.NbColonnes = std::max(t.NbColonnes, champsDeLaLigne);
        champsDeLaLigne = 0;
        vides = 0;
        t.Lignes.append(ligne);
        // Not clear(): a shared list cleared keeps its capacity, and every
        // later row would carry the room of the longest one.
        ligne = QStringList();
        commencee = false;
    };
    const qsizetype n = ATexte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = ATexte[i];
        // Inside quotes, separators and line ends are ordinary text, and a doubled quote gives
        // one: "a;""b""" is read as the single field a;"b".
        if (guillemets) {
            if (c != u'"') champ += c;
            else if (i + 1 < n && ATexte[i + 1] == u'"') { champ += c; ++i; }
            else guillemets = false;
        } else if (c == u'"' && champ.isEmpty()) {
            // A quote opens a quoted field only while the field is still empty; in 5" it stays a
            // character of the text.
            guillemets = true;
            commencee = true;
        } else if (c == sep) {
            finirChamp();
            commencee = true;
        } else if (c == u'\r') {
            finirLigne();
            // CR LF ends one row, not two; a CR or an LF alone ends one as well.
            if (i + 1 < n && ATexte[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            finirLigne();
        } else {
            champ += c;
            commencee = true;
        }
    }
    // Closes a last row that has no line end. commencee covers a row whose fields so far are all
    // empty, such as a lone separator, while a text ending in a line end gains no extra row.
    if (commencee || !champ.isEmpty() || !ligne.isEmpty()) finirLigne();
    return t;
}

TkTableauFichier LireFichierTableau(const QString& AFichier) {
    // The caller names the file in its own sentence.
    return AnalyserTexte(LireTexteFichier(AFichier), QChar(), QString());
}
