// Any bytes read as a delimited text and laid into a sheet (numbers as number
// cells, dates as date cells, the first line's bytes choosing hidden columns,
// merged areas and a print area): the lines table, the totals and the header
// fields are guessed without failing, every source found stays inside the
// sheet, and the signature is 32 hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Kelto.Deviner.h"
#include "Kelto.Deviner.Interne.h"
#include "Orv.Core.FichierTableau.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
    if (ATaille > 65536) return 0;
    const QByteArray octets(reinterpret_cast<const char*>(AOctets), static_cast<qsizetype>(ATaille));
    const TkTableauFichier t = AnalyserTexte(DecoderTexteFichier(octets), QChar(u';'));
    TkFeuille f;
    for (int l = 0; l < t.NbLignes() && l < 300; ++l)
        for (int c = 0; c < t.NbChamps(l) && c < 40; ++c) {
            TkCellule cellule;
            cellule.Ligne = l + 1;
            cellule.Colonne = c + 1;
            cellule.Texte = t.Cellule(l, c);
            cellule.EstNombre = ReconnaitreNombre(cellule.Texte, cellule.Nombre);
            cellule.EstDate = !cellule.EstNombre && ReconnaitreDateCourte(cellule.Texte, cellule.Date);
            if (!cellule.Vide()) f.Poser(cellule);
        }
    const uint8_t choix = ATaille > 0 ? AOctets[0] : 0;
    if (choix & 1) f.CacherColonne(2);
    if (choix & 2) f.CacherLigne(3);
    if (choix & 4) f.Fusions.append(TkPlage{2, 1, 5, 1});
    if (choix & 8) f.Fusions.append(TkPlage{1, 2, kColonnesMax, 2});
    if (choix & 16) {
        f.ZoneL1 = 1;
        f.ZoneC1 = 1;
        f.ZoneL2 = 8;
        f.ZoneC2 = 4;
    }

    const TkColonnesLignes colonnes = ChercherEnTete(f);
    for (const int c : {colonnes.Designation, colonnes.Quantite, colonnes.Unite, colonnes.PrixUnitaire,
                        colonnes.Montant, colonnes.Tva, colonnes.Reference})
        if (c < 0 || c > f.NbColonnes) std::abort();
    if (colonnes.LigneEnTete < 0 || colonnes.LigneEnTete > f.NbLignes) std::abort();
    TkLecture lecture;
    LireLignesDuTableau(f, colonnes, lecture);
    for (const TkLigneLue& l : lecture.Lignes)
        if (l.Ligne <= colonnes.LigneEnTete || l.Designation.isEmpty() || l.Quantite == 0) std::abort();

    lecture.FranchiseTva = DetecterFranchise(f);
    LireTotaux(f, lecture);
    // A rate given by the sums is a rate in use, given only to a line that read none (or a code for one).
    const QList<TkLigneLue> avant = lecture.Lignes;
    DonnerLesTauxParLesSommes(f, lecture);
    for (qsizetype i = 0; i < avant.size(); ++i)
        if (lecture.Lignes[i].TauxTva != avant[i].TauxTva &&
            (!EstTauxUsuel(lecture.Lignes[i].TauxTva) || (avant[i].TauxTva >= 0 && !avant[i].TauxDouteux)))
            std::abort();
    LireEnTeteDeFacture(f, lecture);
    LireIdentifiantsClient(lecture);
    const QString signature = SignatureDeLaFeuille(f, colonnes);
    if (!signature.isEmpty() && signature.size() != 32) std::abort();
    const auto dedans = [&](const TkSource& ASource) {
        if (ASource.Trouvee() && (ASource.Ligne > f.NbLignes || ASource.Colonne < 1 || ASource.Colonne > f.NbColonnes))
            std::abort();
    };
    for (int i = 0; i < kNbChampsDoc; ++i) dedans(SourceDuChamp(lecture, TkChampDoc(i)));
    for (const TkTvaLue& t : lecture.Tva) dedans(t.Source);
    if (!lecture.SirenClient.isEmpty() && lecture.SirenClient.size() != 9) std::abort();
    if (!lecture.TvaClient.isEmpty() && (lecture.TvaClient.size() != 13 || !lecture.TvaClient.startsWith(u"FR")))
        std::abort();
    return 0;
}
