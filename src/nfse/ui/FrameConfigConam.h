#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLineEdit;
class TDateEditNulo;

// Limeira's settings: the service code, the Simples Nacional option with its adhesion date, the
// codes the Conam service logs in with and its address.
class TFrameConfigConam : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigConam(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoServico = nullptr;
    QCheckBox* CheckSimplesNacional = nullptr;
    TDateEditNulo* EditDataAdesaoSimplesNacional = nullptr;
    QLineEdit* EditCodigoUsuario = nullptr;
    QLineEdit* EditCodigoContribuinte = nullptr;
    QLineEdit* EditURLWebservice = nullptr;
};
