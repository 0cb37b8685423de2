#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QLabel;
class QLineEdit;
class TDateEditNulo;
class TImageComboBox;

// The settings page of the Generativa cities: taxation kind, service code and the date the
// company joined the Simples Nacional.
class TFrameNFEGenerativaConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEGenerativaConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    TImageComboBox* ComboTributacao = nullptr;
    QLineEdit* EditCodigoServico = nullptr;
    QLabel* LabelDataAdesao = nullptr;
    TDateEditNulo* EditDataAdesao = nullptr;

private:
    void mostrarDataAdesao();
    bool FDataArmazenada = false;
};
