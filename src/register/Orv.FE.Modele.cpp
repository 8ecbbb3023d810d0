#include "Orv.FE.Modele.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Hote.Format.h"
#include "Hote.FormatNombres.h"
#include "Orv.Langue.h"

namespace {

// Sums are kept in 128 bits: the amounts of a model read from a file may each
// be near the 64-bit limit, and their sums must neither wrap nor fault.
using Somme = __int128;

const QString Avertissement = QStringLiteral("avertissement : ");
constexpr double ToleranceTaux = 0.00001;

bool Blanc(const QString& ATexte) { return ATexte.trimmed().isEmpty(); }

Somme AbsSomme(Somme A) { return A < 0 ? -A : A; }

// The "0.00" text of a sum in ten-thousandths, halves away from zero, with the
// user's decimal separator; never "-0.00".
QString SommeTexte(Somme ABrut) {
    if (ABrut >= std::numeric_limits<qint64>::min() && ABrut <= std::numeric_limits<qint64>::max())
        return MontantTexte(TkMontant::DeBrut(static_cast<qint64>(ABrut)));
    const bool negatif = ABrut < 0;
    unsigned __int128 centimes = (static_cast<unsigned __int128>(AbsSomme(ABrut)) + 50) / 100;
    const unsigned __int128 entier = centimes / 100;
    const unsigned fraction = static_cast<unsigned>(centimes % 100);
    QString chiffres;
    unsigned __int128 reste = entier;
    do {
        chiffres.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(reste % 10))));
        reste /= 10;
    } while (reste != 0);
    QString texte = chiffres + ReglagesFormat().SeparateurDecimal +
                    QString::number(fraction).rightJustified(2, QLatin1Char('0'));
    return negatif ? QLatin1Char('-') + texte : texte;
}

// The shortest decimal text that reads back as the same double, with the
// user's decimal separator, never in exponent form.
QString NombreTexte(double AValeur) {
    QString texte = QString::number(AValeur, 'f', QLocale::FloatingPointShortest);
    texte.replace(QLatin1Char('.'), ReglagesFormat().SeparateurDecimal);
    return texte;
}

bool SommesEgales(Somme A, Somme B) { return AbsSomme(A - B) < 50; }

QString SansEspaces(const QString& ATexte) {
    QString r = ATexte;
    r.remove(QLatin1Char(' '));
    return r;
}

