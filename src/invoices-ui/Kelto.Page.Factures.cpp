// The invoices page's ground, which its other files stand on: the line row
// of the editor, the page's end, the makers of the form's fields, choices and
// values, and the page's small answers: its title, the name of an invoice
// type, the code of a VAT rate, the route of the client chosen, the platform
// settings read again, the last issued file and the sends waiting, the number
// of lines of the totals block and the register's next number.
#include "Kelto.Page.Factures.h"

#include <QTimer>
#include <cmath>

#include "Hote.Exception.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Factures.Interne.h"
#include "Kelto.Session.h"
#include "Orv.Langue.h"

QString CodeDuTaux(double ATaux) { return QString::number(ATaux, 'g', 15); }

// ---------------------------------------------------------------- line row

TkLigneSaisie::TkLigneSaisie(QWidget* ASurface) {
    auto champ = [ASurface](int AMax) {
        auto* c = new TkChamp(ASurface);
        c->SetSurCarte(true);
        c->SetLongueurMax(AMax);
        return c;
    };
    Designation = champ(300);
    Quantite = champ(16);
    Unite = champ(12);
    Prix = champ(20);
    Tva = new TkChoix(ASurface);
    Tva->SetSurCarte(true);
    Nature = new TkChoix(ASurface);
    Nature->SetSurCarte(true);
    Montant = new TkValeur(ASurface);
    Montant->SetAlignement(2);
    Montant->SetGras(true);
    Montant->SetTaille(13);
    Retirer = new TkBouton(ASurface);
    Retirer->SetGlyphe(0xE711);
    Retirer->setAttribute(Qt::WA_AlwaysShowToolTips);
    Designation->setObjectName(QStringLiteral("Designation"));
    Quantite->setObjectName(QStringLiteral("Quantite"));
    Unite->setObjectName(QStringLiteral("Unite"));
    Prix->setObjectName(QStringLiteral("Prix"));
    Tva->setObjectName(QStringLiteral("Tva"));
    Nature->setObjectName(QStringLiteral("Nature"));
    Montant->setObjectName(QStringLiteral("Montant"));
    Retirer->setObjectName(QStringLiteral("Retirer"));
}

TkLigneSaisie::~TkLigneSaisie() {
    for (QWidget* c : Controles()) delete c;
}

QList<QWidget*> TkLigneSaisie::Controles() const {
    return {Designation, Quantite, Unite, Prix, Tva, Nature, Montant, Retirer};
}

// ---------------------------------------------------------------- the page's end and its form's controls

TkPageFactures::~TkPageFactures() {
    // Background completions still running find the page gone.
    FJeton->Eteindre();
    if (FMinuteur) FMinuteur->stop();
    FLignes.clear();
}

TkValeur* TkPageFactures::AjouterValeur(const char* ANom, float ATaille) {
    auto* v = new TkValeur(FDefil->Surface());
    v->setObjectName(QLatin1String(ANom));
    v->SetTaille(ATaille);
    return v;
}

void TkPageFactures::SurChangement() {
    if (FRemplissage || FMode != TkModeFactures::mfSaisie) return;
    FModifie = true;
    SuivreLeBrouillon();
}

// ---------------------------------------------------------------- small answers

QString TkPageFactures::Titre() { return Traduire(QStringLiteral("Factures")); }
QString TkPageFactures::Explication() {
    return Traduire(QStringLiteral("Votre registre : chaque facture, son fichier et ses statuts."));
}
QChar TkPageFactures::Glyphe() { return QChar(0xE8A5); }

QString TkPageFactures::NomDuType(const QString& ATypeCode) {
    if (ATypeCode == QLatin1String("381")) return Traduire(QStringLiteral("Avoir"));
    if (ATypeCode == QLatin1String("386")) return Traduire(QStringLiteral("Acompte"));
    if (ATypeCode == QLatin1String("503")) return Traduire(QStringLiteral("Avoir d'acompte"));
    return Traduire(QStringLiteral("Facture"));
}

QString TkPageFactures::NomDuDocument(const QString& ATypeCode) {
    if (ATypeCode == QLatin1String("381")) return Traduire(QStringLiteral("L'avoir"));
    if (ATypeCode == QLatin1String("386")) return Traduire(QStringLiteral("La facture d'acompte"));
    if (ATypeCode == QLatin1String("503")) return Traduire(QStringLiteral("L'avoir d'acompte"));
    return Traduire(QStringLiteral("La facture"));
}

QString TkPageFactures::CircuitChoisi() const {
    if (FFacture.EstValidee() && !FFacture.Circuit.isEmpty()) return FFacture.Circuit;
    bool ok = false;
    const qint64 id = FClient->Code().toLongLong(&ok);
    if (!ok) return QString();
    for (const TkClient& c : FClients)
        if (c.Id == id) return CircuitDuClient(c);
    return QString();
}

