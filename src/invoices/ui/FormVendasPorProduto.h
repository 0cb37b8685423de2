#pragma once

#include "invoices/ui/FormBaseVendasPorProduto.h"

class QAction;
class TConfiguradorCheckComboSituacaoProduto;
class TConfiguradorCheckComboSituacaoVenda;

// The report "Vendas Por Produto": the base's filters plus the sale and product states and the
// own-operation product, and an e-mail to the payers of the selected rows.
class TFormVendasPorProduto : public TFormBaseVendasPorProduto
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendasPorProduto(QWidget* parent = nullptr);

    TCheckComboBox* ComboSituacaoVenda = nullptr;
    TCheckComboBox* ComboSituacaoProduto = nullptr;
    TDisplayEmptyLookupComboBox* ComboOperacaoPropria = nullptr;
    QAction* ActionEnviarEmail = nullptr;
    TConfiguradorCheckComboSituacaoVenda* FSituacaoVenda = nullptr;
    TConfiguradorCheckComboSituacaoProduto* FSituacaoProduto = nullptr;

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void ActionListUpdate() override;
    void EnviarEmail();

protected:
    bool PossuiFiltroAlemDoPeriodo() const override;
};
