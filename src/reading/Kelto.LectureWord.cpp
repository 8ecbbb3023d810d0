/*
 * Turns a Word document into one sheet of cells, so that text laid out with tabs, tables or text
 * boxes can be read by row and column. LireWord picks the path from the extension: the newer
 * formats go straight to LireDocx, the older ones are converted to ".docx" first. LireDocx then
 * feeds a single TkLecteurWord with the header, the body and the footer, in that order, because
 * rows are only added downwards from FLigne. The body is streamed, with one small tree built per
 * paragraph or table row, while headers, footers and text boxes are walked as trees by Bloc; both
 * ways end in Paragraphe and Rangee. FDecalage shifts columns for boxes on the right, and
 * FDerniereVide keeps blank rows from piling up.
 */
#include "Kelto.LectureWord.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "Hote.Conversion.h"
#include "Hote.Zip.h"
#include "Kelto.Documents.h"
#include "Kelto.FluxXml.h"
#include "Orv.Langue.h"

namespace {
using TkLignes = QList<QStringList>;
// A text box and whether its drawing stands on the right half of the page.
struct TkZoneTexte {
    // Borrowed from the tree of the paragraph that holds the drawing, so a zone must be used
    // before that tree is released.
    const TkElementXml* Contenu = nullptr;
    bool ADroite = false;
};
using TkZones = std::vector<TkZoneTexte>;

const QString& NomFeuille() {
    static const QString s = QStringLiteral("Document");
    return s;
}

// Elements of the main WordprocessingML namespace, by local name.
bool EstElementWord(const TkElementXml& AN, QStringView ANom) {
    // The namespace check keeps elements of other vocabularies with the same short names, such as
    // a drawing's own "p", "r" or "t", from being taken for Word text.
    return AN.Nom() == ANom && AN.EspaceNoms().endsWith(QStringLiteral("/wordprocessingml/2006/main"));
}

// Compares local names only, whatever the namespace; use EstElementWord where a name exists in
// several vocabularies.
bool EstUnDe(const TkElementXml& AN, std::initializer_list<QStringView> ANoms) {
    return std::find(ANoms.begin(), ANoms.end(), QStringView(AN.Nom())) != ANoms.end();
}

// An on/off property: absent is off, present without a value is on.
bool ProprieteActive(const TkElementXml* AN) {
    if (!AN) return false;
    const QString valeur = AN->Attribut(QStringLiteral("val"));
    if (valeur.isEmpty()) return true;
    // Any other value, "0", "false" or "off" included, turns the property off.
    return valeur == QStringLiteral("1") || valeur.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           valeur.compare(QStringLiteral("on"), Qt::CaseInsensitive) == 0;
}

// The first child "Choice" of an AlternateContent, or else its first "Fallback".
const TkElementXml* BrancheRetenue(const TkElementXml& AN) {
    // The branches are alternatives for the same content, so just one is followed; walking both
    // would read a text box twice.
    if (const TkElementXml* choix = AN.Enfant(QStringLiteral("Choice"))) return choix;
    return AN.Enfant(QStringLiteral("Fallback"));
}

// The integer of the attribute "val" of the child AEnfant, or ADefaut.
int EntierVal(const TkElementXml* AParent, const QString& AEnfant, int ADefaut) {
    if (!AParent) return ADefaut;
    const TkElementXml* n = AParent->Enfant(AEnfant);
    if (!n) return ADefaut;
    bool ok = false;
    const int v = n->Attribut(QStringLiteral("val")).trimmed().toInt(&ok);
    // A value that is not an integer, or is missing, counts as an absent one and gives the
    // default.
    return ok ? v : ADefaut;
}

// Text gathered while walking a paragraph: Piece is the text since the last cut, Pieces the line
// being built, Lignes the finished lines. "A", tab, "B", break, "C" gives {A, B} and {C} once the
// last line is cut.
struct TkParcours {
    TkLignes Lignes;
    QStringList Pieces;
    QString Piece;
    // Borrowed, and dereferenced without a test when a drawing is met, so it has to be set before
    // the walk starts.
    TkZones* Zones = nullptr;

