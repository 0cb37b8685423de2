#pragma once

#include "finance/FaturaRepositorioIntf.h"

// The items of the given ids, from the server; none at all for an empty list.
class TFaturaRepositorio : public IFaturaRepositorio
{
public:
    void AbrirItensFaturar(TDmFinanceiroItemClient& Itens, const QStringList& ItensIDs) override;
};
