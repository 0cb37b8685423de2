/*
 * Takes the program from the login to the end of the event loop. Executar fixes the current
 * company, registers permissions and modules under the same conditions, runs the other libraries'
 * hooks, and only then creates the main window and opens the tasks tab. The notification client
 * starts last, with a configuration that comes from the parameters or from the connection and that
 * the shared TAmbiente may still adjust. Executar reads TAmbiente once, after the window is shown,
 * so SetAmbiente has to be called before that.
 */
#include "shell/ui/Inicializacao.h"

#include "data/Log.h"
#include "data/ParamManager.h"
#include "data/Refresher.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ClientConnectionRest.h"
#include "shell/EventoRefreshInvalidarSessao.h"
#include "shell/GanchosShell.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/Notificacoes.h"
#include "shell/ServicosCadastro.h"
#include "shell/VisualModule.h"
#include "shell/ui/AvisoReenvioAPI.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/MainFormZinvo.h"
#include "shell/ui/ModuloCatalogo.h"
#include "shell/ui/SessionInit.h"

#include <QApplication>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The environment and the mutex that guards it stay together; both SetAmbiente and ambiente() take
// the lock before touching it.
struct TAmbienteAtual
{
    std::mutex mutex;
    TInicializacao::TAmbiente ambiente;
};

TAmbienteAtual& ambienteAtual()
{
    // Built on first use, so a caller during static initialization already finds a constructed
    // mutex.
    static TAmbienteAtual a;
    return a;
}

TInicializacao::TAmbiente ambiente()
{
    // The caller gets a copy made under the lock. The callbacks therefore run with the mutex free,
    // and one of them may call SetAmbiente without blocking itself.
    std::lock_guard lock(ambienteAtual().mutex);
    return ambienteAtual().ambiente;
}

// The notification client stops however the loop ends.
struct TNotificacoesAtivas
{
    explicit TNotificacoesAtivas(const TConfigNotificacoes& config) { TNotificacoes::Iniciar(config); }
    ~TNotificacoesAtivas() { TNotificacoes::Finalizar(); }
    // Not copyable, since each copy's destructor would call Finalizar once more.
    TNotificacoesAtivas(const TNotificacoesAtivas&) = delete;
    TNotificacoesAtivas& operator=(const TNotificacoesAtivas&) = delete;
};

void abrirTarefas(TFormMain& janela)
{
    // The same identifier serves as the permission and as the module's key; without the right the
    // tab is skipped silently.
    if (!DmAutorizacao().HasPermission(TInicializacao::PermissaoTarefas(), QString()))
        return;
    auto* tarefas = dynamic_cast<TVisualModule*>(ModuleManager().FindModule(TInicializacao::PermissaoTarefas()));
    if (!tarefas)
        return;
    // Only a TModuloCatalogo can report itself unavailable; a module of another class goes
    // straight on to being opened.
    if (auto* catalogo = dynamic_cast<TModuloCatalogo*>(tarefas); catalogo && !catalogo->Disponivel()) {
        TLog::Info(u"O módulo de tarefas ainda não está disponível nesta versão."_s);
        return;
    }
    ExecutarTratandoExcecao(&janela, [&] { janela.AbrirModule(tarefas); });
}

} // namespace

void TInicializacao::RegistrarParametros(TParamManager& Params)
{
    Params.RegisterParam(ParamEnderecoNotificacoes(), QString(), TParamSystemScope::ssGlobal,
                         TParamPersistenceScope::psLocal);
    Params.RegisterParam(ParamAutorizacaoNotificacoes(), QString(), TParamSystemScope::ssGlobal,
                         TParamPersistenceScope::psLocal, TParamEncryption::peEncryptionOn);
}

void TInicializacao::SetAmbiente(TAmbiente Ambiente)
{
    std::lock_guard lock(ambienteAtual().mutex);
    ambienteAtual().ambiente = std::move(Ambiente);
}

TConfigNotificacoes TInicializacao::ConfigNotificacoes(TClientConnectionRest& Conexao, TParamManager& Params)
{
    // Trimmed, so an address of blanks counts as not configured and the application server is
    // used.
    const QString endereco = Params.ValorOuPadrao(ParamEnderecoNotificacoes()).toString().trimmed();
    if (!endereco.isEmpty()) {
        const QByteArray autorizacao = Params.GetParamValue(ParamAutorizacaoNotificacoes()).toString().trimmed().toUtf8();
        return TConfigNotificacoes::Ler(Conexao.Schema(), endereco, autorizacao);
    }
    // Ler may come back with an address other than the one passed here. The session's token source
    // is attached only while the address is still the connection's own, so the token does not go
    // to another server.
    TConfigNotificacoes config = TConfigNotificacoes::Ler(Conexao.Schema(), Conexao.EnderecoBase(), QByteArray());
    // The application server's own events, with the session's token as it is renewed.
    if (config.URLBase == Conexao.EnderecoBase())
        config.AutorizacaoAtual = Conexao.FonteAutorizacao();
    return config;
}

int TInicializacao::Executar()
{
    QApplication::setApplicationName(u"Zinvo"_s);
    if (!TSessionInit::Login())
        return 0;
    // Holding the shared pointer keeps the connection alive until the event loop has ended.
    const auto conexao = std::dynamic_pointer_cast<TClientConnectionRest>(TBaseClientConnection::Registrada());
    Q_ASSERT_X(conexao, "TInicializacao", "the program's connection is a TClientConnectionRest");
    TParamManager& params = GetParamManager();

    // The current company among those of the menu; the user's rights follow.
    TServicosCadastro::DefinirEmpresaAtual(TServicosCadastro::ListaMenu());
    // Called for its effect, the result being dropped: it has to come after the company is set and
    // before the conditions are read.
    DmAutorizacao();
    const TCatalogoModulos::TCondicoes condicoes = TCatalogoModulos::CondicoesAtuais();
    TCatalogoModulos::RegistrarPermissoes(ModulePermissionManager(), condicoes);
    TCatalogoModulos::RegistrarModulos(ModuleManager(), condicoes);
    TGanchosShell::Executar(TGanchosShell::grRegistrarModulos);
    TGanchosShell::Executar(TGanchosShell::grRegistrarProvedoresCidade);
    TGanchosShell::Executar(TGanchosShell::grRegistrarIntegracoes);
    TGanchosShell::Executar(TGanchosShell::grConfigurarParametroPessoaCVC);
    // Removed before being added, so a repeated run replaces the callback kept under this name.
    TRefresher::Instance().Remover(TEventoRefreshInvalidarSessao::Nome());
    TRefresher::Instance().Adicionar(TEventoRefreshInvalidarSessao::Nome(), std::make_shared<TEventoRefreshInvalidarSessao>());
    ObterExpressBarsFactory().SetCategoryItems(TExpressBarsFactory::CategoriasMenu());

    std::unique_ptr<TFormMainZinvo> janela = TFormMain::Criar<TFormMainZinvo>();
    janela->ShowTaskBar(true);
    janela->show();
    abrirTarefas(*janela);

    TConfigNotificacoes config = ConfigNotificacoes(*conexao, params);
    const TAmbiente a = ambiente();
    if (a.AjustarNotificacoes)
        a.AjustarNotificacoes(config);
    // Declared after the window and therefore destroyed before it: the notification client is
    // finalized while the window still exists.
    TNotificacoesAtivas notificacoes(config);
    // Changes that keep failing to reach the web API are told while the window is open.
    TAvisoReenvioAPI avisoReenvio;
    if (a.JanelaCriada)
        a.JanelaCriada(*janela);
    return QApplication::exec();
}
