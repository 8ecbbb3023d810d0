#pragma once
// The word tables of the guessing, in comparison form unless said raw, the
// roles of a lines table's header words, and the tests of a text against a
// table.
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <span>

// A word table: entries in comparison form, tested in their order.
using TkMots = std::span<const QStringView>;

// Header words of the columns of a lines table.
inline constexpr QStringView MotsMontant[] = {u"prix total", u"montant", u"total", u"pt", u"p t", u"mt"};
inline constexpr QStringView MotsMontantExacts[] = {u"montant",    u"total", u"total ht", u"montant ht", u"prix total",
                                                    u"pt",         u"p t",   u"mt",       u"somme"};
inline constexpr QStringView MotsPrixUnitaire[] = {u"pu",     u"p u",   u"prix unitaire", u"unitaire", u"prix u",
                                                   u"pu ht",  u"prix ht", u"tarif",       u"prix",
                                                   u"px unit", u"px u",  u"px",          u"taux horaire",
                                                   u"taux journalier", u"taux jour", u"tarif horaire", u"tjm"};
inline constexpr QStringView MotsQuantite[] = {u"qte", u"qt",     u"quantite", u"quantites", u"qty",    u"qtite", u"nb",
                                               u"nombre", u"quant", u"qtt",   u"qtte",      u"duree", u"heures", u"nb heures"};
inline constexpr QStringView MotsUniteExacts[] = {u"u", u"un", u"unite", u"unit", u"unites", u"units"};
inline constexpr QStringView MotsUnite[] = {u"unite"};
inline constexpr QStringView MotsTva[] = {u"tva", u"taux tva", u"taux", u"t v a", u"taxe", u"taxes", u"tx", u"%", u"% tva", u"vat"};
// Words of a heading that names a discount: its column holds a rate that is never the VAT's.
inline constexpr QStringView MotsDeRemise[] = {u"remise", u"remises", u"rabais", u"ristourne", u"escompte", u"reduction",
                                               u"discount", u"rem"};
inline constexpr QStringView MotsDesignation[] = {
    u"designation", u"description", u"libelle", u"libelles", u"article",  u"articles", u"prestation", u"prestations",
    u"produit",     u"produits",    u"detail",  u"intitule", u"ouvrage",  u"travaux",  u"nature",   u"cours"};
inline constexpr QStringView MotsReference[] = {u"ref", u"reference", u"code", u"references"};
inline constexpr QStringView MotsPositionExacts[] = {u"pos", u"n", u"no", u"item", u"num"};
// The strong designation words (EstMotDeDesignation).
inline constexpr QStringView MotsDeDesignationForts[] = {u"designation", u"description", u"libelle", u"libelles",
                                                         u"intitule"};

// Labels of totals and VAT.
inline constexpr QStringView LibellesTotalHt[] = {
    u"total ht",  u"total h t", u"montant ht",   u"montant h t",   u"total hors taxe",  u"total hors taxes",
    u"net ht",    u"base ht",   u"total net ht", u"sous total ht", u"montant total ht"};
inline constexpr QStringView LibellesTotalTtc[] = {
    u"total ttc",       u"total t t c", u"montant ttc",         u"montant t t c",    u"net a payer",
    u"total a payer",   u"ttc",         u"reste a payer",       u"montant net a payer", u"montant total ttc"};
inline constexpr QStringView LibellesTaxes[] = {u"taxe", u"taxes", u"total taxe", u"total taxes", u"montant taxe"};
inline constexpr QStringView LibellesAcompte[] = {u"acompte",    u"acomptes",   u"deja paye",
                                                  u"deja regle", u"deja verse", u"avance"};
inline constexpr QStringView LibellesTotal[] = {u"total",     u"total general", u"montant total", u"total facture",
                                                u"total net", u"total du",      u"montant du",    u"somme due",
                                                u"a payer",   u"montant a payer"};

// The date words that end a number or a date text, matched in the
// lower-cased raw text padded with one space on each side.
inline constexpr QStringView MotsDeDateFinDeNumero[] = {u" du ", u" le ", u" en date du ", u" date "};

