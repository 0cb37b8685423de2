/*
 * Checks how a query dataset works with its related datasets: details that follow the master's
 * key, lookups that fill a description, and access to records by key. A fake connection serves
 * fixed tables and records each call, so the tests can tell a fetch from the server from a filter
 * applied locally. Opening the master gives the current key; details are then fetched for that
 * row, or for all rows at once and filtered as the cursor moves. Several tests clear the recorded
 * calls after opening, so later counts cover just the step under test.
 */
#include "data/QueryDataSet.h"

#include "data/ClientConnectionIntf.h"
#include "data/ValidationError.h"
#include "DataSetTestData.h"
#include "platform/DataPacket.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Keys of 36 characters, told apart by their last digit.
QString chave(int n) { return u"00000000-0000-4000-8000-00000000000%1"_s.arg(n); }

// Serves fixed tables by provider. A row comes when the WHERE text is empty or quotes the row's
// value in the provider's match column (enough for "=" and "IN" over keys).
class TTabelas : public IClientConnection
{
public:
    // The match column is the one the WHERE text is compared with: the own key for orders, the
    // order's key for items.
    struct Tabela
    {
        std::vector<TPacketField> fields;
        std::vector<std::vector<QVariant>> rows;
        int matchColumn = 0;
    };

    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    void GetRecords(const QString& ProviderName, int, int& RecordCount, int, const QString&, const QVariantList& Params,
                    const QString& Where, QByteArray& Data) override
    {
        // The call is recorded before the table is looked up, so it is kept even when the provider
        // is unknown and the lookup throws.
        calls.push_back({ProviderName, Where, Params});
        const Tabela& t = tabelas.at(ProviderName);
        TDataPacket p;
        p.fields = t.fields;
        for (const auto& row : t.rows)
            if (Where.isEmpty() || Where.contains(u'\'' + row[size_t(t.matchColumn)].toString() + u'\''))
                p.rows.push_back(row);
        // The count covers the rows that matched, not the whole table.
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override {}
    QString Schema() const override { return u"demo"_s; }

    struct Call
    {
        QString provider;
        QString where;
        QVariantList params;
    };
    std::vector<Call> calls;
    std::map<QString, Tabela> tabelas;
};

TPacketField texto(const QString& nome, int tamanho)
{
    TPacketField f;
    f.name = nome;
    f.dataType = TFieldType::ftString;
    f.size = tamanho;
    return f;
}

class TPedidos : public TQueryDataSet
{
public:
    TPedidos()
    {
        setName(u"pedidos"_s);
        setProviderName(u"dspPedido"_s);
        id = CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        numero = CreateField(u"NUMERO"_s, TFieldType::ftString, 10);
        // Two characters wider than a plain key, so that a key in braces fits: 36 plus 2 makes 38.
        cliente = CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 38);
        cliente->setDisplayLabel(u"Cliente"_s);
        nomeCliente = CreateField(u"NOME_CLIENTE"_s, TFieldType::ftString, 60);
        setPKField(id);
    }
    TField *id, *numero, *cliente, *nomeCliente;
};

class TItens : public TQueryDataSet
{
public:
    explicit TItens(const QString& nome, const QString& provider = u"dspItem"_s)
    {
        setName(nome);
        setProviderName(provider);
        id = CreateField(u"ITEM_ID"_s, TFieldType::ftString, 36);
        pedido = CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        produto = CreateField(u"PRODUTO"_s, TFieldType::ftString, 20);
        setPKField(id);
    }
    QStringList produtos()
    {
        // Reads what is visible under the current filter, in row order. The loop moves the cursor
        // and leaves it at the end, so callers must not count on the row they were on before.
        QStringList r;
        for (First(); !Eof(); Next())
            r << produto->AsString();
        return r;
    }
    TField *id, *pedido, *produto;
};

