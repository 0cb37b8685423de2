#pragma once

#include <QString>

class TDmFinanceiro;

// The open entries behind the dashboard's groups, on a finance list's data module: each closes
// the entries, sets the group's conditions (open, not deleted, of the companies where the user
// may use the finance module, the user's own unless he may see other users' entries) and opens
// them. The companies must not be empty.
class TResumoFinanceiroConsulta
{
public:
    static constexpr const char* ModuleIDFinanceiro = "{368984F6-14DA-4B88-B81D-BAEA6550734C}";
    static constexpr const char* PermissaoLancamentosOutrosUsuarios = "{CBB500D5-D166-4BD4-854E-EF71FE876069}";

    static void AbrirContasAPagarDoDia(TDmFinanceiro& Financeiro);
    static void AbrirContasAPagarEmAtraso(TDmFinanceiro& Financeiro);
    static void AbrirContasAReceberDoDia(TDmFinanceiro& Financeiro);
    static void AbrirContasAReceberEmAtraso(TDmFinanceiro& Financeiro);
    // Due before the server's today, of the movement "C" or "D".
    static void AdicionarCondicoesContasEmAtraso(TDmFinanceiro& Financeiro, const QString& Movimento);

private:
    static void condicoesComuns(TDmFinanceiro& Financeiro);
    static void condicoesDoDia(TDmFinanceiro& Financeiro, const QString& Movimento);
    static void abrir(TDmFinanceiro& Financeiro);
};
