#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Addresses of the web application. Its base address is published by the application server
// ("EnderecoZinvoWeb") and read once per run. Segments are path pieces: each may hold "/"
// between pieces; every piece is percent-encoded, so no value can add a query or a fragment,
// and "." or ".." pieces are refused.
class TZinvoWeb
{
public:
    TZinvoWeb() = delete;

    using TFonteEndereco = std::function<QString()>;

    // The base address without a trailing "/". Raises EValidationError when the server gives
    // none or one that is not an http(s) address. Plain "http://" is kept only for loopback
    // hosts; any other host is reached over HTTPS.
    static QString Base();
    static QString URL(const QStringList& segmentos = {});
    // URL("api", "v1", segments…)
    static QString URLAPIV1(const QStringList& segmentos = {});
    // URLAPIV1("webhooks", segments…)
    static QString URLAPIV1Webhook(const QStringList& segmentos = {});

    // Where the base address comes from; the default asks the registered connection's data
    // service. Setting a source forgets the cached address.
    static void SetFonteEndereco(TFonteEndereco fonte);
    // Forgets the cached address (a new run, for the program's purposes).
    static void LimparCache();

    // "a/b c" → "a/b%20c"; raises EValidationError for "." and ".." pieces.
    static QString CodificarSegmentos(const QStringList& segmentos);
    // The base address as published, made safe (see Base).
    static QString NormalizarBase(const QString& endereco);
};
