#pragma once
// The device-independent model of a laid-out document: A4 pages of drawing
// primitives placed in millimetres from the top-left corner of the page, the
// document's picture store, its execution journal and the exception of the
// report, font, picture and PDF units.
#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Hote.Exception.h"

class EkReport : public Exception {
public:
    // A line below 1 keeps the message as it is; otherwise "Ligne %d : %s".
    explicit EkReport(const QString& AMessage, int ALigne = 0);
    int Ligne() const { return FLigne; }
    QString NomClasse() const override { return QStringLiteral("EkReport"); }

private:
    int FLigne;
};

enum class TkAlignement { alGauche, alCentre, alDroite };
enum class TkAlignementVertical { avHaut, avMilieu, avBas };

struct TkStyle {
    QString Police = QStringLiteral("Arial");
    double Taille = 10;
    bool Gras = false;
    bool Italique = false;
    bool Souligne = false;
    TkAlignement Aligne = TkAlignement::alGauche;
    TkAlignementVertical AligneV = TkAlignementVertical::avHaut;
    int Encre = 0;   // 0xRRGGBB, -1 none
    int Fond = -1;   // 0xRRGGBB, -1 none

    // Arial 10 pt, upright, regular, left and top, black ink, no background.
    static TkStyle ParDefaut() { return TkStyle(); }
};

enum class TkSortePrimitive : quint8 { spTexte, spTrait, spRectangle, spImage };

enum class TkBordCadre : quint8 { bcHaut = 1, bcBas = 2 };
using TkBordsCadre = QFlags<TkBordCadre>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TkBordsCadre)

struct TkPrimitive {
    TkSortePrimitive Sorte = TkSortePrimitive::spTexte;
    double X = 0, Y = 0;
    double Largeur = 0, Hauteur = 0;
    double X2 = 0, Y2 = 0;
    QString Texte;
    TkStyle Style;
    double Epaisseur = 0;  // 0 or less: 0.3 mm
    double Arrondi = 0;
    QString Fichier;
    TkBordsCadre Ouvert;
    QString Cle;           // wins over Fichier when set
    int Rotation = 0;      // degrees, counter-clockwise
    bool Suite = false;
};

// Stands where the page count goes until it is known: U+0001 "NbPages" U+0002.
inline QString JetonNbPages() { return QStringLiteral("\u0001NbPages\u0002"); }

class TkPageRendue {
public:
    explicit TkPageRendue(int ANumero) : Numero(ANumero) {}
    int Numero;
    QList<TkPrimitive> Primitives;  // painting order
};

enum class TkSorteEvenement { sePose, seFinDePage, seMessage };
enum class TkCauseEvenement : quint8 {
    cePoseImprimer, cePoseGroupe, cePoseDebutPaire, cePoseFinRupture, cePoseFinHorsCorps,
    cePoseFinExplicite, cePoseFinEjection, cePoseFinEjectePage, cePoseFinLignes, cePoseFinScript,
    cePoseHautPage, cePoseBasPage, cePoseRepose, ceSautPagePleine, ceSautAvant, ceSautApres,
    ceSautEjectePage, ceFinScript, ceVoir, ceAvertissement, ceJournal, ceErreur
};

struct TkGlobaleNotee {
    QString Nom;
    QString Valeur;
};

struct TkEvenement {
    int Numero = 0;  // 1-based position in the journal
    TkSorteEvenement Sorte = TkSorteEvenement::sePose;
    TkCauseEvenement Cause = TkCauseEvenement::cePoseImprimer;
    int Page = 0;
    QString Bloc;
    double X = 0, Y = 0, Largeur = 0, Hauteur = 0;
    int Ligne = 0, LigneAttente = 0, Occurrence = 0, Occurrences = 0;
    int PremierePrimitive = 0, NbPrimitives = 0;
    QString Texte;
    QList<TkGlobaleNotee> Globales;
};

using TkReleveGlobales = std::function<QList<TkGlobaleNotee>()>;

class TkJournalExecution {
public:
    bool Actif = true;
    int LigneCourante = 0;
    TkReleveGlobales ReleveGlobales;  // the journal itself never calls it

    // A copy of the event at a 0-based index; out of range raises EkReport.
    TkEvenement GetEvenement(int AIndice) const;
    TkEvenement Evenements(int AIndice) const { return GetEvenement(AIndice); }
    int Ajouter(const TkEvenement& AEvenement);
    void Modifier(int AIndice, const TkEvenement& AEvenement);
    int Nombre() const { return int(FEvenements.size()); }
    QList<TkEvenement> EnTableau() const { return FEvenements; }
    void Vider() { FEvenements.clear(); }
    // Drops every event but messages of a page beyond ANbPages, then renumbers.
    void RetirerPagesAuDela(int ANbPages);
    // Becomes a copy of ADe, the page-count token replaced by ATotal when given.
    void Reprendre(const TkJournalExecution* ADe, const QString& ATotal);

private:
    QList<TkEvenement> FEvenements;
};

// "jpg", "png", "bmp" (plausible header only) or empty.
QString GenreImage(const QByteArray& AOctets);

class TkDocumentRendu {
public:
    TkDocumentRendu();
    TkDocumentRendu(const TkDocumentRendu&) = delete;
    TkDocumentRendu& operator=(const TkDocumentRendu&) = delete;

    double LargeurPage = 210;
    double HauteurPage = 297;
    std::vector<std::unique_ptr<TkPageRendue>> Pages;
    bool Tronque = false;
    bool Interrompu = false;
    QString MessageInterruption;
    int LigneInterruption = 0;

    TkJournalExecution& Journal() { return *FJournal; }
    const TkJournalExecution& Journal() const { return *FJournal; }
    int NbPages() const { return int(Pages.size()); }

    // "image" + n, identical pictures sharing one key; empty for bytes that are
    // no JPEG, PNG or BMP.
    QString AjouterImage(const QByteArray& AOctets);
    QByteArray Image(const QString& ACle) const;
    bool MemeImage(const QString& ACle, const QByteArray& AOctets) const;
    bool ContientImage(const QString& ACle) const { return IndiceImage(ACle) >= 0; }
    int NbImages() const { return int(FImages.size()); }
    void ReprendreImages(const TkDocumentRendu* ADe);

private:
    // 0-based index of a valid key, -1 otherwise.
    int IndiceImage(const QString& ACle) const;

    QList<QByteArray> FImages;
    std::unique_ptr<TkJournalExecution> FJournal;
};
