// Pictures of the service invoices' small dialogs: the date asked for a change of issue date
// and the percentage of a value adjustment.
#include "ScreenshotRegistry.h"

#include "forms/ui/DateEditNulo.h"
#include "invoices/ui/FormDialogData.h"
#include "invoices/ui/FormInputPercentual.h"
#include "platform/Currency.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

ZINVO_SCREENSHOT(NotaFiscalDialogoData, "notas-fiscais-data-emissao")
{
    auto d = std::unique_ptr<TFormDialogData>(TFormDialogData::Criar<TFormDialogData>());
    d->setWindowTitle(u"Alterar data de emissão"_s);
    d->EditData()->setData(QDate(2027, 3, 15));
    return d;
}

ZINVO_SCREENSHOT(NotaFiscalDialogoPercentual, "notas-fiscais-ajustar-valor")
{
    auto d = std::unique_ptr<TFormInputPercentual>(TFormInputPercentual::Criar<TFormInputPercentual>());
    d->setWindowTitle(u"Ajustar valor das notas fiscais (%)"_s);
    d->SetValor(*Currency::parse(u"-7.5"));
    return d;
}
