#include "shell/IntegradorAnalytics.h"

#include "data/AppRegistry.h"
#include "data/Background.h"
#include "data/ParamManager.h"
#include "data/VersaoSistema.h"
#include "platform/HttpClient.h"
#include "shell/AnalyticsJob.h"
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

void preencherTela(TEntidadeAnalytics& e)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela)
        return;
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
    if (!config.Configurado())
        return;
    if (!transporte)
        transporte = std::make_shared<THttpClient>(*config.Transporte());
    m_job = std::make_shared<TAnalyticsJob>(std::move(transporte), config.Caminho(), config.Autenticacao());
}

TIntegradorAnalytics::~TIntegradorAnalytics()
{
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
    const QString empresa = empresaId.trimmed().isEmpty() ? ctx.EmpresaID : empresaId;
    nlohmann::ordered_json traits = nlohmann::ordered_json::object();
    traits[NomeEventoAnalytics(evento).toStdString()] = TAnalyticsJson::ValorTrait(valor);
    m_job->AdicionarEvento(TAnalyticsJson::Group(TAnalyticsJson::Identificador(ctx.Schema, empresa),
                                                 TAnalyticsJson::Identificador(ctx.Schema, ctx.UsuarioID), traits));
}

void TIntegradorAnalytics::RegistrarEventoUsuarioEmpresa(TEventosAnalytics evento, const QString& empresaId)
{
    RegistrarEventoUsuario(evento);
    RegistrarEventoEmpresa(evento, QDateTime::currentDateTime(), empresaId);
}

QString TIntegradorAnalytics::NomeParametroContador(TEventosAnalytics evento)
{
    const QString nome = u"IC_"_s + NomeEventoAnalytics(evento);
    Q_ASSERT_X(nome.size() <= TParamManager::MaxParamNameLength, "NomeParametroContador",
               "Tamanho máximo do parâmetro excedido");
    return nome;
}

void TIntegradorAnalytics::RegistrarEventoContadorUsuarioEmpresa(const QString& empresaId, TEventosAnalytics evento,
                                                                 int quantidade, TParamManager& manager)
{
    if (!m_job)
        return;
    const QString nome = NomeParametroContador(evento);
    int total = 0;
    {
        QMutexLocker lock(&manager.Monitor()); // read and write of the counter as one step
        if (!manager.HasParam(nome))
            manager.RegisterParam(nome, 0, TParamSystemScope::ssCompany, TParamPersistenceScope::psRemote);
        TParamItem& contador = manager.ParamByName(nome);
        const QVariant empresa = empresaId.trimmed().isEmpty() ? manager.CompanyID() : QVariant(empresaId);
        total = contador.ValueByCompany(empresa).toInt() + quantidade;
        contador.SetValueByCompany(empresa, total);
    }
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
    if (usuario.company && !usuario.company->companyId.isEmpty()
        && !usuario.company->companyId.startsWith(ctx.Schema + u"-{"_s))
        usuario.company->companyId = TAnalyticsJson::Identificador(ctx.Schema, usuario.company->companyId);
    std::vector<nlohmann::ordered_json> eventos;
    eventos.push_back(TAnalyticsJson::Identify(userId, usuario));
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
    if (const auto conexao = TAppRegistry::Instance().TryGet<IClientConnection>())
        ctx.Schema = conexao->Schema();
    ctx.Versao = QCoreApplication::applicationVersion();
    ctx.SistemaOperacional = TVersaoSistema::Descricao();
    if (!ctx.EmpresaID.isEmpty()) {
        TFonteEmpresa fonte;
        {
            std::lock_guard lock(mutexFonteEmpresa());
            fonte = fonteEmpresa();
        }
        if (fonte)
            std::tie(ctx.EmpresaNome, ctx.EmpresaCNPJ) = fonte(ctx.EmpresaID);
    }
    return ctx;
}

void TIntegradorAnalytics::SetFonteEmpresa(TFonteEmpresa fonte)
{
    std::lock_guard lock(mutexFonteEmpresa());
    fonteEmpresa() = std::move(fonte);
}

TIntegradorAnalytics& TIntegradorAnalytics::Instance()
{
    static TIntegradorAnalytics& instancia = [] () -> TIntegradorAnalytics& {
        static TIntegradorAnalytics integrador(
            TAnalyticsConfig::DosParametros(GetParamManager(), QCoreApplication::applicationVersion()));
        if (integrador.m_job)
            TBackground::Instance().AdicionarProcesso(integrador.m_job);
        return integrador;
    }();
    return instancia;
}
