// The queue of reports that could not leave and their sending: the queue
// folder kept private and within its bounds, the day's count of reports, the
// post to the support service and the reading of its answer, the resend of
// the queued files on the background runner, and the sentence that tells the
// user how a send went.
#include "Orv.Incidents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

#include "Hote.Exception.h"
#include "Hote.Horloge.h"
#include "Hote.Http.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

#include "Orv.Incidents.Interne.h"

#ifndef LEDRA_ADRESSE_INCIDENTS
#define LEDRA_ADRESSE_INCIDENTS "https://support.invalid/support/incident/"
#endif

namespace {

std::atomic<bool> ArretRenvoi = false;

constexpr qsizetype TailleReponseMax = 1024 * 1024;
constexpr qint64 TailleFichierAttenteMax = 4 * 1024 * 1024;
constexpr int ProtocoleIncidents = 1;
const QString NomEnvois = QStringLiteral("envois.txt");
const QString NomRefuses = QStringLiteral("refuses");

QString AgentUtilisateur() {
    const TkConfigIncidents c = ConfigIncidents();
    return QStringLiteral("Orv-Incidents/%1 (%2 %3)").arg(ProtocoleIncidents).arg(c.Produit, c.Version);
}

}  // namespace

// Bytes of a small file as text: a UTF-8 byte-order mark dropped, Latin-1
// when the bytes are not UTF-8.
QString DecoderTexte(const QByteArray& AOctets) {
    QByteArray octets = AOctets;
    if (octets.startsWith("\xEF\xBB\xBF")) octets.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = utf8(octets);
    return utf8.hasError() ? QString::fromLatin1(octets) : texte;
}

