/*
 * Feeds the custom invoice layout: it prepares the datasets and answers the report's variables
 * while it prints. ConfigurarDados builds the object that composes texts and totals, and
 * ReportGetValue passes the variables it knows to that object and the others to the base class.
 * Until the object exists, the base answers everything and the retention is an empty record.
 */
#include "reports/FaturaPersonalizadaReportData.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "platform/RelatorioObjeto.h"
#include "reports/DadosRelatorioIntf.h"
#include "reports/FaturaPersonalizadaData.h"

using namespace Qt::StringLiterals;

TDmFaturaPersonalizadaReport::TDmFaturaPersonalizadaReport(QObject* owner) : TDmBaseFaturaClienteReport(owner) {}

TDmFaturaPersonalizadaReport::~TDmFaturaPersonalizadaReport() = default;

QString TDmFaturaPersonalizadaReport::LayoutPadrao() const { return u":/relatorios/FaturaClientePersonalizada.json"_s; }

QVariant TDmFaturaPersonalizadaReport::ObterDetalheDocumento() { return u"Personalizada"_s; }

const TTotalRetencaoFaturaProdutos& TDmFaturaPersonalizadaReport::TotalRetencaoImpressa()
{
    // Static because the method returns a reference, which must remain valid after the call.
    static const TTotalRetencaoFaturaProdutos nenhuma{};
    return FFaturaPersonalizada ? FFaturaPersonalizada->TotalRetencao() : nenhuma;
}

void TDmFaturaPersonalizadaReport::ConfigurarDados()
{
    TDmBaseFaturaClienteReport::ConfigurarDados();
    TQueryDataSet& produtos = Produtos("FaturaPersonalizadaReportData");
    // The previous object refers to the finance dataset, so it goes before the entry is opened
    // again. The key for that entry is read from the current product row.
    FFaturaPersonalizada.reset();
    AbrirLancamento(produtos.Active() && !produtos.IsEmpty() ? produtos.FieldByName(u"FINANCEIRO_ID"_s).AsString()
                                                             : QString());
    FFaturaPersonalizada = std::make_unique<TFaturaPersonalizadaData>(*FFatura, *FFinanceiro->DataSet());
    produtos.FetchAllDetails(true);
    frxTrechos->setDataSet(FFatura->Trechos());
    // Sorting by cost centre first keeps the rows of a centre together, for the grouped print and
    // for the totals walk, which first runs in OcultarLeiKandir below.
    produtos.setIndexFieldNames(u"CENTRO_CUSTO;NUMERO;DATA_INICIO"_s);
    frxProduto->setDataSet(&produtos);
    frxPassageiro->setDataSet(FFatura->Passageiros());
    OcultarLeiKandir();
    // A layout without this memo is accepted.
    if (TRelatorioObjeto* aceite = Report().FindObject(u"MemoAceite"_s))
        aceite->Visivel = FFaturaPersonalizada->CampoSelecionado(u"Aceite"_s);
    DefinirNomeFatura();
}

void TDmFaturaPersonalizadaReport::OcultarLeiKandir()
{
    // Needs the object built by ConfigurarDados; PossuiRetencao also triggers the walk over the
    // products, so it comes after the sort.
    OcultarTabelaLeiKandir(FFaturaPersonalizada->PossuiRetencao(),
                           {{u"MemoFaturaObservacoes"_s, u"MemoTituloLeiKandir"_s},
                            {u"RichEditInstrucoes"_s, u"MemoLeiKandirValorBase"_s}});
}

void TDmFaturaPersonalizadaReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    if (!FFaturaPersonalizada) {
        TDmBaseFaturaClienteReport::ReportGetValue(VarName, Value);
        return;
    }
    // The totals block and the retentions come from the base, over the same totals.
    TFaturaPersonalizadaData& dados = *FFaturaPersonalizada;
    if (VarName == u"Detalhes"_s) {
        Value = dados.TextoDetalhesFatura();
        return;
    }
    if (VarName == u"DetalhesRodape"_s) {
        Value = dados.TextoRodapeDetalhesFatura();
        return;
    }
    if (VarName == u"MostrarCentroDeCusto"_s) {
        Value = true;
        return;
    }
    if (VarName == u"ValorTotalProdutos"_s || VarName == u"ValorTotalReembolso"_s || VarName == u"ValorTotalFaturado"_s) {
        // The totals of the cost centre of the product being printed.
        const TTotaisFatura t =
            dados.TotaisFatura().CentroCusto(FFatura->Produtos()->FieldByName(u"CENTRO_CUSTO"_s).AsString());
        Currency v;
        // Zero when the products total is not selected, in step with the cell left out of the
        // details. The refund and invoiced totals do not depend on the selection.
        if (VarName == u"ValorTotalProdutos"_s)
            v = dados.CampoSelecionado(u"TotalProdutosFatura"_s) ? t.Produtos : Currency();
        else if (VarName == u"ValorTotalReembolso"_s)
            v = t.LinhaReembolso;
        else
            v = t.Faturado;
        Value = QVariant::fromValue(v);
        return;
    }
    TDmBaseFaturaClienteReport::ReportGetValue(VarName, Value);
}
