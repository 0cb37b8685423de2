/*
 * Queries the passengers of sales by three rows of filters, shows them in a grid and opens the
 * sale, the passenger or the payer of a row, or sends e-mail from the list. The constructor builds
 * filters and actions, then creates the data module, whose fields decide the grid columns and
 * which person filters are shown. PreencherFiltroPadrao sets the defaults and the limits of the
 * current user, and AdicionarCondicoes later turns the filters into conditions on the module's
 * dataset. Row styles and row height are worked out from the loaded records, so the height is
 * adjusted again when the columns or the view change.
 */
#include "commissions/ui/FormListaPassageiros.h"

#include "commissions/ui/FiltrosRelatoriosVendas.h"

#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmProduto.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "registers/ui/ConfiguradorComboMarcador.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoVenda.h"
#include "sales/ui/ConfiguradorLookupComboBoxVendedor.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Passengers and payers both open in this module; only the field that supplies the person's ID
// differs.
const char* const ModuloPessoas = "{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}";

using FiltrosRelatoriosVendas::ComboMarcavel;
using FiltrosRelatoriosVendas::ComboTodos;
using FiltrosRelatoriosVendas::Valor;

// The air legs' own date texts; "TA" is the legs' table in the provider's query.
QString lpCondicaoTrecho(const QString& Formato, TQueryCondition Condicao, const QDate& Data)
{
    // The operator replaces %1 and the formatted date is appended, so the format must end in a
    // space. For a departure from a given day the result has the form CAST(TA.SAIDA AS DATE) >=
    // date.
    return Formato.arg(TQueryDataSet::GetSQLOperator(Condicao)) + TSQLUtils::FormatarData(Data);
}

} // namespace

