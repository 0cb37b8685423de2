#pragma once

#include "invoices/VendasPorProdutoDataClient.h"

class TDmNotaFiscal;

// The sold products of the invoice generation screen with their proposed invoices: the revenue
// counts the card fees back in, and the owned invoice module holds every product's invoices.
class TDmGeradorNotasFiscais : public TDmVendasPorProduto
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDGerarNotasFiscais = "{BCF5D7FB-709A-407E-8B67-4EC8B112E901}";

    Q_INVOKABLE explicit TDmGeradorNotasFiscais(QObject* owner = nullptr);
    ~TDmGeradorNotasFiscais() override;

    // RECEITAS + TAXA_CC_DU + TAXA_CC_RAV + TAXA_CARTAO_AGENCIA.
    Currency ValorReceitas() const override;

    // The lines whose invoices do not yet cover their revenue net of refunds; with
    // VendasSemReceita also those without revenue that have no invoice.
    void FiltrarVendas(bool VendasSemReceita);
    // Rebuilds the unsaved proposals of one sale.
    void AtualizarNFsVenda(const QString& VendaID);
    // Every line's services value from its invoices, negatives included.
    void AtualizarTotalNotasFiscais();
    // The invoice view shows the current line's invoices (off: all of them).
    void FiltrarNotasDoProduto(bool Ativo);

    TDmNotaFiscal* NotaFiscal() const { return FNotaFiscal; }
    TField* RECEITAS_NF = nullptr;

private:
    void criarVisoes();

    TDmNotaFiscal* FNotaFiscal = nullptr;
    bool FFiltrarNotas = false;
};
