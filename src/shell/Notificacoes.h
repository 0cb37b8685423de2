#pragma once

#include "platform/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

class TBaseClientConnection;
class TRefresher;

// Where the notification long poll goes and how it authenticates.
struct TConfigNotificacoes
{
    QString URLBase;         // "http://host:port" or "https://host"; "/events" is appended
    QByteArray Autorizacao;  // the "Authorization" header's value
    QString Schema;          // the category polled
    // When set, read before every poll in place of Autorizacao (the session's token, renewed
    // by a re-login). Called on the poll's thread.
    std::function<QByteArray()> AutorizacaoAtual;
    // Taken by the thread of TNotificacoes (TNotificacoesThread's own fields otherwise).
    int PausaAposFalhaMs = 60000;
    int IntervaloMinimoMs = 60000;
    // The environment ("NOTIFICATION_SERVER_URL", "NOTIFICATION_AUTH") when the address is set
    // there; else the given defaults (the deployment's address, or the application server's with
    // the session's bearer token).
    static TConfigNotificacoes Ler(const QString& Schema, const QString& URLPadrao, const QByteArray& AutorizacaoPadrao);
};

// Long-polls "/events" for the schema's change notices and hands each one (providers, author) to
// the refresher. One poll at a time, redirects not followed. A failed poll is logged and the next
// waits until a minute after the failure; a poll that brought nothing new (the server's time-out,
// or an answer at once without news) is followed by the next a minute after it began.
class TNotificacoesThread : public QThread
{
public:
    using TEntregar = std::function<void(const QString& Providers, const QString& UsuarioID)>;
    using TTransporte = std::function<THttpResponse(const QByteArray& url, const THttpHeaders& headers,
                                                    const THttpClient::TProgress& continuar)>;

    TNotificacoesThread(TConfigNotificacoes config, TEntregar entregar);
    // Asks the thread to stop and waits for it; a poll in progress is cut short.
    ~TNotificacoesThread() override;

    // The poll's address: with "&since_time=" once the position is not 0.
    QByteArray URL(qint64 Timestamp) const;
    // Reads one answer and hands its events on (each providers and author once); returns the new
    // position (TRespostaEventos) and, in Novos, whether anything came past the old one. Raises
    // Exception for an error answer or a body that is blank or unreadable.
    static qint64 ProcessarResposta(const QByteArray& Corpo, const QString& Schema, qint64 Timestamp,
                                    const TEntregar& Entregar, bool* Novos = nullptr);

    // Set before start: tests poll through their own transport and wait less.
    TTransporte Transporte;
    int PausaAposFalhaMs = 60000;
    int IntervaloMinimoMs = 60000;
    // Answers larger than this fail the poll.
    qint64 MaximoResposta = qint64(16) * 1024 * 1024;

protected:
    void run() override;

private:
    TConfigNotificacoes m_config;
    TEntregar m_entregar;
};

// The process's notification client.
class TNotificacoes
{
public:
    explicit TNotificacoes(TConfigNotificacoes config, TNotificacoesThread::TEntregar entregar = {});
    ~TNotificacoes();

    // Starts the process's client for the schema (not empty); notices go to TRefresher::Instance().
    static void Iniciar(const TConfigNotificacoes& config);
    static void Finalizar();
    // The running client's thread; null when none runs. Main thread only.
    static TNotificacoesThread* ThreadAtual();

    // The refresher asks this connection whether it is connected and who is logged in.
    static void VincularRefresher(TBaseClientConnection& conexao, TRefresher& refresher);

    TNotificacoesThread& Thread() { return *FThread; }

private:
    std::unique_ptr<TNotificacoesThread> FThread;
};
