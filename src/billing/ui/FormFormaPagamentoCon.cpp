/*
 * Narrows the payment-method list to the rows not marked for internal use, and gives its selection
 * dialog a title and a captioned field.
 */
#include "billing/ui/FormFormaPagamentoCon.h"

#include "data/QueryDataSet.h"
#include "finance/FormaPagamentoDataClient.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/SelecaoForm.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

TFormFormaPagamentoCon::TFormFormaPagamentoCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setObjectName(u"FormFormaPagamentoCon"_s);
    setWindowTitle(u"Forma de Pagamento"_s);
}

void TFormFormaPagamentoCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    // Comes on top of the base's conditions; without a dataset there is nothing to filter.
    if (TQueryDataSet* ds = DataSet())
        ds->AddCondition(u"USO_INTERNO"_s, qcEqual, false);
}

// A null LookupClass falls back to the payment-method data module; a class passed in is used as it
// is.
TFormSelecaoBase* TFormFormaPagamentoCon::CriarSelecao(const QMetaObject* LookupClass)
{
    TFormSelecaoBase* selecao =
        TFormBaseConsultaCadastro::CriarSelecao(LookupClass ? LookupClass : &TDmFormaPagamento::staticMetaObject);
    selecao->setWindowTitle(u"Selecione uma Forma de Pagamento"_s);
    // The picker's field has no caption of its own: this one goes before it.
    if (auto* s = qobject_cast<TFormSelecao*>(selecao))
        if (QWidget* item = s->LayoutControlItemCombo()) {
            // A label already in the item is reused, so there is never a second caption. A new one
            // belongs to the item and goes first in its row.
            auto* rotulo = item->findChild<QLabel*>();
            if (!rotulo) {
                rotulo = new QLabel(item);
                rotulo->setObjectName(u"LabelFormaPagamento"_s);
                rotulo->setBuddy(s->Combo());
                if (auto* linha = qobject_cast<QBoxLayout*>(item->layout()))
                    linha->insertWidget(0, rotulo);
            }
            rotulo->setText(u"Forma de Pagamento:"_s);
        }
    return selecao;
}
