#pragma once
// The face of the import towards the document window: the one door through
// which a document is read, the guessing of its invoices with the learned
// reading templates, the client of a reading (found among the company's
// clients or proposed from its client block), the draft invoice made from a
// reading with the sentences that explain what the building assumed, and the
// warning that invoices were already made from the same file. Nothing here
// shows anything or writes to the company base, except the use count of a
// template that the guessing applies.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "Hote.Format.h"
#include "Kelto.Clients.h"
#include "Kelto.Deviner.h"
#include "Kelto.Document.h"
#include "Kelto.Registre.h"

class TkBase;
struct TkSuiviLecture;

// Spreadsheets and delimited text, word-processing documents, PDF files and
// pictures; any other
// extension (or none) is refused without opening the file. Raises EkLecture.
// ASuivi, when given, is told the steps of a PDF's or a picture's reading and
// may stop it (EkLecture then, with ASuivi->Arret set).
std::unique_ptr<TkDocumentLu> LireDocument(const QString& AFichier, TkSuiviLecture* ASuivi = nullptr);

// The kind a reading template is filed under: "CSV", "DOCX" (Word documents
// of any format), "PDF" (PDF files and pictures) or "XLSX" (every other).
QString GenreDuDocument(const TkDocumentLu& ADocument);
// The invoices guessed from the document: one per invoice number for
// delimited text, else the one of the best sheet. AIdModele receives the id of
// the template filed under the document's kind and the first reading's
// signature, 0 when none; that template is applied to the reading (and its
// use counted), except for delimited text, whose readings stay as guessed.
QList<TkLecture> DevinerDocument(TkBase& ABase, const TkDocumentLu& ADocument, qint64& AIdModele);

// The SIRENs the sheet carries outside the client block of the reading: in a
// VAT number or after a SIREN, SIRET or RCS label, each once, in reading order.
QStringList SirensDuVendeur(const TkFeuille& AFeuille, const TkLecture& ALecture);
// The sentence saying that the document names another seller than the
// company (a SIREN of its own and none of the company's); empty otherwise,
// or when the company has no SIREN yet.
QString VendeurAutre(TkBase& ABase, const TkFeuille& AFeuille, const TkLecture& ALecture);

// The id of the company's client the reading names: by its SIREN, else its
// VAT number, else the first client (by name, then id) whose whole name of
// more than 3 characters stands between word boundaries in the client block;
// 0 when none.
qint64 ChercherClientConnu(TkBase& ABase, const TkLecture& ALecture);
// A new client (Id 0) made from the client block: name, street, postcode and
// town, the identifiers read and the kind; country "FR".
TkClient ProposerClient(const TkLecture& ALecture);
// "PARTICULIER" when the name begins with a civility word, else "ENTREPRISE".
QString DevinerGenreClient(const QString& ANom);

// The stored source document and the client of a draft; 0 means none. Kept
// apart from each other by name, so that the two ids are never swapped.
struct TkAttachesBrouillon {
    qint64 IdDocument = 0;
    qint64 IdClient = 0;
};
// A draft invoice made from the reading, recalculated, not saved; the totals
// read are kept beside the computed ones. AEnFranchise: the company is under
// the VAT franchise. EkMontant when an amount read is beyond the money type.
TkFactureSaisie PreparerBrouillonLu(const TkLecture& ALecture, const TkAttachesBrouillon& AAttaches, bool AEnFranchise);
// The rate of VAT each line without one of its own takes is supposed: the
// document gives none for all its lines and the sale is not under the franchise.
bool TauxSuppose(const TkLecture& ALecture, bool AEnFranchise);
// The rate of VAT the draft gives the line: 0 under the franchise, else its
// own, else the document's one rate, else 20.
double TauxDuBrouillon(const TkLecture& ALecture, const TkLigneLue& ALigne, bool AEnFranchise);
// What of a line read nothing confirms, as a phrase ("son taux de TVA est
// supposé", …); empty when the line is sure. The document window and the
// draft count and name the same lines with it.
QString MotifDeLaLigne(const TkLigneLue& ALigne, bool ATauxSuppose);
// What the draft made of the reading keeps in doubt: the date the document
// does not give, the header values and the lines that nothing confirms, as
// the draft took them. PreparerBrouillonLu gives it to its draft.
TkDoutesLus DoutesDuBrouillonLu(const TkLecture& ALecture, const TkFactureSaisie& ABrouillon, bool AEnFranchise);
// The client the document names but that the draft does not have (not among the clients, not created): its name and
// postcode kept with the draft's doubts, and its field framed until a client is chosen.
void GarderClientLu(TkDoutesLus& ADoutes, const QString& ANom, const QString& ACodePostal);
// The name (and postcode) of the client read that the draft keeps; false when it keeps none.
bool ClientLuDuBrouillon(const TkDoutesLus& ADoutes, QString& ANom, QString& ACodePostal);
// What a draft read without its date says of it, where the date is asked: the document prints none, or the reading did
// not find the one it prints.
QString PhraseDeLaDateADonner(const TkFactureSaisie& AFacture);
// Takes out of the draft's notice the reading's remarks that its fields already say, framed where they stand: the date
// not found, the sale under the franchise in doubt. One fact, one sentence.
void OterLesRemarquesDesChamps(TkFactureSaisie& ABrouillon);
// One text per invoice already made from a file of the same content, in the
// order they were made: its number, "<number> (brouillon)" for a draft, or
// "un brouillon sans numéro"; empty when none or when the file is missing.
QStringList FacturesDejaLues(TkBase& ABase, const QString& AFichier);
// The finished French sentences that tell what the draft of the reading
// assumed, in a fixed order; empty when there is nothing to say.
QStringList RemarquesDuBrouillonLu(const TkLecture& ALecture, bool AEnFranchise);
// The text up to the first line feed, trimmed.
QString PremiereLigne(const QString& ATexte);

