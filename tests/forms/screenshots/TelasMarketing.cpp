// Pictures of the settings dialog (every page, the printed-text dialog), the help menu and the
// marketing lists (birthdays, e-mail by person and by client), over data held in memory.
#include "ScreenshotRegistry.h"

#include "commissions/ui/FormsMarketing.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "finance/PermissaoAcessoPorContaLookup.h"
#include "finance/RegistrarFinance.h"
#include "registers/MarcadorDataClient.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmProduto.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "registers/MarketingDataClient.h"
#include "registers/ParametrosCadastro.h"
#include "registers/ui/AjudaModules.h"
#include "registers/ui/FormAniversariantes.h"
#include "registers/ui/FormConfig.h"
#include "sales/DmNavio.h"
#include "sales/DmPacote.h"
#include "sales/ui/DmNavioRepositorio.h"
#include "sales/ui/FormConfigTexto.h"
#include "sales/ui/FrameConfigCategorias.h"
#include "sales/ui/FrameConfigVendas.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/NotificacoesModule.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// Prepares shared, process-wide state and then builds widgets over it for the pictures.
// prepararTelasMarketing fills the parameter manager and the lookup once, and the pictures here
// call it first, directly or through dialogoConfig or listaEmail. The settings pictures then
// rebuild the module manager, so the dialog's tabs follow the order in which the modules are
// registered. The marketing lists skip their search and get rows appended straight into their data
// sets. Steps that need a visible grid wait in DepoisDeExibir.
void prepararTelasTarefas();
// Declared ahead of its definition because dialogoConfig calls it first. It takes the module over,
// and Aba is the zero-based tab to open.
std::unique_ptr<TFormConfigZinvo> dialogoConfigComModulo(std::unique_ptr<TModule> Modulo, int Aba);

namespace {

// Used twice with the same value: as the ID of the module that brings the pages, and to register
// that module's permission. The two must stay equal.
const QString ModuloVendasTela = u"{0B8E3C1A-5D2F-4E6A-9B7C-1D3E5F7A9B2C}"_s;
const QString ModuloFaturaTela = u"{EE356A82-2C2E-4AE8-8374-E131F69177BF}"_s;

// A module with no behaviour of its own: the caller hands it the settings pages and it registers
// them, so one class can serve any set of pages.
class TModuloPaginasTela : public TModule
{
public:
    // The pages are only stored here. They are registered later, in AfterConstruction, when the
    // object is complete.
    TModuloPaginasTela(const QString& ID, std::vector<std::tuple<TConfigFrameClass, QString, QString>> Paginas)
        : FPaginas(std::move(Paginas))
    {
        SetID(ID);
        SetMenuCategory(u"&Cadastros"_s);
        SetMenuCaption(u"Tela"_s);
        SetInMenu(false);
    }

protected:
    // The base class runs first, so the pages are added to a module that has finished its own
    // set-up.
    void AfterConstruction() override
    {
        TModule::AfterConstruction();
        for (const auto& [classe, aba, id] : FPaginas)
            RegisterConfigFrameClass(classe, aba, id, TPermissionKind::pkRequirePermission);
    }

private:
    // The tuple order is frame class, tab title, page ID, the same order in which
    // AfterConstruction unpacks it.
    std::vector<std::tuple<TConfigFrameClass, QString, QString>> FPaginas;
};

// Registers a parameter with session persistence unless the name is already taken. An existing
// parameter keeps its value, so the first registration wins and calling this again does no harm.
void registrarSessao(const QString& nome, const QVariant& valor, TParamSystemScope escopo = TParamSystemScope::ssCompany)
{
    TParamManager& p = GetParamManager();
    if (!p.HasParam(nome))
        p.RegisterParam(nome, valor, escopo, TParamPersistenceScope::psSession);
}

// Registers a data module of class T whose data sets are open but have no rows, so a lookup list
// built on it finds an open data set instead of querying for one.
template <class T> void vazio(TLookup& lookup)
{
    // The class's meta-object is the key. A module registered earlier under it stays, with
    // whatever rows it holds.
    if (lookup.ClassesRegistradas().contains(&T::staticMetaObject))
        return;
    auto dm = std::unique_ptr<T>(TCustomDM::Criar<T>());
    // Data sets that are already active are left as they are; the others are opened empty.
    for (TQueryDataSet* ds : dm->DataSets())
        if (!ds->Active())
            ds->OpenEmpty();
    // The lookup takes ownership here, so dm must not be used after this call.
    lookup.Registrar(std::move(dm));
}

} // namespace

