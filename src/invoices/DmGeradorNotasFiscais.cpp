/*
 * Feeds the generation screen from two datasets kept in step: the inherited sold products and an
 * owned invoice module. The constructor chains onto the dataset's existing handlers, so moving
 * along the products refilters the invoices and ticking a product ticks its own proposals.
 * FFiltrarNotas says whether the invoices follow the current product; the methods that walk the
 * products switch it off and put it back afterwards.
 */
#include "invoices/DmGeradorNotasFiscais.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetView.h"
#include "invoices/GeradorNotasFiscais.h"
#include "invoices/NotaFiscalDataClient.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmGeradorNotasFiscais::TDmGeradorNotasFiscais(QObject* owner) : TDmVendasPorProduto(owner)
{
    TQueryDataSet& ds = *cdsVendasProdutos;
    RECEITAS_NF = ds.CreateField(u"RECEITAS_NF"_s, TFieldType::ftCurrency, 0, TFieldKind::fkInternalCalc);
    RECEITAS_NF->setDisplayLabel(u"Receitas"_s);
    RECEITAS_NF->setEditMask(u",0.00;-,0.00"_s);
    // The inherited handler is taken before it is replaced and called after RECEITAS_NF is set, so
    // its own calculations still run.
    auto base = ds.OnCalcFields;
    ds.OnCalcFields = [this, base](TDataSet& d) {
        // Kept with the row, like the base's client columns: set outside the calculated pass.
        if (cdsVendasProdutos->State() != TDataSetState::dsCalcFields)
            RECEITAS_NF->setAsCurrency(ValorReceitas());
        if (base)
            base(d);
    };
    FNotaFiscal = TCustomDM::Criar<TDmNotaFiscal>(this);
    // Comes after RECEITAS_NF and the invoice module are created, since the views look up fields
    // of both.
    criarVisoes();
    // Moving along the lines shows each one's invoices.
    auto aposRolar = ds.AfterScroll;
    ds.AfterScroll = [this, aposRolar](TDataSet& d) {
        if (aposRolar)
            aposRolar(d);
        if (FFiltrarNotas)
            FiltrarNotasDoProduto(true);
    };
    // A ticked line ticks its valid unsaved invoices.
    GERAR->OnChange = [this](TField&) {
        if (!FNotaFiscal->cdsNotaFiscal->Active())
            return;
        const QString produto = VENDAS_PRODUTOS_ID->AsString();
        const bool gerar = GERAR->AsBoolean();
        TQueryDataSet& nf = *FNotaFiscal->cdsNotaFiscal;
        // The invoice filter is lifted for this walk and rows are matched by product key, so the
        // result does not depend on what the screen shows.
        TDataSetHelper::ExecutarSemFiltro(nf, [&] {
            TDataSetHelper::ForEach(nf, [&] {
                if (FNotaFiscal->VENDAS_PRODUTOS_ID->AsString() != produto || !FNotaFiscal->IsValida() ||
                    !FNotaFiscal->CADASTRADO_EM->IsNull())
                    return;
                nf.Edit();
                FNotaFiscal->GERAR->setAsBoolean(gerar);
                nf.Post();
            });
        });
    };
}

TDmGeradorNotasFiscais::~TDmGeradorNotasFiscais() = default;

Currency TDmGeradorNotasFiscais::ValorReceitas() const
{
    const TQueryDataSet& ds = *cdsVendasProdutos;
    return RECEITAS->AsCurrency() + TAXA_CC_DU->AsCurrency() + TAXA_CC_RAV->AsCurrency() +
           ds.FieldByName(u"TAXA_CARTAO_AGENCIA"_s).AsCurrency();
}

