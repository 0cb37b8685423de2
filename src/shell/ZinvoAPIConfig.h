#pragma once

#include "shell/ZinvoAPI.h"

#include <QString>

// The web API's suggested texts of the settings ("config/defaults/<key>"): the answer
// {"name", "value"} gives the text; a blank answer gives an empty one.
class TZinvoAPIConfig : public TZinvoAPI
{
public:
    using TZinvoAPI::TZinvoAPI;

    // Raises "Marshalling error" for an answer that is not such an object; the API's errors pass on.
    QString Valor(const QString& Config);
    // A client of its own for one call.
    static QString ValorPadrao(const QString& Param);
};
