// The "Comissões" page of the entry editor: the commission lines a commission payable pays, with
// their sales, exported to a spreadsheet or printed under the finance edit right.
#include "finance/ui/FormFinanceiroMan.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/BaseConsulta.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Reads SALDO from the record itself, so the answer doesn't depend on that column being shown. A
// null or invalid balance counts as not negative. The data set must be bound, since it is
// dereferenced here without a check; the style handler below tests for that first.
bool saldoNegativo(TGridTableView* View, int Registro)
{
    TGridDataController* dc = View->DataController();
    const QVariant v = dc->Value(Registro, dc->DataSet()->FindField(u"SALDO"_s));
    if (v.isNull() || !v.isValid())
        return false;
    if (v.canConvert<Currency>())
        return v.value<Currency>() < Currency();
    // A value that doesn't convert to Currency is read as text with a point as decimal mark:
    // "-12.50" is negative, while text that can't be parsed falls back to zero and leaves the row
    // unmarked.
    return Currency::parse(v.toString().trimmed(), u'.').value_or(Currency()) < Currency();
}

} // namespace

// Around the page's grid: its footer, styles, double-click and tool bar below it.
void TFormFinanceiroMan::criarComissoes(QWidget* Pagina)
{
    auto* v = new QVBoxLayout(Pagina);
    // Read only as every grid of the pages; several lines can be picked.
    TGridTableView& g = *GridViewComissoes;
    g.OptionsView.Footer = true;
    g.OptionsSelection.MultiSelect = true;
    // Reversals and retentions larger than the commission stand out.
    g.Styles.OnGetContentStyle = [](TGridTableView* view, const TGridRowInfo& r, TGridColumn*, const TGridStyle*& estilo) {
        // The order of the tests matters: a row that isn't data has no record to read, and the
        // grid can exist before PrepararComissoes has bound its data set.
        if (r.IsData() && view->DataController()->DataSet() && saldoNegativo(view, r.RecordIndex))
            estilo = &TDmRepositorioDx::Instance().cxStyleVermelho;
    };
    g.OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        // Marked as handled before the sale opens, so the answer to the grid stays the same even
        // when the action ends in an error.
        tratado = true;
        executar([this] { ComissaoDuploClique(); });
    };
    v->addWidget(GridComissoes, 1);

    // Both actions have to exist before the tool bar is built: the menu list further down copies
    // the pointer's value at that moment, which would still be null otherwise.
    novaAcao(ActionExportarComissoesExcel, u"ActionExportarComissoesExcel"_s, u"Excel"_s, [this] { ExportarComissoes(); });
    novaAcao(ActionImprimirComissoes, u"ActionImprimirComissoes"_s, u"Imprimir"_s, [this] { ImprimirComissoes(); });
    BarraComissoes = new QToolBar(u"Comissões"_s, Pagina);
    BarraComissoes->setObjectName(u"BarraComissoes"_s);
    BarraComissoes->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acaoComMenu(BarraComissoes, ActionExportarComissoes, u"ActionExportarComissoes"_s, u"Exportar"_s,
                {ActionExportarComissoesExcel});
    BarraComissoes->addAction(ActionImprimirComissoes);
    v->addWidget(BarraComissoes);
}

// Can run on every visibility pass, because each stage has its own guard: the lines are bound when
// another data set is attached, fetched while closed, and the columns are made only while the grid
// has none.
void TFormFinanceiroMan::PrepararComissoes()
{
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet* linhas = f.cdsComissoesDetalhes;
    if (GridViewComissoes->DataController()->DataSet() != linhas)
        GridViewComissoes->DataController()->SetDataSet(linhas);
    if (!linhas->Active() && !f.cdsFinanceiro->IsEmpty())
        f.cdsFinanceiro->FetchDetails({linhas});
    // Columns are made only from an open data set. If the lines are still closed, for instance
    // because the entry is empty, nothing is built and a later pass tries again.
    if (GridViewComissoes->ColumnCount() > 0 || !linhas->Active())
        return;
    CriarColunas(GridViewComissoes);
    // The long texts would take the whole width by their field sizes.
    const struct
    {
        const char* Campo;
        int Largura;
    } larguras[] = {{"VENDA", 65},  {"DATA_VENDA", 85},    {"DESCRICAO", 300}, {"DOCUMENTO", 80},
                    {"VALOR", 70}, {"VALOR_RETIDO", 85}, {"SALDO", 70},      {"PRODUTO", 105}};
    // These are starting widths, set before the saved layout is restored so that the user's own
    // widths win. A field without a column is skipped.
    for (const auto& l : larguras)
        if (TGridColumn* c = GridViewComissoes->GetColumnByFieldName(QString::fromLatin1(l.Campo)))
            c->SetWidth(Escalar(l.Largura));
    RestoreFromIniFile(GridViewComissoes);
    // The balance total is the design's, not the saved layout's.
    TGridSummary& resumo = GridViewComissoes->DataController()->Summary();
    // Must come after the restore; clearing first would let the restored layout add its own footer
    // items beside the sum of SALDO.
    resumo.ClearFooterSummaryItems();
    if (TGridColumn* saldo = GridViewComissoes->GetColumnByFieldName(u"SALDO"_s))
        resumo.AddFooterSummaryItem(saldo, skSum);
}

