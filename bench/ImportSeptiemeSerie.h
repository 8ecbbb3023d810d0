#pragma once
// The import benchmark's seventh set: invoices of six other trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   garage       a car repair: a vehicle block (registration AB-123-CD, mileage, VIN, first registration date, the
//                repair order « OR n° » and the day the car came in), then Réf. | Désignation | Qté | P.U. HT |
//                Total HT in two sections « PIÈCES » and « MAIN-D'ŒUVRE » (hours as 0,5 / 1,2 / 2,4), sometimes a
//                section total (« Total pièces HT ») and a discount on parts as a negative line; one rate, 20 %.
//   traiteur     a caterer's event: the event's day, place and covers, the accepted quote, then Qté | Désignation |
//                P.U. HT | TVA | Montant HT (the quantity first), food at 10 %, drinks, staff and hire at 20 %, a
//                breakdown by rate (Taux | Base HT | TVA | TTC), and the deposit paid deducted under the total
//                (« Acompte versé », « Solde à régler »); or the deposit invoice itself, one line per rate.
//   imprimerie   a printer's job: a job number, the customer's order and the proof's approval date, designations over
//                two rows (product, then paper and printing), quantities in thousands (« 5 000 ») at unit prices of
//                four decimals (0,0642), set-up and delivery at 1; books at 5,5 % (with an ISBN); or a credit note
//                citing the invoice it corrects.
//   nettoyage    a cleaning company's monthly invoice: number, date, period, contract and client code as a table of
//                labels and values, then one section per site (« Site : Résidence … ») with Désignation | Unité | Qté |
//                P.U. HT | Montant HT, passages, hours, flat fees, a dated extra intervention, and each site's total.
//   informatique IT services: subscriptions per workstation or user for a period, hosted services, hours on site and
//                hardware, in Description | Unité | Qté | PU HT | Total HT | Total TTC (a TTC per line), the
//                customer's purchase order and VAT number in the header.
//   traduction   a freelance translator: Prestation | Volume | Unité | Tarif HT | Total HT, words by the thousand at
//                0,11 the word, pages, hours, a rush surcharge as a line; half of them under the small-business VAT
//                exemption (« TVA non applicable, art. 293 B du CGI », rate 0, total to pay = total before VAT).
//
// Titles: « FACTURE », « Facture », « FACTURE D'ACOMPTE », « AVOIR », « Facture d'avoir », « Facture mensuelle ».
// Number labels: « FACTURE N° X », « Facture X du D » (no label), « N° Facture : », « Facture n°X » (no space),
// « Numéro » in a labels table, « Facture X en date du D », « Réf. facture : », a row of labels over a row of values
// (« Date | N° facture | OR n° | Client »).
// Date labels: « Date : », « Le D », « Lyon, le D », « Émise le », « Date facture : », « en date du », « du ».
// Date forms: 14/03/2025, 14/03/25, « 14 mars 2025 », « 14 MARS 2025 », 2025-03-14, 14/3/2025.
// Other dates: the car's entry and first registration, the event, the quote's acceptance, the proof's approval, the
// period, a subscription's span, a due date, the deposit's payment.
// Numbers that are not the invoice's: SIRET, RCS, intra-community VAT numbers (the seller's and the client's), IBAN,
// telephone, postcode, registration plate, VIN, mileage, « OR n° », « Devis n° », « Travail n° », « Bon de commande »,
// « Contrat », « Code client », an ISBN, the corrected invoice's number in a credit note.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Base HT », « Total hors taxe », « Net HT »; VAT « TVA 20 % »,
// « TVA (20,00 %) », « Montant TVA », « Total TVA »; with VAT « Total TTC », « Net à payer », « Montant TTC »,
// « Total T.T.C. », « Net à payer TTC ». The totals in a frame on the right, as a row of labels over a row of amounts,
// or as « label : amount » paragraphs.
// Amounts: 1 234,56, 1234,56 or 1.234,56, with « € », « EUR » or nothing; in the workbook, numbers.
// Included by Kelto.Import.bench.cpp after the sixth set, whose blocks and writers it uses; the truth of a credit note is
// its amounts as printed.

const char* const kMisesEnPageSept[] = {"garage", "traiteur", "imprimerie", "nettoyage", "informatique", "traduction"};

inline QString DateSept(const QDate& AD, int AForme) {
    switch (AForme) {
    case 1: return AD.toString(QStringLiteral("dd/MM/yy"));
    case 2: return QString::number(AD.day()) + u' ' + U(kMois[AD.month() - 1]) + u' ' + QString::number(AD.year());
    case 3: return (QString::number(AD.day()) + u' ' + U(kMois[AD.month() - 1]) + u' ' + QString::number(AD.year())).toUpper();
    case 4: return AD.toString(Qt::ISODate);
    case 5: return AD.toString(QStringLiteral("d/M/yyyy"));
    default: return AD.toString(QStringLiteral("dd/MM/yyyy"));
    }
}

