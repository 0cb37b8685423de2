/*
 * Decides from the billing state whether a boleto's account may change, answering true or false,
 * and whether it may be issued, throwing when not.
 */
#include "finance/ValidadorCobrancaSituacao.h"

#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

bool TValidadorCobrancaSituacao::PermitirAlterarConta(TCobrancaSituacao Situacao, bool Emitido)
{
    // Tested before the state, so even csSemRegistro, which the switch would accept, refuses once
    // Emitido is true.
    if (Emitido)
        return false;
    switch (Situacao) {
    case TCobrancaSituacao::csSemRegistro:
    case TCobrancaSituacao::csRegistroPendente:
    case TCobrancaSituacao::csRejeitado:
    case TCobrancaSituacao::csBaixado:
        return true;
    default:
        return false;
    }
}

void TValidadorCobrancaSituacao::ValidarEmissao(TCobrancaSituacao Situacao)
{
    if (Situacao == TCobrancaSituacao::csSemRegistro || Situacao == TCobrancaSituacao::csRegistrado)
        return;
    throw EValidationError(
        u"Não é possível emitir um boleto com a situação: %1."_s.arg(CobrancaConsts::SituacaoCaption(Situacao)));
}
