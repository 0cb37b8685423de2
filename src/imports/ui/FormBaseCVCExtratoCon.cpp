/*
 * Common base for the CVC statement lists: it builds the period and status filters, turns them
 * into query conditions, prepares the grid columns and styles rows by exclusion and sale
 * situation. The data module reached through Extrato supplies the fields for the conditions, the
 * styles and the closing of sales. SetDataSet must have run for the grid columns to exist, and the
 * query is reloaded after actions that can change more than the focused row.
 */
#include "imports/ui/FormBaseCVCExtratoCon.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/CVCFechadorVendas.h"
#include "imports/DmExtratoCVC.h"
#include "platform/Field.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "shell/ui/ProgressoDX.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

TFormBaseCVCExtratoCon::TFormBaseCVCExtratoCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setWindowTitle(u"Extrato CVC"_s);
    // Obtained first because SetDataSet later takes the situation column's editor from this
    // repository.
    FVendaRepositorio = GetLookup().Obter<TDmVendaRepositorio>();

    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    CheckComboBoxStatus = new TCheckComboBox;
    CheckComboBoxStatus->setObjectName(u"CheckComboBoxStatus"_s);
    CheckComboBoxStatus->setMinimumWidth(120);
    // The order matters: position 0 is active and position 1 is excluded, and both
    // AdicionarCondicoes and PreencherFiltroPadrao address the items by these numbers.
    CheckComboBoxStatus->AdicionarItem(u"Ativo"_s);
    CheckComboBoxStatus->AdicionarItem(u"Excluido"_s);

    FGrupoFiltros = new QWidget(dxLayoutGroupFiltros);
    FGrupoFiltros->setObjectName(u"GrupoFiltrosExtratoCVC"_s);
    auto* linha = new TLayoutFluxo(FGrupoFiltros);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemStatus", u"Status:"_s, CheckComboBoxStatus));
    FiltrosEmDuasLinhas(FGrupoFiltros, true);

    ActionFecharVendas = new QAction(u"Fechar Vendas"_s, this);
    ActionFecharVendas->setObjectName(u"ActionFecharVendas"_s);
    dxBarPopupMenu->addAction(ActionFecharVendas);
    connect(ActionFecharVendas, &QAction::triggered, this, [this] { Executar([this] { ActionFecharVendasExecute(); }); });
}

TFormBaseCVCExtratoCon::~TFormBaseCVCExtratoCon() = default;

// Null while the form has no data module; a module of another type is a programming error and is
// reported with its class name.
TDmExtratoCVC* TFormBaseCVCExtratoCon::Extrato() const
{
    TCustomDM* dm = DataModule();
    if (!dm)
        return nullptr;
    auto* extrato = qobject_cast<TDmExtratoCVC*>(dm);
    DBHELPERS_ASSERT(extrato, u"O módulo da lista não é um extrato CVC: %1."_s.arg(QString::fromLatin1(dm->metaObject()->className())));
    return extrato;
}

TField* TFormBaseCVCExtratoCon::CampoData() const { return Extrato()->DATA_MOVIMENTACAO; }

void TFormBaseCVCExtratoCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaCadastro::SetDataSet(Value);
    // A null data set detaches the list, so there are no fields to build columns for.
    if (!Value)
        return;
    GridView->DataController()->SetKeyFieldNames(u"CVC_EXTRATO_ID"_s);
    // Reuses the grid's column for the field or creates one when the data set has that field.
    // Without either it returns null, which is why each block below tests its column before using
    // it.
    const auto coluna = [this, Value](const QString& Campo, const char* Nome) {
        TGridColumn* c = GridView->GetColumnByFieldName(Campo);
        if (!c && Value->FindField(Campo)) {
            c = GridView->CreateColumn();
            c->SetFieldName(Campo);
        }
        if (c)
            c->setObjectName(QString::fromLatin1(Nome));
        return c;
    };
    GridViewColumnSituacao = coluna(u"SITUACAO"_s, "GridViewColumnSituacao");
    if (GridViewColumnSituacao) {
        GridViewColumnSituacao->SetCaption(u"Situação"_s);
        GridViewColumnSituacao->SetVisible(true);
        GridViewColumnSituacao->SetProperties(FVendaRepositorio->cxEditRepositoryImageComboBoxItemSituacao);
    }
    GridViewColumnExcluido = coluna(u"EXCLUIDO"_s, "GridViewColumnExcluido");
    if (GridViewColumnExcluido) {
        // Hidden and also kept out of column customization, as the value is shown through the
        // struck-out row style instead.
        GridViewColumnExcluido->SetVisible(false);
        GridViewColumnExcluido->SetVisibleForCustomization(false);
    }
    GridViewColumnDeposito = coluna(u"DEPOSITO"_s, "GridViewColumnDeposito");
    if (GridViewColumnDeposito) {
        GridViewColumnDeposito->SetCaption(u"Depósito"_s);
        GridViewColumnDeposito->SetVisible(true);
    }
}

