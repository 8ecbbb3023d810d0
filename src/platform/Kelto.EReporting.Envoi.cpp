// The sending of a period's plan through the platform and the marks of what
// is on its way.
#include "Kelto.EReporting.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>
#include <memory>
#include <utility>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Hote.Horloge.h"
#include "Kelto.Emission.h"  // ConstruireFactureFe
#include "Kelto.Entreprise.h"
#include "Kelto.EReporting.Interne.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.Interne.h"
#include "Kelto.Registre.h"
#include "Kelto.Remises.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- sending

namespace {

const QString CircuitInternational = QStringLiteral("EREPORTING_INTERNATIONAL");

// "numéro=identifiants" of each item sent: the trace of what the platform
// holds when it could not be recorded.
QString CeQuiEstParti(const TkEnvoiER& AEnvoi) {
    QStringList r;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (v.Partie) r << Format(QStringLiteral("vente %s=%s"), {v.Numero, v.IdPlateforme});
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (p.Parti) r << Format(QStringLiteral("%s=%s"), {p.Nom, p.IdPlateforme});
    return r.join(QStringLiteral(", "));
}

// Periods being sent, by base file and period code.
QMutex VerrouPeriodes;
QSet<QString> PeriodesEnEnvoi;

QString ClePeriode(const QString& AChemin, const TkPeriodeER& APeriode) { return AChemin + QLatin1Char('|') + APeriode.Code(); }

// The items of the sends running in this process whose departure is marked,
// by base file, object and id: their answer is still to come, not lost.
QSet<QString> ElementsEnRoute;

// The items a send of this process stopped before they left, while another
// company was open and nothing could be written in their base: their
// departure mark is no question for the rest of the process.
QSet<QString> ElementsNonPartis;

QString CleElement(const QString& AChemin, const QString& AObjet, qint64 AId) {
    return AChemin + QLatin1Char('|') + AObjet + QLatin1Char('|') + QString::number(AId);
}

// An item is uncertain while its last mark is a departure or a lost answer:
// its request may have reached the platform. An answer settles it (a row in
// EREPORTING, or EREPORTING_REPONDU for a refusal), and so does a note that
// it never left; a departure mark without an answer (the process ended on
// the way) is uncertain exactly as a lost answer is. An item the base held
// when it was put back from a copy, or opened here for the first time, with
// no mark since, may have left before: as uncertain.
bool EstIncertain(TkBase& ABase, const QString& AObjet, qint64 AId, const TkReprise& AReprise) {
    TkRequete q = ABase.Requete(
        QStringLiteral("SELECT ID, GENRE FROM JOURNAL WHERE GENRE IN ('EREPORTING_INCERTAIN', 'EREPORTING_EN_ROUTE', "
                       "'EREPORTING_REPONDU', 'EREPORTING_NON_PARTI') AND OBJET = ? AND ID_OBJET = ? ORDER BY ID DESC LIMIT 1"),
        {AObjet, AId});
    const bool marque = q.Suivante();
    if (!marque || (AReprise.Posee && q.Colonne(0).Entier() <= AReprise.Depuis)) return AReprise.Couvre(AObjet, AId);
    const QString genre = q.Colonne(1).Texte();
    if (genre == QLatin1String("EREPORTING_REPONDU") || genre == QLatin1String("EREPORTING_NON_PARTI")) return false;
    if (genre != QLatin1String("EREPORTING_EN_ROUTE")) return true;
    QMutexLocker v(&VerrouPeriodes);
    const QString cle = CleElement(ABase.Chemin(), AObjet, AId);
    return !ElementsEnRoute.contains(cle) && !ElementsNonPartis.contains(cle);
}

// Whether the item's uncertainty comes of the base's restore alone: no mark
// of its own since.
bool IncertainParReprise(TkBase& ABase, const QString& AObjet, qint64 AId, const TkReprise& AReprise) {
    if (!AReprise.Couvre(AObjet, AId)) return false;
    const TkValeurSql id = ABase.Valeur(
        QStringLiteral("SELECT MAX(ID) FROM JOURNAL WHERE GENRE IN ('EREPORTING_INCERTAIN', 'EREPORTING_EN_ROUTE', "
                       "'EREPORTING_REPONDU', 'EREPORTING_NON_PARTI') AND OBJET = ? AND ID_OBJET = ?"),
        {AObjet, AId});
    return id.EstNul() || id.Entier() <= AReprise.Depuis;
}

// A payment may have arrived when any of its parts may have: an earlier
// version sent each part alone.
bool PaiementIncertain(TkBase& ABase, const QList<TkPaiementER>& AParts, const TkReprise& AReprise) {
    for (const TkPaiementER& p : AParts)
        if (EstIncertain(ABase, QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement, AReprise)) return true;
    return false;
}

// Collects the causes of the items found uncertain, for what is said of them.
struct TkCausesER {
    bool Perdus = false;   // an answer lost, or a send cut off
    bool Reprise = false;  // the base's restore
};

void NoterCause(TkCausesER& ACauses, TkBase& ABase, const QString& AObjet, qint64 AId, const TkReprise& AReprise) {
    (IncertainParReprise(ABase, AObjet, AId, AReprise) ? ACauses.Reprise : ACauses.Perdus) = true;
}

QString DireCauses(const TkCausesER& ACauses, const TkReprise& AReprise) {
    QStringList r;
    if (ACauses.Perdus) r << Traduire(QStringLiteral("envoi coupé ou réponse perdue"));
    if (ACauses.Reprise) r << CauseReprise(AReprise.Copie);
    return r.join(QStringLiteral(" ; "));
}

// The payment of a plan made of those parts, marked sent.
TkPaiementAEnvoyer PaiementRecu(const QList<TkPaiementER>& AParts) {
    TkPaiementAEnvoyer a;
    a.IdEncaissement = AParts.first().IdEncaissement;
    a.IdFacture = AParts.first().IdFacture;
    for (const TkPaiementER& p : AParts) a.IdsParts << p.IdEncaissement;
    a.Parti = true;
    return a;
}

void AjouterErreur(TkEnvoiER& AEnvoi, const QString& AMessage) {
    AEnvoi.Erreur = AEnvoi.Erreur.isEmpty() ? AMessage : AEnvoi.Erreur + QStringLiteral("\r\n") + AMessage;
}

}  // namespace

