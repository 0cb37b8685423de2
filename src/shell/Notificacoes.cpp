#include "shell/Notificacoes.h"

#include "data/JSONHelpers.h"
#include "data/Refresher.h"
#include "platform/SiLogger.h"
#include "shell/BaseClientConnectionData.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

qint64 inteiroDe(const json& o, const char* membro)
{
    const auto it = o.find(membro);
    return it != o.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

std::unique_ptr<TNotificacoes>& instanciaNotificacoes()
{
    static std::unique_ptr<TNotificacoes> i;
    return i;
}

} // namespace

TConfigNotificacoes TConfigNotificacoes::Ler(const QString& Schema, const QString& URLPadrao,
                                             const QByteArray& AutorizacaoPadrao)
{
    TConfigNotificacoes c;
    c.Schema = Schema;
    c.URLBase = qEnvironmentVariable("NOTIFICATION_SERVER_URL").trimmed();
    if (!c.URLBase.isEmpty()) {
        c.Autorizacao = qgetenv("NOTIFICATION_AUTH").trimmed();
        return c;
    }
    c.URLBase = URLPadrao;
    c.Autorizacao = AutorizacaoPadrao;
    return c;
}

TNotificacoesThread::TNotificacoesThread(TConfigNotificacoes config, TEntregar entregar)
    : m_config(std::move(config)), m_entregar(std::move(entregar))
{
    Q_ASSERT(m_entregar);
}

TNotificacoesThread::~TNotificacoesThread()
{
    requestInterruption();
    wait();
}

QByteArray TNotificacoesThread::URL(qint64 Timestamp) const
{
    QByteArray url = m_config.URLBase.toUtf8() + "/events?timeout=55&category=" +
                     QUrl::toPercentEncoding(m_config.Schema);
    if (Timestamp != 0)
        url += "&since_time=" + QByteArray::number(Timestamp);
    return url;
}

qint64 TNotificacoesThread::ProcessarResposta(const QByteArray& Corpo, const QString& Schema, qint64 Timestamp,
                                              const TEntregar& Entregar)
{
    if (Corpo.trimmed().isEmpty())
        throw Exception(u"Erro ao obter eventos: resposta vazia."_s);
    const json resposta = json::parse(Corpo.constData(), Corpo.constData() + Corpo.size(), nullptr, false);
    if (!resposta.is_object())
        throw Exception(u"Erro ao obter eventos: resposta inválida."_s);
    const QString erro = TextoMembroJSON(resposta, "error");
    if (!erro.isEmpty())
        throw Exception(u"Erro ao obter eventos: %1"_s.arg(erro));
    if (!TextoMembroJSON(resposta, "timeout").isEmpty())
        return inteiroDe(resposta, "timestamp");

    const auto eventos = resposta.find("events");
    if (eventos == resposta.end() || !eventos->is_array())
        return Timestamp;
    for (const json& evento : *eventos) {
        if (!evento.is_object())
            continue;
        Timestamp = std::max(Timestamp, inteiroDe(evento, "timestamp"));
        // Only this customer's notices concern us.
        if (TextoMembroJSON(evento, "category") != Schema)
            continue;
        const auto dados = evento.find("data");
        if (dados == evento.end() || !dados->is_object())
            continue;
        Entregar(TextoMembroJSON(*dados, "Providers"), TextoMembroJSON(*dados, "UserID"));
    }
    return Timestamp;
}

void TNotificacoesThread::run()
{
    std::unique_ptr<THttpClient> http;
    TTransporte transporte = Transporte;
    if (!transporte) {
        THttpClientConfig cfg;
        cfg.connectTimeoutMs = 60000;
        cfg.transferTimeoutMs = 300000;
        http = std::make_unique<THttpClient>(cfg);
        transporte = [&http](const QByteArray& url, const THttpHeaders& headers, const THttpClient::TProgress& p) {
            return http->GetUrl(url, headers, p);
        };
    }
    const THttpHeaders headers{{QByteArrayLiteral("Authorization"), m_config.Autorizacao},
                               {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    // Ending the program need not wait for the server to close a long poll.
    const THttpClient::TProgress continuar = [this](qint64, qint64) { return !isInterruptionRequested(); };

    qint64 timestamp = 0;
    QDateTime proximaTentativa = QDateTime::currentDateTimeUtc();
    while (!isInterruptionRequested()) {
        const qint64 espera = QDateTime::currentDateTimeUtc().msecsTo(proximaTentativa);
        if (espera > 0) {
            msleep(ulong(std::min<qint64>(espera, 500)));
            continue;
        }
        try {
            const THttpResponse r = transporte(URL(timestamp), headers, continuar);
            if (isInterruptionRequested())
                break;
            timestamp = ProcessarResposta(r.body, m_config.Schema, timestamp, m_entregar);
        } catch (const EHttpAborted&) {
            break;
        } catch (const std::exception& e) {
            TSiLogger::main().logException(e, u"Notificações"_s);
            proximaTentativa = QDateTime::currentDateTimeUtc().addMSecs(PausaAposFalhaMs);
        }
    }
}

TNotificacoes::TNotificacoes(TConfigNotificacoes config, TNotificacoesThread::TEntregar entregar)
{
    Q_ASSERT_X(!config.Schema.isEmpty(), "TNotificacoes", "no schema");
    if (!entregar)
        entregar = [](const QString& Providers, const QString& UsuarioID) {
            TRefresher::Instance().RefreshRecebido(Providers, UsuarioID);
        };
    FThread = std::make_unique<TNotificacoesThread>(std::move(config), std::move(entregar));
    FThread->start();
}

TNotificacoes::~TNotificacoes() = default;

void TNotificacoes::Iniciar(const TConfigNotificacoes& config)
{
    instanciaNotificacoes() = std::make_unique<TNotificacoes>(config);
}

void TNotificacoes::Finalizar() { instanciaNotificacoes().reset(); }

void TNotificacoes::VincularRefresher(TBaseClientConnection& conexao, TRefresher& refresher)
{
    QPointer<TBaseClientConnection> c(&conexao);
    refresher.Conectado = [c] { return c && c->Conectado(); };
    refresher.UsuarioAtualID = [c] { return c ? c->UsuarioID() : QString(); };
}
