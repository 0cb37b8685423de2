#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QLineEdit;

// Barueri's settings page: the activity code every detail of the upload file carries.
class TFrameNFEBarueriConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEBarueriConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoAtividade = nullptr;
};
