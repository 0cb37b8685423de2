/*
 * Lists the receivables of one billing account that may go into a remittance and generates it into
 * a chosen folder. A search runs AdicionarCondicoes, which stores the chosen account in
 * FContaCobrancaID and narrows the dataset; GerarRemessa later works with that stored account and
 * the listed rows, so a search has to come first. When generation is refused with a validation
 * error, the validity column appears with the reasons as hints; after a success it is hidden and
 * the search runs again.
 */
#include "billing/ui/FormRemessaCon.h"

#include "billing/GerarRemessa.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorColunaValido.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/cxGridUtils.h"
#include "payments/ui/ConfiguradoresPagamentoVenda.h"
#include "platform/Field.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QToolBar>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString ParamCaminhoUltimaRemessa = u"CaminhoUltimaRemessa"_s;

} // namespace

TFormRemessaCon::TFormRemessaCon(QWidget* parent) : TFormBaseFinanceiroCon(parent)
{
    setObjectName(u"FormRemessaCon"_s);
    setWindowTitle(u"Remessa"_s);
    ComboContaCobranca = new TLookupComboBox;
    ComboContaCobranca->setObjectName(u"ComboContaCobranca"_s);
    ComboContaCobranca->setMinimumWidth(280);
    CheckSemContaBoleto = new QCheckBox(u"Incluir contas a receber sem conta para boleto definida."_s);
    CheckSemContaBoleto->setObjectName(u"CheckSemContaBoleto"_s);
    QWidget* linhaFiltros = nullptr;
    QHBoxLayout* linha = GridListaFinanceira::NovaLinhaFiltros(dxLayoutGroupFiltros, u"GrupoFiltrosRemessa"_s, linhaFiltros);
    linha->addWidget(ItemFiltro("LayoutItemContaCobranca", u"Conta Boleto:"_s, ComboContaCobranca));
    linha->addWidget(CheckSemContaBoleto);
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);
    TConfiguradorLookupComboBoxContaCobranca::Configurar(ComboContaCobranca, QString::fromLatin1(ModuleIDGerarRemessa),
                                                         TTipoRegistroCobranca::trcExcetoFintechs);

    ActionGerarRemessa = new QAction(u"Gerar Remessa"_s, this);
    ActionGerarRemessa->setObjectName(u"ActionGerarRemessa"_s);
    dxBarManagerBar1->addAction(ActionGerarRemessa);
    connect(ActionGerarRemessa, &QAction::triggered, this, [this] { Executar([this] { GerarRemessa(); }); });
}

TFormRemessaCon::~TFormRemessaCon() = default;

void TFormRemessaCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseFinanceiroCon::SetDataSet(Value);
    TDmFinanceiro* f = Financeiro();
    // Without a dataset, a financial module or a BOLETO_VALIDO column the pointer is null, and
    // MostrarColunaValido then does nothing. With one, the column starts hidden and is brought up
    // by a refused run.
    GridViewColumnValido = Value && f ? GridView->GetColumnByFieldName(u"BOLETO_VALIDO"_s) : nullptr;
    if (!GridViewColumnValido)
        return;
    GridViewColumnValido->setObjectName(u"GridViewColumnValido"_s);
    TConfiguradorColunaValido::Configurar(GridViewColumnValido);
    GridViewColumnValido->OnGetCellHint = [this](TGridColumn*, const TGridRowInfo& r, QString& texto) {
        if (TDmFinanceiro* dm = Financeiro())
            texto = GridView->DataController()->Value(r.RecordIndex, dm->ERRO_REMESSA).toString();
    };
    GridViewColumnValido->SetVisible(false);
}

void TFormRemessaCon::MostrarColunaValido(bool Mostrar)
{
    if (!GridViewColumnValido)
        return;
    if (Mostrar)
        GridViewColumnValido->SetIndex(GridView->ColumnCount() - 1);
    GridViewColumnValido->SetVisible(Mostrar);
}

