/*
 * Records the latest connection error, then asks the user on the main thread whether to retry or
 * end the program.
 */
#include "shell/ui/ErroConexaoHandler.h"

#include "shell/ui/EncerrarSistema.h"
#include "shell/ui/ErroConexaoForm.h"
#include "shell/ui/ThreadPrincipal.h"

using namespace Qt::StringLiterals;

QString TErroConexaoHandler::Mensagem()
{
    return u"Não foi possível conectar ao servidor.\r\n\r\n%1"_s.arg(
        u"Verifique o seu endereço e sua conexão, e tente novamente."_s);
}

QString TErroConexaoHandler::UltimoErro() const
{
    std::lock_guard lock(FMutex);
    return FErro;
}

void TErroConexaoHandler::TratarErro(int Status, const QString& Erro)
{
    Q_UNUSED(Status);
    {
        // Released before the question opens, so UltimoErro can be read from another thread while
        // the user is still deciding.
        std::lock_guard lock(FMutex);
        FErro = Erro;
    }
    const bool tentar = TThreadPrincipal::Executar([&Erro] { return TFormErroConexao::TentarNovamente(Mensagem(), Erro); });
    if (!tentar)
        TEncerrarSistema::Executar();
}
