/*
 * Unwraps the outputs array from a 200 answer, or raises with the first bytes of the body
 * attached.
 */
#include "shell/ResultadoServico.h"

#include "platform/JsonReader.h"
#include "shell/ConnectionExceptions.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

json TResultadoServico::Ler(QByteArrayView Corpo, const char* Service, const char* Method)
{
    json answer = TJsonReader::parse(Corpo);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("result") || !answer["result"].is_array())
        throw EServiceException(u"Resposta inválida de %1.%2."_s.arg(QLatin1StringView(Service), QLatin1StringView(Method)),
                                200, Corpo.first(std::min<qsizetype>(Corpo.size(), 200)).toByteArray());
    // Moved because the array is part of a local value: a plain return would copy it whole.
    return std::move(answer["result"]);
}
