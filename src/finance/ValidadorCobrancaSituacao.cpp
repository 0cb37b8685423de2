#include "finance/ValidadorCobrancaSituacao.h"

bool TValidadorCobrancaSituacao::PermitirAlterarConta(TCobrancaSituacao Situacao, bool Emitido)
{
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
