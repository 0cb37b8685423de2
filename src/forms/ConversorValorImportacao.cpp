/*
 * Converts one file cell into a QVariant suited to a field, or explains in Portuguese why it
 * can't. Converter picks a branch by the field's type, and within it the cell's type decides how
 * the text is read: typed text goes through the Brazilian parsers, spreadsheet numbers through an
 * invariant one. Numbers from both meet in one canonical form, an optional minus, digits and a
 * point, on which the limits and decimals are then checked. Dates in text or date cells, and the
 * text made from date serials, share one parser.
 */
#include "forms/ConversorValorImportacao.h"

#include "forms/LeitorXLSX.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString& cviFormatoNumero() { static const QString s = u"use o formato 1.234,56"_s; return s; }

bool cviTipoInteiro(TFieldType t)
{
    using F = TFieldType;
    return t == F::ftSmallint || t == F::ftInteger || t == F::ftWord || t == F::ftAutoInc || t == F::ftLargeint ||
           t == F::ftLongWord || t == F::ftShortint || t == F::ftByte;
}

void cviLimites(TFieldType t, qint64& minimo, qint64& maximo)
{
    using F = TFieldType;
    switch (t) {
    case F::ftSmallint: minimo = -32768; maximo = 32767; break;
    case F::ftShortint: minimo = -128; maximo = 127; break;
    case F::ftByte: minimo = 0; maximo = 255; break;
    case F::ftWord: minimo = 0; maximo = 65535; break;
    case F::ftInteger:
    case F::ftAutoInc: minimo = std::numeric_limits<qint32>::min(); maximo = std::numeric_limits<qint32>::max(); break;
    case F::ftLongWord: minimo = 0; maximo = 4294967295LL; break;
    // ftLargeint lands here: its range is all of qint64, so only a failed toLongLong can refuse
    // it.
    default: minimo = std::numeric_limits<qint64>::min(); maximo = std::numeric_limits<qint64>::max(); break;
    }
}

// A spreadsheet number's invariant text as canonical decimal text (exponents expanded).
std::optional<QString> cviDecimalInvariante(const QString& texto)
{
    // Plain decimals return unchanged and so never lose digits to a double. Only other spellings
    // go on: "1.5E3" becomes 1500.0000000000 and, once trimmed, "1500".
    static const QRegularExpression simples(u"^-?\\d+(\\.\\d+)?$"_s);
    if (simples.match(texto).hasMatch())
        return texto;
    bool ok = false;
    const double d = texto.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    QString r = QString::number(d, 'f', 10);
    if (r.contains(u'.')) {
        // Trimming stops at the point, so the zeros of 1500 itself survive.
        while (r.endsWith(u'0'))
            r.chop(1);
        if (r.endsWith(u'.'))
            r.chop(1);
    }
    return r;
}

// Expects canonical text. Trailing zeros count: "1234.50" has 2 decimals.
int cviCasasDecimais(const QString& canonico)
{
    const qsizetype p = canonico.indexOf(u'.');
    return p < 0 ? 0 : int(canonico.size() - p - 1);
}

