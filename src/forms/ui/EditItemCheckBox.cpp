/*
 * Maps a two-state cell to a pair of given values and back. Checked decides the state for the
 * text, the drawing, the click and the editor alike, so a change there reaches all of them. A
 * click or the editor hands back one of the two given values.
 */
#include "forms/ui/EditItemCheckBox.h"

#include "data/VariantCompare.h"
#include "platform/DataPacket.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

using namespace Qt::StringLiterals;

TEditItemCheckBox::TEditItemCheckBox(const QVariant& checked, const QVariant& unchecked, QObject* parent)
    : TEditItem(parent), m_checked(checked), m_unchecked(unchecked)
{
    m_alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    m_immediatePost = true;
}

bool TEditItemCheckBox::Checked(const QVariant& value) const
{
    if (isNullValue(value))
        return false;
    // A Boolean against non-Boolean marks is taken as it is: true as text is "true", which would
    // not match "1".
    if (value.metaType().id() == QMetaType::Bool && m_checked.metaType().id() != QMetaType::Bool)
        return value.toBool();
    // The text comparison lets an integer 1 match "1". A value that matches neither way counts as
    // unchecked.
    return ValoresIguais(value, m_checked) || value.toString() == m_checked.toString();
}

QString TEditItemCheckBox::DisplayText(const QVariant& value) const
{
    return Checked(value) ? u"Sim"_s : u"Não"_s;
}

void TEditItemCheckBox::PintarCaixa(QPainter& painter, const QRect& rect, bool checked, bool enabled)
{
    QStyleOptionButton opt;
    // Leaves a pixel at each edge and stops at 16: a 100x20 cell at 0,0 gives side 16 placed at
    // 41,1, and a cell 14 high gives 12.
    const int lado = std::min({rect.height() - 2, rect.width() - 2, 16});
    opt.rect = QRect(rect.center().x() - lado / 2, rect.center().y() - lado / 2, lado, lado);
    opt.state = (checked ? QStyle::State_On : QStyle::State_Off) | (enabled ? QStyle::State_Enabled : QStyle::State_None);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &painter);
}

void TEditItemCheckBox::PaintValue(QPainter& painter, const QRect& rect, const QVariant& value, bool enabled) const
{
    PintarCaixa(painter, rect, Checked(value), enabled && !ReadOnly());
}

QVariant TEditItemCheckBox::ValueOnClick(const QVariant& current) const
{
    if (ReadOnly())
        return {};
    return Checked(current) ? m_unchecked : m_checked;
}

QWidget* TEditItemCheckBox::CreateEditor(QWidget* parent) const
{
    auto* c = new QCheckBox(parent);
    c->setEnabled(!ReadOnly());
    return c;
}

void TEditItemCheckBox::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    static_cast<QCheckBox*>(editor)->setChecked(Checked(value));
}

QVariant TEditItemCheckBox::EditorValue(QWidget* editor) const
{
    return static_cast<QCheckBox*>(editor)->isChecked() ? m_checked : m_unchecked;
}

void TEditItemCheckBox::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    // toggled also fires when setChecked changes the state, so filling the editor after connecting
    // calls changed too.
    QObject::connect(static_cast<QCheckBox*>(editor), &QCheckBox::toggled, editor, [changed] { changed(); });
}
