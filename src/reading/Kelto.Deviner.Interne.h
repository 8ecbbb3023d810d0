#pragma once
// What the guessing's files share beyond the public header: the framing of a
// comparison form by spaces, the rows that hold a placed cell, the small text
// tests, the address block, and the routines one file uses from another.
#include <QList>
#include <QString>
#include <algorithm>

#include "Kelto.Deviner.Lecture.h"
#include "Kelto.Deviner.Libelles.h"
#include "Kelto.Document.h"

inline QString Entoure(const QString& AForme) { return u' ' + AForme + u' '; }

// The rows after ALigne that hold at least one placed cell, in increasing order.
inline QList<int> LignesPlaceesApres(const TkFeuille& AFeuille, int ALigne) {
    QList<int> lignes = AFeuille.LignesPlacees();
    lignes.erase(lignes.begin(), std::upper_bound(lignes.begin(), lignes.end(), ALigne));
    return lignes;
}

inline bool ContientUnDe(const QString& ATexte, TkMots AMots) {
    return std::any_of(AMots.begin(), AMots.end(), [&](QStringView AMot) { return ATexte.contains(AMot); });
}

inline bool CommencePar(const QString& ATexte, TkMots AMots) {
    return std::any_of(AMots.begin(), AMots.end(), [&](QStringView AMot) { return ATexte.startsWith(AMot); });
}

// A text in comparison form whose first word is AMot, whole: "report ht" and "total" begin with "report" and "total",
// "reportage photo" and "totalite des travaux" do not.
inline bool CommenceParLeMot(const QString& AForme, QStringView AMot) {
    return AForme.startsWith(AMot) && (AForme.size() == AMot.size() || !AForme[AMot.size()].isLetterOrNumber());
}

inline bool ContientUneLettre(const QString& ATexte) {
    return std::any_of(ATexte.cbegin(), ATexte.cend(), [](QChar c) { return c.isLetter(); });
}

inline bool EstChiffre(QChar c) { return c >= u'0' && c <= u'9'; }

// A line's reference code: one word holding a digit ("FOU683", "NG250"), the text trimmed.
inline bool EstCodeDeLigne(const QString& ATexte) {
    return !ATexte.isEmpty() && !ATexte.contains(u' ') && std::any_of(ATexte.cbegin(), ATexte.cend(), EstChiffre);
}

// The rows from ADebut on that hold a placed cell, in increasing order.
inline QList<int> LignesPlaceesDes(const TkFeuille& AFeuille, int ADebut) { return LignesPlaceesApres(AFeuille, ADebut - 1); }

// Scan limits of the look-around of a label.
inline constexpr int kColonnesVoisines = 6;

inline bool CommenceParSansCasse(const QString& ATexte, QStringView ADebut) {
    return ATexte.startsWith(ADebut, Qt::CaseInsensitive);
}

inline QString SansPremiersCaracteres(const QString& ATexte, qsizetype ANombre) { return Rogner(ATexte.mid(ANombre)); }

inline bool EstDateLue(const QString& ATexte, TkDate& ADate) { return ReconnaitreDate(ATexte, ADate) > 0; }

struct TBloc {
    QString Texte;
    int Haut = 0;
    int Bas = 0;
    int Colonne = 0;
};

// Kelto.Deviner.Lignes.cpp
// A unit a line's unit cell usually holds ("m²", "h", "forfait", "pces"), in any case.
bool EstUniteConnue(QString AUnite);

// Kelto.Deviner.Libelles.cpp
bool EstLibelleDeFin(const TkCellule& ACellule);
bool EstTauxUsuel(double ATaux);
bool EstLigneDAcompte(const QString& AForme);
bool EstDateReconnue(const QString& ATexte);
// Whether a title in comparison form names an invoice, then a credit note ("facture rectificative avoir", "facture
// avoir"): the credit note that corrects it.
bool NommeUnAvoirApresLaFacture(const QString& AForme);
bool EstPhraseDEcheance(const QString& AForme);
// A label that names the date of another event than the invoice's issue: an order, a delivery, works, a
// period, a quote (whole words of the comparison form).
bool ParleDUneAutreDate(const QString& AForme);
// A label that names the invoice's issue itself ("Date de facture", "Facturé le", "Émise le").
bool EstLibelleDEmission(const QString& AForme);

