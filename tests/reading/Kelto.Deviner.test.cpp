// The records of a reading, the words the guessing matches, and the signature
// of a sheet's layout.
#include "DevinerTests.h"

// ---- The records of a reading ----

TEST(Lecture, FraicheToutAZero) {
    // A default-built record must already read as "nothing found", since a reader fills in just
    // what it recognises and leaves the rest at these values.
    const TkLecture l;
    EXPECT_EQ(l.Feuille, 0);
    EXPECT_TRUE(l.Numero.isEmpty() && l.Client.isEmpty() && l.Signature.isEmpty());
    EXPECT_TRUE(l.DateFacture.EstVide() && l.DateEcheance.EstVide());
    EXPECT_TRUE(l.Lignes.isEmpty() && l.Tva.isEmpty() && l.Remarques.isEmpty() && l.TextesEcartes.isEmpty());
    EXPECT_EQ(l.Colonnes, TkColonnesLignes());
    EXPECT_EQ(l.TotalHt, 0);
    // The cast walks the fields by ordinal, so a field added to the enumeration is covered as soon
    // as kNbChampsDoc grows; the ordinal is printed on failure to tell which one it was.
    for (int i = 0; i < kNbChampsDoc; ++i) EXPECT_FALSE(SourceDuChamp(l, TkChampDoc(i)).Trouvee()) << i;
    EXPECT_FALSE(l.TotalHtTrouve());
    EXPECT_FALSE(l.TotalTtcTrouve());
    EXPECT_FALSE(l.TotalTvaTrouve());
    // The absence of a rate is -1 and not 0, because 0 is a rate that a VAT row can really carry.
    EXPECT_EQ(l.TauxUnique(), -1);
}

TEST(Lecture, TauxUnique) {
    // Rates of -1 are unread and are passed over, so -1 and 5.5 give 5.5. The others must agree
    // within a small tolerance: 20 and 20.0005 are one rate, and 20 itself comes back rather than
    // a mean, while 20 and 20.002 are two and give -1.
    const struct Cas {
        QList<double> Taux;
        double Attendu;
    } cas[] = {
        {{20, 20.0005}, 20},
        {{20, 10}, -1},
        {{-1, 5.5}, 5.5},
        {{5.5, -1, 5.5}, 5.5},
        {{0, 0}, 0},
        {{-1}, -1},
        {{}, -1},
        {{20, 20.002}, -1},
    };
    for (const Cas& k : cas) {
        TkLecture l;
        // The amount stays 0 and the source empty on purpose: the check on TotalTvaTrouve below
        // then depends on nothing but the presence of a row.
        for (const double t : k.Taux) l.Tva.append(TkTvaLue{t, 0, TkSource()});
        EXPECT_EQ(l.TauxUnique(), k.Attendu) << k.Taux.size();
        // A VAT row counts as read whatever its rate and amount.
        EXPECT_EQ(l.TotalTvaTrouve(), !k.Taux.isEmpty());
    }
}