std::optional<QTime> cviHora(const QString& texto)
{
    static const QRegularExpression re(u"^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"_s);
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern lets "24:00" or "10:75" through; isValid is what refuses them.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// "dd/mm/aaaa[ hh:mm[:ss]]" or ISO; empty optional when the text is no date-time.
bool cviPartesData(QStringView t, int& dia, int& mes, int& ano);

std::optional<QDateTime> cviDataHora(const QString& texto, bool& dataInexistente)
{
    // Separates a well-formed date that is not in the calendar, such as 31/02/2024, from text that
    // is no date at all, so that Converter can word the two refusals differently.
    dataInexistente = false;
    const QStringView t = QStringView(texto).trimmed();
    // A space is looked for first, then the ISO "T", so "05/03/2024 14:30" and "2024-03-05T14:30"
    // split alike.
    qsizetype espaco = t.indexOf(u' ');
    if (espaco < 0)
        espaco = t.indexOf(u'T');
    const QStringView parteData = espaco < 0 ? t : t.first(espaco);
    const QString parteHora = espaco < 0 ? QString() : t.sliced(espaco + 1).trimmed().toString();
    int dia = 0, mes = 0, ano = 0;
    if (!cviPartesData(parteData, dia, mes, ano))
        return std::nullopt;
    const QDate d(ano, mes, dia);
    if (!d.isValid()) {
        dataInexistente = true;
        return std::nullopt;
    }
    // A date alone becomes midnight, which Converter later takes as "no time given".
    if (parteHora.isEmpty())
        return QDateTime(d, QTime(0, 0));
    const auto h = cviHora(parteHora);
    if (!h)
        return std::nullopt;
    return QDateTime(d, *h);
}

QString cviCitado(const QString& t)
{
    // Keeps a long cell from flooding the message: past 40 characters the text is cut and ends in
    // an ellipsis.
    const QString curto = t.size() > 40 ? t.left(40) + u"…"_s : t;
    return u'"' + curto + u'"';
}

} // namespace

bool TConversorValorImportacao::TipoImportavel(const TField& campo)
{
    const TFieldType t = campo.DataType();
    // Tested before the blob check, so a type that counts as both memo and blob is still
    // importable.
    if (isMemoType(t))
        return true;
    return !isBlobType(t) && t != TFieldType::ftUnknown && t != TFieldType::ftDataSet && t != TFieldType::ftADT &&
           t != TFieldType::ftArray && t != TFieldType::ftReference && t != TFieldType::ftCursor;
}

std::optional<QString> TConversorValorImportacao::DecimalBrasileiro(const QString& texto)
{
    // By hand, without regular expressions: a file has a value like this in every line.
    QStringView t = QStringView(texto).trimmed();
    bool negativo = false;
    if (t.startsWith(u'-')) {
        negativo = true;
        t = t.sliced(1).trimmed();
    }
    if (t.startsWith(u"R$"))
        t = t.sliced(2).trimmed();
    // The sign may stand on either side of the currency mark: "-R$ 5" and "R$ -5" both give "-5".
    // With a sign already taken, a second one stays in the text and is refused as a non-digit.
    if (!negativo && t.startsWith(u'-')) {
        negativo = true;
        t = t.sliced(1).trimmed();
    }
    const qsizetype virgula = t.indexOf(u',');
    const QStringView inteiro = virgula < 0 ? t : t.first(virgula);
    const QStringView decimais = virgula < 0 ? QStringView() : t.sliced(virgula + 1);
    // "5," is refused, while ",5" is accepted below as "0.5".
    if (virgula >= 0 && decimais.isEmpty())
        return std::nullopt;
    for (const QChar c : decimais)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // Digits, with dots only between groups of three after a first group of one to three.
    QString r;
    r.reserve(t.size() + 2);
    if (negativo)
        r += u'-';
    // grupo counts the digits since the last dot; primeiro is -1 until the first dot, then the
    // size of the first group. "1.234.567" passes with groups of 1, 3 and 3. "1234.56" fails at
    // the dot, its first group having 4 digits, so a decimal point is never read as a thousands
    // separator there.
    int grupo = 0, primeiro = -1;
    bool pontos = false;
    for (const QChar c : inteiro) {
        if (c == u'.') {
            if (primeiro < 0 ? (grupo < 1 || grupo > 3) : grupo != 3)
                return std::nullopt;
            if (primeiro < 0)
                primeiro = grupo;
            pontos = true;
            grupo = 0;
        } else if (c >= u'0' && c <= u'9') {
            r += c;
            ++grupo;
        } else {
            return std::nullopt;
        }
    }
    // The last group has no dot after it to trigger the check in the loop: this is where "1.5" is
    // refused.
    if (pontos && grupo != 3)
        return std::nullopt;
    // Nothing is left after the sign and the currency mark, as in "-" or "R$".
    if (inteiro.isEmpty() && decimais.isEmpty())
        return std::nullopt;
    if (inteiro.isEmpty())
        r += u'0';
    if (!decimais.isEmpty()) {
        r += u'.';
        r += decimais;
    }
    return r;
}

