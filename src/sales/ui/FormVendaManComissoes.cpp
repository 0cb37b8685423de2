/*
 * Runs the commissions tab of the sale editor: builds its toolbar, prepares its grid and carries
 * out the commands to add, delete and open the invoice of a commission. Clicks pass through
 * executar; the three add commands differ only in what they hand to NovaComissao, which prepares
 * the record and opens the entry form. The data stays in the sale's module, reached through FForm
 * at each command. CriarBarra has to run before ConfigurarGrade, because the latter puts an action
 * made by the former into the grid's context menu.
 */
#include "sales/ui/FormVendaManComissoes.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/ui/FormComissaoVendaMan.h"
#include "sales/ui/FormVendaMan.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// The form is the QObject parent as well as the reference, so Qt frees this object along with it.
TVendaManComissoes::TVendaManComissoes(TFormVendaMan& Form) : QObject(&Form), FForm(Form) {}

bool TVendaManComissoes::executar(const std::function<void()>& Acao) { return ExecutarTratandoExcecao(&FForm, Acao); }

void TVendaManComissoes::CriarBarra(QVBoxLayout* Aba)
{
    FBarra = new QToolBar(Aba->parentWidget());
    FBarra->setObjectName(u"BarraComissoes"_s);
    FBarra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(u"Adicionar"_s, &FForm);
    menu->setObjectName(u"ButtonAdicionarComissao"_s);
    // Actions belong to this object, not to the menu or bar that shows them.
    const auto acao = [this](const char* nome, const QString& texto) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    FIntermediario = acao("ActionAdicionarComissaoIntermediario", u"Intermediário"_s);
    FVendedor = acao("ActionAdicionarComissaoVendedor", u"Vendedor"_s);
    FPessoa = acao("ActionAdicionarComissaoPessoa", u"Pessoa"_s);
    FExcluir = acao("ActionExcluirComissao", u"Excluir"_s);
    FAbrirFatura = acao("ActionAbrirFatura", u"Abrir Fatura"_s);
    for (QAction* a : {FIntermediario, FVendedor, FPessoa})
        menu->addAction(a);
    // Menu and action carry the same object name, so a lookup by name must also give the type,
    // QMenu or QAction.
    FAdicionar = menu->menuAction();
    FAdicionar->setObjectName(u"ButtonAdicionarComissao"_s);
    FBarra->addAction(FAdicionar);
    // The action has no handler of its own, so a press anywhere on the button has to open the
    // menu.
    if (auto* b = qobject_cast<QToolButton*>(FBarra->widgetForAction(FAdicionar)))
        b->setPopupMode(QToolButton::InstantPopup);
    // FAbrirFatura is left off the bar; the user reaches it by right-clicking the grid.
    FBarra->addAction(FExcluir);
    Aba->insertWidget(0, FBarra);
    connect(FIntermediario, &QAction::triggered, this, [this] { executar([this] { AdicionarIntermediario(); }); });
    connect(FVendedor, &QAction::triggered, this, [this] { executar([this] { AdicionarVendedor(); }); });
    connect(FPessoa, &QAction::triggered, this, [this] { executar([this] { AdicionarPessoa(); }); });
    connect(FExcluir, &QAction::triggered, this, [this] { executar([this] { ExcluirComissoes(); }); });
    connect(FAbrirFatura, &QAction::triggered, this, [this] { executar([this] { AbrirFatura(); }); });
}

void TVendaManComissoes::ConfigurarGrade()
{
    TGridTableView* g = FForm.GridViewComissoes();
    // The flag is set only once a dataset is found, so a call made too early does nothing and a
    // later one still does the work.
    if (FConfigurada || !g->DataController()->DataSet())
        return;
    FConfigurada = true;
    g->OptionsSelection.MultiSelect = true;
    if (TGridColumn* descricao = g->GetColumnByFieldName(u"DESCRICAO"_s)) {
        g->Preview.Visible = true;
        g->Preview.Column = descricao;
    }
    // The balance is tested as text: one beginning with a minus sign, such as -15, turns the row
    // red, while an empty one keeps the normal style.
    g->Styles.OnGetContentStyle = [](TGridTableView* v, const TGridRowInfo& r, TGridColumn*, const TGridStyle*& s) {
        if (!r.IsData())
            return;
        TClientDataSet* ds = v->DataController()->DataSet();
        const TField* saldo = ds ? ds->FindField(u"SALDO"_s) : nullptr;
        if (saldo && v->DataController()->Value(r.RecordIndex, saldo).toString().startsWith(u'-'))
            s = &TDmRepositorioDx::Instance().cxStyleVermelho;
    };
    // With this policy Qt builds the context menu from the widget's own actions, so adding the
    // action is enough.
    if (QWidget* grade = g->parent() ? qobject_cast<QWidget*>(g->parent()) : nullptr) {
        grade->setContextMenuPolicy(Qt::ActionsContextMenu);
        grade->addAction(FAbrirFatura);
    }
}

