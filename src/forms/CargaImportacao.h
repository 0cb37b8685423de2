#pragma once

#include "forms/TabelaImportacao.h"

#include <QVariant>
#include <vector>

class TClientDataSet;
class TField;

// Appends the lines of a file to a dataset, one record per line, through the columns' fields.
// Every value is converted and checked first; the first bad value raises EValidationError naming
// the line, the column and the reason, and nothing is appended. A record the dataset refuses
// (its own checks when posting) takes back every record appended before it.
class TCargaImportacao
{
public:
    TCargaImportacao() = delete;

    // The number of records appended.
    static int Carregar(TClientDataSet& dataSet, const TTabelaImportacao& tabela, const std::vector<TField*>& mapa);

    // The values of every line, in the mapped columns' order (the preview shows the first ones);
    // raises as Carregar at the first bad value of those lines.
    static std::vector<std::vector<QVariant>> Converter(const TTabelaImportacao& tabela, const std::vector<TField*>& mapa,
                                                        int maximoLinhas = -1);
};