TFormListaPassageiros::TFormListaPassageiros(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormListaPassageiros"_s);
    setWindowTitle(u"Lista de Passageiros"_s);

    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboDataDe = new QComboBox;
    ComboDataDe->setObjectName(u"ComboDataDe"_s);
    // CampoData and AdicionarCondicoes go by the position in this list: 0 departure, 1 return, 2
    // issue, 3 cancellation. Another order would filter on the wrong date without any error.
    ComboDataDe->addItems({u"Embarque"_s, u"Retorno"_s, u"Emissão"_s, u"Cancelamento"_s});
    ComboSituacaoVenda = ComboMarcavel("ComboSituacaoVenda", 150);
    CheckBoxCancelados = new QCheckBox(u"Incluir cancelados"_s);
    CheckBoxCancelados->setObjectName(u"CheckBoxCancelados"_s);
    ComboEmpresa = ComboMarcavel("ComboEmpresa", 160);
    ComboVendedor = ComboTodos("ComboVendedor", 170);
    ComboMarcador = ComboMarcavel("ComboMarcador", 160);
    ComboProduto = ComboTodos("ComboProduto", 170);
    ComboFornecedor = ComboTodos("ComboFornecedor", 170);
    ComboRepresentante = ComboTodos("ComboRepresentante", 170);
    ComboCidade = ComboTodos("ComboCidade", 150);
    ComboPassageiro = ComboTodos("ComboPassageiro", 170);
    ComboPagante = ComboTodos("ComboPagante", 170);
    ComboIntermediario = ComboTodos("ComboIntermediario", 170);
    ComboSolicitante = ComboTodos("ComboSolicitante", 170);
    ComboPromotor = ComboTodos("ComboPromotor", 170);
    ComboAprovador = ComboTodos("ComboAprovador", 170);

    std::vector<TLayoutFluxo*> linhas;
    QWidget* filtros = FiltrosRelatoriosVendas::Linhas(dxLayoutGroupFiltros, "GrupoFiltrosListaPassageiros", linhas, 3);
    TLayoutFluxo* linha = linhas[0];
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    linha->addWidget(ItemFiltro("LayoutItemSituacaoVenda", u"Situação Venda:"_s, ComboSituacaoVenda));
    linha->addWidget(CheckBoxCancelados);
    // Kept in a member because DoAfterShow decides whether it is visible, once the number of
    // companies is known.
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    linha->addWidget(ItemFiltro("LayoutItemVendedor", u"Vendedor:"_s, ComboVendedor));
    linha->addWidget(ItemFiltro("LayoutItemMarcador", u"Marcador:"_s, ComboMarcador));
    linha = linhas[1];
    linha->addWidget(ItemFiltro("LayoutItemProduto", u"Produto:"_s, ComboProduto));
    linha->addWidget(ItemFiltro("LayoutItemFornecedor", u"Fornecedor:"_s, ComboFornecedor));
    linha->addWidget(ItemFiltro("LayoutItemRepresentante", u"Representante:"_s, ComboRepresentante));
    linha->addWidget(ItemFiltro("LayoutItemCidade", u"Cidade:"_s, ComboCidade));
    linha->addWidget(ItemFiltro("LayoutItemPassageiro", u"Passageiro:"_s, ComboPassageiro));
    linha = linhas[2];
    linha->addWidget(ItemFiltro("LayoutItemPagante", u"Pagante:"_s, ComboPagante));
    LayoutItemIntermediario = ItemFiltro("LayoutItemIntermediario", u"Intermediário:"_s, ComboIntermediario);
    LayoutItemSolicitante = ItemFiltro("LayoutItemSolicitante", u"Solicitante:"_s, ComboSolicitante);
    LayoutItemPromotor = ItemFiltro("LayoutItemPromotor", u"Promotor:"_s, ComboPromotor);
    LayoutItemAprovador = ItemFiltro("LayoutItemAprovador", u"Aprovador:"_s, ComboAprovador);
    for (QWidget* w : {LayoutItemIntermediario, LayoutItemSolicitante, LayoutItemPromotor, LayoutItemAprovador})
        linha->addWidget(w);
    FiltrosEmDuasLinhas(filtros, true);

    FSituacaoVenda = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoVenda>(ComboSituacaoVenda);
    FMarcador = TCheckComboHelper::Criar<TConfiguradorComboMarcador>(ComboMarcador, TDisponibilidadeItemSemMarcador::sgDisponivel);
    FConfiguradorVendedor = new TConfiguradorLookupComboBoxVendedor(ComboVendedor);
    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
    // The module comes from the shared lookups and may be open already; it is opened here only if
    // it is not, so its lists are not loaded again for each form.
    if (!produtos->cdsProduto->Active())
        produtos->OpenLookups();
    TConfiguradorLookupComboBox::Executar(ComboProduto, produtos->cdsProduto, ocComboListaFixa);
    TConfiguradorLookupComboBox::Executar(ComboFornecedor, produtos->cdsFornecedoresLookup, ocComboListaFixa);
    TConfiguradorLookupComboBox::Executar(ComboRepresentante, produtos->cdsRepresentantesLookup, ocComboListaFixa);
    TDmCidadeClient* cidades = GetLookup().Obter<TDmCidadeClient>();
    if (!cidades->cdsCidade->Active())
        cidades->OpenLookups();
    TConfiguradorLookupComboBox::Executar(ComboCidade, cidades->cdsCidade, ocComboListaFixa);
    for (TDisplayEmptyLookupComboBox* c :
         {ComboPassageiro, ComboPagante, ComboIntermediario, ComboSolicitante, ComboPromotor, ComboAprovador}) {
        // People are found by a search instead of a fixed list. Each combo is kept with its
        // configurator, and the intermediary's also on its own, since PreencherFiltroPadrao sets a
        // person in it.
        auto* pesquisa = new TConfiguradorComboPesquisaPessoa(c);
        pesquisa->SetDisplayEmpty(TextoTodos());
        FPessoas.emplace_back(c, pesquisa);
        if (c == ComboIntermediario)
            FIntermediario = pesquisa;
    }

    ActionEnviarEmail = new QAction(u"Enviar e-mail"_s, this);
    ActionEnviarEmail->setObjectName(u"ActionEnviarEmail"_s);
    dxBarManagerBar1->addAction(ActionEnviarEmail);
    connect(ActionEnviarEmail, &QAction::triggered, this, [this] { Executar([this] { EnviarEmail(); }); });
    // Creates an action in the popup menu that runs the given method through Executar. The method
    // pointer is captured by value, because the parameters of this lambda are gone by the time the
    // action is triggered.
    const auto acao = [this](const char* nome, const QString& texto, void (TFormListaPassageiros::*metodo)()) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QString::fromLatin1(nome));
        dxBarPopupMenu->addAction(a);
        connect(a, &QAction::triggered, this, [this, metodo] { Executar([this, metodo] { (this->*metodo)(); }); });
        return a;
    };
    ActionAbrirVenda = acao("ActionAbrirVenda", u"Abrir Venda"_s, &TFormListaPassageiros::AbrirVenda);
    // The default entry does the same as AbrirRegistro, which also ends in AbrirVenda.
    dxBarPopupMenu->setDefaultAction(ActionAbrirVenda);
    ActionAbrirPassageiro = acao("ActionAbrirPassageiro", u"Abrir Passageiro"_s, &TFormListaPassageiros::AbrirPassageiro);
    ActionAbrirPagante = acao("ActionAbrirPagante", u"Abrir Pagante"_s, &TFormListaPassageiros::AbrirPagante);

    QFont negrito;
    negrito.setBold(true);
    // The styles are members because GridViewStylesGetContentStyle hands out pointers to them,
    // which must stay valid after that call returns.
    FEstiloAberta = TGridStyle(std::nullopt, std::nullopt, negrito);
    FEstiloCancelado = TGridStyle(std::nullopt, QColor(0x80, 0x80, 0x80));
    // A fixed-width font keeps the parts of a route aligned from one line to the next. The style
    // hint makes Qt look for a similar font where Courier New is not installed.
    QFont courier(u"Courier New"_s);
    courier.setStyleHint(QFont::Courier);
    FEstiloTrechos = TGridStyle(std::nullopt, std::nullopt, courier);

    FListaPassageiros = TCustomDM::Criar<TDmListaPassageiros>(this);
    // The dataset is set before configurarGrade, which finds the columns by field name and
    // silently skips those that are not there.
    SetDataSet(FListaPassageiros->cdsListaPassageiros);
    configurarGrade();
    // The person filters of parties the list does not show are left out.
    TQueryDataSet& ds = *FListaPassageiros->cdsListaPassageiros;
    LayoutItemIntermediario->setVisible(ds.FieldByName(u"INTERMEDIARIO"_s).Visible());
    LayoutItemSolicitante->setVisible(ds.FieldByName(u"SOLICITANTE"_s).Visible());
    LayoutItemPromotor->setVisible(ds.FieldByName(u"PROMOTOR"_s).Visible());
    LayoutItemAprovador->setVisible(ds.FieldByName(u"APROVADOR"_s).Visible());
    // Comes after the filters are hidden, as the height is meant for those still shown;
    // resizeEvent repeats it for each new width.
    dxLayoutGroupFiltros->setFixedHeight(AlturaFiltros(width()));
}

