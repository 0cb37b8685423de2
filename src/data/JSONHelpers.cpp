/*
 * Reads and writes JSON text while keeping decimal numbers exactly as written. NumeroJSON hides
 * the decimal text in a binary value with a private subtype; such a value travels through ordinary
 * ordered_json objects until escrever finds the mark and writes the bytes bare. TJSONCurrency
 * builds its numbers this way, so any text holding them has to be produced by TextoJSON or
 * TextoJSONUtf8. The memo functions at the end parse an object, replace one pair and write it back
 * through the same path.
 */
#include "data/JSONHelpers.h"

#include "data/StringHelperEx.h"

#include "data/DateUtilsZinvo.h"
#include "platform/Exception.h"
#include "platform/JsonReader.h"

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;

namespace {

// Both failure exits of the static AsCurrency end here; [[noreturn]] is what lets that method
// finish without returning a value.
[[noreturn]] void naoMonetario(const ordered_json& value)
{
    throw EConvertError(u"'%1' não é um valor monetário válido."_s.arg(TextoJSON(value)));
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

QString TextoMembroJSON(const nlohmann::ordered_json& objeto, const char* nome)
{
    // On a value that is not an object, find gives end(), so that case reads as empty text too.
    const auto it = objeto.find(nome);
    return it != objeto.end() && it->is_string() ? DeStringJSON(it->get<std::string>()) : QString();
}

namespace {

// Marks the binary values that stand for a number token (the bytes are its text).
constexpr std::uint64_t SubtipoNumero = 0x5A4E554D; // "ZNUM"

// One of our exact numbers: its decimal text kept as bytes.
bool ehNumeroJSON(const ordered_json& valor)
{
    // The order matters: get_binary throws on a value that is not binary, so is_binary has to be
    // asked first.
    return valor.is_binary() && valor.get_binary().has_subtype() && valor.get_binary().subtype() == SubtipoNumero;
}

// Accepts what can stand in JSON output without quotes: "-12.50" passes, while "-", ".5", "5.",
// "+1" and "1e3" fail. Digits are compared with '0' to '9' because QChar::isDigit would also take
// digits of other scripts.
bool ehTextoDecimal(const QString& texto)
{
    qsizetype i = texto.startsWith(u'-') ? 1 : 0;
    const qsizetype inicio = i;
    while (i < texto.size() && texto[i] >= u'0' && texto[i] <= u'9')
        ++i;
    if (i == inicio)
        return false;
    if (i < texto.size() && texto[i] == u'.') {
        const qsizetype fracao = ++i;
        while (i < texto.size() && texto[i] >= u'0' && texto[i] <= u'9')
            ++i;
        if (i == fracao)
            return false;
    }
    // Anything left over after the number, such as a space or a second ".", makes the text
    // invalid.
    return i == texto.size();
}

// Walks objects and arrays itself instead of calling dump on the whole value, because a marked
// number may sit at any depth and dump would not write it as a number. Everything else goes to
// dump piece by piece.
void escrever(std::string& out, const ordered_json& valor, bool ascii)
{
    switch (valor.type()) {
    case ordered_json::value_t::object: {
        out += '{';
        bool primeiro = true;
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            if (!primeiro)
                out += ',';
            primeiro = false;
            // Wrapping the key in a JSON string gives it quotes and escapes; the replace handler
            // puts U+FFFD for invalid UTF-8, where the default handler would throw.
            out += ordered_json(it.key()).dump(-1, ' ', ascii, ordered_json::error_handler_t::replace);
            out += ':';
            escrever(out, it.value(), ascii);
        }
        out += '}';
        return;
    }
    case ordered_json::value_t::array: {
        out += '[';
        bool primeiro = true;
        for (const ordered_json& item : valor) {
            if (!primeiro)
                out += ',';
            primeiro = false;
            escrever(out, item, ascii);
        }
        out += ']';
        return;
    }
    // Only binary values with our mark are written as bare text; other binary values fall through
    // to dump.
    case ordered_json::value_t::binary:
        if (ehNumeroJSON(valor)) {
            out.append(valor.get_binary().begin(), valor.get_binary().end());
            return;
        }
        break;
    default:
        break;
    }
    out += valor.dump(-1, ' ', ascii, ordered_json::error_handler_t::replace);
}

} // namespace

ordered_json NumeroJSON(const QString& textoDecimal)
{
    if (!ehTextoDecimal(textoDecimal))
        throw EConvertError(u"'%1' não é um número decimal."_s.arg(textoDecimal));
    // After the check the text holds only "-", "." and ASCII digits, so Latin-1 loses nothing and
    // each character is one byte.
    const QByteArray bytes = textoDecimal.toLatin1();
    return ordered_json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), SubtipoNumero);
}

