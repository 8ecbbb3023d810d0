#pragma once
// The program's icon: the wordmark's "O" in its red, drawn from the SVG of
// the project (bureau/orv-ledra.svg, compiled into the program), at any size.
#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

// The icon drawn into ARect of APainter, sharp at the painter's scale.
void DessinerIcone(QPainter& APainter, const QRectF& ARect);
// The icon on a transparent square of ACote pixels.
QImage ImageIcone(int ACote);
// The icon at the sizes windows, task bars and menus ask for.
QIcon IconeProgramme();
// Sets the icon on the application, so that every window shows it.
void PoserIconeProgramme();
