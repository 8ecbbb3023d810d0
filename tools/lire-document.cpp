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
// document as a JSON array, one object per reading (see --help).
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Kelto.Deviner.h"
#include "Kelto.Document.h"
#include "Kelto.Import.h"
#include "Kelto.LectureImage.h"
#include "Kelto.LecturePdf.h"

namespace {
// One line per value: line breaks, tabs and backslashes written as escapes.
QString Echapper(const QString& ATexte) {
    QString r;
    r.reserve(ATexte.size());
    for (const QChar c : ATexte) {
        if (c == u'\\') r += QStringLiteral("\\\\");
        else if (c == u'\n') r += QStringLiteral("\\n");
        else if (c == u'\r') r += QStringLiteral("\\r");
        else if (c == u'\t') r += QStringLiteral("\\t");
        else r += c;
    }
    return r;
}

template <typename T>
QString Nombre(T AValeur) {
    char tampon[64];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, AValeur);
    return erreur == std::errc() ? QString::fromLatin1(tampon, fin - tampon) : QStringLiteral("?");
}

QString Date(const TkDate& ADate) {
    QString r = ADate.EnTexteIso();
    const QDateTime moment = ADate.VersQDateTime();
    if (moment.isValid() && moment.time() != QTime(0, 0)) r += moment.time().toString(QStringLiteral("'T'HH:mm:ss"));
    return r;
}

QString Entiers(const QList<int>& AListe) {
    QStringList r;
    for (const int n : AListe) r.append(QString::number(n));
    return r.join(u' ');
}

void Imprimer(QTextStream& ASortie, const TkDocumentLu& ADocument) {
    ASortie << "format\t" << ADocument.Format << '\n';
    for (size_t f = 0; f < ADocument.Feuilles.size(); ++f) {
        const TkFeuille& feuille = *ADocument.Feuilles[f];
        ASortie << "feuille " << (f + 1) << '\t' << Echapper(feuille.Nom) << '\n';
        for (const int ligne : feuille.LignesPlacees())
            for (const int colonne : feuille.ColonnesPlacees(ligne)) {
                const TkCellule c = feuille.Cellule(ligne, colonne);
                QString genre = c.EstNombre ? QStringLiteral("nombre") : c.EstDate ? QStringLiteral("date") : QStringLiteral("texte");
                if (c.Formule) genre += QStringLiteral(" formule");
                const QString valeur = c.EstNombre ? Nombre(c.Nombre) : c.EstDate ? Date(c.Date) : QString();
                ASortie << RefA1(ligne, colonne) << '\t' << genre << '\t' << valeur << '\t' << Echapper(c.Texte);
                if (!c.Zone.Vide())
                    ASortie << "\tpage " << c.Page << ' ' << Nombre(c.Zone.Gauche) << ' ' << Nombre(c.Zone.Haut) << ' '
                            << Nombre(c.Zone.Droite) << ' ' << Nombre(c.Zone.Bas);
                ASortie << '\n';
            }
        ASortie << "cachee\t" << (feuille.Cachee ? "oui" : "non") << '\n';
        ASortie << "lignes\t" << feuille.NbLignes << '\n';
        ASortie << "colonnes\t" << feuille.NbColonnes << '\n';
        ASortie << "lignes cachees\t" << Entiers(feuille.LignesCachees()) << '\n';
        ASortie << "colonnes cachees\t" << Entiers(feuille.ColonnesCachees()) << '\n';
        ASortie << "zone d'impression\t";
        if (feuille.ZoneL1 != 0)
            ASortie << RefA1(feuille.ZoneL1, feuille.ZoneC1) << ':' << RefA1(feuille.ZoneL2, feuille.ZoneC2);
        ASortie << '\n';
        ASortie << "titres\t" << feuille.TitresL2 << '\n';
        QStringList fusions;
        for (const TkPlage& p : feuille.Fusions) fusions.append(RefA1(p.Haut, p.Gauche) + u':' + RefA1(p.Bas, p.Droite));
        ASortie << "fusions\t" << fusions.join(u' ') << '\n';
    }
    for (const QString& remarque : ADocument.Remarques) ASortie << "remarque\t" << Echapper(remarque) << '\n';
    for (qsizetype p = 0; p < ADocument.Pages.size(); ++p) {
        const TkPageDoc& page = ADocument.Pages[p];
        ASortie << "page " << (p + 1) << '\t' << Nombre(page.Largeur) << " x " << Nombre(page.Hauteur) << '\t'
                << (page.ParOcr ? "ocr" : "texte") << '\t' << page.Image.size() << " octets\n";
    }
}
using Json = nlohmann::ordered_json;

std::string U8(const QString& ATexte) { return ATexte.toStdString(); }
std::string JourIso(const TkDate& ADate) { return ADate.EstVide() ? std::string() : U8(ADate.EnTexteIso().left(10)); }

