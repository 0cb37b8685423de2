/*
 * Sends one e-mail as a JSON POST to the web API. The static entry point builds a short-lived
 * client, which checks the recipient, posts the body and then judges the answer by its code.
 * LancarErroAPI mutes the inherited error handling, so that this last check decides the outcome.
 */
#include "registers/ZinvoAPIEmail.h"

#include "data/Log.h"
#include "registers/ParametrosCadastro.h"
#include "shell/UsoInternoAtivo.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

TZinvoAPIEmail::TZinvoAPIEmail(std::shared_ptr<TRestClientZinvo> RestClient) : TZinvoAPI(std::move(RestClient)) {}

void TZinvoAPIEmail::Enviar(const TDadosEmail& Email)
{
    TZinvoAPIEmail cliente;
    cliente.EnviarEmail(Email);
}

json TZinvoAPIEmail::Corpo(const TDadosEmail& Dados)
{
    return {{"mail",
             {{"reply_to_name", Dados.NomeRemetente.toStdString()},
              {"reply_to_email", Dados.EnderecoRemetente.toStdString()},
              {"to_name", Dados.NomeDestinatario.toStdString()},
              {"to_email", Dados.EnderecoDestinatario.toStdString()},
              {"subject", Dados.Assunto.toStdString()},
              {"message", Dados.Mensagem.toStdString()},
              {"HTML", Dados.HTML}}}};
}

void TZinvoAPIEmail::LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse&)
{
    Erro.Ignorar = true;
}

void TZinvoAPIEmail::EnviarEmail(const TDadosEmail& Dados)
{
    if (UsoInternoAtivo()) {
        const QString dominio = TParametrosCadastro::DominioEmailInterno();
        if (!Dados.EnderecoDestinatario.endsWith(dominio, Qt::CaseSensitive)) {
            TLog::Info(u"E-mail para %s não enviado. Uso interno ativo."_s, {Dados.EnderecoDestinatario});
            TLog::Warning(u"Com o uso interno ativo, o destinatário do e-mail precisa ser do domínio %s."_s, {dominio});
            return;
        }
    }
    // The answer's body is not read: its code alone tells whether the message was taken.
    TRestResource r = Recurso({u"send_email"_s});
    r.Post(Corpo(Dados));
    ValidarRespostaOK();
}
