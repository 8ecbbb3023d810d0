// What confirms each header value the guessing fills, from the sheet: the
// label right before the number and the dates (in their cell, or the cell on
// their left or above), and only for the whole value after it; the order of
// the two dates; the shape of the client (a name followed by its address,
// never a code, a title or a label word). A value read under the lines table
// or in the foot is no header value; a date another issue-labelled date
// contradicts, and a delivery or site block while a billing block is there,
// are not sure. A row of labelled values ("Réf. : F-1 – Facturé le : … – À
// régler le : …") gives each value to the label right before it. What nothing
// confirms is flagged (TkLecture::SansConfirmation); VerifierLecture says so.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Kelto.Base.h"
#include "Orv.Langue.h"

#include <QRegularExpression>
#include <algorithm>

#include "Kelto.Deviner.Interne.h"

namespace {
constexpr quint16 Bit(TkChampDoc AChamp) { return quint16(1u << unsigned(AChamp)); }

// The pieces of a text that several labelled values share: cut at dashes and bars between spaces, at
// semicolons, bullets, tabs and wide gaps.
QStringList Morceaux(const QString& ATexte) {
    static const QRegularExpression coupure(QStringLiteral("\\s+[–—|•·-]\\s+|\\s*;\\s*|\\t+|\\s{3,}"));
    QStringList r;
    for (const QString& m : ATexte.split(coupure, Qt::SkipEmptyParts))
        if (const QString t = Rogner(m); !t.isEmpty()) r.append(t);
    return r;
}

// The label of a piece: its text before APosition (from 0), in comparison form, without a trailing colon, nor the day
// of the week that a date written in words begins with ("établie à Poitiers le vendredi").
QString LibelleDuMorceau(const QString& AMorceau, qsizetype APosition) {
    QString l = NormaliserPourComparer(AMorceau.left(std::max<qsizetype>(0, APosition)));
    for (const QStringView jour : {u" lundi", u" mardi", u" mercredi", u" jeudi", u" vendredi", u" samedi", u" dimanche"})
        if (l.endsWith(jour)) {
            l.chop(jour.size());
            break;
        }
    return l;
}

// Words that say the number beside them is another document's or the client's.
constexpr QStringView MotsDAutreNumero[] = {u"client", u"compte", u"commande", u"cde", u"bon", u"livraison", u"tva",
                                            u"siret", u"siren", u"tel", u"contrat", u"dossier", u"chantier", u"affaire",
                                            u"projet", u"code", u"iban", u"rcs", u"ape", u"naf", u"page", u"devis"};
constexpr QStringView MotsDeNumero[] = {u"facture", u"avoir", u"numero", u"num", u"n", u"no", u"ref", u"reference",
                                        u"piece", u"invoice", u"proforma", u"honoraires", u"acompte", u"nr"};

bool AUnMot(const QString& AForme, TkMots AMots) {
    const QString e = Entoure(AForme);
    return std::any_of(AMots.begin(), AMots.end(), [&](QStringView AMot) { return e.contains(u' ' + AMot.toString() + u' '); });
}

bool EstLibelleDeNumeroConfirmant(const QString& AForme, bool ADevis) {
    if (AForme.isEmpty() || !AUnMot(AForme, MotsDeNumero) || CiteUneAutrePiece(AForme)) return false;
    const QString e = Entoure(AForme);
    for (const QStringView mot : MotsDAutreNumero) {
        if (ADevis && mot == u"devis") continue;
        if (e.contains(u' ' + mot.toString() + u' ')) return false;
    }
    return true;
}

// A value that is a rate or a sum of money ("11 %", "225 000,00 € HT"), never a document's number, whatever its label
// says ("taux d'honoraires : 11 %").
bool EstTauxOuSomme(const QString& AValeur) {
    static const QRegularExpression forme(QStringLiteral("^[0-9][0-9\\s.,\\x{00A0}\\x{202F}]*(?:%|€|eur\\b|euros?\\b)"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return forme.match(Rogner(AValeur)).hasMatch();
}

bool EstLibelleDEcheanceConfirmant(const QString& AForme);

bool EstLibelleDeDateConfirmant(const QString& AForme) {
    if (AForme.isEmpty() || EstPhraseDEcheance(AForme) || EstLibelleDEcheanceConfirmant(AForme) || ParleDUneAutreDate(AForme) ||
        AForme.contains(u"livraison") || AForme.contains(u"validite") ||
        AForme.contains(u"commande") || AForme.contains(u"devis") || AForme.contains(u"naissance") ||
        AForme.contains(u"intervention") || AForme.contains(u"prestation"))
        return false;
    const QString e = Entoure(AForme);
    return e.contains(u" date ") || AForme.endsWith(u" le") || AForme == u"le" || AForme.endsWith(u" du") || AForme == u"du" ||
           e.contains(u" emise ") || e.contains(u" emis ") || e.contains(u" facture le ") || e.contains(u" facturee le ");
}

bool EstLibelleDEcheanceConfirmant(const QString& AForme) {
    if (AForme.isEmpty()) return false;
    const QString e = Entoure(AForme);
    return EstLibelleEcheance(AForme) || e.contains(u" echeance ") || e.contains(u" regler ") || e.contains(u" payer ") ||
           e.contains(u" paiement ") || e.contains(u" exigible ") || e.contains(u" limite ") || e.contains(u" reglement ");
}

// The label of the cell on the left of ASource on its row, else of the cell above it (two rows at most): the last
// piece of its text, when that piece holds no digit (a label, not a value).
QString LibelleVoisin(const TkFeuille& AFeuille, const TkSource& ASource) {
    const auto libelle = [](const QString& ATexte) {
        const QStringList m = Morceaux(ATexte);
        if (m.isEmpty() || ContientUnChiffre(m.last())) return QString();
        return NormaliserPourComparer(m.last());
    };
    int gauche = 0;
    for (const int c : AFeuille.ColonnesPlacees(ASource.Ligne))
        if (c < ASource.Colonne && c >= ASource.Colonne - kColonnesVoisines) gauche = c;
    if (gauche > 0)
        if (const QString l = libelle(AFeuille.Texte(ASource.Ligne, gauche)); !l.isEmpty()) return l;
    if (const QString l = LibelleDeRangeeSurValeur(AFeuille, ASource); !l.isEmpty()) return l;
    for (int i = 1; i <= 2 && ASource.Ligne - i >= 1; ++i) {
        const QString t = Rogner(AFeuille.Texte(ASource.Ligne - i, ASource.Colonne));
        if (t.isEmpty()) continue;
        return libelle(t);
    }
    return QString();
}

// A date that its place alone gives to its label: its cell holds a second date with no label of its own, or the label
// above it on a laid-out page stands over another date of its row too (two labels joined in one run over two dates
// side by side). Either date may be the one the label names.
bool DateSousUnLibelleDeDeux(const TkFeuille& AFeuille, const TkSource& ASource) {
    const TkCellule v = AFeuille.Cellule(ASource.Ligne, ASource.Colonne);
    if (!v.EstNombre && !v.EstDate) {
        TkDate d;
        const int p = ReconnaitreDate(v.Texte, d);
        if (p > 0 && LibelleDuMorceau(v.Texte, p - 1).isEmpty()) {
            const QString reste = v.Texte.mid(p);
            for (qsizetype i = 0; i < reste.size(); ++i)
                if (EstChiffre(reste[i]) && (i == 0 || !EstChiffre(reste[i - 1])) && ReconnaitreDate(reste.mid(i), d) == 1) return true;
        }
    }
    if (v.Zone.Vide()) return false;
    for (int i = 1; i <= 2 && ASource.Ligne - i >= 1; ++i) {
        const TkCellule l = AFeuille.Cellule(ASource.Ligne - i, ASource.Colonne);
        if (l.Vide()) continue;
        if (l.Zone.Vide() || ContientUnChiffre(l.Texte)) return false;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ASource.Ligne))
            if (c.Colonne != ASource.Colonne && !c.Zone.Vide() && (c.EstDate || EstDateReconnue(c.Texte)) &&
                std::min(c.Zone.Droite, l.Zone.Droite) > std::max(c.Zone.Gauche, l.Zone.Gauche))
                return true;
        return false;
    }
    return false;
}

// The label right before the date ADate in the cell of ASource: in the piece that holds it, else beside the cell.
QString LibelleDeLaDate(const TkFeuille& AFeuille, const TkSource& ASource, TkDate ADate) {
    // Looked for in a cell read as a date too: a workbook may mark so a text that holds its label.
    const TkCellule c = AFeuille.Cellule(ASource.Ligne, ASource.Colonne);
    // The date may end on the row under its cell, wrapped there ("Lyon, le mardi 5" over "novembre 2024").
    const QString dessous = Rogner(AFeuille.Texte(ASource.Ligne + 1, ASource.Colonne));
    if (!c.EstNombre)
        for (const QString& texte : {c.Texte, dessous.size() <= 20 ? Rogner(c.Texte) + u' ' + dessous : QString()})
            for (const QString& m : Morceaux(texte)) {
                TkDate d;
                const int p = ReconnaitreDate(m, d);
                if (p <= 0 || d != ADate) continue;
                if (const QString l = LibelleDuMorceau(m, p - 1); !l.isEmpty()) return l;
                break;
            }
    return LibelleVoisin(AFeuille, ASource);
}

// The label right before the number ANumero in the cell of ASource, else beside the cell.
QString LibelleDuNumero(const TkFeuille& AFeuille, const TkSource& ASource, const QString& ANumero) {
    const TkCellule c = AFeuille.Cellule(ASource.Ligne, ASource.Colonne);
    if (!c.EstNombre)
        for (const QString& m : Morceaux(c.Texte)) {
            const qsizetype p = m.indexOf(ANumero, 0, Qt::CaseInsensitive);
            if (p < 0) continue;
            if (const QString l = LibelleDuMorceau(m, p); !l.isEmpty()) return l;
            break;
        }
    return LibelleVoisin(AFeuille, ASource);
}

// A row of several labelled values: each value goes to the label right before it, replacing what was read from
// the same cell (or filling what was not read).
void LireLesChainesDeLibelles(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    for (const int r : AFeuille.LignesPlacees()) {
        if (r >= AFin) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre || c.EstDate) continue;
            const QStringList morceaux = Morceaux(c.Texte);
            if (morceaux.size() < 2) continue;
            const TkSource ici = SourceEn(r, c.Colonne);
            for (const QString& m : morceaux) {
                const qsizetype deuxPoints = m.indexOf(u':');
                TkDate d;
                const int p = ReconnaitreDate(m, d);
                if (p > 0) {
                    const QString l = LibelleDuMorceau(m, p - 1);
                    if (EstLibelleDEcheanceConfirmant(l) && (ALecture.DateEcheance.EstVide() || ALecture.SourceEcheance == ici)) {
                        ALecture.DateEcheance = d;
                        ALecture.SourceEcheance = ici;
                    } else if (EstLibelleDeDateConfirmant(l) && (ALecture.DateFacture.EstVide() || ALecture.SourceDate == ici)) {
                        ALecture.DateFacture = d;
                        ALecture.SourceDate = ici;
                    }
                    continue;
                }
                if (deuxPoints <= 0) continue;
                const QString l = LibelleDuMorceau(m, deuxPoints);
                const QString numero = ExtraireTexteNumero(m.mid(deuxPoints + 1));
                if (EstLibelleDeNumeroConfirmant(l, false) && ContientUnChiffre(numero) && !EstTauxOuSomme(m.mid(deuxPoints + 1)) &&
                    (ALecture.Numero.isEmpty() || ALecture.SourceNumero == ici)) {
                    ALecture.Numero = numero;
                    ALecture.SourceNumero = ici;
                }
            }
            // The client code of such a row is never the client.
            if (ALecture.SourceClient == ici && !ALecture.Client.contains(u'\n')) {
                ALecture.Client.clear();
                ALecture.SourceClient = {};
            }
        }
    }
}

