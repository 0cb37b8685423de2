#include "shell/ui/EmailUsuario.h"

#include "data/ParamManager.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/ServicosEmailUsuario.h"
#include "shell/ui/InputFormEmailUsuario.h"

#include <exception>

void TEmailUsuario::CadastrarEmailUsuario() { CadastrarEmailUsuario(GetParamManager().UserID().toString()); }

void TEmailUsuario::CadastrarEmailUsuario(const QString& UsuarioID)
{
    if (!TServicosEmailUsuario::Instalado() || UsuarioID.isEmpty())
        return;
    const std::unique_ptr<IPessoaEmailUsuario> pessoa = TServicosEmailUsuario::CriarPessoaUsuario(UsuarioID);
    if (!pessoa || TServicosEmailUsuario::EmailsValidos(pessoa->Email()))
        return;
    for (;;) {
        QString email;
        if (!TFormInputEmailUsuario::Text(TituloDialogo(), TextoDialogo(), email))
            return;
        try {
            pessoa->GravarEmail(email);
            return;
        } catch (...) {
            // The server keeps its own rights: a refused save must not hold the user in a
            // dialog that cannot be left. Nothing was saved, so the next start asks again.
            TratarExcecaoTela(std::current_exception());
            if (TPergunta::Perguntar(PerguntaAdiar(), QStringLiteral("Informar depois"), QStringLiteral("Tentar novamente"),
                                     ipAviso, bpSim))
                return;
        }
    }
}
