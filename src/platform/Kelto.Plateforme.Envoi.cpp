#include "Kelto.Plateforme.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <algorithm>
#include <mutex>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.TexteExterieur.h"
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

// ---------------------------------------------------------------- exchanges

void PreparerEnvoi(TkBase& ABase, qint64 AIdFlux, QByteArray& AOctets, QString& AFormat, QString& ANumero) {
    QString plateforme;
    QString idPlateforme;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT NUMERO_FACTURE, FORMAT, PLATEFORME, ID_PLATEFORME FROM FLUX WHERE ID = ?"), {AIdFlux});
        if (!q.Suivante()) throw FluxIntrouvable(AIdFlux);
        ANumero = q.Texte(QStringLiteral("NUMERO_FACTURE"));
        AFormat = q.Texte(QStringLiteral("FORMAT"));
        plateforme = q.Texte(QStringLiteral("PLATEFORME"));
        idPlateforme = q.Texte(QStringLiteral("ID_PLATEFORME"));
    }
    if (!idPlateforme.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("La facture %s est déjà remise à la plateforme : elle ne se renvoie pas."), {ANumero}));
    if (plateforme == Manuel)
        throw EkBase(FormatTraduit(QStringLiteral("La facture %s a été émise pour le dépôt à la main : déposez son fichier sur le portail "
                                                  "de la plateforme."),
                                   {ANumero}));
    QString nom;
    AOctets = LireFichierEmis(ABase, AIdFlux, nom);
}

namespace {

// Sends kept in the settings until their base records them: one key per base
// file (a digest of its absolute path), the value "flow:platform" items
// separated by ";".
const QString SectionEnSuspens = QStringLiteral("EnvoisIncertains");

QString CleEnSuspens(const QString& ACheminBase) {
    const QByteArray chemin = QFileInfo(ACheminBase).absoluteFilePath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(chemin, QCryptographicHash::Sha256).toHex().left(32));
}

QList<std::pair<qint64, QString>> LireEnSuspens(const QString& ACheminBase) {
    QList<std::pair<qint64, QString>> r;
    if (ACheminBase.isEmpty()) return r;
    for (const QString& item : LireReglage(SectionEnSuspens, CleEnSuspens(ACheminBase)).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 flux = item.section(QLatin1Char(':'), 0, 0).toLongLong(&ok);
        if (ok && flux > 0) r.append({flux, item.section(QLatin1Char(':'), 1)});
    }
    return r;
}

void EcrireEnSuspens(const QString& ACheminBase, const QList<std::pair<qint64, QString>>& AItems) {
    QStringList items;
    for (const auto& [flux, plateforme] : AItems) items << QString::number(flux) + QLatin1Char(':') + plateforme;
    EcrireReglage(SectionEnSuspens, CleEnSuspens(ACheminBase), items.join(QLatin1Char(';')));
}

// The mark written before an upload leaves ("ENVOI_EN_COURS") and the one
// that settles it when the platform answered without keeping the file
// ("ENVOI_NON_REMIS"); every other answer is settled by its own entry.
const QString EnCours = QStringLiteral("ENVOI_EN_COURS");
const QString NonRemis = QStringLiteral("ENVOI_NON_REMIS");

// The uploads running in this process, by base file and flow: their mark
// says the request is on its way, not that its answer was lost. Main thread.
QList<std::pair<QString, qint64>> EnVol;

bool EnVolIci(const QString& ACheminBase, qint64 AIdFlux) { return EnVol.contains(std::pair{ACheminBase, AIdFlux}); }

// The latest of the flow's uncertain, refused, checked and on-its-way sends: its kind and content.
std::pair<QString, QString> DernierEnvoiNote(TkBase& ABase, qint64 AIdFlux) {
    TkRequete q = ABase.Requete(QStringLiteral("SELECT GENRE, CONTENU FROM JOURNAL WHERE OBJET = 'FLUX' AND ID_OBJET = ? "
                                               "AND GENRE IN ('ENVOI_INCERTAIN', 'ENVOI_REFUSE', 'ENVOI_VERIFIE', 'ENVOI_EN_COURS', "
                                               "'ENVOI_NON_REMIS') ORDER BY ID DESC LIMIT 1"),
                                {AIdFlux});
    if (!q.Suivante()) return {};
    return {q.Texte(QStringLiteral("GENRE")), q.Texte(QStringLiteral("CONTENU"))};
}

