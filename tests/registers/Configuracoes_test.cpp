// The settings dialog over the modules' pages, against the demo customer's settings store: which
// tabs a user sees, every page checked before any is saved, the prefixed message of a hidden page,
// the company reload sent once, the general and sales pages' settings, the long-text dialog with
// the web API's suggested text, and the rich-text frame's actions.
#include "LoggedInServerTest.h"
#include "MensagemTela.h"
#include "ParametrosSMTPTeste.h"
#include "RegistersServerTest.h"
#include "ZinvoAPIServidor.h"

#include "data/LookupData.h"
#include "data/NotificationService.h"
#include "finance/RegistrarFinance.h"
#include "data/ParamManager.h"
#include "data/RecursiveEnumerator.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/TratamentoExcecao.h"
#include "registers/ParametrosCadastro.h"
#include "registers/ui/FormConfig.h"
#include "registers/ui/FrameConfigGeral.h"
#include "registers/ui/FrameConfigNotificacoes.h"
#include "registers/ui/RichEditFrame.h"
#include "sales/ui/FormConfigTexto.h"
#include "sales/ui/FrameConfigCategorias.h"
#include "sales/ui/FrameConfigVendas.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"
#include "shell/ZinvoAPIConfig.h"
#include "shell/ui/NotificacoesModule.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Modules registered in the shared ModuleManager supply the pages, the rights held in memory
// decide which become tabs, and OK validates, saves and then notifies. The tests build that chain
// afresh, drive the dialog through its editors and read the outcome from messages, the parameter
// manager and the recording page's log. Parameters, modules, rights and the log are process-wide,
// so the fixture resets them before each test. The category pages and the rich-text frame are
// tried without the dialog, and the long-text dialog runs against a local web API.
const QString ModuloVendasID = u"{0B8E3C1A-5D2F-4E6A-9B7C-1D3E5F7A9B2C}"_s;
// Serves both as the right that opens the sales page and as the key by which the dialog finds its
// frame. The help article's name is derived from it as well.
const QString VendasID = u"{D4F35DB1-4326-448D-8C53-0C18AAA7A25F}"_s;
const QString RecargaID = u"{6E2A4C8D-1F3B-4D5E-8A7C-9B1D3F5E7A20}"_s;

// A page that records what the dialog asks of it; it can refuse and ask for a company reload.
class TFrameRegistroConfig : public TFrameBaseConfig
{
public:
    // The reload flag is set on every instance, so an OK that passes with this page present has to
    // announce the company change.
    explicit TFrameRegistroConfig(QWidget* owner) : TFrameBaseConfig(owner) { SetDeveRecarregarEmpresa(true); }
    void LerParametros() override { Log << u"ler"_s; }
    void Validar() override
    {
        // Logged before the refusal, so a page that was asked and refused can be told from one
        // that was never reached.
        Log << u"validar"_s;
        if (Recusar)
            throw EValidationError(u"Recusado."_s, this);
    }
    void GravarParametros() override { Log << u"gravar"_s; }
    // Static because the dialog creates the frames itself and the tests hold no pointer to this
    // one. The values outlive the frame, which is why SetUp clears them.
    static inline QStringList Log;
    static inline bool Recusar = false;
};

// The sales module's pages as the sales library declares them, and the recording page.
class TModuloVendasTeste : public TModule
{
public:
    TModuloVendasTeste()
    {
        SetID(ModuloVendasID);
        SetMenuCategory(u"&Cadastros"_s);
        SetMenuCaption(u"Vendas"_s);
        SetInMenu(false);
    }

protected:
    void AfterConstruction() override
    {
        TModule::AfterConstruction();
        // Registration order is tab order within the module. Tests that select tab 1 count on the
        // sales page coming first here, right after Geral.
        RegisterConfigFrameClass(ConfigFrameClassOf<TFrameConfigVendas>(), u"Vendas"_s, VendasID,
                                 TPermissionKind::pkRequirePermission);
        // Needs no permission, so this tab stays visible even when the user's rights are cut down
        // to a single page.
        RegisterConfigFrameClass(ConfigFrameClassOf<TFrameRegistroConfig>(), u"Recarga"_s, RecargaID,
                                 TPermissionKind::pkDoesntRequirePermission);
    }
};

