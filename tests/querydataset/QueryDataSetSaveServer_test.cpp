#include "LocalTestServer.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetToJsonConverter.h"
#include "data/RESTApiVerbsIntf.h"
#include "data/SQLUtils.h"
#include "platform/HttpClient.h"
#include "shell/ClientConnectionRest.h"
#include "support/AutorizacaoFalsa.h"
#include "support/QtPrinters.h"
#include "support/ConexaoDemoContada.h"
#include "support/TransporteContado.h"

#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString novaChave() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
int novoNumero() { return int(QRandomGenerator::global()->bounded(1, 2000000000)); }

// The web API as the mirror of the saves sees it: the requests, recorded.
class TVerbosGravados : public IRESTApiVerbs
{
public:
    void Post(const QString& r, const nlohmann::ordered_json& j) override { gravar(u"Post "_s, r, j); }
    void PostAsync(const QString& r, const nlohmann::ordered_json& j) override { gravar(u"PostAsync "_s, r, j); }
    void Delete(const QString& r) override { chamadas << u"Delete "_s + r; }
    void DeleteAsync(const QString& r) override { chamadas << u"DeleteAsync "_s + r; }
    QStringList chamadas;

    // Registered for the life of the guard.
    struct TRegistro
    {
        explicit TRegistro(std::shared_ptr<IRESTApiVerbs> v) { TAppRegistry::Instance().Add<IRESTApiVerbs>(v, true); }
        ~TRegistro() { TAppRegistry::Instance().Remove<IRESTApiVerbs>(); }
    };

private:
    void gravar(const QString& verbo, const QString& r, const nlohmann::ordered_json& j)
    {
        chamadas << verbo + r + u' ' + QString::fromStdString(j.dump());
    }
};

// A dataset of one provider of the order tree, opened on the rows of one key (none for a new
// record); fields come from the server.
class TArvore : public TQueryDataSet
{
public:
    TArvore(const QString& provider, const QString& pk, std::shared_ptr<IClientConnection> conexao)
        : m_pk(pk)
    {
        setName(provider);
        setProviderName(provider);
        setClientConnection(std::move(conexao));
    }
    void abrir(const QString& campo, const QString& valor)
    {
        ClearConditions();
        AddCondition(u'#' + campo + u"# = "_s + TSQLUtils::FormatarTexto(valor));
        Open();
        setPKField(&FieldByName(m_pk));
    }
    TField& f(const QString& name) { return FieldByName(name); }

private:
    QString m_pk;
};

class QueryDataSetSaveServer : public testing::Test
{
protected:
    static std::shared_ptr<IClientConnection> conexao() { return ConexaoDemoContada(); }

    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        conn = conexao();
    }

    // An order tree ready for a new order: customer (a dependency), order, items, fees.
    struct TArvoreNova
    {
        explicit TArvoreNova(const std::shared_ptr<IClientConnection>& c)
            : cliente(u"dspArvoreCliente"_s, u"CLIENTE_ID"_s, c), pedido(u"dspArvorePedido"_s, u"PEDIDO_ID"_s, c),
              item(u"dspArvorePedidoItem"_s, u"ITEM_ID"_s, c), taxa(u"dspArvorePedidoItemTaxa"_s, u"TAXA_ID"_s, c)
        {
            cliente.abrir(u"CLIENTE_ID"_s, clienteId);
            pedido.abrir(u"PEDIDO_ID"_s, pedidoId);
            item.abrir(u"PEDIDO_ID"_s, pedidoId);
            taxa.abrir(u"ITEM_ID"_s, novaChave());
        }
        // Linked once filled: a linked master opens its details again on every new record.
        void ligar()
        {
            pedido.AddDependency(&cliente);
            pedido.AddDetail(&item, &item.f(u"PEDIDO_ID"_s));
            item.AddDetail(&taxa, &taxa.f(u"ITEM_ID"_s));
        }
        void preencher(const QString& produto2)
        {
            cliente.Append();
            cliente.f(u"CLIENTE_ID"_s).setAsString(clienteId);
            cliente.f(u"NOME"_s).setAsString(u"Cliente da árvore"_s);
            cliente.Post();
            pedido.Append();
            pedido.f(u"PEDIDO_ID"_s).setAsString(pedidoId);
            pedido.f(u"NUMERO"_s).setAsInteger(novoNumero());
            pedido.f(u"CLIENTE_ID"_s).setAsString(clienteId);
            pedido.f(u"DESCRICAO"_s).setAsString(u"Pedido novo"_s);
            pedido.Post();
            for (const QString& produto : {u"Hotel"_s, produto2}) {
                item.Append();
                item.f(u"ITEM_ID"_s).setAsString(itemIds.emplace_back(novaChave()));
                item.f(u"PEDIDO_ID"_s).setAsString(pedidoId);
                item.f(u"PRODUTO"_s).setAsString(produto);
                item.f(u"QUANTIDADE"_s).setAsInteger(2);
                item.Post();
            }
            taxa.Append();
            taxa.f(u"TAXA_ID"_s).setAsString(novaChave());
            taxa.f(u"ITEM_ID"_s).setAsString(itemIds.front());
            taxa.f(u"DESCRICAO"_s).setAsString(u"Taxa de serviço"_s);
            taxa.Post();
            ligar();
        }
        QList<int> mudancas() const
        {
            return {cliente.ChangeCount(), pedido.ChangeCount(), item.ChangeCount(), taxa.ChangeCount()};
        }

        QString clienteId = novaChave(), pedidoId = novaChave();
        std::vector<QString> itemIds;
        TArvore cliente, pedido, item, taxa;
    };

    int contar(const QString& provider, const QString& pk, const QString& campo, const QString& valor)
    {
        TArvore ds(provider, pk, conn);
        ds.abrir(campo, valor);
        return ds.RecordCount();
    }

    std::shared_ptr<IClientConnection> conn;
};

