/*
 * Serves credential reads, writes and deletes from a hash, so code that uses ICredentialStore can
 * run against it. Each call is counted first, then fails if its own failure text is set, and only
 * after that touches the hash.
 */
#pragma once

#include "forms/CredentialStoreIntf.h"

#include <QHash>
#include <QPair>
#include <optional>

// The credential store in memory, with failures on demand.
class TMemoryCredentialStore : public ICredentialStore
{
public:
    QHash<QString, QPair<QString, QString>> entries; // target -> (user, password)
    // An optional that holds a value, even an empty string, makes its operation return csError
    // until it is reset.
    std::optional<QString> failRead, failWrite, failDelete;
    int calls = 0;

    TCredentialStoreResult Read(const QString& targetName, std::shared_ptr<ISecureString>& userName,
                                std::shared_ptr<ISecureString>& password) override
    {
        ++calls;
        if (failRead)
            return {TCredentialStatus::csError, *failRead};
        auto it = entries.constFind(targetName);
        // A missing target leaves both output pointers as the caller passed them.
        if (it == entries.constEnd())
            return {TCredentialStatus::csNotFound, {}};
        userName = NewSecureString(it->first);
        password = NewSecureString(it->second);
        return {};
    }

    TCredentialStoreResult Write(const QString& targetName, const ISecureString& userName,
                                 const ISecureString& password) override
    {
        ++calls;
        if (failWrite)
            return {TCredentialStatus::csError, *failWrite};
        // Writing an existing target replaces its pair.
        entries.insert(targetName, {userName.Data(), password.Data()});
        return {};
    }

    TCredentialStoreResult Delete(const QString& targetName) override
    {
        ++calls;
        if (failDelete)
            return {TCredentialStatus::csError, *failDelete};
        // Deleting the same target twice gives csNotFound the second time.
        return entries.remove(targetName) ? TCredentialStoreResult{}
                                          : TCredentialStoreResult{TCredentialStatus::csNotFound, {}};
    }
};
