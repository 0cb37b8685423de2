/*
 * Keystrokes are sent to real edits in a shown window, because the rules react in two ways: a
 * balloon while the user types, and an EValidationError naming the edit when validation is
 * requested. Both draw their texts from the same place. THintUtils keeps one balloon for the whole
 * program, so the tests ask it which control is being reported and close it before their widgets
 * go. The last test reaches the password rule through the interface the shell uses.
 */
#include "data/ValidationError.h"
#include "forms/ui/HintUtils.h"
#include "registers/ControleUsuarioSenha.h"
#include "registers/ui/ConfiguradorEditUsuarioSenha.h"
#include "registers/ui/RegistrarTelasCadastro.h"
#include "shell/ServicosCadastro.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TTelaLogin
{
    QWidget janela;
    QLineEdit* usuario = new QLineEdit;
    QLineEdit* senha = new QLineEdit;
    TConfiguradorEditUsuarioSenha* configurador;
    TTelaLogin()
    {
        // addRow makes both edits children of the window, which then deletes them.
        auto* layout = new QFormLayout(&janela);
        layout->addRow(u"Usuário"_s, usuario);
        layout->addRow(u"Senha"_s, senha);
        configurador = new TConfiguradorEditUsuarioSenha(senha, usuario);
        janela.resize(420, 200);
        janela.show();
        // Focus and key events need a window that is really on screen. EXPECT is used because the
        // fatal ASSERT forms cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
    }
    // The body runs before the members are destroyed, so the balloon closes while its edit still
    // exists.
    ~TTelaLogin() { THintUtils::CloseHint(); }
};

// Gives the message, or empty text when nothing was thrown. The control is written only on a
// validation error, so after a success it keeps its old value. Other exceptions pass through.
std::string mensagemDe(const std::function<void()>& f, QObject** controle = nullptr)
{
    try {
        f();
    } catch (const EValidationError& e) {
        if (controle)
            *controle = e.component();
        return e.message().toStdString();
    }
    return {};
}

} // namespace

TEST(ConfiguradorEditUsuarioSenha, BalaoEnquantoDigitaSemTirarOFoco)
{
    TTelaLogin t;
    t.usuario->setFocus();
    QTest::keyClicks(t.usuario, u"ana"_s);
    ASSERT_EQ(THintUtils::ControleDoBalao(), t.usuario);
    EXPECT_EQ(THintUtils::TextoDoBalao(), TControleUsuarioSenha::MensagemUsuario());
    EXPECT_TRUE(t.usuario->hasFocus()) << "typing goes on in the edit";
    // The keys extend the existing text: "ana" was refused, while "ana" plus "PAULA", lowered to
    // "anapaula", is accepted.
    QTest::keyClicks(t.usuario, u"PAULA"_s);
    EXPECT_EQ(t.usuario->text(), u"anapaula"_s) << "the login is kept in lower case";
    EXPECT_EQ(THintUtils::BalaoAberto(), nullptr) << "a valid login closes the balloon";

    t.senha->setFocus();
    QTest::keyClicks(t.senha, u"abc"_s);
    ASSERT_EQ(THintUtils::ControleDoBalao(), t.senha);
    EXPECT_EQ(THintUtils::TextoDoBalao(), TControleUsuarioSenha::MensagemSenha());
    t.senha->clear();
    QTest::keyClicks(t.senha, u"anapaula"_s);
    EXPECT_EQ(THintUtils::TextoDoBalao(), u"Usuário e senha não podem ser iguais."_s) << "told last, so it shows";
    t.senha->clear();
    // The login gains a digit so that the same text also satisfies the password rule, leaving
    // equality as the only reason for refusal.
    t.usuario->setText(u"anapaula1"_s);
    QTest::keyClicks(t.senha, u"anapaula1"_s);
    EXPECT_EQ(THintUtils::TextoDoBalao(), u"Usuário e senha não podem ser iguais."_s)
        << "refused even though it passes the password rule";
    // Makes the password "anapaula12", which no longer equals the login "anapaula1", so the
    // balloon closes.
    QTest::keyClick(t.senha, Qt::Key_2);
    EXPECT_EQ(THintUtils::BalaoAberto(), nullptr);

    t.senha->clear();
    QTest::keyClick(t.senha, Qt::Key_Backspace);
    EXPECT_EQ(THintUtils::BalaoAberto(), nullptr) << "an empty edit is never reported";
}