// Runs before every test on a manager that keeps its registrations, so it has to be repeatable:
// the finance part runs once per process, and the names registered here are skipped when they
// already exist.
void registrarParametros()
{
    TParamManager& p = parametrosSMTP();
    // The finance lookups of the account and category pickers, as the program registers them.
    static const bool financas = [&p] {
        RegistrarFinance(p);
        return true;
    }();
    Q_UNUSED(financas);
    TParametrosCadastro::RegistrarParametros(p);
    const auto registrar = [&p](const QString& nome, const QVariant& padrao, TParamSystemScope escopo,
                                TParamPersistenceScope onde = TParamPersistenceScope::psRemote) {
        // An earlier test or RegistrarParametros may have registered the name already; that
        // registration is then kept, default and scope included.
        if (!p.HasParam(nome))
            p.RegisterParam(nome, padrao, escopo, onde);
    };
    using E = TParamSystemScope;
    // The only one registered here with local persistence: it goes to a file on this machine
    // instead of the database, which the general page's test checks in Params.ini.
    registrar(u"NaoPerguntarParaFechar"_s, false, E::ssUser, TParamPersistenceScope::psLocal);
    for (const char* nome : {"ContaPadraoCheque", "ContaPadraoDinheiro", "ContaPadraoCartao", "CategoriaFinanceiroPadrao",
                             "CategoriaPagamentoCliente", "CategoriaReembolsoCliReceber", "CategoriaReembolso",
                             "CategoriaPadraoRbtoFornecedor", "CategoriaPadraoPgtoFornecedor",
                             "CategoriaReembolsoFornecedor", "CategoriaReembolsoForPagar", "CategoriaPadraoLeiKandir"})
        registrar(QString::fromLatin1(nome), QString(), E::ssCompany);
    for (const char* nome : {"TituloNumeroExterno", "TituloAdicional1", "TituloAdicional2"})
        registrar(QString::fromLatin1(nome), QString(), E::ssGlobal);
    registrar(u"ValidarPagante"_s, false, E::ssCompany);
    registrar(u"LiquidarCheque"_s, true, E::ssCompany);
    registrar(u"LiquidarDinheiro"_s, true, E::ssCompany);
    registrar(u"DiasRecebimentoCredito"_s, 30, E::ssCompany);
    // Currency is not a type QVariant can be constructed from directly, so it is wrapped with
    // fromValue. The default fee is zero.
    registrar(u"TaxaCartaoCredito"_s, QVariant::fromValue(Currency()), E::ssCompany);
    registrar(u"TaxaCartaoDebito"_s, QVariant::fromValue(Currency()), E::ssCompany);
}

