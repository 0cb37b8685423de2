/*
 * Keeps a check list of companies in an in-memory dataset and shows it in a grid whose first row
 * stands for the whole list. Loading fills the rows with FAtualizando raised; afterwards a post,
 * from the grid or from DefinirDisponivel, reaches disponivelAlterado through AfterPost, which
 * keeps the first row consistent with the companies. Empresas reads the result. A load has to come
 * first: until then the dataset is inactive, Empresas returns an empty list and DefinirDisponivel
 * does nothing.
 */
#include "shell/ui/EmpresaSelecaoFrame.h"

#include "data/DataSetHelper.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/Grid.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "shell/ServicosCadastro.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TFrameEmpresaSelecao::TFrameEmpresaSelecao(QWidget* parent) : TFrame(parent), FCds(std::make_unique<TClientDataSet>())
{
    setObjectName(u"FrameEmpresaSelecao"_s);
    FCds->setName(u"cds"_s);
    FDisponivel = FCds->CreateField(u"Disponivel"_s, TFieldType::ftBoolean);
    FEmpresaID = FCds->CreateField(u"EmpresaID"_s, TFieldType::ftString, 36);
    FEmpresaNome = FCds->CreateField(u"EmpresaNome"_s, TFieldType::ftString, 50);
    // Ties the rule to the data rather than to the grid, so a check changed in code follows it
    // just as a click does.
    FCds->AfterPost = [this](TDataSet&) { disponivelAlterado(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FGrid = new TGrid(this);
    FGrid->setObjectName(u"Grid"_s);
    layout->addWidget(FGrid);
    FGridView = FGrid->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridView"_s);
    FGrid->CreateLevel()->SetGridView(FGridView);
    FGridView->OptionsView.Header = false;
    FGridView->OptionsView.GroupByBox = false;
    FGridView->OptionsData.Deleting = false;
    FGridView->OptionsData.Inserting = false;
    FGridView->OptionsCustomize.ColumnSorting = false;
    FGridView->OptionsCustomize.ColumnGrouping = false;
    FGridView->OptionsCustomize.ColumnMoving = false;
    FGridView->OptionsCustomize.ColumnFiltering = false;
    FGridView->DataController()->SetDataSet(FCds.get());

    FColumnDisponivel = FGridView->CreateColumn();
    FColumnDisponivel->setObjectName(u"GridViewColumnDisponivel"_s);
    FColumnDisponivel->SetFieldName(u"Disponivel"_s);
    FColumnDisponivel->SetCaption(u"Disponível"_s);
    auto* caixa = new TEditItemCheckBox(true, false, FColumnDisponivel);
    caixa->SetImmediatePost(true);
    caixa->SetNullable(false);
    FColumnDisponivel->SetProperties(caixa);
    FColumnDisponivel->SetWidth(28);
    FColumnDisponivel->SetMinWidth(28);
    FColumnEmpresa = FGridView->CreateColumn();
    FColumnEmpresa->setObjectName(u"GridViewColumnEmpresa"_s);
    FColumnEmpresa->SetFieldName(u"EmpresaNome"_s);
    FColumnEmpresa->SetCaption(u"Empresa"_s);
    FColumnEmpresa->SetEditing(false);
    FColumnEmpresa->SetReadOnly(true);
}

void TFrameEmpresaSelecao::resizeEvent(QResizeEvent* event)
{
    TFrame::resizeEvent(event);
    // With a grid 300 wide and the check column at 28, the company column gets 300 - 28 - 6 = 266;
    // with a grid of 100 the result is 66 and the floor of 120 applies.
    FColumnEmpresa->SetWidth(std::max(120, FGrid->width() - FColumnDisponivel->Width() - 6));
}

TFrameEmpresaSelecao::~TFrameEmpresaSelecao()
{
    // The callback captures this, so it is dropped before the members it uses are destroyed.
    FCds->AfterPost = {};
}

void TFrameEmpresaSelecao::CarregarEmpresas(const QString& PermissaoID, const QStringList* EmpresasSelecionadas)
{
    Q_ASSERT_X(EmpresasSelecionadas, "EmpresaSelecaoFrame", "a list of the selected companies");
    // The copy lets the overload without a list check the same companies again on a later load.
    // Null counts as no selection where the assertion is compiled out.
    FEmpresasSelecionadas = EmpresasSelecionadas ? *EmpresasSelecionadas : QStringList();
    CarregarEmpresas(PermissaoID);
}

void TFrameEmpresaSelecao::CarregarEmpresas(const QString& PermissaoID)
{
    PrepararLista();
    // Without the flag, posting an unchecked company would run the rule for unchecking, which
    // moves to the first row in the middle of the load.
    FAtualizando = true;
    try {
        FCds->DisableControls();
        FCds->EmptyDataSet();
        // Has to be appended first: Empresas and disponivelAlterado reach this row by position,
        // through First(). It starts unchecked even when the companies after it are all selected.
        acrescentar(false, TextoTodas(), TextoTodas());
        FEmpresasDisponiveis = TServicosCadastro::EmpresasComPermissao(PermissaoID);
        for (const QString& id : std::as_const(FEmpresasDisponiveis))
            acrescentar(FEmpresasSelecionadas.contains(id), id, TServicosCadastro::NomeEmpresa(id));
        FCds->First();
        FCds->EnableControls();
    } catch (...) {
        FCds->EnableControls();
        FAtualizando = false;
        throw;
    }
    FAtualizando = false;
}

void TFrameEmpresaSelecao::PrepararLista()
{
    if (!FCds->Active())
        FCds->CreateDataSet();
}

void TFrameEmpresaSelecao::acrescentar(bool disponivel, const QString& id, const QString& nome)
{
    FCds->Append();
    FDisponivel->setAsBoolean(disponivel);
    FEmpresaID->setAsString(id);
    FEmpresaNome->setAsString(nome);
    FCds->Post();
}

QStringList TFrameEmpresaSelecao::Empresas(TStatusEmpresa StatusEmpresa) const
{
    if (!FCds->Active() || FCds->IsEmpty())
        return {};
    TClientDataSet linhas;
    // The clone shares the rows but has its own cursor, so reading them does not move the grid's
    // current row.
    linhas.CloneCursor(*FCds, true);
    linhas.First();
    if (linhas.FieldByName(u"Disponivel"_s).AsBoolean())
        return FEmpresasDisponiveis;
    QStringList r;
    const bool marcadas = StatusEmpresa == TStatusEmpresa::seDisponiveis;
    // Starts with Next() to step over the first row, which is not a company.
    for (linhas.Next(); !linhas.Eof(); linhas.Next())
        if (linhas.FieldByName(u"Disponivel"_s).AsBoolean() == marcadas)
            r << linhas.FieldByName(u"EmpresaID"_s).AsString();
    return r;
}

void TFrameEmpresaSelecao::DefinirDisponivel(bool Disponivel)
{
    if (!FCds->Active() || FCds->IsEmpty())
        return;
    FCds->Edit();
    FDisponivel->setAsBoolean(Disponivel);
    FCds->Post();
}

// With A and B checked along with the first row, unchecking A also unchecks the first row and
// leaves B alone, so Empresas(seDisponiveis) goes from A, B to B. The posts made here call this
// method again and return at the flag.
void TFrameEmpresaSelecao::disponivelAlterado()
{
    if (FAtualizando)
        return;
    FAtualizando = true;
    try {
        // Read before First() moves the cursor, because the fields give the values of the current
        // row.
        const bool marcada = FDisponivel->AsBoolean();
        if (FEmpresaID->AsString() == TextoTodas()) {
            TDataSetHelper::DefinirValorTodos(*FCds, *FDisponivel, marcada);
        } else if (!marcada) {
            FCds->First();
            FCds->Edit();
            FDisponivel->setAsBoolean(false);
            FCds->Post();
        }
    } catch (...) {
        FAtualizando = false;
        throw;
    }
    FAtualizando = false;
}
