/*
 * A line edit that holds an optional fixed-point number and switches between a formatted text for
 * display and a plain one for editing; m_exibindo tells which is shown. A keystroke passes the
 * validator, then textoEditado, then atribuir, which stores the value, writes it to the bound
 * field and emits valueChanged. Values set by the program or read by LerCampo also go through
 * atribuir, but are not written back. Enter or leaving the edit runs confirmar, which completes
 * the text, reads the field again and returns to the display text.
 */
#include "forms/ui/CurrencyEdit.h"

#include "platform/Field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {

// Could text still become a number by typing more? Groups of the whole part must be in threes
// after the first; a "," closes the whole part.
bool podeCompletar(QStringView t)
{
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+'))
        t = t.mid(1);
    const qsizetype virgula = t.indexOf(u',');
    const QStringView inteiro = virgula < 0 ? t : t.left(virgula);
    if (virgula >= 0) {
        for (QChar c : t.mid(virgula + 1)) {
            // isDigit also accepts digits of other scripts, so the code limit keeps only 0 to 9.
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        }
    }
    for (QChar c : inteiro) {
        if (c != u'.' && (!c.isDigit() || c.unicode() > 127))
            return false;
    }
    const auto grupos = inteiro.split(u'.');
    // Without a "." any length will do, even none, so a lone "-" or "," may still be completed.
    if (grupos.size() == 1)
        return true;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        const qsizetype n = grupos[i].size();
        const bool ultimo = i == grupos.size() - 1;
        if (i == 0 && (n == 0 || n > 3))
            return false;
        // Only the last group may be short, and only while no "," follows: "1.23" can still become
        // "1.234", but "1.23," cannot.
        if (i > 0 && (n > 3 || (n < 3 && !(ultimo && virgula < 0))))
            return false;
    }
    return true;
}

class TValidadorNumero : public QValidator
{
public:
    TValidadorNumero(const TFormatoNumero& formato, QObject* parent)
        : QValidator(parent), m_formato(formato) {}

    // In "1234." the first group has four digits, so podeCompletar refuses it. The last "." is
    // then tried as ",", and "1234," can be completed, so the input is changed in place. Text that
    // already has a "," gets no second one.
    State validate(QString& input, int& pos) const override
    {
        const State s = classificar(input);
        if (s != Invalid || input.contains(u','))
            return s;
        // A "." where no group can start is the decimal point of a foreign keyboard.
        const qsizetype ponto = input.lastIndexOf(u'.');
        if (ponto < 0)
            return s;
        QString trocado = input;
        trocado[ponto] = u',';
        const State t = classificar(trocado);
        if (t != Invalid) {
            input = trocado;
            pos = std::min<int>(pos, int(input.size()));
        }
        return t;
    }

    // Changes text only when it is unfinished and the change completes it: "1.5" becomes "1,5",
    // while text that is already acceptable stays.
    void fixup(QString& input) const override
    {
        // "1.5" typed as one and a half: an unfinished last group is taken as the decimals.
        if (input.contains(u',') || input.count(u'.') != 1 || classificar(input) != Intermediate)
            return;
        QString trocado = input;
        trocado.replace(u'.', u',');
        if (classificar(trocado) == Acceptable)
            input = trocado;
    }

    // Empty text is acceptable because it stands for no value. A full number is tried before
    // asking whether more typing could make one.
    State classificar(const QString& input) const
    {
        const QString t = m_formato.SemSimbolo(input);
        if (t.isEmpty())
            return Acceptable;
        if (m_formato.Interpretar(t))
            return Acceptable;
        return podeCompletar(t) ? Intermediate : Invalid;
    }

    TFormatoNumero m_formato;
};

} // namespace

TCurrencyEdit::TCurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFormato(TFormatoNumero::Moeda());
    // textEdited comes from the user's typing and not from setText, so exibir and editar do not
    // feed their text back as input.
    connect(this, &QLineEdit::textEdited, this, &TCurrencyEdit::textoEditado);
}

void TCurrencyEdit::setFormato(const TFormatoNumero& formato)
{
    m_formato = formato;
    // The old validator is a child of this edit and would otherwise stay until the edit is
    // destroyed.
    delete validator();
    setValidator(new TValidadorNumero(formato, this));
    // The value is adapted to the new number of places without writing the field or emitting
    // valueChanged.
    if (m_valor)
        m_valor = m_valor->comCasas(formato.casas);
    m_exibindo && !hasFocus() ? exibir() : editar();
}

void TCurrencyEdit::setNullable(bool nullable)
{
    m_nullable = nullable;
    // The zero does not count as typed, so the bound field is not written.
    if (!nullable && !m_valor)
        atribuir(TDecimalFixo(0, m_formato.casas), false);
}

