/*
 * Queues analytics events and sends them as one JSON document per post. Queueing appends under
 * m_mutex and refreshes the atomic m_pendentes, which DeveExecutar reads without a lock to decide
 * whether a pass is due. Enviar copies the queue, posts the copy with m_mutex free, then erases as
 * many events from the front as it copied.
 */
#include "shell/AnalyticsJob.h"

#include "data/Log.h"
#include "shell/AnalyticsJson.h"

using namespace Qt::StringLiterals;

TAnalyticsJob::TAnalyticsJob(std::shared_ptr<IHttpTransport> transporte, QByteArray caminho,
                             QByteArray autenticacao)
    : m_transporte(std::move(transporte)), m_caminho(std::move(caminho)), m_autenticacao(std::move(autenticacao))
{
    Q_ASSERT(m_transporte);
}

void TAnalyticsJob::AdicionarEvento(nlohmann::ordered_json evento)
{
    std::vector<nlohmann::ordered_json> eventos;
    eventos.push_back(std::move(evento));
    AdicionarEventos(std::move(eventos));
}

void TAnalyticsJob::AdicionarEventos(std::vector<nlohmann::ordered_json> eventos)
{
    for ([[maybe_unused]] const auto& e : eventos)
        Q_ASSERT_X(e.contains("integrations"), "TAnalyticsJob::AdicionarEventos", "event without integrations");
    std::lock_guard lock(m_mutex);
    for (auto& e : eventos)
        m_eventos.push_back(std::move(e));
    m_pendentes.store(int(m_eventos.size()));
}

bool TAnalyticsJob::DeveExecutar()
{
    // Read once, so both comparisons see the same count. With LimiteEspera at 4, four events wait
    // for the interval and a fifth makes the pass due at once; an empty queue never does.
    const int pendentes = m_pendentes.load();
    return pendentes > 0 && (TBackgroundJob::DeveExecutar() || pendentes > LimiteEspera);
}

void TAnalyticsJob::Executar()
{
    TBackgroundJob::Executar();
    Enviar();
}

void TAnalyticsJob::Enviar()
{
    // Held to the end of the method: two overlapping sends would copy the same events, and the
    // second erase would then remove events that were never posted.
    std::lock_guard envio(m_envio);
    std::vector<nlohmann::ordered_json> lote;
    {
        std::lock_guard lock(m_mutex);
        // Copied, not moved, so Pendentes still counts these events during the post. The lock ends
        // with this block, so queueing does not wait for the network.
        lote.assign(m_eventos.begin(), m_eventos.end());
    }
    if (lote.empty())
        return;
    try {
        const QByteArray corpo = QByteArray::fromStdString(TAnalyticsJson::Lote(lote).dump());
        const THttpResponse resposta =
            m_transporte->Post(m_caminho, corpo,
                               {{"Authorization", m_autenticacao},
                                {"Content-Type", "application/json"},
                                {"Accept", "application/json"}});
        if (resposta.status < 200 || resposta.status >= 300)
            throw EHttpError(u"HTTP %1"_s.arg(resposta.status), resposta.status, resposta.body);
    } catch (const std::exception& e) {
        TLog::Exception(std::current_exception(), u"AnalyticsJob: %1"_s.arg(QString::fromUtf8(e.what())));
    }
    // Only the events of this batch: others may have been queued meanwhile.
    std::lock_guard lock(m_mutex);
    // New events only join at the back, so the first lote.size() entries are still this batch:
    // with 3 copied and 2 queued meanwhile, 3 of the 5 go and 2 stay.
    m_eventos.erase(m_eventos.begin(), m_eventos.begin() + std::ptrdiff_t(lote.size()));
    m_pendentes.store(int(m_eventos.size()));
}
