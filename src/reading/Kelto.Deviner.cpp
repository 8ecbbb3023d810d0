// The guessing of an invoice from a read document: the choice of the sheet,
// the guessing of a sheet in its order (lines, totals, header fields,
// checks), the invoices of a delimited text, and the fields read from a cell
// the user designates. The lines table, the totals, the header fields, the
// client and the checks each have their own file below this one
// (Kelto.Deviner.*.cpp), over the reading's records (Kelto.Deviner.Lecture)
// and the word tables (Kelto.Deviner.Libelles).
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Kelto.Deviner.Blocs.h"
#include "Kelto.Deviner.Figures.h"
#include "Kelto.Deviner.Interne.h"
#include "Kelto.Modeles.h"

int NoteDeFeuille(const TkFeuille& AFeuille) {
    if (AFeuille.Cachee || AFeuille.NbCellules() == 0) return -1;
    int note = 0;
    if (ChercherEnTete(AFeuille).LigneEnTete > 0) note += 10;
    if (AFeuille.ZoneL1 > 0) note += 2;
    // Only the rows holding a cell can hold a label: the scan follows the placed cells.
    for (const int ligne : AFeuille.LignesPlacees()) {
        if (ligne > AFeuille.NbLignes) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (c.EstNombre) continue;
            if (EstLibelleTotalOuTva(NormaliserPourComparer(c.Texte))) return note + 3;
        }
    }
    // Lines written as sentences, where no table holds them.
    return note == 0 && PorteUneLigneEnPhrase(AFeuille) ? 1 : note;
}

int MeilleureFeuille(const TkDocumentLu& ADocument) {
    int meilleure = -1;
    int note = 0;
    for (size_t i = 0; i < ADocument.Feuilles.size(); ++i) {
        const int n = NoteDeFeuille(*ADocument.Feuilles[i]);
        if (n > note) {
            note = n;
            meilleure = static_cast<int>(i);
        }
    }
    return meilleure;
}

namespace {

// The remark of a quantity and a price told apart by their numbers alone: the
// headers name neither, and a line would read otherwise with the two swapped.
// Each such line is flagged: its product is the same either way round.
QString ColonnesChoisiesParCalcul(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const TkColonnesLignes& c = ALecture.Colonnes;
    if (c.LigneEnTete == 0 || c.Quantite == 0 || c.PrixUnitaire == 0) return QString();
    const auto role = [&](int AColonne) {
        return RoleDEnTete(TexteDEnTete(AFeuille, c.PremiereLigneEnTete, c.LigneEnTete, AColonne));
    };
    if (role(c.Quantite) == kRoleQuantite || role(c.PrixUnitaire) == kRolePrixUnitaire) return QString();
    if (std::none_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(),
                     [](const TkLigneLue& ALigne) { return ALigne.Quantite != ALigne.PrixUnitaire; }))
        return QString();
    for (TkLigneLue& l : ALecture.Lignes) l.QuantiteEtPrixSupposes = std::fabs(l.Quantite - l.PrixUnitaire) >= 0.005;
    return RemarqueDesColonnesParLeCalcul();
}
}  // namespace

QString RemarqueDesColonnesParLeCalcul() {
    return Traduire(QStringLiteral("Les en-têtes ne disent pas où sont la quantité et le prix unitaire : leurs colonnes ont été "
                                   "choisies par le calcul, la quantité étant la colonne des nombres entiers. Vérifiez-les."));
}

TkLecture DevinerFeuille(const TkDocumentLu& ADocument, int AIndexFeuille, const TkColonnesLignes* AColonnes) {
    TkLecture l;
    int index = AIndexFeuille < 0 ? MeilleureFeuille(ADocument) : AIndexFeuille;
    if (index < 0) {
        l.Feuille = -1;
        l.Noter(Traduire(QStringLiteral("Aucune feuille ne porte un tableau de lignes (désignation, quantité, prix, montant).")));
        return l;
    }
    if (static_cast<size_t>(index) >= ADocument.Feuilles.size())
        throw EkLecture(Format(QStringLiteral("La feuille %d n'existe pas dans le document."), {index + 1}));
    const TkFeuille& f = *ADocument.Feuilles[static_cast<size_t>(index)];
    l.Feuille = index;
    l.NomFeuille = f.Nom;
    TkColonnesLignes colonnes = AColonnes ? *AColonnes : ChercherEnTete(f);
    // No heading a list knows names the table, or none its amount: the table is found by its figures' arithmetic.
    // Where no product holds either, by the amounts that add up to the total the page prints.
    if (!AColonnes && (colonnes.LigneEnTete == 0 || colonnes.Montant == 0)) {
        if (const TkColonnesLignes calcul = ChercherTableauParLeCalcul(f); calcul.LigneEnTete != 0) colonnes = calcul;
        else if (const TkColonnesLignes sommes = ChercherTableauParLesSommes(f); sommes.LigneEnTete != 0) colonnes = sommes;
    }
    LireLignesDuTableau(f, colonnes, l);
    // A template's amount beside a sentence: the sentence's figures that make it, as when the column was designated.
    if (AColonnes) DonnerLesFiguresDesPhrases(l);
    // The lines may be blocks of labelled values: where no table gives one, or its table lies among them or under them.
    LireLignesEnBlocs(f, l);
    // Or sentences whose figures make each other, where nothing else gives one.
    LireLignesEnPhrases(f, l);
    // Kept as a doubt, so that a later check keeps it.
    // Columns given (a template's) are not the arithmetic's choice.
    if (const QString calcul = AColonnes ? QString() : ColonnesChoisiesParCalcul(f, l); !calcul.isEmpty()) l.Doutes.append(calcul);
    l.FranchiseTva = DetecterFranchise(f);
    LireTotaux(f, l);
    LireTotauxParLesSommes(f, l);
    ExonererParLaMention(f, l);
    LireMotifExoneration(f, l);
    EcarterLesGroupesIncertains(ADocument, f, l);
    DonnerLesTauxParLesSommes(f, l);
    OterLaTvaDesPrix(f, l);
    LireEnTeteDeFacture(f, l);
    LireIdentifiantsClient(l);
    LireIdentifiantsSousLeClient(f, l);
    ConfirmerEnTete(f, l);
    l.SansAucuneDate = l.DateFacture.EstVide() && !PorteUneDate(f);
    l.Signature = SignatureDeLaLecture(f, l);
    VerifierLecture(l);
    return l;
}

