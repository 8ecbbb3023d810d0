#pragma once
// The import benchmark's sixth set: invoices as French small businesses send them, drawn from what such invoices look
// like, in documents laid out by the producers that write them: a workbook, a word-processor file, that file turned
// into a PDF by the office suite, a second PDF laid out by Qt's text engine and printed through QPdfWriter, and an
// office scan of that second PDF. The vocabulary and the layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   hotel      a hotel's bill: a room number, arrival and departure dates, one line per night or service with its
//              own date (Date | Prestation | Qté | Prix unitaire HT | TVA | Montant HT), rooms and meals at 10 %,
//              drinks and parking at 20 %.
//   grossiste  a wholesaler's delivery invoice: Code article | Désignation | Colis | Qté | Prix brut HT | Remise % |
//              Prix net HT | Montant net HT | Code TVA, the VAT given as a code (1, 2) and a legend under the table
//              (« Codes TVA : 1 = 5,50 % - 2 = 20,00 % »), then a breakdown by code.
//   blocs      lines as blocks of labelled values, no table: « Désignation : … » then « Quantité : 2   Prix
//              unitaire HT : 389,00 €   TVA : 20 %   Montant HT : 778,00 € », or each value on its own row.
//   retours    sales with returned goods (a negative quantity and amount, « Retour : … ») and a commercial
//              deduction, as a line of its own or as « Remise commerciale 5 % » between a subtotal and the total.
//   travaux    renovation by room: the room as a section row, line numbers 1.1, 1.2…, Désignation | U | Qté |
//              Fournitures HT | Main-d'œuvre HT | Total HT | TVA, supplies and labour adding up to the line's total,
//              sometimes a room's subtotal; or a deposit invoice of the works (« Acompte de 30 % sur devis n° … »).
//   periode    a freelance invoice or fee note by period: Période | Prestation | Jours | Tarif jour HT | Montant HT.
//   simple     a plain invoice (Désignation | Quantité | Prix unitaire HT | Montant HT, the one rate in the
//              totals), or a credit note citing the invoice it corrects.
//   longue     the wholesaler's table with 34 to 44 lines, continued on a second page under its repeated heading.
// Columns are narrow (1 to 2 cm for figures), so that in the PDFs headings such as « Prix unitaire HT »,
// « Main-d'œuvre HT », « Code TVA » and long designations wrap over two to four rows; in the workbook a heading is
// one cell with line breaks, or its words on rows of their own.
//
// Titles: « FACTURE », « Facture », « Note d'honoraires », « Facture de prestations », « AVOIR », « Facture d'avoir »,
// « FACTURE D'ACOMPTE », « Facture d'acompte ».
// Number labels: « N° : », « Facture n° X du D » (in a sentence), « Nº facture » (the ordinal sign), « Numéro de
// facture : », « Réf. de la présente facture » (a narrow label cell that wraps), a row of labels over a row of values
// (« N° | Date | Échéance | Code client »), « Avoir n° X établi à Paris le jeudi 6 avril 2023 », « Référence : ».
// Date labels: « Date : », « Délivrée le », « Document daté du » (wrapping), « Date de facturation : », « Édité le »,
// « Fait à Lyon, le »; with other dates that are not the issue date: arrival, departure, delivery, order, period, due.
// Date forms: 21/02/2024, 21-02-2024, 12.04.2023, « 1er février 2025 », « jeudi 6 avril 2023 », 2025-03-04,
// « 04 Mar 2025 ».
// Numbers that are not the invoice's: SIRET, intra-community VAT number, IBAN, telephone, postcode, « Commande n° »,
// « N° client », « Contrat n° », « BL n° », the corrected invoice's number in a credit note, the quote's in a deposit.
// Total before VAT: « Total HT », « Montant hors taxes », « Total net HT », « Net HT grossiste », « Montant des travaux
// hors taxes », « Total des honoraires HT », « Base HT », « Solde HT ». VAT: « TVA 20 % », « Montant TVA (10 %) »,
// « T.V.A. à 5,5 % », « Total TVA ». Total with VAT: « Total TTC », « Net à payer », « Montant TTC », « Net TTC
// grossiste », « Coût des travaux TTC », « Total toutes taxes comprises », « Somme due TTC ».
// Amounts: 1 234,56 or 1234,56, with or without « € »; in the workbook, numbers.
// Included by Kelto.Import.bench.cpp after its writers; the truth of a credit note is its amounts as printed.

// Its Qt headers (QGuiApplication, QPdfWriter, QProcess, QTextDocument…) are included by the harness, outside its
// anonymous namespace.

// One cell of a table of the sixth set. A text's '\n' is a line break inside the cell.
struct TkCelluleSix {
    QString Texte;
    bool Nombre = false;
    double Valeur = 0;
    int Etendue = 1;   // columns spanned
    bool Droite = false;
    bool Gras = false;
};

// A paragraph ('\t' separates its parts, '\n' its rows) or a table.
struct TkBlocSix {
    bool Tableau = false;
    QString Texte;
    bool Gras = false, ADroite = false;  // a paragraph set in the right half, a table against the right margin
    int Taille = 9;
    QList<double> Largeurs;  // centimetres per column
    QList<QList<TkCelluleSix>> Entete, Corps;
    bool Bordures = true;
    bool EnteteEnRangees = false;  // in a workbook, each row of a heading's text on a row of its own
    bool Lignes = false;           // the lines table: its columns are the workbook's first columns
};

struct TkDocumentSix {
    TkFactureVraie Vraie;
    QList<TkBlocSix> Blocs;
};

inline TkCelluleSix TexteSix(const QString& AT, bool AGras = false) { return {AT, false, 0, 1, false, AGras}; }
inline TkCelluleSix NombreSix(const QString& AT, double AV) { return {AT, true, AV, 1, true, false}; }