class Configuracoes : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        // Parameters come before the modules and dialogs, since the pages read and write them by
        // name.
        registrarParametros();
        TConfigModule::Registrar();
        TModulePermissionManager& gerente = ModulePermissionManager();
        for (const QString& id : {ModuloVendasID, QString::fromLatin1(TNotificacoesModule::ModuleID)})
            if (!gerente.GetModulePermissionID(id))
                gerente.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(id, u"Teste"_s));
        // Clearing first drops modules left by others. The order of the three registrations then
        // gives the tabs Geral, Vendas, Recarga, Notificações, and the tests address them by
        // index.
        ModuleManager().Clear();
        ModuleManager().RegisterModule(TModule::Criar<TConfigModuleZinvo>());
        ModuleManager().RegisterModule(TModule::Criar<TModuloVendasTeste>());
        ModuleManager().RegisterModule(TModule::Criar<TNotificacoesModule>());
        // Tests start with every right; somenteDireitos takes full access away where a test needs
        // limits.
        DmAutorizacao().SetFullAccess(true);
        TFrameRegistroConfig::Log.clear();
        TFrameRegistroConfig::Recusar = false;
        TParamManager& p = GetParamManager();
        // Other tests save different values, such as 15 days and a 2.5 fee, so the expected
        // starting values are written back each time.
        p.SetParamValue(u"DiasRecebimentoCredito"_s, 30);
        p.SetParamValue(u"TaxaCartaoCredito"_s, QVariant::fromValue(Currency()));
        p.SetParamValue(u"TaxaCartaoDebito"_s, QVariant::fromValue(Currency()));
    }
    void TearDown() override
    {
        // A skipped SetUp registered nothing, so there is nothing to undo.
        if (IsSkipped())
            return;
        ModuleManager().Clear();
        LiberarDmAutorizacao();
    }
    // Only these rights in memory, without full access.
    static void somenteDireitos(const QStringList& direitos)
    {
        TDmAutorizacao& d = DmAutorizacao();
        const QString eu = d.UsuarioID();
        // Full access has to go first, or the single rights added below would make no difference.
        d.SetFullAccess(false);
        TQueryDataSet& ds = d.cdsDireitos();
        while (!ds.IsEmpty()) {
            // Moving to the first row before each delete empties the set without relying on where
            // the cursor lands afterwards.
            ds.First();
            ds.Delete();
        }
        for (const QString& direito : direitos) {
            ds.Append();
            ds.FieldByName(u"USUARIO_ID"_s).setAsString(eu);
            // The id is brought to one normal GUID form, so that it can match regardless of how
            // the constant was written.
            ds.FieldByName(u"DIREITO_ID"_s).setAsString(NormalizarGUID(direito));
            ds.FieldByName(u"ACESSO_TOTAL"_s).setAsString(u"0"_s);
            ds.Post();
        }
        // Folds the edits into the base data, so they do not remain as pending changes of the
        // user's rights.
        ds.MergeChangeLog();
        // These rows did not arrive through a refresh, so the handler is called by hand to let its
        // owner take in the new rights. It may be unset, hence the test.
        if (ds.AfterRefresh)
            ds.AfterRefresh(ds);
    }
    static QStringList abas(const TFormConfig& f)
    {
        QStringList r;
        for (int i = 0; i < f.PageControl()->count(); ++i)
            r << f.PageControl()->tabText(i);
        return r;
    }
    // The message OK shows, or empty when OK passed.
    static QString mensagemOK(TFormConfig& f)
    {
        bool ok = false;
        // The dialog reports a refusal on screen and returns false, so both are captured. When OK
        // passes, the result is empty whatever was shown.
        const QString mensagem = mensagemMostrada([&] { ok = f.ActionOKExecute(); });
        return ok ? QString() : mensagem;
    }
    static TFrameConfigVendas* vendas(const TFormConfig& f)
    {
        // Gives null when the page has no tab or is of another class, so callers assert before
        // they use it.
        return dynamic_cast<TFrameConfigVendas*>(f.Frame(VendasID));
    }
};

} // namespace

TEST_F(Configuracoes, TabsFollowTheModulesOrderAndTheUsersPermissions)
{
    {
        // The dialog is built anew for each set of rights, as the tabs are settled when it is
        // created. The braces destroy it before the rights change.
        TFormConfigZinvo f;
        // The franchise's page is not linked here; every other page a full-access user sees.
        EXPECT_EQ(abas(f), (QStringList{u"Geral"_s, u"Vendas"_s, u"Recarga"_s, u"Notificações"_s}));
    }
    // Geral disappears because it asks for a right that is missing, while Recarga and Notificações
    // ask for none.
    somenteDireitos({VendasID});
    {
        TFormConfigZinvo f;
        EXPECT_EQ(abas(f), (QStringList{u"Vendas"_s, u"Recarga"_s, u"Notificações"_s}));
        EXPECT_NE(dynamic_cast<TFrameConfigNotificacoes*>(f.Frames().back()), nullptr);
    }
    somenteDireitos({TConfigModule::GeralID});
    {
        TFormConfigZinvo f;
        EXPECT_EQ(abas(f), (QStringList{u"Geral"_s, u"Recarga"_s, u"Notificações"_s}));
    }
    // The page's permission is in the module's set, captioned after its tab.
    const TModule* modulo = ModuleManager().GetModules(0);
    // Module 0 is the first one registered. It declares two pages although only Geral showed as a
    // tab above, and the second demands full access rather than a right of its own.
    ASSERT_EQ(modulo->ConfigFrames().size(), 2u);
    EXPECT_TRUE(modulo->ConfigFrames()[1]->RequireFullAccess());
}

