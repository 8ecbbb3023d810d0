// The company page's logo and invoice presentation: the lines that describe
// them, the logo chosen or removed, the model and colour, the sample invoice,
// and a presentation imported or withdrawn.
#include "Kelto.Page.Entreprise.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "Hote.Exception.h"
#include "Hote.Format.h"
#include "Hote.Horloge.h"
#include "Hote.Systeme.h"
#include "Kelto.Catalogue.h"
#include "Kelto.Dialogue.h"
#include "Kelto.FacturX.h"
#include "Kelto.Outils.h"
#include "Kelto.Page.Entreprise.Interne.h"
#include "Kelto.Presentation.h"
#include "Kelto.Session.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

// ---------------------------------------------------------------- logo and presentation lines

void TkPageEntreprise::AfficherLogo() {
    // The label pointer starts null in the class, so a call made before the logo card is built
    // does nothing.
    if (!FInfoLogo) return;
    TkBase* base = BaseOuverte();
    // The colour is cleared before the branches, so an error colour left by an earlier call stays
    // only if the refusal branch sets it again.
    FInfoLogo->SetCouleur(QColor());
    FChoisirLogo->setEnabled(base != nullptr);
    // Hidden first: only the branches that have actually read a logo from the base show the button
    // again.
    FRetirerLogo->hide();
    if (!base) {
        FInfoLogo->SetTexte(Traduire(QStringLiteral("Le logo se choisit après le premier enregistrement de l'entreprise.")));
        return;
    }
    QByteArray logo;
    try {
        logo = LireLogo(*base);
    } catch (const std::exception& e) {
        // A refusal left by SurChoisirLogo or SurRetirerLogo wins over a read failure, because it
        // answers what the user has just done.
        if (FLogoRefuse.isEmpty()) FLogoRefuse = MessageDe(e);
    }
    // The refusal is tested before the stored logo. It stays in the member, so later refreshes
    // repeat it until the next choice or removal clears it.
    if (!FLogoRefuse.isEmpty()) {
        FInfoLogo->SetTexte(FLogoRefuse);
        FInfoLogo->SetCouleur(CouleurErreur);
        // Refusing a new image does not remove the one already stored, which can still be
        // withdrawn. After a failed read the array is empty and the button stays hidden.
        FRetirerLogo->setVisible(!logo.isEmpty());
        return;
    }
    if (!logo.isEmpty()) {
        QString message;
        // VerifierLogo is called here only for the width and height it returns through l and h;
        // its verdict and message are dropped.
        int l = 0, h = 0;
        (void)VerifierLogo(logo, message, l, h);
        FInfoLogo->SetTexte(FormatTraduit(QStringLiteral("Votre logo est enregistré (%d × %d points, %s) : il paraît en tête de "
                                                         "vos factures Factur-X."),
                                          {l, h, FormaterTaille(logo.size())}));
        FRetirerLogo->show();
        return;
    }
    FInfoLogo->SetTexte(Traduire(QStringLiteral("Pas de logo : vos factures Factur-X portent le nom de votre entreprise. Choisissez "
                                                "une image PNG, JPG ou BMP pour qu'il y paraisse en tête.")));
}

