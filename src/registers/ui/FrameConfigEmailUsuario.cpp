/*
 * Builds the settings page for a user's own SMTP server, sender, login and e-mail signature, kept
 * under parameter keys separate from the global ones. The constructor puts the server fields in a
 * group box and the rest in a second form below it. LerParametros and GravarParametros must stay
 * in step, each handling the same nine keys. The signature alone travels as a blob, and its line
 * breaks are normalised on saving.
 */
#include "registers/ui/FrameConfigEmailUsuario.h"

#include "data/ParamManager.h"
#include "registers/SMTPUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameConfigEmailUsuario::TFrameConfigEmailUsuario(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigEmailUsuario"_s);
    auto* servidor = new QGroupBox(u"Servidor"_s, this);
    servidor->setObjectName(u"GroupServidor"_s);
    // Passing the group box installs this layout on it, so the note and the server fields are laid
    // out inside the box and not in the frame.
    auto* layoutServidor = new QVBoxLayout(servidor);
    auto* nota = new QLabel(u"Preencha as configurações abaixo apenas se desejar utilizar um servidor SMTP diferente da "
                            "configuração global do sistema."_s,
                            servidor);
    nota->setWordWrap(true);
    layoutServidor->addWidget(nota);
    auto* camposServidor = new QFormLayout;
    FEditServidorSMTP = new QLineEdit(servidor);
    FEditServidorSMTP->setObjectName(u"EditServidorSMTP"_s);
    FCheckBoxAutenticacao = new QCheckBox(u"Requer autenticação"_s, servidor);
    FCheckBoxAutenticacao->setObjectName(u"CheckBoxAutenticacao"_s);
    FEditPorta = new QSpinBox(servidor);
    FEditPorta->setObjectName(u"EditPorta"_s);
    // The spin box has no blank state, so a port between 1 and 65535 is saved even when the user
    // leaves the server name empty.
    FEditPorta->setRange(1, 65535);
    FcbSSL = new QCheckBox(u"Requer &conexão segura (SSL)"_s, servidor);
    FcbSSL->setObjectName(u"cbSSL"_s);
    camposServidor->addRow(u"Servidor SMTP:"_s, FEditServidorSMTP);
    camposServidor->addRow(QString(), FCheckBoxAutenticacao);
    camposServidor->addRow(u"Porta:"_s, FEditPorta);
    camposServidor->addRow(QString(), FcbSSL);
    layoutServidor->addLayout(camposServidor);
    dxLayoutControlGeral()->addWidget(servidor);

    auto* campos = new QFormLayout;
    FEditNomeEnvio = new QLineEdit(this);
    FEditNomeEnvio->setObjectName(u"EditNomeEnvio"_s);
    FEditRemetente = new QLineEdit(this);
    FEditRemetente->setObjectName(u"EditRemetente"_s);
    FEditUsuario = new QLineEdit(this);
    FEditUsuario->setObjectName(u"EditUsuario"_s);
    FEditSenha = new QLineEdit(this);
    FEditSenha->setObjectName(u"EditSenha"_s);
    FEditSenha->setEchoMode(QLineEdit::Password);
    FMemoAssinatura = new QPlainTextEdit(this);
    FMemoAssinatura->setObjectName(u"MemoAssinatura"_s);
    campos->addRow(u"Nome para envio:"_s, FEditNomeEnvio);
    campos->addRow(u"Endereço de envio:"_s, FEditRemetente);
    campos->addRow(u"Usuário:"_s, FEditUsuario);
    campos->addRow(u"Senha:"_s, FEditSenha);
    campos->addRow(u"Assinatura:"_s, FMemoAssinatura);
    // The stretch factor of 1 gives the leftover space to this form and not to the server box,
    // which leaves the signature memo room to grow.
    dxLayoutControlGeral()->addLayout(campos, 1);
    resize(460, 470);
}

// Shows the user's stored values as they are: an empty server name stays empty on screen, and the
// global setting is not filled in for it.
void TFrameConfigEmailUsuario::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    FEditServidorSMTP->setText(p.ParamByName(TSMTPUtils::ParamHostUsuario).AsString());
    FCheckBoxAutenticacao->setChecked(p.ParamByName(TSMTPUtils::ParamAutUsuario).AsBoolean());
    FEditPorta->setValue(p.ParamByName(TSMTPUtils::ParamPortaUsuario).AsInteger());
    FcbSSL->setChecked(p.ParamByName(TSMTPUtils::ParamSSLUsuario).AsBoolean());
    FEditNomeEnvio->setText(p.ParamByName(TSMTPUtils::ParamRemetenteNomeUsuario).AsString());
    FEditRemetente->setText(p.ParamByName(TSMTPUtils::ParamRemetenteUsuario).AsString());
    FEditUsuario->setText(p.ParamByName(TSMTPUtils::ParamUsuarioUsuario).AsString());
    FEditSenha->setText(p.ParamByName(TSMTPUtils::ParamSenhaUsuario).AsString());
    // Loaded as plain text, so any markup in the signature appears literally and can be edited.
    FMemoAssinatura->setPlainText(p.ParamByName(TSMTPUtils::ParamAssinaturaEmail).BlobAsString());
}

// Stores the server group even when it was left untouched; nothing here compares it with the
// global configuration or skips empty fields.
void TFrameConfigEmailUsuario::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    p.SetParamValue(TSMTPUtils::ParamHostUsuario, FEditServidorSMTP->text());
    p.SetParamValue(TSMTPUtils::ParamAutUsuario, FCheckBoxAutenticacao->isChecked());
    p.SetParamValue(TSMTPUtils::ParamPortaUsuario, FEditPorta->value());
    p.SetParamValue(TSMTPUtils::ParamSSLUsuario, FcbSSL->isChecked());
    p.SetParamValue(TSMTPUtils::ParamRemetenteNomeUsuario, FEditNomeEnvio->text());
    p.SetParamValue(TSMTPUtils::ParamRemetenteUsuario, FEditRemetente->text());
    p.SetParamValue(TSMTPUtils::ParamUsuarioUsuario, FEditUsuario->text());
    p.SetParamValue(TSMTPUtils::ParamSenhaUsuario, FEditSenha->text());
    QString assinatura = FMemoAssinatura->toPlainText();
    // Order matters: existing CRLF pairs are first reduced to LF, then every LF becomes CRLF.
    // "a\r\nb\nc" turns into "a\nb\nc" and then "a\r\nb\r\nc"; with the second step alone, the
    // first break would end up as "\r\r\n".
    assinatura.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    p.ParamByName(TSMTPUtils::ParamAssinaturaEmail).SetBlobAsString(assinatura);
}
