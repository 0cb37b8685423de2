/*
 * Follows analytics events from the call that records them to the request that carries them.
 * TAnalyticsJson shapes an event, TIntegradorAnalytics adds user and company from a context
 * callback and queues it in a TAnalyticsJob, and the job posts what is queued as one batch;
 * TAnalyticsLote is the program-facing tracker on top. Nearly all tests put a fake transport under
 * the job and inspect the recorded requests, while one sends real HTTP to a server on the loopback
 * address. Expected JSON is compared as text or by field, so names and formats here are the
 * contract with the service.
 */
#include "data/AppRegistry.h"
#include "data/Analytics.h"
#include "data/ILog.h"
#include "data/Log.h"
#include "data/ParamManager.h"
#include "platform/Currency.h"
#include "shell/AnalyticsJob.h"
#include "shell/AnalyticsJson.h"
#include "shell/AnalyticsLote.h"
#include "shell/IntegradorAnalytics.h"
#include "ShellTestSupport.h"
#include "support/QtPrinters.h"

#include <QSize>
#include <QTimeZone>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// The ids are in lower case on purpose: expected identifiers have them in upper case, as in
// "agencia-{A1B2C3D4-0000-4000-8000-00000000000A}", so a lost conversion shows up.
TContextoAnalytics contextoTeste()
{
    TContextoAnalytics c;
    c.UsuarioID = u"a1b2c3d4-0000-4000-8000-00000000000a"_s;
    c.EmpresaID = u"e5f6a7b8-0000-4000-8000-00000000000b"_s;
    c.Schema = u"agencia"_s;
    c.EmpresaNome = u"Agência Sol"_s;
    c.EmpresaCNPJ = u"12345678000199"_s;
    c.Versao = u"2.5.0.10"_s;
    c.SistemaOperacional = u"Debian 12"_s;
    return c;
}

// The default host ends in .invalid, a reserved name that does not resolve, so a request that
// slipped past the fake would reach nobody. The two keys differ so that a test can tell which one
// was picked.
TAnalyticsConfig configTeste(const QString& endereco = u"https://analytics.invalid"_s)
{
    TAnalyticsConfig c;
    c.Endereco = endereco;
    c.ChaveEscrita = u"chave-producao"_s;
    c.ChaveEscritaInterna = u"chave-interna"_s;
    return c;
}

// Dumps without spaces, and ordered_json keeps insertion order, so comparing this text also checks
// the order of the keys.
std::string texto(const json& j) { return j.dump(); }

// Declaration order matters: transporte and contexto come before integrador, so they exist when it
// is built and outlive it. The callback captures this, so an instance must stay where it was
// created.
struct TIntegradorTeste
{
    std::shared_ptr<TFakeTransport> transporte = std::make_shared<TFakeTransport>();
    TContextoAnalytics contexto = contextoTeste();
    TIntegradorAnalytics integrador;

    explicit TIntegradorTeste(const TAnalyticsConfig& config = configTeste())
        : integrador(config, [this] { return contexto; }, transporte)
    {
        // Answers 200 to whatever is sent, so tests that use this helper see successful delivery
        // unless they replace the fallback.
        transporte->fallback = [](const TFakeTransport::Request&) { return TScripted{200, "{}"}; };
    }
    // Forces the send instead of waiting for the job to fall due, then reads the events back out
    // of the requests the fake recorded.
    std::vector<json> enviar()
    {
        integrador.EnviarEventosPendentes();
        return EventosAnalyticsEnviados(*transporte);
    }
};

class TLogGravado : public ILog
{
public:
    QString Name() const override { return u"gravado-analytics"_s; }
    void Started() override {}
    void Finished() override {}
    void Info(const QString&) override {}
    void Warning(const QString&) override {}
    void Debug(const QString&) override {}
    void Exception(const std::exception_ptr&, const QString& msg) override
    {
        // A log handler can be called from more than one thread, so the list grows under the
        // mutex.
        std::lock_guard lock(mutex);
        excecoes << msg;
    }
    void Custom(const QString&) override {}
    void SQL(const QString&) override {}

    std::mutex mutex;
    QStringList excecoes;
};

