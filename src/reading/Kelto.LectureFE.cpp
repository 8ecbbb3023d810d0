/*
 * Turns an e-invoice file into a draft invoice with its client, refusals and remarks. EstFichierFe
 * is a cheap first look; LireFichierFe does the full reading: LireOctetsFe loads the bytes,
 * LireFactureFe parses them into r.Facture, and the helpers for units, SIREN, sale category and
 * buyer turn that model into r.Saisie and r.Client. An unusable file throws EkLectureFE, while a
 * readable one that does not fit adds a sentence to Refus and the reading goes on. CreerClientLu
 * is a separate, later step that takes a finished reading and saves its client.
 */
#include "Kelto.LectureFE.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "Hote.Systeme.h"  // LireFichierBorne
#include "Kelto.Base.h"
#include "Kelto.Document.h"  // ArrondirAuPair
#include "Kelto.Emission.h"  // CodeUnite
#include "Kelto.Entreprise.h"
#include "Kelto.Import.h"    // DevinerGenreClient, FormatPluriel
#include "Kelto.Outils.h"    // Journaliser
#include "Orv.FE.FacturX.h"
#include "Orv.FE.Lecture.h"
#include "Orv.FE.UBL.h"
#include "Orv.Langue.h"

namespace {
// Messages name the file without its folders.
QString NomDuFichier(const QString& AFichier) { return QFileInfo(AFichier).fileName(); }

bool Egaux(const QString& A, QStringView B) { return A.compare(B, Qt::CaseInsensitive) == 0; }
}  // namespace

// ---------------------------------------------------------------- the file

bool EstFichierFe(const QString& AFichier) {
    // The size is tested before the file is opened, and isFile() also turns away a folder. A true
    // result is only a first look: LireFichierFe may still throw on the same file when the parsing
    // fails.
    const QFileInfo info(AFichier);
    if (!info.isFile() || info.size() > TailleMaxFichierFe) return false;
    QFile f(AFichier);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The first 4,096 bytes are enough to tell a PDF from XML, so a large XML file is not loaded
    // just to be recognised.
    const QByteArray debut = f.read(4096);
    if (f.error() != QFileDevice::NoError) return false;
    if (EstPdf(debut)) {
        // Only a PDF is read whole, for the XML it may carry.
        const std::optional<QByteArray> octets = LireFichierBorne(AFichier, TailleMaxFichierFe);
        // The PDF is accepted only if it could be read and carries a non-empty XML; an ordinary
        // PDF gives false.
        return octets && !ExtraireXmlDuPdf(*octets).isEmpty();
    }
    return debut.contains("CrossIndustryInvoice") || debut.contains(EspaceUblFacture) || debut.contains(EspaceUblAvoir);
}

QByteArray LireOctetsFe(const QString& AFichier) {
    const QString nom = NomDuFichier(AFichier);
    // Tested on its own so that a missing file, or a folder, gets its own sentence instead of a
    // read error.
    if (!QFileInfo(AFichier).isFile()) throw EkLectureFE(FormatTraduit(QStringLiteral("Le fichier %s est introuvable."), {nom}));
    bool tropGros = false;
    QString erreur;
    std::optional<QByteArray> octets = LireFichierBorne(AFichier, TailleMaxFichierFe, &tropGros, &erreur);
    // Tested before the empty result below, so that a file over the limit is reported as too big
    // and not as unreadable.
    if (tropGros) throw EkLectureFE(FormatTraduit(QStringLiteral("Le fichier %s est trop gros pour une facture."), {nom}));
    if (!octets) throw EkLectureFE(FormatTraduit(QStringLiteral("Le fichier %s ne peut pas être lu : %s"), {nom, erreur}));
    return std::move(*octets);
}

// ---------------------------------------------------------------- parts of the reading

