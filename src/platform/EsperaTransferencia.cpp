/*
 * Holds the one installed waiter and the count of waits under way, shared by the threads, plus a
 * description kept per thread. A transfer asks ParaEstaThread for the waiter and gets null off the
 * application's thread.
 */
#include "platform/EsperaTransferencia.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {

struct TEstadoEspera
{
    std::mutex mutex;
    std::shared_ptr<IEsperaTransferencia> espera;
    // A count rather than a flag, so an inner wait that ends does not hide the outer one.
    std::atomic<int> emEspera = 0;
};

TEstadoEspera& estadoEspera()
{
    static TEstadoEspera e;
    return e;
}

thread_local QString descricaoEspera;

} // namespace

void TEsperaTransferencia::Instalar(std::shared_ptr<IEsperaTransferencia> Espera)
{
    std::lock_guard lock(estadoEspera().mutex);
    estadoEspera().espera = std::move(Espera);
}

std::shared_ptr<IEsperaTransferencia> TEsperaTransferencia::ParaEstaThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    std::lock_guard lock(estadoEspera().mutex);
    // The returned copy keeps the waiter alive even if Instalar replaces it meanwhile.
    return estadoEspera().espera;
}

bool TEsperaTransferencia::EmEspera() { return estadoEspera().emEspera.load() > 0; }

// Saves the outer text so that nested descriptions unwind in order.
TEsperaTransferencia::TDescricao::TDescricao(const QString& Texto) : m_anterior(descricaoEspera)
{
    descricaoEspera = Texto;
}

TEsperaTransferencia::TDescricao::~TDescricao() { descricaoEspera = m_anterior; }

QString TEsperaTransferencia::Descricao() { return descricaoEspera; }

TEsperaTransferencia::TEmEspera::TEmEspera() { ++estadoEspera().emEspera; }

TEsperaTransferencia::TEmEspera::~TEmEspera() { --estadoEspera().emEspera; }
