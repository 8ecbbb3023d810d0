#pragma once
// The support windows' painted base, shared by the about and incident
// windows: their palette.
#include <QColor>
#include <QString>

struct TkCouleursAPropos {
    QColor Fond;     // window background
    QColor Carte;    // button face
    QColor Survol;   // button face under the mouse
    QColor Bordure;  // button outline, pressed face, separator lines
    QColor Texte;    // main text
    QColor Texte2;   // secondary text
    QColor Texte3;   // section titles, notices
    QColor Accent;   // links
    QColor Logo;     // the wordmark's letters after the first
    QString PoliceUI;
};

// The dark palette the support windows start with.
TkCouleursAPropos CouleursAProposParDefaut();

// True when 0.299 R + 0.587 G + 0.114 B is below 128.
bool EstSombreAPropos(const QColor& ACouleur);