const char* const kMoisAnglaisSix[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kJoursSix[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};

inline QString DateSix(const QDate& AD, int AForme) {
    const QString mois = U(kMois[AD.month() - 1]);
    switch (AForme) {
    case 1: return AD.toString(QStringLiteral("dd-MM-yyyy"));
    case 2: return AD.toString(QStringLiteral("dd.MM.yyyy"));
    case 3: return (AD.day() == 1 ? U("1er") : QString::number(AD.day())) + u' ' + mois + u' ' + QString::number(AD.year());
    case 4: return U(kJoursSix[AD.dayOfWeek() - 1]) + u' ' + QString::number(AD.day()) + u' ' + mois + u' ' + QString::number(AD.year());
    case 5: return AD.toString(Qt::ISODate);
    case 6: return AD.toString(QStringLiteral("dd ")) + QLatin1String(kMoisAnglaisSix[AD.month() - 1]) + u' ' + QString::number(AD.year());
    default: return AD.toString(QStringLiteral("dd/MM/yyyy"));
    }
}

// The layouts, in the order the documents take them in turn.
const char* const kMisesEnPageSix[] = {"hôtel", "grossiste", "blocs", "retours", "travaux", "période", "simple", "longue"};

// Draws the invoice AIndice of the sixth set.
inline TkDocumentSix DessinerSixiemeSerie(int AIndice) {
    std::mt19937 h(uint32_t(AIndice) * 2654435761u + 4049u);
    const auto de = [&](int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(h); };
    enum { gHotel, gGrossiste, gBlocs, gRetours, gTravaux, gPeriode, gSimple, gLongue, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageSix));
    const int genre = AIndice % kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    const bool milliers = de(0, 1) == 0, euro = de(0, 2) == 0;
    const auto argent = [&](double AV) { return Montant(AV, milliers) + (euro ? U(" €") : QString()); };
    const auto paragraphe = [&](const QString& AT, bool AGras = false, int ATaille = 9, bool ADroite = false) {
        TkBlocSix p;
        p.Texte = AT, p.Gras = AGras, p.Taille = ATaille, p.ADroite = ADroite;
        b.append(p);
    };
    const int formeDate = de(0, 6);
    f.Date = QDate(2023, 1, 9).addDays(de(0, 1000));

    // The kind: a credit note among the plain and returns layouts, a deposit invoice among the works.
    const bool avoir = (genre == gSimple && AIndice % 16 == 14) || (genre == gRetours && AIndice % 16 == 11);
    const bool acompte = genre == gTravaux && AIndice % 16 == 12;
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");

    // The number.
    const int annee = f.Date.year();
    const auto chiffres = [&](int AN) { return QString::number(de(1, int(std::pow(10, AN)) - 1)).rightJustified(AN, u'0'); };
    switch (genre) {
    case gHotel: f.Numero = U("H") + QString::number(annee % 100) + U("-") + chiffres(5); break;
    case gGrossiste:
    case gLongue: f.Numero = U("G") + QString::number(annee) + chiffres(6); break;
    case gTravaux: f.Numero = (acompte ? U("AC-") : U("TR-")) + QString::number(annee) + U("-") + chiffres(4); break;
    case gPeriode: f.Numero = Un(h, std::vector<QString>{U("NH-"), U("FP"), U("")}) + QString::number(annee) + U("-") + chiffres(3); break;
    default: f.Numero = avoir ? U("A") + QString::number(annee) + U("-") + chiffres(3) : Un(h, std::vector<QString>{U("F-"), U("FA"), U("")}) + chiffres(5);
    }

    // The seller's letterhead.
    struct TkVendeur {
        const char* Nom;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeur> vendeurs[kGenres] = {
        {{"Hôtel Le Cep d'Argent", "4 place du Marché aux Vins", "21200 Beaune"}, {"Auberge des Trois Sapins", "Route du Col", "88400 Gérardmer"}},
        {{"Comptoir Méridional de Distribution", "ZA des Paluds, 12 avenue de Lascours", "13400 Aubagne"},
         {"Dépôt Alimentaire Vernier & Fils", "Rue de l'Industrie", "59810 Lesquin"}},
        {{"Motoculture Chassagne", "17 route de Bourg", "01250 Ceyzériat"}, {"Atelier Vélo Les Rayons", "8 rue Paul Bert", "37000 Tours"}},
        {{"Électro-Distribution Pellerin", "Parc d'activités du Moulin, lot 6", "49070 Beaucouzé"},
         {"Quincaillerie Jouannet", "22 boulevard Gambetta", "46000 Cahors"}},
        {{"Rénov'Habitat Lemaire", "5 impasse des Glycines", "17000 La Rochelle"}, {"SARL Bâti-Concept Ferrand", "31 rue Jean Moulin", "63000 Clermont-Ferrand"}},
        {{"Camille Ostrowski - Développement web", "12 rue des Carmes", "86000 Poitiers"},
         {"Julien Marceau Conseil EI", "3 allée des Tilleuls", "44300 Nantes"}},
        {{"Imprimerie Vautrin", "9 rue du Docteur Roux", "25000 Besançon"}, {"Les Jardins d'Hortense", "Lieu-dit La Vergne", "24200 Sarlat-la-Canéda"}},
        {{"Comptoir Méridional de Distribution", "ZA des Paluds, 12 avenue de Lascours", "13400 Aubagne"},
         {"Dépôt Alimentaire Vernier & Fils", "Rue de l'Industrie", "59810 Lesquin"}},
    };
    const TkVendeur& v = Un(h, vendeurs[genre]);
    const QString siret = QString::number(de(300, 899)) + u' ' + chiffres(3) + u' ' + chiffres(3) + u' ' + chiffres(5);
    QStringList entete = {U(v.Nom), U(v.Rue), U(v.Ville), U("Tél. 0") + QString::number(de(1, 5)) + u' ' + chiffres(2) + u' ' + chiffres(2) +
                                                                     u' ' + chiffres(2) + u' ' + chiffres(2)};
    if (de(0, 1)) entete << U("SIRET ") + siret;
    else entete << U("SIRET : ") + QString(siret).remove(u' ') + U(" - APE ") + chiffres(4) + U("Z");
    entete << U("N° TVA intracom. : FR") + chiffres(2) + QString(siret).remove(u' ').left(9);

    // The client.
    static const std::vector<std::vector<const char*>> clients = {
        {"SAS Logistique Garonne", "14 quai de Bacalan", "33300 Bordeaux"}, {"M. et Mme Delorme", "6 chemin des Vignes", "71150 Chagny"},
        {"Boulangerie Au Pain d'Antan", "2 rue de la Halle", "76000 Rouen"}, {"Mairie de Saint-Vérand", "Place de la Mairie", "38160 Saint-Vérand"},
        {"Cave Coopérative du Val", "Route de Nyons", "26110 Vinsobres"}, {"EURL Studio Paprika", "47 rue Oberkampf", "75011 Paris"},
        {"Mme Hélène Carrasco", "Résidence Les Cèdres, bât. B", "34000 Montpellier"}, {"Garage Thévenot SARL", "89 avenue de Verdun", "52100 Saint-Dizier"}};
    const auto& c = clients[size_t(de(0, int(clients.size()) - 1))];
    f.Client = U(c[0]);
    const QString codeClient = U("C") + chiffres(5);
    QStringList blocClient;
    const QString motClient = Un(h, std::vector<QString>{U("Client :"), U("Facturé à :"), U("Adresse de facturation"), U("Destinataire"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);

    // Dates beside the issue date.
    const bool echeance = genre != gHotel && de(0, 2) != 0;
    if (echeance) f.Echeance = f.Date.addDays(Un(h, std::vector<int>{0, 15, 30, 45}));
    const QString titre = avoir   ? Un(h, std::vector<QString>{U("AVOIR"), U("Facture d'avoir")})
                          : acompte ? Un(h, std::vector<QString>{U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : genre == gPeriode ? Un(h, std::vector<QString>{U("Note d'honoraires"), U("FACTURE"), U("Facture de prestations")})
                                              : Un(h, std::vector<QString>{U("FACTURE"), U("Facture")});
    const QString date = DateSix(f.Date, formeDate);
    const QString ville = U(v.Ville).section(u' ', 1, -1);

    // Title, number and date in one of the header forms.
    const int forme = avoir ? Un(h, std::vector<int>{1, 5}) : de(0, 6);
    QStringList blocTitre;
    TkBlocSix cadreRef;  // a table of its own for the forms that need one
    switch (forme) {
    case 0:
        blocTitre << titre << U("N° : ") + f.Numero << U("Date : ") + date;
        if (echeance) blocTitre << U("Échéance : ") + DateSix(f.Echeance, formeDate);
        break;
    case 1:
        blocTitre << titre + U(" n° ") + f.Numero + U(" du ") + date;
        if (echeance) blocTitre << U("À régler avant le ") + DateSix(f.Echeance, formeDate);
        break;
    case 2:
        blocTitre << titre << U("Nº facture  ") + f.Numero << U("Délivrée le  ") + date;
        if (echeance) blocTitre << U("Date limite de règlement : ") + DateSix(f.Echeance, formeDate);
        break;
    case 3: {
        blocTitre << titre;
        cadreRef.Tableau = true;
        cadreRef.Largeurs = {3.2, 2.6, 2.6, 2.4};
        cadreRef.Entete = {{TexteSix(U("N°"), true), TexteSix(U("Date"), true), TexteSix(echeance ? U("Échéance") : U("Mode de règlement"), true),
                            TexteSix(U("Code client"), true)}};
        cadreRef.Corps = {{TexteSix(f.Numero), TexteSix(date), TexteSix(echeance ? DateSix(f.Echeance, formeDate) : U("Virement")),
                           TexteSix(codeClient)}};
        break;
    }
    case 4: {
        blocTitre << titre;
        cadreRef.Tableau = true;
        cadreRef.Bordures = false;
        cadreRef.Largeurs = {2.3, 3.4};
        cadreRef.Corps = {{TexteSix(U("Réf. de la présente facture")), TexteSix(f.Numero)}, {TexteSix(U("Document daté du")), TexteSix(date)}};
        if (echeance) cadreRef.Corps.append({TexteSix(U("Payable au plus tard le")), TexteSix(DateSix(f.Echeance, formeDate))});
        break;
    }
    case 5: {
        const QString genreTitre = avoir ? U("Avoir") : acompte ? U("Facture d'acompte") : genre == gPeriode ? U("Note d'honoraires") : U("Facture");
        const bool feminin = !avoir;
        blocTitre << titre << genreTitre + U(" n° ") + f.Numero + (feminin ? U(" établie à ") : U(" établi à ")) + ville + U(" le ") +
                                  DateSix(f.Date, 4);
        if (echeance) blocTitre << U("Échéance : ") + DateSix(f.Echeance, formeDate);
        break;
    }
    default:
        blocTitre << titre << U("Numéro de facture : ") + f.Numero << U("Date de facturation : ") + date;
        if (de(0, 1)) blocTitre << U("Date de livraison : ") + DateSix(f.Date.addDays(-de(1, 12)), formeDate);
        if (echeance) blocTitre << U("Date d'échéance : ") + DateSix(f.Echeance, formeDate);
        break;
    }
    if (avoir) blocTitre << U("En référence à la facture n° ") + U("F-") + chiffres(5) + U(" du ") + DateSix(f.Date.addDays(-de(5, 60)), formeDate);
    if (genre == gHotel) {
        const QDate arrivee = f.Date.addDays(-de(1, 6));
        blocTitre << U("Chambre ") + QString::number(de(101, 318)) << U("Arrivée : ") + DateSix(arrivee, 0) + U(" - Départ : ") + DateSix(f.Date, 0);
    }
    if (genre == gGrossiste || genre == gLongue) blocTitre << U("Commande n° CM-") + chiffres(5) + U(" - BL n° ") + chiffres(6);
    if (genre == gPeriode && de(0, 1)) blocTitre << U("Contrat n° ") + QString::number(annee - 1) + U("-DEV-") + chiffres(2);

    // The header: the letterhead on the left and the title on the right, in a frame or in paragraphs one after the other.
    if (de(0, 1)) {
        TkBlocSix cadre;
        cadre.Tableau = true;
        cadre.Bordures = false;
        cadre.Largeurs = {9.5, 8.0};
        cadre.Corps = {{TexteSix(entete.join(u'\n')), TexteSix(blocTitre.join(u'\n'))}};
        b.append(cadre);
        if (cadreRef.Tableau) b.append(cadreRef);
        paragraphe(QString());
        TkBlocSix client;
        client.Tableau = true;
        client.Bordures = false;
        client.Largeurs = {9.5, 8.0};
        client.Corps = {{TexteSix(QString()), TexteSix(blocClient.join(u'\n'))}};
        b.append(client);
    } else {
        paragraphe(entete.first(), true, 11);
        paragraphe(entete.mid(1).join(u'\n'), false, 8);
        paragraphe(QString());
        paragraphe(blocClient.join(u'\n'), false, 9, true);
        paragraphe(QString());
        paragraphe(blocTitre.first(), true, 13);
        if (blocTitre.size() > 1) paragraphe(blocTitre.mid(1).join(u'\n'));
        if (cadreRef.Tableau) b.append(cadreRef);
    }
    if (de(0, 2) == 0 && forme != 3) paragraphe(U("N° client : ") + codeClient);
    paragraphe(QString());

    // The lines, then their table.
    const int formeTaux = de(0, 2);
    TkBlocSix t;
    t.Tableau = true;
    t.Lignes = true;
    t.EnteteEnRangees = de(0, 1) == 0;
    const auto ligne = [&](const QString& ADes, double AQ, double AP, double ATaux) {
        TkLigneVraie l;
        l.Designation = QString(ADes).replace(u'\n', u' ');
        l.Quantite = AQ, l.Prix = AP, l.Taux = ATaux, l.Montant = Centimes(AQ * AP);
        f.Lignes.append(l);
        f.ParTaux[ATaux].first += l.Montant;
        return l;
    };
    const auto qte = [](double AQ) { return QString::number(AQ).replace(u'.', u','); };
    const auto taux = [&](double AT) { return NombreSix(Taux(AT, formeTaux), AT / 100); };
    QStringList motsHt = {U("Total HT"), U("Montant hors taxes"), U("Total net HT"), U("Base HT"), U("Solde HT")};
    QStringList motsTtc = {U("Total TTC"), U("Net à payer"), U("Montant TTC"), U("Total toutes taxes comprises"), U("Somme due TTC")};
    double remiseDocument = 0;  // a deduction under the lines, before the total before VAT
    QString legende;
    bool ventilationParCode = false;

    if (genre == gHotel) {
        t.Largeurs = {1.9, 5.6, 1.0, 1.6, 1.4, 1.9};
        t.Entete = {{TexteSix(U("Date")), TexteSix(U("Prestation")), TexteSix(U("Qté")), TexteSix(de(0, 1) ? U("Prix unitaire HT") : U("Prix\nunitaire\nHT")),
                     TexteSix(U("TVA")), TexteSix(U("Montant HT"))}};
        const int nuits = de(1, 5), personnes = de(1, 2);
        const double chambre = Un(h, std::vector<double>{72.73, 89, 104.55, 118.18, 135});
        const QString nomChambre = Un(h, std::vector<QString>{U("Chambre double Confort"), U("Chambre Supérieure vue vignes - nuitée"),
                                                              U("Chambre twin"), U("Suite Junior, lit king size 180x200")});
        const int formeJour = de(0, 2);
        for (int n = 0; n < nuits; ++n) {
            const QDate jour = f.Date.addDays(n - nuits);
            const QString j = formeJour == 0 ? jour.toString(QStringLiteral("dd/MM/yyyy")) : formeJour == 1 ? jour.toString(QStringLiteral("dd/MM/yy"))
                                                                                                               : jour.toString(QStringLiteral("dd.MM"));
            QList<std::tuple<QString, double, double, double>> jours = {{nomChambre, 1, chambre, 10}};
            if (de(0, 1)) jours.append({U("Petit-déjeuner buffet"), personnes, 13.64, 10});
            if (de(0, 2) == 0) jours.append({U("Dîner menu du terroir (hors boissons)"), personnes, 31.82, 10});
            if (de(0, 2) == 0) jours.append({U("Bar - boissons alcoolisées"), 1, de(800, 4600) / 100.0, 20});
            if (de(0, 3) == 0) jours.append({U("Parking couvert"), 1, 12.5, 20});
            for (const auto& [des, q, p, tx] : jours) {
                const TkLigneVraie l = ligne(des, q, p, tx);
                t.Corps.append({TexteSix(j), TexteSix(des), NombreSix(qte(q), q), NombreSix(Montant(p, milliers), p), taux(tx),
                                NombreSix(Montant(l.Montant, milliers), l.Montant)});
            }
        }
        motsHt = {U("Total HT"), U("Total hors taxes du séjour"), U("Montant HT")};
        motsTtc = {U("Total TTC"), U("Total du séjour TTC"), U("Net à payer")};
    } else if (genre == gGrossiste || genre == gLongue) {
        t.Largeurs = {1.5, 4.2, 1.0, 1.0, 1.5, 1.4, 1.5, 1.8, 1.0};
        t.Entete = {{TexteSix(U("Code article")), TexteSix(U("Désignation")), TexteSix(U("Colis")), TexteSix(U("Qté")), TexteSix(U("Prix brut HT")),
                     TexteSix(U("Remise %")), TexteSix(U("Prix net HT")), TexteSix(U("Montant net HT")), TexteSix(U("Code TVA"))}};
        static const std::vector<std::tuple<const char*, const char*, int>> articles = {
            {"FAR55", "Farine de blé T55 sac 25 kg", 1}, {"SUC01", "Sucre en poudre 1 kg (carton de 10)", 1},
            {"HTO05", "Huile de tournesol bidon 5 L", 1}, {"CAF25", "Café moulu pur arabica 250 g", 1},
            {"SKR26", "Sacs kraft à poignées 26 x 14 x 32 cm (paquet de 250)", 2}, {"GOB20", "Gobelets carton 20 cl (colis de 50 x 20)", 2},
            {"LVA5L", "Liquide vaisselle concentré bidon 5 L", 2}, {"CFR37", "Confiture extra fraise 370 g", 1},
            {"PCQ05", "Pâtes coquillettes sachet 5 kg", 1}, {"THM100", "Thé vert à la menthe, boîte de 100 sachets", 1},
            {"SRV33", "Serviettes ouate 2 plis 33 x 33 blanches", 2}, {"EMB12", "Eau minérale naturelle 1,5 L pack de 6", 1},
            {"CHO70", "Chocolat noir pâtissier 70 % 1 kg", 1}, {"FIL30", "Film alimentaire étirable 30 cm x 300 m", 2},
            {"RIZ05", "Riz long grain étuvé 5 kg", 1}, {"ESS01", "Essuie-tout ménager rouleau maxi", 2}};
        const int n = genre == gLongue ? de(34, 44) : de(4, 12);
        for (int i = 0; i < n; ++i) {
            const auto& [code, des, codeTva] = articles[size_t((AIndice * 7 + i * 5) % articles.size())];
            const int colis = de(1, 6), parColis = Un(h, std::vector<int>{1, 6, 10, 12});
            const double brut = de(90, 9000) / 100.0;
            const double remise = Un(h, std::vector<double>{0, 0, 5, 8, 10, 12.5});
            const double net = Centimes(brut * (1 - remise / 100));
            const double tx = codeTva == 1 ? 5.5 : 20;
            const TkLigneVraie l = ligne(U(des), colis * parColis, net, tx);
            t.Corps.append({TexteSix(U(code)), TexteSix(U(des)), NombreSix(QString::number(colis), colis), NombreSix(qte(l.Quantite), l.Quantite),
                            NombreSix(Montant(brut, milliers), brut), NombreSix(remise == 0 ? QString() : qte(remise), remise),
                            NombreSix(Montant(net, milliers), net), NombreSix(Montant(l.Montant, milliers), l.Montant),
                            NombreSix(QString::number(codeTva), codeTva)});
            if (remise == 0) t.Corps.last()[5] = TexteSix(QString());
        }
        legende = Un(h, std::vector<QString>{U("Codes TVA : 1 = 5,50 % - 2 = 20,00 %"), U("Code TVA 1 : taux réduit 5,5 % ; code TVA 2 : taux normal 20 %")});
        ventilationParCode = true;
        motsHt = {U("Total net HT"), U("Net HT grossiste"), U("Total HT marchandises")};
        motsTtc = {U("Net TTC grossiste"), U("Net à payer"), U("Total TTC")};
    } else if (genre == gBlocs) {
        static const std::vector<std::pair<const char*, double>> articles = {
            {"Révision complète tondeuse autoportée (vidange, filtres, affûtage)", 149}, {"Lame de coupe 102 cm", 46.9},
            {"Débroussailleuse thermique 52 cm³ avec harnais", 389}, {"Bougie d'allumage", 6.5}, {"Main-d'œuvre atelier (heure)", 58},
            {"Courroie de traction renforcée", 34.9}, {"Huile moteur 4 temps SAE 30, 2 L", 17.5}, {"Enlèvement et livraison à domicile", 45}};
        const int n = de(2, 5);
        const bool enLigne = de(0, 1) == 0;
        for (int i = 0; i < n; ++i) {
            const auto& [des, prix] = articles[size_t((AIndice + i * 3) % articles.size())];
            const double q = QString(U(des)).contains(U("heure")) ? de(1, 8) / 2.0 : de(1, 3);
            const TkLigneVraie l = ligne(U(des), q, prix, 20);
            paragraphe(Un(h, std::vector<QString>{U("Désignation : "), U("Article : "), U("Produit / service : ")}) + U(des), true);
            const QStringList valeurs = {U("Quantité : ") + qte(q), U("Prix unitaire HT : ") + argent(prix), U("TVA : ") + Taux(20, formeTaux),
                                         U("Montant HT : ") + argent(l.Montant)};
            if (enLigne) paragraphe(valeurs.join(u'\t'));
            else paragraphe(valeurs.join(u'\n'));
            paragraphe(QString());
        }
        motsHt = {U("Total HT"), U("Montant hors taxes"), U("Total des articles HT")};
    } else if (genre == gRetours) {
        t.Largeurs = {1.5, 5.6, 1.1, 1.8, 2.0, 1.4};
        t.Entete = {{TexteSix(U("Réf.")), TexteSix(U("Désignation")), TexteSix(U("Qté")), TexteSix(U("P.U. HT")), TexteSix(U("Total HT")),
                     TexteSix(U("TVA"))}};
        static const std::vector<std::pair<const char*, const char*>> articles = {
            {"DD3040", "Interrupteur différentiel 30 mA 40 A type AC"}, {"R2V325", "Câble R2V 3G2,5 mm² couronne 50 m"},
            {"ICT20", "Gaine ICTA 20 mm couronne 100 m"}, {"DJ16", "Disjoncteur phase + neutre 16 A"},
            {"PC2P", "Prise de courant 2P+T 16 A blanche"}, {"BT67", "Boîte d'encastrement diamètre 67 mm (lot de 10)"},
            {"SPT18", "Spot LED encastrable 18 W blanc chaud"}, {"TBL13", "Tableau électrique 3 rangées 13 modules"}};
        const int n = de(3, 7);
        const double tx = avoir || de(0, 2) ? 20 : Un(h, std::vector<double>{20, 10});
        const auto poserLigne = [&](const QString& ARef, const QString& ADes, double AQ, double AP, double ATx) {
            const TkLigneVraie l = ligne(ADes, AQ, AP, ATx);
            t.Corps.append({TexteSix(ARef), TexteSix(ADes), NombreSix(qte(AQ), AQ), NombreSix(Montant(AP, milliers), AP),
                            NombreSix(Montant(l.Montant, milliers), l.Montant), taux(ATx)});
        };
        for (int i = 0; i < n; ++i) {
            const auto& [ref, des] = articles[size_t((AIndice + i) % articles.size())];
            poserLigne(U(ref), U(des), de(1, 12), de(250, 24000) / 100.0, tx);
        }
        if (!avoir)
            for (int i = 0, r = de(1, 2); i < r; ++i) {
                const auto& [ref, des] = articles[size_t((AIndice + i) % articles.size())];
                poserLigne(U(ref), U("Retour : ") + U(des) + U(" (BL n° ") + chiffres(5) + U(")"), -de(1, 3), f.Lignes[i].Prix, tx);
            }
        if (de(0, 1) && !avoir) {
            remiseDocument = Centimes(f.ParTaux[tx].first * 0.05);
        } else if (!avoir) {
            const double r = de(5, 60);
            poserLigne(QString(), U("Remise commerciale"), 1, -r, tx);
        }
    } else if (genre == gTravaux) {
        t.Largeurs = {0.9, 4.8, 0.9, 1.1, 1.8, 1.8, 1.9, 1.4};
        const QString mo = de(0, 1) ? U("Main-d'œuvre HT") : U("Main-\nd'œuvre\nHT");
        t.Entete = {{TexteSix(U("N°")), TexteSix(U("Désignation des travaux")), TexteSix(U("U")), TexteSix(U("Qté")), TexteSix(U("Fournitures HT")),
                     TexteSix(mo), TexteSix(U("Total HT")), TexteSix(U("TVA"))}};
        if (acompte) {
            t.Largeurs = {6.5, 1.2, 2.4, 2.4, 1.4};
            t.Entete = {{TexteSix(U("Désignation")), TexteSix(U("Qté")), TexteSix(U("Prix unitaire HT")), TexteSix(U("Montant HT")), TexteSix(U("TVA"))}};
            const double devis = de(400000, 2400000) / 100.0;
            const double part = Un(h, std::vector<double>{30, 40});
            const QString des = U("Acompte de ") + qte(part) + U(" % sur devis n° D") + QString::number(annee) + U("-") + chiffres(4) + U(" du ") +
                                DateSix(f.Date.addDays(-de(10, 40)), 0);
            const double prix = Centimes(devis * part / 100);
            ligne(des, 1, prix, 10);
            t.Corps.append({TexteSix(des), NombreSix(U("1"), 1), NombreSix(Montant(prix, milliers), prix), NombreSix(Montant(prix, milliers), prix), taux(10)});
        } else {
            static const std::vector<std::pair<const char*, std::vector<std::tuple<const char*, const char*, double, double, double>>>> pieces = {
                {"SALLE DE BAINS",
                 {{"Dépose de la baignoire et évacuation des gravats", "ens", 0, 320, 10},
                  {"Receveur de douche extra-plat 90 x 120 cm,\nposé sur plots, avec bonde", "u", 389, 240, 10},
                  {"Faïence murale 30 x 60 cm, pose collée", "m²", 32, 41, 10},
                  {"Sèche-serviettes électrique 500 W", "u", 219, 85, 10}}},
                {"CUISINE",
                 {{"Carrelage grès cérame 60 x 60 cm,\ny compris colle et joints", "m²", 38, 36, 10},
                  {"Plan de travail stratifié chant alu", "ml", 95, 48, 10},
                  {"Reprise des prises et circuits spécialisés", "ens", 145, 280, 10}}},
                {"COMBLES",
                 {{"Isolation laine de verre soufflée R = 7", "m²", 12, 9, 5.5}, {"Trappe de visite isolée 60 x 60", "u", 148, 65, 5.5}}},
                {"SÉJOUR",
                 {{"Peinture acrylique velours deux couches murs et plafond", "m²", 6, 19, 10},
                  {"Parquet chêne contrecollé 14 mm, pose flottante", "m²", 52, 24, 10}}}};
            const bool sousTotaux = de(0, 1) == 0;
            int numero = 0;
            for (size_t p = 0, np = size_t(de(2, 3)); p < np; ++p) {
                const auto& [piece, travaux] = pieces[(size_t(AIndice) + p) % pieces.size()];
                ++numero;
                TkCelluleSix section = TexteSix(U(piece), true);
                section.Etendue = int(t.Largeurs.size());
                t.Corps.append({section});
                double sousTotal = 0;
                int k = 0;
                for (const auto& [des, unite, fourn, mo, tx] : travaux) {
                    if (k > 0 && de(0, 3) == 0) continue;
                    ++k;
                    const double q = QString(U(unite)) == u"m²" ? de(6, 60) / 2.0 : QString(U(unite)) == u"ml" ? de(2, 8) : 1;
                    const TkLigneVraie l = ligne(U(des), q, fourn + mo, tx);
                    sousTotal += l.Montant;
                    t.Corps.append({TexteSix(QString::number(numero) + u'.' + QString::number(k)), TexteSix(U(des)), TexteSix(U(unite)),
                                    NombreSix(qte(q), q), NombreSix(fourn ? Montant(q * fourn, milliers) : QString(), q * fourn),
                                    NombreSix(Montant(q * mo, milliers), q * mo), NombreSix(Montant(l.Montant, milliers), l.Montant), taux(tx)});
                    if (fourn == 0) t.Corps.last()[4] = TexteSix(QString());
                }
                if (sousTotaux) {
                    TkCelluleSix libelle = TexteSix(U("Sous-total ") + U(piece).toLower());
                    libelle.Etendue = 6;
                    t.Corps.append({libelle, NombreSix(Montant(sousTotal, milliers), sousTotal), TexteSix(QString())});
                }
            }
        }
        motsHt = {U("Montant des travaux hors taxes"), U("Total HT"), U("Total des travaux HT")};
        motsTtc = {U("Coût des travaux TTC"), U("Montant TTC"), U("Total TTC")};
    } else if (genre == gPeriode) {
        t.Largeurs = {3.0, 6.2, 1.2, 1.9, 2.1};
        const bool heures = de(0, 2) == 0;
        t.Entete = {{TexteSix(U("Période")), TexteSix(U("Prestation")), TexteSix(heures ? U("Heures") : U("Jours")),
                     TexteSix(heures ? U("Taux horaire HT") : U("Tarif jour HT")), TexteSix(U("Montant HT"))}};
        static const char* const missions[] = {"Développement de l'application de réservation - lot 2",
                                               "Accompagnement de l'équipe projet et revues de code",
                                               "Rédaction de la documentation technique et recette", "Maintenance corrective et évolutive",
                                               "Audit de performance du site marchand"};
        const double tarif = heures ? Un(h, std::vector<double>{65, 75, 90}) : Un(h, std::vector<double>{380, 450, 520, 610});
        const int n = de(1, 4);
        QDate debut = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-n);
        const int formePeriode = de(0, 2);
        for (int i = 0; i < n; ++i, debut = debut.addMonths(1)) {
            const QString periode = formePeriode == 0   ? U("du ") + DateSix(debut, 0) + U(" au ") + DateSix(debut.addMonths(1).addDays(-1), 0)
                                    : formePeriode == 1 ? U(kMois[debut.month() - 1]) + u' ' + QString::number(debut.year())
                                                        : DateSix(debut, 0) + U(" - ") + DateSix(debut.addMonths(1).addDays(-1), 0);
            const QString des = U(missions[(AIndice + i) % std::size(missions)]);
            const double q = heures ? de(4, 60) / 2.0 : de(2, 38) / 2.0;
            const TkLigneVraie l = ligne(des, q, tarif, 20);
            t.Corps.append({TexteSix(periode), TexteSix(des), NombreSix(qte(q), q), NombreSix(Montant(tarif, milliers), tarif),
                            NombreSix(Montant(l.Montant, milliers), l.Montant)});
        }
        motsHt = {U("Total des honoraires HT"), U("Total HT"), U("Montant HT")};
    } else {
        t.Largeurs = {8.5, 2.0, 2.6, 2.6};
        t.Entete = {{TexteSix(U("Désignation")), TexteSix(U("Quantité")), TexteSix(U("Prix unitaire HT")), TexteSix(U("Montant HT"))}};
        static const char* const prestations[] = {"Impression flyers A5 recto-verso 350 g, 2 500 ex.", "Cartes de visite pelliculées mat (boîte de 500)",
                                                  "Création graphique de l'affiche", "Kakémono 85 x 200 cm avec enrouleur",
                                                  "Entretien des massifs et taille des haies", "Évacuation des déchets verts (m³)",
                                                  "Remboursement partiel - prestation non réalisée"};
        const int n = avoir ? 1 : de(1, 5);
        for (int i = 0; i < n; ++i) {
            const QString des = U(avoir ? prestations[6] : prestations[(AIndice + i * 2) % 6]);
            const double q = avoir ? 1 : de(1, 6);
            const double p = de(1500, 68000) / 100.0;
            const TkLigneVraie l = ligne(des, q, p, 20);
            t.Corps.append({TexteSix(des), NombreSix(qte(q), q), NombreSix(argent(p), p), NombreSix(argent(l.Montant), l.Montant)});
        }
    }
    // Each rate's base and VAT (after the deduction under the lines), then the totals.
    const double sommeLignes = f.ParTaux.isEmpty() ? 0 : f.ParTaux.first().first;
    if (remiseDocument != 0) f.ParTaux.first().first -= remiseDocument;
    Totaliser(f);

    if (!t.Largeurs.isEmpty()) b.append(t);
    if (!legende.isEmpty()) paragraphe(legende, false, 8);
    paragraphe(QString());

    // The totals: a frame of labels and amounts on the right, or a VAT breakdown then the totals.
    TkBlocSix totaux;
    totaux.Tableau = true;
    totaux.Bordures = de(0, 1) == 0;
    totaux.ADroite = true;
    totaux.Largeurs = {4.4, 2.6};
    const auto total = [&](const QString& ALibelle, double AV) { totaux.Corps.append({TexteSix(ALibelle), NombreSix(argent(AV), AV)}); };
    if (remiseDocument != 0) {
        total(U("Sous-total HT"), sommeLignes);
        total(U("Remise commerciale 5 %"), -remiseDocument);
    }
    const QString motHt = Un(h, std::vector<QString>(motsHt.cbegin(), motsHt.cend()));
    if (ventilationParCode || de(0, 3) == 0) {
        TkBlocSix ventilation;
        ventilation.Tableau = true;
        ventilation.Largeurs = {1.6, 2.4, 1.6, 2.4};
        ventilation.Entete = {{TexteSix(ventilationParCode ? U("Code") : U("Taux")), TexteSix(U("Base HT")), TexteSix(U("Taux")),
                               TexteSix(U("Montant TVA"))}};
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i)
            ventilation.Corps.append({ventilationParCode ? NombreSix(i.key() == 20 ? U("2") : U("1"), i.key() == 20 ? 2 : 1) : taux(i.key()),
                                      NombreSix(Montant(i->first, milliers), i->first), taux(i.key()),
                                      NombreSix(Montant(i->second, milliers), i->second)});
        b.append(ventilation);
        paragraphe(QString());
        total(motHt, f.Ht);
        total(U("Total TVA"), f.Tva);
    } else {
        total(motHt, f.Ht);
        const int formeTva = de(0, 2);
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i) {
            const QString tx = Taux(i.key(), formeTaux);
            total(formeTva == 0 ? U("TVA ") + tx : formeTva == 1 ? U("Montant TVA (") + tx + U(")") : U("T.V.A. à ") + tx, i->second);
        }
    }
    total(Un(h, std::vector<QString>(motsTtc.cbegin(), motsTtc.cend())), f.Ttc);
    if (genre == gTravaux && !acompte && de(0, 2) == 0) {
        const double verse = Centimes(f.Ttc * 0.3);
        total(U("Acompte versé le ") + DateSix(f.Date.addDays(-de(20, 60)), 0), -verse);
        total(U("Reste à payer"), Centimes(f.Ttc - verse));
    }
    b.append(totaux);
    paragraphe(QString());
    QString pied = U("Règlement par virement - IBAN FR76 ") + chiffres(4) + u' ' + chiffres(4) + u' ' + chiffres(4) + u' ' + chiffres(4) + u' ' +
                   chiffres(4) + U(" 123 - BIC AGRIFRPP") + chiffres(3) + U(".");
    if (genre != gPeriode && !avoir) pied += U(" Pénalités de retard : trois fois le taux d'intérêt légal ; indemnité forfaitaire pour frais de recouvrement : 40 €.");
    if (forme == 6 || genre == gPeriode) pied += U(" Fait à ") + ville + U(", le ") + date + U(".");
    paragraphe(pied, false, 7);
    return d;
}

// ------------------------------------------------------------------ the sixth set's writers

// A number of the workbook: an amount or a quantity written as the document writes it; empty when the text is none.
inline std::optional<double> NombreEcritSix(QString AT) {
    AT.remove(QStringLiteral("€")).remove(u' ').remove(QChar(0x202F)).replace(u',', u'.');
    bool ok = false;
    const double v = AT.toDouble(&ok);
    return ok && !AT.isEmpty() ? std::optional<double>(v) : std::nullopt;
}

// The document as a workbook holds it: the lines table from the first column, the other tables by their place on the
// page, a paragraph's « label : value » parts in cells side by side (not in small print), a frame's text rows on rows of their own, and a
// heading's rows of text in one cell or (EnteteEnRangees) on rows of their own.
inline TkPage PageSix(const TkDocumentSix& ADoc) {
    TkPage p;
    int r = 0;
    const auto poser = [&](int ALigne, int AColonne, const TkCelluleSix& AC) {
        if (!AC.Texte.isEmpty()) p.Cases.append({ALigne, AColonne, AC.Texte, AC.Nombre, AC.Valeur, -1});
    };
    for (const TkBlocSix& b : ADoc.Blocs) {
        if (!b.Tableau) {
            if (b.Texte.isEmpty()) ++r;
            else
                for (const QString& rangee : b.Texte.split(u'\n')) {
                    int col = b.ADroite ? 4 : 0;
                    for (const QString& part : rangee.split(u'\t')) {
                        // A legend or a footer in small print stays one text.
                        const qsizetype deuxPoints = b.Taille < 9 ? -1 : part.indexOf(QStringLiteral(" : "));
                        if (deuxPoints < 0) {
                            poser(r, col++, TexteSix(part));
                            continue;
                        }
                        poser(r, col++, TexteSix(part.left(deuxPoints + 2)));
                        const QString valeur = part.mid(deuxPoints + 3);
                        const auto n = NombreEcritSix(valeur);
                        poser(r, col++, n ? NombreSix(valeur, *n) : TexteSix(valeur));
                    }
                    ++r;
                }
            continue;
        }
        QList<int> colonnes;
        double x = b.ADroite ? 17 - std::accumulate(b.Largeurs.cbegin(), b.Largeurs.cend(), 0.0) : 0;
        for (const double l : b.Largeurs) {
            colonnes.append(b.Lignes ? int(colonnes.size()) : std::max(colonnes.isEmpty() ? 0 : colonnes.last() + 1, int(x / 2.5)));
            x += l;
        }
        const auto rangees = [&](const QList<QList<TkCelluleSix>>& ARangees, bool AEntete) {
            for (const QList<TkCelluleSix>& rangee : ARangees) {
                qsizetype hauteur = 1;
                int k = 0;
                for (const TkCelluleSix& c : rangee) {
                    const int col = colonnes[std::min<qsizetype>(k, colonnes.size() - 1)];
                    if (!c.Nombre && (!b.Bordures || (AEntete && b.EnteteEnRangees))) {
                        const QStringList morceaux = c.Texte.split(u'\n');
                        for (qsizetype i = 0; i < morceaux.size(); ++i) poser(r + int(i), col, TexteSix(morceaux[i]));
                        hauteur = std::max(hauteur, morceaux.size());
                    } else {
                        poser(r, col, c);
                    }
                    k += c.Etendue;
                }
                r += int(hauteur);
            }
        };
        rangees(b.Entete, true);
        rangees(b.Corps, false);
        ++r;
    }
    return p;
}

// Word runs in Arial (the office suite sets its metric twin) at ATaille points: '\n' a line break, '\t' a tab.
inline QByteArray RunsSix(const QString& AT, bool AGras, int ATaille) {
    const QByteArray style = "<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>" + QByteArray(AGras ? "<w:b/>" : "") +
                             "<w:sz w:val=\"" + QByteArray::number(ATaille * 2) + "\"/></w:rPr>";
    QByteArray runs;
    const QStringList rangees = AT.split(u'\n');
    for (qsizetype i = 0; i < rangees.size(); ++i) {
        if (i > 0) runs += "<w:r>" + style + "<w:br/></w:r>";
        const QStringList parts = rangees[i].split(u'\t');
        for (qsizetype j = 0; j < parts.size(); ++j) {
            if (j > 0) runs += "<w:r>" + style + "<w:tab/></w:r>";
            runs += "<w:r>" + style + "<w:t xml:space=\"preserve\">" + Xml(parts[j]) + "</w:t></w:r>";
        }
    }
    return runs;
}

inline QByteArray ParagrapheDocxSix(const QString& AT, bool AGras, int ATaille, bool ADroite, int AIndent = 0) {
    QByteArray p = "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\"/>";
    if (AIndent > 0) p += "<w:ind w:left=\"" + QByteArray::number(AIndent) + "\"/>";
    if (ADroite) p += "<w:jc w:val=\"right\"/>";
    return p + "</w:pPr>" + RunsSix(AT, AGras, ATaille) + "</w:p>";
}

inline int TwipsSix(double ACm) { return int(std::lround(ACm * 567)); }

// The document as a word processor saves it: paragraphs, and tables of fixed column widths whose heading rows repeat
// on each page, on an A4 page with 1.5 cm margins.
inline void EcrireDocxSix(const QString& AChemin, const TkDocumentSix& ADoc) {
    QByteArray corps;
    for (const TkBlocSix& b : ADoc.Blocs) {
        if (!b.Tableau) {
            corps += ParagrapheDocxSix(b.Texte, b.Gras, b.Taille, false, b.ADroite ? TwipsSix(10) : 0);
            continue;
        }
        int largeur = 0;
        for (const double l : b.Largeurs) largeur += TwipsSix(l);
        const QByteArray trait = b.Bordures ? "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"" : "w:val=\"nil\"";
        corps += "<w:tbl><w:tblPr><w:tblW w:w=\"" + QByteArray::number(largeur) + "\" w:type=\"dxa\"/>" +
                 QByteArray(b.ADroite ? "<w:jc w:val=\"right\"/>" : "") + "<w:tblLayout w:type=\"fixed\"/><w:tblBorders>";
        for (const char* bord : {"top", "left", "bottom", "right", "insideH", "insideV"}) corps += "<w:" + QByteArray(bord) + ' ' + trait + "/>";
        corps += "</w:tblBorders><w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\"/><w:right w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
        for (const double l : b.Largeurs) corps += "<w:gridCol w:w=\"" + QByteArray::number(TwipsSix(l)) + "\"/>";
        corps += "</w:tblGrid>";
        const int taille = b.Lignes ? 8 : 9;
        const auto rangees = [&](const QList<QList<TkCelluleSix>>& ARangees, bool AEntete) {
            for (const QList<TkCelluleSix>& rangee : ARangees) {
                corps += AEntete ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
                int k = 0;
                for (const TkCelluleSix& c : rangee) {
                    int w = 0;
                    for (int j = k; j < k + c.Etendue && j < b.Largeurs.size(); ++j) w += TwipsSix(b.Largeurs[j]);
                    corps += "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(w) + "\" w:type=\"dxa\"/>";
                    if (c.Etendue > 1) corps += "<w:gridSpan w:val=\"" + QByteArray::number(c.Etendue) + "\"/>";
                    corps += "</w:tcPr>" + ParagrapheDocxSix(c.Texte, c.Gras || (AEntete && b.Lignes), taille, c.Droite) + "</w:tc>";
                    k += c.Etendue;
                }
                corps += "</w:tr>";
            }
        };
        rangees(b.Entete, true);
        rangees(b.Corps, false);
        corps += "</w:tbl>" + ParagrapheDocxSix(QString(), false, 4, false);
    }
    EcrireZip(AChemin,
              {{"[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
               {"_rels/.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"word/document.xml\"/></Relationships>"},
               {"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
                                     "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                                         corps +
                                         "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"851\" w:right=\"851\" w:bottom=\"851\" "
                                         "w:left=\"851\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>"}});
}

// Qt's text engine needs a GUI application for its fonts; the benchmark has none until the sixth set's PDFs are written.
inline void ApplicationGraphiqueSix() {
    if (QCoreApplication::instance()) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "bench_Kelto_Import";
    static char* argv[] = {nom, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);  // lives as long as the process
    (void)application;
}

inline QString HtmlSix(const QString& AT) {
    return AT.toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>")).replace(u'\t', QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"));
}

// The document laid out by Qt's text engine (its own wrapping, widths in shares of the page, heading rows repeated on
// each page) and printed to a PDF, A4 with Qt's 2 cm margins.
inline QByteArray PdfQtSix(const TkDocumentSix& ADoc) {
    QString html = QStringLiteral("<html><body>");
    for (const TkBlocSix& b : ADoc.Blocs) {
        if (!b.Tableau) {
            const QString style = QStringLiteral("margin:0; font-size:%1pt;%2").arg(b.Taille).arg(b.Gras ? QStringLiteral(" font-weight:bold;") : QString());
            const QString texte = b.Texte.isEmpty() ? QStringLiteral("&nbsp;") : HtmlSix(b.Texte);
            if (b.ADroite)
                html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"58%\"></td><td width=\"42%\"><p style=\"%1\">%2</p></td></tr></table>")
                            .arg(style, texte);
            else
                html += QStringLiteral("<p style=\"%1\">%2</p>").arg(style, texte);
            continue;
        }
        double largeur = 0;
        for (const double l : b.Largeurs) largeur += l;
        html += QStringLiteral("<table%3 cellspacing=\"0\" cellpadding=\"2\" border=\"%1\" style=\"border-collapse:collapse; border-style:solid; border-color:#000000\" width=\"%2%\">")
                    .arg(b.Bordures ? 1 : 0)
                    .arg(std::min(100, int(std::lround(100 * largeur / 17))))
                    .arg(b.ADroite ? QStringLiteral(" align=\"right\"") : QString());
        const int taille = b.Lignes ? 8 : 9;
        const auto rangees = [&](const QList<QList<TkCelluleSix>>& ARangees, bool AEntete) {
            bool premiere = true;
            for (const QList<TkCelluleSix>& rangee : ARangees) {
                html += QStringLiteral("<tr>");
                int k = 0;
                for (const TkCelluleSix& c : rangee) {
                    double w = 0;
                    for (int j = k; j < k + c.Etendue && j < b.Largeurs.size(); ++j) w += b.Largeurs[j];
                    QString td = QStringLiteral("<td");
                    if (premiere) td += QStringLiteral(" width=\"%1%\"").arg(std::lround(100 * w / largeur));
                    if (c.Etendue > 1) td += QStringLiteral(" colspan=\"%1\"").arg(c.Etendue);
                    if (c.Droite) td += QStringLiteral(" align=\"right\"");
                    const bool gras = c.Gras || (AEntete && b.Lignes);
                    html += td + QStringLiteral(" style=\"font-size:%1pt;%2\">%3</td>")
                                     .arg(taille)
                                     .arg(gras ? QStringLiteral(" font-weight:bold;") : QString())
                                     .arg(HtmlSix(c.Texte));
                    k += c.Etendue;
                }
                html += QStringLiteral("</tr>");
                premiere = false;
            }
        };
        if (!b.Entete.isEmpty()) {
            html += QStringLiteral("<thead>");
            rangees(b.Entete, true);
            html += QStringLiteral("</thead>");
        }
        html += QStringLiteral("<tbody>");
        rangees(b.Corps, false);
        html += QStringLiteral("</tbody></table>");
    }
    html += QStringLiteral("</body></html>");
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 9));
    document.setHtml(html);
    QByteArray pdf;
    QBuffer tampon(&pdf);
    tampon.open(QIODevice::WriteOnly);
    {
        QPdfWriter ecrivain(&tampon);
        ecrivain.setPageSize(QPageSize(QPageSize::A4));
        ecrivain.setResolution(300);
        ecrivain.setCreator(QStringLiteral("Qt"));
        document.print(&ecrivain);
    }
    return pdf;
}

