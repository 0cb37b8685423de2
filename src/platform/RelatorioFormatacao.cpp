/*
 * Turns report values into Brazilian-style text, either in a default form or through a mask.
 * Formatar picks the path by the type of the value, and nulls or types without a mask fall back to
 * Texto. A number is broken into decimal digit strings, rounded on those digits, then dressed with
 * the prefix, grouping and suffix of the mask; the mask is read before the rounding because it
 * fixes the number of decimals. Dates are walked letter by letter through their mask. Nothing is
 * kept between calls.
 */
#include "platform/RelatorioFormatacao.h"

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QChar SeparadorDecimal = u',';
const QChar SeparadorMilhar = u'.';

// A number as exact decimal digits: integer digits without leading zeros (empty for zero) and
// fraction digits.
struct TDecimal
{
    // The sign is kept apart from the digits and survives rounding, so -0.001 at two decimals is
    // negative and zero at once; callers test zero() before they print a minus.
    bool negativo = false;
    QString inteiro;
    QString fracao;

    bool zero() const
    {
        for (QChar c : inteiro)
            if (c != u'0')
                return false;
        for (QChar c : fracao)
            if (c != u'0')
                return false;
        return true;
    }
};

QString semZerosAEsquerda(QString s)
{
    // "007" gives "7", while "0" and "000" give an empty string, the form a zero integer part has
    // in TDecimal.
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u'0')
        ++i;
    return s.mid(i);
}

TDecimal decimalDeTexto(const QString& texto)
{
    TDecimal d;
    QString s = texto;
    if (s.startsWith(u'-')) {
        d.negativo = true;
        s.remove(0, 1);
    }
    // The input uses "." whatever the output separator is: "-0.50" becomes negative, an empty
    // integer part and the fraction "50".
    const qsizetype ponto = s.indexOf(u'.');
    d.inteiro = semZerosAEsquerda(ponto < 0 ? s : s.left(ponto));
    d.fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
    return d;
}

TDecimal decimalDe(const QVariant& v)
{
    // The id of a custom type is only known at run time, so it is tested here and not as a case
    // label.
    if (v.metaType().id() == qMetaTypeId<Currency>()) {
        const int64_t raw = v.value<Currency>().raw();
        // The magnitude as unsigned, so the most negative amount has one too.
        const uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
        TDecimal d;
        d.negativo = raw < 0;
        // The raw amount counts ten-thousandths: 12345 becomes "1" and "2345". The remainder is
        // padded to four digits, otherwise raw 50, which is 0.0050, would read as 0.50.
        d.inteiro = semZerosAEsquerda(QString::number(mag / 10000));
        d.fracao = QString::number(mag % 10000).rightJustified(4, u'0');
        return d;
    }
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = v.toDouble();
        // Infinity and NaN have no decimal digits and come out as zero.
        if (!std::isfinite(x))
            return TDecimal{};
        // The shortest text that reads back as the same double has the digits a person would type:
        // 1.005 stays "1.005" and rounds to 1.01, although its binary value lies just below.
        return decimalDeTexto(QLocale::c().toString(x, 'f', QLocale::FloatingPointShortest));
    }
    case QMetaType::Bool:
        return decimalDeTexto(v.toBool() ? u"1"_s : u"0"_s);
    default:
        break;
    }
    // Integers and whole-number texts end here. A text such as "12.5" fails the conversion and is
    // split as text below; an invalid variant has empty text there and counts as zero.
    if (v.canConvert<qlonglong>()) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return decimalDeTexto(QString::number(n));
    }
    return decimalDeTexto(v.toString());
}

// Rounds to `casas` decimals, half away from zero, on the digits.
TDecimal arredondar(const TDecimal& d, int casas)
{
    TDecimal r = d;
    if (r.fracao.size() <= casas) {
        r.fracao = r.fracao.leftJustified(casas, u'0');
        return r;
    }
    const bool sobe = r.fracao.at(casas) >= u'5';
    // Integer and kept fraction digits form one string so that a carry can cross the decimal
    // point: 9.96 at one decimal gives "99", the carry leaves "00", a 1 goes in front, and "100"
    // splits into 10 and 0.
    QString digitos = r.inteiro + r.fracao.left(casas);
    if (sobe) {
        qsizetype i = digitos.size() - 1;
        for (; i >= 0; --i) {
            if (digitos.at(i) == u'9') {
                digitos[i] = u'0';
            } else {
                digitos[i] = QChar(digitos.at(i).unicode() + 1);
                break;
            }
        }
        // Reached below zero when all digits were 9 or there were none, as when 0.5 is rounded to
        // 1.
        if (i < 0)
            digitos.prepend(u'1');
    }
    r.inteiro = semZerosAEsquerda(digitos.left(digitos.size() - casas));
    r.fracao = digitos.right(casas);
    return r;
}

