#pragma once

#include "data/CustomDataModule.h"

class TField;

enum class TSituacaoVenda { svAberta, svFechada, svExcluida, svNaoEncontrada };

// The state of a sale by its number. The row found stays current, so the caller reads the
// sale's ID from it afterwards.
class TDmSituacaoVendaDataClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmSituacaoVendaDataClient(QObject* owner = nullptr);

    // Numbers of 0 or less are never asked for.
    TSituacaoVenda Consultar(int VendaNumero);

    TQueryDataSet* cds = nullptr;
    TField *ID = nullptr, *SITUACAO = nullptr;
};
