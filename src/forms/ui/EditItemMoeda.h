#pragma once

#include "forms/EditItem.h"
#include "forms/FormatoNumero.h"

#include <optional>

// A number editor for money, percentages and rates (TCurrencyEdit): exact, right-aligned. The
// display format, when given ("R$ ,0.0000;-R$ ,0.0000", "0.00%"), is the cell's text; else the
// number format's. A maximum refuses larger values with "Valor inválido.".
class TEditItemMoeda : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemMoeda(const TFormatoNumero& formato = TFormatoNumero::Moeda(), QObject* parent = nullptr);

    const TFormatoNumero& Formato() const { return m_formato; }
    void SetFormato(const TFormatoNumero& v) { m_formato = v; }
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& v) { m_displayFormat = v; }
    // The display format also while editing (else the editor shows the bare number).
    bool UseDisplayFormatWhenEditing() const { return m_formatoNaEdicao; }
    void SetUseDisplayFormatWhenEditing(bool v) { m_formatoNaEdicao = v; }
    std::optional<Currency> MaxValue() const { return m_maximo; }
    void SetMaxValue(std::optional<Currency> v) { m_maximo = v; }

    QString DisplayText(const QVariant& value) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;
    void StartEditorWithText(QWidget* editor, const QString& text) const override;
    QVariant ValueForField(const QVariant& editorValue, const TField* field) const override;

private:
    TFormatoNumero m_formato;
    QString m_displayFormat;
    bool m_formatoNaEdicao = false;
    std::optional<Currency> m_maximo;
};
