#pragma once
// The issuing company of the issuing, Factur-X and platform tests: a workshop
// in Lyon, taxed monthly, reachable on the platforms at its SIREN; and its
// client, a French company; and a private person among the clients.
#include <QString>

#include "Kelto.Base.h"
#include "Kelto.Clients.h"
#include "Kelto.Entreprise.h"

inline const QString SirenEntrepriseExemple = QStringLiteral("732829320");
inline const QString SirenClientExemple = QStringLiteral("542107651");

// The client as entered, not yet saved.
inline TkClient ClientExemple() {
    TkClient c;
    c.Genre = QStringLiteral("ENTREPRISE");
    c.Nom = QStringLiteral("Menuiserie Ouest");
    c.Siren = SirenClientExemple;
    c.Adresse1 = QStringLiteral("4 quai Est");
    c.CodePostal = QStringLiteral("56100");
    c.Ville = QStringLiteral("Lorient");
    return c;
}

// A private person as entered, not yet saved (no country: France).
inline TkClient ParticulierExemple() {
    TkClient p;
    p.Genre = QStringLiteral("PARTICULIER");
    p.Nom = QStringLiteral("Jeanne Martin");
    p.Adresse1 = QStringLiteral("8 allée des Tilleuls");
    p.CodePostal = QStringLiteral("35000");
    p.Ville = QStringLiteral("Rennes");
    return p;
}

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
