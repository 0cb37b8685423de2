#pragma once

#include "platform/Exception.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

ZINVO_DECLARE_EXCEPTION(EVariantError, Exception)

// Which destinations of the analytics service an event goes to (the "integrations" member).
enum class TDestinoAnalytics { daTodos, daMixpanel, daIntercom };

// Fields every identified entity (a user, a company) carries.
struct TEntidadeAnalytics
{
    QString phone;
    QString name;
    QString email;
    QDate birthday;       // "yyyy-MM-dd", empty when null
    QDateTime createdAt;  // ISO 8601 in UTC, empty when null
    QString theme;
    QString screen_width;
    QString screen_height;
    QString screen_zoom;
};

struct TEmpresaAnalytics : TEntidadeAnalytics
{
    QString companyId; // already in the "<schema>-{<ID>}" form
    QString RazaoSocial;
    bool LogotipoCarregado = false;
    bool LicencaCVC = false;
    QString website;
};

struct TUsuarioAnalytics : TEntidadeAnalytics
{
    QString website;
    QString firstName;
    QString lastName;
    QString gender;
    QString context;
    bool FullAccess = false;
    QString AccessPermition; // "Administrador", "Financeiro", "Vendedor" or empty
    QString WindowsVersion;
    QString ApplicationVersion;
    std::optional<TEmpresaAnalytics> company;
    QStringList companies; // names of the companies open to the user (second identify only)
};

// What a track event says beyond its name.
struct TPropriedadesTrack
{
    QString description;
    QVariant details; // null → JSON null
    int amount = 1;
    QString version;
    QString schema;
    QString company_name;
    QString company_cnpj;
    QString so_version;
};

// The JSON of the analytics service's events and batches, members in the service's order.
class TAnalyticsJson
{
public:
    TAnalyticsJson() = delete;

    // "<schema>-{<ID IN UPPER CASE>}"; braces already around the id are dropped first.
    static QString Identificador(const QString& schema, const QString& id);

    static nlohmann::ordered_json Integracoes(TDestinoAnalytics destino);
    static nlohmann::ordered_json Track(const QString& userId, const QString& evento,
                                        const TPropriedadesTrack& propriedades);
    // Track event without properties, to one destination only.
    static nlohmann::ordered_json TrackUsuario(const QString& userId, const QString& evento);
    static nlohmann::ordered_json Group(const QString& groupId, const QString& userId,
                                        const nlohmann::ordered_json& traits);
    // The first identify (support destination): user traits with the company.
    static nlohmann::ordered_json Identify(const QString& userId, const TUsuarioAnalytics& usuario);
    // The second identify (product destination): entity traits, gender and company names.
    static nlohmann::ordered_json IdentifyMixpanel(const QString& userId, const TUsuarioAnalytics& usuario);
    // {"batch": [...], "context": {"direct": true}}
    static nlohmann::ordered_json Lote(const std::vector<nlohmann::ordered_json>& eventos);

    // A trait value: integers, floating point, Currency, date-time (ISO 8601 with the local
    // offset), Boolean and text. Anything else raises EVariantError "Tipo de dado inválido.".
    static nlohmann::ordered_json ValorTrait(const QVariant& valor);
    // Any value for "details": the trait kinds, null, lists and maps; anything else as its text.
    static nlohmann::ordered_json ValorLivre(const QVariant& valor);
    // "2024-03-05T14:30:00.000-03:00"
    static QString DataHoraComFuso(const QDateTime& valor);

private:
    static nlohmann::ordered_json entidade(const TEntidadeAnalytics& e);
};
