#include "Kelto.Plateforme.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Json.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Clients.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Emission.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.Interne.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.Core.Secret.h"
#include "Orv.FE.Afnor.h"
#include "Orv.FE.Lecture.h"
#include "Orv.FE.SuperPdp.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- statuses

namespace {

// The stored moment of an event; an event without a date is stored at the
// day count 0 of the register's dates.
QString HorodatageEvenement(TkDate ADate) {
    static const QDateTime Origine(QDate(1899, 12, 30), QTime(0, 0));
    return HorodatageUtc(ADate.EstVide() ? Origine : ADate.VersQDateTime());
}

bool ReformeNoteeUneFois(int ACode) {
    return ACode == 200 || ACode == 201 || ACode == 202 || ACode == 203 || ACode == 213 || ACode == 501;
}

const QString MotifMontant = QStringLiteral("#,##0.00");

// A payment of the file left without an answer, settled by the platform's
// "paid" status that AEvenement brings (below, with the payments).
void LeverParLeStatut(TkBase& ABase, qint64 AIdFlux, const TkEvenementPlateforme& AEvenement);

}  // namespace


QList<TkEvenementPlateforme> ReleverEvenements(const TkReglagesPlateforme& AReglages, qint64& ARepere) {
    QList<TkEvenementPlateforme> resultat;
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client) return resultat;
    for (int page = 1;; ++page) {
        const qint64 avant = ARepere;
        bool encore = false;
        const QList<TkEvenementPlateforme> lot = client->Evenements(ARepere, encore);
        resultat << lot;
        // A page that leaves the cursor where it was would come back for ever.
        if (!encore || lot.isEmpty() || ARepere == avant) break;
        if (page >= PagesEvenementsMax) {
            Journaliser(Format(QStringLiteral("Relève des événements arrêtée après %d pages, reprise au repère %d à la prochaine relève"),
                               {PagesEvenementsMax, ARepere}));
            break;
        }
    }
    return resultat;
}

qint64 FluxDeLEvenement(TkBase& ABase, const TkEvenementPlateforme& AEvenement, qint64* AAncien) {
    if (!AEvenement.IdFacture.isEmpty()) {
        const TkValeurSql v =
            ABase.Valeur(QStringLiteral("SELECT ID FROM FLUX WHERE SENS = 'EMIS' AND ID_PLATEFORME = ?"), {AEvenement.IdFacture});
        if (!v.EstNul()) return v.Entier();
    }
    if (AEvenement.NumeroFacture.isEmpty()) return 0;
    // Named by its number alone: a corrected invoice keeps its number, so the
    // event is about the file that was the current one at its date, never a
    // file issued after it. Without a date, it is read as dated after all.
    const bool date = !AEvenement.Date.EstVide();
    const QString moment = HorodatageEvenement(AEvenement.Date);
    QList<qint64> candidats;  // newest first
    qint64 premier = 0;       // the oldest sent flow of the number
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT ID, CREE_LE FROM FLUX WHERE SENS = 'EMIS' AND NUMERO_FACTURE = ? AND "
                                                   "ID_PLATEFORME IS NOT NULL ORDER BY CREE_LE DESC, ID DESC"),
                                    {AEvenement.NumeroFacture});
        while (q.Suivante()) {
            premier = q.Entier(QStringLiteral("ID"));
            if (!date || q.Texte(QStringLiteral("CREE_LE")) <= moment) candidats << premier;
        }
    }
    if (premier == 0) return 0;
    if (candidats.isEmpty()) {
        // Dated before every file of the number: the platform's clock and this
        // workstation's may differ, and only the oldest file can be meant.
        Journaliser(Format(QStringLiteral("Événement %s (facture %s) daté %s, avant le premier fichier émis sous ce numéro : noté sur "
                                          "le fichier émis %d"),
                           {AEvenement.Id, AEvenement.NumeroFacture, moment, premier}));
        return premier;
    }
    const qint64 courant = candidats.first();
    const int code = AEvenement.CodeReforme();
    if (candidats.size() < 2 || (code != 210 && code != 213)) return courant;
    // Both files existed at its date, and the number does not say which one
    // is rejected or refused: a corrected file always follows a rejected one,
    // so no state of either tells it either. The user decides.
    if (AAncien) *AAncien = candidats.at(1);
    return courant;
}

namespace {

const QString GenreAVerifier = QStringLiteral("STATUT_A_VERIFIER");
// A status to check the user said none of the base's files holds.
const QString GenreEcarte = QStringLiteral("STATUT_ECARTE");

bool Ecarte(TkBase& ABase, const QString& AIdEvenement) {
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = ? AND OBJET = 'FLUX' AND CONTENU = ?"),
                        {GenreEcarte, LigneDeJournal(AIdEvenement)})
               .Entier() > 0;
}

// The event is shown already as a status to check (its id the entry's first line).
bool DejaAVerifier(TkBase& ABase, const QString& AIdEvenement) {
    const QString ligne = LigneDeJournal(AIdEvenement) + QLatin1Char('\n');
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = ? AND OBJET = 'FLUX' AND "
                                       "substr(CONTENU, 1, length(?)) = ?"),
                        {GenreAVerifier, ligne, ligne})
               .Entier() > 0;
}

