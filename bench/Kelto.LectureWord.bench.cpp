// Reading a word-processing document whose body inflates to tens of
// megabytes from a package of about a hundred kilobytes (paragraphs of many
// runs and a long table, as documents written run by run are), in-process,
// then its peak resident memory as a whole process of the inspection
// program, measured by /usr/bin/time -v. Each is printed beside its goal.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <zip.h>

#include "Kelto.LectureWord.h"
#include "PicMemoire.h"
#include "RapportTemps.h"

namespace {
QTemporaryDir& Dossier() {
    static QTemporaryDir d;
    return d;
}

void Ajouter(zip_t* AArchive, const char* ANom, const QByteArray& AOctets) {
    zip_source_t* s = zip_source_buffer(AArchive, AOctets.constData(), zip_uint64_t(AOctets.size()), 0);
    if (!s || zip_file_add(AArchive, ANom, s, 0) < 0) std::abort();
}

QByteArray Run(const QByteArray& ATexte) {
    return "<w:r w:rsidR=\"00A1B2C3\"><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr>"
           "<w:t xml:space=\"preserve\">" + ATexte + "</w:t></w:r>";
}

QByteArray Paragraphe(const QByteArray& ATexte) {
    QByteArray p = "<w:p w:rsidR=\"00112233\" w:rsidRDefault=\"00445566\"><w:pPr><w:spacing w:after=\"0\"/></w:pPr>";
    for (const QByteArray& mot : ATexte.split(' ')) p += Run(mot + ' ');
    return p + "</w:p>";
}

const QString& DocumentWord() {
    static const QString chemin = [] {
        const QString c = Dossier().filePath(QStringLiteral("long.docx"));
        QByteArray corps;
        for (int i = 0; i < 40000; ++i) corps += Paragraphe("Ligne de texte numéro " + QByteArray::number(i % 50) + " avec quelques mots de plus");
        corps += "<w:tbl><w:tblPr/>";
        for (int i = 0; i < 20000; ++i) {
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
        Ajouter(a, "[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
        Ajouter(a, "word/document.xml", document);
        if (zip_close(a) != 0) std::abort();
        std::printf("document Word : %.0f Ko, corps de %.1f Mo\n", double(QFileInfo(c).size()) / 1024, double(document.size()) / 1048576);
        return c;
    }();
    return chemin;
}

void LectureWord(benchmark::State& AEtat) {
    for (auto _ : AEtat) {
        const auto document = LireWord(DocumentWord());
        if (document->NbCellules() < 60000) AEtat.SkipWithError("cellules manquantes");
    }
}
BENCHMARK(LectureWord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

class TkRapportWord : public TkRapportTemps {
    void Resumer() override {
        if (const double t = Temps("LectureWord"); t > 0) std::printf("document Word : lecture %.0f ms (objectif < 1000 ms)\n", t);
        const double pic = PicMemoireMo(QStringLiteral(LEDRA_LIRE_DOCUMENT), {DocumentWord()});
        if (pic > 0) std::printf("document Word : pic mémoire %.0f Mo (objectif < 100 Mo)\n", pic);
        else std::printf("document Word : pic mémoire non mesuré\n");
    }
};
}  // namespace

int main(int argc, char** argv) {
    TkRapportWord rapport;
    return ExecuterBancs(argc, argv, rapport);
}
