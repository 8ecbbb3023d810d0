#include "Kelto.Polices.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <array>
#include <optional>

namespace {

struct TkRoleDecrit {
    QStringList Familles;  // preferred families, then the stand-in (last)
    QString Paquet;
};

// The entries stand in the order of TkRolePolice, whose value is the index: rpGlyphes is 1 and
// reads the second entry. A new role needs an entry here and one more slot in Resolus.
const TkRoleDecrit& Decrire(TkRolePolice ARole) {
    static const std::array<TkRoleDecrit, 4> roles = {{
        {{QStringLiteral("Segoe UI"), QStringLiteral("Open Sans")}, QStringLiteral("fonts-open-sans")},
        {{QStringLiteral("Segoe Fluent Icons"), QStringLiteral("Segoe MDL2 Assets"), QStringLiteral("Material Icons")},
         QStringLiteral("fonts-material-design-icons-iconfont")},
        {{QStringLiteral("Bradley Hand ITC"), QStringLiteral("Segoe Script"), QStringLiteral("Dancing Script")},
         QStringLiteral("fonts-dancingscript")},
        {{QStringLiteral("Century Gothic"), QStringLiteral("URW Gothic")}, QStringLiteral("fonts-urw-base35")},
    }};
    return roles[static_cast<size_t>(ARole)];
}

struct TkResolu {
    QString Famille;
    bool Trouvee = false;
};
// An empty slot means the role was not asked for yet. Failures are kept too, so a font installed
// while the program runs goes unnoticed until OublierPolices.
std::array<std::optional<TkResolu>, 4> Resolus;

// The reference points into Resolus and does not outlive OublierPolices; the callers copy the
// field they need at once.
const TkResolu& Resoudre(TkRolePolice ARole) {
    auto& r = Resolus[static_cast<size_t>(ARole)];
    if (r) return *r;
    const TkRoleDecrit& d = Decrire(ARole);
    TkResolu res;
    for (const QString& f : d.Familles)
        if (FamilleInstallee(f)) {
            res = {f, true};
            break;
        }
    // The nested calls for rpNom go one level deep, because rpTexte takes the other branch. They
    // fill another slot of a fixed array, so r stays valid.
    if (!res.Trouvee) {
        // The wordmark's name falls back to the text font; the others keep
        // their stand-in's name so that the missing package can be named.
        if (ARole == TkRolePolice::rpNom)
            res = {PoliceDuRole(TkRolePolice::rpTexte), PoliceDuRoleTrouvee(TkRolePolice::rpTexte)};
        else
            res = {d.Familles.last(), false};
    }
    r = res;
    return *r;
}

}  // namespace

bool FamilleInstallee(const QString& AFamille) {
    if (AFamille.isEmpty()) return false;
    const QStringList familles = QFontDatabase::families();
    for (const QString& f : familles) {
        // "URW Gothic [urw]" is compared as "URW Gothic".
        const qsizetype crochet = f.indexOf(QLatin1String(" ["));
        const QString nom = crochet >= 0 ? f.left(crochet) : f;
        if (nom.compare(AFamille, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString PoliceDuRole(TkRolePolice ARole) { return Resoudre(ARole).Famille; }
bool PoliceDuRoleTrouvee(TkRolePolice ARole) { return Resoudre(ARole).Trouvee; }
QString PaquetDuRole(TkRolePolice ARole) { return Decrire(ARole).Paquet; }

// An installed family is kept even when its role prefers another: "Segoe Script" stays itself
// although "Bradley Hand ITC" comes first. A missing one becomes whatever its role resolved to.
QString FamilleReelle(const QString& APolice) {
    for (TkRolePolice role : {TkRolePolice::rpTexte, TkRolePolice::rpGlyphes, TkRolePolice::rpInitiale, TkRolePolice::rpNom}) {
        const QStringList& familles = Decrire(role).Familles;
        // The stand-in itself is a real family; only the windows' names are mapped.
        for (qsizetype i = 0; i + 1 < familles.size(); ++i)
            if (familles[i].compare(APolice, Qt::CaseInsensitive) == 0)
                return FamilleInstallee(familles[i]) ? familles[i] : PoliceDuRole(role);
    }
    return APolice;
}

const QList<TkGlyphe>& TableDesGlyphes() {
    static const QList<TkGlyphe> table = {
        {0xE700, 0xE5D2, "menu"},          {0xE703, 0xE307, "connexion"},     {0xE70B, 0xE06F, "note"},
        {0xE70D, 0xE5CF, "dérouler"},      {0xE710, 0xE145, "ajouter"},       {0xE711, 0xE5CD, "fermer"},
        {0xE716, 0xE7FD, "contact"},       {0xE71B, 0xE157, "lien"},          {0xE721, 0xE8B6, "chercher"},
        {0xE724, 0xE163, "envoyer"},       {0xE72B, 0xE5C4, "retour"},        {0xE72C, 0xE5D5, "actualiser"},
        {0xE735, 0xE838, "étoile"},        {0xE73E, 0xE5CA, "coche"},         {0xE74D, 0xE872, "supprimer"},
        {0xE74E, 0xE161, "enregistrer"},   {0xE753, 0xE2BD, "nuage"},         {0xE76B, 0xE5CB, "chevron gauche"},
        {0xE76C, 0xE5CC, "chevron droit"}, {0xE774, 0xE894, "globe"},         {0xE787, 0xE935, "calendrier"},
        {0xE790, 0xE40A, "couleur"},       {0xE7A7, 0xE166, "annuler"},       {0xE7BA, 0xE002, "attention"},
        {0xE7C9, 0xE913, "pointer"},       {0xE80F, 0xE88A, "accueil"},       {0xE825, 0xE84F, "banque"},
        {0xE896, 0xE2C4, "télécharger"},   {0xE8A1, 0xE8F4, "aperçu"},        {0xE8A5, 0xE873, "document"},
        {0xE8B5, 0xE890, "importer"},      {0xE8B7, 0xE2C7, "dossier"},       {0xE8BD, 0xE0C9, "message"},
        {0xE8C7, 0xE870, "carte de paiement"}, {0xE8E5, 0xE2C8, "ouvrir"},    {0xE946, 0xE88E, "information"},
        {0xE9CE, 0xE887, "aide"},          {0xE9D5, 0xE6B1, "liste à cocher"}, {0xEA39, 0xE000, "erreur"},
        {0xEB9F, 0xE3F4, "image"},
    };
    return table;
}

bool GlyphesDeSecours() {
    const QStringList& familles = Decrire(TkRolePolice::rpGlyphes).Familles;
    return PoliceDuRole(TkRolePolice::rpGlyphes).compare(familles.last(), Qt::CaseInsensitive) == 0;
}

// Replaces characters one for one, so the length is unchanged: 0xE711 becomes 0xE5CD, and a
// character outside the table stays as it is.
QString TexteDesGlyphes(const QString& ATexte) {
    if (!GlyphesDeSecours()) return ATexte;
    static const QHash<char16_t, char16_t> correspondances = [] {
        QHash<char16_t, char16_t> h;
        for (const TkGlyphe& g : TableDesGlyphes()) h.insert(g.Code, g.Secours);
        return h;
    }();
    QString resultat = ATexte;
    for (QChar& c : resultat) c = QChar(correspondances.value(c.unicode(), c.unicode()));
    return resultat;
}

// The map inside TexteDesGlyphes needs no reset: it comes from the fixed table, not from the
// installed fonts.
void OublierPolices() {
    for (auto& r : Resolus) r.reset();
}
