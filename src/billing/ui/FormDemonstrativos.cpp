/*
 * Builds two pivot-grid query forms, one breaking values down by category and one by result group
 * and description. Each constructor lays out the filters, creates the data module whose dataset
 * feeds the grid, defines the pivot fields and applies a default layout. For a search,
 * AdicionarCondicoes checks the filters and passes them to that data module. How many companies
 * are available decides whether the company filter and the apportionment box appear, so the
 * company helper must exist before configurarEmpresa runs. The category form also moves its
 * company field after a search and opens an entry on double click.
 */
#include "billing/ui/FormDemonstrativos.h"

#include "billing/DemonstrativosDataClient.h"
#include "billing/ui/ConsultaCategoriaHelper.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/ItemFiltro.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PivotGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/ui/ComboEmpresaHelper.h"

#include <QCheckBox>
#include <QHBoxLayout>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Fields start in the filter area unless told otherwise, so one left out of
// RestaurarConfiguracaoPadrao stays there. Nome identifies the field and Campo the dataset column;
// they are separate because two fields may read the same column, as the month and year fields do.
TPivotGridField* campoPivot(TPivotGrid* Grid, const char* Nome, const char* Campo, const QString& Legenda,
                            TPivotGridFieldArea Area = faFilter)
{
    return Grid->CreateField(QString::fromLatin1(Nome), QString::fromLatin1(Campo), Legenda, Area);
}

TPivotGridField* campoValor(TPivotGrid* Grid)
{
    TPivotGridField* f = campoPivot(Grid, "PivotGridFieldValor", "VALOR", u"Valor"_s, faData);
    // The part after the semicolon formats negatives, putting the minus before the currency sign:
    // -50 starts with "-R$".
    f->SetDisplayFormat(u"R$ ,0.00;-R$ ,0.00"_s);
    f->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The value can sit only in the data area, since it is the figure being summarised and not a
    // heading.
    f->SetAllowedAreas({faData});
    f->SetWidth(120);
    return f;
}

// "Despesas" for "D", "Receitas" for "R".
void legendaTipo(TPivotGridField* Tipo)
{
    // A value other than "D" or "R" leaves Texto untouched, so the grid's own text stands.
    Tipo->OnGetGroupValueDisplayText = [](TPivotGridField*, const QVariant& Valor, QString& Texto) {
        const QString tipo = Valor.toString();
        if (tipo == u"D"_s)
            Texto = u"Despesas"_s;
        else if (tipo == u"R"_s)
            Texto = u"Receitas"_s;
    };
}

// The fields of each area in that order, from position 0.
void disporCampos(TPivotGridFieldArea Area, std::initializer_list<TPivotGridField*> Campos)
{
    // The position in the list is the index: {Tipo, Grupo, Categoria} in the row area gives 0, 1
    // and 2, so Tipo is the outermost level. Fields already in the area but not listed are not
    // touched.
    int i = 0;
    for (TPivotGridField* f : Campos) {
        f->SetArea(Area);
        f->SetAreaIndex(i++);
    }
}

// The filters both statements begin with: the period, the companies and the apportionment.
struct TFiltrosDemonstrativo
{
    TPeriodoFrame* Periodo;
    TCheckComboBox* ComboEmpresa;
    // The item holding the caption and the combo; hiding it takes both away, where hiding the
    // combo alone would leave the caption.
    QWidget* LayoutItemEmpresa;
    QCheckBox* CheckRateio;
    // Handed back so that each form can append its own filters and then the closing stretch.
    QHBoxLayout* Linha;
};