    void CouperCellule() {
        Pieces.append(Piece);
        Piece.clear();
    }
    // The pending piece is closed first, so even a line without text holds one empty piece.
    void CouperLigne() {
        CouperCellule();
        Lignes.append(Pieces);
        Pieces.clear();
    }
};

// A floating drawing placed on the right half of the page: aligned right, or its left edge past half of an A4
// text width from the margin or the column (half of the page's width from the page's edge), in EMU.
bool AncreADroite(const TkElementXml& AAncre) {
    const TkElementXml* position = AAncre.Enfant(QStringLiteral("positionH"));
    if (!position) return false;
    // An alignment decides alone; the offset is looked at only when there is none.
    if (const TkElementXml* alignement = position->Enfant(QStringLiteral("align")))
        return alignement->Texte().trimmed() == QStringLiteral("right");
    const TkElementXml* decalage = position->Enfant(QStringLiteral("posOffset"));
    if (!decalage) return false;
    bool ok = false;
    const qint64 emu = decalage->Texte().trimmed().toLongLong(&ok);
    // With 360000 EMU to a centimetre, 3780000 is 10.5 cm, half of an A4 page 21 cm wide, and
    // 2880000 is 8 cm, half of a 16 cm text width.
    const qint64 moitie = position->Attribut(QStringLiteral("relativeFrom")) == QStringLiteral("page") ? 3780000 : 2880000;
    return ok && emu >= moitie;
}

// Text boxes inside a drawing, depth first; a text box is not searched further.
void ChercherZonesTexte(const TkElementXml& AN, TkZones& AZones, bool ADroite = false) {
    // ADroite is handed down: once an anchor on the right is crossed, the boxes found beneath it
    // are marked right, however deep they lie.
    for (const TkElementXml* enfant : AN.Enfants()) {
        if (enfant->Nom() == QStringLiteral("txbxContent")) AZones.push_back({enfant, ADroite});
        else ChercherZonesTexte(*enfant, AZones, ADroite || (enfant->Nom() == QStringLiteral("anchor") && AncreADroite(*enfant)));
    }
}

// Recursive walk that appends to AP in reading order. Elements without a branch of their own, such
// as hyperlinks or insertions, are simply entered, so the text they wrap is kept.
void ParcourirParagraphe(const TkElementXml& AN, TkParcours& AP) {
    for (const TkElementXml* enfant : AN.Enfants()) {
        const TkElementXml& e = *enfant;
        // Deleted or moved-away text and field codes are not part of what the page shows.
        // Paragraph properties must stay out too: their tab stops are also "tab" elements and
        // would be taken for typed tabs.
        if (EstUnDe(e, {u"pPr", u"sdtPr", u"del", u"moveFrom", u"delText", u"instrText", u"footnoteReference", u"endnoteReference"}))
            continue;
        if (EstElementWord(e, u"r")) {
            const QList<const TkElementXml*> proprietes = e.EnfantsNommes(QStringLiteral("rPr"));
            // Hidden text is dropped with its whole run, including any tab or break in it, which
            // would otherwise shift the columns of the visible text.
            if (!proprietes.isEmpty() && ProprieteActive(proprietes.last()->Enfant(QStringLiteral("vanish")))) continue;
            ParcourirParagraphe(e, AP);
        } else if (EstElementWord(e, u"t")) {
            AP.Piece += e.Texte();
        } else if (EstElementWord(e, u"tab") || EstElementWord(e, u"ptab")) {
            // A tab ends the piece; PoserLigne later gives each piece with text its own column.
            AP.CouperCellule();
        } else if (EstElementWord(e, u"br") || EstElementWord(e, u"cr")) {
            // The type of break is not looked at, so page and column breaks also end the line.
            AP.CouperLigne();
        } else if (EstElementWord(e, u"noBreakHyphen")) {
            AP.Piece += u'-';
        } else if (e.Nom() == QStringLiteral("rPr")) {
        } else if (EstUnDe(e, {u"drawing", u"pict", u"object"})) {
            // The contents of text boxes are only set aside here; the caller places them after the
            // paragraph, so they do not mix with its line.
            ChercherZonesTexte(e, *AP.Zones);
        } else if (e.Nom() == QStringLiteral("AlternateContent")) {
            if (const TkElementXml* branche = BrancheRetenue(e)) ParcourirParagraphe(*branche, AP);
        } else {
            ParcourirParagraphe(e, AP);
        }
    }
}

// The lines of a paragraph, each a list of pieces split at tabs; at least one line.
TkLignes LignesDuParagraphe(const TkElementXml& AN, TkZones& AZonesTexte) {
    TkParcours p;
    p.Zones = &AZonesTexte;
    ParcourirParagraphe(AN, p);
    // Closes what follows the last break; without it the end of the paragraph would be lost.
    p.CouperLigne();
    return p.Lignes;
}

// Adds a text as a new line of AResultat. Blank text adds nothing, so the result has no empty line
// at its start, at its end or between two texts.
void AjouterTexte(QString& AResultat, const QString& ATexte) {
    const QString texte = Rogner(ATexte);
    if (texte.isEmpty()) return;
    if (!AResultat.isEmpty()) AResultat += u'\n';
    AResultat += texte;
}

// Declared ahead because it and RecueillirTexte call each other: a cell may hold a table whose
// cells hold text in turn.
QString TexteDeCellule(const TkElementXml& AN);

// Flattens a cell's content into lines of text. Here position no longer matters, since everything
// ends in a single cell: tabs become spaces, and a text box follows its paragraph whichever side
// it stands on.
void RecueillirTexte(const TkElementXml& AN, QString& AResultat) {
    for (const TkElementXml* enfant : AN.Enfants()) {
        const TkElementXml& e = *enfant;
        if (EstElementWord(e, u"p")) {
            TkZones zones;
            for (const QStringList& ligne : LignesDuParagraphe(e, zones)) {
                QStringList pieces;
                // Blank pieces are left out before joining, so several tabs in a row give one
                // space.
                for (const QString& piece : ligne)
                    if (const QString t = Rogner(piece); !t.isEmpty()) pieces.append(t);
                AjouterTexte(AResultat, pieces.join(u' '));
            }
            for (const TkZoneTexte& zone : zones) RecueillirTexte(*zone.Contenu, AResultat);
        } else if (EstElementWord(e, u"tbl")) {
            // A nested table gives one line per row. Line breaks inside its cells become spaces,
            // or one nested row would be counted as several paragraphs by Rangee.
            for (const TkElementXml* rangee : e.Enfants()) {
                if (!EstElementWord(*rangee, u"tr")) continue;
                QStringList textes;
                for (const TkElementXml* cellule : rangee->Enfants())
                    if (EstElementWord(*cellule, u"tc")) textes.append(TexteDeCellule(*cellule).replace(u'\n', u' '));
                AjouterTexte(AResultat, textes.join(u' '));
            }
        } else if (EstUnDe(e, {u"sdt", u"sdtContent", u"customXml"})) {
            RecueillirTexte(e, AResultat);
        }
    }
}

// The paragraphs and nested rows of a cell, one per line.
QString TexteDeCellule(const TkElementXml& AN) {
    QString resultat;
    RecueillirTexte(AN, resultat);
    return resultat;
}

// W elements AElement among the children of AN, looking through content controls and custom XML.
void Recueillir(const TkElementXml& AN, QStringView AElement, QList<const TkElementXml*>& AListe) {
    // Descent goes through these containers only and stops at a match, so the rows of a table
    // nested in a cell are not mixed with those of the outer table.
    for (const TkElementXml* enfant : AN.Enfants()) {
        if (EstElementWord(*enfant, AElement)) AListe.append(enfant);
        else if (EstUnDe(*enfant, {u"sdt", u"sdtContent", u"customXml"})) Recueillir(*enfant, AElement, AListe);
    }
}

void RangeesDuTableau(const TkElementXml& AN, QList<const TkElementXml*>& ARangees) { Recueillir(AN, u"tr", ARangees); }
void CellulesDeLaRangee(const TkElementXml& AN, QList<const TkElementXml*>& ACellules) { Recueillir(AN, u"tc", ACellules); }

QString NomDuFichier(const QString& AFichier) { return QFileInfo(AFichier).fileName(); }

// Elements no walker reads, passed over while a block is read: properties of
// paragraphs, runs and tables other than those the walker looks at, revisions
// and field codes, bookmarks and the shapes around a text box.
bool Ignore(const TkFluxXml& AFlux) {
    // Matched by local name. "rPr", "trPr", "tcPr" and "positionH" must stay off this list,
    // because hidden text, skipped columns, merges and the side of a box are read from them.
    // "sectPr" is on it, which is why LireDocx reads the section by itself without this filter.
    static const std::string_view ignores[] = {
        "pPr",        "sdtPr",      "del",        "moveFrom",     "delText",  "instrText", "footnoteReference", "endnoteReference",
        "proofErr",   "bookmarkStart", "bookmarkEnd", "lastRenderedPageBreak", "rFonts", "sz", "szCs", "b", "bCs", "i", "iCs",
        "color",      "lang",       "noProof",    "tblPr",        "tblGrid",  "tcW",       "tcBorders",         "shd",
        "spacing",    "jc",         "ind",        "rStyle",       "pStyle",   "kern",      "highlight",         "u",
        "sectPr",     "docPr",      "extent",     "effectExtent", "simplePos", "positionV",        "spPr",
        "bodyPr",     "style",      "cNvGraphicFramePr", "cNvPr", "cNvSpPr", "blipFill", "nvPicPr", "tcMar", "vAlign", "noWrap"};
    return std::find(std::begin(ignores), std::end(ignores), AFlux.Nom()) != std::end(ignores);
}

// Merged areas kept per row.
constexpr int kFusionsParLigneMax = 256;

// The only attributes the walker reads.
constexpr std::string_view kAttributsLus[] = {"val", "type", "id", "Id", "Target", "Type", "relativeFrom"};

// Elements one block (a paragraph, a table row, a header part) may hold at most.
constexpr qint64 kNoeudsParBloc = 500000;

// Turns an archive or XML error into the EkLecture that callers expect, naming the part concerned.
// It never returns, so the handlers that call it need no value to give back.
[[noreturn]] void PartieAbimee(const QString& ANom, const Exception& AErreur) {
    throw EkLecture(FormatTraduit(QStringLiteral("Le document Word est abîmé (%s) : %s"), {ANom, AErreur.Message()}));
}

// A small part of the package (relations, header, footer) as a tree, or nullptr when the package has none.
std::unique_ptr<TkElementXml> LirePartie(TkArchiveZip& AZip, const QString& ANom) {
    try {
        bool existe = false;
        // "existe" is filled while the source is created, so it can be tested only after this
        // line.
        TkFluxXml flux(SourceMembreZip(AZip, ANom, existe));
        if (!existe) return nullptr;
        // A part without a root element is treated like an absent one.
        if (flux.Suivant() != TkFluxXml::jDebut) return nullptr;
        return TkElementXml::Lire(flux, Ignore, kNoeudsParBloc, kAttributsLus);
    } catch (const EZip& e) {
        PartieAbimee(ANom, e);
    } catch (const EXmlFlux& e) {
        PartieAbimee(ANom, e);
    }
}

// Wrappers with no layout of their own; their content is read as if it stood directly in the
// parent.
bool EstConteneur(const TkFluxXml& AFlux) {
    return AFlux.Nom() == "sdt" || AFlux.Nom() == "sdtContent" || AFlux.Nom() == "customXml";
}
// The same test as EstElementWord, made on the current token of the stream instead of a tree node.
bool EstWord(const TkFluxXml& AFlux, std::string_view ANom) {
    return AFlux.Nom() == ANom && AFlux.EspaceNoms().ends_with("/wordprocessingml/2006/main");
}

// The package name of the header or footer the last section shows, or empty.
QString PartieEnTeteOuPied(const TkElementXml* ASectPr, const TkElementXml* ARels, const QString& AReference) {
    // Without a section or relations there is nothing to look up; the empty name makes LireDocx go
    // on without a header or footer.
    if (!ASectPr || !ARels) return QString();
    const bool premierePage = ProprieteActive(ASectPr->Enfant(QStringLiteral("titlePg")));
    QString premier, defaut;
    for (const TkElementXml* r : ASectPr->Enfants()) {
        // AReference is the element name, "headerReference" or "footerReference", so one search
        // serves both.
        if (r->Nom() != AReference) continue;
        const QString genre = r->Attribut(QStringLiteral("type"));
        // Only the first-page and default references are kept; one of another type, such as
        // "even", is passed over.
        if (genre == QStringLiteral("first")) premier = r->Attribut(QStringLiteral("id"));
        else if (genre.isEmpty() || genre == QStringLiteral("default")) defaut = r->Attribut(QStringLiteral("id"));
    }
    // The first-page part counts only when the section turns it on. With "first" = rId7 and
    // "default" = rId8, an active titlePg gives rId7 and an inactive one rId8; an active titlePg
    // with no "first" also falls back to rId8.
    const QString choisi = premierePage && !premier.isEmpty() ? premier : defaut;
    if (choisi.isEmpty()) return QString();
    for (const TkElementXml* relation : ARels->Enfants()) {
        if (relation->Attribut(QStringLiteral("Id")) != choisi) continue;
        QString cible = relation->Attribut(QStringLiteral("Target"));
        cible.replace(u'\\', u'/');
        // A target is relative to the folder of the main part unless it starts with a slash:
        // "header1.xml" and "/word/header1.xml" both give "word/header1.xml", the form of name
        // used in the ZIP.
        return cible.startsWith(u'/') ? cible.mid(1) : QStringLiteral("word/") + cible;
    }
    return QString();
}
}  // namespace

