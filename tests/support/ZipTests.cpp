#include "ZipTests.h"

#include <QFile>
#include <stdexcept>
#include <zip.h>

void EcrireZip(const QString& AChemin, const QList<TkMembreZip>& AMembres) {
    int erreur = 0;
    zip_t* archive = zip_open(QFile::encodeName(AChemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    if (!archive) throw std::runtime_error("zip_open");
    for (const TkMembreZip& m : AMembres) {
        // The bytes stay alive in AMembres until zip_close writes them.
        zip_source_t* source = zip_source_buffer(archive, m.Octets.constData(), zip_uint64_t(m.Octets.size()), 0);
        if (!source || zip_file_add(archive, m.Nom.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (source) zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add");
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("zip_close");
    }
}

QByteArray FeuilleXml(const QByteArray& ACorps) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           ACorps + "</worksheet>";
}

namespace {
// AMembres with each of AAutres replacing the member of its name, or added after them.
QList<TkMembreZip> Completes(QList<TkMembreZip> AMembres, const QList<TkMembreZip>& AAutres) {
    for (const TkMembreZip& autre : AAutres) {
        bool remplace = false;
        for (TkMembreZip& m : AMembres)
            if (m.Nom == autre.Nom) {
                m.Octets = autre.Octets;
                remplace = true;
            }
        if (!remplace) AMembres.append(autre);
    }
    return AMembres;
}
}  // namespace

QByteArray Cellule(const char* ARef, const char* ATexte) {
    return QByteArray("<c r=\"") + ARef + "\" t=\"inlineStr\"><is><t>" + ATexte + "</t></is></c>";
}
QByteArray Cellule(const char* ARef, double ANombre) {
    return QByteArray("<c r=\"") + ARef + "\"><v>" + QByteArray::number(ANombre, 'g', 15) + "</v></c>";
}
QByteArray Rangee(int ARang, const QByteArray& ACellules) {
    return "<row r=\"" + QByteArray::number(ARang) + "\">" + ACellules + "</row>";
}

void EcrireClasseur(const QString& AChemin, const QList<QByteArray>& AFeuilles, const QList<TkMembreZip>& AAutres) {
    QByteArray feuilles, relations;
    QList<TkMembreZip> membres;
    for (qsizetype i = 0; i < AFeuilles.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        feuilles += "<sheet name=\"Feuil" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relations += "<Relationship Id=\"rId" + n +
                     "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/sheet" + n + ".xml\"/>";
        membres.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), FeuilleXml(AFeuilles[i])});
    }
    membres.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                         relations + "</Relationships>"});
    membres.prepend({QStringLiteral("xl/workbook.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
                         feuilles + "</sheets></workbook>"});
    membres.prepend({QStringLiteral("[Content_Types].xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Override PartName=\"/xl/workbook.xml\" "
                     "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                     "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                     "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                     "</Types>"});
    EcrireZip(AChemin, Completes(membres, AAutres));
}

QByteArray PartieWordXml(const QByteArray& ARacine, const QByteArray& ACorps) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:" + ARacine +
           " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
           " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
           " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
           " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">" +
           ACorps + "</w:" + ARacine + ">";
}

void EcrireDocumentWord(const QString& AChemin, const QByteArray& ACorps, const QList<TkMembreZip>& AAutres) {
    QList<TkMembreZip> membres = {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {QStringLiteral("word/document.xml"), PartieWordXml("document", "<w:body>" + ACorps + "</w:body>")}};
    EcrireZip(AChemin, Completes(membres, AAutres));
}