// Also for the finance pictures: the settings they read and the empty lists they use.
void prepararTelasMarketing()
{
    // The managers filled below live for the whole process while many pictures call this function,
    // so the work is done on the first call and later calls return at once.
    static bool pronto = false;
    if (pronto)
        return;
    // Set before the work starts, so a call that came back here from one of the steps below would
    // return instead of repeating it.
    pronto = true;
    // Runs before the registrations below, so a parameter it has already registered keeps its
    // value when registrarSessao meets the same name.
    prepararTelasTarefas();
    TParamManager& p = GetParamManager();
    for (const char* n : {"HabilitarDashboard", "EnviarBugReportAutomaticamente", "LiquidarCheque", "LiquidarDinheiro"})
        registrarSessao(QString::fromLatin1(n), true);
    for (const char* n : {"NaoPerguntarParaFechar", "NaoPerguntarExportarDetalhes", "ValidarPagante"})
        registrarSessao(QString::fromLatin1(n), false);
    // These are registered as empty strings: the names exist for whoever reads them, with no
    // account, text or category chosen.
    for (const char* n : {"ContaPadraoCheque", "ContaPadraoDinheiro", "ContaPadraoCartao", "TituloNumeroExterno",
                          "TituloAdicional2", "TextoRecibo", "TextoAutorizacaoDebito", "CategoriaFinanceiroPadrao",
                          "CategoriaPagamentoCliente", "CategoriaReembolsoCliReceber", "CategoriaReembolso",
                          "CategoriaPadraoRbtoFornecedor", "CategoriaPadraoPgtoFornecedor", "CategoriaReembolsoFornecedor",
                          "CategoriaReembolsoForPagar", "CategoriaPadraoLeiKandir"})
        registrarSessao(QString::fromLatin1(n), QString());
    registrarSessao(u"TituloAdicional1"_s, u"Localizador"_s);
    registrarSessao(u"DiasRecebimentoCredito"_s, 30);
    // fromValue stores a Currency inside the QVariant, not a text or a double, so the fraction
    // 3.49 stays exact. The result of parse is dereferenced unchecked, so the literal must be a
    // valid number.
    registrarSessao(u"TaxaCartaoCredito"_s, QVariant::fromValue(*Currency::parse(u"3.49")));
    registrarSessao(u"TaxaCartaoDebito"_s, QVariant::fromValue(*Currency::parse(u"1.8")));
    TLookup& lookup = GetLookup();
    // Empty lists: the pictures ask no server.
    vazio<TDmGrupoCategoriaFinanceiro>(lookup);
    vazio<TDmCategoriaFinanceiro>(lookup);
    vazio<TDmContaPorUsuarioClient>(lookup);
    vazio<TDmContaCobrancaClient>(lookup);
    vazio<TDmContaPorEmpresaClient>(lookup);
    vazio<TDmPermissaoAcessoPorContaLookup>(lookup);
    vazio<TDmConta>(lookup);
    vazio<TDmMarcador>(lookup);
    RegistrarFinance(p);
    vazio<TDmCidadeClient>(lookup);
    vazio<TDmProduto>(lookup);
    // Registered by class alone: unlike the vazio calls, no instance is built here and no data set
    // is opened.
    if (!lookup.ClassesRegistradas().contains(&TDmVendaRepositorio::staticMetaObject))
        lookup.Registrar<TDmVendaRepositorio>();
    vazio<TDmNavio>(lookup);
    vazio<TDmPacote>(lookup);
    vazio<TDmNavioRepositorio>(lookup);
    TConfigModule::Registrar();
    TModulePermissionManager& gerente = ModulePermissionManager();
    // The sales module's ID and the notifications ID each get a permission entry, unless one is
    // already there. The ID here has to match the one the module itself carries.
    for (const QString& id : {ModuloVendasTela, QString::fromLatin1(TNotificacoesModule::ModuleID)})
        if (!gerente.GetModulePermissionID(id))
            gerente.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(id, u"Tela"_s));
}

