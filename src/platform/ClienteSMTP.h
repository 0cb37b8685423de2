#pragma once

#include "platform/MensagemSMTP.h"

#include <QString>
#include <QStringList>

// An SMTP client over libcurl. With TLS on, the connection must be upgraded by STARTTLS (a server
// that does not offer it fails) to TLS 1.2 or newer with the certificate and the host checked.
// Authentication is one SASL mechanism per connection. One connection serves the messages sent
// after Conectar; a dropped one is opened (and authenticated) again by the next message. Not
// thread-safe: one thread uses a client at a time.
class TClienteSMTP
{
public:
    enum class TMecanismo { Nenhum, Login, Plain };

    TClienteSMTP();
    ~TClienteSMTP();
    TClienteSMTP(const TClienteSMTP&) = delete;
    TClienteSMTP& operator=(const TClienteSMTP&) = delete;

    QString Host;
    int Porta = 587;
    bool TLS = false;
    bool Autenticar = false;
    QString Usuario;
    QString Senha;
    // Certificates to trust instead of the system's; empty: the system's.
    QString ArquivoCA;
    int TempoLimiteConexaoMs = 30000;
    int TempoLimiteRespostaMs = 60000;

    // Connects and, with a mechanism other than Nenhum, authenticates with it. False when the
    // server does not offer that mechanism (nothing is left connected). ESMTPErro when the server
    // refuses (its reply) or the transport fails; nothing is left connected then either.
    bool Conectar(TMecanismo mecanismo);
    bool Conectado() const { return m_conectado; }
    // The AUTH mechanisms of the server's last EHLO answer, upper case.
    const QStringList& MecanismosOferecidos() const { return m_mecanismos; }
    // Sends one message over the connection; ESMTPErro when a recipient or the message is refused
    // or the transport fails (the connection is then closed; the next message opens another).
    void Enviar(const TMensagemSMTP& mensagem);
    // Says QUIT and closes; nothing when not connected.
    void Desconectar();

    // The message headers Enviar writes (Date, From, To, Cc, Subject, Message-ID), for tests.
    static QStringList Cabecalhos(const TMensagemSMTP& mensagem);

private:
    struct TEstado;
    void configurar(TMecanismo mecanismo);
    [[noreturn]] void lancar(int resultado);

    void* m_curl = nullptr;
    TEstado* m_estado;
    TMecanismo m_mecanismo = TMecanismo::Nenhum;
    bool m_conectado = false;
    QStringList m_mecanismos;
};
