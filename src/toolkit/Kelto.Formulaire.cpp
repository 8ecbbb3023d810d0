#include "Kelto.Formulaire.h"

#include <QApplication>
#include <QChildEvent>
#include <QDateTime>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QWheelEvent>
#include <cmath>

#include "Hote.FormatNombres.h"
#include "Kelto.Theme.h"

namespace {
const QString PoliceTexte = QStringLiteral("Segoe UI");
}  // namespace

// ---- Liveness token --------------------------------------------------------

bool TkJeton::Vivant() const { return FVivant; }
void TkJeton::Eteindre() { FVivant = false; }
std::shared_ptr<IkJeton> NouveauJeton() { return std::make_shared<TkJeton>(); }

// ---- Helpers ----------------------------------------------------------------

float EchelleDuControle(const QWidget* AControle) { return static_cast<float>(PpiDe(AControle) / 96.0); }

TkColonne NouvelleColonne(const QString& ATitre, int ALargeur, int AAlignement, int AMasquage) {
    return TkColonne{ATitre, ALargeur, AAlignement, AMasquage};
}

TkRangee NouvelleRangee(qint64 AId, const QStringList& ACellules) {
    TkRangee r;
    r.Id = AId;
    r.Cellules = ACellules;
    return r;
}

float HauteurTexte(const QString& ATexte, float ATaille, int AStyle, float ALargeur) {
    if (ATexte.isEmpty() || ALargeur <= 1) return 0;
    const QFontMetricsF mesures(PoliceEnPixels(PoliceTexte, ATaille, AStyle));
    const QRectF r =
        mesures.boundingRect(QRectF(0, 0, ALargeur, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ATexte);
    return static_cast<float>(r.height());
}

void DessinerTexteAvecRetour(QPainter& G, const QString& ATexte, float ATaille, int AStyle, const QColor& ACouleur,
                             const QRectF& R) {
    if (ATexte.isEmpty()) return;
    G.save();
    G.setFont(PoliceEnPixels(PoliceTexte, ATaille, AStyle));
    G.setPen(QColor::fromRgba(CouleurArgb(ACouleur, 255)));
    G.drawText(R, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ATexte);
    G.restore();
}

bool LireMontantSaisi(const QString& ATexte, double& AValeur) {
    AValeur = 0;
    QString reste;
    for (QChar c : ATexte.trimmed()) {
        if (c == QLatin1Char(',')) reste += QLatin1Char('.');
        else if (c == QLatin1Char(' ') || c == QChar(0xA0) || c == QChar(0x202F) || c == QChar(0x20AC)) continue;
        else reste += c;
    }
    if (reste.isEmpty()) return false;
    bool ok = false;
    const double v = reste.toDouble(&ok);
    // An infinite or undefined amount must never reach the money type.
    if (!ok || !std::isfinite(v)) return false;
    AValeur = v;
    return true;
}

QString FormaterNombre(double X, int ADecimales) {
    const QString motif = ADecimales <= 0 ? QStringLiteral("0.####")
                                          : QStringLiteral("0.") + QString(ADecimales, QLatin1Char('0')) +
                                                QStringLiteral("##");
    return FormaterFlottant(X, motif);
}

QString FormaterMontant(TkMontant AMontant) {
    QString texte = FormaterMontant(AMontant, QStringLiteral("#,##0.00"));
    texte.replace(QChar(0x202F), QChar(0xA0));
    texte.replace(QLatin1Char(' '), QChar(0xA0));
    return texte + QStringLiteral(" €");
}

bool LireDateSaisie(const QString& ATexte, TkDate& AD) {
    AD = TkDate();
    static const QRegularExpression forme(QStringLiteral("^(\\d{1,4})[/.-](\\d{1,4})[/.-](\\d{1,4})$"));
    const QRegularExpressionMatch m = forme.match(ATexte.trimmed());
    if (!m.hasMatch()) return false;
    // The order of day, month and year is the short format's.
    const QString motif = ReglagesFormat().DateCourte;
    struct TkPart { qsizetype Place; QChar Lettre; };
    QList<TkPart> parts;
    for (QChar l : {QLatin1Char('d'), QLatin1Char('M'), QLatin1Char('y')}) {
        const qsizetype p = motif.indexOf(l);
        parts << TkPart{p < 0 ? 100 + parts.size() : p, l};
    }
    std::sort(parts.begin(), parts.end(), [](const TkPart& A, const TkPart& B) { return A.Place < B.Place; });
    int jour = 0, mois = 0, annee = 0;
    for (int i = 0; i < 3; ++i) {
        const QString chiffres = m.captured(i + 1);
        const int n = chiffres.toInt();
        if (parts[i].Lettre == QLatin1Char('y')) {
            if (chiffres.size() == 2) annee = 2000 + n;
            else if (chiffres.size() == 4) annee = n;
            else return false;
        } else {
            if (chiffres.size() > 2) return false;
            (parts[i].Lettre == QLatin1Char('d') ? jour : mois) = n;
        }
    }
    if (annee < 2000 || annee > 2100) return false;
    const TkDate d = TkDate::Encoder(annee, mois, jour);
    if (d.EstVide()) return false;
    AD = d;
    return true;
}

QString FormaterDate(TkDate AD) {
    if (AD.EstVide()) return QString();
    return AD.VersQDate().toString(ReglagesFormat().DateCourte);
}

QString FormaterDateHeureIso(const QString& ATexte) {
    const QString texte = ATexte.trimmed();
    if (texte.isEmpty()) return QString();
    QDateTime moment = QDateTime::fromString(texte, Qt::ISODateWithMs);
    if (!moment.isValid()) return ATexte;
    moment = moment.toLocalTime();
    return FormaterDate(TkDate::DeQDate(moment.date())) + QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm"));
}

void MontrerControleActif(QWidget* AControle) {
    QWidget* enfant = nullptr;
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
    if (fait || !qApp) return;
    fait = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* AMaintenant) {
        if (AMaintenant) MontrerControleActif(AMaintenant);
    });
}