namespace {

// "dd/mm/aaaa" (one-digit day and month too) or "aaaa-mm-dd"; false when the text has neither
// form. The date may still be invalid (31/02).
bool cviPartesData(QStringView t, int& dia, int& mes, int& ano)
{
    // Reads an unsigned number with a bounded count of digits. The callers ask for at most 4, so n
    // cannot overflow.
    auto numero = [](QStringView v, int minimo, int maximo, int& n) {
        if (v.size() < minimo || v.size() > maximo)
            return false;
        n = 0;
        for (const QChar c : v) {
            if (c < u'0' || c > u'9')
                return false;
            n = n * 10 + (c.unicode() - u'0');
        }
        return true;
    };
    // The ISO form is known by its length and the position of its hyphens, which also makes the
    // slices below stay within the text.
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-')
        return numero(t.first(4), 4, 4, ano) && numero(t.sliced(5, 2), 2, 2, mes) && numero(t.sliced(8, 2), 2, 2, dia);
    const qsizetype b1 = t.indexOf(u'/');
    const qsizetype b2 = b1 < 0 ? -1 : t.indexOf(u'/', b1 + 1);
    if (b2 < 0)
        return false;
    // Day and month may have one digit, but the year needs four: "5/3/2024" is read and "05/03/24"
    // refused, leaving no century to guess.
    return numero(t.first(b1), 1, 2, dia) && numero(t.sliced(b1 + 1, b2 - b1 - 1), 1, 2, mes) &&
           numero(t.sliced(b2 + 1), 4, 4, ano);
}

} // namespace