QString UniteDuCode(const QString& ACode) {
    // The code is trimmed and upper-cased before the search, so " kgm " finds "KGM" and gives
    // "kg". The names on the right are the ones CodeUnite must know: LireFichierFe passes the
    // result to it and counts what it does not recognise.
    const QString code = ACode.trimmed().toUpper();
    static const QList<std::pair<QString, QString>> noms = {
        {QStringLiteral("C62"), QStringLiteral("u")},  {QStringLiteral("H87"), QStringLiteral("pce")},
        {QStringLiteral("HUR"), QStringLiteral("h")},  {QStringLiteral("DAY"), QStringLiteral("j")},
        {QStringLiteral("KGM"), QStringLiteral("kg")}, {QStringLiteral("GRM"), QStringLiteral("g")},
        {QStringLiteral("TNE"), QStringLiteral("t")},  {QStringLiteral("MTR"), QStringLiteral("m")},
        {QStringLiteral("LM"), QStringLiteral("ml")},  {QStringLiteral("CMT"), QStringLiteral("cm")},
        {QStringLiteral("MMT"), QStringLiteral("mm")}, {QStringLiteral("MTK"), QStringLiteral("m²")},
        {QStringLiteral("MTQ"), QStringLiteral("m³")}, {QStringLiteral("LTR"), QStringLiteral("l")},
        {QStringLiteral("XPK"), QStringLiteral("colis")}, {QStringLiteral("MIL"), QStringLiteral("1000")}};
    // A line without a unit counts in plain units, the same name as for C62.
    if (code.isEmpty()) return QStringLiteral("u");
    for (const auto& [c, nom] : noms)
        if (c == code) return nom;
    return code;
}

QString SirenDePartie(const TkFePartie& APartie) {
    // The order matters: the legal identifier wins over the general one, and the VAT number is
    // looked at only when neither gives a SIREN.
    QString siren = SirenDe(APartie.IdentifiantLegal.Valeur);
    if (siren.isEmpty()) siren = SirenDe(APartie.Identifiant.Valeur);
    if (!siren.isEmpty()) return siren;
    const QString tva = EpurerCode(APartie.NumeroTva);
    // A French VAT number is "FR", a two-character key, then the nine digits of the SIREN, 13
    // characters in all. "FR12123456789" therefore gives "123456789", taken from position 4.
    if (tva.startsWith(u"FR") && tva.size() == 13) return SirenDe(tva.mid(4, 9));
    return QString();
}

namespace {
void AjouterCategorie(QStringList& ACodes, const QString& ACategorie) {
    // Codes are compared trimmed and upper-cased, so "s " and "S" count once. A blank category is
    // kept as a code of its own: beside "S" it makes a mix, which CategorieDeVente refuses.
    const QString code = ACategorie.trimmed().toUpper();
    if (!ACodes.contains(code)) ACodes.append(code);
}
}  // namespace

