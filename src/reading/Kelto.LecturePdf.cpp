// The entry of the PDF reader: a quick look at whether bytes are a PDF, and
// the reading of a file's pages in page-tree order.
#include "Kelto.LecturePdf.h"

#include <algorithm>

#include "Hote.Format.h"
#include "Orv.Langue.h"

namespace {
constexpr int kArbreProfondeurMax = 30;

// The page nodes under ANoeud, depth first; a node already on the path is skipped.
struct TkParcoursPages {
    // Holds references to the document and to the caller's list. The pointers collected lead to
    // objects reached through the document, which must outlive their use.
    TkDocPdf& Doc;
    std::vector<const TkObj*>& Pages;
    std::vector<const TkObj*> Chemin;
    int Noeuds = 0;

    void Lister(const TkObj* ANoeud, int AProfondeur) {
        const TkObj* n = Doc.Suivre(ANoeud);
        if (!n || n->Genre != TkGenre::gDico || AProfondeur > kArbreProfondeurMax) return;
        // Chemin holds only the ancestors of the current node, so a loop is cut while a page
        // listed under two parents is still given twice.
        if (std::find(Chemin.begin(), Chemin.end(), n) != Chemin.end()) return;
        // Counts intermediate nodes as well as pages, because a tree can branch enormously without
        // giving a single page.
        if (++Noeuds > kPdfNoeudsMax)
            throw EPdf(Format(QStringLiteral("L'arbre des pages du PDF compte plus de %d nœuds."), {kPdfNoeudsMax}));
        const TkObj* type = Doc.Suivre(n->Cle(u"Type"));
        const TkObj* enfants = Doc.Suivre(n->Cle(u"Kids"));
        // A node without a usable Kids array is taken as a page whatever its type says; one typed
        // Page is a page even if it has Kids.
        if (!enfants || enfants->Genre != TkGenre::gTableau || (type && type->Genre == TkGenre::gNom && type->Octets == "Page")) {
            if (int(Pages.size()) >= kPdfPagesMax)
                throw EPdf(Format(QStringLiteral("Le PDF compte plus de %d pages."), {kPdfPagesMax}));
            Pages.push_back(n);
            return;
        }
        Chemin.push_back(n);
        for (const TkObj& e : enfants->Elements) Lister(&e, AProfondeur + 1);
        Chemin.pop_back();
    }
};
}  // namespace

bool SemblePdf(const QByteArray& AOctets) { return QByteArrayView(AOctets).first(qMin<qsizetype>(AOctets.size(), 1024)).contains("%PDF"); }

std::vector<TkPagePdf> LirePagesPdf(const QByteArray& AOctets, const TkBornesPdf& ABornes) {
    if (!SemblePdf(AOctets)) throw EPdf(Traduire(QStringLiteral("Ce fichier n'est pas un PDF.")));
    try {
        TkDocPdf doc(AOctets, ABornes);
        const TkObj* trailer = doc.Trailer();
        std::vector<const TkObj*> noeuds;
        if (trailer) {
            const TkObj* racine = doc.Suivre(trailer->Cle(u"Root"));
            const TkObj* pages = racine ? doc.Suivre(racine->Cle(u"Pages")) : nullptr;
            TkParcoursPages parcours{doc, noeuds, {}, 0};
            if (pages) parcours.Lister(pages, 0);
        }
        // Covers a missing trailer, root or page tree alike.
        if (noeuds.empty()) throw EPdf(Traduire(QStringLiteral("Ce PDF ne dit pas où sont ses pages.")));
        // Sized once before the loop, so each page is filled in place at its own index.
        std::vector<TkPagePdf> r(noeuds.size());
        TkInterprete interprete(doc, ABornes);
        for (size_t i = 0; i < noeuds.size(); ++i) interprete.Page(noeuds[i], int(i), r[i]);
        return r;
    } catch (const EPdf&) {
        // Passed on unchanged, so that the precise message is not wrapped in a general one by the
        // handlers below.
        throw;
    } catch (const Exception& e) {
        // Other exceptions become EPdf, the only kind callers have to expect. bad_alloc derives
        // from std::exception and so must be caught before it.
        throw EPdf(Format(QStringLiteral("Le PDF ne peut pas être lu : %s"), {e.Message()}));
    } catch (const std::bad_alloc&) {
        throw EPdf(QStringLiteral("Le PDF ne peut pas être lu : la mémoire manque."));
    } catch (const std::exception&) {
        throw EPdf(QStringLiteral("Le PDF ne peut pas être lu."));
    }
}
