// Pictures of the finance pickers and registers over categories filled in memory: the category
// picker with its list open, the categories register, the category-line and percentage editors
// and the account dialog.
#include "FinanceiroFalso.h"
#include "FinanceiroTela.h"
#include "Flutuantes.h"
#include "ConexaoTelaDireitos.h"
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/LookupData.h"
#include "data/UsuarioAtualIntf.h"
#include "data/DataSetHelper.h"
#include "data/RecursiveEnumerator.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FaturaAPIIntf.h"
#include "finance/ContaDataClient.h"
#include "finance/TipoConta.h"
#include "finance/BloqueioFinanceiro.h"
#include "data/ParamManager.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "finance/DmCentroCusto.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/MoedaDataClient.h"
#include "finance/PermissaoAcessoPorContaLookup.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "finance/ui/FormSaldoPendentePagamento.h"
#include "platform/DataPacket.h"
#include "registers/DmAnexo.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/EmpresaDisponiveis.h"
#include "data/EmpresaDisponiveisIntf.h"
#include "data/QueryDataSet.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroIntf.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "finance/ui/FormCategoriaFinanceiroCon.h"
#include "finance/ui/FormLancamentoCategoriaMan.h"
#include "finance/ui/FormParcelasAdicionais.h"
#include "finance/ui/FormPercentualMan.h"
#include "finance/ui/FormSelecionarConta.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

// The chart of an agency: groups of both kinds and their categories.
void registrarCategoriasTela()
{
    // Several pictures call this function in whatever order they are taken. The flag makes the
    // first call fill the shared lookup and the later ones return at once, so no list is
    // registered twice.
    static bool feito = false;
    if (feito)
        return;
    // Set before the work starts, so a call that came back here while the lists are being filled
    // would return immediately.
    feito = true;
    auto grupos = std::make_unique<TDmGrupoCategoriaFinanceiro>();
    // The module comes from make_unique, so this step is called by hand, before its data set and
    // fields are used.
    grupos->AfterConstruction();
    grupos->cds->OpenEmpty();
    // The third column is the kind: two groups are R and three are D. The ids g1 to g5 are the
    // keys the categories below refer to.
    const struct { const char16_t *id, *nome, *tipo; } listaGrupos[] = {
        {u"g1", u"Receitas de vendas", u"R"}, {u"g2", u"Receitas financeiras", u"R"},
        {u"g3", u"Despesas administrativas", u"D"}, {u"g4", u"Despesas com pessoal", u"D"},
        {u"g5", u"Despesas financeiras", u"D"},
    };
    for (const auto& g : listaGrupos) {
        grupos->cds->Append();
        grupos->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(QString::fromUtf16(g.id));
        grupos->DESCRICAO->setAsString(QString::fromUtf16(g.nome));
        grupos->TIPO->setAsString(QString::fromUtf16(g.tipo));
        grupos->cds->Post();
    }
    // Folds the appended rows into the base data, so the list looks loaded and holds no pending
    // inserts.
    grupos->cds->MergeChangeLog();
    // Ownership moves to the lookup and the local pointer is null from here on, so the rows have
    // to be complete before this line.
    GetLookup().Registrar(std::move(grupos));

    auto categorias = std::make_unique<TDmCategoriaFinanceiro>();
    categorias->AfterConstruction();
    categorias->cds->OpenEmpty();
    // The last column must hold a group id from the list above. Group g3, for instance, gets the
    // four categories c05 to c08. Other pictures name these categories by id, so changing an id
    // means changing their lines too.
    const struct { const char16_t *id, *nome, *grupo; } lista[] = {
        {u"c01", u"Venda de pacotes", u"g1"},      {u"c02", u"Comissões recebidas", u"g1"},
        {u"c03", u"Venda de passagens", u"g1"},    {u"c04", u"Rendimentos de aplicação", u"g2"},
        {u"c05", u"Água e Esgoto", u"g3"},         {u"c06", u"Aluguel", u"g3"},
        {u"c07", u"Energia elétrica", u"g3"},      {u"c08", u"Internet e telefone", u"g3"},
        {u"c09", u"Salários", u"g4"},              {u"c10", u"Vale-transporte", u"g4"},
        {u"c11", u"Tarifas bancárias", u"g5"},     {u"c12", u"Taxa de cartão", u"g5"},
    };
    for (const auto& c : lista) {
        categorias->cds->Append();
        categorias->CATEGORIA_FINANCEIRO_ID->setAsString(QString::fromUtf16(c.id));
        categorias->DESCRICAO->setAsString(QString::fromUtf16(c.nome));
        categorias->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(QString::fromUtf16(c.grupo));
        categorias->cds->Post();
    }
    categorias->cds->MergeChangeLog();
    GetLookup().Registrar(std::move(categorias));
}

// Gives the picture functions a public way to start the edit, which they do once the data module
// is set.
class TFormLancamentoCategoriaManTela : public TFormLancamentoCategoriaMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

// Inherits the base constructors as well, because this editor takes the percentage and amount
// fields when it is built.
class TFormPercentualManTela : public TFormPercentualMan
{
public:
    using TFormPercentualMan::TFormPercentualMan;
    void Iniciar() { IniciarEdicao(); }
};

} // namespace

ZINVO_SCREENSHOT(SelecaoCategoriaAberta, "financeiro-categoria-selecao")
{
    registrarCategoriasTela();
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Categoria"_s);
    // The layout, the frame and the line edit are created with the window as parent, so the window
    // frees them and the raw pointers stay good as long as it lives.
    auto* layout = new QFormLayout(tela.get());
    auto* frame = new TFrameCategoriaSelecao(tela.get());
    frame->setMinimumWidth(320);
    layout->addRow(u"Categoria:"_s, frame);
    layout->addRow(u"Descrição:"_s, new QLineEdit(u"Conta de março"_s, tela.get()));
    tela->resize(420, 90);
    // The list can be pinned only over a window that is on screen, so this part is deferred. The
    // lambda keeps raw pointers. They survive the return, since moving the unique_ptr does not
    // move the window itself.
    DepoisDeExibir(tela.get(), [frame, t = tela.get()] {
        // A single letter stands in for typing. The text is applied by hand in the next step,
        // before the popup is fixed in place.
        frame->ComboCategoria()->setText(u"a"_s);
        frame->AplicarTextoDigitado();
        FixarJanelaAberta(t, frame->Popup());
    });
    return tela;
}

