#pragma once
// The import benchmark's fourteenth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   tapissier    an upholsterer's workshop: the quote accepted and the pieces' collection above the table, each piece over
//                two rows (« Réfection complète d'un fauteuil Voltaire » then « Sanglage, ressorts, crin, mise en blanc »),
//                the cloth by the linear metre to two decimals (3,40 ml), braid by the metre, the transport there and
//                back, a free line (« Housse de protection offerte »), Désignation | Qté | U | PU HT | Montant HT, 20 %;
//                the deposit invoice at the order (« Acompte de 40 % à la commande »), balance invoices deducting it.
//   veterinaire  a veterinary practice: a section per animal (its name, species, breed and microchip number), a subtotal
//                per animal now and then, Réf. | Désignation | Qté | PU HT | Montant HT | TVA, the consultation, vaccines,
//                medicines by the box or the tablet, a food bag, a discount on food for a kennel; all at 20 %; a credit
//                note for a food bag returned unopened, citing the invoice it corrects.
//   marechal     a farrier under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines at 0 %,
//                total = net to pay): a section per horse with the visit's date, Prestation | Qté | Prix | Total, a full
//                shoeing, trimming, stud holes by the unit, the travel, a free line (« Contrôle d'un fer, offert »); one in
//                five a stud farm's farrier company at 20 % with its VAT.
//   brasserie    a craft brewery selling to bars and restaurants: the delivery notes' numbers and dates above the
//                table, Réf. | Désignation | Qté | U | PU HT | Montant HT | TVA, kegs of 20 and 30 litres, cases of 12 or
//                24 bottles, lemonade and syrups at 5,5 %, beer at 20 %, the kegs' deposit (« Consigne fût ») outside
//                the scope of VAT at 0 %, VAT by rate; the excise duties' mention; a credit note for a keg returned
//                spoilt.
//   naval        a boatyard's repairs and wintering: the boat's name, registration and length above the table, sections
//                « Manutention », « Carénage », « Moteur » with subtotals, the hull's cleaning by the metre of length,
//                antifouling by the pot, labour by the hour, parts with a discount per line for a sailing club,
//                Désignation | Qté | U | PU HT | Rem. | Montant HT, 20 %.
//   forage       a well driller: the site (parish, cadastral parcel), the quote, the well's depth and the works' dates
//                above the table, Désignation | U | Qté | PU HT | Montant HT (| TVA), the drilling by the linear metre,
//                the PVC casing, the gravel pack, the pump's supply over two rows, a free line (« Déclaration en
//                mairie, offerte »); 10 % at a dwelling over two years old, 20 % for a farm; the deposit invoice at the
//                order (« Acompte de 30 % »), balance invoices deducting it.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « FACTURE D'ACOMPTE », « Facture d'acompte », « AVOIR », « Avoir »,
// « Facture d'avoir », « Note d'avoir », « Facture de solde », « Facture de livraison ».
// Number labels: « Facture n° », « N° facture : », « N° : », « Réf. facture : », « Pièce n° », « Numéro : », « Avoir n° »,
// « Numéro » in a table, « Facture n° » in a frame on the right.
// Date labels: « Date : », « Date de facture : », « Facturé le », « Le », « Date d'émission » in a table, « Ville, le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the quote's acceptance, the pieces' collection and delivery, the deposit's, the animals' visits, the
// horses' visits, the deliveries', the boat's lifting out and launching, the drilling's start and end, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// quote's, the animals' microchips, the veterinary order's registration, the delivery notes', the excise warehouse's,
// the bar's licence, the boat's registration and length, the well's depth and cadastral parcel, a client account, the
// corrected invoice's.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total », « Total », « Total net HT »; VAT « TVA 20 % »,
// « TVA à 5,5 % », « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « Total à
// régler », « Reste à payer », « Solde à régler ». The totals as rows under the lines table, as a frame on the right, as
// tab-separated rows, or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the thirteenth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageQuatorze[] = {"tapissier", "veterinaire", "marechal", "brasserie", "naval", "forage"};

