/*
 * Extends the generic register list for persons with type and tag filters, extra actions and
 * checks on an import. The constructor builds the widgets and ties actions to methods through
 * Executar; the overrides add to the base's steps for showing, querying, updating actions and
 * importing. Pessoa() gives the data module or null, so the methods that use it test it first.
 * Actions work on the current record or on the grid's selection, which SetDataSet makes multiple.
 * The e-mail sender exists only from the first FormShow on.
 */
#include "registers/ui/PessoaCon.h"

#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/Pergunta.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaImportacao.h"
#include "registers/PessoaPorMarcadorDataClient.h"
#include "registers/TarefaDataClient.h"
#include "registers/ui/ConfiguradorComboMarcador.h"
#include "registers/ui/EnviadorDeEmail.h"
#include "registers/ui/FormSelecaoUnificadorPessoa.h"
#include "registers/ui/FormSelecionarMarcadores.h"
#include "registers/ui/FormTarefaMan.h"
#include "registers/ui/PessoaModuleClient.h"
#include "registers/ui/TrocarPessoaVinculadaView.h"
#include "forms/ui/cxGridUtils.h"
#include "shell/VisualModule.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormPessoaCon::TFormPessoaCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setWindowTitle(u"Pessoas"_s);
    ComboTipo = new QComboBox;
    ComboTipo->setObjectName(u"ComboTipo"_s);
    // The order has to match TItemTipo, because SelecionarTipo and AdicionarCondicoes work by
    // index: "Empresa do Sistema" is at 3, the value of itEmpresa.
    ComboTipo->addItems({TextoTodos(), u"Pessoa Física"_s, u"Pessoa Jurídica"_s, u"Empresa do Sistema"_s,
                         u"Usuário do Sistema"_s});
    ComboTipo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboMarcador = new TCheckComboBox;
    ComboMarcador->setObjectName(u"ComboMarcador"_s);
    ComboMarcador->setMinimumWidth(170);

    FLinhaFiltros = new QWidget(dxLayoutGroupFiltros);
    FLinhaFiltros->setObjectName(u"GrupoFiltrosPessoa"_s);
    auto* linha = new QHBoxLayout(FLinhaFiltros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(12);
    linha->addWidget(ItemFiltro("LayoutItemTipo", u"&Tipo:"_s, ComboTipo));
    linha->addWidget(ItemFiltro("LayoutItemMarcador", u"&Marcador:"_s, ComboMarcador));
    linha->addStretch(1);
    // Two lines: the text search above the person filters.
    FiltrosEmDuasLinhas(FLinhaFiltros, false);
    FMarcador = TCheckComboHelper::Criar<TConfiguradorComboMarcador>(ComboMarcador, TDisponibilidadeItemSemMarcador::sgDisponivel);

    ActionNovoPF = new QAction(u"Pessoa Física"_s, this);
    ActionNovoPF->setObjectName(u"ActionNovoPF"_s);
    ActionNovoPJ = new QAction(u"Pessoa Jurídica"_s, this);
    ActionNovoPJ->setObjectName(u"ActionNovoPJ"_s);
    MenuNovo = new QMenu(this);
    MenuNovo->addAction(ActionNovoPF);
    MenuNovo->addAction(ActionNovoPJ);
    dxBarButton1->setMenu(MenuNovo);
    // The button keeps its own click; only its arrow opens the menu with the two types.
    dxBarButton1->setPopupMode(QToolButton::MenuButtonPopup);

    ActionEnviarEmail = new QAction(u"Enviar e-mail"_s, this);
    ActionEnviarEmail->setObjectName(u"ActionEnviarEmail"_s);
    dxBarManagerBar1->addAction(ActionEnviarEmail);
    ActionAdicionarMarcador = new QAction(u"Adicionar Marcadores"_s, this);
    ActionAdicionarMarcador->setObjectName(u"ActionAdicionarMarcador"_s);
    ActionAlterarVendedor = new QAction(u"Alterar Vendedor"_s, this);
    ActionAlterarVendedor->setObjectName(u"ActionAlterarVendedor"_s);
    ActionTrocarTipo = new QAction(u"Converter para.."_s, this);
    ActionTrocarTipo->setObjectName(u"ActionTrocarTipo"_s);
    ActionNovaTarefa = new QAction(u"Nova Tarefa"_s, this);
    ActionNovaTarefa->setObjectName(u"ActionNovaTarefa"_s);
    for (QAction* a : {ActionAdicionarMarcador, ActionAlterarVendedor, ActionTrocarTipo, ActionNovaTarefa})
        dxBarPopupMenu->addAction(a);
    // Emitted just before the menu appears, so the conversion caption fits the row selected at
    // that moment.
    connect(dxBarPopupMenu, &QMenu::aboutToShow, this, &TFormPessoaCon::AtualizarCaptionTrocarTipo);

    connect(ActionNovoPF, &QAction::triggered, this, [this] { Executar([this] { NovoPF(); }); });
    connect(ActionNovoPJ, &QAction::triggered, this, [this] { Executar([this] { NovoPJ(); }); });
    connect(ActionAdicionarMarcador, &QAction::triggered, this, [this] { Executar([this] { AdicionarMarcadores(); }); });
    connect(ActionAlterarVendedor, &QAction::triggered, this, [this] { Executar([this] { AlterarVendedor(); }); });
    connect(ActionTrocarTipo, &QAction::triggered, this, [this] { Executar([this] { TrocarTipo(); }); });
    connect(ActionNovaTarefa, &QAction::triggered, this, [this] { Executar([this] { NovaTarefa(); }); });
}

