/*
 * Edits a product or an own operation together with its suppliers, which sit in a detail dataset
 * reached through FProduto->Fornecedor(). SetDataSet binds the controls, and the start of an edit
 * or insert loads the suppliers and calls ajustarTipo to fit the form to the record. Suppliers are
 * added and edited in TFormFornecimentoMan, and a confirmed change is followed at once by
 * SalvarEContinuar. Merging two suppliers goes another way: TUnificadorDadosClient does the work,
 * and the local dataset is then brought into line.
 */
#include "registers/ui/FormProdutoMan.h"

#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/UnificadorDadosClient.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/Pergunta.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/RepresentanteDataClient.h"
#include "registers/ui/FormFornecimentoMan.h"
#include "registers/ui/FormSelecaoFornecedor.h"
#include "registers/ui/FormSelecaoPessoa.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <iterator>
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

TFormProdutoMan::TFormProdutoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Produto"_s);
    SetDataModuleClass(&TDmProduto::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    auto* linhaNome = new QWidget(area);
    auto* layoutNome = new QHBoxLayout(linhaNome);
    // Without margins the name and its check box line up with the other rows of the form.
    layoutNome->setContentsMargins(0, 0, 0, 0);
    FEditNome = new QLineEdit(linhaNome);
    FEditNome->setObjectName(u"EditNome"_s);
    FEditNome->setMaxLength(50);
    FCheckAtivo = new QCheckBox(u"Ativo"_s, linhaNome);
    FCheckAtivo->setObjectName(u"CheckAtivo"_s);
    layoutNome->addWidget(FEditNome, 1);
    layoutNome->addWidget(FCheckAtivo);
    FMemoDescricao = new QPlainTextEdit(area);
    FMemoDescricao->setObjectName(u"MemoDescricao"_s);
    FMemoDescricao->setMaximumHeight(90);
    FCheckPassageiros = new QCheckBox(u"Passageiros"_s, area);
    FCheckPassageiros->setObjectName(u"CheckPassageiros"_s);

    FGroupFornecedores = new QGroupBox(u"Fornecedores"_s, area);
    FGroupFornecedores->setObjectName(u"GroupFornecedores"_s);
    auto* layoutGrupo = new QVBoxLayout(FGroupFornecedores);
    auto* linhaAdicionar = new QFormLayout();
    FFrameFornecedor = new TFrameSelecaoCliente(FGroupFornecedores);
    FFrameFornecedor->setObjectName(u"FrameAdicionarFornecedor"_s);
    FFrameFornecedor->show();
    FFrameFornecedor->Configurador()->SetDisplayEmpty(QString());
    linhaAdicionar->addRow(u"Adicionar Fornecedor:"_s, FFrameFornecedor);
    layoutGrupo->addLayout(linhaAdicionar);
    FGridFornecedores = new TGrid(FGroupFornecedores);
    FGridFornecedores->setObjectName(u"GridFornecedores"_s);
    FGridViewFornecedores = FGridFornecedores->CreateView<TGridTableView>();
    FGridFornecedores->CreateLevel()->SetGridView(FGridViewFornecedores);
    FGridViewFornecedores->OptionsData.Editing = false;
    FGridViewFornecedores->OptionsData.Inserting = false;
    FGridViewFornecedores->OptionsData.Deleting = false;
    FGridViewFornecedores->OptionsSelection.MultiSelect = true;
    FGridViewFornecedores->OptionsView.GroupByBox = false;
    FGridViewFornecedores->OptionsView.ColumnAutoWidth = true;
    // In formato, 0 leaves the column as plain text, 1 gives a percentage with four decimals and 2
    // gives money.
    const struct { const char* campo; const char* titulo; int formato; } colunas[] = {
        {"NOME", "Fornecedor", 0},           {"DESCRICAO", "Descrição", 0},     {"PERCENTUAL_COMISSAO", "Percentual Comissão", 1},
        {"VALOR_COMISSAO", "Valor Comissão", 2}, {"PERCENTUAL_OVER", "Percentual Over", 1}, {"OVER_SOBRE", "Over Sobre", 1},
    };
    for (const auto& c : colunas) {
        TGridColumn* coluna = FGridViewFornecedores->CreateColumn();
        coluna->SetFieldName(QString::fromLatin1(c.campo));
        coluna->SetCaption(QString::fromUtf8(c.titulo));
        if (c.formato != 0)
            coluna->SetProperties(new TEditItemMoeda(c.formato == 2 ? TFormatoNumero::Moeda() : TFormatoNumero::PercentualQuatroDecimais(),
                                                     coluna));
    }
    // Column 0 is NOME, the first entry of the table above, so the suppliers are listed by name.
    FGridViewFornecedores->Columns(0)->SetSortOrder(soAscending);
    // Wide enough for the money and percentage captions to be read whole.
    const int larguras[] = {170, 100, 130, 105, 110, 85};
    // Widths match the columns by position: the third, 130, goes to PERCENTUAL_COMISSAO. A column
    // added to the table must get its width at the same place here.
    for (int i = 0; i < int(std::size(larguras)) && i < FGridViewFornecedores->ColumnCount(); ++i)
        FGridViewFornecedores->Columns(i)->SetWidth(larguras[i]);
    FGridFornecedores->setMinimumHeight(160);
    layoutGrupo->addWidget(FGridFornecedores, 1);
    FActionAdicionarRepresentante = new QAction(u"Adicionar Representante"_s, this);
    FActionUnificar = new QAction(u"Unificar com outro fornecedor"_s, this);
    // With this policy Qt builds the right-click menu from the actions added to the grid, so no
    // menu object is needed.
    FGridFornecedores->setContextMenuPolicy(Qt::ActionsContextMenu);
    FGridFornecedores->addAction(FActionAdicionarRepresentante);
    FGridFornecedores->addAction(FActionUnificar);

    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Nome:"_s, linhaNome);
    l->addRow(u"Serviços inclusos:"_s, FMemoDescricao);
    l->addRow(QString(), FCheckPassageiros);
    l->addRow(FGroupFornecedores);

    // An emptied picker also counts as a change of person, and must not add a supplier.
    FFrameFornecedor->OnPessoaIDChanged = [this] {
        const QString pessoa = FFrameFornecedor->PessoaID();
        if (!pessoa.isEmpty())
            AdicionarFornecedor(pessoa);
    };
    FGridViewFornecedores->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        tratado = true;
        EditarFornecedor();
    };
    resize(780, 560);
    connect(FActionAdicionarRepresentante, &QAction::triggered, this, &TFormProdutoMan::AdicionarRepresentante);
    connect(FActionUnificar, &QAction::triggered, this, &TFormProdutoMan::UnificarFornecedor);
}

void TFormProdutoMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    auto* produto = qobject_cast<TDmProduto*>(DataModule());
    // A module already in use stops here. Going on would attach a second set of bindings and
    // connect ajustarTipo twice.
    if (!produto || produto == FProduto)
        return;
    FProduto = produto;
    new TDataBinding(FEditNome, DataSource(), u"NOME"_s);
    auto* ativo = new TDataBinding(FCheckAtivo, DataSource(), u"ATIVO"_s);
    ativo->ValorMarcado = true;
    ativo->ValorDesmarcado = false;
    new TDataBinding(FMemoDescricao, DataSource(), u"DESCRICAO"_s);
    new TDataBinding(FCheckPassageiros, DataSource(), u"PASSAGEIROS"_s);
    // The grid reads the suppliers' own dataset, whereas the bindings above follow the product
    // through DataSource().
    FGridViewFornecedores->DataController()->SetDataSet(produto->Fornecedor()->cdsFornecedor);
    // Keeps the title, the supplier group and the passenger box in step as the product's data
    // changes, and not just when editing begins.
    connect(DataSource(), &TDataSource::DataChanged, this, &TFormProdutoMan::ajustarTipo);
}

// Called once the base has started the edit or insert, so that the suppliers fetched belong to the
// record now being worked on.
void TFormProdutoMan::prepararFornecedores()
{
    TQueryDataSet* fornecimentos = FProduto->Fornecedor()->cdsFornecedor;
    // An open dataset with pending changes is not fetched again, as that would put unsaved
    // suppliers at risk. Closed, or open with a change count of 0, it is loaded.
    if (!fornecimentos->Active() || fornecimentos->ChangeCount() == 0)
        FProduto->cdsProduto->FetchDetail(fornecimentos);
    ajustarTipo();
}

void TFormProdutoMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    prepararFornecedores();
}

void TFormProdutoMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    prepararFornecedores();
}

void TFormProdutoMan::ajustarTipo()
{
    // The data source can report a change before a product is set or its dataset is open, and
    // there is then no type to read.
    if (!FProduto || !FProduto->cdsProduto->Active())
        return;
    const bool operacaoPropria = FProduto->IsOperacaoPropria();
    setWindowTitle(operacaoPropria ? u"Operação Própria"_s : u"Produto"_s);
    // Own operations have no suppliers.
    FGroupFornecedores->setVisible(!operacaoPropria);
    // Whether a product takes passengers can be chosen only while it is being inserted; for a
    // stored product the box is shown but disabled.
    FCheckPassageiros->setEnabled(FProduto->cdsProduto->State() == TDataSetState::dsInsert);
}

void TFormProdutoMan::DetalhesEvento(TOperacaoRegistro, QVariant& Detalhes)
{
    // The comparison and the null test are evaluated before the choice, so a missing module or any
    // value other than "1" gives "Sem passageiros".
    Detalhes = FProduto && FProduto->PASSAGEIROS->AsString() == u"1"_s ? u"Com passageiros"_s : u"Sem passageiros"_s;
}

// Inserts the supply, then opens its form on the new row. Confirmed, the whole product is saved;
// refused, the row is cancelled; on an exception the pending supplier data is undone and the error
// goes on to the caller. The picker ends up empty in all three cases.
void TFormProdutoMan::AdicionarFornecedor(const QString& PessoaID)
{
    TDmFornecedorClient* fornecedor = FProduto->Fornecedor();
    // Taken now because limpar empties the picker, and with it the name.
    const QString nome = FFrameFornecedor->PessoaNome();
    // Empties the picker with its change handler taken off, so the clearing does not call back
    // into the form, and then puts the handler back.
    const auto limpar = [this] {
        const auto antes = FFrameFornecedor->OnPessoaIDChanged;
        FFrameFornecedor->OnPessoaIDChanged = nullptr;
        FFrameFornecedor->SetPessoaID(QString());
        FFrameFornecedor->OnPessoaIDChanged = antes;
    };
    try {
        fornecedor->Adicionar(PessoaID, QString());
        fornecedor->NOME->setAsString(nome);
        // The save comes inside the try block, so a product that fails to save is undone in the
        // same way as a failed insert.
        if (TFormBaseEditDx::Novo<TFormFornecimentoMan>(fornecedor->cdsFornecedor, false))
            SalvarEContinuar();
        else
            fornecedor->cdsFornecedor->Cancel();
    } catch (...) {
        // Nothing half-added stays behind.
        fornecedor->cdsFornecedor->Cancel();
        // Works from the inside out: the row being edited is cancelled first, then the changes to
        // the representatives, which hang from a supply, and last those to the supplies
        // themselves.
        fornecedor->Representante()->cdsRepresentante->CancelUpdates();
        fornecedor->cdsFornecedor->CancelUpdates();
        limpar();
        throw;
    }
    limpar();
}

// The tests run left to right, so the form opens only on an existing row and the product is saved
// only if that form was confirmed.
void TFormProdutoMan::EditarFornecedor()
{
    TQueryDataSet* fornecimentos = FProduto->Fornecedor()->cdsFornecedor;
    if (fornecimentos->Active() && !fornecimentos->IsEmpty() &&
        TFormBaseEditDx::Editar<TFormFornecimentoMan>(fornecimentos, false))
        SalvarEContinuar();
}

