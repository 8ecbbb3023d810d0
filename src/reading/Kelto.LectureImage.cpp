#include "Kelto.LectureImage.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <thread>

#include "Hote.Format.h"
#include "Hote.Systeme.h"
#include "Kelto.Documents.h"
#include "Kelto.LecturePdf.h"
#include "Orv.Langue.h"

namespace {

// Resolutions of the page pictures: read from the text layer, read by recognition.
constexpr int kDpiApercu = 120;
constexpr int kDpiOcr = 300;
// The highest resolution, at most ADpi, at which the page stays within the
// renderer's largest side.
int DpiQuiTient(const QSizeF& ATaille, int ADpi) {
    const double plusLong = std::max(ATaille.width(), ATaille.height());
    if (!(plusLong > 0) || plusLong * ADpi / 72.0 <= TkPdf::CoteMaxRendu - 1) return ADpi;
    return std::max(1, static_cast<int>(std::floor((TkPdf::CoteMaxRendu - 1) * 72.0 / plusLong)));
}


// The one sheet of a page reading, its words laid out; the document is
// returned only when the sheet holds text.
std::unique_ptr<TkDocumentLu> Document(const QString& AFichier, const QString& AFormat, QList<TkPageDoc> APages,
                                       const QList<TkMotPose>& AMots, double AEspacement, const QString& ASansTexte) {
    auto document = std::make_unique<TkDocumentLu>();
    document->Fichier = AFichier;
    document->Format = AFormat;
    document->Pages = std::move(APages);
    TkFeuille& feuille = document->AjouterFeuille(QStringLiteral("Document"));
    kDisposer(feuille, AMots, AEspacement);
    if (feuille.NbCellules() == 0) throw EkLecture(FormatTraduit(ASansTexte, {QFileInfo(AFichier).fileName()}));
    VerifierCellulesDocument(AFichier, feuille.NbCellules());
    return document;
}

}  // namespace

QByteArray LireOctetsDocument(const QString& AFichier) {
    VerifierTailleDocument(AFichier);
    bool tropGros = false;
    QString erreur;
    const auto octets = LireFichierBorne(AFichier, kOctetsMaxDocument, &tropGros, &erreur);
    if (tropGros) throw EkLecture(RefusTailleDocument(AFichier, kOctetsMaxDocument + 1));
    if (!octets)
        throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être lu : %s"), {AFichier, erreur}));
    return *octets;
}

bool EstExtensionPdf(const QString& AExtension) {
    return AExtension.compare(QLatin1String(".pdf"), Qt::CaseInsensitive) == 0;
}

bool EstExtensionImage(const QString& AExtension) {
    static const char* const extensions[] = {".png", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".gif"};
    return std::any_of(std::begin(extensions), std::end(extensions), [&](const char* AConnue) {
        return AExtension.compare(QLatin1String(AConnue), Qt::CaseInsensitive) == 0;
    });
}

std::unique_ptr<TkDocumentLu> LirePdfOuImage(const QString& AFichier, TkSuiviLecture* ASuivi) {
    const QFileInfo info(AFichier);
    if (!info.exists())
        throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s est introuvable."), {info.absoluteFilePath()}));
    const QString extension = ExtensionDocument(AFichier);
    if (EstExtensionPdf(extension)) return LirePdf(AFichier, ASuivi);
    if (EstExtensionImage(extension)) return LireImage(AFichier, ASuivi);
    throw EkLecture(FormatTraduit(QStringLiteral("%s n'est ni un PDF ni une image."), {info.fileName()}));
}

