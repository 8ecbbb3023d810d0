// lire-document FICHIER: prints a read document, so that reading can be
// checked from outside. One line per placed cell (reference, kind, value,
// text), then each sheet's properties, then the remarks and the pages.
// lire-document --texte-pdf FICHIER: the text layer of a PDF file as the
// own PDF reader finds it: each page's size, readability and glyph counts,
// then its runs (X, Y, width, height in points from the top-left corner, text).
// lire-document --disposer FICHIER: the sheet laid out from the text layer of
// a PDF file alone (no rendering, no recognition), printed as without option.
// The output is kept stable.
//
// lire-document --deviner FICHIER: prints the invoices guessed from the
// document as a JSON array, one object per reading (see --help); with
// --base BASE against that company base (its reading templates apply), with
// --brouillon each reading also with the draft made from it. An e-invoice file
// is read as the company's own invoice and printed as one JSON object.
// --designer ROLE=REF,… designates cells on the reading as the document window
// does, in the order given, before it is printed.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "Kelto.Designation.h"
#include "Kelto.Deviner.h"
#include "Kelto.Document.h"
#include "Kelto.Base.h"
#include "Kelto.Entreprise.h"
#include "Kelto.Import.h"
#include "Kelto.LectureFE.h"
#include "Kelto.LectureImage.h"
#include "Kelto.LecturePdf.h"

namespace {
// One line per value: line breaks, tabs and backslashes written as escapes,
// added to ASortie.
void AjouterEchappe(QString& ASortie, const QString& ATexte) {
    // debut marks the start of the run not yet copied. For a, tab, b the tab is met at i = 1: "a"
    // is copied, then the escape, and debut becomes 2, leaving "b" for the copy after the loop.
    qsizetype debut = 0;
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        const QChar c = ATexte[i];
        const char16_t* echappe = c == u'\\' ? u"\\\\" : c == u'\n' ? u"\\n" : c == u'\r' ? u"\\r" : c == u'\t' ? u"\\t" : nullptr;
        if (!echappe) continue;
        ASortie += QStringView(ATexte).sliced(debut, i - debut);
        ASortie += QStringView(echappe);
        debut = i + 1;
    }
    // A text with nothing to escape arrives here with debut still 0 and is copied whole. When the
    // last character was escaped, debut equals the size and the slice is empty.
    ASortie += QStringView(ATexte).sliced(debut);
}

QString Echapper(const QString& ATexte) {
    QString r;
    // The size reserved is a lower bound: each escaped character takes two places, so the text may
    // still grow past it.
    r.reserve(ATexte.size());
    AjouterEchappe(r, ATexte);
    return r;
}

template <typename T>
QString Nombre(T AValeur) {
    // Without a precision, to_chars writes the shortest digits that read back as the same value,
    // and it ignores the locale. That keeps the output the same from one machine to another: 0.1
    // is written 0.1, with a point. A value that did not fit the buffer would show as a question
    // mark.
    char tampon[64];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, AValeur);
    return erreur == std::errc() ? QString::fromLatin1(tampon, fin - tampon) : QStringLiteral("?");
}

template <typename T>
void AjouterNombre(QString& ATexte, T AValeur) {
    // Same conversion as Nombre, but the digits go straight to the end of the caller's buffer,
    // with no QString made in between. The two must stay alike, or cells and page sizes would be
    // written by different rules.
    char tampon[64];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, AValeur);
    if (erreur == std::errc()) ATexte += QLatin1String(tampon, fin - tampon);
    else ATexte += u'?';
}

QString Date(const TkDate& ADate) {
    QString r = ADate.EnTexteIso();
    const QDateTime moment = ADate.VersQDateTime();
    // The time is added only when it is not midnight, so a plain date stays a plain date. A moment
    // at 14:30 gets T14:30:00 after the day; one at 00:00:00 cannot be told from a date without
    // time.
    if (moment.isValid() && moment.time() != QTime(0, 0)) r += moment.time().toString(QStringLiteral("'T'HH:mm:ss"));
    return r;
}

QString Entiers(const QList<int>& AListe) {
    QStringList r;
    for (const int n : AListe) r.append(QString::number(n));
    return r.join(u' ');
}

