/*
 * Adds the operation nature to the ABRASF web-service page and keeps it under NFENaturezaOperacao.
 * Load and save both run the parent's step first, then handle this one field.
 */
#include "nfse/ui/FrameNFEThemaConfig.h"

#include "data/ParamManager.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

TFrameNFEThemaConfig::TFrameNFEThemaConfig(QWidget* owner) : TFrameNFEAbrasfConfigWebservice(owner)
{
    setObjectName(u"FrameNFEThemaConfig"_s);
    EditNaturezaOperacao = new QLineEdit(this);
    EditNaturezaOperacao->setObjectName(u"EditNaturezaOperacao"_s);
    // The city's codes have two digits; which ones it accepts is checked on export.
    EditNaturezaOperacao->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,2}"_s), EditNaturezaOperacao));
    EditNaturezaOperacao->setMaximumWidth(fontMetrics().horizontalAdvance(u"0000000"_s));
    // Row 0 is the regime combo the parent put in FForm, so index 1 places this field right below
    // it and pushes the Simples Nacional box to row 2.
    FForm->insertRow(1, u"Natureza de Operação:"_s, EditNaturezaOperacao);
}

void TFrameNFEThemaConfig::LerParametros()
{
    TFrameNFEAbrasfConfigWebservice::LerParametros();
    EditNaturezaOperacao->setText(GetParamManager().ValorOuPadrao(u"NFENaturezaOperacao"_s, QString()).toString());
}

void TFrameNFEThemaConfig::GravarParametros()
{
    TFrameNFEAbrasfConfigWebservice::GravarParametros();
    GetParamManager().SetParamValue(u"NFENaturezaOperacao"_s, EditNaturezaOperacao->text().trimmed());
}
