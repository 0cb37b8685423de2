#pragma once

#include "platform/Exception.h"

// A failure of the SMTP client: the server's reply (its code and text) or a transport failure
// (code 0: no connection, DNS, TLS, a dropped connection), with a Portuguese message.
class ESMTPErro : public Exception
{
public:
    ESMTPErro(const QString& message, int codigo, bool autenticando)
        : Exception(message), m_codigo(codigo), m_autenticando(autenticando)
    {
    }
    [[noreturn]] void raise() const override { throw *this; }

    // The server's reply code; 0 for a transport failure.
    int Codigo() const { return m_codigo; }
    // The failure came after the client started to authenticate.
    bool Autenticando() const { return m_autenticando; }

private:
    int m_codigo;
    bool m_autenticando;
};
