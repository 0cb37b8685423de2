#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"

class TDmFinanceiro;
class TField;

// The recorded commissions not paid yet, of the current company, and their payment as finance
// entries: one entry of kind "comissao" per person, a payable one when the chosen rows sum to zero
// or more, a receivable one when less. Each paid row points to its entry; paying another value
// than the sum leaves the difference as a balance row to be paid later.
class TDmPagarComissoes : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDPagarComissoes = "{52D1C622-3D33-43EA-B194-508BBA124B21}";

    Q_INVOKABLE explicit TDmPagarComissoes(QObject* owner = nullptr);
    ~TDmPagarComissoes() override;

    // Another company's commissions are other rows: the module is freed.
    void CompanyChanged(bool& Destroy) override { Destroy = true; }
    bool MaisDeUmaPessoaNaConsulta() const;
    // Pays the rows marked GERAR; ValorUsuario not zero pays that value instead of the sum (one
    // person). True when entries were saved.
    bool PagarComissoes(Currency ValorUsuario);
    // The finance entries module of the payments, made on first use.
    TDmFinanceiro* Financeiro();

    TQueryDataSet *cdsComissoesGeradas = nullptr, *cdsPessoas = nullptr;
    TField *VENDAS_COMISSAO_ID = nullptr, *FINANCEIRO_ID = nullptr, *VENDAS_ID = nullptr, *PESSOA_ID = nullptr,
           *GERAR = nullptr, *PESSOA = nullptr, *VALOR = nullptr, *VALOR_RETIDO = nullptr, *SALDO = nullptr,
           *SALDO_FINANCEIRO_ID = nullptr, *EMPRESA_ID = nullptr, *DESCRICAO = nullptr;

private:
    void marcarTodos();

    TDmFinanceiro* FFinanceiro = nullptr;
};

// One payment run over a commission list: validated before any change, one apply of the entries,
// their category lines, the list and the balance rows.
class TGeracaoPagamentoComissoes
{
public:
    TGeracaoPagamentoComissoes(TDmPagarComissoes& Comissoes, TDmFinanceiro& Financeiro, Currency ValorUsuario);
    ~TGeracaoPagamentoComissoes();

    bool PagarComissoes();

private:
    void iniciarLancamento();
    void finalizarLancamento();

    TDmPagarComissoes& FComissoes;
    std::unique_ptr<TDmPagarComissoes> FSaldoComissoes;
    TDmFinanceiro& FFinanceiro;
    QString FCategoriaPagamentoID, FCategoriaRecebimentoID;
    Currency FValorUsuario, FSomaComissoesLancamentoAtual, FSaldo;
    QString FPessoaAnterior;
    QString FOrdenacaoAnterior;
    bool FLancamentoIniciado = false;
    int FLancamentos = 0;
};
