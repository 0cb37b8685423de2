/*
 * Turns business events and user data into JSON messages and queues them on a background job for
 * sending. Each registering call reads the context (user, company, schema) at that moment and
 * builds its message through TAnalyticsJson. Without a configured service m_job stays null and
 * these calls do nothing. Instance builds the process's integrator from the parameters and gives
 * its job to TBackground; SetFonteEmpresa may replace the lookup of the company's name and CNPJ.
 */
#include "shell/IntegradorAnalytics.h"

#include "data/AppRegistry.h"
#include "data/Background.h"
#include "data/ParamManager.h"
#include "data/VersaoSistema.h"
#include "platform/HttpClient.h"
#include "data/StringUtils.h"
#include "forms/ui/TemaDX.h"
#include "shell/AnalyticsJob.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ServicosCadastro.h"
#include "data/ClientConnectionIntf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <mutex>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {
std::mutex& mutexFonteEmpresa()
{
    static std::mutex m;
    return m;
}
TIntegradorAnalytics::TFonteEmpresa& fonteEmpresa()
{
    static TIntegradorAnalytics::TFonteEmpresa fonte;
    return fonte;
}

// Fills only fields that are still empty, so values set by the caller win. Without a graphical
// application or a screen they stay as they are.
void preencherTela(TEntidadeAnalytics& e)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela)
        return;
    // Qt gives sizes in device-independent pixels: a width of 1280 at a ratio of 1.5 becomes
    // "1920", and the zoom below becomes "150%".
    if (e.screen_width.isEmpty())
        e.screen_width = QString::number(tela->size().width() * tela->devicePixelRatio(), 'f', 0);
    if (e.screen_height.isEmpty())
        e.screen_height = QString::number(tela->size().height() * tela->devicePixelRatio(), 'f', 0);
    if (e.screen_zoom.isEmpty())
        e.screen_zoom = u"%1%"_s.arg(std::lround(tela->devicePixelRatio() * 100.0));
}
} // namespace

TIntegradorAnalytics::TIntegradorAnalytics(const TAnalyticsConfig& config, TFonteContexto contexto,
                                           std::shared_ptr<IHttpTransport> transporte)
    : m_contexto(contexto ? std::move(contexto) : TFonteContexto(&TIntegradorAnalytics::ContextoPadrao))
{
    // Leaves m_job null, the sign of inactivity that the registering methods test first.
    if (!config.Configurado())
        return;
    if (!transporte)
        transporte = std::make_shared<THttpClient>(*config.Transporte());
    m_job = std::make_shared<TAnalyticsJob>(std::move(transporte), config.Caminho(), config.Autenticacao());
}

TIntegradorAnalytics::~TIntegradorAnalytics()
{
    // The job is shared and may outlive this object, so it is marked as finished and not merely
    // released.
    if (m_job)
        m_job->SetStatus(jsFinished);
}

TContextoAnalytics TIntegradorAnalytics::Contexto() const
{
    return m_contexto();
}

void TIntegradorAnalytics::RegistrarEvento(const QString& evento, const QString& descricao, int quantidade,
                                           const QVariant& detalhes)
{
    if (!m_job)
        return;
    const TContextoAnalytics ctx = m_contexto();
    // An event without a company is dropped here, while RegistrarEventoUsuario queues its event
    // even without one.
    if (ctx.EmpresaID.trimmed().isEmpty())
        return;
    TPropriedadesTrack p;
    p.description = descricao;
    p.details = detalhes;
    p.amount = quantidade;
    p.version = ctx.Versao;
    p.schema = ctx.Schema;
    p.company_name = ctx.EmpresaNome;
    p.company_cnpj = ctx.EmpresaCNPJ;
    p.so_version = ctx.SistemaOperacional;
    m_job->AdicionarEvento(TAnalyticsJson::Track(TAnalyticsJson::Identificador(ctx.Schema, ctx.UsuarioID), evento, p));
}

void TIntegradorAnalytics::RegistrarEventoUsuario(TEventosAnalytics evento)
{
    if (!m_job)
        return;
    const TContextoAnalytics ctx = m_contexto();
    m_job->AdicionarEvento(TAnalyticsJson::TrackUsuario(TAnalyticsJson::Identificador(ctx.Schema, ctx.UsuarioID),
                                                        NomeEventoAnalytics(evento)));
}

void TIntegradorAnalytics::RegistrarEventoEmpresa(TEventosAnalytics evento, const QVariant& valor,
                                                  const QString& empresaId)
{
    if (!m_job)
        return;
    const TContextoAnalytics ctx = m_contexto();
    // A blank empresaId stands for the company of the context.
    const QString empresa = empresaId.trimmed().isEmpty() ? ctx.EmpresaID : empresaId;
    // A single trait, keyed by the event's name: for caixa_fechado the object holds just
    // "caixa_fechado" and the value.
    nlohmann::ordered_json traits = nlohmann::ordered_json::object();
    traits[NomeEventoAnalytics(evento).toStdString()] = TAnalyticsJson::ValorTrait(valor);
    m_job->AdicionarEvento(TAnalyticsJson::Group(TAnalyticsJson::Identificador(ctx.Schema, empresa),
                                                 TAnalyticsJson::Identificador(ctx.Schema, ctx.UsuarioID), traits));
}