class QueryDataSetDetails : public testing::Test
{
protected:
    QueryDataSetDetails()
    {
        // Three orders with the keys 1 to 3, matched by column 0.
        conn->tabelas[u"dspPedido"_s] = {{texto(u"PEDIDO_ID"_s, 36), texto(u"NUMERO"_s, 10), texto(u"CLIENTE_ID"_s, 38),
                                           texto(u"NOME_CLIENTE"_s, 60)},
                                          {{chave(1), u"1"_s, QVariant(), QVariant()},
                                           {chave(2), u"2"_s, QVariant(), QVariant()},
                                           {chave(3), u"3"_s, QVariant(), QVariant()}},
                                          0};
        // Order 1 has two items, orders 2 and 3 have one each. Column 1, the order's key, is
        // matched, so a fetch for key 2 returns a2 alone.
        conn->tabelas[u"dspItem"_s] = {{texto(u"ITEM_ID"_s, 36), texto(u"PEDIDO_ID"_s, 36), texto(u"PRODUTO"_s, 20)},
                                        {{u"i1"_s, chave(1), u"a1"_s},
                                         {u"i2"_s, chave(1), u"b1"_s},
                                         {u"i3"_s, chave(2), u"a2"_s},
                                         {u"i4"_s, chave(3), u"a3"_s}},
                                        1};
        // The second detail serves the same rows under its own provider name, so calls for the two
        // can be told apart while the expected products stay equal.
        conn->tabelas[u"dspTaxa"_s] = conn->tabelas[u"dspItem"_s];
        for (TQueryDataSet* ds : {static_cast<TQueryDataSet*>(&pedidos), static_cast<TQueryDataSet*>(&itens),
                                  static_cast<TQueryDataSet*>(&taxas)})
            ds->setClientConnection(conn);
        // This detail is linked without naming a field and the next one with it, so both ways of
        // linking are in use throughout the fixture.
        pedidos.AddDetail(&itens);
        pedidos.AddDetail(&taxas, taxas.pedido);
    }

    void abrirTudo()
    {
        pedidos.Open();
        // The flag switches on local filtering, so afterwards each detail shows just the rows of
        // the current order.
        pedidos.FetchAllDetails(true);
        // Forgets the opening fetches; a test that then expects no calls really means no further
        // server access.
        conn->calls.clear();
    }

    // Declared first because the constructor fills its tables and hands it to the datasets below.
    std::shared_ptr<TTabelas> conn = std::make_shared<TTabelas>();
    TPedidos pedidos;
    TItens itens{u"itens"_s};
    TItens taxas{u"taxas"_s, u"dspTaxa"_s};
};

TEST_F(QueryDataSetDetails, LinksAndUnlinks)
{
    EXPECT_EQ(pedidos.DetailsCount(), 2);
    EXPECT_EQ(pedidos.GetDetail(0), &itens);
    EXPECT_EQ(pedidos.GetDetail(1), &taxas);
    EXPECT_EQ(itens.Master(), &pedidos);
    EXPECT_TRUE(itens.IsDetalhe());
    EXPECT_FALSE(pedidos.IsDetalhe());
    // Without a field the detail's field named like the master's key links it.
    EXPECT_EQ(itens.ForeignKeyField(), itens.pedido);
    EXPECT_DBHELPERS_ASSERT(pedidos.GetDetail(2));

    TPedidos outro;
    // A detail can have one master. The second link is refused, and the first one stays as it was.
    EXPECT_DBHELPERS_ASSERT(outro.AddDetail(&itens));
    EXPECT_EQ(itens.Master(), &pedidos);

    pedidos.RemoveDetail(&taxas);
    EXPECT_EQ(pedidos.DetailsCount(), 1);
    EXPECT_EQ(taxas.Master(), nullptr);

    {
        // A detail that goes out of scope takes itself off its master's list; otherwise the master
        // would keep a dangling pointer. The count goes from 1 to 2 and back to 1.
        TItens curto(u"curto"_s);
        pedidos.AddDetail(&curto);
        EXPECT_EQ(pedidos.DetailsCount(), 2);
    }
    EXPECT_EQ(pedidos.DetailsCount(), 1);

    auto mestre = std::make_unique<TPedidos>();
    // This works because the detail was removed from its first master above. The new master is
    // then destroyed, and the detail must not keep pointing at it.
    mestre->AddDetail(&taxas);
    mestre.reset();
    EXPECT_EQ(taxas.Master(), nullptr);
}

TEST_F(QueryDataSetDetails, DetailByParameter)
{
    TItens porParametro(u"porParametro"_s);
    porParametro.setClientConnection(conn);
    porParametro.Params().CreateParam(TFieldType::ftString, u"PEDIDO"_s, TParamType::ptInput);
    // The name must be that of an existing parameter, so the failed call comes first and the valid
    // link can still be made after it.
    EXPECT_THROW(pedidos.AddDetail(&porParametro, u"NAO_EXISTE"_s), EDatabaseError);
    pedidos.AddDetail(&porParametro, u"PEDIDO"_s);
    EXPECT_EQ(porParametro.ForeignKeyParam(), &porParametro.Params().ParamByName(u"PEDIDO"_s));

    pedidos.Open();
    pedidos.Next();
    conn->calls.clear();
    pedidos.FetchDetail(&porParametro);
    ASSERT_EQ(conn->calls.size(), 1u);
    // The key travels in the parameter, so no condition is written for this detail. The master
    // stands on its second row, hence key 2.
    EXPECT_TRUE(conn->calls[0].where.isEmpty());
    EXPECT_EQ(porParametro.Params().ParamByName(u"PEDIDO"_s).Value, QVariant(chave(2)));

    // The all-rows fetch needs a field: such a detail stays closed.
    pedidos.FetchAllDetails({&porParametro}, false);
    EXPECT_FALSE(porParametro.Active());
}

