/*
 * Edits three export settings and keeps them as parameters. The constructor builds the editors
 * with their limits, LerParametros() fills them from the parameter manager and GravarParametros()
 * writes them back under the same names.
 */
#include "commissions/ui/FrameConfigCartaoPassagem.h"

#include "data/ParamManager.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Reading and writing share these names. Renaming one would leave the value already stored under
// the old name unread.
const QString ParamSubmissao = u"EBTASubmissao"_s;
const QString ParamCodigoAgencia = u"EBTACodigoAgencia"_s;
const QString ParamCodigoPosto = u"EBTACodigoPosto"_s;

// The length limit also applies to text set by code: with a limit of 4, a stored "12345" is shown
// as "1234", and saving then stores the shorter text.
QLineEdit* editCodigo(QWidget* Pai, const QString& Nome, int Tamanho)
{
    auto* e = new QLineEdit(Pai);
    e->setObjectName(Nome);
    e->setMaxLength(Tamanho);
    e->setMaximumWidth(160);
    return e;
}

} // namespace

TFrameConfigCartaoPassagem::TFrameConfigCartaoPassagem(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigCartaoPassagem"_s);
    auto* grupo = new QGroupBox(u"Configurações da exportação EBTA"_s, this);
    grupo->setObjectName(u"GroupEBTA"_s);
    auto* layout = new QFormLayout(grupo);
    SpinEditSubmissao = new QSpinBox(grupo);
    SpinEditSubmissao->setObjectName(u"SpinEditSubmissao"_s);
    // The range has to precede the value, as a QSpinBox starts with 0 to 99 and fits values to its
    // current range.
    SpinEditSubmissao->setRange(1, std::numeric_limits<int>::max());
    SpinEditSubmissao->setValue(1);
    SpinEditSubmissao->setMaximumWidth(160);
    EditCodigoAgencia = editCodigo(grupo, u"EditCodigoAgencia"_s, 4);
    EditCodigoPosto = editCodigo(grupo, u"EditCodigoPosto"_s, 9);
    layout->addRow(u"Número sequencial de submissão:"_s, SpinEditSubmissao);
    layout->addRow(u"Código da agência de viagens:"_s, EditCodigoAgencia);
    layout->addRow(u"Código do posto de viagens:"_s, EditCodigoPosto);
    dxLayoutControlGeral()->addWidget(grupo);
    dxLayoutControlGeral()->addStretch(1);
}

void TFrameConfigCartaoPassagem::LerParametros()
{
    const TParamManager& params = GetParamManager();
    // A stored number below 1 (or not a number) shows as the editor's minimum.
    SpinEditSubmissao->setValue(std::max(1, params.GetParamValue(ParamSubmissao).toString().trimmed().toInt()));
    EditCodigoAgencia->setText(params.GetParamValue(ParamCodigoAgencia).toString());
    EditCodigoPosto->setText(params.GetParamValue(ParamCodigoPosto).toString());
}

void TFrameConfigCartaoPassagem::GravarParametros()
{
    TParamManager& params = GetParamManager();
    // The number is stored as text, and LerParametros() converts it back from text.
    params.SetParamValue(ParamSubmissao, QString::number(SpinEditSubmissao->value()));
    params.SetParamValue(ParamCodigoAgencia, EditCodigoAgencia->text());
    params.SetParamValue(ParamCodigoPosto, EditCodigoPosto->text());
}
