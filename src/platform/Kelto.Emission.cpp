/*
 * Turns an invoice of the register into an electronic invoice file, stores it in FLUX, and reads
 * stored files and their statuses back. ConstruireFactureFe maps the entry, the company and the
 * client to a TkFacture and notes on it what is lacking. PreparerEmission judges that model and
 * sorts the findings into blocking points and remarks. Emettre runs the same preparation, then
 * validates, rebuilds, checks, writes and records inside one transaction. Factur-X needs a
 * producer set through PoserProducteurFacturX before Emettre is called; CII and UBL do not. Copies
 * on disk are made from the stored bytes once their fingerprint has been compared.
 */
#include "Kelto.Emission.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Kelto.Clients.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Documents.h"
#include "Kelto.Outils.h"
#include "Orv.FE.CII.h"
#include "Orv.FE.UBL.h"
#include "Orv.Langue.h"

namespace {

// Shared by the whole program and empty until PoserProducteurFacturX fills it. Emettre tests it
// before use and refuses FACTURX while it is empty.
TkProducteurFacturX Producteur;

// Goes both into the model and into the PROFIL column of FLUX, so the row names the same profile
// as the file it holds.
const QString Profil = QStringLiteral("urn:cen.eu:en16931:2017");

// Letters a to z upper-cased, every other character kept as it is.
QString MajusculesAscii(const QString& ATexte) {
    QString r = ATexte;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// Only A is upper-cased: B must already be written in capitals, or the comparison can never
// succeed.
bool EgalAscii(const QString& A, const char* B) { return MajusculesAscii(A) == QLatin1String(B); }

bool Blanc(const QString& ATexte) { return ATexte.trimmed().isEmpty(); }

// The ranges are spelled out because QChar::isLetter would also let accented and non-Latin letters
// through.
bool EstAsciiSur(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_') ||
           c == QLatin1Char('-');
}

// Every character that a stored file name may not hold becomes "_".
QString NomSur(const QString& ANom) {
    // Characters are replaced one for one, so the length stays: "F 12/A" becomes "F_12_A". Two
    // different numbers can therefore give the same name, as "F/1" and "F_1" do; CopierFichierEmis
    // settles such a clash with a counter.
    QString r = ANom;
    for (QChar& c : r)
        if (!EstAsciiSur(c)) c = QLatin1Char('_');
    return r;
}

// A blank country counts as France; any other text is passed on trimmed but not checked.
QString PaysOuFrance(const QString& APays) { return Blanc(APays) ? QStringLiteral("FR") : APays.trimmed(); }

// Used for the seller and the buyer alike, so the rule for a blank country is the same on both
// sides.
TkFeAdresse Adresse(const QString& ALigne1, const QString& ALigne2, const QString& ACodePostal, const QString& AVille,
                    const QString& APays) {
    TkFeAdresse a;
    a.Ligne1 = ALigne1;
    a.Ligne2 = ALigne2;
    a.CodePostal = ACodePostal;
    a.Ville = AVille;
    a.Pays = PaysOuFrance(APays);
    return a;
}

}  // namespace

// ---------------------------------------------------------------- the producer

void PoserProducteurFacturX(TkProducteurFacturX AProducteur) { Producteur = std::move(AProducteur); }

// The reference is to the shared object itself: a later call of PoserProducteurFacturX changes
// what it shows.
const TkProducteurFacturX& ProducteurFacturX() { return Producteur; }

// ---------------------------------------------------------------- texts

QString CodeUnite(const QString& AUnite, bool& AInconnue) {
    AInconnue = false;
    // Accents go ("pièce" is "PIECE"), the superscripts of m² and m³ stay.
    QString u;
    // The decomposed form splits an accented letter into the letter and a combining mark, which
    // the category test then drops. The canonical form is needed: the compatibility form would
    // turn "m²" into "m2". Blanks and dots go too, so "k g." is read as "KG".
    for (const QChar c : AUnite.trimmed().normalized(QString::NormalizationForm_D).toUpper())
        if (!c.isSpace() && c != QLatin1Char('.') && c.category() != QChar::Mark_NonSpacing) u += c;

    // One code with the spellings that lead to it. They must be written as the reduced text looks:
    // capitals, no accents, no blanks, no dots.
    struct TkLigneUnite {
        QStringList Textes;
        const char* Code;
    };
    // Built once, at the first call. A spelling that stood in two rows would give the code of the
    // first.
    static const QList<TkLigneUnite> Table = {
        {{QString(), QStringLiteral("U"), QStringLiteral("UN"), QStringLiteral("UNITE")}, "C62"},
        {{QStringLiteral("P"), QStringLiteral("PC"), QStringLiteral("PCE"), QStringLiteral("PIECE")}, "H87"},
        {{QStringLiteral("H"), QStringLiteral("HR"), QStringLiteral("HEURE"), QStringLiteral("HEURES")}, "HUR"},
        {{QStringLiteral("J"), QStringLiteral("JR"), QStringLiteral("JOUR"), QStringLiteral("JOURS")}, "DAY"},
        {{QStringLiteral("KG"), QStringLiteral("KILO")}, "KGM"},
        {{QStringLiteral("G"), QStringLiteral("GR")}, "GRM"},
        {{QStringLiteral("T"), QStringLiteral("TONNE")}, "TNE"},
        {{QStringLiteral("M"), QStringLiteral("METRE")}, "MTR"},
        {{QStringLiteral("ML")}, "LM"},
        {{QStringLiteral("CM")}, "CMT"},
        {{QStringLiteral("MM")}, "MMT"},
        {{QStringLiteral("M2"), QStringLiteral("M²")}, "MTK"},
        {{QStringLiteral("M3"), QStringLiteral("M³")}, "MTQ"},
        {{QStringLiteral("L"), QStringLiteral("LITRE")}, "LTR"},
        {{QStringLiteral("COLIS")}, "XPK"},
        // A price per thousand (printed matter, fasteners): the quantity counts thousands.
        {{QStringLiteral("1000"), QStringLiteral("MILLE"), QStringLiteral("MILLIER")}, "MIL"},
        {{QStringLiteral("FORFAIT"), QStringLiteral("FF"), QStringLiteral("FT"), QStringLiteral("FRF"), QStringLiteral("FRS"),
          QStringLiteral("ENS")},
         "C62"},
    };
    // Compares whole texts, never beginnings, and gives null when no row holds the form, so that
    // the caller can go on to its next attempt.
    const auto chercher = [](const QString& AForme) -> const char* {
        for (const TkLigneUnite& l : Table)
            for (const QString& t : l.Textes)
                if (t == AForme) return l.Code;
        return nullptr;
    };
    // The table comes before the plural rule, so spellings that end in S by nature, such as "ENS"
    // or "COLIS", are matched whole and never shortened.
    if (const char* code = chercher(u)) return QString::fromLatin1(code);
    // Codes accepted when the user typed the code itself. Each code of the table is here, plus LS,
    // which no spelling leads to. A code newly added to the table belongs here as well, or typing
    // it would count as unknown.
    static const QStringList Codes = {QStringLiteral("C62"), QStringLiteral("H87"), QStringLiteral("HUR"), QStringLiteral("DAY"),
                                      QStringLiteral("KGM"), QStringLiteral("GRM"), QStringLiteral("TNE"), QStringLiteral("MTR"),
                                      QStringLiteral("LM"),  QStringLiteral("CMT"), QStringLiteral("MMT"), QStringLiteral("MTK"),
                                      QStringLiteral("MTQ"), QStringLiteral("LTR"), QStringLiteral("XPK"), QStringLiteral("LS"),
                                      QStringLiteral("MIL")};
    if (Codes.contains(u)) return u;
    // A plural: "pièces", "mètres", "forfaits", "pcs".
    if (u.size() >= 3 && u.endsWith(QLatin1Char('S')))
        if (const char* code = chercher(u.chopped(1))) return QString::fromLatin1(code);
    // Reached only when all three attempts failed. C62 is also a regular answer, so the flag is
    // the one way to tell a fallback from a match.
    AInconnue = true;
    return QStringLiteral("C62");
}

// Gives the translated label of a status code from 200 to 213, and an empty text for any other
// code. NoterStatut relies on that empty text to refuse unknown codes.
QString LibelleStatut(int ACode) {
    // The position in the array is the code less 200: 210 reads entry 10, "Refusée", and 213 reads
    // entry 13, "Rejetée". Inserting or moving an entry shifts the labels after it, and the bounds
    // tested below must follow the length of the array.
    static const char* const Libelles[] = {"Déposée",          "Émise par la plateforme", "Reçue par la plateforme",
                                           "Mise à disposition", "Prise en charge",        "Approuvée",
                                           "Approuvée partiellement", "En litige",          "Suspendue",
                                           "Complétée",        "Refusée",                 "Paiement transmis",
                                           "Encaissée",        "Rejetée"};
    if (ACode < 200 || ACode > 213) return QString();
    return Traduire(QString::fromUtf8(Libelles[ACode - 200]));
}

// FACTURX is the one format whose displayed name differs from its stored code; the others are
// shown as the code in capitals.
QString LibelleFormat(const QString& AFormat) {
    if (EgalAscii(AFormat, "FACTURX")) return QStringLiteral("Factur-X");
    return MajusculesAscii(AFormat);
}

// Decides whether a legal mention goes on the invoice. An inactive mention, or one without note
// code or text, never does, whatever its condition. The condition is read without regard to case,
// while the sale category must match exactly, and an unknown condition leaves the mention out.
bool MentionApplicable(const TkMention& AMention, const TkFactureSaisie& ASaisie, bool AEnFranchise) {
    if (!AMention.Active || Blanc(AMention.CodeNote) || Blanc(AMention.Texte)) return false;
    const QString vente = ASaisie.CategorieVente;
    if (EgalAscii(AMention.Quand, "TOUJOURS")) return true;
    if (EgalAscii(AMention.Quand, "AUTOLIQUIDATION")) return vente == QLatin1String("AUTOLIQUIDATION");
    // Either source is enough: the company's own regime, or the category of this one sale.
    if (EgalAscii(AMention.Quand, "FRANCHISE")) return AEnFranchise || vente == QLatin1String("FRANCHISE");
    if (EgalAscii(AMention.Quand, "EXONERATION"))
        return vente == QLatin1String("EXONEREE") || vente == QLatin1String("INTRACOM") || vente == QLatin1String("EXPORT");
    return false;
}

// ---------------------------------------------------------------- the model

QString EcartAvecRegistre(const TkFacture& AModele, const TkFactureSaisie& ASaisie) {
    const TkFacture& m = AModele;
    const TkFactureSaisie& s = ASaisie;
    if (m.TotalHt == s.TotalHt && m.TotalTva == s.TotalTva && m.TotalTtc == s.TotalTtc && m.NetAPayer == s.NetAPayer) return QString();
    return Format(QStringLiteral("ÉCART avec le registre : HT %s / %s, TVA %s / %s, TTC %s / %s, net %s / %s"),
                  {MontantTexte(m.TotalHt), MontantTexte(s.TotalHt), MontantTexte(m.TotalTva), MontantTexte(s.TotalTva),
                   MontantTexte(m.TotalTtc), MontantTexte(s.TotalTtc), MontantTexte(m.NetAPayer), MontantTexte(s.NetAPayer)});
}

// Builds the model of the file from the entry, the company's record and the client's record.
// Nothing is refused here: whatever is lacking is noted through NoterManque, and the callers
// decide what blocks. The blocks below can therefore run on a draft without number, date or
// client.
TkFacture ConstruireFactureFe(TkBase& ABase, const TkFactureSaisie& ASaisie) {
    // The work is done on a copy, so the caller's entry stays as it was; the freshly recalculated
    // totals of that copy are the ones the model is compared with at the end.
    TkFactureSaisie s = ASaisie;
    s.Recalculer();
    TkFacture f;
    f.Vider();
    const TkEntreprise e = LireEntreprise(ABase);

    f.Profil = Profil;
    f.Numero = s.Numero.trimmed();
    if (f.Numero.isEmpty()) {
        f.Numero = QStringLiteral("BROUILLON-") + QString::number(s.Id);
        f.NoterManque(QStringLiteral("facture non numérotée : numéro de brouillon"));
    }
    f.DateEmission = s.DateFacture;
    f.TypeCode = s.TypeCode;
    f.Devise = QStringLiteral("EUR");
    f.CadreFacturation = s.Cadre;
    f.DateEcheance = s.DateEcheance;
    // A due date is derived only when none was given, the document is not a credit note and the
    // invoice has a date to count from. With a delay of 30 days, an invoice of 1 March falls due
    // on 31 March.
    if (f.DateEcheance.EstVide() && !s.EstAvoir() && !s.DateFacture.EstVide()) f.DateEcheance = s.DateFacture + e.DelaiPaiement;
    if (e.OptionDebits) f.CodeDateTva = QStringLiteral("3");
    f.ReferenceAcheteur = s.ReferenceAcheteur;
    f.ReferenceCommande = s.ReferenceCommande;
    f.DateLivraison = s.DateLivraison;

    for (const TkReference& r : s.References) f.AjouterFactureAnterieure(r.Numero, r.DateFacture);
    // Tested on the model after the loop, so what counts is the references it really holds.
    if (s.EstAvoir() && f.FacturesAnterieures.isEmpty())
        f.NoterManque(QStringLiteral("avoir sans la facture qu'il corrige (BT-25) : la règle française BR-FR-CO-05 le refuse"));

    f.AjouterNote(s.Objet);
    // The note code travels with the text, unlike the subject just above, which goes in as a plain
    // note.
    for (const TkMention& m : LireMentions(ABase))
        if (MentionApplicable(m, s, e.EnFranchise())) f.AjouterNote(m.Texte, m.CodeNote);

    TkFePartie& v = f.Vendeur;
    v.Nom = e.RaisonSociale;
    v.NomCommercial = e.NomCommercial;
    // ChiffresDe is applied before the test, so a field holding no digit leaves the legal
    // identifier unset.
    const QString siren = ChiffresDe(e.Siren);
    if (!siren.isEmpty()) v.IdentifiantLegal = {siren, QStringLiteral("0002")};
    const QString siret = ChiffresDe(e.Siret);
    // A SIRET has 14 digits. One of another length is left out instead of being sent truncated or
    // incomplete; the SIREN above stands on its own.
    if (siret.size() == 14) v.Identifiant = {siret, QStringLiteral("0009")};
    v.NumeroTva = EpurerCode(e.TvaIntra);
    v.InfosJuridiques = e.InfosJuridiques();
    // The scheme falls back to 0225 when the company has none; without an address, neither address
    // nor scheme is set.
    if (!Blanc(e.AdresseFe)) v.AdresseElectronique = {e.AdresseFe.trimmed(), Blanc(e.SchemaFe) ? QStringLiteral("0225") : e.SchemaFe};
    v.Adresse = Adresse(e.Adresse1, e.Adresse2, e.CodePostal, e.Ville, e.Pays);
    v.Contact.Telephone = e.Telephone;
    v.Contact.Courriel = e.Courriel;

    // Without a client the buyer stays as Vider left it, and the finding on the missing client
    // comes from the checks.
    if (s.IdClient != 0) {
        const TkClient c = LireClient(ABase, s.IdClient);
        TkFePartie& a = f.Acheteur;
        a.Nom = c.Nom;
        a.Adresse = Adresse(c.Adresse1, c.Adresse2, c.CodePostal, c.Ville, c.Pays);
        // A private person gets a name and a postal address and nothing more: no identifiers, no
        // VAT number, no electronic address, and no note that the address is missing.
        if (c.Genre != QLatin1String("PARTICULIER")) {
            const QString sirenClient = ChiffresDe(c.Siren);
            // The kinds other than ENTREPRISE and PUBLIC get no SIREN, but still their VAT number
            // and electronic address below. The SIRET is read inside this test, so it is never
            // sent without the SIREN.
            if ((c.Genre == QLatin1String("ENTREPRISE") || c.Genre == QLatin1String("PUBLIC")) && !sirenClient.isEmpty()) {
                a.IdentifiantLegal = {sirenClient, QStringLiteral("0002")};
                const QString siretClient = ChiffresDe(c.Siret);
                if (siretClient.size() == 14) a.Identifiant = {siretClient, QStringLiteral("0009")};
            }
            a.NumeroTva = EpurerCode(c.TvaIntra);
            // The address chosen on the invoice itself wins; the client's default one serves when
            // it is blank. PreparerEmission reads the result back from the model, so both judge
            // the same address.
            QString adresse = s.AdresseFeClient.trimmed();
            if (adresse.isEmpty()) adresse = AdresseFeParDefaut(ABase, c.Id);
            if (adresse.isEmpty())
                f.NoterManque(QStringLiteral("adresse électronique de facturation du client (BT-49)"));
            else
                a.AdresseElectronique = {adresse, QStringLiteral("0225")};
        }
    }

    // Terms typed on the invoice take precedence over those of the company.
    f.ConditionsPaiement = Blanc(s.ConditionsPaiement) ? e.ConditionsPaiement : s.ConditionsPaiement;
    // A credit note asks for no payment, so it carries neither means of payment nor bank details,
    // and a missing IBAN is not noted for it.
    if (!s.EstAvoir()) {
        f.MoyenPaiement = Blanc(e.MoyenPaiement) ? QStringLiteral("30") : e.MoyenPaiement;
        f.Iban = EpurerCode(e.Iban);
        f.Bic = EpurerCode(e.Bic);
        if (f.MoyenPaiement == QLatin1String("30") && f.Iban.isEmpty())
            f.NoterManque(QStringLiteral("virement sans IBAN : le client ne saura pas où payer (BT-84)"));
    }

    for (int i = 0; i < s.Lignes.size(); ++i) {
        const TkLigne& l = s.Lignes[i];
        TkFeLigne fl;
        // Lines are numbered from 1 in the order of the entry, whatever numbers they may carry
        // elsewhere.
        fl.Numero = QString::number(i + 1);
        fl.Designation = l.Designation;
        fl.Quantite = l.Quantite;
        bool inconnue = false;
        fl.Unite = CodeUnite(l.Unite, inconnue);
        // The line is kept with the code C62 that CodeUnite fell back to. The note does not block:
        // JugerModele passes it on as a remark.
        if (inconnue)
            f.NoterManque(QStringLiteral("unité « ") + l.Unite.trimmed() +
                          QStringLiteral(" » sans code normalisé : la ligne part comptée à l'unité"));
        fl.PrixNet = l.PrixNet;
        fl.MontantNet = l.MontantHt;
        fl.Categorie = l.Categorie;
        fl.TauxTva = l.TauxTva;
        fl.EstService = EgalAscii(l.Nature, "SERVICE");
        f.Lignes << fl;
    }

    // Copies the VAT breakdown and merges rows that MemeTva holds equal. Two rows of the same
    // category and rate with bases 100 and 50 and taxes 20 and 10 become one of 150 and 30.
    for (const TkTvaFacture& t : s.Tva) {
        auto meme = std::find_if(f.Tva.begin(), f.Tva.end(),
                                 [&](const TkFeTva& m) { return MemeTva(m.Categorie, m.Taux, t.Categorie, t.Taux); });
        // A merged row adds its amounts only: the exemption reason and code stay those of the
        // first row, and the lack of a code is noted just for that one.
        if (meme != f.Tva.end()) {
            meme->Base += t.Base;
            meme->Montant += t.Montant;
            continue;
        }
        TkFeTva n;
        n.Categorie = t.Categorie;
        n.Taux = t.Taux;
        n.Base = t.Base;
        n.Montant = t.Montant;
        // Category S, taxed at a rate, has nothing to justify. The other categories carry their
        // reason, and an absent code is noted without stopping the invoice.
        if (t.Categorie != QLatin1String("S")) {
            n.MotifExoneration = t.Motif;
            n.CodeExoneration = t.CodeMotif;
            if (t.CodeMotif.isEmpty()) f.NoterManque(QStringLiteral("exonération sans code VATEX : le motif seul la justifie"));
        }
        f.Tva << n;
    }

    f.DejaPaye = s.DejaPaye;
    // Runs once lines, VAT rows and the amount already paid are in place. The model adds up for
    // itself, which gives the comparison with the register its worth.
    f.CalculerTotaux();
    const QString ecart = EcartAvecRegistre(f, s);
    if (!ecart.isEmpty()) f.NoterManque(ecart);
    return f;
}

// ---------------------------------------------------------------- preparing

namespace {
// A finding in the user's words: the code of its rule is for the file's readers.
QString SansCodeDeRegle(const QString& AConstat) {
    // Takes out the parenthesis together with the blanks before it: "où payer (BT-84)" becomes "où
    // payer". Parentheses that do not open with BT-, BG- or BR- stay.
    static const QRegularExpression code(QStringLiteral("\\s*\\((?:BT|BG|BR)-[^()]*\\)"));
    QString r = AConstat;
    r.remove(code);
    return r;
}

// The fault of a finding of the file's check is one the register's check already names among the blocking points.
bool DejaNomme(const QString& AConstat, const QStringList& ABloquants) {
    const auto dit = [&](const QString& APhrase) { return ABloquants.contains(APhrase); };
    if (AConstat.endsWith(QStringLiteral("(BT-2)")))
        return dit(Traduire(QStringLiteral("La date de la facture manque."))) ||
               dit(Traduire(QStringLiteral("La date de la facture manque : le document lu n'en donnait pas. Donnez-la."))) ||
               dit(Traduire(QStringLiteral("La date de la facture manque : elle n'a pas été trouvée dans le document lu. Donnez-la.")));
    // Without a client, its name, its country and its electronic address are all the one fault of the missing client.
    if (AConstat.endsWith(QStringLiteral("(BT-44)")) || AConstat.endsWith(QStringLiteral("(BT-55)")) ||
        AConstat.endsWith(QStringLiteral("(BR-FR-12)")))
        return dit(Traduire(QStringLiteral("Le client manque.")));
    if (AConstat.endsWith(QStringLiteral("(BG-25)"))) return dit(Traduire(QStringLiteral("La facture n'a aucune ligne.")));
    // A credit note without the invoice it corrects, or without that invoice's date: the register's check says which.
    if (AConstat.endsWith(QStringLiteral("(BR-FR-CO-05)")))
        return dit(Traduire(QStringLiteral("Un avoir cite la facture qu'il corrige."))) ||
               dit(Traduire(QStringLiteral("Un avoir cite la facture qu'il corrige avec sa date : la date de la facture citée manque.")));
    static const QRegularExpression designation(QStringLiteral("^ligne ([0-9]+) : la désignation manque \\(BT-153\\)$"));
    if (const QRegularExpressionMatch m = designation.match(AConstat); m.hasMatch())
        return dit(FormatTraduit(QStringLiteral("La ligne %d n'a pas de désignation."), {m.captured(1).toInt()}));
    // A finding with no known counterpart is kept: better a repeated fault than a hidden one.
    return false;
}
}  // namespace

// For callers that have not reported the missing electronic address themselves: the finding on it
// is then kept.
void JugerModele(TkPreparation& APreparation) { JugerModele(APreparation, false); }

// Adds to Bloquants what the model's own check finds, and fills Remarques with the notes that do
// not block. Bloquants is extended and must already hold the register's findings, since duplicates
// are sought there; Remarques is replaced. AAdresseDite tells that the caller has already reported
// the missing electronic address.
void JugerModele(TkPreparation& APreparation, bool AAdresseDite) {
    TkPreparation& p = APreparation;
    for (const QString& r : p.Facture.Manques)
        if (r.startsWith(QStringLiteral("ÉCART")))
            p.Bloquants << FormatTraduit(QStringLiteral("La facture ne reprend pas les totaux du registre (%s) : signalez-le au support."), {r});
    // Each fault once, in words.
    const QStringList avant = p.Bloquants;
    // Warnings are removed first, so what remains prevents issuing. The rule code is still needed
    // for the tests in the loop and is cut off only when the text is shown.
    for (const QString& c : SansAvertissements(VerifierFacture(p.Facture))) {
        if ((AAdresseDite && c.endsWith(QStringLiteral("(BR-FR-12)"))) || DejaNomme(c, avant)) continue;
        p.Bloquants << Traduire(QStringLiteral("Contrôle de la facture : ")) + SansCodeDeRegle(c) + QLatin1Char('.');
    }
    // Fragments of notes kept out of the remarks. They must follow the wording used in
    // ConstruireFactureFe and EcartAvecRegistre; the discrepancy, for one, is already a blocking
    // point at this stage.
    static const QStringList Caches = {QStringLiteral("ÉCART"), QStringLiteral("avoir sans la facture"),
                                       QStringLiteral("adresse électronique de facturation du client")};
    p.Remarques.clear();
    for (const QString& r : p.Facture.Manques) {
        const bool cache = std::any_of(Caches.begin(), Caches.end(), [&](const QString& c) { return r.contains(c); });
        // The draft number is no news to the user before validation, so its note is left out as
        // well.
        if (!cache && !r.startsWith(QStringLiteral("facture non numérotée"))) p.Remarques << SansCodeDeRegle(r);
    }
}

// Answers whether an entry could be issued as it stands, without changing the entry. Emettre goes
// ahead only if the result allows it. The register's check, the client, the date and the company
// come first and JugerModele last, because it drops the findings these have already put into
// words.
TkPreparation PreparerEmission(TkBase& ABase, const TkFactureSaisie& ASaisie) {
    TkFactureSaisie s = ASaisie;
    s.Recalculer();
    TkPreparation p;
    p.Facture = ConstruireFactureFe(ABase, s);

    // A validated invoice has passed this check already, so it is asked only of drafts.
    if (!s.EstValidee()) p.Bloquants << VerifierAvantValidation(ABase, s);
    // Set in the one branch that reports an absent address; it makes JugerModele drop the finding
    // ending in (BR-FR-12), which is the same fault.
    bool adresseDite = false;

    if (s.IdClient != 0) {
        const TkClient c = LireClient(ABase, s.IdClient);
        // The chain below stops at the first case that fits, so the client gives at most one
        // message here. The circuit comes first: a sale meant for e-reporting is not also asked
        // for an address. Then come an absent address, an unusable one, and one marked inactive at
        // its last check.
        const QString circuit = CircuitDuClient(c);
        const QString adresse = p.Facture.Acheteur.AdresseElectronique.Valeur;
        if (circuit == QLatin1String("EREPORTING_PARTICULIER")) {
            p.Bloquants << Traduire(QStringLiteral("Vente à un particulier : elle relève de l'e-reporting, pas de la facture électronique. "
                                                   "Validez-la : elle entre au registre."));
        } else if (circuit == QLatin1String("EREPORTING_INTERNATIONAL")) {
            p.Bloquants << Traduire(QStringLiteral("Client établi hors de France : la vente relève de l'e-reporting, pas de la facture "
                                                   "électronique. Validez-la : elle entre au registre."));
        } else if (c.Genre != QLatin1String("PARTICULIER") && adresse.isEmpty()) {
            adresseDite = true;
            p.Bloquants << Traduire(QStringLiteral("L'adresse de facturation électronique du client manque (fiche du client) : la "
                                                   "plateforme ne saurait pas à qui la remettre."));
        } else if (const QString probleme = adresse.isEmpty() ? QString() : ProblemeAdresseFe(adresse); !probleme.isEmpty()) {
            // A typed address is checked when saved; one from older bases or
            // from elsewhere is checked here again, before it goes out.
            p.Bloquants << FormatTraduit(QStringLiteral("L'adresse de facturation électronique du client %s ne peut pas servir : %s "
                                                        "(fiche du client)"),
                                         {c.Nom, probleme});
        } else if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ? AND ADRESSE = ? AND ACTIVE = 0"),
                                {c.Id, adresse})
                       .Entier() > 0) {
            p.Bloquants << FormatTraduit(QStringLiteral("L'adresse de facturation électronique du client (%s) n'était plus active dans "
                                                        "l'annuaire à sa dernière vérification : vérifiez-la, ou choisissez-en une autre "
                                                        "(fiche du client)."),
                                         {adresse});
        }
    }

    // Whole days are compared, so an invoice dated today passes and one dated tomorrow is blocked.
    if (!s.DateFacture.EstVide() && s.DateFacture.Jours() > Aujourdhui().Jours())
        p.Bloquants << FormatTraduit(
            QStringLiteral("La facture est datée du %s, après aujourd'hui : une plateforme refuse une facture datée dans le futur."),
            {s.DateFacture.VersQDate().toString(QStringLiteral("dd/MM/yyyy"))});

    // Asked for validated invoices too, since the company's record may have changed after
    // validation.
    for (const QString& point : VerifierEntreprise(LireEntreprise(ABase), PlateformeEnBacASable(ABase)))
        p.Bloquants << Traduire(QStringLiteral("Entreprise : ")) + point;

    JugerModele(p, adresseDite);
    return p;
}

