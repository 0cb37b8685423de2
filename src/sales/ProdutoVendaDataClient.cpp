#include "sales/ProdutoVendaDataClient.h"

#include "sales/PassageiroVenda.h"

TDmProdutoVendaDataClient::TDmProdutoVendaDataClient(QObject* owner) : TCustomDM(owner)
{
    FPassageiro = TCustomDM::Criar<TDmPassageiroVenda>(this);
}