QString VenteIllisible(const TkVenteER& AVente) {
    return FormatTraduit(QStringLiteral("La vente %s porte au registre une valeur qu'Orv Ledra ne lit pas (%s) : la période ne se "
                                        "déclare pas sans elle ; la vérification de la base la signale."),
                         {AVente.Numero, AVente.Illisible});
}

QString PaiementIllisible(const TkPaiementER& APaiement) {
    const QString nom =
        APaiement.Nom.isEmpty() ? FormatTraduit(QStringLiteral("un paiement de la vente %s"), {APaiement.Numero}) : APaiement.Nom;
    return FormatTraduit(QStringLiteral("%s porte au registre une valeur qu'Orv Ledra ne lit pas (%s) : la période ne se déclare pas "
                                        "sans lui."),
                         {Capitale(nom), APaiement.Illisible});
}

int TkEnvoiER::Nombre() const { return int(Ventes.size() + Paiements.size()); }

int TkEnvoiER::Partis() const {
    int n = 0;
    for (const TkVenteAEnvoyer& v : Ventes) n += v.Partie ? 1 : 0;
    for (const TkPaiementAEnvoyer& p : Paiements) n += p.Parti ? 1 : 0;
    return n;
}

QString MotRegimeTva(const QString& ARegime) {
    if (MemeMot(ARegime, "REEL_MENSUEL")) return QStringLiteral("monthly");
    if (MemeMot(ARegime, "REEL_TRIMESTRIEL")) return QStringLiteral("quarterly");
    if (MemeMot(ARegime, "SIMPLIFIE")) return QStringLiteral("simplified");
    if (MemeMot(ARegime, "FRANCHISE")) return QStringLiteral("vat_exemption");
    return QString();
}

namespace {

// The VAT rows of a sale, as the sending reads them: nature, category, rate,
// base, VAT.
TkRequete LignesTva(TkBase& ABase, qint64 AIdFacture) {
    return ABase.Requete(QStringLiteral("SELECT NATURE, CATEGORIE_TVA, TAUX_TVA, BASE_HT, MONTANT_TVA FROM FACTURES_TVA "
                                        "WHERE ID_FACTURE = :F ORDER BY NATURE, TAUX_TVA DESC, CATEGORIE_TVA, ID"),
                         {AIdFacture});
}

// The refusal naming the first amount of the row under AQuery that does not
// read; empty when both read.
QString TvaIllisible(const TkVenteER& AVente, TkRequete& AQuery) {
    const QString taux = FormaterFlottant(AQuery.Colonne(2).Reel(), QStringLiteral("0.####"));
    TkVenteER v = AVente;
    if (!MontantDeColonne(AQuery.Colonne(3)))
        v.Illisible = MontantIllisible(FormatTraduit(QStringLiteral("base de TVA à %s %%"), {taux}), AQuery.Colonne(3));
    else if (!MontantDeColonne(AQuery.Colonne(4)))
        v.Illisible = MontantIllisible(FormatTraduit(QStringLiteral("TVA à %s %%"), {taux}), AQuery.Colonne(4));
    else
        return QString();
    return VenteIllisible(v);
}

}  // namespace

QString TvaIllisibleER(TkBase& ABase, const TkVenteER& AVente) {
    TkRequete q = LignesTva(ABase, AVente.IdFacture);
    while (q.Suivante())
        if (const QString r = TvaIllisible(AVente, q); !r.isEmpty()) return r;
    return QString();
}

QList<TkVenteDeclaree> VentesDeclarees(TkBase& ABase, const TkVenteER& AVente, bool ADebits) {
    const bool avoir = AVente.TypeCode == QLatin1String("381") || AVente.TypeCode == QLatin1String("503");
    // Each VAT row is read here, not summed by the engine: one that does not
    // read names its sale and its value.
    TkRequete q = LignesTva(ABase, AVente.IdFacture);
    QList<TkVenteDeclaree> ventes;
    while (q.Suivante()) {
        const QString categorie = q.Colonne(0).Texte() == QLatin1String("BIEN") ? QStringLiteral("TLB1") : QStringLiteral("TPS1");
        qsizetype i = 0;
        while (i < ventes.size() && ventes[i].Categorie != categorie) ++i;
        if (i == ventes.size()) {
            TkVenteDeclaree v;
            v.Date = AVente.DateFacture;
            v.Categorie = categorie;
            v.Devise = QStringLiteral("EUR");
            if (ADebits && categorie == QLatin1String("TPS1")) v.CodeExigibilite = QStringLiteral("3");
            ventes.append(v);
        }
        const auto montant = [&](int AColonne) {
            const std::optional<TkMontant> m = MontantDeColonne(q.Colonne(AColonne));
            if (!m) throw EkBase(TvaIllisible(AVente, q));
            return avoir ? -*m : *m;
        };
        TkFeTva t;
        t.Categorie = q.Colonne(1).Texte();
        t.Taux = q.Colonne(2).Reel();
        t.Base = montant(3);
        t.Montant = montant(4);
        // Rows of one nature, category and rate are one entry.
        TkVenteDeclaree& v = ventes[i];
        qsizetype k = 0;
        while (k < v.Tva.size() && !(v.Tva[k].Categorie == t.Categorie && v.Tva[k].Taux == t.Taux)) ++k;
        if (k == v.Tva.size()) {
            v.Tva.append(t);
        } else {
            v.Tva[k].Base += t.Base;
            v.Tva[k].Montant += t.Montant;
        }
    }
    if (ventes.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("La vente %s ne porte aucun taux de TVA : elle ne se déclare pas ainsi."), {AVente.Numero}));
    return ventes;
}

