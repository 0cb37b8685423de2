/*
 * Asks for a batch number in a small modal dialog and hands it back as plain digits. ObterLote
 * runs the dialog and either returns the number or throws EAbort, so its callers get no separate
 * result for a cancel. ValidarEntradas and the returned value both go through Lote, so what is
 * checked is what is returned.
 */
#include "invoices/ui/FormNotaFiscalReverterEmissao.h"

#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <memory>

using namespace Qt::StringLiterals;

TFormNotaFiscalReverterEmissao::TFormNotaFiscalReverterEmissao(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormNotaFiscalReverterEmissao"_s);
    setWindowTitle(u"Reverter Emissão"_s);
    FEditLote = new QLineEdit(TabDetalhes());
    FEditLote->setObjectName(u"EditLote"_s);
    // A batch number has at most ten digits.
    FEditLote->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_s), FEditLote));
    FEditLote->setAlignment(Qt::AlignRight);
    LayoutDetalhes()->addRow(u"&Lote:"_s, FEditLote);
    resize(Escalar(260), Escalar(110));
}

QString TFormNotaFiscalReverterEmissao::ObterLote()
{
    const std::unique_ptr<TFormNotaFiscalReverterEmissao> dialogo(Criar<TFormNotaFiscalReverterEmissao>());
    if (dialogo->exec() != QDialog::Accepted)
        throw EAbort(QString());
    return dialogo->Lote();
}

QString TFormNotaFiscalReverterEmissao::Lote() const
{
    // Leading zeros are not part of the number the batches are kept under.
    const QString digitos = FEditLote->text().trimmed();
    bool ok = false;
    const qulonglong numero = digitos.toULongLong(&ok);
    // "000123" gives "123". The validator accepts an empty box, but the conversion fails on it and
    // the empty result makes ValidarEntradas refuse.
    return ok ? QString::number(numero) : QString();
}

void TFormNotaFiscalReverterEmissao::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (Lote().isEmpty())
        throw EValidationError(u"Informe o número do lote."_s, FEditLote);
}
