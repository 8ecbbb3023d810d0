#pragma once
// The workstation's session: its settings file read and written one value at
// a time.
#include <QString>

QString LireReglage(const QString& ASection, const QString& ACle, const QString& ADefaut = QString());
void EcrireReglage(const QString& ASection, const QString& ACle, const QString& AValeur);