// The number is the whole value after its label in its cell: no more of it follows across a dash, a slash or a
// space ("F2024 – 0079", "1 250,00"), save a date ("N° 12 03/03/2025"); a cell shown as an amount is none.
bool NumeroEntier(const TkFeuille& AFeuille, const TkSource& ASource, const QString& ANumero) {
    const TkCellule c = AFeuille.Cellule(ASource.Ligne, ASource.Colonne);
    const QString texte = Rogner(c.Texte);
    if (c.EstNombre) {
        // An amount: a currency, cents after a comma, or thousands set apart.
        static const QRegularExpression montant(QStringLiteral("€|eur|,[0-9]{2}$|[0-9][ \\x{00A0}\\x{202F}][0-9]{3}"),
                                                QRegularExpression::CaseInsensitiveOption);
        return !montant.match(texte).hasMatch();
    }
    const qsizetype p = texte.indexOf(ANumero, 0, Qt::CaseInsensitive);
    if (p < 0) return true;
    const QString reste = texte.mid(p + ANumero.size());
    if (reste.isEmpty()) return true;
    if (reste[0].isLetterOrNumber()) return false;
    QString suite = Rogner(reste);
    static const QString liens = QStringLiteral("-–—/._");
    if (!suite.isEmpty() && liens.contains(suite[0])) suite = Rogner(suite.mid(1));
    if (suite.isEmpty() || !EstChiffre(suite[0])) return true;
    TkDate d;
    return ReconnaitreDate(suite, d) == 1;
}

