/*
 * Checks how TrueType fonts are loaded, read, cut down to subsets and looked up by style. Small
 * helpers read and patch big-endian fields in copies of fixture fonts, so that a damaged file
 * differs from a good one only at a chosen place. Two tests take fontTools, run through Python, as
 * the reference for character maps, advances and outlines. The lookup tests build font folders of
 * their own and must call Dossiers before asking, since the folder list, index and caches are
 * shared by the whole process. The last test puts the same questions from eight threads and
 * expects the answers of a single one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <thread>

#include "Hote.Polices.h"
#include "OutilsTests.h"
#include "Orv.Report.Mesure.h"
#include "Orv.Report.Polices.h"

namespace {

// The trailing slash matters, because file names are appended directly. The Liberation fonts must
// be installed here for the tests that use them.
const QString Liberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");

QString Police(const QString& ANom) { return Fixture(QStringLiteral("polices/") + ANom); }

// Big-endian, as TrueType stores its numbers: bytes 00 01 00 00 give 65536. The casts to quint8
// stop a byte above 0x7F from being sign-extended where char is signed. The caller keeps APos + 3
// inside the array.
quint32 U32(const QByteArray& A, qsizetype APos) {
    return quint32(quint8(A[APos])) << 24 | quint32(quint8(A[APos + 1])) << 16 | quint32(quint8(A[APos + 2])) << 8 |
           quint8(A[APos + 3]);
}
quint16 U16(const QByteArray& A, qsizetype APos) { return quint16(quint8(A[APos]) << 8 | quint8(A[APos + 1])); }
// High byte first. Writing through the non-const array detaches it, so the font it was copied from
// keeps its bytes.
void PoserU16(QByteArray& A, qsizetype APos, quint16 V) {
    A[APos] = char(V >> 8);
    A[APos + 1] = char(V);
}
void PoserU32(QByteArray& A, qsizetype APos, quint32 V) {
    PoserU16(A, APos, quint16(V >> 16));
    PoserU16(A, APos + 2, quint16(V));
}

// Position of a table's directory record.
qsizetype Enregistrement(const QByteArray& AFonte, const char* ATag) {
    // The table count is at offset 4, and the 16-byte records follow a 12-byte header, so the
    // third record is at 12 + 32 = 44. A missing tag gives -1.
    for (int i = 0; i < U16(AFonte, 4); ++i)
        if (AFonte.mid(12 + 16 * i, 4) == ATag) return 12 + 16 * i;
    return -1;
}
// The table's offset in the file is the third field of its record, 8 bytes in. The tag must exist,
// since -1 is not checked here.
qsizetype DebutTable(const QByteArray& AFonte, const char* ATag) { return U32(AFonte, Enregistrement(AFonte, ATag) + 8); }

// Turns both outcomes into a string, so that success and each refusal can be compared in the same
// way. Exceptions other than EkReport pass through to the test.
QString MessageCharger(const QByteArray& AOctets) {
    try {
        TkPoliceTrueType::ChargerOctets(AOctets, QStringLiteral("essai.ttf"));
        return QStringLiteral("chargée");
    } catch (const EkReport& e) {
        return e.Message();
    }
}

// A font folder made for one test; the index and caches are forgotten.
void Dossiers(const QStringList& ADossiers) {
    PoserDossiersPolices(ADossiers);
    OublierPolicesPourTests();
}

// An ASSERT in a helper leaves only the helper: after a failed copy the calling test is marked as
// failed but goes on.
void Copier(const QString& ASource, const QString& ACible) {
    QDir().mkpath(QFileInfo(ACible).absolutePath());
    // QFile::copy refuses to overwrite, so a file already at the target has to go first.
    QFile::remove(ACible);
    ASSERT_TRUE(QFile::copy(ASource, ACible)) << ACible.toStdString();
}

TkStyle Style(const char* APolice, bool AGras = false, bool AItalique = false) {
    TkStyle s;
    s.Police = QString::fromUtf8(APolice);
    s.Gras = AGras;
    s.Italique = AItalique;
    return s;
}

// Gives the null answer of a lookup a printable name, so "no font" can be compared like a file
// path.
QString NomDe(const TkPoliceTrueType* APolice) { return APolice ? APolice->Fichier() : QStringLiteral("aucune"); }

// Clears the folder list when the test ends, even if an ASSERT returns early. Declare it first in
// a test, so that it is destroyed last.
struct Remise {
    ~Remise() { Dossiers({}); }
};

}  // namespace

// The unmodified font must load first; otherwise the refusals below would prove nothing about the
// alterations.
TEST(Polices, RefusDeCharger) {
    const QByteArray fixe = LireOctets(Police(QStringLiteral("fixe.ttf")));
    ASSERT_EQ(MessageCharger(fixe), QStringLiteral("chargée"));
    // Works on its own copy, so no case sees the change made by another.
    auto modifiee = [&fixe](auto AModifier) {
        QByteArray f = fixe;
        AModifier(f);
        return f;
    };
    // Renames the tag in the directory and leaves the table's bytes in place. The replacement has
    // the same four-character length, so no offset moves.
    auto sansTable = [&](std::initializer_list<const char*> ATags) {
        return modifiee([&](QByteArray& f) {
            for (const char* t : ATags) f.replace(Enregistrement(f, t), 4, "zzzz");
        });
    };
    // Taken once from the good font; they hold in the altered copies because those patches never
    // change the length or move a table.
    const qsizetype head = DebutTable(fixe, "head"), hhea = DebutTable(fixe, "hhea"), cmap = DebutTable(fixe, "cmap");
    // Cases with several faults also fix the order of the checks: with cmap and hmtx both gone,
    // hmtx is the one reported. A head table placed 10 bytes before the end runs past the file and
    // counts as missing, while one declared 40 bytes long lies inside the file but is too short,
    // hence "tronqué". The length 0xFFFFFFF0 is there because offset plus length would wrap around
    // in 32 bits and look small.
    const struct {
        const char* Nom;
        QByteArray Octets;
        const char* Message;
    } cas[] = {
        {"onze octets", fixe.left(11), "Police : fichier trop court"},
        {"OTTO", "OTTO" + fixe.mid(4), "Police : contours CFF (.otf), non lus"},
        {"ttcf", "ttcf" + fixe.mid(4), "Police : collection de polices (.ttc), non lue"},
        {"autre chose", QByteArray("%PDF-1.7 et la suite"), "Police : fichier qui n'est pas une police TrueType"},
        {"sans head", sansTable({"head"}), "Police : table head manquante"},
        {"sans hmtx ni cmap", sansTable({"cmap", "hmtx"}), "Police : table hmtx manquante"},
        {"sans maxp", sansTable({"maxp", "glyf", "loca"}), "Police : table maxp manquante"},
        {"sans loca", sansTable({"loca", "glyf"}), "Police : table loca manquante"},
        {"sans glyf", sansTable({"glyf"}), "Police : table glyf manquante"},
        {"head hors du fichier", modifiee([](QByteArray& f) { PoserU32(f, Enregistrement(f, "head") + 8, quint32(f.size() - 10)); }),
         "Police : table head manquante"},
        {"head trop courte", modifiee([](QByteArray& f) { PoserU32(f, Enregistrement(f, "head") + 12, 40); }),
         "Police : fichier tronqué"},
        {"longueur qui déborde", modifiee([](QByteArray& f) { PoserU32(f, Enregistrement(f, "hmtx") + 12, 0xFFFFFFF0); }),
         "Police : table hmtx manquante"},
        {"unitsPerEm nul", modifiee([&](QByteArray& f) { PoserU16(f, head + 18, 0); }), "Police : unitsPerEm nul"},
        {"aucune métrique", modifiee([&](QByteArray& f) { PoserU16(f, hhea + 34, 0); }),
         "Police : métriques horizontales illisibles"},
        {"plus de métriques que de glyphes", modifiee([&](QByteArray& f) { PoserU16(f, hhea + 34, 8); }),
         "Police : métriques horizontales illisibles"},
        {"cmap sans Unicode", modifiee([&](QByteArray& f) {
             // Encoding records are 8 bytes each after a 4-byte header and begin with the platform
             // number. Writing 2 everywhere leaves none marked as Unicode (0) or Windows (3).
             for (int i = 0; i < U16(f, cmap + 2); ++i) PoserU16(f, cmap + 4 + 8 * i, 2);
         }),
         "Police : aucune table cmap Unicode"},
        {"cmap démesurée", LireOctets(Police(QStringLiteral("demesuree.ttf"))), "Police : table cmap démesurée"},
    };
    // EXPECT rather than ASSERT, so one wrong message does not hide the remaining cases.
    for (const auto& c : cas) EXPECT_EQ(MessageCharger(c.Octets), QString::fromUtf8(c.Message)) << c.Nom;

    // Above 64 MiB the file is refused before it is read (a sparse file).
    const QString gros = NouveauDossier() + QStringLiteral("/gros.ttf");
    QFile f(gros);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts as a valid font, so its header gives no other reason for a refusal.
    f.write(fixe);
    // One byte over the limit, the smallest size that must be refused.
    ASSERT_TRUE(f.resize(TaillePoliceMax + 1));
    f.close();
    // The inner catch checks the message, then rethrows so that EXPECT_THROW still sees the
    // exception and its type.
    EXPECT_THROW(
        try { TkPoliceTrueType::Charger(gros); } catch (const EkReport& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Police : fichier trop gros"));
            throw;
        },
        EkReport);
    EXPECT_THROW(TkPoliceTrueType::Charger(gros + QStringLiteral(".absent")), EkReport);
}

// Damage inside the outlines is not noticed on loading, only when a subset is made: ChargerOctets
// is called outside the try below and has to succeed.
TEST(Polices, ContoursHorsDuGlyf) {
    const QByteArray fixe = LireOctets(Police(QStringLiteral("fixe.ttf")));
    const qsizetype loca = DebutTable(fixe, "loca"), glyf = DebutTable(fixe, "glyf");
    auto police = TkPoliceTrueType::ChargerOctets(fixe);
    const quint16 adieresis = police->Glyphe(0xC4);
    // The glyph must be a composite, because its component records are walked and patched next.
    ASSERT_TRUE(police->Compose(adieresis));

    // The last outline ends beyond glyf: short loca counts words.
    QByteArray horsGlyf = fixe;
    // loca has one entry more than there are glyphs, and the last one marks the end of the last
    // outline. 0xFFFF words means byte 131070.
    PoserU16(horsGlyf, loca + 2 * police->NbGlyphes(), 0xFFFF);
    // The last component record of the composite claims one more.
    QByteArray composantEnTrop = fixe;
    // A short loca stores half the byte offset, hence the factor 2.
    const qsizetype contour = glyf + 2 * U16(fixe, loca + 2 * adieresis);
    // Component records start after the 10-byte glyph header. Each has 4 bytes of flags and glyph
    // number, then 4 bytes of arguments if flag 1 is set, else 2. Flag 0x0020 announces another
    // record, so the loop stops on the last one. Records with a scale would be longer, so this
    // walk relies on the fixture having none.
    qsizetype pos = contour + 10;
    while (U16(fixe, pos) & 0x0020) pos += 4 + ((U16(fixe, pos) & 1) ? 4 : 2);
    // Setting the flag on the last record sends the reader past the end of the composite.
    PoserU16(composantEnTrop, pos, U16(fixe, pos) | 0x0020);
    for (const QByteArray& octets : {horsGlyf, composantEnTrop}) {
        auto p = TkPoliceTrueType::ChargerOctets(octets);
        try {
            // Both glyphs are requested so that one loop serves both files: the composite meets
            // the extra component, the last glyph meets the bad end offset.
            p->SousEnsemble({adieresis, quint16(p->NbGlyphes() - 1)});
            ADD_FAILURE() << "sous-ensemble accepté";
        } catch (const EkReport& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Police : fichier tronqué"));
        }
    }
}

TEST(Polices, CartesParticulieres) {
    // In a symbol font the plain code 0x41 and its counterpart 0xF041 must lead to the same glyph;
    // 0x43 has no glyph in either range and gives 0.
    auto symbole = TkPoliceTrueType::Charger(Police(QStringLiteral("symbole.ttf")));
    EXPECT_TRUE(symbole->Symbole());
    EXPECT_EQ(symbole->Glyphe(0x41), 2);
    EXPECT_EQ(symbole->Glyphe(0x42), 3);
    EXPECT_EQ(symbole->Glyphe(0xF041), 2);
    EXPECT_EQ(symbole->Glyphe(0x43), 0);
    EXPECT_EQ(symbole->AvancesMille(QStringLiteral("AB")), (QList<double>{610, 600}));

    auto groupes = TkPoliceTrueType::Charger(Police(QStringLiteral("groupes.ttf")));
    EXPECT_FALSE(groupes->Symbole());
    // The group of 200,000 + 1 codes is read up to the last glyph; the next one is skipped.
    const struct {
        quint32 Code;
        quint16 Glyphe;
    } codes[] = {{0x20000, 2}, {0x20004, 6}, {0x20005, 0}, {0x60000, 0}, {0x60001, 0}, {0x41, 0}};
    for (const auto& c : codes) EXPECT_EQ(groupes->Glyphe(c.Code), c.Glyphe) << std::hex << c.Code;
    // Only codes with a real glyph are kept: 0x20000 to 0x20004, for glyphs 2 to 6.
    EXPECT_EQ(groupes->Cmap().size(), 5);
    // Advances are given per UTF-16 unit. The first character takes two units, so its 600 goes to
    // the first and 0 to the second; the unmapped x gets 500.
    const QString paire = QString::fromUcs4(U"\U00020001x");
    EXPECT_EQ(groupes->AvancesMille(paire), (QList<double>{600, 0, 500}));
    // Unpaired surrogates do not merge: each one keeps an entry with the advance used for unmapped
    // text.
    EXPECT_EQ(groupes->AvancesMille(QString(QChar(0xD800)) + QChar(0xD800)), (QList<double>{500, 500}));

    auto fixe = TkPoliceTrueType::Charger(Police(QStringLiteral("fixe.ttf")));
    EXPECT_EQ(fixe->Famille(), QStringLiteral("Fixe"));
    EXPECT_EQ(fixe->NomPostScript(), QStringLiteral("Fixe-Regular"));
    // The width is the plain sum of the advances, 2070, with no kerning between A and V.
    EXPECT_EQ(fixe->LargeurMille(QStringLiteral("AV A")), 610 + 600 + 250 + 610);
    EXPECT_EQ(fixe->HauteurCapitalesMille(), 700);
    EXPECT_EQ(fixe->AscendanteMille(), 900);
    EXPECT_EQ(fixe->DescendanteMille(), -200);
    // A glyph number past the end of the font still gets an advance instead of failing.
    EXPECT_EQ(fixe->AvanceMille(999), 500);

    // The two rights are independent: a font may be embeddable only whole, or refuse embedding
    // while not forbidding subsets.
    const struct {
        const char* Fichier;
        bool Incorporable, SousEnsemblePermis;
    } droits[] = {{"fixe.ttf", true, true},
                  {"restreinte-gras.ttf", false, true},
                  {"sans-sous-ensemble.ttf", true, false},
                  {"bitmap.ttf", false, true}};
    for (const auto& d : droits) {
        auto p = TkPoliceTrueType::Charger(Police(QString::fromLatin1(d.Fichier)));
        EXPECT_EQ(p->Incorporable(), d.Incorporable) << d.Fichier;
        EXPECT_EQ(p->SousEnsemblePermis(), d.SousEnsemblePermis) << d.Fichier;
    }
    auto entiere = TkPoliceTrueType::Charger(Police(QStringLiteral("sans-sous-ensemble.ttf")));
    // When subsets are not permitted, the request is answered with the complete file, byte for
    // byte.
    EXPECT_EQ(entiere->SousEnsemble({2}), LireOctets(Police(QStringLiteral("sans-sous-ensemble.ttf"))));
}

// The glyph and the advance of every mapped code point, as fontTools reads them.
TEST(Polices, CartesDesFichiersLiberationCommeFontTools) {
    const QString script = QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
for chemin in sys.argv[1:]:
    f = TTFont(chemin)
    upm = f['head'].unitsPerEm
    for code, nom in sorted(f.getBestCmap().items()):
        gid = f.getGlyphID(nom)
        if gid:
            print(chemin, code, gid, repr(f['hmtx'][nom][0] * 1000 / upm))
)");
    // The order matters: the variants run inside each family, so index 0 is Sans Regular and index
    // 3 is Sans BoldItalic, as used at the end of the test.
    QStringList fichiers;
    for (const char* famille : {"Sans", "Serif", "Mono"})
        for (const char* variante : {"Regular", "Bold", "Italic", "BoldItalic"})
            fichiers << Liberation + QStringLiteral("Liberation%1-%2.ttf").arg(QLatin1String(famille), QLatin1String(variante));
    const QList<QByteArray> lignes = LancerPython(script, fichiers).split('\n');
    QHash<QString, qsizetype> entrees;
    std::map<QString, std::unique_ptr<TkPoliceTrueType>> polices;
    for (const QString& f : fichiers) polices[f] = TkPoliceTrueType::Charger(f);
    for (const QByteArray& ligne : lignes) {
        const QList<QByteArray> champs = ligne.split(' ');
        // Skips the empty piece after the last newline. The fields are split on spaces, so the
        // font paths must not contain one.
        if (champs.size() != 4) continue;
        const QString fichier = QString::fromUtf8(champs[0]);
        const TkPoliceTrueType& p = *polices.at(fichier);
        const quint32 code = champs[1].toUInt();
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ(p.Glyphe(code), champs[2].toUInt()) << fichier.toStdString() << " U+" << std::hex << code;
        ASSERT_DOUBLE_EQ(p.AvanceMille(p.Glyphe(code)), champs[3].toDouble());
        ++entrees[fichier];
    }
    for (const QString& f : fichiers) {
        SCOPED_TRACE(f.toStdString());
        // Without this minimum, a script that printed nothing would let the loop above pass. The
        // size check that follows catches the reverse: codes we map and fontTools does not.
        EXPECT_GT(entrees[f], 500);
        EXPECT_EQ(polices.at(f)->Cmap().size(), entrees[f]);
        EXPECT_TRUE(polices.at(f)->Incorporable());
    }
    EXPECT_EQ(polices.at(fichiers[0])->Famille(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(polices.at(fichiers[3])->Gras());
    EXPECT_TRUE(polices.at(fichiers[3])->Italique());
    EXPECT_LT(polices.at(fichiers[3])->AngleItalique(), -5);
}

TEST(Polices, SousEnsembles) {
    auto sans = TkPoliceTrueType::Charger(Liberation + QStringLiteral("LiberationSans-Regular.ttf"));
    const quint16 adieresis = sans->Glyphe(0xC4);
    ASSERT_TRUE(sans->Compose(adieresis));
    EXPECT_FALSE(sans->Compose(sans->Glyphe('A')));
    // Glyph 60000 is no part of what the script expects, so an extra number like this must be
    // ignored, not refused.
    const QByteArray sousEnsemble = sans->SousEnsemble({adieresis, 60000});
    // A TrueType file whose checkSumAdjustment is right sums to this constant when read as 32-bit
    // words.
    EXPECT_EQ(SommeControle(sousEnsemble), 0xB1B0AFBAU);
    EXPECT_LT(sousEnsemble.size(), sans->Octets().size() / 2);
    const QString chemin = NouveauDossier() + QStringLiteral("/sous-ensemble.ttf");
    EcrireOctets(chemin, sousEnsemble);

    // fontTools opens it; the kept outlines are the originals, the others empty.
    const QString script = QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
origine, sous = TTFont(sys.argv[1]), TTFont(sys.argv[2])
assert sous['head'].indexToLocFormat == 1
attendus = {0, int(sys.argv[3])}
pile = [int(sys.argv[3])]
while pile:
    g = origine['glyf'][origine.getGlyphName(pile.pop())]
    if g.isComposite():
        for c in g.components:
            attendus.add(origine.getGlyphID(c.glyphName))
            pile.append(origine.getGlyphID(c.glyphName))
gardes = []
for gid, nom in enumerate(sous.getGlyphOrder()):
    g = sous['glyf'][nom]
    if g.numberOfContours == 0:
        continue
    gardes.append(gid)
    o = origine['glyf'][origine.getGlyphName(gid)]
    if g.isComposite():
        assert [sous.getGlyphID(c.glyphName) for c in g.components] == [origine.getGlyphID(c.glyphName) for c in o.components], nom
    else:
        assert list(g.getCoordinates(sous['glyf'])[0]) == list(o.getCoordinates(origine['glyf'])[0]), nom
print(' '.join(map(str, sorted(gardes))), '|', ' '.join(map(str, sorted(attendus))))
)");
    // The script prints the glyphs that still have an outline, then those expected: glyph 0, the
    // requested one and its components, followed recursively. It looks up both fonts by the same
    // glyph number, so the subset must not renumber anything.
    const QList<QByteArray> sortie =
        LancerPython(script, {sans->Fichier(), chemin, QString::number(adieresis)}).trimmed().split('|');
    ASSERT_EQ(sortie.size(), 2);
    EXPECT_EQ(sortie[0].trimmed(), sortie[1].trimmed());
    // At least glyph 0, the composite and one component, so two empty lists cannot pass as equal.
    EXPECT_GE(sortie[0].trimmed().split(' ').size(), 3);

    // Short loca in, long loca out.
    auto fixe = TkPoliceTrueType::Charger(Police(QStringLiteral("fixe.ttf")));
    const QByteArray petit = fixe->SousEnsemble({fixe->Glyphe(0xC4)});
    EXPECT_EQ(SommeControle(petit), 0xB1B0AFBAU);
    // Offset 50 of head is indexToLocFormat, where 1 means 32-bit offsets in loca.
    EXPECT_EQ(U16(petit, DebutTable(petit, "head") + 50), 1);
    auto relu = TkPoliceTrueType::ChargerOctets(petit);
    // Kept outlines are padded to a multiple of 4 bytes: 13 becomes 16, and 16 stays 16.
    for (const quint32 g : {0u, 2u, 4u, 5u}) EXPECT_EQ(relu->TailleGlyphe(g), (fixe->TailleGlyphe(g) + 3) / 4 * 4) << g;
    // Dropped glyphs keep their number but have a length of zero.
    for (const quint32 g : {3u, 6u}) EXPECT_EQ(relu->TailleGlyphe(g), 0) << g;
    EXPECT_EQ(relu->Glyphe('V'), fixe->Glyphe('V'));
    EXPECT_EQ(relu->Famille(), QString());
}

TEST(Polices, RecherchesParLesDossiers) {
    Remise remise;
    // The twelve Liberation files, a fixture family, and the left-outs.
    const QString complet = NouveauDossier(QStringLiteral("complet"));
    // Only Liberation files go into this folder, which is why a family such as Georgia has no
    // match of its own there.
    for (const QString& f : QDir(Liberation).entryList({QStringLiteral("*.ttf")}))
        Copier(Liberation + f, complet + QLatin1Char('/') + f);

    // Only the regular Liberation Sans and Serif, fixtures, and files the index leaves out.
    const QString partiel = NouveauDossier(QStringLiteral("partiel"));
    Copier(Liberation + QStringLiteral("LiberationSans-Regular.ttf"), partiel + QStringLiteral("/LiberationSans-Regular.ttf"));
    Copier(Liberation + QStringLiteral("LiberationSerif-Regular.ttf"), partiel + QStringLiteral("/serif/LiberationSerif-Regular.ttf"));
    Copier(Police(QStringLiteral("times-new-roman.ttf")), partiel + QStringLiteral("/times.ttf"));
    Copier(Police(QStringLiteral("restreinte.ttf")), partiel + QStringLiteral("/restreinte.ttf"));
    // The same font at a second path. The index must keep a single entry, and the one expected is
    // this path, which sorts first although it is copied later.
    Copier(Police(QStringLiteral("restreinte.ttf")), partiel + QStringLiteral("/a-double/restreinte.ttf"));
    Copier(Police(QStringLiteral("restreinte-gras.ttf")), partiel + QStringLiteral("/restreinte-gras.ttf"));
    Copier(Police(QStringLiteral("bitmap.ttf")), partiel + QStringLiteral("/bitmap.ttf"));
    // Buried three levels deep and with an upper-case extension, it must still be indexed.
    Copier(Police(QStringLiteral("fixe.ttf")), partiel + QStringLiteral("/a/b/c/FIXE.TTF"));
    QByteArray otto = LireOctets(Police(QStringLiteral("groupes.ttf")));
    otto.replace(0, 4, "OTTO");
    EcrireOctets(partiel + QStringLiteral("/otto.ttf"), otto);
    EcrireOctets(partiel + QStringLiteral("/tronquee.ttf"), LireOctets(Police(QStringLiteral("symbole.ttf"))).left(200));
    Copier(Police(QStringLiteral("demesuree.ttf")), partiel + QStringLiteral("/collection.ttc"));
    QByteArray hasard(3000, '\0');
    // The fixed seed gives the same bytes on each run; 3000 bytes are filled as 750 words.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(hasard.data()), hasard.size() / 4);
    EcrireOctets(partiel + QStringLiteral("/hasard.ttf"), hasard);
    EcrireOctets(partiel + QStringLiteral("/vide.ttf"), QByteArray());
    // A link back to the top folder: indexing has to end, and must not list the fonts again under
    // this path.
    ASSERT_TRUE(QFile::link(partiel, partiel + QStringLiteral("/a/boucle")));

    Dossiers({partiel});
    const std::map<QString, QString> index = IndexerPolices();
    // Keys are the family in lower case, then a bold digit and an italic digit, so "|10" is bold
    // and upright. Fonts that may not be embedded are indexed too; it is the lookup that turns
    // them down.
    std::map<QString, QString> attendu{
        {QStringLiteral("liberation sans|00"), partiel + QStringLiteral("/LiberationSans-Regular.ttf")},
        {QStringLiteral("liberation serif|00"), partiel + QStringLiteral("/serif/LiberationSerif-Regular.ttf")},
        {QStringLiteral("times new roman|00"), partiel + QStringLiteral("/times.ttf")},
        {QStringLiteral("fixe restreinte|00"), partiel + QStringLiteral("/a-double/restreinte.ttf")},
        {QStringLiteral("fixe restreinte|10"), partiel + QStringLiteral("/restreinte-gras.ttf")},
        {QStringLiteral("fixe bitmap|00"), partiel + QStringLiteral("/bitmap.ttf")},
        {QStringLiteral("fixe|00"), partiel + QStringLiteral("/a/b/c/FIXE.TTF")},
    };
    EXPECT_EQ(index, attendu);

    enum Recherche { Trouver, PdfA };
    // Trouver finds nothing for Helvetica, Arial or an empty name, and nothing for an unknown
    // family; PdfA answers those with Liberation Sans, but only in the exact variant, so a missing
    // bold gives no font. Trouver accepts the regular file for a missing variant and reports the
    // bold or italic to simulate. A variant that exists but may not be embedded gives no font,
    // with no return to the regular one. A real Times New Roman wins over its Liberation
    // substitute, even when bold must then be simulated.
    const struct {
        QString Dossier;
        Recherche Sorte;
        TkStyle Style;
        // Empty when no font is expected.
        QString Fichier;
        bool GrasSimule, ItaliqueSimule;
    } cas[] = {
        {complet, Trouver, Style(" Helvetica "), {}, false, false},
        {complet, Trouver, Style(""), {}, false, false},
        {complet, Trouver, Style("ARIAL", true), {}, false, false},
        {complet, PdfA, Style(" Helvetica "), complet + QStringLiteral("/LiberationSans-Regular.ttf"), false, false},
        {complet, PdfA, Style("", true, true), complet + QStringLiteral("/LiberationSans-BoldItalic.ttf"), false, false},
        {complet, PdfA, Style("Georgia", false, true), complet + QStringLiteral("/LiberationSans-Italic.ttf"), false, false},
        {complet, Trouver, Style("Georgia"), {}, false, false},
        {complet, Trouver, Style("Times New Roman", true), complet + QStringLiteral("/LiberationSerif-Bold.ttf"), false, false},
        {complet, Trouver, Style("courier new", false, true), complet + QStringLiteral("/LiberationMono-Italic.ttf"), false, false},
        {complet, Trouver, Style(" Liberation Serif\t", true, true), complet + QStringLiteral("/LiberationSerif-BoldItalic.ttf"), false, false},
        {partiel, PdfA, Style("Helvetica", true), {}, false, false},
        {partiel, PdfA, Style("Arial"), partiel + QStringLiteral("/LiberationSans-Regular.ttf"), false, false},
        {partiel, Trouver, Style("Liberation Serif", true, true), partiel + QStringLiteral("/serif/LiberationSerif-Regular.ttf"), true, true},
        {partiel, Trouver, Style("Liberation Serif", false, true), partiel + QStringLiteral("/serif/LiberationSerif-Regular.ttf"), false, true},
        {partiel, Trouver, Style("Times New Roman", true), partiel + QStringLiteral("/times.ttf"), true, false},
        {partiel, Trouver, Style("Fixe Restreinte", true), {}, false, false},
        {partiel, Trouver, Style("Fixe Restreinte"), partiel + QStringLiteral("/a-double/restreinte.ttf"), false, false},
        {partiel, Trouver, Style("Fixe Bitmap"), {}, false, false},
        {partiel, Trouver, Style("fixe", true), partiel + QStringLiteral("/a/b/c/FIXE.TTF"), true, false},
        {partiel, Trouver, Style("Fixe Groupes"), {}, false, false},
        {partiel, Trouver, Style("Fixe Symbole"), {}, false, false},
        {partiel, Trouver, Style("Fixe Demesuree"), {}, false, false},
    };
    QString dossierCourant;
    for (const auto& c : cas) {
        SCOPED_TRACE((c.Style.Police + QStringLiteral(" gras=%1 italique=%2 dans %3")
                          .arg(c.Style.Gras).arg(c.Style.Italique).arg(c.Dossier)).toStdString());
        // The caches are reset only when the folder changes, so later cases also run against what
        // earlier ones left in them.
        if (c.Dossier != dossierCourant) Dossiers({c.Dossier});
        dossierCourant = c.Dossier;
        for (int fois = 0; fois < 2; ++fois) {  // the second answer comes from the cache
            const TkPoliceTrueType* p = c.Sorte == Trouver ? TrouverPoliceTrueType(c.Style) : PolicePourPdfA(c.Style);
            EXPECT_EQ(NomDe(p), c.Fichier.isEmpty() ? QStringLiteral("aucune") : c.Fichier);
        }
        EXPECT_EQ(GrasASimuler(c.Style), c.GrasSimule);
        EXPECT_EQ(ItaliqueASimuler(c.Style), c.ItaliqueSimule);
        // Starts with a stale value, so the size check shows that the list is replaced: two
        // entries for "Aé" when a font is found, none otherwise.
        QList<double> avances{1};
        EXPECT_EQ(AvancesTrueType(QStringLiteral("Aé"), c.Style, avances), TrouverPoliceTrueType(c.Style) != nullptr);
        EXPECT_EQ(avances.size(), TrouverPoliceTrueType(c.Style) != nullptr ? 2 : 0);
    }
}

TEST(Polices, HuitFilsSurUnIndexFroid) {
    Remise remise;
    const QString dossier = NouveauDossier(QStringLiteral("fils"));
    for (const QString& f : QDir(Liberation).entryList({QStringLiteral("*.ttf")}))
        Copier(Liberation + f, dossier + QLatin1Char('/') + f);
    Copier(Police(QStringLiteral("fixe.ttf")), dossier + QStringLiteral("/fixe.ttf"));
    const QList<TkStyle> styles{Style("Times New Roman"), Style("Courier New", true), Style("Helvetica", true),
                                Style("Fixe", true, true), Style("Georgia", false, true), Style("Liberation Sans", true),
                                Style("Times New Roman", true, true), Style("Arial")};
    // The offset makes each thread start on a different style: with 3 it begins at the fourth and
    // wraps round after the eighth.
    auto reponses = [&styles](int ADecalage) {
        QStringList r;
        const TkMesure mesure;
        for (qsizetype i = 0; i < styles.size(); ++i) {
            const TkStyle& s = styles[(i + ADecalage) % styles.size()];
            // Seventeen significant digits identify a double exactly, so equal strings mean equal
            // widths.
            r << s.Police + QLatin1Char(' ') + NomDe(TrouverPoliceTrueType(s)) + QLatin1Char(' ') + NomDe(PolicePourPdfA(s)) +
                     QLatin1Char(' ') + QString::number(mesure.LargeurTexte(QStringLiteral("Facture n° 2026-0042 €"), s), 'g', 17);
        }
        // Sorting removes the effect of the offset, which leaves only the answers to compare.
        r.sort();
        return r;
    };
    Dossiers({dossier});
    const QStringList seul = reponses(0);
    // Forgets what the single-threaded run loaded, so the threads start cold and compete to build
    // the index.
    Dossiers({dossier});
    // Sized beforehand, so each thread writes to its own element and the list never grows while
    // they run.
    QList<QStringList> resultats(8);
    std::vector<std::thread> fils;
    // i is captured by value, because the loop changes it while the threads run.
    for (int i = 0; i < 8; ++i) fils.emplace_back([&, i] { resultats[i] = reponses(i); });
    // Every thread must finish before the results are read and before the locals they refer to go
    // away.
    for (std::thread& f : fils) f.join();
    for (const QStringList& r : resultats) EXPECT_EQ(r, seul);
}
