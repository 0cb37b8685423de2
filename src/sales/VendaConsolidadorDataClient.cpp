/*
 * Adapts the base sale module to sales that an intermediary pays for. The constructor replaces the
 * views and hooks the field handlers, which keep the promoter in step with the intermediary and
 * refuse currency changes on lines already billed or settled. The Calcular overrides work on the
 * current line only and write nothing, so the line must be positioned and its inputs filled before
 * they are called. Sale-currency amounts and their origin-currency twins are read from separate
 * fields, and conversion happens only where a twin is lacking.
 */
#include "sales/VendaConsolidadorDataClient.h"

#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "finance/MoedaHelper.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaHelper.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What the consolidator's screens and lists leave out: the agency's own figures.
constexpr const char* VendasOcultos[] = {"VALOR_OVER",   "COMISSAO_AGENCIA", "COMISSAO_INTERMEDIARIO",
                                         "OVER_INTERMEDIARIO", "RECIBO_IMPRESSO", "ABATIMENTOS",
                                         "OBS_FINANCEIRO", "TOTAL_PRODUTOS", "TOTAL_TAXAS",
                                         "TAXA_DU",      "TAXA_RAV",         "TAXA_SERVICO",
                                         "VALOR_FINAL",  "FEE_AGENCIA",      "RECEITAS",
                                         "FATURAMENTO"};
constexpr const char* ProdutosOcultos[] = {"ADICIONAL2", "OVER_SOBRE",  "VALOR_OVER",
                                           "VALOR_COMISSAO", "ADICIONAL1", "ABATIMENTOS",
                                           "ABATIMENTOS_MOEDA_ORIGEM", "PERCENTUAL_COMISSAO", "PERCENTUAL_OVER"};

// Both exchange conversions in this module take this same value, so the two client totals are
// worked out alike.
constexpr int CasasConversao = 4;

std::vector<TField*> camposMoeda(TDataSet& ds)
{
    // Picks fields by type, not by name, so a currency field added to the dataset later is
    // formatted without a change here.
    std::vector<TField*> campos;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i)->DataType() == TFieldType::ftCurrency)
            campos.push_back(ds.Fields(i));
    return campos;
}

} // namespace

TDmVendaConsolidadorClient::TDmVendaConsolidadorClient(QObject* owner) : TDmBaseVendaClient(owner)
{
    // While the base constructor runs, a virtual call still reaches the base's own CriarViews.
    // That is why this class's version has to be called again from here.
    SetModuleID(QString::fromLatin1(ModuleIDVendas));
    // The base constructor built the agency's views.
    CriarViews();
    // Comes after the base constructor so that the base's MOEDA_ORIGEM handler can be found and
    // wrapped instead of lost.
    configurarEventos();
}

// The commission figures are shown or hidden by the base's creation: what the consolidator
// leaves out is hidden after it.
void TDmVendaConsolidadorClient::DataModuleCreate()
{
    TDmBaseVendaClient::DataModuleCreate();
    for (const char* nome : VendasOcultos)
        cdsVendas->FieldByName(QString::fromLatin1(nome)).setVisible(false);
    for (const char* nome : ProdutosOcultos)
        linha(nome).setVisible(false);
    TMoedaHelper::ConfigurarFormatoMoedaSemSimbolo(camposMoeda(*cdsVendas));
    TMoedaHelper::ConfigurarFormatoMoedaSemSimbolo(camposMoeda(*PagamentosCliente()->cds));
}

TField& TDmVendaConsolidadorClient::linha(const char* Nome) const { return CampoProduto(Nome); }

Currency TDmVendaConsolidadorClient::c(const char* Nome) const { return linha(Nome).AsCurrency(); }

