/*
 * Sends the login calls through the REST caller and wipes the passwords from the argument array
 * afterwards. Each method builds a JSON array and tells chamarApagando which positions hold
 * passwords, so those indexes must follow any change in the argument order.
 */
#include "shell/LoginRestService.h"

#include "shell/ConnectionExceptions.h"
#include "shell/RespostaLogin.h"
#include "shell/RestServiceCaller.h"

#include <openssl/crypto.h>

#include <initializer_list>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Calls the login service with args; the passwords at args[senhas] are wiped from the request's
// text however the call ends.
json chamarApagando(TRestServiceCaller& caller, const char* metodo, json& args, std::initializer_list<size_t> senhas)
{
    const auto apagar = [&args, senhas] {
        for (size_t senha : senhas) {
            // get_ref yields the string stored inside args, not a copy, so the wipe reaches those
            // bytes; it throws if the index does not hold a string.
            std::string& p = args[senha].get_ref<std::string&>();
            OPENSSL_cleanse(p.data(), p.size());
        }
    };
    json result;
    try {
        result = caller.Chamar("Login", metodo, args);
    } catch (...) {
        apagar();
        throw;
    }
    apagar();
    return result;
}

} // namespace

QByteArray TLoginRestService::Login(const QString& UserName, const QString& Password)
{
    json args = json::array({UserName.toStdString(), Password.toStdString()});
    return TRespostaLogin::Token(chamarApagando(*m_caller, "Login", args, {1}));
}

bool TLoginRestService::VerificarSenha(const QString& Senha)
{
    json args = json::array({Senha.toStdString()});
    const json result = chamarApagando(*m_caller, "VerificarSenha", args, {0});
    // The answer is the first element of the result. A missing or non-boolean one raises an error,
    // so it cannot be mistaken for a wrong password.
    if (result.empty() || !result[0].is_boolean())
        throw EServiceException(u"Resposta inválida de Login.VerificarSenha."_s, 200);
    return result[0].get<bool>();
}

void TLoginRestService::AlterarSenha(const QString& SenhaAtual, const QString& NovaSenha)
{
    json args = json::array({SenhaAtual.toStdString(), NovaSenha.toStdString()});
    // Both positions are passwords here. The result is not looked at, so only an exception tells
    // of a failure.
    chamarApagando(*m_caller, "AlterarSenha", args, {0, 1});
}
