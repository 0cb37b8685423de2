/*
 * Shows the fields of a custom invoice as checkable items and turns the checks into a list of ids
 * and back. CriarCampos builds the field catalogue and one item per label. Selected and
 * SetSelected then translate between the labels in the list and the ids in the catalogue, so both
 * yield or change nothing until CriarCampos has run. On each resize the cells are measured anew
 * from the width of the view.
 */
#include "reports/ui/FrameCamposFatura.h"

#include "reports/FaturaPersonalizadaData.h"

#include <QListWidget>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCamposFaturaFrame::TCamposFaturaFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"FrameCamposFatura"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FListBox = new QListWidget(this);
    FListBox->setObjectName(u"ListBox"_s);
    // Three columns, filled top to bottom.
    FListBox->setViewMode(QListView::ListMode);
    FListBox->setFlow(QListView::TopToBottom);
    FListBox->setWrapping(true);
    FListBox->setResizeMode(QListView::Adjust);
    FListBox->setSortingEnabled(true);
    layout->addWidget(FListBox);
}

// Defined here, where TFaturaPersonalizadaData is a complete type, because the unique_ptr in the
// header only sees a forward declaration.
TCamposFaturaFrame::~TCamposFaturaFrame() = default;

void TCamposFaturaFrame::CriarCampos(IFaturaClienteRelatorio& Fatura, TDataSet& Financeiro)
{
    FListBox->clear();
    // List and catalogue are replaced together, since the items carry no id and are resolved
    // through the catalogue by their label.
    FFaturaPersonalizada = std::make_unique<TFaturaPersonalizadaData>(Fatura, Financeiro);
    for (const TCampoPersonalizado& c : FFaturaPersonalizada->Campos()) {
        if (c.ID == u"TotalProdutos"_s || c.ID == u"ValorFaturado"_s)
            continue;
        auto* item = new QListWidgetItem(c.DisplayLabel, FListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    FListBox->sortItems();
}

QString TCamposFaturaFrame::Selected() const
{
    if (!FFaturaPersonalizada)
        return {};
    QStringList ids;
    // The ids come out in the order of the list, that is by label.
    for (int i = 0; i < FListBox->count(); ++i)
        if (FListBox->item(i)->checkState() == Qt::Checked)
            ids.append(FFaturaPersonalizada->ObterCampoID(FListBox->item(i)->text()));
    return ids.join(u';');
}

void TCamposFaturaFrame::SetSelected(const QString& Ids)
{
    if (Ids.isEmpty() || !FFaturaPersonalizada)
        return;
    for (const QString& id : Ids.split(u';')) {
        const QString rotulo = FFaturaPersonalizada->ObterDisplayLabel(id);
        if (rotulo.isEmpty())
            continue;
        for (int i = 0; i < FListBox->count(); ++i)
            if (FListBox->item(i)->text() == rotulo)
                FListBox->item(i)->setCheckState(Qt::Checked);
    }
}

void TCamposFaturaFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A viewport 601 pixels wide gives cells of 200; one of 3 or less gives 0 and the previous
    // grid stays.
    const int largura = (FListBox->viewport()->width() - 1) / 3;
    const int altura = FListBox->fontMetrics().height() + 6;
    if (largura <= 0)
        return;
    for (int i = 0; i < FListBox->count(); ++i)
        FListBox->item(i)->setSizeHint(QSize(largura, altura));
    FListBox->setGridSize(QSize(largura, altura));
}
