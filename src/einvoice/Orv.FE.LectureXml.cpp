/*
 * Turns the bytes of an XML document into a tree of TkNoeudXml. LireXml settles the encoding,
 * decodes to UTF-16, refuses forbidden characters and evens out line ends, then TkAnalyseur walks
 * the text once with a cursor P and an explicit stack of open elements. Nodes, names, attributes
 * and child lists sit in blocks that the root ends up owning, so a pointer to a descendant is
 * valid only while the root lives. The lookups Enfant, EnfantsNommes, Chemin and Valeur mark what
 * they find, and NonLus lists what stayed unmarked. Input that cannot be read raises EXmlLecture
 * with a line number.
 */
#include "Orv.FE.LectureXml.h"

#include <QStringDecoder>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "Hote.Format.h"

namespace {

// Leading and trailing characters at or below U+0020 removed (not Unicode
// white space: a no-break space is content).
QString Rogner(const QString& ATexte) {
    qsizetype debut = 0;
    qsizetype fin = ATexte.size();
    while (debut < fin && ATexte.at(debut).unicode() <= 0x20) ++debut;
    while (fin > debut && ATexte.at(fin - 1).unicode() <= 0x20) --fin;
    // With nothing to trim, the same string is returned and shares its data, so no copy is made.
    if (debut == 0 && fin == ATexte.size()) return ATexte;
    return ATexte.mid(debut, fin - debut);
}

// Narrower than Rogner, which strips everything up to U+0020. On parsed text the two agree, since
// the other control characters are refused both in the source and as references.
inline bool EstBlanc(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }

// Characters that end a name: blanks, "/", "=" and ">".
struct TkFinsDeNom {
    // Indexed by character code for ASCII only: the caller must check that the code is below 128
    // first.
    bool FFin[128] = {};
    constexpr TkFinsDeNom() {
        FFin[int(' ')] = FFin[int('\n')] = FFin[int('\r')] = FFin[int('\t')] = true;
        FFin[int('/')] = FFin[int('=')] = FFin[int('>')] = true;
    }
};
constexpr TkFinsDeNom FinsDeNom;

// Below U+0020 only tab, line feed and carriage return are characters of
// XML 1.0; U+FFFE and U+FFFF are none either.
bool CaractereXmlInterdit(char16_t AC) {
    // Judges one UTF-16 unit and lets surrogates through. DecoderEntites refuses a surrogate code
    // by its own test.
    return (AC < 0x20 && AC != u'\t' && AC != u'\n' && AC != u'\r') || AC == 0xFFFE || AC == 0xFFFF;
}

// Padded to four digits, so U+000B prints as "000B".
QString CodeEnHexa(char16_t AC) { return QStringLiteral("%1").arg(int(AC), 4, 16, QLatin1Char('0')).toUpper(); }

// For failures met before a parser exists. Being noreturn, it lets DecoderAvecIconv end its loop
// body on this call without a return value.
[[noreturn]] void ErreurDecodage(int ALigne, const QString& AMessage) {
    throw EXmlLecture(Format(QStringLiteral("XML illisible, ligne %d : %s"), {ALigne, AMessage}));
}

int LigneDeOctet(const QByteArray& AOctets, qsizetype AFin) {
    return 1 + int(QByteArrayView(AOctets).first(qMin(AFin, AOctets.size())).count('\n'));
}

// The offset of the first byte that does not begin a well-formed UTF-8
// sequence (overlong forms, surrogates and code points above U+10FFFF
// included); -1 when all are well formed.
qsizetype PremierOctetInvalideUtf8(QByteArrayView AOctets) {
    const auto* o = reinterpret_cast<const unsigned char*>(AOctets.data());
    const qsizetype n = AOctets.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = o[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Number of bytes that must follow the lead byte.
        int suite = 0;
        // Only the second byte has bounds that depend on the lead. A raised lower bound (E0, F0)
        // shuts out overlong forms, while a lowered upper bound shuts out surrogates (ED) and code
        // points above U+10FFFF (F4).
        unsigned char bas = 0x80, haut = 0xBF;  // bounds of the second byte
        // C0 and C1 could only start overlong forms, so they fall through to the final else, as do
        // stray continuation bytes and F5 to FF.
        if (c >= 0xC2 && c <= 0xDF) suite = 1;
        else if (c == 0xE0) { suite = 2; bas = 0xA0; }
        else if (c == 0xED) { suite = 2; haut = 0x9F; }
        else if (c >= 0xE1 && c <= 0xEF) suite = 2;
        else if (c == 0xF0) { suite = 3; bas = 0x90; }
        else if (c == 0xF4) { suite = 3; haut = 0x8F; }
        else if (c >= 0xF1 && c <= 0xF3) suite = 3;
        else return i;
        // i + suite is the index of the last byte needed. With E2 82 alone at the end, 0 + 2 >= 2
        // reports the lead byte of the cut sequence.
        if (i + suite >= n) return i;
        if (o[i + 1] < bas || o[i + 1] > haut) return i;
        for (int k = 2; k <= suite; ++k)
            if (o[i + k] < 0x80 || o[i + k] > 0xBF) return i;
        i += suite + 1;
    }
    return -1;
}

// Named encodings of the XML declaration go through the C library's iconv.
QString DecoderAvecIconv(const QByteArray& AOctets, const QString& ANom) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The target must have the machine's byte order, because the output is read back as QChar.
    // Naming the order also keeps iconv from writing a byte-order mark in front.
    const char* cible = "UTF-16LE";
#else
    const char* cible = "UTF-16BE";
#endif
    iconv_t cd = iconv_open(cible, ANom.toLatin1().constData());
    if (cd == iconv_t(-1))
        ErreurDecodage(1, Format(QStringLiteral("encodage « %s » inconnu"), {ANom}));
    // Closes the descriptor on every way out, including the exceptions ErreurDecodage throws from
    // the loop.
    struct TkFermeture {
        iconv_t FCd;
        ~TkFermeture() { iconv_close(FCd); }
    } fermeture{cd};