bool QueDesChiffres(const QString& ATexte) {
    for (QChar c : ATexte)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

Somme RemisesEtCharges(const QList<TkFeRemiseCharge>& AListe) {
    Somme s = 0;
    for (const TkFeRemiseCharge& rc : AListe) s += rc.EstCharge ? rc.Montant.Brut() : -static_cast<Somme>(rc.Montant.Brut());
    return s;
}

// The VAT rows of one category sorted by rate, so that finding the rows a
// line or an allowance belongs to costs a binary search instead of a pass
// over all rows. Rows whose rate is not finite can match nothing.
class TkIndexTva {
public:
    explicit TkIndexTva(const QList<TkFeTva>& ALignes) {
        for (qsizetype i = 0; i < ALignes.size(); ++i) {
            if (!std::isfinite(ALignes[i].Taux)) continue;
            FParCategorie[ALignes[i].Categorie].push_back({ALignes[i].Taux, i});
        }
        for (auto& rangs : FParCategorie) std::sort(rangs.begin(), rangs.end());
    }

    // Calls AFaire(index of the row) for each row that MemeTva matches.
    template <typename F>
    void PourChaque(const QString& ACategorie, double ATaux, F&& AFaire) const {
        if (!std::isfinite(ATaux)) return;
        const auto it = FParCategorie.constFind(ACategorie);
        if (it == FParCategorie.constEnd()) return;
        const auto& rangs = *it;
        // A window a little wider than the tolerance, then the exact test.
        auto p = std::lower_bound(rangs.begin(), rangs.end(), Rang{ATaux - 2 * ToleranceTaux, -1});
        for (; p != rangs.end() && p->Taux <= ATaux + 2 * ToleranceTaux; ++p)
            if (MemeTva(ACategorie, ATaux, ACategorie, p->Taux)) AFaire(p->Index);
    }

private:
    struct Rang {
        double Taux;
        qsizetype Index;
        bool operator<(const Rang& A) const { return Taux < A.Taux || (Taux == A.Taux && Index < A.Index); }
    };
    QHash<QString, std::vector<Rang>> FParCategorie;
};

void VerifierEntete(const TkFacture& F, QStringList& R) {
    if (Blanc(F.Numero)) R << QStringLiteral("le numéro de la facture manque (BT-1)");
    if (F.DateEmission.EstVide()) R << QStringLiteral("la date de la facture manque (BT-2)");
    if (Blanc(F.TypeCode)) R << QStringLiteral("le type de la facture manque (BT-3)");
    if (Blanc(F.Devise)) R << QStringLiteral("la devise manque (BT-5)");
    if (Blanc(F.Vendeur.Nom)) R << QStringLiteral("le nom du vendeur manque (BT-27)");
    if (Blanc(F.Vendeur.Adresse.Pays)) R << QStringLiteral("le pays du vendeur manque (BT-40)");
    if (Blanc(F.Acheteur.Nom)) R << QStringLiteral("le nom de l'acheteur manque (BT-44)");
    if (Blanc(F.Acheteur.Adresse.Pays)) R << QStringLiteral("le pays de l'acheteur manque (BT-55)");
    if (F.Lignes.isEmpty()) R << QStringLiteral("la facture n'a aucune ligne (BG-25)");
}

void VerifierLigne(const TkFeLigne& L, QStringList& R) {
    if (Blanc(L.Designation)) R << Format(QStringLiteral("ligne %s : la désignation manque (BT-153)"), {L.Numero});
    if (Blanc(L.Unite)) R << Format(QStringLiteral("ligne %s : l'unité manque (BT-130)"), {L.Numero});
    if (Blanc(L.Categorie)) R << Format(QStringLiteral("ligne %s : la catégorie de TVA manque (BT-151)"), {L.Numero});
    if (L.PrixNet < 0) R << Format(QStringLiteral("ligne %s : un prix net ne peut pas être négatif (BT-146)"), {L.Numero});

    const double base = L.QuantiteBase == 0 ? 1.0 : L.QuantiteBase;
    const std::optional<TkMontant> produit = TkMontant::EssayerDeDouble(L.Quantite * L.PrixNet / base);
    if (!produit) {
        R << Format(QStringLiteral("ligne %s : montant hors limites"), {L.Numero});
        return;
    }
    const Somme attendu = static_cast<Somme>(produit->Brut()) + RemisesEtCharges(L.RemisesCharges);
    const double ecart = static_cast<double>(AbsSomme(L.MontantNet.Brut() - attendu));  // ten-thousandths
    const double tolerance = (std::fabs(L.Quantite) * 0.000001 + 0.01) * TkMontant::Unite;
    if (ecart > tolerance)
        R << Format(QStringLiteral("%sligne %s : %s ne vaut pas %s x %s, remises et charges comprises (BT-131)"),
                    {Avertissement, L.Numero, MontantTexte(L.MontantNet), NombreTexte(L.Quantite), NombreTexte(L.PrixNet)});
}

void VerifierTotaux(const TkFacture& F, QStringList& R) {
    Somme lignes = 0;
    for (const TkFeLigne& l : F.Lignes) lignes += l.MontantNet.Brut();
    Somme tva = 0;
    for (const TkFeTva& t : F.Tva) tva += t.Montant.Brut();
    const Somme totalLignes = F.TotalLignes.Brut();
    const Somme totalHt = F.TotalHt.Brut();
    const Somme totalTva = F.TotalTva.Brut();
    const Somme totalTtc = F.TotalTtc.Brut();

    if (!SommesEgales(lignes, totalLignes))
        R << Format(QStringLiteral("le total des lignes %s ne vaut pas leur somme %s (BT-106)"),
                    {MontantTexte(F.TotalLignes), SommeTexte(lignes)});
    if (!SommesEgales(totalHt, totalLignes + F.TotalCharges.Brut() - F.TotalRemises.Brut()))
        R << QStringLiteral("le total HT ne vaut pas lignes - remises + charges (BT-109)");
    if (!SommesEgales(tva, totalTva))
        R << QStringLiteral("le total de TVA ne vaut pas la somme des TVA par taux (BT-110)");
    if (!SommesEgales(totalTtc, totalHt + totalTva))
        R << QStringLiteral("le TTC ne vaut pas HT + TVA (BT-112)");
    if (!SommesEgales(F.NetAPayer.Brut(), totalTtc + F.Arrondi.Brut() - F.DejaPaye.Brut()))
        R << QStringLiteral("le net à payer ne vaut pas TTC - déjà payé + arrondi (BT-115)");
}

void VerifierVentilation(const TkFacture& F, const TkIndexTva& AIndex, QStringList& R) {
    std::vector<Somme> attendues(F.Tva.size(), 0);
    for (const TkFeLigne& l : F.Lignes)
        AIndex.PourChaque(l.Categorie, l.TauxTva, [&](qsizetype i) { attendues[i] += l.MontantNet.Brut(); });
    for (const TkFeRemiseCharge& rc : F.RemisesCharges) {
        const Somme montant = rc.EstCharge ? rc.Montant.Brut() : -static_cast<Somme>(rc.Montant.Brut());
        AIndex.PourChaque(rc.Categorie, rc.TauxTva, [&](qsizetype i) { attendues[i] += montant; });
    }

    for (qsizetype i = 0; i < F.Tva.size(); ++i) {
        const TkFeTva& t = F.Tva[i];
        const QString taux = NombreTexte(t.Taux);
        if (!SommesEgales(attendues[i], t.Base.Brut()))
            R << Format(QStringLiteral("TVA %s à %s %% : la base %s ne vaut pas lignes - remises + charges = %s (BT-116)"),
                        {t.Categorie, taux, MontantTexte(t.Base), SommeTexte(attendues[i])});

        // In ten-thousandths, so that 20.01 against 100.00 x 20 % is exactly one cent.
        const double ecart = std::fabs(static_cast<double>(t.Montant.Brut()) - static_cast<double>(t.Base.Brut()) * t.Taux / 100.0);
        if (!(ecart <= 1.0 * TkMontant::Unite))  // also a rate that is NaN or infinite
            R << Format(QStringLiteral("TVA %s à %s %% : %s ne vaut pas %s x %s %% (BT-117)"),
                        {t.Categorie, taux, MontantTexte(t.Montant), MontantTexte(t.Base), taux});
        else if (ecart > 0.01 * TkMontant::Unite)
            R << Format(QStringLiteral("%sTVA %s à %s %% : %s s'écarte de plus d'un centime de %s x %s %% (BT-117)"),
                        {Avertissement, t.Categorie, taux, MontantTexte(t.Montant), MontantTexte(t.Base), taux});

        if (t.Categorie == QLatin1String("S") && t.Taux <= 0)
            R << QStringLiteral("TVA au taux normal sans taux (BT-119)");
        static const QStringList exoneres = {QStringLiteral("E"), QStringLiteral("AE"), QStringLiteral("K"),
                                             QStringLiteral("G"), QStringLiteral("O")};
        if (exoneres.contains(t.Categorie) && Blanc(t.MotifExoneration) && Blanc(t.CodeExoneration))
            R << Format(QStringLiteral("TVA %s sans motif d'exonération (BT-120 ou BT-121)"), {t.Categorie});
    }
}

void VerifierLignesVentilees(const TkFacture& F, const TkIndexTva& AIndex, QStringList& R) {
    for (const TkFeLigne& l : F.Lignes) {
        bool trouvee = false;
        AIndex.PourChaque(l.Categorie, l.TauxTva, [&](qsizetype) { trouvee = true; });
        if (!trouvee)
            R << Format(QStringLiteral("ligne %s : sa TVA %s à %s %% n'a pas de ventilation (BG-23)"),
                        {l.Numero, l.Categorie, NombreTexte(l.TauxTva)});
    }
}

}  // namespace

