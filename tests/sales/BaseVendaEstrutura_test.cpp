/*
 * Pins down the structure of a newly created sale module without opening any data: field counts
 * and kinds, labels, masks, provider flags, master links, default views and visibility. Each test
 * builds its own module through one helper, so what it changes on fields ends with it. The
 * application registry and the parameter manager are shared by the whole process instead, so tests
 * that alter them have to put them back. A failure here usually means a field was added, dropped
 * or relabelled, and the expected figures must then change together.
 */
#include "data/AppRegistry.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "registers/DmAnexo.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The factory returns a raw pointer and the unique_ptr takes ownership, so the module, with the
// datasets and fields the tests reach through it, lasts until the end of the test's scope.
std::unique_ptr<TDmBaseVendaClient> vendaEstrutura()
{
    return std::unique_ptr<TDmBaseVendaClient>(TCustomDM::Criar<TDmBaseVendaClient>());
}

// Counts the dataset's fields of one kind by adding each comparison as 0 or 1; a dataset without
// fields gives 0.
int vendaEstruturaContar(TDataSet& ds, TFieldKind tipo)
{
    int n = 0;
    for (int i = 0; i < ds.FieldCount(); ++i)
        n += ds.Fields(i)->FieldKind() == tipo;
    return n;
}

// One expected field: its name, its label and its mask. Labels and masks are read as UTF-8 because
// of the accents, names as Latin-1. The mask is compared only for the product lines, so the header
// cases leave it empty.
struct TCasoRotulo
{
    const char* campo;
    const char* rotulo;
    const char* formato;
};

} // namespace

// While it lives, the program has no custom-field definitions (a server test may have installed
// them); those it had come back after.
class TSemCamposCustomizaveis
{
public:
    // Keeps a shared reference to the registered definitions, which holds the object alive after
    // the registry lets go of it. The pointer is null when none were registered, and then both
    // constructor and destructor leave the registry alone.
    TSemCamposCustomizaveis() : m_metadados(TAppRegistry::Instance().TryGet<ICustomFieldsMetadata>())
    {
        if (m_metadados)
            TAppRegistry::Instance().Remove<ICustomFieldsMetadata>();
    }
    ~TSemCamposCustomizaveis()
    {
        if (m_metadados)
            TAppRegistry::Instance().Add<ICustomFieldsMetadata>(m_metadados, true);
    }
    // Not copyable: a second holder would register the same definitions again when destroyed.
    TSemCamposCustomizaveis(const TSemCamposCustomizaveis&) = delete;
    TSemCamposCustomizaveis& operator=(const TSemCamposCustomizaveis&) = delete;

private:
    std::shared_ptr<ICustomFieldsMetadata> m_metadados;
};

TEST(BaseVendaEstrutura, CamposDaVendaEDosProdutos)
{
    // Declared before the module so that the module is created with no definitions in place, and,
    // as locals die in reverse order, is gone before they return. Otherwise the counts below could
    // depend on which tests ran earlier.
    const TSemCamposCustomizaveis semCampos;
    auto venda = vendaEstrutura();
    EXPECT_EQ(venda->ModuleID(), u"86847829-6ac9-4fbc-84d5-ef0093dee800"_s);
    // The totals include every kind of field: 52 in the header with 2 calculated leaves 50 others,
    // and 154 in the lines with 10 calculated leaves 144. A new calculated field therefore changes
    // two figures.
    EXPECT_EQ(venda->cdsVendas->FieldCount(), 52);
    EXPECT_EQ(vendaEstruturaContar(*venda->cdsVendas, TFieldKind::fkInternalCalc), 2);
    EXPECT_EQ(venda->cdsVendasProdutos->FieldCount(), 154);
    EXPECT_EQ(vendaEstruturaContar(*venda->cdsVendasProdutos, TFieldKind::fkInternalCalc), 10);
    EXPECT_EQ(venda->cdsVendasProdutosFornecimento->FieldCount(), 15);
    // Client-only header fields carry no label.
    for (const char* nome : {"VALOR_FATURAR", "PAGAMENTOS"}) {
        // These two names are exactly the 2 calculated header fields counted above. Without a
        // label of its own, a field shows its name.
        const TField& f = venda->cdsVendas->FieldByName(QString::fromLatin1(nome));
        EXPECT_EQ(f.DisplayLabel(), f.FieldName());
        EXPECT_EQ(f.FieldKind(), TFieldKind::fkInternalCalc);
    }
}

