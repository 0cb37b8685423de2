/*
 * Does fixed-point money arithmetic on a 64-bit integer that counts ten-thousandths. Sums,
 * products and scaled dividends are formed in 128 bits, and checked narrows them back or throws
 * EConvertError. Divisions that round go through divRound, with ties either away from zero or to
 * the even neighbour. Text enters through parse, which reports bad input as an empty optional;
 * fromDouble also passes through it and throws instead.
 */
#include "platform/Currency.h"

#include "platform/Exception.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The operand must already be 128 bits wide when it is computed; widening a 64-bit result
// afterwards would come too late to see an overflow.
int64_t checked(__int128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw EConvertError(QStringLiteral("Valor monetário fora do intervalo permitido."));
    return int64_t(v);
}

// Zero or a negative n gives 1. The result fits int64_t up to n = 18.
constexpr int64_t pow10(int n)
{
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

int64_t divRound(__int128 a, __int128 b, bool tiesToEven)
{
    // A check in every build: in release an assert is gone and the division ends the process.
    if (b == 0)
        throw EAssertionFailed(QStringLiteral("Divisão por zero."));
    // Rounding works on magnitudes and the sign returns at the end, so both signs round alike: 5/2
    // gives 3 away from zero and 2 to even, -5/2 gives -3 and -2. Neither operand may be the
    // lowest __int128, whose negation does not fit.
    const bool negative = (a < 0) != (b < 0);
    __int128 ua = a < 0 ? -a : a;
    __int128 ub = b < 0 ? -b : b;
    __int128 q = ua / ub;
    const __int128 r = ua % ub;
    if (r * 2 > ub || (r * 2 == ub && (!tiesToEven || q % 2 != 0)))
        ++q;
    return checked(negative ? -q : q);
}

} // namespace

int64_t divRoundHalfAway(__int128 a, __int128 b) { return divRound(a, b, false); }
int64_t divRoundHalfEven(__int128 a, __int128 b) { return divRound(a, b, true); }

Currency Currency::fromUnits(int64_t units) { return fromRaw(checked(__int128(units) * Scale)); }

// A cent is 100 ten-thousandths, so 150 cents are stored as 15000.
Currency Currency::fromCents(int64_t cents) { return fromRaw(checked(__int128(cents) * 100)); }

Currency Currency::fromDouble(double value)
{
    // Infinity and NaN have no decimal text that parse could read.
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Valor monetário inválido."));
    // The shortest text that reads back as the same double is the decimal it was meant to be
    // (0.1 -> "0.1", 1.234549999 -> "1.234549999"); parse then rounds once, to four decimals.
    // Fixed notation, so parse never meets an exponent; 400 characters hold any double.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    Q_ASSERT(error == std::errc());
    const auto parsed = parse(QString::fromLatin1(buffer, end - buffer));
    // The text is always a well-formed number here, so an empty result can only mean that it is
    // out of range.
    if (!parsed)
        throw EConvertError(QStringLiteral("Valor monetário fora do intervalo permitido."));
    return *parsed;
}

std::optional<Currency> Currency::parse(QStringView text, QChar decimalSeparator, QChar groupSeparator)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    __int128 whole = 0;
    __int128 frac = 0;
    int fracDigits = 0;
    int roundDigit = -1; // fifth decimal, decides the rounding
    bool anyDigit = false;
    bool inFraction = false;
    // Group separators only between groups of three digits of the whole part ("1.234.567"), the
    // first group of one to three: "2.5" or "10.50" with '.' as group separator is no number.
    bool grouped = false;
    int groupDigits = 0;
    // True while no group separator was seen, so "1234" passes, and afterwards only when the
    // current group has exactly three digits. With '.' for groups and ',' for decimals "1.234,5"
    // is accepted and "12.34,5" refused.
    const auto groupClosed = [&] { return !grouped || groupDigits == 3; };
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            const int d = c.unicode() - u'0';
            if (!inFraction) {
                ++groupDigits;
                whole = whole * 10 + d;
                // Stops a long digit string before it can overflow 128 bits. The limit is one unit
                // loose; the exact range test follows once fraction, rounding and sign are in.
                if (whole > __int128(std::numeric_limits<int64_t>::max() / Scale) + 1)
                    return std::nullopt;
            } else if (fracDigits < Decimals) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                // Later decimals must still be digits but no longer count: the fifth alone decides
                // a rounding half away from zero.
                roundDigit = d;
            }
        } else if (c == decimalSeparator && !inFraction) {
            if (!groupClosed())
                return std::nullopt;
            inFraction = true;
        } else if (!groupSeparator.isNull() && c == groupSeparator && !inFraction) {
            if (groupDigits == 0 || groupDigits > 3 || !groupClosed())
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit || (!inFraction && !groupClosed()))
        return std::nullopt;
    // Missing decimals are filled up: "1,5" has frac 5 and one digit, so 5 * 1000 is added to
    // 10000. The increment below may carry into the whole part, as "0,99995" gives 9999 + 1 =
    // 10000, exactly 1.
    __int128 raw = whole * Scale + frac * pow10(Decimals - fracDigits);
    if (roundDigit >= 5)
        ++raw;
    // The sign is applied before the range test because the lowest int64_t has a magnitude one
    // larger than the highest.
    if (negative)
        raw = -raw;
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return fromRaw(int64_t(raw));
}