// Stores one status the platform gave, with its journal entry.
void InsererStatut(TkBase& ABase, qint64 AIdFlux, int ACode, const QString& ADate, const QString& AMotif, const TkValeurSql& ACentimes,
                   const QString& ACodePlateforme, const QString& ATexte, const QString& AIdEvenement) {
    ABase.Executer(QStringLiteral("INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, MOTIF, MONTANT, SOURCE, CODE_PLATEFORME, "
                                  "TEXTE_PLATEFORME, ID_EVENEMENT, CREE_LE) VALUES (?, ?, ?, ?, ?, 'PLATEFORME', ?, ?, ?, ?)"),
                   {AIdFlux, IdOuNul(ACode), ADate, TexteOuNul(AMotif), ACentimes, TexteOuNul(ACodePlateforme), TexteOuNul(ATexte),
                    AIdEvenement, HorodatageMaintenant()});
    const qint64 id = ABase.DernierId();
    ABase.Inscrire(QStringLiteral("STATUT"), QStringLiteral("STATUTS"), id,
                   ContenuDeJournal({QString::number(AIdFlux), QString::number(ACode), ADate, ACodePlateforme, AIdEvenement,
                                     ACentimes.EstNul() ? QString() : QString::number(ACentimes.Entier())}));
}

// The platform's state is that of the newest status, as the status is: an
// older one arriving later does not replace it. A status the user put on
// the file counts as dated after every one stored before it: it is the
// state, whatever their dates.
void MettreAJourEtat(TkBase& ABase, qint64 AIdFlux) {
    ABase.Executer(QStringLiteral("UPDATE FLUX SET ETAT_PLATEFORME = (SELECT S.CODE_PLATEFORME FROM STATUTS S WHERE S.ID_FLUX = FLUX.ID "
                                  "AND S.CODE_PLATEFORME IS NOT NULL ORDER BY CASE WHEN EXISTS (SELECT 1 FROM JOURNAL J WHERE "
                                  "J.GENRE = 'STATUT_TRANCHE' AND J.OBJET = 'FLUX' AND J.ID_OBJET = S.ID_FLUX AND "
                                  "substr(J.CONTENU, 1, length(S.ID_EVENEMENT) + 1) = S.ID_EVENEMENT || char(10)) THEN "
                                  "max(S.DATE_STATUT, IFNULL((SELECT MAX(P.DATE_STATUT) FROM STATUTS P WHERE P.ID_FLUX = S.ID_FLUX "
                                  "AND P.ID < S.ID), '')) ELSE S.DATE_STATUT END DESC, S.ID DESC LIMIT 1) WHERE ID = ?"),
                   {AIdFlux});
}

}  // namespace

bool EvenementDejaNote(TkBase& ABase, qint64 AIdFlux, const TkEvenementPlateforme& AEvenement) {
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {AEvenement.Id}).Entier() > 0) return true;
    if (DejaAVerifier(ABase, AEvenement.Id)) return true;
    const int code = AEvenement.CodeReforme();
    return ReformeNoteeUneFois(code) &&
           ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE = ? AND SOURCE = 'PLATEFORME'"),
                        {AIdFlux, code})
                   .Entier() > 0;
}

namespace {

// Fetches that may still bring back an event that was not matched or read.
constexpr int EssaisEvenement = 3;

// Logs an event that stores no status. True when the cursor is to stop
// before it, so that the next fetch brings it again: three fetches in all,
// counted in the journal, after which it is skipped for good.
bool GarderEnAttente(TkBase& ABase, const TkEvenementPlateforme& AEvenement, const QString& ARaison) {
    if (AEvenement.Repere <= 0 || AEvenement.Id.isEmpty()) {
        Journaliser(Format(QStringLiteral("Événement %s sans statut : %s"), {AEvenement.Id, ARaison}));
        return false;
    }
    const QString contenu = LigneDeJournal(AEvenement.Id);
    const qint64 essais = ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = 'EVENEMENT_EN_ATTENTE' AND "
                                                      "OBJET = 'PLATEFORME' AND CONTENU = ?"),
                                       {contenu})
                              .Entier();
    if (essais >= EssaisEvenement) {
        Journaliser(Format(QStringLiteral("Événement %s ignoré pour de bon après %d relèves : %s"), {AEvenement.Id, EssaisEvenement, ARaison}));
        return false;
    }
    ABase.Inscrire(QStringLiteral("EVENEMENT_EN_ATTENTE"), QStringLiteral("PLATEFORME"), 1, contenu);
    Journaliser(Format(QStringLiteral("Événement %s sans statut (relève %d sur %d) : %s"),
                       {AEvenement.Id, static_cast<int>(essais + 1), EssaisEvenement, ARaison}));
    return true;
}


// ---------------------------------------------------------------- events of an uncertain send

const QString GenreGarde = QStringLiteral("EVENEMENT_GARDE");
// Entered on the kept entry itself (object JOURNAL, its id): the lookups
// name that object, so that the journal's index serves them.
const QString GenreRepris = QStringLiteral("EVENEMENT_REPRIS");

struct TkFluxIncertain {
    qint64 Id = 0;
    QString Numero;
    QString IdTenu;  // the held file its last check could not tell apart
};

// The issued flows whose send is uncertain, oldest first.
QList<TkFluxIncertain> FluxIncertains(TkBase& ABase) {
    QList<TkFluxIncertain> r;
    {
        // From the files not delivered, each one's marks through the
        // journal's index: never every mark of every upload ever made.
        TkRequete q = ABase.Requete(QStringLiteral("SELECT ID, NUMERO_FACTURE FROM FLUX WHERE ID_PLATEFORME IS NULL AND SENS = 'EMIS' "
                                                   "AND EXISTS (SELECT 1 FROM JOURNAL J WHERE J.GENRE IN ('ENVOI_INCERTAIN', "
                                                   "'ENVOI_EN_COURS') AND J.OBJET = 'FLUX' AND J.ID_OBJET = FLUX.ID) ORDER BY ID"));
        while (q.Suivante()) r.append({q.Entier(QStringLiteral("ID")), q.Texte(QStringLiteral("NUMERO_FACTURE")), QString()});
    }
    r.removeIf([&](const TkFluxIncertain& F) { return !EnvoiIncertain(ABase, F.Id); });
    for (TkFluxIncertain& f : r) {
        TkEnvoiTenu t;
        if (TenuIndecis(ABase, f.Id, t)) f.IdTenu = t.Id;
    }
    return r;
}

