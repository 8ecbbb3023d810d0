#pragma once
// What the incident unit's files share beyond its public header: the names
// of an exception (defined with the reports), the queue folder's small files
// and the post to the support service (with the queue), and the incident
// windows' state (with the windows). It includes no header of the unit, so
// that every file of it may include it.
#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

#include "Hote.Exception.h"
#include "Hote.Http.h"
#include "Orv.FenetrePeinte.h"

class TkFenetreSignaler;
class TkFenetreErreur;

// ---- Orv.Incidents.cpp
QString ClasseDe(const std::exception& AException);
// The reason of a failure for a result's detail: MessageDe (the host's), or "erreur inconnue".
QString RaisonDe(const std::exception_ptr& AErreur);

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
