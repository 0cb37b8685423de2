#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QLineEdit;

// The SigCorp cities' settings: the service code, of at most seven characters.
class TFrameNFESigCorpConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFESigCorpConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoServico = nullptr;
};
