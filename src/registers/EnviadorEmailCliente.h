#pragma once

#include "platform/ClienteSMTP.h"
#include "platform/MensagemSMTP.h"
#include "registers/DestinatariosEmail.h"
#include "registers/EventosEnviadorEmail.h"
#include "registers/HTMLFile.h"

#include <QStringList>
#include <QThread>
#include <atomic>
#include <exception>
#include <vector>

class TParamManager;

// Sends one text to a list of recipients over SMTP on a worker thread: one message per
// Enderecos entry, the same Cc and Bcc on each. Progress, successes, log lines and errors reach
// the handlers on the main thread, while the worker waits; an exception a handler raises goes
// back into the worker and ends the run. OnTerminate runs on the main thread after the run; a
// sender made by CriarEnviadorEmail frees itself then.
class TEnviadorEmailCliente : public QThread
{
    Q_OBJECT

public:
    static inline const QString TextoSemHTML =
        QStringLiteral("Um leitor de e-mails com suporte a HTML é necessário para ver esta mensagem.");

    explicit TEnviadorEmailCliente(QObject* parent = nullptr);
    ~TEnviadorEmailCliente() override;

    TOnError OnLog;
    TOnSendEvent OnSend;
    TOnError OnError;
    TOnSendSuccess OnSendSuccess;
    std::function<void()> OnTerminate;

    QString RemetenteNome() const { return m_mensagem.Remetente.Nome; }
    void SetRemetenteNome(const QString& Nome) { m_mensagem.Remetente.Nome = Nome; }
    QString RemetenteEndereco() const { return m_mensagem.Remetente.Endereco; }
    // EValidationError "Endereço de e-mail inválido." for an invalid or empty address.
    void SetRemetenteEndereco(const QString& Endereco);
    TDestinatariosEmail& Destinatarios() { return m_destinatarios; }
    QString Assunto() const { return m_mensagem.Assunto; }
    void SetAssunto(const QString& Assunto) { m_mensagem.Assunto = Assunto; }
    QString HTML() const { return m_html; }
    void SetHTML(const QString& HTML) { m_html = HTML; }
    QString Texto() const { return m_texto; }
    void SetTexto(const QString& Texto) { m_texto = Texto; }
    bool TextoIndividual() const { return m_textoIndividual; }
    void SetTextoIndividual(bool Valor) { m_textoIndividual = Valor; }
    int Falhas() const { return m_falhas; }
    int Enviados() const { return m_enviados; }
    TClienteSMTP& SMTP() { return m_smtp; }

    void Anexar(const QString& Arquivo) { m_anexos << Arquivo; }
    void AddHTMLFile(const QString& FileName, const QString& ContentID) { m_imagens.push_back({FileName, ContentID}); }

    bool FreeOnTerminate() const { return m_freeOnTerminate; }
    void SetFreeOnTerminate(bool Valor) { m_freeOnTerminate = Valor; }
    bool Terminated() const { return m_terminated; }
    void Terminate() { m_terminated = true; }
    // The exception that ended the run (a handler's, or the sender's own); null when none.
    std::exception_ptr FatalException() const { return m_fatal; }
    // The text of the last Error step; empty when none ran.
    QString UltimoErro() const { return m_ultimoErro; }

protected:
    void run() override;

private:
    void Execute();
    // Runs f on the main thread and waits; rethrows what f raised.
    void Sincronizar(const std::function<void()>& f);
    void Log(const QString& Texto);
    void Erro(const QString& Texto);
    bool AvisarEnvio();
    void MontarCorpo();
    // True when the progress handler cancelled the run after this message.
    bool EnviarPara(const TDestinatario& Destinatario);
    void Encerrar();

    TClienteSMTP m_smtp;
    TMensagemSMTP m_mensagem;
    TDestinatariosEmail m_destinatarios;
    QStringList m_anexos;
    std::vector<THTMLFile> m_imagens;
    QString m_html;
    QString m_texto;
    bool m_textoIndividual = false;
    int m_enviados = 0;
    int m_falhas = 0;
    bool m_cancelar = false;
    bool m_freeOnTerminate = false;
    std::atomic<bool> m_terminated{false};
    std::exception_ptr m_fatal;
    QString m_ultimoErro;
    QString m_ultimoLog;
    QString m_ultimoEnviado;
};

// A sender filled from the settings (server, login, sender's name and address), not started, set
// to free itself when its run ends. What fails here goes to the caller, and no sender is left.
TEnviadorEmailCliente* CriarEnviadorEmail();
TEnviadorEmailCliente* CriarEnviadorEmail(const TParamManager& Params);
