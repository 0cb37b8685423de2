#ifdef ZINVO_HAS_LOCAL_SERVER

#include "ConexaoLocalTestSupport.h"
#include "LocalTestServer.h"
#include "SessaoTestSupport.h"

#include "data/Refresher.h"
#include "platform/DataPacket.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ConnectionExceptions.h"
#include "shell/EventoRefreshInvalidarSessao.h"
#include "shell/Notificacoes.h"
#include "shell/ui/EncerrarSistema.h"
#include "shell/ui/ErroConexaoForm.h"
#include "shell/ui/ErroConexaoHandler.h"
#include "shell/ui/SessaoInvalidaHandler.h"
#include "support/Aguardar.h"
#include "support/QtPrinters.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A window standing for the main one: closing it would ask the closing question.
class TJanelaPrincipal : public QWidget
{
public:
    int perguntas = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++perguntas;
        e->ignore();
    }
};

// After QCoreApplication::exit every event loop ends at once until the application's own loop
// has run; the tests run it for a moment, as the program would be gone by then. (exit, not quit:
// quit would ask the windows to close.)
void recuperarLacos()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

int contarPessoas(TClientConnectionRest& conn)
{
    int count = -1;
    QByteArray data;
    conn.GetRecords(u"dspPessoa"_s, -1, count, 0, {}, {}, u"1 = 1"_s, data);
    EXPECT_EQ(qsizetype(decodeDataPacket(data).rows.size()), count);
    return count;
}

class ErroConexaoHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        servidor = LocalTestServer::instance().sibling([](TServerSettings&) {});
        porta = servidor->port();
        ConectarLocal(conn, u"demo"_s, LocalTestServer::demoPassword, servidor.get());
        conn.SetErroConexaoHandler(handler);
    }
    void TearDown() override { TEncerrarSistema::SetEncerrar({}); }

    // The same server, back on its port. While it was away another program of a parallel test run
    // may have held the port for a moment: try again for a while.
    void reiniciar()
    {
        const auto voltar = [this] { servidor = LocalTestServer::instance().sibling([this](TServerSettings& s) { s.port = porta; }); };
        const bool voltou = Aguardar([&] {
            try {
                voltar();
                return true;
            } catch (const Exception&) {
                return false;
            }
        }, 10000);
        if (!voltou)
            voltar(); // its error tells why
    }

    std::unique_ptr<TLocalServer> servidor;
    int porta = 0;
    TClientConnectionRest conn;
    std::shared_ptr<TErroConexaoHandler> handler = std::make_shared<TErroConexaoHandler>();
    TMensagensCapturadas mensagens;
};

TEST_F(ErroConexaoHandler, TryAgainAfterTheServerIsBackLoadsTheRows)
{
    const int antes = contarPessoas(conn);
    servidor->stop();
    int perguntas = 0;
    mensagens.Responder = [&](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
        // The first answer comes while the server is still away: the question comes again.
        if (++perguntas == 2)
            reiniciar();
        // A server that never came back fails the test instead of asking forever.
        return TMensagensCapturadas::Clicar(d, perguntas < 20 ? TFormErroConexao::BotaoTentarNovamente
                                                              : TFormErroConexao::BotaoFecharSistema);
    };
    EXPECT_EQ(contarPessoas(conn), antes);
    EXPECT_EQ(perguntas, 2);
    ASSERT_FALSE(mensagens.Mensagens.isEmpty());
    const auto& m = mensagens.Mensagens[0];
    EXPECT_EQ(m.Texto, TMensagensCapturadas::Html(u"Não foi possível conectar ao servidor.\r\n\r\nVerifique o seu endereço "
                                                  "e sua conexão, e tente novamente."_s));
    EXPECT_EQ(m.Botoes, (QStringList{u"Tentar novamente"_s, u"Fechar o sistema"_s}));
    EXPECT_EQ(m.Icone, tdiError);
    EXPECT_FALSE(handler->UltimoErro().isEmpty());
    EXPECT_TRUE(conn.Conectado());
}

TEST_F(ErroConexaoHandler, CloseTheSystemEndsTheEventLoopWithoutTheClosingQuestion)
{
    servidor->stop();
    mensagens.Responder = [](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
        return TMensagensCapturadas::Clicar(d, TFormErroConexao::BotaoFecharSistema);
    };
    TJanelaPrincipal janela;
    janela.show();
    bool abandonada = false, concluida = false;
    QEventLoop laco;
    QTimer::singleShot(0, &laco, [&] {
        try {
            contarPessoas(conn);
            concluida = true;
        } catch (const EAbort&) {
            abandonada = true;
        }
    });
    // A loop that does not end by itself would fail the test after this.
    QTimer limite;
    limite.setSingleShot(true);
    bool estourou = false;
    QObject::connect(&limite, &QTimer::timeout, &laco, [&] {
        estourou = true;
        laco.quit();
    });
    limite.start(20000);
    laco.exec();
    limite.stop();
    recuperarLacos();
    EXPECT_FALSE(estourou);
    EXPECT_TRUE(abandonada);
    EXPECT_FALSE(concluida);
    EXPECT_EQ(mensagens.Mensagens.size(), 1);
    EXPECT_EQ(janela.perguntas, 0);
    EXPECT_TRUE(janela.isVisible());
}

