/*
 * Edits the single service code of the SigCorp cities, kept under NFECodigoServico and copied
 * after the base class's loading and saving.
 */
#include "nfse/ui/FrameNFESigCorpConfig.h"

#include "data/ParamManager.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameNFESigCorpConfig::TFrameNFESigCorpConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFESigCorpConfig"_s);
    auto* form = new QFormLayout;
    dxLayoutControlGeral()->addLayout(form);
    dxLayoutControlGeral()->addStretch();
    EditCodigoServico = new QLineEdit(this);
    EditCodigoServico->setObjectName(u"EditCodigoServico"_s);
    // The file's field holds seven positions.
    EditCodigoServico->setMaxLength(7);
    form->addRow(u"Código do Serviço:"_s, EditCodigoServico);
}

void TFrameNFESigCorpConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    // The length limit holds for loaded text too: a stored "123456789" would show as "1234567",
    // and saving then keeps that shorter form.
    EditCodigoServico->setText(GetParamManager().ValorOuPadrao(u"NFECodigoServico"_s, QString()).toString());
}

void TFrameNFESigCorpConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    GetParamManager().SetParamValue(u"NFECodigoServico"_s, EditCodigoServico->text().trimmed());
}
