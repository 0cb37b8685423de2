/*
 * Edits two fields of a finance item, VENCIMENTO and DESCRICAO, on top of the base edit form. The
 * constructor names the data module class and builds the editors; SetDataSet() then binds them
 * once a dataset exists, and showEvent() picks the title from the item. ValidarEntradas() refuses
 * an item without a due date.
 */
#include "payments/ui/FormFinanceiroItemMan.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemDataClient.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QShowEvent>

using namespace Qt::StringLiterals;

TFormFinanceiroItemMan::TFormFinanceiroItemMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormFinanceiroItemMan"_s);
    setWindowTitle(u"Faturamento"_s);
    SetDataModuleClass(&TDmFinanceiroItemClient::staticMetaObject);
    SetMostrarExcluirRestaurar(false);
    QWidget* area = dxLayoutControlDetalhes();
    FEditVencimento = new TDateEditNulo(area);
    FEditVencimento->setObjectName(u"EditVencimento"_s);
    FEditVencimento->setMaximumWidth(Escalar(130));
    FEditDescricao = new QLineEdit(area);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    LayoutDetalhes()->addRow(u"&Vencimento:"_s, FEditVencimento);
    LayoutDetalhes()->addRow(u"&Descrição:"_s, FEditDescricao);
    resize(Escalar(460), Escalar(200));
}

bool TFormFinanceiroItemMan::Editar(const QString& FinanceiroItemID)
{
    return TFormBaseEditDx::Editar<TFormFinanceiroItemMan>(FinanceiroItemID);
}

TDmFinanceiroItemClient* TFormFinanceiroItemMan::itens() const
{
    // Null when there is no module yet or it is of another class, so callers must test the result.
    return qobject_cast<TDmFinanceiroItemClient*>(DataModule());
}

void TFormFinanceiroItemMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // Both bindings are created together, so finding one on the due date means a repeated call
    // must not bind again.
    if (TDataBinding::De(FEditVencimento))
        return;
    new TDataBinding(FEditVencimento, DataSource(), u"VENCIMENTO"_s);
    new TDataBinding(FEditDescricao, DataSource(), u"DESCRICAO"_s);
    // A size of 0 is skipped, as a maximum length of 0 would let nothing be typed; a size of 60
    // stops the text at 60 characters.
    if (const TField* f = ADataSet->FindField(u"DESCRICAO"_s); f && f->Size() > 0)
        FEditDescricao->setMaxLength(f->Size());
}

void TFormFinanceiroItemMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised, and need no
    // new title.
    if (event->spontaneous())
        return;
    if (TDmFinanceiroItemClient* i = itens())
        setWindowTitle(i->IsReembolso() ? u"Reembolso"_s : u"Faturar"_s);
}

void TFormFinanceiroItemMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    if (FEditVencimento->data().isNull())
        throw EValidationError(MensagemVencimento, FEditVencimento);
}