// Draws the invoice AIndice of the seventh set.
inline TkDocumentSix DessinerSeptiemeSerie(int AIndice) {
    std::mt19937 h(uint32_t(AIndice) * 2246822519u + 7331u);
    const auto de = [&](int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(h); };
    enum { gGarage, gTraiteur, gImprimerie, gNettoyage, gInformatique, gTraduction, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageSept));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    const int formeMontant = de(0, 2), formeUnite = de(0, 2), formeTaux = de(0, 2);
    const auto argent = [&](double AV) {
        QString t = Montant(AV, formeMontant != 1);
        if (formeMontant == 2) t.replace(u' ', u'.');
        return t + (formeUnite == 1 ? U(" €") : formeUnite == 2 ? U(" EUR") : QString());
    };
    const auto qte = [&](double AQ) {
        QString t = QString::number(AQ).replace(u'.', u',');
        if (formeMontant != 1 && std::abs(AQ) >= 1000 && AQ == std::floor(AQ)) t.insert(t.size() - 3, u' ');
        return t;
    };
    const auto paragraphe = [&](const QString& AT, bool AGras = false, int ATaille = 9, bool ADroite = false) {
        TkBlocSix p;
        p.Texte = AT, p.Gras = AGras, p.Taille = ATaille, p.ADroite = ADroite;
        b.append(p);
    };
    const auto tableau = [&](const QList<double>& ALargeurs, bool ABordures, bool ADroite = false) -> TkBlocSix& {
        TkBlocSix t;
        t.Tableau = true, t.Largeurs = ALargeurs, t.Bordures = ABordures, t.ADroite = ADroite;
        b.append(t);
        return b.last();
    };
    const auto chiffres = [&](int AN) { return QString::number(de(1, int(std::pow(10, AN)) - 1)).rightJustified(AN, u'0'); };
    const auto un = [&](const std::vector<QString>& AChoix) { return Un(h, AChoix); };

    const int formeDate = genre == gGarage ? Un(h, std::vector<int>{0, 1, 1}) : de(0, 5);
    f.Date = QDate(2023, 2, 1).addDays(de(0, 1050));
    const int annee = f.Date.year();
    const QString date = DateSept(f.Date, formeDate);

    // The kind: a credit note among the printer's, a deposit invoice among the caterer's.
    const bool avoir = genre == gImprimerie && tour == 3;
    const bool acompte = genre == gTraiteur && tour == 2;
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = genre == gTraduction && tour % 2 == 0;

    switch (genre) {
    case gGarage: f.Numero = U("FA") + QString::number(annee % 100) + chiffres(5); break;
    case gTraiteur: f.Numero = (acompte ? U("ACP-") : U("FAC-")) + QString::number(annee) + u'-' + chiffres(4); break;
    case gImprimerie: f.Numero = avoir ? U("AV") + QString::number(annee % 100) + u'-' + chiffres(3) : QString::number(annee % 100) + u'-' + chiffres(4); break;
    case gNettoyage: f.Numero = U("FM") + f.Date.toString(QStringLiteral("yyyyMM")) + u'-' + chiffres(3); break;
    case gInformatique: f.Numero = U("FC-") + chiffres(6); break;
    default: f.Numero = QString::number(annee) + u'-' + chiffres(3);
    }

    // The seller's letterhead.
    struct TkVendeur {
        const char* Nom;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeur> vendeurs[kGenres] = {
        {{"Garage du Pont Neuf SARL", "Route de Vienne", "38200 Chasse-sur-Rhône"}, {"Auto Service Kervella", "ZA de Kerdroniou, rue Ampère", "29500 Ergué-Gabéric"}},
        {{"Saveurs & Réceptions", "15 chemin de la Prairie", "74000 Annecy"}, {"Traiteur Maison Berthelot", "2 rue du Four", "51100 Reims"}},
        {{"Imprimerie Lacombe & Fils", "40 avenue du Général Leclerc", "87000 Limoges"}, {"Atelier Graphique Ducloux", "7 rue des Arts", "59000 Lille"}},
        {{"Net & Clair Propreté SAS", "11 rue de la Soie", "69100 Villeurbanne"}, {"Brillance Services", "26 boulevard de Strasbourg", "31000 Toulouse"}},
        {{"Octet Solutions SARL", "3 rue Lavoisier", "45100 Orléans"}, {"Infogérance Alpes Numérique", "Parc Technologique, bât. C", "38330 Montbonnot"}},
        {{"Anne-Sophie Verdier - Traductrice", "18 rue Sainte-Catherine", "33000 Bordeaux"}, {"Marc Delaunay Traductions EI", "5 place Carnot", "72000 Le Mans"}},
    };
    const TkVendeur& v = Un(h, vendeurs[genre]);
    const QString siren = QString::number(de(300, 899)) + u' ' + chiffres(3) + u' ' + chiffres(3);
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString telephone = U("0") + QString::number(de(1, 5)) + u' ' + chiffres(2) + u' ' + chiffres(2) + u' ' + chiffres(2) + u' ' + chiffres(2);
    QStringList entete = {U(v.Nom), U(v.Rue), U(v.Ville), un({U("Tél. : "), U("Tél "), U("Téléphone ")}) + telephone};
    if (genre == gTraduction) {
        entete << U("SIRET : ") + siren + u' ' + chiffres(5);
    } else {
        entete << un({U("SIRET "), U("Siret : ")}) + siren + u' ' + chiffres(5) + U(" - RCS ") + ville;
        if (de(0, 1)) entete << U("SARL au capital de ") + QString::number(de(1, 9) * 5000) + U(" €");
    }
    if (!franchise) entete << un({U("TVA intracommunautaire : FR"), U("N° TVA : FR"), U("TVA FR")}) + chiffres(2) + QString(siren).remove(u' ');

    // The client.
    static const std::vector<std::vector<const char*>> clients = {
        {"SARL Transports Vidal", "Zone artisanale Les Plantes", "26800 Portes-lès-Valence"}, {"M. Olivier Gaudin", "9 rue des Peupliers", "38090 Villefontaine"},
        {"Syndic Foncia Gestion Rhône", "48 cours Gambetta", "69003 Lyon"}, {"Association Les Amis du Musée", "Place de l'Église", "16000 Angoulême"},
        {"Cabinet d'architectes Morin", "22 rue Nationale", "37000 Tours"}, {"Mme Sandrine Le Goff", "3 impasse des Mouettes", "29200 Brest"},
        {"Éditions du Chêne Vert", "14 rue Jacob", "75006 Paris"}, {"Pharmacie de la Gare", "1 avenue Jean Médecin", "06000 Nice"}};
    const auto& c = clients[size_t(de(0, int(clients.size()) - 1))];
    f.Client = U(c[0]);
    QStringList blocClient;
    const QString motClient = un({U("Client :"), U("Facturer à :"), U("À l'attention de"), QString(), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    const QString codeClient = U("411") + chiffres(4);

    const bool echeance = de(0, 2) != 0 && genre != gGarage;
    if (echeance) f.Echeance = f.Date.addDays(Un(h, std::vector<int>{8, 15, 30, 45}));
    const auto ligneEcheance = [&] {
        return un({U("Échéance : "), U("Date d'échéance : "), U("À payer avant le ")}) + DateSept(f.Echeance, formeDate);
    };
    const QString titre = avoir ? un({U("AVOIR"), U("Facture d'avoir")}) : acompte ? U("FACTURE D'ACOMPTE")
                          : genre == gNettoyage && de(0, 1) ? U("Facture mensuelle") : un({U("FACTURE"), U("Facture")});

    // The header: the letterhead, then the client on the right, or the letterhead and the title side by side.
    const bool cadreEnTete = de(0, 1) == 0;
    QStringList blocTitre;
    TkBlocSix references;  // a table of labels and values under the title, for the forms that use one
    const int forme = de(0, 3);
    if (genre == gNettoyage || (genre == gInformatique && forme == 0)) {
        references.Tableau = true;
        references.Bordures = de(0, 1);
        references.ADroite = true;
        references.Largeurs = {2.8, 4.2};
        const auto ref = [&](const QString& AL, const QString& AV) { references.Corps.append({TexteSix(AL, true), TexteSix(AV)}); };
        blocTitre << titre;
        ref(un({U("Numéro"), U("N° facture"), U("Facture n°")}), f.Numero);
        ref(U("Date"), date);
        if (genre == gNettoyage) {
            const QDate debut = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
            ref(U("Période"), de(0, 1) ? U(kMois[debut.month() - 1]) + u' ' + QString::number(debut.year())
                                         : U("du ") + DateSept(debut, 0) + U(" au ") + DateSept(debut.addMonths(1).addDays(-1), 0));
            ref(U("Contrat"), U("CT-") + QString::number(annee - de(1, 4)) + u'-' + chiffres(3));
        }
        ref(U("Code client"), codeClient);
        if (echeance) ref(U("Échéance"), DateSept(f.Echeance, formeDate));
    } else if (genre == gGarage && forme == 0) {
        references.Tableau = true;
        references.Largeurs = {2.4, 2.8, 2.0, 2.2};
        references.Entete = {{TexteSix(U("Date"), true), TexteSix(U("N° facture"), true), TexteSix(U("OR n°"), true), TexteSix(U("Client"), true)}};
        references.Corps = {{TexteSix(date), TexteSix(f.Numero), TexteSix(chiffres(5)), TexteSix(codeClient)}};
        blocTitre << titre;
    } else {
        switch (forme) {
        case 0: blocTitre << titre + U(" N° ") + f.Numero << U("Le ") + date; break;
        case 1: blocTitre << titre + u' ' + f.Numero + U(" du ") + date; break;
        case 2:
            blocTitre << titre << (genre == gInformatique ? U("Facture n°") + f.Numero : U("N° Facture : ") + f.Numero)
                      << (genre == gInformatique ? U("Émise le ") : U("Date facture : ")) + date;
            break;
        default:
            if (genre == gImprimerie) blocTitre << titre << U("Facture ") + f.Numero + U(" en date du ") + date;
            else blocTitre << titre << U("Réf. facture : ") + f.Numero << ville + U(", le ") + date;
        }
        if (echeance) blocTitre << ligneEcheance();
    }

    // References that are not the invoice's own.
    QStringList autres;
    if (genre == gGarage) {
        static const char* const vehicules[] = {"Citadine essence 1.2 - 5 portes", "Utilitaire fourgon L2H2 diesel", "Break diesel 1.6 boîte auto",
                                                "SUV hybride 1.8"};
        const char lettres[] = "ABCDEFGHJKLMNPRSTVWXYZ";
        const auto lettre = [&] { return QChar(lettres[de(0, int(std::size(lettres)) - 2)]); };
        const QString plaque = QString(lettre()) + lettre() + u'-' + chiffres(3) + u'-' + lettre() + lettre();
        autres << U("Véhicule : ") + U(vehicules[de(0, 3)]) << U("Immatriculation : ") + plaque
               << U("Kilométrage : ") + qte(de(8000, 240000)) + U(" km")
               << U("N° de série : VF") + QString::number(de(1, 9)) + chiffres(5) + U("K") + chiffres(4) + chiffres(4)
               << U("1re mise en circulation : ") + DateSept(f.Date.addDays(-de(400, 5000)), 0)
               << U("Entrée le ") + DateSept(f.Date.addDays(-de(0, 6)), formeDate) + (forme == 0 ? QString() : U(" - OR n° ") + chiffres(5));
    } else if (genre == gTraiteur) {
        const QDate jour = acompte ? f.Date.addDays(de(30, 120)) : f.Date.addDays(-de(1, 10));
        autres << U("Prestation du ") + U(kJoursSix[jour.dayOfWeek() - 1]) + u' ' + DateSept(jour, 2) + U(" - ") +
                      un({U("Mariage"), U("Séminaire d'entreprise"), U("Cocktail d'inauguration"), U("Repas des anciens")})
               << U("Lieu : ") + un({U("Domaine de la Tour, salle des Tilleuls"), U("Salle polyvalente"), U("Château de Montrottier")})
               << U("Suivant devis n° DV-") + QString::number(annee) + u'-' + chiffres(4) + U(" accepté le ") + DateSept(f.Date.addDays(-de(20, 90)), 0);
    } else if (genre == gImprimerie) {
        autres << U("Travail n° J-") + chiffres(4) + U(" - Votre commande n° ") + QString::number(annee) + u'/' + chiffres(3);
        if (!avoir) autres << U("BAT validé le ") + DateSept(f.Date.addDays(-de(3, 15)), formeDate);
        else autres << U("Avoir sur facture n° ") + QString::number(annee % 100) + u'-' + chiffres(4) + U(" du ") + DateSept(f.Date.addDays(-de(5, 40)), formeDate);
    } else if (genre == gInformatique) {
        autres << U("Votre bon de commande : PO-45") + chiffres(8) << U("N° TVA client : FR") + chiffres(2) + chiffres(9);
    } else if (genre == gTraduction) {
        autres << un({U("Bon de commande : "), U("Votre référence : ")}) + U("PO ") + chiffres(6)
               << U("Projet : ") + un({U("catalogue printemps"), U("contrat de distribution"), U("site internet, volet 2")});
    }

    if (cadreEnTete) {
        TkBlocSix& cadre = tableau({9.0, 8.5}, false);
        cadre.Corps = {{TexteSix(entete.join(u'\n')), TexteSix(blocTitre.join(u'\n'))}};
        if (references.Tableau) b.append(references);
        paragraphe(QString());
        paragraphe(blocClient.join(u'\n'), false, 9, true);
    } else {
        paragraphe(entete.first(), true, 12);
        paragraphe(entete.mid(1).join(u'\n'), false, 8);
        paragraphe(QString());
        paragraphe(blocClient.join(u'\n'), false, 9, true);
        paragraphe(QString());
        paragraphe(blocTitre.first(), true, 14);
        if (blocTitre.size() > 1) paragraphe(blocTitre.mid(1).join(u'\n'));
        if (references.Tableau) b.append(references);
    }
    paragraphe(QString());
    if (!autres.isEmpty()) {
        if (genre == gGarage && de(0, 1)) {
            TkBlocSix& vehicule = tableau({8.5, 8.5}, true);
            vehicule.Corps = {{TexteSix(autres.mid(0, 3).join(u'\n')), TexteSix(autres.mid(3).join(u'\n'))}};
        } else {
            paragraphe(autres.join(u'\n'));
        }
        paragraphe(QString());
    }

    // The lines.
    TkBlocSix t;
    t.Tableau = true;
    t.Lignes = true;
    t.EnteteEnRangees = de(0, 2) == 0;
    const auto ligne = [&](const QString& ADes, double AQ, double AP, double ATaux) {
        TkLigneVraie l;
        l.Designation = QString(ADes).replace(u'\n', u' ');
        l.Quantite = AQ, l.Prix = AP, l.Taux = ATaux, l.Montant = Centimes(AQ * AP);
        f.Lignes.append(l);
        f.ParTaux[ATaux].first += l.Montant;
        return l.Montant;
    };
    const auto section = [&](const QString& ATitre) {
        TkCelluleSix s = TexteSix(ATitre, true);
        s.Etendue = int(t.Largeurs.size());
        t.Corps.append({s});
    };
    const auto sousTotal = [&](const QString& ALibelle, double AV) {
        TkCelluleSix l = TexteSix(ALibelle, true);
        l.Etendue = int(t.Largeurs.size()) - 1;
        l.Droite = true;
        TkCelluleSix m = NombreSix(argent(AV), AV);
        m.Gras = true;
        t.Corps.append({l, m});
    };
    const auto tx = [&](double AT) { return NombreSix(Taux(AT, formeTaux), AT / 100); };
    std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total H.T."), U("Total hors taxe")};
    std::vector<QString> motsTtc = {U("Total TTC"), U("Net à payer"), U("Montant TTC"), U("Total T.T.C.")};
    double acompteVerse = 0;
    bool ventilation = false;

    if (genre == gGarage) {
        t.Largeurs = {2.2, 8.0, 1.3, 2.3, 2.5};
        t.Entete = {{TexteSix(U("Réf.")), TexteSix(U("Désignation")), TexteSix(U("Qté")), TexteSix(U("P.U. HT")), TexteSix(U("Total HT"))}};
        static const std::vector<std::tuple<const char*, const char*, double>> pieces = {
            {"FH-1127", "Filtre à huile", 12.9}, {"HM-5W30", "Huile moteur 5W30 (litre)", 11.5}, {"FA-2210", "Filtre à air", 18.4},
            {"PL-0456", "Jeu de plaquettes de frein avant", 62.0}, {"DQ-0981", "Disque de frein avant ventilé", 54.9},
            {"BT-70AH", "Batterie 12 V 70 Ah 640 A", 129.0}, {"BE-2203", "Balais d'essuie-glace (la paire)", 24.5},
            {"KD-8841", "Kit de distribution avec pompe à eau", 245.0}, {"LR-0001", "Liquide de refroidissement (bidon 5 L)", 21.0}};
        static const std::vector<std::pair<const char*, double>> travaux = {
            {"Vidange et remplacement des filtres", 0.5}, {"Remplacement des plaquettes et disques avant", 1.2},
            {"Remplacement du kit de distribution", 3.6}, {"Diagnostic électronique (valise)", 0.5}, {"Contrôle des 30 points de sécurité", 0.3}};
        const double horaire = Un(h, std::vector<double>{58, 64, 72.5});
        const bool totauxSections = de(0, 1) == 0;
        section(U("PIÈCES"));
        double sommePieces = 0;
        for (int i = 0, n = de(2, 5); i < n; ++i) {
            const auto& [ref, des, prix] = pieces[size_t(AIndice + i * 2) % pieces.size()];
            const double q = QString(U(des)).contains(U("litre")) ? de(4, 6) : QString(U(des)).contains(U("Disque")) ? 2 : 1;
            const double m = ligne(U(des), q, prix, 20);
            sommePieces += m;
            t.Corps.append({TexteSix(U(ref)), TexteSix(U(des)), NombreSix(qte(q), q), NombreSix(argent(prix), prix), NombreSix(argent(m), m)});
        }
        if (de(0, 2) == 0) {
            const double remise = -Centimes(sommePieces * 0.1);
            const double m = ligne(U("Remise 10 % sur pièces"), 1, remise, 20);
            sommePieces += m;
            t.Corps.append({TexteSix(QString()), TexteSix(U("Remise 10 % sur pièces")), NombreSix(U("1"), 1), NombreSix(argent(remise), remise),
                            NombreSix(argent(m), m)});
        }
        if (totauxSections) sousTotal(U("Total pièces HT"), sommePieces);
        section(U("MAIN-D'ŒUVRE"));
        double sommeMo = 0;
        for (int i = 0, n = de(1, 3); i < n; ++i) {
            const auto& [des, heures] = travaux[size_t(AIndice + i) % travaux.size()];
            const double m = ligne(U(des), heures, horaire, 20);
            sommeMo += m;
            t.Corps.append({TexteSix(U("MO") + QString::number(i + 1)), TexteSix(U(des)), NombreSix(qte(heures), heures), NombreSix(argent(horaire), horaire),
                            NombreSix(argent(m), m)});
        }
        if (totauxSections) sousTotal(U("Total main-d'œuvre HT"), sommeMo);
        if (de(0, 1)) {
            const double m = ligne(U("Ingrédients et produits d'atelier"), 1, 6.9, 20);
            t.Corps.append({TexteSix(U("DIV")), TexteSix(U("Ingrédients et produits d'atelier")), NombreSix(U("1"), 1), NombreSix(argent(6.9), 6.9),
                            NombreSix(argent(m), m)});
        }
    } else if (genre == gTraiteur) {
        t.Largeurs = {1.4, 8.6, 2.2, 1.6, 2.6};
        t.Entete = {{TexteSix(U("Qté")), TexteSix(U("Désignation")), TexteSix(U("P.U. HT")), TexteSix(U("TVA")), TexteSix(U("Montant HT"))}};
        const int couverts = de(30, 160);
        if (acompte) {
            const double part = Un(h, std::vector<double>{30, 40});
            for (const double taux : {10.0, 20.0}) {
                const double base = de(couverts * 2000, couverts * 6000) / 100.0;
                const QString des = U("Acompte de ") + qte(part) + U(" % sur les prestations à ") + Taux(taux, 0) + U(" du devis");
                const double prix = Centimes(base * part / 100);
                const double m = ligne(des, 1, prix, taux);
                t.Corps.append({NombreSix(U("1"), 1), TexteSix(des), NombreSix(argent(prix), prix), tx(taux), NombreSix(argent(m), m)});
            }
        } else {
            static const std::vector<std::tuple<const char*, double, double, int>> prestations = {
                {"Cocktail apéritif, 8 pièces salées par personne", 9.5, 10, 0}, {"Menu Saveurs : entrée, plat, fromage et dessert", 38, 10, 0},
                {"Menu enfant (moins de 12 ans)", 14, 10, 1}, {"Pièce montée choux caramel (par personne)", 5.9, 10, 0},
                {"Forfait boissons : vins, eaux et café", 12.5, 20, 0}, {"Champagne brut (bouteille 75 cl)", 28, 20, 2},
                {"Maître d'hôtel et serveurs (heures)", 32, 20, 3}, {"Location de vaisselle, verrerie et nappage", 3.2, 20, 0},
                {"Frais de livraison et de mise en place", 95, 20, 4}};
            for (size_t i = 0; i < prestations.size(); ++i) {
                const auto& [des, prix, taux, sorte] = prestations[i];
                if (i > 0 && de(0, 2) == 0) continue;
                const double q = sorte == 0 ? couverts : sorte == 1 ? de(2, 12) : sorte == 2 ? couverts / 6 : sorte == 3 ? de(12, 48) : 1;
                const double m = ligne(U(des), q, prix, taux);
                t.Corps.append({NombreSix(qte(q), q), TexteSix(U(des)), NombreSix(argent(prix), prix), tx(taux), NombreSix(argent(m), m)});
            }
            if (tour != 4) acompteVerse = -1;  // set once the total is known
        }
        ventilation = true;
        motsTtc = {U("Total TTC"), U("Montant TTC")};
    } else if (genre == gImprimerie) {
        t.Largeurs = {8.8, 2.0, 2.4, 2.4, 1.4};
        t.Entete = {{TexteSix(U("Désignation")), TexteSix(U("Quantité")), TexteSix(de(0, 1) ? U("Prix unitaire HT") : U("Prix\nunitaire HT")),
                     TexteSix(U("Montant HT")), TexteSix(U("TVA"))}};
        const auto poser = [&](const QString& ADes, double AQ, double AP, double ATaux, bool AQuatre) {
            const double m = ligne(ADes, AQ, AP, ATaux);
            t.Corps.append({TexteSix(ADes), NombreSix(qte(AQ), AQ),
                            NombreSix(AQuatre ? QString::number(AP, 'f', 4).replace(u'.', u',') : argent(AP), AP), NombreSix(argent(m), m), tx(ATaux)});
        };
        if (avoir) {
            poser(U("Geste commercial : défaut de façonnage\nsur dépliants 3 volets (livraison partielle)"), 1, de(4000, 30000) / 100.0, 20, false);
        } else {
            static const std::vector<std::tuple<const char*, const char*, double, double>> travaux = {
                {"Dépliants 3 volets A4 ouvert", "Papier couché mat 135 g, quadri recto-verso", 0.0642, 5.5},
                {"Flyers A5", "Couché brillant 250 g, quadri recto-verso, pelliculage mat", 0.0385, 0},
                {"Affiches 40 x 60 cm", "Papier couché satin 170 g, quadri recto", 0.4120, 0},
                {"Carnets de bons de livraison A5 dupli", "Autocopiant blanc / jaune, numérotés, 50 liasses", 3.8600, 0},
                {"Ouvrage 148 pages 15 x 21 cm, ISBN 978-2-9", "Intérieur offset 90 g noir, couverture 300 g quadri, dos carré collé", 4.1250, 1}};
            const int n = de(1, 2);
            for (int i = 0; i < n; ++i) {
                const auto& [nom, detail, prix, livre] = travaux[size_t(AIndice + i * 3) % travaux.size()];
                QString des = U(nom) + u'\n' + U(detail);
                if (livre == 1) des.replace(U("978-2-9"), U("978-2-9") + chiffres(5) + U("-") + QString::number(de(0, 9)));
                const double q = livre == 1 ? de(3, 20) * 50 : Un(h, std::vector<double>{1000, 2500, 5000, 10000});
                poser(des, q, prix, livre == 1 ? 5.5 : 20, true);
            }
            poser(U("Calage et frais techniques"), 1, Un(h, std::vector<double>{35, 45, 60}), 20, false);
            if (de(0, 1)) poser(U("Reprise du fichier et mise en conformité"), 1, 30, 20, false);
            if (de(0, 1)) poser(U("Livraison en un point"), 1, de(18, 60), 20, false);
        }
        motsHt = {U("Montant HT"), U("Total HT"), U("Net HT")};
        motsTtc = {U("Montant TTC"), U("Net à payer"), U("Total TTC")};
    } else if (genre == gNettoyage) {
        t.Largeurs = {8.6, 1.8, 1.4, 2.3, 2.6};
        t.Entete = {{TexteSix(U("Désignation")), TexteSix(U("Unité")), TexteSix(U("Qté")), TexteSix(U("P.U. HT")), TexteSix(U("Montant HT"))}};
        static const char* const sites[] = {"Résidence Les Tilleuls - 14 rue Francis de Pressensé", "Agence Centre - 5 place Bellecour",
                                            "Entrepôt Sud - 120 route de Vienne", "Cabinet médical - 8 avenue Thiers", "Résidence Le Parc - bât. A et B"};
        const QDate debut = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);  // the month past
        const bool totauxSites = de(0, 2) != 0;
        for (int s = 0, ns = de(2, 4); s < ns; ++s) {
            section(U("Site : ") + U(sites[size_t(AIndice + s) % std::size(sites)]));
            double somme = 0;
            const auto poser = [&](const QString& ADes, const QString& AUnite, double AQ, double AP) {
                const double m = ligne(ADes, AQ, AP, 20);
                somme += m;
                t.Corps.append({TexteSix(ADes), TexteSix(AUnite), NombreSix(qte(AQ), AQ), NombreSix(argent(AP), AP), NombreSix(argent(m), m)});
            };
            poser(U("Entretien des parties communes"), U("passage"), de(8, 22), Un(h, std::vector<double>{32.5, 38, 41.8}));
            if (de(0, 1)) poser(U("Sortie et rentrée des conteneurs"), U("passage"), de(8, 13), 6.2);
            if (de(0, 2) == 0) poser(U("Nettoyage des vitres des halls"), U("forfait"), 1, Un(h, std::vector<double>{95, 120, 145}));
            if (de(0, 3) == 0) poser(U("Lavage mécanisé du parking souterrain"), U("m²"), de(200, 900), 0.85);
            if (de(0, 3) == 0)
                poser(U("Intervention ponctuelle du ") + DateSept(debut.addDays(de(0, 25)), 0) + U(" : remise en état après travaux"), U("h"),
                      de(2, 9) / 2.0, 31.5);
            if (totauxSites) sousTotal(U("Total site HT"), somme);
        }
        motsHt = {U("Total HT"), U("Total hors taxe"), U("Base HT")};
    } else if (genre == gInformatique) {
        t.Largeurs = {7.0, 1.6, 1.2, 2.1, 2.3, 2.3};
        t.Entete = {{TexteSix(U("Description")), TexteSix(U("Unité")), TexteSix(U("Qté")), TexteSix(U("PU HT")), TexteSix(U("Total HT")), TexteSix(U("Total TTC"))}};
        const QDate debut = QDate(f.Date.year(), f.Date.month(), 1);
        const QString periode = U(" (du ") + DateSept(debut, 0) + U(" au ") + DateSept(debut.addMonths(1).addDays(-1), 0) + U(")");
        static const std::vector<std::tuple<const char*, const char*, double, bool>> services = {
            {"Infogérance poste de travail", "poste", 29, true}, {"Licence messagerie hébergée", "utilisateur", 5.6, true},
            {"Sauvegarde externalisée 500 Go", "mois", 39, true}, {"Intervention sur site - technicien", "h", 75, false},
            {"Ordinateur portable 15,6\" 16 Go, SSD 512 Go", "u", 749, false}, {"Éco-participation", "u", 0.42, false},
            {"Forfait installation et migration des données", "forfait", 180, false}};
        for (int i = 0, n = de(2, 5); i < n; ++i) {
            const auto& [nom, unite, prix, abonnement] = services[size_t(AIndice + i * 2) % services.size()];
            const QString des = U(nom) + (abonnement ? periode : QString());
            const double q = QString(U(unite)) == u"h" ? de(2, 9) / 2.0 : QString(U(unite)) == u"poste" || QString(U(unite)) == u"utilisateur" ? de(3, 25)
                             : QString(U(unite)) == u"u" ? de(1, 3) : 1;
            const double m = ligne(des, q, prix, 20);
            const double ttc = Centimes(m * 1.2);
            t.Corps.append({TexteSix(des), TexteSix(U(unite)), NombreSix(qte(q), q), NombreSix(argent(prix), prix), NombreSix(argent(m), m),
                            NombreSix(argent(ttc), ttc)});
        }
        motsHt = {U("Total HT"), U("Total H.T."), U("Montant HT")};
        motsTtc = {U("Total TTC"), U("Net à payer TTC"), U("Montant TTC")};
    } else {
        t.Largeurs = {8.2, 1.9, 1.5, 2.1, 2.6};
        t.Entete = {{TexteSix(U("Prestation")), TexteSix(U("Volume")), TexteSix(U("Unité")), TexteSix(U("Tarif HT")), TexteSix(U("Total HT"))}};
        const double taux = franchise ? 0 : 20;
        static const std::vector<std::tuple<const char*, const char*, double>> prestations = {
            {"Traduction anglais > français - contrat de distribution", "mot", 0.11}, {"Traduction français > allemand - fiches produits", "mot", 0.13},
            {"Relecture bilingue et harmonisation terminologique", "h", 45}, {"Traduction assermentée - acte de naissance", "page", 45},
            {"Mise en page du document traduit", "page", 8}, {"Sous-titrage de la vidéo de présentation", "min", 12}};
        double somme = 0;
        for (int i = 0, n = de(1, 4); i < n; ++i) {
            const auto& [des, unite, prix] = prestations[size_t(AIndice + i) % prestations.size()];
            const double q = QString(U(unite)) == u"mot" ? de(6, 90) * 50 : QString(U(unite)) == u"h" ? de(2, 12) / 2.0 : de(1, 14);
            const double m = ligne(U(des), q, prix, taux);
            somme += m;
            t.Corps.append({TexteSix(U(des)), NombreSix(qte(q), q), TexteSix(U(unite)),
                            NombreSix(prix < 1 ? QString::number(prix, 'f', 3).replace(u'.', u',') : argent(prix), prix), NombreSix(argent(m), m)});
        }
        if (de(0, 2) == 0) {
            const double majoration = Centimes(somme * 0.25);
            const double m = ligne(U("Majoration urgence (+25 %)"), 1, majoration, taux);
            t.Corps.append({TexteSix(U("Majoration urgence (+25 %)")), NombreSix(U("1"), 1), TexteSix(U("forfait")), NombreSix(argent(majoration), majoration),
                            NombreSix(argent(m), m)});
        }
        motsHt = franchise ? std::vector<QString>{U("Total HT"), U("Total")} : std::vector<QString>{U("Total HT"), U("Montant HT")};
        motsTtc = franchise ? std::vector<QString>{U("Net à payer"), U("Montant dû")} : std::vector<QString>{U("Total TTC"), U("Net à payer")};
    }
    Totaliser(f);
    b.append(t);
    paragraphe(QString());

    // The totals.
    if (ventilation || de(0, 4) == 0) {
        TkBlocSix& parTaux = tableau({1.8, 2.6, 2.4, 2.6}, true);
        parTaux.Entete = {{TexteSix(U("Taux"), true), TexteSix(U("Base HT"), true), TexteSix(U("TVA"), true), TexteSix(U("TTC"), true)}};
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i) {
            const double ttc = Centimes(i->first + i->second);
            parTaux.Corps.append({tx(i.key()), NombreSix(argent(i->first), i->first), NombreSix(argent(i->second), i->second), NombreSix(argent(ttc), ttc)});
        }
        paragraphe(QString());
    }
    QList<std::pair<QString, double>> totaux = {{Un(h, motsHt), f.Ht}};
    if (franchise) {
        // No VAT line: the total to pay is the total before VAT.
    } else if (f.ParTaux.size() > 1 || de(0, 2) == 0) {
        totaux.append({un({U("Total TVA"), U("Montant TVA")}), f.Tva});
    } else {
        const QString taux = Taux(f.ParTaux.firstKey(), formeTaux);
        totaux.append({de(0, 1) ? U("TVA ") + taux : U("TVA (") + Taux(f.ParTaux.firstKey(), 2) + u')', f.Tva});
    }
    totaux.append({Un(h, motsTtc), f.Ttc});
    if (acompteVerse < 0) {
        acompteVerse = Centimes(f.Ttc * 0.3);
        totaux.append({U("Acompte versé le ") + DateSept(f.Date.addDays(-de(20, 80)), 0), -acompteVerse});
        totaux.append({un({U("Solde à régler"), U("Reste dû")}), Centimes(f.Ttc - acompteVerse)});
    }
    const int formeTotaux = de(0, 2);
    if (formeTotaux == 0) {
        TkBlocSix& cadre = tableau({4.6, 2.8}, de(0, 1) == 0, true);
        for (const auto& [libelle, montant] : totaux) cadre.Corps.append({TexteSix(libelle), NombreSix(argent(montant), montant)});
    } else if (formeTotaux == 1) {
        TkBlocSix& rangee = tableau({}, true, true);
        rangee.Entete.append(QList<TkCelluleSix>());
        rangee.Corps.append(QList<TkCelluleSix>());
        for (const auto& [libelle, montant] : totaux) {
            rangee.Largeurs.append(2.8);
            rangee.Entete.last().append(TexteSix(libelle, true));
            rangee.Corps.last().append(NombreSix(argent(montant), montant));
        }
    } else {
        QStringList rangees;
        for (const auto& [libelle, montant] : totaux) rangees << libelle + U(" : ") + argent(montant);
        paragraphe(rangees.join(u'\n'), false, 10, true);
    }
    paragraphe(QString());

    QStringList pied;
    if (franchise) pied << U("TVA non applicable, art. 293 B du CGI.");
    if (genre == gNettoyage && de(0, 1)) pied << U("Règlement par prélèvement le ") + DateSept(f.Date.addDays(10), 0) + U(".");
    else
        pied << U("Règlement par virement : IBAN FR76 ") + chiffres(4) + u' ' + chiffres(4) + u' ' + chiffres(4) + u' ' + chiffres(4) + u' ' + chiffres(4) +
                    U(" 0") + chiffres(2) + U(" - BIC CCBPFRPP") + chiffres(3) + U(".");
    if (!avoir)
        pied << U("En cas de retard de paiement, pénalités au taux de 3 fois le taux d'intérêt légal et indemnité forfaitaire de 40 € pour frais de recouvrement. "
                  "Pas d'escompte pour paiement anticipé.");
    if (genre == gGarage) pied << U("Pièces garanties 12 mois. Nous vous remercions de votre confiance.");
    paragraphe(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireSeptiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(7, DessinerSeptiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
