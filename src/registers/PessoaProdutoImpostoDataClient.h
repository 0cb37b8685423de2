#pragma once

#include "data/CustomDataModule.h"

#include <array>
#include <vector>

class TField;

// The Lei Kandir retention rules of paying persons per product (provider
// "dspPessoaProdutoImposto"): the IR, CSLL, COFINS and PIS percentages withheld on four bases,
// national and international, and their totals. Shared lookup of the program and detail of the
// person data client (linked by PESSOA_ID).
class TDmPessoaProdutoImpostoClient : public TCustomDM
{
    Q_OBJECT

public:
    // The bases and scopes of the percentages, as they appear in the field names.
    static constexpr std::array<const char*, 4> Bases = {"VALOR", "TX_SERVICO", "TX_DURAV", "TX_EMB"};
    static constexpr std::array<const char*, 2> Escopos = {"NACIONAL", "INTER"};
    static constexpr std::array<const char*, 4> Impostos = {"IR", "CSLL", "COFINS", "PIS"};
    static constexpr const char* FormatoPercentual = " ,0.00##%;- ,0.00##%";

    Q_INVOKABLE explicit TDmPessoaProdutoImpostoClient(QObject* owner = nullptr);

    void OpenLookups() override;
    // A rule of the payer for the product applies, and the supply (when given) takes part in the
    // retention; the dataset stays on the rule.
    bool PossuiRetencao(const QString& PessoaID, const QString& ProdutoID, const QString& FornecimentoID);
    bool RetemISS(const QString& PessoaID, const QString& ProdutoID);

    // "IR_VALOR_NACIONAL", "PERCENTUAL_TX_EMB_INTER" ...
    TField* Imposto(int Imposto, int Base, int Escopo) const;
    TField* Total(int Base, int Escopo) const;
    // The 32 tax fields and the 8 totals.
    std::vector<TField*> CamposPercentuais() const;
    // " 6,15%", "- 0,5%" ... as the percentage fields display.
    static QString FormatarPercentual(double Valor);

    TQueryDataSet* cds = nullptr;
    TField *PESSOA_PRODUTO_IMPOSTO_ID, *PESSOA_ID, *PRODUTO_ID, *PRODUTO_NOME, *RETER_ISS;

protected:
    void DataModuleCreate() override;

private:
    void atualizarTotal(int Base, int Escopo);

    // [imposto][base][escopo]
    TField* FImpostos[4][4][2] = {};
    TField* FTotais[4][2] = {};
};
