/*
 * Feeds the printed documents of a sale: the sale itself, its receipts, the detailed sale and the
 * voucher. The classes work on the sale's live datasets, not on copies: ConfigurarDados saves
 * their filter, order and position and changes them for printing, ReportGetValue answers the
 * variables of the layout meanwhile, and FinalizarDados puts the datasets back. The sale must be
 * set with setVenda first, and each ConfigurarDados needs its FinalizarDados, or the sale editor
 * keeps the report's filters. Derived levels configure after their base, because they refine what
 * it prepared.
 */
#include "payments/VendaReportData.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "payments/WebConfigUtils.h"
#include "platform/RelatorioBanda.h"
#include "registers/PessoaDataClient.h"
#include "reports/Extensos.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

using namespace Qt::StringLiterals;

namespace {

using TAlias = std::pair<const char16_t*, const char16_t*>;

// An alias list of the layouts' contract; an empty alias keeps the field hidden.
void aliases(TRelatorioDataSet* ds, std::initializer_list<TAlias> lista)
{
    for (const auto& [campo, alias] : lista)
        ds->DefinirAlias(QString::fromUtf16(campo), alias ? QString::fromUtf16(alias) : QString());
}

constexpr const char16_t* oculto = nullptr;

// Shared by payer and seller. For the seller the fields that describe a company (legal name, CNPJ,
// IE, type) are hidden, so a layout can offer them for the payer only.
void aliasesPessoa(TRelatorioDataSet* ds, bool vendedor)
{
    aliases(ds, {{u"PESSOA_ID", oculto}, {u"NOME", u"Nome"}, {u"RAZAO_SOCIAL", vendedor ? oculto : u"Razão Social"},
                 {u"ENDERECO", u"Endereço"}, {u"NUMERO", u"Número"}, {u"COMPLEMENTO", u"Complemento"},
                 {u"BAIRRO", u"Bairro"}, {u"CEP", u"CEP"}, {u"EMAIL", u"Email"}, {u"OBSERVACOES", u"Observaçõ~es"},
                 {u"CADASTRADO_EM", oculto}, {u"CADASTRADO_POR", oculto}, {u"CIDADE_ID", oculto}, {u"CPF", u"CPF"},
                 {u"RG", u"RG"}, {u"SEXO", oculto}, {u"TELEFONE_COMERCIAL", u"Fone Comercial"},
                 {u"TELEFONE", u"Telefone"}, {u"TELEFONE_CELULAR", u"Celular"},
                 {u"DATA_NASCIMENTO", u"Data Nascimento"}, {u"ESTADO_CIVIL", oculto},
                 {u"CNPJ", vendedor ? oculto : u"CNPJ"}, {u"IE", vendedor ? oculto : u"IE"}, {u"WEBSITE", oculto},
                 {u"TIPO", vendedor ? oculto : u"Tipo"}, {u"CADASTRADO_POR_NOME", oculto}, {u"CIDADE_NOME", u"Cidade"},
                 {u"CIDADE_UF", u"UF"}, {u"EMPRESA_ID", oculto}, {u"USUARIO_ID", oculto}});
}

Currency moeda(TDataSet* ds, const char16_t* campo) { return ds->FieldByName(QString::fromUtf16(campo)).AsCurrency(); }

} // namespace

// ---- added categories ---------------------------------------------------------------------------

TTotalizadorCategoriasAdicionadas::TTotalizadorCategoriasAdicionadas(const QStringList& FinanceiroIDs)
    : FFinanceiro(TCustomDM::Criar<TDmFinanceiro>())
{
    TQueryDataSet& cds = *FFinanceiro->cdsFinanceiro;
    // The condition has to be in place before Open, which reads the entries by it. The categories
    // are fetched afterwards as details of the entries found.
    cds.AddCondition(&cds.FieldByName(u"FINANCEIRO_ID"_s), FinanceiroIDs);
    cds.Open();
    cds.FetchAllDetails({FFinanceiro->Categorias()->cds}, true);
}

TTotalizadorCategoriasAdicionadas::~TTotalizadorCategoriasAdicionadas() = default;

TTotalCategoriasAdicionadas TTotalizadorCategoriasAdicionadas::Calcular()
{
    TTotalCategoriasAdicionadas total;
    TDmFinanceiroCategoriaClient& categorias = *FFinanceiro->Categorias();
    TDataSetHelper::ForEach(*FFinanceiro->cdsFinanceiro, [&] {
        // Categories that are not open add nothing, so the total keeps its zeros instead of
        // walking a closed dataset.
        if (!categorias.cds->Active())
            return;
        TDataSetHelper::ForEach(*categorias.cds, [&] {
            // Only categories entered by hand count. With a manual R of 30.00, a manual D of 10.00
            // and a D of 5.00 from another origin, the result is Acrescimos 30.00 and Descontos
            // 10.00.
            if (FinanceiroConsts::OrigemDeTexto(categorias.ORIGEM->AsString()) != coManual)
                return;
            // A type other than R or D falls through both tests and is left out of the total.
            const QString tipo = categorias.TIPO->AsString();
            if (tipo == u"R"_s)
                total.Acrescimos += categorias.VALOR->AsCurrency();
            else if (tipo == u"D"_s)
                total.Descontos += categorias.VALOR->AsCurrency();
        });
    });
    return total;
}

