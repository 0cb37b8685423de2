#include "forms/TabelaImportacao.h"

#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

const TCelulaImportacao& TTabelaImportacao::Celula(const TLinha& linha, int coluna) const
{
    static const TCelulaImportacao vazia;
    if (coluna < 0 || coluna >= int(linha.Celulas.size()))
        return vazia;
    return linha.Celulas[size_t(coluna)];
}

void TTabelaImportacao::Recusar(const QString& problema)
{
    throw EValidationError(problema + u"|Nenhum registro foi importado. Corrija o arquivo e importe de novo."_s);
}
