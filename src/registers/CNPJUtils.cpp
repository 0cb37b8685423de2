/*
 * Checks and generates CNPJ numbers. Text is first reduced to upper-case letters and digits, then
 * the check digits computed from the first twelve characters are compared with the last two.
 * Generation draws twelve random digits and appends the result of that same computation.
 */
#include "registers/CNPJUtils.h"

#include "registers/DigitoModulo11.h"

#include <QRandomGenerator>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool letra(QChar c) { return c >= u'A' && c <= u'Z'; }
bool digito(QChar c) { return c >= u'0' && c <= u'9'; }

// ASCII digits and letters, upper-cased; other letters and digits ("ı", "ſ", "٣") make the text
// no CNPJ (nullopt), whatever their upper case would be; everything else is punctuation.
std::optional<QString> caracteresCNPJ(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
        if (digito(c) || letra(c))
            r.append(c);
        else if (c.isLetterOrNumber())
            return std::nullopt;
    }
    return r;
}

int digitoDe(const QString& base, const int* pesos, int quantos)
{
    int soma = 0;
    // "7" is worth 55 - 48 = 7, while "A" is worth 65 - 48 = 17 and "Z" 90 - 48 = 42.
    for (int i = 0; i < quantos; ++i)
        soma += (base.at(i).unicode() - 48) * pesos[i];
    return TDigitoModulo11::Digito(soma);
}

} // namespace

QString TCNPJUtils::DigitosVerificadores(const QString& Base12)
{
    Q_ASSERT(Base12.size() == 12);
    static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int d1 = digitoDe(Base12, pesos1, 12);
    // The first check digit is the thirteenth character of the second sum, so it has to be
    // computed first. For "000000000001" the first sum is 1 x 2 = 2; with a first digit of 9 the
    // second is 1 x 3 + 9 x 2 = 21.
    const int d2 = digitoDe(Base12 + QString::number(d1), pesos2, 13);
    return QString::number(d1) + QString::number(d2);
}

void TCNPJUtils::Validar(const QString& CNPJ)
{
    const std::optional<QString> caracteres = caracteresCNPJ(CNPJ);
    if (!caracteres)
        throw ECNPJInvalido(u"CNPJ Inválido."_s);
    const QString& c = *caracteres;
    // The length is tested first because the reads at 12 and 13 depend on it, as do the twelve
    // characters that DigitosVerificadores asserts.
    if (c.size() != 14 || !digito(c.at(12)) || !digito(c.at(13)))
        throw ECNPJInvalido(u"CNPJ Inválido."_s);
    if (DigitosVerificadores(c.left(12)) != c.mid(12))
        throw ECNPJInvalido(u"CNPJ Inválido."_s);
}

bool TCNPJUtils::Valido(const QString& CNPJ)
{
    try {
        Validar(CNPJ);
        return true;
    } catch (const ECNPJInvalido&) {
        return false;
    }
}

QString TCNPJUtils::Gerar()
{
    QString base;
    for (int i = 0; i < 12; ++i)
        base.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
    return base + DigitosVerificadores(base);
}