void TkPageFactures::RelireReglages() {
    FReglages = ReglagesManuels();
    if (TkBase* base = BaseOuverte()) {
        try {
            FReglages = LireReglagesPlateforme(*base);
        } catch (const Exception& e) {
            FReglages = ReglagesManuels();
            Journaliser(QStringLiteral("Réglages de la plateforme illisibles : ") + e.Message());
        }
    }
}

bool TkPageFactures::DernierFlux(TkFluxEmis& AFlux) const {
    if (FFlux.isEmpty()) {
        AFlux = TkFluxEmis();
        return false;
    }
    AFlux = FFlux.last();
    return true;
}

bool TkPageFactures::EnvoiAttendu(qint64 AIdFlux) const {
    for (const TkEnvoiAttendu& e : FEnvoisAttendus)
        if (e.IdFlux == AIdFlux) return true;
    return false;
}

QList<TkLigneTotal> TkPageFactures::LignesTotaux() const {
    const TkFactureSaisie& f = FFacture;
    // A draft whose totals cannot be computed shows no amount that could be read as one.
    const bool document = FCalculImpossible.isEmpty() && f.EcartOuvert();
    // A total the document states, with the lines' sum and the gap when they miss it.
    const auto total = [document](const QString& ALibelle, bool ALu, TkMontant ADocument, TkMontant ALignes, bool AGras) {
        TkLigneTotal l{ALibelle, document && ALu ? ADocument : ALignes, AGras, false, QString()};
        if (document && ALu && ADocument != ALignes)
            l.Ecart = FormatTraduit(QStringLiteral("lignes : %s · écart de %s"),
                                    {FormaterMontant(ALignes), FormaterMontant((ADocument - ALignes).Abs())});
        return l;
    };
    // A net to pay the document prints as its total is no total of its lines.
    const std::optional<TkMontant> ttcLu = f.TtcDuDocument();
    QList<TkLigneTotal> r{total(Traduire(QStringLiteral("Total HT")), !f.SansHtLu, f.TotalHtLu, f.TotalHt, false)};
    if (document && (f.ATvaLue || (!f.SansHtLu && ttcLu))) {
        r << total(Traduire(QStringLiteral("TVA")), true, f.ATvaLue ? f.TotalTvaLu : ttcLu.value_or(TkMontant()) - f.TotalHtLu, f.TotalTva,
                   false);
    } else {
        const QList<TkTvaFacture>& tva = f.Tva;
        for (qsizetype i = 0; i < tva.size(); ++i) {
            bool deja = false;
            for (qsizetype j = 0; j < i; ++j)
                if (tva[j].Categorie == tva[i].Categorie && std::fabs(tva[j].Taux - tva[i].Taux) < 0.0001) deja = true;
            if (deja) continue;
            TkMontant somme;
            for (qsizetype j = i; j < tva.size(); ++j)
                if (tva[j].Categorie == tva[i].Categorie && std::fabs(tva[j].Taux - tva[i].Taux) < 0.0001) somme += tva[j].Montant;
            QString libelle;
            if (tva[i].Categorie == QLatin1String("S"))
                libelle = FormatTraduit(QStringLiteral("TVA %s %%"), {FormaterNombre(tva[i].Taux, 0)});
            else if (f.CategorieVente == QLatin1String("FRANCHISE"))
                libelle = Traduire(QStringLiteral("TVA non applicable"));
            else if (f.CategorieVente == QLatin1String("AUTOLIQUIDATION"))
                libelle = Traduire(QStringLiteral("Autoliquidation"));
            else
                libelle = Traduire(QStringLiteral("Exonérée de TVA"));
            r << TkLigneTotal{libelle, somme, false, false, QString()};
        }
        if (tva.isEmpty()) r << TkLigneTotal{Traduire(QStringLiteral("TVA")), TkMontant(), false, false, QString()};
    }
    TkLigneTotal ttc = total(Traduire(QStringLiteral("Total TTC")), ttcLu.has_value(), ttcLu.value_or(TkMontant()), f.TotalTtc, true);
    ttc.Filet = true;
    r << ttc;
    if (f.DejaPaye != TkMontant()) {
        r << TkLigneTotal{Traduire(QStringLiteral("Acomptes déduits")), -f.DejaPaye, false, false, QString()};
        r << TkLigneTotal{Traduire(QStringLiteral("Net à payer")), f.NetAPayer, true, false, QString()};
    }
    return r;
}

int TkPageFactures::NombreLignesTotaux() const {
    int n = 0;
    for (const TkLigneTotal& l : LignesTotaux()) n += l.Ecart.isEmpty() ? 1 : 2;
    return n;
}

void TkPageFactures::TexteProchain(QString& ALibelle, QString& ANumero) const {
    ALibelle.clear();
    ANumero.clear();
    if (FProchain.isEmpty()) return;
    ALibelle = FormatTraduit(QStringLiteral("Prochain numéro : %s"), {FProchain});
    // The number apart, so that the line may break before it.
    if (ALibelle.endsWith(FProchain)) {
        ALibelle.chop(FProchain.size());
        ANumero = FProchain;
    }
}
