/*
 * Loads and saves the company row (ID = 1) and the legal mentions, and checks the company's
 * identifiers. Two levels of control apply: FormesRefusees blocks a save whose values do not fit
 * the row, whereas VerifierEntreprise lists what is missing or inconsistent without blocking
 * anything. Identifiers are reduced to bare digits or capitals before they are checked or stored,
 * so typed spaces do not matter. The full record is guarded by VERSION_LIGNE: LireEntreprise must
 * supply the version that EnregistrerEntreprise compares. The logo, colour, presentation and
 * template are written one column at a time, outside that guard.
 */
#include "Kelto.Entreprise.h"

#include "Kelto.Colonnes.h"
#include "Orv.FE.Modele.h"
#include "Orv.Langue.h"

namespace {

// The comparison with these codes is case-sensitive, so a regime typed in lower case is refused at
// saving although EnFranchise ignores case.
const QStringList RegimesTva = {QStringLiteral("REEL_MENSUEL"), QStringLiteral("REEL_TRIMESTRIEL"), QStringLiteral("SIMPLIFIE"),
                                QStringLiteral("FRANCHISE")};
const QStringList Categories = {QStringLiteral("MICRO"), QStringLiteral("PME"), QStringLiteral("ETI"), QStringLiteral("GE")};

// Covers the 26 ASCII capitals only, so callers upper-case first; accented letters do not pass.
bool EstLettre(QChar AC) { return AC >= QLatin1Char('A') && AC <= QLatin1Char('Z'); }

// What the row cannot hold: the base would refuse it with its raw CHECK
// message, so the save says it in words first, sandbox or not.
QStringList FormesRefusees(const TkEntreprise& AEntreprise) {
    // A blank value passes here, since an unfinished record may be saved; VerifierEntreprise
    // reports the required ones. Problems are gathered so that the user sees them together.
    QStringList refus;
    // The length is measured on the ChiffresDe form, the same one EnregistrerEntreprise writes.
    // The control key is not tested at this stage.
    const QString siren = ChiffresDe(AEntreprise.Siren);
    if (!siren.isEmpty() && siren.size() != 9) refus << Traduire(QStringLiteral("Le SIREN a 9 chiffres."));
    const QString siret = ChiffresDe(AEntreprise.Siret);
    if (!siret.isEmpty() && siret.size() != 14) refus << Traduire(QStringLiteral("Le SIRET a 14 chiffres."));
    const QString regime = AEntreprise.RegimeTva.trimmed();
    if (!regime.isEmpty() && !RegimesTva.contains(regime))
        refus << FormatTraduit(QStringLiteral("Le régime de TVA « %s » n'est ni REEL_MENSUEL, ni REEL_TRIMESTRIEL, ni SIMPLIFIE, ni FRANCHISE."),
                               {regime});
    const QString categorie = AEntreprise.Categorie.trimmed();
    if (!categorie.isEmpty() && !Categories.contains(categorie))
        refus << FormatTraduit(QStringLiteral("La catégorie d'entreprise « %s » n'est ni MICRO, ni PME, ni ETI, ni GE."), {categorie});
    return refus;
}

// A text that is not blank comes back untouched, with its outer spaces.
QString OuDefaut(const QString& ATexte, const QString& ADefaut) { return ATexte.trimmed().isEmpty() ? ADefaut : ATexte; }

}  // namespace

// ---------------------------------------------------------------- the record

QString TkEntreprise::InfosJuridiques() const {
    QString ligne = FormeJuridique.trimmed();
    const QString capital = Capital.trimmed();
    // The outer trim removes the leading space left when there is no legal form: the line then
    // starts at "au capital de".
    if (!capital.isEmpty())
        ligne = (ligne + QLatin1Char(' ') + FormatTraduit(QStringLiteral("au capital de %s"), {capital})).trimmed();
    const QString rcs = Rcs.trimmed();
    // The dash is added only when something precedes it, so a registration alone stands without a
    // separator.
    if (!rcs.isEmpty()) ligne = ligne.isEmpty() ? rcs : ligne + QStringLiteral(" - ") + rcs;
    return ligne;
}

