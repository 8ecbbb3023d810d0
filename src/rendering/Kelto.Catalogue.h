#pragma once
// The ready-made invoice presentations ("presets"), each a presentation
// document whose main colour is the placeholder "#PRINCIPALE", and the choice
// of the presentation with which the company's invoice PDFs are laid out.
#include <QList>
#include <QString>

#include "Kelto.Base.h"
#include "Kelto.Presentation.h"

struct TkModeleFacture {
    QString Code;           // upper-case ASCII, stored in the company base
    QString Nom;
    int CouleurDefaut = -1; // main colour when the company has none; -1: none
    QString Json;           // the presentation document, "#PRINCIPALE" where the main colour goes
};

// The thirteen presets in catalogue order, built afresh on each call; the
// first, CLASSIQUE, is the fallback of every look-up.
QList<TkModeleFacture> ModelesFacture();
// True with the preset whose Code equals ACode trimmed, ASCII letter case
// ignored; false with CLASSIQUE when none does.
bool TrouverModeleFacture(const QString& ACode, TkModeleFacture& AModele);
// The presentation of a preset painted in a main colour (the preset's own
// when ACouleur is negative); never raises.
TkPresentation PresentationDuModele(const QString& ACode, int ACouleur);
// The presentation of the company's invoice PDFs: its own stored one when it
// reads, else its chosen preset in its colour. A failure of the base itself
// reaches the caller.
TkPresentation ChoisirPresentation(TkBase& ABase);