// Expects the extension with its dot, in any case. These formats are read directly from their
// package.
bool EstExtensionDocx(const QString& AExtension) {
    const QString e = AExtension.toLower();
    return e == QStringLiteral(".docx") || e == QStringLiteral(".docm") || e == QStringLiteral(".dotx") || e == QStringLiteral(".dotm");
}

// Formats that LireWord has converted before reading.
bool EstExtensionDoc(const QString& AExtension) {
    const QString e = AExtension.toLower();
    return e == QStringLiteral(".doc") || e == QStringLiteral(".dot") || e == QStringLiteral(".rtf") || e == QStringLiteral(".odt");
}

// Places one text and types it. The trimmed text is kept even when a number or a date is
// recognised; blank text makes no cell.
void TkLecteurWord::PoserCellule(int ALigne, int AColonne, const QString& ATexte) {
    TkCellule cellule;
    cellule.Texte = Rogner(ATexte);
    if (cellule.Texte.isEmpty()) return;
    cellule.Ligne = ALigne;
    cellule.Colonne = AColonne;
    // A text of several lines stays text, even if one of its lines is an amount.
    if (!cellule.Texte.contains(u'\n')) {
        double nombre = 0;
        TkDate date;
        // Numbers are tried before dates. The length limit keeps very long strings of digits,
        // closer to identifiers than to amounts, from becoming numbers.
        if (ReconnaitreNombre(cellule.Texte, nombre) && LongueurPourComparer(cellule.Texte, 20) <= 20) {
            cellule.EstNombre = true;
            cellule.Nombre = nombre;
        } else if (ReconnaitreDateCourte(cellule.Texte, date)) {
            cellule.EstDate = true;
            cellule.Date = date;
        }
    }
    FFeuille.Poser(cellule);
    // Checked as cells are added, not just at the end, so a document that grows too large is
    // noticed during reading. Without a file name the check is left out.
    if (!FFichier.isEmpty()) VerifierCellulesDocument(FFichier, FFeuille.NbCellules());
}