// The uncertain send an event may be about, 0 when none: it names the
// number of an uncertain flow, or an identifier no flow holds (the
// uncertain file's, which is not noted yet) and no other number.
qint64 EnvoiIncertainDe(TkBase& ABase, const TkEvenementPlateforme& AEvenement, const QList<TkFluxIncertain>& AIncertains) {
    if (AIncertains.isEmpty() || !AEvenement.Illisible.isEmpty()) return 0;
    if (!AEvenement.IdFacture.isEmpty() &&
        !ABase.Valeur(QStringLiteral("SELECT ID FROM FLUX WHERE SENS = 'EMIS' AND ID_PLATEFORME = ?"), {AEvenement.IdFacture}).EstNul())
        return 0;
    const QString numero = AEvenement.NumeroFacture.trimmed();
    if (!numero.isEmpty()) {
        for (auto f = AIncertains.crbegin(); f != AIncertains.crend(); ++f)
            if (f->Numero == numero) return f->Id;
        return 0;
    }
    if (AEvenement.IdFacture.isEmpty()) return 0;
    for (const TkFluxIncertain& f : AIncertains)
        if (!f.IdTenu.isEmpty() && f.IdTenu == AEvenement.IdFacture) return f.Id;
    return AIncertains.last().Id;
}

QString EvenementEnJson(const TkEvenementPlateforme& AEvenement) {
    TkEcrivainJson j;
    j.DebutObjet()
        .Membre(QStringLiteral("id"), AEvenement.Id)
        .Membre(QStringLiteral("facture"), AEvenement.IdFacture)
        .Membre(QStringLiteral("numero"), AEvenement.NumeroFacture)
        .Membre(QStringLiteral("code"), AEvenement.Code)
        .Membre(QStringLiteral("texte"), DebutTexte(AEvenement.Texte, 500))
        .Membre(QStringLiteral("date"), QString::number(AEvenement.Date.Valeur, 'g', 17))
        .Membre(QStringLiteral("montant"), QString::number(AEvenement.Montant.Brut()))
        .Membre(QStringLiteral("detail"), DebutTexte(AEvenement.Detail, 500))
        .Membre(QStringLiteral("repere"), QString::number(AEvenement.Repere))
        .FinObjet();
    return QString::fromUtf8(j.Octets());
}

std::optional<TkEvenementPlateforme> EvenementDeJson(const QString& ATexte) {
    const std::optional<TkJson> j = EssayerLireJson(ATexte.toUtf8());
    if (!j || !j->is_object()) return std::nullopt;
    TkEvenementPlateforme e;
    e.Id = JsonTexte(*j, "id");
    e.IdFacture = JsonTexte(*j, "facture");
    e.NumeroFacture = JsonTexte(*j, "numero");
    e.Code = JsonTexte(*j, "code");
    e.Texte = JsonTexte(*j, "texte");
    bool ok = false;
    const double date = JsonTexte(*j, "date").toDouble(&ok);
    if (ok && std::isfinite(date)) e.Date = TkDate(date);
    const qint64 montant = JsonTexte(*j, "montant").toLongLong(&ok);
    if (ok) e.Montant = TkMontant::DeBrut(montant);
    e.Detail = JsonTexte(*j, "detail");
    e.Repere = JsonTexte(*j, "repere").toLongLong();
    return e;
}

// Kept with the uncertain send AIdFlux until it is settled; once only: false
// when it was kept already.
bool GarderAvecEnvoi(TkBase& ABase, const TkEvenementPlateforme& AEvenement, qint64 AIdFlux) {
    // The entry opens with the event's id.
    const QString debut = QStringLiteral("{\"id\":") + QString::fromUtf8(TkEcrivainJson::Chaine(AEvenement.Id)) + QLatin1Char(',');
    if (!AEvenement.Id.isEmpty() &&
        ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL G WHERE G.GENRE = ? AND substr(G.CONTENU, 1, length(?)) = ? AND "
                                    "NOT EXISTS (SELECT 1 FROM JOURNAL R WHERE R.GENRE = ? AND R.OBJET = 'JOURNAL' AND R.ID_OBJET = G.ID)"),
                     {GenreGarde, debut, debut, GenreRepris})
                .Entier() > 0)
        return false;
    ABase.Inscrire(GenreGarde, QStringLiteral("FLUX"), AIdFlux, EvenementEnJson(AEvenement));
    Journaliser(Format(QStringLiteral("Événement %s (facture %s, statut %s) gardé avec l'envoi incertain du fichier émis %d jusqu'à "
                                      "ce qu'il soit tranché"),
                       {AEvenement.Id, AEvenement.NumeroFacture, AEvenement.Code, AIdFlux}));
    return true;
}

enum class TkPlacement { Place, Aucun };