TEST(BaseVendaEstrutura, RotulosTiposEFormatos)
{
    auto venda = vendaEstrutura();
    const TCasoRotulo vendas[] = {
        {"ID", "ID", ""}, {"VENDEDOR_ID", "Vendedor", ""}, {"NUMERO", "Número", ""},
        {"LOJA_NOME", "Empresa", ""}, {"TAXA_SERVICO", "Taxa de Serviço Destacada", ""},
        {"FEE_AGENCIA", "Taxa de Serviço Oculta", ""}, {"SOLICITANTE_ID", "SOLICITANTE_ID", ""},
        {"PAGANTE_EMAIL", "PAGANTE_EMAIL", ""}, {"OPERACAO_PROPRIA_NOME", "Operação Própria", ""},
        {"CADASTRADO_POR_NOME", "Cadastrado por", ""}, {"PROCESSANDO_VALORES", "PROCESSANDO_VALORES", ""},
    };
    // Checks labels only. A failed case prints its field name and the loop goes on, so one run
    // reports all the wrong labels.
    for (const TCasoRotulo& c : vendas)
        EXPECT_EQ(venda->cdsVendas->FieldByName(QString::fromLatin1(c.campo)).DisplayLabel(), QString::fromUtf8(c.rotulo))
            << c.campo;
    const TCasoRotulo produtos[] = {
        {"PERCENTUAL_COMISSAO", "% Comissão", "0.000000%"},
        {"OVER_SOBRE", "Over sobre", "0.00%"},
        {"VALOR_COMISSAO", "Valor Comissão", ",0.00;-,0.00"},
        {"CAMBIO_OPERADORA", "Câmbio Operadora", ",0.000000;-,0.000000"},
        {"TAXA_DU_MOEDA_ORIGEM", "Taxa DU Moeda Origem", ",0.00;-,0.00"},
        {"RETENCAO_TOTAL_MOEDA_ORIGEM", "Retenção Lei Kandir Moeda Origem", ",0.00;-,0.00"},
        {"IR_TX_EMBARQUE", "IR sobre Taxa de Embarque", "R$ ,0.00;-R$ ,0.00"},
        {"PERCENTUAL_PIS_TX_DURAV", "Percentual de PIS sobre Taxa DU/RAV", ",0.00##%;- ,0.00##%"},
        // The one rate of a withheld tax with two places only.
        {"PERCENTUAL_COFINS_TX_SERVICO", "Percentual de COFINS sobre Taxa de Serviço", ",0.00%;- ,0.00%"},
        {"PERCENTUAL_SOBRE_TX_DURAV", "Percentual sobre Taxa DU/RAV", ",0.00%;- ,0.00%"},
        {"EXCLUIR_SALDO_FORNECEDOR", "Excluir os itens a faturar em aberto para o fornecedor", ""},
        {"VALOR_FATURAR", "Valor Faturar", ""},
        {"DATA_VENCIMENTO", "Data Vencimento da Reserva", ""},
    };
    for (const TCasoRotulo& c : produtos) {
        const TField& f = venda->cdsVendasProdutos->FieldByName(QString::fromLatin1(c.campo));
        EXPECT_EQ(f.DisplayLabel(), QString::fromUtf8(c.rotulo)) << c.campo;
        EXPECT_EQ(f.EditMask(), QString::fromUtf8(c.formato)) << c.campo;
    }
    // Money is Currency, rates and percentages exact decimals.
    EXPECT_EQ(venda->cdsVendasProdutos->FieldByName(u"VALOR_COMISSAO"_s).DataType(), TFieldType::ftCurrency);
    EXPECT_EQ(venda->cdsVendasProdutos->FieldByName(u"PERCENTUAL_COMISSAO"_s).DataType(), TFieldType::ftFMTBcd);
    EXPECT_EQ(venda->cdsVendas->FieldByName(u"VALOR_FINAL"_s).DataType(), TFieldType::ftCurrency);
    // Joined names and the passenger list are never written back; the payer's e-mail only in the
    // WHERE of an update.
    EXPECT_EQ(venda->cdsVendas->FieldByName(u"PAGANTE_NOME"_s).ProviderFlags(), 0u);
    EXPECT_EQ(venda->cdsVendas->FieldByName(u"PASSAGEIROS"_s).ProviderFlags(), 0u);
    // Compared for equality, not as a bit test: any flag beside pfInWhere would fail, including
    // one that lets the column be written.
    EXPECT_EQ(venda->cdsVendas->FieldByName(u"PAGANTE_EMAIL"_s).ProviderFlags(), unsigned(pfInWhere));
    EXPECT_EQ(venda->cdsVendasProdutos->FieldByName(u"VALOR_TOTAL"_s).ProviderFlags(), 0u);
    EXPECT_FALSE(venda->PROMOTOR->Visible());
    EXPECT_FALSE(venda->VP_DATA_VENCIMENTO->Visible());
    // Cabin, additional and external numbers sort as numbers.
    EXPECT_EQ(venda->VP_NUMERO_CABINE->Tag(), 25);
    EXPECT_EQ(venda->cdsVendasProdutosFornecimento->FieldByName(u"NUMERO"_s).Tag(), 25);
}

