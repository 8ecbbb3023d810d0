/*
 * Provides the parts from which the program's forms are made: readers and writers of amounts and
 * dates, painted texts and notices, a layout cursor and a scrolling surface. A layout pass begins
 * with Commencer, which empties the surface's list of cards and captions; the cursor then moves
 * down the page, giving controls their geometry and registering what the surface has to paint
 * around them. TkDefilement shows that surface through its own area by moving it up by the scroll
 * position, and a focus hook brings the control being used into view. Heights are measured ahead
 * of painting, so the HauteurPour methods and their paintEvent must keep to the same fonts, widths
 * and gaps.
 */
#include "Kelto.Formulaire.h"

#include <QApplication>
#include <QChildEvent>
#include <QDateTime>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "Hote.FormatNombres.h"
#include "Kelto.Dialogue.h"
#include "Kelto.HorsDuFil.h"
#include "Kelto.Theme.h"
#include "Orv.Langue.h"

// ---- Liveness token --------------------------------------------------------

bool TkJeton::Vivant() const { return FVivant; }
void TkJeton::Eteindre() { FVivant = false; }
// Handed out as a shared pointer, so the token lives as long as its last holder and can still be
// asked after Eteindre().
std::shared_ptr<IkJeton> NouveauJeton() { return std::make_shared<TkJeton>(); }

// ---- Helpers ----------------------------------------------------------------


TkColonne NouvelleColonne(const QString& ATitre, int ALargeur, int AAlignement, int AMasquage) {
    // Filled by position: the order must follow the fields of TkColonne.
    return TkColonne{ATitre, ALargeur, AAlignement, AMasquage};
}

TkRangee NouvelleRangee(qint64 AId, const QStringList& ACellules) {
    TkRangee r;
    r.Id = AId;
    r.Cellules = ACellules;
    return r;
}

float HauteurTexte(const QString& ATexte, float ATaille, int AStyle, float ALargeur) {
    // An empty text, or a width that leaves no room for one, takes no height.
    if (ATexte.isEmpty() || ALargeur <= 1) return 0;
    // Same font and wrapping flags as DessinerTexteAvecRetour, so the height measured is the
    // height drawn; a change in one belongs in the other.
    const QFontMetricsF mesures(PoliceEnPixels(PoliceTexte, ATaille, AStyle));
    const QRectF r =
        mesures.boundingRect(QRectF(0, 0, ALargeur, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ATexte);
    return static_cast<float>(r.height());
}

void DessinerTexteAvecRetour(QPainter& G, const QString& ATexte, float ATaille, int AStyle, const QColor& ACouleur,
                             const QRectF& R) {
    if (ATexte.isEmpty()) return;
    // The caller's font and pen come back with restore().
    G.save();
    G.setFont(PoliceEnPixels(PoliceTexte, ATaille, AStyle));
    G.setPen(QColor::fromRgba(CouleurArgb(ACouleur, 255)));
    G.drawText(R, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ATexte);
    G.restore();
}

bool LireMontantSaisi(const QString& ATexte, double& AValeur) {
    QString erreur;
    return LireMontantSaisi(ATexte, AValeur, erreur);
}

bool LireMontantSaisi(const QString& ATexte, double& AValeur, QString& AErreur) {
    // There are three outcomes: true with the amount, false with an empty AErreur when nothing was
    // typed, and false with a message when the text is no usable amount. AValeur is 0 in both
    // false cases.
    AValeur = 0;
    AErreur.clear();
    QString reste;
    for (QChar c : ATexte.trimmed()) {
        if (c == QLatin1Char(',')) reste += QLatin1Char('.');
        else if (c == QLatin1Char(' ') || c == QChar(0xA0) || c == QChar(0x202F) || c == QChar(0x20AC)) continue;
        else reste += c;
    }
    // Nothing typed is not a mistake, so no message is set; a lone euro sign also ends here.
    if (reste.isEmpty()) return false;
    // Only digits, one separator and a sign: an exponent ("1,5e308") is no amount a person types.
    const bool chiffres = std::all_of(reste.cbegin(), reste.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
               c == QLatin1Char('+');
    });
    bool ok = false;
    const double v = chiffres ? reste.toDouble(&ok) : 0;
    // An infinite or undefined amount must never reach the money type.
    if (!ok || !std::isfinite(v)) {
        AErreur = Traduire(QStringLiteral("Écrivez le nombre en chiffres, par exemple 1 234,50."));
        return false;
    }
    // The limit itself is still accepted, and the absolute value makes it hold for negative
    // amounts too.
    if (std::fabs(v) > TkMontant::LimiteAbsolue) {
        AErreur = FormatTraduit(QStringLiteral("Le nombre dépasse %s, le plus grand que le programme sait compter."),
                                {FormaterFlottant(TkMontant::LimiteAbsolue, QStringLiteral("#,##0"))});
        return false;
    }
    AValeur = v;
    return true;
}

