#pragma once
// The company's connection to its e-invoicing platform: the settings kept in
// the single PLATEFORME row (read, saved against their row version), the
// application secret and the consent's refresh token stored protected, the
// one-click consent with SUPER PDP (request, storing, withdrawal), the vault
// that rotates the stored refresh token from any thread, and the factory that
// turns the settings into a platform client. Settings are read and saved on
// the main thread; CreerPlateforme, TesterPlateforme and the clients run on
// workers from a copy of the settings.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "Kelto.Base.h"
#include "Orv.FE.Autorisation.h"
#include "Orv.FE.Plateforme.h"

struct TkReglagesPlateforme {
    QString Code;          // "MANUEL", "SUPERPDP" or "AFNOR"
    QString Environnement; // "BAC_A_SABLE" or "PRODUCTION"
    QString ModeAcces;     // "IDENTIFIANTS" or "AUTORISATION"
    QString ClientId;
    // The application secret in clear: read back unprotected, or typed before
    // a save. Never logged, never shown.
    QString Secret;
    bool ASecret = false;  // a protected secret is stored and readable on this workstation
    QString Nom;           // display name of an AFNOR-API platform
    QString UrlFlux;
    QString UrlAnnuaire;
    QString UrlJeton;
    QString Entreprise;    // the company's label at the platform
    qint64 DernierEvenement = 0;
    QString ReleveLe;
    int VersionLigne = 0;
    bool AJeton = false;   // a consent's refresh token is stored and readable on this workstation
    QString CheminBase;    // the company base file, for the vault

    bool EstApi() const;
    bool EstAccord() const;
    bool EstAfnor() const;
    bool EstBacASable() const;
    bool SaitControler() const;
    bool SaitEncaisser() const;
    bool SaitDeclarer() const;
    QString NomPlateforme() const;
    // One translated line for the main window; it carries no secret.
    QString EnClair() const;
};

struct TkPlateformeAfnorConnue {
    QString Nom;
    QString UrlFlux;
    QString UrlAnnuaire;
    QString UrlJeton;
};

// How long the vault's connection waits for a write lock held by the main
// connection: the grant has already spent the old token when the write comes.
inline constexpr int DelaiOccupeCoffreMs = 30000;

// The refresh-token vault of a consent, kept in the company base. Renouveler
// runs on any thread, under one process-wide lock, through a short-lived
// connection of its own.
class TkCoffreBase : public TkCoffreJeton {
public:
    explicit TkCoffreBase(const QString& AChemin) : FChemin(AChemin) {}
    // Raises EPlateformeFe when the base holds no consent readable here, or
    // when the consent was withdrawn or replaced while the grant ran (the
    // token obtained is then revoked and the row left as it is).
    void Renouveler(const std::function<QString(const QString&)>& ARenouveler) override;

private:
    QString FChemin;
};

TkReglagesPlateforme LireReglagesPlateforme(TkBase& ABase);
// Raises EkBase for an unknown code or an incomplete AFNOR platform, EkVersion
// when the row was saved since it was read. On success AReglages carries the
// new row version and the events cursor stored.
void EnregistrerReglagesPlateforme(TkBase& ABase, TkReglagesPlateforme& AReglages);

// The public client of the consent for the environment.
QString ClientIdAccord(const QString& AEnvironnement);
TkDemandeAccord PreparerDemandeAccord(TkBase& ABase, const QString& AEnvironnement);
// Checks the tokens of a finished consent at SUPER PDP, then stores them;
// returns the company's label there. Nothing is stored when the check fails.
QString EnregistrerAccord(TkBase& ABase, const QString& AEnvironnement, const TkJetonsAccord& AJetons);
// Revokes the stored refresh token (failures ignored) and returns to manual deposit.
void RetirerAccord(TkBase& ABase);

QList<TkPlateformeAfnorConnue> PlateformesAfnorConnues();

// A new client of the settings, or nothing for manual deposit. Raises
// EPlateformeFe when the consent or the credentials are not on this
// workstation. Safe on a worker thread.
std::unique_ptr<TkPlateformeFe> CreerPlateforme(const TkReglagesPlateforme& AReglages);
// The company's label at the platform; refuses credentials of the other
// environment. Runs on a worker thread.
QString TesterPlateforme(const TkReglagesPlateforme& AReglages);
// Stores the label found by the test (200 characters at most).
void NoterEntreprisePlateforme(TkBase& ABase, const QString& AEntreprise);
