/*
 * Lists the current company's pass-through statement lines and generates service invoices for
 * them. Each search goes through AdicionarCondicoes, which adds the filters and also stores the
 * choices they came from. ActionGerarNFExecute checks those stored choices, not the combos as they
 * stand, because the grid holds the result of the last search. SetDataSet must have run first: it
 * builds the view model behind the default generation, whose invoices come back through a callback
 * to MostrarNFsEmitidas.
 */
#include "imports/ui/FormCVCExtratoMasterCon.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/cxGridUtils.h"
#include "imports/CVCExtratoMasterViewModel.h"
#include "imports/DmExtratoCVC.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/ui/FormNotaFiscalCon.h"
#include "invoices/ui/NotaFiscalModule.h"
#include "platform/Field.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QMenu>
#include <QToolBar>

using namespace Qt::StringLiterals;

TFormCVCExtratoMasterCon::TFormCVCExtratoMasterCon(QWidget* parent) : TFormBaseCVCExtratoCon(parent)
{
    setObjectName(u"FormCVCExtratoMasterCon"_s);
    setWindowTitle(u"Master - Extrato"_s);
    ComboDataDe = new QComboBox;
    ComboDataDe->setObjectName(u"ComboDataDe"_s);
    ComboDataDe->addItems({u"Movimentação"_s, u"Embarque"_s});
    ComboSituacaoNF = new QComboBox;
    ComboSituacaoNF->setObjectName(u"ComboSituacaoNF"_s);
    // The position matters, not the text: AdicionarCondicoes and lerFiltrosNF test for 1
    // (generated) and 2 (not generated), so a new entry belongs at the end.
    ComboSituacaoNF->addItems({u"[ Todas ]"_s, u"Gerada"_s, u"Não gerada"_s});
    if (auto* linha = dynamic_cast<TLayoutFluxo*>(GrupoFiltros()->layout())) {
        linha->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
        linha->addWidget(ItemFiltro("LayoutItemSituacaoNF", u"Situação NF:"_s, ComboSituacaoNF));
    }
    // The master's lines are closed by their franchisees, not here.
    ActionFecharVendas->setVisible(false);

    ActionGerarNF = new QAction(u"Gerar Notas Fiscais"_s, this);
    ActionGerarNF->setObjectName(u"ActionGerarNF"_s);
    dxBarManagerBar1->addAction(ActionGerarNF);
    connect(ActionGerarNF, &QAction::triggered, this, [this] { Executar([this] { ActionGerarNFExecute(); }); });
    // The list comes in as a parameter, so a replacement needs no capture. The view model is
    // looked up at call time because SetDataSet can replace or drop it.
    FGerarNFs = [](TFormCVCExtratoMasterCon& Lista) {
        if (!Lista.FViewModel)
            throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
        Lista.FViewModel->GerarNFs();
    };
}

TFormCVCExtratoMasterCon::~TFormCVCExtratoMasterCon() = default;

// Index 1 selects the boarding date; any other index, also -1 for no selection, falls back to the
// movement date.
TField* TFormCVCExtratoMasterCon::CampoData() const
{
    return ComboDataDe->currentIndex() == 1 ? Extrato()->DATA_EMBARQUE : Extrato()->DATA_MOVIMENTACAO;
}

void TFormCVCExtratoMasterCon::SetDataSet(TQueryDataSet* Value)
{
    if (TDmExtratoCVC* e = Value ? Extrato() : nullptr)
        e->ConfigurarVisualizacaoMasterFranqueado();
    TFormBaseCVCExtratoCon::SetDataSet(Value);
    // Pass-through lines have neither a sale nor a deposit of their own.
    for (TGridColumn* c : {GridViewColumnSituacao, GridViewColumnDeposito})
        if (c)
            c->SetVisible(false);
    // The old view model goes on every call, so after a null dataset none is left and the default
    // generation refuses to run.
    FViewModel.reset();
    if (TDmExtratoCVC* e = Value ? Extrato() : nullptr) {
        FViewModel = std::make_unique<TCVCExtratoMasterViewModel>(*e);
        FViewModel->OnNFsEmitidas = [this](TDmNotaFiscal& NF) { MostrarNFsEmitidas(NF); };
    }
}

