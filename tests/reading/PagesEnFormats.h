#pragma once
// A small invoice page written as a workbook, a word-processing document or a text PDF, so that a test reads it through
// the import's own door in each format.
#include <QFile>
#include <QFont>
#include <QList>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>
#include <map>

#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Document.h"
#include "OutilsTests.h"
#include "PdfsTests.h"
#include "ZipTests.h"

namespace pages {
// fPdf writes each cell as one run at its column's edge; fPdfQt has Qt's text engine lay the page out and print it
// through Qt's PDF writer (embedded subset fonts, glyphs mapped back to their text).
enum TkFormat { fClasseur, fWord, fPdf, fPdfQt };
inline const char* NomDuFormat(TkFormat AFormat) {
    return AFormat == fClasseur ? "xlsx" : AFormat == fWord ? "docx" : AFormat == fPdf ? "PDF texte" : "PDF de Qt";
}

// A page laid out by Qt's text engine from AHtml (9-point Liberation Sans, A4, Qt's own margins) and printed through
// its PDF writer into a file of the test's folder.
inline QString PdfDuMoteurDeQt(const QString& AHtml, const QString& ANom = QStringLiteral("facture")) {
    const QString chemin = NouveauDossier(QStringLiteral("qt")) + u'/' + ANom + QStringLiteral(".pdf");
    QTextDocument page;
    page.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 9));
    page.setHtml(AHtml);
    QPdfWriter ecrivain(chemin);
    ecrivain.setPageSize(QPageSize(QPageSize::A4));
    ecrivain.setResolution(300);
    page.print(&ecrivain);
    return chemin;
}

// One cell of the page: its row and column from 1.
struct TkCel {
    int Ligne = 0, Colonne = 0;
    QString Texte;
    double X = -1;  // the PDF run's left edge in points where it is not its column's (a figure set flush right)
    double Rangee = -1;  // the PDF run's row, in rows, where it is not its cell's (a text wrapped in its cell, closer than a row)
};

// A page: its cells, the rows of its lines table (a Word table), the left edge in points of each column on the PDF, and
// the cells a text PDF writes in place of those of the same rows (a producer's own runs).
struct TkPage {
    QList<TkCel> Cellules;
    int TableauDebut = 0, TableauFin = -1;
    QList<double> X = {40, 110, 250, 300, 350, 420, 480};
    QList<TkCel> EnPdf;
    QString NomFeuille;  // the workbook's sheet, "Feuil1" when empty
};

inline QList<TkCel> Ligne(int ALigne, const QStringList& ATextes) {
    QList<TkCel> r;
    for (int i = 0; i < ATextes.size(); ++i)
        if (!ATextes[i].isEmpty()) r.append({ALigne, i + 1, ATextes[i]});
    return r;
}

// A number written as a French document writes it ("1 250,00", "4,74"); a rate or a text is none.
inline bool EstMontantEcrit(const QString& ATexte, double& AValeur) {
    for (const QChar c : ATexte)
        if (!c.isDigit() && c != u',' && c != u' ') return false;
    AValeur = QString(ATexte).remove(u' ').replace(u',', u'.').toDouble();
    return !ATexte.isEmpty();
}

inline QByteArray Xml(const QString& ATexte) { return ATexte.toHtmlEscaped().toUtf8(); }

