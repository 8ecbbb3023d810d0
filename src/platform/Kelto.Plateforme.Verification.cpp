// What the platform holds under an invoice number, asked before a send whose
// answer was lost and after a send refused for a file held under the number:
// a held file is this flow's own only when what the platform says of it
// matches this file, never because it bears the number.
#include "Kelto.Plateforme.h"

#include <algorithm>
#include <optional>

#include "Hote.Format.h"
#include "Hote.TexteExterieur.h"
#include "Kelto.Colonnes.h"
#include "Kelto.Outils.h"
#include "Kelto.Plateforme.Interne.h"
#include "Orv.FE.Lecture.h"
#include "Orv.Langue.h"

namespace {

// The file's own model, to know it in a listing that gives no fingerprint;
// nothing when it does not read.
std::optional<TkFacture> FactureDesOctets(const QByteArray& AOctets) {
    TkFacture f;
    try {
        LireFactureFe(AOctets, f);
    } catch (const Exception&) {
        return std::nullopt;
    }
    return f;
}

// What the platform says of a held file matches this file: its fingerprint
// where given; else each of the date, totals and buyer its listing gives, at
// least one. A file another base holds under the same number on the same
// account is so never taken for this one; a listing that says nothing of
// the file tells nothing.
bool TenuConcorde(const TkEnvoiTenu& ATenu, const QString& AEmpreinte, const std::optional<TkFacture>& AFacture) {
    if (!ATenu.Empreinte.isEmpty()) return ATenu.Empreinte == AEmpreinte;
    if (!AFacture) return false;
    bool dit = false;
    const auto comparer = [&dit](bool ADonne, bool AEgal) {
        dit = dit || ADonne;
        return !ADonne || AEgal;
    };
    const TkFePartie& a = AFacture->Acheteur;
    const QString acheteur = ATenu.Acheteur.trimmed();
    return comparer(!ATenu.Date.EstVide(), ATenu.Date.Jours() == AFacture->DateEmission.Jours()) &&
           comparer(ATenu.TotalHt.has_value(), ATenu.TotalHt == AFacture->TotalHt) &&
           comparer(ATenu.TotalTva.has_value(), ATenu.TotalTva == AFacture->TotalTva) &&
           comparer(!acheteur.isEmpty(), acheteur == a.IdentifiantLegal.Valeur.trimmed() || acheteur == a.Identifiant.Valeur.trimmed() ||
                                             acheteur == a.NumeroTva.trimmed()) &&
           dit;
}

}  // namespace