void TFormRemessaCon::AdicionarCondicoes()
{
    TFormBaseFinanceiroCon::AdicionarCondicoes();
    const QString conta = ComboContaCobranca->Value().toString();
    if (conta.isEmpty())
        throw EValidationError(u"Selecione uma conta cobrança."_s, ComboContaCobranca);
    // The account is remembered at search time, so changing the combo afterwards does not send the
    // listed rows to another account.
    FContaCobrancaID = conta;
    TDmFinanceiro& f = *Financeiro();
    TQueryDataSet& ds = *f.cdsFinanceiro;
    // A pending write-off goes to the bank even when deleted, settled or past due.
    const int baixa = int(TCobrancaSituacao::csBaixaPendente);
    // Wraps a condition as "condition OR write-off pending". An entry whose CANCELADO is not "0"
    // still passes if its situation is csBaixaPendente, while one due yesterday with
    // csRegistroPendente fails the due date test and drops out.
    const auto ouBaixaPendente = [&](const std::function<void()>& Condicao) {
        ds.AddGroupConditionsOR([&] {
            Condicao();
            ds.AddCondition(f.COBRANCA_SITUACAO, qcEqual, baixa);
        });
    };
    // The null test has to sit in the same OR group as the account: as a separate condition it
    // would contradict the equality, and no entry could meet both.
    ds.AddGroupConditionsOR([&] {
        ds.AddCondition(f.CONTA_BOLETO_ID, qcEqual, conta);
        if (CheckSemContaBoleto->isChecked())
            ds.AddCondition(f.CONTA_BOLETO_ID, qcIsNull);
    });
    ouBaixaPendente([&] { ds.AddCondition(f.CANCELADO, qcEqual, u"0"_s); });
    TDmContaCobrancaClient& contas = *f.ContaCobranca();
    if (!contas.cds->Active())
        contas.OpenLookups();
    const std::unique_ptr<TDmConta> bancarias(TCustomDM::Criar<TDmConta>());
    ds.AddCondition(f.EMPRESA_ID, bancarias->FiltrarEmpresasPorConta(contas.ContaID(conta)));
    ds.AddCondition(f.MOVIMENTO, qcEqual, u"C"_s);
    ouBaixaPendente([&] { ds.AddCondition(f.LIQUIDACAO, qcIsNull); });
    ouBaixaPendente([&] { ds.AddCondition(f.VENCIMENTO, qcMajorOrEqual, QDate::currentDate()); });
    // csBaixaPendente must stay in this list, or the OR branches above would let pending
    // write-offs through for nothing.
    ds.AddCondition(f.COBRANCA_SITUACAO,
                    QList<int>{int(TCobrancaSituacao::csRegistroPendente), int(TCobrancaSituacao::csSemRegistro),
                               int(TCobrancaSituacao::csRejeitado), int(TCobrancaSituacao::csBaixaPendente),
                               int(TCobrancaSituacao::csAlteracaoPendente)});
    ds.AddCondition(f.TIPO, qcNotEqual, u"fatura_cartao_credito"_s);
}

void TFormRemessaCon::ActionListUpdate()
{
    // The base class runs first and the buttons are hidden after it, so its update cannot bring
    // them back.
    TFormBaseFinanceiroCon::ActionListUpdate();
    for (QAction* a : {ActionNovo, ActionEditar, ActionExcluir})
        if (a)
            a->setVisible(false);
    ActionGerarRemessa->setEnabled(PossuiRegistro());
}

void TFormRemessaCon::GerarRemessa()
{
    TDmFinanceiro& f = *Financeiro();
    if (!PossuiRegistro())
        return;
    // Stays false when the user declines the question or cancels the folder choice, so the code
    // after the call leaves the column and the list as they are.
    bool gerada = false;
    ExecutarComRegistrosSelecionados(GridView, [&] {
        if (!TPergunta::Perguntar(u"Será gerada remessa para %1 título(s)."_s.arg(f.cdsFinanceiro->RecordCount()),
                                  u"Gerar"_s))
            return;
        TParamManager& p = GetParamManager();
        QString inicio = p.GetParamValue(ParamCaminhoUltimaRemessa).toString();
        // A remembered folder that no longer exists is forgotten in the parameters too, and the
        // choice starts without a suggestion.
        if (!inicio.isEmpty() && !QDir(inicio).exists()) {
            inicio.clear();
            p.SetParamValue(ParamCaminhoUltimaRemessa, QString());
        }
        const QString pasta =
            OnEscolherPasta ? OnEscolherPasta(this, inicio)
                            : QFileDialog::getExistingDirectory(this, u"Selecione o local para gravar o arquivo de remesssa."_s,
                                                                inicio);
        if (pasta.isEmpty())
            return;
        p.SetParamValue(ParamCaminhoUltimaRemessa, pasta);
        if (!FGerarRemessa)
            FGerarRemessa = std::make_unique<TGerarRemessa>(f);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            // The guard lives inside the try block, so the wait cursor is gone before the handler
            // runs and before the result message appears.
            const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            FGerarRemessa->Gerar(FContaCobrancaID, pasta);
        } catch (const EValidationError&) {
            // Validation errors bring up the column; other exceptions pass straight through. The
            // rethrow skips the new search at the end, so the refused entries stay listed with
            // their complaints.
            MostrarColunaValido(true);
            throw;
        }
        TMensagem::Informacao(FGerarRemessa->MensagemResultado(), QString());
        gerada = true;
    }, 0);
    if (!gerada)
        return;
    MostrarColunaValido(false);
    ActionPesquisarExecute();
}
