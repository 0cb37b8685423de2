#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <memory>

class IUsuarioSenha;
class IValidadorSenha;
class QLineEdit;
class TBaseClientConnection;

// "Alterar Senha": the logged-in user's current password, checked by the server, and the new
// one twice, checked by the registers' password rule. OK stores the new password in the user's
// record ("SENHA"); a refusal of the server is shown and the dialog stays open. Afterwards the
// connection (and the saved login, when there is one) keep the new password, so the session goes
// on after the server invalidates the old one.
class TFormAlterarSenha : public TFormBaseDialog
{
    Q_OBJECT

public:
    // Without a connection: the registered one.
    explicit TFormAlterarSenha(QWidget* parent = nullptr, TBaseClientConnection* conexao = nullptr);
    ~TFormAlterarSenha() override;

    QLineEdit* EditSenha() const { return FEditSenha; }
    QLineEdit* EditNovaSenha() const { return FEditNovaSenha; }
    QLineEdit* EditConfirmacao() const { return FEditConfirmacao; }

    void ValidarEntradas() override;
    void AoConfirmar() override;

protected:
    void DoAfterShow() override;
    void showEvent(QShowEvent* event) override;

private:
    TBaseClientConnection& Conexao() const;

    TBaseClientConnection* FConexao;
    std::unique_ptr<IUsuarioSenha> FUsuario;
    std::unique_ptr<IValidadorSenha> FUsuarioSenha;
    QLineEdit* FEditSenha = nullptr;
    QLineEdit* FEditNovaSenha = nullptr;
    QLineEdit* FEditConfirmacao = nullptr;
};
