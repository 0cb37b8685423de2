/*
 * Checks how the JSON answer to a notification poll becomes delivered notices plus a position for
 * the next poll, and how the polling thread gets its settings, builds its address and paces
 * itself. A table of raw bodies is fed to ProcessarResposta, which passes events to a callback and
 * returns the new position, or throws Exception when the answer cannot be used. Separate tests
 * take the flag for new events, the clock limit in TRespostaEventos::Ler, the environment
 * variables and the wait after a failed poll. Parsing is called directly, and the one thread that
 * is started gets a lambda as its transport.
 */
#include "shell/Notificacoes.h"
#include "shell/RespostaEventos.h"

#include "support/QtPrinters.h"

#include <QThread>
#include <atomic>
#include <limits>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One answer body with the position held before it and what must come out. The category is not
// part of a row, because the test passes "demo" for every case.
struct TCasoResposta
{
    const char* nome;
    QByteArray corpo;
    qint64 antes;
    qint64 depois;      // -1: the poll fails
    // Compared as a whole list, so the order and the number of deliveries count, not just their
    // presence.
    QStringList entregues; // "providers|user"
};

// Traced example: OutOfOrderKeepsTheGreatest starts at 5 and has no server timestamp, so the
// events decide; 12 then 10 gives 12, while the notices keep the order of the body. In
// RepeatsHandedOnOnce, user u with dspA appears at 2 and 3 but is delivered once; the same
// provider for user v is a separate notice.
const TCasoResposta casosResposta[] = {
    {"TimedOutTakesTheServersPosition", R"({"error":"","timeout":"timeout","timestamp":42,"events":[]})", 7, 42, {}},
    {"EventsInOrder",
     R"({"error":"","timeout":"","timestamp":9,"events":[
        {"timestamp":8,"category":"demo","data":{"UserID":"u1","Providers":"dspA,evtX"}},
        {"timestamp":9,"category":"demo","data":{"UserID":"u2","Providers":"dspB"}}]})",
     0, 9, {u"dspA,evtX|u1"_s, u"dspB|u2"_s}},
    {"OutOfOrderKeepsTheGreatest",
     R"({"error":"","timeout":"","events":[
        {"timestamp":12,"category":"demo","data":{"UserID":"u1","Providers":"dspA"}},
        {"timestamp":10,"category":"demo","data":{"UserID":"u1","Providers":"dspB"}}]})",
     5, 12, {u"dspA|u1"_s, u"dspB|u1"_s}},
    {"OtherCategorySkipped",
     R"({"error":"","timeout":"","events":[{"timestamp":3,"category":"outra","data":{"UserID":"u","Providers":"dspA"}}]})",
     1, 3, {}},
    {"ErrorFails", R"({"error":"Categoria não permitida.","timeout":"","timestamp":0,"events":[]})", 4, -1, {}},
    {"BlankFails", "  \n", 4, -1, {}},
    {"UnreadableFails", "<html>502</html>", 4, -1, {}},
    // The position never passes the server's own, and what is no position does not count.
    {"PositionWithinTheServers",
     R"({"error":"","timeout":"","timestamp":10,"events":[
        {"timestamp":9223372036854775807,"category":"demo","data":{"UserID":"u","Providers":"dspA"}}]})",
     4, 10, {u"dspA|u"_s}},
    {"NoPositionIgnored",
     R"({"error":"","timeout":"","events":[
        {"timestamp":-5,"category":"demo","data":{"UserID":"u","Providers":"dspA"}},
        {"timestamp":18446744073709551615,"category":"demo","data":{"UserID":"u","Providers":"dspB"}},
        {"timestamp":"9","category":"demo","data":{"UserID":"u","Providers":"dspC"}}]})",
     4, 4, {u"dspA|u"_s, u"dspB|u"_s, u"dspC|u"_s}},
    {"TimedOutWithoutAPositionKeepsOurs", R"({"error":"","timeout":"timeout","timestamp":-1,"events":[]})", 7, 7, {}},
    {"RepeatsHandedOnOnce",
     R"({"error":"","timeout":"","timestamp":3,"events":[
        {"timestamp":2,"category":"demo","data":{"UserID":"u","Providers":"dspA"}},
        {"timestamp":3,"category":"demo","data":{"UserID":"u","Providers":"dspA"}},
        {"timestamp":3,"category":"demo","data":{"UserID":"v","Providers":"dspA"}}]})",
     0, 3, {u"dspA|u"_s, u"dspA|v"_s}},
    // A position far past any clock would silence the notices for good: refused, ours kept,
    // the events still handed on.
    {"TimedOutAtTheTopOfTheRangeKeepsOurs",
     R"({"error":"","timeout":"timeout","timestamp":9223372036854775807,"events":[]})", 7, 7, {}},
    {"EventAtTheTopOfTheRangeKeepsOurs",
     R"({"error":"","timeout":"","timestamp":9223372036854775807,"events":[
        {"timestamp":9223372036854775807,"category":"demo","data":{"UserID":"u","Providers":"dspA"}}]})",
     7, 7, {u"dspA|u"_s}},
    {"FarFutureEventDoesNotMoveThePosition",
     R"({"error":"","timeout":"","events":[
        {"timestamp":20,"category":"demo","data":{"UserID":"u","Providers":"dspA"}},
        {"timestamp":4611686018427387904,"category":"demo","data":{"UserID":"u","Providers":"dspB"}}]})",
     7, 20, {u"dspA|u"_s, u"dspB|u"_s}},
    {"NestedTooDeepFails", QByteArray(R"({"events":)") + QByteArray(100, '[') + QByteArray(100, ']') + "}", 4, -1, {}},
};