// Leaves one empty row, however often it is called in a row. With FLigne at 5, three blank
// paragraphs bring it to 6 and the next text goes to row 7.
void TkLecteurWord::Separer() {
    if (FDerniereVide) return;
    ++FLigne;
    FDerniereVide = true;
}

// Writes one line with its pieces packed to the left: "Total", tab, tab, "12" fills columns 1 and
// 2, not 1 and 3, so the number of tabs used for alignment does not matter.
void TkLecteurWord::PoserLigne(const QStringList& APieces) {
    int colonne = 0;
    for (const QString& piece : APieces) {
        if (Rogner(piece).isEmpty()) continue;
        // The row is taken at the first piece with text, so a blank line inside a paragraph uses
        // none.
        if (colonne == 0) ++FLigne;
        // A line of more pieces than a sheet has columns keeps the first ones.
        if (colonne == kColonnesMax) break;
        PoserCellule(FLigne, ++colonne + FDecalage, piece);
    }
    if (colonne > 0) FDerniereVide = false;
}

// Writes the paragraph's own lines first, then its text boxes. The boxes point into AN, which must
// stay alive until the loop ends.
void TkLecteurWord::Paragraphe(const TkElementXml& AN) {
    TkZones zones;
    const TkLignes lignes = LignesDuParagraphe(AN, zones);
    // Blank means that no piece of any line has text. A paragraph that merely anchors a text box
    // is therefore a separator too.
    const bool vide = std::all_of(lignes.begin(), lignes.end(), [](const QStringList& l) {
        return std::all_of(l.begin(), l.end(), [](const QString& p) { return Rogner(p).isEmpty(); });
    });
    if (vide) Separer();
    else
        for (const QStringList& ligne : lignes) PoserLigne(ligne);
    // A text box is a block of its own, not the end of its anchor's paragraph: one on the right half of the page
    // goes one column right, as a block beside the text, and one elsewhere between empty rows.
    for (const TkZoneTexte& zone : zones) {
        if (zone.ADroite) {
            // Raised only while the box is read, then put back; a right-hand box inside another
            // one adds its own column to the shift.
            ++FDecalage;
            Bloc(zone.Contenu);
            --FDecalage;
        } else {
            // Separer does nothing after an empty row, so two boxes in succession are parted by
            // one row, not two.
            Separer();
            Bloc(zone.Contenu);
            Separer();
        }
    }
}

