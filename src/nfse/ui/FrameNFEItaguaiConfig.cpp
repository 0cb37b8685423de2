/*
 * Edits Itaguaí's two options, its federal and municipal service codes and its taxation regime.
 * The constructor builds the form, LerParametros() fills it from the parameter manager and
 * GravarParametros() writes it back, each after the base class's step. The federal code has a
 * fixed mask and so needs a check of its own when saved; the municipal code is free text.
 */
#include "nfse/ui/FrameNFEItaguaiConfig.h"

#include "data/ParamManager.h"
#include "nfse/ui/FramesNFEConfig.h"
#include "forms/ui/ImageComboBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameNFEItaguaiConfig::TFrameNFEItaguaiConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEItaguaiConfig"_s);
    auto* form = new QFormLayout;
    dxLayoutControlGeral()->addLayout(form);
    dxLayoutControlGeral()->addStretch();
    CheckOptanteSimplesNacional = new QCheckBox(u"Optante Simples Nacional"_s, this);
    CheckOptanteSimplesNacional->setObjectName(u"CheckOptanteSimplesNacional"_s);
    CheckIncentivoCultural = new QCheckBox(u"Incentivo Cultural"_s, this);
    CheckIncentivoCultural->setObjectName(u"CheckIncentivoCultural"_s);
    EditCodigoServicoFederal = new QLineEdit(this);
    EditCodigoServicoFederal->setObjectName(u"EditCodigoServicoFederal"_s);
    // Two digits, the point, two digits; the point is kept with the code.
    EditCodigoServicoFederal->setInputMask(u"00.00;_"_s);
    EditCodigoServicoMunicipal = new QLineEdit(this);
    EditCodigoServicoMunicipal->setObjectName(u"EditCodigoServicoMunicipal"_s);
    // The shared helper builds the list from these labels; what is loaded and saved is the combo's
    // Value(), not the label text.
    ComboRegimeTributacao = CriarComboRegimeNFE(this,
                                                {u"00 - Nenhum", u"01 - Microempresa Municipal", u"02 - Estimativa",
                                                 u"03 - Sociedade de Profissionais", u"04 - Cooperativa",
                                                 u"05 - Microempreendor Individual(MEI)"},
                                                0, 2);
    // Added without a label, so each check box spans both columns and shows its own caption.
    form->addRow(CheckOptanteSimplesNacional);
    form->addRow(CheckIncentivoCultural);
    form->addRow(u"Código do Serviço Federal:"_s, EditCodigoServicoFederal);
    form->addRow(u"Código do Serviço Municipal:"_s, EditCodigoServicoMunicipal);
    form->addRow(u"Regime de Tributação:"_s, ComboRegimeTributacao);
}

void TFrameNFEItaguaiConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    TParamManager& p = GetParamManager();
    CheckOptanteSimplesNacional->setChecked(p.ValorOuPadrao(u"NFESimplesNacional"_s, false).toBool());
    CheckIncentivoCultural->setChecked(p.ValorOuPadrao(u"NFEGeralIncentivoCultural"_s, false).toBool());
    // The mask fits the stored text into its positions: "14.01" fills all four digits, and an
    // empty text leaves just the point between blanks.
    EditCodigoServicoFederal->setText(p.ValorOuPadrao(u"NFEGeralCodigoFederal"_s, QString()).toString());
    // The municipal code is the one under the common key NFECodigoServico; the federal code has a
    // key of its own, so neither overwrites the other.
    EditCodigoServicoMunicipal->setText(p.ValorOuPadrao(u"NFECodigoServico"_s, QString()).toString());
    ComboRegimeTributacao->setValue(p.ValorOuPadrao(u"NFERegime"_s, QString()).toString());
}

void TFrameNFEItaguaiConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    p.SetParamValue(u"NFESimplesNacional"_s, CheckOptanteSimplesNacional->isChecked());
    p.SetParamValue(u"NFEGeralIncentivoCultural"_s, CheckIncentivoCultural->isChecked());
    // As shown, with the point; nothing typed stays empty.
    const QString federal = EditCodigoServicoFederal->text();
    // An untouched mask does not read as empty: text() drops the blanks but keeps the point,
    // giving ".". Looking for a digit tells that case apart, so "." is saved as empty and "14.01"
    // as it stands.
    p.SetParamValue(u"NFEGeralCodigoFederal"_s, federal.contains(QRegularExpression(u"\\d"_s)) ? federal : QString());
    p.SetParamValue(u"NFECodigoServico"_s, EditCodigoServicoMunicipal->text().trimmed());
    // Without a chosen regime Value() is invalid, and an empty text is saved in its place.
    p.SetParamValue(u"NFERegime"_s, ComboRegimeTributacao->Value().isValid() ? ComboRegimeTributacao->Value().toString() : QString());
}
