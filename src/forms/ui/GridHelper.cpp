/*
 * Prepares the grids and pivot grids found under an owner: it can create columns, restore stored
 * layouts and give views a compare handler. The work is done once, in the constructor. For the two
 * form types the helper also hooks the form's OnDestroy, which stores the layouts when FStoreGrid
 * is set and then calls the handler that was there before. With a plain QObject owner there is no
 * hook, so storing needs a call to GravarLayouts or FormDestroy.
 */
#include "forms/ui/GridHelper.h"

#include "data/RecursiveEnumerator.h"
#include "forms/DataControllerCompareHelper.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/PivotGridField.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/FormBaseDialog.h"
#include "forms/ui/Frame.h"
#include "forms/ui/Grid.h"
#include "forms/GridCardView.h"
#include "forms/ui/PivotGrid.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Exception.h"

using namespace Qt::StringLiterals;

namespace {

// Both the preparing and the storing walk take their list from here with the same flag, so they
// treat frames alike.
QList<QObject*> componentes(QObject* owner, bool semFrames)
{
    if (!semFrames)
        return RecursiveComponents(owner).toList();
    // The frames' own components are theirs; the form's walk passes over them.
    QList<QObject*> r;
    for (QObject* o : RecursiveComponentsExceto(owner, {&TFrame::staticMetaObject}))
        r << o;
    return r;
}

} // namespace

TGridHelper::TGridHelper(QObject* AOwner, bool CreateColumns, bool StoreGrid)
    : QObject(AOwner), FOwner(AOwner), FStoreGrid(StoreGrid)
{
    if (!AOwner)
        throw EAssertionFailed(u"TGridHelper precisa de um dono"_s);
    percorrer(CreateColumns);
}

TGridHelper::TGridHelper(TFormBase* AOwner, bool CreateColumns, bool StoreGrid)
    : QObject(AOwner), FOwner(AOwner), FStoreGrid(StoreGrid), FSemFrames(true)
{
    if (!AOwner)
        throw EAssertionFailed(u"TGridHelper precisa de um dono"_s);
    percorrer(CreateColumns);
    ligarForm(*AOwner);
}

TGridHelper::TGridHelper(TFormBaseDialog* AOwner, bool CreateColumns, bool StoreGrid)
    : QObject(AOwner), FOwner(AOwner), FStoreGrid(StoreGrid), FSemFrames(true)
{
    if (!AOwner)
        throw EAssertionFailed(u"TGridHelper precisa de um dono"_s);
    percorrer(CreateColumns);
    ligarForm(*AOwner);
}

TGridHelper::~TGridHelper() = default;

void TGridHelper::percorrer(bool CreateColumns)
{
    for (QObject* o : componentes(FOwner, FSemFrames)) {
        if (auto* grid = qobject_cast<TGrid*>(o)) {
            for (int i = 0; i < grid->ViewCount(); ++i) {
                TGridTableView* view = grid->Views(i);
                // Card views keep no layout and make no columns.
                if (qobject_cast<TGridCardView*>(view))
                    continue;
                // Columns are made before the layout is restored, so the restore works on a view
                // that already has them.
                if (CreateColumns)
                    CriarColunas(view);
                if (FStoreGrid)
                    RestoreFromIniFile(view);
                // A view that already has a compare handler keeps it, so a second helper over the
                // same view does not add another.
                if (!view->DataController()->CompareHandler())
                    new TDataControllerCompareHelper(view);
            }
        } else if (auto* pivot = qobject_cast<TPivotGrid*>(o)) {
            if (FStoreGrid) {
                RestoreFromIniFile(pivot);
                // Filters are cleared after the restore, so none that came with the layout stays
                // in force. The update pair groups the changes to all the fields.
                pivot->BeginUpdate();
                for (int i = 0; i < pivot->FieldCount(); ++i)
                    pivot->Fields(i)->FilterClear();
                pivot->EndUpdate();
            }
        }
    }
}

void TGridHelper::ligarForm(TFormBaseCore& form)
{
    // The form has one OnDestroy slot, so the old handler is kept and called from FormDestroy. The
    // new one captures this helper, which must still exist when the form calls it.
    FOnDestroyAnterior = std::move(form.OnDestroy);
    form.OnDestroy = [this] { FormDestroy(); };
}

void TGridHelper::GravarLayouts()
{
    // The components are collected again at this point, so grids added since the constructor ran
    // are stored as well.
    for (QObject* o : componentes(FOwner, FSemFrames)) {
        if (auto* grid = qobject_cast<TGrid*>(o)) {
            for (int i = 0; i < grid->ViewCount(); ++i)
                if (!qobject_cast<TGridCardView*>(grid->Views(i)))
                    StoreToIniFile(grid->Views(i));
        } else if (auto* pivot = qobject_cast<TPivotGrid*>(o)) {
            StoreToIniFile(pivot);
        }
    }
}

void TGridHelper::FormDestroy()
{
    // The remembered handler runs even when storing failed.
    const auto anterior = FOnDestroyAnterior;
    try {
        if (FStoreGrid)
            GravarLayouts();
    } catch (...) {
        if (anterior)
            anterior();
        // The storing error goes on to the caller once the earlier handler has run.
        throw;
    }
    if (anterior)
        anterior();
}
