#pragma once
// TrueType fonts of the workstation: the reader (tables, metrics in
// thousandths of an em, Unicode map, embedding rights, subsets), the
// process-wide index of installed files keyed by family, weight and slant, and
// the lookup of a style's font.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <map>
#include <memory>

#include "Orv.Report.Types.h"

// Font files above this size are refused before they are read.
constexpr qint64 TaillePoliceMax = 64LL * 1024 * 1024;

struct TkTableEcrite {
    QByteArray Tag;
    QByteArray Octets;
};

class TkPoliceTrueType {
public:
    // Reads and loads a font file; raises EkReport.
    static std::unique_ptr<TkPoliceTrueType> Charger(const QString& AFichier);
    // Loads a font already in memory; AFichier only names it.
    static std::unique_ptr<TkPoliceTrueType> ChargerOctets(const QByteArray& AOctets, const QString& AFichier = QString());

    const QString& Fichier() const { return FFichier; }
    const QString& Famille() const { return FFamille; }
    const QString& NomPostScript() const { return FNomPostScript; }
    bool Gras() const { return FGras; }
    bool Italique() const { return FItalique; }
    int UnitesParEm() const { return FUnitesParEm; }
    int NbGlyphes() const { return FNbGlyphes; }
    quint16 FsType() const { return FFsType; }
    bool Symbole() const { return FSymbole; }
    double AngleItalique() const { return FAngleItalique; }
    const QHash<quint32, quint16>& Cmap() const { return FCmap; }
    const QByteArray& Octets() const { return FOctets; }

    quint16 Glyphe(quint32 ACodePoint) const;
    double AvanceMille(quint32 AGlyphe) const;
    QList<double> AvancesMille(const QString& ATexte) const;
    // The glyph a PDF/A page shows for a code point: its own, else the space
    // for a space-like character, else "?"; 0 when the font has none of them.
    quint16 GlypheDessine(quint32 ACodePoint) const;
    // AvancesMille of the glyphs that GlypheDessine shows.
    QList<double> AvancesMilleDessinees(const QString& ATexte) const;
    double LargeurMille(const QString& ATexte) const;
    std::array<int, 4> CadreMille() const;
    int AscendanteMille() const;
    int DescendanteMille() const;
    int HauteurCapitalesMille() const;

    bool Incorporable() const;
    bool SousEnsemblePermis() const;

    int TailleGlyphe(quint32 AGlyphe) const;
    bool Compose(quint32 AGlyphe) const;
    // A TrueType file holding only these glyphs' outlines (and their
    // components'); the whole file when subsetting is not allowed.
    QByteArray SousEnsemble(const QList<quint16>& AGlyphes) const;

private:
    TkPoliceTrueType() = default;
    struct TkTable {
        quint32 Debut = 0;
        quint32 Longueur = 0;
    };
    void Lire();
    const TkTable* Table(const char* ATag) const;
    TkTable TableRequise(const char* ATag) const;
    quint16 U16(const TkTable& ATable, qint64 APos) const;
    quint32 U32(const TkTable& ATable, qint64 APos) const;
    qint16 S16(const TkTable& ATable, qint64 APos) const { return qint16(U16(ATable, APos)); }
    void LireNoms();
    void LireCmap();
    // The outline of a glyph within glyf: start (from the glyf table) and length.
    std::pair<qint64, qint64> Contour(quint32 AGlyphe) const;

    QByteArray FOctets;
    std::map<QByteArray, TkTable> FTables;
    QString FFichier;
    QString FFamille;
    QString FNomPostScript;
    bool FGras = false;
    bool FItalique = false;
    int FUnitesParEm = 0;
    int FNbGlyphes = 0;
    QList<quint16> FAvances;
    int FFormatLoca = 0;
    int FXMin = 0, FYMin = 0, FXMax = 0, FYMax = 0;
    int FAscendante = 0, FDescendante = 0;
    int FHauteurCapitales = 0;
    double FAngleItalique = 0;
    quint16 FFsType = 0;
    bool FSymbole = false;
    QHash<quint32, quint16> FCmap;
    std::array<double, 256> FMilleLatin{};
    std::array<double, 256> FMilleLatinDessine{};
};

// The sum modulo 2^32 of the big-endian 32-bit words, the last one padded.
quint32 SommeControle(const QByteArray& AOctets);

// Family trimmed of blanks and control characters, lower-cased, "|", bold and italic digits.
QString ClePolice(const QString& AFamille, bool AGras, bool AItalique);
// Empty, "arial" or "helvetica" (trimmed, any case): the built-in Helvetica family.
bool EstPoliceDeBase(const QString& AFamille);
// Family (name ID 1) and macStyle of a file, from its header, directory, head
// and name table only; false for anything that is not a readable TrueType font.
bool LireEnTetePolice(const QString& AFichier, QString& AFamille, bool& AGras, bool& AItalique);
// The same from bytes in memory.
bool LireEnTetePoliceOctets(const QByteArray& AOctets, QString& AFamille, bool& AGras, bool& AItalique);
// The index of the installed fonts: style key -> file, the first file of a key keeping it.
std::map<QString, QString> IndexerPolices();

// The style's font, or nullptr (built-in family, nothing installed, not embeddable).
// Fonts found here live until the process ends.
TkPoliceTrueType* TrouverPoliceTrueType(const TkStyle& AStyle);
// The style's font, else the Arial file (or its metric stand-in) of exactly its weight and slant.
TkPoliceTrueType* PolicePourPdfA(const TkStyle& AStyle);
bool GrasASimuler(const TkStyle& AStyle);
bool ItaliqueASimuler(const TkStyle& AStyle);
// Control characters, the no-break and typographic spaces: a PDF/A page
// shows them with the space glyph when the font has none of their own.
bool EspaceSemblable(quint32 ACodePoint);
// Advances in thousandths of an em of the glyphs a text shows in its style's
// font; with APdfA in the font the PDF/A writer embeds (PolicePourPdfA) and
// the glyphs it draws for missing characters. False without such a font.
bool AvancesTrueType(const QString& ATexte, const TkStyle& AStyle, QList<double>& AAvances, bool APdfA = false);
double LargeurTexteTrueType(const QString& ATexte, const TkStyle& AStyle, bool APdfA = false);

// Tests only: forgets the index and both caches (fonts obtained before are freed).
void OublierPolicesPourTests();
