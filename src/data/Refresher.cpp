/*
 * Change notices pass through two queues on their way to a dataset. RefreshRecebido fills the
 * first under the mutex; ProcessarRecebidos empties it in a queued call, and Recebido either
 * refreshes at once or files the name in m_pendentes, which ProcessarPendentes works through on
 * timer ticks. Both routes end in Refresh, which runs a callback or hands the matching datasets to
 * Atualizar. The mutex covers only the received list with its keys, flag and drop count; the other
 * state relies on staying on the main thread.
 */
#include "data/Refresher.h"

#include "data/QueryDataSet.h"
#include "platform/EsperaTransferencia.h"
#include "platform/Exception.h"
#include "platform/SiLogger.h"

#include <QTimer>


using namespace Qt::StringLiterals;

namespace {

// Controls come back however the refresh ends.
class TControlesDesabilitados
{
public:
    explicit TControlesDesabilitados(TQueryDataSet& ds) : m_ds(ds) { m_ds.DisableControls(); }
    ~TControlesDesabilitados() { m_ds.EnableControls(); }

private:
    TQueryDataSet& m_ds;
};

} // namespace

TRefresher& TRefresher::Instance()
{
    static TRefresher instance;
    return instance;
}

TRefresher::TRefresher(int intervaloMs)
{
    m_timer.setInterval(intervaloMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { ProcessarPendentes(); });
    m_timer.start();
}

TRefresher::~TRefresher() = default;

void TRefresher::Adicionar(IRefreshDataModule* DataModule)
{
    Q_ASSERT(DataModule);
    m_dataModules.push_back(DataModule);
}

void TRefresher::Adicionar(const QString& Evento, std::shared_ptr<IEventoCallbackRefresh> Callback)
{
    Q_ASSERT(Callback);
    // QMap::insert would silently replace the callback already there, so a repeated name is turned
    // away first. Names compare exactly, case included.
    if (m_callbacks.contains(Evento))
        throw Exception(u"O Evento [%1] já existente na lista de callbacks."_s.arg(Evento));
    m_callbacks.insert(Evento, std::move(Callback));
}

void TRefresher::Remover(IRefreshDataModule* DataModule)
{
    // Takes out one entry only: a module added twice needs two removals. An unknown module is
    // ignored.
    const auto it = std::find(m_dataModules.begin(), m_dataModules.end(), DataModule);
    if (it != m_dataModules.end())
        m_dataModules.erase(it);
}

void TRefresher::Remover(const QString& Evento) { m_callbacks.remove(Evento); }

void TRefresher::AdicionarNotificacaoAposRefresh(const QString& Provider, const void* Objeto,
                                                 TNotificacaoAposRefresh Evento)
{
    Q_ASSERT(Evento);
    m_aposRefresh.push_back({Provider, Objeto, std::move(Evento)});
}

void TRefresher::RemoverNotificacaoAposRefresh(const void* Objeto)
{
    std::erase_if(m_aposRefresh, [Objeto](const TEntradaAposRefresh& e) { return e.Objeto == Objeto; });
}

void TRefresher::RefreshRecebido(const QString& Eventos, const QString& UsuarioID)
{
    const auto tracker = TSiLogger::main().trackMethod(u"Refresher: Recebido Refresh "_s + Eventos);
    bool agendar = false;
    {
        std::lock_guard lock(m_mutexRecebidos);
        for (const QString& nome : Eventos.split(u',', Qt::SkipEmptyParts)) {
            const QString evento = nome.trimmed();
            if (evento.isEmpty())
                continue;
            // The author belongs to the key because Recebido treats own and others' notices
            // differently: "Clientes" and "CLIENTES" make one entry from one user, two from two
            // users.
            const QString chave = UsuarioID + u'\n' + evento.toCaseFolded();
            if (m_chavesRecebidas.contains(chave))
                continue;
            // Checked after the repeats, so a name already waiting is not counted as dropped when
            // the list is full.
            if (m_recebidos.size() >= size_t(MaximoRecebidos)) {
                ++m_descartados;
                continue;
            }
            m_chavesRecebidas.insert(chave);
            m_recebidos.push_back({evento, UsuarioID});
        }
        // The flag stays set until a pass takes the list, so later notices join that pass instead
        // of queueing another call.
        agendar = !m_passoAgendado && !m_recebidos.empty();
        m_passoAgendado = m_passoAgendado || agendar;
    }
    // The timer lives on the main thread: the pass runs there, after what is already queued.
    if (agendar)
        QMetaObject::invokeMethod(&m_timer, [this] { ProcessarRecebidos(); }, Qt::QueuedConnection);
}

void TRefresher::ProcessarRecebidos()
{
    // A screen waiting for the server keeps its records as they are until the wait ends.
    if (TEsperaTransferencia::EmEspera()) {
        // m_passoAgendado stays true during the delay, so notices arriving meanwhile do not start
        // a second pass.
        QTimer::singleShot(IntervaloAposEsperaMs, &m_timer, [this] { ProcessarRecebidos(); });
        return;
    }
    std::vector<TRecebido> recebidos;
    int descartados = 0;
    {
        std::lock_guard lock(m_mutexRecebidos);
        // List, keys and flag are reset under one lock: a key left behind would block its name for
        // good, a flag left set would stop all scheduling. The refreshes then run without the
        // mutex, so senders do not wait for them.
        recebidos.swap(m_recebidos);
        m_chavesRecebidas.clear();
        m_passoAgendado = false;
        descartados = std::exchange(m_descartados, 0);
    }
    if (descartados > 0)
        TSiLogger::main().logWarning(
            u"Refresher: %1 avisos descartados (mais de %2 nomes numa passada)"_s.arg(descartados).arg(MaximoRecebidos));
    Recebido(recebidos);
}