TEST(ConfiguradorEditUsuarioSenha, ValidarLevantaNomeandoOEdit)
{
    TTelaLogin t;
    EXPECT_EQ(mensagemDe([&] { t.configurador->Validar(); }), "") << "empty edits are checked where the record is saved";
    t.usuario->setText(u"Ana"_s);
    t.senha->setText(u"123"_s);
    QObject* controle = nullptr;
    // Both edits are wrong here, and the login is reported first. The password's message appears
    // only once the login is valid.
    EXPECT_EQ(mensagemDe([&] { t.configurador->Validar(); }, &controle), TControleUsuarioSenha::MensagemUsuario().toStdString());
    EXPECT_EQ(controle, t.usuario);
    t.usuario->setText(u"ana.souza"_s);
    EXPECT_EQ(mensagemDe([&] { t.configurador->Validar(); }, &controle), TControleUsuarioSenha::MensagemSenha().toStdString());
    EXPECT_EQ(controle, t.senha);
    t.senha->setText(u"ana.souza"_s);
    // The login is passed in rather than read from the edit, and mvException asks for a throw
    // where typing would show a balloon.
    EXPECT_EQ(mensagemDe([&] { t.configurador->ValidarSenhaIgualUsuario(u"ana.souza"_s, mvException); }, &controle),
              "Usuário e senha não podem ser iguais.");
    t.senha->setText(u"viagem2026"_s);
    EXPECT_EQ(mensagemDe([&] { t.configurador->Validar(); }), "");
    EXPECT_EQ(THintUtils::BalaoAberto(), nullptr) << "exception mode shows no balloon";
}

TEST(HintUtils, UmBalaoPorVezQueSegueOControle)
{
    QWidget janela;
    auto* a = new QLineEdit(&janela);
    auto* b = new QLineEdit(&janela);
    b->move(0, 60);
    janela.resize(300, 200);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    THintUtils::MostrarAviso(a, u"aviso"_s);
    THintUtils::MostrarInformacao(b, u"informação"_s);
    EXPECT_EQ(THintUtils::ControleDoBalao(), b);
    // Visible widgets are counted rather than existing ones, since a replaced balloon may still be
    // a child of the window.
    int visiveis = 0;
    for (const QWidget* w : janela.findChildren<QWidget*>(QLatin1String(THintUtils::NomeBalao)))
        visiveis += w->isVisible() ? 1 : 0;
    EXPECT_EQ(visiveis, 1);
    const QWidget* balao = THintUtils::BalaoAberto();
    EXPECT_GE(balao->y(), b->geometry().bottom()) << "under the control";
    b->hide();
    EXPECT_EQ(THintUtils::BalaoAberto(), nullptr) << "goes with its control";
    THintUtils::MostrarErro(a, u"erro"_s);
    // The control is deleted with its balloon open. The balloon must let go of it, or the next
    // question would return a dangling pointer.
    delete a;
    EXPECT_EQ(THintUtils::ControleDoBalao(), nullptr);
    THintUtils::CloseHint();
}

TEST(ConfiguradorEditUsuarioSenha, RegraDaSenhaNasTelasDoShell)
{
    // Registration comes before the request, and the factory must then return a validator and not
    // null.
    RegistrarTelasCadastro();
    QWidget janela;
    auto* senha = new QLineEdit(&janela);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    std::unique_ptr<IValidadorSenha> validador = TServicosCadastro::CriarValidadorSenha(senha);
    ASSERT_TRUE(validador);
    senha->setFocus();
    QTest::keyClicks(senha, u"abc"_s);
    EXPECT_EQ(THintUtils::ControleDoBalao(), senha);
    QObject* controle = nullptr;
    EXPECT_EQ(mensagemDe([&] { validador->ValidarSenha(); }, &controle), TControleUsuarioSenha::MensagemSenha().toStdString());
    EXPECT_EQ(controle, senha);
    // setText replaces the short password with one that meets the rule. The next check then
    // refuses the same text only because it equals the login passed in.
    senha->setText(u"ana.souza1"_s);
    EXPECT_EQ(mensagemDe([&] { validador->ValidarSenha(); }), "");
    EXPECT_EQ(mensagemDe([&] { validador->ValidarSenhaIgualUsuario(u"ana.souza1"_s); }), "Usuário e senha não podem ser iguais.");
    // The edit outlives its validator, so destroying the validator must also detach it. The key
    // typed next would otherwise reach an object that is gone.
    validador.reset();
    EXPECT_EQ(THintUtils::BalaoAberto(), nullptr);
    QTest::keyClicks(senha, u"x"_s);
    EXPECT_EQ(THintUtils::BalaoAberto(), nullptr) << "the edit is free again";
}
