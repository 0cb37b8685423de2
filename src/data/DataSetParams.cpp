/*
 * Gives the generic settings store a dataset that lives in a data module created on first need,
 * and leaves saving to an injected function. Registrar hands the manager a factory, so each store
 * it makes carries its own copy of that function. DataSet() is null until Open or DmParamClient
 * has created the module.
 */
#include "data/DataSetParams.h"

#include "data/ParamDataClient.h"
#include "data/ParamManager.h"

using namespace Qt::StringLiterals;

TDataSetParams::TDataSetParams(TParamManager& manager, TAplicar aplicar)
    : TCustomDataSetParams(manager), m_aplicar(std::move(aplicar)) {}

TDataSetParams::~TDataSetParams() = default;

void TDataSetParams::Registrar(TParamManager& manager, TAplicar aplicar)
{
    manager.SetRemoteParamsClass([aplicar](TParamManager& m) { return std::make_unique<TDataSetParams>(m, aplicar); });
}

TDmParamClient& TDataSetParams::DmParamClient()
{
    if (!m_params)
        m_params.reset(TCustomDM::Criar<TDmParamClient>());
    return *m_params;
}

void TDataSetParams::Open()
{
    TQueryDataSet& cds = DmParamClient().cdsParam();
    if (!cds.Active())
        cds.Open();
}

TClientDataSet* TDataSetParams::DataSet() const { return m_params ? &m_params->cdsParam() : nullptr; }

void TDataSetParams::AplicarAlteracoes()
{
    // The assertion stops debug builds; the exception covers builds where it is compiled out.
    Q_ASSERT_X(m_aplicar, "TDataSetParams", "no apply set");
    if (!m_aplicar)
        throw Exception(u"Gravação de parâmetros no servidor não configurada."_s);
    m_aplicar(*DataSet());
}
