// The fonts of invoice PDFs: the built-in Helvetica names of plain files, and
// the TrueType fonts embedded as Type0 subsets: the font for each style, the
// glyphs each text needs (with "?" for a missing character in PDF/A), the
// glyph codes written in the pages, and each font's five objects (the Type0
// and CID fonts, the descriptor, the subset program, the ToUnicode map).
#include "Orv.Report.PDF.Ecrivain.h"

#include <QStringList>
#include <array>

#include "Hote.Compression.h"
#include "Hote.Format.h"
#include "Orv.Report.PDF.Interne.h"
#include "Orv.Report.Polices.h"

// Collects and writes the fonts a document needs. RecenserPolices walks the texts before anything
// is written and fills FPolices, one entry for each font program, with the glyphs used and the
// character each stands for; FIndexPolices finds an entry again by its font. PolicePourStyle and
// GlyphePour serve both this census and the later encoding by GlyphesEnHexa, so that the codes in
// the pages match the embedded subset. Produire then sets each entry's number and program, and
// EcrirePolice writes its five objects.
TkPoliceIncorporee::TkPoliceIncorporee(const TkPoliceTrueType* APolice, int ARang)
    : Police(APolice), Nom(QStringLiteral("R") + QString::number(ARang + 1)) {
    Prefixe = QStringLiteral("ORV");
    // A subset tag has six capital letters; the last three are the rank in base 26. Rank 0 gives
    // ORVAAA and rank 27 gives ORVABB, which keeps the tags of two fonts apart.
    Prefixe += QChar(u'A' + (ARang / 676) % 26);
    Prefixe += QChar(u'A' + (ARang / 26) % 26);
    Prefixe += QChar(u'A' + ARang % 26);
}

// AIndice counts from 1 and must lie between 1 and the size of S. It moves on by two for a
// surrogate pair and by one otherwise: in "A" followed by U+1F600, the calls return 0x41 and
// 0x1F600 and leave the index at 2, then 4. A lone surrogate is returned as it is, so a loop over
// the text still advances.
int PointDeCodeSuivant(const QString& S, int& AIndice) {
    const char16_t u = S[AIndice - 1].unicode();
    // AIndice counts from 1, so used as an index from 0 it points to the unit after the current
    // one.
    if (QChar::isHighSurrogate(u) && AIndice < S.size() && QChar::isLowSurrogate(S[AIndice].unicode())) {
        const char16_t b = S[AIndice].unicode();
        AIndice += 2;
        return int(QChar::surrogateToUcs4(u, b));
    }
    AIndice += 1;
    return u;
}

// ToUnicode targets are UTF-16, so code points above U+FFFF need a surrogate pair. For U+1F600, v
// is 0xF600, the high half is 0x3D + 0xD800 = D83D and the low half is 0x200 | 0xDC00 = DE00.
QString HexaUtf16(quint32 ACodePoint) {
    if (ACodePoint <= 0xFFFF) return Hexa4(ACodePoint);
    const quint32 v = ACodePoint - 0x10000;
    return Hexa4((v >> 10) + 0xD800) + Hexa4((ACodePoint & 0x3FF) | 0xDC00);
}

// These names must follow the order in which Produire writes objects 3 to 6: regular, bold,
// oblique, bold oblique. The combined case is tested first, or bold italic would be taken for
// italic.
QString TkEcrivainPdf::NomPoliceDeBase(const TkStyle& AStyle) {
    if (AStyle.Gras && AStyle.Italique) return QStringLiteral("/F4");
    if (AStyle.Italique) return QStringLiteral("/F3");
    if (AStyle.Gras) return QStringLiteral("/F2");
    return QStringLiteral("/F1");
}

// A null result means that no font can be embedded for the style. RecenserPolices refuses that in
// PDF/A and passes over the text in a plain file.
const TkPoliceTrueType* TkEcrivainPdf::PolicePourStyle(const TkStyle& AStyle) const {
    return FPdfA ? PolicePourPdfA(AStyle) : TrouverPoliceTrueType(AStyle);
}

