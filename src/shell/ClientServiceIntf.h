#pragma once

#include "shell/DataSnapServiceIntf.h"

#include <QString>

struct TVersion
{
    bool Updated = false;
    QString DownloadURL;
};

// The application server's update service; the client calls only CheckUpdate.
class IClient
{
public:
    static constexpr const char* IID = "{5D1CFB0B-93AD-4534-BBF0-529995C0DAF8}";
    virtual ~IClient() = default;
    virtual TServiceCustomAnswer Version() = 0;
    virtual TVersion CheckUpdate(const QString& Version) = 0;
    virtual TServiceCustomAnswer Download() = 0;
};
