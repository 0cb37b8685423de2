/*
 * Checks a birth certificate number by recomputing its last two digits, the second over the first
 * as well.
 */
#include "registers/CertidaoNascimentoUtils.h"

#include "data/StringUtils.h"

using namespace Qt::StringLiterals;

int TCertidaoNascimentoUtils::DigitoVerificador(const QString& Digitos)
{
    // For "12": 2*9 + 1*8 = 26, and 26 mod 11 gives 4. A remainder of 10 would not fit one digit
    // and becomes 1.
    int soma = 0, peso = 9;
    for (qsizetype i = Digitos.size() - 1; i >= 0; --i) {
        soma += (Digitos.at(i).unicode() - u'0') * peso;
        peso = peso == 0 ? 10 : peso - 1;
    }
    const int resto = soma % 11;
    return resto == 10 ? 1 : resto;
}

void TCertidaoNascimentoUtils::Validar(const QString& Matricula)
{
    const QString d = TStringUtils::SomenteNumeros(Matricula);
    const auto invalida = [] {
        throw ECertidaoNascimentoInvalido(u"Número da matrícula da certidão de nascimento inválida."_s);
    };
    // The length is tested first, so at(0) is never read on an empty text.
    if (d.size() != 32 || d.count(d.at(0)) == d.size())
        invalida();
    if (DigitoVerificador(d.left(30)) != d.at(30).unicode() - u'0' ||
        DigitoVerificador(d.left(31)) != d.at(31).unicode() - u'0')
        invalida();
}

bool TCertidaoNascimentoUtils::Valido(const QString& Matricula)
{
    try {
        Validar(Matricula);
        return true;
    } catch (const ECertidaoNascimentoInvalido&) {
        return false;
    }
}
