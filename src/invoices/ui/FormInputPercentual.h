#pragma once

#include "forms/ui/FormBaseInputValor.h"

// The same, for a percentage with two decimals, of either sign.
class TFormInputPercentual : public TFormBaseInputValor
{
    Q_OBJECT

public:
    explicit TFormInputPercentual(QWidget* parent = nullptr);

    static bool Executar(const QString& titulo, Currency& retorno,
                         TValoresPermitidosSet valoresPermitidos = TValoresPermitidosSet(vpPositivo | vpNegativo | vpZero));

protected:
    QString FormatarValor(const Currency& valor) const override;
};
