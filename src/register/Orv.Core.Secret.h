#pragma once
// Secrets kept in the company base (a platform's application secret, a refresh
// token) are stored in a protected form that only this workstation can turn
// back: a copy of the base taken elsewhere keeps the company's data but loses
// these secrets. Neither a secret nor its protected form is ever logged.
#include <QString>

// The protected form of ATexte: one line of standard Base64 (with "="
// padding). Empty when ATexte is empty or when the protection fails.
QString ProtegerSecret(const QString& ATexte);
// The secret back from its protected form (surrounding blanks allowed). Empty
// when ATexte is blank, is not exactly such a line, was made with another
// workstation key or was altered in any way.
QString DeprotegerSecret(const QString& ATexte);