TkEnvoiER PreparerEnvoiER(TkBase& ABase, const TkPeriodeER& APeriode, bool AAvecIncertains) {
    TkEnvoiER e;
    e.Periode = APeriode;
    const TkEntreprise entreprise = LireEntreprise(ABase);
    e.Regime = MotRegimeTva(entreprise.RegimeTva);
    if (e.Regime.isEmpty())
        throw EkBase(Traduire(QStringLiteral("Le régime de TVA de l'entreprise n'est pas dit : notez-le dans la page Entreprise avant "
                                             "d'envoyer l'e-reporting. Il donne le rythme des déclarations.")));
    e.Debits = entreprise.OptionDebits;
    if (const QStringList illisibles = DatesIllisiblesER(ABase); !illisibles.isEmpty()) throw EkBase(illisibles.join(QLatin1Char('\n')));
    const TkReprise reprise = RepriseDeLaBase(ABase);
    TkCausesER causes;
    for (const TkVenteER& v : LireVentesER(ABase, APeriode)) {
        if (v.Declaree) continue;
        if (!v.Illisible.isEmpty()) throw EkBase(VenteIllisible(v));
        if (!AAvecIncertains && EstIncertain(ABase, QStringLiteral("FACTURES"), v.IdFacture, reprise)) {
            e.Incertains << FormatTraduit(QStringLiteral("la vente %s"), {v.Numero});
            NoterCause(causes, ABase, QStringLiteral("FACTURES"), v.IdFacture, reprise);
            continue;
        }
        TkVenteAEnvoyer a;
        a.IdFacture = v.IdFacture;
        a.Numero = v.Numero;
        a.International = v.Circuit == CircuitInternational;
        if (a.International)
            a.Facture = ConstruireFactureFe(ABase, LireFacture(ABase, v.IdFacture));
        else
            a.Ventes = VentesDeclarees(ABase, v, e.Debits);
        e.Ventes.append(a);
    }
    for (const QList<TkPaiementER>& parts : PaiementsNonDeclares(ABase, APeriode)) {
        for (const TkPaiementER& p : parts)
            if (!p.Illisible.isEmpty()) throw EkBase(PaiementIllisible(p));
        const TkPaiementER& p = parts.first();
        if (!AAvecIncertains && PaiementIncertain(ABase, parts, reprise)) {
            e.Incertains << p.Nom;
            NoterCause(causes, ABase, QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement, reprise);
            continue;
        }
        TkPaiementAEnvoyer a;
        a.IdEncaissement = p.IdEncaissement;
        a.IdFacture = p.IdFacture;
        a.Numero = p.Numero;
        a.International = p.Circuit == CircuitInternational;
        const TkValeurSql date = ABase.Valeur(QStringLiteral("SELECT DATE_FACTURE FROM FACTURES WHERE ID = ?"), {p.IdFacture});
        const std::optional<TkDate> dateFacture = DateDeColonne(date);
        if (!dateFacture) {
            TkPaiementER illisible = p;
            illisible.Illisible = ValeurIllisible(Traduire(QStringLiteral("date de la facture")), date);
            throw EkBase(PaiementIllisible(illisible));
        }
        a.DateFacture = *dateFacture;
        a.Nom = p.Nom;
        a.Encaissement.Date = p.DatePaiement;
        // One payment, one part per rate, where the platform's format carries them.
        for (const TkPaiementER& part : parts) {
            a.IdsParts << part.IdEncaissement;
            a.Encaissement.Parts.append({part.Taux, part.Montant});
        }
        e.Paiements.append(a);
    }
    e.CauseIncertains = DireCauses(causes, reprise);
    return e;
}

QStringList IncertainsER(TkBase& ABase, const TkPeriodeER& APeriode, QString* ACause) {
    const TkReprise reprise = RepriseDeLaBase(ABase);
    TkCausesER causes;
    QStringList r;
    for (const TkVenteER& v : LireVentesER(ABase, APeriode))
        if (!v.Declaree && EstIncertain(ABase, QStringLiteral("FACTURES"), v.IdFacture, reprise)) {
            r << FormatTraduit(QStringLiteral("la vente %s"), {v.Numero});
            NoterCause(causes, ABase, QStringLiteral("FACTURES"), v.IdFacture, reprise);
        }
    for (const QList<TkPaiementER>& parts : PaiementsNonDeclares(ABase, APeriode))
        if (PaiementIncertain(ABase, parts, reprise)) {
            r << parts.first().Nom;
            NoterCause(causes, ABase, QStringLiteral("ENCAISSEMENTS"), parts.first().IdEncaissement, reprise);
        }
    if (ACause) *ACause = DireCauses(causes, reprise);
    return r;
}

int NoterIncertainsRecusER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkPeriodeER& APeriode) {
    TkEnvoiER e;
    e.Periode = APeriode;
    const TkReprise reprise = RepriseDeLaBase(ABase);
    for (const TkVenteER& v : LireVentesER(ABase, APeriode))
        if (!v.Declaree && EstIncertain(ABase, QStringLiteral("FACTURES"), v.IdFacture, reprise)) {
            TkVenteAEnvoyer a;
            a.IdFacture = v.IdFacture;
            a.Partie = true;
            e.Ventes << a;
        }
    for (const QList<TkPaiementER>& parts : PaiementsNonDeclares(ABase, APeriode))
        if (PaiementIncertain(ABase, parts, reprise)) e.Paiements << PaiementRecu(parts);
    return e.Nombre() == 0 ? 0 : NoterEnvoiER(ABase, AReglages, e);
}

void EnvoyerER(const TkReglagesPlateforme& AReglages, TkEnvoiER& AEnvoi) { EnvoyerER(AReglages, AEnvoi, {}, {}); }

