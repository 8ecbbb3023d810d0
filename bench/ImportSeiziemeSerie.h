#pragma once
// The import benchmark's sixteenth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   macon        a mason: the site's address and the quote accepted above the table, a section per work item
//                (« Terrassement », « Fondations », « Élévation des murs ») numbered 1, 2… with lines 1.1, 1.2…, a
//                subtotal per item now and then, volumes in cubic metres to two decimals, walls in square metres, the
//                lintels by the unit, some designations over two rows (« Mur en parpaings de 20 » then « Hourdés au
//                mortier, chaînages compris »), N° | Désignation | U | Qté | PU HT | Total HT; 10 % for a dwelling over
//                two years old, 20 % for a new building or a company; the deposit invoice at the order (« Acompte de
//                30 % »), balance invoices deducting it.
//   bijoutier    a goldsmith-jeweller: the repair envelope's number and date above the table, Réf. | Désignation |
//                Qté | PU HT | Remise | Montant HT, a ring resized, a clasp changed, a stone set, a piece made to
//                order over two rows (« Alliance jonc or jaune 750 millièmes » then « Largeur 3 mm, poids 4,2 g »),
//                the engraving free with the ring, all at 20 %; a credit note for a repair taken back, citing the
//                invoice.
//   blanchisserie a laundry for restaurants: the client account and the month above the table, a section per week,
//                tablecloths, napkins, aprons and chef's jackets by the piece, kitchen cloths by the kilogram (to the
//                tenth), a monthly rental of linen, Article | U | Qté | PU HT | Montant HT; 20 %; a subtotal per week now
//                and then; a credit note for pieces lost and refunded.
//   naturaliste  a taxidermist under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines
//                at 0 %, total = net to pay): Date | Prestation | Nb | Prix | Total, the specimen's deposit date in
//                the first column, a trophy head, a full mount, a base in oak, the CITES or wildlife office's
//                declaration number among the other numbers; one in five a museum's order from a company at 20 %.
//   rucher       a beekeeping supplier: the order's number and the delivery slip's above the table, hives, frames,
//                foundation wax by the kilogram, smokers, bee feed (syrup, candy) at 5,5 %, the equipment at 20 %,
//                Réf. | Désignation | Qté | PU HT | Remise | Montant HT | TVA, VAT by rate, a discount per line for a
//                beekeepers' association, the carriage as a line.
//   fairepart    a printer of wedding stationery: the wedding's date and the proof approved above the table,
//                invitations, menus, place cards, order of service, each over two rows (« Faire-part 2 volets, papier
//                coton 300 g » then « Impression typographique, 1 couleur, enveloppes kraft »), quantities by the
//                hundred, Désignation | Qté | PU HT | Montant HT, 20 %; the deposit invoice at the proof (« Acompte de 40
//                % »), balance invoices deducting it, the calligraphy of the envelopes free.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « FACTURE D'ACOMPTE », « Facture d'acompte », « AVOIR », « Avoir »,
// « Facture d'avoir », « Avoir sur facture », « Facture de solde », « Note » (the taxidermist), « Relevé mensuel -
// Facture » (the laundry).
// Number labels: « Facture n° », « N° de facture : », « N° : », « Référence : », « Facture N° », « Numéro : », « Avoir n° »,
// « Numéro » in a table, « N° pièce » in a frame on the right.
// Date labels: « Date : », « Date de la facture : », « Émise le », « Le », « Date d'émission » in a table, « Ville, le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the quote's acceptance, the works' start and end, the deposit's, the repair envelope's, the month of
// linen and each week's days, the specimen's deposit, the order's and the delivery's, the wedding's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// quote's, the ten-year insurance policy's, the repair envelope's, the hallmark's, the client account, the wildlife
// declaration's, the order's, the delivery slip's, the proof's, the corrected invoice's.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total », « Total », « Total net HT »; VAT « TVA 10 % »,
// « TVA à 5,5 % », « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « Total à
// régler », « Reste à payer », « Solde dû ». The totals as rows under the lines table, as a frame on the right, as
// tab-separated rows, or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the fifteenth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageSeize[] = {"macon", "bijoutier", "blanchisserie", "naturaliste", "rucher", "fairepart"};

