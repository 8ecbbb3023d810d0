#pragma once
// The import benchmark's eighth set: invoices of six more trades, drawn from how French small businesses' invoices look
// without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that file
// turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the layouts
// were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   plombier     a plumber and heating engineer: the site's address and the day of the intervention above the table,
//                Désignation | Unité | Qté | PU HT | Montant HT (| TVA), designations long enough to wrap (« Fourniture
//                et pose d'un mitigeur thermostatique … »), hours of labour as 1,5, a call-out fee; 10 % in a dwelling
//                over two years old (with its mention), 20 % for a business, a heat pump at 5,5 % beside 10 %; the
//                deposit paid at the order deducted under the total (« Acompte versé le … », « Reste à payer »).
//   coiffure     a hairdressers' supplier: Réf. | Désignation | Qté | P.U. HT | Total HT, each line over two rows in its
//                cell (the product, then « EAN 376… - carton de 6 »), free goods of a promotion at 0,00, carriage as a
//                line, a cash-discount mention at the foot (« Escompte 2 % … »); or a credit note for goods damaged in
//                transit, citing the invoice it corrects.
//   boulangerie  a bakery's wholesale to restaurants, one invoice a month: the period, then a section per delivery
//                (« Livraison du mardi 4 mars 2025 - BL n° 1245 ») with Article | Qté | Prix U. HT | Montant HT | TVA,
//                unit prices of three decimals (0,890), bread at 5,5 % and ready meals at 10 %, sometimes each
//                delivery's total, and the VAT summed by rate.
//   architecte   an architect's fees as a letter: « Bordeaux, le … », « Objet : Facture d'honoraires n° … », the works'
//                estimated cost and the fee rate (figures that are no total), then Mission | Montant HT, one line
//                per phase (« APD - Avant-projet définitif (15 % des honoraires) »), each quantity 1; the deposit paid
//                at signing deducted; two in five under the small-business VAT exemption (« TVA non applicable, art.
//                293 B du CGI », total to pay = total before VAT).
//   auto-école   a driving school's invoice to a learner: the learner's birth date and file number, the package, lessons
//                by the hour, the exam fee, the code book at 5,5 % beside 20 %, in Prestation | Nombre | Tarif HT |
//                Total HT (| TVA), then the payments already received in a small table (date, means, amount) and what
//                is left to pay.
//   agence web   a web agency's project: a header table (Numéro | Date d'émission | Échéance | Devis | Projet), lots as
//                sections (« Lot 1 - Conception »), each designation a title and a sentence below it, days at a daily
//                rate, a commercial discount as a negative line, each lot's subtotal; or the deposit invoice of the
//                quote (« Acompte de 30 % à la commande … »).
//
// Titles: « FACTURE », « Facture », « Facture n° X » (title and number together), « FACTURE D'ACOMPTE », « AVOIR »,
// « Avoir », « Relevé-facture », « Facture d'honoraires ».
// Number labels: « Facture n° », « N° de facture : », « Facture numéro », « Notre facture n° », « Pièce n° », « Numéro »
// in a table, « Objet : Facture d'honoraires n° X », « Avoir n° ».
// Date labels: « Date : », « Date de facture : », « Facturé le », « Date d'édition : », « En date du », « Date
// d'émission » in a table, « Ville, le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the intervention, the learner's birth, the deliveries, the period, the quote, the contract, the payments
// received, the deposit, the corrected invoice's, a due date.
// Numbers that are not the invoice's: SIRET, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// architects' roll number, the driving school's approval number, the learner's file number, BL numbers, a quote's
// number, EAN codes, the estimated cost of works, a cheque's number, the corrected invoice's number.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total HT », « Total honoraires HT », « Total des
// prestations HT »; VAT « TVA 20 % », « TVA à 10 % », « T.V.A. », « Total TVA »; with VAT « Total TTC », « Montant TTC »,
// « Net à payer », « Total à payer TTC », « Total T.T.C. ». The totals as rows under the lines table, as a frame on the
// right, as tab-separated rows, or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); negative as -45,00; in the workbook,
// numbers. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the seventh set; uses the sixth set's blocks and writers.

const char* const kMisesEnPageHuit[] = {"plombier", "coiffure", "boulangerie", "architecte", "auto-école", "agence web"};

inline QString DateHuit(const QDate& AD, int AForme) {
    const QString jour = QString::number(AD.day()) + u' ' + U(kMois[AD.month() - 1]) + u' ' + QString::number(AD.year());
    switch (AForme) {
    case 1: return jour;
    case 2: return AD.toString(QStringLiteral("dd.MM.yy"));
    case 3: return AD.toString(QStringLiteral("dd/MM/yy"));
    case 4: return U(kJoursSix[AD.dayOfWeek() - 1]) + u' ' + jour;
    case 5: return AD.toString(QStringLiteral("dd-MM-yyyy"));
    default: return AD.toString(QStringLiteral("dd/MM/yyyy"));
    }
}

// One line of an eighth-set invoice before it is laid out; Unite and Ref are left empty where the trade has none.
struct TkArticleHuit {
    QString Ref, Designation, Unite;
    double Quantite = 1, Prix = 0, Taux = 20;
};

// A section of the lines table: its title row (none when empty), its lines, the label of its subtotal (none when
// empty).
struct TkGroupeHuit {
    QString Titre;
    QList<TkArticleHuit> Articles;
    QString SousTotal;
};

