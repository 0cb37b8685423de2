#pragma once

#include "platform/HttpTransport.h"
#include "shell/ApplyDataSet.h"

#include <QByteArray>
#include <QList>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

// A session token as the server writes it; the signature is not read by the client.
inline QByteArray MakeToken(const nlohmann::ordered_json& claims,
                            const nlohmann::ordered_json& header = {{"alg", "HS256"}, {"typ", "JWT"}})
{
    const auto enc = [](const nlohmann::ordered_json& j) {
        return QByteArray::fromStdString(j.dump()).toBase64(QByteArray::Base64UrlEncoding |
                                                            QByteArray::OmitTrailingEquals);
    };
    return enc(header) + '.' + enc(claims) + ".c2lnbmF0dXJh";
}

// One scripted answer: an HTTP answer, or none at all (status 0), or none in time.
struct TScripted
{
    int status = 200;
    QByteArray body;
    bool tempoEsgotado = false;
    bool noAnswer() const { return status == 0; }
    static TScripted TempoEsgotado() { return {0, {}, true}; }
};

// Plays scripted answers per path and records every request.
class TFakeTransport : public IHttpTransport
{
public:
    struct Request
    {
        QByteArray path;
        QByteArray body;
        THttpHeaders headers;
        QByteArray header(const QByteArray& name) const
        {
            for (const auto& h : headers)
                if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                    return h.second;
            return {};
        }
    };

    // Answers for a path, in order; when they run out, fallback(path) answers.
    void script(const QByteArray& path, std::deque<TScripted> answers) { m_scripts[path] = std::move(answers); }
    std::function<TScripted(const Request&)> fallback;

    QList<Request> requests;
    int count(const QByteArray& path) const
    {
        int n = 0;
        for (const Request& r : requests)
            n += r.path == path;
        return n;
    }

    THttpResponse Post(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers) override
    {
        requests.append({path, body, headers});
        TScripted a;
        auto it = m_scripts.find(path);
        if (it != m_scripts.end() && !it->second.empty()) {
            a = it->second.front();
            it->second.pop_front();
        } else if (fallback) {
            a = fallback(requests.last());
        } else {
            a = {404, "{}"};
        }
        if (a.tempoEsgotado)
            throw EHttpTimeout(QStringLiteral("Tempo limite de comunicação excedido."), 0, "Operation timed out");
        if (a.noAnswer())
            throw EHttpError(QStringLiteral("Falha na comunicação: conexão recusada"), 0, "Connection refused");
        THttpResponse r;
        r.status = a.status;
        r.body = a.body;
        return r;
    }

private:
    std::map<QByteArray, std::deque<TScripted>> m_scripts;
};

// The events of every analytics batch posted through t, in order.
inline std::vector<nlohmann::ordered_json> EventosAnalyticsEnviados(const TFakeTransport& t)
{
    std::vector<nlohmann::ordered_json> eventos;
    for (const auto& r : t.requests) {
        const nlohmann::ordered_json lote = nlohmann::ordered_json::parse(r.body.toStdString());
        for (const nlohmann::ordered_json& e : lote["batch"])
            eventos.push_back(e);
    }
    return eventos;
}

// A client dataset as an apply sees it; records what the apply did to it.
class TDataSetFalso : public IApplyDataSet
{
public:
    TDataSetFalso(QString provider, int changes = 1) : provider(std::move(provider)), changes(changes) {}
    QString ProviderName() const override { return provider; }
    bool Active() const override { return active; }
    void CheckBrowseMode() override {}
    QList<IApplyDataSet*> Dependencies() const override { return dependencies; }
    int DetailsCount() const override { return int(details.size()); }
    IApplyDataSet* GetDetail(int i) const override { return details[i]; }
    int ChangeCount() const override { return changes; }
    QByteArray Delta() const override { return provider.toUtf8(); }
    void DoBeforeMasterApplyUpdates() override {}
    void DoAfterMasterApplyUpdates() override { ++afterMaster; }
    void DoBeforeApplyUpdates(QByteArray& owner) override { owner += ownerSuffix; }
    void DoAfterApplyUpdates(const QByteArray& owner) override { afterOwner = owner; }
    void Reconcile(const QByteArray& r) override { reconciled.append(r); }

    QString provider;
    int changes;
    bool active = true;
    QByteArray ownerSuffix; // what the dataset's own hook adds to the owner data
    QList<IApplyDataSet*> dependencies, details;
    QList<QByteArray> reconciled;
    QByteArray afterOwner;
    int afterMaster = 0;
};
