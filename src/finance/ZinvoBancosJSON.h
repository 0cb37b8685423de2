#pragma once

#include "platform/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// Reading and writing of the bank-billing service's value objects. An answer reader takes the
// body: blank gives nothing, anything but a JSON object whose members have the expected kinds
// raises Exception "Marshalling error". A missing or null member reads as empty.
namespace ZinvoBancosJSON {

// The body as a JSON object; nullopt for a blank body.
std::optional<nlohmann::ordered_json> Objeto(const QByteArray& Corpo);
[[noreturn]] void ErroMarshalling();

QString Texto(const nlohmann::ordered_json& j, const char* Chave);
bool Booleano(const nlohmann::ordered_json& j, const char* Chave);
int Inteiro(const nlohmann::ordered_json& j, const char* Chave);
QStringList Textos(const nlohmann::ordered_json& j, const char* Chave);
// The member as an array or an object (an empty one when missing or null).
const nlohmann::ordered_json& Lista(const nlohmann::ordered_json& j, const char* Chave);
const nlohmann::ordered_json& SubObjeto(const nlohmann::ordered_json& j, const char* Chave);
// The member as an array of objects.
const nlohmann::ordered_json& Objetos(const nlohmann::ordered_json& j, const char* Chave);

// "1234.50": two decimals, ".", no grouping; exact.
std::string Valor(Currency v);
// "yyyy-mm-dd"; empty for a null date.
std::string Data(const QDate& d);
nlohmann::ordered_json Textos(const QStringList& l);
// The value objects' JSON, in order.
template<class T>
nlohmann::ordered_json ListaJSON(const QList<T>& Itens)
{
    nlohmann::ordered_json l = nlohmann::ordered_json::array();
    for (const T& item : Itens)
        l.push_back(item.ToJSON());
    return l;
}

} // namespace ZinvoBancosJSON