TEST(AnalyticsJson, EventosNoFormatoDoServico)
{
    TPropriedadesTrack p;
    p.description = u"Entrou"_s;
    p.version = u"2.5.0.10"_s;
    p.schema = u"agencia"_s;
    p.company_name = u"Agência Sol"_s;
    p.company_cnpj = u"12345678000199"_s;
    p.so_version = u"Debian 12"_s;
    TPropriedadesTrack comDetalhes = p;
    // When amount is not set it comes out as 1, as the plain "track" row expects; here it must be
    // 3.
    comDetalhes.amount = 3;
    // QVariantMap sorts by key, so "linhas" is written before "tela" although it is inserted
    // second.
    comDetalhes.details = QVariantMap{{u"tela"_s, u"Vendas"_s}, {u"linhas"_s, 2}};

    TUsuarioAnalytics u;
    u.name = u"Maria"_s;
    u.email = u"maria@exemplo.com.br"_s;
    u.phone = u"11 99999-0000"_s;
    u.birthday = QDate(1990, 7, 1);
    // The 6 milliseconds must come out padded, as in "2023-01-02T03:04:05.006Z"; the Z requires a
    // UTC value.
    u.createdAt = QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5, 6), QTimeZone::utc());
    u.firstName = u"Maria"_s;
    u.lastName = u"Souza"_s;
    u.gender = u"F"_s;
    u.FullAccess = true;
    u.AccessPermition = u"Administrador"_s;
    u.WindowsVersion = u"Debian 12"_s;
    u.ApplicationVersion = u"2.5.0.10"_s;
    // The list of companies appears in the Mixpanel identify and not in the Intercom one, which
    // carries the single company object instead.
    u.companies = {u"Agência Sol"_s, u"Filial"_s};
    u.theme = u"Claro"_s;
    u.screen_width = u"1920"_s;
    u.screen_height = u"1080"_s;
    u.screen_zoom = u"125%"_s;
    // Copied before the company is filled in, so u goes on without one and its row expects
    // "company":null.
    TUsuarioAnalytics comEmpresa = u;
    TEmpresaAnalytics e;
    e.name = u"Agência Sol"_s;
    // Already a full identifier, because Identify writes companyId as it stands; building it from
    // a bare id is the integrator's work, tested further down.
    e.companyId = u"agencia-{E5}"_s;
    e.RazaoSocial = u"Sol Viagens Ltda"_s;
    e.LogotipoCarregado = true;
    e.website = u"sol.com.br"_s;
    comEmpresa.company = e;

    // Rows are compared whole, so the way a missing value is written counts too: unset texts and
    // dates become "", while absent details and an absent company become null.
    const struct
    {
        const char* caso;
        json evento;
        std::string esperado;
    } casos[] = {
        {"track", TAnalyticsJson::Track(u"agencia-{U1}"_s, u"login"_s, p),
         R"({"type":"track","integrations":{"All":true},"userId":"agencia-{U1}","event":"login","properties":)"
         R"({"description":"Entrou","details":null,"amount":1,"version":"2.5.0.10","schema":"agencia",)"
         R"("company_name":"Agência Sol","company_cnpj":"12345678000199","so_version":"Debian 12","platform":"desktop"}})"},
        {"track com detalhes", TAnalyticsJson::Track(u"agencia-{U1}"_s, u"Erro de Validação"_s, comDetalhes),
         R"({"type":"track","integrations":{"All":true},"userId":"agencia-{U1}","event":"Erro de Validação","properties":)"
         R"({"description":"Entrou","details":{"linhas":2,"tela":"Vendas"},"amount":3,"version":"2.5.0.10","schema":"agencia",)"
         R"("company_name":"Agência Sol","company_cnpj":"12345678000199","so_version":"Debian 12","platform":"desktop"}})"},
        {"track do usuário", TAnalyticsJson::TrackUsuario(u"agencia-{U1}"_s, u"vendas_cadastradas"_s),
         R"({"type":"track","integrations":{"All":false,"Intercom":true},"userId":"agencia-{U1}",)"
         R"("event":"vendas_cadastradas","properties":{}})"},
        {"group", TAnalyticsJson::Group(u"agencia-{E5}"_s, u"agencia-{U1}"_s, json{{"notas_emitidas", 7}}),
         R"({"type":"group","integrations":{"All":false,"Intercom":true},"groupId":"agencia-{E5}",)"
         R"("userId":"agencia-{U1}","traits":{"notas_emitidas":7}})"},
        {"identify sem empresa", TAnalyticsJson::Identify(u"agencia-{U1}"_s, u),
         R"({"type":"identify","integrations":{"All":false,"Intercom":true},"userId":"agencia-{U1}","traits":)"
         R"({"phone":"11 99999-0000","name":"Maria","email":"maria@exemplo.com.br","birthday":"1990-07-01",)"
         R"("createdAt":"2023-01-02T03:04:05.006Z","theme":"Claro","screen_width":"1920","screen_height":"1080",)"
         R"("screen_zoom":"125%","website":"","firstName":"Maria","lastName":"Souza","gender":"F","context":"",)"
         R"("FullAccess":true,"AccessPermition":"Administrador","WindowsVersion":"Debian 12",)"
         R"("ApplicationVersion":"2.5.0.10","company":null}})"},
        {"identify com empresa", TAnalyticsJson::Identify(u"agencia-{U1}"_s, comEmpresa)["traits"]["company"],
         R"({"phone":"","name":"Agência Sol","email":"","birthday":"","createdAt":"","theme":"","screen_width":"",)"
         R"("screen_height":"","screen_zoom":"","companyId":"agencia-{E5}","RazaoSocial":"Sol Viagens Ltda",)"
         R"("LogotipoCarregado":true,"LicencaCVC":false,"website":"sol.com.br"})"},
        {"identify do produto", TAnalyticsJson::IdentifyMixpanel(u"agencia-{U1}"_s, u),
         R"({"type":"identify","integrations":{"All":false,"Mixpanel":true},"userId":"agencia-{U1}","traits":)"
         R"({"phone":"11 99999-0000","name":"Maria","email":"maria@exemplo.com.br","birthday":"1990-07-01",)"
         R"("createdAt":"2023-01-02T03:04:05.006Z","theme":"Claro","screen_width":"1920","screen_height":"1080",)"
         R"("screen_zoom":"125%","gender":"F","companies":["Agência Sol","Filial"]}})"},
        {"lote", TAnalyticsJson::Lote({json{{"type", "track"}}, json{{"type", "group"}}}),
         R"({"batch":[{"type":"track"},{"type":"group"}],"context":{"direct":true}})"},
        {"lote vazio", TAnalyticsJson::Lote({}), R"({"batch":[],"context":{"direct":true}})"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(texto(c.evento), c.esperado) << c.caso;
}

// The schema keeps its case and the id goes to upper case. Braces are added only when missing, so
// "ab-cd" and "{ab-cd}" lead to the same identifier and not to doubled braces.
TEST(AnalyticsJson, IdentificadorComEsquemaEIdEmMaiusculas)
{
    EXPECT_EQ(TAnalyticsJson::Identificador(u"agencia"_s, u"ab-cd"_s), u"agencia-{AB-CD}"_s);
    EXPECT_EQ(TAnalyticsJson::Identificador(u"agencia"_s, u"{ab-cd}"_s), u"agencia-{AB-CD}"_s);
}

TEST(AnalyticsJson, ValoresDeTraitPorTipo)
{
    const QDateTime local(QDate(2024, 3, 5), QTime(14, 30));
    // The money row shows the scale: Currency keeps four decimals in an integer, so raw 123450 is
    // 12.345. The long integer, 5000000000, does not fit in 32 bits and would expose a narrowing
    // conversion.
    const struct
    {
        const char* caso;
        QVariant valor;
        json esperado;
    } casos[] = {
        {"inteiro", QVariant(42), json(42)},
        {"inteiro longo", QVariant(qlonglong(5000000000)), json(5000000000LL)},
        {"real", QVariant(2.5), json(2.5)},
        {"moeda", QVariant::fromValue(Currency::fromRaw(123450)), json(12.345)},
        {"lógico", QVariant(true), json(true)},
        {"texto", QVariant(u"sim"_s), json("sim")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TAnalyticsJson::ValorTrait(c.valor), c.esperado) << c.caso;

    // Local time with its offset; the text reads back as the same instant.
    const QString data = QString::fromStdString(TAnalyticsJson::ValorTrait(local).get<std::string>());
    EXPECT_TRUE(data.startsWith(u"2024-03-05T14:30:00.000"_s)) << data.toStdString();
    // Date, time and milliseconds take 23 characters and an offset such as -03:00 takes 6, which
    // makes 29. A bare Z or no offset at all would give another length.
    EXPECT_EQ(data.size(), 29) << data.toStdString();
    EXPECT_EQ(QDateTime::fromString(data, Qt::ISODateWithMs).toUTC(), local.toUTC());

    // Refused values are an invalid variant, a type with no JSON counterpart and raw bytes;
    // QByteArray is not treated as text even though its content is readable.
    for (const QVariant& invalido : {QVariant(), QVariant(QSize(1, 2)), QVariant(QByteArray("x"))}) {
        try {
            TAnalyticsJson::ValorTrait(invalido);
            // Reached only if ValorTrait did not throw, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << invalido.typeName();
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.message(), u"Tipo de dado inválido."_s);
        }
    }
}

TEST(AnalyticsConfig, DesligadoSemEnderecoOuChaveEChaveConformeOModo)
{
    EXPECT_FALSE(TAnalyticsConfig{}.Configurado());
    // An https address is accepted for a remote host, plain http just for the loopback address,
    // and ftp is refused. The authorization value follows the mode's key and not the address: the
    // ftp row is not configured and still expects "Basic P".
    const struct
    {
        const char* caso;
        QString endereco;
        bool usoInterno;
        QString chave;
        QString chaveInterna;
        bool configurado;
        QByteArray autenticacao;
    } casos[] = {
        {"produção", u"https://a.invalid"_s, false, u"P"_s, u"I"_s, true, "Basic P"},
        {"uso interno", u"https://a.invalid"_s, true, u"P"_s, u"I"_s, true, "Basic I"},
        {"sem chave do modo", u"https://a.invalid"_s, true, u"P"_s, u""_s, false, "Basic "},
        {"sem endereço", u""_s, false, u"P"_s, u"I"_s, false, "Basic P"},
        {"http fora do computador", u"http://a.invalid"_s, false, u"P"_s, u"I"_s, false, "Basic P"},
        {"http local", u"http://127.0.0.1:8080"_s, false, u"P"_s, u"I"_s, true, "Basic P"},
        {"outro esquema", u"ftp://a.invalid"_s, false, u"P"_s, u"I"_s, false, "Basic P"},
    };
    for (const auto& c : casos) {
        TAnalyticsConfig config;
        config.Endereco = c.endereco;
        config.UsoInterno = c.usoInterno;
        config.ChaveEscrita = c.chave;
        config.ChaveEscritaInterna = c.chaveInterna;
        EXPECT_EQ(config.Configurado(), c.configurado) << c.caso;
        EXPECT_EQ(config.Autenticacao(), c.autenticacao) << c.caso;
    }
    EXPECT_TRUE(TAnalyticsConfig::ModoUsoInterno(u"1.0.0.7"_s, false));
    EXPECT_TRUE(TAnalyticsConfig::ModoUsoInterno(u"2.5.0.10"_s, true));
    EXPECT_FALSE(TAnalyticsConfig::ModoUsoInterno(u"2.5.0.10"_s, false));
    configTeste();
    // The address has its own path and a final slash; joining must keep the path and leave one
    // slash, not two, before v1/batch.
    TAnalyticsConfig comCaminho = configTeste(u"https://a.invalid/coletor/"_s);
    EXPECT_EQ(comCaminho.Caminho(), QByteArray("/coletor/v1/batch"));
    EXPECT_EQ(configTeste().Caminho(), QByteArray("/v1/batch"));
}

TEST(AnalyticsConfig, ParametrosComPadraoVazio)
{
    // A manager on which nothing has been set must leave analytics off, so an installation sends
    // nothing until it is configured.
    TParamManager manager;
    EXPECT_FALSE(TAnalyticsConfig::DosParametros(manager, u"2.5.0.10"_s).Configurado());
    // The names must fit the parameter limit.
    for (const QString& nome : {TAnalyticsConfig::ParamEndereco(), TAnalyticsConfig::ParamChave(),
                                TAnalyticsConfig::ParamChaveInterna(), TAnalyticsConfig::ParamUsoInterno()})
        EXPECT_LE(nome.size(), TParamManager::MaxParamNameLength) << nome.toStdString();
}

TEST(Analytics, DesconfiguradoNadaEnfileiraNemEnvia)
{
    // The braces are needed: with TAnalyticsConfig() in their place this line would declare a
    // function, not an object.
    TIntegradorTeste t(TAnalyticsConfig{});
    EXPECT_FALSE(t.integrador.Ativo());
    // Both entrances are tried, the tracker and the integrator's own methods, since each can be
    // called while analytics is off.
    TAnalyticsLote lote(t.integrador);
    lote.TrackEvent(u"login"_s, u"Entrou"_s);
    t.integrador.RegistrarEvento(u"login"_s, u"Entrou"_s);
    t.integrador.RegistrarEventoUsuarioEmpresa(TEventosAnalytics::caixa_fechado);
    t.integrador.IdentificarUsuario({});
    t.integrador.EnviarEventosPendentes();
    EXPECT_TRUE(t.transporte->requests.isEmpty());
}

TEST(Analytics, SemUsuarioOuSemEmpresaNadaEnfileira)
{
    TIntegradorTeste t;
    TAnalyticsLote lote(t.integrador);
    // The integrator asks the callback for the context, so changing t.contexto takes effect on the
    // next event without rebuilding anything.
    t.contexto.UsuarioID.clear();
    lote.TrackEvent(u"login"_s, u"Entrou"_s);
    EXPECT_EQ(t.integrador.Job()->Pendentes(), 0);

    t.contexto = contextoTeste();
    // Blanks alone count as no company.
    t.contexto.EmpresaID = u"  "_s;
    lote.TrackEvent(u"login"_s, u"Entrou"_s);
    EXPECT_EQ(t.integrador.Job()->Pendentes(), 0);

    t.contexto = contextoTeste();
    lote.TrackEvent(u"login"_s, u"Entrou"_s);
    const std::vector<json> eventos = t.enviar();
    // Three calls were made and one event arrives: the two made without a user or a company were
    // dropped, not held back until the context was complete.
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0]["userId"], "agencia-{A1B2C3D4-0000-4000-8000-00000000000A}");
    EXPECT_EQ(eventos[0]["properties"]["amount"], 1);
    EXPECT_EQ(eventos[0]["properties"]["details"], nullptr);
    EXPECT_EQ(eventos[0]["properties"]["company_name"], "Agência Sol");
}

