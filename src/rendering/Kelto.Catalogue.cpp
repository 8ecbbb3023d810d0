/*
 * Holds the built-in invoice presentations as JSON texts and turns one of them, or the company's
 * own stored one, into the TkPresentation that lays out its PDFs. A preset is found by its code,
 * its colour placeholder is replaced in the text, and only then is the text parsed, so that one
 * substitution reaches the band, the lines and the decorations alike. White texts are corrected
 * afterwards, when the chosen colour turns out too light to carry them. A stored presentation
 * takes precedence, but one that cannot be read or fails its check is logged and gives way to the
 * preset. Nothing is cached: each call rebuilds the catalogue.
 */
#include "Kelto.Catalogue.h"

#include "Kelto.Entreprise.h"
#include "Kelto.Outils.h"

namespace {

// Must stay letter for letter what the documents below contain, since PresentationDuModele finds
// it by plain text replacement. It is replaced either bare, by a colour, or together with its JSON
// quotes, by null.
const QString Principale = QStringLiteral("#PRINCIPALE");
// Takes the place of white text wherever PresentationDuModele finds the background too light.
constexpr int TexteFonce = 0x1B232E;
// Compared with parsed colours, so only text that is exactly #FFFFFF is corrected; the #EDF0F3
// lettering of FILIGRANE, for instance, is left alone.
constexpr int Blanc = 0xFFFFFF;

// Decodes the name and the document as UTF-8, which accented names such as "Épuré" need. An
// ACouleur of -1 means that the preset has no main colour of its own.
TkModeleFacture Modele(const char* ACode, const char* ANom, int ACouleur, const char* AJson) {
    return {QString::fromUtf8(ACode), QString::fromUtf8(ANom), ACouleur, QString::fromUtf8(AJson)};
}

}  // namespace

