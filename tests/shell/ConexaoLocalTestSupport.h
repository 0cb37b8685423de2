#pragma once

#include "LocalTestServer.h"

#include "platform/HttpClient.h"
#include "shell/ClientConnectionRest.h"
#include "shell/Notificacoes.h"
#include "support/Aguardar.h"

#include <QThread>
#include <atomic>
#include <memory>

// Logs the connection in to the local test server (or to another server on its database).
inline void ConectarLocal(TClientConnectionRest& c, const QString& usuario, const QByteArray& senha,
                          const TLocalServer* servidor = nullptr)
{
    const TLocalServer& s = servidor ? *servidor : LocalTestServer::instance().server();
    c.SetEmissor(s.settings().issuer);
    c.ConfigurarConexao(s.address());
    c.Login(usuario, QString::fromLatin1(senha));
}

// The notification poll of the local test server for one user, started; once built, its poll has
// reached the server and holds its position, so a notice published afterwards is delivered.
class TSondagemLocal
{
public:
    TSondagemLocal(const QString& usuario, const QByteArray& senha, const QString& schema,
                   TNotificacoesThread::TEntregar entregar)
    {
        LocalTestServer& server = LocalTestServer::instance();
        const TConfigNotificacoes config{QStringLiteral("http://") + server.address(),
                                         "Bearer " + server.login(usuario, senha), schema};
        m_thread = std::make_unique<TNotificacoesThread>(config, std::move(entregar));
        m_thread->Transporte = [this](const QByteArray& url, const THttpHeaders& h, const THttpClient::TProgress& p) {
            ++Polls;
            return m_http.GetUrl(url, h, p);
        };
        m_thread->PausaAposFalhaMs = 200;
        m_thread->start();
        Iniciada = Aguardar([this] { return Polls > 0; }, 15000);
        QThread::msleep(300);
    }

    std::atomic<int> Polls = 0;
    bool Iniciada = false;

private:
    THttpClient m_http{THttpClientConfig{}};
    std::unique_ptr<TNotificacoesThread> m_thread;
};
