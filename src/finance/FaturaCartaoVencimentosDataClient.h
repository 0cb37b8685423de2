#pragma once

#include "data/CustomDataModule.h"

#include <QDate>
#include <functional>

class TDmConta;

// The invoices of one credit-card account with their due dates (provider
// "dspFaturasCartaoCreditoVencimentos"), and the rule that picks the invoice of a card purchase
// from the account's closing and due days.
class TDmFaturaCartaoVencimentos : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFaturaCartaoVencimentos(QObject* owner = nullptr);
    ~TDmFaturaCartaoVencimentos() override;

    // The accounts client that knows each card account's days (set by the creator).
    void SetContaLookup(TDmConta* Conta) { FContaLookup = Conta; }
    TDmConta* ContaLookup() const { return FContaLookup; }
    // The card account's due day and closing day: the accounts client's unless replaced.
    std::function<int(const QString& ContaID)> DiaVencimento;
    std::function<int(const QString& ContaID)> DiaFechamento;

    void AbrirFaturas(const QString& ContaID);
    bool FaturaExiste(const QDate& Vencimento);
    // The invoice of that due date, empty when there is none.
    QString FaturaNoVencimento(const QDate& Vencimento);
    bool FaturaLiquidada(const QString& FaturaID);
    // The framework's not-found error for an unknown invoice.
    QDate VencimentoFatura(const QString& FaturaID);

    // The due date of the account's invoice of that month: the due day, or the month's last day
    // in a shorter month.
    QDate VencimentoFaturaNoMes(const QString& ContaID, const QDate& Data);
    // The due date of the invoice that takes a purchase of that date: one made after the closing
    // day goes to the next invoice.
    QDate ProximoVencimentoCartao(const QString& ContaID, const QDate& DataCompra);

    TQueryDataSet* cds = nullptr;
    TField *FATURA_CARTAO_ID, *VENCIMENTO, *LIQUIDACAO;

private:
    TDmConta* FContaLookup = nullptr;
};