// Creates the shared widgets and returns plain pointers to them, which the form copies into its
// own members. It adds no stretch at the end, because filters added after it would land to the
// right of the empty space.
TFiltrosDemonstrativo filtrosDemonstrativo(TFormBaseConsulta* Form, const QString& Nome, const QString& LegendaPeriodo)
{
    TFiltrosDemonstrativo f{};
    QWidget* linha = nullptr;
    // NovaLinhaFiltros returns the layout and fills linha with the widget that carries it; the
    // widget is what goes into the form's filter group, at the front.
    f.Linha = GridListaFinanceira::NovaLinhaFiltros(Form->dxLayoutGroupFiltros, Nome, linha);
    Form->LayoutGrupoFiltros->insertWidget(0, linha, 1);
    f.Periodo = new TPeriodoFrame;
    f.Periodo->setObjectName(u"Periodo"_s);
    f.ComboEmpresa = new TCheckComboBox;
    f.ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    f.CheckRateio = new QCheckBox(u"Utilizar rateio"_s);
    f.CheckRateio->setObjectName(u"CheckRateio"_s);
    f.Linha->addWidget(NovoItemFiltro("LayoutItemPeriodo", LegendaPeriodo, f.Periodo));
    f.LayoutItemEmpresa = NovoItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, f.ComboEmpresa);
    f.Linha->addWidget(f.LayoutItemEmpresa);
    f.Linha->addWidget(f.CheckRateio);
    return f;
}

} // namespace

// ---- statement by categories -------------------------------------------------------------------------

TFormDemonstrativoPorCategorias::TFormDemonstrativoPorCategorias(QWidget* parent) : TFormBaseConsultaPivot(parent)
{
    setObjectName(u"FormDemonstrativoPorCategorias"_s);
    setWindowTitle(u"Demonstrativo por Categorias"_s);
    const TFiltrosDemonstrativo filtros = filtrosDemonstrativo(this, u"GrupoFiltrosDemonstrativo"_s, u"Período:"_s);
    Periodo = filtros.Periodo;
    ComboEmpresa = filtros.ComboEmpresa;
    LayoutItemEmpresa = filtros.LayoutItemEmpresa;
    CheckRateio = filtros.CheckRateio;
    ComboDataDe = TConsultaCategoriaHelper::NovoComboDataDe(false);
    ComboSituacao = TConsultaCategoriaHelper::NovoComboSituacao();
    CheckIncluirRepasse = new QCheckBox(u"Incluir categorias de repasse"_s);
    CheckIncluirRepasse->setObjectName(u"CheckIncluirRepasse"_s);
    QHBoxLayout* linha = filtros.Linha;
    linha->addWidget(NovoItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    LayoutItemSituacao = NovoItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao);
    linha->addWidget(LayoutItemSituacao);
    linha->addWidget(CheckIncluirRepasse);
    linha->addStretch(1);

    FDemonstrativo = TCustomDM::Criar<TDmDemostrativoPorCategorias>(this);
    TPivotGrid* g = PivotGrid;
    PivotGridFieldCategoria = campoPivot(g, "PivotGridFieldCategoria", "CATEGORIA_DESCRICAO", u"Categoria"_s);
    PivotGridFieldCategoria->SetWidth(220);
    PivotGridFieldPessoa = campoPivot(g, "PivotGridFieldPessoa", "PESSOA_NOME", u"Pessoa"_s);
    // Month and year are two fields over the same DATA column, told apart by name and group
    // interval. In the default layout the year comes first, so months are nested under their year.
    PivotGridFieldMes = campoPivot(g, "PivotGridFieldMes", "DATA", u"Mês"_s);
    PivotGridFieldMes->SetGroupInterval(giDateMonth);
    PivotGridFieldValor = campoValor(g);
    PivotGridFieldAno = campoPivot(g, "PivotGridFieldAno", "DATA", u"Ano"_s);
    PivotGridFieldAno->SetGroupInterval(giDateYear);
    PivotGridFieldTipo = campoPivot(g, "PivotGridFieldTipo", "TIPO", u"Tipo"_s);
    legendaTipo(PivotGridFieldTipo);
    PivotGridFieldEmpresa = campoPivot(g, "PivotGridFieldEmpresa", "EMPRESA_NOME", u"Empresa"_s);
    PivotGridFieldConta = campoPivot(g, "PivotGridFieldConta", "CONTA", u"Conta"_s);
    PivotGridFieldGrupo = campoPivot(g, "PivotGridFieldGrupo", "GRUPO_DESCRICAO", u"Grupo"_s);
    PivotGridFieldGrupo->SetWidth(160);
    PivotGridFieldResumo = campoPivot(g, "PivotGridFieldResumo", "RESUMO", u"Resumo"_s);
    // Kept out of the user's sight; PivotGridDblClick reads the column of this name to know which
    // entry to open.
    PivotGridFieldFinanceiroID = campoPivot(g, "PivotGridFieldFinanceiroID", "FINANCEIRO_ID", u"FINANCEIRO_ID"_s);
    PivotGridFieldFinanceiroID->SetVisible(false);
    PivotGridFieldFinanceiroID->SetHidden(true);
    SetDataSet(FDemonstrativo->cds);
    ActionRestaurarConfiguracaoPadraoGrid->setVisible(true);

    connect(ComboDataDe, &QComboBox::currentIndexChanged, this, [this] { ComboDataDePropertiesEditValueChanged(); });
    PivotGrid->OnDblClick = [this](TPivotGrid*) { Executar([this] { PivotGridDblClick(); }); };
    // Must come before configurarEmpresa, which asks this helper how many companies there are.
    FEmpresas = TComboEmpresaHelper::Criar(
        ComboEmpresa, QString::fromLatin1(TDmDemostrativoPorCategorias::ModuleIDDemonstrativoPorCategorias));
    // Goes before RestaurarConfiguracaoPadrao, which reads the company field's visibility to
    // choose the column layout.
    configurarEmpresa();
    RestaurarConfiguracaoPadrao();
}

