#pragma once

#include "platform/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Money in a JSON memo: a number rounded half away from zero to two decimals.
class TJSONCurrency
{
public:
    explicit TJSONCurrency(Currency value);

    // "1500.00", "-0.50": the two-decimal text of the value.
    const QString& Texto() const { return m_texto; }
    Currency AsCurrency() const;
    // The JSON number of Texto(), written by TextoJSON exactly as that text: 1500.00, never
    // through a double.
    nlohmann::ordered_json ToJSON() const;

    // The money value of a JSON number (also one made by NumeroJSON) or numeric text ("." as
    // decimal point); anything else raises EConvertError.
    static Currency AsCurrency(const nlohmann::ordered_json& value);

    // The whole value as an exact JSON number: two decimals at least, up to the four of the
    // value when it has them (1500.00, 0.1235).
    static nlohmann::ordered_json NumeroExato(Currency value);

private:
    QString m_texto;
};

// A date-time in a JSON memo: ISO 8601 text with milliseconds and "Z", the value's fields taken
// as UTC without conversion.
class TJSONDateTime
{
public:
    explicit TJSONDateTime(const QDateTime& value);

    const QString& Texto() const { return m_texto; }
    // UTC; an invalid QDateTime when the text is not ISO 8601.
    QDateTime AsDateTime() const;
    nlohmann::ordered_json ToJSON() const;

    // ISO 8601 text to a UTC date-time; a text without zone is taken as UTC.
    static QDateTime AsDateTime(const nlohmann::ordered_json& value);

private:
    QString m_texto;
};

// A JSON object from text: empty text gives an empty object; text that is not JSON gives none;
// JSON that is not an object raises EConvertError.
std::optional<nlohmann::ordered_json> ObjetoJSONDeTexto(const QString& texto);

// Removes the pair of that name when present, then appends (name, value) at the end; no value
// leaves the name absent; an empty name adds nothing.
void DefinirParJSON(nlohmann::ordered_json& objeto, const QString& nome,
                    const std::optional<nlohmann::ordered_json>& valor);

// For a memo holding a JSON object: the object of texto (a new one when texto is empty, not JSON
// or not an object) with the pair chave set as DefinirParJSON does, as compact text with every
// character outside ASCII escaped.
QString DefinirValorJSONEmTexto(const QString& texto, const QString& chave,
                                const nlohmann::ordered_json& valor);

// A JSON number written exactly as the decimal text ("-1234.50": an optional "-", digits, and
// "." with digits), which nlohmann's own numbers, doubles, cannot keep. It is a value of its own
// until TextoJSON writes it; nlohmann's dump() would not write it as a number. Other text raises
// EConvertError.
nlohmann::ordered_json NumeroJSON(const QString& textoDecimal);
// The decimal text of a value made by NumeroJSON; nullopt for any other value.
std::optional<QString> TextoNumeroJSON(const nlohmann::ordered_json& valor);

// Compact JSON text (UTF-8 decoded), the numbers of NumeroJSON as their text; and JSON text
// from/to QString at the edges.
QString TextoJSON(const nlohmann::ordered_json& valor, bool escaparNaoASCII = false);
QByteArray TextoJSONUtf8(const nlohmann::ordered_json& valor, bool escaparNaoASCII = false);
std::string ParaStringJSON(const QString& texto);
QString DeStringJSON(const std::string& texto);
// The text of a string member; empty when the member is missing or not a string.
QString TextoMembroJSON(const nlohmann::ordered_json& objeto, const char* nome);
