/*
 * Shows one person-rule record as a person combo above a grid of its billing rules, and hands a
 * rule to a separate editor that works on the same dataset as the grid. SetDataModule must supply
 * FRegras first; starting an insert or an edit then runs DoShow, which opens the details, binds
 * the grid and loads the person. From there the combo and the toolbar actions write to the
 * datasets of FRegras, and ActionListUpdate keeps Editar and Excluir in step with the rules. A
 * save passes through BeforePost, which demands at least one rule, and may call the recalculation
 * question that SetDataModule installed.
 */
#include "billing/ui/FormRegraFaturamentoPessoaMan.h"

#include "billing/RegraFaturamentoDataClient.h"
#include "billing/RegraFaturamentoPessoaDataClient.h"
#include "billing/ui/ConfiguradorComboRegraFaturamentoDestino.h"
#include "billing/ui/FormRegraFaturamentoMan.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/RegraFaturamentoConsts.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString TextoTodosPessoas = u"[ Todos ]"_s;

QString primeiraMaiuscula(const QString& Texto) { return Texto.left(1).toUpper() + Texto.mid(1); }

// The name is read with the record and never sent; the editor still shows the one picked.
void gravarNomePessoa(TField* Campo, const QString& Nome)
{
    // PESSOA_NOME is kept read-only, so the lock is lifted for this one write. An empty name
    // clears the field instead of storing an empty text.
    Campo->setReadOnly(false);
    try {
        if (Nome.isEmpty())
            Campo->Clear();
        else
            Campo->setAsString(Nome);
    } catch (...) {
        // The lock goes back on before the exception travels on; otherwise a failed write would
        // leave the field writable.
        Campo->setReadOnly(true);
        throw;
    }
    Campo->setReadOnly(true);
}

} // namespace

