#pragma once
// The import benchmark's thirteenth set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   carreleur    a tiler's works in a home or a shop: the site's address and the quote accepted above the table, the
//                lines in sections by room (« Salle de bain », « Cuisine », « Terrasse ») with a subtotal per room now
//                and then, Désignation | U | Qté | PU HT | Montant HT (| TVA), the removal of the old tiles, a levelling
//                screed, porcelain stoneware or wall tiles by the m² with decimals (14,35 m²), skirting by the linear
//                metre, the supply over two rows (the tile, then the glue and the joints); 10 % in a dwelling over two
//                years old (with the certificate's mention), 20 % for a shop; the deposit invoice at the order
//                (« Acompte de 30 % à la commande »), balance invoices deducting it.
//   comptable    a bookkeeping firm's fee note (« Note d'honoraires »): the client's file, the financial year and the
//                engagement letter's date above the table, Désignation | Période | Qté | PU HT | Montant HT, the
//                monthly bookkeeping package by the month, payslips by the unit, VAT returns, the annual accounts and
//                the tax return, the court registry's filing fee at 0 % as a disbursement (« débours »); 20 %; a credit
//                note for payslips billed twice, citing the fee note it corrects.
//   coach        a sports coach under the small-business exemption (« TVA non applicable, art. 293 B du CGI », lines at
//                0 %, total = net to pay): the sessions' dates over a second row, Prestation | Qté | Prix unitaire |
//                Total, sessions at home by the hour, a book of ten sessions, a fitness assessment, a free trial
//                session (0,00), the travel; the home services' tax-credit mention for private clients; one in five a
//                club company at 20 % with its VAT, group classes for a firm's staff.
//   vitrier      a glazier's call-out and works: the call's date, an insurance claim's number and the place above the
//                table, Désignation | Qté | U | PU HT | Rem. | Montant HT, the travel, the broken pane's removal, double
//                glazing by the m² (its size in mm on a second row, the m² to two decimals), a temporary board, labour
//                by the hour, a discount per line for a shop; 10 % in a dwelling, 20 % for a shop; a credit note for a
//                pane cut to the wrong size.
//   ferme        a farm (GAEC) selling to shops and restaurants, one invoice a month gathering its deliveries
//                (« Facture récapitulative »): a section per delivery note with its date, subtotals now and then, Réf. |
//                Désignation | Qté | U | PU HT | Montant HT | TVA, cheeses by the kilogram to three decimals (2,345 kg),
//                yoghurts and eggs by the pack, apple juice at 5,5 %, cider at 20 % (VAT by rate).
//   tailleur     a tailor and alterations shop: a made-to-measure suit over two rows (the cloth, then the cut and the
//                fittings), alterations (hems, taking in, zips), a free line (« Pose de boutons, offerte »), a loyalty
//                discount per line, Désignation | Qté | PU HT | Rem. | Montant HT | TVA, 20 %; the deposit ticket's
//                number and the fitting's date above the table; the deposit invoice at the order of a suit
//                (« Acompte de 50 % à la commande »), balance invoices deducting it; monthly alterations for a shop.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « FACTURE D'ACOMPTE », « Facture d'acompte », « AVOIR », « Avoir »,
// « Facture d'avoir », « Note d'honoraires », « NOTE D'HONORAIRES », « Facture récapitulative », « Facture de solde ».
// Number labels: « Facture n° », « N° facture : », « N° : », « Réf. : », « Pièce n° », « N° de pièce : », « Note n° »,
// « Avoir n° », « Numéro » in a table, « Facture n° » in a frame on the right.
// Date labels: « Date : », « Date de facture : », « Établie le », « Le », « Date d'émission » in a table, « Ville, le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the quote's acceptance, the works' start and end, the deposit's, the engagement letter's, the financial
// year's close, the corrected fee note's, the sessions', the call-out, the claim's, the deliveries', the fitting, the
// collection of the suit, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// quote's, a ten-year insurance policy's, the client's file, the order of chartered accountants' registration, the
// payslips' count, the coach's professional card, the claim's, the delivery notes', a client account, the deposit
// ticket's, the corrected invoice's, the dimensions in mm.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Total honoraires HT », « Sous-total », « Total », « Total
// des travaux HT »; VAT « TVA 20 % », « TVA à 5,5 % », « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant
// TTC », « Net à payer », « Total à régler », « Reste à payer », « Solde à régler ». The totals as rows under the lines
// table, as a frame on the right, as tab-separated rows, or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the twelfth set; uses the sixth set's blocks and writers and the eighth's
// date forms.

const char* const kMisesEnPageTreize[] = {"carreleur", "comptable", "coach", "vitrier", "ferme", "tailleur"};

// What a document's header shows, for the header arrangements the sets from the thirteenth on share: the seller's
// name and letterhead, the client's block (its first line the label MotClient when there is one), the title, the
// labels and values of the number, the date, the due date and one reference of the document's own.
struct TkEnTeteGroupes {
    QString Nom, Titre, MotClient, MotNumero, MotDate, Date, MotEcheance, MotReference, Reference, Ville;
    QStringList Entete, Client;
    bool Avoir = false, Echeance = false;
    QString MotNumeroDuCadre;  // the number's label in a frame of references, drawn among the usual ones when empty
};

