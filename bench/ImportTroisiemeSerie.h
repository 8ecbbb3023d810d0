#pragma once
// The import benchmark's third set of layouts, drawn with structures that neither the guessing's tests nor the
// first two sets use: abbreviated column headings (with a unit of measure), the delivery and billing blocks side
// by side, the order and delivery dates beside the issue date, long designations wrapped onto a second row, a
// frame beside the table on the rows of the lines, and a payment slip at the foot that repeats the number, the
// amount and the due date. Included by Kelto.Import.bench.cpp after its truth and page records.

// Draws the invoice AIndice of the third set and the page that shows it.
inline std::pair<TkFactureVraie, TkPage> DessinerTroisiemeSerie(int AIndice) {
    std::mt19937 h(uint32_t(AIndice) * 130363u + 97u);
    const auto de = [&](int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(h); };
    TkFactureVraie f;
    const int annee = de(2024, 2025);
    const std::vector<QString> prefixes = {U("F") + QString::number(annee) + U("-"), U("FV"), U("25-"), U("FCL/")};
    f.Numero = Un(h, prefixes) + QString::number(de(1, 9999)).rightJustified(4, u'0');
    f.Date = QDate(annee, 1, 1).addDays(de(20, 340));
    f.Echeance = f.Date.addDays(Un(h, std::vector<int>{30, 45, 60}));
    const QDate commande = f.Date.addDays(-de(5, 40)), livraison = f.Date.addDays(-de(0, 4));
    const std::vector<QString> clients = {U("Guérin & Mercier"), U("Les Ateliers du Rhône"), U("Clinique Saint-Roch"),
                                          U("Mairie de Vernon"), U("SAS Océane Distribution"), U("Collège Jules Ferry"),
                                          U("M. Bernard Lacroix"), U("Fromagerie Durand")};
    f.Client = Un(h, clients);
    const std::vector<QString> courtes = {U("Élagage"), U("Tonte de pelouse"), U("Désherbage"), U("Carottage béton"),
                                          U("Vidange"), U("Paramétrage poste"), U("Heure de main d'oeuvre"), U("Frais de port")};
    const std::vector<QString> longues = {U("Plantation d'arbustes, fourniture comprise et arrosage"),
                                          U("Remplacement de la pompe de relevage du sous-sol"),
                                          U("Tenue de la comptabilité et déclarations du mois"),
                                          U("Intervention sur le réseau informatique de l'accueil"),
                                          U("Fourniture et pose de menuiseries en aluminium"),
                                          U("Contrôle périodique des extincteurs et affichage")};
    const double tauxPrincipal = Un(h, std::vector<double>{20, 20, 10, 5.5});
    const bool deuxTaux = de(0, 3) == 0;
    for (int i = 0, n = de(1, 5); i < n; ++i) {
        TkLigneVraie l;
        l.Designation = de(0, 1) == 0 ? longues[size_t((AIndice * 3 + i * 5) % longues.size())]
                                      : courtes[size_t((AIndice * 5 + i * 3) % courtes.size())];
        l.Quantite = de(0, 3) == 0 ? de(1, 20) / 2.0 : de(1, 40);
        l.Prix = de(0, 1) == 0 ? de(4, 700) : de(250, 75000) / 100.0;
        l.Taux = deuxTaux && i % 2 == 1 ? (tauxPrincipal == 20 ? 10 : 20) : tauxPrincipal;
        l.Montant = Centimes(l.Quantite * l.Prix);
        f.Lignes.append(l);
        f.ParTaux[l.Taux].first += l.Montant;
    }
    Totaliser(f);

    TkPage p;
    const bool milliers = de(0, 1) == 0;
    const int formeDate = de(0, 1) == 0 ? 0 : 1, formeTaux = de(0, 2);
    const auto poser = [&](int ALigne, int AColonne, const QString& ATexte, int ATableau = -1) {
        p.Cases.append({ALigne, AColonne, ATexte, false, 0, ATableau});
    };
    const auto nombre = [&](int ALigne, int AColonne, double AV, const QString& ATexte, int ATableau) {
        p.Cases.append({ALigne, AColonne, ATexte, true, AV, ATableau});
    };
    const QString code = U("CLI") + QString::number(de(100, 999));
    poser(0, 0, Un(h, std::vector<QString>{U("Paysages Rivière"), U("Tech'Services Aubert"), U("Cabinet Lenoir Expertise"), U("Maintenance Fabre")}));
    poser(1, 0, QString::number(de(1, 60)) + U(" allée des ") + Un(h, std::vector<QString>{U("Cèdres"), U("Peupliers"), U("Ormes")}));
    poser(2, 0, Un(h, std::vector<QString>{U("37000 Tours"), U("49000 Angers"), U("80000 Amiens")}));
    poser(3, 0, U("SIRET 5") + QString::number(de(10000000, 99999999)) + U(" 00031"));
    // The title and number on the right, then the three dates: on one row, or one under the other, the issue date
    // among them in any place.
    poser(0, 4, Un(h, std::vector<QString>{U("FACTURE"), U("Facture")}));
    poser(1, 4, Un(h, std::vector<QString>{U("N° "), U("Facture n° "), U("Numéro : ")}) + f.Numero);
    QStringList dates = {Un(h, std::vector<QString>{U("Date de commande : "), U("Commande du ")}) + DateEcrite(commande, formeDate),
                         Un(h, std::vector<QString>{U("Date de livraison : "), U("Livré le ")}) + DateEcrite(livraison, formeDate)};
    dates.insert(de(0, 2), Un(h, std::vector<QString>{U("Date de facture : "), U("Date : "), U("Facturée le ")}) + DateEcrite(f.Date, formeDate));
    int l = 5;
    if (de(0, 1) == 0) {
        poser(l++, 0, dates.join(U("    ")));
    } else {
        for (const QString& d : dates) poser(l++, 0, d);
    }
    poser(l++, 0, U("Code client : ") + code);
    ++l;
    // The delivery and billing blocks side by side, in either order; the delivery block names a site of the client.
    const bool facturationAGauche = de(0, 1) == 0;
    const int colFacturation = facturationAGauche ? 0 : 4, colLivraison = facturationAGauche ? 4 : 0;
    const QString site = f.Client + Un(h, std::vector<QString>{U(" – Atelier"), U(" – Dépôt"), U(" – Chantier Nord")});
    poser(l, colFacturation, Un(h, std::vector<QString>{U("Adresse de facturation"), U("Facturé à :"), U("Facturation")}));
    poser(l, colLivraison, Un(h, std::vector<QString>{U("Adresse de livraison"), U("Livré à :"), U("Livraison")}));
    poser(l + 1, colFacturation, f.Client);
    poser(l + 1, colLivraison, site);
    poser(l + 2, colFacturation, QString::number(de(1, 90)) + U(" rue ") + Un(h, std::vector<QString>{U("Nationale"), U("du Moulin"), U("Carnot")}));
    poser(l + 2, colLivraison, U("ZA des ") + Un(h, std::vector<QString>{U("Landes"), U("Prés"), U("Grèves")}));
    poser(l + 3, colFacturation, Un(h, std::vector<QString>{U("27200 Vernon"), U("69003 Lyon"), U("17000 La Rochelle")}));
    poser(l + 3, colLivraison, Un(h, std::vector<QString>{U("27950 Saint-Marcel"), U("69200 Vénissieux"), U("17180 Périgny")}));
    l += 6;

    // The lines table under abbreviated headings; a frame beside it, on the rows of its lines, on one page in three.
    enum { cDes, cQte, cUnite, cPu, cTaux, cMontant };
    std::vector<int> colonnes = {cDes, cQte};
    if (de(0, 1) == 0) colonnes.push_back(cUnite);
    colonnes.push_back(cPu);
    if (de(0, 1) == 0) colonnes.insert(colonnes.end(), {cTaux, cMontant});
    else colonnes.insert(colonnes.end(), {cMontant, cTaux});
    const std::map<int, std::vector<QString>> titres = {
        {cDes, {U("Désig."), U("Désignation article"), U("Libellé art.")}},
        {cQte, {U("Qtité"), U("Qté fact."), U("Qté livr.")}},
        {cUnite, {U("UM"), U("U.V.")}},
        {cPu, {U("P.U."), U("PU net"), U("Px unit.")}},
        {cTaux, {U("Tx TVA"), U("TVA")}},
        {cMontant, {U("Mt HT"), U("Montant net"), U("Total H.T.")}}};
    const bool cadre = de(0, 2) == 0;
    for (size_t c = 0; c < colonnes.size(); ++c) {
        const QString titre = Un(h, titres.at(colonnes[c]));
        poser(l, int(c), titre, 0);
        const int k = colonnes[c];
        p.LargeursTableau.append(k == cDes ? 175 : k == cUnite ? 34 : std::max(50, int(LargeurHelvetica(titre, 9)) + 14));
        p.ADroite.append(k != cDes && k != cUnite);
    }
    int largeurTotale = 0;
    for (const int largeur : p.LargeursTableau) largeurTotale += largeur;
    // The designation gives way to the frame, or to the right margin.
    const int place = cadre ? 385 : 495;
    p.LargeursTableau[0] = std::max(140, p.LargeursTableau[0] - std::max(0, largeurTotale - place));
    largeurTotale = 0;
    for (const int largeur : p.LargeursTableau) largeurTotale += largeur;
    p.XCadre = 50 + largeurTotale + 16;
    const int enTete = l++;
    for (int i = 0; i < f.Lignes.size(); ++i, ++l) {
        const TkLigneVraie& v = f.Lignes[i];
        // A designation wider than its column goes on onto the row below, under itself.
        QString premier = v.Designation, suite;
        while (LargeurHelvetica(premier, 9) > p.LargeursTableau[0] - 8 && premier.contains(u' ')) {
            const qsizetype coupe = premier.lastIndexOf(u' ');
            suite = premier.mid(coupe + 1) + (suite.isEmpty() ? QString() : u' ' + suite);
            premier = premier.left(coupe);
        }
        for (size_t c = 0; c < colonnes.size(); ++c) {
            switch (colonnes[c]) {
            case cDes: poser(l, int(c), premier, 0); break;
            case cUnite: poser(l, int(c), Un(h, std::vector<QString>{U("U"), U("H"), U("M2"), U("FFT")}), 0); break;
            case cQte: nombre(l, int(c), v.Quantite, QString::number(v.Quantite).replace(u'.', u','), 0); break;
            case cPu: nombre(l, int(c), v.Prix, Montant(v.Prix, milliers), 0); break;
            case cTaux: nombre(l, int(c), v.Taux / 100, Taux(v.Taux, formeTaux), 0); break;
            case cMontant: nombre(l, int(c), v.Montant, Montant(v.Montant, milliers), 0); break;
            }
        }
        if (!suite.isEmpty()) {
            ++l;
            p.Cases.append({l, 0, suite, false, 0, 0, true});
        }
    }
    if (cadre) {
        const QStringList texte = {U("Livraison du ") + DateEcrite(livraison, formeDate),
                                   U("Bon d'intervention n° BI-") + QString::number(de(1000, 9999)),
                                   U("Technicien : ") + Un(h, std::vector<QString>{U("M. Roux"), U("Mme Petit"), U("M. Faure")})};
        for (int k = 0; k < texte.size(); ++k) p.Cases.append({enTete + k, int(colonnes.size()) + 1, texte[k], false, 0, 3});
        l = std::max(l, enTete + int(texte.size()));
    }
    ++l;
    const int dernier = int(colonnes.size()) - 1;
    const int colTotaux = colonnes.back() == cMontant ? dernier : dernier - 1;
    poser(l, colTotaux - 1, Un(h, std::vector<QString>{U("Total HT"), U("Total H.T."), U("Montant HT")}), 2);
    nombre(l++, colTotaux, f.Ht, Montant(f.Ht, milliers), 2);
    for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i) {
        poser(l, colTotaux - 1, U("TVA ") + Taux(i.key(), formeTaux), 2);
        nombre(l++, colTotaux, i->second, Montant(i->second, milliers), 2);
    }
    poser(l, colTotaux - 1, Un(h, std::vector<QString>{U("Total TTC"), U("Net à payer")}), 2);
    nombre(l++, colTotaux, f.Ttc, Montant(f.Ttc, milliers), 2);
    poser(l + 1, 0, U("Paiement à ") + QString::number(f.Date.daysTo(f.Echeance)) + U(" jours fin de facture."));
    l += 3;
    // The payment slip at the foot: the number, the amount and the due date again, with a date of its own.
    if (de(0, 1) == 0) {
        poser(l++, 0, U("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -"));
        poser(l++, 0, Un(h, std::vector<QString>{U("TALON À JOINDRE À VOTRE RÈGLEMENT"), U("Coupon de règlement")}));
        poser(l, 0, U("Facture ") + f.Numero);
        poser(l++, 4, U("Client ") + code);
        poser(l, 0, Un(h, std::vector<QString>{U("Date : "), U("À payer le ")}) + DateEcrite(f.Echeance, formeDate));
        poser(l++, 4, U("Montant : ") + Montant(f.Ttc, milliers) + U(" €"));
    }
    return {f, p};
}