TFormPessoaCon::~TFormPessoaCon() = default;

void TFormPessoaCon::AdicionarFiltro(QWidget* Item)
{
    Item->setParent(FLinhaFiltros);
    // The cast relies on the constructor having given this row a QHBoxLayout. With the type, the
    // tag and the stretch the count is 3, so a new filter goes in at index 2.
    auto* linha = static_cast<QHBoxLayout*>(FLinhaFiltros->layout());
    // Before the closing stretch.
    linha->insertWidget(linha->count() - 1, Item);
}

// Null while there is no data module, or when it is of another class.
TDmPessoaClient* TFormPessoaCon::Pessoa() const { return qobject_cast<TDmPessoaClient*>(DataModule()); }

void TFormPessoaCon::SelecionarTipo(TTipoPessoa Tipo)
{
    switch (Tipo) {
    case tpFisica: ComboTipo->setCurrentIndex(itFisica); break;
    case tpJuridica: ComboTipo->setCurrentIndex(itJuridica); break;
    case tpEmpresa: ComboTipo->setCurrentIndex(itEmpresa); break;
    case tpUsuario: ComboTipo->setCurrentIndex(itUsuario); break;
    case tpTodos: break;
    }
}

void TFormPessoaCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaCadastro::SetDataSet(Value);
    // Lets actions such as adding tags cover several persons; it is also why the type conversion
    // has to check that exactly one row is selected.
    GridView->OptionsSelection.MultiSelect = true;
}

void TFormPessoaCon::FormShow()
{
    TFormBaseConsultaCadastro::FormShow();
    // Built here and not in the constructor because it needs the dataset and the entity module,
    // which the form receives later. The test keeps a single sender when the form is shown again.
    if (!FEnviadorEmail) {
        FEnviadorEmail = new TEnviadorDeEmail(this);
        FEnviadorEmail->GridView = GridView;
        FEnviadorEmail->DataSet = DataSet();
        FEnviadorEmail->CampoNome = u"NOME"_s;
        FEnviadorEmail->CampoEmail = u"EMAIL"_s;
        FEnviadorEmail->CampoPessoaID = u"PESSOA_ID"_s;
        FEnviadorEmail->Module = dynamic_cast<TVisualModule*>(EntityModule());
        FEnviadorEmail->SetAction(ActionEnviarEmail);
    }
}

void TFormPessoaCon::LimparFiltros()
{
    TFormBaseConsultaCadastro::LimparFiltros();
    // Back on the first item, AdicionarCondicoes adds no type condition.
    ComboTipo->setCurrentIndex(itTodos);
    FMarcador->SelecionarOpcaoTodas();
}

