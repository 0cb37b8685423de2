#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// Money: a 64-bit integer count of 1/10 000, as the platform's currency type. Never a double.
// Every rounding is half away from zero, in integer arithmetic, except the explicit ties-to-even
// operations, for the sums whose rule is ties to even.
class Currency
{
public:
    static constexpr int64_t Scale = 10000;
    static constexpr int Decimals = 4;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static Currency fromUnits(int64_t units);
    // units + cents/100, e.g. fromCents(12345) == 123.45
    static Currency fromCents(int64_t cents);
    // For values that arrive as binary floating point (JSON numbers, spreadsheets): rounded once
    // to four decimals half away from zero, from the shortest decimal text of the double.
    static Currency fromDouble(double value);

    // Exact parse of "-1234.5678", with an optional group separator ("1.234,56" with ',' and '.'),
    // allowed only between groups of three digits before the decimal separator. More than four
    // decimals round half away from zero. Empty, malformed or out-of-range text gives nullopt.
    static std::optional<Currency> parse(QStringView text, QChar decimalSeparator = u'.',
                                         QChar groupSeparator = QChar());

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // Whole units, truncated toward zero.
    constexpr int64_t units() const { return m_raw / Scale; }

    // Fixed number of decimals (0..4), rounded half away from zero; decimals < 0 prints the
    // shortest exact form ("12.5", "3").
    QString toString(int decimals = -1, QChar decimalSeparator = u'.',
                     QChar groupSeparator = QChar()) const;

    Currency roundTo(int decimals) const;
    Currency roundToCents() const { return roundTo(2); }
    Currency truncTo(int decimals) const;
    // The same roundings with ties to even (0.00005 -> 0, 0.00015 -> 0.0002, -0.00015 -> -0.0002),
    // for the sums whose rule says so; nothing else uses them.
    Currency roundTiesToEven(int decimals) const;
    Currency mulTiesToEven(Currency o) const;
    Currency divTiesToEven(Currency o) const;
    Currency divTiesToEven(int64_t n) const;
    // The smallest value has no positive counterpart: raises EConvertError, as every overflow.
    Currency abs() const;
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr int sign() const { return (m_raw > 0) - (m_raw < 0); }

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    // Products and quotients keep four decimals, rounded half away from zero.
    Currency operator*(Currency o) const;
    Currency operator*(int64_t n) const;
    Currency operator/(Currency o) const;
    Currency operator/(int64_t n) const;
    Currency& operator*=(Currency o) { return *this = *this * o; }
    Currency& operator/=(Currency o) { return *this = *this / o; }

    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t m_raw = 0;
};

// Divides a by b rounding half away from zero: the one rounding rule of the system. A zero b
// raises EAssertionFailed (the operators above raise EConvertError first).
int64_t divRoundHalfAway(__int128 a, __int128 b);
// The same with ties to even, for the explicit ties-to-even operations.
int64_t divRoundHalfEven(__int128 a, __int128 b);

Q_DECLARE_METATYPE(Currency)