TFormListaPassageiros::~TFormListaPassageiros()
{
    // The combo owns it, but its copy of the salespeople must go before the list's data.
    delete FConfiguradorVendedor;
    FConfiguradorVendedor = nullptr;
}

// Sets up what depends on particular fields. Each column is tested before use, so a field without
// a column costs only its own hint, style or summary.
void TFormListaPassageiros::configurarGrade()
{
    // The key is the passenger's own row; the sale's ID, used by AbrirVenda, is another field.
    GridView->DataController()->SetKeyFieldNames(u"VENDAS_PRODUTOS_PASSAGEIROS_ID"_s);
    GridView->OptionsSelection.MultiSelect = true;
    GridView->OptionsBehavior.HintHidePause = 0;
    if (TGridColumn* c = GridView->GetColumnByFieldName(u"TOTAL_TAXAS"_s))
        c->SetHeaderHint(u"Taxas + Outras Taxas"_s);
    if (TGridColumn* c = GridView->GetColumnByFieldName(u"VALOR_CLIENTE"_s))
        c->SetHeaderHint(u"Valor + Taxa Serviço Oculta"_s);
    if (TGridColumn* c = GridView->GetColumnByFieldName(u"VENDA_NUMERO"_s))
        c->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < GridView->ColumnCount(); ++i) {
        TGridColumn* c = GridView->Columns(i);
        const TField* f = c->Field();
        if (f && (f->DataType() == TFieldType::ftDate || f->DataType() == TFieldType::ftDateTime))
            c->SetMinWidth(65);
        // AjustarAlturaLinhas measures the rows with the font of this same style, so changing one
        // of them means checking the other.
        if (f && (f->FieldName() == u"TRECHOS"_s || f->FieldName() == u"TRECHOS_FORMATADOS"_s))
            c->Style() = FEstiloTrechos;
    }
    TGridSummary& sumario = GridView->DataController()->Summary();
    TGridColumn* nome = GridView->GetColumnByFieldName(u"NOME"_s);
    TGridColumn* total = GridView->GetColumnByFieldName(u"VALOR_TOTAL"_s);
    // The totals are added only when there are none, so running this again would not double them.
    // A group of 12 rows reads "12 Passageiros", and the second part of the money format serves
    // negative sums.
    if (nome && total && sumario.DefaultGroupSummaryItemCount() == 0) {
        sumario.AddDefaultGroupSummaryItem(nome, skCount, u"0 Passageiros"_s);
        sumario.AddDefaultGroupSummaryItem(total, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
    }
    // Moving a column can also show or hide the route, so the row height is worked out again after
    // the base has handled the move.
    GridView->OnColumnPosChanged = [this](TGridTableView* v, TGridColumn* c) {
        Executar([&] {
            GridViewColumnPosChanged(v, c);
            AjustarAlturaLinhas();
        });
    };
}

