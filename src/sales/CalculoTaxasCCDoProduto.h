#pragma once

#include "platform/Currency.h"

#include <array>

class TDmBaseVendaClient;
class TDmFornecedorClient;
class TDmPassageiroVenda;
class TDmProduto;
class TDmRepresentanteClient;
class TField;

enum class TPorcentagemTaxasCC { percentualTaxaCCDU, percentualTaxaCCRAV };
enum class TTotalTaxasCC { totalTaxaCCDUProduto, totalTaxaCCRAVProduto };
// Percentages as currency values (2.5 is 2.5 %), by TPorcentagemTaxasCC.
using TPercentagemTaxasCC = std::array<Currency, 2>;
using TValorTaxasCC = std::array<Currency, 2>;

// The supplier's card fees on the DU and RAV fees of the current line of a sale, charged when
// the client paid the supplier by credit card: the percentages of the line's representation or
// supply over its passengers' fees (the line's own without them). The sale's revenue follows.
class TCalculoTaxasCCDoProduto
{
public:
    static void Executar(TDmBaseVendaClient& Venda);

    // percentage / 100 × amount to four places, then to cents half away from zero.
    static Currency Taxa(Currency Percentual, Currency Valor);

private:
    explicit TCalculoTaxasCCDoProduto(TDmBaseVendaClient& Venda);
    void CalcularTaxasCC();
    bool DeveCalcularTaxasCC();
    void zerarValores();
    Currency lerPercentual(const char* Campo);
    void somarTaxasPassageiros();
    void gravarProduto();

    TDmFornecedorClient* FFornecedorLookup = nullptr;
    TDmPassageiroVenda* FPassageiro = nullptr;
    TPercentagemTaxasCC FPercentualTaxasCC{};
    TDmProduto* FProdutoLookup = nullptr;
    TDmRepresentanteClient* FRepresentanteLookup = nullptr;
    TValorTaxasCC FValorTaxasCC{};
    TDmBaseVendaClient& FVenda;
};