void Imprimer(QTextStream& ASortie, const TkDocumentLu& ADocument) {
    // This serves both the plain reading and DisposerPdf, so a change of layout here shows in both
    // outputs. Sheets and pages are indexed from 0 in the lists but numbered from 1 in the text.
    ASortie << "format\t" << ADocument.Format << '\n';
    for (size_t f = 0; f < ADocument.Feuilles.size(); ++f) {
        const TkFeuille& feuille = *ADocument.Feuilles[f];
        ASortie << "feuille " << (f + 1) << '\t' << Echapper(feuille.Nom) << '\n';
        // Each cell's line is written into one buffer, reused from cell to cell.
        QString l;
        // Only rows and columns listed as placed are walked. A gap between cells leaves no line,
        // which is why each line opens with its own reference.
        for (const int ligne : feuille.LignesPlacees())
            for (const int colonne : feuille.ColonnesPlacees(ligne)) {
                const TkCellule c = feuille.Cellule(ligne, colonne);
                // resize(0) empties the text but keeps its allocated room, whereas clear() would
                // give it up and make each cell allocate again.
                l.resize(0);
                l += ColonneEnLettres(colonne);
                AjouterNombre(l, ligne);
                // The number test comes before the date test here and again for the value below.
                // The order must be the same in both places, or a cell bearing both marks would
                // announce one kind and print the other.
                l += c.EstNombre ? u"\tnombre" : c.EstDate ? u"\tdate" : u"\ttexte";
                // The mark is joined to the kind by a space, not a tab, so a formula does not
                // shift the columns that follow.
                if (c.Formule) l += u" formule";
                l += u'\t';
                // A text cell adds nothing here, but the tab after it is still written. The text
                // therefore stays in the fourth column: A1, texte, an empty value, then the text.
                if (c.EstNombre) AjouterNombre(l, c.Nombre);
                else if (c.EstDate) l += Date(c.Date);
                l += u'\t';
                AjouterEchappe(l, c.Texte);
                // The position is one extra column, present only for a cell with a zone: the page,
                // then left, top, right and bottom parted by spaces. The page is written as
                // stored, without the 1 that the page lines at the end add.
                if (!c.Zone.Vide()) {
                    l += u"\tpage ";
                    AjouterNombre(l, c.Page);
                    // The loop variable is a float, so AjouterNombre looks for the shortest digits
                    // that identify a float; as a double the same value could show a long tail of
                    // digits.
                    for (const float v : {c.Zone.Gauche, c.Zone.Haut, c.Zone.Droite, c.Zone.Bas}) {
                        l += u' ';
                        AjouterNombre(l, v);
                    }
                }
                l += u'\n';
                ASortie << l;
            }
        ASortie << "cachee\t" << (feuille.Cachee ? "oui" : "non") << '\n';
        ASortie << "lignes\t" << feuille.NbLignes << '\n';
        ASortie << "colonnes\t" << feuille.NbColonnes << '\n';
        ASortie << "lignes cachees\t" << Entiers(feuille.LignesCachees()) << '\n';
        ASortie << "colonnes cachees\t" << Entiers(feuille.ColonnesCachees()) << '\n';
        ASortie << "zone d'impression\t";
        // A first row of 0 stands for no print area. The label and the line break are written all
        // the same, so each sheet has the same property lines whatever it holds.
        if (feuille.ZoneL1 != 0)
            ASortie << RefA1(feuille.ZoneL1, feuille.ZoneC1) << ':' << RefA1(feuille.ZoneL2, feuille.ZoneC2);
        ASortie << '\n';
        ASortie << "titres\t" << feuille.TitresL2 << '\n';
        QStringList fusions;
        // Each merged range is written as its top left and bottom right cells, such as A1:C2, and
        // the ranges are parted by spaces on a single line.
        for (const TkPlage& p : feuille.Fusions) fusions.append(RefA1(p.Haut, p.Gauche) + u':' + RefA1(p.Bas, p.Droite));
        ASortie << "fusions\t" << fusions.join(u' ') << '\n';
    }
    for (const QString& remarque : ADocument.Remarques) ASortie << "remarque\t" << Echapper(remarque) << '\n';
    for (qsizetype p = 0; p < ADocument.Pages.size(); ++p) {
        const TkPageDoc& page = ADocument.Pages[p];
        // Of a page's image only the length in bytes is printed, so two different images of equal
        // length give the same line.
        ASortie << "page " << (p + 1) << '\t' << Nombre(page.Largeur) << " x " << Nombre(page.Hauteur) << '\t'
                << (page.ParOcr ? "ocr" : "texte") << '\t' << page.Image.size() << " octets\n";
    }
}
using Json = nlohmann::ordered_json;

