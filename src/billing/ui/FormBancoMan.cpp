/*
 * Builds the two bank fields in the constructor and binds them when the bank dataset arrives. The
 * lengths set on the editors limit what can be typed: 5 characters for the number, 60 for the
 * name.
 */
#include "billing/ui/FormBancoMan.h"

#include "data/QueryDataSet.h"
#include "finance/BancoDataClient.h"
#include "forms/ui/DataBinding.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormBancoMan::TFormBancoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Banco"_s);
    SetDataModuleClass(&TDmBanco::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    FEditNumero = new QLineEdit(area);
    FEditNumero->setObjectName(u"EditNumero"_s);
    FEditNumero->setMaxLength(5);
    // The width follows the font: nine zeros wide, for at most five characters.
    FEditNumero->setMaximumWidth(FEditNumero->fontMetrics().horizontalAdvance(u"0"_s) * 9);
    FEditNome = new QLineEdit(area);
    FEditNome->setObjectName(u"EditNome"_s);
    FEditNome->setMaxLength(60);
    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Número:"_s, FEditNumero);
    l->addRow(u"Nome:"_s, FEditNome);
}

void TFormBancoMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    auto* banco = qobject_cast<TDmBanco*>(DataModule());
    // Binds once, and only to the bank dataset: after the first binding De finds it on the number
    // editor, and later calls leave here.
    if (!ADataSet || !banco || ADataSet != banco->cdsBanco || TDataBinding::De(FEditNumero))
        return;
    new TDataBinding(FEditNumero, DataSource(), u"NUMERO"_s);
    new TDataBinding(FEditNome, DataSource(), u"NOME"_s);
}
