#pragma once

#include "nfse/ui/FramesNFEConfig.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TImageComboBox;

// The Simpliss cities' settings: the regime, the inherited address and activity code, the
// Simples Nacional and cultural-incentive options, the service code, the password the service
// asks with every call (never shown) and the last batch number.
class TFrameNFESimplissConfig : public TFrameNFEBaseExportacaoWebServiceConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFESimplissConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    TImageComboBox* ComboRegimeTributacao = nullptr;
    QCheckBox* CheckBoxOptanteSimplesNacional = nullptr;
    QCheckBox* CheckBoxIncentivadorCultural = nullptr;
    QLineEdit* EditCodigoServico = nullptr;
    QLineEdit* EditSenha = nullptr;
    QSpinBox* EditNumeroUltimoLote = nullptr;
};
