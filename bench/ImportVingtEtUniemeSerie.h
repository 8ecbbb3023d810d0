#pragma once
// The import benchmark's twenty-first set: invoices of six more trades, drawn from how French small businesses'
// invoices look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor
// file, that file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and
// the layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   chocolatier  a chocolate maker's Christmas and Easter orders from firms, works councils and town halls: sections
//                « COFFRETS », « TABLETTES », « PERSONNALISATION ET LIVRAISON » with or without subtotals,
//                Réf. | Désignation | Qté | PU HT | Remise % | Montant HT | TVA, boxes over two rows (the box, then
//                what is in it) at 20 %, dark chocolate bars and cocoa powder at 5,5 % (a per cent in the designation),
//                ribbons and cards by the box, the logo's marking free, 5 % off from fifty boxes of one reference; a
//                credit note for boxes damaged in the delivery, citing the invoice.
//   luthier      a violin maker under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines
//                at 0 %) repairing and renting instruments for a conservatoire, a wind band or parents:
//                Instrument | Intervention | Qté | Prix | Remise % | Montant, the instrument in the first column, a
//                set-up over two rows (« Réglage complet » then « chevalet ajusté, âme replacée »), strings by the
//                set, a rental by the month, the estimate free, 10 % off the work for the conservatoire and the band;
//                a deposit invoice for a violin made to order, the balance invoice deducting it; one in five a
//                workshop company at 20 %.
//   taxi         a taxi driver's monthly statement to firms and hotels, or one ride for a person:
//                Date | Trajet | Qté | Unité | PU HT | Montant HT, the ride's day in the date column, airport and
//                station packages, long rides by the kilometre, waiting by the half hour (no date on that row), a
//                passenger's name on a second row; the licence and the car's registration above the table; a credit
//                note for a ride invoiced twice, citing the invoice; all at 10 %.
//   ferronnerie  an art metalworker's gates, railings and stairs: the site and the quote above the table, sections
//                « FABRICATION », « POSE », « FINITION » with or without subtotals,
//                Désignation | U | Qté | PU HT | Total HT | TVA (the unit before the quantity), a gate over two rows,
//                railings by the metre to one decimal, powder coating by the square metre, labour by the hour, the
//                survey on site free, a « Remise commerciale » line now and then; 10 % in a home over two years old, a
//                letterbox supplied alone at 20 %, 20 % for a firm; a deposit invoice (« Acompte 40 % à la
//                commande »), balance invoices deducting it.
//   pépinière    a plant nursery delivering landscapers, a town's parks department and private gardens:
//                Réf. | Désignation | Force | Qté | PU HT | Remise % | Montant HT | TVA, the plant's size or pot in
//                the « Force » column (« C4L 60/80 », « Circ. 10/12 », « Godet 9 cm »), plants at 10 %, stakes, mulch
//                fabric and the delivery at 20 %, 10 % off the plants for the trade, plants replaced under the
//                growth guarantee free (a quantity at 0,00); the delivery notes above the table; a credit note for
//                plants taken back, citing the invoice.
//   contrôle     a roadworthiness test centre's monthly invoice to a garage, an ambulance firm or a car hire, or one car
//                for a person: Date | Immatriculation | Prestation | Qté | PU HT | Remise | Montant HT, the day of the
//                test and the registration (« AB-123-CD ») in their columns, petrol, diesel, van and electric
//                tests, the second test free within two months or at a price, 10 % off for a fleet; the
//                centre's approval and the reports' numbers above the table; all at 20 %.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « Facture de transport » (the taxi), « Facture de travaux »
// (the metalworker), « Facture récapitulative » (the test centre's fleets), « FACTURE D'ACOMPTE », « Facture
// d'acompte », « Facture de solde », « AVOIR », « Avoir », « Facture d'avoir ».
// Number labels: « Facture n° », « N° de facture : », « Numéro : », « Pièce n° », « Avoir n° », « N° » over its value in
// a bordered strip, « Facture » beside its value in a two-column frame, the number after the title on the same line,
// the number in a sentence with the date.
// Date labels: « Date : », « Date d'émission : », « Émise le », « Le », « Date » beside its value, « Ville, le D »,
// « du D » after the number.
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the rides' and the tests' days, the order's, the quote's, the works' days, the deliveries', the
// deposit's, the corrected invoice's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// taxi's licence and registration, the test centre's approval and reports, the registrations, the delivery
// notes, the order's, the quote's, the corrected invoice's, the client's account, per cents and sizes in designations.
// Totals: « Total HT », « Montant HT », « Total hors taxes », « Sous-total », « Total », « Base HT »; VAT « TVA 5,5 % »,
// « TVA 10 % », « TVA 20 % », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « À payer »,
// « Reste à payer », « Solde à régler », « Total à régler ».
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent. The truth of a credit note is its amounts as
// printed.
// Included by Kelto.Import.bench.cpp after the twentieth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageVingtEtUn[] = {"chocolatier", "luthier", "taxi", "ferronnerie", "pépinière", "contrôle"};

