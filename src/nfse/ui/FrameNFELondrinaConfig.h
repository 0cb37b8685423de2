#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLineEdit;

// Londrina's settings: the Simples Nacional option, the service code and the login of its web
// service (address, CPF of the user, password and the company's municipal registration).
class TFrameNFELondrinaConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFELondrinaConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QCheckBox* CheckSimplesNacional = nullptr;
    QLineEdit* EditCodigoServico = nullptr;
    QLineEdit* EditURLWebservice = nullptr;
    QLineEdit* EditCPF = nullptr;
    QLineEdit* EditSenha = nullptr;
    QLineEdit* EditCMC = nullptr;
};
