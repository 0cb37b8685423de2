#pragma once

#include "data/CustomDataModule.h"
#include "finance/Fatura.h"

class TDmFaturaCartaoVencimentos;

// The credit-card invoices the entry module knows (provider "dspFaturasCartaoCredito"), by
// account and due date: read only but for the invoices it creates and settles itself, which
// never travel from here to the server.
class TDmFaturaCartaoFaturas : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* MensagemFaturaLiquidada =
        "A Fatura do mês %1 já está liquidada, não é possível %2 parcelas.";

    Q_INVOKABLE explicit TDmFaturaCartaoFaturas(QObject* owner = nullptr);
    ~TDmFaturaCartaoFaturas() override;

    void InserirFatura(const QString& FaturaID, const QString& ContaID, const QDate& Vencimento);
    // Marks the invoice settled here only: nothing is sent to the server.
    void AtualizarLiquidacaoFaturaAtual(const QString& FaturaID, const QDate& Liquidacao);
    // Empty when no invoice has that account and due date.
    QString FaturaID(const QString& ContaID, const QDate& Vencimento);
    // The due date of a listed invoice (null when not listed) and whether it is settled.
    QDate Vencimento(const QString& FaturaID);
    bool Liquidada(const QString& FaturaID);
    [[noreturn]] static void LevantarExcecaoFaturaLiquidada(const QString& Acao, const QDate& Vencimento);
    // The invoice a card movement of that date goes to: the purchase's own invoice, or the next
    // one when its own is settled; a later settled invoice is refused.
    TFatura ProximaFaturaEmAberto(const QString& ContaID, TDmFaturaCartaoVencimentos& Vencimentos,
                                  const QDate& DataMovimento);

    TQueryDataSet* cds = nullptr;
    TField *VENCIMENTO, *FATURA_CARTAO_ID, *CONTA_ID, *LIQUIDACAO;

private:
    bool localizar(const QString& ContaID, const QDate& Vencimento);
    void gravando(const std::function<void()>& Proc);
};
