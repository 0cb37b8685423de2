#pragma once

#include "data/BackgroundJob.h"
#include "platform/HttpTransport.h"

#include <QByteArray>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

// Posts the queued usage events in batches from the background worker. Any thread may queue;
// events wait in one queue under the job's lock until the post that carries them ends. A failed
// post is logged and its events are dropped (no retry).
class TAnalyticsJob : public TBackgroundJob
{
public:
    // More queued events than this are posted at the next pass, before the interval is due.
    static constexpr int LimiteEspera = 4;

    TAnalyticsJob(std::shared_ptr<IHttpTransport> transporte, QByteArray caminho, QByteArray autenticacao);

    void AdicionarEvento(nlohmann::ordered_json evento);
    void AdicionarEventos(std::vector<nlohmann::ordered_json> eventos);

    bool DeveExecutar() override;
    void Executar() override;
    // Posts what is queued now, without touching the interval (program end, on the calling thread).
    void Enviar();

    int Pendentes() const { return m_pendentes.load(); }
    QString ClassName() const override { return QStringLiteral("TAnalyticsJob"); }

private:
    std::shared_ptr<IHttpTransport> m_transporte;
    QByteArray m_caminho;
    QByteArray m_autenticacao;
    mutable std::mutex m_mutex; // guards m_eventos
    std::deque<nlohmann::ordered_json> m_eventos;
    std::atomic<int> m_pendentes{0};
    std::mutex m_envio; // one post at a time: the worker and the program's end may meet
};