void TFormFinanceiroMan::salvarLayoutComissoes()
{
    // A grid without columns was never prepared, and storing it would replace the user's saved
    // layout with an empty one.
    if (!FFinanceiro || GridViewComissoes->ColumnCount() == 0)
        return;
    try {
        StoreToIniFile(GridViewComissoes);
    } catch (const Exception&) {
        // A layout that cannot be written is no reason to keep the editor.
    }
}

void TFormFinanceiroMan::ComissaoDuploClique()
{
    if (!FFinanceiro)
        return;
    TGridDataController* dc = GridViewComissoes->DataController();
    TClientDataSet* linhas = dc->DataSet();
    const int registro = dc->FocusedRecordIndex();
    if (!linhas || !linhas->Active() || registro < 0)
        return;
    const QString venda = dc->Value(registro, linhas->FindField(u"VENDAS_ID"_s)).toString();
    // A line without a sale is ignored silently, whereas a missing sales module below is reported
    // as an error.
    if (venda.isEmpty())
        return;
    // The cast gives null both when no module is found and when the one found isn't an
    // IEntityModule, so one test covers both cases.
    auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuleIDVendas)));
    if (!modulo)
        throw EValidationError(u"O módulo de vendas não está disponível."_s);
    modulo->Editar(venda);
}

// Gives no result: callers go straight on after it, so a refusal can stop them only by an
// exception. The right is checked for the company of the entry being edited.
void TFormFinanceiroMan::exigirPermissaoComissoes()
{
    if (const auto autorizacao = FFinanceiro->Autorizacao())
        autorizacao->CheckPermission(QString::fromLatin1(TDmFinanceiro::PermissaoEditarLancamento),
                                     FFinanceiro->EMPRESA_ID->AsString());
}

void TFormFinanceiroMan::ExportarComissoes()
{
    if (!FFinanceiro)
        return;
    exigirPermissaoComissoes();
    // The usage event is recorded only when the export reports success, unlike printing, which
    // records failed previews too.
    if (ExportarGrid(GridComissoes, teExcel, false))
        analytics().TrackEvent(u"Consulta Exportada"_s, windowTitle(), 1, NomeFormatoExportacao(teExcel));
}

QString TFormFinanceiroMan::TituloRelatorioComissoes() const
{
    const TDmFinanceiro& f = *FFinanceiro;
    // The payee's own name when the entry's person has no salesperson of its own (a salesperson's
    // payable), so the title never lacks a name.
    QString vendedor = f.VENDEDOR_NOME->AsString();
    // A name made only of blanks counts as missing. With a blank salesperson, the person "Loja
    // Sul" and no issue date, the title becomes "Comissões - Loja Sul - ".
    if (vendedor.trimmed().isEmpty())
        vendedor = f.PESSOA_NOME->AsString();
    const QDate emissao = f.EMISSAO->AsDate();
    // Both values go into one arg call, so a "%2" inside a name is left as text and not taken for
    // the date's place.
    return u"Comissões - %1 - %2"_s.arg(vendedor, emissao.isValid() ? emissao.toString(u"MM/yyyy"_s) : QString());
}

void TFormFinanceiroMan::ImprimirComissoes()
{
    if (!FFinanceiro)
        return;
    exigirPermissaoComissoes();
    QString titulo = TituloRelatorioComissoes();
    // The title is passed as a variable the question can change, so the preview and the usage
    // event both use what the user confirmed. Declining ends here with no event.
    if (!TFormBaseConsulta::PerguntarTitulo(this, titulo))
        return;
    const auto registrar = [this, &titulo] { analytics().TrackEvent(u"Impressão"_s, windowTitle(), 1, titulo); };
    TPrintControlWrapper impressao(nullptr, GridComissoes);
    impressao.SetOrientation(QPageLayout::Landscape);
    try {
        if (OnVisualizarComissoes)
            OnVisualizarComissoes(impressao, titulo);
        else
            impressao.PrintPreview(titulo);
    } catch (...) {
        // A failed preview is counted as well, and then the same exception goes on to the caller.
        registrar();
        throw;
    }
    registrar();
}
