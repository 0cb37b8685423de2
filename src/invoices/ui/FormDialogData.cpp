/*
 * Shows a small dialog with a single date field and returns the date, after ValidarEntradas has
 * made sure that there is one.
 */
#include "invoices/ui/FormDialogData.h"

#include "data/ValidationError.h"
#include "forms/ui/DateEditNulo.h"
#include "platform/DataSetTypes.h"

#include <QFormLayout>

#include <memory>

using namespace Qt::StringLiterals;

TFormDialogData::TFormDialogData(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormDialogData"_s);
    setWindowTitle(u"Data"_s);
    FEditData = new TDateEditNulo(TabDetalhes());
    FEditData->setObjectName(u"EditData"_s);
    FEditData->limpar();
    LayoutDetalhes()->addRow(u"&Data:"_s, FEditData);
    resize(Escalar(280), Escalar(110));
}

QDate TFormDialogData::ObterData(const QString& Titulo, const QDate& Data)
{
    // The owning pointer deletes the dialog on both ways out, including the abort thrown below.
    const std::unique_ptr<TFormDialogData> dialogo(Criar<TFormDialogData>());
    dialogo->setWindowTitle(Titulo);
    dialogo->FEditData->setData(Data);
    if (dialogo->exec() != QDialog::Accepted)
        throw EAbort(QString());
    return dialogo->FEditData->data();
}

void TFormDialogData::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // Confirmed first, so the test for an empty field sees the value the editor has settled on.
    FEditData->confirmar();
    if (FEditData->vazio())
        throw EValidationError(u"Informe uma data."_s, FEditData);
}
