#pragma once

#include "ServerSettings.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <map>
#include <memory>
#include <optional>

// The web API's file storage: the API hands out signed addresses under "<web>/storage/", good
// for one method and a few minutes, that take the PUT of a file and serve its GET without the
// API's token. Files are kept per customer schema in "<data dir>/storage" (in memory without a
// data dir). A missing, wrong or expired signature is refused as a bucket refuses it: 403 with
// "<Code>AccessDenied</Code>".
class TFileStorage
{
public:
    static constexpr qint64 ValiditySeconds = 900;

    // The data dir and the signing key are read from the settings when used.
    explicit TFileStorage(const TServerSettings& settings);

    // A new stored name for a category ("integration", "attachment") and an extension (1 to 10
    // letters or digits); nullopt for anything else.
    std::optional<QString> newName(const QString& category, const QString& extension) const;
    // Whether name is one newName could give, of that category.
    static bool validName(const QString& name, const QString& category = {});
    // The signed path (after "<web>/") for method ("PUT", "GET") on the schema's file.
    QString signedPath(const QByteArray& method, const QString& schema, const QString& name, qint64 now) const;

    struct TAnswer
    {
        int status = 200;
        QByteArray contentType;
        std::shared_ptr<const QByteArray> body;
    };
    // A request to "storage/<schema>/<name>" with its query's "expira" and "assinatura".
    TAnswer handle(const QByteArray& method, const QString& schema, const QString& name, const QString& expires,
                   const QString& signature, const QByteArray& body, qint64 now);

    static QByteArray accessDeniedBody();
    // A stored file of the schema, for the API's own processes; null when there is none.
    std::shared_ptr<const QByteArray> read(const QString& schema, const QString& name) const;

private:
    QByteArray signature(const QByteArray& method, const QString& schema, const QString& name, qint64 expires) const;
    QString filePath(const QString& schema, const QString& name) const;

    QString dir() const;

    const TServerSettings& m_settings;
    mutable QMutex m_mutex;
    std::map<QString, std::shared_ptr<const QByteArray>> m_memory; // "schema/name", without a data dir
};