QString agrupar(const QString& inteiro)
{
    QString r;
    const qsizetype n = inteiro.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes in when the digits still to come are a multiple of three: 1234567 gives
        // 1.234.567.
        if (i > 0 && (n - i) % 3 == 0)
            r += SeparadorMilhar;
        r += inteiro.at(i);
    }
    return r;
}

QStringList secoes(const QString& mascara)
{
    QStringList r;
    QString atual;
    // Holds the open quote character, or null outside quotes; a ";" inside quotes is text and does
    // not split.
    QChar aspa;
    for (QChar c : mascara) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == u'"' || c == u'\'') {
            aspa = c;
        } else if (c == u';') {
            r << atual;
            atual.clear();
            continue;
        }
        // The quotes stay in the section because lerSecao still has to tell literals from
        // placeholders.
        atual += c;
    }
    // Added even when empty, so the list has at least one entry for FormatFloat to read.
    r << atual;
    return r;
}

struct TMascaraNumero
{
    QString prefixo;
    QString sufixo;
    int zerosInteiros = 0;
    bool agrupa = false;
    int minDecimais = 0;
    int maxDecimais = 0;
};

TMascaraNumero lerSecao(const QString& s)
{
    // "#,##0.0#" yields grouping, one mandatory integer digit, one mandatory decimal and at most
    // two.
    TMascaraNumero m;
    bool viuDigito = false;
    bool decimal = false;
    QString literal;
    auto literalPendente = [&] {
        if (!viuDigito)
            m.prefixo += literal;
        else
            m.sufixo += literal;
        literal.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'"' || c == u'\'') {
            // An unclosed quote takes the rest of the section as text.
            const qsizetype fim = s.indexOf(c, i + 1);
            literal += s.mid(i + 1, (fim < 0 ? s.size() : fim) - i - 1);
            i = fim < 0 ? s.size() : fim;
        } else if (c == u'0' || c == u'#') {
            // Text between placeholders is dropped; only the ends keep their literals.
            if (!viuDigito)
                literalPendente();
            literal.clear();
            m.sufixo.clear();
            viuDigito = true;
            if (decimal) {
                ++m.maxDecimais;
                // A 0 makes the decimals up to its place mandatory, so "0.#0" has two.
                if (c == u'0')
                    m.minDecimais = m.maxDecimais;
            } else if (c == u'0') {
                ++m.zerosInteiros;
            }
        } else if (c == u'.' && !decimal) {
            decimal = true;
            if (!viuDigito)
                literalPendente();
            literal.clear();
            m.sufixo.clear();
            viuDigito = true;
        } else if (c == u',' && !decimal) {
            // One comma before the decimal point turns on grouping in threes, wherever it stands.
            m.agrupa = true;
        } else {
            literal += c;
        }
    }
    literalPendente();
    return m;
}

QString montarNumero(const TMascaraNumero& m, const TDecimal& r, bool sinal)
{
    // The integer part is empty for zero, so 0.5 prints as "0,5" with the mask "0.0" and as ",5"
    // with "#.0".
    QString inteiro = r.inteiro;
    if (inteiro.size() < m.zerosInteiros)
        inteiro = inteiro.rightJustified(m.zerosInteiros, u'0');
    // Grouping follows the padding so that added zeros are grouped too: "0,000" turns 5 into
    // 0.005.
    if (m.agrupa)
        inteiro = agrupar(inteiro);
    QString fracao = r.fracao;
    while (fracao.size() > m.minDecimais && fracao.endsWith(u'0'))
        fracao.chop(1);
    QString numero = inteiro;
    if (!fracao.isEmpty())
        numero += SeparadorDecimal + fracao;
    // The sign goes before the prefix, so a negative amount reads "-R$ 5,00".
    return (sinal ? u"-"_s : QString()) + m.prefixo + numero + m.sufixo;
}

