/*
 * Stores the mail settings and turns them into a configured, logged-in SMTP client. The parameters
 * must be registered first, because the other methods read them by name. Configurar then copies
 * the chosen server and login into the client, and Conectar works from the client's fields alone,
 * without reading the settings again. The sender's address and name are resolved separately, each
 * with its own fallback order.
 */
#include "registers/SMTPUtils.h"

#include "data/Log.h"
#include "data/ParamManager.h"
#include "platform/ClienteSMTP.h"
#include "platform/ErroSMTP.h"
#include "registers/ErroAoConectarSMTP.h"

using namespace Qt::StringLiterals;

namespace {

// Trimming makes a setting of blanks count as empty, so a personal host of two spaces still
// selects the company's server.
QString smtpTexto(const TParamManager& p, const QString& nome) { return p.ParamByName(nome).AsString().trimmed(); }

} // namespace

void TSMTPUtils::RegistrarParametros(TParamManager& Params)
{
    // Registers a parameter only when its name is free. All are kept in the remote store, and
    // encryption is off unless the caller asks for it.
    const auto registrar = [&](const QString& nome, const QVariant& padrao, TParamSystemScope escopo,
                               TParamEncryption cifra = TParamEncryption::peEncryptionOff) {
        if (!Params.HasParam(nome))
            Params.RegisterParam(nome, padrao, escopo, TParamPersistenceScope::psRemote, cifra);
    };
    const auto empresa = TParamSystemScope::ssCompany;
    const auto usuario = TParamSystemScope::ssUserCompany;
    const auto cifrado = TParamEncryption::peEncryptionOn;
    registrar(ParamHost, QString(), empresa);
    registrar(ParamAut, false, empresa);
    registrar(ParamUsuario, QString(), empresa);
    registrar(ParamSenha, QString(), empresa, cifrado);
    registrar(ParamPorta, 587, empresa);
    registrar(ParamRemetente, QString(), empresa);
    registrar(ParamRemetenteNome, QString(), empresa);
    registrar(ParamSSL, false, empresa);
    registrar(ParamHostUsuario, QString(), usuario);
    registrar(ParamAutUsuario, false, usuario);
    registrar(ParamUsuarioUsuario, QString(), usuario);
    registrar(ParamSenhaUsuario, QString(), usuario, cifrado);
    registrar(ParamPortaUsuario, 587, usuario);
    registrar(ParamRemetenteUsuario, QString(), usuario);
    registrar(ParamRemetenteNomeUsuario, QString(), usuario);
    registrar(ParamSSLUsuario, false, usuario);
    registrar(ParamAssinaturaEmail, QString(), usuario);
}

void TSMTPUtils::Configurar(TClienteSMTP& SMTP) { Configurar(SMTP, GetParamManager()); }

void TSMTPUtils::Configurar(TClienteSMTP& SMTP, const TParamManager& p)
{
    // The personal host decides which set is used. TLS, port and authentication come from the same
    // set as the host, so a personal port left over without a host has no effect.
    SMTP.Host = smtpTexto(p, ParamHostUsuario);
    const bool pessoal = !SMTP.Host.isEmpty();
    SMTP.TLS = p.ParamByName(pessoal ? ParamSSLUsuario : ParamSSL).AsBoolean();
    SMTP.Porta = p.ParamByName(ParamPortaUsuario).AsInteger();
    SMTP.Autenticar = p.ParamByName(ParamAutUsuario).AsBoolean();
    if (!pessoal) {
        SMTP.Host = smtpTexto(p, ParamHost);
        SMTP.Porta = p.ParamByName(ParamPorta).AsInteger();
        SMTP.Autenticar = p.ParamByName(ParamAut).AsBoolean();
    }
    // Clears what an earlier configuration may have left, so a client without authentication
    // carries no login.
    SMTP.Usuario.clear();
    SMTP.Senha.clear();
    if (!SMTP.Autenticar)
        return;
    // The personal login is tried first on either server. With no personal host and the personal
    // user "ana", the client gets the company's host and port but ana's user and password.
    const QString usuarioPessoal = smtpTexto(p, ParamUsuarioUsuario);
    if (!usuarioPessoal.isEmpty()) {
        SMTP.Usuario = usuarioPessoal;
        // The password is taken as typed, without the trimming applied to the user name, since
        // blanks may belong to it.
        SMTP.Senha = p.ParamByName(ParamSenhaUsuario).AsString();
    } else if (!pessoal) {
        SMTP.Usuario = smtpTexto(p, ParamUsuario);
        SMTP.Senha = p.ParamByName(ParamSenha).AsString();
    }
    // A server the user typed gets only the user's own login: the company's password stays with
    // the company's server (without a personal login the user name is empty and Conectar says so).
}

