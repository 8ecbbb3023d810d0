#pragma once
// The import benchmark's fifteenth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   peintre      a painter-decorator: the site's address and the quote accepted above the table, a section per room
//                (« Séjour », « Chambre 1 », « Cabinet 2 ») numbered 1, 2… with its lines numbered 1.1, 1.2… and a
//                subtotal per room now and then, surfaces in square metres to two decimals (32,45 m²), skirting by the
//                linear metre, doors by the unit, some designations over two rows (« Peinture des murs, deux couches »
//                then « Impression, acrylique velours blanc cassé »), a free line (« Retouches après emménagement,
//                offertes »), N° | Désignation | U | Qté | PU HT | Total HT; 10 % in a dwelling over two years old,
//                20 % for a practice or a company; the deposit invoice at the signature (« Acompte de 30 % »), balance
//                invoices deducting it.
//   informatique a computer repair shop: the repair ticket's number and date, the device and its serial number above
//                the table, a section per workstation for a company, Réf. | Désignation | Qté | PU HT | Remise | Montant HT
//                | TVA, the diagnosis (free when the repair is accepted), workshop labour by the half hour, parts (a
//                solid-state disk, memory, a screen, a licence), the travel to the client's, a discount per line for a
//                maintenance contract; all at 20 %; a credit note for a part returned faulty, citing the invoice.
//   gardiennage  a security guard firm: the site, the month served and the firm's operating licence number above the
//                table, a section per week with its dates, day hours, night hours, Sunday and holiday hours at their
//                own hourly rates, hours to the quarter (12,25 h), the alarm call-outs by the unit, a subtotal per week
//                now and then, Prestation | U | Qté | Taux horaire HT | Montant HT; 20 %; the legal notice that the
//                licence confers no public authority; a credit note for night hours invoiced twice.
//   ski          a ski instructor under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines
//                at 0 %, total = net to pay): Date | Cours | Nb | Prix | Total, the lessons' dates (« 14/02 ») in the
//                first column, private lessons by the two-hour slot, an off-piste day, a free line (« Passage de
//                l'Étoile, offert »); one in five a ski school company at 20 %, a section per group of a school's or
//                a works council's stay, collective lessons by the pupil.
//   reliure      a bookbinder: the deposit slip's number and date and the number of volumes above the table, a section
//                per lot for a library, each binding over two rows (« Reliure demi-cuir à coins, dos à nerfs » then
//                « Titre doré à l'or fin, papier marbré »), theses by the copy, a conservation box, a discount per line
//                for a library or a university, Désignation | Qté | PU HT | Rem. | Montant HT, 20 %; the deposit invoice
//                at the order (« Acompte de 50 % »), balance invoices deducting it.
//   equitation   a riding school: a section per rider with the federation licence's number, the lessons' term package,
//                a holiday course and the horses' camp at 5,5 %, a horse's livery and the club membership at 20 %, the
//                federation licence passed on outside the scope of VAT at 0 %, Désignation | Qté | PU HT | Montant HT
//                | TVA, VAT by rate; a works council's pony rides with a discount.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « FACTURE D'ACOMPTE », « Facture d'acompte », « AVOIR », « Avoir »,
// « Facture d'avoir », « Avoir sur facture », « Facture de solde », « Note d'honoraires » (the instructor), « Relevé de
// prestations » (the guards).
// Number labels: « Facture n° », « N° de facture : », « N° : », « Référence : », « Facture N° », « Numéro : », « Avoir n° »,
// « Numéro » in a table, « N° pièce » in a frame on the right.
// Date labels: « Date : », « Date de la facture : », « Émise le », « Le », « Date d'émission » in a table, « Ville, le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the quote's acceptance, the works' start and end, the deposit's, the repair ticket's, the month served
// and each week's days, the lessons', the deposit slip's, the term's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// quote's, the ten-year insurance policy's, the repair ticket's, a serial number, the operating licence's, the
// instructor's professional card, the deposit slip's, the number of volumes, the riders' licences, a client account,
// the corrected invoice's.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total », « Total », « Total net HT »; VAT « TVA 10 % »,
// « TVA à 5,5 % », « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « Total à
// régler », « Reste à payer », « Solde dû ». The totals as rows under the lines table, as a frame on the right, as
// tab-separated rows, or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the fourteenth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageQuinze[] = {"peintre", "informatique", "gardiennage", "ski", "reliure", "equitation"};

