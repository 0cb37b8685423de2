/*
 * Catches exceptions at two points: around each event delivery, where they go to the screens'
 * handler, and in the terminate handler, which writes the memory log to a file before aborting.
 */
#include "shell/ui/Aplicacao.h"

#include "data/Log.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/ui/ApresentadorExcecao.h"

#include <QWidget>
#include <cstdlib>
#include <exception>

using namespace Qt::StringLiterals;

namespace {
[[noreturn]] void terminar()
{
    // An exception nobody caught (a worker thread): keep what the log knows before the end.
    if (const std::exception_ptr erro = std::current_exception()) {
        // Logging and saving can throw too; whatever they throw is swallowed so that abort is
        // still reached.
        try {
            TLog::Exception(erro, u"Exceção não tratada; o programa será encerrado."_s);
            TApresentadorExcecao::SalvarLog();
        } catch (...) {
        }
    }
    std::abort();
}
} // namespace

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv)
{
    TApresentadorExcecao::Instalar();
    std::set_terminate(&terminar);
    TAppImages::ConfigurarTemaIcones();
}

bool TAplicacao::notify(QObject* receptor, QEvent* evento)
{
    return EntregarTratando(receptor, [&] { return QApplication::notify(receptor, evento); });
}

bool TAplicacao::EntregarTratando(QObject* receptor, const std::function<bool()>& entregar)
{
    try {
        return entregar();
    } catch (...) {
        // The cast gives null when the receiver isn't a widget, so the handler must accept a null
        // origin.
        TratarExcecaoTela(std::current_exception(), qobject_cast<QWidget*>(receptor));
        return true;
    }
}
