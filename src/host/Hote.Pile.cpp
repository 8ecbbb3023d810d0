/*
 * Copies the raw return addresses with backtrace, and later turns each into a module name and
 * offset through dladdr.
 */
#include "Hote.Pile.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <QFileInfo>
#include <cstdint>

TkPile CapturerPile() {
    // One more than kept: the first frame is this routine itself.
    void* adresses[TaillePileMax + 1];
    const int n = backtrace(adresses, TaillePileMax + 1);
    TkPile pile;
    // Starting at 1 drops this routine's frame; n is at most TaillePileMax + 1, so Nombre stays
    // within the array.
    for (int i = 1; i < n; ++i) pile.Adresses[pile.Nombre++] = adresses[i];
    return pile;
}

QString AdresseEnTexte(const void* AAdresse) {
    Dl_info info{};
    if (dladdr(AAdresse, &info) != 0 && info.dli_fname && info.dli_fname[0] && info.dli_fbase) {
        const auto decalage = reinterpret_cast<std::uintptr_t>(AAdresse) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        // An address 0x1A2B bytes past its module's base ends in "+0x00001A2B"; toUpper touches
        // the digits alone, so the file name keeps its case.
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() + QStringLiteral("+0x") +
               QStringLiteral("%1").arg(static_cast<qulonglong>(decalage), 8, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(AAdresse)), 16, 16, QLatin1Char('0')).toUpper();
}

QStringList PileEnTexte(const TkPile& APile) {
    QStringList lignes;
    lignes.reserve(APile.Nombre);
    for (int i = 0; i < APile.Nombre; ++i) lignes.append(AdresseEnTexte(APile.Adresses[i]));
    return lignes;
}
