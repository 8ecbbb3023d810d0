#pragma once
// The modal window in which the user checks what was read from an imported
// document before it becomes draft invoices: the document on the left (its
// pages or its sheet, TkVueFeuille), and on the right a scrolled column of
// cards: the invoice's fields, its client, its lines, its totals and a
// notice. An e-invoice file of the company's own, read without guessing,
// takes the whole width. The window holds the readings of the document, the
// template recognised, the client known or proposed and the state of the
// designation of a cell or a column.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "Kelto.Clients.h"
#include "Kelto.Deviner.h"
#include "Kelto.Document.h"
#include "Kelto.Formulaire.h"
#include "Kelto.LectureFE.h"
#include "Kelto.VueFeuille.h"

class TkBase;

// What the window hands back: the drafts recorded, in their order, the
// remarks to show with the first one, and the client read but not created.
struct TkBrouillonsLus {
    QList<qint64> Ids;
    QStringList Remarques;
    QString ClientLu;    // its trimmed name; empty for delimited text or when none
    QString ClientLuCp;  // its trimmed postcode
};

// Reads the file (an e-invoice file of the company's own, or any document),
// shows the window modally and hands back the drafts the user created. False
// with the reason in AErreur when the file cannot be read or the window
// cannot be built, before anything is shown; false with AErreur empty when
// the user closed the window without creating anything.
bool LireEtMontrerDocument(TkBase& ABase, const QString& ANomFichier, TkBrouillonsLus& ABrouillons, QString& AErreur);

class TkFenetreDocument : public QDialog {
public:
    // Builds the window on a read document (ADoc, not owned: it must outlive
    // the window), or, ADoc being null, on the e-invoice file read in ALu.
    // Reading the company, guessing the document, listing the templates or
    // finding earlier imports may fail: their error leaves with nothing built.
    static std::unique_ptr<TkFenetreDocument> Creer(TkBase& B, const QString& AFichier, const TkDocumentLu* ADoc,
                                                    const TkLectureFE& ALu, QWidget* AParent = nullptr);
    ~TkFenetreDocument() override;

    int Px(float AValeur) const;
    static QString NomDuChamp(TkChampDoc AChamp);
    static QString NomDuRole(int ARole);
    // The sheet shown: null without document or sheet; else the chooser's,
    // the first one for delimited text or no choice, at most the last one.
    const TkFeuille* FeuilleCourante() const;
    void Signaler(const QString& AMessage, bool AErreur);
    // The client of the reading: the known one, or the one to create with its problems.
    void ChercherClient();
    void Disposer();

    // The report of the current reading: the field values with their cell,
    // the client panel, the lines, the totals, the notice, the template box,
    // the state of "Créer le brouillon", the view's marks; then the layout.
    void AfficherLecture();
    void AfficherLectureFe();
    void AfficherCsv();
    QString ValeurFe(TkChampDoc AChamp) const;
    void MarquerLecture();

    // What the user does in the window.
    void SurFeuille();
    void SurDesigner(TkChampDoc AChamp);
    void SurDesignerColonne();
    void SurCellule(int ALigne, int AColonne);
    void SurRevenir();
    void SurAnnuaire();
    void ArreterDesignation();
    // Esc: ends a designation; outside one closes the window, asking first when something was designated.
    void SurEchap();
    // Records the drafts, their clients, the source document and the
    // template in one transaction; closes the window with OK once done, or
    // shows the error and leaves the base as it was.
    void CreerBrouillons();
    void CreerBrouillonFe();
    // The question "Créer le brouillon" asks first when the draft's lines do not make the total the
    // document states (without VAT, else with it); empty when they do or when the document states none.
    QString EcartAvecLeDocument() const;
    // The one sentence of the gap between the lines of the draft the reading
    // would make and the totals the document states (TkFactureSaisie::PhraseEcart),
    // said by the window's notice, its question and the draft; empty without one.
    QString PhraseEcart() const;
    // The question "Créer le brouillon" asks first when the reading holds values that nothing confirms, naming
    // them (the fields, then the lines); empty when there is none.
    QString ValeursNonConfirmees() const;
    // The question "Créer le brouillon" asks first when the date, the number or the totals were not found; empty
    // when all were.
    QString ValeursNonTrouvees() const;
    // Why the reading is not learned as a model: its lines do not make the totals it states, or a value it gives
    // is not confirmed; empty when it may be learned.
    QString RaisonDeNePasRetenir() const;
    // The sentence saying that the document names another seller than the company; empty when it does not.
    const QString& VendeurAutre() const { return FVendeurAutre; }
    const TkBrouillonsLus& Resultat() const { return FResultat; }
    // The column outlined over the document: the one of the role being designated, then the one just
    // designated; 0 for none.
    int ColonneDesignee() const { return FColonneDesignee; }

    // The painted header's subtitle: the file's name and what it is.
    QString SousTitre() const;

