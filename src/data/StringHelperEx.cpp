/*
 * Provides string helpers, chiefly a formatter with Brazilian number notation, along with
 * splitting, trimming, ISO 8601 dates and JSON lookup. Formatter walks the pattern once: run()
 * copies plain text and hands each % item to item(), which parses it, takes its argument and lets
 * converter() choose the notation by type letter and argument type. Two cursors, m_pos in the
 * pattern and m_next in the arguments, are shared by these steps. A malformed item or an
 * unsuitable argument ends in fail(), which raises EConvertError.
 */
#include "data/StringHelperEx.h"

#include "data/StringUtils.h"
#include "platform/Exception.h"
#include "platform/JsonReader.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One "%[index:][-][width][.precision]type" item of a format pattern.
struct FormatSpec
{
    bool esquerda = false;
    // -1 means not given, which differs from 0: a precision of 0 asks for no decimals, while -1
    // lets converter() apply its default.
    int largura = -1;
    int precisao = -1;
    QChar tipo;
};

class Formatter
{
public:
    Formatter(const QString& pattern, const QList<TFormatArg>& args)
        : m_pattern(pattern), m_args(args) {}

    QString run()
    {
        QString result;
        result.reserve(m_pattern.size());
        while (m_pos < m_pattern.size()) {
            const QChar c = m_pattern.at(m_pos++);
            if (c != u'%') {
                result += c;
            } else if (peek() == u'%') {
                // A doubled %% writes one % and uses up no argument.
                ++m_pos;
                result += u'%';
            } else {
                result += item();
            }
        }
        return result;
    }

private:
    [[noreturn]] void fail() const
    {
        throw EConvertError(
            u"Formato \"%1\" inválido ou incompatível com o argumento."_s.arg(m_pattern));
    }

    // Past the end it gives a null character, which equals none of those tested for, so callers
    // need no bounds check of their own.
    QChar peek() const { return m_pos < m_pattern.size() ? m_pattern.at(m_pos) : QChar(); }

    const TFormatArg& nextArg()
    {
        if (m_next >= m_args.size())
            fail();
        return m_args.at(m_next++);
    }

    // A number, "*" (taken from the arguments) or nothing (-1).
    int number()
    {
        if (peek() == u'*') {
            ++m_pos;
            // The argument for * must be an integer; it is used up, and the next item or value
            // takes the one after it.
            const auto* n = std::get_if<qint64>(&nextArg().value());
            if (!n)
                fail();
            return int(*n);
        }
        int n = -1;
        // isDigit() also accepts digits of other scripts; the limit of 128 keeps to ASCII, where
        // subtracting '0' gives 0 to 9.
        while (peek().isDigit() && peek().unicode() < 128) {
            // max() turns the initial -1 into 0 at the first digit: for 12, n goes from -1 to 1 to
            // 12. The cap below stops a long run of digits before it can overflow int.
            n = std::max(n, 0) * 10 + (m_pattern.at(m_pos++).unicode() - u'0');
            if (n > 100000)
                fail();
        }
        return n;
    }

    QString item()
    {
        FormatSpec spec;
        // This number may be an argument index or a width; only a following colon tells. In %1:5d
        // the 1 moves m_next and 5 becomes the width; in %5d the 5 is the width itself. An index
        // also shifts what follows: %1:s %s uses arguments 1 and 2, counted from 0.
        int n = number();
        if (peek() == u':') {
            if (n < 0)
                n = 0;
            ++m_pos;
            m_next = n;
            n = -1;
        }
        if (n < 0 && peek() == u'-') {
            ++m_pos;
            spec.esquerda = true;
        }
        spec.largura = n >= 0 ? n : number();
        if (peek() == u'.') {
            ++m_pos;
            // A point with no digits after it means precision 0.
            spec.precisao = std::max(number(), 0);
        }
        if (m_pos >= m_pattern.size())
            fail();
        spec.tipo = m_pattern.at(m_pos++).toLower();
        // The value is taken after width and precision, so %*.*f uses three arguments in that
        // order: width, precision, value.
        QString texto = converter(spec, nextArg());
        // The width only pads; a longer text is never cut.
        if (texto.size() < spec.largura) {
            texto = spec.esquerda ? texto.leftJustified(spec.largura)
                                  : texto.rightJustified(spec.largura);
        }
        return texto;
    }

