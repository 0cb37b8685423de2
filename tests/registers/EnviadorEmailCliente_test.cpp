// The sender thread against the loopback SMTP peer: one message per entry, refused and dropped
// messages, cancelling, and the MIME parts as a mail reader sees them.
#include "ParSMTP.h"

#include "data/ValidationError.h"
#include "registers/EnviadorEmailCliente.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A sender for the peer (no login), from the test's own settings, not freeing itself.
struct TEnvioTeste
{
    // The handlers set here capture this, so the object must stay where it was built and not be
    // copied.
    explicit TEnvioTeste(const TParSMTP& par)
    {
        e.SMTP().Host = u"127.0.0.1"_s;
        e.SMTP().Porta = par.Porta();
        e.SMTP().TempoLimiteConexaoMs = 5000;
        e.SetRemetenteEndereco(u"ana@agencia.com.br"_s);
        e.SetRemetenteNome(u"Ana Freitas"_s);
        e.SetAssunto(u"Roteiro da viagem"_s);
        e.SetHTML(u"<html><body><p>Segue o roteiro.</p></body></html>"_s);
        e.OnLog = [this](const QString& t) { log << t; };
        e.OnError = [this](const QString& t) { erros << t; };
        e.OnSendSuccess = [this](const QString& t) { enviados << t; };
        e.OnSend = [this](bool& cancelar, int, int) { cancelar = cancelarNoPrimeiro && ++avisos == 1; };
    }
    // Runs the sender and waits for OnTerminate.
    void executar()
    {
        // OnTerminate is set before the thread starts, so that a run which ends at once is still
        // noticed.
        QEventLoop loop;
        e.OnTerminate = [&] {
            terminou = true;
            loop.quit();
        };
        // Ends the wait after 30 seconds if the sender hangs; terminou then stays false, which is
        // how a test can tell the two endings apart.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        e.start();
        loop.exec();
    }

    TEnviadorEmailCliente e;
    QStringList log, erros, enviados;
    // Set it before executar: the first OnSend call then asks the sender to cancel.
    bool cancelarNoPrimeiro = false;
    int avisos = 0;
    bool terminou = false;
};

