/*
 * Extends the base CVC statement list with filters for sale situation and company and with two
 * popup actions. Default values go in through PreencherFiltroPadrao, and AdicionarCondicoes turns
 * the choices into conditions on cdsCVCExtrato. Opening a row leads to the sale's editor or to the
 * receipt, depending on linhaComVenda, which reads the dataset's current record. The company
 * helper is created on first need, so code that may run earlier checks it for null.
 */
#include "imports/ui/FormCVCExtratoCon.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/CheckComboHelper.h"
#include "forms/ui/LayoutFluxo.h"
#include "imports/DmExtratoCVC.h"
#include "imports/ui/ConfiguradorCheckComboSituacaoVendaCVC.h"
#include "imports/ui/FormCVCExtratoMan.h"
#include "platform/Field.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QAction>
#include <QLayout>
#include <QMenu>

#include <memory>

using namespace Qt::StringLiterals;

TFormCVCExtratoCon::TFormCVCExtratoCon(QWidget* parent) : TFormBaseCVCExtratoCon(parent)
{
    setObjectName(u"FormCVCExtratoCon"_s);
    ComboSituacaoVenda = new TCheckComboBox;
    ComboSituacaoVenda->setObjectName(u"ComboSituacaoVenda"_s);
    ComboSituacaoVenda->setMinimumWidth(150);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(160);
    // The items are added only when the filter group has a flow layout. Otherwise
    // LayoutItemEmpresa stays null, which is why DoAfterShow tests it.
    if (auto* linha = dynamic_cast<TLayoutFluxo*>(GrupoFiltros()->layout())) {
        linha->addWidget(ItemFiltro("LayoutItemSituacaoVenda", u"Situação da Venda:"_s, ComboSituacaoVenda));
        LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
        linha->addWidget(LayoutItemEmpresa);
    }
    FConfiguradorSituacao = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoVendaCVC>(ComboSituacaoVenda);

    ActionAbrirVenda = new QAction(u"Abrir Venda"_s, this);
    ActionAbrirVenda->setObjectName(u"ActionAbrirVenda"_s);
    ActionAbrirRecibo = new QAction(u"Abrir Recibo"_s, this);
    ActionAbrirRecibo->setObjectName(u"ActionAbrirRecibo"_s);
    // Both go in before the same action, so the menu reads "Abrir Venda", "Abrir Recibo" and then
    // ActionFecharVendas.
    dxBarPopupMenu->insertAction(ActionFecharVendas, ActionAbrirVenda);
    dxBarPopupMenu->insertAction(ActionFecharVendas, ActionAbrirRecibo);
    connect(ActionAbrirVenda, &QAction::triggered, this, [this] { Executar([this] { ActionAbrirVendaExecute(); }); });
    connect(ActionAbrirRecibo, &QAction::triggered, this, [this] { Executar([this] { ActionAbrirReciboExecute(); }); });
}

TFormCVCExtratoCon::~TFormCVCExtratoCon() = default;

// Safe to repeat: the helper is made once, by whichever of PreencherFiltroPadrao and
// AdicionarCondicoes comes first.
void TFormCVCExtratoCon::criarComboEmpresa()
{
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmExtratoCVC::ModuleIDExtratoCVC));
}

void TFormCVCExtratoCon::PreencherFiltroPadrao()
{
    TFormBaseCVCExtratoCon::PreencherFiltroPadrao();
    FConfiguradorSituacao->PreencherFiltroPadrao();
    // The first call creates the helper, and later ones have it restore its default selection.
    if (FComboEmpresaHelper)
        FComboEmpresaHelper->PreencherFiltroPadrao();
    else
        criarComboEmpresa();
}

void TFormCVCExtratoCon::DoAfterShow()
{
    TFormBaseCVCExtratoCon::DoAfterShow();
    // A choice among companies makes sense from two upwards: with one available the filter is
    // hidden, with two it is shown.
    if (LayoutItemEmpresa)
        LayoutItemEmpresa->setVisible(FComboEmpresaHelper && FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
}

void TFormCVCExtratoCon::AdicionarCondicoes()
{
    TFormBaseCVCExtratoCon::AdicionarCondicoes();
    TDmExtratoCVC& e = *Extrato();
    TQueryDataSet& ds = *e.cdsCVCExtrato;
    FConfiguradorSituacao->AdicionarCondicoes(ds, e.SITUACAO->FieldName());
    // A query may be built before the defaults were ever filled in, so the helper is ensured
    // before it is used.
    criarComboEmpresa();
    FComboEmpresaHelper->Validar();
    // With every company selected no condition is added, and the query is not narrowed by company.
    // The selection was validated just above, so reading it skips a second validation.
    if (!FComboEmpresaHelper->TodosSelecionado())
        ds.AddCondition(e.EMPRESA_ID, FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsNaoValidar));
}

bool TFormCVCExtratoCon::linhaComVenda() const
{
    // The tests run from the module to the open dataset to its rows, so the field is read only
    // when there is a record. An empty id counts as no sale, like a null one.
    TDmExtratoCVC* e = Extrato();
    return e && e->cdsCVCExtrato->Active() && !e->cdsCVCExtrato->IsEmpty() && !e->VENDA_ID->IsNull() &&
           !e->VENDA_ID->AsString().isEmpty();
}

void TFormCVCExtratoCon::ActionListUpdate()
{
    TFormBaseCVCExtratoCon::ActionListUpdate();
    // The open actions work on one record, so they disappear when several rows, or none, are
    // selected.
    const bool umaLinha = GridView->DataController()->SelectedRecordCount() == 1;
    ActionAbrirVenda->setVisible(umaLinha && linhaComVenda());
    ActionAbrirRecibo->setVisible(umaLinha);
}

void TFormCVCExtratoCon::AbrirRegistro(QObject* Sender)
{
    // While the list serves to pick a record, and for rows marked as deleted or without a sale,
    // the base behaviour applies.
    if (!Selecionando() && linhaComVenda() && Extrato()->EXCLUIDO->AsString() != u"1"_s) {
        ActionAbrirVendaExecute();
        return;
    }
    TFormBaseCVCExtratoCon::AbrirRegistro(Sender);
}

void TFormCVCExtratoCon::ActionAbrirVendaExecute()
{
    if (!linhaComVenda())
        return;
    auto* modulo =
        dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas)));
    // The cast yields null both when no module is found and when the one found cannot edit
    // entities; either way the user gets the "unavailable" message.
    if (!modulo)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    // A false result means there is nothing to reload, so the list and its position are left as
    // they are.
    if (modulo->Editar(Extrato()->VENDA_ID->AsString()))
        AtualizarConsulta();
}

void TFormCVCExtratoCon::ActionAbrirReciboExecute()
{
    TDmExtratoCVC* e = Extrato();
    if (!e || !e->cdsCVCExtrato->Active() || e->cdsCVCExtrato->IsEmpty())
        return;
    // Going straight to the base's edit avoids AbrirRegistro, which would open the sale for a
    // linked row. This is how the receipt of such a row can still be reached.
    TFormBaseCVCExtratoCon::EditarRegistro();
}
