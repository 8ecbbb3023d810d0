// The language reference (lang/reference.json), from which translators copy
// a language file, holds every text the program passes to the translation:
// the French texts written in the calls themselves, and those the windows
// hand over from their tables when they show.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <QTest>
#include <nlohmann/json.hpp>

#include "DonneesExemple.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Base.h"
#include "Kelto.Principale.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"
#include "OutilsTests.h"

namespace {

QString Lire(const QString& AChemin) {
    QFile f(AChemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QSet<QString> ClesDeLaReference() {
    QFile f(QStringLiteral(LEDRA_SOURCE_DIR "/lang/reference.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(f.readAll().toStdString(), nullptr, false);
    QSet<QString> r;
    if (json.is_object())
        for (auto it = json.begin(); it != json.end(); ++it) r.insert(QString::fromStdString(it.key()));
    return r;
}

// The text of C++ string literals written one after the other.
QString TexteDesLitteraux(const QString& ALitteraux) {
    static const QRegularExpression litteral(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString r;
    for (auto it = litteral.globalMatch(ALitteraux); it.hasNext();) {
        const QString brut = it.next().captured(1);
        for (qsizetype i = 0; i < brut.size(); ++i) {
            if (brut[i] != QLatin1Char('\\') || i + 1 == brut.size()) {
                r += brut[i];
                continue;
            }
            const QChar c = brut[++i];
            r += c == QLatin1Char('n') ? QChar(u'\n') : c == QLatin1Char('t') ? QChar(u'\t') : c;
        }
    }
    return r;
}

// ---- the sources' texts
// A light reading of the C++ sources: string literals, balanced brackets,
// the arguments of a call and the bodies of functions and lambdas.

const QString Enveloppes = QStringLiteral(R"re((?:QStringLiteral|QString::fromUtf8|QString::fromUtf16|QString|QLatin1String))re");
const QString Groupe = QStringLiteral(R"re(((?:(?:u8|u)?"(?:[^"\\]|\\.)*"\s*)+))re");

// The position of the bracket that closes the one at AOuverture (or the end).
qsizetype Fermante(const QString& ASource, qsizetype AOuverture) {
    int profondeur = 0;
    bool chaine = false;
    for (qsizetype i = AOuverture; i < ASource.size(); ++i) {
        const QChar c = ASource[i];
        if (chaine) {
            if (c == QLatin1Char('\\')) ++i;
            else if (c == QLatin1Char('"')) chaine = false;
        } else if (c == QLatin1Char('"')) {
            chaine = true;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++profondeur;
        } else if ((c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) && --profondeur == 0) {
            return i;
        }
    }
    return ASource.size();
}

// ATexte cut at each ASeparateur outside brackets and strings ("::" is no ':').
QStringList Couper(const QString& ATexte, QChar ASeparateur) {
    QStringList r;
    QString courant;
    int profondeur = 0;
    bool chaine = false;
    for (qsizetype i = 0; i < ATexte.size(); ++i) {
        const QChar c = ATexte[i];
        const bool deuxPoints = c == QLatin1Char(':') && ((i + 1 < ATexte.size() && ATexte[i + 1] == QLatin1Char(':')) ||
                                                          (i > 0 && ATexte[i - 1] == QLatin1Char(':')));
        if (chaine) {
            if (c == QLatin1Char('\\') && i + 1 < ATexte.size()) courant += ATexte[i++];
            else if (c == QLatin1Char('"')) chaine = false;
        } else if (c == QLatin1Char('"')) {
            chaine = true;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++profondeur;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            --profondeur;
        } else if (c == ASeparateur && profondeur == 0 && !deuxPoints) {
            r << courant;
            courant.clear();
            continue;
        }
        courant += c;
    }
    r << courant;
    return r;
}

// The texts an argument certainly is: a literal (bare or in a string
// constructor), or a choice between such; nothing for anything else.
std::optional<QStringList> Litteraux(const QString& AArgument) {
    const QStringList choix = Couper(AArgument, QLatin1Char('?'));
    if (choix.size() == 2) {
        QStringList r;
        for (const QString& branche : Couper(choix[1], QLatin1Char(':'))) {
            const std::optional<QStringList> l = Litteraux(branche);
            if (!l) return std::nullopt;
            r << *l;
        }
        return r;
    }
    static const QRegularExpression litteral(QStringLiteral(R"re(^\s*(?:%1\s*\(\s*%2\s*\)|%2)\s*$)re").arg(Enveloppes, Groupe));
    const QRegularExpressionMatch m = litteral.match(AArgument);
    if (!m.hasMatch()) return std::nullopt;
    return QStringList{TexteDesLitteraux(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1))};
}

// A function or a named lambda of a source: its name, its parameters' names
// and its body's span.
struct TkFonction {
    QString Nom;
    QStringList Parametres;
    qsizetype Debut, Fin;
};

// The literals at position APosition of each entry of the table whose
// braces open at AOuverture in ASource; nothing for an entry that has none there.
QStringList ColonneDuTableau(const QString& ASource, qsizetype AOuverture, int APosition) {
    QStringList r;
    const QString contenu = ASource.mid(AOuverture + 1, Fermante(ASource, AOuverture) - AOuverture - 1);
    for (QString entree : Couper(contenu, QLatin1Char(','))) {
        entree = entree.trimmed();
        if (!entree.startsWith(QLatin1Char('{')) || !entree.endsWith(QLatin1Char('}'))) continue;
        const QStringList champs = Couper(entree.mid(1, entree.size() - 2), QLatin1Char(','));
        if (APosition < champs.size())
            if (const std::optional<QStringList> l = Litteraux(champs[APosition])) r << *l;
    }
    return r;
}

// The names of a structure's fields, in order, from its body's declarations.
QStringList ChampsDeStructure(const QString& ACorps) {
    static const QRegularExpression nom(QStringLiteral(R"re(([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(?:=[^,]*)?$)re"));
    QStringList r;
    for (const QString& declaration : Couper(ACorps, QLatin1Char(';'))) {
        if (declaration.trimmed().isEmpty()) continue;
        const QStringList noms = Couper(declaration, QLatin1Char(','));
        for (qsizetype i = 0; i < noms.size(); ++i) {
            // The first name follows its type; the others stand alone.
            const QString n = nom.match(noms[i].trimmed()).captured(1);
            if (!n.isEmpty()) r << n;
        }
    }
    return r;
}

QList<TkFonction> Fonctions(const QString& ASource) {
    static const QRegularExpression lambda(
        QStringLiteral(R"re(\b(?:auto|std::function<[^>]*>)\s+([A-Za-z_]\w*)\s*=\s*\[[^\]]*\]\s*\(([^()]*)\)[^{;]*\{)re"));
    static const QRegularExpression fonction(
        QStringLiteral(R"re(\b([A-Za-z_]\w*)\s*\(([^()]*)\)\s*(?:const\s*)?(?:override\s*)?(?:noexcept\s*)?\{)re"));
    static const QRegularExpression nom(QStringLiteral(R"re(([A-Za-z_]\w*)\s*(?:\[\s*\])?\s*$)re"));
    static const QStringList motsCles{QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                      QStringLiteral("switch"), QStringLiteral("catch"), QStringLiteral("return")};
    QList<TkFonction> r;
    for (const QRegularExpression* e : {&lambda, &fonction})
        for (auto it = e->globalMatch(ASource); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (motsCles.contains(m.captured(1))) continue;
            TkFonction f{m.captured(1), {}, m.capturedEnd() - 1, Fermante(ASource, m.capturedEnd() - 1)};
            for (const QString& p : Couper(m.captured(2), QLatin1Char(',')))
                f.Parametres << nom.match(p.section(QLatin1Char('='), 0, 0)).captured(1);
            r << f;
        }
    return r;
}

// The texts of field AChamp of the entries of the table that the loop of
// AFonction binding AEntree reads: a table of the function, its structure
// declared with it or in the same source.
QStringList TextesDuChamp(const QString& ASource, const TkFonction& AFonction, const QString& AEntree, const QString& AChamp) {
    const QString corps = ASource.mid(AFonction.Debut, AFonction.Fin - AFonction.Debut);
    const QRegularExpression boucle(
        QStringLiteral(R"re(for\s*\(\s*(?:const\s+)?(?:auto|\w+)\s*&{0,2}\s*%1\s*:\s*(\w+)\s*\))re").arg(AEntree));
    const QString tableau = boucle.match(corps).captured(1);
    if (tableau.isEmpty()) return {};
    const QRegularExpression declaration(
        QStringLiteral(R"re((?:struct\s*(?:\w+\s*)?\{([^{}]*)\}|(\w+))\s*(?:const\s+)?%1\s*\[\s*\]\s*=\s*\{)re").arg(tableau));
    const QRegularExpressionMatch d = declaration.match(corps);
    if (!d.hasMatch()) return {};
    QString structure = d.captured(1);
    if (structure.isEmpty()) {
        const QRegularExpression ailleurs(
            QStringLiteral(R"re(struct\s+%1\s*\{([^{}]*)\})re").arg(QRegularExpression::escape(d.captured(2))));
        structure = ailleurs.match(ASource).captured(1);
    }
    const int position = int(ChampsDeStructure(structure).indexOf(AChamp));
    if (position < 0) return {};
    return ColonneDuTableau(corps, d.capturedEnd() - 1, position);
}

// The C++ sources, by their path from the project's folder.
QMap<QString, QString> Sources() {
    QMap<QString, QString> sources;
    QDirIterator it(QStringLiteral(LEDRA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        sources.insert(chemin.mid(chemin.indexOf(QStringLiteral("/src/")) + 1), Lire(chemin));
    }
    return sources;
}

// Every text the sources write: each run of string literals with nothing but
// blanks and comments between them, joined as the compiler joins them (raw
// literals as they stand); character literals, comments and numbers are read
// past so that no quote in them is taken for a string's.
QSet<QString> TextesEcrits() {
    QSet<QString> r;
    for (const QString& s : Sources()) {
        std::optional<QString> suite;
        const auto finir = [&] {
            if (suite) r.insert(*suite);
            suite.reset();
        };
        const auto fin = [&](qsizetype AFin) { return AFin < 0 ? s.size() : AFin; };
        for (qsizetype i = 0; i < s.size();) {
            const QChar c = s[i];
            if (s.mid(i, 2) == QLatin1String("//")) {
                i = fin(s.indexOf(QLatin1Char('\n'), i));
            } else if (s.mid(i, 2) == QLatin1String("/*")) {
                const qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
                i = j < 0 ? s.size() : j + 2;
            } else if (c.isSpace()) {
                ++i;
            } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
                // A word, a number (its digits' separators too), or a literal's prefix.
                qsizetype j = i;
                while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') ||
                                        (s[j] == QLatin1Char('\'') && c.isDigit() && j + 1 < s.size() && s[j + 1].isLetterOrNumber())))
                    ++j;
                const QString mot = s.mid(i, j - i);
                static const QStringList brutes{QStringLiteral("R"), QStringLiteral("u8R"), QStringLiteral("uR"), QStringLiteral("UR"),
                                                QStringLiteral("LR")};
                static const QStringList prefixes{QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("L")};
                const bool litteral = j < s.size() && s[j] == QLatin1Char('"');
                if (litteral && brutes.contains(mot)) {
                    const qsizetype ouverture = fin(s.indexOf(QLatin1Char('('), j));
                    const QString fermeture = u')' + s.mid(j + 1, ouverture - j - 1) + u'"';
                    const qsizetype k = fin(s.indexOf(fermeture, ouverture));
                    suite = suite.value_or(QString()) + s.mid(ouverture + 1, k - ouverture - 1);
                    i = k + fermeture.size();
                } else {
                    if (!(litteral && prefixes.contains(mot))) finir();
                    i = j;
                }
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                qsizetype j = i + 1;
                while (j < s.size() && s[j] != c) j += s[j] == QLatin1Char('\\') ? 2 : 1;
                if (c == QLatin1Char('"'))
                    suite = suite.value_or(QString()) + TexteDesLitteraux(s.mid(i, j - i + 1));
                else
                    finir();
                i = j + 1;
            } else {
                finir();
                ++i;
            }
        }
        finir();
    }
    return r;
}

// Every text the sources hand to the translation, with its file: the literals
// written in the calls of Traduire, TraduirePluriel, FormatTraduit and
// FormatPluriel (both forms of a plural), and those that reach them through
// a wrapper (a function or lambda that passes its parameter on: its calls
// count, in its file, or everywhere for one of a header) or through a local
// variable (the literals assigned to it, or the table a loop reads it from),
// or as the field of the entry a loop reads from a table of the function.
// A text from elsewhere (a member, a table of another function) is the
// windows' pass's.
QMap<QString, QString> TextesDesAppels() {
    const QMap<QString, QString> sources = Sources();
    // (name, file; empty for every file) -> the positions of its texts.
    QMap<std::pair<QString, QString>, QSet<int>> puits{{{QStringLiteral("Traduire"), QString()}, {0}},
                                                       {{QStringLiteral("TraduirePluriel"), QString()}, {0, 1}},
                                                       {{QStringLiteral("FormatTraduit"), QString()}, {0}},
                                                       {{QStringLiteral("FormatPluriel"), QString()}, {0, 1}}};
    static const QRegularExpression identifiant(QStringLiteral(R"re(^\s*(?:%1\s*\(\s*)?([A-Za-z_]\w*)\s*\)?\s*$)re").arg(Enveloppes));
    static const QRegularExpression boucle(QStringLiteral(R"re(for\s*\(\s*const\s+auto&\s*\[([^\]]*)\]\s*:\s*(\w+)\s*\))re"));
    // A field of the entry a loop reads from a table of the function: e.Texte.
    static const QRegularExpression champ(
        QStringLiteral(R"re(^\s*(?:%1\s*\(\s*)?([A-Za-z_]\w*)\s*\.\s*([A-Za-z_]\w*)\s*\)?\s*$)re").arg(Enveloppes));
    static const QRegularExpression large(QStringLiteral(R"re(\bu"((?:[^"\\]|\\.)*)")re"));
    const auto sansExtension = [](const QString& AFichier) { return AFichier.left(AFichier.lastIndexOf(QLatin1Char('.'))); };
    QMap<QString, QString> r;
    // One pass more for each wrapper of a wrapper.
    for (bool nouveau = true; nouveau;) {
        nouveau = false;
        QMap<std::pair<QString, QString>, QSet<int>> trouves = puits;
        for (auto s = sources.cbegin(); s != sources.cend(); ++s) {
            const QString& source = s.value();
            const QList<TkFonction> fonctions = Fonctions(source);
            for (auto p = puits.cbegin(); p != puits.cend(); ++p) {
                if (!p.key().second.isEmpty() && sansExtension(p.key().second) != sansExtension(s.key())) continue;
                const QRegularExpression appel(QStringLiteral(R"re(\b%1\s*\()re").arg(QRegularExpression::escape(p.key().first)));
                for (auto a = appel.globalMatch(source); a.hasNext();) {
                    const QRegularExpressionMatch m = a.next();
                    const qsizetype fin = Fermante(source, m.capturedEnd() - 1);
                    // Its definition, not a call.
                    if (QRegularExpression(QStringLiteral(R"re(^\s*(?:const\s*)?(?:override\s*)?\{)re"))
                            .match(source.mid(fin + 1, 40))
                            .hasMatch())
                        continue;
                    const QStringList arguments = Couper(source.mid(m.capturedEnd(), fin - m.capturedEnd()), QLatin1Char(','));
                    for (const int i : p.value()) {
                        if (i >= arguments.size()) continue;
                        if (const std::optional<QStringList> l = Litteraux(arguments[i])) {
                            for (const QString& t : *l) r.insert(t, s.key());
                            continue;
                        }
                        const QString variable = identifiant.match(arguments[i]).captured(1);
                        const QRegularExpressionMatch acces = champ.match(arguments[i]);
                        if (variable.isEmpty() && !acces.hasMatch()) continue;
                        const TkFonction* dans = nullptr;
                        for (const TkFonction& f : fonctions)
                            if (f.Debut < m.capturedStart() && m.capturedStart() < f.Fin && (!dans || f.Debut > dans->Debut)) dans = &f;
                        if (!dans) continue;
                        if (acces.hasMatch()) {
                            for (const QString& t : TextesDuChamp(source, *dans, acces.captured(1), acces.captured(2))) r.insert(t, s.key());
                            continue;
                        }
                        if (const int k = int(dans->Parametres.indexOf(variable)); k >= 0) {
                            const std::pair<QString, QString> cle{dans->Nom, s.key().endsWith(QLatin1String(".h")) ? QString() : s.key()};
                            if (!trouves.value(cle).contains(k)) {
                                trouves[cle].insert(k);
                                nouveau = true;
                            }
                            continue;
                        }
                        const QString corps = source.mid(dans->Debut, dans->Fin - dans->Debut);
                        const QRegularExpression affectation(QStringLiteral(R"re(\b%1\s*=\s*([^;]*);)re").arg(variable));
                        for (auto e = affectation.globalMatch(corps); e.hasNext();)
                            if (const std::optional<QStringList> l = Litteraux(e.next().captured(1)))
                                for (const QString& t : *l) r.insert(t, s.key());
                        const QRegularExpressionMatch b = boucle.match(corps);
                        if (!b.hasMatch()) continue;
                        QStringList lies;
                        for (const QString& l : b.captured(1).split(QLatin1Char(','))) lies << l.trimmed();
                        const qsizetype table = corps.indexOf(QRegularExpression(QStringLiteral(R"re(\b%1\s*\[\s*\]\s*=\s*\{)re").arg(b.captured(2))));
                        if (!lies.contains(variable) || table < 0) continue;
                        const qsizetype ouverture = corps.indexOf(QLatin1Char('{'), table);
                        const QString contenu = corps.mid(ouverture, Fermante(corps, ouverture) - ouverture);
                        for (auto l = large.globalMatch(contenu); l.hasNext();)
                            r.insert(TexteDesLitteraux(QLatin1Char('"') + l.next().captured(1) + QLatin1Char('"')), s.key());
                    }
                }
            }
        }
        puits = trouves;
    }
    return r;
}

QMutex VerrouReleves;
QSet<QString>& Releves() {
    static QSet<QString> r;
    return r;
}
void Relever(const QString& ATexte) {
    QMutexLocker v(&VerrouReleves);
    Releves().insert(ATexte);
}

std::string Manquants(const QSet<QString>& ATextes, const QSet<QString>& AReference,
                      const QMap<QString, QString>& AOu = {}) {
    QStringList r;
    for (const QString& t : ATextes)
        if (!AReference.contains(t)) r << (AOu.contains(t) ? AOu[t] + QStringLiteral(": ") : QString()) + t;
    r.sort();
    return r.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST(Traductions, LaReferenceTientChaqueTexteEcritDansLesAppels) {
    const QMap<QString, QString> textes = TextesDesAppels();
    // The scan reads every form: a literal, a plural, a format, a wrapper's
    // argument (a function's, a lambda's), a local variable, a table's label,
    // the field of a table's entry a loop hands over.
    for (const char* connu : {"La règle", "%d vente", "%d ventes", "Le fichier %s ne peut pas être lu : %s",
                              "Le travail en arrière-plan s'est interrompu sur une erreur inattendue.", "La boîte du logo sort de la page.",
                              "Les derniers instants", "Incident du %s", "Votre e-mail", "Tout sélectionner",
                              "Code postal ou département"})
        EXPECT_TRUE(textes.contains(QString::fromUtf8(connu))) << connu;
    const QStringList cles = textes.keys();
    EXPECT_EQ(Manquants(QSet<QString>(cles.begin(), cles.end()), ClesDeLaReference(), textes), "");
}

// Nor does the reference keep a text no source writes any more: a translator
// would translate it for nothing (its own notes, "_…", apart).
TEST(Traductions, LaReferenceNeTientQueDesTextesEcrits) {
    QSet<QString> cles = ClesDeLaReference();
    cles.removeIf([](const QString& ACle) { return ACle.startsWith(u'_'); });
    EXPECT_EQ(Manquants(cles, TextesEcrits()), "");
}

// The main window on every page, with a company that fills them: what the
// windows translate from their tables (titles, buttons, the dashboard's
// promises) is in the reference too.
TEST(Traductions, LaReferenceTientChaqueTexteQueLesPagesMontrent) {
    const QString ancien = DossierImpose;
    DossierImpose = NouveauDossier(QStringLiteral("donnees"));
    PoserArguments({});
    ChoisirTheme(0);
    SemerEntrepriseExemple();
    FermerEntreprise();
    {
        PoserReleveTraductions(Relever);
        TkFormPrincipale f;
        f.resize(1280, 860);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        for (int i = 0; i < f.Navigation()->Pages().size(); ++i) {
            f.ChoisirPage(i);
            (void)f.grab();
        }
        PoserReleveTraductions(nullptr);
    }
    QSet<QString> releves;
    {
        QMutexLocker v(&VerrouReleves);
        releves = Releves();
    }
    FermerEntreprise();
    DossierImpose = ancien;
    EXPECT_TRUE(releves.contains(QStringLiteral("Tableau de bord")));
    EXPECT_EQ(Manquants(releves, ClesDeLaReference()), "");
}