QString FormaterNombre(double X, int ADecimales) {
    // ADecimales is the number of decimals always shown, with optional ones after them: 2 gives
    // "0.00##", and 0 or less gives "0.####".
    const QString motif = ADecimales <= 0 ? QStringLiteral("0.####")
                                          : QStringLiteral("0.") + QString(ADecimales, QLatin1Char('0')) +
                                                QStringLiteral("##");
    return FormaterFlottant(X, motif);
}

QString FormaterMontant(TkMontant AMontant) {
    QString texte = FormaterMontant(AMontant, QStringLiteral("#,##0.00"));
    // Whatever space the formatter puts between thousands becomes a no-break space, so that
    // wrapped text does not split a number.
    texte.replace(QChar(0x202F), QChar(0xA0));
    texte.replace(QLatin1Char(' '), QChar(0xA0));
    return texte + QStringLiteral(" €");
}

bool LireDateSaisie(const QString& ATexte, TkDate& AD) {
    // The date stays empty unless every test below passes, so a refusal also clears what the
    // caller had.
    AD = TkDate();
    // One or two digits for day and month, two or four for the year. The two separators need not
    // be the same.
    static const QRegularExpression forme(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = forme.match(ATexte.trimmed());
    if (!m.hasMatch()) return false;
    // Day, month, year: the order in which the program writes its dates, whatever the system's.
    const int jour = m.captured(1).toInt(), mois = m.captured(2).toInt();
    const QString an = m.captured(3);
    // Two digits mean this century: "1/2/24" is 1 February 2024. Four digits are taken as they
    // stand and must then fall within 2000 to 2100.
    const int annee = an.size() == 2 ? 2000 + an.toInt() : an.toInt();
    if (annee < 2000 || annee > 2100) return false;
    // The pattern lets 31/02 or a month 13 through; whether the day exists is left to Encoder,
    // whose empty result is refused next.
    const TkDate d = TkDate::Encoder(annee, mois, jour);
    if (d.EstVide()) return false;
    AD = d;
    return true;
}

QString FormaterDate(TkDate AD) {
    if (AD.EstVide()) return QString();
    return AD.VersQDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QString FormaterDateHeureIso(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    if (texte.isEmpty()) return QString();
    QDateTime moment = QDateTime::fromString(texte, Qt::ISODateWithMs);
    // A text that is no ISO moment is given back as it came, so the reader still sees something.
    if (!moment.isValid()) return ATexte;
    // Converted before date and time are split, because the day can change as well: 23:30 UTC is
    // 00:30 of the next day one hour further east.
    moment = moment.toLocalTime();
    return FormaterDate(TkDate::DeQDate(moment.date())) + QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm"));
}

void MontrerControleActif(QWidget* AControle) {
    QWidget* enfant = nullptr;
    // Climbs from the control to the surface of a scroll host, with enfant one step behind. What
    // gets shown is thus the surface's direct child, so a field is brought into view whole and not
    // just the editor inside it. When the surface itself has the focus, enfant is null and nothing
    // scrolls.
    for (QWidget* w = AControle; w; enfant = w, w = w->parentWidget()) {
        auto* surface = dynamic_cast<TkSurface*>(w);
        if (!surface) continue;
        auto* hote = dynamic_cast<TkDefilement*>(surface->parentWidget());
        if (!hote) continue;
        if (enfant) hote->Montrer(enfant);
        return;
    }
}

void SuivreControleActif() {
    static bool fait = false;
    // One connection serves the whole program, however often this is called. Without an
    // application the flag stays unset, so a later call can still connect.
    if (fait || !qApp) return;
    fait = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* AMaintenant) {
        // The new focus widget is null when the focus leaves the program's windows.
        if (AMaintenant) MontrerControleActif(AMaintenant);
    });
}

void AppliquerThemeArbre(QWidget* AControle) {
    if (!AControle) return;
    // A field is handed the theme explicitly; for the other controls a repaint is asked for. The
    // recursion below reaches widgets at every depth.
    if (auto* champ = dynamic_cast<TkChamp*>(AControle)) champ->AppliquerTheme();
    AControle->update();
    for (QObject* o : AControle->children())
        if (auto* w = qobject_cast<QWidget*>(o)) AppliquerThemeArbre(w);
}

// ---- Value and notice -------------------------------------------------------

TkValeur::TkValeur(QWidget* AOwner) : QWidget(AOwner) {
    setFocusPolicy(Qt::NoFocus);
    resize(120, 24);
}

void TkValeur::SetTexte(const QString& AValeur) {
    if (AValeur == FTexte) return;
    FTexte = AValeur;
    update();
}

void TkValeur::SetCouleur(const QColor& AValeur) {
    if (AValeur == FCouleur) return;
    FCouleur = AValeur;
    update();
}