// The JSON library expects its strings in UTF-8, which is what toStdString gives. Texts on their
// way to the JSON pass through here.
std::string U8(const QString& ATexte) { return ATexte.toStdString(); }
// The first ten characters are the yyyy-mm-dd part; anything after them is cut. An empty date
// gives an empty string, so the member keeps its place and its type.
std::string JourIso(const TkDate& ADate) { return ADate.EstVide() ? std::string() : U8(ADate.EnTexteIso().left(10)); }

// Json is the ordered variant, so members come out in the order written below. The help text
// promises that order to its readers: a member added, moved or renamed here has to be changed in
// kAide too.
Json EnJson(const TkLecture& L) {
    Json lignes = Json::array();
    // A braced list made only of pairs that start with a string becomes a JSON object. Each
    // push_back here therefore adds one object per line, not an array of arrays.
    for (const TkLigneLue& l : L.Lignes)
        lignes.push_back({{"Ligne", l.Ligne}, {"Designation", U8(l.Designation)}, {"Quantite", l.Quantite},
                          {"Unite", U8(l.Unite)}, {"PrixUnitaire", l.PrixUnitaire}, {"Montant", l.Montant},
                          {"TauxTva", l.TauxTva}, {"MontantLu", l.MontantLu}, {"PrixDuMontant", l.PrixDuMontant},
                          {"PrixBrut", l.PrixBrut}, {"Remise", l.Remise}});
    Json tva = Json::array();
    for (const TkTvaLue& t : L.Tva) tva.push_back({{"Taux", t.Taux}, {"Montant", t.Montant}, {"Source", U8(t.Source.Ref())}});
    Json ecartes = Json::array();
    for (const QString& t : L.TextesEcartes) ecartes.push_back(U8(t));
    Json remarques = Json::array();
    for (const QString& r : L.Remarques) remarques.push_back(U8(r));
    const TkColonnesLignes& c = L.Colonnes;
    return {{"Feuille", L.Feuille},
            {"NomFeuille", U8(L.NomFeuille)},
            {"TypeCode", U8(L.TypeCode)},
            {"EstDevis", L.EstDevis},
            {"Numero", U8(L.Numero)},
            {"SourceNumero", U8(L.SourceNumero.Ref())},
            {"DateFacture", JourIso(L.DateFacture)},
            {"SourceDate", U8(L.SourceDate.Ref())},
            {"DateEcheance", JourIso(L.DateEcheance)},
            {"SourceEcheance", U8(L.SourceEcheance.Ref())},
            {"Client", U8(L.Client)},
            {"SourceClient", U8(L.SourceClient.Ref())},
            {"SirenClient", U8(L.SirenClient)},
            {"TvaClient", U8(L.TvaClient)},
            {"Objet", U8(L.Objet)},
            {"SourceObjet", U8(L.SourceObjet.Ref())},
            {"Colonnes",
             {{"LigneEnTete", c.LigneEnTete}, {"PremiereLigneEnTete", c.PremiereLigneEnTete},
              {"Designation", c.Designation}, {"Quantite", c.Quantite}, {"Unite", c.Unite},
              {"PrixUnitaire", c.PrixUnitaire}, {"Montant", c.Montant}, {"Tva", c.Tva}, {"Reference", c.Reference},
              {"Remise", c.Remise}, {"SecondeRemise", c.SecondeRemise}, {"BasePrix", c.BasePrix}}},
            {"Lignes", lignes},
            {"LignesEcartees", L.LignesEcartees},
            {"TextesEcartes", ecartes},
            {"TotalHt", L.TotalHt},
            {"SourceTotalHt", U8(L.SourceTotalHt.Ref())},
            {"Tva", tva},
            {"TotalTva", L.TotalTva},
            {"TotalTtc", L.TotalTtc},
            {"SourceTotalTtc", U8(L.SourceTotalTtc.Ref())},
            {"DejaPaye", L.DejaPaye},
            {"SourceDejaPaye", U8(L.SourceDejaPaye.Ref())},
            {"FranchiseTva", L.FranchiseTva},
            {"Remarques", remarques},
            {"Signature", U8(L.Signature)}};
}

