/*
 * Disables the starting action for the object's lifetime and waits in a local event loop. Criar
 * picks the kind of wait: an installed factory first, then the dialog, then the plain wait.
 */
#include "shell/EsperaProcesso.h"

#include "shell/ui/DialogoEsperaProcesso.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>

namespace {

TEsperaProcesso::TFabrica& fabricaEspera()
{
    static TEsperaProcesso::TFabrica f;
    return f;
}

} // namespace

TEsperaProcesso::TEsperaProcesso(QObject* AcaoIniciadora) : FAcao(AcaoIniciadora)
{
    if (FAcao) {
        // The earlier state is remembered, so an action that was already disabled stays so
        // afterwards.
        FAcaoHabilitada = FAcao->property("enabled").toBool();
        FAcao->setProperty("enabled", false);
    }
}

TEsperaProcesso::~TEsperaProcesso()
{
    // The QPointer is null if the action was destroyed during the wait.
    if (FAcao)
        FAcao->setProperty("enabled", FAcaoHabilitada);
}

void TEsperaProcesso::Aguardar(int Milissegundos)
{
    QEventLoop loop;
    // A negative time counts as 0.
    QTimer::singleShot(qMax(0, Milissegundos), &loop, &QEventLoop::quit);
    loop.exec();
}

std::unique_ptr<TEsperaProcesso> TEsperaProcesso::Criar(QObject* AcaoIniciadora)
{
    if (fabricaEspera())
        return fabricaEspera()(AcaoIniciadora);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::make_unique<TDialogoEsperaProcesso>(AcaoIniciadora);
    return std::make_unique<TEsperaProcesso>(AcaoIniciadora);
}

void TEsperaProcesso::SetFabrica(TFabrica Fabrica) { fabricaEspera() = std::move(Fabrica); }
