/*
 * Keeps one background thread that long-polls a server for change notices and passes them to the
 * refresher. Iniciar builds the process's client, whose constructor starts the thread; run then
 * loops through URL, the transport and ProcessarResposta, carrying the returned position into the
 * next request. Finalizar, or a second Iniciar, destroys the client and blocks until the thread
 * has ended. VincularRefresher is separate wiring that lets the refresher ask about the
 * connection.
 */
#include "shell/Notificacoes.h"

#include "data/Refresher.h"
#include "platform/SiLogger.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/RespostaEventos.h"
#include "shell/TrechoResposta.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Built on first use and kept for the rest of the process. No lock guards the pointer, so
// starting, finishing and reading it belong on one thread.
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
        // AutorizacaoPadrao is not used once the address comes from the environment: with
        // NOTIFICATION_AUTH unset this stays empty, so the session's token does not go to that
        // other address.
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
    // run uses the members, so it must end before they are destroyed. The flag is seen between the
    // sleep slices and by the progress callback.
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
                                              const TEntregar& Entregar, bool* Novos)
{
    // The position reaches run only on return: if reading or a delivery throws, run keeps the old
    // one and the next poll asks from there again.
    const TRespostaEventos r = TRespostaEventos::Ler(Corpo, Schema, Timestamp);
    if (r.PosicaoRecusada >= 0)
        TSiLogger::main().logWarning(u"Notificações: posição %d recusada; mantida a posição %d"_s,
                                     {r.PosicaoRecusada, r.Posicao});
    for (const TRespostaEventos::TEvento& e : r.Eventos)
        Entregar(e.Providers, e.UsuarioID);
    if (Novos)
        *Novos = r.Novos;
    return r.Posicao;
}

void TNotificacoesThread::run()
{
    // Declared before transporte, whose lambda holds it by reference, so that it is destroyed
    // after it.
    std::unique_ptr<THttpClient> http;
    TTransporte transporte = Transporte;
    if (!transporte) {
        THttpClientConfig cfg;
        cfg.connectTimeoutMs = 60000;
        cfg.transferTimeoutMs = 300000;
        http = std::make_unique<THttpClient>(cfg);
        // The server holds a poll for up to a minute; one that takes much longer is stuck.
        const THttpLimits limites{MaximoResposta, 120000};
        transporte = [&http, limites](const QByteArray& url, const THttpHeaders& headers, const THttpClient::TProgress& p) {
            return http->GetUrl(url, headers, p, false, limites);
        };
    }
    const auto cabecalhos = [this] {
        const QByteArray autorizacao = m_config.AutorizacaoAtual ? m_config.AutorizacaoAtual() : m_config.Autorizacao;
        return THttpHeaders{{QByteArrayLiteral("Authorization"), autorizacao},
                            {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    };
    // Ending the program need not wait for the server to close a long poll.
    const THttpClient::TProgress continuar = [this](qint64, qint64) { return !isInterruptionRequested(); };

    // Lives only in this run: a new client starts at 0, and its first request has no since_time.
    qint64 timestamp = 0;
    QDateTime proximaTentativa = QDateTime::currentDateTimeUtc();
    while (!isInterruptionRequested()) {
        const qint64 espera = QDateTime::currentDateTimeUtc().msecsTo(proximaTentativa);
        if (espera > 0) {
            // Slept in slices of at most 500 ms, so a stop is noticed without waiting out the
            // whole pause.
            msleep(ulong(std::min<qint64>(espera, 500)));
            continue;
        }
        // With the default 60000, a poll held for 55 s without news leaves about 5 s to wait; an
        // answer at once leaves nearly the whole minute.
        const QDateTime inicio = QDateTime::currentDateTimeUtc();
        try {
            const THttpResponse r = transporte(URL(timestamp), cabecalhos(), continuar);
            // An answer that arrives after the stop was asked for is neither delivered nor logged.
            if (isInterruptionRequested())
                break;
            if (r.status != 200)
                throw Exception(u"Erro ao obter eventos: HTTP %1 %2"_s.arg(r.status).arg(TTrechoResposta::De(r.body)));
            bool novos = false;
            timestamp = ProcessarResposta(r.body, m_config.Schema, timestamp, m_entregar, &novos);
            // With news the next poll goes at once; without, not before a minute since this one began.
            proximaTentativa = novos ? QDateTime::currentDateTimeUtc() : inicio.addMSecs(IntervaloMinimoMs);
        } catch (const EHttpAborted&) {
            // A request cut short is a normal way out, so it is not logged as a failure.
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
    // The default delivery, like a given one, is called on the poll's thread.
    if (!entregar)
        entregar = [](const QString& Providers, const QString& UsuarioID) {
            TRefresher::Instance().RefreshRecebido(Providers, UsuarioID);
        };
    // Copied before config is moved from below. run reads both fields, so they are set before
    // start.
    const int pausa = config.PausaAposFalhaMs;
    const int intervalo = config.IntervaloMinimoMs;
    FThread = std::make_unique<TNotificacoesThread>(std::move(config), std::move(entregar));
    FThread->PausaAposFalhaMs = pausa;
    FThread->IntervaloMinimoMs = intervalo;
    FThread->start();
}

TNotificacoes::~TNotificacoes() = default;

void TNotificacoes::Iniciar(const TConfigNotificacoes& config)
{
    // One long poll at a time: the old client stops before the new one starts.
    instanciaNotificacoes().reset();
    instanciaNotificacoes() = std::make_unique<TNotificacoes>(config);
}

void TNotificacoes::Finalizar() { instanciaNotificacoes().reset(); }

TNotificacoesThread* TNotificacoes::ThreadAtual()
{
    return instanciaNotificacoes() ? instanciaNotificacoes()->FThread.get() : nullptr;
}

void TNotificacoes::VincularRefresher(TBaseClientConnection& conexao, TRefresher& refresher)
{
    // The callbacks may outlive the connection; once it is destroyed they answer not connected and
    // an empty user.
    QPointer<TBaseClientConnection> c(&conexao);
    refresher.Conectado = [c] { return c && c->Conectado(); };
    refresher.UsuarioAtualID = [c] { return c ? c->UsuarioID() : QString(); };
}
