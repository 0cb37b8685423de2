/*
 * Throws when a client or supplier invoice that is already stored gets another person or another
 * original value.
 */
#include "finance/ValidadorFaturaConsolidador.h"

#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"

void TValidadorFaturaConsolidador::Validar(const TDmFinanceiro& Financeiro)
{
    const TDmFinanceiro& f = Financeiro;
    // Insert state covers a record still being entered; usInserted covers one posted but not yet
    // applied, which may still change.
    if (f.cdsFinanceiro->State() == TDataSetState::dsInsert || f.cdsFinanceiro->UpdateStatus() == TUpdateStatus::usInserted)
        return;
    if (TFieldHelper::Alterado(*f.PESSOA_ID))
        throw EValidationError(QStringLiteral("Não é possível alterar a pessoa de uma fatura."));
    if (f.STATUS_PAGAMENTO->AsInteger() != spParcialGerado && !TFieldHelper::Alterado(*f.FATURA_INVALIDA) &&
        TFieldHelper::Alterado(*f.VALOR))
        throw EValidationError(QStringLiteral("Não é possível alterar o valor original da fatura."));
}
