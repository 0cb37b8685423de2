/*
 * Keeps a list of check boxes in one item model, where each row's check state is the sole record
 * of the selection. The caption, EditValue and Marcado are all read from it, and a state change of
 * a row in the model repaints the combo and emits marcacaoAlterada. Mouse releases in the popup go
 * through eventFilter to ClicarItem, which also emits itemClicked; changes made by code through
 * setMarcado do not.
 */
#include "forms/ui/CheckComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

using namespace Qt::StringLiterals;

TCheckComboBox::TCheckComboBox(QWidget* parent) : QComboBox(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    view()->viewport()->installEventFilter(this);
    connect(m_model, &QStandardItemModel::itemChanged, this, [this] {
        update();
        emit marcacaoAlterada();
    });
}

void TCheckComboBox::LimparItens()
{
    m_model->clear();
    update();
}

void TCheckComboBox::AdicionarItem(const QString& descricao)
{
    auto* item = new QStandardItem(descricao);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // The state is set before the row joins the model, so adding an item does not emit
    // marcacaoAlterada.
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    m_model->appendRow(item);
}

int TCheckComboBox::QuantidadeItens() const { return m_model->rowCount(); }

QString TCheckComboBox::Descricao(int index) const
{
    const QStandardItem* item = m_model->item(index);
    return item ? item->text() : QString();
}

bool TCheckComboBox::Marcado(int index) const
{
    // An index outside the list gives a null item, which counts as unchecked.
    const QStandardItem* item = m_model->item(index);
    return item && item->checkState() == Qt::Checked;
}

void TCheckComboBox::setMarcado(int index, bool marcado)
{
    if (QStandardItem* item = m_model->item(index))
        item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

QString TCheckComboBox::EditValue() const
{
    // With three items, the first and third checked, the result is "101".
    QString estados;
    for (int i = 0; i < m_model->rowCount(); ++i)
        estados += Marcado(i) ? u'1' : u'0';
    return estados;
}

void TCheckComboBox::setEditValue(const QString& estados)
{
    // Items beyond the end of the string are unchecked and surplus characters are ignored: "01"
    // over three items checks only the second.
    for (int i = 0; i < m_model->rowCount(); ++i)
        setMarcado(i, i < estados.size() && estados[i] == u'1');
}

void TCheckComboBox::ClicarItem(int index)
{
    // setMarcado would ignore a bad index by itself, but itemClicked would still go out with it.
    if (index < 0 || index >= m_model->rowCount())
        return;
    setMarcado(index, !Marcado(index));
    // Emitted after the flip, so that slots read the new state.
    emit itemClicked(index);
}

QString TCheckComboBox::TextoExibido() const
{
    QStringList marcados;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (Marcado(i))
            marcados << Descricao(i);
    return marcados.join(u", "_s);
}

void TCheckComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The caption comes from the checked rows instead of the combo's current item.
    opt.currentText = TextoExibido();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void TCheckComboBox::hidePopup()
{
    if (m_manterAberto) {
        m_manterAberto = false;
        return;
    }
    QComboBox::hidePopup();
}

bool TCheckComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = view()->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            // A click toggles the item and keeps the list open for the next one.
            m_manterAberto = true;
            ClicarItem(index.row());
            // Consuming the release keeps the view from handling it too, which could flip the
            // checkable row back.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