// Rows of a table already in memory, as in a header or a text box; TableauEnFlux does the same for
// the body. Both hand their rows to Rangee.
void TkLecteurWord::Tableau(const TkElementXml& AN) {
    QList<const TkElementXml*> rangees;
    RangeesDuTableau(AN, rangees);
    for (const TkElementXml* rangee : rangees) Rangee(*rangee);
}

// Works in two steps: the cells are first collected with their grid columns, then written once it
// is known whether the row takes one sheet row or several. The shape of the whole row must be
// known before its first cell is placed.
void TkLecteurWord::Rangee(const TkElementXml& ARangee) {
    struct TkCase {
        int Colonne;
        int Etendue;
        QStringList Lignes;
    };
    // Columns count from 1 and leave out FDecalage, which is added on writing. A row whose
    // gridBefore is 2 starts at column 3, which keeps it lined up with the rows above.
    std::vector<TkCase> cases;
    // 64-bit column arithmetic: spans are cut at the last column of a sheet.
    qint64 colonne = qint64(std::max(0, EntierVal(ARangee.Enfant(QStringLiteral("trPr")), QStringLiteral("gridBefore"), 0))) + 1;
    QList<const TkElementXml*> cellules;
    CellulesDeLaRangee(ARangee, cellules);
    for (const TkElementXml* cellule : cellules) {
        // Cells beyond the sheet's last column are dropped.
        if (colonne > kColonnesMax) break;
        qint64 etendue = 1;
        const TkElementXml* proprietes = cellule->Enfant(QStringLiteral("tcPr"));
        if (proprietes) {
            etendue = std::max(1, EntierVal(proprietes, QStringLiteral("gridSpan"), 1));
            // Cuts the span to the columns left, so a cell starting on the last column always has
            // a span of 1.
            etendue = std::min<qint64>(etendue, kColonnesMax - colonne + 1);
            // A vertical merge that does not say "restart" continues the cell above. It gives no
            // text, but its columns are still counted, or the cells after it would slide left.
            if (const TkElementXml* fusion = proprietes->Enfant(QStringLiteral("vMerge"));
                fusion && fusion->Attribut(QStringLiteral("val")).compare(QStringLiteral("restart"), Qt::CaseInsensitive) != 0) {
                colonne += etendue;
                continue;
            }
        }
        const QString texte = TexteDeCellule(*cellule);
        // Splitting an empty text would give one empty line, so an empty cell gets an empty list,
        // which the tests below rely on.
        cases.push_back({int(colonne), int(etendue), texte.isEmpty() ? QStringList() : texte.split(u'\n')});
        colonne += etendue;
    }
    // A row of cells of several paragraphs and no amount is a block of header
    // fields laid out in a table: each paragraph is a line of its own, as it
    // reads. A row holding a number keeps each cell whole (a line of the invoice).
    qsizetype hauteur = 1;
    bool nombre = false;
    // "Adresse / Ville" beside "Date" gives a height of 2 and fills two sheet rows. Put "12"
    // beside them and the height returns to 1, the two paragraphs staying together in one cell.
    for (const TkCase& c : cases) {
        hauteur = std::max(hauteur, c.Lignes.size());
        double n = 0;
        // Only a cell made of a single line can mark the row as holding a number, under the same
        // length limit as PoserCellule.
        if (c.Lignes.size() == 1 && ReconnaitreNombre(c.Lignes[0], n) && LongueurPourComparer(c.Lignes[0], 20) <= 20) nombre = true;
    }
    if (nombre) hauteur = 1;
    // Only the intended row: FLigne moves at the end, and a row without text leaves it unchanged.
    const int haut = FLigne + 1;
    bool ecrit = false;
    for (const TkCase& c : cases) {
        // At height 1 the paragraphs of a cell stay in one sheet cell, separated by line breaks.
        if (hauteur == 1) {
            if (!c.Lignes.isEmpty()) {
                PoserCellule(haut, c.Colonne + FDecalage, c.Lignes.join(u'\n'));
                ecrit = true;
            }
        } else {
            // Paragraph k of each cell goes to row haut + k, so the paragraphs of neighbouring
            // cells line up; shorter cells leave the lower rows empty.
            for (qsizetype k = 0; k < c.Lignes.size(); ++k) PoserCellule(haut + int(k), c.Colonne + FDecalage, c.Lignes[k]);
            ecrit = ecrit || !c.Lignes.isEmpty();
        }
    }
    // A row without text is given back with its merges, which must not reach the row that reuses its number.
    if (!ecrit) return;
    // A row keeps at most kFusionsParLigneMax merged areas: every guess walks a row's merges.
    int fusions = 0;
    for (const TkCase& c : cases) {
        // A table in a text box on the right moves with it, its merges cut at the sheet's last column.
        const qint64 gauche = qint64(c.Colonne) + FDecalage, droite = std::min<qint64>(gauche + c.Etendue - 1, kColonnesMax);
        // A cell at column 2 spanning 3 covers columns 2 to 4, or 3 to 5 in a box shifted by one.
        // Areas cut down to one column are not kept. The counter goes up once per cell, although
        // its area is repeated on every row of the height, because the limit applies to each row.
        if (c.Etendue > 1 && gauche < droite && ++fusions <= kFusionsParLigneMax)
            for (int k = 0; k < int(hauteur); ++k) FFeuille.Fusions.append(TkPlage{int(gauche), haut + k, int(droite), haut + k});
    }
    // FLigne is the last row used: from 5, a row of height 2 fills 6 and 7 and leaves 7.
    FLigne = haut + int(hauteur) - 1;
    FDerniereVide = false;
}

