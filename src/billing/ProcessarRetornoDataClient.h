#pragma once

#include "platform/Currency.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IProcessarRetorno;
class TQueryDataSet;
class TDmContaCobrancaClient;
class TDmFinanceiro;
class TField;

// The answer for a paid title whose entry is already settled.
enum class TOpcaoUsuarioRetorno { ouCorrigir, ouAdicionar, ouIgnorar, ouCancelar };

// One run over the return files of a billing account: a reader fills cdsRetorno, each row finds
// its receivable and is applied to it (registration, rejection, write-off, change, payment with
// interest, discount and bank fee), and every change is saved in one apply; only then are the
// files renamed to ".processado".
class TDmProcessarRetorno
{
public:
    // Receivable paid by boleto.
    static constexpr const char* FormaPagamentoBoleto = "f8e5441d-2082-4f3f-a507-38d6ad031654";

    // ContaCobranca is the shared lookup unless given.
    explicit TDmProcessarRetorno(TDmContaCobrancaClient* ContaCobranca = nullptr);
    ~TDmProcessarRetorno();
    TDmProcessarRetorno(const TDmProcessarRetorno&) = delete;
    TDmProcessarRetorno& operator=(const TDmProcessarRetorno&) = delete;

    // True when the run was saved; false when the user cancelled or the server refused.
    bool Processar(const QString& ContaCobrancaID, const QStringList& Arquivos);

    TDmFinanceiro& Financeiro() const { return *FFinanceiro; }
    TDmContaCobrancaClient& ContaCobranca() const { return *FContaCobranca; }
    // Whether any row carries an error.
    bool PossuiLinhaInvalida() const;

    std::function<void(TOpcaoUsuarioRetorno&)> OnLancamentoLiquidado;
    std::function<void(const QString&)> OnAlerta;
    // The reader of the account's files (the account lookup on it); by its kind unless set.
    static inline std::function<std::unique_ptr<IProcessarRetorno>(TDmProcessarRetorno&, TDmContaCobrancaClient&)>
        CriarLeitor;

    std::unique_ptr<TQueryDataSet> cdsRetorno;
    TField *FinanceiroID, *BoletoNumero, *NossoNumero, *Pessoa, *Descricao, *DataOcorrencia, *TipoOcorrencia,
        *Ocorrencia, *DescricaoOcorrencia, *DataCredito, *ValorCredito, *Acrescimo, *Desconto, *TaxaBanco, *Pagamento,
        *Vencimento, *Valor, *Erro, *Valido;

private:
    std::unique_ptr<IProcessarRetorno> criarLeitor();
    void verificarArquivos(const QStringList& Arquivos) const;
    // False when the run must stop without saving.
    bool processarLinha();
    bool processarPagamento();
    void liquidar();
    void adicionarMovimento();
    void ajustarValor(Currency Creditado);
    void lancarCategoria(const char* Parametro, const QString& TipoEsperado, const QString& Texto, Currency Quantia,
                         bool TaxaBanco);
    void postarLancamento();
    void renomear(const QStringList& Arquivos) const;
    Currency cambio() const;

    std::unique_ptr<TDmFinanceiro> FFinanceiro;
    TDmContaCobrancaClient* FContaCobranca;
    QString FContaCobrancaID;
    bool FIgnorarPagamentosDuplicados = false;
};