// The latest entry of the flow's sends, checks and the user's answers on
// them: its kind, content and journal id.
struct TkNoteEnvoi {
    QString Genre;
    QString Contenu;
};
TkNoteEnvoi DerniereNoteDEnvoi(TkBase& ABase, qint64 AIdFlux) {
    TkRequete q = ABase.Requete(QStringLiteral("SELECT GENRE, CONTENU FROM JOURNAL WHERE OBJET = 'FLUX' AND ID_OBJET = ? AND GENRE IN "
                                               "('ENVOI_INCERTAIN', 'ENVOI_REFUSE', 'ENVOI_VERIFIE', 'ENVOI_INDECIS', "
                                               "'ENVOI_TENU_AUTRE', 'ENVOI_RIEN_TENU', 'ENVOI_EN_COURS', 'ENVOI_NON_REMIS') "
                                               "ORDER BY ID DESC LIMIT 1"),
                                {AIdFlux});
    if (!q.Suivante()) return {};
    return {q.Texte(QStringLiteral("GENRE")), q.Texte(QStringLiteral("CONTENU"))};
}

bool SansIdentifiant(TkBase& ABase, qint64 AIdFlux) {
    return ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID = ? AND ID_PLATEFORME IS NULL"), {AIdFlux}).Entier() > 0;
}

}  // namespace

bool EnvoiIncertain(TkBase& ABase, qint64 AIdFlux) {
    if (!SansIdentifiant(ABase, AIdFlux)) return false;
    // A refusal since says what the platform holds: not this file.
    const QString dernier = DernierEnvoiNote(ABase, AIdFlux).first;
    if (dernier == QLatin1String("ENVOI_INCERTAIN")) return true;
    // An upload whose mark no answer settled: the process that sent it
    // ended (killed, cut off) while it was on its way, or could not record
    // the answer. Exactly as uncertain as a lost answer.
    if (dernier == EnCours) return !EnVolIci(ABase.Chemin(), AIdFlux);
    if (!dernier.isEmpty()) return false;
    for (const auto& item : LireEnSuspens(ABase.Chemin()))
        if (item.first == AIdFlux) return true;
    return false;
}

QStringList EnvoisSansReponse(TkBase& ABase) {
    QList<std::pair<qint64, QString>> marques;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT ID, NUMERO_FACTURE FROM FLUX WHERE ID_PLATEFORME IS NULL AND SENS = 'EMIS' "
                                                   "AND EXISTS (SELECT 1 FROM JOURNAL J WHERE J.GENRE = 'ENVOI_EN_COURS' AND "
                                                   "J.OBJET = 'FLUX' AND J.ID_OBJET = FLUX.ID) ORDER BY ID"));
        while (q.Suivante()) marques.append({q.Entier(QStringLiteral("ID")), q.Texte(QStringLiteral("NUMERO_FACTURE"))});
    }
    QStringList r;
    // A mark the user's answers or a check came after was answered or is
    // asked about on its invoice: not on its way when the program ended.
    for (const auto& [flux, numero] : marques)
        if (DerniereNoteDEnvoi(ABase, flux).Genre == EnCours && !EnVolIci(ABase.Chemin(), flux)) r << numero;
    return r;
}

void GarderEnvoiIncertain(const QString& ACheminBase, qint64 AIdFlux, const QString& APlateforme) {
    if (ACheminBase.isEmpty()) return;
    try {
        QList<std::pair<qint64, QString>> items = LireEnSuspens(ACheminBase);
        for (const auto& item : items)
            if (item.first == AIdFlux) return;
        items.append({AIdFlux, APlateforme});
        EcrireEnSuspens(ACheminBase, items);
        Journaliser(Format(QStringLiteral("Fichier émis %d : envoi incertain à %s gardé sur ce poste jusqu'à ce que la base de %s le "
                                          "note"),
                           {AIdFlux, APlateforme, ACheminBase}));
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envoi incertain non gardé : ") + QString::fromUtf8(e.what()));
    }
}

void NoterEnvoisEnSuspens(TkBase& ABase) {
    const QList<std::pair<qint64, QString>> items = LireEnSuspens(ABase.Chemin());
    if (items.isEmpty()) return;
    QList<std::pair<qint64, QString>> restent;
    for (const auto& [flux, plateforme] : items) {
        try {
            // A flow noted since, or gone, needs nothing more.
            const bool attend = ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FLUX WHERE ID = ? AND ID_PLATEFORME IS NULL"), {flux})
                                    .Entier() > 0;
            if (attend) NoterEnvoiIncertain(ABase, flux, plateforme);
        } catch (const std::exception&) {
            restent.append({flux, plateforme});
        }
    }
    if (restent.size() != items.size()) EcrireEnSuspens(ABase.Chemin(), restent);
}

