#pragma once
// The import benchmark's twelfth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   serrurier    a locksmith's call-out for homes and shops: the call's date and hour, the place of the work and the
//                technician above the table, Désignation | Qté | PU HT | Montant HT (| TVA), the travel, the door
//                opened without damage, a cylinder or a multipoint lock by the unit, labour by the half hour, a night
//                or Sunday surcharge as a line of its own; 10 % in a dwelling over two years old (with the certificate's
//                mention), 20 % for a shop; a credit note for a cylinder returned unused, citing the invoice it corrects.
//   prothèse     a dental laboratory invoicing dentists monthly, outside VAT (« Exonération de TVA, art. 261-4-1° du
//                CGI »): the prescription note (« fiche de travail ») and the patient's reference per line, Patient |
//                Désignation | Dent(s) / Teinte | Qté | PU | Montant, crowns, bridges by the element, a removable
//                denture, a remake free of charge (0,00), lines at 0 %, total to pay = total; the month's deliveries
//                (« Relevé des travaux de mars 2025 »); a credit note for a crown sent back.
//   autocar      a coach hire firm: the trip (« Sortie scolaire Tours - Futuroscope »), the departure's and the
//                return's dates and hours, the number of passengers, the quote, Désignation | Qté | U | PU HT | Montant
//                HT | TVA, the coach by the day, the kilometres beyond the package (0,35 by km), the driver's extra
//                hours, the driver's meal, tolls and parking; passenger transport at 10 % with the driver's meal at
//                10 % and a hostess at 20 % now and then; the deposit invoice at booking (« Acompte de 30 % à la
//                réservation »), and balance invoices deducting it.
//   graines      a seed and feed merchant selling to farmers and garden shops: the delivery note, the client's account
//                and the delivery's date above the table, Réf. | Désignation | Cond. | Qté | PU HT | Rem. | Montant HT
//                | TVA, seeds and cattle feed at 10 %, pet food, tools and fencing at 20 % (VAT by rate), a discount
//                per line for quantity, quantities by the sack or by the hundredweight with decimals (12,5 q).
//   piano        a piano tuner under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines at
//                0 %, total = net to pay): the instrument (make, model, serial number) and the visit's date above the
//                table, Prestation | Qté | Prix | Montant, the tuning, a second pass for a piano long untuned, the
//                regulation by the hour, hammers' felts, the travel by zone; a conservatory or a concert hall under
//                a yearly contract; one in five a firm at 20 % with its VAT.
//   obsèques     a funeral director: the deceased and the date of death, the funeral's date and place above the table,
//                the lines in sections (« Prestations courantes », « Prestations complémentaires optionnelles »,
//                « Frais avancés pour le compte de la famille ») with subtotals now and then, designations over two
//                rows (the coffin, then its wood and fittings), Désignation | Qté | PU HT | Montant HT | TVA, 20 % and 10
//                % (the transport of the body), the town hall's fees and the cemetery's at 0 % (« débours »); the
//                deposit invoice at the signature of the quote, balance invoices deducting the deposit or the funeral
//                insurance's payment.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « FACTURE D'ACOMPTE », « Facture d'acompte », « AVOIR », « Avoir »,
// « Facture d'avoir », « Relevé de facture », « Facture de solde ».
// Number labels: « Facture n° », « N° facture », « N° : », « Référence : », « Pièce n° », « N° de facture : », « Avoir n° »,
// « Numéro » in a table, « Facture n° » in a frame on the right.
// Date labels: « Date : », « Date de facture : », « Émise le », « Le », « Date d'émission » in a table, « Ville, le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the call-out, the corrected invoice's, the prescription's, the month of work, the trip's departure and
// return, the quote's, the deposit's, the delivery, the visit, the next tuning, the death, the funeral, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// call's number, a cylinder's key number, the prescription notes', the patients' references, the quote's, the coach's
// registration, the passengers' number, a delivery note's, a client account, the piano's serial number, the funeral
// authorisation (« habilitation n° »), the corrected invoice's.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total », « Total », « Total des travaux »; VAT « TVA
// 20 % », « TVA à 10 % », « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « Total à
// régler », « Reste à payer », « Solde à régler ». The totals as rows under the lines table, as a frame on the right, as
// tab-separated rows, or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the eleventh set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageDouze[] = {"serrurier", "prothèse", "autocar", "graines", "piano", "obsèques"};

