/*
 * Keeps the message both as QString and as UTF-8 bytes, so what() returns a pointer living with
 * the exception.
 */
#include "Hote.Exception.h"

Exception::Exception(const QString& AMessage) : FMessage(AMessage), FUtf8(AMessage.toUtf8()), FPile(CapturerPile()) {}

QString MessageDe(const std::exception& AErreur) {
    if (const auto* e = dynamic_cast<const Exception*>(&AErreur)) return e->Message().isEmpty() ? e->NomClasse() : e->Message();
    return QString::fromUtf8(AErreur.what());
}
