/*
 * Parses ini bytes into a list of sections, each a list of entries, answers lookups and edits on
 * that list, and turns it back into bytes. Loading goes through ChargerOctets, which sorts lines
 * into key entries and raw ones; Section and Entree do the search that parsing, reading and
 * writing share. Octets renders the whole list and Enregistrer puts those bytes on disk, so an
 * edit reaches the file only at that call. A load replaces everything held before, unsaved edits
 * included.
 */
#include "Hote.Ini.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUtf8StringView>

#include "Hote.Systeme.h"

namespace {
constexpr QByteArrayView MarqueUtf8("\xEF\xBB\xBF");
}

// After a failure the object is empty rather than back at its earlier content, because both load
// methods clear the list first.
void TkFichierIni::Charger(const QString& AChemin) {
    FSections.clear();
    if (!QFile::exists(AChemin)) return;
    bool tropGros = false;
    QString erreur;
    const std::optional<QByteArray> octets = LireFichierBorne(AChemin, TailleMax, &tropGros, &erreur);
    if (tropGros) throw EkIni(QStringLiteral("Le fichier « %1 » est trop grand.").arg(AChemin));
    if (!octets) throw EkIni(QStringLiteral("Le fichier « %1 » ne s'ouvre pas : %2").arg(AChemin, erreur));
    ChargerOctets(*octets);
}

void TkFichierIni::ChargerOctets(const QByteArray& AOctets) {
    FSections.clear();
    if (AOctets.size() > TailleMax) throw EkIni(QStringLiteral("Le fichier de réglages est trop grand."));
    QByteArrayView octets(AOctets);
    if (octets.startsWith(MarqueUtf8)) octets = octets.sliced(MarqueUtf8.size());
    // Points into FSections, where an append may move the elements: each append below is followed
    // by taking the address of the last section again.
    TkSection* courante = nullptr;
    // A line kept as it was read, in the section it appeared in (or before
    // any section).
    const auto garder = [&](QByteArrayView ALigne) {
        if (!courante) { FSections.append({QString(), {}, QByteArray(), false}); courante = &FSections.last(); }
        courante->Entrees.append({QString(), QString(), ALigne.toByteArray()});
    };
    for (qsizetype debut = 0; debut < octets.size();) {
        qsizetype fin = octets.indexOf('\n', debut);
        // A last line without a line break runs to the end of the bytes: for "a=1", fin is 3,
        // debut becomes 4 and the loop stops.
        if (fin < 0) fin = octets.size();
        const QByteArrayView brute = octets.sliced(debut, fin - debut);
        debut = fin + 1;
        if (!QUtf8StringView(brute).isValidUtf8()) {
            // Bytes that are not UTF-8 are not understood: they go back to
            // the file as they came, and a section they name is nobody's.
            const QByteArrayView t = brute.trimmed();
            if (t.startsWith('[') && t.endsWith(']')) {
                FSections.append({QString(), {}, brute.toByteArray(), false});
                courante = &FSections.last();
            } else {
                garder(brute);
            }
            continue;
        }
        // A byte-order mark inside the file is a character of its line: the
        // plain decoding would drop it and the line's key would change once
        // written back.
        const QString texte = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(brute);
        const QStringView ligne = QStringView(texte).trimmed();
        // Blank lines are not stored; Octets puts its own between sections.
        if (ligne.isEmpty()) continue;
        if (ligne.startsWith(QLatin1Char('[')) && ligne.endsWith(QLatin1Char(']'))) {
            const QString nom = ligne.mid(1, ligne.size() - 2).trimmed().toString();
            // A header seen again, in whatever case, reopens the first section of that name, so
            // the two are written back as one.
            courante = Section(nom);
            if (!courante) { FSections.append({nom, {}, QByteArray(), true}); courante = &FSections.last(); }
            continue;
        }
        // The first "=" divides the line: "a = b=c" is key "a" with value "b=c", and is written
        // back as "a=b=c".
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        // egal is -1 without a "=" and 0 with nothing before it. Keys outside a named section stay
        // raw too, as no lookup could reach them.
        if (egal <= 0 || !courante || !courante->Nommee || ligne.startsWith(QLatin1Char(';')) || ligne.startsWith(QLatin1Char('#'))) {
            garder(brute);  // comments and lines without a key
            continue;
        }
        const QString cle = ligne.left(egal).trimmed().toString();
        const QString valeur = ligne.mid(egal + 1).trimmed().toString();
        // A repeated key keeps its first place and spelling but takes the last value.
        if (TkEntree* e = Entree(*courante, cle)) e->Valeur = valeur;
        else courante->Entrees.append({cle, valeur, QByteArray()});
    }
}

