/*
 * Carries a number between a field, its cell text and a TCurrencyEdit, as a decimal with a fixed
 * number of places. The display format, when set, decides the cell's text and the editor's places;
 * otherwise the number format does. On the way back, ValueForField tests the maximum and then
 * converts the decimal to what the field takes.
 */
#include "forms/ui/EditItemMoeda.h"

#include "data/ValidationError.h"
#include "forms/FormatoExibicao.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DelegateNumero.h"
#include "platform/DataPacket.h"

using namespace Qt::StringLiterals;

TEditItemMoeda::TEditItemMoeda(const TFormatoNumero& formato, QObject* parent) : TEditItem(parent), m_formato(formato)
{
    m_alignment = Qt::AlignRight | Qt::AlignVCenter;
}

QString TEditItemMoeda::DisplayText(const QVariant& value) const
{
    if (isNullValue(value))
        return {};
    if (!m_displayFormat.isEmpty()) {
        // The value is read with up to six places before the format is applied; one that gives no
        // number is shown as its own text.
        if (const auto d = TDelegateNumero::ValorDe(value, 6))
            return TFormatoExibicao::Formatar(QVariant::fromValue(*d), m_displayFormat);
        return value.toString();
    }
    return m_formato.Formatar(TDelegateNumero::ValorDe(value, m_formato.casas));
}

QWidget* TEditItemMoeda::CreateEditor(QWidget* parent) const
{
    auto* e = new TCurrencyEdit(parent);
    e->setFrame(false);
    TFormatoNumero f = m_formato;
    // Only the number of places is taken from the display format; the rest of the editor's format
    // stays that of m_formato.
    if (!m_displayFormat.isEmpty())
        f.casas = TFormatoExibicao::Casas(m_displayFormat);
    e->setFormato(f);
    e->setNullable(Nullable());
    e->setReadOnly(ReadOnly());
    return e;
}

void TEditItemMoeda::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    auto* e = static_cast<TCurrencyEdit*>(editor);
    // The places come from the editor's own format, so it must be one that CreateEditor has
    // configured.
    e->setValorDecimal(TDelegateNumero::ValorDe(value, e->formato().casas));
    e->selectAll();
}

QVariant TEditItemMoeda::EditorValue(QWidget* editor) const
{
    const auto v = static_cast<TCurrencyEdit*>(editor)->valorDecimal();
    // An empty editor means null for a nullable item and zero for the others.
    if (!v)
        return Nullable() ? QVariant() : QVariant::fromValue(Currency());
    return QVariant::fromValue(*v);
}

void TEditItemMoeda::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    QObject::connect(static_cast<TCurrencyEdit*>(editor), &TCurrencyEdit::valueChanged, editor, [changed] { changed(); });
}

void TEditItemMoeda::StartEditorWithText(QWidget* editor, const QString& text) const
{
    static_cast<TCurrencyEdit*>(editor)->IniciarDigitacao(text);
}

QVariant TEditItemMoeda::ValueForField(const QVariant& editorValue, const TField*) const
{
    if (isNullValue(editorValue))
        return Nullable() ? QVariant() : QVariant::fromValue(Currency());
    const auto d = TDelegateNumero::ValorDe(editorValue, TDecimalFixo::MaxCasas);
    // The maximum is brought to the value's own places first. The comparison is strict, so a value
    // equal to the maximum passes.
    if (d && m_maximo && TDecimalFixo::DeCurrency(*m_maximo, d->casas()) < *d)
        throw EValidationError(u"Valor inválido."_s);
    if (editorValue.metaType().id() == qMetaTypeId<TDecimalFixo>())
        return TDecimalFixo::ParaCampo(editorValue.value<TDecimalFixo>());
    return editorValue;
}