std::unique_ptr<TkDocumentLu> LirePdf(const QString& AFichier, TkSuiviLecture* ASuivi) {
    const QString nom = QFileInfo(AFichier).fileName();
    const QByteArray octets = LireOctetsDocument(AFichier);
    // Whatever stops the own reader, the pages are then all recognised.
    std::vector<TkPagePdf> pagesTexte;
    try {
        pagesTexte = LirePagesPdf(octets);
    } catch (const std::exception&) {
        pagesTexte.clear();
    }

    QList<TkPageDoc> pages;
    QList<TkMotPose> mots;
    int parOcr = 0;
    DansUnFil([&] {
        std::unique_ptr<TkPdf> pdf;
        try {
            pdf = TkPdf::OuvrirOctets(octets);
        } catch (const EOcr& e) {
            throw EkLecture(FormatTraduit(QStringLiteral("Le PDF %s ne s'ouvre pas (protégé par un mot de passe, ou "
                                                         "abîmé) : %s"),
                                          {nom, e.Message()}));
        }
        const int nombre = pdf->NombrePages();
        if (nombre > kPagesMaxPdfLu)
            throw EkLecture(FormatTraduit(QStringLiteral("Le PDF %s a %d pages : Orv Ledra en lit %d au plus."),
                                          {nom, nombre, kPagesMaxPdfLu}));
        if (ASuivi) ASuivi->Pages = nombre;
        // Pages without a text layer are recognised together, each on a worker of its own.
        std::vector<int> aReconnaitre;
        for (int i = 0; i < nombre; ++i) {
            TkPageDoc page;
            const QSizeF taille = pdf->TaillePage(i);
            page.Largeur = taille.width();
            page.Hauteur = taille.height();
            if (i < static_cast<int>(pagesTexte.size()) && pagesTexte[size_t(i)].Lisible) {
                VerifierArret(ASuivi);
                if (ASuivi) ASuivi->Passer(TkSuiviLecture::seDessin, i + 1);
                page.Image = pdf->RendrePng(i, pdf->LargeurPourDpi(i, DpiQuiTient(taille, kDpiApercu)));
                for (const TkTextePose& texte : pagesTexte[size_t(i)].Textes)
                    mots.append({i, texte.X, texte.Y, texte.Largeur, texte.Hauteur, texte.Texte, true});
            } else {
                aReconnaitre.push_back(i);
            }
            pages.append(std::move(page));
        }
        pdf.reset();
        const auto dpi = [](const QSizeF& ATaille) { return DpiQuiTient(ATaille, kDpiOcr); };
        for (TkPageOcrPdf& lue : ReconnaitrePagesPdf(octets, aReconnaitre, dpi, QString(), 0, ASuivi)) {
            TkPageDoc& page = pages[lue.Index];
            page.Image = std::move(lue.Png);
            page.ParOcr = true;
            ++parOcr;
            mots.append(MotsDeLaPageLue(lue.Lue, lue.Index, 72.0 / lue.Dpi));
        }
        std::stable_sort(mots.begin(), mots.end(), [](const TkMotPose& AA, const TkMotPose& AB) { return AA.Page < AB.Page; });
        VerifierArret(ASuivi);
        if (ASuivi) ASuivi->Passer(TkSuiviLecture::seMiseEnPage);
    });

    auto document = Document(AFichier, QStringLiteral("PDF"), std::move(pages), mots,
                             parOcr == 0 ? kEspacementTexte : kEspacementOcr,
                             QStringLiteral("Aucun texte ne se lit dans %s : la page est peut-être blanche, ou trop pâle."));
    if (parOcr > 0)
        document->Remarques.append(
            FormatPluriel(QStringLiteral("%d page n'avait pas de texte : elle a été lue par la reconnaissance "
                                         "de caractères. Vérifiez chaque montant."),
                          QStringLiteral("%d pages n'avaient pas de texte : elles ont été lues par la "
                                         "reconnaissance de caractères. Vérifiez chaque montant."),
                          parOcr, {parOcr}));
    return document;
}

std::unique_ptr<TkDocumentLu> LireImage(const QString& AFichier, TkSuiviLecture* ASuivi) {
    VerifierTailleDocument(AFichier);
    QList<TkMotPose> mots;
    TkPageDoc page;
    DansUnFil([&] {
        TkLecteurOcr lecteur{QString()};
        lecteur.Suivre(ASuivi);
        const TkPageLue lue = lecteur.LireFichierImage(AFichier);
        page.Largeur = lue.Largeur;
        page.Hauteur = lue.Hauteur;
        mots = MotsDeLaPageLue(lue, 0, 1);
        VerifierArret(ASuivi);
        if (ASuivi) ASuivi->Passer(TkSuiviLecture::seMiseEnPage);
    });
    page.Image = LireOctetsDocument(AFichier);
    page.ParOcr = true;
    auto document = Document(
        AFichier, QStringLiteral("IMAGE"), {page}, mots, kEspacementOcr,
        QStringLiteral("Aucun texte ne se lit sur %s : l'image est peut-être floue, trop sombre ou trop petite."));
    document->Remarques.append(
        Traduire(QStringLiteral("Une image se lit par la reconnaissance de caractères : vérifiez chaque montant.")));
    return document;
}