// The list must never be empty and CLASSIQUE must stay first, because TrouverModeleFacture falls
// back on first(). Codes are stored in company bases: renaming one sends the companies that chose
// it back to CLASSIQUE. Positions fit a page 210 wide and 297 high, so the bottom strip of BANDEAU
// sits at 293 with a height of 4. The presets that move the page's left and right edges also
// restate their columns, which must fill that width: in ARTISAN, 20 + 90 + 13 + 15 + 20 + 21 + 13
// gives 192, its "droite", and its totals end there too (125 + 67).
QList<TkModeleFacture> ModelesFacture() {
    return {
        Modele("CLASSIQUE", "Classique", -1, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Classique",
  "couleurs": {"principale": "#PRINCIPALE"}})json"),

        Modele("EPURE", "Épuré", 0x2F5D3A, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Épuré",
  "police": "Trebuchet MS",
  "couleurs": {"principale": "#PRINCIPALE", "filet": "#DDE1E6"},
  "logo": {"x": 15, "y": 14, "largeur": 50, "hauteur": 20},
  "titre": {"taille": 16},
  "client": {"cadre": false, "libelle": "Facturé à"},
  "tableau": {"bandeau": false, "traits": "lignes"},
  "reglement": {"titre": "Paiement"}})json"),

        Modele("ARTISAN", "Artisan", 0x002060, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Artisan",
  "police": "Georgia",
  "couleurs": {"principale": "#PRINCIPALE", "filet": "#C5CCDA", "bandeau": "#PRINCIPALE", "texteBandeau": "#FFFFFF"},
  "page": {"gauche": 20, "droite": 192},
  "logo": {"x": 20, "y": 14, "largeur": 60, "hauteur": 24},
  "vendeur": {"x": 192, "y": 14, "cote": "droite", "tailleNom": 13},
  "titre": {"x": 20, "y": 52, "cote": "gauche", "taille": 22},
  "client": {"x": 112, "y": 52, "largeur": 80, "sousLeTitre": false, "libelle": "Client"},
  "tableau": {"y": 98, "traits": "grille", "colonnes": [
    {"quoi": "designation", "x": 20, "largeur": 90},
    {"quoi": "quantite", "x": 110, "largeur": 13},
    {"quoi": "unite", "x": 123, "largeur": 15},
    {"quoi": "prix", "x": 138, "largeur": 20},
    {"quoi": "montant", "x": 158, "largeur": 21},
    {"quoi": "tva", "x": 179, "largeur": 13}]},
  "totaux": {"x": 125, "largeur": 67},
  "reglement": {"x": 20, "largeur": 98},
  "decors": [
    {"quoi": "rectangle", "x": 0, "y": 0, "largeur": 7, "hauteur": 297, "fond": "#PRINCIPALE"},
    {"quoi": "trait", "x": 20, "y": 46, "x2": 192, "y2": 46, "epaisseur": 0.6, "couleur": "#PRINCIPALE", "pages": "premiere"}]})json"),

        Modele("BANDEAU", "Bandeau", 0x7A4A1E, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Bandeau",
  "couleurs": {"principale": "#PRINCIPALE", "bandeau": "#PRINCIPALE", "texteBandeau": "#FFFFFF"},
  "page": {"haut": 22},
  "logo": {"x": 140, "y": 20, "largeur": 55, "hauteur": 22, "cote": "droite"},
  "vendeur": {"x": 15, "y": 22},
  "titre": {"x": 15, "y": 58, "cote": "gauche", "taille": 24},
  "client": {"x": 112, "y": 56, "largeur": 83, "sousLeTitre": false},
  "tableau": {"y": 100},
  "decors": [
    {"quoi": "rectangle", "x": 0, "y": 0, "largeur": 210, "hauteur": 12, "fond": "#PRINCIPALE"},
    {"quoi": "texte", "x": 195, "y": 4, "cote": "droite", "taille": 8, "gras": true, "couleur": "#FFFFFF", "texte": "{type} {numero}"},
    {"quoi": "rectangle", "x": 0, "y": 293, "largeur": 210, "hauteur": 4, "fond": "#PRINCIPALE"}]})json"),

        Modele("MODERNE", "Moderne", 0x0F766E, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Moderne",
  "police": "Tahoma",
  "couleurs": {"principale": "#PRINCIPALE", "filet": "#D5DCE0"},
  "logo": {"x": 75, "y": 12, "largeur": 60, "hauteur": 22, "cote": "centre"},
  "vendeur": {"x": 105, "cote": "centre", "tailleNom": 12},
  "titre": {"x": 15, "y": 66, "cote": "gauche", "taille": 20},
  "client": {"x": 112, "y": 66, "largeur": 83, "sousLeTitre": false, "libelle": "Facturé à"},
  "tableau": {"y": 108},
  "decors": [
    {"quoi": "trait", "x": 15, "y": 61, "x2": 195, "y2": 61, "epaisseur": 0.8, "couleur": "#PRINCIPALE", "pages": "premiere"}]})json"),

        Modele("COMPACT", "Compact", 0x334155, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Compact",
  "tailleTexte": 8.5,
  "couleurs": {"principale": "#PRINCIPALE", "bandeau": "#PRINCIPALE", "texteBandeau": "#FFFFFF", "filet": "#D5DAE1"},
  "page": {"gauche": 12, "droite": 198, "haut": 12, "hautSuite": 12, "pied": 284},
  "logo": {"x": 12, "y": 12, "largeur": 44, "hauteur": 16},
  "vendeur": {"x": 12, "tailleNom": 11},
  "titre": {"x": 198, "y": 12, "taille": 16},
  "client": {"x": 118, "y": 36, "largeur": 80},
  "tableau": {"colonnes": [
    {"quoi": "designation", "x": 12, "largeur": 106},
    {"quoi": "quantite", "x": 118, "largeur": 10},
    {"quoi": "unite", "x": 128, "largeur": 14},
    {"quoi": "prix", "x": 142, "largeur": 20},
    {"quoi": "montant", "x": 162, "largeur": 22},
    {"quoi": "tva", "x": 184, "largeur": 14}]},
  "totaux": {"x": 131, "largeur": 67},
  "reglement": {"x": 12, "largeur": 110}})json"),

        Modele("ELEGANT", "Élégant", 0x3F3F46, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Élégant",
  "police": "Palatino Linotype",
  "couleurs": {"principale": "#PRINCIPALE", "filet": "#D4D4D8", "bandeau": "#F4F4F5", "texteBandeau": "#PRINCIPALE"},
  "titre": {"taille": 24},
  "client": {"cadre": false, "libelle": "À l'attention de"},
  "tableau": {"traits": "lignes"},
  "decors": [
    {"quoi": "trait", "x": 15, "y": 9, "x2": 195, "y2": 9, "epaisseur": 0.8, "couleur": "#PRINCIPALE"},
    {"quoi": "trait", "x": 15, "y": 10.4, "x2": 195, "y2": 10.4, "epaisseur": 0.25, "couleur": "#PRINCIPALE"}]})json"),

        Modele("CHANTIER", "Chantier", 0xC2410C, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Chantier",
  "police": "Arial",
  "couleurs": {"principale": "#PRINCIPALE", "bandeau": "#PRINCIPALE", "texteBandeau": "#FFFFFF", "filet": "#D6D3D1"},
  "page": {"haut": 24, "hautSuite": 22},
  "logo": {"x": 15, "y": 22, "largeur": 56, "hauteur": 24},
  "vendeur": {"x": 15},
  "titre": {"x": 195, "y": 22, "cote": "droite", "taille": 26},
  "client": {"x": 112, "y": 56, "largeur": 83, "sousLeTitre": true},
  "tableau": {"traits": "grille"},
  "decors": [
    {"quoi": "rectangle", "x": 0, "y": 0, "largeur": 210, "hauteur": 13, "fond": "#PRINCIPALE"},
    {"quoi": "rectangle", "x": 0, "y": 13, "largeur": 210, "hauteur": 1.6, "fond": "#1C1917"},
    {"quoi": "texte", "x": 15, "y": 4.3, "taille": 8.5, "gras": true, "couleur": "#FFFFFF", "texte": "{vendeur}"},
    {"quoi": "texte", "x": 195, "y": 4.3, "cote": "droite", "taille": 8.5, "gras": true, "couleur": "#FFFFFF", "texte": "{type} {numero}"},
    {"quoi": "rectangle", "x": 0, "y": 293, "largeur": 210, "hauteur": 4, "fond": "#PRINCIPALE"}]})json"),

        Modele("ENCADRE", "Encadré", 0x1E3A5F, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Encadré",
  "police": "Verdana", "tailleTexte": 9,
  "couleurs": {"principale": "#PRINCIPALE", "bandeau": "#PRINCIPALE", "texteBandeau": "#FFFFFF", "filet": "#CBD5E1"},
  "page": {"haut": 18},
  "logo": {"x": 19, "y": 18, "largeur": 52, "hauteur": 22},
  "vendeur": {"x": 19},
  "titre": {"x": 191, "y": 18, "cote": "droite", "taille": 19},
  "client": {"x": 110, "y": 50, "largeur": 81, "sousLeTitre": true},
  "tableau": {"y": 94, "traits": "grille"},
  "decors": [
    {"quoi": "rectangle", "x": 12, "y": 11, "largeur": 186, "hauteur": 76, "arrondi": 3, "couleur": "#PRINCIPALE", "pages": "premiere"}]})json"),

        Modele("PRESTIGE", "Prestige", 0x7F1D1D, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Prestige",
  "police": "Times New Roman", "tailleTexte": 10,
  "couleurs": {"principale": "#PRINCIPALE", "filet": "#D6CFCF", "bandeau": "#F5F5F4", "texteBandeau": "#PRINCIPALE"},
  "page": {"gauche": 18, "droite": 192, "haut": 18, "hautSuite": 18, "pied": 278},
  "logo": {"x": 75, "y": 16, "largeur": 60, "hauteur": 22, "cote": "centre"},
  "vendeur": {"x": 105, "cote": "centre", "tailleNom": 14},
  "titre": {"x": 18, "y": 76, "cote": "gauche", "taille": 22},
  "client": {"x": 112, "y": 76, "largeur": 80, "sousLeTitre": false, "cadre": false, "libelle": "À l'attention de"},
  "tableau": {"y": 118, "traits": "lignes", "colonnes": [
    {"quoi": "designation", "x": 18, "largeur": 94},
    {"quoi": "quantite", "x": 112, "largeur": 11},
    {"quoi": "unite", "x": 123, "largeur": 14},
    {"quoi": "prix", "x": 137, "largeur": 20},
    {"quoi": "montant", "x": 157, "largeur": 21},
    {"quoi": "tva", "x": 178, "largeur": 14}]},
  "totaux": {"x": 125, "largeur": 67},
  "reglement": {"x": 18, "largeur": 100},
  "decors": [
    {"quoi": "rectangle", "x": 7, "y": 7, "largeur": 196, "hauteur": 283, "couleur": "#PRINCIPALE"},
    {"quoi": "rectangle", "x": 8.6, "y": 8.6, "largeur": 192.8, "hauteur": 279.8, "couleur": "#PRINCIPALE"}]})json"),

        Modele("BLOC", "Bloc", 0x3730A3, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Bloc",
  "police": "Tahoma",
  "couleurs": {"principale": "#PRINCIPALE", "bandeau": "#PRINCIPALE", "texteBandeau": "#FFFFFF", "filet": "#D9DCE3"},
  "page": {"haut": 16},
  "logo": {"x": 15, "y": 16, "largeur": 56, "hauteur": 24},
  "titre": {"x": 197, "y": 14, "taille": 20},
  "client": {"x": 116, "y": 44, "largeur": 81, "sousLeTitre": false},
  "tableau": {"y": 88},
  "decors": [
    {"quoi": "rectangle", "x": 108, "y": 0, "largeur": 102, "hauteur": 76, "fond": "#F1F3F7", "pages": "premiere"},
    {"quoi": "rectangle", "x": 108, "y": 76, "largeur": 102, "hauteur": 1.4, "fond": "#PRINCIPALE", "pages": "premiere"}]})json"),

        Modele("GRAPHITE", "Graphite", 0xB45309, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Graphite",
  "police": "Arial",
  "couleurs": {"principale": "#PRINCIPALE", "bandeau": "#1F2937", "texteBandeau": "#FFFFFF", "filet": "#D1D5DB"},
  "page": {"haut": 18},
  "logo": {"x": 15, "y": 18, "largeur": 56, "hauteur": 24},
  "titre": {"y": 18, "taille": 24},
  "tableau": {"traits": "lignes"},
  "decors": [
    {"quoi": "rectangle", "x": 0, "y": 0, "largeur": 210, "hauteur": 5, "fond": "#1F2937"},
    {"quoi": "rectangle", "x": 15, "y": 5, "largeur": 30, "hauteur": 2.4, "fond": "#PRINCIPALE"},
    {"quoi": "rectangle", "x": 0, "y": 294, "largeur": 210, "hauteur": 3, "fond": "#1F2937"}]})json"),

        Modele("FILIGRANE", "Filigrane", 0x0E7490, R"json({"format": "orv-ledra-presentation", "version": 1, "nom": "Filigrane",
  "police": "Trebuchet MS",
  "couleurs": {"principale": "#PRINCIPALE", "filet": "#D5DEE5"},
  "titre": {"y": 26, "taille": 18},
  "client": {"libelle": "Facturé à"},
  "tableau": {"bandeau": false, "traits": "lignes"},
  "decors": [
    {"quoi": "texte", "x": 197, "y": 5, "cote": "droite", "taille": 40, "gras": true, "couleur": "#EDF0F3", "texte": "{type}", "pages": "premiere"},
    {"quoi": "trait", "x": 15, "y": 294, "x2": 195, "y2": 294, "epaisseur": 0.8, "couleur": "#PRINCIPALE"}]})json"),
    };
}

