/*
 * Keeps the client register: it reads, checks, saves and deletes CLIENTS rows and manages each
 * client's e-invoicing addresses in CLIENTS_ADRESSES_FE. Rows become TkClient values through one
 * shared reader, and a save first collects the problems found, then writes only if there are none.
 * The row version read with a client guards its next update, so an edit based on stale data is
 * refused. The sandbox state of the platform relaxes the control-key checks and the SIREN prefix
 * of addresses. Deletions that need two statements run in a transaction, and refusals reach the
 * caller as exceptions carrying a translated sentence.
 */
#include "Kelto.Clients.h"

#include <algorithm>

#include "Kelto.Colonnes.h"
#include "Kelto.Entreprise.h"
#include "Orv.FE.Codes.h"
#include "Orv.FE.Modele.h"
#include "Orv.Langue.h"

// Country codes for which an ENTREPRISE client is routed to electronic invoicing; VerifierClient
// also refuses them for an ETRANGER client. Codes are upper case, so a value must be trimmed and
// upper-cased before the lookup.
const QStringList TerritoiresFe = {QStringLiteral("FR"), QStringLiteral("GP"), QStringLiteral("MQ"), QStringLiteral("RE")};

// Country codes, not VAT prefixes: Greece is GR here although its VAT numbers begin with EL. Used
// to require a VAT number from an ETRANGER client of the Union.
const QStringList EtatsMembresUe = {
    QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CY"), QStringLiteral("CZ"), QStringLiteral("DE"),
    QStringLiteral("DK"), QStringLiteral("EE"), QStringLiteral("ES"), QStringLiteral("FI"), QStringLiteral("FR"), QStringLiteral("GR"),
    QStringLiteral("HR"), QStringLiteral("HU"), QStringLiteral("IE"), QStringLiteral("IT"), QStringLiteral("LT"), QStringLiteral("LU"),
    QStringLiteral("LV"), QStringLiteral("MT"), QStringLiteral("NL"), QStringLiteral("PL"), QStringLiteral("PT"), QStringLiteral("RO"),
    QStringLiteral("SE"), QStringLiteral("SI"), QStringLiteral("SK"),
};

namespace {

// Ignoring case lets "entreprise" and "ENTREPRISE" take the same branch before a save has
// upper-cased the value.
bool Egaux(const QString& A, const char* B) { return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0; }

// An empty country means France: " be " gives "BE" and "  " gives "FR". Saving and routing both go
// through here, so a client left without a country is routed like the row that will be stored.
QString PaysOuFrance(const QString& APays) {
    const QString pays = APays.trimmed().toUpper();
    return pays.isEmpty() ? QStringLiteral("FR") : pays;
}

}  // namespace

// Builds the address text from its type. With SIREN 123456789, type SIREN gives "123456789", type
// SUFFIXE with " ACHATS " gives "123456789_ACHATS", and type SIRET with 12345678900012 gives
// "123456789_12345678900012". Nothing is validated here; AjouterAdresseFe does that when the
// address is stored.
QString ComposerAdresseFe(const QString& ATypeAdresse, const QString& ASiren, const QString& AComplement) {
    if (Egaux(ATypeAdresse, "SIREN")) return ChiffresDe(ASiren);
    if (Egaux(ATypeAdresse, "SIRET")) return ChiffresDe(ASiren) + QLatin1Char('_') + ChiffresDe(AComplement);
    if (Egaux(ATypeAdresse, "SUFFIXE")) return ChiffresDe(ASiren) + QLatin1Char('_') + AComplement.trimmed();
    // Any other type ignores the SIREN and takes the complement as the whole address.
    return AComplement.trimmed();
}

// Chooses the circuit from the kind first and looks at the country only for an ENTREPRISE. A
// PUBLIC client thus gets CHORUS whatever its country.
QString CircuitDuClient(const TkClient& AClient) {
    if (Egaux(AClient.Genre, "PARTICULIER")) return QStringLiteral("EREPORTING_PARTICULIER");
    if (Egaux(AClient.Genre, "PUBLIC")) return QStringLiteral("CHORUS");
    if (Egaux(AClient.Genre, "ENTREPRISE") && TerritoiresFe.contains(PaysOuFrance(AClient.Pays)))
        return QStringLiteral("FACTURE_ELECTRONIQUE");
    // Reached by ETRANGER, by an ENTREPRISE outside TerritoiresFe (country DE, for example) and by
    // any unknown kind, since this is the fallback and raises nothing.
    return QStringLiteral("EREPORTING_INTERNATIONAL");
}

