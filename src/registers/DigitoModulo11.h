#pragma once

// The modulo-11 check digit of the CPF and the CNPJ: 0 when the weighted sum leaves 0 or 1,
// else 11 minus the remainder.
struct TDigitoModulo11
{
    static int Digito(int SomaPonderada)
    {
        const int resto = SomaPonderada % 11;
        return resto < 2 ? 0 : 11 - resto;
    }
};
