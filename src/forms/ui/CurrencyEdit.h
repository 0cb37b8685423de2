#pragma once

#include "forms/FormatoNumero.h"
#include "forms/ui/VinculoCampo.h"

#include <QLineEdit>
#include <optional>

// Number editor for money, exchange rates and percentages. The value is exact: typed text is
// read digit by digit into a TDecimalFixo (never through a double). While focused it edits
// "1234,56"; otherwise it shows the configured format ("R$ 1.234,56"). Every valid keystroke
// updates the value at once and emits valueChanged. Empty means null unless the edit is
// non-nullable, where empty reads as zero.
class TCurrencyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TCurrencyEdit(QWidget* parent = nullptr);

    const TFormatoNumero& formato() const { return m_formato; }
    void setFormato(const TFormatoNumero& formato);

    bool isNullable() const { return m_nullable; }
    void setNullable(bool nullable);

    bool isNull() const { return !m_valor.has_value(); }
    // Zero when null; rounded to four places when the format keeps more.
    Currency value() const;
    void setValue(Currency valor);
    void setNull();

    // The exact value with the format's places (six for exchange rates).
    std::optional<TDecimalFixo> valorDecimal() const { return m_valor; }
    void setValorDecimal(const std::optional<TDecimalFixo>& valor);
    // The edit opened by a key typed elsewhere (a grid cell): that key starts the typing, and
    // taking the focus afterwards keeps it.
    void IniciarDigitacao(const QString& texto);

    // Bound to a dataset field: every value typed is written to it at once, exactly (Currency,
    // or the decimal text for six places); LerCampo shows the field's value.
    void setDataBinding(TDataSet* dataSet, const QString& fieldName);
    void LerCampo();

signals:
    void valueChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textoEditado(const QString& texto);
    void confirmar();
    void exibir();
    void editar();
    void atribuir(std::optional<TDecimalFixo> valor, bool digitado);

    TFormatoNumero m_formato;
    std::optional<TDecimalFixo> m_valor;
    bool m_nullable = true;
    bool m_exibindo = true;
    // Writing the typed value: the field's old value, read back when the write puts the dataset
    // in edit, must not replace what is being typed.
    bool m_gravando = false;
    TVinculoCampo m_vinculo;
};
