/*
 * Cuts UTF-8 XML into tokens over one sliding buffer, and builds small trees from them on request.
 * Suivant finds where a token ends, refilling the buffer through Remplir, hands tags to LireBalise
 * or LireFin, and moves FPos past the token. Names, values and texts are mostly views into that
 * buffer, so a caller must copy what it keeps before the next call to Suivant or Sauter. An
 * element stays open while its jFin is current and leaves at the following call, which is why
 * depth and namespace still answer there. TkElementXml::Lire drives the same flow and copies one
 * element into nodes owned by their root.
 */
#include "Kelto.FluxXml.h"

#include <algorithm>
#include <QHash>
#include <cstring>

#include "Hote.Format.h"
#include "Hote.Zip.h"

namespace {
// The buffer's first size and the least room added when it grows; Remplir makes room once less
// than half of this is free.
constexpr size_t kMorceau = 256 * 1024;

inline bool EstBlanc(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool FinDeNom(char c) { return EstBlanc(c) || c == '/' || c == '>' || c == '='; }

// Appends one code point as one to four bytes. Decoder checks the code with CaractereXml first, as
// no range is tested here. For 0xE9, the top bits give 0xC0 | 3 = 0xC3 and the low six give 0x80 |
// 0x29 = 0xA9.
void AjouterUtf8(std::string& ACible, char32_t ACode) {
    if (ACode < 0x80) {
        ACible += char(ACode);
    } else if (ACode < 0x800) {
        ACible += char(0xC0 | (ACode >> 6));
        ACible += char(0x80 | (ACode & 0x3F));
    } else if (ACode < 0x10000) {
        ACible += char(0xE0 | (ACode >> 12));
        ACible += char(0x80 | ((ACode >> 6) & 0x3F));
        ACible += char(0x80 | (ACode & 0x3F));
    } else {
        ACible += char(0xF0 | (ACode >> 18));
        ACible += char(0x80 | ((ACode >> 12) & 0x3F));
        ACible += char(0x80 | ((ACode >> 6) & 0x3F));
        ACible += char(0x80 | (ACode & 0x3F));
    }
}

// The code points a numeric reference may name: below 0x20 only tab, line feed and carriage
// return, no surrogate halves, neither 0xFFFE nor 0xFFFF, and nothing past 0x10FFFF.
bool CaractereXml(char32_t ACode) {
    if (ACode < 0x20) return ACode == 0x9 || ACode == 0xA || ACode == 0xD;
    if (ACode >= 0xD800 && ACode <= 0xDFFF) return false;
    return ACode != 0xFFFE && ACode != 0xFFFF && ACode <= 0x10FFFF;
}

// Line feeds in a run of bytes; parts hold few, so the search jumps from one to the next.
qint64 CompterLignes(const char* ADebut, const char* AFin) {
    qint64 n = 0;
    while (ADebut < AFin) {
        const void* p = std::memchr(ADebut, '\n', size_t(AFin - ADebut));
        if (!p) break;
        ++n;
        ADebut = static_cast<const char*>(p) + 1;
    }
    return n;
}

// A static string, because Resoudre returns a view of it that must outlive the call.
const std::string& EspaceXml() {
    static const std::string s = "http://www.w3.org/XML/1998/namespace";
    return s;
}
}  // namespace

// Nothing is read yet: FPos and FFin are both 0, so the first call to Suivant triggers the first
// read.
TkFluxXml::TkFluxXml(std::function<qint64(char*, qint64)> ASource) : FSource(std::move(ASource)) {
    FTampon.resize(kMorceau);
}

TkFluxXml::~TkFluxXml() = default;

void TkFluxXml::Erreur(const QString& AMessage) const {
    const qint64 ligne = 1 + FLignesAvant + CompterLignes(FTampon.data(), FTampon.data() + std::min(FPos, FFin));
    throw EXmlFlux(Format(QStringLiteral("XML illisible, ligne %d : %s"), {ligne, AMessage}));
}

// Moves the unread bytes to the front of the buffer. Line feeds must be counted before the move
// overwrites them. Offsets taken from FPos stay right afterwards, while pointers and views into
// the buffer do not.
void TkFluxXml::Compacter() {
    if (FPos == 0) return;
    FLignesAvant += CompterLignes(FTampon.data(), FTampon.data() + FPos);
    std::memmove(FTampon.data(), FTampon.data() + FPos, FFin - FPos);
    FFin -= FPos;
    FPos = 0;
}

// More bytes after FFin; false at the end of the source.
bool TkFluxXml::Remplir() {
    if (FSourceFinie) return false;
    Compacter();
    // After compaction FFin is the length of the token still being read, so the limit is tested
    // only when that token needs more room. With 200 KB pending in a 256 KB buffer, 56 KB are
    // free, under the 128 KB threshold, and the buffer doubles to 512 KB.
    if (FTampon.size() - FFin < kMorceau / 2) {
        if (qsizetype(FFin) >= JetonMax) Erreur(Format(QStringLiteral("balise ou texte trop long (plus de %d Mo)"), {int(JetonMax >> 20)}));
        FTampon.resize(std::max(FTampon.size() * 2, FFin + kMorceau));
    }
    const qint64 n = FSource(FTampon.data() + FFin, qint64(FTampon.size() - FFin));
    // A negative count ends the flow just as 0 does; the flag then keeps the source from being
    // called again.
    if (n <= 0) {
        FSourceFinie = true;
        return false;
    }
    FFin += size_t(n);
    return true;
}

// The offset from FPos of the first AMotif at or after FPos, reading on as
// needed; npos when the source ends first.
size_t TkFluxXml::Chercher(std::string_view AMotif) {
    size_t depuis = 0;
    for (;;) {
        // The view is rebuilt on each turn since Remplir may have moved or reallocated the bytes.
        const std::string_view vue(FTampon.data() + FPos, FFin - FPos);
        const size_t i = AMotif.size() == 1 ? vue.find(AMotif[0], depuis) : vue.find(AMotif, depuis);
        if (i != std::string_view::npos) return i;
        // The search resumes just early enough to catch a pattern split between two reads. For
        // "]]>" in 10 bytes it restarts at 8, so a "]]" at the end is seen again with the ">" that
        // follows.
        depuis = vue.size() >= AMotif.size() ? vue.size() - AMotif.size() + 1 : 0;
        if (!Remplir()) return std::string_view::npos;
    }
}

// Searches from the latest binding backwards, so an inner declaration hides an outer one. No
// default namespace gives an empty view, whereas an undeclared prefix on an element raises. The
// view points into FLiaisons and holds only while that binding stays.
std::string_view TkFluxXml::Resoudre(std::string_view APrefixe, bool AElement) const {
    if (APrefixe == "xml") return EspaceXml();
    for (auto i = FLiaisons.rbegin(); i != FLiaisons.rend(); ++i)
        if (i->first == APrefixe) return i->second;
    if (!APrefixe.empty() && AElement)
        Erreur(Format(QStringLiteral("préfixe « %s » non déclaré"), {EnQString(APrefixe)}));
    return {};
}

// Replaces references in ABrut and writes the result to ACible, which is cleared first, so ABrut
// must not point into it.
void TkFluxXml::Decoder(std::string_view ABrut, std::string& ACible, bool AAttribut) {
    ACible.clear();
    ACible.reserve(ABrut.size());
    for (size_t i = 0; i < ABrut.size(); ++i) {
        const char c = ABrut[i];
        if (c != '&') {
            // In an attribute, literal line feeds, carriage returns and tabs become spaces. A
            // character written as a reference, such as &#10;, does not pass here and keeps its
            // value.
            ACible += AAttribut && (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
            continue;
        }
        const size_t fin = ABrut.find(';', i);
        if (fin == std::string_view::npos) Erreur(QStringLiteral("référence non terminée"));
        const std::string_view ref = ABrut.substr(i + 1, fin - i - 1);
        if (ref == "lt") ACible += '<';
        else if (ref == "gt") ACible += '>';
        else if (ref == "amp") ACible += '&';
        else if (ref == "quot") ACible += '"';
        else if (ref == "apos") ACible += '\'';
        else if (ref.size() >= 2 && ref[0] == '#') {
            const bool hexa = ref[1] == 'x';
            const std::string_view chiffres = ref.substr(hexa ? 2 : 1);
            char32_t code = 0;
            // Eight digits at most keep the sum within 32 bits: the largest hexadecimal value is
            // 0xFFFFFFFF and the largest decimal 99999999. Without the bound, a long number could
            // wrap round to an acceptable code.
            bool ok = !chiffres.empty() && chiffres.size() <= 8;
            for (const char d : chiffres) {
                int v = -1;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hexa && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hexa && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                if (v < 0) {
                    ok = false;
                    break;
                }
                code = code * (hexa ? 16 : 10) + char32_t(v);
            }
            if (!ok || !CaractereXml(code)) Erreur(Format(QStringLiteral("référence de caractère invalide « &%s; »"), {EnQString(ref)}));
            AjouterUtf8(ACible, code);
        } else {
            // Only 40 bytes are quoted, since the next ";" may stand far away in the text.
            Erreur(Format(QStringLiteral("entité inconnue « &%s; »"), {EnQString(ref.substr(0, 40))}));
        }
        // Continues after the ";", so that what a reference produced is not read again: "&amp;lt;"
        // gives "&lt;", not "<".
        i = fin;
    }
}

// A start tag from FPos ("<") to AFinBalise (its ">"), both in the buffer.
void TkFluxXml::LireBalise(size_t AFinBalise) {
    // This pointer holds for the whole method because nothing below refills the buffer.
    const char* b = FTampon.data() + FPos;
    const size_t n = AFinBalise;  // offset of ">"
    // For <a/> the ">" is at offset 3 and the slash at 2, so the tag is empty and its content
    // stops before the slash.
    bool vide = n >= 2 && b[n - 1] == '/';
    const size_t finContenu = vide ? n - 1 : n;
    size_t i = 1;
    while (i < finContenu && !FinDeNom(b[i])) ++i;
    const std::string_view qualifie(b + 1, i - 1);
    if (qualifie.empty()) Erreur(QStringLiteral("nom d'élément attendu"));
    if (FPile.size() >= size_t(ProfondeurMax))
        Erreur(Format(QStringLiteral("éléments imbriqués trop profondément (plus de %d niveaux)"), {ProfondeurMax}));

    FAttributs.clear();
    // Taken before this element's own declarations are added, so that Suivant can cut the list
    // back to it when the element leaves.
    const size_t liaisonsAvant = FLiaisons.size();
    // Values to decode, by index in FAttributs. They wait until all attributes are known because
    // FValeurs must have its final size before views of its strings are taken.
    std::vector<std::pair<size_t, std::string_view>> aDecoder;
    while (true) {
        while (i < finContenu && EstBlanc(b[i])) ++i;
        if (i >= finContenu) break;
        const size_t debutNom = i;
        while (i < finContenu && !FinDeNom(b[i])) ++i;
        const std::string_view nom(b + debutNom, i - debutNom);
        while (i < finContenu && EstBlanc(b[i])) ++i;
        // A stray slash inside the tag also ends up here: it stops the name at once, which leaves
        // it empty.
        if (nom.empty() || i >= finContenu || b[i] != '=') Erreur(QStringLiteral("valeur d'attribut attendue"));
        ++i;
        while (i < finContenu && EstBlanc(b[i])) ++i;
        if (i >= finContenu || (b[i] != '"' && b[i] != '\'')) Erreur(QStringLiteral("valeur d'attribut attendue"));
        const char guillemet = b[i++];
        const size_t debutValeur = i;
        while (i < finContenu && b[i] != guillemet) ++i;
        if (i >= finContenu) Erreur(QStringLiteral("attribut non terminé"));
        const std::string_view brute(b + debutValeur, i - debutValeur);
        ++i;
        if (brute.find('<') != std::string_view::npos) Erreur(QStringLiteral("« < » dans une valeur d'attribut"));
        if (FAttributs.size() >= size_t(AttributsParElementMax))
            Erreur(Format(QStringLiteral("trop d'attributs sur un élément (plus de %d)"), {AttributsParElementMax}));
        if (nom == "xmlns" || nom.starts_with("xmlns:")) {
            std::string valeur;
            Decoder(brute, valeur, true);
            // The default namespace is kept under an empty prefix; "xmlns:r" is cut after its six
            // first characters and binds "r".
            FLiaisons.emplace_back(std::string(nom == "xmlns" ? std::string_view() : nom.substr(6)), std::move(valeur));
            continue;
        }
        const size_t deuxPoints = nom.find(':');
        const std::string_view local = deuxPoints == std::string_view::npos ? nom : nom.substr(deuxPoints + 1);
        // Only values holding a reference or a blank to replace are copied; the others remain
        // views of the buffer.
        if (brute.find_first_of("&\n\r\t") != std::string_view::npos) aDecoder.emplace_back(FAttributs.size(), brute);
        FAttributs.push_back({local, brute});
    }
    // Grows but does not shrink, so the strings keep their memory from one tag to the next.
    // Resizing inside the loop below could leave earlier attributes pointing at moved strings.
    if (FValeurs.size() < aDecoder.size()) FValeurs.resize(aDecoder.size());
    for (size_t k = 0; k < aDecoder.size(); ++k) {
        Decoder(aDecoder[k].second, FValeurs[k], true);
        FAttributs[aDecoder[k].first].Valeur = FValeurs[k];
    }

    // Open names lie end to end in one string, each found by its start and length: "w:body" at 0
    // for 6, then "w:p" at 6 for 3. They are copied because the start tag's bytes may be gone when
    // its end tag comes.
    FPile.push_back({FNomsOuverts.size(), qualifie.size(), liaisonsAvant});
    FNomsOuverts.append(qualifie);
    const size_t deuxPoints = qualifie.find(':');
    FNom = deuxPoints == std::string_view::npos ? qualifie : qualifie.substr(deuxPoints + 1);
    // Resolved after the attributes, since an element's own declarations apply to its own prefix.
    FEspace = Resoudre(deuxPoints == std::string_view::npos ? std::string_view() : qualifie.substr(0, deuxPoints), true);
    FRacineVue = true;
    // An empty tag has no end tag to read, so the next call to Suivant gives its jFin without
    // moving in the buffer.
    FFinEnAttente = vide;
}

TkFluxXml::TkJeton TkFluxXml::LireFin(size_t AFinBalise) {
    // Drops "</" and the ">": in </w:p> the ">" is at offset 5, which leaves 3 characters. Blanks
    // are accepted only after the name.
    std::string_view nom(FTampon.data() + FPos + 2, AFinBalise - 2);
    while (!nom.empty() && EstBlanc(nom.back())) nom.remove_suffix(1);
    if (FPile.empty()) Erreur(QStringLiteral("balise de fin sans élément ouvert"));
    const TkOuvert& ouvert = FPile.back();
    // The whole qualified name is compared, prefix included, so another prefix bound to the same
    // namespace does not close the element.
    const std::string_view attendu(FNomsOuverts.data() + ouvert.DebutNom, ouvert.LongueurNom);
    if (nom != attendu) Erreur(Format(QStringLiteral("</%s> attendu"), {EnQString(attendu)}));
    const size_t deuxPoints = nom.find(':');
    FNom = deuxPoints == std::string_view::npos ? nom : nom.substr(deuxPoints + 1);
    FEspace = Resoudre(deuxPoints == std::string_view::npos ? std::string_view() : nom.substr(0, deuxPoints), true);
    FFinEnAttente = false;
    return jFin;
}

// The offset from FPos of the ">" that ends the tag at FPos, quotes respected.
size_t TkFluxXml::FinDeBalise() {
    // The offset and the open quote survive a refill, so scanning goes on where it stopped. In <a
    // t="x>y"> the ">" at 7 is inside quotes and the result is 10.
    size_t i = 1;
    char guillemet = 0;
    for (;;) {
        const char* b = FTampon.data() + FPos;
        const size_t n = FFin - FPos;
        for (; i < n; ++i) {
            const char c = b[i];
            if (guillemet) {
                if (c == guillemet) guillemet = 0;
            } else if (c == '"' || c == '\'') {
                guillemet = c;
            } else if (c == '>') {
                return i;
            }
        }
        if (!Remplir()) Erreur(QStringLiteral("élément non terminé"));
    }
}

TkFluxXml::TkJeton TkFluxXml::Suivant() {
    // The element that ended last leaves now, with its bindings.
    if (FDepiler) {
        // The name, the bindings and the stack entry go together; they were left in place so that
        // the caller could still ask for the namespace and depth at jFin.
        const TkOuvert ouvert = FPile.back();
        FNomsOuverts.resize(ouvert.DebutNom);
        FLiaisons.resize(ouvert.Liaisons);
        FPile.pop_back();
        FDepiler = false;
        if (FPile.empty()) FRacineFermee = true;
    }
    // FNom and FEspace are still those of the start tag, as no byte has moved since.
    if (FFinEnAttente) {
        FFinEnAttente = false;
        FDepiler = true;
        return jFin;
    }
    for (;;) {
        // Once the root is closed, every further call gives this same token and the source is not
        // read any more.
        if (FRacineFermee) return jFinDuDocument;
        if (FPos >= FFin && !Remplir()) {
            if (!FPile.empty()) Erreur(QStringLiteral("document terminé avant ses éléments"));
            Erreur(QStringLiteral("aucun élément"));
        }
        if (FTampon[FPos] != '<') {
            const size_t fin = Chercher("<");
            if (fin == std::string_view::npos) {
                if (!FPile.empty()) Erreur(QStringLiteral("document terminé avant ses éléments"));
                // The source is exhausted here, so the next turn finds the buffer empty and raises
                // the error for a document without an element.
                FPos = FFin;
                continue;
            }
            // Built after Chercher, which may have moved the buffer. The "<" itself stays unread
            // for the next token.
            const std::string_view brut(FTampon.data() + FPos, fin);
            if (FPile.empty()) {
                if (!std::all_of(brut.cbegin(), brut.cend(), EstBlanc)) Erreur(QStringLiteral("texte hors de l'élément racine"));
                FPos += fin;
                continue;
            }
            // Without a reference the text is given straight from the buffer. A comment or a CDATA
            // section splits a text into several jTexte tokens, which the caller has to join.
            if (brut.find('&') != std::string_view::npos) {
                Decoder(brut, FTexteDecode, false);
                FTexteCourant = FTexteDecode;
            } else {
                FTexteCourant = brut;
            }
            FPos += fin;
            return jTexte;
        }
        // Nine bytes are the length of "<![CDATA[", the longest opening to recognise. Near the end
        // of the source fewer may remain, and the shorter view is compared as it is.
        while (FFin - FPos < 9 && Remplir()) {
        }
        const std::string_view debut(FTampon.data() + FPos, std::min<size_t>(9, FFin - FPos));
        if (debut.starts_with("<?")) {
            const size_t fin = Chercher("?>");
            if (fin == std::string_view::npos) Erreur(QStringLiteral("« ?> » jamais trouvé"));
            if (!FRacineVue) {
                // The declaration may name only UTF-8, the encoding this reader reads.
                const std::string_view pi(FTampon.data() + FPos, fin);
                // A declaration that names no encoding passes; one that says "ISO-8859-1" raises.
                // After the root's start tag has been seen this is no longer looked at.
                if (const size_t e = pi.find("encoding"); pi.starts_with("<?xml") && e != std::string_view::npos) {
                    const size_t q = pi.find_first_of("\"'", e);
                    const size_t q2 = q == std::string_view::npos ? q : pi.find(pi[q], q + 1);
                    if (q2 != std::string_view::npos) {
                        const QString nom = EnQString(pi.substr(q + 1, q2 - q - 1));
                        if (nom.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) != 0 &&
                            nom.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) != 0)
                            Erreur(Format(QStringLiteral("encodage « %s » non pris en charge"), {nom}));
                    }
                }
            }
            FPos += fin + 2;
            continue;
        }
        if (debut.starts_with("<!--")) {
            const size_t fin = Chercher("-->");
            if (fin == std::string_view::npos) Erreur(QStringLiteral("« --> » jamais trouvé"));
            FPos += fin + 3;
            continue;
        }
        if (debut == "<![CDATA[") {
            if (FPile.empty()) Erreur(QStringLiteral("texte hors de l'élément racine"));
            const size_t fin = Chercher("]]>");
            if (fin == std::string_view::npos) Erreur(QStringLiteral("« ]]> » jamais trouvé"));
            // The content is given as it stands, so "&" keeps its plain meaning there. The "]]>"
            // cannot be found before offset 9, hence the length is at least 0.
            FTexteCourant = std::string_view(FTampon.data() + FPos + 9, fin - 9);
            FPos += fin + 3;
            return jTexte;
        }
        // Must come after the tests for comments and CDATA, which begin with "<!" as well.
        if (debut.starts_with("<!")) Erreur(QStringLiteral("une DTD ou une déclaration n'est pas admise"));
        if (debut.starts_with("</")) {
            const size_t fin = Chercher(">");
            if (fin == std::string_view::npos) Erreur(QStringLiteral("élément non terminé"));
            // LireFin reads from FPos, so it has to run before FPos moves past the tag.
            LireFin(fin);
            FPos += fin + 1;
            FDepiler = true;
            return jFin;
        }
        // Brings the whole tag into the buffer first, which LireBalise relies on.
        const size_t fin = FinDeBalise();
        LireBalise(fin);
        FPos += fin + 1;
        return jDebut;
    }
}

