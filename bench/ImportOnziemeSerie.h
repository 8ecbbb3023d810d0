#pragma once
// The import benchmark's eleventh set: invoices of six more trades, drawn from how French small businesses' invoices
// look without looking at the reader, and written by the sixth set's producers (a workbook, a word-processor file, that
// file turned into a PDF by the office suite, a PDF laid out by Qt, an office scan of it). The vocabulary and the
// layouts were written down first, below, then drawn.
//
// Layouts (one per document, in turn):
//   nuisibles    a pest-control firm (rats, insects, hornets) for restaurants, shops and homes, all at 20 %: the
//                maintenance contract's number and the visit's rank (« passage 3 sur 6 »), the intervention's date and
//                place, the treatment certificate's number above the table, Désignation | Qté | PU HT | (Rem. |)
//                Montant HT (| TVA), the contract visit, the bait stations by the unit, a gel or a spraying by the
//                room, a hornets' nest, the travel; a contract discount per line now and then; a credit note for a
//                visit that could not take place, citing the invoice it corrects.
//   enseignes    a sign maker: the quote and the order above the table, the works in two sections (« Fabrication »,
//                « Pose ») with their subtotals now and then, Désignation | Qté | U | PU HT | (Rem. |) Total HT,
//                designations over two rows (the sign, then its size and finish), window film in m² with decimals
//                (3,75), the artwork offered (a free line at 0,00), a discount per line, all at 20 %; the deposit invoice
//                of the quote (« Acompte de 40 % à la commande »), and balance invoices deducting it.
//   musique      a music school, an association outside VAT (« Association non assujettie à la TVA, art. 261-7-1° du
//                CGI ») or a teacher under the small-business exemption (« TVA non applicable, art. 293 B du CGI »),
//                lines at 0 %, total to pay = total; the term (« 1er trimestre 2024-2025 ») and the member's number above
//                the table, (Élève |) Désignation | Qté | Prix unitaire | Montant, lessons by the session (11 × 18,50),
//                music theory by the term, the yearly membership, an instrument's hire, a family reduction as a line of
//                its own with a negative amount, payment in three cheques at dates that are not the invoice's; one in
//                five a private school at 20 % with its VAT.
//   toiture      a roofer: the site, the quote and the works' dates above the table, the works by section (« Dépose »,
//                « Couverture », « Zinguerie », « Isolation des combles ») with subtotals now and then, Désignation | U
//                | Qté | PU HT | Total HT (| TVA), designations over two rows, areas in m² and lengths in ml with
//                decimals; 10 % on a dwelling over two years old with 5,5 % for the loft insulation (VAT by rate, the
//                certificate's mention and the installer's RGE number), 20 % for a business; the deposit paid deducted
//                on most.
//   miel         a honey producer selling to delicatessens and farm shops: the delivery note's number, the lot and the
//                best-before date above the table, Réf. | Désignation | Colis. | Qté | PU HT | Montant HT | TVA, honey
//                and gingerbread at 5,5 %, candles and soap at 20 % (VAT by rate), the display stand offered (0,00); one
//                in five under the small-business exemption (lines at 0 %); a credit note for jars broken in
//                delivery.
//   géomètre     a chartered surveyor: the file's number, the plots (« section AB n° 123 ») and the town above the
//                table, the Order's registration in the letterhead, Désignation | Qté | PU HT | Montant HT | TVA, the
//                boundary survey, the topographic plan, the land division, the setting-out, field hours by the half
//                hour, and disbursements at 0 % (« débours, non soumis à TVA ») beside fees at 20 %; the fee advance
//                invoice (« Provision sur honoraires ») among them.
//
// Titles: « FACTURE », « Facture », « Facture n° X », « FACTURE D'ACOMPTE », « Facture d'acompte », « Facture de
// provision », « AVOIR », « Avoir », « Facture d'avoir », « Note d'honoraires », « Avis de cotisation ».
// Number labels: « Facture n° », « N° facture », « N° : », « Référence : », « Pièce n° », « Notre réf. : », « Avoir n° »,
// « Numéro » in a table, « Facture n° » in a frame on the right.
// Date labels: « Date : », « Date de facture : », « Émise le », « Le », « Date d'émission » in a table, « Ville, le D ».
// Date forms: 04/03/2025, 4 mars 2025, 04.03.25, 04/03/25, « mardi 4 mars 2025 », 04-03-2025.
// Other dates: the intervention, the quote and its acceptance, the deposit, the works, the term's first and last
// days, the three cheques' cashing, the delivery, a best-before date, the corrected invoice's, a due date.
// Numbers that are not the invoice's: SIRET, RCS, APE code, intra-community VAT number, IBAN, telephone, postcode, the
// contract's number and the visit's rank, the biocide certificate's, the treatment certificate's, a quote's, an order's,
// a member's number, the RGE qualification's, a delivery note's, a lot's, the file's, the plots', the Order's
// registration, the corrected invoice's, a client account.
// Totals: « Total HT », « Montant HT », « Total H.T. », « Sous-total », « Total », « Total honoraires HT »; VAT « TVA
// 20 % », « TVA à 5,5 % », « T.V.A. », « Montant TVA »; with VAT « Total TTC », « Montant TTC », « Net à payer », « Total à
// régler », « Reste à payer ». The totals as rows under the lines table, as a frame on the right, as tab-separated rows,
// or beside a VAT summary on the same rows.
// Amounts: 1 234,56, 1234,56 €, 1 234,56 € or 1 234,56 € (a no-break space); in the workbook, numbers. A line's amount
// is its quantity times its unit price less its discount, to the cent; its unit price is the one printed, before the
// discount. The truth of a credit note is its amounts as printed.
// Included by Kelto.Import.bench.cpp after the tenth set; uses the sixth set's blocks and writers and the eighth's date
// forms.

const char* const kMisesEnPageOnze[] = {"nuisibles", "enseignes", "musique", "toiture", "miel", "géomètre"};

