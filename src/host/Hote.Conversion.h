#pragma once
// Office-file conversion: an office document saved under another format by
// the office suite run headless as a child process (argument list, never a
// shell), with a private profile so that a suite the user has open is left
// alone, and a time-out that ends the whole process group and every process
// still holding the private folder (a worker that left the group). The
// profile is removed once the suite has ended; everything else lives in the
// same private temporary folder (mode 0700), removed with the object.
#include <QString>
#include <QStringList>

#include "Hote.Exception.h"

enum class TkEchecConversion { ecAbsent, ecRienEcrit, ecDelai };

class EConversion : public Exception {
public:
    EConversion(TkEchecConversion AGenre, const QString& ADetail, const QString& AMessage)
        : Exception(AMessage), Genre(AGenre), Detail(ADetail) {}
    QString NomClasse() const override { return QStringLiteral("EConversion"); }
    TkEchecConversion Genre;
    QString Detail;  // the converter's own last message (ecRienEcrit)
};

class TkConversionOffice {
public:
    static constexpr int DelaiParDefautS = 120;

    TkConversionOffice() = default;
    ~TkConversionOffice();
    TkConversionOffice(const TkConversionOffice&) = delete;
    TkConversionOffice& operator=(const TkConversionOffice&) = delete;

    // The path of AFichier converted to AFormat ("xlsx", "docx"), inside the
    // private folder; raises EConversion. Macro security is never lowered.
    QString Convertir(const QString& AFichier, const QString& AFormat);
    // The private folder, empty before Convertir.
    const QString& Dossier() const { return FDossier; }

    // The time-out in seconds.
    static int Delai();
    // Tests replace the program (empty: "soffice" from the PATH) and the time-out (0: the default).
    static void PoserProgramme(const QString& AProgramme);
    static void PoserDelai(int ASecondes);

private:
    QString FDossier;
};

// The prefix of every private conversion folder, in the user's temporary folder.
inline const char* const kPrefixeDossierConversion = "Orv Ledra ";
