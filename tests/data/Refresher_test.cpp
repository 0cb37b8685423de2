/*
 * Checks when TRefresher turns notices that name providers into refetches of a module's datasets.
 * The fixture shares one fake connection between two datasets; it counts fetches per provider, and
 * opening a dataset accounts for the first, so expected counts start from 1. RefreshRecebido only
 * queues a notice: the event loop must run before anything happens. While connected, names sent by
 * the current user are then refetched in that same pass, and those of other users stay in
 * RefreshesPendentes until a timer tick. Refresh, by contrast, has done its work when it returns.
 */
#include "data/Refresher.h"

#include "ServicosTestSupport.h"
#include "data/QueryDataSet.h"
#include "platform/SiLogger.h"
#include "support/QtPrinters.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class TModuloFalso : public IRefreshDataModule
{
public:
    explicit TModuloFalso(std::shared_ptr<TConexaoFalsa> conexao)
    {
        // The provider name set here is the key under which the fake connection counts fetches, so
        // it must match the names used in the notices and in buscas().
        for (auto [ds, nome, provider] : {std::tuple{&pessoas, u"cdsPessoas"_s, u"dspPessoa"_s},
                                          std::tuple{&vendas, u"cdsVendas"_s, u"dspVenda"_s}}) {
            ds->setName(nome);
            ds->setProviderName(provider);
            ds->setClientConnection(conexao);
        }
    }
    QString ClassName() const override { return u"TDmFalso"_s; }
    QList<TQueryDataSet*> DataSets() const override
    {
        // In a const method the members are const, but the interface asks for mutable pointers.
        // They point into this object, so the module must outlive whoever keeps them.
        return {const_cast<TQueryDataSet*>(&pessoas), const_cast<TQueryDataSet*>(&vendas)};
    }
    // Records each event offered to the module and claims just the one equal to personalizar.
    // Returning true means the module did the refresh itself, and the datasets are then not
    // refetched.
    bool RefreshPersonalizado(const QString& Evento) override
    {
        personalizados << Evento;
        return Evento == personalizar;
    }

    TQueryDataSet pessoas, vendas;
    QStringList personalizados;
    QString personalizar;
};

class TCallback : public IEventoCallbackRefresh
{
public:
    void Executar() override { ++vezes; }
    int vezes = 0;
};

class RefresherTest : public testing::Test
{
protected:
    static constexpr int Intervalo = 150;

    RefresherTest() : refresher(Intervalo)
    {
        // The row must be on the connection before Open, which performs the first fetch of each
        // dataset.
        conexao->Linha(1, u"Ana"_s);
        refresher.Conectado = [this] { return conectado; };
        refresher.UsuarioAtualID = [] { return u"eu"_s; };
        modulo.pessoas.Open();
        modulo.vendas.Open();
        refresher.Adicionar(&modulo);
        TSiLogger::instance().loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=512)"_s);
    }
    // The logger is shared by the whole process, so its memory connection is taken away here;
    // otherwise it would stay on for the tests that follow.
    ~RefresherTest() override
    {
        TSiLogger::instance().setConnections(QString());
        TSiLogger::instance().setEnabled(false);
    }
    QString logado() const { return QString::fromUtf8(TSiLogger::instance().memoryContent()); }
    int buscas(const QString& provider) const { return conexao->buscas.value(provider); }
    // Runs what RefreshRecebido queued, without waiting for the timer.
    static void processarFila() { QCoreApplication::processEvents(); }

    // Declaration order matters: modulo needs conexao when it is built, and refresher, which holds
    // a pointer to modulo, is destroyed before it.
    std::shared_ptr<TConexaoFalsa> conexao = std::make_shared<TConexaoFalsa>();
    TModuloFalso modulo{conexao};
    TRefresher refresher;
    bool conectado = true;
};

TEST_F(RefresherTest, OwnNoticeAtOnceOthersOnTheTickOncePerName)
{
    refresher.RefreshRecebido(u"dspPessoa"_s, u"eu"_s);
    EXPECT_EQ(buscas(u"dspPessoa"_s), 1) << "not before the queued call ran";
    processarFila();
    EXPECT_EQ(buscas(u"dspPessoa"_s), 2);

    // From another thread, two notices of others naming the same provider (in two cases).
    std::thread outro([this] {
        refresher.RefreshRecebido(u"dspVenda,dspPessoa"_s, u"outro"_s);
        refresher.RefreshRecebido(u"DSPPESSOA"_s, u"outro"_s);
    });
    // Joining first guarantees that both notices have been handed over before the loop runs, so
    // one pass sees them together.
    outro.join();
    processarFila();
    EXPECT_EQ(buscas(u"dspPessoa"_s), 2);
    // The two spellings of dspPessoa became one entry, and dspPessoa comes first although the
    // notice named dspVenda before it.
    EXPECT_EQ(refresher.RefreshesPendentes(), (QStringList{u"dspPessoa"_s, u"dspVenda"_s}));

    ASSERT_TRUE(Aguardar([&] { return refresher.RefreshesPendentes().isEmpty(); }));
    EXPECT_EQ(buscas(u"dspPessoa"_s), 3);
    EXPECT_EQ(buscas(u"dspVenda"_s), 2);
}