TEST_F(QueryDataSetDetails, FetchForTheCurrentRow)
{
    pedidos.Open();
    pedidos.Next();
    conn->calls.clear();
    pedidos.FetchDetails();
    // One call for each detail, in the order in which they were added.
    ASSERT_EQ(conn->calls.size(), 2u);
    EXPECT_EQ(conn->calls[0].provider, u"dspItem"_s);
    EXPECT_EQ(conn->calls[0].where, u"(#PEDIDO_ID# = '%1')"_s.arg(chave(2)));
    EXPECT_EQ(itens.produtos(), QStringList{u"a2"_s});
    EXPECT_EQ(taxas.produtos(), QStringList{u"a2"_s});

    // While the master inserts, the detail opens empty without the server.
    conn->calls.clear();
    // A row still being inserted has no saved details, so asking the server would be a wasted
    // call. The detail is opened all the same, so that rows can be added to it.
    pedidos.Append();
    pedidos.FetchDetail(&itens);
    EXPECT_TRUE(conn->calls.empty());
    EXPECT_TRUE(itens.Active());
    EXPECT_EQ(itens.RecordCount(), 0);
    pedidos.Cancel();

    TPedidos semChave;
    TItens detalhe(u"detalhe"_s);
    semChave.AddDetail(&detalhe, detalhe.pedido);
    // The link itself needs no master key because the field is named, but the fetch takes its
    // value from that key and so must stop without one.
    semChave.setPKField(nullptr);
    semChave.setClientConnection(conn);
    semChave.Open();
    EXPECT_DBHELPERS_ASSERT(semChave.FetchDetail(&detalhe));
}

TEST_F(QueryDataSetDetails, UnsavedDetailStopsEveryFetch)
{
    abrirTudo();
    taxas.Edit();
    // One posted but unsaved change in the second detail. The first one is clean, which shows
    // whether the check covers all details before anything is reloaded.
    taxas.produto->setAsString(u"mudou"_s);
    taxas.Post();
    const QStringList antes = itens.produtos();

    // All three ways of fetching must refuse with the same message, which names the detail and its
    // master.
    const std::pair<const char*, std::function<void()>> fetches[] = {
        {"FetchDetails", [&] { pedidos.FetchDetails(); }},
        {"FetchDetail", [&] { pedidos.FetchDetail(&taxas); }},
        {"FetchAllDetails", [&] { pedidos.FetchAllDetails(false); }},
    };
    for (const auto& [nome, fetch] : fetches) {
        try {
            fetch();
            ADD_FAILURE() << nome;
        } catch (const EQueryDataSetError& e) {
            EXPECT_EQ(e.message(),
                      u"Detalhe taxas do Dataset pedidos possui modificações que seriam descartadas pelo FetchDetails."_s)
                << nome;
        }
        // The detail without changes was not touched either.
        EXPECT_TRUE(itens.Active()) << nome;
        EXPECT_EQ(itens.produtos(), antes) << nome;
        // The pending change is still there after each refusal, so the next case starts from the
        // same state.
        EXPECT_EQ(taxas.ChangeCount(), 1) << nome;
    }
    // Nothing reached the server, so the check comes before the first fetch.
    EXPECT_TRUE(conn->calls.empty());
}

