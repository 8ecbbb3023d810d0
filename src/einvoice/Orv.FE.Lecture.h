#pragma once
// Reading e-invoice files back into the EN 16931 model: CII CrossIndustryInvoice,
// UBL 2.1 Invoice and CreditNote, bare or inside a Factur-X PDF.
//
// The readers look elements up by local name on the tree of LireXml, which
// marks each one they touch. Whatever no reader touched is not an error: it
// becomes a finding "non lu : <path>" of the model, so the user sees what the
// program did not take over. A reader therefore visits every element our own
// writers produce, even those whose value it drops.
//
// Messages (EXmlLecture) are French and never translated.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Hote.Dates.h"
#include "Hote.Monnaie.h"
#include "Orv.FE.LectureXml.h"
#include "Orv.FE.Modele.h"

// Syntax of a file: 0 not recognised, 1 CII, 2 UBL, 3 Factur-X (a PDF carrying CII or UBL).
constexpr int SyntaxeInconnue = 0;
constexpr int SyntaxeCii = 1;
constexpr int SyntaxeUbl = 2;
constexpr int SyntaxeFacturX = 3;

// "CII", "UBL", "Factur-X", or "inconnu" for anything else.
QString NomSyntaxe(int ASyntaxe);

// TkNoeudXml::Valeur of the path below ANoeud; empty when ANoeud is null.
QString ValeurOuVide(const TkNoeudXml* ANoeud, const QStringList& ANoms);

// Number texts with a full stop: optional sign, ASCII digits, optional
// fraction, optional exponent, nothing else (no "nan", "inf", hexadecimal,
// grouping or unit). A blank text is 0. Otherwise EXmlLecture
// "nombre illisible : <text as received>", also beyond the range of a double.
double LireNombreXml(const QString& ATexte);
// The same grammar read exactly into an amount, rounded to the ten-thousandth
// (an exact half to the even neighbour). An amount beyond
// TkMontant::LimiteAbsolue fails like an unreadable one:
// "montant illisible : <text as received>".
TkMontant LireMontantXml(const QString& ATexte);
// True for "true" in any letter case and for "1" (once trimmed); false otherwise.
bool LireBooleenXml(const QString& ATexte);
// "yyyy-mm-dd…": year, month and day at their fixed positions, separators not
// looked at; no date when the text is shorter than 10 characters or a part is
// not digits. An impossible date raises EXmlLecture naming the text.
TkDate LireDateUbl(const QString& ATexte);
// The DateTimeString child (marked read) of a CII date element: format 102 (or
// none) with eight digits, 610 with six digits (first day of that month); no
// date otherwise or for a null node. A text that does not match its format is
// noted in AFacture (when given) as "date illisible : <text>". An impossible
// date raises EXmlLecture.
TkDate LireDateCii(const TkNoeudXml* ANoeud, TkFacture* AFacture = nullptr);
// The VAT point date code of CII (UNTDID 2475) back to the model's (UNTDID
// 2005): 5 -> 3, 29 -> 35, 72 -> 432; any other text unchanged.
QString CodeDateTvaDeCii(const QString& ACode);

// One finding "non lu : <entry>" per element of the tree no reader marked.
void NoterNonLus(const TkNoeudXml& ARacine, TkFacture& AFacture);

// Fill an empty model from a rsm:CrossIndustryInvoice root. Raises EXmlLecture
// when the transaction or its settlement is missing, or a value does not read.
void LireCii(const TkNoeudXml& ARacine, TkFacture& AFacture);
// Fill an empty model from a UBL Invoice (AAvoir false) or CreditNote root.
void LireUbl(const TkNoeudXml& ARacine, bool AAvoir, TkFacture& AFacture);

// The one entry for an e-invoice file of any syntax: a PDF has its embedded
// invoice XML read, the root chooses CII or UBL, and every element not
// consumed is noted as a finding. Returns the syntax (1, 2 or 3, never 0).
// On failure raises EXmlLecture and leaves AFacture empty; nothing is
// computed or checked here (see VerifierFacture).
int LireFactureFe(const QByteArray& AOctets, TkFacture& AFacture);
