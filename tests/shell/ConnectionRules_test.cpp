#include "ShellTestSupport.h"

#include "data/ValidationError.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/ConexaoConfig.h"
#include "shell/EnderecoServidor.h"
#include "shell/JwtClaims.h"
#include "shell/ProxyHelper.h"
#include "data/SecureString.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// --- session token claims -------------------------------------------------------------------------

constexpr qint64 kAgora = 1'700'000'000;

struct TCasoJwt
{
    const char* nome;
    QByteArray token;
    bool aceito;
    QString mensagem = u"Token inválido."_s;
};

json claims(json extra = json::object())
{
    json c = {{"iss", "emissor"}, {"uid", "u-9"}, {"scm", "agencia"}, {"adm", false}, {"nbf", kAgora}, {"exp", kAgora + 60}};
    for (auto& [k, v] : extra.items())
        c[k] = v;
    return c;
}

json sem(const char* campo)
{
    json c = claims();
    c.erase(campo);
    return c;
}

class Jwt : public ::testing::TestWithParam<TCasoJwt> {};

TEST_P(Jwt, AceitaOuRecusa)
{
    const TCasoJwt& c = GetParam();
    if (c.aceito) {
        const TJwtClaims r = TJwtClaims::Ler(c.token, u"emissor"_s, kAgora);
        EXPECT_EQ(r.UsuarioID, u"u-9"_s);
        EXPECT_EQ(r.Schema, u"agencia"_s);
    } else {
        try {
            TJwtClaims::Ler(c.token, u"emissor"_s, kAgora);
            FAIL() << "accepted";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Jwt,
    ::testing::Values(TCasoJwt{"Valido", MakeToken(claims()), true},
                      // Refused at the login, not at the first call; the words point at the clock.
                      TCasoJwt{"Expirado", MakeToken(claims({{"exp", kAgora - 3600}})), false, TJwtClaims::MensagemExpirado()},
                      TCasoJwt{"ExpiraAgora", MakeToken(claims({{"exp", kAgora}})), false, TJwtClaims::MensagemExpirado()},
                      TCasoJwt{"ExpiraEmUmSegundo", MakeToken(claims({{"exp", kAgora + 1}})), true},
                      TCasoJwt{"ExpiracaoNaoNumerica", MakeToken(claims({{"exp", "amanhã"}})), false},
                      TCasoJwt{"NotBeforeDentroDaTolerancia", MakeToken(claims({{"nbf", kAgora + 15}})), true},
                      TCasoJwt{"NotBeforeAlemDaTolerancia", MakeToken(claims({{"nbf", kAgora + 16}})), false},
                      TCasoJwt{"SemNotBefore", MakeToken(sem("nbf")), true},
                      TCasoJwt{"OutroEmissor", MakeToken(claims({{"iss", "outro"}})), false},
                      TCasoJwt{"SemEmissor", MakeToken(sem("iss")), false},
                      TCasoJwt{"SemUid", MakeToken(sem("uid")), false},
                      TCasoJwt{"SemSchema", MakeToken(sem("scm")), false},
                      TCasoJwt{"SemAdm", MakeToken(sem("adm")), false},
                      TCasoJwt{"AdmNaoBooleano", MakeToken(claims({{"adm", "sim"}})), false},
                      TCasoJwt{"UidNumerico", MakeToken(claims({{"uid", 9}})), false},
                      TCasoJwt{"DuasPartes", MakeToken(claims()).left(MakeToken(claims()).lastIndexOf('.')), false},
                      TCasoJwt{"Lixo", "abc.def.ghi", false},
                      TCasoJwt{"PayloadNaoObjeto", MakeToken(json::array({1, 2})), false},
                      TCasoJwt{"Vazio", "", false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(JwtAdm, LeOAcessoTotal)
{
    EXPECT_TRUE(TJwtClaims::Ler(MakeToken(claims({{"adm", true}})), u"emissor"_s, kAgora).AcessoTotal);
    // No issuer configured: nothing can be accepted.
    EXPECT_THROW(TJwtClaims::Ler(MakeToken(claims()), QString(), kAgora), EValidationError);
}

// --- server address -------------------------------------------------------------------------------

struct TCasoEndereco
{
    const char* nome;
    QString endereco;
    QString host;
    int porta;
    bool https;
    bool optIn;
};

class Endereco : public ::testing::TestWithParam<TCasoEndereco> {};

TEST_P(Endereco, Interpreta)
{
    const TCasoEndereco& c = GetParam();
    const TEnderecoServidor e = TEnderecoServidor::Interpretar(c.endereco);
    EXPECT_EQ(e.Host, c.host);
    EXPECT_EQ(e.Porta, c.porta);
    EXPECT_EQ(e.HTTPS, c.https);
    EXPECT_EQ(e.PlainHttpOptIn, c.optIn);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Endereco,
    ::testing::Values(
        TCasoEndereco{"HostSemPorta", u"zinvo.example.com"_s, u"zinvo.example.com"_s, 443, true, false},
        TCasoEndereco{"HostComPortaUsaHttps", u"zinvo.example.com:8080"_s, u"zinvo.example.com"_s, 8080, true, false},
        TCasoEndereco{"LoopbackComPortaHttp", u"127.0.0.1:8080"_s, u"127.0.0.1"_s, 8080, false, false},
        TCasoEndereco{"LoopbackFaixa127", u"127.1.2.3:81"_s, u"127.1.2.3"_s, 81, false, false},
        TCasoEndereco{"LocalhostHttp", u"localhost:9000"_s, u"localhost"_s, 9000, false, false},
        TCasoEndereco{"LoopbackIPv6", u"[::1]:9000"_s, u"::1"_s, 9000, false, false},
        TCasoEndereco{"LoopbackNa443Https", u"localhost"_s, u"localhost"_s, 443, true, false},
        TCasoEndereco{"HttpExplicitoOptIn", u"http://10.0.0.5:8080"_s, u"10.0.0.5"_s, 8080, false, true},
        TCasoEndereco{"HttpExplicitoLoopback", u"http://127.0.0.1:8080"_s, u"127.0.0.1"_s, 8080, false, false},
        TCasoEndereco{"HttpsExplicitoLoopback", u"https://localhost:8443/"_s, u"localhost"_s, 8443, true, false},
        TCasoEndereco{"ParecidoComLoopback", u"127.0.0.1.example.com:80"_s, u"127.0.0.1.example.com"_s, 80, true, false},
        TCasoEndereco{"Espacos", u"  servidor:8443  "_s, u"servidor"_s, 8443, true, false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(EnderecoInvalido, PortaQueNaoENumero)
{
    EXPECT_THROW(TEnderecoServidor::Interpretar(u"host:abc"_s), EConvertError);
    EXPECT_THROW(TEnderecoServidor::Interpretar(u"host:70000"_s), EConvertError);
}

// --- proxy ----------------------------------------------------------------------------------------

struct TCasoProxy
{
    const char* nome;
    QString servidor;
    QString host;
    int porta;
};

class Proxy : public ::testing::TestWithParam<TCasoProxy> {};

TEST_P(Proxy, HostEPortaHttp)
{
    QString host;
    int porta = -1;
    TProxyHelper::InterpretarServidor(GetParam().servidor, host, porta);
    EXPECT_EQ(host, GetParam().host);
    EXPECT_EQ(porta, GetParam().porta);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Proxy,
    ::testing::Values(TCasoProxy{"PorProtocolo", u"http=proxy1:8080;https=proxy2:8443"_s, u"proxy1"_s, 8080},
                      TCasoProxy{"UmParaTodos", u"proxy3:3128"_s, u"proxy3"_s, 3128},
                      TCasoProxy{"ComEsquema", u"http://proxy4:80"_s, u"proxy4"_s, 80},
                      TCasoProxy{"SoHttpsNaoConta", u"https=proxy2:8443;http=proxy5:81"_s, u"proxy5"_s, 81},
                      TCasoProxy{"PortaIlegivel", u"proxy6:xx"_s, u"proxy6"_s, 0},
                      TCasoProxy{"SemPorta", u"proxy7"_s, u"proxy7"_s, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ProxyPreencher, CredenciaisSoComProxyAtivo)
{
    TProxyInfo info;
    TProxyHelper::Preencher({false, u"proxy:1"_s, {}}, u"usuario"_s, u"senha"_s, info);
    EXPECT_FALSE(info.Ativo);
    EXPECT_TRUE(info.Usuario.isEmpty());
    EXPECT_TRUE(info.Senha.isEmpty());

    TProxyHelper::Preencher({true, u"proxy:3128"_s, u"localhost"_s}, u"usuario"_s, u"senha"_s, info);
    EXPECT_TRUE(info.Ativo);
    EXPECT_EQ(info.ServidorHTTP, u"proxy"_s);
    EXPECT_EQ(info.PortaHTTP, 3128);
    EXPECT_EQ(info.Override, u"localhost"_s);
    EXPECT_EQ(info.Usuario, u"usuario"_s);
}

TEST(ProxyAmbiente, LeVariaveisSemCredenciais)
{
    const QByteArray http = qgetenv("http_proxy"), https = qgetenv("https_proxy"), no = qgetenv("no_proxy");
    qputenv("http_proxy", "http://fulano:segredo@proxy8:8080/");
    qputenv("https_proxy", "http://proxy9:8443");
    qputenv("no_proxy", "localhost,127.0.0.1");
    const TProxyHelper::TProxySistema s = TProxyHelper::LerProxyAmbiente();
    qputenv("http_proxy", http);
    qputenv("https_proxy", https);
    qputenv("no_proxy", no);
    EXPECT_TRUE(s.Ativo);
    EXPECT_EQ(s.Servidor, u"http=http://proxy8:8080;https=http://proxy9:8443"_s);
    EXPECT_EQ(s.Override, u"localhost;127.0.0.1"_s);
    QString host;
    int porta = 0;
    TProxyHelper::InterpretarServidor(s.Servidor, host, porta);
    EXPECT_EQ(host, u"proxy8"_s);
    EXPECT_EQ(porta, 8080);
}

// --- secure strings -------------------------------------------------------------------------------

TEST(SecureString, ApagaSoOQueNinguemMaisSegura)
{
    QString sozinha = u"segredo"_s;
    sozinha.detach();
    ASSERT_TRUE(sozinha.isDetached());
    EXPECT_TRUE(WipeString(sozinha));
    EXPECT_EQ(sozinha, QString(7, QChar(0)));

    QString original = QString::fromUtf8("outro segredo");
    QString copia = original; // shared: the other holder still needs it
    EXPECT_FALSE(WipeString(copia));
    EXPECT_EQ(original, u"outro segredo"_s);

    static const char16_t constante[] = u"constante";
    QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(constante), 9);
    EXPECT_FALSE(WipeString(raw));
    EXPECT_EQ(QStringView(constante), u"constante"_s);

    auto s = NewSecureString(u"senha"_s);
    EXPECT_EQ(s->Data(), u"senha"_s);
    EXPECT_EQ(s->Length(), 5);
}

// --- server errors --------------------------------------------------------------------------------

struct TCasoErro
{
    const char* nome;
    QString texto;
    bool validacao;
    QString mensagem;
};

class InterpretarErro : public ::testing::TestWithParam<TCasoErro> {};

TEST_P(InterpretarErro, Decodifica)
{
    const TErroServidor e = TBaseClientConnection::InterpretarErro(GetParam().texto, u"dspVendas"_s);
    EXPECT_EQ(e.ErroValidacao, GetParam().validacao);
    EXPECT_EQ(e.Mensagem, GetParam().mensagem);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, InterpretarErro,
    ::testing::Values(
        TCasoErro{"NaoJson", u"Internal Server Error"_s, false, u"Internal Server Error"_s},
        TCasoErro{"Validacao", uR"({"errorCode":500,"error":{"DataSnap.Post":{"EValidationError":"CPF inválido."}}})"_s,
                  true, u"CPF inválido."_s},
        TCasoErro{"OutraClasse", uR"({"error":{"x":{"EDatabaseError":"duplicate key","y":1}}})"_s, false,
                  u"duplicate key"_s},
        TCasoErro{"TempoLimite", uR"({"error":{"x":{"EDatabaseError":"canceling statement due to statement timeout"}}})"_s,
                  true, u"Tempo limite de execução excedido.|Filtre melhor sua consulta e tente novamente."_s},
        TCasoErro{"SemMembroError", uR"({"mensagem":"Falhou","b":2})"_s, false, u"Falhou"_s},
        TCasoErro{"ObjetoVazio", u"{}"_s, false, u"{}"_s},
        TCasoErro{"ErrorTexto", uR"({"error":"Sessão inválida"})"_s, false, u"Sessão inválida"_s}),
    [](const auto& info) { return std::string(info.param.nome); });

// --- ClientConnection.ini -------------------------------------------------------------------------

// "ClientConnection.ini" of dir, holding conteudo.
QString arquivoConexao(const QTemporaryDir& dir, const QByteArray& conteudo)
{
    const QString arquivo = dir.filePath(u"ClientConnection.ini"_s);
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return arquivo;
}

TEST(ConexaoConfig, SchemaFormaOEnderecoEGravaURL)
{
    QTemporaryDir dir;
    const QString arquivo = arquivoConexao(dir, "[Config]\r\nURL=\r\nSchema= EMPRESA \r\n");
    QFile f(arquivo);
    TConexaoConfig::SetPadraoEndereco(u"%s.zinvo.example.com"_s);
    TConexaoConfig::SetArquivoPadrao(arquivo);
    EXPECT_TRUE(TConexaoConfig::ConfiguracaoExiste());
    EXPECT_EQ(TConexaoConfig::EnderecoConfigurado(), u"empresa.zinvo.example.com"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Config]\r\nURL=empresa.zinvo.example.com\r\nSchema= EMPRESA \r\n"));
    f.close();

    TConexaoConfig::SetArquivoPadrao(dir.filePath(u"naoexiste.ini"_s));
    EXPECT_FALSE(TConexaoConfig::ConfiguracaoExiste());
    TConexaoConfig::SetArquivoPadrao({});
    TConexaoConfig::SetPadraoEndereco({});
}

// Each client reads the connection file its launcher names, so two local servers do not share one.
TEST(ConexaoConfig, ArquivoDoAmbiente)
{
    QTemporaryDir dir;
    const QString arquivo = arquivoConexao(dir, "[Config]\r\nURL=127.0.0.1:4711\r\nSchema=demo\r\n");
    const QString doPrograma = QDir(QCoreApplication::applicationDirPath()).filePath(u"ClientConnection.ini"_s);
    EXPECT_EQ(TConexaoConfig::ArquivoPadrao(), doPrograma);

    qputenv(TConexaoConfig::VariavelArquivo, arquivo.toLocal8Bit());
    EXPECT_EQ(TConexaoConfig::ArquivoPadrao(), arquivo);
    EXPECT_TRUE(TConexaoConfig::ConfiguracaoExiste());
    EXPECT_EQ(TConexaoConfig::EnderecoConfigurado(), u"127.0.0.1:4711"_s);
    // Set by the program itself, the file wins over the environment.
    TConexaoConfig::SetArquivoPadrao(dir.filePath(u"outro.ini"_s));
    EXPECT_EQ(TConexaoConfig::ArquivoPadrao(), dir.filePath(u"outro.ini"_s));
    TConexaoConfig::SetArquivoPadrao({});
    qputenv(TConexaoConfig::VariavelArquivo, "  ");
    EXPECT_EQ(TConexaoConfig::ArquivoPadrao(), doPrograma);
    qunsetenv(TConexaoConfig::VariavelArquivo);
}

TEST(ConexaoConfig, FalhaAoGravar)
{
    QTemporaryDir dir;
    TConexaoConfig config(dir.filePath(u"pasta-que-nao-existe/ClientConnection.ini"_s));
    try {
        config.SetEndereco(u"host:1"_s);
        FAIL();
    } catch (const EValidationError& e) {
        EXPECT_TRUE(e.message().startsWith(u"Erro ao salvar configuração: \r\n\r\n"_s)) << e.message().toStdString();
    }
}

} // namespace
