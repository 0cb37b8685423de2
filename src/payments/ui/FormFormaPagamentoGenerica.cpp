/*
 * Builds a small edit form with a one-line description and a multi-line text, and binds them to
 * DESCRICAO and INFORMACOES when the base hands over the dataset. Loading and saving are left to
 * the base form and the data module class named in the constructor.
 */
#include "payments/ui/FormFormaPagamentoGenerica.h"

#include "forms/ui/DataBinding.h"
#include "payments/FormaPagamentoGenericaData.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

TFormFormaPagamentoGenerica::TFormFormaPagamentoGenerica(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormFormaPagamentoGenerica"_s);
    setWindowTitle(u"Forma de Pagamento Venda"_s);
    SetDataModuleClass(&TDmFormaPagamentoGenerica::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    FEditDescricao = new QLineEdit(area);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    FEditDescricao->setMaxLength(100);
    FMemoInformacoes = new QPlainTextEdit(area);
    FMemoInformacoes->setObjectName(u"MemoInformacoes"_s);
    // Without this, Tab would insert a tab character in the memo instead of moving to the next
    // control.
    FMemoInformacoes->setTabChangesFocus(true);
    LayoutDetalhes()->addRow(u"&Descrição:"_s, FEditDescricao);
    LayoutDetalhes()->addRow(u"&Informações:"_s, FMemoInformacoes);
    resize(Escalar(520), Escalar(340));
}

void TFormFormaPagamentoGenerica::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // One existing binding means both exist, so a later dataset call adds no duplicates.
    if (TDataBinding::De(FEditDescricao))
        return;
    new TDataBinding(FEditDescricao, DataSource(), u"DESCRICAO"_s);
    new TDataBinding(FMemoInformacoes, DataSource(), u"INFORMACOES"_s);
}
