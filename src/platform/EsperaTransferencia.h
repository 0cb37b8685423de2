#pragma once

#include <QString>
#include <functional>
#include <memory>

// How a transfer begun on the thread of the windows is waited for: the installed waiter runs it
// on a worker thread and keeps the windows painting meanwhile. Without one (tools, tests of the
// data layer), and on any other thread, a transfer runs where it is called.
class IEsperaTransferencia
{
public:
    virtual ~IEsperaTransferencia() = default;
    // Runs Trabalho (which raises nothing) on another thread and returns once it ended. Cancelar,
    // called on this thread, asks the transfer to stop at once.
    virtual void Esperar(const QString& OQue, const std::function<void()>& Trabalho,
                         const std::function<void()>& Cancelar) = 0;
};

class TEsperaTransferencia
{
public:
    TEsperaTransferencia() = delete;

    // Main thread only; null uninstalls.
    static void Instalar(std::shared_ptr<IEsperaTransferencia> Espera);
    // The waiter for a transfer begun on the calling thread: null off the main thread.
    static std::shared_ptr<IEsperaTransferencia> ParaEstaThread();
    // Whether the main thread is waiting for a transfer (work that could touch the records of
    // the waiting screen waits for it to end).
    static bool EmEspera();

    // What the transfers of this thread begun within its life are waiting for ("Gravando..."),
    // the innermost one shown.
    class TDescricao
    {
    public:
        explicit TDescricao(const QString& Texto);
        ~TDescricao();
        TDescricao(const TDescricao&) = delete;
        TDescricao& operator=(const TDescricao&) = delete;

    private:
        QString m_anterior;
    };
    static QString Descricao();

    // Kept by a waiter while it waits.
    class TEmEspera
    {
    public:
        TEmEspera();
        ~TEmEspera();
        TEmEspera(const TEmEspera&) = delete;
        TEmEspera& operator=(const TEmEspera&) = delete;
    };
};
