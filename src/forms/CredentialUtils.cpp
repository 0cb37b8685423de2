/*
 * Saves, reads and deletes one login through a replaceable credential store, under a target name
 * shared by the whole process. The name must be set first: without it the three operations log a
 * warning and return false. Each fetches the name, then the store, and passes the outcome to a
 * common step that logs errors and copies them to the caller.
 */
#include "forms/CredentialUtils.h"

#include "data/Log.h"
#include "forms/KeychainCredentialStore.h"

#include <QMutex>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace {

struct TState
{
    // Guards both fields below. It is not recursive, so TargetName and Store must not be called
    // while it is held; the operations call them one after the other.
    QMutex lock;
    QString targetName;
    std::shared_ptr<ICredentialStore> store;
};

TState& state()
{
    static TState s;
    return s;
}

// The target name, or an empty text after logging why there is none.
QString configuredTarget(QString* error)
{
    const QString target = TCredentialUtils::TargetName();
    if (target.isEmpty()) {
        const QString msg = u"Chave para armazenar as credenciais não foi configurada"_s;
        TLog::Warning(msg);
        if (error)
            *error = msg;
    }
    return target;
}

bool report(const TCredentialStoreResult& result, QString* error)
{
    // Only csError counts as failure. csNotFound passes, so deleting a login that isn't there
    // succeeds.
    if (result.Status == TCredentialStatus::csError) {
        TLog::Warning(result.Error);
        if (error)
            *error = result.Error;
        return false;
    }
    return true;
}

} // namespace

QString TCredentialUtils::TargetName()
{
    QMutexLocker lock(&state().lock);
    return state().targetName;
}

void TCredentialUtils::SetTargetName(const QString& targetName)
{
    QMutexLocker lock(&state().lock);
    state().targetName = targetName;
}

std::shared_ptr<ICredentialStore> TCredentialUtils::Store()
{
    QMutexLocker lock(&state().lock);
    // The keychain store is created on first demand, and again after SetStore is given null.
    // Callers get shared ownership, so a store replaced meanwhile lives until their call ends.
    if (!state().store)
        state().store = std::make_shared<TKeychainCredentialStore>();
    return state().store;
}

void TCredentialUtils::SetStore(std::shared_ptr<ICredentialStore> store)
{
    QMutexLocker lock(&state().lock);
    state().store = std::move(store);
}

bool TCredentialUtils::WriteCredentials(const ISecureString& Username, const ISecureString& Password,
                                        QString* Error)
{
    const QString target = configuredTarget(Error);
    if (target.isEmpty())
        return false;
    return report(Store()->Write(target, Username, Password), Error);
}

bool TCredentialUtils::ReadCrentials(std::shared_ptr<ISecureString>& Username,
                                     std::shared_ptr<ISecureString>& Password, QString* Error)
{
    const QString target = configuredTarget(Error);
    if (target.isEmpty())
        return false;
    // Read into locals, so the caller's pointers change only on success.
    std::shared_ptr<ISecureString> user;
    std::shared_ptr<ISecureString> pass;
    const TCredentialStoreResult result = Store()->Read(target, user, pass);
    // When nothing is saved the result is false with Error left untouched, which tells it from a
    // failure.
    if (!report(result, Error) || result.Status == TCredentialStatus::csNotFound)
        return false;
    // On success neither output is null: a missing part becomes an empty secure string.
    Username = user ? user : NewSecureString(QString());
    Password = pass ? pass : NewSecureString(QString());
    return true;
}

bool TCredentialUtils::DeleteCredentials(QString* Error)
{
    const QString target = configuredTarget(Error);
    if (target.isEmpty())
        return false;
    return report(Store()->Delete(target), Error);
}

TCredentialUtils::TEsquecerSenha TCredentialUtils::EsquecerSenha()
{
    QString error;
    if (DeleteCredentials(&error))
        return {true, u"Senha esquecida com sucesso."_s};
    return {false, u"Não foi possível esquecer a senha.\r\n\r\n%1"_s.arg(error)};
}
