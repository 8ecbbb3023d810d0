#pragma once
// How an invoice PDF looks: the presentation record with its table columns and
// free decorations, the colour helpers shared by the reader, the checks, the
// preset catalogue and the invoice layout, the strict reader of presentation
// documents (JSON) and the checks that a presentation still gives a readable,
// lawful invoice.
//
// Every position and length is in millimetres on an A4 page (210 x 297 mm,
// origin at the top-left corner, y downwards), every text size in points,
// every colour an RGB integer 0xRRGGBB, -1 meaning automatic.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "Hote.Exception.h"

ORV_EXCEPTION(EkPresentation, Exception);

// The word in parentheses is the value's name in a presentation document.
enum class TkSorteDecor { deTexte, deTrait, deRectangle, deImage };         // texte, trait, rectangle, image
enum class TkPagesPres { ppToutes, ppPremiere, ppSuivantes, ppDerniere };    // toutes, premiere, suivantes, derniere
enum class TkCotePres { cpGauche, cpDroite, cpCentre };                      // gauche, droite, centre
enum class TkTraitsTableau { ttLignes, ttGrille, ttAucun };                  // lignes, grille, aucun

// The document words of each enumeration, in the order of its values.
const QStringList& MotsSorteDecor();
const QStringList& MotsPagesPres();
const QStringList& MotsCotePres();
const QStringList& MotsTraitsTableau();
QString MotDe(TkSorteDecor ASorte);

// One column of the lines table; Quoi is designation, quantite, unite, prix,
// montant or tva.
struct TkColonnePres {
    QString Quoi;
    QString Libelle;
    double X = 0;
    double Largeur = 0;
    bool Visible = true;

    bool operator==(const TkColonnePres&) const = default;
};

// One free decoration; which fields it uses depends on Sorte.
struct TkDecor {
    TkSorteDecor Sorte = TkSorteDecor::deTexte;
    TkPagesPres Pages = TkPagesPres::ppToutes;
    double X = 0;
    double Y = 0;
    double X2 = 0;
    double Y2 = 0;
    double Largeur = 0;
    double Hauteur = 0;
    double Taille = 0;
    double Epaisseur = 0.2;
    double Arrondi = 0;
    QString Texte;
    bool Gras = false;
    bool Italique = false;
    TkCotePres Cote = TkCotePres::cpGauche;
    int Couleur = -1;
    int Fond = -1;
    QByteArray Image;

    bool operator==(const TkDecor&) const = default;
};

struct TkPresentation {
    QString Nom;
    QString Siren;
    QString Demande;
    QString Police;
    double TailleTexte = 9.5;
    int CouleurPrincipale = -1;
    int CouleurTexte = 0x1B232E;
    int CouleurDiscret = 0x5F6B7A;
    int CouleurFilet = 0xC9D1DA;
    int CouleurBandeau = -1;
    int CouleurTexteBandeau = -1;
    int CouleurTitre = -1;
    double Gauche = 15;
    double Droite = 195;
    double Haut = 14;
    double HautSuite = 14;
    double Pied = 281;
    QByteArray FondPremiere;
    QByteArray FondSuite;
    bool LogoVisible = true;
    double LogoX = 15;
    double LogoY = 14;
    double LogoLargeur = 56;
    double LogoHauteur = 26;
    TkCotePres LogoCote = TkCotePres::cpGauche;
    bool VendeurVisible = true;
    double VendeurX = 15;
    double VendeurY = -1;  // -1: below the logo, or at Haut without one
    double VendeurTailleNom = 13;
    TkCotePres VendeurCote = TkCotePres::cpGauche;
    bool TitreVisible = true;
    double TitreX = 195;
    double TitreY = 14;
    double TitreTaille = 20;
    TkCotePres TitreCote = TkCotePres::cpDroite;
    double ClientX = 112;
    double ClientY = 44;
    double ClientLargeur = 83;
    bool ClientSousLeTitre = true;
    bool ClientCadre = true;
    QString ClientLibelle = QStringLiteral("Client");
    double TableauY = -1;  // -1: right after the blocks above
    bool Bandeau = true;
    TkTraitsTableau Traits = TkTraitsTableau::ttLignes;
    QList<TkColonnePres> Colonnes;  // always the six columns of DOrigine, in its order
    double TotauxX = 128;
    double TotauxLargeur = 67;
    double ReglementX = 15;
    double ReglementLargeur = 104;
    QString ReglementTitre = QStringLiteral("Règlement");
    bool PiedIdentite = true;
    bool PiedNature = true;
    bool PiedPages = true;
    bool PiedCodes = true;
    bool SuiteNom = true;
    QList<TkDecor> Decors;
    bool SansSignature = false;  // never read from a document

