#pragma once
// The program's modules: shared libraries loaded at their first use, so that
// a program that never needs their libraries never loads them.
#include <QString>

// The entry AEntree of the module AFichier ("libledra-ocr.so"), loaded from
// beside the program, from its installed library folder (<prefix>/lib/orv-ledra
// beside <prefix>/bin), else, for a program that runs from the build tree that
// made it, from AConstruit, the module's path in that tree (an installed
// program never loads code from where it was built). nullptr, with the reason
// in AErreur, when no copy loads or has that entry. A module stays loaded.
void* ChargerModule(const QString& AFichier, const char* AEntree, const QString& AConstruit, QString& AErreur);
