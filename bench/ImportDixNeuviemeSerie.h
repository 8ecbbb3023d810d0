#pragma once
// The import benchmark's nineteenth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   potier       a potter's workshop selling tableware to restaurants and shops: the order's reference and the
//                collection's name above the table, sections « Pièces sur commande », « Émaillage et cuisson »,
//                « Emballage et expédition », Réf. | Désignation | Qté | PU HT | Montant HT | TVA, a piece over two rows
//                (« Assiette plate Ø 27 cm » then « Grès chamotté, émail céladon »), a firing at a package, a sample
//                free now and then; a deposit invoice at the order (« Acompte de 30 % à la commande »), balance
//                invoices deducting it; all at 20 %.
//   animaux      a pet sitter under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines at
//                0 %, total = net to pay): Date | Prestation | Nb | Tarif | Total, visits at home by the visit, walks,
//                nights at home, the key handed over free, 10 % off from ten visits; the animals' names and the stay's
//                dates above the table; one in five a pet-sitting company at 20 %.
//   bateau       a boat-trip operator invoicing a works council, a school or a tour operator: one line a trip date,
//                Date | Sortie | Passagers | Prix HT | Montant HT | TVA, passengers carried at 10 %, the picnic on board
//                at 10 %, the wine at 20 %, the boat's registration; a credit note for a trip cancelled by the
//                weather, citing the invoice.
//   coursier     a bicycle courier invoicing shops and offices monthly: Code | Course | Nb | PU HT | Remise % |
//                Total HT, courses within the city, express courses, cargo-bike deliveries, waiting by the quarter
//                hour, a volume discount on the courses, everything at 20 %; a credit note for a parcel not delivered.
//   piscine      a pool builder: the site and the quote above the table, sections « Terrassement », « Bassin et
//                équipements », « Mise en service », Désignation | Qté | U | PU HT | Total HT | TVA, the digging by
//                the cubic metre to one decimal, the liner by the square metre, the filtration at a package, the
//                renovation of an existing pool at 10 % beside new works at 20 %; a deposit invoice, a balance after
//                it; a « geste commercial » line now and then.
//   genealogie   a family historian under the small-business exemption: Date | Recherche | Heures | Prix | Montant,
//                research in the archives by the hour, copies of records by the piece, the family tree at a package,
//                the first consultation free; one in five a research company at 20 %.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « FACTURE D'ACOMPTE », « Facture d'acompte », « Facture de
// solde », « AVOIR », « Avoir », « Note d'avoir », « Note d'honoraires » (the family historian), « Relevé de courses
// - facture » (the courier).
// Number labels: « N° », « Facture n° », « Réf. facture », « Pièce n° », « Numéro », « Avoir n° », the number after
// the title on the same line, « N° » in a bordered cell, the number in a sentence with the date.
// Date labels: « Date », « Date de facture : », « Facturé le », « Du », « Ville, le D », « du D » after the number.
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the order's, the quote's, the works' days, the stay's, the trips', the courses' month, the research's
// days, the deposit's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// order's, the quote's, the boat's registration, the number of animals, the passengers, the courier's account, the
// corrected invoice's, the client's account, the family file's.
// Totals: « Total HT », « Montant HT », « Total hors taxes », « Sous-total », « Total », « Base HT »; VAT « TVA 10 % »,
// « TVA 20 % », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « À payer », « Reste à
// payer », « Solde à régler ».
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent. The truth of a credit note is its amounts as
// printed.
// Included by Kelto.Import.bench.cpp after the eighteenth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageDixNeuf[] = {"potier", "animaux", "bateau", "coursier", "piscine", "genealogie"};

