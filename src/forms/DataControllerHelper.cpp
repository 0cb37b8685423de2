/*
 * Collects the keys of a grid's data rows as texts. ColetarChaves walks the selected rows or the
 * whole row list, and TextoChave turns each record into one text.
 */
#include "forms/DataControllerHelper.h"

#include "forms/GridDataController.h"
#include "forms/GridTypes.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDataControllerHelper::TDataControllerHelper(TGridDataController* DataController) : FDataController(DataController) {}

// Several key fields are joined in KeyFields order, so values 12 and 7 shown plainly give "12;7".
QString TDataControllerHelper::TextoChave(const TGridDataController* dc, int record)
{
    const std::vector<TField*> campos = dc->KeyFields();
    QStringList partes;
    for (TField* f : campos)
        partes << f->formatValue(dc->Value(record, f));
    return partes.join(u';');
}

const QStringList& TDataControllerHelper::ColetarChaves(bool SomenteSelecionados)
{
    GridVerificar(!FDataController->KeyFieldNames().trimmed().isEmpty(),
                  u"ObterChavesSelecionadas: o controlador de dados não tem KeyFieldNames"_s);
    // The returned reference is this same list, so a later call changes what an earlier caller
    // still holds.
    FKeyList.clear();
    const int niveis = FDataController->GroupingItemCount();
    auto adicionar = [&](int linha) {
        const TGridRowInfo r = FDataController->Row(linha);
        // Group rows are skipped: with two grouping levels only rows at level 2 that are not
        // groups count.
        if (r.Valid() && r.Level == niveis && !r.IsGroup())
            FKeyList << TextoChave(FDataController, r.RecordIndex);
    };
    if (SomenteSelecionados) {
        for (int linha : FDataController->SelectedRowIndexes())
            adicionar(linha);
    } else {
        const int n = FDataController->RowCount();
        for (int i = 0; i < n; ++i)
            adicionar(i);
    }
    return FKeyList;
}
