#pragma once
// Reading of PDF files and pictures into a read document of one sheet,
// "Document": pages with a usable text layer are read from it, the others
// (and every picture) by character recognition on a worker thread, and the
// positioned words of all pages are laid out into rows and columns.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "Hote.Ocr.h"
#include "Kelto.Disposition.h"
#include "Kelto.Document.h"

// ".pdf", without regard to case (the extension with its dot).
bool EstExtensionPdf(const QString& AExtension);
// ".png", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp" or ".gif", without regard to case.
bool EstExtensionImage(const QString& AExtension);

// Largest gap inside a cell, in median word heights: text layer only, or with recognition.
inline constexpr double kEspacementTexte = 0.4;
inline constexpr double kEspacementOcr = 0.8;

// The bytes of a document to read, within the size a document may have. Raises EkLecture.
QByteArray LireOctetsDocument(const QString& AFichier);

// The entry: a PDF or a picture by its extension. Raises EkLecture. ASuivi,
// when given, is told each step (each page drawn, then recognised, then the
// words laid out) and stops the reading at the next one when asked.
std::unique_ptr<TkDocumentLu> LirePdfOuImage(const QString& AFichier, TkSuiviLecture* ASuivi = nullptr);
std::unique_ptr<TkDocumentLu> LirePdf(const QString& AFichier, TkSuiviLecture* ASuivi = nullptr);
std::unique_ptr<TkDocumentLu> LireImage(const QString& AFichier, TkSuiviLecture* ASuivi = nullptr);

// Runs ATravail on a thread of its own and waits for it; whatever it raises
// comes back as EkLecture with the same message (the class name when empty).
void DansUnFil(const std::function<void()>& ATravail);

// The words of a recognised page, boxes multiplied by AEchelle, texts mended,
// each doubtful when the engine was unsure of it (EstDouteux);
// on a page whose text the engine found turned by at most kAngleMaxRedresse
// degrees, each box is moved as if the page had been turned level about its
// middle.
QList<TkMotPose> MotsDeLaPageLue(const TkPageLue& ALue, int APage, double AEchelle);
inline constexpr double kAngleMaxRedresse = 10;
// A recognised word of a lower confidence (0 to 100) is doubtful (TkMotPose::Douteux).
inline constexpr float kConfianceSure = 70;
bool EstDouteux(const TkMotLu& AMot);
// Mends the usual confusions of recognition in a word: "0/0" at the end of a
// number is "%", and in a word mostly of digits O, o, I and l beside digits
// are digits. AParentheseOuverte: a parenthesis opened before the word in its
// text (its cell, however wrapped) is not closed yet; AParentheseFermee: one
// closes after it there.
QString CorrigerTexteOcr(const QString& ATexte, bool AParentheseOuverte = false, bool AParentheseFermee = false);

// A PDF whose renderer counts more pages is refused.
inline constexpr int kPagesMaxPdfLu = 2000;