Currency TCurrencyEdit::value() const
{
    return m_valor ? m_valor->toCurrency() : Currency();
}

void TCurrencyEdit::setValue(Currency valor)
{
    atribuir(TDecimalFixo::DeCurrency(valor, m_formato.casas), false);
}

void TCurrencyEdit::setNull()
{
    atribuir(std::nullopt, false);
}

void TCurrencyEdit::setValorDecimal(const std::optional<TDecimalFixo>& valor)
{
    // While atribuir is writing to the record, a value coming back from it is ignored; otherwise
    // it would replace the text being typed.
    if (m_gravando)
        return;
    atribuir(valor ? std::optional(valor->comCasas(m_formato.casas)) : std::nullopt, false);
}

void TCurrencyEdit::atribuir(std::optional<TDecimalFixo> valor, bool digitado)
{
    if (!valor && !m_nullable)
        valor = TDecimalFixo(0, m_formato.casas);
    // Presence is compared first, so m_valor is dereferenced only when both values exist.
    const bool mudou = valor.has_value() != m_valor.has_value() || (valor && !(*valor == *m_valor));
    m_valor = valor;
    // Typed text stays as typed; any other change shows the new value.
    if (!digitado)
        m_exibindo || !hasFocus() ? exibir() : editar();
    // The field is written only when typing really changed the value, so passing through the edit
    // leaves the record alone. valueChanged comes after the write, when listeners can already read
    // the field.
    if (mudou && digitado) {
        m_gravando = true;
        m_vinculo.Gravar(TDecimalFixo::ParaCampo(m_valor), this);
        m_gravando = false;
    }
    if (mudou)
        emit valueChanged();
}

void TCurrencyEdit::setDataBinding(TDataSet* dataSet, const QString& fieldName)
{
    m_vinculo.Vincular(dataSet, fieldName);
}

void TCurrencyEdit::LerCampo()
{
    if (const TField* campo = m_vinculo.Campo())
        setValorDecimal(TDecimalFixo::DeCampo(campo->Value(), m_formato.casas));
}

void TCurrencyEdit::textoEditado(const QString& texto)
{
    const QString t = m_formato.SemSimbolo(texto);
    if (t.isEmpty()) {
        atribuir(std::nullopt, true);
        return;
    }
    // Unfinished text such as "-" keeps the last value.
    if (auto v = m_formato.Interpretar(t))
        atribuir(v, true);
}

void TCurrencyEdit::confirmar()
{
    // The display text is already shown, so there is no typing to finish.
    if (m_exibindo)
        return;
    QString texto = text();
    validator()->fixup(texto);
    const QString t = m_formato.SemSimbolo(texto);
    if (t.isEmpty())
        atribuir(std::nullopt, true);
    else if (auto v = m_formato.Interpretar(t))
        atribuir(v, true);
    // Text that is still no number falls back to the last value; what the record kept (a rule of
    // it, the field's own places) is what shows once the typing ends.
    if (const TField* campo = m_vinculo.Campo())
        setValorDecimal(TDecimalFixo::DeCampo(campo->Value(), m_formato.casas));
    // Also done after Enter, when the edit still has the focus; keyPressEvent returns to the
    // editing text at the next typed key.
    exibir();
}

void TCurrencyEdit::exibir()
{
    m_exibindo = true;
    setText(m_formato.Formatar(m_valor));
}

void TCurrencyEdit::editar()
{
    m_exibindo = false;
    setText(m_formato.TextoEdicao(m_valor));
}

void TCurrencyEdit::IniciarDigitacao(const QString& texto)
{
    m_exibindo = false;
    setText(texto);
    setCursorPosition(int(texto.size()));
    // setText does not emit textEdited, so it is emitted by hand to send the text through
    // textoEditado like a typed one.
    emit textEdited(texto);
}

void TCurrencyEdit::focusInEvent(QFocusEvent* event)
{
    if (m_exibindo) {
        editar();
        // A mouse click places the cursor itself, so nothing is selected for it.
        if (event->reason() != Qt::MouseFocusReason)
            selectAll();
    }
    QLineEdit::focusInEvent(event);
}

void TCurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    // Must come before the base class, which emits editingFinished: listeners then find the final
    // value. Enter follows the same order in keyPressEvent.
    confirmar();
    QLineEdit::focusOutEvent(event);
}

void TCurrencyEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirmar();
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (m_exibindo && !isReadOnly()
        && ((!event->text().isEmpty() && event->text().at(0).isPrint()) || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        // Typing into the shown value replaces it, as after tabbing into the edit.
        editar();
        // With everything selected, the base class lets the key replace the text, or Backspace and
        // Delete clear it.
        selectAll();
    }
    QLineEdit::keyPressEvent(event);
}
