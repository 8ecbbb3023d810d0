/*
 * Finds invoice XML inside a PDF by searching its bytes. ExtraireXmlDuPdf goes from one "stream"
 * keyword to the next, looks back for the dictionary, gets the data's extent from LongueurFlux or
 * from "endstream", inflates if needed and asks EstXmlFacture about the result. The search
 * position moves forward only, past the data just delimited, and one inflation budget is shared by
 * the whole file.
 */
#include "Orv.FE.FacturX.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "Hote.Compression.h"
#include "Orv.FE.UBL.h"

namespace {

inline bool EstBlancPdf(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool EstChiffre(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool EstPdf(QByteArrayView AOctets) { return AOctets.startsWith("%PDF-"); }

bool EstXmlFacture(QByteArrayView AOctets) {
    // Latin-1 keeps every byte's identity, so the test works on the bytes.
    QByteArray sansBom;
    QByteArrayView texte = AOctets;
    // The copy is made just when a mark is present. texte then points into sansBom, which is why
    // sansBom is declared outside this block.
    if (AOctets.indexOf("\xEF\xBB\xBF") >= 0) {
        sansBom = AOctets.toByteArray().replace("\xEF\xBB\xBF", "");
        texte = sansBom;
    }
    return texte.indexOf('<') >= 0 &&
           (texte.indexOf("CrossIndustryInvoice") >= 0 ||
            texte.indexOf(EspaceUblFacture) >= 0 ||
            texte.indexOf(EspaceUblAvoir) >= 0);
}

int LongueurFlux(QByteArrayView ADictionnaire) {
    const qsizetype cle = ADictionnaire.indexOf("/Length");
    if (cle < 0) return -1;
    const qsizetype n = ADictionnaire.size();
    qsizetype i = cle + 7;
    while (i < n && EstBlancPdf(ADictionnaire[i])) ++i;
    const qsizetype debut = i;
    qint64 valeur = 0;
    bool deborde = false;
    while (i < n && EstChiffre(ADictionnaire[i])) {
        valeur = valeur * 10 + (ADictionnaire[i] - '0');
        // Holding the value at INT_MAX keeps it from overflowing while the remaining digits are
        // still consumed, so the reference test below starts after the whole number.
        if (valeur > INT_MAX) {
            deborde = true;
            valeur = INT_MAX;
        }
        ++i;
    }
    if (i == debut) return -1;
    // "12 0 R": a second number within the next ten bytes makes it a reference.
    for (qsizetype j = i; j < n && j < i + 10; ++j) {
        // In "12 0 R" the blank is skipped and the 0 gives -1; in "12 /Filter" the slash ends the
        // search and 12 stands.
        if (EstBlancPdf(ADictionnaire[j])) continue;
        if (EstChiffre(ADictionnaire[j])) return -1;
        break;
    }
    return deborde ? -1 : int(valeur);
}

QByteArray ExtraireXmlDuPdf(const QByteArray& AOctets) {
    if (!EstPdf(AOctets)) return QByteArray();
    const QByteArrayView octets(AOctets);
    const qsizetype n = octets.size();
    qsizetype recherche = 0;
    // The dictionary of a stream lies after the data of the previous one: the
    // backward scan for "obj" stops there, so the whole file is scanned back
    // at most once.
    qsizetype plancher = 0;
    qsizetype budget = DecompressionTotaleMax;
    QByteArray secours;

    for (;;) {
        const qsizetype mot = octets.indexOf("stream", recherche);
        if (mot < 0) return secours;
        recherche = mot + 6;
        if (mot >= 3 && octets.sliced(mot - 3, 3) == "end") continue;
        if (mot + 6 >= n || (octets[mot + 6] != '\r' && octets[mot + 6] != '\n')) continue;

        qsizetype debutDico = mot;
        // The lower bound of 2 keeps debutDico - 3 from going negative.
        const qsizetype borne = std::max({qsizetype(2), plancher, mot - DictionnaireMax});
        while (debutDico > borne && octets.sliced(debutDico - 3, 3) != "obj") --debutDico;
        const QByteArrayView dictionnaire = octets.sliced(debutDico, mot - debutDico);

        qsizetype debut = mot + 6;
        if (debut < n && octets[debut] == '\r') ++debut;
        if (debut < n && octets[debut] == '\n') ++debut;

        const int longueur = LongueurFlux(dictionnaire);
        qsizetype fin;
        // A missing or indirect length, or one running past the file, falls back to "endstream",
        // less one line end before it.
        if (longueur < 0 || qsizetype(longueur) > n - debut) {
            const qsizetype finFlux = octets.indexOf("endstream", debut);
            if (finFlux < 0) return secours;
            fin = finFlux;
            if (fin > debut && octets[fin - 1] == '\n') --fin;
            if (fin > debut && octets[fin - 1] == '\r') --fin;
        } else {
            fin = debut + longueur;
        }
        // Resuming after the data keeps a "stream" inside it from being taken for a keyword.
        recherche = fin;
        plancher = fin;

        if (dictionnaire.indexOf("/ObjStm") >= 0 || dictionnaire.indexOf("/Image") >= 0 ||
            dictionnaire.indexOf("/XRef") >= 0)
            continue;

        const QByteArrayView donnees = octets.sliced(debut, fin - debut);
        QByteArray decode;
        if (dictionnaire.indexOf("/FlateDecode") >= 0) {
            // Decode parameters can call for a further step after inflation, which is not done
            // here.
            if (dictionnaire.indexOf("/DecodeParms") >= 0) continue;
            std::optional<QByteArray> inflate = Inflater(donnees, qMin(FluxDecompresseMax, budget));
            if (!inflate) continue;
            budget -= inflate->size();
            decode = std::move(*inflate);
        } else if (dictionnaire.indexOf("/Filter") >= 0) {
            continue;
        } else {
            if (!EstXmlFacture(donnees)) continue;
            decode = donnees.toByteArray();
        }
        if (!EstXmlFacture(decode)) continue;
        // An embedded file ends the search at once; another match is kept in case none follows.
        if (dictionnaire.indexOf("/EmbeddedFile") >= 0) return decode;
        if (secours.isEmpty()) secours = std::move(decode);
    }
}
