/*
 * Creates the columns of a category grid, hides those used only for grouping, sets the group
 * levels and installs the handlers for group captions and row colours. Configurar does all of this
 * and the constructor calls it once; it can run again because it looks the columns up anew and
 * assigns each setting afresh. The handlers stay on the view and its columns and work from the
 * kind code, read from the kind field or from the start of the combined kind and group text.
 */
#include "finance/ui/ConfiguradorGridCategoriaFinanceiro.h"

#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/ui/ConfiguradorComboBoxCategoriaFinanceiroGrupo.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TConfiguradorGridCategoriaFinanceiro::TConfiguradorGridCategoriaFinanceiro(TGridTableView* GridView, bool ExibirTipo,
                                                                           TDmCategoriaFinanceiro* Categoria)
    : QObject(GridView), FGridView(GridView), FCategoria(Categoria), FExibirTipo(ExibirTipo)
{
    // Both pointers are needed at once, since Configurar uses them before the constructor ends.
    Q_ASSERT(FGridView && FCategoria);
    Configurar();
}

const TGridStyle* TConfiguradorGridCategoriaFinanceiro::EstiloDoTipo(const QString& Tipo)
{
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    if (Tipo == u"D"_s)
        return &r.cxStyleVermelho;
    if (Tipo == u"R"_s)
        return &r.cxStyleSemEstilo;
    return nullptr;
}

QString TConfiguradorGridCategoriaFinanceiro::TextoGrupo(const QString& TipoGrupoDescricao)
{
    // Only the first semicolon separates: "D;Aluguel" is cut at index 1 and gives "Aluguel", while
    // "D;A;B" gives "A;B". Text without a semicolon gives an empty caption.
    const qsizetype i = TipoGrupoDescricao.indexOf(u';');
    return i < 0 ? QString() : TipoGrupoDescricao.mid(i + 1);
}

void TConfiguradorGridCategoriaFinanceiro::Configurar()
{
    // The columns must exist before the lookups below, which find them by the field names of the
    // data module.
    CriarColunas(FGridView);
    FColunaTipo = FGridView->GetColumnByFieldName(FCategoria->TIPO->FieldName());
    FColunaGrupo = FGridView->GetColumnByFieldName(FCategoria->GRUPO_DESCRICAO->FieldName());
    FColunaTipoGrupo = FGridView->GetColumnByFieldName(FCategoria->TIPO_GRUPO_DESCRICAO->FieldName());
    FColunaDescricao = FGridView->GetColumnByFieldName(FCategoria->DESCRICAO->FieldName());
    Q_ASSERT(FColunaTipo && FColunaGrupo && FColunaTipoGrupo && FColunaDescricao);

    FGridView->BeginUpdate();
    for (TGridColumn* c : {FColunaTipo, FColunaGrupo, FColunaTipoGrupo}) {
        c->SetVisible(false);
        // Also kept out of customization, so the user cannot bring back a column that serves the
        // grouping.
        c->SetVisibleForCustomization(false);
    }
    // The plain group column is never a group level; the combined column takes its place, as its
    // value also carries the kind.
    FColunaGrupo->SetGroupIndex(-1);
    // With the kind shown, it is level 0 and the category group level 1; without it, the category
    // group moves up to level 0.
    if (FExibirTipo) {
        FColunaTipo->SetGroupIndex(0);
        FColunaTipoGrupo->SetGroupIndex(1);
    } else {
        FColunaTipo->SetGroupIndex(-1);
        FColunaTipoGrupo->SetGroupIndex(0);
    }
    // A combo set by an earlier run is kept, so repeated calls do not create another one or fill
    // it twice.
    if (!qobject_cast<TEditItemImageComboBox*>(FColunaTipo->Properties())) {
        auto* tipos = new TEditItemImageComboBox(FColunaTipo);
        TConfiguradorComboBoxCategoriaFinanceiroGrupo::Configurar(tipos);
        FColunaTipo->SetProperties(tipos);
    }
    // Changes only the displayed text; the column's value keeps its kind prefix, which the
    // colouring below depends on.
    FColunaTipoGrupo->OnGetDisplayText = [](TGridColumn*, int, QString& AText) { AText = TextoGrupo(AText); };
    FGridView->OptionsView.GroupRowCaption = false;
    FGridView->EndUpdate();

    TField* tipo = FCategoria->TIPO;
    TField* tipoGrupo = FCategoria->TIPO_GRUPO_DESCRICAO;
    // Captures the two fields and not this, so the handler needs the data module's fields to live
    // as long as the view paints with it.
    FGridView->Styles.OnGetContentStyle = [tipo, tipoGrupo](TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                            TGridColumn*, const TGridStyle*& AStyle) {
        if (!ARecord.Valid() || ARecord.RecordIndex < 0)
            return;
        TGridDataController* dc = Sender->DataController();
        // A group row takes the first character of its record's combined text, so "D;Aluguel"
        // gives "D" and the red style; a data row reads the kind field directly.
        const QString codigo = ARecord.IsGroup() ? dc->Value(ARecord.RecordIndex, tipoGrupo).toString().left(1)
                                                 : dc->Value(ARecord.RecordIndex, tipo).toString();
        // For an unknown or empty kind AStyle is left as it came, so the view's own choice stands.
        if (const TGridStyle* s = EstiloDoTipo(codigo))
            AStyle = s;
    };
}
