// The compose form offscreen against the loopback SMTP peer: the questions before sending, what
// stays in the grid after failures and the resend, inline images, copying addresses and closing
// while a send runs.
#include "LoggedInServerTest.h"
#include "ParSMTP.h"
#include "ParametrosSMTPTeste.h"

#include "data/ValidationError.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "registers/ui/EditorHTML.h"
#include "registers/ui/FormEnviarEmail.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/RegistrarTelasCadastro.h"
#include "forms/ui/LookupComboBox.h"
#include "data/SQLUtils.h"
#include "RegistersServerTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The company's server is the peer; every message and question is answered by the test and
// kept, and screen errors are kept too.
class FormEnviarEmailTest : public TLoggedInServerTest
{
protected:
    // The base class may skip the test, for instance by GTEST_SKIP, and that returns from the base
    // SetUp alone. IsSkipped is therefore asked before the dialog and error hooks go in.
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        // Port 0 stands until a test calls usarPar with a peer of its own, so a test without one
        // has no peer port to send to.
        apontarParaPar(0);
        // The text is kept before an answer is picked, so a question shows up in dialogos even
        // when no answer was queued. trimmed() drops the blank left over when the title or the
        // message is empty.
        TDialogoMensagem::SetRespostaAutomatica([this](TDialogoMensagem& d) {
            dialogos << QString(d.LabelTitulo()->text() + u" "_s + d.LabelMensagem()->text()).trimmed();
            // With the queue empty the answer is "no", so a question the test did not foresee
            // declines instead of leaving a modal dialog waiting.
            if (respostas.isEmpty())
                return mrNo;
            return respostas.takeFirst();
        });
        // An exception_ptr gives no access to its type, so it is thrown again and caught as
        // Exception to read the message. Something of another type would leave this lambda.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
    }
    // Both lambdas capture this fixture, so they have to be removed before it is destroyed; a
    // later dialog or screen error would otherwise call into a dead object.
    void TearDown() override
    {
        TDialogoMensagem::SetRespostaAutomatica({});
        SetTratadorExcecaoTela({});
    }
    void usarPar(const TParSMTP& par) { apontarParaPar(par.Porta()); }
    // Waits until the form is idle and no answer is left to give.
    static void esperarEnvio(TFormEnviarEmail& f)
    {
        // The run needs the event loop to finish, so the wait pumps events rather than sleeping.
        // After 30 seconds it gives up without failing by itself, and the expectations after the
        // call show the form still sending or messages missing.
        QElapsedTimer t;
        t.start();
        while (f.Enviando() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The end of the run is a queued call after the thread's last signal.
        QCoreApplication::processEvents();
    }
    static void preencher(TFormEnviarEmail& f, int quantidade, const QString& prefixo = u"cliente"_s)
    {
        for (int i = 1; i <= quantidade; ++i)
            f.AdicionarDestinatario(u"%1%2@exemplo.com.br"_s.arg(prefixo).arg(i), u"Cliente %1"_s.arg(i));
        f.SetAssunto(u"Promoção de férias"_s);
        f.SetTexto(u"<p>Pacotes para o Nordeste.</p>"_s);
    }

    // The texts stay in the order the dialogs opened, while respostas is used up from the front. A
    // test must queue its answers before the call that asks.
    QStringList dialogos;
    QList<TModalResult> respostas;
    QStringList erros;
};

} // namespace

// Checks both sides of the limit: 11 recipients bring the long warning and 10 the plain question.
TEST_F(FormEnviarEmailTest, ElevenRecipientsGetTheLongWarningAndTenTheShortQuestion)
{
    TParSMTP par;
    ASSERT_TRUE(par.Pronto());
    usarPar(par);
    for (int quantidade : {11, 10}) {
        TFormEnviarEmail f;
        preencher(f, quantidade);
        dialogos.clear();
        // Declining keeps both rounds from sending, which the empty peer list after the loop
        // confirms. The queue is filled again in each round because the dialog takes the answer
        // out.
        respostas = {mrNo};
        f.Enviar();
        ASSERT_EQ(dialogos.size(), 1) << dialogos.join(u'\n').toStdString();
        if (quantidade == 11) {
            EXPECT_TRUE(dialogos[0].contains(u"Esta mensagem tem 11 destinatários."_s)) << dialogos[0].toStdString();
            EXPECT_TRUE(dialogos[0].contains(u"Confirma o envio?"_s));
        } else {
            EXPECT_TRUE(dialogos[0].contains(u"A mensagem será enviada para 10 pessoa(s). Confirma?"_s))
                << dialogos[0].toStdString();
        }
        EXPECT_FALSE(f.Enviando());
    }
    EXPECT_TRUE(par.Recebidas().isEmpty());
}