// ---------------------------------------------------------------- issuing

QString NomFichierEmis(const QString& ANumero, const QString& ASyntaxe) {
    const QString syntaxe = MajusculesAscii(ASyntaxe);
    const QString extension = syntaxe == QLatin1String("UBL")       ? QStringLiteral("-ubl.xml")
                              : syntaxe == QLatin1String("FACTURX") ? QStringLiteral(".pdf")
                                                                    : QStringLiteral(".xml");
    return NomSur(ANumero) + extension;
}

// Issues the invoice and returns the Id of its FLUX row. A draft is saved if it is new and
// validated on the way, so ASaisie comes back with its final number. Each refusal and failure is
// an exception. Those raised before the transaction leave the base alone; a later one rolls it
// back and resets ASaisie.
qint64 Emettre(TkBase& ABase, TkFactureSaisie& ASaisie, const QString& ASyntaxe) {
    const QString syntaxe = MajusculesAscii(ASyntaxe);
    if (syntaxe != QLatin1String("CII") && syntaxe != QLatin1String("UBL") && syntaxe != QLatin1String("FACTURX"))
        throw EkBase(FormatTraduit(QStringLiteral("Syntaxe inconnue : %s."), {ASyntaxe}));
    if (syntaxe == QLatin1String("FACTURX") && !Producteur)
        throw EkBase(Traduire(QStringLiteral("Ce programme ne sait pas fabriquer de Factur-X.")));

    ASaisie.Recalculer();
    if (ASaisie.EstValidee() && ASaisie.Id != 0) {
        // The latest file decides: with a first one at 213 and a second without status, the
        // invoice may not go out again.
        const TkValeurSql statut =
            ABase.Valeur(QStringLiteral("SELECT STATUT FROM FLUX WHERE ID_FACTURE = ? ORDER BY ID DESC LIMIT 1"), {ASaisie.Id});
        // A second query is needed because a null status is ambiguous: it may mean that there is
        // no file, or a file that has no status yet. The second case must be refused.
        const bool aUnFlux = !ABase.Valeur(QStringLiteral("SELECT ID FROM FLUX WHERE ID_FACTURE = ? LIMIT 1"), {ASaisie.Id}).EstNul();
        if (aUnFlux && (statut.EstNul() || statut.Entier() != 213))
            throw EkBase(Traduire(QStringLiteral("Cette facture a déjà son fichier : elle ne repart que si la plateforme l'a rejetée.")));
    }
    // Done before the transaction opens, so that the usual refusals reach the user all at once,
    // one per line, without anything having been written.
    const TkPreparation preparation = PreparerEmission(ABase, ASaisie);
    if (!preparation.PeutPartir()) throw EkBase(preparation.Bloquants.join(QStringLiteral("\r\n")));

    // The record as the caller will get it back if anything below fails: the
    // save and the validation hand their copy over as soon as their own level
    // is released, before this transaction may still be rolled back.
    const TkFactureSaisie avant = ASaisie;
    QString numero, nom, empreinte;
    qint64 taille = 0;
    qint64 idFlux = 0;
    // Opened before the save, so number, validation, file and register entry are kept or undone
    // together. A failure while writing the file thus leaves no validated invoice without its
    // file.
    ABase.Debuter();
    try {
        if (!ASaisie.EstValidee()) {
            if (ASaisie.Id == 0) EnregistrerFacture(ABase, ASaisie);
            ValiderFacture(ABase, ASaisie);
        }
        // The model is built anew: the one in the preparation may still carry the draft number.
        // That is also why it is checked a second time before any byte is written.
        const TkFacture modele = ConstruireFactureFe(ABase, ASaisie);
        const QStringList bloquants = SansAvertissements(VerifierFacture(modele));
        if (!bloquants.isEmpty())
            throw EkBase(Traduire(QStringLiteral("Contrôle de la facture : ")) + bloquants.join(QStringLiteral(" ; ")));

        QByteArray octets;
        if (syntaxe == QLatin1String("UBL")) {
            octets = EcrireUbl(modele);
        } else {
            // Factur-X starts from the same CII bytes: the producer receives them with the model
            // and returns the bytes that are stored.
            octets = EcrireCii(modele);
            if (syntaxe == QLatin1String("FACTURX")) octets = Producteur(ABase, ASaisie, modele, octets);
        }

        // Taken over the final bytes, after the producer has run, because LireFichierEmis compares
        // it with the stored content.
        empreinte = EmpreinteOctets(octets);
        QString plateforme = ABase.Valeur(QStringLiteral("SELECT CODE FROM PLATEFORME WHERE ID = 1")).Texte().trimmed();
        if (plateforme.isEmpty()) plateforme = QStringLiteral("MANUEL");
        numero = ASaisie.Numero;
        nom = NomFichierEmis(numero, syntaxe);
        taille = octets.size();

        ABase.Executer(QStringLiteral("INSERT INTO FLUX (ID_FACTURE, SENS, NUMERO_FACTURE, TYPE_CODE, FORMAT, PROFIL, NOM_FICHIER, FICHIER, "
                                      "TAILLE, EMPREINTE, TOTAL_TTC, PLATEFORME, CREE_LE) VALUES (?, 'EMIS', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {ASaisie.Id, numero, ASaisie.TypeCode, syntaxe, Profil, nom, octets, taille, empreinte,
                        EnCentimes(ASaisie.TotalTtc), plateforme, HorodatageMaintenant()});
        // Read straight after the insertion, before Inscrire is called, so that the Id is that of
        // the FLUX row.
        idFlux = ABase.DernierId();

        // The register entry carries the size and fingerprint of the file, not its content, in a
        // fixed order with one field per line.
        const QStringList contenu = {numero, syntaxe, nom, QString::number(taille), empreinte};
        ABase.Inscrire(QStringLiteral("FLUX"), QStringLiteral("FLUX"), idFlux, contenu.join(QLatin1Char('\n')));
        ABase.Valider();
    } catch (...) {
        ABase.Annuler();
        ASaisie = avant;
        // After the rollback the base holds the earlier state again, so a record that had an Id is
        // read back from it. A new one has nothing to read and keeps the copy.
        if (avant.Id != 0) {
            try {
                ASaisie = LireFacture(ABase, avant.Id);
            } catch (...) {
                // The record as it stood after its recalculation stays.
            }
        }
        // The inner handler has ended by now, so this rethrows the error that caused the rollback,
        // even if reading the record back failed as well.
        throw;
    }
    // Logged after the commit, so the journal never announces an invoice that was rolled back.
    Journaliser(Format(QStringLiteral("Facture %s émise : %s, %d octets, %s"), {numero, nom, taille, empreinte}));
    return idFlux;
}