// Stores one readable event as the status of its flow, or as a status to
// check; Aucun when no issued flow of this base is its own.
TkPlacement Placer(TkBase& ABase, const TkEvenementPlateforme& e, int& ANombre, QList<qint64>& ATouches,
                   QList<TkStatutAVerifier>* AAVerifier) {
    qint64 ancien = 0;
    const qint64 flux = FluxDeLEvenement(ABase, e, &ancien);
    if (flux == 0) return TkPlacement::Aucun;
    if (EvenementDejaNote(ABase, flux, e)) return TkPlacement::Place;
    const int code = e.CodeReforme();
    const QString codePlateforme = e.Code.trimmed();
    // A status holds a code: an event without any would refuse the whole
    // fetch, this one and every later one, since the cursor never moves.
    if (code == 0 && codePlateforme.isEmpty()) return TkPlacement::Place;
    const QString date = HorodatageEvenement(e.Date);
    if (ancien != 0) {
        // Stored as no one's status: shown on the newer file until the user decides.
        TkStatutAVerifier a;
        a.IdEvenement = e.Id;
        a.Code = code;
        a.Date = e.Date.EstVide() ? QString() : date;
        a.CodePlateforme = codePlateforme;
        a.Texte = DebutTexte(e.Texte, 500);
        a.Motif = e.Detail;
        a.IdFlux = flux;
        a.IdAncien = ancien;
        a.Numero = e.NumeroFacture;
        ABase.Inscrire(GenreAVerifier, QStringLiteral("FLUX"), flux,
                       ContenuDeJournal({a.IdEvenement, QString::number(a.Code), a.Date, a.CodePlateforme, a.Texte, a.Motif,
                                         QString::number(a.IdAncien), a.Numero}));
        Journaliser(Format(QStringLiteral("Événement %s (facture %s, statut %d, daté %s) : il peut parler du fichier émis %d comme du "
                                          "fichier émis %d ; montré à vérifier sur le fichier émis %d, rien n'est noté sans "
                                          "l'utilisateur"),
                           {e.Id, e.NumeroFacture, code, e.Date.EstVide() ? QStringLiteral("sans date") : date, ancien, flux, flux}));
        if (AAVerifier) AAVerifier->append(a);
        return TkPlacement::Place;
    }
    const bool avecMontant = code == 212 && e.Montant != TkMontant();
    InsererStatut(ABase, flux, code, date, e.Detail, avecMontant ? TkValeurSql(EnCentimes(e.Montant)) : TkValeurSql(), codePlateforme,
                  DebutTexte(e.Texte, 500), e.Id);
    if (code == 212) LeverParLeStatut(ABase, flux, e);
    ++ANombre;
    if (!ATouches.contains(flux)) ATouches << flux;
    return TkPlacement::Place;
}

// A kept event that no file of the base holds once its send is settled (it
// names a file the flow did not take): shown on the flow it was kept with
// as a status to check, with no file before it; the user decides.
void MontrerGardeAVerifier(TkBase& ABase, const TkEvenementPlateforme& e, qint64 AIdFlux, QList<TkStatutAVerifier>* AAVerifier) {
    if (EvenementDejaNote(ABase, AIdFlux, e)) return;
    TkStatutAVerifier a;
    a.IdEvenement = e.Id;
    a.Code = e.CodeReforme();
    a.Date = e.Date.EstVide() ? QString() : HorodatageEvenement(e.Date);
    a.CodePlateforme = e.Code.trimmed();
    a.Texte = DebutTexte(e.Texte, 500);
    a.Motif = e.Detail;
    a.IdFlux = AIdFlux;
    a.Numero = ABase.Valeur(QStringLiteral("SELECT NUMERO_FACTURE FROM FLUX WHERE ID = ?"), {AIdFlux}).Texte();
    ABase.Inscrire(GenreAVerifier, QStringLiteral("FLUX"), AIdFlux,
                   ContenuDeJournal({a.IdEvenement, QString::number(a.Code), a.Date, a.CodePlateforme, a.Texte, a.Motif,
                                     QString::number(a.IdAncien), a.Numero}));
    Journaliser(Format(QStringLiteral("Événement gardé %s (fichier %s de la plateforme) : aucun fichier émis ne le tient une fois "
                                      "l'envoi tranché ; montré à vérifier sur le fichier émis %d"),
                       {e.Id, e.IdFacture, AIdFlux}));
    if (AAVerifier) AAVerifier->append(a);
}

// Places the events kept with sends settled since.
void PlacerGardes(TkBase& ABase, const QList<TkFluxIncertain>& AIncertains, int& ANombre, QList<qint64>& ATouches,
                  QList<TkStatutAVerifier>* AAVerifier) {
    struct TkGarde {
        qint64 Id = 0;
        qint64 Flux = 0;
        QString Contenu;
    };
    QList<TkGarde> gardes;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT G.ID, G.ID_OBJET, G.CONTENU FROM JOURNAL G WHERE G.GENRE = ? AND NOT EXISTS "
                                                   "(SELECT 1 FROM JOURNAL R WHERE R.GENRE = ? AND R.OBJET = 'JOURNAL' AND "
                                                   "R.ID_OBJET = G.ID) ORDER BY G.ID"),
                                    {GenreGarde, GenreRepris});
        while (q.Suivante())
            gardes.append({q.Entier(QStringLiteral("ID")), q.Entier(QStringLiteral("ID_OBJET")), q.Texte(QStringLiteral("CONTENU"))});
    }
    for (const TkGarde& g : std::as_const(gardes)) {
        const std::optional<TkEvenementPlateforme> e = EvenementDeJson(g.Contenu);
        if (e && EnvoiIncertainDe(ABase, *e, AIncertains) != 0) continue;
        if (!e) {
            Journaliser(Format(QStringLiteral("Événement gardé %d illisible une fois l'envoi tranché"), {g.Id}));
        } else if (Placer(ABase, *e, ANombre, ATouches, AAVerifier) == TkPlacement::Aucun) {
            // Never dropped: what it says may be the flow's, under a file it did not take.
            if (!ABase.Valeur(QStringLiteral("SELECT ID FROM FLUX WHERE ID = ?"), {g.Flux}).EstNul())
                MontrerGardeAVerifier(ABase, *e, g.Flux, AAVerifier);
            else
                Journaliser(Format(QStringLiteral("Événement gardé %s : aucun fichier émis ne lui correspond une fois l'envoi tranché"),
                                   {e->Id}));
        }
        ABase.Inscrire(GenreRepris, QStringLiteral("JOURNAL"), g.Id, e ? LigneDeJournal(e->Id) : QString());
    }
}

}  // namespace