Json Textes(const QStringList& ATextes) {
    // Starting from an explicit array makes an empty list print as []; a default Json value would
    // print as null. The lists in the EnJson functions start the same way for that reason.
    Json r = Json::array();
    for (const QString& t : ATextes) r.push_back(U8(t));
    return r;
}

// Amounts held as TkMontant become a double only here, on their way to the JSON. The amounts of a
// TkLecture are handed to the JSON as they are.
double Euros(TkMontant AMontant) { return AMontant.VersDouble(); }

// Both the draft made from a guessed reading and the one inside an e-invoice's result go through
// here, so Brouillon has the same members in either output. The totals and their counterparts
// ending in Lu are written separately, so a difference between them can be seen.
Json EnJson(const TkFactureSaisie& F) {
    Json lignes = Json::array();
    for (const TkLigne& l : F.Lignes)
        lignes.push_back({{"Designation", U8(l.Designation)}, {"Quantite", l.Quantite}, {"Unite", U8(l.Unite)},
                          {"PrixNet", l.PrixNet}, {"TauxTva", l.TauxTva}, {"Nature", U8(l.Nature)},
                          {"Categorie", U8(l.Categorie)}, {"MontantHt", Euros(l.MontantHt)}});
    Json references = Json::array();
    for (const TkReference& r : F.References)
        references.push_back({{"Numero", U8(r.Numero)}, {"DateFacture", JourIso(r.DateFacture)}, {"IdCitee", r.IdCitee}});
    Json tva = Json::array();
    for (const TkTvaFacture& t : F.Tva)
        tva.push_back({{"Categorie", U8(t.Categorie)}, {"Taux", t.Taux}, {"Nature", U8(t.Nature)}, {"Base", Euros(t.Base)},
                       {"Montant", Euros(t.Montant)}});
    return {{"Etat", U8(F.Etat)},
            {"TypeCode", U8(F.TypeCode)},
            {"Numero", U8(F.Numero)},
            {"DateFacture", JourIso(F.DateFacture)},
            {"DateEcheance", JourIso(F.DateEcheance)},
            {"DateLivraison", JourIso(F.DateLivraison)},
            {"IdClient", F.IdClient},
            {"IdDocument", F.IdDocument},
            {"Cadre", U8(F.Cadre)},
            {"CategorieVente", U8(F.CategorieVente)},
            {"MotifExoneration", U8(F.MotifExoneration)},
            {"CodeExoneration", U8(F.CodeExoneration)},
            {"Objet", U8(F.Objet)},
            {"ReferenceAcheteur", U8(F.ReferenceAcheteur)},
            {"ReferenceCommande", U8(F.ReferenceCommande)},
            {"ConditionsPaiement", U8(F.ConditionsPaiement)},
            {"Origine", U8(F.Origine)},
            {"Lignes", lignes},
            {"References", references},
            {"Tva", tva},
            {"TotalHt", Euros(F.TotalHt)},
            {"TotalTva", Euros(F.TotalTva)},
            {"TotalTtc", Euros(F.TotalTtc)},
            {"DejaPaye", Euros(F.DejaPaye)},
            {"NetAPayer", Euros(F.NetAPayer)},
            {"ATotauxLus", F.ATotauxLus},
            {"ATvaLue", F.ATvaLue},
            {"TotalHtLu", Euros(F.TotalHtLu)},
            {"TotalTvaLu", Euros(F.TotalTvaLu)},
            {"TotalTtcLu", Euros(F.TotalTtcLu)}};
}

// Used for the client of an e-invoice and for the client proposed from a guessed reading, which
// therefore have the same shape.
Json EnJson(const TkClient& C) {
    return {{"Id", C.Id},           {"Genre", U8(C.Genre)},       {"Nom", U8(C.Nom)},           {"Siren", U8(C.Siren)},
            {"Siret", U8(C.Siret)}, {"TvaIntra", U8(C.TvaIntra)}, {"Adresse1", U8(C.Adresse1)}, {"Adresse2", U8(C.Adresse2)},
            {"CodePostal", U8(C.CodePostal)}, {"Ville", U8(C.Ville)}, {"Pays", U8(C.Pays)}, {"Courriel", U8(C.Courriel)}};
}

