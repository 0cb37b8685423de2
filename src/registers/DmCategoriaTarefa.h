#pragma once

#include "data/CustomDataModule.h"

class TField;

// The task categories (provider "dspCategoriaTarefa"): a description that is also the key. One
// shared instance from the lookup registry serves every screen.
class TDmCategoriaTarefa : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDCategoriaTarefa = "{24AC80ED-3B1B-4911-BDD3-E0CD3FCD1CF2}";

    Q_INVOKABLE explicit TDmCategoriaTarefa(QObject* owner = nullptr);

    void OpenLookups() override;
    // Whether a category of that description exists (the rows are read first when closed).
    bool Existe(const QString& Descricao);
    // Every description, in the order of the rows.
    QStringList Descricoes();

    TQueryDataSet* cdsCategoriaTarefa = nullptr;
    TField* DESCRICAO = nullptr;
};
