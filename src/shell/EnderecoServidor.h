#pragma once

#include <QString>

// The server address of "ClientConnection.ini" ("host", "host:port", optionally prefixed with
// "https://" or "http://") turned into what the transport needs.
// HTTPS is used for every host except the loopback addresses on a port other than 443; plain HTTP
// to any other host needs the explicit "http://" prefix (PlainHttpOptIn), which callers log.
struct TEnderecoServidor
{
    QString Host;
    int Porta = 443;
    bool HTTPS = true;
    bool PlainHttpOptIn = false; // "http://" given for a host that is not loopback

    // Raises EConvertError when the port is not a number from 1 to 65535.
    static TEnderecoServidor Interpretar(const QString& endereco);
    // localhost, 127.0.0.0/8 and ::1.
    static bool IsLoopback(const QString& host);
};
