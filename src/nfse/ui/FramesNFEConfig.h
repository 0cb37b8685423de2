#pragma once

#include "shell/ui/BaseConfigFrame.h"

#include <initializer_list>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class TImageComboBox;

// The web-service address and the federal service code of an export.
class TFrameNFEBaseExportacaoWebServiceConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEBaseExportacaoWebServiceConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditURLWebService = nullptr;
    QLineEdit* EditCodigoAtividade = nullptr;
};

// The Ginfes family's settings.
class TFrameNFEGinfesConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEGinfesConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    TImageComboBox* ComboRegimeTributacao = nullptr;
    QCheckBox* CheckBoxOptanteSimplesNacional = nullptr;
    QCheckBox* CheckBoxIncentivadorCultural = nullptr;
    QLineEdit* EditURL = nullptr;
    QLineEdit* EditCodigoServico = nullptr;
    QLineEdit* EditCodigoAtividade = nullptr;
};

// The ABRASF family's settings.
class TFrameNFEAbrasfConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEAbrasfConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    TImageComboBox* ComboRegimeTributacao = nullptr;
    QCheckBox* cbSimples = nullptr;
    QLineEdit* EditCodigoTributacaoMunicipio = nullptr;
    QLineEdit* EditCodigoCNAE = nullptr;
    QPlainTextEdit* MemoOutrasInformacoes = nullptr;
    QLineEdit* EditCodigoServico = nullptr;

protected:
    QFormLayout* FForm = nullptr;
};

// The same with the web-service address.
class TFrameNFEAbrasfConfigWebservice : public TFrameNFEAbrasfConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEAbrasfConfigWebservice(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QLineEdit* EditURLWebService = nullptr;
};

// The ISSNet family's settings: the ABRASF page with the four municipal regimes and the total
// service value.
class TFrameNFENotaControlConfig : public TFrameNFEAbrasfConfigWebservice
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFENotaControlConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QCheckBox* CheckBoxUtilizarValorTotalServico = nullptr;
};

// Goiânia's settings: the ABRASF page without the CNAE, other information and service code
// (the city takes none of them), with the total service value.
class TFrameNFEGoianiaConfig : public TFrameNFEAbrasfConfigWebservice
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEGoianiaConfig(QWidget* owner = nullptr);
    void LerParametros() override;
    void GravarParametros() override;

    QCheckBox* CheckBoxUtilizarValorTotalServico = nullptr;
};

// The frames under their class names, for the cities' factories (a factory names its frame's
// class). Kept apart from the program's class list, where a descendant takes its ancestor's place:
// the ABRASF frame and its web-service variant are both needed.
class TFramesNFE
{
public:
    TFramesNFE() = delete;

    static void Registrar(const QMetaObject& Classe);
    // A new frame of that class; null for a name nobody registered.
    static TFrameBaseConfig* Criar(const QString& NomeClasse, QWidget* Owner = nullptr);
    static bool Registrado(const QString& NomeClasse);
};

void RegistrarFramesNFE();

// The regime picker of the NFS-e pages, empty at first: the values from Primeiro on, written
// with at least Digitos digits ("1" or "01"), and their texts.
TImageComboBox* CriarComboRegimeNFE(QWidget* Dono, std::initializer_list<const char16_t*> Descricoes, int Primeiro = 1,
                                    int Digitos = 1);

// Natal's settings: the ABRASF page as it is, for the settings Natal creates.
class TFrameNFENatalConfig : public TFrameNFEAbrasfConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFENatalConfig(QWidget* owner = nullptr);
};
