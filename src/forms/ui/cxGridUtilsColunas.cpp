// Grid columns made from the fields of the view's dataset and arranged after its current view.

#include "forms/ui/cxGridUtils.h"

#include "data/QueryDataSet.h"
#include "data/QueryDataSetView.h"
#include "data/ZinvoLib.h"
#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemData.h"
#include "platform/ClientDataSet.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A field whose Tag holds this value gets a check box column that works with the texts "1" and
// "0".
constexpr int TagCheckBoxTexto = 10;
// In milliseconds, so ten seconds.
constexpr int PausaDicaColunas = 10000;

// Pure time fields count too, so configurarColuna gives them the same editor and left alignment as
// dates.
bool campoData(TFieldType t)
{
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime ||
           t == TFieldType::ftTimeStamp || t == TFieldType::ftTimeStampOffset;
}

// Client datasets hold whole records (nothing is fetched on demand): their blobs get no column.
bool ignorarCampo(const TDataSet* ds, const TField* f)
{
    // Both callers pass a TClientDataSet, so in this file the blob test decides.
    return dynamic_cast<const TClientDataSet*>(ds) && f->IsBlob();
}

// The style's own font wins, then the font of the widget that shows the view, then the
// application's. The last step lets widths be measured for a view that has no widget yet.
QFont fonteDaView(TGridTableView* view)
{
    if (view->Styles.Content.Font())
        return *view->Styles.Content.Font();
    if (QWidget* w = view->SiteWidget())
        return w->font();
    return QGuiApplication::font();
}

// What a column takes from its field.
void configurarColuna(TGridTableView* view, TGridColumn* c, TField* f, int indice)
{
    // Reused columns pass through here as well as new ones, so a second run overwrites caption,
    // width and visibility set in the meantime.
    c->SetCaption(f->DisplayLabel());
    // Skipped blobs leave gaps in the field numbers, so the index may lie past the last column.
    // With fields 0 to 2 and a blob at 1, field 2 arrives when the view has two columns and goes
    // to min(2, 1) = 1.
    c->SetIndex(std::min(indice, view->ColumnCount() - 1));
    c->SetWidth(LarguraColunaCampo(view, f));
    if (f->Tag() == TagCheckBoxTexto) {
        auto* item = new TEditItemCheckBox(u"1"_s, u"0"_s, c);
        item->SetImmediatePost(true);
        c->SetProperties(item);
    }
    // This comes after the check box test, so a date field that also carries the check box tag
    // ends up with the date editor.
    if (campoData(f->DataType())) {
        c->SetProperties(new TEditItemData(c));
        c->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // A hidden field is also kept out of the customization list and the filter, so the user cannot
    // bring it up from the grid.
    c->SetVisibleForCustomization(f->Visible());
    c->SetVisible(f->Visible());
    c->SetFilterable(f->Visible());
    // The handler can show a text unlike the stored value; sorting by the text keeps the order the
    // user sees consistent.
    if (f->OnGetText)
        c->SetSortByDisplayText(true);
}

// Runs f under a wait cursor as one update of the view. EndUpdate is reached on both paths,
// because an update left open after an exception would leave the view waiting for its end. The
// functions called from f open an update of their own inside this one, so the pairs must nest.
template <class F> void emAtualizacao(TGridTableView* view, F&& f)
{
    ExecutarComCursorEspera([&] {
        view->BeginUpdate();
        try {
            f();
        } catch (...) {
            view->EndUpdate();
            throw;
        }
        view->EndUpdate();
    });
}

// The footer summary of the pair, unless the footer has it already.
void adicionarSumario(TGridTableView* view, TGridColumn* c, TSummaryKind kind)
{
    // Columns can be configured many times over the life of a view, and this check keeps the
    // footer from growing each time. The same column with another kind still gets its own item.
    TGridSummary& s = view->DataController()->Summary();
    for (int i = 0; i < s.FooterSummaryItemCount(); ++i)
        if (s.FooterSummaryItem(i)->Column() == c && s.FooterSummaryItem(i)->Kind() == kind)
            return;
    s.AddFooterSummaryItem(c, kind);
}

void adicionarSumariosDaVisao(TGridTableView* view, TQueryDataSetView* visao)
{
    // The items are keyed by field pointers, whose order has nothing to do with the dataset's.
    // Sorting by field index gives the footer the same order on every run.
    std::vector<std::pair<TField*, TSummaryKind>> itens(visao->SummaryItems().keyValueBegin(),
                                                        visao->SummaryItems().keyValueEnd());
    std::sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.first->Index() < b.first->Index(); });
    // A field without a column in the grid is passed over, such as a blob that CriarColunas
    // skipped.
    for (const auto& [campo, kind] : itens)
        if (TGridColumn* c = view->GetColumnByFieldName(campo->FieldName()))
            adicionarSumario(view, c, kind);
}

} // namespace

