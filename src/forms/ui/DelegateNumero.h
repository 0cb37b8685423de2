#pragma once

#include "forms/FormatoNumero.h"

#include <QStyledItemDelegate>

// Shows and edits a number column of a list or grid in one of the shared formats. The model's
// value may be a Currency, an integer, a double (as read from a spreadsheet) or Brazilian text.
class TDelegateNumero : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TDelegateNumero(const TFormatoNumero& formato, QObject* parent);

    const TFormatoNumero& formato() const { return m_formato; }

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The value of a model cell as an exact decimal; nullopt for null or unreadable values.
    static std::optional<TDecimalFixo> ValorDe(const QVariant& value, int casas);

private:
    TFormatoNumero m_formato;
};