TEST_F(Configuracoes, AHiddenPagesMessageNamesItsTabAndNothingIsSavedWhenOnePageFails)
{
    TFormConfigZinvo f;
    f.show();
    // Opening the dialog reads each page once and neither validates nor saves.
    EXPECT_EQ(TFrameRegistroConfig::Log, QStringList{u"ler"_s});
    TFrameConfigVendas* v = vendas(f);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->EditDiasRecebimentoCartao()->text(), u"30"_s);
    v->EditDiasRecebimentoCartao()->setText(u"0"_s);
    // Leaving the sales tab hides the page that holds the bad value, and that is what brings the
    // "Vendas: " prefix into the message.
    f.PageControl()->setCurrentIndex(0);
    EXPECT_EQ(mensagemOK(f), u"Vendas: Dias para recebimento do cartão de crédito deve ser maior que 0."_s);
    EXPECT_TRUE(f.isVisible());
    // Geral's check boxes were not saved either, and the page after Vendas was not even checked.
    EXPECT_EQ(TFrameRegistroConfig::Log, QStringList{u"ler"_s});

    // On its own tab the message is the page's own; an empty editor counts as 0.
    f.PageControl()->setCurrentIndex(1);
    v->EditDiasRecebimentoCartao()->clear();
    EXPECT_EQ(mensagemOK(f), u"Dias para recebimento do cartão de crédito deve ser maior que 0."_s);

    // Emptied so that the log shows only what the next OK does.
    TFrameRegistroConfig::Log.clear();
    // 45 is valid, so the sales page passes and the refusal comes from the page after it. That
    // page is hidden, since tab 1 is still current, and so its message is prefixed.
    v->EditDiasRecebimentoCartao()->setText(u"45"_s);
    TFrameRegistroConfig::Recusar = true;
    EXPECT_EQ(mensagemOK(f), u"Recarga: Recusado."_s);
    // Still 30 and not 45: a page that passed its own check is not saved while a later one
    // refuses.
    EXPECT_EQ(GetParamManager().GetParamValue(u"DiasRecebimentoCredito"_s).toInt(), 30);
    EXPECT_FALSE(TFrameRegistroConfig::Log.contains(u"gravar"_s));
}

TEST_F(Configuracoes, FeesBelowZeroAreRefusedAndZeroIsAccepted)
{
    TFormConfigZinvo f;
    f.show();
    // With the sales page in front, the messages below come without a tab prefix.
    f.PageControl()->setCurrentIndex(1);
    TFrameConfigVendas* v = vendas(f);
    ASSERT_NE(v, nullptr);
    v->EditTaxaCartaoCredito()->setValue(*Currency::parse(u"-0.5"));
    EXPECT_EQ(mensagemOK(f), u"Taxa Cartão Crédito deve ser maior ou igual a 0"_s);
    // Back to zero, which is allowed. Otherwise the credit fee would be refused again and the
    // debit check never reached.
    v->EditTaxaCartaoCredito()->setValue(Currency());
    v->EditTaxaCartaoDebito()->setValue(*Currency::parse(u"-0.01"));
    EXPECT_EQ(mensagemOK(f), u"Taxa Cartão Débito deve ser maior ou igual a 0"_s);
    v->EditTaxaCartaoDebito()->setValue(*Currency::parse(u"2.5"));
    v->EditDiasRecebimentoCartao()->setText(u"15"_s);
    EXPECT_EQ(mensagemOK(f), QString());
    TParamManager& p = GetParamManager();
    p.Refresh();
    EXPECT_EQ(p.GetParamValue(u"DiasRecebimentoCredito"_s).toInt(), 15);
    // A second dialog has to load its values itself, so matching fees prove they were stored and
    // did not merely stay in the first dialog's editors.
    TFormConfigZinvo outra;
    outra.show();
    EXPECT_EQ(vendas(outra)->EditTaxaCartaoDebito()->value(), *Currency::parse(u"2.5"));
    EXPECT_EQ(vendas(outra)->EditTaxaCartaoCredito()->value(), Currency());
}