TEST(Lecture, SourcesEtChamps) {
    // The arguments are row then column, the reverse of the order in which "B3" is written.
    EXPECT_EQ(S(SourceEn(3, 2).Ref()), "B3");
    EXPECT_TRUE(SourceEn(3, 2).Trouvee());
    // The last cell of an xlsx sheet needs three letters: 16384 = 24 x 676 + 6 x 26 + 4, which
    // gives X, F, D.
    EXPECT_EQ(S(SourceEn(1048576, 16384).Ref()), "XFD1048576");
    EXPECT_TRUE(TkSource().Ref().isEmpty());
    // Rows count from 1, so a row of 0 means no place at all, even with a valid column beside it.
    EXPECT_TRUE(SourceEn(0, 4).Ref().isEmpty());

    // Each field with its key and its source, in the order of the ordinals.
    TkLecture l;
    // Each source is set on the row of its field's ordinal plus one, which lets the loop below
    // work out the expected place. Row 7 is skipped here because the VAT total has no source
    // member of its own.
    l.SourceNumero = SourceEn(1, 1);
    l.SourceDate = SourceEn(2, 1);
    l.SourceEcheance = SourceEn(3, 1);
    l.SourceClient = SourceEn(4, 1);
    l.SourceObjet = SourceEn(5, 1);
    l.SourceTotalHt = SourceEn(6, 1);
    l.SourceTotalTtc = SourceEn(8, 1);
    l.SourceDejaPaye = SourceEn(9, 1);
    // With no VAT row yet, the VAT total has nowhere to take a source from.
    EXPECT_FALSE(SourceDuChamp(l, TkChampDoc::cdTotalTva).Trouvee());
    // Two rows with different sources show which one stands for the total: the first, at column 1,
    // as the loop expects.
    l.Tva = {TkTvaLue{20, 100, SourceEn(7, 1)}, TkTvaLue{10, 5, SourceEn(7, 2)}};
    // This list follows the ordinals and must hold kNbChampsDoc entries, since the loop indexes it
    // by ordinal.
    const char* cles[] = {"numero", "date", "echeance", "client", "objet", "totalht", "totaltva", "totalttc", "dejapaye"};
    for (int i = 0; i < kNbChampsDoc; ++i) {
        EXPECT_EQ(S(CleDuChamp(TkChampDoc(i))), cles[i]);
        EXPECT_EQ(SourceDuChamp(l, TkChampDoc(i)), SourceEn(i + 1, 1)) << cles[i];
    }
    // Both amounts are still 0 here: a total counts as found by its source, so a total of zero
    // that was read is not taken for a missing one.
    EXPECT_TRUE(l.TotalHtTrouve());
    EXPECT_TRUE(l.TotalTtcTrouve());

    l.Noter(QStringLiteral("première"));
    l.Noter(QStringLiteral("seconde"));
    EXPECT_EQ(l.Remarques, QStringList({QStringLiteral("première"), QStringLiteral("seconde")}));
}

// ---- Word matchers ----

TEST(Mots, CommenceParUnDe) {
    // The text must already be in comparison form, as capitals and a doubled space match nothing.
    // A label must also end at a word's end, so "total htva" does not begin with "total ht".
    const struct Cas {
        const char16_t* Texte;
        TkMots Table;
        bool Attendu;
        // Characters taken by the label alone, without what follows: 8 for "total ht 1 200", and 0
        // when nothing matches.
        int Longueur;
    } cas[] = {
        {u"total ht", LibellesTotalHt, true, 8},
        {u"total ht 1 200", LibellesTotalHt, true, 8},
        {u"total htva", LibellesTotalHt, false, 0},
        {u"total  ht", LibellesTotalHt, false, 0},
        {u"Total HT", LibellesTotalHt, false, 0},
        {u"sous total ht", LibellesTotalHt, true, 13},
        {u"montant total ht", LibellesTotalHt, true, 16},
        {u"pu ht 20", MotsPrixUnitaire, true, 5},  // the longest of "pu" and "pu ht"
        {u"pu", MotsPrixUnitaire, true, 2},
        {u"puht", MotsPrixUnitaire, false, 0},
        {u"", MotsPrixUnitaire, false, 0},
    };
    for (const Cas& k : cas) {
        // Starting from -1 shows that the function writes the length even when it fails, where 0
        // is expected.
        int longueur = -1;
        EXPECT_EQ(CommenceParUnDe(QStringView(k.Texte), k.Table, longueur), k.Attendu) << S(QString::fromUtf16(k.Texte));
        EXPECT_EQ(longueur, k.Longueur) << S(QString::fromUtf16(k.Texte));
    }
    // Here the whole text must be the label, so a figure after it is enough to refuse it.
    EXPECT_TRUE(EgalAUnDe(u"taxes", LibellesTaxes));
    EXPECT_FALSE(EgalAUnDe(u"taxes 20", LibellesTaxes));
    EXPECT_FALSE(EgalAUnDe(u"", LibellesTaxes));
}