bool EnvoiIncertainGarde(const QString& ACheminBase, qint64 AIdFlux) {
    try {
        for (const auto& item : LireEnSuspens(ACheminBase))
            if (item.first == AIdFlux) return true;
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envois incertains illisibles : ") + QString::fromUtf8(e.what()));
    }
    return false;
}

namespace {
const QString SectionAbandonnes = QStringLiteral("EnvoisAbandonnes");
// The settings stay small whatever happens: the oldest drops are forgotten first.
constexpr qsizetype AbandonnesMax = 200;

// Each drop with its cause: the flow's id, then ":F" when the program's
// closing dropped it.
QList<std::pair<qint64, bool>> LireAbandonnes(const QString& ACheminBase) {
    QList<std::pair<qint64, bool>> r;
    if (ACheminBase.isEmpty()) return r;
    try {
        for (const QString& item : LireReglage(SectionAbandonnes, CleEnSuspens(ACheminBase)).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = item.trimmed();
            const bool fermeture = t.endsWith(QLatin1String(":F"));
            bool ok = false;
            const qint64 flux = (fermeture ? t.chopped(2) : t).toLongLong(&ok);
            if (!ok || flux <= 0) continue;
            if (std::none_of(r.begin(), r.end(), [flux](const auto& AItem) { return AItem.first == flux; })) r.append({flux, fermeture});
        }
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envois abandonnés illisibles : ") + QString::fromUtf8(e.what()));
    }
    return r;
}

void EcrireAbandonnes(const QString& ACheminBase, const QList<std::pair<qint64, bool>>& AFlux) {
    QStringList items;
    for (const auto& [flux, fermeture] : AFlux) items << QString::number(flux) + (fermeture ? QStringLiteral(":F") : QString());
    EcrireReglage(SectionAbandonnes, CleEnSuspens(ACheminBase), items.join(QLatin1Char(';')));
}
}  // namespace

QList<qint64> EnvoisAbandonnes(const QString& ACheminBase) {
    QList<qint64> r;
    for (const auto& item : LireAbandonnes(ACheminBase)) r.append(item.first);
    return r;
}

QList<qint64> EnvoisAbandonnesALaFermeture(const QString& ACheminBase) {
    QList<qint64> r;
    for (const auto& item : LireAbandonnes(ACheminBase))
        if (item.second) r.append(item.first);
    return r;
}

void GarderEnvoiAbandonne(const QString& ACheminBase, qint64 AIdFlux, bool AALaFermeture) {
    if (ACheminBase.isEmpty()) return;
    try {
        QList<std::pair<qint64, bool>> flux = LireAbandonnes(ACheminBase);
        flux.removeIf([AIdFlux](const auto& AItem) { return AItem.first == AIdFlux; });
        flux.append({AIdFlux, AALaFermeture});
        if (flux.size() > AbandonnesMax) flux = flux.mid(flux.size() - AbandonnesMax);
        EcrireAbandonnes(ACheminBase, flux);
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envoi abandonné non gardé : ") + QString::fromUtf8(e.what()));
    }
}

void OublierEnvoiAbandonne(const QString& ACheminBase, qint64 AIdFlux) {
    if (ACheminBase.isEmpty()) return;
    try {
        QList<std::pair<qint64, bool>> flux = LireAbandonnes(ACheminBase);
        if (flux.removeIf([AIdFlux](const auto& AItem) { return AItem.first == AIdFlux; }) > 0) EcrireAbandonnes(ACheminBase, flux);
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Envoi abandonné non oublié : ") + QString::fromUtf8(e.what()));
    }
}

namespace {
const QString RefusEnDouble = QStringLiteral("REFUS_DOUBLON");
// Cut off by the program's closing while on its way.
const QString MotifCoupe = QStringLiteral("COUPE");
}  // namespace

void NoterEnvoiIncertain(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, bool ARefuseEnDouble) {
    NoterEnvoiIncertainPar(ABase, AIdFlux, APlateforme, ARefuseEnDouble ? RefusEnDouble : QString());
}