// In a plain file a missing character keeps glyph 0. In PDF/A a substitute is looked for, and its
// absence throws; since the census sends each character through here, that happens before the
// first byte is written.
quint16 TkEcrivainPdf::GlyphePour(const TkPoliceTrueType* APolice, quint32 ACodePoint) const {
    quint16 g = APolice->Glyphe(ACodePoint);
    if (g != 0 || !FPdfA) return g;
    g = APolice->GlypheDessine(ACodePoint);
    if (g == 0)
        throw EkReport(Format(QStringLiteral("PDF/A : le caractère U+%s n'existe pas dans la police « %s », qui n'a pas "
                                             "non plus de « ? » pour le remplacer"),
                              {QString::asprintf("%.4X", ACodePoint), APolice->NomPostScript()}));
    return g;
}

// Replaces the page-count token by the real number. The census needs the replaced text too: with
// 12 pages, the glyphs for "1" and "2" must be in the subset. The quick test relies on the token
// containing U+0001.
QString TkEcrivainPdf::TexteAvecTotal(const QString& ATexte) const {
    if (!ATexte.contains(QChar(1))) return ATexte;
    QString t = ATexte;
    return t.replace(JetonNbPages(), QString::number(FDocument.NbPages()));
}

// Must run before object numbers are given out, because those of the associated files depend on
// how many fonts are found. Styles that resolve to the same font program share one entry.
void TkEcrivainPdf::RecenserPolices() {
    for (const auto& page : FDocument.Pages)
        for (const TkPrimitive& p : page->Primitives) {
            if (p.Sorte != TkSortePrimitive::spTexte) continue;
            const QString t = TexteAvecTotal(p.Texte);
            if (t.isEmpty()) continue;
            const TkPoliceTrueType* f = PolicePourStyle(p.Style);
            if (f == nullptr) {
                if (FPdfA) {
                    // When the regular weight is there, the missing one is named.
                    TkStyle droit = p.Style;
                    droit.Gras = false;
                    droit.Italique = false;
                    QString graisse;
                    if ((p.Style.Gras || p.Style.Italique) && PolicePourPdfA(droit) != nullptr)
                        graisse = p.Style.Gras && p.Style.Italique ? QStringLiteral(" gras italique")
                                  : p.Style.Gras                  ? QStringLiteral(" gras")
                                                                  : QStringLiteral(" italique");
                    throw EkReport(Format(QStringLiteral("PDF/A : aucune police incorporable pour le texte « %s » "
                                                         "(police « %s » ; Arial%s introuvable ou interdite "
                                                         "d'incorporation sur ce poste)"),
                                          {t.left(40), p.Style.Police, graisse}));
                }
                // Nothing to embed in a plain file: the text gets no entry, and PoliceIncorporeeDe
                // returns null for its style.
                continue;
            }
            TkPoliceIncorporee* incorporee;
            if (const auto it = FIndexPolices.find(f); it != FIndexPolices.end()) {
                incorporee = it->second;
            } else {
                // The size is read before the insertion, so the first font has rank 0 and the name
                // R1. Entries are held by unique_ptr, which keeps the pointers in FIndexPolices
                // valid when the vector grows.
                FPolices.push_back(std::make_unique<TkPoliceIncorporee>(f, int(FPolices.size())));
                incorporee = FPolices.back().get();
                FIndexPolices[f] = incorporee;
            }
            for (int i = 1; i <= t.size();) {
                const quint32 c = quint32(PointDeCodeSuivant(t, i));
                const quint16 g = GlyphePour(f, c);
                // A missing character drawn as "?" reads back as "?": the
                // text layer says what the page shows, whatever came first.
                const bool remplace = FPdfA && f->Glyphe(c) == 0 && !EspaceSemblable(c);
                // 0x3F is "?". Otherwise try_emplace keeps the first character seen for a glyph
                // that several share, as ToUnicode gives one text for each glyph.
                if (remplace) incorporee->Glyphes.insert_or_assign(g, quint32(0x3F));
                else incorporee->Glyphes.try_emplace(g, c);
            }
        }
}

