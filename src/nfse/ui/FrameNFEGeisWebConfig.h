#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLineEdit;

// The GeisWeb cities' settings: the service code and the Simples Nacional option.
class TFrameNFEGeisWebConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEGeisWebConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoServico = nullptr;
    QCheckBox* CheckSimplesNacional = nullptr;
};
