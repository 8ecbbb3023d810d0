#include "Kelto.LectureWord.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "Hote.Conversion.h"
#include "Hote.Zip.h"
#include "Kelto.Documents.h"
#include "Orv.FE.LectureXml.h"
#include "Orv.Langue.h"

namespace {
using TkLignes = QList<QStringList>;
using TkZones = std::vector<const TkNoeudXml*>;

const QString& NomFeuille() {
    static const QString s = QStringLiteral("Document");
    return s;
}

// Elements of the main WordprocessingML namespace, by local name.
bool EstElementWord(const TkNoeudXml& AN, QStringView ANom) {
    return AN.Nom() == ANom && AN.EspaceNoms().endsWith(QStringLiteral("/wordprocessingml/2006/main"));
}

bool EstUnDe(const TkNoeudXml& AN, std::initializer_list<QStringView> ANoms) {
    return std::find(ANoms.begin(), ANoms.end(), QStringView(AN.Nom())) != ANoms.end();
}

// An on/off property: absent is off, present without a value is on.
bool ProprieteActive(const TkNoeudXml* AN) {
    if (!AN) return false;
    const QString valeur = AN->Attribut(QStringLiteral("val"));
    if (valeur.isEmpty()) return true;
    return valeur == QStringLiteral("1") || valeur.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           valeur.compare(QStringLiteral("on"), Qt::CaseInsensitive) == 0;
}

// The first child "Choice" of an AlternateContent, or else its first "Fallback".
const TkNoeudXml* BrancheRetenue(const TkNoeudXml& AN) {
    if (const TkNoeudXml* choix = AN.Enfant(QStringLiteral("Choice"))) return choix;
    return AN.Enfant(QStringLiteral("Fallback"));
}

// The integer of the attribute "val" of the child AEnfant, or ADefaut.
int EntierVal(const TkNoeudXml* AParent, const QString& AEnfant, int ADefaut) {
    if (!AParent) return ADefaut;
    const TkNoeudXml* n = AParent->Enfant(AEnfant);
    if (!n) return ADefaut;
    bool ok = false;
    const int v = n->Attribut(QStringLiteral("val")).trimmed().toInt(&ok);
    return ok ? v : ADefaut;
}

struct TkParcours {
    TkLignes Lignes;
    QStringList Pieces;
    QString Piece;
    TkZones* Zones = nullptr;

