#pragma once

#include <QString>
#include <exception>

// Root of the system's exceptions: a message for the user (Portuguese), kept as QString and as UTF-8
// for what().
class Exception : public std::exception
{
public:
    explicit Exception(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    ~Exception() override = default;

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // Lets a catch site rethrow a copy of the right dynamic type.
    [[noreturn]] virtual void raise() const { throw *this; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A class of exception that names its own base, so derived classes are one line each.
#define ZINVO_DECLARE_EXCEPTION(Name, Base)                                                        \
    class Name : public Base                                                                       \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
        [[noreturn]] void raise() const override { throw *this; }                                  \
    };

// Errors of the platform stand-ins (dataset, packets, files); programming errors are asserts.
ZINVO_DECLARE_EXCEPTION(EDatabaseError, Exception)
ZINVO_DECLARE_EXCEPTION(EConvertError, Exception)
ZINVO_DECLARE_EXCEPTION(EPacketError, Exception)
// A broken call contract caught in a release build, where the assertion is off.
ZINVO_DECLARE_EXCEPTION(EAssertionFailed, Exception)
