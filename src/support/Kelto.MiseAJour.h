#pragma once
// The update service. First of all the short form of a version number that
// the navigation, the about data and the update window show.
#include <QString>

// "1.2.0" → "1.2", "1.2.5" → "1.2.5", "2" → "2.0", "1.2.3.4" → "1.2.3"; empty stays empty.
QString VersionCourte(const QString& AVersion);