TkFichierIni::TkSection* TkFichierIni::Section(const QString& ANom) {
    for (auto& s : FSections)
        if (s.Nommee && s.Nom.compare(ANom, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

// An empty Brut marks a key entry: the parser never keeps a blank line, so the test tells the two
// kinds apart.
TkFichierIni::TkEntree* TkFichierIni::Entree(TkSection& ASection, const QString& ACle) {
    for (auto& e : ASection.Entrees)
        if (e.Brut.isEmpty() && e.Cle.compare(ACle, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

QString TkFichierIni::Lire(const QString& ASection, const QString& ACle, const QString& ADefaut) const {
    // The searches do not change the file; they are shared with the writers.
    auto* moi = const_cast<TkFichierIni*>(this);
    TkSection* s = moi->Section(ASection);
    const TkEntree* e = s ? Entree(*s, ACle) : nullptr;
    // ADefaut stands in only for a missing section or key: a line "k=" is an entry, and its empty
    // value is returned.
    return e ? e->Valeur : ADefaut;
}

void TkFichierIni::Ecrire(const QString& ASection, const QString& ACle, const QString& AValeur) {
    QString valeur = AValeur;
    valeur.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Trimmed as the parser does, so a value reads the same after a reload; one made of spaces
    // alone becomes empty and removes the key.
    valeur = valeur.trimmed();
    TkSection* section = Section(ASection);
    if (valeur.isEmpty()) {
        if (section)
            section->Entrees.removeIf(
                [&](const TkEntree& e) { return e.Brut.isEmpty() && e.Cle.compare(ACle, Qt::CaseInsensitive) == 0; });
        return;
    }
    if (!section) { FSections.append({ASection, {}, QByteArray(), true}); section = &FSections.last(); }
    if (TkEntree* e = Entree(*section, ACle)) e->Valeur = valeur;
    else section->Entrees.append({ACle, valeur, QByteArray()});
}

QByteArray TkFichierIni::Octets() const {
    QByteArray t;
    for (const auto& s : FSections) {
        // A named section without entries vanishes from the output; an unnamed one still gets its
        // raw header written.
        if (s.Entrees.isEmpty() && s.Nommee) continue;
        if (!t.isEmpty()) t += '\n';
        if (s.Nommee) t += (QLatin1Char('[') + s.Nom + QStringLiteral("]\n")).toUtf8();
        else if (!s.Brut.isEmpty()) t += s.Brut + '\n';
        for (const auto& e : s.Entrees) t += (e.Brut.isEmpty() ? (e.Cle + QLatin1Char('=') + e.Valeur).toUtf8() : e.Brut) + '\n';
    }
    // A kept first line that begins like a byte-order mark keeps it: the
    // reader drops one.
    if (t.startsWith(MarqueUtf8)) t.prepend(MarqueUtf8.data(), MarqueUtf8.size());
    return t;
}

void TkFichierIni::Enregistrer(const QString& AChemin) const {
    QSaveFile f(AChemin);
    if (!f.open(QIODevice::WriteOnly))
        throw EkIni(QStringLiteral("Le fichier « %1 » ne s'écrit pas : %2").arg(AChemin, f.errorString()));
    f.write(Octets());
    // QSaveFile remembers a failed write, so such an error surfaces here: commit returns false and
    // the old file stays in place.
    if (!f.commit())
        throw EkIni(QStringLiteral("Le fichier « %1 » ne s'écrit pas : %2").arg(AChemin, f.errorString()));
}