void TDmGeradorNotasFiscais::criarVisoes()
{
    TQueryDataSet& ds = *cdsVendasProdutos;
    ds.ClearViews();
    std::vector<TField*> produtos;
    for (const char* nome : {"GERAR", "VENDA_NUMERO", "DATA_VENDA", "PAGANTE", "FORNECEDOR", "REPRESENTANTE", "PRODUTO",
                             "VALOR_TOTAL", "RECEITAS_NF", "GERADOR_NF_VALOR_SERVICOS", "GERADOR_NF_SALDO"})
        produtos.push_back(&ds.FieldByName(QString::fromLatin1(nome)));
    ds.CreateView(u"Padrão"_s, produtos, true);
    TQueryDataSet& nf = *FNotaFiscal->cdsNotaFiscal;
    nf.ClearViews();
    nf.CreateView(u"Padrão"_s,
                  {FNotaFiscal->GERAR, FNotaFiscal->NOME_RAZAO_SOCIAL, FNotaFiscal->REGRA_FORMULA,
                   FNotaFiscal->VALOR_TOTAL, FNotaFiscal->VALIDA},
                  true);
}

// A line is pending when its invoiced total differs from its revenue net of refunds. With revenue
// 100, net 100 and 40 invoiced it passes in both modes; with 100 invoiced it passes in neither.
// With revenue, net and invoiced total all 0 and no invoice id, it passes only with
// VendasSemReceita.
void TDmGeradorNotasFiscais::FiltrarVendas(bool VendasSemReceita)
{
    TQueryDataSet& ds = *cdsVendasProdutos;
    ds.ApplyFilter(QString(), [this, VendasSemReceita](TDataSet&, bool& aceitar) {
        const Currency receitas = ValorReceitas();
        const bool pendente = NOTAS_FISCAIS_VALOR_TOTAL->AsCurrency() != RECEITAS_SEM_REEMBOLSOS->AsCurrency();
        if (VendasSemReceita)
            aceitar = pendente || (receitas <= Currency() && NOTAS_FISCAIS_ID->AsString().trimmed().isEmpty());
        else
            aceitar = pendente && receitas > Currency();
    });
}

void TDmGeradorNotasFiscais::AtualizarNFsVenda(const QString& VendaID)
{
    const bool filtrar = FFiltrarNotas;
    // Switched off so that scrolling the products during the run does not refilter the invoices
    // being rebuilt; the earlier setting returns on both exits.
    FiltrarNotasDoProduto(false);
    try {
        TGeradorNotasFiscais gerador(*this, *FNotaFiscal);
        gerador.AtualizarNFsVenda(VendaID);
    } catch (...) {
        FiltrarNotasDoProduto(filtrar);
        throw;
    }
    FiltrarNotasDoProduto(filtrar);
}

// Sums the invoices of a product by scanning the invoice dataset once for each product row, then
// writes the sum to that row. A product without invoices gets 0.
void TDmGeradorNotasFiscais::AtualizarTotalNotasFiscais()
{
    TQueryDataSet& ds = *cdsVendasProdutos;
    TQueryDataSet& nf = *FNotaFiscal->cdsNotaFiscal;
    const bool filtrar = FFiltrarNotas;
    // Only the flag is cleared, which keeps AfterScroll from filtering during the loop;
    // ExecutarSemFiltro lifts the filter itself.
    FFiltrarNotas = false;
    TDataSetHelper::ForEach(ds, [&] {
        const QString produto = VENDAS_PRODUTOS_ID->AsString();
        Currency total;
        TDataSetHelper::ExecutarSemFiltro(nf, [&] {
            total = TDataSetHelper::SumCondicional(nf, *FNotaFiscal->VALOR_TOTAL,
                                                   [&] { return FNotaFiscal->VENDAS_PRODUTOS_ID->AsString() == produto; });
        });
        ds.Edit();
        GERADOR_NF_VALOR_SERVICOS->setAsCurrency(total);
        ds.Post();
    });
    FFiltrarNotas = filtrar;
    if (FFiltrarNotas)
        FiltrarNotasDoProduto(true);
}

void TDmGeradorNotasFiscais::FiltrarNotasDoProduto(bool Ativo)
{
    // Recorded before the check for an open dataset, so a filter asked for too early takes effect
    // at a later scroll.
    FFiltrarNotas = Ativo;
    TQueryDataSet& nf = *FNotaFiscal->cdsNotaFiscal;
    if (!nf.Active())
        return;
    if (!Ativo) {
        nf.setFiltered(false);
        return;
    }
    nf.SetFilter(FNotaFiscal->VENDAS_PRODUTOS_ID, fcEqual, VENDAS_PRODUTOS_ID->AsString());
}