void NoterEnvoiIncertainPar(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const QString& AMotif) {
    TkTransaction t(ABase);
    QStringList contenu = {APlateforme, HorodatageMaintenant()};
    if (!AMotif.isEmpty()) contenu << AMotif;
    ABase.Inscrire(QStringLiteral("ENVOI_INCERTAIN"), QStringLiteral("FLUX"), AIdFlux, ContenuDeJournal(contenu));
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d : envoi incertain à %s, la plateforme a peut-être reçu le fichier"),
                       {AIdFlux, APlateforme}));
}

bool EnvoiRefuseEnDouble(TkBase& ABase, qint64 AIdFlux) {
    if (!SansIdentifiant(ABase, AIdFlux)) return false;
    const auto [genre, contenu] = DernierEnvoiNote(ABase, AIdFlux);
    return genre == QLatin1String("ENVOI_INCERTAIN") && contenu.section(QLatin1Char('\n'), 2, 2) == RefusEnDouble;
}

void NoterEnvoiVerifie(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme) {
    TkTransaction t(ABase);
    ABase.Inscrire(QStringLiteral("ENVOI_VERIFIE"), QStringLiteral("FLUX"), AIdFlux, ContenuDeJournal({APlateforme, HorodatageMaintenant()}));
    PlacerEvenementsGardes(ABase);
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d : %s n'en détient rien, l'envoi n'est plus incertain"), {AIdFlux, APlateforme}));
}

void NoterEnvoiRefuse(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const QString& AIdTenu) {
    TkTransaction t(ABase);
    ABase.Inscrire(QStringLiteral("ENVOI_REFUSE"), QStringLiteral("FLUX"), AIdFlux,
                   ContenuDeJournal({APlateforme, AIdTenu, HorodatageMaintenant()}));
    PlacerEvenementsGardes(ABase);
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d : refusé par %s, qui tient un autre fichier sous son numéro (identifiant %s)"),
                       {AIdFlux, APlateforme, AIdTenu}));
}

QString EnvoiRefuse(TkBase& ABase, qint64 AIdFlux) {
    if (!SansIdentifiant(ABase, AIdFlux)) return QString();
    const auto [genre, contenu] = DernierEnvoiNote(ABase, AIdFlux);
    if (genre != QLatin1String("ENVOI_REFUSE")) return QString();
    return contenu.section(QLatin1Char('\n'), 1, 1);
}


QString OrigineEnvoiIncertain(TkBase& ABase, qint64 AIdFlux, bool* AParReprise) {
    if (AParReprise) *AParReprise = false;
    // Newest first: the marks, the user's word that nothing was held, and
    // the checks left undecided.
    QList<std::pair<QString, QString>> notes;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT GENRE, CONTENU FROM JOURNAL WHERE OBJET = 'FLUX' AND ID_OBJET = ? AND GENRE IN "
                                                   "('ENVOI_INCERTAIN', 'ENVOI_EN_COURS', 'ENVOI_RIEN_TENU', 'ENVOI_INDECIS') "
                                                   "ORDER BY ID DESC"),
                                    {AIdFlux});
        while (q.Suivante()) notes.append({q.Texte(QStringLiteral("GENRE")), q.Texte(QStringLiteral("CONTENU"))});
    }
    qsizetype i = 0;
    for (; i < notes.size(); ++i) {
        const QString& genre = notes[i].first;
        // The upload the user let go after saying the platform held nothing
        // was answered (refused for a holder the check could not settle):
        // the send is uncertain by what came before it.
        if (genre == QLatin1String("ENVOI_INDECIS") && notes.value(i + 1).first == EnCours &&
            notes.value(i + 2).first == QLatin1String("ENVOI_RIEN_TENU")) {
            i += 2;
            continue;
        }
        if (genre == EnCours || genre == QLatin1String("ENVOI_INCERTAIN")) break;
    }
    if (i >= notes.size()) return QString();
    if (notes[i].first == EnCours) return Traduire(QStringLiteral("l'envoi qui était en route quand Orv Ledra s'est arrêté"));
    const QString motif = notes[i].second.section(QLatin1Char('\n'), 2, 2);
    if (AParReprise) *AParReprise = motif == MotifCopie || motif == MotifPosteNouveau;
    if (motif == MotifCopie) return Traduire(QStringLiteral("un envoi fait après la copie dont la base a été reprise"));
    if (motif == MotifPosteNouveau)
        return Traduire(QStringLiteral("un envoi fait ailleurs avant que la base soit ouverte sur ce poste"));
    if (motif == MotifCoupe) return Traduire(QStringLiteral("l'envoi coupé à la fermeture d'Orv Ledra"));
    return Traduire(QStringLiteral("l'envoi dont la réponse s'est perdue"));
}