    void CouperCellule() {
        Pieces.append(Piece);
        Piece.clear();
    }
    void CouperLigne() {
        CouperCellule();
        Lignes.append(Pieces);
        Pieces.clear();
    }
};

// Text boxes inside a drawing, depth first; a text box is not searched further.
void ChercherZonesTexte(const TkNoeudXml& AN, TkZones& AZones) {
    for (const TkNoeudXml* enfant : AN.Enfants()) {
        if (enfant->Nom() == QStringLiteral("txbxContent")) AZones.push_back(enfant);
        else ChercherZonesTexte(*enfant, AZones);
    }
}

void ParcourirParagraphe(const TkNoeudXml& AN, TkParcours& AP) {
    for (const TkNoeudXml* enfant : AN.Enfants()) {
        const TkNoeudXml& e = *enfant;
        if (EstUnDe(e, {u"pPr", u"sdtPr", u"del", u"moveFrom", u"delText", u"instrText", u"footnoteReference", u"endnoteReference"}))
            continue;
        if (EstElementWord(e, u"r")) {
            const QList<const TkNoeudXml*> proprietes = e.EnfantsNommes(QStringLiteral("rPr"));
            if (!proprietes.isEmpty() && ProprieteActive(proprietes.last()->Enfant(QStringLiteral("vanish")))) continue;
            ParcourirParagraphe(e, AP);
        } else if (EstElementWord(e, u"t")) {
            AP.Piece += e.Texte();
        } else if (EstElementWord(e, u"tab") || EstElementWord(e, u"ptab")) {
            AP.CouperCellule();
        } else if (EstElementWord(e, u"br") || EstElementWord(e, u"cr")) {
            AP.CouperLigne();
        } else if (EstElementWord(e, u"noBreakHyphen")) {
            AP.Piece += u'-';
        } else if (e.Nom() == QStringLiteral("rPr")) {
        } else if (EstUnDe(e, {u"drawing", u"pict", u"object"})) {
            ChercherZonesTexte(e, *AP.Zones);
        } else if (e.Nom() == QStringLiteral("AlternateContent")) {
            if (const TkNoeudXml* branche = BrancheRetenue(e)) ParcourirParagraphe(*branche, AP);
        } else {
            ParcourirParagraphe(e, AP);
        }
    }
}

// The lines of a paragraph, each a list of pieces split at tabs; at least one line.
TkLignes LignesDuParagraphe(const TkNoeudXml& AN, TkZones& AZonesTexte) {
    TkParcours p;
    p.Zones = &AZonesTexte;
    ParcourirParagraphe(AN, p);
    p.CouperLigne();
    return p.Lignes;
}

void AjouterTexte(QString& AResultat, const QString& ATexte) {
    const QString texte = Rogner(ATexte);
    if (texte.isEmpty()) return;
    if (!AResultat.isEmpty()) AResultat += u'\n';
    AResultat += texte;
}

QString TexteDeCellule(const TkNoeudXml& AN);

void RecueillirTexte(const TkNoeudXml& AN, QString& AResultat) {
    for (const TkNoeudXml* enfant : AN.Enfants()) {
        const TkNoeudXml& e = *enfant;
        if (EstElementWord(e, u"p")) {
            TkZones zones;
            for (const QStringList& ligne : LignesDuParagraphe(e, zones)) {
                QStringList pieces;
                for (const QString& piece : ligne)
                    if (const QString t = Rogner(piece); !t.isEmpty()) pieces.append(t);
                AjouterTexte(AResultat, pieces.join(u' '));
            }
            for (const TkNoeudXml* zone : zones) RecueillirTexte(*zone, AResultat);
        } else if (EstElementWord(e, u"tbl")) {
            for (const TkNoeudXml* rangee : e.Enfants()) {
                if (!EstElementWord(*rangee, u"tr")) continue;
                QStringList textes;
                for (const TkNoeudXml* cellule : rangee->Enfants())
                    if (EstElementWord(*cellule, u"tc")) textes.append(TexteDeCellule(*cellule).replace(u'\n', u' '));
                AjouterTexte(AResultat, textes.join(u' '));
            }
        } else if (EstUnDe(e, {u"sdt", u"sdtContent", u"customXml"})) {
            RecueillirTexte(e, AResultat);
        }
    }
}

// The paragraphs and nested rows of a cell, one per line.
QString TexteDeCellule(const TkNoeudXml& AN) {
    QString resultat;
    RecueillirTexte(AN, resultat);
    return resultat;
}

// W elements AElement among the children of AN, looking through content controls and custom XML.
void Recueillir(const TkNoeudXml& AN, QStringView AElement, QList<const TkNoeudXml*>& AListe) {
    for (const TkNoeudXml* enfant : AN.Enfants()) {
        if (EstElementWord(*enfant, AElement)) AListe.append(enfant);
        else if (EstUnDe(*enfant, {u"sdt", u"sdtContent", u"customXml"})) Recueillir(*enfant, AElement, AListe);
    }
}

void RangeesDuTableau(const TkNoeudXml& AN, QList<const TkNoeudXml*>& ARangees) { Recueillir(AN, u"tr", ARangees); }
void CellulesDeLaRangee(const TkNoeudXml& AN, QList<const TkNoeudXml*>& ACellules) { Recueillir(AN, u"tc", ACellules); }

QString NomDuFichier(const QString& AFichier) { return QFileInfo(AFichier).fileName(); }

// A part of the package parsed, or nullptr when the package has none.
std::unique_ptr<TkNoeudXml> LirePartie(TkArchiveZip& AZip, const QString& ANom) {
    QByteArray octets;
    try {
        if (!AZip.Lire(ANom, octets)) return nullptr;
        return LireXml(octets);
    } catch (const Exception& e) {
        throw EkLecture(FormatTraduit(QStringLiteral("Le document Word est abîmé (%s) : %s"), {ANom, e.Message()}));
    }
}

// The package name of the header or footer the last section shows, or empty.
QString PartieEnTeteOuPied(const TkNoeudXml* ASectPr, const TkNoeudXml* ARels, const QString& AReference) {
    if (!ASectPr || !ARels) return QString();
    const bool premierePage = ProprieteActive(ASectPr->Enfant(QStringLiteral("titlePg")));
    QString premier, defaut;
    for (const TkNoeudXml* r : ASectPr->Enfants()) {
        if (r->Nom() != AReference) continue;
        const QString genre = r->Attribut(QStringLiteral("type"));
        if (genre == QStringLiteral("first")) premier = r->Attribut(QStringLiteral("id"));
        else if (genre.isEmpty() || genre == QStringLiteral("default")) defaut = r->Attribut(QStringLiteral("id"));
    }
    const QString choisi = premierePage && !premier.isEmpty() ? premier : defaut;
    if (choisi.isEmpty()) return QString();
    for (const TkNoeudXml* relation : ARels->Enfants()) {
        if (relation->Attribut(QStringLiteral("Id")) != choisi) continue;
        QString cible = relation->Attribut(QStringLiteral("Target"));
        cible.replace(u'\\', u'/');
        return cible.startsWith(u'/') ? cible.mid(1) : QStringLiteral("word/") + cible;
    }
    return QString();
}
}  // namespace

