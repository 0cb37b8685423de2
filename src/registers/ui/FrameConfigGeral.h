#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLabel;

// "Geral": the general summary, the closing and export questions (both shown as the negation of
// the "don't ask" settings) and automatic error reports; a link to the custom fields of the web
// application.
class TFrameConfigGeral : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigGeral(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;

    QCheckBox* CheckBoxDashBoard() const { return FCheckBoxDashBoard; }
    QCheckBox* CheckBoxPerguntarFecharSistema() const { return FCheckBoxPerguntarFecharSistema; }
    QCheckBox* CheckBoxPerguntarParaExportarDetalhes() const { return FCheckBoxPerguntarParaExportarDetalhes; }
    QCheckBox* CheckBoxEnviarBugReportAutomaticamente() const { return FCheckBoxEnviarBugReportAutomaticamente; }
    QLabel* LabelCamposPersonalizados() const { return FLabelCamposPersonalizados; }

private:
    QCheckBox* FCheckBoxDashBoard;
    QCheckBox* FCheckBoxPerguntarFecharSistema;
    QCheckBox* FCheckBoxPerguntarParaExportarDetalhes;
    QCheckBox* FCheckBoxEnviarBugReportAutomaticamente;
    QLabel* FLabelCamposPersonalizados;
};