// The label written above a block of lines (an address): the nearest text above its first line in its column,
// two rows at most, when it holds no digit.
QString LibelleAuDessus(const TkFeuille& AFeuille, const TkSource& ASource) {
    for (int i = 1; i <= 2 && ASource.Ligne - i >= 1; ++i) {
        const QString t = Rogner(AFeuille.Texte(ASource.Ligne - i, ASource.Colonne));
        if (t.isEmpty()) continue;
        return ContientUnChiffre(t) || t.size() > 60 ? QString() : NormaliserPourComparer(t);
    }
    return QString();
}

bool AUnDesMots(const QString& AForme, std::initializer_list<QStringView> AMots) {
    const QString e = Entoure(AForme);
    return std::any_of(AMots.begin(), AMots.end(), [&](QStringView AMot) { return e.contains(u' ' + AMot.toString() + u' '); });
}

// A label of the place where goods go or works are done, not of whom the invoice is for.
bool EstLibelleDeLieu(const QString& AForme) {
    return AUnDesMots(AForme, {u"livraison", u"livrer", u"livre", u"livree", u"chantier", u"site", u"intervention", u"lieu",
                               u"travaux", u"expedition", u"expedier"});
}

// A label of whom the invoice is for.
bool EstLibelleDeFacturation(const QString& AForme) {
    return !EstLibelleDeLieu(AForme) &&
           (AUnDesMots(AForme, {u"facturation", u"facturer", u"facture a", u"factures a", u"client", u"doit", u"acheteur",
                                u"destinataire", u"payeur", u"acquereur"}) ||
            AForme.startsWith(u"facture a"));
}

