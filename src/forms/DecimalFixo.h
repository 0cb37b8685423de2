#pragma once

#include "platform/Currency.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <optional>

// An exact decimal with a fixed number of places (0..9): a 64-bit count of 10^-casas. Exchange
// rates keep six places, one more than Currency holds, so editors keep their value in this form
// and hand out Currency only where four places are enough.
class TDecimalFixo
{
public:
    static constexpr int MaxCasas = 9;

    TDecimalFixo() = default;
    TDecimalFixo(int64_t unidades, int casas);

    static TDecimalFixo DeCurrency(Currency valor, int casas);

    // Brazilian text: optional sign, digits optionally grouped by "." in threes ("1.234.567"),
    // optional "," and decimals. Decimals beyond casas round half away from zero from the text
    // itself (never through a double or an intermediate rounding). Anything else gives nullopt.
    static std::optional<TDecimalFixo> Parse(QStringView texto, int casas);
    // A value as models and datasets hold it: Currency, TDecimalFixo, an integer, a double (from
    // its shortest decimal text) or Brazilian text. nullopt for null or unreadable values.
    static std::optional<TDecimalFixo> DeVariant(const QVariant& valor, int casas);
    // A dataset field's value: as DeVariant, but text is the field's own decimal text
    // ("-1234.567891" of decimal fields), never grouped.
    static std::optional<TDecimalFixo> DeCampo(const QVariant& valor, int casas);
    // What a dataset field is given: Currency up to four places, else the decimal text with "."
    // (read exactly by currency and decimal fields); null for nullopt.
    static QVariant ParaCampo(const std::optional<TDecimalFixo>& valor);

    int64_t unidades() const { return m_unidades; }
    int casas() const { return m_casas; }
    bool isZero() const { return m_unidades == 0; }
    bool negativo() const { return m_unidades < 0; }

    // Rounded half away from zero when casas > 4.
    Currency toCurrency() const;
    // The same value with other places (rounded half away from zero when fewer).
    TDecimalFixo comCasas(int casas) const;

    // "1234,560000" / "1.234,56"; the minus sign leads.
    QString Formatar(bool agrupar) const;

    bool operator==(const TDecimalFixo& o) const;
    bool operator<(const TDecimalFixo& o) const;

private:
    int64_t m_unidades = 0;
    int m_casas = 0;
};

Q_DECLARE_METATYPE(TDecimalFixo)