class NotificacoesResposta : public testing::TestWithParam<TCasoResposta> {};

// A row with a negative depois must throw; for the others the returned position is compared.
TEST_P(NotificacoesResposta, ReadsTheAnswer)
{
    const TCasoResposta& c = GetParam();
    QStringList entregues;
    // Joins both arguments into the "providers|user" form of the table, so a delivery can be
    // compared as one string.
    const auto entregar = [&](const QString& p, const QString& u) { entregues << p + u'|' + u; };
    if (c.depois < 0) {
        EXPECT_THROW(TNotificacoesThread::ProcessarResposta(c.corpo, u"demo"_s, c.antes, entregar), Exception);
    } else {
        EXPECT_EQ(TNotificacoesThread::ProcessarResposta(c.corpo, u"demo"_s, c.antes, entregar), c.depois);
    }
    // Runs after both branches: a body that throws must not have delivered a notice before
    // failing.
    EXPECT_EQ(entregues, c.entregues);
}

// The row's name becomes the test's suffix, so it must be unique in the table and hold only
// characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Casos, NotificacoesResposta, testing::ValuesIn(casosResposta),
                         [](const auto& info) { return std::string(info.param.nome); });

// The optional last argument reports whether an answer brought an event past the position already
// held. It is separate from the returned position, which can advance without news.
TEST(Notificacoes, OnlyNewPositionsCountAsNews)
{
    const auto nada = [](const QString&, const QString&) {};
    // Seen from 5, the demo event at 8 is new. Seen from 9, neither 8 nor 9 is, and the position
    // stays at 9.
    const QByteArray corpo = R"({"error":"","timeout":"","timestamp":9,"events":[
        {"timestamp":8,"category":"demo","data":{"UserID":"u","Providers":"dspA"}},
        {"timestamp":9,"category":"outra","data":{"UserID":"u","Providers":"dspA"}}]})";
    bool novos = false;
    EXPECT_EQ(TNotificacoesThread::ProcessarResposta(corpo, u"demo"_s, 5, nada, &novos), 9);
    EXPECT_TRUE(novos);
    // The same events again, already seen: nothing new, and the next poll is paced.
    EXPECT_EQ(TNotificacoesThread::ProcessarResposta(corpo, u"demo"_s, 9, nada, &novos), 9);
    // The flag was still true from the call before, so false here shows that the call writes it in
    // both directions.
    EXPECT_FALSE(novos);
    // A timeout moves the position from 9 to 12 with no events, which must not count as news.
    EXPECT_EQ(TNotificacoesThread::ProcessarResposta(R"({"error":"","timeout":"timeout","timestamp":12,"events":[]})",
                                                     u"demo"_s, 9, nada, &novos),
              12);
    EXPECT_FALSE(novos);
    // An event at a refused position is handed on but is no news: the next poll is paced.
    EXPECT_EQ(TNotificacoesThread::ProcessarResposta(R"({"error":"","timeout":"","events":[
        {"timestamp":9223372036854775807,"category":"demo","data":{"UserID":"u","Providers":"dspA"}}]})",
                                                     u"demo"_s, 9, nada, &novos),
              9);
    EXPECT_FALSE(novos);
}