// Header roles of RoleDEnTete.
inline constexpr quint8 kRoleAucun = 0;
inline constexpr quint8 kRoleDesignation = 1;
inline constexpr quint8 kRoleQuantite = 2;
inline constexpr quint8 kRoleUnite = 3;
inline constexpr quint8 kRolePrixUnitaire = 4;
inline constexpr quint8 kRoleMontant = 5;
inline constexpr quint8 kRoleTva = 6;
inline constexpr quint8 kRoleReference = 7;
inline constexpr quint8 kRolePosition = 8;

// True when ATexte equals an entry or begins with an entry followed by one
// space (case counts); ALongueur is the length of the longest such entry, 0
// when none.
bool CommenceParUnDe(QStringView ATexte, TkMots ATable, int& ALongueur);
bool CommenceParUnDe(QStringView ATexte, TkMots ATable);
bool EgalAUnDe(QStringView ATexte, TkMots ATable);

// Suffixes dropped from the end of an amount written in a text (raw text,
// any case), and the currency words dropped from the end of a label.
inline constexpr QStringView SuffixesDeMontant[] = {u"€", u"EUR", u"euros", u"euro", u"HT", u"H.T.", u"TTC", u"T.T.C."};
inline constexpr QStringView MotsDeMonnaieFinDeLibelle[] = {u" en euros", u" en euro", u" euros", u" euro", u" eur"};
// Texts passed over between a label and its amount.
inline constexpr QStringView MotsPassesApresLibelle[] = {u"eur", u"euro", u"euros", u"ht", u"ttc", u"en euros", u"%"};
inline constexpr QStringView DebutsDeLibelleTva[] = {u"tva", u"t v a", u"montant tva", u"total tva"};
// Column headers of a VAT breakdown table, padded with one space each side.
inline constexpr QStringView EnTetesDeBase[] = {u" base ht ", u" base h t ", u" base hors taxe ", u" base hors taxes "};
inline constexpr QStringView EnTetesDeTva[] = {u" tva ", u" t v a "};
// The statement of the VAT exemption of small businesses.
inline constexpr QStringView MotsDeFranchise[] = {u"293 b", u"tva non applicable", u"franchise en base"};

// Keyword tables of the header, in comparison form unless said raw.
inline constexpr QStringView TitresDeFacture[] = {u"facture",         u"avoir",
                                                  u"facture d acompte", u"facture d avoir",
                                                  u"facture rectificative", u"facture de solde", u"note d honoraires",
                                                  u"note d avoir"};
inline constexpr QStringView DebutsDeTitreDeFacture[] = {u"n facture", u"n de facture", u"numero de facture"};
// The titles a quote gives itself, in French and in the English a French business receives.
inline constexpr QStringView TitresDeDevis[] = {
    u"devis",          u"devis estimatif",        u"offre",       u"offre de prix", u"offre commerciale", u"proposition",
    u"proposition commerciale", u"proposition de prix", u"proposition financiere", u"estimation", u"estimatif",
    u"quotation",      u"quote",                  u"estimate",    u"proposal",      u"price quote",       u"price quotation",
    u"cost estimate",  u"chiffrage"};
// The first word of a quote's title that may go on with its subject ("Devis travaux", "Estimation de votre facture
// annuelle", "Chiffrage matériel").
inline constexpr QStringView DebutsDeTitreDeDevisEtendu[] = {u"devis ", u"estimation ", u"estimatif ", u"chiffrage "};
inline constexpr QStringView DebutsDeTitreDeDevis[] = {
    u"n devis",        u"n de devis",       u"numero de devis", u"n de l offre",  u"n d offre",   u"n offre",
    u"numero de l offre", u"numero d offre", u"n de la proposition", u"n proposition", u"numero de la proposition",
    u"n de l estimation", u"quote n",       u"quotation n",     u"quote number",  u"quotation number", u"estimate n",
    u"estimate number", u"proposal n",      u"reference de l offre", u"ref de l offre", u"ref offre",
    u"n de proposition", u"numero de proposition", u"n de chiffrage", u"n d estimation"};