TFormRegraFaturamentoPessoaMan::TFormRegraFaturamentoPessoaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormRegraFaturamentoPessoaMan"_s);
    setWindowTitle(u"Regra de Faturamento"_s);
    SetDataModuleClass(&TDmRegraFaturamentoPessoa::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();

    ComboPessoa = new TDisplayEmptyLookupComboBox(area);
    ComboPessoa->setObjectName(u"ComboPessoa"_s);
    ComboPessoa->setMinimumWidth(Escalar(320));
    FConfiguradorComboPessoa = new TConfiguradorComboPesquisaPessoa(ComboPessoa);
    FConfiguradorComboPessoa->SetTipoPessoa(tpTodos);
    FConfiguradorComboPessoa->SetDisplayEmpty(TextoTodosPessoas);
    // FCarregando is true while DoShow puts the stored person into the combo. Without this check
    // that load could count as a choice by the user, and pessoaSelecionada would put a record that
    // was merely opened into edit state.
    FConfiguradorComboPessoa->OnPessoaSelecionada = [this] {
        if (!FCarregando)
            pessoaSelecionada();
    };

    BarraRegras = new QToolBar(area);
    BarraRegras->setObjectName(u"BarraRegras"_s);
    BarraRegras->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionNovaRegra = BarraRegras->addAction(u"Novo"_s);
    ActionNovaRegra->setObjectName(u"ActionNovaRegra"_s);
    ActionEditarRegra = BarraRegras->addAction(u"Editar"_s);
    ActionEditarRegra->setObjectName(u"ActionEditarRegra"_s);
    ActionExcluirRegra = BarraRegras->addAction(u"Excluir"_s);
    ActionExcluirRegra->setObjectName(u"ActionExcluirRegra"_s);
    // Builds the slot for a toolbar action from a pointer to its method. The method runs inside
    // ExecutarTratandoExcecao, and the button states are refreshed afterwards: deleting the last
    // rule, for instance, leaves the dataset empty and disables Editar and Excluir.
    const auto executar = [this](void (TFormRegraFaturamentoPessoaMan::*Metodo)()) {
        return [this, Metodo] {
            ExecutarTratandoExcecao(this, [this, Metodo] { (this->*Metodo)(); });
            ActionListUpdate();
        };
    };
    connect(ActionNovaRegra, &QAction::triggered, this, executar(&TFormRegraFaturamentoPessoaMan::ActionNovaRegraExecute));
    connect(ActionEditarRegra, &QAction::triggered, this, executar(&TFormRegraFaturamentoPessoaMan::ActionEditarRegraExecute));
    connect(ActionExcluirRegra, &QAction::triggered, this, executar(&TFormRegraFaturamentoPessoaMan::ActionExcluirRegraExecute));

    GridRegras = new TGrid(area);
    GridRegras->setObjectName(u"GridRegras"_s);
    GridViewRegras = GridRegras->CreateView<TGridTableView>();
    GridRegras->CreateLevel()->SetGridView(GridViewRegras);
    GridViewRegras->OptionsData.Editing = false;
    GridViewRegras->OptionsData.Inserting = false;
    GridViewRegras->OptionsData.Deleting = false;
    GridViewRegras->OptionsView.GroupByBox = false;
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"DESCRICAO", "Descrição", 160},
        {"PRODUTO_ID", "Produto", 130},
        {"DESTINO", "Destino", 90},
        {"MOVIMENTO", "Movimento", 150},
        {"FORNECEDOR_NOME", "Fornecedor", 140},
        {"FECHAMENTO", "Período", 110},
        {"FATURAR_POR_DATA", "Referência faturamento", 150},
        {"VENCIMENTO_FERIADO_FDS", "Vencimento em sábado ou domingo", 180},
        {"SOLICITANTE_NOME", "Solicitante", 130},
        {"CENTRO_CUSTO", "Centro de Custo", 110},
    };
    for (const auto& c : colunas) {
        TGridColumn* coluna = GridViewRegras->CreateColumn();
        coluna->SetFieldName(QString::fromLatin1(c.campo));
        coluna->SetCaption(QString::fromUtf8(c.titulo));
        coluna->SetWidth(c.largura);
    }
    ColunaPorCampo(u"PRODUTO_ID"_s)->OnGetDisplayText = [this](TGridColumn*, int, QString& Texto) {
        // An empty product means that the rule covers all products. The ID is trimmed because
        // carregarProdutos stores trimmed keys; an ID not found in FProdutos is shown as it is.
        Texto = Texto.trimmed().isEmpty() ? TextoTodosPessoas : FProdutos.value(Texto.trimmed(), Texto);
    };
    ColunaPorCampo(u"DESTINO"_s)->OnGetDisplayText = [](TGridColumn*, int, QString& Texto) {
        if (Texto.isEmpty() || Texto == TConfiguradorComboRegraFaturamentoDestino::ValorTodos)
            Texto = TextoTodosPessoas;
    };
    ColunaPorCampo(u"MOVIMENTO"_s)->OnGetDisplayText = [this](TGridColumn* Coluna, int Registro, QString& Texto) {
        GridViewMOVIMENTOGetDisplayText(Coluna, Registro, Texto);
    };
    ColunaPorCampo(u"FECHAMENTO"_s)->OnGetDisplayText = [](TGridColumn*, int, QString& Texto) {
        // Compares the stored code with each known one and swaps in the caption on a match; a code
        // outside the list stays visible as it is. The FATURAR_POR_DATA column works the same way.
        for (TFechamento f : RegraFaturamentoConsts::Fechamentos())
            if (RegraFaturamentoConsts::Codigo(f) == Texto)
                Texto = RegraFaturamentoConsts::Caption(f);
    };
    ColunaPorCampo(u"FATURAR_POR_DATA"_s)->OnGetDisplayText = [](TGridColumn*, int, QString& Texto) {
        for (TFaturarPorData d : RegraFaturamentoConsts::FaturarPorDatas())
            if (RegraFaturamentoConsts::Codigo(d) == Texto)
                Texto = RegraFaturamentoConsts::Caption(d, true);
    };
    ColunaPorCampo(u"VENCIMENTO_FERIADO_FDS"_s)->OnGetDisplayText = [](TGridColumn*, int, QString& Texto) {
        static const QHash<QString, QString> legendas{{u"N"_s, u"Não alterar vencimento"_s},
                                                      {u"P"_s, u"Faturar no próximo dia útil"_s},
                                                      {u"A"_s, u"Faturar no dia útil anterior"_s}};
        Texto = legendas.value(Texto, Texto);
    };
    GridViewRegras->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& Tratado) {
        // The double click counts as handled even when there is no rule to edit. With a rule
        // present it triggers the action itself, so it goes through the same exception handling
        // and refresh as the toolbar button.
        Tratado = true;
        if (ActionEditarRegra->isEnabled())
            ActionEditarRegra->trigger();
    };
    GridViewRegras->OnFocusedRecordChanged = [this](TGridTableView*, int, int) { ActionListUpdate(); };
    GridRegras->setMinimumHeight(Escalar(220));

    ButtonRecalcular = new QPushButton(u"Recalcular vencimentos"_s, area);
    ButtonRecalcular->setObjectName(u"ButtonRecalcular"_s);
    connect(ButtonRecalcular, &QPushButton::clicked, this, [this] {
        ExecutarTratandoExcecao(this, [this] { ActionRecalcularVencimetosExecute(); });
    });

    QFormLayout* f = LayoutDetalhes();
    FLinhaPessoa = ComboPessoa;
    f->addRow(u"Pessoa:"_s, ComboPessoa);
    f->addRow(BarraRegras);
    f->addRow(GridRegras);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(ButtonRecalcular);
    f->addRow(rodape);
    resize(Escalar(900), Escalar(460));
}

