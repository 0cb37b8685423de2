/*
 * Checks how the status combo is filled: an "all" entry first, then the status codes that were not
 * excluded.
 */
#include "forms/ui/ImageComboBox.h"
#include "invoices/ui/NotaFiscalSituacaComboBox.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(NotaFiscalSituacaComboBox, TodosPrimeiroDepoisAsSituacoesNaoIgnoradas)
{
    TImageComboBox combo;
    combo.addItem(u"sobra"_s);
    TNotaFiscalSituacaComboBox::Configurar(&combo, {u"PC"_s, u"PR"_s});
    // One "all" entry plus six codes; the earlier "sobra" item is gone.
    ASSERT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.maxVisibleItems(), 7);
    EXPECT_EQ(combo.itemText(0), u"[ Todos ]"_s);
    EXPECT_FALSE(combo.itemData(0).isValid());
    const QStringList codigos{u"NE"_s, u"EM"_s, u"CL"_s, u"AE"_s, u"AR"_s, u"AC"_s};
    for (int i = 0; i < codigos.size(); ++i)
        EXPECT_EQ(combo.itemData(i + 1).toString(), codigos[i]);
    EXPECT_EQ(combo.itemText(5), u"Aguardando retorno da emissão"_s);
    // Filling again replaces the list: nothing excluded gives 1 + 8 entries.
    TNotaFiscalSituacaComboBox::Configurar(&combo);
    EXPECT_EQ(combo.count(), 9);
}

} // namespace