TTotalCategoriasAdicionadas TTotalizadorCategoriasAdicionadas::Executar(const QStringList& FinanceiroIDs)
{
    // The totalizer and the finance module it reads live only for this call; the total is returned
    // by value and outlives them.
    TTotalizadorCategoriasAdicionadas t(FinanceiroIDs);
    return t.Calcular();
}

// ---- custom level -------------------------------------------------------------------------------

TDmCustomVendaReportData::TDmCustomVendaReportData(QObject* owner)
    : TDmBaseRelatorioCabecalho(owner), FPagante(TCustomDM::Criar<TDmPessoaClient>()),
      FVendedor(TCustomDM::Criar<TDmPessoaClient>())
{
    // Layouts address a dataset by the name given here and its fields by their aliases, so
    // changing either text breaks the layouts that use it. The data itself is attached later, in
    // ConfigurarDados.
    frxVendas = AdicionarDataSetRelatorio(u"Venda"_s);
    ApenasRegistroAtual(frxVendas);
    aliases(frxVendas,
            {{u"ID", oculto}, {u"VENDEDOR_ID", oculto}, {u"PAGANTE_ID", oculto}, {u"NUMERO", u"Número"},
             {u"DATA_VENDA", u"Emissão"}, {u"DATA_EMBARQUE", u"Data Início"}, {u"DATA_RETORNO", u"Data Fim"},
             {u"OBSERVACOES", u"Observações"}, {u"VENDEDOR_NOME", u"Vendedor"}, {u"PAGANTE_NOME", u"Pagante"},
             {u"SOLICITANTE", u"Solicitante"}, {u"APROVADOR", u"Aprovador"}, {u"LOJA_NOME", u"Empresa"},
             {u"OBS_FINANCEIRO", u"Obs. Financeiro"}, {u"SITUACAO", oculto}, {u"COMISSAO_AGENCIA", u"Comissão"},
             {u"VALOR_OVER", u"Over"}, {u"COMISSAO_INTERMEDIARIO", u"Comissão Intermediário"},
             {u"OVER_INTERMEDIARIO", u"Over Intermediário"}, {u"DESCONTO", u"Desconto"},
             {u"TOTAL_DESCONTO", u"Total Desconto"}, {u"TAXA_SERVICO", u"Taxa Serviço"}, {u"VALOR_FINAL", u"Valor"},
             {u"VALOR_FATURAR", u"Valor Faturar"}, {u"EMPRESA_ID", oculto}, {u"TOTAL_PRODUTOS", u"Total Produtos"},
             {u"TOTAL_TAXAS", u"Total Taxas"}, {u"TAXA_DU", u"Taxa DU"}, {u"TAXA_RAV", u"Taxa RAV"},
             {u"FEE_AGENCIA", u"Fee"}, {u"RECIBO_IMPRESSO", oculto}, {u"ABATIMENTOS", u"Abatimentos"}});

    frxPagante = AdicionarDataSetRelatorio(u"Pagante"_s);
    ApenasRegistroAtual(frxPagante);
    aliasesPessoa(frxPagante, false);

    // Not limited to the current record, unlike the sale, the payer and the seller: lines,
    // passengers and segments can each give several rows to a band.
    frxVendasProdutos = AdicionarDataSetRelatorio(u"Produto"_s);
    aliases(frxVendasProdutos,
            {{u"VENDAS_PRODUTOS_ID", oculto}, {u"VENDAS_ID", oculto}, {u"PRODUTO_ID", oculto},
             {u"DATA_INICIO", u"Data Início"}, {u"DATA_FIM", u"Data Fim"}, {u"HORA_INICIO", u"Hora Início"},
             {u"HORA_FIM", u"Hora Fim"}, {u"PERCENTUAL_COMISSAO", u"% Comissão"}, {u"PERCENTUAL_OVER", u"% Over"},
             {u"TAXA_SERVICO", u"Taxa Serviço"}, {u"DESCONTO", u"Desconto"}, {u"TOTAL_DESCONTO", u"Total Desconto"},
             {u"ADICIONAL1", u"Adicional 1"}, {u"ADICIONAL2", u"Adicional 2"}, {u"DOCUMENTO", u"Documento"},
             {u"NUMERO_CABINE", u"Cabine Nº"}, {u"PORTO_SAIDA", oculto}, {u"PORTO_CHEGADA", oculto},
             {u"NOME_NAVIO", u"Nome Navio"}, {u"PRODUTO", u"Produto"}, {u"TIPO", u"TIPO"},
             {u"PASSAGEIROS", u"Passageiros"}, {u"FORNECEDOR", u"Fornecedor"}, {u"REPRESENTANTE", u"Representante"},
             {u"VALOR_COMISSAO", u"Comissão"}, {u"VALOR_COMISSAO_INTERMEDIARIO", u"Comissão Intermediário"},
             {u"VALOR_OVER", u"Over"}, {u"VALOR_OVER_INTERMEDIARIO", u"Over Intermediário"},
             {u"QUANTIDADE", u"Quantidade"}, {u"VALOR_TOTAL", u"Total"}, {u"OVER_SOBRE", u"Over Sobre"},
             {u"FORNECIMENTO_ID", oculto}, {u"REPRESENTACAO_ID", oculto}, {u"PLANO_SEGURO", oculto},
             {u"VALOR_UNITARIO", u"Valor Unitário"}, {u"TAXAS_UNITARIO", u"Taxas Unitário"},
             {u"CATEGORIA_VEICULO", u"Categoria Veículo"}, {u"LOCAL_RETIRADA", u"Local Retirada"},
             {u"LOCAL_DEVOLUCAO", u"Local Devolução"}, {u"TIPO_ACOMODACAO", u"Tipo Acomodação"},
             {u"REGIME", u"Regime"}, {u"CATEGORIA_QUARTO", u"Categoria Quarto"}, {u"TIPO_CABINE", u"Tipo Cabine"},
             {u"DESTINO_NAVIO", u"Destino Navio"}, {u"MOEDA_ORIGEM", u"Moeda Origem"},
             {u"CAMBIO_OPERADORA", u"Câmbio Operadora"},
             {u"TOTAL_PRODUTOS_MOEDA_ORIGEM", u"Total Produtos Moeda Origem"},
             {u"TOTAL_PRODUTOS", u"Total Produtos"}, {u"TOTAL_TAXAS", u"Total Taxas"},
             {u"NOME_PACOTE", u"Nome Pacote"}, {u"TRANSPORTE", u"Transporte"}, {u"DESTINO", u"Destino"},
             {u"DESCRICAO", u"Serviços Inclusos"}, {u"VALOR_REPASSADO", oculto}, {u"SALDO_PENDENTE", oculto},
             {u"FINANCEIRO_ID", oculto}, {u"TAXA_DU", u"Taxa DU"}, {u"DESCONTO_TAXA_DU", u"Desconto Taxa DU"},
             {u"TAXA_RAV", u"Taxa RAV"}, {u"DESCONTO_TAXA_RAV", u"Desconto Taxa RAV"},
             {u"TOTAL_CLIENTE", u"Valor Cliente"}, {u"VALOR_FATURAR", u"Valor Faturar"}, {u"TAXA_CC_DU", oculto},
             {u"ABATIMENTOS", u"Abatimentos"}, {u"FEE_AGENCIA", u"Fee"}, {u"CATEGORIA_CABINE", u"Categoria Cabine"},
             {u"OBSERVACOES", u"Observações"}, {u"STATUS", u"Status"},
             {u"RETENCAO_SOBRE_VALOR", u"Retenção sobre Valor"},
             {u"RETENCAO_SOBRE_TX_SERVICO", u"Retenção sobre Tx Serviço"},
             {u"RETENCAO_SOBRE_TX_DURAV", u"Retenção sobre Tx DU/RAV"},
             {u"RETENCAO_SOBRE_TX_EMBARQUE", u"Retenção sobre Tx Embarque"}, {u"RETENCAO_ISS", u"Retenção ISS"}});

    frxProdutosPassageiros = AdicionarDataSetRelatorio(u"Passageiro"_s);
    aliases(frxProdutosPassageiros,
            {{u"VENDAS_PRODUTOS_ID", oculto}, {u"PESSOA_ID", oculto}, {u"PASSAGEIRO_NOME", u"Nome"},
             {u"VALOR", u"Valor"}, {u"RG", u"RG"}, {u"DATA_NASCIMENTO", u"Data nascimento"}, {u"IDADE", u"Idade"},
             {u"DOCUMENTO", u"Documento"}, {u"TAXA1", u"Taxa 1"}, {u"TAXA2", u"Taxa 2"},
             {u"TOTAL_TAXAS", u"Total Taxas"}, {u"TAXA_DU", u"Taxa DU"}, {u"TAXA_RAV", u"Taxa RAV"},
             {u"VALOR_TOTAL", u"Valor Total"}, {u"VALOR_CLIENTE", u"Valor Cliente"}, {u"VALOR_COMISSAO", oculto},
             {u"VALOR_OVER", oculto}, {u"VENDAS_PRODUTOS_PASSAGEIROS_ID", oculto},
             {u"CENTRO_CUSTO", u"Centro de custo"}, {u"VALOR_MOEDA_ORIGEM", u"Valor custo"},
             {u"FEE_AGENCIA_MOEDA_ORIGEM", u"Fee Moeda Origem"}, {u"FEE_AGENCIA", u"Fee"}});

    frxTrechos = AdicionarDataSetRelatorio(u"Trechos"_s);
    aliases(frxTrechos,
            {{u"TRECHO_AEREO_ID", oculto}, {u"VENDAS_PRODUTOS_ID", oculto}, {u"CODIGO_CIA_AEREA", u"Cia Aérea"},
             {u"VOO_NUMERO", u"Voo"}, {u"CLASSE", u"Classe"}, {u"ORIGEM", u"Origem"}, {u"SAIDA", u"Saída"},
             {u"DESTINO", u"Destino"}, {u"AEROPORTO_ORIGEM", u"Aeroporto Origem"},
             {u"AEROPORTO_DESTINO", u"Aeroporto Destino"}, {u"LOCAL_ORIGEM", u"Local Origem"},
             {u"LOCAL_DESTINO", u"Local Destino"}, {u"CHEGADA", u"Chegada"}});

    frxVendedor = AdicionarDataSetRelatorio(u"Vendedor"_s);
    ApenasRegistroAtual(frxVendedor);
    aliasesPessoa(frxVendedor, true);
}

