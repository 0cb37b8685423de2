#pragma once

#include "registers/TipoProduto.h"
#include "shell/EntityModule.h"

// "P&rodutos" in the registers menu: the products list, editor (the package form for tour
// packages) and the kind of product a new record becomes.
class TProdutoModule : public TEntityModule
{
public:
    static constexpr const char* ModuleIDProduto = "{A73853B0-9180-453B-9B60-E68CB1FE688F}";

    TProdutoModule();

    // Builds the module of the catalogue entry "TProdutoModule" (before login).
    static void Registrar();

    TTipoProduto TipoProduto() const { return FTipoPorduto; }
    void SetTipoProduto(TTipoProduto Tipo) { FTipoPorduto = Tipo; }

    // TIPO of the new product from the kind chosen last: "OU" or "OP".
    void AfterInsert(TCustomDM* ADataModule) override;
    const QMetaObject* GetManFormClass(TCustomDM* ADataModule) override;

private:
    TTipoProduto FTipoPorduto = tpOperacaoPropria;
};
