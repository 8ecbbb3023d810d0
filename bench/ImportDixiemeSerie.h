#pragma once
// The import benchmark's tenth set: invoices of six more trades, drawn from how French small businesses' invoices look
// without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that file
// turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the layouts
// were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   location     an equipment hire firm for builders and private clients: the hire contract's number, the site's
//                address and the deposit held (« Dépôt de garantie : 1 500,00 € », a sum that is no total) above the
//                table, Réf. | Matériel | Du | Au | Jours | Prix/jour HT | Montant HT, the period of each machine in its
//                own two date columns, the damage waiver as a percentage of the hire (« Garantie casse et vol 8 % »), the
//                delivery and the fuel by the litre (12,5), a trade discount per line for an account customer, all at
//                20 %; or a credit note for a machine returned early (the unused days, citing the invoice it corrects).
//   menuiserie   a joiner: the site and the quote above the table, the works by section (« Fourniture »,
//                « Pose », or by room), Désignation | U | Qté | PU HT | Total HT (| TVA), designations over two rows
//                (the piece, then its dimensions and finish), flooring in m² with decimals, 10 % in a private dwelling
//                over two years old (with the mention of the client's certificate) and 20 % for a business, the
//                subtotal of each section sometimes; the deposit invoice of the quote (« Acompte de 30 % à la commande »),
//                and the balance invoices deducting it (« Acompte versé le … », « Reste à payer »).
//   électricité  an electrician: the intervention's address, date and work order above the table, the supplies and
//                the labour in two sections with their subtotals, Désignation | Qté | U | PU HT | Rem. | Montant HT |
//                TVA, a discount in per cent on some supplies, cable by the metre, labour by the hour in halves
//                (2,5 h), the call-out charge; 10 % at a private home, 20 % for a business; or a credit note for
//                supplies returned unfitted.
//   toilettage   a dog groomer, mostly under the small-business VAT exemption (« TVA non applicable, art. 293 B du
//                CGI », lines at 0 %, total to pay = total before VAT), laid out as a short ticket or letter: the dog's
//                name, breed and weight, Prestation | Qté | Prix | Total, the grooming by size, extras (nails, ears,
//                untangling by the quarter-hour), a product sold, a free line (« Nœud offert » at 0,00), « Payée le … par
//                carte bancaire »; one in five is at 20 % with its VAT (a salon past the threshold).
//   cycles       a bicycle repair shop: the repair order's number, the bicycle and its frame number, the drop-off and
//                pick-up dates above the table, Réf. | Désignation | Qté | PU HT | Remise | Montant HT, the service
//                package, parts with their references, labour by the hour, a loyalty discount on parts, all at 20 %;
//                a company's or a town's fleet with several bicycles, each as its own section.
//   ramonage     a chimney sweep: the date and time of the visit, the address and the kind of flue, the certificate's
//                number (« Certificat de ramonage n° … remis au client »), Désignation | Qté | PU HT | Montant HT | TVA,
//                the sweeping per flue, the removal of tar by the hour, a camera inspection; 10 % in a dwelling, 20 % for
//                a restaurant's or a bakery's oven; one in five under the small-business exemption.
//
// Titles: « FACTURE », « Facture », « Facture n° X » (title and number together), « FACTURE D'ACOMPTE », « Facture
// d'acompte », « AVOIR », « Avoir », « Note », « Facture - Ordre de réparation ».
// Number labels: « Facture n° », « N° facture : », « N° de facture : », « Pièce n° », « Réf. facture : », « N° : »,
// « Numéro » in a table, « Avoir n° ».
// Date labels: « Date : », « Date de facture : », « Facturé le », « Du », « Date d'émission » in a table, « Ville, le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the hire's start and end, the works, the intervention, the appointment, the drop-off and pick-up, the
// quote and the deposit, the corrected invoice's, a payment, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// hire contract's number, the deposit held, a quote's number, a work order's, a repair order's, a frame number, the
// certificate's number, the dog's weight, the corrected invoice's number, a client account.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total », « Total »; VAT « TVA 20 % », « TVA à 10 % »,
// « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « Total à payer », « Reste à
// payer ». The totals as rows under the lines table, as a frame on the right, as tab-separated rows, or beside a VAT
// summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the ninth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageDix[] = {"location", "menuiserie", "électricité", "toilettage", "cycles", "ramonage"};

// One line of a tenth-set invoice before it is laid out; Ref, Unite, Du and Au are left empty where the trade has
// none; Remise is a discount in per cent.
struct TkArticleDix {
    QString Ref, Designation, Unite, Du, Au;
    double Quantite = 1, Prix = 0, Taux = 20, Remise = 0;
};

// A section of the lines table: its title row (none when empty), its lines, the label of its subtotal (none when
// empty).
struct TkGroupeDix {
    QString Titre;
    QList<TkArticleDix> Articles;
    QString SousTotal;
};

