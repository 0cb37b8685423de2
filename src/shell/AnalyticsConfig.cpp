/*
 * Turns the analytics settings into what an HTTP client needs: a host and port, a request path and
 * the choice of write key. The parameters are registered first, then read into a plain structure
 * that works as a snapshot, so a later change of a setting needs a new read. An unusable address
 * yields no transport, and Configurado then reports false.
 */
#include "shell/AnalyticsConfig.h"

#include "data/ParamManager.h"
#include "shell/VersaoUtils.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
bool loopback(const QString& host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    // QUrl gives an IPv6 host without its square brackets, hence the bare "::1".
    return host.startsWith(u"127."_s) || host == u"::1"_s;
}

QString texto(const TParamManager& manager, const QString& nome)
{
    return manager.ValorOuPadrao(nome).toString().trimmed();
}
} // namespace

std::optional<THttpClientConfig> TAnalyticsConfig::Transporte() const
{
    const QUrl url(Endereco.trimmed(), QUrl::StrictMode);
    // An address typed without a scheme can parse as a mere path, which leaves the host empty and
    // is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    THttpClientConfig config;
    const QString esquema = url.scheme().toLower();
    if (esquema == u"https"_s)
        config.https = true;
    else if (esquema == u"http"_s && loopback(url.host()))
        config.https = false; // a local test peer; the real service is reached over TLS only
    else
        return std::nullopt;
    config.host = url.host();
    // The port in the address wins; without one it is 443 for https and 80 for http, so
    // config.https must be set before this line.
    config.port = url.port(config.https ? 443 : 80);
    config.connectTimeoutMs = 30000;
    config.transferTimeoutMs = 30000;
    return config;
}

QByteArray TAnalyticsConfig::Caminho() const
{
    QString caminho = QUrl(Endereco.trimmed()).path();
    // CaminhoLote starts with a slash, so trailing ones are cut to avoid doubling it: "/eventos/"
    // becomes "/eventos/v1/batch", and "/" becomes "/v1/batch".
    while (caminho.endsWith(u'/'))
        caminho.chop(1);
    return caminho.toUtf8() + CaminhoLote();
}

bool TAnalyticsConfig::ModoUsoInterno(const QString& versao, bool usoInternoConfigurado)
{
    // Either condition is enough, so the setting can't turn the mode off for an internal version.
    return TVersaoUtils::VersaoInterna(versao) || usoInternoConfigurado;
}

void TAnalyticsConfig::RegistrarParametros(TParamManager& manager)
{
    manager.RegisterParam(ParamUsoInterno(), false, TParamSystemScope::ssGlobal, TParamPersistenceScope::psRemote);
    manager.RegisterParam(ParamEndereco(), QString(), TParamSystemScope::ssGlobal, TParamPersistenceScope::psLocal);
    manager.RegisterParam(ParamChave(), QString(), TParamSystemScope::ssGlobal, TParamPersistenceScope::psLocal,
                          TParamEncryption::peEncryptionOn);
    manager.RegisterParam(ParamChaveInterna(), QString(), TParamSystemScope::ssGlobal,
                          TParamPersistenceScope::psLocal, TParamEncryption::peEncryptionOn);
}

TAnalyticsConfig TAnalyticsConfig::DosParametros(const TParamManager& manager, const QString& versao)
{
    TAnalyticsConfig config;
    config.Endereco = texto(manager, ParamEndereco());
    config.ChaveEscrita = texto(manager, ParamChave());
    config.ChaveEscritaInterna = texto(manager, ParamChaveInterna());
    const bool usoInterno = manager.ValorOuPadrao(ParamUsoInterno(), false).toBool();
    config.UsoInterno = ModoUsoInterno(versao, usoInterno);
    return config;
}
