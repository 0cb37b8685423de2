/*
 * Enters, changes or deletes a transfer between two accounts in one dialog. The form starts as a
 * new transfer; Carregar fills it from a stored one and sets FEditando, which decides whether
 * ValidarEntradas creates or updates and whether Excluir may run. ValidarEntradas both checks and
 * saves, so a save that throws stops the dialog just as a bad entry does. FTransferido is set
 * after a save or deletion and prevents a second write.
 */
#include "finance/ui/FormTransferencia.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/EditItemMemo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/DmLogClient.h"
#include "registers/EmpresaDisponiveis.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

TFormTransferencia::TFormTransferencia(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormTransferencia"_s);
    setWindowTitle(u"Transferência entre contas"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    FMovimentacoes = TCustomDM::Criar<TDmFinanceiroContaMovimento>(this);
    FLog = TCustomDM::Criar<TDmLogClient>(this);

    QWidget* detalhes = TabDetalhes();
    EditData = new TDateEditNulo(detalhes);
    EditData->setObjectName(u"EditData"_s);
    ComboContaOrigem = new TLookupComboBox(detalhes);
    ComboContaOrigem->setObjectName(u"ComboContaOrigem"_s);
    ComboContaOrigem->setMinimumWidth(Escalar(260));
    ComboContaDestino = new TLookupComboBox(detalhes);
    ComboContaDestino->setObjectName(u"ComboContaDestino"_s);
    ComboContaDestino->setMinimumWidth(Escalar(260));
    EditDescricao = new QLineEdit(detalhes);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditCheque = new QLineEdit(detalhes);
    EditCheque->setObjectName(u"EditCheque"_s);
    EditCheque->setMaximumWidth(Escalar(120));
    EditValor = new TCurrencyEdit(detalhes);
    EditValor->setObjectName(u"EditValor"_s);
    EditValor->setMaximumWidth(Escalar(120));
    QFormLayout* layout = LayoutDetalhes();
    layout->addRow(u"Data:"_s, EditData);
    layout->addRow(u"Conta Origem:"_s, ComboContaOrigem);
    layout->addRow(u"Conta Destino:"_s, ComboContaDestino);
    layout->addRow(u"Descrição:"_s, EditDescricao);
    layout->addRow(u"Cheque Nº:"_s, EditCheque);
    layout->addRow(u"Valor:"_s, EditValor);
    PageControl()->setTabText(PageControl()->indexOf(detalhes), u"Detalhes"_s);

    FTabLog = new QWidget;
    FTabLog->setObjectName(u"TabLog"_s);
    auto* layoutLog = new QVBoxLayout(FTabLog);
    GridLog = new TGrid(FTabLog);
    GridLog->setObjectName(u"GridLog"_s);
    GridViewLog = GridLog->CreateView<TGridTableView>();
    GridViewLog->setObjectName(u"GridViewLog"_s);
    GridLog->CreateLevel()->SetGridView(GridViewLog);
    GridViewLog->OptionsData.Editing = false;
    GridViewLog->OptionsView.GroupByBox = false;
    GridViewLog->OptionsView.ColumnAutoWidth = true;
    // The dataset is attached before the columns are created, and DESCRICAO is looked up after
    // that, since the column must exist before it can get its memo editor.
    GridViewLog->DataController()->SetDataSet(FLog->cdsLog);
    CriarColunas(GridViewLog);
    if (TGridColumn* descricao = GridViewLog->GetColumnByFieldName(u"DESCRICAO"_s))
        descricao->SetProperties(new TEditItemMemo(descricao));
    layoutLog->addWidget(GridLog);
    PageControl()->addTab(FTabLog, u"Log"_s);
    // The log is read on the first visit to its page, which spares the query when nobody opens it.
    // CarregarLog sets FLogCarregado as its last step, so a load that throws is tried again on the
    // next visit.
    connect(PageControl(), &QTabWidget::currentChanged, this, [this](int i) {
        if (PageControl()->widget(i) == FTabLog && !FLogCarregado)
            ExecutarTratandoExcecao(this, [this] { CarregarLog(); });
    });

    ButtonExcluir = new QPushButton(u"Excluir"_s, this);
    ButtonExcluir->setObjectName(u"ButtonExcluir"_s);
    ButtonExcluir->setVisible(false);
    LayoutGroupBotoes()->insertWidget(0, ButtonExcluir);
    connect(ButtonExcluir, &QPushButton::clicked, this, [this] { ExecutarTratandoExcecao(this, [this] { Excluir(); }); });

    const QStringList empresas = TEmpresasDisponiveis::Lista(QString::fromLatin1(ModuleIDTransferencia));
    // Both combos offer the same accounts, so one account can be picked on both sides;
    // ValidarEntradas refuses that.
    for (TLookupComboBox* combo : {ComboContaOrigem, ComboContaDestino})
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresas(combo, TTipoConta::tcCorrenteCaixa, ocComboListaFixa,
                                                                empresas);
    EditData->setData(TBloqueioFinanceiro::hojeNoServidor());
    configurarPaginas();
    resize(Escalar(440), Escalar(260));
}

TFormTransferencia::~TFormTransferencia() = default;

// Loading comes before exec, so a failure in Carregar reaches the caller without a window having
// opened, and the unique_ptr frees the dialog on that path too.
bool TFormTransferencia::Editar(const QString& MovimentoID)
{
    const std::unique_ptr<TFormTransferencia> dialogo(Criar<TFormTransferencia>());
    dialogo->Carregar(MovimentoID);
    return dialogo->exec() == QDialog::Accepted;
}

// With no IAutorizacao registered the answer is no. The permission is asked for the current
// company.
bool TFormTransferencia::LogVisivel() const
{
    const auto autorizacao = TAppRegistry::Instance().TryGet<IAutorizacao>(QString::fromLatin1(IAutorizacao::IID));
    return autorizacao &&
           autorizacao->HasPermission(QString::fromLatin1(PermissaoVisualizarLog), GetParamManager().CompanyID().toString());
}

// Runs at construction, after Carregar and at each show, because the result depends on FEditando
// and on a permission that may have changed. Without the log a single page remains, so the tab bar
// is hidden as well.
void TFormTransferencia::configurarPaginas()
{
    const bool log = LogVisivel();
    PageControl()->setTabVisible(PageControl()->indexOf(FTabLog), log);
    PageControl()->tabBar()->setVisible(log);
    ButtonExcluir->setVisible(FEditando);
    PageControl()->setCurrentWidget(TabDetalhes());
}

void TFormTransferencia::showEvent(QShowEvent* event)
{
    configurarPaginas();
    TFormBaseDialog::showEvent(event);
    if (EditData->isEnabled())
        EditData->setFocus();
}

// Both movement ids are kept because an update passes the two, while the deletion and the log go
// by the origin one. FEditando is set after the data has arrived, so a query that throws does not
// turn a new form into an edit.
void TFormTransferencia::Carregar(const QString& MovimentoID)
{
    const TDadosTransferencia d = FMovimentacoes->InformacoesTransferencia(MovimentoID);
    EditData->setData(d.Data);
    EditValor->setValue(d.Valor);
    EditDescricao->setText(d.Descricao);
    ComboContaOrigem->setValue(d.ContaOrigemID);
    ComboContaDestino->setValue(d.ContaDestinoID);
    FMovimentoOrigemID = d.MovimentoOrigemID;
    FMovimentoDestinoID = d.MovimentoDestinoID;
    // -1 stands for no cheque number: it is shown as an empty edit, and ValidarEntradas saves an
    // empty edit as -1 again.
    EditCheque->setText(d.ChequeNumero == -1 ? QString() : QString::number(d.ChequeNumero));
    FEditando = true;
    FLogCarregado = false;
    configurarPaginas();
}

void TFormTransferencia::CarregarLog()
{
    TQueryDataSet& log = *FLog->cdsLog;
    // Conditions of an earlier load are removed first; otherwise the new id would be added to the
    // old one. A new transfer has no id to search by and gets an open dataset without rows.
    log.Close();
    log.ClearConditions();
    if (FEditando && !FMovimentoOrigemID.isEmpty()) {
        log.AddCondition(FLog->LOG_ID, qcEqual, FMovimentoOrigemID);
        log.Open();
    } else {
        log.OpenEmpty();
    }
    FLogCarregado = true;
}

void TFormTransferencia::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // The work is already done, so a further pass must not write the transfer again.
    if (FTransferido)
        return;
    const auto chave = [](const TLookupComboBox* c) { return c->Value().isNull() ? QString() : c->Value().toString(); };
    if (EditData->data().isNull())
        throw EValidationError(u"Informe a data da transferência."_s, EditData);
    const QString origem = chave(ComboContaOrigem);
    if (origem.isEmpty())
        throw EValidationError(u"Selecione a conta origem."_s, ComboContaOrigem);
    const QString destino = chave(ComboContaDestino);
    if (destino.isEmpty())
        throw EValidationError(u"Selecione a conta destino."_s, ComboContaDestino);
    if (EditValor->value() <= Currency())
        throw EValidationError(u"Valor inválido."_s, EditValor);
    int cheque = -1;
    const QString textoCheque = EditCheque->text().trimmed();
    if (!textoCheque.isEmpty()) {
        bool ok = false;
        // The text must be a whole number that fits an int: "123" gives 123, while "12a" and
        // "3000000000" leave ok false and raise the message.
        cheque = textoCheque.toInt(&ok);
        if (!ok)
            throw EValidationError(u"Número do cheque é inválido. Digite somente números."_s, EditCheque);
    }
    if (destino == origem)
        throw EValidationError(u"Conta destino deve ser diferente da conta origem."_s, ComboContaDestino);
    // Reached after all checks have passed, so a refused entry sends nothing. For a new transfer
    // both movement ids are still empty.
    TDadosTransferencia d;
    d.MovimentoOrigemID = FMovimentoOrigemID;
    d.MovimentoDestinoID = FMovimentoDestinoID;
    d.Descricao = EditDescricao->text();
    d.ContaOrigemID = origem;
    d.ContaDestinoID = destino;
    d.Data = EditData->data();
    d.Valor = EditValor->value();
    d.ChequeNumero = cheque;
    if (FEditando)
        FMovimentacoes->AtualizarTransferencia(d);
    else
        FMovimentacoes->Transferir(d);
    // If the call above throws, the flag stays false and the user can press OK again with the same
    // entries.
    FTransferido = true;
}

bool TFormTransferencia::Excluir()
{
    if (!FEditando || !TPergunta::Perguntar(u"Confirma exclusão deste registro?"_s))
        return false;
    // Closed only once the server took the deletion; a refusal leaves the transfer on screen.
    if (!FMovimentacoes->ExcluirTransferencia(FMovimentoOrigemID))
        throw EValidationError(u"Não foi possível excluir a transferência."_s);
    // Set before accept, so that ValidarEntradas returns early instead of updating the transfer
    // just deleted.
    FTransferido = true;
    accept();
    return true;
}
