/*
 * Exercises a three-level master-detail tree of query datasets against a live server: rows are
 * typed through the tree, saved with TApplyClientDataSet::Aplicar, then read back by key, by
 * condition or through the details. The fixture links the levels in SetUp, and the tests that need
 * stored orders start with gravarPedidos. It leaves each order's number and key at the same index
 * of numeros and chaves, which is how the tests find their own rows among those of earlier runs.
 */
#include "ConexaoDemo.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "shell/ApplyClientDataSet.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Order numbers of this run: the numbers are unique in the table and earlier runs left theirs.
int proximoNumeroPedido()
{
    // The remainder stays below 200000000, so the product is at most 1999999990 and fits an int. A
    // clock of 1700000123456 ms leaves 123456, starts at 1234560 and hands out 1234561 first.
    static int proximo = int(QDateTime::currentMSecsSinceEpoch() % 200000000) * 10;
    return ++proximo;
}

class TPedidos : public TQueryDataSet
{
public:
    TPedidos()
    {
        setName(u"pedidos"_s);
        setProviderName(u"dspArvorePedido"_s);
        id = CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        numero = CreateField(u"NUMERO"_s, TFieldType::ftInteger);
        cliente = CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
        // LookupKeyMustExist expects the text "Cliente inválido.", which carries this label and
        // not the field name CLIENTE_ID.
        cliente->setDisplayLabel(u"Cliente"_s);
        descricao = CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
        setPKField(id);
    }
    TField *id, *numero, *cliente, *descricao;
};

// A detail of the tree: its key, the key of its master and a text.
class TDetalhe : public TQueryDataSet
{
public:
    TDetalhe(const QString& nome, const QString& provider, const QString& campoChave, const QString& campoMestre,
             const QString& campoTexto)
    {
        setName(nome);
        setProviderName(provider);
        id = CreateField(campoChave, TFieldType::ftString, 36);
        mestre = CreateField(campoMestre, TFieldType::ftString, 36);
        texto = CreateField(campoTexto, TFieldType::ftString, 60);
        setPKField(id);
    }
    TField *id, *mestre, *texto;
};

// Collects one field of every visible row in the dataset's current order. It moves the cursor and
// leaves ds at its end, so a caller that needs a certain row must position again afterwards.
QStringList valores(TDataSet& ds, TField* f)
{
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r << f->AsString();
    return r;
}

// An order tree: orders → items (PEDIDO_ID) → fees (ITEM_ID), logged in through the registry.
class QueryDataSetTree : public testing::Test
{
protected:
    static TClientConnectionRest& connection() { return conexaoDemo(); }

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without the cluster the connection is not requested
        // and the test body does not run.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        connection();
        pedidos.AddDetail(&itens);
        itens.AddDetail(&taxas);
    }

    // Two orders of this run, typed through the tree and saved: "<n>" with items "a<n>", "b<n>"
    // (the fee "t<n>" on "a<n>"), and "<m>" with item "a<m>".
    void gravarPedidos()
    {
        // The numbers handed out here are positive, so -1 matches none of them and the dataset
        // opens ready for typing without loading stored orders.
        pedidos.AddCondition(pedidos.numero, qcEqual, -1);
        pedidos.Open();
        // With the numbers 41 and 42 the loop saves item b41, item a41 with fee t41, and then a42:
        // two orders, three items and one fee, the counts the tests rely on.
        for (int n = 0; n < 2; ++n) {
            numeros << proximoNumeroPedido();
            pedidos.Append();
            pedidos.numero->setAsInteger(numeros.back());
            pedidos.Post();
            // No key is assigned by hand, so this one was filled in by the dataset; it is kept at
            // the same index as its number.
            chaves << pedidos.id->AsString();
            // "b" before "a": a new item reloads the fees, which must hold no unsaved fee then.
            for (const QString& produto : n == 0 ? QStringList{u"b"_s, u"a"_s} : QStringList{u"a"_s}) {
                itens.Append();
                itens.texto->setAsString(produto + QString::number(numeros.back()));
                itens.Post();
                if (produto == u"a"_s && n == 0) {
                    taxas.Append();
                    taxas.texto->setAsString(u"t"_s + QString::number(numeros.back()));
                    taxas.Post();
                }
            }
            // The next order's details open empty only once these rows are saved.
            ASSERT_EQ(TApplyClientDataSet::Aplicar(connection(), {&pedidos, &itens, &taxas}, 0), 0);
        }
        // The tests set their own conditions on the same dataset, so the -1 condition must not
        // stay behind.
        pedidos.Close();
        pedidos.ClearConditions();
    }

    TPedidos pedidos;
    TDetalhe itens{u"itens"_s, u"dspArvorePedidoItem"_s, u"ITEM_ID"_s, u"PEDIDO_ID"_s, u"PRODUTO"_s};
    TDetalhe taxas{u"taxas"_s, u"dspArvorePedidoItemTaxa"_s, u"TAXA_ID"_s, u"ITEM_ID"_s, u"DESCRICAO"_s};
    QList<int> numeros;
    QStringList chaves;
};

