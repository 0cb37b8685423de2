/*
 * Turns the address text into host, port and transport in one pass: prefix, path, port, then the
 * choice of HTTPS. That choice comes last because it depends on the host and the port already
 * parsed. IsLoopback works on the text alone and resolves no name.
 */
#include "shell/EnderecoServidor.h"

#include "platform/Exception.h"

#include <QStringList>

using namespace Qt::StringLiterals;

bool TEnderecoServidor::IsLoopback(const QString& host)
{
    const QString h = host.trimmed().toLower();
    if (h == u"localhost"_s || h.endsWith(u".localhost"_s) || h == u"::1"_s || h == u"0:0:0:0:0:0:0:1"_s)
        return true;
    const QStringList parts = h.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return parts.first() == u"127"_s;
}

TEnderecoServidor TEnderecoServidor::Interpretar(const QString& endereco)
{
    TEnderecoServidor r;
    QString text = endereco.trimmed();
    enum { Nenhum, Https, Http } prefixo = Nenhum;
    if (text.startsWith(u"https://"_s, Qt::CaseInsensitive)) {
        prefixo = Https;
        text = text.mid(8);
    } else if (text.startsWith(u"http://"_s, Qt::CaseInsensitive)) {
        prefixo = Http;
        text = text.mid(7);
    }
    if (const qsizetype slash = text.indexOf(u'/'); slash >= 0)
        text.truncate(slash);

    QString porta;
    if (text.startsWith(u'[')) { // [ipv6] or [ipv6]:port
        const qsizetype close = text.indexOf(u']');
        r.Host = text.mid(1, close < 0 ? -1 : close - 1);
        if (close >= 0 && text.mid(close + 1).startsWith(u':'))
            porta = text.mid(close + 2);
    } else if (const QStringList parts = text.split(u':'); parts.size() == 2) {
        r.Host = parts[0];
        porta = parts[1];
    } else {
        // A bare IPv6 address lands here: "::1" splits into three parts, so it stays whole as the
        // host with port 443.
        r.Host = text;
    }
    if (!porta.isNull()) {
        bool ok = false;
        r.Porta = porta.trimmed().toInt(&ok);
        if (!ok || r.Porta < 1 || r.Porta > 65535)
            throw EConvertError(u"'%1' não é uma porta válida."_s.arg(porta));
    }
    r.Host = r.Host.trimmed();

    switch (prefixo) {
    case Https:
        r.HTTPS = true;
        break;
    case Http:
        r.HTTPS = false;
        r.PlainHttpOptIn = !IsLoopback(r.Host);
        break;
    // "localhost:8080" gives plain HTTP; "localhost" keeps port 443 and so HTTPS, as does
    // "servidor:8080".
    case Nenhum:
        // The password crosses the network: only the own machine may be reached in clear.
        r.HTTPS = !IsLoopback(r.Host) || r.Porta == 443;
        break;
    }
    return r;
}
