/*
 * Gathers address, query and headers of a request and hands them to the client. Every verb ends in
 * TRestClientZinvo::Executar, which reads them back and whose handler may change the headers
 * before a repetition. Query and headers stay after a call, so a reused resource sends them again.
 */
#include "shell/RestResource.h"

#include "data/JSONHelpers.h"
#include "platform/JsonReader.h"
#include "shell/RestClientZinvo.h"

#include <QUrl>

using json = nlohmann::ordered_json;

json TRestResponse::JSONValue() const
{
    // A blank body is no valid JSON, so it is answered before the parser sees it.
    if (Content.trimmed().isEmpty())
        return nullptr;
    return TJsonReader::parse(Content);
}

TRestResource::TRestResource(std::shared_ptr<TRestClientZinvo> client, QString url)
    : FClient(std::move(client)), FURL(std::move(url))
{
    Q_ASSERT(FClient);
}

QString TRestResource::URL() const
{
    // The "?" is added here, so an address combined with AddQuery must not bring a query of its
    // own.
    return FQuery.isEmpty() ? FURL : FURL + u'?' + FQuery;
}

void TRestResource::SetHeader(const QByteArray& name, const QByteArray& value)
{
    const qsizetype i = IndiceHeader(FHeaders, name);
    if (i < 0)
        FHeaders.append({name, value});
    else
        FHeaders[i].second = value;
}

QByteArray TRestResource::Header(const QByteArray& name) const
{
    const qsizetype i = IndiceHeader(FHeaders, name);
    return i < 0 ? QByteArray() : FHeaders[i].second;
}

void TRestResource::ClearHeaders()
{
    FHeaders.clear();
}

void TRestResource::AddQuery(const QString& name, const QString& value)
{
    if (!FQuery.isEmpty())
        FQuery += u'&';
    // Percent-encoded text is pure ASCII, so Latin-1 loses nothing. Name "q" with value "a&b c"
    // adds "q=a%26b%20c".
    FQuery += QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' +
              QString::fromLatin1(QUrl::toPercentEncoding(value));
}

TRestResponse TRestResource::Send(const QByteArray& method, const QByteArray* body)
{
    return FClient->Executar(*this, method, body);
}

TRestResponse TRestResource::PostForm(const THttpForm& form)
{
    return FClient->Executar(*this, "POST", nullptr, &form);
}

TRestResponse TRestResource::Get() { return Send("GET", nullptr); }
TRestResponse TRestResource::Delete() { return Send("DELETE", nullptr); }
TRestResponse TRestResource::Post(const QByteArray& body) { return Send("POST", &body); }
TRestResponse TRestResource::Put(const QByteArray& body) { return Send("PUT", &body); }

TRestResponse TRestResource::Post(const json& body)
{
    return Post(TextoJSONUtf8(body));
}

TRestResponse TRestResource::Put(const json& body)
{
    return Put(TextoJSONUtf8(body));
}