TDmCustomVendaReportData::~TDmCustomVendaReportData() = default;

void TDmCustomVendaReportData::setVenda(TDmBaseVendaClient* Valor)
{
    // The excluded balance is taken once, here, and printed from the copy. A change to the sale
    // after this call does not reach the report until the sale is set again. A null sale clears
    // the figure to zero.
    FVenda = Valor;
    FSaldoExcluido = FVenda ? FVenda->SaldoExcluidoCliente() : Currency();
}

void TDmCustomVendaReportData::PercorrerProdutosDaVenda(TDmBaseVendaClient& Venda, const std::function<void()>& Proc)
{
    // The walk selects by the sale's id alone, not by the filter on active lines, which is how
    // TmVendaDetalhadaReport reaches deleted lines while the report shows only active ones.
    Venda.cdsVendasProdutos->ForEachComFiltro(Proc, Venda.VP_VENDAS_ID, fcEqual, Venda.ID->AsString());
}

QString TDmCustomVendaReportData::NumeroVenda() const { return FVenda->NUMERO->AsString(); }

TQueryDataSet& TDmCustomVendaReportData::Produtos() const { return *FVenda->cdsVendasProdutos; }

// The default for documents without a detail is a QVariant holding nullptr: it is null, yet still
// valid, unlike a default-constructed QVariant.
QVariant TDmCustomVendaReportData::ObterDetalheDocumento() { return QVariant::fromValue(nullptr); }