void EnvoyerER(const TkReglagesPlateforme& AReglages, TkEnvoiER& AEnvoi, const std::function<bool(int AElement)>& ADepart,
               const std::function<void(int AElement)>& AReponse) {
    AEnvoi.Erreur.clear();
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client) {
        AEnvoi.Erreur = Traduire(QStringLiteral("En dépôt à la main, rien ne part : déclarez sur le portail de votre plateforme, "
                                                "puis notez la période déclarée."));
        return;
    }
    bool* incertain = nullptr;  // the mark of the item under way
    QString enCours;
    try {
        if (!client->SaitDeclarer())
            throw EPlateformeFe(FormatTraduit(QStringLiteral("%s ne reçoit pas l'e-reporting par cette API : déclarez sur son portail, "
                                                             "puis notez la période déclarée."),
                                              {client->Nom()}));
        client->DeclarerRegimeTva(AEnvoi.Regime, AEnvoi.Debits);
        // Items are numbered sales first, then payments; a stop asked
        // between two items lets none leave any more.
        int element = 0;
        const auto depart = [&] {
            if (ADepart && !ADepart(element))
                throw EkBase(Traduire(QStringLiteral("L'envoi s'est arrêté : Orv Ledra se ferme.")));
        };
        const auto reponse = [&] {
            if (AReponse) AReponse(element);
            ++element;
        };
        for (TkVenteAEnvoyer& v : AEnvoi.Ventes) {
            depart();
            incertain = &v.Incertaine;
            enCours = FormatTraduit(QStringLiteral("la vente %s"), {v.Numero});
            v.IdPlateforme = v.International ? client->DeclarerVenteInternationale(v.Facture)
                                             : client->DeclarerVentes(v.Ventes).join(QLatin1Char(' '));
            v.Partie = true;
            incertain = nullptr;
            reponse();
        }
        for (TkPaiementAEnvoyer& p : AEnvoi.Paiements) {
            depart();
            incertain = &p.Incertain;
            enCours = p.Nom;
            if (p.International) {
                TkEncaissementInternational i;
                i.NumeroFacture = p.Numero;
                i.DateFacture = p.DateFacture;
                i.Encaissement = p.Encaissement;
                p.IdPlateforme = client->DeclarerEncaissementsInternationaux({i}).join(QLatin1Char(' '));
            } else {
                p.IdPlateforme = client->DeclarerEncaissements({p.Encaissement}).join(QLatin1Char(' '));
            }
            p.Parti = true;
            incertain = nullptr;
            reponse();
        }
    } catch (const EPlateformeFe& e) {
        if (e.Incertain && incertain) {
            *incertain = true;
            AEnvoi.Erreur = FormatTraduit(QStringLiteral("La réponse de %s s'est perdue pendant l'envoi (%s) : la déclaration est "
                                                         "peut-être arrivée. L'envoi s'arrête là ; elle ne sera pas déclarée de nouveau "
                                                         "sans vérification (%s)"),
                                          {client->Nom(), enCours, MessageDe(e)});
        } else {
            AEnvoi.Erreur = MessageDe(e);
        }
    } catch (const Exception& e) {
        AEnvoi.Erreur = MessageDe(e);
    }
    if (!AEnvoi.Incertains.isEmpty())
        AjouterErreur(AEnvoi, FormatTraduit(QStringLiteral("Non déclarés de nouveau, car leur premier envoi est peut-être arrivé : %s. "
                                                           "Vérifiez-les sur le portail de la plateforme, puis notez-les déclarés à la main."),
                                            {AEnvoi.Incertains.join(QStringLiteral(", "))}));
}

namespace {

// Writes the rows of what the plan marks as sent and the entries of what it
// marks uncertain; AResume adds the period's entry naming how many left.
int EcrireEnvoiER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi, bool AResume) {
    const QString maintenant = HorodatageMaintenant();
    const QString code = AEnvoi.Periode.Code();
    TkTransaction t(ABase);
    int nombre = 0;
    const TkVoieER voie{QStringLiteral("PLATEFORME"), AReglages.Code, code, maintenant};
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (v.Partie) nombre += NoterDeclare(ABase, voie, v.IdFacture, {}, v.IdPlateforme);
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (p.Parti)
            nombre += NoterDeclare(ABase, voie, p.IdFacture, p.IdsParts.isEmpty() ? QList<qint64>{p.IdEncaissement} : p.IdsParts,
                                   p.IdPlateforme);
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (v.Incertaine)
            ABase.Inscrire(QStringLiteral("EREPORTING_INCERTAIN"), QStringLiteral("FACTURES"), v.IdFacture,
                           ContenuDeJournal({AReglages.Code, code, maintenant}));
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (p.Incertain)
            ABase.Inscrire(QStringLiteral("EREPORTING_INCERTAIN"), QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement,
                           ContenuDeJournal({AReglages.Code, code, maintenant}));
    if (AResume && nombre > 0)
        ABase.Inscrire(QStringLiteral("EREPORTING"), QStringLiteral("PERIODE"), 0,
                       Format(QStringLiteral("période %s envoyée à %s : %d ventes et paiements"), {code, AReglages.NomPlateforme(), nombre}));
    t.Valider();
    return nombre;
}

// A sending shared between its worker and the main thread. Items are
// numbered sales first, then payments.
struct TkSuiviER {
    QMutex Verrou;
    TkEnvoiER Envoi;     // the marks of the items answered, as the worker left them
    int EnCours = -1;    // the item on its way, -1 between two items
    bool Arret = false;  // the closing cut the sending off: nothing more leaves
    bool Fermeture = false;     // the closing stopped the sending between two items
    bool NonPartisNotes = false;  // what the closing kept from leaving is noted
    QList<bool> Notes;   // the items whose row is written, or whose fate is recorded
    int Notees = 0;      // rows written since the last summary entry
    int NoteesEnTout = 0;
    bool ReponsesAttendues = false;  // the main thread is to write the answers come since
    // Set by the window's thread once it has come back to its events after
    // the launch: 1 when the sending's base is still the open one, -1 when
    // another company is open. The first item waits for it.
    int Lancement = 0;
    QWaitCondition Reveil;  // Lancement set, or the cut
};

QString NomElement(const TkEnvoiER& AEnvoi, int AElement);

// Before each item leaves, from the worker: false once the closing is
// decided (nothing leaves then); EkBase when another company is open since
// the launch, since the answers could not be written in the base of the
// sending.
bool PeutPartir(TkSuiviER& ASuivi, int AElement, quint64 AGeneration) {
    {
        QMutexLocker v(&ASuivi.Verrou);
        // Past the closing's wait, the window's thread may never come back to it.
        QDeadlineTimer limite(QDeadlineTimer::Forever);
        while (ASuivi.Lancement == 0 && !ASuivi.Arret) {
            if (limite.isForever() && FermetureDecidee()) limite = QDeadlineTimer(2 * DelaiRemisesMs);
            if (limite.hasExpired()) return false;
            ASuivi.Reveil.wait(&ASuivi.Verrou, QDeadlineTimer(100));
        }
        if (ASuivi.Arret) return false;
    }
    if (ASuivi.Lancement < 0 || GenerationEntreprise() != AGeneration)
        throw EkBase(FormatTraduit(QStringLiteral("Une autre entreprise est ouverte : l'envoi s'arrête avant %s, et rien n'est écrit "
                                                  "dans l'une ou l'autre base. De retour dans l'entreprise, « Envoyer » vous demandera "
                                                  "d'abord ce que la plateforme a reçu."),
                                   {NomElement(ASuivi.Envoi, AElement)}));
    bool part = false;
    const bool permis = AttendreDepart([&] {
        QMutexLocker v(&ASuivi.Verrou);
        if (ASuivi.Arret) return;
        ASuivi.EnCours = AElement;
        part = true;
    });
    if (!permis) {
        QMutexLocker v(&ASuivi.Verrou);
        ASuivi.Fermeture = true;
    }
    return part;
}

