#pragma once
// The import benchmark's seventeenth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   poelier      a stove fitter and chimney builder: the quote and the site above the table, sections « Fourniture »,
//                « Conduit de fumée », « Pose et mise en service », Réf. | Désignation | Qté | U | PU HT | TVA | Total HT
//                (the unit after the quantity), the stove over two rows (« Poêle à bois acier 8 kW » then « Rendement
//                78 %, sortie dessus Ø150 »), flue pipes by the running metre to two decimals, the appliance and its
//                fitting at 5,5 % in a dwelling over two years old, the sweeping and the old stove's removal at 10 %,
//                everything at 20 % for a company, VAT by rate; the floor plate free now and then; a deposit invoice at
//                the order (« Acompte de 30 % »), balance invoices deducting the deposit; the installer's
//                qualification number among the other numbers.
//   interprete   a sign-language interpreter under the small-business exemption (« TVA non applicable, art. 293 B du
//                CGI », lines at 0 %, total = net to pay): Date | Mission | Lieu | Heures | Tarif horaire | Montant, hours
//                in quarters (1,5 - 2,25), a half-day package, the waiting time, the travel by the kilometre; one in five
//                a cooperative of interpreters at 20 %.
//   vanhippique  a horse transporter: the horses' passports and the journey's date above the table, Date | Désignation
//                | Km | Prix HT | Montant HT, each journey over two rows (« Transport 2 chevaux Saumur - Deauville » then
//                « Camion 3 places, départ 5 h 30 »), the kilometres times a price per kilometre to the cent, the
//                loading package, the hours waiting, the motorway tolls as a disbursement at 0 % beside the carriage at
//                20 %; a credit note for a trip cut short, citing the invoice.
//   plongee      a diving centre invoicing a group (a works council, a club): a section per day (« Samedi 14 juin »),
//                Code | Prestation | Nb | PU HT | Rem. | Montant HT, dives, trial dives, equipment hire, air and nitrox
//                fills, a group discount on the dives, the lodging at 10 % beside the rest at 20 %; a deposit invoice at
//                the booking (« Acompte de 30 % »), a balance deducting it.
//   fromager     a cheese maker selling to shops: a monthly recapitulative invoice, a section per delivery slip
//                (« BL n° 4512 du 03/06 ») with a subtotal now and then, Code | Produit | Lot | Qté | U | Prix HT | Montant
//                HT | TVA, cheeses by the kilogram to three decimals, fresh cheeses by the piece, at 5,5 %, the delivery
//                and the wooden crates at 20 %; a credit note for a wheel sent back.
//   fle          a French-as-a-foreign-language tutor under the small-business exemption: the month's lessons one line a
//                date, Date | Cours | Durée | Tarif | Montant, durations of 1, 1,5 or 2 hours, an exam preparation, a lesson
//                cancelled late and due, the photocopies free; the learner named under a company paying; one in five a
//                language school at 20 %.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « Facture N° X du D », « FACTURE D'ACOMPTE », « Facture
// d'acompte », « Facture de solde », « AVOIR », « Facture d'avoir », « Avoir », « Facture récapitulative » (the cheese
// maker), « Note d'honoraires » (the interpreter), « Relevé de cours - Facture » (the tutor).
// Number labels: « Facture numéro », « N° facture : », « Pièce n° », « Réf. facture : », « Facture : », « Avoir n° »,
// « N° » in a table's heading, « Numéro » in a frame, the number inside a sentence (« Facture n° X du D »).
// Date labels: « En date du », « Date facture : », « Fait le », « Date : », « Ville, le D », « du D » in a sentence,
// « Date » in a table's heading.
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the quote's and its acceptance, the works' day, the deposit's, each mission's, each journey's, the diving
// days, each delivery slip's, the lots' use-by dates, each lesson's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// quote's, the installer's qualification, the horses' passports (UELN), the live-animal transport licence, the group's
// booking, the delivery slips', the lots', the health approval of the dairy, the learner's file, the corrected invoice's.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total », « Total », « Total net HT », « Base HT »; VAT
// « TVA 5,5 % », « TVA à 10 % », « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer »,
// « Total à régler », « Reste dû », « Solde à régler ». The totals as rows under the lines table, as a frame on the
// right, as tab-separated rows, or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the sixteenth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageDixSept[] = {"poelier", "interprete", "vanhippique", "plongee", "fromager", "fle"};