QList<TkFichierNomme> FichiersNommesParLesGardes(TkBase& ABase, qint64 AIdFlux) {
    QList<TkFichierNomme> r;
    const QStringList autres = IdentifiantsDesAutresFlux(ABase, AIdFlux);
    TkRequete q = ABase.Requete(QStringLiteral("SELECT G.CONTENU FROM JOURNAL G WHERE G.GENRE = ? AND G.OBJET = 'FLUX' AND G.ID_OBJET = ? "
                                               "AND NOT EXISTS (SELECT 1 FROM JOURNAL R WHERE R.GENRE = ? AND R.OBJET = 'JOURNAL' AND "
                                               "R.ID_OBJET = G.ID) ORDER BY G.ID"),
                                {GenreGarde, AIdFlux, GenreRepris});
    while (q.Suivante()) {
        const std::optional<TkEvenementPlateforme> e = EvenementDeJson(q.Texte(QStringLiteral("CONTENU")));
        if (!e) continue;
        const QString id = e->IdFacture.trimmed();
        if (id.isEmpty() || autres.contains(id) ||
            std::any_of(r.cbegin(), r.cend(), [&](const TkFichierNomme& F) { return F.IdFichier == id; }))
            continue;
        r.append({id, e->Date.EstVide() ? QString() : HorodatageEvenement(e->Date), e->CodeReforme()});
    }
    return r;
}

int PlacerEvenementsGardes(TkBase& ABase, QList<TkStatutAVerifier>* AAVerifier) {
    TkTransaction t(ABase);
    int nombre = 0;
    QList<qint64> touches;
    PlacerGardes(ABase, FluxIncertains(ABase), nombre, touches, AAVerifier);
    for (const qint64 flux : std::as_const(touches)) MettreAJourEtat(ABase, flux);
    t.Valider();
    return nombre;
}

int EnregistrerEvenements(TkBase& ABase, const QList<TkEvenementPlateforme>& AEvenements, qint64 ARepere, int AVersionLigne,
                          QList<TkStatutAVerifier>* AAVerifier, int* AGardes) {
    if (AGardes) *AGardes = 0;
    TkTransaction t(ABase);
    const TkValeurSql version = ABase.Valeur(QStringLiteral("SELECT VERSION_LIGNE FROM PLATEFORME WHERE ID = 1"));
    if (version.EstNul() || version.Entier() != AVersionLigne) {
        // The fetch ran under settings saved since: its cursor may be of
        // another platform. The next fetch brings the same events again.
        Journaliser(Format(QStringLiteral("Relève des événements ignorée : les réglages de la plateforme ont changé depuis son lancement "
                                          "(%d événement(s), repère %d)"),
                           {static_cast<int>(AEvenements.size()), ARepere}));
        return 0;
    }
    int nombre = 0;
    qint64 repere = ARepere;
    QList<qint64> touches;
    const QList<TkFluxIncertain> incertains = FluxIncertains(ABase);
    PlacerGardes(ABase, incertains, nombre, touches, AAVerifier);
    for (const TkEvenementPlateforme& e : AEvenements) {
        // About a send whose fate is not known yet: kept with it, and placed
        // once it is settled, however many fetches pass.
        if (const qint64 envoi = EnvoiIncertainDe(ABase, e, incertains); envoi != 0) {
            if (GarderAvecEnvoi(ABase, e, envoi) && AGardes) ++*AGardes;
            continue;
        }
        if (!e.Illisible.isEmpty() || Placer(ABase, e, nombre, touches, AAVerifier) == TkPlacement::Aucun) {
            const QString raison = e.Illisible.isEmpty() ? Traduire(QStringLiteral("aucun fichier émis de cette entreprise ne lui correspond"))
                                                         : e.Illisible;
            if (GarderEnAttente(ABase, e, raison)) repere = std::min(repere, e.Repere - 1);
        }
    }
    for (const qint64 flux : std::as_const(touches)) MettreAJourEtat(ABase, flux);
    ABase.Executer(QStringLiteral("UPDATE PLATEFORME SET DERNIER_EVENEMENT = ?, RELEVE_LE = ? WHERE ID = 1 AND DERNIER_EVENEMENT <= ? "
                                  "AND VERSION_LIGNE = ?"),
                   {repere, HorodatageMaintenant(), repere, AVersionLigne});
    t.Valider();
    return nombre;
}

QList<TkStatutAVerifier> StatutsAVerifier(TkBase& ABase, qint64 AIdFlux) {
    QList<TkStatutAVerifier> r;
    // One file's are reached through the index by the whole key; an OR on
    // the file would read every status to check.
    TkRequete q = AIdFlux == 0 ? ABase.Requete(QStringLiteral("SELECT ID_OBJET, CONTENU FROM JOURNAL WHERE GENRE = ? AND OBJET = 'FLUX' "
                                                              "ORDER BY ID"),
                                               {GenreAVerifier})
                               : ABase.Requete(QStringLiteral("SELECT ID_OBJET, CONTENU FROM JOURNAL WHERE GENRE = ? AND OBJET = 'FLUX' "
                                                              "AND ID_OBJET = ? ORDER BY ID"),
                                               {GenreAVerifier, AIdFlux});
    while (q.Suivante()) {
        const QStringList l = q.Texte(QStringLiteral("CONTENU")).split(QLatin1Char('\n'));
        if (l.size() != 8) continue;
        TkStatutAVerifier a;
        a.IdEvenement = l[0];
        a.Code = l[1].toInt();
        a.Date = l[2];
        a.CodePlateforme = l[3];
        a.Texte = l[4];
        a.Motif = l[5];
        a.IdFlux = q.Entier(QStringLiteral("ID_OBJET"));
        a.IdAncien = l[6].toLongLong();
        a.Numero = l[7];
        r << a;
    }
    // Decided: the event is some file's status, or none's.
    r.removeIf([&](const TkStatutAVerifier& A) {
        return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {A.IdEvenement}).Entier() > 0 ||
               Ecarte(ABase, A.IdEvenement);
    });
    return r;
}