// Lays a header out in the arrangement AForme: 0 the letterhead, the client on the right, then the title; 1 the title
// and its references beside the letterhead, then the client; 2 the title, the seller and the client side by side,
// then a table of references; 3 a short letter; 4 the letterhead, the title and a frame of references on the right,
// the client under them. Ends with an empty paragraph.
inline void PoserEnTeteGroupes(TkTirageSix& ATirage, QList<TkBlocSix>& AB, const TkFactureVraie& AF, const TkEnTeteGroupes& AE, int AForme) {
    const auto lignesTitre = [&] {
        QStringList l;
        if (!AE.Avoir && AE.MotNumero == U("Facture n° ") && ATirage.De(0, 1)) l << AE.Titre + U(" n° ") + AF.Numero;
        else l << AE.Titre << AE.MotNumero + AF.Numero;
        l << AE.MotDate + AE.Date;
        if (AE.Echeance) l << AE.MotEcheance + DateHuit(AF.Echeance, ATirage.FormeDate);
        return l;
    };
    if (AForme == 0) {
        ATirage.Texte(AE.Nom, true, 13);
        ATirage.Texte(AE.Entete.join(u'\n'), false, 8);
        ATirage.Texte(QString());
        ATirage.Texte(AE.Client.join(u'\n'), false, 10, true);
        ATirage.Texte(QString());
        const QStringList l = lignesTitre();
        ATirage.Texte(l.first(), true, 14);
        ATirage.Texte(l.mid(1).join(u'\n'));
    } else if (AForme == 1) {
        TkBlocSix cadre;
        cadre.Tableau = true, cadre.Bordures = false, cadre.Largeurs = {8.0, 9.5};
        cadre.Corps = {{TexteSix(lignesTitre().join(u'\n'), true), TexteSix(AE.Nom + u'\n' + AE.Entete.join(u'\n'))}};
        AB.append(cadre);
        ATirage.Texte(QString());
        ATirage.Texte(AE.Client.join(u'\n'), false, 10, true);
    } else if (AForme == 2) {
        ATirage.Texte(AE.Titre, true, 16);
        ATirage.Texte(QString());
        TkBlocSix parties;
        parties.Tableau = true, parties.Bordures = false, parties.Largeurs = {8.5, 8.5};
        QStringList client = AE.Client;
        if (!AE.MotClient.isEmpty()) client.removeFirst();
        parties.Entete = {{TexteSix(ATirage.Un({U("Vendeur"), U("Émetteur")}), true), TexteSix(ATirage.Un({U("Client"), U("Facturé à")}), true)}};
        parties.Corps = {{TexteSix(AE.Nom + u'\n' + AE.Entete.join(u'\n')), TexteSix(client.join(u'\n'))}};
        AB.append(parties);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(AE.Avoir ? U("Avoir n°") : U("Numéro"), true), TexteSix(U("Date d'émission"), true)}};
        refs.Corps = {{TexteSix(AF.Numero), TexteSix(AE.Date)}};
        refs.Largeurs = {3.4, 3.2};
        refs.Entete[0].append(TexteSix(AE.MotReference, true)), refs.Corps[0].append(TexteSix(AE.Reference)), refs.Largeurs.append(3.4);
        if (AE.Echeance)
            refs.Entete[0].append(TexteSix(U("Échéance"), true)), refs.Corps[0].append(TexteSix(DateHuit(AF.Echeance, ATirage.FormeDate))),
                refs.Largeurs.append(3.0);
        ATirage.Texte(QString());
        AB.append(refs);
    } else if (AForme == 3) {
        LettreSix(ATirage, AE.Nom, AE.Entete, AE.Client, AE.Ville + U(", le ") + DateHuit(AF.Date, ATirage.Un(std::vector<int>{0, 1, 1})));
        if (ATirage.De(0, 1)) ATirage.Texte(AE.Titre + U(" n° ") + AF.Numero, true, 11);
        else ATirage.Texte(AE.Titre.toUpper() + U("\nN° ") + AF.Numero, true, 11);
        if (AE.Echeance) ATirage.Texte(AE.MotEcheance + DateHuit(AF.Echeance, ATirage.FormeDate));
    } else {
        ATirage.Texte(AE.Nom, true, 13);
        ATirage.Texte(AE.Entete.join(u'\n'), false, 8);
        ATirage.Texte(QString());
        ATirage.Texte(AE.Titre, true, 15, true);
        TkBlocSix refs;
        refs.Tableau = true, refs.ADroite = true, refs.Bordures = ATirage.De(0, 1), refs.Largeurs = {3.6, 3.8};
        if (ATirage.De(0, 1)) refs.Corps.append({TexteSix(AE.MotReference), TexteSix(AE.Reference)});
        const QString motNumero = AE.Avoir                       ? U("Avoir n°")
                                  : !AE.MotNumeroDuCadre.isEmpty() ? AE.MotNumeroDuCadre
                                                                   : ATirage.Un({U("Facture n°"), U("N° pièce"), U("Numéro")});
        refs.Corps.append({TexteSix(motNumero), TexteSix(AF.Numero)});
        refs.Corps.append({TexteSix(AE.Avoir ? U("Date") : ATirage.Un({U("Date"), U("Date de facture"), U("Établie le")})), TexteSix(AE.Date)});
        if (AE.Echeance) refs.Corps.append({TexteSix(U("Échéance")), TexteSix(DateHuit(AF.Echeance, ATirage.FormeDate))});
        AB.append(refs);
        ATirage.Texte(QString());
        ATirage.Texte(AE.Client.join(u'\n'), false, 10, true);
    }
    ATirage.Texte(QString());
}