// The parts of a received message as a mail reader sees them (Python's email package): one line
// per part, "type|Content-ID|file name|decoded text or size".
QStringList partesMime(const QByteArray& mensagem)
{
    // The walk is depth first, so a multipart line comes before the lines of its parts. Output is
    // split at line breaks, so the text of a part has to fit on one line for the comparison to
    // work.
    QProcess p;
    p.start(u"/usr/bin/python3"_s,
            {u"-c"_s, uR"(import sys, email
from email import policy
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
for p in m.walk():
    t = p.get_content_type()
    if t.startswith('multipart/'):
        print(t); continue
    corpo = p.get_payload(decode=True)
    texto = corpo.decode(p.get_content_charset() or 'utf-8').strip() if t.startswith('text/') else str(len(corpo))
    print('|'.join([t, (p['Content-ID'] or '').strip('<>'), p.get_filename() or '', texto]))
)"_s});
    p.write(mensagem);
    // The script reads its input to the end, so it would wait forever if the channel stayed open.
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Cut at the first blank line, so that a match in the body is not taken for a header.
QByteArray cabecalhos(const QByteArray& mensagem) { return mensagem.left(mensagem.indexOf("\r\n\r\n")); }

} // namespace

TEST(EnviadorEmailCliente, OneMessagePerEntryWithTheSameCopiesAndARefusalDoesNotStopTheOthers)
{
    TParSMTP par({u"--recusar"_s, u"recusado@exemplo.com.br"_s});
    ASSERT_TRUE(par.Pronto());
    TEnvioTeste t(par);
    // Two addresses in one entry, separated by a semicolon, make one message that goes to both.
    t.e.Destinatarios().Enderecos.Add(u"joao@exemplo.com.br; maria@exemplo.com.br"_s, u"Família Souza"_s);
    t.e.Destinatarios().Enderecos.Add(u"recusado@exemplo.com.br"_s, u"Recusado"_s);
    t.e.Destinatarios().Enderecos.Add(u"pedro@exemplo.com.br"_s, u"Pedro"_s);
    t.e.Destinatarios().Copia.Add(u"gerente@agencia.com.br"_s, u"Gerente"_s);
    t.e.Destinatarios().CopiaOculta.Add(u"arquivo@agencia.com.br"_s, QString());
    t.executar();
    ASSERT_TRUE(t.terminou);

    // The counters are per message, not per address: three entries give two sent and one failed,
    // although the first message alone has four recipients.
    EXPECT_EQ(t.e.Enviados(), 2);
    EXPECT_EQ(t.e.Falhas(), 1);
    EXPECT_EQ(t.enviados, (QStringList{u"joao@exemplo.com.br; maria@exemplo.com.br"_s, u"pedro@exemplo.com.br"_s}));
    // A refused recipient is told in the log and the failure count; it does not reach OnError.
    EXPECT_TRUE(t.erros.isEmpty());
    EXPECT_EQ(t.log.value(0), u"Conectando ao servidor 127.0.0.1:%1..."_s.arg(par.Porta()));
    EXPECT_EQ(t.log.value(1), u"Enviando mensagem para: Família Souza <joao@exemplo.com.br>, Família Souza <maria@exemplo.com.br>"_s);
    EXPECT_EQ(t.log.value(2), u"Mensagem enviada com sucesso!"_s);
    EXPECT_EQ(t.log.value(4), u"Erro ao enviar mensagem: 550 5.1.1 Mailbox unavailable"_s);
    EXPECT_EQ(t.log.value(6), u"Mensagem enviada com sucesso!"_s);

    const auto r = par.Recebidas();
    ASSERT_EQ(r.size(), 2);
    // These are the addresses the peer was given for delivery, so the blind copy belongs here even
    // though the headers must not show it. Both copies are repeated for each message.
    EXPECT_EQ(r[0].Para(), (QStringList{u"joao@exemplo.com.br"_s, u"maria@exemplo.com.br"_s, u"gerente@agencia.com.br"_s,
                                        u"arquivo@agencia.com.br"_s}));
    EXPECT_EQ(r[1].Para(), (QStringList{u"pedro@exemplo.com.br"_s, u"gerente@agencia.com.br"_s, u"arquivo@agencia.com.br"_s}));
    for (const auto& m : r) {
        EXPECT_TRUE(cabecalhos(m.Conteudo).contains("Cc: \"Gerente\" <gerente@agencia.com.br>"));
        EXPECT_FALSE(cabecalhos(m.Conteudo).contains("arquivo@agencia.com.br")) << "the blind copy shows";
    }
    EXPECT_FALSE(t.e.SMTP().Conectado());
    // The run empties the recipient list, so sending again needs the entries added anew.
    EXPECT_EQ(t.e.Destinatarios().Enderecos.Count(), 0);
}

TEST(EnviadorEmailCliente, ADroppedConnectionCountsOneFailureAndTheNextMessageGoesOnANewOne)
{
    TParSMTP par({u"--cair"_s, u"cai@exemplo.com.br"_s});
    ASSERT_TRUE(par.Pronto());
    TEnvioTeste t(par);
    for (const QString& a : {u"um@exemplo.com.br"_s, u"cai@exemplo.com.br"_s, u"tres@exemplo.com.br"_s})
        t.e.Destinatarios().Enderecos.Add(a, QString());
    t.executar();
    EXPECT_EQ(t.e.Enviados(), 2);
    // The message being sent when the connection drops is the single failure. It is not sent
    // again, and the third entry is delivered over a new connection.
    EXPECT_EQ(t.e.Falhas(), 1);
    EXPECT_EQ(t.log.filter(u"Erro ao enviar mensagem: A conexão com o servidor SMTP 127.0.0.1:"_s).size(), 1)
        << t.log.join(u'\n').toStdString();
    EXPECT_EQ(par.Recebidas().size(), 2);
}

TEST(EnviadorEmailCliente, CancelAtTheFirstNoticeSendsNothingAndDisconnects)
{
    TParSMTP par;
    ASSERT_TRUE(par.Pronto());
    TEnvioTeste t(par);
    t.cancelarNoPrimeiro = true;
    t.e.Destinatarios().Enderecos.Add(u"um@exemplo.com.br"_s, QString());
    t.e.Destinatarios().Enderecos.Add(u"dois@exemplo.com.br"_s, QString());
    t.executar();
    EXPECT_EQ(t.avisos, 1);
    EXPECT_EQ(t.e.Enviados(), 0);
    // Messages left out by a cancel are neither sent nor failed.
    EXPECT_EQ(t.e.Falhas(), 0);
    // The connection is made before the first notice, so its line is in the log although no
    // message follows.
    EXPECT_EQ(t.log, QStringList{u"Conectando ao servidor 127.0.0.1:%1..."_s.arg(par.Porta())});
    EXPECT_TRUE(par.Recebidas().isEmpty());
    EXPECT_FALSE(t.e.SMTP().Conectado());
    EXPECT_EQ(t.e.Destinatarios().Enderecos.Count(), 0);
    EXPECT_TRUE(t.e.Assunto().isEmpty()) << "the message is cleared";
}

TEST(EnviadorEmailCliente, ChecksAndConnectionFailuresReachOnErrorAndAHandlerThatRaisesEndsTheRun)
{
    {
        TParSMTP par;
        ASSERT_TRUE(par.Pronto());
        TEnvioTeste t(par);
        t.e.SMTP().Host.clear();
        t.executar();
        // Both checks report in the same run: the missing server does not stop the check of the
        // recipients.
        EXPECT_EQ(t.erros, (QStringList{u"Servidor para envio de e-mails não configurado."_s,
                                        u"Nenhum destinatário especificado."_s}));
        EXPECT_EQ(t.log.value(0), u"Erro: Servidor para envio de e-mails não configurado."_s);
        // Failures count messages that could not go out, and a refused configuration never gets as
        // far as one.
        EXPECT_EQ(t.e.Falhas(), 0);
        EXPECT_TRUE(t.e.Terminated());
    }
    {
        TParSMTP par({u"--recusar-conexao"_s});
        ASSERT_TRUE(par.Pronto());
        TEnvioTeste t(par);
        t.e.Destinatarios().Enderecos.Add(u"um@exemplo.com.br"_s, QString());
        t.executar();
        // The server's own reply is passed on after the prefix, so the user sees its code and
        // text.
        EXPECT_EQ(t.erros, QStringList{u"Erro ao conectar ao servidor: 554 5.3.2 Servico indisponivel"_s});
        EXPECT_EQ(t.e.Falhas(), 1);
        EXPECT_EQ(t.avisos, 0) << "nothing goes on without a connection";
    }
    {
        // The compose form's OnError raises: the run ends there, with that exception.
        TParSMTP par;
        ASSERT_TRUE(par.Pronto());
        TEnvioTeste t(par);
        t.e.SMTP().Host.clear();
        t.e.OnError = [&](const QString& m) {
            t.erros << m;
            throw EValidationError(m);
        };
        t.executar();
        // The missing recipients are not reported this time, because the exception from the first
        // report ended the run; the first block gets two errors from the same setup.
        EXPECT_EQ(t.erros.size(), 1);
        ASSERT_TRUE(t.e.FatalException());
        // The exception is kept by the sender and rethrown here to check that its type survived.
        EXPECT_THROW(std::rethrow_exception(t.e.FatalException()), EValidationError);
    }
}

TEST(EnviadorEmailCliente, MessagesCarryBothAlternativesTheInlineImageAndTheAttachments)
{
    QTemporaryDir pasta;
    const QString imagem = pasta.filePath(u"logo.png"_s);
    QImage(8, 8, QImage::Format_RGB32).save(imagem);
    const QString anexo = pasta.filePath(u"Roteiro.pdf"_s);
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 roteiro");
    }
    TParSMTP par;
    ASSERT_TRUE(par.Pronto());
    TEnvioTeste t(par);
    t.e.SetHTML(u"<html><body><p>Olá, João!</p><img src=\"cid:1b4e28ba-2fa1-11d2-883f-0016d3cca427\"></body></html>"_s);
    // The second argument has to equal the cid in the image's address in the HTML; that match is
    // what lets a mail reader place the picture.
    t.e.AddHTMLFile(imagem, u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s);
    t.e.Anexar(anexo);
    t.e.Destinatarios().Enderecos.Add(u"joao@exemplo.com.br"_s, u"João"_s);
    t.executar();
    ASSERT_EQ(par.Recebidas().size(), 1);
    const QStringList partes = partesMime(par.Recebidas()[0].Conteudo);
    // The picture is compared by its size in bytes, as partesMime gives a length for parts that
    // are not text.
    const qint64 tamanhoImagem = QFileInfo(imagem).size();
    // The nesting puts the attachments outermost, then the HTML with its image, then the two
    // alternatives. No plain text was set, so that alternative carries TextoSemHTML. The image has
    // an id and no file name, the attachment the reverse; its 16 is the length of the text written
    // above.
    EXPECT_EQ(partes, (QStringList{u"multipart/mixed"_s, u"multipart/related"_s, u"multipart/alternative"_s,
                                   u"text/plain|||"_s + TEnviadorEmailCliente::TextoSemHTML,
                                   u"text/html|||<html><body><p>Olá, João!</p><img src=\"cid:1b4e28ba-2fa1-11d2-883f-0016d3cca427\"></body></html>"_s,
                                   u"image/png|1b4e28ba-2fa1-11d2-883f-0016d3cca427||%1"_s.arg(tamanhoImagem),
                                   u"application/pdf||Roteiro.pdf|16"_s}))
        << partes.join(u'\n').toStdString();
    EXPECT_TRUE(cabecalhos(par.Recebidas()[0].Conteudo).contains("Subject: Roteiro da viagem"));
}