// The pages of a PDF that Qt wrote.
inline int PagesSix(const QByteArray& APdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return std::max(1, int(QString::fromLatin1(APdf).count(page)));
}

// An office scan of a PDF of several pages: each page degraded as ScanAbime degrades one, the pictures in a PDF.
inline QByteArray ScanDePagesSix(const QByteArray& APdf, int AIndice, int APages) {
    QByteArray pdf;
    QBuffer tampon(&pdf);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter ecrivain(&tampon);
    ecrivain.setPageSize(QPageSize(QPageSize::A4));
    ecrivain.setResolution(300);
    QPainter peintre(&ecrivain);
    for (int i = 0; i < APages; ++i) {
        if (i > 0) ecrivain.newPage();
        const QImage image = QImage::fromData(ScanAbime(APdf, AIndice * 7 + i, i));
        peintre.drawImage(QRect(QPoint(0, 0), QSize(ecrivain.width(), ecrivain.height())), image);
    }
    peintre.end();
    return pdf;
}

// The documents turned into PDFs by the office suite in one run (a private profile, a time-out); false when the suite
// is absent or wrote nothing.
inline bool ConvertirParLaSuiteSix(const QStringList& ADocx, const QString& ADossier) {
    const QString programme = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (programme.isEmpty()) return false;
    QTemporaryDir profil;
    QProcess suite;
    suite.setProgram(programme);
    suite.setArguments(QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil.path()).toString(QUrl::FullyEncoded),
                                   QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                   QStringLiteral("--outdir"), ADossier} +
                       ADocx);
    suite.setProcessChannelMode(QProcess::MergedChannels);
    suite.start();
    if (!suite.waitForStarted(30000)) return false;
    if (!suite.waitForFinished(20 * 60 * 1000)) {
        suite.kill();
        suite.waitForFinished(5000);
        return false;
    }
    return suite.exitStatus() == QProcess::NormalExit;
}