// The plan holding only the items AGarder keeps, with their marks.
TkEnvoiER Extrait(const TkEnvoiER& AEnvoi, const std::function<bool(int AElement, bool AParti)>& AGarder) {
    TkEnvoiER r;
    r.Periode = AEnvoi.Periode;
    r.Regime = AEnvoi.Regime;
    r.Debits = AEnvoi.Debits;
    int i = 0;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (AGarder(i++, v.Partie)) r.Ventes << v;
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (AGarder(i++, p.Parti)) r.Paiements << p;
    return r;
}

// The name of one item in the day's log and in what is said: « la vente
// F-1 », « le paiement de 120,00 € du 12/12/2026 de F-1 ».
QString NomElement(const TkEnvoiER& AEnvoi, int AElement) {
    if (AElement < AEnvoi.Ventes.size()) return FormatTraduit(QStringLiteral("la vente %s"), {AEnvoi.Ventes[AElement].Numero});
    return AEnvoi.Paiements.value(AElement - AEnvoi.Ventes.size()).Nom;
}

// Writes the rows of the items answered and not yet written, and the summary
// entry when AResume; main thread, ABase the base the sending belongs to.
int NoterReponses(TkSuiviER& ASuivi, TkBase& ABase, const TkReglagesPlateforme& AReglages, bool AResume) {
    TkEnvoiER plan;
    QList<int> elements;
    {
        QMutexLocker v(&ASuivi.Verrou);
        plan = Extrait(ASuivi.Envoi, [&](int AElement, bool AParti) {
            if (!AParti || ASuivi.Notes.value(AElement)) return false;
            elements << AElement;
            return true;
        });
    }
    const int n = elements.isEmpty() ? 0 : EcrireEnvoiER(ABase, AReglages, plan, false);
    QMutexLocker v(&ASuivi.Verrou);
    for (const int e : std::as_const(elements)) ASuivi.Notes[e] = true;
    ASuivi.Notees += n;
    ASuivi.NoteesEnTout += n;
    if (AResume && ASuivi.Notees > 0) {
        const int resume = std::exchange(ASuivi.Notees, 0);
        v.unlock();
        ABase.Inscrire(QStringLiteral("EREPORTING"), QStringLiteral("PERIODE"), 0,
                       Format(QStringLiteral("période %s envoyée à %s : %d ventes et paiements"),
                              {plan.Periode.Code(), AReglages.NomPlateforme(), resume}));
    }
    return n;
}

// The object and id that the journal's marks name for an item.
std::pair<QString, qint64> ObjetElement(const TkEnvoiER& AEnvoi, int AElement) {
    if (AElement < AEnvoi.Ventes.size()) return {QStringLiteral("FACTURES"), AEnvoi.Ventes[AElement].IdFacture};
    return {QStringLiteral("ENCAISSEMENTS"), AEnvoi.Paiements.value(AElement - AEnvoi.Ventes.size()).IdEncaissement};
}

// Writes one mark of the journal on the item (EREPORTING_EN_ROUTE before it
// leaves, EREPORTING_REPONDU once refused).
void MarquerElement(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi, int AElement, const QString& AGenre) {
    const auto [objet, id] = ObjetElement(AEnvoi, AElement);
    ABase.Inscrire(AGenre, objet, id, ContenuDeJournal({AReglages.Code, AEnvoi.Periode.Code(), HorodatageMaintenant()}));
    QMutexLocker v(&VerrouPeriodes);
    if (AGenre == QLatin1String("EREPORTING_EN_ROUTE"))
        ElementsEnRoute.insert(CleElement(ABase.Chemin(), objet, id));
    else
        ElementsEnRoute.remove(CleElement(ABase.Chemin(), objet, id));
}

// The send is over, or cut off: none of its items is on its way any more.
void FinirEnRoute(const QString& AChemin, const TkEnvoiER& AEnvoi) {
    QMutexLocker v(&VerrouPeriodes);
    for (int e = 0; e < AEnvoi.Nombre(); ++e) {
        const auto [objet, id] = ObjetElement(AEnvoi, e);
        ElementsEnRoute.remove(CleElement(AChemin, objet, id));
    }
}

// Before the first item leaves, the departure marks of all the plan's
// items, in one transaction: a process ended on the way can tell what may
// have left (at worst it asks later about an item that never did).
// The items of a finished send that neither left nor may have (refused, or
// stopped before they left).
QList<int> NonPartis(const TkEnvoiER& AEnvoi) {
    QList<int> r;
    for (int e = 0; e < AEnvoi.Nombre(); ++e) {
        const bool vente = e < AEnvoi.Ventes.size();
        const qsizetype p = e - AEnvoi.Ventes.size();
        const bool parti = vente ? AEnvoi.Ventes[e].Partie : AEnvoi.Paiements[p].Parti;
        const bool perdu = vente ? AEnvoi.Ventes[e].Incertaine : AEnvoi.Paiements[p].Incertain;
        if (!parti && !perdu) r << e;
    }
    return r;
}

void MarquerEnRoute(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi) {
    const QString contenu = ContenuDeJournal({AReglages.Code, AEnvoi.Periode.Code(), HorodatageMaintenant()});
    QList<QString> cles;
    TkTransaction t(ABase);
    for (int e = 0; e < AEnvoi.Nombre(); ++e) {
        const auto [objet, id] = ObjetElement(AEnvoi, e);
        ABase.Inscrire(QStringLiteral("EREPORTING_EN_ROUTE"), objet, id, contenu);
        cles << CleElement(ABase.Chemin(), objet, id);
    }
    t.Valider();
    QMutexLocker v(&VerrouPeriodes);
    for (const QString& c : std::as_const(cles)) {
        ElementsEnRoute.insert(c);
        ElementsNonPartis.remove(c);
    }
}

