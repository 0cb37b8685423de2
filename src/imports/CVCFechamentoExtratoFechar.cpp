/*
 * Closes a CVC statement by generating one supplier invoice from its lines. Fechar runs
 * GerarFatura with full access; that loads the sale products to invoice, sets their values, adds
 * the remaining items and compares the total with the expected one before anything is generated.
 * The generated entry then gets its dates, and its id goes back through Resultado.
 */
#include "imports/CVCFechamentoExtratoFechar.h"

#include "billing/FaturaFornecedorDataClient.h"
#include "data/CurrencyUtils.h"
#include "data/DateUtilsZinvo.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "imports/DmFechamentoExtratoCVCDetalhes.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"

#include <QStringList>

using namespace Qt::StringLiterals;

TCVCFechamentoExtratoFechar::TCVCFechamentoExtratoFechar(ICVCFechamentoExtratoDetalhes& Itens,
                                                         const QDate& DataFechamento)
    : FItens(Itens), FDataFechamento(DataFechamento), FFatura(std::make_unique<TDmFaturaFornecedorClient>())
{
    // Refunds stay negative on the invoice.
    FFatura->setManterSinalValorGerar(true);
    ExecutarComAcessoTotal = [](const std::function<void()>& Proc) { DmAutorizacao().ExecuteWithFullAccess(Proc); };
}

TCVCFechamentoExtratoFechar::~TCVCFechamentoExtratoFechar() = default;

// Leaving holidays aside, a closing on a Friday is issued on Monday and, two business days later,
// falls due on Wednesday.
QDate TCVCFechamentoExtratoFechar::DataEmissao(const QDate& DataFechamento)
{
    return TDateUtilsZinvo::ProximoDiaUtil(DataFechamento.addDays(1));
}

QDate TCVCFechamentoExtratoFechar::DataVencimento(const QDate& DataFechamento)
{
    return TDateUtilsZinvo::IncrementarDiasUteis(2, DataEmissao(DataFechamento));
}

QString TCVCFechamentoExtratoFechar::NumeroGeral(Currency Valor)
{
    return Valor.toString(-1, TFormatSettings::Padrao().DecimalSeparator);
}

void TCVCFechamentoExtratoFechar::Fechar(QString& Resultado, Currency ValorEsperado)
{
    // Cleared first, so an empty Resultado tells the caller that no entry was generated.
    Resultado.clear();
    ExecutarComAcessoTotal([&] { GerarFatura(Resultado, ValorEsperado); });
}

// The order matters: the values are adjusted before the extra items join, and the total is checked
// only once both are in. FinalizarFechamento runs after success and after a failure at any step,
// IniciarFechamento included.
void TCVCFechamentoExtratoFechar::GerarFatura(QString& Resultado, Currency ValorEsperado)
{
    try {
        FItens.IniciarFechamento();
        CarregarItensFatura();
        AjustarValorGerar();
        FItens.VincularItensFatura(*FFatura);
        ValidarValorFatura(ValorEsperado);
        if (FFatura->GerarFaturas())
            DefinirDatasFatura(Resultado);
    } catch (...) {
        FItens.FinalizarFechamento();
        throw;
    }
    FItens.FinalizarFechamento();
}

void TCVCFechamentoExtratoFechar::CarregarItensFatura()
{
    QStringList ids;
    FItens.PreencherIDsProdutosVendaAFaturar(ids);
    // Lines without a sale product add an empty id; they go in as items of their own.
    ids.removeAll(QString());
    TQueryDataSet& ds = *FFatura->cds;
    ds.Close();
    ds.ClearConditions();
    // Opening without a condition would not limit the query to this closing. The dataset is still
    // opened, as the items of their own are added to it next.
    if (ids.isEmpty()) {
        ds.OpenEmpty();
        return;
    }
    ds.AddCondition(FFatura->VENDAS_PRODUTOS_ID, ids);
    ds.Open();
}

void TCVCFechamentoExtratoFechar::AjustarValorGerar()
{
    TQueryDataSet& ds = *FFatura->cds;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Rows of this type keep the values they were loaded with.
        if (FFatura->TIPO->AsString() == u"RMB"_s)
            continue;
        const TValorFaturar v = FItens.ObterValorFaturar(FFatura->VENDAS_PRODUTOS_ID->AsString());
        // A line counts once: one that goes in as an item of its own is left out here.
        const Currency valor = v.Valor - v.ItensAdicionais;
        ds.Edit();
        // With a value of 500 and 80 in additional items, 420 is to be generated. When GerarSaldo
        // is set, VALOR stays as loaded and only VALOR_GERAR becomes 420.
        if (!v.GerarSaldo)
            FFatura->VALOR->setAsCurrency(valor);
        FFatura->VALOR_GERAR->setAsCurrency(valor);
        ds.Post();
    }
    ds.First();
}

// The totals must match exactly, without tolerance. The rows are logged first, so they are on
// record when the check fails.
void TCVCFechamentoExtratoFechar::ValidarValorFatura(Currency ValorEsperado)
{
    TQueryDataSet::LogDataSet(*FFatura->cds, u"Fatura"_s);
    const Currency total = FFatura->TotalAFaturar();
    if (total != ValorEsperado)
        throw EValidationError(
            TStringHelperEx::Format(QString::fromUtf8(MensagemValorDiferente), NumeroGeral(total), NumeroGeral(ValorEsperado)));
}

void TCVCFechamentoExtratoFechar::DefinirDatasFatura(QString& Resultado)
{
    TDmFinanceiro& fin = *FFatura->Financeiro();
    TQueryDataSet& entradas = *fin.cdsFinanceiro;
    if (entradas.IsEmpty())
        return;
    entradas.Edit();
    fin.EMISSAO->setAsDate(DataEmissao(FDataFechamento));
    fin.VENCIMENTO->setAsDate(DataVencimento(FDataFechamento));
    entradas.Post();
    // The dates are saved apart from the generation itself, and the id is handed out only after
    // this save.
    fin.ApplyUpdates();
    Resultado = fin.FINANCEIRO_ID->AsString();
}
