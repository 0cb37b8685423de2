/*
 * Keeps the registered exports in one process-wide list, created on first use so that registration
 * does not depend on static initialisation order.
 */
#include "reports/ExportacoesRelatorio.h"

namespace {
std::vector<TExportacoesRelatorio::TExportacao>& lista()
{
    static std::vector<TExportacoesRelatorio::TExportacao> l;
    return l;
}
} // namespace

void TExportacoesRelatorio::Registrar(const TExportacao& exportacao)
{
    lista().push_back(exportacao);
}

const std::vector<TExportacoesRelatorio::TExportacao>& TExportacoesRelatorio::Registradas()
{
    return lista();
}

void TExportacoesRelatorio::Limpar()
{
    lista().clear();
}