// A call made on another thread asks on the main thread and waits for the answer.
TEST_F(ErroConexaoHandler, AskedOnTheMainThreadForACallOfAnotherThread)
{
    std::atomic<int> encerrou = 0;
    TEncerrarSistema::SetEncerrar([&] { ++encerrou; });
    for (const QString& botao : {TFormErroConexao::BotaoTentarNovamente, TFormErroConexao::BotaoFecharSistema}) {
        SCOPED_TRACE(botao.toStdString());
        mensagens.Mensagens.clear();
        mensagens.Responder = [&botao](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
            return TMensagensCapturadas::Clicar(d, botao);
        };
        std::atomic<bool> fim = false, abortou = false;
        std::thread outra([&] {
            try {
                handler->TratarErro(0, u"Falha na comunicação"_s);
            } catch (const EAbort&) {
                abortou = true;
            }
            fim = true;
        });
        EXPECT_TRUE(Aguardar([&] { return fim.load(); }, 10000));
        outra.join();
        ASSERT_EQ(mensagens.Mensagens.size(), 1);
        EXPECT_TRUE(mensagens.Mensagens[0].NaThreadPrincipal);
        EXPECT_EQ(abortou.load(), botao == TFormErroConexao::BotaoFecharSistema);
    }
    EXPECT_EQ(encerrou.load(), 1);
    EXPECT_EQ(handler->UltimoErro(), u"Falha na comunicação"_s);
}

// The user's password changed elsewhere: the notice re-logs in with the kept password, which the
// server refuses; the user is told and the program ends.
TEST(SessaoInvalidaHandler, NoticeForTheUserWhosePasswordChangedEndsTheProgram)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    LocalTestServer& server = LocalTestServer::instance();
    const QByteArray antiga = QByteArrayLiteral("senha-antiga-1"), nova = QByteArrayLiteral("senha-nova-2");
    const QString uid = server.server().createUser(u"sessao-invalida"_s, antiga, u"demo"_s, false);
    TClientConnectionRest conn;
    ConectarLocal(conn, u"sessao-invalida"_s, antiga);
    conn.SetSessaoInvalidaHandler(std::make_shared<TSessaoInvalidaHandler>());

    TRefresher refresher;
    TNotificacoes::VincularRefresher(conn, refresher);
    refresher.Adicionar(TEventoRefreshInvalidarSessao::Nome(), std::make_shared<TEventoRefreshInvalidarSessao>(&conn));
    std::atomic<int> falhas = 0;
    refresher.OnErro = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const EAbort&) {
        } catch (...) {
            ++falhas;
        }
    };
    std::atomic<int> encerrou = 0;
    TEncerrarSistema::SetEncerrar([&] { ++encerrou; });
    TMensagensCapturadas mensagens;

    TSondagemLocal notificacoes(u"sessao-invalida"_s, antiga, u"demo"_s,
                                [&](const QString& p, const QString& u) { refresher.RefreshRecebido(p, u); });
    ASSERT_TRUE(notificacoes.Iniciada);

    server.server().createUser(u"sessao-invalida"_s, nova, u"demo"_s, false);
    server.server().events().publish(u"demo"_s, uid, TEventoRefreshInvalidarSessao::Nome());
    ASSERT_TRUE(Aguardar([&] { return encerrou > 0; }, 15000));
    ASSERT_EQ(mensagens.Mensagens.size(), 1);
    const auto& m = mensagens.Mensagens[0];
    EXPECT_EQ(m.Titulo, TMensagensCapturadas::Html(u"A senha deste usuário foi alterada."_s));
    EXPECT_EQ(m.Texto, TMensagensCapturadas::Html(u"Para continuar a utilizar o Zinvo, será necessário fechar o sistema "
                                                  "e fazer o login novamente."_s));
    EXPECT_EQ(m.Botoes, QStringList{u"Fechar"_s});
    EXPECT_EQ(m.Icone, tdiWarning);
    EXPECT_EQ(encerrou.load(), 1);
    EXPECT_EQ(falhas.load(), 0);
    TEncerrarSistema::SetEncerrar({});
}

// A still valid password: the notice logs in again without a word.
TEST(SessaoInvalidaHandler, NoticeWithTheSamePasswordLogsInAgainSilently)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    TClientConnectionRest conn;
    ConectarLocal(conn, u"demo"_s, LocalTestServer::demoPassword);
    conn.SetSessaoInvalidaHandler(std::make_shared<TSessaoInvalidaHandler>());
    std::atomic<int> encerrou = 0;
    TEncerrarSistema::SetEncerrar([&] { ++encerrou; });
    TMensagensCapturadas mensagens;
    TEventoRefreshInvalidarSessao(&conn).Executar();
    EXPECT_FALSE(conn.SessaoInvalidada());
    EXPECT_EQ(contarPessoas(conn) >= 0, true);
    EXPECT_TRUE(mensagens.Mensagens.isEmpty());
    EXPECT_EQ(encerrou.load(), 0);
    TEncerrarSistema::SetEncerrar({});
}

} // namespace

#endif
