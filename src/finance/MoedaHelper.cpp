#include "finance/MoedaHelper.h"

#include "forms/FormatoExibicao.h"
#include "platform/Field.h"

#include <QVariant>

void TMoedaHelper::ConfigurarFormatoMoedaSemSimbolo(const std::vector<TField*>& Campos)
{
    for (TField* f : Campos)
        f->setEditMask(FormatoMoedaSemSimbolo());
}

QString TMoedaHelper::FormatarMoedaSemSimbolo(Currency Valor)
{
    return TFormatoExibicao::Formatar(QVariant::fromValue(Valor), FormatoMoedaSemSimbolo());
}

QString TMoedaHelper::FormatarCambioSemSimbolo(const TDecimalFixo& Valor)
{
    // Six places exactly, grouped: the decimal's own text, not a double's.
    return Valor.comCasas(6).Formatar(true);
}
