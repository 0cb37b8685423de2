#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// "bancos/boletos" of the local bank-billing service: each boleto of the request is computed by
// the boleto engine for its bank and answered under its id, in request order. A boleto that cannot
// be computed (no agency or account, a bank the engine does not issue for, bad data) answers its
// "error" instead; the others are not held back by it.
namespace TBoletosBancos {

// The answer object {"boletos": [...]}; a request without a "boletos" list answers
// {"error": ...} with ok false.
nlohmann::ordered_json emitir(const nlohmann::ordered_json& pedido, bool& ok);

// A member of a request as trimmed text (an integer as its digits); empty when absent.
QString texto(const nlohmann::ordered_json& o, const char* nome);
// "yyyy-mm-dd" as the engine reads dates ("dd/mm/yyyy"); blank when the text is no date.
QString dataEngine(const QString& iso);

} // namespace TBoletosBancos