TEST(EnviadorEmailCliente, IndividualTextsGiveEveryRecipientItsOwnHTMLAndTheSameAttachments)
{
    QTemporaryDir pasta;
    const QString anexo = pasta.filePath(u"voucher.txt"_s);
    {
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("voucher");
    }
    TParSMTP par;
    ASSERT_TRUE(par.Pronto());
    TEnvioTeste t(par);
    // With individual texts on, the HTML comes from the third argument of each entry and replaces
    // the one set by the constructor of TEnvioTeste.
    t.e.SetTextoIndividual(true);
    t.e.SetTexto(u"Texto simples"_s);
    t.e.Anexar(anexo);
    t.e.Destinatarios().Enderecos.Add(u"um@exemplo.com.br"_s, QString(), u"<body>Para o um</body>"_s);
    t.e.Destinatarios().Enderecos.Add(u"dois@exemplo.com.br"_s, QString(), u"<body>Para o dois</body>"_s);
    t.executar();
    const auto r = par.Recebidas();
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(partesMime(r[0].Conteudo).contains(u"text/html|||<body>Para o um</body>"_s));
    EXPECT_TRUE(partesMime(r[1].Conteudo).contains(u"text/html|||<body>Para o dois</body>"_s));
    // The attachment is itself plain text, so its file name is what tells it from the message's
    // own text part.
    for (const auto& m : r)
        EXPECT_TRUE(partesMime(m.Conteudo).contains(u"text/plain||voucher.txt|voucher"_s));
}

