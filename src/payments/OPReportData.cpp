/*
 * Prepares the operation order for one product line of a sale. setVenda remembers the line current
 * at that moment, and ConfigurarDados runs the base preparation, returns to that line and rebuilds
 * an in-memory table of the ways of payment from the client's financial items. In that table each
 * supplier card payment has a row, and everything else is added into one row with a fixed id.
 * ConfigurarDados leaves the product controls disabled when it succeeds, so FinalizarDados has to
 * follow it.
 */
#include "payments/OPReportData.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "finance/FormatadorNumeroCartaoCredito.h"

using namespace Qt::StringLiterals;

TDmOPReport::TDmOPReport(QObject* owner) : TDmCustomVendaReportData(owner)
{
    FPreencherDestinatarioEmail = false;
    FPagamentosOP = std::make_unique<TClientDataSet>();
    // 36 characters hold an id without braces, the form to which LocalizarPagamentoOP reduces a
    // braced one.
    FPagamentosOP->FieldDefs().Add(u"ID"_s, TFieldType::ftString, 36);
    FPagamentosOP->FieldDefs().Add(u"FORMA_PAGAMENTO"_s, TFieldType::ftString, 100);
    FPagamentosOP->FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    FPagamentosOP->FieldDefs().Add(u"PARCELAS"_s, TFieldType::ftInteger);
    FPagamentosOP->FieldDefs().Add(u"VALIDADE"_s, TFieldType::ftDate);
    FPagamentosOP->FieldDefs().Add(u"CVV"_s, TFieldType::ftString, 4);
    FPagamentosOP->FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 100);
    FPagamentosOP->CreateDataSet();
    // Rows are kept in id order, so the report lists them by id and not in the order in which the
    // items were read.
    FPagamentosOP->setIndexFieldNames(u"ID"_s);

    frxFormaPagamentoOP = AdicionarDataSetRelatorio(u"FormaPagamentoOP"_s);
    const std::pair<const char16_t*, const char16_t*> formas[] = {
        {u"FORMA_PAGAMENTO", u"Forma de Pagamento"}, {u"VALOR", u"Valor"}, {u"PARCELAS", u"Parcelas"},
        {u"ID", u""}, {u"VALIDADE", u"Validade"}, {u"CVV", u"CVV"}, {u"NOME", u"Nome"}};
    for (const auto& [campo, alias] : formas)
        frxFormaPagamentoOP->DefinirAlias(QString::fromUtf16(campo), QString::fromUtf16(alias));

    // The OP's own lists of the product and its passengers replace the sale documents' ones.
    frxVendasProdutos->LimparAliases();
    const std::pair<const char16_t*, const char16_t*> produto[] = {
        {u"DATA_INICIO", u"Data Início"}, {u"DATA_FIM", u"Data Fim"}, {u"HORA_INICIO", u"Hora Início"},
        {u"HORA_FIM", u"Hora Fim"}, {u"PERCENTUAL_COMISSAO", u"% Comissão"}, {u"PERCENTUAL_OVER", u"% Over"},
        {u"DOCUMENTO", u"Documento"}, {u"PRODUTO", u"Produto"}, {u"TIPO", u"TIPO"}, {u"FORNECEDOR", u"Fornecedor"},
        {u"REPRESENTANTE", u"Representante"}, {u"VALOR_COMISSAO", u"Comissão"}, {u"VALOR_OVER", u"Over"},
        {u"VALOR_TOTAL", u"Total"}, {u"OVER_SOBRE", u"Over Sobre"}, {u"VALOR_UNITARIO", u"Valor Unitário"},
        {u"TAXAS_UNITARIO", u"Taxas Unitário"}, {u"MOEDA_ORIGEM", u"Moeda Origem"},
        {u"CAMBIO_OPERADORA", u"Câmbio Operadora"}, {u"TOTAL_PRODUTOS_MOEDA_ORIGEM", u"Total Produtos Moeda Origem"},
        {u"TOTAL_PRODUTOS", u"Total Produtos"}, {u"TOTAL_TAXAS", u"Total Taxas"}, {u"DESTINO", u"Destino"},
        {u"TAXA_DU", u"Taxa DU"}, {u"TAXA_RAV", u"Taxa RAV"}, {u"OBSERVACOES", u"Observações"},
        {u"DESCRICAO", u"Descricao"}};
    for (const auto& [campo, alias] : produto)
        frxVendasProdutos->DefinirAlias(QString::fromUtf16(campo), QString::fromUtf16(alias));
    frxProdutosPassageiros->LimparAliases();
    const std::pair<const char16_t*, const char16_t*> passageiro[] = {
        {u"PASSAGEIRO_NOME", u"Nome"}, {u"VALOR_MOEDA_ORIGEM", u"Valor Moeda Origem"}, {u"VALOR", u"Valor"},
        {u"RG", u"RG"}, {u"DATA_NASCIMENTO", u"Data nascimento"}, {u"IDADE", u"Idade"}, {u"DOCUMENTO", u"Documento"},
        {u"TAXA1", u"Taxa 1"}, {u"TAXA2", u"Taxa 2"}, {u"TOTAL_TAXAS", u"Total Taxas"}, {u"TAXA_DU", u"Taxa DU"},
        {u"TAXA_RAV", u"Taxa RAV"}, {u"VALOR_TOTAL", u"Valor Total"}, {u"VALOR_CLIENTE", u"Valor Cliente"},
        {u"CENTRO_CUSTO", u"Centro de custo"}, {u"SEXO", u"Sexo"}, {u"NUMERO_PASSAPORTE", u"Numero Passaporte"},
        {u"PAIS", u"Pais"}};
    for (const auto& [campo, alias] : passageiro)
        frxProdutosPassageiros->DefinirAlias(QString::fromUtf16(campo), QString::fromUtf16(alias));
}