TEST_F(QueryDataSetSaveServer, ArvoreComDependenciaNumaChamada)
{
    TArvoreNova a(conn);
    a.preencher(u"Aéreo"_s);
    const int antes = TTransporteContado::applies;
    // The server publishes one event per committed call, naming its providers in call order.
    TEventHub& eventos = LocalTestServer::instance().server().events();
    const qint64 posicao = std::max<qint64>(eventos.position(), 1);
    EXPECT_EQ(a.pedido.ApplyUpdates(0), 0);
    EXPECT_EQ(TTransporteContado::applies - antes, 1);
    const std::vector<TEventHub::Event> chamadas = eventos.wait(u"demo"_s, posicao, 0, nullptr);
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].providers, u"dspArvoreCliente,dspArvorePedido,dspArvorePedidoItem,dspArvorePedidoItemTaxa"_s);
    EXPECT_EQ(a.mudancas(), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(contar(u"dspArvoreCliente"_s, u"CLIENTE_ID"_s, u"CLIENTE_ID"_s, a.clienteId), 1);
    EXPECT_EQ(contar(u"dspArvorePedidoItem"_s, u"ITEM_ID"_s, u"PEDIDO_ID"_s, a.pedidoId), 2);
    EXPECT_EQ(contar(u"dspArvorePedidoItemTaxa"_s, u"TAXA_ID"_s, u"ITEM_ID"_s, a.itemIds.front()), 1);

    // Nothing left to save: no call at all.
    EXPECT_EQ(a.pedido.ApplyUpdates(0), 0);
    EXPECT_EQ(TTransporteContado::applies - antes, 1);
    EXPECT_EQ(eventos.wait(u"demo"_s, posicao, 0, nullptr).size(), 1u);
}

TEST_F(QueryDataSetSaveServer, RestricaoUnicaNoDetalheGuardaTudoECorrigeSe)
{
    TArvoreNova a(conn);
    a.preencher(u"Hotel"_s); // the same product twice in one order
    a.item.AddErrorMessage(u"UK_ARVORE_ITEM_PRODUTO"_s, u"Produto repetido no pedido."_s, &a.item.f(u"PRODUTO"_s));
    QStringList mensagens;
    QString mensagemUsuario;
    a.item.OnReconcileError = [&](TClientDataSet&, EReconcileError& e, TUpdateKind, TReconcileAction& acao) {
        mensagens << e.message();
        if (e.Context().contains(u"uk_arvore_item_produto"_s))
            mensagemUsuario = a.item.GetErrorMessage(u"uk_arvore_item_produto"_s);
        acao = TReconcileAction::raAbort;
    };
    bool outroReconciliou = false;
    a.pedido.OnReconcileError = [&](TClientDataSet&, EReconcileError&, TUpdateKind, TReconcileAction&) {
        outroReconciliou = true;
    };

    // The order is mirrored to the web API only once the server has saved it.
    auto verbos = std::make_shared<TVerbosGravados>();
    const TVerbosGravados::TRegistro registro(verbos);
    a.pedido.setQueryDataSetToJsonConverterClass([](TQueryDataSet& ds) {
        auto c = std::make_unique<TQueryDataSetToJsonConverter>(&ds);
        c->Configurar(u"orders"_s, {{u"PEDIDO_ID"_s, u"id"_s}, {u"DESCRICAO"_s, u"description"_s}});
        return c;
    });

    EXPECT_EQ(a.pedido.ApplyUpdates(0), 1);
    EXPECT_TRUE(verbos->chamadas.isEmpty());
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(u"uk_arvore_item_produto"_s)) << mensagens[0].toStdString();
    EXPECT_EQ(mensagemUsuario, u"Produto repetido no pedido."_s);
    EXPECT_FALSE(outroReconciliou);
    EXPECT_EQ(a.mudancas(), (QList<int>{1, 1, 2, 1}));
    EXPECT_EQ(contar(u"dspArvorePedido"_s, u"PEDIDO_ID"_s, u"PEDIDO_ID"_s, a.pedidoId), 0);

    a.item.Locate(u"ITEM_ID"_s, a.itemIds.back());
    a.item.Edit();
    a.item.f(u"PRODUTO"_s).setAsString(u"Seguro"_s);
    a.item.Post();
    EXPECT_EQ(a.pedido.ApplyUpdates(0), 0);
    EXPECT_EQ(a.mudancas(), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(contar(u"dspArvorePedidoItem"_s, u"ITEM_ID"_s, u"PEDIDO_ID"_s, a.pedidoId), 2);
    EXPECT_EQ(verbos->chamadas, QStringList{u"PostAsync orders [{\"id\":\"%1\",\"description\":\"Pedido novo\"}]"_s.arg(
                                    a.pedidoId)});
}

