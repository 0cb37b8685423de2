// Pictures of the e-mail screens: the compose form while a send runs and its log, and the two
// SMTP settings pages.
#include "ScreenshotRegistry.h"

#include "ParametrosSMTPSessao.h"

#include "registers/ui/FormEnviarEmail.h"
#include "registers/ui/FrameConfigEmail.h"
#include "registers/ui/FrameConfigEmailUsuario.h"
#include "shell/ui/ConfigItem.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Fills the compose form and the settings pages with sample data without sending anything: the
// progress and the log lines are typed in. The sender and server values live in the shared
// parameter manager, which outlasts a picture, so each picture writes the ones it shows before it
// builds its form. The attachments and the logo are real files written to the temporary folder,
// since the form is given paths.
TParamManager& parametrosEmailTela()
{
    TParamManager& p = GetParamManager();
    registrarSMTPSessao(p);
    return p;
}

// A file of the sample message in the temporary folder (kept for the run).
QString arquivoExemplo(const QString& nome, qint64 tamanho)
{
    const QString pasta = QDir::temp().filePath(u"zinvo-screenshots-email"_s);
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nome);
    QFile f(caminho);
    // WriteOnly empties an existing file first, so a repeated run gives the same size and not a
    // growing one. The content is filler, as the size is what matters: 182 * 1024 writes 186368
    // bytes. If the file cannot be opened, the path is returned all the same.
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(tamanho, 'x'));
    return caminho;
}

QString logoExemplo()
{
    const QString caminho = QDir::temp().filePath(u"zinvo-screenshots-logo.png"_s);
    QImage img(180, 48, QImage::Format_RGB32);
    img.fill(QColor(u"#1f6fb2"_s));
    QPainter p(&img);
    p.setPen(Qt::white);
    p.setFont(QFont(u"DejaVu Sans"_s, 16, QFont::Bold));
    p.drawText(img.rect(), Qt::AlignCenter, u"Agência Sol"_s);
    // The painter must be finished before the image is saved.
    p.end();
    img.save(caminho);
    return caminho;
}

std::unique_ptr<TFormEnviarEmail> formExemplo()
{
    TParamManager& p = parametrosEmailTela();
    p.SetParamValue(TSMTPUtils::ParamRemetenteNome, u"Ana Paula Freitas"_s);
    p.SetParamValue(TSMTPUtils::ParamRemetente, u"ana.freitas@agenciasol.com.br"_s);
    auto f = std::make_unique<TFormEnviarEmail>();
    f->AdicionarDestinatario(u"joao.souza@exemplo.com.br"_s, u"João Souza"_s);
    // One recipient with two addresses, separated by a semicolon; the log picture shows both in a
    // single message.
    f->AdicionarDestinatario(u"marta.rocha@exemplo.com.br; marta@empresa.com.br"_s, u"Marta Rocha"_s);
    f->AdicionarDestinatario(u"carlos.lima@exemplo.com.br"_s, u"Carlos Lima"_s);
    f->SetAssunto(u"Roteiro da viagem a Porto de Galinhas"_s);
    // The image needs a URL, not a bare path, so the logo's file name passes through
    // QUrl::fromLocalFile before it replaces %1.
    f->SetTexto(u"<p><img src=\"%1\" /></p><h3>Olá!</h3><p>Segue em anexo o roteiro da sua viagem e o voucher do "
                "hotel. Qualquer dúvida, estamos à disposição.</p><p>Boa viagem!<br />Ana Paula Freitas<br />"
                "Agência Sol</p>"_s.arg(QUrl::fromLocalFile(logoExemplo()).toString()));
    f->Anexar(arquivoExemplo(u"Roteiro.pdf"_s, 182 * 1024));
    f->Anexar(arquivoExemplo(u"Voucher hotel.pdf"_s, 96 * 1024));
    return f;
}

} // namespace

