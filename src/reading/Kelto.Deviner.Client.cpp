// The client of an invoice: the block after a client label, the address
// blocks found by their postcode line (the letterhead being the seller's),
// the lines a client block never holds (contact, trade details, invoice labels, amounts, the
// seller's name), and the SIREN and VAT number written in the block.
#include "Kelto.Deviner.h"

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Kelto.Import.h"
#include "Orv.FE.Modele.h"
#include "Orv.Langue.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

#include "Kelto.Deviner.Interne.h"

namespace {
// The most lines of an address block, and the most rows walked up from its postcode line.
constexpr int kLignesDuBloc = 5;
constexpr int kRemonteeDuBloc = 9;

qsizetype NombreDeMotsDe(const QString& ATexte) { return ATexte.split(u' ', Qt::SkipEmptyParts).size(); }

bool EgauxEnAscii(const QString& AA, const QString& AB) {
    if (AA.size() != AB.size()) return false;
    const auto bas = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    for (qsizetype i = 0; i < AA.size(); ++i)
        if (bas(AA[i]) != bas(AB[i])) return false;
    return true;
}

// A line of contact: an e-mail address, a website, a phone number alone.
bool EstLigneDeContact(const QString& ATexte) {
    const QString t = Rogner(ATexte);
    if (t.contains(u'@')) return true;
    const QString bas = t.toLower();
    if (bas.contains(u"www.") || bas.contains(u"http:") || bas.contains(u"https:")) return true;
    static const QRegularExpression site(QStringLiteral("(^|[\\s(])[a-z0-9][a-z0-9-]*\\.(fr|com|net|org|eu|io|biz|info)($|[\\s/)])"));
    if (site.match(bas).hasMatch()) return true;
    int chiffres = 0;
    for (const QChar c : t) {
        if (EstChiffre(c)) ++chiffres;
        else if (!QStringView(u" .-+()/").contains(c)) return false;
    }
    return chiffres >= 9 && chiffres <= 13 && (t.startsWith(u'0') || t.startsWith(u'+'));
}

// A client label, or its first words left alone on their row when recognition cut it ("Adressé" of "Adressé à :").
bool EstDebutDeLibelleDeClient(const QString& AForme) {
    if (AForme.isEmpty()) return false;
    const QString suivie = AForme + u' ';
    return std::any_of(std::begin(LibellesDeClient), std::end(LibellesDeClient),
                       [&](QStringView ALibelle) { return ALibelle == AForme || ALibelle.startsWith(suivie); });
}

// A line of a business's trade details, never a name nor a line of an address: its insurance ("Assurance décennale X
// contrat n° 123", "Garantie décennale", "RC Pro"), a contract's or a policy's number, or its activity code ("NAF 7510C",
// "Code APE : 43.22A"). A name that merely holds the word ("Cabinet Martin Assurances") is none.
bool EstMentionDAssuranceOuDActivite(const QString& AForme) {
    const QString e = Entoure(AForme);
    for (const QStringView mot : {u" decennale ", u" assureur ", u" rc pro ", u" responsabilite civile "})
        if (e.contains(mot)) return true;
    static const QRegularExpression numero(QStringLiteral(" (?:contrat|police|naf|ape)(?: n| no| numero)? [0-9]"));
    return numero.match(e).hasMatch();
}

// A line that no client block holds: a contact line, a label of the invoice (its title, number, dates,
// totals, the client's own label), an amount, or the seller's name (ANomVendeur in comparison form, empty when unknown).
bool EstLigneEtrangereAuClient(const QString& ATexte, const QString& ANomVendeur) {
    const QString t = Rogner(ATexte);
    if (t.isEmpty()) return false;
    if (EstLigneDeContact(t)) return true;
    // The client's own identifiers belong to its block.
    const QString forme = NormaliserPourComparer(t);
    const qsizetype chiffres = std::count_if(t.cbegin(), t.cend(), EstChiffre);
    if (EstMentionDIdentite(t) || (chiffres >= 9 && (forme.startsWith(u"tva") || forme.startsWith(u"n tva") ||
                                                     forme.startsWith(u"siret") || forme.startsWith(u"siren"))))
        return false;
    if (EstMentionDAssuranceOuDActivite(forme)) return true;
    for (const QStringView contact : {u"tel", u"telephone", u"fax", u"mail", u"email", u"e mail", u"courriel", u"portable",
                                      u"mobile", u"site", u"web"})
        if (CommenceParUnDe(forme, TkMots(&contact, 1))) return true;
    if (EstFactureEnTitre(forme) || EstDevisEnTitre(forme) || CommenceParUnDe(forme, TitresDeDocument) ||
        EstPhraseDEcheance(forme) || EstLibelleTotalOuTva(forme) || CommenceParUnDe(forme, LibellesTotal) ||
        (CommenceParUnDe(forme, LibellesDeDate) && !forme.startsWith(u"le ")) || forme.startsWith(u"page ") ||
        CommenceParUnDe(forme, LibellesDObjet) || EstDebutDeLibelleDeClient(forme))
        return true;
    if (CommenceParUnDe(forme, LibellesDeNumero) && ContientUnChiffre(forme)) return true;
    // A column header of the lines table under the block.
    if (forme.size() <= 20 && EgalAUnDe(forme, MotsDeDesignationForts)) return true;
    double montant = 0;
    if (ReconnaitreNombre(t, montant) && (t.contains(u',') || t.contains(u'.') || t.contains(u"€"))) return true;
    if (t.contains(u"€") && MontantEnFinDeTexte(t, montant)) return true;
    return ANomVendeur.size() > 3 && Entoure(forme).contains(Entoure(ANomVendeur));
}

bool ArreteLeBloc(const TkCellule& ACellule, const TkZone& ADerniere) {
    const QString texte = Rogner(ACellule.Texte);
    const QString forme = NormaliserPourComparer(ACellule.Texte);
    if (ACellule.EstDate || (ACellule.EstNombre && texte.size() > 6) || texte.endsWith(u':') || EstLigneDeContact(texte) ||
        EstLigneHorsAdresse(forme) || EstLigneCodePostal(ACellule.Texte) || ACellule.Texte.size() > 60 ||
        (CommenceParUnDe(forme, LibellesDeReference) && ContientUnChiffre(forme)) || EstDateReconnue(ACellule.Texte))
        return true;
    if (!ACellule.Zone.Vide() && !ADerniere.Vide()) {
        const double hauteur = std::max<double>(6, ADerniere.Bas - ADerniere.Haut);
        if (double(ADerniere.Haut) - double(ACellule.Zone.Bas) > 2.2 * hauteur) return true;
    }
    return false;
}

// The block of address lines above a postcode line, walking up its column.
TBloc BlocAuDessus(const TkFeuille& AFeuille, const TkCellule& ACodePostal) {
    TBloc b;
    b.Texte = Rogner(ACodePostal.Texte);
    b.Haut = b.Bas = ACodePostal.Ligne;
    b.Colonne = ACodePostal.Colonne;
    TkZone derniere = ACodePostal.Zone;
    int vides = 0, lignes = 1;
    for (int r = ACodePostal.Ligne - 1; r >= 1 && r >= ACodePostal.Ligne - kRemonteeDuBloc; --r) {
        const TkCellule c = AFeuille.Cellule(r, b.Colonne);
        if (c.Vide()) {
            // An empty row ends a block that already holds its name over its street or its postcode line: what lies
            // above it belongs to another block (the letterhead's last lines). A postcode line or a street printed
            // apart still reaches the name above it.
            if (++vides > 2 || (lignes > 1 && EstNomDeClient(b.Texte.section(u'\n', 0, 0)))) break;
            continue;
        }
        if (ArreteLeBloc(c, derniere) || EstLibelleDuBloc(c.Texte, b.Texte.split(u'\n'))) break;
        b.Texte = Rogner(c.Texte) + u'\n' + b.Texte;
        b.Haut = r;
        derniere = c.Zone;
        vides = 0;
        if (++lignes >= kLignesDuBloc) break;
    }
    return b;
}

bool SuiviDUnePieceDeLEmetteur(const TkFeuille& AFeuille, const TBloc& ABloc) {
    const qint64 fin = std::min<qint64>(AFeuille.NbLignes, qint64(ABloc.Bas) + 3);
    for (qint64 l = qint64(ABloc.Bas) + 1; l <= fin; ++l) {
        const QString t = Rogner(AFeuille.Texte(static_cast<int>(l), ABloc.Colonne));
        if (!t.isEmpty() && EstLigneHorsAdresse(NormaliserPourComparer(t))) return true;
    }
    return false;
}

// What follows a client label, past a qualifier of the label ("Client livré : X", "Client final"): the
// lower-case words before a colon, or alone, are no name.
QString SansQualificatif(const QString& AValeur) {
    const QString v = Rogner(AValeur);
    if (v.isEmpty() || !v[0].isLower()) return v;
    const qsizetype deuxPoints = v.indexOf(u':');
    const QString avant = deuxPoints >= 0 ? v.left(deuxPoints) : v;
    if (avant.size() > 30 || NombreDeMotsDe(avant) > 3 || ContientUnChiffre(avant)) return v;
    return deuxPoints >= 0 ? Rogner(v.mid(deuxPoints + 1)) : QString();
}

// Words that open a street line of an address.
constexpr QStringView MotsDeVoie[] = {u"rue", u"avenue", u"av", u"boulevard", u"bd", u"chemin", u"place", u"allee", u"route",
                                      u"impasse", u"quai", u"cours", u"square", u"lieu dit", u"zi", u"za", u"zac", u"bp", u"cs",
                                      u"parc", u"residence", u"batiment", u"bat", u"voie", u"passage", u"rond point", u"cedex"};

bool EstLigneDeVoie(const QString& ATexte) {
    const QString e = Entoure(NormaliserPourComparer(ATexte));
    return std::any_of(std::begin(MotsDeVoie), std::end(MotsDeVoie),
                       [&](QStringView AMot) { return e.contains(u' ' + AMot.toString() + u' '); });
}

// Words of a document's title, never a client's name.
constexpr QStringView MotsDeTitre[] = {u"facture", u"avoir", u"devis", u"proposition", u"offre", u"bon de", u"commande",
                                       u"releve", u"situation", u"proforma", u"note d honoraires", u"acompte", u"contrat",
                                       u"recapitulatif", u"bordereau", u"invoice"};

// The words of a client block's label, in French or in English ("Nom et adresse du client", "Société cliente / Customer
// company", "Propriétaire des lieux"), and those of them that say whom the label is for.
constexpr QStringView MotsDeLibelleDeClient[] = {
    u"nom",      u"noms",        u"adresse",      u"adresses",     u"coordonnees", u"et",         u"du",       u"de",
    u"d",        u"des",         u"la",           u"le",           u"l",           u"a",          u"au",       u"votre",
    u"vos",      u"raison",      u"sociale",      u"client",       u"clients",     u"cliente",    u"clientes", u"facturation",
    u"facturer", u"facture",     u"destinataire", u"acheteur",     u"doit",        u"identite",   u"informations", u"bill",
    u"to",       u"customer",    u"billing",      u"address",      u"payeur",      u"acquereur",  u"societe",  u"entreprise",
    u"company",  u"buyer",       u"name",         u"proprietaire", u"proprietaires", u"lieux",    u"maitre",   u"ouvrage",
    u"donneur",  u"ordre",       u"beneficiaire", u"invoice",      u"invoiced",    u"sold",       u"details",  u"of"};
constexpr QStringView MotsQuiNommentLeClient[] = {
    u"client",   u"clients",  u"cliente",  u"clientes", u"facturation", u"facturer", u"destinataire", u"acheteur",
    u"customer", u"billing",  u"bill",     u"payeur",   u"acquereur",   u"buyer",    u"proprietaire", u"proprietaires",
    u"societe",  u"entreprise", u"company", u"beneficiaire", u"invoiced", u"sold"};
// The little words that never end a label: a label cut after one goes on with the name.
constexpr QStringView MotsDeLiaisonDuLibelle[] = {u"et", u"du", u"de", u"d", u"des", u"la", u"le", u"l", u"a", u"au",
                                                   u"votre", u"vos", u"to", u"of"};

bool EstMotDe(TkMots ATable, const QString& AMot) { return std::find(ATable.begin(), ATable.end(), QStringView(AMot)) != ATable.end(); }

// A line that is only the label of a client block ("Nom et adresse du client", "Coordonnées de facturation"): every
// word a label's, one of them naming the client.
bool EstLibelleSeulDeClient(const QString& AForme) {
    const QStringList m = AForme.split(u' ', Qt::SkipEmptyParts);
    return !m.isEmpty() && m.size() <= 8 &&
           std::all_of(m.cbegin(), m.cend(), [&](const QString& w) { return EstMotDe(MotsDeLibelleDeClient, w); }) &&
           std::any_of(m.cbegin(), m.cend(), [&](const QString& w) { return EstMotDe(MotsQuiNommentLeClient, w); });
}

// The length of the client label that opens ALigne, however it is written: in one language or two, its languages
// parted by a slash, a colon at its end ("Société cliente / Customer company : SAS X" gives the length up to "SAS").
// 0 when the line opens with no such label, or when it is all label.
qsizetype LongueurDuLibelleDeClient(const QString& ALigne, bool* ATout = nullptr) {
    if (ATout) *ATout = false;
    static const QRegularExpression mot(QStringLiteral("[\\p{L}\\p{N}]+"), QRegularExpression::UseUnicodePropertiesOption);
    qsizetype fin = 0;
    bool nomme = false;
    qsizetype mots = 0;
    for (auto it = mot.globalMatch(ALigne); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Between two words of a label, only spaces, slashes, dashes, apostrophes and stops.
        const QStringView entre = QStringView(ALigne).mid(fin, m.capturedStart() - fin);
        if (mots > 0 && !std::all_of(entre.begin(), entre.end(), [](QChar c) { return c.isSpace() || QStringView(u"/-'’.|").contains(c); }))
            break;
        const QString forme = NormaliserPourComparer(m.captured());
        if (!EstMotDe(MotsDeLibelleDeClient, forme)) break;
        nomme = nomme || EstMotDe(MotsQuiNommentLeClient, forme);
        ++mots;
        if (!EstMotDe(MotsDeLiaisonDuLibelle, forme)) fin = m.capturedEnd();
    }
    if (!nomme || fin == 0 || mots > 8) return 0;
    // The separators after the label, a colon among them.
    qsizetype apres = fin;
    while (apres < ALigne.size() && (ALigne[apres].isSpace() || QStringView(u"/:-–|").contains(ALigne[apres]))) ++apres;
    if (ATout) *ATout = apres >= ALigne.size();
    return apres;
}

// A client written on one line after its label ("Acquéreur : Mme Christophe Roussel 14 rue des Écoles 14000 CAEN"): its
// name, its street and its postcode line, each on its own line. A text with no street nor postcode after its first
// words is kept as it is.
QString BlocDUneLigne(const QString& ATexte) {
    if (ATexte.contains(u'\n') || ATexte.size() > 200) return ATexte;
    static const QRegularExpression voie(
        QStringLiteral("\\s(?=\\d{1,4}(?:\\s?(?:bis|ter|b))?,?\\s+(?:rue|avenue|av\\.?|boulevard|bd|chemin|place|all[ée]e|route|impasse|"
                       "quai|cours|square|lieu-dit|passage|r[ée]sidence|voie|rond-point)\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression codePostal(QStringLiteral("\\s(?=\\d{5}\\s+\\p{L})"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString t = Rogner(ATexte);
    const QRegularExpressionMatch cp = codePostal.match(t);
    if (cp.hasMatch() && cp.capturedStart() > 0) t = Rogner(t.left(cp.capturedStart())) + u'\n' + Rogner(t.mid(cp.capturedEnd()));
    const QString premiere = t.section(u'\n', 0, 0);
    const QRegularExpressionMatch v = voie.match(premiere);
    if (v.hasMatch() && v.capturedStart() > 0)
        t = Rogner(premiere.left(v.capturedStart())) + u'\n' + Rogner(premiere.mid(v.capturedEnd())) + t.mid(premiere.size());
    return t;
}

// A traditional label before the client's name ("Doit : NAME", "Client : NAME", "Société cliente / Customer
// company : NAME"): the short words before a colon with no digit, which name no one.
QString SansLibelleDevant(const QString& ALigne) {
    const qsizetype deuxPoints = ALigne.indexOf(u':');
    if (deuxPoints <= 0) return ALigne;
    const QString avant = NormaliserPourComparer(ALigne.left(deuxPoints));
    if (avant != u"doit" && !EstDebutDeLibelleDeClient(avant) && !EstLibelleSeulDeClient(avant)) return ALigne;
    const QString apres = Rogner(ALigne.mid(deuxPoints + 1));
    return apres.isEmpty() ? ALigne : apres;
}
}  // namespace

bool EstLigneDeLibelleDeClient(const QString& ALigne) {
    bool tout = false;
    return LongueurDuLibelleDeClient(Rogner(ALigne), &tout) > 0 && tout;
}

bool EstLibelleDuBloc(const QString& ALigne, const QStringList& ADessous) {
    const QString t = Rogner(ALigne);
    if (t.isEmpty() || ContientUnChiffre(t)) return false;
    if (EstLigneDeLibelleDeClient(t) || (t.endsWith(u':') && t.size() <= 60)) return true;
    // A few words of common nouns ("Vendu à", "Locataire du matériel", "Donneur"), over a name of its own and the address
    // under it: the label of the block it heads, whatever its words.
    // A civility alone on its row ("Madame") is the name's first word.
    if (ADessous.size() < 2 || t.size() > 30 || NombreDeMotsDe(NormaliserPourComparer(t)) > 4 || !t[0].isUpper() ||
        std::any_of(t.cbegin() + 1, t.cend(), [](QChar c) { return c.isUpper(); }) || DevinerGenreClient(t) == u"PARTICULIER")
        return false;
    const QString nom = Rogner(ADessous.first());
    const bool nomPropre = EstNomDeClient(nom) && std::any_of(nom.cbegin() + 1, nom.cend(), [](QChar c) { return c.isUpper(); });
    return nomPropre && std::any_of(ADessous.cbegin() + 1, ADessous.cend(),
                                    [](const QString& l) { return EstLigneCodePostal(l) || EstLigneDeVoie(l); });
}

bool EstNomDeClient(const QString& ALigne) {
    const QString t = Rogner(ALigne);
    const QString forme = NormaliserPourComparer(t);
    if (std::count_if(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); }) < 2) return false;
    // A code or a reference: one word mixing letters and digits, or a number's mark before it.
    if (NombreDeMotsDe(forme) == 1 && ContientUnChiffre(forme)) return false;
    if (CommenceParUnDe(forme, LibellesDeReference) && ContientUnChiffre(forme)) return false;
    for (const QStringView debut : {u"compte", u"code", u"ref", u"n client", u"client n", u"doit", u"vendeur", u"emetteur"})
        if (forme == debut || forme.startsWith(debut.toString() + u' ')) return false;
    if (t.endsWith(u':') || EstDebutDeLibelleDeClient(forme) || EstLibelleSeulDeClient(forme) || EstLigneDeLibelleDeClient(t) ||
        EstLigneEtrangereAuClient(t, QString()))
        return false;
    const QString e = Entoure(forme);
    if (std::any_of(std::begin(MotsDeTitre), std::end(MotsDeTitre), [&](QStringView AMot) { return e.startsWith(u' ' + AMot.toString() + u' '); }))
        return false;
    return !EstLigneCodePostal(t) && !EstLigneDeVoie(t);
}