ZINVO_SCREENSHOT(ListaCategorias, "financeiro-categorias-lista")
{
    registrarCategoriasTela();
    auto form = std::make_unique<TFormCategoriaFinanceiroCon>();
    form->SetStoreGrid(false);
    // The register's own copy, as the module gives it.
    auto* dm = GetLookup().Copiar<TDmCategoriaFinanceiro>(form.get());
    form->SetDataModule(dm);
    // The rows have to be built from the new data module before the loop below can look for a
    // group by row index.
    form->GridView->DataController()->Refresh();
    form->AposPesquisar();
    // One group open, as after the user looked into it.
    TGridDataController* dc = form->GridView->DataController();
    // Groups are nested, and the wanted one sits at level 1, so an outer group with the same text
    // would not match. If no row matches, the register is simply shown with its groups as they
    // are.
    for (int i = 0; i < dc->RowCount(); ++i)
        if (dc->Row(i).IsGroup() && dc->Row(i).Level == 1 && dc->GroupDisplayText(i) == u"Despesas administrativas"_s) {
            dc->Expand(i, false);
            // Row i is the group itself, so i + 1 is its first category once expanded and i + 2
            // its second, which gets the focus. The loop then has to stop, because expanding
            // shifted the indexes of the rows after it.
            dc->SetFocusedRowIndex(i + 2);
            break;
        }
    form->resize(760, 460);
    return form;
}

ZINVO_SCREENSHOT(EditorLinhaCategoria, "financeiro-categoria-linha-editor")
{
    registrarCategoriasTela();
    // Static because its address goes to the data module, which lives on with the form after this
    // function returns. It stands for an entry of kind D worth 1850, the same amount as the line
    // below.
    static TFinanceiroFalso financeiro(u"D"_s, Currency::fromUnits(1850));
    auto form = std::make_unique<TFormLancamentoCategoriaManTela>();
    auto* linhas = TDmFinanceiroCategoriaClient::Criar(form.get(), &financeiro);
    linhas->cds->OpenEmpty();
    // Adicionar leaves the new row open, so the entry id can still be set on it before Post.
    linhas->Adicionar(u"c06"_s, u"Aluguel da loja"_s, coManual, Currency::fromUnits(1850));
    linhas->FINANCEIRO_ID->setAsString(u"f1"_s);
    linhas->cds->Post();
    // With the row posted and merged, the editor opens on a stored line. The next picture leaves
    // out both steps to show a new one.
    linhas->cds->MergeChangeLog();
    form->SetDataModule(linhas);
    form->Iniciar();
    return form;
}

ZINVO_SCREENSHOT(EditorLinhaCategoriaNova, "financeiro-categoria-linha-nova")
{
    registrarCategoriasTela();
    static TFinanceiroFalso financeiro(u"D"_s, Currency::fromUnits(1850));
    auto form = std::make_unique<TFormLancamentoCategoriaManTela>();
    auto* linhas = TDmFinanceiroCategoriaClient::Criar(form.get(), &financeiro);
    linhas->cds->OpenEmpty();
    // Passes only the category. The description and amount are filled in by hand afterwards, and
    // the row is neither posted nor merged, so the editor opens on a line still being inserted.
    linhas->Adicionar(u"c07"_s);
    linhas->FINANCEIRO_ID->setAsString(u"f1"_s);
    linhas->DESCRICAO->setAsString(u"Conta de março"_s);
    // Parsed from text because the amount has cents, while fromUnits is given whole amounts
    // elsewhere. The literal has to parse, as the result is dereferenced directly.
    linhas->VALOR->setAsCurrency(*Currency::parse(u"412.37"_s));
    form->SetDataModule(linhas);
    form->Iniciar();
    return form;
}

ZINVO_SCREENSHOT(EditorPercentual, "financeiro-percentual-editor")
{
    // The data set and both field pointers are static, because the form keeps using them after the
    // function returns. The null test on the first field tells whether the single row was already
    // made.
    static TQueryDataSet rateio;
    static TField* percentual = nullptr;
    static TField* valor = nullptr;
    if (!percentual) {
        // The fields have to exist before the data set is opened, since they define its columns.
        percentual = rateio.CreateField(u"PERCENTUAL"_s, TFieldType::ftFloat);
        valor = rateio.CreateField(u"VALOR"_s, TFieldType::ftBCD);
        rateio.OpenEmpty();
        rateio.Append();
        // An uneven share shows how the editor handles decimals: 33.3333% of 1850, the amount used
        // by the line editor above, is 616.66605, given here as 616.66.
        percentual->setAsCurrency(*Currency::parse(u"33.3333"_s));
        valor->setAsCurrency(*Currency::parse(u"616.66"_s));
        rateio.Post();
    }
    auto form = std::make_unique<TFormPercentualManTela>(nullptr, percentual, valor);
    // The data set is attached before the edit starts, so the editor finds its row when Iniciar
    // runs.
    form->SetDataSet(&rateio);
    form->Iniciar();
    return form;
}

ZINVO_SCREENSHOT(DialogoSelecionarConta, "financeiro-selecionar-conta")
{
    // Outlives the dialog, which receives its address. The Active test keeps the columns and the
    // three accounts from being added again on a later call.
    static TQueryDataSet contas;
    if (!contas.Active()) {
        TField* id = contas.CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
        TField* descricao = contas.CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
        // The key and the lookup columns are named once the fields exist and before the data set
        // is opened.
        contas.setPKField(id);
        contas.CamposLookup() = {descricao};
        contas.OpenEmpty();
        for (const char16_t* nome : {u"Banco do Brasil - Matriz", u"Itaú - Filial Praia", u"Conta em Dólar"}) {
            contas.Append();
            // The first eight characters of the name serve as the key, "Conta em" for the last
            // one. The three names differ within that length. A name added here must do so too, or
            // two accounts would share a key.
            id->setAsString(QString::fromUtf16(nome).left(8));
            descricao->setAsString(QString::fromUtf16(nome));
            contas.Post();
        }
    }
    auto form = std::make_unique<TFormSelecionarConta>(nullptr, TTipoConta::tcCorrente, &contas);
    // The list is opened after the dialog is shown. The raw pointer is taken before the form is
    // returned and stays valid, since only the unique_ptr moves.
    DepoisDeExibir(form.get(), [f = form.get()] { FixarListaAberta(f, f->ComboConta()); });
    return form;
}

