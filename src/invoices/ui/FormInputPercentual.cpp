/*
 * Asks for a signed percentage through the base class's input dialog and shows it with two
 * decimals.
 */
#include "invoices/ui/FormInputPercentual.h"

#include "forms/ui/ControlHelpers.h"

using namespace Qt::StringLiterals;

TFormInputPercentual::TFormInputPercentual(QWidget* parent) : TFormBaseInputValor(parent)
{
    setObjectName(u"FormInputPercentual"_s);
}

bool TFormInputPercentual::Executar(const QString& titulo, Currency& retorno, TValoresPermitidosSet valoresPermitidos)
{
    return ExecutarDialogo<TFormInputPercentual>(titulo, retorno, valoresPermitidos);
}

QString TFormInputPercentual::FormatarValor(const Currency& valor) const
{
    // The sign is taken off before formatting and put back by hand, as a leading minus.
    const QString numero = FormatarNumeroLocal(valor.abs(), 2);
    return valor.sign() < 0 ? u"-"_s + numero : numero;
}
