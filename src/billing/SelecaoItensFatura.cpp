/*
 * Remembers rows by the text of their ID while a list is read again. Values pass through the four
 * fields given at construction, so these must belong to the dataset handed to both methods.
 */
#include "billing/SelecaoItensFatura.h"

#include "data/DataSetHelper.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

void TSelecaoItensFatura::Salvar(TDataSet& DataSet)
{
    FSelecionados.clear();
    FSelecionados.reserve(DataSet.RecordCount());
    TDataSetHelper::ForEach(DataSet, [&] {
        FSelecionados.insert(FID->AsString(), TValores{FGerar->AsBoolean(), FValor->AsCurrency(), FValorGerar->AsCurrency()});
    });
}

void TSelecaoItensFatura::Restaurar(TDataSet& DataSet)
{
    TDataSetHelper::ForEach(DataSet, [&] {
        // Saved at 100.00 with 40.00 to invoice, a row still at 100.00 gets 40.00 back; at 120.00
        // it keeps the amount just read.
        const auto salvo = FSelecionados.constFind(FID->AsString());
        DataSet.Edit();
        if (salvo == FSelecionados.cend()) {
            FGerar->setAsBoolean(true);
        } else if (FValor->AsCurrency() == salvo->Valor) {
            FGerar->setAsBoolean(salvo->Gerar);
            FValorGerar->setAsCurrency(salvo->ValorGerar);
        } else {
            FGerar->setAsBoolean(true);
        }
        DataSet.Post();
    });
}