// Draws the invoice AIndice of the twelfth set.
inline TkDocumentSix DessinerDouziemeSerie(int AIndice) {
    enum { gSerrurier, gProthese, gAutocar, gGraines, gPiano, gObseques, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageDouze));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 3266489917u + 374761393u, b);

    f.Date = QDate(2023, 2, 6).addDays(tirage.De(0, 1040));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the locksmith's and the dental laboratory's, deposit invoices among the coach
    // firm's and the funeral director's; the dental laboratory outside VAT, the piano tuner under the small-business
    // exemption but once.
    const bool avoir = (genre == gSerrurier && tour == 4) || (genre == gProthese && tour == 3);
    const bool acompte = (genre == gAutocar && tour == 1) || (genre == gObseques && tour == 2);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool exoneration = genre == gProthese;
    const bool franchise = exoneration || (genre == gPiano && tour != 3);
    // The month of work a dental laboratory's statement covers: the month before the invoice's.
    const QDate moisTravaux = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);

    switch (genre) {
    case gSerrurier: f.Numero = (avoir ? U("AV-") : U("SD-")) + QString::number(annee) + u'-' + tirage.Chiffres(4); break;
    case gProthese: f.Numero = (avoir ? U("A") : U("F")) + f.Date.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3); break;
    case gAutocar: f.Numero = (acompte ? U("AC") : U("VO")) + QString::number(annee % 100) + tirage.Chiffres(5); break;
    case gGraines: f.Numero = U("FC") + tirage.Chiffres(7); break;
    case gPiano: f.Numero = QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    default: f.Numero = (acompte ? U("ACP") : U("PF")) + QString::number(annee) + u'/' + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurDouze {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurDouze> vendeurs[kGenres] = {
        {{"Serrurerie Duval Dépannage", "Serrurerie - Blindage - Dépannage 7j/7", "42 rue de Brest", "29200 Brest"},
         {"Clés & Sécurité Vauban", "Serrurier, métallier, contrôle d'accès", "5 place Vauban", "25000 Besançon"}},
        {{"Laboratoire de prothèse dentaire Céram'Art", "Prothèse fixe et amovible, céramique, implantologie", "11 rue des Forges", "21000 Dijon"},
         {"LPD Morvan & Fils", "Laboratoire de prothèses dentaires", "Espace Santé, 74 avenue de Gaulle", "87000 Limoges"}},
        {{"Autocars du Val de Loire", "Transport de voyageurs - Location d'autocars avec conducteur", "ZI Nord, 3 rue Denis Papin", "37100 Tours"},
         {"Voyages Bérard SAS", "Autocariste, excursions, transports scolaires", "Route de Millau", "12100 Creissels"}},
        {{"Comptoir Agricole Ménard", "Semences, aliments du bétail, clôtures, jardinerie", "Zone artisanale du Moulin", "53200 Château-Gontier"},
         {"Graineterie du Gers SARL", "Grains, semences, aliments pour animaux", "17 boulevard Sadi Carnot", "32000 Auch"}},
        {{"Olivier Marchand - Accordeur", "Accord, réglage, restauration de pianos", "6 impasse des Lilas", "67000 Strasbourg"},
         {"Atelier Piano Forte", "Accordeur-réparateur de pianos, location", "28 rue de la Paix", "76600 Le Havre"}},
        {{"Pompes Funèbres Lacombe", "Organisation d'obsèques, marbrerie, contrats obsèques", "9 avenue du Cimetière", "24000 Périgueux"},
         {"PF du Pays Basque - Maison Etcheverry", "Pompes funèbres, chambre funéraire, transport de corps", "21 rue Gambetta", "64100 Bayonne"}},
    };
    // The piano tuner who charges VAT is the workshop, the one under the exemption the tuner on his own.
    const size_t iVendeur = genre == gPiano ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurDouze& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", ")}) + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("Téléphone : ")}) + U("0") + QString::number(tirage.De(1, 7)) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (genre == gAutocar || genre == gGraines || genre == gObseques || (genre == gSerrurier && iVendeur == 1))
        entete << (genre == gAutocar && iVendeur == 1 ? U("SAS au capital de ") : U("SARL au capital de ")) + QString::number(tirage.De(2, 40) * 2500) + U(" € - RCS ") + ville + u' ' + siren;
    else if (genre == gPiano && franchise) entete << U("Entrepreneur individuel - RM ") + tirage.Chiffres(9);
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << tirage.Un({U("N° TVA FR"), U("TVA intracommunautaire : FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    if (genre == gAutocar) entete << U("Licence communautaire n° ") + QString::number(annee - 3) + U("/") + tirage.Chiffres(2) + U("/") + tirage.Chiffres(7);
    else if (genre == gObseques) entete << U("Habilitation préfectorale n° ") + QString::number(annee % 100 - 2) + U("-") + tirage.Chiffres(2) + U("-") + tirage.Chiffres(4);
    else if (genre == gProthese) entete << U("Fabricant de dispositifs médicaux sur mesure - enregistrement ANSM n° ") + tirage.Chiffres(8);
    else if (genre == gGraines) entete << U("Agrément distributeur produits phytopharmaceutiques n° ") + tirage.Chiffres(2) + U("0") + tirage.Chiffres(4);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Mme Sandrine Le Bihan", "14 rue de Siam", "29200 Brest"}, {"Boutique Marine & Cie", "3 rue Jean Jaurès", "29200 Brest"},
         {"M. Patrick Girardot", "8 rue Battant", "25000 Besançon"}, {"Tabac Presse de la Citadelle", "41 Grande Rue", "25000 Besançon"}},
        {{"Dr Claire Fontaine, chirurgien-dentiste", "2 place Darcy", "21000 Dijon"}, {"Cabinet dentaire des Ducs SELARL", "19 rue de la Liberté", "21000 Dijon"},
         {"Dr Marc Peyrat", "10 boulevard Carnot", "87000 Limoges"}, {"Centre dentaire du Limousin", "55 avenue Baudin", "87000 Limoges"}},
        {{"École élémentaire Jules Ferry", "12 rue Nationale", "37000 Tours"}, {"Club de l'amitié de Joué", "Mairie, place F. Mitterrand", "37300 Joué-lès-Tours"},
         {"Rugby Club Millavois", "Stade de la Maladrerie", "12100 Millau"}, {"Comité d'entreprise Roquefort Société", "Avenue François Galtier", "12250 Roquefort-sur-Soulzon"}},
        {{"GAEC du Haut Bocage", "La Grande Métairie", "53200 Azé"}, {"EARL Guérin", "Le Petit Plessis", "53400 Craon"},
         {"Jardinerie des Coteaux", "Route de Tarbes", "32000 Auch"}, {"M. Bernard Daubas", "Lieu-dit Bordeneuve", "32550 Pavie"}},
        {{"Conservatoire de musique de la Ville", "1 place de l'Étoile", "67000 Strasbourg"}, {"M. et Mme Keller", "22 rue des Vosges", "67100 Strasbourg"},
         {"Mme Élodie Lefèvre", "7 rue de Paris", "76600 Le Havre"}, {"Salle de concert Le Volcan", "8 place Niemeyer", "76600 Le Havre"}},
        {{"Mme Martine Delpech", "15 rue Taillefer", "24000 Périgueux"}, {"M. Jean-Louis Faure", "Le Bourg", "24750 Trélissac"},
         {"Mme Maite Irigoyen", "4 allée Marines", "64100 Bayonne"}, {"M. Peio Larralde", "Maison Etxeberria", "64250 Cambo-les-Bains"}},
    };
    // The first two clients are the first seller's neighbours, the last two the second's.
    const auto& c = clients[genre][iVendeur * 2 + size_t(tour + tirage.De(0, 1)) % 2];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = genre == gObseques ? tirage.Un({U("Famille :"), U("À l'attention de"), QString()})
                                                 : tirage.Un({U("Client :"), U("Destinataire"), U("Facturé à"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("Code client : "), U("N° de compte : ")}) + U("C") + tirage.Chiffres(5);

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) f.Echeance = f.Date.addDays(genre == gProthese ? 30 : tirage.Un(std::vector<int>{10, 30, 30, 45}));
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date d'échéance : "), U("À régler avant le "), U("Payable au plus tard le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : genre == gProthese && tirage.De(0, 1) ? U("Relevé de facture")
                          : genre == gObseques && tour != 1 && tirage.De(0, 2) == 0 ? U("Facture de solde")
                                                                     : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture n° "), U("N° facture : "), U("N° : "), U("Référence : "), U("Pièce n° "), U("N° de facture : ")});
    const QString motDate = avoir ? tirage.Un({U("Date : "), U("Émis le ")}) : tirage.Un({U("Date : "), U("Date de facture : "), U("Émise le "), U("Le ")});
    const QString devis = U("D") + QString::number(annee % 100) + u'-' + tirage.Chiffres(4);

    // References above the table that are not the invoice's own, and the one a frame of references shows.
    QStringList autres;
    QString motReference, reference;
    // The funeral director's deceased and the quote's signature (the day after the death); the coach trip's departure
    // and the quote's acceptance. A deposit paid is paid between the quote and the invoice.
    static const char* const defunts[] = {"M. Raymond Delpech", "Mme Odette Faure", "M. Jean Irigoyen", "Mme Marie Larralde"};
    const QDate deces = f.Date.addDays(acompte ? -tirage.De(1, 3) : -tirage.De(15, 40));
    const QDate depart = f.Date.addDays(acompte ? tirage.De(20, 60) : -tirage.De(2, 12));
    const QDate accepte = f.Date.addDays(acompte ? -tirage.De(1, 5) : -tirage.De(30, 80));
    const QDate verse = genre == gObseques ? deces.addDays(tirage.De(1, 4)) : accepte.addDays(tirage.De(0, 6));
    if (genre == gSerrurier) {
        const QString appel = U("INT") + tirage.Chiffres(6);
        motReference = U("Intervention"), reference = appel;
        if (avoir)
            autres << U("Avoir sur notre facture n° SD-") + QString::number(annee) + u'-' + tirage.Chiffres(4) + U(" du ") +
                          DateHuit(f.Date.addDays(-tirage.De(5, 30)), tirage.FormeDate)
                   << U("Motif : cylindre commandé non posé, retourné au fournisseur");
        else
            autres << U("Intervention n° ") + appel + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(0, 3)), tirage.FormeDate) + U(" à ") + QString::number(tirage.De(6, 23)) + U(" h ") +
                          QString::number(tirage.De(0, 5)) + U("0")
                   << U("Adresse d'intervention : ") + U(c[1]) + U(", ") + U(c[2]) + U(" - Technicien : ") + tirage.Un({U("Kévin"), U("Yann"), U("Mehdi")});
    } else if (genre == gProthese) {
        motReference = tirage.Un({U("Période"), U("Relevé")}), reference = moisTravaux.toString(QStringLiteral("MM/yyyy"));
        if (avoir)
            autres << U("Avoir sur facture n° F") + moisTravaux.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3)
                   << U("Motif : couronne retournée, teinte non conforme à la prescription");
        else
            autres << U("Relevé des travaux livrés en ") + U(kMois[moisTravaux.month() - 1]) + u' ' + QString::number(moisTravaux.year())
                   << U("Dispositifs médicaux sur mesure : déclarations de conformité jointes à chaque livraison");
    } else if (genre == gAutocar) {
        motReference = U("Devis"), reference = devis;
        static const char* const sorties[] = {"Sortie scolaire Tours - Futuroscope", "Excursion au Puy du Fou", "Tournoi à Albi, aller-retour",
                                              "Voyage au marché de Noël de Colmar"};
        autres << U("Objet : ") + U(sorties[iVendeur * 2 + size_t(tour) % 2]) + U(" - ") + QString::number(tirage.De(18, 57)) + U(" passagers")
               << U("Départ le ") + DateHuit(depart, 0) + U(" à ") + QString::number(tirage.De(6, 9)) + U(" h 30 - retour le ") + DateHuit(depart.addDays(tirage.De(0, 2)), 0) +
                      U(" vers ") + QString::number(tirage.De(17, 22)) + U(" h")
               << U("Devis n° ") + devis + U(" accepté le ") + DateHuit(accepte, tirage.FormeDate);
    } else if (genre == gGraines) {
        const QString bl = U("BL") + tirage.Chiffres(6);
        motReference = U("Bon de livraison"), reference = bl;
        autres << U("Livraison du ") + DateHuit(f.Date.addDays(-tirage.De(0, 6)), tirage.FormeDate) + U(" - BL n° ") + bl
               << U("Compte client ") + tirage.Chiffres(6) + U(" - Commande téléphonique du ") + DateHuit(f.Date.addDays(-tirage.De(7, 12)), 0);
    } else if (genre == gPiano) {
        static const char* const pianos[] = {"Piano droit Pleyel P118", "Piano à queue Yamaha C3", "Piano droit Schimmel 120 T", "Piano droit Petrof P 125"};
        motReference = U("N° de série"), reference = tirage.Chiffres(6);
        autres << U("Instrument : ") + U(pianos[size_t(AIndice / 3) % std::size(pianos)]) + U(", n° de série ") + reference
               << U("Visite du ") + DateHuit(f.Date.addDays(-tirage.De(0, 5)), tirage.FormeDate) + U(" - prochain accord conseillé : ") +
                      DateHuit(f.Date.addMonths(tirage.Un(std::vector<int>{6, 12})), 3).mid(3);
    } else {
        motReference = U("Dossier"), reference = U("OBS-") + tirage.Chiffres(4);
        const QString defunt = U(defunts[iVendeur * 2 + size_t(tour + AIndice) % 2]);
        autres << U("Obsèques de ") + defunt + (defunt.startsWith(U("Mme")) ? U(", décédée le ") : U(", décédé le ")) + DateHuit(deces, 0)
               << U("Cérémonie le ") + DateHuit(deces.addDays(tirage.De(3, 6)), tirage.FormeDate) + U(" à ") + QString::number(tirage.De(9, 16)) + U(" h, ") +
                      (tirage.De(0, 2) == 0 ? U("salle de cérémonie du crématorium") : iVendeur == 0 ? U("église Saint-Front") : U("cathédrale Sainte-Marie")) + U(" - dossier ") + reference
               << U("Devis n° ") + devis + U(" signé le ") + DateHuit(deces.addDays(1), tirage.FormeDate);
    }

    // The header.
    const int formeEnTete = genre == gPiano && franchise ? tirage.Un(std::vector<int>{3, 3, 0, 4}) : tirage.De(0, 4);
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
        parties.Entete = {{TexteSix(tirage.Un({U("Émetteur"), U("Prestataire")}), true), TexteSix(genre == gObseques ? U("Famille") : U("Client"), true)}};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(client.join(u'\n'))}};
        b.append(parties);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(avoir ? U("Avoir n°") : U("Numéro"), true), TexteSix(U("Date d'émission"), true)}};
        refs.Corps = {{TexteSix(f.Numero), TexteSix(date)}};
        refs.Largeurs = {3.4, 3.2};
        if (echeance) refs.Entete[0].append(TexteSix(U("Échéance"), true)), refs.Corps[0].append(TexteSix(DateHuit(f.Echeance, tirage.FormeDate))), refs.Largeurs.append(3.0);
        refs.Entete[0].append(TexteSix(motReference, true)), refs.Corps[0].append(TexteSix(reference)), refs.Largeurs.append(3.2);
        tirage.Texte(QString());
        b.append(refs);
    } else if (formeEnTete == 3) {
        // A short letter: the letterhead, the client on the right, the place and date, then the number.
        LettreSix(tirage, U(v.Nom), entete, blocClient, ville + U(", le ") + DateHuit(f.Date, tirage.Un(std::vector<int>{0, 1, 1})));
        if (tirage.De(0, 1)) tirage.Texte(titre + U(" n° ") + f.Numero, true, 11);
        else tirage.Texte(titre.toUpper() + U("\nN° ") + f.Numero, true, 11);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else {
        // The letterhead on the left, the title and a frame of references on the right, the client under them.
        tirage.Texte(U(v.Nom), true, 13);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 15, true);
        TkBlocSix refs;
        refs.Tableau = true, refs.ADroite = true, refs.Bordures = tirage.De(0, 1), refs.Largeurs = {3.6, 3.8};
        refs.Corps.append({TexteSix(avoir ? U("Avoir n°") : tirage.Un({U("Facture n°"), U("N° facture"), U("Numéro")})), TexteSix(f.Numero)});
        refs.Corps.append({TexteSix(avoir ? U("Date") : tirage.Un({U("Date"), U("Date de facture"), U("Émise le")})), TexteSix(date)});
        if (echeance) refs.Corps.append({TexteSix(U("Échéance")), TexteSix(DateHuit(f.Echeance, tirage.FormeDate))});
        if (tirage.De(0, 1)) refs.Corps.append({TexteSix(motReference), TexteSix(reference)});
        b.append(refs);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
    }
    tirage.Texte(QString());

    // The lines, by trade.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.9}, {cComplement, 1.5}, {cUnite, 1.2}, {cQte, 1.4}, {cPu, 2.3}, {cRemise, 1.5}, {cMontant, 2.6}, {cTaux, 1.5}};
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


    if (genre == gSerrurier) {
        const double taux = professionnel ? 20 : 10;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        if (avoir) {
            g.Articles.append(ArticleGroupe(U("Cylindre européen haute sécurité ") + tirage.Un({U("30 x 40"), U("35 x 45")}) + U(", 5 clés\nRetourné au fournisseur, non posé"), {}, 1,
                                            tirage.Un(std::vector<double>{89, 145, 189}), taux));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Second déplacement pour la pose (annulé)"), {}, 1, 45, taux));
        } else {
            g.Articles.append(ArticleGroupe(tirage.Un({U("Déplacement et diagnostic"), U("Forfait déplacement"), U("Frais de déplacement zone 1")}), {}, 1,
                                            tirage.Un(std::vector<double>{45, 59, 69}), taux));
            static const std::vector<std::tuple<const char*, double, int>> prestations = {
                {"Ouverture de porte claquée sans dégradation", 89, 1},
                {"Ouverture de porte fermée à clé, perçage et extraction du cylindre", 129, 1},
                {"Cylindre européen haute sécurité 30 x 40\nLivré avec 5 clés et carte de propriété", 145, 1},
                {"Serrure multipoints 3 points en applique, fourniture et pose", 389, 1},
                {"Double de clé sur profil protégé", 18.5, 4},
                {"Main-d'œuvre, l'heure", 64, 0},
                {"Cornière anti-pince en acier laqué, pose comprise", 95, 1}};
            for (int i = 0, n = tirage.De(2, 3); i < n; ++i) {
                const auto& [nom, prix, nb] = prestations[size_t(AIndice + i * 3) % prestations.size()];
                // Labour by the half hour.
                g.Articles.append(ArticleGroupe(U(nom), {}, nb == 0 ? tirage.De(1, 6) / 2.0 : nb == 1 ? 1 : tirage.De(2, nb), prix, taux));
            }
            if (tirage.De(0, 1))
                g.Articles.append(ArticleGroupe(U("Majoration ") + tirage.Un({U("intervention de nuit (20 h - 7 h)"), U("dimanche et jour férié")}), {}, 1,
                                                tirage.Un(std::vector<double>{50, 75}), taux));
        }
        colonnes = {cDes, cQte, cPu, cMontant};
        if (tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cDes, tirage.Un({U("Désignation"), U("Détail de l'intervention")})}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 10.2 - (colonnes.back() == cTaux ? 1.5 : 0);
        if (!professionnel)
            mentions << U("TVA à 10 % : travaux dans un local d'habitation achevé depuis plus de deux ans (attestation remise par le client).");
        mentions << U("Garantie des pièces fournies : 2 ans ; main-d'œuvre : 6 mois.");
    } else if (genre == gProthese) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, double, int>> actes = {
            {"Couronne céramo-métallique", 165, 1}, {"Couronne zircone monolithique", 189, 1}, {"Inlay-core métallique", 62, 1},
            {"Bridge céramo-métallique, par élément", 158, 3}, {"Prothèse amovible complète résine", 310, 0}, {"Gouttière de bruxisme thermoformée", 85, 0},
            {"Couronne provisoire résine", 38, 1}, {"Facette céramique pressée", 215, 1}};
        static const char* const patients[] = {"Mme Berthier", "M. Carré", "Mme Nguyen", "M. Rolland", "Mme Simon", "M. Texier", "Mme Vallet", "M. Weber"};
        static const char* const teintes[] = {"A2", "A3", "B1", "A3,5"};
        const auto dents = [&](int AEl) {
            const int dent = tirage.De(1, 4) * 10 + tirage.De(2, 6);
            const QString t = U(teintes[size_t(tirage.De(0, 3))]);
            if (AEl == 0) return tirage.Un({U("maxillaire"), U("mandibule")});
            return (AEl == 1 ? QString::number(dent) : QString::number(dent - 1) + u'-' + QString::number(dent + 1)) + U(" / ") + t;
        };
        const int n = avoir ? 1 : tirage.De(4, 7);
        for (int i = 0; i < n; ++i) {
            // A credit note takes back a crown.
            const auto& [nom, prix, el] = actes[avoir ? size_t(AIndice % 2) : size_t(AIndice + i * 3) % actes.size()];
            TkArticleGroupe a = ArticleGroupe(U(nom) + (avoir ? U(" retournée") : QString()), {}, el == 3 ? 3 : 1, prix, 0);
            a.Ref = U(patients[size_t(AIndice + i) % std::size(patients)]);
            a.Complement = dents(el == 3 ? 3 : el);
            g.Articles.append(a);
        }
        if (!avoir && tirage.De(0, 2) == 0) {
            TkArticleGroupe r = ArticleGroupe(U("Couronne refaite (reprise de teinte, à titre gracieux)"), {}, 1, 0, 0);
            r.Ref = g.Articles.first().Ref, r.Complement = g.Articles.first().Complement;
            g.Articles.append(r);
        }
        colonnes = {cRef, cDes, cComplement, cQte, cPu, cMontant};
        titres = {{cRef, tirage.Un({U("Patient"), U("Réf. patient")})}, {cDes, U("Désignation")}, {cComplement, tirage.Un({U("Dent / Teinte"), U("Dents")})}, {cQte, U("Qté")},
                  {cPu, tirage.Un({U("PU"), U("Prix unit.")})}, {cMontant, U("Montant")}};
        largeurs[cRef] = 2.4, largeurs[cComplement] = 2.0;
        largeurs[cDes] = 5.8;
        motsHt = {U("Total"), U("Montant total")};
        motsTtc = {U("Net à payer"), U("Total à régler")};
        mentions << U("Exonération de TVA, art. 261-4-1° du CGI (prothèses dentaires).");
    } else if (genre == gAutocar) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        if (acompte) {
            const double montantDevis = tirage.De(16, 90) * 50;
            const double part = tirage.Un(std::vector<double>{30, 30, 40});
            g.Articles.append(ArticleGroupe(U("Acompte de ") + tirage.Qte(part) + U(" % à la réservation, devis n° ") + devis + U("\nMontant du devis : ") +
                                            tirage.Argent(montantDevis) + U(" HT"),
                                            U("forfait"), 1, Centimes(montantDevis * part / 100), 10));
        } else {
            const int jours = tirage.De(1, 3);
            g.Articles.append(ArticleGroupe(U("Mise à disposition d'un autocar grand tourisme ") + tirage.Un({U("49"), U("57")}) + U(" places avec conducteur"), U("jour"), jours,
                                            tirage.Un(std::vector<double>{690, 780, 850}), 10));
            if (tirage.De(0, 1))
                g.Articles.append(ArticleGroupe(U("Kilomètres au-delà du forfait de ") + QString::number(jours * 300) + U(" km"), U("km"), tirage.De(20, 180), 1.85, 10));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Heures de conduite au-delà de l'amplitude prévue"), U("h"), tirage.De(1, 6) / 2.0, 42, 10));
            if (jours > 1) g.Articles.append(ArticleGroupe(U("Hébergement et repas du conducteur"), U("nuit"), jours - 1, 95, 10));
            else if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Repas du conducteur"), U("u"), 1, 18.5, 10));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Péages et stationnement"), U("forfait"), 1, tirage.Un(std::vector<double>{36.4, 52.8, 71.2}), 10));
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Accompagnatrice"), U("jour"), jours, 160, 20));
            if (tour != 4) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Déduction de l'acompte du ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, tirage.Un({U("PU HT"), U("Prix unit. HT")})}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 7.5;
        mentions << U("Transport de voyageurs : TVA à 10 %.") << U("Location d'autocar avec conducteur régie par le contrat type de la profession.");
    } else if (genre == gGraines) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, const char*, const char*, double, double, int>> produits = {
            {"SMA260", "Semence maïs grain FAO 260, traitée", "dose 50 000 gr.", 98, 10, 40},
            {"AVL18", "Aliment vache laitière VL 18 granulés", "vrac (q)", 34.5, 10, 0},
            {"APP25", "Aliment complet poules pondeuses", "sac 25 kg", 14.9, 10, 20},
            {"GAZ10", "Mélange gazon rustique", "sac 10 kg", 62, 20, 6},
            {"CCH20", "Croquettes chien adulte", "sac 20 kg", 39.9, 20, 6},
            {"FCL400", "Fil de clôture électrique 3 brins", "bobine 400 m", 28.5, 20, 5},
            {"PAC180", "Piquet acacia fendu 1,80 m", "u", 3.2, 20, 100},
            {"SBL25", "Semence blé tendre certifiée R2", "sac 25 kg", 24.8, 10, 40}};
        const bool remises = professionnel && tirage.De(0, 1);
        for (int i = 0, n = tirage.De(3, 5); i < n; ++i) {
            const auto& [ref, nom, cond, prix, taux, nb] = produits[size_t(AIndice + i * 3) % produits.size()];
            // Bulk feed by the hundredweight, with its half.
            const double q = nb == 0 ? tirage.De(20, 80) / 2.0 : tirage.De(1, nb);
            TkArticleGroupe a = ArticleGroupe(U(nom), {}, q, prix, taux, remises && q >= 10 ? tirage.Un(std::vector<double>{3, 5}) : 0);
            a.Ref = U(ref), a.Complement = U(cond);
            g.Articles.append(a);
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cComplement, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.begin() + 5, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cComplement, tirage.Un({U("Cond."), U("Condit.")})}, {cQte, U("Qté")}, {cPu, U("PU HT")},
                  {cRemise, U("Rem. %")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cComplement] = 2.2;
        largeurs[cDes] = 16.5 - 1.9 - 2.2 - 1.4 - 2.3 - 2.6 - 1.5 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise quantitative accordée à partir de 10 unités.");
        mentions << U("Semences certifiées : étiquettes officielles sur chaque sac. Marchandise voyageant aux risques du destinataire.");
    } else if (genre == gPiano) {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const bool contrat = professionnel && tirage.De(0, 1);
        g.Articles.append(ArticleGroupe(contrat ? U("Accord sous contrat d'entretien annuel, passage ") + QString::number(tirage.De(1, 4)) + U(" sur 4")
                                        : U("Accord du piano au diapason ") + tirage.Un({U("440"), U("442")}) + U(" Hz"),
                                        {}, 1, tirage.Un(std::vector<double>{75, 85, 95}), taux));
        if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Second accord de stabilisation (piano non accordé depuis plusieurs années)"), {}, 1, 55, taux));
        if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Réglage de la mécanique et des étouffoirs, l'heure"), {}, tirage.De(1, 4) / 2.0, 60, taux));
        if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Remplacement de corde filée (basses)"), {}, tirage.De(1, 3), 28, taux));
        if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Harmonisation des marteaux (piquage des feutres)"), {}, 1, 120, taux));
        g.Articles.append(ArticleGroupe(U("Déplacement zone ") + QString::number(tirage.De(1, 3)), {}, 1, tirage.Un(std::vector<double>{15, 25, 35}), taux));
        colonnes = {cDes, cQte, cPu, cMontant};
        if (!franchise) colonnes.push_back(cTaux);
        titres = {{cDes, tirage.Un({U("Prestation"), U("Désignation")})}, {cQte, U("Qté")}, {cPu, U("Prix")}, {cMontant, U("Montant")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 10.2 - (franchise ? 0 : 1.5);
        if (franchise) {
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << U("TVA non applicable, art. 293 B du CGI.");
        } else {
            titres[cPu] = U("PU HT"), titres[cMontant] = U("Montant HT");
        }
        mentions << U("Un accord par an au minimum est conseillé ; éviter la proximité d'un radiateur.");
    } else {
        if (acompte) {
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            const double montantDevis = tirage.De(60, 140) * 25;
            g.Articles.append(ArticleGroupe(U("Acompte à la signature du devis n° ") + devis + U("\nMontant des prestations du devis : ") + tirage.Argent(montantDevis) + U(" HT"), {}, 1,
                                            Centimes(montantDevis * 0.3), 20));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            TkGroupeLignes& g1 = OuvrirGroupe(groupes, U("Prestations courantes"), sousTotaux ? U("Sous-total prestations courantes") : QString());
            static const std::vector<std::pair<const char*, double>> cercueils = {
                {"Cercueil chêne massif 22 mm, 4 poignées laiton\nCuvette étanche, capiton satin, plaque gravée", 1650},
                {"Cercueil pin verni 18 mm, 4 poignées\nCuvette étanche, capiton coton", 1090},
                {"Cercueil crémation peuplier, 4 poignées\nCapiton coton, plaque d'identité", 890}};
            const auto& [cercueil, prixCercueil] = cercueils[size_t(AIndice / 6) % cercueils.size()];
            g1.Articles.append(ArticleGroupe(U(cercueil), {}, 1, prixCercueil, 20));
            g1.Articles.append(ArticleGroupe(U("Porteurs pour la cérémonie"), {}, 4, 95, 20));
            g1.Articles.append(ArticleGroupe(U("Corbillard avec chauffeur\nTransport du défunt après mise en bière"), {}, 1, tirage.Un(std::vector<double>{290, 340}), 10));
            g1.Articles.append(ArticleGroupe(U("Démarches et formalités administratives"), {}, 1, 180, 20));
            if (tirage.De(0, 1)) {
                TkGroupeLignes& g2 = OuvrirGroupe(groupes, U("Prestations complémentaires optionnelles"), sousTotaux ? U("Sous-total prestations optionnelles") : QString());
                g2.Articles.append(ArticleGroupe(U("Soins de conservation (thanatopraxie)"), {}, 1, 420, 20));
                g2.Articles.append(ArticleGroupe(U("Séjour en chambre funéraire, par jour"), {}, tirage.De(2, 5), 85, 20));
                if (tirage.De(0, 1)) g2.Articles.append(ArticleGroupe(U("Plaque funéraire granit gravée"), {}, 1, 145, 20));
            }
            TkGroupeLignes& g3 = OuvrirGroupe(groupes, U("Frais avancés pour le compte de la famille"), sousTotaux ? U("Sous-total frais avancés") : QString());
            g3.Articles.append(ArticleGroupe(U("Taxe d'inhumation, mairie de ") + U(c[2]).section(u' ', 1, -1) + U(" (débours)"), {}, 1, tirage.Un(std::vector<double>{25, 40, 60}), 0));
            if (tirage.De(0, 1)) g3.Articles.append(ArticleGroupe(U("Avis de décès dans la presse locale (débours)"), {}, 1, tirage.Un(std::vector<double>{148.8, 212.4}), 0));
            if (tour == 4) motDejaRegle = U("Versement de l'assureur (contrat obsèques) reçu le ") + DateHuit(verse, 0);
            else if (tour != 1) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Acompte reçu le ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cQte, cPu, cMontant, cTaux};
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 8.7;
        motsHt = {U("Total HT"), U("Montant HT"), U("Total des prestations HT")};
        mentions << U("Les frais avancés pour le compte de la famille (débours) ne sont pas soumis à la TVA.")
                 << U("Devis établi conformément au modèle de devis réglementaire des opérateurs funéraires.");
    }

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const bool sansTva = franchise;
    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, sansTva, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste à payer"), U("Net à payer")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, sansTva, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Montant remboursé par virement sous 15 jours."), U("Cet avoir sera déduit de votre prochaine facture.")});
    else if (genre == gPiano && franchise)
        pied << U("Règlement à réception, par chèque à l'ordre d'Olivier Marchand ou en espèces. Pas d'escompte pour paiement anticipé.");
    else
        pied << VirementSix(tirage, {U("Règlement par virement - IBAN FR76 "), U("Coordonnées bancaires : IBAN FR76 ")}, {U("CCBPFRPPNTE"), U("AGRIFRPP835"), U("CMCIFR2A")})
             << (professionnel ? U("Pénalités de retard : trois fois le taux d'intérêt légal ; indemnité forfaitaire pour frais de recouvrement : 40 €.")
                               : U("Aucun escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireDouziemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(12, DessinerDouziemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
