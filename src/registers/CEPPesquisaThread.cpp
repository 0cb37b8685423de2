#include "registers/CEPPesquisaThread.h"

#include "registers/CEPPesquisa.h"
#include "registers/ParametrosCadastro.h"

#include "data/Log.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

TCEPPesquisaThread::TCEPPesquisaThread(const QString& CEP, TProcedimento Procedimento)
    : FCEP(CEP), FEnderecoServico(TParametrosCadastro::EnderecoServicoCEP()), FProcedimento(std::move(Procedimento))
{
    ++s_emExecucao;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

TCEPPesquisaThread::~TCEPPesquisaThread() { wait(); }

void TCEPPesquisaThread::run()
{
    // Counted down last, after the delivery is queued (also when the query throws).
    struct TFim
    {
        ~TFim() { --s_emExecucao; }
    } fim;
    std::optional<TDadosCEP> dados;
    try {
        TCEPPesquisa pesquisa(FEnderecoServico);
        dados = pesquisa.Pesquisar(FCEP);
    } catch (...) {
        TLog::Exception(std::current_exception(), u"Erro ao consultar CEP."_s);
        return;
    }
    if (!dados || !QCoreApplication::instance())
        return;
    // Queued on the application object, not on this thread object, which may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [cancelado = FCancelado, procedimento = std::move(FProcedimento), d = *dados] {
            if (!cancelado->load() && procedimento)
                procedimento(d);
        },
        Qt::QueuedConnection);
}