void AppliquerThemeArbre(QWidget* AControle) {
    if (!AControle) return;
    if (auto* champ = dynamic_cast<TkChamp*>(AControle)) champ->AppliquerTheme();
    AControle->update();
    for (QObject* o : AControle->children())
        if (auto* w = qobject_cast<QWidget*>(o)) AppliquerThemeArbre(w);
}

// ---- Surface ----------------------------------------------------------------

TkSurface::TkSurface(QWidget* AOwner) : QWidget(AOwner) {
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
    for (qsizetype i = FEtiquettes.size() - 1; i >= 0; --i)
        if (reinterpret_cast<const void*>(FEtiquettes[i].Controle) == enfant) FEtiquettes.removeAt(i);
}

void TkSurface::paintEvent(QPaintEvent* AEvenement) {
    const QRect clip = AEvenement->rect();
    if (clip.isEmpty()) return;
    const double s = EchelleDuControle(this);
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
        if (e.Controle->isHidden()) continue;
        const QPoint p = e.Controle->parentWidget() == this ? e.Controle->pos() : e.Controle->mapTo(this, QPoint(0, 0));
        DessinerTexte(g, e.Texte, PoliceTexte, static_cast<float>(11 * s), 1, CouleurTexte3,
                      QRectF(p.x() + 2 * s, p.y() - 19 * s, std::max(e.Controle->width(), ArrondiPres(60 * s)), 17 * s),
                      0, 1);
    }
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
    return std::max(10, width() - ArrondiPres(20 * EchelleDuControle(this)));
}

void TkDefilement::Regler(int AHauteur) {
    FHauteur = AHauteur;
    Placer();
}

void TkDefilement::SetPosition(int AValeur) {
    if (AValeur == FPosition) return;
    FPosition = AValeur;
    Placer();
}

void TkDefilement::Placer() {
    const int maximum = std::max(0, FHauteur - height());
    FPosition = std::clamp(FPosition, 0, maximum);
    FSurface->setGeometry(0, -FPosition, LargeurUtile(), std::max(FHauteur, height()));
    FAscenseur->Regler(FHauteur, height(), FPosition);
    update();
}

void TkDefilement::Montrer(QWidget* C) {
    if (!C) return;
    int y = 0;
    QWidget* w = C;
    for (; w && w != FSurface; w = w->parentWidget()) y += w->y();
    if (w != FSurface || C == FSurface) return;
    const double s = EchelleDuControle(this);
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
        AEvenement->ignore();
        return;
    }
    const double s = EchelleDuControle(this);
    SetPosition(FPosition - static_cast<int>(std::lround(AEvenement->angleDelta().y() / 120.0 * 60 * s)));
    AEvenement->accept();
}
