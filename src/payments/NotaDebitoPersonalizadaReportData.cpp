/*
 * Supplies the debit-note report with its data, its visible objects and the values of its
 * variables. ConfigurarDados prepares the sale's product lines, binds the client's payments, then
 * builds the helper that composes texts and totals, and definirVisibilidade asks that helper which
 * fields were chosen. ReportGetValue lets the base class answer first and then overrides the names
 * it knows. Before ConfigurarDados has run there is no helper, and only the base class's answers
 * come through.
 */
#include "payments/NotaDebitoPersonalizadaReportData.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "payments/NotaDebitoPersonalizadaData.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioObjeto.h"
#include "registers/PessoaDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaProdutoImposto.h"

using namespace Qt::StringLiterals;

void TDmNotaDebitoPersonalizadaReport::RegistrarParametros(TParamManager& Params)
{
    // An existing registration is left alone, and without remote parameters nothing is registered;
    // InstrucoesNotaDebito checks for that case before reading.
    if (Params.HasRemoteParams() && !Params.HasParam(QLatin1String(ParamInstrucoesNotaDebito)))
        Params.RegisterParam(QLatin1String(ParamInstrucoesNotaDebito), QString(), TParamSystemScope::ssCompany,
                             TParamPersistenceScope::psRemote);
}

TDmNotaDebitoPersonalizadaReport::TDmNotaDebitoPersonalizadaReport(QObject* owner) : TDmCustomVendaReportData(owner)
{
    // Only the names shown to the layout are set here. The payments themselves are bound in
    // ConfigurarDados, once the sale is known.
    frxPagamento = AdicionarDataSetRelatorio(u"Pagamento"_s);
    for (const auto& [campo, alias] :
         {std::pair{u"VALOR"_s, u"Valor"_s}, {u"VENCIMENTO"_s, u"Vencimento"_s}, {u"DESCRICAO"_s, u"Forma Pagamento"_s},
          {u"INFORMACOES"_s, u"Informações"_s}, {u"CENTRO_CUSTO"_s, u"Centro de Custo"_s},
          {u"PAGANTE_NOME"_s, u"Pagante"_s}})
        frxPagamento->DefinirAlias(campo, alias);
}

// Defined here because the header only forward-declares TNotaDebitoPersonalizadaData, and
// unique_ptr needs the complete type to delete it.
TDmNotaDebitoPersonalizadaReport::~TDmNotaDebitoPersonalizadaReport() = default;

void TDmNotaDebitoPersonalizadaReport::ConfigurarDados()
{
    // The copy shows only the lines to invoice; the base's filter of active lines would widen it.
    TQueryDataSet& produtos = *FVenda->cdsVendasProdutos;
    // Must be read before the base call, which sets its own filter over this one. With an empty
    // list the base's filter stands.
    const QStringList faturar = produtos.FilterList();
    TDmCustomVendaReportData::ConfigurarDados();
    if (!faturar.isEmpty())
        produtos.FilterByKeyList(faturar);
    // The helper works on the current product line, so the cursor starts on the first line left by
    // the filter.
    produtos.First();
    frxPagamento->setDataSet(FVenda->PagamentosCliente()->cds);
    // Rebuilt on each call for the sale in use. It has to exist before definirVisibilidade, which
    // dereferences it without a check.
    FNotaDebitoPersonalizadaData = std::make_unique<TNotaDebitoPersonalizadaData>(*FVenda);
    DefinirNomeRelatorio();
    definirVisibilidade();
}

void TDmNotaDebitoPersonalizadaReport::DefinirNomeRelatorio()
{
    Report().Nome = u"Nota de Débito - Venda "_s + NumeroVenda();
}

