// The report e-mail export: the PDF under the report's cleaned name in a private folder, attached
// to the compose form, sent with a blind copy to the sender and deleted whether or not it was sent.
#include "LoggedInServerTest.h"
#include "ParSMTP.h"
#include "ParametrosSMTPTeste.h"

#include "forms/ui/DialogoMensagem.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioLayout.h"
#include "registers/PDFFastReport.h"
#include "registers/ui/FormEnviarEmail.h"
#include "registers/ui/MailExport.h"
#include "reports/ExportacoesRelatorio.h"
#include "registers/ui/RegistrarTelasCadastro.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Loads a report of one page with a single title band from JSON text, using the layout loader. The
// name is spliced into the JSON as it stands, so it must hold no double quote or backslash.
void carregarRelatorioTeste(TRelatorio& r, const QString& nome)
{
    const QByteArray json = R"({"relatorio": ")" + nome.toUtf8() + R"(", "paginas": [{"nome": "Pagina1", "bandas": [
        {"tipo": "titulo", "altura": 20, "objetos": [
          {"tipo": "texto", "nome": "MemoTitulo", "x": 0, "y": 0, "largura": 120, "altura": 10,
           "texto": "Extrato do cliente"}]}]}]})";
    TRelatorioLayout::CarregarDeTexto(r, json, u"teste"_s);
}

} // namespace

TEST(MailExport, TheFileNameIsTheReportsCleanedNameOrAnexo)
{
    // The colon and the slash each become a hyphen while the space stays; a name of blanks only
    // falls back to "Anexo".
    TRelatorio r;
    r.Nome = u"Extrato: cliente/2026"_s;
    EXPECT_EQ(TfrxMailExport::NomeArquivo(r), u"Extrato- cliente-2026"_s);
    r.Nome = u"  "_s;
    EXPECT_EQ(TfrxMailExport::NomeArquivo(r), u"Anexo"_s);
}

class MailExportServidor : public TLoggedInServerTest
{
};

TEST_F(MailExportServidor, TheReportArrivesAsAPdfWithABlindCopyToTheSenderAndTheFileIsGoneEitherWay)
{
    TParSMTP par;
    ASSERT_TRUE(par.Pronto());
    apontarParaPar(par.Porta());
    QStringList dialogos;
    // Answers each message dialog with yes so that none waits for a click. The lambda refers to
    // the local dialogos, so it is taken out again at the end of the test.
    TDialogoMensagem::SetRespostaAutomatica([&](TDialogoMensagem& d) {
        dialogos << d.LabelMensagem()->text() + d.LabelTitulo()->text();
        return mrYes;
    });

    // Both passes use the same mail server: the first sends, the second closes the form, so one
    // message in total is expected after the loop.
    for (bool enviar : {true, false}) {
        SCOPED_TRACE(enviar ? "sent" : "closed without sending");
        TRelatorio relatorio;
        carregarRelatorioTeste(relatorio, u"Extrato: cliente/2026"_s);
        TfrxMailExport e;
        e.Address = u"joao@exemplo.com.br"_s;
        e.Name = u"João"_s;
        QString anexo;
        bool chamado = false;
        e.OnEmailEnviado = [&] { chamado = true; };
        e.OnConfigurarEmail = [&](TFormEnviarEmail& form) {
            anexo = form.Anexos().value(0);
            EXPECT_TRUE(QFileInfo::exists(anexo));
            EXPECT_EQ(form.Assunto(), u"Extrato: cliente/2026"_s);
            EXPECT_EQ(form.EmailDestinatario(0), u"joao@exemplo.com.br"_s);
            // The zero timer runs from the event loop, after this callback has returned. With the
            // form as context the call is dropped if the form is destroyed first.
            QTimer::singleShot(0, &form, [&form, enviar] {
                if (enviar)
                    form.Enviar();
                else
                    form.close();
            });
        };
        // Start gives false on both passes, even when the mail went out, so the outcome is read
        // from OnEmailEnviado.
        EXPECT_FALSE(e.Start(relatorio));
        EXPECT_EQ(QFileInfo(anexo).fileName(), u"Extrato- cliente-2026.pdf"_s);
        EXPECT_NE(QFileInfo(anexo).absolutePath(), QDir::tempPath()) << "a folder of its own";
        EXPECT_FALSE(QFileInfo::exists(anexo));
        // The private folder goes too, not just the PDF inside it.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(anexo).absolutePath()));
        EXPECT_EQ(chamado, enviar);
    }
    TDialogoMensagem::SetRespostaAutomatica({});
    const auto r = par.Recebidas();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].Para(), (QStringList{u"joao@exemplo.com.br"_s, u"ana@agencia.com.br"_s}));
    const QByteArray m = r[0].Conteudo;
    EXPECT_TRUE(m.contains("Content-Type: application/pdf")) << m.left(2000).toStdString();
    EXPECT_TRUE(m.contains("filename=\"Extrato- cliente-2026.pdf\""));
    // The attachment travels in base64. Four characters encode exactly three bytes, so the test
    // looks for "JVBE", which is "%PD", and stays clear of the characters that depend on later
    // bytes.
    EXPECT_TRUE(m.contains(QByteArray("%PDF-").toBase64().left(4)));
}

TEST(MailExport, AnEmptyReportOpensNothingAndTheExportIsInThePreviewList)
{
    // A report without pages: if the form opened, OnConfigurarEmail would set aberto.
    TRelatorio vazio;
    TfrxMailExport e;
    bool aberto = false;
    e.OnConfigurarEmail = [&](TFormEnviarEmail&) { aberto = true; };
    EXPECT_FALSE(e.Start(vazio));
    EXPECT_FALSE(aberto);
    QTemporaryDir pasta;
    EXPECT_FALSE(TPDFFastReport::Exportar(vazio, pasta.filePath(u"x.pdf"_s), true));

    // Registering twice must leave one entry with this description in the list.
    RegistrarTelasCadastro();
    RegistrarTelasCadastro();
    int vezes = 0;
    for (const auto& r : TExportacoesRelatorio::Registradas())
        vezes += r.Legenda == TfrxMailExport::Descricao;
    EXPECT_EQ(vezes, 1);
}
