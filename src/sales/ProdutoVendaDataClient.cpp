/*
 * Creates the passenger module on construction, passing itself as the owner.
 */
#include "sales/ProdutoVendaDataClient.h"

#include "sales/PassageiroVendaDataClient.h"

TDmProdutoVendaDataClient::TDmProdutoVendaDataClient(QObject* owner) : TCustomDM(owner)
{
    FPassageiro = TCustomDM::Criar<TDmPassageiroVenda>(this);
}
