#include "shell/ProxyHelper.h"

#include "data/Log.h"
#include "data/ParamManager.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString variavel(const QProcessEnvironment& env, const QString& nome)
{
    const QString v = env.value(nome).trimmed();
    return v.isEmpty() ? env.value(nome.toUpper()).trimmed() : v;
}

// "http://user:secret@host:3128/" → "http://host:3128": credentials come from the settings.
QString semCredenciais(QString url)
{
    const qsizetype inicio = url.indexOf(u"//"_s);
    const qsizetype hostInicio = inicio < 0 ? 0 : inicio + 2;
    const qsizetype arroba = url.indexOf(u'@', hostInicio);
    if (arroba >= 0)
        url.remove(hostInicio, arroba + 1 - hostInicio);
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

QString gsettings(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (out.size() >= 2 && out.startsWith(u'\'') && out.endsWith(u'\''))
        out = out.mid(1, out.size() - 2);
    return out;
}

TProxyHelper::TProxySistema lerGnome()
{
    TProxyHelper::TProxySistema s;
    const QString program = QStandardPaths::findExecutable(u"gsettings"_s);
    if (program.isEmpty())
        return s;
    if (gsettings(program, {u"get"_s, u"org.gnome.system.proxy"_s, u"mode"_s}) != u"manual"_s)
        return s;
    const QString host = gsettings(program, {u"get"_s, u"org.gnome.system.proxy.http"_s, u"host"_s});
    const QString port = gsettings(program, {u"get"_s, u"org.gnome.system.proxy.http"_s, u"port"_s});
    if (host.isEmpty())
        return s;
    s.Ativo = true;
    s.Servidor = host + u':' + port;
    QString ignorar = gsettings(program, {u"get"_s, u"org.gnome.system.proxy"_s, u"ignore-hosts"_s});
    ignorar.remove(u'[').remove(u']').remove(u'\'').remove(u' ');
    s.Override = ignorar.replace(u',', u';');
    return s;
}

TProxyHelper::TProxySistema lerKde()
{
    TProxyHelper::TProxySistema s;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::home().filePath(u".config"_s);
    const QString arquivo = QDir(config).filePath(u"kioslaverc"_s);
    if (!QFileInfo::exists(arquivo))
        return s;
    const TIniFile ini(arquivo);
    const QString secao = u"Proxy Settings"_s;
    if (ini.ReadInteger(secao, u"ProxyType"_s, 0) != 1)
        return s;
    // KDE writes "http://host port".
    const QString http = ini.ReadString(secao, u"httpProxy"_s).trimmed().replace(u' ', u':');
    if (http.isEmpty())
        return s;
    s.Ativo = true;
    s.Servidor = http;
    s.Override = ini.ReadString(secao, u"NoProxyFor"_s).replace(u',', u';');
    return s;
}

} // namespace

TProxyHelper::TProxySistema TProxyHelper::LerProxyAmbiente()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString http = semCredenciais(variavel(env, u"http_proxy"_s));
    const QString https = semCredenciais(variavel(env, u"https_proxy"_s));
    TProxySistema s;
    if (!http.isEmpty() && !https.isEmpty() && http != https)
        s.Servidor = u"http="_s + http + u";https="_s + https;
    else
        s.Servidor = http.isEmpty() ? https : http;
    s.Ativo = !s.Servidor.isEmpty();
    s.Override = variavel(env, u"no_proxy"_s).replace(u',', u';');
    return s;
}

TProxyHelper::TProxySistema TProxyHelper::LerProxySistema()
{
    TProxySistema s = LerProxyAmbiente();
    if (!s.Ativo)
        s = lerGnome();
    if (!s.Ativo)
        s = lerKde();
    return s;
}

void TProxyHelper::InterpretarServidor(const QString& servidor, QString& host, int& porta)
{
    QString parteHttp;
    if (!servidor.contains(u"http="_s, Qt::CaseInsensitive)) {
        parteHttp = servidor;
    } else {
        for (const QString& item : servidor.split(u';')) {
            const qsizetype at = item.indexOf(u"http="_s, 0, Qt::CaseInsensitive);
            if (at >= 0)
                parteHttp = QString(item).remove(at, 5);
        }
    }
    if (parteHttp.contains(u"http"_s, Qt::CaseInsensitive)) {
        const qsizetype barras = parteHttp.indexOf(u"//"_s);
        if (barras >= 0)
            parteHttp = parteHttp.mid(barras + 2);
    }
    const QStringList partes = parteHttp.trimmed().split(u':');
    host = partes.value(0).trimmed();
    bool ok = false;
    porta = partes.size() > 1 ? partes[1].trimmed().toInt(&ok) : 0;
    if (!ok)
        porta = 0;
}

void TProxyHelper::Preencher(const TProxySistema& sistema, const QString& usuario, const QString& senha, TProxyInfo& info)
{
    info = TProxyInfo();
    info.Ativo = sistema.Ativo;
    if (!info.Ativo)
        return;
    info.Servidor = sistema.Servidor;
    info.Override = sistema.Override;
    TLog::Info(u"Configuração de proxy: %s"_s, {info.Servidor});
    InterpretarServidor(info.Servidor, info.ServidorHTTP, info.PortaHTTP);
    info.Ativo = !info.ServidorHTTP.isEmpty();
    if (info.Ativo) {
        info.Usuario = usuario;
        info.Senha = senha;
    }
}

void TProxyHelper::InformacoesProxy(TProxyInfo& info)
{
    info = TProxyInfo();
    try {
        const TProxySistema sistema = LerProxySistema();
        QString usuario, senha;
        if (sistema.Ativo) {
            const TParamManager& params = GetParamManager();
            if (params.HasParam(u"ProxyUsuario"_s))
                usuario = params.GetParamValue(u"ProxyUsuario"_s).toString();
            if (params.HasParam(u"ProxySenha"_s))
                senha = params.GetParamValue(u"ProxySenha"_s).toString();
        }
        Preencher(sistema, usuario, senha, info);
    } catch (const std::exception&) {
        TLog::Exception(u"Erro ao ler configurações de proxy"_s);
    }
}
