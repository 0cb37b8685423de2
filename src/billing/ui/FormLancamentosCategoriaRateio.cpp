/*
 * Two query windows list financial entries, one grouped by category and the other by company with
 * apportioned amounts. Each binds its grid to its own data module, and at a search checks the
 * filters before passing the period, the kind of date and the situation to that module. After the
 * search all groups are opened. The kind of date also decides whether the movement-date column is
 * shown, and opening a row sends its entry's id to the shared editing helper.
 */
#include "billing/ui/FormLancamentosCategoriaRateio.h"

#include "billing/LancamentosCategoriaDataClient.h"
#include "billing/LancamentosRateioDataClient.h"
#include "billing/ui/ConsultaCategoriaHelper.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/ui/ComboEmpresaHelper.h"

#include <QCheckBox>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used for the totals of both windows; negative amounts take the second part, with the minus
// before the R$.
const QString FormatoValorLancamentos = u"R$ ,0.00;-R$ ,0.00"_s;

// The movement-date column only for the movement date.
void colunaMovimentacao(TGridTableView* View, const char* Campo, const QString& DataDe)
{
    // Any other kind of date, an empty one included, hides the column. A view without the column
    // is left alone.
    if (TGridColumn* c = View->GetColumnByFieldName(QString::fromLatin1(Campo)))
        c->SetVisible(DataDe == u"MOVIMENTACAO"_s);
}

} // namespace

TFormLancamentosCategoria::TFormLancamentosCategoria(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormLancamentosCategoria"_s);
    setWindowTitle(u"Lançamentos por Categoria"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboTipo = new TCheckComboBox;
    ComboTipo->setObjectName(u"ComboTipo"_s);
    // The order fixes the indexes used later: 0 is expense and 1 is income, both in
    // PreencherFiltroPadrao and in AdicionarCondicoes.
    ComboTipo->AdicionarItem(u"Despesa"_s);
    ComboTipo->AdicionarItem(u"Receita"_s);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboDataDe = TConsultaCategoriaHelper::NovoComboDataDe(false);
    ComboSituacao = TConsultaCategoriaHelper::NovoComboSituacao();
    CheckIncluirRepasse = new QCheckBox(u"Incluir categorias de repasse"_s);
    CheckIncluirRepasse->setObjectName(u"CheckIncluirRepasse"_s);
    QWidget* linhaFiltros = nullptr;
    QHBoxLayout* linha = GridListaFinanceira::NovaLinhaFiltros(dxLayoutGroupFiltros, u"GrupoFiltrosCategoria"_s, linhaFiltros);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemTipo", u"Tipo:"_s, ComboTipo));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    linha->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    LayoutItemSituacao = ItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao);
    linha->addWidget(LayoutItemSituacao);
    linha->addWidget(CheckIncluirRepasse);
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);

    FLancamentos = TCustomDM::Criar<TDmLancamentosCategoria>(this);
    // Bound before the grouping, totals and widths below, which all look columns up by field name.
    SetDataSet(FLancamentos->cds);
    GridView->OptionsView.Footer = true;
    // Two nested levels: the category group outside at 0, the category inside it at 1.
    if (TGridColumn* grupo = GridView->GetColumnByFieldName(u"GRUPO_CATEGORIA"_s))
        grupo->SetGroupIndex(0);
    if (TGridColumn* categoria = GridView->GetColumnByFieldName(u"CATEGORIA"_s))
        categoria->SetGroupIndex(1);
    if (TGridColumn* valor = GridView->GetColumnByFieldName(u"VALOR"_s)) {
        // The footer sums the whole list, and each group gets its own sum. The count on
        // DESCRICAO_CATEGORIA adds the number of entries: a group with entries of 100 and 50 shows
        // 150 and 2.
        TGridSummary& s = GridView->DataController()->Summary();
        s.AddFooterSummaryItem(valor, skSum, FormatoValorLancamentos);
        s.AddDefaultGroupSummaryItem(valor, skSum, FormatoValorLancamentos);
        if (TGridColumn* categoria = GridView->GetColumnByFieldName(u"DESCRICAO_CATEGORIA"_s))
            s.AddDefaultGroupSummaryItem(categoria, skCount);
    }
    GridListaFinanceira::Larguras(GridView, {{"NUMERO", 80}, {"EMISSAO", 90}, {"VENCIMENTO", 90}, {"LIQUIDACAO", 90},
                                             {"MOVIMENTACAO", 90}, {"PESSOA", 220}, {"DESCRICAO", 260}, {"VALOR", 150}});
    // Fires on changes made in code as well as by the user, so the default set in
    // PreencherFiltroPadrao also adjusts the situation filter and the movement-date column.
    connect(ComboDataDe, &QComboBox::currentIndexChanged, this, [this] {
        TConsultaCategoriaHelper::ConfigurarVisibilidadeFiltrosData(ComboDataDe, ComboSituacao, LayoutItemSituacao);
        colunaMovimentacao(GridView, "MOVIMENTACAO", ComboDataDe->Value().toString());
    });
    FEmpresas = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmLancamentosCategoria::ModuleIDLancamentosCategoria));
    // With one company or none there is nothing to choose, so the filter is hidden.
    // AdicionarCondicoes still reads the selection from the helper.
    LayoutItemEmpresa->setVisible(FEmpresas->QuantidadeEmpresasDisponiveis() > 1);
}