bool EstExtensionDocx(const QString& AExtension) {
    const QString e = AExtension.toLower();
    return e == QStringLiteral(".docx") || e == QStringLiteral(".docm") || e == QStringLiteral(".dotx") || e == QStringLiteral(".dotm");
}

bool EstExtensionDoc(const QString& AExtension) {
    const QString e = AExtension.toLower();
    return e == QStringLiteral(".doc") || e == QStringLiteral(".dot") || e == QStringLiteral(".rtf") || e == QStringLiteral(".odt");
}

void TkLecteurWord::PoserCellule(int ALigne, int AColonne, const QString& ATexte) {
    TkCellule cellule;
    cellule.Texte = Rogner(ATexte);
    if (cellule.Texte.isEmpty()) return;
    cellule.Ligne = ALigne;
    cellule.Colonne = AColonne;
    if (!cellule.Texte.contains(u'\n')) {
        double nombre = 0;
        TkDate date;
        if (ReconnaitreNombre(cellule.Texte, nombre) && NormaliserPourComparer(cellule.Texte).size() <= 20) {
            cellule.EstNombre = true;
            cellule.Nombre = nombre;
        } else if (ReconnaitreDateCourte(cellule.Texte, date)) {
            cellule.EstDate = true;
            cellule.Date = date;
        }
    }
    FFeuille.Poser(cellule);
}

void TkLecteurWord::Separer() {
    if (FDerniereVide) return;
    ++FLigne;
    FDerniereVide = true;
}

void TkLecteurWord::PoserLigne(const QStringList& APieces) {
    int colonne = 0;
    for (const QString& piece : APieces) {
        if (Rogner(piece).isEmpty()) continue;
        if (colonne == 0) ++FLigne;
        // A line of more pieces than a sheet has columns keeps the first ones.
        if (colonne == kColonnesMax) break;
        PoserCellule(FLigne, ++colonne, piece);
    }
    if (colonne > 0) FDerniereVide = false;
}

