#include "data/SecureString.h"

#include <openssl/crypto.h>

TSecureString::TSecureString(QString data) : FData(std::move(data)) {}

TSecureString::~TSecureString()
{
    WipeString(FData);
}

std::shared_ptr<ISecureString> NewSecureString(QString data)
{
    return std::make_shared<TSecureString>(std::move(data));
}

bool WipeString(QString& text)
{
    // isDetached() is false for a shared buffer and for text over raw (constant) data.
    if (text.isEmpty() || !text.isDetached())
        return false;
    QChar* chars = text.data(); // does not copy: the buffer is ours alone
    OPENSSL_cleanse(chars, size_t(text.size()) * sizeof(QChar));
    return true;
}