std::optional<QString> TextoNumeroJSON(const ordered_json& valor)
{
    if (!ehNumeroJSON(valor))
        return std::nullopt;
    const auto& bytes = valor.get_binary();
    // The bytes have no terminating zero, so the length must be passed along.
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray TextoJSONUtf8(const ordered_json& valor, bool escaparNaoASCII)
{
    std::string out;
    escrever(out, valor, escaparNaoASCII);
    return QByteArray::fromStdString(out);
}

QString TextoJSON(const ordered_json& valor, bool escaparNaoASCII)
{
    return QString::fromUtf8(TextoJSONUtf8(valor, escaparNaoASCII));
}

// Rounding happens here, once: 0.1235 is held as "0.12", and AsCurrency then gives 0.12, not the
// value passed in.
TJSONCurrency::TJSONCurrency(Currency value) : m_texto(value.toString(2)) {}

Currency TJSONCurrency::AsCurrency() const
{
    return Currency::parse(m_texto).value_or(Currency());
}

ordered_json TJSONCurrency::ToJSON() const
{
    return NumeroJSON(m_texto);
}

ordered_json TJSONCurrency::NumeroExato(Currency value)
{
    QString texto = value.toString(Currency::Decimals);
    // Position just after the second decimal, below which no zero is cut: "1500.0000" has its
    // point at 4, so the limit is 7 and "1500.00" remains; "0.1230" becomes "0.123".
    const qsizetype minimo = texto.indexOf(u'.') + 3;
    while (texto.size() > minimo && texto.endsWith(u'0'))
        texto.chop(1);
    return NumeroJSON(texto);
}

Currency TJSONCurrency::AsCurrency(const ordered_json& value)
{
    // Marked numbers come first because nlohmann sees them as binary, so none of the is_number
    // tests below would match.
    if (const std::optional<QString> texto = TextoNumeroJSON(value)) {
        if (const auto c = Currency::parse(*texto))
            return *c;
        naoMonetario(value);
    }
    // is_number_integer is also true for unsigned values, hence the second test that leaves those
    // to the next branch.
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
    // Callers can tell the two failures apart: text that does not parse gives nullopt, while valid
    // JSON such as "[1]" throws.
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
    // ordered_json keeps insertion order, and assigning to an existing key would leave it in its
    // old place. Erasing first moves it to the end: setting a to 3 in {"a":1,"b":2} gives
    // {"b":2,"a":3}.
    objeto.erase(key);
    if (valor && !nome.isEmpty())
        objeto[key] = *valor;
}

QString DefinirValorJSONEmTexto(const QString& texto, const QString& chave, const ordered_json& valor)
{
    ordered_json objeto;
    try {
        // Unparsable text arrives as nullopt and a non-object as an exception; both end in an
        // empty object, so the previous text is dropped and only the new pair is written.
        objeto = ObjetoJSONDeTexto(texto).value_or(ordered_json::object());
    } catch (const EConvertError&) {
        objeto = ordered_json::object();
    }
    DefinirParJSON(objeto, chave, valor);
    return TextoJSON(objeto, true);
}