// Only the depth is followed: the tags inside are not parsed, so what an
// element that is passed over holds is not checked beyond its nesting.
void TkFluxXml::Sauter() {
    // An empty element holds nothing to pass over: only its pending jFin is consumed.
    if (FFinEnAttente) {
        Suivant();
        return;
    }
    int profondeur = 0;
    for (;;) {
        const size_t i = Chercher("<");
        if (i == std::string_view::npos) Erreur(QStringLiteral("document terminé avant ses éléments"));
        // Moving FPos at each step lets the next refill drop what was skipped, so a large element
        // does not need a buffer of its size.
        FPos += i;
        while (FFin - FPos < 9 && Remplir()) {
        }
        const std::string_view debut(FTampon.data() + FPos, std::min<size_t>(9, FFin - FPos));
        const auto passer = [this](std::string_view AFin) {
            const size_t fin = Chercher(AFin);
            if (fin == std::string_view::npos) Erreur(Format(QStringLiteral("« %s » jamais trouvé"), {EnQString(AFin)}));
            FPos += fin + AFin.size();
        };
        if (debut.starts_with("<?")) {
            passer("?>");
        } else if (debut.starts_with("<!--")) {
            passer("-->");
        } else if (debut == "<![CDATA[") {
            passer("]]>");
        } else if (debut.starts_with("<!")) {
            Erreur(QStringLiteral("une DTD ou une déclaration n'est pas admise"));
        } else if (debut.starts_with("</")) {
            passer(">");
            // Depth 0 means that no inner element is open, so this end tag belongs to the element
            // being skipped.
            if (profondeur == 0) {
                // The element's own end: it leaves with the next call, as after jFin.
                FNom = {};
                // Both views are emptied because the refills may have moved or overwritten the
                // bytes they showed.
                FEspace = {};
                FDepiler = true;
                return;
            }
            --profondeur;
        } else {
            const size_t fin = FinDeBalise();
            // Read before FPos moves. An empty tag opens no level; any other is added to the
            // elements in FPile, so with 3 open there, 509 levels inside are allowed and the 510th
            // raises.
            const bool vide = FTampon[FPos + fin - 1] == '/';
            FPos += fin + 1;
            if (!vide && ++profondeur + int(FPile.size()) > ProfondeurMax)
                Erreur(Format(QStringLiteral("éléments imbriqués trop profondément (plus de %d niveaux)"), {ProfondeurMax}));
        }
    }
}

