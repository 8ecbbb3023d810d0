#pragma once
// The import benchmark's twenty-third set: invoices of six more trades, drawn from how French small businesses'
// invoices look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor
// file, that file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and
// the layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   huîtres      an oyster farmer selling to a restaurant, a fishmonger, a brasserie and a works council:
//                Code | Désignation | Calibre | Qté | U. | PU HT | Remise | Montant HT | TVA (the code optional), the
//                oysters at 5,5 % by the dozen or by the kilo (2,5 kg crates, 12,5 kg), the grade in its own column,
//                the oyster over two rows (its name, then how it was finished), the restaurant's fortnight in
//                sections per delivery (« Livraison du mardi 4 mars 2025 », « BL n° 2417 - 04/03/25 ») with or
//                without « Total livraison », the chilled delivery at 20 %, lemons and seaweed free, 4 % off for the
//                restaurant, 6 % off the fishmonger's crates from 50 kg; the works council's Christmas baskets: a
//                deposit invoice at 5,5 %, then a balance invoice deducting it with engraved knives at 20 %; a credit
//                note for a basket refused at the delivery, citing the invoice (5,5 % and 20 %).
//   bennes       a skip hire and waste firm: a builder's, a renovation firm's and a town's monthly statement,
//                Date | Bon | Désignation | Qté | Unité | PU HT | Rem. | Montant HT, a section per site or per
//                department (« Chantier : 14 rue Denis-Papin, Blois », « Cimetière ») with or without its total,
//                rotations by the skip, waste by the tonne to two or three decimals from the weighbridge tickets,
//                scrap metal taken back at a negative price, the hire beyond seven days by the day, 5 % off the
//                builder's rotations; a private client's skip package with the tonnage beyond the package and the
//                road occupation fee passed on at 0 % (outside VAT); a credit note for a rotation counted twice,
//                citing the invoice; 20 % otherwise.
//   encadreur    a picture framer for a gallery, an artists' association and private clients: either one line per
//                work over two rows (the work, its technique and size, then the moulding, the mount and the glass)
//                with the work's number in a « N° » column, or a section per work (« « Portrait de Jeanne », fusain
//                sur papier, 50 x 65 cm ») breaking it down: the moulding by the running metre to two decimals, the
//                mount by the piece, the glass by the square metre, the mounting, with or without « Total de
//                l'œuvre »; an old frame restored by the hour, hooks free, 10 % off for the gallery and the
//                association; a deposit invoice (« Acompte de 50 % à la commande ») for an exhibition, the balance
//                invoice deducting it; all at 20 %.
//   guide        a tour guide under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines
//                at 0 %, total = net to pay) for a coach firm, a school and a works council:
//                Date | Prestation | Nb | Unité | Prix | Montant, the visit over two rows now and then (the
//                visit, then the group and the length), a foreign language supplement, entrance fees advanced for
//                the client by the person, headsets, the travel by the kilometre, the guide's meal, the route's
//                scouting free, 10 % off the visits for the school; a deposit invoice at the booking, a balance
//                invoice deducting it; one in five a guides' company at 20 % with the entrance fees at 0 %.
//   vidange      a septic tank emptier and drain unblocker for homes (10 % for upkeep in a home over two years
//                old, a biological activator sold alone at 20 %), a restaurant's grease trap and a town's pumping
//                station (20 %): sections « INTERVENTION », « TRAITEMENT DES MATIÈRES », « FOURNITURES » with or
//                without subtotals, or none, Réf. | Désignation | Unité | Qté | PU HT | Montant HT | TVA (the codes
//                present or not, the unit before or after the quantity), the package up to 3 m³, the extra cubic
//                metres by the half, the hose beyond 30 m by the metre, unblocking by the half hour, a Saturday
//                surcharge, the waste tracking slip free, a « Geste commercial » line at a negative price, 8 % off
//                for the town's contract.
//   dépannage    a tow truck operator: an assistance company's monthly statement in sections per file
//                (« Dossier n° 24-118734 - Peugeot 308 AB-123-CD ») with or without « Total dossier », a van hire
//                firm's with the registration in an « Immat. » column and 7 % off, a garage's transfers, a private
//                breakdown: Date | Désignation | Qté | Unité | PU HT | Montant HT, the tow package up to 20 km, the
//                kilometres beyond, night and Sunday surcharges, winching by the half hour, the storage by the day
//                after three days; a credit note for storage days charged after the car was taken, citing the
//                invoice; all at 20 %.
//
// Titles: « FACTURE », « Facture », « Relevé de facturation » (the monthly statements), « Facture d'intervention »
// (the emptier, the tow truck), « Facture de prestations » (the guide), « FACTURE D'ACOMPTE », « Facture d'acompte »,
// « Facture de solde », « Facture finale », « AVOIR », « Avoir », « Avoir sur facture ».
// Headers, in six arrangements: the title over the seller, the client on the right, then a bordered frame of labels
// beside values against the right margin (« N° facture », « Facture n° », « Pièce n° », « Date », « Échéance », the
// reference); the seller, the client on the right, then one bold line with the title and the number, a tab, then
// « Date : », « Le » or « Émise le » and the date; a sentence under the title (« Nous vous prions de trouver ci-après
// notre facture n° X en date du D. », « Pièce n° X, émise le D. », « Facture X arrêtée au D. »); a bordered strip of
// headings over values (« Numéro », « Date d'émission », « N° client », the reference's, « Échéance »); the seller and
// the client side by side, then the title and number on the left and « Ville, le D » on the right of one borderless
// row; the seller on the right, the title on the left over « Réf. facture : », « Date de la facture : », « Date limite
// de paiement : » rows, the client under it behind « Doit : », « Adressé à : » or nothing. Beside them the
// document's reference (« Période », « Bon de livraison », « Commande », « Bon de commande », « Bon d'intervention »,
// « Convention », « Ordre de transport », « Réservation », « Votre réf. »), or on a credit note the invoice it
// corrects (« Facture rectifiée », « Réf. facture »).
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the deliveries', the rotations', the tows', the visits', the works' collection, the intervention's,
// the deposit's, the corrected invoice's, a due date.
// Numbers that are not the invoice's: SIRET, RCS or trade directory, APE code, intra-community VAT number, IBAN,
// telephone, postcode, the health mark of the shipping centre, the waste carrier's declaration, the emptier's
// approval, the pound's order, the guide's professional card, the delivery notes, the weighbridge tickets and
// rotation slips, the files of the assistance company, the registrations, the waste tracking slip, the orders, the
// corrected invoice's, the client's code, grades, sizes and per cents in designations.
// Totals: « Total HT », « Total hors taxes », « Montant net HT », « Total H.T. »; VAT « TVA 5,5 % », « TVA à 10 % »,
// « T.V.A. 20 % », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « Total T.T.C. »,
// « Somme à régler »; after a deposit « Reste à régler », « Solde dû », « Montant restant dû »; the credit notes'
// « Total TTC de l'avoir », « Montant avoir TTC », « Total avoir »; under the exemption « Total », « Total des
// prestations », « Net à payer », « Somme due ».
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent. The truth of a credit note is its amounts as
// printed.
// Included by Kelto.Import.bench.cpp after the twenty-second set; uses the sixth set's blocks and writers and the
// eighth's date forms. Each section's lines are gathered in a list of their own and the section appended whole, and
// every frame of the header is filled before it is appended, so that nothing refers into a list while it grows.

const char* const kMisesEnPageVingtTrois[] = {"huîtres", "bennes", "encadreur", "guide", "vidange", "dépannage"};