QList<TkLecture> DevinerCsv(const TkDocumentLu& ADocument) {
    QList<TkLecture> resultat;
    if (ADocument.Feuilles.empty()) return resultat;
    const TkFeuille& f = *ADocument.Feuilles.front();
    TkLecture base;
    base.Feuille = 0;
    base.NomFeuille = f.Nom;
    const TkColonnesLignes colonnes = ChercherEnTete(f);
    if (colonnes.LigneEnTete == 0) {
        base.Noter(Traduire(QStringLiteral("L'en-tête du CSV n'a pas été reconnu : désignez ses colonnes.")));
        resultat.append(base);
        return resultat;
    }
    int colNumero = 0, colDate = 0, colClient = 0;
    const int nb = std::min(f.NbColonnes, kColonnesMax);
    for (int c = 1; c <= nb; ++c) {
        const QString forme = NormaliserPourComparer(f.Texte(colonnes.LigneEnTete, c));
        if (colNumero == 0 && CommenceParUnDe(forme, MotsColonneNumeroCsv)) colNumero = c;
        else if (colDate == 0 && CommenceParUnDe(forme, MotsColonneDateCsv)) colDate = c;
        else if (colClient == 0 && CommenceParUnDe(forme, MotsColonneClientCsv)) colClient = c;
    }
    base.Signature = SignatureDeLaFeuille(f, colonnes);
    LireLignesDuTableau(f, colonnes, base);
    const QString calcul = ColonnesChoisiesParCalcul(f, base);
    if (colNumero == 0) {
        // One invoice laid out in the file: its header fields and totals are
        // read as a sheet's, so that it reads as the same invoice in a workbook.
        TkLecture l = DevinerFeuille(ADocument, 0);
        l.Noter(Traduire(QStringLiteral("Le CSV n'a pas de colonne du numéro de facture : il donne une seule facture.")));
        resultat.append(l);
        return resultat;
    }
    QHash<QString, qsizetype> parNumero;
    for (const TkLigneLue& ligne : std::as_const(base.Lignes)) {
        const TkCellule cNumero = f.Cellule(ligne.Ligne, colNumero);
        const QString numero = cNumero.EstNombre ? TexteDeNumero(cNumero) : Rogner(cNumero.Texte);
        auto it = parNumero.constFind(numero);
        qsizetype index;
        if (it == parNumero.constEnd()) {
            TkLecture l;
            l.Feuille = 0;
            l.NomFeuille = f.Nom;
            l.Colonnes = colonnes;
            l.Signature = base.Signature;
            l.TypeCode = QStringLiteral("380");
            l.Numero = numero;
            l.SourceNumero = SourceEn(ligne.Ligne, colNumero);
            if (colDate > 0) {
                const TkCellule cDate = f.Cellule(ligne.Ligne, colDate);
                if (cDate.EstDate) {
                    l.DateFacture = cDate.Date;
                    l.SourceDate = SourceEn(ligne.Ligne, colDate);
                }
            }
            if (colClient > 0) {
                l.Client = Rogner(f.Texte(ligne.Ligne, colClient));
                l.SourceClient = SourceEn(ligne.Ligne, colClient);
            }
            index = resultat.size();
            parNumero.insert(numero, index);
            resultat.append(l);
        } else {
            index = *it;
        }
        resultat[index].Lignes.append(ligne);
    }
    if (!calcul.isEmpty())
        for (TkLecture& l : resultat) l.Noter(calcul);
    for (TkLecture& l : resultat)
        if (l.DateFacture.EstVide()) l.Noter(Traduire(QStringLiteral("La date de la facture n'a pas été trouvée.")));
    for (TkLecture& l : resultat)
        if (l.Client.isEmpty()) l.Noter(Traduire(QStringLiteral("Le client n'a pas été trouvé.")));
    return resultat;
}