void TDmCustomVendaReportData::ConfigurarDados()
{
    // Checked before anything is changed, since the steps below all read through FVenda and a
    // failure here leaves no dataset to restore.
    if (!FVenda)
        throw EAssertionFailed(u"TDmCustomVendaReportData: Venda não definida (VendaReportData.cpp)"_s);
    TDmBaseRelatorioCabecalho::ConfigurarDados();
    DefinirEmpresa(FVenda->EMPRESA_ID->AsString());

    // Mended: the filter the sale editor had comes back afterwards.
    TQueryDataSet& produtos = Produtos();
    // The line is remembered by its key, not by its position, because filter and order change
    // below. These reads must stay ahead of FiltrarProdutosAtivos: taken after it, they would save
    // the report's own filter as if it were the editor's.
    FProdutoAnterior = FVenda->VP_VENDAS_PRODUTOS_ID->AsString();
    FFiltroAnteriorProdutos = produtos.Filter();
    FFiltradoAnteriorProdutos = produtos.Filtered();
    FVenda->FiltrarProdutosAtivos();
    // Passengers and segments are walked through their line: each shows only that line's rows.
    FDetalhesFiltradosAnteriorProdutos = produtos.FilterDetails();
    // The sale editor fetches the lines only: the passengers and segments of the lines printed
    // are fetched for the report's time.
    FDetalhesAbertosPeloRelatorio.clear();
    // Only details that are closed now go into the list, because FinalizarDados closes exactly
    // what is in it. With passengers already open and segments closed, the list holds the segments
    // alone and the editor keeps its passengers.
    for (TQueryDataSet* d : {FVenda->Produto()->FPassageiro->cds, FVenda->TrechoAereo()->cds})
        if (!d->Active())
            FDetalhesAbertosPeloRelatorio << d;
    if (!FDetalhesAbertosPeloRelatorio.isEmpty())
        produtos.FetchAllDetails(FDetalhesAbertosPeloRelatorio, true);
    if (!produtos.FilterDetails())
        produtos.setFilterDetails(true);

    frxVendas->setDataSet(FVenda->cdsVendas);
    frxVendasProdutos->setDataSet(&produtos);
    frxProdutosPassageiros->setDataSet(FVenda->Produto()->FPassageiro->cds);
    frxTrechos->setDataSet(FVenda->TrechoAereo()->cds);

    // A payer set on the report goes before the sale's own, so one sale can be printed for a
    // particular payer.
    const QString pagante = FPaganteID.isEmpty() ? FVenda->PAGANTE_ID->AsString() : FPaganteID;
    FPagante->cdsPessoa->GetRecordByPK(pagante);
    frxPagante->setDataSet(FPagante->cdsPessoa);
    // Must follow the read of the payer's record: address and name are taken from the person just
    // loaded.
    if (FPreencherDestinatarioEmail) {
        DefinirEnderecoEmail(FPagante->EMAIL->AsString());
        DefinirNomeEmail(FPagante->NOME->AsString());
    }

    // The seller has a person module of its own, so loading this record does not move the payer's,
    // which the report is still going to print.
    FVendedor->cdsPessoa->GetRecordByPK(FVenda->VENDEDOR_ID->AsString());
    frxVendedor->setDataSet(FVendedor->cdsPessoa);

    DefinirNomeRelatorio();

    // Lines print by start date, and among those starting on the same day the one ending first
    // comes first. The editor's order is saved just before it is replaced.
    FOrdenacaoAnteriorProdutos = produtos.IndexFieldNames();
    produtos.setIndexFieldNames(u"DATA_INICIO;DATA_FIM"_s);

    // Totalled when the layout first asks: a document without them fetches no entries.
    FTotalCategoriasAdicionadas.reset();
}