    // State, as the panels and the drafts read it.
    bool EstFe() const { return FFe; }
    bool EstCsv() const { return FCsv; }
    bool EstWord() const { return FWord; }
    bool EstPdf() const { return FPdf; }
    bool EnFranchise() const { return FEnFranchise; }
    const TkLecture& Lecture() const { return FLecture; }
    const TkLecture& Depart() const { return FDepart; }
    const QList<TkLecture>& Lectures() const { return FLectures; }
    qint64 IdModele() const { return FIdModele; }
    const QString& NomModele() const { return FNomModele; }
    const QStringList& DejaLu() const { return FDejaLu; }
    qint64 ClientConnu() const { return FClientConnu; }
    const QString& NomClientConnu() const { return FNomClientConnu; }
    const TkClient& ClientPropose() const { return FClientPropose; }
    const QStringList& ErreursClient() const { return FErreursClient; }
    int Designe() const { return FDesigne; }
    const QString& Message() const { return FMessage; }
    bool Modifiee() const { return FModifiee; }
    bool MessageErreur() const { return FMessageErreur; }

    // The controls, for the layout and its checks.
    TkVueFeuille* Vue() const { return FVue; }
    TkChoix* Feuilles() const { return FFeuilles; }
    TkDefilement* Defil() const { return FDefil; }
    TkValeur* Valeur(TkChampDoc AChamp) const { return FValeurs[static_cast<int>(AChamp)]; }
    TkBouton* BoutonDesigner(TkChampDoc AChamp) const { return FDesigner[static_cast<int>(AChamp)]; }
    TkValeur* InfoClient() const { return FInfoClient; }
    TkCase* CaseCreerClient() const { return FCreerClient; }
    TkBouton* BoutonAnnuaire() const { return FAnnuaire; }
    TkValeur* InfoLignes() const { return FInfoLignes; }
    TkListe* ListeLignes() const { return FListeLignes; }
    TkChoix* Role() const { return FRole; }
    TkBouton* BoutonDesignerColonne() const { return FDesignerColonne; }
    TkBouton* BoutonRevenir() const { return FRevenir; }
    TkValeur* InfoTotaux() const { return FInfoTotaux; }
    TkAvis* Avis() const { return FAvis; }
    TkListe* ListeCsv() const { return FListeCsv; }
    TkCase* CaseRetenir() const { return FRetenir; }
    TkBouton* BoutonAnnuler() const { return FAnnuler; }
    TkBouton* BoutonCreer() const { return FCreer; }

protected:
    void paintEvent(QPaintEvent* AEvenement) override;
    void resizeEvent(QResizeEvent* AEvenement) override;
    void showEvent(QShowEvent* AEvenement) override;
    void keyPressEvent(QKeyEvent* AEvenement) override;
    // F1 anywhere in the window, whichever control holds the focus.
    bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

private:
    // ValeursNonTrouvees, giving besides the names of the values missing ("la date", "le numéro", "les totaux").
    QString ValeursNonTrouvees(QStringList* ANoms) const;
    TkFenetreDocument(TkBase& B, const QString& AFichier, const TkDocumentLu* ADoc, const TkLectureFE& ALu,
                      QWidget* AParent);
    void CreerControles();
    void LireLeDocument();
    void DonnerTaille();
    QString ValeurLue(TkChampDoc AChamp) const;
    void AfficherClient();
    // Runs a handler; an error of the base goes to the message line.
    void Garder(const std::function<void()>& AAction);

    float FEchelle = 1;
    TkBase& FB;
    QString FFichier;
    const TkDocumentLu* FDoc;
    bool FCsv = false;
    bool FWord = false;
    bool FPdf = false;
    bool FFe = false;
    TkLectureFE FLu;
    TkLecture FLecture;
    TkLecture FDepart;
    bool FModifiee = false;
    QList<TkLecture> FLectures;
    qint64 FIdModele = 0;
    QString FNomModele;
    bool FEnFranchise = false;
    QStringList FDejaLu;
    qint64 FClientConnu = 0;
    QString FNomClientConnu;
    TkClient FClientPropose;
    QStringList FErreursClient;
    int FDesigne = -1;
    int FColonneDesignee = 0;
    QString FMessage;
    bool FMessageErreur = false;
    QString FVendeurAutre;
    TkBrouillonsLus FResultat;

    TkVueFeuille* FVue = nullptr;
    TkChoix* FFeuilles = nullptr;
    TkDefilement* FDefil = nullptr;
    std::array<TkValeur*, kNbChampsDoc> FValeurs{};
    std::array<TkBouton*, kNbChampsDoc> FDesigner{};
    TkValeur* FInfoClient = nullptr;
    TkCase* FCreerClient = nullptr;
    TkBouton* FAnnuaire = nullptr;
    TkValeur* FInfoLignes = nullptr;
    TkListe* FListeLignes = nullptr;
    TkChoix* FRole = nullptr;
    TkBouton* FDesignerColonne = nullptr;
    TkBouton* FRevenir = nullptr;
    TkValeur* FInfoTotaux = nullptr;
    TkAvis* FAvis = nullptr;
    TkListe* FListeCsv = nullptr;
    TkCase* FRetenir = nullptr;
    TkBouton* FAnnuler = nullptr;
    TkBouton* FCreer = nullptr;
};