// Notes each item of the plan that the closing kept from leaving (neither
// sent, nor on its way, nor uncertain), so that the next start names it.
void NoterNonPartis(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi, int AEnCours) {
    const QString contenu = ContenuDeJournal({AReglages.Code, AEnvoi.Periode.Code(), HorodatageMaintenant()});
    TkTransaction t(ABase);
    int i = 0;
    for (const TkVenteAEnvoyer& v : AEnvoi.Ventes)
        if (const int e = i++; e != AEnCours && !v.Partie && !v.Incertaine)
            ABase.Inscrire(QStringLiteral("EREPORTING_NON_PARTI"), QStringLiteral("FACTURES"), v.IdFacture, contenu);
    for (const TkPaiementAEnvoyer& p : AEnvoi.Paiements)
        if (const int e = i++; e != AEnCours && !p.Parti && !p.Incertain)
            ABase.Inscrire(QStringLiteral("EREPORTING_NON_PARTI"), QStringLiteral("ENCAISSEMENTS"), p.IdEncaissement, contenu);
    t.Valider();
}

// Notes, once, what the closing keeps from leaving: every item neither
// answered nor on its way.
void NoterRetenus(TkSuiviER& ASuivi, TkBase& ABase, const TkReglagesPlateforme& AReglages) {
    TkEnvoiER plan;
    int enCours = -1;
    {
        QMutexLocker v(&ASuivi.Verrou);
        if (std::exchange(ASuivi.NonPartisNotes, true)) return;
        plan = ASuivi.Envoi;
        enCours = ASuivi.EnCours;
    }
    NoterNonPartis(ABase, AReglages, plan, enCours);
}

// The period of a stored code ("yyyy-mm-dd/yyyy-mm-dd"), its rhythm read
// from its length: the regime may have changed since.
std::optional<TkPeriodeER> PeriodeDuCode(const QString& ACode) {
    const QStringList bornes = ACode.split(QLatin1Char('/'));
    if (bornes.size() != 2) return std::nullopt;
    TkPeriodeER p;
    try {
        p.Debut = LireDateStockee(bornes[0]);
        p.Fin = LireDateStockee(bornes[1]);
    } catch (const Exception&) {
        return std::nullopt;
    }
    if (p.Debut.EstVide() || p.Fin.EstVide()) return std::nullopt;
    const QDate debut = p.Debut.VersQDate(), fin = p.Fin.VersQDate();
    const bool finDeMois = fin.day() == fin.daysInMonth() && debut.day() == 1;
    p.Rythme = !finDeMois                     ? TkRythmeER::reDecade
               : debut.month() == fin.month() ? TkRythmeER::reMois
                                              : TkRythmeER::reBimestre;
    return p;
}

// « 38 ventes de la période … ne sont pas parties », « 1 paiement de la
// période … n'est pas parti », « 3 ventes et 1 paiement … ».
QString NonPartisDeLaPeriode(int AVentes, int APaiements, const QString& APeriode) {
    const int n = AVentes + APaiements;
    if (APaiements == 0)
        return FormatPluriel(QStringLiteral("%d vente de la période %s n'est pas partie"),
                             QStringLiteral("%d ventes de la période %s ne sont pas parties"), n, {n, APeriode});
    QString quoi = FormatPluriel(QStringLiteral("%d paiement"), QStringLiteral("%d paiements"), APaiements, {APaiements});
    if (AVentes > 0)
        quoi = FormatTraduit(QStringLiteral("%s et %s"),
                             {FormatPluriel(QStringLiteral("%d vente"), QStringLiteral("%d ventes"), AVentes, {AVentes}), quoi});
    return FormatPluriel(QStringLiteral("%s de la période %s n'est pas parti"), QStringLiteral("%s de la période %s ne sont pas partis"),
                         n, {quoi, APeriode});
}

}  // namespace

QStringList ERCoupesNonPartis(TkBase& ABase, const QString& ANomPlateforme) {
    // By period, in the order they were cut: the items still undeclared.
    struct TkCoupe {
        QString Periode;
        QStringList SansReponse;
        int VentesNonParties = 0;
        int PaiementsNonPartis = 0;
    };
    QList<TkCoupe> coupes;
    QSet<QString> vus;
    const TkReprise reprise = RepriseDeLaBase(ABase);
    TkRequete q = ABase.Requete(QStringLiteral(
        "SELECT J.GENRE, J.OBJET, J.ID_OBJET, J.CONTENU FROM JOURNAL J "
        "WHERE J.GENRE IN ('EREPORTING_INCERTAIN', 'EREPORTING_EN_ROUTE', 'EREPORTING_NON_PARTI') "
        "AND NOT EXISTS (SELECT 1 FROM EREPORTING E WHERE (J.OBJET = 'FACTURES' AND E.GENRE = 'VENTE' AND E.ID_FACTURE = J.ID_OBJET) "
        "OR (J.OBJET = 'ENCAISSEMENTS' AND E.GENRE = 'PAIEMENT' AND E.ID_ENCAISSEMENT = J.ID_OBJET)) "
        "ORDER BY J.GENRE = 'EREPORTING_NON_PARTI', J.ID"));
    while (q.Suivante()) {
        // A departure mark without its answer is a lost answer.
        const bool incertain = q.Colonne(0).Texte() != QLatin1String("EREPORTING_NON_PARTI");
        const QString objet = q.Colonne(1).Texte();
        const qint64 id = q.Colonne(2).Entier();
        if (incertain && !EstIncertain(ABase, objet, id, reprise)) continue;
        // An item uncertain once stays so, whatever a later cut kept back.
        if (vus.contains(objet + QString::number(id))) continue;
        vus.insert(objet + QString::number(id));
        QString nom;
        if (objet == QLatin1String("FACTURES")) {
            const TkValeurSql numero = ABase.Valeur(QStringLiteral("SELECT NUMERO FROM FACTURES WHERE ID = ?"), {id});
            if (numero.EstNul()) continue;
            nom = FormatTraduit(QStringLiteral("la vente %s"), {numero.Texte()});
        } else {
            const TkValeurSql numero = ABase.Valeur(
                QStringLiteral("SELECT F.NUMERO FROM ENCAISSEMENTS P JOIN FACTURES F ON F.ID = P.ID_FACTURE WHERE P.ID = ?"), {id});
            if (numero.EstNul()) continue;
            nom = NomPaiementER(ABase, id);
        }
        const QString code = q.Colonne(3).Texte().section(QLatin1Char('\n'), 1, 1);
        qsizetype i = 0;
        while (i < coupes.size() && coupes[i].Periode != code) ++i;
        if (i == coupes.size()) coupes.append({code, {}, 0, 0});
        if (incertain)
            coupes[i].SansReponse << nom;
        else
            ++(objet == QLatin1String("FACTURES") ? coupes[i].VentesNonParties : coupes[i].PaiementsNonPartis);
    }
    // What did not leave is counted (a closing may keep back a whole
    // period; the e-reporting page lists it); what left without an answer,
    // one item per cut, is named.
    QStringList phrases;
    for (const TkCoupe& c : std::as_const(coupes)) {
        const std::optional<TkPeriodeER> p = PeriodeDuCode(c.Periode);
        const QString periode = p ? p->Libelle() : c.Periode;
        QStringList phrase;
        if (const int n = int(c.SansReponse.size()); n > 0)
            phrase << FormatPluriel(QStringLiteral("Sans réponse de %s (envoi coupé ou réponse perdue) : %s, de la période %s ; « Envoyer "
                                                   "à %s » vous demandera d'abord s'il l'a reçu."),
                                    QStringLiteral("Sans réponse de %s (envois coupés ou réponses perdues) : %s, de la période %s ; "
                                                   "« Envoyer à %s » vous demandera d'abord s'il les a reçus."),
                                    n, {ANomPlateforme, c.SansReponse.join(QStringLiteral(", ")), periode, ANomPlateforme});
        if (const int n = c.VentesNonParties + c.PaiementsNonPartis; n > 0)
            phrase << NonPartisDeLaPeriode(c.VentesNonParties, c.PaiementsNonPartis, periode) +
                          FormatPluriel(QStringLiteral(" : « Envoyer à %s », dans la page E-reporting, l'envoie."),
                                        QStringLiteral(" : « Envoyer à %s », dans la page E-reporting, les envoie."), n, {ANomPlateforme});
        phrases << phrase.join(QLatin1Char(' '));
    }
    return phrases;
}

