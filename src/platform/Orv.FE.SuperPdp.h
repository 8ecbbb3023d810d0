#pragma once
// The SUPER PDP client: an approved platform reached through its own REST
// API, the only one that also takes e-reporting. Every JSON body is written
// byte for byte by TkEcrivainJson; every check of the data to declare runs
// while the body is built, so a refused declaration sends nothing.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "Hote.Json.h"
#include "Orv.FE.Plateforme.h"

class TkSuperPdp : public TkPlateformeHttp {
public:
    // Client credentials of the application.
    TkSuperPdp(const QString& AClientId, const QString& ASecret, const QString& ABase);
    // Authorised by the one-click consent: ACoffre holds the refresh token and
    // is owned from the call on, also when this constructor raises.
    TkSuperPdp(const QString& AClientId, std::unique_ptr<TkCoffreJeton> ACoffre, const QString& ABase);

    QString Nom() const override;
    QString Entreprise() override;
    bool EstBacASable() override;
    TkRapportPlateforme Controler(const QByteArray& AOctets, const QString& ANomFichier) override;
    QString Envoyer(const QByteArray& AOctets, const QString& ASyntaxe, const QString& AReference) override;
    QList<TkEvenementPlateforme> Evenements(qint64& ARepere, bool& AEncore) override;
    QString Encaisser(const QString& AIdFacture, const TkEncaissement& AEncaissement) override;
    QList<TkEntreeAnnuaire> Annuaire(const QString& ASiren) override;
    QList<TkEnvoiTenu> ChercherEnvois(const QString& AReference) override;
    bool SaitDeclarer() const override { return true; }
    void DeclarerRegimeTva(const QString& ARegime, bool ADebits) override;
    QStringList DeclarerVentes(const QList<TkVenteDeclaree>& AVentes) override;
    QStringList DeclarerEncaissements(const QList<TkEncaissement>& AEncaissements) override;
    QString DeclarerVenteInternationale(const TkFacture& AFacture) override;
    QStringList DeclarerEncaissementsInternationaux(const QList<TkEncaissementInternational>& AEncaissements) override;
    QString ApercuDeclaration(TkDate ADate, const QString& ANature) override;
    QList<TkDeclaration> Declarations(qint64& AApres, bool& AEncore) override;

    // The readings of an answer, apart from the request: records, or
    // EPlateformeFe for an answer that cannot be used.
    QList<TkEvenementPlateforme> LireEvenements(const QByteArray& AReponse, qint64& ARepere, bool& AEncore) const;
    QList<TkDeclaration> LireDeclarations(const QByteArray& AReponse, qint64& AApres, bool& AEncore) const;
    // The invoices listed under the reference AReference, with what the
    // list says of each (a member that does not read is left unsaid).
    QList<TkEnvoiTenu> LireEnvoisTenus(const QByteArray& AReponse, const QString& AReference) const;

private:
    // The JSON object of an answer, or EPlateformeFe AManque.
    TkJson DemanderObjet(const QString& AMethode, const QString& AChemin, const QByteArray& ACorps,
                         const QString& AOperation, const QString& AManque);
    QStringList Identifiants(const QString& AChemin, const QByteArray& ACorps, const QString& AOperation);

    QString FBase;
    QString FEnv;
    QString FEntreprise;
};
