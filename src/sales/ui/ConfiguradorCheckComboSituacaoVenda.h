#pragma once

#include "forms/ui/CheckComboHelper.h"

class TQueryDataSet;

// The situation check combo of the sales lists and reports: "A" open, "F" closed, "C" deleted.
class TConfiguradorCheckComboSituacaoVenda : public TCheckComboHelper
{
    Q_OBJECT

public:
    explicit TConfiguradorCheckComboSituacaoVenda(TCheckComboBox* combo) : TCheckComboHelper(combo) {}

    // The checked codes as one condition on Campo; nothing when every situation is wanted. None
    // checked raises the combo's validation.
    void AdicionarCondicoes(TQueryDataSet& DataSet, const QString& Campo);
    // Open and closed sales.
    void PreencherFiltroPadrao() override;

protected:
    void CarregarCodigos() override;
    QString DescricaoCodigo(const QString& codigo) const override;
    // "Selecione uma situação.".
    QString TextoValidacao() const override;
};
