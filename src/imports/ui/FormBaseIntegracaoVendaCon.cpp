/*
 * Provides the common part of the booking lookup screens: a read-only grid bound to the module's
 * cdsVendas, and the action that refills it. ActionConsultarExecute clears the dataset, calls the
 * descendant's Consultar and, if rows came back, moves the focus to the grid. The status field of
 * each row decides its document text and whether it is bold. SetDataModule must run before the
 * screen is shown or a query starts, as both assert that the module is there.
 */
#include "imports/ui/FormBaseIntegracaoVendaCon.h"

#include "data/CursorEspera.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "imports/DmBaseIntegracao.h"
#include "platform/Field.h"

#include <QAction>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Restores the query action and the cursor on every way out of a query.
class TConsultaEmAndamento
{
public:
    // Qt ignores a trigger on a disabled action, so a second click or a date change during the
    // query does not start another one.
    explicit TConsultaEmAndamento(QAction* Acao) : FAcao(Acao) { FAcao->setEnabled(false); }
    ~TConsultaEmAndamento() { FAcao->setEnabled(true); }
    // A copy would enable the action again when it was destroyed, while the first query might
    // still be running.
    TConsultaEmAndamento(const TConsultaEmAndamento&) = delete;
    TConsultaEmAndamento& operator=(const TConsultaEmAndamento&) = delete;

private:
    QAction* FAcao;
    TCursorEspera FEspera;
};

} // namespace

TFormBaseIntegracaoVendaCon::TFormBaseIntegracaoVendaCon(QWidget* parent) : TFormBaseIntegracao(parent)
{
    setObjectName(u"FormBaseIntegracaoVendaCon"_s);
    resize(Escalar(600), Escalar(420));
    FActionConsultar = new QAction(u"Consultar"_s, this);
    FActionConsultar->setObjectName(u"ActionConsultar"_s);
    // Qt does not support exceptions passing through a slot, so whatever the query lets out is
    // dealt with here.
    connect(FActionConsultar, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionConsultarExecute(); }); });

    FGrid = new TGrid(TabDetalhes());
    FGrid->setObjectName(u"Grid"_s);
    FGrid->setMinimumHeight(Escalar(200));
    FGridView = FGrid->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridView"_s);
    FGrid->CreateLevel()->SetGridView(FGridView);
    TGridTableView& v = *FGridView;
    v.OptionsView.GroupByBox = false;
    v.OptionsView.ColumnAutoWidth = true;
    v.OptionsData.Inserting = false;
    v.OptionsData.Editing = false;
    v.OptionsData.Deleting = false;
    v.OptionsCustomize.ColumnGrouping = false;

    const auto coluna = [&v](const QString& Nome, const QString& Campo, const QString& Titulo) {
        TGridColumn* c = v.CreateColumn();
        c->setObjectName(Nome);
        c->SetFieldName(Campo);
        c->SetCaption(Titulo);
        return c;
    };
    FColumnDocumento = coluna(u"GridViewColumnDocumento"_s, u"Documento"_s, u"Documento"_s);
    FColumnPassageiro = coluna(u"GridViewColumnPassageiro"_s, u"Passageiro"_s, u"Passageiro"_s);
    // Hidden until a query returns rows and the module says that passengers are to be shown.
    FColumnPassageiro->SetVisible(false);
    FColumnData = coluna(u"GridViewColumnData"_s, u"Data"_s, u"Data"_s);
    FColumnStatus = coluna(u"GridViewColumnStatus"_s, u"Status"_s, u"Status"_s);
    FColumnStatus->SetVisible(false);
    // The user cannot bring this column back either; its value reaches the screen through the
    // document's text and the bold style.
    FColumnStatus->SetVisibleForCustomization(false);

    // The module is asked for on each call rather than captured, so the handler follows a later
    // SetDataModule and leaves the text alone while there is none.
    FColumnDocumento->OnGetDisplayText = [this](TGridColumn*, int Registro, QString& Texto) {
        TDmBaseIntegracao* dm = DataModule();
        if (!dm)
            return;
        Texto = TextoDocumento(Texto, FGridView->DataController()->Value(Registro, dm->VendasStatus).toInt());
    };
    v.Styles.OnGetContentStyle = [this](TGridTableView* Sender, const TGridRowInfo& Linha, TGridColumn*,
                                        const TGridStyle*& Estilo) {
        TDmBaseIntegracao* dm = DataModule();
        if (dm && Linha.IsData() &&
            StatusEmNegrito(Sender->DataController()->Value(Linha.RecordIndex, dm->VendasStatus).toInt()))
            Estilo = &TDmRepositorioDx::Instance().cxStyleNegrito;
    };
    v.OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& Linha, TGridColumn*, bool& Tratado) {
        // Rows that hold no record, such as group rows, are left to the grid; on a record a double
        // click does the same as OK.
        if (!Linha.IsData())
            return;
        Tratado = true;
        ActionOK()->trigger();
    };

    LayoutDetalhes()->insertRow(0, FGrid);
}

