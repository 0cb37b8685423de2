#pragma once

#include "nfse/ui/FramesNFEConfig.h"

class QCheckBox;
class TImageComboBox;

// The DSF cities' settings: taxation, the service address, the activity code and Simples Nacional.
class TFrameNFEDSFWebConfig : public TFrameNFEBaseExportacaoWebServiceConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEDSFWebConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    TImageComboBox* ComboTributacao = nullptr;
    QCheckBox* CheckBoxOptanteSimplesNacional = nullptr;

protected:
    // The city's service address, shown when none is saved ([city] EnderecoServico of
    // NFSeEnderecos); empty: none.
    virtual QString EnderecoPadrao() const { return QString(); }
};

class TFrameNFECampinasConfig : public TFrameNFEDSFWebConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFECampinasConfig(QWidget* owner = nullptr);

protected:
    QString EnderecoPadrao() const override;
};

class TFrameNFESorocabaConfig : public TFrameNFEDSFWebConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFESorocabaConfig(QWidget* owner = nullptr);

protected:
    QString EnderecoPadrao() const override;
};

class TFrameNFETeresinaConfig : public TFrameNFEDSFWebConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFETeresinaConfig(QWidget* owner = nullptr);

protected:
    QString EnderecoPadrao() const override;
};

// São Luís: the DSF settings with the four-digit service code and the access token (hidden).
class TFrameNFESaoLuisConfig : public TFrameNFEDSFWebConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFESaoLuisConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditCodigoServico = nullptr;
    QLineEdit* EditToken = nullptr;

protected:
    QString EnderecoPadrao() const override;
};

void RegistrarFramesNFEDSF();