// Client and Brouillon are nested objects made by the other EnJson overloads, chosen by argument
// type. PeutDevenirBrouillon is asked of the reading at the moment of printing, not copied from a
// field.
Json EnJson(const TkLectureFE& L) {
    return {{"Fichier", U8(L.Fichier)},
            {"Syntaxe", U8(L.Syntaxe)},
            {"PeutDevenirBrouillon", L.PeutDevenirBrouillon()},
            {"Refus", Textes(L.Refus)},
            {"Remarques", Textes(L.Remarques)},
            {"IdClient", L.IdClient},
            {"Client", EnJson(L.Client)},
            {"Brouillon", EnJson(L.Saisie)}};
}

void Ecrire(const Json& AJson) {
    const std::string texte = AJson.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
    std::fwrite(texte.data(), 1, texte.size(), stdout);
}

// Printed on stdout for --help, and on stderr with exit code 2 for arguments that do not read. The
// member names and their order repeat what the EnJson functions write, so the two must be changed
// together.
const char* const kAide =
    "usage : lire-document FICHIER\n"
    "        lire-document [--base BASE] [--brouillon] --deviner FICHIER\n"
    "        lire-document [--base BASE] --brouillon FICHIER\n"
    "        lire-document [--base BASE] [--brouillon] --designer ROLE=REF[,ROLE=REF…] FICHIER\n"
    "        lire-document --texte-pdf FICHIER\n"
    "        lire-document --disposer FICHIER\n"
    "\n"
    "Sans option : une ligne par cellule placée (référence, genre, valeur, texte),\n"
    "puis les propriétés de chaque feuille, les remarques et les pages.\n"
    "\n"
    "--texte-pdf : la couche de texte d'un PDF, page par page : taille, lisibilité,\n"
    "nombres de glyphes, puis chaque texte posé (X, Y, largeur, hauteur en points\n"
    "depuis le coin haut gauche, texte).\n"
    "\n"
    "--disposer : la feuille mise en lignes et en colonnes depuis la couche de texte\n"
    "d'un PDF seule (sans rendu ni reconnaissance), imprimée comme sans option.\n"
    "\n"
    "--deviner : les factures devinées, en un tableau JSON (UTF-8) d'un objet par\n"
    "lecture : une par numéro de facture pour un texte délimité, sinon celle de la\n"
    "meilleure feuille. Membres, dans cet ordre : Feuille (index depuis 0, -1 sans\n"
    "feuille), NomFeuille, TypeCode, EstDevis, Numero, SourceNumero, DateFacture,\n"
    "SourceDate, DateEcheance, SourceEcheance, Client (lignes jointes par \\n),\n"
    "SourceClient, SirenClient, TvaClient, Objet, SourceObjet, Colonnes (objet :\n"
    "LigneEnTete, PremiereLigneEnTete, Designation, Quantite, Unite, PrixUnitaire,\n"
    "Montant, Tva, Reference, Remise, SecondeRemise, BasePrix ; numéros depuis 1,\n"
    "0 pour aucune), Lignes (tableau d'objets : Ligne, Designation, Quantite, Unite,\n"
    "PrixUnitaire, Montant, TauxTva, MontantLu, PrixDuMontant, PrixBrut (0 sans\n"
    "remise ni base), Remise), LignesEcartees, TextesEcartes, TotalHt,\n"
    "SourceTotalHt, Tva (tableau d'objets : Taux, -1 sans taux, Montant, Source),\n"
    "TotalTva, TotalTtc, SourceTotalTtc, DejaPaye, SourceDejaPaye, FranchiseTva,\n"
    "Remarques (tableau de textes), Signature.\n"
    "Les dates s'écrivent aaaa-mm-jj, \"\" quand il n'y en a pas ; les sources sont\n"
    "des références A1, \"\" quand le champ n'a pas été trouvé.\n"
    "\n"
    "--base BASE : la base d'une entreprise ; ses modèles de lecture s'appliquent et\n"
    "les clients de chaque lecture y sont cherchés.\n"
    "\n"
    "--brouillon : comme --deviner, chaque lecture portant en plus Brouillon, la\n"
    "facture brouillon qui en est faite (membres nommés comme les champs de la\n"
    "facture saisie : Lignes, Tva, TotalHt, TotalTva, TotalTtc, ATotauxLus,\n"
    "TotalHtLu, TotalTvaLu, TotalTtcLu…), IdClient, le client connu (0 sans),\n"
    "ClientPropose, le client proposé, et RemarquesBrouillon ; une lecture dont\n"
    "les montants dépassent ce que compte Orv Ledra a Brouillon nul et\n"
    "RefusBrouillon, la phrase qui le dit.\n"
    "\n"
    "--designer : comme --deviner, après avoir désigné des cases dans la feuille\n"
    "lue, comme la fenêtre du document, dans l'ordre donné. ROLE est le rôle d'une\n"
    "colonne des lignes (designation, quantite, unite, prix, montant, tva), la case\n"
    "étant sur la première ligne de la facture, ou un champ (numero, date, echeance,\n"
    "client, objet, totalht, totaltva, totalttc, dejapaye) ; REF est la case en A1\n"
    "(montant=G16,designation=B15). La lecture porte en plus Designations, un\n"
    "objet par désignation : Designation, Retenue et Message, la phrase de la\n"
    "fenêtre.\n"
    "\n"
    "Une facture électronique (CII, UBL, Factur-X) est lue comme une facture de\n"
    "l'entreprise (celle de --base, sinon une entreprise vide) : un objet JSON avec\n"
    "Fichier, Syntaxe, PeutDevenirBrouillon, Refus, Remarques, IdClient, Client et\n"
    "Brouillon.\n";