void TkLecteurWord::Paragraphe(const TkNoeudXml& AN) {
    TkZones zones;
    const TkLignes lignes = LignesDuParagraphe(AN, zones);
    const bool vide = std::all_of(lignes.begin(), lignes.end(), [](const QStringList& l) {
        return std::all_of(l.begin(), l.end(), [](const QString& p) { return Rogner(p).isEmpty(); });
    });
    if (vide) Separer();
    else
        for (const QStringList& ligne : lignes) PoserLigne(ligne);
    for (const TkNoeudXml* zone : zones) Bloc(zone);
}

void TkLecteurWord::Tableau(const TkNoeudXml& AN) {
    QList<const TkNoeudXml*> rangees;
    RangeesDuTableau(AN, rangees);
    for (const TkNoeudXml* rangee : rangees) {
        ++FLigne;
        bool ecrit = false;
        const qsizetype fusionsAvant = FFeuille.Fusions.size();
        // 64-bit column arithmetic: spans are cut at the last column of a sheet.
        qint64 colonne = qint64(std::max(0, EntierVal(rangee->Enfant(QStringLiteral("trPr")), QStringLiteral("gridBefore"), 0))) + 1;
        QList<const TkNoeudXml*> cellules;
        CellulesDeLaRangee(*rangee, cellules);
        for (const TkNoeudXml* cellule : cellules) {
            if (colonne > kColonnesMax) break;
            qint64 etendue = 1;
            const TkNoeudXml* proprietes = cellule->Enfant(QStringLiteral("tcPr"));
            if (proprietes) {
                etendue = std::max(1, EntierVal(proprietes, QStringLiteral("gridSpan"), 1));
                etendue = std::min<qint64>(etendue, kColonnesMax - colonne + 1);
                if (const TkNoeudXml* fusion = proprietes->Enfant(QStringLiteral("vMerge"));
                    fusion && fusion->Attribut(QStringLiteral("val")).compare(QStringLiteral("restart"), Qt::CaseInsensitive) != 0) {
                    colonne += etendue;
                    continue;
                }
            }
            const QString texte = TexteDeCellule(*cellule);
            if (!texte.isEmpty()) {
                PoserCellule(FLigne, int(colonne), texte);
                ecrit = true;
            }
            if (etendue > 1) FFeuille.Fusions.append(TkPlage{int(colonne), FLigne, int(colonne + etendue - 1), FLigne});
            colonne += etendue;
        }
        if (ecrit) {
            FDerniereVide = false;
        } else {
            // The row is given back with its merges, which must not reach the row that reuses its number.
            FFeuille.Fusions.resize(fusionsAvant);
            --FLigne;
        }
    }
}

void TkLecteurWord::Bloc(const TkNoeudXml* AN) {
    if (!AN) return;
    for (const TkNoeudXml* enfant : AN->Enfants()) {
        const TkNoeudXml& e = *enfant;
        if (EstElementWord(e, u"p")) Paragraphe(e);
        else if (EstElementWord(e, u"tbl")) Tableau(e);
        else if (EstUnDe(e, {u"sdt", u"sdtContent", u"customXml", u"txbxContent"})) Bloc(&e);
        else if (e.Nom() == QStringLiteral("AlternateContent")) Bloc(BrancheRetenue(e));
    }
}

