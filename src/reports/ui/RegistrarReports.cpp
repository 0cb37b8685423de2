#include "reports/ui/RegistrarReports.h"

#include "reports/ui/SaidaRelatorioTela.h"

void RegistrarReports()
{
    TSaidaRelatorioTela::Instalar();
}