namespace {

// Builds the dialog with three sales pages between the general page and the notifications. The
// tabs are therefore 0 general, 1 to 3 the pages in the order of the vector, and 4 notifications.
std::unique_ptr<TFormConfigZinvo> dialogoConfig(int aba)
{
    // Must come before the dialog is built, because the frames depend on the parameters and
    // lookups registered there.
    prepararTelasMarketing();
    return dialogoConfigComModulo(TModule::Criar<TModuloPaginasTela>(
                                      ModuloVendasTela,
                                      std::vector<std::tuple<TConfigFrameClass, QString, QString>>{
                                          {ConfigFrameClassOf<TFrameConfigRecebimento>(), u"Recebimento"_s,
                                           u"{D66DD522-5FBF-409D-8D29-A0AD15CB67D4}"_s},
                                          {ConfigFrameClassOf<TFrameConfigVendas>(), u"Vendas"_s,
                                           u"{D4F35DB1-4326-448D-8C53-0C18AAA7A25F}"_s},
                                          {ConfigFrameClassOf<TFrameConfigFechamentoFornecedor>(), u"Fatura Fornecedor"_s,
                                           u"{4E1F4CDE-AA21-48B7-9FE5-719AE2BF9191}"_s}}),
                                  aba);
}

} // namespace

// The settings dialog with the general page, the module's pages and the notifications, on one tab.
std::unique_ptr<TFormConfigZinvo> dialogoConfigComModulo(std::unique_ptr<TModule> Modulo, int Aba)
{
    // The module manager is shared by the whole process. Without Clear, modules left by an earlier
    // picture would stay beside the ones registered here and the tab indices would no longer hold.
    TModuleManager& m = ModuleManager();
    m.Clear();
    m.RegisterModule(TModule::Criar<TConfigModuleZinvo>());
    // The caller's module goes in the middle on purpose: the indices passed as Aba count on the
    // general page before it and the notifications after it.
    m.RegisterModule(std::move(Modulo));
    m.RegisterModule(TModule::Criar<TNotificacoesModule>());
    // Created after the registrations, so that the pages exist when the tab is chosen. A
    // QTabWidget ignores an index out of range and would stay on the tab it had.
    auto f = std::make_unique<TFormConfigZinvo>();
    f->PageControl()->setCurrentIndex(Aba);
    f->resize(760, 600);
    return f;
}

// The number is a tab index as laid out in dialogoConfig. Adding or moving a page there shifts the
// indices of the pictures below.
ZINVO_SCREENSHOT(ConfigGeral, "config-geral") { return dialogoConfig(0); }
ZINVO_SCREENSHOT(ConfigRecebimento, "config-recebimento") { return dialogoConfig(1); }
ZINVO_SCREENSHOT(ConfigVendas, "config-vendas") { return dialogoConfig(2); }
ZINVO_SCREENSHOT(ConfigFaturaFornecedor, "config-fatura-fornecedor") { return dialogoConfig(3); }
ZINVO_SCREENSHOT(ConfigNotificacoes, "config-notificacoes") { return dialogoConfig(4); }

