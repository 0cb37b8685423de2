/*
 * Edits the Simples Nacional option, the service code and the web-service login for Londrina. Two
 * small helpers create the named edits and read text parameters; the page then copies each value
 * between its widget and its key, after the base class's own loading or saving.
 */
#include "nfse/ui/FrameNFELondrinaConfig.h"

#include "data/ParamManager.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Dono is the Qt parent and so deletes the edit. Nome is read as Latin-1, which suits the plain
// identifiers passed here.
QLineEdit* editLondrina(QWidget* Dono, const char* Nome)
{
    auto* e = new QLineEdit(Dono);
    e->setObjectName(QString::fromLatin1(Nome));
    return e;
}

// A parameter that was never saved comes back as an empty text, so its edit is simply cleared.
QString textoLondrina(const QString& Chave) { return GetParamManager().ValorOuPadrao(Chave, QString()).toString(); }

} // namespace

TFrameNFELondrinaConfig::TFrameNFELondrinaConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFELondrinaConfig"_s);
    auto* form = new QFormLayout;
    dxLayoutControlGeral()->addLayout(form);
    dxLayoutControlGeral()->addStretch();
    CheckSimplesNacional = new QCheckBox(u"Optante Simples Nacional"_s, this);
    CheckSimplesNacional->setObjectName(u"CheckSimplesNacional"_s);
    EditCodigoServico = editLondrina(this, "EditCodigoServico");
    EditURLWebservice = editLondrina(this, "EditURLWebservice");
    EditCPF = editLondrina(this, "EditCPF");
    EditSenha = editLondrina(this, "EditSenha");
    // Hides only what is drawn on screen; text() still returns the real password for saving.
    EditSenha->setEchoMode(QLineEdit::Password);
    EditCMC = editLondrina(this, "EditCMC");
    EditCMC->setToolTip(u"CMC é utilizado na autenticação do Webservice"_s);
    form->addRow(CheckSimplesNacional);
    form->addRow(u"Código de serviço:"_s, EditCodigoServico);
    form->addRow(u"URL Webservice:"_s, EditURLWebservice);
    form->addRow(u"CPF:"_s, EditCPF);
    form->addRow(u"Senha:"_s, EditSenha);
    form->addRow(u"Cadastro Municipal do Contribuinte (CMC):"_s, EditCMC);
}

void TFrameNFELondrinaConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    CheckSimplesNacional->setChecked(GetParamManager().ValorOuPadrao(u"NFESimplesNacional"_s, false).toBool());
    EditCodigoServico->setText(textoLondrina(u"NFECodigoServico"_s));
    EditURLWebservice->setText(textoLondrina(u"NFEWebServiceURL"_s));
    EditSenha->setText(textoLondrina(u"NFESenha"_s));
    EditCPF->setText(textoLondrina(u"NFECPF"_s));
    EditCMC->setText(textoLondrina(u"NFECMC"_s));
}

void TFrameNFELondrinaConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    p.SetParamValue(u"NFESimplesNacional"_s, CheckSimplesNacional->isChecked());
    p.SetParamValue(u"NFECodigoServico"_s, EditCodigoServico->text().trimmed());
    p.SetParamValue(u"NFEWebServiceURL"_s, EditURLWebservice->text().trimmed());
    // The one text here saved untrimmed, since a blank may be part of a password. The others lose
    // the blanks that pasting tends to bring along: " 123 " is saved as "123".
    p.SetParamValue(u"NFESenha"_s, EditSenha->text());
    p.SetParamValue(u"NFECPF"_s, EditCPF->text().trimmed());
    p.SetParamValue(u"NFECMC"_s, EditCMC->text().trimmed());
}
