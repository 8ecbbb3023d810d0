#pragma once
// The import benchmark's twentieth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   horloger     a watch and clock repairer invoicing private customers and jewellers: the repair ticket in a
//                Ticket | Désignation | Qté | PU HT | Montant HT | TVA table, a service over two rows (« Révision
//                complète montre automatique » then « Démontage, nettoyage, huilage, réglage de la marche »), batteries
//                by the piece, a sapphire crystal, a long-case clock repaired with a trip to the home, the water test
//                free now and then, 10 % off the services for a jeweller (a Remise column); the watch's make and
//                serial above the table; a credit note for a strap returned unworn, citing the invoice; all at 20 %.
//   cordonnier   a shoe repairer under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines
//                at 0 %, total = net to pay) invoicing a theatre, a riding club, a hotel or a person: Dépôt | Travail |
//                Qté | Prix | Montant, the day each pair was left in the date column, resoling by the pair, heels,
//                zips on riding boots over two rows, keys cut by the piece, 10 % off from ten pairs, the polish free;
//                one in five a shoe-repair company at 20 %.
//   diagnostic   a property surveyor's reports before a sale or a letting, invoiced to an owner, an estate agent or
//                a notary: the property, its address, its cadastral parcel and its year of building above the table,
//                Code | Diagnostic | Qté | PU HT | Remise % | Total HT, the energy report, asbestos, lead, electricity,
//                gas, termites, floor area, the risks statement free, 15 % off each report in a pack of four or more;
//                a credit note for a report invoiced twice, citing the invoice; all at 20 %.
//   animation    a DJ for weddings, birthdays and company parties: the event, its day and its venue above the
//                table, sections « Animation », « Son et lumière », « Déplacement » with or without subtotals,
//                Désignation | Qté | Unité | PU HT | Total HT, the evening at a package over two rows, extra hours,
//                lights, a smoke machine, a wireless microphone free, the kilometres beyond thirty; a deposit invoice
//                at the booking (« Acompte de 30 % à la réservation »), balance invoices deducting it; all at 20 %.
//   climatisation a heat-pump and air-conditioning installer: the site and the quote above the table, sections
//                « Fourniture », « Pose », « Mise en service », Désignation | Qté | U | PU HT | Total HT | TVA, an
//                air-to-water heat pump in a home over two years old at 5,5 %, air-to-air units at 10 %, the first
//                year of the maintenance contract at 20 %, pipes by the metre to one decimal, labour by the hour, a
//                « Remise commerciale » line now and then, the technical visit free; a deposit invoice, balances.
//   broderie     an embroidery workshop marking clothes for clubs and firms: the order and the proof's approval above
//                the table, Réf. | Article | Qté | PU HT | Remise % | Montant HT, polos and hoodies over two rows
//                (the garment, then its colour and fabric), caps, names embroidered by the piece, the logo's
//                programme at a package or free when already made, 5 % off from fifty pieces; a credit note for
//                pieces taken back, citing the invoice; one in five an embroiderer under the small-business exemption.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « Facture de réparation » (the watch repairer), « Facture de
// prestation » (the DJ), « FACTURE D'ACOMPTE », « Facture d'acompte », « Facture de solde », « AVOIR », « Avoir »,
// « Facture d'avoir ».
// Number labels: « N° », « Facture n° », « Réf. facture », « Pièce n° », « Numéro », « Avoir n° », the number after
// the title on the same line, « N° » in a bordered cell, the number in a sentence with the date.
// Date labels: « Date », « Date de facture : », « Facturé le », « Du », « Ville, le D », « du D » after the number.
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the repair ticket's, the pairs' days of deposit, the order's, the surveyor's visit, the event's day,
// the quote's, the works' days, the proof's approval, the deposit's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// repair tickets, the watch's serial, the surveyor's certification, the cadastral parcel, the year of building, the
// floor area, the booking contract, the installer's refrigerant certificate, the heat pump's power, the order's, the
// quote's, the corrected invoice's, the client's account.
// Totals: « Total HT », « Montant HT », « Total hors taxes », « Sous-total », « Total », « Base HT »; VAT « TVA 5,5 % »,
// « TVA 10 % », « TVA 20 % », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « À payer »,
// « Reste à payer », « Solde à régler », « Total à régler ».
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent. The truth of a credit note is its amounts as
// printed.
// Included by Kelto.Import.bench.cpp after the nineteenth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageVingt[] = {"horloger", "cordonnier", "diagnostic", "animation", "climatisation", "broderie"};

