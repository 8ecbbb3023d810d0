#include "Kelto.Import.h"

#include "Kelto.Documents.h"
#include "Kelto.LectureImage.h"
#include "Kelto.LectureTableur.h"
#include "Kelto.LectureWord.h"
#include "Orv.Langue.h"

std::unique_ptr<TkDocumentLu> LireDocument(const QString& AFichier) {
    const QString extension = ExtensionDocument(AFichier);
    static const QStringList tableurs = {QStringLiteral(".xlsx"), QStringLiteral(".xlsm"), QStringLiteral(".xls"), QStringLiteral(".csv"),
                                         QStringLiteral(".txt")};
    if (tableurs.contains(extension)) return LireTableur(AFichier);
    if (EstExtensionDocx(extension) || EstExtensionDoc(extension)) return LireWord(AFichier);
    if (EstExtensionPdf(extension) || EstExtensionImage(extension)) return LirePdfOuImage(AFichier);
    throw EkLecture(FormatTraduit(QStringLiteral("Orv Ledra ne lit pas encore ce genre de document (%s) : Excel, CSV, Word, PDF, photos et "
                                                 "factures électroniques (Factur-X, CII, UBL)."),
                                  {extension}));
}
