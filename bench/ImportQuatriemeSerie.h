#pragma once
// The import benchmark's fourth set of layouts, drawn with structures that none of the first three sets use: the
// quantity, the unit and the price written as one run of the text layer that stands under three headings (the
// workbook and the Word table keep them in their cells), the seller's and the client's blocks side by side each
// with its own SIRET and VAT number and the legal mentions naming the seller at the foot, titles in capitals (some
// of them deposit invoices), and the issue date, the due date and the client code side by side in one block, their
// labels on the row above. Included by Kelto.Import.bench.cpp after its truth and page records.

// Draws the invoice AIndice of the fourth set and the page that shows it.
inline std::pair<TkFactureVraie, TkPage> DessinerQuatriemeSerie(int AIndice) {
    std::mt19937 h(uint32_t(AIndice) * 15485863u + 211u);
    const auto de = [&](int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(h); };
    TkFactureVraie f;
    const std::vector<QString> prefixes = {U("FA"), U("F-"), U("2025/"), U("FAC-")};
    f.Numero = Un(h, prefixes) + QString::number(de(1, 9999)).rightJustified(4, u'0');
    f.Date = QDate(2025, 1, 1).addDays(de(0, 300));
    f.Echeance = f.Date.addDays(Un(h, std::vector<int>{15, 30, 60}));
    const std::vector<QString> clients = {U("EURL Bâtiment Dubois"), U("SASU Fournitures Thomas"), U("Crèche Les Lutins"),
                                          U("SARL Hervé Transports"), U("Restaurant La Marmite"), U("Cave Coopérative de Tain")};
    f.Client = Un(h, clients);
    const bool acompte = de(0, 5) == 0;
    const std::vector<QString> designations = {U("Pain de campagne 1 kg"), U("Croissants au beurre"), U("Farine de blé T65"),
                                               U("Levure fraîche"), U("Sachets kraft"), U("Livraison en tournée"),
                                               U("Tartelettes aux fruits"), U("Baguettes tradition")};
    const double tauxPrincipal = Un(h, std::vector<double>{5.5, 5.5, 20, 10});
    const int nLignes = acompte ? 1 : de(1, 6);
    for (int i = 0; i < nLignes; ++i) {
        TkLigneVraie l;
        if (acompte) {
            l.Designation = U("Acompte de ") + QString::number(Un(h, std::vector<int>{30, 40, 50})) + U(" % sur devis n° D2025-") +
                            QString::number(de(100, 999));
            l.Quantite = 1;
            l.Prix = de(200, 4000);
        } else {
            l.Designation = designations[size_t((AIndice * 3 + i * 5) % designations.size())];
            l.Quantite = de(1, 30);
            l.Prix = de(0, 2) == 0 ? de(2, 90) : de(30, 9000) / 100.0;
        }
        l.Taux = tauxPrincipal;
        l.Montant = Centimes(l.Quantite * l.Prix);
        f.Lignes.append(l);
        f.ParTaux[l.Taux].first += l.Montant;
    }
    Totaliser(f);

    TkPage p;
    const bool milliers = de(0, 1) == 0;
    const int formeDate = de(0, 1) == 0 ? 0 : 2, formeTaux = de(0, 2);
    const auto poser = [&](int ALigne, int AColonne, const QString& ATexte, int ATableau = -1) {
        p.Cases.append({ALigne, AColonne, ATexte, false, 0, ATableau});
    };
    const auto nombre = [&](int ALigne, int AColonne, double AV, const QString& ATexte, int ATableau) {
        p.Cases.append({ALigne, AColonne, ATexte, true, AV, ATableau});
    };
    // Free text in five columns across the page.
    p.XLibres = {50, 160, 270, 330, 440};
    // The title in capitals, the number beside it or under it.
    const QString titre = acompte ? Un(h, std::vector<QString>{U("FACTURE D'ACOMPTE"), U("FACTURE D’ACOMPTE")}) : U("FACTURE");
    if (de(0, 1) == 0) {
        poser(0, 0, titre + U(" N° ") + f.Numero);
    } else {
        poser(0, 0, titre);
        poser(1, 0, U("N° ") + f.Numero);
    }
    // The dates and the client code side by side in one block, their labels above them.
    const QString code = U("C") + QString::number(de(1000, 9999));
    QList<std::pair<QString, QString>> bloc = {
        {Un(h, std::vector<QString>{U("Date de facture"), U("Date d'émission"), U("Date")}), DateEcrite(f.Date, formeDate)},
        {Un(h, std::vector<QString>{U("Échéance"), U("Date d'échéance"), U("À régler avant le")}), DateEcrite(f.Echeance, formeDate)},
        {U("Code client"), code}};
    if (de(0, 2) == 0) std::swap(bloc[0], bloc[1]);
    for (int k = 0; k < bloc.size(); ++k) {
        poser(3, 2 + k, bloc[k].first);
        poser(4, 2 + k, bloc[k].second);
    }
    // The seller's block at the left, the client's at the right, each with its own identifiers under it.
    const QString vendeur = Un(h, std::vector<QString>{U("Les Rénovation de Plateau"), U("Boulangerie Mercier"), U("Atelier Jourdan"),
                                                        U("Maison Perrot et Fils")});
    const QString sirenVendeur = QString::number(de(300000000, 899999999)), sirenClient = QString::number(de(300000000, 899999999));
    const QString villeVendeur = Un(h, std::vector<QString>{U("14000 Caen"), U("51100 Reims"), U("21000 Dijon")});
    const int lb = 6;
    poser(lb, 0, vendeur);
    poser(lb + 1, 0, QString::number(de(1, 80)) + U(" rue ") + Un(h, std::vector<QString>{U("Écuyère"), U("de Vesle"), U("Chabot")}));
    poser(lb + 2, 0, villeVendeur);
    poser(lb + 3, 0, U("SIRET ") + sirenVendeur + U(" 00016"));
    poser(lb + 4, 0, U("TVA FR") + QString::number(de(10, 99)) + sirenVendeur);
    poser(lb, 3, f.Client);
    poser(lb + 1, 3, QString::number(de(1, 120)) + U(" avenue ") + Un(h, std::vector<QString>{U("de la Gare"), U("Carnot"), U("Foch")}));
    poser(lb + 2, 3, Un(h, std::vector<QString>{U("50100 Cherbourg"), U("08000 Charleville-Mézières"), U("26600 Tain-l'Hermitage")}));
    poser(lb + 3, 3, U("SIRET ") + sirenClient + U(" 00021"));
    poser(lb + 4, 3, U("TVA FR") + QString::number(de(10, 99)) + sirenClient);
    int l = lb + 7;

    // The lines table: the quantity, its unit and the price side by side; a text PDF writes them as one run.
    enum { cRef, cDes, cQte, cUnite, cPu, cTaux, cMontant };
    const std::vector<int> colonnes = {cRef, cDes, cQte, cUnite, cPu, cTaux, cMontant};
    const std::map<int, std::vector<QString>> titres = {
        {cRef, {U("Code produit"), U("Réf.")}},
        {cDes, {U("Fournitures et prestations"), U("Désignation")}},
        {cQte, {U("Qtité"), U("Quantité"), U("Qté")}},
        {cUnite, {U("UM"), U("Unité")}},
        {cPu, {U("Prix unitaire HT"), U("P.U. HT")}},
        {cTaux, {U("TVA"), U("Taux TVA")}},
        {cMontant, {U("total HT"), U("Montant HT")}}};
    for (size_t c = 0; c < colonnes.size(); ++c) {
        const QString t = Un(h, titres.at(colonnes[c]));
        poser(l, int(c), t, 0);
        const int k = colonnes[c];
        p.LargeursTableau.append(k == cDes ? 140 : k == cRef ? 66 : k == cUnite ? 36 : std::max(44, int(LargeurHelvetica(t, 9)) + 12));
        p.ADroite.append(k != cDes && k != cRef && k != cUnite);
    }
    ++l;
    const bool joint = de(0, 1) == 0;
    for (int i = 0; i < f.Lignes.size(); ++i, ++l) {
        const TkLigneVraie& v = f.Lignes[i];
        const QString unite = acompte ? U("forfait") : Un(h, std::vector<QString>{U("u"), U("kg"), U("lot")});
        for (size_t c = 0; c < colonnes.size(); ++c) {
            switch (colonnes[c]) {
            case cRef: poser(l, int(c), U("PRD") + QString::number(100 + (AIndice + i) % 800), 0); break;
            case cDes: poser(l, int(c), v.Designation, 0); break;
            case cQte: nombre(l, int(c), v.Quantite, QString::number(v.Quantite).replace(u'.', u','), 0); break;
            case cUnite: poser(l, int(c), unite, 0); break;
            case cPu: nombre(l, int(c), v.Prix, Montant(v.Prix, milliers), 0); break;
            case cTaux: nombre(l, int(c), v.Taux / 100, Taux(v.Taux, formeTaux), 0); break;
            case cMontant: nombre(l, int(c), v.Montant, Montant(v.Montant, milliers), 0); break;
            }
        }
        // The quantity's cell carries the three texts in the text layer, the unit's and the price's none.
        if (joint) {
            const qsizetype n = p.Cases.size();
            p.Cases[n - 5].Joints = 2;
        }
    }
    ++l;
    const int dernier = int(colonnes.size()) - 1;
    poser(l, dernier - 1, U("Total HT"), 2);
    nombre(l++, dernier, f.Ht, Montant(f.Ht, milliers), 2);
    for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i) {
        poser(l, dernier - 1, U("TVA ") + Taux(i.key(), formeTaux), 2);
        nombre(l++, dernier, i->second, Montant(i->second, milliers), 2);
    }
    poser(l, dernier - 1, U("Total TTC"), 2);
    nombre(l++, dernier, f.Ttc, Montant(f.Ttc, milliers), 2);
    if (acompte) poser(++l, 0, U("Acompte à valoir sur le devis accepté."));
    // The legal mentions at the foot name the seller.
    poser(l + 2, 0, vendeur + U(" – capital de ") + QString::number(de(1, 50) * 1000) + U(" € – SIRET ") + sirenVendeur + U(" 00016 – RCS ") +
                        villeVendeur.mid(6));
    return {f, p};
}
