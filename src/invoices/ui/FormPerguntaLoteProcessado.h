#pragma once

#include "forms/ui/FormBaseDialog.h"

class QRadioButton;

// "Processamento de lote na prefeitura": whether the city processed the batch successfully.
class TFormPerguntaLoteProcessado : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormPerguntaLoteProcessado(QWidget* parent = nullptr);

    // The answer; EAbort when cancelled.
    static bool Perguntar();

    bool LoteProcessadoComSucesso() const;
    QRadioButton* RadioSim() const { return FSim; }
    QRadioButton* RadioNao() const { return FNao; }

    void ValidarEntradas() override;

private:
    QRadioButton* FSim = nullptr;
    QRadioButton* FNao = nullptr;
};
