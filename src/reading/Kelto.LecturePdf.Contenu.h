#pragma once
// The interpretation of the PDF reader: a text-only reading of each page's
// content, its operators and its forms, into placed runs.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kelto.LecturePdf.Fichier.h"
#include "Kelto.LecturePdf.Polices.h"

// A PDF matrix [A B C D E F]: (x, y) goes to (A·x + C·y + E, B·x + D·y + F).
struct TkMatrice {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    static TkMatrice Identite() { return {}; }
    static TkMatrice De(double AA, double AB, double AC, double AD, double AE, double AF) { return {AA, AB, AC, AD, AE, AF}; }
    // This matrix, then AM (the PDF order: this × AM).
    TkMatrice Fois(const TkMatrice& AM) const {
        return {A * AM.A + B * AM.C, A * AM.B + B * AM.D, C * AM.A + D * AM.C,
                C * AM.B + D * AM.D, E * AM.A + F * AM.C + AM.E, E * AM.B + F * AM.D + AM.F};
    }
};

// One run of text placed on a page, in points from the top-left corner of the
// page box, Y growing downwards.
struct TkTextePose {
    int Page = 0;
    double X = 0, Y = 0, Largeur = 0, Hauteur = 0;
    QString Texte;  // as gathered: it may begin or end with spaces
};

// One page: its box in points, whether its text layer can be trusted, its runs.
struct TkPagePdf {
    double Largeur = 0, Hauteur = 0;
    bool Lisible = false;
    std::vector<TkTextePose> Textes;
    int GlyphesLisibles = 0, GlyphesIllisibles = 0;
};

// The graphics state the interpreter keeps: what "q" saves and "Q" restores.
struct TkEtat {
    TkMatrice Ctm;
    const TkPolicePdf* Police = nullptr;
    double Taille = 0, Tc = 0, Tw = 0, Th = 1, Tl = 0, Rise = 0;
};

// Interprets the pages of one document; the fonts are read once for it.
class TkInterprete {
public:
    explicit TkInterprete(TkDocPdf& ADoc, const TkBornesPdf& ABornes = TkBornesPdf()) : FDoc(ADoc), FBornes(ABornes) {}
    TkInterprete(const TkInterprete&) = delete;
    TkInterprete& operator=(const TkInterprete&) = delete;
    ~TkInterprete();

    // Reads the page node APage, the AIndex-th of the document.
    void Page(const TkObj* APage, int AIndex, TkPagePdf& AResultat);

private:
    // A form's content cut into objects once, when it is small enough to keep.
    struct TkForme {
        bool Decodee = false;
        QByteArray Donnees;           // the content when it is not kept cut
        std::vector<TkObj> Jetons;    // operands and operators, inline images left out
        bool Decoupee = false;
        bool Complete = true;         // false when the cutting passed a bound
    };

    void Interpreter(const QByteArray& AContenu, const TkObj* ARessources);
    void InterpreterJetons(const TkForme& AForme, const TkObj* ARessources);
    bool Compter();
    void Operateur(QByteArrayView AOp, std::span<const TkObj> AOperandes, const TkObj* ARessources, TkLexeur* ALexeur);
    void Decouper(TkForme& AForme);
    void Forme(const TkObj* ARessources, const TkObj& ANom);
    void Afficher(const QByteArray& AOctets);
    void Avancer(double ATx);
    void PoserTexte();
    const TkPolicePdf* Police(const TkObj* ARessources, const TkObj& ANom);
    TkMatrice Trm() const;

    TkDocPdf& FDoc;
    const TkBornesPdf FBornes;
    std::unordered_map<const TkObj*, std::unique_ptr<TkPolicePdf>> FPolices;
    int FPage = 0;
    double FLargeurPage = 0, FHauteurPage = 0, FOrigineX = 0, FOrigineY = 0;
    TkEtat FEtat;
    std::vector<TkEtat> FPile;
    TkMatrice FTm, FTlm;
    std::vector<TkTextePose> FTextes;
    size_t FTextesAvant = 0;  // runs of the page read before, room made for as many
    int FIllisibles = 0, FLisibles = 0;
    int FProfondeur = 0;
    std::u16string FTexte;  // the run being gathered
    double FX1 = 0, FX2 = 0, FYBase = 0, FHaut = 0;
    qint64 FOperateursPage = 0, FOperateurs = 0, FOperateursForme = 0;
    bool FEpuise = false;  // the page passed its bound of operators
    std::unordered_map<const TkObj*, TkForme> FFormes;  // the forms met, decoded once for the document
    qint64 FJetonsGardes = 0;
    std::vector<quint32> FCodes;  // the glyphs of the string being shown
    std::vector<const QString*> FTextesGlyphes;
    std::vector<double> FLargeurs;
};
