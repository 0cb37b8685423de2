#pragma once

#include "shell/ui/BaseConfigFrame.h"

#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class TCurrencyEdit;
class TFrameCategoriaSelecao;
class TImageComboBox;
class TLookupComboBox;

// The finance entries' settings of the company: default categories of surcharges, discounts and
// fees, the cheque printer, the change locks (for users who may configure them), the default
// forecast account and the link to the PJBank billing accounts.
class TFrameConfigFinanceiro : public TFrameBaseConfig
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoConfigurarBloqueios = "{095B6BF2-B89A-4739-9176-2D643CDDE4A5}";

    Q_INVOKABLE explicit TFrameConfigFinanceiro(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;
    void Validar() override;

    // The picker of a category setting; null for another name.
    TFrameCategoriaSelecao* Seletor(const QString& Param) const;
    bool PortaVisivel() const;

    TImageComboBox* ComboTipoImpressora = nullptr;
    QComboBox* ComboPortaImpressora = nullptr;
    QGroupBox* GroupBloqueios = nullptr;
    QCheckBox* CheckBloquearAcrescimoDesconto = nullptr;
    TCurrencyEdit* EditBloquearAcrescimoDescontoValor = nullptr;
    QCheckBox* CheckBloquearDiasMovimentacao = nullptr;
    QLineEdit* EditBloquearDiasMovimentacaoValor = nullptr;
    QCheckBox* CheckBloquearDiasVencimento = nullptr;
    QLineEdit* EditBloquearDiasVencimentoValor = nullptr;
    TLookupComboBox* ComboContaPrevisao = nullptr;
    QLabel* LabelContaPJBank = nullptr;

private:
    struct TSeletor
    {
        QString Param;
        TFrameCategoriaSelecao* Frame;
    };
    TFrameCategoriaSelecao* adicionarSeletor(QFormLayout* Layout, const QString& Rotulo, const QString& Param,
                                             const QString& Tipo);
    void atualizarPorta();
    void atualizarBloqueios();

    std::vector<TSeletor> FSeletores;
    QFormLayout* FLayoutImpressao = nullptr;
};
