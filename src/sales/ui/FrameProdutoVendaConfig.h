#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class TParamManager;

// The settings of the product editor: whether the commission and over groups open collapsed.
class TFrameProdutoVendaConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameProdutoVendaConfig(QWidget* owner = nullptr);

    static QString ParamMinimizarComissaoOver() { return QStringLiteral("MinimizarComissaoOverProduto"); }
    // Per user, kept on the server.
    static void RegistrarParametros(TParamManager& Params);
    // The setting's value (false while it is not registered).
    static bool MinimizarComissaoOver();

    void LerParametros() override;
    void GravarParametros() override;

    QCheckBox* CheckBoxOcultarComissaoOver = nullptr;
};
