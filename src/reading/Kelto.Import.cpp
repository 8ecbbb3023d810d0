#include "Kelto.Import.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "Hote.FormatNombres.h"
#include "Kelto.Base.h"
#include "Kelto.Documents.h"
#include "Kelto.Entreprise.h"
#include "Kelto.LectureImage.h"
#include "Kelto.LectureTableur.h"
#include "Kelto.LectureWord.h"
#include "Kelto.Modeles.h"
#include "Orv.FE.Modele.h"
#include "Orv.Langue.h"

std::unique_ptr<TkDocumentLu> LireDocument(const QString& AFichier, TkSuiviLecture* ASuivi) {
    const QString extension = ExtensionDocument(AFichier);
    // A folder, whatever its name, is no document.
    const bool dossier = QFileInfo(AFichier).isDir();
    static const QStringList tableurs = {QStringLiteral(".xlsx"), QStringLiteral(".xlsm"), QStringLiteral(".xls"), QStringLiteral(".csv"),
                                         QStringLiteral(".txt")};
    if (!dossier) {
        if (tableurs.contains(extension)) return LireTableur(AFichier);
        if (EstExtensionDocx(extension) || EstExtensionDoc(extension)) return LireWord(AFichier);
        if (EstExtensionPdf(extension) || EstExtensionImage(extension)) return LirePdfOuImage(AFichier, ASuivi);
    }
    const QString genre = dossier              ? Traduire(QStringLiteral("un dossier"))
                          : extension.isEmpty() ? Traduire(QStringLiteral("un fichier sans extension"))
                                                : extension;
    throw EkLecture(FormatTraduit(QStringLiteral("Orv Ledra ne lit pas encore ce genre de document (%s) : Excel, CSV, Word, PDF, photos et "
                                                 "factures électroniques (Factur-X, CII, UBL)."),
                                  {genre}));
}

// ---------------------------------------------------------------- guessing

QString GenreDuDocument(const TkDocumentLu& ADocument) {
    const QString& f = ADocument.Format;
    if (f == u"CSV") return QStringLiteral("CSV");
    if (f == u"DOCX" || f == u"DOC") return QStringLiteral("DOCX");
    if (f == u"PDF" || f == u"IMAGE") return QStringLiteral("PDF");
    return QStringLiteral("XLSX");
}

QList<TkLecture> DevinerDocument(TkBase& ABase, const TkDocumentLu& ADocument, qint64& AIdModele) {
    AIdModele = 0;
    const bool csv = ADocument.Format == u"CSV";
    QList<TkLecture> lectures;
    if (csv) lectures = DevinerCsv(ADocument);
    else lectures.append(DevinerFeuille(ADocument, -1));
    // The company's own block is never the client.
    TkEntreprise entreprise;
    try {
        entreprise = LireEntreprise(ABase);
    } catch (const EkBase&) {
        // A register without its company yet has no identity to look for.
    }
    const QString siren = entreprise.Siren.isEmpty() ? entreprise.Siret.left(9) : entreprise.Siren;
    const auto ecarterVendeur = [&](TkLecture& ALecture) {
        return EcarterClientVendeur(ALecture, siren, {entreprise.RaisonSociale, entreprise.NomCommercial},
                                    {entreprise.Adresse1, entreprise.CodePostal});
    };
    for (TkLecture& lecture : lectures) {
        bool verifier = ecarterVendeur(lecture);
        // A client of the company's base confirms the client read.
        const quint16 client = quint16(1u << unsigned(TkChampDoc::cdClient));
        if ((lecture.SansConfirmation & client) != 0 && !lecture.Client.isEmpty() && ChercherClientConnu(ABase, lecture) > 0) {
            lecture.SansConfirmation &= quint16(~client);
            verifier = true;
        }
        if (!verifier) continue;
        VerifierLecture(lecture);
        // A client set aside leaves its identifiers to the seller, whose identifiers may key the layout.
        if (!csv && lecture.Feuille >= 0 && static_cast<size_t>(lecture.Feuille) < ADocument.Feuilles.size())
            lecture.Signature = SignatureDeLaLecture(*ADocument.Feuilles[static_cast<size_t>(lecture.Feuille)], lecture);
    }
    if (lectures.isEmpty()) return lectures;
    // A delimited text's template is named by its signature alone.
    const TkModele modele = csv ? (lectures.first().Signature.isEmpty() ? TkModele()
                                                                         : ChercherModeleLecture(ABase, GenreDuDocument(ADocument), lectures.first().Signature))
                                : ReconnaitreModeleLecture(ABase, GenreDuDocument(ADocument), ADocument, lectures.first());
    if (modele.Id == 0) return lectures;
    AIdModele = modele.Id;
    // A delimited-text template is only named to the window.
    if (csv) return lectures;
    TkLecture& lecture = lectures.first();
    AppliquerModeleLecture(ABase, modele, ADocument, lecture);
    // A template's client cell may hold this document's seller: it is checked as the guessed block is.
    ecarterVendeur(lecture);
    // The template's client is confirmed as the guessed one: by the company's clients.
    const quint16 client = quint16(1u << unsigned(TkChampDoc::cdClient));
    if ((lecture.SansConfirmation & client) != 0 && !lecture.Client.isEmpty() && ChercherClientConnu(ABase, lecture) > 0)
        lecture.SansConfirmation &= quint16(~client);
    VerifierLecture(lecture);
    return lectures;
}