bool TkFeIdentifiant::EstVide() const { return Blanc(Valeur); }

bool TkFeAdresse::EstVide() const {
    return Blanc(Ligne1) && Blanc(Ligne2) && Blanc(Ligne3) && Blanc(CodePostal) && Blanc(Ville) && Blanc(Pays);
}

void TkFeAdresse::PoserLignes(const QString& ATexte) {
    Ligne1.clear();
    Ligne2.clear();
    Ligne3.clear();
    QString texte = ATexte;
    texte.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList reste;
    for (const QString& brute : texte.split(QLatin1Char('\n'))) {
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty()) continue;
        if (Ligne1.isEmpty()) Ligne1 = ligne;
        else if (Ligne2.isEmpty()) Ligne2 = ligne;
        else reste << ligne;
    }
    Ligne3 = reste.join(QLatin1String(", "));
}

bool TkFeContact::EstVide() const { return Blanc(Nom) && Blanc(Telephone) && Blanc(Courriel); }

void TkFacture::Vider() {
    *this = TkFacture();
    Profil = QStringLiteral("urn:cen.eu:en16931:2017");
    TypeCode = QStringLiteral("380");
    Devise = QStringLiteral("EUR");
}

void TkFacture::NoterManque(const QString& ATexte) {
    if (!Manques.contains(ATexte, Qt::CaseSensitive)) Manques << ATexte;
}