const TTotalCategoriasAdicionadas& TDmCustomVendaReportData::TotalCategoriasAdicionadas()
{
    // The zero total is stored before the entries are looked up, so a sale without active entries
    // is remembered too and is not queried again for the next variable. Discounts and additions
    // share one fetch, and the reference returned holds until the next ConfigurarDados drops the
    // total.
    if (!FTotalCategoriasAdicionadas) {
        FTotalCategoriasAdicionadas = TTotalCategoriasAdicionadas{};
        const QStringList ativos = FVenda->PagamentosCliente()->FinanceiroAtivoIDs();
        if (!ativos.isEmpty())
            FTotalCategoriasAdicionadas = TTotalizadorCategoriasAdicionadas::Executar(ativos);
    }
    return *FTotalCategoriasAdicionadas;
}

// Puts back what ConfigurarDados changed. FVenda must still be the same sale: setting another one
// in between would write the saved filter and order onto the wrong datasets.
void TDmCustomVendaReportData::FinalizarDados()
{
    TDmBaseRelatorioCabecalho::FinalizarDados();
    TQueryDataSet& produtos = Produtos();
    produtos.setIndexFieldNames(FOrdenacaoAnteriorProdutos);
    // The filter is switched off while its text is replaced and back on only if it was on before.
    // A text the editor had set but not activated therefore returns as text, with filtering off.
    produtos.setFiltered(false);
    produtos.setFilter(FFiltroAnteriorProdutos);
    if (FFiltradoAnteriorProdutos)
        produtos.setFiltered(true);
    // Closes just the details this report opened. The list is then cleared, so a repeated call has
    // nothing left to close.
    for (TQueryDataSet* d : std::as_const(FDetalhesAbertosPeloRelatorio))
        d->Close();
    FDetalhesAbertosPeloRelatorio.clear();
    // Only the off state needs restoring, because ConfigurarDados does nothing but turn the detail
    // filter on.
    if (!FDetalhesFiltradosAnteriorProdutos)
        produtos.setFilterDetails(false);
    // Done last: the changes of order and filter above can move the cursor, and the line has to be
    // looked for under the editor's own filter. An empty key means that no line was current, so
    // there is nothing to go back to.
    if (!FProdutoAnterior.isEmpty())
        produtos.Locate(u"VENDAS_PRODUTOS_ID"_s, FProdutoAnterior);
}

void TDmCustomVendaReportData::ReportGetValue(const QString& VarName, QVariant& Value)
{
    // The base answers first, and the names tested below then override it. A name that none of the
    // levels knows leaves Value as it came in.
    TDmBaseRelatorioCabecalho::ReportGetValue(VarName, Value);
    if (VarName == u"SaldoExcluidoCliente"_s)
        Value = QVariant::fromValue(FSaldoExcluido);
    else if (VarName == u"CategoriasAdicionadasDescontos"_s)
        Value = QVariant::fromValue(Currency() - TotalCategoriasAdicionadas().Descontos);
    else if (VarName == u"CategoriasAdicionadasAcrescimos"_s)
        Value = QVariant::fromValue(TotalCategoriasAdicionadas().Acrescimos);
    else if (VarName == u"PaganteTelefones"_s)
        Value = FPagante->Telefones();
}

// ---- one row per product ------------------------------------------------------------------------

TDmBaseVendaReportData::TDmBaseVendaReportData(QObject* owner) : TDmCustomVendaReportData(owner)
{
    frxTipoProdutos = AdicionarDataSetRelatorio(u"TipoProdutos"_s);
    aliases(frxTipoProdutos, {{u"VENDAS_PRODUTOS_ID", u"ID"}, {u"TIPO", u"Tipo"}});
}

TDmBaseVendaReportData::~TDmBaseVendaReportData() = default;

void TDmBaseVendaReportData::ConfigurarDados()
{
    // The base must run first: the driver table below copies the lines in the filter and date
    // order that it sets up.
    TDmCustomVendaReportData::ConfigurarDados();
    PreencherCDSTipoProdutos();
}

void TDmBaseVendaReportData::PreencherCDSTipoProdutos()
{
    // An in-memory list of the lines to print, one row per line with its key and type. The band
    // walks this list, which leaves the product dataset free to be moved to the matching line by
    // ReportBeforePrint.
    FTipoProdutos = std::make_unique<TClientDataSet>();
    FTipoProdutos->FieldDefs().Add(u"VENDAS_PRODUTOS_ID"_s, TFieldType::ftString, 36);
    FTipoProdutos->FieldDefs().Add(u"TIPO"_s, TFieldType::ftString, 2);
    FTipoProdutos->CreateDataSet();
    TQueryDataSet& produtos = Produtos();
    TDataSetHelper::ForEach(produtos, [&] {
        FTipoProdutos->Append();
        FTipoProdutos->FieldByName(u"VENDAS_PRODUTOS_ID"_s).setAsString(FVenda->VP_VENDAS_PRODUTOS_ID->AsString());
        FTipoProdutos->FieldByName(u"TIPO"_s).setAsString(produtos.FieldByName(u"TIPO"_s).AsString());
        FTipoProdutos->Post();
    });
    // The appends leave the cursor on the last row, so it is taken back to the first before the
    // report gets the table.
    FTipoProdutos->First();
    frxTipoProdutos->setDataSet(FTipoProdutos.get());
}

