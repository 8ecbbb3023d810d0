/*
 * Reads spreadsheet files into a document of sheets and cells. LireTableur chooses the reader by
 * the file's extension; an xls file is converted first and then takes the xlsx path. LireXlsx
 * loads the workbook, its relations and its styles as trees, but streams the shared strings and
 * the sheets. The strings, date styles and date base must be known before the first sheet, because
 * each cell is resolved as soon as it is read. Text cells from either kind of file pass through
 * Reconnaitre, and errors of the archive, the XML or the conversion become EkLecture.
 */
#include "Kelto.LectureTableur.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "Hote.Conversion.h"
#include "Hote.Zip.h"
#include "Kelto.FluxXml.h"
#include "Orv.Core.FichierTableau.h"
#include "Orv.FE.LectureXml.h"
#include "Orv.Langue.h"

namespace {
const QString& Introuvable() {
    static const QString s = QStringLiteral("Le fichier %s est introuvable.");
    return s;
}

// A text that is not yet a number or a date becomes one when it reads as such.
void Reconnaitre(TkCellule& ACellule) {
    // A cell already typed by its source is left alone, so this can be called on any cell.
    if (ACellule.EstNombre || ACellule.EstDate || ACellule.Texte.isEmpty()) return;
    double nombre = 0;
    TkDate date;
    // The number is tried before the date, so a text that reads as both becomes a number. One that
    // measures more than 20 is not turned into a number, and stays text unless it reads as a date.
    // The text itself is kept in every case.
    if (ReconnaitreNombre(ACellule.Texte, nombre) && LongueurPourComparer(ACellule.Texte, 20) <= 20) {
        ACellule.EstNombre = true;
        ACellule.Nombre = nombre;
    } else if (ReconnaitreDateCourte(ACellule.Texte, date)) {
        ACellule.EstDate = true;
        ACellule.Date = date;
    }
}

// A non-negative decimal integer, or -1.
int Entier(const QString& ATexte) {
    bool ok = false;
    const int n = ATexte.trimmed().toInt(&ok);
    // An absent attribute arrives as an empty text and gives -1 as well, so callers can tell it
    // from a real 0.
    return ok && n >= 0 ? n : -1;
}

bool Vrai(const QString& ATexte) {
    return ATexte == QStringLiteral("1") || ATexte.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// One workbook being read: its package and the cell count of the whole document.
struct TkClasseur {
    // Archive is borrowed: LireXlsx owns it and keeps it open until the last sheet is read.
    // CellulesAvant must grow after each sheet, since the check made on every cell adds it to the
    // count of the current one.
    QString Fichier;
    TkArchiveZip* Archive = nullptr;
    qint64 CellulesAvant = 0;  // cells placed in the sheets read before
};

// A false result is left to the caller to interpret, while a damaged member raises EkLecture with
// its name.
bool LireMembreZip(TkArchiveZip& AArchive, const QString& ANom, QByteArray& AOctets) {
    try {
        return AArchive.Lire(ANom, AOctets);
    } catch (const EZip& e) {
        throw EkLecture(FormatTraduit(QStringLiteral("Le classeur est abîmé (%s) : %s"), {ANom, e.Message()}));
    }
}

// Null means that the part could not be found, which most callers accept as "nothing declared";
// only the workbook part is required. A part that is there but is not valid XML raises instead.
std::unique_ptr<TkNoeudXml> LireXmlDuClasseur(TkArchiveZip& AArchive, const QString& ANom) {
    QByteArray octets;
    if (!LireMembreZip(AArchive, ANom, octets)) return nullptr;
    try {
        return LireXml(octets);
    } catch (const EXmlLecture& e) {
        throw EkLecture(FormatTraduit(QStringLiteral("Le classeur est abîmé (%s) : %s"), {ANom, e.Message()}));
    }
}

// Gives one flag per cell format, in file order: the "s" attribute of a cell is an index into this
// list. An entry must therefore be pushed for every "xf", date or not, or all the later cells
// would read the wrong style.
std::vector<bool> LireStylesDate(TkArchiveZip& AArchive) {
    std::vector<bool> styles;
    const auto racine = LireXmlDuClasseur(AArchive, QStringLiteral("xl/styles.xml"));
    if (!racine) return styles;
    QHash<int, QString> formats;
    if (const TkNoeudXml* numFmts = racine->Enfant(QStringLiteral("numFmts")))
        for (const TkNoeudXml* f : numFmts->EnfantsNommes(QStringLiteral("numFmt"))) {
            const int id = Entier(f->Attribut(QStringLiteral("numFmtId")));
            if (id >= 0) formats.insert(id, f->Attribut(QStringLiteral("formatCode")));
        }
    if (const TkNoeudXml* cellXfs = racine->Enfant(QStringLiteral("cellXfs")))
        for (const TkNoeudXml* xf : cellXfs->EnfantsNommes(QStringLiteral("xf"))) {
            // A format without a usable id counts as id 0, which is no date unless the file
            // declares a format under that id.
            const int id = std::max(0, Entier(xf->Attribut(QStringLiteral("numFmtId"))));
            const auto f = formats.constFind(id);
            // A format declared by the file wins over the built-in ids. An undeclared id 14 is a
            // date through the ranges; an id 164 declared as "0.00" is not, through FormatEstDate.
            styles.push_back(f != formats.constEnd() ? FormatEstDate(*f) : (id >= 14 && id <= 22) || (id >= 45 && id <= 47));
        }
    return styles;
}

[[noreturn]] void ClasseurAbime(const QString& ANom, const Exception& AErreur) {
    throw EkLecture(FormatTraduit(QStringLiteral("Le classeur est abîmé (%s) : %s"), {ANom, AErreur.Message()}));
}

// The text of a rich text element whose jDebut is current (a shared string,
// an inline string): its "t" runs in order, phonetic runs left out.
QString TexteRicheEnFlux(TkFluxXml& AFlux) {
    std::string texte;
    // The depth of the element itself: an end at this same depth closes it. The loop leaves the
    // flow just there, so the caller can ask for the next token.
    const int profondeur = AFlux.Profondeur();
    int dansT = 0;  // depth of the open "t", 0 outside
    for (;;) {
        const TkFluxXml::TkJeton j = AFlux.Suivant();
        if (j == TkFluxXml::jFinDuDocument) break;
        if (j == TkFluxXml::jFin) {
            if (AFlux.Profondeur() == dansT) dansT = 0;
            if (AFlux.Profondeur() == profondeur) break;
        } else if (j == TkFluxXml::jTexte) {
            // Only text directly inside the open "t" is kept, so blanks between the runs are not
            // added. Two runs "Bon" and "jour" give "Bonjour".
            if (dansT > 0 && AFlux.Profondeur() == dansT) texte += AFlux.Texte();
        } else if (AFlux.Nom() == "rPh") {
            AFlux.Sauter();
        } else if (AFlux.Nom() == "t" && dansT == 0) {
            dansT = AFlux.Profondeur();
        }
    }
    return EnQString(texte);
}

// A decimal number of a cell's value, blanks around allowed; false when it is none or not finite.
bool NombreXml(std::string_view ATexte, double& AValeur) {
    while (!ATexte.empty() && static_cast<unsigned char>(ATexte.front()) <= ' ') ATexte.remove_prefix(1);
    while (!ATexte.empty() && static_cast<unsigned char>(ATexte.back()) <= ' ') ATexte.remove_suffix(1);
    // from_chars doesn't accept a leading plus sign, so it is taken off first.
    if (ATexte.starts_with('+')) ATexte.remove_prefix(1);
    if (ATexte.empty()) return false;
    const auto [fin, erreur] = std::from_chars(ATexte.data(), ATexte.data() + ATexte.size(), AValeur);
    // The whole text must have been used, so "12abc" is refused instead of reading as 12. The last
    // test is needed because from_chars also accepts the words for infinity and not-a-number.
    return erreur == std::errc() && fin == ATexte.data() + ATexte.size() && std::isfinite(AValeur);
}

// Cuts blanks and control characters from both ends on the bytes, before the conversion to
// QString; those inside the text stay.
QString Rogne(std::string_view ATexte) {
    while (!ATexte.empty() && static_cast<unsigned char>(ATexte.front()) <= ' ') ATexte.remove_prefix(1);
    while (!ATexte.empty() && static_cast<unsigned char>(ATexte.back()) <= ' ') ATexte.remove_suffix(1);
    return EnQString(ATexte);
}

// Merged areas kept per top row: a row of thousands of merges is no header
// anyone reads, and every guess walks a row's merges.
constexpr int kFusionsParLigneMax = 256;

// One "c" element whose jDebut is current, read up to its end and placed.
void LireCelluleEnFlux(TkFluxXml& AFlux, TkClasseur& AClasseur, TkFeuille& AFeuille, int ALigne, int& AColonneCourante,
                       const QStringList& APartages, const std::vector<bool>& AStylesDate, bool ADate1904) {
    TkCellule cellule;
    // A cell that can't be placed is still read to its end: leaving earlier would have the caller
    // take its children for elements of the row.
    bool placee = true;
    const std::string_view ref = AFlux.Attribut("r");
    if (ref.empty()) {
        // A cell without its reference takes the column after the previous cell.
        if (AColonneCourante >= kColonnesMax) placee = false;
        cellule.Ligne = ALigne;
        cellule.Colonne = ++AColonneCourante;
    } else {
        // The reference gives both row and column and overrides the row being read. A reference
        // that can't be read leaves the current column unchanged, so the next cell without one
        // continues from the last good place.
        if (!LireRefA1(EnQString(ref), cellule.Ligne, cellule.Colonne)) placee = false;
        else AColonneCourante = cellule.Colonne;
    }
    // Both attributes are taken before the flow moves on: "t" is copied into its own string, and
    // "s" is turned into a number at once. No style means style 0.
    const std::string t(AFlux.Attribut("t"));
    const std::string_view sTexte = AFlux.Attribut("s");
    const int s = sTexte.empty() ? 0 : EntierXml(sTexte);

    std::string v;
    bool vLu = false;
    const int profondeur = AFlux.Profondeur();
    for (;;) {
        const TkFluxXml::TkJeton j = AFlux.Suivant();
        if (j == TkFluxXml::jFinDuDocument || (j == TkFluxXml::jFin && AFlux.Profondeur() == profondeur)) break;
        // Only the direct children of the cell matter; texts, and the ends of the children, are
        // passed over.
        if (j != TkFluxXml::jDebut || AFlux.Profondeur() != profondeur + 1) continue;
        if (AFlux.Nom() == "v" && !vLu) {
            // Only the first "v" counts; a second one falls to the last branch and is skipped.
            vLu = true;
            const int dansV = AFlux.Profondeur();
            // Text may arrive in several pieces, so they are joined until the end of this "v". An
            // element nested in it is skipped with its own text.
            for (TkFluxXml::TkJeton k = AFlux.Suivant(); !(k == TkFluxXml::jFin && AFlux.Profondeur() == dansV); k = AFlux.Suivant()) {
                if (k == TkFluxXml::jFinDuDocument) break;
                if (k == TkFluxXml::jTexte && AFlux.Profondeur() == dansV) v += AFlux.Texte();
                else if (k == TkFluxXml::jDebut) AFlux.Sauter();
            }
        } else if (AFlux.Nom() == "f") {
            // Only the presence of a formula is kept: its text is skipped, and the value shown is
            // the result stored in "v".
            cellule.Formule = true;
            AFlux.Sauter();
        } else if (AFlux.Nom() == "is" && t == "inlineStr") {
            cellule.Texte = TexteRicheEnFlux(AFlux);
        } else {
            AFlux.Sauter();
        }
    }
    // Tested only now that the element has been consumed. A row below 1 comes from a row number
    // that could not be used, when the cell has no reference of its own.
    if (!placee || cellule.Ligne < 1) return;

    if (t == "s") {
        // The value is a position in the shared strings; one outside the list leaves the text
        // empty.
        const int i = EntierXml(v);
        if (i >= 0 && i < APartages.size()) cellule.Texte = APartages[i];
    } else if (t == "inlineStr") {
    } else if (t == "str" || t == "e") {
        // The inline text was already taken in the loop, which is why the branch before this one
        // is empty: without it such a cell would fall through to the number case.
        cellule.Texte = Rogne(v);
    } else if (t == "d") {
        // An ISO date cell: "2025-01-15", perhaps followed by a time.
        const QString valeur = Rogne(v);
        const QDate jour = QDate::fromString(valeur.left(10), QStringLiteral("yyyy-MM-dd"));
        if (jour.isValid()) {
            cellule.EstDate = true;
            cellule.Date = TkDate::DeQDate(jour);
            cellule.Texte = jour.toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            cellule.Texte = valeur;
        }
    } else if (t == "b") {
        // Only "1" is true; any other value, even an empty one, gives FAUX.
        cellule.Texte = Rogne(v) == QStringLiteral("1") ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
    } else {
        double valeur = 0;
        if (NombreXml(v, valeur)) {
            const bool styleDate = s >= 0 && size_t(s) < AStylesDate.size() && AStylesDate[size_t(s)];
            // A date style alone is not enough: 0, a negative value or one past the upper bound
            // stays a number. The bounds are tested on the value as stored, before any shift.
            if (styleDate && valeur > 0 && valeur < 2958466) {
                cellule.EstDate = true;
                // With the 1904 base the value is moved by 1462 days to match the other base: a
                // stored 100 becomes 1562.
                cellule.Date = TkDate(ADate1904 ? valeur + 1462 : valeur);
                // The same text on every machine, whatever its date separator.
                cellule.Texte = cellule.Date.VersQDate().toString(QStringLiteral("dd/MM/yyyy"));
            } else {
                cellule.EstNombre = true;
                cellule.Nombre = valeur;
                // A value that is no number leaves the cell without text or type. A date gets its
                // text above, so the text is always set together with the type.
                cellule.Texte = TexteDuNombre(valeur);
            }
        }
    }
    // Lets a number or a date typed as text count as one. Cells already typed above come back
    // unchanged.
    Reconnaitre(cellule);
    if (cellule.Vide()) return;
    AFeuille.Poser(cellule);
    // Checked after every cell, so that a huge sheet is stopped while it is being read and not
    // once it is all in memory. With 1,000 cells in the sheets before and 5 placed here, the total
    // passed is 1,005.
    VerifierCellulesDocument(AClasseur.Fichier, AClasseur.CellulesAvant + AFeuille.NbCellules());
}

// The sheet's part read as a flow straight into its cells: no tree of the part is kept.
void LireFeuilleXlsx(TkClasseur& AClasseur, const QString& AMembre, TkFeuille& AFeuille, const QStringList& APartages,
                     const std::vector<bool>& AStylesDate, bool ADate1904) {
    try {
        bool existe = false;
        TkFluxXml flux(SourceMembreZip(*AClasseur.Archive, AMembre, existe));
        // A relation to a part that is not in the archive leaves the sheet empty without an error.
        // Otherwise the root element is consumed here, so the sections are met at depth 2.
        if (!existe || flux.Suivant() != TkFluxXml::jDebut) return;
        std::vector<bool> cachees;
        QHash<int, int> fusionsParLigne;
        int ligneCourante = 0, colonneCourante = 0;
        for (TkFluxXml::TkJeton j = flux.Suivant(); j != TkFluxXml::jFinDuDocument; j = flux.Suivant()) {
            if (j != TkFluxXml::jDebut) continue;
            const int profondeur = flux.Profondeur();
            const std::string_view nom = flux.Nom();
            if (profondeur == 2) {
                // The three useful sections are not skipped, so their children come up at depth 3
                // in the next turns. Skipping the others whole keeps a same-named element inside
                // them from being taken for a column, row or merge.
                if (nom != "cols" && nom != "sheetData" && nom != "mergeCells") flux.Sauter();
            } else if (profondeur == 3 && nom == "col") {
                // Columns already hidden are not walked again: a flood of col elements stays cheap.
                const std::string_view cache = flux.Attribut("hidden");
                if (cache == "1" || QString::fromLatin1(cache.data(), qsizetype(cache.size())).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
                    // Allocated only when the first hidden column appears. The extra entry lets
                    // the columns be indexed from 1.
                    if (cachees.empty()) cachees.assign(kColonnesMax + 1, false);
                    const int min = std::max(0, EntierXml(flux.Attribut("min")));
                    const int max = std::max(0, EntierXml(flux.Attribut("max")));
                    // One element hides at most 201 columns. From 5 to 16,384 it stops at 205, or
                    // earlier at the last column a sheet can hold; a style spread to the end of
                    // the sheet is thus not walked in full.
                    const int fin = std::min({max, min + 200, kColonnesMax});
                    for (int c = std::max(min, 1); c <= fin; ++c)
                        if (!cachees[size_t(c)]) {
                            cachees[size_t(c)] = true;
                            AFeuille.CacherColonne(c);
                        }
                }
                flux.Sauter();
            } else if (profondeur == 3 && nom == "row") {
                const std::string_view r = flux.Attribut("r");
                // A row without its number follows the previous one.
                if (r.empty()) ++ligneCourante;
                else ligneCourante = std::max(0, EntierXml(r));
                const std::string_view cache = flux.Attribut("hidden");
                // Rows are numbered from 1; an unusable number has become 0 and hides nothing.
                if (ligneCourante > 0 && (cache == "1" || cache == "true" || cache == "True" || cache == "TRUE"))
                    AFeuille.CacherLigne(ligneCourante);
                // Without this reset, the first cell without a reference would continue from the
                // last column of the previous row.
                colonneCourante = 0;
            } else if (profondeur == 4 && nom == "c") {
                LireCelluleEnFlux(flux, AClasseur, AFeuille, ligneCourante, colonneCourante, APartages, AStylesDate, ADate1904);
            } else if (profondeur == 3 && nom == "mergeCell") {
                const QStringList bornes = EnQString(flux.Attribut("ref")).split(u':');
                TkPlage p;
                // The order of the tests matters: the counter of the top row rises only once both
                // corners have been read. p.Haut must also be filled by the first LireRefA1 before
                // it serves as the key. Beyond the limit, merges of that row are dropped without
                // an error.
                if (bornes.size() == 2 && LireRefA1(bornes[0], p.Haut, p.Gauche) && LireRefA1(bornes[1], p.Bas, p.Droite) &&
                    ++fusionsParLigne[p.Haut] <= kFusionsParLigneMax)
                    AFeuille.Fusions.append(p);
                flux.Sauter();
            } else {
                flux.Sauter();
            }
        }
    } catch (const EZip& e) {
        ClasseurAbime(AMembre, e);
    } catch (const EXmlFlux& e) {
        ClasseurAbime(AMembre, e);
    }
}

// The shared strings read as a flow, one text per "si".
QStringList LirePartages(TkArchiveZip& AArchive) {
    const QString nom = QStringLiteral("xl/sharedStrings.xml");
    QStringList partages;
    try {
        bool existe = false;
        TkFluxXml flux(SourceMembreZip(AArchive, nom, existe));
        // A workbook without shared strings simply gives an empty list.
        if (!existe || flux.Suivant() != TkFluxXml::jDebut) return partages;
        for (TkFluxXml::TkJeton j = flux.Suivant(); j != TkFluxXml::jFinDuDocument; j = flux.Suivant()) {
            if (j != TkFluxXml::jDebut) continue;
            // Cells refer to these texts by position, so an empty "si" must be appended too;
            // leaving it out would shift every later text.
            if (flux.Profondeur() == 2 && flux.Nom() == "si") partages.append(TexteRicheEnFlux(flux));
            else flux.Sauter();
        }
    } catch (const EZip& e) {
        ClasseurAbime(nom, e);
    } catch (const EXmlFlux& e) {
        ClasseurAbime(nom, e);
    }
    return partages;
}
}  // namespace

// Strips from the code what is only decoration, then looks for a day or year letter in the rest.
// "[Red]0.00" loses its bracket, and with it the "d", and is no date; "d mmm yyyy" is one; "h:mm"
// is not.
bool FormatEstDate(const QString& ACode) {
    // What the format shows of its own: quoted texts, bracketed locales, colours and conditions, escaped
    // characters and the characters of padding (_x) and filling (*x) are left out.
    QString propre;
    bool guillemets = false, crochets = false;
    const QString code = ACode.toLower();
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (guillemets) {
            if (c == u'"') guillemets = false;
        } else if (crochets) {
            if (c == u']') crochets = false;
        } else if (c == u'"') {
            guillemets = true;
        } else if (c == u'[') {
            crochets = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Steps over the next character as well, so that an escaped or padding "d" does not
            // count.
            ++i;
        } else {
            propre += c;
        }
    }
    // The general format under its names, and the markers of morning and afternoon, hold no date.
    for (const QString& mot : {QStringLiteral("g/standard"), QStringLiteral("general"), QStringLiteral("standard"),
                              QStringLiteral("am/pm"), QStringLiteral("a/p")})
        propre.remove(mot);
    // Days and years, in English or French letters; a month alone (m) is minutes as often as months.
    for (const QChar c : propre)
        if (c == u'd' || c == u'y' || c == u'j' || c == u'a') return true;
    return false;
}