    QString converter(const FormatSpec& spec, const TFormatArg& arg) const
    {
        const auto& v = arg.value();
        const char tipo = spec.tipo.toLatin1();
        // No conversion is made between integers and decimals: an integer given to f, or a
        // Currency given to d, leaves the switch and reaches fail().
        switch (tipo) {
        case 's':
            if (const auto* s = std::get_if<QString>(&v))
                return spec.precisao >= 0 ? s->left(spec.precisao) : *s;
            break;
        case 'd':
        case 'u':
        case 'x':
            if (const auto* i = std::get_if<qint64>(&v))
                return inteiro(*i, tipo, spec.precisao);
            break;
        case 'f':
        case 'n':
        case 'm': {
            // Two decimals unless the item says otherwise, and at most 18.
            const int casas = spec.precisao >= 0 ? std::min(spec.precisao, 18) : 2;
            if (const auto* c = std::get_if<Currency>(&v))
                return decimal(*c, casas, tipo);
            if (const auto* d = std::get_if<double>(&v))
                return decimal(*d, casas, tipo);
            break;
        }
        case 'e':
        case 'g':
            if (const auto* d = std::get_if<double>(&v))
                return cientifico(*d, tipo, spec.precisao >= 0 ? spec.precisao : 15);
            if (const auto* c = std::get_if<Currency>(&v))
                return cientifico(c->toDouble(), tipo, spec.precisao >= 0 ? spec.precisao : 15);
            break;
        default:
            break;
        }
        fail();
    }

    static QString inteiro(qint64 i, char tipo, int precisao)
    {
        // The sign is split off and the negation done unsigned, since the lowest qint64 has no
        // positive counterpart. Types u and x show the raw 64 bits: -1 in x gives
        // FFFFFFFFFFFFFFFF.
        const bool negativo = tipo == 'd' && i < 0;
        QString digitos = tipo == 'd' ? QString::number(negativo ? -quint64(i) : quint64(i))
                          : tipo == 'u' ? QString::number(quint64(i))
                                        : QString::number(quint64(i), 16).toUpper();
        // For integers the precision is a minimum count of digits, the sign not included: -7 with
        // .3 gives -007.
        if (precisao > digitos.size())
            digitos = digitos.rightJustified(precisao, u'0');
        return negativo ? u'-' + digitos : digitos;
    }

    // Fixed notation with ',' for decimals; "n" and "m" group thousands with '.'.
    static QString comSeparadores(QString absoluto, bool negativo, char tipo)
    {
        const qsizetype ponto = absoluto.indexOf(u'.');
        if (ponto >= 0)
            absoluto[ponto] = u',';
        if (tipo != 'f') {
            // Goes from right to left so that earlier positions stay valid after each insertion:
            // in 1234567,89 points enter at 4 and then at 1, giving 1.234.567,89. Stopping above 0
            // avoids a leading point in 123.
            for (qsizetype i = (ponto >= 0 ? ponto : absoluto.size()) - 3; i > 0; i -= 3)
                absoluto.insert(i, u'.');
        }
        if (tipo == 'm')
            absoluto.prepend(u"R$ "_s);
        // The sign goes on last, before the currency symbol: -R$ 1.234,50.
        return negativo ? u'-' + absoluto : absoluto;
    }

    static QString decimal(double d, int casas, char tipo)
    {
        const QString texto = QString::number(std::fabs(d), 'f', casas);
        // A value that rounds to zero is written without sign.
        const bool negativo = std::signbit(d) && std::any_of(texto.cbegin(), texto.cend(), [](QChar c) {
                                  return c >= u'1' && c <= u'9';
                              });
        return comSeparadores(texto, negativo, tipo);
    }

    static QString decimal(Currency c, int casas, char tipo)
    {
        QString texto = c.abs().toString(std::min(casas, Currency::Decimals));
        // toString() is asked for no more than Currency::Decimals places; the remaining ones are
        // filled with zeros.
        if (casas > Currency::Decimals)
            texto += QString(casas - Currency::Decimals, u'0');
        // The sign is read after rounding to the places shown, so an amount that rounds to zero
        // carries none.
        const bool negativo = c.roundTo(std::min(casas, Currency::Decimals)).sign() < 0;
        return comSeparadores(texto, negativo, tipo);
    }