// AModele is filled in both cases, so a caller content with the fallback may ignore the result, as
// PresentationDuModele does. The result only tells a real match from the fallback.
bool TrouverModeleFacture(const QString& ACode, TkModeleFacture& AModele) {
    const QList<TkModeleFacture> modeles = ModelesFacture();
    // Spaces around a stored code do not matter: " epure " finds EPURE. An empty code matches no
    // preset and ends in the fallback.
    const QString code = ACode.trimmed();
    for (const TkModeleFacture& m : modeles)
        if (m.Code.compare(code, Qt::CaseInsensitive) == 0) {
            // A copy is handed out because m refers into the local list, which is destroyed on
            // return.
            AModele = m;
            return true;
        }
    // Relies on the catalogue having at least one entry; first() on an empty list is not allowed.
    AModele = modeles.first();
    return false;
}

// Works in three steps: pick the colour, write it into the JSON text, then parse and correct the
// contrast. For "BANDEAU" with -1, the colour is the preset's 0x7A4A1E, which fills the
// placeholder in the main colour, the table band and both strips; with 0x0F766E all of them change
// together.
TkPresentation PresentationDuModele(const QString& ACode, int ACouleur) {
    TkModeleFacture modele;
    TrouverModeleFacture(ACode, modele);
    // Zero is black and a valid choice, hence the test on the sign rather than on zero. The result
    // can still be negative when the preset has no default either, which is the case of CLASSIQUE
    // alone.
    const int principale = ACouleur >= 0 ? ACouleur : modele.CouleurDefaut;
    QString json = modele.Json;
    // The surrounding quotes go too, so that the document holds the JSON value null and not a
    // text: "principale": "#PRINCIPALE" becomes "principale": null. Only CLASSIQUE can get here,
    // and it uses the placeholder nowhere else, so no band or decoration ends up with null.
    if (principale < 0)
        json.replace(QLatin1Char('"') + Principale + QLatin1Char('"'), QStringLiteral("null"));
    else
        json.replace(Principale, CouleurEnTexte(principale));
    // Declared outside the try block because the contrast corrections below still work on it.
    TkPresentation p;
    try {
        p = LirePresentation(json, QString());
    } catch (...) {
        // Only a faulty catalogue gets here: the defaults in the preset's name and colour.
        p = TkPresentation::DOrigine();
        // The name and colour are set by hand since the document that carries them could not be
        // used. Returning here skips the contrast corrections.
        p.Nom = modele.Nom;
        p.CouleurPrincipale = principale;
        return p;
    }
    // White text stays white only on a dark band or a dark main colour.
    if (p.CouleurTexteBandeau == Blanc && !EstCouleurSombre(p.CouleurBandeau)) p.CouleurTexteBandeau = TexteFonce;
    // Tests the main colour and not the shape beneath the text: the white decoration texts of
    // BANDEAU and CHANTIER lie on strips filled with the main colour. A new preset with white text
    // on a strip of fixed colour would need another test, or its text would darken along with a
    // light main colour. The band above is judged by its own colour instead, because GRAPHITE
    // keeps a fixed #1F2937 band whatever the main colour is. CLASSIQUE has no decorations, so a
    // negative colour changes nothing in this loop.
    if (!EstCouleurSombre(principale))
        for (TkDecor& d : p.Decors)
            if (d.Sorte == TkSorteDecor::deTexte && d.Couleur == Blanc) d.Couleur = TexteFonce;
    return p;
}

