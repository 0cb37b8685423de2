/*
 * Processes bank return files for a chosen account and shows the resulting rows in a grid. The
 * constructor binds the dataset of FDm to the grid and installs the callbacks through which the
 * processing asks the user or warns. ProcessarArquivo checks the account and default categories,
 * obtains the files, runs FDm->Processar and reports the outcome. The rows then stay in the grid,
 * where invalid ones carry their error as a hint and a row linked to an entry can open it. The
 * bank fee column follows the selected account.
 */
#include "billing/ui/FormProcessarRetorno.h"

#include "billing/ProcessarRetornoDataClient.h"
#include "billing/ui/FormProcessarRetornoLancamentoLiquidado.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/ConfiguradorColunaValido.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "payments/ui/ConfiguradoresPagamentoVenda.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/EventosAnalytics.h"
#include "shell/IntegradorAnalytics.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

// FDm is created before the body runs and is owned by the form; the grid and the callbacks below
// work on it through plain pointers and references.
TFormProcessarRetorno::TFormProcessarRetorno(QWidget* parent)
    : TFormBaseConsultaGrid(parent), FDm(std::make_unique<TDmProcessarRetorno>())
{
    setObjectName(u"FormProcessarRetorno"_s);
    setWindowTitle(u"Processar Retorno"_s);
    ComboConta = new TLookupComboBox;
    ComboConta->setObjectName(u"ComboConta"_s);
    ComboConta->setMinimumWidth(280);
    QWidget* linhaFiltros = nullptr;
    QHBoxLayout* linha = GridListaFinanceira::NovaLinhaFiltros(dxLayoutGroupFiltros, u"GrupoFiltrosRetorno"_s, linhaFiltros);
    linha->addWidget(ItemFiltro("LayoutItemConta", u"Conta:"_s, ComboConta));
    linha->addStretch(1);
    LayoutGrupoFiltros->insertWidget(0, linhaFiltros, 1);
    // Nothing to search: the rows come from the files.
    ActionPesquisar->setVisible(false);
    // The button is a widget inside the toolbar, so its visibility is controlled by the action
    // that holds it. That action is found by comparing widgets, and hiding the button alone would
    // not be enough.
    for (QAction* a : dxBarManagerBar1->actions())
        if (dxBarManagerBar1->widgetForAction(a) == dxBarButton5)
            a->setVisible(false);
    if (LayoutItemEditPesquisar)
        LayoutItemEditPesquisar->hide();

    TDmProcessarRetorno& d = *FDm;
    SetDataSet(d.cdsRetorno.get());
    GridView->OptionsView.Footer = true;
    // The columns are fitted to the window: the dates weigh more so that they keep their year.
    GridListaFinanceira::Larguras(GridView, {{"BoletoNumero", 80}, {"NossoNumero", 105}, {"Pessoa", 160}, {"Descricao", 160},
                                             {"DataOcorrencia", 100}, {"Ocorrencia", 160}, {"DescricaoOcorrencia", 150},
                                             {"DataCredito", 100}, {"ValorCredito", 105}, {"Acrescimo", 85},
                                             {"Desconto", 85}, {"TaxaBanco", 85}, {"Valido", 50}});
    // The four amount columns are totalled in the footer; a name without a column is skipped.
    TGridSummary& somas = GridView->DataController()->Summary();
    for (const char* campo : {"ValorCredito", "Acrescimo", "Desconto", "TaxaBanco"})
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(campo)))
            somas.AddFooterSummaryItem(c, skSum, u",0.00;-,0.00"_s);
    if (TGridColumn* valido = GridView->GetColumnByFieldName(u"Valido"_s)) {
        TConfiguradorColunaValido::Configurar(valido);
        // Moves the validity mark to the last position, whatever the field order in the dataset.
        valido->SetIndex(GridView->ColumnCount() - 1);
        // The hint reads the error text of the row under the pointer by its record index, not from
        // the dataset's current row, which may be another one.
        valido->OnGetCellHint = [this](TGridColumn*, const TGridRowInfo& r, QString& texto) {
            texto = GridView->DataController()->Value(r.RecordIndex, FDm->Erro).toString();
        };
    }

    ActionProcessarArquivo = new QAction(u"Processar Arquivo"_s, this);
    ActionProcessarArquivo->setObjectName(u"ActionProcessarArquivo"_s);
    dxBarManagerBar1->addAction(ActionProcessarArquivo);
    connect(ActionProcessarArquivo, &QAction::triggered, this, [this] { Executar([this] { ProcessarArquivo(); }); });
    ActionAbrirLancamento = new QAction(u"Abrir Lançamento"_s, this);
    ActionAbrirLancamento->setObjectName(u"ActionAbrirLancamento"_s);
    dxBarManagerBar1->addAction(ActionAbrirLancamento);
    connect(ActionAbrirLancamento, &QAction::triggered, this, [this] { Executar([this] { AbrirLancamento(); }); });

    TConfiguradorLookupComboBoxContaCobranca::Configurar(ComboConta, QString::fromLatin1(ModuleIDProcessarRetorno),
                                                         TTipoRegistroCobranca::trcExcetoFintechs);
    // Connected after the combo is configured, so the configuration itself does not trigger it.
    // Each later change of account decides anew whether the fee column is shown.
    connect(ComboConta, &TLookupComboBox::valueChanged, this, [this] { Executar([this] { AtualizarColunaTaxaBanco(); }); });

    // Called while Processar is running, to let the user decide about an entry that is already
    // settled. The wait cursor set by ProcessarArquivo is taken off for the dialog and put back
    // afterwards; the two calls must stay paired, because override cursors form a stack and
    // ProcessarArquivo removes one at its end. The choice is read before the dialog goes out of
    // scope.
    d.OnLancamentoLiquidado = [this](TOpcaoUsuarioRetorno& Opcao) {
        TFormProcessarRetornoLancamentoLiquidado dialogo(*FDm, this);
        QApplication::restoreOverrideCursor();
        dialogo.exec();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Opcao = dialogo.Opcao();
    };
    // The message arrives as one string and is split into title and text before it is shown.
    d.OnAlerta = [](const QString& Mensagem) {
        QString titulo = Mensagem, texto;
        TMensagem::SepararTituloMensagem(titulo, texto);
        TMensagem::Alerta(titulo, texto);
    };
}