    // "1,23450000000000E+003" for "e" (precision = significant digits); "g" is the shorter of
    // fixed and scientific, without trailing zeros.
    static QString cientifico(double d, char tipo, int precisao)
    {
        precisao = std::clamp(precisao, 1, 18);
        // Qt counts the digits after the point for e, but significant digits for g, hence the
        // subtraction: 1234.5 in %.3e asks for two decimals and ends as 1,23E+003.
        QString texto = QString::number(d, tipo, tipo == 'e' ? precisao - 1 : precisao);
        texto.replace(u'.', u',');
        const qsizetype e = texto.indexOf(u'e');
        // Without an exponent, g has chosen fixed notation and the text is ready.
        if (e < 0)
            return texto;
        const QString mantissa = texto.left(e);
        const int expoente = QStringView(texto).mid(e + 1).toInt();
        if (tipo == 'e') {
            return mantissa + (expoente < 0 ? u"E-"_s : u"E+"_s)
                   + QString::number(std::abs(expoente)).rightJustified(3, u'0');
        }
        // In g the exponent has neither plus sign nor padding: 1e+20 becomes 1E20.
        return mantissa + u'E' + QString::number(expoente);
    }

    const QString& m_pattern;
    const QList<TFormatArg>& m_args;
    qsizetype m_pos = 0;
    qsizetype m_next = 0;
};

} // namespace

QString TStringHelperEx::Substring(const QString& S, qsizetype Start, qsizetype Count)
{
    Q_ASSERT(Start >= 0);
    // A Count beyond the end takes what is left.
    return S.mid(Start, Count);
}

QStringList TStringHelperEx::Split(const QString& S, const QString& Separators)
{
    QStringList parts;
    // An empty text gives no parts at all, whereas a separator at either end gives an empty one.
    if (S.isEmpty())
        return parts;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < S.size(); ++i) {
        // Each character of Separators separates by itself, and neighbours are not merged: a;;b
        // gives a, an empty part and b.
        if (Separators.contains(S.at(i))) {
            parts += S.mid(inicio, i - inicio);
            inicio = i + 1;
        }
    }
    parts += S.mid(inicio);
    return parts;
}

QString TStringHelperEx::Trim(const QString& S)
{
    qsizetype inicio = 0;
    qsizetype fim = S.size();
    // Cuts blanks and control characters up to U+0020; a non-breaking space stays, unlike with
    // QString::trimmed().
    while (inicio < fim && S.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fim > inicio && S.at(fim - 1).unicode() <= u' ')
        --fim;
    return S.mid(inicio, fim - inicio);
}

QString TStringHelperEx::ToLower(const QString& S)
{
    QString result = S;
    for (QChar& c : result) {
        // Only A to Z change; accented capitals stay, so ÇA gives Ça.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

QString TStringHelperEx::Format(const QString& S, const QList<TFormatArg>& Args)
{
    return Formatter(S, Args).run();
}

QString TStringHelperEx::JoinNotEmpty(const QString& Separator, const QStringList& Values)
{
    return TStringUtils::JoinIfNotEmpty(Values, Separator);
}

QString TStringHelperEx::ToPascalCase(const QString& S)
{
    QString result;
    for (const QString& parte : S.split(u'_'))
        result += TStringUtils::PrimeiraLetraMaiuscula(parte);
    return result;
}

QDateTime TStringHelperEx::ISO8601ToDateTime(const QString& S)
{
    // Tells whether the text names its zone. Qt reads a text without one as local time, so
    // setTimeZone() below relabels it as UTC, keeping the clock reading: 2024-05-10T12:00:00 stays
    // 12:00, while the same with -03:00 becomes 15:00 UTC.
    thread_local const QRegularExpression comZona(u"(Z|[+-]\\d{2}(:?\\d{2})?)$"_s);
    QDateTime data = QDateTime::fromString(S, Qt::ISODateWithMs);
    if (!data.isValid())
        throw EConvertError(u"\"%1\" não é uma data ISO 8601 válida."_s.arg(S));
    // The date's own hyphens must not read as an offset.
    if (!comZona.match(QStringView(S).mid(10)).hasMatch())
        data.setTimeZone(QTimeZone::utc());
    return data.toUTC();
}

QString TStringHelperEx::JSONValue(const QString& S, const QString& Key)
{
    const auto json = TJsonReader::parse(S.toUtf8());
    if (!json.is_object())
        return {};
    const auto it = json.find(Key.toStdString());
    // A missing key, a null value and a text that is not an object all give the same null string.
    if (it == json.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // Other values come back as JSON text: true, 12, or a whole nested object.
    return QString::fromStdString(it->dump());
}

QString TStringHelperEx::ValueOf(const QString& S, const QList<TKeyValue>& Pairs)
{
    for (const TKeyValue& pair : Pairs) {
        // The comparison is case-sensitive and the first match wins, so a repeated key hides the
        // later ones.
        if (pair.k == S)
            return pair.v;
    }
    return {};
}