// ---------------------------------------------------------------- reading

TkClient ClientDeLaLigne(const TkRequete& ARequete) {
    // Reads the current row without advancing, so the caller must have had a true Suivante()
    // first. Columns are found by name: a query feeding this function must return each one read
    // below, which is why the callers select *.
    const TkRequete& q = ARequete;
    TkClient c;
    c.Id = q.Entier(QStringLiteral("ID"));
    c.Genre = q.Texte(QStringLiteral("GENRE"));
    c.Nom = q.Texte(QStringLiteral("NOM"));
    c.Siren = q.Texte(QStringLiteral("SIREN"));
    c.Siret = q.Texte(QStringLiteral("SIRET"));
    c.TvaIntra = q.Texte(QStringLiteral("TVA_INTRA"));
    c.AutreId = q.Texte(QStringLiteral("AUTRE_ID"));
    c.AutreIdSchema = q.Texte(QStringLiteral("AUTRE_ID_SCHEMA"));
    c.Adresse1 = q.Texte(QStringLiteral("ADRESSE1"));
    c.Adresse2 = q.Texte(QStringLiteral("ADRESSE2"));
    c.CodePostal = q.Texte(QStringLiteral("CODE_POSTAL"));
    c.Ville = q.Texte(QStringLiteral("VILLE"));
    c.Pays = q.Texte(QStringLiteral("PAYS"));
    c.Courriel = q.Texte(QStringLiteral("COURRIEL"));
    // Kept with the client because EnregistrerClient compares it with the stored version when
    // updating.
    c.VersionLigne = static_cast<int>(q.Entier(QStringLiteral("VERSION_LIGNE")));
    return c;
}

TkClient LireClient(TkBase& ABase, qint64 AId) {
    auto q = ABase.Requete(QStringLiteral("SELECT * FROM CLIENTS WHERE ID = ?"), {AId});
    // The first Suivante() both moves to the row and tells whether it exists; an unknown id raises
    // instead of giving an empty client.
    if (!q.Suivante()) throw EkBase(FormatTraduit(QStringLiteral("Le client %d est introuvable."), {AId}));
    return ClientDeLaLigne(q);
}

QList<TkClient> ListerClients(TkBase& ABase, const QString& AFiltre) {
    // A blank filter lists every client. Otherwise :F appears three times but is one SQLite
    // parameter, so a single bound value serves the name, SIREN and town tests: "dup" is bound as
    // "%dup%". ID breaks ties between equal names to keep the order stable.
    const QString filtre = AFiltre.trimmed();
    // "%" and "_" typed in the filter act as wildcards; the filter itself is
    // always a bound value.
    auto q = filtre.isEmpty()
                 ? ABase.Requete(QStringLiteral("SELECT * FROM CLIENTS ORDER BY NOM COLLATE NOCASE, ID"))
                 : ABase.Requete(QStringLiteral("SELECT * FROM CLIENTS WHERE NOM LIKE :F OR SIREN LIKE :F OR VILLE LIKE :F "
                                                "ORDER BY NOM COLLATE NOCASE, ID"),
                                 {QLatin1Char('%') + filtre + QLatin1Char('%')});
    QList<TkClient> clients;
    while (q.Suivante()) clients << ClientDeLaLigne(q);
    return clients;
}

// ---------------------------------------------------------------- checks and saving

