#pragma once
// The import benchmark's twenty-second set: invoices of six more trades, drawn from how French small businesses'
// invoices look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor
// file, that file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and
// the layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   voilerie     a sail maker's work for sailing clubs, a yacht charter firm and boat owners: the boat and the drop-off
//                slip or the accepted quote above the table, sections « CONFECTION », « RÉPARATIONS », « ENTRETIEN ET
//                HIVERNAGE » with or without subtotals, Réf. | Désignation | Qté | Unité | P.U. HT | Rem. % | Total HT
//                (the codes, the discount and a TVA column present or not), new sails by the square metre to one
//                decimal over two rows (the sail, then its cloth and its reefs), seams by the half hour, eyelets by the
//                piece, washing and storage by the sail, the sea trial free, 10 % off the repairs for the clubs; a
//                deposit invoice (« Acompte 40 % à la commande »), a balance invoice deducting it; all at 20 %.
//   minoterie    an organic flour mill's monthly invoice to bakeries and a wholefood shop: a section per delivery note
//                (« Bon de livraison BL004512 du … », « Livraison du … - BL… », « BL… - 04/03/25 ») with or without
//                « Total BL… », flours at 5,5 % either by the 25 kg sack (Code | Désignation | Cond. | Qté | PU HT | …)
//                or by the quintal (Code | Produit | Qté | U. | Prix/q HT | …, 7 sacks written 1,75 q), 5 kg sacks for
//                the shop, Europe pallets on deposit at 0 % and pallets given back (a negative quantity), the transport
//                at 20 %, a free sample, 3 % off the flours for one bakery; the due date at 30 days end of month; a
//                credit note for wet sacks taken back, citing the invoice.
//   studio       a sound recording studio for a band's association, a record label, an advertising agency or a
//                singer: Date | Prestation | Qté | Unité | PU HT | Remise | Montant HT with the sessions' days (« 14/03 »,
//                14/03/2025 or 14.03.25) or sections « ENREGISTREMENT », « MIXAGE ET MASTERING » without dates, studio
//                days and half days, evening hours, a grand piano's hire, a mix per song over two rows (« Mixage
//                stéréo » then the song's title in quotes) or all songs on one line, mastering by the song, 10 % off the
//                mixes from eight songs, voice-overs by the half hour and radio spots for the agency, the backup disk
//                free; a credit note for a cancelled session invoiced by mistake, citing the invoice; all at 20 %.
//   camping      a campsite's stays for a works council, a school class, a cycling club and a family: the stay's dates,
//                the party and the booking contract above the table, sections « HÉBERGEMENT », « RESTAURATION »,
//                « SERVICES ET ACTIVITÉS », « TAXE DE SÉJOUR » or none, Période | Désignation | Qté | Unité | PU HT |
//                Remise % | Montant HT | TVA (the period column present or not), mobile homes and pitches by the night
//                at 10 %, meals at 10 %, bikes, canoeing and drinks with alcohol at 20 %, the tourist tax per adult
//                and night at 0 % (outside VAT), the pool included free, 8 % off the lodging for the works council; a
//                deposit invoice at the booking, a balance invoice deducting it.
//   cannage      a chair caner and rush seater under the small-business exemption (« TVA non applicable, art. 293 B
//                du CGI », lines at 0 %, total = net to pay) for private clients, an antique dealer and a guest house:
//                Travail | Siège | Nb | Prix | Remise | Total (or the seat first), caning by the seat over two rows
//                (the work, then the pattern or the cane), rush seating, frame regluing, the collection at a package or
//                the travel by the kilometre, the estimate free, 10 % off for the dealer; a credit note for the dealer's
//                discount left off an invoice, citing it; one in five a chair-caning company at 20 %.
//   storiste     a blinds and shutters installer: the site, the signed quote and the fitting's day above the table,
//                sections « FOURNITURE », « POSE », « OPTIONS » with or without subtotals, Réf. | Désignation | Qté | U
//                | PU HT | Montant HT | TVA (the codes present or not, the unit before or after the quantity),
//                insulated roller shutters over two rows at 5,5 % in a home over two years old, an awning, fly screens,
//                a motor for an old shutter and the wiring at 10 %, all at 20 % for a restaurant, fitting by the hour,
//                the remote control free, a « Remise commerciale » line now and then; a deposit invoice (« Acompte de
//                30 % à la signature »), balance invoices deducting it.
//
// Titles: « FACTURE », « Facture », « Facture mensuelle » (the mill), « Facture de prestations » (the studio),
// « Facture de séjour » (the campsite), « Facture de fourniture et pose » (the installer), « FACTURE D'ACOMPTE »,
// « Facture d'acompte », « Facture de solde », « Facture définitive », « AVOIR », « Avoir », « Facture d'avoir ».
// Headers, in six arrangements: the title, the number and the date in one bold line over the seller and the client
// side by side; the client on the right, then the title over « Numéro de facture : », « N° de pièce : », « Date de
// facture : », « Établie le » rows; the number and the date in a sentence (« Veuillez trouver ci-dessous notre facture
// n° X du D. », « Facture n° X établie à Ville le D. », « Réf. X - facture émise le D »); a bordered box of headings
// over values (« Facture N° », « Date », « Code client », « Échéance » or « Règlement »); a letter (« Ville, le D »,
// « Objet : Facture n° X »); the seller on the right and the title on the left over a borderless grid of labels
// beside values (« Réf. », « N° », « Numéro », « Émise le », « Date », « Du »). Beside them the document's reference
// (« Dépôt », « Devis », « Période », « Bon de commande », « Réservation »), or on a credit note the invoice it
// corrects (« Facture d'origine », « Sur facture »).
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the sessions', the deliveries', the stay's, the drop-off's, the quote's, the fitting's, the deposit's,
// the corrected invoice's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// organic certificate, the insurance policy, the campsite's pitches, the boat's length and berth, the delivery notes,
// the lots, the booking contract, the drop-off slips, the quotes, the order, the client's code, the corrected
// invoice's, sizes and per cents in designations.
// Totals: « Total HT », « Montant total HT », « Total net HT », « Base HT », « Total », « Montant total »; VAT « TVA
// 5,5 % », « TVA à 10 % », « TVA 20 % », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer »,
// « Total à payer », « Montant dû », « Total dû », « Reste dû », « Solde à payer »; the credit notes' « Total avoir
// TTC », « Montant de l'avoir ».
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent. The truth of a credit note is its amounts as
// printed.
// Included by Kelto.Import.bench.cpp after the twenty-first set; uses the sixth set's blocks and writers and the
// eighth's date forms. Each section's lines are gathered in a list of their own and the section appended whole, so that
// nothing refers into the list of sections while it grows.

const char* const kMisesEnPageVingtDeux[] = {"voilerie", "minoterie", "studio", "camping", "cannage", "storiste"};