TFormDemonstrativoPorCategorias::~TFormDemonstrativoPorCategorias() = default;

// With two or more companies the filter and the apportionment box are shown. With one or none both
// are hidden, and the company field is sent to the filter area and made invisible, which also
// keeps it out of the default columns.
void TFormDemonstrativoPorCategorias::configurarEmpresa()
{
    const bool varias = FEmpresas->QuantidadeEmpresasDisponiveis() > 1;
    LayoutItemEmpresa->setVisible(varias);
    if (!varias) {
        PivotGridFieldEmpresa->SetArea(faFilter);
        PivotGridFieldEmpresa->SetVisible(false);
    }
    CheckRateio->setVisible(varias);
}

void TFormDemonstrativoPorCategorias::DoAfterShow()
{
    // Repeated before the base step so that the base finds the company filters already shown or
    // hidden.
    configurarEmpresa();
    TFormBaseConsultaPivot::DoAfterShow();
}

void TFormDemonstrativoPorCategorias::PreencherFiltroPadrao()
{
    TFormBaseConsultaPivot::PreencherFiltroPadrao();
    FEmpresas->PreencherFiltroPadrao();
    // Apportionment defaults to on only where its box is offered. isHidden is used because
    // isVisible would also be false while the window itself is not yet on screen, whatever
    // configurarEmpresa had set.
    CheckRateio->setChecked(!CheckRateio->isHidden());
    ComboDataDe->setValue(u"LIQUIDACAO"_s);
    // Called directly because currentIndexChanged is not emitted when the value set is already the
    // current one, and the status filter would then keep its earlier visibility.
    ComboDataDePropertiesEditValueChanged();
    CheckIncluirRepasse->setChecked(true);
}

void TFormDemonstrativoPorCategorias::ComboDataDePropertiesEditValueChanged()
{
    TConsultaCategoriaHelper::ConfigurarVisibilidadeFiltrosData(ComboDataDe, ComboSituacao, LayoutItemSituacao);
}

// All checks come before the data module receives anything from this form, so a rejected filter
// leaves no half-set conditions from here. The order is period, date type, then status, whose
// check depends on the date type.
void TFormDemonstrativoPorCategorias::AdicionarCondicoes()
{
    TFormBaseConsultaPivot::AdicionarCondicoes();
    Periodo->Validar(false);
    const QString dataDe = ComboDataDe->Value().toString();
    // The exception carries the combo along with the message, tying the error to the input at
    // fault.
    if (dataDe.isEmpty())
        throw EValidationError(u"Informe o tipo de data."_s, ComboDataDe);
    const QString situacao = ComboSituacao->Value().toString();
    TConsultaCategoriaHelper::ValidarSituacao(dataDe, situacao, ComboSituacao);
    const QStringList empresas = FEmpresas->Selecionadas();
    FDemonstrativo->AdicionarCondicoes(Periodo->DataInicio(), Periodo->DataFim(), CheckRateio->isChecked(), dataDe,
                                       situacao, empresas);
    // A second overload, taking only the choice about transfer categories; it complements the call
    // above.
    FDemonstrativo->AdicionarCondicoes(CheckIncluirRepasse->isChecked());
}

