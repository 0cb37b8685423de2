/*
 * Decodes the JSON body of a web-API answer into its shared fields and classifies the status. A
 * missing or mistyped text member becomes an empty string instead of failing the decode.
 */
#include "shell/AsyncProcessResponse.h"

#include "platform/Exception.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

QString textoResposta(const json& o, const char* nome)
{
    const auto it = o.find(nome);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

bool TAsyncProcessResponse::Falhou() const
{
    return process_status == u"error"_s || process_status == u"internal_error"_s || process_status == u"not_found"_s;
}

std::optional<TAsyncProcessResponse> TAsyncProcessResponse::FromJSON(const QByteArray& Corpo)
{
    if (Corpo.trimmed().isEmpty())
        return std::nullopt;
    // With exceptions switched off, malformed text comes back as a discarded value, so it and
    // valid JSON such as [1] end in the same error.
    json j = json::parse(Corpo.constData(), Corpo.constData() + Corpo.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw Exception(u"Marshalling error"_s);
    TAsyncProcessResponse r;
    r.process_status = textoResposta(j, "process_status");
    if (const auto it = j.find("task_request_interval"); it != j.end() && it->is_number_integer())
        r.task_request_interval = it->get<int>();
    r.error = textoResposta(j, "error");
    r.pretty_error = textoResposta(j, "pretty_error");
    r.warnings = textoResposta(j, "warnings");
    // Moved only now, because the look-ups above read from j.
    r.Json = std::move(j);
    return r;
}
