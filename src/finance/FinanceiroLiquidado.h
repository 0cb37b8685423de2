#pragma once

#include <QString>

class TDmFinanceiro;

// Deletes entries that may be settled: the settlement and its movements go first.
class TFinanceiroLiquidado
{
public:
    // The current entry; with ApplyUpdates saved at once, false when the server refused (the local
    // changes cancelled). A refusal of the validation cancels and raises.
    static bool ExcluirRegistro(TDmFinanceiro& Financeiro, bool ApplyUpdates);
    // Every entry of the module in one save; a refusal cancels the local changes and raises.
    static void Excluir(TDmFinanceiro& Financeiro);
    // Saves the module; a refusal cancels the local changes. The server's message, empty on success.
    static QString Gravar(TDmFinanceiro& Financeiro);
    static bool ExisteContaLiquidadaNaSelecao(TDmFinanceiro& Financeiro);
};