// Always two decimals, so 12.3 is written 12.30, unlike Nombre, which writes the shortest form.
QString Points(double AValeur) { return QString::number(AValeur, 'f', 2); }

void ImprimerPdf(QTextStream& ASortie, const std::vector<TkPagePdf>& APages) {
    for (size_t p = 0; p < APages.size(); ++p) {
        const TkPagePdf& page = APages[p];
        ASortie << "page " << (p + 1) << '\t' << Points(page.Largeur) << " x " << Points(page.Hauteur) << '\t'
                << (page.Lisible ? "lisible" : "illisible") << '\t' << page.GlyphesLisibles << " glyphes lisibles, "
                << page.GlyphesIllisibles << " illisibles\n";
        // Runs are printed for an illegible page too, if it has any, whereas DisposerPdf leaves
        // such a page out. This output can thus show why a page is missing from the sheet.
        for (const TkTextePose& t : page.Textes)
            ASortie << Points(t.X) << '\t' << Points(t.Y) << '\t' << Points(t.Largeur) << '\t' << Points(t.Hauteur) << '\t'
                    << Echapper(t.Texte) << '\n';
    }
}

int TextePdf(const QString& AFichier) {
    // An Exception raised while the file is read is not caught here: it goes up to main, which
    // prints its message and returns 1.
    const std::vector<TkPagePdf> pages = LirePagesPdf(LireOctetsDocument(AFichier));
    QTextStream sortie(stdout);
    sortie.setEncoding(QStringConverter::Utf8);
    ImprimerPdf(sortie, pages);
    return 0;
}

