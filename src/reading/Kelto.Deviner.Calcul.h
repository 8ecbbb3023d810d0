#pragma once
// The arithmetic of an invoice line's figures: a quantity written with its unit
// in one cell, the base a price is given for ("/1000"), a discount's rate, and
// the net price that makes quantity × price the amount.
#include <QString>

#include "Kelto.Document.h"

// "20 Unit(s)", "12,500 kg", "3 h": a number followed by one unit word, which AUnite receives as written. False for
// a number alone, a word before the number, or more than a unit after it.
bool QuantiteEtUniteDuTexte(const QString& ATexte, double& AQuantite, QString& AUnite);
// The quantity of a number cell, or of a cell that writes a quantity and its unit (AUnite then set); AColonne 0 or a
// hidden cell gives false.
bool QuantiteDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& AQuantite, QString& AUnite);
// The base a price is given for: "/1000", "/ 100", "1000", "les 100", "%" (per hundred), "/kg" (1: per unit of
// measure). False for any other text and for a base that is not 1, 10, 100 or 1000.
bool BaseDuTexte(const QString& ATexte, double& ABase);
bool BaseDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ABase);
// The same readings of a cell already fetched (and visible).
bool QuantiteDeLaCellule(const TkCellule& ACellule, double& AQuantite, QString& AUnite);
bool BaseDeLaCellule(const TkCellule& ACellule, double& ABase);
bool RemiseDeLaCellule(const TkCellule& ACellule, double& ARemise);
// A discount's rate in percent, 0 to under 100: "10%", "10 %", "-10 %", 10; a percent cell that holds its fraction
// (0,1 shown as "10 %") gives 10. An empty cell gives false.
bool RemiseDeLaCase(const TkFeuille& AFeuille, int ALigne, int AColonne, double& ARemise);
// The net unit price: the price less ARemise percent, divided by ABase.
double PrixNet(double APrix, double ARemise, double ABase);
// Quantity × price makes the amount, to the cent (a price of cents on many units may round by half a cent a unit).
bool ProduitAuCentime(double AQuantite, double APrix, double AMontant);
