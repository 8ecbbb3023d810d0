/*
 * Writes the theme variant property through Qt's own xcb connection, returning false before any
 * write when the platform, connection or atoms are unavailable.
 */
#include "Hote.BarreDeTitre.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

bool PoserVarianteDeBarre(quintptr AFenetre, bool ASombre) {
    if (AFenetre == 0 || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t* connexion = x11->connection();
    if (!connexion) return false;

    auto atome = [connexion](const char* ANom) -> xcb_atom_t {
        // The 0 asks the server to create the atom if it does not exist yet.
        const xcb_intern_atom_cookie_t demande =
            xcb_intern_atom(connexion, 0, static_cast<uint16_t>(std::strlen(ANom)), ANom);
        xcb_intern_atom_reply_t* reponse = xcb_intern_atom_reply(connexion, demande, nullptr);
        if (!reponse) return XCB_ATOM_NONE;
        const xcb_atom_t a = reponse->atom;
        // xcb hands over a malloc'ed reply that the caller has to free.
        std::free(reponse);
        return a;
    };
    const xcb_atom_t variante = atome("_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atome("UTF8_STRING");
    if (variante == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return false;

    const char* valeur = ASombre ? "dark" : "light";
    xcb_change_property(connexion, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(AFenetre), variante, utf8, 8,
                        static_cast<uint32_t>(std::strlen(valeur)), valeur);
    // xcb buffers requests, so without the flush the change could wait unsent. No reply is
    // checked: true means sent, not accepted.
    xcb_flush(connexion);
    return true;
}