int TFormPessoaCon::QuantidadeSelecionados() const
{
    // Without a grid or controller the count is 0, which keeps the conversion disabled.
    return GridView && GridView->DataController() ? GridView->DataController()->SelectedRecordCount() : 0;
}

void TFormPessoaCon::ActionListUpdate()
{
    TFormBaseConsultaCadastro::ActionListUpdate();
    const bool registro = PossuiRegistro();
    // PossuiRegistro comes first so that DataSet() is dereferenced only when there is a record.
    // Conversion writes to the person, hence the read-only test.
    ActionTrocarTipo->setEnabled(registro && QuantidadeSelecionados() == 1 && !DataSet()->ReadOnly());
    for (QAction* a : {ActionAdicionarMarcador, ActionAlterarVendedor, ActionNovaTarefa})
        a->setEnabled(registro);
    // Both follow the base's "new" action, so they have to be set after the base has updated it.
    ActionNovoPF->setEnabled(ActionNovo->isEnabled());
    ActionNovoPJ->setEnabled(ActionNovo->isEnabled());
    if (FEnviadorEmail)
        FEnviadorEmail->AtualizarAction();
}

void TFormPessoaCon::AtualizarCaptionTrocarTipo()
{
    // Refreshes the enabled states too, so they agree with the caption when the menu opens.
    ActionListUpdate();
    TDmPessoaClient* p = Pessoa();
    if (p && PossuiRegistro() && QuantidadeSelecionados() == 1)
        ActionTrocarTipo->setText(p->IsPessoaFisica() ? u"Converter para Pessoa Jurídica"_s : u"Converter para Pessoa Física"_s);
    else
        ActionTrocarTipo->setText(u"Converter para ..."_s);
}

void TFormPessoaCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    TDmPessoaClient* p = Pessoa();
    if (!p)
        return;
    TQueryDataSet& ds = *p->cdsPessoa;
    switch (ComboTipo->currentIndex()) {
    case itFisica: ds.AddCondition(p->TIPO, qcEqual, u"F"_s); break;
    case itJuridica: ds.AddCondition(p->TIPO, qcEqual, u"J"_s); break;
    case itEmpresa: ds.AddCondition(p->EMPRESA_ID, qcIsNotNull); break;
    case itUsuario: ds.AddCondition(p->USUARIO_ID, qcIsNotNull); break;
    default: break;
    }
    FMarcador->AdicionarCondicoes(u"P.PESSOA_ID"_s, &ds);
}

bool TFormPessoaCon::LimitarRegistros()
{
    const int marcados = FMarcador->CheckedCount();
    // True while the tag filter hardly narrows the list: everything selected, nothing checked, or
    // only the "no tag" item checked. One real tag gives false, and so do two checked items, even
    // if one of them is "no tag", unless that amounts to everything.
    return FMarcador->TodosSelecionado() || marcados == 0 || (marcados == 1 && FMarcador->SemMarcadorSelecionado());
}

void TFormPessoaCon::AntesDeImportar()
{
    TDmPessoaClient* p = Pessoa();
    if (!p)
        return;
    TQueryDataSet& ds = *p->cdsPessoa;
    // The question is asked over what would remain: the rows are already out of the batch and
    // come back with the cancel.
    auto confirmar = [&ds](int Removidos, const QString& Texto) {
        if (Removidos <= 0)
            return;
        // If 2 of 10 rows were removed, RecordCount is already 8, so the question speaks of 2
        // persons found and 8 remaining. No is the default button.
        if (!TPergunta::Perguntar(Texto.arg(Removidos).arg(ds.RecordCount()), u"Importar"_s, u"Cancelar"_s,
                                  ipPergunta, bpNao)) {
            ds.CancelUpdates();
            // The exception leaves AntesDeImportar at once, so the later removals do not run; its
            // text is empty because the user chose to cancel.
            throw EAbort(QString());
        }
    };
    // Duplicates go first, so the second question counts each repeated person once. Each removal
    // runs before its own question, and a count of zero asks nothing.
    confirmar(TPessoaImportacao::RemoverRegistrosDuplicados(*p), PerguntaDuplicados());
    confirmar(TPessoaImportacao::RemoverPessoasJaCadastradas(*p), PerguntaCadastrados());
    // Runs last and without a question, so the totals shown earlier do not take these removals
    // into account.
    TPessoaImportacao::RemoverDadosInconsistentes(*p);
}