// Draws the invoice AIndice of the twenty-third set.
inline TkDocumentSix DessinerVingtTroisiemeSerie(int AIndice) {
    enum { gHuitres, gBennes, gEncadreur, gGuide, gVidange, gDepannage, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageVingtTrois));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The index mixed into the seed, so that neighbouring documents draw apart.
    uint32_t graine = uint32_t(AIndice) * 0x9E3779B9u + 23u;
    graine ^= graine >> 16, graine *= 0x85EBCA6Bu, graine ^= graine >> 13, graine *= 0xC2B2AE35u, graine ^= graine >> 16;
    TkTirageSix tirage(graine, b);

    // The client of each turn: the oyster farmer's works council twice (the deposit, then the balance), the framer's
    // gallery twice (the same), the guide's school twice (the same), the tow truck's assistance company twice (the
    // statement, then the credit note).
    static const int kClients[kGenres][5] = {{0, 1, 2, 3, 3}, {0, 1, 2, 3, 0}, {1, 0, 3, 0, 2}, {1, 0, 1, 3, 2}, {0, 1, 2, 3, 0}, {0, 1, 2, 0, 3}};
    const size_t iClient = size_t(kClients[genre][std::min(tour, 4)]);

    // The kind: credit notes among the oyster farmer's, the skip firm's and the tow truck's; deposit invoices among the
    // oyster farmer's, the framer's and the guide's, each followed by a balance invoice; the guide under the
    // small-business exemption but once.
    const bool avoir = (genre == gHuitres && tour == 2) || (genre == gBennes && tour == 4) || (genre == gDepannage && tour == 3);
    const bool acompte = (genre == gHuitres && tour == 4) || (genre == gEncadreur && tour == 1) || (genre == gGuide && tour == 0);
    const bool solde = (genre == gHuitres && tour == 3) || (genre == gEncadreur && tour == 3) || (genre == gGuide && tour == 2);
    const bool franchise = genre == gGuide && tour != 3;
    // The monthly statements: the skip firm's trade clients and town, the tow truck's assistance company and van hire.
    const bool mensuel = !avoir && ((genre == gBennes && iClient != 2) || (genre == gDepannage && (iClient == 0 || iClient == 3)));
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");

    f.Date = QDate(2023, 5, 2).addDays(tirage.De(0, 990));
    // Oysters go out from September to April, the Christmas order is taken in November and delivered before the 24th;
    // the statements are drawn up in the first days of the next month; the guide's visits are between spring and
    // autumn, the deposits taken in winter.
    if (genre == gHuitres && acompte) f.Date = QDate(f.Date.year(), 11, 8).addDays(f.Date.day() % 18);
    else if (genre == gHuitres && solde) f.Date = QDate(f.Date.year(), 12, 22).addDays(f.Date.day() % 7);
    else if (genre == gHuitres) f.Date = QDate(f.Date.year(), 9, 20).addDays(f.Date.dayOfYear() % 200);
    else if (mensuel) f.Date = QDate(f.Date.year(), f.Date.month(), 1).addDays(f.Date.day() % 6);
    else if (genre == gGuide && acompte) f.Date = QDate(f.Date.year(), 1, 8).addDays(f.Date.dayOfYear() % 70);
    else if (genre == gGuide) f.Date = QDate(f.Date.year(), 4, 2).addDays(f.Date.dayOfYear() % 190);
    const int annee = f.Date.year();
    const QString an = QString::number(annee % 100).rightJustified(2, u'0');
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    switch (genre) {
    case gHuitres:
        f.Numero = avoir ? U("AV") + an + u'-' + tirage.Chiffres(3) : acompte ? U("ACO-") + an + tirage.Chiffres(3) : U("HC") + an + u'-' + tirage.Chiffres(4);
        break;
    case gBennes:
        f.Numero = avoir ? U("AVR-") + tirage.Chiffres(4) : mensuel ? U("REL") + f.Date.toString(QStringLiteral("yyyyMM")) + u'/' + tirage.Chiffres(3) : U("F") + tirage.Chiffres(5);
        break;
    case gEncadreur: f.Numero = (acompte ? U("AC-") : U("FE-")) + QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gGuide:
        f.Numero = !franchise ? U("PDG") + tirage.Chiffres(5) : acompte ? U("A") + QString::number(annee) + u'-' + tirage.Chiffres(2) : QString::number(annee) + u'/' + tirage.Chiffres(3);
        break;
    case gVidange: f.Numero = U("V") + an + tirage.Chiffres(5); break;
    default: f.Numero = avoir ? U("AV-DEP-") + tirage.Chiffres(3) : U("DEP") + an + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurVingtTrois {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
        const char* Ape;
        const char* Greffe;  // the town of the trade register
        int Indicatif;       // the land line's first digit after 0
        bool Metiers;        // a craftsman in the trade directory rather than the trade register
    };
    static const std::vector<TkVendeurVingtTrois> vendeurs[kGenres] = {
        {{"EARL Huîtres Bertheau", "Élevage et affinage d'huîtres en claires", "Chenal de la Cayenne, cabane n° 14", "17320 Marennes", "0321Z", "Saintes", 5, false},
         {"SARL Les Parcs de la Seudre", "Ostréiculteur expéditeur, huîtres creuses et plates", "Port de Chaillevette, route des Claires", "17890 Chaillevette", "0321Z",
          "Saintes", 5, false}},
        {{"Bennes Services du Blaisois", "Location de bennes, collecte et tri des déchets de chantier", "ZI Nord, 3 rue des Chaudronniers", "41000 Blois", "3811Z", "Blois",
          2, false},
         {"SAS Berthelot Environnement", "Bennes, évacuation et valorisation des déchets", "Lieu-dit Les Perrières, route de Montrichard", "41400 Faverolles-sur-Cher",
          "3811Z", "Blois", 2, false}},
        {{"Atelier Cadres et Marges", "Encadrement d'art, dorure, restauration de cadres", "18 rue des Carmes", "45000 Orléans", "1629Z", "Orléans", 2, true},
         {"SARL L'Atelier du Passe-Partout", "Encadrement sur mesure, caisses américaines, verres de musée", "7 rue du Bourdon Blanc", "45000 Orléans", "1629Z", "Orléans",
          2, false}},
        {{"Hélène Marchetti - Guide-conférencière", "Visites guidées en français et en italien, Avignon et Provence", "5 rue du Vieux-Sextier", "84000 Avignon", "7990Z",
          "Avignon", 4, false},
         {"SARL Provence Découverte Guides", "Guides-conférenciers, visites de groupes et circuits commentés", "22 boulevard Raspail", "84000 Avignon", "7990Z", "Avignon", 4,
          false}},
        {{"Assainissement Rivière et Fils", "Vidange de fosses, débouchage, inspection de canalisations", "La Fontaine, route de Loches", "37600 Beaulieu-lès-Loches", "3700Z",
          "Tours", 2, false},
         {"SAS Hydro Curage de Touraine", "Curage de réseaux, pompage, assainissement non collectif", "14 rue de la Rabière", "37300 Joué-lès-Tours", "3700Z", "Tours", 2,
          false}},
        {{"Dépannage Remorquage Ferrand", "Dépannage 24 h/24, remorquage, fourrière agréée", "Zone de la Mude, 6 rue Jacquard", "79000 Niort", "5221Z", "Niort", 5, false},
         {"SARL Chauvet Assistance Auto", "Remorquage et transport de véhicules sur plateau", "Route de Bressuire", "79200 Parthenay", "5221Z", "Niort", 5, false}},
    };
    const size_t iVendeur = genre == gGuide ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurVingtTrois& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    // A mobile number starts with 06 or 07, a land line with 01 to 05.
    const bool portable = franchise || tirage.De(0, 4) == 0;
    const QString telephone = U("0") + QString::number(portable ? tirage.De(6, 7) : v.Indicatif) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2);
    QStringList entete = {U(v.Activite), U(v.Rue), U(v.Ville)};
    if (tirage.De(0, 1)) entete = QStringList{U(v.Activite), U(v.Rue) + U(" - ") + U(v.Ville)};
    entete << tirage.Un(portable ? std::vector<QString>{U("Mobile : "), U("Tél. portable ")} : std::vector<QString>{U("Tél. : "), U("Téléphone "), U("Accueil ")}) + telephone;
    if (franchise) {
        entete << U("EI - SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - code NAF ")}) + U(v.Ape);
    } else {
        const QString forme = U(v.Nom).section(u' ', 0, 0);
        QString immatriculation = v.Metiers ? U("Répertoire des métiers du Loiret - SIREN ") + siren : U("RCS ") + U(v.Greffe) + u' ' + siren;
        if (forme == u"SARL" || forme == u"SAS" || forme == u"EARL")
            immatriculation = forme + U(" au capital de ") + Montant(tirage.De(2, 80) * 1000, true).section(u',', 0, 0) + U(" euros - ") + immatriculation;
        entete << immatriculation
               << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + U(" - APE ") + U(v.Ape) + tirage.Un({U(" - TVA FR"), U(" - N° TVA intracom. FR")}) + tirage.Chiffres(2) +
                      QString(siren).remove(u' ');
    }
    if (genre == gHuitres)
        entete << U("Centre d'expédition agréé FR 17.") + tirage.Chiffres(3) + u'.' + tirage.Chiffres(3) + U(" CE");
    else if (genre == gBennes)
        entete << U("Déclaration de transport de déchets, récépissé n° ") + QString::number(annee - tirage.De(2, 6)) + U("-41-") + tirage.Chiffres(4);
    else if (genre == gGuide)
        entete << U("Carte professionnelle de guide-conférencier n° GC084") + tirage.Chiffres(6);
    else if (genre == gVidange)
        entete << U("Vidangeur agréé par la préfecture, agrément n° 37-") + QString::number(annee - tirage.De(1, 8)) + U("-0") + tirage.Chiffres(2);
    else if (genre == gDepannage)
        entete << U("Fourrière agréée, arrêté préfectoral du ") + DateHuit(QDate(annee - tirage.De(2, 9), 1, 2).addDays(tirage.De(0, 360)), 0);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Restaurant Le Bout du Quai", "2 quai Louis Durand", "17000 La Rochelle"}, {"Poissonnerie Marée du Jour", "Halles centrales, stand 12", "17100 Saintes"},
         {"Brasserie L'Escale SARL", "41 cours des Dames", "17000 La Rochelle"},
         {"CSE Transports Charentais", "Activités sociales, 8 rue de l'Aérodrome", "17300 Rochefort"}},
        {{"Maçonnerie Gauthier et Fils", "9 rue de la Vallée Maillard", "41000 Blois"}, {"Mairie de Mer", "Services techniques, place de la Halle", "41500 Mer"},
         {"M. Patrice Lemaire", "27 rue du Bourg-Neuf", "41000 Blois"}, {"SARL Rénov'Habitat 41", "ZA Les Noëls, 2 allée des Tilleuls", "41350 Vineuil"}},
        {{"Galerie Verticale", "12 rue de Bourgogne", "45000 Orléans"}, {"Mme Claire Fontanel", "4 allée des Charmilles", "45160 Olivet"},
         {"Association des Peintres du Val de Loire", "Maison des associations, 46 rue Sainte-Catherine", "45000 Orléans"},
         {"M. Bernard Aubry", "31 avenue de Paris", "45000 Orléans"}},
        {{"Autocars des Alpilles - service groupes", "10 chemin du Mas, zone artisanale", "13210 Saint-Rémy-de-Provence"},
         {"Collège Les Garrigues", "Intendance, 12 avenue Pasteur", "30400 Villeneuve-lès-Avignon"},
         {"CSE Transalp Logistique", "Commission loisirs, 5 rue des Entrepreneurs", "26000 Valence"},
         {"Voyages Orsini - agence réceptive", "3 place de l'Horloge", "84000 Avignon"}},
        {{"M. et Mme Gérard Pasquier", "La Petite Borde", "37460 Montrésor"}, {"Restaurant Le Relais de la Forêt", "Route de Loches", "37600 Ferrière-sur-Beaulieu"},
         {"Mairie de Genillé", "Services techniques, 1 place de la Mairie", "37460 Genillé"}, {"Mme Odile Carré", "6 rue des Écoles", "37600 Loches"}},
        {{"Atlantique Assistance Automobile", "Service prestataires, 14 rue du Port", "44000 Nantes"}, {"Garage des Halles", "48 rue de la Gare", "79000 Niort"},
         {"M. Julien Rocher", "17 rue du Moulin", "79410 Échiré"}, {"Loc'Utilitaires Sèvre", "ZI Saint-Liguaire, 3 rue Newton", "79000 Niort"}},
    };
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    const QString codeClient = U("CL") + tirage.Chiffres(5);
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Adressé à :"), U("Facturé à"), U("Client :"), QString(), QString(), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 2) == 0) blocClient << tirage.Un({U("Code client "), U("Compte ")}) + codeClient;

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        if (acompte) {
            f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 10, 15}));
        } else if (genre == gBennes && mensuel && iClient != 1) {
            const QDate fin = QDate(f.Date.year(), f.Date.month(), f.Date.daysInMonth());
            f.Echeance = fin.addDays(45);
        } else if (franchise || !professionnel) {
            f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 8}));
        } else {
            f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{20, 30, 30, 60}));
        }
    }
    const QString motEcheance = tirage.Un({U("Échéance le "), U("Payable le "), U("Date limite de règlement : "), U("À payer au plus tard le ")});
    const QString motPiece = avoir ? U("Avoir") : acompte ? U("Facture d'acompte") : U("Facture");
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Avoir sur facture")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 2) != 0 ? tirage.Un({U("Facture de solde"), U("Facture finale")})
                          : mensuel && tirage.De(0, 1) ? U("Relevé de facturation")
                          : (genre == gVidange || genre == gDepannage) && tirage.De(0, 2) == 0 ? U("Facture d'intervention")
                          : genre == gGuide && tirage.De(0, 2) == 0 ? U("Facture de prestations")
                                                                       : tirage.Un({U("FACTURE"), U("Facture")});

    // What the document speaks of, and the lines above the table.
    QStringList autres;
    QString motReference, reference, factureCorrigee;
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(0, 6) : -tirage.De(25, 70));
    const QDate verse = commande.addDays(tirage.De(1, 8));
    const QDate corrigee = f.Date.addDays(-tirage.De(4, 25));
    const QString moisEcrit = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
    // The guide's group and first visit.
    const int personnes = iClient == 1 ? tirage.De(24, 52) : tirage.De(15, 48);
    const QDate premiereVisite = acompte ? f.Date.addDays(tirage.De(45, 120)) : f.Date.addDays(-tirage.De(0, 5));
    // The private client's skip, the emptier's and the tow truck's day.
    const QDate intervention = f.Date.addDays(-tirage.De(0, 6));
    if (genre == gHuitres) {
        if (avoir) {
            factureCorrigee = U("HC") + QString::number(corrigee.year() % 100).rightJustified(2, u'0') + u'-' + tirage.Chiffres(4);
            autres << U("Avoir établi sur notre facture n° ") + factureCorrigee + U(" du ") + DateHuit(corrigee, tirage.FormeDate)
                   << U("Motif : ") + tirage.Un({U("bourriche refusée par votre chef à la livraison, huîtres bâillantes"),
                                                 U("bourriche arrivée chaude, refusée à la réception")});
        } else if (iClient == 3) {
            motReference = U("Commande"), reference = U("CMD-") + an + tirage.Chiffres(3);
            autres << U("Commande de fin d'année n° ") + reference + U(" passée le ") + DateHuit(commande, tirage.FormeDate) +
                          tirage.Un({U(", livraison prévue le 22 décembre"), U(", retrait au local du CSE le 22 décembre")});
        } else if (iClient == 0) {
            motReference = U("Période");
            const QDate debut = f.Date.addDays(-tirage.De(15, 17));
            reference = DateHuit(debut, 3) + U(" au ") + DateHuit(f.Date.addDays(-1), 3);
            autres << U("Livraisons de la quinzaine, détail par bon de livraison");
        } else {
            motReference = U("Bon de livraison"), reference = U("BL ") + tirage.Chiffres(4);
            autres << U("Expédition du ") + DateHuit(f.Date.addDays(-tirage.De(0, 2)), 1) + U(", lot de purification n° ") + an + tirage.Chiffres(4);
        }
    } else if (genre == gBennes) {
        if (avoir) {
            factureCorrigee = U("REL") + corrigee.toString(QStringLiteral("yyyyMM")) + u'/' + tirage.Chiffres(3);
            autres << U("Rectification de notre relevé n° ") + factureCorrigee + U(" du ") + DateHuit(corrigee, tirage.FormeDate);
        } else if (mensuel) {
            motReference = iClient == 1 ? U("Bon de commande") : U("Période");
            reference = iClient == 1 ? U("BC ") + QString::number(annee) + U("-0") + tirage.Chiffres(3) : moisEcrit;
            autres << tirage.Un({U("Rotations et tonnages du mois de "), U("Relevé des prestations de ")}) + moisEcrit;
        } else {
            motReference = U("Contrat de location"), reference = U("L-") + tirage.Chiffres(5);
            autres << U("Benne posée le ") + DateHuit(intervention.addDays(-tirage.De(3, 9)), tirage.FormeDate) + U(" et enlevée le ") +
                          DateHuit(intervention, tirage.FormeDate) + U(", devant le ") + U(c[1]);
        }
    } else if (genre == gEncadreur) {
        motReference = U("Commande"), reference = U("C-") + tirage.Chiffres(4);
        if (acompte)
            autres << U("Commande n° ") + reference + U(" du ") + DateHuit(commande, tirage.FormeDate) + U(" - exposition « Lumières de Loire », vernissage le ") +
                          DateHuit(f.Date.addDays(tirage.De(30, 60)), 1);
        else
            autres << tirage.Un({U("Œuvres déposées à l'atelier le "), U("Œuvres confiées le ")}) + DateHuit(commande, tirage.FormeDate) +
                          tirage.Un({U(", retirées le "), U(", prêtes le ")}) + DateHuit(f.Date.addDays(-tirage.De(0, 4)), tirage.FormeDate);
    } else if (genre == gGuide) {
        motReference = iClient == 3 ? U("Votre réf.") : U("Réservation");
        reference = iClient == 3 ? U("VO/") + an + u'/' + tirage.Chiffres(4) : U("R") + an + u'-' + tirage.Chiffres(3);
        autres << U("Groupe de ") + QString::number(personnes) + (iClient == 1 ? U(" élèves et leurs accompagnateurs") : U(" personnes")) + U(", visites à partir du ") +
                      DateHuit(premiereVisite, tirage.FormeDate);
        if (acompte) autres << U("Réservation confirmée le ") + DateHuit(commande, 1) + U(" ; le solde sera facturé après les visites.");
    } else if (genre == gVidange) {
        motReference = U("Bon d'intervention"), reference = U("BI ") + tirage.Chiffres(5);
        autres << U("Lieu d'intervention : ") + (iClient == 2 ? U("station de relevage du Moulin et sanitaires du stade") : U(c[1]) + U(", ") + U(c[2]))
               << U("Intervention du ") + DateHuit(intervention, tirage.FormeDate) + tirage.Un({U(", technicien : Kevin"), U(", équipe de deux techniciens"), QString()});
    } else {
        if (avoir) {
            factureCorrigee = U("DEP") + QString::number(corrigee.year() % 100).rightJustified(2, u'0') + tirage.Chiffres(4);
            autres << U("Avoir sur notre facture n° ") + factureCorrigee + U(" du ") + DateHuit(corrigee, tirage.FormeDate);
        } else if (iClient == 0) {
            motReference = U("Convention"), reference = U("CV-") + tirage.Chiffres(4);
            autres << U("Interventions du mois de ") + moisEcrit + U(" au titre de la convention prestataire n° ") + reference;
        } else if (iClient == 3) {
            motReference = U("Période"), reference = moisEcrit;
            autres << U("Remorquages de votre flotte en ") + moisEcrit;
        } else if (iClient == 1) {
            motReference = U("Ordre de transport"), reference = U("OT") + tirage.Chiffres(5);
        } else {
            motReference = U("Bon de remorquage"), reference = U("BR ") + tirage.Chiffres(5);
        }
    }
    if (avoir) motReference = tirage.Un({U("Facture rectifiée"), U("Réf. facture")}), reference = factureCorrigee;

    // The header, in one of six arrangements; each frame is filled, then appended.
    const int formeEnTete = tirage.De(0, 5);
    const QString libelleNumero = avoir ? tirage.Un({U("N° d'avoir"), U("Avoir n°")}) : tirage.Un({U("N° facture"), U("Facture n°"), U("Pièce n°")});
    if (formeEnTete == 0) {
        // The title over the seller, the client on the right, then a bordered frame of labels beside values on the right.
        tirage.Texte(titre, true, 16);
        tirage.Texte(U(v.Nom), true, 11);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        TkBlocSix cadre;
        cadre.Tableau = true, cadre.ADroite = true, cadre.Largeurs = {3.6, 4.4};
        cadre.Corps = {{TexteSix(libelleNumero, true), TexteSix(f.Numero)}, {TexteSix(U("Date"), true), TexteSix(date)}};
        if (echeance) cadre.Corps.append({TexteSix(U("Échéance"), true), TexteSix(DateHuit(f.Echeance, tirage.FormeDate))});
        if (!reference.isEmpty()) cadre.Corps.append({TexteSix(motReference, true), TexteSix(reference)});
        b.append(cadre);
    } else if (formeEnTete == 1) {
        // The seller, the client on the right, then the title and the number, a tab, the date, in one bold line.
        tirage.Texte(U(v.Nom), true, 13);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        const QString motDate = tirage.Un({U("Date : "), U("Le "), avoir ? U("Émis le ") : U("Émise le ")});
        tirage.Texte(titre + tirage.Un({U(" N° "), U(" n° ")}) + f.Numero + u'\t' + motDate + date, true, 13);
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference, false, 9);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 2) {
        // The number and the date in a sentence under the title.
        tirage.Texte(U(v.Nom), true, 14);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 15);
        const int phrase = tirage.De(0, 2);
        if (phrase == 0)
            tirage.Texte(U("Nous vous prions de trouver ci-après ") + (avoir ? U("notre avoir n° ") : U("notre facture n° ")) + f.Numero + U(" en date du ") + date + u'.');
        else if (phrase == 1)
            tirage.Texte(U("Pièce n° ") + f.Numero + (avoir ? U(", émis le ") : U(", émise le ")) + date + u'.');
        else
            tirage.Texte(motPiece + u' ' + f.Numero + (avoir ? U(" arrêté au ") : U(" arrêtée au ")) + date + u'.');
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 3) {
        // A bordered strip of headings over values under the title.
        tirage.Texte(U(v.Nom), true, 13);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 15);
        TkBlocSix bande;
        bande.Tableau = true;
        QList<TkCelluleSix> titresBande = {TexteSix(U("Numéro"), true), TexteSix(U("Date d'émission"), true), TexteSix(U("N° client"), true)};
        QList<TkCelluleSix> valeursBande = {TexteSix(f.Numero), TexteSix(date), TexteSix(codeClient)};
        bande.Largeurs = {3.6, 3.4, 2.6};
        if (!reference.isEmpty()) {
            titresBande << TexteSix(motReference, true);
            valeursBande << TexteSix(reference);
            bande.Largeurs << 3.8;
        }
        if (echeance) {
            titresBande << TexteSix(U("Échéance"), true);
            valeursBande << TexteSix(DateHuit(f.Echeance, tirage.FormeDate));
            bande.Largeurs << 3.0;
        }
        bande.Entete = {titresBande};
        bande.Corps = {valeursBande};
        b.append(bande);
    } else if (formeEnTete == 4) {
        // The seller and the client side by side, then the title and number on the left and the place and date on the
        // right of one borderless row.
        TkBlocSix parties;
        parties.Tableau = true, parties.Bordures = false, parties.Largeurs = {8.5, 8.5};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(blocClient.join(u'\n'))}};
        b.append(parties);
        tirage.Texte(QString());
        TkBlocSix rangee;
        rangee.Tableau = true, rangee.Bordures = false, rangee.Largeurs = {9.0, 8.0};
        rangee.Corps = {{TexteSix(titre + U(" n° ") + f.Numero, true), TexteSix(ville + U(", le ") + date)}};
        b.append(rangee);
        tirage.Texte(QString());
        if (!reference.isEmpty()) tirage.Texte(motReference + U(" : ") + reference);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else {
        // The seller on the right, the title on the left over labelled rows, the client under them.
        tirage.Texte(U(v.Nom), true, 12, true);
        tirage.Texte(entete.join(u'\n'), false, 8, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 17);
        QStringList rangees;
        rangees << (avoir ? U("Réf. avoir : ") : U("Réf. facture : ")) + f.Numero << (avoir ? U("Date de l'avoir : ") : U("Date de la facture : ")) + date;
        if (echeance) rangees << U("Date limite de paiement : ") + DateHuit(f.Echeance, tirage.FormeDate);
        if (!reference.isEmpty()) rangees << motReference + U(" : ") + reference;
        tirage.Texte(rangees.join(u'\n'), false, 10);
        tirage.Texte(QString());
        QStringList client = blocClient;
        if (motClient.isEmpty()) client.prepend(tirage.Un({U("Doit :"), U("Adressé à :")}));
        tirage.Texte(client.join(u'\n'), false, 10);
    }
    tirage.Texte(QString());

    // The lines, by trade. Each section is gathered apart, then appended whole.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.6}, {cComplement, 2.0}, {cUnite, 1.3}, {cQte, 1.3}, {cPu, 2.1}, {cRemise, 1.4}, {cMontant, 2.4}, {cTaux, 1.3}};
    std::vector<QString> motsHt = {U("Total HT"), U("Total hors taxes"), U("Montant net HT"), U("Total H.T.")};
    std::vector<QString> motsTtc = avoir ? std::vector<QString>{U("Total TTC de l'avoir"), U("Montant avoir TTC"), U("Total avoir")}
                                         : std::vector<QString>{U("Total TTC"), U("Montant TTC"), U("Net à payer"), U("Total T.T.C."), U("Somme à régler")};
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
    // The designation takes what the other columns leave of the page's width.
    const auto elargirDesignation = [&] {
        double reste = 16.5;
        for (const int k : colonnes)
            if (k != cDes) reste -= largeurs[k];
        largeurs[cDes] = reste;
    };
    const auto dejaRegle = [&] {
        return tirage.Un({U("Acompte reçu le "), U("Acompte encaissé le "), U("Déjà versé le ")}) + DateHuit(verse, tirage.Un(std::vector<int>{0, 1, 3}));
    };
    const auto plaque = [&] {
        static const char lettres[] = "ABCDEFGHJKLMNPQRSTVWXYZ";
        QString p;
        for (int k = 0; k < 2; ++k) p += QLatin1Char(lettres[tirage.De(0, 22)]);
        p += u'-';
        p += tirage.Chiffres(3);
        p += u'-';
        for (int k = 0; k < 2; ++k) p += QLatin1Char(lettres[tirage.De(0, 22)]);
        return p;
    };

    if (genre == gHuitres) {
        struct TkHuitre {
            const char* Code;
            const char* Nom;
            const char* Detail;
            const char* Calibre;
            double Douzaine, Kilo;  // the price by the dozen, by the kilo (none for the flat oyster)
        };
        static const std::vector<TkHuitre> huitres = {{"FC3", "Huître creuse fine de claire", "affinée trois semaines en claire", "n° 3", 7.2, 6.9},
                                                      {"SC2", "Spéciale de claire", "affinée deux mois à faible densité", "n° 2", 10.8, 10.4},
                                                      {"FC4", "Huître creuse fine de claire", "petit calibre pour les plateaux", "n° 4", 6.1, 6.3},
                                                      {"PC3", "Pousse en claire", "élevée quatre mois en claire, sélection du parc", "n° 3", 15.6, 15.2},
                                                      {"PL00", "Huître plate", "élevée en eau profonde, parc de la Seudre", "00", 26.4, 0}};
        const auto huitre = [&](const TkHuitre& AH, double AQ, bool AKilo, double ARemise) {
            const bool deuxRangs = tirage.De(0, 2) != 0;
            return art(U(AH.Code), deuxRangs ? U(AH.Nom) + U("\n") + U(AH.Detail) : U(AH.Nom), AKilo ? U("kg") : U("dz"), AQ, AKilo ? AH.Kilo : AH.Douzaine, 5.5, ARemise,
                       U(AH.Calibre));
        };
        if (acompte) {
            const int bourriches = tirage.De(30, 110);
            const double montantCommande = bourriches * 36.0;
            section(QString(), {art(U("ACPT"),
                                    U("Acompte de 30 % sur la commande de fin d'année n° ") + reference + U("\n") + QString::number(bourriches) +
                                        U(" bourriches de 4 douzaines, commande de ") + tirage.Argent(montantCommande) + U(" HT"),
                                    U("forfait"), 1, Centimes(montantCommande * 0.3), 5.5)});
        } else if (avoir) {
            const QDate livraison = corrigee.addDays(-tirage.De(0, 3));
            QList<TkArticleGroupe> refus = {art(U("B4FC3"),
                                                U("Bourriche de fines de claire n° 3, 4 douzaines\nrefusée à la livraison du ") + DateHuit(livraison, 3),
                                                U("u"), tirage.De(1, 3), 36, 5.5, 0, U("n° 3"))};
            if (tirage.De(0, 1)) refus << art(U("LIV"), U("Livraison réfrigérée du ") + DateHuit(livraison, 3) + U(", non due"), U("forfait"), 1, 14.5, 20);
            section(QString(), refus);
        } else if (iClient == 3) {
            const int fines = tirage.De(30, 90), speciales = tirage.De(0, 1) ? tirage.De(10, 40) : 0;
            QList<TkArticleGroupe> noel;
            noel << art(U("B4FC3"), U("Bourriche de fines de claire n° 3\n4 douzaines, étiquetée au nom du salarié"), U("u"), fines, 36, 5.5, 0, U("n° 3"));
            if (speciales) noel << art(U("B3SC2"), U("Bourriche de spéciales de claire n° 2, 3 douzaines"), U("u"), speciales, 38.5, 5.5, 0, U("n° 2"));
            if (tirage.De(0, 1)) noel << art(U("COUT"), U("Couteau à huîtres avec garde, gravé au logo du CSE"), U("u"), fines + speciales, 4.9, 20);
            noel << art(U("ETIQ"), U("Étiquetage nominatif des bourriches, offert"), U("forfait"), 1, 0, 5.5)
                 << art(U("LIV"), U("Livraison réfrigérée en un point, le 22 décembre"), U("forfait"), 1, tirage.Un(std::vector<double>{45, 60, 75}), 20);
            section(QString(), noel);
            motDejaRegle = dejaRegle();
        } else if (iClient == 0) {
            // The restaurant's fortnight, a section per delivery.
            const bool sousTotaux = tirage.De(0, 1);
            const int formeTitre = tirage.De(0, 2);
            const int livraisons = tirage.De(2, 4);
            QDate jour = f.Date.addDays(-tirage.De(14, 16));
            for (int k = 0; k < livraisons; ++k) {
                const QString bl = QString::number(tirage.De(2100, 2999));
                const QString titreLivraison = formeTitre == 0   ? U("Livraison du ") + DateHuit(jour, 4)
                                               : formeTitre == 1 ? U("BL n° ") + bl + U(" - ") + DateHuit(jour, 3)
                                                                 : U("Bon ") + bl + U(" du ") + DateHuit(jour, 1);
                QList<TkArticleGroupe> livraison;
                for (int j = 0, n = tirage.De(1, 3); j < n; ++j)
                    livraison << huitre(huitres[size_t(AIndice + k + 2 * j) % huitres.size()], tirage.De(4, 20), false, 4);
                if (tirage.De(0, 2) == 0) livraison << art(U("CIT"), U("Citrons et algues de présentation, offerts"), U("forfait"), 1, 0, 5.5);
                section(titreLivraison, livraison, sousTotaux ? U("Total livraison") : QString());
                jour = jour.addDays(tirage.De(3, 5));
            }
            section(tirage.De(0, 1) ? U("TRANSPORT") : QString(), {art(U("LIV"), U("Livraison réfrigérée sur La Rochelle"), U("livraison"), livraisons, 12.5, 20)});
        } else {
            // The fishmonger's crates by the kilo, 6 % off from 50 kg.
            std::vector<double> kilos;
            for (int j = 0, n = tirage.De(2, 4); j < n; ++j) kilos.push_back(tirage.De(2, 10) * 2.5);
            const double total = std::accumulate(kilos.cbegin(), kilos.cend(), 0.0);
            const double remise = total >= 50 ? 6 : 0;
            QList<TkArticleGroupe> lot;
            for (size_t j = 0; j < kilos.size(); ++j) lot << huitre(huitres[(size_t(AIndice) + j) % 4], kilos[j], true, remise);
            if (tirage.De(0, 1)) lot << art(U("PAL"), U("Palourdes d'élevage, sac de 2 kg"), U("kg"), tirage.De(1, 4) * 2, 17.8, 5.5, remise);
            lot << art(U("COL"), U("Colis isotherme perdu"), U("u"), int(kilos.size()) + tirage.De(0, 2), 2.4, 5.5)
                << art(U("EXP"), U("Expédition sous froid, messagerie 24 h"), U("forfait"), 1, tirage.Un(std::vector<double>{28, 34.5}), 20);
            section(QString(), lot);
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cComplement, cQte, cUnite, cPu, cMontant, cTaux};
        if (tirage.De(0, 2) != 0) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        titres = {{cRef, U("Code")}, {cDes, U("Désignation")}, {cComplement, U("Calibre")}, {cQte, U("Qté")}, {cUnite, U("U.")}, {cPu, U("PU HT")},
                  {cRemise, U("Remise")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.4, largeurs[cComplement] = 1.6, largeurs[cUnite] = 1.2;
        mentions << U("Coquillages vivants : à conserver entre 5 et 15 °C, à consommer dans les dix jours suivant l'expédition.");
        if (rem) mentions << (iClient == 0 ? U("Remise fidélité de 4 % sur les huîtres.") : U("Remise de 6 % sur les coquillages à partir de 50 kg par envoi."));
    } else if (genre == gBennes) {
        struct TkDechet {
            const char* Code;
            const char* Nom;
            double PrixTonne;
        };
        static const std::vector<TkDechet> dechets = {{"INE", "Gravats inertes en mélange", 28},     {"DIB", "Déchets non dangereux en mélange", 148},
                                                      {"BOIB", "Bois de classe B", 86},               {"PLA", "Plâtre et plaques de plâtre", 124},
                                                      {"VEG", "Déchets verts", 46},                   {"TER", "Terre non polluée", 18}};
        struct TkBenne {
            const char* Code;
            const char* Nom;
            double Prix;
        };
        static const std::vector<TkBenne> bennes = {{"R8", "Rotation benne 8 m³", 150},
                                                    {"R10", "Rotation benne 10 m³, dépose et enlèvement", 165},
                                                    {"R15", "Rotation benne 15 m³", 195},
                                                    {"R30", "Rotation caisson 30 m³ ampliroll", 265}};
        // The second firm's weighbridge prints the tonne to three decimals.
        const auto tonnes = [&](int ADixiemesMin, int ADixiemesMax) {
            return iVendeur == 1 ? tirage.De(ADixiemesMin * 100, ADixiemesMax * 100) / 1000.0 : tirage.De(ADixiemesMin * 10, ADixiemesMax * 10) / 100.0;
        };
        const bool sousTotaux = tirage.De(0, 1);
        const QString motSousTotal = tirage.Un({U("Total chantier"), U("Sous-total")});
        if (avoir) {
            const TkBenne& benne = bennes[2];
            section(QString(), {art(U(benne.Code),
                                    U(benne.Nom) + U(" du ") + DateHuit(corrigee.addDays(-tirage.De(8, 25)), 3) + U(", comptée deux fois\nchantier lotissement Les Hauts de Vienne"),
                                    U("u"), 1, benne.Prix, 20, 0)});
        } else if (mensuel) {
            static const std::vector<const char*> chantiers = {"14 rue Denis-Papin, Blois", "Lotissement Les Hauts de Vienne, lot 7", "Groupe scolaire, avenue de Vendôme",
                                                               "2 place Louis XII, Blois", "Ferme de la Motte, Chailles"};
            static const std::vector<const char*> services = {"Cimetière", "Espaces verts", "Ateliers municipaux"};
            const bool mairie = iClient == 1;
            const double remiseRotation = iClient == 0 ? 5 : 0;
            const int formeTitre = tirage.De(0, 1);
            const int nbSections = mairie ? tirage.De(2, 3) : tirage.De(1, 3);
            QDate jour = mois.addDays(tirage.De(0, 4));
            for (int k = 0; k < nbSections; ++k) {
                QList<TkArticleGroupe> site;
                for (int r = 0, n = tirage.De(1, 3); r < n; ++r) {
                    const TkBenne& benne = bennes[size_t(AIndice + k + r) % bennes.size()];
                    const TkDechet& dechet = mairie ? dechets[size_t(4 + (k + r) % 2)] : dechets[size_t(AIndice + 2 * k + r) % 4];
                    site << art(jour.toString(QStringLiteral("dd/MM")), U(benne.Nom), U("u"), 1, benne.Prix, 20, remiseRotation, U("BR ") + tirage.Chiffres(5))
                         << art(QString(), U(dechet.Nom), U("t"), tonnes(3, 38), dechet.PrixTonne, 20, 0, U("P") + tirage.Chiffres(6));
                    if (!mairie && tirage.De(0, 4) == 0)
                        site << art(QString(), U("Ferraille triée, reprise"), U("t"), tonnes(2, 9), -65, 20, 0, U("P") + tirage.Chiffres(6));
                    jour = jour.addDays(tirage.De(2, 6));
                }
                if (tirage.De(0, 2) == 0) site << art(QString(), U("Location au-delà de 7 jours"), U("jour"), tirage.De(2, 12), 6.5, 20);
                const QString lieu = mairie ? U(services[size_t(k)]) : U(chantiers[size_t(AIndice + k) % chantiers.size()]);
                section(mairie || formeTitre == 0 ? lieu : U("Chantier : ") + lieu, site, sousTotaux ? motSousTotal : QString());
            }
            if (mairie && tirage.De(0, 1))
                section(QString(), {art(QString(), U("Enlèvement d'encombrants au camion-grue"), U("h"), tirage.De(2, 8) * 0.5, 96, 20)});
        } else {
            // A private client's package, the tonnage beyond it, the road occupation passed on.
            QList<TkArticleGroupe> forfait;
            forfait << art(U("F8"), U("Forfait benne 8 m³ déchets en mélange\n3 jours de location, jusqu'à 1 tonne"), U("forfait"), 1, 390, 20);
            if (tirage.De(0, 2) != 0) forfait << art(U("TSUP"), U("Tonnage au-delà de la tonne comprise"), U("t"), tonnes(1, 22), 160, 20);
            if (tirage.De(0, 1)) forfait << art(U("JSUP"), U("Jour de location supplémentaire"), U("jour"), tirage.De(1, 5), 12, 20);
            forfait << art(U("PROT"), U("Madriers de protection de la chaussée, offerts"), U("forfait"), 1, 0, 20);
            if (tirage.De(0, 2) != 0) forfait << art(U("VOIR"), U("Permis de stationnement sur la voie publique (débours)"), U("forfait"), 1, tirage.Un(std::vector<double>{18, 25, 32.4}), 0);
            section(QString(), forfait);
        }
        const bool rem = avecRemise();
        if (mensuel || avoir) {
            colonnes = {cDes, cQte, cUnite, cPu, cMontant};
            if (mensuel) colonnes.insert(colonnes.begin(), {cRef, cComplement});
            if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        } else {
            colonnes = tirage.De(0, 1) ? std::vector<int>{cRef, cDes, cQte, cUnite, cPu, cMontant, cTaux} : std::vector<int>{cDes, cQte, cUnite, cPu, cMontant, cTaux};
        }
        titres = {{cRef, mensuel ? U("Date") : U("Réf.")}, {cComplement, tirage.Un({U("Bon"), U("N° bon")})}, {cDes, U("Désignation")}, {cQte, U("Qté")},
                  {cUnite, U("Unité")}, {cPu, U("PU HT")}, {cRemise, U("Rem.")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.3, largeurs[cComplement] = 1.9;
        if (mensuel) mentions << U("Tonnages relevés au pont-bascule du centre de tri, tickets de pesée sur demande.");
        mentions << U("Taxe générale sur les activités polluantes comprise dans les prix de traitement.");
        if (avecTaux(0)) mentions << U("Permis de stationnement refacturé au réel, en débours, hors champ de la TVA.");
        if (rem) mentions << U("Remise de 5 % sur les rotations, selon l'accord annuel.");
    } else if (genre == gEncadreur) {
        struct TkOeuvre {
            const char* Titre;
            const char* Technique;
            int Largeur, Hauteur;  // in centimetres
            bool SousVerre;        // a work on paper, under a mount and glass
        };
        static const std::vector<TkOeuvre> oeuvres = {{"« Bord de Loire au matin »", "aquarelle", 30, 40, true},
                                                      {"« Les Toits de Blois »", "huile sur toile", 46, 38, false},
                                                      {"« Portrait de Jeanne »", "fusain sur papier", 50, 65, true},
                                                      {"« Marché aux fleurs »", "gouache", 24, 32, true},
                                                      {"Carte du Loiret, 1820", "gravure aquarellée", 40, 55, true},
                                                      {"« Héron cendré »", "linogravure", 20, 30, true},
                                                      {"« La Sologne en hiver »", "acrylique sur toile", 65, 50, false},
                                                      {"Diplôme de compagnon", "document ancien", 42, 54, true}};
        struct TkBaguette {
            const char* Nom;
            double PrixMl;
        };
        static const std::vector<TkBaguette> baguettes = {{"Baguette chêne naturel 20 mm", 26},
                                                          {"Baguette noyer teinté 35 mm", 39},
                                                          {"Baguette aluminium noir mat 15 mm", 21},
                                                          {"Baguette dorée à la feuille, profil Louis XIII", 96},
                                                          {"Caisse américaine en bois blanc", 44}};
        static const std::vector<std::pair<const char*, double>> verres = {{"Verre minéral 2 mm", 36}, {"Verre antireflet", 58}, {"Verre musée anti-UV", 165}};
        const double remiseArt = iClient == 0 || iClient == 2 ? 10 : 0;
        const auto taille = [](const TkOeuvre& AO) { return QString::number(AO.Largeur) + U(" x ") + QString::number(AO.Hauteur) + U(" cm"); };
        // The mount widens a work on paper by 8 cm on each side; the moulding is cut with 10 % of waste.
        const auto metres = [](const TkOeuvre& AO) {
            const int marge = AO.SousVerre ? 16 : 0;
            return std::round(2.0 * (AO.Largeur + AO.Hauteur + 2 * marge) * 1.1) / 100;
        };
        const auto surface = [](const TkOeuvre& AO) { return std::max(0.1, std::round((AO.Largeur + 16.0) * (AO.Hauteur + 16.0) / 100) / 100); };
        if (acompte) {
            const int n = tirage.De(8, 20);
            const double montantCommande = n * tirage.Un(std::vector<double>{85, 110, 140});
            section(QString(), {art(QString(),
                                    U("Acompte de 50 % à la commande n° ") + reference + U("\nencadrement de ") + QString::number(n) +
                                        U(" œuvres pour l'exposition, commande de ") + tirage.Argent(montantCommande) + U(" HT"),
                                    U("forfait"), 1, Centimes(montantCommande / 2), 20)});
        } else if (tirage.De(0, 1) || solde) {
            // One line per work, over two rows.
            QList<TkArticleGroupe> travaux;
            const TkBaguette& uniforme = baguettes[size_t(tirage.De(0, 2))];
            for (int k = 0, n = solde ? tirage.De(5, 8) : tirage.De(1, 4); k < n; ++k) {
                const TkOeuvre& o = oeuvres[size_t(AIndice + k) % oeuvres.size()];
                const TkBaguette& bag = solde ? uniforme : baguettes[size_t(AIndice + 3 * k) % baguettes.size()];
                const auto& verre = verres[size_t(k + tour) % verres.size()];
                const double prix = std::round(metres(o) * bag.PrixMl + (o.SousVerre ? surface(o) * verre.second + 22 : 0) + 18);
                const QString detail = U(bag.Nom) + (o.SousVerre ? U(", passe-partout 8 cm, ") + QString::fromUtf8(verre.first).toLower() : U(", pattes de fixation"));
                travaux << art(QString::number(k + 1), U("Encadrement ") + U(o.Titre) + U(", ") + U(o.Technique) + u' ' + taille(o) + U("\n") + detail, U("u"),
                               solde ? 1 : tirage.De(1, 2), prix, 20, remiseArt);
            }
            if (!solde && tirage.De(0, 1))
                travaux << art(QString(), U("Restauration d'un cadre ancien : recollage des coupes, reprise de la dorure"), U("h"), tirage.De(2, 7) * 0.5, 48, 20);
            travaux << art(QString(), U("Pitons, crochets et cordelette, offerts"), U("forfait"), 1, 0, 20);
            section(QString(), travaux);
            if (solde) motDejaRegle = dejaRegle();
        } else {
            // A section per work, broken down.
            const bool sousTotaux = tirage.De(0, 1);
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) {
                const TkOeuvre& o = oeuvres[size_t(AIndice + 2 * k) % oeuvres.size()];
                const TkBaguette& bag = o.SousVerre ? baguettes[size_t(AIndice + k) % 4] : baguettes[4];
                const auto& verre = verres[size_t(AIndice + k) % verres.size()];
                QList<TkArticleGroupe> oeuvre;
                oeuvre << art(QString(), U(bag.Nom), U("ml"), metres(o), bag.PrixMl, 20, remiseArt);
                if (o.SousVerre)
                    oeuvre << art(QString(), U("Passe-partout biseauté, blanc cassé 8 cm"), U("u"), 1, 22, 20, remiseArt)
                           << art(QString(), U(verre.first), U("m²"), surface(o), verre.second, 20, remiseArt);
                oeuvre << art(QString(), o.SousVerre ? U("Montage sur carton de conservation, dos scellé") : U("Mise en caisse, pattes de fixation"), U("forfait"), 1, 18, 20,
                              remiseArt);
                section(U(o.Titre) + U(", ") + U(o.Technique) + U(", ") + taille(o), oeuvre, sousTotaux ? U("Total de l'œuvre") : QString());
            }
            if (tirage.De(0, 1)) section(QString(), {art(QString(), U("Pitons, crochets et cordelette, offerts"), U("forfait"), 1, 0, 20)});
        }
        const bool rem = avecRemise();
        const bool numeros = std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleGroupe& a) { return !a.Ref.isEmpty(); });
        });
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (numeros) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (tirage.De(0, 2) == 0) colonnes.push_back(cTaux);
        titres = {{cRef, U("N°")}, {cDes, tirage.Un({U("Désignation"), U("Travaux")})}, {cQte, U("Qté")}, {cUnite, U("Unité")}, {cPu, U("Prix HT")},
                  {cRemise, U("Remise")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 0.9;
        if (rem) mentions << U("Remise artiste de 10 % sur l'encadrement.");
        mentions << U("Les œuvres restent sous la garde de l'atelier jusqu'au règlement complet de la facture.");
    } else if (genre == gGuide) {
        const double taux = franchise ? 0 : 20;
        struct TkVisite {
            const char* Nom;
            const char* Duree;
            const char* Unite;
            double Prix;
        };
        static const std::vector<TkVisite> visites = {{"Visite guidée du centre historique", "2 h", "visite", 175},
                                                      {"Visite du palais et de ses jardins", "demi-journée", "demi-journée", 235},
                                                      {"Journée guidée : Pont du Gard et Uzès", "journée", "journée", 395},
                                                      {"Circuit commenté en autocar dans le Luberon", "journée", "journée", 365},
                                                      {"Promenade commentée des remparts et du pont", "1 h 30", "visite", 150},
                                                      {"Visite à thème : les papes et leur cour", "2 h", "visite", 190}};
        const double remiseScolaire = iClient == 1 ? 10 : 0;
        const int formeJour = tirage.De(0, 1);
        const auto jourEcrit = [&](const QDate& AJ) { return formeJour == 0 ? AJ.toString(QStringLiteral("dd/MM")) : DateHuit(AJ, 0); };
        if (acompte) {
            const double prevu = tirage.De(40, 160) * 10.0;
            section(QString(), {art(QString(),
                                    U("Acompte de 30 % à la réservation\nvisites du groupe à partir du ") + DateHuit(premiereVisite, 0) + U(", montant prévu ") +
                                        tirage.Argent(prevu),
                                    U("forfait"), 1, Centimes(prevu * 0.3), taux)});
        } else {
            QList<TkArticleGroupe> prestations;
            QDate jour = premiereVisite;
            const bool langue = iClient == 3 || tirage.De(0, 3) == 0;
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) {
                const TkVisite& vis = visites[size_t(AIndice + 2 * k) % visites.size()];
                const QString des = tirage.De(0, 1) ? U(vis.Nom) + U("\ngroupe de ") + QString::number(personnes) + U(" personnes, ") + U(vis.Duree)
                                                    : U(vis.Nom) + U(" (") + U(vis.Duree) + u')';
                prestations << art(jourEcrit(jour), des, U(vis.Unite), 1, vis.Prix, taux, remiseScolaire);
                if (langue) prestations << art(QString(), U("Supplément visite en italien"), U("forfait"), 1, 40, taux);
                if (tirage.De(0, 1)) prestations << art(QString(), U("Droits d'entrée, tarif groupe, avancés pour votre compte"), U("pers."), personnes, tirage.Un(std::vector<double>{6.5, 8, 9.5}), 0);
                if (tirage.De(0, 2) == 0) prestations << art(QString(), U("Location d'audiophones"), U("pers."), personnes, 2.5, taux);
                jour = jour.addDays(tirage.De(1, 2));
            }
            if (tirage.De(0, 1)) prestations << art(QString(), U("Frais de déplacement aller et retour"), U("km"), tirage.De(30, 160), 0.45, taux);
            if (tirage.De(0, 2) == 0) prestations << art(QString(), U("Repas du guide"), U("forfait"), 1, 19, taux);
            if (iClient == 1) prestations << art(QString(), U("Repérage du parcours et dossier pédagogique, offerts"), U("forfait"), 1, 0, taux);
            section(QString(), prestations);
            if (solde) motDejaRegle = dejaRegle();
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (!acompte) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (!franchise) colonnes.push_back(cTaux);
        titres = {{cRef, U("Date")}, {cDes, U("Prestation")}, {cQte, tirage.Un({U("Nb"), U("Qté")})}, {cUnite, U("Unité")}, {cPu, franchise ? U("Prix") : U("PU HT")},
                  {cRemise, U("Remise")}, {cMontant, franchise ? U("Montant") : U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = formeJour == 0 ? 1.2 : 2.0, largeurs[cUnite] = 2.0;
        if (rem) mentions << U("Tarif scolaire : 10 % de remise sur les visites.");
        if (avecTaux(0) && !franchise) mentions << U("Droits d'entrée refacturés à l'identique, en débours, hors champ de la TVA.");
        if (franchise) {
            motsHt = {U("Total"), U("Total des prestations")};
            motsTtc = {U("Net à payer"), U("Somme due")};
            mentions << tirage.Un({U("TVA non applicable, art. 293 B du CGI"), U("TVA non applicable - article 293 B du Code général des impôts")});
        }
    } else if (genre == gVidange) {
        // Upkeep in a home over two years old at 10 %, a product sold alone at 20 %; the restaurant and the town at 20 %.
        const bool logement = !professionnel;
        const double taux = logement ? 10 : 20;
        const double remiseContrat = iClient == 2 ? 8 : 0;
        QList<TkArticleGroupe> travaux, matieres, fournitures, geste;
        const QString bordereau = U("Bordereau de suivi des matières de vidange n° ") + an + tirage.Chiffres(5) + U(", remis sur place");
        if (iClient == 1) {
            travaux << art(U("BAG"), U("Pompage et curage du bac à graisses\ncapacité 500 l, nettoyage des parois"), U("forfait"), 1, 240, taux)
                    << art(U("HPC"), U("Hydrocurage de l'évacuation des cuisines"), U("h"), tirage.De(1, 4) * 0.5, 115, taux);
            matieres << art(U("TRG"), U("Graisses traitées en centre agréé"), U("m³"), tirage.De(4, 12) / 10.0, 95, taux);
            if (tirage.De(0, 1)) fournitures << art(U("ENZ"), U("Traitement enzymatique du bac, bidon de 5 l"), U("u"), tirage.De(1, 2), 64, taux);
        } else if (iClient == 2) {
            travaux << art(U("PRL"), U("Nettoyage du poste de relevage, pompes relevées et rincées"), U("forfait"), 1, 380, taux, remiseContrat)
                    << art(U("VFS"), U("Vidange de la fosse des sanitaires du stade"), U("forfait"), 1, 265, taux, remiseContrat);
            if (tirage.De(0, 1)) travaux << art(U("CAM"), U("Inspection télévisée du réseau, rapport et vidéo"), U("ml"), tirage.De(4, 16) * 5, 4.5, taux, remiseContrat);
            matieres << art(U("DEPO"), U("Matières de vidange dépotées en station d'épuration"), U("m³"), tirage.De(30, 90) / 10.0, 32, taux);
        } else {
            travaux << art(U("VFT"), U("Vidange de fosse toutes eaux jusqu'à 3 m³"), U("forfait"), 1, 265, taux);
            const double supplement = tirage.De(0, 4) * 0.5;
            if (supplement > 0) travaux << art(U("M3S"), U("Mètre cube supplémentaire"), U("m³"), supplement, 55, taux);
            if (tirage.De(0, 1)) travaux << art(U("TUY"), U("Tuyau déroulé au-delà de 30 m"), U("ml"), tirage.De(1, 4) * 5, 2.5, taux);
            travaux << art(U("PRE"), U("Nettoyage du préfiltre et contrôle des regards"), U("forfait"), 1, 45, taux);
            if (iClient == 3)
                travaux << art(U("FUR"), U("Débouchage de la canalisation au furet électrique"), U("h"), tirage.De(1, 3) * 0.5, 88, taux)
                        << art(U("SAM"), U("Majoration intervention le samedi"), U("forfait"), 1, 60, taux);
            matieres << art(U("DEPO"), U("Dépotage des matières en station agréée"), U("m³"), 3 + supplement, 28, taux);
            if (tirage.De(0, 1)) fournitures << art(U("ACT"), U("Activateur biologique pour fosse, boîte de 12 doses"), U("u"), 1, 29.9, 20);
            if (tour == 4) geste << art(U("GC"), U("Geste commercial"), U("forfait"), 1, -tirage.Un(std::vector<double>{15, 20, 25}), taux);
        }
        travaux << art(U("BSD"), bordereau, U("u"), 1, 0, taux);
        if (iClient != 2 && tirage.De(0, 1)) travaux << art(U("DEPL"), U("Déplacement, zone de 15 à 30 km"), U("forfait"), 1, 35, taux);
        const bool sections = tirage.De(0, 2) != 0;
        const bool sousTotaux = sections && tirage.De(0, 1);
        if (sections) {
            section(U("INTERVENTION"), travaux, sousTotaux ? U("Sous-total intervention") : QString());
            section(U("TRAITEMENT DES MATIÈRES"), matieres, sousTotaux ? U("Sous-total traitement") : QString());
            section(U("FOURNITURES"), fournitures);
            section(QString(), geste);
        } else {
            section(QString(), travaux + matieres + fournitures + geste);
        }
        const bool rem = avecRemise();
        colonnes = tirage.De(0, 1) ? std::vector<int>{cDes, cUnite, cQte, cPu, cMontant, cTaux} : std::vector<int>{cDes, cQte, cUnite, cPu, cMontant, cTaux};
        if (tirage.De(0, 1)) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cUnite, U("Unité")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Rem. %")},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.4;
        if (logement) mentions << U("Taux de 10 % : entretien d'un logement achevé depuis plus de deux ans (attestation remise par le client).");
        if (rem) mentions << U("Contrat d'entretien annuel : 8 % de remise sur les interventions.");
        mentions << U("Matières de vidange éliminées dans une station d'épuration ayant accepté le dépotage.");
    } else {
        // The tow truck, all at 20 %.
        static const std::vector<const char*> vehicules = {"Peugeot 308", "Renault Clio", "Citroën C3", "Dacia Sandero", "Renault Master",
                                                           "Peugeot Partner", "Volkswagen Golf", "Toyota Yaris", "Ford Transit", "Fiat Ducato"};
        const double remiseFlotte = iClient == 3 ? 7 : 0;
        // One call-out's lines: the first carries its day (and the registration, for the van hire firm).
        const auto sortie = [&](QList<TkArticleGroupe>& ALignes, const QDate& AJour, const QString& AImmat, bool AGarage) {
            const QString jour = AJour.toString(QStringLiteral("dd/MM/yy"));
            const int genreSortie = AGarage ? 1 : tirage.De(0, 3);
            if (genreSortie == 0) {
                ALignes << art(jour, U("Dépannage sur place (batterie, roue, démarrage)"), U("forfait"), 1, 95, 20, remiseFlotte, AImmat);
            } else {
                ALignes << art(jour, AGarage ? U("Transfert sur plateau jusqu'à votre atelier, 20 km compris") : U("Remorquage sur plateau, forfait jusqu'à 20 km"), U("forfait"),
                               1, 128, 20, remiseFlotte, AImmat);
                const int km = tirage.De(0, 3) == 0 ? 0 : tirage.De(4, 70);
                if (km > 0) ALignes << art(QString(), U("Kilomètres au-delà du forfait"), U("km"), km, 2.1, 20, remiseFlotte);
                if (!AGarage && tirage.De(0, 4) == 0) ALignes << art(QString(), U("Treuillage hors chaussée"), U("h"), tirage.De(1, 3) * 0.5, 90, 20, remiseFlotte);
                if (!AGarage && tirage.De(0, 2) == 0) ALignes << art(QString(), U("Gardiennage au-delà de 72 heures"), U("jour"), tirage.De(1, 9), 11.5, 20, remiseFlotte);
            }
            if (!AGarage && tirage.De(0, 3) == 0) ALignes << art(QString(), U("Majoration de nuit (20 h - 7 h)"), U("forfait"), 1, 55, 20, remiseFlotte);
            if (!AGarage && AJour.dayOfWeek() == 7) ALignes << art(QString(), U("Majoration dimanche et jour férié"), U("forfait"), 1, 45, 20, remiseFlotte);
        };
        if (avoir) {
            const QDate enleve = corrigee.addDays(-tirage.De(2, 12));
            const int jours = tirage.De(2, 8);
            QList<TkArticleGroupe> rectif = {art(QString(),
                                                 U("Gardiennage du ") + DateHuit(enleve, 3) + U(" au ") + DateHuit(enleve.addDays(jours - 1), 3) +
                                                     U(" facturé à tort\nvéhicule ") + plaque() + U(" enlevé par son propriétaire le ") + DateHuit(enleve, 3),
                                                 U("jour"), jours, 11.5, 20)};
            if (tirage.De(0, 1)) rectif << art(QString(), U("Majoration de nuit appliquée par erreur"), U("forfait"), 1, 55, 20);
            section(QString(), rectif);
        } else if (iClient == 0) {
            // The assistance company's files, a section each.
            const bool sousTotaux = tirage.De(0, 1);
            QDate jour = mois.addDays(tirage.De(0, 5));
            for (int k = 0, n = tirage.De(2, 4); k < n; ++k) {
                QList<TkArticleGroupe> dossier;
                sortie(dossier, jour, QString(), false);
                const QString titreDossier = U("Dossier n° ") + QString::number(jour.year() % 100) + u'-' + tirage.Chiffres(6) + U(" - ") +
                                             U(vehicules[size_t(AIndice + 3 * k) % vehicules.size()]) + u' ' + plaque();
                section(titreDossier, dossier, sousTotaux ? U("Total dossier") : QString());
                jour = jour.addDays(tirage.De(3, 9));
            }
        } else if (iClient == 3) {
            QList<TkArticleGroupe> flotte;
            QDate jour = mois.addDays(tirage.De(0, 5));
            for (int k = 0, n = tirage.De(2, 4); k < n; ++k) {
                sortie(flotte, jour, plaque(), false);
                jour = jour.addDays(tirage.De(3, 8));
            }
            section(QString(), flotte);
        } else {
            QList<TkArticleGroupe> lignes;
            sortie(lignes, intervention, QString(), iClient == 1);
            if (iClient == 2 && tirage.De(0, 1)) lignes << art(QString(), U("Absorbant et nettoyage de la chaussée"), U("forfait"), 1, 38, 20);
            section(QString(), lignes);
        }
        const bool rem = avecRemise();
        const bool immat = std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleGroupe& a) { return !a.Complement.isEmpty(); });
        });
        const bool dates = mensuel || (!avoir && tirage.De(0, 1));
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (immat) colonnes.insert(colonnes.begin(), cComplement);
        if (dates) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        titres = {{cRef, U("Date")}, {cComplement, U("Immat.")}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("Unité")}, {cPu, U("P.U. HT")},
                  {cRemise, U("Remise")}, {cMontant, U("Montant HT")}};
        largeurs[cRef] = 1.8, largeurs[cComplement] = 2.2;
        if (rem) mentions << U("Remise flotte de 7 % selon votre contrat.");
        mentions << U("Gardiennage gratuit les trois premiers jours, puis facturé par jour commencé.");
    }
    elargirDesignation();

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Reste à régler"), U("Solde dû"), U("Montant restant dû")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir)
        pied << tirage.Un({U("Montant imputé sur votre prochain règlement."), U("Cet avoir vous sera remboursé par virement sous quinze jours.")});
    else if (franchise)
        pied << tirage.Un({U("Règlement à réception, par chèque ou par virement."), U("Paiement le jour de la visite ou par virement à réception.")})
             << VirementSix(tirage, {U("RIB : FR76 "), U("Virement sur FR76 ")}, {U("CEPAFRPP131"), U("CCBPFRPPMAR"), U("AGRIFRPP813")});
    else
        pied << VirementSix(tirage, {U("Règlement par virement : IBAN FR76 "), U("RIB : FR76 "), U("Coordonnées bancaires FR76 ")},
                            {U("CMCIFR2A"), U("AGRIFRPP836"), U("CCBPFRPPNTS"), U("SOGEFRPP"), U("CEPAFRPP513")})
             << (professionnel ? U("Pénalités de retard : trois fois le taux d'intérêt légal ; indemnité forfaitaire pour frais de recouvrement : 40 €.")
                               : U("Pas d'escompte pour règlement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireVingtTroisiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(23, DessinerVingtTroisiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
