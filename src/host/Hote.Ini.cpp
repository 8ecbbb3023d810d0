#include "Hote.Ini.h"

#include <QFile>
#include <QSaveFile>

void TkFichierIni::Charger(const QString& AChemin) {
    FSections.clear();
    QFile f(AChemin);
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly))
        throw EkIni(QStringLiteral("Le fichier « %1 » ne s'ouvre pas : %2").arg(AChemin, f.errorString()));
    if (f.size() > TailleMax) throw EkIni(QStringLiteral("Le fichier « %1 » est trop grand.").arg(AChemin));
    ChargerOctets(f.read(TailleMax + 1));
}

void TkFichierIni::ChargerOctets(const QByteArray& AOctets) {
    FSections.clear();
    if (AOctets.size() > TailleMax) throw EkIni(QStringLiteral("Le fichier de réglages est trop grand."));
    QString texte = QString::fromUtf8(AOctets);
    if (texte.startsWith(QChar(0xFEFF))) texte.remove(0, 1);
    TkSection* courante = nullptr;
    const auto lignes = QStringView(texte).split(QLatin1Char('\n'));
    for (QStringView ligne : lignes) {
        ligne = ligne.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char(';')) || ligne.startsWith(QLatin1Char('#'))) continue;
        if (ligne.startsWith(QLatin1Char('[')) && ligne.endsWith(QLatin1Char(']'))) {
            const QString nom = ligne.mid(1, ligne.size() - 2).trimmed().toString();
            courante = nullptr;
            for (auto& s : FSections)
                if (s.Nom.compare(nom, Qt::CaseInsensitive) == 0) courante = &s;
            if (!courante) { FSections.append({nom, {}}); courante = &FSections.last(); }
            continue;
        }
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (egal <= 0 || !courante) continue;
        const QString cle = ligne.left(egal).trimmed().toString();
        const QString valeur = ligne.mid(egal + 1).trimmed().toString();
        bool remplace = false;
        for (auto& e : courante->Entrees)
            if (e.Cle.compare(cle, Qt::CaseInsensitive) == 0) { e.Valeur = valeur; remplace = true; }
        if (!remplace) courante->Entrees.append({cle, valeur});
    }
}

QString TkFichierIni::Lire(const QString& ASection, const QString& ACle, const QString& ADefaut) const {
    for (const auto& s : FSections) {
        if (s.Nom.compare(ASection, Qt::CaseInsensitive) != 0) continue;
        for (const auto& e : s.Entrees)
            if (e.Cle.compare(ACle, Qt::CaseInsensitive) == 0) return e.Valeur;
    }
    return ADefaut;
}

void TkFichierIni::Ecrire(const QString& ASection, const QString& ACle, const QString& AValeur) {
    QString valeur = AValeur;
    valeur.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    valeur = valeur.trimmed();
    TkSection* section = nullptr;
    for (auto& s : FSections)
        if (s.Nom.compare(ASection, Qt::CaseInsensitive) == 0) section = &s;
    if (valeur.isEmpty()) {
        if (section)
            section->Entrees.removeIf([&](const TkEntree& e) { return e.Cle.compare(ACle, Qt::CaseInsensitive) == 0; });
        return;
    }
    if (!section) { FSections.append({ASection, {}}); section = &FSections.last(); }
    for (auto& e : section->Entrees)
        if (e.Cle.compare(ACle, Qt::CaseInsensitive) == 0) { e.Valeur = valeur; return; }
    section->Entrees.append({ACle, valeur});
}

QString TkFichierIni::Texte() const {
    QString t;
    for (const auto& s : FSections) {
        if (s.Entrees.isEmpty()) continue;
        if (!t.isEmpty()) t += QLatin1Char('\n');
        t += QLatin1Char('[') + s.Nom + QStringLiteral("]\n");
        for (const auto& e : s.Entrees) t += e.Cle + QLatin1Char('=') + e.Valeur + QLatin1Char('\n');
    }
    return t;
}

void TkFichierIni::Enregistrer(const QString& AChemin) const {
    QSaveFile f(AChemin);
    if (!f.open(QIODevice::WriteOnly))
        throw EkIni(QStringLiteral("Le fichier « %1 » ne s'écrit pas : %2").arg(AChemin, f.errorString()));
    f.write(Texte().toUtf8());
    if (!f.commit())
        throw EkIni(QStringLiteral("Le fichier « %1 » ne s'écrit pas : %2").arg(AChemin, f.errorString()));
}
