/*
 * Runs a pass over the retry queue while it holds requests, and finishes the job once the queue
 * itself is gone.
 */
#include "shell/JobFilaReenvioAPI.h"

#include "shell/FilaReenvioAPI.h"

using namespace Qt::StringLiterals;

TJobFilaReenvioAPI::TJobFilaReenvioAPI(std::weak_ptr<TFilaReenvioAPI> Fila) : FFila(std::move(Fila)) {}

bool TJobFilaReenvioAPI::DeveExecutar()
{
    const auto fila = FFila.lock();
    if (!fila) {
        SetStatus(jsFinished);
        return false;
    }
    // An empty queue short-circuits, so the base check is not consulted.
    return fila->Quantidade() > 0 && TBackgroundJob::DeveExecutar();
}

void TJobFilaReenvioAPI::Executar()
{
    TBackgroundJob::Executar();
    if (const auto fila = FFila.lock())
        fila->Processar(false);
}

QString TJobFilaReenvioAPI::ClassName() const { return u"TJobFilaReenvioAPI"_s; }
