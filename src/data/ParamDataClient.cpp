#include "data/ParamDataClient.h"

using namespace Qt::StringLiterals;

TDmParamClient::TDmParamClient()
{
    m_cdsParam.setName(u"cdsParam"_s);
    m_cdsParam.setProviderName(u"dspParam"_s);
}