TkCategorieLue CategorieDeVente(const TkFacture& AFacture) {
    // The distinct codes come from the lines and from the allowances and charges of the foot. The
    // VAT rows (AFacture.Tva) do not choose among the codes: they only supply the exemption
    // reason, and through it tell the franchise from another exemption.
    QStringList codes;
    for (const TkFeLigne& l : AFacture.Lignes) AjouterCategorie(codes, l.Categorie);
    for (const TkFeRemiseCharge& rc : AFacture.RemisesCharges) AjouterCategorie(codes, rc.Categorie);
    TkCategorieLue r;
    // With no line and no allowance or charge there is nothing to classify, and the sale is taken
    // as a normal one without a refusal.
    if (codes.isEmpty()) {
        r.Categorie = QStringLiteral("NORMALE");
        return r;
    }
    // Exempt lines beside standard ones (disbursements…) are a normal sale's
    // lines at 0 %, with the reason of their row; never the franchise, which
    // is a whole sale's.
    if (codes.size() == 2 && codes.contains(u"S") && codes.contains(u"E")) {
        // If several rows have category E, the last one gives the reason and the code.
        for (const TkFeTva& t : AFacture.Tva) {
            if (t.Categorie.trimmed().toUpper() != u"E") continue;
            r.MotifExoneration = t.MotifExoneration.trimmed();
            r.CodeExoneration = t.CodeExoneration.trimmed();
        }
        // The franchise is known by its exemption code, in any letter case, or by the text "293 B"
        // in the reason, which must appear with its space.
        const bool franchise =
            Egaux(r.CodeExoneration, u"VATEX-FR-FRANCHISE") || r.MotifExoneration.contains(QStringLiteral("293 B"));
        if (!franchise) {
            r.Categorie = QStringLiteral("NORMALE");
            return r;
        }
        // A franchise mixed with standard lines falls through to the refusal below; the reason is
        // cleared so that the refused result carries none.
        r.MotifExoneration.clear();
        r.CodeExoneration.clear();
    }
    // Any other mix ends here: "S" with "AE", for example, gives a refusal that lists "S, AE" in
    // the order they were met, and Categorie stays empty.
    if (codes.size() > 1) {
        r.Refus = FormatTraduit(QStringLiteral("Ses lignes mêlent des catégories de TVA (%s) : un brouillon de Ledra n'en porte qu'une."),
                                {codes.join(QStringLiteral(", "))});
        return r;
    }
    // From here codes holds exactly one entry. The chain maps it to a sale category, or refuses it
    // when it is not listed, a blank one included.
    const QString& code = codes.first();
    if (code == u"S") r.Categorie = QStringLiteral("NORMALE");
    else if (code == u"AE") r.Categorie = QStringLiteral("AUTOLIQUIDATION");
    else if (code == u"K") r.Categorie = QStringLiteral("INTRACOM");
    else if (code == u"G") r.Categorie = QStringLiteral("EXPORT");
    else if (code == u"E") {
        for (const TkFeTva& t : AFacture.Tva) {
            if (t.Categorie.toUpper() != u"E") continue;
            r.MotifExoneration = t.MotifExoneration;
            r.CodeExoneration = t.CodeExoneration;
        }
        // The same test as for mixed sales, but here the whole sale is exempt: it decides between
        // FRANCHISE and EXONEREE.
        const bool franchise =
            Egaux(r.CodeExoneration, u"VATEX-FR-FRANCHISE") || r.MotifExoneration.contains(QStringLiteral("293 B"));
        r.Categorie = franchise ? QStringLiteral("FRANCHISE") : QStringLiteral("EXONEREE");
    } else
        r.Refus = FormatTraduit(QStringLiteral("La catégorie de TVA %s n'est pas de celles que Ledra émet."), {code});
    return r;
}

TkClient ClientDeLAcheteur(const TkFacture& AFacture) {
    const TkFePartie& a = AFacture.Acheteur;
    TkClient c;
    c.Nom = a.Nom.trimmed();
    c.Siren = SirenDePartie(a);
    // An identifier of 14 digits is kept as the SIRET only when its scheme is blank or 0009; under
    // another scheme the same length could be some other number.
    const QString chiffres = ChiffresDe(a.Identifiant.Valeur.trimmed());
    const QString schema = a.Identifiant.Schema.trimmed();
    if (chiffres.size() == 14 && (schema.isEmpty() || schema == u"0009")) c.Siret = chiffres;
    c.TvaIntra = EpurerCode(a.NumeroTva);
    c.Adresse1 = a.Adresse.Ligne1.trimmed();
    // The client has two address lines and the invoice three, so the last two are joined. The
    // outer trim removes the space left when one of them is empty.
    c.Adresse2 = (a.Adresse.Ligne2.trimmed() + u' ' + a.Adresse.Ligne3.trimmed()).trimmed();
    c.CodePostal = a.Adresse.CodePostal.trimmed();
    c.Ville = a.Adresse.Ville.trimmed();
    c.Pays = a.Adresse.Pays.trimmed().toUpper();
    // This default must come before the choice of Genre: an empty country is not in the list of
    // territories and would make the client ETRANGER.
    if (c.Pays.isEmpty()) c.Pays = QStringLiteral("FR");
    c.Courriel = a.Contact.Courriel.trimmed();
    static const QStringList territoires = {QStringLiteral("FR"), QStringLiteral("GP"), QStringLiteral("MQ"), QStringLiteral("RE")};
    // The first rule that applies wins. A SIREN makes an ENTREPRISE whatever the country; without
    // one, a country outside the list or a VAT number not starting with "FR" makes an ETRANGER;
    // only then is the kind guessed from the name.
    if (!c.Siren.isEmpty()) c.Genre = QStringLiteral("ENTREPRISE");
    else if (!territoires.contains(c.Pays)) c.Genre = QStringLiteral("ETRANGER");
    else if (!c.TvaIntra.isEmpty() && !c.TvaIntra.startsWith(u"FR")) c.Genre = QStringLiteral("ETRANGER");
    else c.Genre = DevinerGenreClient(c.Nom);
    return c;
}