TEST(Mots, RoleEtSorteDesEnTetes) {
    // Sort 1 is a column of text and 2 a column of figures; 0 makes no promise about the content,
    // which is why units, VAT rates and positions have it although they do have a role.
    const struct Cas {
        QString Texte;
        int Role, Sorte;
    } cas[] = {
        {QStringLiteral("Désignation"), kRoleDesignation, 1},
        {QStringLiteral("PRESTATIONS"), kRoleDesignation, 1},
        {QStringLiteral("Qté"), kRoleQuantite, 2},
        {QStringLiteral("Nombre de jours"), kRoleQuantite, 2},
        {QStringLiteral("PU HT"), kRolePrixUnitaire, 2},
        {QStringLiteral("Coût unitaire"), kRolePrixUnitaire, 2},
        {QStringLiteral("Montant HT"), kRoleMontant, 2},
        {QStringLiteral("Somme"), kRoleMontant, 2},
        {QStringLiteral("Somme due"), kRoleAucun, 0},
        {QStringLiteral("U"), kRoleUnite, 0},
        {QStringLiteral("Unité de mesure"), kRoleUnite, 0},
        {QStringLiteral("Unités"), kRoleUnite, 0},
        {QStringLiteral("Taux"), kRoleTva, 0},
        // A code or a reference may be all figures: its column is of no sort.
        {QStringLiteral("Réf."), kRoleReference, 0},
        {QStringLiteral("Code article"), kRoleReference, 0},
        {QStringLiteral("N°"), kRolePosition, 0},
        {QStringLiteral("Jours"), kRoleAucun, 0},
        {QString(), kRoleAucun, 0},
        {QStringLiteral("---"), kRoleAucun, 0},
        // The order of the tests settles the overlaps.
        {QStringLiteral("prix total HT"), kRoleMontant, 2},
        {QStringLiteral("prix HT"), kRolePrixUnitaire, 2},
        {QStringLiteral("montant TVA"), kRoleMontant, 2},
        {QStringLiteral("Total unitaire"), kRoleMontant, 2},
        {QStringLiteral("Quantité unitaire"), kRolePrixUnitaire, 2},
        // Two short heading words that recognition glued together read as the two words.
        {QStringLiteral("MtHT"), kRoleMontant, 2},
        {QStringLiteral("Qtéfact"), kRoleQuantite, 2},
        {QStringLiteral("Pxunit"), kRolePrixUnitaire, 2},
        {QStringLiteral("TxTVA"), kRoleTva, 0},
        {QStringLiteral("Ptolémée"), kRoleAucun, 0},
        {QStringLiteral("Mtx"), kRoleAucun, 0},
        // A comparison form of 40 characters is still a header word; of 41 it is not.
        {QStringLiteral("designation ") + QString(28, u'x'), kRoleDesignation, 1},
        {QStringLiteral("designation ") + QString(29, u'x'), kRoleAucun, 0},
    };
    for (const Cas& k : cas) {
        EXPECT_EQ(RoleDEnTete(k.Texte), k.Role) << S(k.Texte);
        // Being a header word is the same as having a role, so the two functions must change
        // together.
        EXPECT_EQ(EstLibelleEnTete(k.Texte), k.Role != kRoleAucun) << S(k.Texte);
        EXPECT_EQ(SorteDeColonne(k.Texte), k.Sorte) << S(k.Texte);
    }
    // This narrower test accepts further words after the designation word, as well as plurals,
    // capitals and accents, but not every word that may head a column of items.
    EXPECT_TRUE(EstMotDeDesignation(QStringLiteral("Description du produit")));
    EXPECT_TRUE(EstMotDeDesignation(QStringLiteral("LIBELLÉS")));
    EXPECT_FALSE(EstMotDeDesignation(QStringLiteral("Article")));
}