// A line that is only a block's label ("Adresse de livraison", "Facturation", "Livré à :"): its form, else empty.
QString FormeDeLibelleSeul(const QString& ALigne) {
    const QString t = Rogner(ALigne);
    if (t.isEmpty() || ContientUnChiffre(t) || t.size() > 40) return QString();
    const QString forme = NormaliserPourComparer(t);
    if (!EstLibelleDeLieu(forme) && !EstLibelleDeFacturation(forme)) return QString();
    // Every word a label's: a name that merely holds one ("Le Client Roi") is no label.
    static constexpr QStringView mots[] = {u"adresse",     u"de",       u"d",        u"du",        u"la",       u"le",
                                           u"l",           u"a",        u"facturation", u"facturer", u"facture",  u"factures",
                                           u"livraison",   u"livrer",   u"livre",    u"livree",    u"chantier", u"site",
                                           u"intervention", u"lieu",    u"expedition", u"expedier", u"client",   u"destinataire",
                                           u"acheteur",    u"doit",     u"payeur",   u"acquereur"};
    for (const QString& m : forme.split(u' ', Qt::SkipEmptyParts))
        if (std::find(std::begin(mots), std::end(mots), QStringView(m)) == std::end(mots)) return QString();
    return forme;
}

// A block of lines (rows AHaut to ABas of AColonne) that holds its own label on a line of its own, above the
// address: the label's form, and ATexte and ASource left at the address below it; empty when there is none.
QString RetirerLibelleDuBloc(const TkFeuille& AFeuille, int AHaut, int ABas, int AColonne, QString& ATexte, TkSource& ASource) {
    const QStringList lignes = ATexte.split(u'\n');
    for (qsizetype i = lignes.size() - 2; i >= 0; --i) {
        const QString forme = FormeDeLibelleSeul(lignes[i]);
        if (forme.isEmpty()) continue;
        int ligne = 0;
        for (int r = AHaut; r <= ABas && ligne == 0; ++r)
            if (Rogner(AFeuille.Texte(r, AColonne)) == Rogner(lignes[i])) ligne = r;
        if (ligne == 0) return QString();
        for (int r = ligne + 1; r <= ABas; ++r)
            if (!Rogner(AFeuille.Texte(r, AColonne)).isEmpty()) {
                ATexte = lignes.mid(i + 1).join(u'\n');
                ASource = SourceEn(r, AColonne);
                return forme;
            }
        return QString();
    }
    return QString();
}

// A delivery or site block read as the client: the block of the billing label takes its place; any other
// address block leaves it unconfirmed. True when the client is no longer sure.
bool ClientDuLieu(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    if (ALecture.Client.isEmpty() || !ALecture.SourceClient.Trouvee()) return false;
    // The label may head the block itself.
    QString libelle = RetirerLibelleDuBloc(AFeuille, ALecture.SourceClient.Ligne,
                                           ALecture.SourceClient.Ligne + int(ALecture.Client.count(u'\n')) + 2,
                                           ALecture.SourceClient.Colonne, ALecture.Client, ALecture.SourceClient);
    const TkSource s = ALecture.SourceClient;
    // Else the label in the client's own cell ("Livrer à : NAME"), else above the block.
    if (libelle.isEmpty())
        if (const QString t = AFeuille.Texte(s.Ligne, s.Colonne); t.contains(u':'))
            libelle = NormaliserPourComparer(t.left(t.indexOf(u':')));
    if (!EstLibelleDeLieu(libelle)) libelle = LibelleAuDessus(AFeuille, s);
    if (!EstLibelleDeLieu(libelle)) return false;
    const QList<TBloc> blocs = BlocsDAdresse(AFeuille, AFin);
    const TBloc* enTete = EnTeteDeLettre(AFeuille, blocs);
    const auto prendre = [&ALecture](const QString& ATexte, const TkSource& ASource) {
        ALecture.Client = ATexte;
        ALecture.SourceClient = ASource;
        ALecture.SirenClient.clear();
        ALecture.TvaClient.clear();
        LireIdentifiantsClient(ALecture);
    };
    int autres = 0;
    QString texteAutre;
    TkSource sourceAutre;
    for (const TBloc& b : blocs) {
        if (&b == enTete || (b.Colonne == s.Colonne && b.Haut - 1 <= s.Ligne && s.Ligne <= b.Bas)) continue;
        QString texte = b.Texte;
        TkSource source = SourceEn(b.Haut, b.Colonne);
        QString l = RetirerLibelleDuBloc(AFeuille, b.Haut, b.Bas, b.Colonne, texte, source);
        if (l.isEmpty()) l = LibelleAuDessus(AFeuille, source);
        if (EstLibelleDeFacturation(l)) {
            prendre(texte, source);
            return false;
        }
        if (EstLibelleDeLieu(l)) continue;
        if (++autres == 1) {
            texteAutre = texte;
            sourceAutre = source;
        }
    }
    // A delivery or site block is never the client: the one other block is, unconfirmed since nothing labels it.
    if (autres == 1) prendre(texteAutre, sourceAutre);
    return autres > 0;
}

