/*
 * Reads typed members out of parsed JSON and writes values in the service's text formats. Objeto
 * parses the body first; the member readers then work on its result, all looking members up
 * through membro, so a missing and a null member are treated alike. A member of the wrong kind
 * ends in ErroMarshalling.
 */
#include "finance/ZinvoBancosJSON.h"

#include "platform/Exception.h"

#include <cstdint>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace ZinvoBancosJSON {

namespace {

const json& vazio(json::value_t tipo)
{
    // Static, because Lista and SubObjeto return references, which must stay valid after the call
    // when the member is absent.
    static const json lista = json::array();
    static const json objeto = json::object();
    return tipo == json::value_t::array ? lista : objeto;
}

// The pointer leads into j, so j must outlive it and the references Lista, SubObjeto and Objetos
// return.
const json* membro(const json& j, const char* Chave)
{
    const auto it = j.find(Chave);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

} // namespace

void ErroMarshalling()
{
    throw Exception(u"Marshalling error"_s);
}

std::optional<json> Objeto(const QByteArray& Corpo)
{
    if (Corpo.trimmed().isEmpty())
        return std::nullopt;
    // With exceptions turned off, a syntax error gives a discarded value, so bad JSON and a valid
    // non-object such as "[]" raise the same error.
    json j = json::parse(Corpo.constData(), Corpo.constData() + Corpo.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        ErroMarshalling();
    return j;
}

QString Texto(const json& j, const char* Chave)
{
    const json* v = membro(j, Chave);
    if (!v)
        return {};
    if (!v->is_string())
        ErroMarshalling();
    return QString::fromStdString(v->get_ref<const std::string&>());
}

bool Booleano(const json& j, const char* Chave)
{
    const json* v = membro(j, Chave);
    if (!v)
        return false;
    if (!v->is_boolean())
        ErroMarshalling();
    return v->get<bool>();
}

int Inteiro(const json& j, const char* Chave)
{
    const json* v = membro(j, Chave);
    if (!v)
        return 0;
    // Unsigned values are checked apart because a conversion to int64_t could wrap:
    // 18446744073709551615 would become -1 and pass the range test below. 2147483647 is accepted
    // and 2147483648 raises.
    if (v->is_number_unsigned()) {
        if (v->get<uint64_t>() > uint64_t(INT32_MAX))
            ErroMarshalling();
        return int(v->get<uint64_t>());
    }
    // Negative integers arrive here, down to -2147483648; a number with a fraction part, even 1.0,
    // is not an integer and raises.
    if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX)
        ErroMarshalling();
    return int(v->get<int64_t>());
}

const json& Lista(const json& j, const char* Chave)
{
    const json* v = membro(j, Chave);
    if (!v)
        return vazio(json::value_t::array);
    if (!v->is_array())
        ErroMarshalling();
    return *v;
}

const json& SubObjeto(const json& j, const char* Chave)
{
    const json* v = membro(j, Chave);
    if (!v)
        return vazio(json::value_t::object);
    if (!v->is_object())
        ErroMarshalling();
    return *v;
}

const json& Objetos(const json& j, const char* Chave)
{
    const json& l = Lista(j, Chave);
    // All items are checked before the list is returned, so a caller never handles part of a bad
    // list.
    for (const json& item : l)
        if (!item.is_object())
            ErroMarshalling();
    return l;
}

QStringList Textos(const json& j, const char* Chave)
{
    QStringList r;
    for (const json& item : Lista(j, Chave)) {
        // A null item raises here, unlike a null member, which reads as an empty list.
        if (!item.is_string())
            ErroMarshalling();
        r << QString::fromStdString(item.get_ref<const std::string&>());
    }
    return r;
}

std::string Valor(Currency v)
{
    return v.toString(2, u'.').toStdString();
}

std::string Data(const QDate& d)
{
    return d.isValid() ? d.toString(u"yyyy-MM-dd"_s).toStdString() : std::string();
}

json Textos(const QStringList& l)
{
    // Created as an array so that an empty list is written as [] and not as null.
    json r = json::array();
    for (const QString& s : l)
        r.push_back(s.toStdString());
    return r;
}

} // namespace ZinvoBancosJSON