TEST_F(FormEnviarEmailTest, FailedRecipientsStayInTheGridAndYesResendsWithoutAsking)
{
    // Two of the five addresses are refused by the peer, so three messages are accepted and two
    // recipients must remain. The peer is declared before the form and so outlives it.
    TParSMTP par({u"--recusar"_s, u"cliente2@exemplo.com.br"_s, u"--recusar"_s, u"cliente4@exemplo.com.br"_s});
    ASSERT_TRUE(par.Pronto());
    usarPar(par);
    TFormEnviarEmail f;
    f.show();
    preencher(f, 5);
    // Confirm; resend once; then give up.
    respostas = {mrYes, mrYes, mrNo};
    // The first "yes" confirms the send, the second accepts the resend offered after two failures,
    // and the "no" ends it when the same two fail again. That makes one confirmation and two
    // failure dialogs.
    f.Enviar();
    EXPECT_TRUE(f.Enviando());
    esperarEnvio(f);
    // The resend starts from the end of the first run.
    esperarEnvio(f);
    EXPECT_EQ(dialogos.filter(u"Confirma?"_s).size(), 1) << dialogos.join(u'\n').toStdString();
    EXPECT_EQ(dialogos.filter(u"Falha ao enviar 2 e-mail(s)."_s).size(), 2) << dialogos.join(u'\n').toStdString();
    ASSERT_EQ(f.QuantidadeDestinatarios(), 2);
    EXPECT_EQ(f.EmailDestinatario(0), u"cliente2@exemplo.com.br"_s);
    EXPECT_EQ(f.EmailDestinatario(1), u"cliente4@exemplo.com.br"_s);
    // The resend covers just the two refused addresses: a repeat to the other three would raise
    // this count from 3 to 6.
    EXPECT_EQ(par.Recebidas().size(), 3);
    EXPECT_FALSE(f.Enviado());
    EXPECT_TRUE(f.MemoLog()->toPlainText().contains(u"Erro ao enviar mensagem: 550 5.1.1 Mailbox unavailable"_s));
    EXPECT_TRUE(f.ActionEnviar()->isEnabled());
    // The sender typed on the form is the user's own from now on.
    EXPECT_EQ(GetParamManager().GetParamValue(TSMTPUtils::ParamRemetenteUsuario).toString(), u"ana@agencia.com.br"_s);
}

// Each call to Enviar stops at the first thing wrong, so the test mends one problem at a time and
// reads the errors in sequence.
TEST_F(FormEnviarEmailTest, ValidationsComeInOrderAndAStopBeforeConnectingIsNoSuccess)
{
    TParSMTP par;
    ASSERT_TRUE(par.Pronto());
    usarPar(par);
    TFormEnviarEmail f;
    f.Enviar();
    f.AdicionarDestinatario(u"joao@exemplo.com.br"_s, u"João"_s);
    // The same address under another name is a duplicate, and the grid keeps one row.
    f.AdicionarDestinatario(u"joao@exemplo.com.br"_s, u"João de novo"_s);
    EXPECT_EQ(f.QuantidadeDestinatarios(), 1);
    // A name made of blanks counts as missing.
    f.SetRemetenteNome(u"  "_s);
    f.Enviar();
    f.SetRemetenteNome(u"Ana"_s);
    f.EditEndereco()->setText(u"ana@"_s);
    f.Enviar();
    EXPECT_EQ(erros, (QStringList{u"Informe o(s) destinatário(s)."_s, u"Informe o nome do remetente."_s,
                                  u"E-mail do remetente é inválido."_s}));
    f.EditEndereco()->setText(u"ana@agencia.com.br"_s);
    // No subject, no text: both questions, "no" stops silently.
    respostas = {mrNo};
    f.Enviar();
    respostas = {mrYes, mrNo};
    f.Enviar();
    EXPECT_EQ(dialogos, (QStringList{u"Deseja enviar este e-mail sem assunto?"_s, u"Deseja enviar este e-mail sem assunto?"_s,
                                     u"Deseja enviar este e-mail sem texto no corpo da mensagem?"_s}));
    // No server: the sender's own check is told, and the form does not claim success.
    GetParamManager().SetParamValue(TSMTPUtils::ParamHost, QString());
    dialogos.clear();
    // The confirmation is not the one dialog on this path, as the missing server is told in
    // another, so several answers are queued.
    respostas = {mrYes, mrYes, mrYes};
    f.SetAssunto(u"Assunto"_s);
    f.SetTexto(u"<p>Texto</p>"_s);
    f.Enviar();
    esperarEnvio(f);
    EXPECT_TRUE(dialogos.contains(u"Servidor para envio de e-mails não configurado."_s)) << dialogos.join(u'\n').toStdString();
    EXPECT_FALSE(dialogos.contains(u"Envio de e-mail(s) finalizado."_s));
    EXPECT_FALSE(f.Enviado());
    EXPECT_TRUE(f.MemoLog()->toPlainText().contains(u": Erro: Servidor para envio de e-mails não configurado."_s));
}

