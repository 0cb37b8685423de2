/*
 * Compares the changed fields of a stored card invoice with a list of forbidden changes and throws
 * EValidationError at the first one found, so a single message is shown even when several fields
 * changed.
 */
#include "finance/ValidadorFaturaCartaoCredito.h"

#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"

using namespace Qt::StringLiterals;

void TValidadorFaturaCartaoCredito::Validar(TDmFinanceiro& Financeiro) { TValidadorFaturaCartaoCredito(Financeiro).validar(); }

void TValidadorFaturaCartaoCredito::validar()
{
    TDmFinanceiro& f = FFinanceiro;
    // Other kinds of entry, a card invoice still being inserted and one without modifications pass
    // unchecked.
    if (!f.IsFaturaCartao() || f.cdsFinanceiro->State() == TDataSetState::dsInsert || !f.cdsFinanceiro->Modified())
        return;
    if (TFieldHelper::Alterado(*f.CANCELADO))
        throw EValidationError(u"Não é possível excluir ou restaurar faturas de cartão de crédito."_s);
    if (TFieldHelper::Alterado(*f.VENCIMENTO))
        throw EValidationError(u"Não é permitido alterar o vencimento de uma fatura de cartão de crédito."_s);
    if (TFieldHelper::Alterado(*f.EMPRESA_ID))
        throw EValidationError(u"Não é possível alterar a empresa de uma fatura de cartão de crédito."_s);
    // VALOR_FINAL may change while LancandoSaldoFaturaCartao() is true, so that flag must be on
    // when the balance is validated.
    if (TFieldHelper::Alterado(*f.VALOR_FINAL) && !f.LancandoSaldoFaturaCartao())
        throw EValidationError(u"Não é possível alterar o valor final de uma fatura de cartão de crédito.\r\n"
                               u"Para efetuar um pagamento parcial, informe o valor pago adicionando movimentações."_s);
}