TEST(Analytics, EventoDeEmpresaDeTipoInvalidoNaoEnfileira)
{
    TIntegradorTeste t;
    // The value is checked before anything is queued, so a refused type leaves no half-recorded
    // event behind.
    EXPECT_THROW(t.integrador.RegistrarEventoEmpresa(TEventosAnalytics::login, QVariant(QSize(1, 1))), EVariantError);
    EXPECT_EQ(t.integrador.Job()->Pendentes(), 0);

    // One call queues two events: a track for the user, then a group for the company. The given
    // company id replaces the one in the context, which is why the group is "agencia-{OUTRA}".
    t.integrador.RegistrarEventoUsuarioEmpresa(TEventosAnalytics::caixa_fechado, u"outra"_s);
    const std::vector<json> eventos = t.enviar();
    ASSERT_EQ(eventos.size(), 2u);
    EXPECT_EQ(eventos[0]["type"], "track");
    EXPECT_EQ(eventos[1]["groupId"], "agencia-{OUTRA}");
    EXPECT_TRUE(eventos[1]["traits"]["caixa_fechado"].is_string());
}

TEST(Analytics, ContadorAcumulaPorEmpresa)
{
    TIntegradorTeste t;
    TParamManager manager;
    const QString nome = TIntegradorAnalytics::NomeParametroContador(TEventosAnalytics::notas_emitidas);
    EXPECT_EQ(nome, u"IC_notas_emitidas"_s);
    // The counter has to be registered before its first use; it starts at 0 and is kept for the
    // session only.
    manager.RegisterParam(nome, 0, TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    manager.SetCompanyID(u"emp-a"_s);

    t.integrador.RegistrarEventoContadorUsuarioEmpresa(u"emp-a"_s, TEventosAnalytics::notas_emitidas, 2, manager);
    t.integrador.RegistrarEventoContadorUsuarioEmpresa(QString(), TEventosAnalytics::notas_emitidas, 3, manager);
    // Session settings keep one value for every company; the server-stored one keeps one each.
    t.integrador.RegistrarEventoContadorUsuarioEmpresa(u"emp-b"_s, TEventosAnalytics::notas_emitidas, 1, manager);
    const std::vector<json> eventos = t.enviar();
    ASSERT_EQ(eventos.size(), 6u);
    // Each call yields a track and a group, so the groups sit at indexes 1, 3 and 5. The running
    // total is 2, then 2 + 3 = 5.
    EXPECT_EQ(eventos[1]["traits"]["notas_emitidas"], 2);
    EXPECT_EQ(eventos[3]["traits"]["notas_emitidas"], 5);
    EXPECT_EQ(eventos[5]["groupId"], "agencia-{EMP-B}");
    // Reads 6 for emp-a although the last 1 was counted for emp-b, because the session value is
    // shared: 2 + 3 + 1.
    EXPECT_EQ(manager.ParamByName(nome).ValueByCompany(u"emp-a"_s).toInt(), 6);
}

TEST(Analytics, IdentificacaoEnfileiraOsDoisEventosJuntos)
{
    TIntegradorTeste t;
    TUsuarioAnalytics u;
    u.name = u"Maria"_s;
    TEmpresaAnalytics e;
    // A bare id this time; the integrator must turn it into "agencia-{E5}" before the event is
    // built.
    e.companyId = u"e5"_s;
    u.company = e;
    t.integrador.IdentificarUsuario(u);
    const std::vector<json> eventos = t.enviar();
    // Two events, because each destination gets its own identify: Intercom first, Mixpanel second.
    ASSERT_EQ(eventos.size(), 2u);
    EXPECT_EQ(eventos[0]["integrations"], json({{"All", false}, {"Intercom", true}}));
    EXPECT_EQ(eventos[0]["traits"]["company"]["companyId"], "agencia-{E5}");
    EXPECT_EQ(eventos[1]["integrations"], json({{"All", false}, {"Mixpanel", true}}));
    // The test leaves the zoom unset, so the integrator fills it in; the number depends on the
    // screen in use, hence the check of the suffix alone.
    EXPECT_TRUE(QString::fromStdString(eventos[1]["traits"]["screen_zoom"].get<std::string>()).endsWith(u'%'));
}

TEST(AnalyticsJob, CincoEventosSaemAntesDoIntervaloQuatroEsperam)
{
    auto transporte = std::make_shared<TFakeTransport>();
    transporte->fallback = [](const TFakeTransport::Request&) { return TScripted{200, "{}"}; };
    TAnalyticsJob job(transporte, "/v1/batch", "Basic k");
    QDateTime agora(QDate(2024, 1, 1), QTime(12, 0), QTimeZone::utc());
    // The clock reads agora by reference, so assigning to agora moves the job's time and the test
    // needs no sleeping.
    job.SetRelogio([&] { return agora; });
    const json evento = TAnalyticsJson::TrackUsuario(u"u"_s, u"login"_s);

    EXPECT_FALSE(job.DeveExecutar()) << "nothing queued";
    job.AdicionarEvento(evento);
    EXPECT_TRUE(job.DeveExecutar()) << "never ran: due at once";
    job.Executar();
    EXPECT_EQ(job.Pendentes(), 0);

    // Four is one below the number that triggers an early send. The 10 seconds that follow must
    // stay shorter than IntervaloMaximo for the check to mean anything.
    job.AdicionarEventos({evento, evento, evento, evento});
    agora = agora.addSecs(10);
    EXPECT_FALSE(job.DeveExecutar()) << "four wait for the interval";
    job.AdicionarEvento(evento);
    EXPECT_TRUE(job.DeveExecutar()) << "five go at the next pass";
    job.Executar();
    // The first request carried the single event and the second carries the five, all in one
    // batch.
    ASSERT_EQ(transporte->requests.size(), 2);
    EXPECT_EQ(json::parse(transporte->requests[1].body.toStdString())["batch"].size(), 5u);

    job.AdicionarEvento(evento);
    EXPECT_FALSE(job.DeveExecutar());
    // Counted from the last run, because agora has not moved since; one event is then enough.
    agora = agora.addSecs(TBackgroundJob::IntervaloMaximo);
    EXPECT_TRUE(job.DeveExecutar()) << "interval due";
}

TEST(AnalyticsJob, EnvioQueFalhaDescartaOLoteERegistraNoLog)
{
    auto log = std::make_shared<TLogGravado>();
    TLog::AddHandler(log);
    // Status 0 stands for no answer at all, 503 for a server that answers with an error. Both must
    // end the same way.
    const struct
    {
        const char* caso;
        TScripted resposta;
    } casos[] = {{"sem resposta", TScripted{0, {}}}, {"erro do servidor", TScripted{503, "fora"}}};
    for (const auto& c : casos) {
        auto transporte = std::make_shared<TFakeTransport>();
        const TScripted resposta = c.resposta;
        transporte->fallback = [resposta](const TFakeTransport::Request&) { return resposta; };
        TAnalyticsJob job(transporte, "/v1/batch", "Basic k");
        job.AdicionarEvento(TAnalyticsJson::TrackUsuario(u"u"_s, u"login"_s));
        job.Executar();
        EXPECT_EQ(job.Pendentes(), 0) << c.caso;
        // A second run with an empty queue must send nothing; a kept batch would show up as a
        // second request.
        job.Executar();
        EXPECT_EQ(transporte->requests.size(), 1) << c.caso << ": no retry";
    }
    TLog::Release();
    // One entry for each of the two cases, so a failed send is dropped from the queue but not
    // silently.
    ASSERT_EQ(log->excecoes.size(), 2);
    for (const QString& m : log->excecoes)
        EXPECT_TRUE(m.startsWith(u"AnalyticsJob: "_s)) << m.toStdString();
    // The authorization value must stay out of the log, even when the request that carried it
    // failed.
    EXPECT_FALSE(log->excecoes.join(u'\n').contains(u"Basic k"_s));
}

TEST(AnalyticsJob, EventosDeVariasThreadsChegamTodos)
{
    TIntegradorTeste t;
    std::vector<std::thread> threads;
    // Four threads record 25 events each, so 100 must arrive; an unguarded queue could lose some.
    // The threads only read the shared context.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int n = 0; n < 25; ++n)
                t.integrador.RegistrarEventoUsuario(TEventosAnalytics::login);
        });
    // All threads have to finish before the send, or events recorded late would be missing from
    // the count.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(t.enviar().size(), 100u);
}