// A rectangle of rows and one column: a block of lines and the rows of identifiers under it.
struct TZoneDeBloc {
    int Haut = 0, Bas = 0, Colonne = 0;
    bool Contient(int ALigne, int AColonne) const { return AColonne == Colonne && ALigne >= Haut && ALigne <= Bas; }
};

// The block of lines of the client read, with the three rows under it where its own identifiers stand.
TZoneDeBloc ZoneDuClient(const TkLecture& ALecture) {
    const int haut = ALecture.SourceClient.Ligne;
    return {haut, haut + int(ALecture.Client.count(u'\n')) + 3, ALecture.SourceClient.Colonne};
}

// The SIRENs a text writes: nine digits alone, the first nine of a SIRET, those of a French VAT number; only in a
// text that names an identifier (SIREN, SIRET, RCS, VAT).
void SirensDuTexte(const QString& ATexte, QStringList& ASirens) {
    const QString e = Entoure(NormaliserPourComparer(ATexte));
    if (!e.contains(u" siren ") && !e.contains(u" siret ") && !e.contains(u" rcs ") && !e.contains(u" r c s ") && !e.contains(u" tva ") &&
        !e.contains(u" vat ") && !e.contains(u" fr"))
        return;
    QString x = ATexte.toUpper();
    x.remove(u' ').remove(u'.').remove(QChar(0x00A0)).remove(QChar(0x202F));
    qsizetype debut = -1;
    for (qsizetype i = 0; i <= x.size(); ++i) {
        if (i < x.size() && EstChiffre(x[i])) {
            if (debut < 0) debut = i;
            continue;
        }
        if (debut < 0) continue;
        const qsizetype n = i - debut;
        QString siren;
        if (n == 9 || n == 14) siren = x.mid(debut, 9);
        else if (n == 11 && debut >= 2 && x.mid(debut - 2, 2) == u"FR") siren = x.mid(debut + 2, 9);
        if (!siren.isEmpty() && !ASirens.contains(siren)) ASirens.append(siren);
        debut = -1;
    }
}

// The legal mentions and identifiers of the sheet, read once for every block a reading weighs: each cell (in the
// first 2,000 rows that hold one) that names a seller in its legal mentions or writes a SIREN, with what it gives.
// A block's check then filters them by its zone, without reading the sheet's rows again.
class TMentionsDeLaFeuille {
public:
    explicit TMentionsDeLaFeuille(const TkFeuille& AFeuille) : FFeuille(AFeuille) {}

