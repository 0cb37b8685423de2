/*
 * Checks what a sale sends as JSON when it is saved. The fixture builds a sale with two lines and
 * one supplier item each, then marks it as unchanged; a test makes its own edits, runs the
 * converter of the sale header, which reaches lines and items as details, and compares the result
 * or the list of deleted records with a file of the test data folder.
 */
#include "data/QueryDataSet.h"
#include "data/QueryDataSetToJsonConverter.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "ServicosVendaTeste.h"
#include "support/AutorizacaoFalsa.h"
#include "support/PastasTeste.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These ids are fixed because the expected files are compared with output that carries them; a
// changed id needs the same change there.
const QString vjVenda = u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c01"_s;
const QString vjLinha1 = u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c11"_s;
const QString vjLinha2 = u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c12"_s;
const QString vjItem1 = u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c21"_s;
const QString vjItem2 = u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c22"_s;
const QString vjLinha3 = u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c13"_s;
const QString vjItem3 = u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c23"_s;
const QString vjPessoa = u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c31"_s;
const QString vjEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;

// The ordered type keeps the keys as written in the file, so their order is part of a comparison.
// A file that does not open is reported by name, and parsing the empty text then throws, which
// ends the test.
nlohmann::ordered_json vjFixture(const char* nome)
{
    QFile f(PastaDadosTeste() + u'/' + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return nlohmann::ordered_json::parse(f.readAll().toStdString());
}

// A sale as fetched: two lines, each with one supplier item, nothing pending.
class VendaJson : public testing::Test
{
protected:
    void SetUp() override
    {
        venda.reset(TCustomDM::Criar<TDmBaseVendaClient>());
        TDmBaseVendaClient& v = *venda;
        // A posted line totals the sale into its header, which checks the user's rights.
        v.cdsVendas->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        v.setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        v.NovaVenda();
        v.cdsVendas->Append();
        v.ID->setAsString(vjVenda);
        // One person id serves as seller and payer, and later as product, supply and supplier:
        // these tests look at which records changed, not at whom they name.
        for (TField* f : {v.VENDEDOR_ID, v.PAGANTE_ID})
            f->setAsString(vjPessoa);
        v.EMPRESA_ID->setAsString(vjEmpresa);
        v.cdsVendas->Post();
        adicionarLinha(vjLinha1, vjItem1);
        adicionarLinha(vjLinha2, vjItem2);
        // Folds the appended records into the base state, as if fetched. Without it they would all
        // count as inserted, and a sale without edits would already produce output.
        for (TQueryDataSet* ds : {v.cdsVendas, v.cdsVendasProdutos, v.ItensFornecedor()->cds})
            ds->MergeChangeLog();
        v.cdsVendas->First();
    }
    // A line of the sale with one supplier item.
    void adicionarLinha(const QString& linha, const QString& item)
    {
        TDmBaseVendaClient& v = *venda;
        v.cdsVendasProdutos->Append();
        v.VP_VENDAS_PRODUTOS_ID->setAsString(linha);
        v.cdsVendasProdutos->FieldByName(u"DOCUMENTO"_s).setAsString(u"A1"_s);
        for (const char* c : {"PRODUTO_ID", "FORNECIMENTO_ID"})
            v.cdsVendasProdutos->FieldByName(QString::fromLatin1(c)).setAsString(vjPessoa);
        v.cdsVendasProdutos->FieldByName(u"TIPO"_s).setAsString(u"OU"_s);
        v.VP_DATA_INICIO->setAsDate(QDate(2027, 1, 5));
        // The line is posted before its item is appended, because the item is a detail of the
        // current line.
        v.cdsVendasProdutos->Post();
        TQueryDataSet& itens = *v.ItensFornecedor()->cds;
        itens.Append();
        v.ItensFornecedor()->FINANCEIRO_ITEM_ID->setAsString(item);
        v.ItensFornecedor()->TIPO->setAsString(u"FAT"_s);
        v.ItensFornecedor()->CLIENTE_FORNECEDOR->setAsString(u"F"_s);
        v.ItensFornecedor()->MOEDA->setAsString(u"BRL"_s);
        v.ItensFornecedor()->EMPRESA_ID->setAsString(vjEmpresa);
        v.ItensFornecedor()->PESSOA_ID->setAsString(vjPessoa);
        v.ItensFornecedor()->VALOR->setAsCurrency(*Currency::parse(u"-100"_s));
        itens.Post();
    }
    TQueryDataSetToJsonConverter& conversor() { return venda->cdsVendas->QueryDataSetToJsonConverter(); }

    // Declared before the sale so that the services exist when the module is created and outlive
    // it on destruction.
    TServicosVendaTeste servicos;
    std::unique_ptr<TDmBaseVendaClient> venda;
};

} // namespace

TEST_F(VendaJson, VendaSemAlteracaoNaoContribui)
{
    EXPECT_TRUE(TQueryDataSetToJsonConverter::JsonVazio(conversor().Execute()));
    EXPECT_TRUE(conversor().RecursosRegistrosExcluidos().isEmpty());
}

// The converters map only the ids: an inserted record writes its id, a changed one only what
// changed of its mapped fields, and a master writes its id when a detail wrote something.
TEST_F(VendaJson, UmaLinhaEUmItemDoFornecedorNovos)
{
    TDmBaseVendaClient& v = *venda;
    ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, vjLinha2));
    // Changes a field that is no id on a line already fetched, so an edited and an inserted line
    // are pending in the same conversion.
    v.cdsVendasProdutos->Edit();
    v.cdsVendasProdutos->FieldByName(u"DOCUMENTO"_s).setAsString(u"B7"_s);
    v.cdsVendasProdutos->Post();
    adicionarLinha(vjLinha3, vjItem3);
    EXPECT_EQ(conversor().Execute(), vjFixture("venda-linha-item-novos.json"));
}

TEST_F(VendaJson, ItemDoFornecedorExcluidoPeloCaminhoDaVendaEDaLinha)
{
    TDmBaseVendaClient& v = *venda;
    // Paths for deleted records are requested on the converter of the data set that loses the
    // record, before the deletion.
    v.ItensFornecedor()->cds->QueryDataSetToJsonConverter().GerarRecursosRegistrosExcluidos = true;
    // Selecting the first line limits the supplier items to its own, so the delete below removes
    // that line's item.
    ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, vjLinha1));
    v.ItensFornecedor()->cds->Delete();
    // The returned JSON is not needed; the run is what fills the list of deleted paths read below.
    conversor().Execute();
    const nlohmann::ordered_json esperado = vjFixture("venda-item-excluido.json");
    QStringList caminhos;
    for (const auto& c : esperado["deleted"])
        caminhos << QString::fromStdString(c.get<std::string>());
    // Compares the order of the paths as well as their text, and prints the actual list when they
    // differ.
    EXPECT_EQ(conversor().RecursosRegistrosExcluidos(), caminhos) << qPrintable(conversor().RecursosRegistrosExcluidos().join(u' '));
}
