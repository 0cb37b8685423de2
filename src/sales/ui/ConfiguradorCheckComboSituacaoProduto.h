#pragma once

#include "forms/ui/CheckComboHelper.h"

class TField;
class TQueryDataSet;

// The product-state check combo of the sales reports: "Ativo" (0) and "Cancelado" (1). Deleted
// lines (2) are never offered, and "[ Todas ]" still leaves them out. "Ativo" alone by default.
class TConfiguradorCheckComboSituacaoProduto : public TCheckComboHelper
{
    Q_OBJECT

public:
    explicit TConfiguradorCheckComboSituacaoProduto(TCheckComboBox* combo) : TCheckComboHelper(combo) {}

    void PreencherFiltroPadrao() override;
    // The state condition on Campo for the next fetch: "[ Todas ]" as "not deleted", else the
    // checked codes as a list of integers. Nothing checked raises the combo's validation.
    void AdicionarCondicoes(TQueryDataSet& DataSet, TField* Campo);

protected:
    void CarregarCodigos() override;
    QString DescricaoCodigo(const QString& codigo) const override;
};
