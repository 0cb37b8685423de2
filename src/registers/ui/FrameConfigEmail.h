#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

// "E-mail (Geral)": the company's SMTP server, login and sender.
class TFrameConfigEmail : public TFrameBaseConfig
{
    Q_OBJECT

public:
    explicit TFrameConfigEmail(QWidget* owner = nullptr);

    void LerParametros() override;
    // The password is written enciphered, also when it was read in the clear.
    void GravarParametros() override;

    QLineEdit* EditSMTP() const { return FEditSMTP; }
    QCheckBox* cbAut() const { return FcbAut; }
    QLineEdit* EditUsuario() const { return FEditUsuario; }
    QLineEdit* EditSenha() const { return FEditSenha; }
    QSpinBox* EditPorta() const { return FEditPorta; }
    QLineEdit* EditRemetente() const { return FEditRemetente; }
    QLineEdit* EditNomeEnvio() const { return FEditNomeEnvio; }
    QCheckBox* cbSSL() const { return FcbSSL; }

private:
    QLineEdit* FEditSMTP;
    QCheckBox* FcbAut;
    QLineEdit* FEditUsuario;
    QLineEdit* FEditSenha;
    QSpinBox* FEditPorta;
    QLineEdit* FEditRemetente;
    QLineEdit* FEditNomeEnvio;
    QCheckBox* FcbSSL;
};
