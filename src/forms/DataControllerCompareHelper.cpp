/*
 * Decides how two values of a grid column are ordered. The object puts itself into the view's data
 * controller when built and takes itself out when destroyed. ModoComparacao names the kind of
 * comparison for a column and Compare carries it out, so both test the field's Tag in the same way
 * and have to be changed together.
 */
#include "forms/DataControllerCompareHelper.h"

#include "forms/ComparadorNumeroComDigito.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {
const TGridComparadorTexto& textoLocal()
{
    // Built on first use and then shared by each comparison, so sorting does not construct a
    // comparer per pair of values.
    static const TGridComparadorTexto c(true);
    return c;
}
} // namespace

TDataControllerCompareHelper::TDataControllerCompareHelper(TGridTableView* View) : QObject(View), FView(View)
{
    GridVerificar(View != nullptr, u"TDataControllerCompareHelper: view não informada"_s);
    GridVerificar(!View->DataController()->CompareHandler(),
                  u"TDataControllerCompareHelper: o controlador de dados já tem um comparador"_s);
    View->DataController()->SetCompareHandler(this);
}

TDataControllerCompareHelper::~TDataControllerCompareHelper()
{
    // The view may be destroyed first, which empties FView; the second test leaves a handler set
    // by someone else in place.
    if (FView && FView->DataController()->CompareHandler() == this)
        FView->DataController()->SetCompareHandler(nullptr);
}

TGridModoComparacao TDataControllerCompareHelper::ModoComparacao(TGridDataController*, int AItemIndex)
{
    if (!FView || AItemIndex < 0 || AItemIndex >= FView->ColumnCount())
        return mcPadrao;
    const TField* f = FView->Columns(AItemIndex)->Field();
    // Tested before the data type, so a text field with Tag 25 is still ordered as a number.
    if (f && f->Tag() == 25)
        return mcNumeroComDigito;
    if (f && (isStringType(f->DataType()) || isMemoType(f->DataType())))
        return mcTexto;
    return mcPadrao;
}

int TDataControllerCompareHelper::Compare(TGridDataController*, int, int, int AItemIndex, const QVariant& V1,
                                          const QVariant& V2)
{
    const TField* f = FView && AItemIndex >= 0 && AItemIndex < FView->ColumnCount() ? FView->Columns(AItemIndex)->Field() : nullptr;
    if (f && f->Tag() == 25)
        return TComparadorNumeroComDigito::Comparar(V1, V2);
    // Two texts go straight to the text comparer; mixed or other types are left to TGridValores,
    // with the same comparer for texts.
    if (V1.metaType().id() == QMetaType::QString && V2.metaType().id() == QMetaType::QString)
        return textoLocal().Comparar(V1.toString(), V2.toString());
    return TGridValores::Comparar(V1, V2, textoLocal());
}
