#pragma once

#include "nfse/ui/FrameNFEIssWebConfig.h"

// The ABRASF settings with the web-service address, user and password of the Centi cities.
class TFrameNFECentiConfig : public TFrameNFEAbrasfConfigWebservice
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFECentiConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditUsuario = nullptr;
    QLineEdit* EditSenha = nullptr;

private:
    TCredenciaisFrameNFE FCredenciais;
};
