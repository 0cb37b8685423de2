/*
 * Edits a percentage and an amount through two fields supplied by the host. The constructor
 * creates the edits and their validators, SetDataSet binds the edits to the fields by name, and
 * ValidarEntradas runs both validators after the base checks. Neither value is calculated from the
 * other here.
 */
#include "finance/ui/FormPercentualMan.h"

#include "data/QueryDataSet.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/ValidadorCurrencyEdit.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormPercentualMan::TFormPercentualMan(QWidget* parent, TField* CampoPercentual, TField* CampoValor)
    : TFormBaseEditDx(parent), FCampoPercentual(CampoPercentual), FCampoValor(CampoValor)
{
    // Both fields are required: SetDataSet and IniciarInclusao use them without a null check. The
    // form only keeps the pointers, so the fields must outlive its use of them.
    Q_ASSERT(FCampoPercentual && FCampoValor);
    setObjectName(u"FormPercentualMan"_s);
    setWindowTitle(u"Percentual"_s);
    SetMostrarExcluirRestaurar(false);
    QWidget* area = dxLayoutControlDetalhes();
    FEditPercentual = new TCurrencyEdit(area);
    FEditPercentual->setObjectName(u"EditPercentual"_s);
    FEditPercentual->setFormato(TFormatoNumero::PercentualQuatroDecimais());
    FEditPercentual->setNullable(false);
    FEditValor = new TCurrencyEdit(area);
    FEditValor->setObjectName(u"EditValor"_s);
    FEditValor->setFormato(TFormatoNumero::Moeda());
    FEditValor->setNullable(false);
    LayoutDetalhes()->addRow(u"&Percentual:"_s, FEditPercentual);
    LayoutDetalhes()->addRow(u"&Valor:"_s, FEditValor);
    FValidadorPercentual = TValidadorCurrencyEdit::NovoValidadorPercentual(this, {FEditPercentual}, ButtonCancelar());
    FValidadorValor = TValidadorCurrencyEdit::NovoValidadorPositivo(this, {FEditValor}, ButtonCancelar());
    resize(300, 150);
}

void TFormPercentualMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // A binding on the percentage edit stands for both, so a repeated call does not bind the edits
    // twice.
    if (!TDataBinding::De(FEditPercentual)) {
        new TDataBinding(FEditPercentual, DataSource(), FCampoPercentual->FieldName());
        new TDataBinding(FEditValor, DataSource(), FCampoValor->FieldName());
    }
}

void TFormPercentualMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    FValidadorPercentual->Validar();
    FValidadorValor->Validar();
}

void TFormPercentualMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    // A new record starts with zero in both fields, in keeping with edits that are not nullable.
    FCampoPercentual->setAsCurrency(Currency());
    FCampoValor->setAsCurrency(Currency());
}
