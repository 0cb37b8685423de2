#pragma once

#include "shell/EntityModule.h"

#include <QStringList>

#include <functional>

class TDmFinanceiro;
class TFormFinanceiroCon;

// "&Contas a Pagar/Receber" of "&Financeiro": the payables and receivables register. Besides the
// list and the editor it offers the dashboard's groups of due and overdue entries as lists of
// their own, the editor on one account movement, the list of given entries, the dashboard widget
// "Contas a Pagar e Receber" and the settings page of the finance entries.
class TFinanceiroModule : public TEntityModule
{
public:
    static constexpr const char* ModuleIDFinanceiro = "{368984F6-14DA-4B88-B81D-BAEA6550734C}";
    static constexpr const char* PermissaoConfiguracoes = "{61A6BEED-654F-4729-BFF7-C8884B0A7CC9}";
    static constexpr const char* PermissaoResumoGeral = "{0B4EF446-B734-4A82-BC9B-7CFC5C55AF86}";

    TFinanceiroModule();

    // The module class under its catalogue name, its forms by name, its settings' defaults.
    static void Registrar();
    // The registered module; null before the modules are registered.
    static TFinanceiroModule* Instancia();

    void CreateWidgets() override;

    // The list of one dashboard group in a tab of that caption; an open tab of the caption is
    // made current instead (null is then returned).
    TFormFinanceiroCon* ContasAPagarDoDia();
    TFormFinanceiroCon* ContasAPagarEmAtraso();
    TFormFinanceiroCon* ContasAReceberDoDia();
    TFormFinanceiroCon* ContasAReceberEmAtraso();
    static QString TituloContasAPagarDoDia() { return QStringLiteral("Contas a pagar do dia"); }
    static QString TituloContasAPagarEmAtraso() { return QStringLiteral("Contas a pagar em atraso"); }
    static QString TituloContasAReceberDoDia() { return QStringLiteral("Contas a receber do dia"); }
    static QString TituloContasAReceberEmAtraso() { return QStringLiteral("Contas a receber em atraso"); }

    // The editor on the entry, opened at the movement; true when it saved.
    bool EditarMovimentacao(const QString& FinanceiroID, const QString& MovimentacaoID);

    // The entries of the module's records, or of the ids, in a new tab "Faturas geradas em %s".
    TFormFinanceiroCon* VisualizarLancamentos(TDmFinanceiro& Financeiro);
    TFormFinanceiroCon* VisualizarLancamentos(const QStringList& IDs);

protected:
    void AfterConstruction() override;

private:
    TFormFinanceiroCon* abrirLista(const QString& Titulo, const std::function<void(TFormFinanceiroCon&)>& Preparar,
                                   bool EmAtraso);
};
