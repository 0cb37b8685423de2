#include "shell/LoginRestService.h"

#include "shell/ConnectionExceptions.h"
#include "shell/RespostaLogin.h"
#include "shell/RestServiceCaller.h"

#include <openssl/crypto.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

QByteArray TLoginRestService::Login(const QString& UserName, const QString& Password)
{
    json args = json::array({UserName.toStdString(), Password.toStdString()});
    json result;
    try {
        result = m_caller->Chamar("Login", "Login", args);
    } catch (...) {
        std::string& p = args[1].get_ref<std::string&>();
        OPENSSL_cleanse(p.data(), p.size());
        throw;
    }
    std::string& p = args[1].get_ref<std::string&>();
    OPENSSL_cleanse(p.data(), p.size());
    return TRespostaLogin::Token(result);
}
