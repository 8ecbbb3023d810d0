#pragma once
// The French forms of the numbers, amounts, dates and identifiers printed on
// an invoice.
#include <QString>
#include <QStringList>

#include "Kelto.FacturX.Planche.h"
#include "Kelto.Presentation.h"
#include "Orv.FE.Modele.h"

// French forms of invoice texts, the same on every workstation: a decimal
// comma, U+00A0 between thousands and before "€" and "%".
QString FormatNombre(double AValeur, const QString& AFormat);
QString TexteMontant(TkMontant AMontant);       // "1 234,50"
QString TexteMontantEuro(TkMontant AMontant);   // "1 234,50 €"
QString TextePourcentage(double ATaux);         // "20 %", "5,5 %"
QString TexteDate(TkDate ADate);                // "dd/mm/yyyy"; empty for none
QString GrouperParQuatre(const QString& ATexte);  // IBAN display
QString GrouperSiren(const QString& ATexte);      // "123 456 789" for nine characters
QString TitreDuGenre(const QString& ATypeCode);   // FACTURE, AVOIR, …
QString MotDuGenre(const QString& ATypeCode);     // Facture or Avoir
QStringList LignesAdresse(const TkFeAdresse& AAdresse);
int CouleurOu(int ACouleur, int ADefaut);
TkCote CoteDe(TkCotePres ACote);
// A decoration's text with its brace tokens replaced; unknown ones stay.
QString RemplacerJetons(const QString& ATexte, const TkFacture& AFacture, const QString& AObjet, int APage, int APages);
