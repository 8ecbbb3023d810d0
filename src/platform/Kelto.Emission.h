#pragma once
// Issuing: an invoice of the register becomes its EN 16931 model, is judged
// fit to leave, is validated when it is not yet, and is written as a CII, UBL
// or Factur-X file stored with its SHA-256 fingerprint in a new FLUX row, all
// in one transaction. Also reads issued files back under their fingerprint,
// saves copies of them, lists flows and statuses and records a status chosen
// by the user. Main thread only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "Hote.Monnaie.h"
#include "Kelto.Base.h"
#include "Kelto.Entreprise.h"  // TkMention
#include "Kelto.Registre.h"    // TkFactureSaisie
#include "Orv.FE.Modele.h"     // TkFacture

// The Factur-X producer: the base, the register invoice, its model and the
// model's CII bytes give the bytes of the PDF/A-3 document.
using TkProducteurFacturX = std::function<QByteArray(TkBase&, const TkFactureSaisie&, const TkFacture&, const QByteArray&)>;
// Set once at start-up by the rendering side; an empty function removes it.
// While none is set, a Factur-X issue is refused.
void PoserProducteurFacturX(TkProducteurFacturX AProducteur);
const TkProducteurFacturX& ProducteurFacturX();

// An invoice prepared for issue.
struct TkPreparation {
    TkFacture Facture;     // the model of ConstruireFactureFe
    QStringList Bloquants; // translated sentences in the order of the controls; any one forbids the issue
    QStringList Remarques; // what the user is told that does not block

    bool PeutPartir() const { return Bloquants.isEmpty(); }
};

// One FLUX row of an invoice.
struct TkFluxEmis {
    qint64 Id = 0;
    QString NumeroFacture;
    QString Format;  // "CII", "UBL" or "FACTURX"
    QString NomFichier;
    qint64 Taille = 0;
    QString Empreinte;
    QString Plateforme;  // the platform code at the time of issue
    QString CreeLe;
    QString DeposeLe;  // empty when not deposited
    int Statut = 0;    // 0 when none
    QString StatutLe;
    QString IdPlateforme;  // empty until sent
};

// One STATUTS row of a flow.
struct TkStatutFlux {
    int Code = 0;  // 0 when the row has only a platform code
    QString DateStatut;
    QString Motif;
    std::optional<TkMontant> Montant;  // absent when the row has none
    QString Source;                    // "UTILISATEUR", "PLATEFORME" or "LOGICIEL"
    QString CodePlateforme;
    QString TextePlateforme;
};

// The UN/ECE Recommendation 20 code of a unit as typed: trimmed, upper-cased
// without its accents, blanks and full stops removed, then looked up as it is
// or as the plural of a known unit. An unknown unit gives "C62" and sets
// AInconnue; an empty unit is "C62" without the flag.
QString CodeUnite(const QString& AUnite, bool& AInconnue);
// The label of a lifecycle status; empty for any other code.
QString LibelleStatut(int ACode);
// "Factur-X" for "FACTURX" in any case, otherwise the format upper-cased.
QString LibelleFormat(const QString& AFormat);
// Whether the company's legal mention is printed on this invoice.
bool MentionApplicable(const TkMention& AMention, const TkFactureSaisie& ASaisie, bool AEnFranchise);

// The model of a register invoice (a recalculated copy of it), its remarks in
// Manques in the order they arise. Reads the company, its mentions and the
// client; writes nothing.
TkFacture ConstruireFactureFe(TkBase& ABase, const TkFactureSaisie& ASaisie);
// The remark "ÉCART avec le registre : …" when the model's totals are not
// exactly the invoice's; empty when they are.
QString EcartAvecRegistre(const TkFacture& AModele, const TkFactureSaisie& ASaisie);
// The model plus the blocking points and remarks; writes nothing, never
// raises for a blocking point.
TkPreparation PreparerEmission(TkBase& ABase, const TkFactureSaisie& ASaisie);
// The blocking points the model itself gives (a gap with the register, the
// blocking findings of the checks), appended to ABloquants, and the remarks
// shown to the user; PreparerEmission ends with it.
void JugerModele(TkPreparation& APreparation);
// The same; AAdresseDite: the missing buyer address was already named in
// plain words, so the model's finding of it (BR-FR-12) is left out.
void JugerModele(TkPreparation& APreparation, bool AAdresseDite);

// The stored file name: the number with every character other than an ASCII
// letter, a digit, ".", "_" or "-" made "_", then "-ubl.xml" (UBL), ".pdf"
// (FACTURX) or ".xml" (CII).
QString NomFichierEmis(const QString& ANumero, const QString& ASyntaxe);

// Issues the invoice in ASyntaxe ("CII", "UBL" or "FACTURX", any case) and
// returns the id of its new FLUX row. ASaisie is recalculated, and on success
// saved, validated and numbered as the base now holds it. A failure inside the
// issuing transaction leaves the base as it was and hands back the record as
// it stood after its recalculation (read again from the base when it already
// had an id). Raises EkBase, or the failure of the service that failed.
qint64 Emettre(TkBase& ABase, TkFactureSaisie& ASaisie, const QString& ASyntaxe);

// The bytes of an issued file, checked against the stored fingerprint;
// ANomFichier receives the stored name.
QByteArray LireFichierEmis(TkBase& ABase, qint64 AIdFlux, QString& ANomFichier);
// Writes a copy of an issued file into ADossier (created with its parents)
// and returns its path: the same content already there is not written again,
// another file of that name moves the copy to "name (2).ext", "name (3).ext"…
QString CopierFichierEmis(TkBase& ABase, qint64 AIdFlux, const QString& ADossier);
// The flows of an invoice, by id.
QList<TkFluxEmis> ListerFlux(TkBase& ABase, qint64 AIdFacture);
// The statuses of a flow, by date then id.
QList<TkStatutFlux> ListerStatuts(TkBase& ABase, qint64 AIdFlux);
// Records a status chosen by the user, with its journal entry, in one
// transaction. AMontant counts only when AAvecMontant.
void NoterStatut(TkBase& ABase, qint64 AIdFlux, int ACode, const QString& AMotif, TkMontant AMontant, bool AAvecMontant);