QString Currency::toString(int decimals, QChar decimalSeparator, QChar groupSeparator) const
{
    int64_t v = m_raw;
    int shown = decimals;
    if (decimals >= 0) {
        if (decimals > Decimals)
            decimals = Decimals;
        // Rounding first makes the later truncation exact: 1.005 with two decimals is 10050,
        // rounds to 10100 and shows 1.01. A value such as -0.004 becomes zero here and loses its
        // sign. Near the limits rounding up can throw EConvertError.
        v = roundTo(decimals).m_raw;
        shown = decimals;
    }
    const bool negative = v < 0;
    // Negated in 128 bits, since the lowest int64_t has no positive counterpart in 64.
    const unsigned __int128 mag = negative ? (unsigned __int128)(-(__int128)v) : (unsigned __int128)v;
    const uint64_t whole = uint64_t(mag / Scale);
    uint64_t frac = uint64_t(mag % Scale);

    QString digits = QString::number(whole);
    if (!groupSeparator.isNull()) {
        // Works from right to left, so an insertion does not move the positions still to come:
        // 1234567 becomes 1234.567, then 1.234.567.
        for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
            digits.insert(pos, groupSeparator);
    }
    // Padded to full width, as 50 ten-thousandths must read "0050". A negative decimals argument
    // then strips the trailing zeros, and a whole amount is shown without a separator.
    QString fracText = QStringLiteral("%1").arg(frac, Decimals, 10, QChar(u'0'));
    if (shown < 0) {
        while (fracText.endsWith(u'0'))
            fracText.chop(1);
    } else {
        fracText.truncate(shown);
    }
    QString result;
    if (negative && (whole != 0 || (!fracText.isEmpty() && fracText != QString(fracText.size(), u'0'))))
        result += u'-';
    result += digits;
    if (!fracText.isEmpty())
        result += decimalSeparator + fracText;
    return result;
}

Currency Currency::roundTo(int decimals) const
{
    if (decimals >= Decimals)
        return *this;
    // The unit is the number of ten-thousandths in the last kept decimal: for two decimals 100, so
    // 12345 becomes 123 and then 12300. Negative decimals count as 0.
    const int64_t unit = pow10(Decimals - (decimals < 0 ? 0 : decimals));
    return fromRaw(checked(__int128(divRoundHalfAway(m_raw, unit)) * unit));
}

Currency Currency::roundTiesToEven(int decimals) const
{
    if (decimals >= Decimals)
        return *this;
    const int64_t unit = pow10(Decimals - (decimals < 0 ? 0 : decimals));
    return fromRaw(checked(__int128(divRoundHalfEven(m_raw, unit)) * unit));
}

Currency Currency::mulTiesToEven(Currency o) const
{
    // The product of two scaled values carries the scale twice, so one is divided out. 0.0001 *
    // 0.5 is the tie 5000/10000: it gives 0 here and 0.0001 with operator*.
    return fromRaw(divRoundHalfEven(__int128(m_raw) * o.m_raw, Scale));
}

Currency Currency::divTiesToEven(Currency o) const
{
    // Tested here so that the caller gets EConvertError; divRound would throw EAssertionFailed for
    // the same zero.
    if (o.m_raw == 0)
        throw EConvertError(QStringLiteral("Divisão por zero."));
    return fromRaw(divRoundHalfEven(__int128(m_raw) * Scale, o.m_raw));
}

Currency Currency::divTiesToEven(int64_t n) const
{
    if (n == 0)
        throw EConvertError(QStringLiteral("Divisão por zero."));
    return fromRaw(divRoundHalfEven(m_raw, n));
}

Currency Currency::truncTo(int decimals) const
{
    if (decimals >= Decimals)
        return *this;
    const int64_t unit = pow10(Decimals - (decimals < 0 ? 0 : decimals));
    // Integer division cuts toward zero, so -1.239 to two decimals gives -1.23. The magnitude can
    // only shrink, which is why no range check is needed.
    return fromRaw((m_raw / unit) * unit);
}

// The lowest value has no positive counterpart, so abs throws for it through the unary minus.
Currency Currency::abs() const { return m_raw < 0 ? -*this : *this; }
Currency Currency::operator-() const { return fromRaw(checked(-__int128(m_raw))); }
Currency Currency::operator+(Currency o) const { return fromRaw(checked(__int128(m_raw) + o.m_raw)); }
Currency Currency::operator-(Currency o) const { return fromRaw(checked(__int128(m_raw) - o.m_raw)); }
Currency Currency::operator*(Currency o) const { return fromRaw(divRoundHalfAway(__int128(m_raw) * o.m_raw, Scale)); }
Currency Currency::operator*(int64_t n) const { return fromRaw(checked(__int128(m_raw) * n)); }

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw EConvertError(QStringLiteral("Divisão por zero."));
    // The dividend is scaled up first to keep four decimals in the quotient: 1 / 3 is 100000000 /
    // 30000, rounded to 3333, or 0.3333.
    return fromRaw(divRoundHalfAway(__int128(m_raw) * Scale, o.m_raw));
}

Currency Currency::operator/(int64_t n) const
{
    if (n == 0)
        throw EConvertError(QStringLiteral("Divisão por zero."));
    // n is a plain count without scale, so the raw value is divided directly.
    return fromRaw(divRoundHalfAway(m_raw, n));
}
