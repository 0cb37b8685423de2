#pragma once

#include <functional>

class TDmNotaFiscal;

// What every issue runs first over the rows of a data module: all "NE", every row with an item
// (rows without one are marked), the takers read again, the approximate tax burden filled in.
class TNotaFiscalEmissao
{
public:
    explicit TNotaFiscalEmissao(TDmNotaFiscal& NF) : FNF(NF) {}
    virtual ~TNotaFiscalEmissao() = default;

    void PrepararNotasParaEmissao();

protected:
    TDmNotaFiscal& FNF;
    bool FNFSemItens = false;
};

// The printed invoice: prepared, numbered, "EM" and saved, then printed by the caller and saved
// again.
class TNotaFiscalEmissaoImpressa : public TNotaFiscalEmissao
{
public:
    using TNotaFiscalEmissao::TNotaFiscalEmissao;

    void ImprimirNotaFiscalAtual(const std::function<void()>& Imprimir);
    void PrepararNotasFiscaisParaImpressao();
};
