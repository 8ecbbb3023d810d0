#pragma once
// The company's own invoices that already exist as e-invoice files (CII or
// UBL XML, or a Factur-X PDF carrying its XML), taken in as draft invoices of
// the register with the client of their buyer. A file that is not the
// company's own sales invoice in euros with a single kind of VAT is refused:
// the reasons are listed, the reading goes on, and the draft is only made
// when there is none. An invoice received from a supplier never enters here.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Hote.Exception.h"
#include "Kelto.Clients.h"
#include "Kelto.Registre.h"
#include "Orv.FE.Modele.h"

class TkBase;

// A file that is missing, too big or no readable e-invoice: a French sentence.
ORV_EXCEPTION(EkLectureFE, Exception);

// The largest e-invoice file taken in (50 MiB).
inline constexpr qint64 TailleMaxFichierFe = 52428800;

// The result of one import.
struct TkLectureFE {
    QString Fichier;        // path of the file read
    QString Syntaxe;        // "CII", "UBL" or "Factur-X"
    TkFacture Facture;      // the e-invoice model as read
    QStringList Refus;      // why the file cannot become a draft; empty when it can
    QStringList Remarques;  // how the draft was built
    TkFactureSaisie Saisie; // the draft built from the file (IdClient and IdDocument 0)
    qint64 IdClient = 0;    // the known client matching the buyer, 0 when none
    TkClient Client;        // the client built from the buyer, to create when none matches

    bool PeutDevenirBrouillon() const { return Refus.isEmpty(); }
};

// Whether the file is an e-invoice file this import takes in: a PDF carrying
// invoice XML, or a file whose first 4,096 bytes name the CII or UBL invoice
// or credit note. False for a missing, unreadable or too big file.
bool EstFichierFe(const QString& AFichier);
// The whole file; EkLectureFE when it is missing, unreadable or too big.
QByteArray LireOctetsFe(const QString& AFichier);
// Reads the file into a draft, its client and the remarks; what makes it unfit
// for a draft is noted in Refus. Writes nothing. EkLectureFE when the file is
// missing, too big or no readable e-invoice; the errors of the base pass.
TkLectureFE LireFichierFe(TkBase& ABase, const QString& AFichier);
// Creates the client of the reading (its Id must be 0) and adds the buyer's
// electronic address when it begins with the client's SIREN, as its default
// one; returns the client's id. A refused address leaves the client created:
// the refusal is logged and given in ARefusAdresse (empty when the address
// was added or there was none to add). Opens no transaction of its own: it
// works inside the caller's, the address under a savepoint that a refusal
// rolls back alone. The errors of the client's save pass.
qint64 CreerClientLu(TkBase& ABase, const TkLectureFE& ALecture, QString& ARefusAdresse);

// The short unit name of a UN/ECE Recommendation 20 code ("u" for "C62" or
// none, "kg" for "KGM"…); any other code itself, upper-cased.
QString UniteDuCode(const QString& ACode);
// The SIREN of a party: of its legal identifier, else of its identifier,
// else of a French VAT number; empty when none gives one.
QString SirenDePartie(const TkFePartie& APartie);

// The sale category of an e-invoice from its VAT categories, or the refusal;
// exempt lines beside standard ones make a normal sale with the reason of
// their row.
struct TkCategorieLue {
    QString Categorie;  // "NORMALE", "FRANCHISE", "EXONEREE"…; empty with a refusal
    QString MotifExoneration;
    QString CodeExoneration;
    QString Refus;  // empty when the category is one the register issues
};
TkCategorieLue CategorieDeVente(const TkFacture& AFacture);
// The client described by the buyer of the invoice (Id 0).
TkClient ClientDeLAcheteur(const TkFacture& AFacture);
// The id of a known client with the same SIREN, VAT number, or name and
// postcode; 0 when none.
qint64 ChercherClientFe(TkBase& ABase, const TkClient& AClient);
