// The invoice products' retention figures are computed by the provider (coalesce of a column):
// they reach the client's money fields as money, through the local server.
#include "BillingServerTest.h"

#include "billing/FaturaClienteDataClient.h"
#include "data/QueryDataSet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QString FaturaRetencao = u"md5('faturas-cliente-retencao')::uuid::text"_s;
const QByteArray ProdutoAereo = "md5('faturas-cliente-aereo')::uuid::text";

// The first column of the first row of a query on the demo schema.
QString consultarUm(const QByteArray& sql)
{
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
    return PQntuples(r.get()) > 0 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
}

// The products of the retention invoice, on the air product's row (null when it is missing).
TQueryDataSet* linhaAerea(TDmFaturaProdutosClient& dm)
{
    TQueryDataSet* ds = dm.cdsFaturaProdutos;
    ds->Close();
    ds->GetRecordsByField(ds->FindField(u"FINANCEIRO_ID"_s), consultarUm("SELECT " + FaturaRetencao.toUtf8()));
    return ds->Locate(u"VENDAS_PRODUTOS_ID"_s, consultarUm("SELECT " + ProdutoAereo)) ? ds : nullptr;
}

// Sets a column of the air product for the test's life and gives the old value back after.
struct TValorTemporario
{
    QByteArray coluna;
    QString antigo;
    TValorTemporario(const QByteArray& c, const QByteArray& valor) : coluna(c)
    {
        antigo = consultarUm("SELECT coalesce(" + coluna + "::text, 'NULL') FROM vendas_produtos "
                                                 "WHERE vendas_produtos_id = " + ProdutoAereo);
        definir(valor);
    }
    ~TValorTemporario() { definir(antigo == u"NULL"_s ? QByteArray("NULL") : "'" + antigo.toUtf8() + "'"); }
    void definir(const QByteArray& valor)
    {
        consultarUm("UPDATE vendas_produtos SET " + coluna + " = " + valor +
                                        " WHERE vendas_produtos_id = " + ProdutoAereo + " RETURNING 1");
    }
};
} // namespace

class FaturaProdutosValores : public TBillingServerTest {};

TEST_F(FaturaProdutosValores, RetencoesCalculadasChegamComoValorMonetario)
{
    TValorTemporario iss("retencao_iss", "12.3456");
    TDmFaturaProdutosClient dm(nullptr);
    TQueryDataSet* ds = linhaAerea(dm);
    ASSERT_TRUE(ds);
    const struct
    {
        const char* campo;
        const char* valor;
    } casos[] = {
        {"RETENCAO_ISS", "12.3456"},         // the column set above
        {"RETENCAO_SOBRE_VALOR", "117"},
        {"RETENCAO_SOBRE_TX_SERVICO", "0"},  // a null column, coalesced
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        const QVariant v = ds->FieldByName(QString::fromLatin1(c.campo)).Value();
        EXPECT_EQ(v.metaType(), QMetaType::fromType<Currency>()) << v.typeName();
        EXPECT_EQ(v.value<Currency>(), *Currency::parse(QString::fromLatin1(c.valor)));
    }
}

TEST_F(FaturaProdutosValores, TaxasSaoLidasComSuasSeisCasas)
{
    // Rates are kept with six decimals: read whole, next to the amounts read as money.
    TValorTemporario taxa("percentual_ir_valor", "1.234567");
    TDmFaturaProdutosClient dm(nullptr);
    TQueryDataSet* ds = linhaAerea(dm);
    ASSERT_TRUE(ds);
    EXPECT_DOUBLE_EQ(ds->FieldByName(u"PERCENTUAL_IR_VALOR"_s).AsFloat(), 1.234567);
    EXPECT_DOUBLE_EQ(ds->FieldByName(u"PERCENTUAL_SOBRE_VALOR"_s).AsFloat(), 5.85);
}

// The client's acceptance written on the sale line reaches the invoice product it prints on.
TEST_F(FaturaProdutosValores, AceiteDaLinhaDaVenda)
{
    TValorTemporario aceite("aceite", "'Aceito por Ana em 02/03/2027'");
    TDmFaturaProdutosClient dm(nullptr);
    TQueryDataSet* ds = linhaAerea(dm);
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->FieldByName(u"ACEITE"_s).AsString(), u"Aceito por Ana em 02/03/2027"_s);
}