QString PremiereLigneDuBloc(const QString& ABloc) { return SansLibelleDevant(Rogner(ABloc.section(u'\n', 0, 0))); }

bool NomDeClientCoupe(const QString& ANom) {
    const QString t = Rogner(ANom);
    if (t.isEmpty()) return false;
    const QChar fin = t.back();
    if (fin == u'&' || fin == u'+' || fin == u'-' || fin == u'–' || fin == u',' || fin == u'/') return true;
    const QStringList mots = NormaliserPourComparer(t).split(u' ', Qt::SkipEmptyParts);
    if (mots.isEmpty()) return false;
    static constexpr QStringView liaisons[] = {u"et", u"de", u"du", u"des", u"d", u"la", u"le", u"les", u"l", u"and", u"of",
                                               u"pour", u"chez", u"au", u"aux", u"en", u"sur", u"a"};
    static constexpr QStringView formes[] = {u"eurl", u"sarl", u"sas", u"sasu", u"sa", u"snc", u"sci", u"scp", u"selarl", u"selas",
                                             u"eirl", u"ei", u"scop", u"gie", u"earl", u"gaec", u"scm", u"sarlu", u"ste", u"societe",
                                             u"ets", u"etablissements", u"sca", u"scs", u"sem", u"spl", u"association"};
    const auto dans = [](TkMots ATable, const QString& AMot) { return std::find(ATable.begin(), ATable.end(), QStringView(AMot)) != ATable.end(); };
    if (mots.size() > 1 && dans(liaisons, mots.last())) return true;
    return std::all_of(mots.cbegin(), mots.cend(), [&](const QString& m) { return dans(formes, m); });
}

