// The money rules of a sale: the figures of a product line in both currencies, its commissions,
// over and retentions, and the sale header's totals. Part of TDmBaseVendaClient.
#include "sales/BaseVendaDataClient.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/RepresentanteDataClient.h"
#include "sales/LookupRegistrado.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaHelper.h"
#include "sales/VendaProdutoImposto.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Two names of fields that go together (a std::pair would take them at run time).
template <class TSegundo>
struct TParCampos
{
    TNomeCampo first;
    TSegundo second;
};

// Sale field and origin-currency twin, kept in step through the line's rate.
constexpr TParCampos<TNomeCampo> ParesConvertidos[] = {
    {"TOTAL_PRODUTOS", "TOTAL_PRODUTOS_MOEDA_ORIGEM"}, {"FEE_AGENCIA", "FEE_AGENCIA_MOEDA_ORIGEM"},
    {"ABATIMENTOS", "ABATIMENTOS_MOEDA_ORIGEM"},       {"TOTAL_TAXAS", "TOTAL_TAXAS_MOEDA_ORIGEM"},
    {"TAXA_DU", "TAXA_DU_MOEDA_ORIGEM"},               {"TAXA_RAV", "TAXA_RAV_MOEDA_ORIGEM"},
    {"TAXA_SERVICO", "TAXA_SERVICO_MOEDA_ORIGEM"},     {"DESCONTO", "DESCONTO_MOEDA_ORIGEM"},
};
// The discounts on the DU and RAV fees have no conversion: either side recomputes the line.
constexpr TNomeCampo DescontosTaxas[] = {"DESCONTO_TAXA_DU", "DESCONTO_TAXA_RAV"};
constexpr TNomeCampo DescontosTaxasMoedaOrigem[] = {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", "DESCONTO_TAXA_RAV_MOEDA_ORIGEM"};
// The parts that make up RETENCAO_TOTAL, summed both when one of them changes and in
// AtualizarTotalRetencao; a new part added here enters both.
constexpr TNomeCampo RetencoesSobre[] = {"RETENCAO_SOBRE_VALOR", "RETENCAO_SOBRE_TX_SERVICO", "RETENCAO_SOBRE_TX_DURAV",
                                          "RETENCAO_SOBRE_TX_EMBARQUE"};
// Line figures summed from its passengers: the line's field and the passenger's.
constexpr TParCampos<const char*> SomasPassageiros[] = {
    {"TOTAL_PRODUTOS_MOEDA_ORIGEM", "VALOR_MOEDA_ORIGEM"},
    {"FEE_AGENCIA_MOEDA_ORIGEM", "FEE_AGENCIA_MOEDA_ORIGEM"},
    {"TOTAL_TAXAS_MOEDA_ORIGEM", "TOTAL_TAXAS_MOEDA_ORIGEM"},
    {"TAXA_DU_MOEDA_ORIGEM", "TAXA_DU_MOEDA_ORIGEM"},
    {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", "DESCONTO_TAXA_DU_MOEDA_ORIGEM"},
    {"TAXA_RAV_MOEDA_ORIGEM", "TAXA_RAV_MOEDA_ORIGEM"},
    {"DESCONTO_TAXA_RAV_MOEDA_ORIGEM", "DESCONTO_TAXA_RAV_MOEDA_ORIGEM"},
    {"TOTAL_PRODUTOS", "VALOR"},
    {"FEE_AGENCIA", "FEE_AGENCIA"},
    {"TOTAL_TAXAS", "TOTAL_TAXAS"},
    {"TAXA_DU", "TAXA_DU"},
    {"DESCONTO_TAXA_DU", "DESCONTO_TAXA_DU"},
    {"TAXA_RAV", "TAXA_RAV"},
    {"DESCONTO_TAXA_RAV", "DESCONTO_TAXA_RAV"},
};
// Header totals that are the sums of the same line fields.
constexpr TNomeCampo SomasMesmoNome[] = {"TOTAL_DESCONTO", "TAXA_SERVICO", "TOTAL_PRODUTOS", "TOTAL_TAXAS",
                                          "FEE_AGENCIA",    "TAXA_DU",      "TAXA_RAV",       "VALOR_FATURAR",
                                          "ABATIMENTOS",    "RECEITAS",     "FATURAMENTO",    "RETENCAO_ISS"};
// The header's name comes first and the line's second, as they differ here: the header's
// COMISSAO_AGENCIA sums the lines' VALOR_COMISSAO.
constexpr TParCampos<TNomeCampo> SomasComissoes[] = {
    {"COMISSAO_AGENCIA", "VALOR_COMISSAO"},
    {"VALOR_OVER", "VALOR_OVER"},
    {"COMISSAO_INTERMEDIARIO", "VALOR_COMISSAO_INTERMEDIARIO"},
    {"OVER_INTERMEDIARIO", "VALOR_OVER_INTERMEDIARIO"},
};

// A line being inserted counts as open too, so callers do not ask for Edit on it.
bool editando(const TDataSet& ds)
{
    return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

// Derived figures are written through here so that their OnChange stays quiet. With events,
// writing VALOR_COMISSAO from the percentage would recompute the percentage from the rounded
// value.
void semEventos(TField& f, Currency v) { TDataSetHelper::DefinirValorSemEventos(f, v); }

void semEventos(TField& f, const TDecimalFixo& v) { TDataSetHelper::DefinirValorSemEventos({&f}, TDecimalFixo::ParaCampo(v)); }

} // namespace

// May give null when no rules module is registered; ProdutoRetemISS takes that as no retention.
TDmPessoaProdutoImpostoClient* TDmBaseVendaClient::RegrasImpostos() { return LookupRegistrado<TDmPessoaProdutoImpostoClient>(); }

void TDmBaseVendaClient::configurarEventosValores()
{
    // The flag is tested when the field changes, not when the handler is built, so the same
    // handlers can be paused and resumed around a block of writes.
    const auto regra = [this](std::function<void()> acao) {
        return [this, acao = std::move(acao)](TField&) {
            if (FRegrasValoresAtivas)
                acao();
        };
    };
    // The handlers do not keep their pair: the called method finds it again by the name of the
    // field that changed.
    for (const auto& [venda, origem] : ParesConvertidos) {
        vp(venda).OnChange = [this](TField& f) {
            if (FRegrasValoresAtivas)
                ValorComCambioProdutoChange(f);
        };
        vp(origem).OnChange = [this](TField& f) {
            if (FRegrasValoresAtivas)
                ValorMoedaOrigemProdutoChange(f);
        };
    }
    for (TNomeCampo nome : DescontosTaxas)
        vp(nome).OnChange = [this](TField& f) {
            if (FRegrasValoresAtivas)
                ValorComCambioProdutoChange(f);
        };
    for (TNomeCampo nome : DescontosTaxasMoedaOrigem)
        vp(nome).OnChange = [this](TField& f) {
            if (FRegrasValoresAtivas)
                ValorMoedaOrigemProdutoChange(f);
        };
    // Percentage and value each recompute the other through silent writes, so one typed figure
    // causes one calculation. On a base of 1000.00, typing 10 gives 100.00, and typing 150.00
    // gives 15.
    vp("PERCENTUAL_COMISSAO").OnChange = regra([this] { AtualizarValorComissao(); });
    vp("VALOR_COMISSAO").OnChange = regra([this] { AtualizarPercentualComissao(); });
    // The over depends on two inputs, its percentage and its share of the base. Either recomputes
    // the value, while a typed value recomputes the percentage and leaves a nonzero share as it
    // is.
    const auto over = regra([this] { atualizarValorOver("VALOR_OVER", "PERCENTUAL_OVER", "OVER_SOBRE"); });
    vp("PERCENTUAL_OVER").OnChange = over;
    vp("OVER_SOBRE").OnChange = over;
    vp("VALOR_OVER").OnChange = regra([this] { atualizarPercentualOver("VALOR_OVER", "PERCENTUAL_OVER", "OVER_SOBRE"); });
    vp("PERCENTUAL_COMISSAO_INTERMED").OnChange = regra([this] {
        atualizarComissaoIntermediario();
        atualizarTotaisCliente();
    });
    vp("VALOR_COMISSAO_INTERMEDIARIO").OnChange = regra([this] {
        atualizarPercentualComissaoIntermediario();
        atualizarTotaisCliente();
    });
    const auto overIntermediario = regra([this] {
        atualizarValorOver("VALOR_OVER_INTERMEDIARIO", "PERCENTUAL_OVER_INTERMEDIARIO", "OVER_SOBRE_INTERMEDIARIO");
        atualizarTotaisCliente();
    });
    vp("PERCENTUAL_OVER_INTERMEDIARIO").OnChange = overIntermediario;
    vp("OVER_SOBRE_INTERMEDIARIO").OnChange = overIntermediario;
    vp("VALOR_OVER_INTERMEDIARIO").OnChange = regra([this] {
        atualizarPercentualOver("VALOR_OVER_INTERMEDIARIO", "PERCENTUAL_OVER_INTERMEDIARIO", "OVER_SOBRE_INTERMEDIARIO");
        atualizarTotaisCliente();
    });
    // Quantity and both unit figures share one action, since the line totals are products of the
    // three.
    const auto quantidade = regra([this] { AtualizarValoresProdutoComQuantidade(); });
    for (TField* f : {&vp("QUANTIDADE"), &vp("VALOR_UNITARIO"), &vp("TAXAS_UNITARIO")})
        f->OnChange = quantidade;
    vp("CAMBIO_OPERADORA").OnChange = regra([this] { cambioAlterado(); });
    vp("MOEDA_ORIGEM").OnChange = regra([this] { moedaOrigemAlterada(); });
    vp("MOEDA_VENDA").OnChange = regra([this] { configurarFormatosPassageiros(); });
    // The total is written with its events on: the OnChange of RETENCAO_TOTAL then brings the
    // origin-currency twin and the line totals up to date. A silent write here would leave both
    // behind.
    const auto retencao = regra([this] {
        Currency total;
        for (TNomeCampo nome : RetencoesSobre)
            total += vp(nome).AsCurrency();
        vp("RETENCAO_TOTAL").setAsCurrency(total);
    });
    for (TNomeCampo nome : RetencoesSobre)
        vp(nome).OnChange = retencao;
    // Reached by a typed total as well as by the sum of the parts. The origin twin is written
    // before the line totals because CalcularValorTotalMoedaOrigem subtracts it.
    vp("RETENCAO_TOTAL").OnChange = regra([this] {
        semEventos(vp("RETENCAO_TOTAL_MOEDA_ORIGEM"),
                   TVendaHelper::MoedaOrigem(vp("RETENCAO_TOTAL").AsCurrency(),
                                             TVendaHelper::Decimal(vp("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio)));
        atualizarTotaisLinha();
    });
    // A card fee changed with the rules active marks the line as altered by hand; a silent write
    // of the same field does not reach this handler and leaves the mark alone.
    const auto taxaCartao = regra([this] {
        AtualizarValorReceitasProduto();
        TDataSetHelper::DefinirValorSemEventos({&vp("TAXA_CC_ALTERADA_PELO_USUARIO")}, true);
    });
    vp("TAXA_CC_DU").OnChange = taxaCartao;
    vp("TAXA_CC_RAV").OnChange = taxaCartao;
    vp("DESTINO").OnChange = regra([this] { AtualizarValoresProduto(); });

    // A new line takes its defaults without the rules; every posted change totals the sale.
    auto novo = std::move(cdsVendasProdutos->OnNewRecord);
    // The handler already assigned is kept and runs inside the new one, so it must be set before
    // this method is called; one assigned later would replace the wrapper and run with the rules
    // active.
    cdsVendasProdutos->OnNewRecord = [this, novo = std::move(novo)](TDataSet& ds) {
        FRegrasValoresAtivas = false;
        try {
            if (novo)
                novo(ds);
        } catch (...) {
            // The rules come back on before the exception goes on, otherwise one failed insertion
            // would leave later edits without any calculation.
            FRegrasValoresAtivas = true;
            throw;
        }
        FRegrasValoresAtivas = true;
    };
}

// --- conversions ---------------------------------------------------------------------------------

void TDmBaseVendaClient::ValorComCambioProdutoChange(TField& Sender)
{
    // The discounts are tested first because they have no pair in ParesConvertidos; without this
    // loop they would fall through to the exception.
    for (TNomeCampo nome : DescontosTaxas)
        if (Sender.FieldName() == QLatin1String(nome.Texto())) {
            AtualizarValoresProduto();
            return;
        }
    // The twin is converted before the line is recomputed, as AtualizarValoresProduto builds the
    // totals of both currencies from their own fields.
    for (const auto& [venda, origem] : ParesConvertidos)
        if (Sender.FieldName() == QLatin1String(venda.Texto())) {
            TVendaHelper::AlterarValorMoedaOrigem(Sender, vp(origem),
                                                  TVendaHelper::Decimal(vp("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio));
            AtualizarValoresProduto();
            return;
        }
    // Only a field wired to this handler but absent from both lists gets here, which tells that
    // the lists and the events no longer agree.
    throw Exception(u"Campo inválido: %1"_s.arg(Sender.FieldName()));
}

// Mirror of ValorComCambioProdutoChange for a change typed in the origin currency: here the sale's
// value is the one that gets rewritten.
void TDmBaseVendaClient::ValorMoedaOrigemProdutoChange(TField& Sender)
{
    for (TNomeCampo nome : DescontosTaxasMoedaOrigem)
        if (Sender.FieldName() == QLatin1String(nome.Texto())) {
            AtualizarValoresProduto();
            return;
        }
    for (const auto& [venda, origem] : ParesConvertidos)
        if (Sender.FieldName() == QLatin1String(origem.Texto())) {
            TVendaHelper::AlterarValorComCambio(Sender, vp(venda),
                                                TVendaHelper::Decimal(vp("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio));
            AtualizarValoresProduto();
            return;
        }
    throw Exception(u"Campo inválido: %1"_s.arg(Sender.FieldName()));
}

// --- calculations of the current line ----------------------------------------------------------

Currency TDmBaseVendaClient::CalcularBaseComissao()
{
    // Fees, taxes and discounts stay out of the base: products of 1000.00 with abatements of
    // 100.00 give 900.00. Commission and over, and the percentages worked back from them, all
    // start from this figure.
    return vp("TOTAL_PRODUTOS").AsCurrency() - vp("ABATIMENTOS").AsCurrency();
}

Currency TDmBaseVendaClient::CalcularTotalCliente()
{
    // Products of 1000.00, an agency fee of 50.00 and abatements of 100.00 give 950.00.
    return vp("TOTAL_PRODUTOS").AsCurrency() + vp("FEE_AGENCIA").AsCurrency() - vp("ABATIMENTOS").AsCurrency();
}

Currency TDmBaseVendaClient::CalcularTotalClienteMoedaOrigem()
{
    // Added up from the origin fields, not converted from TOTAL_CLIENTE, so the rounding of the
    // separate conversions can leave a cent between the two.
    return vp("TOTAL_PRODUTOS_MOEDA_ORIGEM").AsCurrency() + vp("FEE_AGENCIA_MOEDA_ORIGEM").AsCurrency() -
           vp("ABATIMENTOS_MOEDA_ORIGEM").AsCurrency();
}

// What the line costs the client, with the fees net of their own discounts. A client total of
// 950.00, taxes 80.00, DU 40.00 less 10.00, service 20.00, discount 30.00 and retention 15.00 give
// 1035.00.
Currency TDmBaseVendaClient::CalcularValorTotal()
{
    const auto c = [this](TNomeCampo n) { return vp(n).AsCurrency(); };
    return CalcularTotalCliente() + c("TOTAL_TAXAS") + (c("TAXA_DU") - c("DESCONTO_TAXA_DU")) +
           (c("TAXA_RAV") - c("DESCONTO_TAXA_RAV")) + c("TAXA_SERVICO") - c("DESCONTO") - c("RETENCAO_TOTAL") -
           c("RETENCAO_ISS");
}

// Has the same terms as CalcularValorTotal, read from the origin fields; a term added to one has
// to be added to the other.
Currency TDmBaseVendaClient::CalcularValorTotalMoedaOrigem()
{
    const auto c = [this](TNomeCampo n) { return vp(n).AsCurrency(); };
    return CalcularTotalClienteMoedaOrigem() + c("TOTAL_TAXAS_MOEDA_ORIGEM") +
           (c("TAXA_DU_MOEDA_ORIGEM") - c("DESCONTO_TAXA_DU_MOEDA_ORIGEM")) +
           (c("TAXA_RAV_MOEDA_ORIGEM") - c("DESCONTO_TAXA_RAV_MOEDA_ORIGEM")) + c("TAXA_SERVICO_MOEDA_ORIGEM") -
           c("DESCONTO_MOEDA_ORIGEM") - c("RETENCAO_TOTAL_MOEDA_ORIGEM") - c("RETENCAO_ISS_MOEDA_ORIGEM");
}

Currency TDmBaseVendaClient::CalcularFaturamentoProduto()
{
    // The names are bound by position, so the list of variables and the list of fields must keep
    // the same order. Taxes and retentions are left out of this figure.
    const auto [produtos, servico, fee, du, descontoDU, rav, descontoRAV, abatimentos, desconto] =
        valoresLinha({"TOTAL_PRODUTOS", "TAXA_SERVICO", "FEE_AGENCIA", "TAXA_DU", "DESCONTO_TAXA_DU", "TAXA_RAV",
                      "DESCONTO_TAXA_RAV", "ABATIMENTOS", "DESCONTO"});
    return produtos + servico + fee + (du - descontoDU) + (rav - descontoRAV) - abatimentos - desconto;
}

// The part of the income that comes through the supplier: commission and over plus the net fees,
// less the card fees on them. With 90.00, 20.00, DU 40.00 less 10.00 and a card fee of 5.00 it is
// 135.00.
Currency TDmBaseVendaClient::ObterReceitaProdutoFornecedor()
{
    const auto [comissao, over, du, descontoDU, rav, descontoRAV, ccRAV, ccDU] =
        valoresLinha({"VALOR_COMISSAO", "VALOR_OVER", "TAXA_DU", "DESCONTO_TAXA_DU", "TAXA_RAV", "DESCONTO_TAXA_RAV",
                      "TAXA_CC_RAV", "TAXA_CC_DU"});
    return comissao + over + (du - descontoDU) + (rav - descontoRAV) - (ccRAV + ccDU);
}

// What is owed for products and taxes once the agency keeps commission and over. Taxes 80.00,
// products 1000.00 and card fee 5.00, less over 20.00, commission 90.00 and abatements 100.00,
// give 875.00.
Currency TDmBaseVendaClient::CalcularValorFornecedor()
{
    const auto c = [this](TNomeCampo n) { return vp(n).AsCurrency(); };
    return (c("TOTAL_TAXAS") + c("TOTAL_PRODUTOS") + c("TAXA_CC_DU") + c("TAXA_CC_RAV")) -
           (c("VALOR_OVER") + c("VALOR_COMISSAO") + c("ABATIMENTOS"));
}

// Builds the income in steps: the supplier's part with fee and service, less the intermediary's
// share; then refunds and deductions, except on OP lines; then, when EXCLUIR_SALDO_FORNECEDOR is
// set, the supplier's value and its items. Reads the current line and does not write it.
Currency TDmBaseVendaClient::CalcularReceitaProduto()
{
    const auto c = [this](TNomeCampo n) { return vp(n).AsCurrency(); };
    const auto [fee, servico, overIntermediario, comissaoIntermediario, reembolsoFornecedor, reembolsoCliente,
                desconto, saldoExcluido, taxaCartao] =
        valoresLinha({"FEE_AGENCIA", "TAXA_SERVICO", "VALOR_OVER_INTERMEDIARIO", "VALOR_COMISSAO_INTERMEDIARIO",
                      "REEMBOLSO_FORNECEDOR", "REEMBOLSO_CLIENTE", "DESCONTO", "SALDO_EXCLUIDO", "TAXA_CARTAO_AGENCIA"});
    Currency r = ObterReceitaProdutoFornecedor() + fee + servico - (overIntermediario + comissaoIntermediario);
    // On OP lines refunds, discount, excluded balance and the agency's card fee leave the income
    // as it is.
    if (!tipoProdutoE("OP"_L1))
        r = r + reembolsoFornecedor + reembolsoCliente - (desconto + saldoExcluido + taxaCartao);
    // Takes what remains between the supplier's value and its items into the income. With a value
    // of 875.00, items adding to -875.00 and no fine, the two cancel and an income of 135.00 stays
    // 135.00.
    if (vp("EXCLUIR_SALDO_FORNECEDOR").AsBoolean()) {
        Currency direto, faturado;
        TDmFinanceiroItemFornecedor& itens = *FItensFornecedor;
        if (itens.cds->Active())
            TDataSetHelper::ForEach(*itens.cds, [&] {
                const Currency valor = itens.VALOR->AsCurrency();
                // Direct payments are tested first and count whatever else they are. Of the
                // others, fines are skipped because MULTA_FORNECEDOR already brings them, and
                // refunds because they have fields of their own.
                if (itens.IsPagamentoDiretoFornecedor())
                    direto += valor;
                else if (!itens.IsMulta() && !itens.IsReembolso())
                    faturado += valor;
            });
        r = CalcularValorFornecedor() + r + c("MULTA_FORNECEDOR") + direto + faturado;
    }
    return r;
}

Currency TDmBaseVendaClient::CalcularComissaoIntermediario()
{
    // Four places are kept here and the caller rounds to cents: 2.5 on a base of 333.33 is
    // 8.33325, stored as 8.33.
    return TVendaHelper::AplicarPercentual(CalcularBaseComissao(), TVendaHelper::Decimal(vp("PERCENTUAL_COMISSAO_INTERMED")), 4);
}

Currency TDmBaseVendaClient::CalcularOverIntermediario()
{
    // A percentage of a share of the base: on 900.00 with a share of 50 and a percentage of 4, the
    // over is 18.00.
    return TVendaHelper::AplicarPercentuais(CalcularBaseComissao(), TVendaHelper::Decimal(vp("OVER_SOBRE_INTERMEDIARIO")),
                                            TVendaHelper::Decimal(vp("PERCENTUAL_OVER_INTERMEDIARIO")));
}

Currency TDmBaseVendaClient::ValorSaldoPagante() { return vp("VALOR_TOTAL").AsCurrency(); }

Currency TDmBaseVendaClient::TotalTaxaEmbarque()
{
    // Only PA lines have this sum; other types, and a passenger set that is not open, give zero.
    if (!tipoProdutoE("PA"_L1))
        return {};
    TQueryDataSet& passageiros = *FProduto->FPassageiro->cds;
    if (!passageiros.Active())
        return {};
    return TDataSetHelper::Sum(passageiros, passageiros.FieldByName(u"TAXA1"_s));
}

// --- updating the current line -------------------------------------------------------------------

void TDmBaseVendaClient::AtualizarValorReceitasProduto() { semEventos(vp("RECEITAS"), CalcularReceitaProduto()); }

// Reads the retention fields as they stand, so they have to be up to date before this call.
void TDmBaseVendaClient::atualizarTotaisLinha()
{
    semEventos(vp("VALOR_TOTAL_MOEDA_ORIGEM"), CalcularValorTotalMoedaOrigem());
    semEventos(vp("VALOR_TOTAL"), CalcularValorTotal());
}

void TDmBaseVendaClient::atualizarTotaisCliente()
{
    semEventos(vp("TOTAL_CLIENTE_MOEDA_ORIGEM"), CalcularTotalClienteMoedaOrigem());
    semEventos(vp("TOTAL_CLIENTE"), CalcularTotalCliente());
}

// Recomputes what derives from the current line's figures. It expects an open line, as the writes
// are silent and nothing here calls Edit or posts.
void TDmBaseVendaClient::AtualizarValoresProduto()
{
    // The retentions come first because both line totals subtract them; in the other order
    // VALOR_TOTAL would carry the previous ones.
    AtualizarRetencoes();
    atualizarTotaisLinha();
    AtualizarValorComissao();
    atualizarComissaoIntermediario();
    atualizarValorOver("VALOR_OVER", "PERCENTUAL_OVER", "OVER_SOBRE");
    atualizarValorOver("VALOR_OVER_INTERMEDIARIO", "PERCENTUAL_OVER_INTERMEDIARIO", "OVER_SOBRE_INTERMEDIARIO");
    atualizarTotaisCliente();
    const auto c = [this](TNomeCampo n) { return vp(n).AsCurrency(); };
    // Joins the line's discount with those on the two fees: 30.00, 10.00 and 0 give 40.00.
    semEventos(vp("TOTAL_DESCONTO"), c("DESCONTO") + c("DESCONTO_TAXA_DU") + c("DESCONTO_TAXA_RAV"));
    semEventos(vp("TOTAL_DESCONTO_MOEDA_ORIGEM"),
               c("DESCONTO_MOEDA_ORIGEM") + c("DESCONTO_TAXA_DU_MOEDA_ORIGEM") + c("DESCONTO_TAXA_RAV_MOEDA_ORIGEM"));
}

// Tells whether the line's supplier works with an amount instead of a percentage. An import, a
// missing lookup, a line without FORNECIMENTO_ID or a supplier not found all answer false, so the
// percentage rules then apply.
bool TDmBaseVendaClient::FornecedorComissaoValorFixo()
{
    if (Importando())
        return false;
    TDmProduto* produtos = LookupRegistrado<TDmProduto>();
    if (!produtos)
        return false;
    TQueryDataSet& fornecimentos = *produtos->Fornecedor()->cdsFornecedor;
    const QString fornecimento = vp("FORNECIMENTO_ID").AsString();
    if (fornecimento.isEmpty() || !fornecimentos.Active())
        return false;
    // The search is skipped when the lookup already stands on the supplier. Otherwise it moves the
    // lookup and leaves it there, as IsTipoComissaoValor reads the current row.
    if (produtos->Fornecedor()->FORNECIMENTO_ID->AsString() != fornecimento &&
        !fornecimentos.Locate(u"FORNECIMENTO_ID"_s, fornecimento))
        return false;
    return produtos->Fornecedor()->IsTipoComissaoValor();
}

void TDmBaseVendaClient::AtualizarValorComissao()
{
    const TDecimalFixo percentual = TVendaHelper::Decimal(vp("PERCENTUAL_COMISSAO"));
    // A fixed amount of the supplier stays as typed.
    if (percentual.isZero() && FornecedorComissaoValorFixo())
        return;
    // A zero percentage with any other supplier does reach this line and sets the commission to
    // 0.00. With 10 on a base of 900.00 it is 90.00.
    semEventos(vp("VALOR_COMISSAO"), TVendaHelper::AplicarPercentual(CalcularBaseComissao(), percentual, 2));
}

void TDmBaseVendaClient::AtualizarPercentualComissao()
{
    // Without products there is nothing to compare the value with, so the percentage stays as it
    // was.
    if (vp("TOTAL_PRODUTOS").AsCurrency().isZero())
        return;
    // The zero percentage is what lets AtualizarValorComissao recognize a fixed amount. Working
    // one out here would make the next recalculation replace the typed value.
    if (TVendaHelper::Decimal(vp("PERCENTUAL_COMISSAO")).isZero() && FornecedorComissaoValorFixo())
        return;
    // A typed 135.00 on a base of 900.00 gives 15. The result is empty when no percentage can be
    // worked out, and the check below turns that into zero.
    std::optional<TDecimalFixo> p = TVendaHelper::Percentual(vp("VALOR_COMISSAO").AsCurrency(), CalcularBaseComissao());
    // A percentage above 999 means nothing.
    if (!p || TDecimalFixo(999, 0) < *p)
        p = TDecimalFixo(0, TVendaHelper::CasasPercentual);
    semEventos(vp("PERCENTUAL_COMISSAO"), *p);
}

void TDmBaseVendaClient::atualizarComissaoIntermediario()
{
    // Runs without the fixed-amount exception of the agency's commission: a zero percentage clears
    // the intermediary's value.
    semEventos(vp("VALOR_COMISSAO_INTERMEDIARIO"), CalcularComissaoIntermediario().roundToCents());
}

void TDmBaseVendaClient::atualizarPercentualComissaoIntermediario()
{
    if (vp("TOTAL_PRODUTOS").AsCurrency().isZero())
        return;
    std::optional<TDecimalFixo> p =
        TVendaHelper::Percentual(vp("VALOR_COMISSAO_INTERMEDIARIO").AsCurrency(), CalcularBaseComissao());
    // Same limit as for the agency: a value of 50.00 on a base of 1.00 would be 5000, so zero is
    // stored.
    if (!p || TDecimalFixo(999, 0) < *p)
        p = TDecimalFixo(0, TVendaHelper::CasasPercentual);
    semEventos(vp("PERCENTUAL_COMISSAO_INTERMED"), *p);
}

// Serves both the agency's and the intermediary's over, the three names telling which fields take
// part. A percentage or share of zero leaves valor at zero, which is still written so that an old
// over does not remain.
void TDmBaseVendaClient::atualizarValorOver(TNomeCampo Valor, TNomeCampo Percentual, TNomeCampo Sobre)
{
    const TDecimalFixo percentual = TVendaHelper::Decimal(vp(Percentual));
    const TDecimalFixo sobre = TVendaHelper::Decimal(vp(Sobre));
    Currency valor;
    if (!percentual.isZero() && !sobre.isZero()) {
        // The intermediary's over goes through CalcularOverIntermediario, so that rule is kept in
        // one place; the agency's is worked out here on the same base.
        const bool intermediario = QLatin1String(Valor.Texto()) == QLatin1String("VALOR_OVER_INTERMEDIARIO");
        valor = (intermediario ? CalcularOverIntermediario()
                               : TVendaHelper::AplicarPercentuais(CalcularBaseComissao(), sobre, percentual))
                    .roundToCents();
    }
    semEventos(vp(Valor), valor);
}

void TDmBaseVendaClient::atualizarPercentualOver(TNomeCampo Valor, TNomeCampo Percentual, TNomeCampo Sobre)
{
    const TDecimalFixo sobre = TVendaHelper::Decimal(vp(Sobre));
    // Without a share of the base there is no over.
    if (sobre.isZero())
        semEventos(vp(Valor), Currency());
    // Without products the stored percentage is kept, even when the value has just been cleared.
    if (vp("TOTAL_PRODUTOS").AsCurrency().isZero())
        return;
    // Read after the clearing above, so a zero share also ends in a zero percentage.
    const Currency valor = vp(Valor).AsCurrency();
    // The share is taken into account on the way back: 18.00 on a base of 900.00 with a share of
    // 50 gives 4. A zero value leaves p empty and stores zero.
    std::optional<TDecimalFixo> p;
    if (!valor.isZero())
        p = TVendaHelper::Percentual(valor, CalcularBaseComissao(), sobre);
    semEventos(vp(Percentual), p.value_or(TDecimalFixo(0, TVendaHelper::CasasPercentual)));
}

void TDmBaseVendaClient::AtualizarValoresProdutoComQuantidade()
{
    // The unit price is in the origin currency and the unit tax in the sale's, so each total is
    // written on its own side. Three units at 33.33 give 99.99, and taxes of 12.50 give 37.50.
    const int64_t q = vp("QUANTIDADE").AsInteger();
    // Written with events, unlike most derived figures: the OnChange of the total is what converts
    // its twin in the other currency.
    vp("TOTAL_PRODUTOS_MOEDA_ORIGEM").setAsCurrency((vp("VALOR_UNITARIO").AsCurrency() * q).roundToCents());
    vp("TOTAL_TAXAS").setAsCurrency((vp("TAXAS_UNITARIO").AsCurrency() * q).roundToCents());
    // The handlers do nothing while the rules are off, so the line is recomputed here in any case.
    AtualizarValoresProduto();
}

void TDmBaseVendaClient::AtualizarValoresProdutoComPassageiro() { atualizarValoresComSomasPassageiros(nullptr); }

// Prontas, when given, must hold one sum for each entry of SomasPassageiros, in that order; null
// makes the method add up the passengers itself.
void TDmBaseVendaClient::atualizarValoresComSomasPassageiros(const Currency* Prontas)
{
    // The line must be open before the first silent write; it is left open for the caller to post.
    if (!editando(*cdsVendasProdutos))
        cdsVendasProdutos->Edit();
    // With no ready sums and a closed passenger set these stay at zero, and the zeros are written
    // to the line.
    Currency somas[std::size(SomasPassageiros)];
    TQueryDataSet& passageiros = *FProduto->FPassageiro->cds;
    if (Prontas) {
        std::copy(Prontas, Prontas + std::size(SomasPassageiros), somas);
    } else if (passageiros.Active()) {
        const std::vector<TField*> campos = camposSomadosPassageiros();
        TDataSetHelper::ForEach(passageiros, [&] {
            for (size_t i = 0; i < campos.size(); ++i)
                somas[i] += campos[i]->AsCurrency();
        });
    }
    // Silent writes matter here: both currencies were summed from the passengers, and the
    // conversion handlers would replace one of them with a converted value.
    for (size_t i = 0; i < std::size(SomasPassageiros); ++i)
        semEventos(vp(SomasPassageiros[i].first), somas[i]);
    // The unit figures take the whole totals of the line, the price in the origin currency and the
    // tax in the sale's, as in the calculation by quantity.
    semEventos(vp("VALOR_UNITARIO"), vp("TOTAL_PRODUTOS_MOEDA_ORIGEM").AsCurrency());
    semEventos(vp("TAXAS_UNITARIO"), vp("TOTAL_TAXAS").AsCurrency());
    AtualizarValoresProduto();
}

// Returned in the order of SomasPassageiros, because the sums are later matched to the line's
// fields by index. The set's fields must already exist.
std::vector<TField*> TDmBaseVendaClient::camposSomadosPassageiros() const
{
    TQueryDataSet& passageiros = *FProduto->FPassageiro->cds;
    std::vector<TField*> campos;
    campos.reserve(std::size(SomasPassageiros));
    for (const auto& par : SomasPassageiros)
        campos.push_back(&passageiros.FieldByName(QString::fromLatin1(par.second)));
    return campos;
}

void TDmBaseVendaClient::AtualizarValoresProdutoComCambio() { atualizarValoresComCambio(nullptr); }

void TDmBaseVendaClient::atualizarValoresComCambio(const Currency* SomasPassageirosProntas)
{
    const TDecimalFixo cambio = TVendaHelper::Decimal(vp("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio);
    // These three belong to the line and have no passenger sum, so the new rate is applied to them
    // here from their origin values.
    constexpr TParCampos<TNomeCampo> daLinha[] = {{"ABATIMENTOS", "ABATIMENTOS_MOEDA_ORIGEM"},
                                                             {"TAXA_SERVICO", "TAXA_SERVICO_MOEDA_ORIGEM"},
                                                             {"DESCONTO", "DESCONTO_MOEDA_ORIGEM"}};
    for (const auto& [venda, origem] : daLinha)
        TVendaHelper::AlterarValorComCambio(vp(origem), vp(venda), cambio);
    // The figures that come from the passengers are filled in next, and that call also ends by
    // recomputing the line.
    atualizarValoresComSomasPassageiros(SomasPassageirosProntas);
}

// Carries a new rate through the line by one of two ways: when PASSAGEIROS is not 0 the passengers
// are converted and summed, otherwise the line is worked out from its quantity and unit figures.
void TDmBaseVendaClient::AplicarCambioProduto()
{
    TDmPassageiroVenda& passageiro = *FProduto->FPassageiro;
    // Noted before the conversion, which can take the passenger out of edit; the end of the method
    // opens it again.
    const bool passageiroEmEdicao = passageiro.cds->Active() && editando(*passageiro.cds);
    if (!TVendaHelper::TextoIgual(*cdsVendasProdutos, vp("PASSAGEIROS"), "0"_L1)) {
        // The line's sums are taken in the pass that converts the passengers, not in one more.
        const bool somar = passageiro.cds->Active() && !passageiro.cds->IsEmpty();
        std::vector<Currency> somas;
        // The passengers are converted only when there are some. Otherwise null is passed on and
        // the summing is left to atualizarValoresComSomasPassageiros.
        if (somar)
            somas = passageiro.CambioAtualizado(camposSomadosPassageiros());
        atualizarValoresComCambio(somar ? somas.data() : nullptr);
    } else {
        AtualizarValoresProdutoComQuantidade();
    }
    // Only a passenger that was being edited is reopened, and only if a row is left to edit.
    if (passageiroEmEdicao && !editando(*passageiro.cds) && !passageiro.cds->IsEmpty())
        passageiro.cds->Edit();
}

// Accepts, refuses or undoes a new rate. An accepted one is remembered in ULTIMO_CAMBIO_OPERADORA
// and applied to the line; the other two cases put the previous rate back and leave the values
// alone.
void TDmBaseVendaClient::cambioAlterado()
{
    TField& cambio = vp("CAMBIO_OPERADORA");
    TField& ultimo = vp("ULTIMO_CAMBIO_OPERADORA");
    // Looks for the previous rate in the last accepted one, then in the field's old value, and
    // ends with 1, so there is a rate to restore even on a new line.
    const auto anterior = [&]() -> QVariant {
        if (!ultimo.IsNull())
            return ultimo.Value();
        const TFieldValue antes = cambio.OldValue();
        if (antes.assigned && !antes.value.isNull())
            return antes.value;
        return u"1"_s;
    };
    // A zero rate cannot convert anything. With 5.20 accepted before, typing 0 puts 5.20 back and
    // then raises the validation error.
    if (TVendaHelper::Decimal(cambio, TVendaHelper::CasasCambio).isZero()) {
        // Written without events, as a normal write would come back into this same method.
        TDataSetHelper::DefinirValorSemEventos({&cambio}, anterior());
        throw EValidationError(u"Câmbio inválido."_s);
    }
    // The request to restore holds for one change only: it is cleared first, and the line is not
    // recomputed because its values still belong to the old rate.
    if (RestaurarUltimoCambio) {
        RestaurarUltimoCambio = false;
        TDataSetHelper::DefinirValorSemEventos({&cambio}, anterior());
        return;
    }
    // Remembered only after the checks, so a refused rate is not taken later as the one to go back
    // to.
    TDataSetHelper::DefinirValorSemEventos({&ultimo}, cambio.Value());
    AplicarCambioProduto();
}

// The passengers' values follow the line's currencies: shown without a symbol on both sides.
void TDmBaseVendaClient::configurarFormatosPassageiros()
{
    FProduto->FPassageiro->ConfigurarFormatoValoresOrigem();
    FProduto->FPassageiro->ConfigurarFormatoValoresVenda();
}

void TDmBaseVendaClient::moedaOrigemAlterada()
{
    TField& moeda = vp("MOEDA_ORIGEM");
    // The same request also undoes the currency. It is not cleared here: cambioAlterado does that
    // when it puts the rate back.
    if (RestaurarUltimoCambio) {
        const TFieldValue antes = moeda.OldValue();
        if (antes.assigned)
            TDataSetHelper::DefinirValorSemEventos({&moeda}, antes.value);
        return;
    }
    configurarFormatosPassageiros();
    TQueryDataSet& itens = *FItensFornecedor->cds;
    if (itens.Active() && !itens.IsEmpty()) {
        // The currency is the same for all the items, so it is asked for once, before the walk
        // starts to edit them.
        const QString pagamento = MoedaPagamentoFornecedor();
        TDataSetHelper::ForEach(itens, [&] {
            // Each item is posted on its own, which also runs the supplier items' OnAfterPost and,
            // for a refund, sums the line's refunds again.
            itens.Edit();
            FItensFornecedor->MOEDA->setAsString(pagamento);
            itens.Post();
        });
    }
    // A line in reais has no rate; one already at 1 stays without recomputing.
    if (moeda.AsString() == QLatin1String(VendaConsts::MoedaPadrao) &&
        !(TVendaHelper::Decimal(vp("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio) == TDecimalFixo(1, 0).comCasas(TVendaHelper::CasasCambio)))
        vp("CAMBIO_OPERADORA").setAsString(u"1"_s);
}

// --- commission terms --------------------------------------------------------------------------------

void TDmBaseVendaClient::LerComissoes(const TTermosComissaoVenda& Termos)
{
    // P brings a percentage and V an amount, and the one not given is not written here. Another
    // type raises the exception before any field has been touched.
    if (Termos.TipoComissao == u"P"_s)
        TVendaHelper::DefinirDecimal(vp("PERCENTUAL_COMISSAO"), Termos.PercentualComissao);
    else if (Termos.TipoComissao == u"V"_s)
        vp("VALOR_COMISSAO").setAsCurrency(Termos.ValorComissao);
    else
        throw Exception(u"Tipo de comissão inválido."_s);
    // The over terms do not depend on the commission's type, so both kinds take them.
    TVendaHelper::DefinirDecimal(vp("PERCENTUAL_OVER"), Termos.PercentualOver);
    TVendaHelper::DefinirDecimal(vp("OVER_SOBRE"), Termos.OverSobre);
}

void TDmBaseVendaClient::LerComissoesDoFornecedor()
{
    // Reads the supplier the product lookup stands on, so the lookup must be on the right row
    // before the call.
    TDmFornecedorClient& f = *ProdutoLookup()->Fornecedor();
    LerComissoes(TTermosComissaoVenda::De(*f.TIPO_COMISSAO, *f.PERCENTUAL_COMISSAO, *f.VALOR_COMISSAO, *f.PERCENTUAL_OVER,
                                          *f.OVER_SOBRE));
}

void TDmBaseVendaClient::LerComissoesDoRepresentante()
{
    // Same rule with the representative's terms, taken from the current row of the set below the
    // supplier.
    TDmRepresentanteClient& r = *ProdutoLookup()->Fornecedor()->Representante();
    LerComissoes(TTermosComissaoVenda::De(*r.TIPO_COMISSAO, *r.PERCENTUAL_COMISSAO, *r.VALOR_COMISSAO, *r.PERCENTUAL_OVER,
                                          *r.OVER_SOBRE));
}

// --- retentions --------------------------------------------------------------------------------------

bool TDmBaseVendaClient::ProdutoRetemISS()
{
    // PA lines answer before the rules are consulted, whatever the payer's taxes say.
    if (tipoProdutoE("PA"_L1))
        return false;
    TDmPessoaProdutoImpostoClient* regras = RegrasImpostos();
    // Depends on the payer in the header as well as on the line's product, so a change of payer
    // can change the answer for lines already entered.
    return regras && regras->RetemISS(PAGANTE_ID->AsString(), vp("PRODUTO_ID").AsString());
}

void TDmBaseVendaClient::AtualizarRetencoes()
{
    // Has to run first, as the ISS below is decided by the RETENCAO_TOTAL found after it.
    TVendaProdutoImposto::AtualizarRetencao(*this);
    TField& percentual = vp("PERCENTUAL_RETENCAO_ISS");
    TField& iss = vp("RETENCAO_ISS");
    TField& issOrigem = vp("RETENCAO_ISS_MOEDA_ORIGEM");
    // ISS goes along with another retention: with RETENCAO_TOTAL at zero it is cleared even if the
    // product would retain it.
    if (vp("RETENCAO_TOTAL").AsCurrency() > Currency() && ProdutoRetemISS()) {
        // A parameter that is absent or cannot be read as a number counts as a rate of zero.
        const TDecimalFixo taxa = TDecimalFixo::DeVariant(GetParamManager().ValorOuPadrao(u"ISS"_s, 0.0), TVendaHelper::CasasPercentual)
                                      .value_or(TDecimalFixo(0, TVendaHelper::CasasPercentual));
        semEventos(percentual, taxa);
        // Charged on the DU fee net of its discount: 400.00 less 100.00 at a rate of 5 gives
        // 15.00.
        const Currency valor =
            TVendaHelper::AplicarPercentual(vp("TAXA_DU").AsCurrency() - vp("DESCONTO_TAXA_DU").AsCurrency(), taxa, 4)
                .roundToCents();
        semEventos(iss, valor);
        semEventos(issOrigem,
                   TVendaHelper::MoedaOrigem(valor, TVendaHelper::Decimal(vp("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio)));
    } else {
        // The zeros are written out, otherwise an ISS from an earlier calculation would go on
        // being subtracted from VALOR_TOTAL.
        semEventos(percentual, TDecimalFixo(0, TVendaHelper::CasasPercentual));
        semEventos(iss, Currency());
        semEventos(issOrigem, Currency());
    }
}

// Goes over the lines with only the retentions and the totals that subtract them. Commission and
// over are left alone, since their base does not include retentions.
void TDmBaseVendaClient::AtualizarRetencoesProdutos()
{
    if (!cdsVendasProdutos->Active())
        return;
    TDataSetHelper::ForEach(*cdsVendasProdutos, [this] {
        cdsVendasProdutos->Edit();
        AtualizarRetencoes();
        atualizarTotaisLinha();
        cdsVendasProdutos->Post();
    });
}

void TDmBaseVendaClient::AtualizarTotalRetencao()
{
    if (!cdsVendasProdutos->Active() || cdsVendasProdutos->IsEmpty())
        return;
    // The totals are the client's own figures: written as read, they leave the lines unchanged,
    // so opening a sale gives nothing to save.
    cdsVendasProdutos->CheckBrowseMode();
    TDataSetHelper::ForEach(*cdsVendasProdutos, [this] {
        Currency total;
        for (TNomeCampo nome : RetencoesSobre)
            total += vp(nome).AsCurrency();
        const Currency origem =
            TVendaHelper::MoedaOrigem(total, TVendaHelper::Decimal(vp("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio));
        // The retention has to be stored in a call of its own, before the next one:
        // CalcularValorTotal reads RETENCAO_TOTAL from the line.
        cdsVendasProdutos->AtualizarValoresServidor(
            {{&vp("RETENCAO_TOTAL"), QVariant::fromValue(total)}, {&vp("RETENCAO_TOTAL_MOEDA_ORIGEM"), QVariant::fromValue(origem)}});
        // The server adds up the line total as an agency sale does; a module that totals its
        // lines otherwise shows its own.
        cdsVendasProdutos->AtualizarValoresServidor({{&vp("VALOR_TOTAL"), QVariant::fromValue(CalcularValorTotal())}});
    });
}

// --- sale totals ---------------------------------------------------------------------------------------

void TDmBaseVendaClient::AtualizarValorTotalVenda()
{
    cdsVendas->DisableControls();
    try {
        AtualizarValoresVenda();
    } catch (...) {
        // The controls are enabled on this path too; without it an exception would leave the
        // screens bound to the sale frozen.
        cdsVendas->EnableControls();
        throw;
    }
    cdsVendas->EnableControls();
}

// Adds up the lines, compares the result with the header and writes only on a difference. Lines
// are read whatever the filter, and OnPeriodoAtualizado is called whether or not something
// changed.
void TDmBaseVendaClient::AtualizarValoresVenda()
{
    if (!cdsVendas->Active() || cdsVendas->IsEmpty() || !cdsVendasProdutos->Active())
        return;
    // The header's money totals and the line fields each one sums, in the same order.
    constexpr size_t Comissoes = 1, Mesmos = Comissoes + std::size(SomasComissoes),
                     Totais = Mesmos + std::size(SomasMesmoNome);
    // One index serves both arrays: 0 is the line total, 1 to 4 the commissions and 5 to 16 the
    // totals of equal name, 17 in all. A field put at different positions would add to the wrong
    // total.
    TField* daLinha[Totais];
    TField* daVenda[Totais];
    daLinha[0] = &vp("VALOR_TOTAL");
    daVenda[0] = &campoVenda("VALOR_FINAL");
    for (size_t i = 0; i < std::size(SomasComissoes); ++i) {
        daLinha[Comissoes + i] = &vp(SomasComissoes[i].second);
        daVenda[Comissoes + i] = &campoVenda(SomasComissoes[i].first);
    }
    for (size_t i = 0; i < std::size(SomasMesmoNome); ++i) {
        daLinha[Mesmos + i] = &vp(SomasMesmoNome[i]);
        daVenda[Mesmos + i] = &campoVenda(SomasMesmoNome[i]);
    }
    Currency somas[Totais];
    // Both dates start invalid, which stands for none found yet.
    QDate embarque, retorno;
    // Only the lines' own figures are read: their passengers and segments need not follow.
    cdsVendasProdutos->ForEachSemFiltrarDetalhes([&] {
        const int status = VP_STATUS->AsInteger();
        // Cancelled lines keep their figures in the sale; deleted ones are out of it.
        if (status == VendaConsts::StatusProdutoExcluido)
            return;
        Currency linha[Totais];
        // The line's figures are read together into an array in the order of daLinha, so the sums
        // need no lookup by name inside the walk.
        cdsVendasProdutos->fieldCurrencies(daLinha, linha);
        for (size_t i = 0; i < Totais; ++i)
            somas[i] += linha[i];
        // Only active lines set the period, although cancelled ones still count in the money.
        // Lines of 10 to 15 March and 12 to 20 March give 10 and 20 March.
        if (status == VendaConsts::StatusProdutoAtivo) {
            const QDate inicio = VP_DATA_INICIO->AsDate();
            const QDate fim = VP_DATA_FIM->AsDate();
            if (inicio.isValid() && (!embarque.isValid() || embarque > inicio))
                embarque = inicio;
            if (fim.isValid() && (!retorno.isValid() || retorno < fim))
                retorno = fim;
        }
    });
    // Only the final value is rounded here; the other totals are compared and written as summed.
    somas[0] = somas[0].roundToCents();
    // A header already holding these totals is left alone: recomputing is no change of the sale.
    // Only what changes is written; an empty total still becomes its zero.
    Currency atuais[Totais];
    cdsVendas->fieldCurrencies(daVenda, atuais);
    // Asked once for all the fields, so the test for null on each one is skipped when none is
    // null.
    const bool algumNulo = cdsVendas->firstNullField(daVenda) != nullptr;
    size_t escrever[Totais];
    size_t aEscrever = 0;
    bool mudou = false;
    for (size_t i = 0; i < Totais; ++i) {
        // A null total reads as zero and equals a zero sum. It therefore does not count as a
        // change by itself, but its zero is written along when something else changes.
        const bool mesmo = atuais[i] == somas[i];
        mudou = mudou || !mesmo;
        if (!mesmo || (algumNulo && daVenda[i]->IsNull()))
            escrever[aEscrever++] = i;
    }
    std::pair<TField*, QDate> datas[] = {{&campoVenda("DATA_EMBARQUE"), embarque}, {&campoVenda("DATA_RETORNO"), retorno}};
    bool escreverData[std::size(datas)];
    for (size_t i = 0; i < std::size(datas); ++i) {
        const TField& f = *datas[i].first;
        const bool nulo = f.IsNull();
        // Equal means either both without a date or both with the same one; AsDate is read only
        // when the field has a value.
        const bool mesmo = nulo == !datas[i].second.isValid() && (nulo || f.AsDate() == datas[i].second);
        mudou = mudou || !mesmo;
        escreverData[i] = !mesmo || nulo;
    }
    if (mudou) {
        // A header already open is not opened again, but it is posted below like the others.
        const bool emEdicao = editando(*cdsVendas);
        if (!emEdicao)
            cdsVendas->Edit();
        for (size_t i = 0; i < aEscrever; ++i)
            semEventos(*daVenda[escrever[i]], somas[escrever[i]]);
        // A period without dates is written as null, so the dates of a line since deleted do not
        // remain in the header.
        for (size_t i = 0; i < std::size(datas); ++i)
            if (escreverData[i])
                TDataSetHelper::DefinirValorSemEventos({datas[i].first},
                                                       datas[i].second.isValid() ? QVariant(datas[i].second) : QVariant());
        // Called after the new dates are in place and before the post, so what the callback writes
        // to the header goes into the same post.
        if (OnPeriodoAtualizado)
            OnPeriodoAtualizado();
        cdsVendas->Post();
    } else if (OnPeriodoAtualizado) {
        // With nothing to write the callback still runs, and the header is neither opened nor
        // posted here.
        OnPeriodoAtualizado();
    }
}
