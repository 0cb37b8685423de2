#pragma once

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include "ACTeste.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace parreserve {

// The booking export on loopback HTTPS (its certificate issued at test start by a throwaway
// authority): GET of Caminho answers the export registered for the PIN and the period, an empty
// <reservas/> for another; "/antigo" redirects to the export with its query; a scenario set
// answers HTTP 500, a body that is no XML or a document of another root instead.
class TParReserve
{
public:
    static constexpr const char* Caminho = "/v3/migracao.aspx";
    enum class TCenario { Normal, Erro500, NaoXML, OutraRaiz };
    struct TPedido
    {
        std::string Caminho;
        std::multimap<std::string, std::string> Parametros; // decoded
        std::string Alvo;                                   // as it arrived
    };

    explicit TParReserve(const TACTeste& AC)
    {
        TACTeste::TEmitido servidor = AC.Emitir("Exportacao de teste", "127.0.0.1", 2000);
        srv = std::make_unique<httplib::SSLServer>([&](SSL_CTX& ctx) {
            SSL_CTX_use_certificate(&ctx, servidor.cert);
            SSL_CTX_use_PrivateKey(&ctx, servidor.chave);
            SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
            return true;
        });
        srv->Get(Caminho, [this](const httplib::Request& req, httplib::Response& res) { atender(req, res); });
        srv->Get("/antigo", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", std::string(Caminho) + "?" + req.target.substr(req.target.find('?') + 1));
        });
        porta = srv->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { srv->listen_after_bind(); });
        while (!srv->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TParReserve()
    {
        srv->stop();
        thread.join();
    }

    QString endereco(const char* caminho = Caminho) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(porta).arg(QLatin1String(caminho));
    }
    // The export for that PIN and period ("yyyymmdd").
    void exportar(const std::string& PIN, const std::string& Inicio, const std::string& Fim, const std::string& Xml)
    {
        std::lock_guard lock(m);
        exportacoes[PIN + '|' + Inicio + '|' + Fim] = Xml;
    }
    void cenario(TCenario c)
    {
        std::lock_guard lock(m);
        FCenario = c;
    }
    std::vector<TPedido> pedidos()
    {
        std::lock_guard lock(m);
        return FPedidos;
    }

    int porta = 0;

private:
    void atender(const httplib::Request& req, httplib::Response& res)
    {
        std::lock_guard lock(m);
        TPedido p{req.path, {}, req.target};
        for (const auto& [k, v] : req.params)
            p.Parametros.emplace(k, v);
        FPedidos.push_back(p);
        switch (FCenario) {
        case TCenario::Erro500:
            res.status = 500;
            res.set_content("Erro interno", "text/plain");
            return;
        case TCenario::NaoXML:
            res.set_content("<html><body>Manuten", "text/html");
            return;
        case TCenario::OutraRaiz:
            res.set_content("<erro>PIN inválido</erro>", "text/xml; charset=utf-8");
            return;
        case TCenario::Normal: break;
        }
        const auto valor = [&](const char* n) { return req.has_param(n) ? req.get_param_value(n) : std::string(); };
        const auto e = exportacoes.find(valor("PIN") + '|' + valor("INI") + '|' + valor("FIM"));
        res.set_content(e == exportacoes.end() ? std::string("<reservas/>") : e->second, "text/xml; charset=utf-8");
    }

    std::unique_ptr<httplib::SSLServer> srv;
    std::thread thread;
    std::mutex m;
    std::map<std::string, std::string> exportacoes;
    std::vector<TPedido> FPedidos;
    TCenario FCenario = TCenario::Normal;
};

// The authority the download trusts in the tests, its certificate in a PEM file.
struct TAutoridadeReserve
{
    TACTeste ac{"AC Exportacao de Teste"};
    QTemporaryDir pasta;
    QString pem = QDir(pasta.path()).filePath(QStringLiteral("reserve.pem"));
    TAutoridadeReserve() { ac.GravarPEM(pem); }
};

inline TAutoridadeReserve& AutoridadeReserve()
{
    static TAutoridadeReserve a;
    return a;
}

} // namespace parreserve
