#pragma once
// The code lists an EN 16931 invoice draws its codes from, as the official
// validation rules hold them: a code outside its list makes the invoice
// refused by the platforms.
#include <QString>

enum class TkListeCodes {
    TypesFacture,        // UNTDID 1001, invoices and credit notes (BT-3)
    Devises,             // ISO 4217 (BT-5)
    Pays,                // ISO 3166-1 alpha-2 (BT-40, BT-55, BT-80)
    MoyensPaiement,      // UNTDID 4461 (BT-81)
    CategoriesTva,       // UNTDID 5305, the EN 16931 subset (BT-95, BT-102, BT-118, BT-151)
    MotifsRemise,        // UNTDID 5189 (BT-98, BT-140)
    MotifsCharge,        // UNTDID 7161 (BT-105, BT-145)
    Exonerations,        // VATEX (BT-121)
    Unites,              // UN/ECE Recommendations 20 and 21 (BT-130)
    SchemasAdresse,      // EAS, electronic address schemes (BT-34, BT-49)
    SchemasIdentifiant,  // ISO 6523 ICD (BT-29, BT-30, BT-46, BT-47)
    CodesDateTva,        // UNTDID 2005 subset (BT-8)
};

// Whether ACode (exactly, case-sensitive) belongs to the list.
bool CodeDansListe(TkListeCodes AListe, const QString& ACode);