ZINVO_SCREENSHOT(DialogoParcelasAdicionais, "financeiro-parcelas-adicionais")
{
    // Passed to the form by reference and therefore static. It has three columns and is given no
    // row here, and the columns are created once, before CreateDataSet.
    static TClientDataSet parcelas;
    if (!parcelas.Active()) {
        parcelas.CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger);
        parcelas.CreateField(u"PERIODICIDADE"_s, TFieldType::ftInteger);
        parcelas.CreateField(u"USARDATAVENCIMENTO"_s, TFieldType::ftBoolean);
        parcelas.CreateDataSet();
    }
    auto form = std::make_unique<TFormParcelasAdicionais>(nullptr, parcelas);
    // Typed into the editor rather than stored in the data set, as a user would do with the dialog
    // open.
    form->EditQuantidade()->setValue(3);
    return form;
}

// ---- the entry editor over entries filled in memory -----------------------------------------------------

namespace {

const QString EditorTelaCentral = EmpresaTelaCentral;
const QString EditorTelaPraia = EmpresaTelaPraia;

// Grants each permission asked for, so no part of the editor is closed off for lack of rights.
// financeiroTela hands a new one to each module it makes.
class TAutorizacaoTelaFinanceiro : public IAutorizacao
{
public:
    bool HasPermission(const QString&, const QString&) override { return true; }
    void CheckPermission(const QString&, const QString&) override {}
};

class TUsuarioTelaFinanceiro : public IUsuarioAtual
{
public:
    TDadosUsuario Dados() override { return {u"00000000-0000-4000-9000-0000000000f1"_s, u"Ana Ribeiro"_s, u"ana@solviagens.com.br"_s}; }
};

// The invoices' web API of the pictures: only a next invoice to step to, nothing changes.
class TFaturaAPITela : public IFaturaAPI
{
public:
    void AdicionarItem(const QString&, const QString&) override {}
    bool AtualizarValor(const QString&, Currency) override { return false; }
    bool AtualizarCentroCusto(const QString&, const QString&) override { return false; }
    bool AtualizarConferido(const QString&, bool) override { return false; }
    void ReprocessarItens(const QList<TIDValor>&) override {}
    QString GerarFaturaAvulsa(const QList<TIDValor>&, const QString&, const QDate&, const QDate&) override { return {}; }
    // Reports success without moving anything, unlike the update calls above, which report that
    // nothing changed.
    bool MoverItens(const QList<TIDValor>&, const QDate&) override { return true; }
    // Gives the same answer whatever invoice is asked about. The pictured entry ends in e001 and
    // the next one in e002, while the other end of the navigation stays empty.
    TFaturaNavegacaoInfo ConsultarNavegacao(const QString&) override
    {
        return {u"00000000-0000-4000-9000-00000000e002"_s, QString()};
    }
    void SetOnFaturaLiquidada(std::function<bool()>) override {}
    void SetOnFaturaFechada(std::function<bool()>) override {}
};

// Hands out a new object on each call. The objects hold no state, so it makes no difference which
// one a caller has.
class TFaturaAPIFabricaTela : public IFaturaAPIFabrica
{
public:
    std::unique_ptr<IFaturaAPI> Criar() override { return std::make_unique<TFaturaAPITela>(); }
};

void prepararEditorFinanceiroTela()
{
    registrarCategoriasTela();
    // The entry pictures and PrepararFinanceiroTela all come through here, some of them twice for
    // one picture. The work below runs once and its registrations then serve the rest of the
    // session.
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;
    // Registered without looking first. The invoice API, the user and the available companies are
    // added only when absent, so one registered earlier stays in use.
    TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaDireitos>(), true);
    if (!TAppRegistry::Instance().TryGet<IFaturaAPIFabrica>())
        TAppRegistry::Instance().Add<IFaturaAPIFabrica>(std::make_shared<TFaturaAPIFabricaTela>(), true);
    if (!TAppRegistry::Instance().TryGet<IUsuarioAtual>())
        TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioTelaFinanceiro>(), true);
    TLookup& lookup = GetLookup();
    registrarEmpresasTela();
    if (!TAppRegistry::Instance().TryGet<IEmpresaDisponiveis>())
        TEmpresasDisponiveis::Instalar();
    // The locks of the finance settings, off, for the pictures' session only.
    TParamManager& params = GetParamManager();
    // Goes through three pairs of settings, a switch and its limit. Switches start false and
    // limits at zero. A setting that is already registered keeps its value. Currency needs
    // fromValue because QVariant has no constructor for a type of the program.
    for (const auto& [nome, padrao] : {std::pair{TBloqueioFinanceiro::BloquearAcrescimoDesconto, QVariant(false)},
                                      std::pair{TBloqueioFinanceiro::BloquearAcrescimoDescontoValor, QVariant::fromValue(Currency())},
                                      std::pair{TBloqueioFinanceiro::BloquearDiasMovimentacao, QVariant(false)},
                                      std::pair{TBloqueioFinanceiro::BloquearDiasMovimentacaoValor, QVariant(0)},
                                      std::pair{TBloqueioFinanceiro::BloquearDiasVencimento, QVariant(false)},
                                      std::pair{TBloqueioFinanceiro::BloquearDiasVencimentoValor, QVariant(0)}})
        if (!params.HasParam(QString::fromLatin1(nome)))
            params.RegisterParam(QString::fromLatin1(nome), padrao, TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    // Each shared list empty, opened here: nothing is fetched.
    const auto registrar = [&lookup]<class T>() {
        // A class the modules registered still needs its empty instance: opening it would ask the
        // pictures' server, which answers nothing.
        for (const auto& held : lookup.Instancias())
            if (qobject_cast<T*>(held.get()))
                return;
        // Reached only when the lookup holds no instance of T. The unique_ptr owns the module
        // until it is handed over, and data sets that are already active are left as they are.
        auto dm = std::unique_ptr<T>(TCustomDM::Criar<T>());
        for (TQueryDataSet* d : dm->QueryDataSets())
            if (!d->Active())
                d->OpenEmpty();
        lookup.Registrar(std::move(dm));
    };
    // The lambda takes no argument from which T could be deduced, so the type is named through the
    // call operator.
    registrar.template operator()<TDmContaPorUsuarioClient>();
    registrar.template operator()<TDmContaPorEmpresaClient>();
    registrar.template operator()<TDmContaCobrancaClient>();
    registrar.template operator()<TDmFormaPagamento>();
    registrar.template operator()<TDmMoedaClient>();
    registrar.template operator()<TDmPermissaoAcessoPorContaLookup>();
    registrar.template operator()<TDmCentroCusto>();
    // This module is tested by registered class, not by held instance as in the lambda. Three of
    // its data sets are opened by name, among them the account lookup list, the one movimentoTela
    // appends its accounts to.
    if (!lookup.ClassesRegistradas().contains(&TDmConta::staticMetaObject)) {
        auto contas = std::unique_ptr<TDmConta>(TCustomDM::Criar<TDmConta>());
        for (TQueryDataSet* d : {contas->cdsConta, contas->cdsContaLookup(), contas->cdsBanco})
            if (!d->Active())
                d->OpenEmpty();
        lookup.Registrar(std::move(contas));
    }
}

} // namespace