TEST_F(QueryDataSetDetails, FetchAllWithOneInAndLocalFilter)
{
    pedidos.Open();
    conn->calls.clear();
    int filtrados = 0;
    pedidos.AfterFilterDetails = [&](TDataSet& ds) {
        EXPECT_EQ(&ds, &pedidos);
        ++filtrados;
    };
    // The flag turns on filtering, and the callback may add conditions to the detail before it is
    // fetched. One call brings the rows of all three orders: the keys go into one IN list, and the
    // extra condition follows it.
    pedidos.FetchAllDetails({&itens}, true, [](TQueryDataSet& d) { d.AddCondition(u"extra"_s); });
    ASSERT_EQ(conn->calls.size(), 1u);
    EXPECT_EQ(conn->calls[0].where, u"(#PEDIDO_ID# IN ('%1', '%2', '%3')) AND (extra)"_s.arg(chave(1), chave(2), chave(3)));
    EXPECT_TRUE(pedidos.FilterDetails());
    EXPECT_EQ(itens.produtos(), (QStringList{u"a1"_s, u"b1"_s}));
    // Only the listed detail is opened; the other one stays closed.
    EXPECT_FALSE(taxas.Active());

    pedidos.Next();
    EXPECT_EQ(itens.produtos(), QStringList{u"a2"_s});
    // Counts over the fetch and one move of the master together, which run the handler a single
    // time.
    EXPECT_EQ(filtrados, 1);
    pedidos.Last();
    EXPECT_EQ(itens.produtos(), QStringList{u"a3"_s});
    // Moving the master changed the visible rows three times without another call: the rows were
    // all there and merely filtered.
    EXPECT_EQ(conn->calls.size(), 1u);

    pedidos.setFilterDetails(false);
    // With the filter off, the items of all orders show at once: two for the first, one each for
    // the others.
    EXPECT_EQ(itens.RecordCount(), 4);

    // Closing the master closes the details and ends the filtering.
    pedidos.setFilterDetails(true);
    pedidos.Close();
    EXPECT_FALSE(pedidos.FilterDetails());
    EXPECT_FALSE(itens.Active());
}

TEST_F(QueryDataSetDetails, EmptyMasterShowsNoDetailRow)
{
    abrirTudo();
    // Emptying the table before reopening gives a master that is open but has no current row.
    conn->tabelas[u"dspPedido"_s].rows.clear();
    pedidos.ReOpen();
    EXPECT_FALSE(itens.Active());

    pedidos.FetchAllDetails(true);
    EXPECT_TRUE(itens.Active());
    EXPECT_EQ(itens.RecordCount(), 0);
    EXPECT_EQ(conn->calls.size(), 1u); // the master's fetch alone
    // With no key to filter by, a condition that is always false hides the rows. Leaving the
    // filter out would show everything the detail holds.
    EXPECT_EQ(itens.Filter(), u"1 = 0"_s);
    EXPECT_TRUE(itens.Filtered());
}

TEST_F(QueryDataSetDetails, NewMasterKeyFlowsToItsDetails)
{
    abrirTudo();
    // Switched off so that the details cannot follow by filter and have to be opened anew for the
    // inserted row.
    pedidos.setFilterDetails(false);
    pedidos.Append();
    const QString novo = pedidos.id->AsString();
    // The generated key is in plain form: 36 characters, lower case, no braces. Keys from the
    // server look the same, so the two compare as equal text.
    EXPECT_EQ(novo.size(), 36);
    EXPECT_EQ(novo, novo.toLower());
    EXPECT_FALSE(novo.startsWith(u'{'));
    // Unfiltered, the details open empty for the new row.
    EXPECT_EQ(itens.RecordCount(), 0);
    EXPECT_TRUE(conn->calls.empty());

    itens.Append();
    // The new item takes the order's key from its master and gets a separate key of its own.
    EXPECT_EQ(itens.pedido->AsString(), novo);
    EXPECT_EQ(itens.id->AsString().size(), 36);
    EXPECT_NE(itens.id->AsString(), novo);
    itens.Cancel();
    pedidos.Cancel();

    // A key is generated only when generation is on and the key field has size 36. A field of 38
    // gets none, although generation is on.
    const struct
    {
        const char* nome;
        bool gerar;
        int tamanho;
        bool esperaChave;
    } casos[] = {{"Guid", true, 36, true}, {"Desligado", false, 36, false}, {"NaoGuid", true, 38, false}};
    for (const auto& c : casos) {
        TQueryDataSet ds;
        TField* id = ds.CreateField(u"ID"_s, TFieldType::ftString, c.tamanho);
        ds.setPKField(id);
        ds.setAutoGeneratePKID(c.gerar);
        ds.OpenEmpty();
        ds.Append();
        EXPECT_EQ(!id->IsNull(), c.esperaChave) << c.nome;
    }
}

TEST_F(QueryDataSetDetails, FilteredDetailsFollowTheNewRow)
{
    abrirTudo();
    pedidos.Append();
    // The filter moves to the generated key as soon as the row is appended, before it is posted.
    EXPECT_EQ(itens.Filter(), u"PEDIDO_ID='%1'"_s.arg(pedidos.id->AsString()));
    EXPECT_EQ(itens.RecordCount(), 0);
    itens.Append();
    itens.produto->setAsString(u"novo"_s);
    itens.Post();
    // The added item stays visible after Post, since it took over the same key the filter asks
    // for.
    EXPECT_EQ(itens.produtos(), QStringList{u"novo"_s});
}

