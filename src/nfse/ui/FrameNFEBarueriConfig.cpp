/*
 * Carries one activity code between the parameter store and an edit, using the same key both ways,
 * after the base page has handled its own settings.
 */
#include "nfse/ui/FrameNFEBarueriConfig.h"

#include "data/ParamManager.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameNFEBarueriConfig::TFrameNFEBarueriConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEBarueriConfig"_s);
    auto* form = new QFormLayout;
    dxLayoutControlGeral()->addLayout(form);
    dxLayoutControlGeral()->addStretch();
    EditCodigoAtividade = new QLineEdit(this);
    EditCodigoAtividade->setObjectName(u"EditCodigoAtividade"_s);
    // The file's field holds nine positions.
    EditCodigoAtividade->setMaxLength(9);
    form->addRow(u"Codigo Atividade:"_s, EditCodigoAtividade);
}

void TFrameNFEBarueriConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    // A missing key shows as an empty field. QLineEdit cuts a stored code longer than nine
    // characters, and the next save would store the shortened one.
    EditCodigoAtividade->setText(GetParamManager().ValorOuPadrao(u"NFECodigoAtividade"_s, QString()).toString());
}

void TFrameNFEBarueriConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    // The trim comes after the length limit, so blanks typed around the code count towards the
    // nine.
    GetParamManager().SetParamValue(u"NFECodigoAtividade"_s, EditCodigoAtividade->text().trimmed());
}