// Redraws the whole card from the base and from FPresRefus. The actions below set or clear
// FPresRefus, then call this method, so a refused change puts the controls back to what the base
// holds.
void TkPageEntreprise::AfficherPresentation() {
    if (!FInfoPres) return;
    TkBase* base = BaseOuverte();
    QString perso;
    int couleur = -1;
    QString code = QStringLiteral("CLASSIQUE");
    QString nomPerso;
    if (base) {
        try {
            // All read, or the defaults all stay.
            const QString lue = LirePresentationEntreprise(*base);
            const int couleurLue = LireCouleurFacture(*base);
            const QString codeLu = LireModeleFacture(*base);
            // A name is looked up only for a non-blank custom text. The empty name of the other
            // case is never displayed, since the last branch names the model instead.
            const QString nomLu = lue.trimmed().isEmpty() ? QString() : ChoisirPresentation(*base).Nom;
            // The members of the display change together: if reading the model code throws after a
            // colour was read, the card still works from -1 and CLASSIQUE, not from a mix.
            perso = lue;
            couleur = couleurLue;
            code = codeLu;
            nomPerso = nomLu;
        } catch (const std::exception& e) {
            FPresRefus = MessageDe(e);
        }
    }
    TkModeleFacture modele;
    (void)TrouverModeleFacture(code, modele);
    // Should setting the code fire SurModele, this flag makes it return at once. Without it a
    // plain refresh would save the model and come back into this method.
    FDansActualiser = true;
    FModele->SetCode(modele.Code);
    FDansActualiser = false;
    // A text made only of spaces counts as no custom presentation, here as in SurVoirExemple.
    const bool aPerso = !perso.trimmed().isEmpty();
    FModele->setEnabled(base != nullptr);
    // A custom presentation is used without the model's colour (see SurVoirExemple), so the colour
    // buttons would have no effect and are hidden.
    FChoisirCouleur->setVisible(!aPerso);
    // -1 means that no colour is stored. Black is 0 and is a real choice, hence the test on >= 0.
    FCouleurOrigine->setVisible(!aPerso && couleur >= 0);
    FRetirerPres->setVisible(aPerso);
    for (TkBouton* b : {FChoisirCouleur, FCouleurOrigine, FVoirExemple, FImporterPres, FRetirerPres}) b->setEnabled(base != nullptr);
    FInfoPres->SetCouleur(QColor());
    // The order matters: a missing base explains everything else, then a refusal hides the normal
    // description, and a custom presentation takes precedence over the model.
    if (!base)
        FInfoPres->SetTexte(
            Traduire(QStringLiteral("La présentation de la facture se règle après le premier enregistrement de l'entreprise.")));
    else if (!FPresRefus.isEmpty()) {
        FInfoPres->SetTexte(FPresRefus);
        FInfoPres->SetCouleur(CouleurErreur);
    } else if (aPerso)
        FInfoPres->SetTexte(
            FormatTraduit(QStringLiteral("Vos factures Factur-X suivent votre présentation personnalisée « %s »."), {nomPerso}));
    else
        FInfoPres->SetTexte(FormatTraduit(QStringLiteral("Vos factures Factur-X suivent le modèle « %s », avec votre logo et votre "
                                                         "couleur."),
                                          {Traduire(modele.Nom)}));
}

// ---------------------------------------------------------------- logo

void TkPageEntreprise::SurChoisirLogo() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    const QString chemin = DemanderFichier(Traduire(QStringLiteral("Le logo de votre entreprise")),
                                           Traduire(QStringLiteral("Images (PNG, JPG, BMP)")) +
                                               QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"));
    // Cancelling returns before the refusal is cleared, so an earlier message stays on the card.
    if (chemin.isEmpty()) return;
    FLogoRefuse.clear();
    try {
        bool tropGros = false;
        QString erreur;
        // The size flag is tested before the empty result, so a file above TailleLogoMax gets the
        // message that gives its size and not the general read error.
        const std::optional<QByteArray> octets = LireFichierBorne(chemin, TailleLogoMax, &tropGros, &erreur);
        if (tropGros)
            FLogoRefuse = FormatTraduit(
                QStringLiteral("Cette image pèse %s : au-delà de 500 Ko, chaque facture serait trop lourde. Réduisez-la."),
                {FormaterTaille(QFileInfo(chemin).size())});
        else if (!octets)
            FLogoRefuse = erreur;
        else {
            QString message;
            int l = 0, h = 0;
            // Only bytes that pass the check reach the base. On a refusal the logo stored before
            // is left as it was.
            if (VerifierLogo(*octets, message, l, h)) {
                EnregistrerLogo(*base, *octets);
                Journaliser(Format(QStringLiteral("Logo de l'entreprise enregistré : %d x %d, %d octets"),
                                   {l, h, static_cast<qint64>(octets->size())}));
            } else
                FLogoRefuse = message;
        }
    } catch (const std::exception& e) {
        FLogoRefuse = MessageDe(e);
    }
    // Runs on every outcome: AfficherLogo reads the base and FLogoRefuse again, and the layout
    // follows because the text and the visible buttons may have changed.
    AfficherLogo();
    Disposer();
}