// A master moving between saved rows and new ones, with detail rows added on the way: the detail
// shows the rows of the master's key each time, the new key's too.
TEST_F(QueryDataSetDetails, DetailsFollowTheMasterBetweenOldAndNewKeys)
{
    abrirTudo();
    const auto acrescentar = [&](const QString& produto) {
        itens.Append();
        itens.produto->setAsString(produto);
        itens.Post();
    };
    // Inside the lambda a failed ASSERT leaves the lambda and not the test. The failure is
    // recorded, and the lines after the call still run.
    const auto ir = [&](const QString& chave) { ASSERT_TRUE(pedidos.Locate(u"PEDIDO_ID"_s, chave)) << chave.toStdString(); };
    ir(chave(1));
    EXPECT_EQ(itens.produtos(), (QStringList{u"a1"_s, u"b1"_s}));
    pedidos.Append();
    const QString novo = pedidos.id->AsString();
    EXPECT_EQ(itens.produtos(), QStringList{});
    // The item is added while its order is still being inserted, and it must still be there after
    // the order is posted.
    acrescentar(u"n1"_s);
    pedidos.Post();
    EXPECT_EQ(itens.produtos(), QStringList{u"n1"_s});
    ir(chave(1));
    EXPECT_EQ(itens.produtos(), (QStringList{u"a1"_s, u"b1"_s}));
    // This goes to a fetched order, so its rows come from two sources: a1 and b1 from the server,
    // c1 added here. Later moves must bring back all three together.
    acrescentar(u"c1"_s);
    ir(chave(2));
    EXPECT_EQ(itens.produtos(), QStringList{u"a2"_s});
    ir(novo);
    EXPECT_EQ(itens.produtos(), QStringList{u"n1"_s});
    acrescentar(u"n2"_s);
    pedidos.Append();
    const QString outro = pedidos.id->AsString();
    EXPECT_NE(outro, novo);
    EXPECT_EQ(itens.produtos(), QStringList{});
    // This order is posted without items. Returning to it at the end must show an empty detail and
    // not the rows of the order visited before.
    pedidos.Post();
    ir(chave(1));
    EXPECT_EQ(itens.produtos(), (QStringList{u"a1"_s, u"b1"_s, u"c1"_s}));
    ir(novo);
    EXPECT_EQ(itens.produtos(), (QStringList{u"n1"_s, u"n2"_s}));
    ir(outro);
    EXPECT_EQ(itens.produtos(), QStringList{});
    // All moves were served from local rows. A fetch in between would have replaced the detail's
    // data and lost the added items.
    EXPECT_TRUE(conn->calls.empty());
}

// The first row of an empty master is a row too: its details are not hidden as "no row".
TEST_F(QueryDataSetDetails, TheFirstRowOfAnEmptyMasterShowsItsNewDetails)
{
    abrirTudo();
    conn->tabelas[u"dspPedido"_s].rows.clear();
    pedidos.ReOpen();
    pedidos.FetchAllDetails(true);
    pedidos.Append();
    // Before this append the filter hid everything. It has to change to the new key, or the first
    // item would vanish as soon as it is posted.
    EXPECT_EQ(itens.Filter(), u"PEDIDO_ID='%1'"_s.arg(pedidos.id->AsString()));
    itens.Append();
    itens.produto->setAsString(u"primeiro"_s);
    itens.Post();
    EXPECT_EQ(itens.produtos(), QStringList{u"primeiro"_s});
    pedidos.Post();
    EXPECT_EQ(itens.produtos(), QStringList{u"primeiro"_s});
}

