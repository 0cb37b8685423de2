#pragma once

#include "platform/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <optional>

class TParamManager;

// Where usage events go and with which write key. Nothing is built into the program: with an
// empty address or an empty key for the mode in use, analytics stay off.
struct TAnalyticsConfig
{
    // Settings (names at most 30 characters). The address and the keys are deployment values.
    static QString ParamEndereco() { return QStringLiteral("AnalyticsEndereco"); }
    static QString ParamChave() { return QStringLiteral("AnalyticsChave"); }
    static QString ParamChaveInterna() { return QStringLiteral("AnalyticsChaveInterna"); }
    static QString ParamUsoInterno() { return QStringLiteral("UsoInterno"); }
    static QByteArray CaminhoLote() { return QByteArrayLiteral("/v1/batch"); }

    // Base address of the service, "https://host[:port]"; plain "http://" only for loopback.
    QString Endereco;
    QString ChaveEscrita;
    QString ChaveEscritaInterna;
    bool UsoInterno = false;

    // The key sent: the internal-use key in internal-use mode, else the production key.
    QString ChaveEmUso() const { return UsoInterno ? ChaveEscritaInterna : ChaveEscrita; }
    QByteArray Autenticacao() const { return "Basic " + ChaveEmUso().trimmed().toUtf8(); }
    // The transport for Endereco; none when it is empty or not a usable address.
    std::optional<THttpClientConfig> Transporte() const;
    // The request path: the address's own path followed by "/v1/batch".
    QByteArray Caminho() const;
    bool Configurado() const { return !ChaveEmUso().trimmed().isEmpty() && Transporte().has_value(); }

    // Internal builds (version "1.0.0.x") and the global setting "UsoInterno" turn the mode on.
    static bool ModoUsoInterno(const QString& versao, bool usoInternoConfigurado);

    // Once at start-up: the address and the keys (local, encrypted keys, empty defaults) and
    // "UsoInterno" (global, on the server, false).
    static void RegistrarParametros(TParamManager& manager);
    // The settings as they are now; settings not registered read as empty.
    static TAnalyticsConfig DosParametros(const TParamManager& manager, const QString& versao);
};
