#pragma once

#include "payments/ui/BaseAutorizacaoDebitoImpressao.h"

// The same print on the CVC network's own form, which prints the instalments as recorded.
class TAutorizacaoDebitoImpressaoCVC : public TBaseAutorizacaoDebitoImpressao
{
public:
    using TBaseAutorizacaoDebitoImpressao::TBaseAutorizacaoDebitoImpressao;

    static void Imprimir(TDmBaseVendaClient& Venda);

protected:
    bool PermitirValorParcelas() const override { return false; }
    TDmBaseAutorizacaoDebitoReport* CriarRelatorio() const override;
};
