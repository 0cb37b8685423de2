/*
 * Shows a stored value as the text and image of a matching item, and edits it by choosing among
 * the items. ItemDoValor does the matching for both the text and the drawing; a value without an
 * item shows nothing. The editor is filled from the same list when it is created, and its changes
 * are reported through the activated signal.
 */
#include "forms/ui/EditItemImageComboBox.h"

#include "data/VariantCompare.h"
#include "forms/ui/ImageComboBox.h"
#include "platform/DataPacket.h"

#include <QKeyEvent>
#include <QPainter>

TEditItemImageComboBox::TEditItemImageComboBox(QObject* parent) : TEditItem(parent) {}

void TEditItemImageComboBox::AddItem(const QVariant& value, const QString& description, const QIcon& image)
{
    m_items.push_back({value, description, image});
}

// The first match wins when values repeat, and an integer 1 finds an item whose value is "1" by
// its text. A null finds nothing, even if an item holds a null. The pointer leads into m_items, so
// it must not be kept across AddItem or ClearItems.
const TEditItemImageComboBox::TItem* TEditItemImageComboBox::ItemDoValor(const QVariant& value) const
{
    if (isNullValue(value))
        return nullptr;
    for (const TItem& i : m_items)
        if (ValoresIguais(i.Value, value) || i.Value.toString() == value.toString())
            return &i;
    return nullptr;
}

QString TEditItemImageComboBox::DisplayText(const QVariant& value) const
{
    const TItem* item = ItemDoValor(value);
    return item ? item->Description : QString();
}

void TEditItemImageComboBox::PaintValue(QPainter& painter, const QRect& rect, const QVariant& value, bool enabled) const
{
    const TItem* item = ItemDoValor(value);
    if (!item)
        return;
    QRect texto = rect.adjusted(3, 0, -3, 0);
    const int lado = std::min(16, rect.height() - 2);
    if (!item->Image.isNull()) {
        const QRect icone = m_descricoes ? QRect(texto.left(), rect.center().y() - lado / 2, lado, lado)
                                         : QRect(rect.center().x() - lado / 2, rect.center().y() - lado / 2, lado, lado);
        item->Image.paint(&painter, icone, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        // The text begins after the icon: in a cell 20 high starting at 0, the icon covers 3 to 18
        // and the text starts at 22. Without an image the text keeps the left margin of 3.
        texto.setLeft(icone.right() + 4);
    }
    if (m_descricoes)
        painter.drawText(texto, int(Qt::AlignVCenter | Qt::AlignLeft),
                         painter.fontMetrics().elidedText(item->Description, Qt::ElideRight, texto.width()));
}

namespace {
// Delete empties the picker when the item allows it.
class TLimparComDelete : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            static_cast<TImageComboBox*>(o)->setCurrentIndex(-1);
            // setCurrentIndex does not emit activated, which ConnectEditorChanged listens to, so
            // it is emitted by hand. The index is cleared first so that a listener reads the
            // emptied editor.
            emit static_cast<TImageComboBox*>(o)->activated(-1);
            return true;
        }
        return false;
    }
};
} // namespace

QWidget* TEditItemImageComboBox::CreateEditor(QWidget* parent) const
{
    auto* c = new TImageComboBox(parent);
    c->setFrame(false);
    TConfiguradorImageComboBox::Configurar(c);
    for (const TItem& i : m_items)
        TConfiguradorImageComboBox::Adicionar(c, i.Value, m_descricoes ? i.Description : QString(), i.Image);
    TConfiguradorImageComboBox::AjustarQuantidadeLinhas(c);
    c->setEnabled(!ReadOnly());
    // The filter casts the object it watches to TImageComboBox, so it may only be installed on
    // one. As a child of the combo it is destroyed with it.
    if (m_limpar)
        c->installEventFilter(new TLimparComDelete(c));
    return c;
}

void TEditItemImageComboBox::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    static_cast<TImageComboBox*>(editor)->setValue(value);
}

QVariant TEditItemImageComboBox::EditorValue(QWidget* editor) const { return static_cast<TImageComboBox*>(editor)->Value(); }

void TEditItemImageComboBox::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    QObject::connect(static_cast<TImageComboBox*>(editor), &QComboBox::activated, editor, [changed] { changed(); });
}