// Draws the invoice AIndice of the thirteenth set.
inline TkDocumentSix DessinerTreiziemeSerie(int AIndice) {
    enum { gCarreleur, gComptable, gCoach, gVitrier, gFerme, gTailleur, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageTreize));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 2654435761u + 97531u, b);

    f.Date = QDate(2023, 3, 13).addDays(tirage.De(0, 1010));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the bookkeeper's and the glazier's, deposit invoices among the tiler's and the
    // tailor's; the coach under the small-business exemption but once.
    const bool avoir = (genre == gComptable && tour == 3) || (genre == gVitrier && tour == 4);
    const bool acompte = (genre == gCarreleur && tour == 1) || (genre == gTailleur && tour == 2);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = genre == gCoach && tour != 3;
    // The tailor's suit: its deposit invoice, and the balances of the two turns after the order.
    const bool costume = genre == gTailleur && tour != 1 && tour != 3;

    switch (genre) {
    case gCarreleur: f.Numero = (acompte ? U("FA") : U("F")) + QString::number(annee) + tirage.Chiffres(3); break;
    case gComptable: f.Numero = (avoir ? U("AV") : U("NH")) + QString::number(annee % 100) + u'/' + tirage.Chiffres(4); break;
    case gCoach: f.Numero = U("C-") + QString::number(annee) + U("-") + tirage.Chiffres(2); break;
    case gVitrier: f.Numero = (avoir ? U("A") : U("V")) + f.Date.toString(QStringLiteral("yyMMdd")) + tirage.Chiffres(2); break;
    case gFerme: f.Numero = U("R") + f.Date.toString(QStringLiteral("yyyyMM")) + u'-' + tirage.Chiffres(2); break;
    default: f.Numero = QString::number(annee % 100) + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurTreize {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurTreize> vendeurs[kGenres] = {
        {{"Carrelages Da Silva", "Carrelage, faïence, chapes, salles de bains clés en main", "12 rue des Artisans", "44300 Nantes"},
         {"SARL Pose & Sol Chabert", "Carreleur - mosaïste - revêtements de sols", "ZA des Plaines, 4 allée du Levant", "26000 Valence"}},
        {{"Cabinet Aubry Conseil", "Expertise comptable, tenue, paie, juridique", "31 cours Gambetta", "33000 Bordeaux"},
         {"Fiducia Lorraine Expertise", "Société d'expertise comptable inscrite au Tableau de l'Ordre", "6 place Stanislas", "54000 Nancy"}},
        {{"Julien Perrot Coaching", "Coach sportif diplômé d'État - remise en forme, préparation physique", "18 rue du Stade", "69007 Lyon"},
         {"Move & Fit SAS", "Coaching sportif, cours collectifs en entreprise", "Parc Technologique, 2 rue Ampère", "38000 Grenoble"}},
        {{"Miroiterie Leclerc", "Vitrerie - miroiterie - dépannage 24 h/24", "57 avenue de la République", "59000 Lille"},
         {"Vitrerie du Lauragais", "Vitrier, menuiseries alu et PVC, vitrages isolants", "Chemin de la Tuilerie", "31290 Villefranche-de-Lauragais"}},
        {{"GAEC de la Chèvrerie des Combes", "Fromages fermiers, yaourts, jus de pomme et cidre", "Les Combes", "71250 Cluny"},
         {"GAEC du Verger Normand", "Produits laitiers et cidricoles de la ferme", "La Ferme aux Pommiers", "14340 Cambremer"}},
        {{"Atelier Benali Couture", "Tailleur sur mesure - retouches hommes et femmes", "9 rue de la Charité", "13002 Marseille"},
         {"Maison Arnoult Tailleur", "Costumes sur mesure, retouches, ameublement", "46 rue Saint-Jean", "06400 Cannes"}},
    };
    // The coach on his own is under the exemption, the company charges VAT.
    const size_t iVendeur = genre == gCoach ? (franchise ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurTreize& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", ")}) + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("Téléphone ")}) + U("0") + QString::number(tirage.De(1, 7)) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (genre == gFerme) entete << U("GAEC au capital de ") + QString::number(tirage.De(4, 30) * 5000) + U(" € - RCS ") + ville + u' ' + siren;
    else if (genre == gCoach && franchise) entete << U("Entrepreneur individuel - carte professionnelle d'éducateur sportif n° ") + tirage.Chiffres(5) + U("ED") + tirage.Chiffres(4);
    else if (genre == gComptable || iVendeur == 1)
        entete << (genre == gCoach ? U("SAS au capital de ") : U("SARL au capital de ")) + QString::number(tirage.De(2, 40) * 2500) + U(" € - RCS ") + ville + u' ' + siren;
    entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - Code NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << tirage.Un({U("N° TVA FR"), U("TVA intracom. FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    if (genre == gCarreleur || genre == gVitrier)
        entete << U("Assurance décennale ") + tirage.Un({U("SMABTP"), U("MAAF Pro")}) + U(" n° ") + tirage.Chiffres(7) + U(" - couverture France métropolitaine");
    else if (genre == gComptable) entete << U("Inscrit au Tableau de l'Ordre des experts-comptables, région ") + (iVendeur == 0 ? U("Nouvelle-Aquitaine") : U("Grand Est"));
    else if (genre == gFerme) entete << U("Agrément sanitaire FR ") + tirage.Chiffres(2) + U(".") + tirage.Chiffres(3) + U(".") + tirage.Chiffres(3) + U(" CE");

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"M. et Mme Guillou", "7 rue de la Fosse", "44000 Nantes"}, {"Boulangerie Le Fournil d'Erdre", "22 quai de Versailles", "44000 Nantes"},
         {"Mme Nathalie Brunel", "15 avenue Victor Hugo", "26000 Valence"}, {"Pharmacie des Baumes", "3 place des Clercs", "26000 Valence"}},
        {{"SARL Boulangerie Martin", "12 rue Sainte-Catherine", "33000 Bordeaux"}, {"Garage des Chartrons", "88 quai des Chartrons", "33300 Bordeaux"},
         {"SAS Menuiserie Vosgienne", "2 rue du Moulin", "88000 Épinal"}, {"EURL Institut Belle Peau", "40 rue Saint-Dizier", "54000 Nancy"}},
        {{"Mme Caroline Vidal", "21 rue de Marseille", "69007 Lyon"}, {"M. Thomas Girard", "4 quai Claude Bernard", "69007 Lyon"},
         {"Société Alpes Ingénierie", "10 chemin du Vieux Chêne", "38240 Meylan"}, {"Tennis Club de Meylan", "Avenue du Granier", "38240 Meylan"}},
        {{"Mme Sophie Delattre", "11 rue Solférino", "59000 Lille"}, {"Bijouterie Vauban", "2 rue Esquermoise", "59800 Lille"},
         {"M. Henri Castan", "Lotissement Les Coteaux, 5", "31290 Villefranche-de-Lauragais"}, {"Café de la Halle", "1 place de la Halle", "31560 Nailloux"}},
        {{"Épicerie fine Les Saveurs", "14 rue Municipale", "71250 Cluny"}, {"Restaurant La Table de Cluny", "6 rue Lamartine", "71250 Cluny"},
         {"Biocoop Lisieux", "Boulevard Sainte-Anne", "14100 Lisieux"}, {"Auberge du Pays d'Auge", "Place de l'Église", "14340 Cambremer"}},
        {{"M. Karim Haddad", "30 boulevard Longchamp", "13001 Marseille"}, {"Boutique Élégance Homme", "41 rue Paradis", "13001 Marseille"},
         {"M. François Delmas", "12 avenue de Grasse", "06400 Cannes"}, {"Prêt-à-porter Riviera", "8 rue d'Antibes", "06400 Cannes"}},
    };
    // The first two clients are the first seller's neighbours, the last two the second's (the farm's and the
    // bookkeeper's are all firms); a suit is made for a person.
    const size_t iClient = iVendeur * 2 + size_t(tour + tirage.De(0, 1)) % 2;
    const auto& c = clients[genre][costume ? iVendeur * 2 : iClient];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = tirage.Un({U("Client :"), U("Adressé à"), U("Facturé à"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("Code client : "), U("Compte : ")}) + tirage.Un({U("411"), U("CL")}) + tirage.Chiffres(4);

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) {
        // The farm's monthly invoices are due at thirty days end of month.
        if (genre == gFerme) f.Echeance = QDate(f.Date.year(), f.Date.month(), 1).addMonths(2).addDays(-1);
        else f.Echeance = f.Date.addDays(tirage.Un(std::vector<int>{8, 15, 30, 30}));
    }
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date d'échéance : "), U("Payable le "), U("À régler au plus tard le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir")})
                          : acompte ? tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")})
                          : genre == gComptable ? tirage.Un({U("Note d'honoraires"), U("NOTE D'HONORAIRES"), U("Facture")})
                          : genre == gFerme && tirage.De(0, 1) ? U("Facture récapitulative")
                          : ((genre == gCarreleur && tour != 4) || costume) && tirage.De(0, 2) == 0 ? U("Facture de solde")
                                                                                     : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ")
                              : genre == gComptable && titre != U("Facture") ? U("Note n° ")
                                                                             : tirage.Un({U("Facture n° "), U("N° facture : "), U("N° : "), U("Réf. : "), U("Pièce n° "), U("N° de pièce : ")});
    const QString motDate = avoir ? tirage.Un({U("Date : "), U("Établi le ")}) : tirage.Un({U("Date : "), U("Date de facture : "), U("Établie le "), U("Le ")});
    const QString devis = U("DE") + QString::number(annee % 100) + tirage.Chiffres(4);

    // References above the table that are not the invoice's own, and the one a frame of references shows. A deposit
    // paid is paid between the order and the invoice.
    QStringList autres;
    QString motReference, reference;
    const QDate commande = f.Date.addDays(acompte ? -tirage.De(1, 6) : -tirage.De(25, 70));
    const QDate verse = commande.addDays(tirage.De(0, 5));
    // The farm's deliveries: the month before the invoice's, a few days in it.
    const QDate moisLivre = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
    if (genre == gCarreleur) {
        motReference = U("Devis"), reference = devis;
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2])
               << U("Suivant devis n° ") + devis + U(" accepté le ") + DateHuit(commande, tirage.FormeDate);
        if (!acompte)
            autres << U("Travaux réalisés du ") + DateHuit(f.Date.addDays(-tirage.De(8, 15)), 0) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(0, 4)), 0);
    } else if (genre == gComptable) {
        const QString dossier = U("DOS") + tirage.Chiffres(4);
        motReference = U("Dossier"), reference = dossier;
        autres << U("Dossier n° ") + dossier + U(" - exercice clos le 31/12/") + QString::number(annee - 1);
        if (avoir)
            autres << U("Avoir sur note d'honoraires n° NH") + QString::number(annee % 100) + u'/' + tirage.Chiffres(4) + U(" du ") +
                          DateHuit(f.Date.addDays(-tirage.De(10, 40)), tirage.FormeDate)
                   << U("Motif : bulletins de paie facturés deux fois");
        else
            autres << U("Lettre de mission signée le ") + DateHuit(QDate(annee - 1, tirage.De(1, 12), tirage.De(1, 28)), 0);
    } else if (genre == gCoach) {
        const QDate mois = f.Date.addMonths(-1);
        motReference = U("Période"), reference = U(kMois[mois.month() - 1]) + u' ' + QString::number(mois.year());
        // « d'avril », « d'août », « d'octobre ».
        autres << (QStringLiteral("aeiouAEIOU").contains(reference.front()) ? U("Prestations du mois d'") : U("Prestations du mois de ")) + reference;
        if (professionnel) autres << U("Bon de commande n° BC-") + tirage.Chiffres(5);
    } else if (genre == gVitrier) {
        const QString sinistre = tirage.Un({U("SIN"), U("2")}) + tirage.Chiffres(8);
        motReference = U("Sinistre"), reference = sinistre;
        if (avoir)
            autres << U("Avoir sur facture n° V") + f.Date.addDays(-tirage.De(5, 20)).toString(QStringLiteral("yyMMdd")) + tirage.Chiffres(2)
                   << U("Motif : vitrage livré aux mauvaises cotes, repris");
        else
            autres << U("Intervention du ") + DateHuit(f.Date.addDays(-tirage.De(0, 4)), tirage.FormeDate) + U(" à ") + QString::number(tirage.De(7, 21)) + U(" h ") +
                          QString::number(tirage.De(0, 5)) + U("0 - ") + U(c[1]) + U(", ") + U(c[2])
                   << U("Votre assureur : ") + tirage.Un({U("MACIF"), U("Groupama"), U("AXA")}) + U(", sinistre n° ") + sinistre + U(" déclaré le ") +
                          DateHuit(f.Date.addDays(-tirage.De(5, 9)), 0);
    } else if (genre == gFerme) {
        motReference = U("Mois"), reference = moisLivre.toString(QStringLiteral("MM/yyyy"));
        autres << tirage.Un({U("Livraisons du mois de "), U("Récapitulatif des livraisons de ")}) + U(kMois[moisLivre.month() - 1]) + u' ' + QString::number(moisLivre.year());
    } else {
        const QString ticket = tirage.Chiffres(5);
        motReference = U("Ticket de dépôt"), reference = ticket;
        if (costume)
            autres << U("Commande du ") + DateHuit(commande, tirage.FormeDate) + U(" - ticket n° ") + ticket
                   << (acompte ? U("Premier essayage prévu le ") + DateHuit(f.Date.addDays(tirage.De(10, 20)), 0)
                               : U("Essayages des ") + DateHuit(commande.addDays(tirage.De(10, 14)), 3) + U(" et ") + DateHuit(commande.addDays(tirage.De(18, 24)), 3) +
                                     U(" - vêtement remis le ") + DateHuit(f.Date, 0));
        else
            autres << (professionnel ? U("Retouches déposées en ") + U(kMois[f.Date.addMonths(-1).month() - 1]) + u' ' + QString::number(f.Date.addMonths(-1).year())
                                     : U("Dépôt du ") + DateHuit(f.Date.addDays(-tirage.De(3, 10)), tirage.FormeDate) + U(" - ticket n° ") + ticket);
    }

    // The header.
    TkEnTeteGroupes e;
    e.Nom = U(v.Nom), e.Entete = entete, e.Client = blocClient, e.MotClient = motClient, e.Titre = titre;
    e.MotNumero = motNumero, e.MotDate = motDate, e.Date = date, e.MotEcheance = motEcheance, e.Ville = ville;
    e.MotReference = motReference, e.Reference = reference, e.Avoir = avoir, e.Echeance = echeance;
    if (genre == gComptable) e.MotNumeroDuCadre = U("Note n°");
    PoserEnTeteGroupes(tirage, b, f, e, franchise ? tirage.Un(std::vector<int>{3, 3, 0, 4}) : tirage.De(0, 4));

    // The lines, by trade.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.8}, {cComplement, 2.2}, {cUnite, 1.2}, {cQte, 1.4}, {cPu, 2.3}, {cRemise, 1.5}, {cMontant, 2.6}, {cTaux, 1.5}};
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
    // A surface in m², to the hundredth.
    const auto surface = [&](int AMin, int AMax) { return tirage.De(AMin * 100, AMax * 100) / 100.0; };

    if (genre == gCarreleur) {
        const double taux = professionnel ? 20 : 10;
        if (acompte) {
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            const double montantDevis = tirage.De(40, 260) * 25;
            const double part = tirage.Un(std::vector<double>{30, 30, 40});
            g.Articles.append(ArticleGroupe(U("Acompte de ") + tirage.Qte(part) + U(" % à la commande\nDevis n° ") + devis + U(" d'un montant de ") + tirage.Argent(montantDevis) + U(" HT"),
                                            U("forfait"), 1, Centimes(montantDevis * part / 100), taux));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            static const char* const pieces[] = {"Salle de bain", "Cuisine", "Entrée et couloir", "Terrasse"};
            const int nPieces = tirage.De(1, 3);
            for (int p = 0; p < nPieces; ++p) {
                const QString piece = U(pieces[size_t(AIndice + p) % std::size(pieces)]);
                TkGroupeLignes& g = OuvrirGroupe(groupes, nPieces > 1 || tirage.De(0, 1) ? piece : QString(), nPieces > 1 && sousTotaux ? U("Sous-total ") + piece.toLower() : QString());
                const double m2 = surface(4, 28);
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Dépose de l'ancien revêtement et évacuation des gravats"), U("m²"), m2, 18, taux));
                if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Ragréage autolissant P3, épaisseur 5 mm"), U("m²"), m2, 14.5, taux));
                if (piece == U("Salle de bain")) {
                    g.Articles.append(ArticleGroupe(U("Système d'étanchéité liquide sous carrelage (SEL), zones humides"), U("m²"), surface(3, 8), 32, taux));
                    g.Articles.append(ArticleGroupe(U("Fourniture et pose de faïence murale 30 x 60 blanc mat\nColle C2, joints époxy blancs"), U("m²"), surface(8, 22), 74, taux));
                } else if (piece == U("Terrasse")) {
                    g.Articles.append(ArticleGroupe(U("Fourniture et pose de dalles grès cérame 20 mm sur plots\nPlots réglables, finition antidérapante R11"), U("m²"), m2, 96, taux));
                } else {
                    g.Articles.append(ArticleGroupe(U("Fourniture et pose de carrelage grès cérame rectifié ") + tirage.Un({U("60 x 60"), U("45 x 90")}) +
                                                    U("\nColle flex C2S1, joints gris ciment"),
                                                    U("m²"), m2, tirage.Un(std::vector<double>{62, 68, 79}), taux));
                    g.Articles.append(ArticleGroupe(U("Plinthes assorties, pose collée"), U("ml"), tirage.De(60, 320) / 10.0, 16.5, taux));
                }
                if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Seuil de porte en inox"), U("u"), tirage.De(1, 3), 38, taux));
            }
            if (tour != 4) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Déduction acompte du ")}) + DateHuit(verse, 0);
        }
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        if (tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cDes, tirage.Un({U("Désignation"), U("Description des travaux")})}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")},
                  {cTaux, U("TVA")}};
        largeurs[cDes] = 16.5 - 1.2 - 1.4 - 2.3 - 2.6 - (colonnes.back() == cTaux ? 1.5 : 0);
        motsHt = {U("Total HT"), U("Total des travaux HT"), U("Montant HT")};
        if (!professionnel)
            mentions << U("TVA à 10 % : travaux d'amélioration dans un logement achevé depuis plus de deux ans (attestation du client jointe).");
        mentions << U("Garantie décennale : voir assurance ci-dessus. Les chutes de carrelage restent la propriété du client.");
    } else if (genre == gComptable) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const int trimestre = (f.Date.month() - 1) / 3;
        const QString periode = U("T") + QString::number(trimestre == 0 ? 4 : trimestre) + u' ' + QString::number(trimestre == 0 ? annee - 1 : annee);
        const QString exercice = U("Ex. ") + QString::number(annee - 1);
        if (avoir) {
            TkArticleGroupe a = ArticleGroupe(U("Établissement des bulletins de paie (facturés en double)"), {}, tirage.De(2, 6), 28, 20);
            a.Complement = periode;
            g.Articles.append(a);
        } else {
            TkArticleGroupe a = ArticleGroupe(U("Tenue de la comptabilité, forfait mensuel"), {}, 3, tirage.Un(std::vector<double>{150, 180, 225}), 20);
            a.Complement = periode;
            g.Articles.append(a);
            if (tirage.De(0, 2) != 0) {
                a = ArticleGroupe(U("Établissement des bulletins de paie et déclarations sociales (DSN)"), {}, tirage.De(3, 24), 28, 20);
                a.Complement = periode;
                g.Articles.append(a);
            }
            if (tirage.De(0, 1)) {
                a = ArticleGroupe(U("Déclarations de TVA mensuelles (CA3)"), {}, 3, 45, 20);
                a.Complement = periode;
                g.Articles.append(a);
            }
            if (tour % 2 == 0) {
                a = ArticleGroupe(U("Établissement des comptes annuels et de la liasse fiscale\nExercice clos le 31/12/") + QString::number(annee - 1), {}, 1,
                                  tirage.Un(std::vector<double>{950, 1200, 1450}), 20);
                a.Complement = exercice;
                g.Articles.append(a);
                if (tirage.De(0, 1)) {
                    a = ArticleGroupe(U("Secrétariat juridique annuel (approbation des comptes)"), {}, 1, 380, 20);
                    a.Complement = exercice;
                    g.Articles.append(a);
                    a = ArticleGroupe(U("Frais de dépôt des comptes au greffe (débours)"), {}, 1, tirage.Un(std::vector<double>{45.56, 47.47}), 0);
                    a.Complement = exercice;
                    g.Articles.append(a);
                }
            }
        }
        colonnes = {cDes, cComplement, cQte, cPu, cMontant};
        titres = {{cDes, tirage.Un({U("Désignation"), U("Nature des travaux")})}, {cComplement, tirage.Un({U("Période"), U("Période / exercice")})}, {cQte, U("Qté")},
                  {cPu, tirage.Un({U("PU HT"), U("Prix unitaire")})}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = 16.5 - 2.2 - 1.4 - 2.3 - 2.6;
        motsHt = avoir ? std::vector<QString>{U("Total HT"), U("Montant HT")} : std::vector<QString>{U("Total honoraires HT"), U("Total HT"), U("Honoraires HT")};
        if (std::any_of(g.Articles.cbegin(), g.Articles.cend(), [](const TkArticleGroupe& a) { return a.Taux == 0; }))
            mentions << U("Les débours (frais de greffe) sont refacturés à l'euro près et hors champ de la TVA.");
    } else if (genre == gCoach) {
        const double taux = franchise ? 0 : 20;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const QDate mois = QDate(f.Date.year(), f.Date.month(), 1).addMonths(-1);
        const auto seances = [&](int AN) {
            QStringList jours;
            const int debut = tirage.De(1, 5);
            for (int i = 0; i < AN; ++i) jours << mois.addDays(debut - 1 + i * 7).toString(QStringLiteral("dd/MM"));
            return jours.join(U(", "));
        };
        if (professionnel) {
            const int n = tirage.De(3, 4);
            g.Articles.append(ArticleGroupe(U("Cours collectif de renforcement musculaire (1 h, 12 pers. max)\nSéances des ") + seances(n), {}, n, tirage.Un(std::vector<double>{80, 90}), taux));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Atelier prévention du mal de dos (2 h)"), {}, 1, 180, taux));
        } else {
            if (tirage.De(0, 2) == 0) {
                g.Articles.append(ArticleGroupe(U("Carnet de 10 séances individuelles à domicile"), {}, 1, tirage.Un(std::vector<double>{380, 420}), taux));
            } else {
                const int n = tirage.De(2, 4);
                g.Articles.append(ArticleGroupe(U("Séance de coaching individuel à domicile (1 h)\nSéances des ") + seances(n), {}, n, tirage.Un(std::vector<double>{40, 45, 50}), taux));
            }
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Bilan forme et programme personnalisé"), {}, 1, 60, taux));
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Séance d'essai (offerte)"), {}, 1, 0, taux));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Frais de déplacement hors Lyon"), {}, tirage.De(2, 5), 8, taux));
        }
        colonnes = {cDes, cQte, cPu, cMontant};
        if (!franchise) colonnes.push_back(cTaux);
        titres = {{cDes, tirage.Un({U("Prestation"), U("Désignation")})}, {cQte, U("Qté")}, {cPu, tirage.Un({U("Prix unitaire"), U("Tarif")})}, {cMontant, U("Total")},
                  {cTaux, U("TVA")}};
        largeurs[cDes] = 16.5 - 1.4 - 2.3 - 2.6 - (franchise ? 0 : 1.5);
        if (franchise) {
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << U("TVA non applicable, art. 293 B du CGI.");
        } else {
            titres[cPu] = U("PU HT"), titres[cMontant] = U("Montant HT");
        }
        if (!professionnel)
            mentions << U("Prestations de services à la personne : les sommes versées ouvrent droit à un crédit d'impôt de 50 % (art. 199 sexdecies du CGI). "
                          "Une attestation fiscale annuelle vous sera adressée.");
    } else if (genre == gVitrier) {
        const double taux = professionnel ? 20 : 10;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const int largeur = tirage.De(40, 160) * 10, hauteur = tirage.De(40, 200) * 10;
        // The glass is billed by the m², to the hundredth, from its size in mm.
        const double m2 = std::max(0.5, std::round(largeur * hauteur / 10000.0) / 100);
        const QString vitrage = tirage.Un({U("Double vitrage 4/16/4 argon, faible émissivité"), U("Double vitrage feuilleté 44.2/16/4 retardateur d'effraction"),
                                           U("Vitrage simple 6 mm clair")}) +
                                U("\nDimensions ") + QString::number(largeur) + U(" x ") + QString::number(hauteur) + U(" mm");
        const double prixM2 = vitrage.startsWith(U("Vitrage simple")) ? 95 : vitrage.contains(U("feuilleté")) ? 245 : 168;
        const double remise = professionnel && tirage.De(0, 1) ? 10 : 0;
        if (avoir) {
            g.Articles.append(ArticleGroupe(vitrage + U(" (cotes erronées, repris)"), U("m²"), m2, prixM2, taux, remise));
        } else {
            g.Articles.append(ArticleGroupe(tirage.Un({U("Déplacement urgence"), U("Forfait déplacement"), U("Intervention de dépannage")}), U("forfait"), 1,
                                            tirage.Un(std::vector<double>{49, 65, 80}), taux));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Mise en sécurité provisoire (panneau contreplaqué)"), U("u"), 1, 85, taux));
            g.Articles.append(ArticleGroupe(U("Dépose du vitrage brisé et mise en décharge"), U("u"), 1, 35, taux));
            g.Articles.append(ArticleGroupe(vitrage, U("m²"), m2, prixM2, taux, remise));
            g.Articles.append(ArticleGroupe(U("Main-d'œuvre de pose, mastic et parcloses"), U("h"), tirage.De(2, 6) / 2.0, 52, taux));
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Miroir argenté 5 mm, chants polis, sur mesure"), U("u"), 1, tirage.Un(std::vector<double>{120, 165}), taux, remise));
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, U("PU HT")}, {cRemise, tirage.Un({U("Rem."), U("Remise")})}, {cMontant, U("Montant HT")}};
        largeurs[cDes] = 16.5 - 1.4 - 1.2 - 2.3 - 2.6 - (rem ? 1.5 : 0);
        if (!professionnel) mentions << U("TVA au taux réduit de 10 % : local d'habitation de plus de deux ans.");
        if (!avoir) mentions << U("Facture à transmettre à votre assureur avec votre déclaration de sinistre.");
    } else if (genre == gFerme) {
        static const std::vector<std::tuple<const char*, const char*, const char*, double, double, int>> produits = {
            {"CHF", "Fromage de chèvre frais, la pièce", "pce", 2.4, 5.5, 40},
            {"TOM", "Tomme fermière au lait cru", "kg", 22.8, 5.5, 0},
            {"YAO", "Yaourt fermier nature 4 x 125 g", "lot", 2.95, 5.5, 30},
            {"OEU", "Œufs plein air calibre moyen, boîte de 6", "bte", 2.1, 5.5, 40},
            {"JUS", "Jus de pomme fermier 1 L", "bt", 2.6, 5.5, 36},
            {"CID", "Cidre brut fermier 75 cl", "bt", 3.9, 20, 24},
            {"POM", "Pommeau fermier 70 cl", "bt", 12.5, 20, 6},
            {"CRE", "Crème crue épaisse 50 cl", "pot", 4.2, 5.5, 12}};
        const bool sousTotaux = tirage.De(0, 1);
        const int livraisons = tirage.De(2, 3);
        for (int l = 0; l < livraisons; ++l) {
            const QDate jour = moisLivre.addDays(l * 9 + tirage.De(1, 7));
            const QString bl = U("BL ") + tirage.Chiffres(4);
            TkGroupeLignes& g = OuvrirGroupe(groupes, tirage.Un({U("Livraison du "), U("Livré le ")}) + DateHuit(jour, tirage.FormeDate) + U(" - ") + bl,
                                             sousTotaux ? U("Sous-total ") + bl : QString());
            for (int i = 0, n = tirage.De(2, 4); i < n; ++i) {
                const auto& [ref, nom, unite, prix, taux, nb] = produits[size_t(AIndice + l * 2 + i * 3) % produits.size()];
                // Cheese by the kilogram, weighed to the gram.
                const double q = nb == 0 ? tirage.De(1200, 6500) / 1000.0 : tirage.De(2, nb);
                TkArticleGroupe a = ArticleGroupe(U(nom), U(unite), q, prix, taux);
                a.Ref = U(ref);
                g.Articles.append(a);
            }
        }
        colonnes = {cRef, cDes, cQte, cUnite, cPu, cMontant, cTaux};
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cQte, tirage.Un({U("Qté"), U("Quantité")})}, {cUnite, U("U")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")},
                  {cTaux, U("TVA")}};
        largeurs[cDes] = 16.5 - 1.8 - 1.4 - 1.2 - 2.3 - 2.6 - 1.5;
        mentions << U("Produits fermiers au lait cru : à conserver entre 0 et 4 °C.");
    } else {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        const double fidelite = !professionnel && tirage.De(0, 1) ? 10 : 0;
        if (acompte) {
            const double prixCostume = tirage.Un(std::vector<double>{1150, 1390, 1650});
            g.Articles.append(ArticleGroupe(U("Acompte de 50 % à la commande d'un costume sur mesure\nPrix convenu : ") + tirage.Argent(prixCostume) + U(" HT"), {}, 1,
                                            Centimes(prixCostume / 2), 20));
        } else if (costume) {
            static const char* const tissus[] = {"laine Super 120's bleu marine", "flanelle grise", "laine et mohair anthracite"};
            g.Articles.append(ArticleGroupe(U("Costume deux pièces sur mesure, ") + U(tissus[size_t(AIndice / 6) % std::size(tissus)]) +
                                            U("\nVeste droite deux boutons, pantalon à pinces, deux essayages"),
                                            {}, 1, tirage.Un(std::vector<double>{1150, 1390, 1650}), 20));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Gilet assorti"), {}, 1, 240, 20, fidelite));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Chemise sur mesure popeline"), {}, tirage.De(1, 3), 135, 20, fidelite));
            g.Articles.append(ArticleGroupe(U("Pose de boutons en corne (offerte)"), {}, 1, 0, 20));
            motDejaRegle = tirage.Un({U("Acompte versé le "), U("Acompte reçu le ")}) + DateHuit(verse, 0);
        } else {
            static const std::vector<std::pair<const char*, double>> retouches = {
                {"Ourlet de pantalon simple", 12}, {"Ourlet de pantalon avec revers", 16}, {"Reprise de taille (cintrage veste)", 38},
                {"Remplacement de fermeture éclair", 18}, {"Raccourcissement de manches par l'épaule", 55}, {"Ourlet de robe doublée", 28},
                {"Ajustement de la taille d'un pantalon", 22}};
            for (int i = 0, n = tirage.De(2, 5); i < n; ++i) {
                const auto& [nom, prix] = retouches[size_t(AIndice + i * 2) % retouches.size()];
                g.Articles.append(ArticleGroupe(U(nom), {}, professionnel ? tirage.De(2, 12) : tirage.De(1, 2), prix, 20, fidelite));
            }
            if (tirage.De(0, 2) == 0) g.Articles.append(ArticleGroupe(U("Recoudre un bouton (offert)"), {}, 1, 0, 20));
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cPu, cMontant, cTaux};
        if (rem) colonnes.insert(colonnes.begin() + 3, cRemise);
        titres = {{cDes, tirage.Un({U("Désignation"), U("Article / travail")})}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Remise")}, {cMontant, U("Montant HT")},
                  {cTaux, U("TVA")}};
        largeurs[cDes] = 16.5 - 1.4 - 2.3 - 2.6 - 1.5 - (rem ? 1.5 : 0);
        if (rem) mentions << U("Remise fidélité de 10 % (carte client).");
        mentions << U("Les vêtements non retirés dans un délai de trois mois ne pourront plus être réclamés.");
    }

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, franchise, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste à payer"), U("Reste dû")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, franchise, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Cet avoir sera imputé sur votre prochaine facture."), U("Montant remboursé par virement sous 10 jours.")});
    else if (franchise)
        pied << U("Règlement à réception par chèque, virement ou CESU. Pas d'escompte pour paiement anticipé.");
    else
        pied << VirementSix(tirage, {U("Règlement par virement : IBAN FR76 "), U("RIB - IBAN FR76 ")}, {U("CEPAFRPP444"), U("CRLYFRPP"), U("BNPAFRPPXXX")})
             << (professionnel ? U("En cas de retard de paiement : pénalités au taux de trois fois le taux d'intérêt légal et indemnité forfaitaire de 40 € pour frais de recouvrement.")
                               : U("Pas d'escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireTreiziemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(13, DessinerTreiziemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
