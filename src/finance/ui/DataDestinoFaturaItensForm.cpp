/*
 * Asks for one date in a modal dialog. The edit starts empty, ValidarEntradas refuses an empty
 * one, and AoConfirmar copies the date to FDataSelecionada, which Selecionar reads after exec.
 * Cancelling yields a null QDate, so callers must test for it before they move anything.
 */
#include "finance/ui/DataDestinoFaturaItensForm.h"

#include "data/ValidationError.h"
#include "forms/ui/DateEditNulo.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

TDataDestinoFaturaItensForm::TDataDestinoFaturaItensForm(QWidget* Owner) : TFormBaseDialog(Owner)
{
    setObjectName(u"DataDestinoFaturaItensForm"_s);
    setWindowTitle(u"Mover itens selecionados"_s);
    FEditVencimento = new TDateEditNulo(TabDetalhes());
    FEditVencimento->setObjectName(u"EditVencimento"_s);
    FEditVencimento->limpar();
    LayoutDetalhes()->addRow(u"&Vencimento:"_s, FEditVencimento);
    resize(Escalar(300), Escalar(110));
}

QDate TDataDestinoFaturaItensForm::Selecionar(QWidget* Owner)
{
    // The dialog lives on the stack, so the date is returned by value before it is destroyed.
    TDataDestinoFaturaItensForm dialogo(Owner);
    return dialogo.exec() == QDialog::Accepted ? dialogo.DataSelecionada() : QDate();
}

void TDataDestinoFaturaItensForm::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (FEditVencimento->vazio())
        throw EValidationError(u"Informe uma data."_s, FEditVencimento);
}

void TDataDestinoFaturaItensForm::AoConfirmar() { FDataSelecionada = FEditVencimento->data(); }
