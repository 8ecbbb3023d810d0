#pragma once
// The import benchmark's twenty-fifth set: invoices of six more trades, drawn from how French small businesses'
// invoices look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor
// file, that file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and
// the layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   torréfacteur a coffee roaster supplying a brasserie, an office and a delicatessen: Réf. (or BL) | Désignation |
//                Mouture | Qté | Unité | PU HT | Rem. | Montant HT | TVA, coffee by the kilogram and tea at 5,5 %, the
//                beans' origin on a second row now and then; the brasserie's month one line a product, the delivery
//                note's number in the first column of each delivery's first line, 5 % off the coffee, then the
//                machine lent free and its descaling at 20 %, in one list or in « Livraisons » and « Matériel et
//                entretien » with or without subtotals; the office's machine rented by the month at 20 % beside its
//                beans and its paper cups; a credit note for a month's rent charged after the machine was taken back
//                and for sealed bags sent back, citing the invoice (20 % and 5,5 %); the delicatessen's 250 g bags,
//                10 % off from forty-eight bags, the wooden display lent free, the carriage at 20 %.
//   éditeur      a small publisher of books about its region: ISBN | Titre | Auteur | Qté | Prix public HT | Remise |
//                Net HT | TVA (the author optional), books at 5,5 %, the title over two rows now and then (the title,
//                then the pages and the binding); the bookshop's order in « Nouveautés » and « Réassort » with or
//                without « Sous-total », 33 % off; a media library at the 9 % public libraries may be given, the
//                books' covering at 20 %; a museum shop at 35 % off with posters and notebooks at 20 % and its
//                delivery at 20 %; a reader's web order with the postage at 5,5 %; an inspection copy free; a credit
//                note for unsold books sent back, citing the invoice and the returns slip.
//   ascenseurs   a lift maintenance firm: a co-ownership's quarter at 10 % in sections per lift (« Appareil n° 2 -
//                Bâtiment B - 630 kg, 8 personnes ») with or without « Total appareil », the alarm line's subscription
//                at 20 %, the yearly safety inspection free; an office building's night call-out at 20 %, the labour
//                by the hour with a night surcharge, parts with 5 % off; a residence's landing doors replaced at 10 %:
//                its deposit (30 % of the quote), then its balance in sections « Portes palières », « Cabine »,
//                « Mise en conformité » deducting the deposit below the totals; a hotel's yearly contract at 20 %.
//   mariages     a wedding planner under the small-business exemption (« TVA non applicable, art. 293 B du CGI »,
//                lines at 0 %, total = net to pay): a couple's deposit at the contract's signature (30 % of the
//                package), then its balance in sections « Préparatifs », « Jour J », « Décoration » with or without
//                subtotals, the deposit a line at a negative price; another couple's coordination of the day with
//                10 % off for a booking a year ahead; a first meeting free, the travel by the kilometre, chair covers by the piece;
//                a firm's anniversary evening invoiced by an events agency at 20 %, with a caterer's deposit paid for
//                the client as a disbursement at 0 %.
//   garde-meubles a self-storage and furniture storage firm: a person's monthly rent, Période | Désignation | Qté |
//                Unité | PU HT | Rem. | Montant HT | TVA, the box at 20 % and the contents' insurance at 0 % (exempt);
//                a shop's boxes in sections per box (« Box B12 - 15 m² ») with or without « Total box », 10 % off
//                the rent for a twelve-month commitment, the handling by the hour; a first invoice prorated by the
//                day, the file fee, the padlock sold, the trolley lent free; a law firm's archive containers by the
//                month, shuttles and shredding by the box; a credit note for a month charged after the box was left,
//                citing the invoice.
//   tonnellerie  a cooper: a wine estate's barrels, the deposit at the order (40 %), then the balance deducting it
//                below the totals, Code | Désignation | Chauffe | Qté | PU HT | Remise | Montant HT, each barrel over
//                two rows (its size, then the oak and its drying), the toast in its own column, 3 % off for an order
//                before the season, the estate's name branded free, the carriage by the pallet; a distillery's new
//                casks and repairs (staves by the piece, rebuilding by the hour) in « Fûts neufs » and
//                « Réparations » with or without subtotals; a brewery's second-use barrels with 5 % off from ten; a
//                private client's small cask and planter; all at 20 %.
//
// Titles: « FACTURE », « Facture », « Relevé de livraisons » (the brasserie's month), « Facture de loyer » and
// « Avis de loyer » (the storage's months), « Facture d'entretien » (the lifts' contracts), « Note d'honoraires »
// (the wedding planner), « Facture d'acompte », « ACOMPTE », « Facture de solde », « Facture finale », « AVOIR »,
// « Avoir », « Note de crédit ».
// Headers, in six arrangements: the title, then a bordered box on the right with a label and its value on each row
// (« Facture n° », « N° de facture », « Numéro », « Date », « Émise le », « Date d'émission », « Règlement au »,
// the reference); one title line « Facture n° X en date du D » or « FACTURE N° X - D »; a sentence under the title
// (« Nous vous prions de trouver ci-après notre facture n° X, en date du D. », « Pièce n° X établie le D. », « Cette
// facture porte le numéro X et a été émise à Ville le D. »); the client on the right, then the title over a stack of
// labels (« Facture n° : », « Réf. : », « Date d'émission : », « Émise le », « Date : », « N° client : »); the seller
// and the client side by side in a borderless row, the title, then a bordered box of headings over values across
// the page (« Numéro », « Date », « Client », « Échéance » and the reference's); a letter: « À Ville, le D », then
// « Objet : notre facture n° X ». Beside them the document's reference (« Relevé du mois », « Période », « Votre
// commande », « Bon de commande », « Marché », « Commande web », « Contrat », « Bon d'intervention », « Devis »,
// « Devis accepté », « Commande »), or on a credit note the invoice it corrects (« Facture concernée », « Facture
// rectifiée »).
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the deliveries', the months', the quarters', the call-out's, the wedding's and the evening's, the
// storage's periods, the box's entry and leaving, the barrels' delivery, the deposit's, the corrected invoice's, a due
// date.
// Numbers that are not the invoice's: SIRET, RCS or trade directory, APE code, intra-community VAT number, IBAN,
// telephone, postcode, the organic certification, the publisher's ISBN prefix and each book's ISBN, the builders'
// insurance, the forest certification, the delivery notes, the returns slip, the contracts, the call-out slip, the
// quotes, the orders, the boxes' numbers and sizes, the lifts' loads, the client's code, the barrels' litres, per cents
// in designations.
// Totals: « Total HT », « Total net HT », « Montant hors taxes », « Total H.T. »; VAT « TVA 20 % », « TVA à 5,5 % »,
// « T.V.A. 10 % », « Montant TVA »; with VAT « Total TTC », « Montant TTC à régler », « Total toutes taxes
// comprises », « À payer TTC », « Net à payer »; after a deposit « Reste à régler », « Solde dû », « Net restant
// dû »; the credit notes' « Total avoir TTC », « Montant crédité TTC », « Avoir net TTC »; under the exemption
// « Total », « Total des prestations », « Montant net », « Total à payer ».
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent. The truth of a credit note is its amounts as
// printed.
// Included by Kelto.Import.bench.cpp after the twenty-fourth set; uses the sixth set's blocks and writers and the
// eighth's date forms. Each section's lines are gathered in a list of their own and the section appended whole, and
// every frame of the header is filled before it is appended, so that nothing refers into a list while it grows.

const char* const kMisesEnPageVingtCinq[] = {"torréfacteur", "éditeur", "ascenseurs", "mariages", "garde-meubles", "tonnellerie"};