void TFormDemonstrativoPorCategorias::AposPesquisar()
{
    TFormBaseConsultaPivot::AposPesquisar();
    // All companies spread over the columns; a chosen few are a filter.
    if (FEmpresas->TodosSelecionado()) {
        // Moves the field only out of the filter area. If it already sits in the rows or columns,
        // its place is kept.
        if (PivotGridFieldEmpresa->Area() == faFilter)
            PivotGrid->MoverCampo(PivotGridFieldEmpresa, faColumn, 0);
    } else {
        PivotGrid->MoverCampo(PivotGridFieldEmpresa, faFilter, 0);
    }
}

void TFormDemonstrativoPorCategorias::RestaurarConfiguracaoPadrao()
{
    // The moves are bracketed by BeginUpdate and EndUpdate so that the grid treats them as one
    // change; the two calls must stay paired.
    PivotGrid->BeginUpdate();
    disporCampos(faFilter, {PivotGridFieldPessoa, PivotGridFieldConta, PivotGridFieldResumo});
    disporCampos(faData, {PivotGridFieldValor});
    disporCampos(faRow, {PivotGridFieldTipo, PivotGridFieldGrupo, PivotGridFieldCategoria});
    // With the company visible the columns run company 0, year 1, month 2; without it, year 0 and
    // month 1.
    if (PivotGridFieldEmpresa->Visible())
        disporCampos(faColumn, {PivotGridFieldEmpresa, PivotGridFieldAno, PivotGridFieldMes});
    else
        disporCampos(faColumn, {PivotGridFieldAno, PivotGridFieldMes});
    PivotGrid->EndUpdate();
}

void TFormDemonstrativoPorCategorias::TituloPadraoRelatorio(QString& Titulo)
{
    // Uses the period in the filter at the moment of the call, which may differ from the one last
    // searched.
    Titulo = u"Demonstrativo por Categorias "_s + Periodo->PeriodoPorExtenso();
}

void TFormDemonstrativoPorCategorias::PivotGridDblClick()
{
    // A negative index means no cell is focused, so there is nothing to drill into.
    if (PivotGrid->FocusedRow() < 0 || PivotGrid->FocusedColumn() < 0)
        return;
    const std::unique_ptr<TClientDataSet> registros = PivotGrid->CreateDrillDownDataSource();
    // A cell may summarise many entries, and only a single one can be opened: a total made of
    // three records does nothing, a cell backed by exactly one opens that entry.
    if (!registros || registros->RecordCount() != 1)
        return;
    registros->First();
    GridListaFinanceira::EditarLancamento(registros->FieldByName(u"FINANCEIRO_ID"_s).AsString());
}

// ---- result statement ------------------------------------------------------------------------------------