// Needs a client already filled by Configurar. Without authentication it opens a plain session and
// skips all login checks.
void TSMTPUtils::Conectar(TClienteSMTP& SMTP)
{
    if (!SMTP.Autenticar) {
        SMTP.Conectar(TClienteSMTP::TMecanismo::Nenhum);
        return;
    }
    if (SMTP.Usuario.trimmed().isEmpty())
        throw EErroAoConectarSMTP(MsgUsuarioNaoEspecificado);
    // Only a warning is logged; the login goes on. Loopback hosts are exempt because their traffic
    // does not leave the machine.
    if (!SMTP.TLS && !HostLocal(SMTP.Host))
        TLog::Warning(u"Login SMTP sem conexão segura em %1:%2: usuário e senha trafegam sem criptografia."_s.arg(
            SMTP.Host).arg(SMTP.Porta));
    try {
        bool autenticado = SMTP.Conectar(TClienteSMTP::TMecanismo::Login);
        // The offered mechanisms are known only after the first attempt has spoken to the server,
        // so this test cannot come earlier.
        if (!autenticado && SMTP.MecanismosOferecidos().contains(u"PLAIN"_s))
            autenticado = SMTP.Conectar(TClienteSMTP::TMecanismo::Plain);
        if (!autenticado)
            throw EErroAoConectarSMTP(MsgNaoAutenticou);
    } catch (const ESMTPErro& e) {
        // Errors outside the login phase, such as an unreachable host, keep their type so callers
        // can tell them from a refused login.
        if (!e.Autenticando())
            throw;
        // 535 is the SMTP reply for rejected credentials; 501 is given the same message here.
        // Other login errors keep the server's own text.
        if (e.Codigo() == 501 || e.Codigo() == 535)
            throw EErroAoConectarSMTP(MsgUsuarioSenhaInvalidos);
        throw EErroAoConectarSMTP(e.message());
    }
}

QString TSMTPUtils::ObterEnderecoRemetente() { return ObterEnderecoRemetente(GetParamManager()); }

QString TSMTPUtils::ObterEnderecoRemetente(const TParamManager& p)
{
    // The first filled setting wins, and both personal ones come before the company's. With only
    // ParamUsuarioUsuario and ParamRemetente filled, the personal login is returned.
    for (const QString& nome : {ParamRemetenteUsuario, ParamUsuarioUsuario, ParamRemetente, ParamUsuario}) {
        const QString v = smtpTexto(p, nome);
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

QString TSMTPUtils::ObterNomeRemetente() { return ObterNomeRemetente(GetParamManager()); }

QString TSMTPUtils::ObterNomeRemetente(const TParamManager& p)
{
    const QString pessoal = smtpTexto(p, ParamRemetenteNomeUsuario);
    return pessoal.isEmpty() ? smtpTexto(p, ParamRemetenteNome) : pessoal;
}

bool TSMTPUtils::HostLocal(const QString& Host)
{
    const QString h = Host.trimmed();
    if (h.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    return h.startsWith(u"127."_s) || h == u"::1"_s || h == u"[::1]"_s;
}
