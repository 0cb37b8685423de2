/*
 * Fits the cancellation dialog to its layout once shown and refuses a reason that is too short.
 */
#include "sales/ui/FormInputMotivoCancelamento.h"

#include "data/ValidationError.h"

#include <QLineEdit>

void TFormInputMotivoCancelameno::DoAfterShow()
{
    TFormInput::DoAfterShow();
    AjustarTamanhoAoLayout(TabDetalhes());
}

void TFormInputMotivoCancelameno::ValidarEntradas()
{
    TFormInput::ValidarEntradas();
    // With the minimum at 20, 19 letters between blanks fail and 20 pass.
    if (Edit()->text().trimmed().size() < MinimoCaracteres)
        throw EValidationError(QString(MensagemMinimo).replace(QStringLiteral("%d"), QString::number(MinimoCaracteres)),
                               Edit());
}
