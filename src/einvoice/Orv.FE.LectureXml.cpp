#include "Orv.FE.LectureXml.h"

#include <QtEndian>
#include <cerrno>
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
    if (debut == 0 && fin == ATexte.size()) return ATexte;
    return ATexte.mid(debut, fin - debut);
}

inline bool EstBlanc(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }

// Characters that end a name: blanks, "/", "=" and ">".
struct TkFinsDeNom {
    bool FFin[128] = {};
    constexpr TkFinsDeNom() {
        FFin[int(' ')] = FFin[int('\n')] = FFin[int('\r')] = FFin[int('\t')] = true;
        FFin[int('/')] = FFin[int('=')] = FFin[int('>')] = true;
    }
};
constexpr TkFinsDeNom FinsDeNom;

[[noreturn]] void ErreurDecodage(int ALigne, const QString& AMessage) {
    throw EXmlLecture(Format(QStringLiteral("XML illisible, ligne %d : %s"), {ALigne, AMessage}));
}

int LigneDeOctet(const QByteArray& AOctets, qsizetype AFin) {
    return 1 + int(QByteArrayView(AOctets).first(qMin(AFin, AOctets.size())).count('\n'));
}

// Named encodings of the XML declaration go through the C library's iconv.
QString DecoderAvecIconv(const QByteArray& AOctets, const QString& ANom) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const char* cible = "UTF-16LE";
#else
    const char* cible = "UTF-16BE";
#endif
    iconv_t cd = iconv_open(cible, ANom.toLatin1().constData());
    if (cd == iconv_t(-1))
        ErreurDecodage(1, Format(QStringLiteral("encodage « %s » inconnu"), {ANom}));
    struct TkFermeture {
        iconv_t FCd;
        ~TkFermeture() { iconv_close(FCd); }
    } fermeture{cd};

    QByteArray sortie;
    qsizetype capacite = AOctets.size() * 2 + 64;
    sortie.resize(capacite);
    char* entree = const_cast<char*>(AOctets.constData());
    size_t resteEntree = size_t(AOctets.size());
    qsizetype ecrits = 0;
    bool vidange = false;  // the last call writes any pending shift state
    for (;;) {
        char* ecriture = sortie.data() + ecrits;
        size_t resteSortie = size_t(capacite - ecrits);
        const size_t r = vidange ? iconv(cd, nullptr, nullptr, &ecriture, &resteSortie)
                                 : iconv(cd, &entree, &resteEntree, &ecriture, &resteSortie);
        const int erreur = errno;
        ecrits = ecriture - sortie.data();
        if (r != size_t(-1)) {
            if (vidange) break;
            vidange = true;
            continue;
        }
        if (erreur == E2BIG) {
            if (capacite > qsizetype(AOctets.size()) * 8 + 1024)
                ErreurDecodage(1, Format(QStringLiteral("texte trop long une fois décodé (%s)"), {ANom}));
            capacite *= 2;
            sortie.resize(capacite);
            continue;
        }
        const qsizetype position = entree - AOctets.constData();
        ErreurDecodage(LigneDeOctet(AOctets, position),
                       Format(QStringLiteral("octets invalides pour l'encodage « %s »"), {ANom}));
    }
    return QString(reinterpret_cast<const QChar*>(sortie.constData()), ecrits / 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// TkNoeudXml

TkNoeudXml::~TkNoeudXml() = default;

const TkNoeudXml* TkNoeudXml::Enfant(const QString& ANom) const {
    for (const auto& enfant : FEnfants)
        if (enfant->FNom == ANom) {
            enfant->FLu = true;
            return enfant.get();
        }
    return nullptr;
}

QList<const TkNoeudXml*> TkNoeudXml::EnfantsNommes(const QString& ANom) const {
    QList<const TkNoeudXml*> resultat;
    for (const auto& enfant : FEnfants)
        if (enfant->FNom == ANom) {
            enfant->FLu = true;
            resultat.append(enfant.get());
        }
    return resultat;
}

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
    return noeud ? Rogner(noeud->FTexte) : QString();
}

QString TkNoeudXml::Attribut(const QString& ANom) const {
    for (const TkAttributXml& attribut : FAttributs)
        if (attribut.Cle == ANom) return attribut.Valeur;
    return QString();
}

QStringList TkNoeudXml::NonLus() const {
    QStringList resultat;
    AjouterNonLus(FNom, resultat);
    return resultat;
}