TEST_F(RefresherTest, AFloodOfNoticesIsOnePassOneRefreshPerName)
{
    refresher.SetIntervalo(600000); // no tick meanwhile
    // From the poll thread, thousands of own notices and a few of others: one queued pass.
    std::thread poll([this] {
        // Odd turns name dspPessoa, even turns name both providers, so dspPessoa is named 10000
        // times and dspVenda 5000 times. Each must still cost a single fetch, taking its count
        // from 1 to 2.
        for (int i = 0; i < 10000; ++i)
            refresher.RefreshRecebido(i % 2 ? u"dspPessoa"_s : u"DSPPESSOA,dspVenda"_s, u"eu"_s);
        refresher.RefreshRecebido(u"dspProduto"_s, u"outro"_s);
    });
    poll.join();
    processarFila();
    EXPECT_EQ(buscas(u"dspPessoa"_s), 2);
    EXPECT_EQ(buscas(u"dspVenda"_s), 2);
    EXPECT_EQ(refresher.RefreshesPendentes(), QStringList{u"dspProduto"_s});

    // Names past the bound of one pass are dropped, with a warning, not kept.
    for (int i = 0; i < TRefresher::MaximoRecebidos + 10; ++i)
        refresher.RefreshRecebido(u"dspOutro%1"_s.arg(i), u"outro"_s);
    processarFila();
    // The bound applies to the names received for one pass, not to the pending list:
    // MaximoRecebidos new names are added to dspProduto, left over from the pass before, and the
    // last 10 are lost.
    EXPECT_EQ(refresher.RefreshesPendentes().size(), TRefresher::MaximoRecebidos + 1);
    EXPECT_TRUE(logado().contains(u"10 avisos descartados"_s)) << logado().toStdString();
}

TEST_F(RefresherTest, DisconnectedNoticesWaitForTheFirstTickAfterReconnection)
{
    conectado = false;
    refresher.RefreshRecebido(u"dspPessoa"_s, u"eu"_s);
    refresher.RefreshRecebido(u"dspVenda"_s, u"outro"_s);
    processarFila();
    // Sleeping does not run the event loop, so a tick that falls due is handled by the next
    // processarFila, still disconnected. Even the user's own name has to stay pending then.
    QThread::msleep(3 * Intervalo);
    processarFila();
    EXPECT_EQ(refresher.RefreshesPendentes(), (QStringList{u"dspPessoa"_s, u"dspVenda"_s}));
    EXPECT_EQ(buscas(u"dspPessoa"_s), 1);

    conectado = true;
    ASSERT_TRUE(Aguardar([&] { return refresher.RefreshesPendentes().isEmpty(); }));
    EXPECT_EQ(buscas(u"dspPessoa"_s), 2);
    EXPECT_EQ(buscas(u"dspVenda"_s), 2);
}

TEST_F(RefresherTest, FailingRefreshKeepsThePendingNamesForTheNextTick)
{
    std::exception_ptr erro;
    refresher.OnErro = [&](std::exception_ptr e) { erro = e; };
    refresher.RefreshRecebido(u"dspPessoa"_s, u"outro"_s);
    processarFila();
    // The notice is already pending at this point, so the failure hits the refresh made by the
    // tick and not the queued pass.
    conexao->falhar = true;
    ASSERT_TRUE(Aguardar([&] { return erro != nullptr; }));
    EXPECT_EQ(refresher.RefreshesPendentes(), QStringList{u"dspPessoa"_s});
    EXPECT_TRUE(logado().contains(u"servidor fora do ar"_s));

    // Once the server answers again the name goes.
    conexao->falhar = false;
    ASSERT_TRUE(Aguardar([&] { return refresher.RefreshesPendentes().isEmpty(); }));
}

TEST_F(RefresherTest, NoticesArrivingDuringATickWaitForTheNext)
{
    bool durante = false;
    conexao->aoBuscar = [&](const QString& provider) {
        if (provider != u"dspPessoa"_s || durante)
            return;
        durante = true;
        // A dialog's event loop during the refresh lets another notice in.
        refresher.RefreshRecebido(u"dspVenda"_s, u"outro"_s);
        // The nested loop runs for 30 ms, well under the tick interval, which is enough for the
        // queued notice to be taken in while the refresh of dspPessoa is still under way. The flag
        // durante keeps later fetches from doing this again.
        QEventLoop dialogo;
        QTimer::singleShot(30, &dialogo, &QEventLoop::quit);
        dialogo.exec();
    };
    refresher.RefreshRecebido(u"dspPessoa"_s, u"outro"_s);
    ASSERT_TRUE(Aguardar([&] { return buscas(u"dspPessoa"_s) == 2; }));
    // The running tick works only on the names it started with: dspVenda is pending but its count
    // is still the 1 from the open.
    EXPECT_EQ(refresher.RefreshesPendentes(), QStringList{u"dspVenda"_s});
    EXPECT_EQ(buscas(u"dspVenda"_s), 1);
    ASSERT_TRUE(Aguardar([&] { return refresher.RefreshesPendentes().isEmpty(); }));
    EXPECT_EQ(buscas(u"dspVenda"_s), 2);
    // The callback refers to a local variable of this test, while the connection lives on in the
    // fixture, so it is cleared before that local goes away.
    conexao->aoBuscar = {};
}