// Lets code outside this file prepare the same session, as the function that does the work is
// local to it.
void PrepararFinanceiroTela() { prepararEditorFinanceiroTela(); }

namespace {

class TFormFinanceiroManTela : public TFormFinanceiroMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

// One category line of an entry. Tipo is R or D and Valor is always written positive, in whole
// units: on a receivable of 1470, an R line of 1500 and a D line of 30 make up the total.
struct TLinhaTela
{
    const char16_t* Categoria;
    const char16_t* Nome;
    const char* Tipo;
    int Valor;
};

// A module over one entry of the kind with its category lines, owned by Dono.
TDmFinanceiro* financeiroTela(QObject* Dono, const QString& Tipo, const QString& Movimento, const QString& Descricao,
                              int Valor, std::initializer_list<TLinhaTela> Linhas,
                              const std::function<void(TDmFinanceiro&)>& Ajustes = {})
{
    // The shared lists must stand before the module is created. When editorFinanceiroTela is the
    // caller they already do, and this call returns at once.
    prepararEditorFinanceiroTela();
    auto* dm = TCustomDM::Criar<TDmFinanceiro>(Dono);
    dm->setAutorizacao(std::make_shared<TAutorizacaoTelaFinanceiro>());
    // Answers with both companies whatever permission is asked about, so the entry's own company
    // and the second one of the apportionment are both allowed.
    dm->EmpresasComPermissao = [](const QString&) { return QStringList{EditorTelaCentral, EditorTelaPraia}; };
    TDmFinanceiro& f = *dm;
    f.cdsFinanceiro->OpenEmpty();
    // The detail sets are opened empty along with the entry, so the callbacks that fill them can
    // append straight away and nothing has to be fetched.
    for (TQueryDataSet* d : {f.Movimentacoes()->cds, f.DadosPagamento()->cds, f.FaturaItem()->cds,
                             f.cdsFinanceiroCentroCusto, f.cdsFinanceiroRateio, f.cdsFaturaCartaoDetalhes,
                             f.cdsComissoesDetalhes, f.Anexos()->cds})
        d->OpenEmpty();
    // This row stays in insert state until the Post near the end, so the callback and the category
    // lines work on an entry that is still open.
    f.cdsFinanceiro->Append();
    f.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9000-00000000e001"_s);
    f.TIPO->setAsString(Tipo);
    f.MOVIMENTO->setAsString(Movimento);
    f.EMPRESA_ID->setAsString(EditorTelaCentral);
    f.EMPRESA_NOME->setAsString(u"Agência Central"_s);
    f.PESSOA_ID->setAsString(u"00000000-0000-4000-9000-00000000e101"_s);
    // The direction picks the other party: C names a client and any other value the operator. The
    // commission picture later replaces the name through its callback.
    f.PESSOA_NOME->setAsString(Movimento == u"C"_s ? u"Helena Moraes"_s : u"Mar Aberto Operadora"_s);
    f.NUMERO->setAsString(u"81005"_s);
    f.DESCRICAO->setAsString(Descricao);
    f.DOCUMENTO->setAsString(u"FAT-81005"_s);
    f.EMISSAO->setAsDate(QDate(2026, 12, 1));
    f.VENCIMENTO->setAsDate(QDate(2026, 12, 28));
    f.VALOR->setAsCurrency(Currency::fromUnits(Valor));
    // Equal to the amount, so the entry starts with neither discount nor surcharge.
    f.VALOR_FINAL->setAsCurrency(Currency::fromUnits(Valor));
    f.CADASTRADO_POR_NOME->setAsString(u"Ana Ribeiro"_s);
    f.CADASTRADO_EM->setAsDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 42)));
    f.OBSERVACOES->setAsString(u"Conferir com o extrato do mês."_s);
    // Runs after the defaults, so whatever it sets wins, and before Post, so it can write fields
    // without calling Edit. An empty function tests false and is skipped.
    if (Ajustes)
        Ajustes(f);
    TDmFinanceiroCategoriaClient& c = *f.Categorias();
    // The category lines are not in the list opened above, so they are opened here if still
    // closed.
    if (!c.cds->Active())
        c.cds->OpenEmpty();
    for (const TLinhaTela& l : Linhas) {
        c.cds->Append();
        c.FINANCEIRO_CATEGORIA_ID->setAsString(NovoGUID());
        // Taken from the open entry, not repeated as a literal, so the lines follow it even if the
        // callback changed the id.
        c.FINANCEIRO_ID->setAsString(f.FINANCEIRO_ID->AsString());
        c.CATEGORIA_FINANCEIRO_ID->setAsString(QString::fromUtf16(l.Categoria));
        c.CATEGORIA_DESCRICAO->setAsString(QString::fromUtf16(l.Nome));
        c.CATEGORIA_NOME->setAsString(QString::fromUtf16(l.Nome));
        c.TIPO->setAsString(QString::fromLatin1(l.Tipo));
        c.ORIGEM->setAsString(u"manual"_s);
        c.VALOR->setAsCurrency(Currency::fromUnits(l.Valor));
        c.cds->Post();
    }
    f.cdsFinanceiro->Post();
    // After the merges the entry, its categories and its movements look like stored data, and the
    // editor starts with no pending changes in them. Other detail sets are left out, so callbacks
    // that fill one merge it themselves.
    f.cdsFinanceiro->MergeChangeLog();
    c.cds->MergeChangeLog();
    f.Movimentacoes()->cds->MergeChangeLog();
    return dm;
}