// ---------------------------------------------------------------- issued files

QByteArray LireFichierEmis(TkBase& ABase, qint64 AIdFlux, QString& ANomFichier) {
    TkRequete q = ABase.Requete(QStringLiteral("SELECT NOM_FICHIER, FICHIER, EMPREINTE FROM FLUX WHERE ID = :ID"), {AIdFlux});
    if (!q.Suivante()) throw EkBase(FormatTraduit(QStringLiteral("Le fichier émis %d est introuvable."), {AIdFlux}));
    ANomFichier = q.Texte(QStringLiteral("NOM_FICHIER"));
    const QByteArray octets = q.Octets(QStringLiteral("FICHIER"));
    if (EmpreinteOctets(octets) != q.Texte(QStringLiteral("EMPREINTE")))
        throw EkBase(FormatTraduit(QStringLiteral("Le fichier émis %s ne correspond plus à son empreinte : il a été modifié."), {ANomFichier}));
    return octets;
}

namespace {

// Writes the bytes under a new name in the target's folder, flushes them and
// renames the file into place, so that the real name never holds a part.
void EcrireDurable(const QString& ACible, const QByteArray& AOctets) {
    const QFileInfo cible(ACible);
    QString partie;
    QFile f;
    // NewOnly makes the opening fail if the name exists, so no other file is overwritten; each
    // attempt draws a new random name. After 21 failures, from 0 to 20, the cause is taken to be
    // something other than a clash and is reported.
    for (int essai = 0;; ++essai) {
        // The part lies in the target's own folder, so the final rename stays within one file
        // system.
        partie = cible.absolutePath() + QStringLiteral("/.") + cible.fileName() + QLatin1Char('.') +
                 QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".part");
        f.setFileName(partie);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
        if (essai == 20)
            throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être écrit : %s"), {partie, f.errorString()}));
    }
    try {
        // A short write, on a full disk for instance, counts as a failure just like an error.
        if (f.write(AOctets) != AOctets.size())
            throw EkBase(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être écrit : %s"), {partie, f.errorString()}));
        f.close();
        // The content is synchronised before the rename; in the other order, a power cut could
        // leave the real name on incomplete content.
        SynchroniserFichier(partie);
        RenommerDurable(partie, ACible);
    } catch (...) {
        // The part is closed before its removal, since some systems refuse to delete an open file.
        // The target has not been touched by the writing.
        f.close();
        QFile::remove(partie);
        throw;
    }
}

}  // namespace