QString TkFluxXml::NomPartage(std::string_view ANom) {
    // The last names met, by a cheap hash, before the table.
    const size_t n = ANom.size();
    // One of 64 slots, chosen from the length and the first and last bytes. For "row", 3 * 31 +
    // 114 * 7 + 119 = 1010, and 1010 & 63 = 50. Two names that share a slot merely replace each
    // other.
    TkRecent& recent = FRecents[n == 0 ? 0 : (n * 31 + size_t(static_cast<unsigned char>(ANom[0])) * 7 +
                                              size_t(static_cast<unsigned char>(ANom[n - 1]))) & 63];
    // An unused slot has an empty key too, so Vu tells it from an empty name already stored.
    if (recent.Cle == ANom && (n > 0 || recent.Vu)) return recent.Nom;
    recent.Cle.assign(ANom);
    recent.Vu = true;
    recent.Nom = NomPartageTable(ANom);
    return recent.Nom;
}

QString TkFluxXml::NomPartageTable(std::string_view ANom) {
    // The lookup key borrows the caller's bytes without copying them. The key inserted below is a
    // real copy, because those bytes may sit in the moving buffer.
    const QByteArray cle = QByteArray::fromRawData(ANom.data(), qsizetype(ANom.size()));
    if (const auto it = FNomsPartages.constFind(cle); it != FNomsPartages.cend()) return *it;
    const QString nom = EnQString(ANom);
    // A document made of endless distinct names does not grow the table past its bound.
    if (FNomsPartages.size() < 4096) FNomsPartages.insert(QByteArray(ANom.data(), qsizetype(ANom.size())), nom);
    return nom;
}

