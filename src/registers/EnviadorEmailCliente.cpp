/*
 * Sends one message per recipient entry on a worker thread and reports progress to handlers that
 * run on the main thread. run() wraps Execute(), which checks the settings, fills the copies,
 * connects, passes the entries in order to EnviarPara and closes through Encerrar. The counters
 * and last texts are handed to the handlers without a lock, because the worker waits meanwhile. A
 * handler's exception travels as TErroDoManipulador, which keeps it apart from the sender's own
 * failures. Sender, server and recipients must be set before the thread starts.
 */
#include "registers/EnviadorEmailCliente.h"

#include "data/ParamManager.h"
#include "platform/Exception.h"
#include "registers/EmailUtils.h"
#include "registers/SMTPUtils.h"
#include "shell/ui/ThreadPrincipal.h"

#include <cassert>

using namespace Qt::StringLiterals;

namespace {

// Rethrows the stored exception to pick its text by type. A TErroDoManipulador would fall to the
// last case and lose its text, so falhou unwraps it first.
QString enviadorMensagem(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Exception& x) {
        return x.message();
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return u"Erro desconhecido."_s;
    }
}

QString enviadorListaTexto(const std::vector<TEnderecoSMTP>& lista)
{
    QStringList r;
    // An entry with a name reads "Name <address>", one without is the bare address. The
    // two-argument arg() fills both places at once, so a "%2" inside a name stays as typed.
    for (const auto& e : lista)
        r << (e.Nome.isEmpty() ? e.Endereco : u"%1 <%2>"_s.arg(e.Nome, e.Endereco));
    return r.join(u", "_s);
}

// An exception raised by a handler, carried back into the worker.
struct TErroDoManipulador
{
    std::exception_ptr Erro;
};

} // namespace

TEnviadorEmailCliente::TEnviadorEmailCliente(QObject* parent) : QThread(parent)
{
    // The thread object lives on the main thread, so this runs there once the run is over.
    connect(this, &QThread::finished, this, [this] {
        // Read before the handler runs, so a change the handler makes to the flag no longer
        // counts. The sender is released even when the handler raises.
        const bool liberar = m_freeOnTerminate;
        try {
            if (OnTerminate)
                OnTerminate();
        } catch (...) {
            if (liberar)
                deleteLater();
            throw;
        }
        if (liberar)
            deleteLater();
    });
}

TEnviadorEmailCliente::~TEnviadorEmailCliente()
{
    // The worker uses the members below, so it must have ended before they are destroyed. For a
    // thread never started this returns at once.
    wait();
    if (m_smtp.Conectado())
        m_smtp.Desconectar();
}

void TEnviadorEmailCliente::SetRemetenteEndereco(const QString& Endereco)
{
    // Raises before the assignment, so a refused address leaves the previous one in place.
    ValidarEmails(Endereco);
    m_mensagem.Remetente.Endereco = Endereco.trimmed();
}

void TEnviadorEmailCliente::Sincronizar(const std::function<void()>& f)
{
    try {
        TThreadPrincipal::Executar(f);
    } catch (...) {
        // Wrapped so that the worker's catch blocks can tell a handler's exception from a failure
        // of the sending itself.
        throw TErroDoManipulador{std::current_exception()};
    }
}

void TEnviadorEmailCliente::Log(const QString& Texto)
{
    m_ultimoLog = Texto;
    Sincronizar([this] {
        if (OnLog)
            OnLog(m_ultimoLog);
    });
}

void TEnviadorEmailCliente::Erro(const QString& Texto)
{
    m_ultimoErro = Texto;
    Sincronizar([this] {
        // Set before the handlers are called, so they already see Terminated() as true, and it
        // holds even if one of them raises.
        m_terminated = true;
        if (OnLog)
            OnLog(u"Erro: %1"_s.arg(m_ultimoErro));
        if (OnError)
            OnError(m_ultimoErro);
    });
}

