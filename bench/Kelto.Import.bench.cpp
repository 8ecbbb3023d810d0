// The import measured on invoices it has never seen: N invoices written
// through layouts drawn for this benchmark alone, in four sets (label wordings for every
// field, column orders, headings on one or two rows, the client block on the
// left, on the right or under the title, totals as rows or as a VAT breakdown
// table), each in xlsx, docx, a text PDF, a 300-dpi picture of that PDF and
// a degraded scan of it (200 to 300 dpi, askew, blurred, grainy, specked, a
// low-quality JPEG), read through the import's own door (LireDocument, then DevinerDocument on
// a fresh company base) and scored against the truth it was written from.
//
// Printed per format: the share of header values (number, date, due date,
// client, totals) right, missed, wrong with a remark and wrong without one;
// the share of documents whose lines are all right, missed (none read, or
// values such as a rate left out), or wrong with or without a remark; the goals beside. A missed value is the user's to
// designate; a wrong one without a remark is the fault measured. Then, for
// each set, the scan parity: the degraded scans set beside the text PDFs they
// were made from (ImportSecondeSerie.h, ImportTroisiemeSerie.h and
// ImportQuatriemeSerie.h draw the second, third and fourth sets; ImportCinquiemeSerie.h the fifth, the structures of
// lines tables: headings no list knows, discounts, a quantity and its unit in one cell, lines over two rows, tables
// continued with a carried subtotal, prices with VAT, prices per hundred or thousand, section headings;
// ImportSixiemeSerie.h the sixth, drawn from how small businesses' invoices look without looking at the reader, in a
// workbook, a Word file, the office suite's PDF of that file, a PDF laid out by Qt and a scan of it, printed apart with
// each header value and the kind; `--benchmark_filter=Sixieme` runs it alone; ImportSeptiemeSerie.h the seventh, six other
// trades drawn the same way and written by the same producers, `--benchmark_filter=Septieme`; ImportHuitiemeSerie.h the
// eighth, six more trades, `--benchmark_filter=Huitieme`; ImportNeuviemeSerie.h the ninth, six trades again,
// `--benchmark_filter=Neuvieme`; ImportDixiemeSerie.h the tenth, six trades again, `--benchmark_filter=Dixieme`;
// ImportOnziemeSerie.h the eleventh, six trades again, `--benchmark_filter=Onzieme`; ImportDouziemeSerie.h the twelfth,
// six trades again, `--benchmark_filter=Douzieme`; ImportTreiziemeSerie.h the thirteenth, six trades again,
// `--benchmark_filter=Treizieme`; ImportQuatorziemeSerie.h the fourteenth, six trades again,
// `--benchmark_filter=Quatorzieme`; ImportQuinziemeSerie.h the fifteenth, six trades again, `--benchmark_filter=Quinzieme`;
// ImportSeiziemeSerie.h the sixteenth, six trades again, `--benchmark_filter=Seizieme`; ImportDixSeptiemeSerie.h the
// seventeenth, six trades again, `--benchmark_filter=DixSeptieme`; ImportDixHuitiemeSerie.h the eighteenth, six trades
// again, `--benchmark_filter=DixHuitieme`; ImportDixNeuviemeSerie.h the nineteenth, six trades again,
// `--benchmark_filter=DixNeuvieme`; ImportVingtiemeSerie.h the twentieth, six trades again,
// `--benchmark_filter=Vingtieme`; ImportVingtEtUniemeSerie.h the twenty-first, six trades again,
// `--benchmark_filter=VingtEtUnieme`; ImportVingtDeuxiemeSerie.h the twenty-second, six trades again,
// `--benchmark_filter=VingtDeuxieme`; ImportVingtTroisiemeSerie.h the twenty-third, six trades again,
// `--benchmark_filter=VingtTroisieme`; ImportVingtQuatriemeSerie.h the twenty-fourth, six trades again,
// `--benchmark_filter=VingtQuatrieme`; ImportVingtCinquiemeSerie.h the twenty-fifth, six trades again,
// `--benchmark_filter=VingtCinquieme`). Last, the
// time per document of each text format, and its ratio to a reference run's (LEDRA_BANC_REFERENCE names the file an
// earlier run wrote with LEDRA_BANC_ECRIRE_REFERENCE).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>
#include <numeric>
#include <optional>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>
#include <zip.h>

#include "Hote.Ocr.h"
#include "Kelto.Base.h"
#include "Kelto.Import.h"
#include "RapportTemps.h"