// Puts a copy of an issued file into a folder, created if need be, and returns its path. A file
// already there is never replaced: an identical one is returned as the result, a different one
// makes the copy take the next free name.
QString CopierFichierEmis(TkBase& ABase, qint64 AIdFlux, const QString& ADossier) {
    QString stocke;
    const QByteArray octets = LireFichierEmis(ABase, AIdFlux, stocke);
    // The name comes from a base that may have been made elsewhere: it is
    // reduced to plain characters, so the copy never leaves the folder.
    const QString nom = NomSur(stocke);
    // Dots pass NomSur unchanged, so a name such as ".." would still point to a folder; names made
    // of dots alone are refused along with the empty one.
    if (nom.isEmpty() || std::all_of(nom.begin(), nom.end(), [](QChar c) { return c == QLatin1Char('.'); }))
        throw EkBase(FormatTraduit(QStringLiteral("Le fichier émis %d porte un nom qui ne peut pas servir : « %s »."), {AIdFlux, stocke}));
    if (!QDir().mkpath(ADossier)) throw EkBase(FormatTraduit(QStringLiteral("Le dossier %s ne peut pas être créé."), {ADossier}));

    const QString dossier = QDir::cleanPath(QFileInfo(ADossier).absoluteFilePath());
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start an extension: ".xml" is all stem. "F12.pdf" is split
    // into "F12" and ".pdf", so the counter goes before the extension.
    const QString racine = point > 0 ? nom.left(point) : nom;
    const QString extension = point > 0 ? nom.mid(point) : QString();
    const QString empreinte = EmpreinteOctets(octets);
    QString chemin = dossier + QLatin1Char('/') + nom;
    // Tries "F12.pdf", then "F12 (2).pdf", "F12 (3).pdf" and so on. The link test is needed
    // because exists() follows links and says no for one whose target is gone, although the name
    // is taken.
    for (int n = 2; QFileInfo::exists(chemin) || QFileInfo(chemin).isSymLink(); ++n) {
        // Repeating the copy of the same file therefore yields the same path instead of a new
        // numbered file each time.
        if (QFileInfo(chemin).isFile() && EmpreinteFichier(chemin) == empreinte) return chemin;
        chemin = dossier + QLatin1Char('/') + Format(QStringLiteral("%s (%d)%s"), {racine, n, extension});
    }
    EcrireDurable(chemin, octets);
    return chemin;
}