inline constexpr QStringView MotsDeNumeroApresTitre[] = {u"n ",          u"no ",          u"numero ",          u"num ",
                                                         u"portant le n ", u"portant le no ", u"portant le numero ", u"portant n ",
                                                         u"portant numero "};
inline constexpr QStringView TitresDeDocument[] = {
    u"facture",           u"avoir", u"devis",    u"note d honoraires", u"n facture", u"numero de facture",
    u"facture n",         u"n de facture", u"proforma", u"facture proforma",  u"invoice", u"note d avoir"};
// Raw.
inline constexpr QStringView LibellesAvantNumeroDeTitre[] = {u"facture d'acompte", u"facture d’acompte", u"facture d'avoir",
                                                             u"facture d’avoir",   u"facture",
                                                             u"avoir",    u"devis",     u"note d'honoraires",
                                                             u"note d'avoir", u"note d’avoir", u"proforma", u"invoice"};
inline constexpr QStringView LibellesDeNumero[] = {u"n", u"no", u"numero", u"num", u"ref", u"reference", u"number", u"nr"};
// Words of a number label that say the number is another document's, the client's or an identifier.
inline constexpr QStringView MotsDeNumeroDAutrePiece[] = {
    u"client",   u"compte",  u"commande", u"cde",    u"bon",      u"bc",     u"bl",      u"livraison", u"tva",     u"siret",
    u"siren",    u"tel",     u"telephone", u"fax",   u"contrat",  u"compteur", u"dossier", u"chantier",  u"affaire", u"projet",
    u"iban",     u"rcs",     u"ape",      u"naf",    u"page",     u"adherent", u"abonne", u"abonnement", u"police",  u"lot",
    u"serie",    u"pdl",     u"pce",      u"prm",    u"intracommunautaire", u"identification", u"agrement", u"licence", u"immatriculation",
    u"order",    u"account", u"customer", u"vat",    u"tracking", u"colis",   u"suivi",   u"mandat",    u"rum",     u"ticket",
    u"convention", u"douane", u"douanier", u"douaniere", u"eori", u"mrn",   u"dae",     u"bic",       u"swift",   u"rib",
    u"banque",   u"bancaire", u"portable", u"mobile",  u"marche", u"accise", u"entrepositaire"};
// The number of the invoice under the name of the accounting piece it is ("Document n°", "Pièce comptable n°").
inline constexpr QStringView LibellesDeNumeroDePiece[] = {u"document n",        u"document no",        u"document numero",
                                                          u"piece comptable n", u"piece comptable no", u"piece comptable numero",
                                                          u"piece n",           u"piece no",           u"piece numero"};
// Raw.
inline constexpr QStringView LibellesAvantNumero[] = {u"numéro", u"numero", u"n°", u"nº", u"num", u"no",
                                                      u"référence", u"reference", u"réf", u"ref", u"number"};
inline constexpr QStringView LibellesDeDate[] = {u"date", u"date de facture", u"date facture",
                                                 u"le",   u"fait le",         u"emise le"};
inline constexpr QStringView MotsHorsDateDeFacture[] = {u"livraison", u"validite"};
inline constexpr QStringView PhrasesDEcheance[] = {
    u"echeance",       u"a payer avant", u"date limite",       u"payable le",        u"a regler avant",
    u"a regler le",    u"a payer le",    u"date de reglement", u"paiement avant le", u"due date", u"exigible le",
    u"payable au plus tard", u"au plus tard le", u"a payer pour le", u"a regler pour le", u"payable avant", u"payment due",
    u"date d echeance"};
inline constexpr QStringView LibellesDeClient[] = {
    u"client",   u"facture a",        u"facturer a",      u"destinataire",   u"adresse de facturation",
    u"a l attention de", u"societe",  u"maitre d ouvrage", u"acheteur",      u"adresse client",
    u"nom du client",    u"adresse du client", u"adresse a", u"adressee a", u"adresse du payeur", u"payeur",
    u"acquereur"};