namespace {
// A line that holds a postcode and its town ("59000 Lille", "14 rue des Écoles 14000 CAEN", "1000 Bruxelles").
bool PorteSaVille(const QString& ALigne) {
    static const QRegularExpression ville(QStringLiteral("(?<![0-9])[0-9]{5}\\s+\\p{L}"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression etrangere(QStringLiteral("^\\s*[0-9]{4}\\s+\\p{L}"), QRegularExpression::UseUnicodePropertiesOption);
    return EstLigneCodePostal(ALigne) || ville.match(ALigne).hasMatch() || (etrangere.match(ALigne).hasMatch() && !EstLigneDeVoie(ALigne));
}
}  // namespace

TkFormeDuClient FormeDuClient(const QString& ABloc) {
    const QStringList lignes = ABloc.split(u'\n', Qt::SkipEmptyParts);
    if (lignes.isEmpty() || !EstNomDeClient(lignes.first())) return TkFormeDuClient::fcSansNom;
    if (std::any_of(lignes.cbegin() + 1, lignes.cend(), PorteSaVille)) return TkFormeDuClient::fcComplet;
    return std::any_of(lignes.cbegin() + 1, lignes.cend(), [](const QString& l) { return EstLigneDeVoie(l); })
               ? TkFormeDuClient::fcSansVille
               : TkFormeDuClient::fcSansAdresse;
}

bool ClientALaFormeDUnClient(const QString& ABloc) { return FormeDuClient(ABloc) == TkFormeDuClient::fcComplet; }

// The block that opens the sheet (or the first page): it begins on the first row that holds a cell, and no
// block beginning there lies left of it.
const TBloc* EnTeteDeLettre(const TkFeuille& AFeuille, const QList<TBloc>& ABlocs) {
    const QList<int> lignes = AFeuille.LignesPlacees();
    if (lignes.isEmpty()) return nullptr;
    const QList<int>& colonnes = AFeuille.ColonnesPlacees(lignes.first());
    const TBloc* enTete = nullptr;
    for (const TBloc& b : ABlocs)
        if (b.Haut == lignes.first() && !colonnes.isEmpty() && b.Colonne == colonnes.first()) enTete = &b;
    return enTete;
}

QList<TBloc> BlocsDAdresse(const TkFeuille& AFeuille, int AFin) {
    QList<TBloc> blocs;
    for (const int r : LignesPlaceesDes(AFeuille, 2)) {
        if (r > AFin - 1) break;
        for (const TkCellule& p : AFeuille.CellulesDeLaLigne(r)) {
            if (p.EstNombre || p.EstDate || !EstLigneCodePostal(p.Texte)) continue;
            const TBloc b = BlocAuDessus(AFeuille, p);
            if (b.Haut < b.Bas) blocs.append(b);
        }
    }
    return blocs;
}

// The client text cut at the lines no client block holds: those above its postcode line go with what lies
// above them, the others end it. A text left empty is set aside with its remark.
void NettoyerClient(TkLecture& ALecture, const QString& ANomVendeur) {
    if (ALecture.Client.isEmpty()) return;
    const QString avant = ALecture.Client;
    QStringList lignes = ALecture.Client.split(u'\n');
    qsizetype codePostal = -1;
    for (qsizetype i = 0; i < lignes.size() && codePostal < 0; ++i)
        if (EstLigneCodePostal(lignes[i])) codePostal = i;
    qsizetype debut = 0, fin = lignes.size();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (!EstLigneEtrangereAuClient(lignes[i], ANomVendeur)) continue;
        const bool vendeur = !EstLigneEtrangereAuClient(lignes[i], QString());
        if (vendeur && (codePostal < 0 || i <= codePostal)) {
            // The seller's own block.
            debut = fin = 0;
            break;
        }
        if (codePostal >= 0 && i < codePostal) {
            debut = i + 1;
        } else {
            fin = i;
            break;
        }
    }
    lignes = lignes.mid(debut, std::max<qsizetype>(0, fin - debut));
    // A label on rows of its own above the name (wrapped, or in two languages); a traditional label kept before the
    // name; a code or a label word above the name.
    while (!lignes.isEmpty() && EstLibelleDuBloc(lignes.first(), lignes.mid(1))) {
        lignes.removeFirst();
        ++debut;
    }
    if (!lignes.isEmpty()) lignes.first() = SansLibelleDevant(Rogner(lignes.first()));
    while (lignes.size() > 1 && !EstNomDeClient(lignes.first()) && EstNomDeClient(lignes[1])) {
        lignes.removeFirst();
        ++debut;
    }
    const QString client = Rogner(lignes.join(u'\n'));
    if (client == avant) return;
    if (!client.isEmpty()) {
        ALecture.Client = client;
        if (debut > 0 && ALecture.SourceClient.Trouvee()) ALecture.SourceClient.Ligne += int(debut);
        return;
    }
    ALecture.Client.clear();
    ALecture.SourceClient = {};
    ALecture.ChampsEcartes |= quint16(1u << unsigned(TkChampDoc::cdClient));
    ALecture.Doutes.append(FormatTraduit(
        QStringLiteral("Le texte lu comme client (« %s ») n'est pas celui d'un client : le client est laissé vide."), {CiteEnUneLigne(avant)}));
}

void LireClientDuLibelle(const TkFeuille& AFeuille, const TkCellule& C, TkLecture& ALecture) {
    TkSource s = SourceEn(C.Ligne, C.Colonne);
    // The label whole, however it is written ("Société cliente / Customer company : NAME"), else the known label found
    // in the cell; a client's number after its label stays the number's.
    const qsizetype libelle = LongueurDuLibelleDeClient(C.Texte);
    const QString apres = Rogner(C.Texte.mid(libelle));
    const QString valeur =
        libelle > 0 && !(CommenceParUnDe(NormaliserPourComparer(apres), LibellesDeReference) && ContientUnChiffre(apres))
            ? apres
            : NumeroApresLibelle(C.Texte, LibellesAvantClient);
    QString v = BlocDUneLigne(SansQualificatif(valeur));
    if (v.isEmpty()) {
        v = TexteVoisin(AFeuille, C, s);
        // A label alone beside the invoice's title, number or date: its client is the block under it.
        const TkCellule voisine = AFeuille.Cellule(s.Ligne, s.Colonne);
        if (!v.isEmpty() && s.Ligne == C.Ligne &&
            (voisine.EstNombre || voisine.EstDate || EstLigneEtrangereAuClient(v, QString()))) {
            v.clear();
            s = SourceEn(C.Ligne, C.Colonne);
            if (C.Ligne < AFeuille.NbLignes && AFeuille.Visible(C.Ligne + 1, C.Colonne)) {
                const TkCellule dessous = AFeuille.Cellule(C.Ligne + 1, C.Colonne);
                if (!dessous.Vide() && !dessous.EstNombre && !dessous.EstDate) {
                    v = Rogner(dessous.Texte);
                    s = SourceEn(C.Ligne + 1, C.Colonne);
                }
            }
        }
        if (v.isEmpty()) return;
        for (int i = 1; i <= 4 && qint64(s.Ligne) + i <= AFeuille.NbLignes; ++i) {
            const int r = s.Ligne + i;
            const QString t = Rogner(AFeuille.Texte(r, s.Colonne));
            if (t.isEmpty() || !AFeuille.Visible(r, s.Colonne)) break;
            v += u'\n' + t;
        }
    }
    if (v.isEmpty()) return;
    ALecture.Client = v;
    ALecture.SourceClient = s;
}

qsizetype DebutDeMentionDIdentite(const QString& ALigne) {
    // A label of identity (its number mark before it: "N° TVA intracommunautaire", "Buyer VAT ID", "Siren n°", "RCS"), or
    // a VAT number alone.
    static const QRegularExpression mention(
        QStringLiteral("(?:\\b(?:n[°º]|no\\.?|num[ée]ro)\\s*(?:de\\s+)?)?(?:\\b(?:tva|vat|siren|siret|r\\.?c\\.?s)(?![\\p{L}])|"
                       "\\bfr\\s?[0-9a-z]{2}\\s?\\d{3}\\s?\\d{3}\\s?\\d{3}\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = mention.match(ALigne);
    return m.hasMatch() ? m.capturedStart() : -1;
}

QString SansMentionDIdentite(const QString& ALigne) {
    const qsizetype debut = DebutDeMentionDIdentite(ALigne);
    if (debut < 0) return ALigne;
    QString t = ALigne.left(debut);
    while (!t.isEmpty() && (t.back().isSpace() || QStringView(u",;-–/|:").contains(t.back()))) t.chop(1);
    return t;
}

bool EstLigneCodePostal(const QString& ATexte) {
    // A postcode line may go on with the client's identifiers ("59000 Lille TVA : FR23350504007"): they are no town.
    const QString t = Rogner(SansMentionDIdentite(ATexte));
    if (t.size() < 8 || t.size() > 48) return false;
    for (int i = 0; i < 5; ++i)
        if (!EstChiffre(t[i])) return false;
    if (t[5] != u' ' || t.contains(u'@') || t.contains(u':')) return false;
    return std::any_of(t.cbegin() + 6, t.cend(), [](QChar c) { return c.isLetter(); });
}

bool EstLigneHorsAdresse(const QString& AForme) {
    return ContientUnDe(AForme, MotsHorsAdresse) || CommencePar(AForme, DebutsHorsAdresse) || EstMentionDAssuranceOuDActivite(AForme);
}

bool SansLettre(const QString& ATexte) {
    return std::none_of(ATexte.cbegin(), ATexte.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

void ClientParSonAdresse(const TkFeuille& AFeuille, int AFin, TkLecture& ALecture) {
    const QList<TBloc> blocs = BlocsDAdresse(AFeuille, AFin);
    if (blocs.isEmpty()) return;

    // A client read as one line that is no name (a client code, a title, a label word) gives way to the
    // address block found elsewhere on the page.
    if (!ALecture.Client.isEmpty() && !ALecture.Client.contains(u'\n') &&
        !EstNomDeClient(SansLibelleDevant(Rogner(ALecture.Client)))) {
        ALecture.Client.clear();
        ALecture.SourceClient = {};
    }
    if (!ALecture.Client.isEmpty()) {
        if (ALecture.Client.contains(u'\n')) return;
        const QString client = Rogner(ALecture.Client);
        // The block's first line may hold the client's label before the name.
        for (const TBloc& b : blocs)
            if (EgauxEnAscii(PremiereLigneDuBloc(b.Texte), client)) {
                ALecture.Client = b.Texte;
                ALecture.SourceClient = SourceEn(b.Haut, b.Colonne);
                return;
            }
        return;
    }

    // The letterhead, the block that opens the first page at its left, is the seller's and never the client.
    const TBloc* enTete = EnTeteDeLettre(AFeuille, blocs);
    const TBloc* choisi = nullptr;
    for (const TBloc& b : blocs)
        if (&b != enTete && (!choisi || b.Colonne > choisi->Colonne || (b.Colonne == choisi->Colonne && b.Haut > choisi->Haut)))
            choisi = &b;
    if (!choisi) return;
    if (blocs.size() == 1 && SuiviDUnePieceDeLEmetteur(AFeuille, *choisi)) return;
    ALecture.Client = choisi->Texte;
    ALecture.SourceClient = SourceEn(choisi->Haut, choisi->Colonne);
}

void LireIdentifiantsSousLeClient(const TkFeuille& AFeuille, TkLecture& ALecture) {
    if (!ALecture.SirenClient.isEmpty() || ALecture.Client.isEmpty() || !ALecture.SourceClient.Trouvee()) return;
    // The rows of the block's column right under it, up to the first empty one: a SIREN or SIRET line printed there.
    const int colonne = ALecture.SourceClient.Colonne;
    const qint64 bas = qint64(ALecture.SourceClient.Ligne) + ALecture.Client.count(u'\n');
    for (qint64 r = bas + 1; r <= bas + 3 && r <= AFeuille.NbLignes; ++r) {
        const TkCellule c = AFeuille.Cellule(int(r), colonne);
        const QString t = Rogner(c.Texte);
        if (t.isEmpty() || c.EstNombre || !AFeuille.Visible(int(r), colonne)) break;
        if (!EstMentionDIdentite(t)) continue;
        TkLecture l;
        l.Client = t;
        LireIdentifiantsClient(l);
        // A number printed under the block is the client's only when it is a SIREN by its key.
        if (!SirenValide(l.SirenClient)) continue;
        ALecture.SirenClient = l.SirenClient;
        if (ALecture.TvaClient.isEmpty()) ALecture.TvaClient = l.TvaClient;
        return;
    }
}

void LireIdentifiantsClient(TkLecture& ALecture) {
    QString x = ALecture.Client;
    x.remove(u' ').remove(u'.');
    x = x.toUpper();

    for (qsizetype i = x.indexOf(QStringLiteral("FR")); i >= 0 && i + 13 <= x.size();
         i = x.indexOf(QStringLiteral("FR"), i + 2)) {
        if (SansLettre(x.mid(i + 2, 11))) {
            ALecture.TvaClient = x.mid(i, 13);
            break;
        }
    }

    qsizetype debut = -1;
    // A SIREN whose key holds is the client's before any other run of nine or fourteen digits (a customer code, an
    // order number).
    bool cleJuste = false;
    for (qsizetype i = 0; i <= x.size(); ++i) {
        const bool chiffre = i < x.size() && EstChiffre(x[i]);
        if (chiffre) {
            if (debut < 0) debut = i;
            continue;
        }
        if (debut < 0) continue;
        const qsizetype n = i - debut;
        const QString siren = x.mid(debut, 9);
        const bool juste = (n == 9 || n == 14) && SirenValide(siren);
        if (!cleJuste && (juste || n == 14 || (n == 9 && ALecture.SirenClient.isEmpty()))) ALecture.SirenClient = siren;
        cleJuste = cleJuste || juste;
        debut = -1;
    }
    if (ALecture.SirenClient.isEmpty() && !ALecture.TvaClient.isEmpty()) ALecture.SirenClient = ALecture.TvaClient.mid(4, 9);
}