// The first attribute with that local name wins, whatever its prefix. A missing attribute and an
// empty one both give an empty view; AAttribut tells them apart.
std::string_view TkFluxXml::Attribut(std::string_view ANom) const {
    for (const TkAttribut& a : FAttributs)
        if (a.Nom == ANom) return a.Valeur;
    return {};
}

bool TkFluxXml::AAttribut(std::string_view ANom) const {
    return std::any_of(FAttributs.cbegin(), FAttributs.cend(), [&](const TkAttribut& a) { return a.Nom == ANom; });
}

std::function<qint64(char*, qint64)> SourceMembreZip(TkArchiveZip& AArchive, const QString& ANom, bool& AExiste) {
    // Shared because std::function must be copyable; the member lives as long as any copy of the
    // returned function. That function is returned even when AExiste is false, so the caller has
    // to test it.
    auto membre = std::make_shared<TkFluxMembreZip>(AArchive, ANom);
    AExiste = membre->Existe();
    return [membre](char* ADestination, qint64 ATaille) { return membre->Lire(ADestination, ATaille); };
}

int EntierXml(std::string_view ATexte) {
    while (!ATexte.empty() && EstBlanc(ATexte.front())) ATexte.remove_prefix(1);
    while (!ATexte.empty() && EstBlanc(ATexte.back())) ATexte.remove_suffix(1);
    if (ATexte.starts_with('+')) ATexte.remove_prefix(1);
    // Ten digits cannot overflow the 64-bit sum, and the last line rejects what exceeds an int.
    // Leading zeros count towards the ten, and a lone "+" gives -1.
    if (ATexte.empty() || ATexte.size() > 10) return -1;
    qint64 n = 0;
    for (const char c : ATexte) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n > 2147483647 ? -1 : int(n);
}

