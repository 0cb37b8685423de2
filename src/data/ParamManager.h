#pragma once

#include "data/CustomRemoteParams.h"
#include "data/ParamItem.h"
#include "data/ParamManagerTypes.h"

#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TParamManagerCipher;

// Every setting of the client by name: registered once at start-up with a default, a scope, a
// persistence and an encryption flag, then read and written from anywhere. Names are at most
// 30 characters and case-insensitive. The manager owns the items and the remote store.
class TParamManager
{
public:
    static constexpr int MaxParamNameLength = 30;

    TParamManager();
    ~TParamManager();
    TParamManager(const TParamManager&) = delete;
    TParamManager& operator=(const TParamManager&) = delete;

    // Raises Exception for a name over 30 characters and EParamAlreadyRegistered for a name
    // taken in any case; the item is not added then. Registration takes no lock: it happens on
    // the main thread during start-up.
    TParamItem& RegisterParam(const QString& paramName, const QVariant& defaultValue,
                              TParamSystemScope systemScope, TParamPersistenceScope persistenceScope,
                              TParamEncryption encryption = TParamEncryption::peEncryptionOff);
    // Raises EParamNotFound.
    TParamItem& ParamByName(const QString& paramName) const;
    bool HasParam(const QString& paramName) const;
    QVariant GetParamValue(const QString& paramName) const;
    // The value of a registered setting; padrao while none of that name is registered.
    QVariant ValorOuPadrao(const QString& paramName, const QVariant& padrao = {}) const;
    void SetParamValue(const QString& paramName, const QVariant& value);

    // Asks the remote store to reload; nothing while there is none.
    void Refresh();

    // APPDATA when set, else $XDG_CONFIG_HOME (default ~/.config); then AppDataCompanyFolder when
    // set and the program's name, each with a trailing "/". Created when missing (else Exception).
    QString AppDataFolder() const;
    static QString BaseAppDataFolder();

    QString AppDataCompanyFolder() const;
    void SetAppDataCompanyFolder(const QString& folder);
    // The program's file name without folder and extension; tests may set another.
    QString ProgramName() const;
    void SetProgramName(const QString& name);

    std::shared_ptr<const TParamManagerCipher> Cipher() const;
    void SetCipher(std::shared_ptr<const TParamManagerCipher> cipher);

    // Current company (GUID text) and user; company-scoped reads and writes use CompanyID unless a
    // call names another company.
    QVariant CompanyID() const;
    void SetCompanyID(const QVariant& companyId);
    QVariant UserID() const;
    void SetUserID(const QVariant& userId);

    // Set once at start-up, before the first server-stored setting is registered.
    void SetRemoteParamsClass(TCustomRemoteParamsClass remoteParamsClass);
    // Whether server-stored settings can be registered (a store or its class is set).
    bool HasRemoteParams() const { return m_remoteParams || m_remoteParamsClass; }
    // Null until the first server-stored setting is registered.
    TCustomRemoteParams* RemoteParams() const { return m_remoteParams.get(); }

    // The re-entrant lock every item accessor holds.
    QRecursiveMutex& Monitor() const { return m_monitor; }

private:
    // Fields other threads read while the main thread may change them.
    template <typename T> T readLocked(const T& field) const
    {
        QMutexLocker lock(&m_monitor);
        return field;
    }
    template <typename T> void writeLocked(T& field, T value)
    {
        QMutexLocker lock(&m_monitor);
        field = std::move(value);
    }

    mutable QRecursiveMutex m_monitor;
    QString m_appDataCompanyFolder;
    QString m_programName;
    std::shared_ptr<const TParamManagerCipher> m_cipher;
    QVariant m_companyId;
    QVariant m_userId;
    TCustomRemoteParamsClass m_remoteParamsClass;
    // Declared before the items, so the items (which may point into it) go first.
    std::unique_ptr<TCustomRemoteParams> m_remoteParams;
    std::vector<std::unique_ptr<TParamItem>> m_items;
    QHash<QString, TParamItem*> m_byName; // case-folded name
    // The name as registered, which is how nearly every caller spells it: found without folding.
    QHash<QString, TParamItem*> m_bySpelling;
    TParamItem* find(const QString& paramName) const;
};

// The process-wide manager, made on the first call (on the main thread during start-up).
TParamManager& GetParamManager();