    // Every field at its default, with the six default columns.
    static TkPresentation DOrigine();
    // Index in Colonnes of the first column whose Quoi equals AQuoi, ASCII
    // letter case ignored; -1 when none.
    int Colonne(const QString& AQuoi) const;

    bool operator==(const TkPresentation&) const = default;
};

// "#RRVVBB", with or without "#", blanks around; blank gives -1. Raises EkPresentation.
int TexteEnCouleur(const QString& ATexte);
// "#" and six upper-case hexadecimal digits; empty for a negative colour.
QString CouleurEnTexte(int ACouleur);
// The colour moved towards white by the fraction AFacteur.
int EclaircirCouleur(int ACouleur, double AFacteur);
// (0.299 R + 0.587 G + 0.114 B) / 255, between 0 and 1.
double Luminance(int ACouleur);
// Too light to be read on white (luminance above 0.72); never for -1.
bool EstCouleurClaire(int ACouleur);
// Dark (luminance below 0.5); never for -1.
bool EstCouleurSombre(int ACouleur);

// Reads one object of a presentation document; every refusal is an
// EkPresentation naming the key by its dotted path. An absent key leaves the
// field as it was.
struct TkLecteur {
    const nlohmann::ordered_json* Objet = nullptr;  // not owned
    QString Chemin;   // empty for the root, "tableau.colonnes[2]", "decors[0]", "page"…
    QString Dossier;  // folder of the image files; empty: images must be carried inside

    QString CheminDe(const QString& ACle) const;
    // Refuses the first member, in document order, whose name is not in AAdmises.
    void VerifierCles(const QStringList& AAdmises) const;
    bool Present(const QString& ACle) const;
    std::optional<TkLecteur> SousObjet(const QString& ACle) const;
    void LireNombre(const QString& ACle, double& AValeur, bool ANulPermis = false) const;
    void LireBooleen(const QString& ACle, bool& AValeur) const;
    void LireTexte(const QString& ACle, QString& AValeur) const;
    void LireCouleur(const QString& ACle, int& AValeur) const;
    void LireImage(const QString& ACle, QByteArray& AValeur) const;
    // The index of the word (trimmed, letter case ignored) in AMots; ADefaut when absent.
    int LireChoix(const QString& ACle, const QStringList& AMots, int ADefaut) const;
};

// Size and nesting limits of a presentation document and of one image file it cites.
constexpr qsizetype TaillePresentationMax = 16 * 1024 * 1024;
constexpr int ProfondeurPresentationMax = 32;
constexpr qint64 TailleImagePresentationMax = 8 * 1024 * 1024;

// The presentation a JSON document describes. ADossier is the folder of the
// file it came from, against which "fichier:" images are found (only files
// of that folder); empty, such references are refused. Raises EkPresentation.
TkPresentation LirePresentation(const QString& ATexte, const QString& ADossier = QString());

// The blocking errors of a presentation; AAvertissements receives the warnings.
// Both keep the order of the checks; nothing is raised.
QStringList VerifierPresentation(const TkPresentation& APresentation, QStringList& AAvertissements);
// The tokens a text decoration may write between braces.
const QStringList& JetonsPresentation();
