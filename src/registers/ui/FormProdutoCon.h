#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

class QMenu;

// "Produtos": the products list. "Novo" offers a product or an own operation.
class TFormProdutoCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoCon(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* Value) override;

    QAction* ActionNovoProduto = nullptr;
    QAction* ActionNovaOperacaoPropria = nullptr;
    QMenu* MenuNovo = nullptr;
    void NovoProduto();
    void NovaOperacaoPropria();
};