QString ERNonPartiALaFermeture(const TkPeriodeER& APeriode) {
    return FormatTraduit(QStringLiteral("Orv Ledra se ferme : l'e-reporting de la période %s ne part pas. « Envoyer » le remettra à "
                                        "la prochaine ouverture."),
                         {APeriode.Libelle()});
}

int NoterEnvoiER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi) {
    return EcrireEnvoiER(ABase, AReglages, AEnvoi, true);
}

void EnvoyerEtNoterER(TkBase& ABase, const TkReglagesPlateforme& AReglages, const TkEnvoiER& AEnvoi, TkFinEnvoiER AFin) {
    if (FermetureDecidee()) throw EkBase(ERNonPartiALaFermeture(AEnvoi.Periode));
    const QString cle = ClePeriode(ABase.Chemin(), AEnvoi.Periode);
    {
        QMutexLocker v(&VerrouPeriodes);
        if (PeriodesEnEnvoi.contains(cle))
            throw EkBase(FormatTraduit(QStringLiteral("L'e-reporting de la période %s est déjà en cours d'envoi : attendez sa fin."),
                                       {AEnvoi.Periode.Libelle()}));
        PeriodesEnEnvoi.insert(cle);
    }
    // The worker's copies; the completion reads the marks the worker left.
    auto envoi = std::make_shared<TkEnvoiER>(AEnvoi);
    auto reglages = std::make_shared<const TkReglagesPlateforme>(AReglages);
    auto suivi = std::make_shared<TkSuiviER>();
    // The period is free again at the cut or at the end, once: a later send
    // of it may have started after the cut.
    const auto liberer = [cle, chemin = ABase.Chemin(), plan = AEnvoi, libre = std::make_shared<bool>(false)] {
        if (std::exchange(*libre, true)) return;
        FinirEnRoute(chemin, plan);
        QMutexLocker v(&VerrouPeriodes);
        PeriodesEnEnvoi.remove(cle);
    };
    suivi->Envoi = AEnvoi;
    suivi->Notes = QList<bool>(AEnvoi.Nombre(), false);
    // Without its mark no item leaves.
    try {
        MarquerEnRoute(ABase, AReglages, AEnvoi);
    } catch (const Exception& e) {
        liberer();
        throw EkBase(FormatTraduit(QStringLiteral("Le départ de l'e-reporting de la période %s n'a pas pu être noté dans la base : %s. "
                                                  "Rien ne part sans cette marque, qui dit à la prochaine ouverture ce qui était en "
                                                  "route."),
                                   {AEnvoi.Periode.Libelle(), SansPoint(MessageDe(e))}));
    }
    const QString chemin = ABase.Chemin();
    const auto baseDeLEnvoi = [chemin]() -> TkBase* {
        TkBase* base = BaseOuverte();
        return base && base->Chemin() == chemin ? base : nullptr;
    };
    // Each item answered is written at once: a cut keeps what was declared.
    // Answers come together while the window's thread is busy: they are
    // written together.
    const auto noterReponse = [suivi, reglages, baseDeLEnvoi] {
        {
            QMutexLocker v(&suivi->Verrou);
            suivi->ReponsesAttendues = false;
        }
        TkBase* base = baseDeLEnvoi();
        if (!base) return;  // the completion says it
        try {
            NoterReponses(*suivi, *base, *reglages, false);
        } catch (const Exception& e) {
            Journaliser(Format(QStringLiteral("E-reporting de la période %s : réponse non notée : %s"),
                               {suivi->Envoi.Periode.Code(), MessageDe(e)}));
        }
    };
    // One trip through the window's thread before the first item leaves,
    // none per item: the sending's base is still the one open.
    SurFilPrincipal([suivi, baseDeLEnvoi] {
        QMutexLocker v(&suivi->Verrou);
        suivi->Lancement = baseDeLEnvoi() ? 1 : -1;
        suivi->Reveil.wakeAll();
    });
    RemettreHorsDuFil(
        chemin, Format(QStringLiteral("e-reporting de la période %s"), {envoi->Periode.Code()}),
        [envoi, reglages, suivi, noterReponse, generation = GenerationEntreprise()] {
            EnvoyerER(
                *reglages, *envoi,
                // While the closing's question is open no item leaves; once the
                // closing is decided none does: the one on its way is answered
                // or cut, and the rest is noted as not sent.
                [suivi, generation](int AElement) { return PeutPartir(*suivi, AElement, generation); },
                [envoi, suivi, noterReponse](int AElement) {
                    bool demander = false;
                    {
                        QMutexLocker v(&suivi->Verrou);
                        suivi->EnCours = -1;
                        if (AElement < envoi->Ventes.size())
                            suivi->Envoi.Ventes[AElement] = envoi->Ventes[AElement];
                        else
                            suivi->Envoi.Paiements[AElement - envoi->Ventes.size()] = envoi->Paiements[AElement - envoi->Ventes.size()];
                        demander = !std::exchange(suivi->ReponsesAttendues, true);
                    }
                    if (demander) SurFilPrincipal(noterReponse);
                });
        },
        [envoi, reglages, suivi, liberer, chemin, fin = std::move(AFin)](TkBase* ABaseOuverte, const QString& AErreur) {
            liberer();
            if (!AErreur.isEmpty()) AjouterErreur(*envoi, AErreur);
            bool incertain = false;
            for (const TkVenteAEnvoyer& v : envoi->Ventes) incertain = incertain || v.Incertaine;
            for (const TkPaiementAEnvoyer& p : envoi->Paiements) incertain = incertain || p.Incertain;
            QString echec;
            if (!ABaseOuverte) {
                {
                    QMutexLocker v(&VerrouPeriodes);
                    for (const int e : NonPartis(*envoi)) {
                        const auto [objet, id] = ObjetElement(*envoi, e);
                        ElementsNonPartis.insert(CleElement(chemin, objet, id));
                    }
                }
                QMutexLocker v(&suivi->Verrou);
                if (envoi->Partis() > suivi->NoteesEnTout || incertain)
                    echec = Traduire(QStringLiteral("Une autre entreprise est ouverte depuis le départ de l'envoi : ce qui est parti "
                                                    "n'est pas noté dans la base de l'entreprise qui l'a envoyé. Le journal du jour en "
                                                    "garde la trace."));
            } else {
                try {
                    {
                        // The worker is over: its marks are final.
                        QMutexLocker v(&suivi->Verrou);
                        suivi->Envoi.Ventes = envoi->Ventes;
                        suivi->Envoi.Paiements = envoi->Paiements;
                    }
                    NoterReponses(*suivi, *ABaseOuverte, *reglages, true);
                    if (incertain)
                        EcrireEnvoiER(*ABaseOuverte, *reglages, Extrait(*envoi, [&](int AElement, bool) {
                                          return AElement < envoi->Ventes.size()
                                                     ? envoi->Ventes[AElement].Incertaine
                                                     : envoi->Paiements[AElement - envoi->Ventes.size()].Incertain;
                                      }),
                                      false);
                    // Stopped by the closing: the next start names what did
                    // not leave. Else a refusal, or a stop before an item
                    // left, settles its departure mark: the platform holds
                    // nothing of it.
                    bool nonPartis = false;
                    {
                        QMutexLocker v(&suivi->Verrou);
                        nonPartis = suivi->Fermeture && !std::exchange(suivi->NonPartisNotes, true);
                    }
                    if (nonPartis) {
                        NoterNonPartis(*ABaseOuverte, *reglages, *envoi, -1);
                    } else {
                        const QList<int> refuses = NonPartis(*envoi);
                        if (!refuses.isEmpty()) {
                            TkTransaction t(*ABaseOuverte);
                            for (const int e : std::as_const(refuses))
                                MarquerElement(*ABaseOuverte, *reglages, *envoi, e, QStringLiteral("EREPORTING_REPONDU"));
                            t.Valider();
                        }
                    }
                } catch (const Exception& e) {
                    echec = FormatTraduit(QStringLiteral("Ce qui est parti n'a pas pu être noté : %s"), {MessageDe(e)});
                }
            }
            if (!echec.isEmpty()) {
                Journaliser(Format(QStringLiteral("E-reporting de la période %s reçu par %s sans être noté : %s"),
                                   {envoi->Periode.Code(), reglages->NomPlateforme(), CeQuiEstParti(*envoi)}));
                AjouterErreur(*envoi, echec);
            }
            int notes = 0;
            {
                QMutexLocker v(&suivi->Verrou);
                notes = suivi->NoteesEnTout;
            }
            if (fin) fin(*envoi, notes);
        },
        // Cut off by the closing: nothing more leaves; what was answered is
        // written, and the item on its way is recorded uncertain, so that the
        // next send asks before declaring it again.
        [envoi, reglages, suivi, liberer](TkBase* ABaseOuverte) {
            int enCours = -1;
            {
                QMutexLocker v(&suivi->Verrou);
                suivi->Arret = true;
                enCours = suivi->EnCours;
                suivi->Reveil.wakeAll();
            }
            liberer();
            QString nom;
            if (enCours >= 0) nom = QStringLiteral(", sans réponse pour ") + NomElement(suivi->Envoi, enCours);
            Journaliser(Format(QStringLiteral("E-reporting de la période %s coupé par la fermeture%s"), {envoi->Periode.Code(), nom}));
            if (!ABaseOuverte) return;
            NoterReponses(*suivi, *ABaseOuverte, *reglages, true);
            // What had not left by the cut never will: the next start names it.
            NoterRetenus(*suivi, *ABaseOuverte, *reglages);
            if (enCours < 0) return;
            TkEnvoiER incertain = Extrait(suivi->Envoi, [enCours](int AElement, bool) { return AElement == enCours; });
            for (TkVenteAEnvoyer& v : incertain.Ventes) {
                v.Partie = false;
                v.Incertaine = true;
            }
            for (TkPaiementAEnvoyer& p : incertain.Paiements) {
                p.Parti = false;
                p.Incertain = true;
            }
            EcrireEnvoiER(*ABaseOuverte, *reglages, incertain, false);
        },
        // Once the closing is decided only the item on its way leaves: the
        // closing's waiting box names it alone.
        [suivi, periode = AEnvoi.Periode.Libelle(), nom = AReglages.NomPlateforme()] {
            if (!FermetureDecidee()) return FormatTraduit(QStringLiteral("l'e-reporting de la période %s part à %s"), {periode, nom});
            QMutexLocker v(&suivi->Verrou);
            if (suivi->EnCours < 0 || suivi->Arret) return QString();
            return FormatTraduit(QStringLiteral("%s part à %s"), {NomElement(suivi->Envoi, suivi->EnCours), nom});
        },
        // The closing is decided: what has not left never will, and is noted
        // before its wait, which the process may not outlive.
        [suivi, reglages](TkBase* ABaseOuverte) {
            if (ABaseOuverte) NoterRetenus(*suivi, *ABaseOuverte, *reglages);
        });
}