TFormRegraFaturamentoPessoaMan::~TFormRegraFaturamentoPessoaMan()
{
    if (FRegras)
        FRegras->OnPerguntarRecalcularVencimentos = nullptr;
}

// Finds a grid column by its field name, or returns nullptr. The constructor and DoShow use the
// result unchecked, so a name they ask for must be present in the colunas table; renaming or
// removing an entry there means changing those calls too.
TGridColumn* TFormRegraFaturamentoPessoaMan::ColunaPorCampo(const QString& Campo) const
{
    for (int i = 0; i < GridViewRegras->ColumnCount(); ++i)
        if (GridViewRegras->Columns(i)->FieldName() == Campo)
            return GridViewRegras->Columns(i);
    return nullptr;
}

void TFormRegraFaturamentoPessoaMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    auto* regras = qobject_cast<TDmRegraFaturamentoPessoa*>(ADataModule);
    if (!regras || regras == FRegras)
        return;
    FRegras = regras;
    FRegras->OnPerguntarRecalcularVencimentos = [] { return PerguntarRecalcularVencimentos(); };
}

void TFormRegraFaturamentoPessoaMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    DoShow();
}

void TFormRegraFaturamentoPessoaMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    DoShow();
}

// Fills FProdutos with the product names by ID for the grid's PRODUTO_ID column. It starts from an
// empty table, so names from an earlier call do not linger.
void TFormRegraFaturamentoPessoaMan::carregarProdutos()
{
    FProdutos.clear();
    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
    if (!produtos->cdsProduto->Active())
        produtos->OpenLookups();
    TQueryDataSet* ds = produtos->cdsProduto;
    // Every product, the inactive ones too: an old rule may name one.
    const bool filtrado = ds->Filtered();
    ds->setFiltered(false);
    for (ds->First(); !ds->Eof(); ds->Next())
        FProdutos.insert(produtos->ID->AsString().trimmed(), produtos->NOME->AsString());
    // The filter state found on entry is put back, since the dataset comes from GetLookup and is
    // not this form's own.
    ds->setFiltered(filtrado);
}

// Brings the form in line with the record, after the base class has started the insert or edit.
// The product names are loaded before the grid receives its dataset, because the PRODUTO_ID column
// reads FProdutos for its display text. Without a data module it does nothing.
void TFormRegraFaturamentoPessoaMan::DoShow()
{
    if (!FRegras)
        return;
    FRegras->AbrirDetalhes();
    carregarProdutos();
    TDmRegraFaturamento* regra = FRegras->RegraFaturamento();
    GridViewRegras->DataController()->SetKeyFieldNames(u"REGRA_FATURAMENTO_ID"_s);
    GridViewRegras->DataController()->SetDataSet(regra->cds);
    // The supplier a rule is limited to belongs to representatives; requester and cost centre to clients.
    const bool representante = FRegras->RegraRepresentante(), cliente = FRegras->RegraCliente();
    ColunaPorCampo(u"FORNECEDOR_NOME"_s)->SetVisible(representante);
    ColunaPorCampo(u"FORNECEDOR_NOME"_s)->SetVisibleForCustomization(representante);
    ColunaPorCampo(u"SOLICITANTE_NOME"_s)->SetVisible(cliente);
    ColunaPorCampo(u"SOLICITANTE_NOME"_s)->SetVisibleForCustomization(cliente);
    ColunaPorCampo(u"CENTRO_CUSTO"_s)->SetVisible(cliente);
    ColunaPorCampo(u"CENTRO_CUSTO"_s)->SetVisibleForCustomization(cliente);
    ColunaPorCampo(u"MOVIMENTO"_s)->SetVisible(!cliente);

    FCarregando = true;
    FConfiguradorComboPessoa->SetPessoaID(FRegras->PESSOA_ID->AsString());
    FCarregando = false;
    // The row label follows the kind of rule: a description "cliente" would make it "Cliente:".
    // The cast gives null when the row has no QLabel, and the text is then left alone.
    if (auto* rotulo = qobject_cast<QLabel*>(LayoutDetalhes()->labelForField(FLinhaPessoa)))
        rotulo->setText(u"%1:"_s.arg(primeiraMaiuscula(FRegras->DescricaoTipoDeRegra())));
    GridRegras->Site()->ApplyBestFitAll();
    ActionListUpdate();
}

void TFormRegraFaturamentoPessoaMan::pessoaSelecionada()
{
    if (!FRegras)
        return;
    TQueryDataSet* ds = FRegras->cds;
    // A record being browsed must enter edit state before its fields can be written; one already
    // in insert or edit state keeps it.
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
    const QString id = FConfiguradorComboPessoa->PessoaID();
    if (id.isEmpty())
        FRegras->PESSOA_ID->Clear();
    else
        FRegras->PESSOA_ID->setAsString(id);
    gravarNomePessoa(FRegras->PESSOA_NOME, id.isEmpty() ? QString() : FConfiguradorComboPessoa->Dados().Nome);
}