namespace {
// The last word of an undecided check whose holder the search did not show.
const QString NonMontre = QStringLiteral("NON_MONTRE");
}  // namespace

void NoterTenuIndecis(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const TkEnvoiTenu& ATenu, bool ANonMontre) {
    TkTransaction t(ABase);
    QStringList contenu = {APlateforme, ATenu.Id, ATenu.Moment, ATenu.Nom, HorodatageMaintenant()};
    if (ANonMontre) contenu << NonMontre;
    ABase.Inscrire(QStringLiteral("ENVOI_INDECIS"), QStringLiteral("FLUX"), AIdFlux, ContenuDeJournal(contenu));
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d : ce que %s tient sous son numéro (%s) ne se distingue pas de ce fichier, "
                                      "l'utilisateur décide"),
                       {AIdFlux, APlateforme, ATenu.Id.isEmpty() ? QStringLiteral("rien de montré") : ATenu.Id}));
}

bool TenuIndecis(TkBase& ABase, qint64 AIdFlux, TkEnvoiTenu& ATenu, bool* ANonMontre) {
    if (!SansIdentifiant(ABase, AIdFlux) || !EnvoiIncertain(ABase, AIdFlux)) return false;
    const TkNoteEnvoi n = DerniereNoteDEnvoi(ABase, AIdFlux);
    if (n.Genre != QLatin1String("ENVOI_INDECIS")) return false;
    const QStringList l = n.Contenu.split(QLatin1Char('\n'));
    ATenu = TkEnvoiTenu();
    ATenu.Id = l.value(1);
    ATenu.Moment = l.value(2);
    ATenu.Nom = l.value(3);
    if (ANonMontre) *ANonMontre = !ATenu.Id.isEmpty() && l.value(5) == NonMontre;
    return true;
}

void AdopterTenu(TkBase& ABase, qint64 AIdFlux, const QString& AIdTenu) {
    if (AIdTenu.trimmed().isEmpty()) throw EkBase(Traduire(QStringLiteral("La plateforme n'a donné aucun identifiant de ce fichier.")));
    // A holder only a refusal named is not the invoice's file until the
    // platform shows it: in its listing, or by a status kept with the send.
    TkEnvoiTenu indecis;
    bool cache = false;
    if (TenuIndecis(ABase, AIdFlux, indecis, &cache) && cache && indecis.Id == AIdTenu) {
        const QList<TkFichierNomme> nommes = FichiersNommesParLesGardes(ABase, AIdFlux);
        if (std::none_of(nommes.cbegin(), nommes.cend(), [&](const TkFichierNomme& N) { return N.IdFichier == AIdTenu; }))
            throw EkBase(FormatTraduit(QStringLiteral("La plateforme ne montre pas le fichier %s : il ne devient pas celui de la "
                                                      "facture tant qu'elle ne le montre pas."),
                                       {TexteExterieur(AIdTenu)}));
    }
    if (IdentifiantsDesAutresFlux(ABase, AIdFlux).contains(AIdTenu))
        throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s de la plateforme est déjà celui d'un autre fichier émis."), {AIdTenu}));
    Journaliser(Format(QStringLiteral("Fichier émis %d : l'utilisateur reconnaît le fichier %s de la plateforme comme le sien"),
                       {AIdFlux, AIdTenu}));
    NoterEnvoi(ABase, AIdFlux, AIdTenu);
}

void NoterTenuAutre(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme, const QString& AIdTenu) {
    TkTransaction t(ABase);
    ABase.Inscrire(QStringLiteral("ENVOI_TENU_AUTRE"), QStringLiteral("FLUX"), AIdFlux,
                   ContenuDeJournal({APlateforme, AIdTenu, HorodatageMaintenant()}));
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d : selon l'utilisateur, le fichier %s de %s est celui d'une autre facture"),
                       {AIdFlux, AIdTenu, APlateforme}));
}