TEST_F(FormEnviarEmailTest, LocalImagesTravelByContentIDAndTheEditorKeepsShowingTheFile)
{
    QTemporaryDir pasta;
    const QString imagem = pasta.filePath(u"logo da agência.png"_s);
    QImage(16, 16, QImage::Format_RGB32).save(imagem);
    // The file name has blanks and an accent, so the fully encoded form is used both in the HTML
    // and in the later search for it in the editor.
    const QString url = QUrl::fromLocalFile(imagem).toString(QUrl::FullyEncoded);
    TParSMTP par;
    ASSERT_TRUE(par.Pronto());
    usarPar(par);
    TFormEnviarEmail f;
    f.show();
    f.AdicionarDestinatario(u"joao@exemplo.com.br"_s, u"João"_s);
    f.SetAssunto(u"Com logo"_s);
    f.SetTexto(u"<p>Olá</p><img src=\"%1\" />"_s.arg(url));
    f.SetCopiaRemetente(true);
    // "Yes" confirms the send and "OK" closes the dialog that reports the end.
    respostas = {mrYes, mrOk};
    f.Enviar();
    esperarEnvio(f);
    EXPECT_TRUE(f.Enviado());
    EXPECT_TRUE(dialogos.contains(u"Envio de e-mail(s) finalizado."_s)) << dialogos.join(u'\n').toStdString();
    EXPECT_EQ(f.QuantidadeDestinatarios(), 0) << "the sent recipient leaves the grid";
    const auto r = par.Recebidas();
    ASSERT_EQ(r.size(), 1);
    // The copy travels as a second envelope recipient of the same message, so the peer has one
    // message with two addresses rather than two messages.
    EXPECT_EQ(r[0].Para(), (QStringList{u"joao@exemplo.com.br"_s, u"ana@agencia.com.br"_s})) << "blind copy to the sender";
    const QByteArray m = r[0].Conteudo;
    // The searched text is 13 characters long, hence cid + 13 to reach the first character of the
    // id. indexOf gives -1 when the header is absent, which the assertion stops before the slice
    // is taken.
    const qsizetype cid = m.indexOf("Content-ID: <");
    ASSERT_GT(cid, 0);
    const QByteArray id = m.mid(cid + 13, 36);
    EXPECT_TRUE(m.contains(QByteArray("cid:" + id))) << "the HTML refers to the image part";
    EXPECT_FALSE(m.contains("file:///"));
    EXPECT_TRUE(f.Browser()->HTMLRaiz().contains(url)) << "the editor still shows the local file";
}

TEST_F(FormEnviarEmailTest, CopyingAddressesQuotesOnlyTheNamesThereAre)
{
    TFormEnviarEmail f;
    f.AdicionarDestinatario(u"joao@exemplo.com.br"_s, u"João Souza"_s);
    f.AdicionarDestinatario(u"semnome@exemplo.com.br"_s, QString());
    f.AdicionarDestinatario(QString(), u"Sem endereço"_s);
    f.CopiarEnderecos();
    // The row without an address is left out, the one without a name gets no quotes, and every
    // entry ends in a comma, the last one too.
    EXPECT_EQ(QApplication::clipboard()->text(), u"\"João Souza\" <joao@exemplo.com.br>,<semnome@exemplo.com.br>,"_s);
    EXPECT_EQ(dialogos, QStringList{u"Endereços de e-mail copiados para a área de transferência."_s});
}