std::optional<QDate> TConversorValorImportacao::DataBrasileira(const QString& texto)
{
    int dia = 0, mes = 0, ano = 0;
    if (!cviPartesData(QStringView(texto).trimmed(), dia, mes, ano))
        return std::nullopt;
    const QDate d(ano, mes, dia);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool TConversorValorImportacao::Converter(const TField& campo, const TCelulaImportacao& celula, QVariant& valor,
                                         QString& motivo)
{
    // Both outputs are reset first, so success with an invalid valor means null. Whether the field
    // may be null is left to the caller.
    valor = QVariant();
    motivo.clear();
    const TFieldType tipo = campo.DataType();
    if (celula.vazia())
        return true;
    // Only typed text is trimmed; the other cell types are parsed exactly as they came.
    const QString texto = celula.Tipo == TCelulaImportacao::tcTexto ? celula.Texto.trimmed() : celula.Texto;

    if (isStringType(tipo) || isMemoType(tipo)) {
        // Starts from the untrimmed text because a memo keeps its outer spaces; other text fields
        // lose them below.
        QString s = celula.Texto;
        if (celula.Tipo == TCelulaImportacao::tcNumero) {
            s = cviDecimalInvariante(texto).value_or(texto);
        } else if (celula.Tipo == TCelulaImportacao::tcData) {
            bool inexistente = false;
            const auto dt = cviDataHora(texto, inexistente);
            // A date cell going to a text field shows its time only when it is not midnight; one
            // that can't be parsed keeps its raw text.
            s = !dt ? texto : dt->time() == QTime(0, 0) ? dt->date().toString(u"dd/MM/yyyy"_s)
                                                         : dt->toString(u"dd/MM/yyyy HH:mm:ss"_s);
        } else if (celula.Tipo == TCelulaImportacao::tcLogico) {
            s = texto == u"1"_s ? u"Sim"_s : u"Não"_s;
        } else if (!isMemoType(tipo)) {
            s = s.trimmed();
        }
        if (tipo == TFieldType::ftGuid) {
            // Accepts the identifier with or without braces and stores it without them, so both
            // spellings give the same value.
            const QUuid id = QUuid::fromString(s.trimmed());
            if (id.isNull()) {
                motivo = u"%1 não é um identificador (GUID) válido"_s.arg(cviCitado(s));
                return false;
            }
            valor = id.toString(QUuid::WithoutBraces);
            return true;
        }
        // Measured on the converted text, which is what the field will hold. A Size of 0 sets no
        // limit.
        if (!isMemoType(tipo) && campo.Size() > 0 && s.size() > campo.Size()) {
            motivo = u"o texto tem %1 caracteres e o campo aceita no máximo %2"_s.arg(s.size()).arg(campo.Size());
            return false;
        }
        valor = s;
        return true;
    }

    if (tipo == TFieldType::ftBoolean) {
        // Lower-casing makes "SIM" and "Sim" equal. The cell's type is not looked at, so a numeric
        // 1 or 0 is accepted too.
        const QString l = texto.toLower();
        if (l == u"1"_s || l == u"sim"_s || l == u"s"_s || l == u"verdadeiro"_s || l == u"v"_s || l == u"true"_s ||
            l == u"x"_s)
            valor = true;
        else if (l == u"0"_s || l == u"não"_s || l == u"nao"_s || l == u"n"_s || l == u"falso"_s || l == u"f"_s ||
                 l == u"false"_s)
            valor = false;
        else {
            motivo = u"%1 não é Sim nem Não"_s.arg(cviCitado(texto));
            return false;
        }
        return true;
    }

    if (cviTipoInteiro(tipo) || tipo == TFieldType::ftFloat || tipo == TFieldType::ftSingle ||
        tipo == TFieldType::ftExtended || tipo == TFieldType::ftCurrency || tipo == TFieldType::ftBCD ||
        tipo == TFieldType::ftFMTBcd) {
        // Stays empty for date and logical cells, which are therefore refused as numbers.
        std::optional<QString> canonico;
        if (celula.Tipo == TCelulaImportacao::tcNumero)
            canonico = cviDecimalInvariante(texto);
        else if (celula.Tipo == TCelulaImportacao::tcTexto)
            canonico = DecimalBrasileiro(texto);
        if (!canonico) {
            motivo = u"%1 não é um número (%2)"_s.arg(cviCitado(texto), cviFormatoNumero());
            return false;
        }
        if (cviTipoInteiro(tipo)) {
            // Decimals that are all zeros are harmless: "1500,00" becomes "1500.00" and is stored
            // as 1500, while "1500,50" is refused.
            if (cviCasasDecimais(*canonico) > 0 && !QRegularExpression(u"\\.0+$"_s).match(*canonico).hasMatch()) {
                motivo = u"%1 não é um número inteiro"_s.arg(cviCitado(texto));
                return false;
            }
            bool ok = false;
            const qint64 n = canonico->section(u'.', 0, 0).toLongLong(&ok);
            qint64 minimo = 0, maximo = 0;
            cviLimites(tipo, minimo, maximo);
            // ok is false when the digits don't fit in 64 bits; that gives the same message as a
            // value outside the type's range.
            if (!ok || n < minimo || n > maximo) {
                motivo = u"%1 está fora dos limites do campo (%2 a %3)"_s.arg(cviCitado(texto)).arg(minimo).arg(maximo);
                return false;
            }
            // ftLongWord goes up to 4294967295, too big for an int. The remaining types have
            // passed limits that fit, so their cast loses nothing.
            valor = tipo == TFieldType::ftLargeint || tipo == TFieldType::ftLongWord ? QVariant(qlonglong(n))
                                                                                       : QVariant(int(n));
            return true;
        }
        if (tipo == TFieldType::ftFloat || tipo == TFieldType::ftSingle || tipo == TFieldType::ftExtended) {
            valor = canonico->toDouble();
            return true;
        }
        const int casas = cviCasasDecimais(*canonico);
        // ftFMTBcd uses the field's scale, or 18 without one; the others never pass 4, so a scale
        // of 6 still gives 4. Past the limit a number cell is rounded, but typed text is refused:
        // "1,999" fails with a limit of 2.
        const int limite = tipo == TFieldType::ftFMTBcd ? (campo.Scale() > 0 ? campo.Scale() : 18)
                                                        : (campo.Scale() > 0 ? std::min(campo.Scale(), 4) : 4);
        // A spreadsheet's binary number may carry noise past the field's decimals.
        if (casas > limite && celula.Tipo == TCelulaImportacao::tcNumero) {
            const auto c = Currency::fromDouble(canonico->toDouble()).roundTo(std::min(limite, 4));
            canonico = c.toString(-1);
        } else if (casas > limite) {
            motivo = u"%1 tem mais casas decimais do que o campo aceita (%2)"_s.arg(cviCitado(texto)).arg(limite);
            return false;
        }
        if (tipo == TFieldType::ftFMTBcd) {
            // Handed over as decimal text, without the Currency parsing that the types below go
            // through.
            valor = *canonico;
            return true;
        }
        const auto c = Currency::parse(*canonico);
        if (!c) {
            motivo = u"%1 está fora dos limites do campo"_s.arg(cviCitado(texto));
            return false;
        }
        valor = QVariant::fromValue(*c);
        return true;
    }

    if (tipo == TFieldType::ftDate || tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp) {
        std::optional<QDateTime> dt;
        bool inexistente = false;
        if (celula.Tipo == TCelulaImportacao::tcNumero) {
            bool ok = false;
            const double serial = texto.toDouble(&ok);
            // A number in a date field is taken as a spreadsheet day serial. Outside this range dt
            // stays empty and the cell is refused; a bare fraction such as 0.5 is a time, not a
            // date.
            if (ok && serial >= 1 && serial < 2958466) {
                bool x = false;
                dt = cviDataHora(TLeitorXLSX::DataSerial(serial, false), x);
            }
        } else if (celula.Tipo == TCelulaImportacao::tcTexto || celula.Tipo == TCelulaImportacao::tcData) {
            dt = cviDataHora(texto, inexistente);
        }
        if (!dt) {
            if (inexistente)
                motivo = u"%1 não é uma data que exista"_s.arg(cviCitado(texto));
            else if (tipo == TFieldType::ftDate)
                motivo = u"%1 não é uma data (use o formato dd/mm/aaaa)"_s.arg(cviCitado(texto));
            else
                motivo = u"%1 não é uma data e hora (use o formato dd/mm/aaaa hh:mm)"_s.arg(cviCitado(texto));
            return false;
        }
        if (tipo == TFieldType::ftDate) {
            // A time is refused rather than silently cut off: "05/03/2024 14:30" does not fit a
            // date field, but "05/03/2024 00:00" does.
            if (dt->time() != QTime(0, 0)) {
                motivo = u"%1 tem hora, mas o campo guarda só a data"_s.arg(cviCitado(texto));
                return false;
            }
            valor = dt->date();
        } else {
            valor = *dt;
        }
        return true;
    }

    if (tipo == TFieldType::ftTime) {
        std::optional<QTime> h;
        // A date cell gives just its time part; the day is dropped.
        if (celula.Tipo == TCelulaImportacao::tcData) {
            bool x = false;
            if (const auto dt = cviDataHora(texto, x))
                h = dt->time();
        } else if (celula.Tipo == TCelulaImportacao::tcNumero) {
            bool ok = false;
            const double fracao = texto.toDouble(&ok);
            // The number is a fraction of a day: 0.75 is 64800 seconds, 18:00. Rounding can reach
            // a full day, as 0.999999 does, and the remainder turns that into 00:00.
            if (ok && fracao >= 0 && fracao < 1)
                h = QTime(0, 0).addSecs(int(std::llround(fracao * 86400.0)) % 86400);
        } else {
            h = cviHora(texto);
        }
        if (!h) {
            motivo = u"%1 não é uma hora (use o formato hh:mm)"_s.arg(cviCitado(texto));
            return false;
        }
        valor = *h;
        return true;
    }

    motivo = u"o campo não aceita valores importados"_s;
    return false;
}