// A movement of the entry, paid on that account.
void movimentoTela(TDmFinanceiro& f, const QString& Conta, const QString& Forma, const QDate& Data, int Valor)
{
    // Works on the entry that is current in the module. The movement is posted but not merged, so
    // it remains a pending change, like a payment just typed in.
    TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
    m.cds->Append();
    m.CONTA_MOVIMENTO_ID->setAsString(NovoGUID());
    m.FINANCEIRO_ID->setAsString(f.FINANCEIRO_ID->AsString());
    m.DATA->setAsDate(Data);
    m.DESCRICAO->setAsString(f.DESCRICAO->AsString());
    // The account joins the pictures' account list, so the movement's check finds it.
    TDmConta& contas = *f.ContaLookup();
    // A new account is made on each call, even for a name used before. The same id goes into the
    // lookup row and into the movement.
    const QString conta = NovoGUID();
    contas.cdsContaLookup()->Append();
    contas.LOOKUP_CONTA_ID->setAsString(conta);
    contas.LOOKUP_EMPRESA_ID->setAsString(f.EMPRESA_ID->AsString());
    contas.LOOKUP_DESCRICAO->setAsString(Conta);
    contas.LOOKUP_TIPO->setAsString(QString::fromLatin1(TipoConta::Caixa));
    contas.LOOKUP_MOEDA->setAsString(u"BRL"_s);
    // Posted before the movement takes the account id, because the check looks the account up by
    // that id.
    contas.cdsContaLookup()->Post();
    m.CONTA_ID->setAsString(conta);
    m.CONTA_DESCRICAO->setAsString(Conta);
    m.FORMA_PAGAMENTO_NOME->setAsString(Forma);
    m.MOEDA_CONTA->setAsString(u"BRL"_s);
    m.MOEDA_FINANCEIRO->setAsString(u"BRL"_s);
    // The stored amount is signed by the direction of the entry. A payment of 1000 gives 1000 on a
    // receivable and -1000 on a payable, and the two absolute fields hold 1000 in both cases.
    const Currency v = Currency::fromUnits(f.MOVIMENTO->AsString() == u"C"_s ? Valor : -Valor);
    m.VALOR->setAsCurrency(v);
    // Account and entry are both in BRL, so the original amount equals the converted one.
    m.VALOR_ORIGEM->setAsCurrency(v);
    m.VALOR_ABSOLUTO->setAsCurrency(v.abs());
    m.VALOR_ORIGEM_ABSOLUTO->setAsCurrency(v.abs());
    m.cds->Post();
}

// An editor over one entry of the kind, with its category lines, shown on the page asked.
std::unique_ptr<QWidget> editorFinanceiroTela(const QString& Tipo, const QString& Movimento, const QString& Descricao,
                                              int Valor, std::initializer_list<TLinhaTela> Linhas,
                                              const std::function<void(TDmFinanceiro&)>& Ajustes = {},
                                              const std::function<void(TFormFinanceiroMan&)>& AposExibir = {})
{
    // Called before the form is built, so the form's constructor already finds the registered
    // services and lists.
    prepararEditorFinanceiroTela();
    auto form = std::make_unique<TFormFinanceiroManTela>();
    // The form has to exist first, as it becomes the owner of the module and frees it when the
    // picture is done.
    TDmFinanceiro* dm = financeiroTela(form.get(), Tipo, Movimento, Descricao, Valor, Linhas, Ajustes);
    form->SetDataModule(dm);
    // Comes after SetDataModule, because the edit starts on the entry that module holds.
    form->Iniciar();
    form->resize(form->Escalar(900), form->Escalar(640));
    // The callback is copied into the lambda, since the parameter is a reference that would be
    // gone when the window is shown. Callers use it to add rows or change the page of an editor
    // already on screen.
    if (AposExibir)
        DepoisDeExibir(form.get(), [f = form.get(), AposExibir] { AposExibir(*f); });
    return form;
}

} // namespace

std::unique_ptr<QWidget> EditorFinanceiroReceberTela(const QString& Tipo, const QString& Descricao, int Valor,
                                                     const std::function<void(TDmFinanceiro&)>& Ajustes,
                                                     const std::function<void(TFormFinanceiroMan&)>& AposExibir)
{
    // Movement C with a single category line for the whole amount, so the categories match the
    // entry whatever Valor is given.
    return editorFinanceiroTela(Tipo, u"C"_s, Descricao, Valor, {{u"c01", u"Receitas de vendas - Venda de pacotes", "R", Valor}},
                                Ajustes, AposExibir);
}

ZINVO_SCREENSHOT(EditorFinanceiroPagar, "financeiro-editor-pagar")
{
    // A payable whose two lines are both expenses and simply add up: 3000 + 200 = 3200.
    return editorFinanceiroTela(u"normal"_s, u"D"_s, u"Aluguel da loja - dezembro"_s, 3200,
                                {{u"c06", u"Despesas administrativas - Aluguel", "D", 3000},
                                 {u"c07", u"Despesas administrativas - Energia elétrica", "D", 200}});
}

ZINVO_SCREENSHOT(EditorFinanceiroReceber, "financeiro-editor-receber")
{
    // An expense line on a receivable lowers it: 1500 of sales less 30 of card fee leaves the 1470
    // of the entry.
    return editorFinanceiroTela(u"normal"_s, u"C"_s, u"Pacote Nordeste - entrada"_s, 1470,
                                {{u"c01", u"Receitas de vendas - Venda de pacotes", "R", 1500},
                                 {u"c12", u"Despesas financeiras - Taxa de cartão", "D", 30}});
}

ZINVO_SCREENSHOT(EditorFinanceiroFaturaCliente, "financeiro-editor-fatura-cliente")
{
    return editorFinanceiroTela(u"fatura_cliente"_s, u"C"_s, u"Fatura de viagem - família Moraes"_s, 2150,
                                {{u"c03", u"Receitas de vendas - Venda de passagens", "R", 2150}},
                                [](TDmFinanceiro& f) {
                                    // These fields are set while the entry is still being
                                    // inserted, so they are part of the row that is posted and
                                    // merged.
                                    f.GERADO_SISTEMA->setAsBoolean(true);
                                    f.FATURA_NUMERO->setAsInteger(8105);
                                    f.FATURA_FECHADA->setAsBoolean(false);
                                });
}