qint64 ChercherClientFe(TkBase& ABase, const TkClient& AClient) {
    const auto id = [&](const QString& ASql, const TkValeursSql& AValeurs) -> qint64 {
        const TkValeurSql v = ABase.Valeur(ASql, AValeurs);
        // No row comes back as a null value, turned here into 0, which the callers below read as
        // "not found".
        return v.EstNul() ? 0 : v.Entier();
    };
    // The surest key is tried first, and a SIREN that matches nobody still lets the VAT number be
    // tried. When several clients share a key, the lowest ID is taken, so the answer is the same
    // each time.
    if (!AClient.Siren.isEmpty())
        if (const qint64 r = id(QStringLiteral("SELECT ID FROM CLIENTS WHERE SIREN = ? ORDER BY ID LIMIT 1"), {AClient.Siren})) return r;
    if (!AClient.TvaIntra.isEmpty())
        if (const qint64 r = id(QStringLiteral("SELECT ID FROM CLIENTS WHERE TVA_INTRA = ? ORDER BY ID LIMIT 1"), {AClient.TvaIntra}))
            return r;
    // Name and postcode serve only for a buyer without a SIREN: a company whose SIREN is unknown
    // to the base must not be merged with a namesake. COALESCE lets a client stored without a
    // postcode compare as an empty one.
    if (AClient.Siren.isEmpty() && !AClient.Nom.isEmpty())
        return id(QStringLiteral("SELECT ID FROM CLIENTS WHERE NOM = ? AND COALESCE(CODE_POSTAL, '') = ? ORDER BY ID LIMIT 1"),
                  {AClient.Nom, AClient.CodePostal});
    return 0;
}

// ---------------------------------------------------------------- the reading

