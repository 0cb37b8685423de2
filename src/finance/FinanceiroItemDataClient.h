#pragma once

#include "data/CustomDataModule.h"
#include "finance/CamposFinanceiroItem.h"
#include "platform/Currency.h"

#include <functional>

// Finance items (provider "dspFinanceiroItem"): what a sale, a statement line or a hand entry
// owes to or by a person before an entry gathers it, by kind ("SAL" balance, "FAT" to invoice,
// "RMB" refund, "LEI", "MUL" fine, "REI" retained by the intermediary, "CVC"). The client and
// supplier sides answer which item is the open one and which count towards the balance.
class TDmFinanceiroItemClient : public TCustomDM, public TCamposFinanceiroItem
{
    Q_OBJECT

public:
    static constexpr const char* MensagemAfterPost = "OnAfterPost não deve alterar o registro selecionado";

    Q_INVOKABLE explicit TDmFinanceiroItemClient(QObject* owner = nullptr);
    ~TDmFinanceiroItemClient() override;

    // Moves to the open item of the kind; only the two sides answer (ENotImplemented here).
    virtual bool LocalizarItemEmAberto(const QString& Tipo);
    // The current item counts towards the balance; only the two sides answer.
    virtual bool IsSaldo();

    // --- the current item ----------------------------------------------------------------------
    bool IsFaturar() const;
    bool IsLeiKandir() const;
    bool IsMulta() const;
    bool IsReembolso() const;
    // A refund whose entry is not cancelled.
    bool IsReembolsoAtivo() const;
    bool IsPagamentoDiretoFornecedor() const;
    bool LancamentoGerado() const;
    bool LancamentoLiquidado() const;
    bool LancamentoAberto() const;

    // Each moves to the first such item; without one the position comes back and the answer is
    // false.
    bool LocalizarLeiKandir();
    bool LocalizarSaldo();
    bool ExisteReembolso();

    // VALOR of the balance items among those the client filter shows / of all of them.
    Currency Saldo();
    Currency SaldoTotal();
    Currency TotalReembolso();
    // False without a current item; true when no item has a value; otherwise stays on the first
    // item with one.
    bool SomenteItensZerados();
    // Adds Valor to the open item of the kind, deleting it when it comes to 0; false (and
    // nothing changed) without such an item.
    bool SomarAoItemEmAberto(const QString& Tipo, Currency Valor);
    // Every item paid by that sale payment, whatever the client filter, is unlinked from it.
    void DesvincularItemPagamento(const QString& ItemPagamentoID);

    std::function<void()> OnAfterPost;
    std::function<void()> OnAfterDelete;

    TQueryDataSet* cds = nullptr;

protected:
    Currency somar(const std::function<bool()>& incluir);
    bool tipoE(const char* Tipo) const;
};
