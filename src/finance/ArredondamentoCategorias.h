#pragma once

#include "platform/Currency.h"

class TDmFinanceiroCategoriaClient;

// Rescales the category lines of an entry to a final value, to the cent, the remainder on the
// largest line of the entry's kind. With generated lines, only they absorb the difference.
class TArredondamentoCategorias
{
public:
    // Nothing changes when the lines already total ValorFinal. Without a line of the entry's
    // kind it raises "Registro não encontrado: " before any line changes.
    static void Ajustar(TDmFinanceiroCategoriaClient& Categorias, Currency ValorFinal);

private:
    TArredondamentoCategorias(TDmFinanceiroCategoriaClient& Categorias, Currency ValorFinal);
    void Executar();

    TDmFinanceiroCategoriaClient& FCategorias;
    // The adjustment factor as the exact fraction FNumerador / FDenominador (money amounts).
    Currency FNumerador, FDenominador;
    Currency FSaldo;
    Currency FValorFinal;
    bool FRatearSomenteOriginal = false;
};