namespace {

constexpr int kFactures = 200;  // xlsx, docx and text PDF
// Used by the first set alone, the only one with clean scans. Scan i shows the same invoice as
// text PDF i, so the parity report sets the 60 scans beside the first 60 of the 200 PDFs.
constexpr int kScans = 60;      // pictures: recognition takes seconds a page
constexpr int kScansAbimes = 60;  // pictures as an office scanner or an e-mailed copy gives them
// The report by layout takes document i as layout i modulo the number of layouts. A count that is
// a multiple of that number gives each layout as many documents: 40 over eight layouts is five
// each.
constexpr int kSixieme = 40;      // each text format of the sixth set (five times each layout)
constexpr int kSixiemeScans = 24;  // its scans (three times each layout: recognition takes seconds a page)
// From this set on, the scans are as many as the text documents, so the parity report can pair
// each scan with a PDF. 30 documents over six layouts give five each; keep the multiple when
// changing it.
constexpr int kSeptieme = 30;       // each format of the seventh set, its scans too (five times each layout)
constexpr int kHuitieme = 30;       // each format of the eighth set, its scans too (five times each layout)
constexpr int kNeuvieme = 30;       // each format of the ninth set, its scans too (five times each layout)
constexpr int kDixieme = 30;        // each format of the tenth set, its scans too (five times each layout)
constexpr int kOnzieme = 30;        // each format of the eleventh set, its scans too (five times each layout)
constexpr int kDouzieme = 30;       // each format of the twelfth set, its scans too (five times each layout)
constexpr int kTreizieme = 30;      // each format of the thirteenth set, its scans too (five times each layout)
constexpr int kQuatorzieme = 30;    // each format of the fourteenth set, its scans too (five times each layout)
constexpr int kQuinzieme = 30;      // each format of the fifteenth set, its scans too (five times each layout)
constexpr int kSeizieme = 30;       // each format of the sixteenth set, its scans too (five times each layout)
constexpr int kDixSeptieme = 30;    // each format of the seventeenth set, its scans too (five times each layout)
constexpr int kDixHuitieme = 30;    // each format of the eighteenth set, its scans too (five times each layout)
constexpr int kDixNeuvieme = 30;    // each format of the nineteenth set, its scans too (five times each layout)
constexpr int kVingtieme = 30;      // each format of the twentieth set, its scans too (five times each layout)
constexpr int kVingtEtUnieme = 30;  // each format of the twenty-first set, its scans too (five times each layout)
constexpr int kVingtDeuxieme = 30;  // each format of the twenty-second set, its scans too (five times each layout)
constexpr int kVingtTroisieme = 30;  // each format of the twenty-third set, its scans too (five times each layout)
constexpr int kVingtQuatrieme = 30;  // each format of the twenty-fourth set, its scans too (five times each layout)
constexpr int kVingtCinquieme = 30;  // each format of the twenty-fifth set, its scans too (five times each layout)

// ------------------------------------------------------------------ truth

struct TkLigneVraie {
    QString Designation;
    // The rate is in percent (20, 5.5), not a fraction, and the amount is without VAT, already
    // rounded to the cent.
    double Quantite = 0, Prix = 0, Taux = 0, Montant = 0;
};

// What an invoice really says, to which Noter compares the reading. The drawing functions fill the
// lines and the raw sums of ParTaux first; Totaliser then rounds them and derives the three
// totals.
struct TkFactureVraie {
    QString Numero, Client;
    QDate Date, Echeance;
    QList<TkLigneVraie> Lignes;
    // Being a QMap, it is walked in rising order of rate, and that is the order of the VAT rows on
    // the page: 5.5 before 20. Until Totaliser has run, only the base is filled, as an unrounded
    // sum.
    QMap<double, std::pair<double, double>> ParTaux;  // rate -> base, VAT
    double Ht = 0, Tva = 0, Ttc = 0;
    // Left empty by the first set, and Noter then skips the comparison of kinds.
    QString Type;  // the draft's kind ("380", "381", "386"), scored when given
};

// To the nearest cent, halves away from zero: 19.996 gives 20.00. The sums go through it again
// after each addition or product, so that binary residues do not build up.
double Centimes(double AV) { return std::round(AV * 100) / 100; }

// Each rate's base and VAT from the lines, then the invoice's totals.
void Totaliser(TkFactureVraie& AFacture) {
    // The base is rounded first and the VAT is worked out per rate on that rounded base, not line
    // by line: 100.10 at 5.5 % is 5.5055, so 5.51. Here i->first is the base, i->second the VAT
    // and i.key() the rate. The totals are added to, so this runs once per invoice; a second call
    // would double them.
    for (auto i = AFacture.ParTaux.begin(); i != AFacture.ParTaux.end(); ++i) {
        i->first = Centimes(i->first);
        i->second = Centimes(i->first * i.key() / 100);
        AFacture.Ht += i->first;
        AFacture.Tva += i->second;
    }
    AFacture.Ht = Centimes(AFacture.Ht);
    AFacture.Tva = Centimes(AFacture.Tva);
    // Made from the two rounded totals, so the three printed amounts always agree to the cent:
    // 100.10 + 5.51 = 105.61.
    AFacture.Ttc = Centimes(AFacture.Ht + AFacture.Tva);
}

// ------------------------------------------------------------------ layout

// One cell of the page: a row and column of the grid; right-aligned numbers
// keep their value for the workbook.
struct TkCase {
    // Both count from 0. What a column means depends on Tableau: for the lines table and the
    // totals it is a column of LargeursTableau, for the VAT breakdown a step of 80 points, for
    // free text a left edge on the page.
    int Ligne = 0, Colonne = 0;
    QString Texte;
    // Only the workbook makes the difference: it writes Valeur as a numeric cell and drops Texte.
    // The Word file and the PDF always write Texte.
    bool Nombre = false;
    // In the form a workbook stores it, so a rate is a fraction there: 0.2 for 20 %.
    double Valeur = 0;
    int Tableau = -1;  // 0: the lines table, 1: the VAT breakdown, 2: the totals' rows, 3: a frame beside the table, -1: free text
    bool Suite = false;  // a designation wrapped onto the row below: one cell with the row above in a workbook or a Word table
    // The next cells of its row that a text PDF writes with this one as a single run of text, each part under its own
    // heading (a workbook and a Word table keep them in their cells).
    int Joints = 0;
};

// An invoice as cells on a grid, independent of the file kind. EcrireXlsx, EcrireDocx and Pdf each
// turn the same page into their own format, and the two scans are made from what Pdf returns, so a
// reading that differs between formats comes from the format and not from the invoice.
struct TkPage {
    QList<TkCase> Cases;
    // One entry per column, in step with ADroite: Pdf reads both with the same index. They must be
    // filled as soon as a cell belongs to the lines table or to the totals.
    QList<int> LargeursTableau;  // points per column of the lines table
    QList<bool> ADroite;         // column aligned right
    double XCadre = 0;           // the left edge of the frame beside the table, in points
    QList<double> XLibres;       // the left edge of each column of free text, in points; empty: two columns, at 50 and 330
};

// Always two decimals and a comma. With AMilliers a space goes three characters before the comma:
// 1234.5 becomes "1234,50", then "1 234,50". A single space is put in, which suits amounts under a
// million; Dessiner stays far below, with six lines of at most 25 × 900 each.
QString Montant(double AV, bool AMilliers) {
    QString t = QString::number(AV, 'f', 2).replace(u'.', u',');
    if (AMilliers && std::abs(AV) >= 1000) t.insert(t.indexOf(u',') - 3, u' ');
    return t;
}

// Three ways to print a rate. For 5.5, form 0 gives "5,5 %", form 1 "5,5%" and form 2 "5,50 %"; a
// whole rate loses its decimals in forms 0 and 1 ("20 %", "20%").
QString Taux(double AT, int AForme) {
    QString n = AT == std::floor(AT) ? QString::number(int(AT)) : QString::number(AT).replace(u'.', u',');
    if (AForme == 1) return n + u'%';
    if (AForme == 2) return QString::number(AT, 'f', 2).replace(u'.', u',') + QStringLiteral(" %");
    return n + QStringLiteral(" %");
}

// One element at random, each as likely as the others; an element listed twice is twice as likely.
// The list must not be empty, since size() - 1 would wrap round. The result refers into AChoix:
// when the list is a temporary, use or copy the result within the same expression.
template <class T>
const T& Un(std::mt19937& AHasard, const std::vector<T>& AChoix) {
    return AChoix[std::uniform_int_distribution<size_t>(0, AChoix.size() - 1)(AHasard)];
}

// The literals are UTF-8; this keeps their accents whatever the system's own encoding.
QString U(const char* AT) { return QString::fromUtf8(AT); }

// Counted from 0 while QDate counts months from 1, hence the - 1 where it is read. The names are
// spelled here so that the written date does not depend on the machine's language.
const char* const kMois[] = {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre", "décembre"};

// For 3 June 2025: form 0 gives "03/06/2025", form 1 "03.06.2025" and form 2 "3 juin 2025",
// without a leading zero.
QString DateEcrite(const QDate& AD, int AForme) {
    if (AForme == 1) return AD.toString(QStringLiteral("dd.MM.yyyy"));
    if (AForme == 2) return QString::number(AD.day()) + u' ' + U(kMois[AD.month() - 1]) + u' ' + QString::number(AD.year());
    return AD.toString(QStringLiteral("dd/MM/yyyy"));
}

// Widths of Helvetica, close enough to align numbers on the right.
double LargeurHelvetica(const QString& AT, double ATaille) {
    // Sums a width in ems per class of character, then multiplies by the size in points. Digits
    // share one width in Helvetica, so figures line up well, while letters are averaged. "1
    // 234,50" at 9 points: six digits, a space and a comma make 3.892 em, about 35 points.
    double l = 0;
    for (const QChar c : AT) {
        if (c.isDigit() || c.isLower()) l += 0.556;
        else if (c == u' ' || c == u',' || c == u'.' || c == u':' || c == u'\'') l += 0.278;
        else if (c == u'%') l += 0.889;
        else l += 0.667;
    }
    return l * ATaille;
}

// Draws the invoice AIndice and the page that shows it.
std::pair<TkFactureVraie, TkPage> Dessiner(int AIndice) {
    // The seed comes from the index alone. Each format of the set therefore shows the same invoice
    // for the same index, and Mesurer can draw the truth again instead of keeping it. Every later
    // choice takes its numbers from this one generator, so adding, removing or moving a draw
    // changes all that follows it in every invoice, and results from before and after can no
    // longer be compared.
    std::mt19937 h(uint32_t(AIndice) * 7919u + 17u);
    // Both ends are included: de(0, 2) gives 0, 1 or 2, so a test against 0 holds once in three.
    const auto de = [&](int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(h); };
    TkFactureVraie f;
    const std::vector<QString> prefixes = {U("F"), U("FA-"), U("FAC"), U("2025-"), U("N"), U("FCT/")};
    // Padded to four digits, so 42 gives "FA-0042". Noter compares the number as it stands: a
    // reader that loses the prefix or the zeros has it wrong.
    f.Numero = Un(h, prefixes) + QString::number(de(1, 9999)).rightJustified(4, u'0');
    // From 1 January to 27 November 2025. With a term of up to 60 days the due date may fall in
    // January 2026, so the two dates need not share a year.
    f.Date = QDate(2025, 1, 1).addDays(de(0, 330));
    f.Echeance = f.Date.addDays(Un(h, std::vector<int>{15, 30, 45, 60}));
    const std::vector<QString> clients = {U("Atelier Brunel SARL"), U("SAS Boréal Conseil"), U("Mme Claire Dumas"),
                                          U("Boulangerie Lefèvre"), U("EURL Garnier Bâtiment"), U("Cabinet Roussel et Associés"),
                                          U("M. Julien Perrin"), U("Transports Marchal SA"), U("Librairie du Port")};
    f.Client = Un(h, clients);
    const std::vector<QString> designations = {
        U("Pose de parquet chêne massif"), U("Peinture des murs et plafonds"), U("Fourniture de câble électrique"),
        U("Main d'oeuvre"), U("Déplacement"), U("Location de nacelle"), U("Conseil en organisation"), U("Formation bureautique"),
        U("Maintenance annuelle"), U("Remplacement du chauffe-eau"), U("Carrelage grès cérame"), U("Audit de sécurité"),
        U("Licence logicielle"), U("Plinthes bois"), U("Nettoyage de fin de chantier"), U("Étude de faisabilité")};
    // The rate of 20 % is listed three times, which makes it the main rate of three invoices in
    // five.
    const std::vector<double> taux = {20, 20, 20, 10, 5.5};
    const bool deuxTaux = de(0, 3) == 0;
    const double tauxPrincipal = Un(h, taux);
    // n is drawn once, in the loop's initialisation; in the condition it would be drawn again at
    // each turn.
    for (int i = 0, n = de(1, 6); i < n; ++i) {
        TkLigneVraie l;
        // The list has 16 entries and the step of 3 shares no factor with 16, so the lines of one
        // invoice, six at most, all have different designations. Invoice 1 takes entries 5, 8, 11,
        // 14, 1 and 4.
        l.Designation = designations[size_t((AIndice * 5 + i * 3) % designations.size())];
        // One line in five has a quantity in halves, from 0.5 to 20; the others have whole ones,
        // from 1 to 25.
        l.Quantite = de(0, 4) == 0 ? de(1, 40) / 2.0 : de(1, 25);
        // One price in three is in whole euros, the others are drawn in cents, from 5.00 to
        // 900.00.
        l.Prix = de(0, 2) == 0 ? de(5, 900) : de(500, 90000) / 100.0;
        // With two rates, every second line takes the other one: 10 % beside a main rate of 20 %,
        // and 20 % beside any other. An invoice of one line keeps a single rate even when two were
        // drawn.
        l.Taux = deuxTaux && i % 2 == 1 ? (tauxPrincipal == 20 ? 10 : 20) : tauxPrincipal;
        l.Montant = Centimes(l.Quantite * l.Prix);
        f.Lignes.append(l);
        // The rounded amounts are what is summed, so the total without VAT is the sum of the
        // amounts printed on the lines. A rate met for the first time starts from zero.
        f.ParTaux[l.Taux].first += l.Montant;
    }
    Totaliser(f);

    TkPage p;
    // Drawn once for the whole invoice, like the forms of dates and rates below: one document does
    // not mix two ways of writing its figures.
    const bool milliers = de(0, 1) == 0;
    const int formeDate = de(0, 2), formeTaux = de(0, 2);
    // Adds a text cell. The values follow the order of TkCase's fields, here and in nombre, so a
    // new field of TkCase belongs after the existing ones.
    const auto poser = [&](int ALigne, int AColonne, const QString& ATexte, int ATableau = -1) {
        p.Cases.append({ALigne, AColonne, ATexte, false, 0, ATableau});
    };
    // Adds a cell that is a number for the workbook, with the text that the Word file and the PDF
    // print in its place.
    const auto nombre = [&](int ALigne, int AColonne, double AV, const QString& ATexte, int ATableau) {
        p.Cases.append({ALigne, AColonne, ATexte, true, AV, ATableau});
    };
    // The seller's letterhead, top left.
    const std::vector<QString> vendeurs = {U("Menuiserie Vasseur"), U("Électricité Caron"), U("Conseil Morel SAS"), U("Atelier Gauthier"),
                                           U("Rénovation Bertin SARL")};
    // Nothing of the letterhead belongs to the truth. The seller's name stands above the client's,
    // so a reader that takes the first name on the page for the client is scored wrong.
    poser(0, 0, Un(h, vendeurs));
    poser(1, 0, QString::number(de(1, 99)) + U(" rue des ") + Un(h, std::vector<QString>{U("Lilas"), U("Tanneurs"), U("Écoles")}));
    poser(2, 0, Un(h, std::vector<QString>{U("44000 Nantes"), U("35000 Rennes"), U("21000 Dijon")}));
    // An 8 and eight drawn digits make nine, then "00012" brings the number to the fourteen digits
    // of a SIRET. Its check digit is not worked out.
    poser(3, 0, U("SIRET 8") + QString::number(de(10000000, 99999999)) + U(" 00012"));
    // Title, number and dates: on the right, or on the left under the letterhead.
    const int placeClient = de(0, 2);  // 0 right, 1 left, 2 under the title block
    // Column 4 is the right-hand half of the page and column 0 the left. A client block on the
    // left forces the title to the right; otherwise either side is drawn.
    const int colTitre = placeClient == 1 ? 4 : (de(0, 1) ? 4 : 0);
    // On the left the title starts under the letterhead, whose last row is 3, with one row left
    // blank. On the right it stands beside the letterhead, from row 0. From here on, l is the next
    // free row.
    int l = colTitre == 0 ? 5 : 0;
    const std::vector<QString> motsNumero = {U("Facture n° "), U("FACTURE N° "), U("Numéro de facture : "), U("Facture No "),
                                             U("N° de facture : "), U("Réf. facture : ")};
    const QString motNumero = Un(h, motsNumero);
    // A heading of its own appears one time in three, and only when the number's label does not
    // already begin with "Fac"; "Facture n° " is a title in itself.
    if (de(0, 2) == 0 && !motNumero.startsWith(U("Fac"), Qt::CaseInsensitive)) poser(l++, colTitre, U("FACTURE"));
    // The label and the number share one cell, as do the dates and their labels below: the reader
    // has to split them, whatever the format.
    poser(l++, colTitre, motNumero + f.Numero);
    const std::vector<QString> motsDate = {U("Date : "), U("Date de facture : "), U("Date d'émission : "), U("Émise le "), U("Date facture : ")};
    poser(l++, colTitre, Un(h, motsDate) + DateEcrite(f.Date, formeDate));
    const std::vector<QString> motsEcheance = {U("Échéance : "), U("Date d'échéance : "), U("À régler avant le : "), U("Date limite de paiement : ")};
    poser(l++, colTitre, Un(h, motsEcheance) + DateEcrite(f.Echeance, formeDate));
    // The client block.
    const std::vector<QString> motsClient = {U("Client :"), U("Facturé à :"), U("Destinataire :"), U("Adressé à :"), U("CLIENT"), QString()};
    const QString motClient = Un(h, motsClient);
    // The client's first row. Under a title on the left, it follows the title with a blank row: a
    // title on rows 5 to 7 leaves l at 8, and the block starts at row 9. In the other cases row 6
    // is free, since the title is then in the other half of the page.
    int lc = placeClient == 2 ? std::max(l, 5) + 1 : 6;
    const int colClient = placeClient == 0 ? 4 : 0;
    if (placeClient == 2 && colTitre == 4) lc = 6;
    // The list of labels holds an empty one, so about one invoice in six gives the client's name
    // with nothing to announce it.
    if (!motClient.isEmpty()) poser(lc++, colClient, motClient);
    poser(lc++, colClient, f.Client);
    poser(lc++, colClient, QString::number(de(1, 120)) + U(" avenue ") + Un(h, std::vector<QString>{U("Foch"), U("Jean Jaurès"), U("de la Gare")}));
    poser(lc++, colClient, Un(h, std::vector<QString>{U("69007 Lyon"), U("75011 Paris"), U("13006 Marseille"), U("31000 Toulouse")}));
    // Both counters are next free rows; the table starts two rows below the lower one, so that
    // neither block runs into the headings.
    l = std::max(l, lc) + 2;

    // The lines table: designation, then the other columns in a drawn order.
    enum { cDes, cQte, cUnite, cPu, cTaux, cMontant, cRef };
    // The order as most invoices have it. The unit, present one time in three, goes just after the
    // quantity.
    std::vector<int> autres = {cQte, cPu, cTaux, cMontant};
    if (de(0, 2) == 0) autres.insert(autres.begin() + 1, cUnite);
    const int ordre = de(0, 3);
    // Index 2 is the price when the unit column is there, index 1 when it is not. Quantity, unit,
    // price becomes price, unit, quantity. Of the four orders drawn, 0 and 3 leave the columns as
    // they are, so half the invoices keep the usual order.
    if (ordre == 1) std::swap(autres[0], autres[autres.size() == 5 ? 2 : 1]);  // price before quantity
    if (ordre == 2) std::swap(autres[autres.size() - 1], autres[autres.size() - 2]);  // rate last
    std::vector<int> colonnes = {cDes};
    // One invoice in seven opens with a reference column, which pushes the designation to index 1.
    // The truth has no reference, so the reader should leave it out of the designation.
    if (de(0, 6) == 0) colonnes.insert(colonnes.begin(), cRef);
    colonnes.insert(colonnes.end(), autres.begin(), autres.end());
    // Each wording is a pair: the upper part of the heading and its lower part. An empty lower
    // part means that the heading is in one piece.
    const std::map<int, std::vector<std::pair<QString, QString>>> titres = {
        {cRef, {{U("Réf."), {}}, {U("Code"), {}}}},
        {cDes, {{U("Désignation"), {}}, {U("Description"), {}}, {U("Libellé"), {}}, {U("Prestation"), {}}, {U("Article"), {}}}},
        {cQte, {{U("Qté"), {}}, {U("Quantité"), {}}, {U("Quant."), {}}, {U("Qté."), {}}}},
        {cUnite, {{U("Unité"), {}}, {U("U."), {}}}},
        {cPu, {{U("P.U. HT"), {}}, {U("Prix unitaire"), U("HT")}, {U("PU HT"), {}}, {U("Prix"), U("unitaire HT")}, {U("Prix unit. HT"), {}}}},
        {cTaux, {{U("TVA"), {}}, {U("Taux TVA"), {}}, {U("TVA %"), {}}, {U("Taux"), U("TVA")}, {U("% TVA"), {}}}},
        {cMontant, {{U("Montant HT"), {}}, {U("Total HT"), {}}, {U("Montant"), U("HT")}, {U("Prix total HT"), {}}, {U("Total"), U("ligne HT")}}},
    };
    // Decides between one and two heading rows for the whole table, and so how many rows the
    // headings take before the first line.
    const bool deuxRangs = de(0, 2) == 0;
    for (size_t c = 0; c < colonnes.size(); ++c) {
        const auto& choix = titres.at(colonnes[c]);
        // Taken by value: both parts may be changed below, and the table of wordings must stay as
        // it is for the other columns.
        auto [haut, bas] = choix[size_t(de(0, int(choix.size()) - 1))];
        // On a single row the two parts are joined: "Prix unitaire" and "HT" give "Prix unitaire
        // HT". Emptying the lower part also makes the width below that of the whole text.
        if (!deuxRangs && !bas.isEmpty()) haut += u' ' + bas, bas.clear();
        // With two rows, a heading in one piece goes on the lower row, next to the values. The
        // upper row then has gaps, and the reader must put the two rows together column by column.
        if (deuxRangs && bas.isEmpty()) {
            poser(l + 1, int(c), haut, 0);
        } else {
            poser(l, int(c), haut, 0);
            if (!bas.isEmpty()) poser(l + 1, int(c), bas, 0);
        }
        // A column is as wide as its heading, and no narrower than its values need.
        const double titre = std::max(LargeurHelvetica(haut, 9), LargeurHelvetica(bas, 9)) + 14;
        // The designation gets 190 points before it is adjusted; references and units at least 40,
        // figures at least 62. A longer heading widens its column: its text at 9 points plus 14
        // points of space.
        const int largeur = colonnes[c] == cDes ? 190 : std::max(colonnes[c] == cRef || colonnes[c] == cUnite ? 40 : 62, int(titre));
        p.LargeursTableau.append(largeur);
        // Figures are aligned on the right; the designation, the reference and the unit on the
        // left.
        p.ADroite.append(colonnes[c] != cDes && colonnes[c] != cRef && colonnes[c] != cUnite);
    }
    // The designation gives way when the columns would pass the right margin.
    int largeurTotale = 0;
    for (const int largeur : p.LargeursTableau) largeurTotale += largeur;
    // The designation is followed by the columns of autres alone, so counting from the end finds
    // it with or without a reference: 5 - 4 - 1 = 0, or 6 - 4 - 1 = 1.
    const qsizetype des = p.LargeursTableau.size() - qsizetype(autres.size()) - 1;
    // The table starts 50 points from the left edge, and 495 points later it is 50 points from the
    // right edge of an A4 page. A table of 530 points is 35 too wide, so the designation drops
    // from 190 to 155. It never goes under 140: one of 570 points still takes 520 and goes a
    // little into the margin.
    p.LargeursTableau[des] = std::max(140, p.LargeursTableau[des] - std::max(0, largeurTotale - 495));
    l += deuxRangs ? 2 : 1;
    // i walks the truth and l the page, one row per line: the first set never wraps a designation.
    for (int i = 0; i < f.Lignes.size(); ++i, ++l) {
        const TkLigneVraie& v = f.Lignes[i];
        for (size_t c = 0; c < colonnes.size(); ++c) {
            switch (colonnes[c]) {
            case cRef: poser(l, int(c), U("R") + QString::number(100 + AIndice % 50 + i), 0); break;
            case cDes: poser(l, int(c), v.Designation, 0); break;
            // The unit is drawn for each line and is not in the truth: it is there to stand
            // between the columns that are scored.
            case cUnite: poser(l, int(c), Un(h, std::vector<QString>{U("u"), U("h"), U("m²"), U("forfait")}), 0); break;
            // Printed with no useless decimals, 3 or 12,5, unlike the amounts, which have two.
            case cQte: nombre(l, int(c), v.Quantite, QString::number(v.Quantite).replace(u'.', u','), 0); break;
            case cPu: nombre(l, int(c), v.Prix, Montant(v.Prix, milliers), 0); break;
            // Stored as a fraction: the workbook's cell holds 0.2 with no percent format, and the
            // reader must understand it as 20 %. The other formats show the printed form, "20 %"
            // for instance.
            case cTaux: nombre(l, int(c), v.Taux / 100, Taux(v.Taux, formeTaux), 0); break;
            case cMontant: nombre(l, int(c), v.Montant, Montant(v.Montant, milliers), 0); break;
            }
        }
    }
    ++l;
    // Totals: rows under the amounts, or a breakdown table then the total due.
    const int dernier = int(colonnes.size()) - 1;
    const std::vector<QString> motsHt = {U("Total HT"), U("Montant HT"), U("Total H.T."), U("Sous-total HT")};
    const std::vector<QString> motsTtc = {U("Total TTC"), U("Net à payer"), U("Montant TTC"), U("Total T.T.C.")};
    // Two invoices in three give their totals as rows under the last two columns; the others have
    // a VAT breakdown table first, then three totals.
    if (de(0, 2) != 0) {
        // The amount and its label share a row, so only the second of the two calls moves l on.
        // The same goes for the pairs below, whichever of the two comes first.
        nombre(l, dernier, f.Ht, Montant(f.Ht, milliers), 2);
        poser(l++, dernier - 1, Un(h, motsHt), 2);
        // One row per rate, the lowest first. Since the wording is drawn again for each, two VAT
        // rows of one invoice may be labelled differently.
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i) {
            poser(l, dernier - 1, Un(h, std::vector<QString>{U("TVA "), U("T.V.A. "), U("TVA à ")}) + Taux(i.key(), formeTaux), 2);
            nombre(l++, dernier, i->second, Montant(i->second, milliers), 2);
        }
        poser(l, dernier - 1, Un(h, motsTtc), 2);
        nombre(l++, dernier, f.Ttc, Montant(f.Ttc, milliers), 2);
    } else {
        // Some of these headings, such as "Total HT", are also labels of a total or of a column of
        // the lines, so the reader cannot tell the breakdown by its words alone.
        const std::vector<std::vector<QString>> entetes = {{U("Base HT"), U("Taux"), U("Montant TVA")},
                                                           {U("Base"), U("Taux TVA"), U("TVA")},
                                                           {U("Total HT"), U("Taux"), U("Total TVA")}};
        const auto& e = Un(h, entetes);
        for (int c = 0; c < 3; ++c) poser(l, c, e[size_t(c)], 1);
        ++l;
        // The breakdown always uses columns 0 to 2, on the left of the page, whatever the lines
        // table looks like. As above, the rate is kept as a fraction.
        for (auto i = f.ParTaux.cbegin(); i != f.ParTaux.cend(); ++i, ++l) {
            nombre(l, 0, i->first, Montant(i->first, milliers), 1);
            nombre(l, 1, i.key() / 100, Taux(i.key(), formeTaux), 1);
            nombre(l, 2, i->second, Montant(i->second, milliers), 1);
        }
        // A blank row parts the breakdown from the totals. In the Word file it is also what closes
        // the table.
        ++l;
        poser(l, dernier - 1, Un(h, motsHt), 2);
        nombre(l++, dernier, f.Ht, Montant(f.Ht, milliers), 2);
        poser(l, dernier - 1, U("Total TVA"), 2);
        nombre(l++, dernier, f.Tva, Montant(f.Tva, milliers), 2);
        poser(l, dernier - 1, Un(h, motsTtc), 2);
        nombre(l++, dernier, f.Ttc, Montant(f.Ttc, milliers), 2);
    }
    // The number of days is worked out from the two dates, so the sentence agrees with the due
    // date printed above. It holds a figure and stands below the totals, where a reader must not
    // take it for a line.
    poser(l + 2, 0, U("Règlement par virement à ") + QString::number(f.Date.daysTo(f.Echeance)) + U(" jours."));
    return {f, p};
}

#include "ImportSecondeSerie.h"
#include "ImportTroisiemeSerie.h"
#include "ImportQuatriemeSerie.h"
#include "ImportCinquiemeSerie.h"

// ------------------------------------------------------------------ writers

QByteArray Xml(const QString& AT) { return AT.toHtmlEscaped().toUtf8(); }

// Writes the members in the order given. libzip is told neither to copy nor to free the buffers
// (the last argument, 0) and reads them only in zip_close, so AMembres has to stay alive and
// unchanged until then.
void EcrireZip(const QString& AChemin, const QList<std::pair<const char*, QByteArray>>& AMembres) {
    int erreur = 0;
    zip_t* z = zip_open(QFile::encodeName(AChemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    // Any failure to write stops the whole program. A file missing or cut short would otherwise be
    // scored as a fault of the reader.
    if (!z) std::abort();
    for (const auto& [nom, octets] : AMembres) {
        zip_source_t* s = zip_source_buffer(z, octets.constData(), zip_uint64_t(octets.size()), 0);
        if (!s || zip_file_add(z, nom, s, 0) < 0) std::abort();
    }
    // The archive is written to disk here. The sources belong to it once added, so they are not
    // freed separately.
    if (zip_close(z) != 0) std::abort();
}

// The page as a workbook or a Word table holds it: a wrapped designation is one cell, its second row gone when
// nothing else stands on it.
TkPage Replier(const TkPage& APage) {
    // Works on a copy, because the PDF of the same page needs the wrapped rows as drawn. Each turn
    // that folds takes one continuation out of the list, so the loop ends.
    TkPage page = APage;
    for (qsizetype i = 0; i < page.Cases.size();) {
        if (!page.Cases[i].Suite) {
            ++i;
            continue;
        }
        const TkCase suite = page.Cases.takeAt(i);
        // The text joins the cell of the same column on the row above, with a space. "Pose de
        // parquet" on row 10 and "chêne massif" on row 11 become one cell on row 10.
        for (TkCase& c : page.Cases)
            if (c.Ligne == suite.Ligne - 1 && c.Colonne == suite.Colonne) c.Texte += u' ' + suite.Texte;
        // The continuation's row goes only when nothing else is left on it; the rows below then
        // move up by one. Row 12 becomes 11, so a designation of three rows finds its last part
        // just under the joined cell and folds it in turn.
        if (std::none_of(page.Cases.cbegin(), page.Cases.cend(), [&](const TkCase& AC) { return AC.Ligne == suite.Ligne; }))
            for (TkCase& c : page.Cases)
                if (c.Ligne > suite.Ligne) --c.Ligne;
        // Rows have moved and the list is shorter, so the search starts again from the first cell.
        i = 0;
    }
    return page;
}

// From counts starting at 0 to a workbook's reference: row 9, column 2 is "C10". One letter only,
// so the column must be 25 at most.
QByteArray RefCase(int ALigne, int AColonne) { return QByteArray(1, char('A' + AColonne)) + QByteArray::number(ALigne + 1); }

void EcrireXlsx(const QString& AChemin, const TkPage& APageDessinee) {
    // The grid below points into this page's cells, so the page must outlive it and stay
    // unchanged. The ordered maps give the rows and, within them, the cells in rising order, as a
    // sheet requires. Of two cells at the same place, the later one wins.
    const TkPage APage = Replier(APageDessinee);
    std::map<int, std::map<int, const TkCase*>> grille;
    for (const TkCase& c : APage.Cases) grille[c.Ligne][c.Colonne] = &c;
    QByteArray lignes;
    for (const auto& [ligne, cases] : grille) {
        lignes += "<row r=\"" + QByteArray::number(ligne + 1) + "\">";
        for (const auto& [colonne, c] : cases) {
            const QByteArray ref = RefCase(ligne, colonne);
            // Numbers are written from Valeur, with a point and up to 15 significant digits and
            // with no style, so the printed form (comma, spaces, percent sign) is not in the file.
            // Texts are put in the cell itself, which saves the workbook a table of shared
            // strings.
            if (c->Nombre) lignes += "<c r=\"" + ref + "\"><v>" + QByteArray::number(c->Valeur, 'g', 15) + "</v></c>";
            else lignes += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + Xml(c->Texte) + "</t></is></c>";
        }
        lignes += "</row>";
    }
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // A workbook cut down to the content types, the workbook, its relations and one sheet. The
    // identifier rId1 links the workbook to the sheet and must be the same in both members.
    EcrireZip(AChemin,
              {{"[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
               {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns +
                                       "><sheets><sheet name=\"Facture\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
               {"xl/_rels/workbook.xml.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
               {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + ns + "><sheetData>" + lignes +
                                                "</sheetData></worksheet>"}});
}

// Free text as paragraphs split by tabs, each table as a Word table.
void EcrireDocx(const QString& AChemin, const TkPage& APageDessinee) {
    const TkPage APage = Replier(APageDessinee);
    // Pointers into the folded page, as in EcrireXlsx; tableauDeLaLigne says which rows belong to
    // a real Word table.
    std::map<int, std::map<int, const TkCase*>> grille;
    std::map<int, int> tableauDeLaLigne;
    for (const TkCase& c : APage.Cases) {
        grille[c.Ligne][c.Colonne] = &c;
        // Only the lines table and the VAT breakdown become Word tables. The totals' rows and a
        // frame beside the table are written as paragraphs, unless a cell of one of the two tables
        // stands on the same row: the whole row is then a table row.
        if (c.Tableau == 0 || c.Tableau == 1) tableauDeLaLigne[c.Ligne] = c.Tableau;
    }
    // Without xml:space="preserve", Word would drop the spaces at both ends of a text.
    const auto run = [](const QString& AT) { return "<w:r><w:t xml:space=\"preserve\">" + Xml(AT) + "</w:t></w:r>"; };
    QByteArray corps;
    int tableauOuvert = -1, colonnesOuvertes = 0;
    // Every row up to the last is visited, empty ones too: an empty row gives an empty paragraph.
    // It keeps the blocks apart, and it ends the table that was open.
    const int derniere = grille.empty() ? 0 : grille.rbegin()->first;
    for (int ligne = 0; ligne <= derniere; ++ligne) {
        const auto t = tableauDeLaLigne.find(ligne);
        const int tableau = t == tableauDeLaLigne.end() ? -1 : t->second;
        // A change of table closes the one that was open before opening the next, so a breakdown
        // right under the lines would still be a table of its own. -1 stands for no table, both
        // here and in tableauOuvert.
        if (tableau != tableauOuvert && tableauOuvert >= 0) corps += "</w:tbl>";
        if (tableau >= 0 && tableau != tableauOuvert) {
            // The lines table has as many columns as widths, the breakdown always three. A cell
            // standing further right would not be written.
            colonnesOuvertes = tableau == 0 ? int(APage.LargeursTableau.size()) : 3;
            corps += "<w:tbl><w:tblGrid>";
            for (int c = 0; c < colonnesOuvertes; ++c) corps += "<w:gridCol w:w=\"1400\"/>";
            corps += "</w:tblGrid>";
        }
        tableauOuvert = tableau;
        const auto cases = grille.find(ligne);
        if (tableau >= 0) {
            corps += "<w:tr>";
            // A row has a cell for every column, empty where the page has none. Leaving one out
            // would shift the following values under the wrong headings, as with the gaps of a
            // heading over two rows.
            for (int c = 0; c < colonnesOuvertes; ++c) {
                const TkCase* k = cases == grille.end() || !cases->second.count(c) ? nullptr : cases->second.at(c);
                corps += "<w:tc><w:p>" + (k ? run(k->Texte) : QByteArray()) + "</w:p></w:tc>";
            }
            corps += "</w:tr>";
            continue;
        }
        corps += "<w:p>";
        if (cases != grille.end()) {
            bool premier = true;
            for (const auto& [colonne, k] : cases->second) {
                // One tab between two texts, however many columns lie between them, and one before
                // a text that does not start in column 0. A client block on the right is thus a
                // tab, then the name; the distance itself is lost, as in many typed documents.
                if (!premier || colonne > 0) corps += "<w:r><w:tab/></w:r>";
                premier = false;
                corps += run(k->Texte);
            }
        }
        corps += "</w:p>";
    }
    // A page whose last row is in a table has met no other row to close it.
    if (tableauOuvert >= 0) corps += "</w:tbl>";
    EcrireZip(AChemin,
              {{"[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
               {"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
                                     "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                                         corps + "</w:body></w:document>"}});
}

// An A4 page in Helvetica (WinAnsi): free text at two x positions, the tables in their columns.
QByteArray Pdf(const TkPage& APage) {
    // The left edge of each column of the lines table, added up from 50: widths of 190 and 62 give
    // 50, 240, then 302.
    QList<double> gauches;
    double x = 50;
    for (const int largeur : APage.LargeursTableau) gauches.append(x), x += largeur;
    QByteArray contenu;
    // The cells a run of an earlier cell of their row writes.
    QList<std::pair<int, int>> jointes;
    // A cell with Joints = 2 writes the two cells on its right in its own run. They are listed
    // before anything is drawn, so that the main loop skips them and no text is written twice.
    for (const TkCase& c : APage.Cases)
        for (int k = 1; k <= c.Joints; ++k) jointes.append({c.Ligne, c.Colonne + k});
    for (const TkCase& c : APage.Cases) {
        if (jointes.contains(std::pair<int, int>(c.Ligne, c.Colonne))) continue;
        // Tables and figures are in 9 points, free text in 10. The width used to align a text on
        // the right must be taken at the same size.
        const double taille = c.Tableau >= 0 || c.Nombre ? 9 : 10;
        // Rows are 15 points apart, from 800 downwards, since a PDF counts its heights from the
        // bottom. There is a single page: row 53 is 5 points from the edge, so the layouts have to
        // stop before row 54.
        const double y = 800 - c.Ligne * 15.0;
        double xc = 50;
        if (c.Tableau == 0 || c.Tableau == 2) {
            // The lines table and the totals under its last columns: numbers and
            // the totals' labels end at their column's right edge.
            const int k = std::min<int>(c.Colonne, int(gauches.size()) - 1);
            // The right edge, 4 points inside the column. A column starting at 302 and 62 wide
            // ends its texts at 360, so an amount about 35 points wide starts near 325.
            const double droite = gauches[k] + APage.LargeursTableau[k] - 4;
            xc = APage.ADroite[k] || c.Tableau == 2 ? droite - LargeurHelvetica(c.Texte, taille) : gauches[k] + 2;
            // A joined run starts on the left even in a column of figures, since the parts after
            // it are reached from there by spaces.
            if (c.Joints > 0) xc = gauches[k] + 2;
        } else if (c.Tableau == 3) {
            xc = APage.XCadre;
        } else if (c.Tableau == 1) {
            // The breakdown has its own even columns, at 50, 130 and 210 points, which do not
            // follow those of the lines above it.
            xc = 50 + c.Colonne * 80;
        } else if (!APage.XLibres.isEmpty()) {
            // A set may give the left edges of its free text; a column beyond the last one takes
            // the last.
            xc = APage.XLibres[std::min<int>(c.Colonne, int(APage.XLibres.size()) - 1)];
        } else if (c.Colonne > 0) {
            // Without them, the page has two places: column 0 at 50 points and any other at 330.
            // Columns 1 and 4 would start at the same point.
            xc = 330;
        }
        // A run over several headings: each next part where its own cell would stand, reached by spaces.
        QString texte = c.Texte;
        // The parts are added in the order of the columns, and the width is measured on the whole
        // run so far. The search goes through all the cells because the list has no order that
        // this could count on.
        for (int j = 1; j <= c.Joints; ++j)
            for (const TkCase& suite : APage.Cases) {
                if (suite.Ligne != c.Ligne || suite.Colonne != c.Colonne + j) continue;
                const int k = std::min<int>(suite.Colonne, int(gauches.size()) - 1);
                const double droite = gauches[k] + APage.LargeursTableau[k] - 4;
                const double x = APage.ADroite[k] ? droite - LargeurHelvetica(suite.Texte, taille) : gauches[k] + 2;
                // The gap divided by the width of a space: at 9 points a space is about 2.5
                // points, so 40 points take 16 spaces. There is always at least one, even when the
                // run already goes past the place, so that two values never touch.
                const int espaces = std::max(1, int(std::lround((x - xc - LargeurHelvetica(texte, taille)) / (0.278 * taille))));
                texte += QString(espaces, u' ') + suite.Texte;
            }
        // The page's font uses WinAnsi, which gives the French accents the same codes as Latin-1.
        // A character outside Latin-1, such as the euro sign, would be lost here, so the texts
        // must do without.
        QByteArray latin = texte.toLatin1();
        // The backslash is doubled first. Done after the parentheses, it would double the
        // backslashes just added and leave the parentheses bare, which would break the string.
        latin.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        // Each text is placed on its own with an absolute position, so it does not depend on the
        // one before, and the order of the cells in the file is simply that of the list.
        contenu += "BT /F1 " + QByteArray::number(taille) + " Tf 1 0 0 1 " + QByteArray::number(xc, 'f', 2) + ' ' +
                   QByteArray::number(y, 'f', 2) + " Tm (" + latin + ") Tj ET\n";
    }
    // Five objects whose numbers refer to each other: 1 points to 2, 2 to 4, and 4 to 2, 3 and 5.
    // The map writes them in the order of their numbers, as the table at the end expects.
    std::map<int, QByteArray> objets;
    objets[1] = "<</Type/Catalog/Pages 2 0 R>>";
    objets[2] = "<</Type/Pages/Kids[4 0 R]/Count 1>>";
    objets[3] = "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>";
    objets[4] = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595.28 841.89]/Resources<</Font<</F1 3 0 R>>>>/Contents 5 0 R>>";
    // The length counts the content alone, without the line end that comes before "endstream".
    objets[5] = "<</Length " + QByteArray::number(contenu.size()) + ">>\nstream\n" + contenu + "\nendstream";
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, qsizetype> positions;
    for (const auto& [n, corps] : objets) {
        // Taken before the object is added: the table needs the offset of its first byte.
        positions[n] = pdf.size();
        pdf += QByteArray::number(n) + " 0 obj\n" + corps + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Six entries for five objects, because entry 0 is always the head of the free list. Adding an
    // object means changing this count, the bound of the loop below and Size in the trailer.
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    // Each entry must take exactly 20 bytes, ten of them for the offset padded with zeros. The
    // space before the line end is part of those 20.
    for (int i = 1; i < 6; ++i) pdf += QByteArray::number(positions[i]).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<</Size 6/Root 1 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The page as a scanner gives it: rendered at 300 dpi, grey, its resolution noted.
QByteArray Scan(const QByteArray& APdf) {
    // Only the first page is rendered, and Pdf never makes more than one. The image stays sharp,
    // straight and without loss: its peer for worn pages is ScanAbime.
    const auto pdf = TkPdf::OuvrirOctets(APdf);
    QImage image = QImage::fromData(pdf->RendrePng(0, pdf->LargeurPourDpi(0, 300))).convertToFormat(QImage::Format_Grayscale8);
    // PNG notes its resolution in dots per metre: 300 / 0.0254 is 11,811.
    image.setDotsPerMeterX(qRound(300 / 0.0254));
    image.setDotsPerMeterY(qRound(300 / 0.0254));
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return png;
}

// ------------------------------------------------------------------ degraded scans

// The page as an office scanner or an e-mailed copy gives it, drawn from the
// seed AIndice: rendered at 200 to 300 dpi, turned 0.5 to 2 degrees either
// way, slightly blurred, on tinted paper with grey ink, grainy, dotted with
// dust specks, in grey or in colour, saved as a JPEG of quality 35 to 70.
QByteArray ScanAbime(const QByteArray& APdf, int AIndice, int APage = 0) {
    // The same index always gives the same damage, so two runs can be compared. As in Dessiner,
    // the order of the draws is part of the result. APage serves the documents of several pages;
    // the page rendered does not change the seed.
    std::mt19937 h(uint32_t(AIndice) * 104729u + 3u);
    const auto reel = [&](double AMin, double AMax) { return std::uniform_real_distribution<double>(AMin, AMax)(h); };
    const auto de = [&](int AMin, int AMax) { return std::uniform_int_distribution<int>(AMin, AMax)(h); };
    const int dpi = Un(h, std::vector<int>{200, 240, 300});
    const bool couleur = de(0, 1) == 1;
    // Never under half a degree, on either side, so each page really is askew.
    const double degres = reel(0.5, 2.0) * (de(0, 1) ? 1 : -1);
    const int qualite = de(35, 70);
    const auto pdf = TkPdf::OuvrirOctets(APdf);
    // Rendered at the drawn resolution rather than reduced afterwards, then put in 32 bits per
    // pixel so that the loop below can read its rows as QRgb.
    const QImage rendu = QImage::fromData(pdf->RendrePng(APage, pdf->LargeurPourDpi(APage, dpi))).convertToFormat(QImage::Format_RGB32);
    QImage tournee(rendu.size(), QImage::Format_RGB32);
    // The turn leaves thin triangles uncovered at the corners. Filled with white, they take the
    // paper's tint later; unfilled, they would hold whatever was in memory.
    tournee.fill(Qt::white);
    {
        QPainter peintre(&tournee);
        peintre.setRenderHint(QPainter::SmoothPixmapTransform);
        // The painter applies these from last to first: the centre is brought to the origin, the
        // page turned, then the centre put back. Without the two moves it would turn about its top
        // left corner and part of the text would leave the image. The block ends the painter
        // before the pixels are read.
        peintre.translate(rendu.width() / 2.0, rendu.height() / 2.0);
        peintre.rotate(degres);
        peintre.translate(-rendu.width() / 2.0, -rendu.height() / 2.0);
        peintre.drawImage(0, 0, rendu);
    }
    // A light blur (each pixel mixed with its four neighbours), then the
    // paper's tint, the ink's grey and the grain.
    const int largeur = tournee.width(), hauteur = tournee.height();
    QImage image(tournee.size(), QImage::Format_RGB32);
    // The weight of each of the four neighbours against 1 for the pixel itself. At 0.5 the sum is
    // 3, so the pixel keeps a third and each neighbour brings a sixth.
    const double voisins = reel(0.25, 0.6);
    std::normal_distribution<double> grain(0, reel(4, 12));
    // Red, green and blue of the paper, the blue drawn lower, so the tint leans to yellow. In a
    // grey scan the first value serves for all three.
    const int papier[3] = {de(225, 250), de(222, 248), de(205, 240)};
    const int encre = de(20, 70);
    for (int y = 0; y < hauteur; ++y) {
        // Reads from the turned page and writes to another image: blurring in place would mix in
        // pixels already blurred. At the edges, the missing neighbour is the pixel itself.
        const QRgb* dessus = reinterpret_cast<const QRgb*>(tournee.constScanLine(std::max(0, y - 1)));
        const QRgb* ligne = reinterpret_cast<const QRgb*>(tournee.constScanLine(y));
        const QRgb* dessous = reinterpret_cast<const QRgb*>(tournee.constScanLine(std::min(hauteur - 1, y + 1)));
        QRgb* sortie = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < largeur; ++x) {
            const QRgb autour[4] = {dessus[x], dessous[x], ligne[std::max(0, x - 1)], ligne[std::min(largeur - 1, x + 1)]};
            // One draw for the three channels: the grain makes a pixel lighter or darker without
            // colouring it.
            const double bruit = grain(h);
            int c[3];
            for (int k = 0; k < 3; ++k) {
                const auto canal = [k](QRgb APixel) { return k == 0 ? qRed(APixel) : k == 1 ? qGreen(APixel) : qBlue(APixel); };
                double v = canal(ligne[x]);
                for (const QRgb a : autour) v += voisins * canal(a);
                v /= 1 + 4 * voisins;
                const int fond = couleur ? papier[k] : papier[0];
                // Stretches 0 to 255 onto the range from ink to paper, then adds the grain. With
                // ink at 45 and paper at 240, black gives 45, white 240 and the middle, 127.5,
                // gives 142.5. The clamp matters for light paper, where the grain could go over
                // 255.
                c[k] = std::clamp(int(encre + v * (fond - encre) / 255.0 + bruit), 0, 255);
            }
            sortie[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    {
        QPainter peintre(&image);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        // The specks come after the blur and the tint, so they stay sharp and dark; only the JPEG
        // touches them afterwards.
        for (int i = 0, n = de(40, 200); i < n; ++i) {
            const int gris = de(0, 90);
            peintre.setBrush(QColor(gris, gris, gris));
            // The radius follows the resolution, so a speck has the same size on paper at 200 and
            // at 300 dpi.
            const double rayon = reel(0.6, 2.5) * dpi / 300.0;
            peintre.drawEllipse(QPointF(reel(0, largeur), reel(0, hauteur)), rayon * reel(0.6, 1.5), rayon);
        }
    }
    // The three channels are already equal in this case; the conversion makes the file a real grey
    // image of one channel.
    if (!couleur) image = image.convertToFormat(QImage::Format_Grayscale8);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "JPEG", qualite);
    return jpeg;
}

#include "ImportSixiemeSerie.h"
#include "ImportSeptiemeSerie.h"
#include "ImportHuitiemeSerie.h"
#include "ImportNeuviemeSerie.h"
#include "ImportDixiemeSerie.h"
#include "ImportOnziemeSerie.h"
#include "ImportDouziemeSerie.h"
#include "ImportTreiziemeSerie.h"
#include "ImportQuatorziemeSerie.h"
#include "ImportQuinziemeSerie.h"
#include "ImportSeiziemeSerie.h"
#include "ImportDixSeptiemeSerie.h"
#include "ImportDixHuitiemeSerie.h"
#include "ImportDixNeuviemeSerie.h"
#include "ImportVingtiemeSerie.h"
#include "ImportVingtEtUniemeSerie.h"
#include "ImportVingtDeuxiemeSerie.h"
#include "ImportVingtTroisiemeSerie.h"
#include "ImportVingtQuatriemeSerie.h"
#include "ImportVingtCinquiemeSerie.h"

// ------------------------------------------------------------------ scoring

enum TkIssue { iJuste, iManque, iSignale, iFaux, kIssues };

// The seven header values keep one order everywhere: number, date, due date, client, total without
// VAT, VAT, total with VAT. The arrays in Noter and the indices in the report count on it, and the
// report also writes 7 in places.
constexpr int kValeursEnTete = 7;

// What one document gave, kept to set a scan beside the text PDF it was made from.
struct TkRendu {
    QString Valeurs[kValeursEnTete];  // number, date, due date, client, totals, in a comparable form
    // Whether the reading flagged this very field, even in the first set, where the score itself
    // accepts any remark.
    bool Douteuses[kValeursEnTete] = {};
    // Compared as one text in ResumerParite: a single figure or word that differs makes the scan's
    // lines different.
    QString Lignes;  // every line's values, one line after the other
    bool LignesJustes = false;
    bool LignesSignalees = false;
};

// The tally of one format. The counts of EnTete add up to seven per document and those of Lignes
// to one per document, whether or not the document could be read.
struct TkScore {
    int Documents = 0, Echecs = 0;
    int EnTete[kIssues] = {};
    int Lignes[kIssues] = {};
    // In the order given at kValeursEnTete; the report takes 0, 1, 4 and 6 for number, date and
    // the totals without and with VAT.
    int Justes[kValeursEnTete] = {};  // per header value
    int NaturesJustes = 0;
    // Counts by label only the values that are wrong without a flag, to name the weak fields
    // beside a goal.
    QMap<QString, int> FauxParChamp;
    // The place in this list is the number of the invoice. The parity report pairs a scan with a
    // PDF by it, and the report by layout finds the layout from it, so each document must leave
    // exactly one entry, a failed one too.
    std::vector<TkRendu> Rendus;  // one per document, in order
};

// Under half a cent apart, so amounts equal to the cent match in spite of binary residues, and one
// cent of difference does not.
bool Proche(double AA, double AB) { return std::abs(AA - AB) < 0.005; }
// Trims the ends and makes each run of spaces one, so that spacing alone is never scored as a
// fault.
QString Simple(const QString& AT) { return AT.simplified(); }

// AParChamp (the second set): a wrong value counts as flagged only when the reading flags its own field, and
// wrong lines only when a line is flagged or the lines contradict the stated total; otherwise any remark serves.
void Noter(TkScore& AScore, const TkFactureVraie& AV, const TkLecture& AL, bool AParChamp = false) {
    const bool remarque = !AL.Remarques.isEmpty() || !AL.Doutes.isEmpty();
    // Two counters that the calls of noter move on: champ gives the field to look up when flags
    // are taken by field, k the place in Justes. The calls below must therefore keep the order of
    // champs, with none left out.
    int champ = 0, k = 0;
    const TkChampDoc champs[] = {TkChampDoc::cdNumero,  TkChampDoc::cdDate,     TkChampDoc::cdEcheance, TkChampDoc::cdClient,
                                 TkChampDoc::cdTotalHt, TkChampDoc::cdTotalTva, TkChampDoc::cdTotalTtc};
    const auto noter = [&](const char* AChamp, bool ALu, bool AJuste) {
        const bool signale = AParChamp ? AL.EstDouteux(champs[champ++]) : remarque;
        // The order of the tests matters: a value not read is missed, even if flagged; a right one
        // is right, even if flagged. The flag only parts the wrong values into those the user is
        // warned of and those nobody would notice.
        const TkIssue i = !ALu ? iManque : AJuste ? iJuste : signale ? iSignale : iFaux;
        ++AScore.EnTete[i];
        // Adds 1 when the value is right and 0 otherwise; k moves on in both cases.
        AScore.Justes[k++] += i == iJuste;
        if (i == iFaux) ++AScore.FauxParChamp[QString::fromUtf8(AChamp)];
        if (i == iFaux && qEnvironmentVariableIsSet("LEDRA_BANC_DETAIL"))
        {
            // Prints the whole reading, not just the wrong value: a date that has taken the place
            // of the due date shows at a glance.
            const QStringList lu = {AL.Numero, AL.DateFacture.EnTexteIso(), AL.DateEcheance.EnTexteIso(), QString(AL.Client).replace(u'\n', u'/'),
                                    QStringLiteral("HT %1 (vrai %2)").arg(AL.TotalHt).arg(AV.Ht),
                                    QStringLiteral("TTC %1 (vrai %2)").arg(AL.TotalTtc).arg(AV.Ttc)};
            std::printf("%s %s faux : %s\n", qPrintable(AV.Numero), AChamp, qPrintable(lu.join(u'|')));
        }
    };
    // Compared letter for letter, prefix and zeros included.
    noter("numéro", !AL.Numero.isEmpty(), AL.Numero == AV.Numero);
    // An unread date gives an empty text, and that counts as missed. Comparing in ISO form leaves
    // out the way the date was printed.
    noter("date", AL.DateFacture.EnTexteIso() != QString(), AL.DateFacture.EnTexteIso() == AV.Date.toString(Qt::ISODate));
    noter("échéance", AL.DateEcheance.EnTexteIso() != QString(), AL.DateEcheance.EnTexteIso() == AV.Echeance.toString(Qt::ISODate));
    // Only the first line is compared, since the truth holds the name alone while the reading may
    // carry the address below it.
    noter("client", !AL.Client.trimmed().isEmpty(), Simple(PremiereLigne(AL.Client)) == Simple(AV.Client));
    noter("total HT", AL.TotalHtTrouve(), Proche(AL.TotalHt, AV.Ht));
    // The page may give the VAT rate by rate; the truth is compared with the sum of the amounts
    // read.
    double tva = 0;
    for (const TkTvaLue& t : AL.Tva) tva += t.Montant;
    noter("total TVA", AL.TotalTvaTrouve(), Proche(tva, AV.Tva));
    noter("total TTC", AL.TotalTtcTrouve(), Proche(AL.TotalTtc, AV.Ttc));
    // The kind the draft takes: none for a quote.
    if (!AV.Type.isEmpty() && !AL.EstDevis) {
        // Preparing the draft can throw on a reading that is too poor. The kind is then simply not
        // counted as right, and the run goes on.
        try {
            AScore.NaturesJustes += PreparerBrouillonLu(AL, {}, false).TypeCode == AV.Type;
        } catch (const std::exception&) {
        }
    }
    TkRendu rendu;
    // An unread total stays empty instead of "0.00", so the parity report can tell a total that is
    // missing from one that is zero.
    const auto montant = [](bool ALu, double AV) { return ALu ? QString::number(AV, 'f', 2) : QString(); };
    const QString valeurs[kValeursEnTete] = {AL.Numero, AL.DateFacture.EnTexteIso(), AL.DateEcheance.EnTexteIso(),
                                             Simple(PremiereLigne(AL.Client)), montant(AL.TotalHtTrouve(), AL.TotalHt),
                                             montant(AL.TotalTvaTrouve(), tva), montant(AL.TotalTtcTrouve(), AL.TotalTtc)};
    for (int k = 0; k < kValeursEnTete; ++k) {
        rendu.Valeurs[k] = valeurs[k];
        rendu.Douteuses[k] = AL.EstDouteux(champs[k]);
    }
    // Fixed numbers of decimals, so that two readings of equal values give the same text: three
    // for the quantity, four for the price, two for the rate and the amount.
    for (const TkLigneLue& l : AL.Lignes)
        rendu.Lignes += QStringLiteral("%1|%2|%3|%4|%5\n").arg(Simple(l.Designation)).arg(l.Quantite, 0, 'f', 3).arg(l.PrixUnitaire, 0, 'f', 4)
                            .arg(l.TauxTva, 0, 'f', 2).arg(l.Montant, 0, 'f', 2);

    // A line without its rate has a value missed, not a wrong one; a line
    // lost or added, or any value that differs, makes the lines wrong.
    bool fausses = AL.Lignes.size() != AV.Lignes.size(), incompletes = AL.Lignes.isEmpty();
    // Stops at the first wrong line. It is entered only when both lists have the same length, so
    // the same index is valid in both.
    for (qsizetype i = 0; !fausses && i < AL.Lignes.size(); ++i) {
        const TkLigneLue& l = AL.Lignes[i];
        const TkLigneVraie& v = AV.Lignes[i];
        // The price may match the net one or, on a discounted line, the printed one before
        // discount: either is a right reading. A rate below zero means that none was read, so it
        // is not compared here but counted as incomplete below.
        fausses = Simple(l.Designation) != Simple(v.Designation) || !Proche(l.Quantite, v.Quantite) || !(Proche(l.PrixUnitaire, v.Prix) || (l.PrixBrut != 0 && Proche(l.PrixBrut, v.Prix))) ||
                  !Proche(l.Montant, v.Montant) || (l.TauxTva >= 0 && std::abs(l.TauxTva - v.Taux) >= 0.01);
        incompletes = incompletes || l.TauxTva < 0;
    }
    // By field, the warning must concern the lines: a doubtful line, lines that contradict the
    // stated total, or no line at all. For the first set's text formats any remark will do.
    const bool lignesSignalees = AParChamp ? AL.LignesDouteuses() || AL.TotalHtContredit || AL.Lignes.isEmpty() : remarque;
    // Wrong comes before incomplete: a document with one rate missing and one amount wrong counts
    // as wrong, not as missed.
    const TkIssue issue = fausses ? (lignesSignalees ? iSignale : iFaux) : incompletes ? iManque : iJuste;
    ++AScore.Lignes[issue];
    rendu.LignesJustes = issue == iJuste;
    // Always judged by the lines' own flags, whatever AParChamp says, so that the parity report
    // uses one rule for every set.
    rendu.LignesSignalees = AL.LignesDouteuses() || AL.TotalHtContredit || AL.Lignes.isEmpty();
    AScore.Rendus.push_back(rendu);
    // LEDRA_BANC_DETAIL=1 prints what was read of each document whose lines are wrong without a remark; =2 also of
    // each document whose lines are wrong and flagged.
    const QByteArray detail = qgetenv("LEDRA_BANC_DETAIL");
    if ((issue == iFaux && !detail.isEmpty()) || (issue == iSignale && detail == "2")) {
        QString t;
        // The expected lines first, then those read, in the same layout, so the two blocks can be
        // compared by eye.
        for (const TkLigneVraie& v : AV.Lignes) t += QStringLiteral("  attendu %1 | %2 x %3 | %4 % | %5\n").arg(v.Designation).arg(v.Quantite).arg(v.Prix).arg(v.Taux).arg(v.Montant);
        // A discounted line shows its printed price and its discount, as the score compares them.
        for (const TkLigneLue& l : AL.Lignes) {
            const QString prix = l.PrixBrut != 0 ? QStringLiteral("%1 - %2 %").arg(l.PrixBrut).arg(l.Remise) : QString::number(l.PrixUnitaire);
            t += QStringLiteral("  lu      %1 | %2 x %3 | %4 % | %5\n").arg(l.Designation).arg(l.Quantite).arg(prix).arg(l.TauxTva).arg(l.Montant);
        }
        std::printf("%s %s\n%s", qPrintable(AV.Numero), qPrintable(AL.Remarques.join(u'/')), qPrintable(t));
    }
}

// ------------------------------------------------------------------ runs

struct TkFormat {
    // The name is more than a title: it is the key of the format in Scores and in the reference
    // file of times. It must be unique, and renaming a format loses its comparison with older
    // runs.
    const char* Nom;
    // Chooses the writer of the documents and, through EstScan, the rules by which they are
    // scored.
    const char* Extension;
    int Nombre;
    int Serie = 1;  // the set of layouts
    int Producteur = 0;  // the sixth to thirteenth sets' PDFs: 1 the office suite's, 2 Qt's
    // Pictures, clean (png) or degraded (jpg). They are scored by field even in the first set,
    // left out of the times per document and compared with their PDF in the parity report.
    bool EstScan() const { return QLatin1String(Extension) == u"png" || QLatin1String(Extension) == u"jpg"; }
};
// The order counts. The benchmarks below take their format by index and FonctionDuFormat finds
// their names by it. Within a set from the sixth on, Qt's PDF must come before the scan, whose
// goal is half of its result, and before the suite's PDF, since the parity report takes the first
// PDF of the set.
const TkFormat kFormats[] = {{"xlsx", "xlsx", kFactures}, {"docx", "docx", kFactures}, {"PDF texte", "pdf", kFactures},
                             {"scan 300 dpi", "png", kScans}, {"scan abîmé", "jpg", kScansAbimes},
                             {"2e xlsx", "xlsx", kFactures, 2}, {"2e docx", "docx", kFactures, 2},
                             {"2e PDF texte", "pdf", kFactures, 2}, {"2e scan abîmé", "jpg", kScansAbimes, 2},
                             {"3e xlsx", "xlsx", kFactures, 3}, {"3e docx", "docx", kFactures, 3},
                             {"3e PDF texte", "pdf", kFactures, 3}, {"3e scan abîmé", "jpg", kScansAbimes, 3},
                             {"4e xlsx", "xlsx", kFactures, 4}, {"4e docx", "docx", kFactures, 4},
                             {"4e PDF texte", "pdf", kFactures, 4}, {"4e scan abîmé", "jpg", kScansAbimes, 4},
                             {"5e xlsx", "xlsx", kFactures, 5}, {"5e docx", "docx", kFactures, 5},
                             {"5e PDF texte", "pdf", kFactures, 5}, {"5e scan abîmé", "jpg", kScansAbimes, 5},
                             {"6e xlsx", "xlsx", kSixieme, 6}, {"6e docx", "docx", kSixieme, 6},
                             {"6e PDF Qt", "pdf", kSixieme, 6, 2}, {"6e PDF suite", "pdf", kSixieme, 6, 1},
                             {"6e scan abîmé", "jpg", kSixiemeScans, 6, 2},
                             {"7e xlsx", "xlsx", kSeptieme, 7}, {"7e docx", "docx", kSeptieme, 7},
                             {"7e PDF Qt", "pdf", kSeptieme, 7, 2}, {"7e PDF suite", "pdf", kSeptieme, 7, 1},
                             {"7e scan abîmé", "jpg", kSeptieme, 7, 2},
                             {"8e xlsx", "xlsx", kHuitieme, 8}, {"8e docx", "docx", kHuitieme, 8},
                             {"8e PDF Qt", "pdf", kHuitieme, 8, 2}, {"8e PDF suite", "pdf", kHuitieme, 8, 1},
                             {"8e scan abîmé", "jpg", kHuitieme, 8, 2},
                             {"9e xlsx", "xlsx", kNeuvieme, 9}, {"9e docx", "docx", kNeuvieme, 9},
                             {"9e PDF Qt", "pdf", kNeuvieme, 9, 2}, {"9e PDF suite", "pdf", kNeuvieme, 9, 1},
                             {"9e scan abîmé", "jpg", kNeuvieme, 9, 2},
                             {"10e xlsx", "xlsx", kDixieme, 10}, {"10e docx", "docx", kDixieme, 10},
                             {"10e PDF Qt", "pdf", kDixieme, 10, 2}, {"10e PDF suite", "pdf", kDixieme, 10, 1},
                             {"10e scan abîmé", "jpg", kDixieme, 10, 2},
                             {"11e xlsx", "xlsx", kOnzieme, 11}, {"11e docx", "docx", kOnzieme, 11},
                             {"11e PDF Qt", "pdf", kOnzieme, 11, 2}, {"11e PDF suite", "pdf", kOnzieme, 11, 1},
                             {"11e scan abîmé", "jpg", kOnzieme, 11, 2},
                             {"12e xlsx", "xlsx", kDouzieme, 12}, {"12e docx", "docx", kDouzieme, 12},
                             {"12e PDF Qt", "pdf", kDouzieme, 12, 2}, {"12e PDF suite", "pdf", kDouzieme, 12, 1},
                             {"12e scan abîmé", "jpg", kDouzieme, 12, 2},
                             {"13e xlsx", "xlsx", kTreizieme, 13}, {"13e docx", "docx", kTreizieme, 13},
                             {"13e PDF Qt", "pdf", kTreizieme, 13, 2}, {"13e PDF suite", "pdf", kTreizieme, 13, 1},
                             {"13e scan abîmé", "jpg", kTreizieme, 13, 2},
                             {"14e xlsx", "xlsx", kQuatorzieme, 14}, {"14e docx", "docx", kQuatorzieme, 14},
                             {"14e PDF Qt", "pdf", kQuatorzieme, 14, 2}, {"14e PDF suite", "pdf", kQuatorzieme, 14, 1},
                             {"14e scan abîmé", "jpg", kQuatorzieme, 14, 2},
                             {"15e xlsx", "xlsx", kQuinzieme, 15}, {"15e docx", "docx", kQuinzieme, 15},
                             {"15e PDF Qt", "pdf", kQuinzieme, 15, 2}, {"15e PDF suite", "pdf", kQuinzieme, 15, 1},
                             {"15e scan abîmé", "jpg", kQuinzieme, 15, 2},
                             {"16e xlsx", "xlsx", kSeizieme, 16}, {"16e docx", "docx", kSeizieme, 16},
                             {"16e PDF Qt", "pdf", kSeizieme, 16, 2}, {"16e PDF suite", "pdf", kSeizieme, 16, 1},
                             {"16e scan abîmé", "jpg", kSeizieme, 16, 2},
                             {"17e xlsx", "xlsx", kDixSeptieme, 17}, {"17e docx", "docx", kDixSeptieme, 17},
                             {"17e PDF Qt", "pdf", kDixSeptieme, 17, 2}, {"17e PDF suite", "pdf", kDixSeptieme, 17, 1},
                             {"17e scan abîmé", "jpg", kDixSeptieme, 17, 2},
                             {"18e xlsx", "xlsx", kDixHuitieme, 18}, {"18e docx", "docx", kDixHuitieme, 18},
                             {"18e PDF Qt", "pdf", kDixHuitieme, 18, 2}, {"18e PDF suite", "pdf", kDixHuitieme, 18, 1},
                             {"18e scan abîmé", "jpg", kDixHuitieme, 18, 2},
                             {"19e xlsx", "xlsx", kDixNeuvieme, 19}, {"19e docx", "docx", kDixNeuvieme, 19},
                             {"19e PDF Qt", "pdf", kDixNeuvieme, 19, 2}, {"19e PDF suite", "pdf", kDixNeuvieme, 19, 1},
                             {"19e scan abîmé", "jpg", kDixNeuvieme, 19, 2},
                             {"20e xlsx", "xlsx", kVingtieme, 20}, {"20e docx", "docx", kVingtieme, 20},
                             {"20e PDF Qt", "pdf", kVingtieme, 20, 2}, {"20e PDF suite", "pdf", kVingtieme, 20, 1},
                             {"20e scan abîmé", "jpg", kVingtieme, 20, 2},
                             {"21e xlsx", "xlsx", kVingtEtUnieme, 21}, {"21e docx", "docx", kVingtEtUnieme, 21},
                             {"21e PDF Qt", "pdf", kVingtEtUnieme, 21, 2}, {"21e PDF suite", "pdf", kVingtEtUnieme, 21, 1},
                             {"21e scan abîmé", "jpg", kVingtEtUnieme, 21, 2},
                             {"22e xlsx", "xlsx", kVingtDeuxieme, 22}, {"22e docx", "docx", kVingtDeuxieme, 22},
                             {"22e PDF Qt", "pdf", kVingtDeuxieme, 22, 2}, {"22e PDF suite", "pdf", kVingtDeuxieme, 22, 1},
                             {"22e scan abîmé", "jpg", kVingtDeuxieme, 22, 2},
                             {"23e xlsx", "xlsx", kVingtTroisieme, 23}, {"23e docx", "docx", kVingtTroisieme, 23},
                             {"23e PDF Qt", "pdf", kVingtTroisieme, 23, 2}, {"23e PDF suite", "pdf", kVingtTroisieme, 23, 1},
                             {"23e scan abîmé", "jpg", kVingtTroisieme, 23, 2},
                             {"24e xlsx", "xlsx", kVingtQuatrieme, 24}, {"24e docx", "docx", kVingtQuatrieme, 24},
                             {"24e PDF Qt", "pdf", kVingtQuatrieme, 24, 2}, {"24e PDF suite", "pdf", kVingtQuatrieme, 24, 1},
                             {"24e scan abîmé", "jpg", kVingtQuatrieme, 24, 2},
                             {"25e xlsx", "xlsx", kVingtCinquieme, 25}, {"25e docx", "docx", kVingtCinquieme, 25},
                             {"25e PDF Qt", "pdf", kVingtCinquieme, 25, 2}, {"25e PDF suite", "pdf", kVingtCinquieme, 25, 1},
                             {"25e scan abîmé", "jpg", kVingtCinquieme, 25, 2}};

// Gives the truth of invoice AIndice, and its page for the first five sets. The later ones write
// their files themselves, so their page comes back empty and only the truth is of use. It is
// called once to write and again to score: for one index the result must always be the same.
std::pair<TkFactureVraie, TkPage> DessinerDuFormat(const TkFormat& AFormat, int AIndice) {
    if (AFormat.Serie == 6) return {DessinerSixiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 7) return {DessinerSeptiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 8) return {DessinerHuitiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 9) return {DessinerNeuviemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 10) return {DessinerDixiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 11) return {DessinerOnziemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 12) return {DessinerDouziemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 13) return {DessinerTreiziemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 14) return {DessinerQuatorziemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 15) return {DessinerQuinziemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 16) return {DessinerSeiziemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 17) return {DessinerDixSeptiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 18) return {DessinerDixHuitiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 19) return {DessinerDixNeuviemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 20) return {DessinerVingtiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 21) return {DessinerVingtEtUniemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 22) return {DessinerVingtDeuxiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 23) return {DessinerVingtTroisiemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 24) return {DessinerVingtQuatriemeSerie(AIndice).Vraie, TkPage()};
    if (AFormat.Serie == 25) return {DessinerVingtCinquiemeSerie(AIndice).Vraie, TkPage()};
    return AFormat.Serie == 5   ? DessinerCinquiemeSerie(AIndice)
           : AFormat.Serie == 4 ? DessinerQuatriemeSerie(AIndice)
           : AFormat.Serie == 3 ? DessinerTroisiemeSerie(AIndice)
           : AFormat.Serie == 2 ? DessinerSecondeSerie(AIndice)
                                : Dessiner(AIndice);
}

// LEDRA_BANC_GARDER=1 keeps the documents written, to look at them.
QTemporaryDir& Dossier() {
    // Created at the first call and shared by all the formats. It is removed with its contents
    // when the program ends, unless keeping was asked for.
    static QTemporaryDir d;
    // Run once, thanks to the static: the folder is printed a single time, however often the
    // function is called.
    static const bool garder = [] {
        if (!qEnvironmentVariableIsSet("LEDRA_BANC_GARDER")) return false;
        d.setAutoRemove(false);
        std::printf("documents dans %s\n", qPrintable(d.path()));
        return true;
    }();
    (void)garder;
    return d;
}

// Where the benchmarks leave their results for the report, by name of format. A format that a
// filter left out has no entry, and the report passes over it.
std::map<QString, TkScore>& Scores() {
    static std::map<QString, TkScore> s;
    return s;
}

// Writes the documents of the format (not timed).
QStringList Ecrire(const TkFormat& AFormat) {
    // From the sixth set on, each set has a writer of its own, which receives the extension, the
    // producer, the number of documents and the folder. The code after these tests serves the
    // first five sets only.
    if (AFormat.Serie == 6)
        return EcrireSixiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 7)
        return EcrireSeptiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 8)
        return EcrireHuitiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 9)
        return EcrireNeuviemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 10)
        return EcrireDixiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 11)
        return EcrireOnziemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 12)
        return EcrireDouziemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 13)
        return EcrireTreiziemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 14)
        return EcrireQuatorziemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 15)
        return EcrireQuinziemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 16)
        return EcrireSeiziemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 17)
        return EcrireDixSeptiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 18)
        return EcrireDixHuitiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 19)
        return EcrireDixNeuviemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 20)
        return EcrireVingtiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 21)
        return EcrireVingtEtUniemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 22)
        return EcrireVingtDeuxiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 23)
        return EcrireVingtTroisiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 24)
        return EcrireVingtQuatriemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    if (AFormat.Serie == 25)
        return EcrireVingtCinquiemeSerie(QLatin1String(AFormat.Extension), AFormat.Producteur, AFormat.Nombre, Dossier().path());
    // The place in this list is the invoice's index: Mesurer relies on it to find the truth of
    // each file.
    QStringList fichiers;
    for (int i = 0; i < AFormat.Nombre; ++i) {
        const auto [vraie, page] = DessinerDuFormat(AFormat, i);
        // The set is part of the name, so sets do not overwrite each other in the shared folder:
        // facture-12.pdf for the first, facture-2-12.pdf for the second.
        const QString chemin = Dossier().path() + QStringLiteral("/facture%1-%2.%3")
                                                      .arg(AFormat.Serie > 1 ? QStringLiteral("-%1").arg(AFormat.Serie) : QString())
                                                      .arg(i)
                                                      .arg(QLatin1String(AFormat.Extension));
        const QString ext = QLatin1String(AFormat.Extension);
        // The kinds that are not a workbook or a Word file all start from Pdf: written as it is,
        // or rendered to a clean or a degraded picture. A scan thus shows exactly the page of the
        // text PDF with the same index.
        if (ext == u"xlsx") EcrireXlsx(chemin, page);
        else if (ext == u"docx") EcrireDocx(chemin, page);
        else {
            QFile f(chemin);
            if (!f.open(QIODevice::WriteOnly)) std::abort();
            // The index is also the seed of the damage, so document i is always spoiled in the
            // same way.
            f.write(ext == u"pdf" ? Pdf(page) : ext == u"jpg" ? ScanAbime(Pdf(page), i) : Scan(Pdf(page)));
        }
        fichiers.append(chemin);
    }
    return fichiers;
}