void TkPageEntreprise::SurRetirerLogo() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    FLogoRefuse.clear();
    try {
        // An empty array stands for no logo: AfficherLogo reads it back as such and shows the
        // invitation to choose one.
        EnregistrerLogo(*base, QByteArray());
        Journaliser(QStringLiteral("Logo de l'entreprise retiré"));
    } catch (const std::exception& e) {
        FLogoRefuse = MessageDe(e);
    }
    AfficherLogo();
    Disposer();
}

// ---------------------------------------------------------------- presentation

void TkPageEntreprise::SurModele() {
    TkBase* base = BaseOuverte();
    // The flag is up while AfficherPresentation sets the choice itself; only a change made by the
    // user may go on to the save.
    if (FDansActualiser || !base) return;
    FPresRefus.clear();
    // The code is taken before the refresh, which sets the box again from the base. After a failed
    // save the box therefore returns to the stored model.
    const QString code = FModele->Code();
    try {
        EnregistrerModeleFacture(*base, code);
        Journaliser(QStringLiteral("Modèle de facture : ") + code);
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
    }
    AfficherPresentation();
    Disposer();
}

void TkPageEntreprise::GarderLaCartePresentation() {
    // isVisibleTo(this) looks at visibility inside the page alone, so the test also holds while
    // the page itself is hidden. A disabled control could not take the focus.
    if (FModele->isEnabled() && FModele->isVisibleTo(this)) FModele->setFocus(Qt::OtherFocusReason);
}

void TkPageEntreprise::SurChoisirCouleur() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    GarderLaCartePresentation();
    int stockee = -1;
    try {
        stockee = LireCouleurFacture(*base);
    } catch (const std::exception& e) {
        // Without a readable stored colour the dialog is not opened at all; the card shows the
        // reason instead.
        FPresRefus = MessageDe(e);
        AfficherPresentation();
        Disposer();
        return;
    }
    // Only the dialog's starting colour when none is stored. If the user accepts it, it is saved
    // as an explicit 0x1F6FC4, which is not the same as -1: the button back to the original colour
    // then appears.
    constexpr int BleuDOrigine = 0x1F6FC4;
    const QColor choisie =
        DemanderCouleur(Traduire(QStringLiteral("La couleur de vos factures")), CouleurDeRvb(stockee >= 0 ? stockee : BleuDOrigine));
    // An invalid colour means the user cancelled; nothing is saved and the card keeps its message.
    if (!choisie.isValid()) return;
    // toRgb brings a colour picked in another model, such as HSV, back to RGB. The mask keeps 24
    // bits, so 0xFF1F6FC4 would become 0x1F6FC4 and the value can never be negative, which would
    // read as no colour.
    const int c = RvbDeCouleur(choisie.toRgb()) & 0xFFFFFF;
    FPresRefus.clear();
    if (EstCouleurClaire(c))
        FPresRefus = Traduire(QStringLiteral("Cette couleur est trop claire : le titre de vos factures ne se lirait pas sur le "
                                             "papier blanc. Choisissez-en une plus foncée."));
    else
        try {
            EnregistrerCouleurFacture(*base, c);
            Journaliser(QStringLiteral("Couleur des factures : ") + CouleurEnTexte(c));
        } catch (const std::exception& e) {
            FPresRefus = MessageDe(e);
        }
    AfficherPresentation();
    Disposer();
}

