#include "Kelto.Session.h"

#include "Hote.Ini.h"
#include "Kelto.Outils.h"
#include "Orv.Langue.h"

QString LireReglage(const QString& ASection, const QString& ACle, const QString& ADefaut) {
    try {
        TkFichierIni ini;
        ini.Charger(FichierReglages());
        return ini.Lire(ASection, ACle, ADefaut);
    } catch (...) {
        return ADefaut;
    }
}

void EcrireReglage(const QString& ASection, const QString& ACle, const QString& AValeur) {
    try {
        const QString chemin = FichierReglages();
        TkFichierIni ini;
        ini.Charger(chemin);
        ini.Ecrire(ASection, ACle, AValeur);
        ini.Enregistrer(chemin);
    } catch (const Exception& e) {
        Journaliser(FormatTraduit(QStringLiteral("Réglage [%s] %s non écrit : %s"), {ASection, ACle, e.Message()}));
    } catch (const std::exception& e) {
        Journaliser(FormatTraduit(QStringLiteral("Réglage [%s] %s non écrit : %s"), {ASection, ACle, e.what()}));
    }
}
