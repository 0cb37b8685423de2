/*
 * Builds the settings page for the company-wide SMTP account and moves its values between the
 * widgets and the parameter manager. The constructor creates every widget, so loading and saving
 * use the pointers without null checks. LerParametros fills the widgets and GravarParametros
 * writes them back under the same TSMTPUtils keys; edits stay in the widgets until then.
 */
#include "registers/ui/FrameConfigEmail.h"

#include "data/ParamManager.h"
#include "registers/SMTPUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameConfigEmail::TFrameConfigEmail(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigEmail"_s);
    auto* campos = new QFormLayout;
    FEditSMTP = new QLineEdit(this);
    FEditSMTP->setObjectName(u"EditSMTP"_s);
    FcbAut = new QCheckBox(u"&Requer Autenticação"_s, this);
    FcbAut->setObjectName(u"cbAut"_s);
    FEditUsuario = new QLineEdit(this);
    FEditUsuario->setObjectName(u"EditUsuario"_s);
    FEditSenha = new QLineEdit(this);
    FEditSenha->setObjectName(u"EditSenha"_s);
    // Masks the display only: text() still returns the typed characters, which GravarParametros
    // stores.
    FEditSenha->setEchoMode(QLineEdit::Password);
    FEditPorta = new QSpinBox(this);
    FEditPorta->setObjectName(u"EditPorta"_s);
    // Must be set before a value is loaded: a QSpinBox starts with the range 0 to 99, so port 587
    // would be cut to 99.
    FEditPorta->setRange(1, 65535);
    FEditRemetente = new QLineEdit(this);
    FEditRemetente->setObjectName(u"EditRemetente"_s);
    FEditNomeEnvio = new QLineEdit(this);
    FEditNomeEnvio->setObjectName(u"EditNomeEnvio"_s);
    FcbSSL = new QCheckBox(u"Requer &conexão segura (SSL)"_s, this);
    FcbSSL->setObjectName(u"cbSSL"_s);
    campos->addRow(u"Servidor SMTP:"_s, FEditSMTP);
    campos->addRow(QString(), FcbAut);
    campos->addRow(u"Usuário:"_s, FEditUsuario);
    campos->addRow(u"Senha:"_s, FEditSenha);
    campos->addRow(u"Porta:"_s, FEditPorta);
    campos->addRow(u"Endereço de envio:"_s, FEditRemetente);
    campos->addRow(u"Nome para envio:"_s, FEditNomeEnvio);
    campos->addRow(QString(), FcbSSL);
    // The form layout has no parent until this call hands it over; the stretch after it takes the
    // leftover space, so the rows stay together.
    dxLayoutControlGeral()->addLayout(campos);
    dxLayoutControlGeral()->addStretch(1);
    resize(420, 290);
}

void TFrameConfigEmail::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    FEditSMTP->setText(p.ParamByName(TSMTPUtils::ParamHost).AsString());
    FcbAut->setChecked(p.ParamByName(TSMTPUtils::ParamAut).AsBoolean());
    FEditUsuario->setText(p.ParamByName(TSMTPUtils::ParamUsuario).AsString());
    FEditSenha->setText(p.ParamByName(TSMTPUtils::ParamSenha).AsString());
    // setValue clamps to the range from the constructor: a stored 0 shows as 1, and the next save
    // writes 1.
    FEditPorta->setValue(p.ParamByName(TSMTPUtils::ParamPorta).AsInteger());
    FEditRemetente->setText(p.ParamByName(TSMTPUtils::ParamRemetente).AsString());
    FEditNomeEnvio->setText(p.ParamByName(TSMTPUtils::ParamRemetenteNome).AsString());
    FcbSSL->setChecked(p.ParamByName(TSMTPUtils::ParamSSL).AsBoolean());
}

// Writes each field whatever the others hold: unticking cbAut leaves the user and password stored.
void TFrameConfigEmail::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    p.SetParamValue(TSMTPUtils::ParamHost, FEditSMTP->text());
    p.SetParamValue(TSMTPUtils::ParamAut, FcbAut->isChecked());
    p.SetParamValue(TSMTPUtils::ParamUsuario, FEditUsuario->text());
    p.SetParamValue(TSMTPUtils::ParamSenha, FEditSenha->text());
    p.SetParamValue(TSMTPUtils::ParamPorta, FEditPorta->value());
    p.SetParamValue(TSMTPUtils::ParamRemetente, FEditRemetente->text());
    p.SetParamValue(TSMTPUtils::ParamRemetenteNome, FEditNomeEnvio->text());
    p.SetParamValue(TSMTPUtils::ParamSSL, FcbSSL->isChecked());
}