void TrancherStatut(TkBase& ABase, const TkStatutAVerifier& AStatut, bool ACeFichier) {
    const qint64 flux = ACeFichier ? AStatut.IdFlux : AStatut.IdAncien;
    TkTransaction t(ABase);
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_EVENEMENT = ?"), {AStatut.IdEvenement}).Entier() > 0 ||
        Ecarte(ABase, AStatut.IdEvenement))
        throw EkBase(FormatTraduit(QStringLiteral("Le statut relevé de la facture %s est déjà noté."), {AStatut.Numero}));
    if (flux == 0 && AStatut.IdAncien == 0) {
        // No file before it: the user says it is none of this base's files.
        ABase.Inscrire(GenreEcarte, QStringLiteral("FLUX"), AStatut.IdFlux, LigneDeJournal(AStatut.IdEvenement));
        t.Valider();
        Journaliser(Format(QStringLiteral("Événement %s (facture %s) écarté par l'utilisateur : il ne concerne pas le fichier émis %d"),
                           {AStatut.IdEvenement, AStatut.Numero, AStatut.IdFlux}));
        return;
    }
    if (ABase.Valeur(QStringLiteral("SELECT ID FROM FLUX WHERE ID = ?"), {flux}).EstNul()) throw FluxIntrouvable(flux);
    const QString date = AStatut.Date.isEmpty() ? HorodatageEvenement(TkDate()) : AStatut.Date;
    InsererStatut(ABase, flux, AStatut.Code, date, AStatut.Motif, TkValeurSql(), AStatut.CodePlateforme, AStatut.Texte,
                  AStatut.IdEvenement);
    ABase.Inscrire(QStringLiteral("STATUT_TRANCHE"), QStringLiteral("FLUX"), flux,
                   ContenuDeJournal({AStatut.IdEvenement, QString::number(AStatut.IdFlux), QString::number(AStatut.IdAncien)}));
    // The user's word is the file's state, as its platform state says it,
    // even where a status dated later was noted before it: it takes the rank
    // of the latest, and a status dated after that still follows it.
    if (AStatut.Code != 0)
        ABase.Executer(QStringLiteral("UPDATE FLUX SET STATUT = ?, STATUT_LE = max(IFNULL(STATUT_LE, ''), ?) WHERE ID = ?"),
                       {AStatut.Code, date, flux});
    MettreAJourEtat(ABase, flux);
    t.Valider();
    Journaliser(Format(QStringLiteral("Événement %s (facture %s) noté par l'utilisateur sur le fichier émis %d"),
                       {AStatut.IdEvenement, AStatut.Numero, flux}));
}

TkFacture FactureDuFlux(TkBase& ABase, qint64 AIdFlux) {
    QString nom;
    const QByteArray octets = LireFichierEmis(ABase, AIdFlux, nom);
    TkFacture facture;
    LireFactureFe(octets, facture);
    return facture;
}

TkMontant ResteAEncaisserFlux(TkBase& ABase, qint64 AIdFlux) {
    // Paid without an amount said: paid in full.
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE = ? AND MONTANT IS NULL"), {AIdFlux, 212})
            .Entier() > 0)
        return TkMontant();
    TkRequete q = ABase.Requete(QStringLiteral("SELECT MONTANT FROM STATUTS WHERE ID_FLUX = ? AND CODE = ? ORDER BY ID"), {AIdFlux, 212});
    const TkMontant reste = ResteApres(FactureDuFlux(ABase, AIdFlux).NetAPayer, q,
                                       ABase.Valeur(QStringLiteral("SELECT NUMERO_FACTURE FROM FLUX WHERE ID = ?"), {AIdFlux}).Texte());
    // A payment whose answer never came may be at the platform: it counts
    // once, as its own status will once fetched (which settles it), whatever
    // other payment's status comes meanwhile.
    bool lu = false;
    const qint64 incertain = EncaissementIncertainEnCentimes(ABase, AIdFlux, lu);
    if (!lu || incertain <= 0) return reste;
    const TkMontant apres = reste - DeCentimes(incertain);
    return apres < TkMontant() ? TkMontant() : apres;
}

TkMontant ResteApres(TkMontant ANetAPayer, TkRequete& AMontants, const QString& ANumero) {
    QString illisible;
    const std::optional<TkMontant> paye = SommeDeColonne(AMontants, Traduire(QStringLiteral("montant")), illisible);
    if (!paye)
        throw EkBase(FormatTraduit(QStringLiteral("Un encaissement de la facture %s porte au registre une valeur qu'Orv Ledra ne lit pas "
                                                  "(%s) : ce qui reste à encaisser ne se calcule pas sans lui, et aucun autre encaissement "
                                                  "ne s'y ajoute. Reprenez une copie de sûreté d'avant ce changement."),
                                   {ANumero, illisible}));
    const TkMontant reste = ANetAPayer - *paye;
    return reste < TkMontant() ? TkMontant() : reste;
}

