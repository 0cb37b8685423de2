/*
 * Puts one local server under load from the same process and judges how much slower its record
 * fetches get. The first benchmark runs the fetch routine alone, the second runs the same routine
 * while other connections are held open, and each leaves its figures in a global result. A
 * callback given to the runner in main compares the two globals after the fact and picks the exit
 * code, so both benchmarks must have run for a verdict. Server, table and login token live in one
 * shared object that main builds up front, outside the timed part.
 */
#include "BenchLocalServer.h"
#include "platform/DataPacket.h"

#include <QtEndian>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

// Many clients at once on loopback: 20 clients make 200 fetches each, first alone, then while
// 500 notification long polls stay open and 100 sockets sit idle (reopened as the server closes
// them). No call may fail, and the 99th percentile of the fetches under that load stays within
// 3 times that of the same fetches alone.
namespace {

constexpr int kClients = 20;
constexpr int kFetchesPerClient = 200;
constexpr int kPolls = 500;
constexpr int kIdle = 100;
constexpr double kMaxP99Ratio = 3.0;

// The provider name must match the first argument of each fetch and the name in the published
// event; the table is the one created by the TLoadServer constructor.
const char* const kProviders = R"({"providers": {
  "dspBenchCliente": {
    "sql": "SELECT c.cliente_id, c.nome, c.cidade, c.limite, c.desde FROM bench_cliente c",
    "orderBy": "c.cliente_id",
    "table": "bench_cliente",
    "keyFields": ["CLIENTE_ID"]
  }
}})";

struct TResult
{
    double p50 = 0, p99 = 0, seconds = 0;
    int errors = 0;
    std::string firstError;
};

// Filled by the two benchmarks and read by the verdict in main, where a p99 still at 0 means that
// benchmark did not run.
TResult g_quiet, g_loaded;
// Stays at -1 until the loaded run counts its polls; the verdict asks for exactly 0, so an
// uncounted run does not pass.
int g_pollErrors = -1;

class TLoadServer
{
public:
    static TLoadServer& instance()
    {
        // Built on the first call and shared afterwards; if the constructor throws, the next call
        // tries again.
        static TLoadServer s;
        return s;
    }
    int port() const { return m_port; }
    const std::string& token() const { return m_token; }
    TBenchLocalServer& server() { return m_server; }

private:
    // The order matters: the table is filled before the server starts, and the login needs the
    // port that is known only after start().
    TLoadServer() : m_server(kProviders, u"bench-carga.json"_s)
    {
        TBenchLocalServer::exec(m_server.db(), "DROP TABLE IF EXISTS bench_cliente");
        TBenchLocalServer::exec(m_server.db(),
                                "CREATE TABLE bench_cliente (cliente_id integer PRIMARY KEY, nome varchar(60) NOT NULL, "
                                "cidade varchar(40), limite numeric(12,2), desde date)");
        // Row 7 becomes 'Cliente 7', 'Cidade 7', 10.50, 2020-01-08. Each name starts with 'Cliente
        // ', so the LIKE in the fetches filters nothing out.
        TBenchLocalServer::exec(m_server.db(),
                                "INSERT INTO bench_cliente SELECT g, 'Cliente ' || g, 'Cidade ' || (g % 50), g * 1.5, "
                                "date '2020-01-01' + g FROM generate_series(1, 5000) g");
        m_server.start();
        // Takes the text after the last colon, so a scheme or host in front of the port does no
        // harm.
        m_port = m_server.address().section(u':', -1).toInt();
        httplib::Client c("127.0.0.1", m_port);
        auto r = c.Post("/rest/Login/Login", json::array({"bench", TBenchLocalServer::password.toStdString()}).dump(),
                        "application/json");
        if (!r || r->status != 200)
            throw Exception(u"Login do bench recusado."_s);
        m_token = json::parse(r->body)["result"][0].get<std::string>();
    }
    TBenchLocalServer m_server;
    int m_port = 0;
    std::string m_token;
};

// Returns a connected blocking socket that the caller must close, or -1 when the connection fails.
int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// 20 clients, each on its own keep-alive connection, fetching pages of 50 customers.
TResult runFetches()
{
    auto& s = TLoadServer::instance();
    std::vector<double> latencies;
    std::mutex mutex;
    TResult result;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    // The client number is copied into each thread because the loop variable moves on; the rest is
    // captured by reference and outlives the threads, which are joined below.
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", s.port());
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true); // as the desktop client (libcurl) does
            http.set_read_timeout(60, 0);
            const httplib::Headers h{{"Authorization", "Bearer " + s.token()}};
            std::vector<double> own;
            int errors = 0;
            std::string firstError;
            for (int i = 0; i < kFetchesPerClient; ++i) {
                // Spreads the start keys in steps of 7: fetch 1 of client 0 starts after 7, and
                // the 700th overall wraps to 0. The highest start is 4893, which leaves 107 rows,
                // so a page of 50 is full every time.
                const int from = (c * kFetchesPerClient + i) * 7 % 4900;
                const json args = {"dspBenchCliente", 50, 0, "", json::array(),
                                   "(#CLIENTE_ID# > " + std::to_string(from) + ") AND (#NOME# LIKE 'Cliente %')"};
                const auto t0 = std::chrono::steady_clock::now();
                auto r = http.Post("/rest/DataSnap/GetRecords", h, args.dump(), "application/json");
                own.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                // The order of the tests keeps a missing response from being dereferenced and a
                // short body from being read. The first four bytes are the little-endian row
                // count, so 32 00 00 00 passes as 50.
                if (!r || r->status != 200 || r->body.size() < 4 || qFromLittleEndian<qint32>(r->body.data()) != 50) {
                    if (errors++ == 0)
                        firstError = r ? std::to_string(r->status) + " " + r->body.substr(0, 200) : httplib::to_string(r.error());
                }
            }
            // Samples are merged once per thread, after its last fetch, so waiting for the lock
            // adds nothing to a measured latency.
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), own.begin(), own.end());
            result.errors += errors;
            if (result.firstError.empty())
                result.firstError = firstError;
        });
    for (std::thread& t : clients)
        t.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    result.p50 = latencies[latencies.size() / 2];
    // With 4,000 samples this is index 3960, which leaves 39 slower ones; the min keeps the index
    // inside the vector.
    result.p99 = latencies[std::min(latencies.size() - 1, size_t(double(latencies.size()) * 0.99))];
    return result;
}