bool TFormListaPassageiros::consultaOutrosVendedores()
{
    return Autorizacao()->HasPermission(QString::fromLatin1(TDmListaPassageiros::PermissaoConsultarOutrosVendedores),
                                        QString());
}

// Follows the order of the items in ComboDataDe. The default covers item 0 and also -1, when
// nothing is selected, so a field is returned in either case.
TField* TFormListaPassageiros::CampoData() const
{
    TDmListaPassageiros& l = *FListaPassageiros;
    switch (ComboDataDe->currentIndex()) {
    case 1: return l.DATA_FIM;
    case 2: return l.DATA_VENDA;
    case 3: return l.DATA_CANCELAMENTO;
    default: return l.DATA_INICIO;
    }
}

void TFormListaPassageiros::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    // The defaults can be filled more than once, so the previous helper goes before a new one is
    // made; on the first run the pointer is expected to be null, which delete accepts.
    delete FComboEmpresaHelper;
    FComboEmpresaHelper = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmListaPassageiros::ModuleIDListaPassageiros));
    const bool outros = consultaOutrosVendedores();
    FConfiguradorVendedor->PreencherFiltroPadrao(outros);
    // Without the permission to consult other salespeople, the intermediary is fixed to the
    // current user and the combo is disabled, so he cannot pick somebody else.
    ComboIntermediario->setEnabled(outros);
    if (!outros)
        FIntermediario->SetPessoaID(TConfiguradorLookupComboBoxVendedor::UsuarioAtual());
    FSituacaoVenda->PreencherFiltroPadrao();
}

void TFormListaPassageiros::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    // With a single company there is nothing to choose and the filter is hidden, but
    // AdicionarCondicoes still applies the company condition.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper && FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
    AjustarAlturaLinhas();
}

// The filters flow onto more lines as the window narrows, so their height depends on the width.
// The new width is taken from the event.
void TFormListaPassageiros::resizeEvent(QResizeEvent* event)
{
    TFormBaseConsultaGrid::resizeEvent(event);
    dxLayoutGroupFiltros->setFixedHeight(AlturaFiltros(event->size().width()));
}

// Tells whether the user has narrowed the list by period, search text, marker or one of the eleven
// combos. The sale situation, the companies and the cancelled box do not count. An intermediary
// preset by PreencherFiltroPadrao does, because his combo then has a value.
bool TFormListaPassageiros::PossuiFiltro()
{
    if (!Periodo->Vazio() || !PesquisaVazia() || !FMarcador->TodosSelecionado())
        return true;
    for (const TDisplayEmptyLookupComboBox* c : {ComboPassageiro, ComboVendedor, ComboProduto, ComboFornecedor,
                                                 ComboRepresentante, ComboCidade, ComboPagante, ComboIntermediario,
                                                 ComboSolicitante, ComboPromotor, ComboAprovador})
        if (!Valor(c).isEmpty())
            return true;
    return false;
}