// "%2.2n", "%.2m", "%d", "%f": the Format style some layouts use.
QString formatoPercentual(const QString& mascara, const QVariant& valor)
{
    // The width after "%" is skipped and adds no padding: "%2.2n" turns 1234.5 into 1.234,50.
    qsizetype i = 1;
    while (i < mascara.size() && (mascara.at(i).isDigit() || mascara.at(i) == u'-'))
        ++i;
    int casas = 2;
    if (i < mascara.size() && mascara.at(i) == u'.') {
        qsizetype j = ++i;
        while (i < mascara.size() && mascara.at(i).isDigit())
            ++i;
        casas = mascara.mid(j, i - j).toInt();
    }
    // A mask that ends before its type letter counts as g, which gives the default text of the
    // value.
    const QChar tipo = i < mascara.size() ? mascara.at(i).toLower() : u'g';
    const QString resto = i + 1 < mascara.size() ? mascara.mid(i + 1) : QString();
    const TDecimal r = arredondar(decimalDe(valor), tipo == u'd' ? 0 : casas);
    TMascaraNumero m;
    m.zerosInteiros = 1;
    m.minDecimais = m.maxDecimais = tipo == u'd' ? 0 : casas;
    m.agrupa = tipo == u'n' || tipo == u'm';
    if (tipo == u'm')
        m.prefixo = u"R$ "_s;
    if (tipo == u'g')
        return TRelatorioFormatacao::Texto(valor) + resto;
    return montarNumero(m, r, r.negativo && !r.zero()) + resto;
}

QDateTime dataHoraDe(const QVariant& v, bool& ok)
{
    // A date gets midnight and a time gets a fixed day, so a mask can ask for both halves. Other
    // types must carry ISO text, and only there can ok turn false.
    ok = true;
    switch (v.metaType().id()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: break;
    }
    const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    ok = dt.isValid();
    return dt;
}

QString doisDigitos(int n) { return QString::number(n).rightJustified(2, u'0'); }

} // namespace

bool TRelatorioFormatacao::EhNulo(const QVariant& valor)
{
    return !valor.isValid() || valor.isNull();
}

