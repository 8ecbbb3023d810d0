// The entry of a reading: the choice of the sheet, the checks of what was read,
// delimited text, and the cells the user designates.
#include "DevinerTests.h"

// ---- Entry: sheet choice, checks, delimited text, designated cells ----

TEST(Entree, NotesDesFeuilles) {
    // The order of the sheets added here must follow the list of expected scores further down,
    // since the two are matched by index alone.
    TkDocumentLu d;
    Feuille(d, QStringLiteral("Vide"), {});
    Feuille(d, QStringLiteral("Note"), {T(1, 1, QStringLiteral("bonjour"))});
    TkFeuille& cachee = Feuille(d, QStringLiteral("Cachée"), kTableau);
    cachee.Cachee = true;
    Feuille(d, QStringLiteral("Totaux"), {T(2, 2, QStringLiteral("Total TTC")), N(2, 1, 12)});
    TkFeuille& zone = Feuille(d, QStringLiteral("Zone"), {T(1, 1, QStringLiteral("bonjour"))});
    // The area covers A1:C3 around a sheet whose text alone is worth 0, so what it scores comes
    // from the area itself.
    zone.ZoneL1 = zone.ZoneC1 = 1;
    zone.ZoneL2 = zone.ZoneC2 = 3;
    Feuille(d, QStringLiteral("Tableau"), kTableau);
    TkFeuille& tableauZone = Feuille(d, QStringLiteral("TableauZone"), kTableau);
    // The same cells as the sheet before, plus a print area A1:E5: the pair shows that the area's
    // worth adds to that of a table instead of replacing it.
    tableauZone.ZoneL1 = tableauZone.ZoneC1 = 1;
    tableauZone.ZoneL2 = tableauZone.ZoneC2 = 5;
    TkFeuille& apresNombre = Feuille(d, QStringLiteral("LibelleApresNombre"), {N(1, 1, 3), T(1, 2, QStringLiteral("TVA"))});
    apresNombre.NbLignes = 0;  // the scan stops at NbLignes
    // An empty sheet and a hidden one both give -1, below the 0 of a sheet with mere text, so a
    // hidden table cannot win over a visible note. A print area is worth 2: it takes "Zone" from 0
    // to 2 and "TableauZone" from 13 to 15.
    const int attendues[] = {-1, 0, -1, 3, 2, 13, 15, 0};
    // This stops the test before the loop, which indexes the expected scores by sheet number and
    // would read past the array if a sheet were added without its score.
    ASSERT_EQ(d.Feuilles.size(), std::size(attendues));
    for (size_t i = 0; i < d.Feuilles.size(); ++i)
        EXPECT_EQ(NoteDeFeuille(*d.Feuilles[i]), attendues[i]) << S(d.Feuilles[i]->Nom);
}