// A blank regime counts as not exempt, so VerifierEntreprise then asks for the VAT number as well
// as for the regime.
bool TkEntreprise::EnFranchise() const { return RegimeTva.compare(QStringLiteral("FRANCHISE"), Qt::CaseInsensitive) == 0; }

TkEntreprise LireEntreprise(TkBase& ABase) {
    auto q = ABase.Requete(QStringLiteral("SELECT * FROM ENTREPRISE WHERE ID = 1"));
    // Suivante moves to the row and must come before the columns are read; false means that the
    // row does not exist.
    if (!q.Suivante()) throw EkBase(Traduire(QStringLiteral("La base n'a pas de ligne pour l'entreprise.")));
    TkEntreprise e;
    e.RaisonSociale = q.Texte(QStringLiteral("RAISON_SOCIALE"));
    e.NomCommercial = q.Texte(QStringLiteral("NOM_COMMERCIAL"));
    e.FormeJuridique = q.Texte(QStringLiteral("FORME_JURIDIQUE"));
    e.Capital = q.Texte(QStringLiteral("CAPITAL"));
    e.Siren = q.Texte(QStringLiteral("SIREN"));
    e.Siret = q.Texte(QStringLiteral("SIRET"));
    e.TvaIntra = q.Texte(QStringLiteral("TVA_INTRA"));
    e.Rcs = q.Texte(QStringLiteral("RCS"));
    e.Adresse1 = q.Texte(QStringLiteral("ADRESSE1"));
    e.Adresse2 = q.Texte(QStringLiteral("ADRESSE2"));
    e.CodePostal = q.Texte(QStringLiteral("CODE_POSTAL"));
    e.Ville = q.Texte(QStringLiteral("VILLE"));
    e.Pays = q.Texte(QStringLiteral("PAYS"));
    e.Courriel = q.Texte(QStringLiteral("COURRIEL"));
    e.Telephone = q.Texte(QStringLiteral("TELEPHONE"));
    e.Iban = q.Texte(QStringLiteral("IBAN"));
    e.Bic = q.Texte(QStringLiteral("BIC"));
    e.RegimeTva = q.Texte(QStringLiteral("REGIME_TVA"));
    e.OptionDebits = q.Entier(QStringLiteral("OPTION_DEBITS")) == 1;
    e.Categorie = q.Texte(QStringLiteral("CATEGORIE"));
    e.AdresseFe = q.Texte(QStringLiteral("ADRESSE_FE"));
    e.SchemaFe = q.Texte(QStringLiteral("SCHEMA_FE"));
    e.MoyenPaiement = q.Texte(QStringLiteral("MOYEN_PAIEMENT"));
    e.ConditionsPaiement = q.Texte(QStringLiteral("CONDITIONS_PAIEMENT"));
    e.DelaiPaiement = static_cast<int>(q.Entier(QStringLiteral("DELAI_PAIEMENT")));
    // This is the version the next save compares, so a caller must keep it unchanged with the
    // record.
    e.VersionLigne = static_cast<int>(q.Entier(QStringLiteral("VERSION_LIGNE")));
    return e;
}

