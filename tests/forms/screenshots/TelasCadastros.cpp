// Pictures of the registers' screens: the login and password rules told while typing.
#include "ScreenshotRegistry.h"

#include "registers/ui/ConfiguradorEditUsuarioSenha.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The user tab of a person: login, password and e-mail, the rules bound to the edits.
struct TTelaUsuario
{
    std::unique_ptr<QWidget> tela = std::make_unique<QWidget>();
    QLineEdit* usuario = new QLineEdit;
    QLineEdit* senha = new QLineEdit;
};

TTelaUsuario telaUsuario()
{
    TTelaUsuario t;
    t.tela->setWindowTitle(u"Usuário do Sistema"_s);
    auto* layout = new QVBoxLayout(t.tela.get());
    auto* form = new QFormLayout;
    auto* nome = new QLineEdit(u"Ana Paula Freitas"_s);
    nome->setReadOnly(true);
    form->addRow(u"Nome"_s, nome);
    form->addRow(u"&Usuário"_s, t.usuario);
    t.senha->setEchoMode(QLineEdit::Password);
    form->addRow(u"&Senha"_s, t.senha);
    form->addRow(u"&E-mail"_s, new QLineEdit(u"ana.freitas@agenciasol.com.br"_s));
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    new TConfiguradorEditUsuarioSenha(t.senha, t.usuario);
    t.tela->resize(460, 250);
    return t;
}

// The key release the configurator listens to, after the text is in the edit.
void digitar(QLineEdit* edit, const QString& texto)
{
    edit->setFocus();
    edit->setText(texto);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, texto.right(1));
    QCoreApplication::sendEvent(edit, &solta);
}

// The user tab with Login already filled and Texto just typed in the login or the password.
std::unique_ptr<QWidget> comDigitacao(const QString& login, bool naSenha, const QString& texto)
{
    TTelaUsuario t = telaUsuario();
    t.usuario->setText(login);
    QLineEdit* edit = naSenha ? t.senha : t.usuario;
    DepoisDeExibir(t.tela.get(), [edit, texto] { digitar(edit, texto); });
    return std::move(t.tela);
}

} // namespace

ZINVO_SCREENSHOT(BalaoLogin, "cadastro-usuario-balao-login")
{
    return comDigitacao(QString(), false, u"ana"_s);
}

ZINVO_SCREENSHOT(BalaoSenha, "cadastro-usuario-balao-senha")
{
    return comDigitacao(u"ana.freitas"_s, true, u"viagem"_s);
}

ZINVO_SCREENSHOT(BalaoSenhaIgual, "cadastro-usuario-balao-senha-igual")
{
    return comDigitacao(u"ana.freitas1"_s, true, u"ana.freitas1"_s);
}