// Draws the invoice AIndice of the twentieth set.
inline TkDocumentSix DessinerVingtiemeSerie(int AIndice) {
    enum { gHorloger, gCordonnier, gDiagnostic, gAnimation, gClimatisation, gBroderie, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageVingt));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    TkTirageSix tirage(uint32_t(AIndice) * 2654435761u + 31337u, b);

    f.Date = QDate(2023, 2, 6).addDays(tirage.De(0, 1040));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the watch repairer's, the surveyor's and the embroiderer's, deposit invoices among
    // the DJ's and the installer's; the shoe repairer under the small-business exemption but once, the embroiderer once.
    const bool avoir = (genre == gHorloger && tour == 3) || (genre == gDiagnostic && tour == 1) || (genre == gBroderie && tour == 4);
    const bool acompte = (genre == gAnimation && tour == 1) || (genre == gClimatisation && tour == 2);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = (genre == gCordonnier && tour != 1) || (genre == gBroderie && tour == 2);
    const bool solde = (genre == gAnimation && (tour == 2 || tour == 3)) || (genre == gClimatisation && (tour == 3 || tour == 4));

    switch (genre) {
    case gHorloger: f.Numero = (avoir ? U("AV") : U("H")) + QString::number(annee % 100) + tirage.Chiffres(avoir ? 3 : 4); break;
    case gCordonnier: f.Numero = QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gDiagnostic: f.Numero = (avoir ? U("AVD") : U("DIAG")) + f.Date.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(3); break;
    case gAnimation: f.Numero = (acompte ? U("FA") : U("F")) + QString::number(annee) + tirage.Chiffres(3); break;
    case gClimatisation: f.Numero = (acompte ? U("ACP-") : U("FC-")) + tirage.Chiffres(5); break;
    default: f.Numero = (avoir ? U("AV") : U("BR")) + QString::number(annee % 100) + u'/' + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurVingt {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurVingt> vendeurs[kGenres] = {
        {{"Horlogerie Vasseur", "Réparation de montres et pendules, piles, bracelets", "21 rue Saint-Jean", "25000 Besançon"},
         {"SARL L'Atelier du Temps", "Horlogerie, restauration de pendules anciennes", "6 place du Martroi", "45000 Orléans"}},
        {{"Marc Tessier - Cordonnerie du Centre", "Cordonnerie, clés, travaux du cuir", "14 rue de la République", "71100 Chalon-sur-Saône"},
         {"SARL Cordonnerie Moderne", "Cordonnerie, reproduction de clés, maroquinerie", "3 rue Gambetta", "71100 Chalon-sur-Saône"}},
        {{"Diag Immo Savoie", "Diagnostics immobiliers avant vente et location", "58 avenue de Genève", "74000 Annecy"},
         {"SARL Expertises Habitat Conseil", "Diagnostics techniques, mesurages, DPE", "9 rue du Lac", "73100 Aix-les-Bains"}},
        {{"DJ Nico Events", "Animation DJ, mariages, soirées privées et d'entreprise", "2 impasse des Musiciens", "49000 Angers"},
         {"SAS Sonolux Animation", "Sonorisation, éclairage, animation d'événements", "ZA de la Croix Blanche", "49070 Beaucouzé"}},
        {{"Clim Confort Occitanie", "Pompes à chaleur, climatisation, entretien", "ZAC du Mas de Grille, 15 rue Ampère", "34430 Saint-Jean-de-Védas"},
         {"SARL Thermi Sud Énergies", "Chauffage, pompes à chaleur, froid et climatisation", "410 avenue de Nîmes", "30900 Nîmes"}},
        {{"Camille Roux - Fil & Logo", "Broderie personnalisée, marquage textile", "7 rue des Brodeuses", "59100 Roubaix"},
         {"SARL Brod'Nord Textiles", "Broderie et marquage de vêtements pour clubs et entreprises", "120 rue de Lannoy", "59100 Roubaix"}},
    };
    const bool seuleExemptee = genre == gCordonnier || genre == gBroderie;
    const size_t iVendeur = seuleExemptee ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurVingt& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    // A mobile number starts with 06 or 07, a land line with 01 to 05.
    const bool mobile = tirage.De(0, 2) == 0;
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(", "), U(" - "), U(" • ")}) + U(v.Ville),
                          (mobile ? U("Mobile ") : tirage.Un({U("Tél. "), U("Téléphone : ")})) + U("0") + QString::number(mobile ? tirage.De(6, 7) : tirage.De(1, 5)) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (franchise) entete << U("Entrepreneur individuel - SIRET ") + siren + u' ' + tirage.Chiffres(5) + (genre == gCordonnier ? U(" - inscrit au répertoire des métiers") : QString());
    else {
        if (iVendeur == 1) entete << U("Société au capital de ") + QString::number(tirage.De(3, 60) * 1000) + U(" € - RCS ") + ville + u' ' + siren;
        else entete << U("RCS ") + ville + u' ' + siren;
        entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - Code NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25))
               << tirage.Un({U("N° TVA intracom. FR"), U("TVA : FR"), U("Identifiant TVA FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    }
    if (genre == gDiagnostic) entete << U("Certification n° CPDI") + tirage.Chiffres(4) + U(" - assurance RC professionnelle n° ") + tirage.Chiffres(8);
    else if (genre == gClimatisation) entete << U("Attestation de capacité fluides frigorigènes n° ") + tirage.Chiffres(6) + U(" - garantie décennale n° ") + tirage.Chiffres(7);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Mme Isabelle Perrot", "17 rue Battant", "25000 Besançon"}, {"Bijouterie Lambert", "4 Grande Rue", "25000 Besançon"},
         {"M. Alain Marchal", "La Côte aux Loups", "25720 Beure"}, {"Joaillerie Les Ors du Doubs", "30 rue des Granges", "25000 Besançon"}},
        {{"Théâtre municipal de Chalon", "Place de l'Hôtel de Ville", "71100 Chalon-sur-Saône"}, {"Centre équestre du Val de Saône", "Route de Verdun", "71350 Allerey-sur-Saône"},
         {"Hôtel Le Saint-Régis", "22 boulevard de la République", "71100 Chalon-sur-Saône"}, {"M. Hervé Bonnin", "8 rue du Pont", "71530 Crissey"}},
        {{"Mme Nathalie Combe", "12 chemin des Crêts", "74940 Annecy-le-Vieux"}, {"Agence Lac et Montagne Immobilier", "3 rue Royale", "74000 Annecy"},
         {"Office notarial Besson et Girod", "27 avenue du Parmelan", "74000 Annecy"}, {"M. et Mme Pierre Vuillet", "Hameau des Granges", "73100 Grésy-sur-Aix"}},
        {{"M. et Mme Thomas Garnier", "15 rue des Ponts-de-Cé", "49000 Angers"}, {"Comité des fêtes de Brissac", "Mairie, place de la République", "49320 Brissac"},
         {"Société Anjou Plastiques", "Parc d'activités du Landreau", "49070 Beaucouzé"}, {"Mme Émilie Chevalier", "6 allée des Rosiers", "49130 Les Ponts-de-Cé"}},
        {{"M. Jacques Fabre", "24 rue des Micocouliers", "34430 Saint-Jean-de-Védas"}, {"Mme Sylvie Bertrand", "Mas de la Garrigue", "30230 Bouillargues"},
         {"SCI Les Terrasses du Lez", "5 rue de la Mogère", "34000 Montpellier"}, {"Cabinet médical des Arènes", "2 boulevard des Arènes", "30000 Nîmes"}},
        {{"Football Club de Wattrelos", "Stade Lucien Montagne", "59150 Wattrelos"}, {"Boulangerie Paul et Fils", "45 rue de Lille", "59100 Roubaix"},
         {"Association Roubaix Triathlon", "Salle Decarnin, rue de Barbieux", "59100 Roubaix"}, {"Garage Delcourt Automobiles", "210 boulevard de Fourmies", "59100 Roubaix"}},
    };
    const size_t iClient = (size_t(tour) + size_t(tirage.De(0, 3))) % 4;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Destinataire :"), U("À l'attention de"), U("Client"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 2) == 0) blocClient << tirage.Un({U("N° client : "), U("Compte ")}) + U("C") + tirage.Chiffres(5);

    const bool echeance = !avoir && tirage.De(0, 2) != 0;
    if (echeance) {
        if (franchise) f.Echeance = f.Date;
        else if (genre == gAnimation && acompte) f.Echeance = f.Date.addDays(8);
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 15, 30, 45}));
    }
    const QString motEcheance = tirage.Un({U("Date d'échéance : "), U("À régler avant le "), U("Échéance le "), U("Payable le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 1) ? U("Facture de solde")
                          : genre == gHorloger && tirage.De(0, 2) == 0 ? U("Facture de réparation")
                          : genre == gAnimation && tirage.De(0, 2) == 0 ? U("Facture de prestation")
                                                                        : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture n° "), U("Réf. facture : "), U("Pièce n° "), U("Numéro : ")});
    const QString motDate = tirage.Un({U("Date de facture : "), U("Facturé le "), U("Date : "), U("Du ")});

    QStringList autres;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 10) : -tirage.De(20, 80));
    const QDate verse = commande.addDays(tirage.De(0, 4));
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    // The DJ's event falls after the deposit invoice and a few days before the others.
    const QDate evenement = acompte ? f.Date.addDays(tirage.De(60, 200)) : f.Date.addDays(-tirage.De(1, 9));
    QString motReference, reference;
    if (genre == gHorloger) {
        motReference = U("Ticket"), reference = U("T") + tirage.Chiffres(5);
        if (avoir)
            autres << U("Avoir sur notre facture n° H") + QString::number(mois.year() % 100) + tirage.Chiffres(4) + U(" du ") + DateHuit(mois.addDays(tirage.De(0, 20)), 0);
        else
            autres << U("Ticket de dépôt ") + reference + U(" du ") + DateHuit(commande, tirage.FormeDate)
                   << tirage.Un({U("Montre automatique acier, n° de boîte "), U("Chronographe, n° de série "), U("Pendule comtoise, mouvement n° ")}) + tirage.Chiffres(6);
    } else if (genre == gCordonnier) {
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        autres << U("Travaux déposés en ") + reference + tirage.Un({U(", bons de dépôt joints"), U(", détail par dépôt ci-dessous")});
    } else if (genre == gDiagnostic) {
        motReference = U("Mission"), reference = U("M") + QString::number(annee % 100) + u'-' + tirage.Chiffres(4);
        const QString bien = tirage.Un({U("Maison individuelle, 5 pièces, "), U("Appartement T3, "), U("Appartement T2 en copropriété, ")}) + QString::number(tirage.De(38, 160)) + U(" m²");
        autres << U("Bien : ") + bien + U(", construit en ") + QString::number(tirage.Un(std::vector<int>{1938, 1962, 1975, 1991, 2004}))
               << U("Adresse du bien : ") + U(c[1]) + U(", ") + U(c[2]) + U(" - cadastre section ") + QChar(u'A' + tirage.De(0, 25)) + QChar(u'B' + tirage.De(0, 20)) + U(" n° ") + QString::number(tirage.De(12, 980))
               << U("Visite du ") + DateHuit(f.Date.addDays(-tirage.De(1, 12)), 3) + U(", mission ") + reference;
        if (avoir) autres << U("Annule la ligne DPE facturée deux fois sur la facture n° DIAG") + mois.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(3);
    } else if (genre == gAnimation) {
        motReference = U("Contrat"), reference = U("CT-") + QString::number(annee) + u'-' + tirage.Chiffres(3);
        const QString fete = professionnel ? tirage.Un({U("Soirée de fin d'année"), U("Fête annuelle"), U("Soirée dansante")}) : tirage.Un({U("Mariage"), U("Anniversaire 40 ans"), U("Mariage")});
        autres << U("Événement : ") + fete + U(", le ") + DateHuit(evenement, 4)
               << U("Lieu : ") + tirage.Un({U("Domaine de la Roche, 49610 Juigné-sur-Loire"), U("Salle des fêtes de Brissac"), U("Château de la Motte, 49330 Châteauneuf")})
               << U("Contrat n° ") + reference + U(" signé le ") + DateHuit(commande, tirage.FormeDate);
    } else if (genre == gClimatisation) {
        motReference = U("Devis"), reference = U("D") + QString::number(annee) + u'-' + tirage.Chiffres(4);
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2]) << U("Selon devis ") + reference + U(" accepté le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte) autres << U("Travaux réalisés du ") + DateHuit(f.Date.addDays(-tirage.De(8, 20)), 3) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(0, 5)), 3);
    } else {
        motReference = U("Commande"), reference = U("CMD") + tirage.Chiffres(5);
        if (avoir)
            autres << U("Avoir sur la facture n° BR") + QString::number(mois.year() % 100) + u'/' + tirage.Chiffres(4) << U("Motif : broderie décalée, pièces reprises");
        else
            autres << U("Votre commande ") + reference + U(" - BAT validé le ") + DateHuit(commande.addDays(tirage.De(1, 5)), tirage.FormeDate)
                   << tirage.Un({U("Logo brodé cœur, 8 cm, 6 couleurs"), U("Logo brodé dos, 25 cm, 4 couleurs"), U("Logo cœur et dos")});
    }

    // The header, in one of five arrangements.
    const int formeEnTete = tirage.De(0, 4);
    if (formeEnTete == 0) {
        // The seller's name and letterhead centred-left, then the title, number and date on the right, the client under.
        tirage.Texte(U(v.Nom), true, 15);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 15, true);
        tirage.Texte(motNumero + f.Numero, false, 10, true);
        tirage.Texte(motDate + date, false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'));
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 1) {
        // A bordered strip of labels over values (number, date, due date, reference), the seller above, the client below.
        tirage.Texte(U(v.Nom) + U(" - ") + entete.join(U(" - ")), false, 8);
        tirage.Texte(QString());
        tirage.Texte(titre.toUpper(), true, 16);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(U("N°"), true), TexteSix(U("Date"), true), TexteSix(U("Échéance"), true), TexteSix(motReference, true)}};
        refs.Corps = {{TexteSix(f.Numero), TexteSix(date), TexteSix(echeance ? DateHuit(f.Echeance, tirage.FormeDate) : U("à réception")), TexteSix(reference)}};
        refs.Largeurs = {4.2, 3.8, 3.8, 5.2};
        b.append(refs);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
    } else if (formeEnTete == 2) {
        // The title over the page, then the seller on the left and the number, date and client stacked on the right.
        tirage.Texte(titre, true, 18);
        tirage.Texte(QString());
        TkBlocSix parties;
        parties.Tableau = true, parties.Bordures = false, parties.Largeurs = {8.0, 9.0};
        QStringList droite = {motNumero + f.Numero, motDate + date};
        if (echeance) droite << motEcheance + DateHuit(f.Echeance, tirage.FormeDate);
        droite << QString() << blocClient;
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(droite.join(u'\n'))}};
        b.append(parties);
    } else if (formeEnTete == 3) {
        // The seller on top, the client on the right as for a window envelope, then « Ville, le D » and the number.
        tirage.Texte(U(v.Nom), true, 13);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(ville + U(", le ") + DateHuit(f.Date, tirage.Un(std::vector<int>{0, 1, 4})), false, 10, true);
        tirage.Texte(titre + u' ' + (avoir ? U("n° ") : tirage.Un({U("n° "), U("N° ")})) + f.Numero, true, 14);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else {
        // The seller and the client in a bordered frame without titles, the number and the date in one line under it.
        TkBlocSix deux;
        deux.Tableau = true, deux.Bordures = true, deux.Largeurs = {8.5, 8.5};
        deux.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(blocClient.join(u'\n'))}};
        b.append(deux);
        tirage.Texte(QString());
        tirage.Texte((avoir ? U("Avoir n° ") : acompte ? U("Facture d'acompte n° ") : U("Facture n° ")) + f.Numero + U(" du ") + date, true, 13);
        tirage.Texte(motReference + U(" : ") + reference, false, 9);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    }
    tirage.Texte(QString());

    // The lines, by trade.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.8}, {cComplement, 2.4}, {cUnite, 1.2}, {cQte, 1.5}, {cPu, 2.3}, {cRemise, 1.5}, {cMontant, 2.6}, {cTaux, 1.4}};
    std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total hors taxes")};
    std::vector<QString> motsTtc = avoir ? std::vector<QString>{U("Total TTC"), U("Montant TTC de l'avoir"), U("Total avoir TTC")}
                                         : std::vector<QString>{U("Total TTC"), U("Montant TTC"), U("Net à payer"), U("À payer")};
    QStringList mentions;
    QString motDejaRegle;
    const auto avecRemise = [&] {
        return std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleGroupe& a) { return a.Remise != 0; });
        });
    };
    const auto avecRef = [](const QString& ARef, TkArticleGroupe AA) {
        AA.Ref = ARef;
        return AA;
    };
    const std::vector<QString> exemption = {U("TVA non applicable, art. 293 B du CGI"), U("TVA non applicable - article 293 B du CGI"),
                                            U("Franchise en base de TVA : TVA non applicable, art. 293 B du CGI.")};

    if (genre == gHorloger) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        if (avoir) {
            g.Articles.append(avecRef(reference, ArticleGroupe(U("Reprise bracelet cuir de veau 20 mm\nretourné non porté, boucle acier"), {}, 1, 37.5, 20)));
            if (tirage.De(0, 1)) g.Articles.append(avecRef(reference, ArticleGroupe(U("Remplacement de pile non effectué"), {}, tirage.De(1, 2), 12.5, 20)));
        } else {
            static const std::vector<std::tuple<const char*, const char*, double, bool>> travaux = {
                {"Révision complète montre automatique", "Démontage, nettoyage, huilage, réglage de la marche", 180, true},
                {"Remplacement de pile et joint de fond", "Contrôle d'étanchéité 3 bar compris", 12.5, false},
                {"Pose d'un verre saphir bombé", "Ajusté sur la lunette, joint neuf", 68, true},
                {"Révision pendule comtoise", "Mouvement démonté, pivots repolis, réglage de la sonnerie", 240, true}};
            const double remise = professionnel ? 10 : 0;
            bool comtoise = false;
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) {
                const auto& [nom, detail, prix, service] = travaux[size_t(tour + 2 * k) % travaux.size()];
                comtoise = comtoise || prix == 240;
                const bool deuxRangs = tirage.De(0, 2) != 0;
                g.Articles.append(avecRef(U("T") + tirage.Chiffres(5), ArticleGroupe(deuxRangs ? U(nom) + u'\n' + U(detail) : U(nom), {}, service ? 1 : tirage.De(1, 4), prix, 20,
                                                                                    service ? remise : 0)));
            }
            if (comtoise) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Déplacement à domicile, dépose et repose de la pendule"), {}, 1, 45, 20)));
            if (tirage.De(0, 1)) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Bracelet cuir de veau 20 mm, boucle acier"), {}, 1, 37.5, 20)));
            if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Test d'étanchéité, offert"), {}, 1, 0, 20)));
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, tirage.Un({U("Ticket"), U("N° dépôt")})}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise")},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.6;
        largeurs[cDes] = 16.5 - 1.6 - 1.5 - 2.3 - 2.6 - 1.4 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise professionnelle de 10 % sur la main-d'œuvre.");
        mentions << U("Réparation garantie un an, hors chocs et oxydation.");
    } else if (genre == gCordonnier) {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        QDate jour = mois.addDays(tirage.De(0, 6));
        const int formeJour = tirage.Un(std::vector<int>{3, 0, 2});
        static const std::vector<std::tuple<const char*, double, bool>> travaux = {
            {"Ressemelage cuir complet, cousu (la paire)", 65, true}, {"Talons bonbouts (la paire)", 18, true},
            {"Patins caoutchouc antidérapants (la paire)", 22, true}, {"Bottes d'équitation : fermeture éclair\nfourniture et pose, côté mollet", 38, true},
            {"Reproduction de clé plate", 4.5, false}, {"Teinture et rénovation du cuir (la paire)", 30, true}};
        for (int k = 0, n = tirage.De(2, 5); k < n; ++k) {
            const auto& [nom, prix, paire] = travaux[size_t(AIndice + k) % travaux.size()];
            const int nb = paire ? (professionnel ? tirage.De(2, 16) : tirage.De(1, 2)) : tirage.De(2, 12);
            g.Articles.append(avecRef(DateHuit(jour, formeJour), ArticleGroupe(U(nom), {}, nb, prix, taux, (paire && nb >= 10) ? 10 : 0)));
            jour = jour.addDays(tirage.De(2, 7));
        }
        if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Cirage et lacets neufs, offerts"), {}, 1, 0, taux)));
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, tirage.Un({U("Dépôt"), U("Date")})}, {cDes, tirage.Un({U("Travail"), U("Prestation")})}, {cQte, U("Qté")}, {cPu, U("Prix")},
                  {cRemise, U("Remise %")}, {cMontant, U("Montant")}};
        largeurs[cRef] = 1.9;
        largeurs[cDes] = 16.5 - 1.9 - 1.5 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("10 % de remise à partir de dix paires.");
        if (franchise) {
            motsHt = {U("Total"), U("Total des travaux")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << tirage.Un(exemption);
        }
    } else if (genre == gDiagnostic) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, const char*, double>> rapports = {
            {"DPE", "Diagnostic de performance énergétique\nméthode 3CL, logement", 140},
            {"AMI", "Repérage amiante avant vente", 110},
            {"ELEC", "État de l'installation intérieure d'électricité", 95},
            {"GAZ", "État de l'installation intérieure de gaz", 95},
            {"TERM", "État relatif à la présence de termites", 90},
            {"PLB", "Constat de risque d'exposition au plomb (CREP)", 120},
            {"CAR", "Mesurage de la surface privative", 70}};
        if (avoir) {
            const auto& [code, nom, prix] = rapports[0];
            g.Articles.append(avecRef(U(code), ArticleGroupe(U(nom), {}, 1, prix, 20, tirage.Un(std::vector<double>{0, 15}))));
        } else {
            const int n = tirage.De(2, 6);
            const double remise = n >= 4 ? 15 : 0;
            for (int k = 0; k < n; ++k) {
                const auto& [code, nom, prix] = rapports[size_t(k == 0 ? 0 : (AIndice + k) % (rapports.size() - 1) + 1)];
                g.Articles.append(avecRef(U(code), ArticleGroupe(U(nom), {}, 1, prix, 20, remise)));
            }
            if (tirage.De(0, 1)) g.Articles.append(avecRef(U("ERP"), ArticleGroupe(U("État des risques et pollutions, offert"), {}, 1, 0, 20)));
            if (tirage.De(0, 3) == 0) g.Articles.append(avecRef(U("DEP"), ArticleGroupe(U("Frais de déplacement hors agglomération"), {}, 1, 35, 20)));
            if (remise != 0) mentions << U("Pack vente : 15 % de remise sur chaque diagnostic à partir de quatre.");
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Code")}, {cDes, U("Diagnostic")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise %")}, {cMontant, U("Total HT")}};
        largeurs[cRef] = 1.4;
        largeurs[cDes] = 16.5 - 1.4 - 1.5 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        mentions << U("Rapports transmis par voie électronique le jour de la facture.");
    } else if (genre == gAnimation) {
        if (acompte) {
            const double montantContrat = tirage.De(24, 64) * 50;
            OuvrirGroupe(groupes).Articles.append(ArticleGroupe(U("Acompte de 30 % à la réservation, contrat ") + reference + U("\nMontant de la prestation : ") +
                                                                    tirage.Argent(montantContrat) + U(" HT"),
                                                                U("forfait"), 1, Centimes(montantContrat * 0.3), 20));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            TkGroupeLignes& ani = OuvrirGroupe(groupes, U("Animation"), sousTotaux ? U("Sous-total animation") : QString());
            ani.Articles.append(ArticleGroupe(tirage.Un({U("Animation DJ soirée complète\nde 19 h à 3 h, vin d'honneur compris"), U("Animation DJ et présentation de la soirée\n8 heures, playlist préparée avec vous")}),
                                              U("forfait"), 1, tirage.Un(std::vector<double>{890, 990, 1090}), 20));
            if (const int heures = tirage.De(0, 3); heures > 0) ani.Articles.append(ArticleGroupe(U("Heure supplémentaire après 3 h"), U("h"), heures, 90, 20));
            if (tirage.De(0, 2) == 0) ani.Articles.append(ArticleGroupe(U("Sonorisation de la cérémonie laïque"), U("forfait"), 1, 250, 20));
            TkGroupeLignes& son = OuvrirGroupe(groupes, U("Son et lumière"), sousTotaux ? U("Sous-total matériel") : QString());
            son.Articles.append(ArticleGroupe(U("Éclairage de piste, lyres et jeux de lumière"), U("forfait"), 1, 180, 20));
            if (tirage.De(0, 1)) son.Articles.append(ArticleGroupe(U("Fumée lourde pour l'ouverture de bal"), U("forfait"), 1, 120, 20));
            if (tirage.De(0, 2) == 0) son.Articles.append(ArticleGroupe(U("Micro sans fil supplémentaire, offert"), U("u"), 1, 0, 20));
            TkGroupeLignes& dep = OuvrirGroupe(groupes, U("Déplacement"));
            dep.Articles.append(ArticleGroupe(U("Frais kilométriques au-delà de 30 km (aller-retour)"), U("km"), tirage.De(12, 140), 0.6, 20));
            if (solde) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Acompte réglé à la réservation le ")}) + DateHuit(verse, 3);
        }
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        titres = {{cDes, tirage.Un({U("Désignation"), U("Prestation")})}, {cQte, U("Qté")}, {cUnite, U("Unité")}, {cPu, U("PU HT")}, {cMontant, U("Total HT")}};
        largeurs[cUnite] = 1.6;
        largeurs[cDes] = 16.5 - 1.5 - 1.6 - 2.3 - 2.6;
        mentions << U("Droits de diffusion musicale à la charge de l'organisateur.");
    } else if (genre == gClimatisation) {
        const bool pac = tour % 2 == 0;
        const double tauxTravaux = pac ? 5.5 : 10;
        if (acompte) {
            const double montantDevis = tirage.De(80, 320) * 50;
            OuvrirGroupe(groupes).Articles.append(ArticleGroupe(U("Acompte 40 % à la commande, devis ") + reference + U("\n") +
                                                                    (pac ? U("Pompe à chaleur air/eau") : U("Climatisation réversible multi-split")) +
                                                                    U(", total du devis ") + tirage.Argent(montantDevis) + U(" HT"),
                                                                U("ens."), 1, Centimes(montantDevis * 0.4), tauxTravaux));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            TkGroupeLignes& fou = OuvrirGroupe(groupes, U("FOURNITURE"), sousTotaux ? U("Sous-total fourniture") : QString());
            if (pac) {
                fou.Articles.append(ArticleGroupe(U("Pompe à chaleur air/eau ") + tirage.Un({U("8 kW"), U("11 kW"), U("14 kW")}) + U("\nUnité extérieure et module hydraulique intérieur"),
                                                  U("u"), 1, tirage.Un(std::vector<double>{6890, 7450, 8320}), tauxTravaux));
                if (tirage.De(0, 1)) fou.Articles.append(ArticleGroupe(U("Ballon d'eau chaude sanitaire 200 l"), U("u"), 1, 1290, tauxTravaux));
            } else {
                fou.Articles.append(ArticleGroupe(U("Unité intérieure murale 2,5 kW, réversible"), U("u"), tirage.De(2, 4), 690, tauxTravaux));
                fou.Articles.append(ArticleGroupe(U("Unité extérieure multi-split"), U("u"), 1, tirage.Un(std::vector<double>{1650, 2180}), tauxTravaux));
            }
            TkGroupeLignes& pos = OuvrirGroupe(groupes, U("POSE"), sousTotaux ? U("Sous-total pose") : QString());
            pos.Articles.append(ArticleGroupe(pac ? U("Liaisons hydrauliques isolées") : U("Liaisons frigorifiques et goulotte"), U("ml"), tirage.De(40, 180) / 10.0,
                                              pac ? 42 : 36, tauxTravaux));
            pos.Articles.append(ArticleGroupe(U("Main-d'œuvre de pose"), U("h"), tirage.De(8, 24), 55, tauxTravaux));
            if (tirage.De(0, 2) == 0) pos.Articles.append(ArticleGroupe(U("Remise commerciale"), U("forfait"), 1, -tirage.Un(std::vector<double>{100, 150, 200}), tauxTravaux));
            TkGroupeLignes& mes = OuvrirGroupe(groupes, U("MISE EN SERVICE"));
            mes.Articles.append(ArticleGroupe(U("Mise en service, tirage au vide et contrôle d'étanchéité"), U("forfait"), 1, pac ? 250 : 180, tauxTravaux));
            if (tirage.De(0, 1)) mes.Articles.append(ArticleGroupe(U("Contrat d'entretien annuel, première année"), U("forfait"), 1, 180, 20));
            if (tirage.De(0, 2) == 0) mes.Articles.append(ArticleGroupe(U("Visite technique préalable, offerte"), U("forfait"), 1, 0, tauxTravaux));
            if (solde) motDejaRegle = tirage.Un({U("Acompte réglé le "), U("Moins acompte encaissé le ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        titres = {{cDes, tirage.Un({U("Désignation"), U("Description")})}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, U("PU HT")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cUnite] = 1.2;
        largeurs[cDes] = 16.5 - 1.5 - 1.2 - 2.3 - 2.6 - 1.4;
        mentions << (pac ? U("TVA à 5,5 % : travaux d'amélioration énergétique d'un logement achevé depuis plus de deux ans, attestation signée par le client.")
                         : U("TVA à 10 % : travaux dans un logement achevé depuis plus de deux ans, attestation signée par le client."));
    } else {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, const char*, const char*, double>> articles = {
            {"POL", "Polo piqué brodé", "Coton 220 g, coloris marine", 17.9},
            {"SWC", "Sweat à capuche brodé", "Molleton 280 g, coloris gris chiné", 29.5},
            {"CAS", "Casquette brodée", "Coton sergé, fermeture à boucle", 9.8},
            {"VST", "Veste softshell brodée", "Trois couches, coloris noir", 39}};
        if (avoir) {
            const auto& [code, nom, detail, prix] = articles[size_t(tirage.De(0, 1))];
            g.Articles.append(avecRef(U(code), ArticleGroupe(U(nom) + U(" - pièces reprises\n") + U(detail), {}, tirage.De(2, 8), prix, taux)));
        } else {
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) {
                const auto& [code, nom, detail, prix] = articles[size_t(tour + k) % articles.size()];
                const int nb = tirage.De(1, 7) * 10 + tirage.Un(std::vector<int>{0, 0, 2, 5});
                g.Articles.append(avecRef(U(code), ArticleGroupe(tirage.De(0, 2) ? U(nom) + u'\n' + U(detail) : U(nom), {}, nb, prix, taux, nb >= 50 ? 5 : 0)));
            }
            if (tirage.De(0, 1)) g.Articles.append(avecRef(U("PRN"), ArticleGroupe(U("Broderie prénom ou numéro"), {}, tirage.De(8, 30), 3.5, taux)));
            if (tirage.De(0, 1)) g.Articles.append(avecRef(U("PGM"), ArticleGroupe(U("Création du programme de broderie (logo)"), {}, 1, tirage.Un(std::vector<double>{45, 60}), taux)));
            else g.Articles.append(avecRef(U("PGM"), ArticleGroupe(U("Programme de broderie déjà créé, offert"), {}, 1, 0, taux)));
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Article")}, {cQte, U("Qté")}, {cPu, franchise ? U("PU") : U("PU HT")}, {cRemise, U("Remise %")},
                  {cMontant, franchise ? U("Montant") : U("Montant HT")}};
        largeurs[cRef] = 1.3;
        largeurs[cDes] = 16.5 - 1.3 - 1.5 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("5 % de remise à partir de cinquante pièces du même article.");
        if (franchise) {
            motsHt = {U("Total"), U("Total de la commande")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << tirage.Un(exemption);
        }
    }
    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste à payer"), U("Net à payer")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Avoir à valoir sur votre prochaine facture."), U("Montant remboursé par virement sous quinze jours.")});
    else if (franchise)
        pied << tirage.Un({U("Paiement à réception, par chèque ou virement."), U("Réglé comptant, pas d'escompte.")})
             << VirementSix(tirage, {U("IBAN FR76 "), U("Mes coordonnées bancaires : FR76 ")}, {U("CCBPFRPPCLE"), U("PSSTFRPPBOR"), U("CMCIFR2A")});
    else
        pied << VirementSix(tirage, {U("Virement sur le compte IBAN FR76 "), U("Coordonnées bancaires : IBAN FR76 "), U("RIB FR76 ")},
                            {U("AGRIFRPP866"), U("CCBPFRPPGRE"), U("CMCIFR2A"), U("BNPAFRPPXXX")})
             << (professionnel ? U("En cas de retard de paiement, pénalités au taux de trois fois le taux d'intérêt légal et indemnité forfaitaire de 40 € pour frais de recouvrement.")
                               : U("Aucun escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireVingtiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(20, DessinerVingtiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