// How a document of the eighth set and after is drawn: one random sequence from the seed the set gives it, the forms
// of its figures drawn first (amounts, VAT rates, dates, in that order), and the blocks its paragraphs are added to.
struct TkTirageSix {
    std::mt19937 Hasard;
    QList<TkBlocSix>& Blocs;
    int FormeMontant = 0;  // 0 « 1 234,56 », 1 « 1234,56 € », 2 « 1 234,56 € », 3 the same with no-break spaces
    int FormeTaux = 0;     // for Taux()
    int FormeDate = 0;     // for the set's date writer

    TkTirageSix(uint32_t AGraine, QList<TkBlocSix>& ABlocs) : Hasard(AGraine), Blocs(ABlocs) {
        FormeMontant = De(0, 3);
        FormeTaux = De(0, 2);
        FormeDate = De(0, 5);
    }

    // A whole number from AMin to AMax, both included.
    int De(int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(Hasard); }
    // One of the choices (a copy: the choices may be a temporary list).
    QString Un(const std::vector<QString>& AChoix) { return ::Un(Hasard, AChoix); }
    template <class T>
    T Un(const std::vector<T>& AChoix) {
        return ::Un(Hasard, AChoix);
    }
    // AN digits, zeros in front, never all zeros.
    QString Chiffres(int AN) { return QString::number(De(1, int(std::pow(10, AN)) - 1)).rightJustified(AN, u'0'); }