void TDmNotaDebitoPersonalizadaReport::definirVisibilidade()
{
    TNotaDebitoPersonalizadaData& n = *FNotaDebitoPersonalizadaData;
    // An object absent from the layout is skipped, so a customised layout may leave out any of the
    // names below.
    const auto visivel = [this](std::initializer_list<const char16_t*> nomes, bool v) {
        for (const char16_t* nome : nomes)
            if (TRelatorioObjeto* o = Report().FindObject(QString::fromUtf16(nome)))
                o->Visivel = v;
    };
    visivel({u"MemoTaxaServico", u"MemoTotalServicos"}, n.Selecionado(u"TaxaServico"_s));
    visivel({u"MemoDesconto", u"MemoTotalDesconto"}, n.Selecionado(u"Desconto"_s));
    visivel({u"MemoAbatimentos", u"MemoTotalAbatimentos"}, n.Selecionado(u"Abatimentos"_s));
    visivel({u"MemoTotalTaxas", u"MemoTotalTotalTaxas"}, n.Selecionado(u"TotalTaxas"_s));
    visivel({u"MemoTaxaDURAV", u"MemoTotalTaxaDURAV"}, n.Selecionado(u"TaxaDURAV"_s));
    visivel({u"MemoValorTotal", u"MemoTotalValor", u"MemoTotalCliente"}, n.Selecionado(u"ValorTotal"_s));
    visivel({u"MemoTotalFaturar"}, n.Selecionado(u"ValorFaturar"_s));
    // Unlike the objects above, these depend on the sale and not on the user's choice. The ISS
    // pair also needs an amount above zero: with a retention of 0.00 it stays hidden even when the
    // Lei Kandir summary shows.
    const bool leiKandir = TVendaProdutoImposto::PossuiRetencaoLeiKandir(*FVenda);
    visivel({u"MemoRetencoes", u"MemoTotalRetencoes", u"MemoTituloLeiKandir", u"MemoLeiKandir"}, leiKandir);
    visivel({u"MemoRetencaoISS", u"MemoLabelRetencaoISS"}, leiKandir && n.RetencaoISS() > Currency());
}

QString TDmNotaDebitoPersonalizadaReport::NomePagante() const
{
    TDataSet& p = *FPagante->cdsPessoa;
    const QString nome = p.FieldByName(u"NOME"_s).AsString();
    // A data set without this field, or a blank value in it, falls back to the name alone. With
    // corporate name "Alfa Ltda" and name "Alfa" the result is "Alfa Ltda - Alfa". The null test
    // must come before the value is read.
    TField* razao = p.FindField(u"RAZAO_SOCIAL"_s);
    if (p.FieldByName(u"TIPO"_s).AsString() == u"F"_s || !razao || razao->AsString().trimmed().isEmpty())
        return nome;
    return razao->AsString() + u" - "_s + nome;
}

QString TDmNotaDebitoPersonalizadaReport::InstrucoesNotaDebito() const
{
    TParamManager& params = GetParamManager();
    if (!params.HasParam(QLatin1String(ParamInstrucoesNotaDebito)))
        return {};
    return params.ParamByName(QLatin1String(ParamInstrucoesNotaDebito)).BlobAsStringByCompany(FEmpresaID);
}

void TDmNotaDebitoPersonalizadaReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    // The base goes first so that the names below replace whatever it put in Value; a name not
    // listed keeps the base's answer.
    TDmCustomVendaReportData::ReportGetValue(VarName, Value);
    TNotaDebitoPersonalizadaData* n = FNotaDebitoPersonalizadaData.get();
    if (!n)
        return;
    if (VarName == u"Detalhes"_s)
        Value = n->TextoDetalhesNotaDebido();
    else if (VarName == u"ServicosProdutosRelacionados"_s)
        Value = n->TextoServicosProdutosRelacionados();
    else if (VarName == u"InstrucoesNotaDebito"_s)
        Value = InstrucoesNotaDebito();
    else if (VarName == u"LeiKandir"_s)
        Value = n->TextoLeiKandir();
    else if (VarName == u"RetencaoISS"_s)
        Value = QVariant::fromValue(n->RetencaoISS());
    else if (VarName == u"TotalRetencoes"_s)
        Value = QVariant::fromValue(n->TotalRetencoes());
    else if (VarName == u"VENDA_TOTAL_PRODUTOS"_s)
        Value = QVariant::fromValue(n->TotalValorVenda());
    else if (VarName == u"VENDA_TOTAL_TAXAS"_s)
        Value = QVariant::fromValue(n->TotalTaxasVenda());
    else if (VarName == u"PRODUTO_VALOR_CLIENTE"_s)
        Value = QVariant::fromValue(n->ValorProduto());
    else if (VarName == u"PRODUTO_TOTAL_TAXAS"_s)
        Value = QVariant::fromValue(n->TaxasProduto());
    else if (VarName == u"NomePagante"_s)
        Value = NomePagante();
}