TFormDemonstrativoResultado::TFormDemonstrativoResultado(QWidget* parent) : TFormBaseConsultaPivot(parent)
{
    setObjectName(u"FormDemonstrativoResultado"_s);
    setWindowTitle(u"Demonstrativo de Resultado"_s);
    const TFiltrosDemonstrativo filtros =
        filtrosDemonstrativo(this, u"GrupoFiltrosResultado"_s, u"Período de emissão:"_s);
    Periodo = filtros.Periodo;
    ComboEmpresa = filtros.ComboEmpresa;
    LayoutItemEmpresa = filtros.LayoutItemEmpresa;
    CheckRateio = filtros.CheckRateio;
    filtros.Linha->addStretch(1);

    FDemonstrativo = TCustomDM::Criar<TDmDemonstrativoResultado>(this);
    TPivotGrid* g = PivotGrid;
    PivotGridFieldValor = campoValor(g);
    PivotGridFieldEmpresa = campoPivot(g, "PivotGridFieldEmpresa", "EMPRESA", u"Empresa"_s);
    PivotGridFieldTipo = campoPivot(g, "PivotGridFieldTipo", "TIPO", u"Tipo"_s);
    legendaTipo(PivotGridFieldTipo);
    PivotGridFieldDescricao = campoPivot(g, "PivotGridFieldDescricao", "DESCRICAO", u"Descrição"_s);
    PivotGridFieldDescricao->SetWidth(220);
    PivotGridFieldMes = campoPivot(g, "PivotGridFieldMes", "DATA_VENDA", u"Mês"_s);
    PivotGridFieldMes->SetGroupInterval(giDateMonth);
    PivotGridFieldAno = campoPivot(g, "PivotGridFieldAno", "DATA_VENDA", u"Ano"_s);
    PivotGridFieldAno->SetGroupInterval(giDateYear);
    PivotGridFieldGrupo = campoPivot(g, "PivotGridFieldGrupo", "GRUPO", u"Grupo"_s);
    PivotGridFieldGrupo->SetWidth(160);
    SetDataSet(FDemonstrativo->cdsDemonstrativoResultado);
    ActionRestaurarConfiguracaoPadraoGrid->setVisible(true);
    FEmpresas = TComboEmpresaHelper::Criar(
        ComboEmpresa, QString::fromLatin1(TDmDemonstrativoResultado::ModuleIDDemonstrativoResultado));
    // The reverse of the category form's order: the default layout may put the company in the
    // columns, and configurarEmpresa then moves it to the filter area, which is how the form
    // opens.
    RestaurarConfiguracaoPadrao();
    configurarEmpresa();
}

TFormDemonstrativoResultado::~TFormDemonstrativoResultado() = default;

void TFormDemonstrativoResultado::configurarEmpresa()
{
    const bool varias = FEmpresas->QuantidadeEmpresasDisponiveis() > 1;
    CheckRateio->setVisible(varias);
    if (!varias) {
        LayoutItemEmpresa->setVisible(false);
        PivotGridFieldEmpresa->SetHidden(true);
    }
    // Runs for any number of companies, so each call overrides a company placement made earlier by
    // RestaurarConfiguracaoPadrao.
    PivotGrid->MoverCampo(PivotGridFieldEmpresa, faFilter, 0);
    PivotGridFieldEmpresa->SetVisible(true);
}

void TFormDemonstrativoResultado::DoAfterShow()
{
    configurarEmpresa();
    TFormBaseConsultaPivot::DoAfterShow();
}

void TFormDemonstrativoResultado::PreencherFiltroPadrao()
{
    TFormBaseConsultaPivot::PreencherFiltroPadrao();
    FEmpresas->PreencherFiltroPadrao();
    // Relies on configurarEmpresa having set the box's visibility; on a form with one company the
    // box is hidden and stays unticked.
    CheckRateio->setChecked(!CheckRateio->isHidden());
}

// Follows the category form's sequence with fewer filters: the period is checked first, then
// dates, apportionment and chosen companies go to the data module in one call.
void TFormDemonstrativoResultado::AdicionarCondicoes()
{
    TFormBaseConsultaPivot::AdicionarCondicoes();
    Periodo->Validar(false);
    const QStringList empresas = FEmpresas->Selecionadas();
    FDemonstrativo->AdicionarCondicoes(Periodo->DataInicio(), Periodo->DataFim(), CheckRateio->isChecked(), empresas);
}

void TFormDemonstrativoResultado::RestaurarConfiguracaoPadrao()
{
    PivotGrid->BeginUpdate();
    disporCampos(faFilter, {PivotGridFieldMes, PivotGridFieldAno});
    disporCampos(faData, {PivotGridFieldValor});
    // Company is the only column field here; when it is not visible, this method assigns nothing
    // to the column area. Month and year wait in the filter area for the user to drag them out.
    if (PivotGridFieldEmpresa->Visible())
        disporCampos(faColumn, {PivotGridFieldEmpresa});
    disporCampos(faRow, {PivotGridFieldTipo, PivotGridFieldGrupo, PivotGridFieldDescricao});
    PivotGrid->EndUpdate();
}
