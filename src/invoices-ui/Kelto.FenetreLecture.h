#pragma once
// The small modal window shown while a document is read off the window's
// thread: it names the step the reading is at (a page drawn, its text
// recognised, the words read into cells) with the seconds spent, keeps the
// program's windows painted, and stops the reading by « Arrêter », Escape or
// its close box. A stopped reading leaves nothing: what its thread still
// finishes is dropped there.
#include <QDialog>
#include <QString>
#include <memory>

#include "Kelto.Document.h"

class QTimer;
class TkActivite;
class TkBouton;
struct TkLectureEnFond;

class TkFenetreLecture : public QDialog {
public:
    // Reads AFichier through the background runner while the window is shown
    // modally. The document read; nullptr with AArretee when the user stopped
    // the reading. Raises EkLecture with the reading's own sentence when it failed.
    static std::unique_ptr<TkDocumentLu> Lire(const QString& AFichier, bool& AArretee);
    ~TkFenetreLecture() override;

    // The sentence of the step the reading is at, as the window shows it.
    QString Etape() const;
    TkActivite* Activite() const { return FActivite; }
    TkBouton* BoutonArreter() const { return FArreter; }

    // Stops the reading and closes the window; what the reading's thread still gives is dropped.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void resizeEvent(QResizeEvent* AEvenement) override;
    void showEvent(QShowEvent* AEvenement) override;
    void keyPressEvent(QKeyEvent* AEvenement) override;

private:
    TkFenetreLecture(const QString& AFichier, std::shared_ptr<TkLectureEnFond> AEtat);
    int Px(double AValeur) const;
    void Suivre();

    std::shared_ptr<TkLectureEnFond> FEtat;
    QString FNom;
    double FEchelle = 1;
    TkActivite* FActivite = nullptr;
    TkBouton* FArreter = nullptr;
    QTimer* FSuivi = nullptr;
};
