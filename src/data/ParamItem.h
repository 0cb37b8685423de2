#pragma once

#include "data/ParamManagerTypes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QIODevice;
class TParamManager;

// One registered setting. The base class is the store of session settings: the value lives in
// memory, company and user are ignored, nothing outlives the process. Persistent stores override
// the Do* operations. Every accessor holds the manager's monitor, so any thread may use them.
class TParamItem
{
public:
    explicit TParamItem(TParamManager& manager);
    virtual ~TParamItem();
    TParamItem(const TParamItem&) = delete;
    TParamItem& operator=(const TParamItem&) = delete;

    // For the manager's current company. Encrypted settings are deciphered; a setting never
    // stored reads its default.
    QVariant GetValue() const;
    QVariant Value() const { return GetValue(); }
    // Raises EValidationError when an encrypted value cannot be enciphered or stored losslessly;
    // nothing is stored then.
    void SetValue(const QVariant& value);

    // Typed views of Value; a value that does not convert raises EConvertError.
    int AsInteger() const;
    void SetAsInteger(int value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QString AsString() const;
    void SetAsString(const QString& value);
    double AsFloat() const;
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);

    QVariant ValueByCompany(const QVariant& companyId) const;
    // Writes as if companyId were the manager's company; the manager's company is back as it
    // was when this returns, also when the store raised.
    void SetValueByCompany(const QVariant& companyId, const QVariant& value);

    // Text (blob) values of the server store; never enciphered.
    QString BlobAsString() const;
    void SetBlobAsString(const QString& text);
    QString BlobAsStringByCompany(const QVariant& companyId) const;
    void SetBlobAsStringByCompany(const QVariant& companyId, const QVariant& value);
    virtual void SaveToStream(QIODevice& stream);
    virtual void LoadFromStream(QIODevice& stream);
    virtual void SetBlobNull();

    TParamManager& ParamManager() const { return m_manager; }
    const QString& ParamName() const { return m_paramName; }
    const QVariant& DefaultValue() const { return m_defaultValue; }
    TParamSystemScope SystemScope() const { return m_systemScope; }
    TParamEncryption Encryption() const { return m_encryption; }

protected:
    virtual QString DoGetBlobAsString(const QVariant& companyId) const;
    virtual QVariant DoGetValue(const QString& name, const QVariant& companyId) const;
    // The value already sits in StoredValue(); `value` is the same.
    virtual void DoSetValue(const QString& name, const QVariant& value);
    virtual void DoSetBlobAsString(const QVariant& companyId, const QString& text);
    // Removes what is stored under `name`: an encrypted setting clears the plain value an older
    // client stored under its plain name once the enciphered one is written. Base: nothing.
    virtual void DoClearValue(const QString& name);

    // The last value written (the enciphered text for encrypted settings); Null until written.
    const QVariant& StoredValue() const { return m_value; }
    // Raises the user's error for a value this store cannot keep (reason in Portuguese).
    [[noreturn]] void RaiseNotStorable(const QString& reason) const;

private:
    friend class TParamManager;

    QString EncodeText(const QString& text) const;
    QString DecodeText(const QString& text) const;

    TParamManager& m_manager;
    QString m_paramName;
    QVariant m_defaultValue;
    TParamSystemScope m_systemScope = TParamSystemScope::ssGlobal;
    TParamEncryption m_encryption = TParamEncryption::peEncryptionOff;
    QVariant m_value;
};