TkEncaissement PreparerEncaissement(TkBase& ABase, qint64 AIdFlux, TkMontant AMontant, TkDate ADate, QString& AIdPlateforme) {
    QString numero;
    QString typeCode;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT NUMERO_FACTURE, TYPE_CODE, ID_PLATEFORME FROM FLUX WHERE ID = ?"), {AIdFlux});
        if (!q.Suivante()) throw FluxIntrouvable(AIdFlux);
        numero = q.Texte(QStringLiteral("NUMERO_FACTURE"));
        typeCode = q.Texte(QStringLiteral("TYPE_CODE"));
        AIdPlateforme = q.Texte(QStringLiteral("ID_PLATEFORME"));
    }
    if (AIdPlateforme.isEmpty())
        throw EkBase(Traduire(QStringLiteral("Cette facture n'a pas été remise à la plateforme : notez son encaissement à la main.")));
    if (typeCode == QLatin1String("381") || typeCode == QLatin1String("503"))
        throw EkBase(Traduire(QStringLiteral("Un avoir ne s'encaisse pas : l'encaissement se déclare sur la facture.")));
    if (AMontant <= TkMontant()) throw EkBase(Traduire(QStringLiteral("Le montant encaissé est demandé.")));
    if (ADate.Jours() > Aujourdhui().Jours())
        throw EkBase(Traduire(QStringLiteral("La date du paiement ne peut pas être dans le futur.")));
    const TkMontant reste = ResteAEncaisserFlux(ABase, AIdFlux);
    if (reste < AMontant)
        throw EkBase(FormatTraduit(QStringLiteral("%s dépasse ce qui reste à encaisser sur la facture %s : %s."),
                                   {FormaterMontant(AMontant, MotifMontant), numero, FormaterMontant(reste, MotifMontant)}));
    TkEncaissement r;
    r.Date = ADate;
    r.Parts = RepartirEncaissement(AMontant, FactureDuFlux(ABase, AIdFlux).Tva);
    if (r.Parts.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("La facture %s ne porte aucun taux de TVA : l'encaissement ne se répartit pas."), {numero}));
    return r;
}

// ---------------------------------------------------------------- payments without an answer

namespace {

// The file's last payment without an answer after the entries of AClos
// (genres of the journal, quoted and joined by commas) on it.
QString RequeteEncaissementApres(const QString& AClos) {
    return QStringLiteral("SELECT J.ID_OBJET, J.CONTENU FROM JOURNAL J WHERE J.GENRE = 'ENCAISSEMENT_INCERTAIN' AND J.OBJET = 'FLUX' "
                          "AND J.ID > IFNULL((SELECT MAX(L.ID) FROM JOURNAL L WHERE L.GENRE IN (") +
           AClos + QStringLiteral(") AND L.OBJET = 'FLUX' AND L.ID_OBJET = J.ID_OBJET), 0)");
}

// Still to ask about: after the last word of the user on it, or its answer.
const QString RequeteEncaissementIncertain = RequeteEncaissementApres(QStringLiteral("'ENCAISSEMENT_VERIFIE', 'ENCAISSEMENT_CONFIRME'"));
// Still to count in what is left to collect: until its own status comes, or
// the user says the platform does not hold it.
const QString RequeteEncaissementACompter = RequeteEncaissementApres(QStringLiteral("'ENCAISSEMENT_VERIFIE'"));

// The entry's content: the amounts in words, then the total in cents (an
// entry of an earlier version has no total).
QStringList EntreeIncertaine(TkBase& ABase, qint64 AIdFlux, const QString& ARequete = RequeteEncaissementIncertain) {
    TkRequete q = ABase.Requete(ARequete + QStringLiteral(" AND J.ID_OBJET = :F ORDER BY J.ID DESC"), {AIdFlux});
    return q.Suivante() ? q.Colonne(1).Texte().split(QLatin1Char('\n')) : QStringList();
}

void LeverParLeStatut(TkBase& ABase, qint64 AIdFlux, const TkEvenementPlateforme& AEvenement) {
    const QStringList entree = EntreeIncertaine(ABase, AIdFlux, RequeteEncaissementACompter);
    if (entree.isEmpty()) return;
    // A status naming another amount is that of another payment of the file.
    bool lu = false;
    const qint64 total = entree.value(1).toLongLong(&lu);
    if (lu && total != 0 && !AEvenement.Montant.EstNul() && EnCentimes(AEvenement.Montant) != total) {
        Journaliser(Format(QStringLiteral("Événement %s : statut Encaissée de %s, pas l'encaissement sans réponse du fichier émis %d (%s)"),
                           {AEvenement.Id, FormaterMontant(AEvenement.Montant, MotifMontant), AIdFlux, entree.value(0)}));
        return;
    }
    ABase.Inscrire(QStringLiteral("ENCAISSEMENT_VERIFIE"), QStringLiteral("FLUX"), AIdFlux,
                   ContenuDeJournal({QStringLiteral("statut Encaissée relevé"), AEvenement.Id}));
    Journaliser(Format(QStringLiteral("Encaissement sans réponse du fichier émis %d (%s) reçu par la plateforme : statut Encaissée relevé "
                                      "(événement %s)"),
                       {AIdFlux, entree.value(0), AEvenement.Id}));
}

}  // namespace

void NoterEncaissementIncertain(TkBase& ABase, qint64 AIdFlux, const QString& AEnClair, TkMontant ATotal) {
    ABase.Inscrire(QStringLiteral("ENCAISSEMENT_INCERTAIN"), QStringLiteral("FLUX"), AIdFlux,
                   ATotal.EstNul() ? AEnClair : ContenuDeJournal({AEnClair, QString::number(EnCentimes(ATotal))}));
}