// Tries the stored presentation first and reaches the preset by falling out of the block below,
// whether the stored one was refused or unreadable. Both ways out set SansSignature, which
// PresentationDuModele does not do; a new return path here must set it as well.
TkPresentation ChoisirPresentation(TkBase& ABase) {
    const QString propre = LirePresentationEntreprise(ABase);
    // No stored presentation is the ordinary case and goes to the preset without a line in the
    // log.
    if (!propre.isEmpty()) {
        try {
            TkPresentation p = LirePresentation(propre, QString());
            // A presentation that reads may still give no readable invoice.
            QStringList avertissements;
            // The check needs the parsed presentation, so it comes after the reading. Only errors
            // lead to a refusal; the warnings are gathered because the call asks for a list, and
            // are then dropped.
            const QStringList erreurs = VerifierPresentation(p, avertissements);
            if (erreurs.isEmpty()) {
                p.SansSignature = true;
                return p;
            }
            // No return here: execution leaves the try block and goes on to the preset, so the
            // user still gets an invoice and the log says why it looks different.
            Journaliser(QStringLiteral("Présentation importée refusée, le modèle choisi la remplace : ") + erreurs.join(QLatin1Char(' ')));
        } catch (const EkPresentation& e) {
            // Only EkPresentation is treated as a bad document. Any other exception passes through
            // to the caller instead of being taken for one.
            Journaliser(QStringLiteral("Présentation importée illisible, le modèle choisi la remplace : ") + e.Message());
        }
    }
    // The chosen code and colour are read only when they are needed. A stored code that matches no
    // preset gives CLASSIQUE, and a negative colour gives the preset's own.
    TkPresentation p = PresentationDuModele(LireModeleFacture(ABase), LireCouleurFacture(ABase));
    p.SansSignature = true;
    return p;
}
