/*
 * The number dialog with its text shown as money; input, checks and the modal run come from the
 * base.
 */
#include "forms/ui/FormInputDinheiro.h"

#include "forms/ui/ControlHelpers.h"

using namespace Qt::StringLiterals;

TFormInputDinheiro::TFormInputDinheiro(QWidget* parent) : TFormBaseInputValor(parent) {}

bool TFormInputDinheiro::Executar(const QString& titulo, Currency& retorno, TValoresPermitidosSet valoresPermitidos)
{
    return ExecutarDialogo<TFormInputDinheiro>(titulo, retorno, valoresPermitidos);
}

QString TFormInputDinheiro::FormatarValor(const Currency& valor) const
{
    // The absolute value is formatted so that the sign can precede the symbol: -5 becomes "-R$
    // 5,00".
    const QString numero = FormatarNumeroLocal(valor.abs(), 2);
    return valor.sign() < 0 ? u"-R$ "_s + numero : u"R$ "_s + numero;
}
