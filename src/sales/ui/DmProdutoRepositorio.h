#pragma once

#include "data/CustomDataModule.h"

class TDmProduto;
class TEditItemImageComboBox;
class TEditItemLookupComboBox;

// The product pickers the product forms and the filter panels share: products, the supplies of
// the current product and the representations of the current supply, suppliers and
// representatives, the Lei Kandir products, product types and commission kinds. One shared
// instance (lookup registry), over the shared products lookup.
class TDmProdutoRepositorio : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmProdutoRepositorio(QObject* owner = nullptr);

    TDmProduto* Produto() const { return FProduto; }
    TDmProduto* ProdutoLeiKandir() const { return FProdutoLeiKandir; }

    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemProduto = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemProdutoTodos = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemFornecedor = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemFornecedorSemBotao = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemRepresentante = nullptr;
    TEditItemLookupComboBox* cxDisplayEmptyLookupComboBoxFornecedorRepresentante = nullptr;
    TEditItemLookupComboBox* cxDisplayEmptyLookupComboBoxFornecedores = nullptr;
    TEditItemLookupComboBox* cxDisplayEmptyLookupComboBoxRepresentantes = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemLeiKandir = nullptr;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemTipo = nullptr;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemTipoComissao = nullptr;
    // The product of the line being edited: the supplier pickers list only its supplies
    // (every supply while empty).
    QString ProdutoAtual;

private:
    TDmProduto* FProduto = nullptr;
    TDmProduto* FProdutoLeiKandir = nullptr;
};
