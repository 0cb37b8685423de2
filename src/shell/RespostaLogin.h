#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>

// The outputs of Login.Login: the session token, or empty (or null) when the server refused.
class TRespostaLogin
{
public:
    TRespostaLogin() = delete;

    // The token; empty when refused. EServiceException for outputs that are not a login answer.
    static QByteArray Token(const nlohmann::ordered_json& Resultado);
};
