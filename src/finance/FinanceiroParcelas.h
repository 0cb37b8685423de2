#pragma once

#include "data/DateUtilsZinvo.h"
#include "finance/FinanceiroConsts.h"
#include "finance/PontosRetorno.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

class TDmFinanceiro;

// What the user asked for: how many more instalments, how often, and whether
// each is issued on its due date.
struct TDadosParcelamento
{
    int Quantidade = 0;
    TPeriodicidade Periodicidade = TPeriodicidade::pMensal;
    bool UsarDataVencimento = false;
};

// Splits the current entry of a module into instalments after its post: the
// entry becomes instalment 1 and copies with their own due dates and the
// entry's lines follow; or, for a partial payment, the entry keeps what was
// paid and one new entry carries the balance. Saved at once (an entry the
// server has still to number is saved and read back first); a refused save
// leaves the entry with the user's changes and no instalment, and raises.
class TFinanceiroParcelas
{
public:
    static constexpr const char* MensagemFalhaGravacao = "Não foi possível gravar a parcela adicional.";

    static void Gerar(TDmFinanceiro& Financeiro);

private:
    struct TLancamento
    {
        QString ID, Numero, EmpresaID, EmpresaNome, PessoaNome, RazaoSocial, ContaID, ContaDescricao, Documento,
            Descricao, Movimento, Observacoes, PessoaID, DemonstrativoBoleto, Moeda, OperacaoPropriaID,
            OperacaoPropriaNome;
        QDate Vencimento;
        Currency ValorOriginal, ValorFinal;
        QVariant VendaID, VendaNumero;
        TFinanceiroTipo Tipo = ftNormal;
    };
    struct TCategoria
    {
        QString CategoriaID, Descricao;
        Currency Valor;
    };
    struct TCentroCusto
    {
        QString ID;
        double Percentual = 0;
    };
    struct TRateio
    {
        // The company's name goes with it: a line without it is refused.
        QString EmpresaID, Empresa;
        double Percentual = 0;
    };

    explicit TFinanceiroParcelas(TDmFinanceiro& Financeiro);
    void executar();
    void LerCategorias();
    void LerCentrosDeCusto();
    void LerRateios();
    void lerLancamento();
    void novaParcela(int n);
    void marcarPontoDeRetorno();
    void gravar();
    void desfazer();

    TDmFinanceiro& FFinanceiro;
    TLancamento FLancamento;
    std::vector<TCategoria> FCategorias;
    std::vector<TCentroCusto> FCentrosCusto;
    std::vector<TRateio> FRateios;
    bool FParcial = false;
    Currency FSaldoPagamento, FValorFinalAnterior;
    int FTotalParcelas = 0;
    TPeriodicidade FPeriodicidade = TPeriodicidade::pMensal;
    TDadosParcelamento FDadosParcelamento;
    // Where each dataset's changes stood before the run (or its last save).
    TPontosRetorno FPontosRetorno;
};