void TkPageEntreprise::SurCouleurOrigine() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    FPresRefus.clear();
    try {
        // Saving -1 withdraws the colour instead of storing the original blue, so the refresh
        // hides this button.
        EnregistrerCouleurFacture(*base, -1);
        Journaliser(QStringLiteral("Couleur des factures : celle d'origine"));
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
    }
    AfficherPresentation();
    Disposer();
}

QString TkPageEntreprise::DossierExemples() {
    const QString dossier = DossierDonnees() + QStringLiteral("/Exemples");
    const QFileInfo info(dossier);
    // The link test comes on its own because exists and isDir follow links: a link to a folder
    // would pass as a folder and send the samples elsewhere, and a broken link would pass as
    // missing.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        throw Exception(FormatTraduit(QStringLiteral("Le dossier des exemples n'est pas un dossier : %s"), {dossier}));
    if (!info.exists() && !QDir().mkpath(dossier))
        throw Exception(FormatTraduit(QStringLiteral("Le dossier des exemples ne se crée pas : %s"), {dossier}));
    // The samples carry the company's identity and bank details: for the user alone.
    if (!QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw Exception(FormatTraduit(QStringLiteral("Le dossier des exemples ne se protège pas : %s"), {dossier}));
    // Reached only once the permissions are applied. They are set again on every call, so a folder
    // that already existed is restricted too.
    return dossier;
}

void TkPageEntreprise::SurVoirExemple() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    GarderLaCartePresentation();
    FPresRefus.clear();
    try {
        const QString dossier = DossierExemples();
        // The quoted letters are literal: 14:05:09 gives 14h05m09s, without the colons that
        // Windows refuses in file names. There is no date, so a sample made at the same second on
        // another day replaces the older one.
        const QString heure = MaintenantLocal().toString(QStringLiteral("hh'h'mm'm'ss's'"));
        const QString chemin = dossier + QLatin1Char('/') + FormatTraduit(QStringLiteral("Exemple de facture %s.pdf"), {heure});
        const QString perso = LirePresentationEntreprise(*base);
        // The custom text wins; the model and colour are read only when it is blank.
        const TkPresentation presentation = !perso.trimmed().isEmpty()
                                                ? LirePresentation(perso)
                                                : PresentationDuModele(LireModeleFacture(*base), LireCouleurFacture(*base));
        QByteArray pdf;
        {
            // The inner block ends the TkSablier before the file is written and the viewer opened.
            TkSablier sablier;
            pdf = ProduireExemplePdf(*base, presentation, 34);
        }
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or
        // short write leaves no partial PDF under the final name.
        QSaveFile fichier(chemin);
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(pdf) != pdf.size() || !fichier.commit())
            throw Exception(FormatTraduit(QStringLiteral("Le fichier %s ne s'écrit pas : %s"), {chemin, fichier.errorString()}));
        Journaliser(QStringLiteral("Exemple de facture : ") + chemin);
        // A viewer that does not open is no reason to lose the sample: the file stays and the
        // message gives its path.
        if (!OuvrirExterne(chemin))
            FPresRefus = FormatTraduit(QStringLiteral("L'exemple est écrit, mais ne s'ouvre pas : %s"), {chemin});
    } catch (const std::exception& e) {
        FPresRefus = FormatTraduit(QStringLiteral("L'exemple n'a pas pu se faire : %s"), {MessageDe(e)});
    }
    AfficherPresentation();
    Disposer();
}