bool TRelatorioFormatacao::EhNumero(const QVariant& valor)
{
    if (valor.metaType().id() == qMetaTypeId<Currency>())
        return true;
    switch (valor.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool TRelatorioFormatacao::EhData(const QVariant& valor)
{
    const int id = valor.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime;
}

QString TRelatorioFormatacao::Texto(const QVariant& valor)
{
    if (EhNulo(valor))
        return QString();
    if (valor.metaType().id() == qMetaTypeId<Currency>())
        return valor.value<Currency>().toString(-1, SeparadorDecimal);
    switch (valor.metaType().id()) {
    case QMetaType::Bool:
        return valor.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen digits hide binary noise, so 0.1 + 0.2 shows as 0,3. From 1e15 up, and for very
        // small values, this format gives an exponent, and the number is written out in full
        // instead.
        QString s = QString::number(valor.toDouble(), 'g', 15);
        if (s.contains(u'e'))
            s = QLocale::c().toString(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
        return s.replace(u'.', SeparadorDecimal);
    }
    case QMetaType::QDate:
        return valor.toDate().toString(u"dd/MM/yyyy"_s);
    case QMetaType::QTime:
        return valor.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"dd/MM/yyyy"_s);
        return dt.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(valor.toByteArray());
    default:
        return valor.toString();
    }
}

QString TRelatorioFormatacao::FormatFloat(const QString& mascara, const QVariant& valor)
{
    if (mascara.isEmpty())
        return Texto(valor);
    if (mascara.startsWith(u'%'))
        return formatoPercentual(mascara, valor);
    const QStringList s = secoes(mascara);
    const TDecimal d = decimalDe(valor);
    bool secaoNegativa = false;
    TMascaraNumero m = lerSecao(s.at(0));
    if (d.negativo && s.size() > 1 && !s.at(1).isEmpty()) {
        m = lerSecao(s.at(1));
        secaoNegativa = true;
    }
    TDecimal r = arredondar(d, m.maxDecimais);
    // Zero is tested after rounding: with "#,##0.00;(#,##0.00);-" the value -0.001 shows "-" while
    // -1234.5 shows "(1.234,50)". The value is rounded again because the zero section may have its
    // own count of decimals.
    if (r.zero() && s.size() > 2 && !s.at(2).isEmpty()) {
        m = lerSecao(s.at(2));
        r = arredondar(d, m.maxDecimais);
        secaoNegativa = true; // the zero section shows no sign
    }
    return montarNumero(m, r, r.negativo && !r.zero() && !secaoNegativa);
}

QString TRelatorioFormatacao::FormatDateTime(const QString& mascara, const QVariant& valor)
{
    if (EhNulo(valor))
        return QString();
    bool ok = false;
    const QDateTime dt = dataHoraDe(valor, ok);
    if (!ok)
        return Texto(valor);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QDate data = dt.date();
    const QTime hora = dt.time();
    QString r;
    // An m after an hour means minutes. In "hh:mm" the flag outlasts the ":" because literals
    // leave it alone; in "hh:nn dd/mm" the minutes reset it, so mm is the month.
    bool depoisDeHora = false;
    for (qsizetype i = 0; i < mascara.size();) {
        const QChar c = mascara.at(i);
        const QChar l = c.toLower();
        // A run of one letter, in either case, is a single token whose length picks the form: for
        // March, m gives 3 and mm gives 03.
        qsizetype n = 1;
        while (i + n < mascara.size() && mascara.at(i + n).toLower() == l)
            ++n;
        if (c == u'"' || c == u'\'') {
            // Quoted text is copied unread, which keeps the d of 'de' from becoming the day.
            const qsizetype fim = mascara.indexOf(c, i + 1);
            r += mascara.mid(i + 1, (fim < 0 ? mascara.size() : fim) - i - 1);
            i = fim < 0 ? mascara.size() : fim + 1;
            continue;
        }
        if (l == u'd') {
            if (n == 1) r += QString::number(data.day());
            else if (n == 2) r += doisDigitos(data.day());
            else if (n == 3) r += br.dayName(data.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4) r += br.dayName(data.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5) r += data.toString(u"dd/MM/yyyy"_s);
            else r += br.toString(data, QLocale::LongFormat);
            depoisDeHora = false;
        } else if (l == u'm') {
            if (depoisDeHora && n <= 2) {
                r += n == 1 ? QString::number(hora.minute()) : doisDigitos(hora.minute());
            } else if (n == 1) r += QString::number(data.month());
            else if (n == 2) r += doisDigitos(data.month());
            else if (n == 3) r += br.monthName(data.month(), QLocale::ShortFormat);
            else r += br.monthName(data.month(), QLocale::LongFormat);
            depoisDeHora = false;
        } else if (l == u'y') {
            r += n <= 2 ? doisDigitos(data.year() % 100) : QString::number(data.year()).rightJustified(4, u'0');
            depoisDeHora = false;
        } else if (l == u'h') {
            r += n == 1 ? QString::number(hora.hour()) : doisDigitos(hora.hour());
            depoisDeHora = true;
        } else if (l == u'n') {
            r += n == 1 ? QString::number(hora.minute()) : doisDigitos(hora.minute());
            depoisDeHora = false;
        } else if (l == u's') {
            r += n == 1 ? QString::number(hora.second()) : doisDigitos(hora.second());
            depoisDeHora = false;
        } else if (l == u'z') {
            r += n >= 3 ? QString::number(hora.msec()).rightJustified(3, u'0') : QString::number(hora.msec());
        } else if (l == u't') {
            r += n == 1 ? hora.toString(u"HH:mm"_s) : hora.toString(u"HH:mm:ss"_s);
        } else if (l == u'c' && n == 1) {
            r += data.toString(u"dd/MM/yyyy"_s);
            if (hora != QTime(0, 0))
                r += u' ' + hora.toString(u"HH:mm:ss"_s);
        } else {
            r += mascara.mid(i, n);
        }
        i += n;
    }
    return r;
}

QString TRelatorioFormatacao::Formatar(const QString& mascara, const QVariant& valor)
{
    if (mascara.isEmpty() || EhNulo(valor))
        return Texto(valor);
    if (valor.metaType().id() == QMetaType::Bool) {
        // The text for false comes first: "Não,Sim" shows Sim for true. A mask without exactly two
        // parts falls back to True or False.
        const QStringList partes = mascara.split(u',');
        if (partes.size() == 2)
            return valor.toBool() ? partes.at(1) : partes.at(0);
        return Texto(valor);
    }
    if (EhData(valor))
        return FormatDateTime(mascara, valor);
    if (EhNumero(valor))
        return FormatFloat(mascara, valor);
    return Texto(valor);
}
