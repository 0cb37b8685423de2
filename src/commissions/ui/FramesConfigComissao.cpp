/*
 * Two settings pages that move values between their editors and the parameter manager. Each
 * constructor builds the editors, LerParametros() loads them and GravarParametros() stores them,
 * after calling the inherited method. The goals page also has Validar(), which refuses a closing
 * day outside the month range by throwing an error tied to the day editor.
 */
#include "commissions/ui/FramesConfigComissao.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "sales/ui/CamposComissaoFrame.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both pages read and write through these names, so a stored value is found again only while its
// name stays the same.
const QString ParamPagamento = u"CategoriaPgtoComissao"_s;
const QString ParamRecebimento = u"CategoriaRecebimentoComissao"_s;
const QString ParamDia = u"DiaFechamentoMeta"_s;
const QString ParamCampos = u"CalcularMetaSobre"_s;

// The selector takes its parent from the layout, so the layout must already be installed on a
// widget, as both calls do by building it on the group.
TFrameCategoriaSelecao* seletor(QFormLayout* Layout, const QString& Rotulo, const QString& Nome, const QString& Tipo)
{
    auto* frame = new TFrameCategoriaSelecao(Layout->parentWidget());
    frame->setObjectName(Nome);
    frame->FiltrarTipo(Tipo);
    frame->setMinimumWidth(320);
    Layout->addRow(Rotulo, frame);
    return frame;
}

} // namespace

TFrameConfigComissao::TFrameConfigComissao(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigComissao"_s);
    auto* grupo = new QGroupBox(u"Categorias"_s, this);
    auto* layout = new QFormLayout(grupo);
    // The type letter narrows each selector to its own kind of category: D for payments, R for
    // receipts.
    FPagamento = seletor(layout, u"Categoria Padrão Pagamento:"_s, u"FrameCategoriaPagamento"_s, u"D"_s);
    FRecebimento = seletor(layout, u"Categoria Padrão Recebimento:"_s, u"FrameCategoriaRecebimento"_s, u"R"_s);
    dxLayoutControlGeral()->addWidget(grupo);
    dxLayoutControlGeral()->addStretch(1);
}

void TFrameConfigComissao::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    FPagamento->SetCategoriaID(p.GetParamValue(ParamPagamento).toString());
    FRecebimento->SetCategoriaID(p.GetParamValue(ParamRecebimento).toString());
}

void TFrameConfigComissao::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    p.SetParamValue(ParamPagamento, FPagamento->CategoriaID());
    p.SetParamValue(ParamRecebimento, FRecebimento->CategoriaID());
}

TFrameConfigMetas::TFrameConfigMetas(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigMetas"_s);
    auto* grupo = new QGroupBox(u"Metas"_s, this);
    auto* layout = new QVBoxLayout(grupo);
    auto* linha = new QFormLayout;
    FDia = new QSpinBox(grupo);
    FDia->setObjectName(u"SpinEditDiaFechamento"_s);
    // Zero is admitted so that an unset day can be shown: a missing or non-numeric parameter
    // converts to 0. Validar() then refuses it.
    FDia->setRange(0, 31);
    FDia->setMaximumWidth(80);
    linha->addRow(u"Dia do fechamento das metas:"_s, FDia);
    layout->addLayout(linha);
    auto* obs = new QLabel(u"Obs: fechamento das metas nos dias 28 até 31 será considerado o último dia do mês."_s, grupo);
    obs->setObjectName(u"LabelObservacao"_s);
    obs->setWordWrap(true);
    layout->addWidget(obs);
    layout->addWidget(new QLabel(u"Calcular Meta sobre:"_s, grupo));
    FCampos = new TCamposComissaoFrame(grupo);
    FCampos->setObjectName(u"FrameCamposMeta"_s);
    layout->addWidget(FCampos, 1);
    dxLayoutControlGeral()->addWidget(grupo, 1);
}

void TFrameConfigMetas::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    // The spin box fits the stored number to its range, so 45 would show as 31.
    FDia->setValue(p.GetParamValue(ParamDia).toInt());
    // The earlier selection is cleared first, so reloading starts from an empty one.
    FCampos->Clear();
    FCampos->SetSelecionados(p.GetParamValue(ParamCampos).toString());
}

void TFrameConfigMetas::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    // The day is stored exactly as entered, so 28 stays 28; the last-day rule in the label is not
    // applied here. Nor is the range checked, which is left to Validar().
    p.SetParamValue(ParamDia, FDia->value());
    p.SetParamValue(ParamCampos, FCampos->Selecionados());
}

void TFrameConfigMetas::Validar()
{
    TFrameBaseConfig::Validar();
    // With 0 the error is thrown, while 1 and 31 pass. The editor goes along with the error to
    // identify the field.
    if (!DiaFechamentoValido(FDia->value()))
        throw EValidationError(u"Dia Inválido! Selecione um dia entre 01 e 31."_s, FDia);
}
