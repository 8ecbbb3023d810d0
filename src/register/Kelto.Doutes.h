#pragma once
// What the reading of its source document left unconfirmed on a draft: each
// header value and each line as the draft took it from the reading, with the
// notice the reading gave. A value stays in doubt while the draft keeps it as
// it was read, until the user changes it or accepts what is left; the
// control, the validation and the editor name and colour what remains.
#include <QList>
#include <QString>
#include <QStringList>

struct TkFactureSaisie;
struct TkLigne;

// A header value in doubt: its key ("numero", "date", "echeance", "client",
// "acompte", "franchise": the sale without VAT) and the value the draft took, in its stored text form (a date
// "yyyy-mm-dd", a client's id, an amount in cents); an empty value is one the
// document did not give.
struct TkChampDouteux {
    QString Cle;
    QString Valeur;
    bool operator==(const TkChampDouteux&) const = default;
};

// A line in doubt, as the draft took it, and what was not confirmed of it.
struct TkLigneDouteuse {
    QString Designation;  // trimmed, as stored
    double Quantite = 0;
    QString Unite;
    double PrixNet = 0;
    double TauxTva = 0;
    QString Motif;  // a translated phrase: "son montant n'est pas confirmé", …
    bool operator==(const TkLigneDouteuse&) const = default;
};

struct TkDoutesLus {
    QList<TkChampDouteux> Champs;
    QList<TkLigneDouteuse> Lignes;
    QStringList Remarques;  // the notice of the reading, as the window showed it
    bool Acceptes = false;  // the user accepted the values left in doubt

    bool EstVide() const { return Champs.isEmpty() && Lignes.isEmpty() && Remarques.isEmpty(); }
    bool operator==(const TkDoutesLus&) const = default;
};

// The stored form (compact JSON); empty for no doubt.
QString TexteDesDoutes(const TkDoutesLus& ADoutes);
// The doubts of a stored form; a text that does not read gives none.
TkDoutesLus DoutesDuTexte(const QString& ATexte);

// The value of a header key on the draft, in the stored text form.
QString ValeurDuChamp(const TkFactureSaisie& AFacture, const QString& ACle);
// The key is in doubt on the draft: the draft keeps the value as read.
bool ChampEnDoute(const TkFactureSaisie& AFacture, const QString& ACle);
// The draft's line is one left in doubt, unchanged since it was read.
bool LigneEnDoute(const TkFactureSaisie& AFacture, const TkLigne& ALigne);
// The date the document did not give is still missing.
bool DateNonLue(const TkFactureSaisie& AFacture);
// What is still unconfirmed, each named with its value ("la date 03/02/2023",
// "la ligne « À reporter » (42 319,37 € : son montant n'est pas
// confirmé)"); empty once accepted or when nothing is left. The date the
// document did not give is not named here: its absence stops the validation.
QStringList DoutesRestants(const TkFactureSaisie& AFacture);
// How many values of the draft are still in doubt: those DoutesRestants
// names, and the date the document did not give while it is missing.
int NombreDeDoutes(const TkFactureSaisie& AFacture);
// The sentence of the control naming them; empty when nothing is left.
QString PhraseDesDoutes(const TkFactureSaisie& AFacture);
