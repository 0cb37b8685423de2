// The CPB/CTA rows of the local server's demo sales (server/schema/99zz-cartao-passagem-demo.sql):
// only the payments of the format's cards, one row per passenger, the card number readable here
// only, and the CTA file of the demo sales.
#include "CartaoPassagemServidorTeste.h"
#include "support/PastasTeste.h"

#include "commissions/BaseCartaoPassagemExportacao.h"
#include "commissions/DmCartaoPassagemCTA_CPB.h"
#include "commissions/RegistrarCommissions.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Fetches the CPB/CTA rows of the demo sales from the local server and checks them against the
// payment table, known card data and a stored file. The shared fetch sets the format and product
// parameters, narrows to given sales if asked, and opens the data set. Direct SQL then gives the
// tests a second view of the same payments, independent of the module's query.
class CartaoPassagemServidor : public TCartaoPassagemServidorTest
{
protected:
    // The rows of one format; with vendas, of those demo sales only.
    static std::unique_ptr<TDmCartaoPassagemCTA_CPB> buscar(const QString& formato, const QList<int>& vendas = {})
    {
        // The module is created directly, not through the registry, so any format name can be put
        // to the CPB/CTA query, EBTA included.
        std::unique_ptr<TDmCartaoPassagemCTA_CPB> dm(TCustomDM::Criar<TDmCartaoPassagemCTA_CPB>());
        TQueryDataSet& ds = *dm->cdsCPB_CTA;
        ds.Params().ParamByName(u"PTIPO_CARTAO"_s).Value = formato;
        ds.Params().ParamByName(u"PPASSAGEM_AEREA_ID"_s).Value = QString::fromLatin1(ProdutoConsts::PassagemAerea);
        // An empty list adds no condition, which means every sale of the format and not none.
        if (!vendas.isEmpty())
            ds.AddCondition(dm->NUMERO_VENDA, vendas);
        ds.Open();
        return dm;
    }
};

TEST_F(CartaoPassagemServidor, ASearchReturnsOnlyThePaymentsOfItsProgramsCards)
{
    for (const QString& formato : {u"CTA"_s, u"CPB"_s, u"EBTA"_s}) {
        SCOPED_TRACE(formato.toStdString());
        const auto dm = buscar(formato);
        TQueryDataSet& ds = *dm->cdsCPB_CTA;
        // Without this a search that found nothing would pass, since the loop below would check no
        // row.
        ASSERT_GT(ds.RecordCount(), 0);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            EXPECT_EQ(valorDemo("SELECT cartao_passagem FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = '" +
                                dm->FINANCEIRO_ITEM_PAGAMENTO_ID->AsString().toUtf8() + "'"),
                      formato);
            EXPECT_FALSE(dm->ID->AsString().isEmpty());
        }
    }
    // Two payments of one passenger and one payment of two.
    EXPECT_EQ(buscar(u"CTA"_s, {99501, 99502})->cdsCPB_CTA->RecordCount(), 4);
    // The same two sales asked under another format give nothing, so the format filters even when
    // the sales match.
    EXPECT_EQ(buscar(u"CPB"_s, {99501, 99502})->cdsCPB_CTA->RecordCount(), 0);
    EXPECT_EQ(buscar(u"EBTA"_s, {99503, 99504})->cdsCPB_CTA->RecordCount(), 1);
}

TEST_F(CartaoPassagemServidor, TheCardNumberLeavesTheDatabaseEncryptedAndReachesTheExportWhole)
{
    // The stored value is an armoured PGP message, so the plain digits expected below exist only
    // after decryption.
    EXPECT_TRUE(valorDemo("SELECT numero FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = "
                          "md5('cartao-passagem-pagamento-99503')::uuid::text")
                    .startsWith(u"-----BEGIN PGP MESSAGE-----"_s));
    const auto dm = buscar(u"CPB"_s, {99503});
    ASSERT_EQ(dm->cdsCPB_CTA->RecordCount(), 1);
    EXPECT_EQ(dm->NUMERO_CARTAO->AsString(), u"5105105105105100"_s);
    // Only the display text is masked, keeping the first and last four digits; AsString gives the
    // whole number.
    EXPECT_EQ(dm->NUMERO_CARTAO->DisplayText(), u"5105.XXXX.XXXX.5100"_s);
    EXPECT_EQ(dm->TRECHOS->AsString(), u"CGH/POA//POA/CGH"_s);
    EXPECT_EQ(dm->NUMERO_IATA->AsString(), u"957"_s);
}

TEST_F(CartaoPassagemServidor, TheCTAFileOfTheDemoSalesIsTheExpectedOne)
{
    const auto dm = buscar(u"CTA"_s, {99501, 99502});
    auto exportador = CriarExportacaoCartaoPassagem(u"CTA"_s, dm.get());
    // The stored file holds one fixed company name and date, so both are set here to keep the
    // output from varying.
    exportador->ObterNomeEmpresa = [] { return u"Agência Central"_s; };
    exportador->ObterDataAtual = [] { return QDate(2026, 12, 19); };
    exportador->GerarArquivo();
    QFile esperado(PastaDadosTeste() + u"/cartao-passagem/CTA/vendas-demonstracao/expected.txt"_s);
    // Stops here if the file cannot be opened, rather than comparing with empty content.
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
    const QByteArray gerado = exportador->ConteudoArquivo();
    // Splitting both sides by line makes a failure point at the differing lines. The comparison
    // stays exact: carriage returns and a final line break still count.
    EXPECT_EQ(gerado.split('\n'), esperado.readAll().split('\n'));
}

} // namespace
