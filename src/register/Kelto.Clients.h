#pragma once
// The company's clients and their e-invoicing addresses: reading, searching,
// the checks that make a client fit for an e-invoice or an e-reporting
// declaration, saving under the row-version check, deleting with the drafts,
// the circuit an invoice to the client follows, and the client's addresses,
// one of which is the default.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "Kelto.Base.h"

struct TkClient {
    qint64 Id = 0;   // 0 until the first save
    QString Genre;   // ENTREPRISE, PARTICULIER, ETRANGER or PUBLIC
    QString Nom;
    QString Siren;
    QString Siret;
    QString TvaIntra;
    QString AutreId;
    QString AutreIdSchema;
    QString Adresse1;
    QString Adresse2;
    QString CodePostal;
    QString Ville;
    QString Pays;  // two letters; empty means France
    QString Courriel;
    int VersionLigne = 0;
};

struct TkAdresseFe {
    qint64 Id = 0;
    QString TypeAdresse;  // SIREN, SIRET, SUFFIXE or AUTRE
    QString Adresse;
    QString Schema;
    QString Libelle;
    bool ParDefaut = false;
    // Unknown until the national directory is consulted, then whether it
    // lists the address as active.
    std::optional<bool> Active;
    QString Source;  // SAISIE or ANNUAIRE
};

// The territories of the French e-invoicing obligation, and the 27 member
// states of the European Union.
extern const QStringList TerritoiresFe;
extern const QStringList EtatsMembresUe;

// The address form of a type: "SIREN" the SIREN digits; "SIRET" the SIREN
// digits, "_" and the complement's digits; "SUFFIXE" the SIREN digits, "_"
// and the trimmed complement; any other type the trimmed complement.
QString ComposerAdresseFe(const QString& ATypeAdresse, const QString& ASiren, const QString& AComplement);

// FACTURE_ELECTRONIQUE, EREPORTING_PARTICULIER, EREPORTING_INTERNATIONAL, or
// CHORUS for a public administration (never stored: validation refuses it).
QString CircuitDuClient(const TkClient& AClient);

// A client from the current row of a query on CLIENTS, read by column name.
TkClient ClientDeLaLigne(const TkRequete& ARequete);
// EkBase when there is no such client.
TkClient LireClient(TkBase& ABase, qint64 AId);
// Every client, or those whose name, SIREN or town contains AFiltre; by name
// without regard to case, then id.
QList<TkClient> ListerClients(TkBase& ABase, const QString& AFiltre);

// The client's problems, in a fixed order; empty when it is fit. ABacASable
// skips the keys of the identifiers, never their lengths.
QStringList VerifierClient(const TkClient& AClient, bool ABacASable);
// Checks, then inserts (Id and VersionLigne set) or updates (VersionLigne
// incremented) and returns the id. EkBase listing every problem; EkVersion
// when the row changed or went since it was read.
qint64 EnregistrerClient(TkBase& ABase, TkClient& AClient);
// Deletes the client with its drafts and addresses in one transaction. EkBase
// when it has a validated invoice, or when another invoice cites one of its
// drafts; nothing is deleted then.
void SupprimerClient(TkBase& ABase, qint64 AId);

// The client's addresses, the default first, then by id.
QList<TkAdresseFe> LireAdressesFe(TkBase& ABase, qint64 AIdClient);
// The default address, empty when none.
QString AdresseFeParDefaut(TkBase& ABase, qint64 AIdClient);
// Why an e-invoicing address cannot be used as it stands (empty, a space of
// any kind, an invisible character), as a sentence; empty when it can.
QString ProblemeAdresseFe(const QString& AAdresse);
// Adds a typed address and returns its id; the client's first address is its
// default whatever AParDefaut says. EkBase for a missing client, an address
// with a space of any kind or an invisible character, one that does not begin with the client's SIREN (except the
// type AUTRE and a sandbox platform), or one the client already has.
qint64 AjouterAdresseFe(TkBase& ABase, qint64 AIdClient, const QString& ATypeAdresse, const QString& AAdresse,
                        const QString& ALibelle, bool AParDefaut, const QString& ASource);
void DefinirAdresseFeParDefaut(TkBase& ABase, qint64 AIdAdresse);
// Deletes the address; when it was the default, the client's remaining
// address of lowest id takes over, in the same transaction. Nothing for an
// unknown id.
void SupprimerAdresseFe(TkBase& ABase, qint64 AIdAdresse);