TEST_F(FormEnviarEmailTest, ClosingIsRefusedWhileSending)
{
    TParSMTP par;
    ASSERT_TRUE(par.Pronto());
    usarPar(par);
    TFormEnviarEmail f;
    f.show();
    preencher(f, 2);
    respostas = {mrYes};
    f.Enviar();
    // The end of a run reaches the form through the event loop, which has not been pumped since
    // Enviar, so the form is still sending when close() is called.
    ASSERT_TRUE(f.Enviando());
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(dialogos.contains(u"Aguarde o término do envio de e-mails."_s));
    EXPECT_FALSE(f.ActionEnviar()->isEnabled());
    // The refused close must not disturb the run: both messages still arrive, and the same close()
    // then works.
    esperarEnvio(f);
    EXPECT_EQ(par.Recebidas().size(), 2);
    f.close();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FormEnviarEmailTest, AttachmentsShowNameSizeAndPath)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"Voucher.pdf"_s);
    {
        // The inner scope closes the file, so its bytes are on disk before Anexar reads the size.
        QFile a(arquivo);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        // 3 * 1024 + 100 is 3172 bytes and the grid says "3 KB", so the remainder does not round
        // up to 4.
        a.write(QByteArray(3 * 1024 + 100, 'x'));
    }
    TFormEnviarEmail f;
    f.show();
    // isVisible() is false for a child of a hidden window, so the form is shown first; otherwise
    // the later check for true could not pass.
    EXPECT_FALSE(f.GridAnexos()->isVisible());
    f.Anexar(arquivo);
    EXPECT_TRUE(f.GridAnexos()->isVisible());
    EXPECT_EQ(f.GridAnexos()->item(0, 0)->text(), u"Voucher.pdf"_s);
    EXPECT_EQ(f.GridAnexos()->item(0, 1)->text(), u"3 KB"_s);
    EXPECT_EQ(f.Anexos(), QStringList{arquivo});
}

TEST_F(FormEnviarEmailTest, ANewMessageEndsWithTheSignatureAfterTwoLineBreaks)
{
    TParamItem& assinatura = GetParamManager().ParamByName(TSMTPUtils::ParamAssinaturaEmail);
    // The signature must be set before the form is built, since the constructor puts it in the
    // text. The CR LF pair becomes a single line break in the HTML.
    assinatura.SetBlobAsString(u"Ana Freitas\r\nAgência Sol"_s);
    // The parameter belongs to the shared manager and outlives the form, so it is blanked even
    // when an expectation fails.
    const auto limpar = qScopeGuard([&] { assinatura.SetBlobAsString(QString()); });
    TFormEnviarEmail f;
    EXPECT_EQ(f.Texto(), u"<br /><br />Ana Freitas<br />Agência Sol"_s);
    EXPECT_TRUE(f.Browser()->toPlainText().contains(u"Ana Freitas\nAgência Sol"_s)) << f.Browser()->toPlainText().toStdString();
    EXPECT_EQ(f.EditNome()->text(), u"Ana Freitas"_s);
    EXPECT_EQ(f.EditEndereco()->text(), u"ana@agencia.com.br"_s);
    EXPECT_EQ(f.Descricao(), u"Avulso"_s);
    EXPECT_EQ(f.Origem(), u"Enviar e-mail"_s);
}

TEST_F(FormEnviarEmailTest, APersonChosenInTheSearchJoinsTheRecipientsAndTheSearchClears)
{
    InstalarSeletorPessoaEmail();
    // The selector is set on the class, not on one form, so it would stay for later tests unless
    // removed.
    const auto semSeletor = qScopeGuard([] { TFormEnviarEmail::SetSeletorPessoa({}); });
    // The random part has six digits, which keeps this person apart from rows that earlier runs
    // left in the database.
    const QString nome = u"Yv%1 Destinatario"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    const QString pessoa = valorDemo("INSERT INTO pessoa (nome, tipo, email) VALUES (" +
                                     TSQLUtils::FormatarTexto(nome).toUtf8() +
                                     ", 'F', 'destinatario@exemplo.com.br') RETURNING pessoa_id");
    TFormEnviarEmail f;
    auto* combo = f.findChild<TLookupComboBox*>(u"ComboAdicionar"_s);
    ASSERT_NE(combo, nullptr) << "the line is a person search";
    auto* pesquisa = combo->findChild<TConfiguradorComboPesquisaPessoa*>();
    ASSERT_NE(pesquisa, nullptr);
    // The first 8 characters are "Yv" plus all six digits, enough to find this person. The search
    // runs before setValue so that the row is there to be chosen.
    pesquisa->PessoasLookup()->Pesquisar(nome.left(8), tpTodos);
    combo->setValue(pessoa);
    auto* grid = f.findChild<QTableWidget*>(u"GridViewDestinatarios"_s);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), nome);
    EXPECT_EQ(grid->item(0, 1)->text(), u"destinatario@exemplo.com.br"_s);
    // The clearing may wait for the event loop, so pending events run before the search is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pesquisa->PessoaID().isEmpty()) << "the search is cleared for the next person";
}