int TkValeur::HauteurPour(int ALargeur) const {
    const double s = EchelleDe(this);
    // Without wrapping the width plays no part: a text size of 13 gives 24 at scale 1.
    if (!FRetour) return ArrondiPres((FTaille + 11) * s);
    const float texte = HauteurTexte(FTexte, static_cast<float>(FTaille * s), FGras ? 1 : 0, static_cast<float>(ALargeur));
    // A wrapped text gets 4 more than its measured height and at least 22: a 40-pixel text gives
    // 44, and an empty one 22.
    return std::max(ArrondiPres(22 * s), static_cast<int>(std::ceil(texte)) + ArrondiPres(4 * s));
}

void TkValeur::paintEvent(QPaintEvent*) {
    if (FTexte.isEmpty() || width() <= 0 || height() <= 0) return;
    const double s = EchelleDe(this);
    // A colour set explicitly wins; otherwise it depends on whether the text stands on the page or
    // on a card.
    const QColor couleur = FCouleur.isValid() ? FCouleur : FSurPage ? CouleurTextePage : CouleurTexte2;
    QPainter g(this);
    g.setRenderHint(QPainter::TextAntialiasing);
    const float taille = static_cast<float>(FTaille * s);
    if (FRetour)
        DessinerTexteAvecRetour(g, FTexte, taille, FGras ? 1 : 0, couleur, QRectF(0, 0, width(), height() + 4));
    else
        DessinerTexte(g, FTexte, PoliceTexte, taille, FGras ? 1 : 0, couleur, QRectF(0, 0, width(), height()),
                      FAlignement, 1);
}

QColor CouleurDuGenre(TkGenreAvis AGenre) {
    switch (AGenre) {
        case TkGenreAvis::avSucces: return CouleurSucces;
        case TkGenreAvis::avAttention: return CouleurAttention;
        case TkGenreAvis::avErreur: return CouleurErreur;
        // Information shares the return after the switch, as would a value outside the
        // enumeration. With no default label, a compiler can warn about a kind that was forgotten.
        case TkGenreAvis::avInfo: break;
    }
    return CouleurAccent;
}

// The codes lie in Unicode's private use area, so they have a shape only in the icon font and must
// be drawn with PoliceGlyphes().
char16_t GlypheDuGenre(TkGenreAvis AGenre) {
    switch (AGenre) {
        case TkGenreAvis::avSucces: return 0xE73E;
        case TkGenreAvis::avAttention: return 0xE7BA;
        case TkGenreAvis::avErreur: return 0xEA39;
        case TkGenreAvis::avInfo: break;
    }
    return 0xE946;
}

// While this hook is empty, notices show no link to a rule, and both measuring and painting leave
// out the room for it.
std::function<void(const QString& ACle)> OuvrirCarteAide;

TkAvis::TkAvis(QWidget* AOwner) : QWidget(AOwner) {
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over the link.
    setMouseTracking(true);
    resize(300, 60);
}

void TkAvis::Definir(TkGenreAvis AGenre, const QString& ATitre, const QStringList& ALignes, const QString& ATitreSuite,
                     const QStringList& ASuite) {
    FGenre = AGenre;
    FTitre = ATitre;
    FLignes = ALignes;
    FTitreSuite = ATitreSuite;
    FSuite = ASuite;
    // Only a repaint: the notice keeps its size, so the caller has to ask HauteurPour again when
    // the new text needs another height.
    update();
}

void TkAvis::SetCarte(const QString& AValeur) {
    if (AValeur == FCarte) return;
    FCarte = AValeur;
    update();
}

namespace {
// What the title of a notice takes beyond its one line: a title too long for
// its line wraps.
double SurplusDuTitre(const QString& ATitre, int ALargeur, bool ARegle, double s) {
    // These two margins must equal those in paintEvent; the wider one leaves the right side of the
    // line to the rule link.
    const double marge = ARegle ? 180 : 70;
    const float largeur = static_cast<float>(ALargeur - marge * s);
    if (ATitre.isEmpty() || QFontMetricsF(PoliceEnPixels(PoliceTexte, static_cast<float>(14 * s), 1)).horizontalAdvance(ATitre) <= largeur)
        return 0;
    // The 24 of the first line are already counted by the callers, and 4 are added as room. At
    // scale 1 a title measured at 38 adds 18.
    return std::max(0.0, static_cast<double>(HauteurTexte(ATitre, static_cast<float>(14 * s), 1, largeur)) - 24 * s + 4 * s);
}
}  // namespace