    // An amount as this document writes it.
    QString Argent(double AV) const {
        QString t = Montant(AV, FormeMontant != 1);
        if (FormeMontant == 3) t.replace(u' ', QChar(0x00A0));
        return FormeMontant == 0 ? t : t + (FormeMontant == 3 ? QString(QChar(0x00A0)) : U(" ")) + U("€");
    }
    // A quantity: its decimals after a comma, none when whole.
    static QString Qte(double AQ) { return QString::number(AQ).replace(u'.', u','); }
    // A table's cell holding an amount.
    TkCelluleSix Nombre(double AV) const { return NombreSix(Argent(AV), AV); }
    // Adds a paragraph.
    void Texte(const QString& AT, bool AGras = false, int ATaille = 9, bool ADroite = false) {
        TkBlocSix p;
        p.Texte = AT, p.Gras = AGras, p.Taille = ATaille, p.ADroite = ADroite;
        Blocs.append(p);
    }
};

// The opening of a short letter: the letterhead, the client on the right, then the place and date (AVilleEtDate, drawn
// by the caller) on the right.
inline void LettreSix(TkTirageSix& ATirage, const QString& ANom, const QStringList& AEntete, const QStringList& AClient, const QString& AVilleEtDate) {
    ATirage.Texte(ANom, true, 12);
    ATirage.Texte(AEntete.join(u'\n'), false, 8);
    ATirage.Texte(QString());
    ATirage.Texte(AClient.join(u'\n'), false, 10, true);
    ATirage.Texte(QString());
    ATirage.Texte(AVilleEtDate, false, 10, true);
    ATirage.Texte(QString());
}