TFormSelecaoBase* TFormPessoaCon::CriarSelecao(const QMetaObject* LookupClass)
{
    Q_UNUSED(LookupClass)
    auto* selecao = new TFormSelecaoUnificadorPessoa(parentWidget() ? parentWidget() : this);
    // The selection is set to the current person's type; a person who is not legal counts as
    // natural.
    if (TDmPessoaClient* p = Pessoa())
        selecao->SetTipo(p->IsPessoaJuridica() ? tpJuridica : tpFisica);
    return selecao;
}

void TFormPessoaCon::novo(TTipoPessoa Tipo)
{
    // The module has to know the type before the "new" action below runs. With an entity module of
    // another class the action still runs, but without a type set.
    if (auto* modulo = dynamic_cast<TPessoaModule*>(EntityModule()))
        modulo->SetTipoPessoa(Tipo);
    ActionNovoExecute();
}

void TFormPessoaCon::NovoPF() { novo(tpFisica); }

void TFormPessoaCon::NovoPJ() { novo(tpJuridica); }

void TFormPessoaCon::AdicionarMarcadores()
{
    const QStringList marcadores = TFormSelecionarMarcadores::Selecionar();
    // An empty choice of tags ends here, before the selected rows are read.
    if (marcadores.isEmpty())
        return;
    // The keys are read after the dialog closes, so they reflect the selection at that point.
    const QStringList pessoas = ObterChavesSelecionadas(GridView->DataController(), true);
    if (pessoas.isEmpty())
        return;
    std::unique_ptr<TDmPessoaPorMarcador> tags(TCustomDM::Criar<TDmPessoaPorMarcador>());
    tags->Adicionar(marcadores, pessoas);
}

void TFormPessoaCon::AlterarVendedor()
{
    // The field names are taken from the data module's own fields, so a renamed column needs no
    // change here.
    if (TDmPessoaClient* p = Pessoa())
        TTrocarPessoaVinculadaView::Trocar(GridView, p->cdsPessoa, p->VENDEDOR_ID->FieldName(), p->VENDEDOR_NOME->FieldName());
}

void TFormPessoaCon::TrocarTipo()
{
    TDmPessoaClient* p = Pessoa();
    // Repeats the test that enables the action, because the method is public and can be called
    // without it.
    if (!p || !PossuiRegistro() || QuantidadeSelecionados() != 1)
        return;
    if (!Confirmar(PerguntaTrocarTipo()))
        return;
    p->TrocarTipo();
    // Opened after the switch, so the editor works on the person under the new type, whose
    // specific data has yet to be filled in.
    ActionEditarExecute();
}

void TFormPessoaCon::NovaTarefa()
{
    TDmPessoaClient* p = Pessoa();
    if (!p || !PossuiRegistro())
        return;
    std::unique_ptr<TDmTarefaClient> tarefa(TCustomDM::Criar<TDmTarefaClient>());
    // Append needs an open dataset; opening it empty avoids loading existing tasks just to add
    // one.
    tarefa->cdsTarefa->OpenEmpty();
    tarefa->cdsTarefa->Append();
    // The person is filled in before the editor opens, so the task starts already linked to the
    // current record.
    tarefa->PESSOA_ID->setAsString(p->PESSOA_ID->AsString());
    tarefa->PESSOA_NOME->setAsString(p->NOME->AsString());
    // The unique_ptr still owns the data module and frees it when this method returns, so the
    // editor must not use it after Novo has returned.
    TFormBaseEditDx::Novo<TFormTarefaMan>(static_cast<TCustomDM*>(tarefa.get()));
}