// Raw.
inline constexpr QStringView LibellesAvantClient[] = {
    u"adresse de facturation", u"adresse du client", u"adresse client", u"nom du client",     u"client",
    u"facturé à",              u"facture à",         u"facturer à",     u"destinataire",      u"à l'attention de",
    u"société",                u"maître d'ouvrage",  u"acheteur",       u"adressé à",         u"adressée à",
    u"adresse du payeur",      u"payeur",            u"acquéreur",      u"acquereur"};
inline constexpr QStringView LibellesDObjet[] = {u"objet", u"chantier", u"affaire", u"reference chantier"};
// Raw.
inline constexpr QStringView LibellesAvantObjet[] = {u"objet", u"chantier", u"affaire", u"référence chantier"};
inline constexpr QStringView DebutsDeDateSousNumero[] = {u"du ", u"en date du "};
inline constexpr QStringView MotsHorsDateDeLettre[] = {u"livraison", u"validite", u"avant le"};
inline constexpr QStringView MotsHorsAdresse[] = {u"siret",   u"siren", u"tva", u"telephone",
                                                  u"www",     u"capital", u"rcs", u"iban"};
inline constexpr QStringView DebutsHorsAdresse[] = {u"tel",  u"facture", u"devis", u"date",   u"page",
                                                    u"fax",  u"mail",    u"email", u"e mail", u"courriel"};
inline constexpr QStringView LibellesDeReference[] = {u"n", u"no", u"numero", u"num", u"ref", u"reference"};

// Header words of the columns of a delimited-text invoice list, in their order.
inline constexpr QStringView MotsColonneNumeroCsv[] = {u"n facture", u"numero facture", u"numero de facture",
                                                       u"facture",   u"n piece",        u"piece",
                                                       u"numero",    u"num facture",    u"no facture"};
inline constexpr QStringView MotsColonneDateCsv[] = {u"date", u"date facture", u"date de facture"};
inline constexpr QStringView MotsColonneClientCsv[] = {u"client", u"nom client", u"raison sociale", u"destinataire"};
// Labels before a designated number, client or subject (raw, lower case).
inline constexpr QStringView LibellesNumeroDesigne[] = {u"facture d'acompte", u"facture", u"avoir",
                                                        u"devis", u"note d'honoraires", u"proforma"};
inline constexpr QStringView LibellesClientDesigne[] = {u"client", u"facturé à", u"facture à", u"facturer à",
                                                        u"destinataire", u"adresse de facturation",
                                                        u"à l'attention de"};
inline constexpr QStringView LibellesObjetDesigne[] = {u"objet", u"chantier", u"affaire", u"référence chantier"};

// A totals or VAT label, from a text already in comparison form.
bool EstLibelleTotalOuTva(const QString& AForme);
bool EstLibelleTotal(const QString& ATexte);
// A total's label by its words, whatever they add: a total's noun first ("Montant", "Total", "Net", "Solde", "Coût")
// and whether the taxes are in ("HT", "hors taxes", "TTC"): "Montant des travaux hors taxes", "Net TTC grossiste",
// "Solde HT des mouvements"; from a comparison form, an amount after the words left aside.
bool EstLibelleDeTotalParSesMots(const QString& AForme);
// What follows the first of ALibelles (raw, lower case) found in ATexte,
// stripped of separators and number words; empty when none occurs.
QString NumeroApresLibelle(const QString& ATexte, TkMots ALibelles);
// ATexte (raw) without the number's marks, separators and words before its value ("n° : ", "portant le numéro ").
QString SansMarquesDeNumero(const QString& ATexte);
bool EstTitre(const QString& AForme, TkMots ATitres);
bool EstFactureEnTitre(const QString& AForme);
bool EstDevisEnTitre(const QString& AForme);
bool ContientUnChiffre(const QString& ATexte);
// A label that cites another document inside a sentence ("En référence à la facture n°", "avoir sur facture n°",
// "relative au devis n°"), from a comparison form: the number after it is that document's, never this one's.
bool CiteUneAutrePiece(const QString& AForme);
// ATexte (raw) with each row cut where it cites another document: what a title says of its own document.
QString SansPiecesCitees(const QString& ATexte);
