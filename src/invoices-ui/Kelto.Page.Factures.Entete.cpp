// The invoices page's editor heading and its card « La facture »: the
// clients, series and references offered, the fields filled from the
// invoice, the heading, the route, the number to come, the remark on the due
// date and the e-reporting note; and a client created from the company
// directory, or named by the document read.
#include <algorithm>

#include "Hote.Exception.h"
#include "Kelto.EReporting.h"
#include "Kelto.Entreprise.h"
#include "Kelto.FenetreAnnuaire.h"
#include "Kelto.Import.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Clients.h"
#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Page.Factures.h"
#include "Kelto.Session.h"
#include "Orv.Data.Annuaire.h"
#include "Orv.Langue.h"

// Rebuilds the list around the code it already shows, so a choice not yet saved survives. Only
// when the list has no code does the invoice's IdClient decide, which is why OuvrirEditeur empties
// the code before calling this.
void TkPageFactures::RemplirClients() {
    // The flag is put back to its former value rather than to false, because
    // NouveauClientParAnnuaire calls this with the flag already raised and must find it still
    // raised afterwards. While it is up, SurClient ignores changes of the list.
    const bool avant = FRemplissage;
    FRemplissage = true;
    QString code = FClient->Code();
    if (code.isEmpty()) code = QString::number(FFacture.IdClient);
    FClients.clear();
    if (TkBase* base = BaseOuverte()) {
        try {
            FClients = ListerClients(*base, QString());
        } catch (const Exception& e) {
            // After a failed read, as with no open database, the list offers only the entry that
            // creates a client.
            FClients.clear();
            Signaler(e.Message(), true);
        }
    }
    FClient->Vider();
    for (const TkClient& c : FClients)
        FClient->Ajouter(QString::number(c.Id),
                         c.Ville.isEmpty() ? c.Nom : c.Nom + QStringLiteral(" · ") + c.Ville);
    // This code is not a number: SurClient must catch it before converting the code to an id,
    // since toLongLong would turn it into 0, the value for no client.
    FClient->Ajouter(QStringLiteral("NOUVEAU"), Traduire(QStringLiteral("+ Nouveau client, trouvé dans l'annuaire…")));
    FClient->SetCode(code);
    // Read back from the list rather than copied from the local variable, this is the choice
    // SurClient returns to when the user picks NOUVEAU.
    FClientAvant = FClient->Code();
    FRemplissage = avant;
}

