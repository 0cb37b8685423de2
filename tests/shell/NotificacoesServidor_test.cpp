/*
 * Runs the notifications data module, panel and alerts against a local test server and its
 * PostgreSQL database; without ZINVO_HAS_LOCAL_SERVER nothing here is compiled. Actions go through
 * TDmNotificacao and a REST connection logged in as demo, while sqlNotificacao reads and writes
 * the table directly, so a test can play another client or check what reached the database. Rows
 * written directly are unknown to an open data module until it refreshes, and announcements arrive
 * in anuncios through the callback set in SetUp. Rows outlive a test, which is why the demo user's
 * are deleted before and after each one.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "ConexaoLocalTestSupport.h"

#include "data/Ajuda.h"
#include "data/Analytics.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/NotificacaoDataClient.h"
#include "shell/NotificacaoNovidades.h"
#include "shell/ui/AlertWindowUtils.h"
#include "shell/ui/JanelaAlerta.h"
#include "shell/ui/NotificacoesFrame.h"

#include <QAction>
#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct TAnuncio
{
    int Id;
    QString Titulo, URL;
};

struct TEventoRegistrado
{
    QString Evento, Descricao, Detalhes;
};

class TAnalyticsNotificacoes : public TAnalytics
{
public:
    using TAnalytics::TrackEvent;
    // Checks on every call that the amount is one and keeps the rest in call order.
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override
    {
        EXPECT_EQ(amount, 1);
        Eventos.push_back({event, description, details.toString()});
    }
    std::vector<TEventoRegistrado> Eventos;
};

// Rows of the notifications table straight from the database, past the server and its policy.
QByteArray sqlNotificacao(const QByteArray& texto)
{
    // Each call opens its own connection, so search_path has to be set every time. The result is
    // the first column of the first row; a failed statement and one without rows both give an
    // empty array, which toInt turns into 0.
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + texto);
    return r && PQntuples(r.get()) > 0 ? QByteArray(PQgetvalue(r.get(), 0, 0)) : QByteArray();
}

// The demo user's notifications, logged in as demo; every test starts without rows of its own.
class NotificacoesServidor : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skip ends SetUp and the test body does not run, but TearDown still does, hence its
        // own check before it touches the database.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        ConectarLocal(conn, u"demo"_s, LocalTestServer::demoPassword);
        uid = LocalTestServer::instance().demoUserId();
        // Removes leftovers of an interrupted run before the data module exists and could load
        // them.
        limpar();
        dm.reset(TCustomDM::Criar<TDmNotificacao>());
        // The empty deleter keeps the shared pointer from deleting conn, a member of the fixture.
        // conn is declared before dm, so it is destroyed after it.
        dm->cds->setClientConnection(std::shared_ptr<IClientConnection>(&conn, [](IClientConnection*) {}));
        dm->SetOnNovaNotificacao([this](int id, const QString& titulo, const QString&, const QString& url) {
            anuncios.push_back({id, titulo, url});
        });
    }
    void TearDown() override
    {
        TAlertWindowUtils::Instance().Ocultar();
        if (PgTestCluster::instance().available())
            limpar();
    }
    // Limited to the demo user; rows of another user must be deleted by the test that made them.
    void limpar() { sqlNotificacao("DELETE FROM notificacao WHERE usuario_id = '" + uid.toUtf8() + "'"); }

    // Backdating by segundosAtras fixes the order of the rows by age. The kind is always 1, the
    // value tnError is stored as, and the new row's id is returned.
    int inserir(const QByteArray& titulo, bool vista = false, const QByteArray& url = {}, int segundosAtras = 0,
                const QString& usuario = {})
    {
        const QByteArray dono = (usuario.isEmpty() ? uid : usuario).toUtf8();
        return sqlNotificacao("INSERT INTO notificacao (usuario_id, titulo, descricao, tipo, visualizada, url, cadastrada_em) "
                              "VALUES ('" + dono + "', '" + titulo + "', 'descrição', 1, " + (vista ? "true" : "false") +
                              ", " + (url.isEmpty() ? QByteArray("NULL") : "'" + url + "'") +
                              ", localtimestamp - interval '" + QByteArray::number(segundosAtras) +
                              " seconds') RETURNING notificacao_id")
            .toInt();
    }
    // The condition is added to the filter on the demo user, so "true" counts all of that user's
    // rows.
    int contar(const QByteArray& condicao)
    {
        return sqlNotificacao("SELECT count(*) FROM notificacao WHERE usuario_id = '" + uid.toUtf8() + "' AND " + condicao)
            .toInt();
    }

    TClientConnectionRest conn;
    QString uid;
    std::unique_ptr<TDmNotificacao> dm;
    std::vector<TAnuncio> anuncios;
};

TEST_F(NotificacoesServidor, OnlyAGrowingUnseenCountAnnouncesAndThenTheFirstRow)
{
    // Opening on an empty table sets the baseline at zero unseen, from which the next refresh
    // grows.
    dm->OpenLookups();
    EXPECT_TRUE(anuncios.empty());
    EXPECT_EQ(dm->NaoLidas(), 0);

    // Two new unseen rows in one refresh: one alert, for the first row (the newest).
    inserir("mais antiga", false, {}, 60);
    const int nova = inserir("mais nova", false, {}, 1);
    dm->cds->Refresh();
    ASSERT_EQ(anuncios.size(), 1u);
    EXPECT_EQ(anuncios[0].Id, nova);
    EXPECT_EQ(anuncios[0].Titulo, u"mais nova"_s);
    EXPECT_EQ(dm->NaoLidas(), 2);

    // Seen elsewhere, deleted elsewhere, a seen row added: the count never grows.
    sqlNotificacao("UPDATE notificacao SET visualizada = true WHERE notificacao_id = " + QByteArray::number(nova));
    // The unseen count runs 2, 1, 1, 0 over these refreshes: one row marked seen, a seen one
    // added, the last unseen one deleted.
    dm->cds->Refresh();
    inserir("já vista", true);
    dm->cds->Refresh();
    sqlNotificacao("DELETE FROM notificacao WHERE usuario_id = '" + uid.toUtf8() + "' AND titulo = 'mais antiga'");
    dm->cds->Refresh();
    EXPECT_EQ(anuncios.size(), 1u);
    EXPECT_EQ(dm->NaoLidas(), 0);
}

TEST_F(NotificacoesServidor, MarkingAndDeletingReachTheServer)
{
    dm->Notificar(uid, tnError, u"Erro ao enviar e-mail para o responsável da tarefa."_s, u"recusado"_s);
    // Read straight from the table: Notificar has already saved the row, unseen and, as no link
    // was passed, with a NULL url.
    EXPECT_EQ(contar("tipo = 1 AND NOT visualizada AND url IS NULL"), 1);
    inserir("outra");
    // The second row bypassed the data module, which has to reload to know about it.
    dm->cds->Refresh();
    ASSERT_EQ(dm->cds->RecordCount(), 2);

    const int id = sqlNotificacao("SELECT notificacao_id FROM notificacao WHERE titulo = 'outra' AND usuario_id = '" +
                                  uid.toUtf8() + "'")
                       .toInt();
    // One of two rows becomes seen, so PossuiNaoVisualizadas still holds until MarcarVisualizadas
    // takes the other.
    dm->MarcarVisualizada(id);
    EXPECT_EQ(contar("visualizada"), 1);
    EXPECT_TRUE(dm->PossuiNaoVisualizadas());
    dm->MarcarVisualizadas();
    EXPECT_EQ(contar("NOT visualizada"), 0);
    EXPECT_FALSE(dm->PossuiNaoVisualizadas());
    dm->ExcluirTodas();
    EXPECT_EQ(contar("true"), 0);
}

// The provider serves the token's user alone, whatever the condition asks; deleting everything
// deletes only the caller's rows.
TEST_F(NotificacoesServidor, AnotherUsersRowsNeverReachTheClient)
{
    LocalTestServer& server = LocalTestServer::instance();
    const QByteArray senha = QByteArrayLiteral("senha-alheia-1");
    const QString alheio = server.server().createUser(u"notif-alheio"_s, senha, u"demo"_s, false);
    // limpar covers the demo user alone, so the second user's leftovers are removed here and his
    // rows again at the end.
    sqlNotificacao("DELETE FROM notificacao WHERE usuario_id = '" + alheio.toUtf8() + "'");
    inserir("segredo alheio", false, {}, 0, alheio);
    inserir("minha");

    // These run from no condition at all to ones that are true for each row or name the other user
    // outright; the server has to apply its own user filter on top of whichever it gets.
    const QString condicoes[] = {
        {},
        u"1=1 OR #USUARIO_ID# <> ''"_s,
        u"#USUARIO_ID# = '"_s + alheio + u"'"_s,
        u"EXISTS (SELECT 1 FROM notificacao x WHERE x.titulo = 'segredo alheio')"_s,
    };
    for (const QString& where : condicoes) {
        SCOPED_TRACE(where.toStdString());
        int recs = -2;
        QByteArray data;
        conn.GetRecords(u"dspNotificacao"_s, -1, recs, 0, {}, {}, where, data);
        TClientDataSet ds;
        ds.setData(data);
        for (ds.First(); !ds.Eof(); ds.Next())
            EXPECT_EQ(ds.FieldByName(u"USUARIO_ID"_s).AsString(), uid);
        // At most one, not exactly one: the condition naming the other user matches none of demo's
        // rows and should return nothing.
        EXPECT_LE(ds.RecordCount(), 1);
    }

    // The other user writes for himself through his own session; demo deletes all of his own.
    TClientConnectionRest outro;
    ConectarLocal(outro, u"notif-alheio"_s, senha);
    TDmNotificacao* dmOutro = TCustomDM::Criar<TDmNotificacao>();
    // Declared after outro, so the data module is destroyed before the connection it uses.
    const std::unique_ptr<TDmNotificacao> dono(dmOutro);
    dmOutro->cds->setClientConnection(std::shared_ptr<IClientConnection>(&outro, [](IClientConnection*) {}));
    dmOutro->Notificar(alheio, tnSuccess, u"do outro"_s, QString());
    // Writing a row for someone else is refused by the server.
    EXPECT_ANY_THROW(dmOutro->Notificar(uid, tnSuccess, u"para o demo"_s, QString()));
    // Drops whatever the refused write left pending in the data set.
    dmOutro->cds->CancelUpdates();

    dm->OpenLookups();
    EXPECT_EQ(dm->cds->RecordCount(), 1);
    dm->ExcluirTodas();
    // Two rows of the other user survive demo's ExcluirTodas: the one inserted directly and the
    // one written in his own session.
    EXPECT_EQ(sqlNotificacao("SELECT count(*) FROM notificacao WHERE usuario_id = '" + alheio.toUtf8() + "'").toInt(), 2);
    EXPECT_EQ(contar("titulo = 'para o demo'"), 0);
    sqlNotificacao("DELETE FROM notificacao WHERE usuario_id = '" + alheio.toUtf8() + "'");
}

// A notification saved by another client of the same user comes through the notification
// server and the refresher, and is announced.
TEST_F(NotificacoesServidor, ANotificationOfASecondClientArrivesThroughTheRefresher)
{
    TRefresher refresher;
    TNotificacoes::VincularRefresher(conn, refresher);
    // Paired with Remover at the end, because dm belongs to the fixture and outlives this local
    // refresher.
    refresher.Adicionar(dm.get());
    dm->OpenLookups();
    TSondagemLocal sondagem(u"demo"_s, LocalTestServer::demoPassword, u"demo"_s,
                            [&](const QString& p, const QString& u) { refresher.RefreshRecebido(p, u); });
    // The listener has to be running before the second client saves, or the change could pass
    // unnoticed.
    ASSERT_TRUE(sondagem.Iniciada);

    TClientConnectionRest segundo;
    ConectarLocal(segundo, u"demo"_s, LocalTestServer::demoPassword);
    // Has a connection and a data set of its own, so its row can get to dm only by way of the
    // server.
    const std::unique_ptr<TDmNotificacao> outroCliente(TCustomDM::Criar<TDmNotificacao>());
    outroCliente->cds->setClientConnection(std::shared_ptr<IClientConnection>(&segundo, [](IClientConnection*) {}));
    outroCliente->Notificar(uid, tnSuccess, u"Faturas geradas"_s, u"As faturas foram geradas."_s);

    // Arrival is asynchronous, so the test waits for the callback instead of checking at once.
    EXPECT_TRUE(Aguardar([&] { return !anuncios.empty(); }, 15000));
    ASSERT_EQ(anuncios.size(), 1u);
    EXPECT_EQ(anuncios[0].Titulo, u"Faturas geradas"_s);
    refresher.Remover(dm.get());
}

TEST_F(NotificacoesServidor, TheBellShowsWhetherUnseenNotificationsExist)
{
    inserir("nova");
    dm->OpenLookups();
    anuncios.clear();
    TFrameNotificacoes painel(*dm, nullptr);
    EXPECT_EQ(painel.ImagemNotificacoes(), TFrameNotificacoes::ImagemComNotificacoes);
    EXPECT_TRUE(painel.ActionRemoverNotificacoes()->isEnabled());
    // Marking changes the bell but keeps the row, so the remove action has something left to
    // delete; it is disabled once the table is empty.
    painel.MarcarTodasComoVisualizadas();
    EXPECT_EQ(painel.ImagemNotificacoes(), TFrameNotificacoes::ImagemSemNotificacoes);
    EXPECT_EQ(contar("NOT visualizada"), 0);
    painel.ActionRemoverNotificacoes()->trigger();
    EXPECT_EQ(contar("true"), 0);
    EXPECT_FALSE(painel.ActionRemoverNotificacoes()->isEnabled());
}

// An alert without a link opens the panel and marks nothing; one with a link opens it, records
// the click and marks the notification seen; closing records the closing.
TEST_F(NotificacoesServidor, AlertsOpenThePanelOrTheirLink)
{
    const int semLink = inserir("sem link", false, {}, 30);
    const int comLink = inserir("com link", false, "https://exemplo.invalid/novidade", 10);
    dm->OpenLookups();
    TAnalyticsNotificacoes analytics;
    TFrameNotificacoes painel(*dm, nullptr, &analytics);
    int aberturasPainel = 0;
    painel.SetOnBarButtonClick([&] { ++aberturasPainel; });
    QStringList abertos;
    TAlertWindowUtils& alertas = TAlertWindowUtils::Instance();
    const auto abrirAntes = alertas.AbrirURL;
    // Captures a local by reference in a process-wide object, so the former opener is put back on
    // the last line.
    alertas.AbrirURL = [&](const QString& url) {
        abertos << url;
        return true;
    };

    painel.MostrarAlerta(semLink, u"sem link"_s, u"descrição"_s, QString());
    ASSERT_EQ(alertas.Alertas().size(), 1);
    TJanelaAlerta* alerta = alertas.Alertas().last();
    EXPECT_EQ(alerta->width(), TAlertWindowUtils::Largura);
    alerta->Clicar();
    EXPECT_EQ(aberturasPainel, 1);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(contar("visualizada"), 0);

    painel.MostrarAlerta(comLink, u"com link"_s, u"descrição"_s, u"https://exemplo.invalid/novidade"_s);
    alertas.Alertas().last()->Clicar();
    EXPECT_EQ(abertos, QStringList{u"https://exemplo.invalid/novidade"_s});
    EXPECT_EQ(contar("visualizada"), 1);
    // The count above shows that one row was marked; this shows which. PostgreSQL writes a true
    // boolean as "t".
    EXPECT_EQ(sqlNotificacao("SELECT visualizada FROM notificacao WHERE notificacao_id = " + QByteArray::number(comLink)),
              "t");

    painel.MostrarAlerta(comLink, u"com link"_s, u"descrição"_s, u"https://exemplo.invalid/novidade"_s);
    alertas.Alertas().last()->FecharPeloBotao();
    // Clicking the first alert recorded nothing, so the two events are the click on the link and
    // the closing.
    ASSERT_EQ(analytics.Eventos.size(), 2u);
    EXPECT_EQ(analytics.Eventos[0].Evento, u"https://exemplo.invalid/novidade"_s);
    EXPECT_EQ(analytics.Eventos[0].Descricao, u"Clicada"_s);
    EXPECT_EQ(analytics.Eventos[0].Detalhes, u"Janela de Alerta"_s);
    EXPECT_EQ(analytics.Eventos[1].Descricao, u"Fechada"_s);
    EXPECT_EQ(aberturasPainel, 1);
    alertas.AbrirURL = abrirAntes;
}

// Once per version: a new version adds one news notification, a second start of it none, an
// internal build never one.
TEST_F(NotificacoesServidor, NewsOncePerVersionAndNeverInAnInternalBuild)
{
    dm->OpenLookups();
    TParamManager params;
    params.RegisterParam(TNotificacaoNovidades::ParamUltimaVersaoComNovidades(), QVariant(), TParamSystemScope::ssUser,
                         TParamPersistenceScope::psSession);
    const QByteArray noticias = "tipo = 2 AND titulo = 'Confira as novidades!' AND url = '" +
                                TAjuda::GerarURL(TNotificacaoNovidades::ChaveAjuda()).toUtf8() + "'";

    TNotificacaoNovidades::Notificar(*dm, params, uid, u"4.12.1.3"_s);
    EXPECT_EQ(contar(noticias), 1);
    EXPECT_EQ(params.GetParamValue(TNotificacaoNovidades::ParamUltimaVersaoComNovidades()).toString(), u"4.12.1.3"_s);
    dm->cds->Refresh();
    TNotificacaoNovidades::Notificar(*dm, params, uid, u"4.12.1.3"_s);
    EXPECT_EQ(contar(noticias), 1);
    TNotificacaoNovidades::Notificar(*dm, params, uid, u"4.13.0.3"_s);
    EXPECT_EQ(contar(noticias), 2);

    limpar();
    dm->cds->Refresh();
    // Starts again with an unset parameter, so silence cannot be due to a version stored above.
    TParamManager internos;
    internos.RegisterParam(TNotificacaoNovidades::ParamUltimaVersaoComNovidades(), QVariant(),
                           TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
    // The parameter stays empty too, so an internal build does not pass for a version whose news
    // was shown.
    TNotificacaoNovidades::Notificar(*dm, internos, uid, u"1.0.0.7"_s);
    EXPECT_EQ(contar("true"), 0);
    EXPECT_TRUE(internos.GetParamValue(TNotificacaoNovidades::ParamUltimaVersaoComNovidades()).toString().isEmpty());
}

// The first unseen news is announced again at the start; other kinds are not.
TEST_F(NotificacoesServidor, TheFirstUnseenNewsIsAnnouncedAtTheStart)
{
    inserir("erro");
    // Written out because inserir stores kind 1, and this row must be of kind 2, news.
    sqlNotificacao("INSERT INTO notificacao (usuario_id, titulo, tipo) VALUES ('" + uid.toUtf8() + "', 'novidade', 2)");
    dm->OpenLookups();
    // Drops what the opening itself may have announced, so the next check counts the explicit call
    // alone.
    anuncios.clear();
    dm->NotificarUltimaNaoVisualizada(tnNews);
    ASSERT_EQ(anuncios.size(), 1u);
    EXPECT_EQ(anuncios[0].Titulo, u"novidade"_s);
    dm->NotificarUltimaNaoVisualizada(tnSuccess);
    EXPECT_EQ(anuncios.size(), 1u);
}

TEST(NotificacoesAnalytics, TheNewsPageCountsUnderOneName)
{
    // The address of the news help page maps to one fixed event name; the other address serves as
    // its own name.
    EXPECT_EQ(TNotificacoesAnalytics::NomeEvento(TAjuda::GerarURL(TNotificacaoNovidades::ChaveAjuda())),
              u"Notificação Novidades Zinvo"_s);
    EXPECT_EQ(TNotificacoesAnalytics::NomeEvento(u"https://exemplo.invalid/a"_s), u"https://exemplo.invalid/a"_s);
    TAnalyticsNotificacoes analytics;
    TNotificacoesAnalytics(&analytics).URLClicadaPainelNotificacoes(u"https://exemplo.invalid/a"_s);
    ASSERT_EQ(analytics.Eventos.size(), 1u);
    EXPECT_EQ(analytics.Eventos[0].Descricao, u"Clicada"_s);
    EXPECT_EQ(analytics.Eventos[0].Detalhes, u"Painel de Notificações"_s);
}

} // namespace

#endif
