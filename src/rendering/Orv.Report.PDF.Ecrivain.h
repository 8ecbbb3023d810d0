#pragma once
// The PDF writer and what its files share: the pictures it reads, the fonts
// it embeds, the PDF/A options and associated files, and the writer itself,
// whose parts stand in the files Orv.Report.PDF.*.cpp.
//
// Pictures: a JPEG is kept as it is (only its frame header is
// read), PNG and BMP pictures are decoded to 8-bit RGB pixels. Every decoder
// answers false with an empty record for anything it cannot read, and bounds
// what outside bytes may make it allocate.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "Hote.Dates.h"

#include "Orv.Report.Types.h"

struct TkImageLue {
    int Largeur = 0;
    int Hauteur = 0;
    int Composantes = 0;  // 1 grey, 3 RGB, 4 CMYK (JPEG only)
    QByteArray Octets;    // JPEG: the whole file; otherwise RGB rows, top first
    QString Filtre;       // "DCTDecode" for a JPEG
    bool Inverse = false; // four-component JPEG
};

// Pictures above this many pixels are refused.
constexpr qint64 PixelsImageMax = 50'000'000;
// Picture files above this size are not read.
constexpr qint64 TailleFichierImageMax = 64LL * 1024 * 1024;

bool DecoderImage(const QByteArray& AOctets, TkImageLue& AImage);
bool DecoderFichierImage(const QString& ANomFichier, TkImageLue& AImage);
bool LireJpeg(const QByteArray& AOctets, TkImageLue& AImage);
bool DecoderPng(const QByteArray& AOctets, TkImageLue& AImage);
bool DecoderBmp(const QByteArray& AOctets, TkImageLue& AImage);
// With AEnTeteSeul, every check but the pixels: the size and 3 components, no bytes.
bool DecoderPng(const QByteArray& AOctets, TkImageLue& AImage, bool AEnTeteSeul);
bool DecoderBmp(const QByteArray& AOctets, TkImageLue& AImage, bool AEnTeteSeul);
// The size in pixels of a picture DecoderImage would take, read from its
// headers alone: the layout places pictures without decoding them, so that
// the writer decodes each one once per document.
bool DimensionsImage(const QByteArray& AOctets, int& ALargeur, int& AHauteur);
// How many PNG or BMP pictures the process has decoded to pixels so far.
qint64 NombreDecodagesImages();

// Numbers at a 0-based position; reading past the end raises EkReport.
quint16 LireU16Be(const QByteArray& AOctets, qint64 APos);
quint32 LireU32Be(const QByteArray& AOctets, qint64 APos);
quint16 LireU16Le(const QByteArray& AOctets, qint64 APos);
quint32 LireU32Le(const QByteArray& AOctets, qint64 APos);

// ---------------------------------------------------------------------------
// The PDF writer: a rendered document in, the bytes of a PDF file out. Plain
// mode writes PDF 1.4 whose texts without a TrueType font use the built-in
// Helvetica fonts; PDF/A mode writes PDF 1.7 conforming to PDF/A-3B (every
// font embedded, XMP metadata, the sRGB output intent, associated files).

// An image the pages show: Chemin is the resolved path of a file, empty for
// a picture of the document's store; Numero its object number.
struct TkImageObjet {
    QString Chemin;
    TkImageLue Image;
    int Numero = 0;
};

class TkPoliceTrueType;

// One TrueType font embedded as a Type0 font over a CIDFontType2 whose
// character codes are the glyph ids.
class TkPoliceIncorporee {
public:
    // ARang is the font's zero-based place in the writer's list.
    TkPoliceIncorporee(const TkPoliceTrueType* APolice, int ARang);
    const TkPoliceTrueType* Police;  // owned by the process-wide font cache
    QString Nom;                     // resource name: R1, R2, ...
    QString Prefixe;                 // subset tag: ORVAAA, ORVAAB, ...
    std::map<quint16, quint32> Glyphes;  // glyph id -> first code point shown with it
    int Numero = 0;                  // first of its five objects
    QByteArray Programme;            // the subset, made before the file is written
};

// The code point at the 1-based position AIndice of a UTF-16 text; AIndice
// moves past it (a lone surrogate is one code point).
int PointDeCodeSuivant(const QString& S, int& AIndice);
// Four upper-case hexadecimal digits, or eight (a surrogate pair) above U+FFFF.
QString HexaUtf16(quint32 ACodePoint);

// One associated (embedded) file of a PDF/A document.
struct TkFichierJointPdf {
    QString Nom;          // required, unique without regard to case
    QString TypeMime;     // empty: application/octet-stream
    QString Relation;     // Source, Data, Alternative, Supplement, Unspecified (any case); empty: Unspecified
    QString Description;
    QByteArray Octets;
    TkDate Date;          // empty: the document's date
};

