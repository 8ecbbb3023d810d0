#pragma once
// The import benchmark's twenty-fourth set: invoices of six more trades, drawn from how French small businesses'
// invoices look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor
// file, that file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and
// the layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   cidrerie     a cider maker of the Pays d'Auge selling to a crêperie, a delicatessen, a wine shop and a works
//                council: Réf. | Désignation | Cond. | Qté | Unité | PU HT | Rem. | Montant HT | TVA (the reference
//                optional), cider, perry, pommeau and calvados at 20 %, apple juice, cider vinegar and cider jelly at
//                5,5 %, the bottle's size in its own column; the crêperie's month in sections per delivery note
//                (« BL 3107 du 04/03/25 », « Livraison du mardi 4 mars 2025 ») with or without « Total BL », kegs
//                and crates on deposit at 0 % and the empty kegs taken back at a negative price, tasting glasses
//                free; the delicatessen's cartons with 5 % off from ten cartons; the works council's Christmas gift
//                boxes, the greeting cards free, the delivery at 20 %; a credit note for bottles broken on the way,
//                citing the invoice (20 % and 5,5 %).
//   agricole     an agricultural contractor for two farms, a town and a horse owner, all at 20 %: Date | Travaux |
//                (Parcelle) | Qté | Unité | PU HT | Remise | Montant HT, the first farm's work in sections per plot
//                (« Parcelle « La Grande Pièce » - blé tendre - 14,32 ha ») with or without « Total parcelle »,
//                the hectares to two decimals, the bales by the piece, the silage chopper and the trailers by the
//                hour, 5 % off the harvest for the first farm; the second farm's plot in a column of its own; the
//                town's roads in sections (« Voie communale n° 12 - Les Aulnaies ») by the kilometre of verge and
//                the metre of ditch; the horse owner's hay baled and wrapped; a credit note for a plot harvested
//                once and charged twice, citing the invoice.
//   spectacle    a children's theatre company selling its shows to a town, a school, a media library and a works
//                council: the show's sale at 5,5 % over two rows (the show, then the performance's day and hour),
//                travel by the kilometre and the artists' meals with it at 5,5 %, a shadow-theatre workshop by the
//                hour at 20 %, the children's snack at 10 %, the set-up and rehearsal free, 8 % off the school's
//                performances; the town's deposit at the contract's signature (30 %), then its balance deducting
//                it below the totals.
//   vitrail      a stained glass workshop: a town's church windows restored in sections per bay
//                (« Baie n° 3 - saint Martin partageant son manteau - 1,20 x 2,80 m ») with or without « Total de la
//                baie », the scaffolding in a section of its own, all at 20 %; a front door panel made and fitted in
//                an old house at 10 %, its deposit (40 % of the quote), then its balance where the deposit is a line
//                at a negative price; a bakery's sign in glass with 5 % off at 20 %; a weekend course at 20 %, the
//                tools lent free.
//   secrétariat  a remote secretary under the small-business exemption (« TVA non applicable, art. 293 B du CGI »,
//                lines at 0 %, total = net to pay) for a doctor, a plumber, a law firm and a physiotherapist: the
//                month's subscription, the calls beyond the package by the call, appointments by the piece, typing
//                by the page, bookkeeping by the hour, stamps passed on, the call forwarding set up free, 10 % off the
//                doctor's subscription; the law firm's month in two sections with or without « Sous-total »; a
//                credit note for calls counted twice, citing the invoice; one in five a secretarial firm at 20 % with
//                the stamps at 0 %.
//   façade       a façade renovator: a house's render at 10 % and its outside insulation at 5,5 %, a block of flats'
//                render at 10 % with 3 % off for the managing agent, a shop front at 20 %: sections « INSTALLATION DE
//                CHANTIER », « PRÉPARATION DES SUPPORTS », « REVÊTEMENTS », « ISOLATION PAR L'EXTÉRIEUR » with or
//                without subtotals, or one list with codes, scaffolding and render by the square metre, cracks and
//                sills by the running metre, the clearing of rubble free; the house's deposit in two lines (one per
//                rate), then its balance deducting the deposit below the totals.
//
// Titles: « FACTURE », « Facture », « Facture de vente » (the cider maker), « Relevé mensuel » (the crêperie, the
// secretary's monthly invoices), « Facture de travaux » (the contractor, the façade), « Note de prestations » (the
// secretary), « FACTURE D'ACOMPTE », « Facture d'acompte », « Facture de solde », « Facture - solde des travaux »,
// « AVOIR », « Avoir », « Facture d'avoir ».
// Headers, in six arrangements: the seller, the client on the right, the title, then a small bordered box against the
// right margin with headings over values (« Facture n° », « N° », « Numéro », « Date », « Échéance »), the reference
// in a line under it on the right; the seller, the client on the right, then one bold title line « FACTURE n° X du
// D »; a sentence under the title (« Nous avons l'honneur de vous adresser ci-dessous notre facture n° X, établie le
// D. », « Document n° X du D. », « Veuillez trouver le détail de la facture X datée du D. »); the client on the right,
// then the title over a stack of labels (« Numéro : », « N° : », « Date de facturation : », « Date : », « En date
// du », « Code client : »); the seller on the left and the title, « N° X » and « En date du D » on the right of one
// borderless row, the client under it; a letter: « Ville, le D » on the right, then « Objet : Facture n° X ». Beside
// them the document's reference (« Mois », « Période », « Bon de commande », « Votre commande », « Campagne »,
// « Contrat de cession », « Devis », « Devis accepté », « Marché », « Inscription », « Chantier »), or on a credit
// note the invoice it corrects (« Facture d'origine », « Sur facture »).
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the deliveries', the works', the performances', the months', the quote's and the contract's, the
// deposit's, the corrected invoice's, a due date.
// Numbers that are not the invoice's: SIRET, RCS or trade directory, APE code, intra-community VAT number, IBAN,
// telephone, postcode, the excise number, the spraying approval, the show licence, the builders' insurance and
// quality label, the delivery notes, the plots' areas, the roads' numbers, the bays' sizes, the quotes, the contracts,
// the corrected invoice's, the client's code, sizes and per cents in designations.
// Totals: « Total HT », « Montant HT », « Total hors taxe », « Base HT »; VAT « TVA 20 % », « TVA à 5,5 % »,
// « T.V.A. 10 % », « Montant TVA »; with VAT « Total TTC », « Montant à payer », « Net à payer TTC », « Total à
// régler », « Montant TTC »; after a deposit « Reste dû », « Solde à payer », « Restant à régler »; the credit notes'
// « Montant de l'avoir TTC », « Total TTC avoir », « Avoir TTC »; under the exemption « Total net », « Montant
// total », « Net à payer ».
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent. The truth of a credit note is its amounts as
// printed.
// Included by Kelto.Import.bench.cpp after the twenty-third set; uses the sixth set's blocks and writers and the
// eighth's date forms. Each section's lines are gathered in a list of their own and the section appended whole, and
// every frame of the header is filled before it is appended, so that nothing refers into a list while it grows.

const char* const kMisesEnPageVingtQuatre[] = {"cidrerie", "agricole", "spectacle", "vitrail", "secrétariat", "façade"};

