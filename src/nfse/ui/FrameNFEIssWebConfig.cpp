/*
 * Adds a user and a password to the ABRASF web-service page. TCredenciaisFrameNFE creates, loads
 * and saves the two edits on its own, so the page only forwards to it after each base step.
 */
#include "nfse/ui/FrameNFEIssWebConfig.h"

#include "data/ParamManager.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Must run before Ler() and Gravar(), which use both pointers unchecked. Dono becomes the Qt
// parent and deletes the edits; the struct merely points to them.
void TCredenciaisFrameNFE::Criar(QWidget* Dono, QFormLayout* Form)
{
    Usuario = new QLineEdit(Dono);
    Usuario->setObjectName(u"EditUsuario"_s);
    Senha = new QLineEdit(Dono);
    Senha->setObjectName(u"EditSenha"_s);
    Senha->setEchoMode(QLineEdit::Password);
    Form->addRow(u"Usuário:"_s, Usuario);
    Form->addRow(u"Senha:"_s, Senha);
}

void TCredenciaisFrameNFE::Ler() const
{
    Usuario->setText(GetParamManager().ValorOuPadrao(u"NFEUsuario"_s, QString()).toString());
    Senha->setText(GetParamManager().ValorOuPadrao(u"NFESenha"_s, QString()).toString());
}

void TCredenciaisFrameNFE::Gravar() const
{
    GetParamManager().SetParamValue(u"NFEUsuario"_s, Usuario->text().trimmed());
    // A blank may belong to the password.
    GetParamManager().SetParamValue(u"NFESenha"_s, Senha->text());
}

TFrameNFEIssWebConfig::TFrameNFEIssWebConfig(QWidget* owner) : TFrameNFEAbrasfConfigWebservice(owner)
{
    setObjectName(u"FrameNFEIssWebConfig"_s);
    FCredenciais.Criar(this, FForm);
    // The same edits under the page's public names, not second ones.
    EditUsuario = FCredenciais.Usuario;
    EditSenha = FCredenciais.Senha;
}

void TFrameNFEIssWebConfig::LerParametros()
{
    TFrameNFEAbrasfConfigWebservice::LerParametros();
    FCredenciais.Ler();
}

void TFrameNFEIssWebConfig::GravarParametros()
{
    TFrameNFEAbrasfConfigWebservice::GravarParametros();
    FCredenciais.Gravar();
}
