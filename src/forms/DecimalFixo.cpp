/*
 * Holds decimals as whole counts of their smallest place, so 12,34 with two places is 1234, and
 * scales and rounds them in integers. Values come in from text, Currency or variants and go out as
 * text, Currency or field values. comCasas does the rescaling that the comparisons and several
 * conversions rely on. Dropping places rounds half away from zero; adding places multiplies by a
 * power of ten.
 */
#include "forms/DecimalFixo.h"

#include <limits>

namespace {

// Zero or a negative n gives 1.
constexpr int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Only ASCII digits pass, because Parse takes the digit's value by subtracting '0'; QChar::isDigit
// would also accept digits of other scripts.
bool ehDigito(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// "1.234.567": the first group 1..3 digits, the others exactly 3. Without dots any length.
bool inteiroValido(QStringView inteiro)
{
    if (inteiro.isEmpty())
        return true;
    const auto grupos = inteiro.split(u'.');
    if (grupos.size() == 1)
        return true;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        // A leading, trailing or doubled dot leaves an empty group and is refused, and so is
        // "1234.567", whose first group is too long. Whether the characters are digits is checked
        // later by Parse.
        const auto g = grupos[i];
        if (g.isEmpty() || g.size() > 3 || (i > 0 && g.size() != 3))
            return false;
    }
    return true;
}

} // namespace

TDecimalFixo::TDecimalFixo(int64_t unidades, int casas) : m_unidades(unidades), m_casas(casas)
{
    Q_ASSERT(casas >= 0 && casas <= MaxCasas);
}

TDecimalFixo TDecimalFixo::DeCurrency(Currency valor, int casas)
{
    Q_ASSERT(casas >= 0 && casas <= MaxCasas);
    const __int128 raw = valor.raw();
    // With four Currency places, 1.2345 has raw 12345: six places give 1234500, two places give
    // 123.
    if (casas >= Currency::Decimals)
        return {int64_t(raw * pow10(casas - Currency::Decimals)), casas};
    return {divRoundHalfAway(raw, pow10(Currency::Decimals - casas)), casas};
}

// Reads the digits into one integer, whole part first, then as many decimals as casas.
// "-1.234,565" with two places becomes 123456, the dropped 5 raises it to 123457, and the sign is
// applied last, so rounding goes away from zero on both sides.
std::optional<TDecimalFixo> TDecimalFixo::Parse(QStringView texto, int casas)
{
    Q_ASSERT(casas >= 0 && casas <= MaxCasas);
    texto = texto.trimmed();
    bool negativo = false;
    if (!texto.isEmpty() && (texto[0] == u'-' || texto[0] == u'+')) {
        negativo = texto[0] == u'-';
        texto = texto.mid(1);
    }
    const qsizetype virgula = texto.indexOf(u',');
    const QStringView inteiro = virgula < 0 ? texto : texto.left(virgula);
    const QStringView decimais = virgula < 0 ? QStringView() : texto.mid(virgula + 1);
    // Refuses an empty text, a lone sign and a lone comma; ",5" and "5," are both accepted.
    if (inteiro.isEmpty() && decimais.isEmpty())
        return std::nullopt;
    if (!inteiroValido(inteiro))
        return std::nullopt;

    // The whole part is checked after each digit, so at most nine more decimal digits cannot
    // overflow the 128-bit value before the final check.
    constexpr __int128 limite = std::numeric_limits<int64_t>::max();
    __int128 valor = 0;
    for (QChar c : inteiro) {
        if (c == u'.')
            continue;
        if (!ehDigito(c))
            return std::nullopt;
        valor = valor * 10 + (c.unicode() - u'0');
        if (valor > limite)
            return std::nullopt;
    }
    int lidas = 0;
    bool arredondaParaCima = false;
    // The loop runs on past the wanted places so that a stray character there, such as a second
    // comma or a dot, still refuses the text.
    for (qsizetype i = 0; i < decimais.size(); ++i) {
        const QChar c = decimais[i];
        if (!ehDigito(c))
            return std::nullopt;
        if (lidas < casas) {
            valor = valor * 10 + (c.unicode() - u'0');
            ++lidas;
        } else if (lidas == casas && i == casas) {
            // Half away from zero: only the first dropped digit decides.
            arredondaParaCima = c.unicode() >= u'5';
        }
    }
    // Missing decimals count as zeros: "1,5" with three places becomes 1500.
    for (; lidas < casas; ++lidas)
        valor *= 10;
    if (arredondaParaCima)
        ++valor;
    if (valor > limite)
        return std::nullopt;
    return TDecimalFixo(int64_t(negativo ? -valor : valor), casas);
}

