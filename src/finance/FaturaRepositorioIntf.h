#pragma once

#include <QStringList>

class TDmFinanceiroItemClient;

// Opens the items an invoice run is to gather.
class IFaturaRepositorio
{
public:
    virtual ~IFaturaRepositorio() = default;
    virtual void AbrirItensFaturar(TDmFinanceiroItemClient& Itens, const QStringList& ItensIDs) = 0;
};
