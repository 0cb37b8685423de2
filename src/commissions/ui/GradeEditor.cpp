/*
 * Builds a grid in steps: Criar makes the grid with its view, Coluna adds columns to that view,
 * and FormatarDecimal may then change the text a column shows. The new grid comes back through the
 * Grid reference and its view as the result. Object names are chained, so a grid named "X" has the
 * view "XView" and its column for field F is "XViewF".
 */
#include "commissions/ui/GradeEditor.h"

#include "forms/DecimalFixo.h"
#include "forms/EditItem.h"
#include "forms/FormatoNumero.h"
#include "forms/GridDataController.h"
#include "forms/GridColumn.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"

namespace GradeEditor {

TGridTableView* Criar(QWidget* Pai, const QString& Nome, TGrid*& Grid)
{
    Grid = new TGrid(Pai);
    Grid->setObjectName(Nome);
    auto* view = Grid->CreateView<TGridTableView>();
    view->setObjectName(Nome + QStringLiteral("View"));
    Grid->CreateLevel()->SetGridView(view);
    view->OptionsData.Editing = false;
    view->OptionsData.Inserting = false;
    view->OptionsData.Deleting = false;
    view->OptionsView.GroupByBox = false;
    view->OptionsView.ColumnAutoWidth = true;
    return view;
}

TGridColumn* Coluna(TGridTableView* View, const QString& Campo, const QString& Titulo, TEditItem* Propriedades)
{
    TGridColumn* c = View->CreateColumn();
    c->setObjectName(View->objectName() + Campo);
    c->SetFieldName(Campo);
    c->SetCaption(Titulo);
    if (Propriedades) {
        // Shared editor kinds of a repository keep their owner.
        if (!Propriedades->parent())
            Propriedades->setParent(c);
        c->SetProperties(Propriedades);
    }
    return c;
}

void FormatarDecimal(TGridTableView* View, TGridColumn* Coluna, const TFormatoNumero& Formato)
{
    // Formato is copied into the handler, so a temporary may be passed. View is held as a bare
    // pointer and must live as long as the column can ask for text.
    Coluna->OnGetDisplayText = [View, Formato](TGridColumn* c, int Registro, QString& Texto) {
        Texto = Formato.Formatar(TDecimalFixo::DeCampo(View->DataController()->Value(Registro, c->Field()), 4));
    };
}

} // namespace GradeEditor