// Defined here, where TClientDataSet is a complete type; the header only forward-declares it, and
// unique_ptr must be able to delete it.
TDmOPReport::~TDmOPReport() = default;

void TDmOPReport::setVenda(TDmBaseVendaClient* Valor)
{
    TDmCustomVendaReportData::setVenda(Valor);
    // The id is taken now, so later moves of the sale's cursor do not change which line prints. A
    // null sale clears it.
    FVendasProdutoIDSelecionado = Valor ? Valor->VP_VENDAS_PRODUTOS_ID->AsString() : QString();
}

void TDmOPReport::DefinirNomeRelatorio()
{
    // The text contains a colon, which Windows does not accept in file names, hence the pass
    // through the file-name cleaner.
    Report().Nome = TStringUtils::LimparNomeArquivo(u"OP - Venda Nº: "_s + NumeroVenda(), u' ');
}

void TDmOPReport::localizarProdutoSelecionado()
{
    Produtos().Locate(u"VENDAS_PRODUTOS_ID"_s, FVendasProdutoIDSelecionado);
}

void TDmOPReport::ConfigurarDados()
{
    // Stays in force after a normal return, until FinalizarDados. If the preparation throws, the
    // handler below enables the controls itself and passes the exception on.
    Produtos().DisableControls();
    try {
        TDmCustomVendaReportData::ConfigurarDados();
        // Comes after the base preparation, which may move the cursor, and before
        // ConfigurarImpressaoOP, which reads the agency fee and the service charge from the
        // current line.
        localizarProdutoSelecionado();
        ConfigurarImpressaoOP();
    } catch (...) {
        Produtos().EnableControls();
        throw;
    }
    frxFormaPagamentoOP->setDataSet(FPagamentosOP.get());
    // Only the selected line prints.
    frxVendasProdutos->RangeInicio = TRelatorioDataSet::Inicio::Atual;
    frxVendasProdutos->RangeFim = TRelatorioDataSet::Fim::Atual;
}

void TDmOPReport::FinalizarDados()
{
    TDmCustomVendaReportData::FinalizarDados();
    // Goes back to the selected line while the controls are still disabled, so what is bound to
    // them wakes up on that line and not on the last one visited.
    localizarProdutoSelecionado();
    Produtos().EnableControls();
}

void TDmOPReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    TDmCustomVendaReportData::ReportGetValue(VarName, Value);
    if (VarName == u"DeveImprimirServicosInclusos"_s)
        Value = DeveImprimirServicosInclusos;
    else if (VarName == u"DeveImprimirObservacoes"_s)
        Value = DeveImprimirObservacoes;
}

void TDmOPReport::LocalizarPagamentoOP(const QString& ID)
{
    QString chave = ID;
    // Only a 38-character id in braces is rewritten: the 36 characters after the opening brace are
    // taken and put in lower case. Any other id is the key as it stands, letter case included.
    if (chave.size() == 38 && chave.startsWith(u'{') && chave.endsWith(u'}'))
        chave = chave.mid(1, 36).toLower();
    TClientDataSet& op = *FPagamentosOP;
    if (op.Locate(u"ID"_s, chave)) {
        // On both paths the row is left open, in edit or in append, and the caller must fill it
        // and call Post.
        op.Edit();
        return;
    }
    op.Append();
    op.FieldByName(u"ID"_s).setAsString(chave);
}

