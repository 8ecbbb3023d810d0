#pragma once
// The client of any platform that offers the AFNOR e-invoicing API: a flow
// service (invoices sent, flows searched, lifecycle messages read), a
// directory service and an OAuth2 token service with client credentials.
// It does not take e-reporting. Its event cursor is a moment: microseconds
// since 1970-01-01 00:00:00 UTC of the latest flow update seen.
#include <QByteArray>
#include <QList>
#include <QString>

#include "Hote.Dates.h"
#include "Orv.FE.Plateforme.h"

class TkApiAfnor : public TkPlateformeHttp {
public:
    // Pages of one events fetch at most; a platform that goes on paging
    // beyond them gets an error rather than a worker looping for ever.
    static constexpr int PagesMax = 1000;

    TkApiAfnor(const QString& ANom, const QString& AUrlFlux, const QString& AUrlAnnuaire, const QString& AUrlJeton,
               const QString& AClientId, const QString& ASecret, bool ABacASable);

    QString Nom() const override;
    QString Entreprise() override;
    bool EstBacASable() override;
    TkRapportPlateforme Controler(const QByteArray& AOctets, const QString& ANomFichier) override;
    QString Envoyer(const QByteArray& AOctets, const QString& ASyntaxe, const QString& AReference) override;
    // Every page in one call; AEncore always comes back false.
    QList<TkEvenementPlateforme> Evenements(qint64& ARepere, bool& AEncore) override;
    QString Encaisser(const QString& AIdFacture, const TkEncaissement& AEncaissement) override;
    QList<TkEntreeAnnuaire> Annuaire(const QString& ASiren) override;
    QList<TkEnvoiTenu> ChercherEnvois(const QString& AReference) override;

    // The lifecycle message of an incoming flow, fetched: its events, each
    // dated ADate; one unreadable event (TkEvenementPlateforme::Illisible)
    // when the document is not found or does not read.
    QList<TkEvenementPlateforme> LireCycleDeVie(const QString& AIdFlux, TkDate ADate);
    // The reading of such a message alone: nothing when it does not parse.
    static QList<TkEvenementPlateforme> EvenementsCycleDeVie(const QByteArray& ADocument, const QString& AIdFlux, TkDate ADate);

private:
    static QList<TkEvenementPlateforme> LireDocumentCycleDeVie(const QByteArray& ADocument, const QString& AIdFlux, TkDate ADate,
                                                              QString& AErreur);
    QByteArray Demander(const QString& AUrl, const QByteArray& ACorps, const QString& AOperation);

    QString FNom;
    QString FUrlFlux;
    QString FUrlAnnuaire;
    bool FBacASable = false;
    QString FEntreprise;
};

// A local date-time on the cursor scale: microseconds since 1970-01-01 UTC,
// the offset in force at that moment removed.
qint64 MicrosecondesUnix(TkDate AMomentLocal);
// The moment of an "updatedAt" text: "yyyy-mm-dd", "T", "t" or a blank,
// "hh:nn:ss", an optional fraction (six digits kept), then "Z", an offset
// "+hh:mm" / "-hh:mm" or nothing; a year from 1970. Anything else gives 0.
qint64 MomentMiseAJour(const QString& ATexte);
// "yyyy-mm-ddThh:nn:ss.uuuuuuZ" of a moment; a negative one is the epoch.
QString TexteMoment(qint64 AMoment);
