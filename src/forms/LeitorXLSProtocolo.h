#pragma once

#include <QtGlobal>

// What the separate .xls reading program (zinvo-leitor-xls) writes on its standard output, in
// QDataStream Qt_6_0: the signature; the outcome; for a refusal its text; for a sheet its name,
// the count of cells and each cell as line (1 first), column (0 first), type and text.
namespace LeitorXLSProtocolo {
constexpr quint32 Assinatura = 0x5A584C31; // "ZXL1"
enum TResultado : quint8 {
    rxPlanilha = 0,
    rxDetalhe = 1,  // the detail of "not a valid .xls" (which part could not be read)
    rxProblema = 2, // a whole problem sentence (a protected workbook)
};
} // namespace LeitorXLSProtocolo
