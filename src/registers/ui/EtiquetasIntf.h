#pragma once

#include <QString>

class TGridTableView;
class TQueryDataSet;

// The fields of the printed rows that make a mailing label.
struct TCamposEtiqueta
{
    QString Nome, Endereco, Numero, Complemento, Bairro, CEP, Cidade, UF;
};

// Mailing labels of a list's rows, printed in the grid's order; registered in TAppRegistry at
// start-up by the library of the label report.
class IImpressaoEtiquetas
{
public:
    static constexpr const char* IID = "{8D2F6A41-3B7C-4E95-A0D1-5C9E7B3F2A64}";
    virtual ~IImpressaoEtiquetas() = default;
    // Every row the grid shows, in its order; the title names the print.
    virtual void Imprimir(const QString& Titulo, TQueryDataSet& DataSet, const TCamposEtiqueta& Campos,
                          TGridTableView* Grid) = 0;
};