ZINVO_SCREENSHOT(EditorFinanceiroFaturaCartao, "financeiro-editor-fatura-cartao")
{
    // The lines add up to the invoice: 820 + 25 = 845. The purchases behind it are shown by a
    // separate picture, with the same header and the same total.
    return editorFinanceiroTela(u"fatura_cartao_credito"_s, u"D"_s, u"Fatura do cartão - viagens da equipe"_s, 845,
                                {{u"c06", u"Despesas administrativas - Aluguel", "D", 820},
                                 {u"c12", u"Despesas financeiras - Taxa de cartão", "D", 25}},
                                [](TDmFinanceiro& f) { f.GERADO_SISTEMA->setAsBoolean(true); });
}

// The demo commission payable of Marcos Vieira on its "Comissões" page: three lines, the reversal red.
ZINVO_SCREENSHOT(EditorFinanceiroComissoes, "financeiro-editor-comissoes")
{
    return editorFinanceiroTela(
        u"comissao"_s, u"D"_s, u"Comissão"_s, 645, {{u"c09", u"Despesas com pessoal - Salários", "D", 645}},
        [](TDmFinanceiro& f) {
            f.GERADO_SISTEMA->setAsBoolean(true);
            f.NUMERO->setAsString(u"99951"_s);
            f.DOCUMENTO->Clear();
            f.OBSERVACOES->Clear();
            f.PESSOA_NOME->setAsString(u"Marcos Vieira"_s);
            // The amount parameter is an int of whole units and cannot carry cents, so the exact
            // 645.10 is written here over the 645 set before.
            f.VALOR->setAsCurrency(Currency::fromCents(64510));
            f.VALOR_FINAL->setAsCurrency(Currency::fromCents(64510));
            TQueryDataSet& d = *f.cdsComissoesDetalhes;
            // Amounts are in cents. The balances are 115.50, 576.00 and, for the reversal with no
            // amount and 46.40 withheld, -46.40. Together they make the 645.10 of the entry.
            const struct
            {
                int Venda, Dia;
                const char16_t *Descricao, *Documento, *Produto;
                int64_t Valor, Retido;
            } linhas[] = {{84006, 1, u"Comissão de 5% sobre a passagem aérea", u"DM840061", u"Passagem Aérea", 11550, 0},
                          {84003, 23, u"Comissão de 8% sobre a passagem aérea", u"DM840031", u"Passagem Aérea", 57600, 0},
                          {84001, 29, u"Estorno de comissão - seguro cancelado", u"DM840012", u"Seguro Viagem", 0, 4640}};
            for (const auto& l : linhas) {
                d.Append();
                d.FieldByName(u"VENDAS_ID"_s).setAsString(NovoGUID());
                d.FieldByName(u"VENDA"_s).setAsInteger(l.Venda);
                d.FieldByName(u"DATA_VENDA"_s).setAsDate(QDate(2026, 11, l.Dia));
                d.FieldByName(u"DESCRICAO"_s).setAsString(QString::fromUtf16(l.Descricao));
                d.FieldByName(u"DOCUMENTO"_s).setAsString(QString::fromUtf16(l.Documento));
                d.FieldByName(u"PRODUTO"_s).setAsString(QString::fromUtf16(l.Produto));
                d.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(l.Valor));
                d.FieldByName(u"VALOR_RETIDO"_s).setAsCurrency(Currency::fromCents(l.Retido));
                // Derived from the two columns before it, so a line that is all withheld turns
                // negative: 0 - 4640 gives -46.40.
                d.FieldByName(u"SALDO"_s).setAsCurrency(Currency::fromCents(l.Valor - l.Retido));
                d.Post();
            }
            // financeiroTela does not merge this data set, so it is done here. First then brings
            // the cursor back from the last appended row to the top.
            d.MergeChangeLog();
            d.First();
        },
        [](TFormFinanceiroMan& form) { form.cxPageControl()->setCurrentWidget(form.TabComissoes); });
}

ZINVO_SCREENSHOT(EditorFinanceiroRateios, "financeiro-editor-rateios")
{
    return editorFinanceiroTela(
        u"normal"_s, u"D"_s, u"Aluguel da loja - dezembro"_s, 3200, {{u"c06", u"Despesas administrativas - Aluguel", "D", 3200}},
        {}, [](TFormFinanceiroMan& form) {
            // No adjustment is passed for this picture. Both apportionments are added once the
            // editor is on screen and stay as changes of the running edit.
            TDmFinanceiro& f = *form.Financeiro();
            const struct { const char16_t* id; const char16_t* nome; int pct; } centros[] = {
                {u"00000000-0000-4000-9000-00000000cc01", u"Administrativo", 70},
                {u"00000000-0000-4000-9000-00000000cc02", u"Comercial", 30}};
            for (const auto& c : centros) {
                f.cdsFinanceiroCentroCusto->Append();
                f.CC_FINANCEIRO_CENTRO_CUSTO_ID->setAsString(NovoGUID());
                f.CC_CENTRO_CUSTO_ID->setAsString(QString::fromUtf16(c.id));
                f.CC_DESCRICAO->setAsString(QString::fromUtf16(c.nome));
                f.CC_PERCENTUAL->setAsFloat(c.pct);
                // One percent of 3200 is 32, so 70% gives 2240 and 30% gives 960, which add up to
                // the entry. A different amount above needs a different factor here and in the
                // company rows.
                f.CC_VALOR->setAsCurrency(Currency::fromUnits(32 * c.pct));
                f.cdsFinanceiroCentroCusto->Post();
            }
            // The ids are pointers because the company constants are QStrings, unlike the literals
            // of the cost centres. They are the two companies the module has permission for.
            const struct { const QString* id; const char16_t* nome; int pct; } empresas[] = {
                {&EditorTelaCentral, u"Agência Central", 60}, {&EditorTelaPraia, u"Filial Praia", 40}};
            for (const auto& e : empresas) {
                f.cdsFinanceiroRateio->Append();
                f.RT_FINANCEIRO_RATEIO_ID->setAsString(NovoGUID());
                f.RT_EMPRESA_ID->setAsString(*e.id);
                f.RT_EMPRESA->setAsString(QString::fromUtf16(e.nome));
                f.RT_PERCENTUAL->setAsFloat(e.pct);
                // The same factor as for the cost centres: 60% gives 1920 and 40% gives 1280,
                // again 3200 in all.
                f.RT_VALOR->setAsCurrency(Currency::fromUnits(32 * e.pct));
                f.cdsFinanceiroRateio->Post();
            }
            // The page is changed last, when both lists already have their rows.
            form.cxPageControl()->setCurrentWidget(form.TabRateios);
        });
}