// Reads the content of the element whose start has just been read, up to its own end. Each branch
// must consume its child entirely; otherwise the depth comparison that ends the loop would meet
// the wrong token.
void TkLecteurWord::BlocEnFlux(TkFluxXml& AFlux) {
    const int profondeur = AFlux.Profondeur();
    for (;;) {
        const TkFluxXml::TkJeton j = AFlux.Suivant();
        if (j == TkFluxXml::jFinDuDocument || (j == TkFluxXml::jFin && AFlux.Profondeur() == profondeur)) return;
        if (j != TkFluxXml::jDebut) continue;
        if (EstWord(AFlux, "p")) {
            // The tree lasts only for this statement, so memory follows the largest paragraph, not
            // the length of the document.
            Paragraphe(*TkElementXml::Lire(AFlux, Ignore, kNoeudsParBloc, kAttributsLus));
        } else if (EstWord(AFlux, "tbl")) {
            TableauEnFlux(AFlux);
        } else if (EstConteneur(AFlux) || AFlux.Nom() == "txbxContent") {
            BlocEnFlux(AFlux);
        } else if (AFlux.Nom() == "AlternateContent") {
            // Read whole, because the branch to follow is known only once the children are there.
            const auto alternative = TkElementXml::Lire(AFlux, Ignore, kNoeudsParBloc, kAttributsLus);
            Bloc(BrancheRetenue(*alternative));
        } else {
            // Passes over the element with everything inside it, which also covers the section
            // properties at the end of the body.
            AFlux.Sauter();
        }
    }
}

// Streams a table row by row, so the element limit of a block applies to one row and a long table
// can still be read. Entered and left at the same depth, like BlocEnFlux.
void TkLecteurWord::TableauEnFlux(TkFluxXml& AFlux) {
    const int profondeur = AFlux.Profondeur();
    for (;;) {
        const TkFluxXml::TkJeton j = AFlux.Suivant();
        if (j == TkFluxXml::jFinDuDocument || (j == TkFluxXml::jFin && AFlux.Profondeur() == profondeur)) return;
        if (j != TkFluxXml::jDebut) continue;
        if (EstWord(AFlux, "tr")) Rangee(*TkElementXml::Lire(AFlux, Ignore, kNoeudsParBloc, kAttributsLus));
        else if (EstConteneur(AFlux)) TableauEnFlux(AFlux);
        else AFlux.Sauter();
    }
}

