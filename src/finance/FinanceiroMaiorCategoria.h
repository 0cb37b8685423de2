#pragma once

#include "platform/Currency.h"

#include <QString>

class TDmFinanceiroCategoriaClient;

// Finds the largest category line of the entry's movement kind (the one that takes a rounding
// remainder) and leaves the lines positioned on it.
class TFinanceiroMaiorCategoria
{
public:
    virtual ~TFinanceiroMaiorCategoria() = default;

    // "Registro não encontrado: " when no line is of the movement's kind.
    static void Localizar(TDmFinanceiroCategoriaClient& Categoria, const QString& TipoMovimento);
    // Whether some line is of the movement's kind (what Localizar needs); the cursor stays.
    static bool ExisteCategoriaDoTipo(TDmFinanceiroCategoriaClient& Categoria, const QString& TipoMovimento);

protected:
    TFinanceiroMaiorCategoria(TDmFinanceiroCategoriaClient& Categoria, const QString& TipoMovimento);
    void Executar();
    virtual bool IsCandidata() const;
    bool IsDoTipoMovimento() const;

    TDmFinanceiroCategoriaClient& FCategoria;
    QString FChaveMaior;
    Currency FMaiorValor;
    QString FTipoMovimento;
    bool FExistemCategoriasOriginaisMesmoTipoLancamento = false;

private:
    void VerificarCategoriasOriginaisMesmoTipoLancamento();
    void EncontrarMaiorCategoria();
};
