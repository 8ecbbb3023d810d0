#pragma once
// A company with something in every page: clients of the three routes, the
// series of the year, drafts, validated and issued invoices, and statuses,
// all written through the register and the issuing as the program writes
// them. For the pages' tests and for the gallery's seeded data folder.
#include <QList>
#include <QString>

#include "Hote.Dates.h"
#include "Kelto.Base.h"
#include "Kelto.Registre.h"

struct TkDonneesExemple {
    qint64 IdSerie = 0;
    qint64 ClientEntreprise = 0;  // a French company with its default e-invoicing address
    qint64 ClientParticulier = 0;
    qint64 ClientEtranger = 0;
    qint64 Brouillon = 0;         // a draft for the company
    qint64 Validee = 0;           // validated for the private person, not issued
    qint64 Emise = 0;             // issued for the company (CII), with statuses 200 and 205
    qint64 FluxEmis = 0;
    qint64 Refusee = 0;           // issued (UBL), refused by the platform (210)
    qint64 FluxRefuse = 0;
};

// Three lines at 20 % and 5.5 %.
QList<TkLigne> LignesExemple();
// A service line at 20 % (without a unit when AUnite is empty).
TkLigne LigneService(const QString& ADesignation, double AQuantite, double APrix, const QString& AUnite = QString());
// A draft of type 380 for the client in that series, dated ADate, of those lines.
TkFactureSaisie BrouillonDe(qint64 AIdClient, qint64 AIdSerie, TkDate ADate, const QString& AObjet, const QList<TkLigne>& ALignes);
// The three clients, saved.
void SemerClients(TkBase& ABase, TkDonneesExemple& ADonnees);
// A draft of type 380 for the client, dated ADate, with LignesExemple.
TkFactureSaisie BrouillonExemple(qint64 AIdClient, qint64 AIdSerie, TkDate ADate);
// Everything above in ABase (its company completed first), dated this year.
TkDonneesExemple SemerDonnees(TkBase& ABase);
// A new company (CreerEntreprise: it becomes the open one) with SemerDonnees.
TkDonneesExemple SemerEntrepriseExemple();