// Checks the shapes, writes under the version guard, then moves the caller's version forward. If
// anything throws on the way, AEntreprise is left as it was.
void EnregistrerEntreprise(TkBase& ABase, TkEntreprise& AEntreprise) {
    const QStringList refus = FormesRefusees(AEntreprise);
    // The refusals travel in one exception, one per line, and nothing has been written yet.
    if (!refus.isEmpty()) throw EkBase(refus.join(QStringLiteral("\r\n")));

    const TkEntreprise& e = AEntreprise;
    QString pays = e.Pays.trimmed().toUpper();
    if (pays.isEmpty()) pays = QStringLiteral("FR");
    // Values are bound by position, so a column added to the SQL needs its value at the same rank,
    // with the version last. Testing and incrementing the version in one UPDATE leaves no gap for
    // another save: if the record was opened at version 4 and the row is now at 5, no row matches.
    // The payment delay is clamped rather than refused: 400 becomes 365 and -5 becomes 0.
    const qint64 modifiees = ABase.Executer(
        QStringLiteral("UPDATE ENTREPRISE SET RAISON_SOCIALE = ?, NOM_COMMERCIAL = ?, FORME_JURIDIQUE = ?, CAPITAL = ?, SIREN = ?, "
                       "SIRET = ?, TVA_INTRA = ?, RCS = ?, ADRESSE1 = ?, ADRESSE2 = ?, CODE_POSTAL = ?, VILLE = ?, PAYS = ?, "
                       "COURRIEL = ?, TELEPHONE = ?, IBAN = ?, BIC = ?, REGIME_TVA = ?, OPTION_DEBITS = ?, CATEGORIE = ?, "
                       "ADRESSE_FE = ?, SCHEMA_FE = ?, MOYEN_PAIEMENT = ?, CONDITIONS_PAIEMENT = ?, DELAI_PAIEMENT = ?, "
                       "MODIFIE_LE = ?, VERSION_LIGNE = VERSION_LIGNE + 1 WHERE ID = 1 AND VERSION_LIGNE = ?"),
        {e.RaisonSociale.trimmed(), TexteOuNul(e.NomCommercial), TexteOuNul(e.FormeJuridique), TexteOuNul(e.Capital),
         TexteOuNul(ChiffresDe(e.Siren)), TexteOuNul(ChiffresDe(e.Siret)), TexteOuNul(EpurerCode(e.TvaIntra)), TexteOuNul(e.Rcs),
         TexteOuNul(e.Adresse1), TexteOuNul(e.Adresse2), TexteOuNul(e.CodePostal), TexteOuNul(e.Ville), pays,
         TexteOuNul(e.Courriel), TexteOuNul(e.Telephone), TexteOuNul(EpurerCode(e.Iban)), TexteOuNul(EpurerCode(e.Bic)),
         TexteOuNul(e.RegimeTva), e.OptionDebits, TexteOuNul(e.Categorie), TexteOuNul(e.AdresseFe),
         OuDefaut(e.SchemaFe, QStringLiteral("0225")), OuDefaut(e.MoyenPaiement, QStringLiteral("30")),
         TexteOuNul(e.ConditionsPaiement), qBound(0, e.DelaiPaiement, 365), HorodatageMaintenant(), e.VersionLigne});
    // No row changed means that the version moved on; a missing company row would end here too.
    if (modifiees == 0)
        throw EkVersion(Traduire(
            QStringLiteral("L'entreprise a été modifiée ailleurs depuis son ouverture : rouvrez-la pour voir ses changements.")));
    // Follows the increment made by the UPDATE, so the same record can be saved again without
    // being reopened.
    ++AEntreprise.VersionLigne;
}

