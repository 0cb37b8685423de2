#pragma once

#include "forms/ui/BaseConsultaGrid.h"
#include "imports/DmCVCConferenciaDeposito.h"

class QCheckBox;
class TPeriodoFrame;

// "Conferência Depósito": the network's deposit of each statement receipt beside its sale, by
// movement period; a double click opens the statement record behind the row.
class TFormConferenciaDeposito : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static inline const QString HintSemVenda = QStringLiteral("Este recibo não possui venda vinculada.");

    Q_INVOKABLE explicit TFormConferenciaDeposito(QWidget* parent = nullptr);

    TDmCVCConferenciaDeposito* Conferencia() const { return FCVCConferenciaDeposito; }
    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void AbrirRegistro(QObject* Sender) override;

    TPeriodoFrame* Periodo = nullptr;
    QCheckBox* CheckBoxVendasFechadas = nullptr;

private:
    TDmCVCConferenciaDeposito* FCVCConferenciaDeposito = nullptr;
};
