/*
 * Shows a number column right-aligned in one format and edits it in a TCurrencyEdit with that same
 * format. Values travel as exact decimals: over a TDataSetModel they are taken from the field and
 * handed back in field form, while other models go through their edit role.
 */
#include "forms/ui/DelegateNumero.h"

#include "forms/ui/CurrencyEdit.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetModel.h"

TDelegateNumero::TDelegateNumero(const TFormatoNumero& formato, QObject* parent)
    : QStyledItemDelegate(parent), m_formato(formato)
{
}

std::optional<TDecimalFixo> TDelegateNumero::ValorDe(const QVariant& value, int casas)
{
    return TDecimalFixo::DeVariant(value, casas);
}

QString TDelegateNumero::displayText(const QVariant& value, const QLocale&) const
{
    return m_formato.Formatar(ValorDe(value, m_formato.casas));
}

void TDelegateNumero::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, which fills the option from the model and would overwrite it.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

QWidget* TDelegateNumero::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new TCurrencyEdit(parent);
    editor->setFormato(m_formato);
    return editor;
}

void TDelegateNumero::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The cast relies on createEditor, which always returns a TCurrencyEdit.
    auto* edit = static_cast<TCurrencyEdit*>(editor);
    // Over a dataset the field's own value: the model hands money out as a double.
    if (auto* modelo = qobject_cast<const TDataSetModel*>(index.model()); modelo && modelo->fieldAt(index.column()))
        edit->setValorDecimal(TDecimalFixo::DeCampo(
            modelo->dataSet()->valueAt(index.row(), *modelo->fieldAt(index.column())), m_formato.casas));
    else
        edit->setValorDecimal(ValorDe(index.data(Qt::EditRole), m_formato.casas));
}

void TDelegateNumero::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = static_cast<TCurrencyEdit*>(editor);
    if (qobject_cast<const TDataSetModel*>(model))
        model->setData(index, TDecimalFixo::ParaCampo(edit->valorDecimal()));
    else if (edit->isNull())
        model->setData(index, QVariant());
    else if (m_formato.casas <= Currency::Decimals)
        model->setData(index, QVariant::fromValue(edit->value()));
    else
        model->setData(index, QVariant::fromValue(*edit->valorDecimal()));
}
