// The support windows' painted base: the palette they start with and the
// test of a dark colour.
#include "Orv.FenetrePeinte.h"

TkCouleursAPropos CouleursAProposParDefaut() {
    TkCouleursAPropos c;
    c.Fond = QColor(0x09, 0x12, 0x20);
    c.Carte = QColor(0x16, 0x23, 0x3A);
    c.Survol = QColor(0x25, 0x3A, 0x5A);
    c.Bordure = QColor(0x2F, 0x4A, 0x70);
    c.Texte = QColor(0xE5, 0xE7, 0xEB);
    c.Texte2 = QColor(0xB8, 0xC4, 0xD6);
    c.Texte3 = QColor(0x8E, 0x9D, 0xB5);
    c.Accent = QColor(0x4A, 0x9E, 0xE0);
    c.Logo = QColor(0xE5, 0xE7, 0xEB);
    c.PoliceUI = QStringLiteral("Segoe UI");
    return c;
}

bool EstSombreAPropos(const QColor& ACouleur) {
    const QColor c = ACouleur.toRgb();
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() < 128;
}
