/*
 * Declares four independent settings pages, each derived straight from TFrameBaseConfig, and the
 * function that registers them. Load a page with LerParametros before saving it, because
 * GravarParametros writes whatever the editors hold, blanks included.
 */
#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLineEdit;
class TImageComboBox;

// The settings pages of the cities whose RPS files the user uploads to the city's portal.

class TFrameNFESIGISSWebConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    // Q_INVOKABLE is required: TFramesNFE::Criar builds the page through its meta-object, which
    // can call only constructors marked this way.
    Q_INVOKABLE explicit TFrameNFESIGISSWebConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoServico = nullptr;
    TImageComboBox* ComboRegime = nullptr;
    QLineEdit* EditCNPJPrefeitura = nullptr;
    QLineEdit* EditNomePrefeitura = nullptr;
};

// The regime here can be cleared again with the Delete key, and the federal code is edited through
// a mask.
class TFrameNFETiplanConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFETiplanConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    TImageComboBox* ComboRegimeTributacao = nullptr;
    QCheckBox* CheckBoxOptanteSimplesNacional = nullptr;
    QLineEdit* EditCodigoServicoFederal = nullptr;
    QLineEdit* EditCodigoServicoMunicipal = nullptr;
    QCheckBox* CheckBoxIncentivoCultural = nullptr;
    QCheckBox* CheckBoxUtilizarValorTotalServico = nullptr;
};

// The service code is limited to five characters.
class TFrameNFEOsascoConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEOsascoConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoServico = nullptr;
    QCheckBox* CheckBoxOptanteSimplesNacional = nullptr;
};

class TFrameNFESaoPauloConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFESaoPauloConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoServico = nullptr;
};

// Adds the pages above to the TFramesNFE registry.
void RegistrarFramesNFEArquivo();