// Draws the invoice AIndice of the twenty-second set.
inline TkDocumentSix DessinerVingtDeuxiemeSerie(int AIndice) {
    enum { gVoilerie, gMinoterie, gStudio, gCamping, gCannage, gStoriste, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageVingtDeux));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The index mixed into the seed: the generator's first draws follow seeds that are too much alike.
    uint32_t graine = uint32_t(AIndice) * 0x9E3779B9u + 22u;
    graine ^= graine >> 16, graine *= 0x85EBCA6Bu, graine ^= graine >> 13, graine *= 0xC2B2AE35u, graine ^= graine >> 16;
    TkTirageSix tirage(graine, b);

    f.Date = QDate(2023, 5, 2).addDays(tirage.De(0, 990));
    // The mill invoices a month's deliveries in the first days of the next; the campsite's stays are between spring
    // and autumn, its deposits taken a few months before.
    if (genre == gMinoterie) f.Date = QDate(f.Date.year(), f.Date.month(), 1).addDays(f.Date.day() % 9);
    else if (genre == gCamping && tour == 1) f.Date = QDate(f.Date.year(), 2, 1).addDays(f.Date.dayOfYear() % 100);
    else if (genre == gCamping && tour == 2) f.Date = QDate(f.Date.year(), 5, 2).addDays(f.Date.dayOfYear() % 55);  // the school's class
    else if (genre == gCamping) f.Date = QDate(f.Date.year(), 5, 1).addDays(f.Date.dayOfYear() % 150);
    const int annee = f.Date.year();
    const QString an = QString::number(annee % 100).rightJustified(2, u'0');
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the mill's, the studio's and the chair caner's, deposit invoices among the sail
    // maker's, the campsite's and the installer's; the chair caner under the small-business exemption but once.
    const bool avoir = (genre == gMinoterie && tour == 2) || (genre == gStudio && tour == 3) || (genre == gCannage && tour == 1);
    const bool acompte = (genre == gVoilerie && tour == 1) || (genre == gCamping && tour == 1) || (genre == gStoriste && tour == 0);
    const bool solde = (genre == gVoilerie && tour == 3) || (genre == gCamping && tour == 3) || (genre == gStoriste && (tour == 2 || tour == 4));
    const bool franchise = genre == gCannage && tour != 3;
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");

    switch (genre) {
    case gVoilerie: f.Numero = (acompte ? U("AC") : U("VL")) + an + u'/' + tirage.Chiffres(4); break;
    case gMinoterie: f.Numero = avoir ? U("AV-M") + tirage.Chiffres(4) : U("M") + f.Date.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(3); break;
    case gStudio: f.Numero = (avoir ? U("AVO-") : U("STU-")) + QString::number(annee) + u'-' + tirage.Chiffres(avoir ? 2 : 3); break;
    case gCamping: f.Numero = (acompte ? U("FA") : U("F")) + an + tirage.Chiffres(4); break;
    case gCannage: f.Numero = avoir ? U("A") + QString::number(annee) + u'-' + tirage.Chiffres(2) : QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    default: f.Numero = (acompte ? U("ACP-") : U("FC-")) + tirage.Chiffres(6);
    }

    // The seller.
    struct TkVendeurVingtDeux {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
        const char* Ape;
        const char* Greffe;  // the town of the trade register
        int Indicatif;       // the land line's first digit after 0
    };
    static const std::vector<TkVendeurVingtDeux> vendeurs[kGenres] = {
        {{"Voilerie Le Gall", "Voiles neuves, réparation, taud et sellerie nautique", "Port de plaisance, 4 quai Est", "56100 Lorient", "1392Z", "Lorient", 2},
         {"SARL Voiles et Toiles de l'Atlantique", "Voilerie, entretien et hivernage des voiles", "Zone portuaire, 12 avenue du Lazaret", "17000 La Rochelle", "1392Z", "La Rochelle", 5}},
        {{"Moulin de la Sèvre", "Meunerie biologique, farines sur meule de pierre", "Le Moulin Neuf, route de Mortagne", "85290 Saint-Laurent-sur-Sèvre", "1061A", "La Roche-sur-Yon", 2},
         {"SAS Minoterie Bio du Haut-Poitou", "Farines biologiques pour la boulangerie artisanale", "2 rue du Moulin à Eau", "86190 Vouillé", "1061A", "Poitiers", 5}},
        {{"Studio La Cale Sèche", "Enregistrement, mixage, mastering", "7 rue de la Tannerie", "44200 Nantes", "5920Z", "Nantes", 2},
         {"SARL Ondes et Sillons", "Studio d'enregistrement et post-production son", "31 boulevard de la Liberté", "35000 Rennes", "5920Z", "Rennes", 2}},
        {{"Camping Les Berges du Chassezac", "Camping trois étoiles, emplacements et locatifs", "Route des Vans, lieu-dit Le Mas", "07140 Les Vans", "5530Z", "Aubenas", 4},
         {"SAS Domaine de Plein Air des Gorges", "Camping quatre étoiles, hébergement de plein air", "Chemin de la Plage", "07150 Vallon-Pont-d'Arc", "5530Z", "Aubenas", 4}},
        {{"Martine Roussel - Canneuse rempailleuse", "Cannage, paillage et restauration de sièges", "9 rue Chaudronnerie", "21000 Dijon", "9524Z", "Dijon", 3},
         {"SARL L'Atelier du Siège", "Cannage, paillage, réfection de sièges anciens", "14 rue d'Alsace", "21200 Beaune", "9524Z", "Dijon", 3}},
        {{"Stores et Fermetures du Roussillon", "Volets roulants, stores bannes, moustiquaires", "ZA Mas Guérido, 5 rue Ampère", "66330 Cabestany", "4332B", "Perpignan", 4},
         {"SARL Ombre et Lumière Occitanie", "Protections solaires, fermetures, motorisation", "128 avenue de la Pompignane", "34000 Montpellier", "4332B", "Montpellier", 4}},
    };
    const size_t iVendeur = genre == gCannage ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurVingtDeux& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    // A mobile number starts with 06 or 07, a land line with 01 to 05.
    const bool portable = franchise || tirage.De(0, 3) == 0;
    const QString telephone = U("0") + QString::number(portable ? tirage.De(6, 7) : v.Indicatif) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", ")}) + U(v.Ville),
                          tirage.Un(portable ? std::vector<QString>{U("Port. "), U("Portable ")} : std::vector<QString>{U("Tél. "), U("Standard "), U("Tél ")}) + telephone};
    if (franchise) {
        entete << U("Entreprise individuelle - SIRET ") + siren + u' ' + tirage.Chiffres(5) + U(" - immatriculée au Registre national des entreprises");
    } else {
        const QString forme = U(v.Nom).section(u' ', 0, 0);
        if (forme == u"SARL" || forme == u"SAS")
            entete << forme + U(" au capital de ") + Montant(tirage.De(3, 60) * 1000, true).section(u',', 0, 0) + U(" € - RCS ") + U(v.Greffe) + u' ' + siren;
        else entete << U("RCS ") + U(v.Greffe) + u' ' + siren;
        entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - Code APE "), U(" - NAF ")}) + U(v.Ape)
               << tirage.Un({U("TVA intracommunautaire FR"), U("N° TVA FR"), U("Identifiant TVA FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    }
    if (genre == gMinoterie) entete << U("Opérateur certifié en agriculture biologique par FR-BIO-") + tirage.Chiffres(2) + U(", certificat n° ") + tirage.Chiffres(6);
    else if (genre == gCamping) entete << U("Classement « tourisme » par arrêté du ") + DateHuit(QDate(annee - 2, 1, 1).addDays(tirage.De(0, 360)), 0) + U(" - ") +
                                            QString::number(tirage.De(80, 190)) + U(" emplacements");
    else if (genre == gStoriste) entete << U("Assurance décennale, police n° ") + tirage.Chiffres(8);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Société Nautique de Larmor", "Base nautique, boulevard de Toulhars", "56260 Larmor-Plage"}, {"M. Yann Kerbrat", "12 rue des Goélands", "56290 Port-Louis"},
         {"Croisières Iroise Location", "Ponton C, port de Kernével", "56260 Larmor-Plage"}, {"Mme Annick Le Floch", "3 impasse de la Criée", "17000 La Rochelle"}},
        {{"Boulangerie Au Pain de Sèvre", "22 rue Nationale", "85290 Mortagne-sur-Sèvre"}, {"Fournil des Halles SARL", "4 place des Halles", "49300 Cholet"},
         {"Épicerie bio Le Grenier", "ZA de la Folie, 8 rue Gutenberg", "86000 Poitiers"}, {"Boulangerie Pâtisserie Renaud", "56 avenue de la Gare", "79300 Bressuire"}},
        {{"Association Les Quais Sonores", "Maison des associations, 5 rue d'Auvours", "44000 Nantes"}, {"Label Brume Records", "18 rue Fouré", "44000 Nantes"},
         {"Agence Tonic Communication", "9 quai de la Prévalaye", "35000 Rennes"}, {"M. Théo Garnier", "41 rue Saint-Hélier", "35000 Rennes"}},
        {{"CSE Aéro Rhône-Alpes", "Service loisirs, 3 avenue de l'Industrie", "69120 Vaulx-en-Velin"}, {"École élémentaire Jean Moulin", "12 rue des Écoles", "30100 Alès"},
         {"Cyclo-club Nîmois", "Chez M. Fabre, 8 rue Bigot", "30000 Nîmes"}, {"M. et Mme Olivier Perrin", "25 allée des Acacias", "69500 Bron"}},
        {{"Mme Geneviève Lambert", "6 rue Berbisey", "21000 Dijon"}, {"Brocante du Vieux Dijon", "27 rue Verrerie", "21000 Dijon"},
         {"M. Henri Morel", "2 chemin des Vignes", "21190 Meursault"}, {"Maison d'hôtes Les Tilleuls", "Route de Nuits", "21700 Villers-la-Faye"}},
        {{"M. et Mme Jordi Puig", "15 rue des Tamaris", "66000 Perpignan"}, {"Restaurant La Terrasse du Port", "Quai de l'Amirauté", "66190 Collioure"},
         {"Mme Sandrine Vidal", "8 impasse des Cistes", "34170 Castelnau-le-Lez"}, {"SCI Les Jardins d'Ulysse", "Résidence Ulysse, 40 rue de Thèbes", "34000 Montpellier"}},
    };
    // Each client in turn; the chair caner's dealer twice, the credit note among them.
    const size_t iClient = genre == gCannage && tour == 4 ? 1 : size_t(tour + genre) % 4;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    const QString codeClient = U("C") + tirage.Chiffres(4);
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Destinataire :"), U("Facturer à :"), U("À l'attention de :"), U("Client"), QString(), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 2) == 0) blocClient << tirage.Un({U("N° client : "), U("Réf. client : ")}) + codeClient;

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        if (genre == gMinoterie && professionnel) {
            const QDate j = f.Date.addDays(30);
            f.Echeance = QDate(j.year(), j.month(), j.daysInMonth());
        } else if (acompte) f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 8, 15}));
        else if (franchise || !professionnel) f.Echeance = f.Date;
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{15, 30, 30, 45}));
    }
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date d'échéance : "), U("À régler avant le "), U("Paiement au plus tard le ")});
    const QString motPiece = avoir ? U("Avoir") : acompte ? U("Facture d'acompte") : U("Facture");
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 1) ? tirage.Un({U("Facture de solde"), U("Facture définitive")})
                          : genre == gMinoterie && tirage.De(0, 1) ? U("Facture mensuelle")
                          : genre == gStudio && tirage.De(0, 2) == 0 ? U("Facture de prestations")
                          : genre == gCamping && tirage.De(0, 1) ? U("Facture de séjour")
                          : genre == gStoriste && tirage.De(0, 2) == 0 ? U("Facture de fourniture et pose")
                                                                       : tirage.Un({U("FACTURE"), U("Facture")});

    // What the document speaks of, and the lines above the table.
    QStringList autres;
    QString motReference, reference, factureCorrigee;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(0, 7) : -tirage.De(20, 80));
    const QDate verse = commande.addDays(tirage.De(0, 6));
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    const QDate premiereSeance = f.Date.addDays(-tirage.De(15, 40));
    // The campsite's party and stay.
    int adultes = 2, enfants = 0, nuits = 1;
    if (genre == gCamping) {
        switch (iClient) {
        case 0: adultes = tirage.De(8, 20), enfants = tirage.De(0, 10), nuits = tirage.De(2, 4); break;
        case 1: adultes = tirage.De(3, 5), enfants = tirage.De(18, 28), nuits = tirage.De(2, 4); break;
        case 2: adultes = tirage.De(8, 16), nuits = tirage.De(2, 5); break;
        default: enfants = tirage.De(1, 3), nuits = tirage.De(5, 12);
        }
    }
    const QDate depart = acompte ? f.Date.addDays(tirage.De(40, 150)) : f.Date.addDays(-tirage.De(0, 6));
    const QDate arrivee = depart.addDays(-nuits);
    if (genre == gVoilerie) {
        const bool neuves = tour >= 1 && tour <= 3;  // new sails, from an accepted quote
        motReference = neuves ? U("Devis") : U("Dépôt");
        reference = neuves ? U("DV") + an + u'-' + tirage.Chiffres(3) : U("D") + tirage.Chiffres(4);
        autres << U("Bateau : voilier de ") + tirage.Un({U("8,90"), U("9,50"), U("10,60"), U("11,20")}) + U(" m « ") +
                      tirage.Un({U("Alizé"), U("Korrigan"), U("Mor Braz"), U("Grand Largue"), U("Fleur de Sel")}) + U(" », ") +
                      tirage.Un({U("ponton C, place 214"), U("mouillage de Port-Louis"), U("port de Kernével, place 88")});
        if (neuves)
            autres << U("Devis n° ") + reference + U(" accepté le ") + DateHuit(commande, tirage.FormeDate) + U(", voiles livrées sous huit semaines");
        else
            autres << U("Voiles déposées à l'atelier le ") + DateHuit(commande, tirage.FormeDate) + U(", bon de dépôt ") + reference;
    } else if (genre == gMinoterie) {
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        if (avoir) {
            factureCorrigee = U("M") + mois.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(3);
            autres << U("Avoir sur notre facture n° ") + factureCorrigee + U(" du ") + DateHuit(mois.addDays(tirage.De(0, 4)), tirage.FormeDate)
                   << U("Motif : sacs mouillés au déchargement, repris par notre chauffeur le ") + DateHuit(f.Date.addDays(-tirage.De(1, 6)), 1);
        } else {
            autres << tirage.Un({U("Relevé des livraisons de "), U("Livraisons du mois de ")}) + reference + tirage.Un({U(", détail par bon de livraison"), U(" :")});
        }
    } else if (genre == gStudio) {
        const bool agence = iClient == 2;
        motReference = agence ? U("Bon de commande") : U("Devis");
        reference = agence ? U("BC-") + tirage.Chiffres(5) : U("DS") + an + tirage.Chiffres(3);
        if (avoir) {
            factureCorrigee = U("STU-") + QString::number(premiereSeance.year()) + u'-' + tirage.Chiffres(3);
            autres << U("Avoir relatif à la facture n° ") + factureCorrigee + U(" du ") + DateHuit(premiereSeance.addDays(tirage.De(0, 5)), tirage.FormeDate)
                   << U("Séance annulée à votre demande plus de 72 heures à l'avance : non due.");
        } else if (agence) {
            autres << U("Votre bon de commande ") + reference + U(" - campagne radio de la ") + tirage.Un({U("Foire de Rennes"), U("quinzaine commerciale"), U("rentrée")});
        } else {
            autres << U("Projet : ") +
                          (iClient == 3 ? U("maquette de trois titres")
                                        : U("album « ") + tirage.Un({U("Marée basse"), U("Les Quais"), U("Lumière d'étiage")}) + U(" »")) +
                          U(", devis n° ") + reference + U(" accepté le ") + DateHuit(premiereSeance.addDays(-tirage.De(5, 30)), tirage.FormeDate);
            autres << U("Séances à partir du ") + DateHuit(premiereSeance, 1) + tirage.Un({U(", studio A"), U(", studios A et B")});
        }
    } else if (genre == gCamping) {
        motReference = U("Réservation"), reference = U("R") + tirage.Chiffres(6);
        QString groupe = QString::number(adultes) + U(" adultes");
        if (iClient == 1) groupe = QString::number(enfants) + U(" élèves et ") + QString::number(adultes) + U(" accompagnateurs");
        else if (enfants) groupe += U(" et ") + QString::number(enfants) + (enfants > 1 ? U(" enfants") : U(" enfant"));
        autres << U("Séjour du ") + DateHuit(arrivee, tirage.FormeDate) + U(" au ") + DateHuit(depart, tirage.FormeDate) + U(" (") + QString::number(nuits) +
                      U(" nuits), ") + groupe;
        const int premier = tirage.De(10, 140);
        autres << U("Contrat de réservation n° ") + reference +
                      (iClient == 0 ? U(" - mobil-homes n° ") + QString::number(premier) + U(" à ") + QString::number(premier + (adultes + enfants + 4) / 5 - 1)
                       : iClient == 3 ? U(" - hébergement n° ") + QString::number(premier)
                                      : U(" - emplacements n° ") + QString::number(premier) + U(" à ") + QString::number(premier + 3));
    } else if (genre == gCannage) {
        motReference = U("Dépôt"), reference = U("DP") + tirage.Chiffres(3);
        if (avoir) {
            factureCorrigee = QString::number(annee) + u'-' + tirage.Chiffres(3);
            autres << U("Avoir sur notre facture n° ") + factureCorrigee + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(5, 30)), tirage.FormeDate);
        } else {
            autres << tirage.Un({U("Sièges déposés à l'atelier le "), U("Sièges enlevés à domicile le ")}) + DateHuit(commande, tirage.FormeDate) + U(", bon de dépôt ") + reference;
        }
    } else {
        motReference = U("Devis"), reference = U("DV") + tirage.Chiffres(5);
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2]) << U("Devis n° ") + reference + U(" signé le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte) autres << U("Pose réalisée le ") + DateHuit(f.Date.addDays(-tirage.De(1, 10)), 1);
    }

    if (avoir) motReference = tirage.Un({U("Facture d'origine"), U("Sur facture")}), reference = factureCorrigee;

    // The header, in one of six arrangements.
    const int formeEnTete = tirage.De(0, 5);
    if (formeEnTete == 0) {
        // The title, the number and the date in one bold line, the seller and the client side by side under it.
        tirage.Texte(titre + u' ' + tirage.Un({U("N° "), U("n° ")}) + f.Numero + tirage.Un({U(" du "), U(" - "), U(" en date du ")}) + date, true, 14);
        tirage.Texte(QString());
        TkBlocSix parties;
        parties.Tableau = true, parties.Bordures = false, parties.Largeurs = {8.5, 8.5};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(blocClient.join(u'\n'))}};
        b.append(parties);
        tirage.Texte(QString());
        tirage.Texte(motReference + U(" : ") + reference, false, 9);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 1) {
        // The client on the right as for a window envelope, then the title over labelled rows.
        tirage.Texte(U(v.Nom), true, 14);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 16);
        QStringList rangees;
        rangees << (avoir ? tirage.Un({U("Numéro d'avoir : "), U("Avoir n° ")}) : tirage.Un({U("Numéro de facture : "), U("N° de pièce : "), U("Facture n° ")})) + f.Numero;
        rangees << (avoir ? tirage.Un({U("Date de l'avoir : "), U("Établi le ")}) : tirage.Un({U("Date de facture : "), U("Établie le "), U("Date d'établissement : ")})) + date;
        if (echeance) rangees << motEcheance + DateHuit(f.Echeance, tirage.FormeDate);
        rangees << motReference + U(" : ") + reference;
        tirage.Texte(rangees.join(u'\n'), false, 10);
    } else if (formeEnTete == 2) {
        // The number and the date in a sentence under the title.
        tirage.Texte(U(v.Nom), true, 13);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 15);
        const int phrase = tirage.De(0, 2);
        if (phrase == 0) tirage.Texte(U("Veuillez trouver ci-dessous notre ") + motPiece.toLower() + U(" n° ") + f.Numero + U(" du ") + date + u'.', false, 10);
        else if (phrase == 1) tirage.Texte(motPiece + U(" n° ") + f.Numero + (avoir ? U(" établi à ") : U(" établie à ")) + ville + U(" le ") + date + u'.', false, 10);
        else tirage.Texte(U("Réf. ") + f.Numero + U(" - ") + motPiece.toLower() + (avoir ? U(" émis le ") : U(" émise le ")) + date, false, 10);
        tirage.Texte(motReference + U(" : ") + reference, false, 9);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 3) {
        // A bordered box of headings over values under the title, the seller and the client above it.
        tirage.Texte(U(v.Nom), true, 13);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 15);
        TkBlocSix boite;
        boite.Tableau = true, boite.ADroite = tirage.De(0, 1), boite.Largeurs = {4.0, 3.8, 3.0, 4.0};
        boite.Entete = {{TexteSix(avoir ? U("Avoir N°") : acompte ? U("Acompte N°") : U("Facture N°"), true), TexteSix(U("Date"), true),
                         TexteSix(U("Code client"), true), TexteSix(echeance ? U("Échéance") : U("Règlement"), true)}};
        boite.Corps = {{TexteSix(f.Numero), TexteSix(date), TexteSix(codeClient),
                        TexteSix(echeance ? DateHuit(f.Echeance, tirage.FormeDate) : avoir ? U("par compensation") : tirage.Un({U("à réception"), U("comptant")}))}};
        b.append(boite);
        tirage.Texte(QString());
        tirage.Texte(motReference + U(" : ") + reference, false, 9);
    } else if (formeEnTete == 4) {
        // A letter: the place and the date on the right, then the object naming the document.
        tirage.Texte(U(v.Nom), true, 12);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(ville + U(", le ") + date, false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(U("Objet : ") + (solde ? U("Facture de solde") : motPiece) + U(" n° ") + f.Numero + U(" - ") + motReference.toLower() + u' ' + reference, true, 11);
        tirage.Texte(QString());
        tirage.Texte(U("Madame, Monsieur,\n") + tirage.Un({U("Veuillez trouver ci-dessous le détail de nos prestations."),
                                                            U("Nous vous remercions de votre confiance et vous adressons le détail ci-dessous.")}));
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else {
        // The seller on the right, the title on the left over a borderless grid of labels beside values, the client under.
        tirage.Texte(U(v.Nom), true, 12, true);
        tirage.Texte(entete.join(u'\n'), false, 8, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 18);
        TkBlocSix grille;
        grille.Tableau = true, grille.Bordures = false, grille.Largeurs = {3.4, 4.6};
        grille.Corps = {{TexteSix(tirage.Un({U("Réf."), U("N°"), U("Numéro")})), TexteSix(f.Numero, true)},
                        {TexteSix(avoir ? U("Date") : tirage.Un({U("Émise le"), U("Date"), U("Du")})), TexteSix(date)}};
        if (echeance) grille.Corps.append({TexteSix(U("Échéance")), TexteSix(DateHuit(f.Echeance, tirage.FormeDate))});
        grille.Corps.append({TexteSix(motReference), TexteSix(reference)});
        b.append(grille);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10);
    }
    tirage.Texte(QString());

    // The lines, by trade. Each section is gathered apart, then appended whole.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.5}, {cComplement, 2.2}, {cUnite, 1.3}, {cQte, 1.3}, {cPu, 2.1}, {cRemise, 1.4}, {cMontant, 2.4}, {cTaux, 1.3}};
    std::vector<QString> motsHt = {U("Total HT"), U("Montant total HT"), U("Total net HT"), U("Base HT")};
    std::vector<QString> motsTtc = avoir ? std::vector<QString>{U("Total avoir TTC"), U("Montant de l'avoir TTC"), U("Total TTC")}
                                         : std::vector<QString>{U("Total TTC"), U("Montant TTC"), U("Net à payer"), U("Total à payer"), U("Montant dû")};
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
    const std::vector<QString> exemption = {U("TVA non applicable, art. 293 B du CGI"), U("TVA non applicable - article 293 B du Code général des impôts"),
                                            U("Franchise en base de TVA : TVA non applicable, art. 293 B du CGI.")};
    const auto dejaRegle = [&] {
        return tirage.Un({U("Acompte versé le "), U("Déduction de l'acompte du "), U("Moins acompte reçu le ")}) + DateHuit(verse, tirage.Un(std::vector<int>{0, 1, 3}));
    };

    if (genre == gVoilerie) {
        const bool club = iClient == 0 || iClient == 2;
        const bool sousTotaux = tirage.De(0, 1);
        struct TkVoile {
            const char* Ref;
            const char* Nom;
            const char* Detail;
            double Surface, PrixM2;
        };
        static const std::vector<TkVoile> voiles = {{"GVL", "Grand-voile lattée sur mesure", "Dacron 340 g/m², deux bandes de ris, têtière aluminium", 24.5, 78},
                                                    {"GEN", "Génois sur enrouleur", "Dacron 300 g/m², bande anti-UV bleu marine", 31.8, 66},
                                                    {"FOC", "Foc autovireur", "Dacron 280 g/m², lattes verticales", 14.2, 72},
                                                    {"SPI", "Spinnaker asymétrique", "nylon 40 g/m², chaussette de rangement", 62, 38}};
        if (acompte) {
            const double devis = tirage.De(40, 150) * 50.0;
            section(QString(), {art(U("ACPT"),
                                    U("Acompte 40 % à la commande, devis n° ") + reference + U("\ngrand-voile et génois sur mesure, devis de ") + tirage.Argent(devis) +
                                        U(" HT"),
                                    U("forfait"), 1, Centimes(devis * 0.4), 20)});
        } else if (tour == 2 || tour == 3) {
            QList<TkArticleGroupe> confection;
            for (int k = 0, n = tirage.De(1, 2); k < n; ++k) {
                const TkVoile& voile = voiles[size_t(tour + k) % voiles.size()];
                const double surface = std::round(voile.Surface * (0.8 + 0.1 * tirage.De(0, 4)) * 10) / 10;
                const bool deuxRangs = tirage.De(0, 3) != 0;
                confection << art(U(voile.Ref), deuxRangs ? U(voile.Nom) + u'\n' + U(voile.Detail) : U(voile.Nom), U("m²"), surface, voile.PrixM2, 20);
            }
            if (tirage.De(0, 1)) confection << art(U("LZB"), U("Lazy-bag sur mesure avec lazy-jacks\ntoile acrylique, coloris au choix"), U("u"), 1, 465, 20);
            confection << art(U("ESS"), U("Essai sous voiles et réglage de la coupe, offert"), U("forfait"), 1, 0, 20);
            section(U("CONFECTION"), confection, sousTotaux ? U("Total confection") : QString());
            if (solde) motDejaRegle = dejaRegle();
        } else {
            const double remiseClub = club ? 10 : 0;
            QList<TkArticleGroupe> reparations;
            reparations << art(U("MO"), U("Reprise des coutures de chute, grand-voile"), U("h"), tirage.De(2, 8) * 0.5, 58, 20, remiseClub);
            if (tirage.De(0, 1)) reparations << art(U("LAT"), U("Latte remplacée\nfibre de verre, embout compris"), U("u"), tirage.De(1, 3), 26, 20, remiseClub);
            if (tirage.De(0, 1)) reparations << art(U("PAT"), U("Renfort au point d'écoute, patch triple épaisseur"), U("u"), 1, 45, 20, remiseClub);
            reparations << art(U("OEI"), U("Œillet inox serti"), U("u"), tirage.De(2, 8), 6.5, 20, remiseClub);
            if (tirage.De(0, 2) == 0) reparations << art(U("UV"), U("Bande anti-UV du génois refaite"), U("ml"), tirage.De(60, 120) / 10.0, 18, 20, remiseClub);
            section(U("RÉPARATIONS"), reparations, sousTotaux ? U("Sous-total réparations") : QString());
            QList<TkArticleGroupe> hivernage;
            const int sacs = tirage.De(2, 4);
            hivernage << art(U("LAV"), U("Lavage à l'eau douce et séchage à plat"), U("voile"), sacs, 42, 20)
                      << art(U("STO"), U("Stockage au sec, d'octobre à avril"), U("voile"), sacs, 35, 20);
            if (tirage.De(0, 1)) hivernage << art(U("DEP"), U("Dépose et repose à bord, offertes"), U("forfait"), 1, 0, 20);
            section(U("ENTRETIEN ET HIVERNAGE"), hivernage, sousTotaux ? U("Sous-total hivernage") : QString());
            if (tour == 4)
                section(U("CONFECTION"), {art(U("HBO"), U("Housse de bôme sur mesure\nacrylique marine, fermeture à glissière"), U("u"), 1, 390, 20)},
                        sousTotaux ? U("Sous-total confection") : QString());
            mentions << U("Voiles laissées à l'atelier après le 30 avril : stockage facturé au mois.");
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (tirage.De(0, 1)) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        if (tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("Unité")}, {cPu, tirage.De(0, 2) == 0 ? U("P.U.\nHT") : U("P.U. HT")},
                  {cRemise, U("Rem. %")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.2;
        if (rem) mentions << U("Remise club de 10 % sur les réparations.");
    } else if (genre == gMinoterie) {
        struct TkFarine {
            const char* Code;
            const char* Nom;
            double PrixSac;  // the 25 kg sack
        };
        static const std::vector<TkFarine> farines = {{"T65T", "Farine de blé bio T65 tradition", 23.9},  {"T80", "Farine de blé bio bise T80", 24.6},
                                                      {"T110", "Farine de blé bio complète T110", 25.2}, {"SEI130", "Farine de seigle bio T130", 27.4},
                                                      {"EPE70", "Farine de petit épeautre bio T70", 48.5}, {"SAR", "Farine de sarrasin bio", 39.8}};
        const bool boutique = iClient == 2;
        const bool quintal = !boutique && tirage.De(0, 1);
        const double fidelite = iClient == 1 ? 3 : 0;
        // A flour by the sack (its packing in a column of its own) or by the quintal.
        const auto farine = [&](const TkFarine& AF, int ASacs, const QString& ASuite) {
            if (boutique) return art(U(AF.Code) + U("-5"), U(AF.Nom) + ASuite, U("sac"), ASacs, Centimes(AF.PrixSac / 5 * 1.15), 5.5, fidelite, U("sac 5 kg"));
            if (quintal) return art(U(AF.Code), U(AF.Nom) + ASuite, U("q"), ASacs * 0.25, AF.PrixSac * 4, 5.5, fidelite);
            return art(U(AF.Code), U(AF.Nom) + ASuite, U("sac"), ASacs, AF.PrixSac, 5.5, fidelite, U("sac 25 kg"));
        };
        int palettes = 0;
        if (avoir) {
            const QString lot = QString::number(annee % 100) + mois.toString(QStringLiteral("MM")) + u'-' + tirage.Chiffres(2);
            QList<TkArticleGroupe> repris = {farine(farines[0], tirage.De(2, 6), U(" - sacs repris\nlot ") + lot + U(", mouillés au déchargement"))};
            if (!boutique && tirage.De(0, 1)) repris << art(U("PAL"), U("Palette Europe consignée, reprise"), U("u"), 1, 12, 0);
            section(QString(), repris);
        } else {
            const int nbBl = tirage.De(2, 4);
            const int formeBl = tirage.De(0, 2);
            const bool sousTotaux = tirage.De(0, 1);
            QDate jour = mois.addDays(tirage.De(0, 3));
            for (int k = 0; k < nbBl; ++k) {
                const QString bl = U("BL") + QString::number(tirage.De(4100, 4999)).rightJustified(6, u'0');
                const QString titreBl = formeBl == 0   ? U("Bon de livraison ") + bl + U(" du ") + DateHuit(jour, 0)
                                        : formeBl == 1 ? U("Livraison du ") + DateHuit(jour, 1) + U(" - ") + bl
                                                       : bl + U(" - ") + DateHuit(jour, 3);
                QList<TkArticleGroupe> livraison;
                for (int j = 0, n = tirage.De(1, 3); j < n; ++j)
                    livraison << farine(farines[size_t(AIndice + k + 2 * j) % farines.size()], boutique ? tirage.De(4, 12) : tirage.De(2, 16), QString());
                if (!boutique && tirage.De(0, 2) == 0) {
                    const int p = tirage.De(1, 2);
                    palettes += p;
                    livraison << art(U("PAL"), U("Palette Europe consignée"), U("u"), p, 12, 0);
                }
                section(titreBl, livraison, sousTotaux ? U("Total ") + bl : QString());
                jour = jour.addDays(tirage.De(4, 8));
            }
            QList<TkArticleGroupe> frais;
            if (palettes >= 2 && tirage.De(0, 1)) frais << art(U("PAL"), U("Palettes consignées rendues"), U("u"), -tirage.De(1, palettes - 1), 12, 0);
            if (tirage.De(0, 2) == 0) frais << art(U("ECH"), U("Échantillon farine de sarrasin bio 5 kg, offert"), U("u"), 1, 0, 5.5);
            frais << art(U("TRS"), boutique ? U("Frais de livraison, commande de moins de 300 kg") : U("Participation aux frais de transport"), U("forfait"), 1,
                         boutique ? 25 : 9.5 * nbBl, 20);
            section(U("FRAIS ET CONSIGNES"), frais);
        }
        const bool rem = avecRemise();
        if (quintal) {
            colonnes = {cRef, cDes, cQte, cUnite, cPu, cMontant, cTaux};
            titres = {{cRef, U("Code")}, {cDes, U("Produit")}, {cQte, U("Qté")}, {cUnite, U("U.")}, {cPu, U("Prix/q HT")}, {cRemise, U("Rem. %")},
                      {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        } else {
            colonnes = {cRef, cDes, cComplement, cQte, cPu, cMontant, cTaux};
            titres = {{cRef, U("Code")}, {cDes, U("Désignation")}, {cComplement, U("Cond.")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise")},
                      {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        }
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        largeurs[cRef] = 1.5, largeurs[cComplement] = 1.8, largeurs[cUnite] = 1.3;
        mentions << U("Farines biologiques moulues sur meule de pierre, blés récoltés à moins de 80 km du moulin.");
        if (avecTaux(0)) mentions << U("Consigne des palettes hors champ de la TVA, remboursée à leur retour.");
        if (rem) mentions << U("Remise fidélité de 3 % sur les farines.");
        if (echeance && professionnel) mentions << U("Règlement à 30 jours fin de mois.");
    } else if (genre == gStudio) {
        static const std::vector<const char*> chansons = {"Marée basse", "Les Quais", "Novembre", "Sous la grue", "Lumière d'étiage",
                                                          "La Fosse", "Rue Kervégan", "Dernier tram", "Trentemoult", "Hangar 32", "Estuaire"};
        const bool agence = iClient == 2;
        const bool sections = !avoir && tirage.De(0, 1);
        const bool sousTotaux = tirage.De(0, 1);
        const int formeJour = tirage.De(0, 2);
        const auto jourEcrit = [&](const QDate& AJ) { return formeJour == 0 ? AJ.toString(QStringLiteral("dd/MM")) : DateHuit(AJ, formeJour == 1 ? 0 : 2); };
        QDate jour = premiereSeance;
        if (avoir) {
            section(QString(), {art(jourEcrit(premiereSeance.addDays(tirage.De(0, 10))),
                                    U("Journée studio A avec ingénieur du son - séance annulée\nfacturée par erreur sur la facture ") + factureCorrigee, U("jour"), 1, 520, 20)});
        } else if (agence) {
            QList<TkArticleGroupe> spots;
            static const std::vector<const char*> annonces = {"Soldes d'été", "Portes ouvertes", "Salon de l'habitat", "Marché de Noël"};
            for (int k = 0, n = tirage.De(2, 4); k < n; ++k) {
                spots << art(jourEcrit(jour), U("Enregistrement voix off, spot « ") + U(annonces[size_t(k)]) + U(" »"), U("h"), tirage.De(1, 4) * 0.5, 95, 20)
                      << art(QString(), U("Montage, mixage et calage musical\nspot radio 30 secondes, deux versions"), U("spot"), 1, 240, 20);
                jour = jour.addDays(tirage.De(1, 6));
            }
            spots << art(QString(), U("Envoi des fichiers aux régies radio, offert"), U("forfait"), 1, 0, 20);
            section(sections ? U("VOIX OFF ET SPOTS") : QString(), spots);
        } else {
            const int nbTitres = iClient == 3 ? 3 : tirage.De(5, 11);
            const double remiseMix = nbTitres >= 8 ? 10 : 0;
            QList<TkArticleGroupe> enregistrement;
            for (int k = 0, n = iClient == 3 ? 1 : tirage.De(2, 4); k < n; ++k) {
                if (tirage.De(0, 2) != 0) enregistrement << art(jourEcrit(jour), U("Journée studio A avec ingénieur du son (8 h)"), U("jour"), 1, 520, 20);
                else enregistrement << art(jourEcrit(jour), U("Demi-journée studio B (4 h)"), U("u"), 1, 240, 20);
                jour = jour.addDays(tirage.De(1, 3));
            }
            if (tirage.De(0, 1)) enregistrement << art(QString(), U("Heures supplémentaires en soirée"), U("h"), tirage.De(1, 5), 70, 20);
            if (iClient != 3 && tirage.De(0, 1)) enregistrement << art(QString(), U("Location piano demi-queue, accord compris"), U("forfait"), 1, 160, 20);
            section(sections ? U("ENREGISTREMENT") : QString(), enregistrement, sections && sousTotaux ? U("Sous-total enregistrement") : QString());
            QList<TkArticleGroupe> mixage;
            if (nbTitres <= 4 || tirage.De(0, 1)) {
                for (int k = 0; k < nbTitres; ++k)
                    mixage << art(QString(), U("Mixage stéréo\n« ") + U(chansons[size_t(AIndice + k) % chansons.size()]) + U(" »"), U("titre"), 1, 190, 20, remiseMix);
            } else {
                mixage << art(QString(), U("Mixage stéréo, ") + QString::number(nbTitres) + U(" titres"), U("titre"), nbTitres, 190, 20, remiseMix);
            }
            mixage << art(QString(), U("Mastering pour le disque et les plateformes"), U("titre"), nbTitres, 65, 20);
            if (tirage.De(0, 1)) mixage << art(QString(), U("Copie des sessions sur disque dur, offerte"), U("u"), 1, 0, 20);
            section(sections ? U("MIXAGE ET MASTERING") : QString(), mixage, sections && sousTotaux ? U("Sous-total mixage et mastering") : QString());
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (!sections) colonnes.insert(colonnes.begin(), cRef);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        titres = {{cRef, U("Date")}, {cDes, tirage.Un({U("Prestation"), U("Désignation")})}, {cQte, U("Qté")}, {cUnite, U("Unité")}, {cPu, U("PU HT")},
                  {cRemise, U("Remise")}, {cMontant, U("Montant HT")}};
        largeurs[cRef] = formeJour == 0 ? 1.2 : 1.9;
        if (rem) mentions << U("Remise de 10 % sur les mixages à partir de huit titres.");
        mentions << U("Les sessions et les fichiers sources sont conservés trois mois après la livraison.");
    } else if (genre == gCamping) {
        const QString periode = arrivee.toString(QStringLiteral("dd/MM")) + tirage.Un({U(" au "), U(" - ")}) + depart.toString(QStringLiteral("dd/MM"));
        const double taxe = tirage.Un(std::vector<double>{0.66, 0.8, 1});
        const bool sections = !acompte && tirage.De(0, 1);
        const bool sousTotaux = tirage.De(0, 1);
        if (acompte) {
            const double sejour = tirage.De(30, 180) * 10.0;
            section(QString(), {art(QString(),
                                    U("Acompte de 30 % à la réservation\nséjour du ") + DateHuit(arrivee, 0) + U(" au ") + DateHuit(depart, 0) + U(", montant du séjour ") +
                                        tirage.Argent(sejour),
                                    U("forfait"), 1, Centimes(sejour * 0.3), 10, 0, periode)});
        } else {
            QList<TkArticleGroupe> hebergement, restauration, services, taxes;
            const int personnes = adultes + enfants;
            const double remiseGroupe = iClient == 0 ? 8 : 0;
            switch (iClient) {
            case 0: {
                const int logements = (personnes + 4) / 5;
                hebergement << art(QString(), U("Mobil-home 2 chambres, 4 à 6 personnes\n") + QString::number(logements) + U(" hébergements"), U("nuitée"), logements * nuits,
                                   62, 10, remiseGroupe, periode);
                restauration << art(QString(), U("Petit-déjeuner buffet"), U("u"), personnes * nuits, 8.5, 10);
                if (tirage.De(0, 1)) restauration << art(QString(), U("Panier pique-nique"), U("u"), personnes, 9.5, 10);
                if (tirage.De(0, 1)) services << art(QString(), U("Location de vélo, la journée"), U("jour"), tirage.De(4, 12), 12, 20);
                break;
            }
            case 1:
                hebergement << art(QString(), U("Emplacement de groupe, tentes fournies par l'école"), U("nuit"), nuits, 95, 10, 0, periode);
                restauration << art(QString(), U("Pension complète élèves et accompagnateurs"), U("pers./jour"), personnes * nuits, 31, 10, 0, periode);
                services << art(QString(), U("Initiation au canoë encadrée, demi-journée"), U("pers."), personnes, 17, 20);
                break;
            case 2:
                hebergement << art(QString(), U("Emplacement tente 2 personnes avec électricité"), U("nuitée"), (adultes + 1) / 2 * nuits, 24, 10, 0, periode);
                restauration << art(QString(), U("Dîner au restaurant du camping, menu du jour"), U("u"), adultes * nuits, 19.5, 10);
                if (tirage.De(0, 1)) restauration << art(QString(), U("Apéritif de bienvenue (vin et bière)"), U("u"), adultes, 3.5, 20);
                services << art(QString(), U("Local vélos fermé et station de lavage, offert"), U("forfait"), 1, 0, 10);
                break;
            default:
                hebergement << art(QString(), tirage.Un({U("Mobil-home 3 chambres, terrasse couverte"), U("Chalet bois 2 chambres")}), U("nuit"), nuits,
                                   tirage.Un(std::vector<double>{68, 74, 89}), 10, 0, periode);
                services << art(QString(), U("Kit draps et serviettes"), U("u"), personnes, 14, 10);
                if (tirage.De(0, 1)) services << art(QString(), U("Ménage de fin de séjour"), U("forfait"), 1, 65, 10);
                if (tirage.De(0, 1)) services << art(QString(), U("Location de vélo adulte"), U("jour"), tirage.De(3, 7), 12, 20);
                if (tirage.De(0, 2) == 0) services << art(QString(), U("Accès à l'espace aquatique et aux animations, inclus"), U("forfait"), 1, 0, 10);
            }
            taxes << art(QString(), iClient == 1 ? U("Taxe de séjour, accompagnateurs (mineurs exonérés)") : U("Taxe de séjour"), U("pers./nuit"), adultes * nuits, taxe, 0);
            if (sections) {
                section(U("HÉBERGEMENT"), hebergement, sousTotaux ? U("Sous-total hébergement") : QString());
                section(U("RESTAURATION"), restauration, sousTotaux ? U("Sous-total restauration") : QString());
                section(U("SERVICES ET ACTIVITÉS"), services, sousTotaux ? U("Sous-total services") : QString());
                section(U("TAXE DE SÉJOUR"), taxes);
            } else {
                section(QString(), hebergement + restauration + services + taxes);
            }
            if (solde) motDejaRegle = dejaRegle();
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        if (tirage.De(0, 1)) colonnes.insert(colonnes.begin(), cComplement);
        if (rem) colonnes.insert(colonnes.end() - 2, cRemise);
        titres = {{cComplement, tirage.Un({U("Période"), U("Dates")})}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("Unité")}, {cPu, U("PU HT")},
                  {cRemise, U("Remise %")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cComplement] = 2.2, largeurs[cUnite] = 1.7;
        if (rem) mentions << U("Tarif groupe : 8 % de remise sur l'hébergement.");
        if (avecTaux(0)) mentions << U("Taxe de séjour perçue pour le compte de la commune, hors champ de la TVA.");
        mentions << U("Arrivées à partir de 15 h, départs avant 10 h.");
    } else if (genre == gCannage) {
        const double taux = franchise ? 0 : 20;
        const bool antiquaire = iClient == 1;
        if (avoir) {
            const double travaux = tirage.De(180, 820);
            section(QString(), {art(QString(),
                                    U("Remise professionnelle de 10 % non appliquée\nsur les travaux de ") + tirage.Argent(travaux) + U(", facture n° ") + factureCorrigee,
                                    U("forfait"), 1, Centimes(travaux * 0.1), taux)});
        } else {
            struct TkTravail {
                const char* Nom;
                const char* Detail;
                double Prix;
            };
            static const std::vector<TkTravail> travaux = {{"Cannage traditionnel mèche à mèche, assise", "motif à six voies, rotin de Malaisie", 135},
                                                           {"Cannage traditionnel, dossier", "médaillon ovale", 160},
                                                           {"Paillage en seigle naturel, assise", "paille teintée deux tons", 98},
                                                           {"Paillage en jonc de mer, assise", "", 82},
                                                           {"Cannage à la plaque, assise", "rainure nettoyée, jonc de finition", 58},
                                                           {"Recollage et serrage de la structure", "chevilles refaites", 40},
                                                           {"Dépose de l'ancien fond et nettoyage", "", 15},
                                                           {"Teinte et cire d'abeille", "", 28}};
            static const std::vector<const char*> sieges = {"Chaise Louis-Philippe", "Fauteuil cabriolet", "Chaise bistrot", "Bergère", "Tabouret de bar",
                                                            "Chaise paillée de ferme"};
            QList<TkArticleGroupe> lignes;
            for (int k = 0, n = tirage.De(2, 5); k < n; ++k) {
                const TkTravail& t = travaux[size_t(AIndice + 3 * k) % travaux.size()];
                const int nb = antiquaire || iClient == 3 ? tirage.De(1, 6) : tirage.De(1, 4);
                const bool deuxRangs = t.Detail[0] != '\0' && tirage.De(0, 2) != 0;
                lignes << art(QString(), deuxRangs ? U(t.Nom) + u'\n' + U(t.Detail) : U(t.Nom), U("u"), nb, t.Prix, taux, antiquaire ? 10 : 0,
                              U(sieges[size_t(tirage.De(0, int(sieges.size()) - 1))]));
            }
            if (tirage.De(0, 1)) lignes << art(QString(), U("Enlèvement et retour des sièges à domicile"), U("forfait"), 1, 30, taux);
            else lignes << art(QString(), U("Déplacement"), U("km"), tirage.De(12, 60), 0.5, taux);
            if (tirage.De(0, 2) == 0) lignes << art(QString(), U("Devis et conseils d'entretien, gratuits"), U("forfait"), 1, 0, taux);
            section(QString(), lignes);
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cComplement, cQte, cPu, cMontant};
        if (tirage.De(0, 1)) std::swap(colonnes[0], colonnes[1]);
        if (rem) colonnes.insert(colonnes.end() - 1, cRemise);
        titres = {{cDes, tirage.Un({U("Travail"), U("Prestation")})}, {cComplement, U("Siège")}, {cQte, tirage.Un({U("Nb"), U("Qté")})},
                  {cPu, franchise ? U("Prix") : U("PU HT")}, {cRemise, U("Remise")}, {cMontant, franchise ? U("Total") : U("Total HT")}};
        largeurs[cComplement] = 3.2;
        if (rem) mentions << U("Remise de 10 % accordée aux professionnels de l'antiquité.");
        if (franchise) {
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = avoir ? std::vector<QString>{U("Montant de l'avoir"), U("Total de l'avoir")} : std::vector<QString>{U("Net à payer"), U("Total dû")};
            mentions << tirage.Un(exemption);
        }
        mentions << U("Sièges non retirés trois mois après l'avis de fin de travaux : frais de garde de 5 € par mois.");
    } else {
        // A home over two years old: insulated shutters at 5,5 %, the rest at 10 %; a restaurant at 20 %.
        const bool restaurant = iClient == 1;
        const double tauxTravaux = restaurant ? 20 : 10;
        const double tauxIsolant = restaurant ? 20 : 5.5;
        if (acompte) {
            const double devis = tirage.De(30, 120) * 50.0;
            section(QString(), {art(U("ACPT"),
                                    U("Acompte de 30 % à la signature du devis n° ") + reference + U("\nstore banne et moustiquaires, devis de ") + tirage.Argent(devis) +
                                        U(" HT"),
                                    U("forfait"), 1, Centimes(devis * 0.3), tauxTravaux)});
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            QList<TkArticleGroupe> fourniture, pose, options;
            const bool volets = !restaurant && (tour == 2 || tour == 3);
            if (volets) {
                const int volets = tirage.De(2, 6);
                fourniture << art(U("VR-ISO"), U("Volet roulant aluminium isolé, coffre tunnel\nlargeur 1 200 x hauteur 1 350 mm, lame 39 mm"), U("u"), volets, 485, tauxIsolant);
                int portes = 0;
                if (tirage.De(0, 1)) {
                    portes = tirage.De(1, 2);
                    fourniture << art(U("VR-PF"), U("Volet roulant isolé pour porte-fenêtre\nlargeur 1 400 x hauteur 2 150 mm"), U("u"), portes, 640, tauxIsolant);
                }
                if (tirage.De(0, 1)) fourniture << art(U("MOT-R"), U("Moteur radio pour un volet existant"), U("u"), tirage.De(1, 3), 210, tauxTravaux);
                pose << art(U("DEP"), U("Dépose et évacuation des anciens volets bois"), U("u"), volets + portes, 38, tauxIsolant)
                     << art(U("POSE"), U("Pose et réglage des fins de course, deux techniciens"), U("h"), tirage.De(4, 14), 52, tauxIsolant);
            } else {
                fourniture << art(U("SB-450"),
                                  U("Store banne coffre intégral ") + tirage.Un({U("4,50 x 3,00 m"), U("5,00 x 3,25 m")}) + U("\ntoile acrylique ") +
                                      tirage.Un({U("rayée gris et blanc"), U("unie écrue")}) + U(", bras renforcés"),
                                  U("u"), restaurant ? tirage.De(1, 3) : 1, tirage.Un(std::vector<double>{2140, 2480}), tauxTravaux);
                if (tirage.De(0, 1)) fourniture << art(U("MOU-V"), U("Moustiquaire enroulable verticale"), U("u"), tirage.De(1, 4), 135, tauxTravaux);
                pose << art(U("POSE"), U("Pose sur façade, scellement chimique"), U("h"), tirage.De(3, 8), 52, tauxTravaux);
            }
            if (tirage.De(0, 1)) pose << art(U("ELEC"), U("Raccordement électrique sur boîte existante"), U("forfait"), 1, 95, tauxTravaux);
            options << art(U("TEL5"), U("Télécommande 5 canaux, offerte"), U("u"), 1, 0, tauxTravaux);
            if (tirage.De(0, 1)) options << art(U("CVS"), U("Capteur vent et soleil"), U("u"), 1, 145, tauxTravaux);
            if (tirage.De(0, 2) == 0)
                options << art(U("REM"), U("Remise commerciale"), U("forfait"), 1, -tirage.Un(std::vector<double>{60, 100, 150}), volets ? tauxIsolant : tauxTravaux);
            section(U("FOURNITURE"), fourniture, sousTotaux ? U("Sous-total fourniture") : QString());
            section(U("POSE"), pose, sousTotaux ? U("Sous-total pose") : QString());
            section(U("OPTIONS"), options);
            if (solde) motDejaRegle = dejaRegle();
        }
        colonnes = tirage.De(0, 1) ? std::vector<int>{cDes, cQte, cUnite, cPu, cMontant, cTaux} : std::vector<int>{cDes, cUnite, cQte, cPu, cMontant, cTaux};
        if (tirage.De(0, 1)) colonnes.insert(colonnes.begin(), cRef);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.5, largeurs[cUnite] = 1.4;
        if (!restaurant) mentions << U("Taux réduits : logement achevé depuis plus de deux ans, attestation simplifiée signée par le client.");
        if (avecTaux(5.5)) mentions << U("Volets isolants à 5,5 % : résistance thermique additionnelle d'au moins 0,22 m².K/W.");
        mentions << U("Garanties : toile cinq ans, moteurs cinq ans, pose deux ans.");
    }
    elargirDesignation();

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Reste dû"), U("Solde à payer"), U("Net à payer")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir)
        pied << tirage.Un({U("Cet avoir sera déduit de votre prochaine facture."), U("Remboursement par virement dans les dix jours."),
                           U("Montant porté au crédit de votre compte client.")});
    else if (franchise)
        pied << tirage.Un({U("Paiement à réception, en espèces, par chèque ou par virement."), U("Règlement à la livraison des sièges.")})
             << VirementSix(tirage, {U("Virement : IBAN FR76 "), U("IBAN : FR76 ")}, {U("CCBPFRPPDJN"), U("AGRIFRPP878"), U("CEPAFRPP213")});
    else
        pied << VirementSix(tirage, {U("Paiement par virement, IBAN FR76 "), U("Banque : IBAN FR76 "), U("Nos coordonnées bancaires : FR76 ")},
                            {U("CMBRFR2BARK"), U("CCBPFRPPNAN"), U("AGRIFRPP847"), U("SOGEFRPP")})
             << (professionnel ? U("En cas de retard : pénalités au taux directeur de la BCE majoré de 10 points, indemnité forfaitaire de 40 € pour frais de recouvrement.")
                               : U("Escompte pour paiement anticipé : néant."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireVingtDeuxiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(22, DessinerVingtDeuxiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
