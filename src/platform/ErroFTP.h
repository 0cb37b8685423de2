#pragma once

#include "platform/Exception.h"

// A failure of the FTP client: a socket failure (no connection, DNS, a dropped connection, a
// timeout) or an error reply of the server (its code and text), with a Portuguese message.
class EFTPErro : public Exception
{
public:
    enum class TTipo { Socket, Resposta };

    EFTPErro(const QString& message, TTipo tipo, int codigo = 0) : Exception(message), m_tipo(tipo), m_codigo(codigo) {}
    [[noreturn]] void raise() const override { throw *this; }

    TTipo Tipo() const { return m_tipo; }
    bool Socket() const { return m_tipo == TTipo::Socket; }
    // The server's reply code; 0 for a socket failure or when unknown.
    int Codigo() const { return m_codigo; }

private:
    TTipo m_tipo;
    int m_codigo;
};