// Queues two messages: the event for the user, and the current time as the company's trait of the
// same name.
void TIntegradorAnalytics::RegistrarEventoUsuarioEmpresa(TEventosAnalytics evento, const QString& empresaId)
{
    RegistrarEventoUsuario(evento);
    RegistrarEventoEmpresa(evento, QDateTime::currentDateTime(), empresaId);
}

QString TIntegradorAnalytics::NomeParametroContador(TEventosAnalytics evento)
{
    // For login this gives "IC_login". The length is checked by an assertion, so only in builds
    // that keep assertions; a longer event name has to fit the limit with its prefix.
    const QString nome = u"IC_"_s + NomeEventoAnalytics(evento);
    Q_ASSERT_X(nome.size() <= TParamManager::MaxParamNameLength, "NomeParametroContador",
               "Tamanho máximo do parâmetro excedido");
    return nome;
}

// The running total lives in a parameter per company, and the company's trait carries that total,
// not the increment: with 7 stored and a quantidade of 2, 9 is saved and sent. The user's event
// carries no number.
void TIntegradorAnalytics::RegistrarEventoContadorUsuarioEmpresa(const QString& empresaId, TEventosAnalytics evento,
                                                                 int quantidade, TParamManager& manager)
{
    if (!m_job)
        return;
    const QString nome = NomeParametroContador(evento);
    int total = 0;
    {
        QMutexLocker lock(&manager.Monitor()); // read and write of the counter as one step
        // Registered on first use with a default of 0, so a company without a stored value starts
        // counting from there.
        if (!manager.HasParam(nome))
            manager.RegisterParam(nome, 0, TParamSystemScope::ssCompany, TParamPersistenceScope::psRemote);
        TParamItem& contador = manager.ParamByName(nome);
        const QVariant empresa = empresaId.trimmed().isEmpty() ? manager.CompanyID() : QVariant(empresaId);
        total = contador.ValueByCompany(empresa).toInt() + quantidade;
        contador.SetValueByCompany(empresa, total);
    }
    // The events are queued after the monitor is released, so building the context does not hold
    // up other users of the parameters.
    RegistrarEventoUsuario(evento);
    RegistrarEventoEmpresa(evento, total, empresaId);
}

void TIntegradorAnalytics::RegistrarEventoContadorUsuarioEmpresa(const QString& empresaId, TEventosAnalytics evento,
                                                                 int quantidade)
{
    RegistrarEventoContadorUsuarioEmpresa(empresaId, evento, quantidade, GetParamManager());
}

void TIntegradorAnalytics::IdentificarUsuario(TUsuarioAnalytics usuario)
{
    if (!m_job)
        return;
    const TContextoAnalytics ctx = m_contexto();
    const QString userId = TAnalyticsJson::Identificador(ctx.Schema, ctx.UsuarioID);
    // An ID that already begins with the schema and "-{" is left alone, so the prefix is not put
    // on twice.
    if (usuario.company && !usuario.company->companyId.isEmpty()
        && !usuario.company->companyId.startsWith(ctx.Schema + u"-{"_s))
        usuario.company->companyId = TAnalyticsJson::Identificador(ctx.Schema, usuario.company->companyId);
    std::vector<nlohmann::ordered_json> eventos;
    eventos.push_back(TAnalyticsJson::Identify(userId, usuario));
    // Comes after the first message on purpose: the screen values filled in here reach only the
    // second one.
    preencherTela(usuario);
    eventos.push_back(TAnalyticsJson::IdentifyMixpanel(userId, usuario));
    m_job->AdicionarEventos(std::move(eventos));
}

void TIntegradorAnalytics::EnviarEventosPendentes()
{
    if (m_job)
        m_job->Enviar();
}

TContextoAnalytics TIntegradorAnalytics::ContextoPadrao()
{
    TContextoAnalytics ctx;
    TParamManager& manager = GetParamManager();
    ctx.UsuarioID = manager.UserID().toString().trimmed();
    ctx.EmpresaID = manager.CompanyID().toString().trimmed();
    // Without a registered connection the schema stays empty.
    if (const auto conexao = TAppRegistry::Instance().TryGet<IClientConnection>())
        ctx.Schema = conexao->Schema();
    ctx.Versao = QCoreApplication::applicationVersion();
    ctx.SistemaOperacional = TVersaoSistema::Descricao();
    if (!ctx.EmpresaID.isEmpty()) {
        // Copied under the lock and called outside it, so a slow source does not block
        // SetFonteEmpresa, and a source may call that method itself.
        TFonteEmpresa fonte;
        {
            std::lock_guard lock(mutexFonteEmpresa());
            fonte = fonteEmpresa();
        }
        // A source that was set is the only one asked, even if it returns empty texts; the
        // register is consulted when none is set.
        if (fonte) {
            std::tie(ctx.EmpresaNome, ctx.EmpresaCNPJ) = fonte(ctx.EmpresaID);
        } else if (const auto pessoa = TServicosCadastro::PessoaEmpresa(ctx.EmpresaID)) {
            ctx.EmpresaNome = pessoa->Nome;
            ctx.EmpresaCNPJ = pessoa->CNPJ;
        }
    }
    return ctx;
}

