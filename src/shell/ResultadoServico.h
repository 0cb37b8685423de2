#pragma once

#include <QByteArrayView>
#include <nlohmann/json.hpp>

// The body of a service call's 200 answer: {"result": [<outputs in order>]}.
class TResultadoServico
{
public:
    TResultadoServico() = delete;

    // The outputs; EServiceException for anything else (malformed, nested too deep, no result
    // array).
    static nlohmann::ordered_json Ler(QByteArrayView Corpo, const char* Service, const char* Method);
};