TEST_F(QueryDataSetSaveServer, AlteracaoConcorrenteNaoPerdeNada)
{
    TArvoreNova a(conn);
    a.preencher(u"Carro"_s);
    ASSERT_EQ(a.pedido.ApplyUpdates(0), 0);

    TArvore primeiro(u"dspArvorePedido"_s, u"PEDIDO_ID"_s, conn), segundo(u"dspArvorePedido"_s, u"PEDIDO_ID"_s, conn);
    primeiro.abrir(u"PEDIDO_ID"_s, a.pedidoId);
    segundo.abrir(u"PEDIDO_ID"_s, a.pedidoId);
    primeiro.Edit();
    primeiro.f(u"DESCRICAO"_s).setAsString(u"Do primeiro"_s);
    primeiro.Post();
    ASSERT_EQ(primeiro.ApplyUpdates(0), 0);

    QString mensagem;
    segundo.OnReconcileError = [&](TClientDataSet&, EReconcileError& e, TUpdateKind, TReconcileAction&) {
        mensagem = e.message();
    };
    segundo.Edit();
    segundo.f(u"DESCRICAO"_s).setAsString(u"Do segundo"_s);
    segundo.Post();
    EXPECT_EQ(segundo.ApplyUpdates(0), 1);
    EXPECT_EQ(mensagem, u"Record not found or changed by another user"_s);
    EXPECT_EQ(segundo.ChangeCount(), 1);
    EXPECT_EQ(segundo.f(u"DESCRICAO"_s).AsString(), u"Do segundo"_s);

    TArvore relido(u"dspArvorePedido"_s, u"PEDIDO_ID"_s, conn);
    relido.abrir(u"PEDIDO_ID"_s, a.pedidoId);
    EXPECT_EQ(relido.f(u"DESCRICAO"_s).AsString(), u"Do primeiro"_s);
}

TEST_F(QueryDataSetSaveServer, ExclusaoLogicaERestauracaoIdaEVolta)
{
    TArvoreNova a(conn);
    a.preencher(u"Cruzeiro"_s);
    ASSERT_EQ(a.pedido.ApplyUpdates(0), 0);

    auto autorizacao = std::make_shared<TAutorizacaoFalsa>(QSet<QString>{u"excluir|"_s, u"restaurar|"_s});
    auto abrir = [&](TArvore& p) {
        p.setAutorizacao(autorizacao);
        p.abrir(u"PEDIDO_ID"_s, a.pedidoId);
        p.setExcluidoField(&p.f(u"EXCLUIDO"_s));
        p.PermissaoExclusaoID = u"excluir"_s;
        p.PermissaoRestauracaoID = u"restaurar"_s;
    };
    TArvore p(u"dspArvorePedido"_s, u"PEDIDO_ID"_s, conn);
    abrir(p);
    p.MarcarRegistroComoExcluido();
    ASSERT_EQ(p.ApplyUpdates(0), 0);

    TArvore excluido(u"dspArvorePedido"_s, u"PEDIDO_ID"_s, conn);
    abrir(excluido);
    EXPECT_TRUE(excluido.RegistroExcluido());
    excluido.Edit();
    excluido.f(u"DESCRICAO"_s).setAsString(u"Mudou"_s);
    EXPECT_THROW(excluido.Post(), EValidationError);
    excluido.Cancel();
    excluido.MarcarRegistroComoAtivo();
    ASSERT_EQ(excluido.ApplyUpdates(0), 0);

    TArvore ativo(u"dspArvorePedido"_s, u"PEDIDO_ID"_s, conn);
    abrir(ativo);
    EXPECT_FALSE(ativo.RegistroExcluido());
    EXPECT_EQ(ativo.f(u"EXCLUIDO"_s).AsString(), u"0"_s);
    EXPECT_EQ(autorizacao->verificacoes, (QStringList{u"excluir|"_s, u"restaurar|"_s}));
}

} // namespace
