#pragma once
// The about window and its companion, the system-information window, with
// the records through which the application fills them. The unit knows
// nothing of the application: it is given the data, the palette and two
// callbacks (an action number, an address to open).
#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "Hote.Dates.h"
#include "Orv.FenetrePeinte.h"

class QLabel;


struct TkComposantLibre {
    QString Nom;
    QString Role;
    QString Licence;
    QString Adresse;  // may be empty
};

struct TkDonneesAPropos {
    QString Logiciel;         // caption, closing notice
    QString Produit;          // drawn after the maker's wordmark
    QString VersionAffichee;  // short version after the product word
    QString VersionComplete;  // in "Version %s du %s"
    TkDate DateVersion;       // none: the build date
    bool AvecRapport = false; // the support report button
    QString FormeJuridique;
    QString Commune;
    QString Site;             // text of the site link (empty: none)
    QString AdresseSite;
    QString AdresseNouveautes;  // release notes (empty: no button)
    QString AdresseCgv;         // conditions of sale (empty: no link)
    QString AdresseMentions;    // legal notice (empty: no link)
    QString Support;            // support e-mail address (empty: no link)
    QString Revendeur;          // a reseller line (empty: none)
    QList<TkComposantLibre> Composants;
    QStringList InformationsSysteme;  // lines added to the system information
};

// Action 1: the user asks for the support report.
using TkSurActionAPropos = std::function<void(int)>;
using TkSurAdresse = std::function<void(const QString&)>;
inline constexpr int ActionRapportSupport = 1;

class TkFenetreAPropos;

// The about windows' rounded push button.
using TkBoutonAPropos = TkBoutonPeint;

// A hyperlink: the text in the accent colour, underlined under the mouse.
class TkLienAPropos : public QWidget {
    Q_OBJECT

public:
    TkLienAPropos(TkFenetreAPropos* AFenetre, const QString& ATexte, const QString& AAdresse);
    const QString& Texte() const { return FTexte; }
    const QString& Adresse() const { return FAdresse; }
    bool Survol() const { return FSurvol; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* AEvenement) override;

private:
    TkFenetreAPropos* FFenetre;
    QString FTexte;
    QString FAdresse;
    bool FSurvol = false;
};

class TkFenetreInformations;

class TkFenetreAPropos : public TkFenetrePeinte {
    Q_OBJECT

public:
    TkFenetreAPropos(QWidget* AProprietaire, const TkDonneesAPropos& AD, const TkCouleursAPropos& AC,
                     TkSurActionAPropos ASurAction, TkSurAdresse ASurAdresse);
    ~TkFenetreAPropos() override;

    // The separator lines' y positions at 96 DPI.
    const QList<int>& Filets() const { return FFilets; }
    const QString& PoliceInitiale() const { return FPoliceInitiale; }
    const QString& PoliceNom() const { return FPoliceNom; }
    // The system-information window owned by this one (the "Informations
    // système" button shows it modally).
    std::unique_ptr<TkFenetreInformations> CreerInformations();
    void OuvrirAdresse(const QString& AAdresse);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* AjouterEtiquette(const QString& ATexte, int AX, int AY, int ALargeur, int ATaille, const QColor& ACouleur,
                             bool AGras, int ALignes, Qt::Alignment AAlignement = Qt::AlignLeft);
    TkLienAPropos* AjouterLien(const QString& ATexte, const QString& AAdresse, int AX, int AY, int ATaille,
                               std::function<void()> ASurClic = {});
    void Construire();
    void DessinerEntete(QPainter& G);

    TkDonneesAPropos FD;
    TkSurActionAPropos FSurAction;
    TkSurAdresse FSurAdresse;
    QList<int> FFilets;
    QString FPoliceInitiale;
    QString FPoliceNom;
};

class TkFenetreInformations : public TkFenetrePeinte {
    Q_OBJECT

public:
    TkFenetreInformations(TkFenetreAPropos* AProprietaire, const QStringList& ALignes, const TkCouleursAPropos& AC);
    const QStringList& Lignes() const { return FLignes; }
    QLabel* Mot() const { return FMot; }

private:
    QStringList FLignes;
    QLabel* FMot = nullptr;
};

// Shows the about window modally.
void MontrerAPropos(QWidget* AProprietaire, const TkDonneesAPropos& ADonnees, const TkCouleursAPropos& ACouleurs,
                    TkSurActionAPropos ASurAction, TkSurAdresse ASurAdresse);

// The five translated lines that describe the workstation.
QStringList LireInformationsSysteme();
// The operating system's name and kernel version.
QString DescriptionSysteme();
// The primary screen's pixels per inch (96 without a screen).
int PointsParPouceEcran();

// ANom when that font is installed, else ARepli.
QString PoliceOuRepli(const QString& ANom, const QString& ARepli);
// The build's time stamp compiled in (Unix seconds), 0 when none.
qint64 HorodatageConstruction();
// The build date in local time: the time stamp, or the executable's date when
// the stamp is missing, before 2020 or later than tomorrow.
QDateTime DateDeConstruction();
QDateTime DateDeConstruction(qint64 AHorodatage);
