/*
 * Builds the one-line input dialog and prepares it for a run. The constructor leaves a generic
 * form, Configurar gives it its texts and input mode before it is executed, and textoDigitado
 * hands over the answer afterwards.
 */
#include "shell/ui/InputForm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormInput::TFormInput(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Título"_s);
    auto* coluna = new QWidget(TabDetalhes());
    auto* layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(0, 0, 0, 0);
    FLayoutItemEdit = new QLabel(u"Texto:"_s, coluna);
    FLayoutItemEdit->setObjectName(u"LayoutItemEdit"_s);
    FEdit = new QLineEdit(coluna);
    FEdit->setObjectName(u"Edit"_s);
    FLayoutItemEdit->setBuddy(FEdit);
    FLayoutItemComplemento = new QLabel(coluna);
    FLayoutItemComplemento->setObjectName(u"LayoutItemComplemento"_s);
    FLayoutItemComplemento->setWordWrap(true);
    // Takes no room until Configurar receives a complement.
    FLayoutItemComplemento->setVisible(false);
    layout->addWidget(FLayoutItemEdit);
    layout->addWidget(FEdit);
    layout->addWidget(FLayoutItemComplemento);
    LayoutDetalhes()->addRow(coluna);
    resize(380, 150);
}

TFormInput::~TFormInput() = default;

void TFormInput::Configurar(const QString& Titulo, const QString& Texto, const QString& Mascara, bool Senha,
                            const QString& Complemento)
{
    setWindowTitle(Titulo);
    FLayoutItemEdit->setText(Texto);
    FLayoutItemComplemento->setText(Complemento);
    FLayoutItemComplemento->setVisible(!Complemento.isEmpty());
    // The mask and the password mode are only switched on here, not off again, which suits a
    // dialog configured once per object.
    if (!Mascara.isEmpty())
        FEdit->setInputMask(Mascara);
    if (Senha)
        FEdit->setEchoMode(QLineEdit::Password);
    // As tall as what it shows.
    resize(width(), minimumSizeHint().height());
}

// With a mask set, QLineEdit leaves the unfilled blanks out of this text.
QString TFormInput::textoDigitado() const { return FEdit->text(); }

void TFormInput::DoAfterShow()
{
    // The base class goes first, so that the focus set below is the one that stays.
    TFormBaseDialog::DoAfterShow();
    if (FEdit->isVisible() && FEdit->isEnabled())
        FEdit->setFocus();
}
