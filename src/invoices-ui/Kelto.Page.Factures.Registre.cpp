// The invoices page's register: every invoice of the open company with its
// state and the state of its issued file, the warning above it (missing
// numbers, a register no longer protected, a failed backup, an older base)
// and the next number; and the way back to it from the editor.
#include <QHash>
#include <QSet>
#include <algorithm>

#include "Hote.Exception.h"
#include "Hote.Horloge.h"
#include "Kelto.Doutes.h"
#include "Kelto.EReporting.h"
#include "Kelto.Import.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

namespace {
// How many missing numbers of a series the warning spells out.
constexpr int ManquantsMontres = 12;
}  // namespace

void TkPageFactures::MontrerRegistre() {
    FMode = TkModeFactures::mfRegistre;
    FModifie = false;
    FAvis->hide();
    RemplirRegistre();
    Disposer();
    update();
    if (!FRegistre->isHidden() && FRegistre->isEnabled() && isVisible()) FRegistre->setFocus();
}

void TkPageFactures::RemplirRegistre() {
    FProchain.clear();
    QList<TkRangee> rangees;
    QStringList lignes;
    QStringList repris;  // why sends are to check since the base's restore
    bool copie = true;   // the restore was of a copy, not a base new to this workstation
    if (TkBase* base = BaseOuverte()) {
        try {
            const QList<TkFactureResume> factures = ListerFactures(*base);
            // The statuses to check, by the file they are shown on: the newest of each.
            QHash<qint64, TkStatutAVerifier> aVerifier;
            for (const TkStatutAVerifier& a : StatutsAVerifier(*base, 0)) aVerifier.insert(a.IdFlux, a);
            // What becomes of each sale in the e-reporting, whichever way it is declared.
            const QHash<qint64, QString> etatsER = EtatsERDuRegistre(*base);
            // The sends the base's restore left uncertain, by their cause as
            // the invoice says it: said above the register before any send.
            QList<std::pair<QString, QStringList>> reprises;
            const QString plateforme = FReglages.NomPlateforme();
            for (const TkFactureResume& f : factures) {
                QString cause;  // why the file's send is uncertain
                const bool validee = EstValidee(f.Etat);
                QString statut;
                QColor couleur;
                // The name read of a client the draft left in doubt, no client chosen yet.
                QString clientLu;
                if (!validee) {
                    // A draft that still holds values its reading left in doubt says how many, until they are settled.
                    if (f.DoutesLus) {
                        int n = 0;
                        try {
                            QString illisible, codePostal;
                            const TkFactureSaisie lue = LireFacture(*base, f.Id, &illisible);
                            n = NombreDeDoutes(lue);
                            if (f.Client.isEmpty() && ChampEnDoute(lue, QStringLiteral("client")))
                                ::ClientLuDuBrouillon(lue.Doutes, clientLu, codePostal);
                        } catch (const Exception&) {
                            // The row stays as it is; the draft says why when opened.
                        }
                        if (n > 0) {
                            statut = FormatPluriel(QStringLiteral("%d valeur lue à vérifier"),
                                                   QStringLiteral("%d valeurs lues à vérifier"), n, {n});
                            couleur = CouleurAttention;
                        }
                    }
                } else if (f.Circuit != FactureElectronique) {
                    statut = etatsER.value(f.Id, Traduire(QStringLiteral("E-reporting à venir")));
                } else if (!f.StatutFichier) {
                    const bool manuel = f.PlateformeFichier == Manuel;
                    statut = manuel ? Traduire(QStringLiteral("À déposer"))
                             : f.Remis ? Traduire(QStringLiteral("Remise"))
                                       : Traduire(QStringLiteral("À envoyer"));
                    couleur = f.Remis ? QColor() : manuel ? CouleurAccent : Orange;
                    // As the editor says it: a send that may have arrived, one that never left.
                    if (!manuel && !f.Remis && f.IdFlux != 0) {
                        if (EnvoiIncertain(*base, f.IdFlux)) {
                            statut = Traduire(QStringLiteral("Envoi à vérifier"));
                            bool parReprise = false;
                            const QString origine = OrigineEnvoiIncertain(*base, f.IdFlux, &parReprise);
                            cause = PhraseEnvoiIncertain(plateforme, origine, {f.Numero});
                            if (parReprise) {
                                auto g = std::find_if(reprises.begin(), reprises.end(), [&](const auto& G) { return G.first == origine; });
                                if (g == reprises.end()) g = reprises.insert(reprises.end(), {origine, QStringList()});
                                g->second << f.Numero;
                            }
                        } else if (!EnvoiRefuse(*base, f.IdFlux).isEmpty()) {
                            // Its number is held at the platform by another file: no send helps.
                            statut = Traduire(QStringLiteral("Refusée, numéro déjà tenu"));
                            couleur = CouleurErreur;
                        } else if (EnvoiAbandonne(*base, f.IdFlux)) {
                            statut = Traduire(QStringLiteral("Envoi non parti"));
                            couleur = CouleurErreur;
                        }
                    }
                } else {
                    const int code = *f.StatutFichier;
                    statut = LibelleStatut(code);
                    if (code == 213 || code == 210) couleur = CouleurErreur;
                    if (code == 212) {
                        couleur = CouleurSucces;
                        if (f.IdFlux != 0) {
                            try {
                                if (ResteAEncaisserFlux(*base, f.IdFlux) > TkMontant()) statut = Traduire(QStringLiteral("Encaissée en partie"));
                            } catch (const Exception&) {
                                // The plain label stays.
                            }
                        }
                    }
                }
                if (const auto a = aVerifier.constFind(f.IdFlux); validee && f.IdFlux != 0 && a != aVerifier.constEnd()) {
                    // A status of the platform that may concern this file or the one before: the user decides.
                    cause.clear();
                    statut = a->Date.isEmpty() ? FormatTraduit(QStringLiteral("À vérifier : %s"), {LibelleStatut(a->Code)})
                                               : FormatTraduit(QStringLiteral("À vérifier : %s du %s"),
                                                               {LibelleStatut(a->Code), FormaterDateHeureIso(a->Date).section(u' ', 0, 0)});
                    couleur = Orange;
                }
                // A draft whose lines miss its document's totals shows the document's total, the lines' sum and the
                // gap beside it in the warning colour, until the user corrects the lines or accepts theirs.
                const bool totalDuDocument = !validee && f.EcartOuvert && f.TtcDuDocument;
                if (!validee && f.EcartOuvert) {
                    // The total with VAT when it is the one missed, else the one without it.
                    const bool ttc = f.TtcDuDocument && *f.TtcDuDocument != f.TotalTtc;
                    const TkMontant lignes = ttc ? f.TotalTtc : f.TotalHt;
                    const TkMontant document = ttc ? *f.TtcDuDocument : f.HtDuDocument.value_or(f.TotalHt);
                    const QString ecart = FormatTraduit(
                        ttc ? QStringLiteral("lignes : %s TTC, écart de %s") : QStringLiteral("lignes : %s HT, écart de %s"),
                        {FormaterMontant(lignes), FormaterMontant((document - lignes).Abs())});
                    statut = statut.isEmpty() ? ecart : ecart + QStringLiteral(" · ") + statut;
                    couleur = CouleurAttention;
                }
                TkRangee r = NouvelleRangee(
                    f.Id, {f.Numero.isEmpty() ? Traduire(QStringLiteral("Brouillon")) : f.Numero, NomDuType(f.TypeCode),
                           f.DateIllisible ? Traduire(QStringLiteral("date illisible")) : FormaterDate(f.DateFacture),
                           clientLu.isEmpty() ? f.Client : FormatTraduit(QStringLiteral("%s ?"), {clientLu}),
                           f.TotalIllisible   ? Traduire(QStringLiteral("montant illisible"))
                           : totalDuDocument ? FormaterMontant(*f.TtcDuDocument)
                                             : FormaterMontant(f.TotalTtc),
                           validee ? Traduire(QStringLiteral("Validée")) : Traduire(QStringLiteral("Brouillon")),
                           f.Circuit.isEmpty() ? QStringLiteral("—") : LibelleCircuit(f.Circuit), statut});
                r.Couleurs = {QColor(), QColor(), f.DateIllisible ? CouleurErreur : QColor(),
                              clientLu.isEmpty() ? QColor() : QColor(CouleurAttention),
                              f.TotalIllisible ? CouleurErreur : QColor(), QColor(), QColor(), couleur};
                r.Indices = {QString(), QString(), QString(),
                             clientLu.isEmpty() ? QString()
                                                : FormatTraduit(QStringLiteral("Client lu sur le document, à confirmer : « %s ». Ouvrez le "
                                                                               "brouillon pour le choisir ou le créer."),
                                                                {clientLu}),
                             validee ? QString() : f.PhraseEcart, QString(), QString(),
                             validee ? cause : f.PhraseEcart};
                r.Discrete = !validee;
                // What a narrow register says in place of its type column, ahead
                // of the client: an invoice goes without saying, and a draft
                // without client shows no kind where a client's name is looked for.
                if (const QString type = NomDuType(f.TypeCode);
                    type != NomDuType(QStringLiteral("380")) && !(f.Client.isEmpty() && clientLu.isEmpty()))
                    r.Repli = type;
                rangees << r;
            }

            const QString prefixe = Format(QStringLiteral("F%d-"), {MaintenantLocal().date().year()});
            for (const TkSerie& s : LireSeries(*base)) {
                const TkNumerosManquants manquants = NumerosManquants(*base, s.Id);
                QStringList items = manquants.Numeros;
                if (items.size() > ManquantsMontres || manquants.EnPlus > 0) {
                    items = items.mid(0, ManquantsMontres);
                    items << QStringLiteral("…");
                }
                if (!items.isEmpty())
                    lignes << FormatTraduit(QStringLiteral("Série %s : il manque %s."), {s.Prefixe, items.join(QStringLiteral(", "))});
                if (s.Prefixe == prefixe) FProchain = ProchainNumero(*base, s.Id);
            }
            for (const auto& [origine, numeros] : std::as_const(reprises)) repris << PhraseEnvoiIncertain(plateforme, origine, numeros);
            if (!repris.isEmpty()) copie = RepriseDeLaBase(*base).Copie;
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    FRegistre->Remplir(rangees);

    // Freezing triggers found missing or changed at the opening, then what
    // the background integrity check found, then a base older than the one
    // last seen: the register no longer proves itself, which the user must
    // see first.
    QStringList ecarts = BaseOuverte() ? BaseOuverte()->EcartsDeSchema() : QStringList();
    // The check names a missing trigger too: each sentence shows once.
    for (const QString& e : EcartsDeVerification())
        if (!ecarts.contains(e)) ecarts << e;
    const QString ancienne = BaseOuverte() ? BaseOuverte()->BaseAncienne() : QString();
    if (!ancienne.isEmpty()) ecarts << ancienne;
    FAccepterBase->setVisible(!ancienne.isEmpty());
    const QString echec = EchecDeCopie();
    QStringList avis = ecarts;
    if (!lignes.isEmpty()) {
        avis << lignes
             << Traduire(QStringLiteral("Un numéro ne se réemploie pas : gardez la trace de ce qui l'explique, votre "
                                        "comptable vous la demandera."));
        if (!echec.isEmpty()) avis << echec;
        avis << repris;
        FAlerte->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("Des numéros manquent dans la numérotation")), avis);
    } else if (!echec.isEmpty()) {
        avis << echec
             << Traduire(QStringLiteral("Vos factures sont au registre. Choisissez un dossier accessible dans la page Entreprise."))
             << repris;
        FAlerte->Definir(TkGenreAvis::avAttention, Traduire(QStringLiteral("La copie de sûreté a échoué")), avis);
    } else if (!ecarts.isEmpty()) {
        // An older copy put back is not a tampered register: said as what it is.
        FAlerte->Definir(TkGenreAvis::avAttention,
                         ecarts.size() == 1 && !ancienne.isEmpty()
                             ? Traduire(QStringLiteral("Une copie plus ancienne de la base a été remise en place"))
                             : Traduire(QStringLiteral("Le registre n'est plus protégé contre les modifications")),
                         avis << repris);
    } else if (!repris.isEmpty()) {
        const QString cause = CauseReprise(copie);
        FAlerte->Definir(TkGenreAvis::avAttention, cause.left(1).toUpper() + cause.mid(1), avis << repris);
    }
    FAlerte->setHidden(avis.isEmpty());
}
