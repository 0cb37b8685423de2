/*
 * Shows the service code and the Simples Nacional option of the GeisWeb cities and keeps them in
 * the parameter manager. The constructor builds the form inside the layout of the base page;
 * loading and saving each run the base step first and then copy the two values.
 */
#include "nfse/ui/FrameNFEGeisWebConfig.h"

#include "data/ParamManager.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameNFEGeisWebConfig::TFrameNFEGeisWebConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEGeisWebConfig"_s);
    auto* form = new QFormLayout;
    dxLayoutControlGeral()->addLayout(form);
    // The stretch takes the spare height, so the rows added to the form below stay at the top.
    dxLayoutControlGeral()->addStretch();
    EditCodigoServico = new QLineEdit(this);
    EditCodigoServico->setObjectName(u"EditCodigoServico"_s);
    CheckSimplesNacional = new QCheckBox(this);
    CheckSimplesNacional->setObjectName(u"CheckSimplesNacional"_s);
    form->addRow(u"Código de serviço:"_s, EditCodigoServico);
    form->addRow(u"Simples Nacional:"_s, CheckSimplesNacional);
}

void TFrameNFEGeisWebConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    EditCodigoServico->setText(GetParamManager().ValorOuPadrao(u"NFECodigoServico"_s, QString()).toString());
    CheckSimplesNacional->setChecked(GetParamManager().ValorOuPadrao(u"NFESimplesNacional"_s, false).toBool());
}

void TFrameNFEGeisWebConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    // Blanks around the code are dropped; a code of blanks alone is saved as empty.
    GetParamManager().SetParamValue(u"NFECodigoServico"_s, EditCodigoServico->text().trimmed());
    GetParamManager().SetParamValue(u"NFESimplesNacional"_s, CheckSimplesNacional->isChecked());
}
