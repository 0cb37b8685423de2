/*
 * Ends the program through a replaceable hook, or through Qt's exit when none is set, and then
 * throws so that the caller's operation stops there.
 */
#include "shell/ui/EncerrarSistema.h"

#include "data/Log.h"
#include "platform/DataSetTypes.h"
#include "shell/ui/ThreadPrincipal.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace {
struct TGancho
{
    std::mutex mutex;
    std::function<void()> encerrar;
};
TGancho& gancho()
{
    static TGancho g;
    return g;
}
} // namespace

void TEncerrarSistema::SetEncerrar(std::function<void()> encerrar)
{
    std::lock_guard lock(gancho().mutex);
    gancho().encerrar = std::move(encerrar);
}

void TEncerrarSistema::Executar()
{
    // The hook is copied under the lock and called outside it, so it may call SetEncerrar without
    // deadlocking.
    std::function<void()> encerrar;
    {
        std::lock_guard lock(gancho().mutex);
        encerrar = gancho().encerrar;
    }
    TLog::Info(u"O sistema será fechado."_s);
    if (encerrar) {
        encerrar();
    } else if (QCoreApplication* app = QCoreApplication::instance()) {
        if (TThreadPrincipal::Atual())
            QCoreApplication::exit(0);
        else
            QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
    // Reached whenever the hook returns, which keeps the [[noreturn]] promise.
    throw EAbort(u"Operação abandonada: o sistema será fechado."_s);
}