int DisposerPdf(const QString& AFichier) {
    // The words of all legible pages go into one list, from which kDisposer fills a single sheet
    // that Imprimer then prints. No page is added to the document here, so the output ends without
    // page lines.
    std::vector<TkPagePdf> pages = LirePagesPdf(LireOctetsDocument(AFichier));
    QList<TkMotPose> mots;
    // The words are counted first so that the list is allocated once. The count and the filling
    // loop must keep the same test on Lisible for the reserved size to fit.
    qsizetype n = 0;
    for (const TkPagePdf& page : pages)
        if (page.Lisible) n += qsizetype(page.Textes.size());
    mots.reserve(n);
    for (size_t p = 0; p < pages.size(); ++p) {
        // The page index starts at 0. The text is moved out of the run, not copied, so the runs
        // must not be read again afterwards.
        if (pages[p].Lisible)
            for (TkTextePose& t : pages[p].Textes) mots.append({int(p), t.X, t.Y, t.Largeur, t.Hauteur, std::move(t.Texte), true});
        // Runs are dropped page by page, for skipped pages as well, since nothing below needs
        // them.
        pages[p].Textes = {};
    }
    TkDocumentLu document;
    document.Fichier = AFichier;
    document.Format = QStringLiteral("PDF");
    kDisposer(document.AjouterFeuille(QStringLiteral("Document")), mots, kEspacementTexte);
    QTextStream sortie(stdout);
    sortie.setEncoding(QStringConverter::Utf8);
    Imprimer(sortie, document);
    return 0;
}
// Designates each ROLE=REF of the list on the reading, as the window does; the JSON of what each did. Null for a list
// that does not read.
std::optional<Json> Designer(const TkDocumentLu& ADocument, const QString& AListe, TkLecture& ALecture) {
    // Designations work on the same reading one after the other, so each sees what the earlier
    // ones changed. If a later element does not read, the earlier ones have already been applied;
    // main then stops without printing the reading.
    Json r = Json::array();
    // Empty parts are skipped, so a doubled or trailing comma does no harm. A list of commas alone
    // gives an empty array, not a null result.
    for (const QString& element : AListe.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parties = element.split(u'=');
        int ligne = 0, colonne = 0;
        // The count is tested first, which keeps parties[1] from being read when there is no
        // equals sign. For montant=G16 the key is montant and the cell is row 16, column 7.
        if (parties.size() != 2 || !LireRefA1(parties[1].trimmed(), ligne, colonne)) return std::nullopt;
        const QString cle = parties[0].trimmed().toLower();
        // The key is looked up both as a column role and as a field. It is refused only when
        // neither knows it, and a key known to both would be taken as a column, since the role is
        // tested first below.
        const int role = RoleDeColonneDeCle(cle);
        int champ = -1;
        for (int i = 0; i < kNbChampsDoc; ++i)
            if (CleDuChamp(TkChampDoc(i)) == cle) champ = i;
        if (role < 0 && champ < 0) return std::nullopt;
        // A reading without a usable sheet, such as one whose Feuille is -1, leaves this result at
        // its defaults. The element is still reported instead of making the whole list fail.
        TkDesignation d;
        if (ALecture.Feuille >= 0 && static_cast<size_t>(ALecture.Feuille) < ADocument.Feuilles.size()) {
            const TkFeuille& f = *ADocument.Feuilles[static_cast<size_t>(ALecture.Feuille)];
            d = role >= 0 ? DesignerColonne(f, role, ligne, colonne, ALecture) : DesignerChamp(f, TkChampDoc(champ), ligne, colonne, ALecture);
        }
        // Designation repeats the element as it was typed, apart from outer spaces, so each answer
        // can be matched to its request.
        r.push_back({{"Designation", U8(element.trimmed())}, {"Retenue", d.Retenue}, {"Message", U8(d.Message)}});
    }
    return r;
}
}  // namespace

