/*
 * Keeps one shared report output for the whole process in a function-local static: Instalar
 * replaces it, Instalada tests it and Atual lends it by reference.
 */
#include "reports/SaidaRelatorio.h"

#include "platform/Exception.h"

using namespace Qt::StringLiterals;

namespace {
std::shared_ptr<TSaidaRelatorio>& instalada()
{
    static std::shared_ptr<TSaidaRelatorio> s;
    return s;
}
} // namespace

bool TSaidaRelatorio::ImprimirTexto(TRelatorio&, const QString&)
{
    return false;
}

void TSaidaRelatorio::Instalar(std::shared_ptr<TSaidaRelatorio> saida)
{
    instalada() = std::move(saida);
}

TSaidaRelatorio& TSaidaRelatorio::Atual()
{
    // Debug builds stop at the assertion; where it is compiled out, the throw ends the call.
    if (!instalada()) {
        Q_ASSERT_X(false, "TSaidaRelatorio::Atual", "no report output installed");
        throw EAssertionFailed(u"Nenhuma saída de relatório instalada (SaidaRelatorio.cpp)"_s);
    }
    return *instalada();
}

bool TSaidaRelatorio::Instalada()
{
    return bool(instalada());
}
