/*
 * Turns the click on the forgotten password label into a web page address. The click runs
 * EsqueciSenha, which reads the web address setting and the configured server, lets
 * URLEsqueciSenha join them and hands the result to the browser. A failure on the way surfaces as
 * EValidationError.
 */
#include "shell/ui/LoginFormZinvo.h"

#include "data/ParamManager.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "shell/ConexaoConfig.h"

#include <QLabel>
#include <QUrl>

using namespace Qt::StringLiterals;

TFormLoginZinvo::TFormLoginZinvo(QWidget* parent) : TFormLogin(parent)
{
    setObjectName(u"FormLoginZinvo"_s);
    TConfiguradorLabelLink::Configurar(LabelEsqueciSenha(), [this] { EsqueciSenha(); });
}

QString TFormLoginZinvo::ParamEnderecoAplicacaoWeb() { return u"EnderecoAplicacaoWeb"_s; }
QString TFormLoginZinvo::EnderecoAplicacaoWebPadrao() { return u"https://app.zinvo.com.br"_s; }

void TFormLoginZinvo::RegistrarParametros(TParamManager& params)
{
    params.RegisterParam(ParamEnderecoAplicacaoWeb(), EnderecoAplicacaoWebPadrao(), TParamSystemScope::ssGlobal,
                         TParamPersistenceScope::psLocal);
}

QString TFormLoginZinvo::URLEsqueciSenha(const QString& EnderecoServidor, const QString& EnderecoAplicacaoWeb)
{
    QString endereco = EnderecoServidor.trimmed();
    for (const QString& prefixo : {u"https://"_s, u"http://"_s})
        if (endereco.startsWith(prefixo, Qt::CaseInsensitive))
            endereco = endereco.mid(prefixo.size());
    // A server "acme.exemplo" gives "acme", and the page path becomes "/acme/passwords/new". An
    // address without a dot is taken whole.
    const QString subdominio = endereco.section(u'.', 0, 0).trimmed();
    if (subdominio.isEmpty())
        throw EValidationError(
            u"Não é possível realizar sua solicitação.\r\n\r\nPor favor, entre em contato com o suporte."_s);
    QString base = EnderecoAplicacaoWeb.trimmed();
    // The path below starts with its own slash, so trailing ones would double it.
    while (base.endsWith(u'/'))
        base.chop(1);
    // The customer's name is one piece of the path, whatever it holds.
    return base + u"/%1/passwords/new"_s.arg(QString::fromUtf8(QUrl::toPercentEncoding(subdominio)));
}

void TFormLoginZinvo::EsqueciSenha()
{
    TParamManager& params = GetParamManager();
    const QString web = params.ValorOuPadrao(ParamEnderecoAplicacaoWeb(), EnderecoAplicacaoWebPadrao()).toString();
    const QString url = URLEsqueciSenha(TConexaoConfig().GetEndereco(), web);
    // The message carries the address, so the user can still type it by hand.
    if (!TShellUtils::TryOpenInBrowser(url))
        throw EValidationError(u"Não foi possível abrir o navegador.|Acesse %1 para criar uma nova senha."_s.arg(url));
}