inline QString Ecrire(const TkPage& APage, TkFormat AFormat, const QString& ANom) {
    const QString chemin = NouveauDossier(QStringLiteral("formats")) + u'/' + ANom;
    std::map<int, std::map<int, QString>> grille;
    for (const TkCel& c : APage.Cellules) grille[c.Ligne][c.Colonne] = c.Texte;
    if (AFormat == fClasseur) {
        QByteArray corps = "<sheetData>";
        for (const auto& [ligne, cases] : grille) {
            QByteArray cellules;
            for (const auto& [colonne, texte] : cases) {
                const QByteArray ref = QByteArray(1, char('A' + colonne - 1)) + QByteArray::number(ligne);
                double v = 0;
                cellules += EstMontantEcrit(texte, v) ? Cellule(ref.constData(), v) : Cellule(ref.constData(), Xml(texte).constData());
            }
            corps += Rangee(ligne, cellules);
        }
        QList<TkMembreZip> autres;
        if (!APage.NomFeuille.isEmpty())
            autres.append({QStringLiteral("xl/workbook.xml"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"" +
                               Xml(APage.NomFeuille) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
        EcrireClasseur(chemin + QStringLiteral(".xlsx"), {corps + "</sheetData>"}, autres);
        return chemin + QStringLiteral(".xlsx");
    }
    if (AFormat == fWord) {
        const auto run = [](const QString& ATexte) { return "<w:r><w:t xml:space=\"preserve\">" + Xml(ATexte) + "</w:t></w:r>"; };
        int colonnes = 1;
        for (const TkCel& c : APage.Cellules)
            if (c.Ligne >= APage.TableauDebut && c.Ligne <= APage.TableauFin) colonnes = std::max(colonnes, c.Colonne);
        QByteArray corps;
        const int derniere = grille.empty() ? 0 : grille.rbegin()->first;
        for (int ligne = 1; ligne <= derniere; ++ligne) {
            const auto cases = grille.find(ligne);
            const bool tableau = ligne >= APage.TableauDebut && ligne <= APage.TableauFin;
            if (tableau) {
                if (ligne == APage.TableauDebut) corps += "<w:tbl>";
                corps += "<w:tr>";
                for (int c = 1; c <= colonnes; ++c) {
                    const bool pleine = cases != grille.end() && cases->second.count(c);
                    corps += "<w:tc><w:p>" + (pleine ? run(cases->second.at(c)) : QByteArray()) + "</w:p></w:tc>";
                }
                corps += "</w:tr>";
                if (ligne == APage.TableauFin) corps += "</w:tbl>";
                continue;
            }
            // Free text: one tab per column passed.
            corps += "<w:p>";
            int colonne = 1;
            if (cases != grille.end())
                for (const auto& [c, texte] : cases->second) {
                    for (; colonne < c; ++colonne) corps += "<w:r><w:tab/></w:r>";
                    corps += run(texte);
                }
            corps += "</w:p>";
        }
        EcrireDocumentWord(chemin + QStringLiteral(".docx"), corps);
        return chemin + QStringLiteral(".docx");
    }
    if (AFormat == fPdfQt) {
        // The rows above the lines table are paragraphs set at their first cell's column; the table and the rows under it
        // one HTML table, each column as wide as the PDF's columns set it, the figures flush right.
        const int colonnes = int(APage.X.size());
        const double largeur = 560.0 - APage.X[0];
        QString h;
        const int derniere = grille.empty() ? 0 : grille.rbegin()->first;
        for (int ligne = 1; ligne <= derniere; ++ligne) {
            const auto cases = grille.find(ligne);
            if (ligne < APage.TableauDebut) {
                const bool vide = cases == grille.end();
                const int colonne = vide ? 1 : cases->second.begin()->first;
                QStringList textes;
                if (!vide)
                    for (const auto& [c, texte] : cases->second) textes.append(texte.toHtmlEscaped());
                h += QStringLiteral("<p style=\"margin:0px; margin-left:%1px\">%2</p>")
                         .arg(int(APage.X.value(colonne - 1, APage.X[0]) - APage.X[0]))
                         .arg(vide ? QStringLiteral("&nbsp;") : textes.join(QStringLiteral(" ")));
                continue;
            }
            if (ligne == APage.TableauDebut)
                h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" style=\"font-size:7pt\">");
            h += QStringLiteral("<tr>");
            for (int c = 1; c <= colonnes; ++c) {
                const QString texte = cases != grille.end() && cases->second.count(c) ? cases->second.at(c) : QString();
                double v = 0;
                const double droite = c < colonnes ? APage.X[c] : 560.0;
                h += QStringLiteral("<td%1%2>%3</td>")
                         .arg(ligne == APage.TableauDebut ? QStringLiteral(" width=\"%1%\"").arg(int(100 * (droite - APage.X[c - 1]) / largeur)) : QString())
                         .arg(EstMontantEcrit(texte, v) ? QStringLiteral(" align=\"right\"") : QString())
                         .arg(texte.isEmpty() ? QStringLiteral("&nbsp;") : texte.toHtmlEscaped());
            }
            h += QStringLiteral("</tr>");
        }
        return PdfDuMoteurDeQt(h + QStringLiteral("</table>"), ANom);
    }
    // The text PDF: each cell one run at its column's left edge, 9 points, one row every 14 points; the PDF's own runs
    // replace the cells of their rows.
    QList<TkCel> cellules;
    QList<int> remplacees;
    for (const TkCel& c : APage.EnPdf)
        if (!remplacees.contains(c.Ligne)) remplacees.append(c.Ligne);
    for (const TkCel& c : APage.Cellules)
        if (!remplacees.contains(c.Ligne)) cellules.append(c);
    cellules += APage.EnPdf;
    QByteArray contenu;
    for (const TkCel& c : cellules) {
        // The test font has no euro sign nor dash of its own: a PDF writes them as its producer would in plain letters.
        QByteArray latin = QString(c.Texte).replace(QStringLiteral("€"), QStringLiteral("EUR")).replace(u'–', u'-').toLatin1();
        latin.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        const double x = c.X >= 0 ? c.X : APage.X.value(c.Colonne - 1, 40 + 60 * (c.Colonne - 1));
        const double rangee = c.Rangee >= 0 ? c.Rangee : c.Ligne;
        contenu += "BT /F1 9 Tf 1 0 0 1 " + QByteArray::number(x, 'f', 2) + ' ' + QByteArray::number(800 - rangee * 14.0, 'f', 2) +
                   " Tm (" + latin + ") Tj ET\n";
    }
    QFile f(chemin + QStringLiteral(".pdf"));
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(PdfDePages({TkPageDeTest(595, 842, 0, contenu)}));
    return chemin + QStringLiteral(".pdf");
}

// The first cell of the sheet whose trimmed text is ATexte; none when no cell holds it.
inline TkSource CaseDuTexte(const TkFeuille& AFeuille, const QString& ATexte) {
    for (const int l : AFeuille.LignesPlacees())
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(l))
            if (c.Texte.trimmed() == ATexte) return SourceEn(l, c.Colonne);
    return {};
}

}  // namespace pages
