/*
 * Builds a sales-by-product report form on top of its base, adding a row of three filters and an
 * e-mail action. The constructor creates the combos, hands the two state combos to helper objects,
 * and calls Inicializar once all of it exists. When a query is prepared, AdicionarCondicoes checks
 * the state selections, lets the base add its conditions and then adds its own to the same data
 * set. The e-mail action works on the grid and data set that the query fills.
 */
#include "invoices/ui/FormVendasPorProduto.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/ui/EnviadorDeEmail.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoProduto.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoVenda.h"
#include "shell/VisualModule.h"

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {
const QString SelecioneUmaSituacao = u"Selecione uma situação."_s;
} // namespace

TFormVendasPorProduto::TFormVendasPorProduto(QWidget* parent) : TFormBaseVendasPorProduto(parent)
{
    setObjectName(u"FormVendasPorProduto"_s);
    ComboSituacaoVenda = new TCheckComboBox;
    ComboSituacaoVenda->setObjectName(u"ComboSituacaoVenda"_s);
    ComboSituacaoVenda->setMinimumWidth(150);
    ComboSituacaoProduto = new TCheckComboBox;
    ComboSituacaoProduto->setObjectName(u"ComboSituacaoProduto"_s);
    ComboSituacaoProduto->setMinimumWidth(130);
    ComboOperacaoPropria = new TDisplayEmptyLookupComboBox;
    ComboOperacaoPropria->setObjectName(u"ComboOperacaoPropria"_s);
    ComboOperacaoPropria->setMinimumWidth(180);
    auto* linha = new TLayoutFluxo;
    linha->addWidget(ItemFiltro("LayoutItemSituacaoVenda", u"Situação Venda:"_s, ComboSituacaoVenda));
    linha->addWidget(ItemFiltro("LayoutItemSituacaoProduto", u"Situação Produto:"_s, ComboSituacaoProduto));
    linha->addWidget(ItemFiltro("LayoutItemOperacaoPropria", u"Operação própria:"_s, ComboOperacaoPropria));
    // The new row joins the base's filter rows, which needs LinhaFiltros to have a box layout;
    // with another kind the cast gives null and the row is not placed.
    if (auto* linhas = qobject_cast<QBoxLayout*>(LinhaFiltros->layout()))
        linhas->addLayout(linha);
    FSituacaoVenda = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoVenda>(ComboSituacaoVenda);
    FSituacaoProduto = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoProduto>(ComboSituacaoProduto);
    // The own operations of the agency, from a copy of the products the other filters leave alone.
    TDmProduto* operacoes = GetLookup().Copiar<TDmProduto>(this);
    operacoes->cdsProduto->setFilter(u"TIPO = 'OP'"_s);
    operacoes->cdsProduto->setFiltered(true);
    TConfiguradorLookupComboBox::Executar(ComboOperacaoPropria, operacoes->cdsProduto, ocComboListaFixa);
    // With the cancellation date every product state is wanted.
    connect(ComboDataDe, &QComboBox::currentIndexChanged, this, [this](int indice) {
        // The 3 is a position in the base's date combo, and AdicionarCondicoes tests the same
        // number. Reordering that combo's items means changing both places.
        if (indice == 3)
            FSituacaoProduto->SelecionarOpcaoTodas();
    });

    ActionEnviarEmail = new QAction(u"Enviar e-mail ao pagante"_s, this);
    ActionEnviarEmail->setObjectName(u"ActionEnviarEmail"_s);
    dxBarManagerBar1->addAction(ActionEnviarEmail);
    connect(ActionEnviarEmail, &QAction::triggered, this, [this] { Executar([this] { EnviarEmail(); }); });
    // Runs last because the overrides below use the combos and both state helpers, which are null
    // until this constructor has made them.
    Inicializar();
}

void TFormVendasPorProduto::PreencherFiltroPadrao()
{
    TFormBaseVendasPorProduto::PreencherFiltroPadrao();
    FSituacaoVenda->PreencherFiltroPadrao();
    FSituacaoProduto->PreencherFiltroPadrao();
    ComboOperacaoPropria->setValue(QVariant());
}

bool TFormVendasPorProduto::PossuiFiltroAlemDoPeriodo() const
{
    // A null or blank value counts as no filter, so the cleared combo that PreencherFiltroPadrao
    // leaves does not pass for one.
    const QVariant operacao = ComboOperacaoPropria->Value();
    return TFormBaseVendasPorProduto::PossuiFiltroAlemDoPeriodo() ||
           (!operacao.isNull() && !operacao.toString().trimmed().isEmpty());
}

void TFormVendasPorProduto::AdicionarCondicoes()
{
    // Repeats what the date combo's handler did, since the user may have unticked states after
    // choosing that date.
    if (ComboDataDe->currentIndex() == 3)
        FSituacaoProduto->SelecionarOpcaoTodas();
    // Both checks come before the base adds anything, so a throw leaves no conditions from this
    // call behind. The error carries the combo it refers to.
    if (FSituacaoVenda->Selecionadas(TValidarSelecionadas::vsNaoValidar).isEmpty())
        throw EValidationError(SelecioneUmaSituacao, ComboSituacaoVenda);
    if (FSituacaoProduto->Selecionadas(TValidarSelecionadas::vsNaoValidar).isEmpty())
        throw EValidationError(SelecioneUmaSituacao, ComboSituacaoProduto);
    TFormBaseVendasPorProduto::AdicionarCondicoes();
    TDmVendasPorProduto& v = *VendasPorProduto();
    TQueryDataSet& ds = *v.cdsVendasProdutos;
    if (const QVariant operacao = ComboOperacaoPropria->Value(); !operacao.isNull() && !operacao.toString().isEmpty())
        ds.AddCondition(v.OPERACAO_PROPRIA_ID, qcEqual, operacao.toString());
    FSituacaoVenda->AdicionarCondicoes(ds, v.SITUACAO->FieldName());
    FSituacaoProduto->AdicionarCondicoes(ds, v.STATUS);
}

void TFormVendasPorProduto::ActionListUpdate()
{
    TFormBaseVendasPorProduto::ActionListUpdate();
    // The action is tested for null because it is created near the end of the constructor. It is
    // enabled while the data set is open and has rows.
    if (ActionEnviarEmail)
        ActionEnviarEmail->setEnabled(DataSet() && DataSet()->Active() && !DataSet()->IsEmpty());
}

void TFormVendasPorProduto::EnviarEmail()
{
    // Lives on the stack, so it is gone when Enviar returns. The three field names tell it which
    // columns hold the payer's name, address and id.
    TEnviadorDeEmail enviador(this);
    enviador.GridView = GridView;
    enviador.DataSet = DataSet();
    enviador.CampoNome = u"PAGANTE"_s;
    enviador.CampoEmail = u"EMAIL"_s;
    enviador.CampoPessoaID = u"PAGANTE_ID"_s;
    // Gives null when the module is not a TVisualModule.
    enviador.Module = dynamic_cast<TVisualModule*>(Module());
    enviador.Enviar();
}
