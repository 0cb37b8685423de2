#pragma once

#include "data/CustomDataModule.h"

class TDmPassageiroVenda;

// Holds what a product line owns besides its own row: its passengers.
class TDmProdutoVendaDataClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmProdutoVendaDataClient(QObject* owner = nullptr);

    TDmPassageiroVenda* FPassageiro = nullptr;
};