// Draws the invoice AIndice of the fourteenth set.
inline TkDocumentSix DessinerQuatorziemeSerie(int AIndice) {
    enum { gTapissier, gVeterinaire, gMarechal, gBrasserie, gNaval, gForage, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageQuatorze));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 2246822519u + 13579u, b);

    f.Date = QDate(2023, 5, 22).addDays(tirage.De(0, 980));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the vet's and the brewery's, deposit invoices among the upholsterer's and the well
    // driller's; the farrier under the small-business exemption but once.
    const bool avoir = (genre == gVeterinaire && tour == 2) || (genre == gBrasserie && tour == 4);
    const bool acompte = (genre == gTapissier && tour == 1) || (genre == gForage && tour == 3);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = genre == gMarechal && tour != 2;
    // A balance after a deposit: the upholsterer's and the well driller's other turns but one.
    const bool solde = (genre == gTapissier && tour != 1 && tour != 4) || (genre == gForage && tour != 3 && tour != 0);

    switch (genre) {
    case gTapissier: f.Numero = (acompte ? U("AC") : U("FT")) + QString::number(annee % 100) + tirage.Chiffres(3); break;
    case gVeterinaire: f.Numero = (avoir ? U("AV-") : U("")) + QString::number(annee) + tirage.Chiffres(5); break;
    case gMarechal: f.Numero = QString::number(annee) + u'/' + tirage.Chiffres(3); break;
    case gBrasserie: f.Numero = (avoir ? U("AV") : U("FC")) + f.Date.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3); break;
    case gNaval: f.Numero = U("CN") + QString::number(annee) + u'-' + tirage.Chiffres(4); break;
    default: f.Numero = U("F-") + QString::number(annee % 100) + u'-' + tirage.Chiffres(3);
    }

    // The seller.
    struct TkVendeurQuatorze {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurQuatorze> vendeurs[kGenres] = {
        {{"Atelier Le Goff Tapisserie", "Tapissier décorateur - réfection de sièges, tentures, rideaux", "5 rue des Tanneurs", "35000 Rennes"},
         {"Tapisserie Fontaine & Fils", "Artisan tapissier garnisseur depuis 1962", "17 rue de la Monnaie", "37000 Tours"}},
        {{"Clinique vétérinaire des Tilleuls", "Médecine, chirurgie et imagerie des animaux de compagnie", "28 avenue des Tilleuls", "49000 Angers"},
         {"SELARL Vétérinaire du Val de Saône", "Cabinet vétérinaire mixte - canine et rurale", "3 route de Chalon", "71100 Saint-Marcel"}},
        {{"Lucas Morvan Maréchal-ferrant", "Maréchalerie - ferrure orthopédique, parage", "Le Haut Bois", "50220 Ducey"},
         {"SARL Forge des Haras", "Maréchalerie et soins du pied pour écuries et haras", "Route du Pin", "61310 Le Pin-au-Haras"}},
        {{"Brasserie de la Loue", "Bières artisanales brassées en Franche-Comté", "Zone artisanale des Prés", "25290 Ornans"},
         {"SAS Brasserie Gwenn Ha Du", "Brasserie artisanale, limonades et sirops", "Rue du Port", "29900 Concarneau"}},
        {{"Chantier naval Kerbrat", "Réparation, entretien et gardiennage de bateaux de plaisance", "Terre-plein du port", "29160 Crozon"},
         {"Atelier Nautique de l'Estuaire", "Mécanique marine, carénage, hivernage", "Quai Éric Tabarly", "17000 La Rochelle"}},
        {{"Forages Bertrand", "Forage de puits, pompage, géothermie", "La Croix des Landes", "85110 Chantonnay"},
         {"SARL Hydro-Forage du Quercy", "Forages d'eau agricoles et domestiques", "Lieu-dit Pech Redon", "46090 Mercuès"}},
    };
    // The farrier on his own is under the exemption, the company charges VAT.
    const size_t iVendeur = genre == gMarechal ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurQuatorze& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", ")}) + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("Portable ")}) + U("0") + QString::number(tirage.De(2, 7)) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (genre == gVeterinaire) entete << U("Vétérinaires inscrits à l'Ordre, n° ordinal ") + tirage.Chiffres(5);
    else if (genre == gMarechal && franchise) entete << U("Entrepreneur individuel - maréchal-ferrant titulaire du BTM");
    else if (iVendeur == 1)
        entete << (genre == gBrasserie ? U("SAS au capital de ") : U("SARL au capital de ")) + QString::number(tirage.De(2, 40) * 2500) + U(" € - RCS ") + ville + u' ' + siren;
    else entete << U("Artisan inscrit au Répertoire des métiers n° ") + siren + U(" RM ") + tirage.Chiffres(2);
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - Code NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << tirage.Un({U("N° TVA FR"), U("TVA intracommunautaire : FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    if (genre == gBrasserie) entete << U("Entrepositaire agréé n° FR0") + tirage.Chiffres(4) + U("E") + tirage.Chiffres(4);
    else if (genre == gForage) entete << U("Assurance décennale ") + tirage.Un({U("SMABTP"), U("AXA Pro")}) + U(" n° ") + tirage.Chiffres(7) + U(" - certifié Qualiforage");

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Mme Anne Le Bihan", "9 rue de Brest", "35000 Rennes"}, {"Hôtel des Lices", "4 place des Lices", "35000 Rennes"},
         {"M. Pierre Gaudin", "22 boulevard Béranger", "37000 Tours"}, {"Restaurant L'Atelier Gourmand", "37 rue Étienne Marcel", "37000 Tours"}},
        {{"Mme Claire Moreau", "14 rue Bressigny", "49100 Angers"}, {"Élevage du Bois Joli", "Le Bois Joli", "49170 Savennières"},
         {"M. Daniel Perrin", "6 rue des Vignes", "71100 Saint-Marcel"}, {"Pension canine Les Saules", "Chemin des Saules", "71380 Épervans"}},
        {{"Mme Julie Lemonnier", "La Basse Cour", "50220 Ducey"}, {"M. Arnaud Hamel", "Le Val Saint-Père", "50300 Avranches"},
         {"Haras de la Vallée d'Auge", "Route de Lisieux", "61310 Le Pin-au-Haras"}, {"Centre équestre du Perche", "Les Écuries", "61400 Mortagne-au-Perche"}},
        {{"Bar Le Central", "2 place Courbet", "25290 Ornans"}, {"Restaurant La Truite d'Or", "18 rue Pierre Vernier", "25290 Ornans"},
         {"Crêperie Ty Breizh", "5 rue Vauban", "29900 Concarneau"}, {"Le Bar du Port", "Quai Carnot", "29900 Concarneau"}},
        {{"M. Yann Le Floch", "12 rue de Poulpatré", "29160 Crozon"}, {"Association Voile Crozon-Morgat", "Port de Morgat", "29160 Crozon"},
         {"M. Olivier Bernard", "3 allée des Mouettes", "17000 La Rochelle"}, {"École de voile des Minimes", "Port des Minimes", "17000 La Rochelle"}},
        {{"M. et Mme Rousseau", "La Grande Métairie", "85110 Chantonnay"}, {"EARL des Trois Chênes", "Les Trois Chênes", "85110 Sainte-Cécile"},
         {"Mme Sylvie Fabre", "Chemin de Laroque", "46090 Mercuès"}, {"GAEC du Causse", "Mas de Lacoste", "46230 Lalbenque"}},
    };
    // The first two clients are the first seller's neighbours, the last two the second's; the stud farm's company works
    // for stables.
    const size_t iClient = iVendeur * 2 + size_t(tour + tirage.De(0, 1)) % 2;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Client :"), U("Destinataire"), U("Facturé à"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("N° client : "), U("Compte client ")}) + tirage.Un({U("C"), U("411")}) + tirage.Chiffres(5);

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        // The brewery's invoices are due at thirty days.
        if (genre == gBrasserie) f.Echeance = f.Date.addDays(30);
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 10, 15, 30}));
    }
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date d'échéance : "), U("À payer avant le "), U("Paiement au plus tard le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir"), U("Note d'avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 2) == 0 ? U("Facture de solde")
                          : genre == gBrasserie && tirage.De(0, 2) == 0 ? U("Facture de livraison")
                                                                  : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ")
                                    : tirage.Un({U("Facture n° "), U("N° facture : "), U("N° : "), U("Réf. facture : "), U("Pièce n° "), U("Numéro : ")});
    const QString motDate = avoir ? tirage.Un({U("Date : "), U("Établi le ")}) : tirage.Un({U("Date : "), U("Date de facture : "), U("Facturé le "), U("Le ")});
    const QString devis = U("D") + QString::number(annee % 100) + u'-' + tirage.Chiffres(3);

    // References above the table that are not the invoice's own, and the one a frame of references shows. A deposit
    // paid is paid between the order and the invoice.
    QStringList autres;
    QString motReference, reference;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 6) : -tirage.De(30, 75));
    const QDate verse = commande.addDays(tirage.De(0, 5));
    // The vet's animals, the farrier's horses.
    static const char* const chiens[] = {"Rex, chien, berger australien", "Moka, chatte, européenne", "Filou, chat, maine coon", "Ulla, chienne, labrador",
                                         "Pirate, chien, jack russell", "Nala, chienne, golden retriever"};
    static const char* const chevaux[] = {"Ulysse du Moulin", "Bella Rose", "Quartz de Vains", "Tornade", "Vent d'Ouest", "Sultane du Mesnil"};
    const QString bateau = U(tirage.Un(std::vector<const char*>{"Ar Vag", "Galatée", "Pen Duick III", "Marie-Jo", "Kenavo"}));
    const QString immatriculation = (iVendeur == 0 ? U("CM ") : U("LR ")) + tirage.Chiffres(6);
    const double longueur = tirage.De(55, 120) / 10.0;
    const int profondeur = tirage.De(25, 110);
    if (genre == gTapissier) {
        motReference = U("Devis"), reference = devis;
        autres << U("Selon devis n° ") + devis + U(" accepté le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte)
            autres << U("Pièces enlevées le ") + DateHuit(commande.addDays(tirage.De(2, 9)), 0) + U(", livrées le ") + DateHuit(f.Date.addDays(-tirage.De(0, 3)), 0);
    } else if (genre == gVeterinaire) {
        const QString dossier = tirage.Chiffres(6);
        motReference = U("Dossier client"), reference = dossier;
        autres << U("Dossier n° ") + dossier;
        if (avoir)
            autres << U("Avoir sur facture n° ") + QString::number(annee) + tirage.Chiffres(5) + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(3, 20)), tirage.FormeDate)
                   << U("Motif : aliment retourné non entamé");
        else autres << U("Consultation du ") + DateHuit(f.Date, 3);
    } else if (genre == gMarechal) {
        motReference = U("Tournée"), reference = U(kMois[f.Date.month() - 1]) + u' ' + QString::number(annee);
        if (professionnel) autres << U("Écurie : ") + U(c[0]) + U(" - ") + U(c[2]);
    } else if (genre == gBrasserie) {
        const QString licence = tirage.Chiffres(4);
        motReference = U("Licence"), reference = U("IV n° ") + licence;
        autres << U("Établissement titulaire de la licence IV n° ") + licence;
        if (avoir)
            autres << U("Avoir sur facture n° FC") + f.Date.addDays(-tirage.De(10, 25)).toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3)
                   << U("Motif : fût retourné, bière trouble");
    } else if (genre == gNaval) {
        motReference = U("Immatriculation"), reference = immatriculation;
        autres << U("Bateau : ") + bateau + U(" - immatriculation ") + immatriculation + U(" - longueur ") + tirage.Qte(longueur) + U(" m")
               << U("Sortie d'eau le ") + DateHuit(f.Date.addDays(-tirage.De(20, 60)), tirage.FormeDate) + U(", remise à l'eau le ") + DateHuit(f.Date.addDays(-tirage.De(0, 5)), 0);
    } else {
        motReference = U("Devis"), reference = devis;
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2]) + U(" - parcelle cadastrée ") + tirage.Un({U("ZA"), U("AB"), U("ZK")}) + u' ' + QString::number(tirage.De(10, 400))
               << U("Suivant devis n° ") + devis + U(" accepté le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte)
            autres << U("Forage réalisé du ") + DateHuit(f.Date.addDays(-tirage.De(6, 12)), 0) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(1, 4)), 0) +
                          U(", profondeur atteinte ") + QString::number(profondeur) + U(" m");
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

    if (genre == gTapissier) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        if (acompte) {
            const double montantDevis = tirage.De(24, 160) * 25;
            g.Articles.append(ArticleGroupe(U("Acompte de 40 % à la commande\nDevis n° ") + devis + U(" d'un montant de ") + tirage.Argent(montantDevis) + U(" HT"), U("forfait"), 1,
                                            Centimes(montantDevis * 0.4), 20));
        } else {
            static const std::vector<std::tuple<const char*, const char*, double, double>> sieges = {
                {"Réfection complète d'un fauteuil Voltaire", "Sanglage, ressorts guindés à 8 nœuds, crin animal, mise en blanc", 480, 2.8},
                {"Réfection d'une chaise Louis-Philippe", "Assise garnie crin et ouate, pose de clous décoratifs", 165, 0.8},
                {"Réfection d'une bergère Louis XV", "Carcasse recollée, garniture traditionnelle complète", 620, 3.4},
                {"Recouverture d'un canapé trois places", "Mousse remplacée (Bultex 35 kg/m³), dossier capitonné", 890, 7.5},
                {"Réfection de coussins de banquette", "Mousse découpée sur mesure, fermetures à glissière", 95, 1.2}};
            const int n = tirage.De(1, 3);
            double metrage = 0;
            for (int i = 0; i < n; ++i) {
                const auto& [nom, detail, prix, tissu] = sieges[size_t(AIndice + i * 2) % sieges.size()];
                const int nb = professionnel ? tirage.De(2, 8) : tirage.De(1, 2);
                g.Articles.append(ArticleGroupe(U(nom) + u'\n' + U(detail), U("u"), nb, prix, 20));
                metrage += tissu * nb;
            }
            // The cloth, to the ten centimetres.
            g.Articles.append(ArticleGroupe(tirage.Un({U("Fourniture tissu velours côtelé, laize 140 cm"), U("Fourniture tissu lin lavé, laize 140 cm"),
                                                      U("Fourniture tissu d'éditeur, toile de Jouy")}),
                                                      U("ml"), std::round(metrage * 10) / 10, tirage.Un(std::vector<double>{48, 62.5, 89}), 20));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Galon de finition, pose collée et cloutée"), U("ml"), tirage.De(30, 140) / 10.0, 6.8, 20));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Enlèvement et livraison à domicile"), U("forfait"), 1, tirage.Un(std::vector<double>{45, 60}), 20));
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Housse de protection offerte"), U("u"), 1, 0, 20));
            if (solde) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Acompte du ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        titres = {{cDes, tirage.Un({U("Désignation"), U("Travaux")})}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, tirage.Un({U("PU HT"), U("Prix unit. HT")})},
                  {cMontant, U("Montant HT")}};
        largeurs[cDes] = 16.5 - 1.4 - 1.2 - 2.3 - 2.6;
        mentions << U("Les tissus fournis par le client restent sous sa responsabilité. Garantie de la garniture : 2 ans.");
    } else if (genre == gVeterinaire) {
        static const std::vector<std::tuple<const char*, const char*, const char*, double>> actes = {
            {"CONS", "Consultation", "", 42},
            {"VACC", "Vaccination CHPPiL + rage, certificat", "", 68},
            {"VCHAT", "Vaccination typhus-coryza", "", 52},
            {"IDEN", "Identification par puce électronique", "", 65},
            {"DETA", "Détartrage sous anesthésie générale", "", 185},
            {"ANAL", "Bilan sanguin biochimique (8 paramètres)", "", 58.5},
            {"MED", "Antiparasitaire externe pipette", "pip", 9.9},
            {"MED", "Vermifuge comprimé", "cp", 3.45},
            {"MED", "Anti-inflammatoire, boîte de 30 cp", "bte", 24.8}};
        const bool sousTotaux = tirage.De(0, 1);
        const double remiseAliment = professionnel && tirage.De(0, 1) ? 15 : 0;
        if (avoir) {
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            TkArticleGroupe a = ArticleGroupe(U("Aliment diététique ") + tirage.Un({U("rénal"), U("digestif"), U("hypoallergénique")}) + U(", sac de 12 kg (retour)"), U("sac"),
                                              tirage.De(1, 2), tirage.Un(std::vector<double>{79.9, 86.5}), 20, remiseAliment);
            a.Ref = U("ALIM");
            g.Articles.append(a);
        } else {
            const int animaux = professionnel ? tirage.De(2, 3) : tirage.De(1, 2);
            for (int k = 0; k < animaux; ++k) {
                const QString animal = U(chiens[size_t(AIndice + k) % std::size(chiens)]);
                const QString puce = U("250 26") + tirage.Chiffres(1) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
                TkGroupeLignes& g = OuvrirGroupe(groupes, animal + U(" - puce ") + puce, sousTotaux && animaux > 1 ? U("Sous-total ") + animal.section(u',', 0, 0) : QString());
                for (int i = 0, n = tirage.De(2, 4); i < n; ++i) {
                    const auto& [ref, nom, unite, prix] = actes[size_t(AIndice + k * 3 + i * 2) % actes.size()];
                    TkArticleGroupe a = ArticleGroupe(U(nom), U(unite), U(ref) == U("MED") ? tirage.De(1, 6) : 1, prix, 20);
                    a.Ref = U(ref);
                    g.Articles.append(a);
                }
            }
            if (tirage.De(0, 1)) {
                TkArticleGroupe a = ArticleGroupe(U("Aliment croquettes adulte, sac de 15 kg"), U("sac"), professionnel ? tirage.De(2, 6) : 1, 64.9, 20, remiseAliment);
                a.Ref = U("ALIM");
                // The food has a section of its own, or ends the last animal's when there is one animal.
                (animaux > 1 ? OuvrirGroupe(groupes, tirage.Un({U("Aliments"), U("Alimentation et produits d'hygiène")})) : groupes.last()).Articles.append(a);
            }
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Code")}, {cDes, tirage.Un({U("Désignation"), U("Actes et produits")})}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise")},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 16.5 - 1.8 - 1.4 - 2.3 - 2.6 - 1.5 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise éleveur de 15 % sur les aliments.");
        mentions << U("Médicaments délivrés sur ordonnance. Tout acte commencé est dû.");
    } else if (genre == gMarechal) {
        const double taux = franchise ? 0 : 20;
        const bool sousTotaux = !franchise || tirage.De(0, 1);
        const int n = professionnel ? tirage.De(2, 4) : tirage.De(1, 2);
        static const std::vector<std::pair<const char*, double>> soins = {
            {"Ferrure complète 4 pieds, fers ordinaires", 110}, {"Ferrure des antérieurs, parage des postérieurs", 85}, {"Parage 4 pieds", 40},
            {"Ferrure orthopédique, fers en cœur", 165}, {"Ferrure aluminium course 4 pieds", 150}};
        for (int k = 0; k < n; ++k) {
            const QString cheval = U(chevaux[size_t(AIndice + k) % std::size(chevaux)]);
            const QDate visite = f.Date.addDays(-tirage.De(0, 20));
            TkGroupeLignes& g = OuvrirGroupe(groupes, cheval + tirage.Un({U(" - visite du "), U(", le ")}) + DateHuit(visite, 3),
                                             sousTotaux && n > 1 ? U("Total ") + cheval : QString());
            const auto& [nom, prix] = soins[size_t(AIndice + k * 2) % soins.size()];
            g.Articles.append(ArticleGroupe(U(nom), {}, 1, prix, taux));
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Mortaises pour crampons"), {}, tirage.Un(std::vector<int>{2, 4}), 6, taux));
            if (tirage.De(0, 3) == 0) g.Articles.append(ArticleGroupe(U("Contrôle d'un fer déferré, offert"), {}, 1, 0, taux));
        }
        if (!professionnel || tirage.De(0, 1)) groupes.last().Articles.append(ArticleGroupe(U("Frais de déplacement"), {}, 1, tirage.Un(std::vector<double>{15, 20, 25}), taux));
        colonnes = {cDes, cQte, cPu, cMontant};
        titres = {{cDes, tirage.Un({U("Prestation"), U("Désignation")})}, {cQte, U("Qté")}, {cPu, tirage.Un({U("Prix"), U("Tarif")})}, {cMontant, U("Total")}};
        largeurs[cDes] = 16.5 - 1.4 - 2.3 - 2.6;
        if (franchise) {
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << tirage.Un({U("TVA non applicable, art. 293 B du CGI."), U("TVA non applicable - article 293 B du Code général des impôts")});
        } else {
            colonnes.push_back(cTaux);
            titres[cPu] = U("PU HT"), titres[cMontant] = U("Montant HT"), titres[cTaux] = U("TVA");
            largeurs[cDes] -= 1.5;
        }
    } else if (genre == gBrasserie) {
        static const std::vector<std::tuple<const char*, const char*, const char*, double, double, int>> produits = {
            {"F20BL", "Bière blonde 5,2 % vol., fût inox 20 L", "fût", 68, 20, 4},
            {"F30AM", "Bière ambrée 6 % vol., fût inox 30 L", "fût", 104, 20, 3},
            {"F20IPA", "IPA houblonnée 6,5 % vol., fût 20 L", "fût", 82, 20, 3},
            {"C12BL", "Bière blonde 33 cl, carton de 12", "crt", 21.6, 20, 10},
            {"C24BLA", "Bière blanche 33 cl, carton de 24", "crt", 41.5, 20, 6},
            {"LIM", "Limonade artisanale 33 cl, carton de 12", "crt", 13.2, 5.5, 8},
            {"SIR", "Sirop de fruits rouges 70 cl", "bt", 6.9, 5.5, 12}};
        const int livraisons = avoir ? 1 : tirage.De(1, 2);
        for (int l = 0; l < livraisons; ++l) {
            const QString bl = U("BL") + tirage.Chiffres(5);
            TkGroupeLignes& g = OuvrirGroupe(groupes, avoir ? QString() : tirage.Un({U("Bon de livraison "), U("Livraison ")}) + bl + U(" du ") +
                                                                  DateHuit(f.Date.addDays(-tirage.De(0, 12) - 14 * l), tirage.FormeDate),
                                             !avoir && livraisons > 1 && tirage.De(0, 1) ? U("Sous-total ") + bl : QString());
            int futs = 0;
            if (avoir) {
                const auto& [ref, nom, unite, prix, taux, nb] = produits[size_t(AIndice) % 3];
                TkArticleGroupe a = ArticleGroupe(U(nom) + U(" (retour, bière trouble)"), U(unite), 1, prix, taux);
                a.Ref = U(ref);
                g.Articles.append(a);
                futs = 1;
            } else {
                for (int i = 0, n = tirage.De(2, 4); i < n; ++i) {
                    const auto& [ref, nom, unite, prix, taux, nb] = produits[size_t(AIndice + l * 3 + i * 2) % produits.size()];
                    const int q = tirage.De(1, nb);
                    TkArticleGroupe a = ArticleGroupe(U(nom), U(unite), q, prix, taux);
                    a.Ref = U(ref);
                    g.Articles.append(a);
                    if (U(unite) == U("fût")) futs += q;
                }
            }
            // The kegs' deposit: outside the scope of VAT, refunded when the empty kegs come back.
            if (futs > 0) {
                TkArticleGroupe a = ArticleGroupe(avoir ? U("Consigne fût remboursée") : U("Consigne fût inox"), U("fût"), futs, 30, 0);
                a.Ref = U("CONS");
                g.Articles.append(a);
            }
        }
        colonnes = {cRef, cDes, cQte, cUnite, cPu, cMontant, cTaux};
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cQte, tirage.Un({U("Qté"), U("Quantité")})}, {cUnite, U("U")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")},
                  {cTaux, U("TVA")}};
        largeurs[cDes] = 16.5 - 1.8 - 1.4 - 1.2 - 2.3 - 2.6 - 1.5;
        mentions << U("Prix incluant les droits d'accises et la cotisation sécurité sociale sur les boissons alcoolisées.")
                 << U("Consignes non soumises à TVA, remboursées au retour des fûts vides en bon état.")
                 << U("L'abus d'alcool est dangereux pour la santé, à consommer avec modération.");
    } else if (genre == gNaval) {
        const double remise = professionnel ? tirage.Un(std::vector<double>{5, 10}) : 0;
        const bool sousTotaux = tirage.De(0, 1);
        TkGroupeLignes& m = OuvrirGroupe(groupes, U("Manutention"), sousTotaux ? U("Sous-total manutention") : QString());
        m.Articles.append(ArticleGroupe(U("Grutage aller et retour, calage sur ber"), U("forfait"), 1, longueur < 8 ? 240 : 320, 20));
        if (tirage.De(0, 1)) m.Articles.append(ArticleGroupe(U("Gardiennage à terre (hivernage)"), U("mois"), tirage.De(2, 6), Centimes(longueur * 11), 20));
        TkGroupeLignes& k = OuvrirGroupe(groupes, U("Carénage"), sousTotaux ? U("Sous-total carénage") : QString());
        k.Articles.append(ArticleGroupe(U("Nettoyage de la coque au nettoyeur haute pression"), U("m"), longueur, 9.5, 20));
        k.Articles.append(ArticleGroupe(U("Antifouling érodable ") + tirage.Un({U("bleu marine"), U("noir"), U("rouge")}) + U(", pot de 2,5 L"), U("pot"), tirage.De(1, 4),
                                        tirage.Un(std::vector<double>{119, 142.5}), 20, remise));
        k.Articles.append(ArticleGroupe(U("Application antifouling deux couches, main-d'œuvre"), U("h"), tirage.De(4, 12) / 2.0, 58, 20));
        if (tirage.De(0, 1)) k.Articles.append(ArticleGroupe(U("Remplacement des anodes zinc (arbre et safran)"), U("u"), tirage.De(2, 3), 27.4, 20, remise));
        if (tirage.De(0, 1)) {
            TkGroupeLignes& o = OuvrirGroupe(groupes, U("Moteur"), sousTotaux ? U("Sous-total moteur") : QString());
            o.Articles.append(ArticleGroupe(U("Révision annuelle moteur ") + tirage.Un({U("Volvo D1-20"), U("Yanmar 2YM15"), U("Nanni N3.21")}) +
                                            U("\nVidange, filtres à huile et gasoil, turbine de pompe à eau"),
                                            U("forfait"), 1, tirage.Un(std::vector<double>{285, 320}), 20));
            o.Articles.append(ArticleGroupe(U("Kit filtres et turbine"), U("u"), 1, 86.3, 20, remise));
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, U("PU HT")}, {cRemise, tirage.Un({U("Rem."), U("Remise")})}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = 16.5 - 1.4 - 1.2 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        motsHt = {U("Total HT"), U("Total net HT"), U("Montant HT")};
        if (rem) mentions << U("Remise club nautique sur les fournitures.");
        mentions << U("Le bateau reste sous la garde du propriétaire pendant les travaux ; les pièces remplacées sont tenues à sa disposition.");
    } else {
        const double taux = professionnel ? 20 : 10;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        if (acompte) {
            const double montantDevis = tirage.De(120, 480) * 25;
            g.Articles.append(ArticleGroupe(U("Acompte de 30 % à la commande\nDevis n° ") + devis + U(" : ") + tirage.Argent(montantDevis) + U(" HT"), U("forfait"), 1,
                                            Centimes(montantDevis * 0.3), taux));
        } else {
            g.Articles.append(ArticleGroupe(U("Amenée et repli de l'atelier de forage"), U("forfait"), 1, tirage.Un(std::vector<double>{450, 600}), taux));
            g.Articles.append(ArticleGroupe(U("Foration au marteau fond de trou, diamètre 165 mm"), U("ml"), profondeur, tirage.Un(std::vector<double>{68, 75, 85}), taux));
            g.Articles.append(ArticleGroupe(U("Tubage PVC 125 mm, crépiné en partie basse"), U("ml"), profondeur, 24.5, taux));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Massif filtrant gravier roulé et bouchon d'argile"), U("ml"), tirage.De(6, 20), 12, taux));
            g.Articles.append(ArticleGroupe(U("Développement et essai de débit"), U("h"), tirage.De(2, 5), 95, taux));
            if (tirage.De(0, 1))
                g.Articles.append(ArticleGroupe(U("Fourniture et pose d'une pompe immergée ") + tirage.Un({U("4\" 1,1 kW"), U("4\" 0,75 kW")}) +
                                                U("\nCâble, colonne d'exhaustion PE, coffret de protection"),
                                                U("u"), 1, tirage.Un(std::vector<double>{1180, 1340}), taux));
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Déclaration de l'ouvrage en mairie, offerte"), U("forfait"), 1, 0, taux));
            if (solde) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Déduction de l'acompte du ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        if (tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cDes, tirage.Un({U("Désignation"), U("Nature des travaux")})}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")},
                  {cTaux, U("TVA")}};
        largeurs[cDes] = 16.5 - 1.2 - 1.4 - 2.3 - 2.6 - (colonnes.back() == cTaux ? 1.5 : 0);
        if (!professionnel) mentions << U("TVA à 10 % : travaux dans un logement achevé depuis plus de deux ans (attestation jointe).");
        mentions << U("Le débit et la qualité de l'eau ne peuvent être garantis. Analyse d'eau conseillée avant consommation.");
    }

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste à payer"), U("Reste dû")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Cet avoir viendra en déduction de votre prochaine facture."), U("Montant remboursé par virement sous 15 jours.")});
    else if (franchise)
        pied << U("Règlement à réception par chèque ou virement. Pas d'escompte pour paiement anticipé.");
    else
        pied << VirementSix(tirage, {U("Règlement par virement : IBAN FR76 "), U("Coordonnées bancaires - IBAN FR76 ")}, {U("CMBRFR2BARK"), U("AGRIFRPP836"), U("CCBPFRPPNAN")})
             << (professionnel ? U("Pénalités de retard : trois fois le taux d'intérêt légal ; indemnité forfaitaire pour frais de recouvrement : 40 €.")
                               : U("Pas d'escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireQuatorziemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(14, DessinerQuatorziemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