// Draws the invoice AIndice of the seventeenth set.
inline TkDocumentSix DessinerDixSeptiemeSerie(int AIndice) {
    enum { gPoelier, gInterprete, gChevaux, gPlongee, gFromager, gFle, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageDixSept));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 2246822519u + 24681u, b);

    f.Date = QDate(2023, 5, 2).addDays(tirage.De(0, 1000));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the horse transporter's and the cheese maker's, deposit invoices among the stove
    // fitter's and the diving centre's; the interpreter and the tutor under the small-business exemption but once.
    const bool avoir = (genre == gChevaux && tour == 3) || (genre == gFromager && tour == 1);
    const bool acompte = (genre == gPoelier && tour == 2) || (genre == gPlongee && tour == 4);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = (genre == gInterprete && tour != 3) || (genre == gFle && tour != 0);
    // A balance after a deposit: the stove fitter's second and fourth, the diving centre's second.
    const bool solde = (genre == gPoelier && (tour == 1 || tour == 3)) || (genre == gPlongee && tour == 1);

    switch (genre) {
    case gPoelier: f.Numero = (acompte ? U("AC") : U("PC")) + QString::number(annee % 100) + u'-' + tirage.Chiffres(4); break;
    case gInterprete: f.Numero = QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gChevaux: f.Numero = (avoir ? U("AV-TRE-") : U("TRE-")) + f.Date.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(2); break;
    case gPlongee: f.Numero = (acompte ? U("FA-ACP") : U("FA")) + tirage.Chiffres(6); break;
    case gFromager: f.Numero = (avoir ? U("A") : U("F")) + tirage.Chiffres(7); break;
    default: f.Numero = U("FLE") + f.Date.toString(QStringLiteral("yyMM")) + u'/' + tirage.Chiffres(2);
    }

    // The seller.
    struct TkVendeurDixSept {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurDixSept> vendeurs[kGenres] = {
        {{"Poêles et Cheminées Marchal", "Poêles à bois et à granulés, inserts, conduits de fumée, ramonage", "21 route de Saint-Dié", "88100 Sainte-Marguerite"},
         {"SARL Âtre et Flamme du Jura", "Fumisterie, cheminées, tubage, entretien", "ZI des Trois Sapins", "39300 Champagnole"}},
        {{"Léa Marchetti, interprète LSF/français", "Interprétation en langue des signes française", "7 rue des Tanneurs", "67000 Strasbourg"},
         {"SCOP Signes et Paroles", "Interprétation et traduction LSF - français", "40 cours Gambetta", "34000 Montpellier"}},
        {{"Transports Équins Rousseau", "Transport de chevaux toutes distances, France et Europe", "Haras de la Motte", "49400 Saumur"},
         {"SARL Van Cheval Normandie", "Transport de chevaux de course et de sport", "Route de Caen", "14130 Pont-l'Évêque"}},
        {{"Centre de Plongée des Calanques", "Plongée loisir, formation, baptêmes, location", "Port de la Pointe Rouge", "13008 Marseille"},
         {"SARL Bleu Iroise Plongée", "Centre de plongée, exploration d'épaves, hébergement plongeurs", "Port du Conquet", "29217 Le Conquet"}},
        {{"Fromagerie de la Combe Fleurie", "Fromages fermiers au lait cru, affinage, vente aux détaillants", "Ferme de la Combe", "25560 Frasne"},
         {"EARL Les Chèvres du Larzac", "Fromages de chèvre fermiers, vente aux crémiers et épiceries fines", "Hameau de Cazals", "12230 La Cavalerie"}},
        {{"Isabelle Fournier, professeure de FLE", "Cours particuliers de français langue étrangère, préparation DELF-DALF", "15 rue Nationale", "37000 Tours"},
         {"SARL Parler Français Atelier", "École de langue française pour adultes étrangers", "3 place Bellecour", "69002 Lyon"}},
    };
    // The interpreter and the tutor on their own are under the exemption, their companies charge VAT.
    const bool seuleExemptee = genre == gInterprete || genre == gFle;
    const size_t iVendeur = seuleExemptee ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurDixSept& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", "), U(" | ")}) + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél. : "), U("Port. "), U("T. ")}) + U("0") + QString::number(tirage.De(1, 7)) + u'.' + tirage.Chiffres(2) + u'.' +
                              tirage.Chiffres(2) + u'.' + tirage.Chiffres(2) + u'.' + tirage.Chiffres(2)};
    if (franchise) entete << U("Micro-entrepreneur - SIREN ") + siren;
    else if (genre == gFromager && iVendeur == 1) entete << U("EARL au capital de ") + QString::number(tirage.De(8, 90) * 1000) + U(" €");
    else if (iVendeur == 1) entete << (genre == gInterprete ? U("SCOP SARL à capital variable - RCS ") : U("SARL au capital de ") + QString::number(tirage.De(2, 50) * 1000) + U(" € - RCS ")) + ville + u' ' + siren;
    else entete << U("RCS ") + ville + U(" B ") + siren;
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - Code APE "), U(" - NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << tirage.Un({U("TVA intracommunautaire FR"), U("N° TVA : FR"), U("Id. TVA FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    if (genre == gPoelier) entete << U("Qualification RGE Qualibois n° QB/") + tirage.Chiffres(5);
    else if (genre == gChevaux) entete << U("Agrément transport d'animaux vivants type 2 n° FR-") + tirage.Chiffres(2) + u'-' + tirage.Chiffres(6);
    else if (genre == gFromager) entete << U("Agrément sanitaire FR ") + tirage.Chiffres(2) + u'.' + tirage.Chiffres(3) + u'.' + tirage.Chiffres(3) + U(" CE");

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"M. et Mme Jérôme Collin", "12 rue du Haut-Jardin", "88100 Saint-Dié-des-Vosges"}, {"Gîtes des Trois Fontaines SARL", "Le Void de la Cuve", "88230 Fraize"},
         {"Mme Véronique Bailly", "4 chemin des Gentianes", "39300 Champagnole"}, {"Commune de Foncine-le-Haut", "Mairie", "39460 Foncine-le-Haut"}},
        {{"Association Sourds Alsace Loisirs", "18 rue de la Krutenau", "67000 Strasbourg"}, {"Hôpital civil - service ORL", "1 place de l'Hôpital", "67000 Strasbourg"},
         {"Université Paul-Valéry - service handicap", "Route de Mende", "34090 Montpellier"}, {"SAS Occitanie Logistique", "Parc d'activités Garosud", "34070 Montpellier"}},
        {{"Écurie du Moulin Vert", "Chemin de la Loire", "49730 Montsoreau"}, {"Mme Hélène Gautier", "La Grande Ferme", "49260 Montreuil-Bellay"},
         {"Haras de Saint-Arnoult EARL", "Route de Trouville", "14800 Saint-Arnoult"}, {"M. Philippe Lemarchand", "Le Pressoir", "14340 Cambremer"}},
        {{"CSE Thales Aéro Marseille", "Zone Athélia", "13705 La Ciotat"}, {"Club Subaquatique de Vitrolles", "Piscine municipale", "13127 Vitrolles"},
         {"Comité d'entreprise SNCF Bretagne", "9 rue de Châtillon", "35000 Rennes"}, {"Club de plongée de Quimper", "Maison des sports", "29000 Quimper"}},
        {{"Crèmerie du Marché Couvert", "Halles centrales", "25000 Besançon"}, {"Épicerie fine Le Comptoir", "8 Grande Rue", "39000 Lons-le-Saunier"},
         {"La Cave à Fromages SARL", "22 rue de l'Aiguillerie", "34000 Montpellier"}, {"Biocoop des Causses", "Avenue de Millau", "12100 Millau"}},
        {{"Mme Yuki Tanaka", "28 rue Colbert", "37000 Tours"}, {"SAS Loire Valley Components", "ZI Nord, 5 rue Ampère", "37100 Tours"},
         {"M. Daniel Okafor", "11 quai Saint-Antoine", "69002 Lyon"}, {"Hôtel Royal Bellecour SA", "20 place Bellecour", "69002 Lyon"}},
    };
    const size_t iClient = iVendeur * 2 + size_t(tour + tirage.De(0, 1)) % 2;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Destinataire :"), U("Client"), U("À l'attention de"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("Réf. client : "), U("Compte n° ")}) + tirage.Un({U("CL"), U("0")}) + tirage.Chiffres(5);
    // The tutor's company clients pay for a learner.
    QString apprenant;
    if (genre == gFle && professionnel) {
        apprenant = tirage.Un({U("M. Lucas Meyer"), U("Mme Priya Raman"), U("M. Jonas Berg")});
        blocClient << U("Pour la formation de ") + apprenant;
    }

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        // The cheese maker's invoices are due 30 days after the month's end, the interpreter's and the tutor's on
        // receipt.
        if (genre == gFromager) f.Echeance = QDate(f.Date.year(), f.Date.month(), 1).addMonths(1).addDays(29);
        else if (franchise) f.Echeance = f.Date;
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 8, 20, 30, 60}));
    }
    const QString motEcheance = tirage.Un({U("Date d'échéance : "), U("Paiement au plus tard le "), U("Échéance le "), U("À payer pour le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Facture d'avoir"), U("Avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 2) == 0 ? U("Facture de solde")
                          : genre == gFromager && tirage.De(0, 2) == 0 ? U("Facture récapitulative")
                          : genre == gInterprete && franchise && tirage.De(0, 2) == 0 ? U("Note d'honoraires")
                          : genre == gFle && tirage.De(0, 2) == 0 ? U("Relevé de cours - Facture")
                                                                  : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture numéro "), U("N° facture : "), U("Pièce n° "), U("Réf. facture : "), U("Facture : ")});
    const QString motDate = tirage.Un({U("En date du "), U("Date facture : "), U("Fait le "), U("Date : ")});
    const QString devis = U("DV") + QString::number(annee % 100) + tirage.Chiffres(4);

    // References above the table that are not the invoice's own. A deposit paid is paid between the order and the
    // invoice.
    QStringList autres;
    QString motReference, reference;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 6) : -tirage.De(20, 60));
    const QDate verse = commande.addDays(tirage.De(0, 5));
    // The month the cheese maker's deliveries and the tutor's lessons cover: the one before the invoice's.
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    // « du mois de mars », « du mois d'avril ».
    const auto duMoisDe = [](const QDate& AMois) {
        const QString nom = U(kMois[AMois.month() - 1]);
        return (nom.startsWith(u'a') || nom.startsWith(u'o') ? U("du mois d'") : U("du mois de ")) + nom + u' ' + QString::number(AMois.year());
    };
    // The horse transporter's first journey, before the invoice.
    const QDate transport = f.Date.addDays(-tirage.De(1, 8));
    // The two diving days, after the booking.
    const QDate plongee = commande.addDays(acompte ? tirage.De(40, 90) : tirage.De(5, 15));
    if (genre == gPoelier) {
        motReference = U("Devis"), reference = devis;
        autres << U("Nature des travaux : ") + tirage.Un({U("installation d'un poêle à bois"), U("fourniture et pose d'un poêle et de son conduit")})
               << U("Lieu d'intervention : ") + U(c[1]) + U(", ") + U(c[2]) << U("Devis n° ") + devis + U(" signé le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte) autres << U("Pose réalisée le ") + DateHuit(f.Date.addDays(-tirage.De(0, 5)), 1);
    } else if (genre == gInterprete) {
        motReference = U("Dossier"), reference = U("INT-") + tirage.Chiffres(4);
        autres << U("Prestations d'interprétation ") + duMoisDe(commande)
               << U("Bon de commande client n° ") + tirage.Chiffres(6);
    } else if (genre == gChevaux) {
        motReference = U("Transport du"), reference = DateHuit(transport, 0);
        autres << U("Chevaux : ") + tirage.Un({U("Quiet Storm"), U("Ulysse du Val"), U("Belle de Loire")}) + U(" (UELN 250") + tirage.Chiffres(6) + tirage.Chiffres(6) + U(")")
               << U("Date du transport : ") + reference;
        if (avoir)
            autres << U("Avoir sur notre facture n° TRE-") + f.Date.addDays(-tirage.De(10, 40)).toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(2)
                   << U("Motif : trajet retour non effectué");
    } else if (genre == gPlongee) {
        motReference = U("Réservation"), reference = U("RES") + tirage.Chiffres(5);
        autres << U("Séjour plongée du ") + DateHuit(plongee, 0) + U(" au ") + DateHuit(plongee.addDays(1), 0) + U(" - réservation n° ") + reference
               << U("Responsable du groupe : ") + tirage.Un({U("M. Patrick Roux"), U("Mme Anne Leroy"), U("M. Karim Haddad")});
    } else if (genre == gFromager) {
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        if (!avoir) autres << tirage.Un({U("Livraisons ") + duMoisDe(mois), U("Relevé des livraisons - ") + reference});
        else
            autres << U("Avoir sur facture n° F") + tirage.Chiffres(7) << U("Motif : meule retournée, croûte non conforme");
    } else {
        motReference = U("Mois"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        autres << U("Cours ") + duMoisDe(mois) + (apprenant.isEmpty() ? QString() : U(" - apprenant : ") + apprenant)
               << U("Dossier apprenant n° ") + tirage.Chiffres(4) + U(" - niveau ") + tirage.Un({U("A2"), U("B1"), U("B2")});
    }

    // The header, in one of five arrangements.
    const int formeEnTete = tirage.De(0, 4);
    const QString numeroEtDate = (avoir ? U("Avoir n° ") : U("Facture n° ")) + f.Numero + U(" du ") + date;
    if (formeEnTete == 0) {
        // The seller and the invoice's references side by side, the client under them on the left.
        TkBlocSix cadre;
        cadre.Tableau = true, cadre.Bordures = false, cadre.Largeurs = {10.0, 7.5};
        QStringList refs = {titre, motNumero + f.Numero, motDate + date};
        if (echeance) refs << motEcheance + DateHuit(f.Echeance, tirage.FormeDate);
        cadre.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(refs.join(u'\n'), true)}};
        b.append(cadre);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10);
    } else if (formeEnTete == 1) {
        // The title alone on top, a bordered row of references, the seller on the left and the client on the right.
        tirage.Texte(titre.toUpper(), true, 18);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(U("N°"), true), TexteSix(U("Date"), true), TexteSix(motReference, true)}};
        refs.Corps = {{TexteSix(f.Numero), TexteSix(date), TexteSix(reference)}};
        refs.Largeurs = {3.6, 3.4, 3.6};
        if (echeance) refs.Entete[0].append(TexteSix(U("Échéance"), true)), refs.Corps[0].append(TexteSix(DateHuit(f.Echeance, tirage.FormeDate))), refs.Largeurs.append(3.0);
        b.append(refs);
        tirage.Texte(QString());
        TkBlocSix parties;
        parties.Tableau = true, parties.Bordures = false, parties.Largeurs = {9.0, 8.0};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(blocClient.join(u'\n'))}};
        b.append(parties);
    } else if (formeEnTete == 2) {
        // The seller on the right, the client on the left, then the number and the date in one sentence.
        tirage.Texte(U(v.Nom), true, 12, true);
        tirage.Texte(entete.join(u'\n'), false, 8, true);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10);
        tirage.Texte(QString());
        tirage.Texte(numeroEtDate, true, 13);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 3) {
        // Three columns: the seller, the client, the invoice's frame.
        TkBlocSix trois;
        trois.Tableau = true, trois.Bordures = tirage.De(0, 1), trois.Largeurs = {6.0, 5.5, 5.5};
        QStringList client = blocClient;
        if (!motClient.isEmpty()) client.removeFirst();
        QStringList refs = {tirage.Un({U("Numéro : "), U("N° ")}) + f.Numero, U("Date : ") + date};
        if (echeance) refs << U("Échéance : ") + DateHuit(f.Echeance, tirage.FormeDate);
        trois.Entete = {{TexteSix(tirage.Un({U("Émetteur"), U("Prestataire")}), true), TexteSix(tirage.Un({U("Destinataire"), U("Client")}), true), TexteSix(titre, true)}};
        trois.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(client.join(u'\n')), TexteSix(refs.join(u'\n'))}};
        b.append(trois);
    } else {
        // A letter: the place and date first on the left, the letterhead, the client on the right, an object line.
        tirage.Texte(U("Fait à ") + ville + U(", le ") + DateHuit(f.Date, tirage.Un(std::vector<int>{0, 1, 4})));
        tirage.Texte(QString());
        tirage.Texte(U(v.Nom), true, 12);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
        tirage.Texte(QString());
        tirage.Texte(U("Objet : ") + titre + U(" n° ") + f.Numero, true, 11);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    }
    tirage.Texte(QString());

    // The lines, by trade.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.8}, {cComplement, 2.4}, {cUnite, 1.1}, {cQte, 1.4}, {cPu, 2.3}, {cRemise, 1.4}, {cMontant, 2.6}, {cTaux, 1.4}};
    std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total H.T.")};
    std::vector<QString> motsTtc = avoir ? std::vector<QString>{U("Total TTC"), U("Montant de l'avoir TTC"), U("Total avoir")}
                                         : std::vector<QString>{U("Total TTC"), U("Montant TTC"), U("Net à payer"), U("Total à régler")};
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

    if (genre == gPoelier) {
        // The appliance and its fitting at 5,5 %, the other works at 10 % in a dwelling; all at 20 % for a company.
        const double tauxPoele = professionnel ? 20 : 5.5, tauxTravaux = professionnel ? 20 : 10;
        if (acompte) {
            const double montantDevis = tirage.De(120, 480) * 25;
            OuvrirGroupe(groupes).Articles.append(avecRef(U("AC"), ArticleGroupe(U("Acompte de 30 % à la signature du devis\nDevis n° ") + devis + U(" : ") +
                                                                                      tirage.Argent(montantDevis) + U(" HT"),
                                                                                  U("forf."), 1, Centimes(montantDevis * 0.3), tauxPoele)));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            TkGroupeLignes& fourniture = OuvrirGroupe(groupes, U("FOURNITURE"), sousTotaux ? U("Sous-total fourniture") : QString());
            static const std::vector<std::tuple<const char*, const char*, double>> poeles = {
                {"Poêle à bois acier 8 kW", "Rendement 78 %, sortie dessus Ø150", 1890},
                {"Poêle à granulés étanche 9 kW", "Programmable, réservoir 15 kg", 2650},
                {"Insert fonte 12 kW, porte relevable", "Habillage et grille de convection", 2340}};
            const auto& [nom, detail, prix] = poeles[size_t(AIndice) % poeles.size()];
            fourniture.Articles.append(avecRef(U("APP"), ArticleGroupe(U(nom) + u'\n' + U(detail), U("u"), 1, prix, tauxPoele)));
            if (tirage.De(0, 2) == 0) fourniture.Articles.append(avecRef(U("PLQ"), ArticleGroupe(U("Plaque de sol verre trempé, offerte"), U("u"), 1, 0, tauxPoele)));
            TkGroupeLignes& conduit = OuvrirGroupe(groupes, U("CONDUIT DE FUMÉE"), sousTotaux ? U("Sous-total conduit") : QString());
            const double metres = tirage.De(250, 900) / 100.0;
            conduit.Articles.append(avecRef(U("CIS"), ArticleGroupe(U("Conduit isolé inox double paroi Ø150"), U("ml"), metres, tirage.Un(std::vector<double>{142, 158.5}), tauxPoele)));
            conduit.Articles.append(avecRef(U("SOR"), ArticleGroupe(U("Sortie de toit tuiles, solin et collerette"), U("u"), 1, 385, tauxPoele)));
            if (tirage.De(0, 1)) conduit.Articles.append(avecRef(U("TUB"), ArticleGroupe(U("Tubage flexible inox 316L dans conduit existant"), U("ml"), tirage.De(400, 1200) / 100.0, 64, tauxTravaux)));
            TkGroupeLignes& pose = OuvrirGroupe(groupes, U("POSE ET MISE EN SERVICE"), sousTotaux ? U("Sous-total pose") : QString());
            pose.Articles.append(avecRef(U("MO"), ArticleGroupe(U("Pose de l'appareil et raccordement"), U("h"), tirage.De(6, 14), 52, tauxPoele)));
            if (tirage.De(0, 1)) pose.Articles.append(avecRef(U("DEP"), ArticleGroupe(U("Dépose et évacuation de l'ancien appareil"), U("forf."), 1, 180, tauxTravaux)));
            if (tirage.De(0, 1)) pose.Articles.append(avecRef(U("RAM"), ArticleGroupe(U("Ramonage du conduit existant\nCertificat de ramonage remis"), U("u"), 1, 75, tauxTravaux)));
            if (solde)
                motDejaRegle = tirage.De(0, 1) ? U("Acompte versé le ") + DateHuit(verse, 0) : U("Déjà réglé (acompte du ") + DateHuit(verse, 0) + u')';
        }
        colonnes = {cRef, cDes, cQte, cUnite, cPu, cTaux, cMontant};
        titres = {{cRef, U("Réf.")}, {cDes, tirage.Un({U("Désignation"), U("Description des travaux")})}, {cQte, U("Qté")}, {cUnite, U("U")},
                  {cPu, tirage.Un({U("PU HT"), U("Prix unitaire HT")})}, {cTaux, U("TVA")}, {cMontant, U("Total HT")}};
        largeurs[cRef] = 1.2;
        largeurs[cDes] = 16.5 - 1.2 - 1.4 - 1.1 - 2.3 - 1.4 - 2.6;
        if (!professionnel)
            mentions << U("Taux réduits : logement achevé depuis plus de deux ans, attestation simplifiée signée par le client.");
        mentions << U("Certificat de conformité de l'installation remis à la mise en service.");
    } else if (genre == gInterprete) {
        const double taux = franchise ? 0 : 20;
        static const std::vector<std::tuple<const char*, const char*>> missions = {
            {"Interprétation consultation médicale", "Hôpital civil"}, {"Réunion d'équipe mensuelle", "Sur site client"},
            {"Entretien d'embauche", "Agence Pôle emploi"}, {"Rendez-vous chez le notaire", "Étude notariale"},
            {"Conférence publique, en binôme", "Salle des fêtes"}, {"Formation interne sécurité", "Sur site client"}};
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        QDate jour = commande;
        const double tarif = tirage.Un(std::vector<double>{55, 60, 65});
        for (int k = 0, n = tirage.De(2, 5); k < n; ++k) {
            const auto& [nom, lieu] = missions[size_t(AIndice + k * 5) % missions.size()];
            TkArticleGroupe a;
            if (tirage.De(0, 4) == 0) {
                a = ArticleGroupe(U("Forfait demi-journée (3 h 30) - ") + U(nom), {}, 1, tirage.Un(std::vector<double>{210, 230}), taux);
            } else {
                a = ArticleGroupe(U(nom), {}, tirage.De(4, 12) / 4.0, tarif, taux);
            }
            a.Ref = jour.toString(QStringLiteral("dd/MM/yy")), a.Complement = U(lieu);
            g.Articles.append(a);
            jour = jour.addDays(tirage.De(1, 6));
        }
        if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Temps d'attente sur place"), {}, tirage.De(1, 3) / 2.0, tarif / 2, taux));
        if (tirage.De(0, 1)) {
            TkArticleGroupe km = ArticleGroupe(U("Frais de déplacement, indemnités kilométriques"), {}, tirage.De(18, 140), 0.45, taux);
            km.Complement = U("km");
            g.Articles.append(km);
        }
        colonnes = {cRef, cDes, cComplement, cQte, cPu, cMontant};
        titres = {{cRef, U("Date")}, {cDes, tirage.Un({U("Mission"), U("Prestation")})}, {cComplement, U("Lieu")}, {cQte, tirage.Un({U("Heures"), U("Qté")})},
                  {cPu, tirage.Un({U("Tarif horaire"), U("Tarif")})}, {cMontant, U("Montant")}};
        largeurs[cRef] = 1.8;
        largeurs[cDes] = 16.5 - 1.8 - 2.4 - 1.4 - 2.3 - 2.6;
        if (franchise) {
            motsHt = {U("Total"), U("Montant total"), U("Total HT")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << tirage.Un({U("TVA non applicable, art. 293 B du CGI"), U("TVA non applicable - article 293 B du CGI."), U("Exonération de TVA, article 293 B du Code général des impôts")});
        } else {
            mentions << U("Interprètes diplômés, membres de l'association professionnelle des interprètes LSF.");
        }
    } else if (genre == gChevaux) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, int>> trajets = {
            {"Saumur - Deauville", 320}, {"Saumur - Lamotte-Beuvron", 250}, {"Pont-l'Évêque - Fontainebleau", 230},
            {"Saumur - Pau", 520}, {"Pont-l'Évêque - Compiègne", 260}};
        const double prixKm = tirage.Un(std::vector<double>{1.35, 1.6, 1.85});
        // The first journey is the one the header names.
        QDate jour = transport;
        if (avoir) {
            const auto& [trajet, km] = trajets[size_t(AIndice) % trajets.size()];
            TkArticleGroupe a = ArticleGroupe(U("Trajet retour non effectué ") + U(trajet) + U("\nRemboursement au kilomètre"), {}, km, prixKm, 20);
            a.Ref = DateHuit(jour, 3);
            g.Articles.append(a);
        } else {
            for (int k = 0, n = tirage.De(1, 2); k < n; ++k) {
                const auto& [trajet, km] = trajets[size_t(AIndice + k * 3) % trajets.size()];
                const int chevaux = tirage.De(1, 3);
                TkArticleGroupe a = ArticleGroupe(U("Transport ") + QString::number(chevaux) + (chevaux > 1 ? U(" chevaux ") : U(" cheval ")) + U(trajet) +
                                                      U("\nCamion ") + QString::number(std::max(3, chevaux)) + U(" places, départ ") + QString::number(tirage.De(4, 8)) + U(" h 30"),
                                                  {}, km * tirage.De(1, 2), prixKm, 20);
                a.Ref = DateHuit(jour, 3);
                g.Articles.append(a);
                jour = jour.addDays(tirage.De(1, 5));
            }
            g.Articles.append(ArticleGroupe(U("Forfait chargement et déchargement"), {}, 1, tirage.Un(std::vector<double>{40, 55}), 20));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Attente sur site (heure)"), {}, tirage.De(1, 4), 28, 20));
            if (tirage.De(0, 1)) {
                g.Articles.append(ArticleGroupe(U("Péages autoroute (débours, sur justificatif)"), {}, 1, tirage.De(1800, 9500) / 100.0, 0));
                mentions << U("Débours refacturés à l'euro près, hors champ de la TVA.");
            }
            if (tirage.De(0, 3) == 0) g.Articles.append(ArticleGroupe(U("Foin et eau pendant le trajet, offerts"), {}, 1, 0, 20));
        }
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        titres = {{cRef, U("Date")}, {cDes, U("Désignation")}, {cQte, tirage.Un({U("Km"), U("Qté")})}, {cPu, U("Prix HT")}, {cMontant, U("Montant HT")}};
        largeurs[cRef] = 1.6;
        largeurs[cDes] = 16.5 - 1.6 - 1.4 - 2.3 - 2.6;
        mentions << U("Les chevaux voyagent sous la responsabilité de leur propriétaire, assurance mortalité à sa charge.");
    } else if (genre == gPlongee) {
        if (acompte) {
            const double montantSejour = tirage.De(60, 300) * 20;
            OuvrirGroupe(groupes).Articles.append(avecRef(U("ACP"), ArticleGroupe(U("Acompte de 30 % à la réservation\nSéjour plongée du ") + DateHuit(plongee, 0) +
                                                                                      U(", montant total ") + tirage.Argent(montantSejour) + U(" HT"),
                                                                                  {}, 1, Centimes(montantSejour * 0.3), 20)));
        } else {
            static const std::vector<std::tuple<const char*, const char*, double, double>> prestations = {
                {"EXP", "Plongée exploration, bloc et lest fournis", 38, 20},   {"BAP", "Baptême de plongée en mer", 65, 20},
                {"LOC", "Location équipement complet (combinaison, stab, détendeur)", 18, 20},
                {"GON", "Gonflage bloc 12 l air", 6, 20},                        {"NTX", "Gonflage nitrox 32 %", 12.5, 20},
                {"EPV", "Plongée épave, bateau et guide", 48, 20}};
            const double remise = tirage.De(0, 1) ? tirage.Un(std::vector<double>{5, 10}) : 0;
            const int plongeurs = tirage.De(6, 16);
            const bool sousTotaux = tirage.De(0, 1);
            for (int j = 0; j < 2; ++j) {
                const QDate jour = plongee.addDays(j);
                QString nomJour = U(kJoursSix[jour.dayOfWeek() - 1]) + u' ' + QString::number(jour.day()) + u' ' + U(kMois[jour.month() - 1]);
                nomJour[0] = nomJour[0].toUpper();
                TkGroupeLignes& g = OuvrirGroupe(groupes, nomJour, sousTotaux ? U("Total ") + DateHuit(jour, 3) : QString());
                for (int i = 0, n = tirage.De(2, 3); i < n; ++i) {
                    const auto& [code, nom, prix, taux] = prestations[size_t(AIndice + j * 2 + i) % prestations.size()];
                    const bool plonge = U(code) == U("EXP") || U(code) == U("EPV") || U(code) == U("BAP");
                    g.Articles.append(avecRef(U(code), ArticleGroupe(U(nom), {}, U(code) == U("BAP") ? tirage.De(1, 4) : tirage.De(plongeurs / 2, plongeurs), prix, taux,
                                                                     plonge ? remise : 0)));
                }
                if (j == 0 && tirage.De(0, 1))
                    g.Articles.append(avecRef(U("HEB"), ArticleGroupe(U("Hébergement en gîte plongeurs, nuitée petit-déjeuner"), {}, plongeurs, 32, 10)));
            }
            if (solde) motDejaRegle = tirage.Un({U("Acompte reçu le "), U("Moins acompte versé le ")}) + DateHuit(verse, 0);
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Code")}, {cDes, U("Prestation")}, {cQte, U("Nb")}, {cPu, U("PU HT")}, {cRemise, tirage.Un({U("Rem."), U("Remise")})}, {cMontant, U("Montant HT")}};
        largeurs[cRef] = 1.3;
        largeurs[cDes] = 16.5 - 1.3 - 1.4 - 2.3 - 2.6 - (rem ? 1.4 : 0);
        if (rem) mentions << U("Remise groupe appliquée sur les plongées.");
        mentions << U("Niveau de plongée et certificat médical de non contre-indication exigés à l'embarquement.");
    } else if (genre == gFromager) {
        static const std::vector<std::tuple<const char*, const char*, const char*, double, double>> produits = {
            {"CTE18", "Comté fruité 18 mois, à la coupe", "kg", 21.4, 5.5}, {"MOR", "Morbier fermier, meule entière", "kg", 14.9, 5.5},
            {"TOM", "Tomme de chèvre fermière", "kg", 19.6, 5.5},          {"PEL", "Pélardon frais, la pièce", "pce", 1.45, 5.5},
            {"FAI", "Faisselle de chèvre 500 g", "pce", 2.8, 5.5},          {"BLE", "Bleu fermier au lait cru", "kg", 17.2, 5.5}};
        const auto quantite = [&](const char* AUnite) { return U(AUnite) == U("kg") ? tirage.De(900, 12000) / 1000.0 : tirage.De(6, 48); };
        // A lot: the day it was made, and its use-by date some weeks after the delivery ALivre.
        const auto lot = [&](const QDate& AFait, const QDate& ALivre) {
            return U("L") + AFait.toString(QStringLiteral("yyMMdd")) + U(" DLC ") + ALivre.addDays(tirage.De(15, 60)).toString(QStringLiteral("dd/MM"));
        };
        if (avoir) {
            const auto& [code, nom, unite, prix, taux] = produits[size_t(AIndice) % 3];
            TkArticleGroupe a = ArticleGroupe(U(nom) + U(" - retour, croûte abîmée"), U(unite), quantite(unite), prix, taux);
            a.Ref = U(code), a.Complement = lot(f.Date.addDays(-tirage.De(40, 90)), f.Date.addDays(-tirage.De(10, 30)));
            OuvrirGroupe(groupes).Articles.append(a);
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            QDate jour = mois.addDays(tirage.De(0, 5));
            for (int k = 0, n = tirage.De(2, 3); k < n; ++k) {
                const QString bl = tirage.Chiffres(4);
                TkGroupeLignes& g = OuvrirGroupe(groupes, U("BL n° ") + bl + U(" du ") + jour.toString(QStringLiteral("dd/MM")), sousTotaux ? U("Total BL ") + bl : QString());
                for (int i = 0, m = tirage.De(2, 4); i < m; ++i) {
                    const auto& [code, nom, unite, prix, taux] = produits[size_t(AIndice + k * 2 + i) % produits.size()];
                    TkArticleGroupe a = ArticleGroupe(U(nom), U(unite), quantite(unite), prix, taux);
                    a.Ref = U(code), a.Complement = lot(jour.addDays(-tirage.De(30, 90)), jour);
                    g.Articles.append(a);
                }
                jour = jour.addDays(tirage.De(6, 9));
            }
            TkGroupeLignes& l = OuvrirGroupe(groupes, U("Frais"));
            l.Articles.append(avecRef(U("LIV"), ArticleGroupe(U("Livraison en camion frigorifique"), U("forf."), groupes.size() - 1, tirage.Un(std::vector<double>{15, 22}), 20)));
            if (tirage.De(0, 1)) l.Articles.append(avecRef(U("CAI"), ArticleGroupe(U("Caisse bois à fromages"), U("pce"), tirage.De(1, 6), 4.5, 20)));
        }
        colonnes = {cRef, cDes, cComplement, cQte, cUnite, cPu, cMontant, cTaux};
        titres = {{cRef, U("Code")}, {cDes, U("Produit")}, {cComplement, U("Lot")}, {cQte, U("Qté")}, {cUnite, U("U")},
                  {cPu, tirage.Un({U("Prix HT"), U("PU HT")})}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.3;
        largeurs[cComplement] = 2.8;
        largeurs[cPu] = 1.9;
        largeurs[cMontant] = 2.2;
        largeurs[cDes] = 16.5 - 1.3 - 2.8 - 1.4 - 1.1 - 1.9 - 2.2 - 1.4;
        motsHt = {U("Total HT"), U("Total net HT"), U("Base HT")};
        mentions << U("Fromages au lait cru. À conserver entre 2 et 8 °C.");
        if (!avoir) mentions << U("Caisses consignées à rendre à la prochaine livraison.");
    } else {
        const double taux = franchise ? 0 : 20;
        const double tarif = tirage.Un(std::vector<double>{28, 32, 35, 40});
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        QDate jour = mois.addDays(tirage.De(0, 3));
        const int formeJour = tirage.Un(std::vector<int>{0, 3});
        for (int k = 0, n = tirage.De(3, 7); k < n && jour.month() == mois.month(); ++k) {
            const int forme = tirage.De(0, 7);
            TkArticleGroupe a = forme == 0   ? ArticleGroupe(U("Préparation DELF ") + tirage.Un({U("B1"), U("B2")}) + U(", épreuve écrite blanche et correction"), {}, 2, tarif, taux)
                                : forme == 1 ? ArticleGroupe(U("Séance annulée moins de 24 h avant, due"), {}, 1, tarif, taux)
                                             : ArticleGroupe(U("Cours particulier de français langue étrangère"), {}, tirage.De(2, 4) / 2.0, tarif, taux);
            a.Ref = DateHuit(jour, formeJour);
            g.Articles.append(a);
            jour = jour.addDays(tirage.De(3, 8));
        }
        if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Supports pédagogiques et photocopies, offerts"), {}, 1, 0, taux));
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        titres = {{cRef, U("Date")}, {cDes, tirage.Un({U("Cours"), U("Séance")})}, {cQte, tirage.Un({U("Durée (h)"), U("Heures")})}, {cPu, U("Tarif")}, {cMontant, U("Montant")}};
        largeurs[cRef] = 1.9;
        largeurs[cDes] = 16.5 - 1.9 - 1.4 - 2.3 - 2.6;
        if (franchise) {
            motsHt = {U("Total"), U("Total des cours")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << tirage.Un({U("TVA non applicable, art. 293 B du CGI"), U("« TVA non applicable, article 293 B du CGI »")});
        } else {
            mentions << U("Attestation de présence fournie sur demande.");
        }
    }
    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste dû"), U("Net à payer")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Avoir à valoir sur vos prochaines factures."), U("Montant remboursé par virement sous quinze jours.")});
    else if (franchise)
        pied << tirage.Un({U("Paiement à réception, par virement ou chèque à l'ordre de ") + U(v.Nom).section(u',', 0, 0) + u'.',
                           U("Règlement à réception. Aucun escompte pour paiement anticipé.")})
             << VirementSix(tirage, {U("IBAN : FR76 "), U("Coordonnées bancaires : FR76 ")}, {U("CCBPFRPPSTR"), U("PSSTFRPPMON"), U("CRLYFRPP")});
    else
        pied << VirementSix(tirage, {U("Règlement par virement - IBAN FR76 "), U("Banque : IBAN FR76 "), U("RIB : FR76 ")},
                            {U("CCBPFRPPNAN"), U("CMBRFR2BARK"), U("AGRIFRPP847"), U("SOGEFRPP")})
             << (professionnel ? U("Tout retard de paiement entraîne des pénalités égales à trois fois le taux d'intérêt légal et une indemnité forfaitaire de 40 € pour frais de recouvrement.")
                               : U("Pas d'escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireDixSeptiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(17, DessinerDixSeptiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