// What a PDF/A document says about itself.
struct TkOptionsPdfA {
    QString Titre;
    QString Auteur;
    QString Sujet;
    QString Createur;
    QString XmpSupplementaire;  // whole rdf:Description elements, inserted as they are
    QList<TkFichierJointPdf> Joints;
    TkDate Date;                // local; empty: the moment DefinirPdfA runs
};

class TkEcrivainPdf {
public:
    TkEcrivainPdf(const TkDocumentRendu& ADocument, const QString& ADossierImages);
    ~TkEcrivainPdf();
    TkEcrivainPdf(const TkEcrivainPdf&) = delete;
    TkEcrivainPdf& operator=(const TkEcrivainPdf&) = delete;

    void DefinirPdfA(const TkOptionsPdfA& AOptions);
    // The whole file; once per writer. Everything that can fail is checked
    // before the first byte is written.
    QByteArray Produire();

    // The pieces below are the writer's own; they are public for its tests.
    void EcrireOctets(const QByteArray& AOctets);
    void EcrireTexte(const QString& ATexte);
    void DebuterObjet(int ANumero);
    const QByteArray& Flux() const { return FFlux; }
    const TkOptionsPdfA& Options() const { return FOptions; }
    const QList<TkImageObjet>& Images() const { return FImages; }
    const std::vector<std::unique_ptr<TkPoliceIncorporee>>& Polices() const { return FPolices; }

    // At most three decimals, halves away from zero, never "-0".
    static QString Nombre(double AValeur);
    static QString Couleur(int ACouleur, bool ARemplir);
    static QString EchapperChaine(const QString& ATexte);
    static QString NomPoliceDeBase(const TkStyle& AStyle);
    static QString DatePdf(TkDate ADate);
    static QString DateXmp(TkDate ADate);
    static QString ChaineHexaUtf16(const QString& ATexte);
    static QString NomPdf(const QString& ATexte);
    // Windows-1252 bytes: characters of the code page become their byte, others "?".
    static QByteArray EnWinAnsi(const QString& ATexte);

    QString CheminImage(const QString& AFichier) const;
    int IndiceImageFichier(const QString& AFichier);
    int IndiceImageCle(const QString& ACle);
    int IndiceImage(const TkPrimitive& APrimitive);
    void RecenserImages();

    const TkPoliceTrueType* PolicePourStyle(const TkStyle& AStyle) const;
    quint16 GlyphePour(const TkPoliceTrueType* APolice, quint32 ACodePoint) const;
    void RecenserPolices();
    TkPoliceIncorporee* PoliceIncorporeeDe(const TkStyle& AStyle) const;
    QString GlyphesEnHexa(const TkPoliceIncorporee& APolice, const QString& ATexte) const;
    void EcrirePolice(const TkPoliceIncorporee& APolice);

    void DessinerTexte(const TkPrimitive& APrimitive, QString& ABuilder) const;
    void DessinerTrait(const TkPrimitive& APrimitive, QString& ABuilder) const;
    void DessinerRectangle(const TkPrimitive& APrimitive, QString& ABuilder) const;
    void DessinerImage(const TkPrimitive& APrimitive, QString& ABuilder);
    QString ContenuPage(const TkPageRendue& APage);
    QByteArray Xmp() const;

private:
    QString TexteAvecTotal(const QString& ATexte) const;

    QByteArray FFlux;
    QList<qint64> FDecalages;
    const TkDocumentRendu& FDocument;
    double FHauteurPt;
    QString FDossierImages;
    QList<TkImageObjet> FImages;
    QHash<QString, int> FIndexImages;
    QHash<QString, int> FIndexCles;
    std::vector<std::unique_ptr<TkPoliceIncorporee>> FPolices;
    std::map<const TkPoliceTrueType*, TkPoliceIncorporee*> FIndexPolices;
    bool FPdfA = false;
    TkOptionsPdfA FOptions;
    bool FProduit = false;
};

// The local zone's offset from UTC at that local moment, in minutes (east positive).
int DecalageUtc(TkDate ADate);
QString EchapperXmp(const QString& ATexte);
bool EstAsciiImprimable(const QString& ATexte);
// The bytes of a PDF text string, one character each: the text itself when
// printable ASCII, else FE FF and UTF-16BE. Names sort by it in a name tree.
QString CleTextePdf(const QString& ATexte);
// Checked, completed (relation, media type, date) and sorted by key.
QList<TkFichierJointPdf> JointsPrepares(const QList<TkFichierJointPdf>& AJoints, TkDate ADateDocument);
// The sRGB output intent's ICC profile; EkReport when it cannot be built.
QByteArray ProfilSrgb();
// Drops the characters no PDF text or XMP packet may hold: controls other
// than TAB, LF and CR, U+FFFE, U+FFFF and lone surrogates.
QString SansCaracteresInterdits(const QString& ATexte);
