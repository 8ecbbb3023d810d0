#pragma once
// The import benchmark's fifth set of layouts, drawn with the structures of lines tables that the first four sets do
// not use, one of them in each document (in turn, so that each is weighed alike): the amount under a heading no list
// of words knows and the price's heading on two rows; a discount column between the price and the amount; the
// quantity and its unit written in one cell; each line over two rows (its code and designation, then its figures); a
// table continued under its repeated header, with the subtotal carried at the foot of the first part and brought
// forward at the head of the second; prices with VAT, the total with VAT first and the amount without it "dont"; a
// price per hundred or per thousand with its base in a column of its own; section headings and subtotals inside the
// table. Each table has a rate column, as most do. Its wordings, names and figures are its own. Included by Kelto.Import.bench.cpp after its truth and page
// records.

// Draws the invoice AIndice of the fifth set and the page that shows it.
inline std::pair<TkFactureVraie, TkPage> DessinerCinquiemeSerie(int AIndice) {
    std::mt19937 h(uint32_t(AIndice) * 32452843u + 977u);
    const auto de = [&](int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(h); };
    enum { gInconnus, gRemise, gUniteJointe, gDeuxRangees, gSuite, gTtc, gBase, gSections, kGenres };
    const int genre = AIndice % kGenres;
    TkFactureVraie f;
    const std::vector<QString> prefixes = {U("FV"), U("25-"), U("VTE"), U("F25/")};
    f.Numero = Un(h, prefixes) + QString::number(de(10, 99999)).rightJustified(5, u'0');
    f.Date = QDate(2025, 1, 6).addDays(de(0, 320));
    f.Echeance = f.Date.addDays(Un(h, std::vector<int>{10, 30, 45}));
    const std::vector<QString> clients = {U("SARL Les Halles de Vesoul"), U("Épicerie Fine Martineau"), U("SAS Quincaillerie du Lac"),
                                          U("Traiteur Bonnaventure"), U("EURL Atelier Sorel"), U("Hôtel des Remparts")};
    f.Client = Un(h, clients);
    const std::vector<QString> articles = {U("Nougat de l'Abbaye 250g"), U("Vis inox TF 4x40"), U("Terrine de campagne"),
                                           U("Huile d'olive vierge 1 L"), U("Cheville nylon 8 mm"), U("Rillettes du Mans 500g"),
                                           U("Miel de châtaignier"), U("Boulon HM 10x60"), U("Pâté en croûte"), U("Confiture d'abricot")};
    const std::vector<QString> codes = {U("NG250"), U("VX440"), U("TR-CA"), U("HO1L"), U("CN08"), U("RM500"), U("MCH"), U("BH1060"),
                                        U("PEC"), U("CFAB")};
    const double taux = genre == gTtc ? Un(h, std::vector<double>{20, 10, 5.5}) : Un(h, std::vector<double>{20, 20, 10, 5.5});
    const int nLignes = genre == gSuite ? de(6, 10) : genre == gSections ? 4 : de(2, 5);

    // The truth of each line: the price is the net price without VAT of one unit, as a draft keeps it.
    struct TkLigneDessinee {
        QString Code;
        int Remise = 0;     // percent
        int Base = 1;       // the price is for this many units
        double PrixEcrit = 0;  // as printed: gross, with VAT, or per its base
        double MontantEcrit = 0;
        QString Unite;
    };
    QList<TkLigneDessinee> dessins;
    for (int i = 0; i < nLignes; ++i) {
        TkLigneVraie l;
        TkLigneDessinee d;
        const size_t k = size_t((AIndice * 3 + i * 7) % articles.size());
        l.Designation = articles[k];
        d.Code = codes[k];
        l.Taux = taux;
        d.Unite = Un(h, std::vector<QString>{U("Unit(s)"), U("kg"), U("h"), U("u")});
        l.Quantite = d.Unite == U("kg") ? de(500, 20000) / 1000.0 : de(1, 40);
        if (genre == gTtc) {
            // A price without VAT whose price with VAT falls on the cent: 5 cents at 20 %, 10 at 10 %, 2 euros at 5,5 %.
            const double pas = taux == 20 ? 0.05 : taux == 10 ? 0.1 : 2;
            l.Quantite = de(1, 24);
            l.Prix = de(2, 400) * pas;
            d.PrixEcrit = Centimes(l.Prix * (1 + taux / 100));
            l.Montant = Centimes(l.Quantite * l.Prix);
            d.MontantEcrit = Centimes(l.Quantite * d.PrixEcrit);
        } else if (genre == gBase) {
            d.Base = Un(h, std::vector<int>{100, 1000});
            l.Quantite = de(1, 40) * (d.Base / 10);
            d.PrixEcrit = de(500, 9000) / 100.0;
            l.Prix = d.PrixEcrit / d.Base;
            l.Montant = Centimes(l.Quantite * d.PrixEcrit / d.Base);
            d.MontantEcrit = l.Montant;
        } else if (genre == gRemise) {
            d.Remise = Un(h, std::vector<int>{0, 5, 10, 10, 15});
            d.PrixEcrit = de(100, 9000) / 100.0;
            l.Prix = d.PrixEcrit * (100 - d.Remise) / 100;
            l.Montant = Centimes(l.Quantite * l.Prix);
            d.MontantEcrit = l.Montant;
        } else {
            d.PrixEcrit = de(0, 2) == 0 ? de(2, 60) : de(150, 12000) / 100.0;
            l.Prix = d.PrixEcrit;
            l.Montant = Centimes(l.Quantite * l.Prix);
            d.MontantEcrit = l.Montant;
        }
        f.Lignes.append(l);
        dessins.append(d);
        f.ParTaux[l.Taux].first += l.Montant;
    }
    Totaliser(f);

    TkPage p;
    const bool milliers = de(0, 1) == 0;
    const auto poser = [&](int ALigne, int AColonne, const QString& ATexte, int ATableau = -1) {
        p.Cases.append({ALigne, AColonne, ATexte, false, 0, ATableau});
    };
    const auto nombre = [&](int ALigne, int AColonne, double AV, const QString& ATexte, int ATableau) {
        p.Cases.append({ALigne, AColonne, ATexte, true, AV, ATableau});
    };
    const auto quantite = [](double AQ) { return QString::number(AQ, 'f', AQ == std::floor(AQ) ? 0 : 3).replace(u'.', u','); };

    // The seller at the left, the title, number and dates at the right, the client under them.
    const QString vendeur = Un(h, std::vector<QString>{U("Comptoir Varennes"), U("Maison Lhuillier"), U("Distribution Quérel")});
    poser(0, 0, vendeur);
    poser(1, 0, QString::number(de(2, 90)) + U(" quai ") + Un(h, std::vector<QString>{U("des Chartrons"), U("Saint-Antoine"), U("Lunel")}));
    poser(2, 0, Un(h, std::vector<QString>{U("33000 Bordeaux"), U("69002 Lyon"), U("25000 Besançon")}));
    poser(3, 0, U("SIRET 4") + QString::number(de(10000000, 99999999)) + U(" 00027"));
    poser(0, 4, U("FACTURE N° ") + f.Numero);
    poser(1, 4, U("Date : ") + DateEcrite(f.Date, 0));
    poser(2, 4, U("Échéance : ") + DateEcrite(f.Echeance, 0));
    poser(5, 4, U("Client :"));
    poser(6, 4, f.Client);
    poser(7, 4, QString::number(de(1, 60)) + U(" rue ") + Un(h, std::vector<QString>{U("Gambetta"), U("du Bourg"), U("Pasteur")}));
    poser(8, 4, Un(h, std::vector<QString>{U("70000 Vesoul"), U("74000 Annecy"), U("86000 Poitiers")}));
    int l = 11;

    // The columns of the lines table, by the structure drawn.
    enum { cCode, cDes, cQte, cPu, cRemise, cBase, cTaux, cMontant };
    std::vector<int> colonnes = {cDes, cQte, cPu, cTaux, cMontant};
    if (genre == gRemise) colonnes = {cDes, cQte, cPu, cRemise, cTaux, cMontant};
    if (genre == gBase) colonnes = {cDes, cQte, cPu, cBase, cTaux, cMontant};
    if (genre == gDeuxRangees) colonnes = {cCode, cDes, cQte, cPu, cTaux, cMontant};
    std::map<int, std::pair<QString, QString>> titres = {
        {cCode, {U("Code"), {}}},
        {cDes, {Un(h, std::vector<QString>{U("Désignation"), U("Article"), U("Libellé")}), {}}},
        {cQte, {Un(h, std::vector<QString>{U("Qté"), U("Quantité")}), {}}},
        {cPu, {U("P.U. HT"), {}}},
        {cRemise, {U("Rem."), {}}},
        {cBase, {U("Base prix"), {}}},
        {cTaux, {Un(h, std::vector<QString>{U("TVA"), U("Tx TVA")}), {}}},
        {cMontant, {U("Montant HT"), {}}}};
    if (genre == gInconnus) {
        titres[cPu] = {U("Prix"), U("unitaire")};
        titres[cMontant] = {Un(h, std::vector<QString>{U("Prix HT"), U("Valeur"), U("Net")}), {}};
    }
    if (genre == gTtc) {
        titres[cPu] = {U("Prix TTC"), {}};
        titres[cMontant] = {U("Montant TTC"), {}};
    }
    if (genre == gBase) titres[cPu] = {U("Prix"), {}};
    const bool deuxRangs = genre == gInconnus;
    const auto enTete = [&](int ALigne) {
        for (size_t c = 0; c < colonnes.size(); ++c) {
            const auto& [haut, bas] = titres.at(colonnes[c]);
            poser(ALigne, int(c), haut, 0);
            if (deuxRangs && !bas.isEmpty()) poser(ALigne + 1, int(c), bas, 0);
        }
        return ALigne + (deuxRangs ? 2 : 1);
    };
    for (size_t c = 0; c < colonnes.size(); ++c) {
        const int k = colonnes[c];
        p.LargeursTableau.append(k == cDes ? 170 : k == cCode ? 52 : k == cRemise ? 40 : k == cBase ? 54 : k == cTaux ? 44 : 66);
        p.ADroite.append(k != cDes && k != cCode);
    }
    l = enTete(l);
    const int colMontant = int(colonnes.size()) - 1;
    const auto ligne = [&](int i, int ALigne) {
        const TkLigneVraie& v = f.Lignes[i];
        const TkLigneDessinee& d = dessins[i];
        for (size_t c = 0; c < colonnes.size(); ++c) {
            switch (colonnes[c]) {
            case cCode: poser(ALigne, int(c), d.Code, 0); break;
            case cDes: poser(ALigne, int(c), v.Designation, 0); break;
            case cQte:
                if (genre == gUniteJointe) poser(ALigne, int(c), quantite(v.Quantite) + u' ' + d.Unite, 0);
                else nombre(ALigne, int(c), v.Quantite, quantite(v.Quantite), 0);
                break;
            case cPu: nombre(ALigne, int(c), d.PrixEcrit, Montant(d.PrixEcrit, milliers) + (genre == gRemise ? U(" €") : QString()), 0); break;
            case cRemise: nombre(ALigne, int(c), d.Remise / 100.0, QString::number(d.Remise) + u'%', 0); break;
            case cBase: poser(ALigne, int(c), u'/' + QString::number(d.Base), 0); break;
            case cTaux: nombre(ALigne, int(c), v.Taux / 100, Taux(v.Taux, 0), 0); break;
            case cMontant: nombre(ALigne, int(c), d.MontantEcrit, Montant(d.MontantEcrit, milliers), 0); break;
            }
        }
    };
    // A line over two rows: its code and designation, then its figures under them.
    const auto ligneSurDeuxRangees = [&](int i, int ALigne) {
        const TkLigneVraie& v = f.Lignes[i];
        const TkLigneDessinee& d = dessins[i];
        poser(ALigne, 0, d.Code, 0);
        poser(ALigne, 1, v.Designation, 0);
        nombre(ALigne + 1, 2, v.Quantite, quantite(v.Quantite), 0);
        nombre(ALigne + 1, 3, d.PrixEcrit, Montant(d.PrixEcrit, milliers), 0);
        nombre(ALigne + 1, 4, v.Taux / 100, Taux(v.Taux, 0), 0);
        nombre(ALigne + 1, 5, d.MontantEcrit, Montant(d.MontantEcrit, milliers), 0);
    };
    if (genre == gDeuxRangees) {
        for (int i = 0; i < f.Lignes.size(); ++i, l += 2) ligneSurDeuxRangees(i, l);
    } else if (genre == gSuite) {
        const int coupe = int(f.Lignes.size()) / 2;
        double report = 0;
        for (int i = 0; i < coupe; ++i, ++l) {
            ligne(i, l);
            report += f.Lignes[i].Montant;
        }
        report = Centimes(report);
        poser(l, colMontant - 1, Un(h, std::vector<QString>{U("Total HT à reporter"), U("Sous-total HT à reporter"), U("À reporter")}), 2);
        nombre(l++, colMontant, report, Montant(report, milliers), 2);
        l += 2;
        poser(l++, 0, U("Facture ") + f.Numero + U(" – suite (page 2/2)"));
        l = enTete(l + 1);
        poser(l, colMontant - 1, Un(h, std::vector<QString>{U("Report HT page précédente"), U("Report"), U("Report HT")}), 2);
        nombre(l++, colMontant, report, Montant(report, milliers), 2);
        for (int i = coupe; i < f.Lignes.size(); ++i, ++l) ligne(i, l);
    } else if (genre == gSections) {
        const std::vector<QString> sections = {U("Rayon BOUCHERIE"), U("Famille : Visserie"), U("Rayon ÉPICERIE"), U("Famille : Quincaillerie")};
        for (int s = 0; s < 2; ++s) {
            poser(l++, 0, sections[size_t((AIndice + s) % sections.size())], 0);
            double sousTotal = 0;
            for (int i = 2 * s; i < 2 * s + 2; ++i, ++l) {
                ligne(i, l);
                sousTotal += f.Lignes[i].Montant;
            }
            poser(l, 0, U("Sous-total"), 0);
            nombre(l++, colMontant, Centimes(sousTotal), Montant(Centimes(sousTotal), milliers), 0);
        }
    } else {
        for (int i = 0; i < f.Lignes.size(); ++i, ++l) ligne(i, l);
    }
    ++l;
    if (genre == gTtc) {
        // The total with VAT first, the amount without VAT and the VAT it holds under it.
        poser(l, colMontant - 1, U("Total TTC"), 2);
        nombre(l++, colMontant, f.Ttc, Montant(f.Ttc, milliers), 2);
        poser(l, colMontant - 1, U("dont HT"), 2);
        nombre(l++, colMontant, f.Ht, Montant(f.Ht, milliers), 2);
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i) {
            poser(l, colMontant - 1, U("dont TVA ") + Taux(i.key(), 0), 2);
            nombre(l++, colMontant, i->second, Montant(i->second, milliers), 2);
        }
    } else {
        poser(l, colMontant - 1, U("Total HT"), 2);
        nombre(l++, colMontant, f.Ht, Montant(f.Ht, milliers), 2);
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i) {
            poser(l, colMontant - 1, U("TVA ") + Taux(i.key(), 0), 2);
            nombre(l++, colMontant, i->second, Montant(i->second, milliers), 2);
        }
        poser(l, colMontant - 1, U("Total TTC"), 2);
        nombre(l++, colMontant, f.Ttc, Montant(f.Ttc, milliers), 2);
    }
    poser(l + 2, 0, U("Paiement à ") + QString::number(f.Date.daysTo(f.Echeance)) + U(" jours par virement."));
    return {f, p};
}
