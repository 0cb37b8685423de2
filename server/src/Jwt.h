#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Session tokens: JSON Web Tokens signed with HMAC-SHA256.
class TJwt
{
public:
    static QByteArray sign(const nlohmann::ordered_json& claims, const QByteArray& key);
    // The claims of a token whose signature, issuer and time claims hold at `now` (seconds since
    // the epoch); nullopt for anything else.
    static std::optional<nlohmann::ordered_json> verify(const QByteArray& token, const QByteArray& key,
                                                        const QString& issuer, qint64 now);
    // HMAC-SHA256 of data under key (raw bytes).
    static QByteArray hmac(const QByteArray& key, const QByteArray& data);
    // Base64url without padding, as tokens and signed addresses carry it.
    static constexpr auto b64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
};
