#pragma once

#include "data/CustomDataModule.h"

#include <span>

class TDataSet;
class TField;
class TQueryDataSet;
struct TDefinicaoCampo;

// Base of the data module of one air-ticket card export format: the format designs one
// server-backed dataset, one row per ticket paid by a card of the format, and names it the main
// dataset. The accessors name the fields the export frame reads. Main thread only.
class TDmBaseCartaoPassagem : public TCustomDM
{
    Q_OBJECT

public:
    explicit TDmBaseCartaoPassagem(QObject* owner = nullptr);

    // The fields the frame reads, under the same names in every format.
    virtual TField* CampoErros() const { return campo("ERROS"); }
    virtual TField* CampoValido() const { return campo("VALIDO"); }
    virtual TField* CampoDataVenda() const { return campo("DATA_VENDA"); }
    virtual TField* CampoVendaID() const { return campo("VENDA_ID"); }
    virtual TField* CampoOperador() const { return campo("OPERADORA_CARTAO"); }
    virtual TField* CampoNumeroCartao() const { return campo("NUMERO_CARTAO"); }
    virtual TField* CampoNumeroAutorizacao() const { return campo("NUMERO_AUTORIZACAO"); }
    // Null for a format without passengers.
    virtual TField* CampoPassageiroID() const { return campo("PASSAGEIRO_ID"); }
    // The row's client-side key, a GUID given when the row is read.
    TField* CampoID() const;

protected:
    // The format's dataset over its provider with the two input parameters of every format, its
    // fields from the table into the members (in the table's order), the row's ID and the
    // "Padrão" view; it becomes the main dataset.
    TQueryDataSet* CriarDataSetFormato(const QString& Nome, const QString& Provedor,
                                       std::span<const TDefinicaoCampo> Campos, std::span<TField** const> Membros,
                                       std::initializer_list<TField* const*> CamposVisao);
    void DataModuleCreate() override;
    // The internal calculation of the format's dataset: a row without ID gets a new GUID.
    static void PreencherID(TDataSet& DataSet);

private:
    TField* campo(const char* Nome) const;
};
