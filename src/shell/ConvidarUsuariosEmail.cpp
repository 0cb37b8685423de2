/*
 * Builds the invitation message from an HTML template and hands it to the registered e-mail
 * service. Montar does the reading and the placeholder replacement, and EnviarMontado only sends,
 * so a caller can build on one thread and send on another. The template folder and the
 * password-page callback are process-wide settings kept in function-local statics, created on
 * first use.
 */
#include "shell/ConvidarUsuariosEmail.h"

#include "data/Ajuda.h"
#include "data/AppRegistry.h"
#include "data/UsuarioAtualIntf.h"
#include "data/ValidationError.h"
#include "shell/ConexaoConfig.h"
#include "shell/EmailAPIIntf.h"
#include "shell/ServicosCadastro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString& pastaModeloConvite()
{
    static QString pasta;
    return pasta;
}

TConvidarUsuariosEmail::TPaginaSenha& paginaSenhaConvite()
{
    static TConvidarUsuariosEmail::TPaginaSenha pagina;
    return pagina;
}

} // namespace

QString TConvidarUsuariosEmail::CaminhoModelo()
{
    // An empty folder setting means the program's own folder, so setting an empty text restores
    // the default.
    const QString pasta = pastaModeloConvite().isEmpty() ? QCoreApplication::applicationDirPath() : pastaModeloConvite();
    return QDir(pasta).filePath(NomeArquivoModelo());
}

void TConvidarUsuariosEmail::SetPastaModelo(const QString& Pasta) { pastaModeloConvite() = Pasta; }

void TConvidarUsuariosEmail::SetPaginaSenha(TPaginaSenha Pagina) { paginaSenhaConvite() = std::move(Pagina); }

TDadosEmail TConvidarUsuariosEmail::Montar(const QString& Login, const QString& NomeAgencia,
                                           const QString& EmailDestinatario, const QString& NomeDestinatario) const
{
    QFile arquivo(CaminhoModelo());
    // Callers may have checked that the file exists, but it can still be unreadable or gone by
    // now, so opening it is checked again.
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EValidationError(arquivo.errorString());
    QString corpo = QString::fromUtf8(arquivo.readAll());

    const QString servidor = TConexaoConfig::EnderecoConfigurado();
    // The callback is asked for each message, so it can follow a changed server. When none is set,
    // "[SENHA]" is replaced by nothing.
    const QString paginaSenha = paginaSenhaConvite() ? paginaSenhaConvite()() : QString();
    corpo.replace(u"[ENDERECO]"_s, servidor);
    corpo.replace(u"[USUARIO]"_s, Login);
    corpo.replace(u"[SENHA]"_s, paginaSenha);
    // The agency name is plain text going into HTML, so characters such as "&" and "<" are escaped
    // to show literally.
    corpo.replace(u"[AGENCIA]"_s, NomeAgencia.toHtmlEscaped());
    corpo.replace(u"[LINK_DOWNLOAD]"_s, u"https://%1/rest/client/download"_s.arg(servidor));
    corpo.replace(u"[LINK_TREINAMENTO]"_s, TAjuda::GerarURL(u"treinamentos.html"_s));

    TDadosUsuario remetente;
    // The current user is optional here. Without one the sender's data keeps its defaults, and the
    // name below comes from TServicosCadastro.
    if (const auto usuario = TAppRegistry::Instance().TryGet<IUsuarioAtual>())
        remetente = usuario->Dados();
    const QString nomeUsuario = remetente.Nome.isEmpty() ? TServicosCadastro::NomeUsuario() : remetente.Nome;

    TDadosEmail email;
    email.NomeRemetente = u"[%1] %2"_s.arg(u"Zinvo"_s, nomeUsuario);
    email.EnderecoRemetente = remetente.Email;
    email.NomeDestinatario = NomeDestinatario;
    email.EnderecoDestinatario = EmailDestinatario;
    email.Assunto = u"Convite"_s;
    email.Mensagem = corpo;
    // The body keeps the template's markup, so the message has to be flagged as HTML.
    email.HTML = true;
    return email;
}

void TConvidarUsuariosEmail::Enviar(const QString& Login, const QString& NomeAgencia, const QString& EmailDestinatario,
                                    const QString& NomeDestinatario) const
{
    EnviarMontado(Montar(Login, NomeAgencia, EmailDestinatario, NomeDestinatario));
}

// Takes everything about the message from its argument and reads neither the template nor the
// connection settings.
void TConvidarUsuariosEmail::EnviarMontado(const TDadosEmail& Email)
{
    const auto api = TAppRegistry::Instance().TryGet<IEmailAPI>();
    // A program without a registered e-mail service gets a validation error. In ConvidarPessoas
    // this marks the row as failed, although its user has already been created.
    if (!api)
        throw EValidationError(u"O envio de e-mails não está disponível nesta versão."_s);
    api->Enviar(Email);
}
