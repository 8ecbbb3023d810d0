// The tests of a text against the word tables of the guessing: label words,
// titles, total and VAT labels, the legal mentions that end a lines table,
// the usual VAT rates, and the number after a label.
#include "Kelto.Deviner.Libelles.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "Kelto.Deviner.Interne.h"

bool CommenceParUnDe(QStringView ATexte, TkMots ATable, int& ALongueur) {
    ALongueur = 0;
    bool trouve = false;
    for (const QStringView entree : ATable) {
        const bool egal = ATexte == entree;
        const bool suivi = ATexte.size() > entree.size() && ATexte.startsWith(entree) && ATexte[entree.size()] == u' ';
        if (egal || suivi) {
            trouve = true;
            ALongueur = std::max(ALongueur, static_cast<int>(entree.size()));
        }
    }
    return trouve;
}

bool CommenceParUnDe(QStringView ATexte, TkMots ATable) {
    int longueur = 0;
    return CommenceParUnDe(ATexte, ATable, longueur);
}

bool EgalAUnDe(QStringView ATexte, TkMots ATable) {
    return std::any_of(ATable.begin(), ATable.end(), [&](QStringView AEntree) { return ATexte == AEntree; });
}

// The line of a deposit invoice ("Acompte de 30 % sur devis n° D-1"), not a deposit already paid
// ("Acompte versé", "Acompte du 12/01"). A "du" that dates nothing ("Montant du devis : 4 400,00") tells no payment.
bool EstLigneDAcompte(const QString& AForme) {
    if (!AForme.startsWith(u"acompte ")) return false;
    const QString entoure = Entoure(AForme);
    for (const QStringView mot : {u" verse ", u" versee ", u" regle ", u" recu ", u" deja ", u" paye ", u" le "})
        if (entoure.contains(mot)) return false;
    for (qsizetype i = entoure.indexOf(u" du "); i >= 0; i = entoure.indexOf(u" du ", i + 1))
        if (i + 4 >= entoure.size() || EstChiffre(entoure[i + 4])) return false;
    for (const QStringView mot : {u" sur ", u" de commande ", u" a la commande ", u" a la signature "})
        if (entoure.contains(mot)) return true;
    return false;
}

bool EstLibelleTotalOuTva(const QString& AForme) {
    if (CommenceParUnDe(AForme, LibellesTotalHt) || CommenceParUnDe(AForme, LibellesTotalTtc) ||
        (CommenceParUnDe(AForme, LibellesAcompte) && !EstLigneDAcompte(AForme)) || EgalAUnDe(AForme, LibellesTaxes))
        return true;
    const bool debutTva = AForme.startsWith(u"tva") || AForme.startsWith(u"t v a") ||
                          AForme.startsWith(u"montant tva") || AForme.startsWith(u"total tva");
    return debutTva && !AForme.contains(u"intra") && !AForme.contains(u"numero") && !AForme.startsWith(u"tva n");
}

bool EstLibelleDeTotalParSesMots(const QString& AForme) {
    static constexpr QStringView kNoms[] = {u"total", u"totaux", u"montant", u"net", u"solde", u"somme", u"sous total", u"cout"};
    static constexpr QStringView kTaxes[] = {u" ht ", u" h t ", u" hors taxe ", u" hors taxes ", u" ttc ", u" t t c ", u" toutes taxes "};
    QString libelle = AForme;
    for (qsizetype i = 0; i < libelle.size(); ++i)
        if (EstChiffre(libelle[i])) {
            libelle.truncate(i);
            break;
        }
    const QString e = Entoure(Rogner(libelle));
    return e.size() <= 60 && CommenceParUnDe(Rogner(libelle), kNoms) &&
           std::any_of(std::begin(kTaxes), std::end(kTaxes), [&](QStringView ATaxe) { return e.contains(ATaxe); });
}

bool EstLibelleTotal(const QString& ATexte) { return EstLibelleTotalOuTva(NormaliserPourComparer(ATexte)); }

// The rates of VAT in use in France, past and present, mainland and overseas.
constexpr double kTauxUsuels[] = {0, 0.9, 1.05, 1.75, 2.1, 5.5, 7, 8.5, 10, 13, 19.6, 20};

bool EstTauxUsuel(double ATaux) {
    return std::any_of(std::begin(kTauxUsuels), std::end(kTauxUsuels), [&](double t) { return std::fabs(t - ATaux) < 1e-6; });
}

namespace {
// The legal mentions written under a lines table: the exemption, the late-payment penalties and indemnity,
// the registration exemption. They end the table and are never lines.
constexpr QStringView DebutsDeMentionLegale[] = {
    u"tva non applicable", u"penalite",   u"penalites",          u"indemnite forfaitaire", u"en cas de retard",
    u"dispense d immatriculation",       u"aucun escompte",     u"pas d escompte",        u"escompte pour paiement anticipe",
    u"conformement a l article",         u"taux des penalites"};

bool EstMentionLegale(const QString& AForme) {
    return std::any_of(std::begin(DebutsDeMentionLegale), std::end(DebutsDeMentionLegale),
                       [&](QStringView ADebut) { return AForme.startsWith(ADebut); });
}

}  // namespace