QString EncaissementIncertain(TkBase& ABase, qint64 AIdFlux) { return EntreeIncertaine(ABase, AIdFlux).value(0); }

qint64 EncaissementIncertainEnCentimes(TkBase& ABase, qint64 AIdFlux, bool& ALu) {
    return EntreeIncertaine(ABase, AIdFlux, RequeteEncaissementACompter).value(1).toLongLong(&ALu);
}

void ConfirmerEncaissementIncertain(TkBase& ABase, qint64 AIdFlux) {
    ABase.Inscrire(QStringLiteral("ENCAISSEMENT_CONFIRME"), QStringLiteral("FLUX"), AIdFlux, QStringLiteral("vu à la plateforme par l'utilisateur"));
}

void LeverEncaissementIncertain(TkBase& ABase, qint64 AIdFlux, const QString& APourquoi) {
    ABase.Inscrire(QStringLiteral("ENCAISSEMENT_VERIFIE"), QStringLiteral("FLUX"), AIdFlux, APourquoi);
}

namespace {
const QString EncaissementPerdu = QStringLiteral("ENCAISSEMENT_PERDU");
const QString EncaissementCoupe = QStringLiteral("ENCAISSEMENT_COUPE");
}  // namespace

void NoterEncaissementSansReponse(TkBase& ABase, qint64 AIdFlux, bool ACoupe) {
    ABase.Inscrire(ACoupe ? EncaissementCoupe : EncaissementPerdu, QStringLiteral("FLUX"), AIdFlux, HorodatageMaintenant());
}

QString CauseEncaissementIncertain(TkBase& ABase, qint64 AIdFlux) {
    // What happened to the last payment left without an answer, after its mark.
    const TkValeurSql genre = ABase.Valeur(
        QStringLiteral("SELECT GENRE FROM JOURNAL WHERE GENRE IN ('ENCAISSEMENT_INCERTAIN', 'ENCAISSEMENT_PERDU', 'ENCAISSEMENT_COUPE') "
                       "AND OBJET = 'FLUX' AND ID_OBJET = ? ORDER BY ID DESC LIMIT 1"),
        {AIdFlux});
    if (genre.Texte() == EncaissementPerdu) return Traduire(QStringLiteral("réponse perdue"));
    if (genre.Texte() == EncaissementCoupe) return Traduire(QStringLiteral("envoi coupé à la fermeture"));
    return Traduire(QStringLiteral("en route quand Orv Ledra s'est arrêté"));
}

QString CausesEncaissementsIncertains(TkBase& ABase) {
    QList<qint64> flux;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT DISTINCT I.ID_OBJET FROM (") + RequeteEncaissementIncertain +
                                        QStringLiteral(") I ORDER BY I.ID_OBJET"),
                                    {});
        while (q.Suivante()) flux << q.Colonne(0).Entier();
    }
    QStringList causes;
    for (const qint64 f : std::as_const(flux))
        if (const QString c = CauseEncaissementIncertain(ABase, f); !causes.contains(c)) causes << c;
    return causes.join(QStringLiteral(" ; "));
}

namespace {
const QString EncaissementsRepris = QStringLiteral("ENCAISSEMENTS_REPRIS");
}  // namespace

bool EncaissementPeutEtreRepris(TkBase& ABase, qint64 AIdFlux, bool& ACopie) {
    const TkReprise reprise = RepriseDeLaBase(ABase);
    if (!reprise.Couvre(QStringLiteral("FLUX"), AIdFlux)) return false;
    ACopie = reprise.Copie;
    // The user's one answer since settles every file; else a file delivered
    // then, with nothing said of its payments since.
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE = ? AND OBJET = 'BASE' AND ID_OBJET = 0 AND ID > ?"),
                        {EncaissementsRepris, reprise.Depuis})
                   .Entier() == 0 &&
           ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID = ? AND ID_PLATEFORME IS NOT NULL"), {AIdFlux}).Entier() > 0 &&
           ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM JOURNAL WHERE GENRE IN ('ENCAISSEMENT_INCERTAIN', 'ENCAISSEMENT_VERIFIE', "
                                       "'ENCAISSEMENT_CONFIRME') AND OBJET = 'FLUX' AND ID_OBJET = ? AND ID > ?"),
                        {AIdFlux, reprise.Depuis})
                   .Entier() == 0;
}

void RepondreEncaissementsRepris(TkBase& ABase, bool ARecus) {
    ABase.Inscrire(EncaissementsRepris, QStringLiteral("BASE"), 0,
                   ARecus ? QStringLiteral("vus à la plateforme par l'utilisateur") : QStringLiteral("absents de la plateforme selon l'utilisateur"));
}

bool EncaissementMontre(TkBase& ABase, qint64 AIdFlux, TkMontant ATotal, TkDate ADate) {
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM STATUTS WHERE ID_FLUX = ? AND CODE = 212 AND MONTANT = ? AND "
                                       "substr(DATE_STATUT, 1, 10) = ?"),
                        {AIdFlux, EnCentimes(ATotal), DateEnTexte(ADate)})
               .Entier() > 0;
}

QStringList FacturesAEncaissementIncertain(TkBase& ABase) {
    TkRequete q = ABase.Requete(QStringLiteral("SELECT DISTINCT F.NUMERO_FACTURE FROM (") + RequeteEncaissementIncertain +
                                    QStringLiteral(") I JOIN FLUX F ON F.ID = I.ID_OBJET ORDER BY F.NUMERO_FACTURE"),
                                {});
    QStringList r;
    while (q.Suivante()) r << q.Colonne(0).Texte();
    return r;
}
