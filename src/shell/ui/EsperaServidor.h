#pragma once

#include "platform/EsperaTransferencia.h"

#include <memory>

class TFormProgressoDX;

// The windows' way of waiting for the servers: the transfer runs on a worker thread while a
// nested event loop keeps every window painting and its timers running; keyboard and mouse input
// to the windows open when the wait began is dropped meanwhile (not queued), so nothing typed
// lands in another record.
// After AtrasoDialogoMs the "Aguarde..." dialog tells what is being waited for and offers
// "Cancelar", which stops the transfer.
class TEsperaServidor : public IEsperaTransferencia
{
public:
    static constexpr int AtrasoDialogoMs = 2000;

    void Esperar(const QString& OQue, const std::function<void()>& Trabalho, const std::function<void()>& Cancelar) override;

    // The dialog of a wait: what is being waited for, the moving bar and "Cancelar".
    static std::unique_ptr<TFormProgressoDX> CriarDialogo(const QString& OQue);
    // Installs a waiter as the process's (main thread).
    static void Instalar();
    // The dialog of the wait in progress; null before it shows or when none runs. Main thread.
    static TFormProgressoDX* DialogoAtual();
    // Input events dropped by waits so far (for tests).
    static int EntradasRetidas();

    int AtrasoMs = AtrasoDialogoMs;
};
