#pragma once

#include "forms/CredentialStoreIntf.h"

#include <chrono>

namespace QKeychain { class Job; }

// The saved login in the desktop's secret service (through QtKeychain): one entry per target
// name under the service name, holding the user name and the password. Never falls back to a
// plain file. Each call waits for the service at most the given time.
class TKeychainCredentialStore : public ICredentialStore
{
public:
    static QString DefaultServiceName();

    explicit TKeychainCredentialStore(QString serviceName = DefaultServiceName(),
                                      std::chrono::milliseconds timeout = std::chrono::seconds(30));

    TCredentialStoreResult Read(const QString& targetName, std::shared_ptr<ISecureString>& userName,
                                std::shared_ptr<ISecureString>& password) override;
    TCredentialStoreResult Write(const QString& targetName, const ISecureString& userName,
                                 const ISecureString& password) override;
    TCredentialStoreResult Delete(const QString& targetName) override;

    // "Não foi possível acessar o cofre de senhas do sistema: <detail>"
    static QString AccessError(const QString& detail);

private:
    struct TJobOutcome;
    TJobOutcome run(QKeychain::Job* job) const;

    QString FServiceName;
    std::chrono::milliseconds FTimeout;
};