// The lines table of a document drawn as blocks, its columns given by the set's own codes: one heading row, and the
// rows that set a label across the columns left of the amount's (subtotals, totals).
struct TkTableauLignesSix {
    TkTirageSix& Tirage;
    TkBlocSix Bloc;
    int Colonnes = 0;
    int ColMontant = 0;  // the amount's column

    // Draws whether the table has borders.
    TkTableauLignesSix(TkTirageSix& ATirage, const std::vector<int>& AColonnes, int AMontant, const std::map<int, QString>& ATitres,
                       const std::map<int, double>& ALargeurs)
        : Tirage(ATirage) {
        Bloc.Tableau = true, Bloc.Lignes = true;
        Bloc.Bordures = Tirage.De(0, 4) != 0;
        for (const int k : AColonnes) {
            const auto l = ALargeurs.find(k);
            const auto t = ATitres.find(k);
            Bloc.Largeurs.append(l == ALargeurs.end() ? 0.0 : l->second);
            if (Bloc.Entete.isEmpty()) Bloc.Entete.append(QList<TkCelluleSix>());
            Bloc.Entete[0].append(TexteSix(t == ATitres.end() ? QString() : t->second));
        }
        Colonnes = int(AColonnes.size());
        ColMontant = int(std::find(AColonnes.begin(), AColonnes.end(), AMontant) - AColonnes.begin());
    }