// The files of one invoice in order of creation, so the last of the list is the one Emettre looks
// at before a new issue. The content itself is not loaded; LireFichierEmis gives it.
QList<TkFluxEmis> ListerFlux(TkBase& ABase, qint64 AIdFacture) {
    QList<TkFluxEmis> r;
    TkRequete q = ABase.Requete(QStringLiteral("SELECT ID, NUMERO_FACTURE, FORMAT, NOM_FICHIER, TAILLE, EMPREINTE, PLATEFORME, CREE_LE, "
                                               "DEPOSE_LE, STATUT, STATUT_LE, ID_PLATEFORME FROM FLUX WHERE ID_FACTURE = :ID ORDER BY ID"),
                                {AIdFacture});
    while (q.Suivante()) {
        TkFluxEmis f;
        f.Id = q.Entier(QStringLiteral("ID"));
        f.NumeroFacture = q.Texte(QStringLiteral("NUMERO_FACTURE"));
        f.Format = q.Texte(QStringLiteral("FORMAT"));
        f.NomFichier = q.Texte(QStringLiteral("NOM_FICHIER"));
        f.Taille = q.Entier(QStringLiteral("TAILLE"));
        f.Empreinte = q.Texte(QStringLiteral("EMPREINTE"));
        f.Plateforme = q.Texte(QStringLiteral("PLATEFORME"));
        f.CreeLe = q.Texte(QStringLiteral("CREE_LE"));
        f.DeposeLe = q.Texte(QStringLiteral("DEPOSE_LE"));
        f.Statut = static_cast<int>(q.Entier(QStringLiteral("STATUT")));
        f.StatutLe = q.Texte(QStringLiteral("STATUT_LE"));
        f.IdPlateforme = q.Texte(QStringLiteral("ID_PLATEFORME"));
        r << f;
    }
    return r;
}