// Draws the invoice AIndice of the nineteenth set.
inline TkDocumentSix DessinerDixNeuviemeSerie(int AIndice) {
    enum { gPotier, gAnimaux, gBateau, gCoursier, gPiscine, gGenealogie, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageDixNeuf));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    TkTirageSix tirage(uint32_t(AIndice) * 2654435761u + 24681u, b);

    f.Date = QDate(2023, 1, 16).addDays(tirage.De(0, 1050));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the boat trips and the courier, deposit invoices among the potter's and the pool
    // builder's; the pet sitter and the family historian under the small-business exemption but once.
    const bool avoir = (genre == gBateau && tour == 3) || (genre == gCoursier && tour == 1);
    const bool acompte = (genre == gPotier && tour == 2) || (genre == gPiscine && tour == 4);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = (genre == gAnimaux && tour != 0) || (genre == gGenealogie && tour != 3);
    const bool solde = (genre == gPotier && (tour == 3 || tour == 4)) || (genre == gPiscine && tour == 1);

    switch (genre) {
    case gPotier: f.Numero = (acompte ? U("AC-") : U("FA-")) + QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gAnimaux: f.Numero = QString::number(annee) + tirage.Chiffres(3); break;
    case gBateau: f.Numero = (avoir ? U("AV-") : U("VDL-")) + f.Date.toString(QStringLiteral("yyyyMM")) + tirage.Chiffres(2); break;
    case gCoursier: f.Numero = (avoir ? U("A") : U("F")) + f.Date.toString(QStringLiteral("yyMM")) + u'/' + tirage.Chiffres(3); break;
    case gPiscine: f.Numero = U("PI") + QString::number(annee % 100) + tirage.Chiffres(4) + (acompte ? U("AC") : QString()); break;
    default: f.Numero = U("G-") + QString::number(annee) + u'.' + tirage.Chiffres(3);
    }

    // The seller.
    struct TkVendeurDixNeuf {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurDixNeuf> vendeurs[kGenres] = {
        {{"Atelier Terre de Loire", "Céramiste, vaisselle en grès pour la restauration", "7 rue des Tuiliers", "45500 Gien"},
         {"SARL Poteries du Vieux Four", "Poterie, grès et faïence, pièces sur commande", "Le Bourg", "89520 Saint-Amand-en-Puisaye"}},
        {{"Léa Fournier - Pattes et Moustaches", "Garde d'animaux à domicile, promenades, visites", "3 allée des Tilleuls", "35000 Rennes"},
         {"SAS Compagnons à Domicile", "Garde d'animaux, promenades de chiens, pension", "44 boulevard Voltaire", "35000 Rennes"}},
        {{"Vedettes de la Rance", "Promenades en bateau, croisières commentées, privatisations", "Quai Saint-Louis", "35800 Dinard"},
         {"SARL Bateaux du Golfe", "Excursions vers les îles, sorties groupes et scolaires", "Port de Port-Blanc", "56870 Baden"}},
        {{"Roue Libre Coursiers", "Livraison urgente à vélo et vélo-cargo", "18 rue de la Part-Dieu", "69003 Lyon"},
         {"SCOP Les Pédales Pressées", "Courses à vélo, tournées, logistique urbaine", "5 rue d'Alsace", "67000 Strasbourg"}},
        {{"Aqua Bassins Provence", "Construction et rénovation de piscines, entretien", "ZA Les Paluds, 120 avenue des Artisans", "13400 Aubagne"},
         {"SARL Piscines Bleu Azur", "Piscines enterrées, liners, filtration", "Route de Draguignan", "83300 Draguignan"}},
        {{"Hélène Mercier, généalogiste", "Recherches familiales, arbres, dépouillement d'archives", "12 rue du Palais", "86000 Poitiers"},
         {"SARL Racines et Archives", "Généalogie professionnelle, recherches successorales", "27 rue Carnot", "86000 Poitiers"}},
    };
    const bool seuleExemptee = genre == gAnimaux || genre == gGenealogie;
    const size_t iVendeur = seuleExemptee ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurDixNeuf& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    // A mobile number starts with 06 or 07, a land line with 01 to 05.
    const bool mobile = tirage.De(0, 2) == 0;
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(", "), U(" - "), U(" • ")}) + U(v.Ville),
                          (mobile ? U("Mobile ") : tirage.Un({U("Tél. "), U("Téléphone : ")})) + U("0") + QString::number(mobile ? tirage.De(6, 7) : tirage.De(1, 5)) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (franchise) entete << U("Entrepreneur individuel - SIRET ") + siren + u' ' + tirage.Chiffres(5);
    else {
        if (iVendeur == 1) entete << (genre == gGenealogie ? U("SARL au capital de ") + QString::number(tirage.De(2, 9) * 1000) + U(" € - SIREN ") + siren : U("Société au capital de ") + QString::number(tirage.De(3, 60) * 1000) + U(" € - RCS ") + ville + u' ' + siren);
        else entete << U("RCS ") + ville + u' ' + siren;
        entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - Code NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25))
               << tirage.Un({U("N° TVA intracom. FR"), U("TVA : FR"), U("Identifiant TVA FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    }
    if (genre == gBateau) entete << U("Navire ") + tirage.Un({U("« Korrigan »"), U("« Belle-Île »")}) + U(", immatriculation ") + tirage.Un({U("SM"), U("VA")}) + u' ' + tirage.Chiffres(6);
    else if (genre == gPiscine) entete << U("Garantie décennale n° ") + tirage.Chiffres(9) + U(" - qualification professionnelle piscines");

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Restaurant La Table d'Anne", "15 quai de Loire", "45500 Gien"}, {"Boutique Faits Main", "3 rue Paris", "89130 Toucy"},
         {"M. Patrick Rolland", "22 chemin des Vignes", "45000 Orléans"}, {"Hôtel-Restaurant Le Relais de Puisaye", "Place du Marché", "89520 Saint-Sauveur"}},
        {{"Mme Claire Dubois", "9 rue de Fougères", "35700 Rennes"}, {"M. Julien Le Goff", "2 square Lucien Rose", "35000 Rennes"},
         {"Mme et M. Paul Lemaire", "31 avenue Janvier", "35000 Rennes"}, {"Résidence seniors Les Hortensias", "5 rue de Nantes", "35200 Rennes"}},
        {{"CSE Arkéa Brest", "1 rue Louis Lichou", "29480 Le Relecq-Kerhuon"}, {"École Jean Jaurès", "Rue des Écoles", "35400 Saint-Malo"},
         {"Voyages Armor Évasion", "12 place de la Gare", "22000 Saint-Brieuc"}, {"Amicale des retraités de Vannes", "Maison des associations", "56000 Vannes"}},
        {{"Librairie Le Bouquin Vert", "8 rue Mercière", "69002 Lyon"}, {"Cabinet d'avocats Morel & Associés", "40 cours Lafayette", "69003 Lyon"},
         {"Pharmacie de la Krutenau", "2 rue de Zurich", "67000 Strasbourg"}, {"Fleuriste L'Atelier des Tiges", "11 rue des Orfèvres", "67000 Strasbourg"}},
        {{"M. et Mme Gilles Arnaud", "Chemin de la Bastide", "13400 Aubagne"}, {"Camping Les Oliviers", "Route de Gémenos", "13420 Gémenos"},
         {"Mme Sandrine Roux", "14 impasse des Cigales", "83300 Draguignan"}, {"SCI Villa Les Pins", "6 avenue des Pins", "83120 Sainte-Maxime"}},
        {{"M. Bernard Chauvin", "4 rue de la Tranchée", "86000 Poitiers"}, {"Mme Martine Giraud", "La Grande Métairie", "79200 Parthenay"},
         {"Étude de Maître Lucas, notaire", "9 place d'Armes", "86000 Poitiers"}, {"Cercle généalogique du Poitou", "Maison des associations", "86100 Châtellerault"}},
    };
    const size_t iClient = (size_t(tour) + size_t(tirage.De(0, 3))) % 4;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Destinataire :"), U("À l'attention de"), U("Client"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 2) == 0) blocClient << tirage.Un({U("N° client : "), U("Compte ")}) + U("CL") + tirage.Chiffres(4);

    const bool echeance = !avoir && tirage.De(0, 2) != 0;
    if (echeance) {
        if (franchise) f.Echeance = f.Date;
        else if (genre == gCoursier) f.Echeance = f.Date.addDays(30);
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 10, 30, 45}));
    }
    const QString motEcheance = tirage.Un({U("Date d'échéance : "), U("À payer au plus tard le "), U("Échéance le "), U("Règlement attendu le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Note d'avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 1) ? U("Facture de solde")
                          : genre == gCoursier && tirage.De(0, 2) == 0 ? U("Relevé de courses - facture")
                          : genre == gGenealogie && franchise && tirage.De(0, 2) == 0 ? U("Note d'honoraires")
                                                                                      : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture n° "), U("Réf. facture : "), U("Pièce n° "), U("Numéro : ")});
    const QString motDate = tirage.Un({U("Date de facture : "), U("Facturé le "), U("Date : "), U("Du ")});

    QStringList autres;
    // The pet sitter's stay ends the day before the invoice; its visits fall within it.
    const QDate debutSejour = f.Date.addDays(-tirage.De(10, 16));
    QString motReference, reference;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 8) : -tirage.De(25, 70));
    const QDate verse = commande.addDays(tirage.De(0, 4));
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    if (genre == gPotier) {
        motReference = U("Bon de commande"), reference = U("BC") + tirage.Chiffres(5);
        autres << U("Votre commande ") + reference + U(" du ") + DateHuit(commande, tirage.FormeDate)
               << U("Collection : ") + tirage.Un({U("Céladon"), U("Terre brute"), U("Bleu de Loire")});
    } else if (genre == gAnimaux) {
        motReference = U("Séjour"), reference = DateHuit(debutSejour, 3) + U(" - ") + DateHuit(f.Date.addDays(-1), 3);
        autres << U("Garde de ") + tirage.Un({U("Filou (chat) et Praline (chat)"), U("Oscar, berger australien"), U("2 chats et 1 lapin")}) + U(", séjour du ") + reference;
    } else if (genre == gBateau) {
        motReference = U("Réservation"), reference = U("RES-") + tirage.Chiffres(5);
        if (avoir)
            autres << U("Annule et remplace partiellement notre facture n° VDL-") + mois.toString(QStringLiteral("yyyyMM")) + tirage.Chiffres(2) << U("Motif : sortie annulée, avis de coup de vent");
        else
            autres << U("Réservation ") + reference + U(", embarquement ") + tirage.Un({U("cale de Dinard"), U("ponton n° 3"), U("quai des vedettes")});
    } else if (genre == gCoursier) {
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        autres << U("Courses du mois de ") + reference + U(", compte ") + U("RL-") + tirage.Chiffres(4);
        if (avoir) autres << U("Colis non remis au destinataire, bon de course n° ") + tirage.Chiffres(6);
    } else if (genre == gPiscine) {
        motReference = U("Devis"), reference = U("DV") + QString::number(annee) + u'-' + tirage.Chiffres(3);
        autres << U("Adresse du chantier : ") + U(c[1]) + U(", ") + U(c[2]) << U("Devis n° ") + reference + U(" signé le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte) autres << U("Travaux exécutés du ") + DateHuit(f.Date.addDays(-tirage.De(10, 25)), 3) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(0, 4)), 3);
    } else {
        motReference = U("Dossier"), reference = U("FAM-") + tirage.Chiffres(4);
        autres << U("Recherche ") + tirage.Un({U("ascendante"), U("descendante"), U("successorale")}) + U(", dossier ") + reference;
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

    if (genre == gPotier) {
        if (acompte) {
            const double montantCommande = tirage.De(40, 140) * 20;
            OuvrirGroupe(groupes).Articles.append(avecRef(U("ACPT"), ArticleGroupe(U("Acompte de 30 % à la commande ") + reference + U("\nMontant de la commande : ") +
                                                                                       tirage.Argent(montantCommande) + U(" HT"),
                                                                                   {}, 1, Centimes(montantCommande * 0.3), 20)));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            static const std::vector<std::tuple<const char*, const char*, double>> pieces = {
                {"Assiette plate Ø 27 cm", "Grès chamotté, émail céladon", 24.5},
                {"Bol à soupe 50 cl", "Grès blanc, émail bleu de Loire", 16.8},
                {"Assiette creuse Ø 22 cm", "Terre brute, intérieur émaillé", 19.9}};
            TkGroupeLignes& com = OuvrirGroupe(groupes, U("Pièces sur commande"), sousTotaux ? U("Sous-total pièces") : QString());
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) {
                const auto& [nom, detail, prix] = pieces[size_t(tour + k) % pieces.size()];
                com.Articles.append(avecRef(U("P") + QString::number(100 + 10 * k), ArticleGroupe(U(nom) + u'\n' + U(detail), {}, tirage.De(3, 12) * 6, prix, 20)));
            }
            if (tirage.De(0, 1)) com.Articles.append(avecRef(U("P190"), ArticleGroupe(U("Plat de service ovale 40 cm"), {}, tirage.De(2, 6), 58, 20)));
            TkGroupeLignes& cui = OuvrirGroupe(groupes, U("Émaillage et cuisson"), sousTotaux ? U("Sous-total cuisson") : QString());
            cui.Articles.append(avecRef(U("C01"), ArticleGroupe(U("Cuisson haute température 1280 °C, four complet"), {}, tirage.De(1, 2), 145, 20)));
            if (tirage.De(0, 2) == 0) cui.Articles.append(avecRef(U("C05"), ArticleGroupe(U("Pièce échantillon d'émail, offerte"), {}, 1, 0, 20)));
            TkGroupeLignes& exp = OuvrirGroupe(groupes, U("Emballage et expédition"));
            exp.Articles.append(avecRef(U("E10"), ArticleGroupe(U("Emballage sur palette et transport"), {}, 1, tirage.Un(std::vector<double>{65, 89.9, 120}), 20)));
            if (solde) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Déduction acompte du ")}) + DateHuit(verse, 3);
        }
        colonnes = {cRef, cDes, cQte, cPu, cMontant, cTaux};
        titres = {{cRef, U("Réf.")}, {cDes, tirage.Un({U("Désignation"), U("Article")})}, {cQte, U("Qté")}, {cPu, tirage.Un({U("PU HT"), U("Prix unitaire HT")})},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.3;
        largeurs[cDes] = 16.5 - 1.3 - 1.5 - 2.3 - 2.6 - 1.4;
        mentions << U("Pièces façonnées à la main : de légères différences de teinte et de forme ne sont pas des défauts.");
    } else if (genre == gAnimaux) {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        QDate jour = debutSejour;
        const int formeJour = tirage.Un(std::vector<int>{3, 0, 2});
        static const std::vector<std::tuple<const char*, double>> visites = {
            {"Visite à domicile 30 min (repas, litière, câlins)", 15}, {"Visite à domicile 1 h, 2 passages", 24},
            {"Promenade chien 1 h", 18}, {"Nuit au domicile de l'animal", 35}};
        for (int k = 0, n = tirage.De(2, 4); k < n; ++k) {
            const auto& [nom, prix] = visites[size_t(AIndice + k) % visites.size()];
            const int nb = tirage.De(2, 14);
            TkArticleGroupe a = ArticleGroupe(U(nom), {}, nb, prix, taux, nb >= 10 ? 10 : 0);
            a.Ref = DateHuit(jour, formeJour);
            g.Articles.append(a);
            jour = jour.addDays(tirage.De(1, 3));
        }
        if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Remise et reprise des clés, offertes"), {}, 1, 0, taux)));
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Date")}, {cDes, U("Prestation")}, {cQte, tirage.Un({U("Nb"), U("Qté")})}, {cPu, U("Tarif")}, {cRemise, U("Remise %")}, {cMontant, U("Total")}};
        largeurs[cRef] = 1.9;
        largeurs[cDes] = 16.5 - 1.9 - 1.5 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("10 % de remise à partir de dix passages.");
        if (franchise) {
            motsHt = {U("Total"), U("Total des prestations")};
            motsTtc = {U("Net à payer"), U("Solde à régler")};
            mentions << tirage.Un(exemption);
        }
    } else if (genre == gBateau) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, double>> sorties = {
            {"Croisière commentée 1 h 30, adulte", 19.09}, {"Excursion à la journée vers l'île, adulte", 31.82}, {"Balade au coucher du soleil", 22.73}};
        const auto& [nom, prix] = sorties[size_t(AIndice) % sorties.size()];
        const int passagers = tirage.De(18, 60);
        QDate jour = f.Date.addDays(avoir ? tirage.De(2, 12) : -tirage.De(12, 25));
        const int formeJour = tirage.Un(std::vector<int>{0, 3});
        if (avoir) {
            g.Articles.append(avecRef(DateHuit(jour, formeJour), ArticleGroupe(U("Sortie annulée - ") + U(nom), {}, passagers, prix, 10)));
        } else {
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) {
                g.Articles.append(avecRef(DateHuit(jour, formeJour), ArticleGroupe(U(nom), {}, passagers + tirage.De(-4, 4), prix, 10)));
                if (k == 0 && tirage.De(0, 1))
                    g.Articles.append(avecRef(QString(), ArticleGroupe(U("Tarif enfant (4-12 ans)"), {}, tirage.De(2, 15), Centimes(prix * 0.6), 10)));
                jour = jour.addDays(tirage.De(1, 5));
            }
            if (tirage.De(0, 1)) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Pique-nique à bord\nSandwich, fruit, boisson sans alcool"), {}, passagers, 9.5, 10)));
            if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Verre de muscadet à bord"), {}, tirage.De(10, 40), 3.5, 20)));
            if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Place accompagnateur, offerte"), {}, tirage.De(1, 4), 0, 10)));
        }
        colonnes = {cRef, cDes, cQte, cPu, cMontant, cTaux};
        titres = {{cRef, U("Date")}, {cDes, U("Sortie")}, {cQte, tirage.Un({U("Passagers"), U("Pers.")})}, {cPu, U("Prix HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.9;
        largeurs[cQte] = 1.8;
        largeurs[cDes] = 16.5 - 1.9 - 1.8 - 2.3 - 2.6 - 1.4;
        motsHt = {U("Total HT"), U("Base HT")};
        mentions << U("Transport de passagers : TVA 10 %. Gilets de sauvetage fournis, départ maintenu sauf avis météo défavorable.");
    } else if (genre == gCoursier) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const int courses = tirage.De(12, 90);
        const double remise = courses >= 40 ? tirage.Un(std::vector<double>{5, 8}) : 0;
        if (avoir) {
            g.Articles.append(avecRef(U("CS"), ArticleGroupe(U("Course standard non remise (colis retourné)"), {}, tirage.De(1, 3), 9.5, 20)));
        } else {
            g.Articles.append(avecRef(U("CS"), ArticleGroupe(U("Course standard intra-muros (< 5 km)"), {}, courses, 9.5, 20, remise)));
            if (tirage.De(0, 1)) g.Articles.append(avecRef(U("CX"), ArticleGroupe(U("Course express moins d'une heure"), {}, tirage.De(2, 15), 16, 20, remise)));
            if (tirage.De(0, 1)) g.Articles.append(avecRef(U("VC"), ArticleGroupe(U("Livraison vélo-cargo, colis jusqu'à 80 kg\nCréneau réservé, manutention comprise"), {}, tirage.De(1, 8), 28.5, 20)));
            g.Articles.append(avecRef(U("AT"), ArticleGroupe(U("Attente sur place (par quart d'heure)"), {}, tirage.De(1, 9), 4.25, 20)));
            if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(U("SAC"), ArticleGroupe(U("Sacoche isotherme, prêt offert"), {}, 1, 0, 20)));
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Code")}, {cDes, U("Course")}, {cQte, U("Nb")}, {cPu, U("PU HT")}, {cRemise, U("Remise %")}, {cMontant, U("Total HT")}};
        largeurs[cRef] = 1.2;
        largeurs[cDes] = 16.5 - 1.2 - 1.5 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise volume accordée au-delà de quarante courses dans le mois.");
        mentions << U("Livraisons à vélo, zéro émission.");
    } else if (genre == gPiscine) {
        if (acompte) {
            const double montantDevis = tirage.De(120, 600) * 50;
            OuvrirGroupe(groupes).Articles.append(avecRef(QString(), ArticleGroupe(U("Acompte 30 % à la signature du devis ") + reference + U("\nTotal du devis : ") +
                                                                                       tirage.Argent(montantDevis) + U(" HT"),
                                                                                   U("ens."), 1, Centimes(montantDevis * 0.3), 20)));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            const bool renovation = tirage.De(0, 2) == 0;
            TkGroupeLignes& ter = OuvrirGroupe(groupes, U("TERRASSEMENT"), sousTotaux ? U("Sous-total terrassement") : QString());
            ter.Articles.append(ArticleGroupe(U("Décaissement à la pelle mécanique\nÉvacuation des terres en décharge"), U("m3"), tirage.De(300, 900) / 10.0, 38, 20));
            TkGroupeLignes& bas = OuvrirGroupe(groupes, U("BASSIN ET ÉQUIPEMENTS"), sousTotaux ? U("Sous-total bassin") : QString());
            bas.Articles.append(ArticleGroupe(U("Liner 75/100e ") + tirage.Un({U("gris anthracite"), U("sable"), U("bleu France")}), U("m²"), tirage.De(40, 75), 42, 20));
            bas.Articles.append(ArticleGroupe(U("Filtration à sable, pompe 1 CV, coffret électrique"), U("forfait"), 1, tirage.Un(std::vector<double>{1890, 2240}), 20));
            if (tirage.De(0, 1)) bas.Articles.append(ArticleGroupe(U("Geste commercial"), U("forfait"), 1, -tirage.Un(std::vector<double>{100, 150, 250}), 20));
            if (renovation)
                bas.Articles.append(ArticleGroupe(U("Rénovation margelles du bassin existant (plus de 2 ans)"), U("ml"), tirage.De(18, 36), 64, 10));
            TkGroupeLignes& mes = OuvrirGroupe(groupes, U("MISE EN SERVICE"));
            mes.Articles.append(ArticleGroupe(U("Remplissage, équilibrage de l'eau, mise en route"), U("forfait"), 1, 280, 20));
            if (tirage.De(0, 2) == 0) mes.Articles.append(ArticleGroupe(U("Formation à l'entretien, offerte"), U("h"), 1, 0, 20));
            if (renovation) mentions << U("TVA à 10 % sur les travaux de rénovation d'un bassin attenant à un logement achevé depuis plus de deux ans, attestation fournie.");
            if (solde) motDejaRegle = tirage.Un({U("Acompte réglé le "), U("Moins acompte encaissé le ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        titres = {{cDes, tirage.Un({U("Désignation"), U("Description des travaux")})}, {cQte, U("Qté")}, {cUnite, U("U")},
                  {cPu, U("PU HT")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cUnite] = 1.4;
        largeurs[cDes] = 16.5 - 1.5 - 1.4 - 2.3 - 2.6 - 1.4;
        mentions << U("Garantie décennale sur la structure, biennale sur les équipements.");
    } else {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        QDate jour = mois.addDays(tirage.De(0, 8));
        const int formeJour = tirage.Un(std::vector<int>{0, 3, 2});
        const double prixHeure = tirage.Un(std::vector<double>{35, 40, 45});
        if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(DateHuit(mois, formeJour), ArticleGroupe(U("Premier entretien et ouverture du dossier, offert"), {}, 1, 0, taux)));
        for (int k = 0, n = tirage.De(2, 5); k < n; ++k) {
            const int forme = tirage.De(0, 5);
            TkArticleGroupe a = forme == 0   ? ArticleGroupe(U("Arbre généalogique sur 5 générations, mise en page"), {}, 1, tirage.Un(std::vector<double>{120, 180}), taux)
                                : forme == 1 ? ArticleGroupe(U("Copies d'actes d'état civil (naissance, mariage, décès)"), {}, tirage.De(3, 12), 4.5, taux)
                                : forme == 2 ? ArticleGroupe(U("Dépouillement des registres paroissiaux\nArchives départementales de la Vienne"), {}, tirage.De(2, 8) / 2.0, prixHeure, taux)
                                             : ArticleGroupe(tirage.Un({U("Recherches aux archives municipales"), U("Consultation des registres matricules"), U("Recherche notariale (tables)")}),
                                                             {}, tirage.De(2, 12) / 2.0, prixHeure, taux);
            a.Ref = DateHuit(jour, formeJour);
            g.Articles.append(a);
            jour = jour.addDays(tirage.De(2, 6));
        }
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        titres = {{cRef, U("Date")}, {cDes, U("Recherche")}, {cQte, tirage.Un({U("Heures"), U("Qté")})}, {cPu, U("Prix")}, {cMontant, U("Montant")}};
        largeurs[cRef] = 1.9;
        largeurs[cDes] = 16.5 - 1.9 - 1.5 - 2.3 - 2.6;
        if (franchise) {
            motsHt = {U("Total"), U("Total des honoraires")};
            motsTtc = {U("Net à payer"), U("Reste à payer")};
            mentions << tirage.Un(exemption);
        } else {
            mentions << U("Frais de déplacement aux archives inclus dans le taux horaire.");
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

inline QStringList EcrireDixNeuviemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(19, DessinerDixNeuviemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