ZINVO_SCREENSHOT(ConfigTexto, "config-texto")
{
    // Also registers TextoRecibo, the parameter named in the constructor below, with an empty
    // value.
    prepararTelasMarketing();
    // The memo is filled before the first show, so no suggested text is fetched from the web API.
    auto tela = std::make_unique<TFormConfigTexto>(u"Recibo"_s, u"TextoRecibo"_s);
    // The memo is found by its object name. findChild returns null when no child has that name, so
    // renaming the memo means changing this line too.
    tela->findChild<QPlainTextEdit*>(u"MemoTexto"_s)->setPlainText(
        u"Recebemos de [NOME_PAGANTE] a importância de [VALOR] referente aos serviços de viagem descritos "
        "acima. O cancelamento segue as condições do fornecedor informadas no ato da compra."_s);
    return tela;
}

ZINVO_SCREENSHOT(MenuAjuda, "ajuda-menu")
{
    prepararTelasMarketing();
    auto menu = std::make_unique<QMenu>(u"&Ajuda"_s);
    // The modules are needed just long enough to read their captions. The menu copies the text
    // into actions of its own, so nothing points at them once they are destroyed.
    const std::vector<std::unique_ptr<TModule>> modulos = [] {
        std::vector<std::unique_ptr<TModule>> r;
        r.push_back(TModule::Criar<TBoletoModule>());
        r.push_back(TModule::Criar<TSuporteModule>());
        r.push_back(TModule::Criar<TAjudaModule>());
        r.push_back(TModule::Criar<TCondicoesUsoModule>());
        r.push_back(TModule::Criar<TLogSmartInspectModule>());
        r.push_back(TModule::Criar<TNovidadesModule>());
        return r;
    }();
    // Modules that keep themselves out of the menu are skipped, and the others appear in the order
    // they were created above. The actions have no handler, as the picture needs only their text.
    for (const auto& m : modulos)
        if (m->InMenu())
            menu->addAction(m->MenuCaption());
    // The menu is returned without being popped up, so it is given the size its entries ask for.
    menu->resize(menu->sizeHint());
    return menu;
}

ZINVO_SCREENSHOT(Aniversariantes, "marketing-aniversariantes")
{
    prepararTelasMarketing();
    auto f = std::make_unique<TFormAniversariantes>();
    // Showing the form must not start a search, since the rows come from the array below.
    f->SetPesquisarOnShow(false);
    f->SetStoreGrid(false);
    // Fixed dates keep the picture the same whatever the day. The period crosses the new year, so
    // birthdays of late December and early January both belong to it.
    f->Periodo->SetDataInicio(QDate(2026, 12, 20));
    f->Periodo->SetDataFim(QDate(2027, 1, 10));
    TDmAniversariantes* dm = f->Aniversariantes();
    TQueryDataSet* ds = dm->cdsAniversariantes;
    // The data set is made writable for the appends and locked again after the merge, so the list
    // is shown read-only.
    ds->setReadOnly(false);
    ds->OpenEmpty();
    struct L { const char* nome; QDate nascimento; const char* telefone; const char* celular; const char* email; const char* vendedor; };
    // The birthdays run from 21 December to 9 January, inside the period whatever the year of
    // birth. Some rows leave a phone, an e-mail or the seller empty to show blank cells.
    const L linhas[] = {{"Helena Prado", QDate(1992, 12, 21), "1133224455", "11987654321", "helena.prado@example.com", "Marcos Vieira"},
                        {"Bruno Carvalho", QDate(1985, 12, 25), "2125443322", "21998877665", "bruno.carvalho@example.com", "Patrícia Nunes"},
                        {"Lívia Monteiro", QDate(1999, 12, 31), "", "31991234567", "livia.monteiro@example.com", "Marcos Vieira"},
                        {"Caio Ribeiro", QDate(1974, 1, 4), "4133556677", "", "", "Otávio Rezende"},
                        {"Marina Souza", QDate(2007, 1, 9), "8132224466", "81988776655", "marina.souza@example.com", ""}};
    int n = 0;
    for (const L& l : linhas) {
        ds->Append();
        // The counter is padded to twelve digits, so the first row ends in 000000000001 and the
        // fifth in 000000000005. That gives each person a distinct key in GUID form.
        dm->PESSOA_ID->setAsString(u"00000000-0000-4000-9870-%1"_s.arg(++n, 12, 10, QLatin1Char('0')));
        // Names are decoded as UTF-8 because of their accents. The phones and e-mails are plain
        // ASCII, for which Latin-1 gives the same text.
        dm->NOME->setAsString(QString::fromUtf8(l.nome));
        dm->DATA_NASCIMENTO->setAsDate(l.nascimento);
        dm->TELEFONE->setAsString(QString::fromLatin1(l.telefone));
        dm->TELEFONE_CELULAR->setAsString(QString::fromLatin1(l.celular));
        dm->EMAIL->setAsString(QString::fromLatin1(l.email));
        dm->VENDEDOR_NOME->setAsString(QString::fromUtf8(l.vendedor));
        ds->Post();
    }
    // Turns the appended rows into the data set's base data, so they do not count as pending
    // inserts.
    ds->MergeChangeLog();
    ds->setReadOnly(true);
    f->resize(1100, 520);
    return f;
}