// The arguments choose one of four outputs: a PDF's text layer, the sheet laid out from it, the
// guessed invoices as JSON, or the plain dump. An e-invoice file takes its own way ahead of the
// last two. The exit code is 0 when done, 2 for arguments that do not read, and 1 for an
// Exception, whose message goes to stderr so that stdout holds only results.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream erreur(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--help")}) {
        std::fputs(kAide, stdout);
        return 0;
    }
    // The two PDF options count only as the first of exactly two arguments. Combined with another
    // option they reach the loop below, which does not know them and ends with the help text.
    const QString pdf = arguments.size() == 2 ? arguments[0] : QString();
    const bool textePdf = pdf == u"--texte-pdf";
    const bool disposer = pdf == u"--disposer";
    QString cheminBase;
    bool deviner = false;
    bool brouillon = false;
    QString designations;
    // The loop always leaves the last argument, which is the file. With --base B --brouillon F,
    // the first turn takes --base and B, the second takes --brouillon, and F alone remains.
    while (!textePdf && !disposer && arguments.size() > 1) {
        const QString option = arguments.takeFirst();
        // --brouillon and --designer switch guessing on by themselves, so --deviner need not be
        // given with them. The size test on options with a value keeps them from taking the file
        // name: --base F alone ends with the help text.
        if (option == u"--deviner") deviner = true;
        else if (option == u"--brouillon") deviner = brouillon = true;
        else if (option == u"--designer" && arguments.size() > 1) {
            designations = arguments.takeFirst();
            deviner = true;
        }
        else if (option == u"--base" && arguments.size() > 1) cheminBase = arguments.takeFirst();
        else {
            std::fputs(kAide, stderr);
            return 2;
        }
    }
    // In the PDF modes the loop did not run and the option is still in the list, hence two
    // arguments there and one otherwise.
    if (arguments.isEmpty() || ((textePdf || disposer) ? arguments.size() != 2 : arguments.size() != 1)) {
        std::fputs(kAide, stderr);
        return 2;
    }
    const QString fichier = arguments.last();
    try {
        if (textePdf) return TextePdf(fichier);
        if (disposer) return DisposerPdf(fichier);
        std::unique_ptr<TkBase> base;
        QTemporaryDir provisoire;
        if (!cheminBase.isEmpty()) base = TkBase::Ouvrir(cheminBase, false);
        // This test comes before the reading options are looked at, so for an e-invoice --deviner,
        // --brouillon and --designer change nothing: one object is printed, not an array.
        if (EstFichierFe(fichier)) {
            // The company's own invoice: read against an empty company when no base is named.
            if (!base) base = TkBase::Ouvrir(provisoire.filePath(QStringLiteral("entreprise.sqlite")), true);
            Ecrire(EnJson(LireFichierFe(*base, fichier)));
            return 0;
        }
        const auto document = LireDocument(fichier);
        if (deviner) {
            QList<TkLecture> lectures;
            qint64 idModele = 0;
            // With a base, DevinerDocument makes the readings, whatever the format. Without one, a
            // CSV may give several readings and any other format gives exactly one, the sheet
            // being left to DevinerFeuille by the -1.
            if (base) lectures = DevinerDocument(*base, *document, idModele);
            else if (document->Format == QStringLiteral("CSV")) lectures = DevinerCsv(*document);
            else lectures.append(DevinerFeuille(*document, -1));
            // Without a base this is false, and the test on base comes first so that a null
            // pointer is not followed.
            const bool franchise = base && LireEntreprise(*base).EnFranchise();
            // The designations are made on the one reading of a document (a delimited text's first).
            std::optional<Json> designees;
            // This must come before the loop below: Designer changes the first reading in place,
            // and its JSON, client and draft are all made from the changed reading. When there is
            // no reading, the list is not looked at.
            if (!designations.isEmpty() && !lectures.isEmpty()) {
                designees = Designer(*document, designations, lectures.first());
                if (!designees) {
                    std::fputs(kAide, stderr);
                    return 2;
                }
            }
            Json tableau = Json::array();
            for (const TkLecture& l : lectures) {
                Json j = EnJson(l);
                // The array is still empty only during the first turn, so Designations goes on the
                // very reading that Designer changed and on no other.
                if (designees && tableau.empty()) j["Designations"] = *designees;
                if (brouillon) {
                    // The known client is searched with the designations already applied. 0 stands
                    // for none, and the same number is handed to the draft below.
                    const qint64 idClient = base ? ChercherClientConnu(*base, l) : 0;
                    j["IdClient"] = idClient;
                    j["ClientPropose"] = EnJson(ProposerClient(l));
                    // A reading whose amounts pass the money's bound makes no
                    // draft: the others of the document still do.
                    try {
                        j["Brouillon"] = EnJson(PreparerBrouillonLu(l, {.IdDocument = 0, .IdClient = idClient}, franchise));
                    } catch (const EkMontant& e) {
                        // Brouillon stays present as null, so each object has that member;
                        // RefusBrouillon appears only on a refused reading.
                        j["Brouillon"] = nullptr;
                        j["RefusBrouillon"] = U8(e.Message());
                    }
                    // Outside the inner try, so a reading whose draft was refused still gets its
                    // remarks.
                    j["RemarquesBrouillon"] = Textes(RemarquesDuBrouillonLu(l, franchise));
                }
                tableau.push_back(j);
            }
            // The array is written in one go once all readings are done, so an Exception on the
            // way leaves no half-written JSON on stdout. No reading at all prints [].
            Ecrire(tableau);
            return 0;
        }
        QTextStream sortie(stdout);
        sortie.setEncoding(QStringConverter::Utf8);
        Imprimer(sortie, *document);
    } catch (const Exception& e) {
        // Failures from each mode end here, those of TextePdf and DisposerPdf included, except the
        // amounts refused by a draft, which are caught closer to their reading.
        erreur << e.Message() << '\n';
        return 1;
    }
    return 0;
}