// The status history of one file, oldest first; statuses of the same instant follow the order in
// which they were recorded.
QList<TkStatutFlux> ListerStatuts(TkBase& ABase, qint64 AIdFlux) {
    QList<TkStatutFlux> r;
    TkRequete q = ABase.Requete(QStringLiteral("SELECT CODE, DATE_STATUT, MOTIF, MONTANT, SOURCE, CODE_PLATEFORME, TEXTE_PLATEFORME "
                                               "FROM STATUTS WHERE ID_FLUX = :ID ORDER BY DATE_STATUT, ID"),
                                {AIdFlux});
    while (q.Suivante()) {
        TkStatutFlux s;
        s.Code = static_cast<int>(q.Entier(QStringLiteral("CODE")));
        s.DateStatut = q.Texte(QStringLiteral("DATE_STATUT"));
        s.Motif = q.Texte(QStringLiteral("MOTIF"));
        // A null amount is not converted, so Montant keeps its initial value for the statuses that
        // carry none. Amounts are stored as whole cents.
        if (!q.EstNul(QStringLiteral("MONTANT"))) s.Montant = DeCentimes(q.Entier(QStringLiteral("MONTANT")));
        s.Source = q.Texte(QStringLiteral("SOURCE"));
        s.CodePlateforme = q.Texte(QStringLiteral("CODE_PLATEFORME"));
        s.TextePlateforme = q.Texte(QStringLiteral("TEXTE_PLATEFORME"));
        r << s;
    }
    return r;
}

