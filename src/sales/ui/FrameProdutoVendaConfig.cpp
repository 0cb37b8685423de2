/*
 * Builds a settings page with one check box and ties it to a boolean user parameter. Reading goes
 * through a static method that needs no page, so other code can ask for the value too, and it
 * never registers the parameter. Saving registers the parameter first, so it works even when
 * start-up did not.
 */
#include "sales/ui/FrameProdutoVendaConfig.h"

#include "data/ParamManager.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameProdutoVendaConfig::TFrameProdutoVendaConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameProdutoVendaConfig"_s);
    CheckBoxOcultarComissaoOver = new QCheckBox(u"Minimizar os grupos Comissão e Over ao abrir a edição do produto"_s, this);
    CheckBoxOcultarComissaoOver->setObjectName(u"CheckBoxOcultarComissaoOver"_s);
    dxLayoutControlGeral()->addWidget(CheckBoxOcultarComissaoOver);
    dxLayoutControlGeral()->addStretch(1);
}

void TFrameProdutoVendaConfig::RegistrarParametros(TParamManager& Params)
{
    // The first registration fixes the persistence scope; later calls change nothing, which lets
    // GravarParametros call this on each save.
    if (!Params.HasParam(ParamMinimizarComissaoOver()))
        // Kept on the server once the store is set; for the session before that.
        Params.RegisterParam(ParamMinimizarComissaoOver(), false, TParamSystemScope::ssUser,
                             Params.HasRemoteParams() ? TParamPersistenceScope::psRemote : TParamPersistenceScope::psSession);
}

bool TFrameProdutoVendaConfig::MinimizarComissaoOver()
{
    const TParamManager& p = GetParamManager();
    return p.HasParam(ParamMinimizarComissaoOver()) && p.ValorOuPadrao(ParamMinimizarComissaoOver(), false).toBool();
}

void TFrameProdutoVendaConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    CheckBoxOcultarComissaoOver->setChecked(MinimizarComissaoOver());
}

void TFrameProdutoVendaConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    // Has to come before SetParamValue, because the parameter may still be unregistered here.
    RegistrarParametros(p);
    p.SetParamValue(ParamMinimizarComissaoOver(), CheckBoxOcultarComissaoOver->isChecked());
}
