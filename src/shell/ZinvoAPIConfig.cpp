/*
 * Asks the web API for the suggested text of one setting and checks the shape of the JSON answer
 * step by step before reading it.
 */
#include "shell/ZinvoAPIConfig.h"

#include "platform/Exception.h"

using namespace Qt::StringLiterals;

QString TZinvoAPIConfig::Valor(const QString& Config)
{
    const nlohmann::ordered_json resposta = Get({u"config"_s, u"defaults"_s, Config});
    if (resposta.is_null())
        return QString();
    if (!resposta.is_object())
        throw Exception(u"Marshalling error"_s);
    // A missing "value" and a null one both give a null QString; a number or boolean there raises.
    const auto valor = resposta.find("value");
    if (valor == resposta.end() || valor->is_null())
        return QString();
    if (!valor->is_string())
        throw Exception(u"Marshalling error"_s);
    return QString::fromStdString(valor->get<std::string>());
}

QString TZinvoAPIConfig::ValorPadrao(const QString& Param)
{
    TZinvoAPIConfig api;
    return api.Valor(Param);
}
