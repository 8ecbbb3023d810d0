// The answers to the help pages' practical-case questions: the e-reporting
// period of a sale and of its payments, under a regime, as JSON.
#include "Kelto.Aide.Questions.h"

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Json.h"
#include "Kelto.EReporting.h"
#include "Kelto.Outils.h"

namespace {

// A whole number written in decimal digits, an optional sign first; 0 otherwise.
int NombreOuZero(const QString& ATexte) {
    bool ok = false;
    const int n = ATexte.toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

TkDate LireDateIso(const QString& ATexte, TkDate ADefaut) {
    if (ATexte.size() < 10) return ADefaut;
    const int annee = NombreOuZero(ATexte.mid(0, 4)), mois = NombreOuZero(ATexte.mid(5, 2)),
              jour = NombreOuZero(ATexte.mid(8, 2));
    if (annee < 0 || mois < 0 || jour < 0)
        throw EkAide(Format(QStringLiteral("Date hors limites : %s"), {ATexte.left(10)}));
    const TkDate d = TkDate::Encoder(annee, mois, jour);
    return d.EstVide() ? ADefaut : d;
}

QString DateIso(TkDate ADate) { return ADate.EnTexteIso(); }

namespace {
// A period whose dates the calendar cannot carry (a sale on 31 December 9999
// is declared in the year 10000) gets no answer rather than a wrong one.
const TkPeriodeER& PeriodeDuCalendrier(const TkPeriodeER& APeriode, TkDate ADate) {
    for (const TkDate d : {APeriode.Debut, APeriode.Fin, APeriode.LimiteVentes, APeriode.LimitePaiements}) {
        // Beyond the calendar a day count reads as none (day 0).
        if (d.Jours() == 0 || !d.VersQDate().isValid())
            throw EkAide(Format(QStringLiteral("Date hors limites : %s"), {DateIso(ADate)}));
    }
    return APeriode;
}
}  // namespace

QString RepondreQuestion(const QString& AQuestion) {
    const std::optional<TkJson> question = EssayerLireJson(AQuestion.toUtf8(), TailleMaxQuestion, 8);
    if (!question || !question->is_object()) {
        TkEcrivainJson e;
        e.DebutObjet().Membre(QStringLiteral("erreur"), QStringLiteral("question illisible")).FinObjet();
        return QString::fromUtf8(e.Octets());
    }
    const TkJson& q = *question;
    QString regime = JsonTexte(q, "regime");
    if (regime.isEmpty()) regime = QStringLiteral("REEL_MENSUEL");
    const TkDate vente = LireDateIso(JsonTexte(q, "date"), Aujourdhui().DatePart());
    const TkPeriodeER p = PeriodeDuCalendrier(PeriodeDeDate(regime, vente), vente);
    TkEcrivainJson e;
    e.DebutObjet().Membre(QStringLiteral("cas"), JsonTexte(q, "cas"));
    e.Cle(QStringLiteral("vente"))
        .DebutObjet()
        .Membre(QStringLiteral("periode"), p.Libelle())
        .Membre(QStringLiteral("limite"), DateIso(p.LimiteVentes))
        .FinObjet();
    e.Cle(QStringLiteral("paiements")).DebutTableau();
    if (const TkJson* dates = JsonMembre(q, "dates"); dates && dates->is_array())
        for (const TkJson& element : *dates) {
            const TkDate d = LireDateIso(JsonValeurTexte(element), vente);
            const TkPeriodeER periode = PeriodeDuCalendrier(PeriodeDeDate(regime, d), d);
            e.DebutObjet()
                .Membre(QStringLiteral("date"), DateIso(d))
                .Membre(QStringLiteral("periode"), periode.Libelle())
                .Membre(QStringLiteral("limite"), DateIso(periode.LimitePaiements))
                .FinObjet();
        }
    e.FinTableau().FinObjet();
    return QString::fromUtf8(e.Octets());
}

QString RepondreQuestionDePage(const QString& AQuestion) {
    try {
        return RepondreQuestion(AQuestion);
    } catch (const Exception& e) {
        Journaliser(QStringLiteral("Aide : cas pratique sans réponse : ") + e.Message());
    } catch (const std::exception& e) {
        Journaliser(QStringLiteral("Aide : cas pratique sans réponse : ") + QString::fromUtf8(e.what()));
    }
    return QString();
}
