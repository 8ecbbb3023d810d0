// The main window's placement: restored from the settings onto the nearest
// screen's available area (a damaged one ignored), and saved with the theme.
#include "Kelto.Principale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <optional>

#include "Hote.Ini.h"
#include "Kelto.Outils.h"
#include "Kelto.Theme.h"

// ---------------------------------------------------------------- placement

namespace {
// The available area nearest to a rectangle: the screen holding its centre,
// else the one closest to it.
QRect ZoneDisponiblePres(const QRect& R) {
    const QPoint centre = R.center();
    QRect meilleure;
    qint64 distance = -1;
    for (const QScreen* ecran : QGuiApplication::screens()) {
        const QRect zone = ecran->availableGeometry();
        if (zone.contains(centre)) return zone;
        const qint64 dx = std::max({qint64(zone.left()) - centre.x(), qint64(0), qint64(centre.x()) - zone.right()});
        const qint64 dy = std::max({qint64(zone.top()) - centre.y(), qint64(0), qint64(centre.y()) - zone.bottom()});
        const qint64 d = dx * dx + dy * dy;
        if (distance < 0 || d < distance) {
            distance = d;
            meilleure = zone;
        }
    }
    return meilleure;
}

QRect SurLaZone(QRect R, const QRect& AZone) {
    if (AZone.isEmpty()) return R;
    R.setWidth(std::min(R.width(), AZone.width()));
    R.setHeight(std::min(R.height(), AZone.height()));
    if (R.right() > AZone.right()) R.moveRight(AZone.right());
    if (R.bottom() > AZone.bottom()) R.moveBottom(AZone.bottom());
    if (R.left() < AZone.left()) R.moveLeft(AZone.left());
    if (R.top() < AZone.top()) R.moveTop(AZone.top());
    return R;
}

// Far beyond any desktop, and small enough that no sum of two overflows.
constexpr int PlacementMax = 1 << 20;

// The value of the key, ADefaut when absent; nothing when it is not a whole
// number between AMin and PlacementMax.
std::optional<int> EntierLu(const TkFichierIni& AIni, const QString& ACle, int ADefaut, int AMin) {
    const QString absent = QStringLiteral("\x01");
    const QString texte = AIni.Lire(QStringLiteral("Fenetre"), ACle, absent);
    if (texte == absent) return ADefaut;
    bool ok = false;
    const int v = texte.trimmed().toInt(&ok);
    if (!ok || v < AMin || v > PlacementMax) return std::nullopt;
    return v;
}
}  // namespace

void TkFormPrincipale::RestaurerPlacement() {
    TkFichierIni ini;
    try {
        ini.Charger(FIniFichier);
    } catch (const Exception&) {
        return;
    }
    const QString absent = QStringLiteral("\x01");
    bool section = false;
    for (const char* cle : {"Gauche", "Haut", "Largeur", "Hauteur", "Agrandie"})
        section = section || ini.Lire(QStringLiteral("Fenetre"), QLatin1String(cle), absent) != absent;
    if (!section) return;
    const QRect actuel = geometry();
    const std::optional<int> gauche = EntierLu(ini, QStringLiteral("Gauche"), actuel.left(), -PlacementMax);
    const std::optional<int> haut = EntierLu(ini, QStringLiteral("Haut"), actuel.top(), -PlacementMax);
    const std::optional<int> largeur = EntierLu(ini, QStringLiteral("Largeur"), actuel.width(), 1);
    const std::optional<int> hauteur = EntierLu(ini, QStringLiteral("Hauteur"), actuel.height(), 1);
    // A damaged placement is not half applied: the window stays centred at its
    // default size, and that is what closing saves.
    if (gauche && haut && largeur && hauteur) {
        QRect r(*gauche, *haut, *largeur, *hauteur);
        r.setWidth(std::max(r.width(), minimumWidth()));
        r.setHeight(std::max(r.height(), minimumHeight()));
        setGeometry(SurLaZone(r, ZoneDisponiblePres(r)));
    } else {
        Journaliser(QStringLiteral("Placement de la fenêtre hors limites dans les réglages : ignoré"));
    }
    const QString agrandie = ini.Lire(QStringLiteral("Fenetre"), QStringLiteral("Agrandie")).trimmed();
    if (agrandie == QLatin1String("1") || agrandie.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TkFormPrincipale::EnregistrerPlacement() {
    try {
        // Read afresh: what was written meanwhile through the settings stays.
        TkFichierIni ini;
        ini.Charger(FIniFichier);
        ini.Ecrire(QStringLiteral("Poste"), QStringLiteral("Theme"), CleDuTheme(ThemeCourant));
        const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
        if (normal.isValid()) {
            ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Gauche"), QString::number(normal.left()));
            ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Haut"), QString::number(normal.top()));
            ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Largeur"), QString::number(normal.width()));
            ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Hauteur"), QString::number(normal.height()));
        }
        ini.Ecrire(QStringLiteral("Fenetre"), QStringLiteral("Agrandie"), isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
        ini.Enregistrer(FIniFichier);
    } catch (...) {
        // The placement is a comfort: a failed save never stops the closing.
    }
}
