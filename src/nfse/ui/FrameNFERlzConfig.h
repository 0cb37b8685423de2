#pragma once

#include "nfse/ui/FramesNFEConfig.h"

// The RLZ settings (Jales): the web-service page without CNAE, municipal taxation code and
// special regime; the address, the access key, the other information, the service's code and
// description, then the Simples Nacional option.
class TFrameNFERlzConfig : public TFrameNFEAbrasfConfigWebservice
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFERlzConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditChaveAcesso = nullptr;
    QLineEdit* EditDescricaoServico = nullptr;
};