// Draws the invoice AIndice of the twenty-fourth set.
inline TkDocumentSix DessinerVingtQuatriemeSerie(int AIndice) {
    enum { gCidre, gAgricole, gSpectacle, gVitrail, gSecretariat, gFacade, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageVingtQuatre));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The index mixed into the seed, so that neighbouring documents draw apart.
    uint32_t graine = uint32_t(AIndice) * 0x9E3779B9u + 24u;
    graine ^= graine >> 16, graine *= 0x85EBCA6Bu, graine ^= graine >> 13, graine *= 0xC2B2AE35u, graine ^= graine >> 16;
    TkTirageSix tirage(graine, b);

    // The client of each turn: the crêperie twice (two months), the first farm twice (the invoice, then the credit
    // note), the town's theatre twice (the deposit, then the balance), the house's door panel twice (the same), the
    // doctor twice (a month, then the credit note), the house's façade twice (the deposit, then the balance).
    static const int kClients[kGenres][5] = {{0, 1, 2, 0, 3}, {0, 1, 2, 3, 0}, {0, 1, 0, 3, 2}, {0, 1, 2, 1, 3}, {0, 1, 2, 3, 0}, {0, 1, 2, 0, 3}};
    const size_t iClient = size_t(kClients[genre][std::min(tour, 4)]);

    // The kind: credit notes among the cider maker's, the contractor's and the secretary's; deposit invoices among the
    // theatre's, the glass workshop's and the façade's, each followed by a balance invoice; the secretary under the
    // small-business exemption but once.
    const bool avoir = (genre == gCidre && tour == 2) || (genre == gAgricole && tour == 4) || (genre == gSecretariat && tour == 4);
    const bool acompte = (genre == gSpectacle && tour == 0) || (genre == gVitrail && tour == 1) || (genre == gFacade && tour == 0);
    const bool solde = (genre == gSpectacle && tour == 2) || (genre == gVitrail && tour == 3) || (genre == gFacade && tour == 3);
    const bool franchise = genre == gSecretariat && tour != 3;
    // The monthly invoices: the crêperie's deliveries and the secretary's months.
    const bool mensuel = !avoir && ((genre == gCidre && iClient == 0) || genre == gSecretariat);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");

    f.Date = QDate(2023, 5, 2).addDays(tirage.De(0, 990));
    // The monthly invoices are drawn up in the first days of the next month; the works council's gift boxes in
    // December; the harvest's invoices from August to October, the town's verges from June, the hay in summer; the
    // theatre's deposit some months before the shows, which are between October and June.
    if (mensuel) f.Date = QDate(f.Date.year(), f.Date.month(), 1).addDays(f.Date.day() % 5);
    else if (genre == gCidre && iClient == 3) f.Date = QDate(f.Date.year(), 12, 2).addDays(f.Date.day() % 16);
    else if (genre == gAgricole && (iClient == 0 || iClient == 1)) f.Date = QDate(f.Date.year(), 8, 5).addDays(f.Date.dayOfYear() % 80);
    else if (genre == gAgricole && iClient == 2) f.Date = QDate(f.Date.year(), 6, 10).addDays(f.Date.dayOfYear() % 120);
    else if (genre == gAgricole) f.Date = QDate(f.Date.year(), 6, 20).addDays(f.Date.day() % 40);
    else if (genre == gSpectacle && acompte) f.Date = QDate(f.Date.year(), 6, 1).addDays(f.Date.dayOfYear() % 90);
    else if (genre == gSpectacle) f.Date = QDate(f.Date.year(), 10, 3).addDays(f.Date.dayOfYear() % 230);
    const int annee = f.Date.year();
    const QString an = QString::number(annee % 100).rightJustified(2, u'0');
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    switch (genre) {
    case gCidre: f.Numero = avoir ? U("AVC") + an + u'/' + tirage.Chiffres(3) : U("FC") + an + u'-' + tirage.Chiffres(4); break;
    case gAgricole: f.Numero = avoir ? U("A-ETA-") + tirage.Chiffres(3) : U("ETA") + QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gSpectacle: f.Numero = acompte ? U("ACP") + an + tirage.Chiffres(2) : U("CIE-") + QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gVitrail: f.Numero = acompte ? U("AC") + an + u'-' + tirage.Chiffres(3) : U("V") + f.Date.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(2); break;
    case gSecretariat:
        f.Numero = !franchise ? U("TS") + tirage.Chiffres(6) : avoir ? U("AV") + QString::number(annee) + u'-' + tirage.Chiffres(2) : QString::number(annee) + u'-' + tirage.Chiffres(3);
        break;
    default: f.Numero = (acompte ? U("ACPT-") : U("FA-")) + an + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurVingtQuatre {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
        const char* Ape;
        const char* Greffe;  // the town of the trade register, or the département of the trade directory
        int Indicatif;       // the land line's first digit after 0
        bool Metiers;        // a craftsman in the trade directory rather than the trade register
    };
    static const std::vector<TkVendeurVingtQuatre> vendeurs[kGenres] = {
        {{"EARL Cidrerie du Clos Hébert", "Cidre, poiré, pommeau et calvados de producteur", "Le Clos Hébert, route de Lisieux", "14340 Cambremer", "1103Z", "Lisieux", 2,
          false},
         {"SARL Vergers de la Touques", "Cidrerie artisanale, jus de pomme et vinaigre de cidre", "8 chemin des Pressoirs", "14130 Pont-l'Évêque", "1103Z", "Lisieux", 2,
          false}},
        {{"SARL Travaux Agricoles Méreau", "Entreprise de travaux agricoles : moisson, pressage, ensilage", "La Ferme Neuve, D 939", "28150 Voves", "0161Z", "Chartres", 2,
          false},
         {"ETA Beauce Services", "Moisson, ensilage, transport et entretien de fossés", "ZA du Moulin, 4 rue de la Forge", "28310 Janville-en-Beauce", "0161Z", "Chartres", 2,
          false}},
        {{"Compagnie Les Ombres Vagabondes", "Théâtre d'ombres et de marionnettes pour le jeune public", "Maison des compagnies, 17 rue Saint-Jean", "69005 Lyon", "9001Z",
          "Lyon", 4, false},
         {"SARL Théâtre du Petit Hublot", "Création et diffusion de spectacles pour l'enfance", "42 montée de la Grande-Côte", "69001 Lyon", "9001Z", "Lyon", 4, false}},
        {{"Atelier Verre et Lumière", "Vitraux d'art, création et restauration", "11 rue de la Cité", "10000 Troyes", "2312Z", "de l'Aube", 3, true},
         {"SARL Vitraux Champenois Delorme", "Restauration de vitraux anciens, verrières, vitraux Tiffany", "5 quai Lafontaine", "10000 Troyes", "2312Z", "Troyes", 3, false}},
        {{"Sandrine Lefort - Télésecrétariat", "Permanence téléphonique, frappe, saisie administrative", "6 rue Castetnau", "64000 Pau", "8211Z", "Pau", 5, false},
         {"SAS Secrétariat Pyrénées Services", "Télésecrétariat médical et juridique, accueil téléphonique", "27 cours Bosquet", "64000 Pau", "8211Z", "Pau", 5, false}},
        {{"SARL Façades Occitanes Ribeiro", "Ravalement, enduits, isolation thermique par l'extérieur", "Parc d'activités Garosud, 290 rue de l'Industrie", "34070 Montpellier",
          "4334Z", "Montpellier", 4, false},
         {"Enduits et Façades Sabatier", "Ravalement de façades, imperméabilité, peinture extérieure", "14 avenue de Toulouse", "34080 Montpellier", "4334Z", "de l'Hérault", 4,
          true}},
    };
    const size_t iVendeur = genre == gSecretariat ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurVingtQuatre& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    // A mobile number starts with 06 or 07, a land line with 01 to 05.
    const bool portable = franchise || tirage.De(0, 4) == 0;
    const QString telephone = U("0") + QString::number(portable ? tirage.De(6, 7) : v.Indicatif) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2);
    QStringList entete;
    if (tirage.De(0, 1)) entete = QStringList{U(v.Activite), U(v.Rue), U(v.Ville)};
    else entete = QStringList{U(v.Rue) + U(", ") + U(v.Ville), U(v.Activite)};
    entete << tirage.Un(portable ? std::vector<QString>{U("Portable "), U("Mob. ")} : std::vector<QString>{U("Tél. "), U("Standard : "), U("T. ")}) + telephone;
    const QString forme = U(v.Nom).section(u' ', 0, 0);
    const bool societe = forme == u"SARL" || forme == u"SAS" || forme == u"EARL";
    if (tirage.De(0, 1))
        entete.last() += U(" - contact@") + U(v.Nom).section(u' ', societe ? 1 : 0, -1).toLower().remove(QRegularExpression(QStringLiteral("[^a-z]"))).left(16) + U(".fr");
    if (franchise) {
        entete << U("Entrepreneur individuel - SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - NAF ")}) + U(v.Ape);
    } else {
        QString immatriculation = v.Metiers ? U("Immatriculé au répertoire des métiers ") + U(v.Greffe) + U(", SIREN ") + siren : U("RCS ") + U(v.Greffe) + u' ' + siren;
        if (societe)
            immatriculation = forme + U(" au capital de ") + Montant(tirage.De(1, 60) * 1000, true).section(u',', 0, 0) + U(" € - ") + immatriculation;
        entete << immatriculation
               << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + U(" - code APE ") + U(v.Ape) + tirage.Un({U(" - TVA intracommunautaire FR"), U(" - N° TVA FR")}) +
                      tirage.Chiffres(2) + QString(siren).remove(u' ');
    }
    if (genre == gCidre)
        entete << U("Entrepositaire agréé, n° d'accise FR0") + tirage.Chiffres(5) + u'E' + tirage.Chiffres(4) + U(" - AOP Pays d'Auge");
    else if (genre == gAgricole)
        entete << U("Agrément pour l'application de produits phytopharmaceutiques n° CE") + QString::number(28) + U("0") + tirage.Chiffres(4);
    else if (genre == gSpectacle)
        entete << U("Licence d'entrepreneur de spectacles PLATESV-R-") + QString::number(annee - tirage.De(1, 4)) + U("-00") + tirage.Chiffres(4);
    else if (genre == gVitrail)
        entete << U("Assurance décennale n° ") + tirage.Chiffres(8) + tirage.Un({U(", atelier labellisé Artisan d'art"), QString()});
    else if (genre == gFacade)
        entete << U("Qualification RGE n° E-E") + tirage.Chiffres(6) + U(" - décennale contrat n° ") + tirage.Chiffres(3) + u'.' + tirage.Chiffres(4) + u'.' +
                      tirage.Chiffres(2);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Crêperie La Bolée d'Or", "3 rue de la Halle aux Grains", "14100 Lisieux"}, {"Épicerie fine Au Panier Normand", "22 rue du Dauphin", "14600 Honfleur"},
         {"Cave Saint-Ouen SARL", "71 rue Saint-Ouen", "14000 Caen"}, {"CSE Laiteries de la Vallée d'Auge", "Comité social et économique, route de Caen", "14370 Méry-Bissières"}},
        {{"GAEC des Trois Chênes", "Ferme de la Chapelle", "28150 Allonnes"}, {"EARL Pasquier-Lhomme", "12 rue du Puits", "28310 Toury"},
         {"Mairie de Baignolet", "Service voirie, 1 place de l'Église", "28150 Baignolet"}, {"Mme Isabelle Garnier", "Écurie du Bois Joli, lieu-dit Beauvilliers", "28150 Voves"}},
        {{"Mairie de Villeurbanne", "Direction des affaires culturelles, place Lazare-Goujon", "69100 Villeurbanne"},
         {"École maternelle Jean-Macé", "14 rue Jean-Macé", "69007 Lyon"},
         {"CSE Rhône Énergies Services", "Commission enfance, 5 avenue Jean-Jaurès", "69007 Lyon"},
         {"Médiathèque de Vaise", "Place Valmy", "69009 Lyon"}},
        {{"Commune de Saint-Parres-aux-Tertres", "Hôtel de ville, 1 place Charles-de-Gaulle", "10410 Saint-Parres-aux-Tertres"},
         {"M. et Mme Thierry Vallon", "9 rue de la Monnaie", "10000 Troyes"},
         {"Boulangerie Au Pain Troyen", "36 rue Émile-Zola", "10000 Troyes"},
         {"Mme Nathalie Roux", "3 allée des Tilleuls", "10150 Pont-Sainte-Marie"}},
        {{"Dr Mathieu Etcheverry", "Cabinet médical, 19 avenue de Lons", "64140 Billère"}, {"Plomberie Lacoste", "2 chemin de Bordeaux", "64230 Lescar"},
         {"SELARL Darrigrand et Associés", "Avocats, 8 rue Henri-IV", "64000 Pau"}, {"Cabinet de kinésithérapie des Halles", "4 place de la République", "64000 Pau"}},
        {{"M. et Mme Olivier Bastide", "18 rue des Amandiers", "34170 Castelnau-le-Lez"},
         {"Syndic Hérault Gestion, copropriété Le Belvédère", "45 avenue de Lodève", "34070 Montpellier"},
         {"Pharmacie de la Comédie", "6 place de la Comédie", "34000 Montpellier"},
         {"Mme Véronique Alary", "7 impasse des Cigales", "34830 Jacou"}},
    };
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    const QString codeClient = tirage.Un({U("C"), U("CLT-"), U("411")}) + tirage.Chiffres(4);
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Client"), U("Facturer à :"), U("Destinataire :"), U("À l'attention de"), QString(), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 2) == 0) blocClient << tirage.Un({U("Réf. client : "), U("Votre code : ")}) + codeClient;

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        if (acompte) f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 7, 15}));
        else if (genre == gSpectacle || (genre == gVitrail && iClient == 0)) f.Echeance = f.Date.addDays(30);  // the public accountant's delay
        else if (franchise || !professionnel) f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 10, 15}));
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{15, 30, 30, 45}));
    }
    const QString motEcheance = tirage.Un({U("Échéance : "), U("À régler avant le "), U("Paiement attendu le "), U("Date d'échéance : ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 2) != 0 ? (genre == gFacade ? U("Facture - solde des travaux") : U("Facture de solde"))
                          : mensuel && tirage.De(0, 1) ? U("Relevé mensuel")
                          : (genre == gAgricole || genre == gFacade) && tirage.De(0, 2) == 0 ? U("Facture de travaux")
                          : genre == gCidre && tirage.De(0, 2) == 0 ? U("Facture de vente")
                          : franchise && tirage.De(0, 2) == 0 ? U("Note de prestations")
                                                              : tirage.Un({U("FACTURE"), U("Facture")});
    // How the document speaks of itself in a sentence.
    const QString motPiece = avoir ? U("avoir") : U("facture");

    // What the document speaks of, and the lines above the table.
    QStringList autres;
    QString motReference, reference, factureCorrigee;
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    const QString moisEcrit = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(0, 8) : -tirage.De(30, 90));
    const QDate verse = commande.addDays(tirage.De(2, 10));
    const QDate corrigee = f.Date.addDays(-tirage.De(5, 28));
    const QDate travaux = f.Date.addDays(-tirage.De(1, 12));
    // The theatre's first performance: after the deposit, or just before the invoice.
    const QDate representation = acompte ? f.Date.addDays(tirage.De(60, 150)) : f.Date.addDays(-tirage.De(0, 6));
    const QString contrat = U("CC-") + an + u'-' + tirage.Chiffres(3);
    const QString devis = U("D") + an + tirage.Chiffres(4);
    if (genre == gCidre) {
        if (avoir) {
            factureCorrigee = U("FC") + QString::number(corrigee.year() % 100).rightJustified(2, u'0') + u'-' + tirage.Chiffres(4);
            autres << U("Avoir se rapportant à notre facture n° ") + factureCorrigee + U(" du ") + DateHuit(corrigee, tirage.FormeDate)
                   << tirage.Un({U("Bouteilles arrivées brisées, constatées à la réception par votre caviste"),
                                 U("Casse lors du transport, réserves portées sur le bon de livraison")});
        } else if (mensuel) {
            motReference = tirage.Un({U("Mois"), U("Période")}), reference = moisEcrit;
            autres << U("Récapitulatif des livraisons de ") + moisEcrit;
        } else if (iClient == 3) {
            motReference = U("Bon de commande"), reference = U("BC-CSE-") + tirage.Chiffres(3);
            autres << U("Colis de fin d'année commandés le ") + DateHuit(commande, tirage.FormeDate) + U(", livrés au siège le ") +
                          DateHuit(f.Date.addDays(-tirage.De(0, 3)), 1);
        } else {
            motReference = U("Votre commande"), reference = U("du ") + DateHuit(f.Date.addDays(-tirage.De(3, 10)), 3);
            autres << U("Livraison du ") + DateHuit(f.Date.addDays(-tirage.De(0, 2)), tirage.FormeDate) + U(" par nos soins");
        }
    } else if (genre == gAgricole) {
        if (avoir) {
            factureCorrigee = U("ETA") + QString::number(corrigee.year()) + u'-' + tirage.Chiffres(3);
            autres << U("Avoir partiel sur notre facture n° ") + factureCorrigee + U(" du ") + DateHuit(corrigee, tirage.FormeDate);
        } else if (iClient == 2) {
            motReference = U("Bon de commande"), reference = U("BC ") + QString::number(annee) + U("/0") + tirage.Chiffres(2);
            autres << U("Entretien des accotements et des fossés de la commune, campagne ") + QString::number(annee);
        } else {
            motReference = U("Campagne"), reference = QString::number(annee);
            autres << tirage.Un({U("Travaux réalisés du "), U("Chantiers du ")}) + DateHuit(travaux.addDays(-tirage.De(6, 20)), 3) + U(" au ") + DateHuit(travaux, 3);
        }
    } else if (genre == gSpectacle) {
        motReference = U("Contrat de cession"), reference = contrat;
        autres << tirage.Un({U("Spectacle « Le Voyage de Pipa », théâtre d'ombres, à partir de 3 ans"), U("« Le Voyage de Pipa », spectacle jeune public de 45 minutes")});
        if (acompte) autres << U("Contrat signé le ") + DateHuit(commande, 1) + U(" ; première représentation prévue le ") + DateHuit(representation, 1);
        else autres << U("Représentation(s) du ") + DateHuit(representation, tirage.FormeDate) + U(", ") + U(c[1]);
    } else if (genre == gVitrail) {
        motReference = tirage.Un({U("Devis"), U("Devis accepté")}), reference = devis;
        if (iClient == 0) {
            motReference = U("Marché"), reference = U("MAPA ") + QString::number(annee - 1) + U("-0") + tirage.Chiffres(2);
            autres << U("Restauration des vitraux de l'église Saint-Parre, tranche ferme");
        } else if (iClient == 3) {
            motReference = U("Inscription"), reference = U("Stage du ") + DateHuit(travaux, 3);
        } else {
            autres << U("Devis n° ") + devis + U(" accepté le ") + DateHuit(commande, tirage.FormeDate) +
                          (acompte ? U(", réalisation prévue sous huit semaines") : U(", pose effectuée le ") + DateHuit(travaux, tirage.FormeDate));
        }
    } else if (genre == gSecretariat) {
        if (avoir) {
            factureCorrigee = QString::number(corrigee.year()) + u'-' + tirage.Chiffres(3);
            autres << U("Rectification de la facture n° ") + factureCorrigee + U(" du ") + DateHuit(corrigee, tirage.FormeDate) + U(" (") + moisEcrit + u')';
        } else {
            motReference = tirage.Un({U("Période"), U("Mois")}), reference = moisEcrit;
            autres << tirage.Un({U("Prestations du mois de "), U("Relevé d'activité de ")}) + moisEcrit + tirage.Un({U(", contrat n° ") + codeClient, QString()});
        }
    } else {
        motReference = tirage.Un({U("Devis"), U("Chantier")});
        reference = motReference == u"Devis" ? U("DV-") + devis : U("CH-") + tirage.Chiffres(4);
        autres << U("Chantier : ") + (iClient == 1 ? U("résidence Le Belvédère, 45 avenue de Lodève, Montpellier") : U(c[1]) + U(", ") + U(c[2]));
        if (!acompte) autres << tirage.Un({U("Travaux exécutés du "), U("Période d'exécution : du ")}) + DateHuit(travaux.addDays(-tirage.De(8, 25)), 3) + U(" au ") + DateHuit(travaux, 3);
    }
    if (avoir) motReference = tirage.Un({U("Facture d'origine"), U("Sur facture")}), reference = factureCorrigee;

    // The header, in one of six arrangements; each frame is filled, then appended.
    const int formeEnTete = tirage.De(0, 5);
    const QString libelleNumero = avoir ? tirage.Un({U("Avoir n°"), U("N°")}) : tirage.Un({U("Facture n°"), U("N°"), U("Numéro")});
    const auto vendeurEtClient = [&](int ATailleNom) {
        tirage.Texte(U(v.Nom), true, ATailleNom);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
    };
    if (formeEnTete == 0) {
        // The title, then a small bordered box of headings over values against the right margin.
        vendeurEtClient(13);
        tirage.Texte(titre, true, 16);
        TkBlocSix boite;
        boite.Tableau = true, boite.ADroite = true;
        QList<TkCelluleSix> titresBoite = {TexteSix(libelleNumero, true), TexteSix(U("Date"), true)};
        QList<TkCelluleSix> valeursBoite = {TexteSix(f.Numero), TexteSix(date)};
        boite.Largeurs = {2.8, 2.6};
        if (echeance) {
            titresBoite << TexteSix(U("Échéance"), true);
            valeursBoite << TexteSix(DateHuit(f.Echeance, tirage.FormeDate));
            boite.Largeurs << 2.6;
        }
        boite.Entete = {titresBoite};
        boite.Corps = {valeursBoite};
        b.append(boite);
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference, false, 9, true);
    } else if (formeEnTete == 1) {
        // One bold title line holding the number and the date.
        vendeurEtClient(14);
        tirage.Texte(titre + tirage.Un({U(" n° "), U(" N° ")}) + f.Numero + tirage.Un({U(" du "), U(" - ")}) + date, true, 14);
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 2) {
        // The number and the date in a sentence under the title.
        vendeurEtClient(13);
        tirage.Texte(titre, true, 15);
        const int phrase = tirage.De(0, 2);
        if (phrase == 0)
            tirage.Texte(U("Nous avons l'honneur de vous adresser ci-dessous notre ") + motPiece + U(" n° ") + f.Numero + (avoir ? U(", établi le ") : U(", établie le ")) +
                         date + u'.');
        else if (phrase == 1)
            tirage.Texte(U("Document n° ") + f.Numero + U(" du ") + date + u'.');
        else
            tirage.Texte(U("Veuillez trouver le détail de ") + (avoir ? U("l'avoir ") : U("la facture ")) + f.Numero + (avoir ? U(" daté du ") : U(" datée du ")) + date + u'.');
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 3) {
        // The client on the right, then the title over a stack of labels.
        tirage.Texte(U(v.Nom), true, 12);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 16);
        QStringList pile;
        pile << tirage.Un({U("Numéro : "), U("N° : ")}) + f.Numero;
        const QString motDate = tirage.Un({U("Date de facturation : "), U("Date : "), U("En date du ")});
        pile << motDate + date;
        if (professionnel && tirage.De(0, 1)) pile << U("Code client : ") + codeClient;
        if (!reference.isEmpty()) pile << motReference + U(" : ") + reference;
        if (echeance) pile << motEcheance + DateHuit(f.Echeance, tirage.FormeDate);
        tirage.Texte(pile.join(u'\n'), false, 10);
    } else if (formeEnTete == 4) {
        // The seller on the left and the title, number and date on the right of one borderless row; the client under it.
        TkBlocSix rangee;
        rangee.Tableau = true, rangee.Bordures = false, rangee.Largeurs = {10.0, 7.0};
        rangee.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')),
                         TexteSix(titre + U("\nN° ") + f.Numero + tirage.Un({U("\nEn date du "), U("\nLe ")}) + date, true)}};
        b.append(rangee);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else {
        // A letter: the place and date on the right, then the object.
        vendeurEtClient(12);
        tirage.Texte(ville + U(", le ") + date, false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(U("Objet : ") + (avoir ? U("Avoir n° ") : acompte ? U("Facture d'acompte n° ") : U("Facture n° ")) + f.Numero, true, 11);
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
        tirage.Texte(tirage.Un({U("Madame, Monsieur,"), U("Madame, Monsieur, veuillez trouver ci-dessous le détail de nos prestations.")}));
    }
    tirage.Texte(QString());

    // The lines, by trade. Each section is gathered apart, then appended whole.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.6}, {cComplement, 1.8}, {cUnite, 1.3}, {cQte, 1.3}, {cPu, 2.1}, {cRemise, 1.4}, {cMontant, 2.4}, {cTaux, 1.3}};
    std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total hors taxe"), U("Base HT")};
    std::vector<QString> motsTtc = avoir ? std::vector<QString>{U("Montant de l'avoir TTC"), U("Total TTC avoir"), U("Avoir TTC")}
                                         : std::vector<QString>{U("Total TTC"), U("Montant à payer"), U("Net à payer TTC"), U("Total à régler"), U("Montant TTC")};
    QStringList mentions;
    QString motDejaRegle;
    const auto art = [](const QString& ARef, const QString& ADes, const QString& AUnite, double AQ, double AP, double ATaux, double ARemise = 0,
                        const QString& AComplement = QString()) {
        TkArticleGroupe a = ArticleGroupe(ADes, AUnite, AQ, AP, ATaux, ARemise);
        a.Ref = ARef, a.Complement = AComplement;
        return a;
    };
    const auto section = [&groupes](const QString& ATitre, const QList<TkArticleGroupe>& AArticles, const QString& ASousTotal = QString()) {
        if (!AArticles.isEmpty()) groupes.append(TkGroupeLignes{ATitre, AArticles, ASousTotal});
    };
    const auto avecRemise = [&groupes] {
        return std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleGroupe& a) { return a.Remise != 0; });
        });
    };
    const auto avecTaux = [&groupes](double ATaux) {
        return std::any_of(groupes.cbegin(), groupes.cend(), [ATaux](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [ATaux](const TkArticleGroupe& a) { return a.Taux == ATaux; });
        });
    };
    const auto avecRefs = [&groupes] {
        return std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleGroupe& a) { return !a.Ref.isEmpty(); });
        });
    };
    // The designation takes what the other columns leave of the page's width.
    const auto elargirDesignation = [&] {
        double reste = 16.5;
        for (const int k : colonnes)
            if (k != cDes) reste -= largeurs[k];
        largeurs[cDes] = reste;
    };
    const auto dejaRegle = [&] {
        return tirage.Un({U("Acompte versé le "), U("Acompte réglé le "), U("Déduction de l'acompte du ")}) + DateHuit(verse, tirage.Un(std::vector<int>{0, 1, 3}));
    };

    if (genre == gCidre) {
        struct TkBouteille {
            const char* Code;
            const char* Nom;
            const char* Detail;  // the second row, when the line takes two
            const char* Contenance;
            double Prix, Taux;
        };
        static const std::vector<TkBouteille> cave = {{"CB75", "Cidre brut fermier AOP Pays d'Auge", "bouché liège, récolte de l'année", "75 cl", 3.4, 20},
                                                      {"CD75", "Cidre doux fermier", "fermentation lente, 2,5 % vol.", "75 cl", 3.2, 20},
                                                      {"PO75", "Poiré de Domfront", "poires de haute tige", "75 cl", 4.6, 20},
                                                      {"PM70", "Pommeau de Normandie", "vieilli trois ans en fût de chêne", "70 cl", 14.9, 20},
                                                      {"CA70", "Calvados Pays d'Auge 6 ans", "double distillation, alambic à repasse", "70 cl", 31.5, 20},
                                                      {"JP1L", "Jus de pomme pur jus", "non filtré, pasteurisé", "1 l", 2.35, 5.5},
                                                      {"VC50", "Vinaigre de cidre", "non pasteurisé", "50 cl", 2.9, 5.5}};
        const auto bouteille = [&](const TkBouteille& AB, double AQ, double ARemise) {
            const bool deuxRangs = tirage.De(0, 2) == 0;
            return art(U(AB.Code), deuxRangs ? U(AB.Nom) + u'\n' + U(AB.Detail) : U(AB.Nom), U("bout."), AQ, AB.Prix, AB.Taux, ARemise, U(AB.Contenance));
        };
        if (avoir) {
            const TkBouteille& b1 = cave[size_t(AIndice) % 3];
            QList<TkArticleGroupe> casse = {art(U(b1.Code), U(b1.Nom) + U("\nbouteilles brisées au transport"), U("bout."), tirage.De(2, 9), b1.Prix, 20, 0, U(b1.Contenance))};
            if (tirage.De(0, 1)) casse << art(U("JP1L"), U("Jus de pomme pur jus, carton de 6 écrasé"), U("carton"), 1, 6 * 2.35, 5.5, 0, U("1 l"));
            section(QString(), casse);
        } else if (mensuel) {
            // The crêperie's month, a section per delivery note.
            const bool sousTotaux = tirage.De(0, 1);
            const int formeTitre = tirage.De(0, 1);
            QDate jour = mois.addDays(tirage.De(1, 4));
            int futsLivres = 0;
            for (int k = 0, n = tirage.De(2, 4); k < n; ++k) {
                QList<TkArticleGroupe> livraison;
                const QString bl = QString::number(tirage.De(3000, 3999));
                for (int j = 0, m = tirage.De(1, 3); j < m; ++j) livraison << bouteille(cave[size_t(AIndice + k + 3 * j) % 5], tirage.De(2, 8) * 6, 0);
                if (tirage.De(0, 1)) {
                    const int futs = tirage.De(1, 3);
                    futsLivres += futs;
                    livraison << art(U("FUT20"), U("Cidre brut à la pression, fût de 20 l"), U("fût"), futs, 62, 20, 0, U("20 l"))
                              << art(U("CSF"), U("Consigne fût inox"), U("u"), futs, 30, 0);
                }
                if (tirage.De(0, 3) == 0) livraison << art(U("VER"), U("Bolées de présentation, offertes"), U("u"), 12, 0, 20);
                const QString titreLivraison = formeTitre == 0 ? U("BL ") + bl + U(" du ") + DateHuit(jour, 3) : U("Livraison du ") + DateHuit(jour, 4);
                section(titreLivraison, livraison, sousTotaux ? U("Total BL") : QString());
                jour = jour.addDays(tirage.De(5, 9));
            }
            if (futsLivres > 0 && tirage.De(0, 1))
                section(QString(), {art(U("RCF"), U("Reprise de fûts vides consignés"), U("u"), std::min(futsLivres, tirage.De(1, 3)), -30, 0)});
        } else if (iClient == 3) {
            // The works council's gift boxes.
            const int coffrets = tirage.De(40, 160);
            QList<TkArticleGroupe> noel;
            noel << art(U("COF3"), U("Coffret Pays d'Auge\ncidre brut, pommeau 35 cl, gelée de cidre"), U("coffret"), coffrets, tirage.Un(std::vector<double>{24.9, 27.5}), 20);
            if (tirage.De(0, 1)) noel << art(U("GEL"), U("Gelée de cidre, pot de 220 g"), U("pot"), tirage.De(20, 60), 3.6, 5.5, 0, U("220 g"));
            if (tirage.De(0, 1)) noel << art(U("JPP"), U("Jus de pomme pétillant pour les enfants"), U("bout."), tirage.De(20, 80), 2.8, 5.5, 0, U("75 cl"));
            noel << art(U("CART"), U("Carte de vœux au nom du CSE, offerte"), U("u"), coffrets, 0, 20)
                 << art(U("LIVR"), U("Livraison au siège, palette filmée"), U("forfait"), 1, tirage.Un(std::vector<double>{35, 48}), 20);
            section(QString(), noel);
        } else {
            // The delicatessen's or the wine shop's cartons, 5 % off from ten.
            std::vector<std::pair<size_t, int>> cartons;
            for (int j = 0, n = tirage.De(2, 5); j < n; ++j) cartons.push_back({size_t(AIndice + 2 * j) % cave.size(), tirage.De(1, 6)});
            int total = 0;
            for (const auto& carton : cartons) total += carton.second;
            const double remise = total >= 10 ? 5 : 0;
            QList<TkArticleGroupe> lot;
            for (const auto& [k, n] : cartons) {
                const TkBouteille& bo = cave[k];
                lot << art(U(bo.Code), U(bo.Nom) + U(", carton de 6"), U("carton"), n, Centimes(bo.Prix * 6), bo.Taux, remise, U(bo.Contenance));
            }
            lot << art(U("CAIS"), U("Caisse bois consignée"), U("u"), tirage.De(1, 3), 3.5, 0);
            if (tirage.De(0, 1)) lot << art(U("PORT"), U("Participation aux frais de transport"), U("forfait"), 1, 18, 20);
            section(QString(), lot);
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cComplement, cQte, cUnite, cPu, cMontant, cTaux};
        if (tirage.De(0, 2) != 0) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cComplement, tirage.Un({U("Cond."), U("Contenance")})}, {cQte, U("Qté")}, {cUnite, U("Unité")},
                  {cPu, U("PU HT")}, {cRemise, U("Rem.")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.3, largeurs[cComplement] = 1.5, largeurs[cUnite] = 1.4;
        mentions << U("L'abus d'alcool est dangereux pour la santé, à consommer avec modération.");
        if (avecTaux(0)) mentions << U("Consignes non soumises à la TVA, remboursées au retour des emballages.");
        if (rem) mentions << U("Remise de 5 % à partir de dix cartons par commande.");
    } else if (genre == gAgricole) {
        struct TkParcelle {
            const char* Nom;
            const char* Culture;
            double Hectares;
        };
        static const std::vector<TkParcelle> parcelles = {{"La Grande Pièce", "blé tendre", 14.32}, {"Les Vignes", "colza", 8.75},
                                                          {"Le Chemin de Voves", "orge de printemps", 11.08}, {"La Mare aux Loups", "blé tendre", 6.4},
                                                          {"Les Hautes Bornes", "maïs ensilage", 9.6},      {"Le Poirier Blanc", "escourgeon", 12.15}};
        const double remiseVolume = iClient == 0 ? 5 : 0;
        const auto jour = [&](const QDate& AJ) { return AJ.toString(QStringLiteral("dd/MM")); };
        // One plot's work: the harvest or the silage, then what follows it.
        const auto travauxParcelle = [&](const TkParcelle& AP, const QDate& AJ, double ARemise, const QString& AParcelle) {
            QList<TkArticleGroupe> l;
            const bool mais = QString::fromUtf8(AP.Culture).startsWith(U("maïs"));
            if (mais) {
                l << art(jour(AJ), U("Ensileuse automotrice avec chauffeur"), U("h"), tirage.De(8, 24) * 0.5, 395, 20, 0, AParcelle)
                  << art(QString(), U("Tracteur et remorque d'ensilage"), U("h"), tirage.De(20, 60) * 0.5, 68, 20, 0, AParcelle);
                if (tirage.De(0, 1)) l << art(QString(), U("Tassage du silo au tracteur"), U("h"), tirage.De(6, 16) * 0.5, 72, 20, 0, AParcelle);
            } else {
                l << art(jour(AJ), U("Moissonneuse-batteuse, coupe de 9 m"), U("ha"), AP.Hectares, QString::fromUtf8(AP.Culture) == u"colza" ? 138 : 128, 20, ARemise, AParcelle);
                if (tirage.De(0, 1)) l << art(QString(), U("Broyage des pailles derrière la moisson"), U("ha"), AP.Hectares, 29, 20, 0, AParcelle);
                else l << art(QString(), U("Pressage de la paille, balles rondes 1,20 m"), U("u"), tirage.De(40, 160), 5.4, 20, 0, AParcelle);
                if (tirage.De(0, 2) == 0) l << art(QString(), U("Transport du grain à la coopérative, benne 16 t"), U("h"), tirage.De(4, 14) * 0.5, 64, 20, 0, AParcelle);
                if (tirage.De(0, 2) == 0) l << art(QString(), U("Déchaumage au déchaumeur à disques"), U("ha"), AP.Hectares, 39, 20, 0, AParcelle);
            }
            return l;
        };
        if (avoir) {
            const TkParcelle& p = parcelles[size_t(AIndice) % 4];
            section(QString(), {art(QString(),
                                    U("Moisson de la parcelle « ") + U(p.Nom) + U(" » facturée deux fois\n") + U(p.Culture) + U(", ") + TkTirageSix::Qte(p.Hectares) + U(" ha"),
                                    U("ha"), p.Hectares, QString::fromUtf8(p.Culture) == u"colza" ? 138 : 128, 20, remiseVolume)});
        } else if (iClient == 0) {
            // A section per plot.
            const bool sousTotaux = tirage.De(0, 1);
            const int formeTitre = tirage.De(0, 1);
            QDate j = travaux.addDays(-tirage.De(6, 20));
            for (int k = 0, n = tirage.De(2, 3); k < n; ++k) {
                const TkParcelle& p = parcelles[size_t(AIndice + k) % parcelles.size()];
                const QString titreParcelle = formeTitre == 0 ? U("Parcelle « ") + U(p.Nom) + U(" » - ") + U(p.Culture) + U(" - ") + TkTirageSix::Qte(p.Hectares) + U(" ha")
                                                              : U("Îlot ") + QString::number(k + 3) + U(" : ") + U(p.Nom) + U(" (") + U(p.Culture) + u')';
                section(titreParcelle, travauxParcelle(p, j, remiseVolume, QString()), sousTotaux ? tirage.Un({U("Total parcelle"), U("Sous-total")}) : QString());
                j = j.addDays(tirage.De(1, 5));
            }
        } else if (iClient == 1) {
            // The plot in a column of its own.
            QList<TkArticleGroupe> l;
            QDate j = travaux.addDays(-tirage.De(4, 12));
            for (int k = 0, n = tirage.De(2, 3); k < n; ++k) {
                const TkParcelle& p = parcelles[size_t(AIndice + 2 * k) % parcelles.size()];
                l << travauxParcelle(p, j, 0, U(p.Nom));
                j = j.addDays(tirage.De(1, 4));
            }
            section(QString(), l);
        } else if (iClient == 2) {
            // The town's roads.
            static const std::vector<const char*> voies = {"Voie communale n° 12 - Les Aulnaies", "Chemin rural n° 7 dit de la Vallée", "Voie communale n° 3 - route de Fains",
                                                           "Chemin rural n° 21 - les Marnières"};
            const bool sousTotaux = tirage.De(0, 1);
            QDate j = travaux.addDays(-tirage.De(3, 10));
            for (int k = 0, n = tirage.De(2, 3); k < n; ++k) {
                QList<TkArticleGroupe> voie;
                voie << art(jour(j), U("Broyage des accotements, épareuse"), U("km"), tirage.De(8, 45) / 10.0, 96, 20);
                if (tirage.De(0, 1)) voie << art(QString(), U("Curage de fossé à la pelle mécanique"), U("ml"), tirage.De(8, 60) * 5, 2.8, 20);
                if (tirage.De(0, 2) == 0) voie << art(QString(), U("Évacuation des terres de curage"), U("h"), tirage.De(2, 8) * 0.5, 62, 20);
                section(U(voies[size_t(AIndice + k) % voies.size()]), voie, sousTotaux ? U("Total voie") : QString());
                j = j.addDays(tirage.De(1, 3));
            }
            if (tirage.De(0, 1)) section(QString(), {art(QString(), U("Débroussaillage au lamier, haies du stade"), U("h"), tirage.De(2, 8) * 0.5, 85, 20)});
        } else {
            // The horse owner's hay.
            const int balles = tirage.De(30, 90);
            QList<TkArticleGroupe> foin = {art(jour(travaux), U("Fauchage et fanage du foin\nprairie de l'Écurie, 2 passages de faneuse"), U("ha"), tirage.De(300, 900) / 100.0, 78, 20),
                                           art(QString(), U("Pressage en balles rondes"), U("u"), balles, 5.4, 20)};
            if (tirage.De(0, 1)) foin << art(QString(), U("Enrubannage, film 6 couches"), U("u"), balles, 6.9, 20);
            foin << art(QString(), U("Rentrée des balles sous hangar"), U("h"), tirage.De(2, 6) * 0.5, 58, 20)
                 << art(QString(), U("Filet de pressage fourni"), U("u"), balles, 0, 20);
            section(QString(), foin);
        }
        const bool rem = avecRemise();
        const bool parcelleEnColonne = iClient == 1 && !avoir;
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (parcelleEnColonne) colonnes.insert(colonnes.begin(), cComplement);
        if (avecRefs()) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (tirage.De(0, 2) == 0) colonnes.push_back(cTaux);
        titres = {{cRef, U("Date")}, {cComplement, U("Parcelle")}, {cDes, tirage.Un({U("Travaux"), U("Désignation des travaux")})}, {cQte, U("Qté")}, {cUnite, U("Unité")},
                  {cPu, U("Prix HT")}, {cRemise, U("Remise")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.2, largeurs[cComplement] = 2.6;
        if (rem) mentions << U("Remise volume de 5 % sur la moisson, selon l'accord de campagne.");
        mentions << U("Surfaces relevées au GPS de la moissonneuse ; gazole non routier compris dans les tarifs.");
    } else if (genre == gSpectacle) {
        const double cession = tirage.Un(std::vector<double>{1650, 1850, 2100});
        const double remiseEcole = iClient == 1 ? 8 : 0;
        const int artistes = tirage.De(2, 4);
        const auto seance = [&](const QDate& AJ, const char* AHeure, double APrix) {
            return art(QString(), U("Cession du droit d'exploitation du spectacle « Le Voyage de Pipa »\nreprésentation du ") + DateHuit(AJ, 1) + U(" à ") + U(AHeure),
                       U("séance"), 1, APrix, 5.5, remiseEcole);
        };
        if (acompte) {
            const int seances = tirage.De(1, 3);
            const double prevu = cession + (seances - 1) * 1200.0;
            section(QString(), {art(QString(),
                                    U("Acompte de 30 % à la signature du contrat de cession n° ") + contrat + U("\n") + QString::number(seances) +
                                        (seances > 1 ? U(" représentations") : U(" représentation")) + U(", montant du contrat ") + tirage.Argent(prevu) + U(" HT"),
                                    U("forfait"), 1, Centimes(prevu * 0.3), 5.5)});
        } else {
            QList<TkArticleGroupe> cessions, frais, annexes;
            cessions << seance(representation, iClient == 1 ? "9 h 30" : "15 h", cession);
            if (iClient == 1 || solde || tirage.De(0, 2) == 0) cessions << seance(representation, iClient == 1 ? "10 h 45" : "17 h", 1200);
            cessions << art(QString(), U("Montage, réglages lumière et répétition, offerts"), U("forfait"), 1, 0, 5.5);
            frais << art(QString(), U("Frais de déplacement, camion décor, aller et retour"), U("km"), tirage.De(12, 140), 0.62, 5.5);
            if (tirage.De(0, 1)) frais << art(QString(), U("Repas des artistes et du régisseur"), U("repas"), artistes + 1, 19.5, 5.5);
            if (iClient == 3 || tirage.De(0, 3) == 0)
                annexes << art(QString(), U("Atelier d'initiation au théâtre d'ombres\ngroupes de 12 enfants"), U("h"), tirage.De(2, 4), 68, 20);
            if (iClient == 2) annexes << art(QString(), U("Goûter des enfants : brioches, compotes et jus de fruits"), U("pers."), tirage.De(40, 120), 3.6, 10);
            const bool sections = tirage.De(0, 1);
            if (sections) {
                section(U("Spectacle"), cessions);
                section(U("Frais annexes"), frais);
                section(tirage.Un({U("Ateliers et animations"), U("Autres prestations")}), annexes);
            } else {
                section(QString(), cessions + frais + annexes);
            }
            if (solde) motDejaRegle = dejaRegle();
        }
        const bool rem = avecRemise();
        colonnes = tirage.De(0, 1) ? std::vector<int>{cDes, cQte, cUnite, cPu, cMontant, cTaux} : std::vector<int>{cDes, cUnite, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        titres = {{cDes, tirage.Un({U("Désignation"), U("Objet")})}, {cQte, U("Quantité")}, {cUnite, U("Unité")}, {cPu, U("Prix unit. HT")},
                  {cRemise, U("Remise")}, {cMontant, U("Total HT")}, {cTaux, U("Taux TVA")}};
        largeurs[cQte] = 1.7, largeurs[cPu] = 2.3, largeurs[cTaux] = 1.6;
        if (rem) mentions << U("Tarif scolaire : 8 % de remise sur les représentations.");
        mentions << U("TVA à 5,5 % sur la cession du spectacle et ses frais accessoires.");
        if (avecTaux(10)) mentions << U("Goûter fourni par un traiteur partenaire, TVA à 10 %.");
    } else if (genre == gVitrail) {
        if (iClient == 0) {
            // The church windows, a section per bay, then the scaffolding.
            struct TkBaie {
                const char* Sujet;
                double Largeur, Hauteur;  // in metres
            };
            static const std::vector<TkBaie> baies = {{"saint Martin partageant son manteau", 1.2, 2.8}, {"grisailles à motifs géométriques", 0.9, 2.4},
                                                      {"Annonciation", 1.1, 3.1},                        {"rosace du transept nord", 1.8, 1.8},
                                                      {"saint Parre, martyr", 0.8, 2.6}};
            const bool sousTotaux = tirage.De(0, 1);
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) {
                const TkBaie& baie = baies[size_t(AIndice + k) % baies.size()];
                const double surface = Centimes(baie.Largeur * baie.Hauteur);
                const QString taille = TkTirageSix::Qte(baie.Largeur) + U(" x ") + TkTirageSix::Qte(baie.Hauteur) + U(" m");
                QList<TkArticleGroupe> lignes;
                lignes << art(QString::number(k + 1) + U(".1"), U("Dépose des panneaux et transport à l'atelier"), U("forfait"), 1, tirage.Un(std::vector<double>{420, 480, 560}), 20)
                       << art(QString::number(k + 1) + U(".2"), U("Dessertissage, nettoyage et consolidation des verres"), U("m²"), surface, 640, 20);
                if (tirage.De(0, 1))
                    lignes << art(QString::number(k + 1) + U(".3"), U("Pièces manquantes refaites\nverre soufflé peint à la grisaille, cuit au four"), U("u"), tirage.De(3, 18), 88, 20);
                if (tirage.De(0, 1)) lignes << art(QString::number(k + 1) + U(".4"), U("Remise en plomb complète"), U("m²"), surface, 1150, 20);
                lignes << art(QString::number(k + 1) + U(".5"), U("Verrière de protection en verre feuilleté"), U("m²"), surface, 395, 20)
                       << art(QString::number(k + 1) + U(".6"), U("Repose et calfeutrement au mortier de chaux"), U("forfait"), 1, 390, 20);
                section(U("Baie n° ") + QString::number(k + 2) + U(" - ") + U(baie.Sujet) + U(" - ") + taille, lignes, sousTotaux ? U("Total de la baie") : QString());
            }
            section(tirage.Un({U("Échafaudage"), U("Installation")}),
                    {art(U("E.1"), U("Échafaudage intérieur, montage et démontage"), U("forfait"), 1, tirage.Un(std::vector<double>{850, 1200}), 20),
                     art(U("E.2"), U("Location au-delà de quatre semaines"), U("sem."), tirage.De(1, 4), 145, 20)});
        } else if (iClient == 1) {
            // The front door panel, in an old house.
            const double panneau = tirage.Un(std::vector<double>{980, 1240, 1460});
            QList<TkArticleGroupe> porte = {art(QString(), U("Création d'un vitrail au plomb pour porte d'entrée\nmotif « Iris », verres antiques, 0,45 x 1,10 m"), U("u"), 1,
                                                panneau, 10),
                                            art(QString(), U("Intégration en double vitrage feuilleté"), U("u"), 1, 265, 10),
                                            art(QString(), U("Dépose du vitrage existant et pose sur la menuiserie"), U("forfait"), 1, 180, 10)};
            if (acompte) {
                double totalDevis = 0;
                for (const TkArticleGroupe& a : porte) totalDevis += a.Quantite * a.Prix;
                section(QString(), {art(QString(),
                                        U("Acompte de 40 % sur le devis n° ") + devis + U("\nvitrail de porte d'entrée, montant du devis ") + tirage.Argent(totalDevis) + U(" HT"),
                                        U("forfait"), 1, Centimes(totalDevis * 0.4), 10)});
            } else {
                if (tirage.De(0, 1)) porte << art(QString(), U("Maquette à l'échelle 1/5, offerte"), U("u"), 1, 0, 10);
                double totalHt = 0;
                for (const TkArticleGroupe& a : porte) totalHt += a.Quantite * a.Prix;
                const QString factureAcompte = U("AC") + an + u'-' + tirage.Chiffres(3);
                porte << art(QString(), U("Acompte versé, facture n° ") + factureAcompte + U(" du ") + DateHuit(verse, 3), U("forfait"), 1, -Centimes(totalHt * 0.4), 10);
                section(QString(), porte);
            }
        } else if (iClient == 2) {
            // The bakery's sign.
            section(QString(), {art(QString(), U("Enseigne en vitrail Tiffany, lettrage « Au Pain Troyen »\n1,60 x 0,40 m, verres opalescents"), U("u"), 1, 1380, 20, 5),
                                art(QString(), U("Cadre en laiton et fixations inox"), U("u"), 1, 165, 20, 5),
                                art(QString(), U("Pose en vitrine avec éclairage LED"), U("forfait"), 1, 220, 20, 5),
                                art(QString(), U("Emballage et mise en caisse, offerts"), U("forfait"), 1, 0, 20)});
        } else {
            // A weekend course.
            const int personnes = tirage.De(1, 2);
            section(QString(), {art(QString(), U("Stage d'initiation au vitrail, samedi et dimanche\n12 heures, ") + DateHuit(travaux, 1), U("pers."), personnes, 245, 20),
                                art(QString(), U("Fournitures : verres, ruban de cuivre, étain"), U("pers."), personnes, 45, 20),
                                art(QString(), U("Prêt de l'outillage et des lunettes de protection"), U("forfait"), 1, 0, 20)});
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (avecRefs()) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (iClient == 1 || tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cRef, U("N°")}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, U("PU HT")}, {cRemise, U("Remise")}, {cMontant, U("Montant HT")},
                  {cTaux, U("TVA")}};
        largeurs[cRef] = 1.0, largeurs[cUnite] = 1.3;
        if (iClient == 1 && !acompte) mentions << U("Taux réduit de 10 % : travaux dans un logement achevé depuis plus de deux ans.");
        if (iClient == 1 && acompte) mentions << U("Taux réduit de 10 % : attestation simplifiée signée jointe au devis.");
        if (rem) mentions << U("Remise commerciale de 5 % accordée sur l'enseigne.");
        if (iClient == 0) mentions << U("Travaux exécutés sous le contrôle de l'architecte du patrimoine.");
    } else if (genre == gSecretariat) {
        const double taux = franchise ? 0 : 20;
        const double remiseFidelite = iClient == 0 ? 10 : 0;
        const double abonnement = iClient == 2 ? 249 : 169;
        const int formeMois = tirage.De(0, 1);
        const QString periode = formeMois == 0 ? mois.toString(QStringLiteral("MM/yyyy")) : U(kMois[mois.month() - 1]);
        QList<TkArticleGroupe> permanence, travauxBureau;
        if (avoir) {
            const QDate debut = mois.addDays(tirage.De(0, 10));
            permanence << art(QString(), U("Appels comptés deux fois du ") + DateHuit(debut, 3) + U(" au ") + DateHuit(debut.addDays(tirage.De(2, 6)), 3), U("appel"),
                              tirage.De(15, 70), 0.95, taux);
            if (tirage.De(0, 1)) permanence << art(QString(), U("Rendez-vous facturés en double"), U("rdv"), tirage.De(5, 25), 0.6, taux);
            section(QString(), permanence);
        } else {
            permanence << art(periode, U("Abonnement permanence téléphonique\nforfait 150 appels, du lundi au vendredi 8 h - 19 h"), U("mois"), 1, abonnement, taux,
                              remiseFidelite);
            const int appels = tirage.De(0, 3) == 0 ? 0 : tirage.De(5, 140);
            if (appels > 0) permanence << art(QString(), U("Appels au-delà du forfait"), U("appel"), appels, 0.95, taux);
            if (iClient == 0 || iClient == 3) permanence << art(QString(), U("Prise de rendez-vous dans l'agenda en ligne"), U("rdv"), tirage.De(60, 320), 0.6, taux);
            if (tour == 0 && tirage.De(0, 1)) permanence << art(QString(), U("Paramétrage du renvoi d'appel, offert"), U("forfait"), 1, 0, taux);
            if (iClient == 2 || tirage.De(0, 1)) travauxBureau << art(QString(), U("Frappe de courriers et de comptes rendus"), U("page"), tirage.De(8, 60), 3.2, taux);
            if (iClient == 1) travauxBureau << art(QString(), U("Saisie des factures et relances clients"), U("h"), tirage.De(2, 10) * 0.5, 32, taux);
            if (iClient == 2) travauxBureau << art(QString(), U("Mise en forme de conclusions, relecture"), U("h"), tirage.De(2, 12) * 0.5, 38, taux);
            if (!travauxBureau.isEmpty() && tirage.De(0, 1))
                travauxBureau << art(QString(), U("Affranchissement des envois, refacturé au réel"), U("lettre"), tirage.De(5, 40), 1.39, 0);
            if (iClient == 2) {
                const bool sousTotaux = tirage.De(0, 1);
                section(U("Permanence téléphonique"), permanence, sousTotaux ? U("Sous-total") : QString());
                section(U("Travaux de secrétariat"), travauxBureau, sousTotaux ? U("Sous-total") : QString());
            } else {
                section(QString(), permanence + travauxBureau);
            }
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (avecRefs()) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (!franchise) colonnes.push_back(cTaux);
        titres = {{cRef, U("Mois")}, {cDes, U("Prestation")}, {cQte, tirage.Un({U("Nbre"), U("Qté")})}, {cUnite, U("Unité")}, {cPu, franchise ? U("Tarif") : U("Tarif HT")},
                  {cRemise, U("Remise")}, {cMontant, franchise ? U("Total") : U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = formeMois == 0 ? 1.6 : 1.8, largeurs[cUnite] = 1.4;
        if (rem) mentions << U("Remise fidélité de 10 % sur l'abonnement.");
        if (!franchise && avecTaux(0)) mentions << U("Frais postaux refacturés à l'euro près, hors champ de la TVA.");
        mentions << U("Données traitées dans le respect du secret professionnel et du RGPD.");
        if (franchise) {
            motsHt = {U("Total net"), U("Montant total")};
            motsTtc = avoir ? std::vector<QString>{U("Montant de l'avoir"), U("Total avoir")} : std::vector<QString>{U("Net à payer"), U("Montant total dû")};
            mentions << tirage.Un({U("TVA non applicable, art. 293 B du CGI"), U("Franchise en base de TVA - article 293 B du CGI")});
        }
    } else {
        // The façade: the house at 10 % with its insulation at 5,5 %, the block of flats at 10 %, the shop front at 20 %.
        const double taux = iClient == 2 ? 20 : 10;
        const double remiseSyndic = iClient == 1 ? 3 : 0;
        const bool isolation = iClient == 0;
        const double m2 = iClient == 1 ? tirage.De(380, 720) : iClient == 2 ? tirage.De(40, 90) : tirage.De(120, 260);
        if (acompte) {
            const double ravalement = Centimes(m2 * 58);
            const double ite = Centimes(m2 * 0.6 * 128);
            section(QString(), {art(QString(), U("Acompte de 30 % à la commande, devis n° DV-") + devis + U("\nravalement de la façade, ") + tirage.Argent(ravalement) + U(" HT"),
                                    U("forfait"), 1, Centimes(ravalement * 0.3), 10),
                                art(QString(), U("Acompte de 30 % - isolation thermique par l'extérieur\n") + tirage.Argent(ite) + U(" HT"), U("forfait"), 1,
                                    Centimes(ite * 0.3), 5.5)});
        } else {
            QList<TkArticleGroupe> installation, preparation, revetement, ite;
            installation << art(U("ECH"), U("Échafaudage de pied, montage, location et démontage"), U("m²"), m2, tirage.Un(std::vector<double>{9.5, 11}), taux, remiseSyndic)
                         << art(U("PRO"), U("Protection des menuiseries et des sols"), U("forfait"), 1, tirage.Un(std::vector<double>{180, 240}), taux, remiseSyndic);
            if (iClient == 2) installation << art(U("OCC"), U("Occupation du domaine public, arrêté municipal"), U("forfait"), 1, 96, 0);
            preparation << art(U("NHP"), U("Nettoyage haute pression et traitement antimousse"), U("m²"), m2, 6.5, taux, remiseSyndic);
            if (tirage.De(0, 1)) preparation << art(U("FIS"), U("Ouverture et traitement des fissures\nentoilage et mortier de réparation"), U("ml"), tirage.De(10, 60), 24, taux, remiseSyndic);
            if (iClient != 0 && tirage.De(0, 1)) preparation << art(U("PIQ"), U("Piquage de l'enduit non adhérent"), U("m²"), tirage.De(10, 40), 32, taux, remiseSyndic);
            if (iClient == 2)
                revetement << art(U("PEI"), U("Peinture pliolite, deux couches, teinte RAL 9010"), U("m²"), m2, 27, taux);
            else
                revetement << art(U("ENM"), U("Enduit monocouche gratté, teinte ton pierre"), U("m²"), isolation ? Centimes(m2 * 0.4) : m2, 42, taux, remiseSyndic);
            revetement << art(U("APP"), U("Appuis de fenêtres, reprise et peinture"), U("ml"), tirage.De(6, 30), 18.5, taux, remiseSyndic);
            if (isolation)
                ite << art(U("ITE"), U("Isolant polystyrène graphité 140 mm, calé-chevillé\nsous-enduit armé et finition taloché"), U("m²"), Centimes(m2 * 0.6), 128, 5.5)
                    << art(U("RDS"), U("Rail de départ et profilés d'angle"), U("ml"), tirage.De(20, 60), 14, 5.5);
            revetement << art(U("GRV"), U("Évacuation des gravats en déchetterie, offerte"), U("forfait"), 1, 0, taux);
            const int formeSections = tirage.De(0, 2);
            if (formeSections != 0) {
                const bool sousTotaux = formeSections == 2;
                section(U("INSTALLATION DE CHANTIER"), installation, sousTotaux ? U("Sous-total installation") : QString());
                section(U("PRÉPARATION DES SUPPORTS"), preparation, sousTotaux ? U("Sous-total préparation") : QString());
                section(U("REVÊTEMENTS"), revetement, sousTotaux ? U("Sous-total revêtements") : QString());
                section(U("ISOLATION PAR L'EXTÉRIEUR"), ite, sousTotaux ? U("Sous-total isolation") : QString());
            } else {
                section(QString(), installation + preparation + revetement + ite);
            }
            if (solde) motDejaRegle = dejaRegle();
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        if (avecRefs() && tirage.De(0, 2) != 0) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        titres = {{cRef, U("Code")}, {cDes, U("Description des travaux")}, {cQte, U("Qté")}, {cUnite, U("U.")}, {cPu, U("P.U. HT")}, {cRemise, U("Rem. %")},
                  {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.2, largeurs[cUnite] = 1.1;
        if (taux == 10) mentions << U("TVA à 10 % : travaux d'entretien sur des locaux d'habitation achevés depuis plus de deux ans.");
        if (avecTaux(5.5)) mentions << U("TVA à 5,5 % : travaux d'amélioration de la performance énergétique (isolation des murs par l'extérieur).");
        if (avecTaux(0)) mentions << U("Redevance d'occupation du domaine public refacturée sans TVA.");
        if (rem) mentions << U("Remise de 3 % consentie au syndicat des copropriétaires.");
    }
    elargirDesignation();

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Reste dû"), U("Solde à payer"), U("Restant à régler")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir)
        pied << tirage.Un({U("Cet avoir sera déduit de votre prochaine facture."), U("Remboursement par virement à réception de cet avoir.")});
    else if (franchise)
        pied << tirage.Un({U("Paiement à réception de facture, par virement de préférence."), U("Règlement sous quinze jours, chèque ou virement.")})
             << VirementSix(tirage, {U("IBAN FR76 "), U("Coordonnées bancaires : FR76 ")}, {U("CCBPFRPPBDX"), U("AGRIFRPP812"), U("PSSTFRPPBOR")});
    else
        pied << VirementSix(tirage, {U("Paiement par virement sur le compte FR76 "), U("IBAN FR76 "), U("Nos coordonnées bancaires : FR76 ")},
                            {U("AGRIFRPP866"), U("CMCIFR2A"), U("BNPAFRPPXXX"), U("CCBPFRPPLYO"), U("CEPAFRPP444")})
             << (professionnel ? U("En cas de retard, pénalités au taux de trois fois l'intérêt légal et indemnité de 40 € pour frais de recouvrement.")
                               : U("Aucun escompte accordé pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireVingtQuatriemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(24, DessinerVingtQuatriemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
