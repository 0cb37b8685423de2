/*
 * Builds a settings page of four check boxes and a link label, and carries the state of the boxes
 * to and from the parameter manager. The constructor just creates the widgets; LerParametros fills
 * the boxes from the stored parameters and GravarParametros stores them back, so between the two
 * calls the boxes hold the user's pending choice. Two parameters mean the opposite of their box's
 * text and are negated in both directions.
 */
#include "registers/ui/FrameConfigGeral.h"

#include "data/ParamManager.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "registers/ParametrosCadastro.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameConfigGeral::TFrameConfigGeral(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigGeral"_s);
    // Appends the box to the layout as it is made, so the order of the calls below is the order on
    // screen.
    const auto caixa = [this](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nome));
        dxLayoutControlGeral()->addWidget(c);
        return c;
    };
    FCheckBoxDashBoard = caixa("CheckBoxDashBoard", u"Habilitar Resumo Geral"_s);
    FCheckBoxPerguntarFecharSistema =
        caixa("CheckBoxPerguntarFecharSistema", u"Pedir confirmação para fechar o sistema"_s);
    FCheckBoxPerguntarParaExportarDetalhes =
        caixa("CheckBoxPerguntarParaExportarDetalhes",
              u"Pedir confirmação para incluir todos os registros detalhe na exportação de relatórios"_s);
    FCheckBoxEnviarBugReportAutomaticamente = caixa("CheckBoxEnviarBugReportAutomaticamente",
                                                    u"Enviar automaticamente relatórios de erros para a Zinvo Sistemas"_s);
    FLabelCamposPersonalizados = new QLabel(u"Configurar campos personalizados"_s, this);
    FLabelCamposPersonalizados->setObjectName(u"LabelCamposPersonalizados"_s);
    dxLayoutControlGeral()->addWidget(FLabelCamposPersonalizados);
    // The stretch takes the spare height, which keeps the boxes and the link together at the top.
    dxLayoutControlGeral()->addStretch(1);
    TConfiguradorLabelLink::ConfigurarMagicLink(FLabelCamposPersonalizados, u"custom_fields"_s);
}

void TFrameConfigGeral::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    FCheckBoxDashBoard->setChecked(p.GetParamValue(TParametrosCadastro::ParamHabilitarDashboard()).toBool());
    // A stored true unticks the box. A null value converts to false, so the box then shows ticked.
    FCheckBoxPerguntarFecharSistema->setChecked(
        !p.GetParamValue(TParametrosCadastro::ParamNaoPerguntarParaFechar()).toBool());
    FCheckBoxPerguntarParaExportarDetalhes->setChecked(
        !p.GetParamValue(TParametrosCadastro::ParamNaoPerguntarExportarDetalhes()).toBool());
    FCheckBoxEnviarBugReportAutomaticamente->setChecked(
        p.GetParamValue(TParametrosCadastro::ParamEnviarBugReportAutomaticamente()).toBool());
}

void TFrameConfigGeral::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    p.SetParamValue(TParametrosCadastro::ParamHabilitarDashboard(), FCheckBoxDashBoard->isChecked());
    // Has to mirror the negation in LerParametros: with one side alone negated, reading and then
    // writing would flip the setting.
    p.SetParamValue(TParametrosCadastro::ParamNaoPerguntarParaFechar(), !FCheckBoxPerguntarFecharSistema->isChecked());
    p.SetParamValue(TParametrosCadastro::ParamNaoPerguntarExportarDetalhes(),
                    !FCheckBoxPerguntarParaExportarDetalhes->isChecked());
    p.SetParamValue(TParametrosCadastro::ParamEnviarBugReportAutomaticamente(),
                    FCheckBoxEnviarBugReportAutomaticamente->isChecked());
}
