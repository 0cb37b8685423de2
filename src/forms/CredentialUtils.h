#pragma once

#include "forms/CredentialStoreIntf.h"

#include <QString>
#include <memory>

// The saved login: the user name and password of one server address, kept in the credential
// store. The session start sets the target name before any other call; while it is empty every
// call logs "Chave para armazenar as credenciais não foi configurada" and fails without touching
// the store. Failures are logged (never the password). Callable from any thread.
class TCredentialUtils
{
public:
    TCredentialUtils() = delete;

    static QString TargetName();
    static void SetTargetName(const QString& targetName);

    // The desktop's secret service (TKeychainCredentialStore) unless another store was set.
    static std::shared_ptr<ICredentialStore> Store();
    // Null restores the default.
    static void SetStore(std::shared_ptr<ICredentialStore> store);

    // A second write for the same target replaces the first. Error (optional) receives the
    // reason of a failure.
    static bool WriteCredentials(const ISecureString& Username, const ISecureString& Password,
                                 QString* Error = nullptr);
    // False for a missing credential (no error then) and on failure; the outputs change only on
    // success.
    static bool ReadCrentials(std::shared_ptr<ISecureString>& Username, std::shared_ptr<ISecureString>& Password,
                              QString* Error = nullptr);
    // True when the credential was deleted or there was none.
    static bool DeleteCredentials(QString* Error = nullptr);

    // "Esquecer Senha": the text to show and whether it reports success ("Senha esquecida com
    // sucesso." only when nothing is left in the store).
    struct TEsquecerSenha
    {
        bool Sucesso = false;
        QString Mensagem;
    };
    static TEsquecerSenha EsquecerSenha();
};