// Looks at direct children only and gives the first in document order. The pointer belongs to the
// tree and dies with its root.
const TkElementXml* TkElementXml::Enfant(const QString& ANom) const {
    for (const TkElementXml* e = FPremier; e; e = e->FSuivant)
        if (e->FNom == ANom) return e;
    return nullptr;
}

QList<const TkElementXml*> TkElementXml::EnfantsNommes(const QString& ANom) const {
    QList<const TkElementXml*> r;
    for (const TkElementXml* e = FPremier; e; e = e->FSuivant)
        if (e->FNom == ANom) r.append(e);
    return r;
}

QString TkElementXml::Attribut(const QString& ANom) const {
    for (const auto& [nom, valeur] : FAttributs)
        if (nom == ANom) return valeur;
    return QString();
}

std::unique_ptr<TkElementXml> TkElementXml::Lire(TkFluxXml& AFlux, const std::function<bool(const TkFluxXml&)>& AIgnorer,
                                                 qint64 ANoeudsMax, std::span<const std::string_view> AAttributs) {
    const auto partage = [&AFlux](std::string_view AVue) { return AFlux.NomPartage(AVue); };
    auto racine = std::make_unique<TkElementXml>();
    qint64 noeuds = 1;
    // Copies name, namespace and attributes out of the flow; it has to run before the next token,
    // while those views still hold.
    const auto remplir = [&](TkElementXml& AElement) {
        AElement.FNom = partage(AFlux.Nom());
        AElement.FEspace = partage(AFlux.EspaceNoms());
        for (const TkFluxXml::TkAttribut& a : AFlux.Attributs())
            if (AAttributs.size() == 0 || std::find(AAttributs.begin(), AAttributs.end(), a.Nom) != AAttributs.end())
                AElement.FAttributs.emplace_back(partage(a.Nom), EnQString(a.Valeur));
    };
    remplir(*racine);
    std::vector<TkElementXml*> pile{racine.get()};
    // The depth of the element being read. Since an element still counts at its own jFin, meeting
    // this depth again there means the tree is complete, while a child ends at base + 1.
    const int base = AFlux.Profondeur();
    for (;;) {
        const TkFluxXml::TkJeton j = AFlux.Suivant();
        if (j == TkFluxXml::jFinDuDocument) break;
        if (j == TkFluxXml::jFin) {
            pile.pop_back();
            if (AFlux.Profondeur() == base) break;
        } else if (j == TkFluxXml::jTexte) {
            pile.back()->FTexte += EnQString(AFlux.Texte());
        } else {
            // The test runs while the child's jDebut is current, so it can look at the name and
            // attributes. A child passed over gets no node and does not count towards ANoeudsMax.
            if (AIgnorer && AIgnorer(AFlux)) {
                AFlux.Sauter();
                continue;
            }
            if (++noeuds > ANoeudsMax)
                throw EXmlFlux(Format(QStringLiteral("élément trop grand (plus de %d éléments)"), {ANoeudsMax}));
            // Nodes are made 64 at a time in blocks held by the root. Adding a block moves only
            // the pointers to the blocks, so the links between nodes remain valid.
            if (racine->FBlocs.empty() || racine->FUtilises == 64) {
                racine->FBlocs.push_back(std::make_unique<TkElementXml[]>(64));
                racine->FUtilises = 0;
            }
            TkElementXml* e = &racine->FBlocs.back()[racine->FUtilises++];
            remplir(*e);
            // The last child is remembered so that appending does not walk the list; the first
            // child is linked from the parent itself.
            TkElementXml* parent = pile.back();
            (parent->FDernier ? parent->FDernier->FSuivant : parent->FPremier) = e;
            parent->FDernier = e;
            pile.push_back(e);
        }
    }
    return racine;
}