void TDmVendaConsolidadorClient::configurarEventos()
{
    cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).OnChange = [this](TField&) { AtualizarPromotor(); };
    // Checked with the new value in place, so a refused promoter leaves the one before.
    cdsVendas->FieldByName(u"PROMOTOR_ID"_s).OnValidate = [this](TField& f) { validarPromotor(f); };
    // No origin-currency twin: the line is recomputed; its revenue follows when it is posted.
    const auto taxaCartao = [this](TField&) {
        // While the value rules are switched off, these line handlers do nothing.
        if (RegrasValoresAtivas())
            AtualizarValoresProduto();
    };
    linha("TAXA_CC_DU").OnChange = taxaCartao;
    linha("TAXA_CC_RAV").OnChange = taxaCartao;
    linha("MOEDA_VENDA").OnChange = [this](TField&) {
        if (RegrasValoresAtivas())
            moedaVendaAlterada();
    };
    TField& moedaOrigem = linha("MOEDA_ORIGEM");
    // The base's handler is moved into the new one before the field is reassigned, and runs first.
    // Assigning a plain lambda here would silently drop the base's rule for this field.
    moedaOrigem.OnChange = [this, regraBase = std::move(moedaOrigem.OnChange)](TField& f) {
        if (regraBase)
            regraBase(f);
        if (RegrasValoresAtivas())
            validarMoedaOrigem();
    };
}

// --- promoter ---------------------------------------------------------------------------------

void TDmVendaConsolidadorClient::AtualizarPromotor()
{
    // With no open sale there is no record to write to.
    if (!cdsVendas->Active())
        return;
    const QString intermediario = cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).AsString().trimmed();
    QVariant promotor, nome;
    // The remembered answer is used only during an import. Outside one, the register is read each
    // time, so a promoter changed there is picked up at once.
    if (auto lido = FPromotores.constFind(intermediario); Importando() && lido != FPromotores.constEnd()) {
        std::tie(promotor, nome) = *lido;
    } else if (!intermediario.isEmpty()) {
        // Both values stay invalid when the person has no promoter, which clears the two fields
        // below. An unknown id raises its error here, before anything on the sale has been
        // touched.
        TDmPessoaClient::UsarPessoa(intermediario, [&](TDmPessoaClient& p) {
            if (!p.PROMOTOR_ID->IsNull()) {
                promotor = p.PROMOTOR_ID->AsString();
                nome = p.PROMOTOR_NOME->Value();
            }
        });
        // An intermediary without a promoter is remembered too, so its register isn't read again
        // for each sale of the import.
        if (Importando())
            FPromotores.insert(intermediario, {promotor, nome});
    }
    TField& campo = cdsVendas->FieldByName(u"PROMOTOR_ID"_s);
    // A sale that is only being browsed is put into edit mode only if the promoter really differs,
    // so a refresh that changes nothing leaves it untouched. When it does differ, the sale is left
    // in edit mode and posting is up to the caller.
    if (cdsVendas->State() == TDataSetState::dsBrowse) {
        if (cdsVendas->IsEmpty() || campo.AsString().trimmed() == promotor.toString())
            return;
        cdsVendas->Edit();
    }
    // The intermediary's register decides: the guard of a direct change does not apply.
    auto validar = std::exchange(campo.OnValidate, nullptr);
    try {
        // Both fields are written without firing their events, so no other rule reacts to the new
        // promoter.
        TDataSetHelper::DefinirValorSemEventos({&campo}, promotor);
        TDataSetHelper::DefinirValorSemEventos({PROMOTOR}, nome);
    } catch (...) {
        // The guard goes back on failure as well; without this, one failed write would leave
        // PROMOTOR_ID open to direct changes for the rest of the module's life.
        campo.OnValidate = std::move(validar);
        throw;
    }
    campo.OnValidate = std::move(validar);
}

void TDmVendaConsolidadorClient::EndImport()
{
    // The next import reads the registers afresh.
    FPromotores.clear();
    TDmBaseVendaClient::EndImport();
}

void TDmVendaConsolidadorClient::validarPromotor(TField& Promotor)
{
    // Refuses every direct change. AtualizarPromotor gets through because it detaches this handler
    // while it writes.
    if (TFieldHelper::Alterado(Promotor))
        throw EValidationError(u"Não é possível alterar um promotor. Altere o promotor no cadastro do intermediário."_s);
}

// --- currencies of a line -----------------------------------------------------------------------

void TDmVendaConsolidadorClient::moedaVendaAlterada()
{
    TDmFinanceiroItemCliente& ic = *ItensCliente();
    TQueryDataSet& itens = *ic.cds;
    // Without client items there is nothing to refuse or rewrite, and the new currency simply
    // stands.
    if (!itens.Active() || itens.IsEmpty())
        return;
    // A single billed item blocks the change. The line's edit is cancelled before the error is
    // raised, so the old currency returns, along with any other unsaved change on that line.
    if (TDataSetHelper::Existe(itens, [&ic] { return ic.LancamentoGerado(); })) {
        cdsVendasProdutos->Cancel();
        throw EValidationError(u"Não é permitido alterar a moeda de um produto faturado."_s);
    }
    const QString moeda = linha("MOEDA_VENDA").AsString();
    TDataSetHelper::ForEach(itens, [&] {
        // The items follow the line's new currency. Only MOEDA is written in this loop; amounts
        // are left alone.
        itens.Edit();
        ic.MOEDA->setAsString(moeda);
        itens.Post();
    });
}