TkLectureFE LireFichierFe(TkBase& ABase, const QString& AFichier) {
    TkLectureFE r;
    r.Fichier = AFichier;
    const QByteArray octets = LireOctetsFe(AFichier);
    int syntaxe = SyntaxeInconnue;
    try {
        // Whatever the parser throws is turned into EkLectureFE with the file's name, so callers
        // have one exception to handle for a bad file.
        syntaxe = LireFactureFe(octets, r.Facture);
    } catch (const std::exception& e) {
        throw EkLectureFE(FormatTraduit(QStringLiteral("Le fichier %s n'est pas une facture électronique lisible : %s"),
                                        {NomDuFichier(AFichier), MessageDe(e)}));
    }
    r.Syntaxe = NomSyntaxe(syntaxe);
    const TkFacture& fe = r.Facture;

    // Only the company's own sales invoices enter here.
    const QString sirenEntreprise = ChiffresDe(LireEntreprise(ABase).Siren);
    const QString sirenVendeur = SirenDePartie(fe.Vendeur);
    if (sirenEntreprise.isEmpty())
        r.Refus.append(Traduire(QStringLiteral("Le SIREN de votre entreprise n'est pas décrit : il dit si ce fichier est l'une de vos "
                                               "factures. Décrivez l'entreprise d'abord.")));
    else if (sirenVendeur.isEmpty())
        r.Refus.append(Traduire(QStringLiteral("Ce fichier ne dit pas le SIREN de son vendeur : rien ne dit qu'il est l'une de vos factures.")));
    else if (sirenVendeur != sirenEntreprise)
        r.Refus.append(FormatTraduit(QStringLiteral("Ce fichier est une facture de %s (SIREN %s), pas de votre entreprise : une facture "
                                                    "reçue ne se dépose pas ici."),
                                     {fe.Vendeur.Nom, sirenVendeur}));
    static const QStringList types = {QStringLiteral("380"), QStringLiteral("381"), QStringLiteral("386"), QStringLiteral("503")};
    if (!types.contains(fe.TypeCode))
        r.Refus.append(FormatTraduit(QStringLiteral("Son type (%s) n'est ni une facture, ni un avoir, ni une facture d'acompte."),
                                     {fe.TypeCode}));
    // A file that gives no currency is accepted as being in euros.
    if (!fe.Devise.isEmpty() && !Egaux(fe.Devise, u"EUR"))
        r.Refus.append(FormatTraduit(QStringLiteral("Elle est en %s : Ledra ne facture qu'en euros."), {fe.Devise}));

    TkFactureSaisie& s = r.Saisie;
    // A blank type has already been refused above; 380 only lets the rest of the draft be built,
    // so that the other refusals are found in the same reading.
    s = NouvelleFacture(fe.TypeCode.isEmpty() ? QStringLiteral("380") : fe.TypeCode);
    s.Origine = QStringLiteral("DOCUMENT");
    s.Numero = fe.Numero.trimmed();
    s.DateFacture = fe.DateEmission;
    s.DateEcheance = fe.DateEcheance;
    s.DateLivraison = fe.DateLivraison;
    s.ReferenceAcheteur = fe.ReferenceAcheteur.left(200);
    s.ReferenceCommande = fe.ReferenceCommande.left(200);
    s.ConditionsPaiement = fe.ConditionsPaiement.left(500);
    s.Cadre = fe.CadreFacturation;

    const TkCategorieLue categorie = CategorieDeVente(fe);
    if (!categorie.Refus.isEmpty()) r.Refus.append(categorie.Refus);
    // After a refusal the draft falls back to NORMALE, which keeps the VAT rates of the lines as
    // read. The reason and code are copied below only for an accepted NORMALE or an EXONEREE, so a
    // FRANCHISE drops those of the file.
    s.CategorieVente = categorie.Refus.isEmpty() ? categorie.Categorie : QStringLiteral("NORMALE");
    if (s.CategorieVente == u"EXONEREE" || (s.CategorieVente == u"NORMALE" && categorie.Refus.isEmpty())) {
        s.MotifExoneration = categorie.MotifExoneration;
        s.CodeExoneration = categorie.CodeExoneration;
    }
    const bool normale = s.CategorieVente == u"NORMALE";

    int notesLaissees = 0;
    bool objetPris = false;
    for (const TkFeNote& n : fe.Notes) {
        const QString texte = n.Texte.trimmed();
        if (texte.isEmpty()) continue;
        // The first note without a subject code and of 200 characters at most becomes the draft's
        // subject. Every other non-empty note is only counted, for the remark at the end.
        if (!objetPris && n.Sujet.trimmed().isEmpty() && texte.size() <= 200) {
            s.Objet = texte;
            objetPris = true;
        } else
            ++notesLaissees;
    }

    // Linked to the register's invoices with the draft, once its client is known.
    for (const TkFeFactureAnterieure& a : fe.FacturesAnterieures) s.References.append(TkReference{a.Numero, a.Date, 0});

    int prixDerives = 0;
    int unitesInconnues = 0;
    for (const TkFeLigne& lf : fe.Lignes) {
        TkLigne l;
        const QString description = lf.Description.trimmed();
        QString designation = lf.Designation.trimmed();
        // "Robinet" with the description "Chromé" gives "Robinet — Chromé". When the designation
        // is empty the description takes its place, and the next test then sees two equal texts
        // and does not write it twice.
        if (designation.isEmpty()) designation = description;
        if (!description.isEmpty() && description != designation) designation += QStringLiteral(" — ") + description;
        l.Designation = designation.left(1000);
        // A quantity of 0 becomes 1, which also keeps the division by l.Quantite below from
        // dividing by zero.
        l.Quantite = lf.Quantite == 0 ? 1 : lf.Quantite;
        double prix = lf.PrixNet;
        // The price may be given for a base quantity: 250 for 100 units is 2.50 for one. A base of
        // zero or less is ignored.
        if (lf.QuantiteBase > 0 && lf.QuantiteBase != 1) prix /= lf.QuantiteBase;
        // A price that does not give the line's amount (an allowance, a
        // charge, a rounding of the file's own) is taken from the amount.
        const double montant = lf.MontantNet.VersDouble();
        // With a quantity of 3 and a price of 10, an amount of 27.00 differs from 30.00, so the
        // price becomes 27 / 3 = 9. The comparison is written negated so that a price that is not
        // a number also fails it and is replaced.
        if (!lf.RemisesCharges.isEmpty() || !(std::fabs(ArrondirAuPair(l.Quantite * prix, 2) - montant) < 0.005)) {
            prix = montant / l.Quantite;
            ++prixDerives;
        }
        // Four decimals let most divided prices give the amount back: 100.00 over 3 is 33.3333,
        // and three times that rounds to 100.00.
        l.PrixNet = ArrondirAuPair(prix, 4);
        l.Unite = UniteDuCode(lf.Unite);
        bool inconnue = false;
        CodeUnite(l.Unite, inconnue);
        if (inconnue) ++unitesInconnues;
        // Only a normal sale carries VAT rates; in the other categories the draft's lines are all
        // set to 0, whatever the file says.
        l.TauxTva = normale ? lf.TauxTva : 0;
        l.Nature = QStringLiteral("SERVICE");
        s.Lignes.append(l);
    }

    for (const TkFeRemiseCharge& rc : fe.RemisesCharges) {
        TkLigne l;
        l.Designation = rc.Motif.trimmed();
        if (l.Designation.isEmpty()) l.Designation = Traduire(rc.EstCharge ? QStringLiteral("Frais") : QStringLiteral("Remise"));
        l.Quantite = 1;
        // The draft has no allowances of its own here, so each becomes a line of quantity 1 whose
        // sign carries the meaning: a charge of 15 is priced 15, an allowance of 15 is priced -15.
        l.PrixNet = (rc.EstCharge ? rc.Montant : -rc.Montant).VersDouble();
        l.Unite = QStringLiteral("u");
        l.TauxTva = normale ? rc.TauxTva : 0;
        l.Nature = QStringLiteral("SERVICE");
        s.Lignes.append(l);
    }

    // The amount already paid is taken over only for type 380; for the other types the file's
    // value is left out, and the remark about deposits depends on what is stored here.
    if (s.TypeCode == u"380" && !fe.DejaPaye.EstNul()) s.DejaPaye = fe.DejaPaye;
    // Each amount of the file is within the money's bound; their sums may not be.
    try {
        s.Recalculer();
    } catch (const EkMontant& e) {
        r.Refus.append(e.Message());
    }
    // The file's own totals are kept beside the lines, unchanged, and the two flags mark them as
    // read.
    s.ATotauxLus = true;
    s.ATvaLue = true;
    s.TotalHtLu = fe.TotalHt;
    s.TotalTvaLu = fe.TotalTva;
    s.TotalTtcLu = fe.TotalTtc;

    r.Client = ClientDeLAcheteur(fe);
    // Only a search: when it gives 0, r.Client holds what CreerClientLu needs to create the
    // client.
    r.IdClient = ChercherClientFe(ABase, r.Client);

    if (!fe.Lignes.isEmpty())
        r.Remarques.append(Traduire(QStringLiteral("Les lignes sont posées en prestations. Une fourniture vendue seule est un bien ; "
                                                   "fournie et posée sur un chantier (un chauffe-eau, une installation sanitaire), elle "
                                                   "fait partie de la prestation.")));
    if (prixDerives > 0)
        r.Remarques.append(FormatPluriel(
            QStringLiteral("Une ligne porte une remise ou des frais : son prix est son montant divisé par sa quantité."),
            QStringLiteral("%d lignes portent des remises ou des frais : leur prix est leur montant divisé par leur quantité."),
            prixDerives, {prixDerives}));
    if (!fe.RemisesCharges.isEmpty())
        r.Remarques.append(Traduire(QStringLiteral("Les remises et frais du pied de la facture sont devenus des lignes.")));
    if (unitesInconnues > 0)
        r.Remarques.append(Traduire(QStringLiteral("Des unités du fichier n'ont pas de nom connu : elles partiront comme « l'unité » "
                                                   "(C62) ; vérifiez-les.")));
    if (notesLaissees > 0)
        r.Remarques.append(FormatPluriel(
            QStringLiteral("Une note du fichier n'est pas reprise : vos mentions s'ajoutent à l'émission."),
            QStringLiteral("%d notes du fichier ne sont pas reprises : vos mentions s'ajoutent à l'émission."), notesLaissees,
            {notesLaissees}));
    if (!s.DejaPaye.EstNul())
        r.Remarques.append(Traduire(QStringLiteral("Le fichier déduit un acompte : vérifiez dans la facture les acomptes qu'elle cite.")));
    if (s.TypeCode == u"380" && !s.References.isEmpty())
        r.Remarques.append(Traduire(QStringLiteral("Le fichier cite des factures antérieures : vérifiez-les dans la facture.")));
    if (!fe.Manques.isEmpty()) {
        const int n = static_cast<int>(qMin<qsizetype>(fe.Manques.size(), std::numeric_limits<int>::max()));
        // One item is handled apart because the singular sentence has a single %s for the name,
        // while the arguments given to FormatPluriel begin with the count.
        r.Remarques.append(n == 1 ? FormatTraduit(QStringLiteral("Le fichier porte une donnée que Ledra ne reprend pas (%s)."),
                                                  {fe.Manques.first()})
                                  : FormatPluriel(QStringLiteral("Le fichier porte une donnée que Ledra ne reprend pas (%s)."),
                                                  QStringLiteral("Le fichier porte %d données que Ledra ne reprend pas (%s…)."), n,
                                                  {n, fe.Manques.first()}));
    }
    return r;
}

