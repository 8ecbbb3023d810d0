#include "Kelto.Modeles.h"

#include <cmath>
#include <limits>

#include "Kelto.Base.h"
#include "Kelto.Deviner.Libelles.h"
#include "Kelto.Import.h"

namespace {
const QString kSqlChercher = QStringLiteral("SELECT * FROM MODELES WHERE GENRE = :G AND SIGNATURE = :S");
const QString kSqlLister = QStringLiteral("SELECT * FROM MODELES ORDER BY UTILISE_LE DESC, ID DESC");
const QString kSqlMettreAJour = QStringLiteral("UPDATE MODELES SET NOM = ?, REGLES = ?, MODIFIE_LE = ? WHERE ID = ?");
const QString kSqlInserer = QStringLiteral(
    "INSERT INTO MODELES (GENRE, NOM, SIGNATURE, REGLES, CREE_LE, MODIFIE_LE) VALUES (?, ?, ?, ?, ?, ?)");
const QString kSqlUtiliser =
    QStringLiteral("UPDATE MODELES SET UTILISE_LE = ?, NB_UTILISATIONS = NB_UTILISATIONS + 1 WHERE ID = ?");

bool GenreAAncres(const QString& AGenre) { return AGenre == u"DOCX" || AGenre == u"PDF"; }

bool EstTotal(TkChampDoc AChamp) {
    return AChamp == TkChampDoc::cdTotalHt || AChamp == TkChampDoc::cdTotalTva || AChamp == TkChampDoc::cdTotalTtc ||
           AChamp == TkChampDoc::cdDejaPaye;
}

// Equal without regard to the case of the ASCII letters A to Z; every other character must match.
bool MemesLettresAscii(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    const auto bas = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < A.size(); ++i)
        if (bas(A[i].unicode()) != bas(B[i].unicode())) return false;
    return true;
}

// Reads the field from (ALigne + ADl, AColonne + ADc), computed in 64 bits; a
// target outside the sheet reads nothing.
bool LireDecale(const TkFeuille& AFeuille, TkChampDoc AChamp, qint64 ALigne, qint64 AColonne, TkLecture& ALecture) {
    if (ALigne < 1 || ALigne > AFeuille.NbLignes || AColonne < 1 || AColonne > std::min(AFeuille.NbColonnes, kColonnesMax))
        return false;
    return LireChampDeLaCellule(AFeuille, AChamp, static_cast<int>(ALigne), static_cast<int>(AColonne), ALecture);
}

bool AppliquerChamp(const QString& AGenre, const TkFeuille& AFeuille, TkChampDoc AChamp, const TkJson& AValeur,
                    TkLecture& ALecture) {
    if (EstTotal(AChamp)) {
        const QString libelle = JsonTexte(AValeur, "libelle");
        const int colonne = EntierJson(AValeur, "colonne");
        if (libelle.isEmpty() || colonne == 0) return false;
        for (const int ligne : AFeuille.LignesPlacees()) {
            if (ligne > AFeuille.NbLignes) break;
            bool qualifiee = false;
            for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne)) {
                if (c.Colonne >= colonne) break;
                if (!c.EstNombre && NormaliserPourComparer(c.Texte) == libelle) {
                    qualifiee = true;
                    break;
                }
            }
            if (qualifiee && LireDecale(AFeuille, AChamp, ligne, colonne, ALecture)) return true;
        }
        return false;
    }
    const QString ancre = JsonTexte(AValeur, "ancre");
    if (!ancre.isEmpty()) {
        for (const int ligne : AFeuille.LignesPlacees())
            for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ligne))
                if (!c.EstNombre && NormaliserPourComparer(c.Texte) == ancre)
                    return LireDecale(AFeuille, AChamp, qint64(ligne) + EntierJson(AValeur, "dl"),
                                      qint64(c.Colonne) + EntierJson(AValeur, "dc"), ALecture);
        return false;
    }
    if (GenreAAncres(AGenre)) return false;
    int ligne = 0, colonne = 0;
    return LireRefA1(JsonTexte(AValeur, "ref"), ligne, colonne) && LireDecale(AFeuille, AChamp, ligne, colonne, ALecture);
}
}  // namespace

