/*
 * Search screen for sales: a filter panel feeds conditions into the sales query, and the grid
 * shows the result with styles by status and receipt. The constructor builds the filters and fills
 * the product and supplier combos; SetDataSet then shapes columns and summaries around whichever
 * fields the data set has. PreencherFiltroPadrao sets the starting filter values, and
 * AdicionarCondicoes turns the current ones into conditions on cdsVendas. The permission to
 * consult other salespeople decides both whether the salesperson combo is enabled and how its
 * default is filled. Painting a row reads its status and receipt flag and picks from the style
 * table prepared in the constructor.
 */
#include "sales/ui/FormBaseVendaCon.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoVenda.h"
#include "sales/ui/ConfiguradorLookupComboBoxVendedor.h"
#include "sales/ui/DmVendaRepositorio.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString PermissaoOutrosVendedores = QString::fromLatin1(TDmBaseVendaClient::PermissaoConsultarVendasOutrosVendedores);

// The combo is created without a parent; the caller places it in the filter panel through
// ItemFiltro.
TDisplayEmptyLookupComboBox* comboVazio(const char* nome, int largura)
{
    auto* combo = new TDisplayEmptyLookupComboBox;
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setMinimumWidth(largura);
    return combo;
}

} // namespace

// The widgets have to exist before the configurators that wrap them, so the layout is built first
// and the combos are bound to their data afterwards.
TFormBaseVendaCon::TFormBaseVendaCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setWindowTitle(u"Vendas"_s);
    SetPesquisarOnShow(true);

    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboSituacao = new TCheckComboBox;
    ComboSituacao->setObjectName(u"ComboSituacao"_s);
    ComboSituacao->setMinimumWidth(150);
    ComboProduto = comboVazio("ComboProduto", 200);
    ComboFornecedorRepresentante = comboVazio("ComboFornecedorRepresentante", 200);
    ComboVendedores = comboVazio("ComboVendedores", 180);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(160);

    auto* grupo = new QWidget(dxLayoutGroupFiltros);
    grupo->setObjectName(u"GrupoFiltrosVenda"_s);
    auto* linhas = new QVBoxLayout(grupo);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(4);
    // Each line wraps rather than widening the window.
    auto novaLinha = [linhas] {
        auto* linha = new TLayoutFluxo;
        linhas->addLayout(linha);
        return linha;
    };
    TLayoutFluxo* linha = novaLinha();
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    linha = novaLinha();
    linha->addWidget(ItemFiltro("LayoutItemProduto", u"Produto:"_s, ComboProduto));
    linha->addWidget(ItemFiltro("LayoutItemFornecedor", u"Fornecedor/ Representante:"_s, ComboFornecedorRepresentante));
    linha->addWidget(ItemFiltro("LayoutItemVendedor", u"Vendedor:"_s, ComboVendedores));
    FiltrosEmDuasLinhas(grupo, true);

    ActionEmitirNF = new QAction(u"Emitir NF"_s, this);
    ActionEmitirNF->setObjectName(u"ActionEmitirNF"_s);
    ActionEmitirNF->setVisible(false);

    // Without the permission the combo stays disabled, so the user cannot pick another
    // salesperson; PreencherFiltroPadrao passes on the same permission when it fills the default.
    ComboVendedores->setEnabled(consultaOutrosVendedores());
    FConfigurardorLookupComboBoxVendedor = new TConfiguradorLookupComboBoxVendedor(ComboVendedores);
    FComboSituacaoVenda = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoVenda>(ComboSituacao);
    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
    // The lookups are opened only when the product data set is not active yet, and before the two
    // combos below are bound to the module's data sets.
    if (!produtos->cdsProduto->Active())
        produtos->OpenLookups();
    TConfiguradorLookupComboBox::Executar(ComboProduto, produtos->cdsProduto, ocComboListaFixa);
    TConfiguradorLookupComboBox::Executar(ComboFornecedorRepresentante, produtos->cdsFornecedorRepresentanteLookup,
                                          ocComboListaFixa);

    // Style table read by EstiloVenda: the row is the status (0 for "A", 2 for "C", 1 for anything
    // else) and the column is 1 when the receipt was printed. Bold marks "A", gray text or
    // background arguments mark "C", underline marks the receipt. Cell [1][0] is left unset on
    // purpose of the lookup, which treats an empty style as no style.
    QFont negrito, sublinhado, negritoSublinhado;
    negrito.setBold(true);
    sublinhado.setUnderline(true);
    negritoSublinhado.setBold(true);
    negritoSublinhado.setUnderline(true);
    const QColor cinza(Qt::gray);
    FEstilos[0][0] = TGridStyle(std::nullopt, std::nullopt, negrito);
    FEstilos[0][1] = TGridStyle(std::nullopt, std::nullopt, negritoSublinhado);
    FEstilos[1][1] = TGridStyle(std::nullopt, std::nullopt, sublinhado);
    FEstilos[2][0] = TGridStyle(std::nullopt, cinza);
    FEstilos[2][1] = TGridStyle(std::nullopt, cinza, sublinhado);
}