int TkAvis::HauteurPour(int ALargeur) const {
    const double s = EchelleDe(this);
    // The lines start 64 from the left, after their bullet, and stop 16 before the right edge.
    const float w = static_cast<float>(ALargeur - 80 * s);
    const float taille = static_cast<float>(12.5 * s);
    // At scale 1, a one-line title and one line of 17 give 16 + 24 + 17 + 6 + 10 = 73.
    double h = 16 * s + 24 * s + SurplusDuTitre(FTitre, ALargeur, !FCarte.isEmpty() && OuvrirCarteAide != nullptr, s);
    for (const QString& l : FLignes) h += HauteurTexte(l, taille, 0, w) + 6 * s;
    if (!FSuite.isEmpty()) {
        // 32 for the second heading, the same total as the 8 before it and the 24 after it in
        // paintEvent.
        h += 10 * s + 22 * s;
        for (const QString& l : FSuite) h += HauteurTexte(l, taille, 0, w) + 6 * s;
    }
    // The sum of scaled lengths may land a hair above a whole pixel.
    return static_cast<int>(std::ceil(h + 10 * s - 1e-4));
}

void TkAvis::paintEvent(QPaintEvent*) {
    const int largeur = width(), hauteur = height();
    if (largeur <= 0 || hauteur <= 0) return;
    const double s = EchelleDe(this);
    const QColor k = CouleurDuGenre(FGenre);
    const float w = static_cast<float>(largeur - 80 * s);
    const float taille = static_cast<float>(12.5 * s);
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    DessinerArrondi(g, QRectF(0.5, 0.5, largeur - 1, hauteur - 1), static_cast<float>(12 * s),
                    MelangerCouleurs(CouleurCarte, k, 0.08), MelangerCouleurs(CouleurSurvol, k, 0.6));
    DessinerTexte(g, QString(QChar(GlypheDuGenre(FGenre))), PoliceGlyphes(), static_cast<float>(18 * s), 0, k,
                  QRectF(18 * s, 14 * s, 26 * s, 26 * s), 0, 1);
    // Rebuilt at each painting, and read by the mouse handlers; an empty rectangle means there is
    // no link to hover or click.
    FRectRegle = QRect();
    if (!FCarte.isEmpty() && OuvrirCarteAide) {
        const int gauche = ArrondiPres(largeur - 118 * s), haut = ArrondiPres(12 * s);
        FRectRegle = QRect(gauche, haut, ArrondiPres(largeur - 14 * s) - gauche, ArrondiPres(38 * s) - haut);
        DessinerTexte(g, QStringLiteral("§ ") + Traduire(QStringLiteral("La règle")), PoliceTexte, taille, 1,
                      CouleurAccent, QRectF(FRectRegle), 2, 1);
    }
    const double marge = FRectRegle.isEmpty() ? 70 : 180;
    // Whether the link takes room is read from the rectangle just set, which rests on the same
    // condition as in HauteurPour.
    const double surplus = SurplusDuTitre(FTitre, largeur, !FRectRegle.isEmpty(), s);
    const QRectF titre(52 * s, 14 * s, largeur - marge * s, 24 * s + surplus);
    FRectTitre = titre.toRect();
    if (surplus > 0)
        DessinerTexteAvecRetour(g, FTitre, static_cast<float>(14 * s), 1, CouleurTexte, titre.adjusted(0, 2 * s, 0, 0));
    else
        DessinerTexte(g, FTitre, PoliceTexte, static_cast<float>(14 * s), 1, CouleurTexte, titre, 0, 1);
    double y = 16 * s + 26 * s + surplus;
    // y is captured by reference, so the second list goes on where the first one ended.
    const auto lignes = [&](const QStringList& ALignes, const QColor& APuce) {
        for (const QString& l : ALignes) {
            const float h = HauteurTexte(l, taille, 0, w);
            DessinerArrondi(g, QRectF(52 * s, y + 7 * s, 5 * s, 5 * s), static_cast<float>(2.5 * s), APuce, QColor());
            DessinerTexteAvecRetour(g, l, taille, 0, CouleurTexte2, QRectF(64 * s, y, w, h + 4 * s));
            y += h + 6 * s;
        }
    };
    lignes(FLignes, k);
    if (!FSuite.isEmpty()) {
        y += 8 * s;
        DessinerTexte(g, FTitreSuite, PoliceTexte, taille, 1, CouleurTexte, QRectF(52 * s, y, largeur - 70 * s, 20 * s),
                      0, 1);
        y += 24 * s;
        lignes(FSuite, CouleurAttention);
    }
}