ZINVO_SCREENSHOT(EnviarEmail, "email-enviar")
{
    auto f = formExemplo();
    // No send is running, so the progress group is made visible by hand.
    f->GroupProgresso()->show();
    f->LabelProgresso()->setText(u"Enviados 1, Falhas ao enviar 0"_s);
    // Counts recipients, not addresses: three were added although they have four addresses between
    // them. The value 1 agrees with "Enviados 1" in the label.
    f->Progresso()->setMaximum(3);
    f->Progresso()->setValue(1);
    f->resize(780, 760);
    return f;
}

ZINVO_SCREENSHOT(EnviarEmailLog, "email-enviar-log")
{
    auto f = formExemplo();
    // The lines cover one message that went out and one refused by the server, as a real run would
    // leave them.
    for (const QString& l : {u"17/12/2026 09:12:41: Conectando ao servidor smtp.agenciasol.com.br:587..."_s,
                             u"17/12/2026 09:12:41: Enviando mensagem para: João Souza <joao.souza@exemplo.com.br>"_s,
                             u"17/12/2026 09:12:41: Mensagem enviada com sucesso!"_s,
                             u"17/12/2026 09:12:41: Enviando mensagem para: Marta Rocha <marta.rocha@exemplo.com.br>, Marta Rocha <marta@empresa.com.br>"_s,
                             u"17/12/2026 09:12:41: Erro ao enviar mensagem: 550 5.1.1 Mailbox unavailable"_s})
        f->MemoLog()->appendPlainText(l);
    f->PageControl()->setCurrentIndex(1);
    f->resize(780, 760);
    return f;
}

ZINVO_SCREENSHOT(ConfigEmailGeral, "config-email-geral")
{
    TParamManager& p = parametrosEmailTela();
    p.SetParamValue(TSMTPUtils::ParamHost, u"smtp.agenciasol.com.br"_s);
    p.SetParamValue(TSMTPUtils::ParamAut, true);
    p.SetParamValue(TSMTPUtils::ParamUsuario, u"contato@agenciasol.com.br"_s);
    p.SetParamValue(TSMTPUtils::ParamSenha, u"exemplo-de-senha"_s);
    p.SetParamValue(TSMTPUtils::ParamRemetente, u"contato@agenciasol.com.br"_s);
    p.SetParamValue(TSMTPUtils::ParamRemetenteNome, u"Agência Sol Viagens"_s);
    p.SetParamValue(TSMTPUtils::ParamSSL, true);
    auto d = std::make_unique<TFormConfigItem>();
    d->setWindowTitle(u"Configurações - E-mail (Geral)"_s);
    // The dialog receives the frame's class and makes the frame itself, so the parameters have to
    // be set before this call for the page to find them.
    d->ColocarFrame(ConfigFrameClassOf<TFrameConfigEmail>());
    return d;
}

ZINVO_SCREENSHOT(ConfigEmailUsuario, "config-email-usuario")
{
    TParamManager& p = parametrosEmailTela();
    p.SetParamValue(TSMTPUtils::ParamRemetenteNomeUsuario, u"Ana Paula Freitas"_s);
    p.SetParamValue(TSMTPUtils::ParamRemetenteUsuario, u"ana.freitas@agenciasol.com.br"_s);
    auto d = std::make_unique<TFormConfigItem>();
    d->setWindowTitle(u"Configurações - E-mail"_s);
    d->ColocarFrame(ConfigFrameClassOf<TFrameConfigEmailUsuario>());
    // The cast holds because ColocarFrame has just been given this very class; change both
    // together.
    auto* frame = static_cast<TFrameConfigEmailUsuario*>(d->Frame());
    // The signature is not among the parameters set above. It is typed in after showing, so
    // nothing loaded while the page comes up can replace it.
    DepoisDeExibir(d.get(), [frame] {
        frame->MemoAssinatura()->setPlainText(u"Ana Paula Freitas\nAgência Sol Viagens\n(81) 3333-4444"_s);
    });
    return d;
}
