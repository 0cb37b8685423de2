/*
 * Formats numbers by a pattern of up to three sections separated by ";": positive, negative and
 * zero. Formatar splits the pattern, parses the section it needs into a TSecao, scales the value
 * exactly to that section's places and lets digitos write it. The pattern uses "," for grouping
 * and "." for decimals, while the output has the Brazilian marks the other way round. Values that
 * are not numbers come back as their plain text.
 */
#include "forms/FormatoExibicao.h"

#include "forms/DecimalFixo.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

using namespace Qt::StringLiterals;

namespace {

struct TSecao
{
    QString antes, depois; // text around the digits
    // Shorter whole parts are filled with zeros on the left.
    int minimoInteiros = 0;
    int casasObrigatorias = 0;
    // Places shown only as far as the last digit that is not zero.
    int casasOpcionais = 0;
    bool agrupar = false;
    // False for a section of pure text; a zero or negative section then prints its text without
    // the number.
    bool temDigitos = false;
};

QStringList secoes(const QString& formato)
{
    // Split at ";" outside quotes.
    QStringList r;
    QString atual;
    QChar aspa;
    for (QChar c : formato) {
        // Quotes stay in the piece, since lerSecao needs them to tell literal text from pattern
        // characters.
        if (!aspa.isNull()) {
            atual += c;
            if (c == aspa)
                aspa = QChar();
        } else if (c == u'"' || c == u'\'') {
            aspa = c;
            atual += c;
        } else if (c == u';') {
            r << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    r << atual;
    return r;
}

// Reads one section in three stages: text before the number, the number, text after it. For
// ",0.00##" it finds grouping, one whole digit, two fixed and two optional places.
TSecao lerSecao(const QString& s)
{
    TSecao r;
    bool noNumero = false, depoisNumero = false, decimais = false;
    QChar aspa;
    for (QChar c : s) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            else
                (noNumero ? r.depois : r.antes) += c;
            continue;
        }
        const bool digito = c == u'0' || c == u'#' || c == u',' || c == u'.';
        if (digito && !depoisNumero) {
            noNumero = true;
            if (c == u'.') {
                decimais = true;
            } else if (c == u',') {
                r.agrupar = true;
            } else if (decimais) {
                // A 0 after # makes the earlier optional places fixed, because a later place
                // cannot show without them: "0.0#0" has three fixed places.
                if (c == u'0')
                    r.casasObrigatorias += 1 + r.casasOpcionais, r.casasOpcionais = 0;
                else
                    ++r.casasOpcionais;
            } else {
                r.temDigitos = true;
                if (c == u'0')
                    ++r.minimoInteiros;
            }
            continue;
        }
        // The first other character ends the number, so any later 0, #, comma or dot is plain
        // text.
        if (noNumero)
            depoisNumero = true;
        if (c == u'"' || c == u'\'') {
            aspa = c;
            continue;
        }
        (depoisNumero ? r.depois : r.antes) += c;
    }
    if (decimais)
        r.temDigitos = true;
    return r;
}

// The value with casas places, exactly; nullopt when it is no number.
std::optional<TDecimalFixo> decimal(const QVariant& v, int casas)
{
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return TDecimalFixo::DeCurrency(v.value<Currency>(), Currency::Decimals).comCasas(casas);
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return TDecimalFixo(v.toLongLong(), 0).comCasas(casas);
    case QMetaType::Double: case QMetaType::Float:
        return TDecimalFixo::DeVariant(v, casas);
    default: break;
    }
    if (v.metaType().id() == qMetaTypeId<TDecimalFixo>())
        return v.value<TDecimalFixo>().comCasas(casas);
    return std::nullopt;
}

// Writes the magnitude only; the caller adds the sign. The units of d must count exactly the
// section's fixed plus optional places. With ",0.00##", 1234.5 arrives as 12345000 and splits into
// 1234 and "5000", which is cut to "50" and gives "1.234,50".
QString digitos(const TDecimalFixo& d, const TSecao& s)
{
    const int casas = s.casasObrigatorias + s.casasOpcionais;
    // Adding 1 before negating keeps the most negative 64-bit value from overflowing.
    uint64_t abs = d.unidades() < 0 ? uint64_t(-(d.unidades() + 1)) + 1 : uint64_t(d.unidades());
    uint64_t pot = 1;
    for (int i = 0; i < casas; ++i)
        pot *= 10;
    QString inteiros = QString::number(abs / pot);
    QString frac = casas > 0 ? QString::number(abs % pot).rightJustified(casas, u'0') : QString();
    while (frac.size() > s.casasObrigatorias && frac.endsWith(u'0'))
        frac.chop(1);
    // Without a 0 before the point the whole part is dropped, so "#.##" shows 0.5 as ",5"; a plain
    // zero still shows "0".
    if (inteiros == u"0"_s && s.minimoInteiros == 0 && (!frac.isEmpty() || s.temDigitos))
        inteiros = frac.isEmpty() ? u"0"_s : QString();
    // Filled before grouping so that the added zeros are grouped too: 12 with ",0000" gives
    // "0.012".
    while (inteiros.size() < s.minimoInteiros)
        inteiros.prepend(u'0');
    if (s.agrupar)
        for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3)
            inteiros.insert(i, u'.');
    return frac.isEmpty() ? inteiros : inteiros + u',' + frac;
}

} // namespace

int TFormatoExibicao::Casas(const QString& formato)
{
    // Only the first section counts, whatever places the others have.
    const TSecao s = lerSecao(secoes(formato).value(0));
    return s.casasObrigatorias + s.casasOpcionais;
}

QString TFormatoExibicao::Formatar(const QVariant& valor, const QString& formato)
{
    if (isNullValue(valor))
        return {};
    const QStringList partes = secoes(formato);
    const TSecao positivo = lerSecao(partes.value(0));
    const int casasPositivo = positivo.casasObrigatorias + positivo.casasOpcionais;
    const auto d = decimal(valor, casasPositivo);
    if (!d)
        return valor.toString();
    if (formato.isEmpty())
        return d->Formatar(false);
    // The zero section applies to a value that rounds to zero; the negative one to a value below.
    if (d->isZero() && partes.size() >= 3) {
        const TSecao zero = lerSecao(partes[2]);
        // d was scaled for the first section, which does no harm because zero has the same digits
        // at any scale.
        return zero.antes + (zero.temDigitos ? digitos(*d, zero) : QString()) + zero.depois;
    }
    if (d->negativo() && partes.size() >= 2 && !partes[1].isEmpty()) {
        const TSecao negativo = lerSecao(partes[1]);
        // Scaled again from the original value, not from the rounded d: with "0;(0.00)", -1.25
        // shows as "(1,25)". No minus is added, as the section brings its own marks.
        const auto dn = decimal(valor, negativo.casasObrigatorias + negativo.casasOpcionais);
        return negativo.antes + (negativo.temDigitos ? digitos(*dn, negativo) : QString()) + negativo.depois;
    }
    // The minus goes before the section's text, so a prefix "R$ " gives "-R$ 5,00".
    return (d->negativo() ? u"-"_s : QString()) + positivo.antes + digitos(*d, positivo) + positivo.depois;
}