// Measures one format from end to end: its documents are written before the timed loop, read on
// several threads, guessed in order, scored, and the score is left in Scores for the report.
void Mesurer(benchmark::State& AEtat, const TkFormat& AFormat) {
    const QStringList fichiers = Ecrire(AFormat);
    if (fichiers.isEmpty()) {
        AEtat.SkipWithError("aucun document écrit");
        return;
    }
    // The name holds the set, the extension and the producer, so each format has a base of its
    // own. What guessing leaves in it cannot help or disturb another format.
    auto base = TkBase::Ouvrir(Dossier().path() + QStringLiteral("/entreprise%1-%2%3.sqlite")
                                                      .arg(AFormat.Serie > 1 ? QStringLiteral("-%1").arg(AFormat.Serie) : QString())
                                                      .arg(QLatin1String(AFormat.Extension))
                                                      .arg(AFormat.Producteur ? QString::number(AFormat.Producteur) : QString()),
                               true);
    for (auto _ : AEtat) {
        TkScore score;
        // Documents are read side by side (recognition keeps to one thread
        // each), then guessed in order on the one base.
        std::vector<std::unique_ptr<TkDocumentLu>> documents(size_t(fichiers.size()));
        // Each thread takes the next index in one atomic step, so no document is read twice and
        // none is skipped. Each writes only to its own place in the vector, whose size no longer
        // changes, so no lock is needed.
        std::atomic<int> suivant{0};
        const auto lire = [&] {
            for (int i; (i = suivant++) < fichiers.size();) {
                // An unreadable document leaves its place empty and is counted below. The
                // exception must not leave the function: coming out of a thread, it would end the
                // program.
                try {
                    documents[size_t(i)] = LireDocument(fichiers[i]);
                } catch (const std::exception&) {
                }
            }
        };
        {
            // This thread reads too, so one fewer is started: with four workers, three threads and
            // this one. The jthreads are joined at the closing brace, and only then is every
            // document there to be guessed.
            std::vector<std::jthread> fils;
            for (int k = 1; k < std::max(1, OuvriersOcr()); ++k) fils.emplace_back(lire);
            lire();
        }
        // One at a time and in order, since all use the same base: the result does not depend on
        // which thread finished first.
        for (int i = 0; i < fichiers.size(); ++i) {
            ++score.Documents;
            // Drawn again from the index rather than kept from the writing. This and the scoring
            // are inside the timed loop, so they count in the time per document, alike in a
            // reference run.
            const TkFactureVraie vraie = DessinerDuFormat(AFormat, i).first;
            // Stays empty when the document could not be read or when nothing was found in it. It
            // is scored all the same, which keeps the list of results in step with the invoices.
            TkLecture lecture;
            if (documents[size_t(i)]) {
                qint64 modele = 0;
                // A file may give several readings; each document here holds one invoice, so the
                // first is the one scored.
                const QList<TkLecture> l = DevinerDocument(*base, *documents[size_t(i)], modele);
                if (!l.isEmpty()) lecture = l.first();
            } else {
                ++score.Echecs;
            }
            // Every picture has the remark that recognition read it: a scan's value counts as flagged only when its
            // own field is.
            Noter(score, vraie, lecture, AFormat.Serie > 1 || AFormat.EstScan());
        }
        // Replaces an earlier score of the same format, so the report shows the last pass only.
        Scores()[QLatin1String(AFormat.Nom)] = score;
    }
    AEtat.counters["documents"] = double(fichiers.size());
}

