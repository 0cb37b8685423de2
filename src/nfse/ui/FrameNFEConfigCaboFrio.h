#pragma once

#include "nfse/ui/FramesNFEConfig.h"

class QLineEdit;

// The ABRASF web-service settings with the password and the secret phrase the city's service
// asks in every batch; neither is ever shown.
class TFrameNFEConfigCaboFrio : public TFrameNFEAbrasfConfigWebservice
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEConfigCaboFrio(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditSenha = nullptr;
    QLineEdit* EditFraseSecreta = nullptr;
};