// Kelto.Deviner.Entete.cpp
// The label that a row of labels written as one text ("N°      Date      Échéance") gives the value at ASource under
// it, by their order, in comparison form; empty when none does.
QString LibelleDeRangeeSurValeur(const TkFeuille& AFeuille, const TkSource& ASource);
// The numbers a title's text (raw) gives its document, in the order of its rows: the value after a title word
// ("Avoir n° A-1", "Facture d'avoir n° A-1 du …"), each holding a digit and no date, each once; a quote's only when
// AAvecDevis.
QStringList NumerosDuTitre(const QString& ATexte, bool AAvecDevis);
// A title of the header before row AFin that gives its document another number than the one read: two candidates,
// one of them taken.
bool AutreNumeroDeTitre(const TkFeuille& AFeuille, int AFin, const TkLecture& ALecture);

// Kelto.Deviner.Lignes.cpp
bool MemesTextes(const QList<TkCellule>& AA, const QList<TkCellule>& AB);

// Kelto.Deviner.Totaux.cpp
double SommeTva(const QList<TkTvaLue>& ATva);
// A subtotal carried from one page to the next ("Total HT à reporter", "Report HT page précédente", "Facture … – suite
// (page 2/2)"), from a comparison form: neither the invoice's total nor a line.
bool EstSousTotalReporte(const QString& AForme);

// Kelto.Deviner.Sommes.cpp
// The total without VAT that the page prints in the rows under ALigne and confirms under it: its VAT (the VAT rows, or
// one amount that a rate in use makes of it) added to it makes an amount printed under them. Its row and AHt; 0 when
// none.
int TotalHtConfirmeSous(const TkFeuille& AFeuille, int ALigne, double& AHt);

// Kelto.Deviner.Client.cpp
QList<TBloc> BlocsDAdresse(const TkFeuille& AFeuille, int AFin);
const TBloc* EnTeteDeLettre(const TkFeuille& AFeuille, const QList<TBloc>& ABlocs);
void NettoyerClient(TkLecture& ALecture, const QString& ANomVendeur);
void LireClientDuLibelle(const TkFeuille& AFeuille, const TkCellule& C, TkLecture& ALecture);
// The name line of a client block: its first line, without a traditional label before the name.
QString PremiereLigneDuBloc(const QString& ABloc);
// A name cut or reduced: it ends on a joining word or sign ("SASU Fournitures Thomas &", "Dupont et"), or it is only a
// legal form ("EURL").
bool NomDeClientCoupe(const QString& ANom);

// Kelto.Deviner.Genre.cpp
// The kind of the document by its whole wording, after the header scan found or not a title of an invoice
// (ATitreFacture) or of a quote (ATitreDevis): sets EstDevis, fills an empty TypeCode from the first title, keeps the
// name that gave the kind, reads a credit note's cited invoice, and says when the document names no kind of invoice.
// APremiere is the lines table's first header row, 0 when none.
void LireLeGenre(const TkFeuille& AFeuille, int APremiere, bool ATitreFacture, bool ATitreDevis, TkLecture& ALecture);
// The invoice a credit note (TypeCode "381") cites: the first number after the word "facture" of any text of the
// sheet, other than its own.
void LireLaFactureCitee(const TkFeuille& AFeuille, TkLecture& ALecture);
// Whether the number read is the one a text names after the word "facture" (a credit note's page names so the invoice
// it corrects).
bool NumeroDUneFacture(const TkFeuille& AFeuille, const TkLecture& ALecture);

// Kelto.Deviner.Verification.cpp
// A text cited in a remark: on one line (its lines parted by " · "), cut at 60 characters.
QString CiteEnUneLigne(QString ATexte);
void EcarterLesGroupesIncertains(const TkDocumentLu& ADocument, const TkFeuille& AFeuille, TkLecture& ALecture);

// Kelto.Deviner.Figures.cpp
// Lines that no column holds (blocks, sentences) take the place of a table's: what the table's reading set aside is
// cleared, and its heading and rows stand where they are, from APremiere to ADerniere, so that the totals are read under
// them and the header's values above.
void PoserLignesHorsTableau(TkLecture& ALecture, QList<TkLigneLue> ALignes, int APremiere, int ADerniere);