bool EstLibelleDeFin(const TkCellule& ACellule) {
    if (ACellule.EstNombre) return false;
    const QString forme = NormaliserPourComparer(ACellule.Texte);
    return EstLibelleTotalOuTva(forme) || EstMentionLegale(forme);
}

bool EstDateReconnue(const QString& ATexte) {
    TkDate d;
    return EstDateLue(ATexte, d);
}

bool NommeUnAvoirApresLaFacture(const QString& AForme) {
    for (const QStringView debut : {u"facture rectificative ", u"facture "})
        if (AForme.startsWith(debut)) {
            const QString reste = AForme.mid(debut.size());
            for (const QStringView avoir : {u"avoir", u"note d avoir", u"note de credit"})
                if (reste.startsWith(avoir) && (reste.size() == avoir.size() || reste[avoir.size()] == u' ')) return true;
        }
    return false;
}

bool EstPhraseDEcheance(const QString& AForme) { return ContientUnDe(AForme, PhrasesDEcheance); }

namespace {
bool AUnDesMots(const QString& AForme, std::initializer_list<QStringView> AMots) {
    const QString e = Entoure(AForme);
    return std::any_of(AMots.begin(), AMots.end(), [&](QStringView AMot) { return e.contains(u' ' + AMot.toString() + u' '); });
}
}  // namespace

bool ParleDUneAutreDate(const QString& AForme) {
    // The date of a document the label cites ("En référence à la facture n° F-1 du").
    if (CiteUneAutrePiece(AForme)) return true;
    return AUnDesMots(AForme, {u"commande", u"cde", u"bc", u"bl", u"bon", u"livraison", u"livre", u"livree", u"livres", u"livrees",
                               u"expedition", u"expedie", u"expediee", u"envoi", u"intervention", u"intervenu", u"execution",
                               u"execute", u"executee", u"realisation", u"realise", u"realisee", u"travaux", u"prestation",
                               u"prestations", u"chantier", u"devis", u"offre", u"contrat", u"visite", u"depart", u"arrivee",
                               u"periode", u"debut", u"fin", u"naissance", u"validite", u"reception", u"mise", u"service",
                               u"reglement", u"paiement", u"echeance", u"limite", u"releve", u"consommation", u"payable",
                               u"payer", u"regler", u"tard", u"exigible", u"due", u"payment", u"partir", u"compter",
                               u"depuis", u"sejour", u"seance", u"seances",
                               // An act the letterhead cites: a decree, a classification, an approval.
                               u"arrete", u"decret", u"loi", u"ordonnance", u"classement", u"classe", u"agrement",
                               u"agree", u"autorisation", u"autorise", u"certificat", u"homologation",
                               u"homologue", u"habilitation", u"habilite", u"accreditation", u"accredite"});
}

bool EstLibelleDEmission(const QString& AForme) {
    // Another invoice's date: the one a credit note or a corrective invoice refers to.
    if (AUnDesMots(AForme, {u"sur", u"relatif", u"relative", u"annule", u"annulant", u"rectifie", u"rectifiant", u"origine",
                            u"initiale", u"precedente"}))
        return false;
    return !ParleDUneAutreDate(AForme) && !EstPhraseDEcheance(AForme) &&
           AUnDesMots(AForme, {u"facture", u"facturee", u"facturation", u"emission", u"emise", u"emis", u"edition", u"editee",
                               u"avoir"});
}

QString NumeroApresLibelle(const QString& ATexte, TkMots ALibelles) {
    const QString bas = EnMinusculesSimples(ATexte);
    for (const QStringView libelle : ALibelles) {
        const qsizetype p = bas.indexOf(libelle);
        if (p < 0) continue;
        return SansMarquesDeNumero(ATexte.mid(p + libelle.size()));
    }
    return QString();
}