// Draws the invoice AIndice of the twenty-first set.
inline TkDocumentSix DessinerVingtEtUniemeSerie(int AIndice) {
    enum { gChocolatier, gLuthier, gTaxi, gFerronnerie, gPepiniere, gControle, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageVingtEtUn));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    TkTirageSix tirage(uint32_t(AIndice) * 2246822519u + 40503u, b);

    f.Date = QDate(2023, 3, 13).addDays(tirage.De(0, 1020));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the chocolate maker's, the taxi's and the nursery's, deposit invoices among the
    // violin maker's and the metalworker's; the violin maker under the small-business exemption but once.
    const bool avoir = (genre == gChocolatier && tour == 4) || (genre == gTaxi && tour == 2) || (genre == gPepiniere && tour == 3);
    const bool acompte = (genre == gLuthier && tour == 2) || (genre == gFerronnerie && tour == 1);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = genre == gLuthier && tour != 4;
    const bool solde = (genre == gLuthier && tour == 3) || (genre == gFerronnerie && (tour == 2 || tour == 4));

    switch (genre) {
    case gChocolatier: f.Numero = avoir ? U("AV-") + QString::number(annee) + u'-' + tirage.Chiffres(3) : QString::number(annee) + u'-' + tirage.Chiffres(4); break;
    case gLuthier: f.Numero = U("L") + QString::number(annee % 100) + u'-' + tirage.Chiffres(3); break;
    case gTaxi: f.Numero = (avoir ? U("AT") : U("T")) + QString::number(annee) + tirage.Chiffres(avoir ? 2 : 4); break;
    case gFerronnerie: f.Numero = (acompte ? U("FA-") : U("F-")) + QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    case gPepiniere: f.Numero = (avoir ? U("AV") : U("FV")) + tirage.Chiffres(6); break;
    default: f.Numero = U("CT") + f.Date.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurVingtEtUn {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurVingtEtUn> vendeurs[kGenres] = {
        {{"Chocolaterie Delaunay", "Artisan chocolatier, confiseries, coffrets d'entreprise", "12 rue Nationale", "37000 Tours"},
         {"SARL Maison Cacao et Praline", "Chocolats fins, coffrets cadeaux personnalisés", "5 place Plumereau", "37000 Tours"}},
        {{"Julien Mercier - Luthier", "Lutherie du quatuor, réparation, réglage, location", "3 rue des Tanneurs", "88500 Mirecourt"},
         {"SARL Atelier de Lutherie Vosgienne", "Lutherie, vente et location d'instruments à cordes", "18 rue Chanzy", "88500 Mirecourt"}},
        {{"Taxi Karim Benali", "Taxi, transferts gares et aéroports, longues distances", "14 avenue Jean-Jaurès", "69007 Lyon"},
         {"SAS Rhône Taxis Services", "Taxis, transport de personnes, mises à disposition", "42 rue de la Villette", "69003 Lyon"}},
        {{"Ferronnerie d'Art Lemaire", "Portails, garde-corps, escaliers, ferronnerie d'art", "ZA des Forges, 8 rue de l'Enclume", "24100 Bergerac"},
         {"SARL Métallerie du Périgord", "Métallerie, ferronnerie, charpente métallique", "26 route de Bordeaux", "24100 Bergerac"}},
        {{"Pépinières Gauthier", "Production d'arbres et arbustes d'ornement", "1250 route d'Olivet", "45590 Saint-Cyr-en-Val"},
         {"SARL Les Jardins de Sologne", "Pépinière, vivaces, fournitures pour paysagistes", "Lieu-dit Les Brosses", "41600 Nouan-le-Fuzelier"}},
        {{"Contrôle Technique des Coteaux", "Centre de contrôle technique automobile agréé", "ZI de la Plaine, 3 rue Lavoisier", "68000 Colmar"},
         {"SARL Autocontrôle Alsace Sud", "Contrôle technique des véhicules légers", "54 avenue de Fribourg", "68100 Mulhouse"}},
    };
    const size_t iVendeur = genre == gLuthier ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurVingtEtUn& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    // A mobile number starts with 06 or 07, a land line with 01 to 05.
    const bool mobile = genre == gTaxi || tirage.De(0, 2) == 0;
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(", "), U(" - "), U(" • ")}) + U(v.Ville),
                          (mobile ? U("Mobile ") : tirage.Un({U("Tél. "), U("Téléphone : ")})) + U("0") + QString::number(mobile ? tirage.De(6, 7) : tirage.De(1, 5)) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (franchise) entete << U("Entrepreneur individuel - SIRET ") + siren + u' ' + tirage.Chiffres(5) + U(" - inscrit au répertoire des métiers");
    else {
        if (iVendeur == 1) entete << tirage.Un({U("Société au capital de "), U("Capital social : ")}) + QString::number(tirage.De(2, 80) * 1000) + U(" € - RCS ") + ville + u' ' + siren;
        else entete << U("RCS ") + ville + u' ' + siren;
        entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - Code NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25))
               << tirage.Un({U("N° TVA intracommunautaire FR"), U("TVA intracom. : FR"), U("N° TVA FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    }
    if (genre == gTaxi) entete << U("Licence de stationnement n° ") + QString::number(tirage.De(12, 1480)) + U(" - Ville de Lyon");
    else if (genre == gControle) entete << U("Agrément préfectoral du centre n° S068") + QChar(u'A' + tirage.De(0, 25)) + tirage.Chiffres(3);
    else if (genre == gFerronnerie) entete << U("Garantie décennale n° ") + tirage.Chiffres(8) + U(" - Qualibat ") + tirage.Chiffres(4);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Cabinet Fiduciaire Rabelais", "18 boulevard Heurteloup", "37000 Tours"}, {"Mairie de Joué-lès-Tours", "Service des fêtes et cérémonies", "37300 Joué-lès-Tours"},
         {"Comité social et économique Touraine Industrie", "ZI Nord, 4 rue de la Milletière", "37100 Tours"}, {"Mme Hélène Brunet", "9 rue Colbert", "37000 Tours"}},
        {{"Conservatoire à rayonnement départemental", "3 rue du Docteur Grosjean", "88000 Épinal"}, {"Mme Sophie Marchetti", "11 rue de la Gare", "88500 Mirecourt"},
         {"Orchestre d'harmonie de Mirecourt", "Maison des associations, place du Marché", "88500 Mirecourt"}, {"M. Olivier Jacquot", "5 chemin du Haut-Pré", "88130 Charmes"}},
        {{"Cabinet d'avocats Morel et Associés", "27 quai Saint-Antoine", "69002 Lyon"}, {"Hôtel du Parc de la Tête d'Or", "8 boulevard des Belges", "69006 Lyon"},
         {"Laboratoires Biolyon Recherche", "Parc technologique, 12 allée Irène Joliot-Curie", "69800 Saint-Priest"}, {"M. Bernard Lacombe", "34 rue Sala", "69002 Lyon"}},
        {{"M. et Mme Laurent Dufour", "La Grange Haute, route de Monbazillac", "24240 Monbazillac"}, {"Mme Odile Carrère", "7 rue des Récollets", "24100 Bergerac"},
         {"Domaine des Trois Chênes", "Lieu-dit Les Chênes", "24240 Saussignac"}, {"SCI Le Clos Saint-Martin", "2 place Gambetta", "24100 Bergerac"}},
        {{"Jardins et Paysages Moreau", "ZA du Bois Joli, 6 rue des Artisans", "45160 Olivet"}, {"Ville de Saint-Jean-de-Braye", "Direction des espaces verts", "45800 Saint-Jean-de-Braye"},
         {"M. Paul Girard", "22 allée des Tilleuls", "45590 Saint-Cyr-en-Val"}, {"SARL Espaces Verts du Loiret", "140 rue de la Bergeresse", "45160 Olivet"}},
        {{"Garage Schmitt Automobiles", "48 route de Rouffach", "68000 Colmar"}, {"Ambulances Rhin Secours", "5 rue de l'Industrie", "68100 Mulhouse"},
         {"Mme Claire Muller", "16 rue des Vignerons", "68920 Wintzenheim"}, {"Loc'Auto Colmar", "Avenue de la Gare", "68000 Colmar"}},
    };
    const size_t iClient = (size_t(tour) + size_t(tirage.De(0, 3))) % 4;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Client :"), U("Facturé à :"), U("Adressé à"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 2) == 0) blocClient << tirage.Un({U("Code client : "), U("Votre compte : ")}) + QString::number(tirage.De(411000, 411999));

    const bool echeance = !avoir && tirage.De(0, 2) != 0;
    if (echeance) {
        if (franchise || !professionnel) f.Echeance = f.Date;
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 10, 30, 30, 45}));
    }
    const QString motEcheance = tirage.Un({U("Échéance : "), U("À régler le "), U("Date limite de paiement : "), U("Payable au ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 1) ? U("Facture de solde")
                          : genre == gTaxi && tirage.De(0, 2) == 0 ? U("Facture de transport")
                          : genre == gFerronnerie && tirage.De(0, 2) == 0 ? U("Facture de travaux")
                          : genre == gControle && professionnel && tirage.De(0, 1) ? U("Facture récapitulative")
                                                                                  : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture n° "), U("N° de facture : "), U("Numéro : "), U("Pièce n° ")});
    const QString motDate = tirage.Un({U("Date : "), U("Date d'émission : "), U("Émise le "), U("Le ")});

    QStringList autres;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 10) : -tirage.De(25, 90));
    const QDate verse = commande.addDays(tirage.De(0, 5));
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    const auto immatriculation = [&] {
        const auto lettre = [&] { return QChar(u"ABCDEFGHJKLMNPQRSTVWXYZ"[tirage.De(0, 22)]); };
        return QString(lettre()) + lettre() + u'-' + tirage.Chiffres(3) + u'-' + lettre() + lettre();
    };
    QString motReference, reference;
    if (genre == gChocolatier) {
        motReference = U("Commande"), reference = U("BC") + QString::number(annee % 100) + tirage.Chiffres(4);
        if (avoir)
            autres << U("Avoir sur notre facture n° ") + QString::number(mois.year()) + u'-' + tirage.Chiffres(4) + U(" du ") + DateHuit(mois.addDays(tirage.De(0, 25)), tirage.FormeDate)
                   << U("Motif : ballotins écrasés au transport, constatés à la livraison");
        else
            autres << U("Votre commande ") + reference + U(" du ") + DateHuit(commande, tirage.FormeDate)
                   << U("Livraison ") + tirage.Un({U("le "), U("prévue le ")}) + DateHuit(f.Date.addDays(-tirage.De(0, 3)), 1) + U(", ") + U(c[1]);
    } else if (genre == gLuthier) {
        motReference = U("Dossier"), reference = U("R") + QString::number(annee % 100) + tirage.Chiffres(3);
        if (acompte || solde)
            autres << U("Commande d'un violon d'atelier 4/4 signée le ") + DateHuit(commande, tirage.FormeDate) + U(", délai de fabrication six mois");
        else
            autres << U("Instruments déposés le ") + DateHuit(f.Date.addDays(-tirage.De(5, 30)), tirage.FormeDate) + U(", bon de dépôt ") + reference;
    } else if (genre == gTaxi) {
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        autres << U("Véhicule : berline 5 places, immatriculée ") + immatriculation() + tirage.Un({U(" - taximètre n° "), U(" - compteur horokilométrique n° ")}) + tirage.Chiffres(6);
        if (avoir)
            autres << U("Avoir sur la facture n° T") + QString::number(mois.year()) + tirage.Chiffres(4) + U(" : course facturée deux fois");
        else if (professionnel)
            autres << U("Relevé des courses de ") + reference + tirage.Un({U(", bons de commande signés par vos collaborateurs"), U(", détail ci-dessous")});
    } else if (genre == gFerronnerie) {
        motReference = U("Devis"), reference = U("DV") + QString::number(annee % 100) + u'-' + tirage.Chiffres(3);
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2]) << U("Selon devis n° ") + reference + U(" accepté le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte) autres << U("Pose effectuée le ") + DateHuit(f.Date.addDays(-tirage.De(1, 12)), 3);
    } else if (genre == gPepiniere) {
        motReference = U("Bon de livraison"), reference = U("BL") + tirage.Chiffres(5);
        if (avoir)
            autres << U("Avoir sur la facture n° FV") + tirage.Chiffres(6) + U(" du ") + DateHuit(mois.addDays(tirage.De(0, 25)), 0)
                   << U("Plants repris à la livraison, bon de retour ") + U("BR") + tirage.Chiffres(4);
        else
            autres << U("Livraison ") + reference + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(1, 8)), tirage.FormeDate) +
                          (tirage.De(0, 1) ? U(" et BL") + tirage.Chiffres(5) + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(9, 20)), tirage.FormeDate) : QString())
                   << U("Lieu de livraison : ") + tirage.Un({U("chantier rue de Gien, Olivet"), U("parc de la Mairie"), U("à l'adresse de facturation")});
    } else {
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        if (!professionnel)
            autres << U("Véhicule ") + immatriculation() + U(", ") + tirage.Un({U("berline diesel"), U("citadine essence"), U("break diesel")}) + U(", mise en circulation ") +
                          QString::number(tirage.De(2009, 2019)) + U(", ") + QString::number(tirage.De(42, 231)) + u' ' + tirage.Chiffres(3) + U(" km")
                   << U("Procès-verbal n° ") + tirage.Chiffres(9);
        else
            autres << U("Contrôles de ") + reference + U(", procès-verbaux remis avec les véhicules");
    }

    // The header, in one of six arrangements.
    const int formeEnTete = tirage.De(0, 5);
    if (formeEnTete == 0) {
        // The seller's name and letterhead on the left, then the title, number and date on the right, the client under.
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
    } else if (formeEnTete == 4) {
        // The seller and the client in a bordered frame without titles, the number and the date in one line under it.
        TkBlocSix deux;
        deux.Tableau = true, deux.Bordures = true, deux.Largeurs = {8.5, 8.5};
        deux.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(blocClient.join(u'\n'))}};
        b.append(deux);
        tirage.Texte(QString());
        tirage.Texte((avoir ? U("Avoir n° ") : acompte ? U("Facture d'acompte n° ") : U("Facture n° ")) + f.Numero + U(" du ") + date, true, 13);
        tirage.Texte(motReference + U(" : ") + reference, false, 9);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else {
        // The seller on top, then a small bordered frame on the right, each label beside its value (the kind of the
        // document heading the number's row), the client on the left under it.
        tirage.Texte(U(v.Nom), true, 14);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        TkBlocSix cadre;
        cadre.Tableau = true, cadre.ADroite = true, cadre.Bordures = true, cadre.Largeurs = {3.6, 4.2};
        cadre.Corps = {{TexteSix(avoir ? U("Avoir") : acompte ? U("Facture d'acompte") : U("Facture"), true), TexteSix(f.Numero, true)},
                       {TexteSix(U("Date")), TexteSix(date)}};
        if (echeance) cadre.Corps.append({TexteSix(U("Échéance")), TexteSix(DateHuit(f.Echeance, tirage.FormeDate))});
        cadre.Corps.append({TexteSix(motReference), TexteSix(reference)});
        b.append(cadre);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10);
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
                                         : std::vector<QString>{U("Total TTC"), U("Montant TTC"), U("Net à payer"), U("À payer"), U("Total à régler")};
    QStringList mentions;
    QString motDejaRegle;
    const auto avecRemise = [&] {
        return std::any_of(groupes.cbegin(), groupes.cend(), [](const TkGroupeLignes& AG) {
            return std::any_of(AG.Articles.cbegin(), AG.Articles.cend(), [](const TkArticleGroupe& a) { return a.Remise != 0; });
        });
    };
    const auto avecRef = [](const QString& ARef, TkArticleGroupe AA, const QString& AComplement = QString()) {
        AA.Ref = ARef, AA.Complement = AComplement;
        return AA;
    };
    const std::vector<QString> exemption = {U("TVA non applicable, art. 293 B du CGI"), U("TVA non applicable - article 293 B du CGI"),
                                            U("Dispensé d'immatriculation à la TVA : TVA non applicable, art. 293 B du CGI.")};

    if (genre == gChocolatier) {
        // Boxes and confectionery at 20 %, dark chocolate bars and cocoa at 5,5 %.
        struct TkArticleChoc {
            const char* Ref;
            const char* Nom;
            const char* Detail;
            double Prix, Taux;
        };
        static const std::vector<TkArticleChoc> coffrets = {
            {"CP36", "Coffret Prestige 36 chocolats", "pralinés, ganaches, caramels au beurre salé", 32.5, 20},
            {"BAL50", "Ballotin 500 g de chocolats assortis", "noir et lait, sans alcool", 27.8, 20},
            {"BAL25", "Ballotin 250 g de chocolats assortis", "noir et lait, sans alcool", 14.9, 20},
            {"ORG2", "Orangettes enrobées de chocolat noir", "boîte métal 200 g", 11.2, 20}};
        static const std::vector<TkArticleChoc> tablettes = {
            {"TN70", "Tablette chocolat noir 70 %, 100 g", "", 4.1, 5.5},
            {"TN85", "Tablette chocolat noir 85 % pure origine, 100 g", "", 4.6, 5.5},
            {"CAC", "Cacao en poudre non sucré, boîte 250 g", "", 6.9, 5.5}};
        if (avoir) {
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            const TkArticleChoc& a = coffrets[1];
            g.Articles.append(avecRef(U(a.Ref), ArticleGroupe(U(a.Nom) + U(" - repris\n") + U("boîtes écrasées au transport"), {}, tirage.De(2, 9), a.Prix, a.Taux)));
            if (tirage.De(0, 1)) {
                const TkArticleChoc& t = tablettes[0];
                g.Articles.append(avecRef(U(t.Ref), ArticleGroupe(U(t.Nom), {}, tirage.De(3, 12), t.Prix, t.Taux)));
            }
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            TkGroupeLignes& cof = OuvrirGroupe(groupes, U("COFFRETS"), sousTotaux ? U("Sous-total coffrets") : QString());
            int boites = 0;
            for (int k = 0, n = tirage.De(1, 3); k < n; ++k) {
                const TkArticleChoc& a = coffrets[size_t(tour + k) % coffrets.size()];
                const int nb = professionnel ? tirage.De(2, 16) * 5 : tirage.De(1, 4);
                boites += nb;
                const bool deuxRangs = tirage.De(0, 2) != 0;
                cof.Articles.append(avecRef(U(a.Ref), ArticleGroupe(deuxRangs ? U(a.Nom) + u'\n' + U(a.Detail) : U(a.Nom), {}, nb, a.Prix, a.Taux, nb >= 50 ? 5 : 0)));
            }
            // Read before the next sections are opened: opening one may move the list's sections.
            const bool remiseCoffrets =
                std::any_of(cof.Articles.cbegin(), cof.Articles.cend(), [](const TkArticleGroupe& a) { return a.Remise != 0; });
            if (tirage.De(0, 3) != 0) {
                TkGroupeLignes& tab = OuvrirGroupe(groupes, U("TABLETTES"), sousTotaux ? U("Sous-total tablettes") : QString());
                for (int k = 0, n = tirage.De(1, 2); k < n; ++k) {
                    const TkArticleChoc& t = tablettes[size_t(AIndice + k) % tablettes.size()];
                    tab.Articles.append(avecRef(U(t.Ref), ArticleGroupe(U(t.Nom), {}, professionnel ? tirage.De(2, 12) * 10 : tirage.De(2, 6), t.Prix, t.Taux)));
                }
            }
            TkGroupeLignes& per = OuvrirGroupe(groupes, U("PERSONNALISATION ET LIVRAISON"));
            if (professionnel) {
                if (tirage.De(0, 1)) per.Articles.append(avecRef(U("RUB"), ArticleGroupe(U("Ruban et carte de vœux personnalisés"), {}, boites, 1.2, 20)));
                per.Articles.append(avecRef(U("LOGO"), ArticleGroupe(U("Marquage du logo sur les coffrets, offert"), {}, 1, 0, 20)));
            }
            per.Articles.append(avecRef(U("LIV"), ArticleGroupe(tirage.Un({U("Livraison Tours et agglomération"), U("Livraison en un point")}), {}, 1,
                                                                 professionnel ? 25 : 9.5, 20)));
            if (remiseCoffrets)
                mentions << U("Remise de 5 % à partir de cinquante coffrets d'une même référence.");
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise %")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.4;
        largeurs[cDes] = 16.5 - 1.4 - 1.5 - 2.3 - 2.6 - 1.4 - (rem ? 1.5 : 0);
        mentions << U("À conserver dans un endroit sec et frais, entre 15 et 18 °C. À consommer de préférence dans les six semaines.");
    } else if (genre == gLuthier) {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const double prixViolon = tirage.Un(std::vector<double>{3800, 4400, 5200});
        if (acompte) {
            g.Articles.append(avecRef(U("Violon 4/4"), ArticleGroupe(U("Acompte 30 % à la commande d'un violon d'atelier\nprix convenu ") + tirage.Argent(prixViolon), {}, 1,
                                                                     Centimes(prixViolon * 0.3), taux)));
        } else if (solde) {
            g.Articles.append(avecRef(U("Violon 4/4"), ArticleGroupe(U("Violon d'atelier, modèle Stradivarius 1715\nérable ondé, épicéa des Vosges, vernis à l'huile"), {}, 1,
                                                                     prixViolon, taux)));
            if (tirage.De(0, 1)) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Étui rectangulaire et archet pernambouc"), {}, 1, tirage.Un(std::vector<double>{420, 560}), taux)));
            g.Articles.append(avecRef(QString(), ArticleGroupe(U("Premier réglage après trois mois de jeu, offert"), {}, 1, 0, taux)));
            motDejaRegle = tirage.De(0, 1) ? U("Acompte versé le ") + DateHuit(verse, 0) : U("Déjà réglé (acompte du ") + DateHuit(verse, 0) + u')';
        } else {
            static const std::vector<const char*> instruments = {"Violon 4/4", "Alto 39 cm", "Violoncelle 3/4", "Violon 1/2", "Contrebasse 3/4"};
            static const std::vector<std::tuple<const char*, const char*, double, bool>> travaux = {
                {"Réglage complet", "chevalet ajusté, âme replacée, touche dressée", 85, true},
                {"Recollage de la table", "fente de 6 cm, taquets intérieurs", 140, true},
                {"Remèchage d'archet", "crin blanc de Mongolie", 65, true},
                {"Jeu de cordes", "montage compris", 48, false},
                {"Chevilles ébène, le jeu de quatre", "ajustées au cheviller", 60, true}};
            const bool groupement = iClient == 0 || iClient == 2;
            for (int k = 0, n = tirage.De(2, 5); k < n; ++k) {
                const auto& [nom, detail, prix, travail] = travaux[size_t(AIndice + k) % travaux.size()];
                const int nb = travail ? 1 : tirage.De(1, 4);
                const bool deuxRangs = tirage.De(0, 2) != 0;
                g.Articles.append(avecRef(U(instruments[size_t(tirage.De(0, int(instruments.size()) - 1))]),
                                          ArticleGroupe(deuxRangs ? U(nom) + u'\n' + U(detail) : U(nom), {}, nb, prix, taux, travail && groupement ? 10 : 0)));
            }
            if (tirage.De(0, 1))
                g.Articles.append(avecRef(U("Violon 1/2"), ArticleGroupe(U("Location violon avec étui et archet, au mois"), {}, tirage.De(3, 10), tirage.Un(std::vector<double>{18, 22}), taux)));
            if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Examen de l'instrument et devis, offerts"), {}, 1, 0, taux)));
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Instrument")}, {cDes, tirage.Un({U("Intervention"), U("Désignation")})}, {cQte, U("Qté")}, {cPu, franchise ? U("Prix") : U("PU HT")},
                  {cRemise, U("Remise %")}, {cMontant, franchise ? U("Montant") : U("Montant HT")}};
        largeurs[cRef] = 2.6;
        largeurs[cDes] = 16.5 - 2.6 - 1.5 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise de 10 % sur la main-d'œuvre accordée aux écoles et aux ensembles.");
        if (franchise) {
            motsHt = {U("Total"), U("Total des prestations")};
            motsTtc = acompte ? std::vector<QString>{U("Net à payer"), U("Montant de l'acompte")} : std::vector<QString>{U("Net à payer"), U("Total à régler")};
            mentions << tirage.Un(exemption);
        }
    } else if (genre == gTaxi) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, double>> forfaits = {
            {"Forfait Lyon centre - Aéroport Saint-Exupéry", 60}, {"Forfait Aéroport Saint-Exupéry - Lyon centre", 60},
            {"Gare Part-Dieu - Saint-Priest, parc technologique", 38.5}, {"Gare Perrache - Part-Dieu", 19.8}};
        static const std::vector<const char*> passagers = {"M. Lefort", "Mme Aubry", "M. Da Silva", "Mme Nguyen", "votre invité"};
        const int formeJour = tirage.Un(std::vector<int>{3, 0, 0, 2});
        if (avoir) {
            const auto& [trajet, prix] = forfaits[size_t(tirage.De(0, 1))];
            g.Articles.append(avecRef(DateHuit(mois.addDays(tirage.De(0, 27)), formeJour), ArticleGroupe(U(trajet) + U("\ncourse facturée deux fois"), U("course"), 1, prix, 10)));
        } else {
            QDate jour = mois.addDays(tirage.De(0, 5));
            for (int k = 0, n = professionnel ? tirage.De(3, 8) : 1; k < n; ++k) {
                const QString passager = professionnel && tirage.De(0, 1) ? U("\npassager : ") + U(passagers[size_t(tirage.De(0, 4))]) : QString();
                if (tirage.De(0, 3) == 0) {
                    const int km = tirage.De(95, 180);
                    g.Articles.append(avecRef(DateHuit(jour, formeJour), ArticleGroupe(tirage.Un({U("Course Lyon - Grenoble"), U("Course Lyon - Annecy"), U("Course Lyon - Roanne")}) +
                                                                                     passager, U("km"), km, 1.92, 10)));
                } else {
                    const auto& [trajet, prix] = forfaits[size_t(tirage.De(0, int(forfaits.size()) - 1))];
                    g.Articles.append(avecRef(DateHuit(jour, formeJour), ArticleGroupe(U(trajet) + passager, U("course"), 1, prix, 10)));
                }
                if (tirage.De(0, 3) == 0) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Temps d'attente"), U("h"), tirage.De(1, 4) * 0.5, 36, 10)));
                if (tirage.De(0, 4) == 0) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Bagage supplémentaire"), U("u"), tirage.De(1, 3), 2, 10)));
                jour = jour.addDays(tirage.De(1, 5));
            }
        }
        colonnes = {cRef, cDes, cQte, cUnite, cPu, cMontant};
        titres = {{cRef, U("Date")}, {cDes, tirage.Un({U("Trajet"), U("Course")})}, {cQte, U("Qté")}, {cUnite, U("Unité")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")}};
        largeurs[cRef] = 2.1;
        largeurs[cUnite] = 1.5;
        largeurs[cDes] = 16.5 - 2.1 - 1.5 - 1.5 - 2.3 - 2.6;
        mentions << U("Transport de voyageurs : TVA au taux de 10 %.");
    } else if (genre == gFerronnerie) {
        // A home over two years old at 10 %, a firm's premises at 20 %; a letterbox supplied without fitting at 20 %.
        const double tauxTravaux = professionnel ? 20 : 10;
        if (acompte) {
            const double montantDevis = tirage.De(70, 260) * 50;
            OuvrirGroupe(groupes).Articles.append(ArticleGroupe(U("Acompte 40 % à la commande, devis n° ") + reference + U("\n") +
                                                                    tirage.Un({U("Portail et portillon"), U("Garde-corps et main courante"), U("Escalier hélicoïdal")}) +
                                                                    U(", total du devis ") + tirage.Argent(montantDevis) + U(" HT"),
                                                                U("ens."), 1, Centimes(montantDevis * 0.4), tauxTravaux));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            TkGroupeLignes& fab = OuvrirGroupe(groupes, U("FABRICATION"), sousTotaux ? U("Sous-total fabrication") : QString());
            if (tour % 2 == 0) {
                fab.Articles.append(ArticleGroupe(U("Portail battant deux vantaux ") + tirage.Un({U("3,50 x 1,60 m"), U("4,00 x 1,80 m")}) +
                                                      U("\nbarreaudage droit, volutes forgées à chaud"),
                                                  U("u"), 1, tirage.Un(std::vector<double>{2850, 3420, 4180}), tauxTravaux));
                if (tirage.De(0, 1)) fab.Articles.append(ArticleGroupe(U("Portillon assorti 1,00 x 1,60 m"), U("u"), 1, 980, tauxTravaux));
            } else {
                fab.Articles.append(ArticleGroupe(U("Garde-corps droit acier\nlisses et barreaux carrés de 14"), U("ml"), tirage.De(30, 140) / 10.0, 245, tauxTravaux));
                fab.Articles.append(ArticleGroupe(U("Main courante fer plat 40 x 8"), U("ml"), tirage.De(20, 90) / 10.0, 78, tauxTravaux));
            }
            TkGroupeLignes& pos = OuvrirGroupe(groupes, U("POSE"), sousTotaux ? U("Sous-total pose") : QString());
            pos.Articles.append(ArticleGroupe(U("Scellement chimique, platines et chevilles"), U("forfait"), 1, tirage.Un(std::vector<double>{180, 240}), tauxTravaux));
            pos.Articles.append(ArticleGroupe(U("Main-d'œuvre de pose, deux compagnons"), U("h"), tirage.De(6, 18), 52, tauxTravaux));
            if (tirage.De(0, 2) == 0) pos.Articles.append(ArticleGroupe(U("Remise commerciale"), U("forfait"), 1, -tirage.Un(std::vector<double>{80, 150, 250}), tauxTravaux));
            TkGroupeLignes& fin = OuvrirGroupe(groupes, U("FINITION"));
            fin.Articles.append(ArticleGroupe(U("Sablage et thermolaquage ") + tirage.Un({U("RAL 7016"), U("RAL 9005"), U("noir forge")}), U("m²"), tirage.De(45, 160) / 10.0, 38,
                                              tauxTravaux));
            if (tirage.De(0, 1)) fin.Articles.append(ArticleGroupe(U("Relevé de cotes sur place, offert"), U("forfait"), 1, 0, tauxTravaux));
            if (!professionnel && tirage.De(0, 2) == 0) fin.Articles.append(ArticleGroupe(U("Boîte aux lettres acier, fourniture seule"), U("u"), 1, 165, 20));
            if (solde) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Moins acompte reçu le ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cUnite, cQte, cPu, cMontant, cTaux};
        titres = {{cDes, tirage.Un({U("Désignation"), U("Ouvrage")})}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cUnite] = 1.3;
        largeurs[cDes] = 16.5 - 1.3 - 1.5 - 2.3 - 2.6 - 1.4;
        if (!professionnel)
            mentions << U("TVA à 10 % : travaux dans un local d'habitation achevé depuis plus de deux ans, attestation remise par le client.");
        mentions << U("Ouvrages garantis dix ans au titre de la garantie décennale.");
    } else if (genre == gPepiniere) {
        // Plants at 10 %, supplies and the delivery at 20 %.
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, const char*, const char*, double>> plantes = {
            {"LAU06", "Laurier-palme 'Rotundifolia'", "C4L 60/80", 8.9},
            {"CHA08", "Charme commun, racines nues", "80/100", 2.6},
            {"ERA12", "Érable champêtre tige", "Circ. 10/12", 64},
            {"PHO05", "Photinia 'Red Robin'", "C5L 40/60", 12.5},
            {"LAV01", "Lavande 'Hidcote'", "Godet 9 cm", 2.1},
            {"STI02", "Stipa tenuissima", "C2L", 4.8}};
        const double remise = professionnel ? 10 : 0;
        if (avoir) {
            const auto& [ref, nom, force, prix] = plantes[3];
            g.Articles.append(avecRef(U(ref), ArticleGroupe(U(nom) + U(" - reprise\nfeuillage brûlé à la livraison"), {}, tirage.De(2, 10), prix, 10, remise), U(force)));
        } else {
            for (int k = 0, n = tirage.De(2, 5); k < n; ++k) {
                const auto& [ref, nom, force, prix] = plantes[size_t(AIndice + 2 * k) % plantes.size()];
                const int nb = professionnel ? (prix > 50 ? tirage.De(3, 12) : tirage.De(2, 30) * 5) : tirage.De(1, 8);
                g.Articles.append(avecRef(U(ref), ArticleGroupe(U(nom), {}, nb, prix, 10, remise), U(force)));
            }
            if (tirage.De(0, 1)) g.Articles.append(avecRef(U("TUT25"), ArticleGroupe(U("Tuteur châtaignier écorcé 2,50 m"), {}, tirage.De(2, 12), 3.4, 20)));
            if (professionnel && tirage.De(0, 1))
                g.Articles.append(avecRef(U("TOI10"), ArticleGroupe(U("Toile de paillage tissée 100 g/m²\nrouleau de 1 x 100 m"), {}, tirage.De(1, 4), 59, 20)));
            if (tirage.De(0, 2) == 0)
                g.Articles.append(avecRef(U("GAR"), ArticleGroupe(U("Remplacement au titre de la garantie de reprise, offert"), {}, tirage.De(2, 6), 0, 10), U("C4L 60/80")));
            g.Articles.append(avecRef(U("LIV"), ArticleGroupe(U("Livraison sur chantier"), {}, 1, tirage.Un(std::vector<double>{35, 48, 60}), 20)));
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cComplement, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.begin() + 5, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cComplement, U("Force")}, {cQte, U("Qté")}, {cPu, U("PU HT")},
                  {cRemise, U("Remise %")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.3, largeurs[cComplement] = 2.0, largeurs[cQte] = 1.2, largeurs[cPu] = 2.0, largeurs[cRemise] = 1.3, largeurs[cMontant] = 2.3, largeurs[cTaux] = 1.2;
        largeurs[cDes] = 16.5 - 1.3 - 2.0 - 1.2 - 2.0 - 2.3 - 1.2 - (rem ? 1.3 : 0);
        if (rem) mentions << U("Remise professionnelle de 10 % sur les végétaux.");
        mentions << U("Garantie de reprise d'un an sur les végétaux plantés par nos soins ou selon nos conseils.");
    } else {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, double>> controles = {
            {"Contrôle technique périodique VL essence", 65.83}, {"Contrôle technique périodique VL diesel", 70.83},
            {"Contrôle technique véhicule utilitaire léger", 74.17}, {"Contrôle technique VL électrique", 62.5}};
        const int formeJour = tirage.Un(std::vector<int>{3, 0, 2});
        const double remise = professionnel && tirage.De(0, 2) != 0 ? 10 : 0;
        QDate jour = mois.addDays(tirage.De(0, 4));
        for (int k = 0, n = professionnel ? tirage.De(3, 8) : 1; k < n; ++k) {
            const QString immat = immatriculation();
            const auto& [nom, prix] = controles[size_t(professionnel ? (AIndice + k) % controles.size() : tirage.De(0, 1))];
            g.Articles.append(avecRef(DateHuit(jour, formeJour), ArticleGroupe(U(nom), {}, 1, prix, 20, remise), immat));
            if (tirage.De(0, 3) == 0) {
                const QDate revu = jour.addDays(tirage.De(3, 20));
                if (tirage.De(0, 1)) g.Articles.append(avecRef(DateHuit(revu, formeJour), ArticleGroupe(U("Contre-visite dans les deux mois, offerte"), {}, 1, 0, 20), immat));
                else g.Articles.append(avecRef(DateHuit(revu, formeJour), ArticleGroupe(U("Contre-visite\ndéfaillances majeures : freinage, éclairage"), {}, 1, 16.67, 20, remise), immat));
            }
            jour = jour.addDays(tirage.De(1, 4));
        }
        if (!professionnel && tirage.De(0, 1)) g.Articles.append(avecRef(QString(), ArticleGroupe(U("Contrôle complémentaire des émissions polluantes"), {}, 1, 12.5, 20)));
        const bool rem = avecRemise();
        colonnes = {cRef, cComplement, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 5, cRemise);
        titres = {{cRef, U("Date")}, {cComplement, tirage.Un({U("Immatriculation"), U("Immat.")})}, {cDes, U("Prestation")}, {cQte, U("Qté")}, {cPu, U("PU HT")},
                  {cRemise, U("Remise")}, {cMontant, U("Montant HT")}};
        largeurs[cRef] = 2.0, largeurs[cComplement] = 2.5, largeurs[cQte] = 1.1;
        largeurs[cDes] = 16.5 - 2.0 - 2.5 - 1.1 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Tarif flotte : 10 % de remise selon notre accord annuel.");
        mentions << U("Tarifs affichés à l'accueil du centre. Procès-verbaux conservés cinq ans.");
    }
    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste à payer"), U("Net à payer")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Avoir à déduire de votre prochain règlement."), U("Montant remboursé par virement sous huit jours.")});
    else if (franchise)
        pied << tirage.Un({U("Paiement à réception, par chèque ou virement."), U("Règlement comptant, pas d'escompte.")})
             << VirementSix(tirage, {U("IBAN FR76 "), U("Mes coordonnées bancaires : IBAN FR76 ")}, {U("CCBPFRPPNAN"), U("CMCIFR2A"), U("AGRIFRPP802")});
    else
        pied << VirementSix(tirage, {U("Règlement par virement : IBAN FR76 "), U("Coordonnées bancaires : IBAN FR76 "), U("RIB FR76 ")},
                            {U("AGRIFRPP848"), U("CCBPFRPPLYO"), U("CMCIFR2A"), U("BNPAFRPPXXX")})
             << (professionnel ? U("Pénalités de retard au taux de trois fois le taux d'intérêt légal ; indemnité forfaitaire pour frais de recouvrement : 40 €.")
                               : U("Pas d'escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireVingtEtUniemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(21, DessinerVingtEtUniemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
