#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The part every answer of a web-API process shares. The whole answer stays in Json, for the
// members of a concrete process.
struct TAsyncProcessResponse
{
    QString process_status;
    int task_request_interval = 0;
    QString error;
    QString pretty_error;
    QString warnings;
    nlohmann::ordered_json Json;

    bool Processando() const { return process_status == QStringLiteral("processing"); }
    // "error", "internal_error" or "not_found".
    bool Falhou() const;
    // Nothing for an empty or blank body; "Marshalling error" for text that is no JSON object.
    static std::optional<TAsyncProcessResponse> FromJSON(const QByteArray& Corpo);
};
