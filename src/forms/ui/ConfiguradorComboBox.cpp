/*
 * Sets up a combo box from a list of texts and option flags: Itens prepares the final list, then
 * Executar loads it, sizes the drop-down and picks the default.
 */
#include "forms/ui/ConfiguradorComboBox.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

using namespace Qt::StringLiterals;

void TConfiguradorComboBox::Executar(QComboBox* combo, const QStringList& itens, TOpcoesConfiguradorComboBox opcoes,
                                     int opcaoPadrao)
{
    Q_ASSERT(combo);
    combo->setEditable(opcoes.testFlag(ocListaEditavel));
    if (QLineEdit* edit = combo->lineEdit())
        edit->setDragEnabled(false);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    const QStringList lista = Itens(itens, opcoes);
    // Filling an empty combo selects its first item by itself; signals stay blocked until the
    // index is back at -1, so listeners do not see these passing changes.
    const bool antes = combo->blockSignals(true);
    combo->clear();
    combo->addItems(lista);
    combo->setCurrentIndex(-1);
    combo->blockSignals(antes);
    // The drop-down is as wide as its longest item.
    int largura = 0;
    for (const QString& t : lista)
        largura = std::max(largura, combo->fontMetrics().horizontalAdvance(t));
    combo->view()->setMinimumWidth(largura + 32);

    // The position counts in the final list, after sorting and with the "all" item: if that is
    // included, 0 selects it. A position past the end selects nothing.
    if (opcaoPadrao != -1 && combo->currentIndex() == -1 && opcaoPadrao < combo->count())
        combo->setCurrentIndex(opcaoPadrao);
}

QStringList TConfiguradorComboBox::Itens(const QStringList& itens, TOpcoesConfiguradorComboBox opcoes)
{
    QStringList lista = itens;
    if (opcoes.testFlag(ocOrdenar)) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(lista.begin(), lista.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    }
    if (opcoes.testFlag(ocIncluirItemTodos))
        lista.prepend(u"[ Todos ]"_s);
    else if (opcoes.testFlag(ocIncluirItemTodas))
        lista.prepend(u"[ Todas ]"_s);
    return lista;
}