void TkNoeudXml::AjouterNonLus(const QString& AChemin, QStringList& AResultat) const {
    for (const auto& enfant : FEnfants) {
        const QString chemin = AChemin + u'/' + enfant->FNom;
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

// Names (and prefixes) repeat endlessly in a document: one shared copy of each
// saves an allocation per element. The table stops growing past a bound, so
// a document of unique names costs no more than without it.
struct TkAnalyseur::TkInterne {
    static constexpr qsizetype EntreesMax = 1 << 15;
    std::vector<QString> FCases = std::vector<QString>(1024);
    qsizetype FNombre = 0;

    static quint32 Hacher(QStringView AVue) {
        quint32 h = 2166136261u;
        for (QChar c : AVue) h = (h ^ c.unicode()) * 16777619u;
        return h;
    }

    QString Interner(QStringView AVue) {
        if (AVue.isEmpty()) return QString();
        size_t masque = FCases.size() - 1;
        size_t i = Hacher(AVue) & masque;
        for (;;) {
            QString& cas = FCases[i];
            if (cas.isNull()) break;
            if (cas.size() == AVue.size() && QStringView(cas) == AVue) return cas;
            i = (i + 1) & masque;
        }
        if (FNombre >= EntreesMax) return AVue.toString();
        if ((FNombre + 1) * 2 > qsizetype(FCases.size())) {
            std::vector<QString> anciennes(FCases.size() * 2);
            anciennes.swap(FCases);
            masque = FCases.size() - 1;
            for (QString& ancienne : anciennes) {
                if (ancienne.isNull()) continue;
                size_t j = Hacher(ancienne) & masque;
                while (!FCases[j].isNull()) j = (j + 1) & masque;
                FCases[j] = std::move(ancienne);
            }
            i = Hacher(AVue) & masque;
            while (!FCases[i].isNull()) i = (i + 1) & masque;
        }
        FCases[i] = AVue.toString();
        ++FNombre;
        return FCases[i];
    }
};

TkAnalyseur::TkAnalyseur(const QString& ATexte)
    : S(ATexte),
      FTexte(reinterpret_cast<const char16_t*>(S.constData())),
      FLongueur(S.size()),
      FInterne(std::make_unique<TkInterne>()) {}

TkAnalyseur::~TkAnalyseur() = default;

void TkAnalyseur::ErreurA(qsizetype APosition, const QString& AMessage) const {
    // 1 + the line feeds from the first character up to the position, that one included.
    const qsizetype fin = qMin(APosition + 1, FLongueur);
    const int ligne = 1 + int(QStringView(S).left(qMax<qsizetype>(0, fin)).count(u'\n'));
    throw EXmlLecture(Format(QStringLiteral("XML illisible, ligne %d : %s"), {ligne, AMessage}));
}

void TkAnalyseur::Erreur(const QString& AMessage) const { ErreurA(P, AMessage); }

bool TkAnalyseur::Commence(QStringView AMotif) const {
    return FLongueur - P >= AMotif.size() && QStringView(FTexte + P, AMotif.size()) == AMotif;
}

void TkAnalyseur::SauterBlancs() {
    while (P < FLongueur && EstBlanc(FTexte[P])) ++P;
}

void TkAnalyseur::SauterJusquA(QStringView AFin) {
    const qsizetype i = QStringView(S).indexOf(AFin, P);
    if (i < 0) Erreur(Format(QStringLiteral("« %s » jamais trouvé"), {AFin.toString()}));
    P = i + AFin.size();
}

void TkAnalyseur::Attendre(QStringView ATexte) {
    if (!Commence(ATexte)) Erreur(Format(QStringLiteral("« %s » attendu"), {ATexte.toString()}));
    P += ATexte.size();
}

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

QString TkAnalyseur::Interner(QStringView AVue) { return FInterne->Interner(AVue); }

QString TkAnalyseur::DecoderEntites(qsizetype ADebut, qsizetype AFin) {
    const QStringView vue(FTexte + ADebut, AFin - ADebut);
    qsizetype esperluette = vue.indexOf(u'&');
    if (esperluette < 0) return vue.toString();

    QString resultat;
    resultat.reserve(vue.size());
    qsizetype i = 0;
    while (esperluette >= 0) {
        resultat.append(vue.mid(i, esperluette - i));
        const qsizetype pointVirgule = vue.indexOf(u';', esperluette + 1);
        if (pointVirgule < 0) ErreurA(ADebut + esperluette, QStringLiteral("entité non terminée"));
        const QStringView nom = vue.mid(esperluette + 1, pointVirgule - esperluette - 1);
        if (nom == u"amp") {
            resultat.append(u'&');
        } else if (nom == u"lt") {
            resultat.append(u'<');
        } else if (nom == u"gt") {
            resultat.append(u'>');
        } else if (nom == u"quot") {
            resultat.append(u'"');
        } else if (nom == u"apos") {
            resultat.append(u'\'');
        } else if (nom.startsWith(u'#')) {
            const bool hexa = nom.size() > 1 && (nom[1] == u'x' || nom[1] == u'X');
            const QStringView chiffres = nom.mid(hexa ? 2 : 1);
            quint32 code = 0;
            bool valide = !chiffres.isEmpty();
            bool tropGrand = false;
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
                code = code * (hexa ? 16 : 10) + quint32(chiffre);
                if (code > 0x10FFFF) {
                    tropGrand = true;
                    code = 0x110000;  // keeps reading the digits without overflow
                }
            }
            if (!valide) ErreurA(ADebut + esperluette, QStringLiteral("référence numérique invalide"));
            if (tropGrand || code == 0 || (code >= 0xD800 && code <= 0xDFFF))
                ErreurA(ADebut + esperluette,
                        Format(QStringLiteral("référence à un caractère impossible &%s;"), {nom.toString()}));
            if (code > 0xFFFF) {
                resultat.append(QChar(QChar::highSurrogate(code)));
                resultat.append(QChar(QChar::lowSurrogate(code)));
            } else {
                resultat.append(QChar(char16_t(code)));
            }
        } else {
            ErreurA(ADebut + esperluette,
                    Format(QStringLiteral("entité inconnue &%s; (aucune DTD n'est admise)"), {nom.toString()}));
        }
        i = pointVirgule + 1;
        esperluette = vue.indexOf(u'&', i);
    }
    resultat.append(vue.mid(i));
    return resultat;
}

// Reads a start tag ("<" name attributes ">" or "/>"): the node and its
// namespace bindings (pushed on FPortees; the caller pops them).
TkNoeudXml* TkAnalyseur::LireBalise(TkNoeudXml* AParent, bool& AVide, QStringView& ANomQualifie) {
    Attendre(u"<");
    ANomQualifie = LireNom();
    if (++FElements > ElementsMax)
        Erreur(Format(QStringLiteral("document trop grand : plus de %d éléments"), {qint64(ElementsMax)}));

    auto noeud = std::make_unique<TkNoeudXml>();
    noeud->FParent = AParent;
    for (;;) {
        SauterBlancs();
        if (P >= FLongueur) Erreur(QStringLiteral("élément non terminé"));
        const char16_t c = FTexte[P];
        if (c == u'>') {
            ++P;
            AVide = false;
            break;
        }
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
        const qsizetype fin = QStringView(S).indexOf(QChar(FTexte[P]), P + 1);
        if (fin < 0) Erreur(QStringLiteral("attribut non terminé"));
        QString valeur = DecoderEntites(P + 1, fin);
        P = fin + 1;
        if (nom == u"xmlns") {
            FPortees.emplace_back(QString(), std::move(valeur));
        } else if (nom.startsWith(u"xmlns:")) {
            FPortees.emplace_back(Interner(nom.mid(6)), std::move(valeur));
        } else {
            if (noeud->FAttributs.size() >= AttributsParElementMax)
                Erreur(Format(QStringLiteral("trop d'attributs sur un élément (plus de %d)"),
                              {AttributsParElementMax}));
            const qsizetype deuxPoints = nom.indexOf(u':');
            noeud->FAttributs.append(
                TkAttributXml{Interner(deuxPoints < 0 ? nom : nom.mid(deuxPoints + 1)), std::move(valeur)});
        }
    }

    const qsizetype deuxPoints = ANomQualifie.indexOf(u':');
    QStringView prefixe;
    if (deuxPoints < 0) {
        noeud->FNom = Interner(ANomQualifie);
    } else {
        prefixe = ANomQualifie.left(deuxPoints);
        noeud->FPrefixe = Interner(prefixe);
        noeud->FNom = Interner(ANomQualifie.mid(deuxPoints + 1));
    }
    for (auto portee = FPortees.rbegin(); portee != FPortees.rend(); ++portee)
        if (QStringView(portee->first) == prefixe) {
            noeud->FEspaceNoms = portee->second;
            break;
        }
    return noeud.release();
}

std::unique_ptr<TkNoeudXml> TkAnalyseur::LireRacine() {
    // An explicit stack of open elements instead of recursion: a deep document
    // meets the depth bound, never the end of the thread's stack.
    struct TkCadre {
        TkNoeudXml* Noeud;
        QStringView NomQualifie;
        size_t Portees;
        QString Texte;
    };
    std::vector<TkCadre> pile;
    bool vide = false;
    QStringView nomQualifie;
    FPortees.clear();
    std::unique_ptr<TkNoeudXml> racine(LireBalise(nullptr, vide, nomQualifie));
    if (vide) return racine;
    pile.push_back(TkCadre{racine.get(), nomQualifie, 0, QString()});

    while (!pile.empty()) {
        if (P >= FLongueur)
            Erreur(QStringLiteral("</") + pile.back().NomQualifie.toString() + QStringLiteral("> attendu"));
        if (FTexte[P] != u'<') {
            qsizetype fin = QStringView(S).indexOf(u'<', P);
            if (fin < 0) fin = FLongueur;
            QString morceau = DecoderEntites(P, fin);
            QString& texte = pile.back().Texte;
            if (texte.isEmpty())
                texte = std::move(morceau);
            else
                texte += morceau;
            P = fin;
            continue;
        }
        if (Commence(u"</")) {
            P += 2;
            TkCadre& cadre = pile.back();
            const QStringView nomFin = LireNom();
            if (nomFin != cadre.NomQualifie)
                Erreur(QStringLiteral("</") + cadre.NomQualifie.toString() + QStringLiteral("> attendu"));
            SauterBlancs();
            Attendre(u">");
            cadre.Noeud->FTexte = std::move(cadre.Texte);
            FPortees.resize(cadre.Portees);
            pile.pop_back();
        } else if (Commence(u"<!--")) {
            P += 4;
            SauterJusquA(u"-->");
        } else if (Commence(u"<![CDATA[")) {
            const qsizetype fin = QStringView(S).indexOf(u"]]>", P + 9);
            if (fin < 0) Erreur(QStringLiteral("« ]]> » jamais trouvé"));
            pile.back().Texte += QStringView(FTexte + P + 9, fin - P - 9);
            P = fin + 3;
        } else if (Commence(u"<?")) {
            P += 2;
            SauterJusquA(u"?>");
        } else if (Commence(u"<!")) {
            Erreur(QStringLiteral("déclaration interdite dans un document de facture"));
        } else {
            if (pile.size() >= size_t(ProfondeurMax))
                Erreur(Format(QStringLiteral("éléments imbriqués trop profondément (plus de %d niveaux)"),
                              {ProfondeurMax}));
            TkNoeudXml* parent = pile.back().Noeud;
            const size_t marque = FPortees.size();
            std::unique_ptr<TkNoeudXml> enfant(LireBalise(parent, vide, nomQualifie));
            TkNoeudXml* brut = enfant.get();
            parent->FEnfants.push_back(std::move(enfant));
            if (vide)
                FPortees.resize(marque);
            else
                pile.push_back(TkCadre{brut, nomQualifie, marque, QString()});
        }
    }
    return racine;
}

std::unique_ptr<TkNoeudXml> TkAnalyseur::Analyser() {
    P = 0;
    FElements = 0;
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
            Erreur(QStringLiteral("une DTD n'est pas admise dans une facture"));
        } else {
            return LireRacine();
        }
    }
}