// Records a status entered by the user. All conditions are tested before the transaction opens: a
// known code, an existing file, a reason for 210 and 213, an amount above zero for 212. With any
// other code the reason and the amount are optional.
void NoterStatut(TkBase& ABase, qint64 AIdFlux, int ACode, const QString& AMotif, TkMontant AMontant, bool AAvecMontant) {
    const QString libelle = LibelleStatut(ACode);
    if (libelle.isEmpty()) throw EkBase(FormatTraduit(QStringLiteral("Statut inconnu : %d."), {ACode}));
    if (ABase.Valeur(QStringLiteral("SELECT ID FROM FLUX WHERE ID = ?"), {AIdFlux}).EstNul())
        throw EkBase(FormatTraduit(QStringLiteral("Le fichier émis %d est introuvable."), {AIdFlux}));
    const QString motif = AMotif.trimmed();
    if ((ACode == 210 || ACode == 213) && motif.isEmpty())
        throw EkBase(FormatTraduit(QStringLiteral("« %s » demande son motif."), {libelle}));
    // AAvecMontant must be set too: an amount passed without it counts as not given.
    if (ACode == 212 && !(AAvecMontant && AMontant > TkMontant()))
        throw EkBase(Traduire(QStringLiteral("« Encaissée » demande le montant encaissé.")));

    // Read once, so that the date of the status, the creation date and the register entry carry
    // the very same instant.
    const QString maintenant = HorodatageMaintenant();
    // Without an amount the column gets a null, not a zero, and ListerStatuts tells the two apart.
    const TkValeurSql centimes = AAvecMontant ? TkValeurSql(EnCentimes(AMontant)) : TkValeurSql();
    TkTransaction t(ABase);
    ABase.Executer(QStringLiteral("INSERT INTO STATUTS (ID_FLUX, CODE, DATE_STATUT, MOTIF, MONTANT, SOURCE, CREE_LE) "
                                  "VALUES (?, ?, ?, ?, ?, 'UTILISATEUR', ?)"),
                   {AIdFlux, ACode, maintenant, TexteOuNul(motif), centimes, maintenant});
    const qint64 id = ABase.DernierId();
    // One field per line in a fixed order; a missing amount leaves its line empty, so the
    // positions of the others do not move.
    const QStringList contenu = {QString::number(AIdFlux), QString::number(ACode), maintenant, motif,
                                 AAvecMontant ? QString::number(EnCentimes(AMontant)) : QString()};
    ABase.Inscrire(QStringLiteral("STATUT"), QStringLiteral("STATUTS"), id, contenu.join(QLatin1Char('\n')));
    t.Valider();
}
