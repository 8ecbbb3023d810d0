// lire-document FICHIER: prints a read document, so that reading can be
// checked from outside. One line per placed cell (reference, kind, value,
// text), then each sheet's properties, then the remarks and the pages.
// lire-document --texte-pdf FICHIER: the text layer of a PDF file as the
// own PDF reader finds it: each page's size, readability and glyph counts,
// then its runs (X, Y, width, height in points from the top-left corner, text).
// The output is kept stable.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <charconv>
#include <cstdio>

#include "Kelto.Document.h"
#include "Kelto.Import.h"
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

int TextePdf(const QString& AFichier, QTextStream& AErreur) {
    QFile f(AFichier);
    if (!f.open(QIODevice::ReadOnly)) {
        AErreur << "Le fichier " << AFichier << " ne s'ouvre pas : " << f.errorString() << '\n';
        return 1;
    }
    try {
        const std::vector<TkPagePdf> pages = LirePagesPdf(f.readAll());
        QTextStream sortie(stdout);
        sortie.setEncoding(QStringConverter::Utf8);
        ImprimerPdf(sortie, pages);
    } catch (const Exception& e) {
        AErreur << e.Message() << '\n';
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream erreur(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == u"--texte-pdf") return TextePdf(arguments[2], erreur);
    if (arguments.size() != 2) {
        erreur << "usage : lire-document FICHIER | lire-document --texte-pdf FICHIER\n";
        return 2;
    }
    const QString fichier = arguments[1];
    try {
        const auto document = LireDocument(fichier);
        QTextStream sortie(stdout);
        sortie.setEncoding(QStringConverter::Utf8);
        Imprimer(sortie, *document);
    } catch (const Exception& e) {
        erreur << e.Message() << '\n';
        return 1;
    }
    return 0;
}
