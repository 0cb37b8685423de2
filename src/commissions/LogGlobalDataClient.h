#pragma once

#include "data/CustomDataModule.h"

class TField;

// The change-log entries of every register with a module (provider "dspLogGlobal"): who
// inserted, edited or deleted which record, when and in which company.
class TDmLogGlobalClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDLogs = "{D2686DEC-F070-4B6B-AED5-C6716CCDFC50}";

    Q_INVOKABLE explicit TDmLogGlobalClient(QObject* owner = nullptr);

    // Every parameter back to null (no filter).
    void LimparParametros();

    TQueryDataSet* cds = nullptr;
    TField *LOG_ID, *PESSOA_ID, *PESSOA_NOME, *ORIGEM, *DESCRICAO, *DATA_HORA, *LOG_ACAO, *EMPRESA_ID, *EMPRESA_NOME;
};