TEST_F(Configuracoes, OKSavesEveryPageThenSendsTheCompanyReloadOnce)
{
    int recargas = 0;
    // The subscription is held in a local through the whole test. Declared after the counter, it
    // is destroyed before it, so the reference in the lambda stays valid.
    auto inscricao = TNotificationService::Instance().Subscribe(MsgEmpresaAlterada, [&recargas](QObject*) { ++recargas; });
    TFormConfigZinvo f;
    f.show();
    EXPECT_EQ(mensagemOK(f), QString());
    // One full round: read on opening, then checked and saved exactly once by OK.
    EXPECT_EQ(TFrameRegistroConfig::Log, (QStringList{u"ler"_s, u"validar"_s, u"gravar"_s}));
    EXPECT_EQ(recargas, 1);
}

TEST_F(Configuracoes, TheGeneralPageStoresTheNegatedQuestionsAndTheCloseOneInTheLocalFile)
{
    TParamManager& p = GetParamManager();
    // The question parameters say "do not ask" while the boxes say "ask", so the page inverts
    // them: false shows as checked, true as unchecked. The dashboard and bug report settings are
    // not inverted. The start values cover both directions.
    p.SetParamValue(u"NaoPerguntarParaFechar"_s, false);
    p.SetParamValue(u"NaoPerguntarExportarDetalhes"_s, true);
    p.SetParamValue(u"HabilitarDashboard"_s, true);
    p.SetParamValue(u"EnviarBugReportAutomaticamente"_s, true);
    TFormConfigZinvo f;
    f.show();
    auto* g = dynamic_cast<TFrameConfigGeral*>(f.Frames().front());
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->CheckBoxPerguntarFecharSistema()->isChecked());
    EXPECT_FALSE(g->CheckBoxPerguntarParaExportarDetalhes()->isChecked());
    EXPECT_TRUE(g->CheckBoxDashBoard()->isChecked());
    g->CheckBoxPerguntarFecharSistema()->setChecked(false);
    g->CheckBoxPerguntarParaExportarDetalhes()->setChecked(true);
    g->CheckBoxEnviarBugReportAutomaticamente()->setChecked(false);
    ASSERT_EQ(mensagemOK(f), QString());
    // The box was unchecked, so the "do not ask" value becomes true.
    EXPECT_TRUE(p.GetParamValue(u"NaoPerguntarParaFechar"_s).toBool());
    EXPECT_FALSE(p.GetParamValue(u"NaoPerguntarExportarDetalhes"_s).toBool());
    EXPECT_FALSE(p.GetParamValue(u"EnviarBugReportAutomaticamente"_s).toBool());
    // The file name is appended directly, so AppDataFolder() has to end with a separator. The
    // check accepts three spellings of true, as it concerns where the value went and not how it is
    // written.
    QFile ini(p.AppDataFolder() + u"Params.ini"_s);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray texto = ini.readAll();
    EXPECT_TRUE(texto.contains("NaoPerguntarParaFechar=1") || texto.contains("NaoPerguntarParaFechar=True") ||
                texto.contains("NaoPerguntarParaFechar=true"))
        << texto.toStdString();
}

TEST_F(Configuracoes, TheHelpArticleIsTheVisiblePagesIdWithConfig)
{
    TFormConfigZinvo f;
    f.PageControl()->setCurrentIndex(1);
    // The id of the visible page without its braces, in lower case, followed by "-config".
    EXPECT_EQ(f.AjudaURI(), u"d4f35db1-4326-448d-8c53-0c18aaa7a25f-config"_s);
    // A document id set on the form takes precedence over the page's id, although the sales tab is
    // still in front.
    f.SetDocumentID(u"{ABCDEF01-2345-6789-ABCD-EF0123456789}"_s);
    EXPECT_EQ(f.AjudaURI(), u"abcdef01-2345-6789-abcd-ef0123456789-config"_s);
}

