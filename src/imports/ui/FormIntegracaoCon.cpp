/*
 * Lists integration configurations by company and controls how new ones are made. The toolbar
 * carries two alternative "Novo" items, and configurarBotaoNovo shows at most one of them. Both
 * ways of creating a record meet in inserirENovo, which appends it with a hook that fills its
 * fields and then lets the base open the editor. The token path is marked by FNovoToken; the other
 * asks for an integration in a dialog and leaves it in the module's FIntegracao, which
 * EditarRegistro also sets for existing records.
 */
#include "imports/ui/FormIntegracaoCon.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/IntegracaoManager.h"
#include "imports/IntegracaoZinvo.h"
#include "imports/ui/FormSelecaoIntegracao.h"
#include "imports/ui/IntegracaoModule.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/TipoPessoa.h"
#include "registers/ui/ComboEmpresaHelper.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

TFormIntegracaoCon::TFormIntegracaoCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setWindowTitle(u"Integrações"_s);
    SetPesquisarOnShow(true);

    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(160);
    auto* grupo = new QWidget(dxLayoutGroupFiltros);
    grupo->setObjectName(u"GrupoFiltrosIntegracao"_s);
    auto* linha = new TLayoutFluxo(grupo);
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    FiltrosEmDuasLinhas(grupo, true);
    FComboEmpresaHelper =
        TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmIntegracaoDataClient::ModuleIDIntegracao));

    ActionNovoIntegracao = new QAction(u"Integração com Fornecedor"_s, this);
    ActionNovoIntegracao->setObjectName(u"ActionNovoIntegracao"_s);
    ActionNovoTokenAcessoAPIZinvo = new QAction(u"Token de acesso a API do Zinvo"_s, this);
    ActionNovoTokenAcessoAPIZinvo->setObjectName(u"ActionNovoTokenAcessoAPIZinvo"_s);
    MenuNovo = new QMenu(this);
    MenuNovo->addAction(ActionNovoIntegracao);
    MenuNovo->addAction(ActionNovoTokenAcessoAPIZinvo);
    dxBarItemNovoOpcoes = new QToolButton(dxBarManagerBar1);
    dxBarItemNovoOpcoes->setObjectName(u"dxBarItemNovoOpcoes"_s);
    dxBarItemNovoOpcoes->setText(u"Novo"_s);
    dxBarItemNovoOpcoes->setIcon(ActionNovo->icon());
    dxBarItemNovoOpcoes->setToolButtonStyle(dxBarButton1->toolButtonStyle());
    dxBarItemNovoOpcoes->setMenu(MenuNovo);
    dxBarItemNovoOpcoes->setPopupMode(QToolButton::InstantPopup);
    // A widget in a QToolBar is shown or hidden through the action that holds it, so that action
    // is searched for here. It also marks where the drop-down goes; if none matches, it stays null
    // and insertWidget puts the drop-down at the end.
    for (QAction* a : dxBarManagerBar1->actions())
        if (dxBarManagerBar1->widgetForAction(a) == dxBarButton1)
            FItemNovoSimples = a;
    FItemNovoOpcoes = dxBarManagerBar1->insertWidget(FItemNovoSimples, dxBarItemNovoOpcoes);
    // Hidden until DoShow knows whether tokens may be registered.
    FItemNovoOpcoes->setVisible(false);
    // The base shows the plain button with its action: the choice made at show wins.
    connect(ActionNovo, &QAction::changed, this, [this] { configurarBotaoNovo(); });
    connect(ActionNovoIntegracao, &QAction::triggered, this, [this] { Executar([this] { ActionNovoExecute(); }); });
    connect(ActionNovoTokenAcessoAPIZinvo, &QAction::triggered, this,
            [this] { Executar([this] { ActionNovoTokenAcessoAPIZinvoExecute(); }); });
}

TFormIntegracaoCon::~TFormIntegracaoCon()
{
    // The hooks capture this form, so the module must not keep one after the form is gone.
    if (TDmIntegracaoDataClient* dm = integracao())
        dm->FOnInserirIntegracao = nullptr;
}

// Null when there is no data module or it is of another type; NovoRegistro and EditarRegistro test
// for that before using it.
TDmIntegracaoDataClient* TFormIntegracaoCon::integracao() const { return qobject_cast<TDmIntegracaoDataClient*>(DataModule()); }

TIntegracaoModule* TFormIntegracaoCon::modulo() const { return dynamic_cast<TIntegracaoModule*>(EntityModule()); }

