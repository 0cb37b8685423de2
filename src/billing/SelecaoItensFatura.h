#pragma once

#include "platform/Currency.h"

#include <QHash>
#include <QString>

class TDataSet;
class TField;

// A row's choice on an invoice-generation list, kept across a refresh.
struct TValores
{
    bool Gerar = false;
    Currency Valor;
    Currency ValorGerar;
};

// The marks and values to invoice of the rows of a generation dataset, saved by item key before
// the list is read again and put back afterwards: a row not seen before comes marked; a row seen
// before gets its mark back, and its value to invoice too while its open value did not change
// (a changed one is marked again with the fresh full value).
class TSelecaoItensFatura
{
public:
    TSelecaoItensFatura(TField* ID, TField* Gerar, TField* Valor, TField* ValorGerar)
        : FID(ID), FGerar(Gerar), FValor(Valor), FValorGerar(ValorGerar)
    {
    }

    // Every row of the dataset (position restored).
    void Salvar(TDataSet& DataSet);
    void Restaurar(TDataSet& DataSet);

    const QHash<QString, TValores>& Selecionados() const { return FSelecionados; }

private:
    TField *FID, *FGerar, *FValor, *FValorGerar;
    QHash<QString, TValores> FSelecionados;
};
