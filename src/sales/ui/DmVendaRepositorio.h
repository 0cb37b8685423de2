#pragma once

#include "data/CustomDataModule.h"

#include <QPointer>

class TDataSource;
class TDmBaseVendaClient;
class TEditItemComboBox;
class TEditItemImageComboBox;
class TEditItemLookupComboBox;

// The editor kinds the sale screens share: situations, currencies, value kinds, the lodging,
// cabin, ship-destination and transport texts, and the pickers of the lines of one sale. Lists
// use the shared instance of the lookup registry; a sale editor makes its own and gives it its
// sale.
class TDmVendaRepositorio : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmVendaRepositorio(QObject* owner = nullptr);

    // The sale whose lines the line pickers list; null lists nothing.
    void SetVenda(TDmBaseVendaClient* Venda);
    TDmBaseVendaClient* Venda() const;

    TDataSource* dsProdutoVenda = nullptr;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemSituacao = nullptr;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemMoeda = nullptr;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemTipoValor = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemRegime = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemTipoAcomodacao = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemCategoriaQuarto = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemTipoCabine = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemDestinoNavio = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemTransporte = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemDestinoNavioTodos = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemTransporteTodos = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemProdutosVenda = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemProdutosVendaNome = nullptr;

private:
    QPointer<TCustomDM> FVenda;
};