TFormBaseIntegracaoVendaCon::~TFormBaseIntegracaoVendaCon()
{
    // The dataset belongs to the module's side, so the controller lets go of it while the view
    // still exists; the child widgets are destroyed after this body.
    FGridView->DataController()->SetDataSet(nullptr);
}

QString TFormBaseIntegracaoVendaCon::TextoDocumento(const QString& Documento, int Status)
{
    // The first entry only fills index 0, so that a status from 1 to 4 can index the table
    // directly.
    static const QString textos[] = {QString(), u"Já importado"_s, u"Reemissão"_s, u"Reemissão - Já importado"_s,
                                     u"Cadastrado manualmente"_s};
    // Any status outside the table shows the plain document: "123" with status 2 becomes "123
    // (Reemissão)", while 0 or 5 leaves "123".
    if (Status < 1 || Status > 4)
        return Documento;
    // Both parts are replaced in one call, so a document that itself contains "%2" is not expanded
    // a second time.
    return u"%1 (%2)"_s.arg(Documento, textos[Status]);
}

void TFormBaseIntegracaoVendaCon::SetDataModule(TDmBaseIntegracao* Value)
{
    TFormBaseIntegracao::SetDataModule(Value);
    // The module is dereferenced here, so null is not a valid argument.
    FGridView->DataController()->SetDataSet(Value->cdsVendas);
}

void TFormBaseIntegracaoVendaCon::ActionConsultarExecute()
{
    DBHELPERS_ASSERT(DataModule(), u"O módulo da integração não foi informado."_s);
    const TConsultaEmAndamento andamento(FActionConsultar);
    TQueryDataSet& vendas = *DataModule()->cdsVendas;
    if (!vendas.Active())
        vendas.OpenEmpty();
    // Old rows go before the query runs, so one that fails leaves an empty list and not the
    // previous result.
    vendas.EmptyDataSet();
    Consultar();
    // Without rows the focus stays out of the grid and the passenger column keeps its last state.
    if (vendas.IsEmpty())
        return;
    FColumnPassageiro->SetVisible(DataModule()->ExibirPassageiros());
    FGridView->DataController()->GotoFirst();
    if (FGrid->isVisible())
        FGrid->setFocus();
}

void TFormBaseIntegracaoVendaCon::ValidarEntradas()
{
    TFormBaseIntegracao::ValidarEntradas();
    TDmBaseIntegracao* dm = DataModule();
    // The order matters: each test makes the next one valid, from having a module, through an open
    // dataset with rows, to a focused record.
    if (!dm || !dm->cdsVendas->Active() || dm->cdsVendas->IsEmpty() ||
        FGridView->DataController()->FocusedRecordIndex() < 0)
        throw EValidationError(MensagemSelecione);
}

void TFormBaseIntegracaoVendaCon::showEvent(QShowEvent* event)
{
    TFormBaseIntegracao::showEvent(event);
    // Read at each showing, so the label may be set after construction; an empty one keeps the
    // "Documento" caption.
    if (!LabelDocumento().isEmpty())
        FColumnDocumento->SetCaption(LabelDocumento());
}

void TFormBaseIntegracaoVendaCon::DoAfterShow()
{
    TFormBaseIntegracao::DoAfterShow();
    DBHELPERS_ASSERT(DataModule(), u"O módulo da integração não foi informado."_s);
    FocarFiltro();
}

void TFormBaseIntegracaoVendaCon::CampoFiltroEnter()
{
    ButtonOK()->setDefault(false);
}

void TFormBaseIntegracaoVendaCon::CampoFiltroExit()
{
    ButtonOK()->setDefault(true);
}

void TFormBaseIntegracaoVendaCon::ValidarResultado(const QString& Mensagem)
{
    TDmBaseIntegracao* dm = DataModule();
    // An empty list is an error unless the callback says that warnings were already shown. With no
    // callback set, the error is raised.
    if (dm && dm->cdsVendas->IsEmpty() && !(OnRetornouAvisos && OnRetornouAvisos()))
        throw EValidationError(Mensagem);
}