void TkFacture::AjouterNote(const QString& ATexte, const QString& ASujet) {
    if (Blanc(ATexte)) return;
    Notes << TkFeNote{ATexte.trimmed(), ASujet};
}

void TkFacture::AjouterFactureAnterieure(const QString& ANumero, TkDate ADate) {
    const QString numero = ANumero.trimmed();
    if (numero.isEmpty()) return;
    for (const TkFeFactureAnterieure& f : FacturesAnterieures)
        if (f.Numero.trimmed().compare(numero, Qt::CaseInsensitive) == 0) return;
    FacturesAnterieures << TkFeFactureAnterieure{numero, ADate};
}

void TkFacture::CalculerTotaux() {
    const auto montant = [](Somme ABrut) {
        if (ABrut < std::numeric_limits<qint64>::min() || ABrut > std::numeric_limits<qint64>::max())
            throw EkMontant(Traduire(QStringLiteral("Les totaux de la facture dépassent les montants possibles.")));
        return TkMontant::DeBrut(static_cast<qint64>(ABrut));
    };
    Somme lignes = 0, remises = 0, charges = 0, tva = 0;
    for (const TkFeLigne& l : Lignes) lignes += l.MontantNet.Brut();
    for (const TkFeRemiseCharge& rc : RemisesCharges) (rc.EstCharge ? charges : remises) += rc.Montant.Brut();
    for (const TkFeTva& t : Tva) tva += t.Montant.Brut();
    const Somme ht = lignes + charges - remises;
    const Somme ttc = ht + tva;
    const Somme net = ttc + Arrondi.Brut() - DejaPaye.Brut();
    // All computed before any is stored, so a failure leaves the model as it was.
    const TkMontant mLignes = montant(lignes), mRemises = montant(remises), mCharges = montant(charges),
                    mHt = montant(ht), mTva = montant(tva), mTtc = montant(ttc), mNet = montant(net);
    TotalLignes = mLignes;
    TotalRemises = mRemises;
    TotalCharges = mCharges;
    TotalHt = mHt;
    TotalTva = mTva;
    TotalTtc = mTtc;
    NetAPayer = mNet;
}

bool TkFacture::ALivraison() const {
    return !Blanc(LivraisonNom) || !LivraisonAdresse.EstVide() || !DateLivraison.EstVide();
}

QStringList VerifierFacture(const TkFacture& AFacture) {
    QStringList r;
    VerifierEntete(AFacture, r);
    for (const TkFeLigne& l : AFacture.Lignes) VerifierLigne(l, r);
    VerifierTotaux(AFacture, r);
    const TkIndexTva index(AFacture.Tva);
    VerifierVentilation(AFacture, index, r);
    VerifierLignesVentilees(AFacture, index, r);
    return r;
}

QStringList SansAvertissements(const QStringList& AManques) {
    QStringList r;
    for (const QString& m : AManques)
        if (!m.startsWith(Avertissement, Qt::CaseSensitive)) r << m;
    return r;
}

QString ChiffresDe(const QString& ATexte) {
    QString r;
    for (QChar c : ATexte)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

bool LuhnValide(const QString& AChiffres) {
    if (AChiffres.isEmpty() || !QueDesChiffres(AChiffres)) return false;
    int somme = 0;
    for (qsizetype i = 0; i < AChiffres.size(); ++i) {
        int chiffre = AChiffres[AChiffres.size() - 1 - i].unicode() - '0';
        if (i % 2 == 1) {
            chiffre *= 2;
            if (chiffre > 9) chiffre -= 9;
        }
        somme = (somme + chiffre) % 10;
    }
    return somme == 0;
}

bool SirenValide(const QString& ATexte) {
    const QString s = SansEspaces(ATexte);
    return s.size() == 9 && LuhnValide(s);
}

bool SiretValide(const QString& ATexte) {
    const QString s = SansEspaces(ATexte);
    return s.size() == 14 && LuhnValide(s);
}

QString SirenDe(const QString& ATexte) {
    const QString s = SansEspaces(ATexte);
    if (!QueDesChiffres(s)) return QString();
    if (s.size() == 14) return s.left(9);
    if (s.size() == 9) return s;
    return QString();
}

bool MontantsEgaux(TkMontant A, TkMontant B) { return SommesEgales(A.Brut(), B.Brut()); }

QString MontantTexte(TkMontant AMontant) { return FormaterMontant(AMontant, QStringLiteral("0.00")); }

bool MemeTva(const QString& ACategorie1, double ATaux1, const QString& ACategorie2, double ATaux2) {
    return ACategorie1 == ACategorie2 && std::fabs(ATaux1 - ATaux2) <= ToleranceTaux;
}