void TkAvis::mouseMoveEvent(QMouseEvent* AEvenement) {
    QWidget::mouseMoveEvent(AEvenement);
    if (!FRectRegle.isEmpty() && FRectRegle.contains(AEvenement->position().toPoint()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TkAvis::mousePressEvent(QMouseEvent* AEvenement) {
    // Accepted, so that the release comes back here.
    AEvenement->setAccepted(AEvenement->button() == Qt::LeftButton);
}

void TkAvis::mouseReleaseEvent(QMouseEvent* AEvenement) {
    QWidget::mouseReleaseEvent(AEvenement);
    if (AEvenement->button() != Qt::LeftButton || FRectRegle.isEmpty()) return;
    // Pressing on the link and letting go outside it opens nothing.
    if (!FRectRegle.contains(AEvenement->position().toPoint())) return;
    // The hook may be emptied between painting and the click.
    if (OuvrirCarteAide && !FCarte.isEmpty()) Garder([this] { OuvrirAideOuDire([this] { OuvrirCarteAide(FCarte); }); });
}

void OuvrirAideOuDire(const std::function<void()>& AOuvrir) {
    // Only the failure to open the help becomes a message box; other exceptions go on to the
    // caller.
    try {
        AOuvrir();
    } catch (const EkAideNonOuverte& e) {
        Informer(Traduire(QStringLiteral("L'aide ne s'ouvre pas")), e.Message());
    }
}

// ---- Layout cursor ------------------------------------------------------------

int TkMiseEnPage::Px(int N) const { return ArrondiPres(N * S); }

void TkMiseEnPage::Commencer(TkSurface* ASurface, int AGauche, int ALargeur, int AHaut, float AEchelle) {
    // Surface may be null: the controls are still placed, but no card or caption is registered.
    Surface = ASurface;
    Gauche = AGauche;
    Largeur = ALargeur;
    Y = AHaut;
    S = AEchelle;
    // -1 means that no card is open; X0, Interieur and FinCarte test for it.
    DebutCarte = -1;
    TitreCarte.clear();
    AccentCarte = QColor();
    if (Surface) Surface->Vider();
}

// Inside a card the content is set in by 20 on each side: at scale 1, a page starting at 10 and
// 600 wide places controls at 30 with a width of 560.
int TkMiseEnPage::X0() const { return DebutCarte >= 0 ? Gauche + Px(20) : Gauche; }

int TkMiseEnPage::Interieur() const { return DebutCarte >= 0 ? Largeur - 2 * Px(20) : Largeur; }

void TkMiseEnPage::Carte(const QString& ATitre, const QColor& AAccent) {
    // Cards do not nest: only one start is remembered, so each card has to be closed by FinCarte
    // before the next is opened.
    DebutCarte = Y;
    TitreCarte = ATitre;
    AccentCarte = AAccent;
    // 46 leave room for the title the surface paints from 12 to 36 below the card's top.
    Y += Px(ATitre.isEmpty() ? 20 : 46);
}

void TkMiseEnPage::FinCarte() {
    if (DebutCarte < 0) return;
    Y += Px(10);
    // The card is registered only now, since its height is known once its content has been placed.
    if (Surface) Surface->AjouterCarte(QRect(Gauche, DebutCarte, Largeur, Y - DebutCarte), TitreCarte, AccentCarte);
    DebutCarte = -1;
    Y += Px(16);
}

void TkMiseEnPage::Bloc(QWidget* C, int AHauteur, const QString& AEtiquette) {
    // A hidden control takes no room at all. isHidden() tells whether the control itself was
    // hidden, so the layout also works before the window is shown.
    if (!C || C->isHidden()) return;
    // Room for the caption, which the surface paints above the control.
    if (!AEtiquette.isEmpty()) Y += Px(20);
    // AHauteur is used as it is, in pixels already scaled, whereas Rangee scales its own.
    C->setGeometry(X0(), Y, Interieur(), AHauteur);
    if (Surface) Surface->Etiqueter(C, AEtiquette);
    Y += AHauteur + Px(14);
}

void TkMiseEnPage::Rangee(const QList<QWidget*>& AControles, const QStringList& AEtiquettes, const QList<int>& AParts,
                          int AHauteur) {
    // A Part above 0 is a weight in sharing the row. At 0 or below it is a fixed width in pixels
    // with its sign turned, not scaled here: -80 takes 80.
    struct TkPlace {
        QWidget* Controle;
        QString Etiquette;
        int Part;
        int Minimum;  // a weighted control's narrowest: its caption stands above it
    };
    QList<TkPlace> places;
    // The font in which the surface paints captions, so the minimum fits what will be drawn.
    const QFontMetrics legende(PoliceEnPixels(PoliceTexte, static_cast<float>(11 * S), 1));
    const QFontMetrics texte(PoliceEnPixels(PoliceTexte, static_cast<float>(ArrondiPres(13 * S)), 0));
    for (qsizetype i = 0; i < AControles.size(); ++i) {
        QWidget* c = AControles[i];
        if (!c || c->isHidden()) continue;
        int part = 1;
        // Weights are taken by rank among the visible controls, but captions by position in the
        // full list. With the first control hidden, the second takes the first weight and keeps
        // its own caption.
        if (places.size() < AParts.size()) {
            part = AParts[places.size()];
        } else {
#ifndef QT_NO_DEBUG
            // A caller's fault; the row is still laid out, the control weighing 1.
            qWarning("TkMiseEnPage::Rangee : pas de part pour le contrôle %lld de la rangée", static_cast<long long>(i));
#endif
        }
        const QString etiquette = AEtiquettes.value(i);
        // The caption is drawn from 2 past the control's left over its width and 8 more.
        int minimum = std::max(Px(20), etiquette.isEmpty() ? 0 : legende.horizontalAdvance(etiquette) - Px(6));
        // A short field (a number, a code) and a drop-down show what they hold whole.
        if (const auto* champ = dynamic_cast<const TkChamp*>(c);
            champ && champ->LongueurMax() > 0 && champ->LongueurMax() <= 20)
            minimum = std::max(minimum, texte.horizontalAdvance(champ->Texte()) + Px(24) + 6);
        else if (const auto* choix = dynamic_cast<const TkChoix*>(c))
            minimum = std::max(minimum, texte.horizontalAdvance(choix->Texte()) + Px(40) + 2);
        // The minimum is capped at the row's width, so that one long caption cannot push its
        // control past the page.
        places << TkPlace{c, etiquette, part, std::min(minimum, std::max(Interieur(), Px(20)))};
    }
    if (places.isEmpty()) return;
    const int g = Px(12);
    const int h = ArrondiPres(AHauteur * S);
    const auto besoin = [](const TkPlace& P) { return P.Part <= 0 ? -static_cast<qint64>(P.Part) : P.Minimum; };

    // One row of controls side by side.
    const auto poser = [&](const QList<TkPlace>& ARang) {
        bool legendes = false;
        qint64 fixe = 0;
        QList<bool> libres;
        for (const TkPlace& p : ARang) {
            legendes = legendes || !p.Etiquette.isEmpty();
            if (p.Part <= 0) fixe -= p.Part;
            libres << (p.Part > 0);
        }
        // A single caption lowers the whole row, which keeps captioned and plain controls on one
        // line.
        if (legendes) Y += Px(20);
        // What the weighted controls share once gaps and fixed widths are taken off. It is kept
        // within 0 and the largest int because MulDiv below works on ints.
        qint64 libre = std::clamp<qint64>(Interieur() - (ARang.size() - 1) * g - fixe, 0, std::numeric_limits<int>::max());
        // A weighted control whose share is below its minimum keeps its
        // minimum; the others share what is left.
        QList<qint64> largeurs(ARang.size(), 0);
        // Each pass settles at most one control and then starts over, since its minimum reduces
        // the share of the rest. With 300 free, weights 1 and 2 and minimums 140 and 50, the first
        // would get 100 and keeps 140; the second then takes the remaining 160.
        for (bool change = true; change;) {
            change = false;
            qint64 poids = 0;
            for (qsizetype i = 0; i < ARang.size(); ++i)
                if (libres[i]) poids += ARang[i].Part;
            // No weighted control is left to share with, and the division below needs a weight
            // above 0.
            if (poids == 0) break;
            for (qsizetype i = 0; i < ARang.size(); ++i) {
                if (!libres[i]) continue;
                const qint64 part = libre * ARang[i].Part / poids;
                if (part < ARang[i].Minimum) {
                    libres[i] = false;
                    largeurs[i] = ARang[i].Minimum;
                    libre = std::max<qint64>(libre - ARang[i].Minimum, 0);
                    change = true;
                    break;
                }
            }
        }
        qint64 poids = 0;
        int ponderes = 0;
        for (qsizetype i = 0; i < ARang.size(); ++i)
            if (libres[i]) {
                poids += ARang[i].Part;
                ++ponderes;
            }
        const qint64 diviseur = std::clamp<qint64>(poids, 1, std::numeric_limits<int>::max());
        int x = X0(), vus = 0;
        qint64 partages = 0;
        for (qsizetype i = 0; i < ARang.size(); ++i) {
            const TkPlace& p = ARang[i];
            qint64 l;
            if (p.Part <= 0) {
                l = -static_cast<qint64>(p.Part);
            } else if (!libres[i]) {
                l = largeurs[i];
            } else {
                ++vus;
                // The last weighted control takes the remainder, so rounding leaves no gap at the
                // right edge: 100 among three equal weights gives 33, 33 and 34.
                if (vus == ponderes) {
                    l = libre - partages;
                } else {
                    l = MulDiv(static_cast<int>(libre), p.Part, static_cast<int>(diviseur));
                    partages += l;
                }
                l = std::max<qint64>(l, Px(20));
            }
            const int largeur = static_cast<int>(std::min<qint64>(l, std::numeric_limits<int>::max() / 2));
            p.Controle->setGeometry(x, Y, largeur, h);
            if (Surface) Surface->Etiqueter(p.Controle, p.Etiquette);
            x += largeur + g;
        }
        Y += h + Px(14);
    };

    // Too narrow for every control at its narrowest: the row goes on as many
    // rows as it needs, in order.
    QList<TkPlace> rang;
    qint64 occupe = 0;
    for (const TkPlace& p : places) {
        const qint64 l = besoin(p);
        // A control that no longer fits starts the next row. In 300 with gaps of 12, needs of 140,
        // 140 and 100 give 292 for the first two, and the third would reach 404. An empty row
        // takes any control, so one wider than the page still gets placed.
        if (!rang.isEmpty() && occupe + g + l > Interieur()) {
            poser(rang);
            rang.clear();
            occupe = 0;
        }
        occupe += (rang.isEmpty() ? 0 : g) + l;
        rang << p;
    }
    // The last row is still pending when the loop ends, and holds at least one control.
    poser(rang);
}

void TkMiseEnPage::RangeeVisible(const QList<QWidget*>& AControles, const QStringList& AEtiquettes, const QList<int>& AParts,
                                 int AHauteur) {
    QList<QWidget*> controles;
    QStringList etiquettes;
    QList<int> parts;
    for (qsizetype i = 0; i < AControles.size(); ++i) {
        // Dropped together with its caption and weight, so the three lists stay in step and each
        // control keeps its own weight in Rangee. The pointers must not be null here.
        if (AControles[i]->isHidden()) continue;
        controles << AControles[i];
        etiquettes << AEtiquettes.value(i);
        // A control without a weight counts as 1.
        parts << AParts.value(i, 1);
    }
    if (!controles.isEmpty()) Rangee(controles, etiquettes, parts, AHauteur);
}

void TkMiseEnPage::Espace(int N) { Y += Px(N); }

// ---- Surface ----------------------------------------------------------------

TkSurface::TkSurface(QWidget* AOwner) : QWidget(AOwner) {
    // With both attributes set nothing is cleared beforehand, so paintEvent has to fill the area
    // it is asked to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TkSurface::Vider() {
    FCartes.clear();
    FEtiquettes.clear();
}

void TkSurface::AjouterCarte(const QRect& R, const QString& ATitre, const QColor& AAccent) {
    FCartes << TkCarteForm{R, ATitre, AAccent};
}

void TkSurface::Etiqueter(QWidget* C, const QString& ATexte) {
    if (!C || ATexte.isEmpty()) return;
    FEtiquettes << TkEtiquetteForm{C, ATexte};
}

void TkSurface::childEvent(QChildEvent* AEvenement) {
    QWidget::childEvent(AEvenement);
    if (AEvenement->type() != QEvent::ChildRemoved) return;
    // The child may be half destroyed: only its address is compared.
    const void* enfant = AEvenement->child();
    // Captions hold bare pointers, and paintEvent would follow one to a control already gone. The
    // loop runs backwards because removeAt shifts the entries that come after.
    for (qsizetype i = FEtiquettes.size() - 1; i >= 0; --i)
        if (reinterpret_cast<const void*>(FEtiquettes[i].Controle) == enfant) FEtiquettes.removeAt(i);
}

void TkSurface::paintEvent(QPaintEvent* AEvenement) {
    const QRect clip = AEvenement->rect();
    if (clip.isEmpty()) return;
    const double s = EchelleDe(this);
    QPainter g(this);
    g.setClipRect(clip);
    g.fillRect(clip, CouleurFond);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    for (const TkCarteForm& c : FCartes) {
        if (!c.R.intersects(clip)) continue;
        const QColor bord = c.Accent.isValid() ? MelangerCouleurs(CouleurSurvol, c.Accent, 0.55) : CouleurSurvol;
        // DessinerArrondi strokes half a pixel inside: the border lies on the card's outer pixels.
        DessinerArrondi(g, QRectF(c.R), static_cast<float>(12 * s), CouleurCarte, bord);
        if (!c.Titre.isEmpty())
            DessinerTexte(g, c.Titre, PoliceTexte, static_cast<float>(14 * s), 1, CouleurTexte,
                          QRectF(c.R.left() + 20 * s, c.R.top() + 12 * s, c.R.width() - 40 * s, 24 * s), 0, 1);
    }
    for (const TkEtiquetteForm& e : FEtiquettes) {
        // A control hidden since the last layout loses its caption without a new pass.
        if (e.Controle->isHidden()) continue;
        // A control may sit deeper than directly on the surface; its position is then converted to
        // the surface's coordinates.
        const QPoint p = e.Controle->parentWidget() == this ? e.Controle->pos() : e.Controle->mapTo(this, QPoint(0, 0));
        DessinerTexte(g, e.Texte, PoliceTexte, static_cast<float>(11 * s), 1, CouleurTexte3,
                      QRectF(p.x() + 2 * s, p.y() - 19 * s, e.Controle->width() + 8 * s, 17 * s),
                      0, 1);
    }
    // Called last, so that it draws over cards and captions, with the clipping still in force.
    if (OnDessin) OnDessin(this, g);
}

// ---- Scroll host ------------------------------------------------------------

TkDefilement::TkDefilement(QWidget* AOwner)
    : QWidget(AOwner), FSurface(new TkSurface(this)), FAscenseur(std::make_unique<TkAscenseur>(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    Placer();
}

TkDefilement::~TkDefilement() = default;

int TkDefilement::LargeurUtile() const {
    // 20 on the right are kept for the scroll bar; the floor of 10 keeps the width positive while
    // the host is very narrow.
    return std::max(10, width() - ArrondiPres(20 * EchelleDe(this)));
}

void TkDefilement::Regler(int AHauteur) {
    FHauteur = AHauteur;
    Placer();
}

void TkDefilement::SetPosition(int AValeur) {
    // The value may lie out of range, as Placer brings it back: -50 ends as 0.
    if (AValeur == FPosition) return;
    FPosition = AValeur;
    Placer();
}

void TkDefilement::Placer() {
    const int maximum = std::max(0, FHauteur - height());
    // Clamped before use, as the surface and the scroll bar both take the position. Content of
    // 1000 in a view of 400 allows 0 to 600; when the content becomes shorter, the position comes
    // back with it.
    FPosition = std::clamp(FPosition, 0, maximum);
    // Moved up by the position, and at least as high as the view, so that short content leaves no
    // uncovered strip below.
    FSurface->setGeometry(0, -FPosition, LargeurUtile(), std::max(FHauteur, height()));
    FAscenseur->Regler(FHauteur, height(), FPosition);
    update();
}

void TkDefilement::Montrer(QWidget* C) {
    if (!C) return;
    int y = 0;
    QWidget* w = C;
    // Sums the offsets up to the surface, which gives a position independent of scrolling. For a
    // control outside this surface the climb ends on null, and nothing moves.
    for (; w && w != FSurface; w = w->parentWidget()) y += w->y();
    if (w != FSurface || C == FSurface) return;
    const double s = EchelleDe(this);
    // The top is tested first, with 26 of room for the caption above the control. Only then is the
    // bottom looked at: at scale 1, with a view of 400 at position 0, a control at 500 and 32 high
    // scrolls to 500 + 32 + 16 - 400 = 148.
    if (y - ArrondiPres(26 * s) < FPosition) SetPosition(y - ArrondiPres(30 * s));
    else if (FPosition + height() >= y + C->height() + ArrondiPres(10 * s)) return;
    else SetPosition(y + C->height() + ArrondiPres(16 * s) - height());
}

void TkDefilement::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QPainter g(this);
    g.fillRect(rect(), CouleurFond);
    g.setRenderHint(QPainter::Antialiasing);
    FAscenseur->Regler(FHauteur, height(), FPosition);
    FAscenseur->Dessiner(g);
}

void TkDefilement::resizeEvent(QResizeEvent* AEvenement) {
    QWidget::resizeEvent(AEvenement);
    Placer();
}

void TkDefilement::mousePressEvent(QMouseEvent* AEvenement) {
    QWidget::mousePressEvent(AEvenement);
    if (AEvenement->button() != Qt::LeftButton) return;
    // The scroll bar is given the current height and position before each use, so that it judges
    // the mouse against what is on screen.
    FAscenseur->Regler(FHauteur, height(), FPosition);
    int position = FPosition;
    const QPoint p = AEvenement->position().toPoint();
    if (FAscenseur->Appuyer(p.x(), p.y(), position)) SetPosition(position);
}

void TkDefilement::mouseMoveEvent(QMouseEvent* AEvenement) {
    QWidget::mouseMoveEvent(AEvenement);
    FAscenseur->Regler(FHauteur, height(), FPosition);
    const QPoint p = AEvenement->position().toPoint();
    int position = FPosition;
    // While the thumb is held, moves only drag it; hovering is looked at again after the release.
    if (FAscenseur->Saisi()) {
        if (FAscenseur->Glisser(p.y(), position)) SetPosition(position);
    } else if (FAscenseur->Survoler(p.x(), p.y())) {
        update();
    }
}

void TkDefilement::mouseReleaseEvent(QMouseEvent* AEvenement) {
    QWidget::mouseReleaseEvent(AEvenement);
    if (FAscenseur->Saisi()) {
        FAscenseur->Relacher();
        update();
    }
}

void TkDefilement::wheelEvent(QWheelEvent* AEvenement) {
    if (FHauteur <= height()) {
        // Nothing to scroll here, so the event is left for a parent that may use it.
        AEvenement->ignore();
        return;
    }
    const double s = EchelleDe(this);
    // Qt reports 120 for one notch of an ordinary wheel, which makes 60 pixels at scale 1 and 90
    // at 1.5. Turning it away from the user is positive and lowers the position.
    SetPosition(FPosition - static_cast<int>(std::lround(AEvenement->angleDelta().y() / 120.0 * 60 * s)));
    AEvenement->accept();
}
