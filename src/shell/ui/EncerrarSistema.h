#pragma once

#include <functional>

// How the handlers of a lost connection and of an invalid session end the program: the
// application is told to end (its event loops quit; no window is asked whether it may close, so
// the closing question is not asked) and the operation under way is abandoned with the silent
// EAbort. Callable from any thread.
class TEncerrarSistema
{
public:
    TEncerrarSistema() = delete;

    [[noreturn]] static void Executar();

    // What telling the application to end does; empty restores QCoreApplication::exit(0) on the
    // main thread.
    static void SetEncerrar(std::function<void()> encerrar);
};