ZINVO_SCREENSHOT(EditorFinanceiroMovimentacoes, "financeiro-editor-movimentacoes")
{
    return editorFinanceiroTela(u"normal"_s, u"C"_s, u"Pacote Nordeste - entrada"_s, 1500,
                                {{u"c01", u"Receitas de vendas - Venda de pacotes", "R", 1500}}, {},
                                [](TFormFinanceiroMan& form) {
                                    TDmFinanceiro& f = *form.Financeiro();
                                    // The two payments come to 1400 of the 1500, so 100 is still
                                    // open in the picture.
                                    movimentoTela(f, u"Caixa da matriz"_s, u"Dinheiro"_s, QDate(2026, 12, 8), 1000);
                                    movimentoTela(f, u"Itaú - conta corrente"_s, u"Transferência"_s, QDate(2026, 12, 10), 400);
                                    // Same day as the later of the two payments.
                                    f.LIQUIDACAO->setAsDate(QDate(2026, 12, 10));
                                    // The movements were written straight into the data set and
                                    // not through the form's own actions, so the balance it shows
                                    // is brought up to date by hand.
                                    form.AtualizarSaldo();
                                });
}

namespace {

// The "Saldo" dialog over a receivable of 100,00 paid Pago, being settled.
std::unique_ptr<QWidget> saldoTela(int Pago)
{
    prepararEditorFinanceiroTela();
    // The default discount category: none yet in the pictures' session.
    for (const char* nome : {"CategoriaPadraoDesconto", "CategoriaPadraoAcrescimo"})
        if (!GetParamManager().HasParam(QString::fromLatin1(nome)))
            GetParamManager().RegisterParam(QString::fromLatin1(nome), QString(), TParamSystemScope::ssCompany,
                                            TParamPersistenceScope::psSession);
    // The module needs an owner before the dialog exists, and the dialog needs the module to be
    // built. This plain object owns the module in between and would free it if a step failed.
    auto dono = std::make_unique<QObject>();
    TDmFinanceiro* f = financeiroTela(dono.get(), u"normal"_s, u"C"_s, u"Passeio de escuna"_s, 100,
                                      {{u"c01", u"Receitas de vendas - Venda de pacotes", "R", 100}});
    // financeiroTela left the entry posted, so it goes back into edit state before the settlement
    // date is written.
    f->cdsFinanceiro->Edit();
    movimentoTela(*f, u"Caixa da matriz"_s, u"Dinheiro"_s, QDate(2026, 12, 10), Pago);
    f->LIQUIDACAO->setAsDate(QDate(2026, 12, 10));
    auto dialogo = std::make_unique<TFormSaldoPendentePagamento>(nullptr, *f);
    // The dialog takes over the temporary owner and, through it, the module. Qt deletes children
    // after the dialog's own destructor body has run, so the module outlives that part.
    dono.release()->setParent(dialogo.get());
    dialogo->Preparar();
    return dialogo;
}

} // namespace

// Paying 90 of the 100 leaves 10 to be settled as a discount.
ZINVO_SCREENSHOT(SaldoPendenteDesconto, "financeiro-saldo-pendente") { return saldoTela(90); }

// Paying 110 goes over the 100 by 10, the opposite case, to be settled as a surcharge.
ZINVO_SCREENSHOT(SaldoPendenteAcrescimo, "financeiro-saldo-acrescimo") { return saldoTela(110); }