TEST_F(Configuracoes, CategoryPagesRequireEveryCategoryInOrder)
{
    TFrameConfigFechamentoFornecedor f;
    const QString esperado[] = {u"Selecione a categoria padrão de recebimento."_s,
                                u"Selecione a categoria padrão de pagamento."_s,
                                u"Selecione a categoria padrão de reembolso a receber."_s,
                                u"Selecione a categoria padrão de reembolso a pagar."_s,
                                u"Selecione a categoria padrão para lei Kandir"_s};
    try {
        // No category has been chosen, so the check stops at the first one in the list. The
        // exception carries that picker's combo box, which tells the caller which control is at
        // fault.
        f.Validar();
        // Reached only when Validar returns without throwing, which would otherwise pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), esperado[0]);
        EXPECT_EQ(e.component(), f.Seletor(u"CategoriaPadraoRbtoFornecedor"_s)->ComboCategoria());
    }
    TFrameConfigRecebimento r;
    // Seletor returns null for a category the page does not have: the Kandir one belongs to the
    // supplier page and not to the receipts page.
    EXPECT_NE(r.Seletor(u"CategoriaReembolsoCliReceber"_s), nullptr);
    EXPECT_EQ(r.Seletor(u"CategoriaPadraoLeiKandir"_s), nullptr);
    EXPECT_NE(f.Seletor(u"CategoriaPadraoLeiKandir"_s), nullptr);
}

