/*
 * Turns the body of a server error into a message, an exception class and flags for validation
 * errors and database time-outs. Ler distinguishes three shapes: text that is not a JSON object,
 * an object under "error", and other objects. Only the second can set Documentado, Classe or the
 * flags. The remaining functions supply fixed user texts.
 */
#include "shell/LeitorErroServidor.h"

#include "data/SQLUtils.h"
#include "platform/JsonReader.h"
#include "shell/TrechoResposta.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

QString textoJson(const json& v)
{
    // A string is taken without its quotes, another value as its JSON text: the number 42 becomes
    // "42".
    const QString t = v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
    return TTrechoResposta::Limitado(t, TLeitorErroServidor::MaximoMensagem);
}

} // namespace

TLeitorErroServidor::TLeitura TLeitorErroServidor::Ler(QByteArrayView Texto)
{
    TLeitura r;
    const json j = TJsonReader::parse(Texto);
    if (j.is_discarded() || !j.is_object()) {
        // A page or plain text: a readable line of it.
        r.Erro.Mensagem = TTrechoResposta::De(Texto);
        return r;
    }
    if (const auto erro = j.find("error"); erro != j.end() && erro->is_object()) {
        // Stands until a class and a message are found, so the early returns below still carry an
        // excerpt of the answer.
        r.Erro.Mensagem = TTrechoResposta::De(Texto);
        if (erro->empty())
            return r;
        // Only the first member of each level is read: {"error": {"A.B": {"EValidationError":
        // "x"}}} gives Classe "EValidationError" and Mensagem "x".
        const json& primeiro = erro->begin().value();
        if (!primeiro.is_object() || primeiro.empty())
            return r;
        r.Erro.Mensagem = textoJson(primeiro.begin().value());
        r.Documentado = true;
        r.Classe = QString::fromStdString(primeiro.begin().key());
        r.Erro.ErroValidacao = primeiro.begin().key() == "EValidationError";
        // The time-out is recognised by the message text, so the test must come before Mensagem is
        // replaced. It then counts as a validation error whatever its class, while Classe keeps
        // the name the server sent.
        if (TSQLUtils::ExecutionTimeout(r.Erro.Mensagem)) {
            r.Erro.ErroValidacao = true;
            r.Erro.Mensagem = MensagemTempoLimite();
            r.TempoLimite = true;
        }
        return r;
    }
    // An empty object has no first member to dereference, so it is shown as its own text, "{}".
    r.Erro.Mensagem = j.empty() ? QString::fromStdString(j.dump()) : textoJson(j.begin().value());
    return r;
}

QString TLeitorErroServidor::MensagemTempoLimite()
{
    return u"Tempo limite de execução excedido.|Filtre melhor sua consulta e tente novamente."_s;
}

QString TLeitorErroServidor::MensagemTempoLimiteGravacao()
{
    return u"Tempo limite de execução excedido.|O servidor não respondeu a tempo e a gravação pode ter sido aplicada. "
           u"Gravar novamente é seguro: ela não será aplicada duas vezes."_s;
}

QString TLeitorErroServidor::MensagemTempoLimiteGravacaoServidor()
{
    return u"Tempo limite de execução excedido.|O servidor não concluiu a gravação a tempo e nada foi gravado. "
           u"Tente gravar novamente."_s;
}

QString TLeitorErroServidor::MensagemTempoLimiteLogin()
{
    return u"Tempo limite de execução excedido.|O servidor não respondeu a tempo ao pedido de entrada. "
           u"Tente entrar novamente em instantes."_s;
}

QString TLeitorErroServidor::MensagemTempoLimiteChamada()
{
    return u"Tempo limite de execução excedido.|O servidor não respondeu a tempo. Tente novamente em instantes."_s;
}

QString TLeitorErroServidor::MensagemErroInesperado(int Status)
{
    return u"O servidor respondeu com um erro inesperado (HTTP %1).|Tente novamente. Se o problema persistir, "
           u"entre em contato com o suporte."_s.arg(Status);
}
