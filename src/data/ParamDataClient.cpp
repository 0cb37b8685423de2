/*
 * Creates the cdsParam dataset, binds it to provider dspParam and selects it through SetDataSet.
 */
#include "data/ParamDataClient.h"

using namespace Qt::StringLiterals;

TDmParamClient::TDmParamClient(QObject* owner) : TCustomDM(owner), m_cdsParam(AddDataSet(u"cdsParam"_s))
{
    m_cdsParam->setProviderName(u"dspParam"_s);
    SetDataSet(m_cdsParam);
}
