/*
 * Searches a public company directory over HTTP, turns its JSON answer into establishment records,
 * and copies a chosen record into a company's own sheet. ChercherEtablissements chains the search:
 * build the URL, fetch the body, read it. The reader fills one record with the company-wide
 * values, then copies it for the head office and for each other matching establishment, which lay
 * their own values over it. HTTP failures and malformed answers are thrown as EkAnnuaire, while
 * absent members mostly read as empty text, zero or nullptr.
 */
#include "Orv.Data.Annuaire.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "Hote.Format.h"
#include "Orv.FE.Plateforme.h"
#include "Orv.Langue.h"

namespace {

// A page holds 25 companies at most, each with a few matching
// establishments: an answer that yields more is not one of the directory's.
constexpr qsizetype MaxEtablissements = 2500;

// Returns the exception instead of throwing it, so callers write throw Illisible(). It serves both
// for a body that is not a JSON object and for an answer with too many establishments.
EkAnnuaire Illisible() {
    return EkAnnuaire(Traduire(QStringLiteral("La réponse de l'annuaire des entreprises est illisible.")));
}

// Only A to Z change, whatever the system's locale; an accented capital such as É comes back as it
// is, so it stays different from é.
QChar MinusculeAscii(QChar A) {
    return A >= QLatin1Char('A') && A <= QLatin1Char('Z') ? QChar(A.unicode() - 'A' + 'a') : A;
}

QString MajusculesAscii(const QString& A) {
    QString r = A;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// Equal when only the case of ASCII letters differs.
bool MemeTexteAscii(const QString& A, const QString& B) {
    // Equal lengths are what make B.at(i) valid in the loop below.
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (MinusculeAscii(A.at(i)) != MinusculeAscii(B.at(i))) return false;
    return true;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. NaN
// and the infinities give 0.
int Arrondi(double A) {
    if (!std::isfinite(A)) return 0;
    // Halves to even.
    const double r = std::nearbyint(A);
    // Both bounds are tested before the cast, because casting a double outside the range of int is
    // undefined behaviour.
    if (r <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (r >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

// The trimmed text of the first element of an array member, when it is not null.
QString PremierElement(const TkJson& AObjet, const char* ANom) {
    const TkJson* t = TableauJson(AObjet, ANom);
    // The empty test must come before front(), which is undefined on an empty array.
    if (!t || t->empty() || t->front().is_null()) return QString();
    return JsonValeurTexte(t->front()).trimmed();
}

}  // namespace

// ---- records ----

void TkEtablissementAnnuaire::Vider() { *this = TkEtablissementAnnuaire(); }

QString TkEtablissementAnnuaire::Resume() const {
    const QString nom = RaisonSociale.trimmed();
    // The trim removes the space left when one half is missing, so a town alone gives no leading
    // blank. A full record reads "DURAND, 75001 PARIS".
    const QString lieu = (CodePostal + QLatin1Char(' ') + Ville).trimmed();
    if (lieu.isEmpty()) return nom;
    return nom.isEmpty() ? lieu : nom + QStringLiteral(", ") + lieu;
}

// ---- legal categories ----

QString GenreDeNature(const QString& ANature) {
    // Only the first digit counts: "7210" is an administration, and an empty code falls to
    // ENTREPRISE.
    return ANature.trimmed().startsWith(QLatin1Char('7')) ? QStringLiteral("ADMINISTRATION") : QStringLiteral("ENTREPRISE");
}

QString FormeJuridiqueDeNature(const QString& ANature) {
    static const struct {
        const char* Code;
        const char* Forme;
    } Formes[] = {{"1000", "EI"},   {"5498", "EURL"}, {"5499", "SARL"},   {"5505", "SA"},  {"5510", "SA"},
                  {"5599", "SA"},   {"5710", "SAS"},  {"5720", "SASU"},   {"5485", "SELARL"}, {"6540", "SCI"},
                  {"6220", "GIE"},  {"9220", "Association"}};
    const QString code = ANature.trimmed();
    // Exact codes are tried before the prefixes below, so "6540" gives SCI although it also starts
    // with "65". A code that matches nothing is returned as it stands, which keeps it visible in
    // the sheet.
    for (const auto& f : Formes)
        if (code == QLatin1String(f.Code)) return QString::fromUtf8(f.Forme);
    if (code.startsWith(QLatin1Char('7'))) return QStringLiteral("Administration");
    if (code.startsWith(QLatin1String("65"))) return QStringLiteral("Société civile");
    return code;
}

// ---- taking an establishment into the company ----

void ReprendreEtablissement(TkEntreprise& AEntreprise, const TkEtablissementAnnuaire& AEtab) {
    // Name, Siren, Siret and VAT number are replaced even by empty values, since they identify the
    // company. The other fields keep what the sheet already holds when the directory gives nothing
    // usable.
    TkEntreprise& e = AEntreprise;
    e.RaisonSociale = AEtab.RaisonSociale;
    if (!AEtab.Enseigne.isEmpty()) e.NomCommercial = AEtab.Enseigne;
    e.Siren = AEtab.Siren;
    e.Siret = AEtab.Siret;
    e.TvaIntra = AEtab.Tva.trimmed().isEmpty() ? TvaIntraDe(AEtab.Siren) : EpurerCode(AEtab.Tva);
    if (!AEtab.Adresse.trimmed().isEmpty()) {
        e.Adresse1 = AEtab.Adresse;
        // The second line belonged to the former address and would otherwise remain under the new
        // one.
        e.Adresse2.clear();
    }
    if (!AEtab.CodePostal.trimmed().isEmpty()) e.CodePostal = AEtab.CodePostal;
    if (!AEtab.Ville.trimmed().isEmpty()) e.Ville = AEtab.Ville;
    // Abroad the directory gives the country's name, which is no code.
    if (AEtab.Pays.size() == 2) e.Pays = MajusculesAscii(AEtab.Pays);
    else if (e.Pays.trimmed().isEmpty()) e.Pays = QStringLiteral("FR");
    if (!AEtab.NatureJuridique.trimmed().isEmpty()) e.FormeJuridique = FormeJuridiqueDeNature(AEtab.NatureJuridique);
    // A category other than these three leaves the sheet's own value in place.
    const QString categorie = MajusculesAscii(AEtab.Categorie);
    if (categorie == QLatin1String("PME") || categorie == QLatin1String("ETI") || categorie == QLatin1String("GE"))
        e.Categorie = categorie;
    // The Siren is only a default here: an address already entered is kept.
    if (e.AdresseFe.trimmed().isEmpty()) e.AdresseFe = AEtab.Siren;
}

// ---- readers ----

QString ChaineJson(const TkJson& AObjet, const char* ANom) { return JsonTexte(AObjet, ANom).trimmed(); }

bool BooleenJson(const TkJson& AObjet, const char* ANom) { return JsonBooleen(AObjet, ANom); }

const TkJson* TableauJson(const TkJson& AObjet, const char* ANom) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    return m && m->is_array() ? m : nullptr;
}

const TkJson* ObjetJson(const TkJson& AObjet, const char* ANom) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    return m && m->is_object() ? m : nullptr;
}

// Accepts a JSON number or a number written as text, read with the C locale so that "1234.5" means
// the same on every system. Absent and unreadable values both give 0, so a caller cannot tell them
// from a real zero.
double NombreJson(const TkJson& AObjet, const char* ANom) {
    const TkJson* m = JsonMembre(AObjet, ANom);
    if (!m) return 0;
    if (m->is_number()) return m->get<double>();
    if (!m->is_string()) return 0;
    bool ok = false;
    const double r = QLocale::c().toDouble(JsonValeurTexte(*m).trimmed(), &ok);
    // The conversion can succeed on texts such as "inf" or "nan", hence the second test.
    return ok && std::isfinite(r) ? r : 0;
}

// The members of "finances" are keyed by year, and the highest year wins whatever their order:
// with "2021" and "2023", the figures of 2023 are read. Without a usable year the record is left
// untouched.
void LireFinancesJson(const TkJson& AResultat, TkEtablissementAnnuaire& AEtab) {
    const TkJson* finances = ObjetJson(AResultat, "finances");
    if (!finances) return;
    const TkJson* meilleure = nullptr;
    int annee = 0;
    for (auto it = finances->begin(); it != finances->end(); ++it) {
        bool ok = false;
        const int a = QString::fromStdString(it.key()).toInt(&ok);
        if (!ok || a == 0 || !it.value().is_object()) continue;
        if (!meilleure || a > annee) {
            meilleure = &it.value();
            annee = a;
        }
    }
    if (!meilleure) return;
    AEtab.AvecFinances = true;
    AEtab.AnneeFinances = annee;
    AEtab.ChiffreAffaires = NombreJson(*meilleure, "ca");
    AEtab.ResultatNet = NombreJson(*meilleure, "resultat_net");
}

QString AdresseDeJson(const TkJson& AEtablissement) {
    const TkJson& j = AEtablissement;
    // Missing parts leave doubled spaces: "12", "", "RUE", "X" joins as "12  RUE X". The
    // replacement is repeated because one pass over four spaces still leaves two.
    QString adresse = QStringList{ChaineJson(j, "numero_voie"), ChaineJson(j, "indice_repetition"), ChaineJson(j, "type_voie"),
                                  ChaineJson(j, "libelle_voie")}
                          .join(QLatin1Char(' '))
                          .trimmed();
    while (adresse.contains(QLatin1String("  "))) adresse.replace(QLatin1String("  "), QLatin1String(" "));
    if (adresse.isEmpty()) {
        adresse = ChaineJson(j, "adresse");
        // The one-line address ends with the postcode and the town, which have fields of their own.
        const QString fin = (ChaineJson(j, "code_postal") + QLatin1Char(' ') + ChaineJson(j, "libelle_commune")).trimmed();
        // For "12 RUE X 75001 PARIS" the ending is "75001 PARIS", 11 characters out of 20; the
        // first 9 are kept and trimmed to "12 RUE X".
        if (!fin.isEmpty()) {
            const QLocale locale = QLocale::system();
            const QString haut = locale.toUpper(adresse);
            const QString finHaut = locale.toUpper(fin);
            // The cut is counted on the upper-cased text, so it is only made where
            // upper-casing kept the address's length.
            if (haut.endsWith(finHaut) && haut.size() == adresse.size())
                adresse = adresse.left(adresse.size() - finHaut.size()).trimmed();
        }
    }
    const QString complement = ChaineJson(j, "complement_adresse");
    // A complement that merely repeats the address is dropped; otherwise it takes a second line,
    // or stands alone when there is no address.
    if (!complement.isEmpty() && !MemeTexteAscii(complement, adresse))
        adresse = adresse.isEmpty() ? complement : adresse + QStringLiteral("\r\n") + complement;
    return adresse;
}

// AEtab arrives already holding the company's values. State, closing date and activity code are
// replaced only when the establishment gives its own; the other fields set here are overwritten
// even by empty text.
void LireEtablissementJson(const TkJson& AEtablissement, TkEtablissementAnnuaire& AEtab) {
    const TkJson& j = AEtablissement;
    AEtab.Siret = ChaineJson(j, "siret");
    AEtab.EstSiege = BooleenJson(j, "est_siege");
    AEtab.CodePostal = ChaineJson(j, "code_postal");
    AEtab.Ville = ChaineJson(j, "libelle_commune");
    AEtab.Adresse = AdresseDeJson(j);
    const QString pays = ChaineJson(j, "libelle_pays_etranger");
    AEtab.Pays = pays.isEmpty() ? QStringLiteral("FR") : pays;
    const QString etat = ChaineJson(j, "etat_administratif");
    // Here only "A" means active, whereas the company's own state counts as active unless it is
    // "C".
    if (!etat.isEmpty()) AEtab.Actif = MemeTexteAscii(etat, QStringLiteral("A"));
    const QString fermeture = ChaineJson(j, "date_fermeture");
    if (!fermeture.isEmpty()) AEtab.DateFermeture = fermeture;
    const QString ape = ChaineJson(j, "activite_principale");
    if (!ape.isEmpty()) AEtab.Ape = ape;
    AEtab.Enseigne = ChaineJson(j, "nom_commercial");
    if (AEtab.Enseigne.isEmpty()) AEtab.Enseigne = PremierElement(j, "liste_enseignes");
}

// ---- the search ----

QString UrlRechercheAnnuaire(const QString& ANom, const QString& ACodePostal, const QString& ANumero, int AMax) {
    // A number takes precedence over the name, which is then ignored. With both blank the URL is
    // empty, which ChercherEtablissements takes as nothing to ask.
    const QString terme = ANumero.trimmed().isEmpty() ? ANom.trimmed() : ANumero.trimmed();
    if (terme.isEmpty()) return QString();
    QString racine = ConfigurationPlateforme().RacineAnnuaire;
    while (racine.endsWith(QLatin1Char('/'))) racine.chop(1);
    QString url = racine + QStringLiteral("/search?q=") + QString::fromLatin1(EncoderPourcent(terme)) +
                  QStringLiteral("&per_page=") + QString::number(qBound(1, AMax, 25));
    // Length decides the filter: "75001" is sent as a postcode, "75" and "974" as a department.
    // Anything else, such as "750", is left out and the search covers the whole country.
    const QString lieu = ACodePostal.trimmed();
    if (lieu.size() == 5)
        url += QStringLiteral("&code_postal=") + QString::fromLatin1(EncoderPourcent(lieu));
    else if (lieu.size() == 2 || (lieu.size() == 3 && lieu.startsWith(QLatin1String("97"))))
        url += QStringLiteral("&departement=") + QString::fromLatin1(EncoderPourcent(lieu));
    return url;
}

TkClientHttp ClientAnnuaire() {
    TkClientHttp c;
    c.DelaiConnexion = 6000;
    c.DelaiReponse = 10000;
    c.DelaiTotal = 30000;
    c.TailleMax = TailleMaxJson;
    c.AgentUtilisateur = QByteArrayLiteral("Orv Gestion");
    return c;
}

// An EkHttp is rethrown as EkAnnuaire, so callers handle one type with a message fit for the user.
QString DemanderAnnuaire(const QString& AUrl, const TkClientHttp& AClient) {
    TkReponseHttp r;
    try {
        r = AClient.Get(AUrl);
    } catch (const EkHttp& e) {
        throw EkAnnuaire(Format(
            QStringLiteral("L'annuaire des entreprises ne répond pas (%s). Sans accès à internet, la fiche se saisit à la main."),
            {e.Message()}));
    }
    // 429 means too many requests; it is tested before the general refusal so that the user is
    // told to wait. Nothing is retried here.
    if (r.Statut == 429)
        throw EkAnnuaire(
            Traduire(QStringLiteral("L'annuaire des entreprises demande d'attendre quelques secondes entre deux recherches.")));
    if (r.Statut != 200)
        throw EkAnnuaire(Format(QStringLiteral("L'annuaire des entreprises a refusé la demande (code %d)."), {r.Statut}));
    return QString::fromUtf8(r.Corps);
}

// An empty body or an object without a "results" array gives an empty list; text that is not a
// JSON object throws.
QList<TkEtablissementAnnuaire> LireReponseAnnuaire(const QString& ACorps) {
    QList<TkEtablissementAnnuaire> liste;
    if (ACorps.trimmed().isEmpty()) return liste;
    const std::optional<TkJson> racine = EssayerLireJson(ACorps.toUtf8());
    if (!racine || !racine->is_object()) throw Illisible();
    const TkJson* resultats = TableauJson(*racine, "results");
    if (!resultats) return liste;
    const auto ajouter = [&liste](const TkEtablissementAnnuaire& AEtab) {
        // Checked before the append, so the 2501st record throws and the whole answer is given up
        // rather than cut short.
        if (liste.size() >= MaxEtablissements) throw Illisible();
        liste.append(AEtab);
    };
    for (const TkJson& r : *resultats) {
        if (!r.is_object()) continue;
        TkEtablissementAnnuaire societe;
        societe.Vider();
        societe.Siren = ChaineJson(r, "siren");
        societe.RaisonSociale = ChaineJson(r, "nom_raison_sociale");
        if (societe.RaisonSociale.isEmpty()) societe.RaisonSociale = ChaineJson(r, "nom_complet");
        societe.Sigle = ChaineJson(r, "sigle");
        societe.Actif = !MemeTexteAscii(ChaineJson(r, "etat_administratif"), QStringLiteral("C"));
        societe.DateFermeture = ChaineJson(r, "date_fermeture");
        societe.NatureJuridique = ChaineJson(r, "nature_juridique");
        societe.Ape = ChaineJson(r, "activite_principale");
        societe.Categorie = ChaineJson(r, "categorie_entreprise");
        societe.AnneeCategorie = Arrondi(NombreJson(r, "annee_categorie_entreprise"));
        societe.TrancheEffectif = ChaineJson(r, "tranche_effectif_salarie");
        societe.AnneeEffectif = Arrondi(NombreJson(r, "annee_tranche_effectif_salarie"));
        societe.DateCreation = ChaineJson(r, "date_creation");
        societe.NbEtablissements = Arrondi(NombreJson(r, "nombre_etablissements"));
        societe.NbEtablissementsOuverts = Arrondi(NombreJson(r, "nombre_etablissements_ouverts"));
        societe.DateMiseAJour = ChaineJson(r, "date_mise_a_jour");
        LireFinancesJson(r, societe);
        societe.Tva = PremierElement(r, "tva");
        if (const TkJson* dirigeants = TableauJson(r, "dirigeants"))
            for (const TkJson& d : *dirigeants) {
                const QString nom = ChaineJson(d, "nom");
                if (nom.isEmpty()) continue;
                societe.Dirigeants.append({nom, ChaineJson(d, "prenoms"), ChaineJson(d, "qualite")});
            }

        QString siretSiege;
        if (const TkJson* siege = ObjetJson(r, "siege")) {
            TkEtablissementAnnuaire e = societe;
            LireEtablissementJson(*siege, e);
            // Set after the reading, which would otherwise leave the flag false when the member
            // "est_siege" is absent.
            e.EstSiege = true;
            siretSiege = e.Siret;
            ajouter(e);
        }
        if (const TkJson* autres = TableauJson(r, "matching_etablissements"))
            for (const TkJson& m : *autres) {
                if (!m.is_object()) continue;
                const QString siret = ChaineJson(m, "siret");
                // The head office can appear again among the matches and would be listed twice.
                // Without a head office siretSiege is empty, and no match is skipped on its
                // account.
                if (siret.isEmpty() || MemeTexteAscii(siret, siretSiege)) continue;
                TkEtablissementAnnuaire e = societe;
                LireEtablissementJson(m, e);
                ajouter(e);
            }
    }
    return liste;
}

QList<TkEtablissementAnnuaire> ChercherEtablissements(const QString& ANom, const QString& ACodePostal, const QString& ANumero,
                                                      int AMax) {
    const QString url = UrlRechercheAnnuaire(ANom, ACodePostal, ANumero, AMax);
    // No request is sent; the caller gets the same empty list as for a search that finds nothing.
    if (url.isEmpty()) return {};
    return LireReponseAnnuaire(DemanderAnnuaire(url, ClientAnnuaire()));
}