// Draws the invoice AIndice of the eighth set.
inline TkDocumentSix DessinerHuitiemeSerie(int AIndice) {
    enum { gPlombier, gCoiffure, gBoulangerie, gArchitecte, gAutoEcole, gAgenceWeb, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageHuit));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 3266489917u + 104729u, b);

    f.Date = QDate(2023, 3, 6).addDays(tirage.De(0, 1000));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: a credit note among the supplier's, a deposit invoice among the agency's.
    const bool avoir = genre == gCoiffure && tour == 3;
    const bool acompte = genre == gAgenceWeb && tour == 1;
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = genre == gArchitecte && tour % 2 == 1;

    switch (genre) {
    case gPlombier: f.Numero = QString::number(annee) + u'-' + tirage.Chiffres(4); break;
    case gCoiffure: f.Numero = (avoir ? U("AV") : U("FV")) + tirage.Chiffres(7); break;
    case gBoulangerie: f.Numero = U("B-") + f.Date.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3); break;
    case gArchitecte: f.Numero = U("H") + QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gAutoEcole: f.Numero = QString::number(annee) + U("-A-") + tirage.Chiffres(4); break;
    default: f.Numero = (acompte ? U("FA-") : U("F-")) + QString::number(annee) + u'-' + tirage.Chiffres(3);
    }

    // The seller.
    struct TkVendeurHuit {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurHuit> vendeurs[kGenres] = {
        {{"SARL Hydro Services Lemaire", "Plomberie - Chauffage - Sanitaire", "12 rue du Moulin", "63000 Clermont-Ferrand"},
         {"Thermique & Plomberie Bouvier", "Installation, dépannage, entretien de chaudières", "ZI des Érables, lot 7", "25000 Besançon"}},
        {{"Distri'Coiff Sud-Ouest", "Produits et matériel pour salons de coiffure", "Zone Eurocentre, 8 allée du Lac", "31620 Castelnau-d'Estrétefonds"},
         {"Beauté Coiffure Distribution SAS", "Grossiste coiffure et esthétique", "5 rue Gutenberg", "67610 La Wantzenau"}},
        {{"Le Fournil d'Antan", "Boulangerie - Pâtisserie - Livraison aux professionnels", "27 Grande Rue", "89000 Auxerre"},
         {"Maison Roux", "Pains et viennoiseries", "3 place du Marché", "84000 Avignon"}},
        {{"Atelier d'architecture Clémence Rigaud", "Architecte DPLG", "9 quai des Chartrons", "33000 Bordeaux"},
         {"Bruno Ferrand Architecte", "Architecture et maîtrise d'œuvre", "4 rue du Château", "67000 Strasbourg"}},
        {{"Auto-École du Centre", "Permis B, conduite accompagnée, code", "18 avenue de la République", "86000 Poitiers"},
         {"École de conduite Saint-Michel", "Formation à la conduite et à la sécurité routière", "2 rue Pasteur", "42000 Saint-Étienne"}},
        {{"Pixel & Sens", "Agence web et communication", "6 rue des Olivettes", "44000 Nantes"},
         {"Studio Numérique Arbaud SAS", "Création de sites et applications", "Pépinière d'entreprises, 30 rue Brossolette", "76600 Le Havre"}},
    };
    const TkVendeurHuit& v = tirage.Un(vendeurs[genre]);
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + U(" - ") + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("T. ")}) + U("0") + QString::number(tirage.De(1, 5)) + u'.' + tirage.Chiffres(2) + u'.' + tirage.Chiffres(2) + u'.' +
                              tirage.Chiffres(2) + u'.' + tirage.Chiffres(2)};
    if (genre == gArchitecte) entete << U("Inscrit au tableau de l'Ordre des architectes sous le n° S") + tirage.Chiffres(5);
    if (genre == gAutoEcole) entete << U("Agrément préfectoral n° E ") + tirage.Chiffres(2) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(4) + U(" 0");
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + U(" - APE ") + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << U("TVA intracommunautaire FR") + tirage.Chiffres(2) + QString(siren).remove(u' ');

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"M. et Mme Lambert", "14 allée des Bouleaux", "63400 Chamalières"}, {"SCI Les Glycines", "2 place Jaude", "63000 Clermont-Ferrand"},
         {"Restaurant Le Bistrot d'Augustin", "7 rue des Gras", "63000 Clermont-Ferrand"}, {"Mme Odile Perret", "La Combe, route de Morez", "25500 Morteau"}},
        {{"Salon Séverine Coiffure", "3 place de la Mairie", "82000 Montauban"}, {"L'Atelier de Manon", "45 avenue de Lattre", "81000 Albi"},
         {"Coiff'Hommes Barbier", "11 rue du Maréchal Joffre", "67000 Strasbourg"}, {"Institut Belle Époque", "8 rue Vauban", "68000 Colmar"}},
        {{"Restaurant La Table d'Hugo", "21 rue Joubert", "89000 Auxerre"}, {"Brasserie du Théâtre", "1 place des Cordeliers", "89000 Auxerre"},
         {"Hôtel-Restaurant Le Relais", "Route nationale 6", "89290 Champs-sur-Yonne"}, {"Camping Les Pins", "Chemin du Lac", "84800 L'Isle-sur-la-Sorgue"}},
        {{"M. et Mme Vasseur", "12 chemin des Vignes", "33600 Pessac"}, {"SCI Les Acacias", "30 cours de l'Intendance", "33000 Bordeaux"},
         {"Commune de Montreuil-Bellay", "Place de la Mairie", "49260 Montreuil-Bellay"}, {"SARL Domaine des Vignes", "Lieu-dit Le Pey", "33330 Saint-Émilion"}},
        {{"Mme Chloé Fabre", "6 rue Carnot", "86000 Poitiers"}, {"M. Hugo Lemoine", "Résidence Les Tilleuls, apt 12", "86360 Chasseneuil-du-Poitou"},
         {"M. Yanis Benali", "48 boulevard Thiers", "42000 Saint-Étienne"}, {"Mme Julie Marchand", "2 impasse des Saules", "42100 Saint-Étienne"}},
        {{"Fromagerie Girard SAS", "ZA du Bocage", "14100 Lisieux"}, {"Cabinet Kiné Sport Santé", "17 rue Crébillon", "44000 Nantes"},
         {"Office de tourisme du Pays d'Auge", "11 rue d'Alençon", "14100 Lisieux"}, {"Les Jardins de Lucie EURL", "La Basse Cour", "44240 Sucé-sur-Erdre"}},
    };
    const auto& c = clients[genre][size_t(tirage.De(0, 3))];
    f.Client = U(c[0]);
    QStringList blocClient;
    const QString motClient = genre == gAutoEcole ? tirage.Un({U("Élève :"), QString()}) : tirage.Un({U("Client"), U("Adresse de facturation :"), U("Facturer à :"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    if (professionnel && genre != gArchitecte && tirage.De(0, 1)) blocClient << U("Code client : CL") + tirage.Chiffres(4);

    const bool echeance = genre != gAutoEcole && !avoir && tirage.De(0, 3) != 0;
    if (echeance) f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{10, 30, 30, 45}));
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date limite de règlement : "), U("Payable le "), U("À régler au plus tard le ")});
    const QString titre = avoir ? tirage.Un({U("AVOIR"), U("Avoir")}) : acompte ? U("FACTURE D'ACOMPTE")
                          : genre == gBoulangerie && tirage.De(0, 1) ? U("Relevé-facture")
                                                              : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture n° "), U("N° de facture : "), U("Facture numéro "), U("Notre facture n° "), U("Pièce n° ")});
    const QString motDate = tirage.Un({U("Date : "), U("Date de facture : "), U("Facturé le "), U("Date d'édition : "), U("En date du ")});

    const QString devis = U("D-") + QString::number(annee) + u'-' + tirage.Chiffres(3);  // the agency's quote

    // References above the table that are not the invoice's own.
    QStringList autres;
    TkBlocSix reglements;  // the driving school's payments received
    double dejaRegle = 0;
    QString motDejaRegle;
    if (genre == gPlombier) {
        autres << U("Adresse d'intervention : ") + U(c[1]) + U(", ") + U(c[2])
               << U("Intervention du ") + DateHuit(f.Date.addDays(-tirage.De(1, 12)), tirage.FormeDate) + U(" - Technicien : ") + tirage.Un({U("Kévin"), U("Mathieu"), U("Sébastien")});
        if (tirage.De(0, 1)) autres << U("Suivant devis n° DV") + QString::number(annee % 100) + tirage.Chiffres(3) + U(" accepté le ") + DateHuit(f.Date.addDays(-tirage.De(20, 60)), 0);
    } else if (genre == gCoiffure) {
        if (avoir)
            autres << U("Avoir sur facture n° FV") + tirage.Chiffres(7) + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(4, 30)), tirage.FormeDate)
                   << U("Motif : produits endommagés au transport, retour accepté");
        else
            autres << U("Votre commande du ") + DateHuit(f.Date.addDays(-tirage.De(1, 6)), tirage.FormeDate) + U(" - Représentant : ") + tirage.Un({U("Nadia"), U("Thierry")})
                   << U("Bon de livraison n° BL") + tirage.Chiffres(6);
    } else if (genre == gBoulangerie) {
        const QDate debut(f.Date.year(), f.Date.month(), 1);
        const QDate mois = debut.addMonths(-1);
        autres << (tirage.De(0, 1) ? U("Période : du ") + DateHuit(mois, 0) + U(" au ") + DateHuit(debut.addDays(-1), 0)
                            : U("Livraisons du mois de ") + U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year()));
    } else if (genre == gAutoEcole) {
        autres << U("Né(e) le ") + DateHuit(f.Date.addYears(-tirage.De(17, 24)).addDays(-tirage.De(0, 300)), 0) + U(" - Dossier n° ") + tirage.Chiffres(5)
               << U("N° NEPH : ") + tirage.Chiffres(6) + tirage.Chiffres(6) << U("Formation : permis B, ") + tirage.Un({U("boîte manuelle"), U("boîte automatique")});
    } else if (genre == gAgenceWeb && !acompte) {
        autres << U("Suivant notre devis n° ") + devis + U(" accepté le ") + DateHuit(f.Date.addDays(-tirage.De(30, 120)), tirage.FormeDate);
    }

    // The header.
    const int formeEnTete = genre == gArchitecte ? 3 : genre == gAgenceWeb ? tirage.Un(std::vector<int>{2, 2, 1}) : tirage.De(0, 2);
    const auto lignesTitre = [&] {
        QStringList l;
        if (!avoir && motNumero == U("Facture n° ") && tirage.De(0, 1)) l << titre + U(" n° ") + f.Numero;
        else l << titre << motNumero + f.Numero;
        l << motDate + date;
        if (echeance) l << motEcheance + DateHuit(f.Echeance, tirage.FormeDate);
        return l;
    };
    if (formeEnTete == 0) {
        // The letterhead, the client on the right, then the title.
        tirage.Texte(U(v.Nom), true, 13);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        const QStringList l = lignesTitre();
        tirage.Texte(l.first(), true, 14);
        tirage.Texte(l.mid(1).join(u'\n'));
    } else if (formeEnTete == 1) {
        // The letterhead and the title side by side, then the client on the right.
        TkBlocSix cadre;
        cadre.Tableau = true, cadre.Bordures = false, cadre.Largeurs = {9.5, 8.0};
        cadre.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(lignesTitre().join(u'\n'), true)}};
        b.append(cadre);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
    } else if (formeEnTete == 2) {
        // The title first, then the seller and the client side by side under their headings, then a table of references.
        tirage.Texte(titre, true, 16);
        tirage.Texte(QString());
        TkBlocSix parties;
        parties.Tableau = true, parties.Bordures = false, parties.Largeurs = {8.5, 8.5};
        QStringList client = blocClient;
        if (!motClient.isEmpty()) client.removeFirst();
        parties.Entete = {{TexteSix(U("Émetteur"), true), TexteSix(U("Destinataire"), true)}};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(client.join(u'\n'))}};
        b.append(parties);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(U("Numéro"), true), TexteSix(U("Date d'émission"), true)}};
        refs.Corps = {{TexteSix(f.Numero), TexteSix(date)}};
        refs.Largeurs = {3.0, 3.2};
        if (echeance) refs.Entete[0].append(TexteSix(U("Échéance"), true)), refs.Corps[0].append(TexteSix(DateHuit(f.Echeance, tirage.FormeDate))), refs.Largeurs.append(3.0);
        if (genre == gAgenceWeb) {
            refs.Entete[0].append(TexteSix(U("Devis"), true)), refs.Corps[0].append(TexteSix(devis)), refs.Largeurs.append(2.6);
            refs.Entete[0].append(TexteSix(U("Projet"), true));
            refs.Corps[0].append(TexteSix(tirage.Un({U("Refonte du site vitrine"), U("Boutique en ligne"), U("Site et réservation")})));
            refs.Largeurs.append(5.0);
        }
        tirage.Texte(QString());
        b.append(refs);
    } else {
        // A letter: the letterhead, the client on the right, the place and date, then the subject.
        LettreSix(tirage, U(v.Nom), entete, blocClient, ville + U(", le ") + DateHuit(f.Date, tirage.Un(std::vector<int>{0, 1, 1})));
        const int forme = tirage.De(0, 2);
        if (forme == 0) tirage.Texte(U("Objet : Facture d'honoraires n° ") + f.Numero, true, 10);
        else if (forme == 1) tirage.Texte(U("Objet : honoraires de maîtrise d'œuvre\nFacture n° ") + f.Numero, true, 10);
        else tirage.Texte(U("FACTURE D'HONORAIRES\nN° ") + f.Numero, true, 11);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    }
    tirage.Texte(QString());

    // The lines, by trade.
    QList<TkGroupeHuit> groupes;
    const auto groupe = [&](const QString& ATitre = QString(), const QString& ASousTotal = QString()) -> TkGroupeHuit& {
        groupes.append({ATitre, {}, ASousTotal});
        return groupes.last();
    };
    const auto article = [](const QString& ARef, const QString& ADes, const QString& AUnite, double AQ, double AP, double ATaux) {
        TkArticleHuit a;
        a.Ref = ARef, a.Designation = ADes, a.Unite = AUnite, a.Quantite = AQ, a.Prix = AP, a.Taux = ATaux;
        return a;
    };
    enum { cRef, cDes, cUnite, cQte, cPu, cMontant, cTaux };
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 2.0}, {cUnite, 1.5}, {cQte, 1.5}, {cPu, 2.4}, {cMontant, 2.6}, {cTaux, 1.6}};
    bool prixTroisDecimales = false;
    std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total H.T.")};
    std::vector<QString> motsTtc = {U("Total TTC"), U("Montant TTC"), U("Net à payer")};
    QStringList mentions;

    if (genre == gPlombier) {
        const int sorte = tour % 3;  // 0 a dwelling over two years old, 1 a business, 2 a heat pump in a dwelling
        const bool logement = !professionnel;
        const double taux = logement ? 10 : 20;
        TkGroupeHuit& g = groupe();
        static const std::vector<std::tuple<const char*, const char*, double>> fournitures = {
            {"Fourniture et pose d'un mitigeur thermostatique de douche, chromé, avec raccords et flexibles", "u", 189},
            {"Remplacement du groupe de sécurité du chauffe-eau électrique", "u", 68.5},
            {"Chauffe-eau électrique vertical 200 L sur socle, cuve émaillée, classe énergétique C", "u", 689},
            {"Tube multicouche diamètre 16 et raccords à sertir", "ml", 7.8},
            {"Robinet thermostatique de radiateur, tête à bulbe liquide", "u", 42.9},
            {"Désembouage du circuit de chauffage avec injection d'inhibiteur", "forfait", 320},
            {"WC suspendu avec bâti-support, abattant frein de chute et plaque de commande", "u", 465},
            {"Siphon, joints et petites fournitures", "forfait", 14}};
        if (sorte == 2 && logement) {
            g.Articles.append(article({}, U("Pompe à chaleur air/eau 8 kW, module hydraulique, pose et mise en service"), U("u"), 1,
                                      tirage.Un(std::vector<double>{6890, 7450, 8120}), 5.5));
            g.Articles.append(article({}, U("Calorifugeage des canalisations en chaufferie"), U("ml"), tirage.De(4, 18), 12.4, 5.5));
        }
        for (int i = 0, n = tirage.De(1, 4); i < n; ++i) {
            const auto& [des, unite, prix] = fournitures[size_t(AIndice * 3 + i * 2) % fournitures.size()];
            const double q = QString(U(unite)) == u"ml" ? tirage.De(2, 24) : QString(U(unite)) == u"u" ? tirage.De(1, 3) : 1;
            g.Articles.append(article({}, U(des), U(unite), q, prix, taux));
        }
        g.Articles.append(article({}, tirage.Un({U("Main-d'œuvre plombier"), U("Main d'oeuvre chauffagiste qualifié")}), U("h"), tirage.De(1, 12) / 2.0,
                                  tirage.Un(std::vector<double>{52, 55, 58.5}), taux));
        if (tirage.De(0, 1)) g.Articles.append(article({}, U("Déplacement zone 2"), U("forfait"), 1, 35, taux));
        if (logement)
            mentions << U("Taux réduit de TVA applicable aux travaux d'amélioration dans un logement achevé depuis plus de deux ans "
                          "(attestation remise par le client).");
        if (tour % 2 == 1) motDejaRegle = U("Acompte versé le ") + DateHuit(f.Date.addDays(-tirage.De(15, 50)), 0);
        const bool avecTaux = tirage.De(0, 2) == 0 || (sorte == 2 && logement);
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        if (avecTaux) colonnes.push_back(cTaux);
        titres = {{cDes, U("Désignation")}, {cUnite, tirage.Un({U("Unité"), U("U.")})}, {cQte, U("Qté")}, {cPu, tirage.Un({U("PU HT"), U("Prix unitaire HT")})},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = avecTaux ? 7.4 : 9.0;
        motsTtc = {U("Total TTC"), U("Montant TTC")};
    } else if (genre == gCoiffure) {
        TkGroupeHuit& g = groupe();
        static const std::vector<std::tuple<const char*, const char*, double, int>> produits = {
            {"SH-K1000", "Shampooing professionnel à la kératine 1000 ml", 9.85, 6}, {"CO-063", "Coloration crème 60 ml - nuance 6.3 blond foncé doré", 4.2, 12},
            {"OX-20V", "Oxydant crème 20 volumes 1000 ml", 3.9, 6}, {"MA-R500", "Masque réparateur cheveux abîmés 500 ml", 11.4, 6},
            {"LQ-FF5", "Laque fixation forte 500 ml", 5.6, 12}, {"PJ-100", "Peignoirs jetables non tissés (carton de 100)", 28.9, 1},
            {"CI-60M", "Ciseaux à effiler 6 pouces, lame micro-dentée", 64, 1}, {"SC-2200", "Sèche-cheveux professionnel 2200 W", 79, 1}};
        const bool ean = tirage.De(0, 1);
        const int n = avoir ? tirage.De(1, 2) : tirage.De(2, 6);
        for (int i = 0; i < n; ++i) {
            const auto& [ref, des, prix, carton] = produits[size_t(AIndice + i * 3) % produits.size()];
            QString designation = U(des);
            if (ean) designation += U("\nEAN 376") + tirage.Chiffres(5) + tirage.Chiffres(5) + (carton > 1 ? U(" - carton de ") + QString::number(carton) : QString());
            const double q = carton > 1 ? carton * tirage.De(1, 4) : tirage.De(1, 3);
            g.Articles.append(article(U(ref), designation, {}, q, prix, 20));
            if (!avoir && carton == 12 && tirage.De(0, 1))
                g.Articles.append(article(U(ref), U("Gratuité promotion 10 + 2 : ") + U(des), {}, 2 * (q / 12), 0, 20));
        }
        if (!avoir && tirage.De(0, 1)) g.Articles.append(article(U("PORT"), U("Participation aux frais de port"), {}, 1, 12.5, 20));
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, tirage.Un({U("P.U. HT"), U("Prix HT")})}, {cMontant, U("Total HT")}};
        largeurs[cDes] = 8.4;
        if (!avoir) mentions << U("Escompte de 2 % pour règlement sous 8 jours. Marchandises voyageant aux risques du destinataire.");
    } else if (genre == gBoulangerie) {
        static const std::vector<std::tuple<const char*, double, double, int>> articles = {
            {"Baguette tradition", 0.89, 5.5, 60}, {"Pain de campagne 500 g", 2.1, 5.5, 10}, {"Pain de mie tranché 1 kg", 3.95, 5.5, 4},
            {"Croissant pur beurre", 0.78, 5.5, 40}, {"Pain au chocolat", 0.85, 5.5, 40}, {"Pains burger sésame (sachet de 6)", 2.4, 5.5, 8},
            {"Quiche lorraine 8 parts", 14.5, 10, 2}, {"Plateau de 24 mini-sandwichs", 26.9, 10, 1}, {"Tarte aux pommes 8 parts", 16.8, 5.5, 2}};
        const bool totaux = tirage.De(0, 2) != 0;
        QDate jour = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1).addDays(tirage.De(0, 4));
        int bl = tirage.De(1000, 8000);
        for (int l = 0, n = tirage.De(2, 4); l < n; ++l) {
            TkGroupeHuit& g = groupe(U("Livraison du ") + DateHuit(jour, tirage.Un(std::vector<int>{4, 0})) + U(" - BL n° ") + QString::number(bl),
                                     totaux ? U("Total livraison HT") : QString());
            for (int i = 0, m = tirage.De(2, 4); i < m; ++i) {
                const auto& [des, prix, taux, quantite] = articles[size_t(AIndice + l * 3 + i * 2) % articles.size()];
                g.Articles.append(article({}, U(des), {}, quantite * tirage.De(1, 3), prix, taux));
            }
            jour = jour.addDays(tirage.De(5, 8));
            bl += tirage.De(20, 90);
        }
        colonnes = {cDes, cQte, cPu, cMontant, cTaux};
        titres = {{cDes, U("Article")}, {cQte, U("Qté")}, {cPu, U("Prix U. HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 8.0;
        prixTroisDecimales = tirage.De(0, 1);
        motsTtc = {U("Total TTC"), U("Net à payer"), U("Total à payer TTC")};
    } else if (genre == gArchitecte) {
        static const std::vector<std::tuple<const char*, const char*, int>> phases = {
            {"ESQ", "Esquisse", 5}, {"APS", "Avant-projet sommaire", 10}, {"APD", "Avant-projet définitif", 15}, {"PC", "Dossier de permis de construire", 10},
            {"PRO", "Études de projet", 15}, {"DCE", "Dossier de consultation des entreprises", 5}, {"ACT", "Assistance aux contrats de travaux", 5},
            {"DET", "Direction de l'exécution des travaux", 30}, {"AOR", "Assistance aux opérations de réception", 5}};
        const double travaux = tirage.De(12, 90) * 5000;
        const double tauxHonoraires = tirage.Un(std::vector<double>{8, 9.5, 11, 12});
        const double honoraires = Centimes(travaux * tauxHonoraires / 100);
        autres << U("Contrat de maîtrise d'œuvre du ") + DateHuit(f.Date.addDays(-tirage.De(90, 500)), 0)
               << U("Opération : ") + tirage.Un({U("construction d'une maison individuelle"), U("extension et surélévation"), U("réhabilitation d'un chai")})
               << U("Montant prévisionnel des travaux : ") + tirage.Argent(travaux) + U(" HT - taux d'honoraires : ") + tirage.Qte(tauxHonoraires) + U(" %")
               << U("Honoraires totaux : ") + tirage.Argent(honoraires) + U(" HT");
        TkGroupeHuit& g = groupe();
        const int premiere = (AIndice / kGenres * 2) % 7;
        for (int i = 0, n = tirage.De(1, 3); i < n; ++i) {
            const auto& [code, nom, part] = phases[size_t(premiere + i)];
            g.Articles.append(article(U(code), U(code) + U(" - ") + U(nom) + U(" (") + QString::number(part) + U(" % des honoraires)"), {}, 1,
                                      Centimes(honoraires * part / 100), franchise ? 0 : 20));
        }
        if (tirage.De(0, 2) == 0) g.Articles.append(article({}, U("Frais de reprographie des dossiers"), {}, 1, tirage.De(60, 240), franchise ? 0 : 20));
        colonnes = {cDes, cMontant};
        titres = {{cDes, tirage.Un({U("Mission"), U("Éléments de mission")})}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = 12.0, largeurs[cMontant] = 3.4;
        motsHt = franchise ? std::vector<QString>{U("Total honoraires"), U("Total")} : std::vector<QString>{U("Total honoraires HT"), U("Total HT")};
        motsTtc = franchise ? std::vector<QString>{U("Montant total"), U("Total net")} : std::vector<QString>{U("Total TTC"), U("Montant TTC")};
        if (tour == 2 || tour == 3) motDejaRegle = U("Acompte versé à la signature du contrat");
        if (franchise) mentions << U("TVA non applicable, art. 293 B du CGI.");
    } else if (genre == gAutoEcole) {
        TkGroupeHuit& g = groupe();
        const bool forfait = tour % 2 == 0;
        if (forfait) g.Articles.append(article({}, U("Forfait permis B : évaluation de départ, code en salle et en ligne, 20 leçons de conduite"), {}, 1,
                                               tirage.Un(std::vector<double>{1125, 1249, 1390}), 20));
        else g.Articles.append(article({}, U("Évaluation de départ (1 h)"), {}, 1, 40, 20));
        g.Articles.append(article({}, U("Leçon de conduite individuelle (1 h)"), {}, tirage.De(2, 12), tirage.Un(std::vector<double>{45, 48.5, 52}), 20));
        if (tirage.De(0, 1)) g.Articles.append(article({}, U("Frais d'inscription et constitution du dossier"), {}, 1, 50, 20));
        if (tirage.De(0, 1)) g.Articles.append(article({}, U("Accompagnement à l'examen pratique du permis de conduire"), {}, 1, tirage.Un(std::vector<double>{45, 60}), 20));
        const bool livre = tirage.De(0, 1);
        if (livre) g.Articles.append(article({}, U("Livre de code de la route, édition ") + QString::number(annee), {}, 1, 18.96, 5.5));
        colonnes = {cDes, cQte, cPu, cMontant};
        if (livre) colonnes.push_back(cTaux);
        titres = {{cDes, U("Prestation")}, {cQte, U("Nombre")}, {cPu, U("Tarif HT")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = livre ? 8.8 : 10.0;
        motsTtc = {U("Total TTC"), U("Total à payer TTC")};
        motDejaRegle = U("Déjà réglé");
    } else {
        static const std::vector<std::tuple<int, const char*, const char*, const char*, double>> prestations = {
            {1, "Atelier de cadrage", "Réunion de lancement, arborescence et parcours des visiteurs", "jour", 550},
            {1, "Maquettes graphiques", "Page d'accueil et quatre gabarits de pages, deux allers-retours", "forfait", 1800},
            {2, "Intégration et développement", "Thème sur mesure, pages adaptées au mobile, formulaires", "jour", 480},
            {2, "Module de réservation en ligne", "Calendrier des disponibilités et paiement par carte", "forfait", 950},
            {3, "Référencement naturel", "Optimisation de vingt pages et déclaration aux moteurs de recherche", "forfait", 600},
            {3, "Formation à l'administration du site", "Une demi-journée dans vos locaux", "forfait", 350},
            {4, "Hébergement et maintenance", "Serveur mutualisé, sauvegardes et mises à jour - 12 mois", "an", 420},
            {4, "Nom de domaine", "Réservation et renouvellement - 1 an", "an", 12}};
        static const char* const lots[] = {"", "Lot 1 - Conception", "Lot 2 - Développement", "Lot 3 - Mise en ligne et formation", "Services récurrents"};
        if (acompte) {
            const double montantDevis = tirage.De(40, 180) * 50;
            const double part = tirage.Un(std::vector<double>{30, 40});
            groupe().Articles.append(article({}, U("Acompte de ") + tirage.Qte(part) + U(" % à la commande\nDevis n° ") + devis +
                                                     U(" du ") + DateHuit(f.Date.addDays(-tirage.De(3, 20)), 0) + U(", montant HT ") + tirage.Argent(montantDevis),
                                             {}, 1, Centimes(montantDevis * part / 100), 20));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            int lot = 0;
            for (size_t i = 0; i < prestations.size(); ++i) {
                const auto& [lotPrestation, nom, detail, unite, tarif] = prestations[i];
                if (lotPrestation != 1 && tirage.De(0, 2) == 0) continue;
                if (lotPrestation != lot) {
                    lot = lotPrestation;
                    groupe(U(lots[lot]), sousTotaux ? U("Sous-total ") + U(lots[lot]).section(U(" - "), 0, 0).toLower() : QString());
                }
                const double q = QString(U(unite)) == u"jour" ? tirage.De(2, 16) / 2.0 : 1;
                groupes.last().Articles.append(article({}, U(nom) + u'\n' + U(detail), U(unite), q, tarif, 20));
                if (i == 2 && tour == 3)
                    groupes.last().Articles.append(article({}, U("Remise commerciale 10 % sur le développement"), {}, 1, -Centimes(q * tarif * 0.1), 20));
            }
        }
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        titres = {{cDes, U("Description")}, {cUnite, U("Unité")}, {cQte, U("Quantité")}, {cPu, U("Prix unitaire HT")}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = 8.6, largeurs[cQte] = 1.8;
        motsHt = {U("Total HT"), U("Montant total HT"), U("Total des prestations HT")};
        motsTtc = {U("Total TTC"), U("Total T.T.C."), U("Montant TTC")};
    }

    // The lines table.
    TkBlocSix t;
    t.Tableau = true, t.Lignes = true;
    t.Bordures = tirage.De(0, 4) != 0;
    for (const int k : colonnes) {
        t.Largeurs.append(largeurs[k]);
        if (t.Entete.isEmpty()) t.Entete.append(QList<TkCelluleSix>());
        t.Entete[0].append(TexteSix(titres[k]));
    }
    const int n = int(colonnes.size());
    const int colMontant = int(std::find(colonnes.begin(), colonnes.end(), int(cMontant)) - colonnes.begin());
    const auto prix = [&](double AP) {
        if (prixTroisDecimales && AP < 10) return QString::number(AP, 'f', 3).replace(u'.', u',');
        return tirage.Argent(AP);
    };
    const auto cellulesMontant = [&](const QString& ALibelle, double AV, bool AGras) {
        QList<TkCelluleSix> r;
        TkCelluleSix l = TexteSix(ALibelle, AGras);
        l.Etendue = colMontant, l.Droite = true;
        r.append(l);
        TkCelluleSix m = tirage.Nombre(AV);
        m.Gras = AGras;
        r.append(m);
        for (int k = colMontant + 1; k < n; ++k) r.append(TexteSix(QString()));
        return r;
    };
    for (const TkGroupeHuit& g : groupes) {
        if (!g.Titre.isEmpty()) {
            TkCelluleSix s = TexteSix(g.Titre, true);
            s.Etendue = n;
            t.Corps.append({s});
        }
        double somme = 0;
        for (const TkArticleHuit& a : g.Articles) {
            TkLigneVraie l;
            l.Designation = QString(a.Designation).replace(u'\n', u' ');
            l.Quantite = a.Quantite, l.Prix = a.Prix, l.Taux = a.Taux, l.Montant = Centimes(a.Quantite * a.Prix);
            f.Lignes.append(l);
            f.ParTaux[a.Taux].first += l.Montant;
            somme += l.Montant;
            QList<TkCelluleSix> r;
            for (const int k : colonnes) {
                switch (k) {
                case cRef: r.append(TexteSix(a.Ref)); break;
                case cDes: r.append(TexteSix(a.Designation)); break;
                case cUnite: r.append(TexteSix(a.Unite)); break;
                case cQte: r.append(NombreSix(tirage.Qte(a.Quantite), a.Quantite)); break;
                case cPu: r.append(NombreSix(prix(a.Prix), a.Prix)); break;
                case cMontant: r.append(tirage.Nombre(l.Montant)); break;
                default: r.append(NombreSix(Taux(a.Taux, tirage.FormeTaux), a.Taux / 100));
                }
            }
            t.Corps.append(r);
        }
        if (!g.SousTotal.isEmpty()) t.Corps.append(cellulesMontant(g.SousTotal, Centimes(somme), true));
    }
    Totaliser(f);

    // The totals' rows: before VAT, the VAT, with VAT, then what was already paid and what is left.
    // With a deduction below it, the total with VAT is not yet what is to pay.
    if (!motDejaRegle.isEmpty() && motsTtc.size() > 1) std::erase(motsTtc, U("Net à payer"));
    QList<std::pair<QString, double>> totaux = {{tirage.Un(motsHt), f.Ht}};
    if (!franchise && f.ParTaux.size() > 1)
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i) totaux.append({tirage.Un({U("TVA "), U("TVA à ")}) + Taux(i.key(), tirage.FormeTaux), i->second});
    else if (!franchise)
        totaux.append({tirage.Un({U("TVA "), U("T.V.A. "), U("Total TVA ")}) + Taux(f.ParTaux.firstKey(), tirage.FormeTaux), f.Tva});
    totaux.append({tirage.Un(motsTtc), f.Ttc});
    if (!motDejaRegle.isEmpty()) {
        if (genre == gAutoEcole) {
            reglements.Tableau = true;
            reglements.Largeurs = {2.6, 4.4, 2.6};
            reglements.Entete = {{TexteSix(U("Règlement du"), true), TexteSix(U("Mode"), true), TexteSix(U("Montant"), true)}};
            for (int i = 0, m = tirage.De(1, 3); i < m; ++i) {
                const double versement = Centimes(std::floor(f.Ttc / (m + 1) / 10) * 10);
                dejaRegle += versement;
                reglements.Corps.append({TexteSix(DateHuit(f.Date.addDays(-30 * (m - i)), 0)),
                                         TexteSix(tirage.Un({U("Chèque n° ") + tirage.Chiffres(7), U("Carte bancaire"), U("Espèces"), U("Virement")})), tirage.Nombre(versement)});
            }
        } else {
            dejaRegle = Centimes(f.Ttc * tirage.Un(std::vector<double>{0.3, 0.3, 0.4}));
        }
        totaux.append({motDejaRegle, -dejaRegle});
        totaux.append({tirage.Un({U("Reste à payer"), U("Solde dû"), U("Net à payer")}), Centimes(f.Ttc - dejaRegle)});
    }

    if (!autres.isEmpty()) {
        tirage.Texte(autres.join(u'\n'));
        tirage.Texte(QString());
    }
    const int formeTotaux = franchise ? tirage.De(0, 2) : tirage.De(0, 3);
    if (formeTotaux == 0) {
        // Under the lines, in the table itself.
        for (qsizetype i = 0; i < totaux.size(); ++i) t.Corps.append(cellulesMontant(totaux[i].first, totaux[i].second, i == 0 || i == totaux.size() - 1));
    }
    b.append(t);
    tirage.Texte(QString());
    if (formeTotaux == 1) {
        TkBlocSix cadre;
        cadre.Tableau = true, cadre.ADroite = true, cadre.Bordures = tirage.De(0, 1), cadre.Largeurs = {4.8, 3.0};
        for (const auto& [libelle, montant] : totaux) cadre.Corps.append({TexteSix(libelle), tirage.Nombre(montant)});
        b.append(cadre);
    } else if (formeTotaux == 2) {
        QStringList rangees;
        for (const auto& [libelle, montant] : totaux) rangees << libelle + u'\t' + tirage.Argent(montant);
        tirage.Texte(rangees.join(u'\n'), false, 10, true);
    } else if (formeTotaux == 3) {
        // The VAT summed by rate on the left, the totals on the right of the same rows.
        TkBlocSix recap;
        recap.Tableau = true, recap.Bordures = tirage.De(0, 1);
        recap.Largeurs = {1.8, 2.6, 2.4, 1.6, 4.8, 3.0};
        recap.Entete = {{TexteSix(U("Taux"), true), TexteSix(U("Base HT"), true), TexteSix(U("TVA"), true), TexteSix(QString()), TexteSix(QString()),
                         TexteSix(QString())}};
        QList<QList<TkCelluleSix>> gauche;
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i)
                gauche.append({NombreSix(Taux(i.key(), tirage.FormeTaux), i.key() / 100), tirage.Nombre(i->first), tirage.Nombre(i->second)});
        for (qsizetype r = 0; r < std::max(gauche.size(), totaux.size()); ++r) {
            QList<TkCelluleSix> rangee = r < gauche.size() ? gauche[r] : QList<TkCelluleSix>{TexteSix(QString()), TexteSix(QString()), TexteSix(QString())};
            rangee.append(TexteSix(QString()));
            if (r < totaux.size()) rangee << TexteSix(totaux[r].first, r == totaux.size() - 1) << tirage.Nombre(totaux[r].second);
            else rangee << TexteSix(QString()) << TexteSix(QString());
            recap.Corps.append(rangee);
        }
        b.append(recap);
    }
    tirage.Texte(QString());
    if (reglements.Tableau) {
        tirage.Texte(U("Règlements reçus"), true);
        b.append(reglements);
        tirage.Texte(QString());
    }

    QStringList pied = mentions;
    if (avoir) pied << U("Cet avoir sera déduit de votre prochaine facture.");
    else
        pied << tirage.Un({U("Règlement par virement - IBAN FR76 "), U("Coordonnées bancaires : IBAN FR76 ")}) + tirage.Chiffres(4) + u' ' + tirage.Chiffres(4) + u' ' + tirage.Chiffres(4) +
                    u' ' + tirage.Chiffres(4) + u' ' + tirage.Chiffres(4) + U(" 0") + tirage.Chiffres(2)
             << U("Tout retard de paiement entraîne des pénalités au taux de trois fois l'intérêt légal et une indemnité forfaitaire de 40 € pour frais de "
                  "recouvrement.");
    if (genre == gAgenceWeb) pied << U("Les sources restent la propriété de l'agence jusqu'au paiement complet.");
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireHuitiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(8, DessinerHuitiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