std::unique_ptr<TkDocumentLu> LireDocx(const QString& AFichier) {
    const QFileInfo info(AFichier);
    if (!info.exists()) throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s est introuvable."), {AFichier}));
    VerifierTailleDocument(AFichier);
    std::unique_ptr<TkArchiveZip> zip;
    try {
        zip = std::make_unique<TkArchiveZip>(AFichier);
    } catch (const EZip&) {
        throw EkLecture(FormatTraduit(QStringLiteral("Le document %s ne s'ouvre pas comme un document Word : il est peut-être protégé par un "
                                                     "mot de passe, ou abîmé. Ouvrez-le dans votre traitement de texte et enregistrez-le "
                                                     "sans mot de passe."),
                                      {info.fileName()}));
    }
    const auto principal = LirePartie(*zip, QStringLiteral("word/document.xml"));
    if (!principal)
        throw EkLecture(FormatTraduit(QStringLiteral("%s n'est pas un document Word : il n'a pas de corps (word/document.xml)."), {info.fileName()}));

    auto document = std::make_unique<TkDocumentLu>();
    document->Fichier = AFichier;
    document->Format = QStringLiteral("DOCX");
    TkFeuille& feuille = document->AjouterFeuille(NomFeuille());
    TkLecteurWord lecteur(feuille);

    const auto relations = LirePartie(*zip, QStringLiteral("word/_rels/document.xml.rels"));
    const TkNoeudXml* corps = principal->Enfant(QStringLiteral("body"));
    const TkNoeudXml* section = corps ? corps->Enfant(QStringLiteral("sectPr")) : nullptr;

    if (const QString nom = PartieEnTeteOuPied(section, relations.get(), QStringLiteral("headerReference")); !nom.isEmpty()) {
        const auto entete = LirePartie(*zip, nom);
        lecteur.Bloc(entete.get());
        lecteur.Separer();
    }
    lecteur.Bloc(corps);
    if (const QString nom = PartieEnTeteOuPied(section, relations.get(), QStringLiteral("footerReference")); !nom.isEmpty()) {
        lecteur.Separer();
        const auto pied = LirePartie(*zip, nom);
        lecteur.Bloc(pied.get());
    }
    feuille.NbLignes = std::max(feuille.NbLignes, lecteur.Ligne());
    if (feuille.NbCellules() == 0)
        throw EkLecture(FormatTraduit(QStringLiteral("Le document %s ne porte aucun texte : une facture collée en image se lira avec les PDF "
                                                     "et les photos."),
                                      {info.fileName()}));
    VerifierCellulesDocument(AFichier, document->NbCellules());
    return document;
}

QString ConvertirEnDocx(const QString& AFichier, TkConversionOffice& AConversion) {
    const QFileInfo info(AFichier);
    try {
        return AConversion.Convertir(info.absoluteFilePath(), QStringLiteral("docx"));
    } catch (const EConversion& e) {
        switch (e.Genre) {
        case TkEchecConversion::ecAbsent:
            throw EkLecture(FormatTraduit(QStringLiteral("Ce document (%s) se lit par LibreOffice, qui n'est pas installé : installez "
                                                         "LibreOffice, ou enregistrez le document en .docx (Fichier, Enregistrer sous, "
                                                         "Document Word)."),
                                          {ExtensionDocument(AFichier)}));
        case TkEchecConversion::ecDelai:
            throw EkLecture(FormatTraduit(QStringLiteral("La conversion de %s par LibreOffice n'a pas abouti en %d secondes."),
                                          {info.fileName(), TkConversionOffice::Delai()}));
        case TkEchecConversion::ecRienEcrit:
            break;
        }
        throw EkLecture(FormatTraduit(QStringLiteral("LibreOffice n'a pas ouvert %s (protégé par un mot de passe, ou abîmé) : %s"),
                                      {info.fileName(), e.Detail}));
    }
}

std::unique_ptr<TkDocumentLu> LireWord(const QString& AFichier) {
    const QString extension = ExtensionDocument(AFichier);
    if (EstExtensionDocx(extension)) return LireDocx(AFichier);
    if (!EstExtensionDoc(extension))
        throw EkLecture(FormatTraduit(QStringLiteral("%s n'est pas un document Word."), {NomDuFichier(AFichier)}));
    if (!QFileInfo::exists(AFichier)) throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s est introuvable."), {AFichier}));
    VerifierTailleDocument(AFichier);
    // The converted copy goes with its private folder, whatever happens.
    TkConversionOffice conversion;
    auto document = LireDocx(ConvertirEnDocx(AFichier, conversion));
    document->Fichier = AFichier;
    document->Format = QStringLiteral("DOC");
    return document;
}