TEST(RichEditFrame, ActionsFormatTheSelectionAndLinksAreFound)
{
    TRichEditFrame f;
    QTextEdit* m = f.MemoTexto();
    m->setPlainText(u"ação de viagem"_s);
    QTextCursor c = m->textCursor();
    c.setPosition(0);
    // Keeping the anchor at 0 selects the first four characters, "ação". Its accented letters also
    // show that the case actions go beyond ASCII.
    c.setPosition(4, QTextCursor::KeepAnchor);
    m->setTextCursor(c);
    f.Acao(u"Maiúsculas"_s)->trigger();
    EXPECT_EQ(m->toPlainText(), u"AÇÃO de viagem"_s);
    // No new selection is made, so the case action must leave the replaced word selected for the
    // format actions that follow.
    f.Acao(u"Negrito"_s)->trigger();
    EXPECT_GE(m->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    // The same action toggles: a second trigger on bold text takes the weight off again.
    f.Acao(u"Negrito"_s)->trigger();
    EXPECT_LT(m->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    f.Acao(u"Minúsculas"_s)->trigger();
    EXPECT_EQ(m->toPlainText(), u"ação de viagem"_s);
    f.Acao(u"Centralizar"_s)->trigger();
    EXPECT_EQ(m->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(f.Acao(u"Sublinhado"_s)->shortcut(), QKeySequence(u"Ctrl+S"_s));
    EXPECT_EQ(f.Acao(u"Negrito"_s)->shortcut(), QKeySequence(u"Ctrl+N"_s));
    // Undo | cut, copy, paste, delete | bold, italic, underline | cases | font | alignments.
    QStringList grupos;
    QString grupo;
    for (QAction* a : f.PopupMenu()->actions()) {
        if (a->isSeparator()) {
            // A group is stored only when a separator closes it, so entries after the last
            // separator are not collected. The comparison takes the first six groups and leaves
            // later ones open.
            grupos << grupo;
            grupo.clear();
        } else {
            // The ampersand marks the shortcut letter and is removed, so the captions compare as
            // the user reads them.
            grupo += (grupo.isEmpty() ? QString() : u","_s) + RemoverPrimeiroEComercial(a->text());
        }
    }
    EXPECT_EQ(grupos.mid(0, 6), (QStringList{u"Desfazer"_s, u"Recortar,Copiar,Colar,Excluir"_s,
                                             u"Negrito,Itálico,Sublinhado"_s, u"Maiúsculas,Minúsculas"_s, u"Fonte"_s,
                                             u"Alinhar a Esquerda,Centralizar,Alinha a Direita"_s}));
    const QString texto = u"Veja https://www.agencia.com.br/pacotes. e www.sol.tur.br"_s;
    // "Veja " takes positions 0 to 4, so 8 lies inside the first address and 2 in plain text. The
    // full stop after "pacotes" is not part of the link, and an address beginning with www counts
    // without a scheme.
    EXPECT_EQ(TFrameBaseRichEdit::LinkEm(texto, 8), u"https://www.agencia.com.br/pacotes"_s);
    EXPECT_EQ(TFrameBaseRichEdit::LinkEm(texto, 2), QString());
    EXPECT_EQ(TFrameBaseRichEdit::LinkEm(texto, int(texto.size()) - 1), u"www.sol.tur.br"_s);
}

// The long-text dialog against the web API of the local server.
class ConfigTexto : public ZinvoAPIServidor
{
protected:
    void SetUp() override
    {
        ZinvoAPIServidor::SetUp();
        if (IsSkipped())
            return;
        TAppRegistry::Instance().AddComponent<IClientConnection>(&conexaoDemo(), true);
        registrarParametros();
    }
    void TearDown() override
    {
        // The stored text is blanked while the session still exists, so it does not carry over
        // into the next test.
        if (!IsSkipped())
            GetParamManager().ParamByName(u"TextoRecibo"_s).SetBlobAsString(QString());
        ZinvoAPIServidor::TearDown();
    }
    void sugerir(const QString& chave, const QString& texto)
    {
        TZinvoAPI api;
        // The key appears both in the path and in the body. toStdString yields UTF-8, which is
        // what the JSON library expects for accented text.
        api.Put({u"config"_s, u"defaults"_s, chave}, {{"name", chave.toStdString()}, {"value", texto.toStdString()}});
    }
};

TEST_F(ConfigTexto, AnEmptyTextLoadsTheSuggestionAndAStoredOneIsKept)
{
    sugerir(u"TextoRecibo"_s, u"Declaro que recebi o valor acima."_s);
    EXPECT_EQ(TZinvoAPIConfig::ValorPadrao(u"TextoRecibo"_s), u"Declaro que recebi o valor acima."_s);
    // A key with no suggestion on the server gives empty text and not an error.
    EXPECT_EQ(TZinvoAPIConfig::ValorPadrao(u"TextoSemSugestao"_s), QString());
    // The suggestion is used only when nothing is stored, so any earlier text has to go first.
    GetParamManager().ParamByName(u"TextoRecibo"_s).SetBlobAsString(QString());
    {
        TFormConfigTexto d(u"Recibo"_s, u"TextoRecibo"_s);
        EXPECT_EQ(d.windowTitle(), u"Alterar Recibo"_s);
        d.show();
        // Called by the test itself, so that the text is in the memo before it is read.
        d.DoAfterShow();
        EXPECT_EQ(d.MemoTexto()->toPlainText(), u"Declaro que recebi o valor acima."_s);
        d.MemoTexto()->setPlainText(u"Recebi de %s."_s);
        ASSERT_TRUE(d.ActionOKExecute());
    }
    EXPECT_EQ(GetParamManager().ParamByName(u"TextoRecibo"_s).BlobAsString(), u"Recebi de %s."_s);
    // The server still offers its suggestion, but the text saved by the first dialog now wins.
    TFormConfigTexto d(u"Recibo"_s, u"TextoRecibo"_s);
    d.show();
    d.DoAfterShow();
    EXPECT_EQ(d.MemoTexto()->toPlainText(), u"Recebi de %s."_s);
    // Blanks alone count as no text.
    d.MemoTexto()->setPlainText(u"   "_s);
    // Starts as true, so a false afterwards can only come from the refused OK.
    bool ok = true;
    const QString mensagem = mensagemMostrada([&] { ok = d.ActionOKExecute(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(mensagem, u"Informe um texto para a impressão."_s);
}
