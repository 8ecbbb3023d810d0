/*
 * Builds one synthetic invoice per index and returns two views of it: the expected values, and the
 * grid of cells a reader would see. The values are filled and totalled first, then the page is
 * laid out from top to bottom by writing them into cells, so both views agree. One generator
 * seeded from the index feeds the draws, so adding, removing or moving a draw changes what follows
 * it for the same index. The row counter carries the layout downwards, and each block starts where
 * the previous one left it.
 */
#pragma once
// The import benchmark's second set of layouts, drawn with wordings and structures that neither the guessing's
// tests nor the first set use: labelled values chained on one line, a client code near the client, a
// traditional label before its name, per-line VAT and TTC columns, a date or article-code column first, totals
// in a boxed panel, a VAT breakdown table under the lines, deposit invoices. Included by
// Kelto.Import.bench.cpp after its truth and page records.

// Draws the invoice AIndice of the second set and the page that shows it.
inline std::pair<TkFactureVraie, TkPage> DessinerSecondeSerie(int AIndice) {
    // The unsigned product wraps without overflow, and since the multiplier is odd, two different
    // indexes never share a seed.
    std::mt19937 h(uint32_t(AIndice) * 104729u + 31u);
    // Both bounds are included, so de(0, 6) == 0 holds one time in seven.
    const auto de = [&](int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(h); };
    TkFactureVraie f;
    const std::vector<QString> prefixes = {U("F-"), U("VT"), U("24/"), U("FC-2024-"), U("A")};
    // Padding keeps five digits after the prefix: 42 drawn with "F-" gives "F-00042".
    f.Numero = Un(h, prefixes) + QString::number(de(1, 99999)).rightJustified(5, u'0');
    f.Date = QDate(2024, 1, 1).addDays(de(0, 700));
    f.Echeance = f.Date.addDays(Un(h, std::vector<int>{10, 30, 30, 45}));
    const std::vector<QString> clients = {U("Garage Lemaire"), U("SCI Les Tilleuls"), U("Pharmacie Centrale"), U("Mme Sophie Arnaud"),
                                          U("Domaine de Valcourt"), U("SARL Picard Frères"), U("Association Horizon"), U("Hôtel du Lac")};
    f.Client = Un(h, clients);
    const bool acompte = de(0, 6) == 0;
    const std::vector<QString> designations = {
        U("Révision complète"), U("Câblage du tableau"), U("Fourniture de radiateurs"), U("Heures de manutention"),
        U("Abonnement mensuel"), U("Traduction technique"), U("Reprise d'enduit"), U("Taille de haies"),
        U("Diagnostic énergétique"), U("Dépannage urgent"), U("Pose de faïence"), U("Location de benne")};
    const double tauxPrincipal = Un(h, std::vector<double>{20, 20, 10, 5.5});
    // Short-circuiting means a deposit invoice makes no draw here. With a single line the flag has
    // no effect, since only odd line indexes take the second rate.
    const bool deuxTaux = !acompte && de(0, 2) == 0;
    const int nLignes = acompte ? 1 : de(1, 6);
    for (int i = 0; i < nLignes; ++i) {
        TkLigneVraie l;
        if (acompte) {
            const int part = Un(h, std::vector<int>{20, 30, 40, 50});
            l.Designation = U("Acompte de ") + QString::number(part) + U(" % sur devis D-") + QString::number(de(100, 999));
            l.Quantite = 1;
            l.Prix = de(20000, 900000) / 100.0;
        } else {
            // Stepping by 5 through 12 entries cannot repeat within the six lines at most: index 1
            // takes entries 7, 0, 5, 10, 3, 8.
            l.Designation = designations[size_t((AIndice * 7 + i * 5) % designations.size())];
            // One line in four gets a quantity in quarters, from 0.25 to 4; the others get a whole
            // number from 1 to 30.
            l.Quantite = de(0, 3) == 0 ? de(1, 16) / 4.0 : de(1, 30);
            l.Prix = de(0, 1) == 0 ? de(3, 600) : de(300, 60000) / 100.0;
        }
        // The second rate always differs from the main one: 20 is paired with 5.5, while 10 and
        // 5.5 are paired with 20.
        l.Taux = deuxTaux && i % 2 == 1 ? (tauxPrincipal == 20 ? 5.5 : 20) : tauxPrincipal;
        l.Montant = Centimes(l.Quantite * l.Prix);
        f.Lignes.append(l);
        // Accumulates the line amounts as printed, after Centimes, rather than the raw products. A
        // rate met for the first time starts from zero.
        f.ParTaux[l.Taux].first += l.Montant;
    }
    // Must come after the loop, once the lines and the bases per rate are complete; the totals
    // printed below are read from f after this call.
    Totaliser(f);

    TkPage p;
    const bool milliers = de(0, 1) == 0;
    // Drawn once for the whole page, so that both dates share one form and so do all the rates.
    const int formeDate = de(0, 2), formeTaux = de(0, 2);
    // Places plain text. The last argument groups cells into a table: -1 is outside any, 0 the
    // lines, 1 the breakdown and the boxed panel, 2 the unboxed totals.
    const auto poser = [&](int ALigne, int AColonne, const QString& ATexte, int ATableau = -1) {
        p.Cases.append({ALigne, AColonne, ATexte, false, 0, ATableau});
    };
    // Places a numeric cell holding both the exact value and its printed wording, which can
    // differ: a 20 % rate is stored as 0.2.
    const auto nombre = [&](int ALigne, int AColonne, double AV, const QString& ATexte, int ATableau) {
        p.Cases.append({ALigne, AColonne, ATexte, true, AV, ATableau});
    };
    // Drawn for every invoice, but printed only when formeCode is 0 or 1; it is not kept in f.
    const QString code = Un(h, std::vector<QString>{U("CL"), U("C"), U("411")}) + QString::number(de(1000, 9999));
    // The seller, top left.
    poser(0, 0, Un(h, std::vector<QString>{U("Plomberie Chauvin"), U("Studio Delorme"), U("Jardins Masson EURL"), U("Électro Vidal")}));
    poser(1, 0, QString::number(de(1, 80)) + U(" chemin des ") + Un(h, std::vector<QString>{U("Vignes"), U("Saules"), U("Forges")}));
    poser(2, 0, Un(h, std::vector<QString>{U("86000 Poitiers"), U("25000 Besançon"), U("64100 Bayonne")}));
    poser(3, 0, U("SIRET 4") + QString::number(de(10000000, 99999999)) + U(" 00027"));
    int l = 5;
    // The title, then the number, dates and client code: chained on one line, or each on its own.
    poser(l++, 0, acompte ? U("FACTURE D'ACOMPTE") : Un(h, std::vector<QString>{U("FACTURE"), U("Facture")}));
    const bool chaine = de(0, 1) == 0;
    const int formeCode = de(0, 2);  // 0 in the chain or under the block, 1 "Compte client" above the name, 2 "Doit :"
    if (chaine) {
        const QString tiret = Un(h, std::vector<QString>{U(" – "), U(" | "), U(" - ")});
        QStringList morceaux = {Un(h, std::vector<QString>{U("Réf. : "), U("Pièce n° "), U("Numéro : ")}) + f.Numero,
                                Un(h, std::vector<QString>{U("Facturé le : "), U("Date : "), U("Émise le ")}) + DateEcrite(f.Date, formeDate),
                                Un(h, std::vector<QString>{U("À régler le : "), U("Échéance : "), U("Exigible le ")}) + DateEcrite(f.Echeance, formeDate)};
        if (formeCode == 0) morceaux.append(U("Client n° : ") + code);
        poser(l++, 0, morceaux.join(tiret));
    } else {
        poser(l++, 0, Un(h, std::vector<QString>{U("Pièce n° "), U("Facture n° "), U("Référence : ")}) + f.Numero);
        poser(l++, 0, Un(h, std::vector<QString>{U("En date du "), U("Date de la pièce : "), U("Le ")}) + DateEcrite(f.Date, formeDate));
        poser(l++, 0, Un(h, std::vector<QString>{U("Exigible le "), U("Paiement au plus tard le "), U("Échéance : ")}) + DateEcrite(f.Echeance, formeDate));
        if (formeCode == 0) poser(l++, 0, U("Client n° : ") + code);
    }
    // The client block on the right, its code near it.
    int lc = 5;
    if (formeCode == 1) poser(lc++, 4, U("Compte client : ") + code);
    poser(lc++, 4, formeCode == 2 ? U("Doit : ") + f.Client : f.Client);
    poser(lc++, 4, QString::number(de(1, 150)) + U(" boulevard ") + Un(h, std::vector<QString>{U("Voltaire"), U("Gambetta"), U("Pasteur")}));
    poser(lc++, 4, Un(h, std::vector<QString>{U("33000 Bordeaux"), U("59000 Lille"), U("67000 Strasbourg"), U("06000 Nice")}));
    // Resumes below the longer block. Chained with formeCode 1, the left ends at 7 and the right
    // at 9, so the table heading lands on row 11.
    l = std::max(l, lc) + 2;

    // The lines table: a date or a code column may come first; per-line VAT and TTC columns may follow the amount.
    enum { cDes, cQte, cPu, cTaux, cMontant, cTva, cTtc, cDate, cCode };
    // Holds the column kinds in printed order; a kind's position here is its grid column, for
    // headings, widths and values alike.
    std::vector<int> colonnes;
    const int premiere = de(0, 2);
    if (premiere == 1) colonnes.push_back(cDate);
    if (premiere == 2) colonnes.push_back(cCode);
    colonnes.insert(colonnes.end(), {cDes, cQte, cPu});
    const int suite = de(0, 2);
    if (suite == 0) colonnes.insert(colonnes.end(), {cTaux, cMontant});
    if (suite == 1) colonnes.insert(colonnes.end(), {cMontant, cTaux, cTva, cTtc});
    if (suite == 2) colonnes.insert(colonnes.end(), {cTaux, cMontant, cTtc});
    // Every kind that can enter colonnes needs an entry, because at() throws on a missing key.
    const std::map<int, std::vector<QString>> titres = {
        {cDate, {U("Date"), U("Le")}},           {cCode, {U("Code"), U("Article")}},
        {cDes, {U("Désignation"), U("Libellé"), U("Description")}},
        {cQte, {U("Qté"), U("Quantité")}},       {cPu, {U("PU HT"), U("Prix unit. HT")}},
        {cTaux, {U("TVA"), U("Taux")}},          {cMontant, {U("Montant HT"), U("Total HT")}},
        {cTva, {U("Montant TVA"), U("TVA €")}},  {cTtc, {U("Montant TTC"), U("Total TTC")}}};
    for (size_t c = 0; c < colonnes.size(); ++c) {
        const QString titre = Un(h, titres.at(colonnes[c]));
        poser(l, int(c), colonnes[c] == cCode && titre == U("Article") ? U("Réf. article") : titre, 0);
        const int k = colonnes[c];
        // Widths and alignments are appended in step, one per column. Numeric columns follow their
        // heading's width, with a floor of 52.
        p.LargeursTableau.append(k == cDes ? 170 : k == cDate ? 58 : k == cCode ? 50 : std::max(52, int(LargeurHelvetica(titre, 9)) + 12));
        p.ADroite.append(k != cDes && k != cCode && k != cDate);
    }
    int largeurTotale = 0;
    for (const int largeur : p.LargeursTableau) largeurTotale += largeur;
    const size_t des = size_t(std::find(colonnes.begin(), colonnes.end(), int(cDes)) - colonnes.begin());
    // Only the description column absorbs the excess over 495, and never drops below 130. With a
    // date, all optional amounts and numeric columns at 52, the sum is 540: 170 - 45 = 125 is
    // raised to 130, leaving 500.
    p.LargeursTableau[qsizetype(des)] = std::max(130, p.LargeursTableau[qsizetype(des)] - std::max(0, largeurTotale - 495));
    ++l;
    for (int i = 0; i < f.Lignes.size(); ++i, ++l) {
        const TkLigneVraie& v = f.Lignes[i];
        // Serves only the per-line VAT and TTC cells; it does not feed back into f.
        const double tva = Centimes(v.Montant * v.Taux / 100);
        for (size_t c = 0; c < colonnes.size(); ++c) {
            switch (colonnes[c]) {
            // Line dates run backwards from the day before the invoice, so none equals the invoice
            // date.
            case cDate: poser(l, int(c), f.Date.addDays(-i - 1).toString(QStringLiteral("dd/MM/yy")), 0); break;
            // Computed without a draw and kept between 1000 and 9999: index 1, third line, gives
            // 13 + 14 = 27, hence "A1027".
            case cCode: poser(l, int(c), U("A") + QString::number(1000 + (AIndice * 13 + i * 7) % 9000), 0); break;
            case cDes: poser(l, int(c), v.Designation, 0); break;
            case cQte: nombre(l, int(c), v.Quantite, QString::number(v.Quantite).replace(u'.', u','), 0); break;
            case cPu: nombre(l, int(c), v.Prix, Montant(v.Prix, milliers), 0); break;
            case cTaux: nombre(l, int(c), v.Taux / 100, Taux(v.Taux, formeTaux), 0); break;
            case cMontant: nombre(l, int(c), v.Montant, Montant(v.Montant, milliers), 0); break;
            case cTva: nombre(l, int(c), tva, Montant(tva, milliers), 0); break;
            case cTtc: nombre(l, int(c), Centimes(v.Montant + tva), Montant(Centimes(v.Montant + tva), milliers), 0); break;
            }
        }
    }
    ++l;
    // A VAT breakdown right under the lines (a rate, its base, its VAT; no designation), then the totals: under the
    // amounts, or in a boxed panel.
    if (de(0, 1) == 0) {
        poser(l++, 0, Un(h, std::vector<QString>{U("Ventilation par taux"), U("Détail de la TVA"), U("Récapitulatif TVA")}));
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i, ++l) {
            // The key is a percentage, so it is divided by 100 like the rate cells of the lines.
            nombre(l, 0, i.key() / 100, Taux(i.key(), formeTaux), 1);
            nombre(l, 1, i->first, Montant(i->first, milliers), 1);
            nombre(l, 2, i->second, Montant(i->second, milliers), 1);
        }
        ++l;
    }
    // The last column is the HT amount in the shortest layout and the TTC amount in the other two.
    // There are at least five columns, so dernier - 1 is always valid.
    const int dernier = int(colonnes.size()) - 1;
    const std::vector<QString> motsHt = {U("Total HT"), U("Total hors taxes"), U("Montant net HT")};
    const std::vector<QString> motsTtc = {U("Total TTC"), U("Net à payer TTC"), U("Montant TTC")};
    const bool encadre = de(0, 1) == 0;
    // Writes one total and moves down a row; l is captured by reference, and only the second call
    // advances it, so label and value share a row.
    const auto total = [&](const QString& ALibelle, double AV) {
        if (encadre) {
            poser(l, 1, ALibelle, 1);
            nombre(l++, 2, AV, Montant(AV, milliers) + U(" €"), 1);
        } else {
            poser(l, dernier - 1, ALibelle, 2);
            nombre(l++, dernier, AV, Montant(AV, milliers), 2);
        }
    };
    total(Un(h, motsHt), f.Ht);
    total(Un(h, std::vector<QString>{U("Total TVA"), U("Montant TVA"), U("TVA")}), f.Tva);
    total(Un(h, motsTtc), f.Ttc);
    if (acompte) {
        // The quote's total is a larger amount than the invoice's and is placed as plain text,
        // absent from f: a TTC of 1200 with factor 2.5 prints 3000.
        const double devis = Centimes(f.Ttc * Un(h, std::vector<double>{2, 2.5, 10.0 / 3, 5}));
        poser(l + 1, 0, U("Montant total du devis : ") + Montant(devis, milliers) + U(" € TTC"));
        // Moves past the quote's row, so that a blank row still separates it from the conditions.
        l += 1;
    }
    // The delay is recomputed from the two dates, so it matches the printed due date.
    poser(l + 2, 0, U("Conditions : paiement à ") + QString::number(f.Date.daysTo(f.Echeance)) + U(" jours, par virement."));
    return {f, p};
}