void TRefresher::Recebido(const std::vector<TRecebido>& Recebidos)
{
    // Own changes show at once (each name comes once a pass, RefreshRecebido drops repeats);
    // others' are collected for the timer.
    std::exception_ptr erro;
    for (const TRecebido& r : Recebidos) {
        const QString chave = r.Evento.toCaseFolded();
        if (EstaConectado() && UsuarioAtualID && r.UsuarioID == UsuarioAtualID()) {
            // One failing refresh leaves the others of the pass to run.
            try {
                Refresh(r.Evento);
            } catch (...) {
                if (!erro)
                    erro = std::current_exception();
            }
        } else if (!m_pendentes.contains(chave)) {
            m_pendentes.insert(chave, r.Evento);
        }
    }
    if (erro)
        Falhou(erro, u"Refresher: falha ao atualizar"_s);
}

void TRefresher::ProcessarPendentes()
{
    // The names stay in m_pendentes and the timer keeps running, so the next tick tries again.
    if (!EstaConectado() || TEsperaTransferencia::EmEspera())
        return;
    // Stopped so that a tick inside a nested event loop cannot start a second pass over the same
    // names.
    m_timer.stop();
    // Notices that come in during the pass (while a dialog's event loop runs) wait for the next.
    const QMap<QString, QString> pendentes = m_pendentes;
    try {
        // Names are removed only once all have succeeded: with A, B and C waiting and B failing,
        // the next tick refreshes A again too.
        for (const QString& evento : pendentes)
            Refresh(evento);
        for (const QString& chave : pendentes.keys())
            m_pendentes.remove(chave);
    } catch (...) {
        // The names stay for the next tick.
        m_timer.start();
        Falhou(std::current_exception(), u"Refresher: falha ao atualizar pendentes"_s);
        return;
    }
    m_timer.start();
}

bool TRefresher::Corresponde(const TQueryDataSet& DataSet, const QString& Evento)
{
    return DataSet.ProviderName().compare(Evento, Qt::CaseInsensitive) == 0 ||
           DataSet.RefreshProviders().contains(Evento, Qt::CaseInsensitive);
}

void TRefresher::Refresh(const QString& Evento)
{
    TSiChannel& log = TSiLogger::main();
    if (Evento.startsWith(u"evt"_s)) {
        // The copied shared_ptr keeps the callback alive even if Executar removes its own entry.
        const auto callback = m_callbacks.value(Evento);
        if (callback)
            callback->Executar();
        else
            log.logWarning(u"Evento %1 não encontrado na lista de callbacks"_s.arg(Evento));
        return;
    }

    // A refresh may add or remove modules (a lookup recreated, say): walk a copy.
    const std::vector<IRefreshDataModule*> modulos = m_dataModules;
    for (IRefreshDataModule* dm : modulos) {
        // A module removed earlier in this loop may already be freed, so its pointer is compared
        // before it is followed.
        if (std::find(m_dataModules.begin(), m_dataModules.end(), dm) == m_dataModules.end())
            continue;
        for (TQueryDataSet* ds : dm->DataSets())
            if (ds && Corresponde(*ds, Evento))
                Atualizar(*dm, *ds, Evento);
    }
}

bool TRefresher::Atualizar(IRefreshDataModule& DataModule, TQueryDataSet& DataSet, const QString& Evento)
{
    TSiChannel& log = TSiLogger::main();
    if (!DataSet.CanRefresh()) {
        log.logWarning(u"DataSet %1.%2 não será atualizado. CanRefresh retornou False."_s.arg(DataModule.ClassName(),
                                                                                               DataSet.Name()));
        return false;
    }
    {
        TControlesDesabilitados desabilitados(DataSet);
        // Asked once per matching dataset, so a module with two datasets for Evento is called
        // twice. The enclosing scope turns the controls back on before the after-refresh entries
        // run.
        if (DataModule.RefreshPersonalizado(Evento)) {
            log.logMessage(u"Refresh Personalizado: %1"_s.arg(Evento));
        } else {
            log.logMessage(u"Atualizando Dataset: %1"_s.arg(DataSet.Name()));
            DataSet.Refresh();
        }
    }
    const std::vector<TEntradaAposRefresh> entradas = m_aposRefresh;
    for (const TEntradaAposRefresh& e : entradas) {
        // Compared with the notice's name, not the dataset's ProviderName: a dataset matched
        // through RefreshProviders runs the entries of the name that arrived.
        if (e.Provider == Evento)
            e.Evento(DataModule);
    }
    return true;
}

void TRefresher::Falhou(std::exception_ptr erro, const QString& titulo)
{
    TSiLogger::main().logException(erro, titulo);
    if (OnErro)
        OnErro(erro);
}
