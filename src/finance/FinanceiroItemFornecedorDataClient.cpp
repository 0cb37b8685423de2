/*
 * Decides whether a supplier item is still open and feeds that answer into the searches and sums
 * of the base class. FaturadoFornecedor is the root: EmAberto negates it and also rules out direct
 * payments, and IsSaldo narrows EmAberto to "FAT". The base class reaches these rules through its
 * virtual calls, and the automatic invoice setting is asked through a replaceable function at each
 * evaluation.
 */
#include "finance/FinanceiroItemFornecedorDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/FinanceiroConsts.h"

using namespace Qt::StringLiterals;

TDmFinanceiroItemFornecedor::TDmFinanceiroItemFornecedor(QObject* owner) : TDmFinanceiroItemClient(owner)
{
    FaturaFornecedorAutomatica = [] { return TConfiguracaoFaturaFornecedorAutomatica::Habilitada(); };
    // Only supplier items, whatever conditions the caller set: the side is added once to each new
    // set of conditions.
    cds->BeforeOpen = [this](TDataSet&) {
        // The optional is empty until the first open, so an empty condition text is not mistaken
        // for one already handled.
        if (FCondicaoLado && cds->Where() == *FCondicaoLado)
            return;
        cds->AddCondition(CLIENTE_FORNECEDOR, qcEqual, u"F"_s);
        FCondicaoLado = cds->Where();
    };
}

TDmFinanceiroItemFornecedor::~TDmFinanceiroItemFornecedor() = default;

bool TDmFinanceiroItemFornecedor::FaturadoFornecedor() const
{
    if (!LancamentoGerado())
        return false;
    if (!FaturaFornecedorAutomatica())
        return true;
    // With automatic invoices, a settled entry gives true, an unsettled one generated by the
    // system gives false, and an unsettled one not generated by it gives true.
    return LancamentoLiquidado() || !FINANCEIRO_GERADO_SISTEMA->AsBoolean();
}

bool TDmFinanceiroItemFornecedor::EmAberto() const { return !FaturadoFornecedor() && !IsPagamentoDiretoFornecedor(); }

bool TDmFinanceiroItemFornecedor::IsSaldo() { return IsFaturar() && EmAberto(); }

bool TDmFinanceiroItemFornecedor::LocalizarItemEmAberto(const QString& Tipo)
{
    const QString avulso = FinanceiroConsts::CodigoTipo(ftAvulsoFornecedor);
    return TDataSetHelper::LocalizarPor(*cds, [&] {
        // Items whose entry has the ftAvulsoFornecedor type are passed over even when open, so
        // SomarAoItemEmAberto does not add to them.
        return TIPO->AsString() == Tipo && EmAberto() && FINANCEIRO_TIPO->AsString() != avulso;
    });
}

// Works out as the exact opposite of FaturadoFornecedor, so the two must change together. Unlike
// EmAberto, it does not consider direct payment.
bool TDmFinanceiroItemFornecedor::PermiteExcluir() const
{
    if (!LancamentoGerado())
        return true;
    if (!FaturaFornecedorAutomatica())
        return false;
    return !LancamentoLiquidado() && FINANCEIRO_GERADO_SISTEMA->AsBoolean();
}

bool TDmFinanceiroItemFornecedor::ExisteItemPendenteGeracaoFaturaFornecedor(const QString& FornecedorID)
{
    bool existe = false;
    TDataSetHelper::ForEachSemFiltro(*cds, [&](bool& parar) {
        existe = PESSOA_ID->AsString() == FornecedorID && EmAberto();
        // Stopping at the first hit matters because existe is overwritten on each item.
        parar = existe;
    });
    return existe;
}

Currency TDmFinanceiroItemFornecedor::TotalMulta() { return somar([this] { return IsMulta(); }); }

Currency TDmFinanceiroItemFornecedor::TotalSaldoFaturadoFornecedor()
{
    return somar([this] { return IsFaturar() && FaturadoFornecedor(); });
}