bool TEnviadorEmailCliente::AvisarEnvio()
{
    bool cancelar = false;
    Sincronizar([&] {
        if (OnSend)
            OnSend(cancelar, m_enviados, m_falhas);
    });
    return cancelar;
}

void TEnviadorEmailCliente::run()
{
    try {
        Execute();
    } catch (const TErroDoManipulador& e) {
        // Unwrapped, so FatalException() gives the handler's own exception. It is not passed to
        // OnError.
        m_fatal = e.Erro;
    } catch (...) {
        m_fatal = std::current_exception();
        // The sender's own failure (an invalid Cc or Bcc entry) is told like its other errors.
        try {
            // A handler raising here is ignored: m_fatal keeps the first cause, and no exception
            // may leave run(), which would end the program.
            Erro(enviadorMensagem(m_fatal));
        } catch (...) {
        }
    }
}

void TEnviadorEmailCliente::Execute()
{
    assert(!m_smtp.Conectado());
    // Erro returns unless a handler raises, so a sender with no address, no server and no
    // recipients reports all three before the run stops below.
    if (m_mensagem.Remetente.Endereco.isEmpty())
        Erro(u"Endereço do remetente não especificado."_s);
    if (m_smtp.Host.trimmed().isEmpty())
        Erro(u"Servidor para envio de e-mails não configurado."_s);
    if (m_destinatarios.Enderecos.Count() == 0)
        Erro(u"Nenhum destinatário especificado."_s);
    if (m_terminated)
        return;

    // With individual texts the body is built for each recipient in the loop instead.
    if (!m_textoIndividual)
        MontarCorpo();
    m_mensagem.Copia.clear();
    m_mensagem.CopiaOculta.clear();
    for (const auto& [lista, destino] : {std::pair{&m_destinatarios.Copia, &m_mensagem.Copia},
                                         std::pair{&m_destinatarios.CopiaOculta, &m_mensagem.CopiaOculta}})
        for (const TDestinatario& d : lista->Lista) {
            // Checked before connecting, so an invalid copy address ends the run with nothing
            // sent. One entry may hold several addresses; each becomes its own copy under the
            // entry's name.
            ValidarEmails(d.Enderecos);
            for (const QString& e : SepararEmails(d.Enderecos))
                destino->push_back({e, d.Nome});
        }

    m_enviados = 0;
    m_falhas = 0;
    try {
        bool conectado = true;
        Log(u"Conectando ao servidor %1:%2..."_s.arg(m_smtp.Host).arg(m_smtp.Porta));
        try {
            TSMTPUtils::Conectar(m_smtp);
        } catch (const TErroDoManipulador&) {
            throw;
        } catch (...) {
            // A failed connection counts as one failure, whatever the number of recipients.
            const QString motivo = enviadorMensagem(std::current_exception());
            m_smtp.Desconectar();
            ++m_falhas;
            conectado = false;
            Erro(u"Erro ao conectar ao servidor: %1"_s.arg(motivo));
        }
        // Without a connection nothing is sent, even when no handler ended the run.
        if (conectado && !AvisarEnvio()) {
            for (const TDestinatario& d : std::as_const(m_destinatarios.Enderecos.Lista)) {
                if (m_textoIndividual) {
                    m_html = d.Texto;
                    MontarCorpo();
                }
                if (EnviarPara(d))
                    break;
            }
        }
    } catch (...) {
        Encerrar();
        throw;
    }
    Encerrar();
}

void TEnviadorEmailCliente::MontarCorpo()
{
    // Runs once per recipient with individual texts: the first HTML body fills m_texto with the
    // notice, and later ones find it already set. A plain text given by the caller is kept.
    if (m_texto.isEmpty() && !m_html.isEmpty())
        m_texto = TextoSemHTML;
    m_mensagem.Texto = m_texto;
    m_mensagem.HTML = m_html;
    // Emptied first, or repeated calls would pile up the same images.
    m_mensagem.Imagens.clear();
    for (const THTMLFile& f : m_imagens)
        m_mensagem.Imagens.push_back({f.FileName, f.ContentID});
    m_mensagem.Anexos = m_anexos;
}