// Nothing is thrown: the problems are collected, and an empty list means none was found.
QStringList VerifierEntreprise(const TkEntreprise& AEntreprise, bool ABacASable) {
    const TkEntreprise& e = AEntreprise;
    QStringList manques;
    if (e.RaisonSociale.trimmed().isEmpty()) manques << Traduire(QStringLiteral("La raison sociale manque."));

    const QString siren = ChiffresDe(e.Siren);
    if (siren.isEmpty())
        manques << Traduire(QStringLiteral("Le SIREN manque."));
    else if (!ABacASable && !SirenValide(siren))
        manques << Traduire(QStringLiteral("Le SIREN est invalide : sa clé de contrôle ne tombe pas juste."));

    const QString siret = ChiffresDe(e.Siret);
    // The SIRET is optional, and the sandbox skips both of its checks.
    if (!ABacASable && !siret.isEmpty()) {
        // The key comes first, then the link: a SIRET starts with the nine digits of its SIREN.
        // With a blank SIREN the prefix test succeeds, so only the missing SIREN is reported.
        if (!SiretValide(siret))
            manques << Traduire(QStringLiteral("Le SIRET est invalide : sa clé de contrôle ne tombe pas juste."));
        else if (!siret.startsWith(siren))
            manques << Traduire(QStringLiteral("Le SIRET n'est pas un établissement de ce SIREN."));
    }

    const QString tva = EpurerCode(e.TvaIntra);
    if (tva.isEmpty()) {
        // A company under the VAT exemption may have no number; one that is filled in is still
        // checked below.
        if (!e.EnFranchise()) manques << Traduire(QStringLiteral("Le numéro de TVA manque."));
    } else if (!ABacASable && tva.startsWith(QStringLiteral("FR"))) {
        // The number is first tested against its own digits, then against the company's SIREN,
        // which follows "FR" and the two-digit key. A valid number belonging to another company
        // thus gets its own message. Numbers with another country prefix are not checked.
        if (!TvaIntraFrancaiseValide(tva))
            manques << Traduire(QStringLiteral("Le numéro de TVA ne correspond pas au SIREN (clé)."));
        else if (tva.mid(4) != siren)
            manques << Traduire(QStringLiteral("Le numéro de TVA porte un autre SIREN."));
    }

    if (e.Adresse1.trimmed().isEmpty() || e.CodePostal.trimmed().isEmpty() || e.Ville.trimmed().isEmpty())
        manques << Traduire(QStringLiteral("L'adresse est incomplète : rue, code postal et ville."));

    const QString iban = EpurerCode(e.Iban);
    // A blank IBAN is accepted. Unlike the other keys, this one is tested in the sandbox too.
    if (!iban.isEmpty() && !IbanValide(iban))
        manques << Traduire(QStringLiteral("L'IBAN est invalide : sa clé de contrôle ne tombe pas juste."));

    if (e.RegimeTva.trimmed().isEmpty())
        manques << Traduire(QStringLiteral("Le régime de TVA manque : il dit le rythme de l'e-reporting."));

    // Only the start of the address is compared, so digits may follow the SIREN.
    if (e.AdresseFe.trimmed().isEmpty())
        manques << Traduire(QStringLiteral("L'adresse de réception des factures et des statuts manque (le SIREN, en général)."));
    else if (!ABacASable && !ChiffresDe(e.AdresseFe).startsWith(siren))
        manques << Traduire(QStringLiteral("L'adresse de réception doit commencer par le SIREN de l'entreprise."));
    return manques;
}

// Counting the matching rows makes an absent platform row give false with no special case. A NULL
// in CODE or ENVIRONNEMENT also fails the SQL test.
bool PlateformeEnBacASable(TkBase& ABase) {
    return ABase
               .Valeur(QStringLiteral("SELECT COUNT(*) FROM PLATEFORME WHERE ID = 1 AND CODE <> 'MANUEL' AND ENVIRONNEMENT = 'BAC_A_SABLE'"))
               .Entier() > 0;
}

// ---------------------------------------------------------------- identifiers

QString EpurerCode(const QString& ATexte) {
    QString code;
    code.reserve(ATexte.size());
    for (QChar c : ATexte) {
        // Upper-casing is limited to a-z, so an accented letter is dropped by the next test
        // instead of becoming a capital. For example "fr76 3000-6" gives "FR7630006".
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || EstLettre(c)) code += c;
    }
    return code;
}

QString TvaIntraDe(const QString& ASiren) {
    const QString chiffres = ChiffresDe(ASiren);
    // Stops before the arithmetic when the SIREN is not valid, which TvaIntraFrancaiseValide
    // relies on to reject such numbers.
    if (!SirenValide(chiffres)) return QString();
    const qint64 d = chiffres.toLongLong();
    // For SIREN 123456782 the remainder modulo 97 is 32, then 12 + 3 * 32 = 108, which leaves 11:
    // the number is FR11123456782. A remainder of 30 gives key 5, written "05" because the format
    // pads to two digits.
    const int cle = static_cast<int>((12 + 3 * (d % 97)) % 97);
    return Format(QStringLiteral("FR%.2d%s"), {cle, chiffres});
}

// Rebuilds the whole number from its last nine characters and compares. An invalid SIREN makes
// TvaIntraDe return an empty string, which cannot equal a 13-character code. Only the computed
// numeric key passes, so a key containing letters is refused.
bool TvaIntraFrancaiseValide(const QString& ATexte) {
    const QString code = EpurerCode(ATexte);
    return code.size() == 13 && code.startsWith(QStringLiteral("FR")) && code == TvaIntraDe(code.mid(4));
}

