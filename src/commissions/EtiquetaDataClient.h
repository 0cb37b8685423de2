#pragma once

#include "data/CustomDataModule.h"

class TField;
class TQueryDataSet;

// Clients to label by what they bought; the hidden fields carry the conditions.
class TDmEtiquetasPorCliente : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEtiquetasPorCliente(QObject* owner = nullptr);
    TQueryDataSet* cds = nullptr;
};

// Any person to label, by name, city and kind (provider parameters CIDADE and NOME).
class TDmEtiquetaPorPessoa : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEtiquetaPorPessoa(QObject* owner = nullptr);
    TQueryDataSet* cds = nullptr;
};