QString SansMarquesDeNumero(const QString& ATexte) {
    QString t = Rogner(ATexte);
    for (bool change = true; change && !t.isEmpty();) {
        change = true;
        const QChar c = t[0];
        if (c == u':' || c == u'-' || c == u'.' || c == u'#' || c == u'—' || c == u'–' || c == u'°' || c == u'º')
            t = SansPremiersCaracteres(t, 1);
        else if (CommenceParSansCasse(t, u"n°") || CommenceParSansCasse(t, u"nº"))
            t = SansPremiersCaracteres(t, 2);
        else if (CommenceParSansCasse(t, u"numéro") || CommenceParSansCasse(t, u"numero"))
            t = SansPremiersCaracteres(t, 6);
        else if (CommenceParSansCasse(t, u"no ") || CommenceParSansCasse(t, u"n "))
            t = SansPremiersCaracteres(t, t.indexOf(u' ') + 1);
        else if (CommenceParSansCasse(t, u"no:") || CommenceParSansCasse(t, u"no."))
            t = SansPremiersCaracteres(t, 3);
        // "Devis portant le n° DE-1", "Facture d'acompte portant le numéro AC-7".
        else if (CommenceParSansCasse(t, u"portant le "))
            t = SansPremiersCaracteres(t, 11);
        else if (CommenceParSansCasse(t, u"portant "))
            t = SansPremiersCaracteres(t, 8);
        else
            change = false;
    }
    return t;
}

bool EstTitre(const QString& AForme, TkMots ATitres) {
    for (const QStringView titre : ATitres) {
        if (AForme == titre) return true;
        if (AForme.size() <= titre.size() + 1 || !AForme.startsWith(titre) || AForme[titre.size()] != u' ') continue;
        const QString suite = AForme.mid(titre.size() + 1);
        if (EstChiffre(suite[0]) || CommencePar(suite + u' ', MotsDeNumeroApresTitre)) return true;
    }
    return false;
}

bool EstFactureEnTitre(const QString& AForme) {
    return EstTitre(AForme, TitresDeFacture) || CommencePar(AForme, DebutsDeTitreDeFacture);
}

bool EstDevisEnTitre(const QString& AForme) {
    if (EstTitre(AForme, TitresDeDevis) || CommencePar(AForme, DebutsDeTitreDeDevis)) return true;
    // A title given in two languages or two words ("Quotation / Offre de prix"): a quote's title, then another.
    for (const QStringView titre : TitresDeDevis)
        if (AForme.size() > titre.size() + 1 && AForme.startsWith(titre) && AForme[titre.size()] == u' ' &&
            EstDevisEnTitre(AForme.mid(titre.size() + 1)))
            return true;
    return false;
}

bool ContientUnChiffre(const QString& ATexte) { return std::any_of(ATexte.cbegin(), ATexte.cend(), EstChiffre); }

namespace {
// A document named after a preposition or a verb that points at it, an adverb between them: "à la facture", "sur
// facture", "au devis", "annulant l'avoir", "remplace partiellement notre facture". "De la facture" stays the
// document's own ("Numéro de la facture", "Date de la facture").
const QString kCitation = QStringLiteral(
    "(?:^|[^\\p{L}\\p{N}])"
    "(?:(?:relatif|relative|relatifs|relatives|se\\s+rapportant|faisant\\s+suite|suite|en\\s+référence|en\\s+reference)\\s+)?"
    "(?:à|a|au|aux|sur|selon|suivant|concernant|annule|annulant|rectifie|rectifiant|remplace|remplaçant|remplacant|corrige|"
    "corrigeant)(?:\\s+\\p{L}+ment)?\\s+(?:la\\s+|le\\s+|les\\s+|votre\\s+|notre\\s+|cette\\s+|l['’]\\s*)?"
    "(?:factures?|avoirs?|devis|commandes?|proforma|bon|bl|contrat|offre)(?![\\p{L}\\p{N}])");
}  // namespace

bool CiteUneAutrePiece(const QString& AForme) {
    static const QRegularExpression citation(kCitation, QRegularExpression::UseUnicodePropertiesOption);
    // Most labels name no document at all: the expression only where one may be named.
    static constexpr QStringView kPieces[] = {u"factur", u"avoir", u"devis", u"command", u"proforma", u"bon", u"bl", u"contrat", u"offre"};
    return std::any_of(std::begin(kPieces), std::end(kPieces), [&](QStringView APiece) { return AForme.contains(APiece); }) &&
           citation.match(AForme).hasMatch();
}

QString SansPiecesCitees(const QString& ATexte) {
    static const QRegularExpression citation(kCitation, QRegularExpression::UseUnicodePropertiesOption |
                                                            QRegularExpression::CaseInsensitiveOption);
    // A credit note's title that goes on with the invoice it corrects ("Avoir établi en déduction de la facture …").
    static const QRegularExpression avoir(
        QStringLiteral("^\\s*(?:avoir|note\\s+de\\s+cr[ée]dit)(?!\\p{L}).*?(?<!\\p{L})(factures?)(?!\\p{L})(?!\\s+d['’]\\s*avoir)"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    QStringList rangees = ATexte.split(u'\n');
    for (QString& r : rangees) {
        if (const QRegularExpressionMatch m = citation.match(r); m.hasMatch()) r.truncate(m.capturedStart());
        if (const QRegularExpressionMatch m = avoir.match(r); m.hasMatch()) r.truncate(m.capturedStart(1));
    }
    return rangees.join(u'\n');
}
