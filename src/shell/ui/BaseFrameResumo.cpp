/*
 * Builds the read-only grid of a dashboard widget and ties its dataset to the widget's active
 * state. A descendant names the amount's field and calls SetDataSet, which binds the data and
 * creates the columns; SetAtivo then opens or closes it. The style callback asks ValorEmVermelho
 * for each amount cell.
 */
#include "shell/ui/BaseFrameResumo.h"

#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Currency.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool valorNegativoResumo(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return false;
    // Currency is compared in its own type, without going through double.
    if (valor.metaType() == QMetaType::fromType<Currency>())
        return valor.value<Currency>() < Currency();
    // Text that is not a number leaves ok false and counts as not negative; -0.5 gives true, 0
    // gives false.
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    return ok && numero < 0;
}

} // namespace

TFrameBaseResumo::TFrameBaseResumo(QWidget* parent) : TFrame(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FGrid = new TGrid(this);
    FGrid->setObjectName(u"Grid"_s);
    layout->addWidget(FGrid);
    FGridView = FGrid->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridView"_s);
    FGrid->CreateLevel()->SetGridView(FGridView);
    FGridView->OptionsView.Header = false;
    FGridView->OptionsView.GridLines = glNone;
    FGridView->OptionsView.GroupByBox = false;
    FGridView->OptionsView.ColumnAutoWidth = true;
    FGridView->OptionsSelection.MultiSelect = true;
    FGridView->OptionsData.Editing = false;
    FGridViewColumnValor = FGridView->CreateColumn();
    FGridViewColumnValor->setObjectName(u"GridViewColumnValor"_s);
    FGridViewColumnValor->SetProperties(new TEditItemMoeda(TFormatoNumero::Moeda(), FGridViewColumnValor));
    FGridView->Styles.OnGetContentStyle = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn* item,
                                                 const TGridStyle*& estilo) {
        // IsData keeps rows without a record, whose index could not be looked up, out of the test.
        if (item == FGridViewColumnValor && r.IsData() && ValorEmVermelho(r.RecordIndex))
            estilo = &TDmRepositorioDx::Instance().cxStyleVermelho;
    };
}

TFrameBaseResumo::~TFrameBaseResumo() = default;

bool TFrameBaseResumo::ValorEmVermelho(int RecordIndex) const
{
    // Until a descendant names the field there is no amount to read.
    if (FGridViewColumnValor->FieldName().isEmpty())
        return false;
    return valorNegativoResumo(FGridView->DataController()->Value(RecordIndex, FGridViewColumnValor));
}

void TFrameBaseResumo::SetAtivo(bool Value)
{
    // The state is stored even without a dataset. SetDataSet does not open what it binds, so bind
    // first and activate afterwards.
    FAtivo = Value;
    if (!FDataSet)
        return;
    if (Value)
        AbrirDataSet();
    else
        FDataSet->Close();
}

// Called from SetAtivo only after the null test; an override can count on a bound dataset.
void TFrameBaseResumo::AbrirDataSet() { FDataSet->Open(); }

void TFrameBaseResumo::SetDataSet(TQueryDataSet* Value)
{
    FDataSet = Value;
    // The controller gets the dataset before CriarColunas, which makes the columns from its
    // fields.
    FGridView->DataController()->SetDataSet(Value);
    CriarColunas(FGridView);
}
