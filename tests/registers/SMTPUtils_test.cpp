// The SMTP settings and the connection against the loopback SMTP peer.
#include "ParSMTP.h"
#include "ParametrosSMTPTeste.h"

#include "data/ParamManager.h"
#include "platform/ClienteSMTP.h"
#include "platform/ErroSMTP.h"
#include "registers/ErroAoConectarSMTP.h"
#include "registers/SMTPUtils.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One row of the table below: the settings given to a fresh parameter manager and the client
// fields expected from them. The name goes into the trace, so a failing row can be told from the
// others.
struct TCasoConfigurar
{
    const char* nome;
    std::vector<std::pair<QString, QVariant>> valores;
    QString host;
    int porta;
    bool tls;
    bool autenticar;
    QString usuario;
    QString senha;
};

} // namespace

TEST(SMTPUtils, ConfigurarChoosesServerTLSAndCredentialsFromTheSettings)
{
    // The port is 2525, unlike the 587 expected with a personal host, so a company port slipping
    // into a personal setup fails the comparison. ParamSSL is left out, which is why the first
    // case expects no TLS.
    const std::vector<std::pair<QString, QVariant>> empresa = {
        {TSMTPUtils::ParamHost, u"smtp.agencia.com.br"_s}, {TSMTPUtils::ParamPorta, 2525},
        {TSMTPUtils::ParamAut, true}, {TSMTPUtils::ParamUsuario, u"agencia"_s},
        {TSMTPUtils::ParamSenha, u"senha-da-empresa"_s}};
    // Works on a copy, so the company settings stay the same for each row; the extra pairs come
    // last and are applied after them.
    auto com = [&](std::vector<std::pair<QString, QVariant>> mais) {
        auto v = empresa;
        v.insert(v.end(), mais.begin(), mais.end());
        return v;
    };
    // The personal host decides the rest. Once it is filled, port, TLS, authentication and login
    // stop coming from the company: with only ParamAutUsuario added, the client authenticates with
    // an empty user, not with "agencia". Without it, server, port and TLS stay the company's, but
    // a personal login still replaces the company login: host smtp.agencia.com.br, port 2525, user
    // "ana".
    const TCasoConfigurar casos[] = {
        {"company server and login", empresa, u"smtp.agencia.com.br"_s, 2525, false, true, u"agencia"_s,
         u"senha-da-empresa"_s},
        {"personal host: personal port, TLS and login, never the company's",
         com({{TSMTPUtils::ParamHostUsuario, u"smtp.ana.com"_s}, {TSMTPUtils::ParamSSLUsuario, true},
              {TSMTPUtils::ParamAutUsuario, true}, {TSMTPUtils::ParamUsuarioUsuario, u"ana"_s},
              {TSMTPUtils::ParamSenhaUsuario, u"senha-da-ana"_s}}),
         u"smtp.ana.com"_s, 587, true, true, u"ana"_s, u"senha-da-ana"_s},
        {"company host with the personal login",
         com({{TSMTPUtils::ParamSSL, true}, {TSMTPUtils::ParamUsuarioUsuario, u"ana"_s},
              {TSMTPUtils::ParamSenhaUsuario, u"senha-da-ana"_s}}),
         u"smtp.agencia.com.br"_s, 2525, true, true, u"ana"_s, u"senha-da-ana"_s},
        {"personal TLS alone gives no TLS", com({{TSMTPUtils::ParamSSLUsuario, true}}), u"smtp.agencia.com.br"_s,
         2525, false, true, u"agencia"_s, u"senha-da-empresa"_s},
        {"personal host without a personal login gets no company password",
         com({{TSMTPUtils::ParamHostUsuario, u"smtp.digitado.com"_s}, {TSMTPUtils::ParamAutUsuario, true}}),
         u"smtp.digitado.com"_s, 587, false, true, QString(), QString()},
        {"personal host without authentication", com({{TSMTPUtils::ParamHostUsuario, u"smtp.ana.com"_s}}),
         u"smtp.ana.com"_s, 587, false, false, QString(), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new manager for each row; a shared one would carry a personal host from one case into
        // the next.
        TParamManager p;
        registrarSMTPSessao(p);
        for (const auto& [nome, valor] : c.valores)
            p.SetParamValue(nome, valor);
        TClienteSMTP smtp;
        TSMTPUtils::Configurar(smtp, p);
        EXPECT_EQ(smtp.Host, c.host);
        EXPECT_EQ(smtp.Porta, c.porta);
        EXPECT_EQ(smtp.TLS, c.tls);
        EXPECT_EQ(smtp.Autenticar, c.autenticar);
        EXPECT_EQ(smtp.Usuario, c.usuario);
        EXPECT_EQ(smtp.Senha, c.senha);
    }
}

TEST(SMTPUtils, SenderAddressAndNameTakeTheFirstFilledSetting)
{
    TParamManager p;
    registrarSMTPSessao(p);
    // With nothing filled in, both lookups give an empty string instead of failing.
    EXPECT_EQ(TSMTPUtils::ObterEnderecoRemetente(p), QString());
    EXPECT_EQ(TSMTPUtils::ObterNomeRemetente(p), QString());
    const std::pair<QString, QString> ordem[] = {{TSMTPUtils::ParamUsuario, u"login@agencia.com.br"_s},
                                                 {TSMTPUtils::ParamRemetente, u"contato@agencia.com.br"_s},
                                                 {TSMTPUtils::ParamUsuarioUsuario, u"ana@agencia.com.br"_s},
                                                 {TSMTPUtils::ParamRemetenteUsuario, u"ana.freitas@agencia.com.br"_s}};
    for (const auto& [nome, valor] : ordem) {
        p.SetParamValue(nome, valor);
        EXPECT_EQ(TSMTPUtils::ObterEnderecoRemetente(p), valor) << nome.toStdString();
    }
    p.SetParamValue(TSMTPUtils::ParamRemetenteNome, u"Agência Sol"_s);
    EXPECT_EQ(TSMTPUtils::ObterNomeRemetente(p), u"Agência Sol"_s);
    p.SetParamValue(TSMTPUtils::ParamRemetenteNomeUsuario, u"Ana Freitas"_s);
    EXPECT_EQ(TSMTPUtils::ObterNomeRemetente(p), u"Ana Freitas"_s);
}

namespace {

// A client for the peer on loopback, trusting the test certificate.
void prepararSMTP(TClienteSMTP& c, const TParSMTP& par, bool tls, bool autenticar, const QString& usuario = u"ana"_s,
                  const QString& senha = u"Segredo#1"_s)
{
    c.Host = u"127.0.0.1"_s;
    // The port is known from the running peer, so the tests assert Pronto() before they call this.
    c.Porta = par.Porta();
    c.TLS = tls;
    c.Autenticar = autenticar;
    c.Usuario = usuario;
    c.Senha = senha;
    // Without this the TLS handshake fails, as the untrusted certificate case shows by replacing
    // the file.
    c.ArquivoCA = TParSMTP::Certificado();
    c.TempoLimiteConexaoMs = 5000;
}

// Turns the outcome into one string, so a single comparison checks both the kind of error and its
// text. An EErroAoConectarSMTP gives its bare message, an ESMTPErro gets a prefix, and success
// gives "conectado". Another kind of exception is not caught here and fails the test.
QString erroAoConectar(TClienteSMTP& c)
{
    try {
        TSMTPUtils::Conectar(c);
    } catch (const EErroAoConectarSMTP& e) {
        return e.message();
    } catch (const ESMTPErro& e) {
        return u"ESMTPErro: "_s + e.message();
    }
    return u"conectado"_s;
}

TMensagemSMTP mensagemSimples()
{
    TMensagemSMTP m;
    m.Remetente = {u"ana@agencia.com.br"_s, u"Ana"_s};
    m.Para = {{u"cliente@exemplo.com.br"_s, u"Cliente"_s}};
    m.Assunto = u"Teste"_s;
    m.Texto = u"Olá"_s;
    return m;
}

// The login the peer accepts. It has to match the default user and password of prepararSMTP, or
// the tests that expect a login would be refused.
const QStringList autenticacao = {u"--usuario"_s, u"ana"_s, u"--senha"_s, u"Segredo#1"_s};

} // namespace

TEST(SMTPUtils, LoginOverStartTLSThenPlainWhenOnlyPlainIsOffered)
{
    for (const QString& mecanismos : {u"LOGIN,PLAIN"_s, u"PLAIN"_s}) {
        SCOPED_TRACE(mecanismos.toStdString());
        TParSMTP par(QStringList{u"--tls"_s, u"--mecanismos"_s, mecanismos} + autenticacao);
        ASSERT_TRUE(par.Pronto());
        TClienteSMTP c;
        prepararSMTP(c, par, true, true);
        // Fatal on failure, because sending needs the open connection.
        ASSERT_EQ(erroAoConectar(c), u"conectado"_s);
        EXPECT_TRUE(c.Conectado());
        c.Enviar(mensagemSimples());
        c.Desconectar();
        const auto recebidas = par.Recebidas();
        // Has to stop the test when it fails, since the lines below index the first message. They
        // read what the peer recorded, not what the client believes about its own session.
        ASSERT_EQ(recebidas.size(), 1);
        EXPECT_TRUE(recebidas[0].Envelope.value(u"tls"_s).toBool());
        EXPECT_TRUE(recebidas[0].Envelope.value(u"autenticado"_s).toBool());
        EXPECT_EQ(recebidas[0].Envelope.value(u"usuario"_s).toString(), u"ana"_s);
    }
}

TEST(SMTPUtils, RefusedLoginsAndMissingUserGiveTheirMessages)
{
    {
        TParSMTP par(QStringList{u"--mecanismos"_s, QString()} + autenticacao);
        ASSERT_TRUE(par.Pronto());
        TClienteSMTP c;
        prepararSMTP(c, par, false, true);
        EXPECT_EQ(erroAoConectar(c), TSMTPUtils::MsgNaoAutenticou) << "neither LOGIN nor PLAIN offered";
        EXPECT_FALSE(c.Conectado());
    }
    // A wrong password must give the same message whichever mechanism carried it, and leave the
    // client disconnected.
    for (const QString& mecanismos : {u"LOGIN,PLAIN"_s, u"PLAIN"_s}) {
        TParSMTP par(QStringList{u"--tls"_s, u"--mecanismos"_s, mecanismos} + autenticacao);
        ASSERT_TRUE(par.Pronto());
        TClienteSMTP c;
        prepararSMTP(c, par, true, true, u"ana"_s, u"errada"_s);
        EXPECT_EQ(erroAoConectar(c), TSMTPUtils::MsgUsuarioSenhaInvalidos) << mecanismos.toStdString();
        EXPECT_FALSE(c.Conectado());
    }
    TParSMTP par(autenticacao);
    ASSERT_TRUE(par.Pronto());
    TClienteSMTP c;
    // A user made only of blanks counts as missing, although the password is filled in.
    prepararSMTP(c, par, false, true, u"  "_s);
    EXPECT_EQ(erroAoConectar(c), TSMTPUtils::MsgUsuarioNaoEspecificado);
}

// The "ESMTPErro: " prefix expected in each case shows that Conectar lets these errors through and
// does not turn them into EErroAoConectarSMTP.
TEST(SMTPUtils, TransportFailuresPassAsTheClientsOwnErrors)
{
    {
        // TLS required: a server without STARTTLS is not spoken to in the clear.
        TParSMTP par(autenticacao);
        ASSERT_TRUE(par.Pronto());
        TClienteSMTP c;
        prepararSMTP(c, par, true, true);
        EXPECT_EQ(erroAoConectar(c), u"ESMTPErro: O servidor SMTP 127.0.0.1:%1 não oferece conexão segura (STARTTLS)."_s.arg(
                                         par.Porta()));
        EXPECT_TRUE(par.Recebidas().isEmpty());
    }
    {
        // A certificate nobody trusts.
        TParSMTP par(QStringList{u"--tls"_s} + autenticacao);
        ASSERT_TRUE(par.Pronto());
        TClienteSMTP c;
        prepararSMTP(c, par, true, true);
        // The system's bundle replaces the test certificate, so the peer's certificate has no
        // trusted issuer.
        c.ArquivoCA = u"/etc/ssl/certs/ca-certificates.crt"_s;
        const QString erro = erroAoConectar(c);
        // Only the start is compared; what follows in the message is left open.
        EXPECT_TRUE(erro.startsWith(u"ESMTPErro: O certificado do servidor SMTP 127.0.0.1:%1 não é válido"_s.arg(par.Porta())))
            << erro.toStdString();
    }
    {
        TParSMTP par({u"--recusar-conexao"_s});
        ASSERT_TRUE(par.Pronto());
        TClienteSMTP c;
        prepararSMTP(c, par, false, false);
        // The peer's own reply, code included, is the message the user gets.
        EXPECT_EQ(erroAoConectar(c), u"ESMTPErro: 554 5.3.2 Servico indisponivel"_s);
    }
    {
        // Nobody listens: a port taken and closed again.
        int porta = 0;
        {
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            // Zeroed, so the port is 0 and bind lets the system pick a free one.
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t n = sizeof a;
            bind(s, reinterpret_cast<sockaddr*>(&a), n);
            // Reads back the port that was picked. The socket never listens, so nothing answers
            // there even before it is closed.
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
            // The port is stored in network byte order: 50000 is the bytes C3 50, which a
            // little-endian machine would read as 20675 without ntohs.
            porta = ntohs(a.sin_port);
            close(s);
        }
        // Filled by hand, because prepararSMTP needs a running peer.
        TClienteSMTP c;
        c.Host = u"127.0.0.1"_s;
        c.Porta = porta;
        EXPECT_EQ(erroAoConectar(c), u"ESMTPErro: Não foi possível conectar ao servidor SMTP 127.0.0.1:%1."_s.arg(porta));
    }
}

TEST(ClienteSMTP, HeadersAreEncodedAndCarryNoLineBreakOrBlindCopy)
{
    TMensagemSMTP m = mensagemSimples();
    m.Remetente.Nome = u"Agência \"Sol\""_s;
    // The line break would start a second header if it were copied as it is; the text after it has
    // to stay inside the subject.
    m.Assunto = u"Orçamento\r\nBcc: intruso@exemplo.com"_s;
    m.CopiaOculta = {{u"oculto@agencia.com.br"_s, QString()}};
    const QStringList h = TClienteSMTP::Cabecalhos(m);
    // Joined with a line feed alone, so a carriage return found below can only come from a header
    // itself.
    const QString todos = h.join(u'\n');
    EXPECT_FALSE(todos.contains(u"oculto@"_s));
    EXPECT_FALSE(todos.contains(u'\r'));
    EXPECT_EQ(h.filter(u"Subject: "_s).size(), 1);
    // A name with non-ASCII letters is sent as Base64 of its UTF-8 bytes, its own quotes included
    // and none added around it. The plain name in the To header below is quoted instead.
    EXPECT_TRUE(h.contains(u"From: =?UTF-8?B?%1?= <ana@agencia.com.br>"_s.arg(
        QString::fromLatin1(u"Agência \"Sol\""_s.toUtf8().toBase64()))))
        << todos.toStdString();
    EXPECT_TRUE(h.contains(u"To: \"Cliente\" <cliente@exemplo.com.br>"_s));
}
