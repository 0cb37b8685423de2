/*
 * Runs a callable on the application object's thread and hands its value or exception back to the
 * caller. Executar asks Atual first and either calls the work directly or queues it to that thread
 * and blocks until it has run.
 */
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <optional>
#include <type_traits>

// Windows live on the main thread: a question asked from another thread is asked there, and the
// asking thread waits for the answer. An exception of the work reaches the asking thread.
class TThreadPrincipal
{
public:
    TThreadPrincipal() = delete;

    static bool Atual()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }

    template<class F>
    static auto Executar(F&& trabalho) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        // A blocking queued call to the caller's own thread would wait for itself for ever, so the
        // main thread runs the work directly. Without an application object there is no thread to
        // send it to.
        if (Atual() || !QCoreApplication::instance())
            return trabalho();
        std::exception_ptr erro;
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    // The exception must not unwind through Qt's event loop, so it is kept in erro
                    // and rethrown by the waiting thread.
                    try {
                        trabalho();
                    } catch (...) {
                        erro = std::current_exception();
                    }
                },
                Qt::BlockingQueuedConnection);
            if (erro)
                std::rethrow_exception(erro);
        } else {
            // The optional spares R a default constructor; it holds a value whenever erro is
            // empty, hence the rethrow before it is read.
            std::optional<R> resultado;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    try {
                        resultado.emplace(trabalho());
                    } catch (...) {
                        erro = std::current_exception();
                    }
                },
                Qt::BlockingQueuedConnection);
            if (erro)
                std::rethrow_exception(erro);
            return std::move(*resultado);
        }
    }
};
