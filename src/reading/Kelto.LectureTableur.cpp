#include "Kelto.LectureTableur.h"

#include <QFileInfo>
#include <algorithm>

#include "Orv.Core.FichierTableau.h"
#include "Orv.Langue.h"

std::unique_ptr<TkDocumentLu> LireCsv(const QString& AFichier) {
    const QFileInfo info(AFichier);
    if (!info.exists()) throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s est introuvable."), {AFichier}));
    TkTableauFichier grille;
    try {
        grille = LireFichierTableau(AFichier);
    } catch (const EFichierTableau& e) {
        throw EkLecture(FormatTraduit(QStringLiteral("Le fichier %s ne se lit pas comme un CSV : %s"), {info.fileName(), e.Message()}));
    }
    auto document = std::make_unique<TkDocumentLu>();
    document->Fichier = AFichier;
    document->Format = QStringLiteral("CSV");
    TkFeuille& feuille = document->AjouterFeuille(info.completeBaseName());
    for (int r = 0; r < grille.NbLignes(); ++r) {
        // Only the columns a sheet can hold are placed.
        const int champs = std::min(grille.NbChamps(r), kColonnesMax);
        for (int c = 0; c < champs; ++c) {
            TkCellule cellule;
            cellule.Ligne = r + 1;
            cellule.Colonne = c + 1;
            cellule.Texte = Rogner(grille.Cellule(r, c));
            if (cellule.Texte.isEmpty()) continue;
            double nombre = 0;
            TkDate date;
            if (ReconnaitreNombre(cellule.Texte, nombre) && NormaliserPourComparer(cellule.Texte).size() <= 20) {
                cellule.EstNombre = true;
                cellule.Nombre = nombre;
            } else if (ReconnaitreDateCourte(cellule.Texte, date)) {
                cellule.EstDate = true;
                cellule.Date = date;
            }
            feuille.Poser(cellule);
        }
    }
    VerifierCellulesDocument(AFichier, document->NbCellules());
    return document;
}
