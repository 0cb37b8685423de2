/*
 * Runs THttpClient against a real HTTP server on loopback, so connection reuse, error statuses and
 * transport failures are seen end to end. Each test builds its own TServidorLocal, takes a client
 * configuration aimed at its port and posts to a route that echoes, returns a chosen status or
 * stalls. An HTTP error status is expected back as an ordinary response, while an exchange that
 * yields no response must throw EHttpError.
 */
#include "platform/HttpClient.h"
#include "support/QtPrinters.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A loopback server on a free port, serving on its own thread while the test lives.
class TServidorLocal
{
public:
    TServidorLocal()
    {
        server.Post("/eco", [](const httplib::Request& req, httplib::Response& res) {
            // Sends the caller's source port back, which lets a test tell a reused connection from
            // a new one.
            res.set_header("X-Porta-Cliente", std::to_string(req.remote_port));
            res.set_header("X-Autorizacao", req.get_header_value("Authorization"));
            res.set_content(req.body, "application/octet-stream");
        });
        server.Post("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("corpo " + std::string(req.matches[1]), "text/plain");
        });
        server.Post("/lento", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            res.set_content("tarde", "text/plain");
        });
        // 1 << 20 is 1048576 bytes, so the 100000-byte echo fits well within the limit.
        server.set_payload_max_length(1 << 20);
        // Binding happens before the thread starts, so the port is already known when config()
        // reads it.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits for the accept loop, so that neither a request nor the destructor's stop() can
        // come before it.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TServidorLocal()
    {
        // stop() makes listen_after_bind() return; without it join() would block for good.
        server.stop();
        thread.join();
    }

    THttpClientConfig config(int transferTimeoutMs = 60000) const
    {
        THttpClientConfig c;
        c.https = false;
        c.host = u"127.0.0.1"_s;
        c.port = port;
        c.transferTimeoutMs = transferTimeoutMs;
        return c;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

TEST(HttpClient, MantemAConexaoEntreChamadasECabecalhos)
{
    TServidorLocal s;
    THttpClient client(s.config());
    const THttpHeaders headers{{"Authorization", "Bearer abc"}};
    const THttpResponse a = client.Post("/eco", "um", headers);
    const THttpResponse b = client.Post("/eco", QByteArray(100000, 'x'), headers);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(b.status, 200);
    EXPECT_EQ(a.body, QByteArray("um"));
    EXPECT_EQ(b.body.size(), 100000);
    // Looked up in lower case although the server sent X-Autorizacao: header names must match
    // regardless of case.
    EXPECT_EQ(a.header("x-autorizacao"), QByteArray("Bearer abc"));
    EXPECT_EQ(a.header("Content-Type"), QByteArray("application/octet-stream"));
    // Two missing headers would compare equal, so the port must be present before the comparison
    // means anything.
    ASSERT_FALSE(a.header("X-Porta-Cliente").isEmpty());
    // The same client port: the second call went over the kept connection.
    EXPECT_EQ(a.header("X-Porta-Cliente"), b.header("X-Porta-Cliente"));
}

TEST(HttpClient, StatusDeErroVoltaComoResposta)
{
    TServidorLocal s;
    THttpClient client(s.config());
    for (int status : {403, 404, 407, 500, 503}) {
        const THttpResponse r = client.Post("/status/" + QByteArray::number(status), {}, {});
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, "corpo " + QByteArray::number(status));
    }
}

TEST(HttpClient, TempoEsgotadoESemResposta)
{
    TServidorLocal s;
    // The client gives up after 1000 ms, well before /lento answers at 2500 ms.
    THttpClient client(s.config(1000));
    try {
        client.Post("/lento", {}, {});
        FAIL() << "no time-out";
    } catch (const EHttpError& e) {
        // Status 0 marks a failure with no HTTP response, unlike the 403 or 500 that come back as
        // results.
        EXPECT_EQ(e.status(), 0);
        EXPECT_FALSE(e.lastError().isEmpty());
    }
    // The kept handle still serves after a failed exchange.
    EXPECT_EQ(client.Post("/eco", "depois", {}).body, QByteArray("depois"));
}

TEST(HttpClient, ServidorAusente)
{
    int porta = 0;
    {
        TServidorLocal s;
        // Leaving this block stops the server, so the port kept here was valid but no longer has a
        // listener.
        porta = s.port;
    }
    THttpClientConfig c;
    c.https = false;
    c.host = u"127.0.0.1"_s;
    c.port = porta;
    THttpClient client(c);
    EXPECT_THROW(client.Post("/eco", {}, {}), EHttpError);
}

TEST(HttpClient, HttpsExigeCertificadoValido)
{
    // A plain HTTP server behind an https:// address: the TLS handshake fails, nothing is sent in clear.
    TServidorLocal s;
    THttpClientConfig c = s.config();
    c.https = true;
    THttpClient client(c);
    try {
        client.Post("/eco", "segredo", {});
        FAIL();
    } catch (const EHttpError& e) {
        EXPECT_EQ(e.status(), 0);
    }
}

} // namespace
