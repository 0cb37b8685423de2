/*
 * Two helpers for form layouts: one shows or hides a group according to its children, the other
 * tells whether a list of editors is empty.
 */
#include "sales/ui/LayoutHelpers.h"

#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

void AtualizarVisibilidadeGrupo(QWidget* Grupo)
{
    if (!Grupo)
        return;
    bool algum = false;
    // isHidden reports the item's own flag. isVisible would be false for each child of a hidden
    // group, which could then never be shown again. A group without children is hidden.
    for (QWidget* item : Grupo->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        algum = algum || !item->isHidden();
    Grupo->setVisible(algum);
}

namespace {

bool temValor(QWidget* editor)
{
    // The first cast that matches decides, so the program's own editors are tested before the
    // general Qt classes.
    if (auto* lookup = qobject_cast<TLookupComboBox*>(editor)) {
        const QVariant v = lookup->Value();
        return !v.isNull() && v.isValid();
    }
    if (auto* data = qobject_cast<TDateEditNulo*>(editor))
        return data->data().isValid();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->isEditable() ? !combo->currentText().isEmpty() : combo->currentIndex() >= 0;
    if (auto* linha = qobject_cast<QLineEdit*>(editor))
        return !linha->text().isEmpty();
    if (auto* texto = qobject_cast<QPlainTextEdit*>(editor))
        return !texto->toPlainText().isEmpty();
    if (auto* rico = qobject_cast<QTextEdit*>(editor))
        return !rico->toPlainText().isEmpty();
    // The displayed text counts, so a spin box showing 0 holds a value.
    if (auto* numero = qobject_cast<QAbstractSpinBox*>(editor))
        return !numero->text().isEmpty();
    return false;
}

} // namespace

bool EditoresVazios(QWidget* Layout, const QList<QWidget*>& Editores)
{
    Q_UNUSED(Layout)
    for (QWidget* editor : Editores)
        if (editor && !editor->isHidden() && temValor(editor))
            return false;
    return true;
}
