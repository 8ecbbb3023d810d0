/*
 * Keeps a document's execution journal and picture store, and builds the exception that carries a
 * line number. The journal is a list in which an event's Numero is its index plus one, a rule that
 * adding, changing and pruning events all restore. Pictures are recognised by their first bytes,
 * stored once and handed out as keys built from their position; lookups turn a key back into an
 * index through IndiceImage. Both stores can be taken over whole from another document.
 */
#include "Orv.Report.Types.h"

#include "Hote.Format.h"

EkReport::EkReport(const QString& AMessage, int ALigne)
    : Exception(ALigne < 1 ? AMessage : Format(QStringLiteral("Ligne %d : %s"), {ALigne, AMessage})),
      FLigne(ALigne) {}

TkEvenement TkJournalExecution::GetEvenement(int AIndice) const {
    if (AIndice < 0 || AIndice >= FEvenements.size())
        throw EkReport(Format(QStringLiteral("Indice d'événement hors limites (%d)"), {AIndice}));
    return FEvenements[AIndice];
}

int TkJournalExecution::Ajouter(const TkEvenement& AEvenement) {
    TkEvenement e = AEvenement;
    e.Numero = int(FEvenements.size()) + 1;
    FEvenements.append(e);
    return int(FEvenements.size()) - 1;
}

void TkJournalExecution::Modifier(int AIndice, const TkEvenement& AEvenement) {
    // Read first: GetEvenement raises on a bad index before anything is written, and the old
    // number survives whatever AEvenement carries.
    const int numero = GetEvenement(AIndice).Numero;
    FEvenements[AIndice] = AEvenement;
    FEvenements[AIndice].Numero = numero;
}

void TkJournalExecution::RetirerPagesAuDela(int ANbPages) {
    // Backwards, so that a removal shifts only entries already examined.
    for (qsizetype i = FEvenements.size() - 1; i >= 0; --i) {
        const TkEvenement& e = FEvenements[i];
        if (e.Sorte != TkSorteEvenement::seMessage && e.Page > ANbPages) FEvenements.removeAt(i);
    }
    for (qsizetype i = 0; i < FEvenements.size(); ++i) FEvenements[i].Numero = int(i) + 1;
}

void TkJournalExecution::Reprendre(const TkJournalExecution* ADe, const QString& ATotal) {
    if (ADe == nullptr || ADe == this) return;
    FEvenements = ADe->FEvenements;
    if (ATotal.isEmpty()) return;
    const QString jeton = JetonNbPages();
    // Events that shared one array of noted values share the replaced one too.
    const TkGlobaleNotee* dernierSource = nullptr;
    QList<TkGlobaleNotee> dernierRemplace;
    for (qsizetype i = 0; i < FEvenements.size(); ++i) {
        TkEvenement& e = FEvenements[i];
        e.Texte.replace(jeton, ATotal);
        const QList<TkGlobaleNotee>& source = ADe->FEvenements[i].Globales;
        if (source.isEmpty()) continue;
        // The same data pointer as the last non-empty source means the same shared array, so the
        // list already replaced is reused. ADe is not changed here, which keeps the pointers
        // comparable. Only the previous array is remembered, so sharing is found between
        // neighbours, empty lists aside.
        if (source.constData() == dernierSource) {
            e.Globales = dernierRemplace;
            continue;
        }
        QList<TkGlobaleNotee> copie = source;
        for (TkGlobaleNotee& g : copie)
            if (g.Valeur.contains(jeton)) g.Valeur.replace(jeton, ATotal);
        e.Globales = copie;
        dernierSource = source.constData();
        dernierRemplace = copie;
    }
}

namespace {

quint32 LireU32Le(const QByteArray& A, qsizetype APos) {
    const auto* o = reinterpret_cast<const unsigned char*>(A.constData()) + APos;
    return quint32(o[0]) | quint32(o[1]) << 8 | quint32(o[2]) << 16 | quint32(o[3]) << 24;
}

}  // namespace

QString GenreImage(const QByteArray& AOctets) {
    const qsizetype n = AOctets.size();
    if (n >= 2 && quint8(AOctets[0]) == 0xFF && quint8(AOctets[1]) == 0xD8) return QStringLiteral("jpg");
    if (n >= 4 && AOctets.startsWith("\x89PNG")) return QStringLiteral("png");
    // The header size sits at offset 14, hence at least 18 bytes; with a size of 40 the data must
    // reach 14 + 40 = 54 bytes.
    if (n >= 18 && AOctets.startsWith("BM")) {
        const quint32 entete = LireU32Le(AOctets, 14);
        switch (entete) {
        case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124:
            if (quint64(n) >= 14 + quint64(entete)) return QStringLiteral("bmp");
            break;
        default:
            break;
        }
    }
    return QString();
}

TkDocumentRendu::TkDocumentRendu() : FJournal(std::make_unique<TkJournalExecution>()) {}

QString TkDocumentRendu::AjouterImage(const QByteArray& AOctets) {
    if (GenreImage(AOctets).isEmpty()) return QString();
    qsizetype indice = FImages.indexOf(AOctets);
    if (indice < 0) {
        FImages.append(AOctets);
        indice = FImages.size() - 1;
    }
    return QStringLiteral("image") + QString::number(indice + 1);
}

int TkDocumentRendu::IndiceImage(const QString& ACle) const {
    if (!ACle.startsWith(QStringLiteral("image"))) return -1;
    bool ok = false;
    const int n = ACle.mid(5).toInt(&ok);
    if (!ok || n < 1 || n > FImages.size()) return -1;
    // toInt also accepts forms such as "01" or "+1"; rebuilding the key refuses "image01", so a
    // picture has one valid key.
    if (QStringLiteral("image") + QString::number(n) != ACle) return -1;
    return n - 1;
}

QByteArray TkDocumentRendu::Image(const QString& ACle) const {
    const int i = IndiceImage(ACle);
    return i < 0 ? QByteArray() : FImages[i];
}

bool TkDocumentRendu::MemeImage(const QString& ACle, const QByteArray& AOctets) const {
    const int i = IndiceImage(ACle);
    return i >= 0 && !AOctets.isEmpty() && FImages[i] == AOctets;
}

void TkDocumentRendu::ReprendreImages(const TkDocumentRendu* ADe) {
    if (ADe == nullptr || ADe == this) return;
    // Replaces the list instead of merging: ADe's keys name the same pictures here, while keys
    // this document gave out earlier may not.
    FImages = ADe->FImages;
}
