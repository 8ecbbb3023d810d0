#pragma once
// What the incident unit's files share beyond its public header: the queue
// folder's small files and the post to the support service (defined with the
// queue), the names of an exception (with the reports), and the incident
// windows' state (with the windows).
#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

#include "Hote.Http.h"
#include "Orv.Incidents.h"

// ---- Orv.Incidents.Rapports.cpp
QString ClasseDe(const std::exception& AException);
QString MessageDe(const std::exception& AException);

// ---- Orv.Incidents.File.cpp
QString DecoderTexte(const QByteArray& AOctets);
bool PreparerDossier(const QString& ADossier);
bool EcrireFichierPrive(const QString& AChemin, const QByteArray& AOctets);
QString DateDuJour();
std::optional<TkReponseHttp> PosterAuSupport(const QString& AAdresse, const QByteArray& AJson, QString& ADetail);

// ---- Orv.Incidents.Fenetres.cpp
struct TkEtatFenetres {
    TkCouleursAPropos Couleurs = CouleursAProposParDefaut();
    TkFenetreSignaler* Signaler = nullptr;
    TkFenetreErreur* Erreur = nullptr;
    QString DerniereCle;
    int Repetitions = 0;
    bool Occupe = false;
};

// The incident windows' palette, the open windows and the handler's memory
// of the last error.
TkEtatFenetres& Fenetres();
