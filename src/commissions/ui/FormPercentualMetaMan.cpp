/*
 * Shows one goal band's achieved percentage in a single edit; the constructor builds the control
 * without data, and SetDataSet later ties it to PERCENTUAL_ATINGIDO.
 */
#include "commissions/ui/FormPercentualMetaMan.h"

#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"

#include <QFormLayout>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TFormPercentualMetaMan::TFormPercentualMetaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Percentual da Meta"_s);
    SetMostrarExcluirRestaurar(false);
    SetCloseDetails(false);
    cxPageControl()->tabBar()->hide();
    FEditPercentual = new TCurrencyEdit(dxLayoutControlDetalhes());
    FEditPercentual->setObjectName(u"EditPercentualAtingido"_s);
    TConfiguradorEdit::PercentualDuasDecimais(FEditPercentual);
    FEditPercentual->setMaximumWidth(Escalar(120));
    LayoutDetalhes()->addRow(u"Percentual atingido:"_s, FEditPercentual);
    resize(Escalar(320), Escalar(150));
}

void TFormPercentualMetaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // SetDataSet may run again with another data set: the binding goes through DataSource(), so
    // one per edit is enough and a second is not created.
    if (!TDataBinding::De(FEditPercentual))
        new TDataBinding(FEditPercentual, DataSource(), u"PERCENTUAL_ATINGIDO"_s);
}