void TFormIntegracaoCon::DoShow()
{
    TFormBaseConsultaCadastro::DoShow();
    // Kept in a field because configurarBotaoNovo runs again whenever ActionNovo changes.
    FTokensPermitidos = TDmIntegracaoDataClient::DeveExibirCadastroDeTokens();
    configurarBotaoNovo();
}

void TFormIntegracaoCon::configurarBotaoNovo()
{
    // ActionNovo's visibility decides whether there is a "Novo" at all, and FTokensPermitidos
    // decides which. Visible with tokens allowed shows the drop-down alone; with ActionNovo
    // hidden, both items are hidden.
    const bool novo = ActionNovo->isVisible();
    if (FItemNovoOpcoes)
        FItemNovoOpcoes->setVisible(novo && FTokensPermitidos);
    if (FItemNovoSimples)
        FItemNovoSimples->setVisible(novo && !FTokensPermitidos);
}

bool TFormIntegracaoCon::NovoOpcoesVisivel() const { return FItemNovoOpcoes && FItemNovoOpcoes->isVisible(); }

bool TFormIntegracaoCon::NovoSimplesVisivel() const { return FItemNovoSimples && FItemNovoSimples->isVisible(); }

void TFormIntegracaoCon::DoAfterShow()
{
    TFormBaseConsultaCadastro::DoAfterShow();
    // With a single company there is nothing to choose, so the filter appears only from two
    // companies up.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
}

void TFormIntegracaoCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaCadastro::PreencherFiltroPadrao();
    FComboEmpresaHelper->PreencherFiltroPadrao();
}

void TFormIntegracaoCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    TDmIntegracaoDataClient& dm = *integracao();
    TQueryDataSet& ds = *dm.cds;
    // Configurations of every company show whatever companies are marked.
    const QStringList empresas = FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsValidar);
    // The group keeps the OR to the company test alone: with companies 3 and 7 marked, a row
    // passes when its EMPRESA_ID is one of them or null. AND is restored before the group closes,
    // so later conditions narrow the result instead of widening it.
    ds.StartGroupConditions();
    ds.DefaultOperator = qoOR;
    ds.AddCondition(dm.EMPRESA_ID, empresas);
    ds.AddCondition(dm.EMPRESA_ID, qcIsNull);
    ds.DefaultOperator = qoAND;
    ds.EndGroupConditions();
    if (!TDmIntegracaoDataClient::DeveExibirCadastroDeTokens())
        ds.AddCondition(dm.INTEGRACAO_FORNECEDOR_ID, qcNotEqual,
                        QString::fromLatin1(TDmIntegracaoDataClient::FornecedorTokenAcessoZinvoAPI));
}

bool TFormIntegracaoCon::inserirENovo(const std::function<void()>& Hook)
{
    TDmIntegracaoDataClient& dm = *integracao();
    TQueryDataSet& ds = *dm.cds;
    // "Novo" can be used before any search has opened the dataset. It is then opened without rows,
    // and AposPesquisar is called by hand because no search ran to do it.
    if (!ds.Active()) {
        ds.OpenEmpty();
        AposPesquisar();
    }
    // The hook has to be in place before Append, as it fills the record while it is being
    // inserted.
    dm.FOnInserirIntegracao = Hook;
    try {
        ds.Append();
    } catch (...) {
        // The failure may come before the dataset reaches insert state, so Cancel is called only
        // when there is an insert to undo. The exception then goes on to the caller.
        if (ds.State() == TDataSetState::dsInsert)
            ds.Cancel();
        throw;
    }
    // The base is called by its qualified name; a plain call would enter the override again and
    // ask for the integration a second time.
    return TFormBaseConsultaCadastro::NovoRegistro();
}

bool TFormIntegracaoCon::NovoRegistro()
{
    // Without the expected data module or entity module there is nothing to preselect, so the base
    // inserts in its usual way.
    if (!integracao() || !modulo())
        return TFormBaseConsultaCadastro::NovoRegistro();
    if (FNovoToken) {
        // The flag is used up before the insert, so a later "Novo" starts from the dialog again.
        FNovoToken = false;
        return inserirENovo([this] {
            integracao()->INTEGRACAO_FORNECEDOR_ID->setAsString(
                QString::fromLatin1(TDmIntegracaoDataClient::FornecedorTokenAcessoZinvoAPI));
        });
    }
    // The pointer is declared outside the block so that it outlives the dialog, which is destroyed
    // before the editor opens. A dialog that is not accepted ends here, with no record appended.
    TIntegracaoZinvo* escolhida = nullptr;
    {
        const std::unique_ptr<TFormSelecaoIntegracao> dialogo(TFormBaseCore::Criar<TFormSelecaoIntegracao>(this));
        if (dialogo->exec() != QDialog::Accepted)
            return false;
        escolhida = dialogo->Integracao();
    }
    // Must be set before the insert, because preencherNovaIntegracao reads the choice back from
    // the module.
    modulo()->FIntegracao = escolhida;
    return inserirENovo([this] { preencherNovaIntegracao(); });
}

