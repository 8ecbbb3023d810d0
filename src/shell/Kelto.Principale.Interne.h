#pragma once
// What the main window's files share beyond the public header: the maker's
// addresses given by the build, the program's version, the wordmark's
// classic colour and the class name of a page. Internal to each file that includes it, as other units have helpers
// of these names; inline, as not every file uses each.
#include <QColor>
#include <QObject>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "Kelto.Theme.h"

// The maker's addresses, given by the build.
#ifndef LEDRA_SITE_EDITEUR
#define LEDRA_SITE_EDITEUR "https://www.verizuzezozo.invalid/"
#endif
#ifndef LEDRA_NOM_SITE_EDITEUR
#define LEDRA_NOM_SITE_EDITEUR "www.verizuzezozo.invalid"
#endif
#ifndef LEDRA_COMMUNE_EDITEUR
#define LEDRA_COMMUNE_EDITEUR "Lyon"
#endif
#ifndef LEDRA_SUPPORT_EDITEUR
#define LEDRA_SUPPORT_EDITEUR "support@verizuzezozo.invalid"
#endif

namespace {

const QString VersionProgramme = QStringLiteral(LEDRA_VERSION);
// The wordmark's name in the classic theme.
const QColor BleuNom(0x00, 0x20, 0x60);

// The class name of a page, as the action journal shows it.
inline QString NomDeClasse(const QObject* AObjet) {
    const char* brut = typeid(*AObjet).name();
    int etat = 0;
    char* lisible = abi::__cxa_demangle(brut, nullptr, nullptr, &etat);
    const QString nom = QString::fromLatin1(etat == 0 && lisible ? lisible : brut);
    std::free(lisible);
    return nom;
}

}  // namespace