QStringList VerifierClient(const TkClient& AClient, bool ABacASable) {
    // Gathers the problems instead of stopping at the first, so the user can correct them
    // together; an empty list means the client may be saved. SIREN, SIRET and VAT number pass
    // through the same ChiffresDe and EpurerCode as in EnregistrerClient, so the forms checked are
    // the forms stored.
    const TkClient& c = AClient;
    const QString pays = c.Pays.trimmed().toUpper();
    QStringList problemes;
    if (c.Nom.trimmed().isEmpty()) problemes << Traduire(QStringLiteral("Le nom du client manque."));
    if (!Egaux(c.Genre, "ENTREPRISE") && !Egaux(c.Genre, "PARTICULIER") && !Egaux(c.Genre, "ETRANGER") && !Egaux(c.Genre, "PUBLIC"))
        problemes << Traduire(
            QStringLiteral("Dites si le client est une entreprise, un particulier, une entreprise étrangère ou une administration."));
    // An empty country is accepted because saving turns it into FR.
    if (!pays.isEmpty() && pays.size() != 2) problemes << Traduire(QStringLiteral("Le pays s'écrit en deux lettres : FR, BE, DE…"));

    // Lengths are checked for every kind and in the sandbox too: the row
    // cannot hold a SIREN or SIRET of another length.
    const bool identifie = Egaux(c.Genre, "ENTREPRISE") || Egaux(c.Genre, "PUBLIC");
    const QString siren = ChiffresDe(c.Siren);
    if (siren.isEmpty()) {
        if (identifie)
            problemes << Traduire(
                QStringLiteral("Le SIREN du client manque : il le désigne dans l'annuaire de la facturation électronique."));
    } else if (siren.size() != 9) {
        // The length test comes before the control key, so a number of the wrong length yields one
        // message, not two.
        problemes << Traduire(QStringLiteral("Le SIREN du client a 9 chiffres."));
    } else if (identifie && !ABacASable && !SirenValide(siren)) {
        problemes << Traduire(QStringLiteral("Le SIREN du client est invalide : sa clé de contrôle ne tombe pas juste."));
    }
    const QString siret = ChiffresDe(c.Siret);
    if (!siret.isEmpty() && siret.size() != 14) {
        problemes << Traduire(QStringLiteral("Le SIRET du client a 14 chiffres."));
    } else if (identifie && !ABacASable && !siret.isEmpty()) {
        // The key is tested before the link to the SIREN: a SIRET begins with the nine digits of
        // its company's SIREN, so a sound one starting otherwise belongs to another company.
        if (!SiretValide(siret))
            problemes << Traduire(QStringLiteral("Le SIRET du client est invalide : sa clé de contrôle ne tombe pas juste."));
        else if (!siret.startsWith(siren))
            problemes << Traduire(QStringLiteral("Le SIRET du client n'est pas un établissement de son SIREN."));
    }
    const QString tva = EpurerCode(c.TvaIntra);
    // Every VAT number begins with its country's two letters (EL for Greece):
    // an e-invoice refuses one without them.
    if (!tva.isEmpty() && !(tva.size() > 2 && (tva.left(2) == QLatin1String("EL") || CodeDansListe(TkListeCodes::Pays, tva.left(2)))))
        problemes << Traduire(QStringLiteral("Le numéro de TVA du client commence par les deux lettres de son pays : FR, BE, DE…"));
    if (identifie && !ABacASable && tva.startsWith(QStringLiteral("FR")) && !TvaIntraFrancaiseValide(tva))
        problemes << Traduire(QStringLiteral("Le numéro de TVA du client ne correspond pas à son SIREN (clé)."));

    // FR is in both lists, so an ETRANGER client in FR without a VAT number gets this message and
    // the next one.
    if (Egaux(c.Genre, "ETRANGER") && EtatsMembresUe.contains(pays) && tva.isEmpty())
        problemes << Traduire(QStringLiteral("Le numéro de TVA d'une entreprise de l'Union manque : il l'identifie dans le fichier."));
    if (Egaux(c.Genre, "ETRANGER") && TerritoiresFe.contains(pays))
        problemes << Traduire(QStringLiteral("Une entreprise établie en France n'est pas étrangère : choisissez « entreprise »."));
    // A PARTICULIER may be saved without a full address; the other kinds need street, postcode and
    // town. ADRESSE2 stays optional.
    if (!Egaux(c.Genre, "PARTICULIER") &&
        (c.Adresse1.trimmed().isEmpty() || c.CodePostal.trimmed().isEmpty() || c.Ville.trimmed().isEmpty()))
        problemes << Traduire(QStringLiteral("L'adresse du client est incomplète : rue, code postal et ville."));
    return problemes;
}