// Draws the invoice AIndice of the eleventh set.
inline TkDocumentSix DessinerOnziemeSerie(int AIndice) {
    enum { gNuisibles, gEnseignes, gMusique, gToiture, gMiel, gGeometre, kGenres };
    static_assert(kGenres == std::size(kMisesEnPageOnze));
    const int genre = AIndice % kGenres, tour = AIndice / kGenres;
    TkDocumentSix d;
    TkFactureVraie& f = d.Vraie;
    QList<TkBlocSix>& b = d.Blocs;
    // The draws, and how this document writes its figures (drawn first).
    TkTirageSix tirage(uint32_t(AIndice) * 2246822519u + 668265263u, b);

    f.Date = QDate(2023, 1, 9).addDays(tirage.De(0, 1050));
    const int annee = f.Date.year();
    const QString date = DateHuit(f.Date, tirage.FormeDate);

    // The kind: credit notes among the pest-control firm's and the honey producer's, deposit invoices among the sign
    // maker's and the surveyor's; the music school outside VAT, a honey producer under the small-business exemption.
    const bool avoir = (genre == gNuisibles && tour == 4) || (genre == gMiel && tour == 3);
    const bool acompte = (genre == gEnseignes && tour == 1) || (genre == gGeometre && tour == 2);
    f.Type = avoir ? U("381") : acompte ? U("386") : U("380");
    const bool franchise = (genre == gMusique && tour != 3) || (genre == gMiel && tour == 1);
    const bool association = genre == gMusique && franchise && tour % 2 == 0;
    // The music school's term: the first from September to December, the second from January to March, the third
    // from April; its first and last days, and the year the school year began.
    const int trimestre = f.Date.month() >= 9 ? 1 : f.Date.month() <= 3 ? 2 : 3;
    const int rentree = f.Date.month() >= 9 ? annee : annee - 1;
    const QDate debutTrimestre = trimestre == 1 ? QDate(rentree, 9, 16) : trimestre == 2 ? QDate(rentree + 1, 1, 6) : QDate(rentree + 1, 4, 22);
    const QDate finTrimestre = trimestre == 1 ? QDate(rentree, 12, 20) : trimestre == 2 ? QDate(rentree + 1, 4, 4) : QDate(rentree + 1, 6, 28);
    const QString nomTrimestre = trimestre == 1 ? U("1er trimestre") : QString::number(trimestre) + U("e trimestre");

    switch (genre) {
    case gNuisibles: f.Numero = (avoir ? U("AV3D-") : U("3D-")) + QString::number(annee % 100) + u'-' + tirage.Chiffres(4); break;
    case gEnseignes: f.Numero = (acompte ? U("FA") : U("FC")) + QString::number(annee) + tirage.Chiffres(4); break;
    case gMusique: f.Numero = QString::number(annee) + U("-T") + QString::number(trimestre) + u'-' + tirage.Chiffres(3); break;
    case gToiture: f.Numero = QString::number(annee) + u'/' + tirage.Chiffres(4); break;
    case gMiel: f.Numero = (avoir ? U("AM") : U("M")) + f.Date.toString(QStringLiteral("yy")) + tirage.Chiffres(3); break;
    default: f.Numero = (acompte ? U("P") : U("H")) + QString::number(annee) + u'-' + tirage.Chiffres(4);
    }

    // The seller.
    struct TkVendeurOnze {
        const char* Nom;
        const char* Activite;
        const char* Rue;
        const char* Ville;
    };
    static const std::vector<TkVendeurOnze> vendeurs[kGenres] = {
        {{"Hygiène Services Atlantique", "Dératisation - Désinsectisation - Désinfection", "ZA de la Lande, 4 rue Ampère", "44800 Saint-Herblain"},
         {"Anti-Nuisibles Garonne SARL", "Traitement des nuisibles, frelons, punaises de lit", "61 avenue de la Marne", "31200 Toulouse"}},
        {{"Signal'Art Enseignes", "Enseignes, signalétique, marquage véhicules", "13 rue de l'Industrie", "68100 Mulhouse"},
         {"Atelier Lettres & Lumière", "Fabrication et pose d'enseignes lumineuses, adhésifs", "Parc d'activités du Levant, bât. C", "34000 Montpellier"}},
        {{"École de musique Arpèges", "Association loi 1901 - Enseignement musical", "Maison des associations, 9 rue Voltaire", "37000 Tours"},
         {"Studio Do Ré Mi - Marc Delorme", "Cours de piano, guitare, violon, chant", "25 rue Nationale", "59800 Lille"}},
        {{"Toitures Lemaître", "Couverture - Zinguerie - Charpente - Isolation", "Le Pré Long", "35510 Cesson-Sévigné"},
         {"SARL Couverture du Velay", "Couvreur zingueur, ardoise, tuile, bac acier", "8 chemin des Tanneurs", "43000 Le Puy-en-Velay"}},
        {{"Le Rucher des Garrigues - Anne Castel", "Apicultrice récoltante, miels de Provence", "Mas des Cigales, route de Gordes", "84220 Goult"},
         {"Miellerie du Haut-Jura", "Apiculteur producteur, miels et produits de la ruche", "2 rue de la Fruitière", "39400 Morez"}},
        {{"Cabinet Rivière Géomètres-Experts", "Géomètre-expert, topographie, copropriété", "17 cours Jean Moulin", "26000 Valence"},
         {"Géomètres Associés du Bocage SELARL", "Bornage, division, implantation, plans topographiques", "3 place de la Halle", "61100 Flers"}},
    };
    // The music school is the association when it is outside VAT, else the private studio.
    const size_t iVendeur = genre == gMusique ? (association ? 0 : 1) : size_t(tirage.De(0, 1));
    const TkVendeurOnze& v = vendeurs[genre][iVendeur];
    const QString ville = U(v.Ville).section(u' ', 1, -1);
    const QString siren = tirage.Chiffres(3) + u' ' + tirage.Chiffres(3) + u' ' + tirage.Chiffres(3);
    QStringList entete = {U(v.Activite), U(v.Rue) + tirage.Un({U(" - "), U(", ")}) + U(v.Ville),
                          tirage.Un({U("Tél. "), U("Tél : "), U("Téléphone : ")}) + U("0") + QString::number(tirage.De(1, 7)) + u' ' + tirage.Chiffres(2) + u' ' + tirage.Chiffres(2) + u' ' +
                              tirage.Chiffres(2) + u' ' + tirage.Chiffres(2)};
    if (genre == gNuisibles || genre == gToiture || genre == gGeometre)
        entete << (genre == gGeometre ? U("SELARL au capital de ") : U("SARL au capital de ")) + QString::number(tirage.De(2, 16) * 2500) + U(" € - RCS ") + ville + u' ' + siren;
    if (association) entete << U("Association déclarée - W") + tirage.Chiffres(9) + U(" - SIRET ") + siren + u' ' + tirage.Chiffres(5);
    else entete << U("SIRET ") + siren + u' ' + tirage.Chiffres(5) + tirage.Un({U(" - APE "), U(" - NAF ")}) + tirage.Chiffres(4) + QChar(u'A' + tirage.De(0, 25));
    if (!franchise) entete << tirage.Un({U("N° TVA FR"), U("TVA intracommunautaire : FR")}) + tirage.Chiffres(2) + QString(siren).remove(u' ');
    if (genre == gNuisibles) entete << U("Certibiocide n° C") + tirage.Chiffres(6) + U(" - Agrément phytosanitaire IF0") + tirage.Chiffres(5);
    else if (genre == gToiture) entete << U("Qualibat RGE n° E-E") + tirage.Chiffres(6) + U(" - Décennale ") + tirage.Un({U("SMABTP"), U("MAAF Pro")}) + U(" police ") + tirage.Chiffres(7);
    else if (genre == gGeometre) entete << U("Inscrit à l'Ordre des géomètres-experts sous le n° ") + tirage.Chiffres(5);

    // The client.
    static const std::vector<std::vector<const char*>> clients[kGenres] = {
        {{"Restaurant Le Quai des Saveurs", "12 quai de la Fosse", "44000 Nantes"}, {"Mme Hélène Guérin", "7 rue des Lilas", "44800 Saint-Herblain"},
         {"Boulangerie Pâtisserie Marty", "45 allées Jean Jaurès", "31000 Toulouse"}, {"SCI Les Tilleuls", "3 rue Caffarelli", "31000 Toulouse"}},
        {{"Pharmacie du Rebberg", "2 rue de Verdun", "68100 Mulhouse"}, {"Boucherie Schaller", "18 place de la Réunion", "68100 Mulhouse"},
         {"Café des Arts SARL", "6 rue de l'Université", "34000 Montpellier"}, {"Cabinet dentaire Dr Anne Roux", "31 avenue de Lodève", "34070 Montpellier"}},
        {{"M. et Mme Ferreira", "14 rue Colbert", "37000 Tours"}, {"Mme Camille Lefort", "5 allée des Platanes", "37300 Joué-lès-Tours"},
         {"M. Julien Masson", "88 rue Solférino", "59800 Lille"}, {"Mme Inès Haddad", "3 rue Gambetta", "59000 Lille"}},
        {{"M. et Mme Le Goff", "La Ville Aubert", "35510 Cesson-Sévigné"}, {"Mme Brigitte Collin", "22 rue de Fougères", "35000 Rennes"},
         {"Garage du Velay SAS", "ZI de Blavozy", "43700 Blavozy"}, {"M. Henri Chapuis", "Le Bourg", "43000 Aiguilhe"}},
        {{"Épicerie fine Les Saveurs du Luberon", "9 place du Marché", "84400 Apt"}, {"La Ferme de Pauline", "Route de Cavaillon", "84300 Cavaillon"},
         {"Fromagerie Jacquin", "4 Grande Rue", "39200 Saint-Claude"}, {"Biocoop du Plateau", "ZA des Rousses", "39220 Les Rousses"}},
        {{"M. Thomas Vidal", "6 chemin des Vignes", "26500 Bourg-lès-Valence"}, {"SCP Barthélemy et Noyer, notaires", "12 boulevard Bancel", "26000 Valence"},
         {"Mme Jacqueline Hervé", "La Bruyère", "61100 La Lande-Patry"}, {"Bocage Promotion SAS", "27 rue de la Gare", "61100 Flers"}},
    };
    // The first two clients are the first seller's neighbours, the last two the second's.
    const auto& c = clients[genre][iVendeur * 2 + size_t(tour + tirage.De(0, 1)) % 2];
    f.Client = U(c[0]);
    const bool professionnel = !f.Client.startsWith(U("M. ")) && !f.Client.startsWith(U("Mme "));
    QStringList blocClient;
    const QString motClient = genre == gMusique ? tirage.Un({U("Responsable légal :"), U("Famille :"), QString()})
                                                : tirage.Un({U("Client :"), U("Destinataire"), U("Facturé à"), QString()});
    if (!motClient.isEmpty()) blocClient << motClient;
    blocClient << U(c[0]) << U(c[1]) << U(c[2]);
    if (professionnel && tirage.De(0, 1)) blocClient << tirage.Un({U("Code client : "), U("Réf. client : ")}) + U("CL") + tirage.Chiffres(4);

    const bool echeance = !avoir && tirage.De(0, 3) != 0;
    if (echeance) f.Echeance = f.Date.addDays(genre == gMusique ? 15 : tirage.Un(std::vector<int>{15, 30, 30, 45}));
    const QString motEcheance = tirage.Un({U("Échéance : "), U("Date d'échéance : "), U("À régler avant le "), U("Paiement au plus tard le ")});
    const QString titre = avoir     ? tirage.Un({U("AVOIR"), U("Avoir"), U("Facture d'avoir")})
                          : acompte ? (genre == gGeometre ? tirage.Un({U("Facture de provision"), U("FACTURE D'ACOMPTE")})
                                                          : tirage.Un({U("FACTURE D'ACOMPTE"), U("Facture d'acompte")}))
                          : genre == gGeometre && tirage.De(0, 1) ? U("Note d'honoraires")
                          : association && tirage.De(0, 2) == 0 ? U("Avis de cotisation")
                                                                : tirage.Un({U("FACTURE"), U("Facture")});
    const QString motNumero = avoir ? U("Avoir n° ") : tirage.Un({U("Facture n° "), U("N° facture : "), U("N° : "), U("Référence : "), U("Pièce n° "), U("Notre réf. : ")});
    const QString motDate = avoir ? tirage.Un({U("Date : "), U("Émis le ")}) : tirage.Un({U("Date : "), U("Date de facture : "), U("Émise le "), U("Le ")});
    const QString devis = U("DV") + QString::number(annee % 100) + tirage.Chiffres(4);

    // References above the table that are not the invoice's own, and the one a frame of references shows.
    QStringList autres;
    QString motReference, reference;
    if (genre == gNuisibles) {
        const QString contrat = U("CT-") + tirage.Chiffres(5);
        motReference = U("Contrat"), reference = contrat;
        if (avoir)
            autres << U("Avoir sur notre facture n° 3D-") + QString::number(annee % 100) + u'-' + tirage.Chiffres(4) + U(" du ") +
                          DateHuit(f.Date.addDays(-tirage.De(10, 40)), tirage.FormeDate)
                   << U("Motif : passage de contrôle non effectué (établissement fermé)");
        else
            autres << U("Contrat d'entretien n° ") + contrat + U(" - passage ") + QString::number(tirage.De(1, 6)) + U(" sur 6")
                   << U("Intervention du ") + DateHuit(f.Date.addDays(-tirage.De(0, 6)), tirage.FormeDate) + U(" à ") + QString::number(tirage.De(7, 17)) + U(" h - Lieu : ") +
                          U(c[1]) + U(", ") + U(c[2])
                   << U("Attestation de traitement n° AT") + tirage.Chiffres(6) + U(" remise sur place");
    } else if (genre == gEnseignes) {
        motReference = U("Devis"), reference = devis;
        autres << U("Votre commande du ") + DateHuit(f.Date.addDays(-tirage.De(25, 60)), tirage.FormeDate) + U(" - Devis n° ") + devis + U(" - Bon de commande n° BC") + tirage.Chiffres(5);
        if (!acompte) autres << U("Pose réalisée le ") + DateHuit(f.Date.addDays(-tirage.De(1, 8)), 0) + U(" à l'adresse : ") + U(c[1]) + U(", ") + U(c[2]);
    } else if (genre == gMusique) {
        const QString adherent = tirage.Chiffres(4);
        motReference = U("Adhérent"), reference = adherent;
        autres << tirage.Un({U("Période : "), U("Cotisation du ")}) + nomTrimestre + u' ' + QString::number(rentree) + u'-' + QString::number(rentree + 1) + U(" (du ") +
                      DateHuit(debutTrimestre, 3) + U(" au ") + DateHuit(finTrimestre, 3) + u')'
               << U("Adhérent n° ") + adherent;
    } else if (genre == gToiture) {
        motReference = U("Devis"), reference = devis;
        autres << U("Chantier : ") + U(c[1]) + U(", ") + U(c[2])
               << U("Devis n° ") + devis + U(" accepté le ") + DateHuit(f.Date.addDays(-tirage.De(30, 90)), tirage.FormeDate)
               << U("Travaux réalisés du ") + DateHuit(f.Date.addDays(-tirage.De(10, 20)), 0) + U(" au ") + DateHuit(f.Date.addDays(-tirage.De(1, 8)), 0);
    } else if (genre == gMiel) {
        const QString bl = U("BL") + tirage.Chiffres(5);
        motReference = U("Bon de livraison"), reference = bl;
        if (avoir)
            autres << U("Avoir sur facture n° M") + f.Date.toString(QStringLiteral("yy")) + tirage.Chiffres(3) + U(" du ") + DateHuit(f.Date.addDays(-tirage.De(4, 20)), tirage.FormeDate)
                   << U("Motif : pots cassés lors de la livraison");
        else
            autres << U("Livraison du ") + DateHuit(f.Date.addDays(-tirage.De(0, 4)), tirage.FormeDate) + U(" - Bon de livraison n° ") + bl
                   << U("Lot n° ") + QString::number(annee % 100) + u'-' + tirage.Chiffres(3) + U(" - À consommer de préférence avant fin ") +
                          DateHuit(f.Date.addYears(2), 3).mid(3);
    } else {
        const QString dossier = QString::number(annee % 100) + u'-' + tirage.Chiffres(4);
        motReference = U("Dossier"), reference = dossier;
        autres << U("Dossier n° ") + dossier + U(" - ") + tirage.Un({U("Bornage"), U("Division parcellaire"), U("Plan topographique")})
               << U("Commune de ") + U(c[2]).section(u' ', 1, -1) + U(" - parcelles cadastrées section ") + QChar(u'A' + tirage.De(0, 7)) + QChar(u'A' + tirage.De(0, 25)) +
                      U(" n° ") + QString::number(tirage.De(12, 480)) + U(" et ") + QString::number(tirage.De(481, 950));
        if (!acompte) autres << U("Lettre de mission signée le ") + DateHuit(f.Date.addDays(-tirage.De(30, 100)), tirage.FormeDate);
    }

    // The header.
    const int formeEnTete = franchise ? tirage.Un(std::vector<int>{3, 3, 0, 4}) : tirage.De(0, 4);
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
        parties.Entete = {{TexteSix(tirage.Un({U("Émetteur"), U("Prestataire")}), true), TexteSix(genre == gMusique ? U("Famille") : U("Client"), true)}};
        parties.Corps = {{TexteSix(U(v.Nom) + u'\n' + entete.join(u'\n')), TexteSix(client.join(u'\n'))}};
        b.append(parties);
        TkBlocSix refs;
        refs.Tableau = true;
        refs.Entete = {{TexteSix(avoir ? U("Avoir n°") : U("Numéro"), true), TexteSix(U("Date d'émission"), true)}};
        refs.Corps = {{TexteSix(f.Numero), TexteSix(date)}};
        refs.Largeurs = {3.4, 3.2};
        if (echeance) refs.Entete[0].append(TexteSix(U("Échéance"), true)), refs.Corps[0].append(TexteSix(DateHuit(f.Echeance, tirage.FormeDate))), refs.Largeurs.append(3.0);
        refs.Entete[0].append(TexteSix(motReference, true)), refs.Corps[0].append(TexteSix(reference)), refs.Largeurs.append(3.2);
        tirage.Texte(QString());
        b.append(refs);
    } else if (formeEnTete == 3) {
        // A short letter: the letterhead, the client on the right, the place and date, then the number.
        LettreSix(tirage, U(v.Nom), entete, blocClient, ville + U(", le ") + DateHuit(f.Date, tirage.Un(std::vector<int>{0, 1, 1})));
        if (tirage.De(0, 1)) tirage.Texte(titre + U(" n° ") + f.Numero, true, 11);
        else tirage.Texte(titre.toUpper() + U("\nN° ") + f.Numero, true, 11);
        if (echeance) tirage.Texte(motEcheance + DateHuit(f.Echeance, tirage.FormeDate));
    } else {
        // The letterhead on the left, the title and a frame of references on the right, the client under them.
        tirage.Texte(U(v.Nom), true, 13);
        tirage.Texte(entete.join(u'\n'), false, 8);
        tirage.Texte(QString());
        tirage.Texte(titre, true, 15, true);
        TkBlocSix refs;
        refs.Tableau = true, refs.ADroite = true, refs.Bordures = tirage.De(0, 1), refs.Largeurs = {3.6, 3.8};
        refs.Corps.append({TexteSix(avoir ? U("Avoir n°") : tirage.Un({U("Facture n°"), U("N° facture"), U("Numéro")})), TexteSix(f.Numero)});
        refs.Corps.append({TexteSix(avoir ? U("Date") : tirage.Un({U("Date"), U("Date de facture"), U("Émise le")})), TexteSix(date)});
        if (echeance) refs.Corps.append({TexteSix(U("Échéance")), TexteSix(DateHuit(f.Echeance, tirage.FormeDate))});
        if (tirage.De(0, 1)) refs.Corps.append({TexteSix(motReference), TexteSix(reference)});
        b.append(refs);
        tirage.Texte(QString());
        tirage.Texte(blocClient.join(u'\n'), false, 10, true);
    }
    tirage.Texte(QString());

    // The lines, by trade.
    QList<TkGroupeLignes> groupes;
    using namespace colonnes_en_groupes;
    std::vector<int> colonnes;
    std::map<int, QString> titres;
    std::map<int, double> largeurs = {{cRef, 1.9}, {cComplement, 1.5}, {cUnite, 1.2}, {cQte, 1.4}, {cPu, 2.3}, {cRemise, 1.5}, {cMontant, 2.6}, {cTaux, 1.5}};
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

    if (genre == gNuisibles) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        if (avoir) {
            g.Articles.append(ArticleGroupe(U("Passage de contrôle dératisation non effectué"), {}, 1, tirage.Un(std::vector<double>{75, 85, 95}), 20));
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Déplacement"), {}, 1, 25, 20));
        } else {
            const bool remises = professionnel && tirage.De(0, 1);
            static const std::vector<std::tuple<const char*, double, int>> prestations = {
                {"Passage de contrôle dératisation (contrat)", 85, 1}, {"Poste d'appâtage sécurisé avec raticide, pose et fixation", 12.5, 8},
                {"Désinsectisation blattes : traitement par gel en cuisine", 145, 1}, {"Pulvérisation insecticide contre les punaises de lit, par pièce", 95, 4},
                {"Destruction d'un nid de frelons asiatiques en hauteur", 120, 1}, {"Piège à glu pour rongeurs", 4.2, 12},
                {"Rebouchage des points d'entrée (laine d'acier, mousse)", 38, 3}};
            for (int i = 0, n = tirage.De(2, 4); i < n; ++i) {
                const auto& [nom, prix, nb] = prestations[size_t(AIndice + i * 3) % prestations.size()];
                g.Articles.append(ArticleGroupe(U(nom), {}, nb == 1 ? 1 : tirage.De(1, nb), prix, 20, remises && tirage.De(0, 1) ? 10 : 0));
            }
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Frais de déplacement"), {}, 1, tirage.Un(std::vector<double>{25, 30, 35}), 20));
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 3, cRemise);
        if (tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cDes, tirage.Un({U("Désignation"), U("Prestation")})}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cRemise, U("Rem.")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 10.2 - (rem ? 1.5 : 0) - (colonnes.back() == cTaux ? 1.5 : 0);
        if (rem) mentions << U("Remise de 10 % accordée aux clients sous contrat sur les fournitures.");
        if (!avoir) mentions << U("Produits biocides utilisés conformément à leur autorisation de mise sur le marché. Fiches de données de sécurité "
                                  "disponibles sur demande.");
    } else if (genre == gEnseignes) {
        if (acompte) {
            TkGroupeLignes& g = OuvrirGroupe(groupes);
            const double montantDevis = tirage.De(24, 140) * 50;
            const double part = tirage.Un(std::vector<double>{30, 40, 50});
            g.Articles.append(ArticleGroupe(U("Acompte de ") + tirage.Qte(part) + U(" % à la commande sur devis n° ") + devis + U("\nMontant du devis : ") +
                                            tirage.Argent(montantDevis) + U(" HT"),
                                            {}, 1, Centimes(montantDevis * part / 100), 20));
        } else {
            const bool sousTotaux = tirage.De(0, 1);
            TkGroupeLignes& g1 = OuvrirGroupe(groupes, U("Fabrication"), sousTotaux ? U("Sous-total fabrication") : QString());
            static const std::vector<std::tuple<const char*, const char*, const char*, double, int>> pieces = {
                {"Enseigne drapeau double face lumineuse LED", "600 x 600 mm, caisson aluminium laqué RAL 7016", "u", 1180, 1},
                {"Lettres découpées PVC 10 mm, peintes", "Hauteur 250 mm, fixation sur entretoises", "u", 38, 14},
                {"Adhésif vitrine microperforé imprimé", "Impression quadri, lamination anti-UV", "m²", 48, 0},
                {"Bandeau composite aluminium 3 mm imprimé", "4000 x 600 mm, découpe à la forme", "u", 640, 1},
                {"Plaque professionnelle plexiglas 5 mm", "300 x 200 mm, gravure et entretoises inox", "u", 95, 2},
                {"Lettrage adhésif véhicule utilitaire", "Deux côtés et porte arrière, vinyle coulé", "forfait", 420, 1}};
            const bool remises = tirage.De(0, 2) == 0;
            for (int i = 0, n = tirage.De(2, 3); i < n; ++i) {
                const auto& [nom, detail, unite, prix, nb] = pieces[size_t(AIndice + i * 2) % pieces.size()];
                const double q = nb == 0 ? tirage.De(8, 40) / 4.0 : nb == 1 ? 1 : tirage.De(2, nb);
                g1.Articles.append(ArticleGroupe(U(nom) + u'\n' + U(detail), U(unite), q, prix, 20, remises && i == 0 ? tirage.Un(std::vector<double>{5, 10}) : 0));
            }
            if (tirage.De(0, 1)) g1.Articles.append(ArticleGroupe(U("Création graphique de la maquette (offerte)"), U("forfait"), 1, 0, 20));
            TkGroupeLignes& g2 = OuvrirGroupe(groupes, U("Pose"), sousTotaux ? U("Sous-total pose") : QString());
            g2.Articles.append(ArticleGroupe(U("Pose par deux techniciens"), U("h"), tirage.De(2, 12) / 2.0, 58, 20));
            if (tirage.De(0, 1)) g2.Articles.append(ArticleGroupe(U("Location nacelle avec opérateur, demi-journée"), U("u"), 1, 240, 20));
            if (tirage.De(0, 1)) g2.Articles.append(ArticleGroupe(U("Déplacement zone 2"), U("forfait"), 1, 45, 20));
            if (tour != 4) motDejaRegle = tirage.Un({U("Acompte versé le "), U("Déduction de l'acompte du ")}) + DateHuit(f.Date.addDays(-tirage.De(25, 60)), 0);
        }
        const bool rem = avecRemise();
        colonnes = {cDes, cQte, cUnite, cPu, cMontant};
        if (rem) colonnes.insert(colonnes.begin() + 4, cRemise);
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cUnite, U("U")}, {cPu, tirage.Un({U("PU HT"), U("Prix unit. HT")})}, {cRemise, U("Rem.")}, {cMontant, U("Total HT")}};
        largeurs[cDes] = rem ? 7.3 : 8.8;
        mentions << U("Les enseignes restent notre propriété jusqu'à leur paiement intégral (clause de réserve de propriété).")
                 << U("Autorisation d'enseigne en mairie à la charge du client.");
    } else if (genre == gMusique) {
        const double taux = franchise ? 0 : 20;
        static const std::vector<std::pair<const char*, const char*>> eleves = {{"Léa", "piano"}, {"Hugo", "guitare"}, {"Chloé", "violon"}, {"Nathan", "batterie"}, {"Emma", "flûte traversière"}};
        const int nEleves = tirage.De(0, 2) == 0 ? 2 : 1;
        const QString nom = U(c[0]).section(u' ', -1);
        double somme = 0;
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        for (int k = 0; k < nEleves; ++k) {
            const auto& [prenom, instrument] = eleves[size_t(AIndice + k * 2) % eleves.size()];
            const QString eleve = U(prenom) + u' ' + nom;
            const int seances = tirage.De(10, 12);
            TkArticleGroupe cours = ArticleGroupe(U("Cours individuel de ") + U(instrument) + tirage.Un({U(" 30 min"), U(" 45 min")}) + U(", ") + nomTrimestre + U(" (") + QString::number(seances) + U(" séances)"),
                                                  {}, seances, tirage.Un(std::vector<double>{16.5, 18.5, 21}), taux);
            cours.Ref = eleve;
            g.Articles.append(cours);
            if (tirage.De(0, 1)) {
                TkArticleGroupe fm = ArticleGroupe(U("Formation musicale cycle 1, forfait trimestriel"), {}, 1, tirage.Un(std::vector<double>{55, 62}), taux);
                fm.Ref = eleve;
                g.Articles.append(fm);
            }
            if (tirage.De(0, 2) == 0) {
                TkArticleGroupe loc = ArticleGroupe(U("Location d'instrument (") + U(instrument) + U("), trimestre"), {}, 1, 45, taux);
                loc.Ref = eleve;
                g.Articles.append(loc);
            }
        }
        for (const TkArticleGroupe& a : g.Articles) somme += Centimes(a.Quantite * a.Prix);
        if (association && trimestre == 1) g.Articles.prepend(ArticleGroupe(U("Adhésion annuelle à l'association (famille)"), {}, 1, tirage.Un(std::vector<double>{15, 20, 25}), taux));
        if (nEleves == 2) g.Articles.append(ArticleGroupe(U("Réduction famille 10 %"), {}, 1, -Centimes(somme * 0.10), taux));
        colonnes = {cDes, cQte, cPu, cMontant};
        if (nEleves == 2 || tirage.De(0, 1)) colonnes.insert(colonnes.begin(), cRef);
        if (!franchise) colonnes.push_back(cTaux);
        titres = {{cRef, U("Élève")}, {cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("Prix unitaire")}, {cMontant, U("Montant")}, {cTaux, U("TVA")}};
        largeurs[cRef] = 2.8;
        largeurs[cDes] = 10.6 - (colonnes.front() == cRef ? 2.8 : 0) - (franchise ? 0 : 1.5);
        if (franchise) {
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << (association ? U("Association non assujettie à la TVA (art. 261-7-1° du CGI).") : U("TVA non applicable, art. 293 B du CGI."));
        } else {
            titres[cPu] = U("PU HT"), titres[cMontant] = U("Montant HT");
        }
        QStringList cheques;
        for (int m = 1; m <= 3; ++m) cheques << DateHuit(QDate(debutTrimestre.year(), debutTrimestre.month(), 5).addMonths(m), 3);
        mentions << U("Règlement possible en trois chèques, encaissés les ") + cheques.join(U(", ")) + U(". Chèques-vacances acceptés.");
    } else if (genre == gToiture) {
        const double taux = professionnel ? 20 : 10;
        const bool sousTotaux = tirage.De(0, 1);
        const auto sousTotal = [&](const char* AQuoi) { return sousTotaux ? U("Sous-total ") + U(AQuoi) : QString(); };
        TkGroupeLignes& g1 = OuvrirGroupe(groupes, U("Dépose"), sousTotal("dépose"));
        g1.Articles.append(ArticleGroupe(U("Dépose de la couverture existante en tuiles mécaniques\nÉvacuation en décharge agréée"), U("m²"), tirage.De(120, 480) / 4.0, 18.5, taux));
        if (tirage.De(0, 1)) g1.Articles.append(ArticleGroupe(U("Benne 10 m³, location et mise en décharge"), U("u"), 1, 390, taux));
        TkGroupeLignes& g2 = OuvrirGroupe(groupes, U("Couverture"), sousTotal("couverture"));
        static const std::vector<std::tuple<const char*, const char*, const char*, double, int>> couverture = {
            {"Écran sous-toiture HPV", "Pose sur chevrons, contre-lattage 27 x 40", "m²", 11.2, 0},
            {"Ardoises naturelles 32 x 22, pose au crochet", "Ardoise d'Espagne 1er choix, crochets inox", "m²", 74, 0},
            {"Tuiles terre cuite à emboîtement, coloris rouge vieilli", "Y compris liteaux sapin traités", "m²", 52, 0},
            {"Faîtage scellé au mortier de chaux", "Tuiles faîtières à emboîtement", "ml", 38.5, 0},
            {"Fenêtre de toit 78 x 98 cm avec raccord", "Ouverture à rotation, pose et habillage", "u", 620, 2}};
        for (int i = 0, n = tirage.De(2, 3); i < n; ++i) {
            const auto& [nom, detail, unite, prix, nb] = couverture[size_t(AIndice + i * 2) % couverture.size()];
            // Areas by the quarter of a square metre, ridges by the half metre.
            const double q = nb == 0 ? (U(unite) == U("ml") ? tirage.De(16, 44) / 2.0 : tirage.De(60, 400) / 4.0) : tirage.De(1, nb);
            g2.Articles.append(ArticleGroupe(U(nom) + u'\n' + U(detail), U(unite), q, prix, taux));
        }
        if (tirage.De(0, 1)) {
            TkGroupeLignes& g3 = OuvrirGroupe(groupes, U("Zinguerie"), sousTotal("zinguerie"));
            g3.Articles.append(ArticleGroupe(U("Gouttière demi-ronde zinc de 25"), U("ml"), tirage.De(16, 60) / 2.0, 42, taux));
            g3.Articles.append(ArticleGroupe(U("Descente EP zinc Ø 80 avec dauphin fonte"), U("u"), tirage.De(1, 3), 165, taux));
        }
        if (!professionnel && tirage.De(0, 1)) {
            TkGroupeLignes& g4 = OuvrirGroupe(groupes, U("Isolation des combles"), sousTotal("isolation"));
            g4.Articles.append(ArticleGroupe(U("Isolation sous rampants laine de verre 200 mm, R = 6,25\nPare-vapeur et adhésifs compris"), U("m²"), tirage.De(120, 360) / 4.0, 46, 5.5));
            mentions << U("TVA à 5,5 % : travaux d'amélioration de la performance énergétique d'un logement achevé depuis plus de deux ans, "
                          "attestation signée par le client.");
        }
        if (!professionnel)
            mentions << U("TVA à 10 % : travaux dans un local d'habitation achevé depuis plus de deux ans (attestation simplifiée remise).");
        colonnes = {cDes, cUnite, cQte, cPu, cMontant};
        const bool deuxTaux = groupes.last().Articles.first().Taux != taux;
        if (deuxTaux || tirage.De(0, 1)) colonnes.push_back(cTaux);
        titres = {{cDes, U("Désignation des travaux")}, {cUnite, U("U")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Total HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = colonnes.size() == 6 ? 7.4 : 8.9;
        if (tour == 0 || tour == 2) motDejaRegle = tirage.Un({U("Acompte reçu le "), U("Acompte versé le ")}) + DateHuit(f.Date.addDays(-tirage.De(30, 90)), 0);
        mentions << U("Garantie décennale : voir en-tête. Travaux conformes au DTU 40.");
    } else if (genre == gMiel) {
        TkGroupeLignes& g = OuvrirGroupe(groupes);
        static const std::vector<std::tuple<const char*, const char*, double, double, int>> produits = {
            {"MLA500", "Miel de lavande IGP Provence, pot verre 500 g", 6.9, 5.5, 12}, {"MTF250", "Miel toutes fleurs crémeux, pot 250 g", 3.8, 5.5, 12},
            {"MCH1K", "Miel de châtaignier, pot 1 kg", 11.5, 5.5, 6}, {"MSA500", "Miel de sapin AOP, pot 500 g", 9.6, 5.5, 12},
            {"PEP300", "Pain d'épices au miel, 300 g", 4.9, 5.5, 10}, {"BOU01", "Bougie en cire d'abeille coulée main", 6.5, 20, 6},
            {"SAV100", "Savon au miel et à la propolis, 100 g", 4.2, 20, 10}};
        if (avoir) {
            for (int i = 0, n = tirage.De(1, 2); i < n; ++i) {
                const auto& [ref, nom, prix, taux, colis] = produits[size_t(AIndice + i) % 4];
                TkArticleGroupe a = ArticleGroupe(U(nom) + U(" - pot cassé"), {}, tirage.De(1, 4), prix, franchise ? 0 : taux);
                a.Ref = U(ref);
                g.Articles.append(a);
            }
        } else {
            for (int i = 0, n = tirage.De(3, 5); i < n; ++i) {
                const auto& [ref, nom, prix, taux, colis] = produits[size_t(AIndice + i * 2) % produits.size()];
                TkArticleGroupe a = ArticleGroupe(U(nom), {}, colis * tirage.De(1, 4), prix, franchise ? 0 : taux);
                a.Ref = U(ref), a.Complement = U("x ") + QString::number(colis);
                g.Articles.append(a);
            }
            if (tirage.De(0, 2) == 0) {
                TkArticleGroupe p = ArticleGroupe(U("Présentoir de comptoir en bois (offert)"), {}, 1, 0, franchise ? 0 : 20);
                p.Ref = U("PRES");
                g.Articles.append(p);
            }
        }
        colonnes = avoir ? std::vector<int>{cRef, cDes, cQte, cPu, cMontant} : std::vector<int>{cRef, cDes, cComplement, cQte, cPu, cMontant};
        if (!franchise) colonnes.push_back(cTaux);
        titres = {{cRef, U("Réf.")}, {cDes, U("Désignation")}, {cComplement, U("Colis.")}, {cQte, tirage.Un({U("Qté"), U("Nb")})}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 8.7 - (avoir ? 0 : 1.5) - (franchise ? 0 : 1.5);
        if (franchise) {
            titres[cPu] = U("Prix unit."), titres[cMontant] = U("Montant");
            motsHt = {U("Total"), U("Montant total")};
            motsTtc = {U("Net à payer"), U("Total à régler")};
            mentions << U("TVA non applicable, art. 293 B du CGI.");
        }
        mentions << U("Produits de notre exploitation, récoltés et mis en pot par nos soins. Pots en verre non consignés.");
    } else {
        const bool debours = !acompte && tirage.De(0, 2) != 0;
        TkGroupeLignes& g = OuvrirGroupe(groupes, debours && tirage.De(0, 1) ? U("Honoraires") : QString());
        if (acompte) {
            const double estimation = tirage.De(12, 60) * 50;
            g.Articles.append(ArticleGroupe(U("Provision sur honoraires, ") + tirage.Qte(30) + U(" % de l'estimation de ") + tirage.Argent(estimation) + U(" HT"), {}, 1,
                                            Centimes(estimation * 0.3), 20));
        } else {
            static const std::vector<std::tuple<const char*, double>> missions = {
                {"Bornage contradictoire : recherche des limites, réunion sur site, procès-verbal", 850},
                {"Levé topographique et plan côté du terrain", 640},
                {"Division parcellaire et document modificatif du parcellaire cadastral", 720},
                {"Implantation de la construction (piquetage des angles)", 380},
                {"Certificat de mesurage de la surface privative", 180}};
            for (int i = 0, n = tirage.De(1, 2); i < n; ++i) {
                const auto& [nom, prix] = missions[size_t(AIndice + i * 3) % missions.size()];
                g.Articles.append(ArticleGroupe(U(nom), {}, 1, prix, 20));
            }
            if (tirage.De(0, 1)) g.Articles.append(ArticleGroupe(U("Vacation de géomètre sur le terrain"), {}, tirage.De(2, 8) / 2.0, 95, 20));
            if (debours) {
                TkGroupeLignes& d2 = OuvrirGroupe(groupes, groupes.first().Titre.isEmpty() ? QString() : U("Débours"));
                d2.Articles.append(ArticleGroupe(U("Frais de publicité foncière (débours, non soumis à TVA)"), {}, 1, tirage.Un(std::vector<double>{15, 25, 40}), 0));
                if (tirage.De(0, 1)) d2.Articles.append(ArticleGroupe(U("Extraits cadastraux et copies d'actes (débours)"), {}, tirage.De(1, 4), 12, 0));
            }
        }
        colonnes = {cDes, cQte, cPu, cMontant, cTaux};
        titres = {{cDes, U("Désignation")}, {cQte, U("Qté")}, {cPu, U("PU HT")}, {cMontant, U("Montant HT")}, {cTaux, U("TVA")}};
        largeurs[cDes] = 9.2;
        motsHt = {U("Total HT"), U("Total honoraires HT"), U("Montant HT")};
        mentions << U("Les débours sont des frais avancés pour le compte du client, hors du champ de la TVA.");
    }

    // The lines table.
    TkTableauLignesSix lignes(tirage, colonnes, cMontant, titres, largeurs);
    PoserGroupes(tirage, lignes, colonnes, groupes, f);
    Totaliser(f);

    const bool sansTva = franchise;
    const QList<std::pair<QString, double>> totaux =
        TotauxSix(tirage, f, sansTva, motsHt, motsTtc, motDejaRegle, {U("Solde à régler"), U("Reste à payer"), U("Net à payer")}, true);
    PoserTotauxSix(tirage, lignes, f, totaux, sansTva, autres, true);

    QStringList pied = mentions;
    if (avoir) pied << tirage.Un({U("Montant remboursé par virement sous 15 jours."), U("Cet avoir sera déduit de votre prochaine facture.")});
    else if (genre == gMusique)
        pied << U("Toute période commencée est due. Merci de rappeler le numéro d'adhérent avec votre règlement.");
    else
        pied << VirementSix(tirage, {U("Règlement par virement - IBAN FR76 "), U("Coordonnées bancaires : IBAN FR76 ")}, {U("CCBPFRPPNTE"), U("AGRIFRPP835"), U("CMCIFR2A")})
             << (professionnel ? U("Pénalités de retard : trois fois le taux d'intérêt légal ; indemnité forfaitaire pour frais de recouvrement : 40 €.")
                               : U("Aucun escompte pour paiement anticipé."));
    tirage.Texte(pied.join(u'\n'), false, 7);
    return d;
}

inline QStringList EcrireOnziemeSerie(const QString& AExtension, int AProducteur, int ANombre, const QString& ADossier) {
    return EcrireSerieEnBlocs(11, DessinerOnziemeSerie, AExtension, AProducteur, ANombre, ADossier);
}
