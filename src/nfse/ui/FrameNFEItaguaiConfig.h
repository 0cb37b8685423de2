#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLineEdit;
class TImageComboBox;

// Itaguaí's settings: the options, the federal and municipal service codes and the regime (the
// federal code and the regime are kept, the file does not carry them).
class TFrameNFEItaguaiConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEItaguaiConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QCheckBox* CheckOptanteSimplesNacional = nullptr;
    QCheckBox* CheckIncentivoCultural = nullptr;
    QLineEdit* EditCodigoServicoFederal = nullptr;
    QLineEdit* EditCodigoServicoMunicipal = nullptr;
    TImageComboBox* ComboRegimeTributacao = nullptr;
};