// Unlike the client list, the selection comes from the invoice and not from what the list showed
// before, so FFacture.IdSerie must be current when this runs.
void TkPageFactures::RemplirSeries() {
    const bool avant = FRemplissage;
    FRemplissage = true;
    FSerie->Vider();
    if (TkBase* base = BaseOuverte()) {
        try {
            for (const TkSerie& s : LireSeries(*base)) FSerie->Ajouter(QString::number(s.Id), s.Prefixe);
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    FSerie->SetCode(QString::number(FFacture.IdSerie));
    FRemplissage = avant;
}

namespace {
// Compares register ids, not numbers: a reference known only by the number its document gives does
// not count as citing the invoice.
bool Cite(const QList<TkReference>& AReferences, qint64 AId) {
    return std::any_of(AReferences.cbegin(), AReferences.cend(), [AId](const TkReference& r) { return r.IdCitee == AId; });
}
}  // namespace

// Works from the client selected in FClient, not from FFacture.IdClient, so the list must be set
// first. A credit note gets the invoices it may correct, a type 380 invoice gets a tick box per
// advance, and another type gets neither. Whatever the invoice cites beyond those choices is set
// aside in FReferencesHorsListe.
void TkPageFactures::RemplirReferences() {
    const bool avant = FRemplissage;
    FRemplissage = true;
    const qint64 client = FClient->Code().toLongLong();
    FCorrigee->Vider();
    FCorrigeables.clear();
    // The boxes are rebuilt at each call and the old ones destroyed at once, so this must not be
    // called from a box's own OnChangement: the box would be deleted while its handler still runs.
    qDeleteAll(FAcomptes);
    FAcomptes.clear();
    FAcomptesDispo.clear();
    FReferencesHorsListe.clear();
    // Starts as the whole amount already paid; each cited advance found below is then taken off,
    // leaving the part that no tick box explains.
    FAcompteHorsListe = FFacture.TypeCode == QLatin1String("380") ? FFacture.DejaPaye : TkMontant();
    const bool valide = FFacture.EstValidee();
    TkBase* base = BaseOuverte();
    if (base && client != 0) {
        try {
            if (FFacture.EstAvoir()) {
                FCorrigeables = FacturesValideesDuClient(*base, client, {QStringLiteral("380"), QStringLiteral("386")});
                for (const TkFactureResume& f : FCorrigeables)
                    FCorrigee->Ajouter(QString::number(f.Id), Format(QStringLiteral("%s · %s · %s"),
                                                                     {f.Numero, FormaterDate(f.DateFacture),
                                                                      f.TotalIllisible ? Traduire(QStringLiteral("montant illisible"))
                                                                                       : FormaterMontant(f.TotalTtc)}));
                if (!FFacture.References.isEmpty()) FCorrigee->SetCode(QString::number(FFacture.References.first().IdCitee));
            } else if (FFacture.TypeCode == QLatin1String("380")) {
                // An advance skipped below, because it is in this list or because its total does
                // not read, is not subtracted either. If the invoice cites it, its reference goes
                // to FReferencesHorsListe and its amount stays in FAcompteHorsListe.
                const QList<qint64> cites = AcomptesDejaCites(*base, FFacture.Id);
                for (const TkFactureResume& a : FacturesValideesDuClient(*base, client, {QStringLiteral("386")})) {
                    // An advance whose stored total does not read cannot be deducted.
                    if (cites.contains(a.Id) || a.TotalIllisible) continue;
                    const bool citee = Cite(FFacture.References, a.Id);
                    // A validated invoice shows the advances it deducted and no others; their
                    // boxes are disabled further down.
                    if (valide && !citee) continue;
                    FAcomptesDispo << a;
                    // With 500 already paid and cited advances of 200 and 100, 200 remains outside
                    // the list. It can fall below zero when the advances exceed the amount paid;
                    // GarderReferencesLues allows for that.
                    if (citee) FAcompteHorsListe -= a.TotalTtc;
                    auto* c = new TkCase(FDefil->Surface());
                    c->setObjectName(QStringLiteral("Acompte"));
                    c->SetSurCarte(true);
                    c->SetTexte(Format(QStringLiteral("%s du %s · %s TTC"),
                                       {a.Numero, FormaterDate(a.DateFacture), FormaterMontant(a.TotalTtc)}));
                    // Ticked before OnChangement is assigned, so the initial state cannot mark the
                    // invoice as modified.
                    c->SetCoche(citee);
                    c->setEnabled(!valide);
                    c->OnChangement = [this](QWidget*) {
                        if (FRemplissage) return;
                        FModifie = true;
                        RecalculerTotaux();
                        // Advances whose sum passes the money's bound are said at
                        // once; unticked, the sentence goes.
                        if (!FCalculImpossible.isEmpty())
                            Signaler(FCalculImpossible, true);
                        else if (FMessageErreur && FMessage.startsWith(Traduire(QStringLiteral("Déjà payé"))))
                            Signaler(QString(), false);
                    };
                    c->show();
                    FAcomptes << c;
                }
            }
        } catch (const Exception& e) {
            Signaler(e.Message(), true);
        }
    }
    // With no client selected both lists are empty, so every reference of a credit note or a type
    // 380 invoice is set aside here instead of being lost.
    const QList<TkFactureResume>& offertes = FFacture.EstAvoir() ? FCorrigeables : FAcomptesDispo;
    if (FFacture.EstAvoir() || FFacture.TypeCode == QLatin1String("380"))
        for (const TkReference& r : FFacture.References)
            if (std::none_of(offertes.cbegin(), offertes.cend(), [&r](const TkFactureResume& a) { return a.Id == r.IdCitee; }))
                FReferencesHorsListe << r;
    // The invoice a credit note cites that is not among the client's is offered as its document gives it.
    if (FFacture.EstAvoir() && !FReferencesHorsListe.isEmpty()) {
        // The list holds a single choice, so only the first reference set aside is offered; the
        // others stay in FReferencesHorsListe.
        const TkReference& r = FReferencesHorsListe.first();
        const QString citee =
            r.DateFacture.EstVide() ? r.Numero.trimmed() : Format(QStringLiteral("%s du %s"), {r.Numero.trimmed(), FormaterDate(r.DateFacture)});
        FCorrigee->Ajouter(CodeFactureCiteeLue,
                           FormatTraduit(QStringLiteral("%s · lue dans le document, hors de vos factures validées"), {citee}));
        // An invoice of the register already selected above wins over the one the document names.
        if (FCorrigee->Code().isEmpty()) FCorrigee->SetCode(CodeFactureCiteeLue);
    }
    FCorrigee->SetLectureSeule(valide);
    FRemplissage = avant;
}

// Cleans the references after a change of client. It must run before RemplirReferences, because it
// needs the previous client's FCorrigeables, FAcomptesDispo and FAcompteHorsListe, which that
// method empties. References read from the document survive the change; those the user picked from
// the previous client's lists go.
void TkPageFactures::GarderReferencesLues() {
    // The references and deposits as the previous client's lists leave them.
    QString erreur;
    // Brings the ticks and fields of the form into FFacture first, so the sorting below sees the
    // user's latest choices. The error text is not shown here, and the change of client goes on.
    LireFormulaire(erreur);
    // FReferencesLues is filled by OuvrirEditeur for unvalidated drafts read from a document and
    // is empty otherwise, in which case nothing counts as read. A reference read as F-12 without a
    // date matches F-12 of any day; read with a date, it matches that day only.
    const auto lue = [this](const TkReference& AReference) {
        return std::any_of(FReferencesLues.cbegin(), FReferencesLues.cend(), [&AReference](const TkReference& r) {
            // Linked, a reference read without its date carries the register's.
            return r.Numero.trimmed() == AReference.Numero.trimmed() &&
                   (r.DateFacture.EstVide() || r.DateFacture.Jours() == AReference.DateFacture.Jours());
        });
    };
    QList<qint64> offertes;
    for (const TkFactureResume& c : FCorrigeables) offertes << c.Id;
    for (const TkFactureResume& a : FAcomptesDispo) offertes << a.Id;
    // Three conditions must hold for a reference to go: it is linked to the register, it was
    // offered for the previous client, and it was not read from the document. An unlinked
    // reference, with IdCitee at 0, therefore stays.
    FFacture.References.removeIf(
        [&](const TkReference& r) { return r.IdCitee != 0 && offertes.contains(r.IdCitee) && !lue(r); });
    // The deposits that go take their amounts with them.
    if (FFacture.TypeCode == QLatin1String("380")) {
        // Rebuilds the amount paid from the part outside the list plus the advances still cited.
        // With 200 outside the list and advances of 200 and 100, losing the first brings the
        // amount from 500 down to 300.
        TkMontant restant = FAcompteHorsListe;
        for (const TkFactureResume& a : FAcomptesDispo)
            if (Cite(FFacture.References, a.Id)) restant += a.TotalTtc;
        // The outside part may be negative: 100 paid against a cited advance of 150 leaves -50,
        // and once that advance goes the amount is held at zero.
        FFacture.DejaPaye = std::max(restant, TkMontant());
    }
    TkBase* base = BaseOuverte();
    if (!base) return;
    try {
        // Done last, so that linking works on the references that remain and not on those just
        // removed.
        LierFacturesCitees(*base, FFacture);
    } catch (const Exception& e) {
        Signaler(e.Message(), true);
    }
}

// Copies the invoice into the input fields. It does not raise FRemplissage itself: the caller
// must, as OuvrirEditeur does, or setting the client could pass for a choice by the user.
void TkPageFactures::RemplirChamps() {
    FClient->SetCode(QString::number(FFacture.IdClient));
    // A draft without client that keeps the name its document gives shows that name, framed, for the user to confirm
    // or change.
    QString nomLu, cpLu;
    // The condition itself fills nomLu before it is used. In the other cases an empty text is
    // passed, so a name forced for a previous draft does not linger.
    FClient->SetTexteForce(FFacture.IdClient == 0 && !FFacture.EstValidee() && ClientLuDuBrouillon(nomLu, cpLu) ? nomLu : QString());
    FClientAvant = FClient->Code();
    FDate->SetTexte(FormaterDate(FFacture.DateFacture));
    FEcheance->SetTexte(FormaterDate(FFacture.DateEcheance));
    FSerie->SetCode(QString::number(FFacture.IdSerie));
    FObjet->SetTexte(FFacture.Objet);
    FCategorie->SetCode(FFacture.CategorieVente);
    FMotif->SetTexte(FFacture.MotifExoneration);
    FCodeVatex->SetTexte(FFacture.CodeExoneration);
    FEcartAccepte->SetCoche(FFacture.EcartAccepte);
    FDoutesAcceptes->SetCoche(FFacture.Doutes.Acceptes);
}

// ---------------------------------------------------------------- heading and remarks

void TkPageFactures::RemplirEditeur() {
    // Refreshes only headings and remarks, never an input field, so it can follow a change of
    // client without disturbing what is being typed. A null base is accepted: no coming number is
    // looked up, and the e-reporting note falls back to its general sentence.
    TkBase* base = BaseOuverte();
    const bool V = FFacture.EstValidee();
    if (V)
        FEnTete->SetTexte(FormatTraduit(QStringLiteral("%s %s · validée le %s"),
                                        {NomDuType(FFacture.TypeCode), FFacture.Numero, FormaterDateHeureIso(FFacture.ValideeLe)}));
    else if (FFacture.EstAvoir())
        FEnTete->SetTexte(Traduire(QStringLiteral("Brouillon d'avoir")));
    else if (FFacture.TypeCode == QLatin1String("386"))
        FEnTete->SetTexte(Traduire(QStringLiteral("Brouillon de facture d'acompte")));
    else
        FEnTete->SetTexte(Traduire(QStringLiteral("Brouillon de facture")));

    // The cases go from the most specific to the most general: a client named by the document,
    // then an empty client list, then the route, then the request to choose. FClients is
    // consulted, so RemplirClients must have run before.
    const QString C = CircuitChoisi();
    QString nomLu, cpLu;
    if (C.isEmpty() && !V && FFacture.IdClient == 0 && ClientLuDuBrouillon(nomLu, cpLu))
        FVoie->SetTexte(FormatTraduit(QStringLiteral("Le document nomme le client « %s » : il n'est pas encore dans vos clients. "
                                                     "Dans la liste Client, « Nouveau client, trouvé dans l'annuaire… » le crée "
                                                     "avec son SIREN."),
                                      {nomLu}));
    else if (C.isEmpty() && !V && FClients.isEmpty())
        FVoie->SetTexte(Traduire(QStringLiteral("Vous n'avez encore aucun client : dans la liste Client, « Nouveau client, "
                                                "trouvé dans l'annuaire… » crée une entreprise ; un particulier se crée dans "
                                                "la page Clients.")));
    else if (!C.isEmpty())
        FVoie->SetTexte(ExplicationCircuit(C));
    else
        FVoie->SetTexte(Traduire(QStringLiteral("Choisissez le client : sa voie dit si la facture part en fichier électronique "
                                                "ou par l'e-reporting.")));
    // The default colour is set again for other routes, otherwise the orange would remain after
    // leaving a CHORUS client.
    FVoie->SetCouleur(C == QLatin1String("CHORUS") ? Orange : QColor());

    QString numero;
    if (!V) {
        // A number that came with the document takes precedence, and the series is then not asked
        // for its next one.
        const QString garde = FFacture.Numero.trimmed();
        QString prochain;
        if (garde.isEmpty() && base && FFacture.IdSerie != 0) {
            try {
                prochain = ProchainNumero(*base, FFacture.IdSerie);
            } catch (const Exception&) {
                prochain.clear();
            }
        }
        if (!garde.isEmpty())
            numero = FormatTraduit(QStringLiteral("Elle garde le numéro %s, donné par son document."), {garde});
        else if (!prochain.isEmpty())
            numero = FormatTraduit(
                QStringLiteral("Elle prendra le numéro %s à sa validation : un numéro ne se donne qu'une fois, sans trou."),
                {prochain});
        else
            numero = Traduire(QStringLiteral("Choisissez la série qui lui donnera son numéro."));
    }
    // For a validated invoice the text is still empty here and the line is hidden, its number
    // being in the heading already.
    FNumero->SetTexte(numero);
    FNumero->setHidden(numero.isEmpty());

    AfficherEcheance();

    const bool er = V && FFacture.Circuit != FactureElectronique;
    FInfoEReporting->setHidden(!er);
    if (er) {
        QString t;
        try {
            // Sends a missing database to the same general sentence as a failed read, through the
            // outer catch.
            if (!base) throw EkBase(QString());
            const TkEntreprise ent = LireEntreprise(*base);
            const TkPeriodeER p = PeriodeDeDate(ent.RegimeTva, FFacture.DateFacture);
            const qint64 declarees =
                base->Valeur(QStringLiteral("SELECT COUNT(*) FROM EREPORTING WHERE GENRE = 'VENTE' AND ID_FACTURE = ?"),
                             {FFacture.Id})
                    .Entier();
            if (declarees > 0)
                t = FormatTraduit(QStringLiteral("Cette vente n'a pas de fichier électronique : elle est déclarée par "
                                                 "l'e-reporting de la période %s."),
                                  {p.Libelle()});
            else
                t = FormatTraduit(QStringLiteral("Cette vente n'a pas de fichier électronique : elle se déclare par "
                                                 "l'e-reporting de la période %s, avant le %s (page E-reporting)."),
                                  {p.Libelle(), FormaterDate(p.LimiteVentes)});
            // A credit note has nothing to collect. The inner catch keeps the sentence on the
            // period already built when a payment cannot be read; without it the outer catch would
            // replace the whole text.
            if (!FFacture.EstAvoir()) {
                try {
                    const TkMontant r = ResteAEncaisserFacture(*base, FFacture.Id);
                    t += QLatin1Char(' ') + (r > TkMontant()
                                                 ? FormatTraduit(QStringLiteral("Reste à encaisser : %s."), {FormaterMontant(r)})
                                                 : Traduire(QStringLiteral("Elle est encaissée.")));
                } catch (const Exception& e) {
                    // A payment whose amount does not read: said, not taken for nothing.
                    t += QLatin1Char(' ') + e.Message();
                }
            }
        } catch (const Exception&) {
            t = Traduire(QStringLiteral("Cette vente n'a pas de fichier électronique : elle se déclare par l'e-reporting "
                                        "(page E-reporting)."));
        }
        FInfoEReporting->SetTexte(t);
    }
}

// Judges the dates as typed in the fields, not those stored in FFacture, so the remark can follow
// the typing. An invoice date that does not read, or a validated invoice, leaves the remark empty
// and hidden.
void TkPageFactures::AfficherEcheance() {
    QString t;
    QColor couleur;
    TkDate d;
    if (!FFacture.EstValidee() && LireDateSaisie(FDate->Texte().trimmed(), d)) {
        const QString echeance = FEcheance->Texte().trimmed();
        if (!echeance.isEmpty()) {
            TkDate e;
            // A due date equal to the invoice date passes without remark, and one that does not
            // read gets none here.
            if (LireDateSaisie(echeance, e) && e < d) {
                t = Traduire(QStringLiteral("L'échéance est avant la date de la facture : vérifiez-la."));
                couleur = Orange;
            }
        } else if (!FFacture.EstAvoir()) {
            if (TkBase* base = BaseOuverte()) {
                try {
                    // An empty due date is announced from the company's payment delay: an invoice
                    // of 10 January with 30 days shows 9 February. Nothing is written into the
                    // field or the invoice.
                    const int n = LireEntreprise(*base).DelaiPaiement;
                    t = FormatTraduit(QStringLiteral("Sans échéance écrite ici, ce sera le %s, d'après le délai de paiement "
                                                     "de la page Entreprise (%d j)."),
                                      {FormaterDate(d + n), n});
                } catch (const Exception&) {
                    t.clear();
                }
            }
        }
    }
    FInfoEcheance->SetTexte(t);
    FInfoEcheance->SetCouleur(couleur);
    FInfoEcheance->setHidden(t.isEmpty());
}

// ---------------------------------------------------------------- client

void TkPageFactures::SetClientLu(const QString& ANom, const QString& ACodePostal, qint64 AId) {
    // The name is tied to the draft's id, so that ClientLuDuBrouillon does not give it to another
    // invoice opened later.
    FClientLu = ANom;
    FClientLuCp = ACodePostal;
    FClientLuPour = AId;
}

// On success both outputs are filled. The global function of the same name looks in the draft's
// own Doutes; the members set by SetClientLu serve only when it finds nothing.
bool TkPageFactures::ClientLuDuBrouillon(QString& ANom, QString& ACodePostal) const {
    // Kept with the draft, it holds after reopening and a restart; else what the reading just gave this draft.
    if (::ClientLuDuBrouillon(FFacture.Doutes, ANom, ACodePostal)) return true;
    // Zero means that no draft is concerned; without the first test, an invoice whose Id is 0
    // would match it.
    if (FClientLuPour == 0 || FClientLuPour != FFacture.Id || FClientLu.isEmpty()) return false;
    ANom = FClientLu;
    ACodePostal = FClientLuCp;
    return true;
}

// Takes a client from the directory, creating it if needed, and puts the invoice in its name.
// FFacture is changed only after the client is found or saved, so a cancelled choice, a refused
// record or an error leaves the invoice on its former client.
void TkPageFactures::NouveauClientParAnnuaire() {
    TkBase* base = BaseOuverte();
    if (!base || FFacture.EstValidee()) return;
    QString nomLu, cpLu;
    // The result is not tested: without a name read, the directory simply opens with empty search
    // texts.
    ClientLuDuBrouillon(nomLu, cpLu);
    TkEtablissementAnnuaire e;
    if (!ChoisirEtablissement(nomLu, cpLu, QString(), e)) return;
    qint64 id = 0;
    try {
        // Searching by SIREN avoids a second record for the same company. If several exist, the
        // lowest id is taken: 4 rather than 9.
        const TkValeurSql existant =
            base->Valeur(QStringLiteral("SELECT ID FROM CLIENTS WHERE SIREN = ? ORDER BY ID LIMIT 1"), {e.Siren});
        if (!existant.EstNul()) {
            id = existant.Entier();
            Signaler(FormatTraduit(QStringLiteral("%s est déjà dans vos clients : la facture est à son nom."), {e.RaisonSociale}),
                     false);
        } else {
            TkClient c;
            c.Genre = GenreDeNature(e.NatureJuridique) == QLatin1String("ADMINISTRATION") ? QStringLiteral("PUBLIC")
                                                                                          : QStringLiteral("ENTREPRISE");
            c.Nom = e.RaisonSociale;
            c.Siren = e.Siren;
            c.Siret = e.Siret;
            // The directory's VAT number is preferred; when it is blank, one is derived from the
            // SIREN.
            c.TvaIntra = !e.Tva.trimmed().isEmpty() ? EpurerCode(e.Tva) : TvaIntraDe(e.Siren);
            c.Adresse1 = e.Adresse;
            c.CodePostal = e.CodePostal;
            c.Ville = e.Ville;
            // A two-character code is kept in capitals, so be becomes BE; an empty value gives FR.
            c.Pays = e.Pays.size() == 2 ? e.Pays.toUpper() : QStringLiteral("FR");
            const QStringList problemes = VerifierClient(c, PlateformeEnBacASable(*base));
            if (!problemes.isEmpty()) {
                Signaler(FormatTraduit(QStringLiteral("%s ne se crée pas d'ici : %s Complétez sa fiche dans la page Clients."),
                                       {c.Nom, problemes.join(QLatin1Char(' '))}),
                         true);
                return;
            }
            id = EnregistrerClient(*base, c);
            Journaliser(Format(QStringLiteral("Client créé depuis la facture, par l'annuaire : %d"), {id}));
            // A closed establishment is still created and used for the invoice, but the message is
            // raised as an error so that the user checks the record.
            if (e.Actif)
                Signaler(FormatTraduit(QStringLiteral("%s est créé dans vos clients, avec son SIREN : la facture est à son nom."),
                                       {c.Nom}),
                         false);
            else
                Signaler(FormatTraduit(QStringLiteral("%s est créé dans vos clients, mais cet établissement est fermé dans "
                                                      "l'annuaire : vérifiez sa fiche dans la page Clients."),
                                       {c.Nom}),
                         true);
        }
    } catch (const Exception& ex) {
        Signaler(ex.Message(), true);
        return;
    }
    FFacture.IdClient = id;
    // The name read has served its purpose: zero stops the remembered name from being offered
    // again for this draft.
    FClientLuPour = 0;
    // A client just created is not in the list until RemplirClients reloads it, hence the second
    // SetCode. RemplirClients restores the flag to the raised value it found, so that second call
    // is covered too.
    FRemplissage = true;
    FClient->SetCode(QString::number(id));
    RemplirClients();
    FClient->SetCode(QString::number(id));
    FClientAvant = FClient->Code();
    FRemplissage = false;
    FModifie = true;
    // The order matters here as in SurClient: sort the references with the old lists, rebuild the
    // lists for the new client, then recompute the totals from the new deposits.
    GarderReferencesLues();
    RemplirReferences();
    RecalculerTotaux();
    RemplirEditeur();
    MettreAJourActions();
    Disposer();
    SuivreLeBrouillon();
}

// Reacts to a choice made by the user; the lists filled by code are kept out by FRemplissage.
void TkPageFactures::SurClient() {
    if (FRemplissage || FMode != TkModeFactures::mfSaisie) return;
    // This entry is an action, not a client. The former choice is restored before the directory
    // opens, so cancelling there leaves the list and the invoice in agreement.
    if (FClient->Code() == QLatin1String("NOUVEAU")) {
        FRemplissage = true;
        FClient->SetCode(FClientAvant);
        FRemplissage = false;
        NouveauClientParAnnuaire();
        return;
    }
    FClientAvant = FClient->Code();
    // Once the user has chosen, the name forced from the document must no longer cover the
    // selected client.
    FClient->SetTexteForce(QString());
    FModifie = true;
    // Set before GarderReferencesLues, which hands FFacture over for linking its citations.
    FFacture.IdClient = FClient->Code().toLongLong();
    GarderReferencesLues();
    RemplirReferences();
    RecalculerTotaux();
    RemplirEditeur();
    MettreAJourActions();
    Disposer();
    SuivreLeBrouillon();
}
