#pragma once

#include "sales/ui/ConfiguradorCheckComboSituacaoVenda.h"

// The sale situations of the CVC statement list, plus "Sem Venda": the rows without a sale.
class TConfiguradorCheckComboSituacaoVendaCVC : public TConfiguradorCheckComboSituacaoVenda
{
    Q_OBJECT

public:
    static inline const QString CodigoSemVenda = QStringLiteral("SemVenda");

    using TConfiguradorCheckComboSituacaoVenda::TConfiguradorCheckComboSituacaoVenda;

    // "Sem Venda" checked: Campo null or in the other codes checked; else Campo in the codes.
    void AdicionarCondicoes(TQueryDataSet& DataSet, const QString& Campo);

protected:
    void CarregarCodigos() override;
    QString DescricaoCodigo(const QString& codigo) const override;
};