TEST_F(QueryDataSetDetails, CancelAndDeleteTakeTheDetailsNewRows)
{
    abrirTudo();
    // A row inserted for the first order stays through everything below.
    itens.Append();
    itens.produto->setAsString(u"fica"_s);
    itens.Post();

    pedidos.Append();
    // Both details get a posted row for the new order, so the cancel has to clean up in each of
    // them.
    for (TItens* d : {&itens, &taxas}) {
        d->Append();
        d->produto->setAsString(u"vai"_s);
        d->Post();
    }
    taxas.Append(); // a pending edit the cancel drops too
    pedidos.Cancel();
    // Filtering survives the cancel, and the master is back on the first order, the row it stood
    // on before the append.
    EXPECT_TRUE(pedidos.FilterDetails());
    EXPECT_EQ(pedidos.id->AsString(), chave(1));
    EXPECT_EQ(itens.produtos(), (QStringList{u"a1"_s, u"b1"_s, u"fica"_s}));
    EXPECT_EQ(taxas.produtos(), (QStringList{u"a1"_s, u"b1"_s}));
    // One change is left: the row inserted for the first order. The rows of the cancelled order
    // leave no trace in the change log, so they would not be sent to the server.
    EXPECT_EQ(itens.ChangeCount(), 1);
    EXPECT_EQ(taxas.ChangeCount(), 0);

    // Deleting a saved order takes the rows inserted for it; its fetched rows stay for the server.
    pedidos.Delete();
    EXPECT_EQ(pedidos.id->AsString(), chave(2));
    // The filter is lifted to see the rows of the deleted order as well. The added one is gone; a1
    // and b1 are still present.
    pedidos.setFilterDetails(false);
    EXPECT_EQ(itens.produtos(), (QStringList{u"a1"_s, u"b1"_s, u"a2"_s, u"a3"_s}));
}

TEST_F(QueryDataSetDetails, CheckBrowseModePostsTheDetailsFirst)
{
    abrirTudo();
    std::vector<QString> posts;
    // Both handlers write to the same list, so its order shows which dataset was posted first.
    itens.BeforePost = [&](TDataSet&) { posts.push_back(u"itens"_s); };
    pedidos.BeforePost = [&](TDataSet&) { posts.push_back(u"pedidos"_s); };
    itens.Edit();
    itens.produto->setAsString(u"x"_s);
    pedidos.Edit();
    pedidos.numero->setAsString(u"9"_s);
    pedidos.CheckBrowseMode();
    EXPECT_EQ(posts, (std::vector<QString>{u"itens"_s, u"pedidos"_s}));
    EXPECT_EQ(itens.State(), TDataSetState::dsBrowse);
}

TEST_F(QueryDataSetDetails, OpenChecksTheLink)
{
    pedidos.Open();
    // A linked detail without any condition would load the items of every order, so opening it
    // must stop. The call count stays at 1, the master's own fetch.
    itens.ClearConditions();
    EXPECT_DBHELPERS_ASSERT(itens.Open());
    EXPECT_EQ(conn->calls.size(), 1u);
    // Now a parameter link is set as well, and its parameter has no value. A condition is present
    // this time, and opening is still refused.
    itens.setForeignKeyParam(&itens.Params().CreateParam(TFieldType::ftString, u"P"_s, TParamType::ptInput));
    itens.AddCondition(u"x"_s);
    EXPECT_DBHELPERS_ASSERT(itens.Open());
}

TEST(QueryDataSetDependencies, RemoveTakesTheFirstOccurrence)
{
    TQueryDataSet ds, a, b;
    ds.AddDependency(&a);
    ds.AddDependency(&b);
    // The same dataset is listed twice on purpose. Removing it from a, b, a takes the first entry
    // and leaves b, a, so the second use still counts.
    ds.AddDependency(&a);
    ds.RemoveDependency(&a);
    EXPECT_EQ(ds.Dependencies(), (QList<TQueryDataSet*>{&b, &a}));
    QList<TQueryDataSet*> visitados;
    ds.ForEachDependency([&](TQueryDataSet& d) { visitados << &d; });
    EXPECT_EQ(visitados, ds.Dependencies());
}

// ---- lookups ----------------------------------------------------------------------------------

class QueryDataSetLookups : public testing::Test
{
protected:
    QueryDataSetLookups()
    {
        clientes.setName(u"clientes"_s);
        cid = clientes.CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
        nome = clientes.CreateField(u"NOME"_s, TFieldType::ftString, 60);
        clientes.setPKField(cid);
        clientes.OpenEmpty();
        for (int i = 1; i <= 2; ++i) {
            clientes.Append();
            // Replaces the key that Append may have generated, so the tests know the keys of the
            // two customers.
            cid->setAsString(chave(i));
            nome->setAsString(u"Cliente %1"_s.arg(i));
            clientes.Post();
        }
        pedidos.OpenEmpty();
    }
    TQueryDataSet clientes;
    TField *cid, *nome;
    TPedidos pedidos;
};

