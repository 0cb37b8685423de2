#pragma once

#include "shell/VisualModule.h"

// "Vendas Por &Produto" of "&Relatórios": the sold product lines (TFormVendasPorProduto).
class TVendasPorProdutoModule : public TVisualModule
{
public:
    TVendasPorProdutoModule();

    static void Registrar();
};
