/*
 * Builds the addresses of the web application from a base address and percent-encoded path pieces.
 * Base asks the source, normalizes the result and caches it for the whole process under a mutex;
 * URL appends the pieces, and the API and webhook forms only put fixed pieces in front.
 * SetFonteEndereco and LimparCache empty the cache, so the next call asks again.
 */
#include "shell/ZinvoWeb.h"

#include "data/Log.h"
#include "data/ValidationError.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/EnderecoServidor.h"

#include <QUrl>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The mutex guards both other members. An empty base means "not read yet", which is unambiguous
// because NormalizarBase raises rather than return an empty text.
struct TEstado
{
    std::mutex mutex;
    TZinvoWeb::TFonteEndereco fonte;
    QString base;
};

TEstado& estado()
{
    static TEstado e;
    return e;
}

QString enderecoDaConexao()
{
    const auto base = TBaseClientConnection::Registrada();
    if (!base)
        throw EValidationError(u"Não há conexão com o servidor para obter o endereço do Zinvo Web."_s);
    return base->Get(u"EnderecoZinvoWeb"_s);
}

} // namespace

QString TZinvoWeb::NormalizarBase(const QString& endereco)
{
    QString texto = endereco.trimmed();
    // "host/app//" becomes "host/app"; a text of slashes alone ends up empty and is refused below.
    while (texto.endsWith(u'/'))
        texto.chop(1);
    if (texto.isEmpty())
        throw EValidationError(u"O servidor não informou o endereço do Zinvo Web."_s);
    // Without a scheme QUrl would read "host/app" as a path and find no host.
    if (!texto.contains(u"://"_s))
        texto.prepend(u"https://"_s);
    QUrl url(texto, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Paths are appended to the base as text, so after a query or fragment they would become part
    // of it instead of the path.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https"_s && scheme != u"http"_s) ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        throw EValidationError(u"Endereço do Zinvo Web inválido: %1"_s.arg(endereco));
    if (scheme == u"http"_s && !TEnderecoServidor::IsLoopback(url.host())) {
        // Credentials and tokens would cross the network in clear.
        TLog::Warning(u"Endereço do Zinvo Web sem criptografia (%s): usando HTTPS."_s, {url.host()});
        // Only the scheme changes: an explicit port such as 8080 is kept.
        url.setScheme(u"https"_s);
    }
    url.setScheme(url.scheme().toLower());
    return url.toString(QUrl::FullyEncoded);
}

QString TZinvoWeb::Base()
{
    TEstado& e = estado();
    std::unique_lock lock(e.mutex);
    if (!e.base.isEmpty())
        return e.base;
    const TFonteEndereco fonte = e.fonte;
    lock.unlock();
    // The server is asked without the lock: the call may take long or re-enter.
    const QString base = NormalizarBase(fonte ? fonte() : enderecoDaConexao());
    lock.lock();
    // Another thread may have stored an address while the lock was released; the first one stays
    // and both callers return it.
    if (e.base.isEmpty())
        e.base = base;
    return e.base;
}

QString TZinvoWeb::CodificarSegmentos(const QStringList& segmentos)
{
    QStringList pedacos;
    // Empty pieces vanish: {"a//b", "c"} gives "a/b/c".
    for (const QString& s : segmentos)
        for (const QString& p : s.split(u'/', Qt::SkipEmptyParts)) {
            // Percent-encoding leaves dots as they are, so these pieces must be refused outright.
            // Only exact matches are: "a.." passes.
            if (p == u"."_s || p == u".."_s)
                throw EValidationError(u"Caminho inválido para o Zinvo Web: %1"_s.arg(s));
            pedacos.append(QString::fromLatin1(QUrl::toPercentEncoding(p)));
        }
    return pedacos.join(u'/');
}

QString TZinvoWeb::URL(const QStringList& segmentos)
{
    const QString caminho = CodificarSegmentos(segmentos);
    return caminho.isEmpty() ? Base() : Base() + u'/' + caminho;
}

QString TZinvoWeb::URLAPIV1(const QStringList& segmentos)
{
    return URL(QStringList{u"api"_s, u"v1"_s} + segmentos);
}

QString TZinvoWeb::URLAPIV1Webhook(const QStringList& segmentos)
{
    return URLAPIV1(QStringList{u"webhooks"_s} + segmentos);
}

void TZinvoWeb::SetFonteEndereco(TFonteEndereco fonte)
{
    TEstado& e = estado();
    std::lock_guard lock(e.mutex);
    e.fonte = std::move(fonte);
    e.base.clear();
}

void TZinvoWeb::LimparCache()
{
    TEstado& e = estado();
    std::lock_guard lock(e.mutex);
    e.base.clear();
}
