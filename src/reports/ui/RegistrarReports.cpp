/*
 * Installs the screen output for reports, then registers the custom invoice's parameters.
 */
#include "reports/ui/RegistrarReports.h"

#include "reports/FaturaPersonalizadaData.h"
#include "reports/ui/SaidaRelatorioTela.h"

void RegistrarReports(TParamManager& Params)
{
    TSaidaRelatorioTela::Instalar();
    TFaturaPersonalizadaData::RegistrarParametros(Params);
}
