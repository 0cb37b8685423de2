#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QSpinBox;
class TCamposComissaoFrame;
class TFrameCategoriaSelecao;

// "Comissão": the default finance categories of the commission entries, an expense one for those
// paid and a revenue one for those received.
class TFrameConfigComissao : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigComissao(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;

    TFrameCategoriaSelecao* FrameCategoriaPagamento() const { return FPagamento; }
    TFrameCategoriaSelecao* FrameCategoriaRecebimento() const { return FRecebimento; }

private:
    TFrameCategoriaSelecao* FPagamento = nullptr;
    TFrameCategoriaSelecao* FRecebimento = nullptr;
};

// "Metas": the day of the month the goals close and the sale value fields the goal is reached on.
class TFrameConfigMetas : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigMetas(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;
    // A day outside 1 to 31 is refused on the spin edit.
    void Validar() override;
    static bool DiaFechamentoValido(int Dia) { return Dia >= 1 && Dia <= 31; }

    QSpinBox* SpinEditDiaFechamento() const { return FDia; }
    TCamposComissaoFrame* FrameCamposMeta() const { return FCampos; }

private:
    QSpinBox* FDia = nullptr;
    TCamposComissaoFrame* FCampos = nullptr;
};
