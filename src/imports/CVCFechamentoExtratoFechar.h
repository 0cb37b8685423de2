#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class ICVCFechamentoExtratoDetalhes;
class TDmFaturaFornecedorClient;

// Closes a period of the CVC statement into one supplier invoice to CVC: every line checked,
// the sales' supplier items valued from the statement, every line linked to an item or added as
// an item of its own, the total checked against the screen's balance, then generated and dated.
class TCVCFechamentoExtratoFechar
{
public:
    static constexpr const char* MensagemValorDiferente =
        "O valor calculado da fatura (%s) é diferente do valor do fechamento (%s).";

    TCVCFechamentoExtratoFechar(ICVCFechamentoExtratoDetalhes& Itens, const QDate& DataFechamento);
    ~TCVCFechamentoExtratoFechar();

    // The id of the generated supplier invoice in Resultado, empty when nothing was generated.
    void Fechar(QString& Resultado, Currency ValorEsperado);

    // The first weekday after the closing date, and two weekdays after it.
    static QDate DataEmissao(const QDate& DataFechamento);
    static QDate DataVencimento(const QDate& DataFechamento);
    // The amount as a plain number with the Brazilian decimal comma ("1000", "999,99").
    static QString NumeroGeral(Currency Valor);

    TDmFaturaFornecedorClient& Fatura() const { return *FFatura; }

    // The program's full-access scope unless replaced.
    std::function<void(const std::function<void()>&)> ExecutarComAcessoTotal;

private:
    void GerarFatura(QString& Resultado, Currency ValorEsperado);
    void CarregarItensFatura();
    void AjustarValorGerar();
    void ValidarValorFatura(Currency ValorEsperado);
    void DefinirDatasFatura(QString& Resultado);

    ICVCFechamentoExtratoDetalhes& FItens;
    QDate FDataFechamento;
    std::unique_ptr<TDmFaturaFornecedorClient> FFatura;
};
