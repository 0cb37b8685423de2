#pragma once

#include "data/CustomDataModule.h"

class TDataSource;
class TDmFuncaoPessoa;
class TEditItemComboBox;
class TEditItemLookupComboBox;

// The editor kinds the role and goal screens share, over the shared roles module: the roles
// picker (by name) and the goal years, which follow the years that have goals plus the next one.
// Shared through the lookup registry.
class TDmFuncaoPessoaRepositorio : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFuncaoPessoaRepositorio(QObject* owner = nullptr);

    // The years of cdsAnos as texts in its order, then the highest plus one; the current year
    // alone when there are none.
    void PreencherComboBoxAno();
    static QStringList AnosDaLista(const QList<int>& Anos, int AnoAtual);

    TDmFuncaoPessoa* FuncaoPessoa() const { return FFuncaoPessoa; }

    TDataSource* dsFuncaoPessoa = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemFuncaoPessoa = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemAnos = nullptr;

private:
    TDmFuncaoPessoa* FFuncaoPessoa = nullptr;
};
