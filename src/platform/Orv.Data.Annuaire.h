#pragma once
// The public company directory: a search by name, SIREN or SIRET, narrowed by
// a postcode or a department, that returns the establishments found with
// their company's identity, legal form, activity, size, managers and last
// published finances; and the copy of a chosen establishment into the
// company record. The search blocks on the network and runs on a worker: it
// makes its own request per call and keeps no shared state. Nothing here
// touches the company base.
#include <QList>
#include <QString>

#include "Hote.Exception.h"
#include "Hote.Http.h"
#include "Hote.Json.h"
#include "Kelto.Entreprise.h"

// A failure of the search; the message is shown to the user as it is.
ORV_EXCEPTION(EkAnnuaire, Exception);

struct TkDirigeantAnnuaire {
    QString Nom;
    QString Prenoms;
    QString Qualite;
};

struct TkEtablissementAnnuaire {
    QString Siren;
    QString Siret;
    bool EstSiege = false;
    QString RaisonSociale;
    QString Enseigne;
    QString Sigle;
    QString Adresse;  // may hold two lines separated by CR LF
    QString CodePostal;
    QString Ville;
    QString Pays = QStringLiteral("FR");  // the country's name as the directory writes it when abroad
    bool Actif = true;
    QString DateFermeture;  // as the directory writes it
    QString NatureJuridique;
    QString Ape;
    QString Tva;
    QList<TkDirigeantAnnuaire> Dirigeants;
    QString Categorie;  // PME, ETI or GE
    int AnneeCategorie = 0;
    QString TrancheEffectif;
    int AnneeEffectif = 0;
    QString DateCreation;
    int NbEtablissements = 0;
    int NbEtablissementsOuverts = 0;
    bool AvecFinances = false;
    int AnneeFinances = 0;
    double ChiffreAffaires = 0;
    double ResultatNet = 0;
    QString DateMiseAJour;

    // Every field cleared, then Pays "FR" and Actif true.
    void Vider();
    // "Name, 75001 Paris", without the parts that are blank.
    QString Resume() const;
};

// The establishments found, for each company its head office first, then its
// other matching establishments; empty when there is nothing to search for or
// nothing was found. EkAnnuaire on failure.
QList<TkEtablissementAnnuaire> ChercherEtablissements(const QString& ANom, const QString& ACodePostal, const QString& ANumero,
                                                      int AMax);

// "ADMINISTRATION" for a legal-category code of the public sector (7…),
// "ENTREPRISE" otherwise.
QString GenreDeNature(const QString& ANature);
// The short name of the legal form of a legal-category code ("5499": "SARL").
QString FormeJuridiqueDeNature(const QString& ANature);
// Copies the establishment into the company record; the caller saves it.
void ReprendreEtablissement(TkEntreprise& AEntreprise, const TkEtablissementAnnuaire& AEtab);

// ---- the steps of the search ----

// The search address under the configured directory root; empty when both
// the number and the name are blank.
QString UrlRechercheAnnuaire(const QString& ANom, const QString& ACodePostal, const QString& ANumero, int AMax);
// A client with the directory's time-outs (6 s to connect, 10 s for the
// answer), user agent and size cap.
TkClientHttp ClientAnnuaire();
// The GET; the body as text, or EkAnnuaire.
QString DemanderAnnuaire(const QString& AUrl, const TkClientHttp& AClient = ClientAnnuaire());
// The establishments of an answer; a blank answer gives none.
QList<TkEtablissementAnnuaire> LireReponseAnnuaire(const QString& ACorps);

// ---- the readers of the answer (they never raise) ----

// A text or number member, trimmed; empty when absent, null or anything else.
QString ChaineJson(const TkJson& AObjet, const char* ANom);
// True only for the JSON value true.
bool BooleenJson(const TkJson& AObjet, const char* ANom);
// The member when it is an array, else nullptr.
const TkJson* TableauJson(const TkJson& AObjet, const char* ANom);
// The member when it is an object, else nullptr.
const TkJson* ObjetJson(const TkJson& AObjet, const char* ANom);
// A number, or a text read with a full stop as decimal separator; 0 otherwise.
double NombreJson(const TkJson& AObjet, const char* ANom);
// The figures of the latest year of the object "finances".
void LireFinancesJson(const TkJson& AResultat, TkEtablissementAnnuaire& AEtab);
// The street line (and its complement) of an establishment.
QString AdresseDeJson(const TkJson& AEtablissement);
// The establishment's own fields over those of its company.
void LireEtablissementJson(const TkJson& AEtablissement, TkEtablissementAnnuaire& AEtab);