TEST_F(QueryDataSetLookups, DescriptionFollowsTheKey)
{
    std::vector<QString> anteriores;
    // Set before the lookups are added, because AddLookup needs the same event and must keep the
    // handler already there.
    pedidos.cliente->OnChange = [&](TField& f) { anteriores.push_back(f.AsString()); };
    bool ativo = true;
    pedidos.AddLookup(pedidos.cliente, pedidos.nomeCliente, nome, [&] { return ativo; });
    // A second lookup on the same key field, with another target and no condition. The order
    // number is 10 wide, enough for the nine characters of a customer name.
    pedidos.AddLookup(pedidos.cliente, pedidos.numero, nome);

    // An unknown or empty key clears the description, since the old text would belong to another
    // customer. When the condition is false the lookup does nothing, and the text set before the
    // change remains.
    const struct
    {
        const char* nome;
        bool condicao;
        QVariant chave;
        QString descricao;
    } casos[] = {
        {"Encontra", true, chave(2), u"Cliente 2"_s},
        {"Desconhecida", true, chave(7), QString()},
        {"CondicaoFalsaMantem", false, chave(1), u"anterior"_s},
        {"Esvaziada", true, QVariant(), QString()},
    };
    pedidos.Append();
    for (const auto& c : casos) {
        pedidos.nomeCliente->setAsString(u"anterior"_s);
        ativo = c.condicao;
        pedidos.cliente->setValue(c.chave);
        EXPECT_EQ(pedidos.nomeCliente->AsString(), c.descricao) << c.nome;
    }
    // The handler the field had runs first, once per change; the lookup without a condition
    // always follows.
    EXPECT_EQ(anteriores.size(), 4u);
    // The last case emptied the key, so the second lookup has emptied its target too. The next
    // assignment shows that it also fills it.
    EXPECT_TRUE(pedidos.numero->IsNull());
    pedidos.cliente->setAsString(chave(1));
    EXPECT_EQ(pedidos.numero->AsString(), u"Cliente 1"_s);
}

TEST_F(QueryDataSetLookups, KeyIsCheckedOnPost)
{
    bool ativo = true;
    pedidos.AddLookup(pedidos.cliente, pedidos.nomeCliente, nome, [&] { return ativo; });
    pedidos.Append();
    pedidos.cliente->setAsString(chave(5));
    try {
        // Setting an unknown key is allowed; it is the post that refuses it, with a message built
        // from the field's display label.
        pedidos.Post();
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Cliente inválido."_s);
    }
    // The row stays in insert state after the refusal, so the key can be corrected and posted
    // again below.
    EXPECT_EQ(pedidos.State(), TDataSetState::dsInsert);

    // A braced, upper-case key is the same key.
    pedidos.cliente->setAsString(u'{' + chave(2).toUpper() + u'}');
    pedidos.Post();
    // Takes the posted row over as unchanged data, so the edits below start from a saved key.
    pedidos.MergeChangeLog();

    // An unchanged key is not checked again; a condition that does not hold skips the check.
    clientes.Last();
    // Removes customer 2, the one the order refers to. Its key can no longer be found, so the next
    // post succeeds only because the key was not changed.
    clientes.Delete();
    pedidos.Edit();
    pedidos.numero->setAsString(u"5"_s);
    pedidos.Post();
    ativo = false;
    pedidos.Edit();
    // Key 8 does not exist either, but with the condition false the post accepts it.
    pedidos.cliente->setAsString(chave(8));
    pedidos.Post();
}

TEST_F(QueryDataSetLookups, ResultFieldNeedsAKeyedQueryDataSet)
{
    // A plain client dataset has no key field to search by, so a field of it cannot serve as the
    // result.
    TClientDataSet simples;
    TField* f = simples.CreateField(u"X"_s, TFieldType::ftString, 10);
    EXPECT_DBHELPERS_ASSERT(pedidos.AddLookup(pedidos.cliente, pedidos.nomeCliente, f));
    // The right kind of dataset is refused as well once its key field is taken away.
    clientes.setPKField(nullptr);
    EXPECT_DBHELPERS_ASSERT(pedidos.AddLookup(pedidos.cliente, pedidos.nomeCliente, nome));
}

// ---- record access by key ---------------------------------------------------------------------

class QueryDataSetKeys : public QueryDataSetDetails
{
protected:
    QueryDataSetKeys()
    {
        auto& t = conn->tabelas[u"dspPedido"_s];
        // A second order with key 3 gives the tests a duplicate key; its number 3b tells the two
        // rows apart.
        t.rows.push_back({chave(3), u"3b"_s, QVariant(), QVariant()});
    }
};

