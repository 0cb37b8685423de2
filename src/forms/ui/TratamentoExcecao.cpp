/*
 * Sends an exception caught by a screen to one replaceable handler, or to a default that logs and
 * shows it by its type when no handler is set. ExecutarTratandoExcecao catches whatever the action
 * throws and passes it on as an exception_ptr, so its caller sees just true or false.
 */
#include "forms/ui/TratamentoExcecao.h"

#include "data/Log.h"
#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/ValidacaoVisual.h"
#include "platform/DataSetTypes.h"

using namespace Qt::StringLiterals;

namespace {
TTratadorExcecaoTela& tratador()
{
    // Created at the first call, so setting a handler does not depend on the order in which static
    // objects are built.
    static TTratadorExcecaoTela instalado;
    return instalado;
}
} // namespace

void SetTratadorExcecaoTela(TTratadorExcecaoTela novo)
{
    tratador() = std::move(novo);
}

void TratarExcecaoTela(std::exception_ptr erro, QWidget* origem)
{
    if (const TTratadorExcecaoTela& instalado = tratador())
        instalado(erro, origem);
    else
        TratarExcecaoTelaPadrao(erro, origem);
}

bool ExecutarTratandoExcecao(QWidget* origem, const std::function<void()>& acao)
{
    try {
        acao();
        return true;
    } catch (...) {
        TratarExcecaoTela(std::current_exception(), origem);
        return false;
    }
}

void TratarExcecaoTelaPadrao(std::exception_ptr erro, QWidget* origem)
{
    try {
        // Rethrowing recovers the type. The first matching clause wins, so narrow types stand
        // before broad ones.
        std::rethrow_exception(erro);
    } catch (const EAbort&) {
        // An operation abandoned on purpose, after its own message if it had one.
    } catch (const EValidation& e) {
        TLog::Exception(erro, e.message());
        TValidacaoVisual::Exibir(e, origem);
    } catch (const Exception& e) {
        TLog::Exception(erro, e.message());
        TMensagem::Erro(e.message());
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        TLog::Exception(erro, texto);
        TMensagem::Erro(texto);
    } catch (...) {
        TLog::Exception(erro, u"Erro desconhecido."_s);
        TMensagem::Erro(u"Erro desconhecido."_s);
    }
}