// Positions are the server's clock in milliseconds: up to a day ahead of ours (or of the last good
// one, when that is later) passes, beyond that is refused.
TEST(Notificacoes, PositionBoundedByTheClock)
{
    // A fixed clock is handed to Ler, so the limits checked here do not depend on the machine's
    // time.
    const qint64 agora = 1'700'000'000'000;
    const qint64 dia = TRespostaEventos::ToleranciaPosicaoMs;
    // The answer is a timeout without events, which leaves the server's timestamp as the only
    // thing that can move the position.
    const auto ler = [](qint64 posicao, qint64 antes, qint64 relogio) {
        const QByteArray corpo = R"({"error":"","timeout":"timeout","timestamp":)" + QByteArray::number(posicao) +
                                 R"(,"events":[]})";
        return TRespostaEventos::Ler(corpo, u"demo"_s, antes, relogio);
    };
    // The limit is inclusive: exactly one tolerance ahead is accepted, and PosicaoRecusada stays
    // at -1 when nothing was refused.
    EXPECT_EQ(ler(agora + dia, 0, agora).Posicao, agora + dia);
    EXPECT_EQ(ler(agora + dia, 0, agora).PosicaoRecusada, -1);
    // One millisecond past the limit keeps the old position, 5, and reports the refused value
    // apart from it.
    const TRespostaEventos recusada = ler(agora + dia + 1, 5, agora);
    EXPECT_EQ(recusada.Posicao, 5);
    EXPECT_EQ(recusada.PosicaoRecusada, agora + dia + 1);
    // A server whose clock runs ahead of ours keeps working from its own position.
    EXPECT_EQ(ler(agora + 3 * dia / 2, agora + dia, agora).Posicao, agora + 3 * dia / 2);
    // Near the top of the range nothing overflows.
    EXPECT_EQ(ler(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() - 1, agora).Posicao,
              std::numeric_limits<qint64>::max());
}

TEST(Notificacoes, PollAddressAndHeaders)
{
    // A value left in the environment would replace the address passed in and break the first two
    // checks.
    qunsetenv("NOTIFICATION_SERVER_URL");
    TConfigNotificacoes c = TConfigNotificacoes::Ler(u"demo"_s, u"http://127.0.0.1:9"_s, "Bearer abc");
    EXPECT_EQ(c.URLBase, u"http://127.0.0.1:9"_s);
    EXPECT_EQ(c.Autorizacao, QByteArray("Bearer abc"));

    // The spaces around the address are deliberate: the result must come out trimmed.
    qputenv("NOTIFICATION_SERVER_URL", " https://avisos.exemplo ");
    qunsetenv("NOTIFICATION_AUTH");
    c = TConfigNotificacoes::Ler(u"demo"_s, u"http://127.0.0.1:9"_s, "Bearer abc");
    // Removed as soon as Ler has read it, so that a failing check below cannot leave it set for
    // later tests.
    qunsetenv("NOTIFICATION_SERVER_URL");
    EXPECT_EQ(c.URLBase, u"https://avisos.exemplo"_s);
    // The connection's own "Bearer abc" must not travel to an address that came from the
    // environment.
    EXPECT_TRUE(c.Autorizacao.isEmpty()) << "sent empty when only the address is set";

    // Never started; it serves only to build addresses from the settings.
    TNotificacoesThread t(c, [](const QString&, const QString&) {});
    // Position 0 means none is known yet, so since_time is left out; any real position is
    // appended, as the next check shows.
    EXPECT_EQ(t.URL(0), QByteArray("https://avisos.exemplo/events?timeout=55&category=demo"));
    EXPECT_EQ(t.URL(1734390000123), QByteArray("https://avisos.exemplo/events?timeout=55&category=demo&since_time=1734390000123"));
}

// The first poll goes out at once and fails; the second must hold back for PausaAposFalhaMs.
TEST(Notificacoes, AFailedPollWaitsBeforeTheNext)
{
    TConfigNotificacoes c{u"http://x"_s, "Bearer t", u"demo"_s};
    // Atomic because the lambdas count on the polling thread while the test reads from its own.
    std::atomic<int> polls = 0;
    std::atomic<int> entregues = 0;
    // Declared after the counters, so it is destroyed before the variables its lambdas refer to.
    TNotificacoesThread t(c, [&](const QString&, const QString&) { ++entregues; });
    // Set before start(), as is the transport, so the first poll already finds both in place.
    t.PausaAposFalhaMs = 1500;
    // The status is 200 and only the body carries an error, so the failure has to be recognised
    // from the answer's content.
    t.Transporte = [&](const QByteArray&, const THttpHeaders& h, const THttpClient::TProgress&) {
        EXPECT_EQ(h.value(0).second, QByteArray("Bearer t"));
        ++polls;
        return THttpResponse{200, {}, R"({"error":"falhou","timeout":"","events":[]})"};
    };
    t.start();
    // 700 ms is long enough for the first poll and ends about 800 ms before the 1500 ms pause
    // would allow another.
    QThread::msleep(700);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(entregues, 0);
}

} // namespace
