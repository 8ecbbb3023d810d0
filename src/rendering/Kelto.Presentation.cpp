/*
 * Turns the JSON text of an invoice presentation into a TkPresentation, then judges whether the
 * result can be printed. LirePresentation parses under a guard that tracks key paths, starts from
 * the built-in presentation and lets TkLecteur overwrite only the values whose keys are written.
 * Reading deals with form and types, and stops at the first fault by throwing EkPresentation.
 * VerifierPresentation then takes the filled structure, checks ranges, legibility, required
 * content and overlaps, and gathers all its findings instead of throwing. The colour helpers serve
 * both halves.
 */
#include "Kelto.Presentation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Hote.FormatNombres.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"
#include "Orv.Report.Mesure.h"

using Json = nlohmann::ordered_json;

namespace {

// Compared exactly, case included, with the "format" key; a text without that key is refused as
// well.
const QString FormatPresentation = QStringLiteral("orv-ledra-presentation");
constexpr int VersionPresentation = 1;

// Translates the sentence, then throws. Being noreturn, it lets callers go on using an index or a
// value right after the test that refused the bad ones.
[[noreturn]] void Refuser(const QString& AFrancais, TkArguments AArgs) { throw EkPresentation(FormatTraduit(AFrancais, AArgs)); }

QString Joindre(const QStringList& AMots) { return AMots.join(QStringLiteral(", ")); }

// Position of a word whatever its case, or -1. Callers turn the position into an enum value, so
// they must deal with -1 first.
int IndexSansCasse(const QStringList& AMots, const QString& AMot) {
    for (qsizetype i = 0; i < AMots.size(); ++i)
        if (AMots[i].compare(AMot, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// ASCII digits and letters only. TexteEnCouleur relies on it because toInt in base 16 would also
// take six-character texts such as "+12345" or "0x1234".
bool EstHexa(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// One 8-bit channel of 0xRRGGBB: a shift of 16 gives red, 8 green, 0 blue. For 0x1F6FC4 and 16 the
// result is 0x1F. With -1 every channel reads 255, so callers set automatic colours aside
// beforehand.
int Canal(int ACouleur, int ADecalage) { return (ACouleur >> ADecalage) & 0xFF; }

}  // namespace

// The position of each word is the numeric value of its TkSorteDecor: LireChoixEnum casts the
// index to the enum and MotDe casts back. Reordering the words or the enum alone would change the
// meaning of files.
const QStringList& MotsSorteDecor() {
    static const QStringList mots{QStringLiteral("texte"), QStringLiteral("trait"), QStringLiteral("rectangle"), QStringLiteral("image")};
    return mots;
}

// Same tie between position and enum value as in MotsSorteDecor, here for the pages on which a
// decoration appears.
const QStringList& MotsPagesPres() {
    static const QStringList mots{QStringLiteral("toutes"), QStringLiteral("premiere"), QStringLiteral("suivantes"), QStringLiteral("derniere")};
    return mots;
}

// Shared by the logo, the seller, the title and the text decorations; word positions must follow
// the values of the enum they are cast to.
const QStringList& MotsCotePres() {
    static const QStringList mots{QStringLiteral("gauche"), QStringLiteral("droite"), QStringLiteral("centre")};
    return mots;
}

// Word positions must follow the values of the enum held in Traits, because the index read is cast
// straight to it.
const QStringList& MotsTraitsTableau() {
    static const QStringList mots{QStringLiteral("lignes"), QStringLiteral("grille"), QStringLiteral("aucun")};
    return mots;
}

// The reverse of reading a kind: messages then name a decoration with the word its author wrote in
// the file.
QString MotDe(TkSorteDecor ASorte) { return MotsSorteDecor().at(static_cast<int>(ASorte)); }

// The starting point of every presentation read. The columns touch without overlapping, from 15 to
// 195 mm: 15 + 100 = 115, 115 + 9 = 124, and so on up to 181 + 14 = 195. LireColonnes only changes
// entries found here, so a column missing from this list could not be set from a file.
TkPresentation TkPresentation::DOrigine() {
    TkPresentation p;
    p.Colonnes = {
        {QStringLiteral("designation"), QStringLiteral("Désignation"), 15, 100, true},
        {QStringLiteral("quantite"), QStringLiteral("Qté"), 115, 9, true},
        {QStringLiteral("unite"), QStringLiteral("Unité"), 124, 14, true},
        {QStringLiteral("prix"), QStringLiteral("P.U. HT"), 138, 22, true},
        {QStringLiteral("montant"), QStringLiteral("Montant HT"), 160, 21, true},
        {QStringLiteral("tva"), QStringLiteral("TVA"), 181, 14, true},
    };
    return p;
}

// Ignores case, and gives -1 when the column is absent; the result must be tested before it is
// used as an index.
int TkPresentation::Colonne(const QString& AQuoi) const {
    for (qsizetype i = 0; i < Colonnes.size(); ++i)
        if (Colonnes[i].Quoi.compare(AQuoi, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- colours

int TexteEnCouleur(const QString& ATexte) {
    // Blank text means automatic and gives -1. The leading # may be left out, but only one is
    // removed, so "##1F6FC4" still has seven characters and is refused.
    QString t = ATexte.trimmed();
    if (t.isEmpty()) return -1;
    if (t.startsWith(QLatin1Char('#'))) t.remove(0, 1);
    if (t.size() != 6 || !std::all_of(t.cbegin(), t.cend(), EstHexa))
        Refuser(QStringLiteral("« %s » n'est pas une couleur : il faut « #RRVVBB », par exemple « #1F6FC4 »."), {ATexte});
    return t.toInt(nullptr, 16);
}

// The inverse of TexteEnCouleur: -1 becomes an empty text, and zeros pad the value to six digits,
// so 255 gives "#0000FF".
QString CouleurEnTexte(int ACouleur) {
    if (ACouleur < 0) return QString();
    return QLatin1Char('#') + QStringLiteral("%1").arg(ACouleur & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// Moves each channel towards white by the given share of what is left up to 255: factor 0 keeps
// the colour and 1 gives white. For a channel of 31 and a factor of 0.5: 31 + 224 × 0.5 = 143.
// Pass a real colour, since -1 would be read as white.
int EclaircirCouleur(int ACouleur, double AFacteur) {
    int resultat = 0;
    for (int decalage : {16, 8, 0}) {
        const int c = Canal(ACouleur, decalage);
        const double v = std::nearbyint(c + (255 - c) * AFacteur);  // halves to even
        // Converting a NaN or an out-of-range double to int is undefined, so a NaN keeps the
        // original channel and other values are clamped before the cast.
        const int canal = std::isnan(v) ? c : static_cast<int>(std::clamp(v, 0.0, 255.0));
        resultat |= canal << decalage;
    }
    return resultat;
}

double Luminance(int ACouleur) {
    // In thousandths, so that a sum landing exactly on a threshold stays exact.
    const int somme = 299 * Canal(ACouleur, 16) + 587 * Canal(ACouleur, 8) + 114 * Canal(ACouleur, 0);
    // The weights add up to 1,000, so white gives 255,000 / 255,000 = 1 and black 0. For 0x1F6FC4
    // the sum is 9,269 + 65,157 + 22,344 = 96,770, about 0.38.
    return somme / 255000.0;
}

// The first test matters: -1 would come out of Luminance as white, and an automatic colour would
// be called light.
bool EstCouleurClaire(int ACouleur) { return ACouleur >= 0 && Luminance(ACouleur) > 0.72; }

// Not the opposite of EstCouleurClaire: a colour from 0.5 to 0.72 is neither dark nor light, and
// both answer false for -1.
bool EstCouleurSombre(int ACouleur) { return ACouleur >= 0 && Luminance(ACouleur) < 0.5; }

// ---------------------------------------------------------------- reading

namespace {

// Builds, while the text is parsed, the path of every object and array, so
// that a key written twice and a nesting too deep are refused with their place.
class TkGardienAnalyse {
public:
    // Called by the parser at each event. The stack holds one frame per open object or array, so
    // its top is the container being filled. Returning true keeps every value in the tree;
    // refusals are made by throwing.
    bool operator()(int, Json::parse_event_t AEvenement, Json& AValeur) {
        switch (AEvenement) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start: {
            TkCadre cadre;
            cadre.Liste = AEvenement == Json::parse_event_t::array_start;
            if (!FPile.empty()) {
                TkCadre& parent = FPile.back();
                // The path comes from the parent: its current index for a list, its last key for
                // an object. The third object of "decors" thus gets "decors[2]". The index moves
                // on here, because opening a container raises no value event.
                cadre.Chemin = parent.Liste ? parent.Chemin + QStringLiteral("[%1]").arg(parent.Index++) : CheminDe(parent, parent.Cle);
            }
            FPile.push_back(std::move(cadre));
            // The new frame is already on the stack, so a depth equal to the limit passes and one
            // more level is refused.
            if (FPile.size() > static_cast<size_t>(ProfondeurPresentationMax))
                Refuser(QStringLiteral("Cette présentation s'imbrique sur plus de %d niveaux : elle n'est pas lue."), {ProfondeurPresentationMax});
            break;
        }
        case Json::parse_event_t::key: {
            TkCadre& cadre = FPile.back();
            const std::string cle = AValeur.get<std::string>();
            cadre.Cle = QString::fromStdString(cle);
            // insert reports false when this object already had the key. Without this test one of
            // the two values would be dropped with no message.
            if (!cadre.Cles.insert(cle).second)
                Refuser(QStringLiteral("« %s » : cette clé est écrite deux fois."), {CheminDe(cadre, cadre.Cle)});
            break;
        }
        case Json::parse_event_t::value:
            // Plain values count as list items too; without this step, the paths of objects
            // following them in a mixed list would carry too low an index.
            if (!FPile.empty() && FPile.back().Liste) ++FPile.back().Index;
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            FPile.pop_back();
            break;
        }
        return true;
    }

private:
    // State of one open container: Index serves lists, Cle and Cles serve objects. Keys are
    // remembered per frame, so the same name may appear in two different objects.
    struct TkCadre {
        bool Liste = false;
        int Index = 0;
        QString Chemin;
        QString Cle;
        std::set<std::string> Cles;
    };
    static QString CheminDe(const TkCadre& ACadre, const QString& ACle) {
        return ACadre.Chemin.isEmpty() ? ACle : ACadre.Chemin + QLatin1Char('.') + ACle;
    }
    std::vector<TkCadre> FPile;
};

// Checks the size, then parses with the guard. A syntax error from the library is rethrown as a
// translated refusal, so callers deal with one exception type for a bad text.
Json Analyser(const QString& ATexte) {
    const auto tropGros = [] {
        Refuser(QStringLiteral("Cette présentation dépasse %d Mo : elle n'est pas lue."), {static_cast<int>(TaillePresentationMax / (1024 * 1024))});
    };
    // Tested twice: in UTF-16 units before the conversion, to avoid converting a huge text, then
    // in UTF-8 bytes, since an accented letter counts once here but takes two bytes.
    if (ATexte.size() > TaillePresentationMax) tropGros();
    const QByteArray octets = ATexte.toUtf8();
    if (octets.size() > TaillePresentationMax) tropGros();
    TkGardienAnalyse gardien;
    try {
        // std::ref makes the parser call this very guard, with its stack, rather than a copy. The
        // final true asks for exceptions on a syntax error, which the catch below expects.
        return Json::parse(octets.constBegin(), octets.constEnd(), std::ref(gardien), true);
    } catch (const nlohmann::json::exception& e) {
        Refuser(QStringLiteral("Ce fichier n'est pas un JSON lisible : %s"), {QString::fromUtf8(e.what())});
    }
}

// Checks the text strictly before decoding, because QByteArray::fromBase64 by default skips
// characters it does not know and would return damaged bytes instead of failing. Spaces and line
// breaks inside the text are therefore refused.
std::optional<QByteArray> DecoderBase64(const QString& ATexte) {
    if (ATexte.size() % 4 != 0) return std::nullopt;
    qsizetype fin = ATexte.size();
    // Sets aside at most two padding signs. "QQ==" leaves two characters to check; "A===" leaves
    // "A=", whose remaining sign is then refused by the loop.
    for (int i = 0; i < 2 && fin > 0 && ATexte[fin - 1] == QLatin1Char('='); ++i) --fin;
    for (qsizetype i = 0; i < fin; ++i) {
        const QChar c = ATexte[i];
        const bool admis = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('/');
        if (!admis) return std::nullopt;
    }
    return QByteArray::fromBase64(ATexte.toLatin1());
}

// The bytes of an image file of the presentation's folder, and of no other place.
QByteArray LireFichierImage(const QString& AChemin, const QString& ANom, const QString& ADossier) {
    // Backslashes become slashes first, so the tests below see a single separator whichever way
    // the name was written.
    const QString nom = QString(ANom).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const auto horsDuDossier = [&] {
        Refuser(QStringLiteral("« %s » : le fichier « %s » doit se trouver dans le dossier de la présentation."), {AChemin, ANom});
    };
    // Recognises a drive prefix such as "C:", which starts with no slash and would otherwise pass
    // for a relative name.
    const bool lecteur = nom.size() >= 2 && nom[1] == QLatin1Char(':') && nom[0].isLetter() && nom[0].unicode() < 128;
    // Only a whole ".." segment is refused: "images/../x.png" fails here, while "logo..png" goes
    // on.
    if (nom.startsWith(QLatin1Char('/')) || lecteur || nom.split(QLatin1Char('/')).contains(QStringLiteral(".."))) horsDuDossier();
    const QString joint = QDir::cleanPath(ADossier + QLatin1Char('/') + nom);
    // Comes before canonicalFilePath, which returns an empty path for a file that does not exist;
    // the user gets a clear message instead.
    if (!QFileInfo::exists(joint)) Refuser(QStringLiteral("« %s » : le fichier « %s » n'existe pas."), {AChemin, joint});
    if (!EstDansDossier(joint, ADossier)) horsDuDossier();
    // Symbolic links are resolved here, and the size test and the reading below both use this
    // resolved path.
    const QString reel = QFileInfo(joint).canonicalFilePath();
    std::error_code erreur;
    const std::filesystem::path chemin(reel.toStdString());
    // The error_code form answers false on failure instead of throwing. Folders, pipes and devices
    // are turned away before anything is opened.
    if (!std::filesystem::is_regular_file(chemin, erreur))
        Refuser(QStringLiteral("« %s » : « %s » n'est pas un simple fichier."), {AChemin, ANom});
    const auto tropGros = [&] { Refuser(QStringLiteral("« %s » : le fichier « %s » est trop gros pour une image."), {AChemin, ANom}); };
    const auto taille = std::filesystem::file_size(chemin, erreur);
    // A size that cannot be obtained is not a refusal by itself; the bounded read below still
    // applies the limit.
    if (!erreur && taille > static_cast<std::uintmax_t>(TailleImagePresentationMax)) tropGros();
    QFile fichier(reel);
    if (!fichier.open(QIODevice::ReadOnly)) Refuser(QStringLiteral("« %s » : le fichier « %s » ne peut pas être lu."), {AChemin, ANom});
    // Reads one byte more than allowed: getting it proves the file too big, even if it grew after
    // being measured, and memory use stays bounded.
    const QByteArray octets = fichier.read(TailleImagePresentationMax + 1);
    if (octets.size() > TailleImagePresentationMax) tropGros();
    return octets;
}

}  // namespace

// Gives the full dotted path used in messages, such as "page.gauche"; at the root, where Chemin is
// empty, the key stands alone.
QString TkLecteur::CheminDe(const QString& ACle) const { return Chemin.isEmpty() ? ACle : Chemin + QLatin1Char('.') + ACle; }

// Refuses a misspelt key instead of silently ignoring it. Names are compared with their case,
// unlike the words read by LireChoix. A newly supported key must be added to the list given here
// as well as read.
void TkLecteur::VerifierCles(const QStringList& AAdmises) const {
    for (const auto& [cle, valeur] : Objet->items()) {
        const QString nom = QString::fromStdString(cle);
        if (!AAdmises.contains(nom))
            Refuser(QStringLiteral("Clé inconnue : « %s ». Celles qu'on peut écrire ici : %s."), {CheminDe(nom), Joindre(AAdmises)});
    }
}

bool TkLecteur::Present(const QString& ACle) const { return Objet->contains(ACle.toStdString()); }

// An absent key gives nullopt, so the caller skips the block and its defaults stay; a null is
// refused like any other non-object. The reader returned points into the parsed tree, which must
// outlive it.
std::optional<TkLecteur> TkLecteur::SousObjet(const QString& ACle) const {
    if (!Present(ACle)) return std::nullopt;
    const Json& valeur = Objet->at(ACle.toStdString());
    if (!valeur.is_object()) Refuser(QStringLiteral("« %s » : il faut un objet, entre accolades."), {CheminDe(ACle)});
    return TkLecteur{&valeur, CheminDe(ACle), Dossier};
}

// An absent key leaves AValeur as it was, which is how defaults survive. Ranges are not looked at
// here but in VerifierPresentation.
void TkLecteur::LireNombre(const QString& ACle, double& AValeur, bool ANulPermis) const {
    if (!Present(ACle)) return;
    const Json& v = Objet->at(ACle.toStdString());
    if (v.is_null()) {
        if (!ANulPermis) Refuser(QStringLiteral("« %s » : il faut un nombre (des millimètres ou des points)."), {CheminDe(ACle)});
        // Where null is permitted, -1 stands for "no position given"; VerifierPresentation skips
        // its range check for that value.
        AValeur = -1;
        return;
    }
    if (!v.is_number()) Refuser(QStringLiteral("« %s » : il faut un nombre, sans guillemets."), {CheminDe(ACle)});
    AValeur = v.get<double>();  // the parser refuses a number beyond a double
}

// Strict on type: 0, 1 or "true" between quotes are refused rather than converted.
void TkLecteur::LireBooleen(const QString& ACle, bool& AValeur) const {
    if (!Present(ACle)) return;
    const Json& v = Objet->at(ACle.toStdString());
    if (!v.is_boolean()) Refuser(QStringLiteral("« %s » : il faut true ou false, sans guillemets."), {CheminDe(ACle)});
    AValeur = v.get<bool>();
}

// Three outcomes: an absent key keeps the default, null empties the text, and a string replaces it
// as written, spaces included. Callers that need it trimmed do so themselves.
void TkLecteur::LireTexte(const QString& ACle, QString& AValeur) const {
    if (!Present(ACle)) return;
    const Json& v = Objet->at(ACle.toStdString());
    if (v.is_null()) {
        AValeur.clear();
        return;
    }
    if (!v.is_string()) Refuser(QStringLiteral("« %s » : il faut un texte, entre guillemets."), {CheminDe(ACle)});
    AValeur = QString::fromStdString(v.get<std::string>());
}

// Goes through LireTexte, so null or blank text gives -1, automatic, while an absent key keeps the
// default colour.
void TkLecteur::LireCouleur(const QString& ACle, int& AValeur) const {
    if (!Present(ACle)) return;
    QString texte;
    LireTexte(ACle, texte);
    try {
        AValeur = TexteEnCouleur(texte);
    } catch (const EkPresentation& e) {
        // TexteEnCouleur does not know which key it is reading; its sentence is wrapped again here
        // with the path in front.
        Refuser(QStringLiteral("« %s » : %s"), {CheminDe(ACle), e.Message()});
    }
}

// Accepts base 64 text or "fichier:" followed by a name in the presentation's folder. Null or
// blank text removes the image, and an absent key keeps the one in place. The bytes are not
// decoded as a picture here.
void TkLecteur::LireImage(const QString& ACle, QByteArray& AValeur) const {
    if (!Present(ACle)) return;
    QString texte;
    LireTexte(ACle, texte);
    texte = texte.trimmed();
    if (texte.isEmpty()) {
        AValeur.clear();
        return;
    }
    const QString prefixe = QStringLiteral("fichier:");
    if (texte.startsWith(prefixe, Qt::CaseInsensitive)) {
        const QString reste = texte.mid(prefixe.size());
        // With no folder to look in, a file reference cannot be followed: the text was to carry
        // its images inside it.
        if (Dossier.isEmpty())
            Refuser(QStringLiteral("« %s » : cette présentation n'est pas emballée, elle cite encore le fichier « %s »."), {CheminDe(ACle), reste});
        AValeur = LireFichierImage(CheminDe(ACle), reste.trimmed(), Dossier);
        return;
    }
    const auto octets = DecoderBase64(texte);
    if (!octets)
        Refuser(QStringLiteral("« %s » : cette image ne se décode pas (base 64 attendue, ou « fichier:nom.png »)."), {CheminDe(ACle)});
    AValeur = *octets;
}

// Gives the position of the word in AMots, ignoring case and outer spaces, or ADefaut when the key
// is absent. A word outside the list is refused with the possible choices.
int TkLecteur::LireChoix(const QString& ACle, const QStringList& AMots, int ADefaut) const {
    if (!Present(ACle)) return ADefaut;
    const Json& v = Objet->at(ACle.toStdString());
    // A value that is not a string is never accepted; its JSON form is kept only so that the
    // message can quote it.
    const QString texte = v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
    const int i = v.is_string() ? IndexSansCasse(AMots, texte.trimmed()) : -1;
    if (i < 0) Refuser(QStringLiteral("« %s » : « %s » n'est pas possible. Au choix : %s."), {CheminDe(ACle), texte, Joindre(AMots)});
    return i;
}

namespace {

template <typename TEnum>
void LireChoixEnum(const TkLecteur& ALecteur, const QString& ACle, const QStringList& AMots, TEnum& AValeur) {
    // The current value is passed as the default, so an absent key writes back what was there.
    AValeur = static_cast<TEnum>(ALecteur.LireChoix(ACle, AMots, static_cast<int>(AValeur)));
}

QStringList Cles(std::initializer_list<const char*> ANoms) {
    QStringList cles;
    for (const char* n : ANoms) cles << QString::fromLatin1(n);
    return cles;
}

// Amends the built-in columns by name; it neither adds nor removes any. A column left out of the
// file keeps its place and stays visible, so hiding one takes "visible": false. If a column is
// listed twice, the later entry is applied over the earlier.
void LireColonnes(const TkLecteur& ATableau, TkPresentation& AP) {
    if (!ATableau.Present(QStringLiteral("colonnes"))) return;
    const Json& liste = ATableau.Objet->at("colonnes");
    if (!liste.is_array()) Refuser(QStringLiteral("« %s » : il faut une liste, entre crochets."), {ATableau.CheminDe(QStringLiteral("colonnes"))});
    const QStringList mots = Cles({"designation", "quantite", "unite", "prix", "tva", "montant"});
    for (size_t i = 0; i < liste.size(); ++i) {
        const QString chemin = ATableau.CheminDe(QStringLiteral("colonnes[%1]").arg(i));
        if (!liste[i].is_object()) Refuser(QStringLiteral("« %s » : il faut un objet, entre accolades."), {chemin});
        const TkLecteur l{&liste[i], chemin, ATableau.Dossier};
        l.VerifierCles(Cles({"quoi", "libelle", "x", "largeur", "visible"}));
        QString quoi;
        l.LireTexte(QStringLiteral("quoi"), quoi);
        // An absent "quoi" leaves the name empty, which matches no column and is refused by the
        // next test.
        const int n = AP.Colonne(quoi.trimmed());
        if (n < 0) Refuser(QStringLiteral("« %s.quoi » : « %s » n'est pas une colonne. Au choix : %s."), {chemin, quoi, Joindre(mots)});
        // A reference into the presentation itself, so the reads below change the column in place
        // and leave its unwritten fields as they were.
        TkColonnePres& c = AP.Colonnes[n];
        l.LireTexte(QStringLiteral("libelle"), c.Libelle);
        l.LireNombre(QStringLiteral("x"), c.X);
        l.LireNombre(QStringLiteral("largeur"), c.Largeur);
        l.LireBooleen(QStringLiteral("visible"), c.Visible);
    }
}

// Unlike the columns, the list read replaces the decorations already present: an empty list
// removes them all, and an absent key keeps them.
void LireDecors(const TkLecteur& ARacine, TkPresentation& AP) {
    if (!ARacine.Present(QStringLiteral("decors"))) return;
    const Json& liste = ARacine.Objet->at("decors");
    if (!liste.is_array()) Refuser(QStringLiteral("« %s » : il faut une liste, entre crochets."), {QStringLiteral("decors")});
    AP.Decors.clear();
    for (size_t i = 0; i < liste.size(); ++i) {
        const QString chemin = QStringLiteral("decors[%1]").arg(i);
        if (!liste[i].is_object()) Refuser(QStringLiteral("« %s » : il faut un objet, entre accolades."), {chemin});
        const TkLecteur l{&liste[i], chemin, ARacine.Dossier};
        if (!l.Present(QStringLiteral("quoi")))
            Refuser(QStringLiteral("« %s » : il manque « quoi » (%s)."), {chemin, Joindre(MotsSorteDecor())});
        TkDecor d;
        LireChoixEnum(l, QStringLiteral("quoi"), MotsSorteDecor(), d.Sorte);
        LireChoixEnum(l, QStringLiteral("pages"), MotsPagesPres(), d.Pages);
        // Default size of a text decoration. It needs tailleTexte to have been read already, which
        // is why LirePresentation handles decorations last.
        d.Taille = AP.TailleTexte;
        // Each kind admits its own keys, so "x2" on a rectangle is refused instead of being
        // ignored. The kind must therefore be known before the keys are checked.
        switch (d.Sorte) {
        case TkSorteDecor::deTexte:
            l.VerifierCles(Cles({"quoi", "pages", "x", "y", "texte", "taille", "gras", "italique", "cote", "largeur", "couleur"}));
            l.LireTexte(QStringLiteral("texte"), d.Texte);
            l.LireNombre(QStringLiteral("taille"), d.Taille);
            l.LireBooleen(QStringLiteral("gras"), d.Gras);
            l.LireBooleen(QStringLiteral("italique"), d.Italique);
            LireChoixEnum(l, QStringLiteral("cote"), MotsCotePres(), d.Cote);
            l.LireNombre(QStringLiteral("largeur"), d.Largeur);
            l.LireCouleur(QStringLiteral("couleur"), d.Couleur);
            break;
        case TkSorteDecor::deTrait:
            l.VerifierCles(Cles({"quoi", "pages", "x", "y", "x2", "y2", "epaisseur", "couleur"}));
            l.LireNombre(QStringLiteral("x2"), d.X2);
            l.LireNombre(QStringLiteral("y2"), d.Y2);
            l.LireNombre(QStringLiteral("epaisseur"), d.Epaisseur);
            l.LireCouleur(QStringLiteral("couleur"), d.Couleur);
            break;
        case TkSorteDecor::deRectangle:
            l.VerifierCles(Cles({"quoi", "pages", "x", "y", "largeur", "hauteur", "arrondi", "couleur", "fond"}));
            l.LireNombre(QStringLiteral("largeur"), d.Largeur);
            l.LireNombre(QStringLiteral("hauteur"), d.Hauteur);
            l.LireNombre(QStringLiteral("arrondi"), d.Arrondi);
            l.LireCouleur(QStringLiteral("couleur"), d.Couleur);
            l.LireCouleur(QStringLiteral("fond"), d.Fond);
            break;
        case TkSorteDecor::deImage:
            l.VerifierCles(Cles({"quoi", "pages", "x", "y", "largeur", "hauteur", "image"}));
            l.LireNombre(QStringLiteral("largeur"), d.Largeur);
            l.LireNombre(QStringLiteral("hauteur"), d.Hauteur);
            l.LireImage(QStringLiteral("image"), d.Image);
            break;
        }
        // Every kind has a position; it is read once here, after the switch has checked the keys.
        l.LireNombre(QStringLiteral("x"), d.X);
        l.LireNombre(QStringLiteral("y"), d.Y);
        AP.Decors << d;
    }
}

}  // namespace

// Reads the whole text or throws: p is returned only at the end, so a caller never receives a
// half-read presentation. An empty ADossier means that images must be inside the text. Values are
// not judged here; that is the work of VerifierPresentation.
TkPresentation LirePresentation(const QString& ATexte, const QString& ADossier) {
    TkPresentation p = TkPresentation::DOrigine();
    const Json racine = Analyser(ATexte);
    if (!racine.is_object()) Refuser(QStringLiteral("Ce fichier n'est pas une présentation : il doit commencer par une accolade."), {});
    // The reader keeps a pointer to racine, and so do the readers made from it; racine must stay
    // alive until the last read.
    const TkLecteur r{&racine, QString(), ADossier};
    r.VerifierCles(Cles({"format", "version", "nom", "siren", "demande", "police", "tailleTexte", "couleurs", "page", "logo", "vendeur",
                         "titre", "client", "tableau", "totaux", "reglement", "pied", "suite", "decors"}));

    QString format;
    r.LireTexte(QStringLiteral("format"), format);
    if (format != FormatPresentation)
        Refuser(QStringLiteral("Ce fichier n'est pas une présentation d'Orv Ledra (« format » doit valoir « %s »)."), {FormatPresentation});
    // Starts at 0, so a text with no version is refused like one with a wrong version.
    double version = 0;
    r.LireNombre(QStringLiteral("version"), version);
    const double arrondie = std::nearbyint(version);  // halves to even
    // Limits the value before the cast, since converting a double beyond int is undefined: 1e300
    // becomes INT_MAX and is simply reported as an unknown version.
    const int numero = arrondie >= INT_MAX ? INT_MAX : arrondie <= INT_MIN ? INT_MIN : static_cast<int>(arrondie);
    if (numero != VersionPresentation)
        Refuser(QStringLiteral("Cette présentation est à la version %d : ce logiciel lit la version %d. Mettez-le à jour."), {numero, VersionPresentation});

    r.LireTexte(QStringLiteral("nom"), p.Nom);
    r.LireTexte(QStringLiteral("siren"), p.Siren);
    r.LireTexte(QStringLiteral("demande"), p.Demande);
    r.LireTexte(QStringLiteral("police"), p.Police);
    p.Police = p.Police.trimmed();
    r.LireNombre(QStringLiteral("tailleTexte"), p.TailleTexte);

    // Each block below follows one pattern: check the keys, then read them. The list given to
    // VerifierCles and the reads under it must name the same keys, or a key would be refused
    // though read, or accepted with no effect.
    if (const auto o = r.SousObjet(QStringLiteral("couleurs"))) {
        o->VerifierCles(Cles({"principale", "texte", "discret", "filet", "bandeau", "texteBandeau", "titre"}));
        o->LireCouleur(QStringLiteral("principale"), p.CouleurPrincipale);
        o->LireCouleur(QStringLiteral("texte"), p.CouleurTexte);
        o->LireCouleur(QStringLiteral("discret"), p.CouleurDiscret);
        o->LireCouleur(QStringLiteral("filet"), p.CouleurFilet);
        o->LireCouleur(QStringLiteral("bandeau"), p.CouleurBandeau);
        o->LireCouleur(QStringLiteral("texteBandeau"), p.CouleurTexteBandeau);
        o->LireCouleur(QStringLiteral("titre"), p.CouleurTitre);
    }
    if (const auto o = r.SousObjet(QStringLiteral("page"))) {
        o->VerifierCles(Cles({"gauche", "droite", "haut", "hautSuite", "pied", "fondPremiere", "fondSuite"}));
        o->LireNombre(QStringLiteral("gauche"), p.Gauche);
        o->LireNombre(QStringLiteral("droite"), p.Droite);
        o->LireNombre(QStringLiteral("haut"), p.Haut);
        o->LireNombre(QStringLiteral("hautSuite"), p.HautSuite);
        o->LireNombre(QStringLiteral("pied"), p.Pied);
        o->LireImage(QStringLiteral("fondPremiere"), p.FondPremiere);
        o->LireImage(QStringLiteral("fondSuite"), p.FondSuite);
    }
    if (const auto o = r.SousObjet(QStringLiteral("logo"))) {
        o->VerifierCles(Cles({"visible", "x", "y", "largeur", "hauteur", "cote"}));
        o->LireBooleen(QStringLiteral("visible"), p.LogoVisible);
        o->LireNombre(QStringLiteral("x"), p.LogoX);
        o->LireNombre(QStringLiteral("y"), p.LogoY);
        o->LireNombre(QStringLiteral("largeur"), p.LogoLargeur);
        o->LireNombre(QStringLiteral("hauteur"), p.LogoHauteur);
        LireChoixEnum(*o, QStringLiteral("cote"), MotsCotePres(), p.LogoCote);
    }
    if (const auto o = r.SousObjet(QStringLiteral("vendeur"))) {
        o->VerifierCles(Cles({"visible", "x", "y", "cote", "tailleNom"}));
        o->LireBooleen(QStringLiteral("visible"), p.VendeurVisible);
        o->LireNombre(QStringLiteral("x"), p.VendeurX);
        // Null is permitted here and gives -1, the value for which the range check on the seller's
        // top is skipped.
        o->LireNombre(QStringLiteral("y"), p.VendeurY, true);
        o->LireNombre(QStringLiteral("tailleNom"), p.VendeurTailleNom);
        LireChoixEnum(*o, QStringLiteral("cote"), MotsCotePres(), p.VendeurCote);
    }
    if (const auto o = r.SousObjet(QStringLiteral("titre"))) {
        o->VerifierCles(Cles({"visible", "x", "y", "cote", "taille"}));
        o->LireBooleen(QStringLiteral("visible"), p.TitreVisible);
        o->LireNombre(QStringLiteral("x"), p.TitreX);
        o->LireNombre(QStringLiteral("y"), p.TitreY);
        o->LireNombre(QStringLiteral("taille"), p.TitreTaille);
        LireChoixEnum(*o, QStringLiteral("cote"), MotsCotePres(), p.TitreCote);
    }
    if (const auto o = r.SousObjet(QStringLiteral("client"))) {
        o->VerifierCles(Cles({"x", "y", "largeur", "sousLeTitre", "cadre", "libelle"}));
        o->LireNombre(QStringLiteral("x"), p.ClientX);
        o->LireNombre(QStringLiteral("y"), p.ClientY);
        o->LireNombre(QStringLiteral("largeur"), p.ClientLargeur);
        o->LireBooleen(QStringLiteral("sousLeTitre"), p.ClientSousLeTitre);
        o->LireBooleen(QStringLiteral("cadre"), p.ClientCadre);
        o->LireTexte(QStringLiteral("libelle"), p.ClientLibelle);
    }
    if (const auto o = r.SousObjet(QStringLiteral("tableau"))) {
        o->VerifierCles(Cles({"y", "bandeau", "traits", "colonnes"}));
        // As with the seller's y, null gives -1, meaning that no fixed top is given for the table.
        o->LireNombre(QStringLiteral("y"), p.TableauY, true);
        o->LireBooleen(QStringLiteral("bandeau"), p.Bandeau);
        LireChoixEnum(*o, QStringLiteral("traits"), MotsTraitsTableau(), p.Traits);
        LireColonnes(*o, p);
    }
    if (const auto o = r.SousObjet(QStringLiteral("totaux"))) {
        o->VerifierCles(Cles({"x", "largeur"}));
        o->LireNombre(QStringLiteral("x"), p.TotauxX);
        o->LireNombre(QStringLiteral("largeur"), p.TotauxLargeur);
    }
    if (const auto o = r.SousObjet(QStringLiteral("reglement"))) {
        o->VerifierCles(Cles({"x", "largeur", "titre"}));
        o->LireNombre(QStringLiteral("x"), p.ReglementX);
        o->LireNombre(QStringLiteral("largeur"), p.ReglementLargeur);
        o->LireTexte(QStringLiteral("titre"), p.ReglementTitre);
    }
    if (const auto o = r.SousObjet(QStringLiteral("pied"))) {
        o->VerifierCles(Cles({"identite", "nature", "pages", "codes"}));
        o->LireBooleen(QStringLiteral("identite"), p.PiedIdentite);
        o->LireBooleen(QStringLiteral("nature"), p.PiedNature);
        o->LireBooleen(QStringLiteral("pages"), p.PiedPages);
        o->LireBooleen(QStringLiteral("codes"), p.PiedCodes);
    }
    if (const auto o = r.SousObjet(QStringLiteral("suite"))) {
        o->VerifierCles(Cles({"nom"}));
        o->LireBooleen(QStringLiteral("nom"), p.SuiteNom);
    }
    // Placed after the general settings because a decoration takes TailleTexte as its default
    // size.
    LireDecors(r, p);
    p.SansSignature = false;
    return p;
}

// ---------------------------------------------------------------- checks

const QStringList& JetonsPresentation() {
    // Names allowed between braces in a text decoration, compared exactly: "{date}" is known,
    // "{Date}" and "{ date }" are not. VerifierPresentation also uses this list to learn which
    // tokens the first page writes.
    static const QStringList jetons = Cles({"numero", "date", "echeance", "type", "client", "vendeur", "siren", "tva", "total_ht", "total_tva",
                                            "total_ttc", "net_a_payer", "objet", "page", "pages"});
    return jetons;
}

namespace {

// 800 × 1,024 bytes, so the message shows a round 800 Ko. It applies to each image separately, not
// to their sum.
constexpr qsizetype PoidsImageMax = 819200;
// Float slack so that a length given to the hundredth lands where it is written.
constexpr double Jeu = 1e-9;

// Shortest decimal form with the user's decimal separator.
QString Nombre(double AValeur) {
    // Minus zero equals zero, so this assignment replaces it with a plain 0 and the text carries
    // no sign.
    if (AValeur == 0) AValeur = 0;  // no "-0"
    // An absurd value is told in a few digits.
    if (!std::isfinite(AValeur) || std::abs(AValeur) >= 1e9)
        return QString::number(AValeur, 'g', 6).replace(QLatin1Char('.'), ReglagesFormat().SeparateurDecimal);
    // Values of a billion or more have already left, so the length comes from tiny numbers: fixed
    // notation needs some 330 characters at worst, which fit. to_chars writes a point whatever the
    // locale, and the user's separator then replaces it: 138.5 reads "138,5" with a comma.
    char tampon[400];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, AValeur, std::chars_format::fixed);
    QString texte = r.ec == std::errc() ? QString::fromLatin1(tampon, r.ptr - tampon) : QString::number(AValeur, 'g', 17);
    return texte.replace(QLatin1Char('.'), ReglagesFormat().SeparateurDecimal);
}

// Gathers translated errors and warnings while the checks run, so the user sees all the faults at
// once. Errors are returned to the caller as such; warnings go to a separate list for points that
// someone must look at.
class TkVerification {
public:
    QStringList Erreurs;
    QStringList Avertissements;

    void Erreur(const QString& AFrancais, TkArguments AArgs) { Erreurs << FormatTraduit(AFrancais, AArgs); }
    void Avertir(const QString& AFrancais, TkArguments AArgs) { Avertissements << FormatTraduit(AFrancais, AArgs); }

    void Plage(const QString& ALibelle, double AValeur, double AMin, double AMax) {
        // Bounds are included. The test is written as a negation so that a NaN, for which every
        // comparison is false, ends up as an error.
        if (!(AValeur >= AMin && AValeur <= AMax))
            Erreur(QStringLiteral("%s vaut %s : il faut entre %s et %s."), {ALibelle, Nombre(AValeur), Nombre(AMin), Nombre(AMax)});
    }
    void Clarte(const QString& ALibelle, int ACouleur) {
        // An automatic colour, -1, is not light for EstCouleurClaire and passes without remark.
        if (EstCouleurClaire(ACouleur)) Erreur(QStringLiteral("%s (%s) est trop claire pour se lire sur du blanc."), {ALibelle, CouleurEnTexte(ACouleur)});
    }
    // The presentation's font at this size, as the invoice measures it.
    TkStyle Style(double ATaille, bool AGras) const {
        // Starts from the default style and changes the font only when one is named, so a blank
        // Police measures with the default font.
        TkStyle s = TkStyle::ParDefaut();
        if (!Police.trimmed().isEmpty()) s.Police = Police.trimmed();
        s.Taille = ATaille;
        s.Gras = AGras;
        return s;
    }
    // An error when ATexte, at its size, is wider than APlace on the page.
    void Largeur(const QString& ALibelle, const QString& ATexte, const TkStyle& AStyle, double APlace) {
        // Built with the same argument as the drawing board's measure, so that texts are checked
        // as the board will measure them.
        const double w = TkMesure(true).LargeurTexte(ATexte, AStyle);
        if (w > APlace + Jeu)
            Erreur(QStringLiteral("%s est plus large que sa place sur la page (%s mm pour %s mm) : raccourcissez-le."),
                   {ALibelle, Nombre(std::round(w)), Nombre(std::round(APlace))});
    }
    // Must be set before Style is called; VerifierPresentation copies it from the presentation
    // first.
    QString Police;

    void Poids(const QString& ALibelle, const QByteArray& AImage) {
        // A size equal to the limit passes. The Ko shown are whole: 900,000 bytes read as 878.
        if (AImage.size() > PoidsImageMax)
            Erreur(QStringLiteral("%s pèse %d Ko : au-delà de %d Ko, chaque facture serait trop lourde."),
                   {ALibelle, static_cast<qint64>(AImage.size() / 1024), static_cast<qint64>(PoidsImageMax / 1024)});
    }
};

// Reads each "{...}" from left to right and reports every unknown name, as often as it appears. A
// brace left open ends the search and counts as ordinary text, while "{}" is reported as an empty
// token.
void VerifierJetons(TkVerification& AV, const QString& ALibelle, const QString& ATexte) {
    qsizetype i = 0;
    while ((i = ATexte.indexOf(QLatin1Char('{'), i)) >= 0) {
        const qsizetype fin = ATexte.indexOf(QLatin1Char('}'), i);
        if (fin < 0) return;
        const QString jeton = ATexte.mid(i + 1, fin - i - 1);
        if (!JetonsPresentation().contains(jeton))
            AV.Erreur(QStringLiteral("%s cite « {%s} », qui n'existe pas. Les jetons : %s."), {ALibelle, jeton, Joindre(JetonsPresentation())});
        // Resumes after the closing brace, so the loop moves forward at each turn and ends.
        i = fin + 1;
    }
}

// ANumero counts from 1, as a person would, whereas reading errors give the list index:
// "decors[0]" is decoration 1 here. Each kind is checked only on the fields it uses.
void VerifierDecor(TkVerification& AV, int ANumero, const TkDecor& AD) {
    const QString libelle = FormatTraduit(QStringLiteral("Le décor n° %d (%s)"), {ANumero, MotDe(AD.Sorte)});
    // Edges belong to the page. The negated form makes a NaN coordinate count as off the page.
    const auto horsPage = [](double x, double y) { return !(x >= 0 && x <= 210 && y >= 0 && y <= 297); };
    if (horsPage(AD.X, AD.Y)) AV.Erreur(QStringLiteral("%s est posé hors de la page."), {libelle});
    switch (AD.Sorte) {
    case TkSorteDecor::deTrait:
        if (horsPage(AD.X2, AD.Y2)) AV.Erreur(QStringLiteral("%s finit hors de la page."), {libelle});
        AV.Plage(libelle + FormatTraduit(QStringLiteral(" : son épaisseur"), {}), AD.Epaisseur, 0, 10);
        break;
    case TkSorteDecor::deRectangle:
        // A hundredth of a millimetre is tolerated past the edge, so rounded figures such as
        // 100.005 + 110.005 = 210.01 are still accepted.
        if (!(AD.Largeur > 0) || !(AD.Hauteur > 0) || AD.X + AD.Largeur > 210.01 + Jeu || AD.Y + AD.Hauteur > 297.01 + Jeu)
            AV.Erreur(QStringLiteral("%s n'a pas de taille, ou sort de la page."), {libelle});
        AV.Plage(libelle + FormatTraduit(QStringLiteral(" : son arrondi"), {}), AD.Arrondi, 0, 50);
        if (AD.Couleur < 0 && AD.Fond < 0)
            AV.Erreur(QStringLiteral("%s n'a ni bord (« couleur ») ni fond : il ne se verrait pas."), {libelle});
        break;
    case TkSorteDecor::deImage:
        if (AD.Image.isEmpty()) AV.Erreur(QStringLiteral("%s n'a pas d'image."), {libelle});
        // The width must be positive, but a height of 0 is admitted for an image, unlike for a
        // rectangle. The else avoids a second complaint about a picture with no width.
        if (!(AD.Largeur > 0)) AV.Erreur(QStringLiteral("%s n'a pas de largeur."), {libelle});
        else if (AD.X + AD.Largeur > 210.01 + Jeu || !(AD.Hauteur >= 0 && AD.Y + AD.Hauteur <= 297.01 + Jeu))
            AV.Erreur(QStringLiteral("%s sort de la page."), {libelle});
        AV.Poids(libelle, AD.Image);
        break;
    case TkSorteDecor::deTexte:
        if (AD.Texte.trimmed().isEmpty()) AV.Erreur(QStringLiteral("%s n'a pas de texte."), {libelle});
        AV.Plage(libelle + FormatTraduit(QStringLiteral(" : sa taille"), {}), AD.Taille, 5, 40);
        AV.Plage(libelle + FormatTraduit(QStringLiteral(" : sa largeur"), {}), AD.Largeur, 0, 210);
        // Measures only when size, width and position are sensible: absurd values have been
        // reported above, and a second error drawn from them would teach nothing.
        if (AD.Taille >= 5 && AD.Taille <= 40 && AD.Largeur >= 0 && AD.Largeur <= 210 && !horsPage(AD.X, AD.Y)) {
            TkStyle style = AV.Style(AD.Taille, AD.Gras);
            style.Italique = AD.Italique;
            const TkMesure mesure(true);
            // A positive width means text wrapped in a block; 0 means that each line is written
            // whole from its anchor, which is handled in the other branch.
            if (AD.Largeur > 0) {
                // Wrapped to its width: its lines must end on the page.
                double lignes = 0;
                // Counts lines from widths: a paragraph of 95 mm in a block of 40 mm gives 95 / 40
                // = 2.375, hence 3 lines. The minimum of 1 keeps the height of blank paragraphs.
                for (const QString& p : QString(AD.Texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')))
                    lignes += std::max(1.0, std::ceil(mesure.LargeurTexte(p, style) / AD.Largeur));
                if (AD.X + AD.Largeur > 210.01 + Jeu || AD.Y + lignes * mesure.HauteurLigne(style) > 297 + Jeu)
                    AV.Erreur(QStringLiteral("%s ne tient pas dans la page à sa taille : raccourcissez-le."), {libelle});
            } else {
                // Room on either side of the anchor: up to the right edge, back to the left edge,
                // or twice the shorter side when centred. Centred at x = 60 the text may take 120
                // mm, since 60 mm remain on its left.
                const double place = AD.Cote == TkCotePres::cpGauche   ? 210 - AD.X
                                     : AD.Cote == TkCotePres::cpDroite ? AD.X
                                                                       : 2 * std::min(AD.X, 210 - AD.X);
                const QStringList lignes = QString(AD.Texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
                // The block fails if its last line ends below the page or if a single line is
                // wider than the room; both give the same message, once.
                bool large = AD.Y + double(lignes.size()) * mesure.HauteurLigne(style) > 297 + Jeu;
                for (const QString& l : lignes) large = large || mesure.LargeurTexte(l, style) > place + Jeu;
                if (large) AV.Erreur(QStringLiteral("%s ne tient pas dans la page à sa taille : raccourcissez-le."), {libelle});
            }
        }
        // Only a warning, because light text is right on a dark background, and the code cannot
        // tell what lies beneath.
        if (EstCouleurClaire(AD.Couleur))
            AV.Avertir(QStringLiteral("%s est d'une couleur claire : vérifier qu'il est posé sur un fond foncé."), {libelle});
        VerifierJetons(AV, libelle, AD.Texte);
        break;
    }
}

}  // namespace

// Returns the errors, an empty list meaning none were found, and replaces AAvertissements rather
// than adding to it. The checks do not stop at the first fault, so each must cope with values that
// an earlier one has rejected.
QStringList VerifierPresentation(const TkPresentation& AP, QStringList& AAvertissements) {
    TkVerification v;
    v.Police = AP.Police;

    // Nothing of a presentation may be infinite or not a number: such a
    // value would be written into every page.
    QList<double> nombres{AP.TailleTexte, AP.Gauche, AP.Droite, AP.Haut, AP.HautSuite, AP.Pied, AP.LogoX, AP.LogoY,
                          AP.LogoLargeur, AP.LogoHauteur, AP.VendeurX, AP.VendeurY, AP.VendeurTailleNom, AP.TitreX, AP.TitreY,
                          AP.TitreTaille, AP.ClientX, AP.ClientY, AP.ClientLargeur, AP.TableauY, AP.TotauxX, AP.TotauxLargeur,
                          AP.ReglementX, AP.ReglementLargeur};
    // A numeric field added to the presentation, its columns or its decorations should join these
    // lists, or an infinite value in it could go unnoticed.
    for (const TkColonnePres& c : AP.Colonnes) nombres << c.X << c.Largeur;
    for (const TkDecor& d : AP.Decors) nombres << d.X << d.Y << d.X2 << d.Y2 << d.Largeur << d.Hauteur << d.Taille << d.Epaisseur << d.Arrondi;
    if (std::any_of(nombres.cbegin(), nombres.cend(), [](double x) { return !std::isfinite(x); }))
        v.Erreur(QStringLiteral("Une valeur de la présentation n'est pas un nombre fini."), {});

    // Tokens that a text decoration writes on the first page.
    QStringList premiere;
    for (const TkDecor& d : AP.Decors)
        if (d.Sorte == TkSorteDecor::deTexte && (d.Pages == TkPagesPres::ppToutes || d.Pages == TkPagesPres::ppPremiere))
            for (const QString& j : JetonsPresentation())
                if (d.Texte.contains(QLatin1Char('{') + j + QLatin1Char('}')) && !premiere.contains(j)) premiere << j;

    // Counts digits and ignores everything else, so "123 456 789" is accepted with its spaces.
    if (std::count_if(AP.Siren.cbegin(), AP.Siren.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }) != 9)
        v.Erreur(QStringLiteral("« siren » : il faut les 9 chiffres du SIREN de l'entreprise pour qui la présentation est faite."), {});

    // These ranges also underpin the later tests; the text size, for instance, decides whether the
    // headings are measured at all.
    v.Plage(Traduire(QStringLiteral("La taille du texte")), AP.TailleTexte, 7, 12);
    v.Plage(Traduire(QStringLiteral("Le bord gauche de la page")), AP.Gauche, 5, 60);
    v.Plage(Traduire(QStringLiteral("Le bord droit de la page")), AP.Droite, 150, 205);
    v.Plage(Traduire(QStringLiteral("Le haut de la première page")), AP.Haut, 5, 120);
    v.Plage(Traduire(QStringLiteral("Le haut des pages suivantes")), AP.HautSuite, 5, 120);
    v.Plage(Traduire(QStringLiteral("Le début du pied de page")), AP.Pied, 200, 290);
    if (AP.Droite - AP.Gauche < 120)
        v.Erreur(QStringLiteral("La page est trop étroite : il faut au moins 120 mm entre le bord gauche et le bord droit."), {});
    // Takes the lower of the two page tops, so the 100 mm hold on the first page and on the
    // following ones. With tops at 40 and 120, the footer must start at 220 or below.
    if (AP.Pied - std::max(AP.Haut, AP.HautSuite) < 100)
        v.Erreur(QStringLiteral("La page est trop courte : il faut au moins 100 mm entre le haut et le pied."), {});

    v.Clarte(Traduire(QStringLiteral("La couleur du texte")), AP.CouleurTexte);
    v.Clarte(Traduire(QStringLiteral("La couleur des textes discrets")), AP.CouleurDiscret);
    v.Clarte(Traduire(QStringLiteral("La couleur du titre")), AP.CouleurTitre);
    // With no colour of its own the title is judged on the main colour; when it has one, a light
    // main colour is not an error here.
    if (AP.CouleurTitre < 0) v.Clarte(Traduire(QStringLiteral("La couleur principale (celle du titre)")), AP.CouleurPrincipale);

    // On a dark band, the automatic text colour is not accepted and the one given must reach a
    // luminance of 0.6. A band that is lighter or automatic follows the opposite rule: its text
    // must not be light.
    if (EstCouleurSombre(AP.CouleurBandeau)) {
        if (AP.CouleurTexteBandeau < 0)
            v.Erreur(QStringLiteral("Le bandeau est foncé (%s) : il faut dire la couleur de son texte (« texteBandeau »), claire."),
                     {CouleurEnTexte(AP.CouleurBandeau)});
        else if (Luminance(AP.CouleurTexteBandeau) < 0.6)
            v.Erreur(QStringLiteral("Le texte du bandeau (%s) ne se lit pas sur le bandeau foncé (%s) : il faut un texte clair."),
                     {CouleurEnTexte(AP.CouleurTexteBandeau), CouleurEnTexte(AP.CouleurBandeau)});
    } else {
        v.Clarte(Traduire(QStringLiteral("La couleur du texte du bandeau")), AP.CouleurTexteBandeau);
    }

    v.Poids(Traduire(QStringLiteral("Le fond de la première page")), AP.FondPremiere);
    v.Poids(Traduire(QStringLiteral("Le fond des pages suivantes")), AP.FondSuite);

    // Hiding the title removes the number and the date from their usual place, so a text
    // decoration on the first page must write both. The type and the due date only give warnings,
    // as they may be read elsewhere: on the background or in the payment block.
    if (!AP.TitreVisible) {
        if (!premiere.contains(QStringLiteral("numero")))
            v.Erreur(QStringLiteral("Le titre est caché et aucun décor de la première page n'écrit {numero} : une facture doit porter son numéro."), {});
        if (!premiere.contains(QStringLiteral("date")))
            v.Erreur(QStringLiteral("Le titre est caché et aucun décor de la première page n'écrit {date} : une facture doit porter sa date."), {});
        if (!premiere.contains(QStringLiteral("type")))
            v.Avertir(QStringLiteral("Le titre est caché et aucun décor n'écrit {type} : le mot « FACTURE » (ou « AVOIR ») doit se lire sur le fond."), {});
        if (!premiere.contains(QStringLiteral("echeance")))
            v.Avertir(QStringLiteral("Le titre est caché : l'échéance ne se lit plus que dans le règlement, sous le tableau."), {});
    }
    // The background is a picture whose words cannot be checked, so having one turns the error
    // into a warning asking someone to look. With no background, nothing could show the seller,
    // hence an error.
    if (!AP.VendeurVisible) {
        if (!AP.FondPremiere.isEmpty())
            v.Avertir(QStringLiteral("L'entreprise est cachée : son nom, son adresse, son SIREN et son numéro de TVA doivent se lire sur le fond de la première page."), {});
        else
            v.Erreur(QStringLiteral("L'entreprise est cachée et la première page n'a pas de fond : une facture doit porter le nom, l'adresse et le SIREN de qui l'émet."), {});
    }
    // Same reasoning as for the hidden seller: a first-page background may carry the legal
    // details, and without one they would be missing.
    if (!AP.PiedIdentite) {
        if (!AP.FondPremiere.isEmpty())
            v.Avertir(QStringLiteral("L'identité légale du pied de page est cachée : la forme juridique, le capital et le RCS doivent se lire sur le fond."), {});
        else
            v.Erreur(QStringLiteral("L'identité légale du pied de page est cachée et la première page n'a pas de fond : la forme juridique, le capital et le RCS doivent se lire."), {});
    }
    if (!AP.SuiteNom) {
        // A decoration set for all pages or for the following ones will do. One meant for the last
        // page alone does not count, as the pages in between would lack the number.
        const bool rappel = std::any_of(AP.Decors.cbegin(), AP.Decors.cend(), [](const TkDecor& d) {
            return d.Sorte == TkSorteDecor::deTexte && (d.Pages == TkPagesPres::ppToutes || d.Pages == TkPagesPres::ppSuivantes) &&
                   d.Texte.contains(QStringLiteral("{numero}"));
        });
        if (!rappel)
            v.Avertir(QStringLiteral("Les pages suivantes ne rappellent plus le numéro de la facture : une page seule ne dirait plus à quelle facture elle appartient."), {});
    }
    if (!AP.FondPremiere.isEmpty() && AP.FondSuite.isEmpty())
        v.Avertir(QStringLiteral("Les pages suivantes n'ont pas de fond : elles sortent sur du blanc."), {});

    // "unite" is left out on purpose: it is the one built-in column that may be hidden.
    for (const char* quoi : {"designation", "quantite", "prix", "tva", "montant"}) {
        const int n = AP.Colonne(QString::fromLatin1(quoi));
        if (n < 0 || !AP.Colonnes[n].Visible)
            v.Erreur(QStringLiteral("La colonne « %s » manque ou est cachée : une facture doit la porter."), {QString::fromLatin1(quoi)});
    }
    const int tva = AP.Colonne(QStringLiteral("tva"));
    if (tva >= 0)
        for (qsizetype i = 0; i < AP.Colonnes.size(); ++i) {
            const TkColonnePres& c = AP.Colonnes[i];
            // Compares left edges and visible columns only. A column starting at the same x as the
            // VAT is not caught here but by the overlap test below.
            if (i != tva && c.Visible && c.X > AP.Colonnes[tva].X)
                v.Erreur(QStringLiteral("La colonne « %s » est à droite de la TVA : la TVA est toujours la dernière colonne, tout à droite."), {c.Quoi});
        }
    for (qsizetype i = 0; i < AP.Colonnes.size(); ++i) {
        const TkColonnePres& c = AP.Colonnes[i];
        if (!c.Visible) continue;
        if (c.Largeur < 8) v.Erreur(QStringLiteral("La colonne « %s » fait %s mm : il en faut au moins 8."), {c.Quoi, Nombre(c.Largeur)});
        // A hundredth of a millimetre is allowed beyond each margin, plus the float slack, so a
        // column written exactly on the edge is accepted.
        if (c.X < AP.Gauche - 0.01 - Jeu || c.X + c.Largeur > AP.Droite + 0.01 + Jeu)
            v.Erreur(QStringLiteral("La colonne « %s » sort des bords de la page (%s à %s mm)."), {c.Quoi, Nombre(c.X), Nombre(c.X + c.Largeur)});
        if (c.Quoi.compare(QStringLiteral("designation"), Qt::CaseInsensitive) == 0 && c.Largeur < 40)
            v.Erreur(QStringLiteral("La désignation fait moins de 40 mm : elle ne se lirait plus."), {});
        // Starting at i + 1 looks at each pair once, so an overlap is reported a single time.
        for (qsizetype j = i + 1; j < AP.Colonnes.size(); ++j) {
            const TkColonnePres& d = AP.Colonnes[j];
            // Two columns overlap when each starts before the other ends. Touching is fine: one
            // ending at 115 + 9 = 124 and the next starting at 124 pass.
            if (d.Visible && c.X < d.X + d.Largeur - 0.01 - Jeu && d.X < c.X + c.Largeur - 0.01 - Jeu)
                v.Erreur(QStringLiteral("Les colonnes « %s » et « %s » se chevauchent."), {c.Quoi, d.Quoi});
        }
    }

    const bool tailleSensee = AP.TailleTexte >= 7 && AP.TailleTexte <= 12;
    // Outside 7 to 12 points the size has already been reported; measuring headings with it would
    // only add errors that follow from the first.
    if (tailleSensee) {
        for (const TkColonnePres& c : AP.Colonnes)
            if (c.Visible)
                v.Largeur(FormatTraduit(QStringLiteral("Le titre de la colonne « %s »"), {c.Quoi}), c.Libelle.trimmed(),
                          v.Style(AP.TailleTexte - 1, true), 210);
        // The room runs from ReglementX to the right edge of the page, 195 mm when it starts at
        // 15. Clamping keeps an absurd position from giving a negative room.
        v.Largeur(Traduire(QStringLiteral("Le titre du règlement")), AP.ReglementTitre.trimmed(), v.Style(AP.TailleTexte, true),
                  210 - std::clamp(AP.ReglementX, 0.0, 210.0));
        v.Largeur(Traduire(QStringLiteral("Le libellé du client")), AP.ClientLibelle.trimmed(), v.Style(AP.TailleTexte - 1.5, false),
                  std::clamp(AP.ClientLargeur, 0.0, 210.0));
    }

    // Width and position are checked apart: a block can have a permitted width and still run past
    // the edge, as with x = 120 and a width of 100.
    v.Plage(Traduire(QStringLiteral("La largeur du cadre du client")), AP.ClientLargeur, 50, 120);
    if (AP.ClientX < 0 || AP.ClientX + AP.ClientLargeur > 210) v.Erreur(QStringLiteral("Le client sort de la page."), {});
    v.Plage(Traduire(QStringLiteral("Le haut du client")), AP.ClientY, 5, 150);
    v.Plage(Traduire(QStringLiteral("La largeur des totaux")), AP.TotauxLargeur, 50, 120);
    if (AP.TotauxX < 0 || AP.TotauxX + AP.TotauxLargeur > 210) v.Erreur(QStringLiteral("Les totaux sortent de la page."), {});
    v.Plage(Traduire(QStringLiteral("La largeur du règlement")), AP.ReglementLargeur, 50, 190);
    if (AP.ReglementX < 0 || AP.ReglementX + AP.ReglementLargeur > 210) v.Erreur(QStringLiteral("Le règlement sort de la page."), {});
    // Only a warning: the presentation gives neither block a y, so sharing some width does not
    // prove that they meet on the page.
    if (AP.ReglementX < AP.TotauxX + AP.TotauxLargeur && AP.TotauxX < AP.ReglementX + AP.ReglementLargeur)
        v.Avertir(QStringLiteral("Le règlement et les totaux partagent la même largeur de page : vérifier qu'ils ne s'écrivent pas l'un sur l'autre."), {});

    // Title, seller and logo are checked only when shown; odd values left on a hidden block do no
    // harm to the page.
    if (AP.TitreVisible) {
        v.Plage(Traduire(QStringLiteral("La taille du titre")), AP.TitreTaille, 10, 36);
        v.Plage(Traduire(QStringLiteral("Le haut du titre")), AP.TitreY, 3, 150);
        v.Plage(Traduire(QStringLiteral("L'ancrage du titre")), AP.TitreX, 5, 205);
    }
    if (AP.VendeurVisible) {
        v.Plage(Traduire(QStringLiteral("La taille du nom de l'entreprise")), AP.VendeurTailleNom, 8, 24);
        v.Plage(Traduire(QStringLiteral("L'ancrage de l'entreprise")), AP.VendeurX, 5, 205);
        // -1 comes from a null in the file and means no fixed top, so it must not be measured
        // against the range.
        if (AP.VendeurY != -1) v.Plage(Traduire(QStringLiteral("Le haut de l'entreprise")), AP.VendeurY, 3, 150);
    }
    if (AP.LogoVisible) {
        v.Plage(Traduire(QStringLiteral("La largeur de la boîte du logo")), AP.LogoLargeur, 8, 190);
        v.Plage(Traduire(QStringLiteral("La hauteur de la boîte du logo")), AP.LogoHauteur, 5, 80);
        // The whole box must fit on the page, with the hundredth tolerated at the right and bottom
        // edges; the negation again turns a NaN into an error.
        if (!(AP.LogoX >= 0 && AP.LogoY >= 0 && AP.LogoX + AP.LogoLargeur <= 210.01 + Jeu && AP.LogoY + AP.LogoHauteur <= 297.01 + Jeu))
            v.Erreur(QStringLiteral("La boîte du logo sort de la page."), {});
    }
    // Same convention as the seller's top: -1 means that no height was given.
    if (AP.TableauY != -1) v.Plage(Traduire(QStringLiteral("Le haut du tableau")), AP.TableauY, 40, 200);

    // Adds one to the index so that messages number the decorations from 1.
    for (qsizetype i = 0; i < AP.Decors.size(); ++i) VerifierDecor(v, static_cast<int>(i + 1), AP.Decors[i]);

    AAvertissements = v.Avertissements;
    return v.Erreurs;
}
