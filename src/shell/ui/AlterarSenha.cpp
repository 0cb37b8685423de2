/*
 * Builds a form of three masked fields and carries a password change through in two steps.
 * ValidarEntradas checks the entries and throws an EValidationError tied to the field at fault;
 * AoConfirmar sends the change to the server and then updates the passwords kept on this side.
 * AoConfirmar doesn't compare the fields again, so it relies on ValidarEntradas having passed
 * first. Both steps reach the server through Conexao().
 */
#include "shell/ui/AlterarSenha.h"

#include "data/Log.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/CredentialUtils.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/ServicosCadastro.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
QLineEdit* novaSenha(const QString& nome, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(nome);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(220);
    return edit;
}
} // namespace

TFormAlterarSenha::TFormAlterarSenha(QWidget* parent, TBaseClientConnection* conexao)
    : TFormBaseDialog(parent), FConexao(conexao)
{
    setObjectName(u"FormAlterarSenha"_s);
    setWindowTitle(u"Alterar Senha"_s);
    FEditSenha = novaSenha(u"EditSenha"_s, TabDetalhes());
    FEditNovaSenha = novaSenha(u"EditNovaSenha"_s, TabDetalhes());
    FEditConfirmacao = novaSenha(u"EditConfirmacao"_s, TabDetalhes());
    LayoutDetalhes()->addRow(u"Senha &atual:"_s, FEditSenha);
    LayoutDetalhes()->addRow(u"&Nova senha:"_s, FEditNovaSenha);
    LayoutDetalhes()->addRow(u"&Confirmação:"_s, FEditConfirmacao);
    setTabOrder(FEditSenha, FEditNovaSenha);
    setTabOrder(FEditNovaSenha, FEditConfirmacao);
    setTabOrder(FEditConfirmacao, ButtonOK());
    setTabOrder(ButtonOK(), ButtonCancelar());

    FUsuario = TServicosCadastro::CriarUsuarioSenha();
    // Created after the fields because it is handed FEditNovaSenha. It may be null, in which case
    // ValidarEntradas only requires a non-empty new password.
    FUsuarioSenha = TServicosCadastro::CriarValidadorSenha(FEditNovaSenha);
}

// Defined here because the unique_ptr members need complete types to be destroyed, and the header
// only forward-declares them.
TFormAlterarSenha::~TFormAlterarSenha() = default;

// Resolved at each call, so a dialog built without a connection uses whichever one is registered
// at that moment.
TBaseClientConnection& TFormAlterarSenha::Conexao() const
{
    if (FConexao)
        return *FConexao;
    return *TBaseClientConnection::RegistradaOuErro();
}

void TFormAlterarSenha::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    AjustarTamanhoAoLayout(TabDetalhes());
    FEditSenha->setFocus(Qt::OtherFocusReason);
}

void TFormAlterarSenha::DoAfterShow()
{
    FEditSenha->setFocus(Qt::OtherFocusReason);
}

void TFormAlterarSenha::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    QString usuarioId = GetParamManager().UserID().toString();
    if (usuarioId.isEmpty())
        usuarioId = Conexao().UsuarioID();
    // Loaded for the login name, which the password rule below receives.
    FUsuario->Carregar(usuarioId);
    // The hashes never leave the server: it checks the current password itself.
    if (!Conexao().VerificarSenha(FEditSenha->text()))
        throw EValidationError(u"A senha atual está incorreta."_s, FEditSenha);
    if (FUsuarioSenha) {
        FUsuarioSenha->ValidarSenha();
        FUsuarioSenha->ValidarSenhaIgualUsuario(FUsuario->Login());
    } else if (FEditNovaSenha->text().isEmpty()) {
        throw EValidationError(u"Informe a nova senha."_s, FEditNovaSenha);
    }
    // Compared last, so a mismatch is reported only for a new password that passed the rule. The
    // comparison is exact: "Abc1" and "abc1" differ.
    if (FEditNovaSenha->text() != FEditConfirmacao->text())
        throw EValidationError(u"A nova senha e a confirmação não são iguais."_s, FEditNovaSenha);
}

void TFormAlterarSenha::AoConfirmar()
{
    TFormBaseDialog::AoConfirmar();
    const QString nova = FEditNovaSenha->text();
    // The server checks the current password again and hashes the new one; the session goes on.
    TBaseClientConnection& conexao = Conexao();
    // Must come before the local updates: if this call throws, neither the connection nor the
    // saved login takes the new password.
    conexao.AlterarSenha(FEditSenha->text(), nova);
    TLog::Info(u"Senha do usuário alterada."_s);

    // Logins made from now on (after a 403, or when the server invalidates the old password's
    // sessions) use the new password; so does a saved login.
    conexao.SetPassword(NewSecureString(nova));
    // The saved login is rewritten only when one can be read and it belongs to the connected user.
    // Case is ignored, so "MARIA" matches "maria"; another user's saved login stays as it is.
    std::shared_ptr<ISecureString> usuario, senha;
    const std::shared_ptr<ISecureString> logado = conexao.UserName();
    if (logado && TCredentialUtils::ReadCrentials(usuario, senha) &&
        usuario->Data().compare(logado->Data(), Qt::CaseInsensitive) == 0)
        TCredentialUtils::WriteCredentials(*usuario, *NewSecureString(nova));
}