// The counterpart of BlocEnFlux for trees. It accepts null, which LirePartie gives for an absent
// part and BrancheRetenue for an alternative without branches.
void TkLecteurWord::Bloc(const TkElementXml* AN) {
    if (!AN) return;
    for (const TkElementXml* enfant : AN->Enfants()) {
        const TkElementXml& e = *enfant;
        if (EstElementWord(e, u"p")) Paragraphe(e);
        else if (EstElementWord(e, u"tbl")) Tableau(e);
        else if (EstUnDe(e, {u"sdt", u"sdtContent", u"customXml", u"txbxContent"})) Bloc(&e);
        else if (e.Nom() == QStringLiteral("AlternateContent")) Bloc(BrancheRetenue(e));
    }
}

std::unique_ptr<TkDocumentLu> LireDocx(const QString& AFichier) {
    const QFileInfo info(AFichier);
    if (!info.exists()) throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s est introuvable."), {AFichier}));
    VerifierTailleDocument(AFichier);
    std::unique_ptr<TkArchiveZip> zip;
    try {
        // A Word file protected by a password is not stored as a ZIP package, so it fails here;
        // hence the advice in the message.
        zip = std::make_unique<TkArchiveZip>(AFichier);
    } catch (const EZip&) {
        throw EkLecture(FormatTraduit(QStringLiteral("Le document %s ne s'ouvre pas comme un document Word : il est peut-être protégé par un "
                                                     "mot de passe, ou abîmé. Ouvrez-le dans votre traitement de texte et enregistrez-le "
                                                     "sans mot de passe."),
                                      {info.fileName()}));
    }
    const QString nomPrincipal = QStringLiteral("word/document.xml");
    // Another kind of ZIP file, such as a renamed workbook, opens without error and is told apart
    // here.
    if (!zip->Contient(nomPrincipal))
        throw EkLecture(FormatTraduit(QStringLiteral("%s n'est pas un document Word : il n'a pas de corps (word/document.xml)."), {info.fileName()}));

    auto document = std::make_unique<TkDocumentLu>();
    document->Fichier = AFichier;
    document->Format = QStringLiteral("DOCX");
    TkFeuille& feuille = document->AjouterFeuille(NomFeuille());
    // The reader writes straight into the sheet owned by the document, so the document must
    // outlive it.
    TkLecteurWord lecteur(feuille, AFichier);

    // Null when the package has no relations; the body is then read without a header or footer.
    const auto relations = LirePartie(*zip, QStringLiteral("word/_rels/document.xml.rels"));
    try {
        // The body is read twice as a flow when the package may have a header
        // or a footer: first for its section, which names the header written
        // before it. Parts of the usual kinds that are neither spare that pass.
        static const QStringList autres = {
            QStringLiteral("/styles"),    QStringLiteral("/settings"),  QStringLiteral("/webSettings"), QStringLiteral("/fontTable"),
            QStringLiteral("/theme"),     QStringLiteral("/numbering"), QStringLiteral("/footnotes"),   QStringLiteral("/endnotes"),
            QStringLiteral("/comments"),  QStringLiteral("/image"),     QStringLiteral("/hyperlink"),   QStringLiteral("/customXml"),
            QStringLiteral("/stylesWithEffects"), QStringLiteral("/glossaryDocument")};
        std::unique_ptr<TkElementXml> section;
        // An unknown kind of relation asks for the extra pass too. A wrong guess that way costs
        // only time, whereas skipping the pass wrongly would lose the header.
        const bool entetesOuPieds = relations && std::any_of(relations->Enfants().cbegin(), relations->Enfants().cend(), [](const TkElementXml* r) {
            const QString genre = r->Attribut(QStringLiteral("Type"));
            return std::none_of(autres.cbegin(), autres.cend(), [&](const QString& AFin) { return genre.endsWith(AFin); });
        });
        if (entetesOuPieds) {
            bool existe = false;
            TkFluxXml flux(SourceMembreZip(*zip, nomPrincipal, existe));
            if (flux.Suivant() == TkFluxXml::jDebut)
                for (TkFluxXml::TkJeton j = flux.Suivant(); j != TkFluxXml::jFinDuDocument; j = flux.Suivant()) {
                    if (j != TkFluxXml::jDebut) continue;
                    // Not skipped, so the loop goes on into the body's children, which stand at
                    // depth 3.
                    if (flux.Profondeur() == 2 && flux.Nom() == "body") continue;
                    // Only a section directly under the body describes the last section; those of
                    // earlier sections lie inside paragraphs and are skipped with them.
                    if (flux.Profondeur() == 3 && flux.Nom() == "sectPr") section = TkElementXml::Lire(flux, nullptr, kNoeudsParBloc);
                    else flux.Sauter();
                }
        }
        // Comes before the body, since a row cannot be inserted above rows already written. An
        // empty name, also given when the section was not read, leaves the header out.
        if (const QString nom = PartieEnTeteOuPied(section.get(), relations.get(), QStringLiteral("headerReference")); !nom.isEmpty()) {
            const auto entete = LirePartie(*zip, nom);
            lecteur.Bloc(entete.get());
            lecteur.Separer();
        }
        {
            bool existe = false;
            // The first pass has used up its stream, so the body is read from a new one.
            TkFluxXml flux(SourceMembreZip(*zip, nomPrincipal, existe));
            if (flux.Suivant() == TkFluxXml::jDebut)
                for (TkFluxXml::TkJeton j = flux.Suivant(); j != TkFluxXml::jFinDuDocument; j = flux.Suivant()) {
                    if (j != TkFluxXml::jDebut) continue;
                    if (flux.Nom() == "body") lecteur.BlocEnFlux(flux);
                    else flux.Sauter();
                }
        }
        if (const QString nom = PartieEnTeteOuPied(section.get(), relations.get(), QStringLiteral("footerReference")); !nom.isEmpty()) {
            lecteur.Separer();
            const auto pied = LirePartie(*zip, nom);
            lecteur.Bloc(pied.get());
        }
    } catch (const EZip& e) {
        // Errors in the header, footer and relations are already reported by LirePartie under
        // their own names; those arriving here concern the main part.
        PartieAbimee(nomPrincipal, e);
    } catch (const EXmlFlux& e) {
        PartieAbimee(nomPrincipal, e);
    }
    // The last rows may be empty ones left by Separer, which hold no cell but count in the height
    // of the sheet.
    feuille.NbLignes = std::max(feuille.NbLignes, lecteur.Ligne());
    // Blank texts make no cells, so a document of images or empty paragraphs ends here with an
    // error instead of an empty sheet.
    if (feuille.NbCellules() == 0)
        throw EkLecture(FormatTraduit(QStringLiteral("Le document %s ne porte aucun texte : une facture collée en image se lira avec les PDF "
                                                     "et les photos."),
                                      {info.fileName()}));
    VerifierCellulesDocument(AFichier, document->NbCellules());
    return document;
}

