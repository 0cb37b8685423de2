/*
 * Turns charged values into categories and generates invoices for suppliers or one-off charges.
 * Supplier invoices follow a fixed path: open the data module's dataset for the item ids, set the
 * invoice's details, call GerarFaturas, then read FaturasGeradas. One-off invoices go to the web
 * API instead. The data module or API object is created for the one call, so nothing is kept
 * between calls.
 */
#include "billing/ServicosFatura.h"

#include "billing/FaturaCategorias.h"
#include "billing/FaturaClienteDataClient.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "billing/ZinvoAPIFatura.h"
#include "data/QueryDataSet.h"

#include <memory>

Currency TServicosFatura::AdicionarCategorias(TDmFinanceiroCategoriaClient& Categorias, TLado Lado,
                                              const QList<TValor>& Valores, TFinanceiroCategoriaOrigem Origem)
{
    // A side other than Cliente takes the supplier configuration.
    TFaturaCategorias c(Categorias, Lado == TLado::Cliente ? TDmFaturaClienteClient::Configuracao()
                                                           : TDmFaturaFornecedorClient::Configuracao());
    for (const TValor& v : Valores) {
        switch (v.Natureza) {
        case TNatureza::Normal: c.AdicionarValor(v.Valor); break;
        case TNatureza::Reembolso: c.AdicionarValorReembolso(v.Valor); break;
        case TNatureza::LeiKandir: c.AdicionarValorLeiKandir(v.Valor); break;
        case TNatureza::TaxaCartao: c.AdicionarValorTaxaCartao(v.Valor); break;
        }
    }
    // Comes after the loop, which has sorted the values by nature; the total is then read from the
    // same accumulator.
    c.AdicionarCategorias(Origem);
    return c.ValorTotal();
}

QStringList TServicosFatura::GerarFaturaFornecedor(const QStringList& ItensIDs, const QString& Descricao,
                                                   const QDate& Emissao)
{
    std::unique_ptr<TDmFaturaFornecedorClient> dm(TCustomDM::Criar<TDmFaturaFornecedorClient>());
    TQueryDataSet& ds = *dm->cds;
    if (ItensIDs.isEmpty()) {
        // An empty list still goes on to GerarFaturas with an empty dataset, unlike
        // GerarFaturaFornecedorAvulsa, which returns at once.
        ds.OpenEmpty();
    } else {
        ds.ClearConditions();
        ds.AddCondition(dm->FINANCEIRO_ITEM_ID, ItensIDs);
        ds.Open();
    }
    if (!Descricao.isEmpty())
        dm->setDescricaoFatura(Descricao);
    dm->setEmissaoFatura(Emissao);
    if (!dm->GerarFaturas())
        return {};
    return dm->FaturasGeradas();
}

QString TServicosFatura::GerarFaturaFornecedorAvulsa(const QList<TIDValor>& Itens, const QString& Descricao,
                                                    const QDate& Emissao)
{
    QStringList ids;
    for (const TIDValor& i : Itens)
        if (!i.Valor.isZero())
            ids << i.ID;
    if (ids.isEmpty())
        return {};
    std::unique_ptr<TDmFaturaFornecedorClient> dm(TCustomDM::Criar<TDmFaturaFornecedorClient>());
    dm->setManterSinalValorGerar(true);
    TQueryDataSet& ds = *dm->cds;
    ds.ClearConditions();
    ds.AddCondition(dm->FINANCEIRO_ITEM_ID, ids);
    ds.Open();
    for (const TIDValor& i : Itens) {
        // Zero items were left out of the condition above, so their rows were not asked for: with
        // A=10 and B=0, only A is loaded and edited.
        if (i.Valor.isZero())
            continue;
        ds.FindRecordByPK(i.ID);
        ds.Edit();
        // Assigned, not added: an id listed twice ends with its last value.
        dm->VALOR_GERAR->setAsCurrency(i.Valor);
        ds.Post();
    }
    dm->setEmissaoFatura(Emissao);
    if (!Descricao.isEmpty())
        dm->setDescricaoFatura(Descricao);
    if (!dm->GerarFaturas())
        return {};
    const QStringList geradas = dm->FaturasGeradas();
    // When several invoices come out, the caller gets the first key alone.
    return geradas.isEmpty() ? QString() : geradas.first();
}

QString TServicosFatura::GerarFaturaAvulsa(const QList<TIDValor>& Itens, const QString& Descricao,
                                           const QDate& Emissao, const QDate& Vencimento)
{
    // No callback is set on this object, so the refusal of a paid or closed invoice reaches the
    // caller as an exception.
    TZinvoAPIFatura api;
    return api.GerarFaturaAvulsa(Itens, Descricao, Emissao, Vencimento);
}