void TDmVendaConsolidadorClient::validarMoedaOrigem()
{
    TDmFinanceiroItemFornecedor& fo = *ItensFornecedor();
    if (!fo.cds->Active() || fo.cds->IsEmpty())
        return;
    // Here it takes a settled entry to refuse, not merely a generated one as for the client's
    // items. Supplier items are checked but not rewritten.
    if (TDataSetHelper::Existe(*fo.cds, [&fo] { return fo.LancamentoLiquidado(); })) {
        cdsVendasProdutos->Cancel();
        throw EValidationError(u"Não é permitido alterar a moeda de um produto com fatura fornecedor liquidada."_s);
    }
}

QString TDmVendaConsolidadorClient::MoedaPagamentoFornecedor() { return linha("MOEDA_ORIGEM").AsString(); }

// --- views ------------------------------------------------------------------------------------------

void TDmVendaConsolidadorClient::CriarViews()
{
    const auto vendas = [this](const char* nome) { return &cdsVendas->FieldByName(QString::fromLatin1(nome)); };
    // The views are cleared first because the base has already created its own on the same
    // datasets.
    cdsVendas->ClearViews();
    cdsVendas->CreateView(u"Padrão"_s,
                          {NUMERO, DATA_VENDA, vendas("INTERMEDIARIO"), vendas("DATA_EMBARQUE"), vendas("DATA_RETORNO")},
                          true);
    cdsVendasProdutos->ClearViews();
    cdsVendasProdutos->CreateView(u"Padrão"_s,
                                  {VP_DATA_INICIO, VP_DATA_FIM, &linha("PRODUTO"), &linha("DOCUMENTO"),
                                   &linha("FORNECEDOR"), &linha("VALOR_TOTAL")},
                                  true);
    Produto()->FPassageiro->CriarViewsConsolidador();
}

// --- values of the current line ---------------------------------------------------------------------
// The commission, over and intermediary amounts are in the origin currency here.

Currency TDmVendaConsolidadorClient::CalcularBaseComissao()
{
    // Origin currency: products of 1000 with abatements of 100 give a base of 900.
    return c("TOTAL_PRODUTOS_MOEDA_ORIGEM") - c("ABATIMENTOS_MOEDA_ORIGEM");
}

Currency TDmVendaConsolidadorClient::CalcularReceitaProduto()
{
    // The DU and RAV fees don't count as revenue here, though they do count in the turnover below.
    // Commission 100, over 20, service fee 30 and hidden fee 10 make 160; intermediary commission
    // 40, over 5 and discount 15 take off 60, leaving 100.
    return c("VALOR_COMISSAO") + c("VALOR_OVER") + c("TAXA_SERVICO_MOEDA_ORIGEM") + c("FEE_AGENCIA_MOEDA_ORIGEM") -
           ((c("VALOR_COMISSAO_INTERMEDIARIO") + c("VALOR_OVER_INTERMEDIARIO")) + c("DESCONTO_MOEDA_ORIGEM"));
}

Currency TDmVendaConsolidadorClient::CalcularFaturamentoProduto()
{
    // Discounts and the intermediary's share are not deducted. Products 1000, service 30, RAV 20,
    // DU 10, hidden fee 10 and abatements 100 give 970.
    return c("TOTAL_PRODUTOS_MOEDA_ORIGEM") + c("TAXA_SERVICO_MOEDA_ORIGEM") + c("TAXA_RAV_MOEDA_ORIGEM") +
           c("TAXA_DU_MOEDA_ORIGEM") + c("FEE_AGENCIA_MOEDA_ORIGEM") - c("ABATIMENTOS_MOEDA_ORIGEM");
}