bool IbanValide(const QString& AIban) {
    const QString t = EpurerCode(AIban);
    // The length test comes first, so that t[0] and t[1] exist when they are read. The limits are
    // the general ones; the exact length for the country is not checked.
    if (t.size() < 15 || t.size() > 34 || !EstLettre(t[0]) || !EstLettre(t[1])) return false;
    // The calculation runs on the account part first, with the country code and key moved to the
    // end.
    const QString tournee = t.mid(4) + t.left(4);
    int reste = 0;
    // Taking the remainder at each digit keeps the value small, at most 10 * 96 + 9 = 969 before
    // the modulo, where the full number would overflow an integer. Digits 9 then 8 give 98, which
    // leaves 1.
    const auto ajouter = [&reste](int AChiffre) { reste = (10 * reste + AChiffre) % 97; };
    for (QChar c : tournee) {
        if (EstLettre(c)) {
            // Letters count from A = 10 to Z = 35 and are fed as two digits: F is 15, so 1 then 5.
            const int n = c.unicode() - 'A' + 10;
            ajouter(n / 10);
            ajouter(n % 10);
        } else {
            ajouter(c.unicode() - '0');
        }
    }
    // A correct key brings the remainder of the whole number to exactly 1.
    return reste == 1;
}

// ---------------------------------------------------------------- single columns

QByteArray LireLogo(TkBase& ABase) {
    return ABase.Valeur(QStringLiteral("SELECT LOGO FROM ENTREPRISE WHERE ID = 1")).Octets();
}

void EnregistrerLogo(TkBase& ABase, const QByteArray& AOctets) {
    // An empty logo is stored as NULL, not as a blob of zero length.
    if (AOctets.isEmpty())
        ABase.Executer(QStringLiteral("UPDATE ENTREPRISE SET LOGO = NULL, MODIFIE_LE = ? WHERE ID = 1"), {HorodatageMaintenant()});
    else
        ABase.Executer(QStringLiteral("UPDATE ENTREPRISE SET LOGO = ?, MODIFIE_LE = ? WHERE ID = 1"), {AOctets, HorodatageMaintenant()});
}

int LireCouleurFacture(TkBase& ABase) {
    const TkValeurSql v = ABase.Valeur(QStringLiteral("SELECT COULEUR_FACTURE FROM ENTREPRISE WHERE ID = 1"));
    // NULL has to be told apart from 0, which is black, hence the -1.
    if (v.EstNul()) return -1;
    return static_cast<int>(v.Entier() & 0xFFFFFF);
}

void EnregistrerCouleurFacture(TkBase& ABase, int ACouleur) {
    // A negative value clears the colour, so -1 from LireCouleurFacture can be written back as it
    // is. Pass the colour without an alpha byte: 0xFF336699 held in a 32-bit int is negative and
    // would clear it.
    if (ACouleur < 0)
        ABase.Executer(QStringLiteral("UPDATE ENTREPRISE SET COULEUR_FACTURE = NULL, MODIFIE_LE = ? WHERE ID = 1"), {HorodatageMaintenant()});
    else
        ABase.Executer(QStringLiteral("UPDATE ENTREPRISE SET COULEUR_FACTURE = ?, MODIFIE_LE = ? WHERE ID = 1"),
                       {ACouleur & 0xFFFFFF, HorodatageMaintenant()});
}

QString LirePresentationEntreprise(TkBase& ABase) {
    return ABase.Valeur(QStringLiteral("SELECT PRESENTATION FROM ENTREPRISE WHERE ID = 1")).Texte();
}

void EnregistrerPresentationEntreprise(TkBase& ABase, const QString& ATexte) {
    // Blank text clears the column; other text is stored untrimmed.
    if (ATexte.trimmed().isEmpty())
        ABase.Executer(QStringLiteral("UPDATE ENTREPRISE SET PRESENTATION = NULL, MODIFIE_LE = ? WHERE ID = 1"), {HorodatageMaintenant()});
    else
        ABase.Executer(QStringLiteral("UPDATE ENTREPRISE SET PRESENTATION = ?, MODIFIE_LE = ? WHERE ID = 1"),
                       {ATexte, HorodatageMaintenant()});
}

