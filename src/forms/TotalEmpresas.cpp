/*
 * Keeps one replaceable provider for the whole program and asks it on each call, so a changed
 * count shows at once.
 */
#include "forms/TotalEmpresas.h"

namespace {

TTotalEmpresas::TProvedor& provedorTotalEmpresas()
{
    static TTotalEmpresas::TProvedor provedor;
    return provedor;
}

} // namespace

void TTotalEmpresas::SetProvedor(TProvedor Provedor) { provedorTotalEmpresas() = std::move(Provedor); }

int TTotalEmpresas::TotalEmpresas()
{
    const TProvedor& provedor = provedorTotalEmpresas();
    return provedor ? provedor() : TotalSemProvedor;
}