void TVendaManComissoes::AdicionarIntermediario()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    const QString id = v.cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).AsString();
    // Checked before NovaComissao, so a refusal leaves no half-made commission behind.
    if (id.isEmpty())
        throw EValidationError(u"Esta venda não possui intermediário."_s);
    NovaComissao(QString::fromLatin1(FuncaoIntermediario), id, v.cdsVendas->FieldByName(u"INTERMEDIARIO"_s).AsString());
}

void TVendaManComissoes::AdicionarVendedor()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    NovaComissao(QString::fromLatin1(FuncaoVendedor), v.VENDEDOR_ID->AsString(),
                 v.cdsVendas->FieldByName(u"VENDEDOR_NOME"_s).AsString());
}

// Function and person start empty and are left to the entry form.
void TVendaManComissoes::AdicionarPessoa() { NovaComissao({}, {}, {}); }

void TVendaManComissoes::NovaComissao(const QString& FuncaoID, const QString& PessoaID, const QString& PessoaNome)
{
    TDmBaseVendaClient& v = *FForm.Venda();
    // The record is prepared first, since PESSOA is then written to it and the form opens on the
    // same dataset. The name is set apart because AdicionarComissao receives only the ids.
    v.AdicionarComissao(FuncaoID, PessoaID);
    TDmComissoesVendas& c = *v.Comissao();
    c.PESSOA->setAsString(PessoaNome);
    TFormBaseEditDx::Novo<TFormComissaoVendaMan>(c.cdsVendasComissao);
}

void TVendaManComissoes::ExcluirComissoes()
{
    TGridTableView* g = FForm.GridViewComissoes();
    TQueryDataSet* ds = FForm.Venda()->Comissao()->cdsVendasComissao;
    if (!ds->Active() || g->DataController()->SelectedRecordCount() == 0)
        return;
    if (!TPergunta::Perguntar(u"Confirma a exclusão deste(s) registro(s)?"_s, u"Excluir"_s))
        return;
    // The loop empties whatever the dataset shows, so it depends on being limited to the selected
    // records: with 2 of 5 selected it must run twice.
    ExecutarComRegistrosSelecionados(g, [ds] {
        while (!ds->IsEmpty())
            ds->Delete();
    }, orsSomenteSelecionados);
    // Zero tolerates no failed record. If any fails, the pending deletions are undone and the rows
    // come back.
    if (ds->ChangeCount() > 0 && ds->ApplyUpdates(0) != 0)
        ds->CancelUpdates();
}

void TVendaManComissoes::AbrirFatura()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    TDmComissoesVendas* c = v.Comissao();
    // A missing module, a closed dataset and an empty one give the same empty id as a commission
    // without invoice, and so the same alert.
    const QString id = c && c->cdsVendasComissao->Active() && !c->cdsVendasComissao->IsEmpty()
                           ? c->FINANCEIRO_ID->AsString()
                           : QString();
    if (id.isEmpty()) {
        TMensagem::Alerta(u"Alerta"_s, u"Ainda não existe fatura gerada para esta comissão."_s);
        return;
    }
    TFinanceiroModule* modulo = TFinanceiroModule::Instancia();
    bool ok = false;
    if (modulo) {
        ok = modulo->Editar(id);
    } else {
        // The entry form edits a module's record: the invoice is read into one of its own first.
        const std::unique_ptr<TDmFinanceiro> fatura(TCustomDM::Criar<TDmFinanceiro>());
        // The record belongs to this block and is freed only after Editar has returned.
        fatura->AbrirComCategoriasEMovimentacoes(id);
        ok = TFormBaseEditDx::Editar<TFormFinanceiroMan>(static_cast<TCustomDM*>(fatura.get()), true);
    }
    // Closing first makes the commissions be read afresh after the edit. c cannot be null here,
    // since a filled id came from it.
    if (ok) {
        c->cdsVendasComissao->Close();
        v.AbrirComissoes();
    }
}
