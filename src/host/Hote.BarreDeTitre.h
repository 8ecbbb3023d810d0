#pragma once
// The light or dark title bar of a window. On X11 the window manager reads the
// window property _GTK_THEME_VARIANT; elsewhere (Wayland, offscreen) there is
// no such request and nothing is done.
#include <QtGlobal>

// Sets _GTK_THEME_VARIANT of the native window AFenetre to "dark" or "light".
// True when the property was written (xcb platform only).
bool PoserVarianteDeBarre(quintptr AFenetre, bool ASombre);