Json EnJson(const TkLecture& L) {
    Json lignes = Json::array();
    for (const TkLigneLue& l : L.Lignes)
        lignes.push_back({{"Ligne", l.Ligne}, {"Designation", U8(l.Designation)}, {"Quantite", l.Quantite},
                          {"Unite", U8(l.Unite)}, {"PrixUnitaire", l.PrixUnitaire}, {"Montant", l.Montant},
                          {"TauxTva", l.TauxTva}, {"MontantLu", l.MontantLu}, {"PrixDuMontant", l.PrixDuMontant}});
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
              {"PrixUnitaire", c.PrixUnitaire}, {"Montant", c.Montant}, {"Tva", c.Tva}, {"Reference", c.Reference}}},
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

const char* const kAide =
    "usage : lire-document FICHIER\n"
    "        lire-document --deviner FICHIER\n"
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
    "Montant, Tva, Reference ; numéros depuis 1, 0 pour aucune), Lignes (tableau\n"
    "d'objets : Ligne, Designation, Quantite, Unite, PrixUnitaire, Montant, TauxTva,\n"
    "MontantLu, PrixDuMontant), LignesEcartees, TextesEcartes, TotalHt,\n"
    "SourceTotalHt, Tva (tableau d'objets : Taux, -1 sans taux, Montant, Source),\n"
    "TotalTva, TotalTtc, SourceTotalTtc, DejaPaye, SourceDejaPaye, FranchiseTva,\n"
    "Remarques (tableau de textes), Signature.\n"
    "Les dates s'écrivent aaaa-mm-jj, \"\" quand il n'y en a pas ; les sources sont\n"
    "des références A1, \"\" quand le champ n'a pas été trouvé.\n";

QString Points(double AValeur) { return QString::number(AValeur, 'f', 2); }

void ImprimerPdf(QTextStream& ASortie, const std::vector<TkPagePdf>& APages) {
    for (size_t p = 0; p < APages.size(); ++p) {
        const TkPagePdf& page = APages[p];
        ASortie << "page " << (p + 1) << '\t' << Points(page.Largeur) << " x " << Points(page.Hauteur) << '\t'
                << (page.Lisible ? "lisible" : "illisible") << '\t' << page.GlyphesLisibles << " glyphes lisibles, "
                << page.GlyphesIllisibles << " illisibles\n";
        for (const TkTextePose& t : page.Textes)
            ASortie << Points(t.X) << '\t' << Points(t.Y) << '\t' << Points(t.Largeur) << '\t' << Points(t.Hauteur) << '\t'
                    << Echapper(t.Texte) << '\n';
    }
}

int TextePdf(const QString& AFichier) {
    const std::vector<TkPagePdf> pages = LirePagesPdf(LireOctetsDocument(AFichier));
    QTextStream sortie(stdout);
    sortie.setEncoding(QStringConverter::Utf8);
    ImprimerPdf(sortie, pages);
    return 0;
}

int DisposerPdf(const QString& AFichier) {
    const std::vector<TkPagePdf> pages = LirePagesPdf(LireOctetsDocument(AFichier));
    QList<TkMotPose> mots;
    for (size_t p = 0; p < pages.size(); ++p)
        if (pages[p].Lisible)
            for (const TkTextePose& t : pages[p].Textes) mots.append({int(p), t.X, t.Y, t.Largeur, t.Hauteur, t.Texte});
    TkDocumentLu document;
    document.Fichier = AFichier;
    document.Format = QStringLiteral("PDF");
    kDisposer(document.AjouterFeuille(QStringLiteral("Document")), mots, kEspacementTexte);
    QTextStream sortie(stdout);
    sortie.setEncoding(QStringConverter::Utf8);
    Imprimer(sortie, document);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream erreur(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 2 && arguments[1] == QStringLiteral("--help")) {
        std::fputs(kAide, stdout);
        return 0;
    }
    const QString option = arguments.size() == 3 ? arguments[1] : QString();
    const bool deviner = option == u"--deviner";
    if (arguments.size() != 2 && !deviner && option != u"--texte-pdf" && option != u"--disposer") {
        std::fputs(kAide, stderr);
        return 2;
    }
    const QString fichier = arguments.last();
    try {
        if (option == u"--texte-pdf") return TextePdf(fichier);
        if (option == u"--disposer") return DisposerPdf(fichier);
        const auto document = LireDocument(fichier);
        if (deviner) {
            QList<TkLecture> lectures;
            if (document->Format == QStringLiteral("CSV")) lectures = DevinerCsv(*document);
            else lectures.append(DevinerFeuille(*document, -1));
            Json tableau = Json::array();
            for (const TkLecture& l : lectures) tableau.push_back(EnJson(l));
            const std::string texte = tableau.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
            std::fwrite(texte.data(), 1, texte.size(), stdout);
            return 0;
        }
        QTextStream sortie(stdout);
        sortie.setEncoding(QStringConverter::Utf8);
        Imprimer(sortie, *document);
    } catch (const Exception& e) {
        erreur << e.Message() << '\n';
        return 1;
    }
    return 0;
}