namespace {

// Shared by both e-mail lists: F is the form class, achados the rows found, and escolhidos how
// many of them, from the top, are added to the selection. escolhidos must not exceed the number of
// rows.
template <class F> std::unique_ptr<F> listaEmail(const std::vector<std::pair<const char*, const char*>>& achados, int escolhidos)
{
    prepararTelasMarketing();
    auto f = std::make_unique<F>();
    f->SetPesquisarOnShow(false);
    f->SetStoreGrid(false);
    TQueryDataSet* ds = f->DataSet();
    ds->setReadOnly(false);
    ds->OpenEmpty();
    int n = 0;
    for (const auto& [nome, email] : achados) {
        ds->Append();
        // The fields are looked up by name here because the template knows nothing of F's data
        // module. Each data set must have PESSOA_ID, NOME and EMAIL.
        ds->FieldByName(u"PESSOA_ID"_s).setAsString(u"00000000-0000-4000-9871-%1"_s.arg(++n, 12, 10, QLatin1Char('0')));
        ds->FieldByName(u"NOME"_s).setAsString(QString::fromUtf8(nome));
        ds->FieldByName(u"EMAIL"_s).setAsString(QString::fromLatin1(email));
        ds->Post();
    }
    ds->MergeChangeLog();
    ds->setReadOnly(true);
    QWidget* tela = f.get();
    // Selecting rows waits until the form is shown. The raw pointer stays valid because the
    // returned unique_ptr keeps the form alive, and escolhidos is copied since the parameter is
    // gone by then.
    DepoisDeExibir(tela, [form = f.get(), escolhidos] {
        TGridDataController* dc = form->GridView->DataController();
        for (int i = 0; i < escolhidos; ++i)
            dc->ChangeRecordSelection(i, true);
        // Works on the rows selected just above: with escolhidos = 2 those are rows 0 and 1.
        form->AdicionarSelecionados();
    });
    f->resize(1180, 560);
    return f;
}

const std::vector<std::pair<const char*, const char*>> pessoasEmail = {
    {"Juliana Campos", "juliana.campos@example.com"}, {"Ricardo Fontes", "ricardo.fontes@example.com"},
    {"Sabrina Castro", "sabrina.castro@example.com"}, {"Construtora Horizonte Azul", "viagens@horizonteazul.com.br"},
    {"Helena Prado", "helena.prado@example.com"}};

} // namespace

// Both pictures share the same five rows and differ in the form class and in how many rows are
// chosen, two here and three below.
ZINVO_SCREENSHOT(EmailPorPessoa, "marketing-email-pessoa") { return listaEmail<TFormEmailPorPessoa>(pessoasEmail, 2); }
ZINVO_SCREENSHOT(EmailPorCliente, "marketing-email-cliente") { return listaEmail<TFormEmailPorCliente>(pessoasEmail, 3); }