TEST(EnviadorEmailCliente, TheSenderAddressIsChecked)
{
    TEnviadorEmailCliente e;
    // Both an empty address and one without an at sign are refused when they are set, before any
    // sending begins.
    for (const QString& a : {QString(), u"sem-arroba"_s})
        EXPECT_THROW(e.SetRemetenteEndereco(a), EValidationError) << a.toStdString();
    TListaEmails l;
    l.Add(u"a@b.com"_s, u"A"_s);
    EXPECT_EQ(l.GetValue(0).Nome, u"A"_s);
    // Positions start at 0, so 1 is just past the single entry and raises.
    EXPECT_ANY_THROW(l.GetValue(1));
}

// The handlers after a message sent, in their order, with each one raising once: a raising log or
// success handler makes that message a failure and the run goes on; a raising progress handler
// ends the run with its exception.
TEST(EnviadorEmailCliente, AHandlerRaisingAfterAMessageSentFailsItOrEndsTheRun)
{
    struct Caso
    {
        const char* nome;
        const char* quando; // the call that raises, as the sequence writes it
        int enviados, falhas;
        bool fatal;
        qsizetype recebidas; // by the peer
        QStringList sequencia;
    };
    const QString conectando = u"log:Conectando ao servidor 127.0.0.1:%1..."_s;
    // Notices carry sent/failed and come before the first message and after each one. A raising
    // success log leaves 0/1 although the peer has the message, since the count had not gone up
    // yet. A raising success handler comes after the count, so that message is in both totals: two
    // entries end as 2/1. When the log before sending raises, the message does not leave, so the
    // peer receives one.
    const Caso casos[] = {
        {"log de sucesso", "log:Mensagem enviada com sucesso!", 1, 1, false, 2,
         {u"aviso:0/0"_s, u"log:Enviando mensagem para: um@exemplo.com.br"_s, u"log:Mensagem enviada com sucesso!"_s,
          u"log:Erro ao enviar mensagem: recusado"_s, u"aviso:0/1"_s, u"log:Enviando mensagem para: dois@exemplo.com.br"_s,
          u"log:Mensagem enviada com sucesso!"_s, u"ok:dois@exemplo.com.br"_s, u"aviso:1/1"_s}},
        {"aviso de sucesso", "ok:um@exemplo.com.br", 2, 1, false, 2,
         {u"aviso:0/0"_s, u"log:Enviando mensagem para: um@exemplo.com.br"_s, u"log:Mensagem enviada com sucesso!"_s,
          u"ok:um@exemplo.com.br"_s, u"log:Erro ao enviar mensagem: recusado"_s, u"aviso:1/1"_s,
          u"log:Enviando mensagem para: dois@exemplo.com.br"_s, u"log:Mensagem enviada com sucesso!"_s,
          u"ok:dois@exemplo.com.br"_s, u"aviso:2/1"_s}},
        {"progresso", "aviso:1/0", 1, 0, true, 1,
         {u"aviso:0/0"_s, u"log:Enviando mensagem para: um@exemplo.com.br"_s, u"log:Mensagem enviada com sucesso!"_s,
          u"ok:um@exemplo.com.br"_s, u"aviso:1/0"_s}},
        {"log de envio", "log:Enviando mensagem para: um@exemplo.com.br", 1, 1, false, 1,
         {u"aviso:0/0"_s, u"log:Enviando mensagem para: um@exemplo.com.br"_s, u"log:Erro ao enviar mensagem: recusado"_s,
          u"aviso:0/1"_s, u"log:Enviando mensagem para: dois@exemplo.com.br"_s, u"log:Mensagem enviada com sucesso!"_s,
          u"ok:dois@exemplo.com.br"_s, u"aviso:1/1"_s}},
    };
    for (const Caso& c : casos) {
        TParSMTP par;
        ASSERT_TRUE(par.Pronto());
        TEnvioTeste t(par);
        QStringList sequencia;
        // Makes the handler raise once: the success log has the same text for both messages, and
        // the second must pass.
        bool levantou = false;
        const auto chamada = [&](const QString& passo) {
            // Recorded before raising, so the call that raises is part of the expected sequence.
            sequencia << passo;
            if (!levantou && passo == QString::fromUtf8(c.quando)) {
                levantou = true;
                throw EValidationError(u"recusado"_s);
            }
        };
        t.e.OnLog = [&](const QString& texto) { chamada(u"log:"_s + texto); };
        t.e.OnSendSuccess = [&](const QString& para) { chamada(u"ok:"_s + para); };
        t.e.OnSend = [&](bool&, int enviados, int falhas) { chamada(u"aviso:%1/%2"_s.arg(enviados).arg(falhas)); };
        t.e.Destinatarios().Enderecos.Add(u"um@exemplo.com.br"_s, QString());
        t.e.Destinatarios().Enderecos.Add(u"dois@exemplo.com.br"_s, QString());
        t.executar();
        ASSERT_TRUE(t.terminou) << c.nome;
        // The connection line is put in front here because it holds the port, which is known once
        // the peer runs.
        EXPECT_EQ(sequencia, QStringList{conectando.arg(par.Porta())} + c.sequencia) << c.nome << "\n"
                                                                                    << sequencia.join(u'\n').toStdString();
        EXPECT_EQ(t.e.Enviados(), c.enviados) << c.nome;
        EXPECT_EQ(t.e.Falhas(), c.falhas) << c.nome;
        EXPECT_EQ(bool(t.e.FatalException()), c.fatal) << c.nome;
        EXPECT_EQ(par.Recebidas().size(), c.recebidas) << c.nome;
        // The connection is closed in every case, including the run ended by an exception.
        EXPECT_FALSE(t.e.SMTP().Conectado()) << c.nome;
    }
}
