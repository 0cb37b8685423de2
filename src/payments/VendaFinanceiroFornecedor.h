#pragma once

#include "payments/VendaFinanceiro.h"

// The supplier side of a sale's finance entries: supplier refunds deleted, supplier entries
// deleted (restoring refused) and moved with the sale's company, supplier refunds invoiced.
class TVendaFinanceiroFornecedor : public TVendaFinanceiro
{
public:
    static constexpr const char* MensagemSomenteReembolsos = "Só é possível excluír reembolsos";
    static constexpr const char* MensagemRestauracaoRecusada =
        "Faturas ou lançamentos de comissão excluidos não podem ser restauradas.";

    TVendaFinanceiroFornecedor(TDmBaseVendaClient& Venda, TDmFinanceiro* Financeiro);

    // With automatic supplier invoicing only the items (saved with the sale); otherwise the
    // items, their entries and a save.
    static void AtualizarEmpresaDoFinanceiro(TDmBaseVendaClient& Venda, const QString& EmpresaID);
    // One supplier refund item of the sale deleted with its log row, and a save.
    static void Excluir(TDmBaseVendaClient& Venda, const QString& FinanceiroItemID);
    // The entry current in Financeiro deleted (with its lone refund item) / restoring it refused.
    static void ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro);
    static void RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro);
    // The supplier refund item invoiced (manual or automatic); the invoice's key.
    static QString GerarLancamentoReembolso(TDmBaseVendaClient& Venda, const TItemPagamento& Item);

    void AtualizarEmpresaDoFinanceiroItem(const QString& EmpresaID) override;
    QStringList FinanceiroIDs() override;
    void ExcluirSelecionado() override;
    void RestaurarSelecionado() override;
    QString GerarReembolso(const TItemPagamento& Item) override;

private:
    // Deletes the current supplier item, a refund, and writes the deletion log.
    void excluirReembolso();
    void registrarExclusao(const QString& FinanceiroItemID);
};
