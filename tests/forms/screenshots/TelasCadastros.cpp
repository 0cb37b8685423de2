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

} // namespace

ZINVO_SCREENSHOT(BalaoLogin, "cadastro-usuario-balao-login")
{
    TTelaUsuario t = telaUsuario();
    QLineEdit* usuario = t.usuario;
    DepoisDeExibir(t.tela.get(), [usuario] { digitar(usuario, u"ana"_s); });
    return std::move(t.tela);
}

ZINVO_SCREENSHOT(BalaoSenha, "cadastro-usuario-balao-senha")
{
    TTelaUsuario t = telaUsuario();
    t.usuario->setText(u"ana.freitas"_s);
    QLineEdit* senha = t.senha;
    DepoisDeExibir(t.tela.get(), [senha] { digitar(senha, u"viagem"_s); });
    return std::move(t.tela);
}

ZINVO_SCREENSHOT(BalaoSenhaIgual, "cadastro-usuario-balao-senha-igual")
{
    TTelaUsuario t = telaUsuario();
    t.usuario->setText(u"ana.freitas1"_s);
    QLineEdit* senha = t.senha;
    DepoisDeExibir(t.tela.get(), [senha] { digitar(senha, u"ana.freitas1"_s); });
    return std::move(t.tela);
}