QString LireModeleFacture(TkBase& ABase) {
    const QString code = ABase.Valeur(QStringLiteral("SELECT MODELE_FACTURE FROM ENTREPRISE WHERE ID = 1")).Texte().trimmed().toUpper();
    // The default is applied at reading, so a row without a code keeps following it if it changes
    // here.
    return code.isEmpty() ? QStringLiteral("CLASSIQUE") : code;
}

void EnregistrerModeleFacture(TkBase& ABase, const QString& ACode) {
    // The code is normalised but not compared with a list of known templates.
    ABase.Executer(QStringLiteral("UPDATE ENTREPRISE SET MODELE_FACTURE = ?, MODIFIE_LE = ? WHERE ID = 1"),
                   {ACode.trimmed().toUpper(), HorodatageMaintenant()});
}

// ---------------------------------------------------------------- mentions

QList<TkMention> LireMentions(TkBase& ABase) {
    QList<TkMention> mentions;
    // Inactive mentions are returned too, so a caller that prints must test Active. The ID settles
    // ties between equal ORDRE values and keeps the order stable.
    auto q = ABase.Requete(
        QStringLiteral("SELECT ID, CODE, GROUPE, OBJET, TEXTE, CODE_NOTE, QUAND, ACTIVE, ORDRE FROM MENTIONS ORDER BY ORDRE, ID"));
    while (q.Suivante()) {
        TkMention m;
        m.Id = q.Entier(QStringLiteral("ID"));
        m.Code = q.Texte(QStringLiteral("CODE"));
        m.Groupe = q.Texte(QStringLiteral("GROUPE"));
        m.Objet = q.Texte(QStringLiteral("OBJET"));
        m.Texte = q.Texte(QStringLiteral("TEXTE"));
        m.CodeNote = q.Texte(QStringLiteral("CODE_NOTE"));
        m.Quand = q.Texte(QStringLiteral("QUAND"));
        m.Active = q.Entier(QStringLiteral("ACTIVE")) == 1;
        m.Ordre = static_cast<int>(q.Entier(QStringLiteral("ORDRE")));
        mentions << m;
    }
    return mentions;
}

// Id decides between update and insert. Mentions carry no version, so the last of two concurrent
// updates wins.
qint64 EnregistrerMention(TkBase& ABase, const TkMention& AMention) {
    const TkMention& m = AMention;
    if (m.Texte.trimmed().isEmpty()) throw EkBase(Traduire(QStringLiteral("Une mention a besoin d'un texte.")));
    // A mention saved without a condition applies as TOUJOURS, on update as on insert.
    const QString quand = OuDefaut(m.Quand, QStringLiteral("TOUJOURS"));
    if (m.Id != 0) {
        const qint64 modifiees =
            ABase.Executer(QStringLiteral("UPDATE MENTIONS SET OBJET = ?, TEXTE = ?, CODE_NOTE = ?, QUAND = ?, ACTIVE = ?, ORDRE = ? "
                                          "WHERE ID = ?"),
                           {TexteOuNul(m.Objet), m.Texte.trimmed(), TexteOuNul(m.CodeNote), quand, m.Active, m.Ordre, m.Id});
        // An unknown id is an error and does not fall through to the insert, so a mention deleted
        // meanwhile is not recreated.
        if (modifiees == 0) throw EkBase(FormatTraduit(QStringLiteral("La mention %d est introuvable."), {m.Id}));
        return m.Id;
    }
    ABase.Executer(QStringLiteral("INSERT INTO MENTIONS (CODE, GROUPE, OBJET, TEXTE, CODE_NOTE, QUAND, ACTIVE, ORDRE) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {TexteOuNul(m.Code), OuDefaut(m.Groupe, QStringLiteral("PARTICULIERE")), TexteOuNul(m.Objet), m.Texte.trimmed(),
                    TexteOuNul(m.CodeNote), quand, m.Active, m.Ordre});
    // Must directly follow the INSERT, before another insert on this base. AMention is const and
    // keeps Id 0, so the caller has to store the returned id: saving the same object again would
    // insert a second mention.
    return ABase.DernierId();
}
