// What the platform holds under an invoice number, asked before a send whose
// answer was lost and after a send refused for a file held under the number:
// a held file is this flow's own only when what the platform says of it
// matches this file, never because it bears the number.
#include "Kelto.Plateforme.h"

#include <algorithm>
#include <optional>

#include "Hote.Format.h"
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
                       bool* AAbsent) {
    const std::unique_ptr<TkPlateformeFe> client = CreerPlateforme(AReglages);
    if (!client)
        throw EkBase(Traduire(QStringLiteral("L'entreprise est réglée pour le dépôt à la main : aucune plateforme à qui envoyer.")));
    const QString nom = client->Nom();
    const QString empreinte = EmpreinteOctets(AOctets);
    const std::optional<TkFacture> facture = FactureDesOctets(AOctets);
    // A file another flow holds is not this one, whatever the platform says of it.
    const auto ceFichier = [&](const TkEnvoiTenu& ATenu) { return !AAutres.contains(ATenu.Id) && TenuConcorde(ATenu, empreinte, facture); };
    // The first held file that is this one.
    const auto lePropre = [&](const QList<TkEnvoiTenu>& ATenus) {
        for (const TkEnvoiTenu& t : ATenus)
            if (ceFichier(t)) return t.Id;
        return QString();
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
                           {AReference, AIdTenu}));
        EPlateformeFe refus(FormatTraduit(QStringLiteral("%s détient déjà un autre fichier sous le numéro %s (son identifiant %s) et "
                                                         "refuse d'en recevoir un second : ce fichier ne lui est pas remis. Pour "
                                                         "corriger la facture, suivez la procédure de %s pour une facture corrigée, ou "
                                                         "émettez un avoir qui l'annule, puis une nouvelle facture."),
                                          {nom, AReference, AIdTenu, nom}));
        refus.CodeHttp = ACodeHttp;
        refus.IdTenu = AIdTenu;
        return refus;
    };
    if (ADemanderAvant || ARefuseEnDouble) {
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
        if (ARefuseEnDouble) {
            // Refused before as a second file under its number: sent again,
            // it would be refused again.
            if (const QString autre = unAutre(tenus); !autre.isEmpty()) throw refuser(autre, 409);
            throw EPlateformeFe(FormatTraduit(QStringLiteral("%s a refusé la facture %s parce qu'elle détient déjà un fichier sous ce "
                                                             "numéro, et sa recherche n'en montre aucun : le fichier ne lui est pas "
                                                             "renvoyé, l'envoi reste à vérifier. Voyez sur le portail de %s ce "
                                                             "qu'elle détient sous ce numéro."),
                                              {nom, AReference, nom}));
        }
        // Nothing held could be this file: each is another flow's, or the
        // platform says enough of it to tell it apart.
        if (AAbsent)
            *AAbsent = std::none_of(tenus.begin(), tenus.end(), [&](const TkEnvoiTenu& t) {
                return !AAutres.contains(t.Id) && t.Empreinte.isEmpty() && t.Date.EstVide() && !t.TotalHt && !t.TotalTva &&
                       t.Acheteur.trimmed().isEmpty();
            });
    }
    QString id;
    try {
        id = client->Envoyer(AOctets, ASyntaxe, AReference);
    } catch (const EPlateformeFe& e) {
        if (e.IdTenu.isEmpty() && e.CodeHttp != 409) throw;
        if (AAutres.contains(e.IdTenu)) throw refuser(e.IdTenu, e.CodeHttp);
        // Refused for a file held under the number: which one, its listing says.
        QList<TkEnvoiTenu> tenus;
        bool liste = true;
        try {
            tenus = client->ChercherEnvois(AReference);
        } catch (const EPlateformeFe& r) {
            liste = false;
            Journaliser(Format(QStringLiteral("Facture %s : ce que la plateforme tient sous ce numéro n'a pas pu être lu (%s)"),
                               {AReference, r.Message()}));
        }
        if (!e.IdTenu.isEmpty()) {
            for (const TkEnvoiTenu& t : std::as_const(tenus))
                if (t.Id == e.IdTenu && ceFichier(t)) return adopter(e.IdTenu);
            if (liste) throw refuser(e.IdTenu, e.CodeHttp);
        } else {
            if (const QString tenu = lePropre(tenus); !tenu.isEmpty()) return adopter(tenu);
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
    TkRequete q = ABase.Requete(QStringLiteral("SELECT F.ID_PLATEFORME FROM FLUX F, FLUX C WHERE C.ID = ? AND F.ID <> C.ID "
                                               "AND F.SENS = 'EMIS' AND F.ID_PLATEFORME IS NOT NULL "
                                               "AND (F.ID_FACTURE = C.ID_FACTURE OR F.NUMERO_FACTURE = C.NUMERO_FACTURE)"),
                                {AIdFlux});
    while (q.Suivante()) r << q.Texte(QStringLiteral("ID_PLATEFORME"));
    return r;
}