// Moves the product dataset in step with the driver. Banda may be null, and bands that are not
// data bands or belong to another dataset, such as the passengers, leave the current line alone;
// otherwise printing a passenger would look the line up again.
void TDmBaseVendaReportData::ReportBeforePrint(TRelatorioBanda* Banda, TRelatorioObjeto* Objeto)
{
    TDmCustomVendaReportData::ReportBeforePrint(Banda, Objeto);
    // Each row of the driver prints its own product line (and, through it, its passengers).
    if (Banda && Banda->tipo() == TRelatorioTipoBanda::Dados && Banda->NomeDataSet == frxTipoProdutos->Nome() &&
        FTipoProdutos)
        Produtos().Locate(u"VENDAS_PRODUTOS_ID"_s, FTipoProdutos->FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString());
}

void TDmBaseVendaReportData::FinalizarDados()
{
    TDmCustomVendaReportData::FinalizarDados();
    // Detached before the table is destroyed, so the report dataset is not left pointing at freed
    // memory.
    frxTipoProdutos->setDataSet(nullptr);
    FTipoProdutos.reset();
}

// ---- payments -----------------------------------------------------------------------------------

TDmBaseVendaPagamentoReport::TDmBaseVendaPagamentoReport(QObject* owner) : TDmBaseVendaReportData(owner)
{
    frxPagamento = AdicionarDataSetRelatorio(u"Pagamento"_s);
    aliases(frxPagamento, {{u"VALOR", u"Valor"}, {u"VENCIMENTO", u"Vencimento"}, {u"BANCO", u"Banco"},
                           {u"INFORMACOES", u"Informações"}, {u"CPF_CNPJ", u"CPF/CNPJ"}, {u"PARCELAS", u"Parcelas"},
                           {u"DESCRICAO", u"Forma Pagamento"}, {u"CENTRO_CUSTO", u"Centro de Custo"},
                           {u"PAGANTE_NOME", u"Pagante"}});
}

void TDmBaseVendaPagamentoReport::ConfigurarDados()
{
    TDmBaseVendaReportData::ConfigurarDados();
    TDmVendaFinanceiroCliente& pagamentos = *FVenda->PagamentosCliente();
    TQueryDataSet& cds = *pagamentos.cds;
    // Saved before FiltrarFinanceiroNaoCancelado replaces the filter; the order is kept for the
    // same reason, ahead of OrdenarPorPaganteEVencimento.
    FPagamentoFiltro = cds.Filter();
    FPagamentoFiltrado = cds.Filtered();
    FPagamentoOrdenacao = cds.IndexFieldNames();
    // Leaves the filter text that the next statement extends with AND, so it must not be empty at
    // that point. With the added limit an entry of 0.00001 drops out and one of 0.01 stays.
    pagamentos.FiltrarFinanceiroNaoCancelado();
    // Compared in money precision: a value summed by the server can lie a hair above 0.
    cds.setFilter(cds.Filter() + u" AND valor >= 0.0001"_s);
    // Switched off and on again so that the rows are selected anew by the extended text.
    cds.setFiltered(false);
    cds.setFiltered(true);
    pagamentos.OrdenarPorPaganteEVencimento();
    frxPagamento->setDataSet(&cds);
}

void TDmBaseVendaPagamentoReport::FinalizarDados()
{
    // The base restores the sale's lines and this level then its payments. The two touch different
    // datasets, so neither undoes the other's work.
    TDmBaseVendaReportData::FinalizarDados();
    TQueryDataSet& cds = *FVenda->PagamentosCliente()->cds;
    cds.setFiltered(false);
    cds.setFilter(FPagamentoFiltro);
    // The filter is back as it was; a filter that was set but off stays off.
    cds.setFiltered(!FPagamentoFiltro.isEmpty() && FPagamentoFiltrado);
    cds.setIndexFieldNames(FPagamentoOrdenacao);
}

Currency TDmBaseVendaPagamentoReport::TotalPorPagante() const
{
    // Adds up the entries whose payer is the one set on the report. With entries of 100.00 and
    // 50.00 for that payer and 70.00 for another, the result is 150.00.
    TDmVendaFinanceiroCliente& pagamentos = *FVenda->PagamentosCliente();
    return TDataSetHelper::SumCondicional(*pagamentos.cds, *pagamentos.valor,
                                          [&] { return pagamentos.pagante_id->AsString() == FPaganteID; });
}

QString TDmBaseVendaPagamentoReport::ComplementoTextoRecibo() const
{
    // With a single payer the sentence has no place on the receipt, and the variable prints as
    // empty text.
    if (!FVenda->MultiplosPagantes())
        return QString();
    // The final value of the sale fills both placeholders, first as money and then written out by
    // Extenso, so figure and words cannot differ.
    const Currency valor = FVenda->cdsVendas->FieldByName(u"VALOR_FINAL"_s).AsCurrency();
    return TStringHelperEx::Format(u"O total deste recibo é de %m (%s) complementado por outros pagantes conforme "
                                   "consta nas formas de pagamento."_s,
                                   valor, Extenso(valor));
}

void TDmBaseVendaPagamentoReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    // Deductions are stored without the minus the layouts show, so the branches below subtract
    // them from zero: a total discount of 25.00 prints as -25.00.
    TDmBaseVendaReportData::ReportGetValue(VarName, Value);
    TDataSet* venda = FVenda->cdsVendas;
    // Read at the row the report stands on, so DescricaoCompletaPagamento changes with each
    // payment printed. It falls back to the payment form when the entry has no full description.
    TDmVendaFinanceiroCliente& pagamentos = *FVenda->PagamentosCliente();
    if (VarName == u"TotalPorPagante"_s)
        Value = QVariant::fromValue(TotalPorPagante());
    else if (VarName == u"ComplementoTextoRecibo"_s)
        Value = ComplementoTextoRecibo();
    else if (VarName == u"TotalDesconto"_s)
        Value = QVariant::fromValue(Currency() - moeda(venda, u"TOTAL_DESCONTO"));
    else if (VarName == u"Abatimentos"_s)
        Value = QVariant::fromValue(Currency() - moeda(venda, u"ABATIMENTOS"));
    else if (VarName == u"ComissaoIntermediario"_s)
        Value = QVariant::fromValue(Currency() - moeda(venda, u"COMISSAO_INTERMEDIARIO"));
    else if (VarName == u"OverIntermediario"_s)
        Value = QVariant::fromValue(Currency() - moeda(venda, u"OVER_INTERMEDIARIO"));
    else if (VarName == u"DescricaoCompletaPagamento"_s)
        Value = pagamentos.descricao_completa->AsString().isEmpty() ? pagamentos.forma_pagamento->AsString()
                                                                     : pagamentos.descricao_completa->AsString();
}

// ---- the documents ------------------------------------------------------------------------------

namespace {

// Answers the two title variables for the documents that print them. The variable name is also the
// parameter name, so TituloAdicional2 reads the parameter TituloAdicional2. The result tells the
// caller whether Value was set; for another name it stays untouched.
bool tituloAdicional(const QString& VarName, QVariant& Value)
{
    if (VarName != u"TituloAdicional1"_s && VarName != u"TituloAdicional2"_s)
        return false;
    Value = GetParamManager().GetParamValue(VarName).toString();
    return true;
}

} // namespace

TDmVendaReport::TDmVendaReport(QObject* owner) : TDmBaseVendaPagamentoReport(owner) {}

// ConfigurarDados of the custom level calls this once the sale is known to be set. A sale numbered
// 1052 gives "Venda 1052".
void TDmVendaReport::DefinirNomeRelatorio() { Report().Nome = u"Venda "_s + NumeroVenda(); }

void TDmVendaReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    TDmBaseVendaPagamentoReport::ReportGetValue(VarName, Value);
    // The result is not needed: no further names are tested after this one.
    tituloAdicional(VarName, Value);
}

TDmReciboVendaReport::TDmReciboVendaReport(QObject* owner) : TDmBaseVendaPagamentoReport(owner) {}

void TDmReciboVendaReport::DefinirNomeRelatorio() { Report().Nome = u"Recibo - Venda Nº "_s + NumeroVenda(); }

TDmReciboComContratoVendaReport::TDmReciboComContratoVendaReport(QObject* owner) : TDmBaseVendaPagamentoReport(owner)
{
}

void TDmReciboComContratoVendaReport::DefinirNomeRelatorio()
{
    Report().Nome = u"Recibo com Contrato - Venda Nº "_s + NumeroVenda();
}

void TDmReciboComContratoVendaReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    // The receipt text is looked up for the report's company and only when the layout asks for it,
    // so a layout without the variable costs no lookup.
    TDmBaseVendaPagamentoReport::ReportGetValue(VarName, Value);
    if (VarName == u"TextoRecibo"_s)
        Value = TWebConfigUtils::Texto(u"TextoRecibo"_s, FEmpresaID);
}

TDmVendaDetalhadaReport::TDmVendaDetalhadaReport(QObject* owner) : TDmBaseVendaPagamentoReport(owner) {}

void TDmVendaDetalhadaReport::DefinirNomeRelatorio() { Report().Nome = u"Venda "_s + NumeroVenda(); }

void TDmVendaDetalhadaReport::ConfigurarDados()
{
    TDmBaseVendaPagamentoReport::ConfigurarDados();
    // Reset on each run, since the walk below only adds: without it a second print of the same
    // report would show the fees doubled.
    FTaxaCCRAV = Currency();
    FTaxaCCDU = Currency();
    // Deleted lines count too.
    PercorrerProdutosDaVenda(*FVenda, [&] {
        // During the walk Produtos() stands on the line being visited, so each line adds its own
        // fees. Lines with 12.00 and 8.00 of TAXA_CC_DU make 20.00, which ReportGetValue prints as
        // -20.00.
        FTaxaCCRAV += moeda(&Produtos(), u"TAXA_CC_RAV");
        FTaxaCCDU += moeda(&Produtos(), u"TAXA_CC_DU");
    });
}

void TDmVendaDetalhadaReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    TDmBaseVendaPagamentoReport::ReportGetValue(VarName, Value);
    // A title already has its value here, so the fee names need no test.
    if (tituloAdicional(VarName, Value))
        return;
    if (VarName == u"TaxaCCRAV"_s)
        Value = QVariant::fromValue(Currency() - FTaxaCCRAV);
    else if (VarName == u"TaxaCCDU"_s)
        Value = QVariant::fromValue(Currency() - FTaxaCCDU);
}

// ---- voucher ------------------------------------------------------------------------------------

