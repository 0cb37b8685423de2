/*
 * Attaches a view to the table keeper once its key fields are known.
 */
#include "forms/cxGridDBTableStatus.h"

#include "forms/GridDataController.h"
#include "forms/GridTableView.h"

using namespace Qt::StringLiterals;

void TcxGridDBTableStatus::SetGridView(TGridTableView* view)
{
    // Null skips the check and detaches the keeper; names made of blanks count as empty.
    if (view && view->DataController()->KeyFieldNames().trimmed().isEmpty())
        throw Exception(u"KeyFieldNames não configurado!"_s);
    setGridView(view);
}