// Only the first area counts, without its sheet name: "Feuil1!$A$1:$D$20,Feuil1!$F$1:$G$9" leaves
// "$A$1" and "$D$20" to be read. A single cell, having no colon, gives false.
bool LirePlage(const QString& ATexte, int& AL1, int& AC1, int& AL2, int& AC2) {
    QString plage = ATexte.section(u',', 0, 0);
    plage = plage.mid(plage.lastIndexOf(u'!') + 1);
    const QStringList bornes = plage.split(u':');
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    if (bornes.size() != 2 || !LireRefA1(bornes[0], l1, c1) || !LireRefA1(bornes[1], l2, c2)) return false;
    // The results are written only once both corners are known, so on false the caller's values
    // stay as they were. LireXlsx relies on this when it ignores the result.
    AL1 = l1;
    AC1 = c1;
    AL2 = l2;
    AC2 = c2;
    return true;
}

int DerniereLigneDesTitres(const QString& ATexte) {
    // Titles may name columns and then rows, so the part after the last sheet name is the one
    // read: "Feuil1!$A:$B,Feuil1!$1:$3" gives 3. Columns alone leave a letter, which Entier
    // refuses, and the result is 0 for no title rows.
    QString titres = ATexte.mid(ATexte.lastIndexOf(u'!') + 1);
    const qsizetype deuxPoints = titres.indexOf(u':');
    if (deuxPoints < 0) return 0;
    titres = titres.mid(deuxPoints + 1);
    titres.remove(u'$');
    return std::max(0, Entier(titres));
}