// One function per format, each tied to its place in kFormats. Nothing checks these numbers: a
// format inserted in the middle of the table shifts all those after it, here and in the names of
// FonctionDuFormat.
void Xlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[0]); }
void Docx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[1]); }
void PdfTexte(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[2]); }
void Scans(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[3]); }
void ScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[4]); }
// The second to the fifth sets have four formats each, without a clean scan, and fill places 5 to
// 20.
void SecondXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[5]); }
void SecondDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[6]); }
void SecondPdfTexte(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[7]); }
void SecondScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[8]); }
void TroisiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[9]); }
void TroisiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[10]); }
void TroisiemePdfTexte(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[11]); }
void TroisiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[12]); }
void QuatriemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[13]); }
void QuatriemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[14]); }
void QuatriemePdfTexte(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[15]); }
void QuatriemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[16]); }
void CinquiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[17]); }
void CinquiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[18]); }
void CinquiemePdfTexte(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[19]); }
void CinquiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[20]); }
// From here each set has five formats, in the order workbook, Word file, Qt's PDF, the suite's
// PDF, scan. Set s starts at 21 + 5 × (s - 6): 21 for the sixth, 26 for the seventh, 116 for the
// twenty-fifth.
void SixiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[21]); }
void SixiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[22]); }
void SixiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[23]); }
void SixiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[24]); }
void SixiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[25]); }
void SeptiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[26]); }
void SeptiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[27]); }
void SeptiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[28]); }
void SeptiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[29]); }
void SeptiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[30]); }
void HuitiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[31]); }
void HuitiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[32]); }
void HuitiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[33]); }
void HuitiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[34]); }
void HuitiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[35]); }
void NeuviemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[36]); }
void NeuviemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[37]); }
void NeuviemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[38]); }
void NeuviemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[39]); }
void NeuviemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[40]); }
void DixiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[41]); }
void DixiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[42]); }
void DixiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[43]); }
void DixiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[44]); }
void DixiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[45]); }
void OnziemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[46]); }
void OnziemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[47]); }
void OnziemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[48]); }
void OnziemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[49]); }
void OnziemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[50]); }
void DouziemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[51]); }
void DouziemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[52]); }
void DouziemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[53]); }
void DouziemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[54]); }
void DouziemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[55]); }
void TreiziemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[56]); }
void TreiziemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[57]); }
void TreiziemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[58]); }
void TreiziemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[59]); }
void TreiziemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[60]); }
void QuatorziemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[61]); }
void QuatorziemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[62]); }
void QuatorziemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[63]); }
void QuatorziemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[64]); }
void QuatorziemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[65]); }
void QuinziemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[66]); }
void QuinziemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[67]); }
void QuinziemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[68]); }
void QuinziemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[69]); }
void QuinziemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[70]); }
// By the rule given at the sixth set: 21 + 5 × 10 = 71 for the sixteenth.
void SeiziemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[71]); }
void SeiziemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[72]); }
void SeiziemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[73]); }
void SeiziemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[74]); }
void SeiziemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[75]); }
void DixSeptiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[76]); }
void DixSeptiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[77]); }
void DixSeptiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[78]); }
void DixSeptiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[79]); }
void DixSeptiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[80]); }
void DixHuitiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[81]); }
void DixHuitiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[82]); }
void DixHuitiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[83]); }
void DixHuitiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[84]); }
void DixHuitiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[85]); }
void DixNeuviemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[86]); }
void DixNeuviemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[87]); }
void DixNeuviemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[88]); }
void DixNeuviemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[89]); }
void DixNeuviemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[90]); }
void VingtiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[91]); }
void VingtiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[92]); }
void VingtiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[93]); }
void VingtiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[94]); }
void VingtiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[95]); }
void VingtEtUniemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[96]); }
void VingtEtUniemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[97]); }
void VingtEtUniemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[98]); }
void VingtEtUniemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[99]); }
void VingtEtUniemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[100]); }
void VingtDeuxiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[101]); }
void VingtDeuxiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[102]); }
void VingtDeuxiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[103]); }
void VingtDeuxiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[104]); }
void VingtDeuxiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[105]); }
void VingtTroisiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[106]); }
void VingtTroisiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[107]); }
void VingtTroisiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[108]); }
void VingtTroisiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[109]); }
void VingtTroisiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[110]); }
void VingtQuatriemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[111]); }
void VingtQuatriemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[112]); }
void VingtQuatriemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[113]); }
void VingtQuatriemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[114]); }
void VingtQuatriemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[115]); }
void VingtCinquiemeXlsx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[116]); }
void VingtCinquiemeDocx(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[117]); }
void VingtCinquiemePdfQt(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[118]); }
void VingtCinquiemePdfSuite(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[119]); }
// 120 is the last place of the table, which has 5 + 4 × 4 + 20 × 5 = 121 formats.
void VingtCinquiemeScansAbimes(benchmark::State& AEtat) { Mesurer(AEtat, kFormats[120]); }
// A single pass, since one pass already covers all the documents of the format and recognition is
// slow. Real time is used because the reading is spread over threads: the processor time of the
// main thread alone would leave out most of the work.
BENCHMARK(Xlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(Docx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(PdfTexte)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(Scans)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(ScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SecondXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SecondDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SecondPdfTexte)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SecondScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TroisiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TroisiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TroisiemePdfTexte)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TroisiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatriemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatriemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatriemePdfTexte)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatriemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(CinquiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(CinquiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(CinquiemePdfTexte)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(CinquiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SixiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SixiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SixiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SixiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SixiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// The filter is an expression searched anywhere in the name, so Septieme also runs the DixSeptieme
// benchmarks; ^Septieme keeps to the seventh set. The same holds for the other names that a later
// set repeats.
BENCHMARK(SeptiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeptiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeptiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeptiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeptiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(HuitiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(HuitiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(HuitiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(HuitiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(HuitiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(NeuviemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(NeuviemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(NeuviemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(NeuviemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(NeuviemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(OnziemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(OnziemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(OnziemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(OnziemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(OnziemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DouziemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DouziemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DouziemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DouziemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DouziemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TreiziemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TreiziemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TreiziemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TreiziemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(TreiziemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatorziemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatorziemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatorziemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatorziemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuatorziemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuinziemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuinziemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuinziemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuinziemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(QuinziemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeiziemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeiziemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeiziemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeiziemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SeiziemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixSeptiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixSeptiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixSeptiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixSeptiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixSeptiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixHuitiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixHuitiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixHuitiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixHuitiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixHuitiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixNeuviemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixNeuviemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixNeuviemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixNeuviemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(DixNeuviemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtEtUniemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtEtUniemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtEtUniemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtEtUniemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtEtUniemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtDeuxiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtDeuxiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtDeuxiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtDeuxiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtDeuxiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtTroisiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtTroisiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtTroisiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtTroisiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtTroisiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtQuatriemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtQuatriemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtQuatriemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtQuatriemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtQuatriemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtCinquiemeXlsx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtCinquiemeDocx)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtCinquiemePdfQt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtCinquiemePdfSuite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(VingtCinquiemeScansAbimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The name of the benchmark that measures the format.
QString FonctionDuFormat(const TkFormat& AFormat) {
    // In the order of kFormats, place by place. The report needs these names to find the time of a
    // format.
    static const char* const kNoms[] = {"Xlsx",           "Docx",          "PdfTexte",          "Scans",
                                        "ScansAbimes",    "SecondXlsx",    "SecondDocx",        "SecondPdfTexte",
                                        "SecondScansAbimes", "TroisiemeXlsx", "TroisiemeDocx",  "TroisiemePdfTexte",
                                        "TroisiemeScansAbimes", "QuatriemeXlsx", "QuatriemeDocx", "QuatriemePdfTexte",
                                        "QuatriemeScansAbimes", "CinquiemeXlsx", "CinquiemeDocx", "CinquiemePdfTexte",
                                        "CinquiemeScansAbimes", "SixiemeXlsx", "SixiemeDocx", "SixiemePdfQt", "SixiemePdfSuite",
                                        "SixiemeScansAbimes", "SeptiemeXlsx", "SeptiemeDocx", "SeptiemePdfQt", "SeptiemePdfSuite",
                                        "SeptiemeScansAbimes", "HuitiemeXlsx", "HuitiemeDocx", "HuitiemePdfQt", "HuitiemePdfSuite",
                                        "HuitiemeScansAbimes", "NeuviemeXlsx", "NeuviemeDocx", "NeuviemePdfQt", "NeuviemePdfSuite",
                                        "NeuviemeScansAbimes", "DixiemeXlsx", "DixiemeDocx", "DixiemePdfQt", "DixiemePdfSuite",
                                        "DixiemeScansAbimes", "OnziemeXlsx", "OnziemeDocx", "OnziemePdfQt", "OnziemePdfSuite",
                                        "OnziemeScansAbimes", "DouziemeXlsx", "DouziemeDocx", "DouziemePdfQt", "DouziemePdfSuite",
                                        "DouziemeScansAbimes", "TreiziemeXlsx", "TreiziemeDocx", "TreiziemePdfQt", "TreiziemePdfSuite",
                                        "TreiziemeScansAbimes", "QuatorziemeXlsx", "QuatorziemeDocx", "QuatorziemePdfQt",
                                        "QuatorziemePdfSuite", "QuatorziemeScansAbimes", "QuinziemeXlsx", "QuinziemeDocx",
                                        "QuinziemePdfQt", "QuinziemePdfSuite", "QuinziemeScansAbimes", "SeiziemeXlsx",
                                        "SeiziemeDocx", "SeiziemePdfQt", "SeiziemePdfSuite", "SeiziemeScansAbimes",
                                        "DixSeptiemeXlsx", "DixSeptiemeDocx", "DixSeptiemePdfQt", "DixSeptiemePdfSuite",
                                        "DixSeptiemeScansAbimes", "DixHuitiemeXlsx", "DixHuitiemeDocx", "DixHuitiemePdfQt",
                                        "DixHuitiemePdfSuite", "DixHuitiemeScansAbimes", "DixNeuviemeXlsx", "DixNeuviemeDocx",
                                        "DixNeuviemePdfQt", "DixNeuviemePdfSuite", "DixNeuviemeScansAbimes", "VingtiemeXlsx",
                                        "VingtiemeDocx", "VingtiemePdfQt", "VingtiemePdfSuite", "VingtiemeScansAbimes",
                                        "VingtEtUniemeXlsx", "VingtEtUniemeDocx", "VingtEtUniemePdfQt", "VingtEtUniemePdfSuite",
                                        "VingtEtUniemeScansAbimes", "VingtDeuxiemeXlsx", "VingtDeuxiemeDocx", "VingtDeuxiemePdfQt",
                                        "VingtDeuxiemePdfSuite", "VingtDeuxiemeScansAbimes", "VingtTroisiemeXlsx", "VingtTroisiemeDocx",
                                        "VingtTroisiemePdfQt", "VingtTroisiemePdfSuite", "VingtTroisiemeScansAbimes", "VingtQuatriemeXlsx",
                                        "VingtQuatriemeDocx", "VingtQuatriemePdfQt", "VingtQuatriemePdfSuite", "VingtQuatriemeScansAbimes",
                                        "VingtCinquiemeXlsx", "VingtCinquiemeDocx", "VingtCinquiemePdfQt", "VingtCinquiemePdfSuite",
                                        "VingtCinquiemeScansAbimes"};
    // Catches a name forgotten or added, but not two names exchanged.
    static_assert(std::size(kNoms) == std::size(kFormats));
    // The index is the distance from the start of the table, so AFormat must be an element of
    // kFormats itself, taken by reference. A copy would give a meaningless index.
    return QString::fromLatin1(kNoms[&AFormat - kFormats]);
}

// Prints the results from what the benchmarks left in Scores and from their times: a table of all
// the formats, the goals of the first five sets, one block for each later set, the parity of the
// scans and the times of the text formats.
class TkRapportImport : public TkRapportTemps {
protected:
    void Resumer() override {
        std::printf("\nImport de factures aux mises en page jamais vues, en vingt-cinq séries (%d par format, %d pour les scans propres et "
                    "%d pour les scans abîmés : la reconnaissance prend des secondes par page)\n",
                    kFactures, kScans, kScansAbimes);
        std::printf("%-13s %5s | en-tête : %6s %6s %8s %8s | lignes : %8s %6s %8s %8s\n", "format", "docs", "juste", "manque",
                    "signalé", "FAUX", "justes", "manque", "signalé", "FAUX");
        // The order is that of kFormats, not that of the runs, and the formats that did not run
        // are passed over.
        for (const TkFormat& f : kFormats) {
            const auto s = Scores().find(QLatin1String(f.Nom));
            if (s == Scores().end()) continue;
            const TkScore& c = s->second;
            // Divided by 100 in advance, so that a count divided by it is a percentage: 200
            // documents have 1,400 values, and 7 wrong ones make 7 / 14 = 0.5 %. The floor of 1
            // avoids a division by zero.
            const double valeurs = std::max(1, c.Documents * 7) / 100.0, docs = std::max(1, c.Documents) / 100.0;
            std::printf("%-13s %5d | en-tête : %5.1f%% %5.1f%% %7.1f%% %7.1f%% | lignes : %7.1f%% %5.1f%% %7.1f%% %7.1f%%\n", f.Nom,
                        c.Documents, c.EnTete[iJuste] / valeurs, c.EnTete[iManque] / valeurs, c.EnTete[iSignale] / valeurs,
                        c.EnTete[iFaux] / valeurs, c.Lignes[iJuste] / docs, c.Lignes[iManque] / docs, c.Lignes[iSignale] / docs,
                        c.Lignes[iFaux] / docs);
        }
        std::printf("objectifs : valeurs d'en-tête fausses sans remarque <= 1 %%, documents aux lignes fausses sans remarque <= 2 %%, "
                    "toutes les lignes justes >= 80 %% (xlsx, docx, PDF texte), >= 60 %% (scans propres, et formats texte de la 5e série), "
                    ">= 50 %% (scans abîmés)\n");
        for (const TkFormat& f : kFormats) {
            const auto s = Scores().find(QLatin1String(f.Nom));
            // Later sets have goals of another kind, judged in ResumerSansVoir.
            if (s == Scores().end() || f.Serie >= 6) continue;
            const TkScore& c = s->second;
            const double faux = 100.0 * c.EnTete[iFaux] / std::max(1, c.Documents * 7);
            const double lignesFausses = 100.0 * c.Lignes[iFaux] / std::max(1, c.Documents);
            const double justes = 100.0 * c.Lignes[iJuste] / std::max(1, c.Documents);
            const QLatin1String extension(f.Extension);
            // The share of documents whose lines must all be right. The jpg test comes first, so
            // the fifth set's scans are held to 50 and not to 60.
            const double but = extension == u"jpg" ? 50 : extension == u"png" || f.Serie == 5 ? 60 : 80;
            // All three conditions at once: a format that reads many lines well still fails if it
            // errs without a warning too often.
            const bool atteint = faux <= 1 && lignesFausses <= 2 && justes >= but;
            QStringList champs;
            // Names the fields that were wrong without a flag, with how many times, so a failed
            // goal points to the field behind it.
            for (auto i = c.FauxParChamp.cbegin(); i != c.FauxParChamp.cend(); ++i) champs << QStringLiteral("%1 %2").arg(i.key()).arg(i.value());
            std::printf("%-13s : %s (en-tête faux sans remarque %.1f %%, lignes fausses sans remarque %.1f %%, toutes justes %.1f %% "
                        "pour %.0f %%)%s%s%s\n",
                        f.Nom, atteint ? "atteint" : "NON ATTEINT", faux, lignesFausses, justes, but,
                        champs.isEmpty() ? "" : " ; faux sans remarque : ", qPrintable(champs.join(QStringLiteral(", "))),
                        c.Echecs ? qPrintable(QStringLiteral(" ; %1 documents illisibles").arg(c.Echecs)) : "");
        }
        // One call per set, with its number, its counts and the names of its layouts. The number
        // selects the formats; the counts only appear in the title.
        ResumerSansVoir(6, kSixieme, kSixiemeScans, kMisesEnPageSix, std::size(kMisesEnPageSix));
        ResumerSansVoir(7, kSeptieme, kSeptieme, kMisesEnPageSept, std::size(kMisesEnPageSept));
        ResumerSansVoir(8, kHuitieme, kHuitieme, kMisesEnPageHuit, std::size(kMisesEnPageHuit));
        ResumerSansVoir(9, kNeuvieme, kNeuvieme, kMisesEnPageNeuf, std::size(kMisesEnPageNeuf));
        ResumerSansVoir(10, kDixieme, kDixieme, kMisesEnPageDix, std::size(kMisesEnPageDix));
        ResumerSansVoir(11, kOnzieme, kOnzieme, kMisesEnPageOnze, std::size(kMisesEnPageOnze));
        ResumerSansVoir(12, kDouzieme, kDouzieme, kMisesEnPageDouze, std::size(kMisesEnPageDouze));
        ResumerSansVoir(13, kTreizieme, kTreizieme, kMisesEnPageTreize, std::size(kMisesEnPageTreize));
        ResumerSansVoir(14, kQuatorzieme, kQuatorzieme, kMisesEnPageQuatorze, std::size(kMisesEnPageQuatorze));
        ResumerSansVoir(15, kQuinzieme, kQuinzieme, kMisesEnPageQuinze, std::size(kMisesEnPageQuinze));
        ResumerSansVoir(16, kSeizieme, kSeizieme, kMisesEnPageSeize, std::size(kMisesEnPageSeize));
        ResumerSansVoir(17, kDixSeptieme, kDixSeptieme, kMisesEnPageDixSept, std::size(kMisesEnPageDixSept));
        ResumerSansVoir(18, kDixHuitieme, kDixHuitieme, kMisesEnPageDixHuit, std::size(kMisesEnPageDixHuit));
        ResumerSansVoir(19, kDixNeuvieme, kDixNeuvieme, kMisesEnPageDixNeuf, std::size(kMisesEnPageDixNeuf));
        ResumerSansVoir(20, kVingtieme, kVingtieme, kMisesEnPageVingt, std::size(kMisesEnPageVingt));
        ResumerSansVoir(21, kVingtEtUnieme, kVingtEtUnieme, kMisesEnPageVingtEtUn, std::size(kMisesEnPageVingtEtUn));
        ResumerSansVoir(22, kVingtDeuxieme, kVingtDeuxieme, kMisesEnPageVingtDeux, std::size(kMisesEnPageVingtDeux));
        ResumerSansVoir(23, kVingtTroisieme, kVingtTroisieme, kMisesEnPageVingtTrois, std::size(kMisesEnPageVingtTrois));
        ResumerSansVoir(24, kVingtQuatrieme, kVingtQuatrieme, kMisesEnPageVingtQuatre, std::size(kMisesEnPageVingtQuatre));
        ResumerSansVoir(25, kVingtCinquieme, kVingtCinquieme, kMisesEnPageVingtCinq, std::size(kMisesEnPageVingtCinq));
        // After the tables by format, since it compares two formats with each other.
        ResumerParite();
        ResumerTemps();
    }

    // A set drawn without looking at the reader (the sixth to the twenty-fifth): per format, the documents whose lines are all
    // right, each header value found right, the kinds right and the values wrong without a remark, beside the goals;
    // the scan beside the PDF it was made from.
    void ResumerSansVoir(int ASerie, int ADocuments, int AScans, const char* const* AMisesEnPage, size_t AMises) {
        // The title waits for the first format that has a result, so a set left out by the filter
        // prints nothing, not even its goals.
        bool titre = false;
        // The share of right lines in Qt's PDF, needed for the scan's goal; -1 until that format
        // has been met.
        double justesPdf = -1;
        for (const TkFormat& f : kFormats) {
            if (f.Serie != ASerie) continue;
            const auto s = Scores().find(QLatin1String(f.Nom));
            if (s == Scores().end()) continue;
            if (!titre)
                std::printf("\n%de série, tirée sans voir la lecture (%d documents par format texte, %d scans)\n%-13s %5s | %7s | %7s %7s %7s %7s | %7s | %14s %14s\n",
                            ASerie, ADocuments, AScans, "format", "docs", "lignes", "numéro", "date", "HT", "TTC", "nature", "en-tête FAUX", "lignes FAUSSES");
            titre = true;
            const TkScore& c = s->second;
            // Percentages again, as in Resumer, per document here.
            const double docs = std::max(1, c.Documents) / 100.0;
            const double lignes = c.Lignes[iJuste] / docs, numero = c.Justes[0] / docs, date = c.Justes[1] / docs, ht = c.Justes[4] / docs,
                         ttc = c.Justes[6] / docs, natures = c.NaturesJustes / docs, lignesFausses = c.Lignes[iFaux] / docs;
            const double faux = 100.0 * c.EnTete[iFaux] / std::max(1, c.Documents * 7);
            bool atteint = faux <= 1 && lignesFausses <= 2;
            QString but;
            if (f.EstScan()) {
                // The scan is judged against its own PDF: with 84 % of right lines in the PDF, 42
                // % are enough. This replaces the test on wrong values made above. If the PDF did
                // not run, justesPdf is still -1 and the goal counts as not reached.
                atteint = justesPdf >= 0 && lignes >= justesPdf / 2;
                but = QStringLiteral(" (lignes justes >= %1 %, la moitié de son PDF)").arg(std::max(0.0, justesPdf / 2), 0, 'f', 1);
            } else {
                // For text formats the limits on unflagged errors stay, and the lines and the four
                // header values have a floor each.
                atteint = atteint && lignes >= 70 && numero >= 80 && date >= 80 && ht >= 80 && ttc >= 80;
                // The degraded scans are made from Qt's PDF, so that one serves as their measure
                // and not the office suite's.
                if (f.Producteur == 2) justesPdf = lignes;
            }
            std::printf("%-13s %5d | %6.1f%% | %6.1f%% %6.1f%% %6.1f%% %6.1f%% | %6.1f%% | %13.1f%% %13.1f%% | %s%s%s\n", f.Nom, c.Documents, lignes,
                        numero, date, ht, ttc, natures, faux, lignesFausses, atteint ? "atteint" : "NON ATTEINT", qPrintable(but),
                        c.Echecs ? qPrintable(QStringLiteral(" ; %1 documents illisibles").arg(c.Echecs)) : "");
            // The documents whose lines are all right, layout by layout.
            QStringList parMiseEnPage;
            // Layouts follow each other in turn over the documents: with six layouts and 30
            // documents, layout 0 has documents 0, 6, 12, 18 and 24. A layout that fails alone
            // shows here, where an average would hide it.
            for (size_t m = 0; m < AMises; ++m) {
                int justes = 0, n = 0;
                for (size_t i = m; i < c.Rendus.size(); i += AMises) ++n, justes += c.Rendus[i].LignesJustes;
                parMiseEnPage << QStringLiteral("%1 %2/%3").arg(QString::fromUtf8(AMisesEnPage[m])).arg(justes).arg(n);
            }
            std::printf("%-13s   lignes justes par mise en page : %s\n", "", qPrintable(parMiseEnPage.join(QStringLiteral(", "))));
        }
        if (titre)
            std::printf("objectifs (xlsx, docx, PDF) : toutes les lignes justes >= 70 %% des documents ; numéro, date, total HT, total TTC "
                        "justes >= 80 %% chacun ; valeurs d'en-tête fausses sans remarque <= 1 %% ; documents aux lignes fausses sans remarque "
                        "<= 2 %% ; scan : lignes justes sur au moins la moitié des documents de son PDF (%de PDF Qt)\n", ASerie);
    }

    // The time per document of each text format (reading and guessing), and its ratio to the reference run's.
    void ResumerTemps() {
        // Milliseconds per document by name of format. It stays empty when no file is named or
        // when it cannot be opened, and the times are then printed without a ratio.
        QMap<QString, double> reference;
        if (const QString chemin = qEnvironmentVariable("LEDRA_BANC_REFERENCE"); !chemin.isEmpty()) {
            QFile f(chemin);
            if (f.open(QIODevice::ReadOnly))
                for (const QString& ligne : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
                    if (const QStringList champs = ligne.split(u'\t'); champs.size() == 2) reference[champs[0]] = champs[1].toDouble();
        }
        // Collected while printing, and written at the end if a file was asked for.
        QByteArray ecrite;
        std::printf("\nTemps par document des formats texte (lecture et devinette ; objectif : rapport à la référence <= 1,10)%s\n",
                    reference.isEmpty() ? " ; sans référence (LEDRA_BANC_REFERENCE), le rapport n'est pas calculé" : "");
        for (const TkFormat& f : kFormats) {
            // Recognition dominates the time of a scan, so the ratio is watched on the text
            // formats alone.
            if (f.EstScan()) continue;
            const auto s = Scores().find(QLatin1String(f.Nom));
            const double temps = Temps(FonctionDuFormat(f));
            if (s == Scores().end() || temps <= 0 || s->second.Documents == 0) continue;
            // The benchmarks are registered in seconds, hence the 1000: 1.5 s for 200 documents is
            // 7.5 ms each. Dividing by the number of documents lets formats of 200 and of 30 be
            // read side by side.
            const double ms = 1000 * temps / s->second.Documents;
            ecrite += QByteArray(f.Nom) + '\t' + QByteArray::number(ms, 'f', 3) + '\n';
            // 0 for a format that the reference does not know, such as one added since; its time
            // is printed alone.
            const double ref = reference.value(QString::fromUtf8(f.Nom), 0);
            if (ref > 0)
                std::printf("%-13s : %7.2f ms (référence %7.2f ms) : rapport %.2f, %s\n", f.Nom, ms, ref, ms / ref,
                            ms / ref <= 1.10 ? "atteint" : "NON ATTEINT");
            else
                std::printf("%-13s : %7.2f ms\n", f.Nom, ms);
        }
        // Written after the reference was read, so both variables may name the same file: the run
        // is compared with the old times, then replaces them. Only the formats that ran are in it.
        if (const QString chemin = qEnvironmentVariable("LEDRA_BANC_ECRIRE_REFERENCE"); !chemin.isEmpty()) {
            QFile f(chemin);
            if (f.open(QIODevice::WriteOnly)) f.write(ecrite);
        }
    }

    // Each scan beside the text PDF of the same invoice: of the documents whose text PDF's lines are all right, the
    // share whose scan gives the same lines (the others flagged, or wrong without a remark), and each header value
    // of the scan against the PDF's.
    void ResumerParite() {
        bool titre = false;
        for (const TkFormat& scan : kFormats) {
            if (!scan.EstScan()) continue;
            const auto s = Scores().find(QLatin1String(scan.Nom));
            // The first PDF of the set in the table. From the sixth set on that is Qt's, the one
            // the scans are made from. Both scans of the first set are set beside the same PDF.
            const auto texte = std::find_if(std::begin(kFormats), std::end(kFormats), [&](const TkFormat& AF) {
                return AF.Serie == scan.Serie && QLatin1String(AF.Extension) == u"pdf";
            });
            if (s == Scores().end() || texte == std::end(kFormats)) continue;
            const auto p = Scores().find(QLatin1String(texte->Nom));
            // Without the PDF's results there is nothing to compare with, so the scan is passed
            // over and not counted as a failure.
            if (p == Scores().end()) continue;
            if (!titre)
                std::printf("\nParité des scans avec leur PDF texte (objectifs : lignes pareilles >= 80 %%, valeurs d'en-tête "
                            "différentes sans remarque <= 1 %%)\n");
            titre = true;
            int base = 0, pareilles = 0, signalees = 0, fausses = 0;
            int valeurs = 0, memes = 0, differentesSignalees = 0, manquees = 0, differentesFausses = 0;
            // There may be fewer scans than PDFs, 60 against 200 in the first sets; only the
            // invoices present on both sides are compared.
            const size_t n = std::min(s->second.Rendus.size(), p->second.Rendus.size());
            for (size_t i = 0; i < n; ++i) {
                const TkRendu& r = s->second.Rendus[i];
                const TkRendu& t = p->second.Rendus[i];
                // A document that the text PDF itself got wrong says nothing about recognition, so
                // it is left out of the base of the percentages.
                if (t.LignesJustes) {
                    ++base;
                    // Since the PDF's lines are right, lines that are the same are right too, and
                    // those that differ are either flagged or a silent fault.
                    if (r.Lignes == t.Lignes) ++pareilles;
                    else if (r.LignesSignalees) ++signalees;
                    else ++fausses;
                    // LEDRA_BANC_DETAIL=2 prints the lines of each scan that differ from its text PDF's without a flag.
                    if (r.Lignes != t.Lignes && !r.LignesSignalees && qgetenv("LEDRA_BANC_DETAIL") == "2")
                        std::printf("%s n° %zu\n  PDF  %s\n  scan %s\n", s->first.toUtf8().constData(), i,
                                    qPrintable(QString(t.Lignes).replace(u'\n', QStringLiteral("\n       "))),
                                    qPrintable(QString(r.Lignes).replace(u'\n', QStringLiteral("\n       "))));
                }
                for (int k = 0; k < kValeursEnTete; ++k) {
                    // A value that the PDF did not give cannot be expected of the scan. Unlike the
                    // lines, the PDF's value is not checked against the truth: this measures
                    // agreement only.
                    if (t.Valeurs[k].isEmpty()) continue;
                    ++valeurs;
                    // Four outcomes that add up to valeurs: the same, missing, different with its
                    // own field flagged, or different with no warning. Only the last counts
                    // against the goal.
                    if (r.Valeurs[k] == t.Valeurs[k]) ++memes;
                    else if (r.Valeurs[k].isEmpty()) ++manquees;
                    else if (r.Douteuses[k]) ++differentesSignalees;
                    else ++differentesFausses;
                }
            }
            // Hundredths once more, with a floor of 1, so that a PDF without a single right
            // document gives 0 % and not a division by zero.
            const double b = std::max(1, base) / 100.0, v = std::max(1, valeurs) / 100.0;
            const double parite = pareilles / b, fauxEnTete = differentesFausses / v;
            // The goal takes two of these figures: at least 80 % of identical lines, and at most 1
            // % of header values that differ without a flag.
            std::printf("%-13s : lignes pareilles %5.1f %% de %d (signalées %.1f %%, fausses sans remarque %.1f %%) | en-tête "
                        "pareil %5.1f %%, manque %.1f %%, signalé %.1f %%, FAUX %.1f %% : %s\n",
                        scan.Nom, parite, base, signalees / b, fausses / b, memes / v, manquees / v, differentesSignalees / v,
                        fauxEnTete, parite >= 80 && fauxEnTete <= 1 ? "atteint" : "NON ATTEINT");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The benchmarks registered themselves before main began; the report only has to exist while
    // they run.
    TkRapportImport rapport;
    return ExecuterBancs(argc, argv, rapport);
}
