#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QLineEdit;

// Sete Lagoas' settings page: the service code and description every nota of the file carries.
class TFrameNFESeteLagoasConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFESeteLagoasConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoServico = nullptr;
    QLineEdit* EditDescricaoServico = nullptr;
};
