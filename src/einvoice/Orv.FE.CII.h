#pragma once
// The EN 16931 model of an invoice written as an UN/CEFACT Cross Industry
// Invoice (D16B, namespaces ending in ":100"). The writer only writes: it
// checks, completes and computes nothing; what the model lacks is left out.
#include <QByteArray>

#include "Orv.FE.Modele.h"

// The namespace of the CII document's root.
inline constexpr char EspaceCii[] = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";

// UTF-8 without byte-order mark, LF line ends, two-space indentation.
QByteArray EcrireCii(const TkFacture& AFacture);