void TDmOPReport::ConfigurarImpressaoOP()
{
    TClientDataSet& op = *FPagamentosOP;
    // The amounts are accumulated row by row below, so rows left from an earlier run would be
    // counted twice.
    op.EmptyDataSet();
    TDmFinanceiroItemCliente& itens = *FVenda->ItensCliente();
    // The payment records are read in a module of the report's own: the sale's record of the
    // payment being entered stays as it is.
    std::unique_ptr<TDmFinanceiroItemPagamento> pagamentos(TCustomDM::Criar<TDmFinanceiroItemPagamento>());
    pagamentos->cds->setClientConnection(FVenda->DadosPagamento()->cds->ClientConnection());
    QStringList ids;
    // This pass takes the ids of all items that have one, balance and cancelled items included;
    // those are left out only in the second pass. Loading the payment records up front spares a
    // query per item.
    TDataSetHelper::ForEach(*itens.cds, [&] {
        if (!itens.FINANCEIRO_ITEM_PAGAMENTO_ID->IsNull())
            ids << itens.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    });
    // Without ids the data set is opened empty, so the search below finds nothing and the items go
    // to the "Faturado" row.
    if (ids.isEmpty())
        pagamentos->cds->OpenEmpty();
    else {
        pagamentos->cds->AddCondition(pagamentos->FINANCEIRO_ITEM_PAGAMENTO_ID, ids);
        pagamentos->cds->Open();
    }
    TQueryDataSet& pag = *pagamentos->cds;
    TDataSetHelper::ForEach(*itens.cds, [&] {
        // Balance and cancelled items add nothing to any row.
        if (itens.IsSaldo() || itens.Cancelado())
            return;
        const QString pagamentoID = itens.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
        // The order of the tests matters: Locate places the cursor on the item's payment record
        // before the card test is asked about it. An item with no payment id, with no record found
        // or paid in another way takes the else branch.
        if (!pagamentoID.isEmpty() && pag.Locate(u"FINANCEIRO_ITEM_PAGAMENTO_ID"_s, pagamentoID) &&
            pagamentos->IsCartaoCreditoFornecedor()) {
            // Items of the same payment share one row: two items of 100.00 and 150.00 rewrite the
            // same card data and leave a single row of 250.00.
            LocalizarPagamentoOP(pagamentoID);
            const QString numero = pag.FieldByName(u"NUMERO"_s).AsString();
            QString forma = u"Cartão de crédito"_s;
            // The number goes out masked: the document is exported and e-mailed as a PDF.
            if (!numero.isEmpty())
                forma += u' ' + TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(
                                    pag.FieldByName(u"OPERADORA"_s).AsString(), numero);
            op.FieldByName(u"FORMA_PAGAMENTO"_s).setAsString(forma);
            op.FieldByName(u"PARCELAS"_s).setAsInteger(pag.FieldByName(u"PARCELAS"_s).AsInteger());
            op.FieldByName(u"VALIDADE"_s).setValue(pag.FieldByName(u"VALIDADE"_s).Value());
            op.FieldByName(u"NOME"_s).setAsString(pag.FieldByName(u"NOME"_s).AsString());
        } else {
            // The fixed id makes all remaining items meet in one row, which shows one instalment
            // however many items it gathers.
            LocalizarPagamentoOP(QString::fromLatin1(IDFaturado));
            op.FieldByName(u"PARCELAS"_s).setAsInteger(1);
            op.FieldByName(u"FORMA_PAGAMENTO"_s).setAsString(u"Faturado"_s);
        }
        TField& valor = op.FieldByName(u"VALOR"_s);
        // Adds to what the row already holds, since LocalizarPagamentoOP may have returned a row
        // filled by an earlier item.
        valor.setAsCurrency(valor.AsCurrency() + itens.VALOR->AsCurrency());
        // Closes the edit or append opened by LocalizarPagamentoOP before the next item searches
        // the table again.
        op.Post();
    });
    // The agency fee and service charge of the selected line are taken off this row only; without
    // it nothing is deducted. With 500.00 gathered, a fee of 30.00 and a charge of 20.00, the row
    // prints 450.00. With 50.00 gathered the remainder is exactly zero and the row is deleted; a
    // negative remainder stays.
    if (op.Locate(u"ID"_s, QString::fromLatin1(IDFaturado))) {
        TDataSet& produtos = Produtos();
        const Currency resto = op.FieldByName(u"VALOR"_s).AsCurrency() -
                               (produtos.FieldByName(u"FEE_AGENCIA"_s).AsCurrency() +
                                produtos.FieldByName(u"TAXA_SERVICO"_s).AsCurrency());
        op.Edit();
        op.FieldByName(u"VALOR"_s).setAsCurrency(resto);
        op.Post();
        if (resto == Currency())
            op.Delete();
    }
    op.First();
}
