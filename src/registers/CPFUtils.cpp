/*
 * Accepts or refuses a CPF, raising at the first rule broken: length, separators, digit count,
 * repetition, then check digits. The yes-or-no form runs the same checks and turns that exception
 * into false.
 */
#include "registers/CPFUtils.h"

#include "data/StringUtils.h"
#include "registers/DigitoModulo11.h"

using namespace Qt::StringLiterals;

void TCPFUtils::Validar(const QString& CPF)
{
    const QString invalido = u"CPF inválido."_s;
    if (CPF.size() != 11 && CPF.size() != 14)
        throw ECPFInvalido(invalido);
    if (CPF.size() == 14 && (CPF.at(3) != u'.' || CPF.at(7) != u'.' || CPF.at(11) != u'-'))
        throw ECPFInvalido(u"Formatação do CPF inválida."_s);
    const QString d = TStringUtils::SomenteNumeros(CPF);
    if (d.size() != 11)
        throw ECPFInvalido(invalido);
    if (d.count(d.at(0)) == d.size())
        throw ECPFInvalido(invalido);
    auto digito = [&d](int quantos) {
        int soma = 0;
        // Weights fall to 2 at the last digit used: 10 to 2 over nine digits, then 11 to 2 over
        // ten, the first check digit included.
        for (int i = 0; i < quantos; ++i)
            soma += (d.at(i).unicode() - u'0') * (quantos + 1 - i);
        return TDigitoModulo11::Digito(soma);
    };
    if (digito(9) != d.at(9).unicode() - u'0' || digito(10) != d.at(10).unicode() - u'0')
        throw ECPFInvalido(invalido);
}

bool TCPFUtils::Valido(const QString& CPF)
{
    try {
        Validar(CPF);
        return true;
    } catch (const ECPFInvalido&) {
        return false;
    }
}
