/*
 * Signs claims as HS256 JSON Web Tokens and checks such tokens. Both ways share one HMAC function,
 * which copies a context already keyed for the thread and falls back to the one-shot HMAC when
 * that fails. Checking goes from the signature to the header and claims, so no JSON is parsed
 * before the signature matches.
 */
#include "Jwt.h"

#include <QList>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <string>

namespace {

struct TMacCtxFree
{
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};
using TMacCtx = std::unique_ptr<EVP_MAC_CTX, TMacCtxFree>;

// HMAC-SHA256 already keyed with `key`, kept per thread for the last key it met: looking the
// algorithm up and setting the key took longer than the token's whole check, and every call of a
// client checks one. Null when the library refuses (the one-shot HMAC then answers).
EVP_MAC_CTX* comChave(const QByteArray& key)
{
    struct TChaveada
    {
        QByteArray key;
        TMacCtx ctx;
    };
    // One entry per thread needs no lock. A thread that alternates between two keys sets the key
    // anew each time.
    thread_local TChaveada ultima;
    if (ultima.ctx && ultima.key == key)
        return ultima.ctx.get();
    // Fetched once for the process; a failed fetch is remembered as null, and later calls then use
    // the one-shot HMAC.
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!mac || key.isEmpty())
        return nullptr;
    TMacCtx ctx(EVP_MAC_CTX_new(mac));
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    if (!ctx || !EVP_MAC_init(ctx.get(), reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size()), params))
        return nullptr;
    // Stored only once keyed, so a failure above keeps the former entry. The pointer returned
    // stays owned here and is freed when this thread brings another key.
    ultima = {key, std::move(ctx)};
    return ultima.ctx.get();
}

} // namespace

QByteArray TJwt::hmac(const QByteArray& key, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    if (EVP_MAC_CTX* chaveada = comChave(key)) {
        // Updating the kept context itself would mix this data into the next call's result, so a
        // copy takes it.
        TMacCtx ctx(EVP_MAC_CTX_dup(chaveada));
        size_t len = 0;
        if (ctx && EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) &&
            EVP_MAC_final(ctx.get(), out, &len, sizeof out))
            return QByteArray(reinterpret_cast<const char*>(out), qsizetype(len));
    }
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(data.constData()),
         size_t(data.size()), out, &len);
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

namespace {

// Characters outside the URL alphabet, broken JSON and JSON that is no object all give nullopt;
// the last parse argument, false, turns parse exceptions off.
std::optional<nlohmann::ordered_json> parseSegment(const QByteArray& segment)
{
    auto decoded = QByteArray::fromBase64Encoding(segment, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    auto j = nlohmann::ordered_json::parse(decoded.decoded.begin(), decoded.decoded.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    return j;
}

} // namespace

QByteArray TJwt::sign(const nlohmann::ordered_json& claims, const QByteArray& key)
{
    const nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray signingInput = QByteArray::fromStdString(header.dump()).toBase64(b64url) + '.' +
                                    QByteArray::fromStdString(claims.dump()).toBase64(b64url);
    return signingInput + '.' + hmac(key, signingInput).toBase64(b64url);
}

std::optional<nlohmann::ordered_json> TJwt::verify(const QByteArray& token, const QByteArray& key,
                                                   const QString& issuer, qint64 now)
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3 || key.isEmpty())
        return std::nullopt;
    const auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray expected = hmac(key, parts[0] + '.' + parts[1]);
    // The lengths must match first, since CRYPTO_memcmp reads the same count from both; its time
    // does not depend on where the bytes differ.
    if (!signature || signature.decoded.size() != expected.size() ||
        CRYPTO_memcmp(signature.decoded.constData(), expected.constData(), size_t(expected.size())) != 0)
        return std::nullopt;
    const auto header = parseSegment(parts[0]);
    auto claims = parseSegment(parts[1]);
    if (!header || !claims || header->value("alg", "") != "HS256")
        return std::nullopt;
    const auto& c = *claims;
    if (!c.contains("iss") || !c["iss"].is_string() || QString::fromStdString(c["iss"].get<std::string>()) != issuer)
        return std::nullopt;
    // A token ends at exp itself: with exp 1000 it passes at now 999 and fails at 1000. nbf is
    // optional and admits the token from that very moment on.
    if (!c.contains("exp") || !c["exp"].is_number_integer() || c["exp"].get<qint64>() <= now)
        return std::nullopt;
    if (c.contains("nbf") && (!c["nbf"].is_number_integer() || c["nbf"].get<qint64>() > now))
        return std::nullopt;
    // Whoever receives the claims can read these two as strings without a test of their own.
    for (const char* name : {"uid", "scm"})
        if (!c.contains(name) || !c[name].is_string())
            return std::nullopt;
    return claims;
}
