#pragma once

#include "platform/HttpTransport.h"

#include <QString>
#include <memory>
#include <nlohmann/json.hpp>

class TRestClientZinvo;

// An answer of the web API.
struct TRestResponse
{
    int StatusCode = 0;
    QByteArray Content;
    THttpHeaders Headers;

    QString ContentText() const { return QString::fromUtf8(Content); }
    // The body as JSON; a discarded value when it is not JSON, null when it is empty.
    nlohmann::ordered_json JSONValue() const;
};

// One address of the web API with its headers, query parameters and content types; the verbs
// run through the client that made it (logging, error handler, retry).
class TRestResource
{
public:
    TRestResource(std::shared_ptr<TRestClientZinvo> client, QString url);

    std::shared_ptr<TRestClientZinvo> Client() const { return FClient; }
    // The address with its query.
    QString URL() const;
    QString BaseURL() const { return FURL; }

    void SetHeader(const QByteArray& name, const QByteArray& value);
    QByteArray Header(const QByteArray& name) const;
    const THttpHeaders& Headers() const { return FHeaders; }
    void ClearHeaders();

    // Names and values are percent-encoded: a value cannot add parameters or change the path.
    void AddQuery(const QString& name, const QString& value);

    QString ContentType = QStringLiteral("application/json");
    QString Accept = QStringLiteral("application/json");
    QString AcceptedLanguages;
    // The body sent and the body answered carry credentials or tokens: neither is logged.
    bool ConteudoSigiloso = false;

    TRestResponse Get();
    TRestResponse Delete();
    TRestResponse Post(const QByteArray& body);
    TRestResponse Post(const nlohmann::ordered_json& body);
    TRestResponse Put(const QByteArray& body);
    TRestResponse Put(const nlohmann::ordered_json& body);
    TRestResponse Send(const QByteArray& method, const QByteArray* body);
    // A "multipart/form-data" POST of the parts (ContentType is not sent).
    TRestResponse PostForm(const THttpForm& form);

private:
    std::shared_ptr<TRestClientZinvo> FClient;
    QString FURL;
    QString FQuery;
    THttpHeaders FHeaders;
};