void report(benchmark::State& state, const TResult& r)
{
    state.SetIterationTime(r.seconds);
    state.counters["p50_ms"] = r.p50;
    state.counters["p99_ms"] = r.p99;
    state.counters["erros"] = r.errors;
    if (r.errors > 0)
        state.SkipWithError(("busca falhou: " + r.firstError).c_str());
}

void BM_BuscasSozinhas(benchmark::State& state)
{
    for (auto _ : state) {
        g_quiet = runFetches();
        report(state, g_quiet);
    }
}
BENCHMARK(BM_BuscasSozinhas)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_BuscasComPollsEConexoesOciosas(benchmark::State& state)
{
    auto& s = TLoadServer::instance();
    for (auto _ : state) {
        // The long polls, each on its own connection, as every desktop client keeps one.
        const std::string poll = "GET /events?timeout=50&category=demo HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                                 s.token() + "\r\n\r\n";
        std::vector<int> polls;
        for (int i = 0; i < kPolls; ++i) {
            const int fd = connectTo(s.port());
            // A poll counts as open only if its whole request was sent; MSG_NOSIGNAL turns a
            // closed peer into an error return instead of a SIGPIPE that would end the process.
            if (fd >= 0 && ::send(fd, poll.data(), poll.size(), MSG_NOSIGNAL) == ssize_t(poll.size()))
                polls.push_back(fd);
        }
        // Idle sockets that never send a byte, opened again whenever the server drops one.
        std::atomic<bool> stop{false};
        std::thread idle([&] {
            std::vector<int> fds;
            while (!stop) {
                for (auto it = fds.begin(); it != fds.end();) {
                    pollfd p{*it, POLLIN, 0};
                    char b;
                    // Readable with nothing to receive means the server closed the socket. Both
                    // calls return at once, so one quiet socket does not hold up the others.
                    if (::poll(&p, 1, 0) > 0 && ::recv(*it, &b, 1, MSG_DONTWAIT) <= 0) {
                        ::close(*it);
                        it = fds.erase(it);
                    } else {
                        ++it;
                    }
                }
                // Refills to 100; a failed connection ends this round and the next one tries again
                // after 50 ms.
                while (fds.size() < size_t(kIdle)) {
                    const int fd = connectTo(s.port());
                    if (fd < 0)
                        break;
                    fds.push_back(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            for (int fd : fds)
                ::close(fd);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        g_loaded = runFetches();
        // No poll was refused or dropped while the fetches ran.
        g_pollErrors = kPolls - int(polls.size());
        // Before the event is published, a readable poll was answered or closed early. With 498
        // polls sent and one of them readable, the total is 2 + 1 = 3.
        for (int fd : polls) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0)
                ++g_pollErrors;
        }
        // The thread uses locals of this function by reference, so it must be stopped and joined
        // before they go out of scope; it closes its own sockets on the way out.
        stop = true;
        idle.join();
        // Every poll answers the event and is then closed.
        s.server().localServer().events().publish(u"demo"_s, u"bench"_s, u"dspBenchCliente"_s);
        for (int fd : polls)
            ::close(fd);
        report(state, g_loaded);
        state.counters["polls_com_erro"] = g_pollErrors;
        if (g_pollErrors > 0)
            state.SkipWithError("polls recusados ou encerrados durante a carga");
    }
}
BENCHMARK(BM_BuscasComPollsEConexoesOciosas)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Exit code 1 means a benchmark left no figures, for example when a filter skipped it, and 2
    // means a limit was broken. With 4 ms alone, up to 12 ms under load passes.
    return rodarBenchmarks(argc, argv, [] { TLoadServer::instance(); }, [] {
        if (g_quiet.p99 <= 0 || g_loaded.p99 <= 0)
            return 1;
        const double ratio = g_loaded.p99 / g_quiet.p99;
        const bool ok = ratio <= kMaxP99Ratio && g_quiet.errors == 0 && g_loaded.errors == 0 && g_pollErrors == 0;
        std::printf("%d clientes x %d buscas: p99 sozinhas %.2f ms (p50 %.2f), com %d polls e %d conexões ociosas "
                    "%.2f ms (p50 %.2f); razão %.2f (máximo %.1f); erros %d/%d, polls com erro %d: %s\n",
                    kClients, kFetchesPerClient, g_quiet.p99, g_quiet.p50, kPolls, kIdle, g_loaded.p99, g_loaded.p50,
                    ratio, kMaxP99Ratio, g_quiet.errors, g_loaded.errors, g_pollErrors, ok ? "ok" : "ACIMA DO LIMITE");
        return ok ? 0 : 2;
    });
}
