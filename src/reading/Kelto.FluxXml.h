#pragma once
// The XML of an office package read as a stream of tokens (start of an
// element, its text, its end), straight from the UTF-8 bytes of a ZIP member
// inflated piece by piece: a sheet or a document body is never held whole,
// neither as bytes nor as a tree. Only what a reader keeps stays in memory.
//
// As strict as the program's other XML reader where it matters: no DTD, only
// the five predefined entities and numeric character references, tags that
// match, prefixes that are declared. Hostile input is bounded: nesting depth,
// attributes per element and the length of one tag or text all fail with
// EXmlFlux, never with a crash.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Hote.Exception.h"

// Messages are French and not translated: "XML illisible, ligne %d : %s".
ORV_EXCEPTION(EXmlFlux, Exception);

class TkArchiveZip;

class TkFluxXml {
public:
    static constexpr int ProfondeurMax = 512;
    static constexpr int AttributsParElementMax = 4096;
    // One tag, or one text between two tags, at most.
    static constexpr qsizetype JetonMax = 64LL * 1024 * 1024;

    enum TkJeton { jDebut, jTexte, jFin, jFinDuDocument };

    // ASource fills up to ATaille bytes and returns how many, 0 at the end.
    explicit TkFluxXml(std::function<qint64(char*, qint64)> ASource);
    ~TkFluxXml();
    TkFluxXml(const TkFluxXml&) = delete;
    TkFluxXml& operator=(const TkFluxXml&) = delete;

    // The next token. An empty element gives jDebut then jFin. Text outside
    // the root element and comments are passed over. Raises EXmlFlux.
    TkJeton Suivant();

    // Of the current jDebut or jFin: the local name, and the namespace URI of its prefix.
    std::string_view Nom() const { return FNom; }
    std::string_view EspaceNoms() const { return FEspace; }
    // Depth of the current element: 1 for the root.
    int Profondeur() const { return int(FPile.size()); }
    // An attribute of the current jDebut by local name, references replaced; empty when none.
    std::string_view Attribut(std::string_view ANom) const;
    bool AAttribut(std::string_view ANom) const;
    // The text of the current jTexte (character data or CDATA), references replaced.
    std::string_view Texte() const { return FTexteCourant; }

    // After jDebut: reads up to the element's own jFin, inclusive, following only the nesting inside.
    void Sauter();
    // One shared copy of a name or namespace met in this flow.
    QString NomPartage(std::string_view ANom);

    struct TkAttribut {
        std::string_view Nom;  // local name
        std::string_view Valeur;
    };
    // The attributes of the current jDebut, namespace declarations left out.
    const std::vector<TkAttribut>& Attributs() const { return FAttributs; }

private:
    struct TkOuvert {
        size_t DebutNom, LongueurNom;  // qualified name in FNomsOuverts
        size_t Liaisons;               // bindings before its own
    };

    [[noreturn]] void Erreur(const QString& AMessage) const;
    bool Remplir();
    void Compacter();
    size_t Chercher(std::string_view AMotif);
    std::string_view Resoudre(std::string_view APrefixe, bool AElement) const;
    void Decoder(std::string_view ABrut, std::string& ACible, bool AAttribut);
    void LireBalise(size_t AFinBalise);
    TkJeton LireFin(size_t AFinBalise);
    size_t FinDeBalise();

    std::function<qint64(char*, qint64)> FSource;
    std::string FTampon;
    size_t FPos = 0, FFin = 0;
    bool FSourceFinie = false;
    bool FRacineFermee = false;
    bool FRacineVue = false;
    qint64 FLignesAvant = 0;  // line feeds in the bytes already dropped
    bool FFinEnAttente = false;
    bool FDepiler = false;

    std::string_view FNom, FEspace, FTexteCourant;
    std::string FNomCourant, FTexteDecode;
    std::vector<TkAttribut> FAttributs;
    std::vector<std::string> FValeurs;
    std::vector<TkOuvert> FPile;
    std::string FNomsOuverts;
    std::vector<std::pair<std::string, std::string>> FLiaisons;
    QHash<QByteArray, QString> FNomsPartages;
    struct TkRecent {
        std::string Cle;
        QString Nom;
        bool Vu = false;
    };
    TkRecent FRecents[64];
    QString NomPartageTable(std::string_view ANom);
};

// A flow over one member of a package; the member must exist.
std::function<qint64(char*, qint64)> SourceMembreZip(TkArchiveZip& AArchive, const QString& ANom, bool& AExiste);

// The text of a UTF-8 view.
inline QString EnQString(std::string_view ATexte) { return QString::fromUtf8(ATexte.data(), qsizetype(ATexte.size())); }
// A non-negative decimal integer, or -1 (surrounding blanks allowed).
int EntierXml(std::string_view ATexte);

// A small tree of one element read from the flow (a paragraph, a table row,
// a header part): what a walker that looks around needs, kept only while it works.
class TkElementXml {
public:
    TkElementXml() = default;
    TkElementXml(const TkElementXml&) = delete;
    TkElementXml& operator=(const TkElementXml&) = delete;

    const QString& Nom() const { return FNom; }
    const QString& EspaceNoms() const { return FEspace; }
    const QString& Texte() const { return FTexte; }
    // The children in document order, as a range of pointers.
    class TkEnfants {
    public:
        struct iterator {
            using iterator_category = std::forward_iterator_tag;
            using value_type = const TkElementXml*;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = const TkElementXml*;
            const TkElementXml* E;
            const TkElementXml* operator*() const { return E; }
            iterator& operator++() {
                E = E->FSuivant;
                return *this;
            }
            iterator operator++(int) {
                const iterator avant = *this;
                E = E->FSuivant;
                return avant;
            }
            bool operator==(const iterator&) const = default;
        };
        explicit TkEnfants(const TkElementXml* APremier) : FPremier(APremier) {}
        iterator begin() const { return {FPremier}; }
        iterator end() const { return {nullptr}; }
        iterator cbegin() const { return begin(); }
        iterator cend() const { return end(); }

    private:
        const TkElementXml* FPremier;
    };
    TkEnfants Enfants() const { return TkEnfants(FPremier); }
    const TkElementXml* Enfant(const QString& ANom) const;
    QList<const TkElementXml*> EnfantsNommes(const QString& ANom) const;
    QString Attribut(const QString& ANom) const;

    // Reads the element whose jDebut is current, up to its jFin. Elements for
    // which AIgnorer is true are passed over with what they hold; only the
    // attributes named in AAttributs are kept (all when it is empty). Past
    // ANoeudsMax elements in the tree, raises EXmlFlux.
    static std::unique_ptr<TkElementXml> Lire(TkFluxXml& AFlux, const std::function<bool(const TkFluxXml&)>& AIgnorer,
                                              qint64 ANoeudsMax, std::span<const std::string_view> AAttributs = {});

private:
    QString FNom, FEspace, FTexte;
    std::vector<std::pair<QString, QString>> FAttributs;
    TkElementXml* FPremier = nullptr;
    TkElementXml* FDernier = nullptr;
    TkElementXml* FSuivant = nullptr;
    // The root's: every node below it, made in blocks.
    std::vector<std::unique_ptr<TkElementXml[]>> FBlocs;
    size_t FUtilises = 0;
};
