#pragma once

#include "nfse/ui/FramesNFEConfig.h"

class QLineEdit;

// The ABRASF settings with the web-service address and the operation nature the city asks.
class TFrameNFEThemaConfig : public TFrameNFEAbrasfConfigWebservice
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEThemaConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditNaturezaOperacao = nullptr;
};
