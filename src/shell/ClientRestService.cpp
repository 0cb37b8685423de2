/*
 * Forwards the three service calls to the shared REST caller: two return its custom answer
 * untouched, while CheckUpdate validates the JSON reply before unpacking it into a TVersion.
 */
#include "shell/ClientRestService.h"

#include "shell/ConnectionExceptions.h"
#include "shell/RestServiceCaller.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

TServiceCustomAnswer TClientRestService::Version()
{
    return m_caller->ChamarCustom("Client", "Version", json::array());
}

TVersion TClientRestService::CheckUpdate(const QString& Version)
{
    const json result = m_caller->Chamar("Client", "CheckUpdate", json::array({Version.toStdString()}));
    // Emptiness is tested first because indexing an empty const array is undefined. An absent
    // "Updated" becomes null, which is not a boolean, and so raises too.
    if (result.empty() || !result[0].is_object() || !result[0].value("Updated", json()).is_boolean())
        throw EServiceException(u"Resposta inválida de Client.CheckUpdate."_s, 200);
    const json& v = result[0];
    // A missing or non-text URL is accepted and gives an empty string.
    const json url = v.value("DownloadURL", json());
    return {v["Updated"].get<bool>(), url.is_string() ? QString::fromStdString(url.get<std::string>()) : QString()};
}

TServiceCustomAnswer TClientRestService::Download()
{
    return m_caller->ChamarCustom("Client", "Download", json::array());
}
