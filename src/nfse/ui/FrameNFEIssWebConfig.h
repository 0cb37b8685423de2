#pragma once

#include "nfse/ui/FramesNFEConfig.h"

class QFormLayout;
class QLineEdit;

// The user and password a city's service asks with every call, after the inherited settings;
// the password is never shown.
struct TCredenciaisFrameNFE
{
    QLineEdit* Usuario = nullptr;
    QLineEdit* Senha = nullptr;

    void Criar(QWidget* Dono, QFormLayout* Form);
    void Ler() const;
    void Gravar() const;
};

// The ABRASF settings with the web-service address, user and password.
class TFrameNFEIssWebConfig : public TFrameNFEAbrasfConfigWebservice
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEIssWebConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditUsuario = nullptr;
    QLineEdit* EditSenha = nullptr;

private:
    TCredenciaisFrameNFE FCredenciais;
};