void TFormCVCExtratoMasterCon::MostrarNFsEmitidas(TDmNotaFiscal& NF)
{
    // The invoices are saved by now: without the invoice module there is just nothing to show.
    TNotaFiscalModule* modulo = TNotaFiscalModule::Instancia();
    if (!modulo)
        return;
    // Without the main window there is no tab to take the list.
    if (QWidget* lista = modulo->MostrarNFEmitidas(*NF.cdsNotaFiscal); lista && !lista->parent())
        delete lista;
}

// Keeps the state of the combos at search time. If the user searches with "Não gerada" and then
// picks "Gerada" without searching again, FSomenteNFNaoGerada stays true, which still describes
// the rows shown.
void TFormCVCExtratoMasterCon::lerFiltrosNF()
{
    FSomenteNFNaoGerada = ComboSituacaoNF->currentIndex() == 2;
    FDataPesquisada = ComboDataDe->currentIndex() == 1 ? TDataPesquisada::dpEmbarque : TDataPesquisada::dpMovimentacao;
}

void TFormCVCExtratoMasterCon::AdicionarCondicoes()
{
    TFormBaseCVCExtratoCon::AdicionarCondicoes();
    lerFiltrosNF();
    TDmExtratoCVC& e = *Extrato();
    TQueryDataSet& ds = *e.cdsCVCExtrato;
    // Index 0, "[ Todas ]", adds no invoice condition, so lines with and without an invoice both
    // come back.
    if (ComboSituacaoNF->currentIndex() == 1)
        ds.AddCondition(e.NOTA_FISCAL_ID, qcIsNotNull);
    else if (ComboSituacaoNF->currentIndex() == 2)
        ds.AddCondition(e.NOTA_FISCAL_ID, qcIsNull);
    ds.AddCondition(e.TIPO_MOVIMENTO_ID, qcEqual, TipoMovimentoMaster);
    ds.AddCondition(e.EMPRESA_ID, qcEqual, GetParamManager().CompanyID());
}

void TFormCVCExtratoMasterCon::ActionListUpdate()
{
    TFormBaseCVCExtratoCon::ActionListUpdate();
    // Repeated after the base update so that the action stays hidden whatever that update did to
    // it.
    ActionFecharVendas->setVisible(false);
    const TDmExtratoCVC* e = DataModule() ? Extrato() : nullptr;
    ActionGerarNF->setEnabled(e && e->cdsCVCExtrato->Active() && !e->cdsCVCExtrato->IsEmpty());
}

// With dpMovimentacao and DataEmbarque true, the text says that the search used "movimentação",
// that the invoices will use "embarque", and asks for a search by "embarque".
QString TFormCVCExtratoMasterCon::ValidarDataPesquisada(TDataPesquisada Pesquisada, bool DataEmbarque)
{
    if (DataEmbarque && Pesquisada == TDataPesquisada::dpMovimentacao)
        return MensagemDataPesquisada.arg(u"movimentação"_s, u"embarque"_s, u"embarque"_s);
    if (!DataEmbarque && Pesquisada == TDataPesquisada::dpEmbarque)
        return MensagemDataPesquisada.arg(u"embarque"_s, u"movimentação"_s, u"movimentação"_s);
    return {};
}

void TFormCVCExtratoMasterCon::ActionGerarNFExecute()
{
    // False until the first search, so generation is also refused before any search was made.
    if (!FSomenteNFNaoGerada)
        throw EValidationError(MensagemSomenteNaoGerada, ComboSituacaoNF);
    // A missing parameter counts as false, which makes the movement date the one the search must
    // have used.
    const bool embarque = GetParamManager().ValorOuPadrao(u"EmitirNFsMasterDataEmbarque"_s, false).toBool();
    if (const QString erro = ValidarDataPesquisada(FDataPesquisada, embarque); !erro.isEmpty())
        throw EValidationError(erro, ComboDataDe);
    if (!FGerarNFs)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    // An exception in the generation skips the refresh below and leaves the grid as it was.
    ExecutarComRegistrosSelecionados(GridView, [this] { FGerarNFs(*this); }, 0);
    // The generated lines carry their invoice now and leave a "Não gerada" search.
    AtualizarConsulta();
}
