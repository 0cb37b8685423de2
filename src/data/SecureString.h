#pragma once

#include <QString>
#include <memory>

// A user name or password kept in memory; its characters are overwritten when it is released.
class ISecureString
{
public:
    virtual ~ISecureString() = default;
    virtual QString Data() const = 0;
    virtual int Length() const = 0;
};

class TSecureString : public ISecureString
{
public:
    explicit TSecureString(QString data);
    ~TSecureString() override;
    TSecureString(const TSecureString&) = delete;
    TSecureString& operator=(const TSecureString&) = delete;

    QString Data() const override { return FData; }
    int Length() const override { return int(FData.size()); }

private:
    QString FData;
};

// Pass the text with std::move: the only copy then lives in the secure string.
std::shared_ptr<ISecureString> NewSecureString(QString data);

// Overwrites the characters of text with zeros (its length stays), unless its buffer is a constant or
// still shared with another holder (who would see the zeros too). Returns whether it did.
bool WipeString(QString& text);