// Finding the rows again by key and through the details proves that the keys, which no test
// assigns, and the link fields were both saved.
TEST_F(QueryDataSetTree, NewKeysReachTheServerThroughTheDetails)
{
    gravarPedidos();
    // A failed ASSERT in gravarPedidos leaves only that helper, so the size is checked before the
    // list is indexed.
    ASSERT_EQ(chaves.size(), 2);
    EXPECT_NE(chaves[0], chaves[1]);

    ASSERT_TRUE(pedidos.TryGetRecordByPK(chaves[0]));
    EXPECT_EQ(pedidos.numero->AsInteger(), numeros[0]);
    pedidos.FetchDetails();
    // "b" was typed before "a", yet "a" is expected first: the comparison also pins the order in
    // which the items arrive.
    EXPECT_EQ(valores(itens, itens.texto),
              (QStringList{u"a%1"_s.arg(numeros[0]), u"b%1"_s.arg(numeros[0])}));
    // The key is passed in upper case and within braces, so the search has to match another
    // spelling of the same identifier.
    ASSERT_TRUE(itens.LocateRecordByPk(u'{' + itens.Keys().first().toUpper() + u'}'));
    itens.FetchDetails();
    EXPECT_EQ(valores(taxas, taxas.texto), QStringList{u"t%1"_s.arg(numeros[0])});

    // The last item is "b", which has no fee, so the fetch must also replace the fee of "a" loaded
    // just before.
    itens.Last();
    itens.FetchDetail(&taxas);
    EXPECT_EQ(taxas.RecordCount(), 0);
}

TEST_F(QueryDataSetTree, AllDetailsInOneFetchFilteredByRow)
{
    gravarPedidos();
    pedidos.AddCondition(pedidos.numero, QList<int>{numeros[0], numeros[1]});
    // Ascending order makes numeros[0], the smaller number, the first row; the steps below depend
    // on it when they call Next to reach numeros[1].
    pedidos.AddOrder(pedidos.numero, odAsc);
    pedidos.Open();
    pedidos.FetchAllDetails(false);
    EXPECT_EQ(pedidos.RecordCount(), 2);
    // Two items of the first order and one of the second are loaded together here, before the
    // filter narrows them to the current order.
    EXPECT_EQ(itens.RecordCount(), 3) << itens.Where().toStdString();
    itens.FetchAllDetails(true);
    pedidos.setFilterDetails(true);

    EXPECT_EQ(valores(itens, itens.texto), (QStringList{u"a%1"_s.arg(numeros[0]), u"b%1"_s.arg(numeros[0])}));
    // valores left the items at their end; going back to "a" brings its fee into view, and Next to
    // "b" hides it.
    itens.First();
    EXPECT_EQ(taxas.RecordCount(), 1);
    itens.Next();
    EXPECT_EQ(taxas.RecordCount(), 0);

    pedidos.Next();
    EXPECT_EQ(valores(itens, itens.texto), QStringList{u"a%1"_s.arg(numeros[1])});

    // A new order in the filtered tree shows only its own new item; cancelling takes it away.
    pedidos.Append();
    itens.Append();
    itens.texto->setAsString(u"novo"_s);
    itens.Post();
    EXPECT_EQ(itens.mestre->AsString(), pedidos.id->AsString());
    EXPECT_EQ(itens.RecordCount(), 1);
    // The item was already posted, so cancelling the order has to take out a finished detail row
    // as well, leaving no pending change.
    pedidos.Cancel();
    EXPECT_EQ(itens.ChangeCount(), 0);
    EXPECT_EQ(valores(itens, itens.texto), QStringList{u"a%1"_s.arg(numeros[1])});
}