namespace {
// A heading names a column's role in one of its cells; sentences' rows, or the row above a table found by its sums
// (an address, an object), name none and change from one document to the next.
bool AUnEnTete(const TkFeuille& AFeuille, const TkColonnesLignes& AColonnes) {
    if (AColonnes.LigneEnTete <= 0 || (AColonnes.Designation == 0 && AColonnes.Montant == 0)) return false;
    const int premiere = AColonnes.PremiereLigneEnTete > 0 ? AColonnes.PremiereLigneEnTete : AColonnes.LigneEnTete;
    const int n = std::min(AFeuille.NbColonnes, kColonnesMax);
    for (int c = 1; c <= n; ++c)
        if (RoleDEnTete(TexteDEnTete(AFeuille, premiere, AColonnes.LigneEnTete, c)) != kRoleAucun) return true;
    return false;
}

// The key of a table without a heading: the seller's identifiers, sorted, and the table's columns by role.
QString SignatureDuVendeur(QStringList AIdentifiants, const TkColonnesLignes& AColonnes) {
    if (AIdentifiants.isEmpty()) return QString();
    AIdentifiants.sort();
    const TkColonnesLignes& c = AColonnes;
    QString s = QStringLiteral("vendeur|") + AIdentifiants.join(u',');
    for (const int colonne : {c.Designation, c.Quantite, c.Unite, c.PrixUnitaire, c.Montant, c.Tva, c.Reference, c.Remise,
                              c.SecondeRemise, c.BasePrix})
        s += u'|' + QString::number(colonne);
    return EmpreinteTexte(s).left(32);
}
}  // namespace

QString SignatureDeLaLecture(const TkFeuille& AFeuille, const TkLecture& ALecture) {
    if (AUnEnTete(AFeuille, ALecture.Colonnes)) return SignatureDeLaFeuille(AFeuille, ALecture.Colonnes);
    if (ALecture.Lignes.isEmpty()) return QString();
    return SignatureDuVendeur(SirensDuVendeur(AFeuille, ALecture), ALecture.Colonnes);
}

TkModele ModeleDeLaRequete(const TkRequete& ARequete) {
    TkModele m;
    m.Id = ARequete.Entier(QStringLiteral("ID"));
    m.Genre = ARequete.Texte(QStringLiteral("GENRE"));
    m.Nom = ARequete.Texte(QStringLiteral("NOM"));
    m.Signature = ARequete.Texte(QStringLiteral("SIGNATURE"));
    m.Regles = ARequete.Texte(QStringLiteral("REGLES"));
    m.NbUtilisations = static_cast<int>(ARequete.Entier(QStringLiteral("NB_UTILISATIONS")));
    return m;
}

TkModele ChercherModeleLecture(TkBase& ABase, const QString& AGenre, const QString& ASignature) {
    TkRequete q = ABase.Connexion().Preparer(kSqlChercher);
    q.Lier(QStringLiteral(":G"), AGenre);
    q.Lier(QStringLiteral(":S"), ASignature);
    return q.Suivante() ? ModeleDeLaRequete(q) : TkModele();
}

QList<TkModele> ListerModelesLecture(TkBase& ABase) {
    QList<TkModele> r;
    TkRequete q = ABase.Connexion().Preparer(kSqlLister);
    while (q.Suivante()) r.append(ModeleDeLaRequete(q));
    return r;
}

QString LibelleAGauche(const TkFeuille& AFeuille, const TkSource& ASource) {
    for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ASource.Ligne)) {
        if (c.Colonne >= ASource.Colonne) break;
        if (!c.EstNombre && !c.EstDate) return NormaliserPourComparer(c.Texte);
    }
    return QString();
}

bool SansChiffre(const QString& ATexte) {
    if (ATexte.isEmpty()) return false;
    for (const QChar c : ATexte)
        if (c >= u'0' && c <= u'9') return false;
    return true;
}

