#pragma once

class TNFENotaFiscal;

// The value pair of a note when the city is told the total service value: both above zero, the
// note's total below the service value (the difference is what the agency passes on).
class TNFEValidacaoValorTotalServico
{
public:
    TNFEValidacaoValorTotalServico() = delete;
    // Adds the note's errors, in order; nothing when the flag is off.
    static void Validar(bool UtilizarValorTotalServico, TNFENotaFiscal& NF);
};