// Contrasts the two calls on an unknown key: TryGetRecordByPK returns false and leaves an open,
// empty dataset, while GetRecordByPK throws with the key in its message.
TEST_F(QueryDataSetTree, RecordByKey)
{
    gravarPedidos();
    const QString desconhecida = u"00000000-0000-4000-8000-000000000000"_s;
    EXPECT_FALSE(pedidos.TryGetRecordByPK(desconhecida));
    EXPECT_TRUE(pedidos.Active());
    EXPECT_EQ(pedidos.RecordCount(), 0);
    try {
        pedidos.GetRecordByPK(desconhecida);
        ADD_FAILURE();
    } catch (const ERecordNotFoundError& e) {
        EXPECT_EQ(e.message(), u"Registro não encontrado: "_s + desconhecida);
    }

    pedidos.GetRecordByPK(chaves[1]);
    EXPECT_EQ(pedidos.numero->AsInteger(), numeros[1]);
    // A key text that tries to leave its literal finds nothing.
    EXPECT_FALSE(pedidos.TryGetRecordByPK(QString(chaves[1] + u"' OR '1' = '1"_s)));

    pedidos.GetRecordsByField(pedidos.numero, numeros[0]);
    EXPECT_EQ(pedidos.Keys(), QStringList{chaves[0]});
}

TEST_F(QueryDataSetTree, LookupKeyMustExist)
{
    TQueryDataSet clientes;
    clientes.setProviderName(u"dspArvoreCliente"_s);
    TField* cid = clientes.CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
    TField* nome = clientes.CreateField(u"NOME"_s, TFieldType::ftString, 60);
    clientes.setPKField(cid);
    // A primary key is not null, so this opens the customers empty, ready for one new row.
    clientes.AddCondition(cid, qcIsNull);
    clientes.Open();
    clientes.Append();
    nome->setAsString(u"Cliente da árvore"_s);
    clientes.Post();
    ASSERT_EQ(TApplyClientDataSet::Aplicar(connection(), {&clientes}, 0), 0);
    const QString cliente = cid->AsString();

    TField* nomeCliente = pedidos.CreateField(u"NOME_CLIENTE"_s, TFieldType::ftString, 60, TFieldKind::fkInternalCalc);
    pedidos.AddLookup(pedidos.cliente, nomeCliente, nome);
    pedidos.AddCondition(pedidos.numero, qcEqual, -1);
    pedidos.Open();
    pedidos.Append();
    pedidos.numero->setAsInteger(proximoNumeroPedido());
    pedidos.cliente->setAsString(cliente);
    EXPECT_EQ(nomeCliente->AsString(), u"Cliente da árvore"_s);
    // An unknown key blanks the looked-up name at once, but the refusal comes only with Post.
    pedidos.cliente->setAsString(u"00000000-0000-4000-8000-000000000000"_s);
    EXPECT_TRUE(nomeCliente->IsNull());
    try {
        pedidos.Post();
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Cliente inválido."_s);
    }
    // The refused Post leaves the record in editing, so the key can be corrected and posted again
    // without a new Append.
    pedidos.cliente->setAsString(cliente);
    pedidos.Post();
    ASSERT_EQ(TApplyClientDataSet::Aplicar(connection(), {&pedidos}, 0), 0);
    // The key is copied first because GetRecordByPK loads the dataset anew.
    const QString chave = pedidos.id->AsString();
    pedidos.GetRecordByPK(chave);
    EXPECT_EQ(pedidos.cliente->AsString(), cliente);
}

} // namespace