namespace {
// The text after one of the labels, else the text itself.
QString ApresLibelleOuTexte(const QString& ATexte, TkMots ALibelles) {
    const QString apres = NumeroApresLibelle(ATexte, ALibelles);
    return apres.isEmpty() ? ATexte : apres;
}

// A number after the label of the piece it numbers, in one cell ("Document n° 2026-0412", "Pièce comptable n° 7"): the
// number; else the text itself.
QString SansLibelleDeNumero(const QString& ATexte) {
    static const QRegularExpression libelle(
        QStringLiteral("^[\\p{L}' ]{1,40}?\\s(?:n°|nº|n\\.|no\\.?|num[ée]ro)\\s*:?\\s*(?=\\S*\\d)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = libelle.match(ATexte);
    return m.hasMatch() ? ATexte.mid(m.capturedEnd()) : ATexte;
}
}  // namespace

namespace {
bool LireChamp(const TkFeuille& AFeuille, TkChampDoc AChamp, int ALigne, int AColonne, TkLecture& ALecture) {
    if (ALigne < 1 || AColonne < 1 || AColonne > kColonnesMax) return false;
    const TkCellule cellule = AFeuille.Cellule(ALigne, AColonne);
    const QString texte = Rogner(cellule.Texte);
    const TkSource source = SourceEn(ALigne, AColonne);
    switch (AChamp) {
    case TkChampDoc::cdNumero: {
        const QString brut =
            cellule.EstNombre ? TexteDeNumero(cellule) : SansLibelleDeNumero(ApresLibelleOuTexte(texte, LibellesNumeroDesigne));
        const QString numero = ExtraireTexteNumero(brut);
        if (numero.isEmpty()) return false;
        ALecture.Numero = numero;
        ALecture.SourceNumero = source;
        return true;
    }
    case TkChampDoc::cdDate:
    case TkChampDoc::cdEcheance: {
        TkDate date;
        if (cellule.EstDate) date = cellule.Date;
        else if (ReconnaitreDate(texte, date) <= 0) date = TkDate();
        if (date.EstVide()) return false;
        if (AChamp == TkChampDoc::cdDate) {
            ALecture.DateFacture = date;
            ALecture.SourceDate = source;
        } else {
            ALecture.DateEcheance = date;
            ALecture.SourceEcheance = source;
        }
        return true;
    }
    case TkChampDoc::cdClient: {
        QString bloc = ApresLibelleOuTexte(texte, LibellesClientDesigne);
        for (int k = 1; k <= 4 && ALigne <= std::numeric_limits<int>::max() - k; ++k) {
            if (!AFeuille.Visible(ALigne + k, AColonne)) break;
            const QString dessous = Rogner(AFeuille.Texte(ALigne + k, AColonne));
            if (dessous.isEmpty()) break;
            bloc += u'\n';
            bloc += dessous;
        }
        if (bloc.isEmpty()) return false;
        ALecture.Client = bloc;
        ALecture.SourceClient = source;
        ALecture.SirenClient.clear();
        ALecture.TvaClient.clear();
        LireIdentifiantsClient(ALecture);
        return true;
    }
    case TkChampDoc::cdObjet: {
        const QString objet = ApresLibelleOuTexte(texte, LibellesObjetDesigne);
        if (objet.isEmpty()) return false;
        ALecture.Objet = objet;
        ALecture.SourceObjet = source;
        return true;
    }
    case TkChampDoc::cdTotalHt:
    case TkChampDoc::cdTotalTva:
    case TkChampDoc::cdTotalTtc:
    case TkChampDoc::cdDejaPaye: break;
    }
    if (!cellule.EstNombre) return false;
    const double nombre = cellule.Nombre;
    switch (AChamp) {
    case TkChampDoc::cdTotalHt:
        ALecture.TotalHt = nombre;
        ALecture.SourceTotalHt = source;
        break;
    case TkChampDoc::cdTotalTtc:
        ALecture.TotalTtc = nombre;
        ALecture.SourceTotalTtc = source;
        break;
    case TkChampDoc::cdDejaPaye:
        ALecture.DejaPaye = std::fabs(nombre);
        ALecture.SourceDejaPaye = source;
        break;
    case TkChampDoc::cdTotalTva: {
        QString texteTaux;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ALigne))
            if (!c.EstNombre && c.Texte.contains(u'%')) texteTaux = c.Texte;
        TkTvaLue tva;
        tva.Taux = texteTaux.isEmpty() ? -1 : TauxAvantPourcent(texteTaux);
        tva.Montant = nombre;
        tva.Source = source;
        ALecture.Tva = {tva};
        ALecture.TotalTva = nombre;
        break;
    }
    default: break;
    }
    return true;
}
}  // namespace

bool LireChampDeLaCellule(const TkFeuille& AFeuille, TkChampDoc AChamp, int ALigne, int AColonne,
                          TkLecture& ALecture) {
    if (!LireChamp(AFeuille, AChamp, ALigne, AColonne, ALecture)) return false;
    // The user's (or a template's) choice of the cell confirms the value.
    ALecture.SansConfirmation &= quint16(~(1u << unsigned(AChamp)));
    return true;
}