namespace {

const QString PermissaoFinanceiro = u"{7DE26E38-E704-4C8A-AFF2-DA475BCCE086}"_s;
const QString PermissaoVendedor = u"{8D1C9EFD-4CA0-45E2-98FC-2A2133772D6E}"_s;

void preencherEntidade(TEntidadeAnalytics& e, const TDadosPessoa& p)
{
    e.name = p.Nome;
    e.email = p.Email;
    e.phone = p.Telefone;
    e.birthday = p.DataNascimento;
    e.createdAt = p.CadastradoEm;
}

QString valorTexto(TParamManager& params, const QString& nome)
{
    return params.ValorOuPadrao(nome).toString();
}

} // namespace

// The first match wins: a user with both permissions counts as "Financeiro", and one with neither
// gets an empty text. Holding a permission in a single company is enough.
QString TIntegradorAnalytics::NivelAcesso(TDmAutorizacao& Autorizacao)
{
    if (Autorizacao.FullAccess())
        return u"Administrador"_s;
    if (Autorizacao.PermissaoEmQualquerEmpresa(PermissaoFinanceiro))
        return u"Financeiro"_s;
    if (Autorizacao.PermissaoEmQualquerEmpresa(PermissaoVendedor))
        return u"Vendedor"_s;
    return QString();
}

void TIntegradorAnalytics::IdentificarUsuarioAtual(TDmAutorizacao& Autorizacao, TParamManager& Params)
{
    if (!m_job)
        return;
    const TContextoAnalytics ctx = m_contexto();
    TUsuarioAnalytics u;
    // When no person is found for the user, the personal fields stay empty, but access level,
    // versions and companies are still sent.
    if (const auto pessoa = TServicosCadastro::PessoaUsuarioAtual()) {
        preencherEntidade(u, *pessoa);
        // Replaces the plain name that preencherEntidade has just set, so it must come after that
        // call.
        u.name = TStringUtils::PrimeiraLetraMaiuscula(pessoa->Nome);
        u.firstName = pessoa->PrimeiroNome;
        u.lastName = pessoa->UltimoNome;
        u.gender = pessoa->Sexo;
    }
    u.FullAccess = Autorizacao.FullAccess();
    u.AccessPermition = NivelAcesso(Autorizacao);
    u.WindowsVersion = ctx.SistemaOperacional;
    u.ApplicationVersion = ctx.Versao;
    u.theme = valorTexto(Params, TTemaDX::NomeParametro());
    u.companies = TServicosCadastro::NomesEmpresas();
    if (!ctx.EmpresaID.isEmpty()) {
        TEmpresaAnalytics e;
        // The bare ID is enough, as IdentificarUsuario adds the schema.
        e.companyId = ctx.EmpresaID;
        if (const auto empresa = TServicosCadastro::PessoaEmpresa(ctx.EmpresaID)) {
            preencherEntidade(e, *empresa);
            e.RazaoSocial = empresa->RazaoSocial;
            e.website = empresa->Website;
            e.LogotipoCarregado = empresa->PossuiImagem;
        }
        // The franchise integration is on for the company: its agency setting, once registered.
        e.LicencaCVC = Params.ValorOuPadrao(u"CVC_Agencia"_s, false).toBool();
        u.company = e;
    }
    IdentificarUsuario(std::move(u));
}

void TIntegradorAnalytics::IdentificarUsuarioAtual()
{
    // Inactive: the permissions service is not even asked.
    if (m_job)
        IdentificarUsuarioAtual(DmAutorizacao(), GetParamManager());
}

void TIntegradorAnalytics::SetFonteEmpresa(TFonteEmpresa fonte)
{
    std::lock_guard lock(mutexFonteEmpresa());
    // An empty function brings back the lookup in the register.
    fonteEmpresa() = std::move(fonte);
}

TIntegradorAnalytics& TIntegradorAnalytics::Instance()
{
    // The initialiser runs once, even with several threads arriving together, so the job is added
    // to TBackground only once. The configuration is taken at this first call, so the parameters
    // must be loaded by then; later changes to them do not rebuild the integrator.
    static TIntegradorAnalytics& instancia = [] () -> TIntegradorAnalytics& {
        static TIntegradorAnalytics integrador(
            TAnalyticsConfig::DosParametros(GetParamManager(), QCoreApplication::applicationVersion()));
        if (integrador.m_job)
            TBackground::Instance().AdicionarProcesso(integrador.m_job);
        return integrador;
    }();
    return instancia;
}
