#pragma once
// The import benchmark's eighteenth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   sellier      a saddler and harness maker: the order's reference and the horse's name above the table, sections
//                « Fabrication », « Réparations », « Entretien », Art. | Désignation | Qté | PU HT | Montant HT | TVA
//                (the rate after the amount), a made-to-measure saddle over two rows (« Selle mixte sur mesure » then
//                « Cuir de vache pleine fleur, arçon 17 pouces »), stitching by the hour, a fitting check free now and
//                then; a deposit invoice at the order (« Acompte à la commande, 40 % »), balance invoices deducting it;
//                all at 20 %.
//   affuteur     a knife and tool grinder on the markets under the small-business exemption (« TVA non applicable,
//                art. 293 B du CGI », lines at 0 %, total = net to pay): Article | Nb | Prix | Total, knives by the
//                piece, scissors, a restaurant's set of knives at a package, a discount by the dozen; the market's
//                day and place above the table; one in five a grinding company at 20 %.
//   paniers      an organic vegetable box scheme invoicing a works council or a shop: one line a delivery week
//                (« Semaine 12 »), Sem. | Panier | Nb | Prix TTC unitaire shown as Prix HT | Montant HT | TVA, boxes at
//                5,5 %, the delivery at 20 %, the producers' organic certification number; a credit note for a week
//                not delivered, citing the invoice.
//   escalade     a climbing gym invoicing a school, a works council or a club: Réf. | Prestation | Pers. | PU HT |
//                Remise % | Total HT, entries, ten-entry cards, shoe hire, a supervised session by the hour, a group
//                discount on the entries, everything at 20 %; a credit note for a session cancelled.
//   elagueur     a tree surgeon: the site and the quote above the table, sections « Abattage », « Élagage »,
//                « Évacuation et bois », Désignation | Quantité | Unité | Prix unitaire HT | Total HT | TVA, felling by
//                the tree, pruning by the hour, the stump grinding, the green waste by the cubic metre to one
//                decimal, the firewood sold back at 10 % beside the works at 20 %; a deposit invoice, a balance after
//                it; a « remise commerciale » line now and then.
//   ecrivain     a public letter writer under the small-business exemption: Date | Prestation | Pages | Prix |
//                Montant, letters by the page, a file put together at a package, a CV, the photocopies free; one in
//                five an association of writers at 20 %.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « FACTURE D'ACOMPTE », « Facture d'acompte n° X », « Facture de
// solde », « AVOIR », « Avoir n° X », « Facture rectificative - avoir », « Note de prestations » (the letter writer),
// « Facture mensuelle » (the vegetable boxes).
// Number labels: « N° », « N° de facture », « Facture N° », « Notre référence », « Numéro de pièce », « Avoir n° », the
// number after the title on the same line, « N° » in a bordered cell.
// Date labels: « Date », « Date d'émission : », « Émise le », « Le », « Ville, le D », « établie le D » in a sentence.
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the order's, the quote's, the works' days, the market day, the delivery weeks, the gym's sessions, each
// letter's, the deposit's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// order's, the quote's, the horse's SIRE number, the market's stall, the organic certifier's number, the group's
// booking, the corrected invoice's, the client's account.
// Totals: « Total HT », « Montant HT », « Total hors taxes », « Sous-total », « Total », « Base HT »; VAT « TVA 5,5 % »,
// « TVA 10 % », « TVA 20 % », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « À payer »,
// « Reste à payer », « Solde dû ».
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent. The truth of a credit note is its amounts as
// printed.
// Included by Kelto.Import.bench.cpp after the seventeenth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageDixHuit[] = {"sellier", "affuteur", "paniers", "escalade", "elagueur", "ecrivain"};