TDmVoucherReport::TDmVoucherReport(QObject* owner) : TDmCustomVendaReportData(owner)
{
    // Holds the supplier of each line. VENDAS_PRODUTOS_ID is what ties a row to its line in
    // ConfigurarDados; the layout has no use for it, so it stays hidden.
    frxFornecedor = AdicionarDataSetRelatorio(u"Fornecedor"_s);
    aliases(frxFornecedor, {{u"VENDAS_PRODUTOS_ID", oculto}, {u"NOME", u"NOME"}, {u"ENDERECO", u"ENDERECO"},
                            {u"NUMERO", u"NUMERO"}, {u"COMPLEMENTO", u"COMPLEMENTO"}, {u"BAIRRO", u"BAIRRO"},
                            {u"CIDADE", u"CIDADE"}, {u"CEP", u"CEP"}, {u"TELEFONE", u"TELEFONE"},
                            {u"TELEFONE_COMERCIAL", u"TELEFONE_COMERCIAL"}, {u"TELEFONE_CELULAR", u"TELEFONE_CELULAR"},
                            {u"WEBSITE", u"WEBSITE"}, {u"EMAIL", u"EMAIL"}, {u"UF", u"UF"}, {u"TIPO", u"TIPO"}});
}

void TDmVoucherReport::setVenda(TDmBaseVendaClient* Valor)
{
    TDmCustomVendaReportData::setVenda(Valor);
    // Follows the sale, null included. The base ConfigurarDados rejects a missing sale before
    // FPassageiros is used, so the pointer needs no test of its own there.
    FPassageiros = Valor ? Valor->Produto()->FPassageiro : nullptr;
}

void TDmVoucherReport::DefinirNomeRelatorio() { Report().Nome = NomeImpressao(); }

void TDmVoucherReport::ConfigurarDados()
{
    TDmCustomVendaReportData::ConfigurarDados();
    TQueryDataSet& produtos = Produtos();
    // Refuses to start when the handler is taken. FinalizarDados sets it to nullptr and could not
    // give an earlier handler back, so overwriting it would lose it for good.
    if (produtos.AfterFilterDetails)
        throw EAssertionFailed(u"TDmVoucherReport: o produto já tem um AfterFilterDetails (VendaReportData.cpp)"_s);
    // Narrows the filter on active lines to four product types that are not cancelled. The
    // parentheses keep an OR inside the earlier text from escaping: "A or B" becomes "(A or B) and
    // ...". That text must not be empty, or the expression would start with "()". Nothing is saved
    // here, because the base already holds the editor's filter.
    produtos.setFiltered(false);
    produtos.setFilter(u"("_s + produtos.Filter() +
                       u") and (TIPO = 'DH' or TIPO = 'LV' or TIPO = 'PT' or TIPO = 'OU') and (DATA_CANCELAMENTO IS NULL)"_s);
    produtos.setFiltered(true);
    TQueryDataSet* fornecimento = FVenda->cdsVendasProdutosFornecimento;
    // The suppliers are linked by the line's key before they are fetched, because the fetch works
    // through the details of the lines. The link exists only for the report and is removed in
    // FinalizarDados.
    produtos.AddDetail(fornecimento, &fornecimento->FieldByName(u"VENDAS_PRODUTOS_ID"_s));
    produtos.FetchAllDetails({fornecimento}, true);
    frxFornecedor->setDataSet(fornecimento);
    TQueryDataSet* passageiros = FPassageiros->cds;
    // Taken before semCancelados first runs, so what is saved does not yet contain the condition
    // on cancelled passengers.
    FFiltroPassageiros = passageiros->Filter();
    FFiltradoPassageiros = passageiros->Filtered();
    // Filtering the details sets the passengers' filter anew for a line, so the condition has to
    // be added after each pass. The test for the column name keeps it from piling up: "X" becomes
    // "(X) and (DATA_CANCELAMENTO IS NULL)", and a second call leaves that as it is.
    const auto semCancelados = [passageiros](TDataSet&) {
        if (!passageiros->Filter().contains(u"DATA_CANCELAMENTO"_s)) {
            const QString filtro = passageiros->Filter();
            passageiros->setFilter(filtro.isEmpty() ? u"DATA_CANCELAMENTO IS NULL"_s
                                                    : u"("_s + filtro + u") and (DATA_CANCELAMENTO IS NULL)"_s);
            passageiros->setFiltered(true);
        }
    };
    produtos.AfterFilterDetails = semCancelados;
    // Run once by hand: the passengers of the current line may have been filtered before the
    // handler was in place, and the first line would otherwise still show cancelled ones.
    semCancelados(produtos);
}

void TDmVoucherReport::FinalizarDados()
{
    TQueryDataSet& produtos = Produtos();
    // The handler goes first. The steps below can filter the details again, and it would then put
    // the condition on cancelled passengers back into the restored filter. Left in place, it would
    // also make the next voucher stop at its check in ConfigurarDados.
    produtos.AfterFilterDetails = nullptr;
    TQueryDataSet* passageiros = FPassageiros->cds;
    passageiros->setFiltered(false);
    passageiros->setFilter(FFiltroPassageiros);
    passageiros->setFiltered(FFiltradoPassageiros);
    // The report lets go of the suppliers before the link is removed and the dataset closed.
    frxFornecedor->setDataSet(nullptr);
    produtos.RemoveDetail(FVenda->cdsVendasProdutosFornecimento);
    FVenda->cdsVendasProdutosFornecimento->Close();
    // The base comes last here, unlike at the other levels: the voucher takes its own additions
    // off while the lines are still set up for the report. The base then restores the editor's
    // filter on the lines, which also drops the condition on product types.
    TDmCustomVendaReportData::FinalizarDados();
}
