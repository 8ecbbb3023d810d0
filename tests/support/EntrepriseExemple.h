#pragma once
// The issuing company of the issuing, Factur-X and platform tests: a workshop
// in Lyon, taxed monthly, reachable on the platforms at its SIREN.
#include <QString>

#include "Kelto.Base.h"
#include "Kelto.Entreprise.h"

inline const QString SirenEntrepriseExemple = QStringLiteral("732829320");

inline void CompleterEntrepriseExemple(TkBase& ABase) {
    TkEntreprise e = LireEntreprise(ABase);
    e.RaisonSociale = QStringLiteral("Atelier Dupré");
    e.Siren = SirenEntrepriseExemple;
    e.Siret = QStringLiteral("73282932000009");
    e.TvaIntra = QStringLiteral("FR44732829320");
    e.Adresse1 = QStringLiteral("3 rue des Lilas");
    e.CodePostal = QStringLiteral("69003");
    e.Ville = QStringLiteral("Lyon");
    e.Iban = QStringLiteral("FR7630006000011234567890189");
    e.RegimeTva = QStringLiteral("REEL_MENSUEL");
    e.AdresseFe = SirenEntrepriseExemple;
    EnregistrerEntreprise(ABase, e);
}