TEST(Analytics, LoteChegaAoServidorComAutorizacaoBasica)
{
    httplib::Server server;
    std::mutex mutex;
    std::string autorizacao, tipo, aceita, corpo, caminho;
    // Runs on a thread of the server, so the captured strings are written under the mutex.
    server.Post(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        caminho = req.path;
        autorizacao = req.get_header_value("Authorization");
        tipo = req.get_header_value("Content-Type");
        aceita = req.get_header_value("Accept");
        corpo = req.body;
        res.set_content(R"({"success":true})", "application/json");
    });
    // Binding first gives the port number before the server starts to listen, and lets the system
    // choose a free one.
    const int porta = server.bind_to_any_port("127.0.0.1");
    std::thread th([&] { server.listen_after_bind(); });
    // Waits for the listening loop, so that the request and the later stop() both meet a running
    // server.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // Plain http passes Configurado here only because the host is the loopback address.
    TAnalyticsConfig config = configTeste(u"http://127.0.0.1:%1"_s.arg(porta));
    TContextoAnalytics contexto = contextoTeste();
    {
        // No transport is given, so this integrator uses its own real one. The block destroys it
        // before the server is stopped.
        TIntegradorAnalytics integrador(config, [&] { return contexto; });
        ASSERT_TRUE(integrador.Ativo());
        integrador.RegistrarEvento(u"login"_s, u"Entrou"_s);
        integrador.RegistrarEventoUsuario(TEventosAnalytics::login);
        integrador.EnviarEventosPendentes();
        EXPECT_EQ(integrador.Job()->Pendentes(), 0);
    }
    server.stop();
    // After the join no server thread is left, so the captured strings can be read without the
    // mutex.
    th.join();

    EXPECT_EQ(caminho, "/v1/batch");
    EXPECT_EQ(autorizacao, "Basic chave-producao");
    EXPECT_EQ(tipo, "application/json");
    EXPECT_EQ(aceita, "application/json");
    const json lote = json::parse(corpo);
    // Both recorded events travel in the same request, in the order in which they were recorded.
    ASSERT_EQ(lote["batch"].size(), 2u);
    EXPECT_EQ(lote["context"], json({{"direct", true}}));
    EXPECT_EQ(lote["batch"][0]["event"], "login");
}

TEST(Analytics, RegistradoComoRastreadorDoPrograma)
{
    TAnalyticsLote::Registrar(TAppRegistry::Instance());
    const std::unique_ptr<TAnalytics> rastreador = CriarAnalytics(TAppRegistry::Instance());
    // qobject_cast gives null for another class and for a null pointer, so this proves both that a
    // tracker was created and that it is the registered one.
    EXPECT_NE(qobject_cast<TAnalyticsLote*>(rastreador.get()), nullptr);
}

} // namespace
