#pragma once
// The workstation's font folders, as fontconfig is configured (the system's
// folders and the user's), and the TrueType files found in them.
#include <QString>
#include <QStringList>

// The folders fonts are installed in, in fontconfig's order.
QStringList DossiersPolices();
// Tests give their own folders; an empty list restores the workstation's.
void PoserDossiersPolices(const QStringList& ADossiers);
// Every file whose name ends ".ttf" (any case) in those folders and their
// subfolders: folder by folder, paths sorted within each folder, each real file
// once, symbolic-link loops harmless.
QStringList FichiersTrueType();