TFormBaseVendaCon::~TFormBaseVendaCon()
{
    // The combo owns it, but its copy of the salespeople must go before the list's data.
    delete FConfigurardorLookupComboBoxVendedor;
    // Cleared because VendedorEscolhido tests this pointer before using it.
    FConfigurardorLookupComboBoxVendedor = nullptr;
}

// Gives null when the data module is absent or of another type, so callers that can run without a
// sales module have to test the result.
TDmBaseVendaClient* TFormBaseVendaCon::Venda() const { return qobject_cast<TDmBaseVendaClient*>(DataModule()); }

bool TFormBaseVendaCon::consultaOutrosVendedores() { return Autorizacao()->HasPermission(PermissaoOutrosVendedores, QString()); }

QString TFormBaseVendaCon::usuarioAtual() const { return TConfiguradorLookupComboBoxVendedor::UsuarioAtual(); }

// An empty string means that no configurator exists; otherwise the answer is whatever the
// configurator reports.
QString TFormBaseVendaCon::VendedorEscolhido() const
{
    return FConfigurardorLookupComboBoxVendedor ? FConfigurardorLookupComboBoxVendedor->VendedorEscolhido() : QString();
}

// Accepts null, in which case only the base class processing runs. The base runs first so that
// columns it may have made are found and reused here rather than created twice.
void TFormBaseVendaCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaCadastro::SetDataSet(Value);
    if (!Value)
        return;
    // Finds the column of a field, creating it only if the data set has that field. The result is
    // null when neither exists, which is why each use below is guarded.
    auto coluna = [this](const QString& campo) {
        TGridColumn* c = GridView->GetColumnByFieldName(campo);
        if (!c && DataSet()->FindField(campo)) {
            c = GridView->CreateColumn();
            c->SetFieldName(campo);
        }
        return c;
    };
    GridViewSituacao = coluna(u"SITUACAO"_s);
    GridViewTOTAL_PRODUTOS = coluna(u"TOTAL_PRODUTOS"_s);
    GridViewRECIBO_IMPRESSO = coluna(u"RECIBO_IMPRESSO"_s);
    if (GridViewSituacao) {
        GridViewSituacao->setObjectName(u"GridViewSituacao"_s);
        GridViewSituacao->SetCaption(u"Situação"_s);
        GridViewSituacao->SetVisible(true);
        GridViewSituacao->SetProperties(GetLookup().Obter<TDmVendaRepositorio>()->cxEditRepositoryImageComboBoxItemSituacao);
    }
    if (GridViewTOTAL_PRODUTOS)
        GridViewTOTAL_PRODUTOS->SetCaption(u"Total Produtos"_s);
    // Who sold it: the list is searched by salesperson.
    if (TGridColumn* vendedor = coluna(u"VENDEDOR_NOME"_s)) {
        vendedor->SetCaption(u"Vendedor"_s);
        vendedor->SetVisible(true);
    }
    // Kept out of view and out of the column customization; the receipt flag reaches the user as
    // underlined text through EstiloVenda.
    if (GridViewRECIBO_IMPRESSO) {
        GridViewRECIBO_IMPRESSO->SetCaption(u"Recibo Impresso"_s);
        GridViewRECIBO_IMPRESSO->SetVisible(false);
        GridViewRECIBO_IMPRESSO->SetVisibleForCustomization(false);
    }
    TGridSummary& sumario = GridView->DataController()->Summary();
    const QString formatoValor = u"R$ ,0.00;(R$ ,0.00)"_s;
    // The count checks keep a second call with another data set from adding the same summaries
    // again.
    if (sumario.DefaultGroupSummaryItemCount() == 0 && GridViewSituacao && GridViewTOTAL_PRODUTOS) {
        sumario.AddDefaultGroupSummaryItem(GridViewSituacao, skCount, u"0 Vendas"_s);
        sumario.AddDefaultGroupSummaryItem(GridViewTOTAL_PRODUTOS, skSum, formatoValor);
    }
    if (sumario.FooterSummaryItemCount() == 0 && GridViewTOTAL_PRODUTOS)
        sumario.AddFooterSummaryItem(GridViewTOTAL_PRODUTOS, skSum, formatoValor);
    // Users without the commission permission lose these columns altogether. Fields that the data
    // set lacks are skipped, so the list holds only valid pointers.
    if (!Autorizacao()->HasPermission(QString::fromLatin1(TDmBaseVendaClient::PermissaoVisualizarComissoes), QString())) {
        std::vector<TField*> comissoes;
        for (const QString& campo : {u"VALOR_OVER"_s, u"COMISSAO_AGENCIA"_s, u"RECEITAS"_s})
            if (TField* f = Value->FindField(campo))
                comissoes.push_back(f);
        RemoverColunas(GridView, comissoes);
    }
}

void TFormBaseVendaCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaCadastro::PreencherFiltroPadrao();
    FComboSituacaoVenda->PreencherFiltroPadrao();
    // The company helper is created on first use, here or in AdicionarCondicoes, whichever comes
    // first; later calls reset the existing one to its default.
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas));
    else
        FComboEmpresaHelper->PreencherFiltroPadrao();
    FConfigurardorLookupComboBoxVendedor->PreencherFiltroPadrao(consultaOutrosVendedores());
}

void TFormBaseVendaCon::DoAfterShow()
{
    TFormBaseConsultaCadastro::DoAfterShow();
    // The company filter is worth showing only when there is a choice: with one company, or before
    // the helper exists, it stays hidden.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper && FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
}

// Reports that records should be limited exactly when the period has neither restriction, as
// judged by the period frame itself.
bool TFormBaseVendaCon::LimitarRegistros() { return Periodo->Vazio(); }

// Requires a sales data module, because its fields and cdsVendas are used throughout. Each filter
// left open adds no condition of its own, while the salesperson access condition is requested on
// every search.
void TFormBaseVendaCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    TDmBaseVendaClient& v = *Venda();
    TQueryDataSet& ds = *v.cdsVendas;
    // Applied on every search, including those with a period filled in.
    ds.setLimit(LimiteVendas);
    Periodo->Validar(true);
    FComboSituacaoVenda->Validar();
    FComboSituacaoVenda->AdicionarCondicoes(ds, u"SITUACAO"_s);
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas));
    FComboEmpresaHelper->Validar();
    // With all companies selected no condition is needed. Otherwise the selection is read with
    // vsNaoValidar, since Validar has just run.
    if (!FComboEmpresaHelper->TodosSelecionado())
        ds.AddCondition(v.EMPRESA_ID, FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsNaoValidar));
    // Called even when no salesperson is chosen, because it also receives the current user and
    // carries the access rule; making it depend on the combo would drop that rule.
    v.AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(VendedorEscolhido(), usuarioAtual());
    // Both ends are inclusive and independent: a start of 10 March with no end gives only
    // DATA_VENDA >= 10 March.
    if (!Periodo->InicioVazio())
        ds.AddCondition(v.DATA_VENDA, qcMajorOrEqual, Periodo->DataInicio());
    if (!Periodo->FimVazio())
        ds.AddCondition(v.DATA_VENDA, qcLessOrEqual, Periodo->DataFim());
    // A null value and an empty string both count as no choice, here and for the supplier or
    // representative below.
    if (const QVariant produto = ComboProduto->Value(); !produto.isNull() && !produto.toString().isEmpty())
        v.AdicionarCondicaoFiltrarPorProduto(produto.toString());
    if (const QVariant pessoa = ComboFornecedorRepresentante->Value(); !pessoa.isNull() && !pessoa.toString().isEmpty())
        v.AdicionarCondicaoFiltrarPorFornecedorRepresentante(pessoa.toString());
}

// Returns null for a row that needs no special style. For example, "C" with a printed receipt
// gives [2][1], gray and underlined, while a status other than "A" or "C" without a receipt gives
// the empty [1][0] and so null.
const TGridStyle* TFormBaseVendaCon::EstiloVenda(const QString& Situacao, bool ReciboImpresso) const
{
    const int linha = Situacao == u"A"_s ? 0 : Situacao == u"C"_s ? 2 : 1;
    // Must stay a reference: the address returned points into FEstilos and remains valid while the
    // form lives, whereas a local copy would be gone on return.
    const TGridStyle& estilo = FEstilos[linha][ReciboImpresso ? 1 : 0];
    return estilo.Vazio() ? nullptr : &estilo;
}

void TFormBaseVendaCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                      TGridColumn* AItem, const TGridStyle*& AStyle)
{
    // Only data rows are looked up, since group rows have no sale of their own. AStyle is left
    // untouched when there is no special style, and the base class handler runs in every case.
    if (TDmBaseVendaClient* v = Venda(); v && ARecord.IsData()) {
        const TGridDataController* dc = Sender->DataController();
        if (const TGridStyle* estilo = EstiloVenda(dc->Value(ARecord.RecordIndex, v->SITUACAO).toString(),
                                                   dc->Value(ARecord.RecordIndex, v->RECIBO_IMPRESSO).toString() == u"1"_s))
            AStyle = estilo;
    }
    TFormBaseConsultaCadastro::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}
