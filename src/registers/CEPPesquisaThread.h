#pragma once

#include "registers/CEPUtils.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

// One postal-code lookup on its own thread, which frees itself when done. The answer reaches
// the main thread through a queued call that first checks whether the lookup was cancelled; a
// failed query queues nothing. The service address is read here, on the creating thread.
class TCEPPesquisaThread : public QThread
{
    Q_OBJECT

public:
    using TProcedimento = std::function<void(const TDadosCEP&)>;

    // Started at once; Procedimento runs on the main thread, unless cancelled before.
    TCEPPesquisaThread(const QString& CEP, TProcedimento Procedimento);
    ~TCEPPesquisaThread() override;

    // The answer is dropped; the request itself runs to its end.
    void Cancelar() { FCancelado->store(true); }
    bool Cancelado() const { return FCancelado->load(); }

    // Lookups whose work has not ended yet (their answer, if any, is queued once it has).
    static int EmExecucao() { return s_emExecucao.load(); }

protected:
    void run() override;

private:
    QString FCEP;
    QString FEnderecoServico;
    TProcedimento FProcedimento;
    std::shared_ptr<std::atomic_bool> FCancelado = std::make_shared<std::atomic_bool>(false);
    static inline std::atomic_int s_emExecucao{0};
};