// Draws the invoice AIndice of the fifteenth set.
inline TkDocumentSix DessinerQuinziemeSerie(int AIndice) {
    enum { gPeintre, gInformatique, gGardiennage, gSki, gReliure, gEquitation, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageQuinze));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 3266489917u + 24681u, b);

    f.Date = QDate(2023, 2, 13).addDays(tirage.De(0, 1010));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the repair shop's and the guards', deposit invoices among the painter's and the
    // bookbinder's; the instructor under the small-business exemption but once.
    const bool avoir = (genre == gInformatique && tour == 2) || (genre == gGardiennage && tour == 4);
    const bool acompte = (genre == gPeintre && tour == 1) || (genre == gReliure && tour == 3);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = genre == gSki && tour != 2;
    // A balance after a deposit: the painter's and the bookbinder's other turns but one.
    const bool solde = (genre == gPeintre && tour != 1 && tour != 4) || (genre == gReliure && tour != 3 && tour != 0);

    switch (genre) {
    case gPeintre: f.Numero = (acompte ? U("ACP") : U("FA")) + QString::number(annee % 100) + u'-' + tirage.Chiffres(4); break;
    case gInformatique: f.Numero = (avoir ? U("AV") : U("FI")) + f.Date.toString(QStringLiteral("yyMM")) + tirage.Chiffres(3); break;
    case gGardiennage: f.Numero = (avoir ? U("AVG") : U("G")) + QString::number(annee) + f.Date.toString(QStringLiteral("MM")) + u'-' + tirage.Chiffres(3); break;
    case gSki: f.Numero = QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gReliure: f.Numero = (acompte ? U("RA") : U("R")) + QString::number(annee % 100) + tirage.Chiffres(4); break;
    default: f.Numero = U("CE") + QString::number(annee) + u'-' + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurQuinze {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurQuinze> vendeurs[kGenres] = {
        {{"Dubreuil Peinture Décoration", "Peinture, revêtements muraux et sols souples, ravalement", "12 rue des Artisans", "69100 Villeurbanne"},
         {"SARL Couleurs & Finitions", "Peinture intérieure et extérieure, papiers peints, enduits décoratifs", "45 avenue de Lardenne", "31100 Toulouse"}},
        {{"Micro Service Dépannage", "Dépannage et assemblage d'ordinateurs, récupération de données", "8 rue Jean Jaurès", "87000 Limoges"},
         {"SAS Clic & Répare", "Réparation PC, Mac et tablettes - maintenance informatique des entreprises", "21 rue Nationale", "59800 Lille"}},
        {{"Sentinelle Sécurité Privée", "Surveillance humaine, gardiennage, rondes et interventions sur alarme", "Parc d'activités du Moulin", "44470 Carquefou"},
         {"SAS Vigie Protection", "Agents de sécurité, SSIAP, sécurité événementielle", "6 rue de l'Industrie", "67200 Strasbourg"}},
        {{"Mathieu Perrollaz, moniteur de ski", "Cours particuliers de ski alpin, hors-piste, ski de randonnée", "Chalet Les Gentianes", "74400 Chamonix-Mont-Blanc"},
         {"SARL École de Glisse de l'Aiguille", "Cours collectifs et particuliers, ski et snowboard", "Galerie marchande, Arc 1800", "73700 Bourg-Saint-Maurice"}},
        {{"Atelier de reliure Chaumette", "Reliure d'art, restauration de livres anciens, dorure à la main", "14 rue Chabot-Charny", "21000 Dijon"},
         {"Reliure Vasseur", "Reliure d'art et administrative, registres, thèses et mémoires", "27 rue des Jacobins", "80000 Amiens"}},
        {{"Centre équestre des Grands Prés", "Enseignement de l'équitation, pension de chevaux, stages", "Route de Montreuil", "49400 Distré"},
         {"SARL Poney-club du Val Fleuri", "École d'équitation, poney-club, pensions", "Chemin des Écuries", "33160 Saint-Médard-en-Jalles"}},
    };
    // The instructor on his own is under the exemption, the ski school charges VAT.
    const size_t iVendeur = genre == gSki ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurQuinze& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    const QString autorisation = U("AUT-0") + (iVendeur == 0 ? U("44") : U("67")) + u'-' + QString::number(tirage.De(2112, 2124)) + u'-' + tirage.Chiffres(2) + u'-' +
                                 tirage.Chiffres(2) + u'-' + QString::number(annee - tirage.De(2, 8)) + tirage.Chiffres(7);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", "), U(" • ")}) + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("Mobile "), U("☎ ")}) + U("0") + QString::number(tirage.De(1, 7)) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (genre == gSki && franchise)
        entete << U("Entrepreneur individuel - diplôme d'État de ski alpin, carte professionnelle n° 074") + tirage.Chiffres(2) + U("ED") + tirage.Chiffres(4);
    else if (genre == gGardiennage) entete << U("Autorisation d'exercice CNAPS n° ") + autorisation;
    else if (iVendeur == 1 || genre == gEquitation)
        entete << (genre == gInformatique ? U("SAS au capital de ") : U("SARL au capital de ")) + QString::number(tirage.De(2, 40) * 1000) + U(" € - RCS ") + ville + u' ' + siren;
    else entete << U("Artisan - Répertoire des métiers n° ") + siren + U(" RM ") + tirage.Chiffres(2);
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << tirage.Un({U("N° TVA FR"), U("TVA intracom. FR"), U("Identifiant TVA : FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    if (genre == gPeintre)
        entete << U("Garantie décennale ") + tirage.Un({U("MAAF Pro"), U("SMABTP"), U("MMA Entreprise")}) + U(" n° ") + tirage.Chiffres(8) + U(" - Qualibat ") + tirage.Chiffres(4);
    else if (genre == gEquitation) entete << U("Établissement affilié à la Fédération d'équitation, n° ") + tirage.Chiffres(7);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Mme Sophie Martinet", "18 rue Francis de Pressensé", "69100 Villeurbanne"}, {"Cabinet dentaire des Charpennes", "3 place Charles Hernu", "69100 Villeurbanne"},
         {"M. Julien Castex", "9 rue des Filatiers", "31000 Toulouse"}, {"SCI Les Minimes", "40 avenue des Minimes", "31200 Toulouse"}},
        {{"M. Bernard Lacoste", "5 rue Montmailler", "87000 Limoges"}, {"Cabinet Lemaire Assurances", "12 place Denis Dussoubs", "87000 Limoges"},
         {"Mme Nadia Benali", "31 rue Solférino", "59000 Lille"}, {"Pharmacie du Vieux-Lille", "2 rue de la Monnaie", "59800 Lille"}},
        {{"SAS Distribution de l'Erdre", "Centre commercial Route de Paris", "44470 Carquefou"}, {"Comité des fêtes de Sainte-Luce", "Place du Général de Gaulle", "44980 Sainte-Luce-sur-Loire"},
         {"Clinique de l'Orangerie", "29 allée de la Robertsau", "67000 Strasbourg"}, {"Association Foire Saint-Jean", "Place de l'Étoile", "67000 Strasbourg"}},
        {{"M. Thomas Girard", "Résidence Le Brévent, appt 12", "74400 Chamonix-Mont-Blanc"}, {"Mme Hélène Vidal", "7 rue Paul Bert", "69003 Lyon"},
         {"Comité d'entreprise Aéro Savoie", "ZI des Landiers", "73000 Chambéry"}, {"Collège Jean Moulin", "Avenue de la Libération", "73200 Albertville"}},
        {{"Mme Geneviève Roux", "11 rue Vannerie", "21000 Dijon"}, {"Bibliothèque municipale de Dijon", "3 rue de l'École de Droit", "21000 Dijon"},
         {"Université de Picardie - service des thèses", "Chemin du Thil", "80000 Amiens"}, {"M. Xavier Delattre", "4 rue Saint-Leu", "80000 Amiens"}},
        {{"Mme Camille Fournier", "La Croix Verte", "49400 Distré"}, {"CSE Anjou Emballages", "ZI de Méron", "49260 Montreuil-Bellay"},
         {"Mme Laure Dumas", "15 allée des Pins", "33160 Saint-Médard-en-Jalles"}, {"CSE Aquitaine Composites", "Avenue de l'Aéronautique", "33700 Mérignac"}},
    };
    // The first two clients are the first seller's neighbours, the last two the second's; the instructor teaches
    // people, the ski school groups.
    const size_t iClient = iVendeur * 2 + size_t(tour + tirage.De(0, 1)) % 2;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Client :"), U("Adressé à"), U("Facturé à :"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("Code client : "), U("Votre compte ")}) + tirage.Un({U("CL"), U("411")}) + tirage.Chiffres(4);

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        // The guards' invoices are due at thirty days, the instructor's on receipt.
        if (genre == gGardiennage) f.Echeance = f.Date.addDays(30);
        else if (genre == gSki) f.Echeance = f.Date;
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 8, 15, 30, 45}));
    }
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date limite de paiement : "), U("À régler avant le "), U("Payable le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir"), U("Avoir sur facture")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 2) == 0 ? U("Facture de solde")
                          : genre == gSki && franchise && tirage.De(0, 2) == 0 ? U("Note d'honoraires")
                          : genre == gGardiennage && tirage.De(0, 2) == 0 ? U("Relevé de prestations - Facture")
                                                                    : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ")
                                    : tirage.Un({U("Facture n° "), U("N° de facture : "), U("N° : "), U("Référence : "), U("Facture N° "), U("Numéro : ")});
    const QString motDate = avoir ? tirage.Un({U("Date : "), U("Émis le ")}) : tirage.Un({U("Date : "), U("Date de la facture : "), U("Émise le "), U("Le ")});
    const QString devis = U("DV") + QString::number(annee % 100) + tirage.Chiffres(4);

    // References above the table that are not the invoice's own, and the one a frame of references shows. A deposit
    // paid is paid between the order and the invoice.
    QStringList autres;
    QString motReference, reference;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 6) : -tirage.De(25, 70));
    const QDate verse = commande.addDays(tirage.De(0, 5));
    // The repair shop's devices, the riders.
    static const char* const appareils[] = {"Ordinateur portable HP ProBook 450 G8", "Ordinateur portable Lenovo ThinkPad E15", "Unité centrale Dell OptiPlex 7090",
                                            "iMac 24 pouces (2021)", "Ordinateur portable Asus VivoBook 15"};
    static const char* const cavaliers[] = {"Léa", "Hugo", "Manon", "Jules", "Inès", "Nathan"};
    const QString serie = U("S/N ") + QChar(u'A' + tirage.De(0, 25)) + QChar(u'A' + tirage.De(0, 25)) + tirage.Chiffres(4) + QChar(u'K' + tirage.De(0, 10)) + tirage.Chiffres(3);
    const int volumes = tirage.De(2, 24);
    // The guards' month: the one before the invoice's.
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    if (genre == gPeintre) {
        motReference = U("Devis"), reference = devis;
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2]) << U("Suivant notre devis n° ") + devis + U(" signé le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte)
            autres << U("Travaux réalisés du ") + DateHuit(commande.addDays(tirage.De(8, 15)), 0) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(1, 6)), 0);
    } else if (genre == gInformatique) {
        const QString ticket = U("T") + tirage.Chiffres(6);
        motReference = U("Ticket"), reference = ticket;
        autres << U("Ticket d'intervention ") + ticket + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(1, 12)), tirage.FormeDate);
        if (!professionnel) autres << U("Matériel : ") + U(appareils[size_t(AIndice) % std::size(appareils)]) + U(" - ") + serie;
        if (avoir)
            autres << U("Avoir sur notre facture n° FI") + f.Date.addDays(-tirage.De(10, 40)).toString(QStringLiteral("yyMM")) + tirage.Chiffres(3)
                   << U("Motif : pièce retournée défectueuse");
    } else if (genre == gGardiennage) {
        const QDate fin = mois.addMonths(1).addDays(-1);
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        autres << U("Site : ") + U(c[1]) + U(", ") + U(c[2])
               << tirage.Un({U("Prestations du "), U("Période du ")}) + DateHuit(mois, 0) + U(" au ") + DateHuit(fin, 0);
        if (avoir)
            autres << U("Avoir sur facture n° G") + QString::number(mois.year()) + mois.toString(QStringLiteral("MM")) + u'-' + tirage.Chiffres(3)
                   << U("Motif : heures de nuit facturées deux fois");
        else if (tirage.De(0, 1)) autres << U("Contrat de prestation n° ") + tirage.Chiffres(5) + U(" du ") + DateHuit(commande.addDays(-tirage.De(100, 400)), tirage.FormeDate);
    } else if (genre == gSki) {
        motReference = U("Saison"), reference = QString::number(f.Date.month() >= 9 ? annee : annee - 1) + u'-' + QString::number(f.Date.month() >= 9 ? annee + 1 : annee);
        if (professionnel) autres << U("Séjour du ") + DateHuit(f.Date.addDays(-tirage.De(6, 10)), 0) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(0, 4)), 0);
        else autres << U("Cours donnés à ") + tirage.Un({U("Chamonix, domaine des Grands Montets"), U("Chamonix, domaine de la Flégère"), U("Argentière")});
    } else if (genre == gReliure) {
        const QString depot = U("BD") + tirage.Chiffres(4);
        motReference = U("Bon de dépôt"), reference = depot;
        autres << U("Ouvrages déposés le ") + DateHuit(commande, tirage.FormeDate) + U(", bon de dépôt n° ") + depot + U(" - ") + QString::number(volumes) + U(" volumes");
        if (acompte || tirage.De(0, 1)) autres << U("Devis n° ") + devis + U(" accepté le ") + DateHuit(commande.addDays(tirage.De(1, 4)), 0);
    } else {
        motReference = U("Saison"), reference = QString::number(f.Date.month() >= 9 ? annee : annee - 1) + u'/' + QString::number(f.Date.month() >= 9 ? annee + 1 : annee);
        autres << U("Trimestre : ") + tirage.Un({U("septembre à décembre"), U("janvier à mars"), U("avril à juin")});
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

    if (genre == gPeintre) {
        const double taux = professionnel ? 20 : 10;
        if (acompte) {
            const double montantDevis = tirage.De(60, 400) * 25;
            TkArticleGroupe a = ArticleGroupe(U("Acompte de 30 % à la signature du devis\nDevis n° ") + devis + U(" d'un montant de ") + tirage.Argent(montantDevis) + U(" HT"),
                                              U("forfait"), 1, Centimes(montantDevis * 0.3), taux);
            a.Ref = U("1");
            OuvrirGroupe(groupes).Articles.append(a);
        } else {
            static const char* const logement[] = {"Séjour", "Chambre 1", "Chambre 2", "Cuisine", "Couloir et entrée", "Salle de bains"};
            static const char* const bureaux[] = {"Salle d'attente", "Cabinet 1", "Cabinet 2", "Accueil", "Sanitaires", "Bureau de direction"};
            const bool sousTotaux = tirage.De(0, 1);
            const int pieces = tirage.De(1, 4);
            for (int p = 0; p < pieces; ++p) {
                const QString piece = U((professionnel ? bureaux : logement)[size_t(AIndice + p) % 6]);
                TkGroupeLignes& g = OuvrirGroupe(groupes, QString::number(p + 1) + U(" - ") + piece, sousTotaux && pieces > 1 ? U("Sous-total ") + piece.toLower() : QString());
                const double murs = surface(18, 60), plafond = surface(8, 28);
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Protection des sols et du mobilier, bâchage"), U("forfait"), 1, tirage.Un(std::vector<double>{45, 60, 80}), taux));
                g.Articles.append(ArticleGroupe(U("Préparation des murs : lessivage, rebouchage, ponçage"), U("m²"), murs, tirage.Un(std::vector<double>{6.5, 8, 9.2}), taux));
                if (tirage.De(0, 2) == 0)
                    g.Articles.append(ArticleGroupe(U("Pose de papier peint intissé à peindre\nFourniture comprise, raccords droits"), U("m²"), murs, 21.5, taux));
                else
                    g.Articles.append(ArticleGroupe(U("Peinture des murs, deux couches\nImpression, acrylique velours ") + tirage.Un({U("blanc cassé"), U("gris perle"), U("lin")}),
                                                    U("m²"), murs, tirage.Un(std::vector<double>{14.5, 16.8, 19}), taux));
                g.Articles.append(ArticleGroupe(U("Peinture plafond, deux couches mat"), U("m²"), plafond, tirage.Un(std::vector<double>{15, 17.5}), taux));
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Laque satinée des plinthes"), U("ml"), tirage.De(80, 260) / 10.0, 7.4, taux));
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Laque des portes deux faces, huisseries comprises"), U("u"), tirage.De(1, 3), 95, taux));
            }
            if (tirage.De(0, 2) == 0) groupes.last().Articles.append(ArticleGroupe(U("Retouches après emménagement, offertes"), U("forfait"), 1, 0, taux));
            if (solde) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Déduction acompte du ")}) + DateHuit(verse, 0);
            // The lines numbered within their room.
            for (qsizetype p = 0; p < groupes.size(); ++p)
                for (qsizetype i = 0; i < groupes[p].Articles.size(); ++i) groupes[p].Articles[i].Ref = QString::number(p + 1) + u'.' + QString::number(i + 1);
        }
        colonnes = {cRef, cDes, cUnite, cQte, cPu, cMontant};
        titres = {{cRef, U("N°")}, {cDes, tirage.Un({U("Désignation"), U("Description des travaux")})}, {cUnite, U("U")}, {cQte, U("Qté")},
                  {cPu, tirage.Un({U("PU HT"), U("Prix unitaire")})}, {cMontant, tirage.Un({U("Total HT"), U("Montant HT")})}};
        largeurs[cRef] = 1.0;
        largeurs[cDes] = 16.5 - 1.0 - 1.2 - 1.4 - 2.3 - 2.6;
        if (!professionnel)
            mentions << U("TVA au taux de 10 % : travaux d'amélioration dans un local d'habitation achevé depuis plus de deux ans (attestation signée par le client).");
        mentions << U("Travaux couverts par notre garantie décennale. Les fournitures restent notre propriété jusqu'au paiement intégral.");
    } else if (genre == gInformatique) {
        static const std::vector<std::tuple<const char*, const char*, const char*, double>> pieces = {
            {"SSD500", "Disque SSD 500 Go NVMe", "u", 64.9},
            {"RAM8", "Barrette mémoire DDR4 8 Go", "u", 32.5},
            {"ECR156", "Dalle écran 15,6\" Full HD mate", "u", 119},
            {"LICW11", "Licence système d'exploitation, version professionnelle", "u", 189},
            {"CHARG", "Chargeur secteur 65 W compatible", "u", 39.9},
            {"CLAV", "Clavier de remplacement AZERTY", "u", 54}};
        const double remise = professionnel && tirage.De(0, 1) ? 10 : 0;
        const auto travaux = [&](TkGroupeLignes& AG, int AK) {
            const bool diagnosticOffert = tirage.De(0, 1);
            TkArticleGroupe a = ArticleGroupe(diagnosticOffert ? U("Diagnostic offert (réparation acceptée)") : U("Diagnostic matériel et logiciel"), U("forfait"), 1,
                                              diagnosticOffert ? 0 : 35, 20);
            a.Ref = U("DIAG");
            AG.Articles.append(a);
            for (int i = 0, n = tirage.De(1, 2); i < n; ++i) {
                const auto& [ref, nom, unite, prix] = pieces[size_t(AIndice + AK * 2 + i * 3) % pieces.size()];
                TkArticleGroupe p = ArticleGroupe(U(nom), U(unite), 1, prix, 20, remise);
                p.Ref = U(ref);
                AG.Articles.append(p);
            }
            TkArticleGroupe m = ArticleGroupe(U("Main-d'œuvre atelier"), U("h"), tirage.De(1, 6) / 2.0, tirage.Un(std::vector<double>{50, 55, 60}), 20);
            m.Ref = U("MO");
            AG.Articles.append(m);
            if (tirage.De(0, 2) == 0) {
                TkArticleGroupe s = ArticleGroupe(U("Sauvegarde et transfert des données\nCopie des documents, messagerie et favoris vers le nouveau disque"), U("forfait"), 1, 45, 20);
                s.Ref = U("DATA");
                AG.Articles.append(s);
            }
        };
        if (avoir) {
            const auto& [ref, nom, unite, prix] = pieces[size_t(AIndice) % 3];
            TkArticleGroupe a = ArticleGroupe(U(nom) + U(" (retour, défectueux)"), U(unite), 1, prix, 20, remise);
            a.Ref = U(ref);
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            g.Articles.append(a);
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Main-d'œuvre de pose, remboursée"), U("h"), 0.5, 55, 20));
        } else if (professionnel) {
            const bool sousTotaux = tirage.De(0, 1);
            const int postes = tirage.De(2, 3);
            for (int k = 0; k < postes; ++k) {
                const QString poste = tirage.Un({U("Poste accueil"), U("Poste comptabilité"), U("Poste direction"), U("Poste ")}) + u' ' + QString::number(k + 1);
                travaux(OuvrirGroupe(groupes, poste + U(" - ") + U(appareils[size_t(AIndice + k) % std::size(appareils)]), sousTotaux ? U("Sous-total ") + poste : QString()), k);
            }
            if (tirage.De(0, 1)) {
                TkArticleGroupe dep = ArticleGroupe(U("Déplacement sur site"), U("forfait"), 1, tirage.Un(std::vector<double>{30, 40}), 20);
                dep.Ref = U("DEPL");
                groupes.last().Articles.append(dep);
            }
        } else {
            travaux(OuvrirGroupe(groupes), 0);
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        if (tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cRef, tirage.Un({U("Réf."), U("Code")})}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, tirage.Un({U("Remise"), U("Rem. %")})},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.6;
        largeurs[cDes] = 16.5 - 1.6 - 1.4 - 2.3 - 2.6 - (rem ? 1.5 : 0) - (colonnes.back() == cTaux ? 1.5 : 0);
        if (rem) mentions << U("Remise contrat de maintenance sur les pièces : 10 %.");
        mentions << U("Garantie : pièces 1 an, main-d'œuvre 3 mois. Le client reste responsable de la sauvegarde de ses données.");
    } else if (genre == gGardiennage) {
        const double jour = tirage.Un(std::vector<double>{23.8, 24.5, 25.9}), nuit = Centimes(jour * 1.1), dimanche = Centimes(jour * 1.1), ferie = Centimes(jour * 2);
        const double ssiap = tirage.Un(std::vector<double>{27.4, 28.6});
        if (avoir) {
            const QDate nuitDouble = mois.addDays(tirage.De(0, 27));
            OuvrirGroupe(groupes).Articles.append(ArticleGroupe(U("Heures de nuit du ") + DateHuit(nuitDouble, 0) + U(" facturées en double"), U("h"), tirage.Un(std::vector<double>{10, 11, 12}), nuit, 20));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            const bool evenement = iClient == 1 || iClient == 3;
            // The month's weeks, Monday to Sunday, cut to the month.
            QDate debut = mois;
            int semaines = 0;
            while (debut.month() == mois.month() && semaines < (evenement ? 2 : 6)) {
                const QDate fin = std::min(debut.addDays(7 - debut.dayOfWeek()), mois.addMonths(1).addDays(-1));
                if (!evenement || tirage.De(0, 1) || semaines == 0) {
                    const QString titreSemaine = U("Semaine du ") + DateHuit(debut, 3) + U(" au ") + DateHuit(fin, 3);
                    TkGroupeLignes& g = OuvrirGroupe(groupes, titreSemaine, sousTotaux ? U("Total semaine ") + QString::number(debut.weekNumber()) : QString());
                    const int jours = int(debut.daysTo(fin)) + 1;
                    g.Articles.append(ArticleGroupe(U("Agent de sécurité - heures de jour"), U("h"), jours * tirage.De(0, 2) * 4 + tirage.De(1, 4) * 0.25 + jours * 4, jour, 20));
                    g.Articles.append(ArticleGroupe(U("Agent de sécurité - heures de nuit (21 h - 6 h)"), U("h"), jours * 9 - tirage.De(0, 3) * 0.25, nuit, 20));
                    if (fin.dayOfWeek() == 7) g.Articles.append(ArticleGroupe(U("Heures de jour du dimanche (majorées 10 %)"), U("h"), 12, dimanche, 20));
                    if (tirage.De(0, 4) == 0) g.Articles.append(ArticleGroupe(U("Heures jour férié (majoration 100 %)"), U("h"), 12, ferie, 20));
                    if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Agent SSIAP 1 - sécurité incendie"), U("h"), tirage.De(16, 60) / 2.0, ssiap, 20));
                    if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Intervention sur déclenchement d'alarme"), U("u"), tirage.De(1, 3), tirage.Un(std::vector<double>{45, 55}), 20));
                }
                debut = fin.addDays(1);
                ++semaines;
            }
            if (tirage.De(0, 3) == 0) groupes.last().Articles.append(ArticleGroupe(U("Ronde de fermeture supplémentaire, offerte"), U("u"), 1, 0, 20));
        }
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        titres = {{cDes, U("Prestation")}, {cUnite, U("U")}, {cQte, tirage.Un({U("Qté"), U("Nb heures")})}, {cPu, tirage.Un({U("Taux horaire HT"), U("PU HT")})},
                  {cMontant, U("Montant HT")}};
        largeurs[cPu] = 2.6;
        largeurs[cDes] = 16.5 - 1.2 - 1.4 - 2.6 - 2.6;
        motsHt = {U("Total HT"), U("Total net HT"), U("Montant HT")};
        mentions << U("L'autorisation d'exercice délivrée par le CNAPS ne confère aucune prérogative de puissance publique à l'entreprise ou aux personnes qui en bénéficient.");
    } else if (genre == gSki) {
        const double taux = franchise ? 0 : 20;
        if (franchise) {
            const int n = tirage.De(2, 5);
            QDate jour = f.Date.addDays(-tirage.De(n + 1, n + 8));
            static const std::vector<std::pair<const char*, double>> cours = {
                {"Cours particulier ski alpin, 2 h (1 à 2 pers.)", 110}, {"Cours particulier ski alpin, 3 h (1 à 4 pers.)", 160},
                {"Journée hors-piste encadrée (6 h)", 390}, {"Cours particulier snowboard, 2 h", 110}, {"Demi-journée ski de randonnée", 220}};
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            for (int k = 0; k < n; ++k) {
                const auto& [nom, prix] = cours[size_t(AIndice + k * 3) % cours.size()];
                TkArticleGroupe a = ArticleGroupe(U(nom), {}, tirage.De(0, 3) == 0 ? 2 : 1, prix, taux);
                a.Ref = jour.toString(QStringLiteral("dd/MM"));
                g.Articles.append(a);
                jour = jour.addDays(tirage.De(1, 2));
            }
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Passage de l'Étoile, offert"), {}, 1, 0, taux));
            colonnes = {cRef, cDes, cQte, cPu, cMontant};
            titres = {{cRef, U("Date")}, {cDes, tirage.Un({U("Cours"), U("Prestation")})}, {cQte, U("Nb")}, {cPu, U("Prix")}, {cMontant, U("Total")}};
            largeurs[cRef] = 1.4;
            largeurs[cDes] = 16.5 - 1.4 - 1.4 - 2.3 - 2.6;
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << tirage.Un({U("TVA non applicable, art. 293 B du CGI."), U("TVA non applicable - article 293 B du Code général des impôts")});
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            const int groupesEleves = tirage.De(2, 3);
            static const char* const niveaux[] = {"débutants", "Flocon", "1re Étoile", "2e Étoile", "3e Étoile"};
            for (int k = 0; k < groupesEleves; ++k) {
                const QString nom = U("Groupe ") + QString::number(k + 1) + U(" - niveau ") + U(niveaux[size_t(AIndice + k) % std::size(niveaux)]);
                TkGroupeLignes& g = OuvrirGroupe(groupes, nom, sousTotaux ? U("Sous-total groupe ") + QString::number(k + 1) : QString());
                g.Articles.append(ArticleGroupe(U("Cours collectif 5 demi-journées, par élève"), U("élève"), tirage.De(6, 12), tirage.Un(std::vector<double>{96, 118}), taux));
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Test de fin de stage et médaille"), U("élève"), g.Articles.first().Quantite, 9.5, taux));
            }
            if (tirage.De(0, 1)) OuvrirGroupe(groupes).Articles.append(ArticleGroupe(U("Moniteur supplémentaire pour l'encadrement, journée"), U("jour"), tirage.De(1, 3), 280, taux));
            colonnes = {cDes, cUnite, cQte, cPu, cMontant};
            titres = {{cDes, U("Désignation")}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")}};
            largeurs[cUnite] = 1.4;
            largeurs[cDes] = 16.5 - 1.4 - 1.4 - 2.3 - 2.6;
            mentions << U("Forfaits de remontées mécaniques non compris.");
        }
    } else if (genre == gReliure) {
        const bool collectivite = professionnel;
        const double remise = collectivite ? tirage.Un(std::vector<double>{5, 10}) : 0;
        if (acompte) {
            const double montantDevis = tirage.De(16, 240) * 10;
            OuvrirGroupe(groupes).Articles.append(ArticleGroupe(U("Acompte de 50 % à la commande\nSelon devis n° ") + devis + U(" : ") + tirage.Argent(montantDevis) + U(" HT"), {}, 1,
                                             Centimes(montantDevis * 0.5), 20));
        } else {
            static const std::vector<std::tuple<const char*, const char*, double>> reliures = {
                {"Reliure demi-cuir à coins, dos à nerfs", "Titre doré à l'or fin, plats papier marbré", 145},
                {"Reliure pleine toile, titre au dos", "Couture sur rubans, gardes couleur", 48},
                {"Restauration d'un ouvrage ancien (XVIIIe siècle)", "Recousure sur ficelles, comblement des manques, consolidation des mors", 260},
                {"Reliure plein maroquin, dorure aux petits fers", "Tranchefiles brodées main, tranche de tête dorée", 420},
                {"Reliure d'un registre d'état civil", "Cartonnage toile buckram, pièce de titre", 68}};
            const bool sousTotaux = collectivite && tirage.De(0, 1);
            const int lots = collectivite ? tirage.De(1, 2) : 1;
            for (int l = 0; l < lots; ++l) {
                TkGroupeLignes& g = OuvrirGroupe(groupes, collectivite && lots > 1 ? U("Lot ") + QString::number(l + 1) + tirage.Un({U(" - fonds ancien"), U(" - périodiques"), U(" - thèses")})
                                                                    : QString(),
                                                 sousTotaux && lots > 1 ? U("Sous-total lot ") + QString::number(l + 1) : QString());
                for (int i = 0, n = tirage.De(1, 3); i < n; ++i) {
                    const auto& [nom, detail, prix] = reliures[size_t(AIndice + l * 2 + i) % reliures.size()];
                    g.Articles.append(ArticleGroupe(U(nom) + u'\n' + U(detail), {}, collectivite ? tirage.De(2, 8) : tirage.De(1, 3), prix, 20, remise));
                }
                if (iClient == 2 || tirage.De(0, 2) == 0)
                    g.Articles.append(ArticleGroupe(U("Reliure de thèse, cartonnage toilé, titre doré"), {}, tirage.De(3, 8), 32, 20, remise));
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Boîte de conservation sur mesure, carton neutre"), {}, tirage.De(1, 3), 58, 20));
                if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Dorure du nom sur le premier plat, offerte"), {}, 1, 0, 20));
            }
            if (solde) motDejaRegle = tirage.Un({U("Acompte reçu le "), U("Moins acompte du ")}) + DateHuit(verse, 0);
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 3, cRemise);
        titres = {{cDes, tirage.Un({U("Désignation"), U("Travaux de reliure")})}, {cQte, U("Qté")}, {cPu, tirage.Un({U("PU HT"), U("Prix unit. HT")})},
                  {cRemise, U("Rem.")}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = 16.5 - 1.4 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise accordée aux bibliothèques et établissements d'enseignement.");
        mentions << U("Les ouvrages confiés voyagent aux risques du client. Délai de garde après achèvement : trois mois.");
    } else {
        // Teaching and the camps at 5,5 %, livery and membership at 20 %, the federation's licence passed on untaxed.
        if (professionnel) {
            const double remise = tirage.Un(std::vector<double>{0, 10});
            TkGroupeLignes& g = OuvrirGroupe(groupes, tirage.Un({U("Journée comité d'entreprise du "), U("Arbre de Noël du ")}) + DateHuit(f.Date.addDays(-tirage.De(3, 20)), 0));
            g.Articles.append(ArticleGroupe(U("Baptêmes à poney, 20 minutes, par enfant"), U("enf."), tirage.De(15, 60), 9, 5.5, remise));
            g.Articles.append(ArticleGroupe(U("Promenade accompagnée 1 h, par adulte"), U("pers."), tirage.De(6, 20), 24, 5.5, remise));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Location de la salle du club-house, goûter"), U("forfait"), 1, tirage.Un(std::vector<double>{120, 150}), 20));
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Photo souvenir de chaque enfant, offerte"), U("forfait"), 1, 0, 5.5));
        } else {
            const int enfants = tirage.De(1, 2);
            for (int k = 0; k < enfants; ++k) {
                const QString prenom = U(cavaliers[size_t(AIndice + k) % std::size(cavaliers)]);
                const QString nom = f.Client.section(u' ', -1);
                TkGroupeLignes& g = OuvrirGroupe(groupes, U("Cavalier : ") + prenom + u' ' + nom + U(" - licence n° ") + tirage.Chiffres(7) + QChar(u'A' + tirage.De(0, 25)));
                g.Articles.append(ArticleGroupe(U("Forfait trimestriel, cours collectif 1 h par semaine (12 séances)"), U("trim."), 1, tirage.Un(std::vector<double>{264, 285, 312}), 5.5));
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Stage vacances, 5 demi-journées"), U("stage"), 1, 165, 5.5));
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Adhésion annuelle au club"), U("an"), 1, 60, 20));
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(tirage.Un({U("Licence fédérale -18 ans"), U("Licence fédérale pratiquant")}), U("an"), 1, 25, 0));
            }
            if (tirage.De(0, 1)) {
                TkGroupeLignes& p = OuvrirGroupe(groupes, U("Pension"));
                p.Articles.append(ArticleGroupe(U("Pension au box, paille et foin, ") + U(kMois[f.Date.month() - 1]), U("mois"), 1, tirage.Un(std::vector<double>{390, 420, 455}), 20));
                if (tirage.De(0, 1)) p.Articles.append(ArticleGroupe(U("Vermifuge administré"), U("u"), 1, 18.5, 20));
            }
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cUnite, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cDes, U("Désignation")}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cUnite] = 1.4;
        largeurs[cDes] = 16.5 - 1.4 - 1.4 - 2.3 - 2.6 - 1.5 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise de 10 % accordée au comité d'entreprise sur les activités.");
        mentions << U("Enseignement de l'équitation et activités équestres : TVA 5,5 %. Licences fédérales reversées à la Fédération, hors champ de TVA.");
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

inline QStringList EcrireQuinziemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(15, DessinerQuinziemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