// Draws the invoice AIndice of the tenth set.
inline TkDocumentSix DessinerDixiemeSerie(int AIndice) {
    enum { gLocation, gMenuisier, gElectricien, gToiletteur, gCycles, gRamoneur, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageDix));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 3266489917u + 374761393u, b);

    f.Date = QDate(2023, 3, 6).addDays(tirage.De(0, 1000));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the electrician's and the hire firm's, a deposit invoice among the joiner's;
    // the small-business exemption.
    const bool avoir = (genre == gElectricien && tour == 3) || (genre == gLocation && tour == 4);
    const bool acompte = genre == gMenuisier && tour == 1;
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = (genre == gToiletteur && tour != 2) || (genre == gRamoneur && tour == 4);

    switch (genre) {
    case gLocation: f.Numero = (avoir ? U("AVL") : U("LOC")) + QString::number(annee % 100) + u'-' + tirage.Chiffres(5); break;
    case gMenuisier: f.Numero = (acompte ? U("FA") : U("F")) + QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gElectricien: f.Numero = (avoir ? U("AV") : U("FE")) + f.Date.toString(QStringLiteral("yyMM")) + tirage.Chiffres(3); break;
    case gToiletteur: f.Numero = QString::number(tirage.De(12, 980)); break;
    case gCycles: f.Numero = U("ATL-") + tirage.Chiffres(5); break;
    default: f.Numero = U("R") + QString::number(annee % 100) + u'/' + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurDix {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurDix> vendeurs[kGenres] = {
        {{"Loca'Pro Matériel SAS", "Location de matériel BTP, levage et outillage", "ZI des Aubépines, 7 rue Denis Papin", "21000 Dijon"},
         {"Hiret Location", "Location de mini-engins, nacelles et échafaudages", "112 route de Paris", "86000 Poitiers"}},
        {{"Menuiserie Le Bihan", "Menuiserie bois, PVC, alu - Agencement - Escaliers", "Zone artisanale de Prat Pip", "29200 Brest"},
         {"L'Atelier du Bois - Thierry Gaubert", "Menuisier ébéniste, fabrication et pose", "3 rue du Moulin", "63000 Clermont-Ferrand"}},
        {{"Élec'Services Morvan", "Électricité générale - Dépannage - Mise aux normes", "18 rue de la République", "71100 Chalon-sur-Saône"},
         {"Courant Plus SARL", "Installations électriques, domotique, bornes de recharge", "5 allée des Érables", "67200 Strasbourg"}},
        {{"Au Poil Près - Julie Marchand", "Toilettage canin et félin", "11 rue des Halles", "72000 Le Mans"},
         {"Toutous Chic", "Salon de toilettage - Accessoires", "2 place du Marché", "26000 Valence"}},
        {{"Cycles Ferrand", "Vente et réparation de vélos - VAE", "47 boulevard Carnot", "59000 Lille"},
         {"L'Atelier Rayon Vert", "Réparation de cycles, entretien de flottes", "9 rue Saint-Pierre", "14000 Caen"}},
        {{"Ramonage Savoyard - P. Duchêne", "Ramonage, débistrage, entretien de poêles", "Chef-lieu", "73700 Bourg-Saint-Maurice"},
         {"Les Ramoneurs du Limousin", "Ramonage tous conduits - Tubage", "24 avenue Garibaldi", "87000 Limoges"}},
    };
    const TkVendeurDix& v = tirage.Un(vendeurs[genre]);
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", ")}) + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("Téléphone : ")}) + U("0") + QString::number(tirage.De(1, 7)) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (genre == gLocation || genre == gElectricien)
        entete << U("Société au capital de ") + QString::number(tirage.De(1, 20) * 5000) + U(" € - RCS ") + ville + u' ' + siren;
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << tirage.Un({U("N° TVA FR"), U("TVA intracom. : FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    if (genre == gMenuisier || genre == gElectricien || genre == gRamoneur)
        entete << U("Assurance décennale ") + tirage.Un({U("MAAF Pro"), U("SMABTP"), U("AXA Entreprises")}) + U(" contrat n° ") + tirage.Chiffres(8);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Bâti Bourgogne SARL", "14 rue de Mirande", "21000 Dijon"}, {"M. Christophe Vasseur", "6 impasse des Vignes", "21160 Marsannay-la-Côte"},
         {"Paysages du Clain EURL", "Lieu-dit La Grange", "86280 Saint-Benoît"}, {"Commune de Chasseneuil", "Place de la Mairie", "86360 Chasseneuil-du-Poitou"}},
        {{"M. et Mme Quéré", "22 rue de Siam", "29200 Brest"}, {"Mme Odile Fabre", "8 rue Blatin", "63000 Clermont-Ferrand"},
         {"Pharmacie des Capucins", "1 place Guérin", "29200 Brest"}, {"M. Jérôme Lacombe", "La Croix Blanche", "63400 Chamalières"}},
        {{"Mme Martine Perrot", "31 rue aux Fèvres", "71100 Chalon-sur-Saône"}, {"Boulangerie Au Bon Pain d'Antan", "3 Grand'Rue", "71100 Chalon-sur-Saône"},
         {"M. Nicolas Schmitt", "12 rue de Molsheim", "67000 Strasbourg"}, {"Cabinet d'avocats Wendling", "4 quai Kléber", "67000 Strasbourg"}},
        {{"Mme Sylvie Renard", "5 rue Gambetta", "72000 Le Mans"}, {"M. Alain Bertin", "17 avenue Bollée", "72000 Le Mans"},
         {"Mme Chantal Arnaud", "La Source", "26500 Bourg-lès-Valence"}, {"Mme Nadia Belkacem", "40 rue Madier de Montjau", "26000 Valence"}},
        {{"M. Bastien Leroy", "23 rue Solférino", "59000 Lille"}, {"Ville de Caen - Service des sports", "Esplanade Jean-Marie Louvel", "14000 Caen"},
         {"Mme Pauline Duval", "4 rue Écuyère", "14000 Caen"}, {"Livraisons Vertes SAS", "88 rue de Wazemmes", "59000 Lille"}},
        {{"M. et Mme Favre", "Le Chantel", "73700 Séez"}, {"Restaurant La Taverne Savoyarde", "1 place de la Gare", "73700 Bourg-Saint-Maurice"},
         {"M. Didier Lamy", "9 rue Turgot", "87000 Limoges"}, {"Boulangerie du Pont Neuf", "2 rue du Pont Neuf", "87000 Limoges"}},
    };
    const auto& c = clients[genre][size_t(tour + tirage.De(0, 2)) % 4];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = genre == gToiletteur ? tirage.Un({U("Propriétaire :"), QString()})
                                                   : tirage.Un({U("Client"), U("Facturé à :"), U("Doit :"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("Code client : "), U("Compte : ")}) + U("C") + tirage.Chiffres(5);

    // The groomer and the repair shop are paid at the counter; the others within a term.
    const bool auComptoir = genre == gToiletteur || (genre == gCycles && !professionnel);
    const bool echeance = !avoir && !auComptoir && tirage.De(0, 3) != 0;
    if (echeance) f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{10, 30, 30, 45}));
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date d'échéance : "), U("Payable au plus tard le "), U("À régler avant le ")});
    const QString titre = avoir      ? tirage.Un({U("AVOIR"), U("Avoir")})
                          : acompte  ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : genre == gCycles && tirage.De(0, 2) == 0 ? U("Facture - Ordre de réparation")
                          : genre == gToiletteur && tirage.De(0, 2) == 0 ? U("Note")
                                                                 : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture n° "), U("N° de facture : "), U("Pièce n° "), U("Réf. facture : "), U("N° : ")});
    const QString motDate = avoir ? tirage.Un({U("Date : "), U("Date de l'avoir : "), U("Établi le ")}) : tirage.Un({U("Date : "), U("Date de facture : "), U("Facturé le "), U("Du ")});

    const QString devis = U("D") + QString::number(annee) + u'-' + tirage.Chiffres(3);
    const QString contrat = U("CL") + tirage.Chiffres(6);

    // References above the table that are not the invoice's own.
    QStringList autres;
    if (genre == gLocation) {
        if (avoir)
            autres << U("Avoir sur notre facture n° LOC") + QString::number(annee % 100) + u'-' + tirage.Chiffres(5) + U(" du ") +
                          DateHuit(f.Date.addDays(-tirage.De(3, 20)), tirage.FormeDate)
                   << U("Motif : restitution anticipée du matériel");
        autres << U("Contrat de location n° ") + contrat + U(" - Chantier : ") + tirage.Un({U("rue Jean Jaurès"), U("ZAC des Grands Champs"), U("lotissement Les Coteaux")});
        if (!avoir && tirage.De(0, 1))
            autres << U("Dépôt de garantie encaissé : ") + tirage.Argent(tirage.Un(std::vector<double>{500, 1500, 3000})) + U(" (restitué au retour du matériel)");
    } else if (genre == gMenuisier) {
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2]);
        autres << U("Selon devis n° ") + devis + U(" accepté le ") + DateHuit(f.Date.addDays(-tirage.De(20, 70)), tirage.FormeDate);
        if (!acompte) autres << U("Travaux réalisés du ") + DateHuit(f.Date.addDays(-tirage.De(8, 15)), 0) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(1, 6)), 0);
    } else if (genre == gElectricien) {
        if (avoir)
            autres << U("Avoir sur facture n° FE") + f.Date.addDays(-20).toString(QStringLiteral("yyMM")) + tirage.Chiffres(3) + U(" du ") +
                          DateHuit(f.Date.addDays(-tirage.De(5, 30)), tirage.FormeDate)
                   << U("Motif : ") + tirage.Un({U("retour de matériel non posé"), U("heure de main d'œuvre facturée en trop")});
        else
            autres << U("Intervention du ") + DateHuit(f.Date.addDays(-tirage.De(0, 9)), tirage.FormeDate) + U(" - Bon d'intervention n° BI") + tirage.Chiffres(5)
                   << U("Adresse d'intervention : ") + U(c[1]) + U(", ") + U(c[2]);
    } else if (genre == gToiletteur) {
        autres << tirage.Un({U("Animal : "), U("Chien : ")}) +
                      tirage.Un({U("Filou, bichon maltais, 6 kg"), U("Ulysse, caniche moyen, 11 kg"), U("Noisette, westie, 8 kg"), U("Rocky, golden retriever, 32 kg")})
               << U("Rendez-vous du ") + DateHuit(f.Date, 4) + U(" à ") + QString::number(tirage.De(9, 17)) + U("h") + tirage.Un({U("00"), U("30")});
    } else if (genre == gCycles) {
        autres << U("Ordre de réparation n° OR") + tirage.Chiffres(5) + U(" - Déposé le ") + DateHuit(f.Date.addDays(-tirage.De(1, 6)), tirage.FormeDate) + U(", restitué le ") +
                      DateHuit(f.Date, tirage.FormeDate);
        if (!professionnel)
            autres << U("Vélo : ") + tirage.Un({U("VTC 28 pouces gris"), U("Vélo de route alu taille 54"), U("VAE urbain 500 Wh")}) + U(" - N° de cadre ") +
                          tirage.Un({U("WTU"), U("SN"), U("FR")}) + tirage.Chiffres(7) + QChar(u'A' + tirage.De(0, 25));
    } else {
        autres << U("Intervention du ") + DateHuit(f.Date.addDays(-tirage.De(0, 5)), tirage.FormeDate) + U(" à ") + QString::number(tirage.De(8, 17)) + U(" h ") +
                      tirage.Un({U("00"), U("15"), U("30")})
               << U("Adresse : ") + U(c[1]) + U(", ") + U(c[2])
               << U("Certificat de ramonage n° ") + tirage.Chiffres(6) + U(" remis au client");
    }
    // The header.
    const int formeEnTete = franchise || genre == gToiletteur ? tirage.Un(std::vector<int>{3, 3, 0}) : genre == gRamoneur ? tirage.De(0, 3) : tirage.De(0, 2);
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
        // The title first, then the seller and the client side by side, then a table of references.
        tirage.Texte(titre, true, 16);
        tirage.Texte(QString());
        TkBlocSix parties;
        parties.Tableau = true, parties.Bordures = false, parties.Largeurs = {8.5, 8.5};
        QStringList client = blocClient;
        if (!motClient.isEmpty()) client.removeFirst();
        parties.Entete = {{TexteSix(tirage.Un({U("Émetteur"), U("Entreprise")}), true), TexteSix(U("Client"), true)}};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(client.join(u'\n'))}};
        b.append(parties);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(avoir ? U("Avoir n°") : U("Numéro"), true), TexteSix(U("Date d'émission"), true)}};
        refs.Corps = {{TexteSix(f.Numero), TexteSix(date)}};
        refs.Largeurs = {3.4, 3.2};
        if (echeance) refs.Entete[0].append(TexteSix(U("Échéance"), true)), refs.Corps[0].append(TexteSix(DateHuit(f.Echeance, tirage.FormeDate))), refs.Largeurs.append(3.0);
        if (genre == gMenuisier)
            refs.Entete[0].append(TexteSix(U("Devis"), true)), refs.Corps[0].append(TexteSix(devis)), refs.Largeurs.append(2.8);
        else if (genre == gLocation)
            refs.Entete[0].append(TexteSix(U("Contrat"), true)), refs.Corps[0].append(TexteSix(contrat)), refs.Largeurs.append(2.8);
        tirage.Texte(QString());
        b.append(refs);
    } else {
        // A short letter: the letterhead, the client on the right, the place and date, then the number.
        LettreSix(tirage, U(v.Nom), entete, blocClient, ville + U(", le ") + DateHuit(f.Date, tirage.Un(std::vector<int>{0, 1, 1})));
        if (tirage.De(0, 1)) tirage.Texte(titre + U(" n° ") + f.Numero, true, 11);
        else tirage.Texte(titre.toUpper() + U("\nN° ") + f.Numero, true, 11);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    }
    tirage.Texte(QString());

    // The lines, by trade.
    QList<TkGroupeDix> groupes;
    const auto groupe = [&](const QString& ATitre = QString(), const QString& ASousTotal = QString()) -> TkGroupeDix& {
        groupes.append({ATitre, {}, ASousTotal});
        return groupes.last();
    };
    const auto article = [](const QString& ADes, const QString& AUnite, double AQ, double AP, double ATaux, double ARemise = 0) {
        TkArticleDix a;
        a.Designation = ADes, a.Unite = AUnite, a.Quantite = AQ, a.Prix = AP, a.Taux = ATaux, a.Remise = ARemise;
        return a;
    };
    enum { cRef, cDes, cDu, cAu, cUnite, cQte, cPu, cRemise, cMontant, cTaux };
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.8}, {cDu, 2.0}, {cAu, 2.0}, {cUnite, 1.2}, {cQte, 1.4},
                                      {cPu, 2.3}, {cRemise, 1.5}, {cMontant, 2.6}, {cTaux, 1.5}};
    std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total H.T.")};
    std::vector<QString> motsTtc = {U("Total TTC"), U("Montant TTC"), U("Net à payer")};
    QStringList mentions;
    QString motDejaRegle;


    if (genre == gLocation) {
        TkGroupeDix& g = groupe();
        static const std::vector<std::tuple<const char*, const char*, double>> engins = {
            {"MP15", "Mini-pelle 1,5 t avec godets 30 et 60 cm", 165}, {"NC08", "Nacelle ciseaux électrique 8 m", 140},
            {"BT16", "Bétonnière électrique 160 L", 18.5}, {"ER06", "Échafaudage roulant alu, hauteur de travail 6 m", 35},
            {"PV90", "Plaque vibrante 90 kg", 45}, {"MP22", "Marteau-piqueur électrique 22 kg", 38.9}, {"DU01", "Dumper 1 t, chargement frontal", 95}};
        const bool remises = professionnel && !avoir && tirage.De(0, 1);
        const QDate debut = f.Date.addDays(-tirage.De(8, 25));
        double location = 0;
        for (int i = 0, n = avoir ? 1 : tirage.De(1, 3); i < n; ++i) {
            const auto& [ref, nom, prix] = engins[size_t(AIndice + i * 3) % engins.size()];
            const int jours = avoir ? tirage.De(1, 3) : tirage.De(1, 10);
            const QDate du = avoir ? f.Date.addDays(-tirage.De(1, 4)) : debut.addDays(tirage.De(0, 3));
            TkArticleDix a = article(avoir ? U(nom) + U("\nJours non utilisés (restitution anticipée)") : U(nom), U("j"), jours, prix, 20,
                                     remises && tirage.De(0, 1) ? tirage.Un(std::vector<double>{10, 15}) : 0);
            a.Ref = U(ref), a.Du = DateHuit(du, 3), a.Au = DateHuit(du.addDays(jours - 1), 3);
            g.Articles.append(a);
            location += Centimes(a.Quantite * a.Prix * (1 - a.Remise / 100));
        }
        if (!avoir) {
            TkArticleDix assurance = article(U("Garantie casse et vol (8 % du montant de la location)"), U("forfait"), 1, Centimes(location * 0.08), 20);
            assurance.Ref = U("GAR");
            g.Articles.append(assurance);
            if (tirage.De(0, 1)) {
                TkArticleDix transport = article(U("Livraison et reprise sur chantier"), U("forfait"), 1, tirage.Un(std::vector<double>{65, 90, 120}), 20);
                transport.Ref = U("TRP");
                g.Articles.append(transport);
            }
            if (tirage.De(0, 1)) {
                TkArticleDix carburant = article(U("Carburant : gazole non routier consommé"), U("l"), tirage.De(10, 60) / 2.0, 1.85, 20);
                carburant.Ref = U("GNR");
                g.Articles.append(carburant);
            }
        }
        const bool dates = tirage.De(0, 2) != 0;
        colonnes = dates ? std::vector<int>{cRef, cDes, cDu, cAu, cQte, cPu, cMontant} : std::vector<int>{cRef, cDes, cUnite, cQte, cPu, cMontant};
        if (remises) colonnes.insert(colonnes.end() - 1, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, tirage.Un({U("Matériel"), U("Désignation")})}, {cDu, U("Du")}, {cAu, U("Au")}, {cUnite, U("U")},
                  {cQte, dates ? U("Jours") : U("Qté")}, {cPu, dates ? U("Prix/jour HT") : U("PU HT")}, {cRemise, U("Rem. %")}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = dates ? (remises ? 4.4 : 5.9) : (remises ? 6.3 : 7.8);
        if (!avoir)
            mentions << U("Matériel loué selon nos conditions générales de location. Toute journée commencée est due ; le carburant et le "
                          "nettoyage sont facturés au retour.");
    } else if (genre == gMenuisier) {
        const double taux = professionnel ? 20 : 10;
        const bool sousTotaux = tirage.De(0, 1);
        if (acompte) {
            TkGroupeDix& g = groupe();
            const double montantDevis = tirage.De(30, 160) * 50;
            const double part = tirage.Un(std::vector<double>{30, 30, 40});
            g.Articles.append(article(U("Acompte de ") + tirage.Qte(part) + U(" % à la commande selon devis n° ") + devis + U("\nMontant du devis : ") +
                                          tirage.Argent(montantDevis) + U(" HT"),
                                      {}, 1, Centimes(montantDevis * part / 100), taux));
        } else {
            const bool parPiece = tirage.De(0, 1);
            TkGroupeDix& g1 = groupe(parPiece ? U("Séjour") : U("Fourniture"), sousTotaux ? (parPiece ? U("Sous-total séjour") : U("Sous-total fourniture")) : QString());
            static const std::vector<std::tuple<const char*, const char*, const char*, double, int>> pieces = {
                {"Fenêtre PVC 2 vantaux, double vitrage 4/16/4 argon", "Dimensions 1250 x 1400 mm, blanc, oscillo-battant", "u", 485, 3},
                {"Porte d'entrée chêne massif, serrure 3 points", "930 x 2150 mm, finition lasure incolore", "u", 1890, 1},
                {"Porte intérieure postformée, huisserie sapin", "83 x 204 cm, à peindre, poignée inox", "u", 215, 4},
                {"Parquet chêne massif 14 mm, choix rustique", "Lames 90 mm, verni mat", "m²", 62.5, 0},
                {"Placard sur mesure, 2 portes coulissantes", "Largeur 1800 mm, aménagement penderie et étagères", "u", 1240, 1},
                {"Plinthes chêne 70 mm", "Fixation par collage, angles coupés d'onglet", "ml", 9.8, 0}};
            for (int i = 0, n = tirage.De(2, 3); i < n; ++i) {
                const auto& [nom, detail, unite, prix, nb] = pieces[size_t(AIndice + i * 2) % pieces.size()];
                const double q = nb == 0 ? tirage.De(30, 120) / 2.0 : tirage.De(1, nb);
                g1.Articles.append(article(U(nom) + u'\n' + U(detail), U(unite), q, prix, taux));
            }
            TkGroupeDix& g2 = groupe(parPiece ? U("Chambres et finitions") : U("Pose"), sousTotaux ? (parPiece ? U("Sous-total chambres") : U("Sous-total pose")) : QString());
            if (tirage.De(0, 1)) g2.Articles.append(article(U("Dépose et évacuation des anciennes menuiseries"), U("u"), tirage.De(1, 4), 35, taux));
            g2.Articles.append(article(U("Pose et ajustage, main d'œuvre compagnon"), U("h"), tirage.De(6, 30) / 2.0, 46, taux));
            if (tirage.De(0, 1)) g2.Articles.append(article(U("Fournitures de pose : mousse, visserie, joints"), U("forfait"), 1, tirage.Un(std::vector<double>{45, 60, 85}), taux));
            if (tour != 4) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Déduction acompte du ")}) + DateHuit(f.Date.addDays(-tirage.De(30, 80)), 0);
        }
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        if (tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cDes, U("Désignation")}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, tirage.Un({U("PU HT"), U("Prix unitaire HT")})},
                  {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = colonnes.size() == 6 ? 7.4 : 8.9;
        if (!professionnel)
            mentions << U("TVA au taux réduit de 10 % : travaux dans un local d'habitation achevé depuis plus de deux ans, attestation "
                          "remise par le client.");
        mentions << U("Garantie décennale : voir en-tête. Les bois sont des matériaux vivants, de légères variations de teinte sont possibles.");
    } else if (genre == gElectricien) {
        const double taux = professionnel ? 20 : 10;
        if (avoir) {
            TkGroupeDix& g = groupe();
            g.Articles.append(article(U("Retour : interrupteur différentiel 40 A 30 mA type A"), U("u"), 1, 54, taux));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Main d'œuvre facturée en trop"), U("h"), 1, 48, taux));
        } else {
            const bool sousTotaux = tirage.De(0, 2) != 0;
            TkGroupeDix& g1 = groupe(U("Fournitures"), sousTotaux ? U("Total fournitures") : QString());
            static const std::vector<std::tuple<const char*, const char*, double, int>> materiel = {
                {"Tableau électrique 3 rangées pré-équipé", "u", 185, 1}, {"Disjoncteur divisionnaire 16 A", "u", 8.9, 8},
                {"Interrupteur différentiel 40 A 30 mA type A", "u", 54, 2}, {"Prise de courant 2P+T encastrée, blanche", "u", 7.8, 10},
                {"Câble R2V 3G2,5 mm²", "m", 1.35, 60}, {"Spot LED encastrable 5 W, blanc chaud", "u", 14.5, 8},
                {"Gaine ICTA 20 mm", "m", 0.62, 80}, {"Détecteur de fumée autonome NF", "u", 24, 2}};
            const bool remises = tirage.De(0, 1);
            for (int i = 0, n = tirage.De(3, 5); i < n; ++i) {
                const auto& [nom, unite, prix, nb] = materiel[size_t(AIndice + i * 3) % materiel.size()];
                g1.Articles.append(article(U(nom), U(unite), nb == 1 ? 1 : tirage.De(1, nb), prix, taux, remises && tirage.De(0, 1) ? tirage.Un(std::vector<double>{5, 10}) : 0));
            }
            TkGroupeDix& g2 = groupe(U("Main d'œuvre"), sousTotaux ? U("Total main d'œuvre") : QString());
            g2.Articles.append(article(U("Main d'œuvre électricien qualifié"), U("h"), tirage.De(2, 16) / 2.0, tirage.Un(std::vector<double>{45, 48, 52}), taux));
            if (tirage.De(0, 1)) g2.Articles.append(article(U("Déplacement"), U("forfait"), 1, 35, taux));
        }
        const bool avecRemise = std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeDix& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleDix& a) { return a.Remise != 0; });
        });
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        if (avecRemise) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, U("PU HT")}, {cRemise, U("Rem.")}, {cMontant, U("Montant HT")},
                  {cTaux, U("TVA")}};
        largeurs[cDes] = avecRemise ? 6.8 : 8.3;
        if (!professionnel && !avoir) mentions << U("Taux réduit de 10 % : travaux d'amélioration dans un logement de plus de deux ans (attestation signée).");
    } else if (genre == gToiletteur) {
        TkGroupeDix& g = groupe();
        const double taux = franchise ? 0 : 20;
        const int chiens = tirage.De(0, 3) == 0 ? 2 : 1;  // two dogs of the same owner, now and then
        g.Articles.append(article(tirage.Un({U("Toilettage complet (bain, coupe, séchage, brushing)"), U("Forfait toilettage petit chien - coupe ciseaux")}), {},
                                  chiens, tirage.Un(std::vector<double>{42, 48, 55}), taux));
        if (tirage.De(0, 1)) g.Articles.append(article(U("Coupe des griffes"), {}, chiens, 8, taux));
        if (tirage.De(0, 1)) g.Articles.append(article(U("Nettoyage des oreilles"), {}, chiens, 5, taux));
        if (tirage.De(0, 1)) g.Articles.append(article(U("Démêlage (par quart d'heure)"), {}, tirage.De(1, 4), 6, taux));
        if (tirage.De(0, 1)) g.Articles.append(article(U("Shampooing spécial pelage blanc 250 ml"), {}, 1, 12.9, taux));
        if (tirage.De(0, 1)) g.Articles.append(article(U("Nœud offert"), {}, 1, 0, taux));
        colonnes = {cDes, cQte, cPu, cMontant};
        if (!franchise && tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cDes, U("Prestation")}, {cQte, U("Qté")}, {cPu, U("Prix")}, {cMontant, U("Total")}, {cTaux, U("TVA")}};
        largeurs[cDes] = colonnes.size() == 5 ? 8.6 : 10.0;
        if (franchise) {
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à payer")};
            mentions << U("TVA non applicable, art. 293 B du CGI.");
        }
        mentions << U("Payée le ") + DateHuit(f.Date, 0) + tirage.Un({U(" par carte bancaire."), U(" en espèces."), U(" par chèque.")});
    } else if (genre == gCycles) {
        static const std::vector<std::tuple<const char*, const char*, double>> pieces = {
            {"CH9-116", "Chaîne 9 vitesses 116 maillons", 24.9}, {"PN735", "Pneu 700 x 35C renfort anti-crevaison", 29.9},
            {"CA735", "Chambre à air 700 x 35 valve Presta", 6.5}, {"PAT-VB", "Patins de frein V-brake (paire)", 8.9},
            {"CAB-FR", "Câble et gaine de frein", 9.5}, {"PLQ-DS", "Plaquettes de frein à disque, organiques", 19.9},
            {"CAS-9", "Cassette 9 vitesses 11-32", 34.9}};
        const bool remises = tirage.De(0, 1);
        const int velos = professionnel ? tirage.De(2, 3) : 1;
        for (int k = 0; k < velos; ++k) {
            TkGroupeDix& g = velos > 1 ? groupe(U("Vélo n° ") + QString::number(k + 1) + U(" - cadre ") + tirage.Chiffres(6)) : groupe();
            TkArticleDix revision = article(tirage.Un({U("Forfait révision complète"), U("Révision standard : réglages freins et dérailleurs, graissage")}), {}, 1,
                                            tirage.Un(std::vector<double>{49, 59, 69}), 20);
            revision.Ref = U("MO-REV");
            g.Articles.append(revision);
            for (int i = 0, n = tirage.De(1, 3); i < n; ++i) {
                const auto& [ref, nom, prix] = pieces[size_t(AIndice + k + i * 2) % pieces.size()];
                TkArticleDix a = article(U(nom), {}, QString(U(ref)).startsWith(U("PN")) || QString(U(ref)).startsWith(U("CA")) ? tirage.De(1, 2) : 1, prix, 20,
                                         remises ? 10 : 0);
                a.Ref = U(ref);
                g.Articles.append(a);
            }
            if (tirage.De(0, 1)) {
                TkArticleDix mo = article(U("Main d'œuvre atelier"), {}, tirage.De(1, 3) / 2.0, 50, 20);
                mo.Ref = U("MO-H");
                g.Articles.append(mo);
            }
        }
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (remises) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise")}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = remises ? 7.0 : 8.5;
        if (remises) mentions << U("Remise fidélité de 10 % sur les pièces (carte atelier).");
        mentions << U("Pièces remplacées restituées au client sur demande. Garantie main d'œuvre 3 mois.");
    } else {
        TkGroupeDix& g = groupe();
        const double taux = franchise ? 0 : professionnel ? 20 : 10;
        static const std::vector<std::tuple<const char*, double>> conduits = {
            {"Ramonage conduit de cheminée à foyer ouvert", 65}, {"Ramonage conduit de poêle à bois ou insert", 70},
            {"Ramonage chaudière fioul et conduit", 85}, {"Entretien annuel poêle à granulés avec ramonage", 115}, {"Ramonage conduit de four à bois", 95}};
        const int n = tirage.De(1, 2);
        for (int i = 0; i < n; ++i) {
            const auto& [nom, prix] = conduits[size_t(AIndice + i * 2 + (professionnel ? 4 : 0)) % conduits.size()];
            g.Articles.append(article(U(nom), {}, 1, prix, taux));
        }
        if (tirage.De(0, 2) == 0) g.Articles.append(article(U("Débistrage mécanique"), {}, tirage.De(1, 4) / 2.0, 58, taux));
        if (tirage.De(0, 2) == 0) g.Articles.append(article(U("Inspection vidéo du conduit avec rapport"), {}, 1, 90, taux));
        if (tirage.De(0, 1)) g.Articles.append(article(U("Frais de déplacement hors zone"), {}, 1, 15, taux));
        colonnes = {cDes, cQte, cPu, cMontant};
        if (!franchise) colonnes.push_back(cTaux);
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = colonnes.size() == 5 ? 8.6 : 10.0;
        if (franchise) {
            titres[cPu] = U("Prix"), titres[cMontant] = U("Montant");
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à payer")};
            mentions << U("TVA non applicable, art. 293 B du CGI.");
        }
        mentions << U("Ramonage obligatoire une à deux fois par an selon le règlement sanitaire départemental. Certificat à conserver pour votre assureur.");
    }

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    TkBlocSix& t = lignes.Bloc;
    const int n = lignes.Colonnes;
    const bool remiseEnTexte = tirage.De(0, 1);
    for (const TkGroupeDix& g : groupes) {
        if (!g.Titre.isEmpty()) {
            TkCelluleSix s = TexteSix(g.Titre, true);
            s.Etendue = n;
            t.Corps.append({s});
        }
        double somme = 0;
        for (const TkArticleDix& a : g.Articles) {
            TkLigneVraie l;
            l.Designation = QString(a.Designation).replace(u'\n', u' ');
            l.Quantite = a.Quantite, l.Prix = a.Prix, l.Taux = a.Taux;
            l.Montant = Centimes(a.Quantite * a.Prix * (1 - a.Remise / 100));
            f.Lignes.append(l);
            f.ParTaux[a.Taux].first += l.Montant;
            somme += l.Montant;
            QList<TkCelluleSix> r;
            for (const int k : colonnes) {
                switch (k) {
                case cRef: r.append(TexteSix(a.Ref)); break;
                case cDes: r.append(TexteSix(a.Designation)); break;
                case cDu: r.append(TexteSix(a.Du)); break;
                case cAu: r.append(TexteSix(a.Au)); break;
                case cUnite: r.append(TexteSix(a.Unite)); break;
                case cQte: r.append(NombreSix(tirage.Qte(a.Quantite), a.Quantite)); break;
                case cPu: r.append(tirage.Nombre(a.Prix)); break;
                case cRemise:
                    if (a.Remise == 0) r.append(TexteSix(QString()));
                    else r.append(NombreSix(remiseEnTexte ? tirage.Qte(a.Remise) + U(" %") : tirage.Qte(a.Remise), a.Remise));
                    break;
                case cMontant: r.append(tirage.Nombre(l.Montant)); break;
                default: r.append(NombreSix(Taux(a.Taux, tirage.FormeTaux), a.Taux / 100));
                }
            }
            t.Corps.append(r);
        }
        if (!g.SousTotal.isEmpty()) t.Corps.append(lignes.RangeeMontant(g.SousTotal, Centimes(somme), true));
    }
    Totaliser(f);

    const bool sansTva = franchise;
    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, sansTva, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste à payer"), U("Net à payer")}, false);
    PoserTotauxSix(tirage, lignes, f, totaux, sansTva, autres, false);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Montant remboursé par virement sous 15 jours."), U("Cet avoir sera déduit de votre prochain règlement.")});
    else if (auComptoir)
        pied << U("Merci de votre visite !");
    else
        pied << VirementSix(tirage, {U("Paiement par virement - IBAN FR76 "), U("RIB : IBAN FR76 ")}, {U("CMCIFR2A"), U("AGRIFRPP879"), U("CCBPFRPPNAN")})
             << (professionnel ? U("En cas de retard de paiement : pénalités au taux de trois fois l'intérêt légal et indemnité forfaitaire de 40 € "
                                   "pour frais de recouvrement.")
                               : U("Pas d'escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireDixiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(10, DessinerDixiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