void TFormIntegracaoCon::ActionNovoTokenAcessoAPIZinvoExecute()
{
    // Tells NovoRegistro to skip the dialog. The flag is cleared on success and on failure alike,
    // since the action may end before NovoRegistro uses it, and a leftover true would turn the
    // next plain "Novo" into a token.
    FNovoToken = true;
    try {
        ActionNovoExecute();
    } catch (...) {
        FNovoToken = false;
        throw;
    }
    FNovoToken = false;
}

void TFormIntegracaoCon::preencherNovaIntegracao()
{
    TDmIntegracaoDataClient& dm = *integracao();
    const TIntegracaoZinvo* i = modulo()->FIntegracao;
    // With no integration chosen the new record keeps its fields as they are.
    if (!i)
        return;
    dm.INTEGRACAO_FORNECEDOR_ID->setAsString(i->Fornecedor->ID());
    dm.DESCRICAO->setAsString(i->Fornecedor->Descricao);
    const TTipoIntegracao tipo = i->Fornecedor->Tipo;
    // Only sales representatives and suppliers with a non-blank CNPJ get a person; for other
    // integrations the person fields are left untouched.
    if ((tipo == TTipoIntegracao::tpRepresentanteVendas || tipo == TTipoIntegracao::tpFornecedor) &&
        !i->Fornecedor->CNPJ.trimmed().isEmpty()) {
        // The person's name falls back to the partner's description when NomePessoa is empty. An
        // exception raised in here leaves through the hook, and inserirENovo then cancels the
        // insert.
        const TPessoaFornecedor pessoa =
            ObterPessoaFornecedor(i->Fornecedor->CNPJ.trimmed(),
                                  i->Fornecedor->NomePessoa.isEmpty() ? i->Fornecedor->Descricao : i->Fornecedor->NomePessoa);
        dm.PESSOA_ID->setAsString(pessoa.ID);
        dm.PESSOA_NOME->setAsString(pessoa.Nome);
    }
}

// Looks the CNPJ up first and registers a legal person only when nobody is found, so repeated use
// does not create duplicates. A new person is saved on its own, apart from the configuration being
// inserted.
TFormIntegracaoCon::TPessoaFornecedor TFormIntegracaoCon::ObterPessoaFornecedor(const QString& CNPJ, const QString& Nome)
{
    {
        const std::unique_ptr<TDmPessoaLookupClient> busca(TCustomDM::Criar<TDmPessoaLookupClient>());
        busca->AbrirPorCPFCNPJ({}, {CNPJ});
        if (!busca->cds->IsEmpty())
            return {busca->PESSOA_ID->AsString(), busca->NOME->AsString()};
    }
    const std::unique_ptr<TDmPessoaClient> pessoa(TCustomDM::Criar<TDmPessoaClient>());
    pessoa->Novo(tpJuridica);
    pessoa->NOME->setAsString(Nome);
    pessoa->CNPJ->setAsString(CNPJ);
    pessoa->cdsPessoa->Post();
    // ApplyUpdates returns the number of records that failed, so anything above zero means the
    // person was not saved, and the reconcile message becomes the error.
    if (pessoa->cdsPessoa->ApplyUpdates(0) > 0)
        throw EValidationError(pessoa->cdsPessoa->ReconcileMessage());
    return {pessoa->PESSOA_ID->AsString(), pessoa->NOME->AsString()};
}

bool TFormIntegracaoCon::EditarRegistro()
{
    TDmIntegracaoDataClient* dm = integracao();
    // The module needs the integration before the base opens the editor, so it is looked up from
    // the current record. Access token records skip this step.
    if (dm && modulo() && dm->cds->Active() && !dm->IsTokenAcessoZinvoAPI())
        modulo()->FIntegracao = TIntegracaoManager::Instance().Item(dm->INTEGRACAO_FORNECEDOR_ID->AsString().trimmed(),
                                                                   TFormaNotificacao::fnMensagemErro);
    return TFormBaseConsultaCadastro::EditarRegistro();
}

void TFormIntegracaoCon::TextoConfirmacaoExclusao(QString& Texto)
{
    Texto = u"A configuração será excluída. No caso das integrações, as credenciais vinculadas a elas serão excluídas "
            u"também."_s;
}