    QByteArray sortie;
    // A first guess of one UTF-16 unit per input byte. The loop doubles it when iconv reports a
    // full buffer.
    qsizetype capacite = AOctets.size() * 2 + 64;
    sortie.resize(capacite);
    char* entree = const_cast<char*>(AOctets.constData());
    size_t resteEntree = size_t(AOctets.size());
    qsizetype ecrits = 0;
    bool vidange = false;  // the last call writes any pending shift state
    for (;;) {
        // Recomputed on each turn, since resizing may have moved the buffer.
        char* ecriture = sortie.data() + ecrits;
        size_t resteSortie = size_t(capacite - ecrits);
        const size_t r = vidange ? iconv(cd, nullptr, nullptr, &ecriture, &resteSortie)
                                 : iconv(cd, &entree, &resteEntree, &ecriture, &resteSortie);
        // Saved at once, before another library call can change errno.
        const int erreur = errno;
        ecrits = ecriture - sortie.data();
        // A first success means that all input is consumed. One more call with null input follows,
        // and only its success ends the loop.
        if (r != size_t(-1)) {
            if (vidange) break;
            vidange = true;
            continue;
        }
        if (erreur == E2BIG) {
            // Bounds the growth. For 100 input bytes the capacity goes 264, 528, 1056, 2112, and a
            // buffer still full at 2112 is refused, being above 8 * 100 + 1024 = 1824.
            if (capacite > qsizetype(AOctets.size()) * 8 + 1024)
                ErreurDecodage(1, Format(QStringLiteral("texte trop long une fois décodé (%s)"), {ANom}));
            capacite *= 2;
            sortie.resize(capacite);
            // iconv has already moved entree and resteEntree past what it converted, so the next
            // turn resumes there instead of starting again.
            continue;
        }
        // On an invalid or cut sequence iconv leaves entree at its start, which gives the line to
        // report.
        const qsizetype position = entree - AOctets.constData();
        ErreurDecodage(LigneDeOctet(AOctets, position),
                       Format(QStringLiteral("octets invalides pour l'encodage « %s »"), {ANom}));
    }
    // ecrits counts bytes, two per QChar. The constructor copies them, so the buffer may go away.
    return QString(reinterpret_cast<const QChar*>(sortie.constData()), ecrits / 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// Storage of a tree

// Objects made in blocks that never move: a run of N reserved together is contiguous.
template <typename T>
class TkBlocs {
public:
    // ANombre must be at least 1, because with no block yet a request for 0 would call back() on
    // an empty vector. LireBalise and LireRacine therefore test for an empty list first.
    T* Reserver(qsizetype ANombre) {
        if (FTaille - FUtilises < ANombre) {
            // Block sizes run 16, 32, 64 up to 4096, and a longer run gets a block of its own
            // length. The unused end of the previous block is given up, which keeps each run in
            // one piece.
            FTailleBloc = FBlocs.empty() ? 16 : qMin<qsizetype>(FTailleBloc * 2, 4096);
            FTaille = qMax(FTailleBloc, ANombre);
            // The elements are value-initialised. When FBlocs grows, only the owning pointers
            // move, not the arrays, so addresses handed out earlier stay valid.
            FBlocs.push_back(std::make_unique<T[]>(size_t(FTaille)));
            FUtilises = 0;
        }
        T* debut = FBlocs.back().get() + FUtilises;
        FUtilises += ANombre;
        return debut;
    }

private:
    std::vector<std::unique_ptr<T[]>> FBlocs;
    qsizetype FUtilises = 0;
    qsizetype FTaille = 0;
    qsizetype FTailleBloc = 0;
};

// Storage behind one tree, released in one go with the root. The root node itself is allocated
// apart, since it owns this object.
class TkReserveNoeuds {
public:
    TkBlocs<TkNoeudXml> Noeuds;
    TkBlocs<const TkNoeudXml*> Enfants;
    TkBlocs<TkAttributXml> Attributs;
    TkBlocs<TkNomXml> Noms;
    TkBlocs<QString> Espaces;
};

// ---------------------------------------------------------------------------
// TkNoeudXml

namespace {
const QString& Vide() {
    // The accessors return references, so the empty case needs a string that outlives the call.
    static const QString vide;
    return vide;
}
}  // namespace

TkNoeudXml::TkNoeudXml() = default;
// Defined after TkReserveNoeuds because destroying the reserve needs its complete type.
TkNoeudXml::~TkNoeudXml() = default;

const QString& TkNoeudXml::Nom() const { return FNom ? FNom->Local : Vide(); }
const QString& TkNoeudXml::Prefixe() const { return FNom ? FNom->Prefixe : Vide(); }
// The pointer stays null when no binding in scope matches the prefix. That is not an error; the
// namespace just reads as empty.
const QString& TkNoeudXml::EspaceNoms() const { return FEspaceNoms ? *FEspaceNoms : Vide(); }

// Returns the first match in document order and marks that one alone. Of two children with the
// same name, the second stays unread and shows up in NonLus unless EnfantsNommes is used.
const TkNoeudXml* TkNoeudXml::Enfant(const QString& ANom) const {
    for (const TkNoeudXml* enfant : Enfants())
        if (enfant->Nom() == ANom) {
            // The mark is written through a const node, so reading changes the tree: two threads
            // must not read the same tree without a lock.
            enfant->FLu = true;
            return enfant;
        }
    return nullptr;
}

QList<const TkNoeudXml*> TkNoeudXml::EnfantsNommes(const QString& ANom) const {
    QList<const TkNoeudXml*> resultat;
    for (const TkNoeudXml* enfant : Enfants())
        if (enfant->Nom() == ANom) {
            enfant->FLu = true;
            resultat.append(enfant);
        }
    return resultat;
}

// Follows the first child of each name and never backs up: if the first A has no B but the second
// does, A/B gives null. Elements passed on the way stay marked even then, and an empty list gives
// the node itself.
const TkNoeudXml* TkNoeudXml::Chemin(const QStringList& ANoms) const {
    const TkNoeudXml* noeud = this;
    for (const QString& nom : ANoms) {
        noeud = noeud->Enfant(nom);
        if (!noeud) return nullptr;
    }
    return noeud;
}

QString TkNoeudXml::Valeur(const QStringList& ANoms) const {
    const TkNoeudXml* noeud = Chemin(ANoms);
    // Takes the element's own text, without that of its children. An absent element and a blank
    // one both give an empty string.
    return noeud ? Rogner(noeud->FTexte) : QString();
}

QString TkNoeudXml::Attribut(const QString& ANom) const {
    // Cle holds the local name only, and the first match wins. Attributes carry no read mark, so
    // NonLus does not report them.
    for (const TkAttributXml& attribut : Attributs())
        if (attribut.Cle == ANom) return attribut.Valeur;
    return QString();
}

QStringList TkNoeudXml::NonLus() const {
    QStringList resultat;
    AjouterNonLus(Nom(), resultat);
    return resultat;
}

// Goes down only into elements that were read. An unread one gives a single entry for its whole
// subtree, such as "Invoice/Note = abc" for an unread Note under Invoice. The recursion is no
// deeper than the ProfondeurMax the parser enforces.
void TkNoeudXml::AjouterNonLus(const QString& AChemin, QStringList& AResultat) const {
    for (const TkNoeudXml* enfant : Enfants()) {
        const QString chemin = AChemin + u'/' + enfant->Nom();
        if (enfant->FLu) {
            enfant->AjouterNonLus(chemin, AResultat);
            continue;
        }
        const QString texte = Rogner(enfant->FTexte);
        if (texte.isEmpty()) {
            AResultat.append(chemin);
        } else {
            qsizetype n = qMin<qsizetype>(60, texte.size());
            if (n < texte.size() && texte.at(n - 1).isHighSurrogate()) --n;  // never half a pair
            AResultat.append(chemin + QStringLiteral(" = ") + texte.left(n));
        }
    }
}

// ---------------------------------------------------------------------------
// TkAnalyseur

// Names, prefixes, short attribute values and the blanks between elements
// repeat endlessly in a document: one shared copy of each saves an allocation
// per element. The table stops growing past a bound and gives up after a few
// probes, so a document made to defeat it costs no more than without it.
struct TkAnalyseur::TkInterne {
    // A null Entree marks a free slot. The hash is kept so that Agrandir need not recompute it and
    // most unequal texts are told apart without comparing characters.
    struct TkCase {
        TkNomXml* Entree = nullptr;
        quint64 Hache = 0;
    };
    static constexpr qsizetype EntreesMax = 1 << 15;
    static constexpr int EssaisMax = 32;
    // The size must stay a power of two, since size - 1 serves as the index mask.
    std::vector<TkCase> FCases = std::vector<TkCase>(1024);
    qsizetype FNombre = 0;

    // Scratch space of the parser, reused from element to element.
    std::vector<TkAttributXml> FAttributs;
    // One stack for the children of all open elements. Each TkCadre remembers where its own run
    // starts.
    std::vector<const TkNoeudXml*> FEnfants;
    std::vector<QString> FTampons;

    // Eight bytes at a time through memcpy, which has no alignment demand; the last 2 to 6 bytes
    // are padded with zeros. The value depends on the machine's byte order and is only good within
    // one run.
    static quint64 Hacher(QStringView AVue) {
        const char* p = reinterpret_cast<const char*>(AVue.data());
        size_t n = size_t(AVue.size()) * 2;
        quint64 h = quint64(n) * 0x9E3779B97F4A7C15ull;
        while (n >= 8) {
            quint64 k;
            std::memcpy(&k, p, 8);
            h = (h ^ k) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
            p += 8;
            n -= 8;
        }
        if (n) {
            quint64 k = 0;
            std::memcpy(&k, p, n);
            h = (h ^ k) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return h;
    }

    static TkNomXml* Nouveau(TkReserveNoeuds& AReserve, QStringView AVue) {
        TkNomXml* entree = AReserve.Noms.Reserver(1);
        entree->Qualifie = AVue.toString();
        // Splits at the first colon: "ram:ID" gives Prefixe "ram" and Local "ID". Without a colon,
        // Local shares the data of Qualifie and Prefixe stays empty.
        const qsizetype deuxPoints = AVue.indexOf(u':');
        if (deuxPoints < 0) {
            entree->Local = entree->Qualifie;
        } else {
            entree->Prefixe = entree->Qualifie.left(deuxPoints);
            entree->Local = entree->Qualifie.mid(deuxPoints + 1);
        }
        return entree;
    }

    void Agrandir() {
        std::vector<TkCase> anciennes(FCases.size() * 2);
        // After the swap FCases is the new, larger table and anciennes the old one, whose entries
        // are put back by their stored hash. Only slots move; the entries stay where the reserve
        // put them.
        anciennes.swap(FCases);
        const size_t masque = FCases.size() - 1;
        for (const TkCase& ancienne : anciennes) {
            if (!ancienne.Entree) continue;
            size_t j = ancienne.Hache & masque;
            while (FCases[j].Entree) j = (j + 1) & masque;
            FCases[j] = ancienne;
        }
    }

    // The shared entry of that text, made when there is room; nullptr when the table is full.
    TkNomXml* Chercher(TkReserveNoeuds& AReserve, QStringView AVue) {
        const quint64 h = Hacher(AVue);
        // Keeps the table at most half full: with 1024 slots and 512 entries, 513 * 2 exceeds 1024
        // and the table doubles. With the bound on entries it stops at 65536 slots.
        if (FNombre < EntreesMax && (FNombre + 1) * 2 > qsizetype(FCases.size())) Agrandir();
        const size_t masque = FCases.size() - 1;
        size_t i = h & masque;
        for (int essai = 0; essai < EssaisMax; ++essai, i = (i + 1) & masque) {
            TkCase& cas = FCases[i];
            if (!cas.Entree) {
                // A free slot proves the text is absent. At the bound nothing more is inserted,
                // but entries already there are still found.
                if (FNombre >= EntreesMax) return nullptr;
                cas.Entree = Nouveau(AReserve, AVue);
                cas.Hache = h;
                ++FNombre;
                return cas.Entree;
            }
            const QString& nom = cas.Entree->Qualifie;
            // An equal hash is not enough: length and content decide, so two texts that collide
            // never share an entry.
            if (cas.Hache == h && nom.size() == AVue.size() &&
                std::memcmp(nom.constData(), AVue.data(), size_t(AVue.size()) * 2) == 0)
                return cas.Entree;
        }
        return nullptr;
    }

    const TkNomXml* Nom(TkReserveNoeuds& AReserve, QStringView AVue) {
        TkNomXml* entree = Chercher(AReserve, AVue);
        // Never null: when the table cannot take the name, it gets an entry of its own in the
        // reserve.
        return entree ? entree : Nouveau(AReserve, AVue);
    }

    QString Partage(TkReserveNoeuds& AReserve, QStringView AVue) {
        if (AVue.isEmpty()) return QString();
        const TkNomXml* entree = Chercher(AReserve, AVue);
        // Returning Qualifie shares its data by QString's implicit sharing, so no character is
        // copied.
        return entree ? entree->Qualifie : AVue.toString();
    }
};

// One open element: its node, where its bindings and children start on the
// shared stacks, and its text so far (a view of the source while it is one
// piece without references, else the buffer of its depth).
struct TkAnalyseur::TkCadre {
    TkNoeudXml* Noeud;
    QStringView NomQualifie;
    // Portees and Enfants are the heights of the two shared stacks at the opening. Closing the
    // element cuts the stacks back to them.
    size_t Portees;
    size_t Enfants;
    size_t Niveau;
    // -1 means no text so far. The pair holds positions in the source, used until Tampon becomes
    // true.
    qsizetype DebutVue = -1;
    qsizetype FinVue = -1;
    bool Tampon = false;
};

TkAnalyseur::TkAnalyseur(const QString& ATexte)
    : S(ATexte),
      FTexte(reinterpret_cast<const char16_t*>(S.constData())),
      FLongueur(S.size()),
      FInterne(std::make_unique<TkInterne>()) {}

// Defined here, where TkInterne is a complete type.
TkAnalyseur::~TkAnalyseur() = default;

void TkAnalyseur::ErreurA(qsizetype APosition, const QString& AMessage) const {
    // 1 + the line feeds from the first character up to the position, that one included.
    const qsizetype fin = qMin(APosition + 1, FLongueur);
    const int ligne = 1 + int(QStringView(S).left(qMax<qsizetype>(0, fin)).count(u'\n'));
    throw EXmlLecture(Format(QStringLiteral("XML illisible, ligne %d : %s"), {ligne, AMessage}));
}

void TkAnalyseur::Erreur(const QString& AMessage) const { ErreurA(P, AMessage); }

bool TkAnalyseur::Commence(QStringView AMotif) const {
    // The length is tested first, so the view never reaches past the end of the text.
    return FLongueur - P >= AMotif.size() && QStringView(FTexte + P, AMotif.size()) == AMotif;
}

void TkAnalyseur::SauterBlancs() {
    while (P < FLongueur && EstBlanc(FTexte[P])) ++P;
}

void TkAnalyseur::SauterJusquA(QStringView AFin) {
    const qsizetype i = QStringView(S).indexOf(AFin, P);
    // P has not moved yet, so the error names the line where the search began, not the end of the
    // document.
    if (i < 0) Erreur(Format(QStringLiteral("« %s » jamais trouvé"), {AFin.toString()}));
    P = i + AFin.size();
}

void TkAnalyseur::Attendre(QStringView ATexte) {
    if (!Commence(ATexte)) Erreur(Format(QStringLiteral("« %s » attendu"), {ATexte.toString()}));
    P += ATexte.size();
}

// A name is any non-empty run up to a character of FinsDeNom. The result is a view into the source
// text, not a copy.
QStringView TkAnalyseur::LireNom() {
    const qsizetype debut = P;
    while (P < FLongueur) {
        const char16_t c = FTexte[P];
        if (c < 128 && FinsDeNom.FFin[c]) break;
        ++P;
    }
    if (P == debut) Erreur(QStringLiteral("nom attendu"));
    return QStringView(FTexte + debut, P - debut);
}

// Appends to ACible, so text gathered earlier is kept. Errors go through ErreurA because P does
// not stand on the reference being decoded. Replacements are not scanned again: "&amp;lt;" yields
// the four characters "&lt;".
void TkAnalyseur::DecoderEntites(qsizetype ADebut, qsizetype AFin, QString& ACible) {
    const QStringView vue(FTexte + ADebut, AFin - ADebut);
    qsizetype esperluette = vue.indexOf(u'&');
    qsizetype i = 0;
    while (esperluette >= 0) {
        ACible.append(vue.mid(i, esperluette - i));
        const qsizetype pointVirgule = vue.indexOf(u';', esperluette + 1);
        if (pointVirgule < 0) ErreurA(ADebut + esperluette, QStringLiteral("entité non terminée"));
        const QStringView nom = vue.mid(esperluette + 1, pointVirgule - esperluette - 1);
        if (nom == u"amp") {
            ACible.append(u'&');
        } else if (nom == u"lt") {
            ACible.append(u'<');
        } else if (nom == u"gt") {
            ACible.append(u'>');
        } else if (nom == u"quot") {
            ACible.append(u'"');
        } else if (nom == u"apos") {
            ACible.append(u'\'');
        } else if (nom.startsWith(u'#')) {
            const bool hexa = nom.size() > 1 && (nom[1] == u'x' || nom[1] == u'X');
            const QStringView chiffres = nom.mid(hexa ? 2 : 1);
            quint32 code = 0;
            // An empty digit list, as in "&#;" or "&#x;", is already invalid.
            bool valide = !chiffres.isEmpty();
            for (QChar c : chiffres) {
                const char16_t u = c.unicode();
                int chiffre;
                if (u >= u'0' && u <= u'9')
                    chiffre = u - u'0';
                else if (hexa && u >= u'a' && u <= u'f')
                    chiffre = u - u'a' + 10;
                else if (hexa && u >= u'A' && u <= u'F')
                    chiffre = u - u'A' + 10;
                else {
                    valide = false;
                    break;
                }
                // Past U+10FFFF the value stays pinned there: no overflow, still refused below.
                code = qMin<quint32>(code * (hexa ? 16 : 10) + quint32(chiffre), 0x110000);
            }
            if (!valide) ErreurA(ADebut + esperluette, QStringLiteral("référence numérique invalide"));
            // Order matters: only codes up to 0xFFFF reach CaractereXmlInterdit, whose parameter
            // has 16 bits. A surrogate is refused even when its other half follows as a second
            // reference.
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (code <= 0xFFFF && CaractereXmlInterdit(char16_t(code))))
                ErreurA(ADebut + esperluette,
                        Format(QStringLiteral("référence à un caractère impossible &%s;"), {nom.toString()}));
            // Needs two UTF-16 units: &#x1F600; becomes D83D then DE00.
            if (code > 0xFFFF) {
                ACible.append(QChar(QChar::highSurrogate(code)));
                ACible.append(QChar(QChar::lowSurrogate(code)));
            } else {
                ACible.append(QChar(char16_t(code)));
            }
        } else {
            ErreurA(ADebut + esperluette,
                    Format(QStringLiteral("entité inconnue &%s; (aucune DTD n'est admise)"), {nom.toString()}));
        }
        i = pointVirgule + 1;
        esperluette = vue.indexOf(u'&', i);
    }
    ACible.append(vue.mid(i));
}

QString TkAnalyseur::Valeur(qsizetype ADebut, qsizetype AFin) {
    const QStringView vue(FTexte + ADebut, AFin - ADebut);
    // Values of up to three characters, such as "EUR", come from the shared table. Longer ones are
    // copied, which leaves the bounded table to texts likely to recur.
    if (vue.indexOf(u'&') < 0) return vue.size() <= 3 ? FInterne->Partage(*FReserve, vue) : vue.toString();
    QString resultat;
    // Enough in one go, as a decoded reference is never longer than its written form.
    resultat.reserve(vue.size());
    DecoderEntites(ADebut, AFin, resultat);
    return resultat;
}

// Reads a start tag ("<" name attributes ">" or "/>") into the node; its
// namespace bindings are pushed on FPortees, for the caller to pop.
void TkAnalyseur::LireBalise(TkNoeudXml* ANoeud, bool& AVide, QStringView& ANomQualifie) {
    Attendre(u"<");
    ANomQualifie = LireNom();

    std::vector<TkAttributXml>& attributs = FInterne->FAttributs;
    attributs.clear();
    for (;;) {
        // Counts one per turn: each attribute or namespace declaration, plus the turn that meets
        // the end of the tag, which stands for the element. <a b="1" c="2"> adds 3.
        if (++FNoeuds > NoeudsMax)
            Erreur(Format(QStringLiteral("document trop grand : plus de %d éléments et attributs"),
                          {qint64(NoeudsMax)}));
        SauterBlancs();
        if (P >= FLongueur) Erreur(QStringLiteral("élément non terminé"));
        const char16_t c = FTexte[P];
        if (c == u'>') {
            ++P;
            AVide = false;
            break;
        }
        // A "/" not followed by ">" falls through to LireNom, which raises because "/" cannot
        // start a name.
        if (c == u'/' && P + 1 < FLongueur && FTexte[P + 1] == u'>') {
            P += 2;
            AVide = true;
            break;
        }
        const QStringView nom = LireNom();
        SauterBlancs();
        Attendre(u"=");
        SauterBlancs();
        if (P >= FLongueur || (FTexte[P] != u'"' && FTexte[P] != u'\''))
            Erreur(QStringLiteral("valeur d'attribut attendue"));
        // Looks for the same quote that opened the value, so the other kind may appear inside.
        const qsizetype fin = QStringView(S).indexOf(QChar(FTexte[P]), P + 1);
        if (fin < 0) Erreur(QStringLiteral("attribut non terminé"));
        QString valeur = Valeur(P + 1, fin);
        P = fin + 1;
        if (nom == u"xmlns" || nom.startsWith(u"xmlns:")) {
            // Stored in the reserve because nodes keep a pointer to it long after the binding has
            // left FPortees.
            QString* espace = FReserve->Espaces.Reserver(1);
            *espace = std::move(valeur);
            // "xmlns" has five characters, and a prefix starts after the sixth: "xmlns:ram" binds
            // "ram", plain "xmlns" binds the empty prefix.
            FPortees.emplace_back(nom.size() > 6 ? FInterne->Nom(*FReserve, nom)->Local : QString(), espace);
        } else {
            if (qsizetype(attributs.size()) >= AttributsParElementMax)
                Erreur(Format(QStringLiteral("trop d'attributs sur un élément (plus de %d)"),
                              {AttributsParElementMax}));
            attributs.push_back(TkAttributXml{FInterne->Nom(*FReserve, nom)->Local, std::move(valeur)});
        }
    }
    if (!attributs.empty()) {
        // Moved into one contiguous run that the node can point to. The scratch vector keeps its
        // capacity for the next tag.
        TkAttributXml* place = FReserve->Attributs.Reserver(qsizetype(attributs.size()));
        std::move(attributs.begin(), attributs.end(), place);
        ANoeud->FAttributs = place;
        ANoeud->FNombreAttributs = int(attributs.size());
    }

    ANoeud->FNom = FInterne->Nom(*FReserve, ANomQualifie);
    const QStringView prefixe(ANoeud->FNom->Prefixe);
    // Searched from the innermost binding outwards, so a redeclared prefix hides the outer one. It
    // has to wait until all attributes are read, since a tag may use a prefix it declares itself.
    for (auto portee = FPortees.rbegin(); portee != FPortees.rend(); ++portee)
        if (QStringView(portee->first) == prefixe) {
            ANoeud->FEspaceNoms = portee->second;
            break;
        }
}

void TkAnalyseur::AjouterTexte(TkCadre& ACadre, qsizetype ADebut, qsizetype AFin, bool ABrut) {
    // An empty piece must not become the view, or the next piece would be pushed into the buffer
    // for nothing.
    if (ADebut == AFin) return;
    if (!ACadre.Tampon) {
        // The first piece stays a view if nothing in it needs decoding; ABrut marks CDATA, where
        // "&" is plain text. In <a>1<!-- x -->2</a>, "1" is first a view, then the arrival of "2"
        // copies it to the buffer, which ends as "12".
        if (ACadre.DebutVue < 0 &&
            (ABrut || QStringView(FTexte + ADebut, AFin - ADebut).indexOf(u'&') < 0)) {
            ACadre.DebutVue = ADebut;
            ACadre.FinVue = AFin;
            return;
        }
        std::vector<QString>& tampons = FInterne->FTampons;
        if (tampons.size() <= ACadre.Niveau) tampons.resize(ACadre.Niveau + 1);
        // An earlier element of the same depth may have left its text here.
        tampons[ACadre.Niveau].resize(0);
        if (ACadre.DebutVue >= 0)
            tampons[ACadre.Niveau].append(QStringView(FTexte + ACadre.DebutVue, ACadre.FinVue - ACadre.DebutVue));
        ACadre.Tampon = true;
    }
    // Taken only after the resize above, which may move the strings of the vector.
    QString& tampon = FInterne->FTampons[ACadre.Niveau];
    if (ABrut)
        tampon.append(QStringView(FTexte + ADebut, AFin - ADebut));
    else
        DecoderEntites(ADebut, AFin, tampon);
}

void TkAnalyseur::FermerTexte(TkCadre& ACadre) {
    QStringView texte;
    if (ACadre.Tampon)
        texte = FInterne->FTampons[ACadre.Niveau];
    else if (ACadre.DebutVue >= 0)
        texte = QStringView(FTexte + ACadre.DebutVue, ACadre.FinVue - ACadre.DebutVue);
    if (texte.isEmpty()) return;
    // Only short, wholly blank text, typically the indentation between elements, goes through the
    // shared table.
    bool blancs = texte.size() <= 64;
    for (qsizetype i = 0; blancs && i < texte.size(); ++i) blancs = EstBlanc(texte[i].unicode());
    // A deep copy: the buffer is used again by the next element of this depth.
    ACadre.Noeud->FTexte = blancs ? FInterne->Partage(*FReserve, texte) : QString(texte.data(), texte.size());
}

std::unique_ptr<TkNoeudXml> TkAnalyseur::LireRacine() {
    // An explicit stack of open elements instead of recursion: a deep document
    // meets the depth bound, never the end of the thread's stack.
    std::vector<TkCadre> pile;
    std::vector<const TkNoeudXml*>& enfants = FInterne->FEnfants;
    enfants.clear();
    // FPortees belongs to the parser, and a parse that raised would leave its bindings there.
    FPortees.clear();
    FReserve = std::make_unique<TkReserveNoeuds>();
    auto racine = std::make_unique<TkNoeudXml>();
    bool vide = false;
    QStringView nomQualifie;
    LireBalise(racine.get(), vide, nomQualifie);
    if (vide) {
        // Even a childless root needs the reserve, since its name and attributes live there.
        racine->FReserve = std::move(FReserve);
        return racine;
    }
    // Zero marks make the closing of the root empty both stacks, its own bindings included.
    pile.push_back(TkCadre{racine.get(), nomQualifie, 0, 0, 0});

    while (!pile.empty()) {
        if (P >= FLongueur)
            Erreur(QStringLiteral("</") + pile.back().NomQualifie.toString() + QStringLiteral("> attendu"));
        if (FTexte[P] != u'<') {
            qsizetype fin = QStringView(S).indexOf(u'<', P);
            // With no further "<", the rest is taken as text and the next turn raises for the
            // element left open.
            if (fin < 0) fin = FLongueur;
            AjouterTexte(pile.back(), P, fin, false);
            P = fin;
            continue;
        }
        if (Commence(u"</")) {
            P += 2;
            TkCadre& cadre = pile.back();
            const QStringView nomFin = LireNom();
            // Compares the names as written, prefix included: two prefixes bound to the same
            // namespace do not match each other.
            if (nomFin != cadre.NomQualifie)
                Erreur(QStringLiteral("</") + cadre.NomQualifie.toString() + QStringLiteral("> attendu"));
            SauterBlancs();
            Attendre(u">");
            FermerTexte(cadre);
            // Everything above cadre.Enfants is a direct child, because each inner element removed
            // its own children when it closed. The run is copied to the reserve, then cut off.
            if (enfants.size() > cadre.Enfants) {
                const qsizetype nombre = qsizetype(enfants.size() - cadre.Enfants);
                const TkNoeudXml** place = FReserve->Enfants.Reserver(nombre);
                std::copy(enfants.begin() + qsizetype(cadre.Enfants), enfants.end(), place);
                cadre.Noeud->FEnfants = place;
                cadre.Noeud->FNombreEnfants = int(nombre);
                enfants.resize(cadre.Enfants);
            }
            FPortees.resize(cadre.Portees);
            // Last, because cadre refers into pile.
            pile.pop_back();
        } else if (Commence(u"<!--")) {
            // Skips the whole opening first, so that "<!-->" does not count as a closed comment.
            P += 4;
            SauterJusquA(u"-->");
        } else if (Commence(u"<![CDATA[")) {
            const qsizetype fin = QStringView(S).indexOf(u"]]>", P + 9);
            if (fin < 0) Erreur(QStringLiteral("« ]]> » jamais trouvé"));
            AjouterTexte(pile.back(), P + 9, fin, true);
            P = fin + 3;
        } else if (Commence(u"<?")) {
            P += 2;
            SauterJusquA(u"?>");
        } else if (Commence(u"<!")) {
            // Reached only after comments and CDATA, which begin with the same two characters,
            // have been tested.
            Erreur(QStringLiteral("déclaration interdite dans un document de facture"));
        } else {
            // pile holds the open elements, root included, so the deepest level allowed is
            // ProfondeurMax. An empty element counts as a level too.
            if (pile.size() >= size_t(ProfondeurMax))
                Erreur(Format(QStringLiteral("éléments imbriqués trop profondément (plus de %d niveaux)"),
                              {ProfondeurMax}));
            TkNoeudXml* enfant = FReserve->Noeuds.Reserver(1);
            enfant->FParent = pile.back().Noeud;
            enfants.push_back(enfant);
            // Taken before LireBalise pushes the new element's bindings. An empty element drops
            // them at once, otherwise its next sibling would inherit them.
            const size_t marque = FPortees.size();
            LireBalise(enfant, vide, nomQualifie);
            if (vide)
                FPortees.resize(marque);
            else
                pile.push_back(TkCadre{enfant, nomQualifie, marque, enfants.size(), pile.size()});
        }
    }
    racine->FReserve = std::move(FReserve);
    return racine;
}

std::unique_ptr<TkNoeudXml> TkAnalyseur::Analyser() {
    P = 0;
    FNoeuds = 0;
    FInterne = std::make_unique<TkInterne>();  // its entries belong to the tree being built
    for (;;) {
        SauterBlancs();
        if (P >= FLongueur) Erreur(QStringLiteral("aucun élément"));
        if (Commence(u"<?")) {
            P += 2;
            SauterJusquA(u"?>");
        } else if (Commence(u"<!--")) {
            P += 4;
            SauterJusquA(u"-->");
        } else if (Commence(u"<!")) {
            // With no DTD, no entity can be declared, which is why DecoderEntites knows just the
            // five predefined ones and numeric references.
            Erreur(QStringLiteral("une DTD n'est pas admise dans une facture"));
        } else {
            // Stray text before the root also arrives here and fails in LireBalise, which expects
            // "<".
            return LireRacine();
        }
    }
}

// ---------------------------------------------------------------------------

std::unique_ptr<TkNoeudXml> LireXml(const QByteArray& AOctets) {
    // Tested on the raw bytes, before any decoding allocates memory.
    if (AOctets.size() > TailleXmlMax)
        ErreurDecodage(1, Format(QStringLiteral("document trop volumineux (plus de %d Mo)"),
                                 {qint64(TailleXmlMax / (1024 * 1024))}));
    QByteArrayView octets(AOctets);
    if (octets.startsWith("\xEF\xBB\xBF")) octets = octets.sliced(3);
    // UTF-16, by its byte-order mark or by its first character "<" written on two bytes.
    const QString refusUtf16 = QStringLiteral("le fichier est écrit en UTF-16 : une facture électronique s'écrit en UTF-8");
    // The patterns holding a zero byte are given with an explicit length, as the zero would
    // otherwise end the literal.
    if (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF") || octets.startsWith(QByteArrayView("<\0", 2)) ||
        octets.startsWith(QByteArrayView("\0<", 2)))
        ErreurDecodage(1, refusUtf16);

    // The declared encoding, from the first 200 bytes read as Latin-1.
    QString encodage;
    // Latin-1 turns each byte into one character, so this cannot fail whatever the real encoding
    // is.
    const QString debut = QString::fromLatin1(octets.first(qMin<qsizetype>(200, octets.size())));
    if (debut.startsWith(QLatin1String("<?xml"))) {
        // "encoding=" has nine characters: the quote stands at i + 9 and the name starts at i +
        // 10. encoding="ISO-8859-1" gives "iso-8859-1", lower case for the comparisons below.
        const qsizetype i = debut.indexOf(QLatin1String("encoding="));
        if (i >= 0 && i + 9 < debut.size()) {
            const QChar guillemet = debut.at(i + 9);
            if (guillemet == u'"' || guillemet == u'\'') {
                const qsizetype fin = debut.indexOf(guillemet, i + 10);
                if (fin >= 0) encodage = debut.mid(i + 10, fin - i - 10).toLower();
            }
        }
    }

    if (encodage.startsWith(QLatin1String("utf-16")) || encodage.startsWith(QLatin1String("utf16")) || encodage == u"ucs-2")
        ErreurDecodage(1, refusUtf16);
    QString texte;
    if (encodage.isEmpty() || encodage == u"utf-8" || encodage == u"utf8") {
        // Stateless makes a sequence cut off at the end of the data an error, rather than a
        // remainder kept for a further call.
        QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        texte = decodeur.decode(octets);
        // A byte that is not UTF-8 is a fatal error, never a silent U+FFFD.
        if (decodeur.hasError()) {
            // The decoder only says that an error occurred, so the bytes are scanned again to find
            // its line.
            const qsizetype position = PremierOctetInvalideUtf8(octets);
            ErreurDecodage(LigneDeOctet(octets.toByteArray(), position < 0 ? octets.size() : position),
                           QStringLiteral("octets invalides pour l'encodage « utf-8 »"));
        }
    } else {
        texte = DecoderAvecIconv(octets.toByteArray(), encodage);
    }
    // Characters XML 1.0 forbids are refused, never kept in the model only to
    // be dropped when it is written again.
    for (qsizetype i = 0; i < texte.size(); ++i) {
        // Runs before parsing and covers markup as well as text. Characters written as references
        // are checked later, in DecoderEntites.
        const char16_t c = texte[i].unicode();
        if (CaractereXmlInterdit(c))
            ErreurDecodage(1 + int(QStringView(texte).first(i).count(u'\n')),
                           Format(QStringLiteral("caractère interdit en XML (U+%s)"), {CodeEnHexa(c)}));
    }
    // Line ends as XML reads them: CR LF and a lone CR become LF (a CR
    // written as a character reference is kept, being decoded later).
    if (texte.contains(u'\r')) {
        // The pairs go first: replacing each lone CR before them would turn one CR LF into two
        // line ends.
        texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        texte.replace(u'\r', u'\n');
    }
    TkAnalyseur analyseur(texte);
    // The tree holds its own copies of names, values and text, so it does not depend on texte
    // after the return.
    return analyseur.Analyser();
}