TFormLancamentosCategoria::~TFormLancamentosCategoria() = default;

// Marks both types, because AdicionarCondicoes refuses a search with neither. A kind of date is
// set for the same reason: an empty one is refused too.
void TFormLancamentosCategoria::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    ComboTipo->setMarcado(0, true);
    ComboTipo->setMarcado(1, true);
    ComboDataDe->setValue(u"LIQUIDACAO"_s);
    CheckIncluirRepasse->setChecked(true);
    FEmpresas->PreencherFiltroPadrao();
}

// A period or a search text is enough. The type, company, date and situation filters do not count.
bool TFormLancamentosCategoria::PossuiFiltro() { return !Periodo->Vazio() || !PesquisaVazia(); }

// Every check here comes before the first call that gives this window's filters to the data
// module, so a refused search passes none of them on. Each error thrown here carries the control
// it concerns.
void TFormLancamentosCategoria::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    Periodo->Validar(true);
    TDmLancamentosCategoria& l = *FLancamentos;
    const bool despesa = ComboTipo->Marcado(0), receita = ComboTipo->Marcado(1);
    if (!despesa && !receita)
        throw EValidationError(u"Selecione um tipo."_s, ComboTipo);
    const QString dataDe = ComboDataDe->Value().toString();
    if (dataDe.isEmpty())
        throw EValidationError(u"Informe o tipo de data."_s, ComboDataDe);
    // The situation is checked against the kind of date, since not every pair of the two need be
    // accepted; so the date kind must be known to be filled first.
    TConsultaCategoriaHelper::ValidarSituacao(dataDe, ComboSituacao->Value().toString(), ComboSituacao);
    l.AdicionarCondicaoTipos(despesa, receita, ComboTipo);
    l.AdicionarCondicoes(Periodo->DataInicio(), Periodo->DataFim(), dataDe, ComboSituacao->Value().toString(),
                         FEmpresas->Selecionadas());
    // A separate overload that takes just the flag for the transfer categories, added to the
    // conditions above.
    l.AdicionarCondicoes(CheckIncluirRepasse->isChecked());
}

void TFormLancamentosCategoria::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    // Opens both group levels, so the entries are in sight without opening each category.
    GridView->DataController()->FullExpand();
}

// Replaces the title passed in with the window's name and the period in words; the space at the
// end of the literal separates the two.
void TFormLancamentosCategoria::TituloPadraoRelatorio(QString& Titulo)
{
    Titulo = u"Lançamentos Por Categoria "_s + Periodo->PeriodoPorExtenso();
}

void TFormLancamentosCategoria::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    // The record test comes first, so the id is not read without a current row. The list is loaded
    // again only when the helper returns true.
    if (PossuiRegistro() && GridListaFinanceira::EditarLancamento(FLancamentos->FINANCEIRO_ID->AsString()))
        FLancamentos->cds->Refresh();
}

// Expenses are red and open entries bold, over the whole row: an open expense is bold red, a
// settled one red, an open income bold. A settled income gets no style here.
void TFormLancamentosCategoria::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                              TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData()) {
        TGridDataController* dc = Sender->DataController();
        const bool despesa = dc->Value(ARecord.RecordIndex, FLancamentos->TIPO).toString() == u"D"_s;
        // An entry is open when its settlement date is empty, since an empty value converts to an
        // invalid date.
        const bool aberto = !dc->Value(ARecord.RecordIndex, FLancamentos->LIQUIDACAO).toDate().isValid();
        const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
        if (despesa)
            AStyle = aberto ? &r.cxStyleVermelhoNegrito : &r.cxStyleVermelho;
        else if (aberto)
            AStyle = &r.cxStyleNegrito;
    }
    // Reached with no style by group rows and settled income, which then follow the base's rule.
    if (!AStyle)
        TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

