// Reading word-processing documents whose body inflates to megabytes from a
// small package (paragraphs of many runs and a long table, as documents
// written run by run are), in-process, then their peak resident memory as a
// whole process of the inspection program, measured by /usr/bin/time -v. The
// goals hold for a package of about 87 KB; a harsher one is printed beside.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <zip.h>

#include "Kelto.LectureWord.h"
#include "PaquetZip.h"
#include "PicMemoire.h"
#include "RapportTemps.h"

namespace {
QByteArray Run(const QByteArray& ATexte) {
    return "<w:r w:rsidR=\"00A1B2C3\"><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr>"
           "<w:t xml:space=\"preserve\">" + ATexte + "</w:t></w:r>";
}

QByteArray Paragraphe(const QByteArray& ATexte) {
    QByteArray p = "<w:p w:rsidR=\"00112233\" w:rsidRDefault=\"00445566\"><w:pPr><w:spacing w:after=\"0\"/></w:pPr>";
    for (const QByteArray& mot : ATexte.split(' ')) p += Run(mot + ' ');
    return p + "</w:p>";
}

// A package of paragraphs and a table row for every two of them, written in
// the temporary folder; its path.
QString EcrireDocumentWord(const QString& ANom, int AParagraphes) {
    const QString c = DossierBanc().filePath(ANom);
    QByteArray corps;
    for (int i = 0; i < AParagraphes; ++i) corps += Paragraphe("Ligne de texte numéro " + QByteArray::number(i % 50) + " avec quelques mots de plus");
    corps += "<w:tbl><w:tblPr/>";
    for (int i = 0; i < AParagraphes / 2; ++i) {
        corps += "<w:tr>";
        for (const QByteArray& t : {QByteArray("Prestation de service"), QByteArray::number(i % 7 + 1), QByteArray("12,50")})
            corps += "<w:tc><w:tcPr><w:tcW w:w=\"1000\" w:type=\"dxa\"/></w:tcPr>" + Paragraphe(t) + "</w:tc>";
        corps += "</w:tr>";
    }
    corps += "</w:tbl>";
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
                                "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                                corps + "<w:sectPr/></w:body></w:document>";
    int erreur = 0;
    zip_t* a = zip_open(QFile::encodeName(c).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    if (!a) std::abort();
    AjouterMembre(a, "[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    AjouterMembre(a, "word/document.xml", document);
    if (zip_close(a) != 0) std::abort();
    std::printf("document Word %s : %.0f Ko, corps de %.1f Mo\n", qPrintable(ANom), double(QFileInfo(c).size()) / 1024,
                double(document.size()) / 1048576);
    return c;
}

// The size of the goal: a package of about 87 KB (some 14 MB of body).
const QString& DocumentWord() {
    static const QString chemin = EcrireDocumentWord(QStringLiteral("87ko.docx"), 6800);
    return chemin;
}

// Harsher: a package of about 510 KB whose body inflates to 81 MB.
const QString& DocumentWordLong() {
    static const QString chemin = EcrireDocumentWord(QStringLiteral("long.docx"), 40000);
    return chemin;
}

void Lire(benchmark::State& AEtat, const QString& AChemin, int ACellules) {
    for (auto _ : AEtat) {
        const auto document = LireWord(AChemin);
        if (document->NbCellules() < ACellules) AEtat.SkipWithError("cellules manquantes");
    }
}

// The documents are written before the timed loops: building a package is not reading it.
void LectureWord(benchmark::State& AEtat) {
    Lire(AEtat, DocumentWord(), 10000);
}
void LectureWordLong(benchmark::State& AEtat) {
    Lire(AEtat, DocumentWordLong(), 60000);
}
BENCHMARK(LectureWord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(LectureWordLong)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

class TkRapportWord : public TkRapportTemps {
    void Resumer() override {
        if (const double t = Temps("LectureWord"); t > 0) std::printf("document Word de 87 Ko : lecture %.0f ms (objectif < 1000 ms)\n", t);
        if (const double t = Temps("LectureWordLong"); t > 0) std::printf("document Word de 81 Mo de XML : lecture %.0f ms\n", t);
        const double pic = PicMemoireMo(QStringLiteral(LEDRA_LIRE_DOCUMENT), {DocumentWord()});
        if (pic > 0) std::printf("document Word de 87 Ko : pic mémoire %.0f Mo (objectif < 100 Mo)\n", pic);
        else std::printf("document Word de 87 Ko : pic mémoire non mesuré\n");
        const double picLong = PicMemoireMo(QStringLiteral(LEDRA_LIRE_DOCUMENT), {DocumentWordLong()});
        if (picLong > 0) std::printf("document Word de 81 Mo de XML : pic mémoire %.0f Mo\n", picLong);
    }
};
}  // namespace

int main(int argc, char** argv) {
    TkRapportWord rapport;
    return ExecuterBancs(argc, argv, rapport);
}
