/*
 * Decides from the company's settings whether invoices are printed or electronic, and whether
 * their taxes come already computed. Either electronic setting is enough for the electronic route.
 */
#include "invoices/NotaFiscalInfo.h"

#include "data/ParamManager.h"
#include "invoices/NotaFiscalEletronicaIntf.h"

using namespace Qt::StringLiterals;

bool TNotaFiscalInfo::ENotasDisponivel() { return GetParamManager().ValorOuPadrao(u"NFEEnotas"_s, false).toBool(); }

bool TNotaFiscalInfo::NFEDisponivel()
{
    return !GetParamManager().ValorOuPadrao(u"NFECidade"_s, QString()).toString().trimmed().isEmpty();
}

TTipoNF TNotaFiscalInfo::TipoNF()
{
    return NFEDisponivel() || ENotasDisponivel() ? TTipoNF::tnfEletronica : TTipoNF::tnfImpressa;
}

bool TNotaFiscalInfo::ImpostosPreCalculados()
{
    if (TipoNF() == TTipoNF::tnfImpressa)
        return false;
    // Tested before the city, so with both settings on the gateway decides and no provider is
    // asked.
    if (ENotasDisponivel())
        return true;
    return INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& nfe) { return nfe.ImpostosPreCalculados(); });
}