// ---------------------------------------------------------------------------

std::unique_ptr<TkNoeudXml> LireXml(const QByteArray& AOctets) {
    if (AOctets.size() > TailleXmlMax)
        ErreurDecodage(1, Format(QStringLiteral("document trop volumineux (plus de %d Mo)"),
                                 {qint64(TailleXmlMax / (1024 * 1024))}));
    QByteArrayView octets(AOctets);
    if (octets.startsWith("\xEF\xBB\xBF")) octets = octets.sliced(3);

    // The declared encoding, from the first 200 bytes read as Latin-1.
    QString encodage;
    const QString debut = QString::fromLatin1(octets.first(qMin<qsizetype>(200, octets.size())));
    if (debut.startsWith(QLatin1String("<?xml"))) {
        const qsizetype i = debut.indexOf(QLatin1String("encoding="));
        if (i >= 0 && i + 9 < debut.size()) {
            const QChar guillemet = debut.at(i + 9);
            if (guillemet == u'"' || guillemet == u'\'') {
                const qsizetype fin = debut.indexOf(guillemet, i + 10);
                if (fin >= 0) encodage = debut.mid(i + 10, fin - i - 10).toLower();
            }
        }
    }

    QString texte;
    if (encodage.isEmpty() || encodage == u"utf-8" || encodage == u"utf8")
        texte = QString::fromUtf8(octets);
    else
        texte = DecoderAvecIconv(octets.toByteArray(), encodage);
    TkAnalyseur analyseur(texte);
    return analyseur.Analyser();
}