// Draws the invoice AIndice of the sixteenth set.
inline TkDocumentSix DessinerSeiziemeSerie(int AIndice) {
    enum { gMacon, gBijou, gLinge, gNaturaliste, gRucher, gFairePart, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageSeize));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 2654435761u + 13579u, b);

    f.Date = QDate(2023, 3, 6).addDays(tirage.De(0, 1000));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the jeweller's and the laundry's, deposit invoices among the mason's and the
    // stationer's; the taxidermist under the small-business exemption but once.
    const bool avoir = (genre == gBijou && tour == 2) || (genre == gLinge && tour == 4);
    const bool acompte = (genre == gMacon && tour == 1) || (genre == gFairePart && tour == 3);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = genre == gNaturaliste && tour != 2;
    // A balance after a deposit: the mason's and the stationer's other turns but one.
    const bool solde = (genre == gMacon && tour != 1 && tour != 4) || (genre == gFairePart && tour != 3 && tour != 0);

    switch (genre) {
    case gMacon: f.Numero = (acompte ? U("FAC-A") : U("FAC")) + QString::number(annee % 100) + tirage.Chiffres(4); break;
    case gBijou: f.Numero = (avoir ? U("AV-") : U("BJ-")) + f.Date.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3); break;
    case gLinge: f.Numero = (avoir ? U("AL") : U("BL")) + QString::number(annee) + f.Date.toString(QStringLiteral("MM")) + tirage.Chiffres(3); break;
    case gNaturaliste: f.Numero = U("N") + QString::number(annee) + u'/' + tirage.Chiffres(2); break;
    case gRucher: f.Numero = U("F") + QString::number(annee % 100) + u'-' + tirage.Chiffres(5); break;
    default: f.Numero = (acompte ? U("FP-AC-") : U("FP-")) + QString::number(annee) + u'-' + tirage.Chiffres(3);
    }

    // The seller.
    struct TkVendeurSeize {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurSeize> vendeurs[kGenres] = {
        {{"Maçonnerie Lagarde et Fils", "Maçonnerie générale, gros œuvre, murs de clôture, dallages", "3 chemin de la Tuilerie", "24100 Bergerac"},
         {"SARL Bâti Pierre du Quercy", "Maçonnerie, pierre de taille, rénovation du bâti ancien", "ZA du Pech", "46000 Cahors"}},
        {{"Bijouterie Aubertin", "Bijouterie, joaillerie, création et réparation", "17 rue du Palais", "17000 La Rochelle"},
         {"SARL L'Atelier d'Or Fin", "Création de bijoux, transformation, sertissage", "8 passage Pommeraye", "44000 Nantes"}},
        {{"Blanchisserie du Port", "Location et entretien de linge pour la restauration et l'hôtellerie", "Zone portuaire, quai Est", "56100 Lorient"},
         {"SAS Linge Net Service", "Blanchisserie industrielle - nappage, vêtements de cuisine", "14 rue des Métiers", "13010 Marseille"}},
        {{"Pascal Guérin, naturaliste-taxidermiste", "Naturalisation de gibier et trophées de chasse, restauration", "Le Bourg", "41600 Lamotte-Beuvron"},
         {"SARL Atelier de Taxidermie du Vercors", "Naturalisation, préparation scientifique, mise en collection", "Route de Villard", "38250 Lans-en-Vercors"}},
        {{"Rucher Service Fournitures", "Matériel apicole, cires, nourrissement, conseil", "12 route de Nantes", "85000 La Roche-sur-Yon"},
         {"SARL Apis Équipement", "Ruches, cadres, extracteurs et fournitures pour l'apiculture", "Zone artisanale des Genêts", "26200 Montélimar"}},
        {{"Papeterie Blanche & Plume", "Faire-part, papeterie de mariage, impression typographique", "6 rue Bouffard", "33000 Bordeaux"},
         {"SARL Atelier Encre Douce", "Papeterie événementielle, calligraphie, faire-part sur mesure", "22 rue de la Charité", "69002 Lyon"}},
    };
    // The taxidermist on his own is under the exemption, the workshop company charges VAT.
    const size_t iVendeur = genre == gNaturaliste ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurSeize& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", "), U(" • ")}) + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("Mobile "), U("☎ ")}) + U("0") + QString::number(tirage.De(1, 7)) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (genre == gNaturaliste && franchise)
        entete << U("Entrepreneur individuel - certificat de capacité n° ") + tirage.Chiffres(2) + u'-' + tirage.Chiffres(3);
    else if (iVendeur == 1 || genre == gLinge)
        entete << (genre == gLinge ? U("SAS au capital de ") : U("SARL au capital de ")) + QString::number(tirage.De(2, 60) * 1000) + U(" € - RCS ") + ville + u' ' + siren;
    else entete << U("Artisan - Répertoire des métiers n° ") + siren + U(" RM ") + tirage.Chiffres(2);
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << tirage.Un({U("N° TVA FR"), U("TVA intracom. FR"), U("Identifiant TVA : FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    if (genre == gMacon)
        entete << U("Assurance décennale ") + tirage.Un({U("SMABTP"), U("AXA Pro BTP"), U("Groupama")}) + U(" police n° ") + tirage.Chiffres(9);
    else if (genre == gBijou) entete << U("Poinçon de maître n° ") + tirage.Chiffres(4) + U(" - garantie des métaux précieux");

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"M. et Mme Olivier Bonnet", "Lieu-dit La Borie", "24520 Mouleydier"}, {"SCI du Moulin Neuf", "4 avenue Pasteur", "24100 Bergerac"},
         {"M. Fabrice Delmas", "Hameau de Lacapelle", "46090 Mercuès"}, {"Mairie de Pradines", "Place de la Mairie", "46090 Pradines"}},
        {{"Mme Chantal Morel", "12 rue Saint-Nicolas", "17000 La Rochelle"}, {"M. Yann Le Goff", "5 quai Valin", "17000 La Rochelle"},
         {"Mme Aurélie Pichon", "30 rue Crébillon", "44000 Nantes"}, {"M. Denis Renaud", "2 rue Kervégan", "44000 Nantes"}},
        {{"Restaurant Le Gréement", "3 quai des Indes", "56100 Lorient"}, {"Hôtel-restaurant de la Rade", "18 boulevard Franchet d'Espérey", "56100 Lorient"},
         {"Brasserie du Vieux-Port", "27 quai de Rive-Neuve", "13007 Marseille"}, {"SARL La Table de l'Estaque", "Plage de l'Estaque", "13016 Marseille"}},
        {{"M. Gérard Thibault", "La Grande Brosse", "41600 Chaumont-sur-Tharonne"}, {"Mme Nicole Barré", "8 rue du Maréchal Leclerc", "45240 La Ferté-Saint-Aubin"},
         {"Muséum d'histoire naturelle de Grenoble", "1 rue Dolomieu", "38000 Grenoble"}, {"Société de chasse de Lans", "Mairie", "38250 Lans-en-Vercors"}},
        {{"M. Rémi Bertaud", "La Petite Métairie", "85310 Nesmy"}, {"Syndicat apicole de Vendée", "Maison des associations", "85000 La Roche-sur-Yon"},
         {"Mme Odile Fabre", "Quartier Saint-Martin", "26200 Montélimar"}, {"GAEC Les Ruchers de la Drôme", "Chemin des Lavandes", "26160 La Bégude-de-Mazenc"}},
        {{"Mlle Clara Dupuis et M. Hugo Laurent", "9 cours de Verdun", "33000 Bordeaux"}, {"Château de Vayres - réceptions", "Avenue de Libourne", "33870 Vayres"},
         {"Mme Sarah Benoît", "41 rue Mercière", "69002 Lyon"}, {"SAS Domaine des Saules, réceptions", "Route de Villefranche", "69380 Lozanne"}},
    };
    // The first two clients are the first seller's neighbours, the last two the second's; the taxidermist works for
    // hunters, the workshop for a museum or a society.
    const size_t iClient = iVendeur * 2 + size_t(tour + tirage.De(0, 1)) % 2;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme ")) && !f.Client.startsWith(U("Mlle "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Client :"), U("Adressé à"), U("Facturé à :"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("Code client : "), U("Votre compte ")}) + tirage.Un({U("C"), U("411")}) + tirage.Chiffres(4);

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        // The laundry's invoices are due at the end of the month, the taxidermist's on receipt.
        if (genre == gLinge) f.Echeance = QDate(f.Date.year(), f.Date.month(), 1).addMonths(1).addDays(-1);
        else if (genre == gNaturaliste) f.Echeance = f.Date;
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 10, 15, 30, 45}));
    }
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date limite de paiement : "), U("À régler avant le "), U("Payable le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir"), U("Avoir sur facture")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 2) == 0 ? U("Facture de solde")
                          : genre == gNaturaliste && franchise && tirage.De(0, 2) == 0 ? U("Note")
                          : genre == gLinge && tirage.De(0, 2) == 0 ? U("Relevé mensuel - Facture")
                                                                    : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ")
                                    : tirage.Un({U("Facture n° "), U("N° de facture : "), U("N° : "), U("Référence : "), U("Facture N° "), U("Numéro : ")});
    const QString motDate = avoir ? tirage.Un({U("Date : "), U("Émis le ")}) : tirage.Un({U("Date : "), U("Date de la facture : "), U("Émise le "), U("Le ")});
    const QString devis = U("D") + QString::number(annee % 100) + u'-' + tirage.Chiffres(3);

    // References above the table that are not the invoice's own, and the one a frame of references shows. A deposit
    // paid is paid between the order and the invoice.
    QStringList autres;
    QString motReference, reference;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 6) : -tirage.De(25, 70));
    const QDate verse = commande.addDays(tirage.De(0, 5));
    // The laundry's month: the one before the invoice's.
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    if (genre == gMacon) {
        motReference = U("Devis"), reference = devis;
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2]) << U("Selon devis n° ") + devis + U(" accepté le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte)
            autres << U("Travaux exécutés du ") + DateHuit(commande.addDays(tirage.De(10, 20)), 0) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(1, 6)), 0);
    } else if (genre == gBijou) {
        const QString enveloppe = U("E") + tirage.Chiffres(5);
        motReference = U("Enveloppe"), reference = enveloppe;
        autres << U("Dépôt du ") + DateHuit(f.Date.addDays(-tirage.De(5, 20)), tirage.FormeDate) + U(", enveloppe n° ") + enveloppe;
        if (avoir)
            autres << U("Avoir sur notre facture n° BJ-") + f.Date.addDays(-tirage.De(10, 40)).toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3)
                   << U("Motif : réparation reprise, non conforme");
    } else if (genre == gLinge) {
        const QDate fin = mois.addMonths(1).addDays(-1);
        motReference = U("Mois"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        autres << tirage.Un({U("Linge livré du "), U("Période du ")}) + DateHuit(mois, 0) + U(" au ") + DateHuit(fin, 0)
               << U("Contrat d'entretien n° CT") + tirage.Chiffres(5) + U(" - tournée ") + QString::number(tirage.De(1, 9));
        if (avoir)
            autres << U("Avoir sur facture n° BL") + QString::number(mois.year()) + mois.toString(QStringLiteral("MM")) + tirage.Chiffres(3)
                   << U("Motif : pièces perdues lors du traitement");
    } else if (genre == gNaturaliste) {
        motReference = U("Dossier"), reference = U("DS") + tirage.Chiffres(4);
        autres << U("Dépôt de l'animal le ") + DateHuit(commande, tirage.FormeDate) + U(", dossier ") + reference
               << U("Déclaration de détention n° ") + tirage.Chiffres(2) + u'-' + tirage.Chiffres(6) + U(" (plan de chasse)");
    } else if (genre == gRucher) {
        const QString bon = U("BL") + tirage.Chiffres(6);
        motReference = U("Bon de livraison"), reference = bon;
        autres << U("Votre commande n° CDE") + tirage.Chiffres(5) + U(" du ") + DateHuit(commande, tirage.FormeDate) << U("Livraison : bon n° ") + bon + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(0, 4)), 0);
    } else {
        const QString bat = U("BAT-") + tirage.Chiffres(4);
        motReference = U("BAT"), reference = bat;
        autres << U("Mariage du ") + DateHuit(f.Date.addDays(tirage.De(20, 90)), 1) << U("Bon à tirer n° ") + bat + U(" validé le ") + DateHuit(commande.addDays(tirage.De(1, 4)), 0);
    }
    // The header.
    TkEnTeteGroupes e;
    e.Nom = U(v.Nom), e.Entete = entete, e.Client = blocClient, e.MotClient = motClient, e.Titre = titre;
    e.MotNumero = motNumero, e.MotDate = motDate, e.Date = date, e.MotEcheance = motEcheance, e.Ville = ville;
    e.MotReference = motReference, e.Reference = reference, e.Avoir = avoir, e.Echeance = echeance;
    PoserEnTeteGroupes(tirage, b, f, e, franchise ? tirage.Un(std::vector<int>{3, 3, 0, 4}) : tirage.De(0, 4));

    // The lines, by trade.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.8}, {cUnite, 1.2}, {cQte, 1.4}, {cPu, 2.3}, {cRemise, 1.5}, {cMontant, 2.6}, {cTaux, 1.5}};
    std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total H.T.")};
    std::vector<QString> motsTtc = avoir ? std::vector<QString>{U("Total TTC"), U("Montant de l'avoir TTC"), U("Total avoir TTC")}
                                         : std::vector<QString>{U("Total TTC"), U("Montant TTC"), U("Net à payer")};
    QStringList mentions;
    QString motDejaRegle;
    const auto avecRemise = [&] {
        return std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleGroupe& a) { return a.Remise != 0; });
        });
    };
    // A surface in square metres, to the centimetre squared.
    const auto surface = [&](int AMin, int AMax) { return tirage.De(AMin * 100, AMax * 100) / 100.0; };

    if (genre == gMacon) {
        const double taux = professionnel ? 20 : 10;
        if (acompte) {
            const double montantDevis = tirage.De(80, 600) * 25;
            TkArticleGroupe a = ArticleGroupe(U("Acompte de 30 % à la commande\nDevis n° ") + devis + U(" d'un montant de ") + tirage.Argent(montantDevis) + U(" HT"),
                                              U("forfait"), 1, Centimes(montantDevis * 0.3), taux);
            a.Ref = U("1");
            OuvrirGroupe(groupes).Articles.append(a);
        } else {
            static const char* const postes[] = {"Installation de chantier", "Terrassement", "Fondations", "Élévation des murs", "Dallage", "Enduits de façade"};
            const bool sousTotaux = tirage.De(0, 1);
            const int n = tirage.De(2, 4);
            const int premier = tirage.De(0, 2);
            for (int p = 0; p < n; ++p) {
                const int k = (premier + p) % 6;
                const QString poste = U(postes[k]);
                TkGroupeLignes& g = OuvrirGroupe(groupes, QString::number(p + 1) + U(". ") + poste.toUpper(), sousTotaux ? U("Sous-total ") + poste.toLower() : QString());
                if (k == 0) {
                    g.Articles.append(ArticleGroupe(U("Amenée et repli du matériel, clôture de chantier"), U("forfait"), 1, tirage.Un(std::vector<double>{350, 480}), taux));
                    if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Location de bétonnière, semaine"), U("sem."), tirage.De(1, 3), 65, taux));
                } else if (k == 1) {
                    g.Articles.append(ArticleGroupe(U("Fouilles en rigoles à la pelle mécanique"), U("m³"), surface(4, 30), tirage.Un(std::vector<double>{38, 45}), taux));
                    g.Articles.append(ArticleGroupe(U("Évacuation des terres en décharge"), U("m³"), surface(3, 20), 32.5, taux));
                } else if (k == 2) {
                    g.Articles.append(ArticleGroupe(U("Semelles filantes en béton armé dosé à 350 kg\nFerraillage HA compris"), U("m³"), surface(2, 12), 235, taux));
                    if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Hérisson de cailloux 20/40, épaisseur 15 cm"), U("m²"), surface(10, 60), 18.6, taux));
                } else if (k == 3) {
                    g.Articles.append(ArticleGroupe(U("Mur en parpaings de 20\nHourdés au mortier, chaînages compris"), U("m²"), surface(15, 90), tirage.Un(std::vector<double>{62, 68.5}), taux));
                    g.Articles.append(ArticleGroupe(U("Linteau béton préfabriqué"), U("u"), tirage.De(1, 6), 48, taux));
                } else if (k == 4) {
                    g.Articles.append(ArticleGroupe(U("Dalle béton 12 cm sur treillis soudé"), U("m²"), surface(12, 70), 54, taux));
                } else {
                    g.Articles.append(ArticleGroupe(U("Enduit monocouche gratté, teinte au choix"), U("m²"), surface(30, 160), tirage.Un(std::vector<double>{29, 33.5}), taux));
                    if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Échafaudage de pied, montage et location"), U("forfait"), 1, 690, taux));
                }
            }
            if (tirage.De(0, 2) == 0) groupes.last().Articles.append(ArticleGroupe(U("Nettoyage de fin de chantier, offert"), U("forfait"), 1, 0, taux));
            if (solde) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Déduction acompte du ")}) + DateHuit(verse, 0);
            for (qsizetype p = 0; p < groupes.size(); ++p)
                for (qsizetype i = 0; i < groupes[p].Articles.size(); ++i) groupes[p].Articles[i].Ref = QString::number(p + 1) + u'.' + QString::number(i + 1);
        }
        colonnes = {cRef, cDes, cUnite, cQte, cPu, cMontant};
        titres = {{cRef, U("N°")}, {cDes, tirage.Un({U("Désignation"), U("Nature des ouvrages")})}, {cUnite, U("U")}, {cQte, U("Qté")},
                  {cPu, tirage.Un({U("PU HT"), U("Prix unitaire")})}, {cMontant, tirage.Un({U("Total HT"), U("Montant HT")})}};
        largeurs[cRef] = 1.0;
        largeurs[cDes] = 16.5 - 1.0 - 1.2 - 1.4 - 2.3 - 2.6;
        if (!professionnel)
            mentions << U("TVA à 10 % : travaux dans un logement achevé depuis plus de deux ans, attestation du client conservée.");
        mentions << U("Travaux couverts par notre assurance décennale. Réserve de propriété jusqu'au paiement intégral.");
    } else if (genre == gBijou) {
        static const std::vector<std::tuple<const char*, const char*, double>> travaux = {
            {"MISE", "Mise à taille d'une bague or, +2 tailles", 45},
            {"FERM", "Remplacement fermoir mousqueton or 750", 68},
            {"SERT", "Sertissage d'un diamant 0,10 ct (pierre du client)", 55},
            {"RHOD", "Rhodiage et polissage", 35},
            {"CHAI", "Soudure d'une chaîne or jaune", 28},
            {"PILE", "Changement de pile et étanchéité", 18}};
        if (avoir) {
            const auto& [ref, nom, prix] = travaux[size_t(AIndice) % travaux.size()];
            TkArticleGroupe a = ArticleGroupe(U(nom) + U(" - reprise"), {}, 1, prix, 20);
            a.Ref = U(ref);
            OuvrirGroupe(groupes).Articles.append(a);
        } else {
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            for (int i = 0, n = tirage.De(1, 3); i < n; ++i) {
                const auto& [ref, nom, prix] = travaux[size_t(AIndice + i * 2) % travaux.size()];
                TkArticleGroupe a = ArticleGroupe(U(nom), {}, tirage.De(0, 3) == 0 ? 2 : 1, prix, 20, tirage.De(0, 3) == 0 ? 10 : 0);
                a.Ref = U(ref);
                g.Articles.append(a);
            }
            if (tirage.De(0, 1)) {
                const double poids = tirage.De(28, 62) / 10.0;
                TkArticleGroupe a = ArticleGroupe(U("Alliance jonc or jaune 750 millièmes\nLargeur 3 mm, poids ") + QString::number(poids, 'f', 1).replace(u'.', u',') + U(" g"), {}, 1,
                                                  tirage.Un(std::vector<double>{390, 445, 520}), 20);
                a.Ref = U("CREA");
                g.Articles.append(a);
                TkArticleGroupe gr = ArticleGroupe(U("Gravure intérieure (prénom et date), offerte"), {}, 1, 0, 20);
                gr.Ref = U("GRAV");
                g.Articles.append(gr);
            }
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, tirage.Un({U("Désignation"), U("Travaux")})}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise")}, {cMontant, U("Montant HT")}};
        largeurs[cRef] = 1.6;
        largeurs[cDes] = 16.5 - 1.6 - 1.4 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        mentions << U("Les objets non retirés dans un délai d'un an sont réputés abandonnés. Garantie des travaux : 1 an.");
    } else if (genre == gLinge) {
        static const std::vector<std::tuple<const char*, const char*, double>> pieces = {
            {"Nappe 180 x 180 blanche", "pce", 1.35}, {"Serviette de table 50 x 50", "pce", 0.32}, {"Tablier de service", "pce", 0.95},
            {"Veste de cuisine", "pce", 2.4}, {"Torchons et lavettes (au poids)", "kg", 3.1}, {"Nappe 250 x 140 ivoire", "pce", 1.6}};
        if (avoir) {
            const auto& [nom, unite, prix] = pieces[size_t(AIndice) % 4];
            OuvrirGroupe(groupes).Articles.append(ArticleGroupe(U(nom) + U(" perdue, remboursement à la valeur"), U("pce"), tirage.De(1, 6), Centimes(prix * 12), 20));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            QDate debut = mois;
            int semaines = 0;
            while (debut.month() == mois.month() && semaines < 5) {
                const QDate fin = std::min(debut.addDays(7 - debut.dayOfWeek()), mois.addMonths(1).addDays(-1));
                TkGroupeLignes& g = OuvrirGroupe(groupes, U("Semaine ") + QString::number(debut.weekNumber()) + U(" (") + DateHuit(debut, 3) + U(" - ") + DateHuit(fin, 3) + u')',
                                                 sousTotaux ? U("Total semaine ") + QString::number(debut.weekNumber()) : QString());
                for (int i = 0, n = tirage.De(2, 4); i < n; ++i) {
                    const auto& [nom, unite, prix] = pieces[size_t(AIndice + semaines + i) % pieces.size()];
                    const double qte = U(unite) == U("kg") ? tirage.De(50, 400) / 10.0 : tirage.De(10, 240);
                    g.Articles.append(ArticleGroupe(U(nom), U(unite), qte, prix, 20));
                }
                debut = fin.addDays(1);
                ++semaines;
            }
            TkGroupeLignes& l = OuvrirGroupe(groupes, U("Forfaits"));
            l.Articles.append(ArticleGroupe(U("Location du stock de linge, mensuelle"), U("mois"), 1, tirage.Un(std::vector<double>{85, 120, 145}), 20));
            if (tirage.De(0, 1)) l.Articles.append(ArticleGroupe(U("Frais de collecte et livraison"), U("tournée"), tirage.De(4, 9), 12, 20));
        }
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        titres = {{cDes, tirage.Un({U("Article"), U("Désignation")})}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, tirage.Un({U("PU HT"), U("Prix pièce HT")})},
                  {cMontant, U("Montant HT")}};
        largeurs[cPu] = 2.6;
        largeurs[cDes] = 16.5 - 1.2 - 1.4 - 2.6 - 2.6;
        motsHt = {U("Total HT"), U("Total net HT"), U("Montant HT")};
        mentions << U("Toute réclamation sur le linge livré doit être faite sous 48 heures.");
    } else if (genre == gNaturaliste) {
        const double taux = franchise ? 0 : 20;
        static const std::vector<std::pair<const char*, double>> travaux = {
            {"Naturalisation tête de chevreuil en cape, sur écusson", 290}, {"Naturalisation tête de sanglier, gueule ouverte", 480},
            {"Naturalisation en pied d'un renard", 420}, {"Montage de bois de cerf sur massacre", 95}, {"Faisan en vol, naturalisation complète", 210}};
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const int n = franchise ? tirage.De(1, 3) : tirage.De(2, 4);
        QDate jour = commande;
        for (int k = 0; k < n; ++k) {
            const auto& [nom, prix] = travaux[size_t(AIndice + k * 2) % travaux.size()];
            TkArticleGroupe a = ArticleGroupe(U(nom), {}, franchise ? 1 : tirage.De(1, 2), prix, taux);
            a.Ref = jour.toString(QStringLiteral("dd/MM"));
            g.Articles.append(a);
            jour = jour.addDays(tirage.De(0, 9));
        }
        if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Socle en chêne massif, plaque gravée"), {}, 1, tirage.Un(std::vector<double>{45, 65}), taux));
        if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Yeux de verre de rechange, offerts"), {}, 1, 0, taux));
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        titres = {{cRef, U("Date")}, {cDes, tirage.Un({U("Prestation"), U("Travail")})}, {cQte, U("Nb")}, {cPu, U("Prix")}, {cMontant, U("Total")}};
        largeurs[cRef] = 1.4;
        largeurs[cDes] = 16.5 - 1.4 - 1.4 - 2.3 - 2.6;
        if (franchise) {
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << tirage.Un({U("TVA non applicable, art. 293 B du CGI."), U("TVA non applicable - article 293 B du Code général des impôts")});
        } else {
            mentions << U("Spécimens issus de chasse légale, traçabilité tenue au registre de l'atelier.");
        }
    } else if (genre == gRucher) {
        static const std::vector<std::tuple<const char*, const char*, double, double>> articles = {
            {"RDB10", "Ruche Dadant 10 cadres, bois, montée", 98, 20},   {"CAD10", "Cadres de corps Dadant filés inox, lot de 10", 16.9, 20},
            {"CIRE", "Cire gaufrée Dadant, le kg", 21.5, 20},          {"ENF", "Enfumoir inox 100 mm avec protège-main", 34, 20},
            {"SIR7", "Sirop de nourrissement 70 %, bidon 14 kg", 19.8, 5.5}, {"CAND", "Candi protéiné, pain de 2,5 kg", 8.7, 5.5},
            {"VAR", "Lanières de traitement varroa, sachet de 10", 27.5, 20}, {"VARE", "Vareuse d'apiculteur avec voile, coton", 42, 20}};
        const double remise = professionnel && tirage.De(0, 1) ? tirage.Un(std::vector<double>{5, 8}) : 0;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        for (int i = 0, n = tirage.De(3, 6); i < n; ++i) {
            const auto& [ref, nom, prix, taux] = articles[size_t(AIndice * 3 + i * 5) % articles.size()];
            const bool poids = U(ref) == U("CIRE");
            TkArticleGroupe a = ArticleGroupe(U(nom), {}, poids ? tirage.De(20, 150) / 10.0 : tirage.De(1, professionnel ? 30 : 6), prix, taux, remise);
            a.Ref = U(ref);
            g.Articles.append(a);
        }
        if (tirage.De(0, 1)) {
            TkArticleGroupe p = ArticleGroupe(U("Frais de port et emballage"), {}, 1, tirage.Un(std::vector<double>{12.5, 18, 24.9}), 20);
            p.Ref = U("PORT");
            g.Articles.append(p);
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, tirage.Un({U("Réf."), U("Code art.")})}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Rem. %")},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.6;
        largeurs[cDes] = 16.5 - 1.6 - 1.4 - 2.3 - 2.6 - 1.5 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise adhérents du syndicat et groupements apicoles.");
        mentions << U("Nourrissement des abeilles : TVA 5,5 %. Marchandises voyageant aux risques du destinataire.");
    } else {
        if (acompte) {
            const double montantDevis = tirage.De(30, 250) * 10;
            OuvrirGroupe(groupes).Articles.append(ArticleGroupe(U("Acompte de 40 % à la validation du BAT\nSelon devis n° ") + devis + U(" : ") + tirage.Argent(montantDevis) + U(" HT"),
                                                                {}, 1, Centimes(montantDevis * 0.4), 20));
        } else {
            static const std::vector<std::tuple<const char*, const char*, double>> papeterie = {
                {"Faire-part 2 volets, papier coton 300 g", "Impression typographique, 1 couleur, enveloppes kraft", 3.2},
                {"Carton d'invitation au dîner, 10 x 15 cm", "Impression numérique recto, papier vergé ivoire", 1.1},
                {"Menus de table, format A5", "Impression dorure à chaud, papier velours 350 g", 2.45},
                {"Marque-places pliés", "Prénoms imprimés, papier texturé", 0.6},
                {"Livret de cérémonie, 8 pages", "Agrafé, couverture papier calque", 2.9}};
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            for (int i = 0, n = tirage.De(2, 4); i < n; ++i) {
                const auto& [nom, detail, prix] = papeterie[size_t(AIndice + i) % papeterie.size()];
                g.Articles.append(ArticleGroupe(U(nom) + u'\n' + U(detail), {}, tirage.De(1, 3) * 50, prix, 20));
            }
            g.Articles.append(ArticleGroupe(U("Création graphique et maquette personnalisée"), {}, 1, tirage.Un(std::vector<double>{120, 180}), 20));
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Calligraphie des enveloppes, offerte"), {}, 1, 0, 20));
            if (solde) motDejaRegle = tirage.Un({U("Acompte réglé le "), U("Moins acompte du ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cQte, cPu, cMontant};
        titres = {{cDes, tirage.Un({U("Désignation"), U("Votre commande")})}, {cQte, U("Qté")}, {cPu, tirage.Un({U("PU HT"), U("Prix unit. HT")})}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = 16.5 - 1.4 - 2.3 - 2.6;
        mentions << U("Le bon à tirer validé engage le client sur l'orthographe et la mise en page.");
    }
    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Solde dû"), U("Reste à payer"), U("Net à payer")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Cet avoir sera déduit de votre prochaine facture."), U("Remboursement par virement sous 30 jours.")});
    else if (franchise)
        pied << tirage.Un({U("Règlement à réception, par chèque, espèces ou virement."), U("Payable au comptant. Pas d'escompte pour paiement anticipé.")});
    else
        pied << VirementSix(tirage, {U("Virement : IBAN FR76 "), U("Nos coordonnées bancaires : IBAN FR76 "), U("RIB - IBAN FR76 ")},
                            {U("CEPAFRPP131"), U("CMCIFR2A"), U("BNPAFRPPXXX"), U("AGRIFRPP882")})
             << (professionnel ? U("En cas de retard de paiement : pénalités au taux de trois fois le taux d'intérêt légal et indemnité forfaitaire de 40 € pour frais de recouvrement.")
                               : U("Pas d'escompte pour règlement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireSeiziemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(16, DessinerSeiziemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