// Builds the filter row first, then binds the dataset, and only then sets up grouping, totals and
// widths, which need the grid's columns.
TFormLancamentosRateio::TFormLancamentosRateio(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormLancamentosRateio"_s);
    setWindowTitle(u"Lançamentos Por Rateio"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboDataDe = TConsultaCategoriaHelper::NovoComboDataDe(false);
    ComboSituacao = TConsultaCategoriaHelper::NovoComboSituacao();
    QWidget* linhaFiltros = nullptr;
    QHBoxLayout* linha = GridListaFinanceira::NovaLinhaFiltros(dxLayoutGroupFiltros, u"GrupoFiltrosRateio"_s, linhaFiltros);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    linha->addWidget(ItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao));
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);
    // The period and the kinds are the whole filter.
    LayoutItemEditPesquisar->setVisible(false);
    // The base may have no such item, hence the test.
    if (LayoutItemEm)
        LayoutItemEm->setVisible(false);

    FLancamentos = TCustomDM::Criar<TDmLancamentosRateio>(this);
    SetDataSet(FLancamentos->cdsLancamentosRateio);
    GridView->OptionsView.Footer = true;
    if (TGridColumn* empresa = GridView->GetColumnByFieldName(u"EMPRESA"_s))
        empresa->SetGroupIndex(0);
    // MOVIMENTO goes along with the amount because it tells debits from credits, which a plain sum
    // of VALOR_RATEIO would not take into account.
    GridListaFinanceira::SomarComDebitoNegativo(GridView, "VALOR_RATEIO", "MOVIMENTO", FormatoValorLancamentos);
    GridListaFinanceira::Larguras(GridView, {{"MOVIMENTO", 85}, {"EMISSAO", 90}, {"VENCIMENTO", 90}, {"LIQUIDACAO", 90},
                                             {"DATA_MOVIMENTACAO", 100}, {"PESSOA", 200}, {"DESCRICAO", 240},
                                             {"VALOR_FINAL", 120}, {"PERCENTUAL_RATEIO", 80}, {"VALOR_RATEIO", 150}});
    // Four decimals, so that a share of one third reads 33.3333 and does not look like a round 33.
    GridListaFinanceira::FormatarColuna(GridView, "PERCENTUAL_RATEIO", u"0.0000"_s);
    // Reacts to the date kind only for the column; unlike in the category window, the situation
    // filter always stays in sight.
    connect(ComboDataDe, &QComboBox::currentIndexChanged, this,
            [this] { colunaMovimentacao(GridView, "DATA_MOVIMENTACAO", ComboDataDe->Value().toString()); });
}

TFormLancamentosRateio::~TFormLancamentosRateio() = default;

// Fills the kind of date, without which AdicionarCondicoes refuses the search.
void TFormLancamentosRateio::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    ComboDataDe->setValue(u"LIQUIDACAO"_s);
}

// Puts the company grouping back after the base's clearing, so the list is grouped by company
// whatever the base did to the columns.
void TFormLancamentosRateio::LimparFiltros()
{
    TFormBaseConsultaGrid::LimparFiltros();
    if (TGridColumn* empresa = GridView->GetColumnByFieldName(u"EMPRESA"_s))
        empresa->SetGroupIndex(0);
}

// The kind of date must be filled before the situation is checked against it, and the data module
// gets the filters only after both checks pass.
void TFormLancamentosRateio::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    Periodo->Validar(false);
    const QString dataDe = ComboDataDe->Value().toString();
    if (dataDe.isEmpty())
        throw EValidationError(u"Informe o tipo de data."_s, ComboDataDe);
    TConsultaCategoriaHelper::ValidarSituacao(dataDe, ComboSituacao->Value().toString(), ComboSituacao);
    FLancamentos->AdicionarCondicoes(Periodo->DataInicio(), Periodo->DataFim(), dataDe, ComboSituacao->Value().toString());
}

void TFormLancamentosRateio::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    GridView->DataController()->FullExpand();
}

void TFormLancamentosRateio::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    // Without a current row there is no entry id to read, so nothing is opened.
    if (PossuiRegistro())
        GridListaFinanceira::EditarLancamento(FLancamentos->FINANCEIRO_ID->AsString());
}

// The whole row of a debit turns red, whichever the column. Group rows and credits keep the style
// they came with, or take the base's when there is none.
void TFormLancamentosRateio::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                           TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData() && Sender->DataController()->Value(ARecord.RecordIndex, FLancamentos->MOVIMENTO).toString() == u"D"_s)
        AStyle = &TDmRepositorioDx::Instance().cxStyleVermelho;
    if (!AStyle)
        TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}