// ---------------------------------------------------------------- seller

namespace {
// The digits of a text, spaces and dots between groups dropped.
QString Chiffres(const QString& ATexte) {
    QString r;
    for (const QChar c : ATexte)
        if (c >= u'0' && c <= u'9') r += c;
    return r;
}
}  // namespace

QStringList SirensDuVendeur(const TkFeuille& AFeuille, const TkLecture& ALecture) {
    // A VAT number (FR, two keys, the SIREN), or a SIREN or SIRET after its label.
    static const QRegularExpression tva(QStringLiteral("\\bFR\\s?[0-9A-Z]{2}\\s?([0-9]{3}[ .\\x{00A0}]?[0-9]{3}[ .\\x{00A0}]?[0-9]{3})\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression libelle(
        QStringLiteral("\\b(?:SIREN|SIRET|RCS|R\\.C\\.S\\.?)[^0-9\\n]{0,30}?([0-9]{3}[ .\\x{00A0}]?[0-9]{3}[ .\\x{00A0}]?[0-9]{3})"),
        QRegularExpression::CaseInsensitiveOption);
    const QString client = Chiffres(ALecture.Client) + u'|' + Chiffres(ALecture.SirenClient) + u'|' + Chiffres(ALecture.TvaClient);
    // The client's block as the sheet holds it: its column, from its first row to two rows past its last line (its
    // identifiers may stand under its address, outside the lines kept).
    const TkSource& bloc = ALecture.SourceClient;
    const int finDuBloc = bloc.Ligne + static_cast<int>(ALecture.Client.trimmed().count(u'\n')) + 2;
    QStringList r;
    const int lignes = std::min(AFeuille.NbLignes, 5000);
    for (int l = 1; l <= lignes; ++l)
        for (const TkCellule& c : AFeuille.CellulesDeLaLigne(l)) {
            if (c.Texte.size() > 2000) continue;
            if (bloc.Trouvee() && c.Colonne == bloc.Colonne && l >= bloc.Ligne && l <= finDuBloc) continue;
            for (const QRegularExpression* motif : {&tva, &libelle})
                for (auto m = motif->globalMatch(c.Texte); m.hasNext();) {
                    const QString siren = Chiffres(m.next().captured(1));
                    // The client's own identifiers are no seller's; nor is a number that is no SIREN.
                    if (siren.size() != 9 || !LuhnValide(siren) || client.contains(siren) || r.contains(siren)) continue;
                    r << siren;
                }
        }
    return r;
}

QString VendeurAutre(TkBase& ABase, const TkFeuille& AFeuille, const TkLecture& ALecture) {
    TkEntreprise entreprise;
    try {
        entreprise = LireEntreprise(ABase);
    } catch (const EkBase&) {
        return QString();
    }
    const QString siren = entreprise.Siren.isEmpty() ? entreprise.Siret.left(9) : entreprise.Siren;
    if (siren.size() != 9) return QString();
    QStringList lus = SirensDuVendeur(AFeuille, ALecture);
    // Nor are the identifiers of the client the reading names, known to the company.
    if (const qint64 idClient = lus.isEmpty() ? 0 : ChercherClientConnu(ABase, ALecture); idClient > 0) {
        const TkClient c = LireClient(ABase, idClient);
        const QString connus = Chiffres(c.Siren) + u'|' + Chiffres(c.Siret) + u'|' + Chiffres(c.TvaIntra);
        lus.removeIf([&](const QString& ALu) { return connus.contains(ALu); });
    }
    if (lus.isEmpty() || lus.contains(siren)) return QString();
    return FormatTraduit(QStringLiteral("Le document porte le SIREN ou le numéro de TVA d'une autre entreprise que la vôtre (SIREN %s) : "
                                        "est-ce bien une facture que vous avez émise ? Une facture reçue d'un fournisseur ne "
                                        "s'enregistre pas ici."),
                         {lus.join(QStringLiteral(", "))});
}

// ---------------------------------------------------------------- clients

qint64 ChercherClientConnu(TkBase& ABase, const TkLecture& ALecture) {
    if (!ALecture.SirenClient.isEmpty()) {
        const TkValeurSql id =
            ABase.Valeur(QStringLiteral("SELECT ID FROM CLIENTS WHERE SIREN = ? ORDER BY ID LIMIT 1"), {ALecture.SirenClient});
        if (!id.EstNul()) return id.Entier();
    }
    if (!ALecture.TvaClient.isEmpty()) {
        const TkValeurSql id =
            ABase.Valeur(QStringLiteral("SELECT ID FROM CLIENTS WHERE TVA_INTRA = ? ORDER BY ID LIMIT 1"), {ALecture.TvaClient});
        if (!id.EstNul()) return id.Entier();
    }
    const QString bloc = NormaliserPourComparer(ALecture.Client);
    if (bloc.isEmpty()) return 0;
    const QString dans = u' ' + bloc + u' ';
    // Short names (‘SNC’, ‘A2B’) would be found in too many blocks.
    for (const TkClient& c : ListerClients(ABase, QString())) {
        const QString nom = NormaliserPourComparer(c.Nom);
        if (nom.size() > 3 && dans.contains(u' ' + nom + u' ')) return c.Id;
    }
    return 0;
}

namespace {
bool EstChiffre(QChar c) { return c >= u'0' && c <= u'9'; }

// ATexte without the characters of AEnTrop at either end.
QString SansBouts(const QString& ATexte, QStringView AEnTrop) {
    qsizetype debut = 0;
    qsizetype fin = ATexte.size();
    while (debut < fin && AEnTrop.contains(ATexte[debut])) ++debut;
    while (fin > debut && AEnTrop.contains(ATexte[fin - 1])) --fin;
    return ATexte.mid(debut, fin - debut);
}

QString SansFin(const QString& ATexte, QStringView AEnTrop) {
    qsizetype fin = ATexte.size();
    while (fin > 0 && AEnTrop.contains(ATexte[fin - 1])) --fin;
    return ATexte.left(fin);
}

// The first run of exactly five digits of the line, from 0; -1 when none.
qsizetype CodePostalDansLaLigne(const QString& ALigne) {
    for (qsizetype i = 0; i + 5 <= ALigne.size(); ++i) {
        bool cinq = true;
        for (qsizetype k = i; k < i + 5 && cinq; ++k) cinq = EstChiffre(ALigne[k]);
        if (!cinq) continue;
        if (i > 0 && EstChiffre(ALigne[i - 1])) continue;
        if (i + 5 < ALigne.size() && EstChiffre(ALigne[i + 5])) continue;
        return i;
    }
    return -1;
}

constexpr QStringView MotsDeVoie[] = {u"rue",   u"route", u"avenue", u"av",  u"bd",   u"boulevard", u"chemin", u"place", u"allee",
                                      u"impasse", u"zone", u"za",    u"zi",  u"zac",  u"quai",      u"cours",  u"parc"};
constexpr QStringView MotsDeCivilite[] = {u"m", u"mr", u"mme", u"monsieur", u"madame", u"mlle"};

QString PremierMot(const QString& AForme) { return AForme.section(u' ', 0, 0); }

bool EstUneVoie(const QString& APartie) {
    const QString forme = NormaliserPourComparer(APartie);
    if (forme.isEmpty()) return false;
    if (EstChiffre(forme[0])) return true;
    const QString mot = PremierMot(forme);
    return std::any_of(std::begin(MotsDeVoie), std::end(MotsDeVoie), [&](QStringView m) { return m == mot; });
}
}  // namespace

TkClient ProposerClient(const TkLecture& ALecture) {
    TkClient c;
    c.Pays = QStringLiteral("FR");
    const QString bloc = QString(ALecture.Client).remove(u'\r').trimmed();
    if (bloc.isEmpty()) return c;
    QStringList lignes = bloc.split(u'\n');
    // Its identifiers (SIRET, RCS, VAT number), on their own lines or after its town, are the client's SIREN and VAT
    // number, neither its name nor its address.
    for (QString& ligne : lignes) ligne = SansMentionDIdentite(ligne).trimmed();
    lignes.removeIf([](const QString& ALigne) { return ALigne.isEmpty() || EstMentionDIdentite(ALigne); });
    for (QString& ligne : lignes) {
        const qsizetype i = CodePostalDansLaLigne(ligne);
        if (i < 0) continue;
        c.CodePostal = ligne.mid(i, 5);
        c.Ville = ligne.mid(i + 5).trimmed();
        ligne = SansFin(ligne.left(i).trimmed(), u", -");
        break;
    }
    // The name stands alone on its line: a label above it goes (on lines of its own, in one language or two), and the
    // lines under it (a building, a street) are its address, never a part of it. A block that opens on its street
    // has no name to give.
    lignes.removeIf([](const QString& ALigne) { return ALigne.trimmed().isEmpty(); });
    bool libelle = false;
    for (; !lignes.isEmpty() && EstLibelleDuBloc(lignes[0], lignes.mid(1)); libelle = true) lignes.removeFirst();
    while (lignes.size() > 1 && !EstNomDeClient(lignes[0]) && EstNomDeClient(lignes[1])) lignes.removeFirst();
    const bool sansNom = lignes.isEmpty() ? libelle : !EstNomDeClient(lignes[0]) && EstUneVoie(lignes[0]);
    if (sansNom) lignes.prepend(QString());
    static const QRegularExpression separateurs(QStringLiteral(" - |, "));
    QStringList parties = lignes.value(0).split(separateurs);
    QStringList adresse = lignes.mid(1);
    // A name and its address on one line: the name ends at the first street.
    for (qsizetype i = 1; i < parties.size(); ++i) {
        if (!EstUneVoie(parties[i])) continue;
        adresse = parties.mid(i) + adresse;
        parties = parties.mid(0, i);
        break;
    }
    for (QString& a : adresse) a = SansBouts(a.trimmed(), u" -,");
    adresse.removeIf([](const QString& a) { return a.isEmpty(); });
    c.Adresse1 = adresse.join(QStringLiteral(" - "));
    c.Nom = SansBouts(parties.join(QStringLiteral(" - ")).trimmed(), u" -,");
    if (c.Nom.isEmpty() && !sansNom) c.Nom = PremiereLigne(bloc);
    c.Siren = ALecture.SirenClient;
    c.TvaIntra = ALecture.TvaClient;
    c.Genre = c.Siren.isEmpty() ? DevinerGenreClient(c.Nom) : QStringLiteral("ENTREPRISE");
    return c;
}

QString DevinerGenreClient(const QString& ANom) {
    const QString mot = PremierMot(NormaliserPourComparer(ANom));
    const bool civilite =
        !mot.isEmpty() && std::any_of(std::begin(MotsDeCivilite), std::end(MotsDeCivilite), [&](QStringView m) { return m == mot; });
    return civilite ? QStringLiteral("PARTICULIER") : QStringLiteral("ENTREPRISE");
}

// ---------------------------------------------------------------- drafts

bool TauxSuppose(const TkLecture& ALecture, bool AEnFranchise) {
    return !AEnFranchise && !ALecture.FranchiseTva && ALecture.TauxUnique() < 0;
}

double TauxDuBrouillon(const TkLecture& ALecture, const TkLigneLue& ALigne, bool AEnFranchise) {
    if (AEnFranchise || ALecture.FranchiseTva) return 0;
    if (ALigne.TauxTva >= 0) return ALigne.TauxTva;
    const double taux = ALecture.TauxUnique();
    return taux < 0 ? 20 : taux;
}

QString MotifDeLaLigne(const TkLigneLue& ALigne, bool ATauxSuppose) {
    QStringList motifs;
    if (ALigne.QuantiteNonLue) motifs << Traduire(QStringLiteral("sa quantité n'a pas été lue"));
    if (ALigne.QuantiteDeduite) motifs << Traduire(QStringLiteral("sa quantité est tirée du montant"));
    if (ALigne.UniteDouteuse) motifs << Traduire(QStringLiteral("son unité n'est pas une unité connue"));
    if (ALigne.PrixDuMontant) motifs << Traduire(QStringLiteral("son prix est tiré du montant"));
    if (ALigne.PrixNonLu) motifs << Traduire(QStringLiteral("la colonne du prix unitaire ne porte aucun nombre lisible"));
    if (ALigne.CasesJointes) motifs << Traduire(QStringLiteral("une case de sa rangée s'étend sous plusieurs en-têtes"));
    if (ALigne.TtcNonReparti)
        motifs << Traduire(QStringLiteral("son prix lu TTC, retiré de la TVA, ne fait pas la base HT de son taux au centime"));
    if (ALigne.NonConfirmee)
        motifs << Traduire(QStringLiteral("son montant n'est confirmé ni par sa quantité × son prix ni par le total HT"));
    if (ATauxSuppose && ALigne.TauxTva < 0) motifs << Traduire(QStringLiteral("son taux de TVA est supposé"));
    if (ALigne.TauxDouteux) motifs << Traduire(QStringLiteral("son taux de TVA lu n'est pas un taux en usage"));
    if (ALigne.QuantiteEtPrixSupposes) motifs << Traduire(QStringLiteral("sa quantité et son prix ont pu être échangés"));
    if (ALigne.NombresSansRole) motifs << Traduire(QStringLiteral("sa rangée porte des nombres qu'aucun en-tête ne nomme"));
    if (ALigne.DesignationDouteuse)
        motifs << Traduire(QStringLiteral("sa désignation est peut-être coupée ou mêlée aux mots d'un cadre voisin"));
    if (ALigne.MotsDouteux) motifs << Traduire(QStringLiteral("des mots de sa désignation sont mal reconnus"));
    if (!ALigne.SuiteOuTitre.isEmpty())
        motifs << Traduire(QStringLiteral("la fin de sa désignation est peut-être le titre des lignes suivantes"));
    if (!ALigne.TitreOuSuite.isEmpty())
        motifs << Traduire(QStringLiteral("la rangée sous sa désignation, prise pour un titre, en est peut-être la suite"));
    return motifs.join(QStringLiteral(", "));
}

TkDoutesLus DoutesDuBrouillonLu(const TkLecture& ALecture, const TkFactureSaisie& ABrouillon, bool AEnFranchise) {
    TkDoutesLus d;
    // The date not read is one to give, and the draft knows whether the document prints none at all; the others read but
    // unconfirmed are kept as the draft took them.
    if (ALecture.DateFacture.EstVide()) d.Champs.append({QStringLiteral("date"), QString()});
    if (ALecture.DateFacture.EstVide() && ALecture.SansAucuneDate) d.Champs.append({QStringLiteral("sansdate"), QStringLiteral("1")});
    const struct {
        TkChampDoc Champ;
        const char* Cle;
    } champs[] = {{TkChampDoc::cdNumero, "numero"},
                  {TkChampDoc::cdDate, "date"},
                  {TkChampDoc::cdEcheance, "echeance"},
                  {TkChampDoc::cdClient, "client"},
                  {TkChampDoc::cdDejaPaye, "acompte"}};
    for (const auto& c : champs) {
        const QString cle = QString::fromLatin1(c.Cle);
        const QString valeur = ValeurDuChamp(ABrouillon, cle);
        if (ALecture.EstDouteux(c.Champ) && !valeur.isEmpty()) d.Champs.append({cle, valeur});
    }
    // A sale without VAT the document claims for a company that is not under the franchise.
    if (ALecture.FranchiseTva && !AEnFranchise && ValeurDuChamp(ABrouillon, QStringLiteral("franchise")) == u"FRANCHISE")
        d.Champs.append({QStringLiteral("franchise"), QStringLiteral("FRANCHISE")});
    const bool tauxSuppose = TauxSuppose(ALecture, AEnFranchise);
    for (qsizetype i = 0; i < ALecture.Lignes.size() && i < ABrouillon.Lignes.size(); ++i) {
        const QString motif = MotifDeLaLigne(ALecture.Lignes[i], tauxSuppose);
        if (motif.isEmpty()) continue;
        const TkLigne& l = ABrouillon.Lignes[i];
        d.Lignes.append({l.Designation.trimmed(), l.Quantite, l.Unite, l.PrixNet, l.TauxTva, motif});
    }
    return d;
}

void GarderClientLu(TkDoutesLus& ADoutes, const QString& ANom, const QString& ACodePostal) {
    // A client left empty, in doubt until one is chosen; the name beside it is no field of the draft.
    ADoutes.Champs.append({QStringLiteral("client"), QString()});
    ADoutes.Champs.append({QStringLiteral("clientlu"), ANom});
    if (!ACodePostal.isEmpty()) ADoutes.Champs.append({QStringLiteral("clientlucp"), ACodePostal});
}

bool ClientLuDuBrouillon(const TkDoutesLus& ADoutes, QString& ANom, QString& ACodePostal) {
    ANom.clear();
    ACodePostal.clear();
    for (const TkChampDouteux& c : ADoutes.Champs) {
        if (c.Cle == u"clientlu") ANom = c.Valeur;
        else if (c.Cle == u"clientlucp") ACodePostal = c.Valeur;
    }
    return !ANom.isEmpty();
}

namespace {
QString RemarqueDeFranchiseLue() {
    return Traduire(QStringLiteral("Le document dit « TVA non applicable » : la vente est posée en franchise en base de TVA. "
                                   "Vérifiez que l'entreprise l'est (sa fiche)."));
}

bool AuChamp(const TkDoutesLus& ADoutes, const QString& ACle, const QString& AValeur) {
    return std::any_of(ADoutes.Champs.cbegin(), ADoutes.Champs.cend(),
                       [&](const TkChampDouteux& c) { return c.Cle == ACle && c.Valeur == AValeur; });
}
}  // namespace

QString PhraseDeLaDateADonner(const TkFactureSaisie& AFacture) {
    return AuChamp(AFacture.Doutes, QStringLiteral("sansdate"), QStringLiteral("1"))
               ? Traduire(QStringLiteral("Le document ne donne pas la date de la facture : donnez-la."))
               : Traduire(QStringLiteral("La date de la facture n'a pas été trouvée dans le document : donnez-la."));
}

void OterLesRemarquesDesChamps(TkFactureSaisie& ABrouillon) {
    QStringList& r = ABrouillon.Doutes.Remarques;
    if (AuChamp(ABrouillon.Doutes, QStringLiteral("date"), QString()))
        r.removeAll(Traduire(QStringLiteral("La date de la facture n'a pas été trouvée.")));
    if (AuChamp(ABrouillon.Doutes, QStringLiteral("franchise"), QStringLiteral("FRANCHISE"))) r.removeAll(RemarqueDeFranchiseLue());
}

TkFactureSaisie PreparerBrouillonLu(const TkLecture& ALecture, const TkAttachesBrouillon& AAttaches, bool AEnFranchise) {
    TkFactureSaisie f = NouvelleFacture(ALecture.TypeCode.isEmpty() ? QStringLiteral("380") : ALecture.TypeCode);
    f.Origine = QStringLiteral("DOCUMENT");
    f.IdDocument = AAttaches.IdDocument;
    f.IdClient = AAttaches.IdClient;
    // A quote gives a draft without number.
    if (!ALecture.EstDevis) f.Numero = ALecture.Numero;
    // A date the document does not give is left for the user to give: today's would be an invented one.
    f.DateFacture = ALecture.DateFacture.EstVide() ? TkDate() : ALecture.DateFacture.DatePart();
    if (!ALecture.DateEcheance.EstVide()) f.DateEcheance = ALecture.DateEcheance.DatePart();
    f.Objet = ALecture.Objet.left(500);
    // A credit note cites the invoice it corrects.
    if (f.TypeCode == u"381" && !ALecture.FactureCitee.isEmpty())
        f.References.append(TkReference{ALecture.FactureCitee, ALecture.DateFactureCitee.EstVide() ? TkDate() : ALecture.DateFactureCitee.DatePart(), 0});
    const bool franchise = AEnFranchise || ALecture.FranchiseTva;
    if (franchise) f.CategorieVente = QStringLiteral("FRANCHISE");
    for (const TkLigneLue& lue : ALecture.Lignes) {
        TkLigne l;
        l.Designation = lue.Designation.left(1000);
        l.Quantite = ArrondirAuPair(lue.Quantite, 4);
        l.Unite = lue.Unite;
        l.PrixNet = ArrondirAuPair(lue.PrixUnitaire, 4);
        // A price per hundred or per thousand whose price for one unit needs more than four decimals (5000 at 32,82 the
        // thousand): the draft's line counts in hundreds or thousands, so that it keeps its amount to the cent.
        if (lue.BasePrix > 1 && std::fabs(l.PrixNet * l.Quantite - lue.Montant) >= 0.005) {
            l.Quantite = ArrondirAuPair(lue.Quantite / lue.BasePrix, 4);
            l.PrixNet = ArrondirAuPair(lue.PrixUnitaire * lue.BasePrix, 4);
            l.Unite = Rogner(QString::number(lue.BasePrix) + u' ' + lue.Unite);
        }
        l.TauxTva = TauxDuBrouillon(ALecture, lue, AEnFranchise);
        l.Nature = QStringLiteral("SERVICE");
        f.Lignes.append(l);
    }
    // Lines read at 0 % bear no VAT: the draft takes the document's reason; a draft whose every line is so is exempt.
    // Beside lines that bear VAT they are the exempt lines of a normal sale, with that same reason; disbursements
    // re-invoiced at cost are out of the taxable amount, which their code says.
    const QString motif = ALecture.MotifExoneration.trimmed();
    if (!franchise && !ALecture.Lignes.isEmpty() && std::ranges::all_of(ALecture.Lignes, &TkLigneLue::SansTva)) {
        f.CategorieVente = QStringLiteral("EXONEREE");
        f.MotifExoneration = !motif.isEmpty() ? motif : Traduire(QStringLiteral("Exonération de TVA"));
    } else if (!franchise && !motif.isEmpty() && !ALecture.MotifSuppose &&
               std::ranges::any_of(ALecture.Lignes, &TkLigneLue::SansTva)) {
        f.MotifExoneration = motif;
        if (NormaliserPourComparer(motif).contains(u"debours")) f.CodeExoneration = QStringLiteral("VATEX-EU-79-C");
    }
    // A value of the document beyond what the money type counts is named, as
    // the totals' sentence names a total.
    const auto montant = [](double AValeur, const QString& ALibelle) {
        try {
            return ArrondirAuCentime(AValeur);
        } catch (const EkMontant&) {
        }
        const auto euros = [](double AEuros) {
            QString texte = FormaterFlottant(AEuros, QStringLiteral("#,##0.00"));
            texte.replace(QChar(0x202F), QChar(0xA0));
            texte.replace(QLatin1Char(' '), QChar(0xA0));
            return texte + QStringLiteral(" €");
        };
        // Past eighteen digits a figure is written as the reader found it.
        const QString lu = std::isfinite(AValeur) && std::fabs(AValeur) < 1e18 ? euros(AValeur)
                                                                               : QString::number(AValeur, 'g', 6) + QStringLiteral(" €");
        throw EkMontant(FormatTraduit(QStringLiteral("%s du document : %s dépasse %s, le plus grand montant que compte Orv Ledra."),
                                      {ALibelle, lu, euros(TkMontant::LimiteAbsolue)}));
    };
    if (f.TypeCode == u"380" && ALecture.SourceDejaPaye.Trouvee())
        f.DejaPaye = montant(ALecture.DejaPaye, Traduire(QStringLiteral("Déjà payé")));
    f.Recalculer();
    f.Doutes = DoutesDuBrouillonLu(ALecture, f, AEnFranchise);
    if (ALecture.TotalHtTrouve() && ALecture.TotalTtcTrouve()) {
        f.ATotauxLus = true;
        f.TotalHtLu = montant(ALecture.TotalHt, Traduire(QStringLiteral("Total HT")));
        f.TotalTtcLu = montant(ALecture.TotalTtc, Traduire(QStringLiteral("Total TTC")));
        f.TotalTvaLu = montant(ALecture.TotalTva, Traduire(QStringLiteral("Total de TVA")));
        f.ATvaLue = ALecture.TotalTvaTrouve();
    }
    return f;
}

QStringList FacturesDejaLues(TkBase& ABase, const QString& AFichier) {
    QStringList r;
    if (!QFileInfo(AFichier).isFile()) return r;
    TkRequete q(ABase.Connexion(), QStringLiteral("SELECT F.NUMERO, F.ETAT FROM FACTURES F JOIN DOCUMENTS D ON D.ID = F.ID_DOCUMENT "
                                                  "WHERE D.EMPREINTE = :E ORDER BY F.ID"));
    q.Lier(QStringLiteral(":E"), EmpreinteFichier(AFichier));
    while (q.Suivante()) {
        const QString numero = q.Texte(QStringLiteral("NUMERO"));
        if (q.EstNul(QStringLiteral("NUMERO")) || numero.trimmed().isEmpty()) r.append(Traduire(QStringLiteral("un brouillon sans numéro")));
        else if (q.Texte(QStringLiteral("ETAT")) == u"BROUILLON") r.append(FormatTraduit(QStringLiteral("%s (brouillon)"), {numero}));
        else r.append(numero);
    }
    return r;
}

namespace {
// The set-aside rows as " (« a », « b »…)"; empty without a text that says something: a sign or a lone letter
// left of a frame (« : », « - ») is not quoted.
QString ListeDesEcartes(const QStringList& ATextes) {
    QStringList textes;
    for (const QString& t : ATextes)
        if (std::count_if(t.cbegin(), t.cend(), [](QChar c) { return c.isLetterOrNumber(); }) >= 2) textes.append(t.simplified());
    QStringList cites;
    for (qsizetype i = 0; i < textes.size() && i < 4; ++i) {
        QString t = textes[i];
        if (t.size() > 40) t = t.left(38).trimmed() + u'…';
        cites.append(QStringLiteral("« ") + t + QStringLiteral(" »"));
    }
    QString liste = cites.join(QStringLiteral(", "));
    if (textes.size() > 4) liste += u'…';
    return liste.isEmpty() ? QString() : QStringLiteral(" (") + liste + u')';
}
}  // namespace

QStringList RemarquesDuBrouillonLu(const TkLecture& ALecture, bool AEnFranchise) {
    QStringList r;
    if (ALecture.FranchiseTva && !AEnFranchise)
        r.append(RemarqueDeFranchiseLue());
    else if (AEnFranchise && !ALecture.FranchiseTva && !ALecture.Tva.isEmpty())
        r.append(Traduire(QStringLiteral("L'entreprise est en franchise en base de TVA : les lignes sont posées sans TVA, alors que "
                                         "le document en compte.")));

    const int derives = static_cast<int>(
        std::count_if(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), [](const TkLigneLue& l) { return l.PrixDuMontant; }));
    // A checked reading names these lines already.
    if (derives > 0 && !ALecture.Remarques.contains(PrixTiresDuMontant(ALecture)))
        r.append(FormatPluriel(QStringLiteral("Une ligne n'a pas pour montant la quantité × le prix (une remise ?) : son prix retenu "
                                              "est le montant divisé par la quantité."),
                               QStringLiteral("%d lignes n'ont pas pour montant la quantité × le prix (une remise ?) : leur prix "
                                              "retenu est le montant divisé par la quantité."),
                               derives, {derives}));

    const bool sansTaux =
        std::any_of(ALecture.Lignes.cbegin(), ALecture.Lignes.cend(), [](const TkLigneLue& l) { return l.TauxTva < 0; });
    if (!AEnFranchise && !ALecture.FranchiseTva && sansTaux) {
        const double taux = ALecture.TauxUnique();
        // A table with a rate column holds the rates: only some of its cells did not read.
        if (taux < 0 && ALecture.Colonnes.Tva != 0)
            r.append(Traduire(QStringLiteral("Le taux de TVA de certaines lignes n'a pas été lu dans sa colonne : 20 % est supposé, "
                                             "vérifiez-le.")));
        else if (taux < 0)
            r.append(Traduire(QStringLiteral("Le document ne dit pas le taux de TVA de chaque ligne : 20 % est supposé, vérifiez-le.")));
        else
            r.append(FormatTraduit(QStringLiteral("Les lignes prennent le taux de TVA du document : %s %%."),
                                   {FormaterFlottant(taux, QStringLiteral("0.##"))}));
    }

    // Beside lines that bear VAT, those at 0 % keep the reason the document gives them.
    const int sansTva = static_cast<int>(std::ranges::count_if(ALecture.Lignes, &TkLigneLue::SansTva));
    // A reason the document does not give is the user's to state.
    const bool autres = !AEnFranchise && !ALecture.FranchiseTva && sansTva > 0 && sansTva < ALecture.Lignes.size();
    if (autres && ALecture.MotifSuppose)
        r.append(FormatPluriel(QStringLiteral("%d ligne est sans TVA, à 0 %%, sans que le document dise pourquoi : dites-le dans "
                                              "« Motif de l'exonération » (des débours refacturés, par exemple)."),
                               QStringLiteral("%d lignes sont sans TVA, à 0 %%, sans que le document dise pourquoi : dites-le dans "
                                              "« Motif de l'exonération » (des débours refacturés, par exemple)."),
                               sansTva, {sansTva}));
    else if (autres && !ALecture.MotifExoneration.trimmed().isEmpty())
        r.append(FormatPluriel(QStringLiteral("%d ligne est sans TVA, à 0 %% : « %s »."),
                               QStringLiteral("%d lignes sont sans TVA, à 0 %% : « %s »."), sansTva,
                               {sansTva, ALecture.MotifExoneration.trimmed()}));

    if (!ALecture.Lignes.isEmpty())
        r.append(Traduire(QStringLiteral("Les lignes sont posées en prestations. Une fourniture vendue seule est un bien ; fournie et "
                                         "posée sur un chantier (un chauffe-eau, une installation sanitaire), elle fait partie de la "
                                         "prestation.")));

    if (ALecture.LignesEcartees > 0) {
        const int n = ALecture.LignesEcartees;
        r.append(FormatPluriel(QStringLiteral("%d ligne du tableau n'est pas reprise dans la facture : un titre, un sous-total ou une "
                                              "ligne à 0 €%s. Vérifiez qu'elle ne manque pas."),
                               QStringLiteral("%d lignes du tableau ne sont pas reprises dans la facture : des titres, des "
                                              "sous-totaux ou des lignes à 0 €%s. Vérifiez qu'il n'en manque pas."),
                               n, {n, ListeDesEcartes(ALecture.TextesEcartes)}));
    }

    if (ALecture.SourceDejaPaye.Trouvee())
        r.append(Traduire(QStringLiteral("Le document déduit un acompte : citez la facture d'acompte (factures antérieures).")));
    return r;
}

QString PremiereLigne(const QString& ATexte) {
    const qsizetype fin = ATexte.indexOf(u'\n');
    return (fin < 0 ? ATexte : ATexte.left(fin)).trimmed();
}