QString TexteDuNombre(double AValeur) {
    // A value with a fraction is written by FormaterMontantFr; a whole one gets no decimals and no
    // exponent, so 1234.0 reads "1234".
    if (std::isfinite(AValeur) && AValeur != std::trunc(AValeur)) return FormaterMontantFr(AValeur);
    return QString::number(AValeur, 'f', 0);
}

std::unique_ptr<TkDocumentLu> LireXlsx(const QString& AFichier) {
    const QFileInfo info(AFichier);
    if (!info.exists()) throw EkLecture(FormatTraduit(Introuvable(), {AFichier}));
    VerifierTailleDocument(AFichier);
    auto document = std::make_unique<TkDocumentLu>();
    document->Fichier = AFichier;
    document->Format = QStringLiteral("XLSX");
    std::unique_ptr<TkArchiveZip> archive;
    try {
        archive = std::make_unique<TkArchiveZip>(AFichier);
    } catch (const EZip& e) {
        throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s n'est pas un classeur Excel lisible (%s)."), {info.fileName(), e.Message()}));
    }
    // Takes the archive without owning it; the unique_ptr above must stay alive until the sheets
    // are read.
    TkClasseur classeur{AFichier, archive.get(), 0};

    const auto classeurXml = LireXmlDuClasseur(*archive, QStringLiteral("xl/workbook.xml"));
    // The one part whose absence stops the reading: without it no sheet is known.
    if (!classeurXml) throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s n'est pas un classeur Excel lisible."), {info.fileName()}));

    bool date1904 = false;
    if (const TkNoeudXml* pr = classeurXml->Enfant(QStringLiteral("workbookPr"))) date1904 = Vrai(pr->Attribut(QStringLiteral("date1904")));

    QHash<QString, QString> relations;
    if (const auto rels = LireXmlDuClasseur(*archive, QStringLiteral("xl/_rels/workbook.xml.rels")))
        for (const TkNoeudXml* r : rels->EnfantsNommes(QStringLiteral("Relationship"))) {
            QString cible = r->Attribut(QStringLiteral("Target"));
            cible.replace(u'\\', u'/');
            // Targets are relative to the "xl" folder unless they start with a slash:
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
            // "/xl/worksheets/sheet1.xml" only loses its slash. The result must be the name of a
            // member of the archive.
            cible = cible.startsWith(u'/') ? cible.mid(1) : QStringLiteral("xl/") + cible;
            relations.insert(r->Attribut(QStringLiteral("Id")), cible);
        }

    const QStringList partages = LirePartages(*archive);

    const std::vector<bool> stylesDate = LireStylesDate(*archive);

    QHash<int, QString> zones, titres;
    if (const TkNoeudXml* noms = classeurXml->Enfant(QStringLiteral("definedNames")))
        for (const TkNoeudXml* n : noms->EnfantsNommes(QStringLiteral("definedName"))) {
            const int feuille = Entier(n->Attribut(QStringLiteral("localSheetId")));
            // A name without a sheet number belongs to the whole workbook and is left out. The
            // number is the position of the sheet in the workbook, from 0, and is matched with i
            // below.
            if (feuille < 0) continue;
            const QString nom = n->Attribut(QStringLiteral("name"));
            if (nom.compare(QStringLiteral("_xlnm.Print_Area"), Qt::CaseInsensitive) == 0) zones.insert(feuille, n->Valeur({}));
            else if (nom.compare(QStringLiteral("_xlnm.Print_Titles"), Qt::CaseInsensitive) == 0) titres.insert(feuille, n->Valeur({}));
        }

    if (const TkNoeudXml* feuilles = classeurXml->Enfant(QStringLiteral("sheets"))) {
        // Must advance for every sheet, even one that is hidden or has no part, or the print areas
        // and titles would go to the wrong sheets.
        int i = 0;
        for (const TkNoeudXml* sheet : feuilles->EnfantsNommes(QStringLiteral("sheet"))) {
            TkFeuille& feuille = document->AjouterFeuille(sheet->Attribut(QStringLiteral("name")));
            const QString etat = sheet->Attribut(QStringLiteral("state"));
            feuille.Cachee = etat.compare(QStringLiteral("hidden"), Qt::CaseInsensitive) == 0 ||
                             etat.compare(QStringLiteral("veryHidden"), Qt::CaseInsensitive) == 0;
            if (const auto z = zones.constFind(i); z != zones.constEnd())
                LirePlage(*z, feuille.ZoneL1, feuille.ZoneC1, feuille.ZoneL2, feuille.ZoneC2);
            if (const auto t = titres.constFind(i); t != titres.constEnd()) feuille.TitresL2 = DerniereLigneDesTitres(*t);
            // A sheet whose relation is unknown stays in the document, without cells.
            if (const auto rel = relations.constFind(sheet->Attribut(QStringLiteral("id"))); rel != relations.constEnd())
                LireFeuilleXlsx(classeur, *rel, feuille, partages, stylesDate, date1904);
            // Added only after the sheet is read: before that, its cells would be counted twice by
            // the check made on each cell.
            classeur.CellulesAvant += feuille.NbCellules();
            ++i;
        }
    }
    if (document->Feuilles.empty())
        throw EkLecture(FormatTraduit(QStringLiteral("Le classeur %s n'a aucune feuille."), {info.fileName()}));
    return document;
}