qint64 EnregistrerClient(TkBase& ABase, TkClient& AClient) {
    // Checked before anything is written; the problems are joined one per line into a single
    // exception.
    const QStringList problemes = VerifierClient(AClient, PlateformeEnBacASable(ABase));
    if (!problemes.isEmpty()) throw EkBase(problemes.join(QStringLiteral("\r\n")));

    const TkClient& c = AClient;
    const QString maintenant = HorodatageMaintenant();
    // The order of these values must follow the columns of both statements below, since the
    // markers are positional. The last one fills MODIFIE_LE in the UPDATE but CREE_LE in the
    // INSERT.
    TkValeursSql valeurs = {c.Genre.toUpper(),
                         c.Nom.trimmed(),
                         TexteOuNul(ChiffresDe(c.Siren)),
                         TexteOuNul(ChiffresDe(c.Siret)),
                         TexteOuNul(EpurerCode(c.TvaIntra)),
                         TexteOuNul(c.AutreId),
                         TexteOuNul(c.AutreIdSchema),
                         TexteOuNul(c.Adresse1),
                         TexteOuNul(c.Adresse2),
                         TexteOuNul(c.CodePostal),
                         TexteOuNul(c.Ville),
                         PaysOuFrance(c.Pays),
                         TexteOuNul(c.Courriel),
                         maintenant};
    // Id 0 marks a client not stored yet; any other id updates its row.
    if (AClient.Id != 0) {
        // The last two values feed the WHERE clause. If two windows opened version 3, the first
        // save makes it 4, and the second, still asking for 3, changes no row.
        valeurs << AClient.Id << AClient.VersionLigne;
        const qint64 modifiees = ABase.Executer(
            QStringLiteral("UPDATE CLIENTS SET GENRE = ?, NOM = ?, SIREN = ?, SIRET = ?, TVA_INTRA = ?, AUTRE_ID = ?, "
                           "AUTRE_ID_SCHEMA = ?, ADRESSE1 = ?, ADRESSE2 = ?, CODE_POSTAL = ?, VILLE = ?, PAYS = ?, COURRIEL = ?, "
                           "MODIFIE_LE = ?, VERSION_LIGNE = VERSION_LIGNE + 1 WHERE ID = ? AND VERSION_LIGNE = ?"),
            valeurs);
        // A row deleted in the meantime also gives zero and raises the same exception.
        if (modifiees == 0)
            throw EkVersion(Traduire(
                QStringLiteral("Le client a été modifié ailleurs depuis son ouverture : rouvrez-le pour voir ses changements.")));
        // Follows the increment made in SQL, so the same object can be saved again without being
        // read anew.
        ++AClient.VersionLigne;
        return AClient.Id;
    }
    // Completes the fifteen values of the INSERT: CREE_LE and MODIFIE_LE start with the same
    // moment.
    valeurs << maintenant;
    ABase.Executer(QStringLiteral("INSERT INTO CLIENTS (GENRE, NOM, SIREN, SIRET, TVA_INTRA, AUTRE_ID, AUTRE_ID_SCHEMA, ADRESSE1, "
                                  "ADRESSE2, CODE_POSTAL, VILLE, PAYS, COURRIEL, CREE_LE, MODIFIE_LE) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   valeurs);
    // Must be read straight after the INSERT, before another one on this connection replaces the
    // last id.
    AClient.Id = ABase.DernierId();
    // The INSERT leaves VERSION_LIGNE to the column's default, which this value has to match for
    // the next update to find the row.
    AClient.VersionLigne = 0;
    return AClient.Id;
}

void SupprimerClient(TkBase& ABase, qint64 AId) {
    // One validated invoice is enough to keep the client; otherwise its drafts are deleted with
    // it.
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES WHERE ID_CLIENT = ? AND ETAT = 'VALIDEE'"), {AId}).Entier() > 0)
        throw EkBase(Traduire(QStringLiteral("Ce client a des factures validées : il reste dans le registre.")));
    // A reference from an invoice that goes too is deleted with it; one from
    // any other invoice would stop the deletion with a foreign-key error.
    if (ABase
            .Valeur(QStringLiteral("SELECT COUNT(*) FROM FACTURES_REFERENCES R JOIN FACTURES F ON F.ID = R.ID_CITEE "
                                   "WHERE F.ID_CLIENT = ? AND F.ETAT = 'BROUILLON' AND R.ID_FACTURE NOT IN "
                                   "(SELECT ID FROM FACTURES WHERE ID_CLIENT = ? AND ETAT = 'BROUILLON')"),
                    {AId, AId})
            .Entier() > 0)
        throw EkBase(Traduire(QStringLiteral(
            "Une autre facture cite un brouillon de ce client : retirez d'abord cette référence, puis supprimez le client.")));

    // If either deletion raises, the destructor rolls back both, so the drafts are not lost while
    // the client stays.
    TkTransaction transaction(ABase);
    // Drafts go before the client because their ID_CLIENT points at its row.
    ABase.Executer(QStringLiteral("DELETE FROM FACTURES WHERE ID_CLIENT = ? AND ETAT = 'BROUILLON'"), {AId});
    ABase.Executer(QStringLiteral("DELETE FROM CLIENTS WHERE ID = ?"), {AId});
    transaction.Valider();
}

// ---------------------------------------------------------------- e-invoicing addresses

QList<TkAdresseFe> LireAdressesFe(TkBase& ABase, qint64 AIdClient) {
    // The default address comes first, then the others in the order of their ids.
    auto q = ABase.Requete(QStringLiteral("SELECT ID, TYPE_ADRESSE, ADRESSE, SCHEMA, LIBELLE, PAR_DEFAUT, ACTIVE, SOURCE "
                                          "FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ? ORDER BY PAR_DEFAUT DESC, ID"),
                           {AIdClient});
    QList<TkAdresseFe> adresses;
    while (q.Suivante()) {
        TkAdresseFe a;
        a.Id = q.Entier(QStringLiteral("ID"));
        a.TypeAdresse = q.Texte(QStringLiteral("TYPE_ADRESSE"));
        a.Adresse = q.Texte(QStringLiteral("ADRESSE"));
        a.Schema = q.Texte(QStringLiteral("SCHEMA"));
        a.Libelle = q.Texte(QStringLiteral("LIBELLE"));
        a.ParDefaut = q.Entier(QStringLiteral("PAR_DEFAUT")) == 1;
        // A NULL leaves the value that TkAdresseFe gives Active by itself, rather than reading it
        // as inactive.
        if (!q.EstNul(QStringLiteral("ACTIVE"))) a.Active = q.Entier(QStringLiteral("ACTIVE")) == 1;
        a.Source = q.Texte(QStringLiteral("SOURCE"));
        adresses << a;
    }
    return adresses;
}

QString AdresseFeParDefaut(TkBase& ABase, qint64 AIdClient) {
    return ABase.Valeur(QStringLiteral("SELECT ADRESSE FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ? AND PAR_DEFAUT = 1"), {AIdClient})
        .Texte();
}

// Returns the sentence to show, or an empty string when the form is acceptable. It does not trim,
// so a space at either end is a problem too; AjouterAdresseFe trims beforehand.
QString ProblemeAdresseFe(const QString& AAdresse) {
    // Any space counts: a tab, a no-break space or a line break pasted with
    // the address would reach the platform and the XML as they are.
    if (AAdresse.isEmpty() || std::any_of(AAdresse.cbegin(), AAdresse.cend(), [](QChar c) { return c.isSpace(); }))
        return Traduire(QStringLiteral("Une adresse de facturation électronique s'écrit sans espace : SIREN, SIREN_SIRET ou SIREN_SUFFIXE."));
    // Catches what isSpace misses, such as a zero-width space (U+200B), which is a format
    // character that cannot be seen on screen.
    if (std::any_of(AAdresse.cbegin(), AAdresse.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        }))
        return Traduire(QStringLiteral("Une adresse de facturation électronique ne contient aucun caractère invisible."));
    return QString();
}

qint64 AjouterAdresseFe(TkBase& ABase, qint64 AIdClient, const QString& ATypeAdresse, const QString& AAdresse,
                        const QString& ALibelle, bool AParDefaut, const QString& ASource) {
    // Raises when the client is unknown, before any check of the address; its SIREN is needed for
    // the prefix test below.
    const TkClient client = LireClient(ABase, AIdClient);
    const QString adresse = AAdresse.trimmed();
    if (const QString probleme = ProblemeAdresseFe(adresse); !probleme.isEmpty()) throw EkBase(probleme);
    // For SIREN 123456789, "123456789_ACHATS" passes and "987654321" is refused. Type AUTRE and
    // the sandbox are exempt.
    if (!Egaux(ATypeAdresse, "AUTRE") && !PlateformeEnBacASable(ABase) && !adresse.startsWith(ChiffresDe(client.Siren)))
        throw EkBase(Traduire(QStringLiteral("L'adresse de facturation électronique commence par le SIREN du client.")));
    // Compares the trimmed text, the form that is stored, so an outer space cannot hide a
    // duplicate. The test is per client: two clients may hold the same address.
    if (ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ? AND ADRESSE = ?"), {AIdClient, adresse})
            .Entier() > 0)
        throw EkBase(Traduire(QStringLiteral("Le client a déjà cette adresse.")));
    // The first address becomes the default even when AParDefaut is false, because
    // AdresseFeParDefaut finds only a row marked as default.
    const bool premiere =
        ABase.Valeur(QStringLiteral("SELECT COUNT(*) FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ?"), {AIdClient}).Entier() == 0;
    const QString maintenant = HorodatageMaintenant();
    ABase.Executer(QStringLiteral("INSERT INTO CLIENTS_ADRESSES_FE (ID_CLIENT, TYPE_ADRESSE, ADRESSE, SCHEMA, LIBELLE, PAR_DEFAUT, "
                                  "SOURCE, CREE_LE, MODIFIE_LE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {AIdClient, ATypeAdresse.toUpper(), adresse, QStringLiteral("0225"), TexteOuNul(ALibelle), AParDefaut || premiere,
                    ASource.toUpper(), maintenant, maintenant});
    return ABase.DernierId();
}

void DefinirAdresseFeParDefaut(TkBase& ABase, qint64 AIdAdresse) {
    // The row is found by its own id alone; an unknown id changes nothing and raises nothing.
    ABase.Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET PAR_DEFAUT = 1, MODIFIE_LE = ? WHERE ID = ?"),
                   {HorodatageMaintenant(), AIdAdresse});
}

