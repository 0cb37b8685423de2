#include "forms/ui/DelegateNumero.h"

#include "forms/ui/CurrencyEdit.h"

TDelegateNumero::TDelegateNumero(const TFormatoNumero& formato, QObject* parent)
    : QStyledItemDelegate(parent), m_formato(formato)
{
}

std::optional<TDecimalFixo> TDelegateNumero::ValorDe(const QVariant& value, int casas)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Currency>())
        return TDecimalFixo::DeCurrency(value.value<Currency>(), casas);
    if (value.metaType() == QMetaType::fromType<TDecimalFixo>())
        return value.value<TDecimalFixo>().comCasas(casas);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return TDecimalFixo(value.toLongLong(), 0).comCasas(casas);
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest decimal text of the double, so 0.1 stays 0.1.
        return TDecimalFixo::Parse(QString::number(value.toDouble(), 'f', TDecimalFixo::MaxCasas)
                                       .replace(QLatin1Char('.'), QLatin1Char(',')), casas);
    default:
        return TDecimalFixo::Parse(value.toString(), casas);
    }
}

QString TDelegateNumero::displayText(const QVariant& value, const QLocale&) const
{
    return m_formato.Formatar(ValorDe(value, m_formato.casas));
}

void TDelegateNumero::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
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
    static_cast<TCurrencyEdit*>(editor)->setValorDecimal(ValorDe(index.data(Qt::EditRole), m_formato.casas));
}

void TDelegateNumero::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = static_cast<TCurrencyEdit*>(editor);
    if (edit->isNull())
        model->setData(index, QVariant());
    else if (m_formato.casas <= Currency::Decimals)
        model->setData(index, QVariant::fromValue(edit->value()));
    else
        model->setData(index, QVariant::fromValue(*edit->valorDecimal()));
}