namespace {

// Valor is in whole units and may be negative, as in the item of -30 on the invoice. Marcado
// decides whether the item appears selected.
struct TItemTela
{
    int Venda;
    const char16_t* Produto;
    const char16_t* Documento;
    const char16_t* Fornecedor;
    const char16_t* CentroCusto;
    int Valor;
    bool Marcado;
};

// Items of the pictures' invoice (or of the search), in dataset order.
void itensTela(TDmFaturaItemClient& Itens, std::initializer_list<TItemTela> Linhas, const QString& Fatura)
{
    // An empty Fatura stands for the search. The rows then get other ids, belong to another entry
    // and carry that entry's number and due date.
    TQueryDataSet& c = *Itens.cds;
    if (!c.Active())
        c.OpenEmpty();
    int n = 0;
    for (const TItemTela& l : Linhas) {
        c.Append();
        // The counter is padded to four digits, and search rows start 500 higher: invoice items
        // end in 0001 to 0004 and search results in 0501 and 0502. The two sets can therefore be
        // shown together without sharing a key.
        Itens.FINANCEIRO_ITEM_ID->setAsString(u"00000000-0000-4000-9000-0000000f%1"_s.arg(++n + (Fatura.isEmpty() ? 500 : 0), 4, 10, QChar(u'0')));
        Itens.FINANCEIRO_ID->setAsString(Fatura.isEmpty() ? u"00000000-0000-4000-9000-00000000e003"_s : Fatura);
        Itens.EMPRESA_ID->setAsString(EditorTelaCentral);
        Itens.PESSOA_ID->setAsString(u"00000000-0000-4000-9000-00000000e101"_s);
        Itens.CLIENTE_FORNECEDOR->setAsString(u"C"_s);
        Itens.TIPO->setAsString(u"FAT"_s);
        Itens.MOEDA->setAsString(u"BRL"_s);
        Itens.VENDAS_PRODUTOS_ID->setAsString(NovoGUID());
        Itens.VENDA_NUMERO->setAsInteger(l.Venda);
        // The counter was already raised for the id, so the first item is dated November 21.
        // November has 30 days, so a list may hold up to ten items before the date becomes
        // invalid.
        Itens.DATA_VENDA->setAsDate(QDate(2026, 11, 20 + n));
        Itens.PRODUTO->setAsString(QString::fromUtf16(l.Produto));
        Itens.DOCUMENTO->setAsString(QString::fromUtf16(l.Documento));
        Itens.FORNECEDOR->setAsString(QString::fromUtf16(l.Fornecedor));
        Itens.DESCRICAO->setAsString(QString::fromUtf16(l.Produto));
        Itens.CENTRO_CUSTO->setAsString(QString::fromUtf16(l.CentroCusto));
        Itens.VALOR->setAsCurrency(Currency::fromUnits(l.Valor));
        // Only search rows name the entry they come from. The invoice's own items leave both
        // fields empty.
        if (Fatura.isEmpty()) {
            Itens.FINANCEIRO_NUMERO->setAsString(u"81002"_s);
            Itens.FINANCEIRO_VENCIMENTO->setAsDate(QDate(2027, 1, 28));
        }
        Itens.SELECIONADO->setAsInteger(l.Marcado ? 1 : 0);
        c.Post();
    }
    c.MergeChangeLog();
}

std::unique_ptr<QWidget> itensFaturaClienteTela(bool Adicionar)
{
    // Both item pictures share this editor, and its four items match the amount: 1380 + 620 + 180
    // - 30 = 2150.
    return editorFinanceiroTela(
        u"fatura_cliente"_s, u"C"_s, u"Fatura de viagem - família Moraes"_s, 2150,
        {{u"c03", u"Receitas de vendas - Venda de passagens", "R", 2150}},
        [](TDmFinanceiro& f) {
            f.GERADO_SISTEMA->setAsBoolean(true);
            f.FATURA_NUMERO->setAsInteger(8105);
            f.FATURA_FECHADA->setAsBoolean(false);
            // Items are loaded before the editor opens. The id can be read from the entry because
            // it is set before this callback runs.
            itensTela(*f.FaturaItem(),
                      {{81020, u"Passagem Aérea", u"QX7PLM", u"Azul Linhas Aéreas", u"Diretoria", 1380, true},
                       {81020, u"Hospedagem", u"RES-44021", u"Hotel Vista do Lago", u"Diretoria", 620, true},
                       {81034, u"Seguro Viagem", u"APL-90213", u"Horizonte Seguros", u"Comercial", 180, false},
                       {81041, u"Passagem Aérea", u"RF3KDA", u"Azul Linhas Aéreas", u"Comercial", -30, false}},
                      f.FINANCEIRO_ID->AsString());
        },
        [Adicionar](TFormFinanceiroMan& form) {
            // Assigned before the add mode is entered, so the hook is in place when the search
            // opens. It fills the data set it is handed with two rows, and the empty id marks them
            // as search results.
            form.OnAbrirPesquisaItens = [](TDmFaturaItemClient& p) {
                itensTela(p,
                          {{81052, u"Locação de Veículo", u"LV-20931", u"Rota Locadora", u"", 410, false},
                           {81057, u"Passeio de Escuna", u"ESC-118", u"Mar Aberto Operadora", u"", 240, false}},
                          QString());
            };
            // The items page is made current first, and the add mode is then entered on top of it
            // if asked for.
            form.cxPageControl()->setCurrentWidget(form.TabItens);
            if (Adicionar)
                form.EntrarModoAdicionarItens();
        });
}

} // namespace

ZINVO_SCREENSHOT(EditorFinanceiroFaturaClienteItens, "financeiro-editor-fatura-cliente-itens")
{
    return itensFaturaClienteTela(false);
}

ZINVO_SCREENSHOT(EditorFinanceiroFaturaClienteAdicionarItens, "financeiro-editor-fatura-cliente-adicionar-itens")
{
    return itensFaturaClienteTela(true);
}

ZINVO_SCREENSHOT(EditorFinanceiroFaturaCartaoDetalhes, "financeiro-editor-fatura-cartao-detalhes")
{
    // The same header as the other card invoice picture, now with its purchases filled in and
    // their tab in front.
    return editorFinanceiroTela(
        u"fatura_cartao_credito"_s, u"D"_s, u"Fatura do cartão - viagens da equipe"_s, 845,
        {{u"c06", u"Despesas administrativas - Aluguel", "D", 820},
         {u"c12", u"Despesas financeiras - Taxa de cartão", "D", 25}},
        [](TDmFinanceiro& f) {
            f.GERADO_SISTEMA->setAsBoolean(true);
            TQueryDataSet& d = *f.cdsFaturaCartaoDetalhes;
            // The purchases make up the invoice, with the reversal counted as negative: 420 + 300
            // + 125 - 25 + 25 = 845. Dia is a day of November 2026.
            const struct
            {
                const char16_t* Descricao;
                const char16_t* Pessoa;
                int Dia, Valor;
            } compras[] = {{u"Passagens equipe comercial - parcela 2/3", u"Azul Linhas Aéreas", 3, 420},
                           {u"Hotel convenção - parcela 1/2", u"Hotel Vista do Lago", 9, 300},
                           {u"Material de escritório", u"Papelaria Central", 14, 125},
                           {u"Estorno de tarifa", u"Banco do Cartão", 16, -25},
                           {u"Táxi aeroporto", u"Rádio Táxi", 21, 25}};
            int n = 0;
            for (const auto& c : compras) {
                d.Append();
                d.FieldByName(u"CONTA_MOVIMENTO_ID"_s).setAsString(NovoGUID());
                // Raises the counter for the whole row: the first purchase gets an id ending in
                // fc001 and the number 81101 below. Three digits of padding keep the ids the same
                // length.
                d.FieldByName(u"FINANCEIRO_ID"_s).setAsString(u"00000000-0000-4000-9000-0000000fc%1"_s.arg(++n, 3, 10, QChar(u'0')));
                d.FieldByName(u"EMISSAO"_s).setAsDate(QDate(2026, 11, c.Dia));
                d.FieldByName(u"NUMERO"_s).setAsString(QString::number(81100 + n));
                d.FieldByName(u"DESCRICAO"_s).setAsString(QString::fromUtf16(c.Descricao));
                d.FieldByName(u"PESSOA"_s).setAsString(QString::fromUtf16(c.Pessoa));
                d.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromUnits(c.Valor));
                d.Post();
            }
            // Merged here because financeiroTela merges the entry, its categories and its
            // movements, but not the purchases of the card.
            d.MergeChangeLog();
        },
        [](TFormFinanceiroMan& form) { form.TabGroup->setCurrentWidget(form.TabItensFatura); });
}
