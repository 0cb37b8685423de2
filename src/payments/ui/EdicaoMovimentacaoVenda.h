#pragma once

#include <QString>
#include <functional>
#include <memory>

class TDmFinanceiro;

// "Editar Movimentação" of the sale editor: the movement of a client payment that already has its
// entry is edited in the reduced payment form (date, account and, when they apply, the card fee)
// and the entry is saved with it in one call.
class TEdicaoMovimentacaoVenda
{
public:
    TEdicaoMovimentacaoVenda() = delete;

    // True when the entry was saved; AtualizarItensCliente (the sale's client rows) runs then.
    // Cancel leaves the entry as it was on the server; a refused save is told by the entry's
    // reconcile handling and answers false.
    static bool Executar(const QString& FinanceiroID, const QString& MovimentacaoID,
                         const std::function<void()>& AtualizarItensCliente = {});

    static inline const QString Evento = QStringLiteral("Movimentação editada pela Venda");
    // The entry module to work on (tests); a new TDmFinanceiro unless set.
    static inline std::function<std::unique_ptr<TDmFinanceiro>()> CriarFinanceiro;
    // The usage event; to the analytics unless set.
    static inline std::function<void(const QString&)> RegistrarEvento;
};