// The user can leave at two points, the choice of the person and the question, and both come
// before any data is touched.
void TFormProdutoMan::AdicionarRepresentante()
{
    const TPessoaSelecao pessoa = TFormSelecaoPessoa::Selecionar(QString(), QString());
    if (!pessoa.Selecionada)
        return;
    if (!TPergunta::Perguntar(u"Adicionar este representante a todos os fornecedores selecionados?"_s, u"Adicionar"_s))
        return;
    // The focused position is kept and restored, because adding representatives may move the
    // current row.
    const int foco = FGridViewFornecedores->DataController()->FocusedRowIndex();
    FProduto->Fornecedor()->AdicionarRepresentante(pessoa.ID);
    FGridViewFornecedores->DataController()->SetFocusedRowIndex(foco);
}

// Replaces the current supply with another one chosen by the user. The checks, the permission and
// both confirmations come before Unificar, so leaving at any of them changes nothing; what follows
// that call only adjusts the local rows.
void TFormProdutoMan::UnificarFornecedor()
{
    TDmFornecedorClient* fornecedor = FProduto->Fornecedor();
    TQueryDataSet* fornecimentos = fornecedor->cdsFornecedor;
    if (!fornecimentos->Active() || fornecimentos->IsEmpty())
        return;
    TDadosUnificacao dados;
    // Fills in the table and the permission that the steps below depend on, so it has to come
    // first.
    fornecedor->ConfigUnificacao(dados);
    fornecedor->ValidaRegraFaturamentoExistente();
    fornecedor->Autorizacao()->CheckPermission(dados.Permissao, QString());
    if (!TPergunta::Perguntar(u"Este processo não pode ser revertido. Deseja continuar?"_s))
        return;
    // The supply to be replaced is fixed here from the current row. The same key serves for the
    // merge and later to find the row locally, wherever the cursor is by then.
    const QString de = fornecedor->FORNECIMENTO_ID->AsString();
    const QString nomeDe = fornecedor->NOME->AsString();
    TFormSelecaoFornecedor escolha(fornecedor->PRODUTO_ID->AsString(), this, fornecedor->DESCRICAO->AsString(),
                                   fornecedor->FORNECEDOR_ID->AsString());
    if (escolha.exec() != QDialog::Accepted)
        return;
    const QString para = escolha.ID();
    const QString nomePara = escolha.Nome();
    if (!TPergunta::Perguntar(u"Todos os cadastros relacionados ao fornecedor \"%1\" serão transferidos para o fornecedor \"%2\". Confirma?"_s
                                  .arg(nomeDe, nomePara)))
        return;
    TConfigUnificacao config;
    config.Tabela = dados.Tabela;
    // The keys are those of supplies, not of persons: what is merged is one supply into another.
    config.PKFieldName = u"FORNECIMENTO_ID"_s;
    // Direction matters: the From record is the one that disappears and the To record receives
    // what was related to it.
    config.PKValueFrom = de;
    config.DescricaoFrom = nomeDe;
    config.PKValueTo = para;
    config.DescricaoTo = nomePara;
    config.Provider = u"dspFornecedor"_s;
    TUnificadorDadosClient::Unificar(config);
    // The server removed the supply: gone here too, and not sent again.
    if (fornecimentos->LocateRecordByPk(de)) {
        // Not a deletion of the user's: the checks of one do not apply.
        const auto antes = std::exchange(fornecimentos->BeforeDelete, nullptr);
        // The dataset outlives this call, so its handler must come back whether the deletion
        // succeeds or throws. Left null, later deletions by the user would skip their checks.
        try {
            fornecimentos->Delete();
        } catch (...) {
            fornecimentos->BeforeDelete = antes;
            throw;
        }
        fornecimentos->BeforeDelete = antes;
        // Takes the deletion out of the pending changes. Left there, the next save would ask for
        // the removal of a record that is already gone.
        fornecimentos->MergeChangeLog();
    }
}
