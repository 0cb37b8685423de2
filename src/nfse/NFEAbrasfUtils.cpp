#include "nfse/NFEAbrasfUtils.h"

#include "nfse/NFEXml.h"

QString TNFEAbrasfUtils::ObterDataHoraEmissao(const QDateTime& DataEmissao)
{
    return TNFEXml::DataHoraPadraoXML(DataEmissao.addSecs(540 * 60));
}