    // The SIRENs written outside the zone.
    QStringList SirensHors(const TZoneDeBloc& AZone) {
        QStringList r;
        for (const TMention& m : Mentions())
            if (!AZone.Contient(m.Ligne, m.Colonne))
                for (const QString& s : m.Sirens)
                    if (!r.contains(s)) r.append(s);
        return r;
    }
    // The names the legal mentions carry outside the zone ("Les Rénovation de Plateau – capital de 1 000 € – SIRET …",
    // "SARL Dupont au capital de 5 000 €": the words before the first mention), in comparison form. The seller's.
    QStringList NomsHors(const TZoneDeBloc& AZone) {
        QStringList r;
        for (const TMention& m : Mentions())
            if (!m.Nom.isEmpty() && !AZone.Contient(m.Ligne, m.Colonne) && !r.contains(m.Nom)) r.append(m.Nom);
        return r;
    }

private:
    struct TMention {
        int Ligne = 0, Colonne = 0;
        QString Nom;
        QStringList Sirens;
    };
    const QList<TMention>& Mentions() {
        if (FLues) return FMentions;
        FLues = true;
        static const QRegularExpression separateur(QStringLiteral("\\s+[–—|•·-]\\s+|\\s*[,;]\\s+|\\t+|\\s{3,}"));
        static const QRegularExpression mention(QStringLiteral("\\s(au\\s+capital|capital|siret|siren|rcs|r\\.c\\.s)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QList<int> lignes = FFeuille.LignesPlacees();
        for (qsizetype i = 0; i < lignes.size() && i < 2000; ++i)
            for (const TkCellule& c : FFeuille.CellulesDeLaLigne(lignes[i])) {
                if (c.EstNombre || c.Texte.size() > 400) continue;
                TMention m{c.Ligne, c.Colonne, {}, {}};
                // A SIREN needs nine digits; a mention's word, in a text of plain letters, its own letters: most cells
                // are passed over without their comparison form.
                if (std::count_if(c.Texte.cbegin(), c.Texte.cend(), EstChiffre) >= 9) SirensDuTexte(c.Texte, m.Sirens);
                const bool ascii = std::all_of(c.Texte.cbegin(), c.Texte.cend(), [](QChar x) { return x.unicode() < 0x80; });
                const auto a = [&](QStringView AMot) { return c.Texte.contains(AMot, Qt::CaseInsensitive); };
                if (ascii && !a(u"capital") && !a(u"siret") && !a(u"siren") && !a(u"rcs")) {
                    if (!m.Sirens.isEmpty()) FMentions.append(m);
                    continue;
                }
                const QString e = Entoure(NormaliserPourComparer(c.Texte));
                if (e.contains(u" capital ") || e.contains(u" siret ") || e.contains(u" siren ") || e.contains(u" rcs ")) {
                    QString nom = Rogner(c.Texte).split(separateur).value(0);
                    if (const QRegularExpressionMatch x = mention.match(nom); x.hasMatch()) nom.truncate(x.capturedStart());
                    const QString forme = NormaliserPourComparer(nom);
                    if (forme.size() >= 3 && !ContientUnChiffre(forme) && !EstLigneHorsAdresse(forme)) m.Nom = forme;
                }
                if (!m.Nom.isEmpty() || !m.Sirens.isEmpty()) FMentions.append(m);
            }
        return FMentions;
    }

    const TkFeuille& FFeuille;
    QList<TMention> FMentions;
    bool FLues = false;
};

// The block (its text, its zone) is the seller's: its name is the one the legal mentions carry, or it writes a SIREN
// that stands outside it too.
bool EstBlocDuVendeur(const TkFeuille& AFeuille, TMentionsDeLaFeuille& AMentions, const QString& ATexte, const TZoneDeBloc& AZone) {
    const QString nom = NormaliserPourComparer(PremiereLigneDuBloc(ATexte));
    if (nom.size() >= 3)
        for (const QString& n : AMentions.NomsHors(AZone))
            if (n == nom || (n.size() > 5 && Entoure(nom).contains(Entoure(n))) || (nom.size() > 5 && Entoure(n).contains(Entoure(nom))))
                return true;
    QStringList dedans;
    for (const QString& ligne : ATexte.split(u'\n')) SirensDuTexte(ligne, dedans);
    for (int l = AZone.Bas - 2; l <= AZone.Bas && l <= AFeuille.NbLignes; ++l)
        if (l >= 1) SirensDuTexte(AFeuille.Texte(l, AZone.Colonne), dedans);
    if (dedans.isEmpty()) return false;
    const QStringList dehors = AMentions.SirensHors(AZone);
    return std::any_of(dedans.cbegin(), dedans.cend(), [&](const QString& s) { return dehors.contains(s); });
}

// A client block that may be the seller's: it carries the page's legal mentions, or another block stands beside it
// that no label and no mention tell apart. True when the client is not sure.
bool ClientDuVendeur(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    if (ALecture.Client.isEmpty() || !ALecture.SourceClient.Trouvee()) return false;
    const QList<TBloc> blocs = BlocsDAdresse(AFeuille, AFin);
    const TBloc* enTete = EnTeteDeLettre(AFeuille, blocs);
    const TZoneDeBloc zone = ZoneDuClient(ALecture);
    const auto zoneDe = [](const TBloc& b) { return TZoneDeBloc{b.Haut, b.Bas + 3, b.Colonne}; };
    TMentionsDeLaFeuille mentions(AFeuille);
    const auto autres = [&] {
        QList<const TBloc*> r;
        for (const TBloc& b : blocs)
            if (&b != enTete && !zone.Contient(b.Haut, b.Colonne) && !zone.Contient(b.Bas, b.Colonne) && !EstBlocDuVendeur(AFeuille, mentions, b.Texte, zoneDe(b)))
                r.append(&b);
        return r;
    };
    // A label names the client's block: told apart.
    const TkSource s = ALecture.SourceClient;
    const QString t = AFeuille.Texte(s.Ligne, s.Colonne);
    if (EstLibelleDeFacturation(LibelleAuDessus(AFeuille, s)) ||
        (t.contains(u':') && EstLibelleDeFacturation(NormaliserPourComparer(t.left(t.indexOf(u':'))))))
        return false;
    // A block that carries the name or the SIREN of the page's legal mentions may be the seller's, or the client's own
    // mentions printed again: only the company's own identity sets a block aside (EcarterClientVendeur); here it is
    // left in doubt.
    if (EstBlocDuVendeur(AFeuille, mentions, ALecture.Client, zone)) return true;
    // Another block beside it, on the same rows, that nothing says is the seller's.
    for (const TBloc* b : autres())
        if (b->Colonne != s.Colonne && b->Haut <= zone.Bas - 3 && s.Ligne <= b->Bas) return true;
    return false;
}

// Each date of the rows above AFin with the label right before it (in its piece of text, else beside its cell).
struct TDateLue {
    TkDate Date;
    TkSource Source;
    QString Libelle;
};
QList<TDateLue> DatesLibellees(const TkFeuille& AFeuille, int AFin) {
    QList<TDateLue> r;
    for (const int ligne : AFeuille.LignesPlacees()) {
        if (ligne >= AFin) break;
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
            if (c.EstNombre && !c.EstDate) continue;
            const TkSource ici = SourceEn(ligne, c.Colonne);
            if (c.EstDate) {
                r.append({c.Date, ici, LibelleVoisin(AFeuille, ici)});
                continue;
            }
            for (const QString& m : Morceaux(c.Texte)) {
                TkDate d;
                const int p = ReconnaitreDate(m, d);
                if (p <= 0) continue;
                QString l = LibelleDuMorceau(m, p - 1);
                if (l.isEmpty()) l = LibelleVoisin(AFeuille, ici);
                r.append({d, ici, l});
            }
        }
    }
    return r;
}

// A payment at receipt: the due date may then be the invoice's own.
bool PaiementAReception(const TkFeuille& AFeuille) {
    for (const int r : AFeuille.LignesPlacees())
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstNombre) continue;
            const QString f = NormaliserPourComparer(c.Texte);
            if (f.contains(u"reception") || f.contains(u"comptant") || f.contains(u"immediat")) return true;
        }
    return false;
}
}  // namespace

