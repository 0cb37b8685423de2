#pragma once

#include "platform/Exception.h"

// A call the server refuses, with the exception class name the client's error decoding reads
// ("EValidationError" reaches the user as a validation message) and the HTTP status.
class EServiceError : public Exception
{
public:
    EServiceError(const QString& message, QByteArray className = "EValidationError", int status = 500)
        : Exception(message), m_className(std::move(className)), m_status(status) {}
    [[noreturn]] void raise() const override { throw *this; }
    const QByteArray& className() const { return m_className; }
    int status() const { return m_status; }

private:
    QByteArray m_className;
    int m_status;
};