    // A label spanning the columns left of the amount's, the amount, empty cells after it.
    QList<TkCelluleSix> RangeeMontant(const QString& ALibelle, double AV, bool AGras) const {
        QList<TkCelluleSix> r;
        TkCelluleSix l = TexteSix(ALibelle, AGras);
        l.Etendue = ColMontant, l.Droite = true;
        r.append(l);
        TkCelluleSix m = Tirage.Nombre(AV);
        m.Gras = AGras;
        r.append(m);
        for (int k = ColMontant + 1; k < Colonnes; ++k) r.append(TexteSix(QString()));
        return r;
    }
};

// The columns of a lines table in sections (the sets from the eleventh on): each set lists those it shows, in their
// order; cComplement is a column of the trade's own (parcels, teeth and shade, the period a fee covers).
namespace colonnes_en_groupes {
enum : int { cRef, cDes, cComplement, cUnite, cQte, cPu, cRemise, cMontant, cTaux };
}

// One line of a table in sections before it is laid out; Ref, Unite and Complement are left empty where the trade has
// none; Remise is a discount in per cent.
struct TkArticleGroupe {
    QString Ref, Designation, Unite, Complement;
    double Quantite = 1, Prix = 0, Taux = 20, Remise = 0;
};

inline TkArticleGroupe ArticleGroupe(const QString& ADes, const QString& AUnite, double AQ, double AP, double ATaux, double ARemise = 0) {
    TkArticleGroupe a;
    a.Designation = ADes, a.Unite = AUnite, a.Quantite = AQ, a.Prix = AP, a.Taux = ATaux, a.Remise = ARemise;
    return a;
}

// A section of the lines table: its title row (none when empty), its lines, the label of its subtotal (none when
// empty).
struct TkGroupeLignes {
    QString Titre;
    QList<TkArticleGroupe> Articles;
    QString SousTotal;
};

// Opens a section at the end of AGroupes.
inline TkGroupeLignes& OuvrirGroupe(QList<TkGroupeLignes>& AGroupes, const QString& ATitre = QString(), const QString& ASousTotal = QString()) {
    AGroupes.append({ATitre, {}, ASousTotal});
    return AGroupes.last();
}

// Lays the sections out in ALignes' table, AColonnes (of colonnes_en_groupes) in their order: each one's title row
// across the table, its lines, its subtotal; each line's amount is its quantity times its price less its discount, to
// the cent, added to the truth's lines and to its rate's base. Draws whether discounts are written with « % ».
inline void PoserGroupes(TkTirageSix& ATirage, TkTableauLignesSix& ALignes, const std::vector<int>& AColonnes, const QList<TkGroupeLignes>& AGroupes,
                         TkFactureVraie& AF) {
    using namespace colonnes_en_groupes;
    TkBlocSix& t = ALignes.Bloc;
    const bool remiseEnTexte = ATirage.De(0, 1);
    for (const TkGroupeLignes& g : AGroupes) {
        if (!g.Titre.isEmpty()) {
            TkCelluleSix s = TexteSix(g.Titre, true);
            s.Etendue = ALignes.Colonnes;
            t.Corps.append({s});
        }
        double somme = 0;
        for (const TkArticleGroupe& a : g.Articles) {
            TkLigneVraie l;
            l.Designation = QString(a.Designation).replace(u'\n', u' ');
            l.Quantite = a.Quantite, l.Prix = a.Prix, l.Taux = a.Taux;
            l.Montant = Centimes(a.Quantite * a.Prix * (1 - a.Remise / 100));
            AF.Lignes.append(l);
            AF.ParTaux[a.Taux].first += l.Montant;
            somme += l.Montant;
            QList<TkCelluleSix> r;
            for (const int k : AColonnes) {
                switch (k) {
                case cRef: r.append(TexteSix(a.Ref)); break;
                case cDes: r.append(TexteSix(a.Designation)); break;
                case cComplement: r.append(TexteSix(a.Complement)); break;
                case cUnite: r.append(TexteSix(a.Unite)); break;
                case cQte: r.append(NombreSix(ATirage.Qte(a.Quantite), a.Quantite)); break;
                case cPu: r.append(ATirage.Nombre(a.Prix)); break;
                case cRemise:
                    if (a.Remise == 0) r.append(TexteSix(QString()));
                    else r.append(NombreSix(remiseEnTexte ? ATirage.Qte(a.Remise) + U(" %") : ATirage.Qte(a.Remise), a.Remise));
                    break;
                case cMontant: r.append(ATirage.Nombre(l.Montant)); break;
                default: r.append(NombreSix(Taux(a.Taux, ATirage.FormeTaux), a.Taux / 100));
                }
            }
            t.Corps.append(r);
        }
        if (!g.SousTotal.isEmpty()) t.Corps.append(ALignes.RangeeMontant(g.SousTotal, Centimes(somme), true));
    }
}

