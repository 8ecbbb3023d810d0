#pragma once
// Font roles of the toolkit. Each role names the families the windows were
// drawn with, in order of preference, then a Debian stand-in; the first one
// installed wins. Families are checked against the font database itself, so
// fontconfig never substitutes a font silently.
//
// Icons: every glyph goes through one code-point table. The windows name their
// icons by the code points of their own icon fonts; when only the stand-in
// icon font is installed, each code point is drawn as the stand-in's glyph of
// the same meaning.
#include <QList>
#include <QString>

enum class TkRolePolice { rpTexte, rpGlyphes, rpInitiale, rpNom };

// The family to use for the role; resolved once, at the first call.
QString PoliceDuRole(TkRolePolice ARole);
// False when neither the preferred families nor the stand-in are installed.
bool PoliceDuRoleTrouvee(TkRolePolice ARole);
// The Debian package that provides the stand-in of the role.
QString PaquetDuRole(TkRolePolice ARole);
// The family to draw with for a family named by the windows ("Segoe UI",
// the icon fonts, the wordmark fonts); any other family is returned as is.
QString FamilleReelle(const QString& APolice);
// True when the font database holds the family (a foundry suffix such as
// " [urw]" in the database's names is ignored; case does not count).
bool FamilleInstallee(const QString& AFamille);

struct TkGlyphe {
    char16_t Code;       // the windows' code point
    char16_t Secours;    // the stand-in's glyph of the same meaning
    const char* Sens;    // the meaning, for the gallery
};
// The icon code points the windows use, in code-point order.
const QList<TkGlyphe>& TableDesGlyphes();
// True when icons are drawn with the stand-in font (the code points are mapped).
bool GlyphesDeSecours();
// The text to draw in the icon font for a text of icon code points.
QString TexteDesGlyphes(const QString& ATexte);

// Forgets the resolved families (tests that register fonts of their own).
void OublierPolices();
