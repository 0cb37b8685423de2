/*
 * Declares the money version of the number dialog: it overrides the text shown for a value and
 * supplies its own Executar.
 */
#pragma once

#include "forms/ui/FormBaseInputValor.h"

// The same, for an amount of money ("R$ 1.234,56").
class TFormInputDinheiro : public TFormBaseInputValor
{
    Q_OBJECT

public:
    explicit TFormInputDinheiro(QWidget* parent = nullptr);

    static bool Executar(const QString& titulo, Currency& retorno,
                         TValoresPermitidosSet valoresPermitidos = vpPositivo);

protected:
    QString FormatarValor(const Currency& valor) const override;
};
