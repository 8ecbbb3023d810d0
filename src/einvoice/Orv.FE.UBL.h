#pragma once
// The EN 16931 model of an invoice written as an OASIS UBL 2.1 Invoice, or a
// CreditNote when its type code is a credit-note code. Like the CII writer it
// only writes what the model holds.
#include <QByteArray>

#include "Orv.FE.Modele.h"

// True for the type codes written as a CreditNote (381, 261, 262, 396, 502,
// 503, compared once trimmed).
bool EstAvoirUbl(const QString& ATypeCode);

// The namespaces of the UBL 2.1 documents, written and recognised.
inline constexpr char EspaceUblFacture[] = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
inline constexpr char EspaceUblAvoir[] = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
inline constexpr char EspaceUblAgregats[] = "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
inline constexpr char EspaceUblBase[] = "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
// UTF-8 without byte-order mark, LF line ends, two-space indentation.
QByteArray EcrireUbl(const TkFacture& AFacture);
