#pragma once
// The one exception base of the program: a finished French sentence and a
// stable class name (the background runner shows the name when the sentence
// is empty). Every module derives its own class through ORV_EXCEPTION.
// Each one keeps the call stack of the moment it was made, for incident reports.
#include <QByteArray>
#include <QString>
#include <exception>

#include "Hote.Pile.h"

class Exception : public std::exception {
public:
    explicit Exception(const QString& AMessage = QString());
    const QString& Message() const noexcept { return FMessage; }
    virtual QString NomClasse() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return FUtf8.constData(); }
    // The stack where the exception was made, one line per return address.
    QStringList Pile() const { return PileEnTexte(FPile); }

private:
    QString FMessage;
    QByteArray FUtf8;
    TkPile FPile;
};

#define ORV_EXCEPTION(NOM, PARENT)                                         \
    class NOM : public PARENT {                                            \
    public:                                                                \
        using PARENT::PARENT;                                              \
        QString NomClasse() const override { return QStringLiteral(#NOM); } \
    }

// The sentence that tells a failure: the exception's message, or its class
// name when the message is empty; the text of what() for any other exception.
QString MessageDe(const std::exception& AErreur);

// The silent exception: it ends the action under way and nothing shows it,
// neither the incident handler nor its trail.
ORV_EXCEPTION(EkAbandon, Exception);