// Draws the invoice AIndice of the twenty-fifth set.
inline TkDocumentSix DessinerVingtCinquiemeSerie(int AIndice) {
    enum { gCafe, gEditeur, gAscenseur, gMariage, gGardeMeubles, gTonnellerie, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageVingtCinq));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The index mixed into the seed, so that neighbouring documents draw apart.
    uint32_t graine = uint32_t(AIndice) * 0x9E3779B9u + 25u;
    graine ^= graine >> 16, graine *= 0x85EBCA6Bu, graine ^= graine >> 13, graine *= 0xC2B2AE35u, graine ^= graine >> 16;
    TkTirageSix tirage(graine, b);

    // The client of each turn: the brasserie twice (two months), the office twice (its rent, then the credit note),
    // the bookshop twice (the order, then the returns), the residence twice (the deposit, then the balance), the first
    // couple twice (the same), the first storage client twice (a month, then the credit note), the wine estate twice
    // (the deposit, then the balance).
    static const int kClients[kGenres][5] = {{0, 1, 1, 2, 0}, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 2}, {0, 1, 2, 0, 3}, {0, 1, 2, 3, 0}, {0, 1, 2, 0, 3}};
    const size_t iClient = size_t(kClients[genre][std::min(tour, 4)]);

    // The kind: credit notes among the roaster's, the publisher's and the storage's; deposit invoices among the lifts',
    // the wedding planner's and the cooper's, each followed by a balance invoice; the wedding planner under the
    // small-business exemption but for the firm's evening, which an agency invoices.
    const bool avoir = (genre == gCafe && tour == 2) || (genre == gEditeur && tour == 4) || (genre == gGardeMeubles && tour == 4);
    const bool acompte = (genre == gAscenseur && tour == 2) || (genre == gMariage && tour == 0) || (genre == gTonnellerie && tour == 0);
    const bool solde = (genre == gAscenseur && tour == 4) || (genre == gMariage && tour == 3) || (genre == gTonnellerie && tour == 3);
    const bool franchise = genre == gMariage && iClient != 2;
    // The monthly invoices: the brasserie's deliveries, the storage's rents (but its first, prorated); the lifts'
    // quarter.
    const bool mensuel = !avoir && ((genre == gCafe && iClient == 0) || (genre == gGardeMeubles && iClient != 2));
    const bool trimestre = genre == gAscenseur && iClient == 0;
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");

    f.Date = QDate(2023, 3, 6).addDays(tirage.De(0, 1000));
    // The monthly invoices in the first days of the month, the quarter's in its first week; the weddings' balances
    // between May and September; the barrels ordered in late winter and delivered before the harvest.
    if (mensuel) f.Date = QDate(f.Date.year(), f.Date.month(), 1).addDays(f.Date.day() % 4);
    else if (trimestre) f.Date = QDate(f.Date.year(), (f.Date.month() - 1) / 3 * 3 + 1, 1).addDays(f.Date.day() % 6);
    else if (genre == gMariage && !acompte && iClient != 2) f.Date = QDate(f.Date.year(), 5, 2).addDays(f.Date.dayOfYear() % 140);
    else if (genre == gTonnellerie && acompte) f.Date = QDate(f.Date.year(), 2, 1).addDays(f.Date.dayOfYear() % 70);
    else if (genre == gTonnellerie && solde) f.Date = QDate(f.Date.year(), 8, 1).addDays(f.Date.dayOfYear() % 45);
    const int annee = f.Date.year();
    const QString an = QString::number(annee % 100).rightJustified(2, u'0');
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    switch (genre) {
    case gCafe: f.Numero = QString::number(annee) + (avoir ? U("-A") + tirage.Chiffres(3) : U("-F") + tirage.Chiffres(4)); break;
    case gEditeur: f.Numero = avoir ? U("RET-") + an + u'-' + tirage.Chiffres(3) : U("VTE-") + an + u'-' + tirage.Chiffres(4); break;
    case gAscenseur: f.Numero = acompte ? U("ACO-") + tirage.Chiffres(5) : U("ASC") + f.Date.toString(QStringLiteral("yyMM")) + tirage.Chiffres(3); break;
    case gMariage:
        f.Numero = !franchise ? U("EVT") + tirage.Chiffres(6) : (acompte ? U("A-") : U("F-")) + QString::number(annee) + u'-' + tirage.Chiffres(2);
        break;
    case gGardeMeubles: f.Numero = avoir ? U("AGM-") + tirage.Chiffres(5) : U("GM") + f.Date.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(4); break;
    default: f.Numero = acompte ? U("ACPT") + an + tirage.Chiffres(3) : U("TN") + an + u'/' + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurVingtCinq {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
        const char* Ape;
        const char* Greffe;  // the town of the trade register, or the département of the trade directory
        int Indicatif;       // the land line's first digit after 0
        bool Metiers;        // a craftsman in the trade directory rather than the trade register
    };
    static const std::vector<TkVendeurVingtCinq> vendeurs[kGenres] = {
        {{"Brûlerie des Lices", "Torréfaction artisanale, cafés de spécialité et thés", "14 place des Lices", "35000 Rennes", "1083Z", "Rennes", 2, false},
         {"SARL Maison Kerbrat Cafés", "Torréfacteur, machines expresso en location et entretien", "ZA de la Janais, 7 rue des Métiers", "35131 Chartres-de-Bretagne",
          "1083Z", "Rennes", 2, false}},
        {{"Éditions du Puy de Lumière", "Beaux livres, randonnée et littérature régionale", "23 rue des Gras", "63000 Clermont-Ferrand", "5811Z", "Clermont-Ferrand", 4,
          false},
         {"SAS Les Éditions de la Sioule", "Édition et diffusion de livres sur l'Auvergne", "2 place de la Liberté", "63390 Saint-Gervais-d'Auvergne", "5811Z",
          "Clermont-Ferrand", 4, false}},
        {{"SAS Ascenseurs Phocéens", "Maintenance, dépannage et modernisation d'ascenseurs", "112 boulevard de la Blancarde", "13004 Marseille", "4329B", "Marseille", 4,
          false},
         {"SARL Provence Élévation", "Ascenseurs, monte-charges et plateformes élévatrices", "ZI Les Paluds, 380 avenue du Douard", "13400 Aubagne", "4329B", "Marseille", 4,
          false}},
        {{"Camille Rostand - Organisatrice de mariages", "Conseil, organisation et coordination de mariages", "5 rue Royale", "74000 Annecy", "8230Z", "Annecy", 4, false},
         {"SAS Lac et Cérémonies", "Agence événementielle : mariages, séminaires, soirées d'entreprise", "18 avenue du Rhône", "74000 Annecy", "8230Z", "Annecy", 4,
          false}},
        {{"SARL Box et Stock Métropole", "Garde-meubles et self-stockage, location de box", "Parc de la Haute Borne, 40 rue Héloïse", "59650 Villeneuve-d'Ascq", "5210B",
          "Lille Métropole", 3, false},
         {"Entrepôts Delattre Garde-Meubles", "Garde-meubles, archivage et espaces de stockage sécurisés", "221 rue de Lannoy", "59100 Roubaix", "5210B", "Lille Métropole", 3,
          false}},
        {{"Tonnellerie Brossard et Fils", "Barriques et foudres en chêne français", "Route de Jarnac, lieu-dit Les Gabariers", "16100 Cognac", "1624Z", "de la Charente", 5,
          true},
         {"SAS Tonnellerie des Borderies", "Tonnellerie traditionnelle, réparation et reconditionnement de fûts", "9 rue des Chais", "16100 Cognac", "1624Z", "Angoulême", 5,
          false}},
    };
    const size_t iVendeur = genre == gMariage ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurVingtCinq& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    // A mobile number starts with 06 or 07, a land line with 01 to 05.
    const bool portable = franchise || tirage.De(0, 5) == 0;
    const QString telephone = U("0") + QString::number(portable ? tirage.De(6, 7) : v.Indicatif) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2);
    QStringList entete;
    const int formeAdresse = tirage.De(0, 2);
    if (formeAdresse == 0) entete = QStringList{U(v.Activite), U(v.Rue), U(v.Ville)};
    else if (formeAdresse == 1) entete = QStringList{U(v.Rue) + U(" - ") + U(v.Ville), U(v.Activite)};
    else entete = QStringList{U(v.Rue), U(v.Ville)};
    entete << tirage.Un(portable ? std::vector<QString>{U("Port. "), U("Tél. mobile : ")} : std::vector<QString>{U("Tél. "), U("Téléphone : "), U("Tél : ")}) + telephone;
    const QString forme = U(v.Nom).section(u' ', 0, 0);
    const bool societe = forme == u"SARL" || forme == u"SAS";
    if (tirage.De(0, 1)) {
        // The domain: the name without its form, its accents and its spaces.
        const QString domaine = U(v.Nom).section(u' ', societe ? 1 : 0, -1).section(u'-', 0, 0).toLower().normalized(QString::NormalizationForm_D);
        entete.last() += tirage.Un({U(" - "), U(" / ")}) + tirage.Un({U("bonjour@"), U("contact@"), U("factures@")}) +
                         QString(domaine).remove(QRegularExpression(QStringLiteral("[^a-z]"))).left(18) + U(".fr");
    }
    if (franchise) {
        entete << U("EI - SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - code APE "), U(" - NAF ")}) + U(v.Ape)
               << U("Dispensée d'immatriculation au registre du commerce et des sociétés (RCS) et au répertoire des métiers (RM)");
    } else {
        QString immatriculation = v.Metiers ? U("Inscrit au répertoire des métiers ") + U(v.Greffe) + U(" - SIREN ") + siren : U("RCS ") + U(v.Greffe) + u' ' + siren;
        if (societe)
            immatriculation = forme + U(" au capital de ") + Montant(tirage.De(2, 80) * 1000, true).section(u',', 0, 0) + U(" € - ") + immatriculation;
        entete << immatriculation
               << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + U(" - APE ") + U(v.Ape) + tirage.Un({U(" - N° TVA intracom. FR"), U(" - TVA FR")}) +
                      tirage.Chiffres(2) + QString(siren).remove(u' ');
    }
    if (genre == gCafe)
        entete << U("Cafés biologiques certifiés par FR-BIO-") + QString::number(tirage.De(1, 16)).rightJustified(2, u'0');
    else if (genre == gEditeur)
        entete << U("Préfixe éditeur ISBN 978-2-9561 - diffusion en direct auprès des libraires");
    else if (genre == gAscenseur)
        entete << U("Assurance responsabilité civile et décennale, police n° ") + tirage.Chiffres(4) + u' ' + tirage.Chiffres(4) + U(" - astreinte 24 h/24");
    else if (genre == gGardeMeubles)
        entete << U("Site sous vidéosurveillance, accès 7 jours sur 7 de 6 h à 22 h par code personnel");
    else if (genre == gTonnellerie)
        entete << tirage.Un({U("Chêne de forêts gérées durablement, certification PEFC 10-31-") + tirage.Chiffres(4), U("Merrains séchés à l'air libre sur notre parc")});

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Brasserie Le Parlement", "9 rue Hoche", "35000 Rennes"},
         {"SAS Armor Logiciels", "Services généraux, 3 allée Ermengarde-d'Anjou", "35000 Rennes"},
         {"Épicerie fine Le Comptoir Malouin", "6 rue Broussais", "35400 Saint-Malo"}},
        {{"Librairie La Plume Arverne", "12 rue Blatin", "63000 Clermont-Ferrand"},
         {"Médiathèque intercommunale Entre Dore et Allier", "Service des acquisitions, 4 place de la Halle", "63190 Lezoux"},
         {"Boutique de la Maison des Estives", "Place du Foirail", "63610 Besse-et-Saint-Anastaise"},
         {"M. Bernard Chassagne", "14 chemin des Vignes", "63170 Aubière"}},
        {{"Cabinet Roubaud, syndic de la copropriété Les Terrasses du Prado", "76 avenue du Prado", "13008 Marseille"},
         {"SCI Joliette Bureaux", "41 rue de Ruffi", "13003 Marseille"},
         {"Syndicat des copropriétaires Résidence Les Calanques", "c/o Cabinet Estrangin Immobilier, 12 rue Paradis", "13001 Marseille"},
         {"Hôtel Rive-Neuve Horizon", "5 quai de Rive-Neuve", "13007 Marseille"}},
        {{"Mme Laura Ferrand et M. Thomas Giraud", "8 rue des Glières", "74000 Annecy"},
         {"M. Hugo Martin et Mme Inès Duval", "21 chemin de la Tournette", "74290 Veyrier-du-Lac"},
         {"SAS Alpes Composites", "Direction de la communication, 6 rue du Pré-Paillard", "74940 Annecy"},
         {"Mme Sophie Berthet et M. Karim Haddad", "3 impasse des Lilas", "74960 Cran-Gevrier"}},
        {{"Mme Aurélie Vandamme", "12 rue Jean-Jaurès", "59800 Lille"},
         {"Décoration Maison Lemaire", "45 rue Esquermoise", "59800 Lille"},
         {"M. Kévin Dufour", "3 rue du Moulin", "59650 Villeneuve-d'Ascq"},
         {"SELARL Verhaeghe Avocats", "22 boulevard de la Liberté", "59000 Lille"}},
        {{"SCEA Château La Garde-Rousse", "Lieu-dit Peyrelongue", "33330 Saint-Émilion"},
         {"Distillerie Penaud-Lacroix", "Route de Segonzac", "16130 Gensac-la-Pallue"},
         {"Brasserie artisanale Les Quatre Coudes", "ZA des Montagnes, 4 rue de l'Industrie", "16430 Champniers"},
         {"M. Patrick Méchin", "7 allée des Charmes", "17100 Saintes"}},
    };
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    const QString codeClient = tirage.Un({U("CL"), U("C-"), U("411")}) + tirage.Chiffres(tirage.De(4, 5));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Client :"), U("Adressée à"), U("Facturé à"), U("Destinataire"), QString(), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 2) == 0) blocClient << tirage.Un({U("N° client : "), U("Compte ")}) + codeClient;

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        if (acompte || mensuel) f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 8, 10}));
        else if (genre == gEditeur && iClient == 1) f.Echeance = f.Date.addDays(30);  // the public accountant's delay
        else if (franchise || !professionnel) f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 7, 15}));
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{30, 30, 45, 60}));
    }
    const QString motEcheance = tirage.Un({U("Règlement au "), U("À payer avant le "), U("Date limite de paiement : "), U("Échéance le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Note de crédit")})
                          : acompte ? tirage.Un({U("Facture d'acompte"), U("ACOMPTE")})
                          : solde && tirage.De(0, 2) != 0 ? tirage.Un({U("Facture de solde"), U("Facture finale")})
                          : genre == gCafe && mensuel && tirage.De(0, 1) ? U("Relevé de livraisons")
                          : genre == gGardeMeubles && mensuel && tirage.De(0, 1) ? tirage.Un({U("Facture de loyer"), U("Avis de loyer")})
                          : genre == gAscenseur && tirage.De(0, 2) == 0 ? U("Facture d'entretien")
                          : franchise && tirage.De(0, 2) == 0 ? U("Note d'honoraires")
                                                              : tirage.Un({U("FACTURE"), U("Facture")});

    // What the document speaks of, and the lines above the table.
    QStringList autres;
    QString motReference, reference, factureCorrigee;
    const QDate mois = genre == gGardeMeubles ? QDate(f.Date.year(), f.Date.month(), 1) : QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    const QString moisEcrit = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(0, 6) : -tirage.De(40, 120));
    const QDate verse = commande.addDays(tirage.De(1, 9));
    const QDate corrigee = f.Date.addDays(-tirage.De(6, 35));
    const QDate travaux = f.Date.addDays(-tirage.De(1, 10));
    // The wedding: months after the deposit, some days before or after the balance.
    const QDate noces = acompte ? f.Date.addDays(tirage.De(150, 330)) : f.Date.addDays(tirage.De(-3, 12));
    const int numeroTrimestre = (f.Date.month() - 1) / 3 + 1;
    const QString devis = U("DV") + an + u'-' + tirage.Chiffres(4);
    const QString contrat = an + u'-' + tirage.Chiffres(3);
    if (genre == gCafe) {
        if (avoir) {
            factureCorrigee = QString::number(corrigee.year()) + U("-F") + tirage.Chiffres(4);
            autres << U("Avoir établi en correction de notre facture n° ") + factureCorrigee + U(" du ") + DateHuit(corrigee, tirage.FormeDate)
                   << tirage.Un({U("Machine reprise le ") + DateHuit(corrigee.addDays(-tirage.De(2, 9)), 3) + U(" ; sachets scellés retournés à la brûlerie"),
                                 U("Fin du contrat de location ; café non entamé repris")});
        } else if (mensuel) {
            motReference = tirage.Un({U("Relevé du mois"), U("Période")}), reference = moisEcrit;
            autres << tirage.Un({U("Livraisons de "), U("Détail des bons de livraison de ")}) + moisEcrit;
        } else if (iClient == 1) {
            motReference = U("Bon de commande"), reference = U("BC-") + tirage.Chiffres(5);
            autres << U("Location et fourniture du mois de ") + U(kMois[f.Date.month() - 1]) + u' ' + QString::number(annee);
        } else {
            motReference = U("Votre commande"), reference = U("du ") + DateHuit(f.Date.addDays(-tirage.De(2, 8)), 3);
            autres << U("Expédition du ") + DateHuit(f.Date.addDays(-tirage.De(0, 2)), tirage.FormeDate) + U(", colis suivi");
        }
    } else if (genre == gEditeur) {
        if (avoir) {
            factureCorrigee = U("VTE-") + QString::number(corrigee.year() % 100).rightJustified(2, u'0') + u'-' + tirage.Chiffres(4);
            autres << U("Retour d'invendus, bordereau n° R") + tirage.Chiffres(4) + U(" reçu le ") + DateHuit(f.Date.addDays(-tirage.De(1, 6)), tirage.FormeDate)
                   << U("Ouvrages retournés en bon état, crédités au prix facturé");
        } else if (iClient == 0) {
            motReference = tirage.Un({U("Votre commande"), U("Bon de commande")}), reference = U("n° ") + tirage.Chiffres(4);
            autres << U("Office de ") + U(kMois[f.Date.month() - 1]) + U(" : nouveautés et réassort");
        } else if (iClient == 1) {
            motReference = U("Marché"), reference = U("Accord-cadre ") + QString::number(annee) + U(" - lot 3");
            autres << U("Remise de 9 % sur le prix public, plafond légal pour les bibliothèques");
        } else if (iClient == 2) {
            motReference = U("Bon de commande"), reference = U("MDE/") + QString::number(annee) + u'/' + tirage.Chiffres(2);
        } else {
            motReference = U("Commande web"), reference = U("W") + tirage.Chiffres(5);
            autres << U("Envoi en Colissimo suivi le ") + DateHuit(f.Date, 3);
        }
    } else if (genre == gAscenseur) {
        if (iClient == 0) {
            motReference = U("Contrat"), reference = U("CE-") + tirage.Chiffres(5);
            const QDate debut = QDate(annee, (numeroTrimestre - 1) * 3 + 1, 1);
            const QString rang = numeroTrimestre == 1 ? U("1er") : QString::number(numeroTrimestre) + U("e");
            autres << (tirage.De(0, 1) ? U("Entretien du ") + rang + U(" trimestre ") + QString::number(annee)
                                       : U("Période du ") + DateHuit(debut, 0) + U(" au ") + DateHuit(debut.addMonths(3).addDays(-1), 0));
        } else if (iClient == 1) {
            motReference = U("Bon d'intervention"), reference = U("BI ") + tirage.Chiffres(6);
            autres << U("Appel reçu le ") + DateHuit(travaux, 3) + U(" à ") + QString::number(tirage.De(20, 23)) + U(" h ") + tirage.Chiffres(2).left(1) + U("0")
                   << U("Immeuble de bureaux, ascenseur n° ") + tirage.Chiffres(2) + U(" : cabine bloquée entre le 3e et le 4e étage");
        } else if (iClient == 2) {
            motReference = tirage.Un({U("Devis"), U("Devis accepté")}), reference = devis;
            autres << U("Remplacement des portes palières et de la porte cabine, bâtiment B");
            if (!acompte) autres << U("Travaux réalisés du ") + DateHuit(travaux.addDays(-tirage.De(10, 25)), 3) + U(" au ") + DateHuit(travaux, 3);
        } else {
            motReference = U("Contrat"), reference = U("CN-") + tirage.Chiffres(5);
            autres << U("Contrat d'entretien de l'année ") + QString::number(annee) + U(", deux ascenseurs");
        }
    } else if (genre == gMariage) {
        if (iClient == 2) {
            motReference = U("Bon de commande"), reference = U("BC") + tirage.Chiffres(6);
            autres << U("Soirée des vingt ans de l'entreprise, ") + DateHuit(travaux, 1) + U(", Espace Lac Bleu");
        } else {
            motReference = U("Contrat"), reference = contrat;
            autres << (iClient == 1 ? U("Coordination du mariage du ") : U("Mariage du ")) + DateHuit(noces, 1) +
                          tirage.Un({U(", domaine de la Chapelle-Saint-Maurice"), U(", domaine des Trois Lacs")})
                   << QString::number(tirage.De(60, 160)) + U(" invités");
        }
    } else if (genre == gGardeMeubles) {
        if (avoir) {
            factureCorrigee = U("GM") + corrigee.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(4);
            autres << U("Box libéré le ") + DateHuit(corrigee.addDays(-tirage.De(1, 4)), tirage.FormeDate) + U(", état des lieux de sortie sans réserve");
        } else if (mensuel) {
            motReference = tirage.Un({U("Période"), U("Loyer de")}), reference = moisEcrit;
            autres << U("Contrat de location n° LOC-") + tirage.Chiffres(5) + tirage.Un({U(", loyer payable d'avance"), QString()});
        } else {
            motReference = U("Contrat"), reference = U("LOC-") + tirage.Chiffres(5);
            autres << U("Entrée dans le box le ") + DateHuit(f.Date.addDays(-tirage.De(0, 3)), tirage.FormeDate);
        }
    } else {
        if (iClient == 0) {
            motReference = U("Commande"), reference = U("CDE ") + an + u'-' + tirage.Chiffres(3);
            autres << (acompte ? U("Commande du ") + DateHuit(commande, 1) + U(", livraison prévue avant les vendanges")
                               : U("Barriques livrées au chai le ") + DateHuit(travaux, tirage.FormeDate));
        } else if (iClient == 1) {
            motReference = U("Votre commande"), reference = U("n° ") + tirage.Chiffres(5);
        } else if (iClient == 2) {
            motReference = U("Devis accepté"), reference = devis;
            autres << U("Fûts de réemploi pour l'élevage de bières de garde");
        } else {
            autres << U("Retrait à l'atelier le ") + DateHuit(travaux, tirage.FormeDate);
        }
    }
    if (avoir) motReference = tirage.Un({U("Facture concernée"), U("Facture rectifiée")}), reference = factureCorrigee;

    // The header, in one of six arrangements; each frame is filled, then appended.
    const int formeEnTete = tirage.De(0, 5);
    const auto vendeurEtClient = [&](int ATailleNom) {
        tirage.Texte(U(v.Nom), true, ATailleNom);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
    };
    if (formeEnTete == 0) {
        // The title, then a bordered box against the right margin, a label and its value on each row.
        vendeurEtClient(13);
        tirage.Texte(titre, true, 16);
        TkBlocSix boite;
        boite.Tableau = true, boite.ADroite = true, boite.Largeurs = {3.4, 3.2};
        const QString libelleNumero = avoir ? tirage.Un({U("Avoir n°"), U("N° d'avoir")}) : tirage.Un({U("Facture n°"), U("N° de facture"), U("Numéro")});
        boite.Corps.append({TexteSix(libelleNumero, true), TexteSix(f.Numero)});
        boite.Corps.append({TexteSix(tirage.Un({U("Date"), U("Émise le"), U("Date d'émission")}), true), TexteSix(date)});
        if (echeance) boite.Corps.append({TexteSix(U("Règlement au"), true), TexteSix(DateHuit(f.Echeance, tirage.FormeDate))});
        if (!reference.isEmpty()) boite.Corps.append({TexteSix(motReference, true), TexteSix(reference)});
        b.append(boite);
    } else if (formeEnTete == 1) {
        // One bold title line holding the number and the date.
        vendeurEtClient(14);
        if (tirage.De(0, 1)) tirage.Texte(titre + U(" n° ") + f.Numero + U(" en date du ") + date, true, 14);
        else tirage.Texte(titre.toUpper() + U(" N° ") + f.Numero + U(" - ") + date, true, 14);
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 2) {
        // The number and the date in a sentence under the title.
        vendeurEtClient(13);
        tirage.Texte(titre, true, 15);
        const int phrase = tirage.De(0, 2);
        if (phrase == 0)
            tirage.Texte(U("Nous vous prions de trouver ci-après ") + (avoir ? U("notre avoir n° ") : U("notre facture n° ")) + f.Numero + U(", en date du ") + date + u'.');
        else if (phrase == 1)
            tirage.Texte(U("Pièce n° ") + f.Numero + U(" établie le ") + date + u'.');
        else
            tirage.Texte((avoir ? U("Cet avoir porte le numéro ") : U("Cette facture porte le numéro ")) + f.Numero +
                         (avoir ? U(" et a été émis à ") : U(" et a été émise à ")) + ville + U(" le ") + date + u'.');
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
        pile << (avoir ? U("Avoir n° : ") : tirage.Un({U("Facture n° : "), U("Réf. : ")})) + f.Numero;
        pile << tirage.Un({U("Date d'émission : "), U("Émise le "), U("Date : ")}) + date;
        if (professionnel && tirage.De(0, 1)) pile << U("N° client : ") + codeClient;
        if (!reference.isEmpty()) pile << motReference + U(" : ") + reference;
        if (echeance) pile << motEcheance + DateHuit(f.Echeance, tirage.FormeDate);
        tirage.Texte(pile.join(u'\n'), false, 10);
    } else if (formeEnTete == 4) {
        // The seller and the client side by side in a borderless row, the title, then a box of headings over values
        // across the page.
        TkBlocSix rangee;
        rangee.Tableau = true, rangee.Bordures = false, rangee.Largeurs = {9.0, 8.0};
        rangee.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(blocClient.join(u'\n'))}};
        b.append(rangee);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 15);
        TkBlocSix boite;
        boite.Tableau = true;
        QList<TkCelluleSix> titresBoite = {TexteSix(U("Numéro"), true), TexteSix(U("Date"), true)};
        QList<TkCelluleSix> valeursBoite = {TexteSix(f.Numero), TexteSix(date)};
        boite.Largeurs = {3.2, 3.0};
        if (professionnel) {
            titresBoite << TexteSix(U("Client"), true);
            valeursBoite << TexteSix(codeClient);
            boite.Largeurs << 2.4;
        }
        if (echeance) {
            titresBoite << TexteSix(U("Échéance"), true);
            valeursBoite << TexteSix(DateHuit(f.Echeance, tirage.FormeDate));
            boite.Largeurs << 3.0;
        }
        if (!reference.isEmpty()) {
            titresBoite << TexteSix(motReference, true);
            valeursBoite << TexteSix(reference);
            boite.Largeurs << 4.0;
        }
        boite.Entete = {titresBoite};
        boite.Corps = {valeursBoite};
        b.append(boite);
    } else {
        // A letter: the place and date on the right, then the object.
        vendeurEtClient(12);
        tirage.Texte(U("À ") + ville + U(", le ") + date, false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(U("Objet : ") + (avoir ? U("avoir n° ") : acompte ? U("facture d'acompte n° ") : U("notre facture n° ")) + f.Numero, true, 11);
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
        tirage.Texte(professionnel ? U("Madame, Monsieur,") : tirage.Un({U("Chère cliente, cher client,"), U("Madame, Monsieur, voici le détail de notre facturation.")}));
    }
    tirage.Texte(QString());

    // The lines, by trade. Each section is gathered apart, then appended whole.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.6}, {cComplement, 1.8}, {cUnite, 1.3}, {cQte, 1.2}, {cPu, 2.1}, {cRemise, 1.4}, {cMontant, 2.4}, {cTaux, 1.3}};
    std::vector<QString> motsHt = {U("Total HT"), U("Total net HT"), U("Montant hors taxes"), U("Total H.T.")};
    std::vector<QString> motsTtc = avoir ? std::vector<QString>{U("Total avoir TTC"), U("Montant crédité TTC"), U("Avoir net TTC")}
                                         : std::vector<QString>{U("Total TTC"), U("Montant TTC à régler"), U("Total toutes taxes comprises"), U("À payer TTC"),
                                                                U("Net à payer")};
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
    const auto avecComplement = [&groupes] {
        return std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleGroupe& a) { return !a.Complement.isEmpty(); });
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
        return tirage.Un({U("Acompte versé le "), U("Acompte encaissé le "), U("Moins l'acompte du ")}) + DateHuit(verse, tirage.Un(std::vector<int>{0, 1, 3}));
    };

    if (genre == gCafe) {
        struct TkCafe {
            const char* Code;
            const char* Nom;
            const char* Origine;  // the second row, when the line takes two
            double PrixKg;
        };
        static const std::vector<TkCafe> cafes = {{"ESP-MS", "Espresso Maison, assemblage", "Brésil, Éthiopie et Inde, torréfaction moyenne", 24.8},
                                                  {"ETH-YR", "Éthiopie Yirgacheffe lavé", "notes d'agrumes et de jasmin", 34.5},
                                                  {"COL-HU", "Colombie Huila pure origine", "torréfaction claire, pour filtre", 29.9},
                                                  {"DECA", "Décaféiné Mexique", "décaféiné à l'eau, sans solvant", 31.2},
                                                  {"PER-BIO", "Pérou bio, coopérative de Jaén", "certifié agriculture biologique", 27.6}};
        const auto cafe = [&](size_t AK, double AKg, double ARemise, const char* AMouture) {
            const TkCafe& cf = cafes[AK % cafes.size()];
            const bool deuxRangs = tirage.De(0, 2) == 0;
            return art(U(cf.Code), deuxRangs ? U(cf.Nom) + u'\n' + U(cf.Origine) : U(cf.Nom), U("kg"), AKg, cf.PrixKg, 5.5, ARemise, U(AMouture));
        };
        if (avoir) {
            QList<TkArticleGroupe> retour;
            retour << art(U("LOC-A2"), U("Location machine expresso automatique, ") + U(kMois[corrigee.month() - 1]) + U("\nfacturée après la reprise de la machine"),
                          U("mois"), 1, tirage.Un(std::vector<double>{69, 79}), 20);
            if (tirage.De(0, 2) != 0) {
                const TkCafe& cf = cafes[size_t(AIndice) % cafes.size()];
                retour << art(U(cf.Code), U(cf.Nom) + U(", sachets de 1 kg scellés retournés"), U("kg"), tirage.De(2, 6), cf.PrixKg, 5.5, 0, U("grains"));
            }
            section(QString(), retour);
        } else if (mensuel) {
            // The brasserie's month: a delivery note's number on its first line, 5 % off the coffee.
            QList<TkArticleGroupe> livraisons, materiel;
            for (int k = 0, n = tirage.De(3, 5); k < n; ++k) {
                const QString bl = QString::number(tirage.De(18000, 19999));
                QList<TkArticleGroupe> livraison;
                livraison << cafe(size_t(AIndice + k), tirage.De(3, 8) * 2, 5, "grains");
                if (tirage.De(0, 2) == 0) livraison << cafe(3, tirage.De(1, 2), 5, "expresso");
                if (tirage.De(0, 2) == 0) livraison << art(U("SUC-B"), U("Sucre en bûchettes, carton de 1000"), U("carton"), 1, 16.4, 5.5);
                if (tirage.De(0, 3) == 0) livraison << art(U("CHO-P"), U("Chocolat en poudre 32 % cacao, 1 kg"), U("kg"), tirage.De(1, 3), 11.9, 5.5);
                // The delivery note's number in the first column of its first line, the others' left empty.
                for (qsizetype j = 0; j < livraison.size(); ++j) livraison[j].Ref = j == 0 ? bl : QString();
                livraisons << livraison;
            }
            materiel << art(QString(), U("Mise à disposition machine 2 groupes, incluse au contrat"), U("mois"), 1, 0, 20);
            if (tirage.De(0, 1)) materiel << art(QString(), U("Détartrage et remplacement des joints de groupe"), U("forfait"), 1, 85, 20);
            const int formeSections = tirage.De(0, 2);
            if (formeSections == 0) {
                section(QString(), livraisons + materiel);
            } else {
                section(U("Livraisons"), livraisons, formeSections == 2 ? U("Sous-total livraisons") : QString());
                section(U("Matériel et entretien"), materiel, formeSections == 2 ? U("Sous-total matériel") : QString());
            }
        } else if (iClient == 1) {
            // The office's rented machine, its beans and its cups.
            QList<TkArticleGroupe> bureau;
            bureau << art(U("LOC-A2"), U("Location machine expresso automatique\nbroyeur intégré, deux buses vapeur"), U("mois"), 1, tirage.Un(std::vector<double>{69, 79}), 20)
                   << cafe(size_t(AIndice), tirage.De(4, 12), 0, "grains");
            if (tirage.De(0, 1)) bureau << cafe(size_t(AIndice) + 3, tirage.De(1, 3), 0, "grains");
            bureau << art(U("GOB-12"), U("Gobelets carton 12 cl, carton de 1000"), U("carton"), tirage.De(1, 2), 38.5, 20);
            if (tirage.De(0, 1)) bureau << art(U("THE-S"), U("Thé vert Sencha, boîte de 100 sachets"), U("boîte"), tirage.De(1, 3), 12.8, 5.5);
            section(QString(), bureau);
        } else {
            // The delicatessen's bags, 10 % off from forty-eight.
            QList<TkArticleGroupe> sachets;
            std::vector<std::pair<size_t, int>> commande250;
            for (int j = 0, n = tirage.De(2, 4); j < n; ++j) commande250.push_back({size_t(AIndice + j) % cafes.size(), tirage.De(1, 3) * 12});
            int total = 0;
            for (const auto& s : commande250) total += s.second;
            const double remise = total >= 48 ? 10 : 0;
            for (const auto& [k, n] : commande250) {
                const TkCafe& cf = cafes[k];
                sachets << art(U(cf.Code) + U("-250"), U(cf.Nom) + U(", sachet 250 g"), U("sachet"), n, Centimes(cf.PrixKg / 4 + 0.9), 5.5, remise,
                               tirage.Un({U("grains"), U("moulu")}));
            }
            sachets << art(U("PRES"), U("Présentoir en bois pour comptoir, prêté"), U("u"), 1, 0, 20)
                    << art(U("PORT"), U("Frais de port, colis de ") + QString::number(total / 4 + 1) + U(" kg"), U("forfait"), 1, tirage.Un(std::vector<double>{14.5, 19.9}), 20);
            section(QString(), sachets);
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cComplement, cQte, cUnite, cPu, cMontant, cTaux};
        if (!mensuel && tirage.De(0, 2) == 0) colonnes.erase(colonnes.begin());
        if (!avecComplement()) std::erase(colonnes, int(cComplement));
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        titres = {{cRef, mensuel ? U("BL") : tirage.Un({U("Réf."), U("Code")})}, {cDes, U("Désignation")}, {cComplement, U("Mouture")}, {cQte, U("Qté")},
                  {cUnite, U("Unité")}, {cPu, U("PU HT")}, {cRemise, U("Rem.")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = mensuel ? 1.3 : 1.5, largeurs[cComplement] = 1.6;
        mentions << U("Café, thé et sucre au taux réduit de 5,5 % ; matériel et consommables au taux normal.");
        if (rem) mentions << (mensuel ? U("Remise de 5 % sur le café, selon la convention de fourniture.") : U("Remise de 10 % à partir de 48 sachets."));
    } else if (genre == gEditeur) {
        struct TkLivre {
            const char* Isbn;
            const char* Titre;
            const char* Detail;  // the second row, when the line takes two
            const char* Auteur;
            double Prix;  // public price before VAT
        };
        static const std::vector<TkLivre> catalogue = {
            {"978-2-9561-2041-3", "Chemins de lave, randonnées dans la chaîne des Puys", "192 pages, broché à rabats", "J.-P. Montel", 21.33},
            {"978-2-9561-2044-4", "La Cuisine des burons", "144 pages, relié", "M. Vernière", 18.01},
            {"978-2-9561-2039-0", "Le Dernier Hiver de la Margeride", "roman, 312 pages", "A. Coste", 20.85},
            {"978-2-9561-2047-5", "Églises romanes de Basse-Auvergne", "240 pages, relié sous jaquette", "Collectif", 33.18},
            {"978-2-9561-2050-5", "Contes et légendes du Livradois", "illustré, 96 pages", "R. Fayolle", 14.22},
            {"978-2-9561-2053-6", "Saint-Nectaire, un fromage et son pays", "128 pages, broché", "É. Baduel", 16.11}};
        const double remise = iClient == 0 ? 33 : iClient == 1 ? 9 : iClient == 2 ? 35 : 0;
        const auto livre = [&](size_t AK, int AQ, double ARemise) {
            const TkLivre& l = catalogue[AK % catalogue.size()];
            const bool deuxRangs = tirage.De(0, 2) == 0;
            return art(U(l.Isbn), deuxRangs ? U(l.Titre) + u'\n' + U(l.Detail) : U(l.Titre), U("ex."), AQ, l.Prix, 5.5, ARemise, U(l.Auteur));
        };
        if (avoir) {
            QList<TkArticleGroupe> retours;
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) retours << livre(size_t(AIndice + 2 * k), tirage.De(1, 5), 33);
            section(QString(), retours);
        } else if (iClient == 0) {
            // The bookshop's new titles and reorders.
            QList<TkArticleGroupe> nouveautes, reassort;
            nouveautes << livre(size_t(AIndice) % 2 + 4, tirage.De(3, 10), remise);
            if (tirage.De(0, 1)) nouveautes << livre(2, tirage.De(2, 6), remise);
            nouveautes << art(QString(), U("Exemplaire de présentation, offert"), U("ex."), 1, 0, 5.5);
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) reassort << livre(size_t(k * 3 + AIndice) % 4, tirage.De(1, 4), remise);
            const bool sousTotaux = tirage.De(0, 1);
            if (tirage.De(0, 2) == 0) {
                section(QString(), nouveautes + reassort);
            } else {
                section(U("Nouveautés"), nouveautes, sousTotaux ? U("Sous-total") : QString());
                section(U("Réassort"), reassort, sousTotaux ? U("Sous-total") : QString());
            }
            if (tirage.De(0, 1)) section(QString(), {art(QString(), U("Participation aux frais de port"), U("forfait"), 1, 7.9, 5.5)});
        } else if (iClient == 1) {
            // The media library, 9 % off.
            QList<TkArticleGroupe> achats;
            int exemplaires = 0;
            for (int k = 0, n = tirage.De(3, 5); k < n; ++k) {
                const int q = tirage.De(1, 3);
                exemplaires += q;
                achats << livre(size_t(AIndice + k), q, remise);
            }
            if (tirage.De(0, 2) != 0) achats << art(QString(), U("Équipement des ouvrages : film de protection et cote"), U("ex."), exemplaires, 1.2, 20);
            section(QString(), achats);
        } else if (iClient == 2) {
            // The museum shop: books at 35 % off, posters and notebooks at 20 %.
            QList<TkArticleGroupe> boutique;
            boutique << livre(0, tirage.De(5, 15), remise) << livre(5, tirage.De(5, 15), remise);
            if (tirage.De(0, 1)) boutique << livre(4, tirage.De(4, 10), remise);
            boutique << art(U("AFF-01"), U("Affiche « Les Puys au crépuscule », 50 x 70 cm"), U("u"), tirage.De(5, 20), 8.33, 20, remise)
                     << art(U("CAR-02"), U("Carnet de notes illustré, couverture toilée"), U("u"), tirage.De(10, 30), 5.75, 20, remise)
                     << art(QString(), U("Livraison par transporteur"), U("forfait"), 1, 24, 20);
            section(QString(), boutique);
        } else {
            // A reader's web order.
            QList<TkArticleGroupe> colis;
            colis << livre(size_t(AIndice), 1, 0);
            if (tirage.De(0, 1)) colis << livre(size_t(AIndice) + 1, tirage.De(1, 2), 0);
            colis << art(QString(), U("Frais d'envoi, Colissimo suivi"), U("forfait"), 1, tirage.Un(std::vector<double>{6.54, 8.25}), 5.5);
            if (tirage.De(0, 1)) colis << art(QString(), U("Dédicace de l'auteur, offerte"), U("u"), 1, 0, 5.5);
            section(QString(), colis);
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cComplement, cQte, cPu, cMontant};
        if (tirage.De(0, 2) == 0) std::erase(colonnes, int(cComplement));
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (avecTaux(20) || tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cRef, U("ISBN")}, {cDes, tirage.Un({U("Titre"), U("Ouvrage")})}, {cComplement, U("Auteur")}, {cQte, U("Qté")}, {cPu, U("Prix public HT")},
                  {cRemise, U("Remise")}, {cMontant, U("Net HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 3.0, largeurs[cComplement] = 2.0, largeurs[cPu] = 2.2, largeurs[cMontant] = 2.0;
        mentions << U("Livres : TVA à 5,5 %. Prix public fixé par l'éditeur (loi du 10 août 1981).");
        if (iClient == 0 && !avoir) mentions << U("Remise libraire de 33 % ; retours acceptés dans un délai de trois à douze mois.");
        if (avecTaux(20)) mentions << (iClient == 1 ? U("Équipement des ouvrages, prestation au taux normal de 20 %.") : U("Affiches et papeterie au taux normal de 20 %."));
    } else if (genre == gAscenseur) {
        const double taux = iClient == 0 || iClient == 2 ? 10 : 20;
        if (iClient == 0) {
            // The co-ownership's quarter, a section per lift.
            struct TkAppareil {
                const char* Batiment;
                const char* Charge;
                int Niveaux;
            };
            static const std::vector<TkAppareil> appareils = {{"A", "630 kg, 8 personnes", 7}, {"B", "630 kg, 8 personnes", 7}, {"C", "450 kg, 6 personnes", 5}};
            const bool sousTotaux = tirage.De(0, 1);
            const QString libelleTrimestre = numeroTrimestre == 1 ? U("1er trimestre") : QString::number(numeroTrimestre) + U("e trimestre");
            for (int k = 0, n = tirage.De(2, 3); k < n; ++k) {
                const TkAppareil& a = appareils[size_t(k)];
                QList<TkArticleGroupe> lignes;
                lignes << art(U("ENT-C"), U("Contrat d'entretien complet, ") + libelleTrimestre, U("trim."), 1, 480 + 30 * a.Niveaux, taux)
                       << art(U("TEL"), U("Abonnement ligne d'alarme cabine et télésurveillance"), U("trim."), 1, tirage.Un(std::vector<double>{54, 66}), 20);
                if (k == 0 && numeroTrimestre == 2) lignes << art(U("VRS"), U("Visite annuelle de sécurité, incluse au contrat"), U("u"), 1, 0, taux);
                if (tirage.De(0, 3) == 0)
                    lignes << art(U("DEP-WE"), U("Dépannage un dimanche, bouton d'appel palier\nremplacé au rez-de-chaussée"), U("h"), tirage.De(2, 4) * 0.5, 96, taux);
                section(U("Appareil n° ") + QString::number(k + 1) + U(" - Bâtiment ") + U(a.Batiment) + U(" - ") + U(a.Charge) + U(", ") + QString::number(a.Niveaux) +
                            U(" niveaux"),
                        lignes, sousTotaux ? U("Total appareil") : QString());
            }
        } else if (iClient == 1) {
            // The office building's night call-out.
            const double remisePieces = 5;
            QList<TkArticleGroupe> intervention;
            const double heures = tirage.De(3, 7) * 0.5;
            intervention << art(U("MO-TECH"), U("Main-d'œuvre, technicien d'astreinte"), U("h"), heures, 68, taux)
                         << art(U("MAJ-N"), U("Majoration de nuit, 50 %"), U("h"), heures, 34, taux)
                         << art(U("DEPL"), U("Déplacement, zone 1"), U("forfait"), 1, 45, taux)
                         << art(U("CT-PP"), U("Contact de verrouillage de porte palière"), U("u"), tirage.De(1, 2), 86.4, taux, remisePieces);
            if (tirage.De(0, 1)) intervention << art(U("CAR-OP"), U("Carte de commande de l'opérateur de porte\néchange standard"), U("u"), 1, 612, taux, remisePieces);
            section(QString(), intervention);
        } else if (iClient == 2) {
            // The residence's landing doors: its deposit, then its balance.
            const int niveaux = tirage.De(5, 8);
            QList<TkArticleGroupe> portes = {art(U("PP-800"), U("Porte palière automatique 800 mm, inox brossé\nserrure et contact de sécurité"), U("u"), niveaux, 1850, taux),
                                             art(U("DEP-PP"), U("Dépose et évacuation des anciennes portes"), U("forfait"), 1, 780, taux)};
            QList<TkArticleGroupe> cabine = {art(U("OP-VF"), U("Opérateur de porte cabine à variation de fréquence"), U("u"), 1, 3200, taux),
                                             art(U("BAR-IM"), U("Barrière immatérielle de cabine"), U("u"), 1, 640, taux)};
            QList<TkArticleGroupe> conformite = {art(U("ECL-S"), U("Éclairage de secours de cabine"), U("u"), 1, 210, taux),
                                                 art(U("ESS"), U("Essais et réception avec le bureau de contrôle, offerts"), U("forfait"), 1, 0, taux)};
            if (acompte) {
                double totalDevis = 0;
                for (const QList<TkArticleGroupe>& l : {portes, cabine, conformite})
                    for (const TkArticleGroupe& a : l) totalDevis += a.Quantite * a.Prix;
                section(QString(), {art(QString(), U("Acompte de 30 % à la commande, devis n° ") + devis + U("\nmontant des travaux ") + tirage.Argent(totalDevis) + U(" HT"),
                                        U("forfait"), 1, Centimes(totalDevis * 0.3), taux)});
            } else {
                const int formeSections = tirage.De(0, 2);
                if (formeSections == 0) {
                    section(QString(), portes + cabine + conformite);
                } else {
                    section(U("Portes palières"), portes, formeSections == 2 ? U("Sous-total portes") : QString());
                    section(U("Cabine"), cabine, formeSections == 2 ? U("Sous-total cabine") : QString());
                    section(U("Mise en conformité"), conformite, formeSections == 2 ? U("Sous-total conformité") : QString());
                }
                if (solde) motDejaRegle = dejaRegle();
            }
        } else {
            // The hotel's yearly contract.
            QList<TkArticleGroupe> contratHotel;
            contratHotel << art(U("ENT-N"), U("Contrat d'entretien normal, ascenseur clients\ndu 01/01 au 31/12"), U("an"), 1, tirage.Un(std::vector<double>{2280, 2460}), taux)
                         << art(U("ENT-N"), U("Contrat d'entretien normal, monte-charge de service"), U("an"), 1, 1620, taux)
                         << art(U("TEL"), U("Abonnement ligne d'alarme, deux appareils"), U("an"), 2, 228, taux);
            if (tirage.De(0, 1)) contratHotel << art(U("REM-F"), U("Remise fidélité, dixième année de contrat"), U("forfait"), 1, -150, taux);
            section(QString(), contratHotel);
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        if (!acompte && tirage.De(0, 2) != 0) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        // A table of one rate leaves it to the totals now and then.
        if (avecTaux(20) != avecTaux(10) && tirage.De(0, 2) == 0) colonnes.pop_back();
        titres = {{cRef, U("Code")}, {cDes, tirage.Un({U("Désignation"), U("Prestations")})}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, U("P.U. HT")},
                  {cRemise, U("Rem. %")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.5, largeurs[cUnite] = 1.1;
        if (taux == 10) mentions << U("TVA à 10 % : entretien et amélioration d'un immeuble d'habitation achevé depuis plus de deux ans.");
        if (avecTaux(20) && taux == 10) mentions << U("Abonnement téléphonique de l'alarme au taux normal.");
        if (rem) mentions << U("Remise de 5 % sur les pièces détachées, client sous contrat.");
    } else if (genre == gMariage) {
        const double taux = franchise ? 0 : 20;
        const double forfait = iClient == 3 ? 2400 : 3200;
        if (acompte) {
            section(QString(), {art(QString(),
                                    U("Acompte de 30 % à la signature du contrat n° ") + contrat + U("\norganisation complète du mariage, forfait de ") + tirage.Argent(forfait),
                                    U("forfait"), 1, Centimes(forfait * 0.3), taux)});
        } else if (iClient == 2) {
            // The firm's evening, invoiced by the agency.
            QList<TkArticleGroupe> soiree;
            soiree << art(U("CONC"), U("Conception et coordination de la soirée\nrepérages, rétroplanning, régie le jour même"), U("forfait"), 1, 4800, taux)
                   << art(U("HOT"), U("Hôtesses d'accueil et vestiaire"), U("h"), tirage.De(3, 6) * 4, 32, taux)
                   << art(U("MOB"), U("Location de mobilier lumineux et mange-debout"), U("forfait"), 1, tirage.Un(std::vector<double>{1150, 1380}), taux)
                   << art(U("DEB"), U("Débours : acompte réglé au traiteur pour votre compte"), U("forfait"), 1, tirage.Un(std::vector<double>{2500, 3000}), 0);
            section(QString(), soiree);
        } else if (iClient == 1) {
            // The coordination of the day, 10 % off for a booking made more than a year ahead.
            const double reservationAnticipee = tirage.De(0, 1) ? 10 : 0;
            QList<TkArticleGroupe> jour;
            jour << art(QString(), U("Premier rendez-vous découverte, offert"), U("forfait"), 1, 0, taux)
                 << art(QString(), U("Coordination du jour J, de 10 h à 1 h\nlien avec les prestataires, déroulé, cérémonie laïque"), U("forfait"), 1, 1350, taux,
                        reservationAnticipee)
                 << art(QString(), U("Réunion de préparation avec les prestataires"), U("h"), tirage.De(2, 6) * 0.5, 45, taux)
                 << art(QString(), U("Frais de déplacement"), U("km"), tirage.De(20, 140), 0.6, taux);
            section(QString(), jour);
        } else {
            // A whole organisation, in three sections.
            QList<TkArticleGroupe> preparatifs, jourJ, decoration;
            preparatifs << art(QString(), U("Forfait organisation complète"), U("forfait"), 1, forfait, taux)
                        << art(QString(), U("Rendez-vous supplémentaires"), U("h"), tirage.De(2, 8) * 0.5, 50, taux);
            if (tirage.De(0, 1)) preparatifs << art(QString(), U("Recherche et visite de lieux de réception"), U("visite"), tirage.De(2, 4), 60, taux);
            jourJ << art(QString(), U("Assistante de coordination le jour J"), U("h"), tirage.De(8, 12), 28, taux)
                  << art(QString(), U("Frais de déplacement, aller et retour"), U("km"), tirage.De(30, 180), 0.6, taux);
            decoration << art(QString(), U("Housses de chaises en lin et nœuds"), U("pièce"), tirage.De(60, 160), 2.9, taux)
                       << art(QString(), U("Centres de table, bougies et photophores"), U("table"), tirage.De(8, 18), 18, taux)
                       << art(QString(), U("Arche de cérémonie, installation et reprise"), U("forfait"), 1, tirage.Un(std::vector<double>{220, 290}), taux);
            if (solde) {
                decoration << art(QString(), U("Acompte versé le ") + DateHuit(verse, 3) + U(", facture n° A-") + QString::number(verse.year()) + u'-' + tirage.Chiffres(2),
                                  U("forfait"), 1, -Centimes(forfait * 0.3), taux);
            }
            const int formeSections = tirage.De(0, 2);
            if (formeSections == 0) {
                section(QString(), preparatifs + jourJ + decoration);
            } else {
                const bool sousTotaux = formeSections == 2;
                section(U("Préparatifs"), preparatifs, sousTotaux ? U("Total préparatifs") : QString());
                section(U("Jour J"), jourJ, sousTotaux ? U("Total jour J") : QString());
                section(U("Décoration"), decoration, sousTotaux ? U("Total décoration") : QString());
            }
        }
        const bool rem = avecRemise();
        colonnes = tirage.De(0, 1) ? std::vector<int>{cDes, cQte, cUnite, cPu, cMontant} : std::vector<int>{cDes, cUnite, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (!franchise) colonnes.push_back(cTaux);
        titres = {{cDes, tirage.Un({U("Prestation"), U("Description")})}, {cQte, U("Quantité")}, {cUnite, U("Unité")}, {cPu, franchise ? U("Prix unitaire") : U("PU HT")},
                  {cRemise, U("Remise")}, {cMontant, franchise ? U("Montant") : U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cQte] = 1.7, largeurs[cUnite] = 1.5;
        if (rem) mentions << U("Remise de 10 % sur la coordination : réservation plus d'un an avant la date.");
        if (!franchise) mentions << U("Débours engagés au nom et pour le compte du client, hors du champ de la TVA (art. 267 II-2° du CGI).");
        if (franchise) {
            motsHt = {U("Total"), U("Total des prestations")};
            motsTtc = {U("Montant net"), U("Total à payer")};
            mentions << tirage.Un({U("TVA non applicable, art. 293 B du CGI"), U("TVA non applicable - article 293 B du Code général des impôts")});
        }
    } else if (genre == gGardeMeubles) {
        const auto periode = [&](const QDate& ADebut, const QDate& AFin) {
            return ADebut.toString(QStringLiteral("dd/MM")) + U(" - ") + AFin.toString(QStringLiteral("dd/MM/yy"));
        };
        const QDate finMois = mois.addMonths(1).addDays(-1);
        if (avoir) {
            const QDate moisTrop = QDate(corrigee.year(), corrigee.month(), 1);
            QList<TkArticleGroupe> trop = {art(QString(), U("Loyer du box n° 214, facturé après la libération du box"), U("mois"), 1, 89, 20, 0,
                                               periode(moisTrop, moisTrop.addMonths(1).addDays(-1)))};
            if (tirage.De(0, 2) != 0)
                trop << art(QString(), U("Assurance du contenu, même période"), U("mois"), 1, 9.5, 0, 0, periode(moisTrop, moisTrop.addMonths(1).addDays(-1)));
            section(QString(), trop);
        } else if (iClient == 0) {
            // A person's month.
            QList<TkArticleGroupe> loyer = {art(QString(), U("Location box n° 214 - 6 m², rez-de-chaussée"), U("mois"), 1, 89, 20, 0, periode(mois, finMois)),
                                            art(QString(), U("Assurance du contenu, valeur déclarée 10 000 €"), U("mois"), 1, 9.5, 0, 0, periode(mois, finMois))};
            if (tirage.De(0, 2) == 0) loyer << art(QString(), U("Badge d'accès supplémentaire"), U("u"), 1, 12, 20);
            section(QString(), loyer);
        } else if (iClient == 1) {
            // The shop's boxes, a section per box, 10 % off the rent.
            struct TkBox {
                const char* Numero;
                int Surface;
                double Loyer;
            };
            static const std::vector<TkBox> boxes = {{"B12", 15, 189}, {"B13", 9, 124}, {"C04", 20, 239}};
            const bool sousTotaux = tirage.De(0, 1);
            const int formeTitre = tirage.De(0, 1);
            for (int k = 0, n = tirage.De(2, 3); k < n; ++k) {
                const TkBox& x = boxes[size_t(k)];
                QList<TkArticleGroupe> box = {art(QString(), U("Loyer mensuel"), U("mois"), 1, x.Loyer, 20, 10, periode(mois, finMois)),
                                              art(QString(), U("Assurance des marchandises entreposées"), U("mois"), 1, 14 + x.Surface * 0.4, 0, 0, periode(mois, finMois))};
                if (k == 0 && tirage.De(0, 1))
                    box << art(QString(), U("Manutention au chariot élévateur\nréception d'une palette de mobilier"), U("h"), tirage.De(1, 4) * 0.5, 42, 20, 0,
                               DateHuit(mois.addDays(tirage.De(3, 20)), 3));
                const QString titreBox = formeTitre == 0 ? U("Box ") + U(x.Numero) + U(" - ") + QString::number(x.Surface) + U(" m²")
                                                         : U("Emplacement ") + U(x.Numero) + U(" (") + QString::number(x.Surface) + U(" m², accès camion)");
                section(titreBox, box, sousTotaux ? U("Total box") : QString());
            }
        } else if (iClient == 2) {
            // A first invoice, prorated by the day.
            const QDate entree = f.Date.addDays(-tirage.De(0, 3));
            const QDate finEntree = QDate(entree.year(), entree.month(), 1).addMonths(1).addDays(-1);
            const int jours = int(entree.daysTo(finEntree)) + 1;
            const QDate suivant = finEntree.addDays(1);
            QList<TkArticleGroupe> debut;
            debut << art(QString(), U("Box n° 031 - 3 m³, prorata au jour"), U("jour"), jours, 1.65, 20, 0, periode(entree, finEntree))
                  << art(QString(), U("Box n° 031 - 3 m³, mois suivant"), U("mois"), 1, 49, 20, 0, periode(suivant, suivant.addMonths(1).addDays(-1)))
                  << art(QString(), U("Frais de dossier"), U("forfait"), 1, 25, 20)
                  << art(QString(), U("Cadenas à disque haute sécurité"), U("u"), 1, 14.9, 20)
                  << art(QString(), U("Prêt du chariot et du diable, offert"), U("u"), 1, 0, 20);
            if (tirage.De(0, 1))
                debut << art(QString(), U("Assurance du contenu, valeur déclarée 5 000 €"), U("mois"), 1, 6.5, 0, 0, periode(suivant, suivant.addMonths(1).addDays(-1)));
            section(QString(), debut);
        } else {
            // The law firm's archives.
            QList<TkArticleGroupe> archives;
            archives << art(QString(), U("Stockage d'archives, conteneur sécurisé de 10 cartons"), U("conteneur"), tirage.De(8, 30), 6.8, 20, 0, periode(mois, finMois));
            if (tirage.De(0, 1)) archives << art(QString(), U("Navette de consultation vers vos bureaux"), U("u"), tirage.De(1, 4), 35, 20);
            if (tirage.De(0, 1))
                archives << art(QString(), U("Destruction confidentielle avec certificat\ndossiers échus de plus de dix ans"), U("carton"), tirage.De(10, 60), 3.4, 20);
            section(QString(), archives);
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        if (avecComplement()) colonnes.insert(colonnes.begin(), cComplement);
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        titres = {{cComplement, tirage.Un({U("Période"), U("Du - au")})}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("Unité")}, {cPu, U("PU HT")},
                  {cRemise, U("Rem.")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cComplement] = 2.6, largeurs[cUnite] = 1.6;
        if (avecTaux(0)) mentions << U("Assurance exonérée de TVA (art. 261 C du CGI).");
        if (rem) mentions << U("Remise de 10 % sur les loyers : engagement de douze mois.");
        if (!avoir) mentions << U("Loyer payable d'avance ; tout mois commencé est dû, préavis de quinze jours.");
    } else {
        struct TkFut {
            const char* Code;
            const char* Nom;
            const char* Detail;  // the second row
            double Prix;
        };
        static const std::vector<TkFut> futs = {{"B225", "Barrique bordelaise 225 l", "chêne français grain fin, séchage 24 mois", 890},
                                                {"P228", "Pièce bourguignonne 228 l", "chêne du Centre, séchage naturel 36 mois", 940},
                                                {"T300", "Tierçon 300 l", "chêne du Limousin grain moyen", 1080},
                                                {"DM500", "Demi-muid 500 l", "douelles de 42 mm, cercles galvanisés", 1650},
                                                {"C350", "Fût à cognac 350 l", "chêne du Limousin, séchage 30 mois", 1190}};
        static const std::vector<const char*> chauffes = {"moyenne", "moyenne +", "forte", "longue blonde"};
        const auto fut = [&](size_t AK, int AQ, double ARemise) {
            const TkFut& x = futs[AK % futs.size()];
            return art(U(x.Code), U(x.Nom) + u'\n' + U(x.Detail), U("u"), AQ, x.Prix, 20, ARemise, U(chauffes[size_t(tirage.De(0, 3))]));
        };
        if (iClient == 0) {
            // The wine estate: its deposit, then its balance.
            const double precampagne = 3;
            const int barriques = tirage.De(6, 20);
            if (acompte) {
                const double montant = Centimes(barriques * 890 * (1 - precampagne / 100));
                section(QString(), {art(QString(),
                                        U("Acompte de 40 % à la commande\n") + QString::number(barriques) + U(" barriques bordelaises 225 l, soit ") +
                                            tirage.Argent(montant) + U(" HT"),
                                        U("forfait"), 1, Centimes(montant * 0.4), 20)});
            } else {
                QList<TkArticleGroupe> livraison;
                livraison << fut(0, barriques, precampagne);
                if (tirage.De(0, 1)) livraison << fut(3, tirage.De(1, 2), precampagne);
                livraison << art(U("MARQ"), U("Marquage à feu du nom du château sur les fonds, offert"), U("u"), barriques, 0, 20)
                          << art(U("TRSP"), U("Transport jusqu'au chai"), U("palette"), (barriques + 3) / 4, 65, 20);
                section(QString(), livraison);
                if (solde) motDejaRegle = dejaRegle();
            }
        } else if (iClient == 1) {
            // The distillery's new casks and repairs.
            QList<TkArticleGroupe> neufs, reparations;
            neufs << fut(4, tirage.De(4, 12), 0);
            reparations << art(U("DOU"), U("Remplacement de douelles"), U("u"), tirage.De(4, 18), 38, 20)
                        << art(U("REB"), U("Rebattage, recerclage et contrôle à l'eau"), U("h"), tirage.De(4, 14) * 0.5, 52, 20);
            if (tirage.De(0, 1)) reparations << art(U("FON"), U("Fond neuf en chêne du Limousin"), U("u"), tirage.De(1, 3), 145, 20);
            const int formeSections = tirage.De(0, 2);
            if (formeSections == 0) {
                section(QString(), neufs + reparations);
            } else {
                section(U("Fûts neufs"), neufs, formeSections == 2 ? U("Sous-total fûts neufs") : QString());
                section(U("Réparations"), reparations, formeSections == 2 ? U("Sous-total réparations") : QString());
            }
        } else if (iClient == 2) {
            // The brewery's second-use barrels, 5 % off from ten.
            const int n = tirage.De(6, 16);
            const double remise = n >= 10 ? 5 : 0;
            QList<TkArticleGroupe> reemploi;
            reemploi << art(U("RB225"), U("Barrique de réemploi ex-vin rouge, reconditionnée\nrincée, méchée et contrôlée à l'eau"), U("u"), n, 290, 20, remise);
            if (tirage.De(0, 1)) reemploi << art(U("RC350"), U("Fût ex-cognac 350 l, reconditionné"), U("u"), tirage.De(2, 4), 360, 20, remise);
            reemploi << art(U("ROB"), U("Robinet inox de soutirage, posé"), U("u"), tirage.De(2, 6), 24.5, 20)
                     << art(U("LIV"), U("Livraison à la brasserie"), U("forfait"), 1, 90, 20);
            section(QString(), reemploi);
        } else {
            // A private client's small cask and planter.
            QList<TkArticleGroupe> particulier;
            particulier << art(U("TON20"), U("Tonnelet 20 l avec robinet et support en chêne"), U("u"), 1, 165, 20, 0, U(chauffes[0]))
                        << art(U("JARD"), U("Demi-barrique jardinière, huilée"), U("u"), tirage.De(1, 3), 75, 20);
            if (tirage.De(0, 1)) particulier << art(U("GRAV"), U("Gravure personnalisée sur le fond du tonnelet"), U("forfait"), 1, 35, 20);
            particulier << art(U("HUIL"), U("Flacon d'huile de lin pour l'entretien, offert"), U("u"), 1, 0, 20);
            section(QString(), particulier);
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cComplement, cQte, cPu, cMontant};
        if (!avecComplement()) std::erase(colonnes, int(cComplement));
        if (acompte || tirage.De(0, 3) == 0) std::erase(colonnes, int(cRef));
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cRef, U("Code")}, {cDes, U("Désignation")}, {cComplement, U("Chauffe")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise")},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.4, largeurs[cComplement] = 2.0;
        if (rem) mentions << (iClient == 0 ? U("Remise précampagne de 3 % pour toute commande passée avant le 31 mars.") : U("Remise de 5 % à partir de dix fûts."));
        mentions << U("Les fûts voyagent aux risques du destinataire ; à réhydrater avant le premier remplissage.");
    }
    elargirDesignation();

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Reste à régler"), U("Solde dû"), U("Net restant dû")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir)
        pied << tirage.Un({U("Montant porté au crédit de votre compte client."), U("Cet avoir vous sera remboursé par virement sous huit jours.")});
    else if (franchise)
        pied << tirage.Un({U("Règlement par virement ou par chèque à l'ordre de Camille Rostand."), U("Paiement à réception, par virement de préférence.")})
             << VirementSix(tirage, {U("IBAN FR76 "), U("RIB : FR76 ")}, {U("CCBPFRPPANN"), U("AGRIFRPP881"), U("CMCIFR2A")});
    else
        pied << VirementSix(tirage, {U("Règlement par virement : IBAN FR76 "), U("IBAN FR76 "), U("Coordonnées bancaires FR76 ")},
                            {U("CMBRFR2BARK"), U("AGRIFRPP836"), U("BNPAFRPPXXX"), U("CEPAFRPP131"), U("CCBPFRPPMAR")})
             << (professionnel ? U("Pénalités de retard : trois fois le taux d'intérêt légal ; indemnité forfaitaire de 40 € pour frais de recouvrement.")
                               : U("Pas d'escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireVingtCinquiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(25, DessinerVingtCinquiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
