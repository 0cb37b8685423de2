/*
 * Edits the service code and service description for Sete Lagoas. The constructor lays out the two
 * rows, and loading and saving copy them from and to the parameter manager once the base class has
 * done its part.
 */
#include "nfse/ui/FrameNFESeteLagoasConfig.h"

#include "data/ParamManager.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameNFESeteLagoasConfig::TFrameNFESeteLagoasConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFESeteLagoasConfig"_s);
    auto* form = new QFormLayout;
    dxLayoutControlGeral()->addLayout(form);
    dxLayoutControlGeral()->addStretch();
    EditCodigoServico = new QLineEdit(this);
    EditCodigoServico->setObjectName(u"EditCodigoServico"_s);
    EditDescricaoServico = new QLineEdit(this);
    EditDescricaoServico->setObjectName(u"EditDescricaoServico"_s);
    form->addRow(u"Codigo Serviço:"_s, EditCodigoServico);
    form->addRow(u"Descrição Do Serviço:"_s, EditDescricaoServico);
}

void TFrameNFESeteLagoasConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    // A code not saved yet loads as an empty text, which also clears what the edit held before.
    EditCodigoServico->setText(GetParamManager().ValorOuPadrao(u"NFECodigoServico"_s, QString()).toString());
    EditDescricaoServico->setText(GetParamManager().ValorOuPadrao(u"NFEDescricaoServico"_s, QString()).toString());
}

void TFrameNFESeteLagoasConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    // Both texts are trimmed, so an entry of blanks alone is saved as empty.
    GetParamManager().SetParamValue(u"NFECodigoServico"_s, EditCodigoServico->text().trimmed());
    GetParamManager().SetParamValue(u"NFEDescricaoServico"_s, EditDescricaoServico->text().trimmed());
}