// Gives the path of the converted copy, which lies in AConversion's private folder: the caller
// must keep AConversion alive until the copy has been read.
QString ConvertirEnDocx(const QString& AFichier, TkConversionOffice& AConversion) {
    const QFileInfo info(AFichier);
    try {
        return AConversion.Convertir(info.absoluteFilePath(), QStringLiteral("docx"));
    } catch (const EConversion& e) {
        // A missing office suite and a timeout have messages of their own, as the user can act on
        // them; the remaining case leaves the switch for the general message with the converter's
        // detail.
        switch (e.Genre) {
        case TkEchecConversion::ecAbsent:
            throw EkLecture(FormatTraduit(QStringLiteral("Ce document (%s) se lit par LibreOffice, qui n'est pas installé : installez "
                                                         "LibreOffice, ou enregistrez le document en .docx (Fichier, Enregistrer sous, "
                                                         "Document Word)."),
                                          {ExtensionDocument(AFichier)}));
        case TkEchecConversion::ecDelai:
            throw EkLecture(FormatTraduit(QStringLiteral("La conversion de %s par LibreOffice n'a pas abouti en %d secondes."),
                                          {info.fileName(), TkConversionOffice::Delai()}));
        case TkEchecConversion::ecRienEcrit:
            break;
        }
        throw EkLecture(FormatTraduit(QStringLiteral("LibreOffice n'a pas ouvert %s (protégé par un mot de passe, ou abîmé) : %s"),
                                      {info.fileName(), e.Detail}));
    }
}

std::unique_ptr<TkDocumentLu> LireWord(const QString& AFichier) {
    const QString extension = ExtensionDocument(AFichier);
    if (EstExtensionDocx(extension)) return LireDocx(AFichier);
    if (!EstExtensionDoc(extension))
        throw EkLecture(FormatTraduit(QStringLiteral("%s n'est pas un document Word."), {NomDuFichier(AFichier)}));
    // Existence and size are checked on the original before the conversion is started; LireDocx
    // repeats these checks, but on the copy.
    if (!QFileInfo::exists(AFichier)) throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s est introuvable."), {AFichier}));
    VerifierTailleDocument(AFichier);
    // The converted copy goes with its private folder, whatever happens.
    TkConversionOffice conversion;
    // "conversion" is declared before this line and so outlives the reading; the document returned
    // no longer needs the copy.
    auto document = LireDocx(ConvertirEnDocx(AFichier, conversion));
    // Puts back the user's file, since LireDocx recorded the path of a copy that is about to
    // disappear.
    document->Fichier = AFichier;
    // The same label serves every converted format, ".rtf" and ".odt" included.
    document->Format = QStringLiteral("DOC");
    return document;
}
