/*
 * Empties the given combo and refills it for one product type, storing each destination under its
 * own caption except the catch-all entry.
 */
#include "billing/ui/ConfiguradorComboRegraFaturamentoDestino.h"

#include "forms/ui/ImageComboBox.h"

using namespace Qt::StringLiterals;

void TConfiguradorComboRegraFaturamentoDestino::ConfigurarCombo(TImageComboBox* Combo, const QString& TipoProduto)
{
    Combo->clear();
    TConfiguradorImageComboBox::Configurar(Combo);
    TConfiguradorImageComboBox::Adicionar(Combo, ValorTodos, u"[ Todos ]"_s);
    for (const QString& d : {u"Nacional"_s, u"Internacional"_s})
        TConfiguradorImageComboBox::Adicionar(Combo, d, d);
    // The match is exact and case-sensitive: "SV" gives four items, while the default empty type
    // or "sv" gives three.
    if (TipoProduto == u"SV"_s)
        TConfiguradorImageComboBox::Adicionar(Combo, u"Navio"_s, u"Navio"_s);
    TConfiguradorImageComboBox::AjustarQuantidadeLinhas(Combo);
}