void NoterRienTenu(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme) {
    TkTransaction t(ABase);
    ABase.Inscrire(QStringLiteral("ENVOI_RIEN_TENU"), QStringLiteral("FLUX"), AIdFlux,
                   ContenuDeJournal({APlateforme, HorodatageMaintenant()}));
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d : selon l'utilisateur, %s ne détient rien de cette facture"), {AIdFlux, APlateforme}));
}

bool RienTenuDit(TkBase& ABase, qint64 AIdFlux) {
    return SansIdentifiant(ABase, AIdFlux) && DerniereNoteDEnvoi(ABase, AIdFlux).Genre == QLatin1String("ENVOI_RIEN_TENU");
}

void NoterEnvoi(TkBase& ABase, qint64 AIdFlux, const QString& AIdPlateforme) {
    TkTransaction t(ABase);
    const qint64 changees = ABase.Executer(QStringLiteral("UPDATE FLUX SET ID_PLATEFORME = ? WHERE ID = ? AND ID_PLATEFORME IS NULL"),
                                           {AIdPlateforme, AIdFlux});
    if (changees == 0) return;
    ABase.Inscrire(QStringLiteral("ENVOI"), QStringLiteral("FLUX"), AIdFlux, LigneDeJournal(AIdPlateforme));
    // The statuses kept while its send was uncertain now find their file.
    PlacerEvenementsGardes(ABase);
    t.Valider();
    Journaliser(Format(QStringLiteral("Fichier émis %d remis à la plateforme : %s"), {AIdFlux, AIdPlateforme}));
}

namespace {

// Written before the upload leaves, so that a process ending while it is on
// its way (killed, a power cut) leaves the send uncertain in its base.
void NoterEnvoiEnCours(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme) {
    TkTransaction t(ABase);
    ABase.Inscrire(EnCours, QStringLiteral("FLUX"), AIdFlux, ContenuDeJournal({APlateforme, HorodatageMaintenant()}));
    t.Valider();
}

// The platform answered without keeping the file: the mark is settled.
void NoterEnvoiNonRemis(TkBase& ABase, qint64 AIdFlux, const QString& APlateforme) {
    if (DernierEnvoiNote(ABase, AIdFlux).first != EnCours) return;
    TkTransaction t(ABase);
    ABase.Inscrire(NonRemis, QStringLiteral("FLUX"), AIdFlux, ContenuDeJournal({APlateforme, HorodatageMaintenant()}));
    t.Valider();
}

void Atterrir(const QString& ACheminBase, qint64 AIdFlux) { EnVol.removeAll(std::pair{ACheminBase, AIdFlux}); }

}  // namespace

