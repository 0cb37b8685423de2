/*
 * Sets the display masks of money and rate fields and formats single values to match. The
 * field-list versions overwrite the mask of each field given, while the dataset versions find the
 * money fields by type through one shared helper.
 */
#include "finance/MoedaHelper.h"

#include "forms/FormatoExibicao.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QVariant>

#include <functional>

void TMoedaHelper::ConfigurarFormatoMoedaSemSimbolo(const std::vector<TField*>& Campos)
{
    for (TField* f : Campos)
        f->setEditMask(FormatoMoedaSemSimbolo());
}

namespace {

void moedaHelperCamposMoeda(TDataSet& ds, const std::function<void(TField&)>& proc)
{
    // Only these two types count as money: a field of type ftFMTBcd, for instance, is left alone.
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (TField* f = ds.Fields(i); f->DataType() == TFieldType::ftCurrency || f->DataType() == TFieldType::ftBCD)
            proc(*f);
}

} // namespace

void TMoedaHelper::ConfigurarFormatoMoedaSemSimbolo(TDataSet& DataSet)
{
    moedaHelperCamposMoeda(DataSet, [](TField& f) {
        // A mask set earlier wins here, unlike in the field-list version.
        if (f.EditMask().isEmpty())
            f.setEditMask(FormatoMoedaSemSimbolo());
    });
}

void TMoedaHelper::ConfigurarFormatoCambioSemSimbolo(const std::vector<TField*>& Campos)
{
    for (TField* f : Campos)
        f->setEditMask(FormatoCambioSemSimbolo());
}

void TMoedaHelper::ConfigurarFormatoMoeda(TDataSet& DataSet)
{
    // Overwrites without testing, so it also replaces masks set by
    // ConfigurarFormatoMoedaSemSimbolo.
    moedaHelperCamposMoeda(DataSet, [](TField& f) { f.setEditMask(FormatoMoeda()); });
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