// The totals' rows: before VAT, the VAT (one row per taxed rate when there are several), with VAT, then what was
// already paid (when AMotDejaRegle is given) and what is left, ATitresReste naming it. AMotsTtc loses « Net à payer »
// when something was already paid. With ASansTauxNul, the rate 0 (untaxed disbursements) gets no VAT row and does not
// count among the rates.
inline QList<std::pair<QString, double>> TotauxSix(TkTirageSix& ATirage, const TkFactureVraie& AF, bool ASansTva, const std::vector<QString>& AMotsHt,
                                                   std::vector<QString> AMotsTtc, const QString& AMotDejaRegle,
                                                   const std::vector<QString>& ATitresReste, bool ASansTauxNul) {
    if (!AMotDejaRegle.isEmpty() && AMotsTtc.size() > 1) std::erase(AMotsTtc, U("Net à payer"));
    QList<std::pair<QString, double>> totaux = {{ATirage.Un(AMotsHt), AF.Ht}};
    int tauxTaxes = 0;
    for (auto i = AF.ParTaux.cbegin(); i != AF.ParTaux.cend(); ++i) tauxTaxes += !ASansTauxNul || i.key() != 0;
    if (!ASansTva && tauxTaxes > 1) {
        for (auto i = AF.ParTaux.cbegin(); i != AF.ParTaux.cend(); ++i)
            if (!ASansTauxNul || i.key() != 0) totaux.append({ATirage.Un({U("TVA "), U("TVA à ")}) + Taux(i.key(), ATirage.FormeTaux), i->second});
    } else if (!ASansTva) {
        totaux.append({ATirage.Un({U("TVA "), U("T.V.A. "), U("Montant TVA ")}) + Taux(AF.ParTaux.lastKey(), ATirage.FormeTaux), AF.Tva});
    }
    if (!ASansTva || ATirage.De(0, 1)) totaux.append({ATirage.Un(AMotsTtc), AF.Ttc});
    if (!AMotDejaRegle.isEmpty()) {
        const double dejaRegle = Centimes(AF.Ttc * ATirage.Un(std::vector<double>{0.3, 0.3, 0.4, 0.5}));
        totaux.append({AMotDejaRegle, -dejaRegle});
        totaux.append({ATirage.Un(ATitresReste), Centimes(AF.Ttc - dejaRegle)});
    }
    return totaux;
}

// Sets the lines table and the totals after it, in one of four forms drawn (three without VAT): rows under the lines
// in the table itself, a frame on the right, tab-separated rows on the right, or beside a summary of the VAT by rate.
// AAutres, when given, is a paragraph before them; with ATitreTauxAuChoix the summary's first heading is drawn.
inline void PoserTotauxSix(TkTirageSix& ATirage, TkTableauLignesSix& ALignes, const TkFactureVraie& AF, const QList<std::pair<QString, double>>& ATotaux,
                           bool ASansTva, const QStringList& AAutres, bool ATitreTauxAuChoix) {
    if (!AAutres.isEmpty()) {
        ATirage.Texte(AAutres.join(u'\n'));
        ATirage.Texte(QString());
    }
    const int formeTotaux = ASansTva ? ATirage.De(0, 2) : ATirage.De(0, 3);
    if (formeTotaux == 0) {
        for (qsizetype i = 0; i < ATotaux.size(); ++i)
            ALignes.Bloc.Corps.append(ALignes.RangeeMontant(ATotaux[i].first, ATotaux[i].second, i == 0 || i == ATotaux.size() - 1));
    }
    ATirage.Blocs.append(ALignes.Bloc);
    ATirage.Texte(QString());
    if (formeTotaux == 1) {
        TkBlocSix cadre;
        cadre.Tableau = true, cadre.ADroite = true, cadre.Bordures = ATirage.De(0, 1), cadre.Largeurs = {4.8, 3.0};
        for (const auto& [libelle, montant] : ATotaux) cadre.Corps.append({TexteSix(libelle), ATirage.Nombre(montant)});
        ATirage.Blocs.append(cadre);
    } else if (formeTotaux == 2) {
        QStringList rangees;
        for (const auto& [libelle, montant] : ATotaux) rangees << libelle + u'\t' + ATirage.Argent(montant);
        ATirage.Texte(rangees.join(u'\n'), false, 10, true);
    } else if (formeTotaux == 3) {
        // The VAT summed by rate on the left (an untaxed rate 0 % among them), the totals on the right of the same rows.
        TkBlocSix recap;
        recap.Tableau = true, recap.Bordures = ATirage.De(0, 1);
        recap.Largeurs = {1.8, 2.6, 2.4, 1.6, 4.8, 3.0};
        const QString titreTaux = ATitreTauxAuChoix ? ATirage.Un({U("Taux TVA"), U("Taux")}) : U("Taux TVA");
        recap.Entete = {{TexteSix(titreTaux, true), TexteSix(U("Base HT"), true), TexteSix(U("Montant TVA"), true), TexteSix(QString()), TexteSix(QString()),
                         TexteSix(QString())}};
        QList<QList<TkCelluleSix>> gauche;
        for (auto i = AF.ParTaux.cbegin(); i != AF.ParTaux.cend(); ++i)
            gauche.append({NombreSix(Taux(i.key(), ATirage.FormeTaux), i.key() / 100), ATirage.Nombre(i->first), ATirage.Nombre(i->second)});
        for (qsizetype r = 0; r < std::max(gauche.size(), ATotaux.size()); ++r) {
            QList<TkCelluleSix> rangee = r < gauche.size() ? gauche[r] : QList<TkCelluleSix>{TexteSix(QString()), TexteSix(QString()), TexteSix(QString())};
            rangee.append(TexteSix(QString()));
            if (r < ATotaux.size()) rangee << TexteSix(ATotaux[r].first, r == ATotaux.size() - 1) << ATirage.Nombre(ATotaux[r].second);
            else rangee << TexteSix(QString()) << TexteSix(QString());
            recap.Corps.append(rangee);
        }
        ATirage.Blocs.append(recap);
    }
    ATirage.Texte(QString());
}

// The bank line of a foot: one of AIntro, an IBAN drawn, « - BIC » and one of ABic.
inline QString VirementSix(TkTirageSix& ATirage, const std::vector<QString>& AIntro, const std::vector<QString>& ABic) {
    return ATirage.Un(AIntro) + ATirage.Chiffres(4) + u' ' + ATirage.Chiffres(4) + u' ' + ATirage.Chiffres(4) + u' ' + ATirage.Chiffres(4) + u' ' +
           ATirage.Chiffres(4) + U(" 0") + ATirage.Chiffres(2) + U(" - BIC ") + ATirage.Un(ABic);
}

// Writes the documents of a format of a set drawn as blocks (ASerie, its number, names the files): AProducteur 1 the
// office suite's PDFs, 2 Qt's (and the scans made of them). Empty, with a printed note, when the office suite cannot run.
inline QStringList EcrireSerieEnBlocs(int ASerie, TkDocumentSix (*ADessiner)(int), const QString& AExtension, int AProducteur, int ANombre,
                                      const QString& ADossier) {
    ApplicationGraphiqueSix();
    QStringList fichiers;
    const QString nom = QStringLiteral("/facture-%1-%2.%3");
    if (AExtension == u"pdf" && AProducteur == 1) {
        const QString dossier = ADossier + QStringLiteral("/suite-%1").arg(ASerie);
        QDir().mkpath(dossier);
        QStringList docx;
        for (int i = 0; i < ANombre; ++i) {
            docx << dossier + nom.arg(ASerie).arg(i).arg(QStringLiteral("docx"));
            EcrireDocxSix(docx.last(), ADessiner(i));
        }
        if (!ConvertirParLaSuiteSix(docx, dossier)) {
            std::printf("%de série : la suite bureautique (soffice) ne peut pas convertir les documents ; ses PDF sont laissés de côté\n", ASerie);
            return {};
        }
        for (int i = 0; i < ANombre; ++i) {
            const QString pdf = dossier + nom.arg(ASerie).arg(i).arg(QStringLiteral("pdf"));
            if (!QFile::exists(pdf)) {
                std::printf("%de série : la suite bureautique n'a pas écrit %s ; ses PDF sont laissés de côté\n", ASerie, qPrintable(pdf));
                return {};
            }
            fichiers << pdf;
        }
        return fichiers;
    }
    for (int i = 0; i < ANombre; ++i) {
        const TkDocumentSix d = ADessiner(i);
        QString chemin = ADossier + nom.arg(ASerie).arg(i).arg(AExtension);
        if (AExtension == u"xlsx") {
            EcrireXlsx(chemin, PageSix(d));
        } else if (AExtension == u"docx") {
            EcrireDocxSix(chemin, d);
        } else {
            const QByteArray pdf = PdfQtSix(d);
            QByteArray octets = pdf;
            if (AExtension == u"jpg") {
                const int pages = PagesSix(pdf);
                if (pages == 1) octets = ScanAbime(pdf, i);
                else octets = ScanDePagesSix(pdf, i, pages), chemin = ADossier + QStringLiteral("/facture-%1-%2-scan.pdf").arg(ASerie).arg(i);
            }
            QFile f(chemin);
            if (!f.open(QIODevice::WriteOnly)) std::abort();
            f.write(octets);
        }
        fichiers << chemin;
    }
    return fichiers;
}

inline QStringList EcrireSixiemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(6, DessinerSixiemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
