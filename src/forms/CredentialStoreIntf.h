#pragma once

#include "data/SecureString.h"

#include <QString>
#include <memory>

enum class TCredentialStatus { csOk, csNotFound, csError };

struct TCredentialStoreResult
{
    TCredentialStatus Status = TCredentialStatus::csOk;
    // With csError: a Portuguese text for the user and the log; never holds the secret.
    QString Error;

    bool Ok() const { return Status == TCredentialStatus::csOk; }
};

// Where the saved login lives: one user name and password per target name (the server address).
class ICredentialStore
{
public:
    virtual ~ICredentialStore() = default;

    // csNotFound leaves the outputs untouched.
    virtual TCredentialStoreResult Read(const QString& targetName, std::shared_ptr<ISecureString>& userName,
                                        std::shared_ptr<ISecureString>& password) = 0;
    // Replaces what the target held.
    virtual TCredentialStoreResult Write(const QString& targetName, const ISecureString& userName,
                                         const ISecureString& password) = 0;
    // csNotFound when the target held nothing.
    virtual TCredentialStoreResult Delete(const QString& targetName) = 0;
};