void SupprimerAdresseFe(TkBase& ABase, qint64 AIdAdresse) {
    // The client and the default mark are read before the deletion, since the row that holds them
    // is about to go. An address already gone is not an error.
    const TkValeurSql client = ABase.Valeur(QStringLiteral("SELECT ID_CLIENT FROM CLIENTS_ADRESSES_FE WHERE ID = ?"), {AIdAdresse});
    if (client.EstNul()) return;
    const bool parDefaut =
        ABase.Valeur(QStringLiteral("SELECT PAR_DEFAUT FROM CLIENTS_ADRESSES_FE WHERE ID = ?"), {AIdAdresse}).Entier() == 1;
    // The client is never left without a default between the two statements.
    TkTransaction transaction(ABase);
    ABase.Executer(QStringLiteral("DELETE FROM CLIENTS_ADRESSES_FE WHERE ID = ?"), {AIdAdresse});
    // The oldest remaining address takes over: with ids 4 (default), 6 and 9, deleting 4 marks 6.
    // If none remains, MIN gives NULL, ID = NULL matches no row and the update does nothing.
    if (parDefaut)
        ABase.Executer(QStringLiteral("UPDATE CLIENTS_ADRESSES_FE SET PAR_DEFAUT = 1 WHERE ID = "
                                      "(SELECT MIN(ID) FROM CLIENTS_ADRESSES_FE WHERE ID_CLIENT = ?)"),
                       {client});
    transaction.Valider();
}