TFormProcessarRetorno::~TFormProcessarRetorno() = default;

// The column's state is set again on showing, as the account may have been filled in without a
// change signal.
void TFormProcessarRetorno::FormShow()
{
    TFormBaseConsultaGrid::FormShow();
    AtualizarColunaTaxaBanco();
}

// Shows the fee column only when an account is chosen, the accounts dataset is open, the account
// is found in it and its fee is above zero. A fee of 2.50 shows the column; 0.00 or no account
// hides it. Locate must come before the fee is read, since it moves the dataset to the account's
// row.
void TFormProcessarRetorno::AtualizarColunaTaxaBanco()
{
    TGridColumn* taxa = GridView->GetColumnByFieldName(u"TaxaBanco"_s);
    if (!taxa)
        return;
    bool cobra = false;
    const QString conta = ComboConta->Value().toString();
    TDmContaCobrancaClient& contas = FDm->ContaCobranca();
    if (!conta.isEmpty() && contas.cds->Active() && contas.cds->Locate(u"CONTA_COBRANCA_ID"_s, conta))
        cobra = contas.TAXA_BANCO->AsCurrency() > Currency();
    taxa->SetVisible(cobra);
}

// The checks run before files are chosen, so a missing account or category stops the work before
// anything is read. Cancelling the selection ends it silently.
void TFormProcessarRetorno::ProcessarArquivo()
{
    const QString conta = ComboConta->Value().toString();
    if (conta.isEmpty())
        throw EValidationError(u"Selecione a conta que deseja processar retorno."_s, ComboConta);
    TParamManager& p = GetParamManager();
    // Both default categories are required, even if the files turn out to hold no surcharge or
    // discount.
    if (p.GetParamValue(u"CategoriaPadraoAcrescimo"_s).toString().isEmpty() ||
        p.GetParamValue(u"CategoriaPadraoDesconto"_s).toString().isEmpty())
        throw EValidationError(
            u"Categorias padrão para acréscimo e desconto precisam ser definidas antes de processar retornos."_s);
    // When OnEscolherArquivos is set it supplies the files in place of the dialog; the steps after
    // it are the same for both sources.
    const QStringList arquivos = OnEscolherArquivos
                                     ? OnEscolherArquivos(this)
                                     : QFileDialog::getOpenFileNames(this, u"Selecione os arquivos retorno"_s);
    if (arquivos.isEmpty())
        return;
    // A file counts as already processed when its path contains .processado in any letter case.
    // The question comes up once for each such file, and a single no cancels the whole selection:
    // with three files and a refusal on the second, none is processed.
    for (const QString& a : arquivos)
        if (a.contains(u".processado"_s, Qt::CaseInsensitive) &&
            !TPergunta::Perguntar(u"Este arquivo de retorno já foi processado anteriormente. Deseja processá-lo "
                                  "novamente?"_s))
            return;
    GridView->DataController()->BeginUpdate();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool salvo = false;
    {
        // The guard undoes the wait cursor and the grid's update lock even when Processar throws;
        // without it the grid could stay frozen. The inner block makes it run before the messages
        // below, so they appear with the normal cursor and an updated grid.
        const auto fim = qScopeGuard([this] {
            QApplication::restoreOverrideCursor();
            GridView->DataController()->EndUpdate();
            AtualizarColunaTaxaBanco();
        });
        salvo = FDm->Processar(conta, arquivos);
    }
    // Runs even when nothing was saved, since the rows in the grid may have changed and the
    // actions depend on the current one.
    AgendarAtualizacaoAcoes();
    if (!salvo)
        return;
    TIntegradorAnalytics::Instance().RegistrarEventoUsuarioEmpresa(TEventosAnalytics::boleto_processado_retorno_at,
                                                                  p.CompanyID().toString());
    // Invalid rows do not undo the run: the rest was saved, so the user gets a warning that points
    // to the marked rows instead of the success message.
    if (FDm->PossuiLinhaInvalida())
        TMensagem::Alerta(u"Processamento concluído."_s, u"Os títulos excluídos não foram processados.\r\nEles estão "
                                                         "marcados com um ícone em vermelho."_s);
    else
        TMensagem::Informacao(u"Processamento concluído com sucesso."_s, QString());
    FDm->cdsRetorno->First();
}