// Finds the entry by the same font choice as the census, so RecenserPolices must have run. Null
// means no embedded font for this style.
TkPoliceIncorporee* TkEcrivainPdf::PoliceIncorporeeDe(const TkStyle& AStyle) const {
    const TkPoliceTrueType* f = PolicePourStyle(AStyle);
    if (f == nullptr) return nullptr;
    const auto it = FIndexPolices.find(f);
    return it == FIndexPolices.end() ? nullptr : it->second;
}

// Each character becomes one four-digit glyph code, the two bytes that Identity-H expects. The
// text must be one the census has seen, page count already replaced, or its glyphs may be absent
// from the subset. The reserved size is an upper bound, since a surrogate pair yields a single
// code.
QString TkEcrivainPdf::GlyphesEnHexa(const TkPoliceIncorporee& APolice, const QString& ATexte) const {
    QString r;
    r.reserve(ATexte.size() * 4);
    for (int i = 1; i <= ATexte.size();) r += Hexa4(GlyphePour(APolice.Police, quint32(PointDeCodeSuivant(ATexte, i))));
    return r;
}

// Writes objects n to n + 4 in that order: Type0 font, CID font, descriptor, font program,
// ToUnicode map. DebuterObjet throws if the number set by Produire is not the next one due.
void TkEcrivainPdf::EcrirePolice(const TkPoliceIncorporee& APolice) {
    const TkPoliceTrueType& police = *APolice.Police;
    const int n = APolice.Numero;
    // Control characters may not stand in a name, even escaped.
    QString base = APolice.Prefixe + QLatin1Char('+') + police.NomPostScript();
    base.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    const QString nomBase = NomPdf(base);
    QList<quint16> glyphes;
    for (const auto& [g, c] : APolice.Glyphes) glyphes.append(g);

    QString w;
    // The /W array groups glyphs with consecutive numbers under the first of them. Glyphs 3, 4 and
    // 7 with widths 278, 278 and 556 give "3 [278 278] 7 [556]".
    for (qsizetype i = 0; i < glyphes.size();) {
        qsizetype j = i;
        w += QString::number(glyphes[i]) + QStringLiteral(" [");
        for (;;) {
            w += Nb(police.AvanceMille(glyphes[j]));
            if (j + 1 < glyphes.size() && glyphes[j + 1] == glyphes[j] + 1) {
                w += QLatin1Char(' ');
                ++j;
            } else {
                break;
            }
        }
        w += QStringLiteral("] ");
        i = j + 1;
    }
    while (w.endsWith(QLatin1Char(' '))) w.chop(1);

    DebuterObjet(n);
    EcrireTexte(QStringLiteral("<< /Type /Font /Subtype /Type0 /BaseFont ") + nomBase +
                QStringLiteral(" /Encoding /Identity-H /DescendantFonts [") + Ref(n + 1) + QStringLiteral("] /ToUnicode ") +
                Ref(n + 4) + QStringLiteral(" >>\nendobj\n"));
    DebuterObjet(n + 1);
    // Identity-H and the identity CIDToGIDMap together make the codes in the pages the font's own
    // glyph numbers, so the subset has to keep that numbering.
    EcrireTexte(QStringLiteral("<< /Type /Font /Subtype /CIDFontType2 /BaseFont ") + nomBase +
                QStringLiteral(" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                               "/FontDescriptor ") +
                Ref(n + 2) + QStringLiteral(" /DW 1000 /W [") + w + QStringLiteral("] /CIDToGIDMap /Identity >>\nendobj\n"));

    // Exactly one of 4 (symbolic) and 32 (nonsymbolic) must be set; 64 marks italic. A slanted
    // text font thus gets 96.
    int drapeaux = police.Symbole() ? 4 : 32;
    if (police.Italique() || police.AngleItalique() != 0) drapeaux += 64;
    const std::array<int, 4> cadre = police.CadreMille();
    DebuterObjet(n + 2);
    // Measures are in thousandths of the em, as PDF expects. StemV is not read from the font: it
    // is 120 for bold and 80 otherwise.
    EcrireTexte(QStringLiteral("<< /Type /FontDescriptor /FontName ") + nomBase + QStringLiteral(" /Flags ") +
                QString::number(drapeaux) + QStringLiteral(" /FontBBox [") + QString::number(cadre[0]) +
                QLatin1Char(' ') + QString::number(cadre[1]) + QLatin1Char(' ') + QString::number(cadre[2]) +
                QLatin1Char(' ') + QString::number(cadre[3]) + QStringLiteral("] /ItalicAngle ") +
                Nb(police.AngleItalique()) + QStringLiteral(" /Ascent ") + QString::number(police.AscendanteMille()) +
                QStringLiteral(" /Descent ") + QString::number(police.DescendanteMille()) + QStringLiteral(" /CapHeight ") +
                QString::number(police.HauteurCapitalesMille()) + QStringLiteral(" /StemV ") +
                (police.Gras() ? QStringLiteral("120") : QStringLiteral("80")) + QStringLiteral(" /FontFile2 ") +
                Ref(n + 3) + QStringLiteral(" >>\nendobj\n"));

    // Produire has normally built the subset already, so that a damaged font fails before writing
    // starts; it is built here only when that result is empty.
    const QByteArray sousEnsemble = APolice.Programme.isEmpty() ? police.SousEnsemble(glyphes) : APolice.Programme;
    const QByteArray compresse = Deflater(sousEnsemble);
    DebuterObjet(n + 3);
    // /Length counts the compressed bytes that follow, /Length1 the font program once inflated.
    EcrireTexte(QStringLiteral("<< /Length ") + QString::number(compresse.size()) + QStringLiteral(" /Length1 ") +
                QString::number(sousEnsemble.size()) + QStringLiteral(" /Filter /FlateDecode >>\nstream\n"));
    EcrireOctets(compresse);
    EcrireTexte(QStringLiteral("\nendstream\nendobj\n"));

    // This map turns glyph codes back into text for search and copying. Its code space covers all
    // two-byte codes, matching Identity-H.
    QStringList cmap{QStringLiteral("/CIDInit /ProcSet findresource begin"), QStringLiteral("12 dict begin"),
                     QStringLiteral("begincmap"),
                     QStringLiteral("/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def"),
                     QStringLiteral("/CMapName /Adobe-Identity-UCS def"), QStringLiteral("/CMapType 2 def"),
                     QStringLiteral("1 begincodespacerange"), QStringLiteral("<0000> <FFFF>"),
                     QStringLiteral("endcodespacerange")};
    QList<std::pair<quint16, quint32>> correspondances;
    // Glyph 0 is left out: it stands for whatever characters the font lacks, so no single text
    // fits it.
    for (const auto& [g, c] : APolice.Glyphes)
        if (g != 0) correspondances.append({g, c});
    // A bfchar block may hold at most 100 entries and states its count first. 250 glyphs give
    // blocks of 100, 100 and 50.
    for (qsizetype debut = 0; debut < correspondances.size(); debut += 100) {
        const qsizetype fin = qMin(debut + 100, correspondances.size());
        cmap << QString::number(fin - debut) + QStringLiteral(" beginbfchar");
        for (qsizetype i = debut; i < fin; ++i)
            cmap << QLatin1Char('<') + Hexa4(correspondances[i].first) + QStringLiteral("> <") +
                        HexaUtf16(correspondances[i].second) + QLatin1Char('>');
        cmap << QStringLiteral("endbfchar");
    }
    cmap << QStringLiteral("endcmap") << QStringLiteral("CMapName currentdict /CMap defineresource pop")
         << QStringLiteral("end") << QStringLiteral("end");
    // The map is pure ASCII, so this conversion loses nothing and its size is the exact stream
    // length.
    const QByteArray texteCmap = cmap.join(QLatin1Char(LF)).toLatin1();
    DebuterObjet(n + 4);
    EcrireTexte(QStringLiteral("<< /Length ") + QString::number(texteCmap.size()) + QStringLiteral(" >>\nstream\n"));
    EcrireOctets(texteCmap);
    EcrireTexte(QStringLiteral("\nendstream\nendobj\n"));
}