// Gives the path of the converted copy. Each kind of failure gets its own message, because the
// user can act on a missing program but not on a damaged file.
QString ConvertirXls(const QString& AFichier, TkConversionOffice& AConversion) {
    try {
        return AConversion.Convertir(AFichier, QStringLiteral("xlsx"));
    } catch (const EConversion& e) {
        switch (e.Genre) {
        case TkEchecConversion::ecAbsent:
            throw EkLecture(Traduire(QStringLiteral(
                "Ce classeur est au vieux format .xls, et LibreOffice n'est pas installé pour le lire : installez LibreOffice, "
                "ou enregistrez le classeur en .xlsx (Fichier, Enregistrer sous, Classeur Excel).")));
        case TkEchecConversion::ecDelai:
            throw EkLecture(FormatTraduit(QStringLiteral("La conversion de %s par LibreOffice n'a pas abouti en %d secondes."),
                                          {QFileInfo(AFichier).fileName(), TkConversionOffice::Delai()}));
        case TkEchecConversion::ecRienEcrit:
            // Leaves the switch for the general message below, which carries the detail of the
            // conversion.
            break;
        }
        throw EkLecture(FormatTraduit(QStringLiteral("LibreOffice n'a pas ouvert %s (protégé par un mot de passe, ou abîmé) : %s"),
                                      {QFileInfo(AFichier).fileName(), e.Detail}));
    }
}

