#pragma once
// The program's one modal message box and the six routines through which the
// windows ask the user something: confirm, read an information or a warning,
// pick an option, fill text fields, or pick an option and type a text.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TkBouton;
class TkCase;
class TkChamp;

class TkDialogue : public QDialog {
public:
    // ANon empty: one button; AOui empty too: none. The option whose index is AChoix starts ticked.
    static std::unique_ptr<TkDialogue> Creer(const QString& ATitre, const QString& AMessage, const QString& AOui,
                                             const QString& ANon, bool ADanger, const QStringList& AOptions = {},
                                             int AChoix = -1);
    // A box that only says what the program waits for: no button, and
    // neither Escape, Enter, the close box nor reject() closes it; it goes when
    // its owner destroys it. Not modal.
    static std::unique_ptr<TkDialogue> CreerAttente(const QString& ATitre, const QString& AMessage);
    // The message of a box without options or fields, the box growing or
    // shrinking to fit it.
    void SetMessage(const QString& AMessage);
    QString Message() const { return FMessage; }
    bool Attente() const { return FAttente; }
    void reject() override;

    // One field per label, pre-filled from the value of the same index.
    void AjouterChamps(const QStringList& ALibelles, const QStringList& AValeurs);

    int Choix() const { return FChoix; }
    QStringList Textes() const;
    bool Danger() const { return FDanger; }
    bool Question() const { return FQuestion; }
    TkBouton* Oui() const { return FOui; }
    TkBouton* Non() const { return FNon; }
    // The other button closed the box (not Escape, nor the close box).
    bool NonClique() const { return FNonClique; }
    const QList<TkCase*>& Options() const { return FOptions; }
    const QList<TkChamp*>& Champs() const { return FChamps; }
    int HautTexte() const { return FHautTexte; }
    double Echelle() const { return FEchelle; }
    // The icon's code point and colour.
    char16_t Icone() const;
    QColor CouleurIcone() const;

protected:
    void keyPressEvent(QKeyEvent* AEvenement) override;
    void closeEvent(QCloseEvent* AEvenement) override;
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
    void paintEvent(QPaintEvent* AEvenement) override;
    void showEvent(QShowEvent* AEvenement) override;

private:
    TkDialogue();
    int Px(double N) const;
    void Disposer();
    void Centrer();
    void TenirAuDessus();
    void SurOption(QWidget* AOption);
    // True when the key was one of the box's own.
    bool Touche(int ATouche);

    QString FTitre;
    QString FMessage;
    bool FDanger = false;
    bool FQuestion = false;
    bool FNonClique = false;
    bool FAttente = false;
    TkBouton* FOui = nullptr;
    TkBouton* FNon = nullptr;
    QList<TkCase*> FOptions;
    int FChoix = -1;
    QList<TkChamp*> FChamps;
    QStringList FEtiquettes;
    double FEchelle = 1;
    int FHautTexte = 0;
};

bool Confirmer(const QString& ATitre, const QString& AMessage, const QString& AOui, const QString& ANon, bool ADanger);
// A question with three ways out: the confirming button, the other button,
// or neither (Escape, the close box), which chooses nothing.
enum class TkReponse { rpOui, rpNon, rpAucune };
TkReponse ConfirmerOuRester(const QString& ATitre, const QString& AMessage, const QString& AOui, const QString& ANon,
                            bool ADanger);
void Informer(const QString& ATitre, const QString& AMessage);
void Avertir(const QString& ATitre, const QString& AMessage);
// On true AChoix takes the chosen index (-1 when none was ticked); otherwise
// it is left as it was.
bool ChoisirOption(const QString& ATitre, const QString& AMessage, const QStringList& AOptions, int& AChoix,
                   const QString& AOui, const QString& ANon, bool ADanger);
// On true AValeurs becomes the typed texts, one per label, untrimmed.
bool SaisirTextes(const QString& ATitre, const QString& AMessage, const QStringList& ALibelles, QStringList& AValeurs,
                  const QString& AOui, const QString& ANon);
// ATexte is emptied at once; on true it takes the typed text and AChoix the
// chosen index.
bool ChoisirOptionEtSaisir(const QString& ATitre, const QString& AMessage, const QStringList& AOptions, int& AChoix,
                           const QString& ALibelle, QString& ATexte, const QString& AOui, const QString& ANon,
                           bool ADanger);

// ---- Answering without showing anything ---------------------------------

enum class TkSorteQuestion { sqConfirmer, sqInformer, sqAvertir, sqChoisirOption, sqSaisirTextes, sqChoisirOptionEtSaisir };

// What a routine asks, as it would show it. The answerer may change Choix
// and Valeurs (the fields' texts) and returns true for the confirming button.
struct TkQuestion {
    TkSorteQuestion Sorte = TkSorteQuestion::sqConfirmer;
    QString Titre, Message, Oui, Non;
    bool Danger = false;
    QStringList Options;
    int Choix = -1;
    QStringList Libelles;
    QStringList Valeurs;
    // Set by the answerer with a false answer: Escape or the close box
    // rather than the other button (ConfirmerOuRester tells them apart).
    bool Aucune = false;
};
using TkRepondeur = std::function<bool(TkQuestion& AQuestion)>;

// When set, the six routines ask it instead of showing a box; an empty
// function shows the box again.
void PoserRepondeur(TkRepondeur ARepondeur);