// Both actions need a current rule, so they are off without a data module, with a closed dataset
// or with no rows. Novo is left alone, as it needs none.
void TFormRegraFaturamentoPessoaMan::ActionListUpdate()
{
    TQueryDataSet* regras = FRegras ? FRegras->RegraFaturamento()->cds : nullptr;
    const bool atual = regras && regras->Active() && !regras->IsEmpty();
    ActionEditarRegra->setEnabled(atual);
    ActionExcluirRegra->setEnabled(atual);
}

void TFormRegraFaturamentoPessoaMan::editarRegra(bool Nova)
{
    ValidarEntradas();
    if (FRegras->PESSOA_ID->AsString().isEmpty()) {
        if (FRegras->cds->State() == TDataSetState::dsBrowse)
            FRegras->cds->Edit();
        gravarNomePessoa(FRegras->PESSOA_NOME, TextoTodosPessoas);
    }
    const std::unique_ptr<TFormRegraFaturamentoMan> editor(
        Criar<TFormRegraFaturamentoMan>(nullptr, FRegras->PESSOA_TIPO->AsString(), FRegras->PESSOA_NOME->AsString()));
    TQueryDataSet* regras = FRegras->RegraFaturamento()->cds;
    if (Nova)
        editor->NovoRegistro(regras, false, false);
    else
        editor->EditarRegistro(regras, false);
    GridRegras->Site()->ApplyBestFitAll();
}

void TFormRegraFaturamentoPessoaMan::ActionNovaRegraExecute() { editarRegra(true); }

void TFormRegraFaturamentoPessoaMan::ActionEditarRegraExecute()
{
    if (ActionEditarRegra->isEnabled())
        editarRegra(false);
}

void TFormRegraFaturamentoPessoaMan::ActionExcluirRegraExecute()
{
    ValidarEntradas();
    TQueryDataSet* regras = FRegras->RegraFaturamento()->cds;
    if (regras->Active() && !regras->IsEmpty())
        regras->Delete();
}

void TFormRegraFaturamentoPessoaMan::GridViewMOVIMENTOGetDisplayText(TGridColumn*, int, QString& AText)
{
    TRegraFaturamentoMovimento movimento = TRegraFaturamentoMovimento::tmTodos;
    if (!RegraFaturamentoConsts::DeCodigo(AText, movimento))
        movimento = TRegraFaturamentoMovimento::tmTodos;
    AText = movimento == TRegraFaturamentoMovimento::tmTodos ? QString() : RegraFaturamentoConsts::Caption(movimento);
}

void TFormRegraFaturamentoPessoaMan::BeforePost()
{
    // A closed rules dataset counts as empty. The exception is thrown before the base class runs,
    // so a record without rules does not get through, and it names the grid as the control
    // concerned.
    TQueryDataSet* regras = FRegras ? FRegras->RegraFaturamento()->cds : nullptr;
    if (regras && (!regras->Active() || regras->IsEmpty()))
        throw EValidationError(u"Adicione ao menos uma regra."_s, GridRegras);
    TFormBaseEditDx::BeforePost();
}

QString TFormRegraFaturamentoPessoaMan::TextoPerguntaRecalcular()
{
    return u"Este procedimento recalculará os vencimentos de todas as faturas em aberto das regras editadas, "
           u"realocando os itens.\r\n\r\nOptando por não recalcular, a nova regra será aplicada somente nas "
           u"próximas vendas.\r\n\r\nO recálculo pode ser feito a qualquer momento, acessando a regra e clicando "
           u"em \"Recalcular vencimentos\"."_s;
}

bool TFormRegraFaturamentoPessoaMan::PerguntarRecalcularVencimentos()
{
    TInfoPergunta info;
    info.Titulo = u"Recalcular vencimentos em aberto?"_s;
    info.Texto = TextoPerguntaRecalcular();
    info.BotaoSim = u"Recalcular"_s;
    info.BotaoNao = u"Não recalcular"_s;
    info.BotaoPadrao = bpNao;
    info.Icone = ipAviso;
    return TPergunta::Perguntar(info);
}

void TFormRegraFaturamentoPessoaMan::ActionRecalcularVencimetosExecute()
{
    if (!FRegras)
        return;
    // Unsaved edits are saved first: the save itself leads to the question.
    if (FRegras->RegraFaturamentoPessoaAlterada() || EmInclusao() || FRegras->cds->Modified()) {
        // Returning after the save keeps the question from being put a second time; the direct
        // call below is for a record with nothing pending.
        SalvarEContinuar();
        return;
    }
    FRegras->RecalcularVencimentos();
}