// The inherited conditions come first, then the record limit, the status and the period. An
// invalid period or an empty status choice stops the query with an error.
void TFormBaseCVCExtratoCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    TDmExtratoCVC& e = *Extrato();
    TQueryDataSet& ds = *e.cdsCVCExtrato;
    ds.setLimit(LimiteRegistros);
    Periodo->Validar(true);
    const bool ativos = CheckComboBoxStatus->Marcado(0);
    const bool excluidos = CheckComboBoxStatus->Marcado(1);
    // With neither status checked the group below would be empty and put no restriction on the
    // rows, so the user is asked to choose.
    if (!ativos && !excluidos)
        throw EValidationError(MensagemSelecioneStatus, CheckComboBoxStatus);
    // With both checked the group reads EXCLUIDO = 0 or EXCLUIDO = 1; joined by "and", the two
    // would match no row.
    ds.AddGroupConditionsOR([&] {
        if (ativos)
            ds.AddCondition(e.EXCLUIDO, qcEqual, u"0"_s);
        if (excluidos)
            ds.AddCondition(e.EXCLUIDO, qcEqual, u"1"_s);
    });
    TField* data = CampoData();
    // Each end of the period is optional and inclusive: with only a start date, rows from that day
    // on are listed with no upper bound.
    if (!Periodo->InicioVazio())
        ds.AddCondition(data, qcMajorOrEqual, Periodo->DataInicio());
    if (!Periodo->FimVazio())
        ds.AddCondition(data, qcLessOrEqual, Periodo->DataFim());
}

void TFormBaseCVCExtratoCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaCadastro::PreencherFiltroPadrao();
    CheckComboBoxStatus->setMarcado(0, true);
    CheckComboBoxStatus->setMarcado(1, false);
}

bool TFormBaseCVCExtratoCon::PossuiFiltro()
{
    // The status choice does not count as a filter, nor does a search text made only of spaces.
    return !Periodo->Vazio() || !EditPesquisar->text().trimmed().isEmpty();
}

bool TFormBaseCVCExtratoCon::EditarRegistro()
{
    // Read before the editor opens, so the decision below rests on the type the row had then,
    // whatever row or value is current afterwards.
    const int tipo = Extrato()->TIPO_MOVIMENTO_ID->AsInteger();
    const bool editado = TFormBaseConsultaCadastro::EditarRegistro();
    // A balance, a write-off or an additional sale changes the other rows of its receipt.
    if (TipoAtualizaLista(tipo))
        AtualizarConsulta();
    return editado;
}

// Combines two marks: "1" in Excluido strikes the row out, while situation "A" makes it bold and
// "C" grey. So "1" with "A" gives bold struck out, "0" with "C" plain grey, and "0" with another
// situation gives null, meaning no style of its own. An empty Excluido gives null whatever the
// situation.
const TGridStyle* TFormBaseCVCExtratoCon::EstiloLinha(const QString& Excluido, const QString& Situacao)
{
    if (Excluido.isEmpty())
        return nullptr;
    TDmRepositorioDx& estilos = TDmRepositorioDx::Instance();
    const bool excluido = Excluido == u"1"_s;
    const TGridStyle* estilo = excluido ? &estilos.cxStyleRiscado : nullptr;
    if (Situacao == u"A"_s)
        estilo = excluido ? &estilos.cxStyleNegritoRiscado : &estilos.cxStyleNegrito;
    else if (Situacao == u"C"_s)
        estilo = excluido ? &estilos.cxStyleCinzaRiscado : &estilos.cxStyleCinza;
    return estilo;
}

void TFormBaseCVCExtratoCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                           TGridColumn* AItem, const TGridStyle*& AStyle)
{
    // Rows that hold no data, such as group rows, and a form without a data module skip the
    // statement styles.
    if (TDmExtratoCVC* e = Extrato(); e && ARecord.IsData()) {
        const TGridDataController* dc = Sender->DataController();
        // AStyle is replaced only when the row has a style of its own, so a value set by the
        // caller survives for ordinary rows.
        if (const TGridStyle* estilo = EstiloLinha(dc->Value(ARecord.RecordIndex, e->EXCLUIDO).toString(),
                                                   dc->Value(ARecord.RecordIndex, e->SITUACAO).toString()))
            AStyle = estilo;
    }
    // The inherited handler runs last and receives the style chosen above.
    TFormBaseConsultaCadastro::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

void TFormBaseCVCExtratoCon::ActionFecharVendasExecute()
{
    TDmExtratoCVC& e = *Extrato();
    TGridDataController* dc = GridView->DataController();
    // The key of the focused row is kept because the reload below loses the position; with no
    // focused row it stays null and no search is made.
    const QVariant focado = dc->FocusedRecordIndex() >= 0
                                ? dc->Value(dc->FocusedRecordIndex(), e.CVC_EXTRATO_ID)
                                : QVariant();
    TFormProgressoDX::Executar([&](TFormProgressoDX& Progresso) {
        // The two callbacks link the closer to the progress window: the first moves the position,
        // the second starts a stage with its text, maximum and starting position.
        TFechadorVendas fechador([&](int Posicao) { Progresso.AtualizarProgresso(Posicao); },
                                 [&](const QString& Texto, int Maximo, int Posicao) {
                                     Progresso.ConfigurarProgresso(Texto, Maximo, Posicao);
                                 });
        TCVCExtratoFechadorVendas::FecharVendas(e, fechador);
    });
    // Closing sales can change many rows, so the list is queried again before the earlier row is
    // looked up by its key.
    AtualizarConsulta();
    if (!focado.isNull())
        e.cdsCVCExtrato->Locate(e.CVC_EXTRATO_ID->FieldName(), focado);
}