QString EnvoyerFichier(const TkReglagesPlateforme& AReglages, const QByteArray& AOctets, const QString& ASyntaxe,
                       const QString& AReference, bool ADemanderAvant, const QStringList& AAutres, bool ARefuseEnDouble,
                       bool* AAbsent, bool ARienTenu, TkTenuIndecis* AIndecis, const QString& ATenuNonMontre) {
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client)
        throw EkBase(Traduire(QStringLiteral("L'entreprise est réglée pour le dépôt à la main : aucune plateforme à qui envoyer.")));
    const QString nom = client->Nom();
    // An earlier send of this file is recorded (a lost answer, a cut, an
    // older base, even where the user said since that the platform showed
    // nothing): a held file may be its own.
    const bool dejaEnvoye = ADemanderAvant || ARefuseEnDouble || ARienTenu;
    const QString empreinte = EmpreinteOctets(AOctets);
    const std::optional<TkFacture> facture = FactureDesOctets(AOctets);
    // A file another flow holds is not this one, whatever the platform says of it.
    const auto ceFichier = [&](const TkEnvoiTenu& ATenu) { return !AAutres.contains(ATenu.Id) && TenuConcorde(ATenu, empreinte, facture); };
    // Nothing tells whether a held file is this one: the platform gives
    // neither its fingerprint nor anything of the invoice that can be
    // compared with this file.
    const auto indiscernable = [&](const TkEnvoiTenu& ATenu) {
        if (AAutres.contains(ATenu.Id) || !ATenu.Empreinte.isEmpty()) return false;
        return !facture || (ATenu.Date.EstVide() && !ATenu.TotalHt && !ATenu.TotalTva && ATenu.Acheteur.trimmed().isEmpty());
    };
    // The first held file that is this one.
    const auto lePropre = [&](const QList<TkEnvoiTenu>& ATenus) {
        for (const TkEnvoiTenu& t : ATenus)
            if (ceFichier(t)) return t.Id;
        return QString();
    };
    // The first held file that cannot be told apart from this one.
    const auto leDouteux = [&](const QList<TkEnvoiTenu>& ATenus) -> std::optional<TkEnvoiTenu> {
        for (const TkEnvoiTenu& t : ATenus)
            if (indiscernable(t)) return t;
        return std::nullopt;
    };
    // A held file that is not this one: another flow's first.
    const auto unAutre = [&](const QList<TkEnvoiTenu>& ATenus) {
        for (const TkEnvoiTenu& t : ATenus)
            if (AAutres.contains(t.Id)) return t.Id;
        for (const TkEnvoiTenu& t : ATenus)
            if (!ceFichier(t)) return t.Id;
        return QString();
    };
    const auto adopter = [&](const QString& AId) {
        Journaliser(Format(QStringLiteral("Facture %s déjà reçue par la plateforme sous l'identifiant %s : pas de second envoi"),
                           {AReference, AId}));
        return AId;
    };
    const auto refuser = [&](const QString& AIdTenu, int ACodeHttp) {
        Journaliser(Format(QStringLiteral("Facture %s refusée par la plateforme : elle tient déjà un autre fichier sous ce numéro, "
                                          "identifiant %s"),
                           {AReference, TexteExterieur(AIdTenu)}));
        EPlateformeFe refus(FormatTraduit(QStringLiteral("%s détient déjà un autre fichier sous le numéro %s (son identifiant %s) et "
                                                         "refuse d'en recevoir un second : ce fichier ne lui est pas remis. Pour "
                                                         "corriger la facture, suivez la procédure de %s pour une facture corrigée, ou "
                                                         "émettez un avoir qui l'annule, puis une nouvelle facture."),
                                          {nom, AReference, TexteExterieur(AIdTenu), nom}));
        refus.CodeHttp = ACodeHttp;
        refus.IdTenu = AIdTenu;
        return refus;
    };
    // Whether what the platform holds is this file cannot be told: nothing
    // leaves and nothing is called refused; the user is asked. A holder
    // only a refusal named (ANonMontre) is said as such: it is not shown.
    const auto indecis = [&](const TkEnvoiTenu& ATenu, bool ANonMontre = false) {
        if (AIndecis) {
            AIndecis->Pose = true;
            AIndecis->Tenu = ATenu;
            AIndecis->NonMontre = ANonMontre;
        }
        Journaliser(ATenu.Id.isEmpty()
                        ? Format(QStringLiteral("Facture %s : la plateforme ne montre aucun fichier sous ce numéro ; rien n'est renvoyé "
                                                "sans l'utilisateur"),
                                 {AReference})
                    : ANonMontre
                        ? Format(QStringLiteral("Facture %s : la plateforme tient sous ce numéro le fichier %s, que sa recherche ne "
                                                "montre pas ; rien n'est renvoyé ni adopté"),
                                 {AReference, TexteExterieur(ATenu.Id)})
                        : Format(QStringLiteral("Facture %s : la plateforme tient sous ce numéro le fichier %s sans rien en dire qui "
                                                "le distingue de celui-ci ; rien n'est renvoyé sans l'utilisateur"),
                                 {AReference, TexteExterieur(ATenu.Id)}));
        EPlateformeFe doute(ATenu.Id.isEmpty()
                                ? FormatTraduit(QStringLiteral("%s ne montre aucun fichier sous le numéro %s, mais sa recherche peut être en "
                                                               "retard sur ses dépôts : l'envoi reste à vérifier, et le fichier ne lui "
                                                               "est pas renvoyé sans votre accord."),
                                                {nom, AReference})
                            : ANonMontre
                                ? FormatTraduit(QStringLiteral("%s détient sous le numéro %s un fichier (son identifiant %s) que sa "
                                                               "recherche ne montre pas : rien ne dit si c'est celui de cette facture. "
                                                               "L'envoi reste à vérifier, et le fichier ne lui est pas renvoyé sans "
                                                               "votre accord."),
                                                {nom, AReference, TexteExterieur(ATenu.Id)})
                                : FormatTraduit(QStringLiteral("%s détient un fichier sous le numéro %s (son identifiant %s) sans en dire "
                                                               "assez pour savoir si c'est celui de cette facture : l'envoi reste à "
                                                               "vérifier, et le fichier ne lui est pas renvoyé sans votre accord."),
                                                {nom, AReference, TexteExterieur(ATenu.Id)}));
        doute.Incertain = true;
        return doute;
    };
    const auto nonMontre = [&](const QString& AId) {
        TkEnvoiTenu t;
        t.Id = AId;
        return indecis(t, true);
    };
    if ((ADemanderAvant || ARefuseEnDouble) && !ARienTenu) {
        QList<TkEnvoiTenu> tenus;
        try {
            tenus = client->ChercherEnvois(AReference);
        } catch (const EPlateformeFe& e) {
            // A search changes nothing at the platform: whatever its failure,
            // no file left, and the send stays as uncertain as it was.
            throw EPlateformeFe(FormatTraduit(QStringLiteral("La vérification de l'envoi de la facture %s à %s n'a pas abouti (%s) : "
                                                             "l'envoi reste à vérifier ; « Vérifier l'envoi à %s » la reprendra."),
                                              {AReference, AReglages.NomPlateforme(), SansPoint(e.Message()), AReglages.NomPlateforme()}));
        }
        if (const QString tenu = lePropre(tenus); !tenu.isEmpty()) return adopter(tenu);
        // The holder a refusal named before: still not shown, nothing more
        // is learnt, and an upload would only be refused for it again.
        if (!ATenuNonMontre.isEmpty()) {
            const auto t = std::find_if(tenus.cbegin(), tenus.cend(), [&](const TkEnvoiTenu& T) { return T.Id == ATenuNonMontre; });
            if (t == tenus.cend()) throw nonMontre(ATenuNonMontre);
            if (!indiscernable(*t)) throw refuser(t->Id, 409);
            throw indecis(*t);
        }
        if (const std::optional<TkEnvoiTenu> douteux = leDouteux(tenus)) throw indecis(*douteux);
        // Nothing at all under the number: a search may lag behind the
        // uploads, and the lost answer may have left the file there.
        if (tenus.isEmpty()) throw indecis(TkEnvoiTenu());
        // Refused before as a second file under its number: sent again,
        // it would be refused again.
        if (ARefuseEnDouble) throw refuser(unAutre(tenus), 409);
        // Each file held is told apart from this one.
        if (AAbsent) *AAbsent = true;
    }
    if (ARienTenu && AAbsent) *AAbsent = true;
    QString id;
    try {
        id = client->Envoyer(AOctets, ASyntaxe, AReference);
    } catch (const EPlateformeFe& e) {
        if (e.IdTenu.isEmpty() && e.CodeHttp != 409) throw;
        if (AAbsent) *AAbsent = false;
        if (AAutres.contains(e.IdTenu)) throw refuser(e.IdTenu, e.CodeHttp);
        // Refused for a file held under the number: which one, its listing says.
        QList<TkEnvoiTenu> tenus;
        try {
            tenus = client->ChercherEnvois(AReference);
        } catch (const EPlateformeFe& r) {
            Journaliser(Format(QStringLiteral("Facture %s : ce que la plateforme tient sous ce numéro n'a pas pu être lu (%s)"),
                               {AReference, r.Message()}));
        }
        if (!e.IdTenu.isEmpty()) {
            const auto t = std::find_if(tenus.cbegin(), tenus.cend(), [&](const TkEnvoiTenu& T) { return T.Id == e.IdTenu; });
            if (t != tenus.cend() && ceFichier(*t)) return adopter(e.IdTenu);
            if (t != tenus.cend() && !indiscernable(*t)) throw refuser(e.IdTenu, e.CodeHttp);
            // Not listed (a search behind its uploads, or unreadable), or
            // listed without anything that tells it apart. With no send of
            // this file recorded before, it is another's.
            if (!dejaEnvoye) throw refuser(e.IdTenu, e.CodeHttp);
            // An earlier send may have left it: the user is asked, and a
            // holder the listing does not show cannot be taken for it.
            if (t == tenus.cend()) throw nonMontre(e.IdTenu);
            throw indecis(*t);
        } else {
            if (const QString tenu = lePropre(tenus); !tenu.isEmpty()) return adopter(tenu);
            if (const std::optional<TkEnvoiTenu> douteux = leDouteux(tenus))
                throw dejaEnvoye ? indecis(*douteux) : refuser(douteux->Id, e.CodeHttp);
            if (const QString autre = unAutre(tenus); !autre.isEmpty()) throw refuser(autre, e.CodeHttp);
        }
        // Whether the file held is this one is unknown: the caller notes the
        // send to check, and the check never sends the file again.
        EPlateformeFe doute(e.Message());
        doute.CodeHttp = 409;
        throw doute;
    }
    // A platform that answers a known reference with the invoice it holds
    // has not taken this file either.
    if (AAutres.contains(id)) throw refuser(id, 0);
    return id;
}

