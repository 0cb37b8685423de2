#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QLineEdit;
class QSpinBox;

// The settings page of the card-ticket export: the EBTA file's next submission number (1 or
// more), the travel agency's code (4 characters) and the travel post's (9).
class TFrameConfigCartaoPassagem : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigCartaoPassagem(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;

    QSpinBox* SpinEditSubmissao = nullptr;
    QLineEdit* EditCodigoAgencia = nullptr;
    QLineEdit* EditCodigoPosto = nullptr;
};
