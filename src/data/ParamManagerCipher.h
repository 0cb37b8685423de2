#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>

ZINVO_DECLARE_EXCEPTION(EParamManagerCipherKeyNotSet, Exception)

// Enciphers the 8-bit (Windows-1252) text of settings stored encrypted. Replaceable per manager.
class TParamManagerCipher
{
public:
    virtual ~TParamManagerCipher() = default;
    virtual QString ClassName() const = 0;
    virtual QByteArray DecodeString(const QByteArray& value) const = 0;
    virtual QByteArray EncodeString(const QByteArray& value) const = 0;
};

// Byte-wise keyed shift; the output has as many bytes as the input (zero bytes included). Kept
// because the values already stored by every installation are in this form.
class TDefaultCipher : public TParamManagerCipher
{
public:
    QString ClassName() const override;
    QByteArray DecodeString(const QByteArray& value) const override;
    QByteArray EncodeString(const QByteArray& value) const override;
};

// The deployment's key (a braced GUID text), shared by every installation that must read the
// stored values. Empty until the program sets it at start-up; an empty key makes every use of an
// encrypted setting raise EParamManagerCipherKeyNotSet.
QString ParamCipherKey();
void SetParamCipherKey(const QString& key);