TEST(BaseVendaEstrutura, ArvoreDeDetalhes)
{
    auto venda = vendaEstrutura();
    TQueryDataSet* produtos = venda->cdsVendasProdutos;
    // Two levels: the lines hang from the sale, and the client items, supplier items, passengers
    // and TrechoAereo hang from the lines, not from the sale.
    EXPECT_EQ(produtos->Master(), venda->cdsVendas);
    EXPECT_EQ(venda->ItensCliente()->cds->Master(), produtos);
    EXPECT_EQ(venda->ItensFornecedor()->cds->Master(), produtos);
    EXPECT_EQ(venda->Produto()->FPassageiro->cds->Master(), produtos);
    EXPECT_EQ(venda->TrechoAereo()->cds->Master(), produtos);
    // The payment record is saved before the items that point to it.
    EXPECT_TRUE(venda->ItensCliente()->cds->Dependencies().contains(venda->DadosPagamento()->cds));
    EXPECT_TRUE(venda->ItensFornecedor()->cds->Dependencies().contains(venda->DadosPagamento()->cds));
    // Attachments and commissions join only when first opened.
    EXPECT_EQ(venda->Anexos()->cds->Master(), nullptr);
    EXPECT_EQ(venda->cdsVendasProdutosFornecimento->Master(), nullptr);
    // Default views of the sales and the lines.
    EXPECT_EQ(venda->cdsVendas->ViewNames(), QStringList{u"Padrão"_s});
    // Fatal on mismatch because the next check reads index 2, the third of the six fields.
    ASSERT_EQ(venda->cdsVendasProdutos->CurrentView()->Fields().size(), 6u);
    EXPECT_EQ(venda->cdsVendasProdutos->CurrentView()->Fields()[2]->FieldName(), u"PRODUTO"_s);
    EXPECT_EQ(venda->TrechoAereo()->cds->FieldByName(u"CODIGO_CIA_AEREA"_s).DisplayLabel(), u"Cia Aérea"_s);
    EXPECT_EQ(venda->Produto()->FPassageiro->cds->FieldByName(u"FEE_AGENCIA"_s).DisplayLabel(),
              u"Taxa de Serviço Oculta"_s);
}

TEST(BaseVendaEstrutura, FigurasDeComissaoSoComPermissaoEmAlgumaEmpresa)
{
    // Each pass creates a fresh module, so fields hidden in the pass without the permission cannot
    // affect the pass with it.
    for (const bool permitido : {false, true}) {
        auto venda = vendaEstrutura();
        auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
        if (permitido)
            autorizacao->direitos << QString::fromLatin1(TDmBaseVendaClient::PermissaoVisualizarComissoes) + u'|';
        venda->setAutorizacao(autorizacao);
        // Called after the authorization is set, since the visibility expected below depends on
        // the rights it carries.
        venda->ConfigurarVisibilidadeComissoes();
        const QList<TField*> campos = venda->CamposComissao();
        // Fixing the size also keeps the loop below from passing on an empty list.
        EXPECT_EQ(campos.size(), 16);
        for (const TField* f : campos)
            EXPECT_EQ(f->Visible(), permitido) << f->FieldName().toStdString();
        // Figures outside the list stay as they are.
        EXPECT_TRUE(venda->cdsVendas->FieldByName(u"VALOR_FINAL"_s).Visible());
    }
}

TEST(BaseVendaEstrutura, CamposAdicionaisSeguemSeusTitulos)
{
    // The manager outlives this test, so a parameter is registered only when it is not there yet;
    // an earlier test in the same process may have done it.
    TParamManager& params = GetParamManager();
    for (const char* nome : {"TituloAdicional1", "TituloAdicional2", "TituloNumeroExterno"})
        if (!params.HasParam(QString::fromLatin1(nome)))
            params.RegisterParam(QString::fromLatin1(nome), QString(), TParamSystemScope::ssGlobal,
                                 TParamPersistenceScope::psSession);
    // Both titles are set before the module exists, because creation already applies them: the
    // first three checks pass without a call to ConfigurarCamposAdicionais. An empty title hides
    // its field; any text here shows it and becomes its label.
    params.SetParamValue(u"TituloAdicional1"_s, QString());
    params.SetParamValue(u"TituloAdicional2"_s, u"Localizador"_s);
    auto venda = vendaEstrutura();
    EXPECT_FALSE(venda->VP_ADICIONAL1->Visible());
    EXPECT_TRUE(venda->VP_ADICIONAL2->Visible());
    EXPECT_EQ(venda->VP_ADICIONAL2->DisplayLabel(), u"Localizador"_s);
    // A title changed after creation is applied by calling the configuration again: VP_ADICIONAL1
    // goes from hidden to visible, labelled with the new text.
    params.SetParamValue(u"TituloAdicional1"_s, u"Centro de Custo"_s);
    venda->ConfigurarCamposAdicionais();
    EXPECT_TRUE(venda->VP_ADICIONAL1->Visible());
    EXPECT_EQ(venda->VP_ADICIONAL1->DisplayLabel(), u"Centro de Custo"_s);
    // Blanks the titles for later tests in the process. The checks above are non-fatal, so a
    // failed one still reaches this point. The parameters themselves stay registered.
    params.SetParamValue(u"TituloAdicional1"_s, QString());
    params.SetParamValue(u"TituloAdicional2"_s, QString());
}

TEST(BaseVendaEstrutura, TrocaDeEmpresaDescartaOModulo)
{
    auto venda = vendaEstrutura();
    // Starts false, so the true expected below can only come from CompanyChanged writing to its
    // reference argument.
    bool descartar = false;
    venda->CompanyChanged(descartar);
    EXPECT_TRUE(descartar);
}