void TkPageEntreprise::SurImporterPresentation() {
    // The checks run in order: size, reading, parsing, SIREN, rules, then a trial PDF. The save
    // comes last, so a failure in any of them leaves the stored presentation untouched.
    TkBase* base = BaseOuverte();
    if (!base) return;
    GarderLaCartePresentation();
    const QString chemin = DemanderFichier(Traduire(QStringLiteral("La présentation reçue d'Orv Verizuzezozo")),
                                           Traduire(QStringLiteral("Présentation de facture (*.kpres)")));
    if (chemin.isEmpty()) return;
    FPresRefus.clear();
    try {
        bool tropGros = false;
        QString erreur;
        const std::optional<QByteArray> octets = LireFichierBorne(chemin, TaillePresentationMax, &tropGros, &erreur);
        if (tropGros)
            throw Exception(FormatTraduit(QStringLiteral("Ce fichier pèse plus de %s : ce n'est pas une présentation de facture."),
                                          {FormaterTaille(TaillePresentationMax)}));
        if (!octets) throw Exception(erreur);
        const QString texte = QString::fromUtf8(*octets);
        TkPresentation p;
        // Only a parsing refusal gets the sentence about an unreadable presentation; other
        // exceptions reach the outer handler with their own message.
        try {
            // No folder: the stored text must carry its images itself.
            p = LirePresentation(texte);
        } catch (const EkPresentation& e) {
            throw Exception(
                FormatTraduit(QStringLiteral("Ce fichier n'est pas une présentation que ce logiciel sait lire : %s"), {e.Message()}));
        }
        const QString siren = ChiffresDe(p.Siren);
        // Both numbers go through ChiffresDe, so they are compared in the same form. The empty
        // case is refused first, otherwise a file without a SIREN would match a company that has
        // none.
        if (siren.isEmpty() || siren != ChiffresDe(LireEntreprise(*base).Siren))
            throw Exception(Traduire(QStringLiteral("Cette présentation a été faite pour une autre entreprise : son SIREN n'est pas "
                                                    "le vôtre. Elle ne s'importe pas ici.")));
        QStringList avertissements;
        const QStringList erreurs = VerifierPresentation(p, avertissements);
        if (!erreurs.isEmpty())
            throw Exception(FormatTraduit(QStringLiteral("Cette présentation est refusée : %s"), {erreurs.first()}));
        {
            // The PDF is thrown away: a presentation that parses but makes the production throw is
            // stopped here, before it is stored.
            TkSablier sablier;
            (void)ProduireExemplePdf(*base, p, 34);
        }
        // The text itself is stored, not the parsed object; SurVoirExemple parses it again when it
        // needs it.
        EnregistrerPresentationEntreprise(*base, texte);
        Journaliser(Format(QStringLiteral("Présentation importée : « %s », demande %s, %d caractères"),
                           {p.Nom, p.Demande, static_cast<qint64>(texte.size())}));
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
    }
    AfficherPresentation();
    Disposer();
    // Tested after the refresh, which can itself set FPresRefus when the base cannot be read back.
    // Success is announced only if both the import and that reading went well.
    if (FPresRefus.isEmpty())
        Informer(Traduire(QStringLiteral("Présentation importée")),
                 Traduire(QStringLiteral("Vos prochaines factures Factur-X suivront cette présentation. « Voir un exemple » vous "
                                         "la montre.")));
}

void TkPageEntreprise::SurRetirerPresentation() {
    TkBase* base = BaseOuverte();
    if (!base) return;
    if (!Confirmer(Traduire(QStringLiteral("Revenir à la présentation d'origine ?")),
                   Traduire(QStringLiteral("Vos prochaines factures reprendront la présentation d'Orv Ledra. Gardez le fichier "
                                           ".kpres reçu : il se réimporte quand vous voulez.")),
                   Traduire(QStringLiteral("Revenir à l'origine")), Traduire(QStringLiteral("Annuler")), false))
        return;
    FPresRefus.clear();
    try {
        // An empty text withdraws the presentation. The stored model and colour are not touched
        // here, so they apply again and their controls return.
        EnregistrerPresentationEntreprise(*base, QString());
        Journaliser(QStringLiteral("Présentation importée retirée : celle d'origine revient"));
    } catch (const std::exception& e) {
        FPresRefus = MessageDe(e);
    }
    AfficherPresentation();
    Disposer();
}
