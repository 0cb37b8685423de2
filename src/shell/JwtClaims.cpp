/*
 * Splits a session token into its three dot-separated parts, decodes the header and the claims,
 * and checks issuer and validity times before copying the identity fields. Ler drives the work:
 * objeto decodes a part through base64Url and parses it, and textoObrigatorio pulls out the
 * required strings. A malformed piece ends in invalido, which throws, so the code after a check
 * can rely on what was checked.
 */
#include "shell/JwtClaims.h"

#include "data/ValidationError.h"
#include "platform/JsonReader.h"

#include <QList>
#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void invalido()
{
    throw EValidationError(u"Token inválido."_s);
}

QByteArray base64Url(const QByteArray& part)
{
    auto r = QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                                      QByteArray::AbortOnBase64DecodingErrors);
    // An empty part decodes without error, so it needs its own test.
    if (!r || part.isEmpty())
        invalido();
    return *r;
}

json objeto(const QByteArray& part)
{
    const QByteArray bytes = base64Url(part);
    json j = TJsonReader::parse(bytes);
    if (j.is_discarded() || !j.is_object())
        invalido();
    return j;
}

QString textoObrigatorio(const json& claims, const char* nome)
{
    const auto it = claims.find(nome);
    if (it == claims.end() || !it->is_string() || it->get<std::string>().empty())
        invalido();
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

TJwtClaims TJwtClaims::Ler(const QByteArray& token, const QString& emissor, qint64 now)
{
    const QList<QByteArray> partes = token.trimmed().split('.');
    if (partes.size() != 3)
        invalido();
    const json header = objeto(partes[0]);
    // Only the presence of alg is required; its value is not read.
    if (!header.contains("alg"))
        invalido();
    const json claims = objeto(partes[1]);

    if (emissor.isEmpty() || textoObrigatorio(claims, "iss") != emissor)
        invalido();
    if (const auto nbf = claims.find("nbf"); nbf != claims.end()) {
        if (!nbf->is_number())
            invalido();
        // With now = 1000, an nbf of 1015 passes and 1016 is refused.
        if (nbf->get<double>() > double(now + ToleranciaNotBefore))
            invalido();
    }
    // A token without exp is accepted. There is no tolerance here: with now = 1000, an exp of 1000
    // counts as expired and 1001 passes.
    if (const auto exp = claims.find("exp"); exp != claims.end()) {
        if (!exp->is_number())
            invalido();
        // It would fail the first call; said now, the user can look at the clock.
        if (exp->get<double>() <= double(now))
            throw EValidationError(MensagemExpirado());
    }

    TJwtClaims r;
    r.UsuarioID = textoObrigatorio(claims, "uid");
    r.Schema = textoObrigatorio(claims, "scm");
    const auto adm = claims.find("adm");
    // A missing adm is refused rather than read as false.
    if (adm == claims.end() || !adm->is_boolean())
        invalido();
    r.AcessoTotal = adm->get<bool>();
    return r;
}

QString TJwtClaims::MensagemExpirado()
{
    return u"O servidor entregou uma sessão que já expirou.|Confira se a data e a hora deste computador estão "
           u"certas e entre novamente."_s;
}