Currency TDmVendaConsolidadorClient::CalcularTotalClienteMoedaOrigem()
{
    const TDecimalFixo cambio = TVendaHelper::Decimal(linha("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio);
    // The card fees exist only in the sale currency, so they are converted before being added;
    // summing them as they are would mix two currencies.
    const Currency taxasCartao = TVendaHelper::MoedaOrigem(c("TAXA_CC_DU") + c("TAXA_CC_RAV"), cambio, CasasConversao);
    return c("TOTAL_PRODUTOS_MOEDA_ORIGEM") + c("FEE_AGENCIA_MOEDA_ORIGEM") + taxasCartao +
           c("TOTAL_TAXAS_MOEDA_ORIGEM") + c("TAXA_SERVICO_MOEDA_ORIGEM") -
           ((c("VALOR_COMISSAO_INTERMEDIARIO") + c("VALOR_OVER_INTERMEDIARIO")) + c("DESCONTO_MOEDA_ORIGEM"));
}

Currency TDmVendaConsolidadorClient::CalcularTotalCliente()
{
    const TDecimalFixo cambio = TVendaHelper::Decimal(linha("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio);
    // The opposite case of the method above: the intermediary's amounts exist only in the origin
    // currency and are converted here, while every other part has its own sale-currency field.
    const Currency intermediario =
        TVendaHelper::ComCambio(c("VALOR_COMISSAO_INTERMEDIARIO") + c("VALOR_OVER_INTERMEDIARIO"), cambio, CasasConversao);
    // With products 5000, hidden fee 50, card fees 30, taxes 400 and service 150 the sum is 5630;
    // a converted intermediary share of 225 and a discount of 75 leave 5330.
    return c("TOTAL_PRODUTOS") + c("FEE_AGENCIA") + (c("TAXA_CC_DU") + c("TAXA_CC_RAV")) + c("TOTAL_TAXAS") +
           c("TAXA_SERVICO") - (intermediario + c("DESCONTO"));
}

// No retentions and no DU/RAV fee discounts in a consolidator's line total.
Currency TDmVendaConsolidadorClient::CalcularValorTotalMoedaOrigem()
{
    // Unlike the client total, this one includes DU and RAV, and leaves out both the card fees and
    // the intermediary's share.
    return c("TOTAL_PRODUTOS_MOEDA_ORIGEM") + c("FEE_AGENCIA_MOEDA_ORIGEM") + c("TOTAL_TAXAS_MOEDA_ORIGEM") +
           c("TAXA_SERVICO_MOEDA_ORIGEM") + (c("TAXA_RAV_MOEDA_ORIGEM") + c("TAXA_DU_MOEDA_ORIGEM")) -
           c("DESCONTO_MOEDA_ORIGEM");
}

Currency TDmVendaConsolidadorClient::CalcularValorTotal()
{
    // The same formula over the sale-currency fields; a part added to one of the two methods has
    // to be added to the other.
    return c("TOTAL_PRODUTOS") + c("FEE_AGENCIA") + c("TOTAL_TAXAS") + c("TAXA_SERVICO") +
           (c("TAXA_RAV") + c("TAXA_DU")) - c("DESCONTO");
}

// The service fee is the consolidator's: it leaves the supplier's due; the card fees stay out.
Currency TDmVendaConsolidadorClient::CalcularValorFornecedor()
{
    // Products 1000, commission 100, over 20, taxes 80 and service fee 30 give 930 due to the
    // supplier.
    return c("TOTAL_PRODUTOS_MOEDA_ORIGEM") - c("VALOR_COMISSAO") - c("VALOR_OVER") + c("TOTAL_TAXAS_MOEDA_ORIGEM") -
           c("TAXA_SERVICO_MOEDA_ORIGEM");
}

// The payer owes the client total, from which the intermediary's commission and over have already
// been taken, not VALOR_TOTAL.
Currency TDmVendaConsolidadorClient::ValorSaldoPagante() { return c("TOTAL_CLIENTE"); }

// --- the intermediary pays ------------------------------------------------------------------------

void TDmVendaConsolidadorClient::exigirIntermediario()
{
    // An id made only of spaces counts as missing.
    if (cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).AsString().trimmed().isEmpty())
        throw EValidationError(u"É necessário informar o Intermediário da venda."_s);
}

QString TDmVendaConsolidadorClient::ObterPaganteID()
{
    // The check comes first, so a caller gets either an id or an error, not a blank payer.
    exigirIntermediario();
    return cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).AsString();
}

// Closing a product needs nothing more here than a payer to bill.
void TDmVendaConsolidadorClient::PrepararFechamentoProduto() { exigirIntermediario(); }