TEST_F(QueryDataSetKeys, GetByKeyAsksTheServer)
{
    EXPECT_TRUE(pedidos.TryGetRecordByPK(chave(2)));
    EXPECT_EQ(conn->calls.back().where, u"(#PEDIDO_ID# = '%1')"_s.arg(chave(2)));
    EXPECT_EQ(pedidos.numero->AsString(), u"2"_s);
    pedidos.GetRecordByPK(chave(1));
    EXPECT_EQ(pedidos.numero->AsString(), u"1"_s);

    // The Try form answers false for an unknown key and leaves the dataset open and empty. The
    // other form throws with the key in the message.
    EXPECT_FALSE(pedidos.TryGetRecordByPK(u"desconhecida"_s));
    EXPECT_TRUE(pedidos.Active());
    EXPECT_EQ(pedidos.RecordCount(), 0);
    try {
        pedidos.GetRecordByPK(u"desconhecida"_s);
        ADD_FAILURE();
    } catch (const ERecordNotFoundError& e) {
        EXPECT_EQ(e.message(), u"Registro não encontrado: desconhecida"_s);
    }

    const size_t chamadas = conn->calls.size();
    // A null value would match no single record, so it is refused before the server is asked, as
    // the unchanged call count shows.
    EXPECT_DBHELPERS_ASSERT(pedidos.GetSingleRecordByField(pedidos.numero, QVariant()));
    EXPECT_EQ(conn->calls.size(), chamadas);
    // Two rows share this key. More than one match is treated as an error here and is not reported
    // as found or missing.
    EXPECT_DBHELPERS_ASSERT(pedidos.TryGetRecordByPK(chave(3)));

    // The plural form accepts several matches and keeps them all.
    pedidos.GetRecordsByField(pedidos.id, chave(3));
    EXPECT_EQ(pedidos.RecordCount(), 2);
    TQueryDataSet semChave;
    EXPECT_DBHELPERS_ASSERT(semChave.TryGetRecordByPK(1));
}

TEST_F(QueryDataSetKeys, LocateAndFindAmongTheRows)
{
    pedidos.Open();
    // Braces and upper case in the key searched for do not matter. The order of the cases does:
    // the unknown key leaves the cursor where the case before put it, on order 1.
    const struct
    {
        const char* nome;
        QString id;
        bool achou;
        QString numero;
    } casos[] = {
        {"Exata", chave(2), true, u"2"_s},
        {"ChavesMaiusculas", u'{' + chave(3).toUpper() + u'}', true, u"3"_s},
        {"MaiusculasSemChaves", chave(1).toUpper(), true, u"1"_s},
        {"Desconhecida", chave(9), false, u"1"_s},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(pedidos.LocateRecordByPk(c.id), c.achou) << c.nome;
        EXPECT_EQ(pedidos.numero->AsString(), c.numero) << c.nome;
    }
    // An empty key is taken as a mistake of the caller, not as a key that was not found.
    EXPECT_DBHELPERS_ASSERT(pedidos.LocateRecordByPk(QString()));

    try {
        // The Find forms search the rows already loaded and throw when nothing matches. Their
        // message names the dataset, and the field form adds the field and the value.
        pedidos.FindRecordByPK(u"x"_s);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Registro não encontrado: pedidos - x"_s);
    }
    try {
        pedidos.FindRecordByField(pedidos.numero, u"77"_s);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Registro não encontrado: pedidos - NUMERO=77"_s);
    }
    pedidos.FindRecordByField(pedidos.numero, u"3b"_s);
    // Record numbers start at 1, so the row added by this fixture is number 4.
    EXPECT_EQ(pedidos.RecNo(), 4);

    pedidos.First();
    // The list follows row order and keeps duplicates, so key 3 appears twice.
    EXPECT_EQ(pedidos.Keys(), (QStringList{chave(1), chave(2), chave(3), chave(3)}));
    // Collecting the keys walks the dataset and leaves the cursor on the last row, not on the
    // first where it stood. Controls are switched on again afterwards.
    EXPECT_EQ(pedidos.RecNo(), 4);
    EXPECT_FALSE(pedidos.ControlsDisabled());
    conn->tabelas[u"dspPedido"_s].rows.clear();
    pedidos.ReOpen();
    EXPECT_TRUE(pedidos.Keys().isEmpty());
}

TEST(QueryDataSetParams, ClearParamsKeepsTheList)
{
    TQueryDataSet ds;
    ds.Params().CreateParam(TFieldType::ftInteger, u"A"_s, TParamType::ptInput).Value = 3;
    // Only the values are cleared. The parameter itself remains, so it can be given a new value
    // without being created again.
    ds.ClearParams();
    ASSERT_EQ(ds.Params().Count(), 1);
    EXPECT_TRUE(ds.Params()[0].IsNull());
}

} // namespace