QStringList IdentifiantsDesAutresFlux(TkBase& ABase, qint64 AIdFlux) {
    QStringList r;
    {
        TkRequete q = ABase.Requete(QStringLiteral("SELECT F.ID_PLATEFORME FROM FLUX F, FLUX C WHERE C.ID = ? AND F.ID <> C.ID "
                                                   "AND F.SENS = 'EMIS' AND F.ID_PLATEFORME IS NOT NULL "
                                                   "AND (F.ID_FACTURE = C.ID_FACTURE OR F.NUMERO_FACTURE = C.NUMERO_FACTURE)"),
                                    {AIdFlux});
        while (q.Suivante()) r << q.Texte(QStringLiteral("ID_PLATEFORME"));
    }
    // The files the user named another's, when asked about this flow's.
    TkRequete q = ABase.Requete(QStringLiteral("SELECT CONTENU FROM JOURNAL WHERE GENRE = 'ENVOI_TENU_AUTRE' AND OBJET = 'FLUX' AND "
                                               "ID_OBJET = ?"),
                                {AIdFlux});
    while (q.Suivante())
        if (const QString id = q.Texte(QStringLiteral("CONTENU")).section(QLatin1Char('\n'), 1, 1); !id.isEmpty() && !r.contains(id))
            r << id;
    return r;
}
