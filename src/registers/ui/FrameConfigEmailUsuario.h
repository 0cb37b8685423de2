#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// "E-mail": the user's own SMTP server (used when its host is filled), sender, login and
// signature.
class TFrameConfigEmailUsuario : public TFrameBaseConfig
{
    Q_OBJECT

public:
    explicit TFrameConfigEmailUsuario(QWidget* owner = nullptr);

    void LerParametros() override;
    // The password is written enciphered, also when it was read in the clear.
    void GravarParametros() override;

    QLineEdit* EditServidorSMTP() const { return FEditServidorSMTP; }
    QCheckBox* CheckBoxAutenticacao() const { return FCheckBoxAutenticacao; }
    QSpinBox* EditPorta() const { return FEditPorta; }
    QCheckBox* cbSSL() const { return FcbSSL; }
    QLineEdit* EditNomeEnvio() const { return FEditNomeEnvio; }
    QLineEdit* EditRemetente() const { return FEditRemetente; }
    QLineEdit* EditUsuario() const { return FEditUsuario; }
    QLineEdit* EditSenha() const { return FEditSenha; }
    QPlainTextEdit* MemoAssinatura() const { return FMemoAssinatura; }

private:
    QLineEdit* FEditServidorSMTP;
    QCheckBox* FCheckBoxAutenticacao;
    QSpinBox* FEditPorta;
    QCheckBox* FcbSSL;
    QLineEdit* FEditNomeEnvio;
    QLineEdit* FEditRemetente;
    QLineEdit* FEditUsuario;
    QLineEdit* FEditSenha;
    QPlainTextEdit* FMemoAssinatura;
};