void DansUnFil(const std::function<void()>& ATravail) {
    QString erreur;
    std::thread fil([&] {
        try {
            ATravail();
        } catch (const Exception& e) {
            erreur = MessageDe(e);
        } catch (const std::exception& e) {
            erreur = QString::fromUtf8(e.what());
            if (erreur.isEmpty()) erreur = QStringLiteral("std::exception");
        } catch (...) {
            erreur = QStringLiteral("La lecture s'est arrêtée sur une erreur inattendue.");
        }
    });
    fil.join();
    if (!erreur.isEmpty()) throw EkLecture(erreur);
}

namespace {

bool PorteLettreOuChiffre(const QString& ATexte) {
    return std::any_of(ATexte.cbegin(), ATexte.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A mark kept in a recognised word where typography never sets it: between two
// letters ("le‘réseau", "costume:sur"), a question mark right after a letter ("mm?"), or a
// quotation mark without its partner ("Mercier’", "“Les"): a speck of the scan
// or an unread sign read as a mark, that may hide a letter too.
bool PorteUneMarqueEgaree(const QString& ATexte) {
    static const QString dedans = QStringLiteral("‘“”`|[]{}~^_«»\"");
    int ouvrants = 0, fermants = 0, droits = 0;
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        const QChar c = ATexte[i];
        const bool entreLettres = i > 0 && i + 1 < ATexte.size() && ATexte[i - 1].isLetter() && ATexte[i + 1].isLetter();
        if (entreLettres && dedans.contains(c)) return true;
        // A colon or a semicolon glued between two letters, where French sets a space before it ("costume:sur").
        if (entreLettres && (c == u':' || c == u';')) return true;
        // A question mark glued to a letter, where French sets a space: a sign the engine could not read ("mm?" for "mm²").
        if (c == u'?' && i > 0 && ATexte[i - 1].isLetter()) return true;
        if (c == u'“' || c == u'«' || c == u'‘') ++ouvrants;
        else if (c == u'”' || c == u'»' || (c == u'’' && !entreLettres)) ++fermants;
        else if (c == u'"') ++droits;
    }
    return ouvrants != fermants || droits % 2 != 0;
}

// Signs that mean something standing alone on an invoice, with the comma or
// the full stop of the sentence they end (« 70 %, bidon »); any other word
// without a letter or a digit ('.', ';', '‘', '©', '|') is a speck of dust, a
// fleck of the grain or a table's rule that the engine read as a character.
bool EstSigneSeul(const QString& ATexte) {
    static const QString signes = QStringLiteral("%€$£:&+=#/*()-–—");
    if (ATexte.size() == 2 && (ATexte[1] == u',' || ATexte[1] == u'.') && QStringLiteral("%€$£)").contains(ATexte[0])) return true;
    return ATexte.size() <= 2 && std::all_of(ATexte.cbegin(), ATexte.cend(), [](QChar c) { return signes.contains(c); });
}

// A word the engine made of a speck: a mark without a letter or a digit that
// means nothing alone, or one or two characters far smaller than the page's
// text (a dot read as a letter); or of a smear: a narrow column of short
// cells that a blurred page's engine took for one word several lines tall.
bool EstUnePoussiere(const TkMotLu& AMot, double AHauteurTexte) {
    const QString texte = AMot.Texte.trimmed();
    if (texte.isEmpty()) return true;
    // A sign or one or two characters far smaller than the page's text
    // every way: a dot of grain (a colon of two specks under a word is no
    // colon that ends it).
    const bool minuscule = texte.size() <= 2 && AHauteurTexte > 0 && AMot.Rect.Hauteur < 0.4 * AHauteurTexte &&
                           AMot.Rect.Largeur < 0.4 * AHauteurTexte;
    static const QString tirets = QStringLiteral("-–—");
    if (!PorteLettreOuChiffre(texte)) return (minuscule && !tirets.contains(texte[0])) || !EstSigneSeul(texte);
    if (AHauteurTexte > 0 && AMot.Rect.Hauteur > 2.2 * AHauteurTexte && AMot.Rect.Largeur < 1.2 * AHauteurTexte) return true;
    return minuscule;
}

// The parentheses of a page's texts, word by word. A text is a run of words
// of one engine line (no gap wider than twice their height: one cell), which
// goes on in the run of a following line that starts under its left edge,
// just below it (a wrapped cell). For each word: whether a parenthesis opened
// before it in its text is still open, and whether one closes after it.
struct TkParentheses {
    bool Ouverte = false;
    bool Fermee = false;
};
std::vector<std::vector<TkParentheses>> ParenthesesDesTextes(const TkPageLue& ALue) {
    struct TkSuite {
        size_t Ligne = 0, Debut = 0, Fin = 0;  // words [Debut, Fin) of the line
        float X = 0, Haut = 0, Bas = 0, Hauteur = 0;
        int Avant = -1, Apres = -1;  // the runs it continues and that continue it
        int Ouvertes = 0;            // open at its end
        int Fermees = 0;             // closing in it and after it
    };
    std::vector<TkSuite> suites;
    std::vector<std::vector<TkParentheses>> resultat(ALue.Lignes.size());
    for (size_t l = 0; l < ALue.Lignes.size(); ++l) {
        const std::vector<TkMotLu>& mots = ALue.Lignes[l].Mots;
        resultat[l].resize(mots.size());
        for (size_t i = 0; i < mots.size(); ++i) {
            const TkRectLu& r = mots[i].Rect;
            if (i > 0 && !suites.empty() && suites.back().Ligne == l) {
                const TkRectLu& a = mots[i - 1].Rect;
                if (r.X - (a.X + a.Largeur) <= 2 * std::max(a.Hauteur, r.Hauteur)) {
                    TkSuite& s = suites.back();
                    s.Fin = i + 1;
                    s.Haut = std::min(s.Haut, r.Y);
                    s.Bas = std::max(s.Bas, r.Y + r.Hauteur);
                    s.Hauteur = std::max(s.Hauteur, r.Hauteur);
                    continue;
                }
            }
            suites.push_back({l, i, i + 1, r.X, r.Y, r.Y + r.Hauteur, r.Hauteur});
            TkSuite& s = suites.back();
            // The run it continues: among the last ones, on another line, ending just above at the same left edge.
            for (size_t k = suites.size() - 1; k-- > 0 && suites.size() - k <= 64;) {
                TkSuite& p = suites[k];
                if (p.Ligne != l && p.Apres < 0 && std::abs(p.X - s.X) <= p.Hauteur && s.Haut >= p.Bas - 0.3f * p.Hauteur &&
                    s.Haut - p.Bas <= 1.5f * p.Hauteur) {
                    p.Apres = int(suites.size() - 1);
                    s.Avant = int(k);
                    break;
                }
            }
        }
    }
    const auto compter = [&](const TkSuite& s, size_t i, char16_t c) { return int(ALue.Lignes[s.Ligne].Mots[i].Texte.count(c)); };
    for (TkSuite& s : suites) {
        int ouvertes = s.Avant >= 0 ? suites[size_t(s.Avant)].Ouvertes : 0;
        for (size_t i = s.Debut; i < s.Fin; ++i) {
            resultat[s.Ligne][i].Ouverte = ouvertes > 0;
            ouvertes = std::max(0, ouvertes + compter(s, i, u'(') - compter(s, i, u')'));
        }
        s.Ouvertes = ouvertes;
    }
    for (size_t k = suites.size(); k-- > 0;) {
        TkSuite& s = suites[k];
        int fermees = s.Apres >= 0 ? suites[size_t(s.Apres)].Fermees : 0;
        for (size_t i = s.Fin; i-- > s.Debut;) {
            resultat[s.Ligne][i].Fermee = fermees > 0;
            fermees += compter(s, i, u')');
        }
        s.Fermees = fermees;
    }
    return resultat;
}

}  // namespace

bool EstDouteux(const TkMotLu& AMot) { return AMot.Confiance < kConfianceSure; }

QList<TkMotPose> MotsDeLaPageLue(const TkPageLue& ALue, int APage, double AEchelle) {
    // Specks are told from text by the height of the page's words.
    std::vector<double> hauteurs;
    for (const TkLigneOcr& ligne : ALue.Lignes)
        for (const TkMotLu& m : ligne.Mots)
            if (PorteLettreOuChiffre(m.Texte) && m.Rect.Hauteur > 0) hauteurs.push_back(m.Rect.Hauteur);
    double hauteurTexte = 0;
    if (!hauteurs.empty()) {
        std::nth_element(hauteurs.begin(), hauteurs.begin() + std::ptrdiff_t(hauteurs.size() / 2), hauteurs.end());
        hauteurTexte = hauteurs[hauteurs.size() / 2];
    }
    // A page scanned askew has its table rows climbing or falling across the
    // page, a row's last cells a line lower than its first: each word's
    // middle is turned about the page's middle by the angle the engine found
    // for the text, so that the rows are level again (a word keeps its size).
    const double angle = ALue.AvecAngle && std::isfinite(ALue.Angle) && std::abs(ALue.Angle) <= kAngleMaxRedresse
                             ? ALue.Angle * M_PI / 180.0
                             : 0;
    const double cosinus = std::cos(angle), sinus = std::sin(angle);
    const double cx = ALue.Largeur / 2.0, cy = ALue.Hauteur / 2.0;
    // A colon set apart in the French way ("Client :") is a word of its own
    // for the engine, lower and smaller than the label it ends, which the
    // layout would then put on a line of its own: it joins the word before
    // it on the engine's line when it stands close to it.
    static const QRegularExpression ponctuation(QStringLiteral("^[:;!?»]+$"));
    QList<TkMotPose> mots;
    const std::vector<std::vector<TkParentheses>> parTexte = ParenthesesDesTextes(ALue);
    for (const TkLigneOcr& ligne : ALue.Lignes) {
        std::optional<TkMotLu> precedent;  // the word before, as joined
        const std::vector<TkParentheses>& parentheses = parTexte[size_t(&ligne - ALue.Lignes.data())];
        const size_t n = ligne.Mots.size();
        for (size_t i = 0; i < n; ++i) {
            TkMotLu m = ligne.Mots[i];
            if (EstUnePoussiere(m, hauteurTexte)) continue;
            const bool joint = precedent && ponctuation.match(m.Texte.trimmed()).hasMatch() &&
                               m.Rect.X - (precedent->Rect.X + precedent->Rect.Largeur) <=
                                   std::max(precedent->Rect.Hauteur, m.Rect.Hauteur);
            if (joint) {
                m.Texte = precedent->Texte + u' ' + m.Texte.trimmed();
                m.Rect = UnirRect(precedent->Rect, m.Rect);
                m.Confiance = std::min(precedent->Confiance, m.Confiance);
                mots.removeLast();
            }
            precedent = m;
            const TkRectLu& r = m.Rect;
            const QString& texte = m.Texte;
            const double largeur = r.Largeur, hauteur = r.Hauteur;
            const double dx = r.X + largeur / 2 - cx, dy = r.Y + hauteur / 2 - cy;
            const double x = cx + dx * cosinus + dy * sinus - largeur / 2;
            const double y = cy - dx * sinus + dy * cosinus - hauteur / 2;
            // A figure and a word the engine read as one across the rule between their cells ("153|Pièce": a
            // quantity and the designation beside it) are two cells, each its share of the box.
            static const QRegularExpression deuxCases(QStringLiteral("^([0-9][0-9.,]*)[|\\[\\]](\\p{L}.*)$"));
            if (const auto d = deuxCases.match(texte); d.hasMatch() && !joint) {
                const double parCaractere = largeur / double(texte.size());
                const double figure = parCaractere * double(d.capturedLength(1)), mot = parCaractere * double(d.capturedLength(2));
                const bool douteux = EstDouteux(m);
                mots.append({APage, x * AEchelle, y * AEchelle, figure * AEchelle, hauteur * AEchelle, CorrigerTexteOcr(d.captured(1)), false, douteux});
                mots.append({APage, (x + largeur - mot) * AEchelle, y * AEchelle, mot * AEchelle, hauteur * AEchelle,
                             CorrigerTexteOcr(d.captured(2), parentheses[i].Ouverte, parentheses[i].Fermee), false, douteux, true});
                continue;
            }
            const QString corrige = CorrigerTexteOcr(texte, parentheses[i].Ouverte, parentheses[i].Fermee);
            mots.append({APage, x * AEchelle, y * AEchelle, largeur * AEchelle, hauteur * AEchelle, corrige, false,
                         EstDouteux(m) || PorteUneMarqueEgaree(corrige)});
        }
    }
    return mots;
}

QString CorrigerTexteOcr(const QString& ATexte, bool AParentheseOuverte, bool AParentheseFermee) {
    QString texte = ATexte;
    // Marks glued to a figure by the grain or a rule of the table ("[106,7",
    // "‘139,48", "245,00|") are no part of it: cut off when what they leave
    // is a number. A colon or semicolon before the two last digits of such a
    // figure is its decimal comma ("25:57"). A parenthesis that closes one
    // opened before in the word's text, or opens one closed after it ("(lot
    // de 10)"), is the text's own and stays.
    static const QRegularExpression marques(
        QStringLiteral("^([\\[\\]{}()|!‘’'`\"«»°*^~_.,;:]*)([-+]?[0-9][0-9 .,:;]*[0-9](?: ?[%€])?|[0-9](?: ?[%€])?)"
                       "([\\[\\]{}()|!‘’'`\"«»°*^~_.,;:]*)$"));
    if (const auto m = marques.match(texte); m.hasMatch() && (m.capturedLength(1) > 0 || m.capturedLength(3) > 0) &&
                                             !(m.captured(1) == u"(" && m.captured(3) == u")")) {
        const bool ouvre = AParentheseFermee && m.captured(1).endsWith(u'('), ferme = AParentheseOuverte && m.captured(3).startsWith(u')');
        texte = (ouvre ? QStringLiteral("(") : QString()) + m.captured(2) + (ferme ? QStringLiteral(")") : QString());
    }
    // The same marks before or after a word's letters ("‘Plinthes", "bois|"),
    // unless they enclose it ("[A]"). A rule glued before a capital I is often
    // read as "|i" or "{i": the word keeps its capital ("|interrupteur").
    static const QRegularExpression autourDesLettres(QStringLiteral("^[‘`|\\[\\]{}~^_]+(?=\\p{L})|(?<=\\p{L})[|\\[\\]{}~^_`]+$"));
    static const QRegularExpression barreEtI(QStringLiteral("^[|\\[\\]{}]i(?=\\p{Ll})"));
    const bool entoure = (texte.startsWith(u'[') && texte.endsWith(u']')) || (texte.startsWith(u'{') && texte.endsWith(u'}'));
    if (!entoure) texte.replace(barreEtI, QStringLiteral("I")).remove(autourDesLettres);
    static const QRegularExpression virgule(QStringLiteral("^([-+]?[0-9]{1,3}(?:[ .][0-9]{3})*|[-+]?[0-9]+)[:;]([0-9]{2})( ?[%€])?$"));
    if (const auto m = virgule.match(texte); m.hasMatch()) texte = m.captured(1) + u',' + m.captured(2) + m.captured(3);
    // "0/0" is how a per cent sign is often read: only at the end of a number.
    static const QRegularExpression nombreAvantPourcent(QStringLiteral("^[+-]?[0-9.,]*$"));
    if (texte.endsWith(QLatin1String("0/0")) && nombreAvantPourcent.match(texte.left(texte.size() - 3)).hasMatch())
        texte = texte.left(texte.size() - 3) + QLatin1Char('%');

    const auto estChiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
    int chiffres = 0;
    int lettres = 0;
    for (const QChar c : texte) {
        if (estChiffre(c)) ++chiffres;
        else if (c.isLetter()) ++lettres;
    }
    if (chiffres == 0 || chiffres < 2 * lettres) return texte;

    for (qsizetype p = 0; p < texte.size(); ++p) {
        const QChar c = texte[p];
        if (c != u'O' && c != u'o' && c != u'I' && c != u'l') continue;
        const bool avant = p > 0 && (texte[p - 1] == u' ' || texte[p - 1] == u',' || texte[p - 1] == u'.' ||
                                     estChiffre(texte[p - 1]));
        const bool apres = p + 1 < texte.size() &&
                           (texte[p + 1] == u',' || texte[p + 1] == u'.' || estChiffre(texte[p + 1]));
        if (avant || apres) texte[p] = (c == u'O' || c == u'o') ? u'0' : u'1';
    }
    return texte;
}