int LarguraColunaCampo(TGridTableView* View, const TField* Field)
{
    // With digits 7 pixels wide, a width of 10 gives 10 * 7 + 8 = 78. If the caption measures 90
    // pixels, 90 + 12 = 102 wins. A width of 2 with an M of 10 pixels gives 2 * 10 + 8 = 28 before
    // the caption is considered.
    const int largura = Field->DisplayWidth();
    if (largura == 0)
        return 60;
    const QFontMetrics fm(fonteDaView(View));
    // Short codes ("MG", "GRU") are capitals, wider than digits; the cell insets its text by 7.
    const int letra = largura <= 4 ? std::max(fm.horizontalAdvance(u'0'), fm.horizontalAdvance(u'M'))
                                   : fm.horizontalAdvance(u'0');
    // The caption stays readable over a narrow field (a check box, a code).
    return std::max(largura * letra + 8, fm.horizontalAdvance(Field->DisplayLabel()) + 12);
}

// Can be called again after the fields change: columns are found by field name first, so existing
// ones are updated rather than doubled. Columns whose field is gone are not removed here.
void CriarColunas(TGridTableView* View)
{
    TClientDataSet* ds = View->DataController()->DataSet();
    if (!ds)
        return;
    emAtualizacao(View, [&] {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields(i);
            if (ignorarCampo(ds, f))
                continue;
            TGridColumn* c = View->GetColumnByFieldName(f->FieldName());
            if (!c) {
                c = View->CreateColumn();
                // This name is also the key under which nomeColuna stores the column's layout, so
                // changing how it is built orphans the layouts already saved.
                c->setObjectName(View->objectName() + f->FieldName());
                c->SetFieldName(f->FieldName());
            }
            configurarColuna(View, c, f, f->Index());
        }
        DefinirTempoDica(View, PausaDicaColunas);
        // Has to come last: configurarColuna has just set visibility and position from the field,
        // and the current view overrides both.
        ConfigurarColunasPelaVisao(View);
    });
}

// Looks for existing columns inside this band alone, so one field may have a column in each of
// several bands.
void CriarColunasBanda(TGridBandedTableView* View, TGridBand* Band)
{
    TClientDataSet* ds = View->DataController()->DataSet();
    if (!ds || !Band)
        return;
    emAtualizacao(View, [&] {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields(i);
            if (ignorarCampo(ds, f))
                continue;
            TGridBandedColumn* c = nullptr;
            for (TGridBandedColumn* b : Band->Columns())
                if (b->FieldName().compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                    c = b;
            if (!c) {
                c = View->CreateBandedColumn(Band->Index());
                // The band index keeps the names of one field's columns apart: view "V", band 1
                // and field "NOME" give "V1NOME".
                c->setObjectName(View->objectName() + QString::number(Band->Index()) + f->FieldName());
                c->SetFieldName(f->FieldName());
            }
            configurarColuna(View, c, f, f->Index());
        }
        DefinirTempoDica(View, PausaDicaColunas);
        ConfigurarColunasBandaPelaVisao(View, Band);
    });
}

void ConfigurarColunasPelaVisao(TGridTableView* View)
{
    // Just a TQueryDataSet has a current view; with another dataset the columns stay as
    // configurarColuna left them.
    auto* ds = dynamic_cast<TQueryDataSet*>(View->DataController()->DataSet());
    if (!ds)
        return;
    TQueryDataSetView* visao = ds->CurrentView();
    View->BeginUpdate();
    // One counter serves both loops. With two unbound columns, they take positions 0 and 1 and the
    // first field of the current view goes to 2.
    int posicao = 0;
    // A snapshot: moving columns reorders the view's list.
    std::vector<TGridColumn*> colunas;
    for (int i = 0; i < View->ColumnCount(); ++i)
        colunas.push_back(View->Columns(i));
    for (TGridColumn* c : colunas) {
        // Each bound column starts hidden and the loop below shows those the current view lists.
        // Columns without a field, which no dataset view can name, keep their visibility and move
        // to the front.
        if (c->Field() || !c->FieldName().isEmpty()) {
            c->SetVisible(false);
        } else {
            c->SetIndex(posicao++);
        }
    }
    for (TField* f : visao->Fields()) {
        TGridColumn* c = View->GetColumnByFieldName(f->FieldName());
        if (!c)
            continue;
        c->SetVisible(true);
        c->SetWidth(LarguraColunaCampo(View, f));
        c->SetIndex(std::min(posicao++, View->ColumnCount() - 1));
    }
    adicionarSumariosDaVisao(View, visao);
    View->EndUpdate();
}

// Keeps the order the band already has, renumbered from 0, and takes visibility and width from the
// current view. Unlike ConfigurarColunasPelaVisao it adds no footer summaries.
void ConfigurarColunasBandaPelaVisao(TGridBandedTableView* View, TGridBand* Band)
{
    auto* ds = dynamic_cast<TQueryDataSet*>(View->DataController()->DataSet());
    if (!ds || !Band)
        return;
    TQueryDataSetView* visao = ds->CurrentView();
    View->BeginUpdate();
    int posicao = 0;
    for (TGridBandedColumn* c : Band->Columns()) {
        c->SetColIndex(posicao++);
        // An unbound column gets its position but keeps its own visibility and width.
        if (c->FieldName().isEmpty())
            continue;
        const auto& campos = visao->Fields();
        auto it = std::find_if(campos.begin(), campos.end(), [&](const TField* f) {
            return f->FieldName().compare(c->FieldName(), Qt::CaseInsensitive) == 0;
        });
        c->SetVisible(it != campos.end());
        if (it != campos.end())
            c->SetWidth(LarguraColunaCampo(View, *it));
    }
    View->EndUpdate();
}