std::unique_ptr<TkDocumentLu> LireTableur(const QString& AFichier) {
    const QFileInfo info(AFichier);
    const QString extension = info.suffix().toLower();
    if (extension == QStringLiteral("xlsx") || extension == QStringLiteral("xlsm")) return LireXlsx(AFichier);
    if (extension == QStringLiteral("csv") || extension == QStringLiteral("txt")) return LireCsv(AFichier);
    if (extension == QStringLiteral("xls")) {
        if (!info.exists()) throw EkLecture(FormatTraduit(Introuvable(), {AFichier}));
        // The original's size is checked before the conversion starts; LireXlsx then checks the
        // converted copy on its own.
        VerifierTailleDocument(AFichier);
        // The converted copy goes with its private folder, whatever happens.
        TkConversionOffice conversion;
        auto document = LireXlsx(ConvertirXls(AFichier, conversion));
        // LireXlsx has recorded the temporary copy and its format; both are put back to the file
        // the user chose.
        document->Fichier = AFichier;
        document->Format = QStringLiteral("XLS");
        return document;
    }
    throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s n'est ni un classeur Excel ni un CSV."), {info.fileName()}));
}

std::unique_ptr<TkDocumentLu> LireCsv(const QString& AFichier) {
    const QFileInfo info(AFichier);
    if (!info.exists()) throw EkLecture(FormatTraduit(Introuvable(), {AFichier}));
    TkTableauFichier grille;
    try {
        grille = LireFichierTableau(AFichier);
    } catch (const EFichierTableau& e) {
        throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s ne se lit pas comme un CSV : %s"), {info.fileName(), e.Message()}));
    }
    auto document = std::make_unique<TkDocumentLu>();
    document->Fichier = AFichier;
    document->Format = QStringLiteral("CSV");
    // The file's name without its last extension serves as the name of the only sheet:
    // "ventes.nord.csv" gives "ventes.nord".
    TkFeuille& feuille = document->AjouterFeuille(info.completeBaseName());
    for (int r = 0; r < grille.NbLignes(); ++r) {
        // Only the columns a sheet can hold are placed.
        const int champs = std::min(grille.NbChamps(r), kColonnesMax);
        for (int c = 0; c < champs; ++c) {
            TkCellule cellule;
            // The grid counts from 0, the cells of a sheet from 1.
            cellule.Ligne = r + 1;
            cellule.Colonne = c + 1;
            cellule.Texte = Rogner(grille.Cellule(r, c));
            // Blank fields make no cell, but the following ones keep their own column.
            if (cellule.Texte.isEmpty()) continue;
            Reconnaitre(cellule);
            feuille.Poser(cellule);
        }
    }
    // Here the count is checked once at the end, since the whole grid was already in memory.
    VerifierCellulesDocument(AFichier, document->NbCellules());
    return document;
}
