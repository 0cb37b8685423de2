/*
 * Asks the user for one number in a modal dialog. ExecutarDialogo, in the header, writes the
 * starting value with SetValor, sets the permitted signs and runs the dialog; after OK it reads
 * the result back with Valor. ValidarEntradas sits between the two and turns bad input into an
 * EValidationError tied to the edit.
 */
#include "forms/ui/FormBaseInputValor.h"

#include "data/ValidationError.h"
#include "forms/ui/ControlHelpers.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

TFormBaseInputValor::TFormBaseInputValor(QWidget* parent) : TFormBaseDialog(parent)
{
    m_edit = new QLineEdit(TabDetalhes());
    m_edit->setObjectName(u"Edit"_s);
    m_edit->setFixedWidth(Escalar(121));
    m_edit->setAlignment(Qt::AlignRight);
    // Digits, separators, a sign and a currency symbol; the value itself is checked on OK.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[-+]?\\s*(R\\$)?\\s*[-+]?[0-9.,\\s]*"_s), m_edit));
    LayoutDetalhes()->addRow(u"Valor:"_s, m_edit);
    resize(216, 104);
    setSizeGripEnabled(false);
    AjustarTamanhoAoLayout(PageControl());
}

void TFormBaseInputValor::SetValor(const Currency& valor)
{
    m_edit->setText(FormatarValor(valor));
}

std::optional<Currency> TFormBaseInputValor::Valor() const
{
    if (m_edit->text().trimmed().isEmpty())
        return std::nullopt;
    // Text of blanks alone has already been answered as nullopt; the rest is left to the local
    // number reader, and its nullopt passes straight through.
    return LerNumeroLocal(m_edit->text());
}

QString TFormBaseInputValor::FormatarValor(const Currency& valor) const
{
    // Counts ("Quantidade de parcelas") show no decimals; other values show theirs, two at least.
    int casas = 0;
    // For 1234.5, roundTo(0) differs and roundTo(2) matches, so the loop ends at once with two
    // decimals: "1.234,50".
    if (valor.roundTo(0) != valor)
        for (casas = 2; casas < Currency::Decimals && valor.roundTo(casas) != valor; ++casas) {
        }
    return FormatarNumeroLocal(valor, casas);
}

void TFormBaseInputValor::SetValoresPermitidos(TValoresPermitidosSet valoresPermitidos)
{
    m_permitirNegativos = valoresPermitidos.testFlag(vpNegativo);
    m_permitirZeros = valoresPermitidos.testFlag(vpZero);
}

void TFormBaseInputValor::ValidarEntradas()
{
    // The base checks come first. Refusing nullopt below is also what lets ExecutarDialogo
    // dereference Valor() after OK.
    TFormBaseDialog::ValidarEntradas();
    const std::optional<Currency> valor = Valor();
    if (!valor)
        throw EValidationError(u"Valor inválido."_s, m_edit);
    if (valor->isZero() && !m_permitirZeros)
        throw EValidationError(u"Valor precisa ser diferente de zero."_s, m_edit);
    if (valor->sign() < 0 && !m_permitirNegativos)
        throw EValidationError(u"Valor precisa ser positivo."_s, m_edit);
}

void TFormBaseInputValor::DoAfterShow()
{
    m_edit->setFocus(Qt::OtherFocusReason);
    // With the text selected, the first key typed replaces the starting value.
    m_edit->selectAll();
}

bool TFormBaseInputValor::Executar(const QString& titulo, Currency& retorno, TValoresPermitidosSet valoresPermitidos)
{
    return ExecutarDialogo<TFormBaseInputValor>(titulo, retorno, valoresPermitidos);
}
