/*
 * Runs an HTTP server on a free loopback port so that lookup tests can script answers and count
 * requests. The constructor returns once the server accepts connections; from then on requests are
 * handled on httplib's threads while the test thread fills the tables by code. Both sides meet in
 * those maps under one mutex, and a request reads them when it arrives and again after its delay.
 * Setting up a code therefore has to come before the request it should affect.
 */
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A loopback postal-code service: "/ws/<code>/json/" answers the address of a known code, {"erro":
// true} for an unknown one, a malformed or empty body, another status or a delayed answer for codes marked so, and counts
// the requests per code.
class TParCEP
{
public:
    struct TEndereco
    {
        std::string logradouro, bairro, localidade, uf, ibge;
    };

    TParCEP()
    {
        server.Get(R"(/ws/([^/]*)/json/)", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string cep = req.matches[1];
            int atraso = 0;
            std::string corpo;
            {
                std::lock_guard lock(m);
                // Counted before the delay, so a test can wait for the count to reach 1 and know
                // that the answer is still pending.
                ++pedidos[cep];
                if (const auto a = atrasos.find(cep); a != atrasos.end())
                    atraso = a->second;
                // A malformed mark wins over a known address. Known codes need at least five
                // characters, because substr(5) throws on shorter ones: "01001000" becomes
                // "01001-000".
                if (malformados.count(cep))
                    corpo = "{\"cep\": \"" + cep + "\", \"logradouro\": ";
                else if (const auto e = enderecos.find(cep); e != enderecos.end())
                    corpo = "{\n  \"cep\": \"" + cep.substr(0, 5) + "-" + cep.substr(5) + "\",\n  \"logradouro\": \"" +
                            e->second.logradouro + "\",\n  \"complemento\": \"\",\n  \"unidade\": \"\",\n  \"bairro\": \"" +
                            e->second.bairro + "\",\n  \"localidade\": \"" + e->second.localidade + "\",\n  \"uf\": \"" +
                            e->second.uf + "\",\n  \"ibge\": \"" + e->second.ibge + "\",\n  \"gia\": \"\"\n}";
                else
                    corpo = "{\n  \"erro\": true\n}";
            }
            // Sleeps with the mutex released, so other requests and the test's own calls go on
            // meanwhile.
            if (atraso > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
            {
                std::lock_guard lock(m);
                if (const auto st = situacoes.find(cep); st != situacoes.end())
                    res.status = st->second;
                // Clearing comes last, so an empty mark overrides a malformed, known or unknown
                // body.
                if (vazios.count(cep))
                    corpo.clear();
            }
            res.set_content(corpo, "application/json; charset=utf-8");
        });
        porta = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // The destructor's stop() acts on a running server, so construction waits until the
        // listening thread has got that far.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TParCEP()
    {
        server.stop();
        // Joined before the members go: the thread uses them, and destroying a joinable
        // std::thread ends the program.
        thread.join();
    }

    QString endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta); }
    void conhecer(const std::string& cep, TEndereco e)
    {
        std::lock_guard lock(m);
        enderecos[cep] = std::move(e);
    }
    void atrasar(const std::string& cep, int ms)
    {
        std::lock_guard lock(m);
        atrasos[cep] = ms;
    }
    void malformar(const std::string& cep)
    {
        std::lock_guard lock(m);
        malformados[cep] = true;
    }
    // Answers with that status (the body as usual).
    void situacao(const std::string& cep, int status)
    {
        std::lock_guard lock(m);
        situacoes[cep] = status;
    }
    void esvaziar(const std::string& cep)
    {
        std::lock_guard lock(m);
        vazios[cep] = true;
    }
    int pedidosDe(const std::string& cep)
    {
        std::lock_guard lock(m);
        const auto it = pedidos.find(cep);
        return it == pedidos.end() ? 0 : it->second;
    }
    int totalPedidos()
    {
        std::lock_guard lock(m);
        int n = 0;
        for (const auto& [c, q] : pedidos)
            n += q;
        return n;
    }

    httplib::Server server;
    int porta = 0;
    std::thread thread;

private:
    std::mutex m;
    std::map<std::string, TEndereco> enderecos;
    std::map<std::string, int> atrasos;
    std::map<std::string, int> pedidos;
    std::map<std::string, bool> malformados;
    std::map<std::string, bool> vazios;
    std::map<std::string, int> situacoes;
};