// A row without a linked entry has nothing to open and is ignored. The editor's result is not
// used: the rows come from the files, so there is no query to refresh after a save.
void TFormProcessarRetorno::AbrirLancamento()
{
    if (!PossuiRegistro() || FDm->FinanceiroID->IsNull())
        return;
    auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(TDmFinanceiro::ModuleIDFinanceiro)));
    if (!modulo)
        throw EValidationError(u"O módulo de contas a pagar e receber não está disponível."_s);
    modulo->Editar(FDm->FinanceiroID->AsString());
}

void TFormProcessarRetorno::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    AbrirLancamento();
}

void TFormProcessarRetorno::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // The base has just updated the actions, so the search action is hidden again here to keep it
    // out of sight.
    ActionPesquisar->setVisible(false);
    ActionAbrirLancamento->setEnabled(PossuiRegistro() && !FDm->FinanceiroID->IsNull());
}

// The whole row turns red when it has no linked entry or when its TipoOcorrencia is 1. A row with
// an entry and another type falls through to the base's style, as do rows that hold no data.
void TFormProcessarRetorno::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                          TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData()) {
        TGridDataController* dc = Sender->DataController();
        if (dc->Value(ARecord.RecordIndex, FDm->FinanceiroID).isNull() ||
            dc->Value(ARecord.RecordIndex, FDm->TipoOcorrencia).toInt() == 1)
            AStyle = &TDmRepositorioDx::Instance().cxStyleVermelho;
    }
    if (!AStyle)
        TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}
