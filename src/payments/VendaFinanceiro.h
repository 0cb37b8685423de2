#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDmBaseVendaClient;
class TDmFinanceiro;
class TDmFinanceiroItemClient;
class TDmLogClient;
class TField;
struct TItemPagamento;

// The common part of the short-lived builders of a sale's finance entries: each edits the sale's
// item datasets and an entry module in memory, then saves everything in one apply of the sale
// (entries first, as a dependency of the client items) or puts the items back and stops quietly.
class TVendaFinanceiro
{
public:
    // Financeiro: the entry module to work on; null makes one the builder owns.
    TVendaFinanceiro(TDmBaseVendaClient& Venda, TDmFinanceiro* Financeiro);
    virtual ~TVendaFinanceiro();
    TVendaFinanceiro(const TVendaFinanceiro&) = delete;
    TVendaFinanceiro& operator=(const TVendaFinanceiro&) = delete;

    // --- the side's own steps -----------------------------------------------------------------
    // Every item of the side (filter off) takes the company.
    virtual void AtualizarEmpresaDoFinanceiroItem(const QString& EmpresaID) = 0;
    // The entries the side's items point to.
    virtual QStringList FinanceiroIDs() = 0;
    // The entry current in the entry module is deleted / restored.
    virtual void ExcluirSelecionado() = 0;
    virtual void RestaurarSelecionado() = 0;
    // The entry or invoice of a refund item; its key.
    virtual QString GerarReembolso(const TItemPagamento& Item) = 0;

    TDmFinanceiro& Financeiro() const { return *FFinanceiro; }
    TDmBaseVendaClient& Venda() const { return FVenda; }
    TDmLogClient& Log() const { return *FLog; }

    // The items, the entries (deleted ones too) and a save.
    void AtualizarEmpresa(const QString& EmpresaID);
    // The entries (deleted ones too) take the payer, and a save.
    void AtualizarPagante(const QString& PessoaID);

    // One apply of the sale with the entries; refused: the item datasets go back to where they
    // were at construction (ReverterTudo: every pending change), the lines and the header lose
    // theirs, and the operation ends with EAbort.
    void Salvar(bool ReverterTudo);
    // The entries of those keys (empty keys dropped) with their category lines, movements and
    // payment data; none: the entry dataset opened empty.
    void AbrirFinanceiros(const QStringList& IDs);

protected:
    // Every item of the module (filter off) takes the company / the entries its items point to.
    static void AtualizarEmpresaItens(TDmFinanceiroItemClient& Itens, const QString& EmpresaID);
    static QStringList FinanceiroIDsItens(TDmFinanceiroItemClient& Itens);

    TDmBaseVendaClient& FVenda;
    // The entries stay a dependency of the client items: the sale's own save carries them.
    bool FManterDependencia = false;
    TDmFinanceiroItemClient* FItensCliente;
    TDmFinanceiroItemClient* FItensFornecedor;

private:
    void reverter(bool ReverterTudo);
    // Every entry of the side's items (deleted ones too) takes the value, with full access.
    void alterarLancamentos(const std::function<void(bool)>& Permitir, TField& Campo, const QString& Valor);

    TDmFinanceiro* FFinanceiro;
    std::unique_ptr<TDmFinanceiro> FFinanceiroProprio;
    std::unique_ptr<TDmLogClient> FLog;
    int FSavePointCliente = -1;
    int FSavePointFornecedor = -1;
    bool FFiltravaDetalhes = false;
};
