#pragma once

#include "data/CustomDataModule.h"

#include <functional>

class TField;

// The passengers of a sale's product lines, with their values in the sale and the origin
// currency. The sale hears of every change and checks deletions (its rules decide).
class TDmPassageiroVenda : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPassageiroVenda(QObject* owner = nullptr);

    bool PermitirAlterarPassageiro = false;
    bool PermitirPassageiroSemPessoa = false;
    std::function<void()> OnPassageiroAtualizado;
    std::function<void()> OnValidarExclusaoPassageiro;
    std::function<void()> OnValidarAlteracaoPassageiro;
    std::function<double()> OnValorCambioProduto;
    std::function<void()> OnPessoaPassageiroAlterada;

    TQueryDataSet* cds = nullptr;
    TField *VENDAS_PRODUTOS_PASSAGEIROS_ID = nullptr, *VENDAS_PRODUTOS_ID = nullptr, *PESSOA_ID = nullptr,
           *PASSAGEIRO_NOME = nullptr, *VALOR = nullptr, *VALOR_TOTAL = nullptr;
};
