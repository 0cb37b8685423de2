#pragma once

#include "forms/ui/CheckComboHelper.h"

class TField;
class TQueryDataSet;

// The situation check combo of the task list: "N" not concluded, "C" concluded, "E" deleted.
class TConfiguradorCheckComboSituacaoTarefa : public TCheckComboHelper
{
    Q_OBJECT

public:
    explicit TConfiguradorCheckComboSituacaoTarefa(TCheckComboBox* combo) : TCheckComboHelper(combo) {}

    // The conditions of the checked situations on the conclusion and deleted-flag fields.
    void AdicionarCondicoes(TQueryDataSet& DataSet, TField* Conclusao, TField* Excluido);
    // Only "N".
    void PreencherFiltroPadrao() override;

protected:
    void CarregarCodigos() override;
    QString DescricaoCodigo(const QString& codigo) const override;
};
