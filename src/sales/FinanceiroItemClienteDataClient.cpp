/*
 * Narrows the finance items of a sale to the client side and sorts them into balances, refunds,
 * open items and payments. BeforeOpen adds the side condition to what the caller asked for, and
 * the predicates then drive both the searches and the totals.
 */
#include "sales/FinanceiroItemClienteDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmFinanceiroItemCliente::TDmFinanceiroItemCliente(QObject* owner) : TDmFinanceiroItemClient(owner)
{
    cds->OnNewRecord = [this](TDataSet&) {
        CLIENTE_FORNECEDOR->setAsString(u"C"_s);
        MOEDA->setAsString(u"BRL"_s);
        COPIADO_ZERADO->setAsBoolean(false);
        AGUARDANDO_EXCLUSAO->setAsBoolean(false);
    };
    // Only client items, whatever conditions the caller set: the side is added once to each new
    // set of conditions.
    cds->BeforeOpen = [this](TDataSet&) {
        // FCondicaoLado remembers the conditions as they stood after the side was added. Reopening
        // with the same ones finds them equal and adds nothing; once the caller changes them they
        // differ, and the side is added again.
        if (FCondicaoLado && cds->Where() == *FCondicaoLado)
            return;
        cds->AddCondition(CLIENTE_FORNECEDOR, qcEqual, u"C"_s);
        FCondicaoLado = cds->Where();
    };
}

bool TDmFinanceiroItemCliente::LocalizarItemEmAberto(const QString& Tipo)
{
    return TDataSetHelper::LocalizarPor(*cds, [this, &Tipo] {
        return TIPO->AsString() == Tipo && !LancamentoGerado() && FINANCEIRO_ITEM_PAGAMENTO_ID->IsNull();
    });
}

bool TDmFinanceiroItemCliente::IsSaldo() { return tipoE("SAL"); }

bool TDmFinanceiroItemCliente::Cancelado() const { return FINANCEIRO_CANCELADO->AsBoolean(); }

bool TDmFinanceiroItemCliente::LocalizarItemFaturarCliente()
{
    return TDataSetHelper::LocalizarPor(*cds, [this] {
        return IsFaturar() && !LancamentoGerado() && FINANCEIRO_ITEM_PAGAMENTO_ID->IsNull();
    });
}

bool TDmFinanceiroItemCliente::IsItemPagamento() const { return !tipoE("SAL") && !IsReembolso() && !Cancelado(); }

bool TDmFinanceiroItemCliente::IsItemPagamentoAgencia() const
{
    // An item without a payment record counts as received by the agency; one with a record counts
    // only if that record is marked "C". With payments of 100 without a record, 50 marked "C" and
    // 30 marked "F", TotalPagamentos gives 180 and TotalPagamentosAgencia 150.
    return IsItemPagamento() && (FINANCEIRO_ITEM_PAGAMENTO_ID->IsNull() ||
                                 PAGAMENTO_CLIENTE_FORNECEDOR->AsString() == u"C"_s);
}

Currency TDmFinanceiroItemCliente::TotalPagamentos() { return somar([this] { return IsItemPagamento(); }); }

Currency TDmFinanceiroItemCliente::TotalPagamentosAgencia()
{
    return somar([this] { return IsItemPagamentoAgencia(); });
}