TEST_F(RefresherTest, WhichDataSetsAreRefreshed)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TModuloFalso&)> preparar;
        QString evento;
        int pessoas, vendas; // fetches after the refresh (one each from the open)
        QString log;
    } casos[] = {
        {"ProviderIgnoringCase", {}, u"DSPPESSOA"_s, 2, 1, u"Atualizando Dataset: cdsPessoas"_s},
        {"ListedInRefreshProviders", [](TModuloFalso& m) { m.vendas.RefreshProviders() << u"dspPessoa"_s; },
         u"dspPessoa"_s, 2, 2, {}},
        {"OtherProvider", {}, u"dspProduto"_s, 1, 1, {}},
        {"PendingChangesAreNotRefreshed",
         [](TModuloFalso& m) {
             m.pessoas.Edit();
             m.pessoas.FieldByName(u"NOME"_s).setAsString(u"Bia"_s);
             m.pessoas.Post();
         },
         u"dspPessoa"_s, 1, 1, u"DataSet TDmFalso.cdsPessoas não será atualizado. CanRefresh retornou False."_s},
        {"ClosedIsNotRefreshed", [](TModuloFalso& m) { m.pessoas.Close(); }, u"dspPessoa"_s, 1, 1,
         u"CanRefresh retornou False."_s},
        {"ModuleRefreshesItsOwnWay", [](TModuloFalso& m) { m.personalizar = u"dspPessoa"_s; }, u"dspPessoa"_s, 1, 1,
         u"Refresh Personalizado: dspPessoa"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TSiLogger::instance().loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=512)"_s);
        // Each case gets its own connection, module and refresher, so counts start again from 1
        // and no preparation leaks into the next case.
        auto con = std::make_shared<TConexaoFalsa>();
        con->Linha(1, u"Ana"_s);
        TModuloFalso m(con);
        m.pessoas.Open();
        m.vendas.Open();
        if (c.preparar)
            c.preparar(m);
        TRefresher r(Intervalo);
        r.Adicionar(&m);
        int avisos = 0;
        // The second argument is the owner under which the entry is kept; the same pointer later
        // removes it.
        r.AdicionarNotificacaoAposRefresh(c.evento, this, [&](IRefreshDataModule& sender) {
            EXPECT_EQ(&sender, &m);
            ++avisos;
        });
        r.Refresh(c.evento);
        EXPECT_EQ(con->buscas.value(u"dspPessoa"_s), c.pessoas);
        EXPECT_EQ(con->buscas.value(u"dspVenda"_s), c.vendas);
        if (!c.log.isEmpty()) {
            EXPECT_TRUE(logado().contains(c.log)) << logado().toStdString();
        }
        // After-refresh entries follow each dataset refreshed (or refreshed by the module).
        const int refrescados = c.pessoas + c.vendas - 2 + (m.personalizar.isEmpty() ? 0 : 1);
        EXPECT_EQ(avisos, refrescados);
        r.RemoverNotificacaoAposRefresh(this);
        r.Remover(&m);
        r.Refresh(c.evento);
        EXPECT_EQ(avisos, refrescados) << "removed module and entry";
    }
}

TEST_F(RefresherTest, Callbacks)
{
    auto sessao = std::make_shared<TCallback>();
    refresher.Adicionar(u"evtInvalidarSessao"_s, sessao);
    try {
        // A duplicate name must throw and leave the first callback registered, which the count of
        // sessao confirms further down.
        refresher.Adicionar(u"evtInvalidarSessao"_s, std::make_shared<TCallback>());
        ADD_FAILURE() << "a second callback of the same name was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"O Evento [evtInvalidarSessao] já existente na lista de callbacks."_s);
    }

    // An unknown event is only logged; it must not keep the known one in the same notice from
    // running.
    refresher.RefreshRecebido(u"evtInvalidarSessao,evtDesconhecido"_s, u"eu"_s);
    processarFila();
    EXPECT_EQ(sessao->vezes, 1);
    EXPECT_TRUE(logado().contains(u"Evento evtDesconhecido não encontrado na lista de callbacks"_s));
    // "evt" is matched with its case: "EVT..." names a provider.
    refresher.Refresh(u"EVTInvalidarSessao"_s);
    EXPECT_EQ(sessao->vezes, 1);

    refresher.Remover(u"evtInvalidarSessao"_s);
    // Removing a name that is already gone is allowed and must not throw.
    refresher.Remover(u"evtInvalidarSessao"_s);
    refresher.Refresh(u"evtInvalidarSessao"_s);
    EXPECT_EQ(sessao->vezes, 1);
}

} // namespace