void TFormListaPassageiros::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TDmListaPassageiros& l = *FListaPassageiros;
    TQueryDataSet& ds = *l.cdsListaPassageiros;
    ds.setLimit(LimitePassageiros);
    // The period is validated before its dates are read for the conditions below.
    Periodo->Validar(true);
    // A cancellation period lists cancelled passengers only.
    if (ComboDataDe->currentIndex() == 3)
        CheckBoxCancelados->setChecked(true);
    if (!Periodo->Vazio()) {
        TField* data = CampoData();
        const bool inicio = !Periodo->InicioVazio(), fim = !Periodo->FimVazio();
        // The outer group holds the alternatives and the inner one the product's own date. With
        // both ends a and b and "Embarque" chosen, the result is ((DATA_INICIO >= a AND
        // DATA_INICIO <= b) OR (leg departure >= a AND leg departure <= b)). With only the start
        // given, each inner group has one condition.
        ds.StartGroupConditions();
        ds.StartGroupConditions();
        if (inicio)
            ds.AddCondition(data, qcMajorOrEqual, Periodo->DataInicio());
        if (fim)
            ds.AddCondition(data, qcLessOrEqual, Periodo->DataFim());
        ds.EndGroupConditions();
        // Only departure and return have a counterpart in the air legs; for issue and cancellation
        // the outer group keeps its single alternative.
        if (ComboDataDe->currentIndex() <= 1) {
            // Or one of the product's air legs departs (returns) in the period.
            const QString formato = ComboDataDe->currentIndex() == 0 ? u"CAST(TA.SAIDA AS DATE) %1 "_s
                                                                     : u"CAST(TA.CHEGADA AS DATE) %1 "_s;
            // OR applies to the opening of the second group, joining it to the first. AND is set
            // again at once, because both ends of the period must hold for the same leg.
            ds.DefaultOperator = qoOR;
            ds.StartGroupConditions();
            ds.DefaultOperator = qoAND;
            if (inicio)
                ds.AddCondition(lpCondicaoTrecho(formato, qcMajorOrEqual, Periodo->DataInicio()));
            if (fim)
                ds.AddCondition(lpCondicaoTrecho(formato, qcLessOrEqual, Periodo->DataFim()));
            ds.EndGroupConditions();
        }
        ds.EndGroupConditions();
        // The filters that follow must each narrow the result, so they are joined with AND.
        ds.DefaultOperator = qoAND;
    }
    FSituacaoVenda->AdicionarCondicoes(ds, l.SITUACAO->FieldName());
    // Each combo is paired with the field it is compared to. An empty value means that nobody was
    // chosen and adds no condition, so the remaining filters decide.
    const std::pair<TDisplayEmptyLookupComboBox*, TField*> iguais[] = {
        {ComboPassageiro, l.PESSOA_ID}, {ComboPagante, l.PAGANTE_ID}, {ComboSolicitante, l.SOLICITANTE_ID},
        {ComboAprovador, l.APROVADOR_ID}, {ComboPromotor, l.PROMOTOR_ID}};
    for (const auto& [combo, campo] : iguais)
        if (const QString v = Valor(combo); !v.isEmpty())
            ds.AddCondition(campo, qcEqual, v);
    // The product is not compared with one field here; the data module builds its condition.
    if (const QString produto = Valor(ComboProduto); !produto.isEmpty())
        l.AdicionarCondicaoProduto(produto);
    const std::pair<TDisplayEmptyLookupComboBox*, TField*> partes[] = {
        {ComboFornecedor, l.FORNECEDOR_ID}, {ComboRepresentante, l.REPRESENTANTE_ID}, {ComboCidade, l.CIDADE_ID}};
    for (const auto& [combo, campo] : partes)
        if (const QString v = Valor(combo); !v.isEmpty())
            ds.AddCondition(campo, qcEqual, v);
    FMarcador->AdicionarCondicoes(u"P.PESSOA_ID"_s, &ds);
    // Called even when both combos are empty, unlike the filters above, so that the user's access
    // is taken into account without any choice on his part.
    l.AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(Valor(ComboVendedor), Valor(ComboIntermediario));
    // Covers a query made before PreencherFiltroPadrao has created the helper.
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmListaPassageiros::ModuleIDListaPassageiros));
    ds.AddCondition(l.EMPRESA_ID, FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsValidar));
    // With a cancellation period the box was checked above, so this is left out. Otherwise a row
    // would need a cancellation date within the period and none at all, and the list would be
    // empty.
    if (!CheckBoxCancelados->isChecked())
        ds.AddCondition(l.DATA_CANCELAMENTO, qcIsNull);
}