void EnvoyerEtNoter(TkBase& ABase, qint64 AIdFlux, TkFinEnvoi AFin) {
    QByteArray octets;
    QString format;
    QString numero;
    PreparerEnvoi(ABase, AIdFlux, octets, format, numero);
    if (FermetureDecidee())
        throw EkBase(FormatTraduit(QStringLiteral("Orv Ledra se ferme : l'envoi de la facture %s ne part pas."), {numero}));
    const TkReglagesPlateforme reglages = LireReglagesPlateforme(ABase);
    NoterEnvoisEnSuspens(ABase);
    // A base older than the one last seen here, not accepted yet: the file
    // may have left after its copy was taken, as once it is accepted.
    if (!ABase.BaseAncienne().isEmpty() && !EnvoiIncertain(ABase, AIdFlux) && !RienTenuDit(ABase, AIdFlux))
        NoterEnvoiIncertainPar(ABase, AIdFlux, reglages.Code, MotifCopie);
    const bool demanderAvant = EnvoiIncertain(ABase, AIdFlux);
    const bool refuseEnDouble = EnvoiRefuseEnDouble(ABase, AIdFlux);
    const bool rienTenu = RienTenuDit(ABase, AIdFlux);
    // An earlier send of this file is recorded: a file held under its number may be its own.
    const bool dejaEnvoye = demanderAvant || refuseEnDouble || rienTenu;
    // The holder a refusal named that the search did not show: the check looks for it again.
    QString tenuNonMontre;
    {
        TkEnvoiTenu t;
        bool cache = false;
        if (demanderAvant && TenuIndecis(ABase, AIdFlux, t, &cache) && cache) tenuNonMontre = t.Id;
    }
    const QStringList autres = IdentifiantsDesAutresFlux(ABase, AIdFlux);
    // A send that may deliver the file leaves its mark first; a check of a
    // send already uncertain leaves it as uncertain as it was if it ends here.
    const bool marquer = !demanderAvant || rienTenu;
    if (marquer) NoterEnvoiEnCours(ABase, AIdFlux, reglages.Code);
    EnVol.append({ABase.Chemin(), AIdFlux});
    // Written by the work, read by the completion once the work is over.
    auto idPlateforme = std::make_shared<QString>();
    auto perdu = std::make_shared<bool>(false);
    auto tenu = std::make_shared<QString>();
    auto doublon = std::make_shared<bool>(false);  // refused as a second file, the holder unknown
    auto absent = std::make_shared<bool>(false);   // the check found nothing of this file
    auto indecis = std::make_shared<TkTenuIndecis>();  // the check could not tell
    RemettreHorsDuFil(
        ABase.Chemin(), Format(QStringLiteral("envoi du fichier émis %d (facture %s)"), {AIdFlux, numero}),
        [reglages, octets, format, numero, idPlateforme, perdu, tenu, doublon, absent, indecis, demanderAvant, refuseEnDouble,
         rienTenu, dejaEnvoye, autres, tenuNonMontre, AIdFlux] {
            try {
                *idPlateforme = EnvoyerFichier(reglages, octets, format, numero, demanderAvant, autres, refuseEnDouble, absent.get(),
                                               rienTenu, indecis.get(), tenuNonMontre);
            } catch (const EPlateformeFe& e) {
                // Nothing left: the send stays to check, and the user decides.
                if (indecis->Pose) throw;
                if (!e.IdTenu.isEmpty()) *tenu = e.IdTenu;
                // A file held under the number that cannot be told apart: this
                // one (its answer lost) as well as another. Sending again would
                // not help; the platform is asked, and the file not sent, next time.
                if (e.CodeHttp == 409 && e.IdTenu.isEmpty()) {
                    *perdu = true;
                    *doublon = true;
                    if (!dejaEnvoye)
                        throw EPlateformeFe(FormatTraduit(QStringLiteral("%s refuse la facture %s : elle détient déjà un fichier sous ce "
                                                                         "numéro, sans dire lequel ni le montrer (HTTP 409). Aucun "
                                                                         "envoi de ce fichier n'est noté avant celui-ci : ce fichier ne "
                                                                         "lui est pas remis. « Vérifier l'envoi à %s » lui demandera "
                                                                         "ce qu'elle détient, sans lui renvoyer le fichier."),
                                                          {reglages.NomPlateforme(), numero, reglages.NomPlateforme()}));
                    throw EPlateformeFe(FormatTraduit(QStringLiteral("%s refuse la facture %s : elle détient déjà un fichier sous ce "
                                                                     "numéro, sans dire lequel (HTTP 409). Ce peut être celui-ci, "
                                                                     "reçu sans que sa réponse arrive, ou un autre : l'envoi est noté "
                                                                     "à vérifier, et « Vérifier l'envoi à %s » lui demandera ce "
                                                                     "qu'elle détient, sans lui renvoyer le fichier."),
                                                      {reglages.NomPlateforme(), numero, reglages.NomPlateforme()}));
                }
                // A refusal, or a check that did not come through, which
                // leaves the send as uncertain as it was.
                if (!e.Incertain) throw;
                *perdu = true;
                throw EPlateformeFe(FormatTraduit(QStringLiteral("La réponse de %s à l'envoi de la facture %s s'est perdue : la plateforme a "
                                                                 "peut-être reçu le fichier. L'envoi est noté incertain ; le prochain envoi "
                                                                 "lui demandera d'abord si elle le détient (%s)"),
                                                  {reglages.NomPlateforme(), numero, e.Message()}));
            }
            // Known at once, even when the completion never comes (the program ends).
            Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) reçu par la plateforme sous l'identifiant %s"),
                               {AIdFlux, numero, *idPlateforme}));
        },
        [AIdFlux, numero, idPlateforme, perdu, tenu, doublon, absent, indecis, marquer, plateforme = reglages.Code,
         chemin = ABase.Chemin(), fin = std::move(AFin)](TkBase* ABaseOuverte, const QString& AErreur) {
            Atterrir(chemin, AIdFlux);
            QString erreur = AErreur;
            if (indecis->Pose) {
                if (ABaseOuverte) {
                    try {
                        NoterTenuIndecis(*ABaseOuverte, AIdFlux, plateforme, indecis->Tenu, indecis->NonMontre);
                    } catch (const Exception& e) {
                        Journaliser(Format(QStringLiteral("Fichier émis %d : vérification indécise non notée : %s"), {AIdFlux, e.Message()}));
                    }
                }
            } else if (!tenu->isEmpty()) {
                // Refused for another file under its number: not delivered,
                // and no longer uncertain.
                if (ABaseOuverte) {
                    try {
                        NoterEnvoiRefuse(*ABaseOuverte, AIdFlux, plateforme, *tenu);
                    } catch (const Exception& e) {
                        Journaliser(Format(QStringLiteral("Fichier émis %d : refus non noté : %s"), {AIdFlux, e.Message()}));
                    }
                }
            } else if (*perdu) {
                if (ABaseOuverte) {
                    try {
                        NoterEnvoiIncertain(*ABaseOuverte, AIdFlux, plateforme, *doublon);
                    } catch (const Exception& e) {
                        erreur += QLatin1Char(' ') + MessageDe(e);
                        GarderEnvoiIncertain(chemin, AIdFlux, plateforme);
                    }
                } else {
                    Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) : envoi incertain à %s, non noté (entreprise fermée)"),
                                       {AIdFlux, numero, plateforme}));
                    GarderEnvoiIncertain(chemin, AIdFlux, plateforme);
                }
            } else if (!erreur.isEmpty() && *absent && ABaseOuverte) {
                // The check found nothing and the send was refused: said as
                // that refusal, and the send is no longer to check.
                try {
                    NoterEnvoiVerifie(*ABaseOuverte, AIdFlux, plateforme);
                } catch (const Exception& e) {
                    Journaliser(Format(QStringLiteral("Fichier émis %d : vérification non notée : %s"), {AIdFlux, e.Message()}));
                }
            } else if (erreur.isEmpty() && ABaseOuverte) {
                try {
                    NoterEnvoi(*ABaseOuverte, AIdFlux, *idPlateforme);
                } catch (const Exception& e) {
                    erreur = MessageDe(e);
                }
            } else if (marquer && !erreur.isEmpty() && idPlateforme->isEmpty() && ABaseOuverte) {
                // Answered, and the file not kept: the mark is settled.
                try {
                    NoterEnvoiNonRemis(*ABaseOuverte, AIdFlux, plateforme);
                } catch (const Exception& e) {
                    Journaliser(Format(QStringLiteral("Fichier émis %d : envoi non remis non noté : %s"), {AIdFlux, e.Message()}));
                }
            } else if (erreur.isEmpty()) {
                erreur = FormatTraduit(QStringLiteral("La facture %s a été remise à la plateforme (identifiant %s), mais son "
                                                      "entreprise n'est plus ouverte : son envoi n'a pas pu être noté."),
                                       {numero, *idPlateforme});
            }
            if (!erreur.isEmpty() && !idPlateforme->isEmpty()) {
                Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) remis à la plateforme sous l'identifiant %s, "
                                                  "non noté : %s"),
                                   {AIdFlux, numero, *idPlateforme, erreur}));
                // As after a lost answer: the next send asks the platform and
                // adopts its identifier rather than giving it the file twice.
                bool note = false;
                if (ABaseOuverte) {
                    try {
                        NoterEnvoiIncertain(*ABaseOuverte, AIdFlux, plateforme);
                        note = true;
                    } catch (const Exception&) {
                        note = false;
                    }
                }
                if (!note) GarderEnvoiIncertain(chemin, AIdFlux, plateforme);
            }
            if (fin) fin(*idPlateforme, erreur);
        },
        // Cut off by the end of the program: the platform may keep the file,
        // so the next send asks it first, as after a lost answer.
        [AIdFlux, numero, plateforme = reglages.Code, chemin = ABase.Chemin()](TkBase* ABaseOuverte) {
            Atterrir(chemin, AIdFlux);
            Journaliser(Format(QStringLiteral("Fichier émis %d (facture %s) : envoi coupé par la fin du programme, noté incertain"),
                               {AIdFlux, numero}));
            if (ABaseOuverte) {
                try {
                    NoterEnvoiIncertainPar(*ABaseOuverte, AIdFlux, plateforme, MotifCoupe);
                    return;
                } catch (const Exception& e) {
                    Journaliser(Format(QStringLiteral("Fichier émis %d : envoi incertain non noté dans la base : %s"), {AIdFlux, e.Message()}));
                }
            }
            GarderEnvoiIncertain(chemin, AIdFlux, plateforme);
        });
}
