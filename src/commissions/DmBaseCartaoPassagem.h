#pragma once

#include "data/CustomDataModule.h"

class TDataSet;
class TField;

// Base of the data module of one air-ticket card export format: the format designs one
// server-backed dataset, one row per ticket paid by a card of the format, and names it the main
// dataset. The accessors name the fields the export frame reads. Main thread only.
class TDmBaseCartaoPassagem : public TCustomDM
{
    Q_OBJECT

public:
    explicit TDmBaseCartaoPassagem(QObject* owner = nullptr);

    virtual TField* CampoErros() const = 0;
    virtual TField* CampoValido() const = 0;
    virtual TField* CampoDataVenda() const = 0;
    virtual TField* CampoVendaID() const = 0;
    virtual TField* CampoOperador() const = 0;
    virtual TField* CampoNumeroCartao() const = 0;
    virtual TField* CampoNumeroAutorizacao() const = 0;
    // Null for a format without passengers.
    virtual TField* CampoPassageiroID() const = 0;
    // The row's client-side key, a GUID given when the row is read.
    TField* CampoID() const;

protected:
    void DataModuleCreate() override;
    // The internal calculation of the format's dataset: a row without ID gets a new GUID.
    static void PreencherID(TDataSet& DataSet);
};