bool TEnviadorEmailCliente::EnviarPara(const TDestinatario& d)
{
    // A failure is logged and counted, and the progress told, as after a message sent.
    const auto falhou = [this](const std::exception_ptr& e) {
        QString motivo;
        try {
            std::rethrow_exception(e);
        } catch (const TErroDoManipulador& h) {
            motivo = enviadorMensagem(h.Erro);
        } catch (...) {
            motivo = enviadorMensagem(e);
        }
        // Log and AvisarEnvio can raise TErroDoManipulador again; that one leaves EnviarPara and
        // ends the run.
        Log(u"Erro ao enviar mensagem: "_s + motivo);
        ++m_falhas;
        return AvisarEnvio();
    };
    try {
        // Only the recipients change between messages; the copies filled by Execute stay.
        m_mensagem.Para.clear();
        for (const QString& e : SepararEmails(d.Enderecos))
            m_mensagem.Para.push_back({e, d.Nome});
        Log(u"Enviando mensagem para: "_s + enviadorListaTexto(m_mensagem.Para));
        m_smtp.Enviar(m_mensagem);
    } catch (...) {
        return falhou(std::current_exception());
    }
    // The success's log line, its notice and the progress in one visit to the main thread, in that
    // order: each visit waits for the main thread to be scheduled, and the peer idles meanwhile. A
    // handler that raises stops the visit where the separate calls would have stopped.
    m_ultimoLog = u"Mensagem enviada com sucesso!"_s;
    // Records how far the visit got, so that after an exception the worker knows which handler
    // raised it.
    enum { antesDoLog, antesDoSucesso, antesDoAviso, concluido } passo = antesDoLog;
    bool cancelar = false;
    std::exception_ptr erro;
    TThreadPrincipal::Executar([&] {
        try {
            if (OnLog)
                OnLog(m_ultimoLog);
            passo = antesDoSucesso;
            ++m_enviados;
            m_ultimoEnviado = d.Enderecos;
            if (OnSendSuccess)
                OnSendSuccess(m_ultimoEnviado);
            passo = antesDoAviso;
            if (OnSend)
                OnSend(cancelar, m_enviados, m_falhas);
            passo = concluido;
        } catch (...) {
            // Kept here instead of going through Sincronizar, because the decision below needs
            // both the exception and the step.
            erro = std::current_exception();
        }
    });
    if (!erro)
        return cancelar;
    // A raising progress handler ends the run; the other two make the message a failure.
    if (passo == antesDoAviso)
        throw TErroDoManipulador{erro};
    return falhou(std::make_exception_ptr(TErroDoManipulador{erro}));
}

void TEnviadorEmailCliente::Encerrar()
{
    m_mensagem.Limpar();
    m_destinatarios.Clear();
    // Encerrar also runs while Execute is passing on an exception, so a failing disconnect is only
    // logged, and a handler raising on that log line is ignored. Otherwise it would replace the
    // first error.
    try {
        m_smtp.Desconectar();
    } catch (...) {
        try {
            Log(u"Erro ao desconectar do servidor: "_s + enviadorMensagem(std::current_exception()));
        } catch (...) {
        }
    }
}

TEnviadorEmailCliente* CriarEnviadorEmail() { return CriarEnviadorEmail(GetParamManager()); }

TEnviadorEmailCliente* CriarEnviadorEmail(const TParamManager& Params)
{
    auto* e = new TEnviadorEmailCliente;
    e->SetFreeOnTerminate(true);
    try {
        TSMTPUtils::Configurar(e->SMTP(), Params);
        e->SetRemetenteEndereco(TSMTPUtils::ObterEnderecoRemetente(Params));
        e->SetRemetenteNome(TSMTPUtils::ObterNomeRemetente(Params));
    } catch (...) {
        // The thread never started, so its finished signal will not free the sender; it is deleted
        // here.
        e->Terminate();
        delete e;
        throw;
    }
    return e;
}