TEST(Mots, LibellesDeTotalOuDeTva) {
    // VAT followed by a rate, or alone, labels an amount; followed by a registration number or an
    // exemption notice it does not. "Total" with no qualifier is refused too.
    const struct Cas {
        QString Texte;
        bool Attendu;
    } cas[] = {
        {QStringLiteral("Sous-total HT"), true},
        {QStringLiteral("Total H.T. :"), true},
        {QStringLiteral("Net à payer"), true},
        {QStringLiteral("TTC"), true},
        {QStringLiteral("Acompte versé"), true},
        {QStringLiteral("Taxes"), true},
        {QStringLiteral("Taxes locales"), false},
        {QStringLiteral("TVA 20 %"), true},
        {QStringLiteral("T.V.A."), true},
        {QStringLiteral("Montant TVA"), true},
        {QStringLiteral("Total TVA"), true},
        {QStringLiteral("TVA intracommunautaire FR12345678901"), false},
        {QStringLiteral("TVA n° FR12345678901"), false},
        {QStringLiteral("TVA non applicable, art. 293 B du CGI"), false},
        {QStringLiteral("TVA : numéro FR12"), false},
        {QStringLiteral("Total général"), false},
        {QStringLiteral("Report à nouveau"), false},
        {QStringLiteral("Total"), false},
        {QString(), false},
    };
    for (const Cas& k : cas) {
        EXPECT_EQ(EstLibelleTotal(k.Texte), k.Attendu) << S(k.Texte);
        // This variant expects normalised text while the one above takes the raw text; both must
        // give the same answer.
        EXPECT_EQ(EstLibelleTotalOuTva(NormaliserPourComparer(k.Texte)), k.Attendu) << S(k.Texte);
    }
}

// ---- Layout signature ----

TEST(Signature, DeLaFeuille) {
    // The header covers rows 2 and 3. "Prix" is merged over columns 4 and 5, so it prefixes both
    // "unitaire" and "total"; column 3 has no heading and leaves an empty field. The company name
    // on row 1 lies above the header and stays out of the signature.
    const auto feuille = [](TkFeuille& f, const QString& ADesignation) {
        f.Nom = QStringLiteral("Facture 2024");
        Texte(f, 1, 1, QStringLiteral("Mon entreprise"));
        Texte(f, 3, 1, ADesignation);
        Texte(f, 3, 2, QStringLiteral("Qté"));
        Texte(f, 2, 4, QStringLiteral("Prix"));
        f.Fusions.append(TkPlage{4, 2, 5, 2});
        Texte(f, 3, 4, QStringLiteral("unitaire"));
        Texte(f, 3, 5, QStringLiteral("total"));
    };
    // The first two numbers are the header's first and last rows, the others the columns by role,
    // with 0 for a role the sheet lacks.
    const TkColonnesLignes enTete = Colonnes(2, 3, 1, 2, 0, 4, 5, 0, 0);
    // printf '%s' '|designation|qte||prix unitaire|prix total' | sha256sum
    const QString attendue = QStringLiteral("88f7cc50c99b0a01d49c576649f8a3c2");
    TkFeuille a, b;
    feuille(a, QStringLiteral("Désignation"));
    // Capitals, the missing accent and the trailing space must vanish in normalisation, or the
    // same layout would be taken for a new one.
    feuille(b, QStringLiteral("DESIGNATION "));
    // The signature keeps 32 of the 64 hexadecimal digits of a SHA-256.
    EXPECT_EQ(S(SignatureDeLaFeuille(a, enTete)), S(attendue));
    EXPECT_EQ(S(SignatureDeLaFeuille(b, enTete)), S(attendue));

    TkFeuille cachee;
    feuille(cachee, QStringLiteral("Désignation"));
    // Column 3 has a blank heading, yet hiding it still changes the signature, because its empty
    // field is part of the signed text.
    cachee.CacherColonne(3);
    EXPECT_NE(SignatureDeLaFeuille(cachee, enTete), attendue);
    TkFeuille renommee;
    feuille(renommee, QStringLiteral("Désignation"));
    renommee.Nom = QStringLiteral("Facture 2025");
    // A workbook names each invoice's sheet anew: the layout is its header's.
    EXPECT_EQ(SignatureDeLaFeuille(renommee, enTete), attendue);
    // Signed before by the sheet's name first: printf '%s' 'facture 2024|designation|qte||prix unitaire|prix total' | sha256sum
    EXPECT_EQ(S(SignatureDeLaFeuille(a, enTete, true)), "196fa6485f42bdd5b9b529dec0246f2d");

    // Without a header row, no layout to know; once signed by the name alone: printf '%s' 'facture 2024' | sha256sum
    EXPECT_TRUE(SignatureDeLaFeuille(a, TkColonnesLignes()).isEmpty());
    // The older form still gives a signature here, so an empty result cannot be expected from both
    // forms when there is no header.
    EXPECT_EQ(S(SignatureDeLaFeuille(a, TkColonnesLignes(), true)), "93c2120f525a088b414cf1c6c8fa4382");
}
