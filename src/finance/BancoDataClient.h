#pragma once

#include "data/CustomDataModule.h"

class TField;

// The register of banks (provider "dspBanco"), each a code and a name; also the shared banks
// lookup that accounts, billing accounts and boleto back-ends find their bank through.
class TDmBanco : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDBanco = "{C4BB3A03-5502-4BFF-85DC-EA6F7AD33831}";

    Q_INVOKABLE explicit TDmBanco(QObject* owner = nullptr);

    void OpenLookups() override;
    // The id of the bank of that code, letter case aside; an absent code raises naming it.
    QString ObterBancoID(const QString& BancoNumero);

    TQueryDataSet* cdsBanco = nullptr;
    TField *BANCO_ID, *NUMERO, *NOME;
};
