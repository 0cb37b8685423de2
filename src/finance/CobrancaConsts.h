#pragma once

#include <QString>

// The vocabulary of bank billing: print a boleto per entry or a carnê; registered or
// unregistered billing; the billing state of an entry's boleto (stored as its ordinal in the
// entry's COBRANCA_SITUACAO).
enum class TTipoImpressaoCobranca { ticBoleto, ticCarne };
enum class TTipoCobranca { tcSemRegistro, tcComRegistro };
enum class TCobrancaSituacao {
    csSemRegistro,
    csRegistroPendente,
    csAguardandoRetorno,
    csRegistrado,
    csRejeitado,
    csLiquidadoBanco,
    csBaixaPendente,
    csBaixado,
    csAlteracaoPendente
};

namespace CobrancaConsts {
inline constexpr int QuantidadeSituacoes = 9;
// The caption of a state; empty outside the nine.
QString SituacaoCaption(TCobrancaSituacao Situacao);
} // namespace CobrancaConsts
