#pragma once
// The import benchmark's ninth set: invoices of six more trades, drawn from how French small businesses' invoices look
// without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that file
// turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the layouts
// were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   paysagiste   a landscape gardener: the garden's address and the dates of the works above the table, the works by
//                section (« Création d'un massif », « Plantations », « Engazonnement », « Entretien »), Désignation |
//                U | Qté | PU HT | Total HT (| TVA), the plants sold at 10 % beside the works at 20 %, quantities in m²
//                and ml with decimals (12,5), sometimes each section's subtotal, the VAT summed by rate; the deposit
//                paid at the order deducted (« Acompte reçu le … », « Solde à régler »); or a maintenance invoice
//                by the hour, a private client's mentioning the tax credit (« ouvre droit à un crédit d'impôt de 50 % »).
//   fleuriste    a florist for events (weddings, seminars): the event and its date and place above the table,
//                Désignation | Qté | Prix unit. HT | Remise | Montant HT | TVA, designations over two rows (the piece,
//                then its flowers and colours), cut flowers at 10 %, the hire of vases and arches and the delivery at
//                20 %, a discount in per cent on some lines (« 10 % »), a free line (« Offert : boutonnière du marié »
//                at 0,00); or the deposit invoice of the quote (« Acompte de 40 % sur devis n° … »).
//   déménagement a removals firm: the loading and delivery addresses and dates, the volume in m³, the consignment note's
//                number, Prestation | Quantité | P.U. HT | Montant HT, the removal priced by the m³ of the volume, a furniture lift by the
//                half-day, cartons by the unit, the ad valorem insurance on the declared value (a value that is no
//                total), all at 20 %; or a credit note for a service not performed (citing the invoice it corrects).
//   caviste      a wine merchant selling to restaurants: Réf. | Désignation | Mill. | Cond. | Qté | PU HT | Rem. % |
//                Montant HT, the vintage (2019) and the case (« carton 6 ») in their own columns, the appellation on a
//                second row, a trade discount per line, a free bottle of a promotion at 0,00, all at 20 %, excise and
//                social security contributions included (a mention, no line), a cash-discount mention at the foot.
//   formation    a training organisation: the training's title, dates and hours, the trainees' names and the agreement
//                number above the table, Intitulé | Durée | Nb stagiaires | Tarif HT | Montant HT, a day's rate per
//                trainee or a group price, the teaching materials; VAT-exempt (« Exonération de TVA, article 261-4-4°
//                a du CGI », totals « Total net » with no VAT, lines at 0 %), or at 20 % for one in five.
//   photographe  a photographer: a wedding or a company's shooting, Description | Qté | Prix unitaire | Total, the
//                shooting at 20 %, the assignment of rights for a company at 10 %, prints at 20 %; the deposit paid at
//                the booking deducted; two in five under the small-business VAT exemption (« TVA non applicable, art.
//                293 B du CGI », lines at 0 %, total to pay = total before VAT), laid out as a short letter.
//
// Titles: « FACTURE », « Facture », « Facture n° X » (title and number together), « FACTURE D'ACOMPTE », « Facture
// d'acompte », « AVOIR », « Avoir », « Facture de formation ».
// Number labels: « Facture n° », « N° facture : », « Référence : », « Notre référence : », « N° : », « Numéro » in a
// table, « Avoir n° ».
// Date labels: « Date : », « Date de la facture : », « Émise le », « Le », « Date d'émission » in a table, « Ville,
// le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the works, the event, the loading and delivery, the training's sessions, the shooting, the quote, the
// deposit, the corrected invoice's, an order's, a due date.
// Numbers that are not the invoice's: SIRET, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// training body's declaration number, the agreement number, a consignment note's number, the volume, the declared
// value, a vintage, a quote's number, the corrected invoice's number, a client code, an order number.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total », « Total net HT », « Total net »; VAT « TVA 20 % »,
// « TVA à 10 % », « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « Total à
// payer », « Net à payer TTC ». The totals as rows under the lines table, as a frame on the right, as tab-separated
// rows, or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the eighth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageNeuf[] = {"paysagiste", "fleuriste", "déménagement", "caviste", "formation", "photographe"};

// One line of a ninth-set invoice before it is laid out; Ref, Unite, Millesime and Conditionnement are left empty
// where the trade has none; Remise is a discount in per cent.
struct TkArticleNeuf {
    QString Ref, Designation, Unite, Millesime, Conditionnement;
    double Quantite = 1, Prix = 0, Taux = 20, Remise = 0;
};

// A section of the lines table: its title row (none when empty), its lines, the label of its subtotal (none when
// empty).
struct TkGroupeNeuf {
    QString Titre;
    QList<TkArticleNeuf> Articles;
    QString SousTotal;
};