bool PorteUneDate(const TkFeuille& AFeuille) {
    // Bounded: a sheet of many rows prints its dates near its top.
    int cellules = 0;
    for (const int r : AFeuille.LignesPlacees())
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(r)) {
            if (c.EstDate) return true;
            if (c.EstNombre || c.Texte.size() > 2000) continue;
            if (++cellules > 5000) return true;
            TkDate d;
            for (const QString& m : Morceaux(c.Texte))
                if (ReconnaitreDate(m, d) > 0) return true;
        }
    return false;
}

void ConfirmerEnTete(const TkFeuille& AFeuille, TkLecture& ALecture) {
    const int premiere = ALecture.Colonnes.PremiereLigneEnTete;
    LireLesChainesDeLibelles(AFeuille, premiere > 0 ? premiere : AFeuille.NbLignes + 1, ALecture);
    // Where the header of the invoice ends: at its lines table, else at its first total. Below are the lines, the
    // totals and the foot (a payment slip and its own dates, the legal mentions).
    int pied = premiere;
    if (pied == 0)
        for (const TkSource& t : {ALecture.SourceTotalHt, ALecture.SourceTotalTtc})
            if (t.Trouvee() && (pied == 0 || t.Ligne < pied)) pied = t.Ligne;
    quint16 sans = 0;
    // A value read inside the lines table or under it is a line's or the foot's, never the invoice's header.
    const auto dansLeTableau = [&](const TkSource& ASource) { return pied > 0 && ASource.Ligne >= pied; };
    if (dansLeTableau(ALecture.SourceNumero)) sans |= Bit(TkChampDoc::cdNumero);
    if (!ALecture.Numero.isEmpty() && ALecture.SourceNumero.Trouvee() &&
        (!EstLibelleDeNumeroConfirmant(LibelleDuNumero(AFeuille, ALecture.SourceNumero, ALecture.Numero), ALecture.EstDevis) ||
         !NumeroEntier(AFeuille, ALecture.SourceNumero, ALecture.Numero)))
        sans |= Bit(TkChampDoc::cdNumero);
    // A title that gives another number than the one read: two candidates, the user chooses.
    if (!ALecture.Numero.isEmpty() && AutreNumeroDeTitre(AFeuille, pied > 0 ? pied : AFeuille.NbLignes + 1, ALecture))
        sans |= Bit(TkChampDoc::cdNumero);
    // On a credit note, the number a text gives after the word "facture" is the corrected invoice's, unless shown
    // otherwise.
    if (ALecture.TypeCode == u"381" && NumeroDUneFacture(AFeuille, ALecture)) sans |= Bit(TkChampDoc::cdNumero);
    // A number holds a digit: a word given as the number ("Voir" of "Voir pied de page") is none.
    if (!ALecture.Numero.isEmpty() && !ContientUnChiffre(ALecture.Numero)) sans |= Bit(TkChampDoc::cdNumero);
    const bool date = !ALecture.DateFacture.EstVide() && ALecture.SourceDate.Trouvee();
    const bool echeance = !ALecture.DateEcheance.EstVide() && ALecture.SourceEcheance.Trouvee();
    if (date) {
        const QString libelle = LibelleDeLaDate(AFeuille, ALecture.SourceDate, ALecture.DateFacture);
        const bool confirmee = EstLibelleDeDateConfirmant(libelle) && !dansLeTableau(ALecture.SourceDate);
        // Another date of the header that its label says is the contradicts the one read: it takes the place
        // of one that nothing confirms, and makes one that a plainer label confirms doubtful.
        bool contredite = false;
        for (const TDateLue& autre : DatesLibellees(AFeuille, pied > 0 ? pied : AFeuille.NbLignes + 1)) {
            if (autre.Date == ALecture.DateFacture || !EstLibelleDEmission(autre.Libelle)) continue;
            if (confirmee) {
                contredite = true;
            } else {
                ALecture.DateFacture = autre.Date;
                ALecture.SourceDate = autre.Source;
            }
            break;
        }
        if (contredite || dansLeTableau(ALecture.SourceDate) ||
            !EstLibelleDeDateConfirmant(LibelleDeLaDate(AFeuille, ALecture.SourceDate, ALecture.DateFacture)))
            sans |= Bit(TkChampDoc::cdDate);
    }
    if (echeance && !EstLibelleDEcheanceConfirmant(LibelleDeLaDate(AFeuille, ALecture.SourceEcheance, ALecture.DateEcheance)))
        sans |= Bit(TkChampDoc::cdEcheance);
    // Unless the row of labels gives each of its dates to its own label, by their order.
    if (date && DateSousUnLibelleDeDeux(AFeuille, ALecture.SourceDate) && LibelleDeRangeeSurValeur(AFeuille, ALecture.SourceDate).isEmpty())
        sans |= Bit(TkChampDoc::cdDate);
    if (echeance && DateSousUnLibelleDeDeux(AFeuille, ALecture.SourceEcheance) &&
        LibelleDeRangeeSurValeur(AFeuille, ALecture.SourceEcheance).isEmpty())
        sans |= Bit(TkChampDoc::cdEcheance);
    if (date && echeance) {
        if (ALecture.DateEcheance < ALecture.DateFacture)
            sans |= Bit(TkChampDoc::cdDate) | Bit(TkChampDoc::cdEcheance);
        // One date taken by both fields confirms neither: the same cell, or the same day without a payment at receipt.
        else if (ALecture.DateEcheance == ALecture.DateFacture &&
                 (ALecture.SourceDate == ALecture.SourceEcheance || !PaiementAReception(AFeuille)))
            sans |= Bit(TkChampDoc::cdDate) | Bit(TkChampDoc::cdEcheance);
    }
    if (ClientDuLieu(AFeuille, pied > 0 ? pied + 1 : AFeuille.NbLignes, ALecture)) sans |= Bit(TkChampDoc::cdClient);
    if (ClientDuVendeur(AFeuille, pied > 0 ? pied + 1 : AFeuille.NbLignes, ALecture)) sans |= Bit(TkChampDoc::cdClient);
    if (!ALecture.Client.isEmpty() && (!ClientALaFormeDUnClient(ALecture.Client) || NomDeClientCoupe(PremiereLigneDuBloc(ALecture.Client))))
        sans |= Bit(TkChampDoc::cdClient);
    // A value read from a word the character recognition was unsure of: its label confirms where it stands, not
    // what it says (a digit of a date misread, a mark kept in a name).
    const std::pair<TkChampDoc, const TkSource*> lus[] = {{TkChampDoc::cdNumero, &ALecture.SourceNumero},
                                                          {TkChampDoc::cdDate, &ALecture.SourceDate},
                                                          {TkChampDoc::cdEcheance, &ALecture.SourceEcheance},
                                                          {TkChampDoc::cdClient, &ALecture.SourceClient}};
    for (const auto& [champ, source] : lus)
        if (source->Trouvee() && AFeuille.Cellule(source->Ligne, source->Colonne).Douteuse) sans |= Bit(champ);
    ALecture.SansConfirmation = sans;
}
