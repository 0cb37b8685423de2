/*
 * Binds the deposit conference query to the base search grid and turns two filters, a period and a
 * closed-sales check box, into its conditions. The constructor hands the dataset to the grid
 * before it touches any column, because columns are then looked up by field name. Each search
 * gathers its conditions in AdicionarCondicoes. Opening a row passes its statement id to the
 * statement module's editor, and a saved edit runs the search again.
 */
#include "imports/ui/FormConferenciaDeposito.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/DmExtratoCVC.h"
#include "platform/Field.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

TFormConferenciaDeposito::TFormConferenciaDeposito(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormConferenciaDeposito"_s);
    setWindowTitle(u"Conferência Depósito"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    CheckBoxVendasFechadas = new QCheckBox(u"Somente Vendas Fechadas"_s);
    CheckBoxVendasFechadas->setObjectName(u"CheckBoxVendasFechadas"_s);
    auto* filtros = new QWidget(dxLayoutGroupFiltros);
    filtros->setObjectName(u"GrupoFiltrosConferenciaDeposito"_s);
    auto* linha = new TLayoutFluxo(filtros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(CheckBoxVendasFechadas);
    FiltrosEmDuasLinhas(filtros, true);

    FCVCConferenciaDeposito = TCustomDM::Criar<TDmCVCConferenciaDeposito>(this);
    TDmCVCConferenciaDeposito& c = *FCVCConferenciaDeposito;
    SetDataSet(c.cdsConferencia);
    // The statement id identifies a grid row; AbrirRegistro edits and finds the record again by
    // the same field.
    GridView->DataController()->SetKeyFieldNames(u"CVC_EXTRATO_ID"_s);
    GridView->OptionsView.Footer = true;
    TGridSummary& sumario = GridView->DataController()->Summary();
    // The lookup by field name can give null, so a total is added only for a column the grid
    // really has. The second half of the format serves negative sums: -50 shows as -R$ 50,00 with
    // Brazilian separators.
    for (TField* f : {c.DEPOSITO, c.DESCONTO, c.SALDO})
        if (TGridColumn* coluna = GridView->GetColumnByFieldName(f->FieldName()))
            sumario.AddFooterSummaryItem(coluna, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
    if (TGridColumn* vinculada = GridView->GetColumnByFieldName(c.VENDA_VINCULADA->FieldName())) {
        vinculada->setObjectName(u"GridViewColumnVendaVinculada"_s);
        vinculada->SetProperties(TDmRepositorioDx::Instance().cxEditRepositoryImageComboBoxItemValidacao);
        // The hint has three cases: a false value gives HintSemVenda, while true and null both
        // give an empty text. Null is tested first because toBool() would also turn it into false.
        vinculada->OnGetCellHint = [vinculada](TGridColumn*, const TGridRowInfo& Linha, QString& Texto) {
            const QVariant v = vinculada->GridView()->DataController()->Value(Linha.RecordIndex, vinculada->Field());
            Texto = !v.isNull() && !v.toBool() ? HintSemVenda : QString();
        };
    }
    if (TGridColumn* situacao = GridView->GetColumnByFieldName(c.SITUACAO->FieldName())) {
        situacao->setObjectName(u"GridViewColumnSituacao"_s);
        situacao->SetProperties(GetLookup().Obter<TDmVendaRepositorio>()->cxEditRepositoryImageComboBoxItemSituacao);
    }
}

void TFormConferenciaDeposito::PreencherFiltroPadrao()
{
    // The base fills its defaults first, so the check box set here has the last word.
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    CheckBoxVendasFechadas->setChecked(true);
}

void TFormConferenciaDeposito::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    // The period is validated before its dates are read, so the conditions below are built from a
    // checked range.
    Periodo->Validar(true);
    // An open end travels as a null QVariant instead of a date. With only the start filled in,
    // inicio holds that date and fim is null.
    const QVariant inicio = Periodo->InicioVazio() ? QVariant() : QVariant(Periodo->DataInicio());
    const QVariant fim = Periodo->FimVazio() ? QVariant() : QVariant(Periodo->DataFim());
    FCVCConferenciaDeposito->AdicionarCondicoes(inicio, fim, CheckBoxVendasFechadas->isChecked());
}

void TFormConferenciaDeposito::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    TQueryDataSet& ds = *FCVCConferenciaDeposito->cdsConferencia;
    if (!ds.Active() || ds.IsEmpty())
        return;
    // The cast gives null both when no module is found and when the one found is not an entity
    // module; either way the user gets the unavailable message.
    auto* modulo = dynamic_cast<IEntityModule*>(
        ModuleManager().FindModule(QString::fromLatin1(TDmExtratoCVC::ModuleIDExtratoCVC)));
    if (!modulo)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    // The id is copied out before the editor opens, because the new search reloads the dataset and
    // its current row can no longer be relied on. When Editar returns false nothing is searched
    // again and the grid stays as it was.
    const QString id = FCVCConferenciaDeposito->CVC_EXTRATO_ID->AsString().trimmed();
    if (!modulo->Editar(id))
        return;
    // The saved record may now have a sale: search again and stay on it.
    ActionPesquisarExecute();
    ds.Locate(FCVCConferenciaDeposito->CVC_EXTRATO_ID->FieldName(), id);
}