bool AncreDuChamp(const TkFeuille& AFeuille, const TkSource& ASource, QString& AAncre, int& ADl, int& ADc) {
    AAncre.clear();
    ADl = 0;
    ADc = 0;
    for (const TkCellule& c : AFeuille.CellulesDeLaLigne(ASource.Ligne)) {
        if (c.Colonne >= ASource.Colonne) break;
        if (c.EstNombre || c.EstDate) continue;
        const QString forme = NormaliserPourComparer(c.Texte);
        if (SansChiffre(forme)) {
            AAncre = forme;
            ADc = ASource.Colonne - c.Colonne;
        }
    }
    if (!AAncre.isEmpty()) return true;
    for (int i = 1; i <= 3 && ASource.Ligne - i >= 1; ++i) {
        const TkCellule c = AFeuille.Cellule(ASource.Ligne - i, ASource.Colonne);
        if (c.Vide() || c.EstNombre || c.EstDate) continue;
        const QString forme = NormaliserPourComparer(c.Texte);
        if (SansChiffre(forme)) {
            AAncre = forme;
            ADl = i;
            return true;
        }
    }
    return false;
}

int EntierJson(const TkJson& AObjet, const char* ANom) {
    const TkJson* v = JsonMembre(AObjet, ANom);
    if (v == nullptr) return 0;
    if (v->is_number_integer()) {
        // Signed or unsigned, the value must fit 32 bits.
        if (v->is_number_unsigned()) {
            const auto n = v->get<std::uint64_t>();
            return n <= std::uint64_t(std::numeric_limits<int>::max()) ? static_cast<int>(n) : 0;
        }
        const auto n = v->get<std::int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
    }
    if (v->is_number_float()) {
        const double d = std::trunc(v->get<double>());
        return std::isfinite(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()
                   ? static_cast<int>(d)
                   : 0;
    }
    return 0;
}

QString ReglesDeLaLecture(const QString& AGenre, const TkFeuille& AFeuille, const TkLecture& ALecture) {
    const TkColonnesLignes& c = ALecture.Colonnes;
    TkEcrivainJson e;
    e.DebutObjet().Membre(QStringLiteral("feuille"), AFeuille.Nom);
    e.Cle(QStringLiteral("entete")).DebutObjet();
    e.Membre(QStringLiteral("ligne"), c.LigneEnTete)
        .Membre(QStringLiteral("premiere"), c.PremiereLigneEnTete)
        .Membre(QStringLiteral("designation"), c.Designation)
        .Membre(QStringLiteral("quantite"), c.Quantite)
        .Membre(QStringLiteral("unite"), c.Unite)
        .Membre(QStringLiteral("prix"), c.PrixUnitaire)
        .Membre(QStringLiteral("montant"), c.Montant)
        .Membre(QStringLiteral("tva"), c.Tva)
        .Membre(QStringLiteral("reference"), c.Reference);
    // Written only for a table that has them, so that the rules of every other table keep their bytes.
    if (c.Remise != 0) e.Membre(QStringLiteral("remise"), c.Remise);
    if (c.SecondeRemise != 0) e.Membre(QStringLiteral("remise2"), c.SecondeRemise);
    if (c.BasePrix != 0) e.Membre(QStringLiteral("baseprix"), c.BasePrix);
    e.FinObjet();
    e.Cle(QStringLiteral("champs")).DebutObjet();
    for (int i = 0; i < kNbChampsDoc; ++i) {
        const TkChampDoc champ = TkChampDoc(i);
        const TkSource s = SourceDuChamp(ALecture, champ);
        if (!s.Trouvee()) continue;
        e.Cle(CleDuChamp(champ)).DebutObjet();
        if (EstTotal(champ)) {
            e.Membre(QStringLiteral("libelle"), LibelleAGauche(AFeuille, s)).Membre(QStringLiteral("colonne"), s.Colonne);
        } else {
            e.Membre(QStringLiteral("ref"), s.Ref());
            QString ancre;
            int dl = 0, dc = 0;
            if (GenreAAncres(AGenre) && AncreDuChamp(AFeuille, s, ancre, dl, dc))
                e.Membre(QStringLiteral("ancre"), ancre).Membre(QStringLiteral("dl"), dl).Membre(QStringLiteral("dc"), dc);
        }
        // Written only for a value the user designated, so that the rules of every other field keep their bytes.
        if ((ALecture.ChampsDesignes & (1u << unsigned(i))) != 0) e.Membre(QStringLiteral("designe"), true);
        e.FinObjet();
    }
    e.FinObjet().FinObjet();
    return QString::fromLatin1(e.Octets());
}

qint64 EnregistrerModeleLecture(TkBase& ABase, const QString& AGenre, const QString& ANom, const TkFeuille& AFeuille,
                                const TkLecture& ALecture) {
    const QString regles = ReglesDeLaLecture(AGenre, AFeuille, ALecture);
    const TkModele existant = ChercherModeleLecture(ABase, AGenre, ALecture.Signature);
    const QString maintenant = HorodatageMaintenant();
    if (existant.Id != 0) {
        ABase.Executer(kSqlMettreAJour, {Rogner(ANom), regles, maintenant, existant.Id});
        return existant.Id;
    }
    ABase.Executer(kSqlInserer, {AGenre, Rogner(ANom), ALecture.Signature, regles, maintenant, maintenant});
    return ABase.DernierId();
}

namespace {
// The sheet the rules read: the last one bearing their sheet's name (ASCII case aside), else the one guessed.
int FeuilleDesRegles(const TkJson& ARegles, const TkDocumentLu& ADocument, int AFeuille) {
    const QString nomFeuille = JsonTexte(ARegles, "feuille");
    for (size_t i = 0; i < ADocument.Feuilles.size(); ++i)
        if (MemesLettresAscii(ADocument.Feuilles[i]->Nom, nomFeuille)) AFeuille = static_cast<int>(i);
    return AFeuille;
}

TkColonnesLignes ColonnesDesRegles(const TkJson& AEntete) {
    TkColonnesLignes c;
    c.LigneEnTete = EntierJson(AEntete, "ligne");
    c.PremiereLigneEnTete = EntierJson(AEntete, "premiere");
    c.Designation = EntierJson(AEntete, "designation");
    c.Quantite = EntierJson(AEntete, "quantite");
    c.Unite = EntierJson(AEntete, "unite");
    c.PrixUnitaire = EntierJson(AEntete, "prix");
    c.Montant = EntierJson(AEntete, "montant");
    c.Tva = EntierJson(AEntete, "tva");
    c.Reference = EntierJson(AEntete, "reference");
    c.Remise = EntierJson(AEntete, "remise");
    c.SecondeRemise = EntierJson(AEntete, "remise2");
    c.BasePrix = EntierJson(AEntete, "baseprix");
    return c;
}
}  // namespace

bool AppliquerRegles(const QString& AGenre, const QString& ARegles, const TkDocumentLu& ADocument,
                     TkLecture& ALecture) {
    const std::optional<TkJson> json = EssayerLireJson(ARegles.toUtf8());
    if (!json || !json->is_object()) return false;
    ALecture.Feuille = FeuilleDesRegles(*json, ADocument, ALecture.Feuille);
    if (ALecture.Feuille < 0 || static_cast<size_t>(ALecture.Feuille) >= ADocument.Feuilles.size()) return false;
    const TkFeuille& f = *ADocument.Feuilles[static_cast<size_t>(ALecture.Feuille)];
    ALecture.NomFeuille = f.Nom;

    const TkJson* entete = JsonMembre(*json, "entete");
    if (entete != nullptr && entete->is_object()) {
        TkColonnesLignes c = ColonnesDesRegles(*entete);
        if (ALecture.Colonnes.LigneEnTete > 0) {
            c.LigneEnTete = ALecture.Colonnes.LigneEnTete;
            c.PremiereLigneEnTete = ALecture.Colonnes.PremiereLigneEnTete;
        }
        // The sheet is read anew with the template's roles, its totals and VAT checked by its lines as any sheet's: a
        // guess of other columns set them aside by lines that were not the document's. A template never empties a
        // lines table that the guess had filled.
        if (c.LigneEnTete > 0) {
            TkLecture relue = DevinerFeuille(ADocument, ALecture.Feuille, &c);
            if (!relue.Lignes.isEmpty() || ALecture.Lignes.isEmpty()) {
                // The header's values stay those of the reading, as its checks left them; the template's fields follow.
                relue.TypeCode = ALecture.TypeCode;
                relue.EstDevis = ALecture.EstDevis;
                relue.Numero = ALecture.Numero, relue.SourceNumero = ALecture.SourceNumero;
                relue.DateFacture = ALecture.DateFacture, relue.SourceDate = ALecture.SourceDate;
                relue.DateEcheance = ALecture.DateEcheance, relue.SourceEcheance = ALecture.SourceEcheance;
                relue.Client = ALecture.Client, relue.SourceClient = ALecture.SourceClient;
                relue.SirenClient = ALecture.SirenClient, relue.TvaClient = ALecture.TvaClient;
                relue.Objet = ALecture.Objet, relue.SourceObjet = ALecture.SourceObjet;
                relue.SansConfirmation = ALecture.SansConfirmation;
                relue.SansAucuneDate = ALecture.SansAucuneDate;
                const quint16 client = quint16(1u << unsigned(TkChampDoc::cdClient));
                relue.ChampsEcartes = quint16((relue.ChampsEcartes & ~client) | (ALecture.ChampsEcartes & client));
                ALecture = std::move(relue);
            }
        }
    }

    const TkJson* champs = JsonMembre(*json, "champs");
    quint16 appliques = 0, designes = 0;
    if (champs != nullptr && champs->is_object())
        for (int i = 0; i < kNbChampsDoc; ++i) {
            const TkChampDoc champ = TkChampDoc(i);
            const TkJson* v = JsonMembre(*champs, CleDuChamp(champ).toLatin1().constData());
            if (v != nullptr && v->is_object()) {
                // A value the user designated on the layout's first document is read from its place as designated.
                if (AppliquerChamp(AGenre, f, champ, *v, ALecture) && JsonBooleen(*v, "designe"))
                    designes |= quint16(1u << unsigned(i));
                appliques |= quint16(1u << unsigned(i));
            }
        }
    // A value the template gives is checked as any other: on a new document its cell may hold another date (an
    // order's) or another code. The header checks run on a copy, so that they change no value.
    TkLecture controle = ALecture;
    ConfirmerEnTete(f, controle);
    const auto meme = [&](TkChampDoc AChamp) {
        switch (AChamp) {
            case TkChampDoc::cdNumero: return controle.Numero == ALecture.Numero;
            case TkChampDoc::cdDate: return controle.DateFacture == ALecture.DateFacture;
            case TkChampDoc::cdEcheance: return controle.DateEcheance == ALecture.DateEcheance;
            case TkChampDoc::cdClient: return controle.Client == ALecture.Client;
            default: return true;
        }
    };
    for (const TkChampDoc c : {TkChampDoc::cdNumero, TkChampDoc::cdDate, TkChampDoc::cdEcheance, TkChampDoc::cdClient}) {
        const quint16 bit = quint16(1u << unsigned(c));
        if ((appliques & bit) == 0) continue;
        if ((designes & bit) == 0 && ((controle.SansConfirmation & bit) != 0 || !meme(c))) ALecture.SansConfirmation |= bit;
        else ALecture.SansConfirmation &= quint16(~bit);
    }
    return true;
}

TkModele ReconnaitreModeleLecture(TkBase& ABase, const QString& AGenre, const TkDocumentLu& ADocument, TkLecture& ALecture) {
    if (ALecture.Feuille < 0 || static_cast<size_t>(ALecture.Feuille) >= ADocument.Feuilles.size()) return TkModele();
    if (!ALecture.Signature.isEmpty())
        if (TkModele m = ChercherModeleLecture(ABase, AGenre, ALecture.Signature); m.Id != 0) return m;
    const TkFeuille& feuille = *ADocument.Feuilles[static_cast<size_t>(ALecture.Feuille)];
    // A template filed under an older signature: the one that began with the sheet's name, or the texts of the row above a
    // table that has no heading.
    for (const bool avecLeNom : {true, false})
        if (const QString ancienne = SignatureDeLaFeuille(feuille, ALecture.Colonnes, avecLeNom); !ancienne.isEmpty() && ancienne != ALecture.Signature)
            if (TkModele m = ChercherModeleLecture(ABase, AGenre, ancienne); m.Id != 0) return m;
    // The header that the template names, found near its row (a longer address above moves it), whatever header the guess
    // took: a table the guess missed is still the template's. Else, for a table without a heading, the template of the
    // seller's identifiers the page prints, where the guess read no line or none under a heading: a seller's other layouts
    // keep their own reading.
    const QStringList vendeur =
        ALecture.Lignes.isEmpty() || !AUnEnTete(feuille, ALecture.Colonnes) ? SirensDuVendeur(feuille, ALecture) : QStringList();
    TkModele duVendeur;
    constexpr int kEcart = 12;
    for (const TkModele& m : ListerModelesLecture(ABase)) {
        if (m.Genre != AGenre || m.Signature.isEmpty()) continue;
        const std::optional<TkJson> json = EssayerLireJson(m.Regles.toUtf8());
        const TkJson* entete = json && json->is_object() ? JsonMembre(*json, "entete") : nullptr;
        if (entete == nullptr || !entete->is_object()) continue;
        const TkColonnesLignes c = ColonnesDesRegles(*entete);
        if (duVendeur.Id == 0 && SignatureDuVendeur(vendeur, c) == m.Signature) duVendeur = m;
        const int index = FeuilleDesRegles(*json, ADocument, ALecture.Feuille);
        if (index < 0 || static_cast<size_t>(index) >= ADocument.Feuilles.size()) continue;
        const TkFeuille& f = *ADocument.Feuilles[static_cast<size_t>(index)];
        if (c.LigneEnTete <= 0) continue;
        const int hauteur = c.PremiereLigneEnTete > 0 ? std::max(0, c.LigneEnTete - c.PremiereLigneEnTete) : 0;
        for (int ecart = 0; ecart <= kEcart; ++ecart)
            for (const int sens : {1, -1}) {
                const qint64 ligne = qint64(c.LigneEnTete) + qint64(sens) * ecart;
                if ((ecart == 0 && sens < 0) || ligne - hauteur < 1 || ligne > f.NbLignes ||
                    f.CellulesDeLaLigne(static_cast<int>(ligne)).isEmpty())
                    continue;
                TkColonnesLignes essai;
                essai.LigneEnTete = static_cast<int>(ligne);
                essai.PremiereLigneEnTete = c.PremiereLigneEnTete > 0 ? essai.LigneEnTete - hauteur : 0;
                if (SignatureDeLaFeuille(f, essai) != m.Signature && SignatureDeLaFeuille(f, essai, true) != m.Signature) continue;
                ALecture.Colonnes.LigneEnTete = essai.LigneEnTete;
                ALecture.Colonnes.PremiereLigneEnTete = essai.PremiereLigneEnTete;
                return m;
            }
    }
    // No heading tells where the guess's table stands: the template's rows are the table's.
    if (duVendeur.Id != 0) ALecture.Colonnes.LigneEnTete = ALecture.Colonnes.PremiereLigneEnTete = 0;
    return duVendeur;
}

void AppliquerModeleLecture(TkBase& ABase, const TkModele& AModele, const TkDocumentLu& ADocument,
                            TkLecture& ALecture) {
    if (AModele.Id == 0) return;
    if (!AppliquerRegles(AModele.Genre, AModele.Regles, ADocument, ALecture)) return;
    ABase.Executer(kSqlUtiliser, {HorodatageMaintenant(), AModele.Id});
}