// ---------------------------------------------------------------- the client

qint64 CreerClientLu(TkBase& ABase, const TkLectureFE& ALecture, QString& ARefusAdresse) {
    // Emptied first, so that a text left by an earlier call is not taken for a refusal of this
    // one.
    ARefusAdresse.clear();
    TkClient client = ALecture.Client;
    const qint64 id = EnregistrerClient(ABase, client);
    const QString adresse = ALecture.Facture.Acheteur.AdresseElectronique.Valeur.trimmed();
    const QString siren = ChiffresDe(client.Siren);
    // The test for an empty SIREN is needed because every text starts with an empty one: without
    // it, any address would pass for a client that has no SIREN.
    if (adresse.isEmpty() || siren.isEmpty() || !adresse.startsWith(siren)) return id;
    QString type = QStringLiteral("SUFFIXE");
    if (adresse == siren) type = QStringLiteral("SIREN");
    else if (const qsizetype souligne = adresse.indexOf(u'_'); souligne >= 0) {
        // The type follows from what comes after the first underscore. "123456789" alone is SIREN,
        // "123456789_12345678900012" is SIRET as its suffix is 14 digits, and "123456789_COMPTA"
        // stays SUFFIXE.
        const QString suite = adresse.mid(souligne + 1);
        if (suite.size() == 14 && ChiffresDe(suite) == suite) type = QStringLiteral("SIRET");
    }
    try {
        // Its own savepoint: a refusal leaves the caller's transaction usable.
        TkTransaction point(ABase);
        AjouterAdresseFe(ABase, id, type, adresse, QString(), true, QStringLiteral("SAISIE"));
        point.Valider();
    } catch (const Exception& e) {
        // The refusal is handed back and logged, not thrown again, so the id of the client just
        // saved still reaches the caller.
        ARefusAdresse = e.Message();
        Journaliser(Format(QStringLiteral("Adresse de facturation électronique %s non ajoutée au client %s : %s"),
                           {adresse, client.Nom, e.Message()}));
    }
    return id;
}
