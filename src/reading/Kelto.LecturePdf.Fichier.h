#pragma once
// The indexed PDF file: its objects found by scanning the bytes, the object
// streams, the trailer, and the decoding of streams through their filters.
#include <QByteArray>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Kelto.LecturePdf.Objets.h"

class TkPolicePdf;
class TkChiffrePdf;

// A PDF file indexed by scanning its bytes for object headers.
class TkDocPdf {
public:
    // Indexes the bytes and reads every indexed object; raises EPdf, also
    // for an encrypted file that does not open with the empty user password.
    explicit TkDocPdf(const QByteArray& AD, const TkBornesPdf& ABornes = TkBornesPdf());
    TkDocPdf(const TkDocPdf&) = delete;
    TkDocPdf& operator=(const TkDocPdf&) = delete;
    ~TkDocPdf();

    // The object numbered ANum, owned by the document; nullptr when none.
    const TkObj* Objet(int ANum);
    // AObjet followed through at most 10 references.
    const TkObj* Suivre(const TkObj* AObjet);
    // The decoded data of a stream object; raises EPdf ("filtre %s" for a
    // filter the reader does not know).
    QByteArray DecoderFlux(const TkObj& AObjet);
    // The last "trailer" dictionary of the file, else the cross-reference
    // stream that lies last; nullptr when none.
    const TkObj* Trailer();
    // The numbers of every indexed object, headers and object-stream members, ascending.
    std::vector<int> Numeros() const;
    // The decoding state of the font dictionary ADico (followed first); a
    // font that is no dictionary is not readable. Never null.
    std::unique_ptr<TkPolicePdf> LirePolice(const TkObj* ADico);

private:
    struct TkPaire {
        double Premier = 0, Second = 0;
        bool PremierNombre = false, SecondPresent = false;
    };
    struct TkFluxObjets {
        QByteArray D;
        std::vector<TkPaire> Paires;
    };

    void Indexer();
    std::vector<std::pair<qint64, int>> ParPositionDecroissante() const;
    std::optional<TkObj> LireObjetEn(qint64 APosition);
    std::optional<TkObj> LireObjetDeFlux(int AFlux, int AIndex);
    const TkFluxObjets& FluxObjets(int AFlux, const TkObj& AFlux2);
    std::optional<TkObj> LireUn(TkLexeur& ALexeur);
    qint64 FinDeFlux(qint64 ADebut);
    QByteArray Decoder(const QString& AFiltre, const QByteArray& AOctets);
    [[noreturn]] void TropDecode() const;
    void PreparerChiffre();
    void Dechiffrer(int ANum, TkObj& AObjet);

    const QByteArray FD;
    std::unordered_map<int, qint64> FPositions;
    std::unordered_map<int, std::pair<int, int>> FDansFlux;
    std::unordered_map<int, std::unique_ptr<TkObj>> FCache;
    std::vector<std::unique_ptr<TkObj>> FFlux;
    std::unordered_map<int, TkFluxObjets> FFluxObjets;
    std::vector<qint64> FFinsDeFlux;  // every "endstr" of the file, found once
    bool FFinsTrouvees = false;
    const TkObj* FTrailer = nullptr;
    bool FTrailerCherche = false;
    int FImbrication = 0;
    TkBudgetPdf FBudget;
    // An encrypted file opened with the empty user password.
    std::unique_ptr<TkChiffrePdf> FChiffre;
    int FNumChiffre = 0;                           // the encryption dictionary, never encrypted itself
    std::unordered_map<int, int> FGenerations;     // the objects whose generation is not 0
    std::unordered_map<const TkObj*, std::pair<int, int>> FFluxChiffres;  // encrypted streams: number, generation
};