// Draws the invoice AIndice of the eighteenth set.
inline TkDocumentSix DessinerDixHuitiemeSerie(int AIndice) {
    enum { gSellier, gAffuteur, gPaniers, gEscalade, gElagueur, gEcrivain, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageDixHuit));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    TkTirageSix tirage(uint32_t(AIndice) * 3266489917u + 13579u, b);

    f.Date = QDate(2023, 3, 6).addDays(tirage.De(0, 1000));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the vegetable boxes and the climbing gym, deposit invoices among the saddler's and
    // the tree surgeon's; the grinder and the letter writer under the small-business exemption but once.
    const bool avoir = (genre == gPaniers && tour == 2) || (genre == gEscalade && tour == 4);
    const bool acompte = (genre == gSellier && tour == 1) || (genre == gElagueur && tour == 3);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = (genre == gAffuteur && tour != 2) || (genre == gEcrivain && tour != 4);
    const bool solde = (genre == gSellier && (tour == 2 || tour == 4)) || (genre == gElagueur && tour == 0);

    switch (genre) {
    case gSellier: f.Numero = (acompte ? U("ACS") : U("S")) + QString::number(annee) + tirage.Chiffres(3); break;
    case gAffuteur: f.Numero = U("AF-") + tirage.Chiffres(4); break;
    case gPaniers: f.Numero = (avoir ? U("AV") : U("PB")) + f.Date.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3); break;
    case gEscalade: f.Numero = (avoir ? U("AVR/") : U("FCT/")) + QString::number(annee) + u'/' + tirage.Chiffres(4); break;
    case gElagueur: f.Numero = QString::number(annee % 100) + u'.' + tirage.Chiffres(3) + (acompte ? U("-A") : QString()); break;
    default: f.Numero = U("EP") + QString::number(annee) + u'-' + tirage.Chiffres(2);
    }

    // The seller.
    struct TkVendeurDixHuit {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurDixHuit> vendeurs[kGenres] = {
        {{"Sellerie Delacroix", "Sellier-harnacheur, selles sur mesure, réparations et entretien du cuir", "4 rue du Manège", "61310 Le Pin-au-Haras"},
         {"SARL Cuirs et Harnais du Bocage", "Sellerie équestre, bourrellerie, garnissage", "Zone artisanale des Noës", "53100 Mayenne"}},
        {{"Marcel Vidal, rémouleur", "Affûtage de couteaux, ciseaux et outils sur les marchés", "9 impasse des Forges", "63300 Thiers"},
         {"SAS Affûtage Service Pro", "Affûtage professionnel pour restaurants et boucheries", "18 rue de la Coutellerie", "63300 Thiers"}},
        {{"Les Paniers du Val de Drôme", "Légumes biologiques de saison, paniers hebdomadaires", "Ferme des Grangeons", "26400 Crest"},
         {"SCEA Potager des Deux Rives", "Maraîchage biologique, livraison de paniers aux entreprises", "Chemin du Halage", "44115 Basse-Goulaine"}},
        {{"Vertical'Bloc", "Salle d'escalade et de bloc, cours et séances encadrées", "12 avenue des Sports", "38100 Grenoble"},
         {"SAS Prise de Hauteur", "Centre d'escalade, anniversaires, séances scolaires", "Parc d'activités du Chêne", "69500 Bron"}},
        {{"Élagage Moreau", "Élagage, abattage, dessouchage, bois de chauffage", "La Croix Verte", "72210 Voivres-lès-le-Mans"},
         {"SARL Arbres et Cimes", "Grimpeurs-élagueurs, soins aux arbres, abattage délicat", "32 route de Nantes", "85000 La Roche-sur-Yon"}},
        {{"Nadia Benali, écrivain public", "Rédaction de courriers, aide administrative, biographies", "6 rue Sainte-Catherine", "33000 Bordeaux"},
         {"Association Plume Solidaire", "Écrivains publics, accompagnement aux démarches", "21 cours de la Marne", "33800 Bordeaux"}},
    };
    const bool seuleExemptee = genre == gAffuteur || genre == gEcrivain;
    const size_t iVendeur = seuleExemptee ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurDixHuit& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    // A mobile number starts with 06 or 07, a land line with 01 to 05.
    const bool mobile = tirage.De(0, 2) == 0;
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(", "), U(" - "), U(" • ")}) + U(v.Ville),
                          (mobile ? U("Mobile ") : tirage.Un({U("Tél. "), U("Téléphone : ")})) + U("0") + QString::number(mobile ? tirage.De(6, 7) : tirage.De(1, 5)) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (franchise) entete << U("Entrepreneur individuel - SIRET ") + siren + u' ' + tirage.Chiffres(5);
    else {
        if (iVendeur == 1) entete << (genre == gEcrivain ? U("Association loi 1901 - SIREN ") + siren : U("Société au capital de ") + QString::number(tirage.De(3, 60) * 1000) + U(" € - RCS ") + ville + u' ' + siren);
        else entete << U("RCS ") + ville + u' ' + siren;
        entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - Code NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25))
               << tirage.Un({U("N° TVA intracom. FR"), U("TVA : FR"), U("Identifiant TVA FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    }
    if (genre == gPaniers) entete << U("Agriculture biologique certifiée par FR-BIO-") + tirage.Chiffres(2) + U(" - opérateur n° ") + tirage.Chiffres(5);
    else if (genre == gElagueur) entete << U("Certificat de spécialisation taille et soins des arbres - assurance RC n° ") + tirage.Chiffres(8);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Mme Camille Lefort", "Le Haut Bois", "61310 Exmes"}, {"Écurie des Trois Chênes", "Route d'Argentan", "61200 Argentan"},
         {"M. Thierry Gaudin", "3 rue des Lilas", "53000 Laval"}, {"Centre Équestre de la Mayenne", "Lieu-dit La Fontaine", "53100 Mayenne"}},
        {{"Mme Josiane Perrin", "14 rue du Marché", "63300 Thiers"}, {"Restaurant Le Bouchon Auvergnat", "2 place du Pirou", "63300 Thiers"},
         {"Boucherie Chabrol", "27 avenue Jean Jaurès", "63000 Clermont-Ferrand"}, {"Hôtel-Restaurant La Volcane", "Route de Vichy", "63290 Puy-Guillaume"}},
        {{"CSE Valence Électronique", "ZI Briffaut Est", "26000 Valence"}, {"Épicerie Vrac et Bocaux", "5 rue de la République", "26400 Crest"},
         {"CSE Airbus Atlantic Nantes", "Boulevard Marcel Paul", "44600 Saint-Nazaire"}, {"Restaurant Le Jardin des Halles", "4 rue de Strasbourg", "44000 Nantes"}},
        {{"Collège Champollion", "Place Vaucanson", "38000 Grenoble"}, {"CSE STMicro Crolles", "850 rue Jean Monnet", "38920 Crolles"},
         {"Lycée Jean Moulin", "Rue du Lycée", "69500 Bron"}, {"Club Alpin de Lyon-Villeurbanne", "14 avenue Berthelot", "69007 Lyon"}},
        {{"M. et Mme Bernard Huet", "La Pinsonnière", "72210 Voivres-lès-le-Mans"}, {"Commune de Spay", "Mairie, place de l'Église", "72700 Spay"},
         {"Copropriété Les Tilleuls - syndic Foncia Vendée", "10 rue Clemenceau", "85000 La Roche-sur-Yon"}, {"Mme Odile Brunet", "8 allée des Pins", "85340 Olonne-sur-Mer"}},
        {{"M. Ahmed Saïdi", "17 rue Kléber", "33000 Bordeaux"}, {"Mme Germaine Vasseur", "Résidence Les Acacias, appt 12", "33400 Talence"},
         {"CCAS de Bordeaux", "4 rue Claude Bonnier", "33000 Bordeaux"}, {"Centre social Bastide Benauge", "Rue Pierre Trébod", "33100 Bordeaux"}},
    };
    const size_t iClient = (size_t(tour) + size_t(tirage.De(0, 3))) % 4;
    const auto& c = clients[genre][iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Facturé à :"), U("Client :"), U("Adressé à"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 2) == 0) blocClient << tirage.Un({U("Compte client : "), U("Code client ")}) + U("C") + tirage.Chiffres(4);

    const bool echeance = !avoir && tirage.De(0, 2) != 0;
    if (echeance) {
        if (franchise) f.Echeance = f.Date;
        else if (genre == gPaniers) f.Echeance = f.Date.addDays(15);
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{0, 10, 30, 45}));
    }
    const QString motEcheance = tirage.Un({U("À régler avant le "), U("Échéance : "), U("Date limite de paiement : "), U("Payable le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture rectificative - avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : solde && tirage.De(0, 1) ? U("Facture de solde")
                          : genre == gPaniers && tirage.De(0, 2) == 0 ? U("Facture mensuelle")
                          : genre == gEcrivain && franchise && tirage.De(0, 2) == 0 ? U("Note de prestations")
                                                                                      : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("N° de facture : "), U("Facture N° "), U("Notre référence : "), U("Numéro de pièce : ")});
    const QString motDate = tirage.Un({U("Date d'émission : "), U("Émise le "), U("Date : "), U("Le ")});

    QStringList autres;
    QString motReference, reference;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 8) : -tirage.De(25, 70));
    const QDate verse = commande.addDays(tirage.De(0, 4));
    const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    const QDate seance = f.Date.addDays(avoir ? tirage.De(3, 20) : -tirage.De(2, 12));
    if (genre == gSellier) {
        motReference = U("Commande"), reference = U("CDE-") + tirage.Chiffres(4);
        autres << U("Commande n° ") + reference + U(" du ") + DateHuit(commande, tirage.FormeDate)
               << U("Cheval : ") + tirage.Un({U("Vanille du Pin"), U("Quartz de Mai"), U("Tornade d'Écouves")}) + U(" (n° SIRE ") + tirage.Chiffres(8) + QChar(u'A' + tirage.De(0, 25)) + u')';
    } else if (genre == gAffuteur) {
        motReference = U("Marché"), reference = DateHuit(f.Date, 3);
        autres << U("Affûtage réalisé au marché de ") + tirage.Un({U("Thiers"), U("Riom"), U("Ambert")}) + U(", emplacement n° ") + QString::number(tirage.De(3, 88));
    } else if (genre == gPaniers) {
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        if (avoir)
            autres << U("Avoir sur notre facture n° PB") + mois.toString(QStringLiteral("yyMM")) + u'-' + tirage.Chiffres(3) << U("Motif : livraison de la semaine non assurée (intempéries)");
        else
            autres << U("Paniers livrés en ") + U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year()) + U(", contrat d'abonnement n° AB-") + tirage.Chiffres(4);
    } else if (genre == gEscalade) {
        motReference = U("Réservation"), reference = U("R") + tirage.Chiffres(6);
        autres << U("Réservation n° ") + reference + U(" - séance du ") + DateHuit(seance, 0) + U(" à ") + QString::number(tirage.De(9, 17)) + U(" h");
        if (avoir) autres << U("Annulation de la séance, facture n° FCT/") + QString::number(annee) + u'/' + tirage.Chiffres(4);
    } else if (genre == gElagueur) {
        motReference = U("Devis"), reference = U("D") + QString::number(annee % 100) + u'-' + tirage.Chiffres(3);
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2]) << U("Selon devis ") + reference + U(" accepté le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte) autres << U("Travaux réalisés du ") + DateHuit(f.Date.addDays(-tirage.De(4, 9)), 3) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(0, 3)), 3);
    } else {
        motReference = U("Dossier"), reference = U("EP-") + tirage.Chiffres(3);
        autres << U("Accompagnement ") + tirage.Un({U("administratif"), U("à la rédaction"), U("aux démarches")}) + U(" - dossier n° ") + reference;
    }

    // The header, in one of five arrangements.
    const int formeEnTete = tirage.De(0, 4);
    if (formeEnTete == 0) {
        // The title and the number on one line on top, the seller and the client side by side, the date under them.
        tirage.Texte(titre.toUpper() + U(" N° ") + f.Numero, true, 16);
        tirage.Texte(QString());
        TkBlocSix parties;
        parties.Tableau = true, parties.Bordures = false, parties.Largeurs = {8.5, 8.5};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(blocClient.join(u'\n'))}};
        b.append(parties);
        tirage.Texte(QString());
        tirage.Texte(motDate + date);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 1) {
        // The letterhead, then a bordered frame of labels and values on the left, the client on the right.
        tirage.Texte(U(v.Nom), true, 14);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        TkBlocSix cadre;
        cadre.Tableau = true, cadre.Bordures = false, cadre.Largeurs = {8.0, 9.0};
        QStringList refs = {titre, motNumero + f.Numero, motDate + date, motReference + U(" : ") + reference};
        if (echeance) refs << motEcheance + DateHuit(f.Echeance, tirage.FormeDate);
        cadre.Corps = {{TexteSix(refs.join(u'\n'), true), TexteSix(blocClient.join(u'\n'))}};
        b.append(cadre);
    } else if (formeEnTete == 2) {
        // The client first (a window envelope), the seller on the right, then the date before the number.
        tirage.Texte(blocClient.join(u'\n'), false, 10);
        tirage.Texte(QString());
        tirage.Texte(U(v.Nom), true, 12, true);
        tirage.Texte(entete.join(u'\n'), false, 8, true);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 14);
        tirage.Texte(ville + U(", le ") + DateHuit(f.Date, tirage.Un(std::vector<int>{0, 1, 4})));
        tirage.Texte(motNumero + f.Numero);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else if (formeEnTete == 3) {
        // The letterhead, the title, then a bordered row: client, number, date, reference.
        tirage.Texte(U(v.Nom) + u'\n' + entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 16);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(U("Client"), true), TexteSix(U("N°"), true), TexteSix(U("Date"), true), TexteSix(motReference, true)}};
        refs.Corps = {{TexteSix(U(c[0])), TexteSix(f.Numero), TexteSix(date), TexteSix(reference)}};
        refs.Largeurs = {5.5, 3.6, 3.4, 3.5};
        b.append(refs);
        tirage.Texte(QString());
        QStringList adresse = {U(c[1]), U(c[2])};
        tirage.Texte(U("Adresse de facturation : ") + adresse.join(U(", ")), false, 9);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else {
        // The seller and the client in a bordered two-column frame, the number and the date in one sentence under it.
        TkBlocSix deux;
        deux.Tableau = true, deux.Bordures = true, deux.Largeurs = {8.5, 8.5};
        QStringList client = blocClient;
        if (!motClient.isEmpty()) client.removeFirst();
        deux.Entete = {{TexteSix(tirage.Un({U("Vendeur"), U("Prestataire"), U("Émetteur")}), true), TexteSix(tirage.Un({U("Client"), U("Destinataire")}), true)}};
        deux.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(client.join(u'\n'))}};
        b.append(deux);
        tirage.Texte(QString());
        tirage.Texte((avoir ? U("Avoir n° ") + f.Numero + U(" établi le ") : (acompte ? U("Facture d'acompte n° ") : U("Facture n° ")) + f.Numero + U(" établie le ")) + date, true, 13);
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

    if (genre == gSellier) {
        if (acompte) {
            const double montantCommande = tirage.De(60, 160) * 25;
            OuvrirGroupe(groupes).Articles.append(avecRef(U("ACP"), ArticleGroupe(U("Acompte à la commande, 40 %\nSelle sur mesure, commande ") + reference + U(" de ") +
                                                                                      tirage.Argent(montantCommande) + U(" HT"),
                                                                                  {}, 1, Centimes(montantCommande * 0.4), 20)));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            static const std::vector<std::tuple<const char*, const char*, double>> selles = {
                {"Selle mixte sur mesure", "Cuir de vache pleine fleur, arçon 17 pouces", 2450},
                {"Selle de dressage sur mesure", "Quartier long, taquets amovibles, cuir gras", 2980},
                {"Bridon anglais muserolle combinée", "Cuir havane, rênes caoutchoutées", 245}};
            // A balance follows a deposit on a saddle.
            const auto& [nom, detail, prix] = selles[size_t(tour) % (solde ? 2 : selles.size())];
            TkGroupeLignes& fab = OuvrirGroupe(groupes, U("FABRICATION"), sousTotaux ? U("Sous-total fabrication") : QString());
            fab.Articles.append(avecRef(U("F01"), ArticleGroupe(U(nom) + u'\n' + U(detail), {}, 1, prix, 20)));
            if (tirage.De(0, 1)) fab.Articles.append(avecRef(U("F02"), ArticleGroupe(U("Sangle bavette cuir doublée"), {}, 1, tirage.Un(std::vector<double>{89, 112.5}), 20)));
            TkGroupeLignes& rep = OuvrirGroupe(groupes, U("RÉPARATIONS"), sousTotaux ? U("Sous-total réparations") : QString());
            rep.Articles.append(avecRef(U("R10"), ArticleGroupe(U("Couture main, reprise des contre-sanglons"), {}, tirage.De(2, 7) / 2.0, 48, 20)));
            if (tirage.De(0, 1)) rep.Articles.append(avecRef(U("R12"), ArticleGroupe(U("Remplacement étrivières cuir (la paire)"), {}, 1, 76, 20)));
            TkGroupeLignes& ent = OuvrirGroupe(groupes, U("ENTRETIEN"));
            ent.Articles.append(avecRef(U("E20"), ArticleGroupe(U("Nettoyage et graissage complet du harnachement"), {}, tirage.De(1, 3), 35, 20)));
            if (tirage.De(0, 2) == 0) ent.Articles.append(avecRef(U("E21"), ArticleGroupe(U("Contrôle d'ajustement sur le cheval, offert"), {}, 1, 0, 20)));
            if (solde)
                motDejaRegle = tirage.Un({U("Acompte versé le "), U("Moins acompte reçu le ")}) + DateHuit(verse, 3);
        }
        colonnes = {cRef, cDes, cQte, cPu, cMontant, cTaux};
        titres = {{cRef, U("Art.")}, {cDes, tirage.Un({U("Désignation"), U("Ouvrage")})}, {cQte, U("Qté")}, {cPu, tirage.Un({U("PU HT"), U("Prix unit. HT")})},
                  {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.2;
        largeurs[cDes] = 16.5 - 1.2 - 1.5 - 2.3 - 2.6 - 1.4;
        mentions << U("Garantie un an sur les coutures et la fabrication, hors usure normale du cuir.");
    } else if (genre == gAffuteur) {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, double>> objets = {
            {"Affûtage couteau de cuisine", 5}, {"Affûtage couteau à pain (denté)", 7}, {"Affûtage ciseaux de couture", 6},
            {"Affûtage sécateur, démontage et graissage", 9.5}, {"Affûtage hachoir / feuille de boucher", 8}, {"Reprise de pointe cassée", 4}};
        const bool remiseDouzaine = professionnel && tirage.De(0, 1);
        for (int k = 0, n = tirage.De(2, 4); k < n; ++k) {
            const auto& [nom, prix] = objets[size_t(AIndice + k) % objets.size()];
            const int nb = professionnel ? tirage.De(6, 24) : tirage.De(1, 5);
            g.Articles.append(ArticleGroupe(U(nom), {}, nb, prix, taux, remiseDouzaine && nb >= 12 ? 10 : 0));
        }
        if (professionnel && tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Forfait mallette de chef (8 couteaux)"), {}, 1, 36, taux));
        if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Démorfilage au cuir, offert"), {}, 1, 0, taux));
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 3, cRemise);
        titres = {{cDes, tirage.Un({U("Article"), U("Objet affûté")})}, {cQte, U("Nb")}, {cPu, U("Prix")}, {cRemise, U("Remise %")}, {cMontant, U("Total")}};
        largeurs[cDes] = 16.5 - 1.5 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise de 10 % à partir de douze pièces.");
        if (franchise) {
            motsHt = {U("Total"), U("Total HT")};
            motsTtc = {U("Net à payer"), U("À payer")};
            mentions << tirage.Un(exemption);
        }
    } else if (genre == gPaniers) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, double>> paniers = {
            {"Panier légumes bio solo", 12.5}, {"Panier légumes bio famille", 21}, {"Panier fruits et légumes bio", 26.4}};
        // The delivery weeks of the month: the week of its 4th, then the following ones.
        const auto semaine = [&](int AK) { return U("S") + QString::number(mois.addDays(3 + 7 * AK).weekNumber()); };
        const auto& [nom, prix] = paniers[size_t(AIndice) % paniers.size()];
        if (avoir) {
            TkArticleGroupe a = ArticleGroupe(U("Semaine non livrée - ") + U(nom), {}, tirage.De(4, 20), prix, 5.5);
            a.Ref = semaine(1);
            g.Articles.append(a);
        } else {
            const int nb = tirage.De(5, 30);
            for (int k = 0; k < 4; ++k) {
                TkArticleGroupe a = ArticleGroupe(U(nom) + (k == 1 && tirage.De(0, 1) ? U("\nAvec œufs fermiers (6)") : QString()), {}, nb + tirage.De(-3, 3), prix, 5.5);
                a.Ref = semaine(k);
                g.Articles.append(a);
            }
            if (tirage.De(0, 1)) {
                TkArticleGroupe a = ArticleGroupe(U("Pot de miel de lavande 500 g"), {}, tirage.De(2, 10), 7.9, 5.5);
                a.Ref = semaine(2);
                g.Articles.append(a);
            }
            g.Articles.append(avecRef(U("-"), ArticleGroupe(U("Livraison sur site (par tournée)"), {}, 4, tirage.Un(std::vector<double>{8, 12.5}), 20)));
        }
        colonnes = {cRef, cDes, cQte, cPu, cMontant, cTaux};
        titres = {{cRef, U("Sem.")}, {cDes, U("Panier")}, {cQte, U("Nb")}, {cPu, U("Prix HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 1.2;
        largeurs[cDes] = 16.5 - 1.2 - 1.5 - 2.3 - 2.6 - 1.4;
        motsHt = {U("Total HT"), U("Base HT")};
        mentions << U("Produits issus de l'agriculture biologique.");
    } else if (genre == gEscalade) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const int personnes = tirage.De(8, 32);
        const double remise = tirage.De(0, 1) ? tirage.Un(std::vector<double>{10, 15}) : 0;
        if (avoir) {
            g.Articles.append(avecRef(U("ENT"), ArticleGroupe(U("Entrée séance de groupe annulée"), {}, personnes, 11.5, 20, remise)));
            g.Articles.append(avecRef(U("ENC"), ArticleGroupe(U("Encadrement moniteur diplômé (heure)"), {}, 2, 45, 20)));
        } else {
            g.Articles.append(avecRef(U("ENT"), ArticleGroupe(U("Entrée journée, accès voies et bloc"), {}, personnes, 11.5, 20, remise)));
            g.Articles.append(avecRef(U("CHS"), ArticleGroupe(U("Location chaussons"), {}, tirage.De(personnes / 2, personnes), 3, 20)));
            if (tirage.De(0, 1)) g.Articles.append(avecRef(U("BAU"), ArticleGroupe(U("Location baudrier et système d'assurage"), {}, personnes, 2.5, 20)));
            g.Articles.append(avecRef(U("ENC"), ArticleGroupe(U("Séance encadrée par un moniteur diplômé d'État\nInitiation, nœud de huit, assurage"), {}, tirage.De(3, 8) / 2.0, 45, 20)));
            if (tirage.De(0, 1)) g.Articles.append(avecRef(U("C10"), ArticleGroupe(U("Carte 10 entrées adulte"), {}, tirage.De(1, 5), 105, 20)));
            if (tirage.De(0, 2) == 0) g.Articles.append(avecRef(U("GOU"), ArticleGroupe(U("Goûter des participants, offert"), {}, 1, 0, 20)));
        }
        const bool rem = avecRemise();
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Prestation")}, {cQte, tirage.Un({U("Pers."), U("Qté")})}, {cPu, U("PU HT")}, {cRemise, U("Remise %")}, {cMontant, U("Total HT")}};
        largeurs[cRef] = 1.2;
        largeurs[cDes] = 16.5 - 1.2 - 1.5 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Tarif groupe : remise sur les entrées.");
        mentions << U("Autorisations parentales et attestations d'assurance à fournir pour les mineurs.");
    } else if (genre == gElagueur) {
        if (acompte) {
            const double montantDevis = tirage.De(40, 260) * 25;
            OuvrirGroupe(groupes).Articles.append(avecRef(QString(), ArticleGroupe(U("Acompte de 30 % sur devis ") + reference + U("\nMontant du devis : ") +
                                                                                       tirage.Argent(montantDevis) + U(" HT"),
                                                                                   U("forfait"), 1, Centimes(montantDevis * 0.3), 20)));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            TkGroupeLignes& aba = OuvrirGroupe(groupes, U("ABATTAGE"), sousTotaux ? U("Sous-total abattage") : QString());
            aba.Articles.append(ArticleGroupe(U("Abattage ") + tirage.Un({U("chêne"), U("peuplier"), U("épicéa")}) + U(" par démontage\nHauteur 18 m env., rétention des billons"),
                                              U("arbre"), tirage.De(1, 3), tirage.Un(std::vector<double>{420, 580, 690}), 20));
            if (tirage.De(0, 1)) aba.Articles.append(ArticleGroupe(U("Dessouchage à la rogneuse"), U("souche"), tirage.De(1, 3), 95, 20));
            TkGroupeLignes& ela = OuvrirGroupe(groupes, U("ÉLAGAGE"), sousTotaux ? U("Sous-total élagage") : QString());
            ela.Articles.append(ArticleGroupe(U("Taille d'entretien en grimpe, 2 grimpeurs"), U("h"), tirage.De(4, 16), 58, 20));
            if (tirage.De(0, 1)) ela.Articles.append(ArticleGroupe(U("Remise commerciale"), U("forfait"), 1, -tirage.Un(std::vector<double>{50, 80, 120}), 20));
            TkGroupeLignes& eva = OuvrirGroupe(groupes, U("ÉVACUATION ET BOIS"));
            eva.Articles.append(ArticleGroupe(U("Broyage et évacuation des rémanents"), U("m3"), tirage.De(30, 180) / 10.0, 32, 20));
            if (!professionnel && tirage.De(0, 1)) eva.Articles.append(ArticleGroupe(U("Bois de chauffage fendu 50 cm, rendu sur place"), U("stère"), tirage.De(2, 6), 68, 10));
            if (tirage.De(0, 2) == 0) eva.Articles.append(ArticleGroupe(U("Copeaux de broyage laissés sur place, offerts"), U("m3"), 2, 0, 20));
            if (solde) motDejaRegle = tirage.Un({U("Acompte déjà versé le "), U("Acompte reçu le ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cQte, cUnite, cPu, cMontant, cTaux};
        titres = {{cDes, tirage.Un({U("Désignation"), U("Nature des travaux")})}, {cQte, U("Quantité")}, {cUnite, U("Unité")},
                  {cPu, U("Prix unitaire HT")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cQte] = 1.7;
        largeurs[cUnite] = 1.3;
        largeurs[cDes] = 16.5 - 1.7 - 1.3 - 2.3 - 2.6 - 1.4;
        mentions << U("Travaux réalisés conformément aux règles de l'art, déchets verts valorisés en plateforme agréée.");
    } else {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        QDate jour = mois.addDays(tirage.De(0, 6));
        const int formeJour = tirage.Un(std::vector<int>{0, 3, 2});
        const double prixPage = tirage.Un(std::vector<double>{12, 15, 18});
        for (int k = 0, n = tirage.De(2, 5); k < n; ++k) {
            const int forme = tirage.De(0, 5);
            TkArticleGroupe a = forme == 0   ? ArticleGroupe(U("Constitution d'un dossier de retraite, forfait"), {}, 1, tirage.Un(std::vector<double>{45, 60}), taux)
                                : forme == 1 ? ArticleGroupe(U("Rédaction d'un CV et d'une lettre de motivation"), {}, 1, 35, taux)
                                : forme == 2 ? ArticleGroupe(U("Courrier de réclamation au bailleur"), {}, tirage.De(1, 3), prixPage, taux)
                                             : ArticleGroupe(tirage.Un({U("Courrier administratif (CAF, impôts)"), U("Lettre de recours amiable"), U("Récit de vie, mise en forme")}),
                                                             {}, tirage.De(1, 4), prixPage, taux);
            a.Ref = DateHuit(jour, formeJour);
            g.Articles.append(a);
            jour = jour.addDays(tirage.De(2, 6));
        }
        if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Photocopies et envois, offerts"), {}, 1, 0, taux));
        colonnes = {cRef, cDes, cQte, cPu, cMontant};
        titres = {{cRef, U("Date")}, {cDes, U("Prestation")}, {cQte, tirage.Un({U("Pages"), U("Qté")})}, {cPu, U("Prix")}, {cMontant, U("Montant")}};
        largeurs[cRef] = 1.9;
        largeurs[cDes] = 16.5 - 1.9 - 1.5 - 2.3 - 2.6;
        if (franchise) {
            motsHt = {U("Total"), U("Total des prestations")};
            motsTtc = {U("Net à payer"), U("Reste à payer")};
            mentions << tirage.Un(exemption);
        } else {
            mentions << U("Association non assujettie à l'impôt sur les sociétés pour ses activités non lucratives ; prestations facturées à des organismes.");
        }
    }
    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Solde dû"), U("Reste à payer"), U("Net à payer")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Cet avoir sera déduit de votre prochaine facture."), U("Remboursement par virement sous trente jours.")});
    else if (franchise)
        pied << tirage.Un({U("Règlement à réception par chèque, espèces ou virement."), U("Paiement comptant, sans escompte.")})
             << VirementSix(tirage, {U("IBAN FR76 "), U("Mes coordonnées bancaires : FR76 ")}, {U("CCBPFRPPCLE"), U("PSSTFRPPBOR"), U("CMCIFR2A")});
    else
        pied << VirementSix(tirage, {U("Virement sur le compte IBAN FR76 "), U("Coordonnées bancaires : IBAN FR76 "), U("RIB FR76 ")},
                            {U("AGRIFRPP866"), U("CCBPFRPPGRE"), U("CMCIFR2A"), U("BNPAFRPPXXX")})
             << (professionnel ? U("En cas de retard de paiement, pénalités au taux de trois fois le taux d'intérêt légal et indemnité forfaitaire de 40 € pour frais de recouvrement.")
                               : U("Aucun escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireDixHuitiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(18, DessinerDixHuitiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
