/*
 * Selects combo items by their value and fills or sorts the list through static helpers that keep
 * no state of their own.
 */
#include "forms/ui/ImageComboBox.h"

#include "data/VariantCompare.h"

#include <QCollator>

void TImageComboBox::setValue(const QVariant& valor)
{
    // Among items of equal value the first one is selected.
    for (int i = 0; i < count(); ++i)
        if (ValoresIguais(itemData(i), valor)) {
            setCurrentIndex(i);
            return;
        }
    setCurrentIndex(-1);
}

void TConfiguradorImageComboBox::Configurar(TImageComboBox* combo)
{
    Q_ASSERT(combo);
    combo->clear();
}

void TConfiguradorImageComboBox::Adicionar(TImageComboBox* combo, const QVariant& valor, const QString& descricao,
                                           const QIcon& imagem)
{
    combo->addItem(imagem, descricao, valor);
}

void TConfiguradorImageComboBox::AjustarQuantidadeLinhas(TImageComboBox* combo)
{
    // Counts the items present now, so call it after the last Adicionar; an empty list still gets
    // one line.
    combo->setMaxVisibleItems(std::max(1, combo->count()));
}

void TConfiguradorImageComboBox::OrdenarItens(TImageComboBox* combo)
{
    struct Item { QIcon icon; QString texto; QVariant valor; };
    std::vector<Item> itens;
    for (int i = 0; i < combo->count(); ++i)
        itens.push_back({combo->itemIcon(i), combo->itemText(i), combo->itemData(i)});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(itens.begin(), itens.end(),
                     [&](const Item& a, const Item& b) { return collator.compare(a.texto, b.texto) < 0; });
    // Value and selection are read before clear drops them. The flag is needed apart from the
    // value, since no selection also reads as a null QVariant, which an item may hold.
    const QVariant atual = combo->Value();
    const bool tinha = combo->currentIndex() >= 0;
    // Listeners would otherwise see the selection vanish and come back during the refill.
    const bool antes = combo->blockSignals(true);
    combo->clear();
    for (const Item& i : itens)
        combo->addItem(i.icon, i.texto, i.valor);
    // Adding to an empty combo selects its first item, so "nothing selected" has to be put back
    // explicitly.
    if (tinha)
        combo->setValue(atual);
    else
        combo->setCurrentIndex(-1);
    combo->blockSignals(antes);
}