// Two calls must agree on the chosen sheet: MeilleureFeuille, which gives the index, and
// DevinerFeuille with -1, which chooses for itself. Here -1 as a result means that no sheet is
// worth reading, either because the document is empty or because no sheet scores above 0.
TEST(Entree, MeilleureFeuille) {
    struct Cas {
        const char* Nom;
        QList<QList<TkCase>> Feuilles;
        QList<int> Zones;  // sheets given a print area
        QList<int> Cachees;
        int Attendue;
    };
    // The cases fix the bounds of the choice: a hidden table is not taken even when it is the one
    // sheet with content, a score of 0 is not enough, a print area's 2 is, and between two sheets
    // at 15 the first in the document wins. A change from "greater" to "greater or equal" in the
    // comparison would break that last rule.
    const QList<Cas> cas = {
        {"seule feuille pleine cachée", {{}, kTableau}, {}, {1}, -1},
        {"deux feuilles de 15: la première", {{T(1, 1, QStringLiteral("x"))}, kTableau, kTableau}, {1, 2}, {}, 1},
        {"zone seule contre des 0", {{T(1, 1, QStringLiteral("x"))}, {T(1, 1, QStringLiteral("y"))}}, {1}, {}, 1},
        {"toutes à 0", {{T(1, 1, QStringLiteral("x"))}}, {}, {}, -1},
        {"aucune feuille", {}, {}, {}, -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        for (qsizetype i = 0; i < c.Feuilles.size(); ++i) {
            TkFeuille& f = Feuille(d, QString::number(i), c.Feuilles[i]);
            // Zones and Cachees hold sheet indexes starting at 0, the position in the case's list,
            // not the row and column numbers starting at 1 that the cells use.
            if (c.Zones.contains(i)) {
                f.ZoneL1 = f.ZoneC1 = 1;
                f.ZoneL2 = f.ZoneC2 = 5;
                // Makes sure the area really counted: a sheet holding just "x" or "y" would
                // otherwise stay at 0 and the case would prove nothing about print areas.
                ASSERT_GE(NoteDeFeuille(f), 2);
            }
            if (c.Cachees.contains(i)) f.Cachee = true;
        }
        // The tie is checked before the choice is, otherwise the first sheet could win by a better
        // score. The indexes 1 and 2 are fixed, so a new case with two areas has to put its tables
        // in those same places.
        if (c.Zones.size() == 2) {
            ASSERT_EQ(NoteDeFeuille(*d.Feuilles[1]), 15);
            ASSERT_EQ(NoteDeFeuille(*d.Feuilles[2]), 15);
        }
        EXPECT_EQ(MeilleureFeuille(d), c.Attendue);
        const TkLecture l = DevinerFeuille(d, -1);
        EXPECT_EQ(l.Feuille, c.Attendue);
        // With no sheet to read, the reading carries this one remark and none about a missing
        // number, date or client.
        if (c.Attendue < 0) {
            EXPECT_EQ(Remarques(l), S(kAucuneFeuille));
        }
    }
}

TEST(Entree, DevinerFeuille) {
    TkDocumentLu d;
    Feuille(d, QStringLiteral("Note"), {T(1, 1, QStringLiteral("bonjour"))});
    // The invoice sits at index 1, between a note and a hidden sheet, so a choice that took the
    // first or the last sheet would fail. The sheet is added without a name, and the name
    // "Facture" expected below is set while it is filled.
    RemplirFactureTravaux(d.AjouterFeuille(QString()));
    TkFeuille& cachee = Feuille(d, QStringLiteral("Totaux"), {T(2, 2, QStringLiteral("Total TTC")), N(2, 3, 12)});
    cachee.Cachee = true;
    // The best sheet, read as the steps read it, then checked.
    TkLecture l = DevinerFeuille(d, -1);
    // The expected reading is built by hand from the separate steps, in the order they need:
    // Deviner knows one sheet and not its place in the document, so the index and the name are
    // added after it, and the check comes last. Comparing whole readings means a step added to
    // DevinerFeuille must be added here too.
    TkLecture attendue = Deviner(*d.Feuilles[1]);
    attendue.Feuille = 1;
    attendue.NomFeuille = d.Feuilles[1]->Nom;
    VerifierLecture(attendue);
    EXPECT_TRUE(l == attendue);
    EXPECT_EQ(l.Feuille, 1);
    EXPECT_EQ(S(l.NomFeuille), "Facture");
    // A given sheet is read even hidden; without a header its remark comes first, after the kind that nothing names
    // and the total with VAT that nothing confirms.
    l = DevinerFeuille(d, 2);
    // An index given by the caller goes round the choice: the same sheet, being hidden, would
    // score -1 there.
    EXPECT_EQ(l.Feuille, 2);
    // The text after the sign is the source cell with its column as a letter: the 12 put at row 2,
    // column 3 is C2.
    EXPECT_EQ(Montant(l.TotalTtc, l.SourceTotalTtc), "12.00@C2");
    // Remarks are compared as one string joined by bars, so their order counts as well as their
    // words. The total with VAT is doubted but kept, which is why it is not among the fields said
    // to be missing.
    EXPECT_EQ(Remarques(l), S(kSansNom + QStringLiteral("|Le total TTC lu (12,00) n'est pas confirmé par le total HT plus la TVA : vérifiez-le.|") +
                              kSansEnTete + QStringLiteral("|Le numéro de la facture n'a pas été trouvé."
                                                            "|La date de la facture n'a pas été trouvée."
                                                            "|Le client n'a pas été trouvé."
                                                            "|Le total HT n'a pas été trouvé.")));
    // Three sheets have the indexes 0 to 2, so 3 is the first one out of range; it throws instead
    // of falling back on the best sheet.
    EXPECT_THROW(DevinerFeuille(d, 3), EkLecture);
}

TEST(Entree, VerifierLecture) {
    // Gives a fresh reading whose amounts agree, for each case to disturb in one place: the lines
    // make 100 + 0.1 + 0.2 = 100.30 without VAT, 20 % of it is 20.06, and the sum is 120.36. A
    // change to one of these numbers has to be carried to the others and to the remarks expected
    // below.
    const auto lecture = [] {
        TkLecture l;
        l.Colonnes.LigneEnTete = 3;
        // 0.1 and 0.2 have no exact value as doubles, so the sum of the lines can be compared with
        // the stated total only after rounding or within a tolerance.
        l.Lignes = {Ligne(4, QStringLiteral("a"), 1, {}, 100, 100, -1), Ligne(5, QStringLiteral("b"), 1, {}, 0.1, 0.1, -1),
                    Ligne(6, QStringLiteral("c"), 1, {}, 0.2, 0.2, -1)};
        l.Numero = QStringLiteral("F1");
        l.DateFacture = TkDate::Encoder(2024, 1, 2);
        l.Client = QStringLiteral("SARL");
        l.SourceTotalHt = SourceEn(8, 4);
        l.SourceTotalTtc = SourceEn(9, 4);
        l.TotalHt = 100.3;
        l.Tva = {TkTvaLue{20, 20.06, SourceEn(9, 4)}};
        l.TotalTva = 20.06;
        l.TotalTtc = 120.36;
        l.SourceTotalTtc = SourceEn(10, 4);
        // This remark is expected in none of the cases, not even the one where everything is
        // found: the check rebuilds the list of remarks and does not add to what it finds there.
        l.Remarques = {QStringLiteral("ancienne")};
        return l;
    };
    // One bit per amount, as ChampsEcartes holds them. The mask is compared whole, so a field set
    // aside without being expected fails the case as surely as one that was forgotten.
    enum Ecartes : quint16 { Aucun = 0, Ht = 1 << 5, Tva = 1 << 6, Ttc = 1 << 7 };
    struct Cas {
        const char* Nom;
        std::function<void(TkLecture&)> Changer;
        QString Attendu;
        quint16 Vides = Aucun;  // the amounts set aside
    };
    // 100.30 + 50.00 makes 150.30 and not 120.36. The VAT has no rate here, so nothing tells which
    // of the two amounts is wrong and both are emptied; the total without VAT stays, since the
    // lines confirm it.
    const QString incoherents =
        QStringLiteral("Les montants lus comme total HT (100,30), TVA (50,00) et total TTC (120,36) ne s'accordent pas : la TVA et le "
                       "total TTC sont laissés vides.");
    // A gap counts from half a cent: 100.304 rounds to the lines' 100.30, while 100.305 is said as
    // 100.31, a gap of 0.01. An amount is emptied when the others contradict it: with 20 % of
    // 100.30 giving 20.06, a VAT of 26 goes and the 120.36 stays, but a total of 126127 goes and
    // the VAT stays. A total without VAT of 1100.30 that nothing confirms is reported and kept.
    // Whether an amount was found depends on its source cell: without one, the 5 left in TotalHt
    // is ignored.
    const QList<Cas> cas = {
        {"tout trouvé", [](TkLecture&) {}, {}},
        {"écart de 0,004", [](TkLecture& l) { l.TotalHt = 100.304; }, {}},
        {"écart de 0,005", [](TkLecture& l) { l.TotalHt = 100.305; },
         QStringLiteral("Les lignes lues font 100,30 HT, le document dit 100,31 HT (écart de 0,01) : vérifiez les lignes.")},
        {"écart en dessous", [](TkLecture& l) { l.TotalHt = 1100.3; },
         QStringLiteral("Les lignes lues font 100,30 HT, le document dit 1 100,30 HT (écart de 1 000,00) : vérifiez les lignes."
                        "|Le total HT lu (1 100,30) n'est confirmé ni par les lignes ni par la TVA et le total TTC : vérifiez-le.")},
        {"sans total HT, pas de somme", [](TkLecture& l) { l.SourceTotalHt = {}; l.TotalHt = 5; },
         QStringLiteral("Le total HT n'a pas été trouvé.")},
        {"sans lignes", [](TkLecture& l) { l.Lignes.clear(); },
         QStringLiteral("Aucune ligne n'a été lue sous l'en-tête.")},
        {"TTC d'une lecture fautive, TVA au taux", [](TkLecture& l) { l.TotalTtc = 126127; },
         QStringLiteral("Le total TTC lu (126 127,00) n'est pas le total HT plus la TVA (120,36) : il est laissé vide."), Ttc},
        {"TVA fausse, TTC au taux", [](TkLecture& l) { l.Tva.front().Montant = 26; },
         QStringLiteral("Le montant lu comme TVA (26,00) ne répond pas aux taux de la facture, qui font 20,06 : il est laissé vide."), Tva},
        {"TVA sans taux qui ne fait pas le compte", [](TkLecture& l) { l.Tva = {TkTvaLue{-1, 50, SourceEn(2, 1)}}; },
         incoherents, Tva | Ttc},
        {"TVA des taux des lignes", [](TkLecture& l) {
             // Only line "a" bears 20 %, the two others are exempt: the VAT due is 20 % of 100,
             // that is 20.00, and the total 100.30 + 20.00 = 120.30. Applying the rate to the
             // whole 100.30 would give 20.06 and wrongly refuse the 20.00 that was read.
             for (TkLigneLue& ligne : l.Lignes) ligne.TauxTva = ligne.Designation == u"a" ? 20 : 0;
             // The rows by rate are changed while TotalTva keeps its 20.06, and no remark is due:
             // the check judges by these rows and not by the total stored beside them.
             l.Tva = {TkTvaLue{20, 20, SourceEn(9, 4)}, TkTvaLue{0, 0, SourceEn(10, 4)}};
             l.TotalTtc = 120.3;
         }, {}},
        {"TVA sans TTC qui ne répond pas au taux", [](TkLecture& l) { l.Tva.front().Montant = 30; l.SourceTotalTtc = {}; },
         QStringLiteral("Le montant lu comme TVA (30,00) ne répond pas aux taux de la facture, qui font 20,06 : il est laissé vide."
                        "|Le total TTC n'a pas été trouvé."), Tva},
        {"TTC sous le HT sans TVA", [](TkLecture& l) { l.Tva.clear(); l.TotalTtc = 50; },
         QStringLiteral("Le total TTC lu (50,00) ne répond pas au total HT (100,30) : il est laissé vide."), Ttc},
        {"franchise : TTC égal au HT", [](TkLecture& l) { l.Tva.clear(); l.FranchiseTva = true; l.TotalTtc = 100.3; }, {}},
        {"tout manque, devis",
         [](TkLecture& l) {
             // A default reading has no source at all, which brings out the remark of each
             // required field in its fixed order, the one about the quote last. The due date and
             // the subject are not in that list: they may be missing without a word.
             l = TkLecture();
             l.EstDevis = true;
         },
         kSansEnTete + QStringLiteral("|Le numéro de la facture n'a pas été trouvé."
                                      "|La date de la facture n'a pas été trouvée."
                                      "|Le client n'a pas été trouvé."
                                      "|Le total HT n'a pas été trouvé."
                                      "|Le total TTC n'a pas été trouvé."
                                      "|Ce document est un devis : un devis ne devient pas une facture. "
                                      "Lisez la facture qui en a été tirée.")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkLecture l = lecture();
        c.Changer(l);
        // Kept from before the check, because an amount may be missing for two reasons: it was
        // never read, or it has just been set aside.
        const TkLecture avant = l;
        VerifierLecture(l);
        EXPECT_EQ(Remarques(l), S(c.Attendu));
        EXPECT_EQ(l.ChampsEcartes, c.Vides);
        // Each of the three totals is found after the check exactly when it was found before and
        // is not in the mask. This catches both an amount emptied without being recorded and one
        // recorded but left in place.
        EXPECT_EQ(l.TotalHtTrouve(), avant.TotalHtTrouve() && !(c.Vides & Ht));
        EXPECT_EQ(l.TotalTvaTrouve(), avant.TotalTvaTrouve() && !(c.Vides & Tva));
        EXPECT_EQ(l.TotalTtcTrouve(), avant.TotalTtcTrouve() && !(c.Vides & Ttc));
        // A second check, as after a reading template, keeps the reason of what was set aside.
        VerifierLecture(l);
        // After the first check an amount set aside no longer counts as found. A second check that
        // looked at the sources alone would then say that it "n'a pas été trouvé", and the user
        // would lose the real reason.
        EXPECT_EQ(Remarques(l), S(c.Attendu));
    }
}

// The seller's own block, often printed at the top of an invoice, must not pass for the client.
// Any one sign is enough: the SIREN at the head of a SIRET, the SIREN at the end of a VAT number,
// or the name.
TEST(Entree, LeBlocDuVendeurNEstPasLeClient) {
    struct Cas {
        const char* Nom;
        QString Client;
        bool Ecarte;
    };
    // With the seller's SIREN 681748463, the SIRET 681 748 463 00012 is that number plus five
    // digits, and FR 11 681748463 is that number after the country and a two-digit key. The name
    // matches whatever its case and with "SARL" after it. The last case has just the first eight
    // digits, and a partial number must not be enough to drop a real client.
    const Cas cas[] = {
        {"SIRET du vendeur", QStringLiteral("Atelier Lumen\n12 rue Neuve\n75011 Paris\nSIRET : 681 748 463 00012"), true},
        {"TVA du vendeur", QStringLiteral("Atelier Lumen\nTVA FR 11 681748463"), true},
        {"nom du vendeur", QStringLiteral("ATELIER LUMEN SARL\n12 rue Neuve"), true},
        {"un vrai client", QStringLiteral("Boulangerie Morel\n3 place du Marché\n69002 Lyon\nSIRET : 552 100 554 00021"), false},
        {"un SIREN voisin n'est pas le sien", QStringLiteral("Boulangerie Morel\nSIREN 681 748 46"), false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkLecture l;
        l.Client = c.Client;
        l.SourceClient = SourceEn(3, 1);
        // Fills the client's identifiers from the text of the block. Without this step they would
        // be empty from the start, and the check below that they are cleared along with the client
        // would prove nothing.
        LireIdentifiantsClient(l);
        // The second name is empty, as when a company has no other name to give. It must match no
        // one: an empty text is contained in every text, so a plain search would set aside the two
        // real clients as well.
        EXPECT_EQ(EcarterClientVendeur(l, QStringLiteral("681748463"), {QStringLiteral("Atelier Lumen"), QString()}), c.Ecarte);
        EXPECT_EQ(l.Client.isEmpty(), c.Ecarte);
        EXPECT_EQ(l.SourceClient.Trouvee(), !c.Ecarte);
        if (c.Ecarte) {
            EXPECT_TRUE(l.SirenClient.isEmpty() && l.TvaClient.isEmpty());
            VerifierLecture(l);
            // The reason survives to the check that writes the remarks, and it takes the place of
            // the usual one for a missing client: the user is told once, and told why.
            EXPECT_TRUE(l.Remarques.contains(QStringLiteral(
                "Le bloc lu comme client porte le nom ou les identifiants de votre entreprise : le client est laissé vide.")));
            EXPECT_FALSE(l.Remarques.contains(QStringLiteral("Le client n'a pas été trouvé.")));
        }
    }
}

// The title sentence holds both a number and the word "facture", and the credit note's number
// stands alone in the next cell.
TEST(Entree, UnAvoirNePrendPasLeNumeroDeLaFactureQuIlCorrige) {
    TkDocumentLu d;
    Feuille(d, QStringLiteral("Avoir"),
            {T(1, 1, QStringLiteral("Avoir relatif à la facture n° 2025/12/072.")), T(1, 2, QStringLiteral("AV-2026-004")), T(4, 1, QStringLiteral("Désignation")), T(4, 2, QStringLiteral("Montant")),
             T(5, 1, QStringLiteral("Remboursement")), N(5, 2, 50)});
    // The sheet is given by index, so the result does not depend on how such a small table scores.
    const TkLecture l = DevinerFeuille(d, 0);
    // "Avoir" leads the title and decides the kind, 381 for a credit note, although "facture"
    // follows in the same sentence.
    EXPECT_EQ(S(l.TypeCode), "381");
    EXPECT_EQ(S(l.Numero), "AV-2026-004");
}

TEST(Entree, PetitsDocumentsAuxValeursPiegees) {
    // One small invoice per trap: lines, totals without VAT, VAT and with VAT, deposit already paid; an empty
    // total when it is set aside, with its remark.
    const auto tableau = [](const QString& ADesignation, double AQuantite, double APrix) {
        // The line's amount is computed as quantity × price, so the line confirms itself and a
        // remark can come only from the trap. Rows 4 and 5 hold the header and the single line;
        // the other cells of a case have to start at row 6 or lower, or they would overwrite it.
        return QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")), T(2, 1, QStringLiteral("N° F-1")),
                             T(4, 1, QStringLiteral("Désignation")), T(4, 2, QStringLiteral("Quantité")),
                             T(4, 3, QStringLiteral("Prix unitaire")), T(4, 4, QStringLiteral("Montant")),
                             T(5, 1, ADesignation), N(5, 2, AQuantite), N(5, 3, APrix), N(5, 4, AQuantite * APrix)};
    };
    const auto totaux = [](double AHt, double ATva, double ATtc) {
        // Labels go in column C and amounts in column D, under the unit price and amount columns,
        // so a total could be mistaken for one more line of the table if its label were not
        // recognised.
        return QList<TkCase>{T(7, 3, QStringLiteral("Total HT")), N(7, 4, AHt), T(8, 3, QStringLiteral("TVA 20 %")), N(8, 4, ATva),
                             T(9, 3, QStringLiteral("Total TTC")), N(9, 4, ATtc)};
    };
    struct Cas {
        const char* Nom;
        QList<TkCase> Cases;
        std::string Attendu;  // lines, HT, VAT, TTC, already paid; "-" for an amount left empty
        QString Remarque;     // a remark the reading must give, if any
    };
    // Two lines, one of them exempt, then ARows of labels and amounts in columns C and D from row 8.
    const auto exoneree = [](const QList<std::pair<const char*, double>>& ARangees) {
        // The numbers to expect: 1000 at 20 % gives 200 of VAT, the exempt 200 gives none, so 1200
        // without VAT and 1400 with it. A reading that applied 20 % to the whole would look for
        // 240.
        QList<TkCase> r{T(1, 1, QStringLiteral("FACTURE")),        T(2, 1, QStringLiteral("N° F-1")),
                        T(4, 1, QStringLiteral("Désignation")),    T(4, 2, QStringLiteral("Qté")),
                        T(4, 3, QStringLiteral("P.U. HT")),        T(4, 4, QStringLiteral("Mt HT")),
                        T(5, 1, QStringLiteral("Pose")),           N(5, 2, 1), N(5, 3, 1000), N(5, 4, 1000),
                        T(6, 1, QStringLiteral("Débours exonérés")), N(6, 2, 1), N(6, 3, 200), N(6, 4, 200)};
        int ligne = 8;
        for (const auto& [libelle, montant] : ARangees) {
            r.append({T(ligne, 3, QString::fromUtf8(libelle)), N(ligne, 4, montant)});
            ++ligne;
        }
        return r;
    };
    // The first field of each result counts the lines, so a legal notice or a total taken for a
    // line shows there. In the first case "TVA 20 %" and "Total TVA" state the same 200, and
    // adding them would give 400. Without a total or bases, the amount without VAT stays "-"
    // although the lines make 1200: it is not made up from them. "Acompte" is a line inside the
    // table and a payment below the totals: only the place differs. When the totals agree, 3000 +
    // 600 = 3600, they prevail over lines making 300.
    const QList<Cas> cas = {
        {"une ligne exonérée : la base du taux n'est pas le total HT, le total de TVA ne compte pas deux fois",
         exoneree({{"Base HT 20 %", 1000}, {"TVA 20 %", 200}, {"Total HT", 1200}, {"Total TVA", 200}, {"Total TTC", 1400}}),
         "2 1200 200 1400 -", {}},
        {"les bases des taux, sans total HT, font ensemble le total HT",
         exoneree({{"Base HT 20 %", 1000}, {"TVA 20 %", 200}, {"Base HT exonérée", 200}, {"Total TTC", 1400}}),
         "2 1200 200 1400 -", {}},
        {"la TVA par taux et son total, sans total HT",
         exoneree({{"TVA 20 %", 200}, {"TVA 0 %", 0}, {"Total TVA", 200}, {"Total TTC", 1400}}), "2 - 200 1400 -", {}},
        {"la ligne d'une facture d'acompte n'est pas un acompte versé",
         tableau(QStringLiteral("Acompte de 30 % sur devis n° D-1"), 1, 300) + totaux(300, 60, 360), "1 300 60 360 -", {}},
        {"la ligne d'acompte qui cite le montant du devis n'est pas un acompte versé",
         tableau(QStringLiteral("Acompte de 30 % à la commande sur devis n° D-1 Montant du devis : 1 000,00 HT"), 1, 300) +
             totaux(300, 60, 360),
         "1 300 60 360 -", {}},
        {"un acompte daté sous les lignes reste un acompte",
         tableau(QStringLiteral("Pose"), 2, 150) + totaux(300, 60, 360) +
             QList<TkCase>{T(10, 3, QStringLiteral("Acompte du 12/01 sur devis n° D-1")), N(10, 4, 100)},
         "1 300 60 360 100", {}},
        {"un acompte versé sous les lignes reste un acompte",
         tableau(QStringLiteral("Pose"), 2, 150) + totaux(300, 60, 360) + QList<TkCase>{T(10, 3, QStringLiteral("Acompte versé")), N(10, 4, 100)},
         "1 300 60 360 100", {}},
        {"la TVA et le capital d'un pied de page",
         tableau(QStringLiteral("Pose"), 1, 1000) + totaux(1000, 200, 1200) +
             QList<TkCase>{T(12, 1, QStringLiteral("TVA : FR11999999998 - SARL au capital de 120 000,00 €"))},
         "1 1000 200 1200 -", {}},
        {"les mentions légales sous les lignes ne sont pas des lignes",
         tableau(QStringLiteral("Pose"), 2, 150) +
             QList<TkCase>{T(6, 1, QStringLiteral("Indemnité forfaitaire pour frais de recouvrement : 40 €")), N(6, 4, 40),
                           T(7, 1, QStringLiteral("Dispensé d'immatriculation au RCS")), N(7, 4, 1),
                           T(8, 1, QStringLiteral("Total HT")), N(8, 4, 300), T(9, 1, QStringLiteral("Total TTC")), N(9, 4, 300),
                           T(10, 1, QStringLiteral("TVA non applicable, art. 293 B du CGI"))},
         "1 300 - 300 -", {}},
        {"l'en-tête répété sur la page suivante continue le tableau",
         QList<TkCase>{T(1, 1, QStringLiteral("FACTURE")), T(2, 1, QStringLiteral("N° F-1")),
                       T(4, 1, QStringLiteral("Désignation")), T(4, 2, QStringLiteral("Qté")), T(4, 3, QStringLiteral("P.U. HT")),
                       T(4, 4, QStringLiteral("Total HT")), T(5, 1, QStringLiteral("Pose")), N(5, 2, 2), N(5, 3, 150), N(5, 4, 300),
                       T(7, 1, QStringLiteral("Désignation")), T(7, 2, QStringLiteral("Qté")), T(7, 3, QStringLiteral("P.U. HT")),
                       T(7, 4, QStringLiteral("Total HT")), T(8, 1, QStringLiteral("Dépose")), N(8, 2, 1), N(8, 3, 100), N(8, 4, 100),
                       T(10, 3, QStringLiteral("Total HT")), N(10, 4, 400), T(11, 3, QStringLiteral("Total TTC")), N(11, 4, 400)},
         "2 400 - 400 -", {}},
        {"un total TTC mal lu est laissé vide",
         tableau(QStringLiteral("Pose"), 1, 1067.73) + totaux(1067.73, 213.55, 126127), "1 1067.73 213.55 - -",
         QStringLiteral("Le total TTC lu (126 127,00) n'est pas le total HT plus la TVA (1 281,28) : il est laissé vide.")},
        // The document's totals agree with one another: they stay its own, the gap said against them.
        {"un total HT que les lignes contredisent reste celui du document",
         tableau(QStringLiteral("Pose"), 2, 150) + totaux(3000, 600, 3600), "1 3000 600 3600 -",
         QStringLiteral("Les lignes lues font 300,00 HT, le document dit 3 000,00 HT (écart de 2 700,00) : vérifiez les lignes.")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Facture"), c.Cases);
        const TkLecture l = DevinerFeuille(d, 0);
        // QString::number keeps six significant digits by default: 1067.73 comes out whole, but
        // 12345.67 would come out as 12345.7. Amounts in new cases should fit in six digits, or
        // the expected text must be written rounded.
        const auto montant = [](bool ATrouve, double AMontant) { return ATrouve ? QString::number(AMontant) : QStringLiteral("-"); };
        const QString lu = QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(l.Lignes.size())
                               .arg(montant(l.TotalHtTrouve(), l.TotalHt), montant(l.TotalTvaTrouve(), l.TotalTva),
                                    montant(l.TotalTtcTrouve(), l.TotalTtc), montant(l.SourceDejaPaye.Trouvee(), l.DejaPaye));
        EXPECT_EQ(S(lu), c.Attendu) << Remarques(l);
        // A case without an expected remark does not claim that there is none; it simply says
        // nothing about them. The remarks are printed when a comparison fails, as they usually
        // explain an amount left empty.
        if (!c.Remarque.isEmpty()) {
            EXPECT_TRUE(l.Remarques.contains(c.Remarque)) << Remarques(l);
        }
    }
}

// A recognised amount with digit groups and no cents may have lost its decimal separator: where its
// thousands begin is not sure, and it is left empty with its remark; the same text in a text layer stays.
TEST(Entree, MontantsReconnusAuxMilliersIncertains) {
    // Neither document can be checked by its other totals: no VAT row in the first, no total HT in the second.
    const QList<TkCase> lignes = {
        T(1, 1, QStringLiteral("FACTURE")),       T(2, 1, QStringLiteral("N° F-1")),
        T(4, 1, QStringLiteral("Désignation")),   T(4, 2, QStringLiteral("Qté")),
        T(4, 3, QStringLiteral("Prix unitaire")), T(4, 4, QStringLiteral("Montant")),
        T(5, 1, QStringLiteral("Pose")),          N(5, 2, 1, QStringLiteral("1")),
        N(5, 3, 1067.73, QStringLiteral("1 067,73")), N(5, 4, 1067.73, QStringLiteral("1 067,73"))};
    // The amounts carry the text as displayed beside their value: 126127 is shown as "126 127",
    // with a group of digits and no cents, and that text is what makes it doubtful. The 1 067,73
    // above it has its cents and stays.
    const QList<TkCase> sansTva = lignes + QList<TkCase>{T(7, 3, QStringLiteral("Total HT")), N(7, 4, 1067.73, QStringLiteral("1 067,73")),
                                                         T(8, 3, QStringLiteral("Total TTC")), N(8, 4, 126127, QStringLiteral("126 127"))};
    // The amount of VAT is inside the label's own cell, so it is parsed from the text. Three
    // digits after the dot can be decimals or a group of thousands; in a text layer it is read as
    // 21.355.
    const QList<TkCase> sansHt = lignes + QList<TkCase>{T(7, 3, QStringLiteral("TVA 20 % : 21.355 €")),
                                                        T(8, 3, QStringLiteral("Total TTC")), N(8, 4, 1281.28, QStringLiteral("1 281,28"))};
    const QString ttc = QStringLiteral("Le total TTC reconnu « 126 127 » n'a pas de centimes : ses milliers ne sont pas sûrs, il est laissé vide.");
    // The remark quotes the whole cell, label included, because that is the text the amount came
    // from.
    const QString tva = QStringLiteral("Le montant de TVA reconnu « TVA 20 % : 21.355 € » n'a pas de centimes : ses milliers ne sont pas "
                                       "sûrs, il est laissé vide.");
    // Each set of cells is read twice, and only the way the page was obtained differs, so a
    // difference in the result can come from nothing else.
    const struct {
        const char* Nom;
        const QList<TkCase>& Cases;
        bool Reconnue;
        std::string Attendu;  // HT, VAT, TTC; "-" for an amount left empty
        QString Remarque;
    } cas[] = {
        {"total TTC d'une couche de texte", sansTva, false, "1067.73 - 126127", {}},
        {"total TTC reconnu", sansTva, true, "1067.73 - -", ttc},
        {"TVA d'une couche de texte", sansHt, false, "- 21.355 1281.28", {}},
        {"TVA reconnue", sansHt, true, "- - 1281.28", tva},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Nom);
        TkDocumentLu d;
        Feuille(d, QStringLiteral("Document"), c.Cases);
        TkPageDoc page;
        // ParOcr belongs to the page and not to the cells, so the page must be attached to the
        // document before the reading for the doubt to apply.
        page.ParOcr = c.Reconnue;
        d.Pages = {page};
        const TkLecture l = DevinerFeuille(d, 0);
        const auto montant = [](bool ATrouve, double AMontant) { return ATrouve ? QString::number(AMontant) : QStringLiteral("-"); };
        EXPECT_EQ(S(QStringLiteral("%1 %2 %3").arg(montant(l.TotalHtTrouve(), l.TotalHt), montant(l.TotalTvaTrouve(), l.TotalTva),
                                                   montant(l.TotalTtcTrouve(), l.TotalTtc))),
                  c.Attendu)
            << Remarques(l);
        // Looks for both remarks and not just the expected one, so that a text layer given either
        // of them fails, as would a recognised page left without a remark.
        EXPECT_EQ(l.Remarques.contains(ttc) || l.Remarques.contains(tva), !c.Remarque.isEmpty()) << Remarques(l);
        if (!c.Remarque.isEmpty()) {
            EXPECT_TRUE(l.Remarques.contains(c.Remarque)) << Remarques(l);
        }
    }
}

TEST(Entree, DevinerCsv) {
    const QList<TkCase> enTete = {T(1, 1, QStringLiteral("N° facture")), T(1, 2, QStringLiteral("Date")),
                                  T(1, 3, QStringLiteral("Client")), T(1, 4, QStringLiteral("Désignation")),
                                  T(1, 5, QStringLiteral("Montant"))};
    // F1, F2, F1: two readings in that order; date and client from the first line of each.
    QList<TkCase> cases = enTete;
    // The spaces around the client's name are part of the test: the reading must give "Dupont".
    cases += LigneCsv(2, QStringLiteral("F1"), QStringLiteral("2024-01-05"), QStringLiteral(" Dupont "),
                      QStringLiteral("Pose"), 10);
    cases += LigneCsv(3, QStringLiteral("F2"), {}, QStringLiteral("Martin"), QStringLiteral("Dépose"), 20);
    // The second line of F1 comes after a line of F2 and has another date and client. It must
    // still join the first reading, which shows that lines are grouped by number and not by being
    // neighbours, and it must change neither field.
    cases += LigneCsv(4, QStringLiteral("F1"), QStringLiteral("2024-02-01"), QStringLiteral("Autre"),
                      QStringLiteral("Reprise"), 30);
    QList<TkLecture> l = Csv(cases);
    // Each reading is summed up as number@cell, date, client@cell, the sheet rows of its lines,
    // then its remarks in braces. F1 takes rows 2 and 4, F2 row 3; the readings come in the order
    // in which their numbers first appear.
    EXPECT_EQ(Resume(l), "F1@A2 2024-01-05 Dupont@C2 [2,4] {}\n"
                         "F2@A3  Martin@C3 [3] {La date de la facture n'a pas été trouvée.}");
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(S(l[0].TypeCode), "380");
    EXPECT_EQ(l[0].Colonnes.LigneEnTete, 1);
    EXPECT_EQ(l[0].Signature.size(), 32);
    // Both readings come from the same header, so they share one signature: what is learnt about
    // the layout for one holds for the other.
    EXPECT_EQ(l[0].Signature, l[1].Signature);
    // The amounts of the lines are not added up into a total of the document, and with a number
    // column the lack of totals brings no remark.
    EXPECT_FALSE(l[0].TotalHtTrouve());

    // Empty number cells make one reading of empty number; a number cell gives its digits.
    cases = enTete;
    cases += LigneCsv(2, {}, {}, {}, QStringLiteral("Pose"), 10);
    // The "x" put in the number cell is replaced by the number 1024 added just after for the same
    // cell.
    cases += LigneCsv(3, QStringLiteral("x"), {}, {}, QStringLiteral("Dépose"), 20);
    cases += {N(3, 1, 1024)};
    // This row has no number either and joins row 2 across the numbered row between them: a
    // missing number acts as one more group and does not continue the row above.
    cases += LigneCsv(4, {}, {}, {}, QStringLiteral("Reprise"), 30);
    EXPECT_EQ(Resume(Csv(cases)), "@A2  @C2 [2,4] {La date de la facture n'a pas été trouvée.|Le client n'a pas été trouvé.}\n"
                                  "1024@A3  @C3 [3] {La date de la facture n'a pas été trouvée.|Le client n'a pas été trouvé.}");

    // "numero client" before the invoice number is taken as the number column.
    cases = {T(1, 1, QStringLiteral("Numéro client")), T(1, 2, QStringLiteral("Facture")),
             T(1, 3, QStringLiteral("Désignation")),   T(1, 4, QStringLiteral("Montant")),
             T(2, 1, QStringLiteral("C7")),            T(2, 2, QStringLiteral("F1")),
             T(2, 3, QStringLiteral("Pose")),          N(2, 4, 10),
             T(3, 1, QStringLiteral("C7")),            T(3, 2, QStringLiteral("F2")),
             T(3, 3, QStringLiteral("Dépose")),        N(3, 4, 20)};
    EXPECT_EQ(Resume(Csv(cases)),
              "C7@A2  @ [2,3] {La date de la facture n'a pas été trouvée.|Le client n'a pas été trouvé.}");

    // No number column: one reading with the base lines.
    cases = {T(1, 1, QStringLiteral("Désignation")), T(1, 2, QStringLiteral("Montant")), T(2, 1, QStringLiteral("Pose")),
             N(2, 2, 10)};
    l = Csv(cases);
    // One invoice laid out in the file is guessed as a sheet: what it lacks is said as for a workbook, and its
    // line, which no total confirms, is named.
    EXPECT_EQ(Resume(l), "@  @ [2] {Le document ne se nomme nulle part facture, avoir ni facture d'acompte : il est lu comme une "
                         "facture, vérifiez son type.|Rien ne confirme 1 ligne (« Pose ») : son montant n'est pas sa quantité × son prix lus, et "
                         "les lignes ne font pas le total HT du document. Vérifiez-la.|Le numéro de la facture n'a pas été trouvé.|La date de la facture n'a pas été trouvée.|"
                         "Le client n'a pas été trouvé.|Le total HT n'a pas été trouvé.|Le total TTC n'a pas été trouvé.|"
                         "Le CSV n'a pas de colonne du numéro de facture : il donne une seule facture.}");
    // The kind stays empty when nothing names the document, where a file with a number column
    // gives 380 without naming anything else.
    EXPECT_TRUE(l[0].TypeCode.isEmpty());
    EXPECT_EQ(l[0].Signature.size(), 32);

    // No header: one reading, no columns, no lines, no signature.
    l = Csv({T(1, 1, QStringLiteral("a;b")), N(2, 1, 3)});
    // Without a header, the user is asked for the columns and for nothing else; listing the
    // missing fields would be noise, since none could have been looked for.
    EXPECT_EQ(Resume(l), "@  @ [] {L'en-tête du CSV n'a pas été reconnu : désignez ses colonnes.}");
    EXPECT_EQ(l[0].Colonnes, TkColonnesLignes());
    EXPECT_TRUE(l[0].Signature.isEmpty());
    // The name of the sheet is kept even when nothing else was read, so the user can still tell
    // which file the remark is about.
    EXPECT_EQ(l[0].NomFeuille, QStringLiteral("ventes"));

    TkDocumentLu vide;
    // A document without sheets gives no reading at all, while a sheet without a header gives one
    // that is empty but for its name and its remark.
    EXPECT_TRUE(DevinerCsv(vide).isEmpty());
}

TEST(Entree, ChampDeLaCellule) {
    TkFeuille f;
    // One grid serves all the cases below: row 1 has values inside sentences, columns A to C have
    // blocks of text from row 2, and rows 8 and 9 have amounts beside their labels. Changing a
    // cell can affect several cases, as a client's block runs down its column.
    Remplir(f, {T(1, 1, QStringLiteral("Facture n° F-2024-007 du 03/02/2024")), N(1, 2, 1024),
                T(1, 3, QStringLiteral("Échéance le 15/03/2024")), D(1, 4, QStringLiteral("2024-02-20")), T(1, 5, QStringLiteral("  ")),
                T(2, 1, QStringLiteral("Client : SARL Dupont")), T(3, 1, QStringLiteral("1 rue A")),
                T(4, 1, QStringLiteral("Bât. B")), T(5, 1, QStringLiteral("75001 Paris")),
                T(6, 1, QStringLiteral("SIREN 123456789")), T(7, 1, QStringLiteral("en trop")),
                T(2, 2, QStringLiteral("M. Petit")), T(3, 2, QStringLiteral("2 rue B")), T(4, 2, QStringLiteral("caché")),
                T(2, 3, QStringLiteral("Objet : toiture")), T(3, 3, QStringLiteral("du 1er juin 2023")), N(8, 1, -50), T(8, 2, QStringLiteral("TVA 20 %")),
                N(8, 3, 40), T(8, 4, QStringLiteral("Total")), T(9, 1, QStringLiteral("TVA")), N(9, 2, 7)});
    // Row 4 cuts the client's blocks of columns A and B in two, so the address and the SIREN below
    // it must not be read.
    f.CacherLigne(4);
    f.CacherColonne(5);
    struct Cas {
        TkChampDoc Champ;
        const char* Ref;
        bool Lu;
        std::string Valeur;
    };
    const auto valeur = [](const TkLecture& l, TkChampDoc c) -> std::string {
        switch (c) {
        case TkChampDoc::cdNumero: return S(l.Numero);
        case TkChampDoc::cdDate: return S(l.DateFacture.VersQDate().toString(Qt::ISODate));
        case TkChampDoc::cdEcheance: return S(l.DateEcheance.VersQDate().toString(Qt::ISODate));
        // The block's line breaks become bars, and the SIREN follows the slash. An expected text
        // ending in a slash therefore says that the identifier is empty. The copy is needed
        // because replace changes the string it is called on.
        case TkChampDoc::cdClient: return S(QString(l.Client).replace(u'\n', u'|') + u'/' + l.SirenClient);
        case TkChampDoc::cdObjet: return S(l.Objet);
        case TkChampDoc::cdTotalHt: return QString::number(l.TotalHt).toStdString();
        // The total is followed by the detail as rate:amount@cell, with -1 for a rate that is not
        // known.
        case TkChampDoc::cdTotalTva: return S(QString::number(l.TotalTva) + u' ' + QString::fromStdString(Tvas(l.Tva)));
        case TkChampDoc::cdTotalTtc: return QString::number(l.TotalTtc).toStdString();
        case TkChampDoc::cdDejaPaye: return QString::number(l.DejaPaye).toStdString();
        }
        return {};
    };
    // A cell may hold the value alone or in a sentence: A1 gives its number for one field and its
    // date for another. A1 must not give the date to the number, nor B3 a date from "2 rue B". The
    // deposit is read without its sign, -50 becoming 50. For the VAT, C8 takes its 20 % from the
    // label at its left, while B9, beside a plain "TVA", gets -1.
    const QList<Cas> cas = {
        {TkChampDoc::cdNumero, "A1", true, "F-2024-007"},
        {TkChampDoc::cdNumero, "B1", true, "1024"},
        {TkChampDoc::cdNumero, "E1", false, ""},
        {TkChampDoc::cdNumero, "Z99", false, ""},
        {TkChampDoc::cdDate, "D1", true, "2024-02-20"},
        {TkChampDoc::cdDate, "A1", true, "2024-02-03"},
        {TkChampDoc::cdDate, "B3", false, ""},
        {TkChampDoc::cdDate, "C3", true, "2023-06-01"},
        {TkChampDoc::cdEcheance, "C1", true, "2024-03-15"},
        {TkChampDoc::cdClient, "A2", true, "SARL Dupont|1 rue A/"},  // the hidden row 4 ends the block
        {TkChampDoc::cdClient, "B2", true, "M. Petit|2 rue B/"},
        {TkChampDoc::cdClient, "E1", false, ""},
        {TkChampDoc::cdObjet, "C2", true, "toiture"},
        {TkChampDoc::cdTotalHt, "C8", true, "40"},
        {TkChampDoc::cdTotalHt, "D8", false, ""},
        {TkChampDoc::cdTotalTtc, "B9", true, "7"},
        {TkChampDoc::cdDejaPaye, "A8", true, "50"},
        {TkChampDoc::cdTotalTva, "C8", true, "40 20:40@C8 "},
        {TkChampDoc::cdTotalTva, "B9", true, "7 -1:7@B9 "},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.Ref) + " " + S(CleDuChamp(c.Champ)));
        int ligne = 0, colonne = 0;
        ASSERT_TRUE(LireRefA1(QString::fromLatin1(c.Ref), ligne, colonne));
        TkLecture l;
        // Two rates are there beforehand so that a designated VAT can be seen to replace them
        // both: the expected detail holds one entry, not three.
        l.Tva = {TkTvaLue{5.5, 3, SourceEn(1, 1)}, TkTvaLue{20, 4, SourceEn(2, 1)}};
        // A SIREN left over from an earlier client. Designating another block must remove it even
        // when the new block gives none, or the invoice would join one client's name to another's
        // identifier.
        l.SirenClient = QStringLiteral("999999999");
        const TkLecture avant = l;
        EXPECT_EQ(LireChampDeLaCellule(f, c.Champ, ligne, colonne, l), c.Lu);
        if (!c.Lu) {
            // A cell that does not give the field leaves the whole reading as it was: neither an
            // old value nor its source may be lost to a wrong click.
            EXPECT_TRUE(l == avant);
            continue;
        }
        EXPECT_EQ(valeur(l, c.Champ), c.Valeur);
        // The source is the cell the user pointed at, even when part of the value, such as a rate
        // or the rest of an address, came from its neighbours.
        EXPECT_EQ(SourceDuChamp(l, c.Champ), SourceEn(ligne, colonne));
    }
    // A block of five rows at most; the identifiers are read again from it.
    TkFeuille g;
    // The same column with no hidden row: the block takes rows 2 to 6 and stops before "en trop"
    // in row 7, although that cell follows without a gap. The SIREN is written in groups here and
    // must come out as nine digits.
    Remplir(g, {T(2, 1, QStringLiteral("Client : SARL Dupont")), T(3, 1, QStringLiteral("1 rue A")),
                T(4, 1, QStringLiteral("Bât. B")), T(5, 1, QStringLiteral("75001 Paris")),
                T(6, 1, QStringLiteral("SIREN 123 456 789")), T(7, 1, QStringLiteral("en trop"))});
    TkLecture l;
    // Belongs to no one in the new block, which has no VAT number: it must come out empty, while
    // the SIREN is filled from the block's last row.
    l.TvaClient = QStringLiteral("FR00999999999");
    ASSERT_TRUE(LireChampDeLaCellule(g, TkChampDoc::cdClient, 2, 1, l));
    EXPECT_EQ(S(l.Client), "SARL Dupont\n1 rue A\nBât. B\n75001 Paris\nSIREN 123 456 789");
    EXPECT_EQ(S(l.SirenClient), "123456789");
    EXPECT_TRUE(l.TvaClient.isEmpty());
}
