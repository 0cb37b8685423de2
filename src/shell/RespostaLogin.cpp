/*
 * Takes the token from the first of the outputs, reading null as an empty token and raising when
 * it is neither string nor null.
 */
#include "shell/RespostaLogin.h"

#include "shell/ConnectionExceptions.h"

using namespace Qt::StringLiterals;

QByteArray TRespostaLogin::Token(const nlohmann::ordered_json& Resultado)
{
    if (!Resultado.is_array() || Resultado.empty() || !(Resultado[0].is_string() || Resultado[0].is_null()))
        throw EServiceException(u"Resposta inválida de Login.Login."_s, 200);
    return Resultado[0].is_null() ? QByteArray() : QByteArray::fromStdString(Resultado[0].get<std::string>());
}
