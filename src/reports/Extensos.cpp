/*
 * Spells an amount by cutting it into groups of three digits, from trillions down to units, and
 * spelling each group with the same routine. A group of zeros gives an empty text, which is how it
 * drops out of the sentence. The currency words and the cents are added last, the cents passing
 * through that routine too.
 */
#include "reports/Extensos.h"

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// The index is the digit itself. CEM stands for exactly one hundred; ExtensoCentena swaps it for
// CENTO when tens or units follow.
const QString Centenas[] = {QString(), u"CEM"_s, u"DUZENTOS"_s, u"TREZENTOS"_s, u"QUATROCENTOS"_s,
                            u"QUINHENTOS"_s, u"SEISCENTOS"_s, u"SETECENTOS"_s, u"OITOCENTOS"_s, u"NOVECENTOS"_s};
const QString Dezenas[] = {QString(), QString(), u"VINTE"_s, u"TRINTA"_s, u"QUARENTA"_s,
                           u"CINQUENTA"_s, u"SESSENTA"_s, u"SETENTA"_s, u"OITENTA"_s, u"NOVENTA"_s};
const QString DezADezenove[] = {u"DEZ"_s, u"ONZE"_s, u"DOZE"_s, u"TREZE"_s, u"QUATORZE"_s,
                                u"QUINZE"_s, u"DEZESSEIS"_s, u"DEZESSETE"_s, u"DEZOITO"_s, u"DEZENOVE"_s};
const QString Unidades[] = {QString(), u"UM"_s, u"DOIS"_s, u"TRÊS"_s, u"QUATRO"_s,
                            u"CINCO"_s, u"SEIS"_s, u"SETE"_s, u"OITO"_s, u"NOVE"_s};

// Anything but a digit counts as zero, which keeps the result within the word tables.
int digito(QChar c) { return c.isDigit() ? c.digitValue() : 0; }

QString grupo(uint64_t n)
{
    const QString s = QString::number(n).rightJustified(3, u'0');
    return ExtensoCentena(s.at(0), s.at(1), s.at(2));
}

} // namespace

QString ExtensoCentena(QChar C, QChar D, QChar U)
{
    const int c = digito(C), d = digito(D), u = digito(U);
    QString r;
    if (c > 0) {
        r = Centenas[c];
        if (c == 1 && (d > 0 || u > 0))
            r = u"CENTO"_s;
    }
    // Ten to nineteen are single words that use up the units digit, hence the early return: 215
    // gives "DUZENTOS E QUINZE".
    if (d == 1) {
        if (!r.isEmpty())
            r += u" E "_s;
        r += DezADezenove[u];
        return r;
    }
    if (!r.isEmpty() && d > 0)
        r += u" E "_s;
    if (d > 1)
        r += Dezenas[d];
    if (u > 0) {
        if (!r.isEmpty())
            r += u" E "_s;
        r += Unidades[u];
    }
    return r;
}

QString Extenso(Currency Valor)
{
    // Cents of the magnitude, rounded half away from zero; unsigned, so the most negative amount
    // has a magnitude too.
    const int64_t raw = Valor.raw();
    const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    // The raw value counts ten-thousandths: 1234.5678 is 12345678, which becomes 123457 cents, so
    // 1234 and 57.
    const uint64_t totalCentavos = (magnitude + 50) / 100;
    const uint64_t inteiro = totalCentavos / 100;
    const uint64_t centavos = totalCentavos % 100;
    if (totalCentavos == 0)
        return u"ZERO"_s;

    const uint64_t trilhoes = inteiro / 1000000000000ULL;
    const uint64_t bilhoes = inteiro / 1000000000ULL % 1000;
    const uint64_t milhoes = inteiro / 1000000 % 1000;
    const uint64_t milhares = inteiro / 1000 % 1000;
    const uint64_t unidades = inteiro % 1000;

    QString r;
    auto juntar = [&r](const QString& w, const QString& separador) {
        if (!r.isEmpty())
            r += separador;
        r += w;
    };
    // At most 922 trillions: the largest amount of the currency type.
    if (trilhoes > 0)
        r = grupo(trilhoes) + (trilhoes == 1 ? u" TRILHÃO"_s : u" TRILHÕES"_s);
    if (QString w = grupo(bilhoes); !w.isEmpty())
        juntar(w + (bilhoes == 1 ? u" BILHÃO"_s : u" BILHÕES"_s), u", "_s);
    if (QString w = grupo(milhoes); !w.isEmpty())
        juntar(w + (milhoes == 1 ? u" MILHÃO"_s : u" MILHÕES"_s), u", "_s);
    if (QString w = grupo(milhares); !w.isEmpty())
        juntar(w + u" MIL"_s, u", "_s);
    // The last joint takes "E". With cents that joint is theirs: 2500.00 gives "DOIS MIL E
    // QUINHENTOS REAIS", 2500.50 gives "DOIS MIL, QUINHENTOS REAIS E CINQUENTA CENTAVOS".
    if (QString w = grupo(unidades); !w.isEmpty())
        juntar(w, centavos == 0 ? u" E "_s : u", "_s);
    if (inteiro > 0) {
        // Whole millions and above take "DE": 1000000 is "UM MILHÃO DE REAIS", but 1001000 is "UM
        // MILHÃO, UM MIL REAIS".
        if (milhares == 0 && unidades == 0)
            r += u" DE REAIS"_s;
        else
            r += inteiro == 1 ? u" REAL"_s : u" REAIS"_s;
    } else {
        r.clear();
    }
    const QString c = QString::number(centavos).rightJustified(2, u'0');
    // Two digits of cents are spelled as a group with no hundreds; zero cents give an empty text
    // and add nothing.
    if (QString w = ExtensoCentena(u'0', c.at(0), c.at(1)); !w.isEmpty()) {
        if (!r.isEmpty())
            r += u" E "_s;
        r += w + u' ' + (w == u"UM"_s ? u"CENTAVO"_s : u"CENTAVOS"_s);
    }
    return r;
}
