/*
 * Fills combos for a card's expiry month, expiry year and number of instalments. Each method
 * builds its list of texts and passes it to one helper, which replaces the combo's old items.
 */
#include "payments/ui/CartaoCreditoDXUtils.h"

#include <QComboBox>
#include <QStringList>

namespace {

// Pads with a zero to two digits: 3 gives "03", 12 stays "12".
QString doisDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A fixed list that drops down whole.
void preencher(QComboBox* Combo, const QStringList& Itens)
{
    Combo->setEditable(false);
    Combo->clear();
    Combo->addItems(Itens);
    Combo->setMaxVisibleItems(int(Itens.size()));
    // Qt selects the first item added to an empty combo; -1 leaves nothing chosen.
    Combo->setCurrentIndex(-1);
}

} // namespace

void TCartaoCreditoDXUtils::PreencherComboMesVencimento(QComboBox* Combo)
{
    QStringList meses;
    for (int m = 1; m <= 12; ++m)
        meses << doisDigitos(m);
    preencher(Combo, meses);
}

void TCartaoCreditoDXUtils::PreencherComboAnoVencimento(QComboBox* Combo, const QDate& Hoje)
{
    QStringList anos;
    // Both ends count, so 2030 lists the 20 years 2030 to 2049.
    for (int a = Hoje.year(); a <= Hoje.year() + 19; ++a)
        anos << QString::number(a);
    preencher(Combo, anos);
}

void TCartaoCreditoDXUtils::PreencherComboParcelas(QComboBox* Combo, int Maximo)
{
    QStringList parcelas;
    // A Maximo below 1 gives an empty list.
    for (int p = 1; p <= Maximo; ++p)
        parcelas << doisDigitos(p);
    preencher(Combo, parcelas);
}