// With six places, 1234567 units (1,234567) are divided by 100 and rounded to raw 12346, that is
// 1,2346.
Currency TDecimalFixo::toCurrency() const
{
    if (m_casas <= Currency::Decimals)
        return Currency::fromRaw(m_unidades * pow10(Currency::Decimals - m_casas));
    return Currency::fromRaw(divRoundHalfAway(m_unidades, pow10(m_casas - Currency::Decimals)));
}

TDecimalFixo TDecimalFixo::comCasas(int casas) const
{
    if (casas >= m_casas)
        return {int64_t(__int128(m_unidades) * pow10(casas - m_casas)), casas};
    return {divRoundHalfAway(m_unidades, pow10(m_casas - casas)), casas};
}

QString TDecimalFixo::Formatar(bool agrupar) const
{
    const bool neg = m_unidades < 0;
    // Magnitude as unsigned so that the most negative value prints too.
    const uint64_t mag = neg ? uint64_t(0) - uint64_t(m_unidades) : uint64_t(m_unidades);
    // The sign is written separately because the whole part alone can lose it: -5 units with two
    // places give 0 and 05, printed as "-0,05".
    const uint64_t escala = uint64_t(pow10(m_casas));
    QString inteiro = QString::number(mag / escala);
    if (agrupar) {
        // Goes from the right so that earlier insertions do not shift the next position; stopping
        // at 0 keeps "123" from getting a leading dot.
        for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
            inteiro.insert(i, u'.');
    }
    QString texto = neg ? u'-' + inteiro : inteiro;
    if (m_casas > 0)
        texto += u',' + QString::number(mag % escala).rightJustified(m_casas, u'0');
    return texto;
}

bool TDecimalFixo::operator==(const TDecimalFixo& o) const
{
    // Both sides are brought to the larger number of places, so no digit is rounded away and 1,5
    // equals 1,50.
    const int casas = std::max(m_casas, o.m_casas);
    return comCasas(casas).m_unidades == o.comCasas(casas).m_unidades;
}

bool TDecimalFixo::operator<(const TDecimalFixo& o) const
{
    const int casas = std::max(m_casas, o.m_casas);
    return comCasas(casas).m_unidades < o.comCasas(casas).m_unidades;
}

std::optional<TDecimalFixo> TDecimalFixo::DeVariant(const QVariant& valor, int casas)
{
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    if (valor.metaType() == QMetaType::fromType<Currency>())
        return DeCurrency(valor.value<Currency>(), casas);
    if (valor.metaType() == QMetaType::fromType<TDecimalFixo>())
        return valor.value<TDecimalFixo>().comCasas(casas);
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return TDecimalFixo(valor.toLongLong(), 0).comCasas(casas);
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest decimal text of the double, so 0.1 stays 0.1.
        return Parse(QString::number(valor.toDouble(), 'f', MaxCasas).replace(u'.', u','), casas);
    default:
        // Text is read the Brazilian way, with the dot as group mark: "1.234" is 1234 here, while
        // DeCampo reads it as 1,234.
        return Parse(valor.toString(), casas);
    }
}

std::optional<TDecimalFixo> TDecimalFixo::DeCampo(const QVariant& valor, int casas)
{
    if (valor.metaType().id() != QMetaType::QString || valor.isNull())
        return DeVariant(valor, casas);
    const QString texto = valor.toString().trimmed();
    // A comma never belongs to a field's text. A second dot is refused too, since it becomes a
    // second comma that Parse rejects.
    if (texto.contains(u','))
        return std::nullopt;
    return Parse(QString(texto).replace(u'.', u','), casas);
}

QVariant TDecimalFixo::ParaCampo(const std::optional<TDecimalFixo>& valor)
{
    if (!valor)
        return QVariant();
    if (valor->casas() <= Currency::Decimals)
        return QVariant::fromValue(valor->toCurrency());
    // Formatted without grouping, so the comma replaced is the decimal one; DeCampo can read this
    // text back.
    return valor->Formatar(false).replace(u',', u'.');
}
