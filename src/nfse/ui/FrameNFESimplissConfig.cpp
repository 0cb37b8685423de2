/*
 * Extends the inherited web-service page with Simpliss's taxation regime, options, service code,
 * password and last batch number. The constructor inserts these around the rows of the base form
 * and gives the inherited activity code a mask. Loading and saving run the base step first. The
 * two masked codes are saved through textoMascaradoSimpliss(), which tells an untouched mask from
 * a typed code.
 */
#include "nfse/ui/FrameNFESimplissConfig.h"

#include "data/ParamManager.h"
#include "forms/ui/ImageComboBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A masked edit reads as empty while none of its digits is typed.
QString textoMascaradoSimpliss(const QLineEdit* Edit)
{
    // text() leaves out unfilled positions but keeps the mask's point, so an untouched "00.00"
    // reads "." and gives an empty result, while "17.06" comes back whole.
    const QString t = Edit->text().trimmed();
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) ? t : QString();
}

} // namespace

TFrameNFESimplissConfig::TFrameNFESimplissConfig(QWidget* owner) : TFrameNFEBaseExportacaoWebServiceConfig(owner)
{
    setObjectName(u"FrameNFESimplissConfig"_s);
    // Relies on the base page having put its form as the first item of the general layout; another
    // item placed before it would break this lookup.
    auto* form = qobject_cast<QFormLayout*>(dxLayoutControlGeral()->itemAt(0)->layout());
    Q_ASSERT(form);

    ComboRegimeTributacao = CriarComboRegimeNFE(
        this, {u"1 - Microempresa Municipal", u"2 - Estimativa", u"3 - Sociedade de Profissionais", u"4 - Cooperativa",
               u"5 - Microempresário Individual (MEI)", u"6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"});
    form->insertRow(0, u"Regime Tributação:"_s, ComboRegimeTributacao);

    // The city's activity code: two digits, a point, two digits.
    EditCodigoAtividade->setValidator(nullptr);
    // A validator left on the edit would go on judging the text along with the mask, hence its
    // removal above. "0" allows a position to stay blank, so the mask alone does not force a
    // complete code.
    EditCodigoAtividade->setInputMask(u"00.00"_s);

    CheckBoxOptanteSimplesNacional = new QCheckBox(u"Optante Simples Nacional"_s, this);
    CheckBoxOptanteSimplesNacional->setObjectName(u"CheckBoxOptanteSimplesNacional"_s);
    CheckBoxIncentivadorCultural = new QCheckBox(u"Incentivador Cultural"_s, this);
    CheckBoxIncentivadorCultural->setObjectName(u"CheckBoxIncentivadorCultural"_s);
    EditCodigoServico = new QLineEdit(this);
    EditCodigoServico->setObjectName(u"EditCodigoServico"_s);
    EditCodigoServico->setInputMask(u"0.00"_s);
    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(u"EditSenha"_s);
    EditSenha->setEchoMode(QLineEdit::Password);
    // Four columns: each check box spans two of them, above one label and field pair. The form
    // takes the whole grid as a single row.
    auto* grade = new QGridLayout;
    grade->addWidget(CheckBoxOptanteSimplesNacional, 0, 0, 1, 2);
    grade->addWidget(CheckBoxIncentivadorCultural, 0, 2, 1, 2);
    grade->addWidget(new QLabel(u"Código de Serviço:"_s, this), 1, 0);
    grade->addWidget(EditCodigoServico, 1, 1);
    grade->addWidget(new QLabel(u"Senha:"_s, this), 1, 2);
    grade->addWidget(EditSenha, 1, 3);
    form->addRow(grade);

    EditNumeroUltimoLote = new QSpinBox(this);
    EditNumeroUltimoLote->setObjectName(u"EditNumeroUltimoLote"_s);
    // QSpinBox stops at 99 by default, and a larger loaded number would be cut to that. The lower
    // bound keeps the number from being negative.
    EditNumeroUltimoLote->setRange(0, std::numeric_limits<int>::max());
    form->addRow(u"Número último lote:"_s, EditNumeroUltimoLote);
}

void TFrameNFESimplissConfig::LerParametros()
{
    TFrameNFEBaseExportacaoWebServiceConfig::LerParametros();
    TParamManager& p = GetParamManager();
    ComboRegimeTributacao->setValue(p.ValorOuPadrao(u"NFERegime"_s, QString()).toString());
    CheckBoxOptanteSimplesNacional->setChecked(p.ValorOuPadrao(u"NFESimplesNacional"_s, false).toBool());
    CheckBoxIncentivadorCultural->setChecked(p.ValorOuPadrao(u"NFEGeralIncentivoCultural"_s, false).toBool());
    EditSenha->setText(p.ValorOuPadrao(u"NFESenha"_s, QString()).toString());
    EditCodigoServico->setText(p.ValorOuPadrao(u"NFECodigoServico"_s, QString()).toString());
    // Kept as text: " 42 " gives 42, while an empty or non-numeric text makes toInt() return 0.
    EditNumeroUltimoLote->setValue(p.ValorOuPadrao(u"NFENumeroUltimoLote"_s, QString()).toString().trimmed().toInt());
}

void TFrameNFESimplissConfig::GravarParametros()
{
    TFrameNFEBaseExportacaoWebServiceConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    // Written after the base's saving, so this form of the inherited activity code is the one that
    // remains under the key. LerParametros() above does not load that edit itself.
    p.SetParamValue(u"NFEGeralCodigoFederal"_s, textoMascaradoSimpliss(EditCodigoAtividade));
    p.SetParamValue(u"NFERegime"_s, ComboRegimeTributacao->Value().isValid() ? ComboRegimeTributacao->Value().toString() : QString());
    p.SetParamValue(u"NFESimplesNacional"_s, CheckBoxOptanteSimplesNacional->isChecked());
    p.SetParamValue(u"NFEGeralIncentivoCultural"_s, CheckBoxIncentivadorCultural->isChecked());
    // A blank may belong to the password.
    p.SetParamValue(u"NFESenha"_s, EditSenha->text());
    p.SetParamValue(u"NFECodigoServico"_s, textoMascaradoSimpliss(EditCodigoServico));
    // Saved as text to match the loading; a number never entered is saved as "0", not as empty.
    p.SetParamValue(u"NFENumeroUltimoLote"_s, QString::number(EditNumeroUltimoLote->value()));
}
