#include "data/JSONHelpers.h"

#include "data/StringHelperEx.h"

#include "data/DateUtilsZinvo.h"
#include "platform/Exception.h"
#include "platform/JsonReader.h"

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;

namespace {

[[noreturn]] void naoMonetario(const ordered_json& value)
{
    throw EConvertError(u"'%1' não é um valor monetário válido."_s.arg(DeStringJSON(value.dump())));
}

} // namespace

std::string ParaStringJSON(const QString& texto)
{
    return texto.toStdString();
}

QString DeStringJSON(const std::string& texto)
{
    return QString::fromStdString(texto);
}

QString TextoJSON(const ordered_json& valor, bool escaparNaoASCII)
{
    return DeStringJSON(valor.dump(-1, ' ', escaparNaoASCII, ordered_json::error_handler_t::replace));
}

TJSONCurrency::TJSONCurrency(Currency value) : m_texto(value.toString(2)) {}

Currency TJSONCurrency::AsCurrency() const
{
    return Currency::parse(m_texto).value_or(Currency());
}

ordered_json TJSONCurrency::ToJSON() const
{
    return AsCurrency().toDouble();
}

Currency TJSONCurrency::AsCurrency(const ordered_json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return Currency::fromUnits(value.get<int64_t>());
    if (value.is_number_unsigned())
        return Currency::fromUnits(int64_t(value.get<uint64_t>()));
    if (value.is_number_float())
        return Currency::fromDouble(value.get<double>());
    if (value.is_string()) {
        if (const auto c = Currency::parse(DeStringJSON(value.get<std::string>()).trimmed()))
            return *c;
    }
    naoMonetario(value);
}

TJSONDateTime::TJSONDateTime(const QDateTime& value) : m_texto(ToISO8601(value)) {}

QDateTime TJSONDateTime::AsDateTime() const
{
    return AsDateTime(ordered_json(ParaStringJSON(m_texto)));
}

ordered_json TJSONDateTime::ToJSON() const
{
    return ParaStringJSON(m_texto);
}

QDateTime TJSONDateTime::AsDateTime(const ordered_json& value)
{
    if (!value.is_string())
        return {};
    const QString text = DeStringJSON(value.get<std::string>()).trimmed();
    try {
        return TStringHelperEx::ISO8601ToDateTime(text);
    } catch (const EConvertError&) {
        return {}; // a stored value that is not a date reads as none
    }
}

std::optional<ordered_json> ObjetoJSONDeTexto(const QString& texto)
{
    if (texto.isEmpty())
        return ordered_json::object();
    ordered_json parsed = TJsonReader::parse(QByteArray::fromStdString(ParaStringJSON(texto)));
    if (parsed.is_discarded())
        return std::nullopt;
    if (!parsed.is_object())
        throw EConvertError(u"O texto JSON não é um objeto."_s);
    return parsed;
}

void DefinirParJSON(ordered_json& objeto, const QString& nome, const std::optional<ordered_json>& valor)
{
    Q_ASSERT(objeto.is_object());
    const std::string key = ParaStringJSON(nome);
    objeto.erase(key);
    if (valor && !nome.isEmpty())
        objeto[key] = *valor;
}

QString DefinirValorJSONEmTexto(const QString& texto, const QString& chave, const ordered_json& valor)
{
    ordered_json objeto;
    try {
        objeto = ObjetoJSONDeTexto(texto).value_or(ordered_json::object());
    } catch (const EConvertError&) {
        objeto = ordered_json::object();
    }
    DefinirParJSON(objeto, chave, valor);
    return TextoJSON(objeto, true);
}