// The queue folder made and kept private to the user.
bool PreparerDossier(const QString& ADossier) {
    if (!QDir().mkpath(ADossier)) return false;
    QFile::setPermissions(ADossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool EcrireFichierPrive(const QString& AChemin, const QByteArray& AOctets) {
    QSaveFile f(AChemin);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(AOctets) != AOctets.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QString DateDuJour() { return MaintenantLocal().date().toString(QStringLiteral("yyyy-MM-dd")); }

QString DossierAttenteIncidents() {
    const QString impose = ConfigIncidents().DossierAttente;
    if (!impose.isEmpty()) return impose.endsWith(QLatin1Char('/')) ? impose : impose + QLatin1Char('/');
    return DossierDonnees() + QStringLiteral("/incidents/");
}

int CompteEnvoisDuJour(const QByteArray& AOctets, const QString& ADate) {
    const QStringList parties = DecoderTexte(AOctets).trimmed().split(QLatin1Char(' '));
    if (parties.size() != 2 || parties[0] != ADate) return 0;
    bool ok = false;
    const int n = parties[1].toInt(&ok);
    return ok ? n : 0;
}

int EnvoisDuJour() {
    try {
        QMutexLocker verrou(&VerrouIncidents());
        const QString chemin = DossierAttenteIncidents() + NomEnvois;
        if (!QFileInfo::exists(chemin)) return 0;
        const std::optional<QByteArray> octets = LireFichierBorne(chemin, 4096);
        return octets ? CompteEnvoisDuJour(*octets, DateDuJour()) : 0;
    } catch (...) {
        return 0;
    }
}

void NoterEnvoiDuJour() {
    try {
        QMutexLocker verrou(&VerrouIncidents());
        const int n = EnvoisDuJour();
        const QString dossier = DossierAttenteIncidents();
        if (!PreparerDossier(dossier)) return;
        EcrireFichierPrive(dossier + NomEnvois, (DateDuJour() + QLatin1Char(' ') + QString::number(n + 1)).toUtf8());
    } catch (...) {
    }
}

namespace {

// ATexte shortened so that its JSON form loses at least AOctets bytes, with
// " […]" at its end; empty when nothing of it would be left.
QString Raccourcir(const QString& ATexte, qsizetype AOctets) {
    const auto taille = [](QChar AC) -> qsizetype {
        const char16_t u = AC.unicode();
        if (u == '"' || u == '\\' || u == 8 || u == 9 || u == 10 || u == 12 || u == 13) return 2;
        return u < 32 || u > 127 ? 6 : 1;
    };
    qsizetype total = 0;
    for (const QChar c : ATexte) total += taille(c);
    // " […]" takes 9 bytes, the ellipsis being escaped in 6.
    const qsizetype budget = total - AOctets - 9;
    if (budget <= 0) return QString();
    qsizetype garde = 0, pris = 0;
    while (garde < ATexte.size() && pris + taille(ATexte.at(garde)) <= budget) pris += taille(ATexte.at(garde++));
    // Never half of a surrogate pair.
    if (garde > 0 && ATexte.at(garde - 1).isHighSurrogate()) --garde;
    return ATexte.left(garde) + QStringLiteral(" […]");
}

// Keeps the folder within FichiersEnAttenteMax files and OctetsEnAttenteMax
// bytes of "*.json", dropping the oldest (first by name) with a log line.
void BornerDossierAttente(const QString& ADossier) {
    QMutexLocker verrou(&VerrouIncidents());
    const QFileInfoList fichiers =
        QDir(ADossier).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Name);
    qint64 octets = 0;
    for (const QFileInfo& f : fichiers) octets += f.size();
    for (qsizetype i = 0, reste = fichiers.size(); i < fichiers.size() && (reste > FichiersEnAttenteMax || octets > OctetsEnAttenteMax);
         ++i, --reste) {
        octets -= fichiers[i].size();
        QFile::remove(fichiers[i].filePath());
        Journaliser(QStringLiteral("File d'attente du support pleine : ") + fichiers[i].fileName() +
                    QStringLiteral(", la plus ancienne, est supprimée"));
    }
}

// Moves a queued file to the folder "refuses" (removes it when it cannot be
// moved), so that the files after it go.
void MettreDeCote(const QString& AChemin, const QString& ARaison) {
    const QString refuses = DossierAttenteIncidents() + NomRefuses;
    const QString cible = refuses + QLatin1Char('/') + QFileInfo(AChemin).fileName();
    QFile::remove(cible);
    if (!PreparerDossier(refuses) || !QFile::rename(AChemin, cible)) QFile::remove(AChemin);
    Journaliser(QStringLiteral("Rapport en attente mis de côté (") + ARaison + QStringLiteral(") : ") + QFileInfo(AChemin).fileName());
    BornerDossierAttente(refuses);
}

}  // namespace

QString JsonIncidentEnAttente(const TkIncident& AIncident) {
    TkIncident r = AIncident;
    for (;;) {
        const QString json = JsonIncidentBorne(r);
        // Plain ASCII: its length is its size.
        const qsizetype exces = json.size() - TailleJsonIncidentMax;
        if (exces <= 0) return json;
        QList<QString*> textes{&r.Texte, &r.Message, &r.Phrase, &r.Courriel, &r.Classe, &r.Fenetre, &r.Controle,
                               &r.NomPoste, &r.Contexte.Sql, &r.Contexte.Ecran, &r.Contexte.Action,
                               &r.Contexte.Dossier, &r.Contexte.Utilisateur, &r.Contexte.Serveur};
        for (QStringList* liste : {&r.Fil, &r.Pile, &r.Poste})
            for (QString& ligne : *liste) textes.append(&ligne);
        QString* plusLong = nullptr;
        for (QString* t : textes)
            if (!plusLong || t->size() > plusLong->size()) plusLong = t;
        // Every text empty: the fixed members alone are far below the bound.
        if (!plusLong || plusLong->isEmpty()) return json;
        *plusLong = Raccourcir(*plusLong, exces);
    }
}

QString MettreIncidentEnAttente(const TkIncident& AIncident) {
    try {
        const QString dossier = DossierAttenteIncidents();
        // The name comes from the report; a foreign one never leaves the folder.
        if (AIncident.Id.isEmpty() || AIncident.Id.contains(QLatin1Char('/')) || AIncident.Id.startsWith(QLatin1Char('.')))
            return QString();
        if (!PreparerDossier(dossier)) return QString();
        const QString chemin = dossier + AIncident.Id + QStringLiteral(".json");
        if (!EcrireFichierPrive(chemin, JsonIncidentEnAttente(AIncident).toUtf8())) return QString();
        BornerDossierAttente(dossier);
        return QFileInfo::exists(chemin) ? chemin : QString();
    } catch (...) {
        return QString();
    }
}

QStringList IncidentsEnAttente() {
    const QString dossier = DossierAttenteIncidents();
    // Files left beyond the bound (an older version, a copy of the folder, a
    // resend that never got through) go before the queue is read.
    if (QFileInfo(dossier).isDir()) BornerDossierAttente(dossier);
    QStringList chemins;
    const QStringList noms = QDir(dossier).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& nom : noms) chemins.append(dossier + nom);
    chemins.sort();
    return chemins;
}

std::optional<TkJson> LireObjetJson(const QString& ATexte) {
    std::optional<TkJson> j = EssayerLireJson(ATexte.toUtf8(), TailleReponseMax);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

QString ValeurJson(const std::optional<TkJson>& AObjet, const char* ACle) {
    if (!AObjet) return QString();
    return JsonTexte(*AObjet, ACle);
}

TkResultatEnvoi LireReponseSupport(int AStatut, const QString& ACorps) {
    TkResultatEnvoi r;
    r.Statut = AStatut;
    const std::optional<TkJson> objet = LireObjetJson(ACorps);
    r.Numero = ValeurJson(objet, "numero");
    r.Raison = ValeurJson(objet, "raison");
    r.Mot = ValeurJson(objet, "mot");
    if (objet) {
        if (const TkJson* restant = JsonMembre(*objet, "restant_ip"); restant && restant->is_number()) {
            const double v = restant->get<double>();
            if (std::isfinite(v)) {
                r.RestantIpConnu = true;
                r.RestantIp = static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
            }
        }
    }
    const QString detailHttp =
        QStringLiteral("HTTP %1").arg(AStatut) + (r.Raison.isEmpty() ? QString() : QStringLiteral(", ") + r.Raison);
    if (AStatut == 200 || AStatut == 201) {
        if (!r.Numero.isEmpty()) {
            r.Issue = TkIssueEnvoi::ieEnvoye;
        } else {
            r.Issue = TkIssueEnvoi::ieEnAttente;
            r.Detail = QStringLiteral("réponse sans numéro");
        }
    } else if (AStatut == 400 || AStatut == 413 || AStatut == 415 || AStatut == 422 ||
               (AStatut == 403 && r.Raison == QStringLiteral("adresse_non_verifiee"))) {
        r.Issue = TkIssueEnvoi::ieRefuse;
        r.Detail = detailHttp;
    } else {
        r.Issue = TkIssueEnvoi::ieEnAttente;
        r.Detail = detailHttp;
    }
    return r;
}

// Posts AJson to the support service. Reports and requests carry e-mail
// addresses and workstation details: they travel over TLS, plain http only
// to this machine; another address is refused with ADetail and nothing sent.
std::optional<TkReponseHttp> PosterAuSupport(const QString& AAdresse, const QByteArray& AJson, QString& ADetail) {
    const QString schema = AAdresse.section(QLatin1Char(':'), 0, 0).toLower();
    if (schema != QStringLiteral("https") && !(schema == QStringLiteral("http") && EstAdresseLocale(AAdresse))) {
        ADetail = QStringLiteral("adresse refusée (https exigé) : ") + AAdresse;
        return std::nullopt;
    }
    TkClientHttp client;
    client.DelaiConnexion = 5000;
    client.DelaiReponse = 10000;
    client.DelaiTotal = 10000;
    client.TailleMax = TailleReponseMax;
    client.AgentUtilisateur = AgentUtilisateur().toUtf8();
    return client.Post(AAdresse, AJson, {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")}});
}


TkResultatEnvoi PosterIncident(const QString& AJson) {
    TkResultatEnvoi r;
    try {
        const TkConfigIncidents config = ConfigIncidents();
        const QString adresse = config.Adresse.isEmpty() ? QStringLiteral(LEDRA_ADRESSE_INCIDENTS) : config.Adresse;
        const std::optional<TkReponseHttp> reponse = PosterAuSupport(adresse, AJson.toUtf8(), r.Detail);
        if (!reponse) return r;
        return LireReponseSupport(reponse->Statut, QString::fromUtf8(reponse->Corps));
    } catch (...) {
        r.Detail = RaisonDe(std::current_exception());
    }
    return r;
}

TkResultatEnvoi EnvoyerIncident(TkIncident& AIncident) {
    TkResultatEnvoi r;
    if (EnvoisDuJour() < EnvoisParJourMax) {
        r = PosterIncident(JsonIncidentBorne(AIncident));
        switch (r.Issue) {
            case TkIssueEnvoi::ieEnvoye:
                AIncident.Numero = r.Numero;
                NoterEnvoiDuJour();
                AjouterAuFil(QStringLiteral("incident ") + r.Numero + QStringLiteral(" signalé"));
                break;
            case TkIssueEnvoi::ieEnAttente: MettreIncidentEnAttente(AIncident); break;
            case TkIssueEnvoi::ieRefuse:
            case TkIssueEnvoi::ieLimite: break;
        }
    } else {
        r.Issue = TkIssueEnvoi::ieLimite;
        r.Detail = Format(QStringLiteral("%d envois aujourd'hui"), {EnvoisParJourMax});
        MettreIncidentEnAttente(AIncident);
    }
    return r;
}

void RenvoyerEnAttente(const std::function<bool()>& AArreter) {
    try {
        for (const QString& chemin : IncidentsEnAttente()) {
            if ((AArreter && AArreter()) || EnvoisDuJour() >= EnvoisParJourMax) return;
            bool tropGros = false;
            QString erreur;
            const std::optional<QByteArray> octets = LireFichierBorne(chemin, TailleFichierAttenteMax, &tropGros, &erreur);
            if (!octets) {
                // Gone meanwhile (dropped by the folder's bound): nothing to set aside.
                if (!QFileInfo::exists(chemin)) continue;
                MettreDeCote(chemin, tropGros ? Format(QStringLiteral("plus de %d octets"), {TailleFichierAttenteMax}) : erreur);
                continue;
            }
            QString json = QString::fromUtf8(*octets);
            if (json.startsWith(QChar(0xFEFF))) json.remove(0, 1);
            const TkResultatEnvoi r = PosterIncident(json);
            if (r.Issue == TkIssueEnvoi::ieEnvoye) {
                NoterEnvoiDuJour();
                QFile::remove(chemin);
            } else if (r.Issue == TkIssueEnvoi::ieRefuse) {
                MettreDeCote(chemin, QStringLiteral("refusé par le support, ") + r.Detail);
            } else {
                return;
            }
        }
    } catch (...) {
    }
}

void ArreterRenvoiIncidents() { ArretRenvoi = true; }

void RenvoyerEnAttenteEnFond() {
    if (IncidentsEnAttente().isEmpty() || ArretRenvoi || !QCoreApplication::instance()) return;
    HorsDuFil([] { RenvoyerEnAttente([] { return ArretRenvoi.load(); }); }, {});
    // Added after the runner's own end routine, so it runs first: the resend
    // stops at its next file while the runner waits for it.
    static std::once_flag inscrit;
    std::call_once(inscrit, [] { qAddPostRoutine(ArreterRenvoiIncidents); });
}

QString TexteResultatEnvoi(const TkResultatEnvoi& AResultat) {
    const QString& raison = AResultat.Raison;
    if (raison == QStringLiteral("limite_ip"))
        return Traduire(QStringLiteral("La limite du jour est atteinte pour votre connexion internet. Votre message est gardé et partira demain."));
    if (raison == QStringLiteral("limite_site"))
        return Traduire(QStringLiteral("Le support reçoit beaucoup de messages aujourd'hui : le vôtre est gardé et partira demain."));
    if (raison == QStringLiteral("limite_poste"))
        return Traduire(QStringLiteral("Limite du jour atteinte pour les questions et les idées : revenez demain."));
    if (raison == QStringLiteral("mot_indesirable"))
        return Traduire(QStringLiteral("Mot indésirable détecté : merci de reformuler votre message."));
    if (raison == QStringLiteral("adresse_non_verifiee"))
        return Traduire(QStringLiteral("Votre adresse doit être vérifiée de nouveau : cliquez sur Envoyer pour recevoir un code."));
    switch (AResultat.Issue) {
        case TkIssueEnvoi::ieEnvoye:
            return FormatTraduit(QStringLiteral("Incident %s signalé au support. Merci."), {AResultat.Numero});
        case TkIssueEnvoi::ieRefuse:
            return FormatTraduit(QStringLiteral("Le site a refusé ce rapport (%s)."), {AResultat.Detail});
        case TkIssueEnvoi::ieLimite:
            return Traduire(QStringLiteral("Dix rapports sont déjà partis aujourd'hui : celui-ci est gardé sur ce poste et partira au prochain lancement."));
        case TkIssueEnvoi::ieEnAttente: break;
    }
    return Traduire(QStringLiteral("Pas de réponse du site : le rapport est gardé sur ce poste et partira au prochain lancement."));
}