// Draws the invoice AIndice of the ninth set.
inline TkDocumentSix DessinerNeuviemeSerie(int AIndice) {
    enum { gPaysagiste, gFleuriste, gDemenagement, gCaviste, gFormation, gPhotographe, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageNeuf));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 2246822519u + 15485863u, b);

    f.Date = QDate(2023, 2, 13).addDays(tirage.De(0, 1000));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: a credit note among the removals firm's, a deposit invoice among the florist's; exemptions.
    const bool avoir = genre == gDemenagement && tour == 3;
    const bool acompte = genre == gFleuriste && tour == 1;
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = genre == gPhotographe && tour % 2 == 1;
    const bool exoneree = genre == gFormation && tour != 2;

    switch (genre) {
    case gPaysagiste: f.Numero = U("FP") + QString::number(annee % 100) + tirage.Chiffres(4); break;
    case gFleuriste: f.Numero = (acompte ? U("AC-") : U("F")) + f.Date.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(2); break;
    case gDemenagement: f.Numero = (avoir ? U("AV-") : U("FD-")) + QString::number(annee) + u'/' + tirage.Chiffres(4); break;
    case gCaviste: f.Numero = U("C") + tirage.Chiffres(6); break;
    case gFormation: f.Numero = U("FORM-") + QString::number(annee) + u'-' + tirage.Chiffres(3); break;
    default: f.Numero = QString::number(annee) + u'-' + tirage.Chiffres(3);
    }

    // The seller.
    struct TkVendeurNeuf {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurNeuf> vendeurs[kGenres] = {
        {{"Les Jardins de Corentin", "Paysagiste - Création et entretien de jardins", "Lieu-dit Kerbiquet", "29000 Quimper"},
         {"Verts Horizons SARL", "Aménagements paysagers, élagage, arrosage automatique", "14 chemin des Pépinières", "37000 Tours"}},
        {{"Atelier Pétales & Co", "Fleuriste - Décoration florale événementielle", "22 rue des Tanneurs", "69005 Lyon"},
         {"Au Jardin d'Éléonore", "Fleurs pour mariages, réceptions et séminaires", "5 place du Palais", "13200 Arles"}},
        {{"Déménagements Martineau", "Déménagements particuliers et entreprises - Garde-meubles", "ZA de la Loge, 3 rue des Frênes", "49000 Angers"},
         {"Transports Leclerc & Fils SAS", "Déménagement - Monte-meubles - Stockage", "88 route de Lyon", "38000 Grenoble"}},
        {{"Cave Saint-Vincent", "Vins, spiritueux, conseil aux professionnels de la restauration", "40 quai de la Fosse", "44000 Nantes"},
         {"Les Caves du Roy René", "Négoce de vins - Livraison CHR", "9 rue Espariat", "13100 Aix-en-Provence"}},
        {{"Compétences Ouest Formation", "Organisme de formation professionnelle continue", "2 rue de la Rabine", "56000 Vannes"},
         {"Institut Prévention Sécurité", "Formations sécurité, SST, incendie, habilitations", "Parc d'activités Les Pins, bât. C", "31100 Toulouse"}},
        {{"Lumière d'Argile - Sophie Caradec", "Photographe - Mariages, portraits, entreprises", "6 impasse des Lilas", "35000 Rennes"},
         {"Studio Antoine Vidal", "Photographie professionnelle et reportage", "31 rue Paradis", "13001 Marseille"}},
    };
    const TkVendeurNeuf& v = tirage.Un(vendeurs[genre]);
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + U(" - ") + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("Port. ")}) + U("0") + QString::number(tirage.De(1, 7)) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (genre == gFormation)
        entete << U("Déclaration d'activité enregistrée sous le n° ") + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(5) + u' ' + tirage.Chiffres(2) +
                      U(" auprès du préfet de région");
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + U(" - Code APE ") + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << U("N° TVA FR") + tirage.Chiffres(2) + QString(siren).remove(u' ');

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"M. et Mme Le Goff", "7 allée des Hortensias", "29000 Quimper"}, {"Copropriété Résidence du Parc", "12 avenue de la Libération", "37000 Tours"},
         {"Mme Annick Kerleroux", "Ty Coz, route de Bénodet", "29120 Pont-l'Abbé"}, {"SCI La Prairie", "3 rue Nationale", "37100 Tours"}},
        {{"Mme Camille Rousseau et M. Thomas Petit", "18 rue Vauban", "69006 Lyon"}, {"Château de la Verrerie SAS", "Route de Saint-Rémy", "13210 Saint-Rémy-de-Provence"},
         {"Groupe Médiaforme", "60 cours Lafayette", "69003 Lyon"}, {"Mme Inès Morel", "4 chemin du Mas", "13200 Arles"}},
        {{"M. Frédéric Aubry", "21 rue Lenepveu", "49100 Angers"}, {"Mme Hélène Tessier", "5 square Dumas", "38100 Grenoble"},
         {"Cabinet Dentaire des Lices", "2 place des Lices", "49000 Angers"}, {"Alpes Ingénierie SARL", "15 rue Général Mangin", "38000 Grenoble"}},
        {{"Restaurant L'Atlantide", "5 quai Ernest Renaud", "44100 Nantes"}, {"Bistrot Les Petits Plats", "18 rue Kervégan", "44000 Nantes"},
         {"Hôtel-Restaurant Le Mas des Oliviers", "Chemin de Bibémus", "13100 Aix-en-Provence"}, {"Brasserie Le Cours", "62 cours Mirabeau", "13100 Aix-en-Provence"}},
        {{"Boulangeries Le Gall SARL", "ZA de Kerlann", "56000 Vannes"}, {"Clinique vétérinaire du Golfe", "8 rue Thiers", "56000 Vannes"},
         {"Mairie de Colomiers", "1 place Alex Raymond", "31770 Colomiers"}, {"Aéro Composites SAS", "Zone Eurocentre, 12 rue Ampère", "31620 Castelnau-d'Estrétefonds"}},
        {{"Mme Laura Guillou et M. Kevin Baron", "9 rue de Brest", "35000 Rennes"}, {"Crêperie Ty Breizh", "4 place Sainte-Anne", "35000 Rennes"},
         {"Agence immobilière Prado Conseil", "120 avenue du Prado", "13008 Marseille"}, {"M. Julien Roche", "17 boulevard Longchamp", "13001 Marseille"}},
    };
    const auto& c = clients[genre][size_t(tour + tirage.De(0, 2)) % 4];
    f.Client = U(c[0]);
    QStringList blocClient;
    const QString motClient = genre == gFormation ? tirage.Un({U("Entreprise :"), U("Client :"), QString()})
                                                  : tirage.Un({U("Client"), U("Destinataire :"), U("Adressé à :"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("Code client : "), U("Compte n° ")}) + U("41") + tirage.Chiffres(5);

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{15, 30, 30, 45}));
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date d'échéance : "), U("À payer avant le "), U("Règlement au plus tard le ")});
    const QString titre = avoir      ? tirage.Un({U("AVOIR"), U("Avoir")})
                          : acompte  ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : genre == gFormation && tirage.De(0, 2) == 0 ? U("Facture de formation")
                                                                 : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture n° "), U("N° facture : "), U("Référence : "), U("Notre référence : "), U("N° : ")});
    const QString motDate = avoir ? tirage.Un({U("Date : "), U("Date de l'avoir : "), U("Établi le ")}) : tirage.Un({U("Date : "), U("Date de la facture : "), U("Émise le "), U("Le ")});

    const QString devis = U("DEV") + QString::number(annee % 100) + u'-' + tirage.Chiffres(4);
    const int volume = tirage.De(12, 60);  // the removal's volume in m³, priced by the cubic metre

    // References above the table that are not the invoice's own.
    QStringList autres;
    if (genre == gPaysagiste) {
        autres << U("Lieu des travaux : ") + U(c[1]) + U(", ") + U(c[2])
               << U("Travaux réalisés du ") + DateHuit(f.Date.addDays(-tirage.De(10, 25)), tirage.FormeDate) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(1, 8)), tirage.FormeDate);
        if (tour != 4 && tirage.De(0, 1)) autres << U("Selon devis n° ") + devis + U(" signé le ") + DateHuit(f.Date.addDays(-tirage.De(40, 90)), 0);
    } else if (genre == gFleuriste) {
        const QDate evenement = acompte ? f.Date.addDays(tirage.De(30, 120)) : f.Date.addDays(-tirage.De(1, 10));
        const bool particulier = f.Client.startsWith(U("M. ")) || f.Client.startsWith(U("Mme "));
        autres << U("Événement : ") + (particulier ? U("mariage") : tirage.Un({U("mariage"), U("séminaire d'entreprise"), U("soirée de gala")})) + U(" du ") + DateHuit(evenement, 4)
               << U("Lieu de réception : ") + tirage.Un({U("Domaine de Valmont"), U("Salle des fêtes de Fontaines"), U("Mas de la Chapelle")});
    } else if (genre == gDemenagement) {
        const QDate chargement = f.Date.addDays(-tirage.De(3, 20));
        if (avoir)
            autres << U("Avoir sur notre facture n° FD-") + QString::number(annee) + u'/' + tirage.Chiffres(4) + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(5, 40)), tirage.FormeDate)
                   << U("Motif : ") + tirage.Un({U("monte-meubles commandé non utilisé"), U("retard de livraison, geste commercial")});
        else
            autres << U("Chargement le ") + DateHuit(chargement, tirage.FormeDate) + U(" : ") + U(c[1]) + U(", ") + U(c[2])
                   << U("Livraison le ") + DateHuit(chargement.addDays(tirage.De(0, 2)), tirage.FormeDate) + U(" : ") +
                          tirage.Un({U("12 rue des Carmes, 45000 Orléans"), U("3 avenue Foch, 54000 Nancy"), U("27 rue Sainte-Catherine, 33000 Bordeaux")})
                   << U("Lettre de voiture n° LV") + tirage.Chiffres(6) + U(" - Volume : ") + QString::number(volume) + U(" m³");
    } else if (genre == gCaviste) {
        autres << U("Commande n° ") + tirage.Chiffres(5) + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(2, 8)), tirage.FormeDate) + U(" - Livrée le ") +
                      DateHuit(f.Date.addDays(-tirage.De(0, 1)), tirage.FormeDate);
    } else if (genre == gFormation) {
        const QDate debut = f.Date.addDays(-tirage.De(3, 30));
        autres << U("Convention de formation n° CF") + QString::number(annee) + u'-' + tirage.Chiffres(3)
               << U("Formation : ") + tirage.Un({U("Sauveteur secouriste du travail (SST)"), U("Management d'équipe - niveau 1"), U("Tableur perfectionnement")})
               << U("Dates : du ") + DateHuit(debut, 0) + U(" au ") + DateHuit(debut.addDays(1), 0) + U(" (14 heures)")
               << U("Stagiaires : ") + tirage.Un({U("M. Karim Haddad, Mme Lucie Perrin"), U("Mme Sandrine Jégou"), U("M. Paul Riou, M. Éric Nédélec, Mme Zoé Martin")});
    } else if (!franchise || tirage.De(0, 1)) {
        autres << U("Prise de vue du ") + DateHuit(f.Date.addDays(-tirage.De(7, 40)), tirage.FormeDate) + U(" - ") +
                      tirage.Un({U("reportage de mariage"), U("photographies d'entreprise"), U("portraits de l'équipe")});
    }

    // The header.
    const int formeEnTete = genre == gPhotographe && franchise ? 3 : genre == gFormation ? tirage.Un(std::vector<int>{2, 0, 1}) : tirage.De(0, 2);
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
        parties.Entete = {{TexteSix(U("Organisme"), true), TexteSix(U("Client"), true)}};
        if (genre != gFormation) parties.Entete = {{TexteSix(U("Vendeur"), true), TexteSix(U("Client"), true)}};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(client.join(u'\n'))}};
        b.append(parties);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(avoir ? U("Avoir n°") : U("Numéro"), true), TexteSix(U("Date d'émission"), true)}};
        refs.Corps = {{TexteSix(f.Numero), TexteSix(date)}};
        refs.Largeurs = {3.4, 3.2};
        if (echeance) refs.Entete[0].append(TexteSix(U("Échéance"), true)), refs.Corps[0].append(TexteSix(DateHuit(f.Echeance, tirage.FormeDate))), refs.Largeurs.append(3.0);
        if (acompte || (genre == gPaysagiste && tour != 4))
            refs.Entete[0].append(TexteSix(U("Devis"), true)), refs.Corps[0].append(TexteSix(devis)), refs.Largeurs.append(2.8);
        tirage.Texte(QString());
        b.append(refs);
    } else {
        // A short letter: the letterhead, the client on the right, the place and date, then the number.
        LettreSix(tirage, U(v.Nom), entete, blocClient, ville + U(", le ") + DateHuit(f.Date, tirage.Un(std::vector<int>{0, 1, 1})));
        if (tirage.De(0, 1)) tirage.Texte(U("Facture n° ") + f.Numero, true, 11);
        else tirage.Texte(U("FACTURE\nN° ") + f.Numero, true, 11);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    }
    tirage.Texte(QString());

    // The lines, by trade.
    QList<TkGroupeNeuf> groupes;
    const auto groupe = [&](const QString& ATitre = QString(), const QString& ASousTotal = QString()) -> TkGroupeNeuf& {
        groupes.append({ATitre, {}, ASousTotal});
        return groupes.last();
    };
    const auto article = [](const QString& ADes, const QString& AUnite, double AQ, double AP, double ATaux, double ARemise = 0) {
        TkArticleNeuf a;
        a.Designation = ADes, a.Unite = AUnite, a.Quantite = AQ, a.Prix = AP, a.Taux = ATaux, a.Remise = ARemise;
        return a;
    };
    enum { cRef, cDes, cMill, cCond, cUnite, cQte, cPu, cRemise, cMontant, cTaux };
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.8}, {cMill, 1.3}, {cCond, 1.8}, {cUnite, 1.2}, {cQte, 1.4},
                                      {cPu, 2.3}, {cRemise, 1.5}, {cMontant, 2.6}, {cTaux, 1.5}};
    std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total H.T.")};
    std::vector<QString> motsTtc = {U("Total TTC"), U("Montant TTC"), U("Net à payer")};
    QStringList mentions;
    QString motDejaRegle;

    if (genre == gPaysagiste) {
        const bool entretien = tour == 4;  // garden maintenance, without a quote
        const bool sousTotaux = tirage.De(0, 1);
        if (entretien) {
            TkGroupeNeuf& g = groupe();
            g.Articles.append(article(U("Tonte de la pelouse et ramassage"), U("h"), tirage.De(2, 8) / 2.0, 38, 20));
            g.Articles.append(article(U("Taille des haies, évacuation des déchets verts en déchetterie"), U("h"), tirage.De(2, 10) / 2.0, 38, 20));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Désherbage manuel des massifs"), U("h"), tirage.De(1, 6) / 2.0, 38, 20));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Forfait déplacement"), U("forfait"), 1, 15, 20));
            if (!professionnel)
                mentions << U("Prestation de services à la personne : cette facture ouvre droit à un crédit d'impôt de 50 % des sommes versées "
                              "(une attestation fiscale annuelle vous sera adressée).");
        } else {
            TkGroupeNeuf& g1 = groupe(U("Préparation du terrain"), sousTotaux ? U("Sous-total préparation") : QString());
            g1.Articles.append(article(U("Décapage de la terre végétale et évacuation, mini-pelle avec chauffeur"), U("m²"), tirage.De(20, 160) / 2.0, 6.5, 20));
            if (tirage.De(0, 1)) g1.Articles.append(article(U("Apport de terre végétale criblée"), U("m³"), tirage.De(2, 12), 42, 20));
            TkGroupeNeuf& g2 = groupe(U("Plantations"), sousTotaux ? U("Sous-total plantations") : QString());
            static const std::vector<std::tuple<const char*, double>> plantes = {
                {"Photinia 'Red Robin', conteneur 10 L, 60/80 cm", 24.9}, {"Lavande vraie, godet 9 cm", 3.6},
                {"Érable du Japon 'Bloodgood', conteneur 25 L", 89}, {"Charme commun en racines nues, 80/100 cm", 2.85},
                {"Graminée Miscanthus sinensis, conteneur 3 L", 9.5}, {"Olivier tige, tronc 20/25 cm", 245}};
            for (int i = 0, n = tirage.De(2, 4); i < n; ++i) {
                const auto& [des, prix] = plantes[size_t(AIndice + i * 2) % plantes.size()];
                g2.Articles.append(article(U(des), U("u"), prix > 80 ? tirage.De(1, 2) : tirage.De(3, 40), prix, 10));
            }
            g2.Articles.append(article(U("Plantation des végétaux, paillage en écorces de pin et arrosage de reprise"), U("h"), tirage.De(4, 16) / 2.0, 42, 20));
            if (tirage.De(0, 1)) {
                TkGroupeNeuf& g3 = groupe(U("Engazonnement"), sousTotaux ? U("Sous-total engazonnement") : QString());
                g3.Articles.append(article(U("Préparation du sol, semis de gazon rustique, roulage"), U("m²"), tirage.De(40, 300), 4.2, 20));
            }
            if (tirage.De(0, 1)) {
                TkGroupeNeuf& g4 = groupe(U("Bordures et allées"), sousTotaux ? U("Sous-total bordures") : QString());
                g4.Articles.append(article(U("Bordure acier galvanisé posée"), U("ml"), tirage.De(10, 80) / 2.0, 18.5, 20));
            }
            if (tour % 2 == 0) motDejaRegle = tirage.Un({U("Acompte reçu le "), U("Acompte versé le ")}) + DateHuit(f.Date.addDays(-tirage.De(30, 80)), 0);
        }
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        if (!entretien && tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cDes, U("Désignation")}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, tirage.Un({U("PU HT"), U("Prix unitaire HT")})},
                  {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = colonnes.size() == 6 ? 7.4 : 8.9;
        motsTtc = {U("Total TTC"), U("Montant TTC")};
    } else if (genre == gFleuriste) {
        TkGroupeNeuf& g = groupe();
        if (acompte) {
            const double montantDevis = tirage.De(24, 120) * 50;
            const double part = tirage.Un(std::vector<double>{30, 40, 50});
            g.Articles.append(article(U("Acompte de ") + tirage.Qte(part) + U(" % sur devis n° ") + devis + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(2, 15)), 0) +
                                          U("\nMontant du devis : ") + tirage.Argent(montantDevis) + U(" HT"),
                                      {}, 1, Centimes(montantDevis * part / 100), 20));
        } else {
            static const std::vector<std::tuple<const char*, const char*, double, double, int>> pieces = {
                {"Bouquet de mariée rond", "Roses David Austin, pivoines, eucalyptus", 145, 10, 1},
                {"Centre de table bas", "Hortensias blancs, roses, feuillage d'olivier", 58, 10, 12},
                {"Arche fleurie de cérémonie", "Structure bois, fleurs de saison et gypsophile", 680, 10, 1},
                {"Boutonnières", "Rose et brin de lavande", 12, 10, 4},
                {"Composition d'accueil", "Grand vase, branches de cerisier et amaryllis", 120, 10, 2},
                {"Location de vases en verre", "Vases cylindriques 30 cm, retour sous 48 h", 4.5, 20, 12},
                {"Location de photophores", "Photophores et bougies LED", 2.8, 20, 20}};
            const bool remises = tirage.De(0, 1);
            for (int i = 0, n = tirage.De(3, 5); i < n; ++i) {
                const auto& [nom, detail, prix, taux, nb] = pieces[size_t(AIndice + i * 3) % pieces.size()];
                const double q = nb == 1 ? 1 : nb * tirage.De(1, 2);
                const double remise = remises && tirage.De(0, 2) == 0 ? tirage.Un(std::vector<double>{5, 10, 15}) : 0;
                g.Articles.append(article(U(nom) + u'\n' + U(detail), {}, q, prix, taux, remise));
            }
            if (tirage.De(0, 1)) g.Articles.append(article(U("Offert : boutonnière du marié"), {}, 1, 0, 10));
            g.Articles.append(article(U("Livraison, installation et reprise le lendemain"), {}, 1, tirage.Un(std::vector<double>{90, 120, 150}), 20));
            mentions << U("Les végétaux sont des produits vivants : leur aspect peut légèrement différer des photographies du devis.");
        }
        const bool avecRemise = std::any_of(g.Articles.cbegin(), g.Articles.cend(), [](const TkArticleNeuf& a) { return a.Remise != 0; });
        colonnes = {cDes, cQte, cPu, cMontant, cTaux};
        if (avecRemise) colonnes.insert(colonnes.begin() + 3, cRemise);
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("Prix unit. HT")}, {cRemise, U("Remise")}, {cMontant, U("Montant HT")},
                  {cTaux, U("TVA")}};
        largeurs[cDes] = avecRemise ? 7.2 : 8.7;
        motsTtc = {U("Total TTC"), U("Net à payer TTC"), U("Montant TTC")};
    } else if (genre == gDemenagement) {
        TkGroupeNeuf& g = groupe();
        if (avoir) {
            g.Articles.append(article(U("Monte-meubles avec opérateur non utilisé (demi-journée)"), {}, 1, tirage.Un(std::vector<double>{180, 220}), 20));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Geste commercial : retard à la livraison"), {}, 1, tirage.Un(std::vector<double>{100, 150}), 20));
        } else {
            g.Articles.append(article(tirage.Un({U("Déménagement formule économique : chargement, transport, déchargement (prix au m³)"),
                                          U("Déménagement formule standard : emballage du fragile, démontage et remontage du mobilier, au m³")}),
                                      {}, volume, tirage.Un(std::vector<double>{38, 45, 52}), 20));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Monte-meubles avec opérateur (demi-journée)"), {}, tirage.De(1, 2), 220, 20));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Cartons standard 55 x 35 x 30 cm"), {}, tirage.De(2, 8) * 10, 2.4, 20));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Penderies cartonnées"), {}, tirage.De(2, 6), 9.5, 20));
            const double valeur = tirage.De(10, 60) * 1000;
            g.Articles.append(article(U("Assurance ad valorem, valeur déclarée ") + tirage.Argent(valeur) + U(" (taux 0,4 %)"), {}, 1, Centimes(valeur * 0.004), 20));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Frais de stationnement et autorisation de voirie"), {}, 1, 65, 20));
        }
        colonnes = {cDes, cQte, cPu, cMontant};
        titres = {{cDes, U("Prestation")}, {cQte, U("Quantité")}, {cPu, U("P.U. HT")}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = 10.0;
        if (!avoir) mentions << U("Conditions générales de vente déménagement remises avec le devis. Toute réserve doit être notée sur la lettre de voiture.");
    } else if (genre == gCaviste) {
        TkGroupeNeuf& g = groupe();
        static const std::vector<std::tuple<const char*, const char*, const char*, int, double>> vins = {
            {"MUS-SL", "Muscadet Sèvre et Maine sur lie", "AOP Muscadet Sèvre et Maine - blanc 75 cl", 2021, 6.4},
            {"SAV-CL", "Savennières Clos du Papillon", "AOP Savennières - blanc sec 75 cl", 2019, 19.8},
            {"CHI-VV", "Chinon Vieilles Vignes", "AOP Chinon - rouge 75 cl", 2020, 9.9},
            {"STJ-01", "Saint-Joseph Les Royes", "AOP Saint-Joseph - rouge 75 cl", 2018, 21.5},
            {"CDP-RS", "Côtes de Provence rosé Cuvée Sainte-Victoire", "AOP Côtes de Provence - rosé 75 cl", 2022, 8.6},
            {"CHB-1C", "Chablis Premier Cru Montmains", "AOP Chablis 1er Cru - blanc 75 cl", 2020, 24.9},
            {"CRE-BR", "Crémant de Loire brut", "AOP Crémant de Loire - méthode traditionnelle 75 cl", 0, 8.2},
            {"BIB-CR", "Côtes du Rhône rouge en BIB", "AOP Côtes du Rhône - outre de 10 L", 2022, 34.5}};
        const bool remises = tirage.De(0, 1);
        for (int i = 0, n = tirage.De(3, 7); i < n; ++i) {
            const auto& [ref, nom, appellation, millesime, prix] = vins[size_t(AIndice + i * 5) % vins.size()];
            const bool bib = QString(U(ref)) == u"BIB-CR";
            TkArticleNeuf a = article(U(nom) + u'\n' + U(appellation), {}, bib ? tirage.De(1, 4) : 6 * tirage.De(1, 5), prix, 20,
                                      remises && tirage.De(0, 1) ? tirage.Un(std::vector<double>{3, 5, 8}) : 0);
            a.Ref = U(ref), a.Millesime = millesime ? QString::number(millesime) : QString(), a.Conditionnement = bib ? U("BIB 10 L") : U("carton 6");
            g.Articles.append(a);
            if (!bib && a.Quantite >= 24 && tirage.De(0, 1)) {
                TkArticleNeuf gratuit = article(U("Gratuité : 1 bouteille offerte par 24 - ") + U(nom), {}, std::floor(a.Quantite / 24), 0, 20);
                gratuit.Ref = U(ref), gratuit.Millesime = a.Millesime;
                g.Articles.append(gratuit);
            }
        }
        if (tirage.De(0, 2) == 0) {
            TkArticleNeuf port = article(U("Frais de livraison hors tournée"), {}, 1, 15, 20);
            port.Ref = U("PORT");
            g.Articles.append(port);
        }
        colonnes = {cRef, cDes, cMill, cCond, cQte, cPu, cMontant};
        if (remises) colonnes.insert(colonnes.begin() + 6, cRemise);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cMill, U("Mill.")}, {cCond, U("Cond.")}, {cQte, U("Qté")},
                  {cPu, tirage.Un({U("PU HT"), U("Prix HT")})}, {cRemise, U("Rem. %")}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = remises ? 5.4 : 6.9;
        mentions << U("Droits d'accises et cotisation sécurité sociale inclus dans les prix.")
                 << U("Pas d'escompte pour paiement anticipé. L'abus d'alcool est dangereux pour la santé, à consommer avec modération.");
    } else if (genre == gFormation) {
        TkGroupeNeuf& g = groupe();
        const double taux = exoneree ? 0 : 20;
        const int stagiaires = tirage.De(1, 6);
        if (tirage.De(0, 1))
            g.Articles.append(article(U("Formation inter-entreprises, 2 jours (14 h)\nTarif par stagiaire"), {}, stagiaires, tirage.Un(std::vector<double>{390, 480, 620}), taux));
        else
            g.Articles.append(article(U("Formation intra-entreprise dans vos locaux\nForfait groupe jusqu'à 8 stagiaires, par journée"), {}, 2,
                                      tirage.Un(std::vector<double>{1150, 1290, 1400}), taux));
        if (tirage.De(0, 1)) g.Articles.append(article(U("Supports pédagogiques et livret du stagiaire"), {}, stagiaires, 25, taux));
        if (tirage.De(0, 2) == 0) g.Articles.append(article(U("Frais de déplacement du formateur"), {}, 1, tirage.Un(std::vector<double>{85, 140.6}), taux));
        colonnes = {cDes, cQte, cPu, cMontant};
        titres = {{cDes, U("Intitulé")}, {cQte, U("Nombre")}, {cPu, U("Tarif HT")}, {cMontant, U("Montant HT")}};
        if (exoneree) titres[cPu] = U("Tarif"), titres[cMontant] = U("Montant");
        largeurs[cDes] = 10.0;
        if (exoneree) {
            motsHt = {U("Total net"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à payer")};
            mentions << tirage.Un({U("Exonération de TVA, article 261-4-4° a du CGI."), U("TVA non applicable - article 261.4.4° a du Code général des impôts.")});
        }
        mentions << U("Attestations de fin de formation et feuilles d'émargement jointes à la présente facture.");
    } else {
        TkGroupeNeuf& g = groupe();
        const double taux = franchise ? 0 : 20;
        if (professionnel) {
            g.Articles.append(article(U("Prise de vue en entreprise, demi-journée"), {}, tirage.De(1, 2), tirage.Un(std::vector<double>{350, 420}), taux));
            g.Articles.append(article(U("Post-production et retouche des images livrées"), {}, tirage.De(10, 40), 6.5, taux));
            g.Articles.append(article(U("Cession de droits d'exploitation : web et réseaux sociaux, 3 ans, France"), {}, 1,
                                      tirage.Un(std::vector<double>{250, 400, 600}), franchise ? 0 : 10));
        } else {
            g.Articles.append(article(tirage.Un({U("Reportage mariage formule « Journée » : préparatifs, cérémonie, vin d'honneur, soirée"),
                                          U("Reportage mariage formule « Essentielle » : cérémonie et vin d'honneur")}),
                                      {}, 1, tirage.Un(std::vector<double>{1450, 1890, 2200}), taux));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Séance photo de couple avant le mariage"), {}, 1, 180, taux));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Album photo 30 x 30 cm, 40 pages"), {}, 1, 390, taux));
            if (tirage.De(0, 1)) g.Articles.append(article(U("Tirages d'art 20 x 30 cm"), {}, tirage.De(5, 20), 8, taux));
        }
        if (tirage.De(0, 1)) g.Articles.append(article(U("Frais kilométriques"), {}, tirage.De(40, 260), 0.6, taux));
        colonnes = {cDes, cQte, cPu, cMontant};
        if (!franchise && professionnel) colonnes.push_back(cTaux);
        titres = {{cDes, U("Description")}, {cQte, U("Qté")}, {cPu, U("Prix unitaire")}, {cMontant, U("Total")}, {cTaux, U("TVA")}};
        largeurs[cDes] = colonnes.size() == 5 ? 8.6 : 10.0;
        if (franchise) {
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à payer")};
            mentions << U("TVA non applicable, art. 293 B du CGI.");
        }
        if (tour == 0 || tour == 3) motDejaRegle = U("Acompte versé à la réservation");
    }

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    TkBlocSix& t = lignes.Bloc;
    const int n = lignes.Colonnes;
    const bool remiseEnTexte = tirage.De(0, 1);
    for (const TkGroupeNeuf& g : groupes) {
        if (!g.Titre.isEmpty()) {
            TkCelluleSix s = TexteSix(g.Titre, true);
            s.Etendue = n;
            t.Corps.append({s});
        }
        double somme = 0;
        for (const TkArticleNeuf& a : g.Articles) {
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
                case cMill: r.append(a.Millesime.isEmpty() ? TexteSix(U("NM")) : NombreSix(a.Millesime, a.Millesime.toDouble())); break;
                case cCond: r.append(TexteSix(a.Conditionnement)); break;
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

    const bool sansTva = franchise || exoneree;
    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, sansTva, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste dû"), U("Net à payer")}, false);
    PoserTotauxSix(tirage, lignes, f, totaux, sansTva, autres, false);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Montant remboursé par virement sous 15 jours."), U("Cet avoir sera déduit de votre prochain règlement.")});
    else
        pied << VirementSix(tirage, {U("Paiement par virement - IBAN FR76 "), U("RIB : IBAN FR76 ")}, {U("CMCIFR2A"), U("AGRIFRPP879"), U("CCBPFRPPNAN")})
             << (professionnel ? U("En cas de retard de paiement : pénalités au taux de trois fois l'intérêt légal et indemnité forfaitaire de 40 € "
                                   "pour frais de recouvrement.")
                               : U("Pas d'escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireNeuviemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(9, DessinerNeuviemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