// A group row holds no record of its own and is reported as not cancelled. The value is read at
// the row's own record index, not at the dataset's current row.
bool TFormListaPassageiros::RegistroCancelado(const TGridRowInfo& ARecord)
{
    if (!FListaPassageiros || !ARecord.IsData())
        return false;
    return !GridView->DataController()->Value(ARecord.RecordIndex, FListaPassageiros->DATA_CANCELAMENTO).isNull();
}

// The order of the two tests sets the priority: an open sale ("A") whose passenger has a
// cancellation date gets the open style first and then the cancelled one, which stays. The base is
// called last and receives the style chosen here.
void TFormListaPassageiros::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                          TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (FListaPassageiros && ARecord.IsData()) {
        const TGridDataController* dc = Sender->DataController();
        if (dc->Value(ARecord.RecordIndex, FListaPassageiros->SITUACAO).toString() == u"A"_s)
            AStyle = &FEstiloAberta;
        if (!dc->Value(ARecord.RecordIndex, FListaPassageiros->DATA_CANCELAMENTO).isNull())
            AStyle = &FEstiloCancelado;
    }
    TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

// A view can change which columns are visible, so the height is adjusted after the base has
// applied it.
void TFormListaPassageiros::AplicarVisao(int Indice)
{
    TFormBaseConsultaGrid::AplicarVisao(Indice);
    AjustarAlturaLinhas();
}

bool TFormListaPassageiros::RastrearColuna(TGridColumn* Column)
{
    return Column && Column->Field() && Column->Field()->FieldName() == u"TRECHOS"_s;
}

// Finds the visible route column, takes the largest number of text lines among the records and
// gives all rows the height for it. A route with two line breaks has 3 lines; at a line spacing of
// 17 pixels the rows get 17 * 3 + 4 = 55.
void TFormListaPassageiros::AjustarAlturaLinhas()
{
    TGridColumn* trechos = nullptr;
    // If both route columns are visible, the later one is measured.
    for (TGridColumn* c : GridView->VisibleColumns())
        if (c->Field() && (c->Field()->FieldName() == u"TRECHOS"_s || c->Field()->FieldName() == u"TRECHOS_FORMATADOS"_s))
            trechos = c;
    // Starting from 1 keeps the normal height when the dataset is closed, has no records or has
    // only single-line routes.
    int linhas = 1;
    if (trechos && DataSet() && DataSet()->Active()) {
        const TGridDataController* dc = GridView->DataController();
        for (int i = 0; i < dc->RecordCount(); ++i)
            linhas = std::max(linhas, int(dc->Value(i, trechos->Field()).toString().count(u'\n')) + 1);
    }
    // The rows take the tallest route; without the column, the normal height.
    GridView->OptionsView.DataRowHeight =
        (trechos && linhas > 1) ? QFontMetrics(*FEstiloTrechos.Font()).lineSpacing() * linhas + 4 : 0;
}

// Without a current row there is nothing to open or to mail, so the four actions are disabled
// together. The null test is for a call made while they are not yet created.
void TFormListaPassageiros::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    const bool linha = DataSet() && DataSet()->Active() && !DataSet()->IsEmpty();
    for (QAction* a : {ActionEnviarEmail, ActionAbrirVenda, ActionAbrirPassageiro, ActionAbrirPagante})
        if (a)
            a->setEnabled(linha);
}

void TFormListaPassageiros::AbrirVenda() { FiltrosRelatoriosVendas::AbrirVenda(DataSet(), FListaPassageiros->ID); }

void TFormListaPassageiros::AbrirPassageiro()
{
    FiltrosRelatoriosVendas::AbrirNoModulo(ModuloPessoas, DataSet(), FListaPassageiros->PESSOA_ID);
}

// The payer can be somebody other than the passenger, hence the separate action on PAGANTE_ID.
void TFormListaPassageiros::AbrirPagante()
{
    FiltrosRelatoriosVendas::AbrirNoModulo(ModuloPessoas, DataSet(), FListaPassageiros->PAGANTE_ID);
}

// Opening a row leads to its sale, after the base has done its part.
void TFormListaPassageiros::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    AbrirVenda();
}

// The name, address and ID are the passenger's, so the message is meant for those who travel and
// not for the payers.
void TFormListaPassageiros::EnviarEmail()
{
    FiltrosRelatoriosVendas::EnviarEmail(this, u"NOME"_s, u"EMAIL"_s, u"PESSOA_ID"_s);
}
